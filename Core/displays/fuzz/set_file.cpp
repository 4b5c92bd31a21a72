// Reads arbitrary bytes as a display-set file; what loads is saved and must
// load again to the same set.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Core/displays/DisplaySet.h"
#include "fuzz/TempFolder.h"

namespace
{
const std::string& SetFuzzFolder()
{
    // Function-local static: the folder is made on the first call and shared by later inputs in
    // the same process, so each run writes over the files of the one before.
    static const RuxFuzzTempFolder folder("dspset");
    return folder.Path();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string root = SetFuzzFolder();
    const std::string setFolder = root + "/In";
    std::filesystem::create_directories(setFolder);
    {
        // The inner scope closes the stream, so the bytes are on disk before Load opens the file.
        // The file name has to carry the folder's name, In, or Load finds no set file there.
        std::ofstream out(setFolder + "/Settings.Displays.In.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    dm::CSet set;
    // Input that is refused is a normal outcome; the checks below bind what was accepted.
    if (!set.Load(CString(setFolder)))
        return 0;
    for (const auto& [key, display] : set.Displays())
    {
        if (display.m_kind < 1 || display.m_kind > kDisplayKindCount || display.m_title.IsEmpty())
            std::abort();
        if (display.m_showState < 1 || display.m_showState > 3)
            std::abort();
    }
    // The name picks the folder Save writes to, so the result goes to Out beside the input in In.
    set.m_name = "Out";
    if (!set.Save(CString(root), true))
        std::abort();
    dm::CSet back;
    // Equal counts, together with the lookup of each display below, show that nothing was lost,
    // added or merged.
    if (!back.Load(CString(root + "/Out")) || back.Displays().size() != set.Displays().size())
        std::abort();
    for (const auto& [key, display] : set.Displays())
    {
        const dm::CDisplay* d = back.FindDisplay(display.m_title, display.m_kind);
        if (!d || d->m_title != display.m_title || d->m_active != display.m_active ||
            d->m_showState != display.m_showState || d->m_rcNormal.left != display.m_rcNormal.left ||
            d->m_rcNormal.bottom != display.m_rcNormal.bottom)
            std::abort();
    }
    return 0;
}
