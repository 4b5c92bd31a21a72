#pragma once
// The run state the user interface and the worker share: the run mode,
// whether the program plays, records or is paused, how the program starts
// and ends, what the worker last reported (the replay's progress, the
// recording request, a failing write, a crashed module), and the way the
// user interface asks the worker for work: the request mask and the three
// named events that wake the worker and answer it.
//
// Both threads read and write it without the document mutex, so every flag
// is an atomic; only the notification argument goes with a notification and
// is read and written under the mutex. It owns the worker events, so it is
// made before the parts that signal them (the menu commands' key event).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Core/worker/FrameNotifications.h"
#include "Core/worker/WorkerDocument.h"
#include "Core/worker/WorkerRequest.h"

class CIpcEvent;

namespace Rux::App
{
struct sBatchRunState;

class CRunState
{
public:
    // batch: the batch run of the session commands, whose close-after-batch
    // switch is the program's automatic exit too (called only when the
    // automatic exit is read or set, so the part may be made first).
    explicit CRunState(std::function<sBatchRunState&()> batch);
    ~CRunState();
    CRunState(const CRunState&) = delete;
    CRunState& operator=(const CRunState&) = delete;

    // The document's run mode (eRunMode), set when the application runs it.
    int GetRunMode() const { return m_runMode.load(); }
    void SetRunMode(int mode) { m_runMode = mode; }

    // Set by the worker when it has done what the operator asked.
    bool IsRecording() const { return m_recording.load(); }
    bool IsPlaying() const { return m_playing.load(); }
    bool IsPaused() const { return m_paused.load(); }
    void SetRecording(bool value) { m_recording = value; }
    void SetPlaying(bool value)
    {
        m_playing = value;
        if (value)
            m_playedSincePlayRequest = true;
    }
    void SetPaused(bool value) { m_paused = value; }
    // The raw-database output's report on the recording's files: 0 while
    // they are written, else the errno of the write that failed.
    int StorageWriteError() const { return m_storageWriteError.load(); }
    void SetStorageWriteError(int error) { m_storageWriteError = error; }
    // The storage database that was being recorded when writing failed: the
    // one that waits for space, also once a Stop has named the next one.
    std::string UnwrittenRecording() const;
    void SetUnwrittenRecording(const std::string& path);
    // What the worker finds wrong with a running recording while it runs on:
    // the storage file that stopped growing (since when), and the module that
    // did not answer a command in time (which, since when); empty while all
    // is well. The view shows them in place of a plain "Recording".
    std::string StalledRecording() const;
    void SetStalledRecording(const std::string& text);
    std::string UnansweredModule() const;
    void SetUnansweredModule(const std::string& text);
    // A split not made yet: the part the modules record on into (which the
    // view names and measures in place of the document's next name) and,
    // while the split waits for space, the part it goes into; both empty
    // while no split waits.
    struct sWaitingSplit
    {
        std::string written, next;
    };
    sWaitingSplit WaitingSplit() const;
    void SetWaitingSplit(const std::string& written, const std::string& next);
    // A remote command whose outcome is known only after it was taken (a
    // split, a recording name): the worker awaits it, whoever learns what
    // became of it tells it (only the command awaited, once), and the worker
    // takes it to answer the sender (code 0: nothing is awaited).
    void AwaitRemoteOutcome(int code);
    void SetRemoteOutcome(int code, bool taken, const std::string& reason);
    // The awaited command was taken but not carried out within its wait.
    void SetRemoteOutcomeLate(int code, const std::string& reason);
    std::optional<Worker::sRemoteOutcome> TakeRemoteOutcome();
    // Whether the last keep of the settings in the store was refused (the
    // keeper says so after each keep); the close reports it.
    bool SettingsKeepRefused() const { return m_settingsKeepRefused.load(); }
    void SetSettingsKeepRefused(bool refused) { m_settingsKeepRefused = refused; }
    // A module crashed in this run: nothing is saved at exit that depends on it.
    bool CrashedProcess() const { return m_crashedProcess.load(); }
    void SetCrashedProcess() { m_crashedProcess = true; }

    // The application has started the run.
    bool IsStarted() const { return m_started.load(); }
    void SetStarted(bool started) { m_started = started; }
    // Whether closing the main window asks first.
    bool AskBeforeClose() const { return m_askBeforeClose.load(); }
    void SetAskBeforeClose(bool ask) { m_askBeforeClose = ask; }
    // Whether the program ends by itself after a batch run or a replay.
    bool IsAutoExit() const;
    void SetAutoExit(bool on);
    // The program was started in mode "AutoStart". The start and the run
    // are those of mode "Online": nothing acts on the mark (it starts no
    // recording).
    void SetAutoStart(bool on) { m_autoStart = on; }

    // The latest recording request, written by the worker and read by the
    // user interface.
    WorkerRequest LastRecordingRequest() const { return m_lastRecordingRequest.load(); }
    void SetLastRecordingRequest(WorkerRequest request)
    {
        // A Play asked for again has played once the worker plays (or, when
        // it already does, has played).
        if (request == WorkerRequest::Play)
            m_playedSincePlayRequest = m_playing.load();
        m_lastRecordingRequest = request;
    }
    // Whether the replay played since Play was last asked for: before that
    // it has no end to tell of.
    bool PlayedSincePlayRequest() const { return m_playedSincePlayRequest.load(); }

    // The replay's progress as the worker last reported it. Each figure is
    // atomic on its own: a view may mix two reports, never tear one figure.
    struct sReplayProgress
    {
        double percent = 0;
        double speed = 0;
        double remaining = -1.0;
    };
    sReplayProgress ReplayProgress() const { return {m_replayProgress, m_replaySpeed, m_replayRemaining}; }
    void SetReplayProgress(const sReplayProgress& progress);
    // A replay stopped: no progress, speed or remaining time.
    void ResetReplayProgress() { SetReplayProgress({}); }

    // Asks the worker for work: ORs the bits into the request mask, wakes the
    // worker and waits up to 500 ms for it to take the mask. A request the
    // worker does not take in that time stays in the mask for later.
    // A request that passes changed settings on (kSettingsRequests) also
    // keeps them in the settings store, through the keeper: every way that
    // confirms a setting (a setup's OK or Apply, a remote command, the Stop
    // that moves the naming on) asks the worker to pass it on, so a run that
    // ends without its close (a crash) loses nothing that was confirmed.
    void RequestWorker(WorkerRequest requests);
    // The same for a change the worker itself made (a wing line's offset it
    // read): nothing was confirmed, so nothing is kept before the close.
    void PassOnWorkerChange(WorkerRequest requests);
    static constexpr int kRequestTakenWaitMs = 500;
    // Set by whoever keeps the settings once it has read them (the main
    // frame, after its start-up); an empty one keeps nothing. User-interface
    // thread only, like the requests.
    void SetSettingsKeeper(std::function<void()> keep) { m_keepSettings = std::move(keep); }
    // Takes and clears the request mask in one step (the worker's side): a
    // bit ORed in at the same moment is either taken now or stays for the
    // next time, never lost.
    WorkerRequest TakeRequests() { return Worker::RequestFromBits(m_requests.exchange(0)); }
    // When the split not made yet was first asked for (stamped before its
    // request is in the mask), cleared: the worker logs a split it makes
    // late with the time it was asked, whichever way it was asked.
    std::optional<CRUXTime> TakeSplitAskedAt();
    // Clears the bits of `of` that the worker has not taken yet, in one
    // step with its take: the requests that were still there.
    WorkerRequest WithdrawRequests(WorkerRequest of)
    {
        const uint64_t bits = Worker::RequestBits(of);
        const WorkerRequest withdrawn = Worker::RequestFromBits(m_requests.fetch_and(~bits) & bits);
        if (Has(withdrawn, WorkerRequest::SplitRecording))
            TakeSplitAskedAt();
        return withdrawn;
    }

    // The kernel object names shared with the worker of this process.
    std::string CycleEventName() const;
    std::string CycleReadyEventName() const;
    std::string KeyEventName() const;
    // The event the worker waits on for a hot key.
    CIpcEvent& KeyEvent();
    // Closes the events first when the document goes: a request made while
    // it closes no longer waits for a worker that has gone.
    void CloseEvents();

    // The shared buffer a replay reads its observations from, named by the
    // worker when it starts the replay; the caller holds the document mutex.
    const std::string& GetReplayBufferName() const { return m_replayBufferName; }
    void SetReplayBufferName(const std::string& name) { m_replayBufferName = name; }

    // The value that goes with the worker's latest notification to the main
    // frame, taken once by the frame; the caller holds the document mutex.
    int TakeNotificationArgument() { return std::exchange(m_notificationArgument, 0); }
    void SetNotificationArgument(int value) { m_notificationArgument = value; }
    // Notifications that carry data, each taken once by the frame (the queue
    // has its own lock).
    CFrameNotificationQueue& FrameNotifications() { return m_frameNotifications; }

private:
    friend struct CControllerDocTestAccess;
    class CEvents;

    std::function<sBatchRunState&()> m_batch;
    std::function<void()> m_keepSettings;
    std::atomic<int> m_runMode{RunModeNone};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_playedSincePlayRequest{false};
    std::atomic<bool> m_recording{false};
    std::atomic<bool> m_paused{false};
    std::atomic<int> m_storageWriteError{0};
    mutable std::mutex m_unwrittenMutex;
    std::string m_unwrittenRecording;
    std::string m_stalledRecording;
    std::string m_unansweredModule;
    sWaitingSplit m_waitingSplit;
    int m_awaitedRemoteCode = 0;
    std::optional<Worker::sRemoteOutcome> m_remoteOutcome;
    std::atomic<bool> m_settingsKeepRefused{false};
    std::atomic<bool> m_crashedProcess{false};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_askBeforeClose{true};
    std::atomic<bool> m_autoExit{false};
    std::atomic<bool> m_autoStart{false};
    std::atomic<WorkerRequest> m_lastRecordingRequest{WorkerRequest::None};
    std::atomic<double> m_replayProgress{0};
    std::atomic<double> m_replaySpeed{0};
    std::atomic<double> m_replayRemaining{-1.0};
    // Request words for the worker (taken and cleared by it).
    std::atomic<uint64_t> m_requests{0};
    std::mutex m_splitAskedMutex;
    std::optional<CRUXTime> m_splitAskedAt;
    // The worker events, created with the part.
    std::unique_ptr<CEvents> m_events;
    int m_notificationArgument = 0;
    std::string m_replayBufferName;
    CFrameNotificationQueue m_frameNotifications;
};
} // namespace Rux::App
