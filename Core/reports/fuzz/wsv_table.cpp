// Reads arbitrary bytes as "WSVTable.xml": every stored entry has an id, a
// second text and a display text, and the drop-down listing is ordered.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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
    // The drop-down listing: one text per code, in the order of the codes' texts.
    for (int t = 0; t < 5; ++t)
    {
        std::vector<CString> texts;
        std::vector<int32_t> ids;
        table.GetComboEntries(texts, ids, t);
        if (texts.size() != ids.size())
            std::abort();
        for (size_t i = 1; i < ids.size(); ++i)
        {
            CWSVTable::Entry a, b;
            a.id = ids[i - 1];
            b.id = ids[i];
            if (CWSVTable::CompareWsvEntries(a, b) > 0)
                std::abort();
        }
    }
    return 0;
}
