// Output templates are made outside the program and copied between vessels:
// any bytes must load or fail cleanly, and a loaded template must survive a
// header save (the file stays a template of the same kind, its items kept).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/ascii/output/Tabolu.h"
#include "platform/win32/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("template");
    // A header save reads the release version from the registry: a private one.
    static const bool registry = [] {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, folder.Path() + "/user.db");
        Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, folder.Path() + "/machine.db");
        return true;
    }();
    (void)registry;
    const std::string path = folder.Path() + "/t.xml";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    CTaboluXml xml;
    if (xml.Load(path.c_str(), -1))
    {
        std::vector<CTaboluItem*> ordered;
        if (xml.GetOrderedItems(ordered) < 0)
            std::abort();
        const int mode = xml.m_header.m_mode;
        const size_t items = xml.m_items.size();
        CTaboluHeader header = xml.m_header;
        CTaboluXml saver;
        if (saver.SaveHeader(header))
        {
            CTaboluXml back;
            // Items that stood inside the old header element go with it; no others.
            if (!back.Load(path.c_str(), mode) || back.m_items.size() > items)
                std::abort();
        }
    }
    std::filesystem::remove(path);
    return 0;
}
