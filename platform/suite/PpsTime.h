#pragma once
// The time of the latest pulse-per-second seen on the computer, as UTC. The
// computer's clock is kept on the time-sync receivers' time, whose pulses
// mark the whole seconds: the latest pulse is the clock's latest whole second.
#include "platform/win32/SystemTime.h"

namespace Rux::Suite
{

void GetPpsTime(SYSTEMTIME* time);

} // namespace Rux::Suite
