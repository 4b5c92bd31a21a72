#include "libraries/ipc/AdcpSettings.h"

#include "libraries/core/StringFunctions.h"

namespace Rux::Adcp
{
void CAdcpSettingsSerializer::serialize_to(Rux::IArchive& archive, const AdcpSettingsMap& settings)
{
    archive.write_int32(1);
    archive.write_uint32(static_cast<uint32_t>(settings.size()));
    for (const auto& entry : settings)
        archive.write_bytes(entry.second.bytes.data(), entry.second.bytes.size());
}

uint32_t CAdcpSettingsSerializer::serialize_from(Rux::IArchive& archive, AdcpSettingsMap& settings)
{
    settings.clear();
    Rux::expect_version(archive, 1, "Rux::Adcp::CAdcpSettingsSerializer::serialize_from");
    uint32_t count = 0;
    archive.read_uint32(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        sAdcpSettingsRecord record = sAdcpSettingsRecord::make(0);
        archive.read_bytes(record.bytes.data(), record.bytes.size());
        settings[record.observation_id()] = record;
    }
    return count;
}

void CAdcpResultsSerializer::serialize_to(Rux::IArchive& archive, const AdcpResultsMap& results)
{
    archive.write_int32(1);
    archive.write_uint32(static_cast<uint32_t>(results.size()));
    for (const auto& [key, entry] : results)
    {
        // The cell count written is that of the list, so the reader finds exactly the cells that follow.
        sAdcpResultRecord record = entry.record;
        record.set_cell_count(static_cast<uint32_t>(entry.cells.size()));
        archive.write_bytes(record.bytes.data(), record.bytes.size());
        for (const sAdcpDepthCell& cell : entry.cells)
            archive.write_bytes(cell.bytes.data(), cell.bytes.size());
    }
}

void CAdcpResultsSerializer::serialize_from(Rux::IArchive& archive, AdcpResultsMap& results)
{
    results.clear();
    Rux::expect_version(archive, 1, "Rux::Adcp::CAdcpResultsSerializer::serialize_from");
    uint32_t count = 0;
    archive.read_uint32(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        sAdcpResultEntry entry;
        archive.read_bytes(entry.record.bytes.data(), entry.record.bytes.size());
        // The cell count comes from another process: cells are added as they are
        // read, so a count beyond the data ends at the end of the data.
        const uint32_t cells = entry.record.cell_count();
        for (uint32_t c = 0; c < cells; ++c)
        {
            sAdcpDepthCell cell;
            archive.read_bytes(cell.bytes.data(), cell.bytes.size());
            entry.cells.push_back(cell);
        }
        const int32_t key = entry.record.key();
        results[key] = std::move(entry);
    }
}
} // namespace Rux::Adcp
