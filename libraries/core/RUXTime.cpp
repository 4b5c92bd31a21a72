#include "libraries/core/RUXTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <regex>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "platform/win32/Clock.h"

namespace
{
// The day before 1 January of a year.
int32_t DayZeroOfYear(int year)
{
    const int y = year - 1;
    return (y / 100) * 146097 / 4 + (y % 100) * 1461 / 4 - 678576;
}

bool FitsDay(double value)
{
    return std::isfinite(value) && value >= std::numeric_limits<int32_t>::min() &&
           value <= std::numeric_limits<int32_t>::max();
}

// The shapes the date library reads: a date ("2002-01-31", "2002/Jan/31") alone
// or followed by a time of day, and the ISO forms. Each field is held to the
// digits it can have, because the library's own number conversion overflows on
// long runs and on bytes that are not digits.
bool IsDateTimeShape(const std::string& text)
{
    static const std::regex shape(
        R"(\d{1,4}[-/.,]([0-9]{1,2}|[A-Za-z]{3,9})[-/.,]\d{1,2}( \d{1,2}:\d{1,2}(:\d{1,2}(\.\d{1,9})?)?)?)"
        R"(|\d{8}T\d{6}(\.\d{1,9})?)"
        R"(|\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,9})?)");
    return text.size() <= 64 && std::regex_match(text, shape);
}

// Microseconds since the Unix epoch of the clock service's "now".
int64_t NowMicroseconds()
{
    const auto now = Rux::platform::GetClockService().Now();
    return std::chrono::floor<std::chrono::microseconds>(now.time_since_epoch()).count();
}

void SplitMicroseconds(int64_t us, int64_t& seconds, int64_t& micro)
{
    seconds = us / 1'000'000;
    micro = us % 1'000'000;
    if (micro < 0)
    {
        micro += 1'000'000;
        --seconds;
    }
}

// 0 = Sunday; a floored remainder, so days before 17 November 1858 name their weekday too.
int Weekday(int64_t day)
{
    return static_cast<int>(((day + 3) % 7 + 7) % 7);
}

void CivilOfUnixDay(int64_t unixDay, int& year, int& month, int& day)
{
    MjdToCivil(static_cast<int32_t>(unixDay + kUnixEpochMjd), year, month, day);
}
} // namespace

// ---------------------------------------------------------------------------
// Calendar

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

sMjdTime CivilToMjd(int year, int month, int day)
{
    // Dates come from files and typed text: any int must give a defined day, so the
    // formula runs in 64 bits (exact for every int argument) and a day beyond the
    // 32-bit day count is held at its end.
    int64_t y = year;
    if (month < 3)
        --y;
    const int64_t m = month;
    const int64_t d =
        (y / 100) * 146097 / 4 + day + (y % 100) * 1461 / 4 + ((m < 3 ? 1379 : -457) + 153 * m) / 5 - 678882;
    sMjdTime result;
    result.day = static_cast<int32_t>(
        std::clamp<int64_t>(d, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    result.seconds = 0.0;
    return result;
}

void MjdToCivil(int32_t day, int& year, int& month, int& dayOfMonth)
{
    uint32_t b = 4u * static_cast<uint32_t>(day) + 2715527u;
    const uint32_t c = b / 146097u;
    b = (b % 146097u) | 3u;
    const uint32_t e = 5u * ((b % 1461u) / 4u) + 2u;
    const uint32_t p = e / 153u;
    dayOfMonth = static_cast<int>((e % 153u) / 5u + 1u);
    year = static_cast<int>(b / 1461u + 100u * c);
    if (p > 9)
    {
        month = static_cast<int>(p - 9);
        ++year;
    }
    else
        month = static_cast<int>(p + 3);
}

double HmsToSeconds(int hour, int minute, double seconds)
{
    return hour * 3600.0 + minute * 60.0 + seconds;
}

void SecondsToHms(double seconds, int& hour, int& minute, double& rest)
{
    // Seconds from outside may be far beyond a day; an hour count that does not
    // fit an int is reported as 0 rather than converted out of range.
    const double h = std::trunc(seconds / 3600.0);
    if (!FitsDay(h))
    {
        hour = minute = 0;
        rest = seconds;
        return;
    }
    hour = static_cast<int>(h);
    minute = static_cast<int>((seconds - 3600.0 * hour) / 60.0);
    rest = seconds - 3600.0 * hour - 60.0 * minute;
}

double GetCurrentDecimalYear()
{
    return CRUXTime::SetCurrentUtcNoon().GetDecimalYear();
}

int GetCurrentYear()
{
    const time_t now = std::chrono::system_clock::to_time_t(Rux::platform::GetClockService().Now());
    std::tm tm{};
    if (gmtime_r(&now, &tm))
        return tm.tm_year + 1900;
    return static_cast<int>(std::lround(GetCurrentDecimalYear()));
}

// ---------------------------------------------------------------------------
// Construction

CRUXTime::CRUXTime(const sGpsTime& gps)
{
    SetGpsTime(gps);
}

CRUXTime::CRUXTime(double unixSeconds)
{
    SetUnixTime(unixSeconds);
}

CRUXTime::CRUXTime(const std::tm& tm)
{
    SetTm(tm);
}

CRUXTime::CRUXTime(int year, int month, int day, int hour, int minute, double seconds)
{
    SetDateTime(year, month, day, hour, minute, seconds);
}

CRUXTime::CRUXTime(int year, double fraction, bool meanYear)
{
    SetDecimalYear(year, fraction, meanYear);
}

CRUXTime::CRUXTime(int hour, int minute, double seconds) : m_day(0), m_seconds(HmsToSeconds(hour, minute, seconds))
{}

CRUXTime::CRUXTime(const std::string& text)
{
    using namespace boost::posix_time;
    if (!IsDateTimeShape(text))
        throw std::out_of_range("not a date and time: " + text);
    ptime parsed;
    if (text.find(' ') != std::string::npos)
        parsed = time_from_string(text);
    else if (text.size() > 14 && text.find('T') != std::string::npos)
        parsed = text.find('-') != std::string::npos ? from_iso_extended_string(text) : from_iso_string(text);
    else
        parsed = ptime(boost::gregorian::from_string(text));
    if (parsed.is_special())
        throw std::out_of_range("not a date and time: " + text);
    const auto date = parsed.date();
    SetDate(date.year(), date.month(), date.day(), parsed.time_of_day().total_microseconds() / 1e6);
}

CRUXTime CRUXTime::SetCurrentUtcNoon()
{
    CRUXTime t;
    t.SetCurrentUtc();
    t.m_seconds = kSecondsPerHalfDay;
    return t;
}

// ---------------------------------------------------------------------------
// Setters

CRUXTime& CRUXTime::operator=(const CRUXTime& other)
{
    if (this != &other)
    {
        m_day = other.m_day;
        m_seconds = other.m_seconds;
    }
    return *this;
}

void CRUXTime::Set(const sMjdTime& mjd)
{
    m_day = mjd.day;
    m_seconds = mjd.seconds;
}

int32_t CRUXTime::SetDate(int year, int month, int day, double seconds)
{
    m_day = CivilToMjd(year, month, day).day;
    m_seconds = seconds;
    return m_day;
}

int32_t CRUXTime::SetDateTime(int year, int month, int day, int hour, int minute, double seconds)
{
    return SetDate(year, month, day, HmsToSeconds(hour, minute, seconds));
}

int32_t CRUXTime::SetDayOfYear(int year, int dayOfYear, int hour, int minute, double seconds)
{
    m_day = dayOfYear + DayZeroOfYear(year);
    m_seconds = HmsToSeconds(hour, minute, seconds);
    return m_day;
}

int32_t CRUXTime::SetDecimalYear(int year, double fraction, bool meanYear)
{
    const double length = meanYear ? 365.2425 : (IsLeapYear(year) ? 366.0 : 365.0);
    const double x = fraction * length + 1.0;
    const double whole = std::trunc(x);
    m_day = DayZeroOfYear(year) + (FitsDay(whole) ? static_cast<int32_t>(whole) : 0);
    m_seconds = (x - whole) * kSecondsPerDay;
    return m_day;
}

int32_t CRUXTime::SetDecimalYear(double decimalYear)
{
    const double year = std::floor(decimalYear);
    if (!FitsDay(year))
    {
        *this = CRUXTime();
        return m_day;
    }
    return SetDecimalYear(static_cast<int>(year), decimalYear - year, false);
}

void CRUXTime::SetUnixTime(double t)
{
    const double k = std::floor(t / kSecondsPerDay);
    if (!FitsDay(k + kUnixEpochMjd))
    {
        *this = CRUXTime();
        return;
    }
    m_day = static_cast<int32_t>(k) + kUnixEpochMjd;
    m_seconds = t - kSecondsPerDay * k;
}

void CRUXTime::SetTotalSeconds(double t)
{
    const double k = std::floor(t / kSecondsPerDay);
    if (!FitsDay(k))
    {
        *this = CRUXTime();
        return;
    }
    m_day = static_cast<int32_t>(k);
    m_seconds = t - kSecondsPerDay * k;
}

void CRUXTime::SetGpsTime(int32_t week, double seconds)
{
    if (week == kNoTimeGpsWeek && seconds == kNoTimeGpsSeconds)
    {
        *this = CRUXTime();
        return;
    }
    const double days = std::trunc(seconds / kSecondsPerDay);
    const double day = kGpsEpochMjd + 7.0 * week + days;
    if (!FitsDay(day))
    {
        *this = CRUXTime();
        return;
    }
    m_day = static_cast<int32_t>(day);
    m_seconds = std::fmod(seconds, kSecondsPerDay);
}

void CRUXTime::SetGpsTime(const sGpsTime& gps)
{
    SetGpsTime(gps.week, gps.seconds);
}

int32_t CRUXTime::SetTm(const std::tm& tm)
{
    return SetDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec);
}

void CRUXTime::SetCurrentUtc()
{
    int64_t seconds, micro;
    SplitMicroseconds(NowMicroseconds(), seconds, micro);
    int64_t unixDay = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0)
    {
        rest += 86400;
        --unixDay;
    }
    int year, month, day;
    CivilOfUnixDay(unixDay, year, month, day);
    const int64_t hours = rest / 3600;
    const int64_t minutes = rest % 3600 / 60;
    const int64_t microInMinute = (rest % 60) * 1'000'000 + micro;
    SetDate(year, month, day, hours * 3600.0 + minutes * 60.0 + microInMinute * 1e-6);
}

void CRUXTime::SetCurrentLocal()
{
    int64_t seconds, micro;
    SplitMicroseconds(NowMicroseconds(), seconds, micro);
    const time_t t = static_cast<time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
    {
        SetCurrentUtc();
        return;
    }
    const int64_t microInMinute = tm.tm_sec * 1'000'000LL + micro;
    SetDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
            tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + microInMinute * 1e-6);
}

int32_t CRUXTime::SetTimeOfDayNear(const CRUXTime& reference, int hour, int minute, double seconds)
{
    return SetTimeOfDayNear(reference, HmsToSeconds(hour, minute, seconds));
}

int32_t CRUXTime::SetTimeOfDayNear(const CRUXTime& reference, double secondsOfDay)
{
    m_day = reference.m_day;
    m_seconds = secondsOfDay;
    return SetNearestDay(reference);
}

int32_t CRUXTime::SetNearestDay(const CRUXTime& reference)
{
    const int32_t entry = m_day;
    if (m_day == 0)
        m_day = reference.m_day;
    auto excess = [&] {
        return (double(m_day) - reference.m_day) * kSecondsPerDay + (m_seconds - reference.m_seconds);
    };
    double e = excess();
    if (!std::isfinite(e))
        return m_day - entry;
    // Jump close first, so that a far-off value does not step day by day; the
    // loop below then settles exactly as a pure day-by-day walk would.
    if (std::fabs(e) > 4 * kSecondsPerDay)
    {
        const double jump = std::trunc(e / kSecondsPerDay);
        if (!FitsDay(m_day - jump))
            return m_day - entry;
        m_day -= static_cast<int32_t>(jump);
        e = excess();
    }
    for (;;)
    {
        if (e > kSecondsPerHalfDay)
            --m_day;
        else if (e < -kSecondsPerHalfDay)
            ++m_day;
        else
            break;
        e = excess();
    }
    return m_day - entry;
}

int32_t CRUXTime::SetNearestGpsWeek(const sGpsTime& reference)
{
    const sGpsTime own = GetGpsTime();
    int64_t w = own.week;
    const double s = own.seconds;
    int64_t n = w - reference.week;
    auto excess = [&] { return s - reference.seconds + kSecondsPerWeek * double(n); };
    double f = excess();
    if (!std::isfinite(f))
        return 0;
    if (std::fabs(f) > 4 * kSecondsPerWeek)
    {
        const double jump = std::trunc(f / kSecondsPerWeek);
        if (!FitsDay(jump))
            return 0;
        w -= static_cast<int64_t>(jump);
        n -= static_cast<int64_t>(jump);
        f = excess();
    }
    for (;;)
    {
        if (f > kSecondsPerHalfWeek)
        {
            --w;
            --n;
        }
        else if (f < -kSecondsPerHalfWeek)
        {
            ++w;
            ++n;
        }
        else
            break;
        f = excess();
    }
    if (w != own.week)
    {
        if (!FitsDay(double(w)))
            return 0;
        SetGpsTime(static_cast<int32_t>(w), s);
    }
    return static_cast<int32_t>(w - own.week);
}

int32_t CRUXTime::SetNearestGpsWeek(const CRUXTime& reference)
{
    return SetNearestGpsWeek(reference.GetGpsTime());
}

void CRUXTime::TruncateSeconds(int32_t step)
{
    if (step < 2)
        step = 1;
    m_seconds -= std::fmod(m_seconds, static_cast<double>(step));
}

void CRUXTime::AddHours(int32_t hours)
{
    if (IsValid() && hours != 0)
    {
        m_seconds += hours * 3600.0;
        Normalise();
    }
}

void CRUXTime::Normalise()
{
    if (m_seconds < 0.0 || m_seconds >= kSecondsPerDay)
    {
        const double k = std::floor(m_seconds / kSecondsPerDay);
        if (!FitsDay(double(m_day) + k))
            return;
        m_day += static_cast<int32_t>(k);
        m_seconds -= kSecondsPerDay * k;
        // A tiny negative value can round to a whole day; keep the seconds below 86400.
        if (m_seconds >= kSecondsPerDay)
        {
            ++m_day;
            m_seconds -= kSecondsPerDay;
        }
    }
}

// ---------------------------------------------------------------------------
// Getters

sMjdTime CRUXTime::GetMjdTime() const
{
    if (!IsValid())
        return sMjdTime{0, 0.0};
    return sMjdTime{m_day, m_seconds};
}

sGpsTime CRUXTime::GetGpsTime() const
{
    if (!IsValid())
        return sGpsTime{0, 0.0};
    const int32_t days = m_day - kGpsEpochMjd;
    return sGpsTime{days / 7, (days % 7) * kSecondsPerDay + m_seconds};
}

double CRUXTime::GetModifiedJulianDate() const
{
    return IsValid() ? m_day + m_seconds / kSecondsPerDay : 0.0;
}

double CRUXTime::GetTotalSeconds() const
{
    return IsValid() ? m_day * kSecondsPerDay + m_seconds : 0.0;
}

double CRUXTime::GetTotalMinutes() const
{
    return IsValid() ? m_day * 1440.0 + m_seconds / 60.0 : 0.0;
}

double CRUXTime::GetTotalHours() const
{
    return IsValid() ? m_day * 24.0 + m_seconds / 3600.0 : 0.0;
}

void CRUXTime::GetDate(int& year, int& month, int& day) const
{
    if (!IsValid())
    {
        year = month = day = 0;
        return;
    }
    MjdToCivil(m_day, year, month, day);
}

void CRUXTime::GetDateTime(int& year, int& month, int& day, int& weekday, int& hour, int& minute, double& seconds) const
{
    if (!IsValid())
    {
        year = month = day = weekday = hour = minute = 0;
        seconds = 0.0;
        return;
    }
    MjdToCivil(m_day, year, month, day);
    weekday = Weekday(int64_t(m_day));
    SecondsToHms(m_seconds, hour, minute, seconds);
}

void CRUXTime::GetDateTimeMs(int& year, int& month, int& day, int& weekday, int& hour, int& minute, int& second,
                             int& millisecond) const
{
    if (!IsValid())
    {
        year = month = day = weekday = hour = minute = second = millisecond = 0;
        return;
    }
    const double r = std::trunc(std::floor(m_seconds * 1000.0 + 0.5)) * 0.001;
    if (r >= kSecondsPerDay)
    {
        MjdToCivil(static_cast<int32_t>(uint32_t(m_day) + 1u), year, month, day);
        weekday = Weekday(int64_t(m_day) + 1);
        hour = minute = second = millisecond = 0;
        return;
    }
    MjdToCivil(m_day, year, month, day);
    weekday = Weekday(int64_t(m_day));
    hour = static_cast<int>(r / 3600.0);
    minute = static_cast<int>((r - 3600.0 * hour) / 60.0);
    const double g = r - 3600.0 * hour - 60.0 * minute;
    second = static_cast<int>(std::floor(g));
    millisecond = static_cast<int>((g - second) * 1000.0 + 0.5);
}

void CRUXTime::GetTimeOfDay(int& hour, int& minute, double& seconds) const
{
    if (!IsValid())
    {
        hour = minute = 0;
        seconds = 0.0;
        return;
    }
    SecondsToHms(m_seconds, hour, minute, seconds);
}

void CRUXTime::GetTimeOfDayUs(int& hour, int& minute, int& second, int& microsecond) const
{
    if (!IsValid())
    {
        hour = minute = second = microsecond = 0;
        return;
    }
    double rest;
    SecondsToHms(m_seconds, hour, minute, rest);
    const double whole = std::floor(rest);
    // A time far beyond a day (read from outside) has no clock fields.
    if (!FitsDay(whole))
    {
        second = microsecond = 0;
        return;
    }
    second = static_cast<int>(whole);
    const double fraction = std::min(rest - whole, 0.999999);
    microsecond = static_cast<int>(fraction * 1e6 + 0.5);
}

sDateParts CRUXTime::GetDateParts() const
{
    sDateTimeParts all = GetDateTimeParts();
    return sDateParts{all.day, all.month, all.year};
}

sTimeParts CRUXTime::GetTimeParts() const
{
    sDateTimeParts all = GetDateTimeParts();
    return sTimeParts{all.seconds, all.minute, all.hour};
}

sDateTimeParts CRUXTime::GetDateTimeParts() const
{
    sDateTimeParts parts;
    int weekday;
    GetDateTime(parts.year, parts.month, parts.day, weekday, parts.hour, parts.minute, parts.seconds);
    return parts;
}

int CRUXTime::GetDayOfYear() const
{
    if (!IsValid())
        return 0;
    int year, month, day;
    MjdToCivil(m_day, year, month, day);
    return m_day - DayZeroOfYear(year);
}

int CRUXTime::GetDaysInYear() const
{
    if (!IsValid())
        return 0;
    int year, month, day;
    MjdToCivil(m_day, year, month, day);
    return IsLeapYear(year) ? 366 : 365;
}

int CRUXTime::GetDaysInMonth() const
{
    if (!IsValid())
        return 0;
    int year, month, day;
    MjdToCivil(m_day, year, month, day);
    switch (month)
    {
    case 2: return 28 + (IsLeapYear(year) ? 1 : 0);
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
    }
}

double CRUXTime::GetDecimalYear() const
{
    int year;
    double fraction;
    GetDecimalYear(year, fraction, false);
    return year + fraction;
}

void CRUXTime::GetDecimalYear(int& year, double& fraction, bool meanYear) const
{
    if (!IsValid())
    {
        year = 0;
        fraction = 0.0;
        return;
    }
    int month, day;
    MjdToCivil(m_day, year, month, day);
    const double length = meanYear ? 365.2425 : (IsLeapYear(year) ? 366.0 : 365.0);
    fraction = (m_day - DayZeroOfYear(year) - 1 + m_seconds / kSecondsPerDay) / length;
}

boost::posix_time::ptime CRUXTime::ToPosixTime() const
{
    using namespace boost::posix_time;
    const ptime epoch(boost::gregorian::date(1970, 1, 1));
    if (!IsValid())
        return epoch;
    const double ms = std::trunc(((double(m_day) - kUnixEpochMjd) * kSecondsPerDay + m_seconds) * 1000.0);
    // The date library knows the years 1400 to 9999; beyond them the time has
    // no calendar form there, which its "not a date" value says without throwing.
    static const double first = (CivilToMjd(1400, 1, 1).day - double(kUnixEpochMjd)) * kSecondsPerDay * 1000.0;
    static const double last = (CivilToMjd(10000, 1, 1).day - double(kUnixEpochMjd)) * kSecondsPerDay * 1000.0;
    if (!std::isfinite(ms) || ms < first || ms >= last)
        return ptime(boost::date_time::not_a_date_time);
    return epoch + milliseconds(static_cast<int64_t>(ms));
}

// ---------------------------------------------------------------------------
// Arithmetic and comparison

CRUXTime CRUXTime::operator+=(double seconds)
{
    m_seconds += seconds;
    Normalise();
    return *this;
}

CRUXTime CRUXTime::operator-=(double seconds)
{
    m_seconds -= seconds;
    Normalise();
    return *this;
}

int CRUXTime::Compare(const CRUXTime& other) const
{
    if (!IsValid())
        return -999;
    if (!other.IsValid())
        return 1;
    if (m_day != other.m_day)
        return m_day < other.m_day ? -1 : 1;
    if (m_seconds != other.m_seconds)
        return m_seconds < other.m_seconds ? -1 : 1;
    return 0;
}

CRUXTime operator+(const CRUXTime& t, double seconds)
{
    CRUXTime result(t);
    result += seconds;
    return result;
}

CRUXTime operator-(const CRUXTime& t, double seconds)
{
    CRUXTime result(t);
    result -= seconds;
    return result;
}

double operator-(const CRUXTime& a, const CRUXTime& b)
{
    return (double(a.m_day) - b.m_day) * kSecondsPerDay + (a.m_seconds - b.m_seconds);
}

bool operator==(const CRUXTime& a, const CRUXTime& b)
{
    return a.m_day == b.m_day && a.m_seconds == b.m_seconds;
}

bool operator!=(const CRUXTime& a, const CRUXTime& b)
{
    return !(a == b);
}

bool operator<(const CRUXTime& a, const CRUXTime& b)
{
    return (a - b) < 0.0;
}

bool operator>(const CRUXTime& a, const CRUXTime& b)
{
    return (a - b) > 0.0;
}

bool operator<=(const CRUXTime& a, const CRUXTime& b)
{
    return (a - b) <= 0.0;
}

bool operator>=(const CRUXTime& a, const CRUXTime& b)
{
    return (a - b) >= 0.0;
}

double AbsDifference(const CRUXTime& a, const CRUXTime& b)
{
    if (!a.IsValid() || !b.IsValid())
        return 0.0;
    return std::fabs(a - b);
}

CRUXTime MidTime(const CRUXTime& a, const CRUXTime& b)
{
    if (!a.IsValid() || !b.IsValid())
        return CRUXTime();
    auto unixSeconds = [](const CRUXTime& t) {
        return (double(t.m_day) - kUnixEpochMjd) * kSecondsPerDay + t.m_seconds;
    };
    CRUXTime result;
    result.SetUnixTime((unixSeconds(a) + unixSeconds(b)) / 2.0);
    return result;
}

// ---------------------------------------------------------------------------
// Serialisation

void CRUXTime::serialize_to(Rux::IArchive& archive, int32_t /*flags*/) const
{
    archive.write_int32(1);
    archive.write_int32(m_day);
    archive.write_double(m_seconds);
}

void CRUXTime::serialize_from(Rux::IArchive& archive)
{
    int32_t version = 0;
    archive.read_int32(version);
    if (version != 1)
        archive.raise_error(Rux::kArchiveErrorCode, "RuxTime");
    archive.read_int32(m_day);
    archive.read_double(m_seconds);
}
