#pragma once
// Whether a fix definition can be used on this machine: a known mode, no
// negative interval, preload or trigger time-out, an increment other than 0,
// and for the modes that listen for an external trigger (Trigger, Distance
// Preload) a serial port that opens now. The other modes never try the port.
#include <functional>

#include "libraries/database/FixDef.h"

namespace Rux::App
{
// Opens and closes the port at once; true when it opened.
using ComPortProbe = std::function<bool(int port)>;

bool IsValidFixDef(const CFixDef& fix, const ComPortProbe& portOpens);
} // namespace Rux::App
