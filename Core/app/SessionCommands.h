#pragma once
// The operator's session commands: play, record, pause and stop, and the
// bookkeeping of a batch run that steps through its databases one play at a
// time. Each command checks what must hold, may ask (only when asked to),
// settles the recording names and hands the work to the worker through one
// request bit; the worker sets the playing, recording and paused flags when
// it has done it.
//
// CSessionCommands is owned by the document and reaches it only through
// ISessionCommandHost (the batch run's databases and the automatic survey of
// the session), the worker through the parts' port, and the recording
// through ISessionRecording (the checks of the disk and the storage files,
// the recording names and the history file).
#include "Core/app/DocumentPort.h"
#include "Core/app/RecordingSplit.h"
#include "Core/app/StorageChecks.h"
#include "platform/win32/Types.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAutoSurvey;
class CBatchEntry;
class CCtrlBatch;

namespace Rux::App
{
// History event codes of the session commands.
inline constexpr int kHistoryPlay = 102;
inline constexpr int kHistoryRecord = 103;
inline constexpr int kHistoryPause = 104;
inline constexpr int kHistoryStop = 105;

// What the session commands use of the document.
class ISessionCommandHost
{
public:
    virtual int GetRunMode() const = 0;
    virtual bool IsPaused() const = 0;
    virtual std::string GetStoragePath() const = 0;
    virtual const std::string& GetDatabasePath() const = 0;
    // Opens the batch database at the next-entry index; false when it could
    // not be, with why in `failure` when given: empty when the database
    // itself could not be opened (the others may be), else what keeps the
    // whole batch from playing.
    virtual bool OpenNextBatchDatabase(std::string* failure = nullptr) = 0;
    virtual void CloseWithoutConfirmation() = 0;
    virtual void SetLastRecordingRequest(WorkerRequest request) = 0;
    virtual int ShowDocumentBox(const std::string& text, UINT style) = 0;
    // The session's automatic survey, and its online settings to the registry.
    virtual CAutoSurvey& AutoSurvey() = 0;
    virtual void SaveAutoSurveyOnline() = 0;
    // A replay stopped: no progress, speed or remaining time.
    virtual void ResetReplayProgress() = 0;
    // The databases of a batch run with the DTM file each writes.
    virtual std::vector<sBatchOutputEntry>& BatchEntries() = 0;
    // Runs a change of what the worker reads under the document mutex (the
    // batch's place, which its Play reads) with that mutex held; a host
    // without a worker runs it as it is.
    virtual void UnderDocumentMutex(const std::function<void()>& change) { change(); }

public:
    virtual ~ISessionCommandHost() = default;
};

// What the session commands use of the recording: the checks of the disk and
// the storage files, the names, the split state and the history file.
class ISessionRecording
{
public:
    // The automatic data transfer after recording is running.
    virtual bool BackupBusy() const = 0;
    // IDCANCEL when the operator (or the rules) refused the free space.
    virtual int CheckDiskSpace(bool ask) = 0;
    virtual bool CheckStorageBeforeRecording() = 0;
    // The part of those checks every Record passes, asked or not.
    virtual bool CheckSoundingGridsWhole() = 0;
    virtual void SettleRecordingFileNames(bool split) = 0;
    // The Record's own settle: the name it will write, left at a file that
    // is there so that the operator can be asked about that file.
    virtual void SettleRecordFileNames() = 0;
    // Names the recording past a file nobody agreed to lose (false: no free
    // name is left); the operator's yes to overwriting the file at a path.
    virtual bool AvoidOverwritingRecording() = 0;
    virtual void ConfirmOverwrite(const std::string& path) = 0;
    virtual RecordingSplitState& SplitState() = 0;
    // The recording's history file.
    virtual bool IsHistoryActive() const = 0;
    virtual bool OpenHistoryFile() = 0;
    virtual void WriteHistoryEvent(int code, const std::string& text) = 0;
    virtual void FinishHistoryFile() = 0;

protected:
    ~ISessionRecording() = default;
};

// A database of the batch list that the batch does not play, and why.
struct sBatchNotPlayed
{
    std::string path;
    std::string reason;
};

// Where a batch run stands.
struct sBatchRunState
{
    bool batchRun = false;
    // The next database to play; the count of the run's databases.
    int batchIndex = 0;
    int batchCount = 0;
    // The first play of the run names the outputs of all its databases.
    bool batchFirst = false;
    // The number (from 1) of the database the batch is under way with:
    // from the Play that opens it until the batch ends, through the pause
    // while the next database is opened (0: no batch under way).
    int batchPlaying = 0;
    // How many databases the last pass through the list played whole
    // (begun, and readable to their end), told once the pass has ended; and
    // what ended those it played only up to a damaged place.
    int batchPlayed = 0;
    std::vector<std::string> playedToDamage;
    // The operator stopped the batch: the pass ends after the database
    // playing.
    bool batchStopped = false;
    // The database under way was told to play and its end has not been
    // taken yet: the worker's first stop after it moves the batch on, any
    // further one (a Stop that crossed the end of the data) does not.
    bool awaitingEnd = false;
    // The database (from 1) the last pass was stopped during; 0 when it was
    // not stopped.
    int stoppedDuring = 0;
    // How many databases the pass under way was told to play, and where
    // those among them end that play only up to a damaged place.
    int passPlayed = 0;
    std::vector<std::string> passDamaged;
    // The listed databases the batch cannot play (not there, unreadable, or
    // not opened when their turn came), told as they are found, in the view
    // while the run lasts and at the end of each pass.
    std::vector<sBatchNotPlayed> notPlayed;
    // The application's batch list (it stays the application's).
    CCtrlBatch* batchList = nullptr;
    bool closeAfterBatch = false;
    // The worker's time to take a batch database's names.
    int batchOpenPauseMs = 1000;
};

// What a pass played: "3 of 5 databases played", or with those it played
// only up to a damaged place, "2 of 5 databases played whole, 1 only up to a
// damaged place (Broken.db is damaged after 18:00:28.0 UTC)".
std::string PlayedText(int whole, int listed, const std::vector<std::string>& toDamage);

class CSessionCommands
{
public:
    CSessionCommands(ISessionCommandHost& host, IDocumentPort& port, ISessionRecording& recording)
        : m_host(host), m_port(port), m_recording(recording)
    {}
    CSessionCommands(const CSessionCommands&) = delete;
    CSessionCommands& operator=(const CSessionCommands&) = delete;

    // Each returns whether the request was made.
    bool StartPlaying();
    // The play key (F3, here or from outside) when the worker does not
    // play: Play, but while a batch is under way between or before its
    // databases it stops the batch, as it does while one plays.
    bool PlayKey();
    // The worker stopped: a batch under way moves on to its next database
    // (or ends its pass), once for each database it played.
    void ContinueBatch();
    bool StartRecording(bool ask, bool automatic);
    bool PauseRecording(bool ask);
    bool StopRecording(bool ask);
    // The operator is being asked whether to stop: a stop key or remote stop
    // that comes meanwhile is the question's to answer, not a second stop.
    // (Read by the worker as well.)
    bool StopQuestionOpen() const { return m_stopQuestionOpen.load(); }

    sBatchRunState& Batch() { return m_batch; }
    const sBatchRunState& Batch() const { return m_batch; }
    // A batch run: the application starts it after opening its first
    // database; stopping it ends the batch after the running database.
    bool IsBatchRun() const { return m_batch.batchRun; }
    // From the Play that opens a database of the pass until the pass ends.
    bool IsBatchUnderWay() const { return m_batch.batchRun && m_batch.batchPlaying > 0; }
    // Tells (log and terminal) that the listed database will not be played,
    // and why; the view and the end of each pass name it as well.
    void NoteNotPlayed(const std::string& path, const std::string& reason);
    // The databases listed for the run: its own and those it left out.
    int ListedCount() const;
    void EndBatchAfterCurrent()
    {
        if (!IsBatchUnderWay())
            return;
        m_batch.batchIndex = m_batch.batchCount;
        m_batch.batchStopped = true;
    }
    // The batch entry being replayed: the only one of a batch of one, else
    // the one before the next-entry index, else an empty entry.
    sBatchOutputEntry GetCurrentBatchEntry() const;
    // The databases of a batch run, in the batch list's order; the count and
    // the next-entry index start over.
    void SetBatchDatabases(const std::vector<std::string>& databases);
    // The batch list's entry being replayed (none outside a batch list), and
    // a copy of it for the worker (the only one, else the one before the
    // next-entry index; an empty entry when there is none).
    const CBatchEntry* CurrentBatchEntry() const;
    CBatchEntry CopyCurrentBatchEntry() const;

private:
    // The batch's pass through its list has ended (with the reason a
    // database failed, or null): how many were played, said once.
    void EndBatchPass(const char* failure);
    // Opens the batch's next database and has it played, passing over the
    // ones that cannot be opened; ends the pass after the last.
    bool PlayNextBatchDatabase();
    // "; not played: PATH (reason), ..." (empty when every one plays).
    std::string NotPlayedText() const;

    ISessionCommandHost& m_host;
    IDocumentPort& m_port;
    ISessionRecording& m_recording;
    sBatchRunState m_batch;
    std::atomic<bool> m_stopQuestionOpen{false};
};
} // namespace Rux::App
