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
    if (!m_runState.HasDocument())
        return;
    switch (id)
    {
    case kNoteDisplayManagerClosed: m_survey.OnDisplayManagerClosed(); return;
    case kNoteBeginBackup:
        if (m_recording.BeginBackup())
        {
            m_window.StartTimer(kNoteRunBackup, kBackupDelayMs);
            m_backupPending = true;
        }
        return;
    case kNoteRunBackup:
        if (m_backupPending)
        {
            m_window.KillTimer(kNoteRunBackup);
            m_backupPending = false;
            m_recording.RunBackup();
        }
        return;
    case kNoteRecordingStarted: RecordingStarted(); return;
    case kNoteStopped: Stopped(); return;
    case kNotePlayingStarted: PlayingStarted(); return;
    case kNotePaused: Paused(); return;
    case kNoteRecordingSplit: RecordingSplit(); return;
    case kNoteCycleStarted: CycleStarted(); return;
    case kNoteLoopEnded:
        m_runState.SetStarted(false);
        m_window.UpdateViews(id);
        return;
    case kNoteBlink: RecordingIndicator(); return;
    case kNoteDiskSpace: m_recording.CheckDiskSpace(false); return;
    case kNoteSocketServerStarted: m_window.SetSocketServerStarted(1); return;
    case kNoteSocketServerEnded: m_window.SetSocketServerStarted(0); return;
    case kNoteTimeSyncDisplayStarted: m_window.ToggleTimeSyncDisplay(); return;
    case kNoteTimeSyncDisplayEnded:
    case kNoteTideManagerStarted:
    case 144:
    case 145:
    case 166: return;
    case kNoteTideManagerGone: m_window.ClearTideManagerWindow(); return;
    case kNoteSplitCheck: m_recording.CheckRecordingSplit(); return;
    case kNoteReverseLineKey: m_survey.ReverseLineHeading(true); return;
    case kNoteNextLineKey: m_survey.SelectNextLine(true); return;
    case kNotePreviousLineKey: m_survey.SelectPreviousLine(true); return;
    case kNoteNextLineRemote: m_survey.SelectNextLine(false); return;
    case kNotePreviousLineRemote: m_survey.SelectPreviousLine(false); return;
    case kNoteReverseLineRemote: m_survey.ReverseLineHeading(false); return;
    case kNoteRecordKey: m_recording.StartRecording(true, false); return;
    case kNoteRecordAutoSurvey: m_recording.StartRecording(false, true); return;
    case kNoteRecordRemote: m_recording.StartRecording(false, false); return;
    case kNotePlayKey: m_recording.StartPlaying(); return;
    case kNoteStop:
        // F3 or a remote stop while the operator is asked whether to stop:
        // the answer decides, the stop is not taken twice.
        if (m_recording.StopQuestionOpen())
        {
            m_window.Log(QLog::Info, NoteText::kStopWhileAsked, false);
            return;
        }
        m_recording.StopRecording(false);
        return;
    case kNotePause: m_recording.PauseRecording(false); return;
    case kNoteSplit:
        m_recording.SetSplitRequested();
        m_recording.CheckRecordingSplit();
        return;
    case kNoteManOverBoardKey: m_survey.ManOverBoard(true); return;
    case kNoteManOverBoardRemote: m_survey.ManOverBoard(false); return;
    case kNoteDisplayActive: m_window.ShowMessageOnce(NoteText::kDisplayActive, MB_ICONINFORMATION); return;
    case kNoteNoDisplays: m_window.Log(QLog::Info, NoteText::kNoDisplays, true); return;
    case kNoteTugPositions: m_survey.HandleLocalAnchorSettings(); return;
    case kNoteRecommendHeights: m_survey.RecommendComputationHeights(true); return;
    case kNoteCheckSurveyLine: m_survey.CheckSurveyLine(); return;
    case kNoteCheckLineDatabases: m_survey.CheckLineDatabaseFiles(); return;
    case kNoteRemoteDiscard:
        // The entry is dropped unread; the views still hear of it.
        m_queue.Take(id);
        m_window.UpdateViews(id);
        return;
    case kNoteLineSelection: LineSelection(); return;
    case kNoteAnchorCommand:
        if (auto entry = m_queue.Take(id))
            m_survey.ExecuteAnchorCommand(entry->payload);
        return;
    case kNoteSoundVelocityProfile: SoundVelocityProfile(); return;
    case kNoteCloseRemote: m_recording.CloseWithoutConfirmation(); return;
    case kNoteRecordingName:
        if (auto entry = m_queue.Take(id))
        {
            const std::string text = TextFromPayload(entry->payload);
            if (!text.empty())
                m_recording.SetRecordingName(text);
        }
        return;
    case kNoteUiCommand: InvokeUICommand(); return;
    case kNoteEchosounderControl:
        if (m_runState.LockDocument("CMainFrame::OnTimer"))
        {
            m_recording.RefreshEchosounderControlText();
            m_runState.UnlockDocument("CMainFrame::OnTimer");
        }
        return;
    case kNoteReapplyDisplaySet: m_survey.ReapplyDisplaySet(); return;
    case kNoteWingLines: m_port.RequestWorker(WorkerRequest::StorageAndSession); return;
    case kNoteOutputOverflow:
        m_recording.StopRecording(false);
        m_window.Log(QLog::Fatal, NoteText::kOutputOverflow, true);
        return;
    case kNoteRemoteDriverControl: RemoteDriverControl(); return;
    case kNoteResetLineOffset: m_survey.ResetLineOffset(); return;
    case kNoteSvpMonitor: m_survey.ImportSvpFolder(false); return;
    case kNoteLogEditorStarted:
        m_window.SetLogEditorRunning(true);
        m_window.ToggleLogEditorDisplay();
        return;
    case kNoteLogEditorEnded:
        m_window.SetLogEditorRunning(false);
        m_window.ClearLogEditorWindow();
        return;
    default:
        // The fix, start-up steps, view hints and every id without its own
        // reaction go to the views as their update hint.
        m_window.UpdateViews(id);
        return;
    }
}

void CWorkerNotifications::RecordingStarted()
{
    m_runState.SetRecording(true);
    m_runState.SetPaused(false);
    m_window.UpdateViews(kNoteRecordingStarted);
    m_window.RefreshRecordMenuTexts();
    m_recording.AddBackupFiles(RecordingBackupFiles(m_recording.RecordingFiles()), true);
    if (m_recording.AutoSurveySplitMode() == 1)
        m_recording.RestartSplitPeriod();
    m_recording.QualityReportEntry(1);
    m_recording.DailyQualityEvent(3);
}

void CWorkerNotifications::Stopped()
{
    const bool online = m_runState.RunMode() == kRunModeOnline;
    m_runState.SetRecording(false);
    m_runState.SetPlaying(false);
    m_runState.SetPaused(false);
    m_recording.QualityReportEntry(online ? 2 : 4);
    m_recording.DailyQualityEvent(online ? 4 : 0);
    if (online)
    {
        sStorageNaming naming = m_recording.StorageNaming();
        AdvanceStorageNaming(naming);
        m_recording.SetStorageNaming(naming);
        m_recording.SetRecordingCounter(1);
        m_recording.SettleRecordingFileNames(false);
        m_port.RequestWorker(WorkerRequest::StorageAndSession);
    }
    if (!m_window.IsForeground())
        SetSessionButtons(true, false);
    m_window.UpdateViews(kNoteStopped);
    m_window.RefreshRecordMenuTexts();
    if (!online && m_window.IsTimerRunning(kNoteBlink))
        m_window.KillTimer(kNoteBlink);
    if (m_runState.IsBatchRun())
        m_recording.StartPlaying();
    else if (m_runState.IsAutoExit())
        m_recording.CloseWithoutConfirmation();
}

void CWorkerNotifications::PlayingStarted()
{
    m_runState.SetPlaying(true);
    m_runState.SetPaused(false);
    m_window.UpdateViews(kNotePlayingStarted);
    if (!m_window.IsForeground())
        SetSessionButtons(false, true);
    RestartBlinkTimer();
}

void CWorkerNotifications::Paused()
{
    const bool online = m_runState.RunMode() == kRunModeOnline;
    m_runState.SetPaused(true);
    m_recording.DailyQualityEvent(online ? 6 : 0);
    m_window.UpdateViews(kNotePaused);
    m_window.RefreshRecordMenuTexts();
    if (!online && m_window.IsTimerRunning(kNoteBlink))
        m_window.KillTimer(kNoteBlink);
}

void CWorkerNotifications::RecordingSplit()
{
    m_recording.AddBackupFiles(RecordingBackupFiles(m_recording.RecordingFiles()), false);
    m_recording.QualityReportEntry(1);
    m_recording.DailyQualityEvent(5);
}

void CWorkerNotifications::CycleStarted()
{
    m_window.UpdateViews(kNoteCycleStarted);
    m_runState.SetStarted(true);
    m_window.RefreshRecordMenuTexts();
    if (m_runState.RunMode() == kRunModeOnline)
    {
        RestartBlinkTimer();
        if (m_recording.EchosounderCount() > 0)
        {
            if (m_window.IsTimerRunning(kNoteSvpMonitor))
                m_window.KillTimer(kNoteSvpMonitor);
            m_window.StartTimer(kNoteSvpMonitor, int(m_window.SvpMonitorInterval()));
        }
        m_recording.DailyQualityEvent(1);
    }
    m_recording.ShowReadOnlyNotice();
}

void CWorkerNotifications::RecordingIndicator()
{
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
            std::snprintf(text, sizeof text, "  %d%%", m_window.ProcessorLoadPercent());
            m_window.SetIndicatorText(text);
        }
        else
        {
            m_window.SetIndicatorText("");
        }
    }
}

void CWorkerNotifications::LineSelection()
{
    auto entry = m_queue.Take(kNoteLineSelection);
    if (!entry)
        return;
    const sLineSelectionRecord record = LineSelectionFromPayload(entry->payload);
    if (m_survey.ApplyLineSelection(record, true))
    {
        if (m_runState.RunMode() == kRunModeOnline)
            m_recording.SettleRecordingFileNames(false);
        m_window.UpdateViews(104);
        m_survey.ClearLineHistoryCurrent();
        m_port.RequestWorker(WorkerRequest::StorageAndSession);
    }
    if (record.databaseKind != 0)
        m_port.RequestWorker(WorkerRequest::StorageAndSession);
}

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
    auto entry = m_queue.Take(kNoteUiCommand);
    const int command = entry ? entry->command : m_runState.TakePendingCommand();
    if (command != 0)
        m_window.PostCommand(command);
}

void CWorkerNotifications::RemoteDriverControl()
{
    if (auto entry = m_queue.Take(kNoteRemoteDriverControl))
        m_pendingDriverControl.push_back(std::move(entry->payload));
    if (m_pendingDriverControl.empty())
        return;
    // A busy document keeps the archives for the next notification.
    if (!m_runState.LockDocument("CMainFrame::OnTimer"))
        return;
    std::vector<std::vector<uint8_t>> archives;
    archives.swap(m_pendingDriverControl);
    for (const std::vector<uint8_t>& archive : archives)
    {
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

void CWorkerNotifications::RestartBlinkTimer()
{
    if (m_window.IsTimerRunning(kNoteBlink))
        m_window.KillTimer(kNoteBlink);
    m_window.StartTimer(kNoteBlink, kBlinkIntervalMs);
}

void CWorkerNotifications::SetSessionButtons(bool play, bool pauseAndStop)
{
    m_window.SetToolbarButton(kButtonPlay, play);
    m_window.SetToolbarButton(kButtonPause, pauseAndStop);
    m_window.SetToolbarButton(kButtonStop, pauseAndStop);
}
} // namespace Rux::Shell
