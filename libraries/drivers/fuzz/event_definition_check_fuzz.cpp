// Arbitrary bytes as a file in an event-definition folder: the quick check
// must not fail on any input, must accept every file the reader loads, and
// must read large files by their head (the input followed by padding).
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/drivers/EventStorageXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("evtcheck");
    folder.Clear();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string path = folder.Path() + "/defs.xml";
    std::ofstream(path, std::ios::binary) << input;
    Rux::Event::TemplateCollection templates;
    Rux::Event::TemplateClassCollection classes;
    if (Rux::Event::StorageXml(templates, classes).Load(path) && !Rux::Event::IsEventDefinitionXml(path))
        std::abort();
    const std::string large = folder.Path() + "/large.xml";
    std::ofstream(large, std::ios::binary) << input << std::string(Rux::Event::kDefinitionHeadBytes, ' ');
    (void)Rux::Event::IsEventDefinitionXml(large);
    return 0;
}
