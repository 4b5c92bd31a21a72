// Temporary bodies of worker functions whose real ones are built elsewhere.
#include "Core/worker/Worker.h"
#include "libraries/core/QLog.h"

namespace Rux::Worker
{
void CWorker::ResetReplayRun() { QLog::Log(QLog::Debug, "pending: CWorker::ResetReplayRun"); }
void CWorker::ClearCycleTriggers(bool) { QLog::Log(QLog::Debug, "pending: CWorker::ClearCycleTriggers"); }
} // namespace Rux::Worker
