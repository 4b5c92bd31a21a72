// Moving the survey on: the next or previous planned line as the main line,
// the next database of a batch run, and restarting the line-offset search of
// a route.
#include <cstring>
#include <filesystem>

#include "Core/app/ControllerDoc.h"
#include "Core/worker/RecordingIdentity.h"
#include "libraries/database/DbMetaInfo.h"
#include "libraries/core/QLog.h"
#include "libraries/geometry/SurveyLine.h"

namespace Rux::App
{
sLineOffsetResetChoice CControllerDoc::s_lineOffsetChoice;

bool CControllerDoc::PrepareNextLine(bool next)
{
    if (m_sessionCommands.IsBatchRun())
        return false;
    CDocumentLock lock(m_docMutex);
    if (!lock)
        return false;
    // The selection turns round so that the new first selection is the main
    // line; a session in automatic next-line mode or without a selection refuses.
    if (m_session.CycleSelections(next) == 0)
        return false;
    if (m_runMode == RunModeOnline)
    {
        m_session.AutoDirectCurrentLine(m_steeredPosition.easting, m_steeredPosition.northing, m_vesselHeading);
        m_recordingCounter = 1;
        SettleRecordingFileNames(false);
    }
    return true;
}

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

    LocateLineDatabase();
    std::error_code ec;
    if (!m_lastLineFile.empty() && std::filesystem::exists(m_lastLineFile, ec))
    {
        const CString file(m_lastLineFile.c_str());
        m_session.AddLineDatabase(file, false, false);
        m_session.SelectLineByRecord(m_lastLineRecord, file, true);
    }
    m_tools->UpdateAllViews(kHintRecordingSplit);
    return true;
}

void CControllerDoc::OnResetLineOffset()
{
    // A second reset from the same thread while the dialog is up is dropped.
    static bool busy = false;
    if (busy)
        return;
    busy = true;
    struct BusyReset
    {
        ~BusyReset() { busy = false; }
    } reset;

    {
        const CSurveyLine* line = m_session.GetCurrentLine();
        if (line == nullptr || line->GetLineType() != 2)
            return;
    }
    sLineOffsetResetDialog dialog;
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return;
        dialog.settings = m_lineOffset;
        dialog.choice = s_lineOffsetChoice;
    }
    if (!m_tools->RunResetLineOffset(dialog))
        return;
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return;
        CSurveyLine* line = m_session.GetCurrentLine();
        if (line == nullptr)
            return;
        m_lineOffset = dialog.settings;
        s_lineOffsetChoice = dialog.choice;
        line->SetSearchWindow(dialog.settings.narrowSearchDistance > 1.0 ? dialog.settings.narrowSearchDistance : 1.0);
        if (dialog.choice.resetSwitch)
        {
            const int last = line->GetSectionCount() - 1;
            const int index = dialog.choice.restartAt == 1 ? 0 : dialog.choice.restartAt == 2 ? last : -1;
            line->SetCurrentSectionIndex(index);
        }
    }
    RequestWorker(kRequestStorageNames);
}
} // namespace Rux::App
