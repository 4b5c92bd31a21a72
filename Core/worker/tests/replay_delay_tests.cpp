// The replay pace: the delay before each trigger from a window of epochs, and
// a simulated replay that reaches the chosen speed.
#include "Core/worker/ReplayDelayCalculator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Rux::Worker::ReplayDelayCalculator;

// Fills the windows directly, as a replay would have left them.
class WindowedCalculator : public ReplayDelayCalculator
{
public:
    // Eight epochs: recorded `step` apart, wall clock `wall` in all, each
    // having slept `slept`, trigger marks `triggers` apart in all.
    void Fill(int epochs, double step, double wall, double slept, int64_t triggers)
    {
        const CRUXTime t0(2026, 3, 1, 12, 0, 0.0);
        for (int i = 0; i < epochs; ++i)
        {
            const double f = epochs > 1 ? double(i) / (epochs - 1) : 0.0;
            PushFront(m_recorded, t0 + i * step);
            PushFront(m_wall, t0 + f * wall);
            PushFront(m_slept, slept);
            PushFront(m_marks, int64_t(std::llround(f * double(triggers))));
        }
        ComputeDelay();
    }
};

TEST(ReplayDelay, DelayFromTheWindow)
{
    struct sCase
    {
        const char* name;
        double speed;
        int epochs;
        double step, wall, slept;
        int64_t triggers;
        double delay;
        int waitMs; // what the worker waits before each trigger
    };
    const std::vector<sCase> cases = {
        // (1.75 / 2 - 0.7 + 8 x 0.05) / 7
        {"speed 2, eight epochs", 2.0, 8, 0.25, 0.7, 0.05, 7, 0.575 / 7, 82},
        {"processing slower than the speed asks", 2.0, 8, 0.25, 1.4, 0.05, 7, 0.0, 0},
        {"no trigger in the window", 2.0, 8, 0.25, 0.7, 0.05, 0, 0.0, 0},
        {"real time, nothing slept", 1.0, 8, 0.25, 1.04, 0.0, 7, 0.71 / 7, 101},
        {"fewer epochs than the minimum", 2.0, 7, 0.25, 0.7, 0.05, 6, 0.0, 0},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WindowedCalculator calc;
        calc.Configure(40, 8, c.speed);
        calc.Fill(c.epochs, c.step, c.wall, c.slept, c.triggers);
        EXPECT_NEAR(calc.Delay(), c.delay, 1e-9);
        EXPECT_EQ(static_cast<int>(calc.Delay() * 1000.0), c.waitMs);
    }
}

TEST(ReplayDelay, ConfigurationAndIgnoredEpochs)
{
    ReplayDelayCalculator calc;
    EXPECT_EQ(calc.Capacity(), 240);
    EXPECT_EQ(calc.Minimum(), 40);
    calc.ConfigureSeconds(10, 2, 1.0);
    EXPECT_EQ(calc.Capacity(), 40);
    EXPECT_EQ(calc.Minimum(), 8);

    double wall = 0.0;
    const CRUXTime t0(2026, 3, 1, 12, 0, 0.0);
    calc.m_clock = [&] { return t0 + wall; };
    ASSERT_TRUE(calc.AddEpochTime(t0));
    calc.AddTrigger();
    ASSERT_TRUE(calc.AddEpochTime(t0 + 1.0));
    const int64_t span = calc.TriggerSpan();
    // Repeated, earlier and invalid times change nothing, also not the marks.
    calc.AddTrigger();
    EXPECT_FALSE(calc.AddEpochTime(t0 + 1.0));
    EXPECT_FALSE(calc.AddEpochTime(t0 + 0.5));
    EXPECT_FALSE(calc.AddEpochTime(CRUXTime()));
    EXPECT_EQ(calc.EpochCount(), 2u);
    EXPECT_EQ(calc.TriggerSpan(), span);

    // The window keeps its capacity, dropping the oldest.
    for (int i = 2; i < 60; ++i)
    {
        calc.AddTrigger();
        wall += 0.1;
        ASSERT_TRUE(calc.AddEpochTime(t0 + double(i)));
    }
    EXPECT_EQ(calc.EpochCount(), 40u);
    EXPECT_NEAR(calc.DataSpan(), 39.0, 1e-9);
    EXPECT_GT(calc.Delay(), 0.0);
    // A new speed forgets the window: no delay until the minimum is back.
    calc.SetSpeed(2.0);
    EXPECT_EQ(calc.EpochCount(), 0u);
    EXPECT_EQ(calc.Delay(), 0.0);
    EXPECT_EQ(calc.TriggerCount(), 0);
}

TEST(ReplayDelay, SimulatedReplayReachesTheSpeed)
{
    // One epoch of 0.25 s per trigger, 20 ms of processing per trigger, and
    // the worker's 10 ms sleeping slices: the pace settles at the speed.
    for (double speed : {0.5, 1.0, 2.0, 4.0})
    {
        SCOPED_TRACE(speed);
        ReplayDelayCalculator calc;
        calc.ConfigureSeconds(10, 2, speed);
        double wall = 0.0;
        const CRUXTime t0(2026, 3, 1, 12, 0, 0.0);
        calc.m_clock = [&] { return t0 + wall; };
        int waitMs = 0;
        double startWall = 0.0;
        const int epochs = 400, settle = 100;
        for (int i = 0; i < epochs; ++i)
        {
            // The wait between one trigger and the next, in whole ms.
            wall += waitMs / 1000.0;
            waitMs = calc.EpochCount() >= size_t(calc.Minimum()) && calc.Delay() > 0.0
                         ? static_cast<int>(calc.Delay() * 1000.0)
                         : 0;
            calc.AddTrigger();
            wall += 0.020;
            calc.AddEpochTime(t0 + 0.25 * i);
            if (i == settle)
                startWall = wall;
        }
        const double achieved = 0.25 * (epochs - 1 - settle) / (wall - startWall);
        // Waits are cut to whole milliseconds: a little faster, never slower.
        EXPECT_NEAR(achieved, speed, speed * 0.05);
    }
}
} // namespace
