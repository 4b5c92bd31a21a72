// The frame's reactions to the worker's notifications and to its own timers:
// CWorkerNotifications decides what each id does; the target below carries
// it out on this frame and its document.
#include "Core/shell/ui/MainFrame.h"
#include "Core/worker/WorkerRequest.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <QGuiApplication>
#include <QWindow>

#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentDeviceControl.h"
#include "Core/app/RemoteDriverControl.h"
#include "Core/app/AnchorHandling.h"
#include "Core/app/ComputationSetup.h"
#include "Core/app/DisplaySets.h"
#include "Core/app/DocumentTitle.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/LineCommands.h"
#include "Core/app/VelocityProfiles.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionCommands.h"
#include "Core/app/StorageChecks.h"
#include "Core/shell/ui/WorkerNotifications.h"
#include "libraries/core/QLog.h"
#include "libraries/ui/DynamicToolBar.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/FileStream.h"

namespace Rux::Shell
{
using Rux::Worker::eFrameNotification;
namespace
{
// The processor load since the previous call, from the kernel's counters.
class CProcessorLoad
{
public:
    // Compares the counters with those kept from the previous call. The first call compares with
    // zero and so gives the average since the system started.
    int Percent()
    {
        // Opened anew on each call to get current figures. Where the file cannot be read, the test
        // below returns 0 and leaves the kept counters as they were.
        Rux::InFile stat("/proc/stat");
        std::string cpu;
        unsigned long long v[8] = {};
        // The line labelled "cpu" sums all processors; the lines for single ones are labelled
        // "cpu0", "cpu1" and so on.
        if (!(stat >> cpu) || cpu != "cpu")
            return 0;
        // The eight columns are user, nice, system, idle, iowait, irq, softirq and steal. The
        // guest columns after them are already contained in user and nice, so reading further
        // would count that time twice.
        for (unsigned long long& x : v)
            stat >> x;
        // Waiting for input or output counts as idle time here, so a busy disk alone does not
        // raise the load.
        const unsigned long long idle = v[3] + v[4];
        unsigned long long total = 0;
        for (unsigned long long x : v)
            total += x;
        // The subtraction is unsigned: if the idle sum falls, which iowait can cause, dIdle wraps
        // to a huge value and the test below turns it into 0.
        const unsigned long long dTotal = total - m_total, dIdle = idle - m_idle;
        // Stored before the test, so a call that returns 0 still moves the starting point for the
        // next one.
        m_total = total;
        m_idle = idle;
        // Two calls within one clock tick give dTotal 0, which must not reach the division.
        if (dTotal == 0 || dIdle > dTotal)
            return 0;
        // Multiplied before dividing to keep the fraction: with 400 ticks passed and 300 of them
        // idle, 100 * 100 / 400 gives 25. The remainder is dropped, not rounded.
        return int((100 * (dTotal - dIdle)) / dTotal);
    }

private:
    unsigned long long m_total = 0;
    unsigned long long m_idle = 0;
};
} // namespace

// Implements all five interfaces CWorkerNotifications works through, so that the deciding code
// needs neither the frame nor the document. Most methods pass straight on to a part of the
// document; others go to the frame or to an optional hook. It keeps no state of its own besides
// the processor counters.
class CMainFrameNotificationTarget : public INotificationWindow,
                                     public INotificationRunState,
                                     public INotificationRecording,
                                     public INotificationSurvey,
                                     public App::IDocumentPort
{
public:
    // Keeps a reference, so the frame must outlive this object; the frame holds it in
    // m_notificationTarget.
    explicit CMainFrameNotificationTarget(CMainFrame& frame) : m_frame(frame) {}

    // Needs a document: the pointer is not tested here. OnWorkerNotification returns early without
    // one, before any method of this class is reached.
    App::CControllerDoc& Doc() const { return *m_frame.m_doc; }
    sNotificationHooks& Hooks() const { return m_frame.m_notificationHooks; }

    bool HasDocument() const override { return m_frame.m_doc != nullptr; }
    void UpdateViews(int hint) override
    {
        // Hooks are optional, and an unset one makes the call do nothing. The same holds for the
        // other hook calls below unless they name a fallback.
        if (Hooks().updateViews)
            Hooks().updateViews(hint);
    }
    void RefreshRecordMenuTexts() override { m_frame.UpdateRecordMenu(); }

    int RunMode() const override { return Doc().RunState().GetRunMode(); }
    void SetStarted(bool on) override { Doc().RunState().SetStarted(on); }
    bool IsIoResetPending() const override { return m_frame.m_ioResetPending; }
    bool IsBatchRun() const override { return Doc().Sessions().IsBatchRun(); }
    bool IsAutoExit() const override { return Doc().RunState().IsAutoExit(); }

    bool LockDocument(const char* caller) override
    {
        (void)caller;
        // The result must be checked: UnlockDocument belongs only to a call that returned true. No
        // scope object releases the mutex here, so each path of the caller has to.
        return Doc().Mutex().Wait(true);
    }
    void UnlockDocument(const char*) override { Doc().Mutex().Release(); }

    void StartTimer(eFrameNotification id, int intervalMs) override { m_frame.StartFrameTimer(id, intervalMs); }
    void KillTimer(eFrameNotification id) override { m_frame.KillFrameTimer(id); }
    bool IsTimerRunning(eFrameNotification id) const override { return m_frame.IsTimerRunning(id); }

    bool IsForeground() const override { return m_frame.isActiveWindow(); }
    void SetToolbarButton(int command, bool enabled) override
    {
        using Rux::UI::Customizable::CDynamicToolBar;
        // All toolbars are visited, because the same command may have a button on more than one.
        for (CDynamicToolBar* toolbar : m_frame.m_toolBars.Toolbars())
        {
            // A negative index means this toolbar has no button for the command.
            const int index = toolbar->CommandToIndex(std::uint32_t(command));
            if (index < 0)
                continue;
            if (QAction* action = toolbar->GetButtonAction(index))
                action->setEnabled(enabled);
        }
    }
    void SetRecordingIndicator(int bitmapId) override
    {
        // Remembered even while there is no status bar, so the state is not lost with the skipped
        // drawing.
        m_frame.m_recordingBitmap = bitmapId;
        if (m_frame.m_statusBar)
            m_frame.m_statusBar->SetPaneBitmap(kIndicatorRecording, bitmapId);
    }
    void SetIndicatorText(const std::string& text) override
    {
        if (m_frame.m_statusBar)
            m_frame.m_statusBar->SetPaneText(kIndicatorText, QString::fromStdString(text));
    }
    // Each call moves the starting point of the measurement, so a second caller would shorten the
    // interval the first one measures.
    int ProcessorLoadPercent() override { return m_load.Percent(); }
    void PostCommand(int command) override
    {
        // Queued, so the command runs from the event loop after the current notification has
        // returned, not nested inside it. The frame is the context object: if it is destroyed
        // first, Qt drops the call and the captured pointer is not used.
        QMetaObject::invokeMethod(
            &m_frame, [frame = &m_frame, command]() { frame->RunKeyCommand(unsigned(command)); }, Qt::QueuedConnection);
    }
    void SetRemoteOutcome(int code, bool taken, const std::string& reason) override
    {
        Doc().RunState().SetRemoteOutcome(code, taken, reason);
    }
    bool SettingsKeepRefused() const override { return Doc().RunState().SettingsKeepRefused(); }
    int TakePendingCommand() override
    {
        // Held until the return, so the argument is taken under the document mutex. Without the
        // lock the result is 0 and the argument stays pending.
        App::CDocumentLock lock(Doc().Mutex());
        if (!lock)
            return 0;
        return Doc().RunState().TakeNotificationArgument();
    }
    unsigned SvpMonitorInterval() const override { return m_frame.m_svpMonitorIntervalMs; }

    void ShowMessageOnce(const std::string& text, unsigned style) override
    {
        ::ShowMessageOnce(CString(text.c_str()), style);
    }
    void Log(int severity, const std::string& text, bool messageBox) override
    {
        // The number must be one of QLog's severities; the cast does not check it.
        const auto level = static_cast<QLog::eSeverity>(severity);
        if (messageBox)
            QLog::LogTextEx(QLog::MaskMessageBox, level, text);
        else
            QLog::LogText(level, text);
    }

    bool StartPlaying() override { return Doc().Sessions().StartPlaying(); }
    bool PlayKey() override { return Doc().Sessions().PlayKey(); }
    void ContinueBatch() override { Doc().Sessions().ContinueBatch(); }
    bool StartRecording(bool ask, bool automatic) override { return Doc().Sessions().StartRecording(ask, automatic); }
    bool PauseRecording(bool ask) override { return Doc().Sessions().PauseRecording(ask); }
    bool StopRecording(bool ask) override { return Doc().Sessions().StopRecording(ask); }
    bool StopQuestionOpen() const override { return Doc().Sessions().StopQuestionOpen(); }
    void CloseWithoutConfirmation() override { Doc().CloseWithoutConfirmation(); }
    bool BeginBackup() override { return Doc().Recording().BeginBackup(); }
    void RunBackup() override { Doc().Recording().RunBackup(); }
    sRecordingFiles RecordingFiles() const override
    {
        // Gathered into a copy, so later changes in the document do not show in a result already
        // handed out.
        sRecordingFiles files;
        files.storagePath = Doc().Storage().GetStoragePath();
        files.backupOptions = Doc().Session().AutoSurvey.Backup.BackupFlag;
        files.dtmType = Doc().Recording().DtmStorageType();
        // Derived from the storage type, where 0 means off; the two fields cannot disagree.
        files.dtmStorageOn = Doc().Recording().DtmStorageType() != 0;
        files.dtmPath = Doc().Recording().GetDtmPath();
        return files;
    }
    void AddBackupFiles(const std::vector<std::pair<std::string, int>>& list, bool emptyFirst) override
    {
        CBackup& backup = Doc().Session().AutoSurvey.Backup;
        // With emptyFirst the list replaces what is pending, otherwise it is appended. An empty
        // list with emptyFirst just clears the queue.
        if (emptyFirst)
            while (backup.GetPendingCount() > 0)
                backup.PopPendingFile();
        for (const auto& [path, kind] : list)
            backup.AddPendingFile(CString(path.c_str()), kind);
    }
    int AutoSurveySplitMode() const override { return Doc().Session().AutoSurvey.AutoSplitMode; }
    void RestartSplitPeriod() override { Doc().Session().AutoSurvey.RestartSplitTimer(); }
    void SetSplitRequested() override { Doc().Recording().RequestSplit(); }
    bool CheckRecordingSplit() override { return Doc().Recording().CheckRecordingSplit(); }
    int CheckDiskSpace(bool ask) override { return Doc().Recording().CheckDiskSpace(ask); }
    sStorageNaming StorageNaming() const override
    {
        const App::sNamingInput& n = Doc().Recording().NamingInput();
        return sStorageNaming{n.namingType, n.userDefinedName, n.prefixSequence, int(n.counter)};
    }
    void SetStorageNaming(const sStorageNaming& naming) override
    {
        // Starts from the document's present values, because only the sequence and the counter are
        // taken over: a changed naming type or user-defined name in the argument has no effect.
        App::sNamingInput n = Doc().Recording().NamingInput();
        n.prefixSequence = naming.prefixSequence;
        // Clamped before the conversion, since -1 would otherwise become 4294967295.
        n.counter = unsigned(std::max(0, naming.counter));
        Doc().Recording().SetNamingInput(n);
    }
    void SetRecordingCounter(unsigned value) override { Doc().Recording().SetRecordingCounter(value); }
    void SettleRecordingFileNames(bool split) override { Doc().Recording().SettleRecordingFileNames(split); }
    bool SetRecordingName(const std::string& name, std::string& movedPast) override
    {
        return Doc().Recording().SetRecordingName(name, &movedPast);
    }
    void RefreshEchosounderControlText() override { Doc().EchosounderLists().RefreshEchosounderControlText(); }
    void RequestWorker(WorkerRequest requests) override { Doc().RunState().RequestWorker(requests); }
    void PassOnWorkerChange(WorkerRequest requests) override { Doc().RunState().PassOnWorkerChange(requests); }
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const override { return Doc().ProjectFolders(); }
    void QualityReportEntry(int kind) override
    {
        if (Hooks().qualityReportEntry)
            Hooks().qualityReportEntry(kind);
    }
    void DailyQualityEvent(int kind) override
    {
        if (Hooks().dailyQualityEvent)
            Hooks().dailyQualityEvent(kind);
    }
    void ShowReadOnlyNotice() override { Doc().Title().ShowReadOnlyNotice(); }
    int EchosounderCount() const override { return Doc().EchosounderLists().EchosounderDefinitions().GetCount(); }

    bool ReverseLineHeading(bool ask) override { return Doc().Lines().ReverseLineHeading(ask); }
    bool SelectNextLine(bool ask) override { return Doc().Lines().SelectNextLine(ask); }
    bool SelectPreviousLine(bool ask) override { return Doc().Lines().SelectPreviousLine(ask); }
    bool ApplyLineSelection(const sLineSelectionRecord& record, bool fromRemote) override
    {
        return m_frame.ApplyLineSelection(record, fromRemote);
    }
    void ClearLineHistoryCurrent() override
    {
        SessionHistory::CHistory& history = Doc().SessionHistory();
        // Masks out this one bit and keeps the other state bits.
        history.SetState(history.GetState() & ~int32_t(SessionHistory::CHistory::StateStatsCurrent));
    }
    void CheckSurveyLine() override
    {
        if (Hooks().checkSurveyLine)
            Hooks().checkSurveyLine();
    }
    void CheckLineDatabaseFiles() override
    {
        if (Hooks().checkLineDatabaseFiles)
            Hooks().checkLineDatabaseFiles();
    }
    void ResetLineOffset() override { Doc().Lines().OnResetLineOffset(); }

    bool ManOverBoard(bool ask, const SYSTEMTIME* sent) override
    {
        // Without a hook the answer is false, the same as a hook that declines.
        return Hooks().manOverBoard ? Hooks().manOverBoard(ask, sent) : false;
    }
    void HandleLocalAnchorSettings() override
    {
        // Here the hook replaces the document's own handling instead of adding to it; exactly one
        // of the two runs.
        if (Hooks().handleLocalAnchorSettings)
            Hooks().handleLocalAnchorSettings();
        else
            Doc().AnchorHandling().HandleLocalAnchorSettings();
    }
    void ExecuteAnchorCommand(const std::vector<uint8_t>& record) override
    {
        if (Hooks().executeAnchorCommand)
        {
            Hooks().executeAnchorCommand(record);
            return;
        }
        CByteArray entry;
        // Sized first, because the copy below writes straight into the array's memory.
        entry.SetSize(static_cast<INT>(record.size()));
        // An empty vector may give a null pointer, which memcpy must not receive even for a length
        // of 0.
        if (!record.empty())
            std::memcpy(entry.GetData(), record.data(), record.size());
        Doc().AnchorHandling().ExecuteAnchorCommand(entry);
    }
    bool RecommendComputationHeights(bool priorityOnly) override
    {
        return Doc().ComputationSetup().RecommendComputationHeights(priorityOnly);
    }
    std::pair<bool, bool> SvpAutoUpdateAndInform() const override
    {
        const App::sSvpSettingsBlock& block = Doc().Profiles().SoundVelocity().settings;
        // The order matters to the caller, as both are plain bools: automatic update first, then
        // informing the user.
        return {block.autoUpdate != 0, block.informUser != 0};
    }
    bool ImportProfileFromSvpSystem() override { return Doc().Profiles().ImportProfileFromSvpSystem(); }
    void ImportSvpFolder(bool keepNewer) override { Doc().Profiles().ImportSvpFolder(keepNewer); }
    void OnDisplayManagerClosed() override { Doc().Displays().OnDisplayManagerClosed(); }
    void ReapplyDisplaySet() override { Doc().Displays().ReapplyDisplaySet(); }
    void ApplyRemoteDriverControl(const std::vector<uint8_t>& archive) override
    {
        if (Hooks().remoteDriverControl)
        {
            // The hook gets the bytes undecoded, so a malformed archive is its own to detect.
            Hooks().remoteDriverControl(archive);
            return;
        }
        // The document's control interface applies the decoded commands
        // (the caller holds the document mutex).
        std::vector<Rux::RemoteDriverControl::Command> commands;
        // Only the decoding stands inside the try. A bad archive therefore changes nothing on the
        // devices, and an error raised while applying the commands is not reported as a decoding
        // error.
        try
        {
            commands = Rux::RemoteDriverControl::DeserializeCommands(archive);
        }
        catch (const Rux::RemoteDriverControl::DeserializationError& e)
        {
            // Translated so that the caller can catch one error type without knowing the
            // decoder's.
            throw RemoteCommandDecodeError(e.what());
        }
        Doc().Devices().OnRemoteDriverCommands(commands);
    }

    void SetSocketServerStarted(int value) override { m_frame.m_socketServerStarted = value; }
    void ToggleTimeSyncDisplay() override
    {
        if (Hooks().toggleTimeSyncDisplay)
            Hooks().toggleTimeSyncDisplay();
    }
    // Zero stands for no window, here and for the log editor below.
    void ClearTideManagerWindow() override { m_frame.m_tideManagerWindow = 0; }
    void SetLogEditorRunning(bool on) override { m_frame.m_logEditorRunning = on; }
    void ClearLogEditorWindow() override { m_frame.m_logEditorWindow = 0; }
    void ToggleLogEditorDisplay() override
    {
        if (Hooks().toggleLogEditorDisplay)
            Hooks().toggleLogEditorDisplay();
    }

private:
    CMainFrame& m_frame;
    CProcessorLoad m_load;
};

namespace
{
// The notifications of the session's course and of the commands that come
// from outside (hot keys, remote commands), which the debug log traces; the
// periodic ones (fix, views, timers) would drown them.
bool TracedNotification(eFrameNotification note)
{
    using enum eFrameNotification;
    // Both ends are included, and the test relies on the numeric order of the ids: a new id placed
    // inside one of these ranges is traced without a change here.
    const auto within = [note](eFrameNotification first, eFrameNotification last) {
        return NotificationId(note) >= NotificationId(first) && NotificationId(note) <= NotificationId(last);
    };
    return within(BeginBackup, RecordingSplit) || within(ReverseLineKey, ManOverBoardRemote) ||
           within(RemoteDiscard, UiCommand) || note == ReapplyDisplaySet || note == OutputOverflow ||
           note == RemoteDriverControl || note == ResetLineOffset;
}
} // namespace

// Entry point for each notification id. The objects that handle it are built on the first one and
// kept for those that follow.
void CMainFrame::OnWorkerNotification(eFrameNotification id)
{
    // Tested before anything else, since both the construction below and the target's Doc() need
    // the document.
    if (!m_doc)
        return;
    if (TracedNotification(id))
        QLog::Log(QLog::Debug, "CMainFrame::OnTimer notification %u", NotificationId(id));
    if (!m_notifications)
    {
        // Made before the notifications object, which is given references to it; the frame's
        // member keeps it alive for them.
        m_notificationTarget = std::make_shared<CMainFrameNotificationTarget>(*this);
        CMainFrameNotificationTarget& target = *m_notificationTarget;
        // The one target is passed once for each of its five interfaces. The document's
        // notification state is fetched at this point and not again later.
        m_notifications = std::make_shared<CWorkerNotifications>(target, target, target, target, target,
                                                                 m_doc->RunState().FrameNotifications());
    }
    m_notifications->OnNotification(id);
}

// Applies a chosen line to the session. For a remote sender slot 0 means the current line and a
// positive slot an additional main line; locally any slot but -1 makes the line current. False can
// also come back after the database was added, so it does not mean that nothing changed.
bool CMainFrame::ApplyLineSelection(const sLineSelectionRecord& record, bool fromRemote)
{
    if (!m_doc)
        return false;
    App::CControllerDoc& doc = *m_doc;
    // The worker follows the session's lines on its own thread under the
    // document mutex: the selection adds and changes lines under it too.
    App::CDocumentLock lock(doc.Mutex());
    if (!lock)
        return false;
    CSession& session = doc.Session();
    const bool busy = doc.RunState().IsRecording() || doc.RunState().IsPaused() || doc.RunState().IsPlaying();
    // While recording, paused or playing, the current line must stay, so only a remote choice for
    // an additional main line gets through.
    if (busy && (!fromRemote || record.mainLineSlot <= 0))
        return false;
    // Bounded by the field's size, because a path that fills the whole field has no terminating
    // zero.
    const std::string path(record.path, strnlen(record.path, sizeof record.path));
    std::error_code ec;
    // The overload with an error code does not throw: an unreadable path counts as a missing file.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    session.AddLineDatabase(CString(path.c_str()), false, record.databaseKind == 1);
    // A record without a line number ends here with its database added but no line selected.
    if (record.lineNumber <= 0)
        return false;
    // Slot 0 gives true from either side. Slot 2 gives true locally but false from remote, where
    // it is handled as an additional main line below.
    const bool makeCurrent = fromRemote ? record.mainLineSlot == 0 : record.mainLineSlot != -1;
    if (session.SelectLineByRecord(record.lineNumber, CString(path.c_str()), makeCurrent) == 0)
        return false;
    const bool reversed = record.reversed != 0;
    if (makeCurrent)
    {
        CSurveyLine* line = session.GetCurrentLine();
        if (line == nullptr)
            return false;
        // Turned only when the direction differs, so applying the same record again does not turn
        // the line back.
        if (line->HasFlag(CSurveyLine::FlagReversed) != reversed)
            line->Reverse(false);
        doc.Lines().UpdateLineRecord(0);
        return true;
    }
    if (fromRemote && record.mainLineSlot > 0)
    {
        CSurveyLine* line = session.FindLine(CString(path.c_str()), record.lineNumber);
        if (line == nullptr)
            return false;
        // Changed as a copy and written back whole, which keeps the slot's fields other than the
        // record number and file.
        CSession::sAddMainLine main = session.GetAdditionalMainLine(record.mainLineSlot);
        main.Record = line->GetRecordNumber();
        // Cuts a name longer than the field and still terminates it.
        std::snprintf(main.File, sizeof main.File, "%s", line->GetFileName().c_str());
        session.SetAdditionalMainLine(record.mainLineSlot, main);
        if (line->HasFlag(CSurveyLine::FlagReversed) != reversed)
            line->Reverse(false);
        std::string name = line->GetLineName();
        // Works on a copy, so the search ignores case and the line keeps its name. The unsigned
        // char parameter matters: toupper is undefined for negative values.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        const std::size_t at = name.find("DIDAZ");
        if (at != std::string::npos)
        {
            // Reads the decimal number right after the five letters; without digits it is 0. The
            // offset reaches at most the terminating zero, so atoi stays inside the string.
            const int flags = name.size() < 6 ? 0 : std::atoi(name.c_str() + at + 5);
            // "DIDAZ12" gives 12, which contains the bit 8, and the selection stays. "DIDAZ5"
            // gives 5, which does not, and the block below runs.
            if ((flags & 8) == 0)
            {
                int index = -1;
                // SelectLine takes an index while FindLine gave a pointer, so the position is
                // found by comparing addresses; -1 remains if there is no match.
                for (int i = 0; i < session.GetLineCount(); ++i)
                    if (session.GetLine(i) == line)
                        index = i;
                if (index >= 0)
                    session.SelectLine(index, false);
            }
        }
        // The slot tells which record to refresh; the branch for the current line passes 0.
        doc.Lines().UpdateLineRecord(record.mainLineSlot);
        return true;
    }
    // Reached with slot -1 locally or a negative slot from remote: the line is selected, but its
    // direction is left alone even if the record says reversed.
    return true;
}
} // namespace Rux::Shell
