// The work of every pass of the worker's loop besides its state machine:
// display-manager upkeep, supervision of the started processes, hot keys and
// remote commands, device notices, the redundancy switch, and the readers of
// the module results the user interface shows. Each reader is cheap when
// nothing is new and limits itself to a rate of its own, which bounds the
// traffic on the document mutex.
#include "Core/worker/Worker.h"
#include "Core/worker/CycleReads.h"

#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/drivers/RingBuffer.h"
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/marine/AnchorResults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Rux::Worker
{

void CWorker::HandleCycleTasks()
{
    const CRUXTime now = GetCurrentUtcTime();
    DMUpdate();
    SuperviseCalibrationTools();
    SuperviseUtilities();
    m_chain.RefreshDisplayProcesses();
    SuperviseEssentialProcesses();
    HandleGlobalKeys();
    HandleRemoteCommands();
    if (m_doc.runState.GetRunMode() == App::RunModeOnline)
        HandleDeviceControl(now);
    HandleRedundancy();
    m_resultReaders.HandleObsReaderWingLines(now);
    m_resultReaders.HandleAnchorAndCatenaryResults(now);
    m_resultReaders.HandleHeightAidingResults(now);
}

void CWorker::HandleRedundancy()
{
    if (m_resultReaders.HandleRedundancy())
        SendDrvIOSettings();
}

bool CWorker::IsOwnProcess(unsigned long processId)
{
    // A key pressed in one of our own windows counts.
    if (processId == m_processId)
        return true;
    m_chain.RefreshDisplayProcesses();
    return std::any_of(m_chain.m_displayProcesses.begin(), m_chain.m_displayProcesses.end(),
                       [processId](const sProcessHandle& p) { return p.processId == processId; });
}

void CWorker::TriggerManualFix()
{
    if (CChildProcess* fix = Slot(eModuleRole::FixGenerator))
        ControlProcess(fix, CMD_TRIGGER);
}
} // namespace Rux::Worker
