/*
 * Checks the two results a replay calculator gives: where a fix or time lies relative to the
 * replay range, and how fast the replay runs against the wall clock. Position depends on the mode,
 * the From and To switches and the direction of the fixes. Speed comes from pairs of replay and
 * wall times fed in through AddTime, and stays 0 until there are enough of them.
 */
#include <gtest/gtest.h>

#include "Core/session/ReplaySpeedCalc.h"

namespace
{
const CRUXTime kStart(2024, 5, 1, 10, 0, 0.0);
}

TEST(ReplaySpeedCalc, PositionFollowsModeSwitchesAndDirection)
{
    // A first fix above the last means the fixes run down, and the comparisons turn round: with a
    // range from 180 to 120, fix 181 comes before it. Reaching the end fix already counts as
    // beyond, so 180 is outside a range of 120 to 180 while 120 is inside.
    struct Case
    {
        const char* what;
        int32_t first, last, mode, from, to, fromFix, toFix, fix, expected;
    } const cases[] = {
        {"mode 0", 100, 200, 0, 1, 1, 120, 180, 10, ReplaySpeedCalc::kInside},
        {"no switches", 100, 200, 1, 0, 0, 120, 180, 10, ReplaySpeedCalc::kInside},
        {"before", 100, 200, 1, 1, 1, 120, 180, 119, ReplaySpeedCalc::kBefore},
        {"at the start", 100, 200, 1, 1, 1, 120, 180, 120, ReplaySpeedCalc::kInside},
        {"reached the end", 100, 200, 1, 1, 1, 120, 180, 180, ReplaySpeedCalc::kBeyond},
        {"end not in force", 100, 200, 1, 1, 0, 120, 180, 190, ReplaySpeedCalc::kInside},
        {"down, before", 200, 100, 1, 1, 1, 180, 120, 181, ReplaySpeedCalc::kBefore},
        {"down, reached the end", 200, 100, 1, 1, 1, 180, 120, 120, ReplaySpeedCalc::kBeyond},
        {"down, inside", 200, 100, 1, 1, 1, 180, 120, 150, ReplaySpeedCalc::kInside},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CReplayDef def;
        def.Mode = c.mode;
        def.From = c.from;
        def.To = c.to;
        def.FromFix = c.fromFix;
        def.ToFix = c.toFix;
        def.SetDatabaseBounds(c.first, c.last, kStart, kStart + 3600);
        def.Mode = c.mode; // the bounds above are valid; keep the mode under test
        ReplaySpeedCalc calc(def);
        EXPECT_EQ(c.expected, calc.GetPosition(c.fix, kStart));
    }

    ReplaySpeedCalc calc;
    calc.SetDatabaseBounds(1, 2, kStart, kStart + 3600);
    // Mode 2 goes by time, so the fix argument of 0 plays no part. Unlike the end fix, the end
    // time still belongs to the range: 1200 s is inside and 1201 s beyond.
    calc.Mode = 2;
    calc.From = calc.To = 1;
    calc.FromTime = kStart + 600;
    calc.ToTime = kStart + 1200;
    EXPECT_EQ(ReplaySpeedCalc::kBefore, calc.GetPosition(0, kStart + 599));
    EXPECT_EQ(ReplaySpeedCalc::kInside, calc.GetPosition(0, kStart + 1200));
    EXPECT_EQ(ReplaySpeedCalc::kBeyond, calc.GetPosition(0, kStart + 1201));
}

TEST(ReplaySpeedCalc, FactorNeedsFortySamplesAndRisingTimes)
{
    ReplaySpeedCalc calc;
    const CRUXTime wall(2026, 1, 1, 0, 0, 0.0);
    // Each step is 4 s of replay for 1 s of wall time. These 39 samples are one short; the
    // fortieth below brings the factor 156 / 39 = 4.
    for (int i = 0; i < 39; ++i)
        calc.AddTime(kStart + 4.0 * i, wall + 1.0 * i);
    EXPECT_EQ(0.0, calc.GetSpeedFactor());
    // Repeated, earlier and invalid times are not samples.
    calc.AddTime(kStart + 4.0 * 38, wall + 100.0);
    calc.AddTime(kStart, wall + 100.0);
    calc.AddTime(CRUXTime(), wall + 100.0);
    EXPECT_EQ(39u, calc.GetSampleCount());
    calc.AddTime(kStart + 4.0 * 39, wall + 39.0);
    EXPECT_DOUBLE_EQ(4.0, calc.GetSpeedFactor());
    EXPECT_EQ(kStart + 4.0 * 39, calc.GetCurrentTime());
    // The ring keeps the latest 240 samples: a slower stretch takes over.
    for (int i = 40; i < 40 + 240; ++i)
        calc.AddTime(kStart + 156.0 + 2.0 * (i - 39), wall + 1.0 * i);
    // The 240 slow samples have pushed out all 40 earlier ones. Had those stayed, the span from
    // first to last would give 636 / 279, about 2.28, instead of 2.
    EXPECT_EQ(240u, calc.GetSampleCount());
    EXPECT_NEAR(2.0, calc.GetSpeedFactor(), 1e-6);
    calc.ResetSpeed();
    EXPECT_EQ(0.0, calc.GetSpeedFactor());
    EXPECT_EQ(0u, calc.GetSampleCount());
}
