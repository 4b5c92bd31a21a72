#pragma once
// Conversions between the time value, SYSTEMTIME and GPS time; the current time;
// UTC and local time; calendar shortcuts and elapsed time.
#include <cstdint>

#include "libraries/core/RUXTime.h"
#include "platform/win32/SystemTime.h"

sMjdTime SystemTimeToMjdTime(const SYSTEMTIME& st);
SYSTEMTIME CRUXTimeToSystemTime(const CRUXTime& t);
sMjdTime UnixTimeToLocalMjdTime(int64_t unixSeconds);
CRUXTime GetCurrentUtcTime();
// UTC read once per process and advanced by the monotonic clock since: for
// rates and paces, which only take differences and must not jump when the
// system clock is set (time synchronisation sets it).
CRUXTime GetMonotonicUtcTime();
CRUXTime GetCurrentLocalTime();
CRUXTime UtcToLocalTime(const CRUXTime& t);
CRUXTime LocalToUtcTime(const CRUXTime& t);
SYSTEMTIME UtcSystemTimeToLocal(const SYSTEMTIME& st);
SYSTEMTIME LocalSystemTimeToUtc(const SYSTEMTIME& st);

// GPS = UTC + offset (the leap seconds).
sMjdTime GpsTimeToMjdTime(const sGpsTime& gps, double offset);
sGpsTime CRUXTimeToGpsTime(const CRUXTime& t, double offset);
sGpsTime SystemTimeToGpsTime(const SYSTEMTIME& st, double offset);
// A second of week placed in the GPS week of the reference, or the one before or
// after when the two lie within 900 seconds of the week boundary.
CRUXTime GpsSecondsOfWeekToTime(const SYSTEMTIME& reference, double secondsOfWeek, bool applyOffset, double offset);
void SystemTimeSetNearestDay(SYSTEMTIME& st, const SYSTEMTIME& reference);
// Keeps t's second and millisecond and moves it to within a minute of the reference.
void ResolveSecondsNear(CRUXTime& t, const CRUXTime& reference);

double GetTimeZoneOffsetHours();
SYSTEMTIME SystemTimeDifference(const SYSTEMTIME& a, const SYSTEMTIME& b);
// Seconds between two performance-counter readings, at 10-microsecond resolution.
double GetElapsedSeconds(int64_t start, int64_t end);
double GetElapsedSeconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end);

int GetDayOfYear(const SYSTEMTIME& st);
int GetDayOfYear(const CRUXTime& t);
int GetDaysInYear(const CRUXTime& t);
int GetDaysInMonth(const CRUXTime& t);
bool IsLeapYear(const CRUXTime& t);
bool IsValidAfterUnixEpoch(const CRUXTime& t);

double GetCurrentDecimalYearUtc();
double GetCurrentDecimalYearUtc(SYSTEMTIME& st, CRUXTime& t);
