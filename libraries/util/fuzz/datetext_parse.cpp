// Any text through the date and time readers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "libraries/util/DateTimeText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // c ends at the first NUL, so the readers given c may see a shorter text than ParseIso8601 and
    // ParseTimeHMS, which are handed the whole input.
    const char* c = text.c_str();
    SYSTEMTIME t{};
    double offset = 0;
    ParseIso8601(text, t, &offset);
    int h, m, s, ms;
    ParseTimeHMS(text, h, m, s, ms);
    ParseDateYMD(c);
    ParseDateDMY(c);
    ParseDateMDY(c);
    ParseTimeText(c);
    TimeTextToSeconds(c);
    return 0;
}
