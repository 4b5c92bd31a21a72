// Arbitrary bytes as an event driver's INI file imported as event
// definitions: any result code is fine, a crash or an unbounded list is not.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/drivers/EventIniImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("evtini");
    folder.Clear();
    const std::string path = folder.Path() + "/events.ini";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Rux::Event::TemplateCollection templates;
    Rux::Event::TemplateClassCollection classes;
    const int result = Rux::Event::IniFileImport(templates, classes).Import(path);
    if (result != 1 && result != 2 && result != 10 && result != 100)
        std::abort();
    // No more entries than the file has lines.
    if (templates.Templates.size() + classes.Classes.size() > size + 1)
        std::abort();
    return 0;
}
