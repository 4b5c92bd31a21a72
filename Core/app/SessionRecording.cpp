// The session's recording: the names of the recording's files, the disk-space
// and size checks, the split check, the history file, the overwrite guard and
// the automatic data transfer after recording.
#include "Core/app/SessionRecording.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "Core/app/DocumentOpenState.h"
#include "Core/app/SessionSetupRun.h"
#include "Core/session/Session.h"
#include "Core/session/ProjectSettings.h"
#include "Core/worker/FrameNotifications.h"
#include "Core/worker/RecordingIdentity.h"
#include "Core/worker/WorkerDocument.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/DbMetaInfo.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/RecordingClaim.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/util/Paths.h"
#include "platform/mfc/MemFile.h"
#include "platform/suite/PpsTime.h"

namespace Rux::App
{
namespace
{
SYSTEMTIME LatestPulseTime()
{
    SYSTEMTIME time{};
    Rux::Suite::GetPpsTime(&time);
    return time;
}

std::string NewRecordingGuid()
{
    // Sequential within a run (time first), unique across runs.
    static std::atomic<unsigned> sequence{0};
    SYSTEMTIME t{};
    GetSystemTime(&t);
    char text[64];
    std::snprintf(text, sizeof text, "%04u%02u%02u-%02u%02u%02u-%03u-%08x-%04x", unsigned(t.wYear), unsigned(t.wMonth),
                  unsigned(t.wDay), unsigned(t.wHour), unsigned(t.wMinute), unsigned(t.wSecond),
                  unsigned(t.wMilliseconds), unsigned(::getpid()), sequence.fetch_add(1) & 0xffffu);
    return text;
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

// The recording's side of a split.
class RecordingSplitActions : public IRecordingSplitActions
{
public:
    RecordingSplitActions(CSessionRecording& recording, ISessionRecordingHost& host, IDocumentPort& port)
        : m_recording(recording), m_host(host), m_port(port)
    {}
    bool IsHistoryActive() const override { return m_recording.IsHistoryActive(); }
    std::string StoragePath() const override { return m_host.StoragePath(); }
    void WriteHistoryEvent(unsigned code, const std::string& text) override
    {
        m_recording.WriteHistoryEvent(int(code), text);
    }
    void WriteQualityReportEntry(int kind) override { m_host.WriteQualityReportEntry(kind); }
    // The counter is part of every storage name (its own "#C" or the " - 0001"
    // suffix), so a split that kept it would write over the part just closed.
    bool NamingUsesCounter() const override { return true; }
    void IncreaseSessionCounter() override { m_recording.SetRecordingCounter(m_recording.RecordingCounter() + 1); }
    // The next part is named past a file that is there already, so that the
    // history and the view name the part the worker writes.
    void SettleRecordingFileNames(bool split) override
    {
        m_recording.SettleRecordingFileNames(split);
        m_recording.AvoidOverwritingRecording();
    }
    void RequestWorker(WorkerRequest requests) override { m_port.RequestWorker(requests); }
    void UpdateAllViews(int hint) override { m_host.UpdateAllViews(hint); }

private:
    CSessionRecording& m_recording;
    ISessionRecordingHost& m_host;
    IDocumentPort& m_port;
};
} // namespace

CSessionRecording::CSessionRecording(ISessionRecordingHost& host, IDocumentPort& port, CDocumentMutex& mutex,
                                     CSession& session, const sRecordingTemplate& lists, CStorageChecks& storage)
    : m_host(host), m_port(port), m_docMutex(mutex), m_session(session), m_lists(lists), m_storage(storage)
{}

int CSessionRecording::CheckDiskSpace(bool ask)
{
    const auto folders = m_port.ProjectFolders();
    const sRecordingRunState run = m_host.RunState();
    return Rux::App::CheckDiskSpace(ask, run.recording || run.playing, folders->GetProjectFolder().GetString(),
                                    *m_recordingFs);
}

bool CSessionRecording::IsRecordingFileTooLarge() const
{
    const auto folders = m_port.ProjectFolders();
    const RecordingFiles files{m_host.StoragePath(), folders->GetFolder(kProjectFolderResults, false).GetString(),
                               m_dtmPath, m_dtmStorageType};
    return Rux::App::IsRecordingFileTooLarge(files, *m_recordingFs);
}

void CSessionRecording::RefreshNameSource(const Rux::IProjectFolders& folders)
{
    // The name of the session's current line; "Noname" without one. A name
    // a caller set while the session has no current line stays (tools that
    // name a recording without a session).
    if (const CSurveyLine* line = m_session.GetCurrentLine())
    {
        m_nameSource.lineName = line->GetLineName();
        m_lineNameFromSession = true;
    }
    else if (m_lineNameFromSession || m_nameSource.lineName.empty())
    {
        m_nameSource.lineName = "Noname";
        m_lineNameFromSession = false;
    }
    const sObjDef* vessel = m_lists.objects.FindVesselObject();
    m_nameSource.vesselName =
        vessel ? std::string(vessel->name, strnlen(vessel->name, sizeof vessel->name)) : "unknown";
    const sNodeDef* steered = m_lists.nodes.FindById(m_host.SteeredNode());
    m_nameSource.steeredNodeName =
        steered ? std::string(steered->name, strnlen(steered->name, sizeof steered->name)) : "no_steered_node";
    m_nameSource.storageDatabaseName = GetFileNameFromPath(CString(m_host.StoragePath().c_str())).GetString();
    m_nameSource.gridName = m_storage.GetSoundingFile(0);
    m_nameSource.grid2Name = m_storage.GetSoundingFile(1);
    if (const auto* project = dynamic_cast<const CProjectSettings*>(&folders))
    {
        m_nameSource.jobNumber = project->GetJobNumber().GetString();
        m_nameSource.userName = project->GetUser().GetString();
        // The project file's name without folder and extension.
        m_nameSource.projectName = project->GetProjectName().GetString();
    }
}

void CSessionRecording::SettleRecordingFileNames(bool split)
{
    SettleNames(split, true);
}

void CSessionRecording::SettleRecordFileNames()
{
    SettleNames(false, false);
}

bool CSessionRecording::SettleNames(bool split, bool pastExisting)
{
    // The worker copies the storage names into its run plan under the
    // document mutex; a name is changed under it too. Should the wait time
    // out the names are still settled: a recording must not go unnamed.
    CDocumentLock lock(m_docMutex, false);
    // While a recording runs (or is paused) its files keep their names: the
    // view and the history name the files being written, and whatever
    // changed the naming meanwhile (a session setup confirmed while it
    // records, a line or echosounder setting) names the next recording. Only
    // a split moves the recording on, to a part named as the recording began.
    const sRecordingRunState run = m_host.RunState();
    const bool recordingRuns = run.runMode == RunModeOnline && (run.recording || run.paused);
    if (recordingRuns && !split)
        return true;
    if (!recordingRuns)
        m_namingOfRecording = m_naming;
    // An operator's yes was given for the name as it stood.
    m_overwriteConfirmed.clear();
    const std::shared_ptr<Rux::IProjectFolders> folders = m_port.ProjectFolders();
    RefreshNameSource(*folders);
    sNamingInput naming = split ? m_namingOfRecording : m_naming;
    naming.counter = m_recordingCounter;
    if (run.runMode == RunModeOnline)
    {
        m_host.SetStoragePath(MakeStorageDatabaseName(naming, m_nameSource, *folders, GetCurrentUtcTime()));
        // The session's online settings go with the names, so that the
        // modules and a later start read the session these names came from.
        CRUXRegistry session("Session\\Online", kDocRegistryProduct, kDocRegistryComponent);
        m_session.WriteRegistry(session);
        CRUXRegistry reg(kDocRegistryProduct, kDocRegistryComponent);
        reg.WriteString("Storage Database", CString(m_host.StoragePath().c_str()));
        if (!split)
        {
            m_recordingFlag = 0;
            m_recordingPart = 1;
            m_recordingGuid = NewRecordingGuid();
        }
    }
    m_dtmPath = MakeDtmFileName(m_dtmPath, m_host.StoragePath(), m_dtmStorageType, m_dtmNamingMode, naming, *folders);
    // The name of the next recording is the file it will write: one that is
    // there already (an earlier recording under the prefix a Stop moved on
    // to, a remote naming's, the line's) moves it on to the first free name
    // at once, so that the view and the storage page name that file, and a
    // Record nobody asked writes it. A split's part moves on at its write.
    if (split || !pastExisting || run.runMode != RunModeOnline)
        return true;
    return AvoidOverwritingRecording();
}

namespace
{
// A remote command's recording name: "#Q - [UDF]" with it.
sNamingInput RemoteNaming(sNamingInput naming, const std::string& name)
{
    naming.namingType = 2;
    naming.userDefinedName = name;
    return naming;
}
} // namespace

std::string CSessionRecording::WhyRecordingNameRefused(const std::string& name) const
{
    if (name.empty())
        return "no recording name was given";
    sNamingInput naming = RemoteNaming(m_naming, name);
    naming.counter = m_recordingCounter;
    const std::string path =
        PreviewStorageDatabaseName(naming, m_nameSource, *m_port.ProjectFolders(), GetCurrentUtcTime());
    const std::string problem = RecordingFileNameProblem(path);
    return problem.empty() ? std::string() : "the name cannot name a recording: " + problem;
}

std::string CSessionRecording::WhyRecordingCannotStart() const
{
    const std::string path = m_host.StoragePath();
    if (path.empty())
        return "no storage database is named";
    if (std::string problem = RecordingFileNameProblem(path); !problem.empty())
        return problem;
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return "the folder of the recording, " + folder + ", does not exist";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "the folder of the recording, " + folder + ", is not writable";
    return WhyDiskCannotTakeRecording();
}

std::string CSessionRecording::WhyDiskCannotTakeRecording() const
{
    const std::string path = m_host.StoragePath();
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    // A new part's storage database is written from the template: it needs
    // about the template's size. Free space that cannot be read is not a
    // full disk.
    const std::optional<uint64_t> free = m_recordingFs->FreeSpace(folder);
    const uint64_t needed = std::max<uint64_t>(m_recordingFs->FileSize(m_host.DatabasePath()).value_or(0), 1);
    if (!free || *free >= needed)
        return {};
    return "the disk of " + folder + " is full (" + std::to_string(*free) + " bytes free, the storage database needs " +
           std::to_string(needed) + "): nothing could be recorded";
}

bool CSessionRecording::SetRecordingName(const std::string& name, std::string* movedPast)
{
    std::string why;
    {
        CDocumentLock lock(m_docMutex, false);
        why = WhyRecordingNameRefused(name);
    }
    if (!why.empty())
    {
        QLog::Log(QLog::Warning, "Recording name refused: %s", why.c_str());
        return false;
    }
    m_naming = RemoteNaming(m_naming, name);
    m_movedPast.clear();
    // A new name starts at its first free part: the counter an earlier name
    // was moved on to (past a file of its own) is not the new name's. A
    // running recording keeps its names, and its parts their counter.
    {
        CDocumentLock lock(m_docMutex, false);
        const sRecordingRunState run = m_host.RunState();
        if (!(run.runMode == RunModeOnline && (run.recording || run.paused)))
            m_recordingCounter = 1;
    }
    SettleRecordingFileNames(false);
    if (movedPast)
        *movedPast = m_movedPast;
    m_port.RequestWorker(WorkerRequest::StorageAndSession);
    return true;
}

sGridStorageBlock CSessionRecording::GridStorage() const
{
    sGridStorageBlock block;
    block.mainGridKind = m_storage.GridKind(0);
    block.dtmType = m_dtmStorageType;
    block.sensitivityCorridor = m_soundingSensitivityCorridor;
    for (int i = 0; i < 4; ++i)
        block.gridKinds[size_t(i)] = int8_t(m_storage.GridKind(i + 1));
    return block;
}

void CSessionRecording::SetGridStorage(const sGridStorageBlock& block)
{
    m_storage.SetGridKind(0, block.mainGridKind);
    m_dtmStorageType = block.dtmType;
    m_soundingSensitivityCorridor = block.sensitivityCorridor;
    for (int i = 0; i < 4; ++i)
        m_storage.SetGridKind(i + 1, block.gridKinds[size_t(i)]);
}

bool CSessionRecording::CheckStorageBeforeRecording()
{
    const sRecordingRunState run = m_host.RunState();
    // A recording resumed from pause writes into the files already checked.
    if (run.lastRecordingRequest == WorkerRequest::Pause || m_host.MultibeamVariant() == 0)
        return true;
    return m_storage.CheckBeforeRecording(m_dtmStorageType, m_dtmPath, run.runMode == RunModeReplay);
}

bool CSessionRecording::CheckSoundingGridsWhole()
{
    if (m_host.MultibeamVariant() == 0)
        return true;
    return m_storage.CheckSoundingGridsWhole();
}

// The counter starts at 1 again on every new line, and only a Stop moves the
// prefix sequence on: a start after a crash, a second recording of a line, a
// split into a name copied in meanwhile or a remote recording name would name
// a recording that is there already. A recording file nobody agreed to lose
// is not written over, whatever the naming: the counter moves on to the first
// name that no file has yet. Every naming holds the counter (its own "#C" or
// the " - 0001" suffix), so a name that stays the same while the counter
// moves on has no free name to give.
bool CSessionRecording::AvoidOverwritingRecording()
{
    // The worker copies the names under the document mutex; the move settles
    // them under it (recursive: the worker's write holds it already).
    CDocumentLock lock(m_docMutex, false);
    if (m_host.RunState().runMode != RunModeOnline || m_host.StoragePath().empty())
        return true;
    const std::string taken = m_host.StoragePath();
    const auto exists = [this](const std::string& path) { return m_recordingFs->EntryExists(path); };
    // Not even a confirmed overwrite goes over a file another Controller is
    // recording into: the names move past it as past any other.
    if (!exists(taken) || (taken == m_overwriteConfirmed && !Rux::Database::IsBeingRecorded(taken)))
        return true;
    const std::shared_ptr<Rux::IProjectFolders> folders = m_port.ProjectFolders();
    // The search names as the settling does: a running recording's next part
    // by the naming it began with, whatever was confirmed since.
    const sRecordingRunState run = m_host.RunState();
    const bool recordingRuns = run.recording || run.paused;
    // Settling refreshes the specifiers' values, so a name can come out
    // otherwise than searched: the search runs again from there.
    while (exists(m_host.StoragePath()))
    {
        RefreshNameSource(*folders);
        sNamingInput naming = recordingRuns ? m_namingOfRecording : m_naming;
        naming.counter = m_recordingCounter;
        const std::optional<unsigned> free = FreeRecordingCounter(naming, m_nameSource, *folders);
        const std::string before = m_host.StoragePath();
        if (free)
        {
            // The free counter may be the one the name has: a name that
            // carries the time is free under the time it moves at.
            m_recordingCounter = *free;
            // The move keeps the identity of the recording the name was
            // settled for (a new one, or the next part of a split).
            SettleRecordingFileNames(true);
        }
        if (!free || m_host.StoragePath() == before)
        {
            QLog::Log(QLog::Error, "Recording '%s' exists and no free name is left; nothing is recorded",
                      taken.c_str());
            return false;
        }
    }
    QLog::Log(QLog::Warning, "Recording '%s' exists: recording to '%s' instead", taken.c_str(),
              m_host.StoragePath().c_str());
    m_movedPast = taken;
    return true;
}

std::optional<unsigned> CSessionRecording::FreeRecordingCounter(sNamingInput naming, CRecordingNameSource source,
                                                                const Rux::IProjectFolders& folders) const
{
    const CRUXTime now = GetCurrentUtcTime();
    const auto nameOf = [&](unsigned counter) {
        naming.counter = counter;
        return MakeStorageDatabaseName(naming, source, folders, now);
    };
    const auto exists = [this](const std::string& path) { return m_recordingFs->EntryExists(path); };
    return FirstFreeRecordingCounter(naming.counter, nameOf, exists);
}

void CSessionRecording::ConfirmOverwrite(const std::string& path)
{
    CDocumentLock lock(m_docMutex, false);
    m_overwriteConfirmed = path;
}

bool CSessionRecording::ClaimRecordingFile()
{
    CDocumentLock lock(m_docMutex, false);
    const bool free = AvoidOverwritingRecording();
    m_overwriteConfirmed.clear();
    return free;
}

bool CSessionRecording::SettleFreeRecordingFileNames()
{
    return SettleNames(false, true);
}

bool CSessionRecording::OpenHistoryFile()
{
    // The survey's definitions a new history file starts with. Writing a list
    // out prepares its records in place, and the worker writes the same lists
    // into the storage database as the recording starts: both do it under the
    // document mutex. Should the wait time out the definitions are still
    // written: a history file must start with them.
    const auto definitions = [this] {
        CDocumentLock lock(m_docMutex, false);
        std::vector<SessionHistory::HistoryDefinitionSection> sections;
        sections.push_back(StoredBlock(m_lists.objects));
        sections.push_back(StoredBlock(m_lists.systems));
        sections.push_back(StoredBlock(m_lists.observations));
        sections.push_back(StoredBlock(m_lists.nodes));
        CMemFile file;
        m_lists.computations.WriteBlock(file);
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
    return m_recordingHistory.Open(m_host.StoragePath(), splits, LatestPulseTime(), m_session.AutoSurvey.StartFix,
                                   m_host.DatabasePath(), definitions);
}

void CSessionRecording::WriteHistoryEvent(int code, const std::string& text)
{
    if (m_host.RunState().runMode != RunModeOnline || !m_recordingHistory.IsOpen())
        return;
    m_recordingHistory.WriteEvent(code, LatestPulseTime(), m_currentFix.load(), text);
}

void CSessionRecording::FinishHistoryFile()
{
    m_recordingHistory.Finish(m_host.RunState().crashedProcess);
}

bool CSessionRecording::CheckRecordingSplit()
{
    const auto folders = m_port.ProjectFolders();
    const std::string results = folders->GetFolder(kProjectFolderResults, false).str();
    // The worker settles the recording's file names under the document mutex:
    // the rules and names are read under it too, the check runs on the copies.
    std::optional<RecordingFiles> files;
    {
        CDocumentLock lock(m_docMutex, false);
        if (!lock.Owns())
            return false;
        const CAutoSurvey& survey = m_session.AutoSurvey;
        m_split.autoSplitMode = survey.AutoSplitMode;
        m_split.storageSizeLimit = survey.MaxSizeDb > 0 ? uint64_t(survey.MaxSizeDb) : 0;
        m_split.dtmSizeLimit = survey.MaxSizeDTM > 0 ? uint64_t(survey.MaxSizeDTM) : 0;
        m_split.splitPeriodMinutes = survey.MaxPeriodMin;
        files.emplace(RecordingFiles{m_host.StoragePath(), results, m_dtmPath, m_dtmStorageType});
    }
    RecordingSplitActions actions(*this, m_host, m_port);
    const sRecordingRunState run = m_host.RunState();
    return Rux::App::CheckRecordingSplit(m_split, run.recording, run.paused, *files, *m_recordingFs, actions,
                                         std::time(nullptr));
}

void CSessionRecording::SplitStorageNow()
{
    RequestSplit();
    CheckRecordingSplit();
}

bool CSessionRecording::BackupEnabled() const
{
    return m_session.AutoSurvey.Backup.BackupMethod != 0;
}

bool CSessionRecording::BeginBackup()
{
    if (m_host.RunState().runMode != RunModeOnline)
        return false;
    if (!BackupEnabled())
    {
        m_backupBusy = false;
        return false;
    }
    m_backupBusy = true;
    m_host.UpdateAllViews(Worker::HintValue(Worker::eViewHint::Redraw));
    m_port.RequestWorker(WorkerRequest::Backup);
    return true;
}

void CSessionRecording::RunBackup()
{
    if (m_host.RunState().runMode != RunModeOnline)
        return;
    if (!BackupEnabled())
    {
        m_backupBusy = false;
        return;
    }
    const std::string logFolder = m_port.ProjectFolders()->GetProjectFolder().str() + "/LogFiles";
    m_session.AutoSurvey.Backup.TransferFiles(CString(logFolder.c_str()));
    m_backupBusy = false;
    m_host.UpdateAllViews(Worker::HintValue(Worker::eViewHint::Redraw));
    m_port.RequestWorker(WorkerRequest::Backup);
}

void CSessionRecording::ReadRecordingIdentity()
{
    // A replayed database carries the identity of the recording it came from
    // in its meta data record: the identifier (16 bytes at 1024), the part
    // number (32-bit at 1040) and the flag byte (1044). A database without the
    // record, or with one too short to hold them, starts from none.
    m_recordingGuid.clear();
    m_recordingPart = 0;
    m_recordingFlag = 0;
    const sHdrEntry* meta = m_lists.header.FindEntry(kHdrRecMetaData, 1);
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

void CSessionRecording::NameRecordingsAfterSession()
{
    sNamingInput naming = NamingInput();
    naming.namingType = m_session.PredefinedStorageName;
    naming.userDefinedName = m_session.UserFormat.GetString();
    naming.prefixSequence = m_session.SequenceNr;
    SetNamingInput(naming);
}

void CSessionRecording::WriteNamingTo(CSession& session) const
{
    session.PredefinedStorageName = m_naming.namingType;
    session.UserFormat = CString(m_naming.userDefinedName.c_str());
    session.SequenceNr = m_naming.prefixSequence;
}

bool CSessionRecording::TakeSessionSetupStorage(const sSessionSetupRun& run)
{
    // Ordered maps of equal size compare key by key and name by name, so
    // equal names under other indices differ.
    const bool filesChanged = run.soundingFiles != m_storage.SoundingFiles();
    const int oldMainGridKind = m_storage.GridKind(0);
    SetGridStorage(run.grids);
    m_storage.SetSoundingFiles(run.soundingFiles);
    SetDtmPath(run.dtmPath);
    SetDtmStorage(DtmStorageType(), run.dtmNamingMode);
    return filesChanged || oldMainGridKind != m_storage.GridKind(0);
}
} // namespace Rux::App
