// Packed row blocks as drivers publish them: a block either reads whole or
// leaves the container as it was, and what reads must write back to the
// same bytes.
#include "libraries/ui/base/GridRowContainer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGridRowContainer c;
    auto keep = std::make_unique<QGridRowInt>();
    keep->m_strId = "keep";
    c.Add(std::move(keep));
    if (!c.ReadBinary(data, size))
    {
        if (c.GetCount() != 1 || !c.FindById("keep"))
            __builtin_trap(); // a refused block must not change the container
        return 0;
    }
    std::vector<uint8_t> out;
    c.WriteBinary(out);
    // What was read writes back to the same bytes (rows with the same
    // identifier and NaN values included).
    CGridRowContainer again;
    std::vector<uint8_t> out2;
    if (c.GetCount() > 0 && (!again.ReadBinary(out) || !again.WriteBinary(out2) || out2 != out))
        __builtin_trap();
    for (auto& r : c.m_rows)
    {
        r->GetDisplayText();
        r->SetFromDisplayText(r->GetDisplayText());
    }
    c.GetVisibleCount();
    return 0;
}
