#pragma once
// Conversions between the program's text forms: UTF-8 in std::string, UTF-16
// (or UCS-2) in std::u16string, UTF-32 in std::u32string, ISO-8859-1 and
// Windows-1252 bytes. The conversions validate their input themselves and
// either return the whole text or throw; there is never a partial result.
//
// The UTF-8 decoders drop NUL characters, reject over-long forms and encoded
// surrogates; utf8_to_utf32 also takes the old five- and six-byte forms
// (values up to 31 bits), which some stored texts still hold.
#include <stdexcept>
#include <string>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

namespace Rux
{
class utf_encoding_error : public std::runtime_error
{
public:
    utf_encoding_error() : std::runtime_error("invalid UTF encoding") {}
    explicit utf_encoding_error(const std::string& what) : std::runtime_error(what) {}
};

class unicode_plane_error : public std::runtime_error
{
public:
    unicode_plane_error() : std::runtime_error("character value is outside the Unicode plane") {}
    explicit unicode_plane_error(const std::string& what) : std::runtime_error(what) {}
};

// UTF-8 to wide. utf8_to_utf16 throws utf_encoding_error for malformed input
// and unicode_plane_error for values beyond U+10FFFF (and five- or six-byte
// forms); utf8_to_ucs2 keeps the low 16 bits of values from U+10000 to
// U+10FFFF (U+FFFD where that would be a NUL) and refuses larger ones.
std::u16string utf8_to_utf16(const std::string& text);
std::u16string utf8_to_ucs2(const std::string& text);
std::u32string utf8_to_utf32(const std::string& text);

// Wide to UTF-8 and between the wide forms. Unpaired surrogates in UTF-16
// throw utf_encoding_error; values beyond U+10FFFF throw unicode_plane_error.
std::string utf16_to_utf8(const std::u16string& text);
std::u32string utf16_to_utf32(const std::u16string& text);
std::u16string utf32_to_utf16(const std::u32string& text);
std::string utf32_to_utf8(const std::u32string& text);
// Each unit on its own (surrogates are not combined); never throws.
std::string ucs2_to_utf8(const std::u16string& text);

// Single-byte code pages.
std::string latin1_to_utf8(const std::string& text);
std::string utf8_to_latin1(const std::string& text); // utf_encoding_error above U+00FF
std::u16string cp1252_to_utf16(const std::string& text);
std::string cp1252_to_utf8(const std::string& text);
std::string utf8_to_cp1252(const std::string& text); // characters not in the code page are dropped

// True when the bytes are well-formed UTF-8 (NUL allowed, no over-long forms,
// no surrogates, nothing beyond U+10FFFF).
bool is_valid_utf8(const std::string& text);
} // namespace Rux

// Code pages of AnsiToWide / WideToAnsi.
constexpr UINT CP_ACP = 0;        // the program's narrow text: UTF-8
constexpr UINT CP_THREAD_ACP = 3; // the same
constexpr UINT CP_ASCII = 20127;
constexpr UINT CP_WINDOWS_1252 = 1252;
constexpr UINT CP_LATIN1 = 28591;
constexpr UINT CP_UTF8 = 65001;

// Text crossing between CString and standard strings. Narrow text in memory is
// UTF-8 on both sides, so these pass well-formed UTF-8 through unchanged; bytes
// that are not UTF-8 are taken as the Windows code page 1252 that older files
// carry.
std::string AnsiToUtf8(const CString& text);
// Throws std::range_error for malformed UTF-8.
CString Utf8ToAnsi(const std::string& text);
// In the given code page (0 = the program's narrow text, UTF-8). Undecodable
// bytes become U+FFFD; an unknown code page gives an empty text.
std::u16string AnsiToWide(const CString& text, UINT codePage = CP_ACP);
// Characters the code page cannot hold become '?'; unpaired surrogates U+FFFD.
CString WideToAnsi(const std::u16string& text, UINT codePage = CP_ACP);
std::string ToStdString(const CString& text);
CString ToCString(const std::string& text);
