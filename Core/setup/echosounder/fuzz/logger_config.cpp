// The logger tool's configuration read from arbitrary bytes: it never
// throws, and only the three instrument formats or 0 come out.
#include "Core/setup/echosounder/LoggerConfig.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Rux::Echosounder::sLoggerConfig config =
        Rux::Echosounder::ParseLoggerConfig(std::string(reinterpret_cast<const char*>(data), size));
    if (config.formatId != 0 && config.formatId != 16 && config.formatId != 19 && config.formatId != 20)
        std::abort();
    return 0;
}
