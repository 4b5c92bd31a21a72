// The list's quick check of an event-definition file by its head, over
// arbitrary bytes followed by padding, so that the file is larger than the
// head read and the head decides: a file that holds the version element
// under its root, as a whole parse finds it, is never left out of the list.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/drivers/EventStorageXml.h"
#include "libraries/util/QMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("evthead");
    folder.Clear();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string large = folder.Path() + "/large.xml";
    std::ofstream(large, std::ios::binary) << input << std::string(Rux::Event::kDefinitionHeadBytes, ' ');
    const bool listed = Rux::Event::IsEventDefinitionXml(large);
    CQMarkup xml;
    const bool holds = xml.LoadFile(large.c_str()) && xml.FindElem("Event_Definition_Version");
    if (holds && !listed)
        std::abort();
    return 0;
}
