// Moving a batch run on to its next database.
#include <filesystem>

#include "Core/app/ControllerDoc.h"
#include "libraries/core/QLog.h"
#include "libraries/geometry/SurveyLine.h"

namespace Rux::App
{
bool CControllerDoc::OpenNextBatchDatabase()
{
    const sBatchRunState& batch = m_sessionCommands.Batch();
    if (batch.batchFirst && !m_storage.PrepareBatchOutputNames(
                                m_storage.GridKind(0), m_recordingControl.DtmStorageType(),
                                m_recordingControl.DtmNamingMode(), m_recordingControl.GetDtmPath(), false, nullptr))
        return false;
    // The entry must exist as well as lie within the batch's count.
    if (batch.batchIndex < 0 || batch.batchIndex >= batch.batchCount ||
        batch.batchIndex >= int(m_storage.BatchEntries().size()))
        return false;
    const sBatchOutputEntry entry = m_storage.BatchEntries()[size_t(batch.batchIndex)];
    if (entry.database.empty())
        return false;

    // A batch runs unattended: the open's notices go to the log only.
    const bool boxes = QLog::MessageBoxesEnabled();
    QLog::EnableMessageBoxes(false);
    sOpenOptions options;
    options.templateRunMode = m_templateRunMode;
    const bool opened = OnOpenDocument(entry.database, options);
    QLog::EnableMessageBoxes(boxes);
    if (!opened)
        return false;

    m_databasePath = entry.database;
    m_storagePath = entry.database;
    m_recordingControl.SetDtmPath(entry.dtmPath);
    m_recordingControl.ReadRecordingIdentity();

    m_lines.FollowLinesIntoDatabase();
    m_tools->UpdateAllViews(kHintRecordingSplit);
    return true;
}
} // namespace Rux::App
