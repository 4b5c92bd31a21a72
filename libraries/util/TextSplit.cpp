#include "libraries/util/TextSplit.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <utility>

#include "libraries/util/NumberText.h"
#include "platform/suite/ResourceStrings.h"

namespace
{
char Upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string UpperCopy(std::string s)
{
    for (auto& c : s)
        c = Upper(c);
    return s;
}

std::string LowerCopy(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::uint32_t HexValue(const std::string& s)
{
    std::uint32_t v = 0;
    for (char c : s)
    {
        const auto digit = (c >= '0' && c <= '9') ? static_cast<std::uint8_t>(c - '0')
                                                  : static_cast<std::uint8_t>(static_cast<unsigned char>(c) - 55);
        v = v * 16 + digit;
    }
    return v;
}
} // namespace

CString LoadResourceString(UINT id)
{
    return CString(CRuxResourceStrings::GetString(id));
}

CString FormatWithDetail(const char* text, const char* detail)
{
    CString s;
    if (detail == nullptr)
        return CString(text);
    s.Format("%s (%s)", text ? text : "", detail);
    return s;
}

CString TextBetween(const CString& text, char open, char close)
{
    const int o = text.Find(open);
    const int c = text.Find(close);
    if (o < 0 || c < o + 2)
        return CString();
    return text.Mid(o + 1, c - o - 1);
}

CString GetField(const CString& text, int index, char separator)
{
    if (index < 0)
        return CString();
    int start = 0;
    for (int i = 0; i < index; ++i)
    {
        const int p = text.Find(separator, start);
        if (p < 0)
            return CString();
        start = p + 1;
    }
    const int end = text.Find(separator, start);
    return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

int CountChar(const CString& text, char c)
{
    return Rux::count_char(text.str(), c);
}

int SplitString(const CString& text, CStringArray& parts, char separator, bool skipEmpty)
{
    parts.clear();
    if (text.IsEmpty())
        return 0;
    for (const auto& segment : Rux::split(text.str(), separator))
        if (!skipEmpty || !segment.empty())
            parts.emplace_back(segment);
    return static_cast<int>(parts.size());
}

int SplitStringAny(const CString& text, CStringArray& parts, const char* separators, bool keepEmpty, bool trim)
{
    parts.clear();
    if (separators == nullptr || separators[0] == '\0')
    {
        // Without separators the whole text is one segment.
        CString s(text);
        if (trim)
            s.Trim(' ');
        if (!s.IsEmpty())
            parts.push_back(s);
        return static_cast<int>(parts.size());
    }
    std::string s = text.str();
    if (trim)
    {
        const auto first = s.find_first_not_of(' ');
        s = first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
    }
    if (s.empty())
        return 0;
    s += separators[0];
    std::size_t pos = 0;
    for (;;)
    {
        const std::size_t p = s.find_first_of(separators, pos);
        const std::string segment = s.substr(pos, p - pos);
        if (!segment.empty() || keepEmpty)
            parts.emplace_back(segment);
        if (p + 1 >= s.size())
            break;
        pos = p + 1;
        if (trim)
            while (pos < s.size() && s[pos] == ' ')
                ++pos;
    }
    return static_cast<int>(parts.size());
}

bool GuessSeparator(char& separator, const CString& text)
{
    separator = 0;
    if (text.IsEmpty())
        return false;
    const std::string decimal = GetDecimalSeparator().str();
    std::string s = text.str();
    if (!decimal.empty())
        for (std::size_t p; (p = s.find(decimal)) != std::string::npos;)
            s.erase(p, decimal.size());
    int counts[128] = {};
    for (char c : s)
    {
        const auto u = static_cast<unsigned char>(c);
        if ((c >= '0' && c <= '9') || c == '-' || c == '+')
            continue;
        if (u >= 1 && u <= 127)
            ++counts[u];
    }
    int best = 0;
    for (int c = 1; c < 128; ++c)
        if (counts[c] > counts[best])
            best = c;
    if (best == 0)
        return false;
    separator = static_cast<char>(best);
    return true;
}

std::uint32_t HexTextToInt(const CString& text)
{
    return HexValue(UpperCopy(text.str()));
}

std::uint32_t HexTextToIntUpper(const CString& text)
{
    return HexValue(text.str());
}

int CompareNoCase(const CString& a, const CString& b)
{
    return a.CompareNoCase(b);
}

int FindNoCase(const CString& text, const CString& sub)
{
    const auto p = LowerCopy(text.str()).find(LowerCopy(sub.str()));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

CString PadText(const CString& text, int width, bool force, bool rightAlign)
{
    if (width < 0)
        width = 0;
    if (!force && text.GetLength() >= width)
        return text;
    if (rightAlign)
        return (CString(' ', width) + text).Right(width);
    return (text + CString(' ', width)).Left(width);
}

CString TruncateAtWord(const CString& text, int maxLength)
{
    if (maxLength < 0)
        maxLength = 0;
    CString s = text.Left(maxLength + 1);
    while (s.GetLength() > maxLength)
    {
        const int blank = s.ReverseFind(' ');
        if (blank <= 0)
            break;
        s = s.Left(blank);
    }
    if (s.GetLength() > maxLength)
        s = s.Left(maxLength);
    return s;
}

CString MakeUniqueName(const CStringArray& names, bool caseSensitive, const CString& base)
{
    std::set<std::string> taken;
    for (const auto& n : names)
        taken.insert(caseSensitive ? n.str() : UpperCopy(n.str()));
    CString candidate = base;
    for (int i = 1; taken.count(caseSensitive ? candidate.str() : UpperCopy(candidate.str())) != 0; ++i)
        candidate.Format("%s%d", base.GetString(), i);
    return candidate;
}

std::vector<std::string> ToStdStringVector(const CStringArray& array)
{
    std::vector<std::string> v;
    v.reserve(array.size());
    for (const auto& s : array)
        v.push_back(s.str());
    return v;
}

void ToCStringArray(const std::vector<std::string>& strings, CStringArray& array)
{
    array.clear();
    for (const auto& s : strings)
        array.emplace_back(s);
}

void SortStringsWithData(CStringArray& names, CDWordArray& data, bool keepFirst)
{
    if (names.size() != data.size() || names.size() <= 1)
        return;
    std::vector<std::pair<CString, DWORD>> pairs;
    for (std::size_t i = 0; i < names.size(); ++i)
        pairs.emplace_back(names[i], data[i]);
    const auto from = pairs.begin() + (keepFirst ? 1 : 0);
    std::stable_sort(from, pairs.end(), [](const auto& a, const auto& b) { return a.first.str() < b.first.str(); });
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        names[i] = pairs[i].first;
        data[i] = pairs[i].second;
    }
}

namespace Rux
{
int count_char(const std::string& s, char c)
{
    return static_cast<int>(std::count(s.begin(), s.end(), c));
}

std::vector<std::string> split(const std::string& s, char separator)
{
    return split_any(s, std::string(1, separator));
}

std::vector<std::string> split_any(const std::string& s, const std::string& separators)
{
    std::vector<std::string> parts;
    if (s.empty())
        return parts;
    std::size_t pos = 0;
    for (;;)
    {
        const std::size_t p = s.find_first_of(separators, pos);
        if (p == std::string::npos)
        {
            parts.push_back(s.substr(pos));
            break;
        }
        parts.push_back(s.substr(pos, p - pos));
        pos = p + 1;
    }
    return parts;
}

int compare_no_case(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        const char x = Upper(a[i]), y = Upper(b[i]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string to_binary_string(std::uint32_t value)
{
    if (value == 0)
        return "0";
    std::string s;
    for (; value != 0; value >>= 1)
        s.push_back((value & 1) ? '1' : '0');
    std::reverse(s.begin(), s.end());
    return s;
}
} // namespace Rux
