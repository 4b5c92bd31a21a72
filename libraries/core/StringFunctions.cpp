#include "libraries/core/StringFunctions.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <locale.h>
#include <sstream>
#include <stdexcept>

#include "platform/mfc/Encoding.h"

namespace Rux
{
namespace
{
locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Makes the "C" conventions current for this thread while it lives.
class CLocaleScope
{
public:
    CLocaleScope() : m_previous(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}
    ~CLocaleScope()
    {
        if (CLocale())
            uselocale(m_previous);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

std::u16string Widen(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// Number texts are ASCII; any other unit simply ends the number.
std::string NarrowForNumber(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t u : text)
        out += (u < 0x80) ? static_cast<char>(u) : '\x01';
    return out;
}

template <class T> std::string StreamNumber(T value, int precision, std::ios_base::fmtflags floatfield)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    if (floatfield == std::ios_base::scientific || floatfield == std::ios_base::fixed)
        stream.setf(floatfield, std::ios_base::floatfield);
    stream.precision(precision);
    stream << value;
    return stream.str();
}

// strtol-style parse in the "C" locale; false when no digits or out of range.
bool ParseInteger(const std::string& text, long long low, long long high, long long& out)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long v = strtoll_l(begin, &end, 10, CLocale());
    if (end == begin || errno == ERANGE || v < low || v > high)
        return false;
    out = v;
    return true;
}

char Fold(char c)
{
    return std::use_facet<std::ctype<char>>(std::locale()).toupper(c);
}

bool SameFolded(char a, char b, bool ignore_case)
{
    return ignore_case ? Fold(a) == Fold(b) : a == b;
}

bool EqualRange(const char* a, const char* b, size_t n, bool ignore_case)
{
    for (size_t i = 0; i < n; ++i)
    {
        if (!SameFolded(a[i], b[i], ignore_case))
            return false;
    }
    return true;
}

template <class Char> bool EndsWithNoCase(const std::basic_string<Char>& s, const std::basic_string<Char>& suffix)
{
    if (suffix.size() > s.size())
        return false;
    auto upper = [](Char c) -> Char {
        if constexpr (sizeof(Char) == 1)
            return Fold(c);
        else
            return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - 'a' + 'A') : c;
    };
    const size_t offset = s.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
    {
        if (upper(s[offset + i]) != upper(suffix[i]))
            return false;
    }
    return true;
}

template <class Char>
void ReplaceAll(std::basic_string<Char>& s, const std::basic_string<Char>& from, const std::basic_string<Char>& to)
{
    if (from.empty())
        return;
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::basic_string<Char>::npos)
    {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
}

template <class Char>
bool ReplaceSuffix(std::basic_string<Char>& s, const std::basic_string<Char>& suffix,
                   const std::basic_string<Char>& replacement)
{
    if (!EndsWithNoCase(s, suffix))
        return false;
    s.replace(s.size() - suffix.size(), suffix.size(), replacement);
    return true;
}

template <class Char> std::basic_string<Char> ToLower(const std::basic_string<Char>& s)
{
    std::basic_string<Char> out(s);
    for (Char& c : out)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<Char>(c - 'A' + 'a');
    }
    return out;
}

template <class Char> bool IsBlank(Char c)
{
    if constexpr (sizeof(Char) == 1)
        return std::isspace(c, std::locale());
    else
        return c < 0x80 && std::isspace(static_cast<char>(c), std::locale());
}

template <class Char> std::basic_string<Char> NormalizePath(const std::basic_string<Char>& path, bool trailing_slash)
{
    size_t first = 0, last = path.size();
    while (first < last && IsBlank(path[first]))
        ++first;
    while (last > first && IsBlank(path[last - 1]))
        --last;
    std::basic_string<Char> out = path.substr(first, last - first);
    if (out.empty())
        return out;
    std::replace(out.begin(), out.end(), Char('\\'), Char('/'));
    if (trailing_slash)
    {
        if (out.back() != Char('/'))
            out += Char('/');
    }
    else if (out.back() == Char('/'))
    {
        out.pop_back();
    }
    return out;
}

template <class Char>
std::basic_string<Char> JoinPath(const std::basic_string<Char>& base, const std::basic_string<Char>& name)
{
    if (base.empty())
        return name;
    if (name.empty())
        return base;
    // Already joined: the name must be the whole last component of the base,
    // not merely its tail ("C:\data\myfile.txt" does not end in "file.txt").
    if (EndsWithNoCase(base, name))
    {
        const size_t at = base.size() - name.size();
        if (at == 0 || base[at - 1] == Char('/') || base[at - 1] == Char('\\'))
            return base;
    }
    const Char last = base.back();
    if (last == Char('/') || last == Char('\\'))
        return base + name;
    const Char sep = base.find(Char('\\')) != std::basic_string<Char>::npos ? Char('\\') : Char('/');
    return base + sep + name;
}
} // namespace

std::string to_string_fixed(double value, int decimals)
{
    return StreamNumber(value, decimals, std::ios_base::fixed);
}
std::string to_string_fixed(float value, int decimals)
{
    return StreamNumber(value, decimals, std::ios_base::fixed);
}
std::string to_string(double value, int precision, std::ios_base::fmtflags floatfield)
{
    return StreamNumber(value, precision, floatfield);
}
std::string to_string(float value, int precision, std::ios_base::fmtflags floatfield)
{
    return StreamNumber(value, precision, floatfield);
}
std::string to_string(int value)
{
    return std::to_string(value);
}
std::string to_string(long long value)
{
    return std::to_string(value);
}

std::u16string to_u16string_fixed(double value, int decimals)
{
    return Widen(to_string_fixed(value, decimals));
}
std::u16string to_u16string(double value, int precision, std::ios_base::fmtflags floatfield)
{
    return Widen(to_string(value, precision, floatfield));
}
std::u16string to_u16string(int value)
{
    return Widen(to_string(value));
}
std::u16string to_u16string(long long value)
{
    return Widen(to_string(value));
}

int to_int(const std::string& text, int fallback)
{
    long long v = 0;
    return ParseInteger(text, INT_MIN, INT_MAX, v) ? static_cast<int>(v) : fallback;
}

unsigned to_unsigned(const std::string& text, unsigned fallback)
{
    long long v = 0;
    return ParseInteger(text, INT_MIN, INT_MAX, v) ? static_cast<unsigned>(static_cast<int>(v)) : fallback;
}

long long to_int64(const std::string& text, long long fallback)
{
    long long v = 0;
    return ParseInteger(text, LLONG_MIN, LLONG_MAX, v) ? v : fallback;
}

double to_double(const std::string& text, double fallback)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double v = strtod_l(begin, &end, CLocale());
    if (end == begin || errno == ERANGE)
        return fallback;
    return v;
}

int to_int(const std::u16string& text, int fallback)
{
    return to_int(NarrowForNumber(text), fallback);
}
unsigned to_unsigned(const std::u16string& text, unsigned fallback)
{
    return to_unsigned(NarrowForNumber(text), fallback);
}
long long to_int64(const std::u16string& text, long long fallback)
{
    return to_int64(NarrowForNumber(text), fallback);
}
double to_double(const std::u16string& text, double fallback)
{
    return to_double(NarrowForNumber(text), fallback);
}

int last_number(const std::string& text, int fallback)
{
    // A backward scan: the last run of digits, as long as no line break stands
    // before it (the run must be reachable within the first line's text).
    size_t end = text.size();
    while (end > 0 && !(text[end - 1] >= '0' && text[end - 1] <= '9'))
        --end;
    if (end == 0)
        return fallback;
    size_t begin = end;
    while (begin > 0 && text[begin - 1] >= '0' && text[begin - 1] <= '9')
        --begin;
    if (text.find_first_of("\r\n") < begin)
        return fallback;
    return to_int(text.substr(begin, end - begin), fallback);
}

std::string left(const std::string& s, size_t n)
{
    return n < s.size() ? s.substr(0, n) : s;
}
std::string right(const std::string& s, size_t n)
{
    return n < s.size() ? s.substr(s.size() - n) : s;
}
std::string mid(const std::string& s, size_t pos, size_t count)
{
    return pos < s.size() ? s.substr(pos, count) : std::string();
}
std::string mid(const std::string& s, size_t pos)
{
    return pos < s.size() ? s.substr(pos) : std::string();
}

std::string format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string out = format_v(fmt, args);
    va_end(args);
    return out;
}

std::string format_v(const char* fmt, va_list args)
{
    if (fmt == nullptr)
        return {};
    const CLocaleScope cLocale;
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    if (length <= 0)
        return {};
    std::string out(static_cast<size_t>(length) + 1, '\0');
    va_list print;
    va_copy(print, args);
    std::vsnprintf(out.data(), out.size(), fmt, print);
    va_end(print);
    out.resize(static_cast<size_t>(length));
    return out;
}

std::u16string format(const char16_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::u16string out = format_v(fmt, args);
    va_end(args);
    return out;
}

std::u16string format_v(const char16_t* fmt, va_list args)
{
    if (fmt == nullptr)
        return {};
    try
    {
        const std::string narrowFormat = to_utf8(fmt);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        return from_utf8(format_v(narrowFormat.c_str(), args));
#pragma GCC diagnostic pop
    }
    catch (const std::range_error&)
    {
        return {};
    }
}

bool equals(const std::string& a, const std::string& b, bool ignore_case)
{
    return a.size() == b.size() && EqualRange(a.data(), b.data(), a.size(), ignore_case);
}

bool equals(const std::string& a, const std::string& b, bool ignore_case, bool ignore_blanks, bool ignore_punctuation)
{
    const std::locale loc;
    auto strip = [&](std::string s) {
        s.erase(std::remove_if(s.begin(), s.end(),
                               [&](char c) {
                                   return (ignore_blanks && std::isspace(c, loc)) ||
                                          (ignore_punctuation && std::ispunct(c, loc));
                               }),
                s.end());
        return s;
    };
    return equals(strip(a), strip(b), ignore_case);
}

bool contains(const std::string& s, const std::string& part, bool ignore_case)
{
    if (!ignore_case)
        return s.find(part) != std::string::npos;
    if (part.size() > s.size())
        return false;
    for (size_t i = 0; i + part.size() <= s.size(); ++i)
    {
        if (EqualRange(s.data() + i, part.data(), part.size(), true))
            return true;
    }
    return false;
}

bool contains_all_or_any(const std::string& s, const std::vector<std::string>& parts, bool all, bool ignore_case)
{
    for (const std::string& part : parts)
    {
        const bool found = contains(s, part, ignore_case);
        if (all && !found)
            return false;
        if (!all && found)
            return true;
    }
    return all;
}

bool starts_with(const std::string& s, const std::string& prefix, bool ignore_case)
{
    return prefix.size() <= s.size() && EqualRange(s.data(), prefix.data(), prefix.size(), ignore_case);
}

bool starts_with_any(const std::string& s, const std::vector<std::string>& prefixes, bool ignore_case)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const std::string& p) { return starts_with(s, p, ignore_case); });
}

bool ends_with(const std::string& s, const std::string& suffix, bool ignore_case)
{
    return suffix.size() <= s.size() &&
           EqualRange(s.data() + (s.size() - suffix.size()), suffix.data(), suffix.size(), ignore_case);
}

bool ends_with_any(const std::string& s, const std::vector<std::string>& suffixes, bool ignore_case)
{
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&](const std::string& p) { return ends_with(s, p, ignore_case); });
}

void replace_all(std::string& s, const std::string& from, const std::string& to)
{
    ReplaceAll(s, from, to);
}
void replace_all(std::u16string& s, const std::u16string& from, const std::u16string& to)
{
    ReplaceAll(s, from, to);
}
bool replace_suffix(std::string& s, const std::string& suffix, const std::string& replacement)
{
    return ReplaceSuffix(s, suffix, replacement);
}
bool replace_suffix(std::u16string& s, const std::u16string& suffix, const std::u16string& replacement)
{
    return ReplaceSuffix(s, suffix, replacement);
}
std::string to_lower(const std::string& s)
{
    return ToLower(s);
}
std::u16string to_lower(const std::u16string& s)
{
    return ToLower(s);
}

std::string normalize_path(const std::string& path, bool trailing_slash)
{
    return NormalizePath(path, trailing_slash);
}
std::u16string normalize_path(const std::u16string& path, bool trailing_slash)
{
    return NormalizePath(path, trailing_slash);
}
std::string join_path(const std::string& base, const std::string& name)
{
    return JoinPath(base, name);
}
std::u16string join_path(const std::u16string& base, const std::u16string& name)
{
    return JoinPath(base, name);
}

std::string to_utf8(const std::u16string& text)
{
    try
    {
        return utf16_to_utf8(text);
    }
    catch (const std::runtime_error&)
    {
        throw std::range_error("invalid UTF-16 text");
    }
}

std::u16string from_utf8(const std::string& text)
{
    // NUL characters are kept here, unlike the strict decoders.
    std::u16string out;
    size_t start = 0;
    for (;;)
    {
        const size_t nul = text.find('\0', start);
        try
        {
            out += utf8_to_utf16(text.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
        }
        catch (const std::runtime_error&)
        {
            throw std::range_error("invalid UTF-8 text");
        }
        if (nul == std::string::npos)
            break;
        out += u'\0';
        start = nul + 1;
    }
    return out;
}
} // namespace Rux
