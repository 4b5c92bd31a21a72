#pragma once
// Long grid work (an import, a layer erase) runs on a thread of its own while
// the progress dialog stays live on the window thread. The work reports
// through an IProgress that only stores the latest report and posts it to the
// window thread, and learns of Cancel through a flag; the caller waits in an
// event loop that the thread's end closes, so painting and Cancel go on and
// the dialog below takes no input (the progress dialog is window-modal).
#include "libraries/core/Progress.h"

#include <functional>

class CDiaProgress;

namespace Rux::SessionSetup
{
// Shows the dialog, runs job on a worker thread and returns its result once
// the thread has ended. A dialog already cancelled stops the job at its first
// report.
bool RunGridJob(CDiaProgress& dialog, const std::function<bool(Rux::IProgress&)>& job);
} // namespace Rux::SessionSetup
