#include "Core/app/BatchRun.h"

#include <string>
#include <vector>

#include "Core/app/SessionRecording.h"
#include "Core/app/RecordingSplit.h"
#include "Core/app/SessionCommands.h"
#include "Core/app/StorageChecks.h"
#include "Core/session/CtrlBatch.h"
#include "Core/session/Session.h"
#include "Core/worker/FrameNotifications.h"
#include "libraries/core/QLog.h"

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
bool CBatchRun::OpenNextDatabase(std::string* failure)
{
    const auto fail = [failure](const char* why) {
        if (failure)
            *failure = why;
        return false;
    };
    const sBatchRunState& batch = m_sessions.Batch();
    if (batch.batchFirst &&
        !m_storage.PrepareBatchOutputNames(m_storage.GridKind(0), m_recording.DtmStorageType(),
                                           m_recording.DtmNamingMode(), m_recording.GetDtmPath(), false, nullptr))
        return fail("could not be started: the batch's output files could not be named");
    // The entry must exist as well as lie within the batch's count.
    if (batch.batchIndex < 0 || batch.batchIndex >= batch.batchCount ||
        batch.batchIndex >= int(m_storage.BatchEntries().size()))
        return fail("could not be started: the batch has no such database");
    const sBatchOutputEntry entry = m_storage.BatchEntries()[size_t(batch.batchIndex)];
    if (entry.database.empty())
        return fail("could not be started: the batch names no database there");

    // A batch runs unattended: the open's notices go to the log only.
    const bool boxes = QLog::MessageBoxesEnabled();
    QLog::EnableMessageBoxes(false);
    // An open that succeeds makes the entry's database the document's.
    const bool opened = m_host.OpenDatabase(entry.database);
    QLog::EnableMessageBoxes(boxes);
    if (!opened)
        return false;

    m_storage.SetStoragePath(entry.database);
    m_recording.SetDtmPath(entry.dtmPath);
    m_recording.ReadRecordingIdentity();
    m_host.FollowLinesIntoDatabase();
    m_host.UpdateAllViews(Worker::HintValue(Worker::eViewHint::Redraw));
    return true;
}
} // namespace Rux::App
