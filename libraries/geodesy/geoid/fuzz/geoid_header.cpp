// Any bytes as the data file of a geoid model definition: the first byte picks
// the file option, the rest is the file. The header reader never crashes, never
// allocates from a header's counts, and gives counts that fit their extents.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/geodesy/geoid/GeoidInfo.h"
#include "platform/win32/MessageBox.h"

namespace
{
constexpr int kOptions[] = {10, 11, 12, 13, 16, 17, 19, 20, 21, 25, 26, 28};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("geoid_header");
    static const bool quiet = [] {
        Rux::SetMessageBoxService(
            std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;
    const int option = kOptions[data[0] % std::size(kOptions)];
    // A name with "vcn" in it on odd first bytes, so the VERTCON rule is reached.
    const std::string path = folder.Path() + ((data[0] & 0x80) ? "/model_vcn.bin" : "/model.bin");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    CGeoidInfo d;
    d.FileOption = option;
    d.GeoidFile = path;
    d.ReadFileHeader();
    d.ReadFileHeader();
    d.UpdateNodeCounts();
    if (d.NodeCount != -999 && d.NodeCount != d.FirstCount * d.SecondCount)
        std::abort();
    folder.Clear();
    return 0;
}
