#include "libraries/ipc/IpcLog.h"

#include <cstdio>

namespace Rux {
void IpcLogError(const std::string& text)
{
    std::fprintf(stderr, "ERROR  : %s\n", text.c_str());
}
} // namespace Rux
