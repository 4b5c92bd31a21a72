/*
 * Connects the shell to the worker by forwarding its exit event name and wrapping its thread body
 * in a function object.
 */
#include "Core/shell/WorkerLaunch.h"
#include "Core/app/WorkerExchange.h"

namespace Rux::Shell
{
std::string ExitEventName()
{
    return Worker::CycleExitEventName();
}

WorkerProc DefaultWorkerProc()
{
    return [](App::CControllerDoc& doc, const sWorkerLaunch& launch) {
        Worker::ThreadProc(doc.Exchange().View(), launch);
    };
}
} // namespace Rux::Shell
