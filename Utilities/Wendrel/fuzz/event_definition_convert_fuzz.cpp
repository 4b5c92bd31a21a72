// Arbitrary bytes as an old event INI file converted to an event-definition
// XML file: whatever imports must save, the saved file must load back to as
// many classes and events, and no file but the saved one is written.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Utilities/Wendrel/DiaEventSetup.h"
#include "fuzz/TempFolder.h"
#include "libraries/drivers/EventStorageXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("evtconvert");
    folder.Clear();
    const std::string path = folder.Path() + "/Old.ini";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Rux::Event::TemplateCollection events;
    Rux::Event::TemplateClassCollection classes;
    if (!ImportEventIni(path, events, classes))
        return 0;
    const std::string saved = folder.Path() + "/Old.xml";
    if (!Rux::Event::StorageXml(events, classes).Save(saved))
        std::abort();
    Rux::Event::TemplateCollection e2;
    Rux::Event::TemplateClassCollection c2;
    const bool loaded = Rux::Event::StorageXml(e2, c2).Load(saved);
    if (loaded != (!events.Templates.empty() || !classes.Classes.empty()) ||
        e2.Templates.size() != events.Templates.size() || c2.Classes.size() != classes.Classes.size())
        std::abort();
    for (size_t i = 0; i < events.Templates.size(); ++i)
        if (e2.Templates[i].Properties.GetCount() != events.Templates[i].Properties.GetCount())
            std::abort(); // a property lost in the conversion
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    if (files != 2)
        std::abort();
    return 0;
}
