// Feeds arbitrary bytes to every text decoder and checks that a text accepted
// by one direction comes back unchanged through the other.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/mfc/Encoding.h"
#include "libraries/core/StringFunctions.h"

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

template <class F> bool Accepts(F f)
{
    try
    {
        f();
        return true;
    }
    catch (const std::runtime_error&)
    {
        return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string withoutNul = bytes;
    withoutNul.erase(std::remove(withoutNul.begin(), withoutNul.end(), '\0'), withoutNul.end());

    // UTF-8 to UTF-16 and back.
    std::u16string wide;
    const bool utf16ok = Accepts([&] { wide = Rux::utf8_to_utf16(bytes); });
    Check(utf16ok == Rux::is_valid_utf8(bytes));
    if (utf16ok)
    {
        Check(Rux::utf16_to_utf8(wide) == withoutNul);
        Check(Rux::utf32_to_utf8(Rux::utf16_to_utf32(wide)) == withoutNul);
        Check(Rux::from_utf8(bytes).size() >= wide.size());
    }

    // UTF-8 to UTF-32 accepts at least what UTF-16 accepts.
    std::u32string wide32;
    const bool utf32ok = Accepts([&] { wide32 = Rux::utf8_to_utf32(bytes); });
    Check(!utf16ok || utf32ok);
    if (utf16ok)
        Check(Rux::utf32_to_utf16(wide32) == wide);
    // The decoders drop NULs and never make one.
    std::u16string ucs2;
    if (Accepts([&] { ucs2 = Rux::utf8_to_ucs2(bytes); }))
        Check(ucs2.find(u'\0') == std::u16string::npos);
    Accepts([&] { Rux::utf8_to_latin1(bytes); });
    Accepts([&] { Rux::utf8_to_cp1252(bytes); });

    // Single-byte code pages always decode, and Latin-1 comes back exactly.
    Check(Rux::utf8_to_latin1(Rux::latin1_to_utf8(withoutNul)) == withoutNul);
    Check(Rux::is_valid_utf8(Rux::cp1252_to_utf8(bytes)));
    Check(Rux::is_valid_utf8(AnsiToUtf8(CString(bytes))));
    (void)AnsiToWide(CString(bytes), CP_UTF8);

    // The same bytes as UTF-16 units and UTF-32 values.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    (void)Rux::ucs2_to_utf8(units);
    std::string narrow;
    if (Accepts([&] { narrow = Rux::utf16_to_utf8(units); }))
        Check(Rux::from_utf8(narrow) == units);
    Check(Rux::is_valid_utf8(WideToAnsi(units, CP_UTF8).str()));
    std::u32string values(size / 4, U'\0');
    std::memcpy(values.data(), data, values.size() * 4);
    Accepts([&] { Rux::utf32_to_utf8(values); });
    Accepts([&] { Rux::utf32_to_utf16(values); });
    return 0;
}
