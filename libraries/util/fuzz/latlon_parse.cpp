// Coordinate texts typed by users or read from files: every reader must take
// any bytes, and whatever it reads must print in every format.
#include <cmath>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <string>

#include "libraries/util/LatLonText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string c = text.substr(0, text.find('\0'));
    double values[6] = {};
    CString s(c);
    (void)ParseLatLon(s, values[0]);
    sDMS dms;
    (void)ParseLatLonToDms(CString(c), dms, true);
    values[1] = ParseAngleText(c.c_str());
    (void)ParseLatitudeText(CString(c), values[2]);
    (void)ParseLongitudeText(CString(c), values[3]);
    values[5] = ParseAngleTextToRadians(c.c_str());
    if (size >= sizeof(double))
        std::memcpy(&values[4], data, sizeof(double)); // raw doubles, NaN and infinities included
    const int decimals = size > 0 ? data[size - 1] % 24 - 2 : 3;
    for (double v : values)
    {
        for (int format = 0; format < kLatLonFormatCount; ++format)
        {
            (void)FormatLatLon(format, v, true, false);
            (void)FormatLatLon(format, v, false, true);
        }
        (void)FormatLatLonSeconds(v, decimals, true);
        (void)FormatLatLonMinutesPair(v, v, decimals);
        (void)FormatAngle360(v, decimals);
    }
    (void)FormatDmsByHemisphere(size % 15, dms, true);
    return 0;
}
