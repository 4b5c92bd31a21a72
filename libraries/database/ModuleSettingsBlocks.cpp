/*
 * Stores three kinds of settings objects in a file, one block per kind: a header with type and
 * payload size, then the bytes of an archive. A write serialises into memory first and touches the
 * file only once that has worked. A read finds the block, checks its length, fills a temporary
 * object and hands that to the caller as the last step. The public pairs differ in block type and
 * serialiser; the helpers in the unnamed namespace do the file handling for all of them.
 */
#include "libraries/database/ModuleSettingsBlocks.h"

#include <utility>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/database/DbBlockFile.h"
#include "libraries/ipc/MonitorSettings.h"
#include "platform/mfc/MemFile.h"
#include "libraries/ipc/TideSettingsContainer.h"
#include "platform/mfc/File.h"

namespace
{

constexpr uint32_t kAdcpBlock = 41;
constexpr uint32_t kMonitorBlock = 42;
constexpr uint32_t kTideBlock = 44;

// A memory file has no descriptor and is always usable.
bool SettingsFileUsable(CFile& file)
{
    return file.IsOpen() || dynamic_cast<CMemFile*>(&file) != nullptr;
}

// The size field of the header has 32 bits, so a larger payload is refused before a byte is
// written. An empty payload gives a block of just the header, which ReadBlock accepts again.
bool WriteBlock(CFile& file, uint32_t type, const std::vector<char>& payload)
{
    if (!SettingsFileUsable(file) || payload.size() > UINT32_MAX)
        return false;
    const sDbBlockHeader header{type, uint32_t(payload.size())};
    file.Write(&header, sizeof header);
    if (!payload.empty())
        file.Write(payload.data(), UINT(payload.size()));
    return true;
}

// The payload of the first block of the type; false when there is none or
// the file does not hold all of it.
bool ReadBlock(CFile& file, uint32_t type, std::vector<char>& payload)
{
    if (!SettingsFileUsable(file) || !DbFindBlock(file, type))
        return false;
    sDbBlockHeader header;
    // The header is read from where DbFindBlock left the file, so this relies on the search
    // stopping at the header and not behind it; the type is compared again for that reason.
    if (file.Read(&header, sizeof header) != sizeof header || header.type != type)
        return false;
    const ULONGLONG position = file.GetPosition();
    const ULONGLONG length = file.GetLength();
    // The first test keeps the unsigned subtraction from wrapping. With a file of 100 bytes and
    // the position at 60, a length of 40 passes and 41 fails.
    if (position > length || header.length > length - position)
        return false;
    payload.assign(header.length, 0);
    return header.length == 0 || file.Read(payload.data(), header.length) == header.length;
}

// Serialises into a fresh vector; false on an archive error.
template <class Write> bool Serialise(std::vector<char>& payload, Write write)
{
    // Archive exceptions alone become a false result; anything else thrown here, such as
    // std::bad_alloc, goes on to the caller.
    try
    {
        Rux::ByteVectorArchive archive(payload);
        write(archive);
        return true;
    }
    catch (const Rux::IArchiveException&)
    {
        return false;
    }
}

// Reads the payload into an object of the caller's; the caller takes it over
// only on success, so a broken block leaves the settings it had.
template <class Read> bool Deserialise(const std::vector<char>& payload, Read read)
{
    try
    {
        Rux::ByteVectorArchive archive(payload);
        read(archive);
        return true;
    }
    catch (const Rux::IArchiveException&)
    {
        return false;
    }
}

} // namespace

bool WriteAdcpSettingsBlock(CFile& file, const Rux::Adcp::AdcpSettingsMap& settings)
{
    std::vector<char> payload;
    // A failed run may leave part of the data in the payload, so the method returns before any of
    // it can reach the file.
    if (!Serialise(payload, [&](Rux::IArchive& a) { Rux::Adcp::CAdcpSettingsSerializer::serialize_to(a, settings); }))
        return false;
    return WriteBlock(file, kAdcpBlock, payload);
}

bool ReadAdcpSettingsBlock(CFile& file, Rux::Adcp::AdcpSettingsMap& settings)
{
    std::vector<char> payload;
    if (!ReadBlock(file, kAdcpBlock, payload))
        return false;
    Rux::Adcp::AdcpSettingsMap loaded;
    if (!Deserialise(payload, [&](Rux::IArchive& a) { Rux::Adcp::CAdcpSettingsSerializer::serialize_from(a, loaded); }))
        return false;
    settings.swap(loaded);
    return true;
}

bool WriteMonitorSettingsBlock(CFile& file, const Rux::Monitor::CMonitorSettingsCollection& settings)
{
    std::vector<char> payload;
    if (!Serialise(payload, [&](Rux::IArchive& a) { settings.serialize_to(a, 0); }))
        return false;
    return WriteBlock(file, kMonitorBlock, payload);
}

bool ReadMonitorSettingsBlock(CFile& file, Rux::Monitor::CMonitorSettingsCollection& settings)
{
    std::vector<char> payload;
    if (!ReadBlock(file, kMonitorBlock, payload))
        return false;
    Rux::Monitor::CMonitorSettingsCollection loaded;
    if (!Deserialise(payload, [&](Rux::IArchive& a) { loaded.serialize_from(a); }))
        return false;
    // Reached only after a complete read; each failure above leaves the caller's collection as it
    // was.
    settings = std::move(loaded);
    return true;
}

bool WriteTideSettingsBlock(CFile& file, const Rux::Tides::CTideSettingsContainer& settings)
{
    std::vector<char> payload;
    if (!Serialise(payload, [&](Rux::IArchive& a) { settings.serialize_to(a, 0); }))
        return false;
    return WriteBlock(file, kTideBlock, payload);
}

bool ReadTideSettingsBlock(CFile& file, Rux::Tides::CTideSettingsContainer& settings)
{
    std::vector<char> payload;
    if (!ReadBlock(file, kTideBlock, payload))
        return false;
    Rux::Tides::CTideSettingsContainer loaded;
    if (!Deserialise(payload, [&](Rux::IArchive& a) { loaded.serialize_from(a); }))
        return false;
    settings = loaded;
    return true;
}
