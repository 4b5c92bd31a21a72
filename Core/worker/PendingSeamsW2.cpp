// Temporary bodies of worker operations whose real bodies arrive with the
// recording, replay and line-offset work.
#include "Core/worker/Worker.h"

#include "libraries/core/QLog.h"

namespace Rux::Worker
{
void CWorker::StartPlaying() { QLog::Log(QLog::Debug, "CWorker::StartPlaying (pending)"); }
void CWorker::SplitRecording() { QLog::Log(QLog::Debug, "CWorker::SplitRecording (pending)"); }
int CWorker::UpdateTugPosition(CIpcBuffer*)
{
    QLog::Log(QLog::Debug, "CWorker::UpdateTugPosition (pending)");
    return 0;
}
} // namespace Rux::Worker
