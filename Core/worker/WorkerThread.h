#pragma once
// The worker thread's entry: everything the thread needs to build its worker
// and run the processing cycle until the application asks it to end.
//
// The application starts a thread on ThreadProc once a database is open in
// online or replay mode. The worker starts the module chain, runs its loop and,
// when the application sets the event "CYCLE_EXIT_<pid>", tells every module to
// exit, ends whatever still runs and returns. Nothing of the worker outlives
// the call.
#include "Core/app/ControllerDoc.h"
#include "Core/worker/DriverList.h"
#include "Core/worker/ModuleConfig.h"
#include "Core/worker/Worker.h"

#include <functional>
#include <memory>

namespace Rux::Worker
{
struct sWorkerStart
{
    sModuleConfig config;
    std::shared_ptr<const IDriverCatalogue> catalogue;
    IMainFrame* frame = nullptr;
    sWorkerTimings timings;
    // Called on the worker thread after initialisation, before the loop
    // (headless runs use it to start a replay); may be empty.
    std::function<void(CWorker&)> onStarted;
    // Called on the worker thread for every state the loop enters; may be
    // empty. Keep it cheap: it runs inside the processing cycle.
    std::function<void(const CWorker&, int state)> onState;
};

// Builds the worker on the calling thread, initialises it, runs its loop
// until the exit event and cleans up; returns 0.
int ThreadProc(App::CControllerDoc& doc, const sWorkerStart& start);

// The name of the event that ends the worker of this process.
std::string CycleExitEventName();
} // namespace Rux::Worker
