// The node import list over arbitrary bytes: every node taken is valid.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Utilities/Wendrel/NodeDialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const OpcNodeRef& node : ParseNodeList(std::string(reinterpret_cast<const char*>(data), size)))
        if (!node.IsValid())
            __builtin_trap();
    return 0;
}
