// The input-driver definition over arbitrary INI bytes: the load gives a
// definition whose counts stay within what the file holds; its save (the
// bytes Finish writes), read back, is the same definition, so that a save
// never writes what a read takes otherwise; and what the open names of the
// file is nothing when the file is what the save writes.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "Utilities/Wendrel/InputDefinition.h"
#include "fuzz/TempFolder.h"
#include "libraries/drivers/GenericItem.h"

namespace
{
void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("input-driver-definition");
    folder.Clear();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string path = folder.Path() + "/Definition.ini";
    Put(path, input);
    CInputDefinition definition;
    sInputDefinitionRead read;
    LoadInputDefinition(path, definition, &read);
    if (definition.items->GetCount() > std::size_t(CInputDefinition::kMaxItems))
        __builtin_trap();
    const sInputDefinitionBytes saved = InputDefinitionBytes(definition);
    (void)DescribeRewrite(input, saved.bytes, read.readSections); // what the open names of the file
    if (!saved.refused.empty())
        return 0; // the save refuses such a definition by name
    // Read back, the save is the same definition: its own save is the same bytes.
    const std::string again = folder.Path() + "/Saved.ini";
    Put(again, saved.bytes);
    CInputDefinition reread;
    sInputDefinitionRead readAgain;
    LoadInputDefinition(again, reread, &readAgain);
    if (reread.items->GetCount() != definition.items->GetCount())
        __builtin_trap();
    const sInputDefinitionBytes resaved = InputDefinitionBytes(reread);
    if (resaved.bytes != saved.bytes || !resaved.refused.empty())
        __builtin_trap();
    if (!DescribeRewrite(saved.bytes, resaved.bytes, readAgain.readSections).empty())
        __builtin_trap();
    return 0;
}
