// The worker's side of recording and playing: the module chain the
// recording control commands (see WorkerRecording.h).
#include "Core/worker/Worker.h"

#include "Core/worker/DocumentMutex.h"
#include "Core/worker/SettingsWriter.h"
#include "libraries/core/QLog.h"

#include <cstring>
#include <functional>

namespace Rux::Worker
{
using namespace Rux::Protocol;

void CWorker::ReportStorageFailure(const char* format)
{
    // The path is put in as it stands (a '%' in it is no conversion).
    std::string text = format;
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, m_recording.StoragePathNow());
    QLog::LogText(QLog::Error, text);
    Rux::MessageBoxRequest request;
    request.text = text;
    request.caption = "Error";
    request.style = MB_OK | MB_ICONERROR;
    // Every failed attempt is shown: the operator pressed Record each time.
    if (m_hooks.postMessageBox)
        m_hooks.postMessageBox(request);
    else
        Rux::GetMessageBoxService()->Show(request);
}

int CWorker::StorageWriteError() const
{
    const CChildProcess* out = Slot(eModuleRole::DbOutDriver);
    return out ? out->GetStorageError() : 0;
}

void CWorker::CommandModule(eModuleRole role, int command)
{
    ControlProcess(Slot(role), command);
}

void CWorker::CommandCalibrationTools(int command)
{
    for (const auto& tool : m_chain.m_calibrationTools)
        ControlProcess(tool->process.get(), command);
}

void CWorker::SplitModule(eModuleRole role, const char* owner, const std::function<void(CSettingsWriter&)>& write)
{
    // A buffer that cannot be locked keeps its old names; the module is told
    // to split all the same.
    CChildProcess* module = Slot(role);
    if (!module)
        return;
    if (const CIpcBufferLock lock = LockSettingsBuffer(module->GetSettingsBuffer()); lock.Holds())
    {
        CSettingsWriter w(*module->GetSettingsBuffer(), owner);
        write(w);
    }
    ControlProcess(module, CMD_SPLIT);
}

void CWorker::BeginReplayRun()
{
    m_triggers.ResetReplayRun();
}

void CWorker::SendChainedReplaySettings()
{
    SendPreProcessorSettings();
    SendDrvHeightAidingSettings();
}
} // namespace Rux::Worker
