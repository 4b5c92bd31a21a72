/*
 * Turns the lines of a delimited or fixed-column text file into values keyed by field ID.
 * ReadNextLine counts a line, applies the row limits, converts the text to UTF-8 and passes it to
 * DecodeLine, which cuts it up by separator or by column; both ways end in ConvertFieldToken,
 * which picks the converter by the field's value type. Converters return false for an unreadable
 * token and throw for a number out of range, and DecodeLine turns the exception into false.
 * ReadNextLine then empties the record but still returns true, so a bad line does not end the
 * reading.
 */
#include "libraries/ascii/format/Decoder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <boost/regex.hpp>

#include "libraries/palette/Palette.h"
#include "libraries/core/RUXTime.h"

namespace Rux::Format::ASCII
{
namespace
{
constexpr int kUnixEpochDay = 40587; // day number of 1970-01-01

bool IsBlankSeparator(char c)
{
    return c == ' ' || c == '\t';
}

// Optional sign and digits only, within 32 bits.
bool ParseStrictInt(std::string_view s, long long& out)
{
    // from_chars accepts a minus sign but no plus, so one leading plus is taken off first.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() || s.front() == '+')
        return false;
    // Parsing into an int makes from_chars itself refuse anything beyond 32 bits; the end check
    // below refuses trailing text, as in "12a".
    int v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return false;
    out = v;
    return true;
}

// The whole text must be one number.
bool ParseStrictDouble(std::string_view s, double& out)
{
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() || s.front() == '+' || (s.front() == '-' && s.size() > 1 && s[1] == '+'))
        return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The leading number of the text, white space before it skipped and what
// follows ignored, as a C reader takes it; a number beyond the double range
// throws, one below it reads as its nearest value.
bool ParseLeadingDouble(std::string_view s, double& out)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    s.remove_prefix(i);
    // After a plus, a second sign is refused, since from_chars would otherwise accept the minus in
    // "+-5".
    if (!s.empty() && s.front() == '+')
    {
        s.remove_prefix(1);
        if (s.empty() || s.front() == '-' || s.front() == '+')
            return false;
    }
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    if (r.ec == std::errc::result_out_of_range)
    {
        // r.ptr marks the end of the number even when it is out of range, so the copy holds just
        // the number, with the terminator strtod needs. 1e999 becomes infinite and throws; 1e-999
        // comes back as zero and is accepted.
        const std::string copy(s.substr(0, static_cast<std::size_t>(r.ptr - s.data())));
        out = std::strtod(copy.c_str(), nullptr);
        if (std::isinf(out))
            throw std::out_of_range("number beyond the range of a double");
        return true;
    }
    return r.ec == std::errc();
}

// Integer part of a scanned number; one that no calendar or clock can use fails the line.
int TruncateToInt(double v)
{
    // The negated comparison also catches NaN, which sscanf can produce and for which every
    // comparison is false.
    if (!(std::fabs(v) < 1e8))
        throw std::out_of_range("calendar or clock component out of range");
    return static_cast<int>(v);
}

double SecondsSince1970OfDate(int year, int month, int day)
{
    if (std::abs(year) > 1000000 || std::abs(month) > 1000000 || std::abs(day) > 100000000)
        throw std::out_of_range("date component out of range");
    const CRUXTime t(year, month, day, 0, 0, 0.0);
    // Whole days since the epoch plus the seconds within the day: 1970-01-03 is day 40589, so 2 *
    // 86400 = 172800.
    return (static_cast<double>(t.m_day) - kUnixEpochDay) * 86400.0 + t.m_seconds;
}

// Up to three numbers of a pattern joined by the separator: "%lf:%lf:%lf".
int ScanNumbers(const std::string& token, std::size_t count, char separator, double values[3])
{
    // The scan count is of no use to the caller: values it zeroed beforehand stay zero where the
    // token runs out. Any separator other than ':' is taken as '/'.
    if (count == 1)
        return std::sscanf(token.c_str(), "%lf", &values[0]);
    const char* t = token.c_str();
    if (separator == ':')
        return count == 2 ? std::sscanf(t, "%lf:%lf", &values[0], &values[1])
                          : std::sscanf(t, "%lf:%lf:%lf", &values[0], &values[1], &values[2]);
    return count == 2 ? std::sscanf(t, "%lf/%lf", &values[0], &values[1])
                      : std::sscanf(t, "%lf/%lf/%lf", &values[0], &values[1], &values[2]);
}

// Components of a notation text split at any of the characters, empty pieces dropped.
std::vector<std::string> SplitNotation(const std::string& text, const char* separators)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : text)
    {
        // The percent sign counts as a separator too, so "%H:%M:%S" split at ":%" leaves just H, M
        // and S.
        if (std::strchr(separators, c))
        {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        }
        else
        {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

// Reads the components that the notation marks with the given letters; false when it has none.
bool ScanByNotation(const std::string& token, const std::string& notation, const char* separators,
                    const char letters[3], double found[3])
{
    // The notation gives the order and the letters give the slot. With "%d/%m/%Y", letters "Ymd"
    // and the token "31/12/2024", the parts are d, m, Y, the values 31, 12, 2024, and found
    // becomes 2024, 12, 31.
    const std::vector<std::string> parts = SplitNotation(notation, separators);
    if (parts.empty())
        return false;
    double values[3] = {0, 0, 0};
    if (parts.size() <= 3)
        ScanNumbers(token, parts.size(), separators[0], values);
    found[0] = found[1] = found[2] = 0;
    // A part that is not exactly one known letter still uses up its number, which is then dropped;
    // a letter absent from the notation leaves its slot at 0.
    for (std::size_t i = 0; i < parts.size() && i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            if (parts[i].size() == 1 && parts[i][0] == letters[k])
                found[k] = values[i];
    return true;
}

// The result depends on the code. Codes below 100 follow the field's own notation and yield a
// moment on the current local date; 100 to 106 except 103 yield seconds since midnight, and 103
// passes the number through unchanged.
bool ConvertTime(const CField& field, const std::string& token, double& out)
{
    const int code = field.FormatType;
    if (code < 100)
    {
        double hms[3];
        if (!ScanByNotation(token, field.FormatString, ":%", "HMS", hms))
            return false;
        CRUXTime now;
        now.SetCurrentLocal();
        int y = 0, m = 0, d = 0;
        now.GetDate(y, m, d);
        // Hours and minutes lose any fraction; the seconds keep theirs.
        const CRUXTime t(y, m, d, TruncateToInt(hms[0]), TruncateToInt(hms[1]), hms[2]);
        out = t.GetTotalSeconds();
        return true;
    }
    // Parts the scan does not reach stay 0, so "12:30" under code 101 counts as 12:30:00, or 45000
    // seconds.
    int h = 0, mi = 0;
    double s = 0;
    switch (code)
    {
    // The width of two splits digits written without separators: "123045.5" gives 12, 30 and 45.5,
    // hence 45045.5 seconds.
    case 100: std::sscanf(token.c_str(), "%2d%2d%lf", &h, &mi, &s); break;
    case 101: std::sscanf(token.c_str(), "%d:%d:%lf", &h, &mi, &s); break;
    case 102: std::sscanf(token.c_str(), "%d/%d/%lf", &h, &mi, &s); break;
    case 104: std::sscanf(token.c_str(), "%2d%2d", &h, &mi); break;
    case 105: std::sscanf(token.c_str(), "%d:%d", &h, &mi); break;
    case 106: std::sscanf(token.c_str(), "%d/%d", &h, &mi); break;
    case 103:
        std::sscanf(token.c_str(), "%lf", &s);
        out = s;
        return true;
    default: return false;
    }
    out = h * 3600.0 + mi * 60.0 + s;
    return true;
}

// Codes below 50 follow the field's notation. Codes 50 to 58 form a three by three table: the
// remainder of (code - 50) / 3 picks the separator, the quotient the order of day, month and year.
// Code 55 has remainder 2 and quotient 1, so it reads "12:31:24" with colons and the month first.
bool ConvertDate(const CField& field, const std::string& token, double& out)
{
    const int code = field.FormatType;
    if (code < 50)
    {
        double ymd[3];
        if (!ScanByNotation(token, field.FormatString, "/%", "Ymd", ymd))
            return false;
        out = SecondsSince1970OfDate(TruncateToInt(ymd[0]), TruncateToInt(ymd[1]), TruncateToInt(ymd[2]));
        return true;
    }
    if (code > 58)
        return false;
    int a = 0, b = 0, c = 0;
    switch ((code - 50) % 3)
    {
    case 0: std::sscanf(token.c_str(), "%d/%d/%d", &a, &b, &c); break;
    case 1: std::sscanf(token.c_str(), "%d-%d-%d", &a, &b, &c); break;
    default: std::sscanf(token.c_str(), "%d:%d:%d", &a, &b, &c); break;
    }
    int year = 0, month = 0, day = 0;
    switch ((code - 50) / 3)
    {
    case 0: day = a, month = b, year = c; break;
    case 1: month = a, day = b, year = c; break;
    default: year = a, month = b, day = c; break;
    }
    // Short years fall in this century, so 24 becomes 2024 and 99 becomes 2099. The notation
    // branch above takes the year as written.
    if (year < 100)
        year += 2000;
    out = SecondsSince1970OfDate(year, month, day);
    return true;
}

// The coordinate notations, compiled once on first use and shared read-only.
enum CoordinateForm
{
    // The values index kPatterns, so both lists must stay in the same order.
    kNmea,
    kDmsSemicolon,
    kDmSemicolon,
    kDecimal,
    kRadians,
    kDmsColon,
    kDmColon,
    kDmsSlash,
    kDmSlash,
    kCoordinateFormCount
};

const boost::regex& CoordinatePattern(int form)
{
    // Apart from the first, each pattern captures an optional sign in group 1, then one to three
    // numbers, then an optional hemisphere letter in the last group. CoordinateValue finds the
    // numbers by that arrangement, so a new pattern has to keep it.
    static const boost::regex kPatterns[kCoordinateFormCount] = {
        boost::regex(R"(^([\d.]+),([ENSWensw])$)"),
        boost::regex(R"(^([-+])?([\d]+);([\d]+);([\d.]+)\s*([ENSWensw])?$)"),
        boost::regex(R"(^([-+])?([\d]+);([\d.]+)\s*([ENSWensw])?$)"),
        boost::regex(R"(^([-+])?([\d.]+)\s*([ENSWensw])?$)"),
        boost::regex(R"(^([-+])?([\d.]+)\s*([ENSWensw])?$)"),
        boost::regex(R"(^([-+])?([\d]+):([\d]+):([\d.]+)\s*([ENSWensw])?$)"),
        boost::regex(R"(^([-+])?([\d]+):([\d.]+)\s*([ENSWensw])?$)"),
        boost::regex(R"(^([-+])?([\d]+)/([\d]+)/([\d.]+)\s*([ENSWensw])?$)"),
        boost::regex(R"(^([-+])?([\d]+)/([\d.]+)\s*([ENSWensw])?$)"),
    };
    return kPatterns[form];
}

// Several codes share one notation; an unknown code gives -1, on which ConvertCoordinate reports
// failure.
int CoordinateFormOfCode(int code)
{
    switch (code)
    {
    case 11: return kNmea;
    case 12:
    case 154:
    case 156: return kDmsSemicolon;
    case 13:
    case 155:
    case 157: return kDmSemicolon;
    case 14:
    case 150:
    case 151: return kDecimal;
    case 15:
    case 152:
    case 153: return kRadians;
    case 158:
    case 160: return kDmsColon;
    case 159:
    case 161: return kDmColon;
    case 162:
    case 164: return kDmsSlash;
    case 163:
    case 165: return kDmSlash;
    default: return -1;
    }
}

// A captured number; false when it cannot be read.
bool CapturedNumber(const boost::smatch& m, int group, double& out)
{
    // The patterns let through captures such as "." that hold no number, so the conversion still
    // has to be checked.
    const std::string s = m[group].str();
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && std::isfinite(out);
}

// Text that does not match the notation gives 0.0 rather than an error, and ConvertCoordinate then
// still reports success.
double CoordinateValue(std::string_view raw, int form)
{
    std::size_t b = 0, e = raw.size();
    while (b < e && std::isspace(static_cast<unsigned char>(raw[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(raw[e - 1])))
        --e;
    const std::string token(raw.substr(b, e - b));
    boost::smatch m;
    if (!boost::regex_match(token, m, CoordinatePattern(form)))
        return 0.0;
    double value = 0;
    char sign = 0;
    if (form == kNmea)
    {
        double x = 0;
        if (!CapturedNumber(m, 1, x))
            return 0.0;
        // Degrees and minutes are run together: 4807.038 splits into 48 degrees and 7.038 minutes,
        // about 48.1173 degrees.
        value = std::floor(x / 100) + std::fmod(x, 100) / 60;
        sign = m[2].str()[0];
    }
    else
    {
        // m.size() also counts the whole match as group 0. A degrees, minutes and seconds pattern
        // has five groups with its numbers in 2 to 4, so groups - 2 is how many numbers there are;
        // "48:30:36N" gives 48 + 0.5 + 0.01 = 48.51.
        const int groups = static_cast<int>(m.size()) - 1; // sign, numbers..., hemisphere
        double n[3] = {0, 0, 0};
        for (int g = 2; g < groups; ++g)
            if (!CapturedNumber(m, g, n[g - 2]))
                return 0.0;
        switch (groups - 2)
        {
        case 3: value = n[0] + n[1] / 60 + n[2] / 3600; break;
        case 2: value = n[0] + n[1] / 60; break;
        default: value = form == kRadians ? n[0] * 57.29577951308232 : n[0]; break;
        }
        // The hemisphere letter overrides a sign and the two never combine: "-12.5S" is -12.5 and
        // "-12.5N" is 12.5. With neither, sign stays 0 and the value is positive.
        if (m[groups].matched)
            sign = m[groups].str()[0];
        else if (m[1].matched)
            sign = m[1].str()[0];
    }
    sign = static_cast<char>(std::tolower(static_cast<unsigned char>(sign)));
    return sign == '-' || sign == 's' || sign == 'w' ? -value : value;
}

bool ConvertCoordinate(const CField& field, std::string_view token, double& out)
{
    if (field.FormatType == 10)
    {
        out = 0.0; // automatic recognition of the notation is not offered
        return true;
    }
    const int form = CoordinateFormOfCode(field.FormatType);
    if (form < 0)
        return false;
    out = CoordinateValue(token, form);
    return true;
}

bool ConvertColour(const CField& field, std::string_view token, int& out)
{
    long long v = 0;
    switch (field.FormatType)
    {
    case 200:
        if (!ParseStrictInt(token, v))
            return false;
        out = static_cast<int>(v);
        return true;
    case 201:
    case 202:
    case 203: out = 0; return true; // component notations are not read
    case 204:
    case 205: {
        if (!ParseStrictInt(token, v))
            return false;
        // Checked before the cast, which would turn -1 into a huge index.
        if (v < 0)
            throw std::out_of_range(field.FormatType == 204 ? "ega_color: palette index must be 0..15"
                                                            : "vga_color: palette index must be 0..255");
        const unsigned index = static_cast<unsigned>(v);
        const std::uint32_t rgb = field.FormatType == 204 ? ega_rgb(index) : vga_rgb(index);
        // The top byte is forced to 0xFF, so the stored int is negative for each palette colour.
        out = static_cast<int>(0xFF000000u | rgb);
        return true;
    }
    default: return false;
    }
}

// Each character of a line read as 8-bit text, as UTF-8.
void Latin1ToUtf8(const std::string& in, std::string& out)
{
    const auto high = std::find_if(in.begin(), in.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (high == in.end())
    {
        out.assign(in); // plain ASCII, the usual case
        return;
    }
    out.clear();
    for (unsigned char c : in)
    {
        if (c < 0x80)
        {
            out += static_cast<char>(c);
        }
        else
        {
            // A character from 0x80 to 0xFF always takes two bytes: 0xE9 becomes 0xC3 0xA9.
            // Iterating as unsigned char keeps the shift from dragging in a sign.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}
} // namespace

bool ConvertFieldToken(const CField& field, std::string_view token, FieldValueMap& record)
{
    // An empty token is no error: the field simply gets no entry in the record.
    if (token.empty())
        return true;
    switch (field.ValueType)
    {
    case Skip: return true;
    case Integer: {
        long long v = 0;
        // Integers must fill the whole token, so "12.5" fails here, whereas a Real field reads
        // "12.5m" as 12.5.
        if (!ParseStrictInt(token, v))
            return false;
        // Scaling cuts toward zero: 7 * 0.5 is stored as 3 and -7 * 0.5 as -3. The range test
        // comes before the cast because converting an oversized double to int is undefined, and
        // its negated form rejects NaN as well.
        const double scaled = std::trunc(static_cast<double>(v) * field.ScaleFactor);
        if (!(scaled >= std::numeric_limits<int>::min() && scaled <= std::numeric_limits<int>::max()))
            throw std::out_of_range("scaled integer beyond 32 bits");
        record[field.ID] = static_cast<int>(scaled);
        return true;
    }
    case Real: {
        double v = 0;
        if (!ParseLeadingDouble(token, v))
            return false;
        record[field.ID] = v * field.ScaleFactor;
        return true;
    }
    case Text: record[field.ID] = std::string(token); return true;
    case Time:
    case Date: {
        double v = 0;
        const std::string text(token);
        if (!(field.ValueType == Time ? ConvertTime(field, text, v) : ConvertDate(field, text, v)))
            return false;
        record[field.ID] = v;
        return true;
    }
    case Latitude:
    case Longitude: {
        double v = 0;
        if (!ConvertCoordinate(field, token, v))
            return false;
        record[field.ID] = v;
        return true;
    }
    case Color: {
        int v = 0;
        if (!ConvertColour(field, token, v))
            return false;
        record[field.ID] = v;
        return true;
    }
    // Array fields end up here when they come from fixed columns; DecodeDelimited handles them
    // itself.
    default: return false;
    }
}

// Binary mode keeps stream positions equal to byte offsets, which the progress figures rely on;
// ReadNextLine therefore strips the carriage return itself.
CDecoder::CDecoder(const std::string& path, const CLayout& layout)
    : m_layout(layout), m_separator(static_cast<char>(layout.Separation)), m_stream(path, std::ios::binary)
{}

CDecoder::CDecoder(const CLayout& layout) : m_layout(layout), m_separator(static_cast<char>(layout.Separation))
{
    // No file is behind this decoder, so the failed state makes ReadNextLine return false and the
    // size, position and progress queries return 0. DecodeLine does not touch the stream and works
    // as usual.
    m_stream.setstate(std::ios::failbit);
}

bool CDecoder::ReadNextLine(FieldValueMap& record)
{
    if (m_layout.Fields.empty())
        return false;
    if (!std::getline(m_stream, m_raw))
        return false;
    // Text reading turns CR LF into LF.
    if (!m_stream.eof() && !m_raw.empty() && m_raw.back() == '\r')
        m_raw.pop_back();
    ++m_lineIndex;
    // Rows before StartRow return true with the record untouched, so the caller may still see
    // earlier contents. StartRow and EndRow are both inclusive, and an EndRow of 0 or less sets no
    // limit.
    if (m_lineIndex < m_layout.StartRow)
        return true;
    if (m_layout.EndRow > 0 && m_layout.EndRow < m_lineIndex)
        return false;
    Latin1ToUtf8(m_raw, m_line);
    // A line can fail after some fields were stored, so the partial record is discarded. On
    // success nothing is cleared: with a reused record, fields this line does not set keep their
    // previous values.
    if (!DecodeLine(m_line, record))
        record.clear();
    return true;
}

bool CDecoder::DecodeLine(std::string_view line, FieldValueMap& record) const
{
    if (line.empty())
        return false;
    try
    {
        // A Separation of 1 or more is the separator's character code; anything lower means fixed
        // columns.
        return m_layout.Separation >= 1 ? DecodeDelimited(line, record) : DecodeFixed(line, record);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Tokens and fields are paired by position. Fields left when the tokens run out stay unset, and
// surplus tokens are ignored.
bool CDecoder::DecodeDelimited(std::string_view line, FieldValueMap& record) const
{
    const char sep = m_separator;
    // Runs of blanks or tabs count as one separator and leading ones are skipped. With other
    // separators each one counts: "5,,7" has an empty second token, so the second field stays
    // unset and 7 still reaches the third.
    const bool collapse = IsBlankSeparator(sep);
    std::size_t pos = 0;
    // Needed for separators that do not collapse: after "1,2," the position is already at the end
    // of the line, yet one empty token is still due.
    bool more = true;
    // The next token; false when the line has none left.
    auto next = [&](std::string_view& token) {
        if (collapse)
        {
            while (pos < line.size() && line[pos] == sep)
                ++pos;
            if (pos >= line.size())
                return false;
        }
        else if (!more)
        {
            return false;
        }
        const std::size_t end = line.find(sep, pos);
        if (end == std::string_view::npos)
        {
            token = line.substr(pos);
            pos = line.size();
            more = false;
        }
        else
        {
            token = line.substr(pos, end - pos);
            pos = end + 1;
        }
        return true;
    };
    // Declared outside the loop so its storage is reused; value may point into it, so it must not
    // change before the conversion is done.
    std::string prepared;
    std::string_view token;
    for (const CField& field : m_layout.Fields)
    {
        if (!next(token))
            break;
        // An array takes all the remaining tokens, so it must be the last field to be useful;
        // fields after it get nothing. One token that is not wholly a number, an empty one
        // included, leaves the array unset, yet the line still succeeds. ScaleFactor is not
        // applied here.
        if (field.ValueType == Array)
        {
            std::vector<double> values;
            bool all = true;
            do
            {
                double v = 0;
                if (!ParseStrictDouble(token, v))
                {
                    all = false;
                    break;
                }
                values.push_back(v);
            } while (next(token));
            if (all)
                record[field.ID] = std::move(values);
            return true;
        }
        std::string_view value = token;
        // A date keeps only what precedes the first space, so "2024-05-01 12:00:00" yields
        // "2024-05-01". Other types except Text lose their spaces altogether, which turns "1 234"
        // into "1234".
        if (field.ValueType == Date)
        {
            value = token.substr(0, token.find(' '));
        }
        else if (field.ValueType != Text && token.find(' ') != std::string_view::npos)
        {
            prepared.clear();
            for (char c : token)
                if (c != ' ')
                    prepared += c;
            value = prepared;
        }
        // One unreadable token fails the whole line here, while DecodeFixed ignores the result and
        // goes on to the next field.
        if (!ConvertFieldToken(field, value, record))
            return false;
    }
    return true;
}

bool CDecoder::DecodeFixed(std::string_view line, FieldValueMap& record) const
{
    for (const CField& field : m_layout.Fields)
    {
        if (field.Length < 1)
            continue;
        // The exception ends up in DecodeLine and fails the whole line, unlike a length below 1,
        // which just skips the field.
        if (field.Start < 1)
            throw std::out_of_range("field starts before the first column");
        const std::size_t start = static_cast<std::size_t>(field.Start) - 1;
        const std::size_t length = static_cast<std::size_t>(field.Length);
        // A field must lie wholly inside the line: start 11 with length 5 needs 15 characters, and
        // a shorter line leaves it unset instead of reading a part.
        if (line.size() < start + length)
            continue;
        (void)ConvertFieldToken(field, line.substr(start, length), record);
    }
    return true;
}

std::int64_t CDecoder::GetFileSize()
{
    if (m_stream.fail())
        return 0;
    // Measured once and then cached; the read position and the end-of-file mark are put back so
    // that line reading carries on undisturbed.
    if (m_fileSize == 0)
    {
        // A last line without a line feed leaves the end-of-file mark, which stops seeking.
        const bool atEnd = m_stream.eof();
        m_stream.clear();
        const auto here = m_stream.tellg();
        m_stream.seekg(0, std::ios::end);
        m_fileSize = static_cast<std::int64_t>(m_stream.tellg());
        m_stream.seekg(here);
        if (atEnd)
            m_stream.setstate(std::ios::eofbit);
    }
    return m_fileSize;
}

std::int64_t CDecoder::GetPosition()
{
    if (m_stream.fail())
        return 0;
    // tellg fails once the end-of-file mark is set, so the file size stands in for the position.
    if (m_stream.eof())
        return GetFileSize();
    return static_cast<std::int64_t>(m_stream.tellg());
}

double CDecoder::GetProgress()
{
    // Uses the size cached by GetFileSize and never measures it, so that method has to be called
    // first or the result stays 0. After a failed read it also returns 0, not 100.
    if (m_stream.fail() || m_fileSize <= 0)
        return 0.0;
    return static_cast<double>(GetPosition()) / static_cast<double>(m_fileSize) * 100.0;
}
} // namespace Rux::Format::ASCII
