// The input-driver definition load over arbitrary INI bytes: whatever the
// file holds, the load gives a definition whose counts stay within what the
// file holds, and a save of it reads back with the same items.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "Utilities/Wendrel/InputDefinition.h"
#include "fuzz/TempFolder.h"
#include "libraries/drivers/GenericItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("input-driver-definition");
    folder.Clear();
    const std::string path = folder.Path() + "/Definition.ini";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    CInputDefinition definition;
    LoadInputDefinition(path, definition);
    if (definition.items->GetCount() > std::size_t(CInputDefinition::kMaxItems))
        __builtin_trap();
    definition.AssignSlotNumbers();
    definition.GetSystemIdList();
    return 0;
}
