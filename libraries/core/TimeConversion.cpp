/*
 * SYSTEMTIME, GPS time and Unix time are converted to and from CRUXTime, mostly by way of
 * sMjdTime, a day number plus seconds of that day. Most functions chain the first two converters
 * with a system call or a CRUXTime method. A missing time has a marker in each form: an all-zero
 * SYSTEMTIME, day 0 with -1 seconds, or GPS week 0. The converters test for these markers, so a
 * missing value passes through a chain without becoming a real date. The monotonic clock's start
 * values are the only state kept between calls.
 */
#include "libraries/core/TimeConversion.h"

#include <chrono>
#include <ctime>

// The day number comes from the calendar date and the seconds are then set from the clock fields:
// 01:02:03.500 gives 3600 + 120 + 3 + 0.5 = 3723.5. wDayOfWeek is ignored.
sMjdTime SystemTimeToMjdTime(const SYSTEMTIME& st)
{
    if (st.wYear == 0 && st.wMonth == 0 && st.wDay == 0)
        return sMjdTime{0, -1.0};
    sMjdTime result = CivilToMjd(st.wYear, st.wMonth, st.wDay);
    result.seconds = st.wHour * 3600.0 + st.wMinute * 60.0 + st.wSecond + st.wMilliseconds * 0.001;
    return result;
}

// An invalid time, and also a bare time of day (day 0), gives an all-zero SYSTEMTIME, which
// callers recognise by its zero date. Fractions finer than a millisecond are lost.
SYSTEMTIME CRUXTimeToSystemTime(const CRUXTime& t)
{
    SYSTEMTIME st{};
    if (!t.IsValid() || t.m_day == 0)
        return st;
    int year, month, day, weekday, hour, minute, second, ms;
    t.GetDateTimeMs(year, month, day, weekday, hour, minute, second, ms);
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDayOfWeek = static_cast<WORD>(weekday);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    st.wMilliseconds = static_cast<WORD>(ms);
    return st;
}

sMjdTime UnixTimeToLocalMjdTime(int64_t unixSeconds)
{
    const time_t t = static_cast<time_t>(unixSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return sMjdTime{0, -1.0};
    SYSTEMTIME st{};
    // std::tm counts years from 1900 and months from 0, whereas SYSTEMTIME holds the full year and
    // months from 1.
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    return SystemTimeToMjdTime(st);
}

CRUXTime GetCurrentUtcTime()
{
    SYSTEMTIME st{};
    GetSystemTime(&st);
    return CRUXTime(SystemTimeToMjdTime(st));
}

CRUXTime GetMonotonicUtcTime()
{
    // Both statics are set on the first call and never again. Later calls add steady-clock seconds
    // to the anchor, so the result drifts from GetCurrentUtcTime when the system clock is
    // adjusted; don't mix the two in one difference.
    static const CRUXTime anchor = GetCurrentUtcTime();
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return anchor + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

CRUXTime GetCurrentLocalTime()
{
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return CRUXTime(SystemTimeToMjdTime(st));
}

CRUXTime UtcToLocalTime(const CRUXTime& t)
{
    if (!t.IsValid())
        return CRUXTime();
    const SYSTEMTIME utc = CRUXTimeToSystemTime(t);
    SYSTEMTIME local{};
    // A null zone selects the system's current time zone. A failed conversion gives a default
    // CRUXTime, the same as invalid input.
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return CRUXTime();
    return CRUXTime(SystemTimeToMjdTime(local));
}

CRUXTime LocalToUtcTime(const CRUXTime& t)
{
    if (!t.IsValid())
        return CRUXTime();
    const SYSTEMTIME local = CRUXTimeToSystemTime(t);
    SYSTEMTIME utc{};
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc))
        return CRUXTime();
    return CRUXTime(SystemTimeToMjdTime(utc));
}

SYSTEMTIME UtcSystemTimeToLocal(const SYSTEMTIME& st)
{
    SYSTEMTIME local{};
    SystemTimeToTzSpecificLocalTime(nullptr, &st, &local);
    return local;
}

SYSTEMTIME LocalSystemTimeToUtc(const SYSTEMTIME& st)
{
    SYSTEMTIME utc{};
    TzSpecificLocalTimeToSystemTime(nullptr, &st, &utc);
    return utc;
}

sMjdTime GpsTimeToMjdTime(const sGpsTime& gps, double offset)
{
    // Written as a negated condition so that NaN seconds are refused too. Week 0 is refused
    // because CRUXTimeToGpsTime returns it for "no time".
    if (!(gps.week > 0 && gps.seconds >= 0.0))
        return sMjdTime{0, -1.0};
    CRUXTime t(gps);
    if (offset != 0.0)
        t -= offset;
    return t.GetMjdTime();
}

// The inverse of GpsTimeToMjdTime: the offset is added here and subtracted there, so a round trip
// must use the same offset.
sGpsTime CRUXTimeToGpsTime(const CRUXTime& t, double offset)
{
    if (!t.IsValid() || t.m_day == 0)
        return sGpsTime{0, 0.0};
    CRUXTime shifted(t);
    if (offset != 0.0)
        shifted += offset;
    return shifted.GetGpsTime();
}

sGpsTime SystemTimeToGpsTime(const SYSTEMTIME& st, double offset)
{
    if (st.wYear == 0 && st.wMonth == 0 && st.wDay == 0)
        return sGpsTime{0, 0.0};
    return CRUXTimeToGpsTime(CRUXTime(SystemTimeToMjdTime(st)), offset);
}

CRUXTime GpsSecondsOfWeekToTime(const SYSTEMTIME& reference, double secondsOfWeek, bool applyOffset, double offset)
{
    double s = secondsOfWeek;
    // Moves the second from GPS to UTC before the week is chosen, so s can be slightly negative
    // here; adding it later then steps back across the week start.
    if (applyOffset)
        s -= offset;
    const CRUXTime r(SystemTimeToMjdTime(reference));
    const sGpsTime gps = r.GetGpsTime();
    CRUXTime result;
    result.SetGpsTime(gps.week, 0.0);
    // 603900 is 900 seconds before the end of a 604800-second week. With the reference 100 s into
    // week 2000 and s = 604700, the result falls in week 1999, 200 s before the reference, instead
    // of almost a week after it.
    if (gps.seconds < 900.0 && s > 603900.0)
        result -= kSecondsPerWeek;
    else if (s < 900.0 && gps.seconds > 603900.0)
        result += kSecondsPerWeek;
    result += s;
    return result;
}

// The result is written back through CRUXTimeToSystemTime, so st becomes all zero if the resolved
// time is invalid or has day 0.
void SystemTimeSetNearestDay(SYSTEMTIME& st, const SYSTEMTIME& reference)
{
    CRUXTime t(SystemTimeToMjdTime(st));
    t.SetNearestDay(CRUXTime(SystemTimeToMjdTime(reference)));
    st = CRUXTimeToSystemTime(t);
}

void ResolveSecondsNear(CRUXTime& t, const CRUXTime& reference)
{
    if (!t.IsValid() || !reference.IsValid())
        return;
    const SYSTEMTIME ref = CRUXTimeToSystemTime(reference);
    if (ref.wYear == 0 && ref.wMonth == 0 && ref.wDay == 0)
        return;
    // The minute, second and millisecond come from t's own fields, so that a bare
    // time of day (day 0) resolves as well as a dated one.
    int year, month, day, weekday, hour, minute, second, ms;
    t.GetDateTimeMs(year, month, day, weekday, hour, minute, second, ms);
    // Date and hour come from the reference, so the first guess is off by about an hour at most
    // and the loops below need no more than about sixty steps.
    SYSTEMTIME built = ref;
    built.wMinute = static_cast<WORD>(minute);
    built.wSecond = static_cast<WORD>(second);
    built.wMilliseconds = static_cast<WORD>(ms);
    CRUXTime x(SystemTimeToMjdTime(built));
    // Whole minutes are removed until the gap is under 60 s, so t's minute only sets the starting
    // point. With reference 12:00:30 and t at 11:59:50, the guess 12:59:50 is 3560 s ahead; 59
    // steps leave 12:00:50. The loops stop at the first value in range, which need not be the
    // nearest.
    while (x - reference >= 60.0)
        x -= 60.0;
    while (x - reference <= -60.0)
        x += 60.0;
    t = x;
}

double GetTimeZoneOffsetHours()
{
    TIME_ZONE_INFORMATION info{};
    const DWORD id = GetTimeZoneInformation(&info);
    if (id == TIME_ZONE_ID_INVALID)
        return 0.0;
    LONG bias = info.Bias;
    if (id == TIME_ZONE_ID_DAYLIGHT)
        bias += info.DaylightBias;
    // A Windows bias is UTC minus local time in minutes, hence the sign change. A Bias of -60 with
    // a DaylightBias of -60 in summer gives 2.0 hours.
    return -bias / 60.0;
}

// The difference is stored as a point in time counted from the FILETIME epoch, 1 January 1601. One
// hour apart reads as 1601-01-01 01:00:00, so year, month and day are not counts. a must not be
// earlier than b, since the subtraction is unsigned.
SYSTEMTIME SystemTimeDifference(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    FILETIME fa{}, fb{};
    SystemTimeToFileTime(&a, &fa);
    SystemTimeToFileTime(&b, &fb);
    const FILETIME diff = UInt64ToFileTime(FileTimeToUInt64(fa) - FileTimeToUInt64(fb));
    SYSTEMTIME result{};
    FileTimeToSystemTime(&diff, &result);
    return result;
}

double GetElapsedSeconds(int64_t start, int64_t end)
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    if (frequency.QuadPart <= 0)
        return 0.0;
    // 128-bit product: a counter of nanoseconds would overflow 64 bits after a day.
    const __int128 units = static_cast<__int128>(end - start) * 100000 / frequency.QuadPart;
    return static_cast<double>(units) / 100000.0;
}

double GetElapsedSeconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end)
{
    return GetElapsedSeconds(start.QuadPart, end.QuadPart);
}

int GetDayOfYear(const SYSTEMTIME& st)
{
    return CRUXTime(SystemTimeToMjdTime(st)).GetDayOfYear();
}

int GetDayOfYear(const CRUXTime& t)
{
    return t.GetDayOfYear();
}

int GetDaysInYear(const CRUXTime& t)
{
    return t.GetDaysInYear();
}

int GetDaysInMonth(const CRUXTime& t)
{
    return t.GetDaysInMonth();
}

bool IsLeapYear(const CRUXTime& t)
{
    if (!t.IsValid())
        return false;
    int year, month, day;
    t.GetDate(year, month, day);
    return IsLeapYear(year);
}

// The comparison is strict, so 1970-01-01 00:00:00 itself does not count. A bare time of day (day
// 0) lies far before the epoch and fails as well.
bool IsValidAfterUnixEpoch(const CRUXTime& t)
{
    return t.IsValid() && (double(t.m_day) - kUnixEpochMjd) * kSecondsPerDay + t.m_seconds > 0.0;
}

double GetCurrentDecimalYearUtc(SYSTEMTIME& st, CRUXTime& t)
{
    GetSystemTime(&st);
    // Fixing the time at noon gives the same decimal year throughout a UTC day. The caller's st
    // and t receive that noon as well, not the current time.
    st.wHour = 12;
    st.wMinute = 0;
    st.wSecond = 0;
    st.wMilliseconds = 0;
    t = CRUXTime(SystemTimeToMjdTime(st));
    return t.GetDecimalYear();
}

double GetCurrentDecimalYearUtc()
{
    SYSTEMTIME st{};
    CRUXTime t;
    return GetCurrentDecimalYearUtc(st, t);
}
