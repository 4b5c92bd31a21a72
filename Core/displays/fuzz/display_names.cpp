// Arbitrary text as a display window id and as the file names of a set
// folder: parses must agree with what formatting gives back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Core/displays/DisplayKinds.h"
#include "Core/displays/DisplaySet.h"
#include "Core/displays/DisplaySetFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CString s(text);

    dm::CDspIdString id(s);
    if (id.m_kind != 0)
    {
        // A parsed id formats back to the same text, up to the program's case.
        const CString again = dm::FormatDisplayId(id.m_setName, id.m_kind, id.m_title);
        if (again.GetLength() != s.GetLength() || again.CompareNoCase(s) != 0)
            std::abort();
    }
    else if (!id.m_setName.IsEmpty() || !id.m_title.IsEmpty())
    {
        std::abort();
    }

    const int kind = GetDisplayKindFromProgram(s);
    if (kind < 0 || kind > kDisplayKindCount)
        std::abort();

    CString set, title;
    int k = 0;
    if (ParseDisplaySetFileName(s, set) && set.Find('.') >= 0)
        std::abort();
    if (ParseDisplaySettingsFileName(s, title, k))
    {
        if (k == 0 || title.IsEmpty() || title.Find('.') >= 0 || title.Find('/') >= 0)
            std::abort();
        CString t2;
        int k2 = 0;
        if (!ParseDisplaySettingsFileName(FormatDisplaySettingsFileName(title, k), t2, k2) || t2 != title || k2 != k)
            std::abort();
    }
    // A name that passes as a path component never leaves its folder.
    if (dm::IsPlainNameComponent(s) && (text == "." || text == ".." || text.find('/') != std::string::npos))
        std::abort();
    return 0;
}
