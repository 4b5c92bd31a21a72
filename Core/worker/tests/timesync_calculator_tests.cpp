/*
 * Checks the arithmetic of clock synchronisation on hand-made observations, without threads,
 * shared memory or a real clock. Pulses and time tags are built from counter seconds at a fixed 10
 * MHz, put into the pulse and tag buffers, and handed to the calculators together with the current
 * counter. A result is judged by its code, where 0 is success, and by the counter and UTC of its
 * reference second. The tests go from the parts (rounding by search gate, outlier rejection,
 * lookup of tags, error texts) to the two calculators that build on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Core/worker/TimeSync.h"
#include "libraries/core/TimeConversion.h"

namespace
{

constexpr int64_t kCalcFreq = 10000000;    // 10 MHz
constexpr double kCalcBase = 1717675200.0; // 2024-06-06 12:00:00 UTC

// SYSTEMTIME counts in milliseconds, so the fractions used for tags here (0.25, 0.65) survive the
// conversion, but anything finer would not.
SYSTEMTIME CalcUtc(double unixSeconds)
{
    return CRUXTimeToSystemTime(CRUXTime(unixSeconds));
}

TimeSync::sPulseObs CalcPulse(int64_t counter, int64_t freq = kCalcFreq)
{
    TimeSync::sPulseObs p{};
    p.counter = counter;
    p.frequency = freq;
    return p;
}

TimeSync::sTimetagObs CalcTag(int64_t counter, double decodedUnix, int64_t freq = kCalcFreq, const char* raw = "")
{
    TimeSync::sTimetagObs t{};
    t.counter = counter;
    t.frequency = freq;
    t.decodedTime = CalcUtc(decodedUnix);
    // The struct was zeroed and the copy stops one byte short of the array, so the text stays
    // terminated even when it is cut.
    std::strncpy(t.raw, raw, sizeof t.raw - 1);
    return t;
}

// Rounds instead of truncating: 10.2 has no exact binary form, and a product a hair below the
// whole tick would otherwise lose one and break the exact counter comparisons.
int64_t Ticks(double seconds)
{
    return static_cast<int64_t>(std::llround(seconds * kCalcFreq));
}

} // namespace

TEST(TimeSyncSearchGate, RoundsTagTimeByModeAndArrival)
{
    struct Case
    {
        int mode;
        double fraction;
        bool after;
        double expected;
    };
    const Case cases[] = {
        {3, 0.65, true, 0.0},                         // 0.65 < after 0.6 + 0.1
        {3, 0.75, true, 1.0},  {3, 0.35, false, 1.0}, // > 1 - 0.6 - 0.1
        {3, 0.25, false, 0.0}, {1, 0.10, true, 1.0},  // always up
        {2, 0.90, false, 0.0},                        // always down
        {0, 0.75, true, 1.0},
    };
    for (const auto& c : cases)
    {
        TimeSync::CSearchGate gate(c.mode);
        const auto pulse = CalcPulse(1000000);
        // The tag lies 100 ticks (10 µs) after or before the pulse; only the side changes between
        // cases, because the rounding limit for mode 3 is 0.7 after a pulse and 0.3 before it.
        const auto tag = CalcTag(c.after ? 1000100 : 999900, kCalcBase + c.fraction);
        EXPECT_DOUBLE_EQ(TimeSync::UnixSeconds(gate.RoundTagTime(tag, pulse)), kCalcBase + c.expected)
            << "mode " << c.mode << " fraction " << c.fraction;
    }
    // A whole-second tag is taken as it is whatever the mode.
    TimeSync::CSearchGate up(1);
    // Mode 1 rounds up, yet second 3 must stay 3 and not become 4.
    EXPECT_DOUBLE_EQ(TimeSync::UnixSeconds(up.RoundTagTime(CalcTag(5, kCalcBase + 3), CalcPulse(1))), kCalcBase + 3);
}

TEST(TimeSyncSearchGate, ModeTable)
{
    struct Case
    {
        int mode;
        double before, after;
        int type;
    };
    // Modes 3 and 7 share the same gate widths and differ only in the type they report, so a
    // result's type cannot be worked out from the widths alone.
    const Case cases[] = {{1, 1.0, 0.0, 3}, {2, 0.1, 0.9, 4}, {3, 0.6, 0.6, 2}, {7, 0.6, 0.6, 0}};
    for (const auto& c : cases)
    {
        TimeSync::CSearchGate g(c.mode);
        EXPECT_EQ(g.Before(), c.before);
        EXPECT_EQ(g.After(), c.after);
        EXPECT_EQ(g.CalcType(), c.type);
    }
}

TEST(TimeSyncTimetagBuffer, RejectsTheOutliersShareAndRefits)
{
    struct Case
    {
        int percent;
        int count;
        int valid;
    };
    // A share of 2.5 tags (25 % of 10) takes out three. Sets of two or three tags lose none, even
    // at 90 %, so a fit always keeps something to work on.
    const Case cases[] = {{25, 10, 7}, {20, 10, 8}, {0, 10, 10}, {25, 2, 2}, {90, 3, 3}};
    for (const auto& c : cases)
    {
        TimeSync::CTimetagBuffer buf;
        // The tags span about nine seconds, well inside this window, so whatever becomes invalid
        // does so by rejection and not by age.
        buf.m_window = 75;
        buf.m_rejectPercent = c.percent;
        for (int i = 0; i < c.count; ++i)
        {
            // Small distinct jitter; the fifth tag is far off.
            const double jitter = (i == 4 ? 0.2 : 0.0001 * i);
            buf.Add(CalcTag(Ticks(10.0 + i + jitter), kCalcBase + i));
        }
        EXPECT_EQ(buf.ValidCount(), c.valid) << c.percent << "% of " << c.count;
        // Index 4 exists only with five tags or more. A least-squares line through all ten, the
        // far tag included, would miss the UTC at counter second 10 by about 25 ms, far outside
        // the 1 ms allowed below.
        if (c.valid < c.count && c.count > 4)
        {
            EXPECT_FALSE(buf[4].valid) << "the far tag is among the rejected";
            // The refit over the valid tags is not pulled by the far one.
            EXPECT_NEAR(TimeSync::UnixSeconds(buf.TimeAtCounter(Ticks(10.0))), kCalcBase, 0.001);
        }
    }
}

TEST(TimeSyncTimetagBuffer, AgesOutTagsBeyondTheWindow)
{
    TimeSync::CTimetagBuffer buf;
    for (int i = 0; i < 100; ++i)
        buf.Add(CalcTag(Ticks(i), kCalcBase + i));
    EXPECT_EQ(buf.Count(), 61u); // the default 60 s back from the newest, both ends
    // The newest tag is at 99 s, so 99 - 60 = 39 is the oldest one kept, and index 0 is the oldest
    // entry.
    EXPECT_EQ(buf[0].tag.counter, Ticks(39));
}

TEST(TimeSyncTimetagBuffer, ZeroFrequencyTagsStayOutOfTheFit)
{
    TimeSync::CTimetagBuffer buf;
    buf.m_rejectPercent = 25;
    // Tags 3 and 7 get frequency 0. The last one is the newest tag, so the fit cannot lean on the
    // newest entry without checking it either.
    for (int i = 0; i < 8; ++i)
        buf.Add(CalcTag(Ticks(5.0 + i), kCalcBase + i, i == 3 || i == 7 ? 0 : kCalcFreq));
    EXPECT_EQ(buf.CheckFrequency(), 2);
    EXPECT_FALSE(buf[3].valid);
    EXPECT_FALSE(buf[7].valid);
    // A division by a zero frequency would show up here as infinity or NaN.
    EXPECT_TRUE(std::isfinite(buf.Rms()));
    EXPECT_LT(buf.Rms(), 1e-6);
    EXPECT_NEAR(TimeSync::UnixSeconds(buf.TimeAtCounter(Ticks(5.0))), kCalcBase, 1e-6);
    TimeSync::CCalculatorTimetagOnly only(buf);
    // The bad tags are kept out of the fit but still reported: the calculation ends with code 2,
    // the same number CheckFrequency gives.
    EXPECT_EQ(only.Calculate(Ticks(12.5), true).code, 2);
}

TEST(TimeSyncTimetagBuffer, FindsTheNearestTagInTheGate)
{
    TimeSync::CTimetagBuffer buf;
    buf.m_rejectPercent = 0;
    buf.Add(CalcTag(Ticks(9.5), kCalcBase));
    buf.Add(CalcTag(Ticks(10.2), kCalcBase + 1));
    buf.Add(CalcTag(Ticks(10.4), kCalcBase + 2));
    // With 0.6 s on both sides the three tags all qualify, at distances 0.5, 0.2 and 0.4 s, so the
    // nearest must win, not the first or the newest.
    const auto* hit = buf.FindTag(Ticks(10.0), kCalcFreq, 0.6, 0.6);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->tag.counter, Ticks(10.2));
    EXPECT_EQ(buf.FindTag(Ticks(20.0), kCalcFreq, 0.6, 0.6), nullptr);
    // One second before and nothing after leaves only the tag at 9.5 s, although the one at 10.2 s
    // is nearer.
    EXPECT_EQ(buf.FindTag(Ticks(10.0), kCalcFreq, 1.0, 0.0)->tag.counter, Ticks(9.5));
}

TEST(TimeSyncNtpError, ReadsTheNumberAfterError)
{
    struct Case
    {
        const char* text;
        int code;
    };
    // The match is case-sensitive and needs "NTP" ahead of "error"; a text without a number gives
    // 0. A number too large for an int gives 1, so it still counts as an error.
    const Case cases[] = {
        {"NTP sync error: 12", 12}, {"NTP error=0", 0},     {"NTP error 7", 7}, {"NTPerror5", 5},
        {"ntp error 5", 0},         {"no time error 3", 0}, {"NTP error", 0},   {"NTP error 99999999999", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeSync::FindNtpError(c.text), c.code) << c.text;
}

namespace
{

struct CalcFixture
{
    TimeSync::CPulseBuffer pulses;
    TimeSync::CTimetagBuffer tags;
    // Pulses at counter second s; their tags arrive tagDelay later and carry UTC base + s.
    void Second(double s, double tagDelay = 0.3, bool withTag = true, double pulseJitter = 0.0)
    {
        pulses.Add(CalcPulse(Ticks(s + pulseJitter)));
        if (withTag)
            tags.Add(CalcTag(Ticks(s + tagDelay), kCalcBase + s));
    }
};

} // namespace

TEST(TimeSyncPulseAndTimetag, TwoPulsesWithWholeSecondTags)
{
    CalcFixture f;
    f.Second(100);
    f.Second(101);
    // Gate 3 reaches 0.6 s to either side. The tag at 100.3 s is 0.7 s before the pulse at 101 s
    // and so outside its gate, which leaves one tag for each pulse.
    TimeSync::CCalculatorPulseAndTimetag calc(f.pulses, f.tags, TimeSync::CSearchGate(3));
    const auto r = calc.Calculate(Ticks(101.5), true);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.calcType, 2);
    // The phase is the tag's delay behind its pulse, 101.3 - 101 s.
    EXPECT_NEAR(r.phase, 0.3, 1e-6);
    EXPECT_EQ(r.counter, Ticks(101));
    EXPECT_EQ(r.prevCounter, Ticks(100));
    EXPECT_DOUBLE_EQ(TimeSync::UnixSeconds(r.utc), kCalcBase + 101);
    EXPECT_DOUBLE_EQ(TimeSync::UnixSeconds(r.prevUtc), kCalcBase + 100);
}

TEST(TimeSyncPulseAndTimetag, ResultCodes)
{
    struct Case
    {
        const char* what;
        void (*build)(CalcFixture&);
        double now;
        bool first;
        int code;
    };
    // In the names, A is the older pulse and B the newer. The flag is Calculate's second argument:
    // with it a tag for one pulse is enough, without it both are needed, and 5 or 6 tells which
    // one is lacking.
    const Case cases[] = {
        {"one pulse", [](CalcFixture& f) { f.Second(100); }, 100.5, true, 4},
        {"no tag",
         [](CalcFixture& f) {
             f.Second(100, 0, false);
             f.Second(101, 0, false);
         },
         101.5, true, 6},
        {"stale pulse",
         [](CalcFixture& f) {
             f.Second(100);
             f.Second(101);
         },
         106.2, true, 10},
        {"stale tag",
         [](CalcFixture& f) {
             f.Second(100);
             f.Second(101);
             // This pulse is 0.1 s old at the time of the calculation, so only the tag, 5.8 s old,
             // is stale. The pulses are also six seconds apart, but the stale tag is reported, not
             // the interval.
             f.pulses.Add(CalcPulse(Ticks(107)));
         },
         107.1, true, 9},
        {"newest interval 1.002",
         [](CalcFixture& f) {
             f.Second(100);
             f.Second(101);
             // The first two pulses alone would do, yet the bad newest interval still ends the
             // calculation.
             f.Second(102.002, 0.3, false);
         },
         102.2, true, 7},
        {"interval 0.9995 mirrored",
         [](CalcFixture& f) {
             f.Second(100);
             // An interval 0.5 ms short passes; the next case, 2 ms short, does not.
             f.Second(100.9995, 0.3);
         },
         101.2, true, 0},
        {"interval 0.998",
         [](CalcFixture& f) {
             f.Second(100);
             f.Second(100.998);
         },
         101.2, true, 7},
        {"tag for A only, first",
         [](CalcFixture& f) {
             f.Second(100);
             f.Second(101, 0, false);
         },
         101.1, true, 0},
        {"tag for A only, later",
         [](CalcFixture& f) {
             f.Second(100);
             f.Second(101, 0, false);
         },
         101.1, false, 6},
        {"tag for B only, later",
         [](CalcFixture& f) {
             f.Second(100, 0, false);
             f.Second(101);
         },
         101.5, false, 5},
        {"tags two seconds apart",
         [](CalcFixture& f) {
             f.pulses.Add(CalcPulse(Ticks(100)));
             f.tags.Add(CalcTag(Ticks(100.3), kCalcBase));
             f.pulses.Add(CalcPulse(Ticks(101)));
             // The pulses are one second apart but their tags say two, so the pair contradicts
             // itself.
             f.tags.Add(CalcTag(Ticks(101.3), kCalcBase + 2));
         },
         101.5, true, 11},
        {"tag frequency 0",
         [](CalcFixture& f) {
             f.Second(100);
             f.Second(101);
             f.tags.Add(CalcTag(Ticks(101.4), kCalcBase + 101, 0));
         },
         101.5, true, 2},
        {"tag frequencies differ",
         [](CalcFixture& f) {
             f.Second(100);
             f.tags.Add(CalcTag(Ticks(101.4), kCalcBase + 101, kCalcFreq + 1));
             f.pulses.Add(CalcPulse(Ticks(101)));
         },
         101.5, true, 3},
    };
    for (const auto& c : cases)
    {
        CalcFixture f;
        c.build(f);
        TimeSync::CCalculatorPulseAndTimetag calc(f.pulses, f.tags, TimeSync::CSearchGate(3));
        EXPECT_EQ(calc.Calculate(Ticks(c.now), c.first).code, c.code) << c.what;
    }
}

TEST(TimeSyncPulseAndTimetag, ThreePulsesPairTheOlderTwo)
{
    CalcFixture f;
    f.Second(100);
    f.Second(101);
    f.Second(102, 0, false); // its tag has not arrived yet
    TimeSync::CCalculatorPulseAndTimetag calc(f.pulses, f.tags, TimeSync::CSearchGate(3));
    // At 102.1 s the tag for the third pulse is still 0.2 s away. Both pulses must have tags here,
    // so the calculation has to fall back to 100 and 101 s instead of failing.
    const auto r = calc.Calculate(Ticks(102.1), false);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.counter, Ticks(101));
    EXPECT_DOUBLE_EQ(TimeSync::UnixSeconds(r.utc), kCalcBase + 101);
}

TEST(TimeSyncTimetagOnly, CodesAndReference)
{
    TimeSync::CTimetagBuffer empty;
    EXPECT_EQ(TimeSync::CCalculatorTimetagOnly(empty).Calculate(0, true).code, 9);

    TimeSync::CTimetagBuffer one;
    one.Add(CalcTag(Ticks(10.3), kCalcBase + 10));
    EXPECT_EQ(TimeSync::CCalculatorTimetagOnly(one).Calculate(Ticks(10.5), true).code, 6);

    TimeSync::CTimetagBuffer tags;
    tags.m_rejectPercent = 25;
    for (int i = 0; i < 10; ++i)
        tags.Add(CalcTag(Ticks(10.3 + i), kCalcBase + i + 0.25));
    TimeSync::CCalculatorTimetagOnly calc(tags);
    const auto r = calc.Calculate(Ticks(19.5), true);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.calcType, 1);
    EXPECT_DOUBLE_EQ(TimeSync::UnixSeconds(r.utc), kCalcBase + 9);
    // Counter 10.05 s is UTC base + 0: the reference second is at 19.05 s.
    EXPECT_NEAR(static_cast<double>(r.counter) / kCalcFreq, 19.05, 1e-6);
    EXPECT_EQ(r.prevCounter, r.counter - kCalcFreq);
    EXPECT_NEAR(r.phase, 0.25, 1e-3);
    EXPECT_EQ(calc.Calculate(Ticks(25.0), true).code, 9);

    // The tag fits the line of the others, so only its text can cause the code. The calculator was
    // built before it was added and has to see it all the same.
    tags.Add(CalcTag(Ticks(20.3), kCalcBase + 10.25, kCalcFreq, "NTP sync error: 12"));
    EXPECT_EQ(calc.Calculate(Ticks(20.5), true).code, 12);
    // 256 has a zero low byte, so cut to eight bits it would turn into code 0.
    tags.Add(CalcTag(Ticks(21.3), kCalcBase + 11.25, kCalcFreq, "NTP error 256"));
    EXPECT_EQ(calc.Calculate(Ticks(21.5), true).code, 1) << "an error number must never read as success";
}
