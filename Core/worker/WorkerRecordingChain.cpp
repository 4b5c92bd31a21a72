// The worker's side of recording and playing: the module chain the
// recording control commands (see RecordingControl.h).
#include "Core/worker/Worker.h"

#include "Core/worker/DocumentMutex.h"
#include "Core/worker/SettingsWriter.h"
#include "libraries/core/QLog.h"

#include <cstring>
#include <functional>

namespace Rux::Worker
{
using namespace Rux::Protocol;

std::string CWorker::StoragePathNow()
{
    App::CDocumentLock lock(m_doc.mutex, false);
    return lock.Owns() ? m_doc.recording.GetStoragePath() : std::string();
}

void CWorker::ReportStorageFailure(const char* format)
{
    // The path is put in as it stands (a '%' in it is no conversion).
    std::string text = format;
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, StoragePathNow());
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

void CWorker::CheckRecordingWrites()
{
    CChildProcess* out = Slot(eModuleRole::DbOutDriver);
    const int error = out ? out->GetStorageError() : 0;
    const int before = m_doc.runState.StorageWriteError();
    if (error == before)
        return;
    // The part that was recorded when writing failed is the one that waits,
    // whatever the next recording is named by then.
    if (before == 0)
        m_doc.runState.SetUnwrittenRecording(m_recording.m_run.partPath.empty() ? StoragePathNow()
                                                                                : m_recording.m_run.partPath);
    m_doc.runState.SetStorageWriteError(error);
    if (error != 0)
    {
        // Told at once, as a recording that cannot start is: what the modules
        // record now lives only in memory until the disk takes it again.
        const std::string format =
            std::string("The recording could not be written to\n%s\n(") + std::strerror(error) +
            ").\n\nNothing is being recorded to disk. What was received is kept and written as soon as there is "
            "space again: free some space in the project's Database folder.";
        ReportStorageFailure(format.c_str());
    }
    else
    {
        QLog::Log(QLog::Info, "The recording is written again to %s", m_doc.runState.UnwrittenRecording().c_str());
        m_doc.runState.SetUnwrittenRecording({});
    }
    // The view leaves "Recording" while nothing is written, and comes back.
    PostMessageToFrame(eFrameNotification::Redraw, 0);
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
    m_fixRecord = {};
    ResetReplayRun();
}

void CWorker::SendChainedReplaySettings()
{
    SendPreProcessorSettings();
    SendDrvHeightAidingSettings();
}
} // namespace Rux::Worker
