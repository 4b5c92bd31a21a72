#pragma once
// The ADCP cell filter of one speed observation as three grid rows: depth
// outside a range, the raw-data quality flag, speed outside a range. Each
// row has a check box (its filter bit); the depth and speed rows have a
// minimum and a maximum. Stored ranges are ordered, speeds as absolute
// values, and the upper half of the flag word is kept.
#include "libraries/ipc/AdcpSettings.h"
#include "platform/mfc/CString.h"

namespace Rux::ComputationSetup
{

enum AdcpRow : int
{
    kAdcpRowDepth = 0,
    kAdcpRowQuality = 1,
    kAdcpRowSpeed = 2,
    kAdcpRowCount = 3,
};

struct AdcpRowTexts
{
    const char* label;
    const char* tip;
    uint16_t bit;
    bool hasValues;
};
const AdcpRowTexts& AdcpRowText(int row);

// The row's check box.
bool AdcpRowChecked(const Adcp::sAdcpSettingsRecord& record, int row);
// The value shown in a cell ("%.<n>lf [unit]"); `minimum` picks the column.
CString AdcpValueText(const Adcp::sAdcpSettingsRecord& record, int row, bool minimum, const CString& numberFormat,
                      const CString& lengthUnit);
// The bare number an edit starts from.
CString AdcpEditText(const Adcp::sAdcpSettingsRecord& record, int row, bool minimum, const CString& numberFormat);

// What the grid holds after an edit: the three boxes and the value texts
// (read like atof: text without a leading number is 0).
struct AdcpGridInput
{
    bool checked[kAdcpRowCount] = {};
    CString minimum[kAdcpRowCount];
    CString maximum[kAdcpRowCount];
};
void StoreAdcpRows(Adcp::sAdcpSettingsRecord& record, const AdcpGridInput& input);

} // namespace Rux::ComputationSetup
