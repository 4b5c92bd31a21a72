#include "Core/app/BatchRun.h"

#include <string>
#include <vector>

#include "Core/app/SessionCommands.h"
#include "Core/session/CtrlBatch.h"
#include "Core/session/Session.h"

namespace Rux::App
{
void CBatchRun::SetList(CCtrlBatch* batch)
{
    m_sessions.Batch().batchList = batch;
    if (!batch)
        return;
    // A processing run replays the one database it opened: only a batch run
    // steps through the list's databases.
    if (m_sessions.Batch().batchRun)
    {
        std::vector<std::string> databases;
        for (int i = 0; i < batch->GetCount(); ++i)
            databases.push_back(batch->GetEntry(i)->m_database);
        m_sessions.SetBatchDatabases(databases);
    }
    m_session.ReplayDef.SetDatabaseBounds(batch->GetFirstFix(), batch->GetLastFix(), batch->GetStartTime(),
                                          batch->GetEndTime());
}

void CBatchRun::Begin(CCtrlBatch* batch)
{
    m_sessions.Batch().batchRun = true;
    SetList(batch);
    m_sessions.Batch().batchFirst = false;
}

CCtrlBatch* CBatchRun::List() const
{
    return m_sessions.Batch().batchList;
}
} // namespace Rux::App
