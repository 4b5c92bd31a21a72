/*
 * Converts between SYSTEMTIME records and text in both directions. The formatters share a few
 * small helpers for the time part and take the date part from the locale service, while ISO 8601
 * text and time spans have fixed layouts. The parsers are built on digit readers that work on a
 * position and a length, so they depend neither on the process locale nor on a terminating zero.
 * They split text into fields but do not check that hours, months or days lie within the
 * calendar's ranges. No state is kept between calls.
 */
#include "libraries/util/DateTimeText.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/win32/LocaleService.h"

namespace
{

// Compares characters directly, because std::isdigit follows the C locale and is undefined for the
// negative char values that 8-bit text can contain.
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal digits from pos, at most maxDigits of them (0 = no limit); stops at
// the first non-digit. The value saturates instead of overflowing.
long read_digits(const char* s, size_t len, size_t pos, size_t maxDigits, size_t* endPos = nullptr)
{
    long v = 0;
    size_t i = pos;
    while (i < len && is_digit(s[i]) && (maxDigits == 0 || i - pos < maxDigits))
    {
        // From nine digits on, further digits are still consumed but no longer counted, so the
        // value stays at or below 999999999 and fits a 32-bit long, and the end position still
        // lies behind the whole number.
        if (v < 100000000L)
            v = v * 10 + (s[i] - '0');
        ++i;
    }
    if (endPos)
        *endPos = i;
    return v;
}

// Fixed-position reading for the ISO and HMS parsers: a field that lies beyond the end of the
// text, or does not start with a digit, reads as 0.
long read_int(const std::string& s, size_t pos, size_t count)
{
    if (pos >= s.size())
        return 0;
    return read_digits(s.data(), s.size(), pos, count);
}

// A real number "digits[.digits]" from pos, independent of the process locale.
double read_real(const char* s, size_t len, size_t pos, size_t* endPos)
{
    // Takes no sign and no exponent. A very long run of digits can grow to infinity, which
    // ParseTimeText tests for afterwards.
    double v = 0.0;
    size_t i = pos;
    while (i < len && is_digit(s[i]))
        v = v * 10.0 + (s[i++] - '0');
    if (i < len && s[i] == '.')
    {
        ++i;
        double scale = 0.1;
        while (i < len && is_digit(s[i]))
        {
            v += (s[i++] - '0') * scale;
            scale *= 0.1;
        }
    }
    if (endPos)
        *endPos = i;
    return v;
}

// Milliseconds of the fraction digits after a decimal point: ".5" is 500 ms.
long fraction_to_ms(const char* s, size_t len, size_t pos)
{
    // Digits after the third are cut and not rounded, and missing ones are filled with zeros:
    // ".05" gives 50 and ".1239" gives 123.
    long ms = 0;
    int digits = 0;
    for (size_t i = pos; i < len && is_digit(s[i]) && digits < 3; ++i, ++digits)
        ms = ms * 10 + (s[i] - '0');
    for (; digits < 3; ++digits)
        ms *= 10;
    return ms;
}

std::string print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string print(const char* fmt, ...)
{
    // Longer results are cut at 127 characters, as vsnprintf never writes past the buffer and
    // terminates it.
    char buf[128];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

std::string hms(const SYSTEMTIME& t)
{
    return print("%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
}

// The time with 0-3 decimals of a second; empty for any other precision.
std::string hms_precision(const SYSTEMTIME& t, int precision)
{
    // Decimals are cut, not rounded: 987 ms shows as ".9" or ".98". Rounding up could require a
    // carry into seconds, minutes and hours.
    switch (precision)
    {
    case 0: return hms(t);
    case 1: return print("%02d:%02d:%02d.%01d", t.wHour, t.wMinute, t.wSecond, t.wMilliseconds / 100);
    case 2: return print("%02d:%02d:%02d.%02d", t.wHour, t.wMinute, t.wSecond, t.wMilliseconds / 10);
    case 3: return print("%02d:%02d:%02d.%03d", t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    default: return {};
    }
}

// A null pointer and a record with year, month and day all zero both count as no date, so callers
// may use the pointer once this returns false.
bool no_date(const SYSTEMTIME* t)
{
    return !t || (t->wYear == 0 && t->wMonth == 0 && t->wDay == 0);
}

// Looks at neither the milliseconds nor the date, so midnight counts as no time too, and the
// time-first formatters then return "00:00:00" alone.
bool no_time(const SYSTEMTIME* t)
{
    return !t || (t->wHour == 0 && t->wMinute == 0 && t->wSecond == 0);
}

SYSTEMTIME zero_record()
{
    SYSTEMTIME t;
    std::memset(&t, 0, sizeof t);
    return t;
}

enum class DateOrder
{
    YMD,
    DMY,
    MDY
};

// Reads three numbers with any separators between them, or one unbroken run of 6 or 8 digits, and
// assigns them by order. Null or a text without digits gives an all-zero record. The time fields
// and the day of the week stay zero.
SYSTEMTIME parse_date(const char* text, DateOrder order)
{
    SYSTEMTIME t = zero_record();
    if (!text)
        return t;
    const size_t len = std::strlen(text);
    size_t first = 0;
    while (first < len && !is_digit(text[first]))
        ++first;
    if (first >= len)
        return t;
    long a = 0, b = 0, c = 0;
    size_t end = 0;
    a = read_digits(text, len, first, 0, &end);
    // Text remains after the first number, so it is taken as separated: "15.3.24" in DMY order
    // gives 15, 3 and 24. A number that is not there reads as 0.
    if (end < len)
    {
        size_t p = end;
        while (p < len && !is_digit(text[p]))
            ++p;
        b = read_digits(text, len, p, 0, &end);
        p = end;
        while (p < len && !is_digit(text[p]))
            ++p;
        c = read_digits(text, len, p, 0, &end);
    }
    else
    {
        const size_t count = end - first;
        // Only the digit count tells the packed forms apart. Six digits are three pairs; eight
        // have a four-digit year, whose place depends on the order: "20240315" splits 4-2-2 for
        // YMD and "15032024" splits 2-2-4 for DMY.
        if (count == 6)
        {
            a = read_digits(text, len, first, 2);
            b = read_digits(text, len, first + 2, 2);
            c = read_digits(text, len, first + 4, 2);
        }
        else if (count == 8)
        {
            const size_t w1 = order == DateOrder::YMD ? 4 : 2;
            const size_t w3 = order == DateOrder::YMD ? 2 : 4;
            a = read_digits(text, len, first, w1);
            b = read_digits(text, len, first + w1, 2);
            c = read_digits(text, len, first + w1 + 2, w3);
        }
        else
        {
            a = b = c = 0;
        }
    }
    long year = 0, month = 0, day = 0;
    switch (order)
    {
    case DateOrder::YMD: year = a, month = b, day = c; break;
    case DateOrder::DMY: day = a, month = b, year = c; break;
    case DateOrder::MDY: month = a, day = b, year = c; break;
    }
    // Two-digit years belong to this century: 24 becomes 2024 and 99 becomes 2099.
    if (year < 100)
        year += 2000;
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    return t;
}

// Reads the record as local time. Milliseconds are dropped.
time_t local_seconds(const SYSTEMTIME& t)
{
    std::tm tm{};
    tm.tm_year = static_cast<int>(t.wYear) - 1900;
    tm.tm_mon = static_cast<int>(t.wMonth) - 1;
    tm.tm_mday = t.wDay;
    tm.tm_hour = t.wHour;
    tm.tm_min = t.wMinute;
    tm.tm_sec = t.wSecond;
    // A negative value lets mktime work out whether daylight saving applies on that date. A fixed
    // value would shift times in the other half of the year by an hour.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

} // namespace

std::string FormatShortDate(const SYSTEMTIME& t)
{
    std::string s = Rux::GetLocaleService()->FormatDate(t, DATE_SHORTDATE);
    // Trailing blanks are cut so that callers can append a time after exactly one space.
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string FormatDateTime(const SYSTEMTIME* t, bool withTime)
{
    if (no_date(t))
        return "00:00:00";
    std::string s = FormatShortDate(*t);
    if (withTime)
        s += " " + hms(*t);
    return s;
}

std::string FormatDateTimeMs(const SYSTEMTIME* t, int precision, bool withTime)
{
    if (no_date(t))
        return "00:00:00";
    std::string s = FormatShortDate(*t);
    if (withTime)
        s += " " + hms_precision(*t, precision);
    return s;
}

std::string FormatTimeDate(const SYSTEMTIME* t, bool withDate)
{
    if (no_time(t))
        return "00:00:00";
    std::string s = hms(*t);
    if (withDate)
        s += " " + FormatShortDate(*t);
    return s;
}

std::string FormatTimeDateMs(const SYSTEMTIME* t, int precision, bool withDate)
{
    if (no_time(t))
        return "00:00:00";
    std::string s = hms_precision(*t, precision);
    if (withDate)
        s += " " + FormatShortDate(*t);
    return s;
}

// Zero or negative decimals give whole seconds and more than three are treated as three, since
// hms_precision returns an empty text for other values.
std::string FormatCurrentTime(bool utc, int decimals)
{
    SYSTEMTIME t;
    if (utc)
        GetSystemTime(&t);
    else
        GetLocalTime(&t);
    if (decimals <= 0)
        return hms(t);
    if (decimals > 3)
        decimals = 3;
    return hms_precision(t, decimals);
}

std::string FormatCurrentDate(bool utc)
{
    SYSTEMTIME t;
    if (utc)
        GetSystemTime(&t);
    else
        GetLocalTime(&t);
    return FormatDateTime(&t, false);
}

// Days appear only from 24 hours on, while minutes and seconds are always shown. For 93784 seconds
// style 0 gives "1 d 02:03:04", style 3 "1d 2h 3m 4s" and style 4 "1 day 2hr 3min 4sec".
std::string FormatTimeSpan(const SYSTEMTIME& start, const SYSTEMTIME& end, int style)
{
    // Each field is a number (two digits at least when padded) and its suffix.
    struct Field
    {
        bool padded;
        const char* suffix;
    };
    // The noHours and noMinutes texts stand in when the unit is zero and keep the layout stable:
    // 65 seconds is "00:01:05" in style 0. In style 4 noHours is empty, so the same span is "1min
    // 5sec".
    struct Style
    {
        Field days, hours;
        const char* noHours;
        Field minutes;
        const char* noMinutes;
        Field seconds;
    };
    static const Style styles[] = {
        {{false, " d "}, {true, ":"}, "00:", {true, ":"}, "00:", {true, ""}},
        {{false, " d "}, {true, "h"}, "00h", {true, "'"}, "00'", {true, "\""}},
        {{false, "d "}, {false, "h "}, "0h ", {false, "' "}, "0' ", {false, "\""}},
        {{false, "d "}, {false, "h "}, "0h ", {false, "m "}, "0m ", {false, "s"}},
        {{false, " day "}, {false, "hr "}, "", {false, "min "}, "0min ", {false, "sec"}},
    };
    // A style outside 0 to 4 falls back to the first row, which also keeps the index inside the
    // array.
    const Style& st = styles[(style >= 1 && style <= 4) ? style : 0];
    auto put = [](std::string& out, const Field& f, long long v) {
        std::string n = std::to_string(v);
        if (f.padded && n.size() < 2)
            n.insert(0, 2 - n.size(), '0');
        out += n;
        out += f.suffix;
    };
    long long diff = static_cast<long long>(local_seconds(end)) - static_cast<long long>(local_seconds(start));
    std::string out;
    // The sign is taken off first so that the divisions and remainders below work on a
    // non-negative number; an end 65 seconds before the start gives "-00:01:05".
    if (diff < 0)
    {
        out = "-";
        diff = -diff;
    }
    long long s = diff;
    if (s >= 86400)
    {
        put(out, st.days, s / 86400);
        s %= 86400;
    }
    if (s >= 3600)
    {
        put(out, st.hours, s / 3600);
        s %= 3600;
    }
    else
    {
        out += st.noHours;
    }
    if (s >= 60)
    {
        put(out, st.minutes, s / 60);
        s %= 60;
    }
    else
    {
        out += st.noMinutes;
    }
    put(out, st.seconds, s);
    return out;
}

// Part 0 writes date and time joined by 'T', 1 the date alone, 2 the time alone, and other values
// give an empty text. The offset is printed with its sign and two digits, 5 as "+05:00" and -3 as
// "-03:00"; it is only written out, and the time is not shifted by it.
std::string FormatIso8601(const SYSTEMTIME& t, int part, int offsetHours)
{
    std::string s;
    if (part == 0 || part == 1)
        s += print("%04d-%02d-%02d%s", t.wYear, t.wMonth, t.wDay, part == 0 ? "T" : "");
    if (part == 0 || part == 2)
        s += print("%02d:%02d:%02d.%03d%+03d:00", t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, offsetHours);
    return s;
}

// Changes only the fields the text contains: a date alone leaves the hour, minute, second and
// milliseconds of t as they were, so the caller should pass an initialised record.
bool ParseIso8601(const std::string& text, SYSTEMTIME& t, double* offsetHours)
{
    // Also guarantees that the characters at index 2 and 4, which tell the forms apart, exist.
    if (text.size() < 10)
        return false;
    bool hasDate = false, hasTime = false;
    size_t datePos = 0, timePos = 0;
    size_t tpos = text.find('T');
    if (tpos != std::string::npos)
    {
        if (tpos != 10)
            return false;
        hasDate = hasTime = true;
        timePos = 11;
    }
    else if (text[4] == '-')
    {
        hasDate = true;
    }
    else if (text[2] == ':')
    {
        hasTime = true;
    }
    else
    {
        return false;
    }
    if (hasDate)
    {
        t.wYear = static_cast<WORD>(read_int(text, datePos, 4));
        t.wMonth = static_cast<WORD>(read_int(text, datePos + 5, 2));
        t.wDay = static_cast<WORD>(read_int(text, datePos + 8, 2));
    }
    if (hasTime)
    {
        // The time part is cut out so that the search for a sign below cannot hit the hyphens of
        // the date.
        const std::string tp = timePos < text.size() ? text.substr(timePos) : std::string();
        t.wHour = static_cast<WORD>(read_int(tp, 0, 2));
        t.wMinute = static_cast<WORD>(read_int(tp, 3, 2));
        t.wSecond = static_cast<WORD>(read_int(tp, 6, 2));
        // A time without a fraction is a whole second, not the old record's milliseconds.
        size_t dot = tp.find('.');
        t.wMilliseconds =
            dot == std::string::npos ? 0 : static_cast<WORD>(fraction_to_ms(tp.data(), tp.size(), dot + 1));
        size_t sign = tp.find('+');
        if (sign == std::string::npos)
            sign = tp.find('-');
        // offsetHours is written only when a sign is found, so a caller that needs a default must
        // set it beforehand. "+05:30" gives 5.5 and "-03:30" gives -3.5; the offset is not applied
        // to the fields in t.
        if (sign != std::string::npos && offsetHours)
        {
            double h =
                static_cast<double>(read_int(tp, sign + 1, 2)) + static_cast<double>(read_int(tp, sign + 4, 2)) / 60.0;
            *offsetHours = tp[sign] == '-' ? -h : h;
        }
    }
    t.wDayOfWeek = 0;
    return true;
}

bool ParseTimeHMS(const std::string& text, int& hour, int& minute, int& second, int& milliseconds)
{
    // Cleared before the first test, so the results are zero and not stale when false is returned.
    hour = minute = second = milliseconds = 0;
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    size_t p = 0;
    while (p < colon && !is_digit(text[p]))
        ++p;
    // The colon's position serves as the length, which keeps the hour from reading past it.
    // "7:05:09.25" gives 7, 5, 9 and 250 ms.
    hour = static_cast<int>(read_digits(text.data(), colon, p, 0));
    if (text.size() - colon - 1 >= 2)
        minute = static_cast<int>(read_int(text, colon + 1, 2));
    size_t colon2 = text.find(':', colon + 1);
    if (colon2 != std::string::npos && text.size() - colon2 - 1 >= 2)
        second = static_cast<int>(read_int(text, colon2 + 1, 2));
    size_t dot = text.find('.', colon2 != std::string::npos ? colon2 : 0);
    if (dot != std::string::npos)
        milliseconds = static_cast<int>(fraction_to_ms(text.data(), text.size(), dot + 1));
    return true;
}

SYSTEMTIME ParseDateYMD(const char* text)
{
    return parse_date(text, DateOrder::YMD);
}

SYSTEMTIME ParseDateDMY(const char* text)
{
    return parse_date(text, DateOrder::DMY);
}

SYSTEMTIME ParseDateMDY(const char* text)
{
    return parse_date(text, DateOrder::MDY);
}

// Accepts separated numbers such as "12:34:56.5" and packed digits such as "123456". Null, a text
// without a number and seconds too large for the field give an all-zero record.
SYSTEMTIME ParseTimeText(const char* text)
{
    SYSTEMTIME t = zero_record();
    if (!text)
        return t;
    const size_t len = std::strlen(text);
    auto next_number = [&](size_t from) {
        while (from < len && !is_digit(text[from]) && text[from] != '.')
            ++from;
        return from;
    };
    const size_t first = next_number(0);
    if (first >= len)
        return t;
    size_t end = first;
    long hour = read_digits(text, len, first, 0, &end);
    long minute = 0, second = 0;
    // Negative means the seconds were read as an integer into second, or not at all; the
    // conversion at the end is then skipped and second is kept.
    double realSeconds = -1.0;
    if (end < len && text[end] != '.')
    {
        size_t p = next_number(end);
        long m = 0;
        size_t mEnd = p;
        if (p < len)
            m = read_digits(text, len, p, 0, &mEnd);
        minute = m;
        p = next_number(mEnd);
        if (p < len)
            realSeconds = read_real(text, len, p, nullptr);
        else
            realSeconds = 0.0;
    }
    else
    {
        const size_t count = len - first;
        size_t p = first;
        // Each call moves p past the digits it read, so the calls below must run from left to
        // right, which the comma operator guarantees.
        auto take = [&](size_t width) {
            size_t e = p;
            long v = read_digits(text, len, p, width, &e);
            p = e;
            return v;
        };
        switch (count)
        {
        // An odd count means a one-digit hour: "930" is 9:30 and "93015" is 9:30:15.
        case 3: hour = take(1), minute = take(2); break;
        case 4: hour = take(2), minute = take(2); break;
        case 5: hour = take(1), minute = take(2), second = take(2); break;
        case 6: hour = take(2), minute = take(2), second = take(2); break;
        // Any other length takes up to two digits each for hour and minute and reads the rest as
        // real seconds: "123456.5" is 12:34:56 and 500 ms, and "7" is seven o'clock.
        default:
            hour = take(2), minute = take(2);
            realSeconds = read_real(text, len, p, nullptr);
            break;
        }
    }
    // The seconds land in a 16-bit field: a longer run of digits, or one that
    // reads as infinity, is refused rather than converted out of range.
    if (!std::isfinite(realSeconds) || realSeconds >= 65536.0)
        return zero_record();
    if (realSeconds > 0.0)
    {
        double whole = std::floor(realSeconds);
        second = static_cast<long>(whole);
        // Rounds to the nearest millisecond, as the binary fraction may lie slightly below the
        // written one. 12.9996 gives 1000 ms here, which becomes 13 s and 0 ms.
        long ms = static_cast<long>(std::floor((realSeconds - whole) * 1000.0 + 0.5));
        if (ms >= 1000)
        { // rounding reached the next second
            ms -= 1000;
            ++second;
        }
        t.wMilliseconds = static_cast<WORD>(ms);
    }
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    return t;
}

// Text that ParseTimeText cannot read yields 0, the same as midnight. "1:30:15.5" gives 3600 +
// 1800 + 15.5 = 5415.5.
double TimeTextToSeconds(const char* text)
{
    SYSTEMTIME t = ParseTimeText(text);
    return t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond + t.wMilliseconds * 0.001;
}

// Tests each field on its own and does not compare the day with the length of the month. Years
// before 1980 are refused.
bool IsValidDate(const sDateRecord& date)
{
    return date.day >= 1 && date.day <= 31 && date.month >= 1 && date.month <= 12 && date.year >= 1980;
}
