/*
 * Converts text between UTF-8, UTF-16, UCS-2, UTF-32 and single-byte code pages, and between
 * CString and the standard strings. Two templates do the strict decoding: DecodeUtf8 and
 * DecodeUtf16 walk the input and hand each code point to a callback, which appends it in the
 * output form. The Rux functions are mostly thin wrappers around them that throw on bad input. The
 * functions at the end, which take or return CString, choose a route by code page; AnsiToWide and
 * WideToAnsi substitute a replacement for what they cannot convert. Nothing is shared between
 * calls except the constant code page table.
 */
#include "platform/mfc/Encoding.h"
#include "platform/win32/Utf8.h"

#include <algorithm>
#include <new>

namespace
{
using Rux::unicode_plane_error;
using Rux::utf_encoding_error;

// Code points of the bytes 0x80 to 0x9F in code page 1252; the five bytes the
// code page leaves undefined map to themselves.
const char16_t kEncodingCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Selects which values DecodeUtf8 refuses. The value is emitted whole in each case, so cutting it
// to 16 bits or splitting it into surrogates is left to the callback.
enum class Target
{
    Utf16, // surrogate pairs, U+10FFFF at most
    Ucs2,  // low 16 bits
    Utf32, // up to 31 bits
};

// Decodes UTF-8 and hands each value to emit. Throws on malformed input.
template <class Emit> void DecodeUtf8(const std::string& text, Target target, bool keepNul, Emit emit)
{
    // Smallest value of each sequence length, to reject over-long forms.
    static const char32_t kMinimum[6] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    // The index into the table above is the number of continuation bytes. For example E0 80 80
    // decodes to 0 with two continuation bytes, which is below 0x800, so it is refused as
    // over-long.
    const size_t size = text.size();
    size_t i = 0;
    while (i < size)
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        char32_t value;
        int more;
        // The lead byte fixes the sequence length and supplies the top bits. Bytes 0x80 to 0xBF
        // are continuation bytes and cannot lead; 0xC0 and 0xC1 could only begin over-long
        // two-byte forms, so the first valid multi-byte lead is 0xC2.
        if (lead < 0x80)
        {
            value = lead;
            more = 0;
        }
        else if (lead < 0xC2)
            throw utf_encoding_error();
        else if (lead < 0xE0)
        {
            value = lead & 0x1Fu;
            more = 1;
        }
        else if (lead < 0xF0)
        {
            value = lead & 0x0Fu;
            more = 2;
        }
        else if (lead < 0xF8)
        {
            value = lead & 0x07u;
            more = 3;
        }
        else if (lead < 0xFC)
        {
            value = lead & 0x03u;
            more = 4;
        }
        else if (lead < 0xFE)
        {
            value = lead & 0x01u;
            more = 5;
        }
        else
            throw utf_encoding_error();

        for (int k = 1; k <= more; ++k)
        {
            // Tested before the byte is read, so a sequence cut off by the end of the text throws
            // instead of reading past it.
            if (i + static_cast<size_t>(k) >= size)
                throw utf_encoding_error();
            const unsigned char c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80)
                throw utf_encoding_error();
            // Each continuation byte adds six bits. E2 82 AC starts as 0x2, becomes 0x82, then
            // 0x20AC, the euro sign.
            value = (value << 6) | (c & 0x3Fu);
        }
        // Advance before the checks below, because the skipped NUL leaves through continue and
        // would otherwise loop forever on the same byte.
        i += static_cast<size_t>(more) + 1;

        if (value < kMinimum[more])
            throw utf_encoding_error();
        if (value >= 0xD800 && value <= 0xDFFF)
            throw utf_encoding_error();
        if (target == Target::Utf16 && (more >= 4 || value > 0x10FFFF))
            throw unicode_plane_error();
        // Cutting such a value to 16 bits could even give a NUL; refuse it.
        if (target == Target::Ucs2 && (more >= 4 || value > 0x10FFFF))
            throw utf_encoding_error();
        // The over-long check has already run, so a zero here is a real 00 byte and not a
        // disguised one such as C0 80.
        if (value == 0 && !keepNul)
            continue;
        emit(value);
    }
}

void EncodingAppendUtf8(std::string& out, char32_t v)
{
    Rux::append_utf8(out, static_cast<char32_t>(v));
}

// Expects v to be at most U+10FFFF. U+1F600 minus 0x10000 is 0xF600; its upper ten bits 0x3D give
// D83D and its lower ten bits 0x200 give DE00.
void AppendUtf16(std::u16string& out, char32_t v)
{
    if (v < 0x10000)
        out += static_cast<char16_t>(v);
    else
    {
        out += static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((v - 0x10000) & 0x3FF));
    }
}

bool IsHigh(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Walks UTF-16, combining pairs. An unpaired surrogate either throws or, when
// a replacement is given, is replaced by it.
template <class Emit> void DecodeUtf16(const std::u16string& text, Emit emit, char32_t replacement = 0)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t u = text[i];
        // The bounds test must come before text[i + 1] is examined; a high surrogate at the very
        // end falls through to the unpaired case.
        if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1]))
        {
            // Reverses AppendUtf16: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
            // extra increment then skips the low half, which would otherwise be seen as unpaired.
            emit(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        }
        else if (IsHigh(u) || IsLow(u))
        {
            // Zero means strict mode, so U+0000 cannot serve as a replacement.
            if (replacement == 0)
                throw utf_encoding_error();
            emit(replacement);
        }
        else
        {
            emit(u);
        }
    }
}

bool HasHighBytes(const std::string& text)
{
    // The cast matters where char is signed: a byte such as 0xE9 would be negative and compare
    // below 0x80.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}
} // namespace

namespace Rux
{
std::u16string utf8_to_utf16(const std::string& text)
{
    std::u16string out;
    // The byte count is an upper bound for the units: one byte gives at most one unit, and four
    // bytes give two.
    out.reserve(text.size());
    DecodeUtf8(text, Target::Utf16, false, [&](char32_t v) { AppendUtf16(out, v); });
    return out;
}

std::u16string utf8_to_ucs2(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    DecodeUtf8(text, Target::Ucs2, false, [&](char32_t v) {
        // U+10000, U+20000 ... cut to 16 bits would be a NUL the text never held,
        // ending it early for every C-string reader: they become U+FFFD instead.
        const char16_t unit = static_cast<char16_t>(v & 0xFFFF);
        // NULs of the text itself were dropped by the decoder, so a zero unit can come only from
        // the cut. Other values just lose their high bits: U+1F600 becomes 0xF600.
        out += unit == 0 ? char16_t(0xFFFD) : unit;
    });
    return out;
}

std::u32string utf8_to_utf32(const std::string& text)
{
    std::u32string out;
    out.reserve(text.size());
    DecodeUtf8(text, Target::Utf32, false, [&](char32_t v) { out += v; });
    return out;
}

std::string utf16_to_utf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size() + 3);
    DecodeUtf16(text, [&](char32_t v) { EncodingAppendUtf8(out, v); });
    return out;
}

std::u32string utf16_to_utf32(const std::u16string& text)
{
    std::u32string out;
    out.reserve(text.size());
    DecodeUtf16(text, [&](char32_t v) { out += v; });
    return out;
}

std::u16string utf32_to_utf16(const std::u32string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char32_t v : text)
    {
        // Surrogate values are refused too; two of them in a row, such as D83D and DE00, would
        // otherwise read back as one different character.
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
            throw unicode_plane_error();
        AppendUtf16(out, v);
    }
    return out;
}

std::string utf32_to_utf8(const std::u32string& text)
{
    std::string out;
    out.reserve(text.size() + 3);
    for (char32_t v : text)
    {
        if (v > 0x10FFFF)
            throw unicode_plane_error();
        EncodingAppendUtf8(out, v);
    }
    return out;
}

std::string ucs2_to_utf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size() + 3);
    for (char16_t u : text)
        EncodingAppendUtf8(out, u);
    return out;
}

std::string latin1_to_utf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 3);
    for (char c : text)
        EncodingAppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

std::string utf8_to_latin1(const std::string& text)
{
    // A character above U+FFFF arrives here as two surrogates, both above 0xFF, so it throws like
    // any other that does not fit. NULs are already gone.
    const std::u16string wide = utf8_to_utf16(text);
    std::string out;
    out.reserve(wide.size());
    for (char16_t u : wide)
    {
        if (u > 0xFF)
            throw utf_encoding_error();
        out += static_cast<char>(u);
    }
    return out;
}

std::u16string cp1252_to_utf16(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
    {
        const unsigned char b = static_cast<unsigned char>(c);
        out += (b >= 0x80 && b <= 0x9F) ? kEncodingCp1252High[b - 0x80] : static_cast<char16_t>(b);
    }
    return out;
}

std::string cp1252_to_utf8(const std::string& text)
{
    return utf16_to_utf8(cp1252_to_utf16(text));
}

std::string utf8_to_cp1252(const std::string& text)
{
    const std::u16string wide = utf8_to_utf16(text);
    std::string out;
    out.reserve(wide.size());
    for (char16_t u : wide)
    {
        // These code points equal their byte in the code page. The range 0x80 to 0x9F is left out
        // because there the table decides.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        {
            out += static_cast<char>(u);
            continue;
        }
        const char16_t* end = kEncodingCp1252High + 32;
        // The position in the table gives the byte: U+20AC is entry 0 and becomes 0x80, U+0178 is
        // entry 31 and becomes 0x9F. Surrogate halves are not in the table, so characters above
        // U+FFFF vanish.
        const char16_t* hit = std::find(kEncodingCp1252High, end, u);
        if (hit != end)
            out += static_cast<char>(0x80 + (hit - kEncodingCp1252High));
    }
    return out;
}

bool is_valid_utf8(const std::string& text)
{
    try
    {
        // Runs the full decoder with a callback that does nothing, so validity here means exactly
        // what utf8_to_utf16 accepts. Both Rux exception types derive from std::runtime_error and
        // are caught below.
        DecodeUtf8(text, Target::Utf16, true, [](char32_t) {});
        return true;
    }
    catch (const std::runtime_error&)
    {
        return false;
    }
}
} // namespace Rux

namespace
{
// Lenient UTF-8 decoding for display: each byte that does not start a
// well-formed sequence becomes U+FFFD.
std::u16string Utf8ToWideReplacing(const std::string& text)
{
    std::u16string out;
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Expected length from the lead byte, with 0 for bytes that cannot start a sequence up to
        // U+10FFFF.
        size_t len = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
        if (len == 0 || i + len > text.size() || !Rux::is_valid_utf8(text.substr(i, len)))
        {
            // Stepping one byte, not the expected length, lets decoding resume at the next good
            // character: E2 82 41 gives U+FFFD, U+FFFD, 'A'.
            out += u'\xFFFD';
            ++i;
            continue;
        }
        // The slice has just been validated, so neither conversion throws. An empty result means a
        // single NUL, which utf8_to_utf32 drops.
        const std::u32string one = Rux::utf8_to_utf32(text.substr(i, len));
        if (one.empty())
            out += u'\0'; // a NUL byte in the middle of a counted text stays
        else
            out += Rux::utf32_to_utf16(one);
        i += len;
    }
    return out;
}

// The byte of a single-byte code page for a code point, or '?' when it has none.
char EncodeSingleByte(char32_t v, UINT codePage)
{
    if (v < 0x80)
        return static_cast<char>(v);
    if (codePage == CP_LATIN1 && v <= 0xFF)
        return static_cast<char>(v);
    if (codePage == CP_WINDOWS_1252 && v <= 0xFFFF)
    {
        // Characters missing from the code page come back as an empty string, which the size test
        // turns into '?'.
        const std::string b = Rux::utf8_to_cp1252(Rux::utf32_to_utf8(std::u32string(1, v)));
        if (b.size() == 1)
            return b[0];
    }
    return '?';
}
} // namespace

std::string AnsiToUtf8(const CString& text)
{
    const std::string& bytes = text.str();
    // The choice covers the whole text: one malformed byte makes every byte read as 1252. A lone
    // E9 becomes C3 A9, while C3 A9 on its own is kept.
    if (!HasHighBytes(bytes) || Rux::is_valid_utf8(bytes))
        return bytes;
    return Rux::cp1252_to_utf8(bytes);
}

CString Utf8ToAnsi(const std::string& text)
{
    if (HasHighBytes(text) && !Rux::is_valid_utf8(text))
        throw std::range_error("invalid UTF-8 sequence");
    try
    {
        return CString(text);
    }
    catch (const std::bad_alloc&)
    {
        throw std::runtime_error("Could not reserve memory for UTF-8 to MCBS conversion.");
    }
}

std::u16string AnsiToWide(const CString& text, UINT codePage)
{
    const std::string& bytes = text.str();
    switch (codePage)
    {
    case CP_ACP:
    case CP_THREAD_ACP:
    case CP_UTF8: return Utf8ToWideReplacing(bytes);
    case CP_WINDOWS_1252: return Rux::cp1252_to_utf16(bytes);
    case CP_LATIN1: {
        std::u16string out;
        // Latin-1 bytes equal their code points. Without the step through unsigned char, a signed
        // 0xE9 would widen to 0xFFE9.
        for (char c : bytes)
            out += static_cast<char16_t>(static_cast<unsigned char>(c));
        return out;
    }
    case CP_ASCII: {
        std::u16string out;
        for (char c : bytes)
            out += static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'?';
        return out;
    }
    default: return {};
    }
}

CString WideToAnsi(const std::u16string& text, UINT codePage)
{
    // Both decoding calls pass U+FFFD as replacement, so unpaired surrogates do not throw. UTF-8
    // output carries that character itself, while the single-byte pages have no place for it and
    // give '?'. An unlisted code page leaves the result empty.
    std::string out;
    switch (codePage)
    {
    case CP_ACP:
    case CP_THREAD_ACP:
    case CP_UTF8:
        DecodeUtf16(
            text, [&](char32_t v) { EncodingAppendUtf8(out, v); }, 0xFFFD);
        break;
    case CP_WINDOWS_1252:
    case CP_LATIN1:
    case CP_ASCII:
        DecodeUtf16(
            text, [&](char32_t v) { out += EncodeSingleByte(v, codePage); }, 0xFFFD);
        break;
    default: break;
    }
    return CString(std::move(out));
}

std::string ToStdString(const CString& text)
{
    return text.str();
}

CString ToCString(const std::string& text)
{
    return CString(text);
}
