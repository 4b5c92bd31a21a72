#include "modules/stand_in/StandInTimeSync.h"

#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "platform/win32/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

TEST(StandInTimeSync, ArgumentsAreReadOrRefused)
{
    Rux::StandIn::TimeSyncOptions o;
    ASSERT_FALSE(Rux::StandIn::ParseTimeSyncOptions({"--time-sync", "PPS_1", "--timetag-id", "110000007", "--pulse-id",
                                                     "111000008", "--offset", "-2.5", "--jitter", "0.0002",
                                                     "--tag-delay", "0", "--seed", "9", "--seconds", "4"},
                                                    o));
    EXPECT_EQ(o.buffer, "PPS_1");
    EXPECT_EQ(o.timetagId, 110000007);
    EXPECT_EQ(o.pulseId, 111000008);
    EXPECT_EQ(o.offset, -2.5);
    EXPECT_EQ(o.jitter, 0.0002);
    EXPECT_EQ(o.tagDelay, 0.0);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.seconds, 4);

    // The buffer name becomes a shared object's name: nothing that could lead
    // elsewhere, and no longer than a definition's field holds.
    const std::vector<std::vector<std::string>> refused = {
        {"--time-sync", "../x", "--timetag-id", "1"},
        {"--time-sync", "ABCDEFGHIJKLMN", "--timetag-id", "1"},
        {"--time-sync", "", "--timetag-id", "1"},
        {"--time-sync", "P", "--timetag-id", "0"},
        {"--time-sync", "P"},
        {"--time-sync", "P", "--timetag-id", "1", "--jitter", "0.5"},
        {"--time-sync", "P", "--timetag-id", "1", "--jitter", "-0.001"},
        {"--time-sync", "P", "--timetag-id", "1", "--tag-delay", "1"},
        {"--time-sync", "P", "--timetag-id", "1", "--offset", "nan"},
        {"--time-sync", "P", "--timetag-id", "1.5"},
        {"--time-sync", "P", "--timetag-id", "1", "--seconds"},
        {"--time-sync", "P", "--timetag-id", "1", "--rate", "10"},
    };
    // Each set is wrong in a single respect, such as an id of 0, a jitter of 0.5 or an option
    // without its value, so a failure points to one rule. The joined arguments are printed to show
    // which.
    for (const auto& args : refused)
    {
        Rux::StandIn::TimeSyncOptions refusedOptions;
        std::string line;
        for (const auto& a : args)
            line += a + " ";
        EXPECT_TRUE(Rux::StandIn::ParseTimeSyncOptions(args, refusedOptions).has_value()) << line;
    }
}

TEST(StandInTimeSync, TimeTagTextIsTheDateAndTimeSentenceOfItsSecond)
{
    // Reference from an independent checksum (python: XOR of the characters
    // between "$" and "*").
    EXPECT_EQ(Rux::StandIn::ZdaSentence(1717675200.0 + 3723.0), "$GPZDA,130203.00,06,06,2024,00,00*61");
    EXPECT_EQ(Rux::StandIn::ZdaSentence(1717675200.0 + 3723.9), "$GPZDA,130203.00,06,06,2024,00,00*61");
}

namespace
{

// Turns a system time into Unix seconds through the day count: one day after the epoch at 00:01:00
// gives 86400 + 60 = 86460.
double StandInUnixSeconds(const SYSTEMTIME& st)
{
    const CRUXTime t = IpcSystemTimeToTime(st);
    return (t.m_day - kUnixEpochMjd) * 86400.0 + t.m_seconds;
}

} // namespace

TEST(StandInTimeSync, PublishesEachSecondOnceAtTheOffsetWithinTheJitter)
{
    Rux::StandIn::TimeSyncOptions o;
    // The remainder keeps the name to at most eight characters, shorter than the 14 that the
    // parser test expects to be refused.
    o.buffer = "TSP" + std::to_string(getpid() % 100000);
    o.timetagId = 110000001;
    o.pulseId = 111000002;
    o.offset = 3.25;
    o.jitter = 0.05;
    o.tagDelay = 0.0; // stamps jittered early then go out before their second
    o.seconds = 3;
    o.seed = 6; // its first stamps fall early
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%08X_TSOPT", static_cast<unsigned>(getpid()));
    // The reader exists before the generator starts and lives until the records are copied, so it
    // spans the whole run.
    CIpcBuffer reader(CString(o.buffer.c_str()), 0);
    int exitCode = -1;
    std::thread receiver([&] { exitCode = Rux::StandIn::RunTimeSync(prefix, o); });
    // Joining at once makes the run synchronous. It also makes the exit code written by the thread
    // visible here without a lock.
    receiver.join();
    ASSERT_EQ(exitCode, 0);

    // The machine's clock at a counter value, from one reading of both.
    auto& clock = Rux::platform::GetClockService();
    // Counter and clock are read back to back, since any pause between them shifts every converted
    // stamp by the same amount. The extra 0.001 s in the checks below has to cover that.
    const int64_t counterNow = clock.PerformanceCounter();
    const double machineNow = std::chrono::duration<double>(clock.Now().time_since_epoch()).count();
    // A counter value that lies one frequency's worth of counts before the reading maps to one
    // second before the machine time.
    const auto machineAt = [&](int64_t counter) {
        return machineNow -
               static_cast<double>(counterNow - counter) / static_cast<double>(clock.PerformanceFrequency());
    };

    ASSERT_TRUE(reader.Lock());
    Rux::MultiIPCBuffer& b = reader.GetBuffer();
    ASSERT_EQ(b.GetBlockCount(), 2u);
    ASSERT_EQ(b.GetBlockType(0), 115u);
    ASSERT_EQ(b.GetBlockType(1), 116u);
    // These are assertions rather than expectations because the copy loop reads records 0 to 2 of
    // both blocks without checking again.
    ASSERT_EQ(b.GetRecordCount(0), 3u);
    ASSERT_EQ(b.GetRecordCount(1), 3u);
    std::vector<TimeSync::sTimetagObs> tags(3);
    std::vector<TimeSync::sPulseObs> pulses(3);
    for (uint32_t r = 0; r < 3; ++r)
    {
        // Copying under the lock lets the comparisons run after it is released.
        std::memcpy(&tags[r], b.GetRecordData(0, r), sizeof tags[r]);
        std::memcpy(&pulses[r], b.GetRecordData(1, r), sizeof pulses[r]);
    }
    reader.Unlock();

    double largestPulseError = 0.0;
    for (size_t r = 0; r < 3; ++r)
    {
        const double second = StandInUnixSeconds(tags[r].decodedTime);
        EXPECT_EQ(tags[r].obsId, o.timetagId);
        EXPECT_EQ(pulses[r].obsId, o.pulseId);
        EXPECT_EQ(second, std::floor(second));
        if (r > 0)
        {
            EXPECT_EQ(second - StandInUnixSeconds(tags[r - 1].decodedTime), 1.0) << "every second once";
            // This holds in spite of the jitter: stamps a second apart that each move by at most
            // 0.05 s stay at least 0.9 s apart.
            EXPECT_GT(pulses[r].counter, pulses[r - 1].counter);
        }
        // The length is bounded by the field, so a text that fills it without a closing zero is
        // not read past its end.
        EXPECT_EQ(std::string(tags[r].raw, strnlen(tags[r].raw, sizeof tags[r].raw)),
                  Rux::StandIn::ZdaSentence(second));
        // The received second less the machine's clock at the stamp is the
        // offset, give or take the jitter (and the tag's delay).
        const double pulseError = second - (machineAt(pulses[r].counter) + o.offset);
        // With the offset of 3.25, a received second of 1000 whose stamp converts to 996.76 gives
        // 1000 - 1000.01 = -0.01, well inside the jitter.
        EXPECT_LE(std::fabs(pulseError), o.jitter + 0.001) << r;
        largestPulseError = std::max(largestPulseError, std::fabs(pulseError));
        // A tag stamped late makes the difference smaller by its delay, hence the negative sign;
        // here the delay is zero.
        EXPECT_NEAR(second - (machineAt(tags[r].counter) + o.offset), -o.tagDelay, o.jitter + 0.001) << r;
    }
    // A generator that ignored the jitter would pass all the limits above, so at least one pulse
    // has to be off by more than a millisecond.
    EXPECT_GT(largestPulseError, 0.001) << "the stamps carry the jitter";
}
