// The quick blocking page's rules without a window: the windows shown per
// system type, the rows, the limits text, the step buttons' permissions
// and steps against the expected values worked out by hand, and the
// coalescing of presses within the apply period.
#include "Core/setup/echosounder/QuickBlocking.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Rux::Echosounder;

namespace
{
sEsDtmDef Definition(int32_t options)
{
    sEsDtmDef d;
    std::memset(d.bytes, 0, sizeof d.bytes);
    d.options = options;
    return d;
}
template <class T> void Put(sEsDtmDef& d, size_t offset, T value)
{
    std::memcpy(d.bytes + offset, &value, sizeof value);
}
template <class T> T Get(const sEsDtmDef& d, size_t offset)
{
    T value;
    std::memcpy(&value, d.bytes + offset, sizeof value);
    return value;
}
constexpr int32_t kAllWindows = 4 | 8 | 16 | 128 | 256;
} // namespace

TEST(QuickBlocking, ShownWindowsAndRowsPerSystemType)
{
    const struct
    {
        int type;
        int32_t options;
        size_t rows;
    } cases[] = {
        {20, kAllWindows, 14}, // 5 x 2 + 4 separators
        {26, kAllWindows, 2},  // only depth off multibeam
        {1, 4, 2},
        {1, kAllWindows & ~4, 0},
        {20, 8 | 256, 5},
    };
    for (const auto& c : cases)
    {
        CBlockParamMap parameters;
        UpdateEnabledParameters(parameters, c.type, c.options);
        EXPECT_EQ(BuildQuickBlockingRows(parameters).size(), c.rows) << c.type << " " << c.options;
    }
    CBlockParamMap parameters;
    UpdateEnabledParameters(parameters, 20, 8 | 256);
    EXPECT_EQ(BuildQuickBlockingRows(parameters),
              (std::vector<sQuickBlockingRow>{{2, false}, {2, true}, {0, false}, {5, false}, {5, true}}));
}

TEST(QuickBlocking, LimitsText)
{
    sEsDtmDef d = Definition(kAllWindows);
    d.minDepth = 5, d.maxDepth = 30;
    d.minAngle = -60, d.maxAngle = 60;
    Put<int32_t>(d, kQualityMinOffset, 0);
    Put<int32_t>(d, kQualityMaxOffset, 255);
    Put<float>(d, kIntensityMinOffset, 1.5f);
    Put<float>(d, kIntensityMaxOffset, 900.25f);
    EXPECT_EQ(FormatLimits(&d, BlockParameterDepth, 2), "+5.00 to +30.00");
    EXPECT_EQ(FormatLimits(&d, BlockParameterSector, 1), "-60.0 to +60.0");
    EXPECT_EQ(FormatLimits(&d, BlockParameterQuality, 2), "+0 to +255");
    EXPECT_EQ(FormatLimits(&d, BlockParameterIntensity, 2), "+1.50 to +900.25");
    EXPECT_EQ(FormatLimits(&d, 9, 2), "");
    EXPECT_EQ(FormatLimits(nullptr, BlockParameterDepth, 2), "");
}

TEST(QuickBlocking, PermissionsAndStepsWithTheDefaultParameters)
{
    const CBlockParamMap defaults;
    using P = sStepPermissions;
    const struct
    {
        int kind;
        double lo, hi;
        P allowed; // lower +, lower -, upper +, upper -
    } cases[] = {
        {BlockParameterDepth, 0, 1000, {true, false, false, true}},
        {BlockParameterDepth, 10, 12, {false, true, true, false}}, // the window cannot close
        {BlockParameterSector, -60, 60, {true, true, true, true}},
        {BlockParameterSector, -90, 90, {false, true, false, true}}, // "+" widens: at the bounds
        {BlockParameterQuality, 0, 255, {true, false, false, true}},
        {BlockParameterRange, -10, 20000, {true, false, false, true}}, // outside: only back towards the range
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepPermissions(c.kind, c.lo, c.hi, defaults.at(static_cast<eBlockParameter>(c.kind))), c.allowed)
            << c.kind << " " << c.lo << " " << c.hi;

    sEsDtmDef d = Definition(kAllWindows);
    d.minAngle = -60, d.maxAngle = 60;
    const sBlockParameter& sector = defaults.at(BlockParameterSector);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(StepLimit(d, BlockParameterSector, kLowerPlus, sector));
    EXPECT_EQ(d.minAngle, -90.0);
    EXPECT_FALSE(StepLimit(d, BlockParameterSector, kLowerPlus, sector));
    EXPECT_TRUE(StepLimit(d, BlockParameterSector, kUpperMinus, sector));
    EXPECT_EQ(d.maxAngle, 50.0);

    Put<int32_t>(d, kQualityMaxOffset, 255);
    EXPECT_FALSE(StepLimit(d, BlockParameterQuality, kUpperPlus, defaults.at(BlockParameterQuality)));
    EXPECT_TRUE(StepLimit(d, BlockParameterQuality, kUpperMinus, defaults.at(BlockParameterQuality)));
    EXPECT_EQ(Get<int32_t>(d, kQualityMaxOffset), 254);

    Put<float>(d, kIntensityMaxOffset, 100.0f);
    EXPECT_TRUE(StepLimit(d, BlockParameterIntensity, kUpperMinus, defaults.at(BlockParameterIntensity)));
    EXPECT_EQ(Get<float>(d, kIntensityMaxOffset), 90.0f);
    d.maxDepth = 30;
    EXPECT_TRUE(StepLimit(d, BlockParameterDepth, kLowerPlus, defaults.at(BlockParameterDepth)));
    EXPECT_EQ(d.minDepth, 2.0);
}

TEST(QuickBlocking, PressesWithinThePeriodApplyTogetherAndNoneIsLostOnClose)
{
    CApplyCoalescer apply;
    EXPECT_TRUE(apply.Press()); // the first press applies at once
    EXPECT_FALSE(apply.Press());
    EXPECT_FALSE(apply.Press());
    EXPECT_TRUE(apply.Tick()); // the two that followed, together
    EXPECT_TRUE(apply.Running());
    EXPECT_FALSE(apply.Tick()); // nothing pending: the period ends
    EXPECT_FALSE(apply.Running());
    EXPECT_FALSE(apply.Tick());

    EXPECT_TRUE(apply.Press());
    EXPECT_FALSE(apply.Close()); // nothing after the applied press
    EXPECT_TRUE(apply.Press());
    EXPECT_FALSE(apply.Press());
    EXPECT_TRUE(apply.Close()); // a pending step is applied when the page closes
    EXPECT_FALSE(apply.Running());
}
