// Conversions between the time value, SYSTEMTIME and GPS time, zones and clocks.
#include <gtest/gtest.h>
#include "platform/win32/tests/scoped_zone.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "libraries/core/TimeConversion.h"
#include "platform/win32/Clock.h"

namespace
{
using RuxTest::ScopedZone;

// Central Europe: UTC+1, daylight saving UTC+2 from the last Sunday of March
// 01:00 UTC to the last Sunday of October 01:00 UTC.
const char* const kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// Out of range arguments would wrap in the casts to WORD instead of failing, so pass real field
// values. The weekday is left at 0 whatever the date, so a test that needs it must read it from a
// converted value.
SYSTEMTIME Make(int y, int mo, int d, int h, int mi, int s, int ms)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    st.wMilliseconds = static_cast<WORD>(ms);
    return st;
}

// The count is taken from the Unix epoch, and whole seconds convert to the clock's finer ticks
// without loss, so a test can add milliseconds or microseconds to the result.
std::chrono::system_clock::time_point UnixPoint(int64_t seconds)
{
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}
} // namespace

TEST(TimeConversion, SystemTimeAndMjd)
{
    const sMjdTime noon = SystemTimeToMjdTime(Make(2000, 1, 1, 12, 0, 0, 250));
    EXPECT_EQ(noon.day, 51544);
    EXPECT_DOUBLE_EQ(noon.seconds, 43200.25);
    // An all-zero SYSTEMTIME stands for no time. It becomes day 0 with second -1, the same pair a
    // default CRUXTime holds, and not midnight of day 0.
    const sMjdTime none = SystemTimeToMjdTime(SYSTEMTIME{});
    EXPECT_EQ(none.day, 0);
    EXPECT_EQ(none.seconds, -1.0);

    const SYSTEMTIME st = CRUXTimeToSystemTime(CRUXTime(2021, 6, 15, 12, 30, 45.5));
    EXPECT_EQ(st.wYear, 2021);
    EXPECT_EQ(st.wMonth, 6);
    EXPECT_EQ(st.wDay, 15);
    EXPECT_EQ(st.wDayOfWeek, 2); // a Tuesday
    EXPECT_EQ(st.wHour, 12);
    EXPECT_EQ(st.wMinute, 30);
    EXPECT_EQ(st.wSecond, 45);
    EXPECT_EQ(st.wMilliseconds, 500);

    // Neither value has a date: the first is invalid, the second a bare time of day on day 0. Both
    // must give zero fields, so even the 12 hours of the second are dropped. The fields are
    // unsigned, so a sum of 0 proves that those added are 0.
    for (const CRUXTime& t : {CRUXTime(), CRUXTime(12, 0, 0.0)})
    {
        const SYSTEMTIME zero = CRUXTimeToSystemTime(t);
        EXPECT_EQ(zero.wYear + zero.wMonth + zero.wDay + zero.wHour + zero.wMilliseconds, 0);
    }

    // Rounding to the millisecond carries into the next day.
    CRUXTime late;
    late.m_day = 51544;
    // 999.6 ms rounds to 1000 ms, which makes 86400 s. Without the carry the hour would read 24 on
    // 2000-01-01 instead of 0 on 2000-01-02.
    late.m_seconds = 86399.9996;
    const SYSTEMTIME next = CRUXTimeToSystemTime(late);
    EXPECT_EQ(next.wDay, 2);
    EXPECT_EQ(next.wHour, 0);
}

TEST(TimeConversion, CurrentTimesComeFromTheClockService)
{
    ScopedZone zone(kCentralEurope);
    Rux::platform::ManualClockService clock;
    // Declared after the clock it refers to, so it is destroyed first and the clock outlives its
    // use as the service. Keep this order in new tests.
    Rux::platform::ScopedClockService use(clock);
    // 2021-07-01 10:00:00.125 UTC
    clock.SetNow(UnixPoint(1625133600) + std::chrono::milliseconds(125));

    const CRUXTime utc = GetCurrentUtcTime();
    EXPECT_EQ(utc.m_day, CivilToMjd(2021, 7, 1).day);
    EXPECT_DOUBLE_EQ(utc.m_seconds, 36000.125);
    const CRUXTime local = GetCurrentLocalTime();
    // The time value carries no zone, so local time is simply the UTC value shifted, here by the
    // two hours of summer time.
    EXPECT_DOUBLE_EQ(local - utc, 7200.0);

    CRUXTime precise;
    // 123456 microseconds is not a whole number of milliseconds, so a setter that went through
    // SYSTEMTIME would lose 0.456 ms and miss the 1e-9 tolerance.
    clock.SetNow(UnixPoint(1625133600) + std::chrono::microseconds(123456));
    precise.SetCurrentUtc();
    EXPECT_NEAR(precise.m_seconds, 36000.123456, 1e-9);
    precise.SetCurrentLocal();
    EXPECT_NEAR(precise.m_seconds, 43200.123456, 1e-9);

    const CRUXTime noon = CRUXTime::SetCurrentUtcNoon();
    EXPECT_EQ(noon.m_seconds, 43200.0);
    EXPECT_EQ(GetCurrentYear(), 2021);
    // 1 July is day 182 of 365: (182 - 0.5) / 365.
    EXPECT_NEAR(GetCurrentDecimalYear(), 2021 + 181.5 / 365.0, 1e-12);
    // Both are outputs: the call fills them with the noon it used for the decimal year, not with
    // the 10:00 of the clock.
    SYSTEMTIME st{};
    CRUXTime used;
    EXPECT_NEAR(GetCurrentDecimalYearUtc(st, used), 2021 + 181.5 / 365.0, 1e-12);
    EXPECT_EQ(st.wHour, 12);
    EXPECT_EQ(used.m_seconds, 43200.0);
}

TEST(TimeConversion, MonotonicUtcDoesNotFollowASetClock)
{
    // Read before the manual clock is installed, so the first difference also spans the change of
    // service.
    const CRUXTime before = GetMonotonicUtcTime();
    Rux::platform::ManualClockService clock;
    Rux::platform::ScopedClockService use(clock);
    // The system clock is set an hour ahead, then a day back.
    clock.SetNow(std::chrono::system_clock::now() + std::chrono::hours(1));
    const CRUXTime ahead = GetMonotonicUtcTime();
    clock.SetNow(std::chrono::system_clock::now() - std::chrono::hours(24));
    // A reading that followed the system clock would now lie 25 hours behind the one before, which
    // the check for a difference of at least 0 would catch. The 5 second limits leave room for a
    // slow machine.
    const CRUXTime back = GetMonotonicUtcTime();
    EXPECT_GE(ahead - before, 0.0);
    EXPECT_LT(ahead - before, 5.0);
    EXPECT_GE(back - ahead, 0.0);
    EXPECT_LT(back - ahead, 5.0);
}

TEST(TimeConversion, ZoneOffsetAndLocalConversions)
{
    ScopedZone zone(kCentralEurope);
    Rux::platform::ManualClockService clock;
    Rux::platform::ScopedClockService use(clock);

    struct
    {
        int64_t now;
        double hours;
    } offsets[] = {{1625133600 /* July */, 2.0}, {1610000000 /* January */, 1.0}};
    for (const auto& c : offsets)
    {
        // The offset belongs to the moment the clock shows, so the clock is moved before the call.
        // The same zone gives 2 hours in July and 1 in January.
        clock.SetNow(UnixPoint(c.now));
        EXPECT_DOUBLE_EQ(GetTimeZoneOffsetHours(), c.hours);
    }

    // The clock still stands in January here, yet the July pair is two hours apart: the offset
    // follows the date being converted, not the current time. No pair lies in the hour repeated in
    // October, where one local time means two UTC times and the way back would be ambiguous.
    struct
    {
        CRUXTime utc;
        CRUXTime local;
    } pairs[] = {
        {CRUXTime(2021, 7, 1, 10, 0, 0.5), CRUXTime(2021, 7, 1, 12, 0, 0.5)},
        {CRUXTime(2021, 1, 1, 23, 30, 0.0), CRUXTime(2021, 1, 2, 0, 30, 0.0)},
        // The night daylight saving starts: 01:00 UTC is 03:00 local.
        {CRUXTime(2021, 3, 28, 1, 0, 0.0), CRUXTime(2021, 3, 28, 3, 0, 0.0)},
    };
    for (const auto& p : pairs)
    {
        EXPECT_EQ(UtcToLocalTime(p.utc), p.local) << p.utc.ToSimpleString();
        EXPECT_EQ(LocalToUtcTime(p.local), p.utc) << p.local.ToSimpleString();
    }
    // An invalid time must be passed through unshifted. Adding an hour to its second of -1 would
    // yield 3599, which counts as valid.
    EXPECT_FALSE(UtcToLocalTime(CRUXTime()).IsValid());
    EXPECT_FALSE(LocalToUtcTime(CRUXTime()).IsValid());

    // 22:30 plus two hours is 00:30 on 2 July, so the date has to move with the hour, and move
    // back on return.
    const SYSTEMTIME local = UtcSystemTimeToLocal(Make(2021, 7, 1, 22, 30, 0, 7));
    EXPECT_EQ(local.wDay, 2);
    EXPECT_EQ(local.wHour, 0);
    EXPECT_EQ(local.wMilliseconds, 7);
    const SYSTEMTIME back = LocalSystemTimeToUtc(local);
    EXPECT_EQ(back.wDay, 1);
    EXPECT_EQ(back.wHour, 22);

    const sMjdTime fromUnix = UnixTimeToLocalMjdTime(1625133600);
    EXPECT_EQ(fromUnix.day, CivilToMjd(2021, 7, 1).day);
    EXPECT_EQ(fromUnix.seconds, 43200.0);
}

TEST(TimeConversion, GpsConversions)
{
    // Week 0 is read as no time here even with a positive second, and so is a negative second in a
    // real week.
    const sMjdTime none = GpsTimeToMjdTime(sGpsTime{0, 100.0}, 0.0);
    EXPECT_EQ(none.day, 0);
    EXPECT_EQ(none.seconds, -1.0);
    EXPECT_EQ(GpsTimeToMjdTime(sGpsTime{2000, -1.0}, 0.0).seconds, -1.0);

    // The second argument is the lead of GPS time over UTC, and it is subtracted. 18 s into week
    // 2000 less 18 s is the exact week start, 2000 * 7 = 14000 days after the epoch.
    const sMjdTime start = GpsTimeToMjdTime(sGpsTime{2000, 18.0}, 18.0);
    EXPECT_EQ(start.day, kGpsEpochMjd + 14000);
    EXPECT_EQ(start.seconds, 0.0);

    const CRUXTime utc(2021, 6, 15, 12, 0, 0.0);
    const sGpsTime gps = CRUXTimeToGpsTime(utc, 18.0);
    const sGpsTime plain = utc.GetGpsTime();
    EXPECT_EQ(gps.week, plain.week);
    // GetGpsTime applies no offset, so the two differ by exactly the 18 s: noon on a Tuesday is
    // second 216000 of the week, and 216018 with the offset.
    EXPECT_DOUBLE_EQ(gps.seconds, plain.seconds + 18.0);
    const sMjdTime back = GpsTimeToMjdTime(gps, 18.0);
    EXPECT_EQ(CRUXTime(back), utc);

    // A time without a date gives week 0, second 0. The offset must not be added, or the result
    // would be 18 s and look like a time.
    for (const CRUXTime& t : {CRUXTime(), CRUXTime(1, 0, 0.0)})
    {
        const sGpsTime zero = CRUXTimeToGpsTime(t, 18.0);
        EXPECT_EQ(zero.week, 0);
        EXPECT_EQ(zero.seconds, 0.0);
    }
    const sGpsTime fromSt = SystemTimeToGpsTime(Make(1980, 1, 6, 0, 0, 1, 0), 0.0);
    EXPECT_EQ(fromSt.week, 0);
    EXPECT_EQ(fromSt.seconds, 1.0);
    EXPECT_EQ(SystemTimeToGpsTime(SYSTEMTIME{}, 18.0).week, 0);
}

TEST(TimeConversion, SecondsOfWeekNearTheWeekBoundary)
{
    const CRUXTime weekStart(sGpsTime{2100, 0.0});
    // The week is chosen so that the result lies within half a week, 302400 s, of the reference.
    // In the first case 604500 is 604200 s ahead of 300, so it drops one week to -300. In the
    // third, 120 is 299880 s behind 300000, just inside the limit, and stays.
    struct
    {
        double referenceSow;
        double sow;
        double expectedFromWeekStart;
    } cases[] = {
        {300.0, 604500.0, -300.0},           // Sunday 00:05 and Saturday 23:55 -> the week before
        {604680.0, 120.0, 604800.0 + 120.0}, // Saturday 23:58 and 00:02 -> the next week
        {300000.0, 120.0, 120.0},            // mid-week: the same week
        {300.0, 1000.0, 1000.0},
    };
    for (const auto& c : cases)
    {
        const SYSTEMTIME reference = CRUXTimeToSystemTime(weekStart + c.referenceSow);
        const CRUXTime result = GpsSecondsOfWeekToTime(reference, c.sow, false, 0.0);
        EXPECT_NEAR(result - weekStart, c.expectedFromWeekStart, 1e-6) << c.referenceSow << " " << c.sow;
    }
    const SYSTEMTIME reference = CRUXTimeToSystemTime(weekStart + 1000.0);
    // With the flag set, the 18 s are taken off and the result is UTC: 1018 becomes 1000.
    EXPECT_NEAR(GpsSecondsOfWeekToTime(reference, 1018.0, true, 18.0) - weekStart, 1000.0, 1e-6);
}

TEST(TimeConversion, NearestDayAndSecondsNear)
{
    SYSTEMTIME st = Make(2021, 1, 1, 23, 50, 0, 0);
    // The time of day is kept and the date replaced. 23:50 on 9 March is 15 minutes before the
    // reference, while on 10 March it would be 23:45 hours after it.
    SystemTimeSetNearestDay(st, Make(2021, 3, 10, 0, 5, 0, 0));
    EXPECT_EQ(st.wMonth, 3);
    EXPECT_EQ(st.wDay, 9);
    EXPECT_EQ(st.wHour, 23);

    const CRUXTime reference(2021, 6, 15, 12, 30, 10.0);
    // Date and hour come from the reference, and the minute moves no further than it must to come
    // within 60 s. 12:45:00 stops at 12:31:00, 50 s away, although 12:30:00 is nearer. 12:31:12 is
    // 62 s away and moves back one minute.
    struct
    {
        CRUXTime t;
        CRUXTime expected;
    } cases[] = {
        {CRUXTime(2000, 1, 1, 0, 30, 5.25), CRUXTime(2021, 6, 15, 12, 30, 5.25)},
        {CRUXTime(2000, 1, 1, 0, 29, 50.0), CRUXTime(2021, 6, 15, 12, 29, 50.0)},
        {CRUXTime(2000, 1, 1, 0, 31, 9.0), CRUXTime(2021, 6, 15, 12, 31, 9.0)},
        {CRUXTime(2000, 1, 1, 0, 45, 0.0), CRUXTime(2021, 6, 15, 12, 31, 0.0)},
        {CRUXTime(0, 31, 12.0), CRUXTime(2021, 6, 15, 12, 30, 12.0)}, // a bare time of day
    };
    for (const auto& c : cases)
    {
        CRUXTime t = c.t;
        ResolveSecondsNear(t, reference);
        EXPECT_EQ(t, c.expected) << c.t.ToSimpleString();
        EXPECT_LT(std::fabs(t - reference), 60.0);
    }
}

TEST(TimeConversion, DifferenceAndElapsed)
{
    const SYSTEMTIME diff = SystemTimeDifference(Make(2021, 1, 2, 3, 4, 5, 6), Make(2021, 1, 1, 0, 0, 0, 0));
    // A difference of 1 day 3:04:05.006 counted from 1601-01-01.
    EXPECT_EQ(diff.wYear, 1601);
    EXPECT_EQ(diff.wMonth, 1);
    // One elapsed day shows as day 2, because the count starts on day 1 of January 1601. Take one
    // off before using the field as a number of days.
    EXPECT_EQ(diff.wDay, 2);
    EXPECT_EQ(diff.wHour, 3);
    EXPECT_EQ(diff.wMinute, 4);
    EXPECT_EQ(diff.wSecond, 5);
    EXPECT_EQ(diff.wMilliseconds, 6);

    Rux::platform::ManualClockService clock({}, 3'000'000);
    Rux::platform::ScopedClockService use(clock);
    EXPECT_DOUBLE_EQ(GetElapsedSeconds(int64_t(1000), int64_t(1000 + 3'000'000)), 1.0);
    EXPECT_DOUBLE_EQ(GetElapsedSeconds(int64_t(0), int64_t(30)), 0.00001);
    // At 3 MHz, 30 ticks are 10 microseconds and 29 are 9.67. The latter gives 0, so the fraction
    // of a 10 microsecond step is cut, not rounded.
    EXPECT_DOUBLE_EQ(GetElapsedSeconds(int64_t(0), int64_t(29)), 0.0);
    LARGE_INTEGER a{}, b{};
    QueryPerformanceCounter(&a);
    clock.Advance(std::chrono::milliseconds(250));
    QueryPerformanceCounter(&b);
    EXPECT_DOUBLE_EQ(GetElapsedSeconds(a, b), 0.25);
    // A day and more on a nanosecond counter must not overflow.
    Rux::platform::ManualClockService fast({}, 1'000'000'000);
    Rux::platform::ScopedClockService useFast(fast);
    // 200000 s are 2e14 ticks. Multiplying them by 100000 steps per second before dividing would
    // give 2e19, beyond the 9.2e18 of a signed 64-bit integer.
    EXPECT_DOUBLE_EQ(GetElapsedSeconds(int64_t(0), int64_t(200'000) * 1'000'000'000), 200000.0);
}

TEST(TimeConversion, CalendarShortcuts)
{
    EXPECT_EQ(GetDayOfYear(Make(2020, 12, 31, 0, 0, 0, 0)), 366);
    EXPECT_EQ(GetDayOfYear(CRUXTime(2021, 3, 1, 0, 0, 0.0)), 60);
    // 2100 divides by 100 but not by 400, so it is a common year, while 2000 below is a leap year.
    EXPECT_EQ(GetDaysInYear(CRUXTime(2100, 1, 1, 0, 0, 0.0)), 365);
    EXPECT_EQ(GetDaysInMonth(CRUXTime(2000, 2, 10, 0, 0, 0.0)), 29);
    EXPECT_EQ(GetDaysInMonth(CRUXTime()), 0);
    EXPECT_TRUE(IsLeapYear(CRUXTime(2000, 6, 1, 0, 0, 0.0)));
    EXPECT_FALSE(IsLeapYear(CRUXTime()));
    // The limit is strict: the epoch itself does not count as after it, a millisecond later does.
    EXPECT_FALSE(IsValidAfterUnixEpoch(CRUXTime(0.0)));
    EXPECT_TRUE(IsValidAfterUnixEpoch(CRUXTime(0.001)));
    EXPECT_FALSE(IsValidAfterUnixEpoch(CRUXTime()));
}

TEST(TimeConversion, PlatformFileTimes)
{
    FILETIME ft{};
    SYSTEMTIME epoch = Make(1970, 1, 1, 0, 0, 0, 0);
    ASSERT_TRUE(SystemTimeToFileTime(&epoch, &ft));
    // A FILETIME counts 100 ns units from 1601-01-01. The 134774 days to 1970 are 11644473600 s,
    // times ten million.
    EXPECT_EQ(FileTimeToUInt64(ft), 116444736000000000ULL);
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, 1970);
    // The weekday is worked out from the date: Make left it at 0, and 1 January 1970 was a
    // Thursday.
    EXPECT_EQ(back.wDayOfWeek, 4);
    // 2021 has no 29 February. The call must refuse it rather than roll over to 1 March.
    SYSTEMTIME bad = Make(2021, 2, 29, 0, 0, 0, 0);
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
}
