#pragma once
// The stored form both monitor collections (settings and results) share:
// version 1, the number of objects, then per object its monitor type and its
// own form. A read builds the whole list first and hands it back only when
// every object was read, so a collection is replaced all at once or not at all.
#include "libraries/core/Archive.h"
#include "libraries/core/StringFunctions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Rux::Monitor
{

// Raises the archive's error 7 with the message; archives throw from raise_error.
[[noreturn]] inline void RaiseMonitorArchiveError(Rux::IArchive& archive, const std::string& message)
{
    archive.raise_error(Rux::kArchiveErrorCode, message);
    // A virtual call keeps no promise of not returning: should an archive's
    // raise_error ever return, the read still ends here.
    throw Rux::IArchiveException(Rux::kArchiveErrorCode, message);
}

template <typename T> void WriteMonitorCollection(Rux::IArchive& archive, const std::vector<std::unique_ptr<T>>& items)
{
    archive.write_int32(1);
    archive.write_uint32(static_cast<uint32_t>(items.size()));
    for (const auto& item : items)
    {
        archive.write_int32(item->get_type());
        item->serialize_to(archive, 0);
    }
}

// create(type) gives a new default object of the monitor type, null for an
// unknown type; method names the reader in the archive's error messages.
template <typename T, typename Create>
std::vector<std::unique_ptr<T>> ReadMonitorCollection(Rux::IArchive& archive, Create create, const char* method)
{
    Rux::expect_version(archive, 1, method);
    uint32_t count = 0;
    archive.read_uint32(count);
    std::vector<std::unique_ptr<T>> items;
    // One object at a time: a count beyond the data ends at the end of the data.
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t type = 0;
        archive.read_int32(type);
        std::unique_ptr<T> item = create(type);
        if (!item)
            RaiseMonitorArchiveError(archive, Rux::format("Unsupported object type in %s", method));
        item->serialize_from(archive);
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace Rux::Monitor
