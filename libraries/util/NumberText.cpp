#include "libraries/util/NumberText.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/LocaleService.h"

namespace
{
// Print formats here are built at run time from the number of decimals.
CString NumberFormatRuntime(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CString s;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    s.FormatV(format, args);
#pragma GCC diagnostic pop
    va_end(args);
    return s;
}

char CrtDecimalPoint()
{
    const std::lconv* lc = std::localeconv();
    return (lc && lc->decimal_point && lc->decimal_point[0]) ? lc->decimal_point[0] : '.';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string TrimBlanks(const char* text)
{
    std::string s(text);
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Groups the digits of a whole number in threes with the locale's separator.
std::string GroupDigits(const std::string& digits, const std::string& separator)
{
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

CString FormatKilobytesImpl(double bytes, bool compact)
{
    double v = bytes / 1024.0;
    if (compact)
    {
        const char* unit = "KB";
        if (v >= 1024.0)
        {
            v /= 1024.0;
            unit = "MB";
            if (v >= 1024.0)
            {
                v /= 1024.0;
                unit = "GB";
            }
        }
        CString s;
        s.Format("%.1lf%s", v, unit);
        return s;
    }
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", std::ceil(v));
    const auto locale = Rux::GetLocaleService();
    const std::string grouped = GroupDigits(digits, locale->GetLocaleInfo(LOCALE_STHOUSAND));
    return CString(grouped + "KB");
}
} // namespace

CString GetDecimalSeparator()
{
    const std::string sep = Rux::GetLocaleService()->GetLocaleInfo(LOCALE_SDECIMAL);
    return sep.empty() ? CString(".") : CString(sep);
}

CString FormatKilobytes(std::uint32_t bytes, bool compact)
{
    return FormatKilobytesImpl(static_cast<double>(bytes), compact);
}

CString FormatKilobytes(std::uint64_t bytes, bool compact)
{
    return FormatKilobytesImpl(static_cast<double>(bytes), compact);
}

CString FormatByteSize(double bytes)
{
    CString s;
    if (bytes < 1024.0)
    {
        s.Format("%d bytes", static_cast<int>(bytes));
        return s;
    }
    double v = bytes / 1024.0;
    const char* unit = "KB";
    if (v >= 1024.0)
    {
        v /= 1024.0;
        unit = "MB";
        if (v >= 1024.0)
        {
            v /= 1024.0;
            unit = "GB";
        }
    }
    s.Format("%.1lf %s", v, unit);
    return s;
}

CString FormatByteSizeShort(std::int32_t bytes)
{
    double v = bytes;
    const char* unit = "B";
    if (bytes > 1048576)
    {
        v /= 1048576.0;
        unit = "MB";
    }
    else if (bytes > 1023)
    {
        v /= 1024.0;
        unit = "KB";
    }
    CString s;
    s.Format("%.2f %s", v, unit);
    return s;
}

int GetAutoDecimals(double value)
{
    if (value == 0.0)
        return 1;
    const double a = std::fabs(value);
    if (a < 0.00001)
        return 6;
    if (a < 0.0001)
        return 5;
    if (a < 0.001)
        return 4;
    if (a < 0.01)
        return 3;
    if (a < 0.1)
        return 2;
    if (a < 1.0)
        return 1;
    return 0;
}

CString FormatDistance(double nauticalMiles, int decimals, int unit)
{
    if (decimals == -1)
        decimals = GetAutoDecimals(nauticalMiles);
    if (unit == kDistanceAuto)
        unit = nauticalMiles < 0.54 ? kDistanceMetres : kDistanceNauticalMiles;
    switch (unit)
    {
    case kDistanceNauticalMiles: return NumberFormatRuntime(NumberFormatRuntime("%%.%dlf NM", decimals), nauticalMiles);
    case kDistanceMetres:
        return NumberFormatRuntime(NumberFormatRuntime("%%.%dlf m", decimals), nauticalMiles * 1852.0);
    case kDistanceKilometres:
        return NumberFormatRuntime(NumberFormatRuntime("%%.%dlf km", decimals), nauticalMiles * 1.852);
    default: return CString();
    }
}

CString FormatValueWithUnit(double value, int decimals, const CString& unit)
{
    if (decimals == -1)
        decimals = GetAutoDecimals(value);
    // The unit goes in as an argument so that a "%" in it is printed, not interpreted.
    return NumberFormatRuntime(NumberFormatRuntime("%%.%dlf %%s", decimals), value, unit.GetString());
}

void TrimTrailingZeros(CString& text, int minimumDecimals)
{
    std::string& s = text.str();
    std::string sep = GetDecimalSeparator().str();
    if (s.find(sep) == std::string::npos)
        sep = ".";
    const std::size_t d = s.rfind(sep);
    if (d == std::string::npos)
        return;
    const std::size_t fractionStart = d + sep.size();
    std::size_t end = s.size(); // one past the last kept character
    while (end > fractionStart && s[end - 1] == '0')
        --end;
    if (end == fractionStart)
        end = d; // nothing but zeros: drop the separator too
    if (minimumDecimals > 0)
    {
        const std::size_t kept = end > fractionStart ? end - fractionStart : 0;
        if (kept < static_cast<std::size_t>(minimumDecimals))
            end = std::min(s.size(), fractionStart + static_cast<std::size_t>(minimumDecimals));
    }
    s.resize(end);
}

CString FormatFixed(double value, int decimals)
{
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", decimals < 0 ? 0 : (decimals > 15 ? 15 : decimals), value);
    // Only zeros and the separator after the minus: the value rounded to zero.
    const size_t length = std::strlen(text);
    if (text[0] == '-' && std::strspn(text + 1, "0.,") == length - 1)
        return CString(text + 1);
    return CString(text);
}

CString FormatDoubleTrimmed(double value, int minimumDecimals)
{
    CString s;
    s.Format("%.10lf", value);
    TrimTrailingZeros(s, minimumDecimals);
    return s;
}

CString FormatFloatTrimmed(float value, int minimumDecimals)
{
    CString s;
    s.Format("%.6lf", static_cast<double>(value));
    TrimTrailingZeros(s, minimumDecimals);
    return s;
}

CString FormatStation(double value, int decimals)
{
    const double n = std::trunc(value * 10.0);
    const double r = std::fabs(value) * 1000.0 - std::fabs(n) * 100.0;
    const int width = decimals != 0 ? decimals + 3 : 2;
    const CString format = NumberFormatRuntime("%%d%%c%%0%d.%dlf", width, decimals);
    return NumberFormatRuntime(format, static_cast<int>(n), value < 0 ? '-' : '+', r);
}

void RoundNumberText(CString& text, int& decimals)
{
    if (!IsNumberText(text) || decimals < 0 || text.Find('.') < 0)
        return;
    const float v = static_cast<float>(std::atof(text));
    text.Format("%.*f", decimals, static_cast<double>(v));
}

bool IsNumberText(const char* text)
{
    if (text == nullptr)
        return false;
    const std::string s = TrimBlanks(text);
    if (s.empty())
        return false;
    const char point = CrtDecimalPoint();
    int points = 0, plus = 0, minus = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        const char c = s[i];
        if (IsDigit(c))
            continue;
        if (c == point)
        {
            if (++points > 1)
                return false;
        }
        else if (c == '+' || c == '-')
        {
            int& count = c == '+' ? plus : minus;
            if (++count > 1 || i != 0)
                return false;
        }
        else
            return false;
    }
    return true;
}

bool HasOnlyIntegerChars(const char* text)
{
    if (text == nullptr)
        return false;
    const std::string s = TrimBlanks(text);
    if (s.empty())
        return false;
    return s.find_first_not_of("-+0123456789") == std::string::npos;
}

bool ExtractNumber(const char* text, double& value)
{
    if (text == nullptr)
        return false;
    const std::size_t len = std::strlen(text);
    if (len == 1)
    {
        if (!IsDigit(text[0]))
            return false;
        value = text[0] - '0';
        return true;
    }
    if (len == 0)
        return false;
    std::size_t start = len;
    for (std::size_t i = 0; i + 1 < len; ++i)
    {
        if (IsDigit(text[i]) || (text[i] == '-' && IsDigit(text[i + 1])))
        {
            start = i;
            break;
        }
        if (IsDigit(text[i + 1]))
        {
            start = i + 1;
            break;
        }
    }
    if (start == len)
        return false;
    const char point = CrtDecimalPoint();
    std::size_t end = start + 1;
    while (end < len && (IsDigit(text[end]) || text[end] == point))
        ++end;
    const std::string run(text + start, end - start);
    const double v = std::strtod(run.c_str(), nullptr);
    if (v == -3.4028234663852886e38)
        return false;
    value = v;
    return true;
}
