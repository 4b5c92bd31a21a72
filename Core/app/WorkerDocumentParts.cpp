// The document's side of the worker's view: the adapters declared in
// WorkerDocumentParts.h, over the document's parts. The document reaches
// them only through MakeWorkerDocumentView, so that nothing it includes
// needs them. The worker holds the document mutex around every call here
// but the run state's.
#include "Core/app/WorkerDocumentParts.h"
#include "Core/worker/WorkerRequest.h"

#include "Core/app/ControllerDoc.h"
#include "Core/app/BatchRun.h"
#include "Core/app/WorkerExchange.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/ObservationSources.h"
#include "Core/app/RunState.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentMessages.h"
#include "Core/app/VelocityProfiles.h"
#include "Core/app/StorageChecks.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/SessionCommands.h"
#include "Core/app/QualityReports.h"
#include "Core/app/LineCommands.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/DocumentOpenSteps.h"
#include "Core/app/DocumentDeviceControl.h"
#include "Core/app/DisplaySets.h"
#include "Core/app/ComputationSet.h"
#include "Core/app/RunPlanFromDocument.h"
#include "Core/worker/ArchiveImage.h"
#include "Core/worker/LineFollowing.h"
#include "Core/worker/LineOffsetInfo.h"
#include "Core/worker/RemoteCommands.h"
#include "libraries/ipc/ModuleResultRecords.h"

#include <cstring>
#include <filesystem>

namespace Rux::App
{
// Gives the worker its view of the document through a set of small adapters, one for each
// interface the worker knows. Each adapter holds a reference to the document and passes calls on
// to the part concerned, so the state lives in the document and not here. Results flow in through
// CResults, requests and settings flow out through the others, and CRemoteSettings judges remote
// commands before they are carried out. CWorkerDocumentParts owns the adapters, and
// MakeWorkerDocumentView hands out their combined view with shared ownership.
class CWorkerDocumentParts::CRunState final : public Worker::IWorkerRunState, public Worker::IWorkerRunReports
{
public:
    explicit CRunState(CControllerDoc& doc) : m_doc(doc) {}
    int GetRunMode() const override { return m_state.GetRunMode(); }
    sModuleTimeouts Timeouts() const override { return m_doc.Settings().Timeouts(); }
    bool CrashedProcess() const override { return m_state.CrashedProcess(); }
    void SetCrashedProcess() override { m_state.SetCrashedProcess(); }
    bool IsRecording() const override { return m_state.IsRecording(); }
    bool IsPlaying() const override { return m_state.IsPlaying(); }
    bool IsPaused() const override { return m_state.IsPaused(); }
    void SetRecording(bool value) override { m_state.SetRecording(value); }
    void SetPlaying(bool value) override { m_state.SetPlaying(value); }
    void SetPaused(bool value) override { m_state.SetPaused(value); }
    int StorageWriteError() const override { return m_state.StorageWriteError(); }
    void SetStorageWriteError(int error) override { m_state.SetStorageWriteError(error); }
    std::string UnwrittenRecording() const override { return m_state.UnwrittenRecording(); }
    void SetUnwrittenRecording(const std::string& path) override { m_state.SetUnwrittenRecording(path); }
    bool BackupBusy() const override { return m_doc.Recording().BackupBusy(); }
    bool StopQuestionOpen() const override { return m_doc.Sessions().StopQuestionOpen(); }
    void SetStalledRecording(const std::string& text) override { m_state.SetStalledRecording(text); }
    void SetUnansweredModule(const std::string& text) override { m_state.SetUnansweredModule(text); }
    void SetWaitingSplit(const std::string& written, const std::string& next) override
    {
        m_state.SetWaitingSplit(written, next);
    }
    void AwaitRemoteOutcome(int code) override { m_state.AwaitRemoteOutcome(code); }
    void SetRemoteOutcome(int code, bool taken, const std::string& reason) override
    {
        m_state.SetRemoteOutcome(code, taken, reason);
    }
    void SetRemoteOutcomeLate(int code, const std::string& reason) override
    {
        m_state.SetRemoteOutcomeLate(code, reason);
    }
    std::optional<Worker::sRemoteOutcome> TakeRemoteOutcome() override { return m_state.TakeRemoteOutcome(); }
    void SetLastRecordingRequest(Worker::WorkerRequest request) override { m_state.SetLastRecordingRequest(request); }
    Worker::WorkerRequest TakeRequests() override { return m_state.TakeRequests(); }
    std::optional<CRUXTime> TakeSplitAskedAt() override { return m_state.TakeSplitAskedAt(); }
    Worker::WorkerRequest WithdrawRequests(Worker::WorkerRequest of) override { return m_state.WithdrawRequests(of); }
    // The three names are returned in the order of the structure's members: cycle, cycle ready,
    // key. Swapping two would still compile, and the worker would use the wrong event.
    Worker::sWorkerEventNames EventNames() const override
    {
        return {m_state.CycleEventName(), m_state.CycleReadyEventName(), m_state.KeyEventName()};
    }
    void CloseWithoutConfirmation() override { m_doc.CloseWithoutConfirmation(); }
    void PushFrameNotification(sFrameNotification notification) override
    {
        m_state.FrameNotifications().Push(std::move(notification));
    }

private:
    CControllerDoc& m_doc;
    // Initialised from m_doc, so it must stay declared after it: members are set up in the order
    // of declaration. The full name is needed because this nested class has the same name as the
    // type it refers to.
    Rux::App::CRunState& m_state = m_doc.RunState();
};

// Serves the template and the session to the worker, partly as archived byte images. The two
// observation source calls read the run mode from the run state at the moment of the call, so the
// mode must be settled before they are made.
class CWorkerDocumentParts::CTemplate final : public Worker::IWorkerTemplate
{
public:
    explicit CTemplate(CControllerDoc& doc) : m_doc(doc) {}
    std::shared_ptr<const Worker::sRunPlan> MakeRunPlan() override { return App::MakeRunPlan(m_doc); }
    void SetReplayBufferName(const std::string& name) override { m_doc.RunState().SetReplayBufferName(name); }
    void SetObservationSources() override
    {
        // The replay buffer's name is taken from the run state, so SetReplayBufferName has to come
        // before this call for the sources to refer to the new buffer.
        m_doc.ObservationSources().SetObservationSources(m_doc.RunState().GetRunMode(),
                                                         m_doc.RunState().GetReplayBufferName());
    }
    void SetInternalObservationSources() override
    {
        m_doc.ObservationSources().SetInternalObservationSources(m_doc.RunState().GetRunMode());
    }
    bool CopySystemObservations(int systemId, CObsDefList& target, const char* source) const override
    {
        return m_doc.ObservationSources().CopySystemObservations(systemId, target, source);
    }
    bool CopySystemHeightAidingObservations(int systemId, CObsDefList& target, const char* source) const override
    {
        return m_doc.ObservationSources().CopySystemHeightAidingObservations(systemId, target, source);
    }
    int GetActiveComputationCount() override { return m_doc.ComputationSet().GetActiveComputationCount(); }
    // Clears this one bit and leaves the other fix flags as they are.
    void ClearFixDefinitionChanged() override { m_doc.Session().FixDef.m_nFlags &= ~FIX_FLAG_RESET_UNIQUE; }
    bool SessionImage(std::vector<uint8_t>& bytes) override
    {
        // The modules always receive every section of the session.
        m_doc.Session().SectionFlags = 0xFFFF;
        // The section flags are set on the document's own session, not on a copy, and must be set
        // before the archiving that reads them. They stay set afterwards.
        return Worker::ArchiveImage(m_doc.Session(), bytes, "CWorker::SendSessionSettings");
    }
    bool SessionHistoryImage(std::vector<uint8_t>& bytes) override
    {
        return Worker::ArchiveImage(m_doc.SessionHistory(), bytes, "CWorker::SendSessionSettings");
    }
    int DisplayWindowMode() const override
    {
        // Freezing wins over shared settings: with both on the mode is 1, with only shared
        // settings 2, with neither 0.
        return m_doc.Displays().State().enableFreeze ? 1 : (m_doc.Displays().State().loadSharedSettings ? 2 : 0);
    }
    const CAnchorDefList& AnchorDefinitions() const override { return m_doc.Settings().Operations().anchorDefinitions; }

private:
    CControllerDoc& m_doc;
};

// Takes in what the worker found in a cycle and shares it out to the document's parts. Optional
// members that are empty leave the part they belong to untouched.
class CWorkerDocumentParts::CResults final : public Worker::IWorkerResults
{
public:
    explicit CResults(CControllerDoc& doc) : m_doc(doc) {}
    const sResultReaderSettings& ReaderSettings() const override { return m_doc.Exchange().ReaderSettings(); }
    // Two things happen to the results: single values go to the parts that own them, and the whole
    // set then replaces the one kept in the exchange. The replay pass is completed last, since it
    // relies on the steered position set at the top.
    void PublishResults(const sWorkerResults& results) override
    {
        // What the worker has not found yet stays as the document had it.
        if (results.steeredPosition)
        {
            m_doc.Lines().SetSteeredPosition((*results.steeredPosition)[0], (*results.steeredPosition)[1]);
        }
        if (results.replayProgress)
        {
            m_doc.RunState().SetReplayProgress(
                {results.replayProgress->percent, results.replayProgress->speed, results.replayProgress->remaining});
        }
        if (results.fixInformation)
        {
            // The fix is kept twice: the full information with the requests, and its number with
            // the recording. Both must change together.
            m_doc.Exchange().Requests().fixInformation = *results.fixInformation;
            m_doc.Recording().SetCurrentFix(results.fixInformation->Record().fixNumber);
        }
        if (results.anchorResults)
            m_doc.Settings().Operations().anchorResults = *results.anchorResults;
        // These texts are a queue, not a state: new ones go behind those still waiting. With two
        // waiting and three arriving, five are held.
        auto& texts = m_doc.Settings().Operations().anchorHandlingTexts;
        texts.insert(texts.end(), results.anchorHandlingTexts.begin(), results.anchorHandlingTexts.end());
        m_doc.Exchange().Results() = results;
        // The texts were queued above, so the stored copy drops them; otherwise a reader of both
        // places would meet them twice.
        m_doc.Exchange().Results().anchorHandlingTexts.clear();
        // A replay pass's start waits for the pass's first position.
        m_doc.Quality().CompleteReplayPassStart();
    }

private:
    CControllerDoc& m_doc;
};

// Lets the worker follow the session's lines. Measuring can also change the document, as a route
// that has moved to another section gets its line record refreshed.
class CWorkerDocumentParts::CLineFollowing final : public Worker::IWorkerLineFollowing
{
public:
    explicit CLineFollowing(CControllerDoc& doc) : m_doc(doc) {}
    const CSession& Session() const override { return m_doc.Session(); }
    const SessionHistory::CHistory& SessionHistory() const override { return m_doc.SessionHistory(); }
    bool MeasureFollowedLine(int index, const Results::sPositionResult& at, double searchDistance,
                             float (&values)[8]) override
    {
        // The index picks the followed line; without such a line the result is false and `values`
        // is left untouched.
        CSurveyLine* line = Worker::FollowedLine(m_doc.Session(), index);
        if (!line)
            return false;
        Worker::ComputeLineValues(*line, at, searchDistance, values);
        // Compared after the values are computed. If the record still says section 2 while the
        // route is now at 3, the record is updated without refreshing the route texts; with equal
        // sections it is left alone, which spares the update in most cycles.
        if (line->GetLineType() == CSurveyLine::Route &&
            line->GetCurrentSectionIndex() != m_doc.Lines().LineRecord(index).currentSection)
            m_doc.Lines().UpdateLineRecord(index, false);
        return true;
    }
    sAutoSurveyLineAnswers MeasureAutoSurveyLine(int ruleType, double e, double n) override
    {
        // Automatic line choice always measures against the line at index 0, never an additional
        // main line.
        return Worker::MeasureAutoSurveyLine(Worker::FollowedLine(m_doc.Session(), 0), ruleType, e, n);
    }
    void SetAdditionalMainLine(int index, const CSession::sAddMainLine& line) override
    {
        m_doc.Lines().SetAdditionalMainLine(index, line);
    }
    void UpdateCurrentRouteInfo() override { m_doc.Lines().UpdateCurrentRouteInfo(); }
    void UpdateLineHistoryStatistics() override { m_doc.Lines().UpdateLineHistoryStatistics(); }
    void LoadSessionHistoryFile() override { m_doc.OpenSteps().LoadSessionHistoryFile(); }
    const sSteeredLine& LineRecord(int index) const override { return m_doc.Lines().LineRecord(index); }
    void UpdateLineRecord(int index, bool refreshRouteTexts) override
    {
        m_doc.Lines().UpdateLineRecord(index, refreshRouteTexts);
    }
    void UpdateLineRecords() override { m_doc.Lines().UpdateLineRecords(); }
    sSteeredPosition SteeredPosition() const override { return m_doc.Lines().SteeredPosition(); }
    double VesselHeading() const override { return m_doc.Lines().VesselHeading(); }
    int SteeredNode() const override { return m_doc.Lines().SteeredNode(); }
    bool HasSteeredNode() const override { return m_doc.Lines().HasSteeredNode(); }

private:
    CControllerDoc& m_doc;
};

// Brings together what the worker needs for recording files: paths, the saving of the databases,
// the batch list and the quality report.
class CWorkerDocumentParts::CRecordingFiles final : public Worker::IWorkerRecordingFiles
{
public:
    explicit CRecordingFiles(CControllerDoc& doc) : m_doc(doc) {}
    std::string GetStoragePath() const override { return m_doc.Storage().GetStoragePath(); }
    std::string StoredDtmPath() const override { return m_doc.Recording().StoredDtmPath(); }
    bool SaveDatabases(bool database, bool storage) override { return m_doc.SaveDatabases(database, storage); }
    void SettleNewStartFileNames() override { m_doc.Recording().SettleFreeRecordingFileNames(); }
    std::string RecordingGuid() const override { return m_doc.Recording().RecordingGuid(); }
    // The list is lent, not handed over: the batch run keeps it, and the caller must not delete
    // it. The current entry below is given as a copy instead.
    CCtrlBatch* BatchList() const override { return m_doc.BatchRun().List(); }
    CBatchEntry CopyCurrentBatchEntry() const override { return m_doc.Sessions().CopyCurrentBatchEntry(); }
    void WriteQualityReportEntry(int entry) override { m_doc.Quality().WriteQualityReportEntry(entry); }

private:
    CControllerDoc& m_doc;
};

// Shows the worker what the operator asked for and writes back what the worker learned, such as
// the process ids of programs it deals with. The two read calls return references into the
// document, so a later write through this adapter is visible through them.
class CWorkerDocumentParts::COperatorRequests final : public Worker::IWorkerOperatorRequests
{
public:
    explicit COperatorRequests(CControllerDoc& doc) : m_doc(doc) {}
    const sWorkerRequestData& WorkerRequests() const override { return m_doc.Exchange().Requests(); }
    const CDeviceControlContainer& DeviceControl() const override { return m_doc.Devices().Entries(); }
    void SetSocketServerProcess(DWORD processId) override
    {
        m_doc.Exchange().Requests().socketServer.processId = processId;
    }
    void SetTimeSyncDisplayProcess(DWORD processId) override
    {
        m_doc.Exchange().Requests().timeSyncDisplay.processId = processId;
    }
    void SetLogEditorProcess(DWORD processId) override
    {
        m_doc.Exchange().Requests().logEditor.processId = processId;
        m_doc.Exchange().Requests().logEditorDisplayId = processId;
    }
    void SetLogEditorClosed() override { m_doc.Exchange().Requests().logEditorOpen = false; }
    void SetTideManagerProcess(Rux::WindowHandle window, DWORD processId) override
    {
        // Window and process id belong to the same program and are stored together, so that
        // neither is left over from an earlier one.
        m_doc.Exchange().Requests().tideManagerWindow = window;
        m_doc.Exchange().Requests().tideManagerProcessId = processId;
    }
    void ClearSystemIoReset() override { m_doc.Exchange().Requests().systemIoReset = false; }
    void SetDeviceControlEntries(std::vector<sDeviceControlEntry> entries) override
    {
        // Replaces the whole list and leaves the counter alone; AdvanceDeviceControlSequence steps
        // that separately.
        m_doc.Devices().Entries().entries = std::move(entries);
    }
    bool SetReportedDeviceSettings(int deviceId, const CGridRowContainer& rows) override
    {
        return m_doc.Devices().SetReportedDeviceSettings(deviceId, rows);
    }
    void AdvanceDeviceControlSequence() override { ++m_doc.Devices().Entries().counter; }
    // The vector owns its driver entries, while the map holds plain pointers and owns nothing.
    // Both are handed over in one call so that the map never outlives a change of the entries it
    // may point to.
    void SetDriverEntries(std::vector<std::unique_ptr<Worker::sDriverEntry>> outputDrivers,
                          std::map<std::string, Worker::sDriverEntry*> taskbar) override
    {
        m_doc.DriverSetup().SetDriverEntries(std::move(outputDrivers), std::move(taskbar));
    }
    void SetNotificationArgument(int value) override { m_doc.RunState().SetNotificationArgument(value); }

private:
    CControllerDoc& m_doc;
};

// Gives remote commands access to the few settings they may change, and tells before a command
// runs why it could not act.
class CWorkerDocumentParts::CRemoteSettings final : public Worker::IWorkerRemoteSettings
{
public:
    explicit CRemoteSettings(CControllerDoc& doc) : m_doc(doc) {}
    int UseGlobalKeys() const override { return m_doc.Settings().UseGlobalKeys(); }
    void SetUseGlobalKeys(int value) override { m_doc.Settings().SetUseGlobalKeys(value); }
    unsigned DoNotTellAgainFlags() const override { return m_doc.Settings().DoNotTellAgainFlags(); }
    void AddDoNotTellAgainFlags(unsigned flags) override { m_doc.Settings().AddDoNotTellAgainFlags(flags); }
    bool RemoteShutDownAllowed() const override { return m_doc.Settings().Operations().remoteShutDownAllowed; }
    void SetShutDownAtExit(bool value) override { m_doc.Settings().Operations().shutDownAtExit = value; }
    void SetSoundVelocitySystem(int systemId) override { m_doc.Profiles().SetSoundVelocitySystem(systemId); }
    // An empty text means that nothing speaks against the command, and a code not listed here gets
    // one as well. Only the codes that look at `payload` need it: 1, 15 and 17.
    std::string WhyCommandCannotAct(int32_t code, int32_t parameter, const uint8_t* payload) const override
    {
        const char* why = nullptr;
        switch (code)
        {
        case 1: return MissingSelectedLine(payload);
        case 3:
        case 15: {
            // The line is tested before the pause, so a paused recording does not hide a selection
            // that cannot be made.
            if (code == 15)
                if (std::string missing = MissingSelectedLine(payload); !missing.empty())
                    return missing;
            // A resumed recording writes on into its file.
            if (m_doc.RunState().IsPaused())
                return {};
            // Reached only when nothing is paused, when the command would have to begin a new
            // recording.
            return m_doc.Recording().WhyRecordingCannotStart();
        }
        case 6: return m_doc.Recording().WhyDiskCannotTakeRecording();
        case 7:
        case 8: return m_doc.Lines().AdjacentLineRefusal();
        case 9: why = m_doc.Lines().ReverseRefusal(); break;
        // A new profile is taken from the system the parameter names.
        case 12: return m_doc.Profiles().WhyNotSvpSystem(parameter);
        // These refusals are plain text constants where null means "none"; the return at the end
        // turns null into an empty text, since a std::string must not be built from a null
        // pointer.
        case 13: why = m_doc.Recording().BackupEnabled() ? nullptr : DocText::kNoTransferMethod; break;
        // The set is restored from what is open.
        case 18: return m_doc.Displays().WhyNoDisplaySet();
        case 17: {
            // Outside input: the text ends inside the payload or at its end.
            const char* text = reinterpret_cast<const char*>(payload);
            return m_doc.Recording().WhyRecordingNameRefused(
                std::string(text, strnlen(text, kRemoteCommandPayloadSize)));
        }
        default: break;
        }
        return why ? why : "";
    }

private:
    // A line selection (code 1, and code 15 which records on it) acts on the
    // line it names: a line database that is not there, or one without that
    // line, leaves the frame nothing to select, and code 15 would record on
    // whichever line is current. A selection without a line number only adds
    // its database, and code 15 then records on the current line.
    std::string MissingSelectedLine(const uint8_t* payload) const
    {
        // Copied out because the payload is raw bytes without a promised alignment. The caller
        // must supply at least as many bytes as the record has.
        Worker::sLineSelectionRecord record{};
        std::memcpy(&record, payload, sizeof record);
        // The path comes from outside and may fill its field without a terminator, so reading
        // stops at the field's end.
        const std::string path(record.path, strnlen(record.path, sizeof record.path));
        std::error_code ec;
        // An empty path is refused like a missing file. The error code keeps a path that cannot be
        // queried from throwing; it simply counts as not there.
        if (path.empty() || !std::filesystem::is_regular_file(path, ec))
            return DocText::FormatText(DocText::kSelectedDatabaseMissing, path);
        if (record.lineNumber <= 0)
            return {};
        // Filled when the database cannot be read. It separates two answers: a readable database
        // without the line, and one whose content is unknown.
        std::string unreadable;
        if (!m_doc.Session().LineDatabaseHoldsLine(CString(path.c_str()), record.lineNumber, unreadable))
            return unreadable.empty()
                       ? DocText::FormatText(DocText::kSelectedLineMissing, {std::to_string(record.lineNumber), path})
                       : DocText::FormatText(DocText::kSelectedDatabaseUnreadable, {path, unreadable});
        return {};
    }

    CControllerDoc& m_doc;
};

// The run state adapter appears twice in the view because it serves two interfaces, the state and
// the reports. The view refers to the adapters, so m_view must be declared after them in the
// class: members are initialised in the order of declaration, not in the order written here.
CWorkerDocumentParts::CWorkerDocumentParts(CControllerDoc& doc)
    : m_runState(std::make_unique<CRunState>(doc)), m_template(std::make_unique<CTemplate>(doc)),
      m_results(std::make_unique<CResults>(doc)), m_lines(std::make_unique<CLineFollowing>(doc)),
      m_recording(std::make_unique<CRecordingFiles>(doc)), m_requests(std::make_unique<COperatorRequests>(doc)),
      m_remote(std::make_unique<CRemoteSettings>(doc)), m_view{doc.Mutex(),  *m_runState, *m_runState,
                                                               *m_template,  *m_results,  *m_lines,
                                                               *m_recording, *m_requests, *m_remote}
{}

// Defined here because the adapters are complete types only in this file, and deleting them
// through unique_ptr needs the complete types.
CWorkerDocumentParts::~CWorkerDocumentParts() = default;

// The document is only referred to, not owned, so it must outlive every copy of the returned
// pointer.
std::shared_ptr<const Worker::sWorkerDocument> MakeWorkerDocumentView(CControllerDoc& doc)
{
    auto parts = std::make_shared<CWorkerDocumentParts>(doc);
    // Taken before the return, as `parts` is empty once it has been moved from.
    const Worker::sWorkerDocument* view = &parts->View();
    // The returned pointer shares the ownership of the parts but points at the view inside them.
    // The adapters therefore live as long as someone holds the view, and no caller needs to know
    // about the parts.
    return {std::move(parts), view};
}
} // namespace Rux::App
