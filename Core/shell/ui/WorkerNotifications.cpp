#include "Core/shell/ui/WorkerNotifications.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "libraries/core/QLog.h"
#include "platform/win32/MessageBox.h"

namespace Rux::Shell
{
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
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}
} // namespace

sLineSelectionRecord LineSelectionFromPayload(const std::vector<uint8_t>& payload)
{
    sLineSelectionRecord record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, payload.data(), std::min(payload.size(), sizeof record));
    record.path[sizeof record.path - 1] = '\0';
    return record;
}

std::string TextFromPayload(const std::vector<uint8_t>& payload)
{
    const std::size_t limit = std::min(payload.size(), Rux::App::kRemoteCommandPayloadSize);
    const auto end = std::find(payload.begin(), payload.begin() + std::ptrdiff_t(limit), uint8_t(0));
    return std::string(payload.begin(), end);
}

std::vector<std::pair<std::string, int>> RecordingBackupFiles(const sRecordingFiles& files)
{
    std::vector<std::pair<std::string, int>> list;
    list.emplace_back(files.storagePath, 1);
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

void CWorkerNotifications::OnNotification(int id)
{
    if (!m_frame.HasDocument())
        return;
    INotificationFrame& f = m_frame;
    switch (id)
    {
    case kNoteDisplayManagerClosed: f.OnDisplayManagerClosed(); return;
    case kNoteBeginBackup:
        if (f.BeginBackup())
        {
            f.StartTimer(kNoteRunBackup, kBackupDelayMs);
            m_backupPending = true;
        }
        return;
    case kNoteRunBackup:
        if (m_backupPending)
        {
            f.KillTimer(kNoteRunBackup);
            m_backupPending = false;
            f.RunBackup();
        }
        return;
    case kNoteRecordingStarted: RecordingStarted(); return;
    case kNoteStopped: Stopped(); return;
    case kNotePlayingStarted: PlayingStarted(); return;
    case kNotePaused: Paused(); return;
    case kNoteRecordingSplit: RecordingSplit(); return;
    case kNoteCycleStarted: CycleStarted(); return;
    case kNoteLoopEnded:
        f.SetStarted(false);
        f.UpdateViews(id);
        return;
    case kNoteBlink: RecordingIndicator(); return;
    case kNoteDiskSpace: f.CheckDiskSpace(false); return;
    case kNoteSocketServerStarted: f.SetSocketServerStarted(1); return;
    case kNoteSocketServerEnded: f.SetSocketServerStarted(0); return;
    case kNoteTimeSyncDisplayStarted: f.ToggleTimeSyncDisplay(); return;
    case kNoteTimeSyncDisplayEnded:
    case kNoteTideManagerStarted:
    case 144:
    case 145:
    case 166: return;
    case kNoteTideManagerGone: f.ClearTideManagerWindow(); return;
    case kNoteSplitCheck: f.CheckRecordingSplit(); return;
    case kNoteReverseLineKey: f.ReverseLineHeading(true); return;
    case kNoteNextLineKey: f.SelectNextLine(true); return;
    case kNotePreviousLineKey: f.SelectPreviousLine(true); return;
    case kNoteNextLineRemote: f.SelectNextLine(false); return;
    case kNotePreviousLineRemote: f.SelectPreviousLine(false); return;
    case kNoteReverseLineRemote: f.ReverseLineHeading(false); return;
    case kNoteRecordKey: f.StartRecording(true, false); return;
    case kNoteRecordAutoSurvey: f.StartRecording(false, true); return;
    case kNoteRecordRemote: f.StartRecording(false, false); return;
    case kNotePlayKey: f.StartPlaying(); return;
    case kNoteStop: f.StopRecording(false); return;
    case kNotePause: f.PauseRecording(false); return;
    case kNoteSplit:
        f.SetSplitRequested();
        f.CheckRecordingSplit();
        return;
    case kNoteManOverBoardKey: f.ManOverBoard(true); return;
    case kNoteManOverBoardRemote: f.ManOverBoard(false); return;
    case kNoteDisplayActive: f.ShowMessageOnce(NoteText::kDisplayActive, MB_ICONINFORMATION); return;
    case kNoteNoDisplays: f.Log(QLog::Info, NoteText::kNoDisplays, true); return;
    case kNoteTugPositions: f.HandleLocalAnchorSettings(); return;
    case kNoteRecommendHeights: f.RecommendComputationHeights(true); return;
    case kNoteCheckSurveyLine: f.CheckSurveyLine(); return;
    case kNoteCheckLineDatabases: f.CheckLineDatabaseFiles(); return;
    case kNoteRemoteDiscard:
        // The entry is dropped unread; the views still hear of it.
        m_queue.Take(id);
        f.UpdateViews(id);
        return;
    case kNoteLineSelection: LineSelection(); return;
    case kNoteAnchorCommand:
        if (auto entry = m_queue.Take(id))
            f.ExecuteAnchorCommand(entry->payload);
        return;
    case kNoteSoundVelocityProfile: SoundVelocityProfile(); return;
    case kNoteCloseRemote: f.CloseWithoutConfirmation(); return;
    case kNoteRecordingName:
        if (auto entry = m_queue.Take(id))
        {
            const std::string text = TextFromPayload(entry->payload);
            if (!text.empty())
                f.SetRecordingName(text);
        }
        return;
    case kNoteUiCommand: InvokeUICommand(); return;
    case kNoteEchosounderControl:
        if (f.LockDocument("CMainFrame::OnTimer"))
        {
            f.RefreshEchosounderControlText();
            f.UnlockDocument("CMainFrame::OnTimer");
        }
        return;
    case kNoteReapplyDisplaySet: f.ReapplyDisplaySet(); return;
    case kNoteWingLines: f.RequestWorker(kRequestSession); return;
    case kNoteOutputOverflow:
        f.StopRecording(false);
        f.Log(QLog::Fatal, NoteText::kOutputOverflow, true);
        return;
    case kNoteRemoteDriverControl: RemoteDriverControl(); return;
    case kNoteResetLineOffset: f.ResetLineOffset(); return;
    case kNoteSvpMonitor: f.ImportSvpFolder(false); return;
    case kNoteLogEditorStarted:
        f.SetLogEditorRunning(true);
        f.ToggleLogEditorDisplay();
        return;
    case kNoteLogEditorEnded:
        f.SetLogEditorRunning(false);
        f.ClearLogEditorWindow();
        return;
    default:
        // The fix, start-up steps, view hints and every id without its own
        // reaction go to the views as their update hint.
        f.UpdateViews(id);
        return;
    }
}

void CWorkerNotifications::RecordingStarted()
{
    INotificationFrame& f = m_frame;
    f.SetRecording(true);
    f.SetPaused(false);
    f.UpdateViews(kNoteRecordingStarted);
    f.RefreshRecordMenuTexts();
    f.AddBackupFiles(RecordingBackupFiles(f.RecordingFiles()), true);
    if (f.AutoSurveySplitMode() == 1)
        f.RestartSplitPeriod();
    f.QualityReportEntry(1);
    f.DailyQualityEvent(3);
}

void CWorkerNotifications::Stopped()
{
    INotificationFrame& f = m_frame;
    const bool online = f.RunMode() == kRunModeOnline;
    f.SetRecording(false);
    f.SetPlaying(false);
    f.SetPaused(false);
    f.QualityReportEntry(online ? 2 : 4);
    f.DailyQualityEvent(online ? 4 : 0);
    if (online)
    {
        sStorageNaming naming = f.StorageNaming();
        AdvanceStorageNaming(naming);
        f.SetStorageNaming(naming);
        f.SetRecordingCounter(1);
        f.SettleRecordingFileNames(false);
        f.RequestWorker(kRequestSession);
    }
    if (!f.IsForeground())
        SetSessionButtons(true, false);
    f.UpdateViews(kNoteStopped);
    f.RefreshRecordMenuTexts();
    if (!online && f.IsTimerRunning(kNoteBlink))
        f.KillTimer(kNoteBlink);
    if (f.IsBatchRun())
        f.StartPlaying();
    else if (f.IsAutoExit())
        f.CloseWithoutConfirmation();
}

void CWorkerNotifications::PlayingStarted()
{
    INotificationFrame& f = m_frame;
    f.SetPlaying(true);
    f.SetPaused(false);
    f.UpdateViews(kNotePlayingStarted);
    if (!f.IsForeground())
        SetSessionButtons(false, true);
    RestartBlinkTimer();
}

void CWorkerNotifications::Paused()
{
    INotificationFrame& f = m_frame;
    const bool online = f.RunMode() == kRunModeOnline;
    f.SetPaused(true);
    f.DailyQualityEvent(online ? 6 : 0);
    f.UpdateViews(kNotePaused);
    f.RefreshRecordMenuTexts();
    if (!online && f.IsTimerRunning(kNoteBlink))
        f.KillTimer(kNoteBlink);
}

void CWorkerNotifications::RecordingSplit()
{
    INotificationFrame& f = m_frame;
    f.AddBackupFiles(RecordingBackupFiles(f.RecordingFiles()), false);
    f.QualityReportEntry(1);
    f.DailyQualityEvent(5);
}

void CWorkerNotifications::CycleStarted()
{
    INotificationFrame& f = m_frame;
    f.UpdateViews(kNoteCycleStarted);
    f.SetStarted(true);
    f.RefreshRecordMenuTexts();
    if (f.RunMode() == kRunModeOnline)
    {
        RestartBlinkTimer();
        if (f.EchosounderCount() > 0)
        {
            if (f.IsTimerRunning(kNoteSvpMonitor))
                f.KillTimer(kNoteSvpMonitor);
            f.StartTimer(kNoteSvpMonitor, int(f.SvpMonitorInterval()));
        }
        f.DailyQualityEvent(1);
    }
    f.ShowReadOnlyNotice();
}

void CWorkerNotifications::RecordingIndicator()
{
    INotificationFrame& f = m_frame;
    if (f.IsIoResetPending())
        return;
    const int next = m_indicator != kIndicatorOn ? kIndicatorOn : kIndicatorOff;
    if (next != m_indicator)
    {
        m_indicator = next;
        f.SetRecordingIndicator(next);
    }
    if (next == kIndicatorOn)
    {
        if (f.RunMode() == kRunModeOnline)
        {
            char text[32];
            std::snprintf(text, sizeof text, "  %d%%", f.ProcessorLoadPercent());
            f.SetIndicatorText(text);
        }
        else
        {
            f.SetIndicatorText("");
        }
    }
}

void CWorkerNotifications::LineSelection()
{
    INotificationFrame& f = m_frame;
    auto entry = m_queue.Take(kNoteLineSelection);
    if (!entry)
        return;
    const sLineSelectionRecord record = LineSelectionFromPayload(entry->payload);
    if (f.ApplyLineSelection(record, true))
    {
        if (f.RunMode() == kRunModeOnline)
            f.SettleRecordingFileNames(false);
        f.UpdateViews(104);
        f.ClearLineHistoryCurrent();
        f.RequestWorker(kRequestSession);
    }
    if (record.databaseKind != 0)
        f.RequestWorker(kRequestSession);
}

void CWorkerNotifications::SoundVelocityProfile()
{
    INotificationFrame& f = m_frame;
    const auto [autoUpdate, informUser] = f.SvpAutoUpdateAndInform();
    if (autoUpdate)
    {
        if (f.ImportProfileFromSvpSystem() && informUser)
            f.ShowMessageOnce(NoteText::kProfileUpdated, MB_ICONINFORMATION);
    }
    else
    {
        f.ShowMessageOnce(NoteText::kProfileAvailable, MB_ICONINFORMATION);
    }
}

void CWorkerNotifications::InvokeUICommand()
{
    // The command travels with its notification, so a notification runs
    // its own command once; one without a command does nothing.
    auto entry = m_queue.Take(kNoteUiCommand);
    const int command = entry ? entry->command : m_frame.TakePendingCommand();
    if (command != 0)
        m_frame.PostCommand(command);
}

void CWorkerNotifications::RemoteDriverControl()
{
    INotificationFrame& f = m_frame;
    if (auto entry = m_queue.Take(kNoteRemoteDriverControl))
        m_pendingDriverControl.push_back(std::move(entry->payload));
    if (m_pendingDriverControl.empty())
        return;
    // A busy document keeps the archives for the next notification.
    if (!f.LockDocument("CMainFrame::OnTimer"))
        return;
    std::vector<std::vector<uint8_t>> archives;
    archives.swap(m_pendingDriverControl);
    for (const std::vector<uint8_t>& archive : archives)
    {
        try
        {
            f.Log(QLog::Debug, NoteText::kDriverControlReceived, false);
            f.ApplyRemoteDriverControl(archive);
            f.Log(QLog::Debug, NoteText::kDriverControlParsed, false);
        }
        catch (const RemoteCommandDecodeError& error)
        {
            const char* what = error.what();
            char text[512];
            std::snprintf(text, sizeof text, NoteText::kDriverControlError,
                          (what != nullptr && *what != '\0') ? what : "Unknown exception");
            f.Log(QLog::Error, text, false);
        }
        catch (...)
        {
            f.Log(QLog::Error, NoteText::kDriverControlUnknown, false);
        }
    }
    f.UnlockDocument("CMainFrame::OnTimer");
}

void CWorkerNotifications::RestartBlinkTimer()
{
    if (m_frame.IsTimerRunning(kNoteBlink))
        m_frame.KillTimer(kNoteBlink);
    m_frame.StartTimer(kNoteBlink, kBlinkIntervalMs);
}

void CWorkerNotifications::SetSessionButtons(bool play, bool pauseAndStop)
{
    m_frame.SetToolbarButton(kButtonPlay, play);
    m_frame.SetToolbarButton(kButtonPause, pauseAndStop);
    m_frame.SetToolbarButton(kButtonStop, pauseAndStop);
}
} // namespace Rux::Shell
