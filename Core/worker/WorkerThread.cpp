// The worker thread's entry (see WorkerThread.h).
#include "Core/worker/WorkerThread.h"

#include <memory>

namespace Rux::Worker
{
// Builds one worker, hands it the caller's hooks and timings before Initialize so that they are in
// place for the first settings and the loop, then cleans up and destroys it before returning.
int ThreadProc(const sWorkerDocument& doc, const sWorkerStart& start)
{
    auto worker = std::make_unique<CWorker>(doc, start.config, start.catalogue);
    sWorkerHooks& hooks = worker->Hooks();
    hooks.frame = start.frame;
    hooks.onState = start.onState;
    hooks.onCommand = start.onCommand;
    hooks.postMessageBox = start.postMessageBox;
    hooks.onStarted = start.onStarted;
    worker->Timings() = start.timings;
    worker->Initialize();
    worker->Run();
    worker->CleanUp();
    worker.reset();
    return 0;
}
} // namespace Rux::Worker
