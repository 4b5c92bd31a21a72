// Reads arbitrary bytes as each of the stored forms of the tide, monitor and
// ADCP models; the first byte picks the form. A stream that reads must write
// back to bytes that read and write again unchanged.
#include "libraries/core/Archive.h"
#include "libraries/ipc/AdcpSettings.h"
#include "libraries/ipc/MonitorResults.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/ipc/TideResults.h"
#include "libraries/ipc/TideSettingsContainer.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
template <typename T> void round_trip(const std::vector<char>& bytes)
{
    T first;
    if (!Rux::try_deserialize_from_bytes(bytes, first))
        return;
    std::vector<char> written;
    if (!Rux::try_serialize_to_bytes(first, written))
        std::abort();
    // Compared as bytes: values such as NaN never compare equal to themselves.
    T second;
    if (!Rux::try_deserialize_from_bytes(written, second))
        std::abort();
    std::vector<char> rewritten;
    if (!Rux::try_serialize_to_bytes(second, rewritten) || rewritten != written)
        std::abort();
}

template <typename Fn> void guarded(Fn fn)
{
    try
    {
        fn();
    }
    catch (const Rux::IArchiveException&)
    {}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::vector<char> bytes(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
    switch (data[0] % 7)
    {
    case 0: round_trip<Rux::Tides::CTideSettingsContainer>(bytes); break;
    case 1: round_trip<Rux::Tides::CTideStrategyResultsContainer>(bytes); break;
    case 2: round_trip<Rux::Tides::CTideSourceResultsContainer>(bytes); break;
    case 3: round_trip<Rux::Monitor::CMonitorSettingsCollection>(bytes); break;
    case 4: round_trip<Rux::Monitor::CMonitorResultsCollection>(bytes); break;
    case 5:
        guarded([&] {
            Rux::Adcp::AdcpSettingsMap settings;
            Rux::ByteVectorArchive archive(bytes);
            Rux::Adcp::CAdcpSettingsSerializer::serialize_from(archive, settings);
        });
        break;
    default:
        guarded([&] {
            Rux::Adcp::AdcpResultsMap results;
            Rux::ByteVectorArchive archive(bytes);
            Rux::Adcp::CAdcpResultsSerializer::serialize_from(archive, results);
            std::vector<char> written;
            Rux::ByteVectorArchive out(written);
            Rux::Adcp::CAdcpResultsSerializer::serialize_to(out, results);
        });
        break;
    }
    return 0;
}
