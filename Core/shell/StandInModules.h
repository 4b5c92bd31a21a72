#pragma once
// The module chain of this installation: the suite's real-time modules and
// drivers are played by the stand-in module program installed beside the
// controller, told its role on its command line. Every driver of the
// catalogue is a shared-memory driver of that program.
#include "Core/shell/WorkerLaunch.h"

#include <string>

namespace Rux::Shell
{
inline constexpr const char* kStandInProgram = "rux_stand_in_module";

// The launch settings for the stand-in program in `folder`; false when the
// program is not there (the launch then starts no modules).
bool StandInWorkerLaunch(const std::string& folder, sWorkerLaunch& launch);
} // namespace Rux::Shell
