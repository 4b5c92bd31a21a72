#pragma once
// Windows-shaped time records and calls over the Linux clocks and the C library's
// time-zone rules (TZ). "Now" and the performance counter come from the
// injectable clock service of Clock.h.
#include <cstddef>
#include <cstdint>

#include "platform/win32/Types.h"

struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is a 16-byte record");
static_assert(offsetof(SYSTEMTIME, wDay) == 6);
static_assert(offsetof(SYSTEMTIME, wMilliseconds) == 14);

// 100-nanosecond intervals since 1601-01-01 00:00 UTC, as two 32-bit halves.
struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
static_assert(sizeof(FILETIME) == 8);

union LARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
static_assert(sizeof(LARGE_INTEGER) == 8);

// Bias values are minutes: UTC = local time + bias.
struct TIME_ZONE_INFORMATION
{
    LONG Bias;
    char16_t StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    char16_t DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
};

constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFFu;
constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;

void GetSystemTime(SYSTEMTIME* st);
void GetLocalTime(SYSTEMTIME* st);
// Sets the system clock from a UTC SYSTEMTIME through the clock service.
BOOL SetSystemTime(const SYSTEMTIME* st);

// Zone conversions use the process's current zone (TZ); only a null zone
// argument is supported, which is how the program calls them.
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc, SYSTEMTIME* local);
BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local, SYSTEMTIME* utc);
// Describes the current zone; returns one of the TIME_ZONE_ID_* values.
DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info);

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft);
BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st);
uint64_t FileTimeToUInt64(const FILETIME& ft);
// The UTC fields of a count of milliseconds since 1970-01-01 00:00 UTC (Linux
// clocks count from there; the record counts calendar fields).
SYSTEMTIME UnixMillisecondsToSystemTime(int64_t milliseconds);
FILETIME UInt64ToFileTime(uint64_t value);

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
