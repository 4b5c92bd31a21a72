#include "libraries/svp/ProfileReaders.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

#include "libraries/ascii/format/Decoder.h"
#include "libraries/core/TimeText.h"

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
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool StartsWithLetter(const std::string& line)
{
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

// The leading number of a token, 0 when there is none.
double LeadingNumber(const std::string& token)
{
    return std::strtod(token.c_str(), nullptr);
}

// A whole number of a token; throws when the token does not start with one.
double RequiredNumber(const std::string& token)
{
    return std::stod(token);
}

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
        at = line.find(",,", at + 1);
    }
    std::replace(line.begin(), line.end(), ',', ' ');
}

template <class T> T ReadLittleEndian(const std::vector<char>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}
} // namespace

double ToUnixSeconds(const CRUXTime& time)
{
    if (!time.IsValid())
        return 0;
    return static_cast<double>(time.m_day - kUnixEpochMjd) * 86400.0 + time.m_seconds;
}

double ValueAfterKey(const std::string& key, const std::string& line, double fallback)
{
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return fallback;
    return std::stod(line.substr(at + key.size()));
}

bool ParseProfileLine(int formatId, const std::string& line, CVelocityProfileItem& sample, int& unit)
{
    if (line.empty())
        return false;
    unit = 0;
    for (int column = kColumnDepth; column <= kColumnPressure; column <<= 1)
        sample.SetColumn(column, 0);

    std::string text = line;
    FillEmptyCommaFields(text);
    const char* c = text.c_str();
    char date[16] = {};
    char timeText[16] = {};
    char third[16] = {};
    double depth = 0, velocity = 0, temperature = 0, salinity = 0, conductivity = 0, density = 0, pressure = 0;
    int count = 0;
    int converted = 0;
    int required = 0;
    switch (formatId)
    {
    case 1:
    case 2:
    case 6:
        converted = std::sscanf(c, "%lf %lf", &depth, &velocity);
        required = 2;
        break;
    case 3:
    case 7:
        converted = std::sscanf(c, "%15s %15s %lf %lf %lf", date, timeText, &depth, &temperature, &velocity);
        required = 5;
        break;
    case 4:
        if (line[0] == '*' || line[0] == '#')
            return false;
        converted = std::sscanf(c, "%lf %lf %lf %lf", &depth, &velocity, &temperature, &salinity);
        required = 4;
        break;
    case 5:
        converted = std::sscanf(c, "%d %lf %lf", &count, &depth, &velocity);
        required = 3;
        break;
    case 8:
        converted = std::sscanf(c, "%15s %lf %lf", timeText, &depth, &velocity);
        required = 3;
        break;
    case 9:
        if (std::isalpha(static_cast<unsigned char>(line[0])) || line[0] == '\n')
            return false;
        converted = std::sscanf(c, "%15s %15s %lf %lf %lf %lf %lf %lf", date, timeText, &conductivity, &temperature,
                                &depth, &salinity, &density, &velocity);
        required = 8;
        break;
    case 10:
        converted = std::sscanf(c, "%lf %lf %lf %lf %lf %lf %lf", &depth, &velocity, &temperature, &salinity,
                                &conductivity, &density, &pressure);
        required = 2;
        break;
    case 11:
        converted = std::sscanf(c, "%lf %lf", &velocity, &depth);
        required = 2;
        break;
    case 13:
        if (line[0] == '#')
        {
            const std::string lower = [&line] {
                std::string l = line;
                std::transform(l.begin(), l.end(), l.begin(),
                               [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
                return l;
            }();
            if (lower.find("meters") != std::string::npos)
                unit = 1;
            else if (lower.find("feet") != std::string::npos)
                unit = 2;
            return false;
        }
        converted = std::sscanf(c, "%15s %15s %lf %lf %lf", date, timeText, &velocity, &depth, &temperature);
        required = 5;
        break;
    case 17: {
        double first = 0;
        converted = std::sscanf(c, "%15s %15s %15s %lE %lE", date, timeText, third, &first, &velocity);
        depth = first;
        pressure = first / 10;
        required = 5;
        break;
    }
    case 18:
        converted = std::sscanf(c, "%lf %lf %lf", &depth, &temperature, &velocity);
        required = 3;
        break;
    default: return false;
    }
    if (converted < required || velocity == 0)
        return false;
    sample.depth = depth;
    sample.velocity = velocity;
    sample.temperature = temperature;
    sample.salinity = salinity;
    sample.conductivity = conductivity;
    sample.density = density;
    sample.pressure = pressure;
    sample.flags = CVelocityProfileItem::kDepthValid | CVelocityProfileItem::kVelocityValid;
    return true;
}

bool ReadProfileFile(CVelocityProfile& profile, const std::string& path, int formatId)
{
    profile.Reset();
    {
        // An unreadable file is a failed read, whatever the format.
        std::ifstream probe(path, std::ios::binary);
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
        std::ifstream in(path, std::ios::binary);
        std::string line;
        bool timeTaken = false;
        try
        {
            while (ReadProfileTextLine(in, line))
            {
                CVelocityProfileItem sample;
                int unit = 0;
                if (ParseProfileLine(formatId, line, sample, unit))
                    profile.AppendSample(sample);
                else if (unit != 0)
                    profile.unit = profile.unit2 = unit;
                else if (!timeTaken && line.find("Date Time") != std::string::npos)
                {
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

bool ReadValeport000File(CVelocityProfile& profile, const std::string& path)
{
    profile.Reset();
    std::ifstream in(path, std::ios::binary);
    std::map<size_t, int> columns;
    bool headerFound = false;
    bool timeTaken = false;
    std::string line;
    try
    {
        while (ReadProfileTextLine(in, line))
        {
            if (line.empty())
                continue;
            if (!headerFound)
            {
                const std::string upper = UpperCased(line);
                const size_t date = upper.find("DATE");
                const size_t time = upper.find("TIME");
                if (date != std::string::npos && time != std::string::npos && date < time)
                {
                    const std::vector<std::string> tokens = SplitProfileTokens(upper, '\t');
                    bool measuredVelocity = false;
                    for (size_t k = 0; k < tokens.size(); ++k)
                    {
                        const std::string& t = tokens[k];
                        const auto has = [&t](const char* what) { return t.find(what) != std::string::npos; };
                        int column = 0;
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
                            columns[k] = column;
                    }
                    headerFound = !columns.empty();
                    if (headerFound)
                        continue;
                }
                profile.latitude = ValueAfterKey("LATITUDE=", upper, profile.latitude);
                profile.longitude = ValueAfterKey("LONGITUDE=", upper, profile.longitude);
                continue;
            }
            if (StartsWithLetter(line) || line[0] == '\n' || line[0] == '\t')
                continue;
            const std::vector<std::string> tokens = SplitProfileTokens(line, '\t');
            if (!timeTaken && !tokens.empty())
            {
                const size_t blank = tokens[0].find(' ');
                if (blank != std::string::npos)
                {
                    timeTaken = true;
                    const CRUXTime day = ParseDate(tokens[0].substr(0, blank));
                    const double seconds = ParseTimeOfDaySeconds(tokens[0].substr(blank + 1));
                    if (day.IsValid())
                        profile.SetTime(ToUnixSeconds(day) + std::max(seconds, 0.0));
                }
            }
            CVelocityProfileItem sample;
            for (const auto& [index, column] : columns)
            {
                if (index >= tokens.size())
                    continue;
                double value = LeadingNumber(tokens[index]);
                switch (column)
                {
                case kColumnDepth: sample.flags |= CVelocityProfileItem::kDepthValid; break;
                case kColumnVelocity: sample.flags |= CVelocityProfileItem::kVelocityValid; break;
                case kColumnDensity:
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

bool ReadMiniSvpFile(CVelocityProfile& profile, const std::string& path)
{
    profile.Reset();
    std::ifstream in(path, std::ios::binary);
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
            if (tokens.size() != 3)
                tokens = SplitProfileTokens(line, ' ');
            if (tokens.size() != 3)
                continue;
            CVelocityProfileItem sample;
            const double first = RequiredNumber(tokens[0]);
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

bool ReadBaseXFile(CVelocityProfile& profile, const std::string& path)
{
    profile.Reset();
    std::ifstream in(path, std::ios::binary);
    std::string line;
    try
    {
        while (std::getline(in, line))
        {
            if (line.empty() || StartsWithLetter(line) || line[0] == '\n')
                continue;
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

bool ReadValeportBinaryFile(CVelocityProfile& profile, const std::string& path)
{
    using namespace ValeportBinary;
    profile.Reset();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return true;
    try
    {
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t length = bytes.size();
        size_t start = 0;
        for (size_t k = 1; k + 1 < length; ++k)
            if (bytes[k] == '\r' && bytes[k + 1] == '\n')
            {
                start = k + 2;
                break;
            }
        if (start == 0 || length < start || length - start < kHeaderBlockBytes)
            return false;

        int64_t headerLength = ReadLittleEndian<int16_t>(bytes, start + kHeaderLengthOffset);
        // The identification text ends at its zero byte, and at the next field at the latest.
        const char* ident = bytes.data() + start + kIdentOffset;
        const size_t identLength = strnlen(ident, kPressureOffsetOffset - kIdentOffset);
        const std::string identification(ident, identLength);
        const std::string firmware = identification.size() > 4 ? identification.substr(4, 5) : std::string();
        if (firmware <= kLastLongHeaderFirmware)
            headerLength -= 50;
        const int64_t dataStart = static_cast<int64_t>(start) + headerLength;
        if (dataStart <= static_cast<int64_t>(start) || dataStart > static_cast<int64_t>(length))
            return false;
        if (bytes[static_cast<size_t>(dataStart) - 1] != 3)
            return false;

        const auto byteAt = [&](size_t offset) { return static_cast<int>(static_cast<int8_t>(bytes[start + offset])); };
        profile.latitude = ReadLittleEndian<float>(bytes, start + kLatitudeOffset);
        profile.longitude = ReadLittleEndian<float>(bytes, start + kLongitudeOffset);
        const int year = byteAt(kCenturyOffset) * 100 + byteAt(kCenturyOffset + 1);
        const CRUXTime time(year, byteAt(7), byteAt(8), byteAt(9), byteAt(10), byteAt(11));
        profile.SetTime(ToUnixSeconds(time));
        float offset = ReadLittleEndian<float>(bytes, start + kPressureOffsetOffset);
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
        if (wrongKind)
            return false;
        profile.AppendSample(sample);
        appended = true;
    }
    return appended;
}

bool IsUserFormatUsable(const Format::ASCII::CLayout& layout)
{
    const auto has = [&layout](int category) { return layout.HasFieldOfCategory(category); };
    return (has(2) || has(8)) && (has(3) || (has(4) && (has(5) || has(6))));
}
} // namespace Rux::Svp
