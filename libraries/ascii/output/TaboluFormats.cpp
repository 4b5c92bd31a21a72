#include "libraries/ascii/output/TaboluFormats.h"

#include "libraries/ascii/output/TaboluText.h"

#include <iterator>

using namespace Rux::Tabolu;

namespace
{

const char* const kTextCodes[] = {"", "Normal", "UD", "Binary", "Linefeed"};
const char* const kTextTexts[] = {"", "Normal Text", "User Defined", "Binary", "New Line"};
const char* const kGeoCodes[] = {"", "NMEA", "DMS", "DMM", "DDD", "UKOOA", "UKOOA VP", "RAD", "UD"};
const char* const kGeoTexts[] = {"",         "NMEA",          "DMS",     "DMM",         "DDD",
                                 "UKOOA P2", "UKOOA Veripos", "Radians", "User Defined"};
const char* const kTimeCodes[] = {"",     "0",  "1",  "2",    "3",  "LT",  "LD",    "SS70",
                                  "MS70", "JD", "TS", "NMEA", "VW", "OGP", "OGPjd", "UD"};
const char* const kTimeTexts[] = {"",
                                  "HH:MM:SS",
                                  "HH:MM:SS.s",
                                  "HH:MM:SS.ss",
                                  "HH:MM:SS.sss",
                                  "Local Setting for Time",
                                  "Local Setting for Date",
                                  "Seconds Since 1970",
                                  "Seconds Since 1970 (s.sss)",
                                  "Julian Day",
                                  "Time Span",
                                  "NMEA",
                                  "VisualWorks",
                                  "OGP Px/11",
                                  "OGP Px/11 (variant)",
                                  "User Defined"};

template <std::size_t N>
CString KindText(const char* const (&codes)[N], const char* const (&texts)[N], int kind, bool stored)
{
    if (kind < 0 || kind >= static_cast<int>(N))
        return CString();
    return stored ? codes[kind] : texts[kind];
}

template <std::size_t N> int KindFromText(const char* const (&codes)[N], const CString& text)
{
    for (std::size_t i = 0; i < N; ++i)
        if (text.CompareNoCase(codes[i]) == 0)
            return static_cast<int>(i);
    return 0;
}

constexpr int kMaxPatternWidth = 1000;

} // namespace

CString FormatUserPattern(const CString& pattern, const CString& argument)
{
    const std::string& p = pattern.str();
    CString out;
    bool used = false;
    for (std::size_t i = 0; i < p.size(); ++i)
    {
        if (p[i] != '%')
        {
            out.AppendChar(p[i]);
            continue;
        }
        if (++i >= p.size())
            return "#error";
        if (p[i] == '%')
        {
            out.AppendChar('%');
            continue;
        }
        bool left = false;
        for (; i < p.size() && (p[i] == '-' || p[i] == '+' || p[i] == ' ' || p[i] == '#' || p[i] == '0'); ++i)
            left = left || p[i] == '-';
        int width = 0;
        while (i < p.size() && p[i] >= '0' && p[i] <= '9')
        {
            width = width * 10 + (p[i++] - '0');
            if (width >= kMaxPatternWidth)
                return "#error";
        }
        if (i >= p.size() || p[i] != 's' || used)
            return "#error";
        used = true;
        const int pad = width - argument.GetLength();
        if (pad > 0 && !left)
            out += CString(' ', pad);
        out += argument;
        if (pad > 0 && left)
            out += CString(' ', pad);
    }
    return out;
}

void CTaboluTextFormat::Reset()
{
    m_flags = 0;
    m_kind = kNormal;
    m_pattern = "%s";
}

CString CTaboluTextFormat::GetKindText(int kind, bool stored)
{
    return KindText(kTextCodes, kTextTexts, kind, stored);
}

void CTaboluTextFormat::SetKindFromText(const CString& text)
{
    m_kind = KindFromText(kTextCodes, text);
}

CString CTaboluTextFormat::Apply(const CString& text) const
{
    if (m_kind == kNormal)
        return text;
    if (m_kind == kBinary || m_kind == kLinefeed)
    {
        CString codes = text;
        codes.Replace(',', ' ');
        codes.Replace('\t', ' ');
        CString out;
        for (const std::string& token : SplitParts(codes.str(), " "))
        {
            const int code = ReadInt(token);
            if (code >= 1 && code <= 255)
                out.AppendChar(static_cast<char>(code));
            else if (code == 0)
                out.AppendChar(static_cast<char>(31));
        }
        return out;
    }
    // The text goes in as it stands: a '%' in it is not a conversion.
    CString upper(ToUpper(text.str())), lower(ToLower(text.str()));
    upper.Replace("%", "%%");
    lower.Replace("%", "%%");
    CString pattern = m_pattern;
    pattern.Replace("#S", upper);
    pattern.Replace("#s", lower);
    return FormatUserPattern(pattern, text);
}

void CTaboluGeoFormat::Reset()
{
    m_kind = 2;
    m_flags = 0;
    m_pattern = DefaultPattern();
}

CString CTaboluGeoFormat::DefaultPattern()
{
    return "#ddd\xC2\xB0#0m'#0s.ss\"#h";
}

CString CTaboluGeoFormat::GetKindText(int kind, bool stored)
{
    return KindText(kGeoCodes, kGeoTexts, kind, stored);
}

void CTaboluGeoFormat::SetKindFromText(const CString& text)
{
    m_kind = KindFromText(kGeoCodes, text);
}

void CTaboluTimeFormat::Reset()
{
    m_flags = 0;
    m_kind = 1;
    m_pattern = "%H:%M:%S";
    m_zone = 0;
    m_timeOffset = 0.0;
    m_accuracy = 3;
    m_seconds = 18.0;
}

CString CTaboluTimeFormat::GetKindText(int kind, bool stored)
{
    return KindText(kTimeCodes, kTimeTexts, kind, stored);
}

void CTaboluTimeFormat::SetKindFromText(const CString& text)
{
    m_kind = KindFromText(kTimeCodes, text);
}

void CTaboluTimeFormat::SetZoneFromText(const CString& text)
{
    if (text.CompareNoCase("Local") == 0)
    {
        m_flags |= kLocalTime;
        return;
    }
    m_flags &= ~kLocalTime;
    m_zone = text.CompareNoCase("UD") == 0 ? kZoneUserDefined : ReadInt(text.str());
}

void CTaboluTimeFormat::SetTimeOffset(const CString& text)
{
    m_timeOffset = ReadDouble(text.str());
}
