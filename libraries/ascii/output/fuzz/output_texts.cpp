// Texts of an output item that come from template files: operator lists,
// translator rules and user text patterns. Any text must parse without a
// fault, write back to a text that parses the same, and a user pattern must
// never be handed to printf.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "libraries/ascii/output/TaboluFormats.h"
#include "libraries/ascii/output/TaboluNrFormat.h"
#include "libraries/ascii/output/TaboluTranslator.h"
#include "libraries/ascii/output/TaboluViewProperty.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte chooses what the rest is.
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3)
    {
    case 0: {
        CTaboluNrFormat format;
        format.SetOperatorsFromText(text);
        CTaboluNrFormat again;
        again.SetOperatorsFromText(format.GetOperatorsText());
        if (again.GetOperatorsText() != format.GetOperatorsText())
            std::abort();
        break;
    }
    case 1: {
        CTaboluTranslator translator;
        translator.SetRulesFromText(text);
        CTaboluViewProperty view;
        for (const char* value : {"1", "0", "3,5", "*", "abc", "12.5"})
        {
            CString v = value;
            translator.Translate(v, &view, 0);
            translator.Translate(v, &view, 4);
        }
        break;
    }
    default: {
        CTaboluTextFormat format;
        format.SetPattern(text);
        for (int kind : {2, 3, 4})
        {
            format.m_kind = kind;
            const CString out = format.Apply("Value %s %n #S");
            if (kind == 2 && out.GetLength() > static_cast<int>(text.size()) * 14 + 1000)
                std::abort();
        }
        break;
    }
    }
    return 0;
}
