#pragma once
// Text forms of times, dates, durations and angles, and the parsing of dates,
// times of day and angles typed by users or read from instrument files. Every
// formatter gives "Invalid" for a time that is not valid.
#include <string>

#include "libraries/core/RUXTime.h"
#include "platform/mfc/CString.h"
#include "platform/win32/SystemTime.h"

// strftime text of the civil date and time; "Invalid" unless the time lies after 1970-01-01 00:00.
CString FormatTime(const CRUXTime& t, const char* format);
// "HH:MM:SS" with 0 to 6 decimals; separator 0 drops the colons, another character replaces them.
CString FormatTimeOfDay(const CRUXTime& t, int decimals, char separator = ':');
CString FormatSystemTimeOfDay(const SYSTEMTIME& st, int decimals, char separator = ':');
// "DDDDD SSSSS.sss": the day and the seconds of day.
CString FormatMjd(const CRUXTime& t, int decimals);
CString FormatSystemTimeMjd(const SYSTEMTIME& st, int decimals);
// "YYYY-MM-DD " followed by the time of day.
CString FormatDateTimeText(const CRUXTime& t, int decimals, char separator = ':');
CString FormatSystemDateTimeText(const SYSTEMTIME& st, int decimals, char separator = ':');
// "YYYYMMDDHHMMSS", "YYYYMMDD" or "HHMMSS".
CString FormatCompact(const CRUXTime& t, bool withDate, bool withTime);
// The user's locale forms (flags and pictures as for the locale service).
CString FormatLocaleDate(const CRUXTime& t, DWORD flags);
CString FormatLocaleTime(const CRUXTime& t, DWORD flags);
CString FormatLocaleDatePicture(const CRUXTime& t, const char* picture);
CString FormatLocaleTimePicture(const CRUXTime& t, const char* picture);
CString FormatLocaleDateTime(const CRUXTime& t, DWORD dateFlags, DWORD timeFlags);
// "[-][N d ]HH:MM:SS.s" (or whole seconds).
CString FormatDuration(double seconds, bool wholeSeconds);
// The locale's time picture, optionally without its seconds; empty when unknown.
CString GetLocaleTimeFormat(bool withoutSeconds);
CString GetLocaleShortDateFormat();

// A date at 00:00 from "311299", "31121999", "31.12.1999", "1999-12-31", "5/3/7" ...
CRUXTime ParseDate(const std::string& text);
// A time of day from "12:30:15.5", "1230", "930", "123456.78" ...
CRUXTime ParseTimeOfDay(const std::string& text);
// The seconds of ParseTimeOfDay; -1 for an empty text.
double ParseTimeOfDaySeconds(const std::string& text);
// "DD;MM;SS.sssH" with the hemisphere letter.
std::string FormatAngleDms(double angle, int decimals, bool isLatitude);
// Degrees, minutes and seconds as numbers, the sign from "-", S or W.
double ParseAngleDms(const std::string& text);
