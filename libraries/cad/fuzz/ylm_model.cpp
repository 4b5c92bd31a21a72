// Reads arbitrary bytes as a geometry block file into the CAD model. A model that reads must write,
// and what it writes must read back to a model that writes the same bytes again.
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "libraries/cad/file_writer.h"
#include "libraries/cad/payload_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<Rux::cad::group> model;
    try
    {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        model = Rux::ylm::read_model(in);
    }
    catch (const std::runtime_error&) // the read errors, the buffer errors, missing vertex attributes
    {
        return 0;
    }
    catch (const std::logic_error&) // impossible spline degrees
    {
        return 0;
    }
    const std::string first = Rux::ylm::write_to_string(*model);
    std::istringstream again(first);
    const std::string second = Rux::ylm::write_to_string(*Rux::ylm::read_model(again));
    if (first != second)
        __builtin_trap();
    return 0;
}
