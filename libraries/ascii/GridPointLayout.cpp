/*
 * Reads and writes grid points as text lines, steered by a list of fields that each hold a
 * category, a format, a scale and columns. Reading goes from SplitLine, which cuts a line into
 * tokens, to ParseLine, which turns them into a record; writing goes from FormatLine through
 * CField::FormatValue. An empty delimiter means fixed columns, and then UpdateLineWidth must have
 * run after the last column change, because FormatLine builds on lineWidth and on matching start,
 * end and length. Category and format numbers are shared by the tables, checks and switches below,
 * so a new one has to be added to each of them.
 */
#include "libraries/ascii/GridPointLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "libraries/core/RUXTime.h"
#include "libraries/core/TimeText.h"
#include "libraries/util/NumberText.h"
#include "libraries/util/TextSplit.h"
#include "platform/mfc/File.h"

namespace GridPointAscii
{
namespace
{
// The day that CRUXTime::m_day holds for 1 January 1970; GridParseDate subtracts it to count from
// there.
constexpr int kUnixEpochDay = 40587;
// Blanks that WriteHeader reserves on the first line for WriteLineCount to overwrite. A 32-bit
// count needs at most 11 characters, so it cannot reach the line end.
constexpr std::size_t kLineCountPlaceholder = 20;

// The order matters: IsFormatValid tests ranges of these values, and the number of decimals is the
// format minus kDecimals0, so 17 means two.
enum FormatId : std::uint32_t
{
    kNotApplicable = 0,
    kAutoDetect = 1,
    kNmea = 2,
    kDms = 3,
    kDmm = 4,
    kDdd = 5,
    kSecondsSince1970 = 9,
    kDayFirst = 10,
    kYearFirst = 11,
    kLocalSettings = 12,
    kDecimals0 = 15,
    kDecimals5 = 20,
};

// Latitudes and longitudes, whether of the point itself, the deepest or the shallowest one. They
// share the angle formats and are written by FormatLatLon.
bool IsGeographicCategory(std::uint32_t c)
{
    return c == 3 || c == 4 || c == 13 || c == 14 || c == 18 || c == 19;
}

// Categories without a choice of format: the skipped field and the three whole numbers.
bool IsPlainCategory(std::uint32_t c)
{
    return c == 0 || c == 6 || c == 8 || c == 20;
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 511 characters is cut. vsnprintf returns the length the full text would have had,
// hence the limit before the buffer is copied.
std::string Printf(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return n < 0 ? std::string()
                 : std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

// The leading number of a text as a C reader takes it; 0 when there is none.
double GridLeadingNumber(const std::string& s)
{
    // std::from_chars accepts neither leading white space nor a plus sign, so both are stepped
    // over first.
    std::size_t i = s.find_first_not_of(" \t\r\n\v\f");
    if (i == std::string::npos)
        return 0.0;
    if (s[i] == '+')
        ++i;
    double v = 0.0;
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
    // On overflow or underflow from_chars leaves v untouched; strtod supplies the value instead,
    // such as infinity for 1e999.
    if (r.ec == std::errc::result_out_of_range)
        return std::strtod(s.c_str(), nullptr);
    return r.ec == std::errc() ? v : 0.0;
}

// Degrees from free text: the sign from the first hemisphere letter or sign
// character, up to three numbers, each from the next digit on.
double GridParseDegreesText(const std::string& s)
{
    double sign = 1.0;
    for (char c : s)
    {
        // strchr also finds the terminating zero, so a zero byte in the text has to be ruled out
        // first. ParseLine has already turned inner dashes into semicolons; otherwise the first
        // dash of 52-30-12.5N would make a northern latitude negative.
        if (c != '\0' && std::strchr("nNeEsSwW+-", c))
        {
            sign = c == 's' || c == 'S' || c == 'w' || c == 'W' || c == '-' ? -1.0 : 1.0;
            break;
        }
    }
    double parts[3] = {0, 0, 0};
    std::size_t pos = 0;
    // Numbers that are absent stay 0, so 52.5 works as plain degrees, while "7;07;30 S" gives -(7
    // + 7/60 + 30/3600) = -7.125.
    for (int n = 0; n < 3; ++n)
    {
        pos = s.find_first_of("0123456789", pos);
        if (pos == std::string::npos)
            break;
        double v = 0;
        const auto r = std::from_chars(s.data() + pos, s.data() + s.size(), v);
        parts[n] = r.ec == std::errc() ? v : 0.0;
        pos = static_cast<std::size_t>(r.ptr - s.data());
        // The text starts with a digit here, so the only possible error is a number out of range.
        // It counts as 0, and the scan moves past any digits and points that remain.
        if (r.ec != std::errc())
            pos = s.find_first_not_of("0123456789.", pos);
        if (pos == std::string::npos)
            break;
    }
    return sign * (parts[0] + parts[1] / 60 + parts[2] / 3600);
}

// A run of digits as an integer, saturated far beyond any calendar value.
int GridDigitRun(const std::string& s, std::size_t from, std::size_t to)
{
    long long v = 0;
    // Capping at every step keeps v * 10 + 9 far inside a long long and the result inside an int,
    // however many digits come.
    for (std::size_t i = from; i < to; ++i)
        v = std::min<long long>(v * 10 + (s[i] - '0'), 100000000);
    return static_cast<int>(v);
}

// Midnight UTC of a date token as seconds since 1970; 0 for a token without digits.
double GridParseDate(const std::string& s, bool dayFirst)
{
    const std::size_t first = s.find_first_of("0123456789");
    if (first == std::string::npos)
        return 0.0;
    int numbers[3] = {0, 0, 0};
    std::size_t runEnd = s.find_first_not_of("0123456789", first);
    int year = 0, month = 0, day = 0;
    // Nothing follows the first digit run, so its length alone tells how the digits divide into
    // day, month and year.
    if (runEnd == std::string::npos)
    {
        const std::size_t n = s.size() - first;
        if (n == 6)
        {
            // Day first, 150324 is 15 March 2024; year first, the same day is 240315.
            const int a = GridDigitRun(s, first, first + 2), b = GridDigitRun(s, first + 2, first + 4),
                      c = GridDigitRun(s, first + 4, first + 6);
            dayFirst ? (day = a, month = b, year = c) : (year = a, month = b, day = c);
        }
        else if (n == 8)
        {
            if (dayFirst)
            {
                day = GridDigitRun(s, first, first + 2), month = GridDigitRun(s, first + 2, first + 4);
                year = GridDigitRun(s, first + 4, first + 8);
            }
            else
            {
                year = GridDigitRun(s, first, first + 4), month = GridDigitRun(s, first + 4, first + 6);
                day = GridDigitRun(s, first + 6, first + 8);
            }
        }
        else
        {
            year = 0; // a run of another length: year 2000, month and day 0
        }
    }
    else
    {
        // With separators the digit runs are taken in order, whatever stands between them:
        // 15.03.24 and 15/3/2024 give the same day. Numbers after the third, such as a time of
        // day, are ignored.
        std::size_t pos = first;
        for (int n = 0; n < 3 && pos != std::string::npos; ++n)
        {
            const std::size_t e = s.find_first_not_of("0123456789", pos);
            numbers[n] = GridDigitRun(s, pos, e == std::string::npos ? s.size() : e);
            pos = e == std::string::npos ? e : s.find_first_of("0123456789", e);
        }
        dayFirst ? (day = numbers[0], month = numbers[1], year = numbers[2])
                 : (year = numbers[0], month = numbers[1], day = numbers[2]);
    }
    // Two-digit years belong to 2000 to 2099, so 99 is 2099. A missing year is 0 and becomes 2000.
    if (year < 100)
        year += 2000;
    const CRUXTime t(year, month, day, 0, 0, 0.0);
    // Whole days only: an m_day of 40588 gives 86400.
    return (static_cast<double>(t.m_day) - kUnixEpochDay) * 86400.0;
}

// Converting a double outside the range of the integer is undefined behaviour, so values are
// limited to the range first, and NaN becomes 0.
std::int32_t GridTruncate(double v)
{
    // The negated comparison is true for NaN as well, which the next line tells apart. The bound
    // lies one below the minimum because fractions down to there still truncate to the minimum.
    if (!(v > std::numeric_limits<std::int32_t>::min() - 1.0))
        return v != v ? 0 : std::numeric_limits<std::int32_t>::min();
    if (v >= std::numeric_limits<std::int32_t>::max() + 1.0)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}
} // namespace

// --- Free functions ------------------------------------------------------

std::string GetCategoryName(std::uint32_t category, int use)
{
    // Indexed by category number, so the order is fixed and a new name can only go at the end.
    static const char* const kNames[] = {"[Skip]",
                                         "Easting",
                                         "Northing",
                                         "Latitude",
                                         "Longitude",
                                         "Mean Value",
                                         "Hit Count",
                                         "Standard Deviation",
                                         "Quality",
                                         "Time",
                                         "Deepest Value",
                                         "Deepest Easting",
                                         "Deepest Northing",
                                         "Deepest Latitude",
                                         "Deepest Longitude",
                                         "Shallowest Value",
                                         "Shallowest Easting",
                                         "Shallowest Northing",
                                         "Shallowest Latitude",
                                         "Shallowest Longitude",
                                         "Beam Id",
                                         "Total Horizontal Uncertainty",
                                         "Total Vertical Uncertainty",
                                         "Depth",
                                         "Totap Propagated Uncertainty"};
    // Category 5 is the measured depth when reading but the mean of a cell when writing, so only
    // the import name differs from the table.
    if (category == 5 && use == kUseImport)
        return "Depth";
    return category < std::size(kNames) ? kNames[category] : "";
}

std::string GetFormatName(std::uint32_t format)
{
    switch (format)
    {
    case 0: return "n/a";
    case 1: return "Auto Detect";
    case 2: return "NMEA";
    case 3: return "DMS";
    case 4: return "DMM";
    case 5: return "DDD";
    case 9: return "Sec since 1970";
    case 10: return "DDMMYY(YY)";
    case 11: return "(YY)YYMMDD";
    case 12: return "Local settings";
    case 15: return "x";
    case 16: return "x.x";
    case 17: return "x.xx";
    case 18: return "x.xxx";
    case 19: return "x.xxxx";
    case 20: return "x.xxxxx";
    case 24: return "Project";
    default: return "";
    }
}

// Import and export accept different formats for one category: an angle is read only with auto
// detection but written as NMEA, DMS, DMM or DDD, and a time can be written, not read, by the
// local settings.
bool IsFormatValid(std::uint32_t format, std::uint32_t category, bool import)
{
    if (category > 24)
        return false;
    if (IsPlainCategory(category))
        return format == kNotApplicable;
    if (IsGeographicCategory(category))
        return import ? format == kAutoDetect : format >= kNmea && format <= kDdd;
    if (category == 9)
        return format >= kSecondsSince1970 && format <= (import ? kYearFirst : kLocalSettings);
    return import ? format == kNotApplicable : format >= kDecimals0 && format <= kDecimals5;
}

// For categories up to 24 the result must pass IsFormatValid with the same import flag, since
// FixFormat stores it without a second check. The 17 at the end stands for two decimals.
std::uint32_t GetDefaultFormat(std::uint32_t category, bool import)
{
    if (category > 24 || IsPlainCategory(category))
        return kNotApplicable;
    if (IsGeographicCategory(category))
        return import ? kAutoDetect : kDms;
    if (category == 9)
        return import ? kSecondsSince1970 : kLocalSettings;
    return import ? 0u : 17u;
}

// FormatValue and ParseLine don't ask this function; they multiply by scale in their own switches,
// so a change here does not alter what is read or written.
bool IsScalableCategory(std::uint32_t category)
{
    switch (category)
    {
    case 1:
    case 2:
    case 5:
    case 7:
    case 10:
    case 11:
    case 12:
    case 15:
    case 16:
    case 17:
    case 23: return true;
    default: return false;
    }
}

// The codes are those Validate returns; 0, a valid layout, gives an empty text.
std::string GetLayoutErrorText(int code)
{
    switch (code)
    {
    case 1: return "Fields with the same categories, or with the same purpose have been defined";
    case 2: return "Field with easting or northing category is missing";
    case 3: return "Field with latitude or longitude category is missing";
    case 4: return "Required field is missing, e.g. no Bathy category defined";
    case 5: return "Fields defined with overlapping start/end columns";
    default: return "";
    }
}

// The threshold is the point from which seconds count as a full minute, so that rounding in print
// never shows 60. With 12.9999999999 the seconds come to 60 as a float, so they become 0, the
// minutes 60, and the second carry gives 13 degrees 0 minutes. The sign is returned as the letter
// only; degrees stay positive, and zero is north or east.
char SplitDegrees(double value, bool isLatitude, int& degrees, int& minutes, double& seconds, float threshold)
{
    const double a = std::fabs(value);
    const double d = std::floor(a);
    const double m = (a - d) * 60;
    const double mi = std::floor(m);
    degrees = GridTruncate(d);
    minutes = GridTruncate(mi);
    // Rounded to float, so that the comparison takes place at the precision of the threshold.
    seconds = static_cast<double>(static_cast<float>((m - mi) * 60));
    if (seconds >= threshold)
    {
        seconds = 0;
        ++minutes;
    }
    // The carry from the seconds may have filled the hour of minutes, so this test has to come
    // after it.
    if (minutes == 60)
    {
        minutes = 0;
        ++degrees;
    }
    if (isLatitude)
        return value < 0 ? 'S' : 'N';
    return value < 0 ? 'W' : 'E';
}

// --- Field ---------------------------------------------------------------

void CField::SyncColumns(int mode)
{
    // Columns count from 1 and the end is included: start 5 with length 3 ends at 7. Modes 0 and 2
    // derive the end from the other two.
    if (mode == 0 || mode == 2)
    {
        end = std::max(1, start + length - 1);
    }
    else if (mode == 1)
    {
        // Mode 1 keeps the end and derives the length. The start is then set again for a reversed
        // pair: start 8 with end 5 becomes length 1 and start 5.
        length = std::max(1, end - start + 1);
        start = std::max(1, end - length + 1);
    }
}

// Replaces a format that does not suit the category or the direction. A latitude still set to auto
// detect becomes DMS when import is false.
void CField::FixFormat(bool import)
{
    if (category > 24)
        format = 0;
    else if (!IsFormatValid(format, category, import))
        format = GetDefaultFormat(category, import);
}

std::string CField::GetNumberFormat() const
{
    // Format 15, and any value outside 16 to 20, means no decimals; 17 gives "%.2lf".
    const int decimals = format >= 16 && format <= kDecimals5 ? static_cast<int>(format) - kDecimals0 : 0;
    return Printf("%%.%dlf", decimals);
}

// FormatLatLon repeats these notations as literals, so both must change together. Latitudes have
// two places for degrees and longitudes three, which keeps columns aligned.
std::string CField::GetLatLonFormat(bool isLatitude) const
{
    switch (format)
    {
    case kDdd: return isLatitude ? "%13.9lf" : "%14.9lf";
    case kNmea: return isLatitude ? "%02d%010.7lf,%1c" : "%03d%010.7lf,%1c";
    case kDmm: return isLatitude ? "%2d;%010.7lf %1c" : "%3d;%010.7lf %1c";
    case kDms: return isLatitude ? "%2d;%02.2d;%08.5lf %1c" : "%3d;%02.2d;%08.5lf %1c";
    default: return "";
    }
}

std::string CField::FormatLatLon(double value, bool isLatitude) const
{
    // Decimal degrees carry their sign in the number; the other notations use the hemisphere
    // letter instead.
    if (format == kDdd)
        return isLatitude ? Printf("%13.9lf", value) : Printf("%14.9lf", value);
    if (format != kNmea && format != kDms && format != kDmm)
        return "";
    int d = 0, m = 0;
    double s = 0;
    // Each threshold matches the decimals printed: 59.999995 seconds would round to 60.00000, and
    // 59.999997 seconds are 0.99999995 minutes, which would round up at seven decimals. As a
    // latitude, -7.125 becomes "0707.5000000,S" in NMEA and " 7;07;30.00000 S" in DMS.
    const char h = SplitDegrees(value, isLatitude, d, m, s, format == kDms ? 59.999995f : 59.999997f);
    // NMEA minutes below 10 keep their leading zero: a blank inside the number would split it for every reader.
    if (format == kNmea)
        return isLatitude ? Printf("%02d%010.7lf,%1c", d, m + s / 60, h) : Printf("%03d%010.7lf,%1c", d, m + s / 60, h);
    if (format == kDmm)
        return isLatitude ? Printf("%2d;%010.7lf %1c", d, m + s / 60, h) : Printf("%3d;%010.7lf %1c", d, m + s / 60, h);
    // "%2.2d" prints what the notation's "%02.2d" prints: the precision already pads with zeros.
    return isLatitude ? Printf("%2d;%2.2d;%08.5lf %1c", d, m, s, h) : Printf("%3d;%2.2d;%08.5lf %1c", d, m, s, h);
}

// Alignment 0 leaves the text as it is, for delimited lines; 1 is left, 2 centred and 3 right.
std::string CField::FitToLength(const std::string& value, int alignment) const
{
    if (alignment == 0)
        return value;
    const std::size_t width = static_cast<std::size_t>(std::max(0, length));
    // Text that is too long loses its right end, even digits, so that it cannot push later columns
    // along. A length of 0 or less leaves nothing.
    if (value.size() >= width)
        return value.substr(0, width);
    const std::size_t pad = width - value.size();
    switch (alignment)
    {
    case 1: return value + std::string(pad, ' ');
    case 3: return std::string(pad, ' ') + value;
    // An odd blank goes to the right: three spare places become one before and two after.
    case 2: return std::string(pad / 2, ' ') + value + std::string(pad - pad / 2, ' ');
    default: return "";
    }
}

// Without a record the result is the category's export name, which is how WriteHeader gets its
// column titles at the same widths as the data.
std::string CField::FormatValue(const sGridPointRecord* record, int alignment) const
{
    std::string value;
    if (!record)
    {
        value = GetCategoryName(category, kUseExport);
    }
    else
    {
        const sGridPointRecord& r = *record;
        // Categories that take a scale and decimals only set this pointer; the formatting after
        // the switch then treats them all alike.
        const double* numeric = nullptr;
        switch (category)
        {
        case 1: numeric = &r.easting; break;
        case 2: numeric = &r.northing; break;
        case 5:
        case 23: numeric = &r.value; break;
        case 7: numeric = &r.standardDeviation; break;
        case 10: numeric = &r.deepestValue; break;
        case 11: numeric = &r.deepestEasting; break;
        case 12: numeric = &r.deepestNorthing; break;
        case 15: numeric = &r.shallowestValue; break;
        case 16: numeric = &r.shallowestEasting; break;
        case 17: numeric = &r.shallowestNorthing; break;
        case 21: numeric = &r.totalHorizontalUncertainty; break;
        case 22: numeric = &r.totalVerticalUncertainty; break;
        case 24: numeric = &r.totalPropagatedUncertainty; break;
        case 6: value = Printf("%d", r.hitCount); break;
        case 8: value = Printf("%d", r.quality); break;
        case 20: value = Printf("%d", r.beamId); break;
        case 3: value = FormatLatLon(r.latitude, true); break;
        case 4: value = FormatLatLon(r.longitude, false); break;
        case 13: value = FormatLatLon(r.deepestLatitude, true); break;
        case 14: value = FormatLatLon(r.deepestLongitude, false); break;
        case 18: value = FormatLatLon(r.shallowestLatitude, true); break;
        case 19: value = FormatLatLon(r.shallowestLongitude, false); break;
        case 9: {
            const CRUXTime t(r.time);
            // A time of zero or below, or one that is not valid, counts as not set and leaves the
            // field blank.
            if (r.time <= 0 || !t.IsValid())
                break;
            int y = 0, mo = 0, d = 0;
            t.GetDate(y, mo, d);
            if (format == kSecondsSince1970)
                value = Printf("%.2lf", r.time);
            else if (format == kDayFirst)
                value = Printf("%02d%02d%04d", d, mo, y);
            else if (format == kYearFirst)
                value = Printf("%04d%02d%02d", y, mo, d);
            else if (format == kLocalSettings)
                value = Printf("%s %s", FormatLocaleDate(t, 0).GetString(), FormatLocaleTime(t, 0).GetString());
            break;
        }
        default: break;
        }
        // With format 17 and a scale of 2, a value of 12.5 is written as 25.00.
        if (numeric)
            value = Printf("%.*lf", format >= 16 && format <= kDecimals5 ? static_cast<int>(format) - kDecimals0 : 0,
                           *numeric * scale); // the form GetNumberFormat gives
    }
    return FitToLength(value, alignment);
}

// --- Layout --------------------------------------------------------------

void CLayout::Reset()
{
    // The decimal symbol starts from the local settings, with a point if they give none. The
    // delimiter is a space, so a fresh layout is delimited and not in fixed columns.
    const CString separator = GetDecimalSeparator();
    decimalSymbol = separator.IsEmpty() ? '.' : separator.GetString()[0];
    lineWidth = 0;
    text.clear();
    delimiter = " ";
    startRow = endRow = 0;
    alignment = 3;
    headerKind = 0;
    reserved = 0;
    fields.clear();
}

CLayout& CLayout::operator=(const CLayout& other)
{
    // Reset below empties the field list, so assigning a layout to itself would lose its fields
    // without this test.
    if (this == &other)
        return *this;
    Reset();
    decimalSymbol = other.decimalSymbol;
    lineWidth = other.lineWidth;
    text = other.text;
    delimiter = other.delimiter;
    startRow = other.startRow;
    endRow = other.endRow;
    alignment = other.alignment;
    headerKind = other.headerKind;
    reserved = other.reserved;
    // Each layout owns its fields, so they are copied one by one; pointers to the target's former
    // fields are no longer valid afterwards.
    for (const auto& f : other.fields)
        fields.push_back(std::make_unique<CField>(*f));
    return *this;
}

bool CLayout::SplitLine(const std::string& line, std::vector<std::string>& tokens) const
{
    tokens.clear();
    if (!delimiter.empty())
    {
        CStringArray parts;
        SplitStringAny(CString(line.c_str()), parts, delimiter.c_str(), true, true);
        for (const CString& p : parts)
            tokens.emplace_back(p.GetString());
        // A short line is filled up with empty tokens, so every field has one at its own index.
        // Surplus tokens stay, and ParseLine ignores them.
        if (tokens.size() < fields.size())
            tokens.resize(fields.size());
    }
    else
    {
        for (const auto& f : fields)
        {
            // Start 5 with length 3 takes characters 5 to 7. A start below 1 counts as 1, and a
            // line that ends before the field gives an empty token, where substr would throw.
            const std::size_t from = static_cast<std::size_t>(std::max(1, f->start) - 1);
            tokens.push_back(from < line.size() ? line.substr(from, static_cast<std::size_t>(std::max(0, f->length)))
                                                : std::string());
        }
    }
    if (decimalSymbol != '.')
    {
        // The number readers know only the point. Other tokens are left alone, and the change
        // comes after the split so that it cannot affect where the line is cut.
        for (std::size_t i = 0; i < tokens.size() && i < fields.size(); ++i)
        {
            const std::uint32_t c = fields[i]->category;
            if (c == 1 || c == 2 || c == 3 || c == 4 || c == 5 || c == 7 || c == 9)
                std::replace(tokens[i].begin(), tokens[i].end(), decimalSymbol, '.');
        }
    }
    // Any field guarantees at least one token, so false means a layout without fields that also
    // found nothing to split.
    return !tokens.empty();
}

bool CLayout::ParseLine(const std::string& line, sGridPointRecord& record) const
{
    // Cleared first, so that no value of the previous line survives in a field this line lacks.
    record = sGridPointRecord();
    std::vector<std::string> tokens;
    if (!SplitLine(line, tokens))
        return false;
    // Text that cannot be read as a number gives 0 and not a failure; true only says that the line
    // had tokens.
    for (std::size_t i = 0; i < fields.size() && i < tokens.size(); ++i)
    {
        const CField& f = *fields[i];
        std::string token = tokens[i];
        switch (f.category)
        {
        case 1: record.easting = GridLeadingNumber(token) * f.scale; break;
        case 2: record.northing = GridLeadingNumber(token) * f.scale; break;
        case 5: record.value = GridLeadingNumber(token) * f.scale; break;
        case 3:
        case 4: {
            // 52-30-12.5N: inner dashes separate degrees, minutes and seconds.
            for (std::size_t k = 1; k + 1 < token.size(); ++k)
                if (token[k] == '-')
                    token[k] = ';';
            (f.category == 3 ? record.latitude : record.longitude) = GridParseDegreesText(token);
            break;
        }
        case 8: record.quality = GridTruncate(GridLeadingNumber(token)); break;
        // Time is read only as seconds or as a date, the formats IsFormatValid allows for import;
        // with another format the record keeps its initial time.
        case 9:
            if (f.format == kSecondsSince1970)
                record.time = GridLeadingNumber(token);
            else if (f.format == kDayFirst || f.format == kYearFirst)
                record.time = GridParseDate(token, f.format == kDayFirst);
            break;
        default: break;
        }
    }
    return true;
}

bool CLayout::FormatLine(const sGridPointRecord* record, std::string& out) const
{
    const bool fixed = delimiter.empty();
    // A fixed-width line is as wide as the layout; one never measured starts from a single space.
    out = fixed ? std::string(static_cast<std::size_t>(std::max(1, lineWidth)), ' ') : std::string();
    for (const auto& f : fields)
    {
        if (!fixed)
        {
            const std::string value = f->FormatValue(record, 0);
            if (!out.empty())
                out += delimiter;
            out += value;
            continue;
        }
        // In fixed columns a skipped field simply leaves the blanks that are already there.
        if (f->category == 0)
            continue;
        const std::string value = f->FormatValue(record, alignment);
        // Swaps columns start to end for the value. With width 10, start 4 and end 6, three
        // characters stay in front and four behind. The line keeps its width only if length equals
        // end - start + 1, which UpdateLineWidth ensures; the limits to the line size keep substr
        // from throwing.
        const std::size_t before = std::min(out.size(), static_cast<std::size_t>(std::max(1, f->start) - 1));
        const std::size_t after = std::min(out.size(), static_cast<std::size_t>(std::max(0, f->end)));
        out = out.substr(0, before) + value + (after > before ? out.substr(after) : out.substr(before));
    }
    if (!out.empty())
        out += '\n';
    return true;
}

void CLayout::WriteHeader(CStdioFile& file) const
{
    // Kind 0 writes nothing, 4 lists one field per line, 5 reserves the line for the count, and
    // any other kind writes one line of column titles.
    switch (headerKind)
    {
    case 0: return;
    case 4:
        for (std::size_t i = 0; i < fields.size(); ++i)
            file.WriteString(Printf("Field %2d:\t%s\n", static_cast<int>(i + 1),
                                    GetCategoryName(fields[i]->category, kUseExport).c_str())
                                 .c_str());
        return;
    // Must be the first thing in the file, because WriteLineCount writes at position 0.
    case 5: file.WriteString(std::string(kLineCountPlaceholder, ' ').append("\n").c_str()); return;
    default: {
        std::string names;
        FormatLine(nullptr, names);
        file.WriteString(names.c_str());
    }
    }
}

// To be called once the number of lines is known. The digits overwrite the leading blanks in
// place, so 1234 leaves 16 blanks behind it, and the position returns to the end for further
// writing.
void CLayout::WriteLineCount(CStdioFile& file, int count) const
{
    if (headerKind != 5)
        return;
    const std::string number = Printf("%d", count);
    file.Seek(0, CFile::begin);
    file.Write(number.data(), static_cast<UINT>(number.size()));
    file.Seek(0, CFile::end);
}

bool CLayout::HasCategory(std::uint32_t category) const
{
    return std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f->category == category; });
}

bool CLayout::HasGridCoordinates(int mode) const
{
    // Export asks whether any projected coordinate is written, including those of the deepest and
    // shallowest points, so a single one is enough.
    if (mode == kUseExport)
        return std::any_of(fields.begin(), fields.end(), [](const auto& f) {
            const std::uint32_t c = f->category;
            return c == 1 || c == 2 || c == 11 || c == 12 || c == 16 || c == 17;
        });
    // Import needs a position, hence a total of two fields; that they are one easting and one
    // northing is settled by the duplicate check in Validate.
    if (mode == kUseImport)
        return std::count_if(fields.begin(), fields.end(),
                             [](const auto& f) { return f->category == 1 || f->category == 2; }) == 2;
    return false;
}

bool CLayout::HasGeographicCoordinates(int mode) const
{
    if (mode == kUseExport)
        return std::any_of(fields.begin(), fields.end(),
                           [](const auto& f) { return IsGeographicCategory(f->category); });
    if (mode == kUseImport)
        return std::count_if(fields.begin(), fields.end(),
                             [](const auto& f) { return f->category == 3 || f->category == 4; }) == 2;
    return false;
}

// Returns 0 for a usable layout, otherwise the first problem found as a code for
// GetLayoutErrorText. Import is checked for its set of fields, any other mode for overlapping
// columns.
int CLayout::Validate(int mode) const
{
    if (mode == kUseImport)
    {
        if (fields.empty())
            return 4;
        int counts[25] = {};
        // Categories from 25 on are passed over, which also keeps the index inside the array.
        for (const auto& f : fields)
            if (f->category < 25)
                ++counts[f->category];
        if (counts[5] == 0)
            return 4;
        // Half a pair is an error even when the other pair is complete: a lone easting beside
        // latitude and longitude still gives 2.
        if (counts[1] + counts[2] == 1)
            return 2;
        if (counts[3] + counts[4] == 1)
            return 3;
        if (counts[1] + counts[2] + counts[3] + counts[4] == 0)
            return 2;
        // Runs after the pair checks, which see only sums: two eastings and no northing add up to
        // 2 and are caught here.
        for (int c : {1, 2, 3, 4, 5, 9})
            if (counts[c] > 1)
                return 1;
        return 0;
    }
    // Columns have no meaning in a delimited line, so nothing can overlap.
    if (!delimiter.empty())
        return 0;
    for (std::size_t i = 0; i < fields.size(); ++i)
        for (std::size_t j = 0; j < fields.size(); ++j)
        {
            const CField& a = *fields[i];
            const CField& b = *fields[j];
            // Testing only whether a starts inside b is enough, because every pair is tried both
            // ways: columns 1-10 and 4-6 are found when the second is a. Skipped fields write
            // nothing and may lie anywhere.
            if (i != j && a.category != 0 && b.category != 0 && a.start >= b.start && a.start <= b.end)
                return 5;
        }
    return 0;
}

void CLayout::UpdateLineWidth()
{
    // A delimited layout has no width, so 0 remains.
    lineWidth = 0;
    if (!delimiter.empty())
        return;
    for (const auto& f : fields)
    {
        // The end column is taken as given and the length follows from it, as FormatLine needs.
        // Fields at 1-8 and 10-15 give a width of 15.
        f->SyncColumns(1);
        lineWidth = std::max(lineWidth, f->end);
    }
}
} // namespace GridPointAscii
