// The document's side of recording: closing and shutting down at the end of
// a run, the automatic data transfer after recording, the recording's split
// check, its history file and the storage check before recording (the
// session commands themselves are in SessionCommands.cpp).
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentMessages.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/mfc/MemFile.h"
#include "platform/suite/PpsTime.h"
#include "platform/win32/MessageBox.h"

extern char** environ;

namespace Rux::App
{
namespace
{
// A recording resumed from pause writes into the files already checked.
constexpr uint64_t kStorageResumeRequest = 0x2000;

SYSTEMTIME LatestPulseTime()
{
    SYSTEMTIME time{};
    Rux::Suite::GetPpsTime(&time);
    return time;
}

template <class List> SessionHistory::HistoryDefinitionSection StoredBlock(List& list)
{
    CMemFile file;
    list.WriteBlock(file);
    std::vector<uint8_t> bytes(size_t(file.GetLength()));
    file.Seek(0, CFile::begin);
    if (!bytes.empty())
        file.Read(bytes.data(), UINT(bytes.size()));
    SessionHistory::HistoryDefinitionSection section;
    if (bytes.size() >= 8)
    {
        std::memcpy(&section.blockType, bytes.data(), 4);
        section.data.assign(bytes.begin() + 8, bytes.end());
    }
    return section;
}

// The document's side of a recording split.
class DocumentSplitActions : public IRecordingSplitActions
{
public:
    explicit DocumentSplitActions(CControllerDoc& doc) : m_doc(doc) {}
    bool IsHistoryActive() const override { return m_doc.IsHistoryActive(); }
    std::string StoragePath() const override { return m_doc.GetStoragePath(); }
    void WriteHistoryEvent(unsigned code, const std::string& text) override
    {
        m_doc.WriteHistoryEvent(int(code), text);
    }
    void WriteQualityReportEntry(int kind) override { m_doc.Tools().WriteQualityReportEntry(kind); }
    // The counter is part of every storage name (its own "#C" or the " - 0001"
    // suffix), so a split that kept it would write over the part just closed.
    bool NamingUsesCounter() const override { return true; }
    void IncreaseSessionCounter() override { m_doc.SetRecordingCounter(m_doc.RecordingCounter() + 1); }
    void SettleRecordingFileNames(bool split) override { m_doc.SettleRecordingFileNames(split); }
    void RequestWorker(uint32_t mask) override { m_doc.RequestWorker(mask); }
    void UpdateAllViews(int hint) override { m_doc.Tools().UpdateAllViews(hint); }

private:
    CControllerDoc& m_doc;
};
} // namespace

void CControllerDoc::CloseWithoutConfirmation()
{
    m_askBeforeClose = false;
    m_tools->CloseMainWindow();
}

bool CControllerDoc::BeginBackup()
{
    if (m_runMode != RunModeOnline)
        return false;
    if (!m_backupEnabled)
    {
        m_backupBusy = false;
        return false;
    }
    m_backupBusy = true;
    m_tools->UpdateAllViews(kHintRecordingSplit);
    RequestWorker(kRequestBackup);
    return true;
}

void CControllerDoc::RunBackup()
{
    if (m_runMode != RunModeOnline)
        return;
    if (!m_backupEnabled)
    {
        m_backupBusy = false;
        return;
    }
    const std::string logFolder = ProjectFolders()->GetProjectFolder().str() + "/LogFiles";
    m_session.AutoSurvey.Backup.TransferFiles(CString(logFolder.c_str()));
    m_backupBusy = false;
    m_tools->UpdateAllViews(kHintRecordingSplit);
    RequestWorker(kRequestBackup);
}

void CControllerDoc::CheckRecordingSplit()
{
    const auto folders = ProjectFolders();
    const std::string results = folders->GetFolder(kProjectFolderResults, false).str();
    // The worker settles the recording's file names under the document mutex:
    // the rules and names are read under it too, the check runs on the copies.
    std::optional<RecordingFiles> files;
    {
        CDocumentLock lock(m_docMutex, false);
        if (!lock.Owns())
            return;
        const CAutoSurvey& survey = m_session.AutoSurvey;
        m_split.autoSplitMode = survey.AutoSplitMode;
        m_split.storageSizeLimit = survey.MaxSizeDb > 0 ? uint64_t(survey.MaxSizeDb) : 0;
        m_split.dtmSizeLimit = survey.MaxSizeDTM > 0 ? uint64_t(survey.MaxSizeDTM) : 0;
        m_split.splitPeriodMinutes = survey.MaxPeriodMin;
        files.emplace(RecordingFiles{m_storagePath, results, m_dtmPath, m_dtmStorageType});
    }
    DocumentSplitActions actions(*this);
    Rux::App::CheckRecordingSplit(m_split, m_recording, m_paused, *files, *m_recordingFs, actions, std::time(nullptr));
}

bool CControllerDoc::OpenHistoryFile()
{
    // The survey's definitions a new history file starts with.
    const auto definitions = [this] {
        std::vector<SessionHistory::HistoryDefinitionSection> sections;
        sections.push_back(StoredBlock(m_objects));
        sections.push_back(StoredBlock(m_systems));
        sections.push_back(StoredBlock(m_observations));
        sections.push_back(StoredBlock(m_nodes));
        CMemFile file;
        m_computations.WriteBlock(file);
        SessionHistory::HistoryDefinitionSection stream;
        stream.isBlock = false;
        stream.data.resize(size_t(file.GetLength()));
        file.Seek(0, CFile::begin);
        if (!stream.data.empty())
            file.Read(stream.data.data(), UINT(stream.data.size()));
        sections.push_back(std::move(stream));
        return sections;
    };
    const bool splits = m_session.AutoSurvey.AutoSplitMode != 0 || m_split.splitRequested;
    return m_recordingHistory.Open(m_storagePath, splits, LatestPulseTime(), m_session.AutoSurvey.StartFix,
                                   m_databasePath, definitions);
}

void CControllerDoc::WriteHistoryEvent(int code, const std::string& text)
{
    if (m_runMode != RunModeOnline || !m_recordingHistory.IsOpen())
        return;
    m_recordingHistory.WriteEvent(code, LatestPulseTime(), m_currentFix.load(), text);
}

void CControllerDoc::SaveAutoSurveyOnline()
{
    CRUXRegistry online("Session\\Online", kDocRegistryProduct, kDocRegistryComponent);
    m_session.AutoSurvey.WriteRegistry(online);
}
bool CControllerDoc::CheckStorageBeforeRecording()
{
    if (m_lastRecordingRequest == kStorageResumeRequest || m_multibeamVariant == 0)
        return true;
    return m_storage.CheckBeforeRecording(m_dtmStorageType, m_dtmPath, GetRunMode() == RunModeReplay);
}

void CControllerDoc::RefreshEchosounderControlText()
{
    m_subsystems->RefreshEchosounderDialog(m_esDtm);
    std::string text;
    bool reported = false;
    for (const sEchosounderControlEntry& entry : m_echosounderControls)
    {
        if (entry.history.empty())
            continue;
        reported = true;
        const std::string& latest = entry.history.back();
        if (latest.empty())
            continue;
        if (!text.empty())
            text += " ";
        text += latest;
    }
    m_nameSource.echosounderControl = text;
    // A naming template may use the control settings: the names follow them
    // unless a recording is writing under the present names.
    if (reported && !m_recording && !m_paused)
        SettleRecordingFileNames(false);
}
} // namespace Rux::App
