// The OPC UA scan file over arbitrary bytes: malformed, deep or wrongly typed
// JSON gives a message and no tree, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Utilities/Wendrel/PropOpc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OpcNode root;
    std::string message;
    const bool ok = OpcNode::ParseScan(std::string(reinterpret_cast<const char*>(data), size), root, message);
    if (!ok && (root.id != -1 || !root.children.empty()))
        __builtin_trap(); // a refused file must leave no tree
    if (ok && !message.empty())
        __builtin_trap();
    return 0;
}
