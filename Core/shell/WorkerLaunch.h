#pragma once
// What the application gives the worker thread when it starts it: the module
// configuration, the driver catalogue, the main window to report to and the
// worker's timings. The thread's body is replaceable, so that the start-up
// and shut-down order can be checked with a body that only waits for the end.
#include "Core/app/ControllerDoc.h"
#include "Core/worker/DriverList.h"
#include "Core/worker/ModuleConfig.h"
#include "Core/worker/Worker.h"

#include <functional>
#include <memory>

namespace Rux::Shell
{
struct sWorkerLaunch
{
    Worker::sModuleConfig config;
    std::shared_ptr<const Worker::IDriverCatalogue> catalogue;
    Worker::IMainFrame* frame = nullptr;
    Worker::sWorkerTimings timings;
};

// Runs until the exit event "CYCLE_EXIT_<pid>" is set; the module processes
// it started have ended when it returns.
using WorkerProc = std::function<void(App::CControllerDoc&, const sWorkerLaunch&)>;

// The product's worker thread body.
WorkerProc DefaultWorkerProc();

// The name of this process's exit event.
std::string ExitEventName();
} // namespace Rux::Shell
