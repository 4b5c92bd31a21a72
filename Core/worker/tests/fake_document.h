/*
 * Runs the worker's interfaces on plain memory: a call made through the sWorkerDocument view ends
 * in a member of one of the fakes. The session and history in FakeLineFollowing are the ones
 * FakeTemplate plans from and archives, so a line changed through one interface shows up in the
 * next plan or image made through the other. Requests travel as bits that a test sets in
 * FakeRunState and a take clears; results, saves and notifications collect in members for checking
 * afterwards. The fakes never lock the document mutex themselves, so ordering access between
 * threads is left to the callers.
 */
#pragma once
// Stand-ins for the document's parts as the worker sees them, for tests that
// run the worker without the application. Each fake keeps what the worker
// hands it in plain members the test reads, and answers from members the test
// sets; FakeDocument bundles them with a document mutex as an
// sWorkerDocument.
#include "Core/session/CtrlBatch.h"
#include "Core/worker/ArchiveImage.h"
#include "Core/worker/LineFollowing.h"
#include "Core/worker/LineOffsetInfo.h"
#include "Core/worker/RunPlan.h"
#include "Core/worker/WorkerDocument.h"
#include "Core/worker/WorkerRequest.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace worker_fakes
{
namespace App = Rux::App;
namespace W = Rux::Worker;

// Implements both run interfaces on one set of members, so a value written through one call is
// what the matching getter returns next. Only the request bits are atomic; the other members are
// plain.
class FakeRunState : public W::IWorkerRunState, public W::IWorkerRunReports
{
public:
    int GetRunMode() const override { return runMode; }
    App::sModuleTimeouts Timeouts() const override { return timeouts; }
    bool CrashedProcess() const override { return crashed; }
    // One way: no override clears the flag again, so a test that reuses the fake resets it by
    // hand.
    void SetCrashedProcess() override { crashed = true; }
    bool IsRecording() const override { return recording; }
    bool IsPlaying() const override { return playing; }
    bool IsPaused() const override { return paused; }
    void SetRecording(bool value) override { recording = value; }
    void SetPlaying(bool value) override { playing = value; }
    void SetPaused(bool value) override { paused = value; }
    int StorageWriteError() const override { return storageWriteError; }
    void SetStorageWriteError(int error) override { storageWriteError = error; }
    std::string UnwrittenRecording() const override { return unwrittenRecording; }
    void SetUnwrittenRecording(const std::string& path) override { unwrittenRecording = path; }
    bool BackupBusy() const override { return backupBusy; }
    bool StopQuestionOpen() const override { return stopQuestionOpen; }
    void SetStalledRecording(const std::string& text) override { stalledRecording = text; }
    void SetUnansweredModule(const std::string& text) override { unansweredModule = text; }
    void SetWaitingSplit(const std::string& written, const std::string& next) override
    {
        splitWritten = written;
        splitNext = next;
    }
    // Starts waiting for the outcome of one remote command. An outcome left from an earlier
    // command is dropped here, so a later take cannot return it as the answer to this one.
    void AwaitRemoteOutcome(int code) override
    {
        awaitedRemoteCode = code;
        remoteOutcome.reset();
    }
    void SetRemoteOutcomeLate(int code, const std::string& reason) override
    {
        // Code 0 stands for nothing awaited, so without the first test an outcome with code 0
        // would match an idle fake. Clearing the awaited code makes the first matching outcome
        // final. After AwaitRemoteOutcome(7), an outcome for 5 is ignored, the first one for 7 is
        // stored and a second one for 7 is ignored.
        if (code != 0 && code == awaitedRemoteCode)
        {
            awaitedRemoteCode = 0;
            // A late outcome is stored as not taken, and the fourth value, true, tells it apart
            // from one stored by SetRemoteOutcome, which leaves that field at its default.
            remoteOutcome = W::sRemoteOutcome{code, false, reason, true};
        }
    }
    void SetRemoteOutcome(int code, bool taken, const std::string& reason) override
    {
        if (code != 0 && code == awaitedRemoteCode)
        {
            awaitedRemoteCode = 0;
            remoteOutcome = W::sRemoteOutcome{code, taken, reason};
        }
    }
    // Hands the outcome over once: the exchange leaves the member empty, so a second call returns
    // nothing until another outcome is stored.
    std::optional<W::sRemoteOutcome> TakeRemoteOutcome() override { return std::exchange(remoteOutcome, std::nullopt); }
    void SetLastRecordingRequest(W::WorkerRequest request) override { lastRecordingRequest = request; }
    // Reads and clears all pending bits in one atomic step. A bit set by another thread at that
    // moment lands in this take or in the next one; a separate load and store could lose it.
    W::WorkerRequest TakeRequests() override { return W::RequestFromBits(requests.exchange(0)); }
    std::optional<CRUXTime> TakeSplitAskedAt() override { return std::nullopt; }
    W::WorkerRequest WithdrawRequests(W::WorkerRequest of) override
    {
        // fetch_and returns the bits as they were before the change, so masking them yields just
        // the requests that were really pending. With 0110 pending and 0011 to withdraw, 0100
        // stays pending and 0010 is returned.
        return W::RequestFromBits(requests.fetch_and(~W::RequestBits(of)) & W::RequestBits(of));
    }
    Rux::Worker::sWorkerEventNames EventNames() const override
    {
        // All three names end in the same suffix, by default the process id, so test programs
        // running side by side get different names. Within one process the names differ only where
        // the suffixes do.
        return {"CYCLE_UI_FAKE_" + suffix, "CYCLE_UI_READY_FAKE_" + suffix, "EVT_KEY_FAKE_" + suffix};
    }
    void CloseWithoutConfirmation() override { ++closes; }
    void PushFrameNotification(App::sFrameNotification notification) override
    {
        notifications.push_back(std::move(notification));
    }

    int runMode = App::RunModeOnline;
    App::sModuleTimeouts timeouts;
    bool crashed = false, recording = false, playing = false, paused = false, backupBusy = false;
    // Like backupBusy, set by the test alone: no override writes it.
    bool stopQuestionOpen = false;
    std::string stalledRecording, unansweredModule;
    std::string splitWritten, splitNext;
    int awaitedRemoteCode = 0;
    std::optional<W::sRemoteOutcome> remoteOutcome;
    int storageWriteError = 0;
    std::string unwrittenRecording;
    W::WorkerRequest lastRecordingRequest = W::WorkerRequest::None;
    // No override sets bits here; a test adds them with the values RequestBits gives, and they
    // stay until they are taken or withdrawn.
    std::atomic<uint64_t> requests{0};
    // Makes the event names of one fake apart from another's.
    std::string suffix = std::to_string(::getpid());
    int closes = 0;
    std::vector<App::sFrameNotification> notifications;
};

class FakeTemplate : public W::IWorkerTemplate
{
public:
    // Builds a new plan on every call from the session as it is at that moment, so a later change
    // to the session reaches only plans made after it. The session pointer is used unchecked and
    // has to be set first, as FakeDocument does. fillPlan runs last and can therefore override
    // anything set before it; afterwards the plan is handed out as const.
    std::shared_ptr<const W::sRunPlan> MakeRunPlan() override
    {
        ++plansMade;
        auto plan = std::make_shared<W::sRunPlan>();
        plan->online = online;
        // The fix and closure definitions of the session, as the document plans them.
        session->FixDef.ToFixRecord(plan->fix);
        session->ClosureDef.GetSettings(plan->closure);
        if (fillPlan)
            fillPlan(*plan);
        return plan;
    }
    void SetReplayBufferName(const std::string& name) override { replayBufferName = name; }
    void SetObservationSources() override { ++observationSourcesSet; }
    void SetInternalObservationSources() override { ++internalSourcesSet; }
    bool CopySystemObservations(int, CObsDefList&, const char*) const override { return false; }
    bool CopySystemHeightAidingObservations(int, CObsDefList&, const char*) const override { return false; }
    // Answers from its own member and does not look at the plans. A test whose fillPlan adds
    // active computations sets this count as well, or the two disagree.
    int GetActiveComputationCount() override { return activeComputations; }
    void ClearFixDefinitionChanged() override { ++fixDefinitionClears; }
    // The images of the session and history the fake document's lines hold.
    bool SessionImage(std::vector<uint8_t>& bytes) override
    {
        // The modules always receive every section of the session.
        session->SectionFlags = 0xFFFF;
        // The flags are set on the shared session itself and are not restored, so they remain
        // after the image has been made.
        return W::ArchiveImage(*session, bytes, "FakeTemplate::SessionImage");
    }
    bool SessionHistoryImage(std::vector<uint8_t>& bytes) override
    {
        return W::ArchiveImage(*history, bytes, "FakeTemplate::SessionHistoryImage");
    }
    int DisplayWindowMode() const override { return displayWindowMode; }
    const CAnchorDefList& AnchorDefinitions() const override { return anchors; }

    // Goes into every plan. It is independent of FakeRunState::runMode and
    // FakeLineFollowing::online, so a test that changes the mode sets each one it relies on.
    bool online = true;
    // Fills every plan made (after the run mode), when set.
    std::function<void(W::sRunPlan&)> fillPlan;
    int fixDefinitionClears = 0;
    int plansMade = 0, observationSourcesSet = 0, internalSourcesSet = 0, activeComputations = 0;
    int displayWindowMode = 0;
    std::string replayBufferName;
    CAnchorDefList anchors;
    // Set by FakeDocument to its lines' session and history.
    CSession* session = nullptr;
    SessionHistory::CHistory* history = nullptr;
};

class FakeResults : public W::IWorkerResults
{
public:
    const App::sResultReaderSettings& ReaderSettings() const override { return settings; }
    void PublishResults(const App::sWorkerResults& results) override
    {
        ++pushes;
        // Replaces the whole previous push, including its anchor texts and anchor results. That is
        // why both are also gathered separately: if a first push carries one text and a second
        // none, latest ends up without it while anchorTexts still has it.
        latest = results;
        for (const std::string& text : results.anchorHandlingTexts)
            anchorTexts.push_back(text);
        // Kept until a later push carries new ones, as the document keeps them.
        if (results.anchorResults)
            anchorResults = *results.anchorResults;
    }

    App::sResultReaderSettings settings;
    int pushes = 0;
    App::sWorkerResults latest;
    // Every anchor text of every push, in order.
    std::vector<std::string> anchorTexts;
    Rux::Anchor::AnchorHandlingResults anchorResults;
};

// Owns the session and history and does the line work on them with the worker's own functions, so
// a test gets real geometry from the lines it puts into the session.
class FakeLineFollowing : public W::IWorkerLineFollowing
{
public:
    const CSession& Session() const override { return session; }
    const SessionHistory::CHistory& SessionHistory() const override { return history; }
    // The session's current line (0) or an additional main line's geometry,
    // measured by the worker's own line values.
    bool MeasureFollowedLine(int index, const Rux::Results::sPositionResult& at, double searchDistance,
                             float (&values)[8]) override
    {
        // Without a line at this index the result is false and the caller's values are left
        // untouched.
        CSurveyLine* line = W::FollowedLine(session, index);
        if (!line)
            return false;
        W::ComputeLineValues(*line, at, searchDistance, values);
        return true;
    }
    sAutoSurveyLineAnswers MeasureAutoSurveyLine(int ruleType, double easting, double northing) override
    {
        return W::MeasureAutoSurveyLine(W::FollowedLine(session, 0), ruleType, easting, northing);
    }
    void SetAdditionalMainLine(int index, const CSession::sAddMainLine& line) override
    {
        session.SetAdditionalMainLine(index, line);
    }
    void UpdateCurrentRouteInfo() override { session.UpdateCurrentRouteInfo(); }
    void UpdateLineHistoryStatistics() override { ++statisticsUpdates; }
    void LoadSessionHistoryFile() override { ++historyLoads; }
    // Valid indexes are 0 to 9. Any other, a negative one included since it becomes a huge size_t,
    // makes at() throw. The reference points into the vector, so a later update of the same record
    // shows through it.
    const App::sSteeredLine& LineRecord(int index) const override { return lineRecords.at(size_t(index)); }
    // The records of the session's lines, filled as the modules read them.
    void UpdateLineRecord(int index, bool) override
    {
        ++lineRecordUpdates;
        CSession::sAddMainLine mainLine{};
        // Index 0 is the current line and has no additional main line entry, so its label and type
        // stay zeroed.
        if (index != 0)
            mainLine = session.GetAdditionalMainLine(index);
        App::FillLineRecord(lineRecords.at(size_t(index)), index, W::FollowedLine(session, index), mainLine.Label,
                            sizeof mainLine.Label, mainLine.Type, online);
    }
    // Refreshes each record in turn, which raises lineRecordUpdates by 10 with the default vector.
    // The flag is true for the current line only, and this fake ignores it.
    void UpdateLineRecords() override
    {
        for (int i = 0; i < int(lineRecords.size()); ++i)
            UpdateLineRecord(i, i == 0);
    }
    App::sSteeredPosition SteeredPosition() const override { return steeredPosition; }
    double VesselHeading() const override { return vesselHeading; }
    int SteeredNode() const override { return steeredNode; }
    bool HasSteeredNode() const override { return steeredNode != 0; }

    CSession session;
    SessionHistory::CHistory history;
    std::vector<App::sSteeredLine> lineRecords = std::vector<App::sSteeredLine>(10, App::sSteeredLine{});
    App::sSteeredPosition steeredPosition;
    double vesselHeading = -999.9;
    int steeredNode = 0;
    // The run mode the line records are filled for.
    bool online = true;
    int statisticsUpdates = 0, historyLoads = 0, lineRecordUpdates = 0;
};

class FakeRecordingFiles : public W::IWorkerRecordingFiles
{
public:
    std::string GetStoragePath() const override { return storagePath; }
    std::string StoredDtmPath() const override { return dtmPath; }
    bool SaveDatabases(bool database, bool storage) override
    {
        // The save is noted before the callback runs, so duringSave already finds it as the last
        // entry. The result is read after the callback, which can thus still decide whether this
        // very save succeeds.
        saves.push_back({database, storage});
        if (duringSave)
            duringSave();
        return saveResult;
    }
    void SettleNewStartFileNames() override { ++newStartSettles; }
    std::string RecordingGuid() const override { return guid; }
    CCtrlBatch* BatchList() const override { return batch; }
    CBatchEntry CopyCurrentBatchEntry() const override { return CBatchEntry(); }
    void WriteQualityReportEntry(int entry) override { qualityEntries.push_back(entry); }

    std::string storagePath, dtmPath, guid;
    // Null unless a test sets it; the fake does not delete it.
    CCtrlBatch* batch = nullptr;
    bool saveResult = true;
    std::vector<std::array<bool, 2>> saves;
    // Runs inside each save (what else the save sees).
    std::function<void()> duringSave;
    int newStartSettles = 0;
    std::vector<int> qualityEntries;
};

class FakeOperatorRequests : public W::IWorkerOperatorRequests
{
public:
    const App::sWorkerRequestData& WorkerRequests() const override { return data; }
    const App::CDeviceControlContainer& DeviceControl() const override { return deviceControl; }
    void SetSocketServerProcess(DWORD processId) override { data.socketServer.processId = processId; }
    void SetTimeSyncDisplayProcess(DWORD processId) override { data.timeSyncDisplay.processId = processId; }
    // Stores the process id twice, for the editor and for its display. SetLogEditorClosed drops
    // only the open flag and leaves both ids as they were.
    void SetLogEditorProcess(DWORD processId) override
    {
        data.logEditor.processId = processId;
        data.logEditorDisplayId = processId;
    }
    void SetLogEditorClosed() override { data.logEditorOpen = false; }
    void SetTideManagerProcess(Rux::WindowHandle window, DWORD processId) override
    {
        data.tideManagerWindow = window;
        data.tideManagerProcessId = processId;
    }
    void ClearSystemIoReset() override { data.systemIoReset = false; }
    void SetDeviceControlEntries(std::vector<App::sDeviceControlEntry> entries) override
    {
        deviceControl.entries = std::move(entries);
    }
    bool SetReportedDeviceSettings(int deviceId, const CGridRowContainer& rows) override
    {
        // Settings are accepted only for a device in the current entries; for an unknown id
        // nothing is stored and the answer is false. A second report for the same device replaces
        // the first.
        App::sDeviceControlEntry* entry = deviceControl.FindDevice(deviceId);
        if (!entry)
            return false;
        reported[deviceId] = rows;
        return true;
    }
    void AdvanceDeviceControlSequence() override { ++deviceControl.counter; }
    void SetDriverEntries(std::vector<std::unique_ptr<W::sDriverEntry>> outputDrivers,
                          std::map<std::string, W::sDriverEntry*> taskbar) override
    {
        // The parameters have the members' names, so this-> is needed to reach the members. The
        // assignment destroys the drivers of the previous call, and pointers to those become
        // invalid. The taskbar map holds plain pointers and owns nothing.
        this->outputDrivers = std::move(outputDrivers);
        this->taskbar = std::move(taskbar);
    }
    void SetNotificationArgument(int value) override { notificationArgument = value; }

    App::sWorkerRequestData data;
    App::CDeviceControlContainer deviceControl;
    std::map<int, CGridRowContainer> reported;
    std::vector<std::unique_ptr<W::sDriverEntry>> outputDrivers;
    std::map<std::string, W::sDriverEntry*> taskbar;
    int notificationArgument = 0;
};

class FakeRemoteSettings : public W::IWorkerRemoteSettings
{
public:
    int UseGlobalKeys() const override { return useGlobalKeys; }
    void SetUseGlobalKeys(int value) override { useGlobalKeys = value; }
    unsigned DoNotTellAgainFlags() const override { return doNotTellAgain; }
    // Flags only accumulate: adding 1 and then 4 gives 5, and no override removes one.
    void AddDoNotTellAgainFlags(unsigned flags) override { doNotTellAgain |= flags; }
    bool RemoteShutDownAllowed() const override { return remoteShutDownAllowed; }
    // Gives the same text for every command, whatever the arguments.
    std::string WhyCommandCannotAct(int32_t, int32_t, const uint8_t*) const override { return cannotAct; }
    void SetShutDownAtExit(bool value) override { shutDownAtExit = value; }
    void SetSoundVelocitySystem(int systemId) override { soundVelocitySystem = systemId; }

    int useGlobalKeys = 0;
    unsigned doNotTellAgain = 0;
    bool remoteShutDownAllowed = false, shutDownAtExit = false;
    int soundVelocitySystem = 0;
    std::string cannotAct;
};

// The document as the worker sees it, made of the fakes above.
struct FakeDocument
{
    // Both objects are members of this same document, so the pointers live as long as the template
    // that uses them. A copied document would still point at the first one's lines.
    FakeDocument()
    {
        setup.session = &lines.session;
        setup.history = &lines.history;
    }
    const W::sWorkerDocument& View() const { return view; }

    App::CDocumentMutex mutex;
    FakeRunState runState;
    FakeTemplate setup;
    FakeResults results;
    FakeLineFollowing lines;
    FakeRecordingFiles recording;
    FakeOperatorRequests requests;
    FakeRemoteSettings remote;
    // The order has to match the members of sWorkerDocument. runState appears twice because it
    // serves as both the run state and the run reports. Declared last, the view is initialised
    // after all the parts it refers to.
    W::sWorkerDocument view{mutex, runState, runState, setup, results, lines, recording, requests, remote};
};
} // namespace worker_fakes
