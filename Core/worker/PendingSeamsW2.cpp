// Temporary bodies of worker operations whose real bodies arrive with the
// recording, replay and cycle work.
#include "Core/worker/Worker.h"

#include "libraries/core/QLog.h"

namespace Rux::Worker
{
void CWorker::StartPlaying() { QLog::Log(QLog::Debug, "CWorker::StartPlaying (pending)"); }
void CWorker::StopRecording() { QLog::Log(QLog::Debug, "CWorker::StopRecording (pending)"); }
void CWorker::PauseRecording() { QLog::Log(QLog::Debug, "CWorker::PauseRecording (pending)"); }
void CWorker::StartRecording() { QLog::Log(QLog::Debug, "CWorker::StartRecording (pending)"); }
void CWorker::SplitRecording() { QLog::Log(QLog::Debug, "CWorker::SplitRecording (pending)"); }
void CWorker::UpdateTugPosition() { QLog::Log(QLog::Debug, "CWorker::UpdateTugPosition (pending)"); }
void CWorker::UpdateDisplayWindowMode() { QLog::Log(QLog::Debug, "CWorker::UpdateDisplayWindowMode (pending)"); }
} // namespace Rux::Worker
