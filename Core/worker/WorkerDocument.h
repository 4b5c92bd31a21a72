#pragma once
// What the worker asks of the document while it runs, by concern. Everything
// the settings writers and the cycle need of the template comes in the run
// plan; what is live (the document mutex, the run state the user interface
// shows and the reports of the run, the results handed back, the lines followed, the recording's files,
// the operator's requests) goes through the small interfaces below, which the
// application implements over the document's parts and hands the worker
// together as an sWorkerDocument. The worker therefore never sees the
// document's class, and the dependency points one way: the application owns
// the worker.
//
// The caller holds the document mutex for anything that reads or changes the
// document's state; the run-state flags, the run's reports and the time-outs
// are safe without it.
#include "Core/session/CtrlBatch.h"
#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "Core/worker/DeviceControl.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/FrameNotifications.h"
#include "Core/worker/LineRecords.h"
#include "Core/worker/RunMode.h"
#include "Core/worker/WorkerRequest.h"
#include "Core/worker/WorkerRequestData.h"
#include "Core/worker/WorkerResults.h"
#include "libraries/database/AnchorDefs.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/core/RUXTime.h"
#include "libraries/marine/AnchorResults.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Rux::App
{
// Module time-outs (milliseconds).
struct sModuleTimeouts
{
    int init = 8000;
    int exit = 20000;
    int ordinary = 4000;
    int trigger = 5;
    int displayStart = 20000;
};

// The steered node's latest position (the worker's result readers).
struct sSteeredPosition
{
    double latitude = 0, longitude = 0, easting = 0, northing = 0;
};

// The results buffer of the post-processor, which other modules read.
inline constexpr const char* kPostProcessorResults = "PP_Results";
// The results buffer of the height-aiding driver.
inline constexpr const char* kHeightAidingResults = "HA_Results";
} // namespace Rux::App

namespace Rux::Worker
{
struct sRunPlan;
struct sDriverEntry;

// The run-state flags, the operator's request word and the names of the
// events the user interface sets. Safe without the document mutex.
// The events of this process that the user interface and the worker share:
// a request is there, the worker took it, a hot key was pressed.
struct sWorkerEventNames
{
    std::string cycle, cycleReady, key;
};

// What became of a remote command that was taken before its outcome was
// known (a split, a recording name).
struct sRemoteOutcome
{
    int code = 0;
    bool taken = false;
    std::string reason; // why not, or a warning
    // Taken, but not carried out within its wait (a module answered late):
    // the sender hears "not done", never "done" or "refused".
    bool late = false;
};

// The storage error the close reports when it had to end the raw-database
// output while a recording ran (stopped or hung, it did not answer the exit):
// what it had been handed and not yet written went with it.
inline constexpr int kStorageRecorderEndedAtClose = ECANCELED;

class IWorkerRunState
{
public:
    virtual int GetRunMode() const = 0;
    virtual App::sModuleTimeouts Timeouts() const = 0;
    virtual bool CrashedProcess() const = 0;
    virtual void SetCrashedProcess() = 0;
    virtual bool IsRecording() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
    virtual void SetRecording(bool value) = 0;
    virtual void SetPlaying(bool value) = 0;
    virtual void SetPaused(bool value) = 0;
    // The raw-database output's report on the recording's files: 0 while
    // they are written, else the errno of the write that fails (a full disk).
    virtual int StorageWriteError() const = 0;
    virtual void SetStorageWriteError(int error) = 0;
    // The storage database the failed write belongs to, kept until it is written.
    virtual std::string UnwrittenRecording() const = 0;
    virtual void SetUnwrittenRecording(const std::string& path) = 0;
    virtual bool BackupBusy() const = 0;
    virtual void SetLastRecordingRequest(WorkerRequest request) = 0;
    // The requests the user interface set since the last call, cleared.
    virtual WorkerRequest TakeRequests() = 0;
    // The names of the events the user interface wakes the worker with.
    virtual sWorkerEventNames EventNames() const = 0;
    // Closes the program without its exit question (after a module crash).
    virtual void CloseWithoutConfirmation() = 0;
    // Queues a notification for the main frame that carries more than an
    // identifier (the queue has its own lock).
    virtual void PushFrameNotification(App::sFrameNotification notification) = 0;

protected:
    ~IWorkerRunState() = default;
};

// What the worker reports of a running recording and of a remote command
// under way, and the one question that decides what keys and commands do
// meanwhile: kept by the run state as its own fields are (thread-safe, no
// document mutex), apart from it so that each face stays small.
class IWorkerRunReports
{
public:
    // The operator is asked whether to stop recording (the answer decides
    // what the keys and commands that come meanwhile would change).
    virtual bool StopQuestionOpen() const = 0;
    // The warnings the view shows while a recording runs (empty: none): the
    // storage file that stopped growing, the module that did not answer.
    virtual void SetStalledRecording(const std::string& text) = 0;
    virtual void SetUnansweredModule(const std::string& text) = 0;
    // A split not made yet: the part the modules record on into (a split
    // the raw-database output has not answered, or one that waits for its
    // next part's storage database to be written), and the part a split
    // waits for space for (empty: none waits for space; both empty: no
    // split waits).
    virtual void SetWaitingSplit(const std::string& written, const std::string& next) = 0;
    // The outcome of the remote command being carried out (see
    // App::CRunState): awaited for a code, told by whoever learns it, taken
    // by the worker to answer the sender.
    virtual void AwaitRemoteOutcome(int code) = 0;
    virtual void SetRemoteOutcome(int code, bool taken, const std::string& reason) = 0;
    // The awaited command was not carried out within its wait.
    virtual void SetRemoteOutcomeLate(int code, const std::string& reason) = 0;
    virtual std::optional<sRemoteOutcome> TakeRemoteOutcome() = 0;
    // Takes requests of `of` back out of the user interface's request mask
    // before the worker took them (a command answered as not done, or not
    // started because the program closes, is never carried out later); the
    // ones that were still there.
    virtual WorkerRequest WithdrawRequests(WorkerRequest of) = 0;
    // When the split the worker has not made yet was asked for (the first
    // asking of it), cleared; none when no split was asked since.
    virtual std::optional<CRUXTime> TakeSplitAskedAt() = 0;

protected:
    ~IWorkerRunReports() = default;
};

// What the worker plans from beyond the run plan itself: a new plan, the
// observation sources the modules' buffer names are written back into (the
// next plan then carries them), the session images the modules read and the
// display and anchor settings.
class IWorkerTemplate
{
public:
    // A plan of the template as it is now.
    virtual std::shared_ptr<const sRunPlan> MakeRunPlan() = 0;
    virtual void SetReplayBufferName(const std::string& name) = 0;
    virtual void SetObservationSources() = 0;
    virtual void SetInternalObservationSources() = 0;
    // Copies a system's observations (height aiding or the others) into
    // target; an observation without a source first gets `source` (when
    // given). True when one was copied.
    virtual bool CopySystemObservations(int systemId, CObsDefList& target, const char* source) const = 0;
    virtual bool CopySystemHeightAidingObservations(int systemId, CObsDefList& target, const char* source) const = 0;
    virtual int GetActiveComputationCount() = 0;
    // The fix definition's one-time request (flag 0x2: the unique fix number
    // starts again at the first fix at the next event) has reached the fix
    // generator: the document's fix definition no longer asks for it.
    virtual void ClearFixDefinitionChanged() = 0;
    // The whole session (all its sections) and its history as the modules
    // read them; false when they could not be written.
    virtual bool SessionImage(std::vector<uint8_t>& bytes) = 0;
    virtual bool SessionHistoryImage(std::vector<uint8_t>& bytes) = 0;
    // 1 freeze, 2 shared display settings, 0 neither.
    virtual int DisplayWindowMode() const = 0;
    virtual const CAnchorDefList& AnchorDefinitions() const = 0;

protected:
    ~IWorkerTemplate() = default;
};

// The results the worker hands the user interface, and the settings its
// result readers follow.
class IWorkerResults
{
public:
    virtual const App::sResultReaderSettings& ReaderSettings() const = 0;
    // The worker's results as they are now, once per loop pass that changed
    // them; the anchor texts are appended to the document's list.
    virtual void PublishResults(const App::sWorkerResults& results) = 0;

protected:
    ~IWorkerResults() = default;
};

// The session and its lines, which the cycle keeps current, and the steered
// node the worker follows.
class IWorkerLineFollowing
{
public:
    virtual const CSession& Session() const = 0;
    virtual const SessionHistory::CHistory& SessionHistory() const = 0;
    // Values 1 to 8, for a position, of the line the worker follows at a line
    // record's index: the current line (0) or an additional main line's
    // geometry (see ComputeLineValues). The line's section search moves with the vessel,
    // and a route whose current section changed has its line record
    // refreshed. False when there is no line at index.
    virtual bool MeasureFollowedLine(int index, const Results::sPositionResult& at, double searchDistance,
                                     float (&values)[8]) = 0;
    // What the automatic survey asks of the current line at a position. Only
    // the answers of its rule type are measured (the section search moves
    // with every measurement).
    struct sAutoSurveyLineAnswers
    {
        bool hasLine = false;
        bool hasGeometry = false;
        double distanceFromStart = 0.0;
        double distanceToEnd = 0.0;
        double kp = 0.0;
        bool increasingKP = false;
        double offset = 0.0;
        double direction = 0.0;
    };
    virtual sAutoSurveyLineAnswers MeasureAutoSurveyLine(int ruleType, double easting, double northing) = 0;
    virtual void SetAdditionalMainLine(int index, const CSession::sAddMainLine& line) = 0;
    virtual void UpdateCurrentRouteInfo() = 0;
    virtual void UpdateLineHistoryStatistics() = 0;
    // Replaces the session history by its default file, when the project has
    // one that can be read (the worker's start, before the modules read it).
    virtual void LoadSessionHistoryFile() = 0;
    virtual const App::sSteeredLine& LineRecord(int index) const = 0;
    virtual void UpdateLineRecord(int index, bool refreshRouteTexts) = 0;
    virtual void UpdateLineRecords() = 0;
    virtual App::sSteeredPosition SteeredPosition() const = 0;
    virtual double VesselHeading() const = 0;
    virtual int SteeredNode() const = 0;
    virtual bool HasSteeredNode() const = 0;

protected:
    ~IWorkerLineFollowing() = default;
};

// The recording's names and saves: storage names as they are now (they change
// when a recording splits), the batch and the quality report. A new
// recording's name is the Record command's to choose (it asks about or moves
// past an earlier recording); the worker records under the name it is given.
class IWorkerRecordingFiles
{
public:
    virtual std::string GetStoragePath() const = 0;
    // The DTM file, empty when no DTM is stored.
    virtual std::string StoredDtmPath() const = 0;
    virtual bool SaveDatabases(bool database, bool storage) = 0;
    // The names of a new start, moved past a recording that is there already
    // (after a crash the last recording's name would come again).
    virtual void SettleNewStartFileNames() = 0;
    virtual std::string RecordingGuid() const = 0;
    virtual CCtrlBatch* BatchList() const = 0;
    virtual CBatchEntry CopyCurrentBatchEntry() const = 0;
    virtual void WriteQualityReportEntry(int entry) = 0;

protected:
    ~IWorkerRecordingFiles() = default;
};

// Requests exchanged with the user interface (read through the views, answered
// through the operations after them): the utilities the worker starts for the
// operator, the device control entries and the started drivers.
class IWorkerOperatorRequests
{
public:
    virtual const App::sWorkerRequestData& WorkerRequests() const = 0;
    virtual const App::CDeviceControlContainer& DeviceControl() const = 0;
    virtual void SetSocketServerProcess(DWORD processId) = 0;
    virtual void SetTimeSyncDisplayProcess(DWORD processId) = 0;
    virtual void SetLogEditorProcess(DWORD processId) = 0;
    virtual void SetLogEditorClosed() = 0;
    virtual void SetTideManagerProcess(Rux::WindowHandle window, DWORD processId) = 0;
    virtual void ClearSystemIoReset() = 0;
    // Device control: the entries follow the devices; a device's report of
    // its settings goes into its entry (false when it has none); each
    // command sent takes the next sequence number.
    virtual void SetDeviceControlEntries(std::vector<App::sDeviceControlEntry> entries) = 0;
    virtual bool SetReportedDeviceSettings(int deviceId, const CGridRowContainer& rows) = 0;
    virtual void AdvanceDeviceControlSequence() = 0;
    // The started drivers as the driver settings see them: copies of the
    // output-capable entries, and the worker's entries that take part in the
    // taskbar settings by display name (empty again before the worker lets
    // its entries go).
    virtual void SetDriverEntries(std::vector<std::unique_ptr<sDriverEntry>> outputDrivers,
                                  std::map<std::string, sDriverEntry*> taskbar) = 0;
    // The argument of the notification posted next.
    virtual void SetNotificationArgument(int value) = 0;

protected:
    ~IWorkerOperatorRequests() = default;
};

// The settings that remote commands and hot keys read and change.
class IWorkerRemoteSettings
{
public:
    virtual int UseGlobalKeys() const = 0;
    virtual void SetUseGlobalKeys(int value) = 0;
    virtual unsigned DoNotTellAgainFlags() const = 0;
    virtual void AddDoNotTellAgainFlags(unsigned flags) = 0;
    virtual bool RemoteShutDownAllowed() const = 0;
    virtual void SetShutDownAtExit(bool value) = 0;
    virtual void SetSoundVelocitySystem(int systemId) = 0;
    // Why the program cannot do what a remote command that its run state
    // allows asks for (the line cannot be reversed, there is no next line,
    // no transfer method is set, the selected line is not there, the
    // recording it names or starts would have no file); empty when it can.
    // `payload` holds the command's kRemotePayloadSize bytes. The caller
    // holds the document mutex.
    virtual std::string WhyCommandCannotAct(int32_t code, int32_t parameter, const uint8_t* payload) const = 0;

protected:
    ~IWorkerRemoteSettings() = default;
};

// The parts of the document the worker is given. The worker takes the mutex
// around every call of a part that reads or changes the document's state,
// apart from the run state's.
struct sWorkerDocument
{
    App::CDocumentMutex& mutex;
    IWorkerRunState& runState;
    IWorkerRunReports& reports;
    IWorkerTemplate& setup;
    IWorkerResults& results;
    IWorkerLineFollowing& lines;
    IWorkerRecordingFiles& recording;
    IWorkerOperatorRequests& requests;
    IWorkerRemoteSettings& remote;
};
} // namespace Rux::Worker
