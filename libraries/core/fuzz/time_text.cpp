// The time, date and angle parsers over arbitrary text, and the formatters over
// what they produce.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "libraries/core/TimeText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const CRUXTime date = ParseDate(text);
    FormatDateTimeText(date, 3, ':');
    FormatCompact(date, true, true);
    date.ToIsoExtendedString();

    const CRUXTime time = ParseTimeOfDay(text);
    FormatTimeOfDay(time, 6, '\0');
    FormatTimeOfDay(time, 2, ':');
    ParseTimeOfDaySeconds(text);

    const double angle = ParseAngleDms(text);
    FormatAngleDms(angle, 3, true);
    FormatDuration(angle, true);

    try
    {
        const CRUXTime parsed(text);
        FormatMjd(parsed, 3);
    }
    catch (const std::exception&)
    {
        // The date library rejects the text; that is the documented outcome.
    }
    return 0;
}
