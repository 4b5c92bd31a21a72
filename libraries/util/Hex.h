#pragma once
// Hexadecimal text, byte-vector helpers, simple text tests and the wildcard
// to regular-expression translation used by file filters.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Rux
{
class hex_error : public std::runtime_error
{
public:
    hex_error() : std::runtime_error("illegal character in hex conversion") {}
};

class hex_overflow : public std::runtime_error
{
public:
    hex_overflow() : std::runtime_error("value overflow in hex conversion") {}
};

// ---- Hex conversion (upper-case digits on output) ----
int HexDigitValue(char ch); // throws hex_error
// An odd-length text takes its first digit alone as the first byte.
std::vector<char> HexToBytes(const std::string& text); // throws hex_error
std::string BytesToHex(const std::vector<char>& bytes);
std::string UInt32ToHex(uint32_t value);
uint32_t HexToUInt32(const std::string& text); // hex_overflow beyond 8 digits, hex_error

// ---- Byte vectors; bytes compare as unsigned values ----
// A number kept least significant byte first (whole 4-byte words only) as the
// bytes of the number most significant first, without leading zeros.
std::vector<char> ToBigEndianBytes(const char* data, size_t size);
std::vector<char> ToBigEndianBytes(const std::vector<char>& bytes);
bool EqualBytes(const std::vector<char>& a, const std::vector<char>& b);
// Bit n from the lowest bit of the last byte; false beyond the vector.
bool TestBit(const std::vector<char>& bytes, size_t n);
void XorWithKey(std::vector<char>& bytes, const std::vector<char>& key);
// Lexicographic on unsigned bytes, a prefix being smaller: 1 when a is the
// smaller, 0 when equal, -1 when a is the greater.
int CompareBytes(const std::vector<char>& a, const std::vector<char>& b);
size_t TruncateBytes(std::vector<char>& bytes, size_t n);                 // count removed
size_t EraseBytes(std::vector<char>& bytes, size_t offset, size_t count); // count, or 0 when out of range
// Appends source[offset, offset + count); a range outside the source appends nothing.
void AppendByteRange(std::vector<char>& bytes, const std::vector<char>& source, size_t offset, size_t count);
int FindByte(const std::vector<char>& bytes, char value, size_t from);
int FindAnyByte(const std::vector<char>& bytes, const std::vector<char>& set, size_t from);

// ---- Text tests (zero-terminated; a null pointer gives false) ----
bool IsIntegerText(const char* text);
bool IsIntegerText(const char16_t* text);
bool IsDecimalText(const char* text);
bool IsDecimalText(const char16_t* text);
bool IsAlphaText(const char* text);
bool IsAlphaText(const char16_t* text);
bool IsHexText(const char* text);
bool IsHexText(const char16_t* text);
bool IsIdentifierText(const char* text);
bool IsIdentifierText(const char16_t* text);
// Every character passes the test (the empty text passes).
bool AllCharacters(const char* text, int (*test)(int));
bool AllCharacters(const char16_t* text, int (*test)(wint_t));

// ---- File wildcard ("*.txt", "a?b") to a regular expression (not anchored).
std::string WildcardToRegex(const std::string& pattern);
} // namespace Rux
