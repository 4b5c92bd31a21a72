// Arbitrary bytes as the engine settings file "tmodwin.ini", loaded into a
// project's colour table: any map size, palette size or entry may only leave
// table entries as they were; nothing may read outside the table or palette.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/cad/TMProjectFile.h"
#include "platform/win32/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("tm_colour_map");
    static const bool ready = [] {
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const auto&) {}));
        ::setenv("RUX_INSTALL_DIR", folder.Path().c_str(), 1);
        return true;
    }();
    (void)ready;
    std::ofstream(folder.Path() + "/tmodwin.ini", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const auto project = CTMProjectFile::NewInMemory(FALSE);
    project->Plotting().LoadColourMap();
    // Every index, inside the table and past both of its ends.
    static volatile uint32_t sink;
    for (int i = -2; i < 70; ++i)
        sink = project->GetColour(i);
    (void)sink;
    return 0;
}
