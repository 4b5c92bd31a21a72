/*
 * Converts between calendar fields in SYSTEMTIME, Unix seconds and FILETIME ticks, and answers
 * clock and time zone queries. Unix seconds are the meeting point: UTC fields are turned into a
 * day number and back by integer arithmetic, while local time goes through the C library and the
 * process's time zone. The current time, setting the clock and the performance counter all go
 * through the clock service. Calendar input is range-checked before any arithmetic, and
 * conversions report a rejected value by returning FALSE.
 */
#include "platform/win32/SystemTime.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/win32/Clock.h"

namespace
{
// A FILETIME tick is 100 ns, so a millisecond is 10,000 ticks.
constexpr int64_t kTicksPerSecond = 10'000'000;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kFileTimeEpochDays = 134774;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from 1 March, so the leap day falls at the end and January and February
    // belong to the year before. For 2000-03-01, era is 5 and yoe, doy and doe are 0, giving 5 *
    // 146097 - 719468 = 11017.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 is the number of days before it: 0, 31, 61, 92
    // and so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil: 11017 gives era 5 and day 0 of that era, hence 2000-03-01.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365. Day 1460 of an era is a 29 February: 1459 /
    // 365 gives year 3, where a plain division would give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, as it indexes the table.
int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

bool IsValidSystemTime(const SYSTEMTIME& st)
{
    // The month is tested before the day because DaysInMonth relies on it. wDayOfWeek is not
    // looked at, so callers may leave it unset.
    return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
           st.wDay <= DaysInMonth(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 &&
           st.wMilliseconds < 1000;
}

// Whole seconds since the Unix epoch of the SYSTEMTIME's fields taken as UTC.
int64_t FieldsToUnix(const SYSTEMTIME& st)
{
    return DaysFromCivil(st.wYear, st.wMonth, st.wDay) * 86400 + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
}

void UnixToFields(int64_t seconds, WORD milliseconds, SYSTEMTIME& st)
{
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 second becomes day -1
    // and 86399, which is 1969-12-31 23:59:59.
    if (rest < 0)
    {
        rest += 86400;
        --days;
    }
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    // 1970-01-01 was a Thursday.
    st.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);
    st.wHour = static_cast<WORD>(rest / 3600);
    st.wMinute = static_cast<WORD>(rest % 3600 / 60);
    st.wSecond = static_cast<WORD>(rest % 60);
    st.wMilliseconds = milliseconds;
}

void TmToFields(const std::tm& tm, WORD milliseconds, SYSTEMTIME& st)
{
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    st.wMilliseconds = milliseconds;
}

// The target needs room for 32 units: at most 31 are copied, then the terminator. A null name
// gives an empty string.
void CopyName(char16_t* target, const char* name)
{
    size_t i = 0;
    for (; name && name[i] && i < 31; ++i)
        target[i] = static_cast<unsigned char>(name[i]);
    target[i] = 0;
}
} // namespace

SYSTEMTIME UnixMillisecondsToSystemTime(int64_t milliseconds)
{
    int64_t seconds = milliseconds / 1000;
    int64_t rest = milliseconds % 1000;
    // The same borrow for milliseconds: -1 becomes second -1 and 999 ms, so wMilliseconds stays
    // within 0 to 999.
    if (rest < 0)
    {
        rest += 1000;
        --seconds;
    }
    SYSTEMTIME st{};
    UnixToFields(seconds, static_cast<WORD>(rest), st);
    return st;
}

void GetSystemTime(SYSTEMTIME* st)
{
    if (!st)
        return;
    // Rounding down, not toward zero, keeps the milliseconds right before 1970 too.
    const auto now = Rux::platform::GetClockService().Now();
    *st = UnixMillisecondsToSystemTime(std::chrono::floor<std::chrono::milliseconds>(now.time_since_epoch()).count());
}

void GetLocalTime(SYSTEMTIME* st)
{
    if (!st)
        return;
    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    // When the conversion fails, the caller gets UTC rather than an unfilled structure.
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, st))
        *st = utc;
}

BOOL SetSystemTime(const SYSTEMTIME* st)
{
    if (!st || !IsValidSystemTime(*st))
        return FALSE;
    const auto point = std::chrono::system_clock::time_point(std::chrono::seconds(FieldsToUnix(*st)) +
                                                             std::chrono::milliseconds(st->wMilliseconds));
    return Rux::platform::GetClockService().SetSystemClock(point) ? TRUE : FALSE;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc, SYSTEMTIME* local)
{
    // Only the process's own time zone is supported, so a non-null zone is refused.
    if (zone || !utc || !local || !IsValidSystemTime(*utc))
        return FALSE;
    // localtime_r is not required to read TZ itself, so the zone is loaded first.
    tzset();
    const time_t t = static_cast<time_t>(FieldsToUnix(*utc));
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return FALSE;
    // The input has been read in full by now, so utc and local may be the same structure.
    TmToFields(tm, utc->wMilliseconds, *local);
    return TRUE;
}

BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local, SYSTEMTIME* utc)
{
    if (zone || !local || !utc || !IsValidSystemTime(*local))
        return FALSE;
    tzset();
    std::tm tm{};
    tm.tm_year = local->wYear - 1900;
    tm.tm_mon = local->wMonth - 1;
    tm.tm_mday = local->wDay;
    tm.tm_hour = local->wHour;
    tm.tm_min = local->wMinute;
    tm.tm_sec = local->wSecond;
    // A negative value makes mktime work out whether daylight time applies on that date.
    tm.tm_isdst = -1;
    const time_t t = mktime(&tm);
    if (t == static_cast<time_t>(-1) && tm.tm_year != 69)
        return FALSE;
    UnixToFields(static_cast<int64_t>(t), local->wMilliseconds, *utc);
    return TRUE;
}

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info)
{
    if (!info)
        return TIME_ZONE_ID_INVALID;
    // Fields not set below stay zero.
    std::memset(info, 0, sizeof(*info));
    tzset();
    const auto now = Rux::platform::GetClockService().Now();
    const time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm current{};
    if (!localtime_r(&t, &current))
        return TIME_ZONE_ID_INVALID;

    // The standard offset is the smaller of midwinter and midsummer in both hemispheres.
    auto offsetAt = [&](int month) -> long {
        std::tm probe{};
        probe.tm_year = current.tm_year;
        probe.tm_mon = month;
        probe.tm_mday = 1;
        // Noon keeps the probe clear of changes made during the night.
        probe.tm_hour = 12;
        probe.tm_isdst = -1;
        const time_t pt = mktime(&probe);
        std::tm out{};
        localtime_r(&pt, &out);
        return out.tm_gmtoff;
    };
    const long january = offsetAt(0);
    const long july = offsetAt(6);
    // New York gives -18000 in January and -14400 in July, so standard is -18000; Sydney gives
    // 39600 and 36000, so it is the July value.
    const long standard = january < july ? january : july;
    const long daylight = january < july ? july : january;

    // Bias is the minutes to add to local time to reach UTC, the opposite sign of tm_gmtoff. New
    // York gets Bias 300 and DaylightBias -60.
    info->Bias = static_cast<LONG>(-standard / 60);
    info->StandardBias = 0;
    info->DaylightBias = static_cast<LONG>(-(daylight - standard) / 60);
    CopyName(info->StandardName, tzname[0]);
    CopyName(info->DaylightName, tzname[1]);
    if (standard == daylight)
        return TIME_ZONE_ID_UNKNOWN;
    return current.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

uint64_t FileTimeToUInt64(const FILETIME& ft)
{
    // The high half is widened before the shift, which would otherwise exceed its 32 bits.
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME UInt64ToFileTime(uint64_t value)
{
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft)
{
    if (!st || !ft || !IsValidSystemTime(*st))
        return FALSE;
    // Counting from 1601 makes 1601-01-01 day 0, and the validity check keeps the result from
    // going negative. 1970-01-01 becomes 116444736000000000 ticks.
    const int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kFileTimeEpochDays;
    const int64_t seconds = days * 86400 + st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
    *ft = UInt64ToFileTime(static_cast<uint64_t>(seconds * kTicksPerSecond + st->wMilliseconds * 10'000LL));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st)
{
    if (!ft || !st)
        return FALSE;
    const uint64_t value = FileTimeToUInt64(*ft);
    // Values with the top bit set are refused.
    if (value >= 0x8000000000000000ULL)
        return FALSE;
    const int64_t seconds = static_cast<int64_t>(value / kTicksPerSecond);
    // Ticks below a millisecond are dropped: a remainder of 1234567 gives 123 ms.
    const WORD ms = static_cast<WORD>(value % kTicksPerSecond / 10'000);
    UnixToFields(seconds - kFileTimeEpochDays * 86400, ms, *st);
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    count->QuadPart = Rux::platform::GetClockService().PerformanceCounter();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    // Dividing a difference of two counter values by this frequency gives seconds.
    frequency->QuadPart = Rux::platform::GetClockService().PerformanceFrequency();
    return TRUE;
}
