// Temporary bodies of worker functions whose real ones are built elsewhere.
#include "Core/worker/Worker.h"
#include "libraries/core/QLog.h"

namespace Rux::Worker
{
void CWorker::ResetAll() { QLog::Log(QLog::Debug, "pending: CWorker::ResetAll"); }
int CWorker::TransferFixInfoToDoc()
{
    QLog::Log(QLog::Debug, "pending: CWorker::TransferFixInfoToDoc");
    return 0;
}
int CWorker::GetRecordingAreaAction(const std::vector<sAreaRule>&, double, double, int)
{
    QLog::Log(QLog::Debug, "pending: CWorker::GetRecordingAreaAction");
    return 0;
}
void CWorker::ResetReplayRun() { QLog::Log(QLog::Debug, "pending: CWorker::ResetReplayRun"); }
void CWorker::ClearCycleTriggers(bool) { QLog::Log(QLog::Debug, "pending: CWorker::ClearCycleTriggers"); }
void CWorker::SuperviseUtilities() { QLog::Log(QLog::Debug, "pending: CWorker::SuperviseUtilities"); }
int CWorker::HandleDeviceControl(const CRUXTime&)
{
    QLog::Log(QLog::Debug, "pending: CWorker::HandleDeviceControl");
    return 0;
}
void CWorker::HandleGlobalKeys() { QLog::Log(QLog::Debug, "pending: CWorker::HandleGlobalKeys"); }
void CWorker::HandleRemoteCommands() { QLog::Log(QLog::Debug, "pending: CWorker::HandleRemoteCommands"); }
} // namespace Rux::Worker
