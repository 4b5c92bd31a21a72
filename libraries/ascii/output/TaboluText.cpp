/*
 * Reads leading numbers, splits lists and folds letter case for text stored in output templates.
 * Both number readers step over leading blanks and ignore whatever follows the number, and a text
 * with no number gives 0 instead of a failure. No state is kept between calls, so the functions
 * can be used in any order.
 */
#include "libraries/ascii/output/TaboluText.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace Rux::Tabolu
{

namespace
{
std::size_t SkipBlanks(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    return i;
}
} // namespace

int ReadInt(const std::string& text)
{
    std::size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    bool any = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    {
        any = true;
        // Digits past this bound are still consumed but no longer added: the value stays below
        // 10^11, which fits a long long and lies far outside the int range, so the limits below
        // still take effect.
        if (value < 10000000000LL)
            value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (!any)
        return 0;
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double ReadDouble(const std::string& text)
{
    std::size_t i = SkipBlanks(text);
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0.0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // from_chars accepts no leading '+', which is why it was stepped over above. It ignores the
    // locale, so "3,5" gives 3.
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        // A magnitude beyond the double range: its sign with the largest value.
        const bool negative = first < last && *first == '-';
        return negative ? -1.7976931348623157e308 : 1.7976931348623157e308;
    }
    if (result.ec != std::errc())
        return 0.0;
    return value;
}

std::vector<std::string> SplitParts(const std::string& text, const char* separators)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // A separator at the end leaves start equal to the size: the search finds nothing, no part is
    // added and the loop ends. ",a,,b" gives "a" and "b".
    while (start <= text.size())
    {
        const std::size_t end = text.find_first_of(separators, start);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        if (stop > start)
            parts.push_back(text.substr(start, stop - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return CString(a).CompareNoCase(b.c_str()) == 0;
}

std::string ToUpper(std::string text)
{
    // Only ASCII letters change; the bytes of a UTF-8 character stay as they are.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string ToLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace Rux::Tabolu
