// Number texts typed by users: the tests, the extractor and the rounding must
// accept any bytes without crashing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "libraries/util/NumberText.h"
#include "libraries/util/TextSplit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Without a NUL, find returns npos and substr keeps the whole text.
    const std::string c = text.substr(0, text.find('\0'));
    (void)IsNumberText(c.c_str());
    (void)HasOnlyIntegerChars(c.c_str());
    double v = 0;
    (void)ExtractNumber(c.c_str(), v);
    CString s(c);
    // Gives 0 to 11 decimals, or 2 for an empty input; the same number serves later as the length
    // limit for TruncateAtWord.
    int decimals = size > 0 ? data[0] % 12 : 2;
    RoundNumberText(s, decimals);
    // A second copy, so trimming starts from the text as given, whatever the rounding did to s.
    CString t(c);
    TrimTrailingZeros(t, decimals);
    char sep = 0;
    (void)GuessSeparator(sep, CString(c));
    CStringArray parts;
    (void)SplitStringAny(CString(c), parts, ",; ", true, true);
    (void)SplitString(CString(c), parts, ';', false);
    (void)HexTextToInt(CString(c));
    (void)TruncateAtWord(CString(c), decimals);
    return 0;
}
