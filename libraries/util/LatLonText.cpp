#include "libraries/util/LatLonText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <string>
#include <vector>

#include "libraries/core/LanguageCharacters.h"
#include "libraries/util/TextSplit.h"
#include "platform/win32/LocaleService.h"

namespace
{
// What a format prints from a record.
enum class Values
{
    Dms,            // degrees, minutes, seconds, letter
    DecimalMinutes, // degrees, minutes + seconds / 60, letter
    Degrees,        // signed decimal degrees
    SignedDms,      // degrees, minutes, seconds; "+" becomes "-" south and west
    SignedMinutes,  // degrees, decimal minutes; likewise
    Radians,
};

struct FormatEntry
{
    const char* latPattern[2];
    const char* lonPattern[2];
    const char* latPrintf[2];
    const char* lonPrintf[2];
    Values values;
    bool carries;
    float limit[2];
};

// [normal, high precision]; formats without a high-precision form repeat the normal one.
const FormatEntry kFormats[kLatLonFormatCount] = {
    {{"dd;mm;ss.sss H", "dd;mm;ss.sssss H"},
     {"ddd;mm;ss.sss H", "ddd;mm;ss.sssss H"},
     {"%2d;%02.2d;%06.3lf %1c", "%2d;%02.2d;%08.5lf %1c"},
     {"%3d;%02.2d;%06.3lf %1c", "%3d;%02.2d;%08.5lf %1c"},
     Values::Dms,
     true,
     {59.9995f, 59.999995f}},
    {{"dd;mm.mmmmm H", "dd;mm.mmmmmmm H"},
     {"ddd;mm.mmmmm H", "ddd;mm.mmmmmmm H"},
     {"%2d;%08.5lf %1c", "%2d;%010.7lf %1c"},
     {"%3d;%08.5lf %1c", "%3d;%010.7lf %1c"},
     Values::DecimalMinutes,
     true,
     {59.9997f, 59.999997f}},
    {{"+dd.ddddddd", "+dd.ddddddddd"},
     {"+ddd.ddddddd", "+ddd.ddddddddd"},
     {"%11.7lf", "%13.9lf"},
     {"%12.7lf", "%14.9lf"},
     Values::Degrees,
     false,
     {0, 0}},
    {{"dddmmss.sssH", "dddmmss.sssH"},
     {"dddmmss.sssH", "dddmmss.sssH"},
     {"%3.3d%2.2d%06.3lf%1c", "%3.3d%2.2d%06.3lf%1c"},
     {"%3.3d%2.2d%06.3lf%1c", "%3.3d%2.2d%06.3lf%1c"},
     Values::Dms,
     true,
     {59.9995f, 59.9995f}},
    {{"dd;mm;ss.s H", "dd;mm;ss.s H"},
     {"ddd;mm;ss.s H", "ddd;mm;ss.s H"},
     {"%2d;%2.2d;%04.1lf %1c", "%2d;%2.2d;%04.1lf %1c"},
     {"%3d;%2.2d;%04.1lf %1c", "%3d;%2.2d;%04.1lf %1c"},
     Values::Dms,
     true,
     {59.95f, 59.95f}},
    {{"dd;mm;ss.sssss H", "dd;mm;ss.sssssss H"},
     {"ddd;mm;ss.sssss H", "ddd;mm;ss.sssssss H"},
     {"%2d;%02.2d;%08.5lf %1c", "%2d;%02.2d;%010.7lf %1c"},
     {"%3d;%02.2d;%08.5lf %1c", "%3d;%02.2d;%010.7lf %1c"},
     Values::Dms,
     true,
     {59.999995f, 59.99999995f}},
    {{"dd;mm.mmmmmmm H", "dd;mm.mmmmmmmmm H"},
     {"ddd;mm.mmmmmmm H", "ddd;mm.mmmmmmmmm H"},
     {"%2d;%010.7lf %1c", "%2d;%012.9lf %1c"},
     {"%3d;%010.7lf %1c", "%3d;%012.9lf %1c"},
     Values::DecimalMinutes,
     true,
     {59.999997f, 59.99999997f}},
    {{"+dd.ddddddddd", "+dd.ddddddddddd"},
     {"+ddd.ddddddddd", "+ddd.ddddddddddd"},
     {"%13.9lf", "%15.11lf"},
     {"%14.9lf", "%16.11lf"},
     Values::Degrees,
     false,
     {0, 0}},
    {{"+dd;mm;ss.sss", "+dd;mm;ss.sssss"},
     {"+ddd;mm;ss.sss", "+ddd;mm;ss.sssss"},
     {"%+3d;%02.2d;%06.3lf", "%+3d;%02.2d;%08.5lf"},
     {"%+4d;%02.2d;%06.3lf", "%+4d;%02.2d;%08.5lf"},
     Values::SignedDms,
     true,
     {59.9995f, 59.999995f}},
    {{"+dd;mm.mmmmm", "+dd;mm.mmmmmmm"},
     {"+ddd;mm.mmmmm", "+ddd;mm.mmmmmmm"},
     {"%+3d;%08.5lf", "%+3d;%010.7lf"},
     {"%+4d;%08.5lf", "%+4d;%010.7lf"},
     Values::SignedMinutes,
     true,
     {59.9997f, 59.999997f}},
    {{"dd;mm;ss.sssH", "dd;mm;ss.sssssH"},
     {"ddd;mm;ss.sssH", "ddd;mm;ss.sssssH"},
     {"%02d;%02.2d;%06.3lf%1c", "%02d;%02.2d;%08.5lf%1c"},
     {"%03d;%02.2d;%06.3lf%1c", "%03d;%02.2d;%08.5lf%1c"},
     Values::Dms,
     true,
     {59.9995f, 59.999995f}},
    {{"+dd;mm;ss.sssss", "+dd;mm;ss.sssssss"},
     {"+ddd;mm;ss.sssss", "+ddd;mm;ss.sssssss"},
     {"%+3d;%02.2d;%08.5lf", "%+3d;%02.2d;%010.7lf"},
     {"%+4d;%02.2d;%08.5lf", "%+4d;%02.2d;%010.7lf"},
     Values::SignedDms,
     true,
     {59.999995f, 59.99999995f}},
    {{"ddmm.mmmmmm,H", "ddmm.mmmmmm,H"},
     {"dddmm.mmmmmm,H", "dddmm.mmmmmm,H"},
     {"%2d%09.6lf,%1c", "%2d%09.6lf,%1c"},
     {"%3d%09.6lf,%1c", "%3d%09.6lf,%1c"},
     Values::DecimalMinutes,
     true,
     {59.99997f, 59.99997f}},
    {{"dd mm.mmmmH", "dd mm.mmmmH"},
     {"ddd mm.mmmmH", "ddd mm.mmmmH"},
     {"%2d %07.4lf%1c", "%2d %07.4lf%1c"},
     {"%3d %07.4lf%1c", "%3d %07.4lf%1c"},
     Values::DecimalMinutes,
     true,
     {59.997f, 59.997f}},
    {{"+r.rrrrrrrrrr", "+r.rrrrrrrrrrrr"},
     {"+r.rrrrrrrrrr", "+r.rrrrrrrrrrrr"},
     {"%13.10lf", "%15.12lf"},
     {"%13.10lf", "%15.12lf"},
     Values::Radians,
     false,
     {0, 0}},
};

bool InRange(LatLonFormat format)
{
    return format >= 0 && format < kLatLonFormatCount;
}

// Print formats here come from the table or are built from the number of decimals.
CString FormatRuntime(const char* format, ...)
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

// A precision printf can take; negative counts would make the built format invalid.
int ClampDecimals(int decimals)
{
    return std::clamp(decimals, 0, 20);
}

char UpperChar(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool IsNegativeLetter(char c)
{
    return c == 'S' || c == 'W' || c == 's' || c == 'w';
}

// Whole degrees of a value that may be corrupt: kept within int, NaN as 0.
int WholePart(double a)
{
    if (!(a >= 0.0))
        return 0;
    if (a >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(std::floor(a));
}

// Reads a decimal number ([sign] digits [. digits] [e [sign] digits]) starting at pos;
// end is where it stopped, pos when there is none. Locale-independent.
bool ScanReal(const std::string& s, std::size_t pos, double& value, std::size_t& end, bool allowSign)
{
    std::size_t i = pos;
    if (allowSign && i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const std::size_t mantissa = i;
    std::size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.')
    {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    if (digits == 0)
    {
        end = pos;
        return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
        {
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            i = j;
        }
    }
    double v = 0.0;
    const auto r = std::from_chars(s.data() + mantissa, s.data() + i, v);
    if (r.ec == std::errc::result_out_of_range)
    {
        // Too large or too small for a double: the C run time gives infinity or 0.
        const std::size_t e = s.find_first_of("eE", mantissa);
        v = (e < i && s[e + 1] == '-') ? 0.0 : HUGE_VAL;
    }
    value = (mantissa > pos && s[pos] == '-') ? -v : v;
    end = i;
    return true;
}

// Prefix value as the C run time's atof gives it, without its locale: 0 when nothing reads.
double LeadingReal(const std::string& s)
{
    std::size_t i = s.find_first_not_of(" \t\r\n");
    if (i == std::string::npos)
        return 0.0;
    double v = 0.0;
    std::size_t end = 0;
    return ScanReal(s, i, v, end, true) ? v : 0.0;
}

bool WholeField(const std::string& field, double& value, bool whole)
{
    if (field.empty())
        return false;
    if (whole)
    {
        std::size_t i = (field[0] == '+' || field[0] == '-') ? 1 : 0;
        if (i == field.size() || field.find_first_not_of("0123456789", i) != std::string::npos)
            return false;
    }
    std::size_t end = 0;
    if (!ScanReal(field, 0, value, end, true) || end != field.size())
        return false;
    return std::isfinite(value);
}

std::string TrimCopy(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

void RemoveAll(std::string& s, char c)
{
    s.erase(std::remove(s.begin(), s.end(), c), s.end());
}

bool ParseTypedAngle(const CString& text, double& degrees, char negativeLetter, char positiveLetter, double low,
                     double high, double signedLow, double signedHigh)
{
    std::string s = text.str();
    for (auto& c : s)
        c = UpperChar(c);
    s = TrimCopy(s);
    double sign = 1.0;
    if (s.find(negativeLetter, 1) != std::string::npos)
    {
        RemoveAll(s, negativeLetter);
        sign = -1.0;
    }
    else if (s.find('-') == std::string::npos)
    {
        if (s.find(positiveLetter, 1) != std::string::npos)
            RemoveAll(s, positiveLetter);
    }
    else
    {
        RemoveAll(s, '-');
        sign = -1.0;
    }
    std::replace(s.begin(), s.end(), ',', '.');
    double value;
    const std::size_t blank = s.find(' ');
    if (blank == std::string::npos)
        value = LeadingReal(s);
    else
    {
        const double d = LeadingReal(s);
        const double m = LeadingReal(TrimCopy(s.substr(blank + 1)));
        if (!(m < 60.0))
            return false;
        value = d + m / 60.0;
    }
    const double result = sign * value;
    if (!(value >= low && value <= high) || !(result >= signedLow && result <= signedHigh))
        return false;
    degrees = result;
    return true;
}

CString FormatMinutes(double value, int decimals, const char* degreesFormat, char positive, char negative)
{
    decimals = ClampDecimals(decimals);
    const int width = decimals > 0 ? decimals + 3 : 2;
    const CString format = FormatRuntime("%s %%0%d.%dlf %%c", degreesFormat, width, decimals);
    const double a = std::fabs(value);
    int degrees = WholePart(a);
    double minutes = (a - std::floor(a)) * 60.0;
    // Minutes that would print as 60 carry into the degrees.
    if (minutes >= 60.0 - 0.5 * std::pow(10.0, -decimals))
    {
        minutes = 0.0;
        if (degrees < INT_MAX)
            ++degrees;
    }
    return FormatRuntime(format, degrees, minutes, value < 0 ? negative : positive);
}
} // namespace

CString GetLatLonFormatPattern(LatLonFormat format, bool isLatitude, bool highPrecision)
{
    if (!InRange(format))
        return CString();
    const auto& e = kFormats[format];
    return CString(isLatitude ? e.latPattern[highPrecision] : e.lonPattern[highPrecision]);
}

CString GetLatLonFormatMask(LatLonFormat format, bool isLatitude, bool highPrecision)
{
    std::string s = GetLatLonFormatPattern(format, isLatitude, highPrecision).str();
    for (auto& c : s)
    {
        if (c == 'd' || c == 'm' || c == 's' || c == 'r' || c == '+')
            c = '#';
        else if (c == 'H')
            c = isLatitude ? 'N' : 'E';
    }
    return CString(s);
}

CString GetLatLonFormatPrintf(LatLonFormat format, bool isLatitude, bool highPrecision)
{
    if (!InRange(format))
        return CString();
    const auto& e = kFormats[format];
    return CString(isLatitude ? e.latPrintf[highPrecision] : e.lonPrintf[highPrecision]);
}

char DegreesToDms(double degrees, bool isLatitude, sDMS& dms, float carryLimit)
{
    dms = sDMS{};
    const bool positive = degrees >= 0.0 || std::isnan(degrees);
    const double a = std::fabs(degrees);
    dms.degrees = WholePart(a);
    const double f = std::isfinite(a) ? (a - std::floor(a)) * 60.0 : 0.0;
    dms.minutes = static_cast<int>(std::floor(f));
    dms.seconds = static_cast<float>((f - dms.minutes) * 60.0);
    if (dms.seconds >= carryLimit)
    {
        dms.seconds = 0.0f;
        ++dms.minutes;
    }
    if (dms.minutes >= 60)
    {
        dms.minutes = 0;
        if (dms.degrees < INT_MAX)
            ++dms.degrees;
    }
    dms.hemisphere = isLatitude ? (positive ? 'N' : 'S') : (positive ? 'E' : 'W');
    return dms.hemisphere;
}

void SplitDegrees(double value, bool isLatitude, int& degrees, int& minutes, float& seconds, char& hemisphere)
{
    const bool positive = value >= 0.0 || std::isnan(value);
    const double a = std::fabs(value);
    degrees = WholePart(a);
    const double f = std::isfinite(a) ? (a - std::floor(a)) * 60.0 : 0.0;
    minutes = static_cast<int>(std::floor(f));
    seconds = static_cast<float>((f - minutes) * 60.0);
    hemisphere = isLatitude ? (positive ? 'N' : 'S') : (positive ? 'E' : 'W');
}

double DmsToDegrees(int degrees, int minutes, double seconds, char hemisphere)
{
    const double v = degrees + minutes / 60.0 + seconds / 3600.0;
    return IsNegativeLetter(hemisphere) ? -v : v;
}

double DmsToDegrees(const sDMS& dms)
{
    return DmsToDegrees(dms.degrees, dms.minutes, dms.seconds, dms.hemisphere);
}

double DmsToRadians(const sDMS& dms)
{
    return DmsToDegrees(dms) * kDegreesToRadians;
}

double DmsToRadians(double degrees, double minutes, double seconds, char sign)
{
    const double v = degrees + minutes / 60.0 + seconds / 3600.0;
    return (sign == '-' || IsNegativeLetter(sign) ? -v : v) * kDegreesToRadians;
}

CString FormatDms(LatLonFormat format, const sDMS& dms, bool isLatitude, bool highPrecision)
{
    if (!InRange(format))
        return CString();
    const auto& e = kFormats[format];
    const char* fmt = isLatitude ? e.latPrintf[highPrecision] : e.lonPrintf[highPrecision];
    const double decimalMinutes = dms.minutes + dms.seconds / 60.0;
    const bool southOrWest = UpperChar(dms.hemisphere) == 'S' || UpperChar(dms.hemisphere) == 'W';
    CString s;
    switch (e.values)
    {
    case Values::Dms:
        return FormatRuntime(fmt, dms.degrees, dms.minutes, static_cast<double>(dms.seconds), dms.hemisphere);
    case Values::DecimalMinutes: return FormatRuntime(fmt, dms.degrees, decimalMinutes, dms.hemisphere);
    case Values::Degrees: return FormatRuntime(fmt, DmsToDegrees(dms));
    case Values::Radians: return FormatRuntime(fmt, DmsToDegrees(dms) * kDegreesToRadians);
    case Values::SignedDms: s = FormatRuntime(fmt, dms.degrees, dms.minutes, static_cast<double>(dms.seconds)); break;
    case Values::SignedMinutes: s = FormatRuntime(fmt, dms.degrees, decimalMinutes); break;
    }
    if (southOrWest)
        s.Replace('+', '-');
    return s;
}

CString FormatDmsByHemisphere(LatLonFormat format, const sDMS& dms, bool highPrecision)
{
    const char h = UpperChar(dms.hemisphere);
    return FormatDms(format, dms, h == 'N' || h == 'S', highPrecision);
}

CString FormatLatLon(LatLonFormat format, double degrees, bool isLatitude, bool highPrecision)
{
    if (!InRange(format))
        return CString();
    const auto& e = kFormats[format];
    // Formats that print a rebuilt value carry nothing.
    const float limit = e.carries ? e.limit[highPrecision] : HUGE_VALF;
    sDMS dms;
    DegreesToDms(degrees, isLatitude, dms, limit);
    return FormatDms(format, dms, isLatitude, highPrecision);
}

bool ParseLatLon(CString& text, double& degrees)
{
    degrees = 0.0;
    text.Trim();
    text.MakeUpper();
    std::string s = text.str();
    if (s.empty())
        return false;
    bool negative = false;
    if (s[0] == '-')
    {
        negative = true;
        s.erase(0, 1);
    }
    if (!s.empty() && std::string("NSEW").find(s.back()) != std::string::npos)
    {
        if (s.back() == 'S' || s.back() == 'W')
            negative = !negative;
        s.pop_back();
    }
    std::vector<std::string> fields = Rux::split(s, ';');
    for (auto& f : fields)
        f = TrimCopy(f);
    if (fields.empty() || fields.size() > 3)
        return false;
    double parts[3] = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        // The last field is real, the ones before it whole.
        const bool whole = i + 1 < fields.size();
        if (!WholeField(fields[i], parts[i], whole) || parts[i] < 0.0)
            return false;
    }
    const double value = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
    degrees = negative ? -value : value;
    return true;
}

bool ParseLatLonToDms(const CString& text, sDMS& dms, bool isLatitude)
{
    dms = sDMS{};
    dms.hemisphere = isLatitude ? 'N' : 'E';
    CString copy(text);
    double degrees = 0.0;
    if (!ParseLatLon(copy, degrees))
        return false;
    DegreesToDms(degrees, isLatitude, dms, kDefaultCarryLimit);
    return true;
}

double ParseAngleText(const char* text)
{
    if (text == nullptr)
        return 0.0;
    const std::string s(text);
    const std::size_t signPos = s.find_first_of("nNeEsSwW+-");
    const bool negative = signPos != std::string::npos && (s[signPos] == '-' || IsNegativeLetter(s[signPos]));
    double parts[3] = {0.0, 0.0, 0.0};
    std::size_t pos = 0;
    for (double& part : parts)
    {
        const std::size_t digit = s.find_first_of("0123456789", pos);
        if (digit == std::string::npos)
            break;
        std::size_t end = digit;
        ScanReal(s, digit, part, end, false);
        pos = end;
    }
    const double value = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
    return negative ? -value : value;
}

double ParseAngleTextToRadians(const char* text)
{
    return ParseAngleText(text) * kDegreesToRadians;
}

bool IsValidLatitude(double degrees)
{
    return degrees >= -90.0 && degrees <= 90.0;
}

bool IsValidLongitude(double degrees)
{
    return degrees >= -180.0 && degrees <= 180.0;
}

bool IsValidLatitude(const sDMS& dms)
{
    const char h = dms.hemisphere;
    return (h == 'N' || h == 'n' || h == 'S' || h == 's') && IsValidLatitude(DmsToDegrees(dms));
}

bool IsValidLongitude(const sDMS& dms)
{
    const char h = dms.hemisphere;
    return (h == 'E' || h == 'e' || h == 'W' || h == 'w') && IsValidLongitude(DmsToDegrees(dms));
}

void FillLatLonFormatCombo(ILatLonFormatList* combo, int level)
{
    if (combo == nullptr)
        return;
    combo->ResetContent();
    struct Item
    {
        int format;
        int minimumLevel;
    };
    static const Item kItems[] = {{5, 1}, {0, 0}, {6, 1}, {1, 0}, {7, 1}, {2, 0}};
    for (const auto& item : kItems)
    {
        if (level < item.minimumLevel)
            continue;
        const int index = combo->AddString(GetLatLonFormatPattern(item.format, false, level >= 2));
        combo->SetItemData(index, static_cast<DWORD>(item.format));
    }
}

CString FormatLatitudeMinutes(double degrees, int decimals)
{
    return FormatMinutes(degrees, decimals, "%02d", 'N', 'S');
}

CString FormatLongitudeMinutes(double degrees, int decimals)
{
    return FormatMinutes(degrees, decimals, "%03d", 'E', 'W');
}

CString FormatLatLonMinutesPair(double latitude, double longitude, int decimals)
{
    return FormatLatitudeMinutes(latitude, decimals) + "  " + FormatLongitudeMinutes(longitude, decimals);
}

CString FormatLatLonSeconds(double degrees, int decimals, bool isLatitude)
{
    decimals = ClampDecimals(decimals);
    const char letter = isLatitude ? (degrees >= 0 ? 'N' : 'S') : (degrees >= 0 ? 'E' : 'W');
    const double a = std::fabs(degrees);
    int whole = WholePart(a);
    const double f = std::isfinite(a) ? (a - std::floor(a)) * 60.0 : 0.0;
    int minutes = static_cast<int>(std::floor(f));
    double seconds = (f - minutes) * 60.0;
    if (seconds >= 60.0 - 0.5 * std::pow(10.0, -decimals))
    {
        seconds -= 60.0;
        ++minutes;
    }
    if (minutes >= 60)
    {
        minutes -= 60;
        if (whole < INT_MAX)
            ++whole;
    }
    const int width = decimals > 0 ? decimals + 3 : 2;
    const CString format = FormatRuntime("%%2d;%%02d;%%0%d.%dlf%%c", width, decimals);
    return FormatRuntime(format, whole, minutes, std::fabs(seconds), letter);
}

bool ParseLatitudeText(const CString& text, double& degrees)
{
    return ParseTypedAngle(text, degrees, 'S', 'N', -HUGE_VAL, HUGE_VAL, -90.0, 90.0);
}

bool ParseLongitudeText(const CString& text, double& degrees)
{
    return ParseTypedAngle(text, degrees, 'W', 'E', -180.0, 360.0, -HUGE_VAL, HUGE_VAL);
}

CString FormatAngle360(double degrees, int decimals)
{
    // Fetched once: the language does not change while the program runs.
    static const std::string degreeSign = GetSpecialCharacterText(Rux::GetLocaleService()->GetLanguageId(), 3);
    decimals = ClampDecimals(decimals);
    // fmod instead of repeated subtraction, which never ends for huge values.
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0)
        a += 360.0;
    if (a >= 360.0)
        a -= 360.0;
    const CString format = FormatRuntime("%%.%dlf%s", decimals, degreeSign.c_str());
    return FormatRuntime(format, a);
}
