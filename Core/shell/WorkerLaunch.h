#pragma once
// What the application gives the worker thread when it starts it, and the
// thread's body. The body is replaceable, so that the start-up and shut-down
// order can be checked with a body that only waits for the end.
#include "Core/app/ControllerDoc.h"
#include "Core/worker/WorkerThread.h"

#include <functional>
#include <string>

namespace Rux::Shell
{
using sWorkerLaunch = Worker::sWorkerStart;

// Runs until the exit event "CYCLE_EXIT_<pid>" is set; the module processes
// it started have ended when it returns.
using WorkerProc = std::function<void(App::CControllerDoc&, const sWorkerLaunch&)>;

// The product's worker thread body.
WorkerProc DefaultWorkerProc();

// The name of this process's exit event.
std::string ExitEventName();
} // namespace Rux::Shell
