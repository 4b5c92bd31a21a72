// The operator's session commands on the document: play, record, pause and
// stop, the end of a batch run, the automatic data transfer after recording,
// the recording's split check and its history file.
//
// A recording must never land on top of another recording or on the
// template it was made from: the template is compared as a file (a link or
// another spelling of its path is the same file), and a recording started
// without a question moves on to the next free counter instead of replacing
// an existing one.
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
namespace fs = std::filesystem;
// A recording resumed from pause writes into the files already checked.
constexpr uint64_t kStorageResumeRequest = 0x2000;

// Whether two paths name one file. Existing files are compared by identity;
// otherwise by their normalised absolute form.
bool IsSameRecordingFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec))
    {
        const bool same = fs::equivalent(a, b, ec);
        if (!ec)
            return same;
    }
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(a, ea);
    const fs::path cb = fs::weakly_canonical(b, eb);
    if (ea || eb)
        return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
    return ca == cb;
}

// The read-only attribute: nobody may write the file (the project manager
// locks a database so), whoever we run as.
bool IsReadOnlyFile(const std::string& path)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status))
        return false;
    constexpr fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (status.permissions() & writable) == fs::perms::none;
}

bool IsDigits(const std::string& text, size_t from, size_t count)
{
    if (from + count > text.size())
        return false;
    for (size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// An existing file that is this recording or another part of it (the same
// name with any four-digit counter suffix); empty when there is none.
std::string FindExistingRecording(const std::string& storagePath)
{
    std::error_code ec;
    if (fs::exists(storagePath, ec))
        return storagePath;
    const fs::path path(storagePath);
    const std::string stem = path.stem().string();
    if (stem.size() < 7 || stem.compare(stem.size() - 7, 3, " - ") != 0 || !IsDigits(stem, stem.size() - 4, 4))
        return {};
    const std::string base = stem.substr(0, stem.size() - 4);
    const std::string extension = path.extension().string();
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    {
        const fs::path& candidate = it->path();
        const std::string name = candidate.stem().string();
        if (candidate.extension() == extension && name.size() == stem.size() &&
            name.compare(0, base.size(), base) == 0 && IsDigits(name, base.size(), 4))
            return candidate.string();
    }
    return {};
}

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

bool CControllerDoc::StartPlaying()
{
    if (CheckDiskSpace(true) == IDCANCEL)
        return false;
    bool ok = false;
    if (!m_batchRun)
    {
        ok = CheckStorageBeforeRecording();
    }
    else if (m_paused)
    {
        ok = true;
    }
    else
    {
        const int count = m_batchCount;
        if (m_batchIndex == count)
        {
            m_batchIndex = 0;
            if (m_closeAfterBatch)
            {
                CloseWithoutConfirmation();
                return false;
            }
            OpenNextBatchDatabase();
            return false;
        }
        if (m_batchIndex == 0)
            m_batchFirst = true;
        if (!OpenNextBatchDatabase())
            return false;
        RequestWorker(kRequestStorageNames);
        // The worker takes the new database's names before it is told to play.
        std::this_thread::sleep_for(std::chrono::milliseconds(m_batchOpenPauseMs));
        ++m_batchIndex;
        ok = true;
    }
    if (!ok)
        return false;
    RequestWorker(kRequestPlay);
    m_lastRecordingRequest = kRequestPlay;
    WriteHistoryEvent(kHistoryPlay, m_databasePath);
    return true;
}

bool CControllerDoc::StartRecording(bool ask, bool automatic)
{
    if (CheckDiskSpace(true) == IDCANCEL)
        return false;
    if (m_backupBusy)
    {
        QLog::LogEx(0, QLog::Warning, "%s", DocText::kBackupBusy);
        ShowDocumentBox(DocText::kBackupBusy, MB_ICONWARNING | MB_OK);
        return false;
    }
    m_split.splitRequested = false;
    CAutoSurvey& survey = m_session.AutoSurvey;
    if (m_runMode == RunModeOnline && survey.StartRecording && !automatic && survey.Type != CAutoSurvey::AreaBased)
    {
        survey.StartRecording = 0;
        survey.StopRecording = 0;
        SaveAutoSurveyOnline();
    }
    SettleRecordingFileNames(false);
    RequestWorker(kRequestStorageNames);

    auto refuse = [&](const char* format) {
        const std::string text = DocText::FormatText(format, m_storagePath);
        QLog::LogEx(0, QLog::Warning, "%s", text.c_str());
        ShowDocumentBox(text, MB_ICONWARNING | MB_OK);
        return false;
    };
    if (IsReadOnlyFile(m_storagePath))
        return refuse(DocText::kLockedDatabase);
    if (IsSameRecordingFile(m_storagePath, m_databasePath))
        return refuse(DocText::kTemplateDatabase);

    bool ok = true;
    bool overwriteConfirmed = false;
    if (ask)
    {
        if (!m_paused)
        {
            const std::string existing = FindExistingRecording(m_storagePath);
            if (!existing.empty())
            {
                if (ShowDocumentBox(DocText::FormatText(DocText::kOverwriteDatabase, existing),
                                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
                    return false;
                overwriteConfirmed = true;
            }
        }
        ok = CheckStorageBeforeRecording();
        // The operator saw the question: the worker keeps the chosen name.
        m_workerResults.recordConfirmed = true;
    }
    else if (!m_paused)
    {
        // Nobody was asked, so nobody agreed to lose the recording that is
        // there: the names move on here already, so that the history file
        // and the worker get the recording's real name.
        const std::string before = m_storagePath;
        if (!AvoidOverwritingRecording())
            return false;
        if (m_storagePath != before)
            RequestWorker(kRequestStorageNames);
    }

    if (survey.AutoSplitMode == 1)
        m_split.periodStart = std::time(nullptr);
    if (!ok)
        return false;
    // The operator chose to overwrite: the worker keeps the name. Set only
    // with the request it belongs to, so that no later Record inherits it.
    m_workerResults.recordConfirmed = overwriteConfirmed;
    RequestWorker(kRequestRecord);
    m_lastRecordingRequest = kRequestRecord;
    if (m_historyActive)
    {
        OpenHistoryFile();
        WriteHistoryEvent(kHistoryRecord, m_storagePath);
    }
    return true;
}

bool CControllerDoc::PauseRecording(bool ask)
{
    if (m_runMode == RunModeOnline && ask &&
        ShowDocumentBox(DocText::kPauseQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    RequestWorker(kRequestPause);
    m_lastRecordingRequest = kRequestPause;
    WriteHistoryEvent(kHistoryPause, m_storagePath);
    return true;
}

bool CControllerDoc::StopRecording(bool ask)
{
    if (m_runMode == RunModeOnline)
    {
        if (ask && ShowDocumentBox(DocText::kStopQuestion, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return false;
        m_split.splitRequested = false;
        CAutoSurvey& survey = m_session.AutoSurvey;
        if (survey.StartRecording)
        {
            survey.StartRecording = 0;
            survey.StopRecording = 0;
            SaveAutoSurveyOnline();
            RequestWorker(kRequestStorageNames);
        }
    }
    else
    {
        m_replayProgress = 0;
        m_replaySpeed = 0;
        m_replayRemaining = -1.0;
    }
    RequestWorker(kRequestStop);
    m_lastRecordingRequest = kRequestStop;

    if (m_historyActive)
    {
        WriteHistoryEvent(kHistoryStop, m_storagePath);
        m_recordingHistory.Finish(m_crashedProcess);
    }
    if (m_batchRun)
    {
        m_batchFirst = false;
        m_batchIndex = m_batchCount;
    }
    return true;
}

sBatchOutputEntry CControllerDoc::GetCurrentBatchEntry() const
{
    if (m_batchCount == 1 && !m_storage.BatchEntries().empty())
        return m_storage.BatchEntries().front();
    const int index = m_batchIndex - 1;
    if (index >= 0 && index < m_batchCount && index < int(m_storage.BatchEntries().size()))
        return m_storage.BatchEntries()[size_t(index)];
    return {};
}

void CControllerDoc::SetBatchDatabases(const std::vector<std::string>& databases)
{
    m_storage.BatchEntries().clear();
    for (const std::string& database : databases)
        m_storage.BatchEntries().push_back({database, 0, ""});
    m_batchCount = int(m_storage.BatchEntries().size());
    m_batchIndex = 0;
}

void CControllerDoc::CloseWithoutConfirmation()
{
    m_askBeforeClose = false;
    m_tools->CloseMainWindow();
}

void CControllerDoc::ShutDownComputer()
{
    if (m_shutDownCommand.empty())
        return;
    std::vector<char*> argv;
    for (std::string& arg : m_shutDownCommand)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Errors are only logged: the program is ending either way.
    if (const int rc = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ); rc != 0)
    {
        QLog::LogEx(0, QLog::Warning, "Could not shut the computer down: %s", std::strerror(rc));
        return;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        QLog::LogEx(0, QLog::Warning, "The shut-down command '%s' failed", argv[0]);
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
