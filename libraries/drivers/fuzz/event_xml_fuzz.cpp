// Arbitrary bytes as an event-definition XML file: what loads must save, and
// the saved file must load to as many classes and templates.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/drivers/EventStorageXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("evtxml");
    folder.Clear();
    const std::string path = folder.Path() + "/defs.xml";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Rux::Event::TemplateCollection templates;
    Rux::Event::TemplateClassCollection classes;
    Rux::Event::StorageXml xml(templates, classes);
    if (!xml.Load(path))
        return 0;
    const std::string saved = folder.Path() + "/saved.xml";
    if (!xml.Save(saved))
        std::abort();
    Rux::Event::TemplateCollection t2;
    Rux::Event::TemplateClassCollection c2;
    if (!Rux::Event::StorageXml(t2, c2).Load(saved) || t2.Templates.size() != templates.Templates.size() ||
        c2.Classes.size() != classes.Classes.size())
        std::abort();
    return 0;
}
