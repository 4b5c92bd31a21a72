// A layout and the lines of a file, both from outside: the first byte is the
// separation (0: fixed columns), the next a field count, then four bytes per
// field (value type, format code choice, start, length); the rest are lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "libraries/ascii/format/Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Rux::Format::ASCII;
    if (size < 2)
        return 0;
    static constexpr int kCodes[] = {0,   10,  11,  12,  13,  14,  15,  20,  21,  22,  23,  24,  30,
                                     35,  40,  50,  53,  56,  58,  59,  100, 101, 102, 103, 104, 105,
                                     106, 107, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160,
                                     161, 162, 163, 164, 165, 166, 200, 201, 202, 203, 204, 205, 206};
    CLayout layout;
    layout.Separation = data[0] < 128 ? data[0] % 2 == 0 ? 0 : data[0] : static_cast<int>(data[0]) - 256;
    std::size_t pos = 2;
    for (int i = 0; i < data[1] % 8 && pos + 4 <= size; ++i, pos += 4)
    {
        CField f;
        f.ValueType = static_cast<ValueType>(data[pos] % 11);
        f.FormatType = kCodes[data[pos + 1] % std::size(kCodes)];
        f.FormatString = data[pos + 1] & 1 ? "H:M:S" : "%Y/%m/%d";
        f.Start = static_cast<int8_t>(data[pos + 2]);
        f.Length = data[pos + 3] % 40;
        f.End = f.Start + f.Length;
        f.ScaleFactor = data[pos + 3] & 0x80 ? 1e300 : 0.5;
        layout.InsertField(f, -1);
        layout.Fields.push_back(f); // codes kept as stored, even invalid ones
        layout.Fields.back().ID = i;
    }
    CDecoder decoder(layout);
    std::string_view rest(reinterpret_cast<const char*>(data) + pos, size - pos);
    FieldValueMap record;
    while (!rest.empty())
    {
        const std::size_t end = rest.find('\n');
        (void)decoder.DecodeLine(rest.substr(0, end), record);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return 0;
}
