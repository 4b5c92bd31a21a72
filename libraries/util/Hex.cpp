#include "libraries/util/Hex.h"

#include <algorithm>
#include <cctype>
#include <cwctype>

#include "libraries/core/StringFunctions.h"

namespace Rux
{
namespace
{
const char kDigits[] = "0123456789ABCDEF";

template <class Char> bool IsSignedNumberText(const Char* text, bool allowPoints)
{
    if (text == nullptr || *text == 0)
        return false;
    if (*text == '-')
    {
        ++text;
        if (*text == 0)
            return false;
    }
    for (; *text != 0; ++text)
    {
        const bool digit = *text >= '0' && *text <= '9';
        if (!digit && !(allowPoints && *text == '.'))
            return false;
    }
    return true;
}

int IsIdentifierChar(int c)
{
    return std::isalnum(c) || c == '_';
}
int IsIdentifierWide(wint_t c)
{
    return std::iswalnum(c) || c == L'_';
}
int IsAlphaWide(wint_t c)
{
    return std::iswalpha(c);
}
int IsHexWide(wint_t c)
{
    return std::iswxdigit(c);
}
} // namespace

int HexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    throw hex_error();
}

std::vector<char> HexToBytes(const std::string& text)
{
    std::vector<char> bytes;
    bytes.reserve(text.size() / 2 + 1);
    size_t i = 0;
    if (text.size() % 2 == 1)
    {
        bytes.push_back(static_cast<char>(HexDigitValue(text[0])));
        i = 1;
    }
    for (; i < text.size(); i += 2)
        bytes.push_back(static_cast<char>((HexDigitValue(text[i]) << 4) | HexDigitValue(text[i + 1])));
    return bytes;
}

std::string BytesToHex(const std::vector<char>& bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes)
    {
        const unsigned char b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

std::string UInt32ToHex(uint32_t value)
{
    std::string out;
    do
    {
        out += kDigits[value & 0x0F];
        value >>= 4;
    } while (value != 0);
    std::reverse(out.begin(), out.end());
    return out;
}

uint32_t HexToUInt32(const std::string& text)
{
    if (text.size() > 8)
        throw hex_overflow();
    uint32_t value = 0;
    for (char c : text)
        value = value * 16 + static_cast<uint32_t>(HexDigitValue(c));
    return value;
}

std::vector<char> ToBigEndianBytes(const char* data, size_t size)
{
    std::vector<char> out;
    if (data == nullptr)
        return out;
    size_t end = size / 4 * 4; // whole words only
    while (end > 0 && data[end - 1] == 0)
        --end;
    out.reserve(end);
    for (size_t i = end; i > 0; --i)
        out.push_back(data[i - 1]);
    return out;
}

std::vector<char> ToBigEndianBytes(const std::vector<char>& bytes)
{
    return ToBigEndianBytes(bytes.data(), bytes.size());
}

bool EqualBytes(const std::vector<char>& a, const std::vector<char>& b)
{
    return a == b;
}

bool TestBit(const std::vector<char>& bytes, size_t n)
{
    if (n / 8 >= bytes.size())
        return false;
    const unsigned char b = static_cast<unsigned char>(bytes[bytes.size() - 1 - n / 8]);
    return ((b >> (n % 8)) & 1u) != 0;
}

void XorWithKey(std::vector<char>& bytes, const std::vector<char>& key)
{
    if (key.empty())
        return;
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
}

int CompareBytes(const std::vector<char>& a, const std::vector<char>& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? 1 : -1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? 1 : -1;
}

size_t TruncateBytes(std::vector<char>& bytes, size_t n)
{
    if (n >= bytes.size())
        return 0;
    const size_t removed = bytes.size() - n;
    bytes.resize(n);
    return removed;
}

size_t EraseBytes(std::vector<char>& bytes, size_t offset, size_t count)
{
    if (offset > bytes.size() || count > bytes.size() - offset)
        return 0;
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
    return count;
}

void AppendByteRange(std::vector<char>& bytes, const std::vector<char>& source, size_t offset, size_t count)
{
    if (source.empty() || count == 0 || offset > source.size() || count > source.size() - offset)
        return;
    bytes.insert(bytes.end(), source.begin() + static_cast<std::ptrdiff_t>(offset),
                 source.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

int FindByte(const std::vector<char>& bytes, char value, size_t from)
{
    for (size_t i = from; i < bytes.size(); ++i)
    {
        if (bytes[i] == value)
            return static_cast<int>(i);
    }
    return -1;
}

int FindAnyByte(const std::vector<char>& bytes, const std::vector<char>& set, size_t from)
{
    for (size_t i = from; i < bytes.size(); ++i)
    {
        if (std::find(set.begin(), set.end(), bytes[i]) != set.end())
            return static_cast<int>(i);
    }
    return -1;
}

bool IsIntegerText(const char* text)
{
    return IsSignedNumberText(text, false);
}
bool IsIntegerText(const char16_t* text)
{
    return IsSignedNumberText(text, false);
}
bool IsDecimalText(const char* text)
{
    return IsSignedNumberText(text, true);
}
bool IsDecimalText(const char16_t* text)
{
    return IsSignedNumberText(text, true);
}
bool IsAlphaText(const char* text)
{
    return AllCharacters(text, [](int c) { return std::isalpha(c); });
}
bool IsAlphaText(const char16_t* text)
{
    return AllCharacters(text, IsAlphaWide);
}
bool IsHexText(const char* text)
{
    return AllCharacters(text, [](int c) { return std::isxdigit(c); });
}
bool IsHexText(const char16_t* text)
{
    return AllCharacters(text, IsHexWide);
}
bool IsIdentifierText(const char* text)
{
    return AllCharacters(text, IsIdentifierChar);
}
bool IsIdentifierText(const char16_t* text)
{
    return AllCharacters(text, IsIdentifierWide);
}

bool AllCharacters(const char* text, int (*test)(int))
{
    if (text == nullptr || test == nullptr)
        return false;
    for (; *text != 0; ++text)
    {
        if (!test(static_cast<unsigned char>(*text)))
            return false;
    }
    return true;
}

bool AllCharacters(const char16_t* text, int (*test)(wint_t))
{
    if (text == nullptr || test == nullptr)
        return false;
    for (; *text != 0; ++text)
    {
        if (!test(static_cast<wint_t>(*text)))
            return false;
    }
    return true;
}

std::string WildcardToRegex(const std::string& pattern)
{
    std::string rx = pattern.empty() ? std::string("*") : pattern;
    // The backslash first, so that the ones put in later are not doubled.
    static const char kSpecial[] = "\\^.$|()[]{}*+?/";
    for (const char* c = kSpecial; *c != 0; ++c)
        replace_all(rx, std::string(1, *c), std::string("\\") + *c);
    replace_all(rx, "\\?", ".");
    replace_all(rx, "\\*", ".*");
    return rx;
}
} // namespace Rux
