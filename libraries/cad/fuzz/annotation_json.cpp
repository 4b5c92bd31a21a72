// Reads arbitrary text as the annotation list of a primitive. Every text gives a list or nothing;
// a list read must name what its text holds, so a second read of the same text is the same list.
#include <cstdint>
#include <string>

#include "libraries/cad/annotations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto first = Rux::Annotations::parse_annotations(text);
    const auto second = Rux::Annotations::parse_annotations(text);
    if (first.size() != second.size())
        __builtin_trap();
    for (std::size_t i = 0; i < first.size(); ++i)
        if (first[i].ID != second[i].ID || first[i].Name != second[i].Name ||
            first[i].Description != second[i].Description || first[i].LinkedFiles != second[i].LinkedFiles)
            __builtin_trap();
    return 0;
}
