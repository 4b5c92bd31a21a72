// Reads arbitrary bytes as a geometry file from disk, the way the program opens one, and reads the
// last object of the same bytes as a single primitive. Damage may only show as the readers' errors.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/cad/file_kinds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("read-group");
    static const std::string path = folder.Path() + "/input.ylm";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    try
    {
        Rux::cad::group root;
        Rux::ylm::read_group(path, root);
    }
    catch (const std::runtime_error&) // the read errors, the buffer errors, missing vertex attributes
    {}
    catch (const std::logic_error&) // impossible spline degrees
    {}
    try
    {
        std::istringstream in(bytes);
        Rux::ylm::read_primitive(in);
    }
    catch (const std::runtime_error&)
    {}
    catch (const std::logic_error&)
    {}
    return 0;
}
