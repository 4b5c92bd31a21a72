#pragma once
// The per-observation monitor records: an 80-byte record for each monitored
// observation (type 113), keyed by observation id. The open reads them from
// the template and the document hands them out.
#include <array>
#include <map>

#include "platform/win32/Types.h"

namespace Rux::App
{
using MonitorRecord = std::array<BYTE, 80>;
using MonitorMap = std::map<int, MonitorRecord>;
} // namespace Rux::App
