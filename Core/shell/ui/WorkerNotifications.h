#pragma once
// The main frame's reactions to notifications.
//
// The worker thread never touches the user interface: it tells the frame about
// events by a notification (Core/worker/FrameNotifications.h), queued to the
// user-interface thread (CycleStarted is delivered while the worker waits).
// The frame's own periodic timers and the status view use the same ids. CWorkerNotifications is the one
// dispatcher: it looks the id up and runs the frame's reaction through
// four narrow faces of the frame and its document (window, run state,
// recording, survey), so that the whole table runs without a window.
//
// Notifications that carry data (a line selection, an anchor command, a
// recording name, a driver-control archive, a menu command) take their own
// entry from the document's notification queue, each exactly once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Core/app/DocumentPort.h"
#include "Core/worker/FrameNotifications.h"
#include "Core/worker/RemoteCommands.h"
#include "platform/win32/SystemTime.h"

namespace Rux::Shell
{
using Worker::WorkerRequest;

// Window timers of the frame that the reactions start and stop.
inline constexpr int kBlinkIntervalMs = 500;
inline constexpr int kBackupDelayMs = 500;
// The recording indicator's two bitmaps.
inline constexpr int kIndicatorOff = 140;
inline constexpr int kIndicatorOn = 141;
// The Session toolbar's buttons set directly while the frame is in the background.
inline constexpr int kButtonPause = 3221;
inline constexpr int kButtonStop = 3222;
inline constexpr int kButtonPlay = 3223;

inline constexpr int kRunModeOnline = 2;

// The remote commands whose outcome the reactions tell: a Record (codes 3
// and 15), a split and a recording name.
inline constexpr int kRemoteRecordCode = 3;
inline constexpr int kRemoteSplitCode = 6;
inline constexpr int kRemoteStopCode = 5;
inline constexpr int kRemoteNamingCode = 17;

// Texts the reactions show or log, as they stand.
namespace NoteText
{
inline constexpr const char* kDisplayActive = "Display with selected title is already active";
inline constexpr const char* kNoDisplays = "No displays are available to retrieve";
inline constexpr const char* kSettingsNotKept =
    "The settings could not be stored: the settings store refused the change";
inline constexpr const char* kOutputOverflow =
    "Database Output Driver Overflow Error!\n\nThe Harddisk is unable to write all the data that is decoded by the "
    "drivers.\nPlease Limit the sensor update rate, disable water column data recording or optimize the hard disk.";
inline constexpr const char* kProfileAvailable =
    "A New Sound Velocity Profile is available\nUse Settings, Echosounders, Velocity Profiles to retrieve and "
    "validate the profile";
inline constexpr const char* kProfileUpdated =
    "A New Sound Velocity Profile was received and has been updated automatically";
inline constexpr const char* kDriverControlReceived = "Received remote driver control command, Attempting to parse";
inline constexpr const char* kDriverControlParsed = "Parsed remote driver command successfully";
inline constexpr const char* kDriverControlError = "Encountered error when trying to parse remove driver command: %s";
inline constexpr const char* kDriverControlUnknown =
    "Encountered unknown error when trying to parse remote driver command";
} // namespace NoteText

// The line-selection record of a remote line command (remote command codes 1 and 15).
using sLineSelectionRecord = Rux::Worker::sLineSelectionRecord;

// At most the record's size of a payload, zero-filled beyond it; the path is
// always terminated.
sLineSelectionRecord LineSelectionFromPayload(const std::vector<uint8_t>& payload);
// The text of a payload: its bytes up to the first zero, at most the record size.
std::string TextFromPayload(const std::vector<uint8_t>& payload);

// A driver-control archive that cannot be decoded.
class RemoteCommandDecodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the backup needs to know of the recording's files.
struct sRecordingFiles
{
    std::string storagePath;
    unsigned backupOptions = 0; // 2: the DTM file, 0x10: the XTF files
    bool dtmStorageOn = false;
    int dtmType = 0;
    std::string dtmPath;
    struct sXtf
    {
        bool enabled = false;
        std::string suffix;
    };
    std::vector<sXtf> xtf;
};
// The (path, kind) pairs the automatic transfer takes of one recording:
// the storage database (1), the DTM file (2), the XTF files (5).
std::vector<std::pair<std::string, int>> RecordingBackupFiles(const sRecordingFiles& files);

// The numbers of the recording names.
struct sStorageNaming
{
    int type = 0; // 0..6
    std::string userDefined;
    int prefixSequence = 0; // "#Q"
    int counter = 0;        // "#C"
};
// Advances the numbers after an online recording has stopped.
void AdvanceStorageNaming(sStorageNaming& naming);

// The frame and its document as the reactions use them, in four faces: the
// frame's window parts, the run state, the recording and the survey
// commands. Each method is one frame or document operation named after what
// it does.

// The frame's window: views, timers, toolbar and indicators, messages and
// the utility programs' windows.
class INotificationWindow
{
public:
    virtual ~INotificationWindow() = default;

    virtual void UpdateViews(int hint) = 0;
    virtual void RefreshRecordMenuTexts() = 0;

    // Frame timers.
    virtual void StartTimer(Rux::Worker::eFrameNotification id, int intervalMs) = 0;
    virtual void KillTimer(Rux::Worker::eFrameNotification id) = 0;
    virtual bool IsTimerRunning(Rux::Worker::eFrameNotification id) const = 0;

    // Frame parts.
    virtual bool IsForeground() const = 0;
    virtual void SetToolbarButton(int command, bool enabled) = 0;
    virtual void SetRecordingIndicator(int bitmapId) = 0;
    virtual void SetIndicatorText(const std::string& text) = 0;
    virtual int ProcessorLoadPercent() = 0;
    virtual void PostCommand(int command) = 0;
    virtual unsigned SvpMonitorInterval() const = 0;

    // Messages: a box shown once per text, a log line (with a box when asked).
    virtual void ShowMessageOnce(const std::string& text, unsigned style) = 0;
    virtual void Log(int severity, const std::string& text, bool messageBox) = 0;

    // Utility programs.
    virtual void SetSocketServerStarted(int value) = 0;
    virtual void ToggleTimeSyncDisplay() = 0;
    virtual void ClearTideManagerWindow() = 0;
    virtual void SetLogEditorRunning(bool on) = 0;
    virtual void ClearLogEditorWindow() = 0;
    virtual void ToggleLogEditorDisplay() = 0;
};

// The document's run state and its mutex.
class INotificationRunState
{
public:
    virtual ~INotificationRunState() = default;

    virtual bool HasDocument() const = 0;
    virtual int RunMode() const = 0;
    virtual void SetStarted(bool on) = 0;
    virtual bool IsIoResetPending() const = 0;
    virtual bool IsBatchRun() const = 0;
    virtual bool IsAutoExit() const = 0;

    // The document mutex (the caller's name for the failure report).
    virtual bool LockDocument(const char* caller) = 0;
    virtual void UnlockDocument(const char* caller) = 0;
    // The document's pending menu command, read and cleared under the
    // document mutex; 0 when there is none or the mutex was refused.
    virtual int TakePendingCommand() = 0;
    // What became of a remote command carried out here, for its sender
    // (only the command the worker awaits an outcome of is answered).
    virtual void SetRemoteOutcome(int /*code*/, bool /*taken*/, const std::string& /*reason*/) {}
    // Whether the settings store refused the last keep of what was confirmed.
    virtual bool SettingsKeepRefused() const { return false; }
};

// Recording, replay, the automatic transfer and the recording names.
class INotificationRecording
{
public:
    virtual ~INotificationRecording() = default;

    virtual bool StartPlaying() = 0;
    // The play key when nothing plays (a batch under way takes it as Stop).
    virtual bool PlayKey() = 0;
    // The worker stopped: a batch under way moves on.
    virtual void ContinueBatch() = 0;
    virtual bool StartRecording(bool ask, bool automatic) = 0;
    virtual bool PauseRecording(bool ask) = 0;
    virtual bool StopRecording(bool ask) = 0;
    // The operator's stop question is open (a stop key then is its to answer).
    virtual bool StopQuestionOpen() const { return false; }
    virtual void CloseWithoutConfirmation() = 0;
    virtual bool BeginBackup() = 0;
    virtual void RunBackup() = 0;
    virtual sRecordingFiles RecordingFiles() const = 0;
    virtual void AddBackupFiles(const std::vector<std::pair<std::string, int>>& files, bool emptyFirst) = 0;
    virtual int AutoSurveySplitMode() const = 0;
    virtual void RestartSplitPeriod() = 0;
    virtual void SetSplitRequested() = 0;
    // True when the recording was split.
    virtual bool CheckRecordingSplit() = 0;
    virtual int CheckDiskSpace(bool ask) = 0;
    virtual sStorageNaming StorageNaming() const = 0;
    virtual void SetStorageNaming(const sStorageNaming& naming) = 0;
    virtual void SetRecordingCounter(unsigned value) = 0;
    virtual void SettleRecordingFileNames(bool split) = 0;
    // True when the name was taken.
    // `movedPast` receives the file that was there at the name's file, which
    // the next recording goes past (empty when none was).
    virtual bool SetRecordingName(const std::string& name, std::string& movedPast) = 0;
    virtual void RefreshEchosounderControlText() = 0;
    virtual void QualityReportEntry(int kind) = 0;
    virtual void DailyQualityEvent(int kind) = 0;
    virtual void ShowReadOnlyNotice() = 0;
    virtual int EchosounderCount() const = 0;
};

// The survey's commands: lines, anchors, heights, sound velocity, display
// sets and remote driver control.
class INotificationSurvey
{
public:
    virtual ~INotificationSurvey() = default;

    // Lines.
    virtual bool ReverseLineHeading(bool ask) = 0;
    virtual bool SelectNextLine(bool ask) = 0;
    virtual bool SelectPreviousLine(bool ask) = 0;
    virtual bool ApplyLineSelection(const sLineSelectionRecord& record, bool fromRemote) = 0;
    virtual void ClearLineHistoryCurrent() = 0;
    virtual void CheckSurveyLine() = 0;
    virtual void CheckLineDatabaseFiles() = 0;
    virtual void ResetLineOffset() = 0;

    // Other document commands.
    // `sent`: the time a remote command asked for it (UTC), or null for now.
    virtual bool ManOverBoard(bool ask, const SYSTEMTIME* sent) = 0;
    virtual void HandleLocalAnchorSettings() = 0;
    virtual void ExecuteAnchorCommand(const std::vector<uint8_t>& record) = 0;
    virtual bool RecommendComputationHeights(bool priorityOnly) = 0;
    virtual std::pair<bool, bool> SvpAutoUpdateAndInform() const = 0;
    virtual bool ImportProfileFromSvpSystem() = 0;
    virtual void ImportSvpFolder(bool keepNewer) = 0;
    virtual void OnDisplayManagerClosed() = 0;
    virtual void ReapplyDisplaySet() = 0;
    // Decodes a driver-control archive and hands its commands over; throws
    // RemoteCommandDecodeError when the archive does not decode.
    virtual void ApplyRemoteDriverControl(const std::vector<uint8_t>& archive) = 0;
};

// The operations of subsystems that a program connects where it has them:
// the views' update, the quality reports and daily log, man over board,
// anchor commands, remote driver control, the survey-line and line-database
// checks and the utility displays. One left unset does nothing.
struct sNotificationHooks
{
    std::function<void(int)> updateViews;
    std::function<void(int)> qualityReportEntry;
    std::function<void(int)> dailyQualityEvent;
    std::function<bool(bool, const SYSTEMTIME*)> manOverBoard;
    std::function<void()> handleLocalAnchorSettings;
    std::function<void(const std::vector<uint8_t>&)> executeAnchorCommand;
    // Throws RemoteCommandDecodeError for an archive that does not decode.
    std::function<void(const std::vector<uint8_t>&)> remoteDriverControl;
    std::function<void()> checkSurveyLine;
    std::function<void()> checkLineDatabaseFiles;
    std::function<void()> toggleTimeSyncDisplay;
    std::function<void()> toggleLogEditorDisplay;
};

class CWorkerNotifications
{
public:
    // port: the document's requests to the worker.
    CWorkerNotifications(INotificationWindow& window, INotificationRunState& runState,
                         INotificationRecording& recording, INotificationSurvey& survey, App::IDocumentPort& port,
                         Rux::App::CFrameNotificationQueue& queue)
        : m_window(window), m_runState(runState), m_recording(recording), m_survey(survey), m_port(port), m_queue(queue)
    {}
    // Runs the frame's reaction to one notification.
    void OnNotification(Rux::Worker::eFrameNotification id);
    int IndicatorBitmap() const { return m_indicator; }

private:
    void RecordingStarted();
    void Stopped();
    void PlayingStarted();
    void Paused();
    void RecordingSplit();
    void RecordingName();
    void CycleStarted();
    void RecordingIndicator();
    void LineSelection();
    void SoundVelocityProfile();
    void InvokeUICommand();
    void RemoteDriverControl();
    void RestartBlinkTimer();
    void SetSessionButtons(bool play, bool pauseAndStop);

    INotificationWindow& m_window;
    INotificationRunState& m_runState;
    INotificationRecording& m_recording;
    INotificationSurvey& m_survey;
    App::IDocumentPort& m_port;
    Rux::App::CFrameNotificationQueue& m_queue;
    int m_indicator = kIndicatorOff;
    bool m_backupPending = false;
    // A recording started since the last Stop (a Record whose storage
    // database could not be written starts none).
    bool m_recordingMade = false;
    // A refused hot key's notice is on screen: the refusals that come while
    // the operator reads it go to the log only, so that keys pressed under
    // a box never stack boxes over it.
    bool m_keyNoticeOpen = false;
    // Driver-control archives that arrived while the document was busy, in order.
    std::vector<std::vector<uint8_t>> m_pendingDriverControl;
};
} // namespace Rux::Shell
