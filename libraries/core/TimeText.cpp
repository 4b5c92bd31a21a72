/*
 * Times become text and text becomes times or angles. The formatters first reject a missing time
 * with the word "Invalid", then split it into calendar fields and print them through a small
 * printf wrapper, through strftime or Boost, or through the locale service. Clock texts are built
 * with colons, which are replaced or removed at the end. The parsers are lenient: they skip to the
 * next digit, take numbers in order and leave absent ones at zero. The string members of CRUXTime
 * are defined here too, and some of the free formatters build on them.
 */
#include "libraries/core/TimeText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <locale>
#include <sstream>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "libraries/core/TimeConversion.h"
#include "platform/win32/LocaleService.h"

namespace
{
const char* const kInvalid = "Invalid";

// The first snprintf only measures and the second writes, so no text is cut at a fixed size.
// Arguments go through C varargs, so pass plain numbers, characters and C strings that match the
// format, never a std::string.
template <typename... Args> std::string Printf(const char* format, Args... args)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0)
        return {};
    std::string text(static_cast<size_t>(n), '\0');
    // The extra byte is the terminator, which falls on the string's own closing null.
    std::snprintf(text.data(), text.size() + 1, format, args...);
#pragma GCC diagnostic pop
    return text;
}

// A zero separator removes the colons, so "12:34:56.7" becomes "123456.7"; any other character
// replaces them. The decimal point is left alone.
std::string ApplySeparator(std::string text, char separator)
{
    if (separator == ':')
        return text;
    if (separator == '\0')
    {
        text.erase(std::remove(text.begin(), text.end(), ':'), text.end());
        return text;
    }
    std::replace(text.begin(), text.end(), ':', separator);
    return text;
}

// The time-of-day text from hour, minute, second and a six-digit or millisecond fraction.
std::string TimeOfDayText(int decimals, int hour, int minute, int second, int micro, int milli)
{
    if (decimals > 3)
    {
        std::string text = Printf("%02d:%02d:%02d.%06d", hour, minute, second, micro);
        // "HH:MM:SS." takes 9 characters, so 4 decimals keep 13: a fraction of 123456 microseconds
        // ends as ".1234". Digits are cut, not rounded, and more than 6 decimals give 6.
        const size_t keep = static_cast<size_t>(9 + std::min(decimals, 6));
        if (text.size() > keep)
            text.resize(keep);
        return text;
    }
    switch (decimals)
    {
    case 3: return Printf("%02d:%02d:%02d.%03d", hour, minute, second, milli);
    // Integer division cuts here as well: 987 ms shows as .98 with two decimals and .9 with one.
    // Zero or negative decimals reach the default case and show no fraction.
    case 2: return Printf("%02d:%02d:%02d.%02d", hour, minute, second, milli / 10);
    case 1: return Printf("%02d:%02d:%02d.%01d", hour, minute, second, milli / 100);
    default: return Printf("%02d:%02d:%02d", hour, minute, second);
    }
}

std::string TimeOfDayString(const CRUXTime& t, int decimals, char separator)
{
    if (!t.IsValid())
        return kInvalid;
    // Millisecond fields are too coarse for more than three decimals, so those read the time in
    // microseconds. The fraction that TimeOfDayText will not use is passed as 0.
    if (decimals > 3)
    {
        int hour, minute, second, micro;
        t.GetTimeOfDayUs(hour, minute, second, micro);
        return ApplySeparator(TimeOfDayText(decimals, hour, minute, second, micro, 0), separator);
    }
    int year, month, day, weekday, hour, minute, second, ms;
    t.GetDateTimeMs(year, month, day, weekday, hour, minute, second, ms);
    return ApplySeparator(TimeOfDayText(decimals, hour, minute, second, 0, ms), separator);
}

std::string MjdString(int32_t day, double seconds, int decimals)
{
    // The width of 5 in the format covers the whole seconds text, point and decimals included.
    // Hence 12 seconds print as "00012" without decimals and 12.5 as "012.5" with one.
    const int n = std::clamp(decimals, 0, 20);
    return Printf("%05d %05.*f", day, n, seconds);
}

// A zero year is enough, because CRUXTimeToSystemTime returns an all-zero structure for an invalid
// time or a bare time of day.
bool IsNoSystemTime(const SYSTEMTIME& st)
{
    return st.wYear == 0;
}

// Clamps a number read from outside text to a range the calendar arithmetic can take.
constexpr long kFieldLimit = 999999L;

// strtol gives a long, which can exceed int; clamping before the cast keeps the value's sign and
// size meaningful, so a run of twenty digits becomes 999999.
int ClampField(long value)
{
    return static_cast<int>(std::clamp(value, -kFieldLimit, kFieldLimit));
}

// The first position at or after `from` holding one of `set`, or npos.
size_t FindFrom(const std::string& text, size_t from, const char* set)
{
    if (from >= text.size())
        return std::string::npos;
    return text.find_first_of(set, from);
}

const char* const kDigits = "0123456789";
// The point lets a number start with its fraction, as in ".5".
const char* const kDigitsPoint = "0123456789.";
} // namespace

// ---------------------------------------------------------------------------
// Members of the time value

std::string CRUXTime::TimeOfDayToString(int decimals, char separator) const
{
    return TimeOfDayString(*this, decimals, separator);
}

std::string CRUXTime::ToMjdString(int decimals) const
{
    if (!IsValid())
        return kInvalid;
    return MjdString(m_day, m_seconds, decimals);
}

// There is no IsValid check in this and the other Boost-based members, so they don't return
// "Invalid"; the text for an invalid time follows from what ToPosixTime gives.
std::string CRUXTime::ToSimpleString() const
{
    return boost::posix_time::to_simple_string(ToPosixTime());
}

std::string CRUXTime::TimeOfDayToSimpleString() const
{
    return boost::posix_time::to_simple_string(ToPosixTime().time_of_day());
}

std::string CRUXTime::ToIsoString() const
{
    return boost::posix_time::to_iso_string(ToPosixTime());
}

std::string CRUXTime::ToIsoExtendedString() const
{
    return boost::posix_time::to_iso_extended_string(ToPosixTime());
}

// The format takes Boost's time_facet flags. The classic locale as base keeps the output
// independent of the program's global locale.
std::string CRUXTime::FormatPosix(const std::string& format) const
{
    std::ostringstream stream;
    // The facet is owned by the locale.
    stream.imbue(std::locale(std::locale::classic(), new boost::posix_time::time_facet(format.c_str())));
    stream << ToPosixTime();
    return stream.str();
}

// ---------------------------------------------------------------------------
// Formatting

CString FormatTime(const CRUXTime& t, const char* format)
{
    // The epoch test also rejects invalid times and bare times of day, so this function gives
    // "Invalid" for everything up to and including 1970-01-01 00:00:00.
    if (!format || !IsValidAfterUnixEpoch(t))
        return kInvalid;
    const SYSTEMTIME st = CRUXTimeToSystemTime(t);
    // The Windows C runtime's 64-bit time functions stop at the year 3000.
    if (st.wYear < 1970 || st.wYear > 3000)
        return kInvalid;
    std::tm tm{};
    tm.tm_year = st.wYear - 1900;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_mday = st.wDay;
    tm.tm_hour = st.wHour;
    tm.tm_min = st.wMinute;
    tm.tm_sec = st.wSecond;
    // -1 lets mktime work out whether daylight saving applies. It runs on a copy because it also
    // normalises the civil fields.
    tm.tm_isdst = -1;
    // The zone fields (%Z, %z) come from the local rules; the civil fields are
    // written back as they are, so an hour skipped by daylight saving is not moved.
    std::tm zone = tm;
    mktime(&zone);
    tm.tm_isdst = zone.tm_isdst;
    tm.tm_gmtoff = zone.tm_gmtoff;
    tm.tm_zone = zone.tm_zone;
    tm.tm_wday = st.wDayOfWeek;
    // GetDayOfYear counts from 1 and tm_yday from 0.
    tm.tm_yday = GetDayOfYear(st) - 1;
    char buffer[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // strftime returns 0 when the result does not fit the 128 bytes, terminator included. The
    // buffer's content is then unspecified, but the zero length turns it into an empty string.
    const size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
#pragma GCC diagnostic pop
    return CString(buffer, static_cast<int>(n));
}

CString FormatTimeOfDay(const CRUXTime& t, int decimals, char separator)
{
    return CString(TimeOfDayString(t, decimals, separator));
}

// SYSTEMTIME holds nothing finer than milliseconds, so decimals 4 to 6 only add zeros: 123 ms with
// six decimals shows as .123000.
CString FormatSystemTimeOfDay(const SYSTEMTIME& st, int decimals, char separator)
{
    if (IsNoSystemTime(st))
        return kInvalid;
    return CString(ApplySeparator(
        TimeOfDayText(decimals, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds * 1000, st.wMilliseconds),
        separator));
}

CString FormatMjd(const CRUXTime& t, int decimals)
{
    return CString(t.ToMjdString(decimals));
}

CString FormatSystemTimeMjd(const SYSTEMTIME& st, int decimals)
{
    if (IsNoSystemTime(st))
        return kInvalid;
    const sMjdTime mjd = SystemTimeToMjdTime(st);
    return CString(MjdString(mjd.day, mjd.seconds, decimals));
}

CString FormatDateTimeText(const CRUXTime& t, int decimals, char separator)
{
    if (!t.IsValid())
        return kInvalid;
    int year, month, day;
    if (decimals <= 3)
    {
        // The date of the rounded value: a time rounded up to midnight shows the next day.
        int weekday, hour, minute, second, ms;
        t.GetDateTimeMs(year, month, day, weekday, hour, minute, second, ms);
    }
    else
        t.GetDate(year, month, day);
    return CString(Printf("%04d-%02d-%02d ", year, month, day) + TimeOfDayString(t, decimals, separator));
}

CString FormatSystemDateTimeText(const SYSTEMTIME& st, int decimals, char separator)
{
    if (IsNoSystemTime(st))
        return kInvalid;
    return CString(Printf("%04d-%02d-%02d ", st.wYear, st.wMonth, st.wDay)) +
           FormatSystemTimeOfDay(st, decimals, separator);
}

// Fields run from largest to smallest without separators, so texts with a date sort in time order
// for four-digit years. Asking for neither part gives "Invalid". Milliseconds are read but not
// shown.
CString FormatCompact(const CRUXTime& t, bool withDate, bool withTime)
{
    if (!t.IsValid() || (!withDate && !withTime))
        return kInvalid;
    int year, month, day, weekday, hour, minute, second, ms;
    t.GetDateTimeMs(year, month, day, weekday, hour, minute, second, ms);
    if (withDate && withTime)
        return CString(Printf("%04d%02d%02d%02d%02d%02d", year, month, day, hour, minute, second));
    if (withDate)
        return CString(Printf("%04d%02d%02d", year, month, day));
    return CString(Printf("%02d%02d%02d", hour, minute, second));
}

CString FormatLocaleDate(const CRUXTime& t, DWORD flags)
{
    const SYSTEMTIME st = CRUXTimeToSystemTime(t);
    if (IsNoSystemTime(st))
        return kInvalid;
    return CString(Rux::GetLocaleService()->FormatDate(st, flags));
}

// Needs a date even though only the time is shown: a bare time of day converts to an all-zero
// SYSTEMTIME and gives "Invalid".
CString FormatLocaleTime(const CRUXTime& t, DWORD flags)
{
    const SYSTEMTIME st = CRUXTimeToSystemTime(t);
    if (IsNoSystemTime(st))
        return kInvalid;
    return CString(Rux::GetLocaleService()->FormatTime(st, flags));
}

// A null picture falls back to the locale's own date format. Otherwise the picture alone decides
// the output, and FormatLocaleTimePicture passes its picture to the same service call.
CString FormatLocaleDatePicture(const CRUXTime& t, const char* picture)
{
    const SYSTEMTIME st = CRUXTimeToSystemTime(t);
    if (IsNoSystemTime(st))
        return kInvalid;
    if (!picture)
        return CString(Rux::GetLocaleService()->FormatDate(st, 0));
    return CString(Rux::GetLocaleService()->FormatPicture(st, picture));
}

CString FormatLocaleTimePicture(const CRUXTime& t, const char* picture)
{
    const SYSTEMTIME st = CRUXTimeToSystemTime(t);
    if (IsNoSystemTime(st))
        return kInvalid;
    if (!picture)
        return CString(Rux::GetLocaleService()->FormatTime(st, 0));
    return CString(Rux::GetLocaleService()->FormatPicture(st, picture));
}

CString FormatLocaleDateTime(const CRUXTime& t, DWORD dateFlags, DWORD timeFlags)
{
    // FormatTime turns an invalid time into a single "Invalid"; joining the two halves would show
    // the word twice.
    if (!t.IsValid())
        return FormatTime(t, "%x %X");
    return FormatLocaleDate(t, dateFlags) + " " + FormatLocaleTime(t, timeFlags);
}

CString FormatDuration(double seconds, bool wholeSeconds)
{
    std::string text = seconds < 0 ? "-" : "";
    double v = std::fabs(seconds);
    // NaN and infinity must stop here, before the casts to int below, which are undefined for such
    // values.
    if (!std::isfinite(v))
        return kInvalid;
    // Rounding comes before the split so that the carry reaches the higher fields: 59.6 becomes 60
    // and prints as "00:01:00", not "00:00:60".
    if (wholeSeconds)
        v = std::floor(v + 0.5);
    // Each step prints one unit and keeps the remainder: 90061 whole seconds give "1 d ", then
    // 3661 gives "01:", 61 gives "01:" and 1 gives "01". The day part appears only from 24 hours
    // on, whereas hours and minutes are always present.
    if (v >= 86400.0)
    {
        text += Printf("%.0f d ", std::floor(v / 86400.0));
        v = std::fmod(v, 86400.0);
    }
    if (v >= 3600.0)
    {
        text += Printf("%02d:", static_cast<int>(std::floor(v / 3600.0)));
        v = std::fmod(v, 3600.0);
    }
    else
        text += "00:";
    if (v >= 60.0)
    {
        text += Printf("%02d:", static_cast<int>(std::floor(v / 60.0)));
        v = std::fmod(v, 60.0);
    }
    else
        text += "00:";
    if (wholeSeconds)
        text += Printf("%02d", static_cast<int>(std::floor(v + 0.5)));
    else
        text += Printf("%04.1f", v);
    return CString(text);
}

// Without seconds, the separator and the seconds field are cut out together, so "h:mm:ss tt"
// becomes "h:mm tt". If no separator or no seconds field is found the result is empty, not the
// unchanged format, so callers need a fallback.
CString GetLocaleTimeFormat(bool withoutSeconds)
{
    const auto service = Rux::GetLocaleService();
    std::string format = service->GetLocaleInfo(LOCALE_STIMEFORMAT);
    if (!withoutSeconds || format.empty())
        return CString(format);
    const std::string separator = service->GetLocaleInfo(LOCALE_STIME);
    if (separator.empty())
        return CString();
    // The longer form must be tried first, since ":s" also matches inside ":ss" and would leave a
    // stray "s".
    for (const char* seconds : {"ss", "s"})
    {
        const std::string part = separator + seconds;
        const size_t at = format.find(part);
        if (at != std::string::npos)
        {
            format.erase(at, part.size());
            return CString(format);
        }
    }
    return CString();
}

CString GetLocaleShortDateFormat()
{
    return CString(Rux::GetLocaleService()->GetLocaleInfo(LOCALE_SSHORTDATE));
}

// ---------------------------------------------------------------------------
// Parsing

CRUXTime ParseDate(const std::string& text)
{
    const size_t first = text.find_first_of(kDigits);
    if (first == std::string::npos)
        return CRUXTime();
    const char* begin = text.c_str() + first;
    char* end = nullptr;
    const long number = std::strtol(begin, &end, 10);
    int day = 0, month = 0, year = 0;
    // The digits run to the end of the text, so the date is packed and its length selects the
    // layout, day first: "050324" and "05032024" are both 5 March 2024. Anything after the digits,
    // even a space, leads to the separated form instead.
    if (*end == '\0')
    {
        const size_t length = static_cast<size_t>(end - begin);
        if (length == 6)
            std::sscanf(begin, "%2d%2d%2d", &day, &month, &year);
        else if (length == 8)
            std::sscanf(begin, "%2d%2d%4d", &day, &month, &year);
    }
    else
    {
        int values[3] = {ClampField(number), 0, 0};
        size_t pos = static_cast<size_t>(end - text.c_str());
        for (int i = 1; i < 3; ++i)
        {
            // Searching for the next digit skips whatever separates the numbers, so "5.3.2024" and
            // "5/3/2024" read alike, and the dashes in "2024-03-05" are not taken as minus signs.
            pos = FindFrom(text, pos, kDigits);
            if (pos == std::string::npos)
                break;
            const char* start = text.c_str() + pos;
            values[i] = ClampField(std::strtol(start, &end, 10));
            pos = static_cast<size_t>(end - text.c_str());
        }
        // The size of the first number tells the order: "2024-03-05" starts above 1000 and is read
        // year first, "5.3.2024" day first. The month is in the middle either way.
        if (number <= 1000)
        {
            day = values[0];
            month = values[1];
            year = values[2];
        }
        else
        {
            year = values[0];
            month = values[1];
            day = values[2];
        }
    }
    // Two-digit years belong to 2000 to 2099, so 24 means 2024 and 99 means 2099. A missing year
    // is 0 and becomes 2000.
    if (year < 100)
        year += 2000;
    CRUXTime result;
    result.SetDateTime(year, month, day, 0, 0, 0.0);
    return result;
}

CRUXTime ParseTimeOfDay(const std::string& text)
{
    const size_t first = text.find_first_of(kDigitsPoint);
    if (first == std::string::npos)
        return CRUXTime();
    const char* begin = text.c_str() + first;
    char* end = nullptr;
    int hour = ClampField(std::strtol(begin, &end, 10));
    int minute = 0;
    int wholeSeconds = 0;
    double realSeconds = 0.0;
    // Another character after the first number means separated fields, as in "7:05:09.5". The end
    // of the text or a point means packed digits, whose length decides the split.
    if (*end != '\0' && *end != '.')
    {
        size_t pos = FindFrom(text, static_cast<size_t>(end - text.c_str()), kDigitsPoint);
        if (pos != std::string::npos)
        {
            minute = ClampField(std::strtol(text.c_str() + pos, &end, 10));
            pos = FindFrom(text, static_cast<size_t>(end - text.c_str()), kDigitsPoint);
            if (pos != std::string::npos)
                realSeconds = std::strtod(text.c_str() + pos, &end);
        }
    }
    else
    {
        // strtol read the whole run as one number, 70509 for "70509", so that value is dropped and
        // the digits are split again by width. An odd count has a one-digit hour: "705" is 7:05
        // and "70509" is 7:05:09.
        hour = 0;
        switch (std::strlen(begin))
        {
        case 3: std::sscanf(begin, "%1d%2d", &hour, &minute); break;
        case 4: std::sscanf(begin, "%2d%2d", &hour, &minute); break;
        case 5: std::sscanf(begin, "%1d%2d%2d", &hour, &minute, &wholeSeconds); break;
        case 6: std::sscanf(begin, "%2d%2d%2d", &hour, &minute, &wholeSeconds); break;
        // Also takes one or two digits as the hour alone, since sscanf leaves the fields it does
        // not reach at zero, and packed times with a fraction: "070509.5" gives 7, 5 and 9.5.
        default: std::sscanf(begin, "%2d%2d%lf", &hour, &minute, &realSeconds); break;
        }
    }
    // Seconds are held to the range of the other fields: "9E1E1E19" would
    // otherwise read as 1e19 seconds through strtod's exponent.
    if (!std::isfinite(realSeconds) || std::fabs(realSeconds) > kFieldLimit)
        realSeconds = 0.0;
    // At most one of the two is filled, depending on the branch taken above. Zero means "not read"
    // for realSeconds, and choosing wholeSeconds then gives the right value in both cases.
    const double seconds = realSeconds != 0.0 ? realSeconds : wholeSeconds;
    CRUXTime result;
    // The zero date marks a bare time of day; a caller that needs a full time has to supply the
    // day itself.
    result.SetDateTime(0, 0, 0, hour, minute, seconds);
    return result;
}

// Only empty text gives -1. Other text goes through ParseTimeOfDay, so text without a digit or
// point returns the seconds of a default CRUXTime.
double ParseTimeOfDaySeconds(const std::string& text)
{
    if (text.empty())
        return -1.0;
    return ParseTimeOfDay(text).m_seconds;
}

std::string FormatAngleDms(double angle, int decimals, bool isLatitude)
{
    const double a = std::fabs(angle);
    if (!std::isfinite(a))
        return std::string();
    double degrees = std::floor(a);
    const double minutesValue = (a - degrees) * 60.0;
    double minutes = std::floor(minutesValue);
    double seconds = (minutesValue - minutes) * 60.0;
    const int n = std::clamp(decimals, 0, 15);
    // Seconds that would print as 60 carry over into the minutes and, if needed, the degrees.
    // 12.9999999 without decimals has 59 minutes and about 59.9996 seconds; this is above 59.5, so
    // the result is "13;00;00N" for a latitude.
    if (seconds >= 60.0 - 0.5 * std::pow(10.0, -n))
    {
        seconds -= 60.0;
        minutes += 1.0;
        if (minutes >= 60.0)
        {
            minutes -= 60.0;
            degrees += 1.0;
        }
    }
    const char letter = angle >= 0 ? (isLatitude ? 'N' : 'E') : (isLatitude ? 'S' : 'W');
    // Two digits, the point and n decimals, so the seconds keep their leading zero; without
    // decimals there is no point either.
    const int width = n > 0 ? n + 3 : 2;
    // After a carry the seconds are slightly below zero, and fabs keeps them from printing with a
    // minus sign. The angle's own sign appears only as the letter: latitude -5.5085 with one
    // decimal gives " 5;30;30.6S".
    return Printf("%2.0f;%02.0f;%0*.*f%c", degrees, minutes, width, n, std::fabs(seconds), letter);
}

double ParseAngleDms(const std::string& text)
{
    double sign = 1.0;
    // Only the first sign or compass letter counts, wherever it stands, so "S12;30" and
    // "12;30;00S" both give -12.5. With none, the angle is positive.
    const size_t mark = text.find_first_of("nNeEsSwW+-");
    if (mark != std::string::npos && std::strchr("-SsWw", text[mark]))
        sign = -1.0;
    double values[3] = {0.0, 0.0, 0.0};
    size_t pos = 0;
    for (double& value : values)
    {
        // Each number starts at a digit, so strtod never sees a sign and the direction is applied
        // once, at the end. Missing minutes or seconds stay 0, which makes plain decimal degrees
        // such as "12.5" work as well.
        pos = FindFrom(text, pos, kDigits);
        if (pos == std::string::npos)
            break;
        char* end = nullptr;
        value = std::strtod(text.c_str() + pos, &end);
        pos = static_cast<size_t>(end - text.c_str());
    }
    return sign * (values[0] + values[1] / 60.0 + values[2] / 3600.0);
}
