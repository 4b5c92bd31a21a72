#pragma once
// The worker thread's entry: everything the thread needs to build its worker
// and run the processing cycle until the application asks it to end.
//
// The application starts a thread on ThreadProc once a database is open in
// online or replay mode. The worker starts the module chain, runs its loop and,
// when the application sets the event "CYCLE_EXIT_<pid>", tells every module to
// exit, ends whatever still runs and returns. Nothing of the worker outlives
// the call.
#include "Core/worker/WorkerDocument.h"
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
    // Takes the worker's message boxes to the user interface without waiting
    // for them; empty in headless runs (the message-box service answers).
    std::function<void(const Rux::MessageBoxRequest&)> postMessageBox;
    // Called on the worker thread when the loop is about to begin, after the
    // first settings (headless runs use it to start a replay); may be empty.
    std::function<void(CWorker&)> onStarted;
    // Called on the worker thread for every state the loop enters; may be
    // empty. Keep it cheap: it runs inside the processing cycle.
    std::function<void(const CWorker&, int state)> onState;
    // Called on the worker thread after every module command; may be empty.
    std::function<void(const CChildProcess*, int command, bool answered)> onCommand;
};

// Builds the worker on the calling thread, initialises it, runs its loop
// until the exit event and cleans up; returns 0.
int ThreadProc(const sWorkerDocument& doc, const sWorkerStart& start);
} // namespace Rux::Worker
