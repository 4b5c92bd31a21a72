#pragma once
// The session's recording, the document's side of it (the worker's side is
// CWorkerRecording): what the program keeps of the recording it writes or is
// about to write. It names the storage database and the DTM file (from
// the session's naming, the running counter and the values of the file-name
// specifiers), guards the disk space and the file-size limits, keeps earlier
// recordings of a line from being written over, splits the recording when
// its rules say so, keeps the recording's history file and runs the
// automatic data transfer after recording. It also holds the identity of the
// recording (identifier, part and flag) that goes into the databases, and
// the grids and DTM kind a recording writes as one block.
//
// The storage database's path stays the document's (the session setup and
// the batch run set it too); the part reads and writes it through its host.
// The session commands reach the part through ISessionRecording, the worker
// through its recording-files adapter.
#include "Core/app/DocumentPort.h"
#include "Core/app/RecordingHistory.h"
#include "Core/app/RecordingNames.h"
#include "Core/app/RecordingSplit.h"
#include "Core/app/SessionCommands.h"
#include "Core/app/SessionRegistrySettings.h"
#include "Core/app/StorageChecks.h"
#include "Core/worker/DocumentMutex.h"
#include "libraries/core/ProjectFolders.h"
#include "platform/win32/Types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CSession;
class CHdrList;
class CSysDefList;
class CObjDefList;
class CObsDefList;
class CNodeDefList;
class CAdjDefList;

namespace Rux::App
{
struct sSessionSetupRun;
// The run state as the worker's notifications left it, read at one moment.
struct sRecordingRunState
{
    int runMode = 0; // RunModeOnline, RunModeReplay, ...
    bool recording = false;
    bool playing = false;
    bool paused = false;
    // A module process crashed during this run.
    bool crashedProcess = false;
    // The latest recording request the worker took.
    WorkerRequest lastRecordingRequest = WorkerRequest::None;
};

// What the recording control needs of the program around it.
class ISessionRecordingHost
{
public:
    virtual ~ISessionRecordingHost() = default;
    virtual sRecordingRunState RunState() const = 0;
    // The multibeam module variant (0: no multibeam module runs).
    virtual int MultibeamVariant() const = 0;
    // The steered node whose name the file names may use.
    virtual int SteeredNode() const = 0;
    // The storage database the recording writes, and the open template.
    virtual std::string StoragePath() const = 0;
    virtual void SetStoragePath(std::string path) = 0;
    virtual std::string DatabasePath() const = 0;
    virtual void UpdateAllViews(int hint) = 0;
    virtual void WriteQualityReportEntry(int kind) = 0;
};

// The lists of the open template the recording reads: the history file
// starts with the survey's definitions, the names use the vessel and the
// steered node, and a replay takes the recording identity from the header.
struct sRecordingTemplate
{
    const CHdrList& header;
    CSysDefList& systems;
    CObjDefList& objects;
    CObsDefList& observations;
    CNodeDefList& nodes;
    CAdjDefList& computations;
};

class CSessionRecording final : public ISessionRecording
{
public:
    CSessionRecording(ISessionRecordingHost& host, IDocumentPort& port, CDocumentMutex& mutex, CSession& session,
                      const sRecordingTemplate& lists, CStorageChecks& storage);
    CSessionRecording(const CSessionRecording&) = delete;
    CSessionRecording& operator=(const CSessionRecording&) = delete;

    // Recording file names. The names use the process-wide project when one
    // is installed, else a project whose folder is the database's own. The
    // worker copies the names into its run plan under the document mutex, so
    // they are settled under it. Online a new recording (not a split) gets a
    // new identity. A new recording's name moves past a file that is there
    // already (AvoidOverwritingRecording), so that what shows it names the
    // file the next Record writes.
    void SettleRecordingFileNames(bool split) override;
    // The names the operator's Record settles for itself: a file that is
    // there at the name is left for its question (only a file that appeared
    // since the names were last settled can be).
    void SettleRecordFileNames() override;
    // A remote command's recording name: naming type 2 with that name. A
    // name that cannot name a recording file is refused (logged, the naming
    // stays); false then. `movedPast`, when given, receives the file that
    // was there at the name, which the next recording goes past (empty when
    // none was).
    bool SetRecordingName(const std::string& name, std::string* movedPast = nullptr);
    // Why that name cannot name recordings (none given, or the file name it
    // makes is too long); empty when it can. The caller holds the document
    // mutex.
    std::string WhyRecordingNameRefused(const std::string& name) const;
    // Why a Record now would start no recording: its storage database's name
    // makes no file, or the folder it goes to is missing or not writable;
    // empty when it would. The caller holds the document mutex.
    std::string WhyRecordingCannotStart() const;
    // Why a new part of the recording (a Record's, or a split's) could not be
    // written now: the disk of its folder has less room than its storage
    // database needs. Empty when it has room.
    std::string WhyDiskCannotTakeRecording() const;
    const std::string& GetDtmPath() const { return m_dtmPath; }
    void SetDtmPath(std::string path) { m_dtmPath = std::move(path); }
    // Disk space and file-size limits of the running recording; the file
    // sizes and the free space come from the file-system service, which tests
    // replace.
    int CheckDiskSpace(bool ask) override;
    bool IsRecordingFileTooLarge() const;
    void SetRecordingFileSystem(std::shared_ptr<IRecordingFileSystem> fs) { m_recordingFs = std::move(fs); }
    // How recordings are named: the session's naming type, user format and
    // prefix sequence (the main frame keeps them in step with the session)
    // and the running counter.
    const sNamingInput& NamingInput() const { return m_naming; }
    void SetNamingInput(const sNamingInput& naming) { m_naming = naming; }
    // The next recording is named by the session's naming as set up.
    void NameRecordingsAfterSession();
    // A session's copy of the naming follows the one in use (a remote
    // naming, the prefix a Stop moved on): what keeps or copies the session
    // keeps the naming that names recordings.
    void WriteNamingTo(CSession& session) const;
    unsigned RecordingCounter() const { return m_recordingCounter; }
    void SetRecordingCounter(unsigned counter) { m_recordingCounter = counter; }
    // The line name the file names use in place of the session's.
    void SetNameSourceLine(const std::string& line) { m_nameSource.lineName = line; }
    // The echosounder control settings' text the file names may use.
    void SetNameSourceEchosounderControl(const std::string& text) { m_nameSource.echosounderControl = text; }
    void RefreshNameSource(const Rux::IProjectFolders& folders);
    const CRecordingNameSource& NameSource() const { return m_nameSource; }
    // The DTM storage: its type (0 none) and its naming mode.
    int DtmStorageType() const { return m_dtmStorageType; }
    int DtmNamingMode() const { return m_dtmNamingMode; }
    void SetDtmStorage(int type, int namingMode)
    {
        m_dtmStorageType = type;
        m_dtmNamingMode = namingMode;
    }
    // The DTM file the modules write: none without a DTM storage type.
    std::string StoredDtmPath() const { return m_dtmStorageType ? m_dtmPath : std::string(); }
    // The grids a recording writes and the DTM kind, as one block (the grid
    // kinds are the storage checks').
    sGridStorageBlock GridStorage() const;
    void SetGridStorage(const sGridStorageBlock& block);
    // The session setup's storage pages after OK: the grids, their sounding
    // files, the DTM file and its naming. True when the main grid's kind or
    // any sounding file changed (the echosounder settings dialog shows them).
    bool TakeSessionSetupStorage(const sSessionSetupRun& run);

    // The checks of the grid, dynamic-surface and DTM files before recording
    // (a resumed recording writes into the files already checked). A null
    // path stands for the DTM path.
    bool CheckStorageBeforeRecording() override;
    bool CheckSoundingGridsWhole() override;
    bool CheckDtmFile(bool offerYesToAll, bool& overwriteAll, const char* path, bool ask)
    {
        return m_storage.CheckDtmFileOfType(m_dtmStorageType, offerYesToAll, overwriteAll,
                                            path ? std::string(path) : m_dtmPath, ask);
    }

    // No recording file is written over unless the operator agreed to it:
    // a storage database that exists, and is not the one the operator
    // confirmed overwriting, moves the counter on to the next free name
    // (logged), whatever the naming. False only when no free name is left
    // (then nothing may be recorded, and the log says why). The Record and
    // the split name their files by it before the history file and the view
    // take the names; ClaimRecordingFile holds every write to it.
    bool AvoidOverwritingRecording() override;
    // The first counter, from the naming's own on, whose storage database
    // names no file yet: the name a recording nobody was asked about takes
    // (the session setup shows it). None when no free name is left.
    std::optional<unsigned> FreeRecordingCounter(sNamingInput naming, CRecordingNameSource source,
                                                 const Rux::IProjectFolders& folders) const;
    // The operator answered yes to overwriting the recording at the path: it
    // may be written over by the next write of a recording file only.
    void ConfirmOverwrite(const std::string& path) override;
    // The storage database is about to be opened for writing (a new
    // recording or the next part of a split): the rule above, applied where
    // every way to a recording file passes, and an operator's yes used up.
    // False when nothing may be written.
    bool ClaimRecordingFile();
    // The names of a new start: settled, then moved past a recording that is
    // there already (a start after a crash would offer the crashed
    // recording's own name again).
    bool SettleFreeRecordingFileNames();

    // The history file of the recording, kept while the operator's "History
    // File Dump" setting is on (the main frame hands it over).
    bool OpenHistoryFile() override;
    void WriteHistoryEvent(int code, const std::string& text) override;
    bool IsHistoryActive() const override { return m_historyActive; }
    void SetHistoryActive(bool active) { m_historyActive = active; }
    // The number of the latest fix the worker published: the history events
    // carry it. Set on the worker's thread.
    void SetCurrentFix(int fix) { m_currentFix.store(fix); }
    void FinishHistoryFile() override;

    // The recording's own split check (periodic, and forced by a new velocity
    // profile or the operator's split command through RequestSplit).
    void RequestSplit() { m_split.splitRequested = true; }
    // True when it split (asked the worker to).
    bool CheckRecordingSplit();
    // The storage split of the menu, made at once by the recording's check.
    void SplitStorageNow();
    RecordingSplitState& SplitState() override { return m_split; }

    // The automatic data transfer after recording, in two halves: the main
    // frame runs the second half from a short timer after the first said yes.
    bool BeginBackup();
    void RunBackup();
    // The session's transfer is on when it has a method (copy or move).
    bool BackupEnabled() const;
    // Read by the worker while the user interface runs the transfer.
    bool BackupBusy() const override { return m_backupBusy.load(); }

    // The recording identity stored in the open database's meta data record.
    void ReadRecordingIdentity();
    const std::string& RecordingGuid() const { return m_recordingGuid; }

private:
    friend struct CControllerDocTestAccess;

    // Settles the names; a new recording's moves past an existing file when
    // pastExisting is set. False only when no free name was left.
    bool SettleNames(bool split, bool pastExisting);

    ISessionRecordingHost& m_host;
    IDocumentPort& m_port;
    CDocumentMutex& m_docMutex;
    CSession& m_session;
    const sRecordingTemplate m_lists;
    CStorageChecks& m_storage;

    std::shared_ptr<IRecordingFileSystem> m_recordingFs = std::make_shared<LocalRecordingFileSystem>();
    sNamingInput m_naming;
    // The naming the running recording was named by: its split parts keep it.
    sNamingInput m_namingOfRecording;
    // The values of the file-name specifiers, taken from the document, its
    // session and the project when the names are settled.
    CRecordingNameSource m_nameSource;
    bool m_lineNameFromSession = false;
    unsigned m_recordingCounter = 1;
    int m_dtmStorageType = 0;
    int m_dtmNamingMode = 0;
    std::string m_dtmPath;
    double m_soundingSensitivityCorridor = 0; // "SoundingSensitivityCorridor"
    // The identity of the recording: identifier, part number and flag byte.
    int m_recordingPart = 1;
    BYTE m_recordingFlag = 0;
    std::string m_recordingGuid;
    // The storage database the operator agreed to write over (empty: none);
    // the worker's write reads it, so it is kept under the document mutex.
    std::string m_overwriteConfirmed;
    // The file the last move of the names went past (AvoidOverwritingRecording).
    std::string m_movedPast;
    RecordingSplitState m_split;
    bool m_historyActive = false; // recordings keep a history file
    CRecordingHistory m_recordingHistory;
    // The fix number the history events carry.
    std::atomic<int> m_currentFix{0};
    std::atomic<bool> m_backupBusy{false};
};
} // namespace Rux::App
