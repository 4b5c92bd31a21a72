#pragma once
// Texts of calendar records (SYSTEMTIME) for lists, reports and files, and
// tolerant readers of dates and times typed by users or found in files.
#include <cstdint>
#include <string>

#include "platform/win32/SystemTime.h"

// The date record checked by IsValidDate.
struct sDateRecord
{
    int32_t year;
    int32_t month;
    int32_t day;
};
static_assert(sizeof(sDateRecord) == 12);

std::string FormatDateTime(const SYSTEMTIME* t, bool withTime);
std::string FormatDateTimeMs(const SYSTEMTIME* t, int precision, bool withTime);
std::string FormatTimeDate(const SYSTEMTIME* t, bool withDate);
std::string FormatTimeDateMs(const SYSTEMTIME* t, int precision, bool withDate);
std::string FormatCurrentTime(bool utc, int decimals);
std::string FormatCurrentDate(bool utc);
// Elapsed time from start to end in one of the styles 1-4 (other: "HH:MM:SS").
std::string FormatTimeSpan(const SYSTEMTIME& start, const SYSTEMTIME& end, int style);
// part 0 date and time, 1 date, 2 time; the offset in whole hours.
std::string FormatIso8601(const SYSTEMTIME& t, int part, int offsetHours);
// Reads a date, a time or both; offsetHours (may be null) gets the zone offset.
bool ParseIso8601(const std::string& text, SYSTEMTIME& t, double* offsetHours);
bool ParseTimeHMS(const std::string& text, int& hour, int& minute, int& second, int& milliseconds);
SYSTEMTIME ParseDateYMD(const char* text);
SYSTEMTIME ParseDateDMY(const char* text);
SYSTEMTIME ParseDateMDY(const char* text);
SYSTEMTIME ParseTimeText(const char* text);
double TimeTextToSeconds(const char* text);
bool IsValidDate(const sDateRecord& date);

// The locale's short date of a record (the locale service's).
std::string FormatShortDate(const SYSTEMTIME& t);
