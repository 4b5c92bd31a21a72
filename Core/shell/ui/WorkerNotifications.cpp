/*
 * Turns each notification id into calls on the window, run-state, recording and survey interfaces.
 * OnNotification is the entry: it drops everything while there is no document, turns away
 * recording commands while the stop question is open, and then calls an interface directly or goes
 * to a private method. Ids that carry data draw their entry from m_queue, so the entry has to be
 * queued before its id is handled. Members link ids over time: BeginBackup arms RunBackup,
 * RecordingStarted lets Stopped advance the naming, and driver-control archives wait out a busy
 * document.
 */
#include "Core/shell/ui/WorkerNotifications.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "libraries/core/QLog.h"
#include "platform/win32/MessageBox.h"

namespace Rux::Shell
{
using Rux::Worker::eFrameNotification;
using Rux::Worker::eViewHint;
using Rux::Worker::HintValue;
using Rux::Worker::ViewHintOf;

namespace
{
bool ContainsEither(const std::string& text, const char* a, const char* b)
{
    return text.find(a) != std::string::npos || text.find(b) != std::string::npos;
}

std::string RemoveExtension(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of("/\\");
    // A dot before the last separator belongs to a directory: "run.1/line" comes back unchanged,
    // while "run.1/line.db" becomes "run.1/line".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

// The command a notification that changes the recording stands for, as the
// log names it.
const char* RecordingCommandName(eFrameNotification id)
{
    // Every id not listed reads as "Stop", so the name means something only for ids that
    // NotificationChangesRecording has accepted.
    switch (id)
    {
    case eFrameNotification::RecordKey:
    case eFrameNotification::RecordAutoSurvey:
    case eFrameNotification::RecordRemote: return "Record";
    case eFrameNotification::PlayKey: return "Play";
    case eFrameNotification::Pause: return "Pause";
    case eFrameNotification::Split: return "Split";
    default: return "Stop";
    }
}
} // namespace

sLineSelectionRecord LineSelectionFromPayload(const std::vector<uint8_t>& payload)
{
    sLineSelectionRecord record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, payload.data(), std::min(payload.size(), sizeof record));
    // A path that fills the whole array loses its last character here; without the terminator,
    // reading it as a string would run on past the array.
    record.path[sizeof record.path - 1] = '\0';
    return record;
}

std::string TextFromPayload(const std::vector<uint8_t>& payload)
{
    // The limit holds when no zero byte is found, so the text then ends there or at the payload's
    // end. The bytes 'A', 'B', 0, 'C' give "AB"; an empty payload gives an empty string.
    const std::size_t limit = std::min(payload.size(), Rux::App::kRemoteCommandPayloadSize);
    const auto end = std::find(payload.begin(), payload.begin() + std::ptrdiff_t(limit), uint8_t(0));
    return std::string(payload.begin(), end);
}

// The storage database is listed whatever the options say. With backupOptions 0x12, DTM storage
// on, a non-zero dtmType and storagePath "d/line.db", the DTM file follows, then "d/line.xtf" for
// an enabled entry without suffix and "d/line-2.xtf" for one with suffix "2".
std::vector<std::pair<std::string, int>> RecordingBackupFiles(const sRecordingFiles& files)
{
    std::vector<std::pair<std::string, int>> list;
    list.emplace_back(files.storagePath, 1);
    // The option bit alone is not enough: the DTM file must also have been stored and be of a
    // non-zero type, or a path that was not written could enter the list.
    if ((files.backupOptions & 2) != 0 && files.dtmStorageOn && files.dtmType != 0)
        list.emplace_back(files.dtmPath, 2);
    if ((files.backupOptions & 0x10) != 0)
    {
        const std::string base = RemoveExtension(files.storagePath);
        for (const sRecordingFiles::sXtf& entry : files.xtf)
        {
            if (!entry.enabled)
                continue;
            list.emplace_back(entry.suffix.empty() ? base + ".xtf" : base + "-" + entry.suffix + ".xtf", 5);
        }
    }
    return list;
}

// Types 1 and 2 advance prefixSequence in any case, and type 6 does so for the counter; otherwise
// a number moves only when the user-defined text holds its placeholder. Type 4 with "#P_#C"
// advances both, type 4 with "#C" only the counter, and types 0 and 3 leave both as they are.
void AdvanceStorageNaming(sStorageNaming& naming)
{
    const int t = naming.type;
    const bool projectName = ContainsEither(naming.userDefined, "#P", "#p");
    const bool counter = ContainsEither(naming.userDefined, "#C", "#c");
    if (t == 1 || t == 2 || ((t == 4 || t == 5 || t == 6) && projectName))
        ++naming.prefixSequence;
    if (t == 6 || ((t == 2 || t == 4 || t == 5) && counter))
        ++naming.counter;
}

void CWorkerNotifications::OnNotification(eFrameNotification id)
{
    // Every reaction below may reach into the document, so without one the id is dropped, with no
    // view update and no remote outcome.
    if (!m_runState.HasDocument())
        return;
    // A key or command that came while the operator is asked whether to
    // stop recording: the answer decides, nothing is started, paused, split
    // or stopped meanwhile.
    if (Rux::Worker::NotificationChangesRecording(id) && m_recording.StopQuestionOpen())
    {
        const std::string text =
            std::string(RecordingCommandName(id)) + ": not taken while " + Rux::Worker::kStopQuestionOpenRefusal;
        m_window.Log(QLog::Info, text, false);
        // Whoever waits for its outcome hears it.
        const int code = id == eFrameNotification::Stop    ? kRemoteStopCode
                         : id == eFrameNotification::Split ? kRemoteSplitCode
                         : id == eFrameNotification::RecordKey || id == eFrameNotification::RecordRemote
                             ? kRemoteRecordCode
                             : 0;
        // RecordAutoSurvey, PlayKey and Pause yield 0: their refusal is logged, but no remote
        // outcome is set for them.
        if (code != 0)
            m_runState.SetRemoteOutcome(code, false, text);
        return;
    }
    switch (id)
    {
    case eFrameNotification::DisplayManagerClosed: m_survey.OnDisplayManagerClosed(); return;
    // The backup runs in two steps: BeginBackup only agrees to it and starts a timer, whose tick
    // comes back as RunBackup after kBackupDelayMs.
    case eFrameNotification::BeginBackup:
        if (m_recording.BeginBackup())
        {
            m_window.StartTimer(eFrameNotification::RunBackup, kBackupDelayMs);
            m_backupPending = true;
        }
        return;
    case eFrameNotification::RunBackup:
        // The flag makes one BeginBackup lead to one run. Timer and flag are both cleared before
        // the backup starts, so a tick that was already under way, or one that arrives during the
        // backup, finds nothing pending.
        if (m_backupPending)
        {
            m_window.KillTimer(eFrameNotification::RunBackup);
            m_backupPending = false;
            m_recording.RunBackup();
        }
        return;
    case eFrameNotification::RecordingStarted: RecordingStarted(); return;
    case eFrameNotification::Stopped: Stopped(); return;
    case eFrameNotification::PlayingStarted: PlayingStarted(); return;
    case eFrameNotification::Paused: Paused(); return;
    case eFrameNotification::RecordingSplit: RecordingSplit(); return;
    case eFrameNotification::CycleStarted: CycleStarted(); return;
    case eFrameNotification::LoopEnded:
        m_runState.SetStarted(false);
        m_window.UpdateViews(ViewHintOf(id));
        return;
    case eFrameNotification::Blink: RecordingIndicator(); return;
    case eFrameNotification::DiskSpace: m_recording.CheckDiskSpace(false); return;
    case eFrameNotification::SocketServerStarted: m_window.SetSocketServerStarted(1); return;
    case eFrameNotification::SocketServerEnded: m_window.SetSocketServerStarted(0); return;
    case eFrameNotification::TimeSyncDisplayStarted: m_window.ToggleTimeSyncDisplay(); return;
    // These ids stop here on purpose of the table: left to the default case, they would go to the
    // views as an update hint.
    case eFrameNotification::TimeSyncDisplayEnded:
    case eFrameNotification::TideManagerStarted:
    case eFrameNotification::LoopQuiet:
    case eFrameNotification::EchosounderSettingsAtStart:
    case eFrameNotification::AnchorResults: return;
    case eFrameNotification::TideManagerGone: m_window.ClearTideManagerWindow(); return;
    // The result is dropped here; only the Split case below, which has a sender waiting, turns a
    // false into an outcome.
    case eFrameNotification::SplitCheck: m_recording.CheckRecordingSplit(); return;
    // For the line commands, the key variants pass true for ask and the remote variants false,
    // since a remote command must not wait for an operator's answer.
    case eFrameNotification::ReverseLineKey: m_survey.ReverseLineHeading(true); return;
    case eFrameNotification::NextLineKey: m_survey.SelectNextLine(true); return;
    case eFrameNotification::PreviousLineKey: m_survey.SelectPreviousLine(true); return;
    case eFrameNotification::NextLineRemote: m_survey.SelectNextLine(false); return;
    case eFrameNotification::PreviousLineRemote: m_survey.SelectPreviousLine(false); return;
    case eFrameNotification::ReverseLineRemote: m_survey.ReverseLineHeading(false); return;
    case eFrameNotification::RecordKey:
        // As a remote Record: a key from outside waits for what became of it.
        if (!m_recording.StartRecording(true, false))
            m_runState.SetRemoteOutcome(kRemoteRecordCode, false, "the Record was refused (the log says why)");
        return;
    case eFrameNotification::RecordAutoSurvey: m_recording.StartRecording(false, true); return;
    case eFrameNotification::RecordRemote:
        // A Record the document refused asks nothing of the worker, which
        // would tell its outcome.
        if (!m_recording.StartRecording(false, false))
            m_runState.SetRemoteOutcome(kRemoteRecordCode, false, "the Record was refused (the log says why)");
        return;
    case eFrameNotification::PlayKey: m_recording.PlayKey(); return;
    // While the operator is asked whether to stop, the answer decides (the
    // rule above, for every recording command).
    case eFrameNotification::Stop:
        // A Stop the document refused asks nothing of the worker, which
        // would tell its outcome (the recorder's answer to it).
        if (!m_recording.StopRecording(false))
            m_runState.SetRemoteOutcome(kRemoteStopCode, false, "the Stop was refused (the log says why)");
        return;
    case eFrameNotification::Pause: m_recording.PauseRecording(false); return;
    case eFrameNotification::Split:
        m_recording.SetSplitRequested();
        // A split asked for remotely is answered once the worker has made it;
        // one not asked of the worker is answered here.
        if (!m_recording.CheckRecordingSplit())
            m_runState.SetRemoteOutcome(kRemoteSplitCode, false,
                                        "the recording was not split: it is not recording, or it is paused");
        return;
    case eFrameNotification::ManOverBoardKey: m_survey.ManOverBoard(true, nullptr); return;
    case eFrameNotification::ManOverBoardRemote: {
        // The time the command was sent, when the worker gave it.
        const auto entry = m_queue.Take(eFrameNotification::ManOverBoardRemote);
        SYSTEMTIME sent{};
        // Only a payload of exactly one SYSTEMTIME counts as a time. With no entry, or one of
        // another size, null is passed on, which stands for now.
        const bool timed = entry && entry->payload.size() == sizeof sent;
        if (timed)
            std::memcpy(&sent, entry->payload.data(), sizeof sent);
        m_survey.ManOverBoard(false, timed ? &sent : nullptr);
        return;
    }
    case eFrameNotification::DisplayActive:
        m_window.ShowMessageOnce(NoteText::kDisplayActive, MB_ICONINFORMATION);
        return;
    case eFrameNotification::NoDisplays: m_window.Log(QLog::Info, NoteText::kNoDisplays, true); return;
    case eFrameNotification::TugPositions: m_survey.HandleLocalAnchorSettings(); return;
    case eFrameNotification::RecommendHeights: m_survey.RecommendComputationHeights(true); return;
    case eFrameNotification::CheckSurveyLine: m_survey.CheckSurveyLine(); return;
    case eFrameNotification::CheckLineDatabases: m_survey.CheckLineDatabaseFiles(); return;
    case eFrameNotification::RemoteDiscard:
        // The entry is dropped unread; the views still hear of it.
        m_queue.Take(id);
        m_window.UpdateViews(ViewHintOf(id));
        return;
    case eFrameNotification::LineSelection: LineSelection(); return;
    case eFrameNotification::AnchorCommand:
        // Without an entry there is no command to execute, and the id has no effect.
        if (auto entry = m_queue.Take(id))
            m_survey.ExecuteAnchorCommand(entry->payload);
        return;
    case eFrameNotification::SoundVelocityProfile: SoundVelocityProfile(); return;
    case eFrameNotification::CloseRemote: m_recording.CloseWithoutConfirmation(); return;
    case eFrameNotification::RecordingName: RecordingName(); return;
    case eFrameNotification::UiCommand: InvokeUICommand(); return;
    case eFrameNotification::EchosounderControl:
        // When the lock is refused the text is simply not refreshed this time; nothing is kept for
        // later. The unlock belongs inside the branch, as only a lock that was granted may be
        // released.
        if (m_runState.LockDocument("CMainFrame::OnTimer"))
        {
            m_recording.RefreshEchosounderControlText();
            m_runState.UnlockDocument("CMainFrame::OnTimer");
        }
        return;
    case eFrameNotification::ReapplyDisplaySet: m_survey.ReapplyDisplaySet(); return;
    case eFrameNotification::WingLines: m_port.PassOnWorkerChange(WorkerRequest::StorageAndSession); return;
    case eFrameNotification::OutputOverflow:
        // The stop comes before the message, and asks no question, so the recording does not go on
        // while the operator reads the box.
        m_recording.StopRecording(false);
        m_window.Log(QLog::Fatal, NoteText::kOutputOverflow, true);
        return;
    case eFrameNotification::RemoteDriverControl: RemoteDriverControl(); return;
    case eFrameNotification::ResetLineOffset: m_survey.ResetLineOffset(); return;
    case eFrameNotification::SvpMonitor: m_survey.ImportSvpFolder(false); return;
    case eFrameNotification::LogEditorStarted:
        m_window.SetLogEditorRunning(true);
        m_window.ToggleLogEditorDisplay();
        return;
    case eFrameNotification::LogEditorEnded:
        m_window.SetLogEditorRunning(false);
        m_window.ClearLogEditorWindow();
        return;
    case eFrameNotification::HotKeyRefused:
        if (auto entry = m_queue.Take(id))
        {
            // std::exchange returns the old value, so only the refusal that finds no notice open
            // shows a box and later clears the flag. A second refusal arriving while that box is
            // up gets false, is logged without a box and leaves the flag set for the first.
            const bool notice = !std::exchange(m_keyNoticeOpen, true);
            m_window.Log(QLog::Info, TextFromPayload(entry->payload), notice);
            if (notice)
                m_keyNoticeOpen = false;
        }
        return;
    default:
        // The fix, start-up steps, view hints and every id without its own
        // reaction go to the views as their update hint.
        m_window.UpdateViews(ViewHintOf(id));
        return;
    }
}

// A recording name from outside: taken when the name is, and answered so
// only once the settings store has kept it (the next start names by it).
void CWorkerNotifications::RecordingName()
{
    const auto entry = m_queue.Take(eFrameNotification::RecordingName);
    const std::string text = entry ? TextFromPayload(entry->payload) : std::string();
    std::string movedPast;
    // Each path through this chain sets one outcome. The order matters: SettingsKeepRefused speaks
    // of the last keep, so it is asked only after SetRecordingName has taken the name, and
    // movedPast is filled by that same call.
    if (text.empty())
        m_runState.SetRemoteOutcome(kRemoteNamingCode, false, "no recording name was given");
    else if (!m_recording.SetRecordingName(text, movedPast))
        m_runState.SetRemoteOutcome(kRemoteNamingCode, false, "the recording name was refused (the log says why)");
    else if (m_runState.SettingsKeepRefused())
        m_runState.SetRemoteOutcome(kRemoteNamingCode, false,
                                    std::string(NoteText::kSettingsNotKept) +
                                        ": the naming applies until the program ends, the next start names by "
                                        "the naming kept before");
    else if (!movedPast.empty())
    {
        // The sender hears the file its naming records into, as the log
        // tells it; the answer holds a path of about 200 bytes, so the file
        // that is there goes by its name.
        const std::string there = std::filesystem::path(movedPast).filename().string();
        m_runState.SetRemoteOutcome(kRemoteNamingCode, true,
                                    "the next recording goes to '" + m_recording.RecordingFiles().storagePath + "': '" +
                                        there + "' exists");
    }
    else
        m_runState.SetRemoteOutcome(kRemoteNamingCode, true, {});
}

// The recording, playing and paused flags are the worker's: it sets them
// before it posts, so a notice that comes late never undoes a later command.
void CWorkerNotifications::RecordingStarted()
{
    // Stopped reads and clears this flag to decide whether the naming numbers move on.
    m_recordingMade = true;
    m_window.UpdateViews(ViewHintOf(eFrameNotification::RecordingStarted));
    m_window.RefreshRecordMenuTexts();
    // The true empties the backup list first, so it starts over with this recording's files;
    // RecordingSplit passes false and adds to the list instead.
    m_recording.AddBackupFiles(RecordingBackupFiles(m_recording.RecordingFiles()), true);
    if (m_recording.AutoSurveySplitMode() == 1)
        m_recording.RestartSplitPeriod();
    m_recording.QualityReportEntry(1);
    m_recording.DailyQualityEvent(3);
}

// Handles the end of an online recording and of a replay alike; the run mode picks the report
// codes and decides whether naming, file names and the worker's session are touched at all.
void CWorkerNotifications::Stopped()
{
    const bool online = m_runState.RunMode() == kRunModeOnline;
    m_recording.QualityReportEntry(online ? 2 : 4);
    m_recording.DailyQualityEvent(online ? 4 : 0);
    if (online)
    {
        // A Record that wrote no storage database ends here too: only a
        // recording made moves the naming on.
        if (std::exchange(m_recordingMade, false))
        {
            // The numbers are advanced on a copy and written back whole, as the interface hands
            // the naming out by value.
            sStorageNaming naming = m_recording.StorageNaming();
            AdvanceStorageNaming(naming);
            m_recording.SetStorageNaming(naming);
        }
        // This part runs even when no recording was made. The new numbers are set before the file
        // names are settled, and the worker is asked last, so its request follows all the changes
        // for the next recording.
        m_recording.SetRecordingCounter(1);
        m_recording.SettleRecordingFileNames(false);
        m_port.RequestWorker(WorkerRequest::StorageAndSession);
    }
    if (!m_window.IsForeground())
        SetSessionButtons(true, false);
    m_window.UpdateViews(ViewHintOf(eFrameNotification::Stopped));
    m_window.RefreshRecordMenuTexts();
    // Only a replay ends its blinking here. Online the timer runs on, since CycleStarted starts it
    // for the whole cycle and not for a single recording.
    if (!online && m_window.IsTimerRunning(eFrameNotification::Blink))
        m_window.KillTimer(eFrameNotification::Blink);
    // A batch run takes precedence over auto-exit: while it is one, no close is asked for here.
    // Both follow the updates above, so views and buttons already show the stop when the next step
    // begins.
    if (m_runState.IsBatchRun())
        m_recording.ContinueBatch();
    else if (m_runState.IsAutoExit())
        m_recording.CloseWithoutConfirmation();
}

// Starts the blinking that Stopped and Paused end for a replay; the online counterpart is in
// CycleStarted.
void CWorkerNotifications::PlayingStarted()
{
    m_window.UpdateViews(ViewHintOf(eFrameNotification::PlayingStarted));
    if (!m_window.IsForeground())
        SetSessionButtons(false, true);
    RestartBlinkTimer();
}

void CWorkerNotifications::Paused()
{
    const bool online = m_runState.RunMode() == kRunModeOnline;
    m_recording.DailyQualityEvent(online ? 6 : 0);
    m_window.UpdateViews(ViewHintOf(eFrameNotification::Paused));
    m_window.RefreshRecordMenuTexts();
    // As in Stopped, an online pause leaves the timer alone: the indicator tells of the running
    // cycle, and its tick also refreshes the processor load.
    if (!online && m_window.IsTimerRunning(eFrameNotification::Blink))
        m_window.KillTimer(eFrameNotification::Blink);
}

// The recording goes on under new files, so these join the backup list without emptying it.
// m_recordingMade is not touched: however many splits there were, Stopped advances the naming
// once.
void CWorkerNotifications::RecordingSplit()
{
    m_recording.AddBackupFiles(RecordingBackupFiles(m_recording.RecordingFiles()), false);
    m_recording.QualityReportEntry(1);
    m_recording.DailyQualityEvent(5);
}

// The worker waits until this reaction returns, so anything slow added here holds up its cycle.
void CWorkerNotifications::CycleStarted()
{
    m_window.UpdateViews(ViewHintOf(eFrameNotification::CycleStarted));
    m_runState.SetStarted(true);
    m_window.RefreshRecordMenuTexts();
    if (m_runState.RunMode() == kRunModeOnline)
    {
        RestartBlinkTimer();
        if (m_recording.EchosounderCount() > 0)
        {
            // The timer is stopped and started anew so that it runs with the interval set now, not
            // the one from an earlier cycle. Without echosounders it is not started here.
            if (m_window.IsTimerRunning(eFrameNotification::SvpMonitor))
                m_window.KillTimer(eFrameNotification::SvpMonitor);
            m_window.StartTimer(eFrameNotification::SvpMonitor, int(m_window.SvpMonitorInterval()));
        }
        m_recording.DailyQualityEvent(1);
    }
    m_recording.ShowReadOnlyNotice();
}

// One tick of the blink timer flips the bitmap: 140 becomes 141 and the text is written, then 141
// becomes 140 and the text stays. At 500 ms a tick, the load is thus refreshed about once a
// second.
void CWorkerNotifications::RecordingIndicator()
{
    // While a reset is pending, bitmap and text both stay as the last tick left them.
    if (m_runState.IsIoResetPending())
        return;
    const int next = m_indicator != kIndicatorOn ? kIndicatorOn : kIndicatorOff;
    if (next != m_indicator)
    {
        m_indicator = next;
        m_window.SetRecordingIndicator(next);
    }
    if (next == kIndicatorOn)
    {
        if (m_runState.RunMode() == kRunModeOnline)
        {
            char text[32];
            // A load of 37 reads "  37%". Even the longest int fits the 32 bytes with its two
            // spaces, percent sign and terminator.
            std::snprintf(text, sizeof text, "  %d%%", m_window.ProcessorLoadPercent());
            m_window.SetIndicatorText(text);
        }
        else
        {
            m_window.SetIndicatorText("");
        }
    }
}

// Views, line history and worker follow only when the document has applied the selection, so a
// rejected one leaves them alone.
void CWorkerNotifications::LineSelection()
{
    auto entry = m_queue.Take(eFrameNotification::LineSelection);
    if (!entry)
        return;
    const sLineSelectionRecord record = LineSelectionFromPayload(entry->payload);
    if (m_survey.ApplyLineSelection(record, true))
    {
        // The recording file names are settled again only online, and before the worker is asked
        // to take over the session.
        if (m_runState.RunMode() == kRunModeOnline)
            m_recording.SettleRecordingFileNames(false);
        m_window.UpdateViews(HintValue(eViewHint::LinesChanged));
        m_survey.ClearLineHistoryCurrent();
        m_port.RequestWorker(WorkerRequest::StorageAndSession);
    }
    // A record that names a database kind makes the worker reload even when the selection itself
    // was not applied.
    if (record.databaseKind != 0)
        m_port.RequestWorker(WorkerRequest::StorageAndSession);
}

// With automatic update on, a message appears only if the import succeeded and the operator wants
// to be informed; a failed import shows nothing here. With it off, the notice that a profile is
// available appears whatever informUser says.
void CWorkerNotifications::SoundVelocityProfile()
{
    const auto [autoUpdate, informUser] = m_survey.SvpAutoUpdateAndInform();
    if (autoUpdate)
    {
        if (m_survey.ImportProfileFromSvpSystem() && informUser)
            m_window.ShowMessageOnce(NoteText::kProfileUpdated, MB_ICONINFORMATION);
    }
    else
    {
        m_window.ShowMessageOnce(NoteText::kProfileAvailable, MB_ICONINFORMATION);
    }
}

void CWorkerNotifications::InvokeUICommand()
{
    // The command travels with its notification, so a notification runs
    // its own command once; one without a command does nothing.
    auto entry = m_queue.Take(eFrameNotification::UiCommand);
    // The document's pending command is the fallback for an id that came without an entry. An
    // entry whose command is 0 does not fall back: it runs nothing and leaves the pending command
    // in place.
    const int command = entry ? entry->command : m_runState.TakePendingCommand();
    if (command != 0)
        m_window.PostCommand(command);
}

// Archives are collected first and applied once the document can be locked, in the order they
// came. Two kept back while it was busy and a third arriving now are all applied under one lock.
void CWorkerNotifications::RemoteDriverControl()
{
    if (auto entry = m_queue.Take(eFrameNotification::RemoteDriverControl))
        m_pendingDriverControl.push_back(std::move(entry->payload));
    if (m_pendingDriverControl.empty())
        return;
    // A busy document keeps the archives for the next notification.
    if (!m_runState.LockDocument("CMainFrame::OnTimer"))
        return;
    std::vector<std::vector<uint8_t>> archives;
    // The swap empties the member before the first archive is applied, so one that arrives during
    // the loop is kept for a later call and does not change the vector being walked.
    archives.swap(m_pendingDriverControl);
    for (const std::vector<uint8_t>& archive : archives)
    {
        // The try stands inside the loop so that an archive that fails is logged and the next one
        // still gets its turn. Because nothing ApplyRemoteDriverControl throws leaves the loop,
        // the unlock below is reached.
        try
        {
            m_window.Log(QLog::Debug, NoteText::kDriverControlReceived, false);
            m_survey.ApplyRemoteDriverControl(archive);
            m_window.Log(QLog::Debug, NoteText::kDriverControlParsed, false);
        }
        catch (const RemoteCommandDecodeError& error)
        {
            const char* what = error.what();
            char text[512];
            // snprintf cuts a long reason to fit the 512 bytes and still terminates it; an empty
            // reason is replaced so that the log line does not end at the colon.
            std::snprintf(text, sizeof text, NoteText::kDriverControlError,
                          (what != nullptr && *what != '\0') ? what : "Unknown exception");
            m_window.Log(QLog::Error, text, false);
        }
        catch (...)
        {
            m_window.Log(QLog::Error, NoteText::kDriverControlUnknown, false);
        }
    }
    m_runState.UnlockDocument("CMainFrame::OnTimer");
}

// Stopping a running timer first makes the next tick come a full interval after this call.
void CWorkerNotifications::RestartBlinkTimer()
{
    if (m_window.IsTimerRunning(eFrameNotification::Blink))
        m_window.KillTimer(eFrameNotification::Blink);
    m_window.StartTimer(eFrameNotification::Blink, kBlinkIntervalMs);
}

// Pause and Stop share one state: both make sense only while something is running.
void CWorkerNotifications::SetSessionButtons(bool play, bool pauseAndStop)
{
    m_window.SetToolbarButton(kButtonPlay, play);
    m_window.SetToolbarButton(kButtonPause, pauseAndStop);
    m_window.SetToolbarButton(kButtonStop, pauseAndStop);
}
} // namespace Rux::Shell
