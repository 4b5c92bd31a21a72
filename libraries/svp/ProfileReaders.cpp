/*
 * Turns sound velocity profile files into the samples of a CVelocityProfile. ReadProfileFile
 * checks that the file opens, then hands four formats to their own readers and runs the rest
 * through one loop that parses line by line. Each of those lines is matched against a small field
 * pattern, first by a hand-written scan and, where that scan cannot decide, by sscanf. The pattern
 * parser and the dedicated readers drop samples with a velocity of 0, while ReadUserFormatFile,
 * driven by a layout, keeps them. Pressures given in decibar are stored in bar, and depths in feet
 * are converted only by the reader for kFormatMiniSvp. The line-based readers turn exceptions into
 * a false result, so samples appended before the failure stay in the profile.
 */
#include "libraries/svp/ProfileReaders.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "libraries/ascii/format/Decoder.h"
#include "libraries/core/TimeText.h"
#include "platform/win32/FileStream.h"

namespace Rux::Svp
{
namespace
{
// Unix day 0 as a modified Julian day number.
constexpr int32_t kUnixEpochMjd = 40587;

// Text lines without the line feed and a carriage return before it.
bool ReadProfileTextLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    // The files are opened in binary mode, so the carriage return of a CR LF line end is still
    // there and would stick to the last field.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool StartsWithLetter(const std::string& line)
{
    // The cast matters: isalpha() is undefined for negative values, which a plain char above 127
    // may have.
    return !line.empty() && std::isalpha(static_cast<unsigned char>(line[0]));
}

// The non-empty pieces of a line between separator characters.
std::vector<std::string> SplitProfileTokens(const std::string& line, char separator)
{
    std::vector<std::string> tokens;
    size_t start = 0;
    while (start <= line.size())
    {
        size_t end = line.find(separator, start);
        if (end == std::string::npos)
            end = line.size();
        if (end > start)
            tokens.push_back(line.substr(start, end - start));
        // When no separator is left, end is line.size(), so start becomes size + 1 and ends the
        // loop. A run of separators yields no tokens: "a", two tabs and "b" give two tokens, not
        // three. Token positions therefore count non-empty fields only.
        start = end + 1;
    }
    return tokens;
}

std::string UpperCased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// A whole number of a token; throws when the token does not start with one.
double RequiredNumber(const std::string& token)
{
    // stod() ignores text after the number, so "12.5m" gives 12.5. Its exceptions, for text
    // without a number or a value out of range, are caught by the file readers, which then give up
    // the whole file.
    return std::stod(token);
}

// Blanks as the C library's isspace() knows them in the "C" locale; commas
// separate fields like blanks (lines with empty comma fields, which read as 0,
// take the pattern's way).
constexpr bool IsFieldSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ',';
}

// Tests the ten ASCII digits directly, independent of the locale.
constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the plain decimal number that starts at p ([+-] digits [. digits]
// [e [+-] digits], at least one mantissa digit), or nullptr when none starts
// there. The exponent is only taken when it has digits.
const char* EndOfPlainNumber(const char* p, const char* end)
{
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    const char* digits = p;
    while (p < end && IsDigit(*p))
        ++p;
    // Digits on either side of the point are enough: "5." and ".5" are numbers, a lone "." or "-"
    // is not.
    bool any = p > digits;
    if (p < end && *p == '.')
    {
        const char* fraction = ++p;
        while (p < end && IsDigit(*p))
            ++p;
        any = any || p > fraction;
    }
    if (!any)
        return nullptr;
    // The exponent is scanned with a second pointer, so p stays put when no digits follow. For
    // "1e+" the number ends after the 1, and the caller sees the "e" as text that follows it.
    if (p < end && (*p == 'e' || *p == 'E'))
    {
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        const char* exponent = q;
        while (q < end && IsDigit(*q))
            ++q;
        if (q > exponent)
            p = q;
    }
    return p;
}

// A plain decimal number spanning [p, end) exactly, correctly rounded as
// strtod() gives it; false for anything else, out-of-range values included.
bool ConvertPlainNumber(const char* p, const char* end, double& value)
{
    if (p < end && *p == '+')
        ++p; // from_chars takes no plus sign
    if (p == end || *p == '+')
        return false;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    // Both checks are needed: from_chars() reports success for a number followed by other text,
    // and only the end pointer shows that the whole range was used.
    return result.ec == std::errc() && result.ptr == end;
}

enum : int
{
    // Negative, so it cannot be mistaken for a count of converted fields, which starts at 0.
    kQuickScanUndecided = -2,
};

// The fields of a line pattern: 's' a blank-free text of at most 15 characters
// (read and dropped), 'f' a real number, 'd' a whole number (dropped).
// Returns the number of fields converted, as the pattern's scanf would, or
// kQuickScanUndecided for any line whose answer depends on the finer points
// of scanf (special values, hexadecimal, numbers running into other text,
// long texts, NUL bytes): the pattern itself then reads the line.
int QuickScanFields(std::string_view line, const char* fields, double* const* targets)
{
    const char* p = line.data();
    const char* const end = p + line.size();
    int converted = 0;
    for (; *fields; ++fields)
    {
        while (p < end && IsFieldSeparator(*p))
            ++p;
        // Running out of text is a decided answer, not a doubtful one: "10 1500" under "fff"
        // returns 2, and the caller compares that with the number of fields it requires.
        if (p == end)
            return converted;
        const char* start = p;
        if (*fields == 's')
        {
            while (p < end && !IsFieldSeparator(*p) && *p != '\0')
                ++p;
            // The pattern's %15s stops after 15 characters and leaves the rest to the next field.
            // A text of 16 characters would thus shift all later fields, which only sscanf
            // reproduces here.
            if (p - start > 15 || (p < end && *p == '\0'))
                return kQuickScanUndecided;
        }
        else
        {
            const char* after = EndOfPlainNumber(p, end);
            // For "5m" scanf would convert the 5 and go on at the "m", so a number must be
            // followed by a separator or the end of the line to be decided here.
            if (!after || (after < end && !IsFieldSeparator(*after)))
                return kQuickScanUndecided;
            if (*fields == 'f')
            {
                // Values go straight to their targets, so some may already be written when a later
                // field turns out undecided. The caller has to clear them before it scans again.
                if (!ConvertPlainNumber(start, after, **targets))
                    return kQuickScanUndecided;
                // Only real fields have a target. Dropped 's' and 'd' fields must not advance the
                // pointer, or the following values would land in the wrong column.
                ++targets;
            }
            else if (std::find(start, after, '.') != after || std::find(start, after, 'e') != after ||
                     std::find(start, after, 'E') != after)
                return kQuickScanUndecided;
            // A 'd' field gets here only without a point or exponent. With "%d" scanf would read
            // just the 3 of "3.5" and leave ".5" for the next field, so such a line is left to the
            // pattern.
            p = after;
        }
        ++converted;
    }
    return converted;
}

// The non-empty fields of a line between separator characters, as views into it.
void SplitProfileTokenViews(std::string_view line, char separator, std::vector<std::string_view>& tokens)
{
    // The vector is cleared but keeps its memory, so one vector can serve all lines of a file. The
    // views point into the caller's line and are valid only until that line changes.
    tokens.clear();
    size_t start = 0;
    while (start <= line.size())
    {
        size_t end = line.find(separator, start);
        if (end == std::string_view::npos)
            end = line.size();
        if (end > start)
            tokens.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

// Room for one sample per line that could hold one (three characters or
// more), counted in a first pass: a long cast is then stored without the
// copies and the twice-touched memory of a growing vector.
void ReserveForLines(CVelocityProfile& profile, const std::string& path)
{
    Rux::InFile in(path, std::ios::binary);
    std::vector<char> chunk(1 << 16);
    size_t lines = 0, length = 0;
    while (in)
    {
        // The last read usually ends short and sets the fail state, but gcount() still tells how
        // many characters arrived, so they are counted before the loop ends.
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const char* p = chunk.data();
        const char* const end = p + in.gcount();
        while (p < end)
        {
            const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!newline)
            {
                // A line may go on in the next chunk: its length so far is carried over and
                // completed at the next line feed.
                length += static_cast<size_t>(end - p);
                break;
            }
            length += static_cast<size_t>(newline - p);
            // The comparison adds 1 or 0. The shortest line with two fields, such as "1 2", has
            // three characters; a carriage return counts towards the length, which can only make
            // the estimate larger.
            lines += length >= 3;
            length = 0;
            p = newline + 1;
        }
    }
    // Counts a last line that has no line feed after it.
    lines += length >= 3;
    try
    {
        profile.samples.reserve(lines);
    }
    catch (const std::exception&)
    {
        // Room for a file of lines that are mostly no samples may not be had:
        // the samples then find their room as they come.
    }
}

// Appends a sample unless its velocity is 0, which stands for a missing velocity: a field absent
// from the line leaves the sample's velocity unset.
void FinishProfileSample(CVelocityProfile& profile, CVelocityProfileItem& sample)
{
    if (sample.velocity != 0)
        profile.AppendSample(sample);
}

// Empty fields of comma-separated lines read as 0, then commas become blanks.
void FillEmptyCommaFields(std::string& line)
{
    size_t at = line.find(",,");
    while (at != std::string::npos)
    {
        line.replace(at, 2, ",0,");
        // The search resumes at the inserted 0, so the comma after it can start the next pair.
        // "5,,,7" becomes "5,0,,7", then "5,0,0,7", and finally "5 0 0 7". An empty field at the
        // very start or end of the line is not filled.
        at = line.find(",,", at + 1);
    }
    std::replace(line.begin(), line.end(), ',', ' ');
}

// Copies a value out of the raw bytes; memcpy() allows any offset, aligned or not. The bytes are
// not swapped, so the result is right only on a little-endian machine. The caller must make sure
// that offset plus the size of T lies within the bytes.
template <class T> T ReadLittleEndian(const std::vector<char>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}
} // namespace

// Converts a day number and the seconds within that day to Unix seconds: day 40588 with 30 seconds
// gives 1 * 86400 + 30 = 86430. An invalid time gives 0, which cannot be told from the epoch
// itself.
double ToUnixSeconds(const CRUXTime& time)
{
    if (!time.IsValid())
        return 0;
    return static_cast<double>(time.m_day - kUnixEpochMjd) * 86400.0 + time.m_seconds;
}

// Reads the number directly after the first occurrence of key. Only a missing key gives the
// fallback; a key without a number after it makes stod() throw. The search is case-sensitive, so
// key and line must agree in case.
double ValueAfterKey(const std::string& key, const std::string& line, double fallback)
{
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return fallback;
    return std::stod(line.substr(at + key.size()));
}

namespace
{
// What one line format reads: its fields in order and how many of them a
// sample needs. Every value lands in one of the seven columns or is dropped.
struct LinePattern
{
    const char* fields = nullptr; // see QuickScanFields
    // Counts dropped fields too, as the scan results do. It may be less than the number of fields:
    // format 10 lists seven but needs only the first two.
    int required = 0;
};

// Holds the values of one line. The targets of a pattern point into this object, so it must
// outlive the scan and stay at the same address.
struct LineValues
{
    double depth = 0, velocity = 0, temperature = 0, salinity = 0, conductivity = 0, density = 0, pressure = 0;
    double first = 0; // format 17: pressure in decibar, kept as the depth as well
};

// The pattern of a format and where its real fields go; false for formats
// without line patterns.
bool LinePatternOf(int formatId, LineValues& v, LinePattern& pattern, double* targets[7])
{
    // The targets are stored in field order, one for each 'f' in the pattern. A list may hold
    // seven at most, the size of the array.
    const auto set = [&](const char* fields, int required, std::initializer_list<double*> to) {
        pattern = {fields, required};
        std::copy(to.begin(), to.end(), targets);
    };
    switch (formatId)
    {
    case 1:
    case 2:
    case 6: set("ff", 2, {&v.depth, &v.velocity}); return true;
    case 3:
    case 7: set("ssfff", 5, {&v.depth, &v.temperature, &v.velocity}); return true;
    case 4: set("ffff", 4, {&v.depth, &v.velocity, &v.temperature, &v.salinity}); return true;
    case 5: set("dff", 3, {&v.depth, &v.velocity}); return true;
    case 8: set("sff", 3, {&v.depth, &v.velocity}); return true;
    case 9:
        set("ssffffff", 8, {&v.conductivity, &v.temperature, &v.depth, &v.salinity, &v.density, &v.velocity});
        return true;
    // Only depth and velocity are required here. Columns missing at the end of a line keep their
    // 0.
    case 10:
        set("fffffff", 2,
            {&v.depth, &v.velocity, &v.temperature, &v.salinity, &v.conductivity, &v.density, &v.pressure});
        return true;
    case 11: set("ff", 2, {&v.velocity, &v.depth}); return true;
    case 13: set("ssfff", 5, {&v.velocity, &v.depth, &v.temperature}); return true;
    // The first real value goes to a member of its own, because LineSample derives both the depth
    // and the pressure from it.
    case 17: set("sssff", 5, {&v.first, &v.velocity}); return true;
    case 18: set("fff", 3, {&v.depth, &v.temperature, &v.velocity}); return true;
    default: return false;
    }
}

// The pattern run by scanf over the line with its empty comma fields filled in.
int ScanLineByPattern(const std::string& line, const LinePattern& pattern, double* const* t)
{
    // Works on a copy, as filling in the empty fields changes the text and the caller's line must
    // stay as it is.
    std::string text = line;
    FillEmptyCommaFields(text);
    const char* c = text.c_str();
    // Each buffer holds the 15 characters that %15s allows plus the terminating zero; buffer size
    // and width must change together.
    char s1[16] = {}, s2[16] = {}, s3[16] = {};
    int whole = 0;
    // Every pattern string used in LinePatternOf needs a branch below. One without a branch
    // returns 0 converted fields, and its lines then yield no sample unless the quick scan decides
    // them.
    const std::string_view fields = pattern.fields;
    if (fields == "ff")
        return std::sscanf(c, "%lf %lf", t[0], t[1]);
    if (fields == "fff")
        return std::sscanf(c, "%lf %lf %lf", t[0], t[1], t[2]);
    if (fields == "ffff")
        return std::sscanf(c, "%lf %lf %lf %lf", t[0], t[1], t[2], t[3]);
    if (fields == "fffffff")
        return std::sscanf(c, "%lf %lf %lf %lf %lf %lf %lf", t[0], t[1], t[2], t[3], t[4], t[5], t[6]);
    if (fields == "dff")
        return std::sscanf(c, "%d %lf %lf", &whole, t[0], t[1]);
    if (fields == "sff")
        return std::sscanf(c, "%15s %lf %lf", s1, t[0], t[1]);
    if (fields == "ssfff")
        return std::sscanf(c, "%15s %15s %lf %lf %lf", s1, s2, t[0], t[1], t[2]);
    if (fields == "sssff")
        return std::sscanf(c, "%15s %15s %15s %lE %lE", s1, s2, s3, t[0], t[1]);
    if (fields == "ssffffff")
        return std::sscanf(c, "%15s %15s %lf %lf %lf %lf %lf %lf", s1, s2, t[0], t[1], t[2], t[3], t[4], t[5]);
    return 0;
}

// Lines whose pattern stops before the velocity, or gives a velocity of 0, are no samples.
bool LineSample(int formatId, const LineValues& v, int converted, const LinePattern& pattern,
                CVelocityProfileItem& sample)
{
    // sscanf() returns a negative value when the text ends before the first conversion; that also
    // falls below the required count.
    if (converted < pattern.required || v.velocity == 0)
        return false;
    sample.depth = formatId == 17 ? v.first : v.depth;
    sample.velocity = v.velocity;
    sample.temperature = v.temperature;
    sample.salinity = v.salinity;
    sample.conductivity = v.conductivity;
    sample.density = v.density;
    // Format 17 gives decibar: a first value of 100 is stored as depth 100 and pressure 10 bar.
    sample.pressure = formatId == 17 ? v.first / 10 : v.pressure;
    sample.flags = CVelocityProfileItem::kDepthValid | CVelocityProfileItem::kVelocityValid;
    return true;
}

// Lines a format skips before its pattern is tried; format 13's unit header
// gives its unit code on the way.
bool SkippedLine(int formatId, const std::string& line, int& unit)
{
    // Reads the first character without a check, so the line must not be empty; ParseLine makes
    // sure of that.
    switch (formatId)
    {
    case 4: return line[0] == '*' || line[0] == '#';
    case 9: return std::isalpha(static_cast<unsigned char>(line[0])) || line[0] == '\n';
    case 13:
        if (line[0] != '#')
            return false;
        {
            std::string lower = line;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            // A header naming neither unit leaves the code at 0, which ReadProfileFile takes as no
            // unit given. If both words occur, meters wins.
            if (lower.find("meters") != std::string::npos)
                unit = 1;
            else if (lower.find("feet") != std::string::npos)
                unit = 2;
        }
        return true;
    default: return false;
    }
}

// Parses one line into sample and tells whether it is one. With quick set the hand-written scan
// goes first; otherwise sscanf does all the work. An empty line returns before sample and unit are
// touched, so callers should initialise both.
bool ParseLine(int formatId, const std::string& line, CVelocityProfileItem& sample, int& unit, bool quick)
{
    if (line.empty())
        return false;
    unit = 0;
    // The column constants are single bits, so shifting left steps from depth to pressure. A
    // column outside this range, or one that is not a single bit, would be missed.
    for (int column = kColumnDepth; column <= kColumnPressure; column <<= 1)
        sample.SetColumn(column, 0);
    LineValues values;
    LinePattern pattern;
    double* targets[7] = {};
    if (!LinePatternOf(formatId, values, pattern, targets) || SkippedLine(formatId, line, unit))
        return false;
    // Starting as undecided sends the line to the pattern whenever the quick scan is not run at
    // all.
    int converted = kQuickScanUndecided;
    // Empty comma fields read as 0: lines that have them take the pattern's way.
    if (quick && line.find(",,") == std::string::npos)
        converted = QuickScanFields(line, pattern.fields, targets);
    if (converted == kQuickScanUndecided)
    {
        // Removes what the quick scan wrote before it gave up. Assigning to the same object keeps
        // its address, so the targets stay valid.
        values = LineValues();
        converted = ScanLineByPattern(line, pattern, targets);
    }
    return LineSample(formatId, values, converted, pattern, sample);
}
} // namespace

// Gives the number at the start of a token and ignores what follows, so "12.5 m" gives 12.5.
// Unlike RequiredNumber it does not throw: a token without a number gives 0.
double LeadingNumberOf(std::string_view token)
{
    const char* p = token.data();
    const char* const end = p + token.size();
    // Commas are left out of the skipping because strtod() does not skip them either; a token that
    // starts with a comma gives 0.
    while (p < end && *p != ',' && IsFieldSeparator(*p))
        ++p;
    const char* after = EndOfPlainNumber(p, end);
    double value = 0;
    // A "0x" prefix, infinities, NaN and values out of range: strtod's own answer.
    if (after && !(after < end && (*after == 'x' || *after == 'X')) && ConvertPlainNumber(p, after, value))
        return value;
    // strtod() needs a terminated string, which a view into a line is not, hence the copy.
    return std::strtod(std::string(token).c_str(), nullptr);
}

bool ParseProfileLine(int formatId, const std::string& line, CVelocityProfileItem& sample, int& unit)
{
    return ParseLine(formatId, line, sample, unit, true);
}

// The same parse by sscanf alone. It is the reference for the quick scan: a change there must keep
// the results of both functions equal for every line.
bool ParseProfileLineByPattern(int formatId, const std::string& line, CVelocityProfileItem& sample, int& unit)
{
    return ParseLine(formatId, line, sample, unit, false);
}

// Fills the profile from a file of the given format. False means that the file could not be opened
// or that the line loop threw; true does not promise any samples. The file's path and name are set
// only on success.
bool ReadProfileFile(CVelocityProfile& profile, const std::string& path, int formatId)
{
    profile.Reset();
    {
        // An unreadable file is a failed read, whatever the format.
        Rux::InFile probe(path, std::ios::binary);
        if (!probe)
            return false;
    }
    bool ok = true;
    switch (formatId)
    {
    case kFormatValeport000: ok = ReadValeport000File(profile, path); break;
    case kFormatMiniSvp: ok = ReadMiniSvpFile(profile, path); break;
    case kFormatBaseX: ok = ReadBaseXFile(profile, path); break;
    case kFormatValeportBinary: ok = ReadValeportBinaryFile(profile, path); break;
    default: {
        Rux::InFile in(path, std::ios::binary);
        std::string line;
        bool timeTaken = false;
        try
        {
            ReserveForLines(profile, path);
            while (ReadProfileTextLine(in, line))
            {
                CVelocityProfileItem sample;
                int unit = 0;
                // A line that is no sample may still carry a unit code or the time, so those are
                // looked at only after the parse has failed.
                if (ParseProfileLine(formatId, line, sample, unit))
                    profile.AppendSample(sample);
                else if (unit != 0)
                    profile.unit = profile.unit2 = unit;
                else if (!timeTaken && line.find("Date Time") != std::string::npos)
                {
                    // Set before the text is parsed, so only the first "Date Time" line counts.
                    // The time is the text after the first tab, or the whole line when it has
                    // none.
                    timeTaken = true;
                    const size_t tab = line.find('\t');
                    const std::string text = tab == std::string::npos ? line : line.substr(tab + 1);
                    profile.SetTime(ToUnixSeconds(CRUXTime(text)));
                }
            }
        }
        catch (...)
        {
            return false;
        }
    }
    }
    // The dedicated readers' own results judge only their content: a file read
    // without samples is rejected by the analysis of its caller.
    (void)ok;
    profile.sourceFile = path;
    profile.name = std::filesystem::path(path).filename().string();
    return true;
}

// Reads a tab-separated file whose header line names the columns. Until that header is found,
// lines are searched only for the position; afterwards they are read as data by the column numbers
// found. The result tells whether a header was found, even if no sample followed.
bool ReadValeport000File(CVelocityProfile& profile, const std::string& path)
{
    profile.Reset();
    Rux::InFile in(path, std::ios::binary);
    // Token index and column, in token order.
    std::vector<std::pair<size_t, int>> columns;
    bool headerFound = false;
    bool timeTaken = false;
    std::string line;
    std::vector<std::string_view> tokens;
    try
    {
        ReserveForLines(profile, path);
        while (ReadProfileTextLine(in, line))
        {
            if (line.empty())
                continue;
            if (!headerFound)
            {
                // All names are compared in capitals, so the header and the position keys match in
                // any case.
                const std::string upper = UpperCased(line);
                const size_t date = upper.find("DATE");
                const size_t time = upper.find("TIME");
                if (date != std::string::npos && time != std::string::npos && date < time)
                {
                    const std::vector<std::string> names = SplitProfileTokens(upper, '\t');
                    bool measuredVelocity = false;
                    for (size_t k = 0; k < names.size(); ++k)
                    {
                        const std::string& t = names[k];
                        const auto has = [&t](const char* what) { return t.find(what) != std::string::npos; };
                        int column = 0;
                        // The first match decides, so the order of the tests matters for a heading
                        // that contains several of these words.
                        if (has("CONDUCTIVITY"))
                            column = kColumnConductivity;
                        else if (has("TEMPERATURE"))
                            column = kColumnTemperature;
                        else if (has("SALINITY"))
                            column = kColumnSalinity;
                        else if (has("SOUND VELOCITY"))
                        {
                            column = kColumnVelocity;
                            measuredVelocity = true;
                        }
                        else if (has("CALC. SOS"))
                            column = measuredVelocity ? 0 : kColumnVelocity;
                        else if (has("DENSITY"))
                            column = kColumnDensity;
                        else if (has("PRESSURE"))
                            column = has("M") ? kColumnDepth : kColumnPressure;
                        else if (has("DEPTH"))
                            column = kColumnDepth;
                        if (column != 0)
                            columns.emplace_back(k, column);
                    }
                    // A line with date and time but no known column is not the header, and the
                    // search goes on.
                    headerFound = !columns.empty();
                    if (headerFound)
                        continue;
                }
                // The present value is the fallback, so a line without the key changes nothing.
                profile.latitude = ValueAfterKey("LATITUDE=", upper, profile.latitude);
                profile.longitude = ValueAfterKey("LONGITUDE=", upper, profile.longitude);
                continue;
            }
            if (StartsWithLetter(line) || line[0] == '\n' || line[0] == '\t')
                continue;
            SplitProfileTokenViews(line, '\t', tokens);
            if (!timeTaken && !tokens.empty())
            {
                const size_t blank = tokens[0].find(' ');
                if (blank != std::string::npos)
                {
                    // Only the first token that contains a blank is tried, whether or not its date
                    // proves valid. A negative time of day counts as midnight.
                    timeTaken = true;
                    const std::string first(tokens[0]);
                    const CRUXTime day = ParseDate(first.substr(0, blank));
                    const double seconds = ParseTimeOfDaySeconds(first.substr(blank + 1));
                    if (day.IsValid())
                        profile.SetTime(ToUnixSeconds(day) + std::max(seconds, 0.0));
                }
            }
            CVelocityProfileItem sample;
            for (const auto& [index, column] : columns)
            {
                // Short lines are allowed: columns beyond their last token stay unset.
                if (index >= tokens.size())
                    continue;
                double value = LeadingNumberOf(tokens[index]);
                switch (column)
                {
                case kColumnDepth: sample.flags |= CVelocityProfileItem::kDepthValid; break;
                case kColumnVelocity: sample.flags |= CVelocityProfileItem::kVelocityValid; break;
                case kColumnDensity:
                    // Densities may come as the excess over 1000: 25.3 becomes 1025.3, while
                    // 1025.3 stays as it is.
                    if (value < 200) // a sigma value
                        value += 1000;
                    break;
                case kColumnPressure: value *= 0.1; break; // decibar to bar
                default: break;
                }
                sample.SetColumn(column, value);
            }
            FinishProfileSample(profile, sample);
        }
    }
    catch (...)
    {
        return false;
    }
    return headerFound;
}

// Reads lines of exactly three fields: depth or pressure, temperature and velocity. A "Pressure
// units:" line sets how the first field of the lines after it is understood; until one comes, it
// is metres. The result is false when no sample was found.
bool ReadMiniSvpFile(CVelocityProfile& profile, const std::string& path)
{
    profile.Reset();
    Rux::InFile in(path, std::ios::binary);
    int pressureUnit = 1;
    std::string line;
    try
    {
        while (ReadProfileTextLine(in, line))
        {
            if (line.empty())
                continue;
            if (line.find("Pressure units:") != std::string::npos)
            {
                // The order matters: dBar is looked for first, then a single "m", then "f". The
                // label itself contains neither letter, so it cannot trigger a match.
                if (line.find("dBar") != std::string::npos)
                    pressureUnit = 3;
                else if (line.find('m') != std::string::npos)
                    pressureUnit = 1;
                else if (line.find('f') != std::string::npos)
                    pressureUnit = 2;
                continue;
            }
            if (StartsWithLetter(line) || line[0] == '\n')
                continue;
            std::vector<std::string> tokens = SplitProfileTokens(line, '\t');
            // Tabs are tried first, then blanks. A line that gives three fields neither way is
            // skipped without an error.
            if (tokens.size() != 3)
                tokens = SplitProfileTokens(line, ' ');
            if (tokens.size() != 3)
                continue;
            CVelocityProfileItem sample;
            const double first = RequiredNumber(tokens[0]);
            // Decibar values are stored as pressure and leave the depth unmarked: 50 becomes 5
            // bar. Feet become metres: 100 gives 30.48.
            if (pressureUnit == 3)
                sample.pressure = first * 0.1;
            else
            {
                sample.depth = pressureUnit == 2 ? first * 0.3048 : first;
                sample.flags |= CVelocityProfileItem::kDepthValid;
            }
            sample.temperature = RequiredNumber(tokens[1]);
            sample.velocity = RequiredNumber(tokens[2]);
            sample.flags |= CVelocityProfileItem::kVelocityValid;
            FinishProfileSample(profile, sample);
        }
    }
    catch (...)
    {
        return false;
    }
    return !profile.samples.empty();
}

// Reads lines of exactly five fields, of which only the third, the velocity, and the fourth, a
// pressure in decibar, are used. No depth is marked valid. The result is false when no sample was
// found.
bool ReadBaseXFile(CVelocityProfile& profile, const std::string& path)
{
    profile.Reset();
    Rux::InFile in(path, std::ios::binary);
    std::string line;
    try
    {
        while (std::getline(in, line))
        {
            if (line.empty() || StartsWithLetter(line) || line[0] == '\n')
                continue;
            // Removes every carriage return, not just one at the end, so that none ends up in a
            // token or counts as a field of its own.
            std::erase(line, '\r');
            std::vector<std::string> tokens = SplitProfileTokens(line, ' ');
            if (tokens.size() != 5)
                tokens = SplitProfileTokens(line, '\t');
            if (tokens.size() != 5)
                continue;
            CVelocityProfileItem sample;
            sample.velocity = RequiredNumber(tokens[2]);
            sample.flags |= CVelocityProfileItem::kVelocityValid;
            sample.pressure = RequiredNumber(tokens[3]) * 0.1;
            FinishProfileSample(profile, sample);
        }
    }
    catch (...)
    {
        return false;
    }
    return !profile.samples.empty();
}

// Reads a binary file made of a text line, a header block and records of fixed size. The header
// offsets count from the byte after the first CR LF. The checks on length and header end come
// before the profile is filled, so a rejected file leaves it reset.
bool ReadValeportBinaryFile(CVelocityProfile& profile, const std::string& path)
{
    using namespace ValeportBinary;
    profile.Reset();
    Rux::InFile in(path, std::ios::binary);
    if (!in)
        return true;
    try
    {
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t length = bytes.size();
        size_t start = 0;
        // The search begins at the second byte, so a found start is at least 3 and 0 can stand for
        // "no line end".
        for (size_t k = 1; k + 1 < length; ++k)
            if (bytes[k] == '\r' && bytes[k + 1] == '\n')
            {
                start = k + 2;
                break;
            }
        // The header fields are read at fixed offsets without further checks, so a whole header
        // block must be there first.
        if (start == 0 || length < start || length - start < kHeaderBlockBytes)
            return false;

        int64_t headerLength = ReadLittleEndian<int16_t>(bytes, start + kHeaderLengthOffset);
        // The identification text ends at its zero byte, and at the next field at the latest.
        const char* ident = bytes.data() + start + kIdentOffset;
        const size_t identLength = strnlen(ident, kPressureOffsetOffset - kIdentOffset);
        const std::string identification(ident, identLength);
        // The firmware is up to five characters from the fifth one on. It is compared as text, and
        // versions up to the constant have their stated header length reduced by 50.
        const std::string firmware = identification.size() > 4 ? identification.substr(4, 5) : std::string();
        if (firmware <= kLastLongHeaderFirmware)
            headerLength -= 50;
        const int64_t dataStart = static_cast<int64_t>(start) + headerLength;
        // The length is a signed 16-bit value from the file and may be zero or negative. The sum
        // is kept in a signed type so that this shows here rather than wrapping around.
        if (dataStart <= static_cast<int64_t>(start) || dataStart > static_cast<int64_t>(length))
            return false;
        // The last header byte must be 3; this confirms the computed header length before any
        // record is read.
        if (bytes[static_cast<size_t>(dataStart) - 1] != 3)
            return false;

        const auto byteAt = [&](size_t offset) { return static_cast<int>(static_cast<int8_t>(bytes[start + offset])); };
        profile.latitude = ReadLittleEndian<float>(bytes, start + kLatitudeOffset);
        profile.longitude = ReadLittleEndian<float>(bytes, start + kLongitudeOffset);
        // The year is stored as two bytes, century and year: 20 and 24 give 2024.
        const int year = byteAt(kCenturyOffset) * 100 + byteAt(kCenturyOffset + 1);
        const CRUXTime time(year, byteAt(7), byteAt(8), byteAt(9), byteAt(10), byteAt(11));
        profile.SetTime(ToUnixSeconds(time));
        float offset = ReadLittleEndian<float>(bytes, start + kPressureOffsetOffset);
        // A non-zero switch byte means that no offset is subtracted below. Otherwise a reading of
        // 110 with an offset of 10 gives (110 - 10) * 0.1 = 10 bar.
        if (bytes[start + kOffsetSwitchOffset] != 0)
            offset = 0;

        // Every whole record is read, the last one too.
        for (size_t at = static_cast<size_t>(dataStart); length - at >= kRecordBytes; at += kRecordBytes)
        {
            CVelocityProfileItem sample;
            sample.velocity = ReadLittleEndian<float>(bytes, at + 4);
            sample.flags = CVelocityProfileItem::kVelocityValid;
            sample.pressure = (static_cast<double>(ReadLittleEndian<float>(bytes, at + 8)) - offset) * 0.1;
            sample.temperature = ReadLittleEndian<float>(bytes, at + 12);
            FinishProfileSample(profile, sample);
        }
    }
    catch (...)
    {
        return false;
    }
    return true;
}

// Reads a file through a layout that assigns fields to categories 0 to 8. Categories 0 and 1 add
// up to the time; 2 to 8 are depth, velocity, temperature, salinity, conductivity, density and
// pressure, stored without conversion. The result tells whether at least one record was appended.
bool ReadUserFormatFile(CVelocityProfile& profile, const std::string& path, const Format::ASCII::CLayout& layout)
{
    profile.Reset();
    int fieldOfCategory[9];
    std::fill(std::begin(fieldOfCategory), std::end(fieldOfCategory), -1);
    for (const Format::ASCII::CField& field : layout.Fields)
        if (field.Category >= 0 && field.Category < 9)
            fieldOfCategory[field.Category] = field.ID;

    Format::ASCII::CDecoder decoder(path, layout);
    Format::ASCII::FieldValueMap record;
    bool timeTaken = false;
    bool appended = false;
    while (decoder.ReadNextLine(record))
    {
        if (record.empty())
            continue;
        bool wrongKind = false;
        const auto value = [&](int category, double& out) {
            const int id = fieldOfCategory[category];
            if (id < 0)
                return false;
            const auto at = record.find(id);
            if (at == record.end())
                return false;
            // Index 2 is the variant's double. A field of any other type is remembered as an error
            // and makes the whole read fail, whereas a field absent from the layout or the record
            // just leaves its value unset.
            if (at->second.index() != 2)
            {
                wrongKind = true;
                return false;
            }
            out = std::get<double>(at->second);
            return true;
        };
        double sum = 0;
        double part = 0;
        if (value(0, part))
            sum = part;
        if (value(1, part))
            sum += part;
        if (!timeTaken && sum > 0)
        {
            // A sum of at most one day is a time of day without a date, so the start of the
            // current UTC day is added: 3600 means 01:00 UTC today. Larger sums are used as Unix
            // seconds.
            if (sum <= 86400)
            {
                const double now = static_cast<double>(std::time(nullptr));
                sum += now - std::fmod(now, 86400.0);
            }
            profile.SetTime(sum);
            timeTaken = true;
        }
        CVelocityProfileItem sample;
        if (value(2, sample.depth))
            sample.flags |= CVelocityProfileItem::kDepthValid;
        if (value(3, sample.velocity))
            sample.flags |= CVelocityProfileItem::kVelocityValid;
        value(4, sample.temperature);
        value(5, sample.salinity);
        value(6, sample.conductivity);
        value(7, sample.density);
        value(8, sample.pressure);
        // Checked after all categories have been looked up, so a wrong type in any of them, time
        // included, rejects the record before it is appended.
        if (wrongKind)
            return false;
        profile.AppendSample(sample);
        appended = true;
    }
    return appended;
}

// A layout needs depth or pressure, and either the velocity itself or temperature together with
// salinity or conductivity. The numbers are the categories that ReadUserFormatFile reads, so both
// must change together.
bool IsUserFormatUsable(const Format::ASCII::CLayout& layout)
{
    const auto has = [&layout](int category) { return layout.HasFieldOfCategory(category); };
    return (has(2) || has(8)) && (has(3) || (has(4) && (has(5) || has(6))));
}
} // namespace Rux::Svp
