/*
 * Computes checksums over a text from a start index to its end and renders them as hex. The
 * CString and std::string entry points pass through Compute, which picks the algorithm by kind,
 * and Append puts its result at the end of the text. Verification works out the exclusive-or
 * itself from the second character on, so a sentence meant to pass it needs start 1 and the
 * exclusive-or kind when its checksum is appended.
 */
#include "libraries/util/Checksum.h"

#include <array>
#include <cstdio>

namespace
{
// Builds the table at compile time: each index is shifted right eight times, and the reflected
// polynomial is folded in whenever a 1 bit drops out.
constexpr std::array<std::uint16_t, 256> MakeCrc16Table()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i)
    {
        std::uint16_t v = static_cast<std::uint16_t>(i);
        for (int k = 0; k < 8; ++k)
            v = (v & 1) ? static_cast<std::uint16_t>((v >> 1) ^ 0x8408) : static_cast<std::uint16_t>(v >> 1);
        table[i] = v;
    }
    return table;
}
constexpr auto kCrc16Table = MakeCrc16Table();
static_assert(kCrc16Table[1] == 0x1189);

// A negative start counts as 0; a start past the end processes nothing and gives zeros. Bytes go
// through unsigned char, because a negative char would spread its sign into the upper bits. For
// "AB" (0x41, 0x42) the sum gives "83" and the exclusive-or "03".
std::string Compute(const std::string& text, int start, int kind)
{
    const std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start);
    char buf[16];
    switch (kind)
    {
    case kChecksumSum: {
        unsigned sum = 0;
        for (std::size_t i = from; i < text.size(); ++i)
            sum += static_cast<unsigned char>(text[i]);
        std::snprintf(buf, sizeof buf, "%02X", sum & 0xFF);
        break;
    }
    case kChecksumCrc16: {
        std::uint16_t crc = 0;
        for (std::size_t i = from; i < text.size(); ++i)
            crc = static_cast<std::uint16_t>((crc >> 8) ^
                                             kCrc16Table[(crc ^ static_cast<unsigned char>(text[i])) & 0xFF]);
        std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(crc));
        break;
    }
    case kChecksumCrc32: {
        std::uint32_t crc = 0;
        for (std::size_t i = from; i < text.size(); ++i)
            crc = (crc >> 8) ^
                  Crc32TableEntry(static_cast<std::uint8_t>((crc ^ static_cast<unsigned char>(text[i])) & 0xFF));
        std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(crc));
        break;
    }
    default: {
        unsigned x = 0;
        for (std::size_t i = from; i < text.size(); ++i)
            x ^= static_cast<unsigned char>(text[i]);
        std::snprintf(buf, sizeof buf, "%02X", x & 0xFF);
        break;
    }
    }
    return buf;
}

void Append(std::string& text, int start, int kind)
{
    // Taken before the star is added, so the star does not enter its own checksum.
    const std::string sum = Compute(text, start, kind);
    if (kind != kChecksumSum && kind != kChecksumCrc16)
        text += '*';
    text += sum;
}
} // namespace

std::uint32_t Crc32TableEntry(std::uint8_t b)
{
    std::uint32_t v = b;
    for (int k = 0; k < 8; ++k)
        v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
    return v;
}

CString ComputeChecksum(const CString& text, int start, int kind)
{
    return CString(Compute(text.str(), start, kind));
}

void AppendChecksum(CString& text, int start, int kind)
{
    Append(text.str(), start, kind);
}

void AppendChecksum(std::string& text, int start, int kind)
{
    Append(text, start, kind);
}

bool VerifyNmeaChecksum(const CString& text)
{
    const std::string& s = text.str();
    if (s.empty() || s[0] != '$')
        return false;
    // The last star counts; an earlier one belongs to the body and enters the exclusive-or.
    const std::size_t star = s.rfind('*');
    if (star == std::string::npos)
        return false;
    // Hex digits after the star, as a "%X" scan reads them (leading blanks skipped, 0 when none).
    std::size_t i = star + 1;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    std::uint64_t value = 0;
    for (; i < s.size(); ++i)
    {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            break;
        // Growth stops beyond 32 bits, so a long run of digits cannot overflow, and such a value
        // can never equal a one-byte result.
        if (value <= 0xFFFFFFFFull)
            value = value * 16 + static_cast<unsigned>(d);
    }
    unsigned x = 0;
    for (std::size_t k = 1; k < star; ++k)
        x ^= static_cast<unsigned char>(s[k]);
    // Compared as numbers, so "$AB*03" and "$AB*3" both pass.
    return value == (x & 0xFF);
}
