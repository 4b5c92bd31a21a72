/*
 * Turns an ADCP settings record into check boxes and cell texts, and turns the edited grid back
 * into the record. Reading and storing both go through one static row table, which gives a row its
 * filter bit and says whether it has a range. Nothing is kept between calls, so the record alone
 * holds the state.
 */
#include "Core/setup/computation/AdcpFilterRows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Rux::ComputationSetup
{
namespace
{
// Any row other than depth yields the speed limit, the quality row included, so callers test
// hasValues first.
double Min(const Adcp::sAdcpSettingsRecord& r, int row)
{
    return row == kAdcpRowDepth ? r.depth_min() : r.speed_min();
}
double Max(const Adcp::sAdcpSettingsRecord& r, int row)
{
    return row == kAdcpRowDepth ? r.depth_max() : r.speed_max();
}
} // namespace

const AdcpRowTexts& AdcpRowText(int row)
{
    // The entries are indexed by AdcpRow, so their order must follow that enum.
    static const AdcpRowTexts rows[kAdcpRowCount] = {
        {"Depth outside", "Enable to setup depth range outside which ADCP cells are rejected", Adcp::kAdcpRejectByDepth,
         true},
        {"Raw Data Quality flag", "Enable option to filter ADCP cells based on raw data quality flag",
         Adcp::kAdcpRejectByQuality, false},
        {"Speed outside", "Enable to setup speed range outside which ADCP cells are rejected", Adcp::kAdcpRejectBySpeed,
         true},
    };
    // An index outside the table is clamped: -1 gives the depth texts and 7 the speed texts.
    return rows[std::clamp(row, 0, kAdcpRowCount - 1)];
}

bool AdcpRowChecked(const Adcp::sAdcpSettingsRecord& record, int row)
{
    return (record.filter_flags() & AdcpRowText(row).bit) != 0;
}

CString AdcpEditText(const Adcp::sAdcpSettingsRecord& record, int row, bool minimum, const CString& numberFormat)
{
    if (!AdcpRowText(row).hasValues)
        return CString();
    CString text;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    text.Format(numberFormat, minimum ? Min(record, row) : Max(record, row));
#pragma GCC diagnostic pop
    return text;
}

CString AdcpValueText(const Adcp::sAdcpSettingsRecord& record, int row, bool minimum, const CString& numberFormat,
                      const CString& lengthUnit)
{
    if (!AdcpRowText(row).hasValues)
        return CString();
    const CString unit = row == kAdcpRowSpeed ? lengthUnit + "/s" : lengthUnit;
    CString text;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The caller's format must take exactly one double, because the unit follows as the second
    // argument. With "%.2lf", a speed of 1.5 and unit "m" the cell reads "1.50 [m/s]".
    text.Format(numberFormat + " [%s]", minimum ? Min(record, row) : Max(record, row), unit.GetString());
#pragma GCC diagnostic pop
    return text;
}

void StoreAdcpRows(Adcp::sAdcpSettingsRecord& record, const AdcpGridInput& input)
{
    uint16_t flags = 0;
    for (int row = 0; row < kAdcpRowCount; ++row)
        if (input.checked[row])
            flags |= AdcpRowText(row).bit;
    record.set_filter_flags(flags); // the upper half of the word lies beyond these 16 bits
    // An unchecked row keeps its stored range, so it returns when the row is enabled again. Depths
    // typed as 30 and 5 are stored as 5 and 30.
    if (input.checked[kAdcpRowDepth])
    {
        const double a = std::atof(input.minimum[kAdcpRowDepth]);
        const double b = std::atof(input.maximum[kAdcpRowDepth]);
        record.set_depth_min(std::min(a, b));
        record.set_depth_max(std::max(a, b));
    }
    if (input.checked[kAdcpRowSpeed])
    {
        // The sign is dropped before ordering: -2 and 1 become 1 and 2, whereas ordering first
        // would store them reversed.
        const double a = std::fabs(std::atof(input.minimum[kAdcpRowSpeed]));
        const double b = std::fabs(std::atof(input.maximum[kAdcpRowSpeed]));
        record.set_speed_min(std::min(a, b));
        record.set_speed_max(std::max(a, b));
    }
}

} // namespace Rux::ComputationSetup
