#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/UiThreadQueue.h"
#include "Core/app/DisplaySets.h"
#include "Core/app/DocumentPrinting.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/StartFiles.h"
#include "Core/app/DocumentTitle.h"
#include "Core/app/LineCommands.h"
#include "Core/app/ManOverBoard.h"
#include "Core/app/MenuCommands.h"
#include "Core/app/QualityReports.h"
#include "Core/app/RunState.h"
#include "Core/app/CalibrationTools.h"
#include "Core/app/DatabaseFile.h"
#include "Core/app/DocumentMessages.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/MarineSettings.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/SessionCommands.h"
#include "Core/app/SessionSetupRunner.h"
#include "Core/app/SurveyTemplate.h"
#include "Core/app/WorkerExchange.h"
#include "Core/app/DocumentOpenSteps.h"
#include "Core/worker/WorkerRequest.h"

#include "Core/shell/ui/DiaDM.h"
#include "Core/shell/ui/ComputationSetupHost.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/EchosounderSettingsHost.h"
#include "Core/shell/ui/MainFrameMenu.h"
#include "Core/shell/ui/MainView.h"
#include "Core/shell/ui/MenuDialogsHost.h"
#include "Core/shell/ui/DriverSettingsHost.h"
#include "Core/worker/ModuleConfig.h"
#include "Core/shell/ui/FrameSettings.h"
#include "Core/shell/ui/UtilityWindowPlacer.h"
#include "Core/shell/ui/FramePrinting.h"
#include "Core/shell/ui/FrameDialogs.h"
#include "Core/shell/ui/FrameIcons.h"
#include "Core/session/ProjectSettingsChange.h"
#include "Core/shell/ui/HotKeyFilter.h"
#include "Core/shell/ui/QuestionBox.h"
#include "Core/shell/ui/WorkerNotifications.h"
#include "libraries/core/QLog.h"
#include "libraries/ipc/SettingsBroadcaster.h"
#include "Core/setup/session/PlanningOrder.h"
#include "libraries/ui/AboutBox.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/win32/MessageBox.h"

#include <QShortcut>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace Rux::Shell
{
using Rux::UI::Customizable::CDynamicToolBar;
using Rux::Worker::eFrameNotification;
using Rux::Worker::eViewHint;
using Rux::Worker::NotificationFromId;

namespace
{
constexpr int kToolbarOrder[5] = {Toolbar::Main, Toolbar::Setup, Toolbar::Session, Toolbar::Display,
                                  Toolbar::Computation};
constexpr UINT kShowNormal = 1;
constexpr UINT kShowMinimized = 2;
constexpr UINT kShowMaximized = 3;

// The room the frame's layout leaves between two toolbars of a row.
constexpr int kToolbarRowSpacing = 6;

// The accelerators of the menus and the commands that only a key gives.
// The keys the key hook watches (the function keys, Page Up and Down,
// Shift+PrintScrn and Ctrl+F12) come through the worker instead, from every
// window of the program (the application's hot-key filter).
constexpr std::pair<unsigned, const char*> kAccelerators[] = {
    {Cmd::AlwaysOnTop, "Ctrl+A"},
    {Cmd::MenuAndTitle, "Ctrl+M"},
    {Cmd::EchosounderSettings, "Ctrl+E"},
    {Cmd::DriverSettings, "Ctrl+H"},
    {Cmd::DisplayManager, "Ctrl+D"},
    {Cmd::AutoSurveyArea, "Ctrl+R"},
    {Cmd::ExploreProjectFolder, "Ctrl+F"},
    {Cmd::ExploreDataFolder, "Ctrl+Alt+F"},
    {Cmd::TaskbarToggle, "Ctrl+Shift+H"},
    // The session setup and its groups, as the Settings menu shows them.
    {Cmd::SessionSetup, "Ctrl+L"},
    {Cmd::SetupPlanning, "Ctrl+1"},
    {Cmd::SetupStorage, "Ctrl+2"},
    {Cmd::SetupFixing, "Ctrl+3"},
    {Cmd::SetupAnchors, "Ctrl+4"},
    {Cmd::SetupBargeTrack, "Ctrl+5"},
    {Cmd::SetupDredging, "Ctrl+6"},
    {Cmd::SetupEventing, "Ctrl+7"},
};

unsigned CommandOf(const QAction* action)
{
    bool ok = false;
    const unsigned id = action ? action->data().toUInt(&ok) : 0;
    return ok ? id : 0;
}

void ForEachMenuAction(QMenu* menu, const std::function<void(QAction*)>& visit)
{
    if (!menu)
        return;
    for (QAction* action : menu->actions())
    {
        if (action->menu())
            ForEachMenuAction(action->menu(), visit);
        else if (!action->isSeparator())
            visit(action);
    }
}

// Whether a stored normal rectangle names a place: a run without windows
// stores an empty one.
bool HoldsPlace(const RECT& r)
{
    return r.right > r.left && r.bottom > r.top;
}
} // namespace

// What the document asks of the windows; it may ask from the worker thread,
// so the window work is queued to the user-interface thread.
class CMainFrame::CFrameDocumentTools : public App::IDocumentTools
{
public:
    explicit CFrameDocumentTools(CMainFrame& frame) : m_frame(frame) {}
    void CloseMainWindow() override
    {
        m_frame.m_uiQueue->Post([frame = &m_frame]() { frame->CloseWithoutConfirmation(); });
    }
    // The document runs the setup on the user-interface thread (a command).
    bool RunComputationSetup(App::sComputationSetupCopies& copies, int page, bool shortcut) override
    {
        return m_frame.m_computationSetup && m_frame.m_computationSetup->Run(copies, page, shortcut);
    }
    // The session setup dialog, modal on the user-interface thread (a command).
    bool RunSessionSetup(App::sSessionSetupRun& run) override
    {
        return m_frame.m_sessionSetup && m_frame.m_sessionSetup->Run(run);
    }
    void EchosounderSettingsApplied(const CEsDtmDefList& esDtm, const CSnippetSettingsArray& snippets) override
    {
        if (ComputationSetup::CDiaAdjustmentSetup* dialog =
                m_frame.m_computationSetup ? m_frame.m_computationSetup->Dialog() : nullptr)
        {
            dialog->UpdateEsDtmDefs(&esDtm);
            dialog->UpdateSnippetSettings(&snippets);
        }
    }
    // The Reset and Options dialogs run on the user-interface thread (the
    // document's commands are commands of the menu).
    bool RunResetLineOffset(App::sLineOffsetResetDialog& dialog) override
    {
        return m_frame.m_menuDialogs && m_frame.m_menuDialogs->RunResetLineOffset(dialog);
    }
    bool RunResetComputations(const CAdjDefList& computations, std::map<int, int>& reset) override
    {
        return m_frame.m_menuDialogs && m_frame.m_menuDialogs->RunResetComputations(computations, reset);
    }
    bool RunResetPositionFilters(const CObjDefList& objects, std::vector<int>& reset) override
    {
        return m_frame.m_menuDialogs && m_frame.m_menuDialogs->RunResetPositionFilters(objects, reset);
    }
    bool RunResetSystemIo(const CSysDefList& systems, std::vector<int>& reset) override
    {
        return m_frame.m_menuDialogs && m_frame.m_menuDialogs->RunResetSystemIo(systems, reset);
    }
    bool RunAutoSurveyArea(CAutoSurvey& autoSurvey, int& startRecording) override
    {
        return m_frame.m_menuDialogs && m_frame.m_menuDialogs->RunAutoSurveyArea(autoSurvey, startRecording);
    }
    // The views may be told from the worker thread: queued to the views' own.
    void UpdateAllViews(int hint) override
    {
        m_frame.m_uiQueue->Post([frame = &m_frame, hint]() {
            if (frame->m_notificationHooks.updateViews)
                frame->m_notificationHooks.updateViews(hint);
        });
    }
    void FillComputationCombo(const CAdjDefList&) override
    {
        m_frame.m_uiQueue->Post([frame = &m_frame]() { frame->FillComputationCombo(true); });
    }
    void SelectComputationText(const std::string& name) override
    {
        const QString text = QString::fromStdString(name);
        m_frame.m_uiQueue->Post([frame = &m_frame, text]() {
            CDynamicToolBar* toolbar = frame->m_toolBars.GetToolbar(Toolbar::Computation);
            if (!toolbar || toolbar->GetControlId() != Toolbar::Computation || !toolbar->isVisible())
                return;
            frame->m_toolBars.m_computationCombo.SetText(CString(text.toStdString().c_str()));
            frame->m_toolBars.m_computationCombo.setEnabled(false);
        });
    }

    // Quality entries run on this window's thread; the worker's are queued
    // there, in their order.
    void WriteQualityReportEntry(int kind) override
    {
        RunOnWindowThread([doc = m_frame.m_doc, kind]() { doc->Quality().QualityReportEntryNow(kind); });
    }
    void AddQualityLogEntry(int kind, const SYSTEMTIME& utc) override
    {
        RunOnWindowThread([doc = m_frame.m_doc, kind, utc]() { doc->Quality().LogDailyQualityEvent(kind, utc); });
    }
    bool RunManOverBoard(App::sManOverBoardDialog& dialog) override { return RunManOverBoardDialog(&m_frame, dialog); }
    bool ChoosePrintSections(const std::vector<std::string>& names, std::vector<int32_t>& selected) override
    {
        return RunPrintSectionsDialog(&m_frame, names, selected);
    }

private:
    void RunOnWindowThread(std::function<void()> call)
    {
        if (!m_frame.m_doc)
            return;
        if (QThread::currentThread() == m_frame.thread())
            call();
        else
            m_frame.m_uiQueue->Post(std::move(call));
    }
    CMainFrame& m_frame;
};

CMainFrame::CMainFrame(CControllerApp& app) : m_app(app), m_uiQueue(new CUiThreadQueue(this))
{
    setObjectName("MainFrame");
    setWindowTitle(CControllerApp::kApplicationName);
    // The waypoint file's folder is the one the program starts in.
    Rux::SessionSetup::LineCoordinatesPath();
}

CMainFrame::~CMainFrame()
{
    if (!m_destroyed)
        OnDestroy();
    if (m_doc && &m_doc->Services().Tools() == m_documentTools.get())
        m_doc->Services().SetTools(nullptr);
    if (m_doc && m_doc->Printing().PrintView() == m_documentPrintView.get())
        m_doc->Printing().SetPrintView(nullptr);
}

bool CMainFrame::Create(App::CControllerDoc& doc)
{
    m_doc = &doc;
    m_documentTools = std::make_unique<CFrameDocumentTools>(*this);
    doc.Services().SetTools(m_documentTools.get());
    m_notificationHooks.checkSurveyLine = [this]() { CheckSurveyLine(); };
    m_notificationHooks.checkLineDatabaseFiles = [this]() { m_doc->Lines().CheckLineDatabaseFiles(); };
    // Man over board and the quality entries of the worker's notifications.
    m_notificationHooks.manOverBoard = [this](bool ask, const SYSTEMTIME* sent) {
        return m_doc->ManOverBoard().Run(ask, sent);
    };
    m_notificationHooks.qualityReportEntry = [this](int kind) { m_doc->Quality().QualityReportEntryNow(kind); };
    m_notificationHooks.dailyQualityEvent = [this](int kind) { m_doc->Quality().LogDailyQualityEventNow(kind); };
    m_documentPrintView = std::make_unique<Reports::CDocumentPrintView>(this);
    doc.Printing().SetPrintView(m_documentPrintView.get());
    // The broadcast reaches the receiver on the sender's thread: the work is
    // queued to this window's thread, 100 ms on, when the file is written.
    m_projectSettingsMessage = Rux::RegisterWindowMessage(CSettingsBroadcaster::kMessageName);
    m_projectSettingsReceiver =
        Rux::WindowMessageService::Instance().AddReceiver([this](UINT message, WPARAM, LPARAM, bool) {
            if (message != m_projectSettingsMessage)
                return;
            m_uiQueue->Post([this]() { QTimer::singleShot(100, this, [this]() { OnProjectSettingsMessage(); }); });
        });
    doc.Title().SetTitleSink([this](const std::string& title) {
        const QString text = QString::fromStdString(title);
        m_uiQueue->Post([this, text]() { setWindowTitle(text); });
    });
    m_displayManager = std::make_unique<CDisplayManagerHost>(doc, *this);
    BindEchosounderSettings(m_router, doc, m_app.LegacyDatum(), this);
    m_computationSetup = std::make_unique<CComputationSetupHost>(doc, m_app.LegacyDatum(), this, &m_app.m_options);
    BindComputationSetup(m_router, doc);
    m_sessionSetup = std::make_unique<CSessionSetupHost>(doc, m_app.LegacyDatum(), this);
    m_sessionSetup->m_allowProSupport = [this]() { return m_app.m_options.allowSessionProSupport != 0; };
    // Project settings the session setup saved are announced as the global
    // settings' are, after the dialog has ended.
    m_sessionSetup->m_projectSettingsApplied = [this]() {
        QTimer::singleShot(0, this, [this]() { OnGlobalSettingsApplied(); });
    };
    m_projectSettings = std::make_unique<CProjectSettings>(false);
    RegisterFrameIconResources();
    m_sessionSetup->m_showTouchdownMethod = [this]() { return m_app.m_options.showTouchdownMethod != 0; };
    BindSessionSetup(m_router, doc);
    m_menuDialogs = std::make_unique<CMenuDialogsHost>(doc, this);
    BindMenuCommands(m_router, doc, *m_menuDialogs);
    m_driverSettings = std::make_unique<CDriverSettingsHost>(
        doc, this, [this]() { return m_frameSettings ? &m_frameSettings->lastDriverSettingsMenu : nullptr; });
    m_driverSettings->m_heightAidingProgram = [this]() {
        return Worker::RoleProgramName(m_app.m_launch.config, Worker::eModuleRole::HeightAidingDriver);
    };
    BindDriverCommands(m_router, doc, *m_driverSettings);
    m_notificationHooks.toggleTimeSyncDisplay = [this]() { m_doc->Commands().ToggleTimeSyncDisplay(); };
    m_notificationHooks.toggleLogEditorDisplay = [this]() { m_doc->Commands().ToggleLogEditorDisplay(); };
    // The socket server is offered when its program is installed.
    {
        const auto& programs = m_app.m_launch.config.programs;
        const auto socketServer = programs.find(Worker::eModuleRole::SocketServer);
        m_socketServerAvailable = socketServer != programs.end() &&
                                  Worker::ResolveProgram(m_app.m_launch.config, socketServer->second, {}).has_value();
    }
    // The utilities' windows open beside this one. The two displays that
    // start shown and are then shown or hidden as the operator last chose
    // are moved once they were asked shown: a window just asked hidden may
    // still look shown, and the move would land after the hide.
    new CUtilityWindowPlacer(this, [this]() {
        std::vector<DWORD> processes;
        const App::CMenuCommands& commands = m_doc->Commands();
        App::CDocumentLock lock(m_doc->Mutex(), false);
        if (!lock)
            return processes;
        const App::sWorkerRequestData& r = m_doc->Exchange().Requests();
        return std::vector<DWORD>{r.socketServer.processId,
                                  commands.IsTimeSyncDisplayAskedShown() ? r.timeSyncDisplay.processId : 0,
                                  commands.IsLogEditorAskedShown() ? r.logEditor.processId : 0};
    });
    m_hotKeys = std::make_unique<CHotKeyFilter>();
    QCoreApplication::instance()->installEventFilter(m_hotKeys.get());
    // Ctrl+C, as the Settings menu shows it.
    auto* computationSetup = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this);
    connect(computationSetup, &QShortcut::activated, this, [this]() { RunCommand(Cmd::ComputationSetup); });
    BuildMenu();
    RegisterCommands();
    for (const auto& [id, keys] : kAccelerators)
    {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, id = id]() { RunKeyCommand(id); });
        addAction(action);
    }
    if (!m_toolBars.Create(this))
        return false;
    RebuildToolbars(false);
    connect(&m_toolBars.m_displaySetCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        // Not offered (not running, or the Display Manager is open):
        // the combo goes back to the active set.
        if (!RunCommand(Cmd::DisplaySetCombo) && m_doc)
            CDisplaySetComboBox::SelectSetByName(&m_toolBars.m_displaySetCombo,
                                                 CString(m_doc->Displays().GetActiveDisplaySetName().c_str()));
    });
    connect(&m_toolBars.m_computationCombo, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { RunCommand(Cmd::ComputationCombo); });

    RegisterRecordingIndicatorBitmaps();
    m_statusBar = new CBMPStatusBar(this);
    setStatusBar(m_statusBar);
    m_statusBar->SetIndicators({kIndicatorRecording, kIndicatorText, 0});
    m_statusBar->SetPaneBitmap(kIndicatorRecording, kBitmapIdle);
    m_statusBar->SetPaneText(kIndicatorText, QString());
    // The figure beside the recording indicator is the processor load.
    m_statusBar->SetPaneToolTip(kIndicatorText, QStringLiteral("CPU load of this computer"));

    // The status of the run over the whole client area. The worker's
    // notifications reach it as update hints; its notices run menu commands.
    m_view = new CControllerView(&doc, m_app.m_programRegistry.get(), this);
    setCentralWidget(m_view);
    m_notificationHooks.updateViews = [this](int hint) {
        if (m_view)
            m_view->OnUpdate(hint);
    };
    connect(
        m_view, &CControllerStatusView::uiCommandRequested, this, [this](unsigned id) { RunCommand(id); },
        Qt::QueuedConnection);

    StartFrameTimer(eFrameNotification::DiskSpace, 60000);
    StartFrameTimer(eFrameNotification::CheckSurveyLine, 2000);
    StartFrameTimer(eFrameNotification::SplitCheck, 1000);
    StartFrameTimer(eFrameNotification::CheckLineDatabases, 5000);
    // The process-wide option flags belong to the frame's life: read when it
    // is made, written back when it goes.
    ReadOptionFlags();
    return true;
}

void CMainFrame::BuildMenu()
{
    RegisterMainMenuResource();
    if (!m_menu.LoadMenu(kMainMenuResource))
        return;
    menuBar()->clear();
    for (int i = 0; i < m_menu.GetMenuItemCount(); ++i)
    {
        CBitmapMenu* popup = m_menu.GetSubMenu(i);
        if (!popup || !popup->GetMenu())
            continue;
        QMenu* menu = popup->GetMenu();
        menuBar()->addMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, [this]() { UpdateCommandUi(); });
    }
    // One connection per menu tree: the top-level menus pass on the
    // triggers of their sub-menus.
    for (QAction* top : menuBar()->actions())
        if (QMenu* menu = top->menu())
            connect(menu, &QMenu::triggered, this, [this](QAction* action) { RunCommand(CommandOf(action)); });
}

QAction* CMainFrame::MenuAction(unsigned id) const
{
    QAction* found = nullptr;
    for (QAction* top : menuBar()->actions())
        ForEachMenuAction(top->menu(), [&](QAction* a) {
            if (!found && CommandOf(a) == id)
                found = a;
        });
    return found;
}

void CMainFrame::RegisterCommands()
{
    m_router.Add(Cmd::AlwaysOnTop, [this]() {
        m_alwaysOnTop = !m_alwaysOnTop;
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, m_alwaysOnTop);
        if (!m_alwaysOnTop)
            lower();
        if (visible)
            show();
    });
    // The flag is only kept with the window state; choosing the command
    // leaves menu and caption as they are.
    m_router.Add(Cmd::MenuAndTitle, []() {});
    m_router.Add(Cmd::ToolbarMain, [this]() { ToggleToolbar(Toolbar::Main); });
    m_router.Add(Cmd::ToolbarSetup, [this]() { ToggleToolbar(Toolbar::Setup); });
    m_router.Add(Cmd::ToolbarSession, [this]() { ToggleToolbar(Toolbar::Session); });
    m_router.Add(Cmd::ToolbarDisplay, [this]() { ToggleToolbar(Toolbar::Display); });
    m_router.Add(Cmd::ToolbarComputation, [this]() { ToggleToolbar(Toolbar::Computation); });
    for (int size = 0; size < 4; ++size)
        m_router.Add(Cmd::ButtonSmall + unsigned(size), [this, size]() { SetButtonSize(size); });
    for (int i = 0; i < 3; ++i)
        m_router.Add(Cmd::ButtonNarrow + unsigned(i), [this, i]() { SetButtonWidth(100 + 50 * i); });
    m_router.Add(Cmd::CustomizeMain, [this]() {
        if (m_toolBars.Customize(Toolbar::Main))
            RebuildToolbars(true);
    });
    m_router.Add(Cmd::Exit, [this]() { close(); });
    m_router.Add(Cmd::DisplayManager, [this]() { m_displayManager->Open(); });
    m_router.Add(Cmd::About, [this]() {
        CAboutBoxDlg about(this);
        about.m_strName = CControllerApp::kApplicationName;
        about.m_strModulePath = GetProgramPath();
        about.exec();
    });
    m_router.Add(Cmd::DisplaySetCombo, [this]() {
        // A switch the document refuses (the operator said No, or the lock
        // was not granted) leaves the combo on the set still active.
        CDisplaySetComboBox& combo = m_toolBars.m_displaySetCombo;
        if (!m_doc->Displays().SetActiveDisplaySet(combo.GetSelectedSetName().str(), false))
            CDisplaySetComboBox::SelectSetByName(&combo, CString(m_doc->Displays().GetActiveDisplaySetName().c_str()));
        setFocus();
    });
    m_router.Add(Cmd::ComputationCombo, [this]() {
        if (m_toolBars.m_computationCombo.PromoteSelectedComputation() && m_doc)
            m_doc->RunState().RequestWorker(WorkerRequest::Computations);
        setFocus();
    });
    // The document's session commands, given by the operator (they ask).
    m_router.Add(Cmd::Play, [this]() { m_doc->Sessions().StartPlaying(); });
    m_router.Add(Cmd::Record, [this]() { m_doc->Sessions().StartRecording(true, false); });
    m_router.Add(Cmd::Pause, [this]() { m_doc->Sessions().PauseRecording(true); });
    m_router.Add(Cmd::Stop, [this]() {
        // Stopping a batch run ends the batch.
        if (m_doc->Sessions().IsBatchRun())
            m_doc->Sessions().EndBatchAfterCurrent();
        m_doc->Sessions().StopRecording(true);
    });
    m_router.Add(Cmd::NextLine, [this]() { m_doc->Lines().SelectNextLine(true); });
    m_router.Add(Cmd::PreviousLine, [this]() { m_doc->Lines().SelectPreviousLine(true); });
    m_router.Add(Cmd::ReverseLine, [this]() { m_doc->Lines().ReverseLineHeading(true); });
    // The document's commands that need no dialog.
    m_router.Add(Cmd::SaveSettingsNow, [this]() { m_doc->Commands().SaveSettingsNow(); });
    m_router.Add(Cmd::AutoSaveSettings, [this]() { m_doc->Commands().ToggleAutoSaveSettings(); });
    m_router.Add(Cmd::SplitStorage, [this]() { m_doc->Recording().SplitStorageNow(); });
    m_router.Add(Cmd::BeepOnFix, [this]() { m_doc->Commands().ToggleBeepOnFix(); });
    m_router.Add(Cmd::ManualFix, [this]() { m_doc->Commands().ManualFix(); });
    m_router.Add(Cmd::ManOverBoard, [this]() { m_doc->Commands().ManOverBoardKey(); });
    m_router.Add(Cmd::ResetDontTellAgain, [this]() { m_doc->Commands().ResetDontTellAgain(); });
    m_router.Add(Cmd::SuppressMessageBoxes, [this]() {
        // Suppressed boxes go to the log file only; the choice is kept with
        // the option flags when the frame goes.
        m_app.m_options.suppressMessageBoxes = m_app.m_options.suppressMessageBoxes ? 0 : 1;
        QLog::EnableMessageBoxes(m_app.m_options.suppressMessageBoxes == 0);
    });
    for (unsigned id = Cmd::CalibrationGyro; id <= Cmd::CalibrationDvlAdcpAlignment; ++id)
        m_router.Add(id, [this, id]() { m_doc->Calibration().RequestCalibration(CalibrationTypeOfCommand(id)); });
    RegisterPrintCommands(m_router, *this);
    m_router.Add(Cmd::Print, [this]() { m_doc->Printing().PrintSettings(); });
    m_router.Add(Cmd::PrintPreview, [this]() { m_doc->Printing().PrintPreviewSettings(); });
}

sCommandState CMainFrame::CommandState() const
{
    sCommandState s;
    if (m_doc)
    {
        s.runMode = m_doc->RunState().GetRunMode();
        s.running = m_doc->RunState().IsStarted();
        s.playing = m_doc->RunState().IsPlaying();
        s.recording = m_doc->RunState().IsRecording();
        s.paused = m_doc->RunState().IsPaused();
        s.batch = m_doc->Sessions().IsBatchRun();
        s.batchUnderWay = m_doc->Sessions().IsBatchUnderWay();
        s.readOnly = m_doc->Database().IsReadOnly();
        // The worker updates the session's lines and history under the
        // document mutex, so the rest is read under it. Without the mutex it
        // stays at its defaults until the next update; the run state above
        // needs no mutex and is always there.
        App::CDocumentLock lock(m_doc->Mutex(), false);
        if (lock)
        {
            s.adjustments = m_doc->Template().computations.GetCount();
            s.calibrationTools = int(m_doc->Calibration().CalibrationTools().size());
            s.autoSave = m_doc->Settings().AutoSaveSettings();
            s.dontTellAgain = m_doc->Settings().Operations().doNotTellAgainFlag;
            s.fixOptions = uint32_t(m_doc->Session().FixDef.m_nFlags);
            s.selectedLines = int(m_doc->Session().Selections.size());
            s.nextLineSelType = m_doc->Session().AutoSurvey.NextLineSelType;
            s.lineBearingType = m_doc->Session().AutoSurvey.LineBearingType;
            s.currentLineType = std::max(0, m_doc->Session().GetCurrentLineType()); // -1: no current line
            s.echosounderEntries = m_doc->EchosounderLists().EchosounderList().GetCount();
            s.shownGroups = uint32_t(m_doc->Settings().Operations().showSessionFlag);
            s.outputDriverEntries = int(m_doc->DriverSetup().OutputDrivers().size());
            s.taskbarEntries = int(m_doc->DriverSetup().Taskbar().size());
            s.eventingEntries = int(m_doc->Marine().EventTemplates().entries.size());
            s.tideMonitorConfigured = !m_doc->Exchange().Requests().tideManager.program.empty();
            s.lineOffsetMethod = m_doc->Lines().LineOffsetSettings().searchAllSections;
            s.resetIoPending = m_doc->Exchange().Requests().systemIoReset;
        }
        s.dredgingPresent = m_doc->EchosounderLists().Echosounders().dredgingPresent;
        s.setupOpen = m_doc->SessionSetup().IsSessionSetupOpen();
        // A generic logger needs its storage settings while it records.
        s.specificDriver = m_doc->DriverSetup().IsGenericLoggerPresent();
        s.multibeamVariant = m_doc->EchosounderLists().MultibeamVariant();
        s.timeSyncConfigured = m_doc->Commands().IsTimeSyncDisplayConfigured();
        s.timeSyncVisible = m_doc->Commands().IsTimeSyncDisplayVisible();
        s.logEditorVisible = m_doc->Commands().IsLogEditorVisible();
        s.echosounderWindowOpen = m_doc->EchosounderLists().IsEchosounderSettingsOpen();
    }
    s.displayManagerOpen = m_displayManager && m_displayManager->IsOpen();
    s.suppressMessageBoxes = m_app.m_options.suppressMessageBoxes != 0;
    s.socketServerAvailable = m_socketServerAvailable;
    s.socketServerRunning = m_socketServerStarted != 0;
    s.alwaysOnTop = m_alwaysOnTop;
    s.menuAndTitle = m_menuAndTitle;
    for (size_t i = 0; i < 5; ++i)
    {
        CDynamicToolBar* toolbar = m_toolBars.GetToolbar(kToolbarOrder[i]);
        s.toolbarVisible[i] = toolbar && toolbar->GetControlId() == kToolbarOrder[i] && toolbar->isVisible();
    }
    s.buttonSize = m_toolBars.m_buttonSize;
    s.buttonWidth = m_toolBars.m_buttonWidth;
    return s;
}

bool CMainFrame::RunCommand(unsigned id)
{
    if (id == 0)
        return false;
    const bool ran = m_router.Execute(id, CommandState());
    UpdateCommandUi();
    return ran;
}

bool CMainFrame::RunKeyCommand(unsigned id)
{
    if (RunCommand(id))
        return true;
    // A key that cannot act says why, as the function keys do: by its key
    // and the menu item it stands for.
    const std::string why = WhyNotOffered(id, CommandState());
    if (why.empty())
        return false;
    std::string name;
    if (const QAction* action = MenuAction(id))
        name = action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')).toStdString();
    std::string key;
    for (const auto& [command, keys] : kAccelerators)
        if (command == id)
            key = keys;
    const std::string what = key.empty() ? name : name.empty() ? key : key + " (" + name + ")";
    QLog::LogTextEx(QLog::MaskMessageBox, QLog::Info, (what.empty() ? "The command" : what) + ": " + why + ".");
    return false;
}

void CMainFrame::UpdateCommandUi()
{
    const sCommandState state = CommandState();
    auto apply = [&](QAction* action) {
        const unsigned id = CommandOf(action);
        if (id == 0)
            return;
        const sCommandUpdate u = m_router.Update(id, state);
        action->setEnabled(u.enabled);
        if (u.checked || action->isCheckable())
        {
            action->setCheckable(true);
            action->setChecked(u.checked);
        }
    };
    for (QAction* top : menuBar()->actions())
        ForEachMenuAction(top->menu(), apply);
    for (CDynamicToolBar* toolbar : m_toolBars.Toolbars())
        for (int i = 0; i < toolbar->GetButtonCount(); ++i)
            if (QAction* action = toolbar->GetButtonAction(i))
            {
                const unsigned id = toolbar->GetButtonCommand(i);
                if (id != 0 && id != Cmd::DisplaySetCombo && id != Cmd::ComputationCombo)
                    action->setEnabled(m_router.Update(id, state).enabled);
            }
}

void CMainFrame::ToggleToolbar(int toolbarId)
{
    CDynamicToolBar* toolbar = m_toolBars.GetToolbar(toolbarId);
    if (toolbar && toolbar->GetControlId() == toolbarId)
        toolbar->setVisible(!toolbar->isVisible());
}

void CMainFrame::SetButtonSize(int size)
{
    if (size == m_toolBars.m_buttonSize)
        return;
    m_toolBars.m_buttonSize = size;
    RebuildToolbars(true);
}

void CMainFrame::SetButtonWidth(int width)
{
    if (width == m_toolBars.m_buttonWidth)
        return;
    m_toolBars.m_buttonWidth = width;
    RebuildToolbars(true);
}

void CMainFrame::RebuildToolbars(bool saveState)
{
    if (saveState && m_app.m_programRegistry)
        m_app.m_programRegistry->WriteBarState(*this, "");
    m_toolBars.Create(this);
    for (CDynamicToolBar* toolbar : m_toolBars.Toolbars())
    {
        connect(toolbar, &CDynamicToolBar::commandTriggered, this, [this](std::uint32_t id) { RunCommand(id); });
        connect(toolbar, &CDynamicToolBar::customizeRequested, this, [this](unsigned, int toolbarId) {
            if (m_toolBars.Customize(toolbarId))
                RebuildToolbars(true);
        });
    }
    if (m_doc)
    {
        FillDisplaySetCombo(m_toolBars.m_displaySetCombo.GetFolder().GetString(),
                            m_doc->Displays().State().current.m_name.GetString());
        FillComputationCombo(true);
    }
    if (m_app.m_programRegistry)
        m_app.m_programRegistry->ReadBarState(*this, "");
}

void CMainFrame::FillDisplaySetCombo(const std::string& displaysFolder, const std::string& activeSet)
{
    m_toolBars.m_displaySetCombo.SetFolderAndSelection(CString(displaysFolder.c_str()), CString(activeSet.c_str()));
}

void CMainFrame::FillComputationCombo(bool enable)
{
    if (!m_doc)
        return;
    std::vector<CAdjustDef*> computations;
    for (int i = 0; i < m_doc->Template().computations.GetCount(); ++i)
        computations.push_back(m_doc->Template().computations.GetAt(i));
    m_toolBars.m_computationCombo.SetComputations(computations);
    m_toolBars.m_computationCombo.setEnabled(enable);
}

void CMainFrame::FillChoosers(const std::string& displaysFolder, const std::string& activeSet)
{
    FillDisplaySetCombo(displaysFolder, activeSet);
    FillComputationCombo(true);
}

void CMainFrame::ShowMinimized()
{
    showMinimized();
}

void CMainFrame::ActivateFrame()
{
    if (m_activated)
        return;
    m_activated = true;
    LoadSettings();
    // The images follow the project's icon style from the first activation.
    const int scheme = CToolBars::ProjectIconStyle(m_toolBars.m_iconStyle);
    m_toolBars.RefreshImages(scheme);
    UpdateIcon();
    // The window keeps no colour from an earlier run: it takes the one of
    // the stored scheme when first shown.
    SetWindowColour(scheme);
    RestoreWindowState();
    UpdateCommandUi();
}

std::vector<BYTE> CMainFrame::SaveDockState() const
{
    const QByteArray state = saveState();
    return std::vector<BYTE>(state.begin(), state.end());
}

bool CMainFrame::VerifyDockState(const std::vector<BYTE>& state) const
{
    // Qt checks the image itself when it is restored; an empty one is none.
    return !state.empty();
}

bool CMainFrame::LoadDockState(const std::vector<BYTE>& state)
{
    return restoreState(QByteArray(reinterpret_cast<const char*>(state.data()), qsizetype(state.size())));
}

void CMainFrame::SaveWindowState()
{
    CRUXRegistry* registry = m_app.m_programRegistry.get();
    if (!registry)
        return;
    sDisplaySettings settings{};
    settings.placement.length = sizeof(WINDOWPLACEMENT);
    settings.placement.showCmd = isMaximized() ? kShowMaximized : isMinimized() ? kShowMinimized : kShowNormal;
    settings.placement.ptMinPosition = {-1, -1};
    settings.placement.ptMaxPosition = {-1, -1};
    const QRect normal = (isMaximized() || isMinimized()) ? normalGeometry() : geometry();
    settings.placement.rcNormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                           normal.top() + normal.height()};
    // Without windows the place stored before stays. Where none is, none is
    // stored (an empty rectangle): the next start on a screen opens at the
    // place and width it works out for its own screen and toolbars, not at a
    // size that a windowless run never showed.
    if (!m_keepsWindowPlace)
    {
        sDisplaySettings stored{};
        const bool known = registry->ReadDisplaySettings(stored) && HoldsPlace(stored.placement.rcNormalPosition);
        settings.placement.showCmd = known ? stored.placement.showCmd : kShowNormal;
        settings.placement.rcNormalPosition = known ? stored.placement.rcNormalPosition : RECT{0, 0, 0, 0};
    }
    settings.words[0] = 0;
    settings.words[1] = m_statusBar && m_statusBar->isVisibleTo(this) ? 1 : 0;
    settings.words[2] = m_menuAndTitle ? 1 : 0;
    settings.words[3] = m_alwaysOnTop ? 1 : 0;
    settings.words[4] = 0;
    registry->WriteDisplaySettings(settings);
    registry->WriteInt("Toolbar Button Size", m_toolBars.m_buttonSize);
    registry->WriteInt("Toolbar Button Width", m_toolBars.m_buttonWidth);
    registry->WriteBarState(*this, "");
}

int CMainFrame::TitleBarRoom() const
{
    // The window manager's frame once it is known, else the style's title
    // bar and frame.
    const int known = geometry().top() - frameGeometry().top();
    const int styled =
        style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    return std::max(known, styled);
}

void CMainFrame::RestoreWindowState()
{
    CRUXRegistry* registry = m_app.m_programRegistry.get();
    sDisplaySettings settings{};
    if (registry && registry->ReadDisplaySettings(settings))
    {
        // The stored rectangle is the client area: the title bar above it
        // must be on a screen too. That one rule decides where the window
        // opens: fitting the corner into the primary screen first would
        // move a window kept on a second screen, or over an edge, onto the
        // first.
        const RECT r = settings.placement.rcNormalPosition;
        const bool placed = HoldsPlace(r);
        if (placed)
            setGeometry(PlaceWindowOnScreen(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), TitleBarRoom()));
        m_alwaysOnTop = settings.words[3] != 0;
        m_menuAndTitle = settings.words[2] != 0;
        if (m_statusBar)
            m_statusBar->setVisible(settings.words[1] != 0);
        int size = 1, width = 100;
        registry->GetInt("Toolbar Button Size", size, 1);
        registry->GetInt("Toolbar Button Width", width, 100);
        bool rebuilt = false;
        if (size != m_toolBars.m_buttonSize)
        {
            registry->ReadBarState(*this, "");
            m_toolBars.m_buttonSize = size;
            m_toolBars.m_buttonWidth = width;
            RebuildToolbars(true);
            rebuilt = true;
        }
        if (m_alwaysOnTop)
            setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (!rebuilt)
            registry->ReadBarState(*this, "");
        // A block stored without a place (by a run without windows) places
        // the window as a fresh start does, for the toolbars just restored.
        if (!placed)
            setGeometry(DefaultWindowGeometry());
        if (settings.placement.showCmd == kShowMaximized)
            showMaximized();
        else if (settings.placement.showCmd == kShowMinimized)
            showMinimized();
        else
            showNormal();
        return;
    }
    setGeometry(DefaultWindowGeometry());
    if (m_statusBar)
        m_statusBar->setVisible(true);
    m_menuAndTitle = true;
    m_alwaysOnTop = false;
    showNormal();
}

QRect CMainFrame::DefaultWindowGeometry() const
{
    RECT r{100, 100, 550, 485};
    // Wide enough for the toolbars' row, within the screen: a narrower
    // window hides their last buttons behind the row's extension arrow.
    int row = 0;
    for (Rux::UI::Customizable::CDynamicToolBar* toolbar : m_toolBars.Toolbars())
        if (!toolbar->isHidden() && toolBarArea(toolbar) == Qt::TopToolBarArea)
            row += toolbar->sizeHint().width() + kToolbarRowSpacing;
    // On a screen too narrow for that from the default place the window
    // moves left, as far as the screen's edge, rather than hide buttons.
    if (const QScreen* shown = screen())
    {
        const QRect room = shown->availableGeometry();
        row = std::min(row, room.width());
        if (r.left + row > room.left() + room.width())
        {
            const LONG width = r.right - r.left;
            r.left = std::max<LONG>(room.left(), room.left() + room.width() - row);
            r.right = r.left + width;
        }
    }
    r.right = std::max<LONG>(r.right, r.left + row);
    FitRectToScreen(r);
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void CMainFrame::UpdateRecordMenu()
{
    if (!m_doc || m_doc->RunState().GetRunMode() != App::RunModeOnline)
        return;
    const bool running = m_doc->RunState().IsRecording() && !m_doc->RunState().IsPaused();
    if (QAction* record = MenuAction(Cmd::Record))
        record->setText(running ? FrameText::kRecord : FrameText::kRecordF3);
    if (QAction* stop = MenuAction(Cmd::Stop))
        stop->setText(running ? FrameText::kStopF3 : FrameText::kStop);
}

void CMainFrame::StartFrameTimer(eFrameNotification id, int periodMs)
{
    auto& timer = m_timers[id];
    if (!timer)
    {
        timer = std::make_unique<QTimer>(this);
        connect(timer.get(), &QTimer::timeout, this, [this, id]() { OnTimer(int(NotificationId(id))); });
    }
    timer->start(periodMs);
}

void CMainFrame::KillFrameTimer(eFrameNotification id)
{
    const auto it = m_timers.find(id);
    if (it != m_timers.end() && it->second)
        it->second->stop();
}

bool CMainFrame::IsTimerRunning(eFrameNotification id) const
{
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second && it->second->isActive();
}

void CMainFrame::SetBlinkTimer(int periodMs)
{
    KillFrameTimer(eFrameNotification::Blink);
    if (periodMs != 0)
        StartFrameTimer(eFrameNotification::Blink, periodMs);
}

void CMainFrame::SetSvpMonitorTimer(int periodMs)
{
    KillFrameTimer(eFrameNotification::SvpMonitor);
    if (periodMs != 0)
        StartFrameTimer(eFrameNotification::SvpMonitor, periodMs);
}

void CMainFrame::CheckSurveyLine()
{
    if (!m_doc)
        return;
    App::CControllerDoc& doc = *m_doc;
    if (doc.RunState().GetRunMode() != App::RunModeOnline)
    {
        KillFrameTimer(eFrameNotification::CheckSurveyLine);
        return;
    }
    if (doc.RunState().IsRecording() || doc.RunState().IsPaused() || !doc.Lines().HasSteeredNode())
        return;
    // The steered node's position is the vessel's result the worker copied
    // last; it is read under the document mutex, and a check that cannot
    // have the mutex waits for the next tick.
    Results::sPositionResult at = Results::sPositionResult::Default();
    {
        App::CDocumentLock lock(doc.Mutex(), false);
        if (!lock || doc.Exchange().Results().waitingForNextLine)
            return;
        at = doc.Exchange().Results().currentPosition;
    }
    if (at.status != 0 && at.status != 1 && !Results::sPositionResult::IsAcceptable(at.status))
        return;
    CSurveyLine* line = doc.Session().GetCurrentLine();
    if (!line)
        return;
    const double e = at.easting, n = at.northing;
    const CAutoSurvey& survey = doc.Session().AutoSurvey;
    const auto sessionChanged = [this, &doc]() {
        doc.RunState().RequestWorker(WorkerRequest::StorageAndSession);
        if (m_notificationHooks.updateViews)
            m_notificationHooks.updateViews(104);
    };
    if (survey.NextLineSelType == 2 && survey.Type != CAutoSurvey::TimeBased)
    {
        bool changed = false;
        {
            App::CDocumentLock lock(doc.Mutex(), false);
            changed = lock && doc.Lines().SelectNearestLine(e, n);
        }
        // The worker is asked outside the mutex: it may need it to answer.
        if (changed)
        {
            sessionChanged();
            return;
        }
        line = doc.Session().GetCurrentLine();
        if (!line)
            return;
    }
    const int runIn = survey.StartRecording != 0 ? survey.StartDSOL : 0;
    const int runOut = survey.StopRecording != 0 && survey.Type != CAutoSurvey::AreaBased ? survey.StopDEOL : 0;
    // The distances update the line's section cache, which the worker's
    // line following uses under the document mutex too.
    bool inside = false;
    {
        App::CDocumentLock lock(doc.Mutex(), false);
        line = lock ? doc.Session().GetCurrentLine() : nullptr;
        if (!line)
            return;
        inside = runIn + line->GetDistanceFromStart(e, n) >= 0 && runOut + line->GetDistanceToEnd(e, n) >= 0;
    }
    if (survey.LineBearingType == 1 || (survey.LineBearingType == 2 && !inside))
    {
        bool reversed = false;
        {
            App::CDocumentLock lock(doc.Mutex(), false);
            // The document keeps no heading of the steered node: none
            // (-999.9), so the reversal goes by position only.
            reversed = lock && doc.Session().AutoDirectCurrentLine(e, n, doc.Lines().VesselHeading());
        }
        if (reversed)
            sessionChanged();
    }
}

void CMainFrame::OnTimer(int id)
{
    const eFrameNotification note = NotificationFromId(unsigned(id));
    if (note == eFrameNotification::SplitCheck)
    {
        UpdateCommandUi();
        UpdateRecordMenu();
    }
    OnWorkerNotification(note);
}

void CMainFrame::Post(int id)
{
    m_uiQueue->Post([this, id]() { OnTimer(id); });
}

void CMainFrame::PostThen(int id, std::function<void()> handled)
{
    m_uiQueue->Post([this, id, handled = std::move(handled)]() {
        OnTimer(id);
        handled();
    });
}

void CMainFrame::Send(int id)
{
    std::uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> lock(m_sendMutex);
        if (m_workerEnding)
            return;
        ticket = ++m_sendTicket;
    }
    m_uiQueue->Post([this, id, ticket]() {
        OnTimer(id);
        std::lock_guard<std::mutex> lock(m_sendMutex);
        m_sendHandled = std::max(m_sendHandled, ticket);
        m_sendDone.notify_all();
    });
    std::unique_lock<std::mutex> lock(m_sendMutex);
    m_sendDone.wait(lock, [&]() { return m_sendHandled >= ticket || m_workerEnding; });
}

void CMainFrame::WorkerEnding()
{
    // The user-interface thread is about to wait for the worker: a worker
    // waiting on a sent notification must not wait for it in turn.
    std::lock_guard<std::mutex> lock(m_sendMutex);
    m_workerEnding = true;
    m_sendDone.notify_all();
}

void CMainFrame::CloseWithoutConfirmation()
{
    if (m_doc)
        m_doc->RunState().SetAskBeforeClose(false);
    if (m_askingToClose)
    {
        // The window's own close waits on one of its boxes, and close()
        // would do nothing: the box is answered as with Esc, and that close
        // goes on without asking.
        m_closeAskedMeanwhile = true;
        if (auto* box = qobject_cast<::QDialog*>(QApplication::activeModalWidget()))
        {
            box->reject();
            if (box->isVisible()) // a box without an Escape answer
                box->done(::QDialog::Rejected);
        }
        return;
    }
    close();
}

bool CMainFrame::AskToEnd()
{
    const bool online = m_doc && m_doc->RunState().GetRunMode() == App::RunModeOnline;
    const bool offerPelgra = m_doc && m_doc->Commands().CanStartPelgraOnExit();
    bool startPelgra = false;
    const int answer = AskToEndSession(this, online, offerPelgra, m_app.m_options.startPelgraOnExit, startPelgra,
                                       QGuiApplication::platformName() != "offscreen");
    m_startPelgraAtExit = answer == IDOK && startPelgra;
    return answer == IDOK;
}

bool CMainFrame::AskToLoseUnwrittenRecording()
{
    std::string path = m_doc->RunState().UnwrittenRecording();
    if (path.empty())
        path = m_doc->Storage().GetStoragePath();
    std::string text = FrameText::kRecordingNotWritten;
    // The path is put in as it stands (a '%' in it is no conversion).
    text.replace(text.find("%s"), 2, path);
    return MessageBox(text.c_str(), FrameText::kRecordingNotWrittenCaption,
                      MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
}

bool CMainFrame::AskToLoseUnsavedMaterials()
{
    // The close saves the materials once more at its end; saved here first,
    // a file that cannot be written is told while the program still runs.
    if (m_doc->Marine().SaveMaterials() || m_doc->Marine().UnsavedMaterials().empty())
    {
        m_materialsSaved = true;
        return true;
    }
    std::string text = FrameText::kMaterialsNotSaved;
    text.replace(text.find("%s"), 2, m_doc->Marine().UnsavedMaterials());
    m_materialsSaved =
        MessageBox(text.c_str(), App::DocText::kMaterialsCaption, MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
    return m_materialsSaved;
}

void CMainFrame::FinishClose()
{
    m_closing = true;
    // A project moved away while the program ran gets nothing of the close
    // at its old place (every writer of a project file asks first): told
    // here once, whichever way the program closes.
    // The operator's own close shows it on the screen as well.
    if (const std::string gone = App::StartFiles().ProjectFolderGone(); !gone.empty())
        QLog::LogEx(QLog::MaskConsole | (m_doc && m_doc->RunState().AskBeforeClose() ? QLog::MaskMessageBox : 0),
                    QLog::Error, "%s", gone.c_str());
    // Whichever way the program closes (the operator's confirmed close, the
    // remote close, the desktop's, a batch's end), the next start opens the
    // display set that is open now. The sets are started right after the
    // frame is first shown: before that there is none to keep.
    if (m_doc && m_activated)
        m_doc->Displays().WriteActiveDisplaySet();
    // The dredging materials are the program's own: kept before the worker
    // ends, which after a module crash may end the program at once.
    if (m_doc && !m_materialsSaved)
        m_doc->Marine().SaveMaterials();
    m_materialsSaved = true;
    const bool online = m_doc && m_doc->RunState().GetRunMode() == App::RunModeOnline;
    m_app.EndWorkerThread();
    // A recording the close ended gets no Stop from the worker: its pass
    // ends here, at the last position the worker left, so that the session
    // history and the reports account for it as for one stopped.
    if (online && m_doc->Quality().PassOpen())
    {
        m_doc->Quality().QualityReportEntryNow(App::kQualityEntryLineEnd);
        m_doc->Quality().LogDailyQualityEventNow(App::kDailyStopRecording);
    }
    // Passes the session history file could not take (a full disk) get
    // their last chance to be written.
    if (m_doc)
        m_doc->Quality().WriteWaitingPasses();
    // The post-processing program, when asked for, once the worker has ended.
    if (m_startPelgraAtExit && m_doc)
        m_doc->Commands().StartPelgra();
    // The document closes with the program: the daily log's last event, the
    // document's registry settings, then the frame's settings, which are
    // read from the document before it is emptied.
    if (m_doc)
        m_doc->OnCloseDocument([this]() { OnDestroy(); });
    else
        OnDestroy();
}

bool CMainFrame::OnClose()
{
    SaveWindowState();
    if (m_closing)
        return true;
    m_askingToClose = true;
    const bool closed = AskAndClose();
    m_askingToClose = false;
    if (closed)
        return true;
    // A close without a question came while a box of this close was open
    // (the window system takes no second close meanwhile): the box was
    // answered as with Esc, and the close goes on.
    if (std::exchange(m_closeAskedMeanwhile, false))
    {
        FinishClose();
        return true;
    }
    return false;
}

bool CMainFrame::AskAndClose()
{
    if (!m_doc)
    {
        FinishClose();
        return true;
    }
    if (!m_doc->RunState().AskBeforeClose())
    {
        FinishClose();
        return true;
    }
    // Before the processing loop runs (a start-up that hangs, modules that
    // never came up) the operator may still end the program after a
    // question; the normal shut-down then ends whatever was started.
    if (!m_doc->RunState().IsStarted())
    {
        if (!AskToEnd())
            return false;
        FinishClose();
        return true;
    }
    if (m_doc->RunState().GetRunMode() == App::RunModeOnline &&
        (m_doc->RunState().IsRecording() || m_doc->RunState().IsPaused()))
    {
        QLog::LogEx(QLog::MaskMessageBox, QLog::Info, "%s", FrameText::kStopRecording);
        return false;
    }
    if (m_doc->RunState().GetRunMode() == App::RunModeOnline && m_doc->RunState().StorageWriteError() != 0 &&
        !AskToLoseUnwrittenRecording())
        return false;
    if (!AskToLoseUnsavedMaterials())
        return false;
    if (!AskToEnd())
    {
        // Kept running: a later close saves the materials as they are then.
        m_materialsSaved = false;
        return false;
    }
    m_doc->OpenSteps().SaveDisplaySetAtExit();
    FinishClose();
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (OnClose())
    {
        event->accept();
        EndProgramWindows();
    }
    else
        event->ignore();
}

void CMainFrame::EndProgramWindows()
{
    // The program ends with its main window: a dialog left open (the display
    // manager, a setup dialog waiting for its OK) must not keep the process
    // running after the worker and the modules have gone. Hidden, a modal
    // dialog leaves its own loop as after Cancel; no dialog's handlers run.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->hide();
    // The application's loop ends (nothing when it does not run, as in a
    // test that drives the frame itself); asked for once the close is done,
    // since quitting closes the windows that are left.
    if (!m_quitAsked && QThread::currentThread()->loopLevel() > 0)
    {
        m_quitAsked = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

void CMainFrame::changeEvent(QEvent* event)
{
    // Minimising keeps the toolbar layout; restoring rebuilds from it.
    if (event->type() == QEvent::WindowStateChange && m_activated && !m_closing)
    {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (isMinimized() && !(change->oldState() & Qt::WindowMinimized))
            RebuildToolbars(true);
        else if (!isMinimized() && (change->oldState() & Qt::WindowMinimized))
            RebuildToolbars(false);
    }
    QMainWindow::changeEvent(event);
}

void CMainFrame::OnProjectSettingsMessage()
{
    if (!m_doc || m_destroyed)
        return;
    // The toolbars take the project's colour scheme, as at the first activation.
    m_toolBars.RefreshImages(CToolBars::ProjectIconStyle(m_toolBars.m_iconStyle));
    UpdateIcon();
    m_doc->OnProjectSettingsChanged();
    if (m_doc->RunState().GetRunMode() == App::RunModeOnline)
        m_doc->Recording().SettleRecordingFileNames(false);
    m_doc->Services().Tools().UpdateAllViews(HintValue(eViewHint::Redraw));
}

void CMainFrame::UpdateIcon()
{
    const QImage image = LoadIconResource(FrameIconResource(m_frameSettings ? m_frameSettings->iconColor : 0));
    if (!image.isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

void CMainFrame::SetWindowColour(int colourScheme)
{
    CWindowColour client(this);
    const int colour = GetDimmingColour(colourScheme);
    if (client.GetWinColor() == colour)
        return;
    client.SetWinColor(colour);
    if (m_doc)
        m_doc->Services().Tools().UpdateAllViews(HintValue(eViewHint::Redraw));
}

void CMainFrame::OnGlobalSettingsApplied()
{
    if (m_destroyed || !m_projectSettings)
        return;
    if (!m_projectSettings->LoadProjectFile())
    {
        // What the registry names is all there is to go back to.
        m_projectSettings = std::make_unique<CProjectSettings>(false);
        CProjectSettings::Instance().CopySettings(*m_projectSettings);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Gives the file system time to show the new file to the other
    // programs before they are told to read it.
    QThread::msleep(500);
    CSettingsBroadcaster().BroadcastAndWait(0, 0);
    SetWindowColour(m_projectSettings->GetColourScheme());
    QApplication::restoreOverrideCursor();
}

void CMainFrame::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (m_projectSettingsReceiver)
        Rux::WindowMessageService::Instance().RemoveReceiver(m_projectSettingsReceiver);
    m_projectSettingsReceiver = 0;
    using enum eFrameNotification;
    for (eFrameNotification id :
         {DiskSpace, SplitCheck, CheckLineDatabases, CheckSurveyLine, RunBackup, SvpMonitor, Blink})
        KillFrameTimer(id);
    WriteOptionFlags();
    SaveSettings();
    // The session's temporary files in the current folder.
    for (const char* name : {"Session.rux", "Waypoints.rux"})
        std::remove(name);
    std::remove(Rux::SessionSetup::LineCoordinatesPath().c_str());
    // Set only by a remote command, and only where the configuration allows it.
    if (m_doc && m_doc->Settings().Operations().shutDownAtExit)
        m_doc->Commands().ShutDownComputer();
}
} // namespace Rux::Shell
