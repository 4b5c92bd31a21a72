#include "modules/stand_in/StandInTimeSync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(StandInTimeSync, ArgumentsAreReadOrRefused)
{
    Rux::StandIn::TimeSyncOptions o;
    ASSERT_FALSE(Rux::StandIn::ParseTimeSyncOptions(
        {"--time-sync", "PPS_1", "--timetag-id", "110000007", "--pulse-id", "111000008", "--offset", "-2.5",
         "--jitter", "0.0002", "--tag-delay", "0", "--seed", "9", "--seconds", "4"},
        o));
    EXPECT_EQ(o.buffer, "PPS_1");
    EXPECT_EQ(o.timetagId, 110000007);
    EXPECT_EQ(o.pulseId, 111000008);
    EXPECT_EQ(o.offset, -2.5);
    // This decimal has no exact binary form, so equality asks the parser to round it to the same
    // double as the compiler does.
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
    for (const auto& args : refused) {
        // Fresh options for each set, so nothing read from an earlier one can influence the next.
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
    // 3723 s after 12:00:00 is 13:02:03. The extra 0.9 s must be cut off, not rounded: rounding
    // would give 13:02:04 and another checksum.
    EXPECT_EQ(Rux::StandIn::ZdaSentence(1717675200.0 + 3723.9), "$GPZDA,130203.00,06,06,2024,00,00*61");
}
