// Temporary bodies of calls the processing cycle makes into parts of the
// worker that are built elsewhere; each only says it was called.
#include "Core/worker/Worker.h"

#include "libraries/core/QLog.h"

namespace Rux::Worker
{
namespace
{
void PendingSeamCalled(const char* name)
{
    QLog::Log(QLog::Debug, "%s: not available in this build", name);
}
} // namespace

void CWorker::HandleUIRequests() { PendingSeamCalled("CWorker::HandleUIRequests"); }
void CWorker::HandleCycleTasks() {}
void CWorker::StartRecording() { PendingSeamCalled("CWorker::StartRecording"); }
void CWorker::PauseRecording() { PendingSeamCalled("CWorker::PauseRecording"); }
void CWorker::StopRecording() { PendingSeamCalled("CWorker::StopRecording"); }
void CWorker::CheckAutoSurvey() {}
int CWorker::SetLineOffsetInfo(CIpcBuffer*) { return 0; }
void CWorker::TransferStorageFromDoc() { PendingSeamCalled("CWorker::TransferStorageFromDoc"); }
int CWorker::TransferFixInfoToDoc() { return 0; }
void CWorker::SendSessionSettings() { PendingSeamCalled("CWorker::SendSessionSettings"); }
void CWorker::AttachRedundancyReader() { PendingSeamCalled("CWorker::AttachRedundancyReader"); }
void CWorker::ResetAll() { PendingSeamCalled("CWorker::ResetAll"); }
void CWorker::OnOptionsDspLogEditor() { PendingSeamCalled("CWorker::OnOptionsDspLogEditor"); }
void CWorker::OnOptionsSocketServer() { PendingSeamCalled("CWorker::OnOptionsSocketServer"); }
int CWorker::CheckReplayRange(int, const CRUXTime&) { return 1; }
} // namespace Rux::Worker
