// The ADCP filter rows: ordered ranges, absolute speeds, kept upper flags.
#include <gtest/gtest.h>

#include "Core/setup/computation/AdcpFilterRows.h"

namespace Rux::ComputationSetup
{
namespace
{
using Adcp::sAdcpSettingsRecord;

TEST(AdcpFilterRows, StoresOrderedRangesAndKeepsTheRest)
{
    sAdcpSettingsRecord r = sAdcpSettingsRecord::make(1000022);
    r.bytes[26] = 0xA5; // the flag word's upper half
    r.bytes[27] = 0x5A;
    r.bytes[50] = 0x77; // a byte the page does not interpret
    AdcpGridInput in;
    in.checked[kAdcpRowDepth] = true;
    in.minimum[kAdcpRowDepth] = "20";
    in.maximum[kAdcpRowDepth] = "5.00 [m]";
    in.checked[kAdcpRowSpeed] = true;
    in.minimum[kAdcpRowSpeed] = "-1.5";
    in.maximum[kAdcpRowSpeed] = "0.5";
    in.checked[kAdcpRowQuality] = true;
    StoreAdcpRows(r, in);
    EXPECT_EQ(r.filter_flags(), 0x0B);
    EXPECT_EQ(r.depth_min(), 5.0);
    EXPECT_EQ(r.depth_max(), 20.0);
    EXPECT_EQ(r.speed_min(), 0.5);
    EXPECT_EQ(r.speed_max(), 1.5);
    EXPECT_EQ(r.bytes[26], 0xA5);
    EXPECT_EQ(r.bytes[27], 0x5A);
    EXPECT_EQ(r.bytes[50], 0x77);

    // Unchecking every row clears the bits and keeps the limits.
    StoreAdcpRows(r, AdcpGridInput{});
    EXPECT_EQ(r.filter_flags(), 0);
    EXPECT_EQ(r.depth_min(), 5.0);
    EXPECT_EQ(r.speed_max(), 1.5);
    EXPECT_EQ(r.bytes[26], 0xA5);
    for (int row = 0; row < kAdcpRowCount; ++row)
        EXPECT_FALSE(AdcpRowChecked(r, row));

    // Text that is no number reads as 0.
    in = AdcpGridInput{};
    in.checked[kAdcpRowDepth] = true;
    in.minimum[kAdcpRowDepth] = "deep";
    in.maximum[kAdcpRowDepth] = "3";
    StoreAdcpRows(r, in);
    EXPECT_EQ(r.depth_min(), 0.0);
    EXPECT_EQ(r.depth_max(), 3.0);
    EXPECT_TRUE(AdcpRowChecked(r, kAdcpRowDepth));
}

TEST(AdcpFilterRows, ValueAndEditTexts)
{
    sAdcpSettingsRecord r = sAdcpSettingsRecord::make(1);
    r.set_depth_min(2.0);
    r.set_speed_max(1.25);
    EXPECT_EQ(std::string(AdcpValueText(r, kAdcpRowDepth, true, "%.2lf", "m")), "2.00 [m]");
    EXPECT_EQ(std::string(AdcpValueText(r, kAdcpRowSpeed, false, "%.2lf", "m")), "1.25 [m/s]");
    EXPECT_EQ(std::string(AdcpValueText(r, kAdcpRowQuality, true, "%.2lf", "m")), "");
    EXPECT_EQ(std::string(AdcpEditText(r, kAdcpRowDepth, true, "%.2lf")), "2.00");
    EXPECT_EQ(std::string(AdcpEditText(r, kAdcpRowQuality, false, "%.2lf")), "");
}

} // namespace
} // namespace Rux::ComputationSetup
