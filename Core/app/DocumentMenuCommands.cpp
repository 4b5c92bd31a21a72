// The document's menu commands with a dialog or another program behind them:
// the three resets, the automatic survey's area rules, the socket server and
// the tide monitor, and the visibility of the time-synchronisation display
// and of the log editor. Dialogs run through the document's tools on copies
// taken under the document mutex; the worker takes the result through one
// request bit.
#include "Core/app/ControllerDoc.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "libraries/core/RUXRegistry.h"
#include "platform/win32/Process.h"

namespace Rux::App
{
namespace
{
constexpr uint64_t kRequestSocketServer = 0x8000;
constexpr uint64_t kRequestStorageSession = 0x80;
constexpr uint64_t kRequestResetSystemIo = 0x200000;
constexpr uint64_t kRequestResetComputations = 0x400000;
constexpr uint64_t kRequestResetPositionFilters = 0x800000;
constexpr uint64_t kRequestTideMonitor = 0x200000000ull;
constexpr int kHintSystemIoReset = 106;
constexpr int kHistoryResetComputations = 201;
constexpr int kHistoryResetSystemIo = 202;
constexpr int kHistoryResetPositionFilters = 203;
// The questions that a computation reset makes worth asking again.
constexpr unsigned kResetComputationQuestions = 0x10 | 0x20 | 0x80;
constexpr int kShowHide = 0, kShowShow = 5, kShowRestore = 9;
constexpr int kShowMinimized = 2;

bool IsRegularFile(const std::string& path)
{
    struct stat st
    {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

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

sCalibrationTool* CControllerDoc::AddTool(const std::string& path, const std::string& name, int iconNumber)
{
    if (!IsRegularFile(path))
        return nullptr;
    sCalibrationTool tool;
    tool.executable = path.substr(0, 260);
    tool.menuText = name.substr(0, 50);
    // Programs on this platform carry no icons: the number is cut to the
    // icons in the file less one, which leaves the tool without an image.
    constexpr int kIconsInProgram = 0;
    tool.iconIndex = std::min(iconNumber, kIconsInProgram - 1) < 0 ? -1 : iconNumber;
    m_calibrationTools.push_back(std::move(tool));
    return &m_calibrationTools.back();
}

bool CControllerDoc::OnResetAdjustments()
{
    CAdjDefList computations;
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return false;
        computations.Copy(m_computations);
    }
    std::map<int, int> reset;
    if (!m_tools->RunResetComputations(computations, reset))
        return false;
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return false;
        // The worker resets the chosen computations in the list's order.
        std::vector<int>& chosen = m_workerRequests.resetComputations;
        chosen.clear();
        for (int i = 0; i < computations.GetCount(); ++i)
        {
            const int id = computations.GetAt(i)->GetId();
            const auto it = reset.find(id);
            if (it != reset.end() && it->second != 0)
                chosen.push_back(id);
        }
    }
    RequestWorker(kRequestResetComputations);
    m_operations.doNotTellAgainFlag &= ~kResetComputationQuestions;
    WriteHistoryEvent(kHistoryResetComputations, GetStoragePath());
    return true;
}

bool CControllerDoc::OnResetKalmanFilters()
{
    CObjDefList objects;
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return false;
        objects.Assign(&m_objects);
    }
    std::vector<int> reset;
    if (!m_tools->RunResetPositionFilters(objects, reset))
        return false;
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return false;
        m_workerRequests.resetObjects = reset;
    }
    RequestWorker(kRequestResetPositionFilters);
    WriteHistoryEvent(kHistoryResetPositionFilters, GetStoragePath());
    return true;
}

bool CControllerDoc::OnResetSystemIO()
{
    CSysDefList systems;
    std::vector<int> reset;
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return false;
        systems.Assign(&m_systems);
        reset = m_workerRequests.resetSystems;
    }
    if (!m_tools->RunResetSystemIo(systems, reset) || reset.empty())
        return false;
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return false;
        m_workerRequests.resetSystems = reset;
        m_workerRequests.systemIoReset = true;
    }
    RequestWorker(kRequestResetSystemIo);
    m_tools->UpdateAllViews(kHintSystemIoReset);
    WriteHistoryEvent(kHistoryResetSystemIo, GetStoragePath());
    return true;
}

bool CControllerDoc::OnOpenDiaAutoSurveyArea()
{
    if (m_runMode != RunModeOnline || m_session.AutoSurvey.Type != CAutoSurvey::AreaBased)
        return false;
    int startRecording = 0;
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return false;
        startRecording = m_session.AutoSurvey.StartRecording;
        // No automatic start or stop while the rules are being edited.
        m_session.AutoSurvey.StartRecording = 0;
    }
    if (startRecording)
        RequestWorker(kRequestStorageSession);
    CAutoSurvey copy;
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return false;
        copy = m_session.AutoSurvey;
    }
    int activate = startRecording;
    const bool ok = m_tools->RunAutoSurveyArea(copy, activate);
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return false;
        if (ok)
        {
            m_session.AutoSurvey.GetAreaRules() = copy.GetAreaRules();
            m_session.AutoSurvey.AreaRulesFlag = copy.AreaRulesFlag;
            m_session.AutoSurvey.StartRecording = activate;
        }
        else if (startRecording)
        {
            m_session.AutoSurvey.StartRecording = startRecording;
        }
    }
    if (ok || startRecording)
        RequestWorker(kRequestStorageSession);
    return ok;
}

void CControllerDoc::OnOptionsSocketServer()
{
    RequestWorker(kRequestSocketServer);
}

void CControllerDoc::OnOptionsTideMonitor()
{
    sUtilityProgram& monitor = m_workerRequests.tideManager;
    if (monitor.program.empty())
        return;
    Rux::IWindowFinder& finder = Rux::GetWindowFinder();
    Rux::WindowHandle window = m_workerRequests.tideManagerWindow;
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
            RequestWorker(kRequestTideMonitor);
            return;
        }
        // The worker's watch tests this process: it forgets the window once
        // the process has ended.
        m_workerRequests.tideManagerWindow = window;
        m_workerRequests.tideManagerProcessId = static_cast<DWORD>(owner);
    }
    finder.ShowWindow(window, IsMinimized(window) ? kShowRestore : kShowShow);
}

bool CControllerDoc::ToggleTimeSyncDisplay()
{
    if (!IsTimeSyncDisplayConfigured())
        return false;
    Rux::IWindowFinder& finder = Rux::GetWindowFinder();
    bool first = false;
    if (m_timeSyncWindow == 0 || !finder.IsWindow(m_timeSyncWindow))
    {
        m_timeSyncWindow = FindProcessWindow(m_workerRequests.timeSyncDisplay.processId);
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
    return show;
}

bool CControllerDoc::ToggleLogEditorDisplay()
{
    Rux::IWindowFinder& finder = Rux::GetWindowFinder();
    bool first = false;
    if (m_logEditorWindow == 0 || !finder.IsWindow(m_logEditorWindow))
    {
        m_logEditorWindow = FindProcessWindow(m_workerRequests.logEditor.processId);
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
    registry.WriteInt("HideLogEditorDisplay", show ? 0 : 1);
    return show;
}

bool CControllerDoc::IsTimeSyncDisplayVisible() const
{
    return m_timeSyncWindow != 0 && Rux::GetWindowFinder().IsWindowVisible(m_timeSyncWindow);
}

bool CControllerDoc::IsLogEditorVisible() const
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

int CControllerDoc::TimeSyncDisplayState() const
{
    return DisplayWindowState(m_timeSyncWindow);
}

int CControllerDoc::LogEditorDisplayState() const
{
    return DisplayWindowState(m_logEditorWindow);
}
} // namespace Rux::App
