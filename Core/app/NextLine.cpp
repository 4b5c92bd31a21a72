// Moving a batch run on to its next database, and the recording identity
// that a replayed database carries.
#include <cstring>
#include <filesystem>

#include "Core/app/ControllerDoc.h"
#include "Core/worker/RecordingIdentity.h"
#include "libraries/database/DbMetaInfo.h"
#include "libraries/core/QLog.h"
#include "libraries/geometry/SurveyLine.h"

namespace Rux::App
{
void CControllerDoc::ReadRecordingIdentity()
{
    // A replayed database carries the identity of the recording it came from
    // in its meta data record: the identifier (16 bytes at 1024), the part
    // number (32-bit at 1040) and the flag byte (1044). A database without the
    // record, or with one too short to hold them, starts from none.
    m_recordingGuid.clear();
    m_recordingPart = 0;
    m_recordingFlag = 0;
    const sHdrEntry* meta = m_header.FindEntry(kHdrRecMetaData, 1);
    constexpr size_t kGuidAt = 1024, kPartAt = 1040, kFlagAt = 1044;
    if (meta == nullptr || meta->data() == nullptr || meta->Size <= kFlagAt)
        return;
    const BYTE* data = meta->data();
    m_recordingGuid = RecordingGuidText(data + kGuidAt);
    int32_t part = 0;
    std::memcpy(&part, data + kPartAt, sizeof part);
    m_recordingPart = part;
    m_recordingFlag = data[kFlagAt];
}

bool CControllerDoc::OpenNextBatchDatabase()
{
    const sBatchRunState& batch = m_sessionCommands.Batch();
    if (batch.batchFirst && !m_storage.PrepareBatchOutputNames(m_storage.GridKind(0), m_dtmStorageType, m_dtmNamingMode,
                                                               m_dtmPath, false, nullptr))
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
    m_dtmPath = entry.dtmPath;
    ReadRecordingIdentity();

    m_lines.FollowLinesIntoDatabase();
    m_tools->UpdateAllViews(kHintRecordingSplit);
    return true;
}
} // namespace Rux::App
