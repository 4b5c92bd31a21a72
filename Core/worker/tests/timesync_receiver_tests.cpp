// Clock synchronisation against a timing receiver in another process: the
// stand-in module program publishes pulses and time tags whose UTC is the
// machine's clock plus a known offset, with a known jitter on every counter
// stamp; the wrapper's thread follows them through the observation readers and
// publishes its results, which this test reads as another program would.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

#include "Core/worker/TimeSyncCore.h"
#include "libraries/ipc/IpcBuffer.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Process.h"

namespace
{

constexpr int32_t kReceiverTagId = 110000007;
constexpr int32_t kReceiverPulseId = 111000008;

struct ReceiverCase
{
    const char* what;
    bool pulses;
    double offset; // received UTC minus the machine's clock
    double tagDelay;
    int gateMode;     // as the time-tag definition stores it
    uint8_t calcType; // what the results must say they were computed by
};

std::string ReceiverPrefix()
{
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%08X_TSYNC", static_cast<unsigned>(getpid()));
    return prefix;
}

Rux::Process StartReceiver(const ReceiverCase& c, const std::string& buffer)
{
    Rux::SpawnOptions o;
    o.program = RUX_STAND_IN_MODULE;
    o.args = {"--time-sync",  buffer,
              "--timetag-id", std::to_string(kReceiverTagId),
              "--pulse-id",   std::to_string(c.pulses ? kReceiverPulseId : 0),
              "--offset",     std::to_string(c.offset),
              "--jitter",     "0.0002",
              "--tag-delay",  std::to_string(c.tagDelay),
              "--seconds",    "10"};
    std::vector<std::string> env = Rux::CurrentEnvironment();
    Rux::SetEnvironmentEntry(env, "Prefix", ReceiverPrefix());
    o.environment = env;
    return Rux::Process::Spawn(o);
}

// The definitions as the survey stores them: the gate mode in the time tag's
// unit code, "disable windows clock" in its value P.
std::vector<TimeSync::sSyncObsDef> ReceiverDefs(const ReceiverCase& c, const std::string& buffer)
{
    std::vector<TimeSync::sSyncObsDef> defs;
    sObsDef tag{};
    tag.id = kReceiverTagId;
    tag.type = TimeSync::kObsTypeTimetag;
    tag.unitCode = c.gateMode;
    tag.valueP = 0.0;
    std::snprintf(tag.code, sizeof tag.code, "%s", buffer.c_str());
    defs.push_back(TimeSync::SyncObsDefOf(tag));
    if (c.pulses)
    {
        sObsDef pulse = tag;
        pulse.id = kReceiverPulseId;
        pulse.type = TimeSync::kObsTypePulse;
        defs.push_back(TimeSync::SyncObsDefOf(pulse));
    }
    return defs;
}

double ReceiverUnixNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

TEST(TimeSyncReceiver, EstimateWithinAMillisecondAndCodeZeroWithinThreeSeconds)
{
    const ReceiverCase cases[] = {
        {"pulses, tags after them, gate 3", true, 2.5, 0.3, 3, 2},
        {"pulses, tags after them, gate 2", true, -0.75, 0.3, 2, 4},
        // Without pulses a tag's latency reads as offset: these tags come on the second.
        {"time tags only", false, -1.25, 0.0, 0, 1},
    };
    for (const ReceiverCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string buffer = "TS" + std::to_string(getpid() % 100000) + "_" + std::to_string(c.calcType);
        const std::string results = "GPSTIME_RX_" + std::to_string(getpid());
        Rux::Process receiver = StartReceiver(c, buffer);
        ASSERT_TRUE(receiver.Valid());
        // The time counts from the receiver's buffer being there, not from the
        // start of a program built with sanitisers.
        {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            bool up = false;
            while (!up && std::chrono::steady_clock::now() < limit)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (!CIpcBuffer::Exists(CString(buffer.c_str())))
                    continue;
                CIpcBuffer probe(CString(buffer.c_str()), 0);
                if (probe.Lock())
                {
                    up = probe.GetBuffer().GetBlockCount() == 2;
                    probe.Unlock();
                }
            }
            ASSERT_TRUE(up) << "the receiver's buffer";
        }
        const auto start = std::chrono::steady_clock::now();

        // Setting the clock is not configured: the results say so and the clock stays.
        CTimeSyncWrapper wrapper(nullptr, results.c_str());
        wrapper.Init(ReceiverDefs(c, buffer));
        CIpcBuffer published(CString(results.c_str()), 0);

        double firstGood = -1.0;
        double worst = 0.0;
        int good = 0;
        int64_t lastCounter = 0;
        while (good < 3 && std::chrono::steady_clock::now() - start < std::chrono::seconds(8))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            TimeSync::sTimeSyncResult r{};
            if (!published.Lock())
                continue;
            published.ReadRecord(TimeSync::kResultBlock, Rux::Protocol::kFirstRecord, &r);
            const int64_t counterNow = Rux::platform::GetClockService().PerformanceCounter();
            const double truth = ReceiverUnixNow() + c.offset;
            published.Unlock();
            if (r.code != 0 || r.counter == lastCounter)
                continue;
            lastCounter = r.counter;
            if (firstGood < 0)
                firstGood = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++good;
            ASSERT_GT(r.frequency, 0);
            const double estimate = TimeSync::UnixSeconds(r.utc) +
                                    static_cast<double>(counterNow - r.counter) / static_cast<double>(r.frequency);
            worst = std::max(worst, std::fabs(estimate - truth));
            EXPECT_EQ(r.calcType, c.calcType);
            EXPECT_EQ(r.ppsUpdated, 1);
            EXPECT_EQ(r.clockUpdate, 2);
            EXPECT_NEAR(r.clockMinusUtc, -c.offset, 0.001);
        }
        wrapper.Reset();
        receiver.Terminate();
        receiver.Wait(2000);

        std::printf("%s: first code 0 after %.2f s, largest distance from the truth %.3f ms over %d results\n", c.what,
                    firstGood, worst * 1000.0, good);
        ASSERT_GE(good, 2) << "results with code 0";
        EXPECT_GT(firstGood, 0.0);
        EXPECT_LE(firstGood, 3.0) << "seconds from the receiver's buffer to the first code 0";
        EXPECT_LT(worst, 0.001) << "largest distance of the estimate from the truth, seconds";
    }
}
