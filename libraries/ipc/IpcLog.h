#pragma once
// Error reports of the real-time channels (a lock that could not be had
// within its bound, a buffer a peer left inconsistent).
#include <string>

namespace Rux
{
void IpcLogError(const std::string& text);
}
