#include "Core/shell/WorkerLaunch.h"

#include "libraries/core/QLog.h"
#include "libraries/ipc/IpcEvent.h"
#include "platform/win32/NamedObjects.h"

#include <unistd.h>

namespace Rux::Shell
{
std::string ExitEventName()
{
    return "CYCLE_EXIT_" + std::to_string(::getpid());
}

WorkerProc DefaultWorkerProc()
{
    return [](App::CControllerDoc& doc, const sWorkerLaunch& launch) {
        CIpcEvent exitEvent(CString(ExitEventName().c_str()));
        Worker::CWorker worker(doc, launch.config, launch.catalogue);
        worker.m_timings = launch.timings;
        worker.m_frame = launch.frame;
        if (launch.frame)
            worker.m_notify = [frame = launch.frame](int id) { frame->Post(id); };
        if (Rux::Win32::WaitForSingleObject(exitEvent.GetHandle(), 0) != WAIT_OBJECT_0)
            worker.StartModules();
        while (Rux::Win32::WaitForSingleObject(exitEvent.GetHandle(), 100) == WAIT_TIMEOUT)
        {
            worker.SuperviseEssentialProcesses();
        }
        worker.Shutdown(launch.timings.closeWaitMs);
    };
}
} // namespace Rux::Shell
