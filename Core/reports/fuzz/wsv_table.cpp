// Reads arbitrary bytes as "WSVTable.xml": every stored entry has an id, a
// second text and a display text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Core/reports/WSVTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CWSVTable table("/nonexistent/", "/nonexistent/");
    table.ParseBytes(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto* list : {&table.m_lageStatus, &table.m_hoehenStatus, &table.m_schwingerFrequenz,
                             &table.m_ortungsVerfahren, &table.m_beschickungsVerfahren})
        for (const auto& [id, entry] : *list)
            if (id != entry.id || id == -1 || entry.value2.IsEmpty() || entry.combobox.IsEmpty())
                std::abort();
    return 0;
}
