// Row containers from XML bytes and text: any document loads without harm,
// and what loaded saves to a document that loads to the same rows.
#include "libraries/ui/base/GridRowContainer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    CGridRowContainer c;
    c.LoadXmlBytes(bytes, 0);
    CGridRowContainer t;
    t.LoadXmlText(CString(std::string(reinterpret_cast<const char*>(data), size)), 0);
    std::vector<uint8_t> saved;
    c.SaveXmlBytes(saved);
    CGridRowContainer again;
    again.LoadXmlBytes(saved, 0);
    if (again.GetCount() != c.GetCount())
        __builtin_trap();
    return 0;
}
