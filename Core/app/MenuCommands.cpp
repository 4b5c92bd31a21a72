// The operator's menu commands (see MenuCommands.h).
#include "Core/app/MenuCommands.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "Core/app/CalibrationTools.h"
#include "Core/app/DocumentMessages.h"
#include "Core/app/DocumentOpenState.h"
#include "Core/app/DocumentTools.h"
#include "Core/session/Session.h"
#include "Core/worker/RunMode.h"
#include "platform/win32/MessageBox.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/FrameNotifications.h"
#include "Core/worker/WorkerRequestData.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ipc/IpcEvent.h"
#include "platform/suite/KeyHook.h"
#include "platform/win32/Process.h"

extern char** environ;

namespace Rux::App
{
namespace
{
constexpr const char* kAreaRulesCaption = "Auto Recording Area Rules";
constexpr const char* kAreaRulesNeedAreaMethod =
    "The area rules start, pause and stop recording only with the \"Area based\" auto recording method.\n\n"
    "Choose it in Session Setup > Storage > Control (Automatic Recording Options), then open the area rules "
    "again (Ctrl+R).";
} // namespace

namespace
{
constexpr uint32_t kFixBeepOnFix = 0x10;
constexpr int kHistoryManOverBoard = 111;
constexpr int kHistoryManualFix = 112;
constexpr unsigned short kKeyManualFix = 120;    // F9
constexpr unsigned short kKeyManOverBoard = 119; // F8
constexpr int kHistoryResetComputations = 201;
constexpr int kHistoryResetSystemIo = 202;
constexpr int kHistoryResetPositionFilters = 203;
// The questions that a computation reset makes worth asking again.
constexpr unsigned kResetComputationQuestions = 0x10 | 0x20 | 0x80;
constexpr int kShowHide = 0, kShowShow = 5, kShowRestore = 9;
constexpr int kShowMinimized = 2;

// The first window of the process the finder knows, tried up to ten times a
// tenth of a second apart (a display just started may not have one yet).
Rux::WindowHandle FindProcessWindow(DWORD processId)
{
    if (processId == 0)
        return 0;
    Rux::IWindowFinder& finder = Rux::GetWindowFinder();
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        for (Rux::WindowHandle w : finder.WindowsOfProcess(pid_t(processId)))
            if (finder.IsWindow(w))
                return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

bool IsMinimized(Rux::WindowHandle window)
{
    WINDOWPLACEMENT placement{};
    return Rux::GetWindowFinder().GetPlacement(window, placement) && placement.showCmd == kShowMinimized;
}

// Shows or hides the window; a minimised window shown is restored.
void ApplyVisibility(Rux::WindowHandle window, bool show)
{
    Rux::IWindowFinder& finder = Rux::GetWindowFinder();
    if (!show)
    {
        finder.ShowWindow(window, kShowHide);
        return;
    }
    finder.ShowWindow(window, IsMinimized(window) ? kShowRestore : kShowShow);
}
} // namespace

bool CMenuCommands::SaveSettingsNow()
{
    const std::string path = m_host.DatabasePath();
    if (m_host.IsDatabaseReadOnly() || path.empty())
        return false;
    const bool saved = m_host.SaveDatabase(path);
    // The operator who saves the settings learns what is still not kept.
    if (const std::string unsaved = m_host.SaveMaterials(); !unsaved.empty())
    {
        MessageBox(DocText::FormatText(DocText::kMaterialsNotSaved, unsaved).c_str(), DocText::kMaterialsCaption,
                   MB_ICONWARNING | MB_OK);
        return false;
    }
    return saved;
}

bool CMenuCommands::ToggleAutoSaveSettings()
{
    const bool on = !m_host.AutoSaveSettings();
    m_host.SetAutoSaveSettings(on);
    if (on)
        SaveSettingsNow();
    return on;
}

bool CMenuCommands::ToggleBeepOnFix()
{
    {
        CDocumentLock lock(m_mutex);
        if (!lock)
            return false;
        m_host.Session().FixDef.m_nFlags ^= int(kFixBeepOnFix);
    }
    m_host.Tools().UpdateAllViews(Worker::HintValue(Worker::eViewHint::Redraw));
    return true;
}

bool CMenuCommands::PressHotKey(unsigned short virtualKey)
{
    // The worker acts on the key as on the hardware key: it takes the press
    // from the key hook's record when the key event is set. The process id
    // goes first: the press is stored with it.
    Rux::Suite::SetGlobalProcessId(static_cast<unsigned long>(::getpid()));
    if (!Rux::Suite::SetGlobalHotKeyCode(virtualKey))
    {
        QLog::Log(QLog::Warning, "Hot key %u not taken: %u hot-key presses already wait for the worker",
                  unsigned(virtualKey), unsigned(Rux::Suite::kKeyHookSlots));
        return false;
    }
    if (m_keyEvent.GetHandle())
        SetEvent(m_keyEvent.GetHandle());
    std::this_thread::yield();
    return true;
}

void CMenuCommands::ManualFix()
{
    if (!PressHotKey(kKeyManualFix))
        return;
    m_host.WriteHistoryEvent(kHistoryManualFix, m_host.StoragePath());
}

void CMenuCommands::ManOverBoardKey()
{
    if (!PressHotKey(kKeyManOverBoard))
        return;
    m_host.WriteHistoryEvent(kHistoryManOverBoard, m_host.Session().GetCurrentLineName().GetString());
}

void CMenuCommands::ResetDontTellAgain()
{
    m_host.Operations().doNotTellAgainFlag = 0;
}

void CMenuCommands::SetOperatorOptions(bool remoteShutDownAllowed, unsigned doNotTellAgainFlag, int showSessionFlag,
                                       const sGridImportDialogSettings& gridImport)
{
    m_host.Operations().remoteShutDownAllowed = remoteShutDownAllowed;
    m_host.Operations().doNotTellAgainFlag = doNotTellAgainFlag;
    m_host.Operations().showSessionFlag = showSessionFlag;
    m_host.Operations().gridImport = gridImport;
}
bool CMenuCommands::OnResetAdjustments()
{
    CAdjDefList computations;
    {
        CDocumentLock lock(m_mutex);
        if (!lock)
            return false;
        computations.Copy(m_lists.computations);
    }
    std::map<int, int> reset;
    if (!m_host.Tools().RunResetComputations(computations, reset))
        return false;
    {
        CDocumentLock lock(m_mutex);
        if (!lock)
            return false;
        // The worker resets the chosen computations in the list's order.
        std::vector<int>& chosen = m_requests.resetComputations;
        chosen.clear();
        for (int i = 0; i < computations.GetCount(); ++i)
        {
            const int id = computations.GetAt(i)->GetId();
            const auto it = reset.find(id);
            if (it != reset.end() && it->second != 0)
                chosen.push_back(id);
        }
    }
    m_port.RequestWorker(WorkerRequest::ResetComputations);
    m_host.Operations().doNotTellAgainFlag &= ~kResetComputationQuestions;
    m_host.WriteHistoryEvent(kHistoryResetComputations, m_host.StoragePath());
    return true;
}

bool CMenuCommands::OnResetKalmanFilters()
{
    CObjDefList objects;
    {
        CDocumentLock lock(m_mutex);
        if (!lock)
            return false;
        objects.Assign(&m_lists.objects);
    }
    std::vector<int> reset;
    if (!m_host.Tools().RunResetPositionFilters(objects, reset))
        return false;
    {
        CDocumentLock lock(m_mutex);
        if (!lock)
            return false;
        m_requests.resetObjects = reset;
    }
    m_port.RequestWorker(WorkerRequest::ResetPositionFilters);
    m_host.WriteHistoryEvent(kHistoryResetPositionFilters, m_host.StoragePath());
    return true;
}

bool CMenuCommands::OnResetSystemIO()
{
    CSysDefList systems;
    std::vector<int> reset;
    {
        CDocumentLock lock(m_mutex);
        if (!lock)
            return false;
        systems.Assign(&m_lists.systems);
        reset = m_requests.resetSystems;
    }
    if (!m_host.Tools().RunResetSystemIo(systems, reset) || reset.empty())
        return false;
    {
        CDocumentLock lock(m_mutex);
        if (!lock)
            return false;
        m_requests.resetSystems = reset;
        m_requests.systemIoReset = true;
    }
    m_port.RequestWorker(WorkerRequest::ResetSystemIO);
    m_host.Tools().UpdateAllViews(Worker::HintValue(Worker::eViewHint::SystemIoReset));
    m_host.WriteHistoryEvent(kHistoryResetSystemIo, m_host.StoragePath());
    return true;
}

bool CMenuCommands::OnOpenDiaAutoSurveyArea()
{
    if (m_host.RunMode() != RunModeOnline)
        return false;
    if (m_host.Session().AutoSurvey.Type != CAutoSurvey::AreaBased)
    {
        // The key and the menu item are there while online; the rules only
        // act with the area-based method, so the operator learns where it is.
        MessageBox(kAreaRulesNeedAreaMethod, kAreaRulesCaption, MB_ICONINFORMATION | MB_OK);
        return false;
    }
    int startRecording = 0;
    {
        CDocumentLock lock(m_mutex);
        if (!lock)
            return false;
        startRecording = m_host.Session().AutoSurvey.StartRecording;
        // No automatic start or stop while the rules are being edited.
        m_host.Session().AutoSurvey.StartRecording = 0;
    }
    if (startRecording)
        m_port.RequestWorker(WorkerRequest::StorageAndSession);
    CAutoSurvey copy;
    {
        CDocumentLock lock(m_mutex);
        if (!lock)
            return false;
        copy = m_host.Session().AutoSurvey;
    }
    int activate = startRecording;
    const bool ok = m_host.Tools().RunAutoSurveyArea(copy, activate);
    {
        CDocumentLock lock(m_mutex);
        if (!lock)
            return false;
        if (ok)
        {
            m_host.Session().AutoSurvey.GetAreaRules() = copy.GetAreaRules();
            m_host.Session().AutoSurvey.AreaRulesFlag = copy.AreaRulesFlag;
            m_host.Session().AutoSurvey.StartRecording = activate;
        }
        else if (startRecording)
        {
            m_host.Session().AutoSurvey.StartRecording = startRecording;
        }
    }
    if (ok || startRecording)
        m_port.RequestWorker(WorkerRequest::StorageAndSession);
    return ok;
}

void CMenuCommands::OnOptionsSocketServer()
{
    m_port.RequestWorker(WorkerRequest::SocketServer);
}

void CMenuCommands::OnOptionsTideMonitor()
{
    sUtilityProgram& monitor = m_requests.tideManager;
    if (monitor.program.empty())
        return;
    Rux::IWindowFinder& finder = Rux::GetWindowFinder();
    Rux::WindowHandle window = m_requests.tideManagerWindow;
    if (window != 0 && !finder.IsWindow(window))
        window = 0;
    if (window == 0)
    {
        // A tide monitor the operator started himself counts as well.
        const std::string wanted = std::filesystem::path(monitor.program).filename().string();
        pid_t owner = 0;
        for (pid_t pid : Rux::ListProcessIds())
        {
            if (window != 0)
                break;
            if (Rux::ProcessExecutableName(pid) != wanted)
                continue;
            for (Rux::WindowHandle w : finder.WindowsOfProcess(pid))
                if (finder.IsWindowVisible(w))
                {
                    window = w;
                    owner = pid;
                    break;
                }
        }
        if (window == 0)
        {
            m_port.RequestWorker(WorkerRequest::TideManager);
            return;
        }
        // The worker's watch tests this process: it forgets the window once
        // the process has ended.
        m_requests.tideManagerWindow = window;
        m_requests.tideManagerProcessId = static_cast<DWORD>(owner);
    }
    finder.ShowWindow(window, IsMinimized(window) ? kShowRestore : kShowShow);
}

bool CMenuCommands::ToggleTimeSyncDisplay()
{
    if (!IsTimeSyncDisplayConfigured())
        return false;
    Rux::IWindowFinder& finder = Rux::GetWindowFinder();
    bool first = false;
    if (m_timeSyncWindow == 0 || !finder.IsWindow(m_timeSyncWindow))
    {
        m_timeSyncWindow = FindProcessWindow(m_requests.timeSyncDisplay.processId);
        first = true;
    }
    if (m_timeSyncWindow == 0)
        return false;
    const bool visible = finder.IsWindowVisible(m_timeSyncWindow);
    bool show = !visible;
    CRUXRegistry registry(kDocRegistryProduct, kDocRegistryComponent);
    if (first)
    {
        // The window just found takes what the operator chose last (hidden
        // when nothing is stored) instead of being toggled.
        int hide = 1;
        registry.GetInt("HideTimeSyncDisplay", hide, 1);
        show = hide == 0;
    }
    if (show != visible)
    {
        ApplyVisibility(m_timeSyncWindow, show);
        registry.WriteInt("HideTimeSyncDisplay", show ? 0 : 1);
    }
    m_timeSyncAskedShown = show;
    return show;
}

bool CMenuCommands::ToggleLogEditorDisplay()
{
    Rux::IWindowFinder& finder = Rux::GetWindowFinder();
    bool first = false;
    if (m_logEditorWindow == 0 || !finder.IsWindow(m_logEditorWindow))
    {
        m_logEditorWindow = FindProcessWindow(m_requests.logEditor.processId);
        first = true;
    }
    const bool visible = m_logEditorWindow != 0 && finder.IsWindowVisible(m_logEditorWindow);
    bool show = !visible;
    CRUXRegistry registry(kDocRegistryProduct, kDocRegistryComponent);
    if (first)
    {
        int hide = 1;
        registry.GetInt("HideLogEditorDisplay", hide, 1);
        show = hide == 0;
    }
    if (m_logEditorWindow != 0)
        ApplyVisibility(m_logEditorWindow, show);
    m_logEditorAskedShown = show;
    registry.WriteInt("HideLogEditorDisplay", show ? 0 : 1);
    return show;
}

bool CMenuCommands::IsTimeSyncDisplayConfigured() const
{
    return m_requests.timeSyncDisplay.processId != 0;
}

bool CMenuCommands::IsTimeSyncDisplayVisible() const
{
    return m_timeSyncWindow != 0 && Rux::GetWindowFinder().IsWindowVisible(m_timeSyncWindow);
}

bool CMenuCommands::IsLogEditorVisible() const
{
    return m_logEditorWindow != 0 && Rux::GetWindowFinder().IsWindowVisible(m_logEditorWindow);
}

namespace
{
int DisplayWindowState(Rux::WindowHandle window)
{
    Rux::IWindowFinder& finder = Rux::GetWindowFinder();
    if (window == 0 || !finder.IsWindow(window))
        return -1;
    return finder.IsWindowVisible(window) ? 1 : 0;
}
} // namespace

int CMenuCommands::TimeSyncDisplayState() const
{
    return DisplayWindowState(m_timeSyncWindow);
}

int CMenuCommands::LogEditorDisplayState() const
{
    return DisplayWindowState(m_logEditorWindow);
}
bool CMenuCommands::ReadPelgraLocation()
{
    CRUXRegistry common(kDocRegistryProduct, kDocRegistryComponent);
    CString location;
    m_pelgraLocation = common.ReadString("Pelgra Location", location) ? location.str() : std::string();
    return !m_pelgraLocation.empty();
}

bool CMenuCommands::HasMultibeamEchosounder() const
{
    constexpr int kMultibeamEchosounderType = 20;
    for (const sSysDef* system : m_lists.systems)
        if (system->type == kMultibeamEchosounderType)
            return true;
    return false;
}

bool CMenuCommands::CanStartPelgraOnExit() const
{
    return CanStartProcessingProgram(m_pelgraLocation, HasMultibeamEchosounder());
}

bool CMenuCommands::StartPelgra() const
{
    std::string folder;
    if (auto folders = Rux::GetProjectFolders())
        folder = folders->GetProjectFolder().GetString();
    else
        folder = std::filesystem::path(m_host.DatabasePath()).parent_path().string();
    return StartProcessingProgram(m_pelgraLocation, folder);
}
void CMenuCommands::ShutDownComputer()
{
    if (m_shutDownCommand.empty())
        return;
    std::vector<char*> argv;
    for (std::string& arg : m_shutDownCommand)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Errors are only logged: the program is ending either way.
    if (const int rc = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ); rc != 0)
    {
        QLog::LogEx(0, QLog::Warning, "Could not shut the computer down: %s", std::strerror(rc));
        return;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        QLog::LogEx(0, QLog::Warning, "The shut-down command '%s' failed", argv[0]);
}
} // namespace Rux::App
