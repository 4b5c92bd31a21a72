// The SYSTEMTIME calls over the injectable clock and the process's zone rules.
#include <gtest/gtest.h>
#include "platform/win32/tests/scoped_zone.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/win32/Clock.h"
#include "platform/win32/SystemTime.h"

namespace
{
using RuxTest::ScopedZone;
} // namespace

// The manual clock is installed for the inner block alone, and the calls must follow it there and
// the machine's clock afterwards.
TEST(SystemTime, ClockServiceDrivesNowAndCounter)
{
    Rux::platform::ManualClockService clock;
    {
        Rux::platform::ScopedClockService use(clock);
        EXPECT_EQ(&Rux::platform::GetClockService(), &clock);
        clock.SetUnixSeconds(951782400.5); // 2000-02-29 00:00:00.500 UTC
        SYSTEMTIME st{};
        GetSystemTime(&st);
        EXPECT_EQ(st.wYear, 2000);
        EXPECT_EQ(st.wMonth, 2);
        EXPECT_EQ(st.wDay, 29);
        EXPECT_EQ(st.wDayOfWeek, 2);
        EXPECT_EQ(st.wMilliseconds, 500);

        // The third field is the weekday, so this is 2 January 2001, 03:04:05.006. The weekday
        // passed is 0, Sunday, but the call ignores it: reading back gives 2, Tuesday.
        SYSTEMTIME set{2001, 1, 0, 2, 3, 4, 5, 6};
        EXPECT_TRUE(SetSystemTime(&set));
        GetSystemTime(&st);
        EXPECT_EQ(st.wYear, 2001);
        EXPECT_EQ(st.wDayOfWeek, 2);
        EXPECT_EQ(st.wMilliseconds, 6);
        SYSTEMTIME bad{2001, 13, 0, 2, 3, 4, 5, 6};
        EXPECT_FALSE(SetSystemTime(&bad));

        LARGE_INTEGER f{}, a{}, b{};
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&a);
        clock.Advance(std::chrono::seconds(2));
        QueryPerformanceCounter(&b);
        // The counter runs in units of the frequency, so two seconds must add exactly twice that,
        // with no rounding.
        EXPECT_EQ(b.QuadPart - a.QuadPart, 2 * f.QuadPart);
    }
    EXPECT_NE(&Rux::platform::GetClockService(), &clock);
    // The machine's counter moves forward.
    LARGE_INTEGER a{}, b{};
    QueryPerformanceCounter(&a);
    QueryPerformanceCounter(&b);
    EXPECT_GE(b.QuadPart, a.QuadPart);
}

TEST(SystemTime, ZoneInformationAndConversions)
{
    // POSIX counts offsets westwards, so CET-1 is one hour ahead of UTC. Bias has the same sign,
    // in minutes: -60, with another -60 in summer.
    ScopedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    Rux::platform::ManualClockService clock;
    Rux::platform::ScopedClockService use(clock);
    clock.SetUnixSeconds(1625133600); // July
    TIME_ZONE_INFORMATION info{};
    EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_DAYLIGHT);
    EXPECT_EQ(info.Bias, -60);
    EXPECT_EQ(info.DaylightBias, -60);
    EXPECT_EQ(info.StandardName[0], u'C');
    clock.SetUnixSeconds(1610000000); // January
    EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_STANDARD);

    SYSTEMTIME local{};
    GetLocalTime(&local);
    EXPECT_EQ(local.wHour, 7); // 06:13:20 UTC
    // Half past midnight UTC on 31 October 2021. Summer time ends at 01:00 UTC, so two hours still
    // apply and the result is 02:30. The clock stands in January, so using its current offset
    // would wrongly give 01:30.
    const SYSTEMTIME utc{2021, 10, 0, 31, 0, 30, 0, 0};
    SYSTEMTIME out{};
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &out));
    EXPECT_EQ(out.wHour, 2);
    EXPECT_FALSE(SystemTimeToTzSpecificLocalTime(&info, &utc, &out)); // only the current zone

    // Set on top of the first zone; the destructors run in reverse, so the zone from before the
    // test comes back last.
    ScopedZone plain("UTC0");
    EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_UNKNOWN);
    EXPECT_EQ(info.Bias, 0);
}

// Ticks are 100 ns from the start of 1601, so the one millisecond in the last case shows as the
// final 10000.
TEST(SystemTime, FileTimes)
{
    struct
    {
        SYSTEMTIME st;
        uint64_t ticks;
    } cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
        {{2000, 2, 2, 29, 12, 0, 0, 1}, 125962992000010000ULL},
    };
    for (const auto& c : cases)
    {
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
        EXPECT_EQ(FileTimeToUInt64(ft), c.ticks);
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.st.wYear);
        EXPECT_EQ(back.wDay, c.st.wDay);
        EXPECT_EQ(back.wDayOfWeek, c.st.wDayOfWeek);
        EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
    }
    // The top bit is set, which would be negative as a signed number, and such times are refused.
    const FILETIME tooBig = UInt64ToFileTime(0x8000000000000000ULL);
    SYSTEMTIME st{};
    EXPECT_FALSE(FileTimeToSystemTime(&tooBig, &st));
    // One day before the first tick, so no unsigned count can express it.
    const SYSTEMTIME before{1600, 12, 0, 31, 0, 0, 0, 0};
    FILETIME ft{};
    EXPECT_FALSE(SystemTimeToFileTime(&before, &ft));
}

TEST(SystemTime, UnixMilliseconds)
{
    // Expected fields from the C library's calendar of the same instants (python3 datetime).
    struct
    {
        int64_t ms;
        SYSTEMTIME st;
    } cases[] = {
        {0, {1970, 1, 4, 1, 0, 0, 0, 0}},
        {951825600001, {2000, 2, 2, 29, 12, 0, 0, 1}},
        {1798761599999, {2026, 12, 4, 31, 23, 59, 59, 999}},
        // Before the epoch the milliseconds still count forward within the second.
        {-1, {1969, 12, 3, 31, 23, 59, 59, 999}},
    };
    for (const auto& c : cases)
    {
        // For -1 the second has to round down, to -1 with 999 ms left; plain division would give
        // second 0 and -1 ms.
        const SYSTEMTIME st = UnixMillisecondsToSystemTime(c.ms);
        // SYSTEMTIME is eight 16-bit fields without padding, so comparing the bytes compares every
        // field, weekday included.
        EXPECT_EQ(0, std::memcmp(&st, &c.st, sizeof st)) << c.ms;
    }
}
