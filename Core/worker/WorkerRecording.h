#pragma once
// The worker's side of recording (online) and playing (replay); the
// document's side is the session's recording (Core/app/SessionRecording.h).
// The run state the worker keeps, the automatic survey's recording rules as a
// pure decision (given where the steered node stands against the line and
// what the worker is doing, what the worker does next), and CWorkerRecording,
// the part that carries the decisions out: the commands that start, pause,
// split and stop recording and playing, the run state the main frame shows,
// and the recorded time a replay covers.
//
// CWorkerRecording owns the run state and the session's rules for it (the
// automatic survey, the replay definition, the batch entry being played) and
// writes the document's recording, playing and paused flags (the chain only
// clears them when a crash ends the run); it commands the parts the worker
// hands it (sRecordingParts: the module chain, the settings senders, the
// resets, the triggers and the replay's pace) and reaches the document
// through IWorkerContext. CWorker holds it and hands it out (Recording()).
#include "Core/session/AutoSurvey.h"
#include "Core/session/CtrlBatch.h"
#include "Core/session/ReplaySpeedCalc.h"
#include "Core/worker/CycleSteps.h"
#include "Core/worker/ModuleConfig.h"
#include "Core/worker/WorkerContext.h"
#include "libraries/core/RUXTime.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/database/RecordingClaim.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Rux::Worker
{
// 0 online stopped, 1 recording, 2 online paused, 3 replay stopped,
// 4 playing, 5 replay paused.
enum eRunState : int
{
    RunOnlineStopped = 0,
    RunRecording = 1,
    RunOnlinePaused = 2,
    RunReplayStopped = 3,
    RunPlaying = 4,
    RunReplayPaused = 5,
};

// What the worker is doing, as the automatic survey's rules see it.
struct sRunState
{
    int state = RunOnlineStopped;
    bool recording = false; // online
    bool playing = false;   // replay
    bool paused = false;
    bool stoppedOnce = false; // a stop has happened since the start
    bool pausedByAutoSurvey = false;
    bool resumeAfterAlert = false;
    // The storage database of the part the modules record into.
    std::string partPath;

    // The exit sequence and a new run start from here.
    void Clear(bool online)
    {
        *this = sRunState();
        state = online ? RunOnlineStopped : RunReplayStopped;
    }
};

// The logging alerts another program raises. The stop-logging alert: true
// when a running recording is to be paused. A run that is, or is about to
// be, paused is marked to resume on the next start-logging alert.
bool OnStopLoggingAlert(sRunState& run);
// The start-logging alert: true when a run that the stop alert paused is to
// resume (the mark is then cleared); an operator's stop is never undone.
bool OnStartLoggingAlert(sRunState& run);

// What one auto-survey check found.
struct sAutoSurveyInput
{
    int mode = 0; // 0 off, 1 fix, 2 distance, 3 KP, 4 time, 5 area
    bool backupRunning = false;
    bool startRule = false; // "StartRecording"
    bool stopRule = false;  // "StopRecording" (not counted in mode 5)
    bool steeredNode = false;
    bool waitingForNextLine = false;
    bool waitElapsed = false; // more seconds since the start time than the wait setting
    int nextLineOption = 0;   // "SelectNextLine"
    bool hasLine = false;
    bool lineHasGeometry = false;
    int areaAction = 0; // mode 5: the area rules' answer for the position
    int answer = 1;     // the check by mode: 0 before, 1 inside, 2 past the stop
    bool offtrackPasses = true;
    bool headingPasses = true;
};

enum class eAutoSurveyAction
{
    None,
    ClearWaiting,            // the wait is over
    ClearWaitingAndNextLine, // ... and the next line is selected (notification 126)
    PostStartRecording,      // notification 132: the main frame starts the recording
    ResumeRecording,         // StartRecording while paused
    Pause,                   // PauseRecording
    PauseByAutoSurvey,       // PauseRecording, remembering who paused
    Stop,                    // StopRecording (area rules)
    StopAndWaitForNextLine,  // StopRecording, then wait for the next line unless mode 4
};

eAutoSurveyAction DecideAutoSurvey(const sAutoSurveyInput& in, const sRunState& run);
const char* AutoSurveyActionName(eAutoSurveyAction action);

class CSettingsWriter;

class CModuleChain;
class CModuleResets;
class CReplayPacing;
class CSettingsSenders;
class CWorkerTriggers;

// What the recording commands ask of the worker itself.
class IRecordingHost
{
public:
    // A storage database that could not be written: logged and shown, the
    // path (the recording that failed) put in for the format's "%s".
    virtual void ReportStorageFailure(const char* format, const std::string& path) = 0;

protected:
    ~IRecordingHost() = default;
};

// The parts the recording commands: the modules of the chain, the settings
// written on a split and at the next database of a batch, the resets of a
// new run, the trigger records and the replay's pace.
struct sRecordingParts
{
    CModuleChain& chain;
    CSettingsSenders& senders;
    CModuleResets& resets;
    CWorkerTriggers& triggers;
    CReplayPacing& pacing;
};

class CWorkerRecording : public ICycleRecording, public IReplayRecording
{
public:
    CWorkerRecording(IWorkerContext& context, IRecordingHost& host, const sRecordingParts& parts)
        : m_context(context), m_host(host), m_chain(parts.chain), m_senders(parts.senders), m_resets(parts.resets),
          m_triggers(parts.triggers), m_pacing(parts.pacing)
    {}
    CWorkerRecording(const CWorkerRecording&) = delete;
    CWorkerRecording& operator=(const CWorkerRecording&) = delete;

    // Each sends the module commands, sets the run state and tells the main
    // frame.
    void StartPlaying();
    void StopRecording() override;
    void StartRecording();
    void PauseRecording();
    void SplitRecording();
    // The automatic survey's recording rules, after a fix or result update.
    void CheckAutoSurvey() override;
    // The area rules' action at a position: 0 nothing, 1 start, 2 pause,
    // 3 stop recording (or a rule's alternative action), taking the run state
    // (0 stopped, 1 recording, 2 paused) into account; the rule mode is the
    // automatic-survey copy's.
    int GetRecordingAreaAction(const std::vector<sAreaRule>& areas, double easting, double northing, int runState);
    // The session's rules for this run: the automatic survey and the replay
    // definition (the document mutex held).
    void TakeSessionRules(const CSession& session);
    // The same, taken from the document under its mutex after its line
    // records were brought up to date (the storage request).
    void TransferStorageFromDoc();
    // The automatic survey again, after the automatic data transfer changed.
    void HandleBackup();
    // The chain's logging alerts: the stop alert pauses a running recording
    // (true when it did), the start alert resumes a run the stop alert
    // paused; an operator's stop is never undone.
    bool TakeStopLoggingAlert();
    void TakeStartLoggingAlert();
    // The replay range check of the current batch entry for a replayed time:
    // 0 before the range, 1 inside, 2 past its end.
    int CheckReplayRange(int fixNumber, const CRUXTime& time) override;
    // The recorded time the replay covers: the time span of the replay
    // definition (mode 2), else the whole batch.
    void SetReplayWindow();
    // Follows the recording driver's write error into the document's run
    // state: the part that failed waits to be written, the operator is told
    // at once, and the view hears of every change.
    // Also tries a split that waits for its next part's database again, and
    // watches that the running part grows (CheckRecordingGrowth); the
    // running part is claimed while it is recorded into (m_claim).
    void CheckRecordingWrites() override;
    // The storage file of a running recording grows with every epoch (one a
    // second): one that has not grown for longer than the view's refresh of
    // the file sizes (kStallLimit) is not being written, whatever the
    // modules were told. The log and the view say which file and since when,
    // and again when it grows again. Not while a failed write is reported
    // (that report says why), nor while paused.
    void CheckRecordingGrowth();
    static constexpr std::chrono::seconds kStallLimit{10};
    // Whether a split waits for its next part's database to be written.
    bool SplitWaiting() const { return m_splitWaiting; }
    // A recording command the raw-database output did not answer within its
    // time-out stays in its command record until it answers: the worker
    // sends it nothing meanwhile that would take its place (a Record or a
    // split is refused, settings wait in the chain), so that what it does
    // once it runs again is what it was last told. A Record it did not take
    // is undone at once (the run stays stopped or paused); a Stop or a Pause
    // it takes late ends or holds the part it writes then; a split it takes
    // late is made then: the part it writes, the other modules' names and the
    // history follow only once it has answered. Looked at once per loop pass
    // and before every recording command; the log says when it answered.
    void CheckRecorderAnswer();
    // Whether the raw-database output has a recording command it has not
    // answered (and which one: CMD_STOP, CMD_PAUSE or CMD_SPLIT; 0 none).
    int RecorderWaitsOn() const { return m_recorderWait ? m_recorderWait->command : 0; }
    // The part the raw-database output still writes as it sees it: the one
    // recording, or the one whose Stop, Pause or split it has not answered
    // (a Record it never took leaves a part without data); empty when none.
    // Ended so, it takes with it what it had not written of that part.
    std::string PartTheRecorderHolds() const;
    // The storage database as the document names it now: the user interface
    // sets it under the document mutex, so it is read under it (empty when
    // the mutex is refused).
    std::string StoragePathNow() const;

    // The run state, read by the worker's other parts.
    const sRunState& Run() const { return m_run; }
    // Puts a run state in place (a run taken up where it stands).
    void SetRun(const sRunState& run) { m_run = run; }
    // A new run starts with the flags of no recording and no replay.
    void StartRun(bool online)
    {
        m_run.Clear(online);
        m_startTime = GetCurrentUtcTime();
    }
    // The exit ends whatever recorded or played.
    void EndRun()
    {
        m_run.recording = m_run.playing = m_run.paused = m_run.pausedByAutoSurvey = m_run.resumeAfterAlert = false;
    }
    // Restarts the wait the automatic survey keeps before the next line.
    void SetStartTime(const CRUXTime& time) { m_startTime = time; }
    // The copy of the automatic-survey settings this run goes by.
    const CAutoSurvey& AutoSurvey() const { return m_autoSurvey; }
    void SetAutoSurvey(const CAutoSurvey& rules) { m_autoSurvey = rules; }
    // Whether the automatic survey goes by fix numbers.
    bool AutoSurveyByFixNumber() const override { return m_autoSurvey.Type == 1; }
    // Whether a replay plays.
    bool Playing() const override { return m_run.playing; }
    // The application's batch list as the document hands it over.
    void SetBatchList(CCtrlBatch* list) { m_batchList = list; }
    const CCtrlBatch* BatchList() const { return m_batchList; }
    const CBatchEntry& BatchEntry() const override { return m_batchEntry; }
    // The batch entry being played, as the document's copy of it would be.
    void SetBatchEntry(const CBatchEntry& entry) { m_batchEntry = entry; }
    // The replay definition (range and speed) this run goes by; a new one
    // keeps the speed samples taken so far.
    const CReplayDef& ReplayDefinition() const { return m_replaySpeedCalc; }
    void SetReplayDefinition(const CReplayDef& definition) { static_cast<CReplayDef&>(m_replaySpeedCalc) = definition; }
    // The replay's speed factor as the replay-speed calculator has it.
    double ReplaySpeedFactor() const { return m_replaySpeedCalc.GetSpeedFactor(); }

private:
    // A split that waits tries again once its time has come.
    void RetryWaitingSplit();
    // Marks a split as waiting for the next part (empty: none waits) and
    // tells the view which part is written meanwhile.
    void SetSplitWaiting(const std::string& next);
    // The storage database of a new recording whose Record was undone
    // before the raw-database output took it holds the template only, which
    // a replay cannot tell from a template to play: once the recorder is
    // done with it, it becomes a recording without a heartbeat (what a part
    // closed at once holds), unless the recorder wrote into it after all.
    void MarkNeverRecorded(const std::string& part);
    // The next part a split wrote before it was sent, when the split is not
    // made (a Stop or a Pause took its place, or the recorder ended): removed
    // once the recorder is done with the command that replaced it, unless
    // the recorder wrote into it after all. No pass names it, and its
    // template would replay as a recording.
    void RemoveSplitNotMade();
    std::string m_splitNotMade;
    // Takes the raw-database output's late answer (CheckRecorderAnswer).
    void TakeRecorderAnswer();
    // Tells the run state which part the modules record into while a split
    // is not made yet (waiting for space, or for the raw-database output),
    // and which part a split waits for space for; only on a change.
    void PublishWrittenPart();
    // The split of the modules after the raw-database output: their names
    // for the new part, their CMD_SPLIT, and the frame told. Returns which
    // of the modules of the recording did not take it (empty: all did).
    std::string SplitOtherModules(const std::string& storage, const std::string& dtm, const std::string& guid);
    // A Record (outcome code) or a split refused while the raw-database
    // output has not answered its last recording command: told to the
    // remote client and in the log each time (a split once per wait).
    void RefuseWhileRecorderWaits(int remoteCode, const char* what);
    // What the raw-database output's wait is told as.
    std::string RecorderWaitText() const;
    // A recording command to a module of the recording besides the
    // raw-database output (none when it does not run); a miss of one that
    // runs is added to `missed`, so that the command's outcome names it.
    void CommandRecordingModule(eModuleRole role, int command, std::string& missed);
    // Adds a module of the recording that did not take `command` to
    // `missed` (not one that ended: the supervision tells that).
    void NoteMissed(eModuleRole role, int command, bool took, std::string& missed) const;

    // The recording command the raw-database output has not answered.
    struct sRecorderWait
    {
        int command = 0;  // CMD_STOP, CMD_PAUSE or CMD_SPLIT
        std::string part; // the part it writes (a split: the one it leaves)
        // A split: the part it goes into and its names.
        std::string next, dtm, guid;
        // When the command was sent, not when its time-out ended.
        CRUXTime since;
        bool refusalTold = false;
        // The CMD_STOP undoes a Record it did not take: the new part's
        // database is marked as never recorded into once it has answered.
        bool undoneRecord = false;
    };
    std::optional<sRecorderWait> m_recorderWait;

    // The run state and its flags; changed only by the recording and replay
    // commands and the exit test.
    sRunState m_run;
    bool m_splitWaiting = false;
    std::string m_splitNext;
    std::pair<std::string, std::string> m_shownWrittenPart;
    std::chrono::steady_clock::time_point m_splitRetryAt;
    // The growth of the running part as last looked at.
    struct sGrowthWatch
    {
        std::string path;
        std::uintmax_t size = 0;
        std::chrono::steady_clock::time_point grewAt, nextLook;
        CRUXTime grewAtClock;
        bool stalled = false;
    };
    sGrowthWatch m_growth;
    // The running part's name, claimed while it is recorded into, so that no
    // other Controller on the project offers to write over it.
    Rux::Database::CRecordingClaim m_claim;
    // Restarted when the automatic survey stops a line.
    CRUXTime m_startTime = GetCurrentUtcTime();
    // The application's batch list as the document hands it over (null
    // outside process and batch runs) and the copy of its current entry the
    // document gives when playing starts.
    CCtrlBatch* m_batchList = nullptr;
    CBatchEntry m_batchEntry;
    // The copy of the document's automatic-survey settings.
    CAutoSurvey m_autoSurvey;
    ReplaySpeedCalc m_replaySpeedCalc;

    IWorkerContext& m_context;
    IRecordingHost& m_host;
    CModuleChain& m_chain;
    CSettingsSenders& m_senders;
    CModuleResets& m_resets;
    CWorkerTriggers& m_triggers;
    CReplayPacing& m_pacing;
};
} // namespace Rux::Worker
