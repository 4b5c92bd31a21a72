// Arbitrary bytes as a driver INI file: read every section and item, and
// check that an unchanged document writes back its exact bytes and that a
// written value reads back.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/drivers/GenericEvent.h"
#include "libraries/drivers/GenericItem.h"
#include "libraries/drivers/RUXIniFile.h"
#include "platform/win32/PrivateProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Rux::platform::ProfileDocument doc(bytes);
    if (doc.Serialize() != bytes)
        std::abort();
    for (const std::string& s : doc.Sections())
        for (const std::string& k : doc.Keys(s))
            (void)doc.Get(s, k);
    if (doc.Set("Fuzz", "Key", "value") && doc.Get("fuzz", "KEY") != std::string("value"))
        std::abort();

    static const RuxFuzzTempFolder folder("ini");
    const std::string path = folder.Path() + "/driver.ini";
    std::ofstream(path, std::ios::binary) << bytes;
    CRUXIniFile ini(path, false);
    CRUXIniFile::General g;
    ini.ReadGeneral(g);
    std::string start;
    int a, b, c, d, e, f, h, i;
    ini.ReadStringSection(start, a, b, c, d, e, f, h);
    ini.ReadChecksum(a, b, c, d, e, f, h);
    ini.ReadTimeTag(a, b);
    for (int n = 1; n <= 8; ++n)
        (void)ini.ReadItem(n);
    CGenericEventClassList classes;
    CGenericEventList events;
    ini.ReadEventDefinitions(classes, events);
    events.Renumber();
    events.RemoveDanglingLinks();
    (void)i;
    folder.Clear();
    return 0;
}
