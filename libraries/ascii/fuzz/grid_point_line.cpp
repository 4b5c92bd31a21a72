// Point-file lines of the legacy grid are outside input: the first byte picks
// the delimiter (or fixed columns), the next bytes three fields (category,
// format, start, length); the rest is one line, imported and exported again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "libraries/ascii/GridPointLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace GridPointAscii;
    if (size < 13)
        return 0;
    CLayout layout;
    static const char* const kDelimiters[] = {"", " ", ",", ";\t", "-"};
    layout.delimiter = kDelimiters[data[0] % 5];
    layout.decimalSymbol = data[0] & 0x80 ? ',' : '.';
    layout.alignment = data[0] >> 5 & 3;
    for (int i = 0; i < 3; ++i)
    {
        auto f = std::make_unique<CField>();
        f->category = data[1 + 4 * i] % 27;
        f->format = data[2 + 4 * i] % 26;
        f->start = static_cast<int8_t>(data[3 + 4 * i]);
        f->length = static_cast<int8_t>(data[4 + 4 * i]);
        f->SyncColumns(0);
        layout.fields.push_back(std::move(f));
    }
    const std::string line(reinterpret_cast<const char*>(data) + 13, size - 13);
    sGridPointRecord record;
    (void)layout.ParseLine(line, record);
    std::string text;
    (void)layout.FormatLine(&record, text);
    layout.UpdateLineWidth();
    (void)layout.FormatLine(&record, text);
    (void)layout.Validate(kUseImport);
    return 0;
}
