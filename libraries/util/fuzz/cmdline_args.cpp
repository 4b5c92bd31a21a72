// Any text as a command line: the readers never raise, and what the writer
// makes of the keyed arguments reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "libraries/util/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    NamedArgs named;
    ParseNamedArgs(text, named);
    KeyedArgs keyed;
    ParseCommandLineArgs(text, keyed);
    std::string written;
    try
    {
        written = FormatCommandLineArgs(keyed);
    }
    catch (const std::invalid_argument&)
    {
        return 0; // a value held a quote
    }
    KeyedArgs back;
    ParseCommandLineArgs(written, back);
    // Values that hold "--" or end in blanks cannot survive unquoted reading,
    // but quoted ones are taken whole.
    if (back != keyed)
        std::abort();
    return 0;
}
