/*
 * Runs the synchronisation core against a scripted receiver and a clock the test moves by hand, so
 * that many seconds pass without waiting and the true UTC is known at each step. The clock drives
 * both sides: the source hands out an observation once the counter has passed it, and the core
 * reads the same clock through the scoped clock service. Most tests step the clock by 25 ms, call
 * Pass and look at the result it fills in. The others cover the drift history, the wrapper's
 * thread and the published record.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <random>

#include "Core/worker/TimeSyncCore.h"
#include "libraries/ipc/IpcBuffer.h"
#include <unistd.h>
#include "libraries/core/TimeConversion.h"
#include "platform/win32/Clock.h"

namespace
{

constexpr int64_t kSyncFreq = 10000000;
// 500 s worth of ticks, more than 32 bits can hold, so a counter cut to 32 bits anywhere on the
// way would spoil the results.
constexpr int64_t kSyncC0 = 5000000000;    // counter at the first pulse
constexpr double kSyncBase = 1717675200.0; // UTC of the first pulse

// A clock under the test's control whose right to be set can be withdrawn.
class SyncTestClock final : public Rux::platform::IClockService
{
public:
    SyncTestClock() : m_manual(std::chrono::system_clock::time_point{}, kSyncFreq) {}
    std::chrono::system_clock::time_point Now() const override { return m_manual.Now(); }
    int64_t PerformanceCounter() const override { return m_manual.PerformanceCounter(); }
    int64_t PerformanceFrequency() const override { return kSyncFreq; }
    // Only granted requests are counted, so a refused one leaves both the count and the time as
    // they were.
    bool SetSystemClock(std::chrono::system_clock::time_point utc) override
    {
        if (!permitted)
            return false;
        ++sets;
        return m_manual.SetSystemClock(utc);
    }
    // Counter at the given counter-seconds from the first pulse; the system clock
    // reads true UTC plus the offset.
    void At(double seconds, double clockOffset)
    {
        // Counter and system time are set separately; that is what lets the system clock be wrong
        // by a known amount while the counter stays true to the script.
        m_manual.SetCounter(kSyncC0 + static_cast<int64_t>(std::llround(seconds * kSyncFreq)));
        m_manual.SetUnixSeconds(kSyncBase + seconds + clockOffset);
    }
    // Whole microseconds: a 0.025 s step is exactly 25000 µs, so hundreds of steps add up without
    // rounding error.
    void Step(double seconds) { m_manual.Advance(std::chrono::microseconds(std::llround(seconds * 1e6))); }
    double Utc() const { return std::chrono::duration<double>(m_manual.Now().time_since_epoch()).count(); }
    // Subtracts as integers before converting, and is negative before the first pulse.
    double CounterSeconds() const { return static_cast<double>(m_manual.PerformanceCounter() - kSyncC0) / kSyncFreq; }

    bool permitted = true;
    int sets = 0;

private:
    Rux::platform::ManualClockService m_manual;
};

// Pulses on each counter second (with jitter), their time tags tagDelay later
// carrying the whole UTC second; handed out once the counter has passed them.
class SyncScriptedSource final : public TimeSync::IObservationSource
{
public:
    // The clock is kept by reference and must outlive the source, which is why the tests declare
    // it first.
    SyncScriptedSource(const SyncTestClock& clock, bool pulses, double jitter, double tagDelay = 0.3)
        : m_clock(clock), m_withPulses(pulses), m_tagDelay(tagDelay)
    {
        // The fixed seed gives the same jitter on each run. PollPulse uses the pulse number as
        // index into these 200 values, so a script must stay below 200 pulses; the longest run
        // here lasts 20 s.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> d(-jitter, jitter);
        for (int k = 0; k < 200; ++k)
            m_jitter.push_back(d(rng));
    }
    // Leaves the script's position alone, so clearing neither repeats nor skips observations.
    void Clear() override {}
    void AttachPulse(const sObsDef&) override { ++attachedPulses; }
    void AttachTimetag(const sObsDef&) override { ++attachedTags; }
    bool PollPulse(TimeSync::sPulseObs& out) override
    {
        // Hands out at most one pulse per call and false when none is due, so a caller can poll
        // until false to catch up. While pulsesOn is false the pulse number stands still and the
        // tags go on.
        if (!m_withPulses || !pulsesOn || m_clock.CounterSeconds() < m_nextPulse + m_jitter[m_nextPulse])
            return false;
        out = TimeSync::sPulseObs{};
        out.counter = kSyncC0 + std::llround((m_nextPulse + m_jitter[m_nextPulse]) * kSyncFreq);
        out.frequency = kSyncFreq;
        ++m_nextPulse;
        return true;
    }
    bool PollTimetag(TimeSync::sTimetagObs& out) override
    {
        if (m_clock.CounterSeconds() < m_nextTag + m_tagDelay)
            return false;
        out = TimeSync::sTimetagObs{};
        // With a delay of 0.3 s the tag for second 2 is stamped at counter second 2.3 but carries
        // UTC base + 2.
        out.counter = kSyncC0 + std::llround((m_nextTag + m_tagDelay) * kSyncFreq);
        out.frequency = kSyncFreq;
        out.decodedTime = CRUXTimeToSystemTime(CRUXTime(kSyncBase + m_nextTag));
        // The text has no "NTP" in it, so no error number can be read from it.
        std::strcpy(out.raw, "$ZDA");
        ++m_nextTag;
        return true;
    }

    bool pulsesOn = true;
    int attachedPulses = 0;
    int attachedTags = 0;

private:
    const SyncTestClock& m_clock;
    bool m_withPulses;
    double m_tagDelay;
    std::vector<double> m_jitter;
    int m_nextPulse = 0;
    int m_nextTag = 0;
};

// The time tag always comes first and carries both the gate mode and the switch that forbids
// setting the clock; the pulse definition is added only when asked for.
std::vector<TimeSync::sSyncObsDef> SyncDefs(bool pulse, double disableClock = 0.0)
{
    std::vector<TimeSync::sSyncObsDef> defs(pulse ? 2 : 1);
    defs[0].def.id = 1000001;
    defs[0].def.type = TimeSync::kObsTypeTimetag;
    defs[0].searchGateMode = 3;
    defs[0].disableWindowsClock = disableClock;
    if (pulse)
    {
        defs[1].def.id = 1000002;
        defs[1].def.type = TimeSync::kObsTypePulse;
    }
    return defs;
}

struct SyncOwner final : TimeSync::ICoreOwner
{
    // The core is never told to stop: the tests call Pass themselves and end their own loops.
    bool KeepRunning() override { return true; }
};

} // namespace

TEST(TimeSyncCore, PulseStreamEstimateWithinAMillisecondAndCodeZeroWithinThreeSeconds)
{
    // Without pulses the arrival latency of the tags cannot be seen, so that
    // stream has its tags on the second.
    const struct
    {
        bool withPulses;
        double tagDelay;
    } streams[] = {{true, 0.3}, {false, 0.0}};
    for (const auto [withPulses, tagDelay] : streams)
    {
        SyncTestClock clock;
        // Declared after the clock and before the core, so the core is gone before the service is
        // withdrawn, and the clock goes last.
        Rux::platform::ScopedClockService scoped(clock);
        clock.At(-0.1, 2.5); // the system clock is 2.5 s ahead
        auto source = std::make_unique<SyncScriptedSource>(clock, withPulses, 0.0002, tagDelay);
        SyncOwner owner;
        // No buffer name is given, as in the other core tests that do not look at publishing.
        TimeSync::CCore core(owner, std::move(source), nullptr);
        core.Init(SyncDefs(withPulses));
        double firstOk = -1.0;
        while (clock.CounterSeconds() < 20.0)
        {
            clock.Step(0.025);
            TimeSync::sTimeSyncResult r{};
            // Pass returns true when it made a calculation, which most 25 ms steps do not; the
            // first one with code 0 fixes the start-up time.
            if (core.Pass(&r) && r.code == 0 && firstOk < 0)
                firstOk = clock.CounterSeconds();
        }
        ASSERT_GE(firstOk, 0.0) << (withPulses ? "pulses" : "tags only");
        EXPECT_LE(firstOk, 3.0) << (withPulses ? "pulses" : "tags only");
        // The truth comes from the counter and not from the system clock, which is 2.5 s ahead; an
        // estimate that leaned on the system clock would miss by that much.
        const double truth = kSyncBase + clock.CounterSeconds();
        EXPECT_NEAR(TimeSync::UnixSeconds(core.EstimateUtcNow(core.LastGood())), truth, 0.001);
        EXPECT_EQ(clock.sets, 0) << "setting the clock was not configured";
    }
}

TEST(TimeSyncCore, SystemClockUpdateCases)
{
    struct Case
    {
        const char* what;
        double offset;
        double maxStep;
        double disable;
        bool permitted;
        int update;
        bool set;
    };
    // The offset is system clock minus UTC, and the tolerance is lopsided: 5 ms ahead is left
    // alone, 5 ms behind is corrected. The update reads 0 for no need, 1 for set, 2 for disabled
    // and -1 for refused, whether by the step limit or by the system. A largest step of 0 disables
    // setting.
    const Case cases[] = {
        {"5 ms ahead is within tolerance", 0.005, 10, 0, true, 0, false},
        {"0.6 ms behind is within tolerance", -0.0006, 10, 0, true, 0, false},
        {"5 ms behind is set", -0.005, 10, 0, true, 1, true},
        {"20 ms ahead is set", 0.020, 10, 0, true, 1, true},
        {"not configured: disabled", -0.5, 0, 0, true, 2, false},
        {"definition disables the clock", -0.5, 10, 1, true, 2, false},
        {"step beyond the largest refused", 30.0, 10, 0, true, -1, false},
        {"no right to set the clock", -0.5, 10, 0, false, -1, false},
    };
    for (const auto& c : cases)
    {
        SyncTestClock clock;
        Rux::platform::ScopedClockService scoped(clock);
        clock.permitted = c.permitted;
        clock.At(-0.1, c.offset);
        SyncOwner owner;
        TimeSync::CCore core(owner, std::make_unique<SyncScriptedSource>(clock, true, 0.0), nullptr);
        TimeSync::sCoreSettings settings;
        settings.maxClockStep = c.maxStep;
        core.Init(SyncDefs(true, c.disable), settings);
        TimeSync::sTimeSyncResult last{};
        // A start value other than 0 keeps the loop going until the first good result, which is
        // the one judged; at 4 s the loop gives up.
        last.code = 255;
        while (clock.CounterSeconds() < 4.0 && last.code != 0)
        {
            clock.Step(0.025);
            TimeSync::sTimeSyncResult r{};
            if (core.Pass(&r))
                last = r;
        }
        ASSERT_EQ(last.code, 0) << c.what;
        EXPECT_EQ(last.clockUpdate, c.update) << c.what;
        EXPECT_EQ(clock.sets > 0, c.set) << c.what;
        // The clock is read at its full resolution, not cut to milliseconds.
        EXPECT_NEAR(last.clockMinusUtc, c.offset, 0.0001) << c.what;
        // The clock now reads UTC, while the difference checked above is still the one found
        // before it was set.
        if (c.set)
        {
            EXPECT_NEAR(clock.Utc(), kSyncBase + clock.CounterSeconds(), 0.001) << c.what;
        }
    }
}

TEST(TimeSyncCore, FailedCalculationsKeepTheLastGoodReference)
{
    SyncTestClock clock;
    Rux::platform::ScopedClockService scoped(clock);
    clock.At(-0.1, 0.0);
    auto source = std::make_unique<SyncScriptedSource>(clock, true, 0.0);
    // Taken before the source is moved into the core, which owns it from then on; the pointer is
    // good as long as the core lives.
    auto* script = source.get();
    SyncOwner owner;
    TimeSync::CCore core(owner, std::move(source), nullptr);
    core.Init(SyncDefs(true));
    TimeSync::sTimeSyncResult r{};
    while (clock.CounterSeconds() < 5.0)
    {
        clock.Step(0.025);
        core.Pass(&r);
    }
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.utcMinusCounterElapsed, 0.0f);
    // Five seconds of results are too few for a drift, since the history keeps entries only when
    // they are more than 30 s apart.
    EXPECT_EQ(r.driftPpm, TimeSync::CResultHistory::kNoDrift);
    // A copy, not a reference to the core's own record, so the byte comparison at the end can show
    // a change.
    const auto good = core.LastGood();
    script->pulsesOn = false; // pulses stop, tags go on
    int calcs = 0;
    while (clock.CounterSeconds() < 20.0)
    {
        clock.Step(0.025);
        if (core.Pass(&r))
            ++calcs;
    }
    EXPECT_EQ(r.code, 10);
    // -2 stands for a clock that was not considered because the calculation failed, unlike the -1
    // of a refused setting.
    EXPECT_EQ(r.clockUpdate, -2);
    EXPECT_EQ(r.ppsUpdated, 0);
    // A failed result still carries the last good reference, so a reader can go on computing UTC
    // from it.
    EXPECT_EQ(r.lastGoodCounter, good.lastGoodCounter);
    EXPECT_EQ(r.frequency, good.frequency);
    EXPECT_EQ(std::memcmp(&core.LastGood(), &good, sizeof good), 0);
    // The 15 s without pulses hold 600 passes but room for only three calculations.
    EXPECT_LE(calcs, 3) << "without pulses a calculation runs only every 5 s";
}

TEST(TimeSyncHistory, DriftFromTheSecondOldestToTheNewest)
{
    TimeSync::CResultHistory h;
    const auto add = [&](double utcSeconds, double counterSeconds) {
        TimeSync::sTimeSyncResult r{};
        r.frequency = kSyncFreq;
        r.counter = static_cast<int64_t>(std::llround(counterSeconds * kSyncFreq));
        r.utc = CRUXTimeToSystemTime(CRUXTime(kSyncBase + utcSeconds));
        h.Add(r);
    };
    add(0, 0);
    add(10, 10); // within 30 s of the newest: not kept
    EXPECT_EQ(h.Count(), 1u);
    add(40, 40);
    // With two entries the second oldest is also the newest, so there is no span to measure.
    EXPECT_EQ(h.DriftPpm(), TimeSync::CResultHistory::kNoDrift);
    add(1040, 1040.002); // counter gains 2 ms over 1000 s
    // From 40 s to 1040 s UTC advances 1000 s and the counter 1000.002 s: (1000 - 1000.002) / 1000
    // is -2 ppm, negative for a fast counter.
    EXPECT_NEAR(h.DriftPpm(), -2.0, 0.01);
    add(2000, 2000.0); // four entries, the oldest 2000 s back: it goes
    EXPECT_EQ(h.Count(), 3u);
    add(2100, 2100.0); // 40 s is 2060 s back: it goes too
    EXPECT_EQ(h.Count(), 3u);
    // The entries left are 1040, 2000 and 2100 s. Measured from the oldest, whose counter was 2 ms
    // ahead, the drift would be about +1.9 ppm and fail.
    EXPECT_NEAR(h.DriftPpm(), 0.0, 0.01) << "from the second oldest (2000 s) to the newest";
}

TEST(TimeSyncWrapper, ResetStopsTheThreadAndNeverInitialisedDoesNothing)
{
    SyncTestClock clock;
    CTimeSyncWrapper idle(std::make_unique<SyncScriptedSource>(clock, true, 0.0), nullptr);
    // With no thread started Reset returns at once and keeps the core, whereas after Init it also
    // gives the core up, as the null pointer below shows.
    idle.Reset();
    EXPECT_NE(idle.Core(), nullptr);

    CTimeSyncWrapper running(std::make_unique<SyncScriptedSource>(clock, true, 0.0), nullptr);
    running.Init(SyncDefs(true));
    EXPECT_TRUE(running.IsRunning());
    // Reset returns once the thread has seen the flag and ended (a thread
    // that never looks at it would hang here until the test's time-out).
    running.Reset();
    EXPECT_FALSE(running.IsRunning());
    EXPECT_EQ(running.Core(), nullptr);
}

TEST(TimeSyncCore, PublishesEveryResultAsOneRecord)
{
    SyncTestClock clock;
    Rux::platform::ScopedClockService scoped(clock);
    clock.At(-0.1, 0.0);
    // The process number keeps test runs going on side by side from sharing one buffer.
    const std::string name = "GPSTIME_TEST_" + std::to_string(getpid());
    SyncOwner owner;
    auto source = std::make_unique<SyncScriptedSource>(clock, true, 0.0);
    auto* script = source.get();
    TimeSync::CCore core(owner, std::move(source), name.c_str());
    core.Init(SyncDefs(true));
    CIpcBuffer reader(CString(name.c_str()), 0);
    TimeSync::sTimeSyncResult published{};
    // The count must stay 1 however many results were written: each one replaces the record before
    // it. The lock is held over both the count and the read, so they belong to the same state.
    const auto readBack = [&] {
        EXPECT_TRUE(reader.Lock());
        EXPECT_EQ(reader.GetLastRecordNumber(TimeSync::kResultBlock), 1);
        reader.ReadRecord(TimeSync::kResultBlock, Rux::Protocol::kFirstRecord, &published);
        reader.Unlock();
    };
    TimeSync::sTimeSyncResult r{};
    // Stops at the first calculation whatever its code, since failures have to be published as
    // well.
    while (!core.Pass(&r))
        clock.Step(0.025);
    readBack();
    EXPECT_EQ(std::memcmp(&published, &r, sizeof r), 0);
    // Pulses stop: the failed calculations are published too.
    script->pulsesOn = false;
    while (clock.CounterSeconds() < 12.0)
    {
        clock.Step(0.025);
        core.Pass(&r);
    }
    readBack();
    // The last passes may have calculated nothing, so r must still hold the latest result for the
    // two to match.
    EXPECT_EQ(std::memcmp(&published, &r, sizeof r), 0);
    EXPECT_EQ(published.code, 10);
    EXPECT_EQ(published.ppsUpdated, 0);
}
