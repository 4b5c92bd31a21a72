#pragma once
// The main window: menus, the five toolbars, the status bar with the
// recording indicator, the frame's periodic timers, and the one entry point
// of the worker's notifications. It decides whether the program may close
// and ends the worker before it closes; the window layout and the toolbar
// sizes are kept in the program registry.
//
// Every command (menu, toolbar, accelerator, relayed request) goes through
// one router keyed by command id, whose rule table decides what is offered.
#include "Core/app/ControllerDoc.h"
#include "Core/shell/CommandRouter.h"
#include "Core/shell/ControllerApp.h"
#include "Core/session/ProjectSettings.h"
#include "Core/shell/ui/BMPStatusBar.h"
#include "Core/shell/ui/DisplayManagerFrame.h"
#include "Core/shell/ui/FrameSettings.h"
#include "Core/shell/ui/ToolBars.h"
#include "libraries/core/SettingsProvider.h"
#include "libraries/ui/BitmapMenu.h"

#include <QMainWindow>
#include <QTimer>

#include "Core/shell/ui/WorkerNotifications.h"
#include "Core/reports/qt/DocumentPrintView.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

class QMenu;
class QAction;

namespace Rux::Shell
{
// Texts the frame shows, as they stand.
namespace FrameText
{
inline constexpr const char* kStopPrinting = "Please stop current printing session first";
inline constexpr const char* kStopRecording = "Please stop current recording session first";
inline constexpr const char* kEndOnline = "This will end your online session";
inline constexpr const char* kEndReplay = "This will end your Replay session";
// A close while the stopped recording still waits for space; %s is its file.
inline constexpr const char* kRecordingNotWritten =
    "The recording\n%s\nis not written to the end yet: the disk is full.\n\nIf the program closes now, what was "
    "received since its last write is lost. Free some space in the project's Database folder and wait until the "
    "view no longer says that the recording waits.\n\nSelect OK to close all the same, Cancel to keep it running.";
inline constexpr const char* kRecordingNotWrittenCaption = "Recording Not Written";
// A close whose dredging materials cannot be saved; %s is the file and why.
inline constexpr const char* kMaterialsNotSaved =
    "The dredging materials could not be saved to %s.\n\nIf the program closes now, they are lost. Make the file "
    "writable and close again.\n\nSelect OK to close all the same, Cancel to keep it running.";
inline constexpr const char* kRecord = "&Record";
inline constexpr const char* kRecordF3 = "&Record\tF3";
inline constexpr const char* kStop = "St&op";
inline constexpr const char* kStopF3 = "St&op\tF3";
} // namespace FrameText

// Status-bar indicators and bitmaps.
inline constexpr unsigned kIndicatorRecording = 59144;
inline constexpr unsigned kIndicatorText = 59145;
inline constexpr int kBitmapIdle = 140;
inline constexpr int kBitmapRecording = 141;

class CMainFrameNotificationTarget;
class CUiThreadQueue;
class CControllerView;
struct sFrameSettings;
class CDisplayManagerHost;
class CComputationSetupHost;
class CSessionSetupHost;
class CMenuDialogsHost;
class CDriverSettingsHost;
class CHotKeyFilter;

class CMainFrame : public QMainWindow,
                   public Worker::IMainFrame,
                   public IDockingFrame,
                   public IAppWindow,
                   public IDisplayManagerFrame
{
    Q_OBJECT
public:
    explicit CMainFrame(CControllerApp& app);
    ~CMainFrame() override;

    // IAppWindow: what the application's start-up asks of the windows.
    bool Create(App::CControllerDoc& doc) override;
    void ShowMinimized() override;
    void FillChoosers(const std::string& displaysFolder, const std::string& activeSet) override;
    Worker::IMainFrame* WorkerFrame() override { return this; }
    void WorkerEnding() override;

    // Worker::IMainFrame: called on the worker thread; the notification runs
    // on the user-interface thread. Send waits until it ran, unless the
    // worker is being ended (then the frame no longer answers).
    void Post(int id) override;
    void Send(int id) override;
    void PostThen(int id, std::function<void()> handled) override;

    // The dispatcher of the worker's notifications and of the frame's own
    // timers (they share one number space).
    void OnTimer(int id);
    void OnWorkerNotification(Rux::Worker::eFrameNotification id);

    // The first showing: settings, window state, toolbar colours, icon.
    void ActivateFrame() override;
    void SaveWindowState();
    void RestoreWindowState();
    // Whether SaveWindowState stores the window's place and size: not under a
    // platform without windows (a test may say otherwise).
    bool m_keepsWindowPlace = PlatformKeepsWindowPlace();
    void RebuildToolbars(bool saveState);
    void UpdateRecordMenu();
    // The window icon of the operator's icon colour choice.
    void UpdateIcon();
    // The window colour of a project colour scheme; the views are told
    // (hint 103) when it changed.
    void SetWindowColour(int colourScheme);
    // Global project settings were applied and saved: the frame reloads its
    // copy, announces the change to every program of the suite and takes
    // the window colour of the new scheme.
    void OnGlobalSettingsApplied();
    void SetBlinkTimer(int periodMs);
    void SetSvpMonitorTimer(int periodMs);
    // The automatic survey's line check (every 2 s); outside online mode it
    // stops its own timer for good.
    void CheckSurveyLine();
    void FillDisplaySetCombo(const std::string& displaysFolder, const std::string& activeSet) override;
    QWidget& DialogParent() override { return *this; }
    void FillComputationCombo(bool enable);

    // The router and the rule state taken from the document and the frame.
    CCommandRouter& Router() { return m_router; }
    sCommandState CommandState() const;
    // Runs a command through the router; true when it ran.
    bool RunCommand(unsigned id);
    // The same for a command asked for by a key (or relayed from the key
    // hook or the status view): one that is not offered says why.
    bool RunKeyCommand(unsigned id);
    // Applies the rules to every menu item and toolbar button.
    void UpdateCommandUi();
    QAction* MenuAction(unsigned id) const;

    // Ends the program without asking (the document's close without
    // confirmation, and a timed unattended run).
    void CloseWithoutConfirmation();

    CBMPStatusBar* StatusBar() const { return m_statusBar; }
    CToolBars& ToolBars() { return m_toolBars; }
    // The status view over the client area; null before Create.
    CControllerView* View() const { return m_view; }
    bool AlwaysOnTop() const { return m_alwaysOnTop; }
    bool MenuAndTitle() const { return m_menuAndTitle; }
    int RecordingBitmap() const { return m_recordingBitmap; }
    bool IsTimerRunning(Rux::Worker::eFrameNotification id) const;
    App::CControllerDoc* Document() const { return m_doc; }
    // The Display Manager of command 32825; null before Create.
    CDisplayManagerHost* DisplayManager() const { return m_displayManager.get(); }
    CComputationSetupHost* ComputationSetup() const { return m_computationSetup.get(); }
    CSessionSetupHost* SessionSetup() const { return m_sessionSetup.get(); }
    // The document's print view: the settings printout and the man-overboard report.
    Rux::Reports::CDocumentPrintView* DocumentPrintView() const { return m_documentPrintView.get(); }
    // The Reset and Options dialogs; null before Create.
    CMenuDialogsHost* MenuDialogs() const { return m_menuDialogs.get(); }
    CDriverSettingsHost* DriverSettings() const { return m_driverSettings.get(); }

    // IDockingFrame: the dock layout as Qt's state image.
    std::vector<BYTE> SaveDockState() const override;
    bool VerifyDockState(const std::vector<BYTE>& state) const override;
    bool LoadDockState(const std::vector<BYTE>& state) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Room above the client area for the window manager's title bar.
    int TitleBarRoom() const;
    // Where a start without a stored place opens the window: the default
    // place, wide enough for the toolbars' row on this screen.
    QRect DefaultWindowGeometry() const;
    class CFrameDocumentTools;
    std::unique_ptr<CFrameDocumentTools> m_documentTools;
    bool OnClose();
    // The questions of the close and the close itself; false when the
    // operator keeps the program running.
    bool AskAndClose();
    // Whether the operator closes although the stopped recording still waits
    // for space (what it holds then is lost).
    bool AskToLoseUnwrittenRecording();
    // The same where the dredging materials cannot be saved (they are lost).
    bool AskToLoseUnsavedMaterials();
    void OnDestroy();
    // Once the frame has closed: ends every other window and event loop.
    void EndProgramWindows();
    void BuildMenu();
    void RegisterCommands();
    void ToggleToolbar(int toolbarId);
    void SetButtonSize(int size);
    void SetButtonWidth(int width);
    void StartFrameTimer(Rux::Worker::eFrameNotification id, int periodMs);
    void KillFrameTimer(Rux::Worker::eFrameNotification id);
    bool AskToEnd();
    void FinishClose();

    CControllerApp& m_app;
    App::CControllerDoc* m_doc = nullptr;
    CCommandRouter m_router;
    CBitmapMenu m_menu;
    CToolBars m_toolBars;
    CBMPStatusBar* m_statusBar = nullptr;
    int m_recordingBitmap = kBitmapIdle;
    bool m_alwaysOnTop = false;
    bool m_menuAndTitle = true;
    bool m_activated = false;
    bool m_closing = false;
    // The window's own close asks its questions; a close without a question
    // came meanwhile.
    bool m_askingToClose = false;
    bool m_closeAskedMeanwhile = false;
    // The close has saved the dredging materials (or was told it cannot).
    bool m_materialsSaved = false;
    bool m_destroyed = false;
    std::map<Rux::Worker::eFrameNotification, std::unique_ptr<QTimer>> m_timers;

    // What other threads hand to this window's thread (a child object).
    CUiThreadQueue* m_uiQueue;
    // Sent notifications: the worker waits for this counter to pass its
    // ticket, or for the worker's end.
    std::mutex m_sendMutex;
    std::condition_variable m_sendDone;
    std::uint64_t m_sendTicket = 0;
    std::uint64_t m_sendHandled = 0;
    std::atomic<bool> m_workerEnding{false};

    // The reactions to notifications and what they keep of the utility
    // programs; the hooks connect the subsystems that have them.
public:
    bool ApplyLineSelection(const sLineSelectionRecord& record, bool fromRemote);
    // The frame-kept settings: read at the first showing, written at the end.
    void LoadSettings();
    // At the close: the frame's settings and what the close alone writes.
    void SaveSettings();
    // What the frame keeps of the document in the settings store, written
    // at the close and whenever a setting is confirmed during the run.
    // False when the settings store refused the keep.
    bool KeepSettings();
    // The keeper of the run: the document's own registry settings and the
    // frame's, read under the document mutex.
    void KeepSettingsConfirmed();
    void ReadOptionFlags();
    void WriteOptionFlags();
    std::unique_ptr<sFrameSettings> m_frameSettings;
    sNotificationHooks m_notificationHooks;
    std::unique_ptr<CDisplayManagerHost> m_displayManager;
    std::unique_ptr<CComputationSetupHost> m_computationSetup;
    std::unique_ptr<CSessionSetupHost> m_sessionSetup;
    std::unique_ptr<Rux::Reports::CDocumentPrintView> m_documentPrintView;
    std::unique_ptr<CMenuDialogsHost> m_menuDialogs;
    std::unique_ptr<CDriverSettingsHost> m_driverSettings;
    // The hot keys of every window of the program go to the key hook.
    std::unique_ptr<CHotKeyFilter> m_hotKeys;
    bool m_socketServerAvailable = false;
    // Another program changed the global project settings ("_RUXMESSAGE_PS"):
    // the document follows the new references and the recording names.
    void OnProjectSettingsMessage();
    CControllerView* m_view = nullptr;
    unsigned m_svpMonitorIntervalMs = 5000;
    int m_socketServerStarted = 0;
    bool m_logEditorRunning = false;
    bool m_ioResetPending = false;
    bool m_startPelgraAtExit = false;
    bool m_quitAsked = false;
    quintptr m_tideManagerWindow = 0;
    quintptr m_logEditorWindow = 0;

private:
    friend class CMainFrameNotificationTarget;
    std::shared_ptr<CMainFrameNotificationTarget> m_notificationTarget;
    std::shared_ptr<CWorkerNotifications> m_notifications;
    unsigned m_projectSettingsMessage = 0;
    int m_projectSettingsReceiver = 0;
    // The frame's own copy of the project settings (no watcher), reloaded
    // when global settings were applied.
    std::unique_ptr<CProjectSettings> m_projectSettings;
};
} // namespace Rux::Shell
