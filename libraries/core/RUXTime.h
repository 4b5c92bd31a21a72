#pragma once
// The time value of the system: a whole Modified Julian Day and the seconds of
// that day. It knows no zones or leap seconds; whether a value is UTC, local or
// GPS time is the caller's convention.
#include <cstdint>
#include <ctime>
#include <string>

#include "libraries/core/Archive.h"

namespace boost::posix_time
{
class ptime;
}

inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr double kSecondsPerWeek = 604800.0;
inline constexpr double kSecondsPerHalfDay = 43200.0;
inline constexpr double kSecondsPerHalfWeek = 302400.0;
inline constexpr int32_t kUnixEpochMjd = 40587;
inline constexpr int32_t kGpsEpochMjd = 44244;

struct sMjdTime
{
    int32_t day = 0;
    double seconds = -1.0;
};

struct sGpsTime
{
    int32_t week = 0;
    double seconds = 0.0;
};

// The GPS pair that stands for no time (the GPS formula applied to the invalid time).
inline constexpr int32_t kNoTimeGpsWeek = -6320;
inline constexpr double kNoTimeGpsSeconds = -345601.0;

struct sDateParts
{
    int day = 0;
    int month = 0;
    int year = 0;
};

struct sTimeParts
{
    double seconds = 0.0;
    int minute = 0;
    int hour = 0;
};

struct sDateTimeParts
{
    double seconds = 0.0;
    int minute = 0;
    int hour = 0;
    int day = 0;
    int month = 0;
    int year = 0;
};

class CRUXTime : public Rux::ISerializable
{
public:
    int32_t m_day = 0;
    double m_seconds = -1.0;

    CRUXTime() = default;
    CRUXTime(const CRUXTime& other) = default;
    CRUXTime(const sMjdTime& mjd) : m_day(mjd.day), m_seconds(mjd.seconds) {}
    explicit CRUXTime(const sGpsTime& gps);
    explicit CRUXTime(double unixSeconds);
    explicit CRUXTime(const std::tm& tm);
    CRUXTime(int year, int month, int day, int hour, int minute, double seconds);
    CRUXTime(int year, double fraction, bool meanYear);
    CRUXTime(int hour, int minute, double seconds);
    // Parses "2002-01-31 10:00:01.123", "2002-01-31T10:00:01", "20020131T100001"
    // or a date "2002-01-31"; throws the date library's exceptions on bad text.
    explicit CRUXTime(const std::string& text);
    ~CRUXTime() override = default;

    static CRUXTime SetCurrentUtcNoon();

    CRUXTime& operator=(const CRUXTime& other);
    void Set(const sMjdTime& mjd);
    int32_t SetDate(int year, int month, int day, double seconds);
    int32_t SetDateTime(int year, int month, int day, int hour, int minute, double seconds);
    int32_t SetDayOfYear(int year, int dayOfYear, int hour, int minute, double seconds);
    int32_t SetDecimalYear(int year, double fraction, bool meanYear);
    int32_t SetDecimalYear(double decimalYear);
    void SetUnixTime(double t);
    void SetTotalSeconds(double t);
    void SetGpsTime(int32_t week, double seconds);
    void SetGpsTime(const sGpsTime& gps);
    int32_t SetTm(const std::tm& tm);
    void SetCurrentUtc();
    void SetCurrentLocal();
    int32_t SetTimeOfDayNear(const CRUXTime& reference, int hour, int minute, double seconds);
    int32_t SetTimeOfDayNear(const CRUXTime& reference, double secondsOfDay);
    int32_t SetNearestDay(const CRUXTime& reference);
    int32_t SetNearestGpsWeek(const sGpsTime& reference);
    int32_t SetNearestGpsWeek(const CRUXTime& reference);
    void TruncateSeconds(int32_t step);
    void AddHours(int32_t hours);

    bool IsValid() const { return m_seconds > -1.0; }
    sMjdTime GetMjdTime() const;
    sGpsTime GetGpsTime() const;
    double GetModifiedJulianDate() const;
    double GetTotalSeconds() const;
    double GetTotalMinutes() const;
    double GetTotalHours() const;
    void GetDate(int& year, int& month, int& day) const;
    void GetDateTime(int& year, int& month, int& day, int& weekday, int& hour, int& minute, double& seconds) const;
    void GetDateTimeMs(int& year, int& month, int& day, int& weekday, int& hour, int& minute, int& second,
                       int& millisecond) const;
    void GetTimeOfDay(int& hour, int& minute, double& seconds) const;
    void GetTimeOfDayUs(int& hour, int& minute, int& second, int& microsecond) const;
    sDateParts GetDateParts() const;
    sTimeParts GetTimeParts() const;
    sDateTimeParts GetDateTimeParts() const;
    int GetDayOfYear() const;
    int GetDaysInYear() const;
    int GetDaysInMonth() const;
    double GetDecimalYear() const;
    void GetDecimalYear(int& year, double& fraction, bool meanYear) const;
    boost::posix_time::ptime ToPosixTime() const;

    // Text forms (see TimeText.h for the free formatters and parsers).
    std::string TimeOfDayToString(int decimals, char separator = ':') const;
    std::string ToMjdString(int decimals) const;
    std::string ToSimpleString() const;
    std::string TimeOfDayToSimpleString() const;
    std::string ToIsoString() const;
    std::string ToIsoExtendedString() const;
    std::string FormatPosix(const std::string& format) const;

    CRUXTime operator+=(double seconds);
    CRUXTime operator-=(double seconds);
    // -999 when this is invalid, 1 when only the other is, else -1, 0 or 1.
    int Compare(const CRUXTime& other) const;

    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;

private:
    void Normalise();
};

CRUXTime operator+(const CRUXTime& t, double seconds);
CRUXTime operator-(const CRUXTime& t, double seconds);
double operator-(const CRUXTime& a, const CRUXTime& b);
bool operator==(const CRUXTime& a, const CRUXTime& b);
bool operator!=(const CRUXTime& a, const CRUXTime& b);
bool operator<(const CRUXTime& a, const CRUXTime& b);
bool operator>(const CRUXTime& a, const CRUXTime& b);
bool operator<=(const CRUXTime& a, const CRUXTime& b);
bool operator>=(const CRUXTime& a, const CRUXTime& b);
// |a - b| when both are valid, else 0.
double AbsDifference(const CRUXTime& a, const CRUXTime& b);
// The instant halfway between two valid times, else the invalid time.
CRUXTime MidTime(const CRUXTime& a, const CRUXTime& b);

bool IsLeapYear(int year);
sMjdTime CivilToMjd(int year, int month, int day);
void MjdToCivil(int32_t day, int& year, int& month, int& dayOfMonth);
double HmsToSeconds(int hour, int minute, double seconds);
void SecondsToHms(double seconds, int& hour, int& minute, double& rest);
double GetCurrentDecimalYear();
int GetCurrentYear();
