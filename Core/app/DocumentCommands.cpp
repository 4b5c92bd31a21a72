// The document's menu commands that need no dialog: saving the settings now
// and the auto-save switch, the storage split, the beep on every fix, the two
// hot-key commands and the calibration tools the Calibrations menu starts.
#include "Core/app/ControllerDoc.h"

#include <unistd.h>

#include <filesystem>
#include <thread>

#include "libraries/util/DataFolders.h"
#include "platform/suite/KeyHook.h"

namespace Rux::App
{
namespace
{
constexpr uint64_t kRequestCalibration = 0x10000;
constexpr uint32_t kFixBeepOnFix = 0x10;
constexpr int kHintFixOptions = 103;
constexpr int kHistoryManOverBoard = 111;
constexpr int kHistoryManualFix = 112;
constexpr unsigned short kKeyManualFix = 120;    // F9
constexpr unsigned short kKeyManOverBoard = 119; // F8
} // namespace

bool CControllerDoc::SaveSettingsNow()
{
    if (m_file.IsReadOnly() || m_databasePath.empty())
        return false;
    return SaveDatabase(m_databasePath);
}

bool CControllerDoc::ToggleAutoSaveSettings()
{
    m_autoSaveSettings = !m_autoSaveSettings;
    if (m_autoSaveSettings)
        SaveSettingsNow();
    return m_autoSaveSettings;
}

void CControllerDoc::SplitStorageNow()
{
    m_split.splitRequested = true;
    CheckRecordingSplit();
}

bool CControllerDoc::ToggleBeepOnFix()
{
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return false;
        m_session.FixDef.m_nFlags ^= int(kFixBeepOnFix);
    }
    m_tools->UpdateAllViews(kHintFixOptions);
    return true;
}

void CControllerDoc::PressHotKey(unsigned short virtualKey)
{
    // The worker acts on the key as on the hardware key: it reads the code
    // from the key hook's record when the key event is set.
    Rux::Suite::SetGlobalHotKeyCode(virtualKey);
    Rux::Suite::SetGlobalProcessId(static_cast<unsigned long>(::getpid()));
    if (m_events && m_events->key.GetHandle())
        SetEvent(m_events->key.GetHandle());
    std::this_thread::yield();
}

void CControllerDoc::ManualFix()
{
    PressHotKey(kKeyManualFix);
    WriteHistoryEvent(kHistoryManualFix, GetStoragePath());
}

void CControllerDoc::ManOverBoardKey()
{
    PressHotKey(kKeyManOverBoard);
    WriteHistoryEvent(kHistoryManOverBoard, m_session.GetCurrentLineName().GetString());
}

void CControllerDoc::ResetDontTellAgain()
{
    m_operations.doNotTellAgainFlag = 0;
}

void CControllerDoc::RegisterCalibrationTools()
{
    std::string install;
    GetRootFolder(kDataRootInstallation, install);
    auto installed = [&](const std::string& name) -> std::string {
        if (install.empty() || name.empty())
            return {};
        const std::filesystem::path program = std::filesystem::path(install) / name;
        std::error_code ec;
        return std::filesystem::is_regular_file(program, ec) ? program.string() : std::string();
    };
    const std::vector<sCalibrationTool> rows = BuildCalibrationTools(
        [&](eCalibrationToolRole role) { return installed(m_calibrationPrograms[size_t(role)]); });
    m_calibrationTools.clear();
    for (const sCalibrationTool& row : rows)
    {
        sCalibrationTool* tool = AddTool(row.executable, row.menuText, row.iconIndex);
        if (!tool)
            continue;
        tool->leading = 0;
        tool->further = 0;
        tool->calibrationType = row.calibrationType;
    }
    // The tide monitor is offered when its program is installed.
    m_workerRequests.tideManager.program = installed(m_tideManagerProgram);
    m_workerRequests.tideManager.title = "Tide Manager";
}

int CControllerDoc::RequestCalibration(int type)
{
    for (const sCalibrationTool& tool : m_calibrationTools)
    {
        if (tool.calibrationType != type)
            continue;
        {
            CDocumentLock lock(m_docMutex);
            if (!lock)
                return 0;
            // The worker starts the tool from the whole record; the type
            // tells the tool which calibration to run.
            sCalibrationRequest& request = m_workerRequests.calibration;
            request.program = tool.executable;
            request.menuText = tool.menuText;
            request.iconIndex = tool.iconIndex;
            request.systemId = 0;
            request.number = tool.calibrationType;
        }
        RequestWorker(kRequestCalibration);
        return 1;
    }
    return 0;
}
void CControllerDoc::SetOperatorOptions(bool remoteShutDownAllowed, unsigned doNotTellAgainFlag, int showSessionFlag,
                                        const sGridImportDialogSettings& gridImport)
{
    m_operations.remoteShutDownAllowed = remoteShutDownAllowed;
    m_operations.doNotTellAgainFlag = doNotTellAgainFlag;
    m_operations.showSessionFlag = showSessionFlag;
    m_operations.gridImport = gridImport;
}
} // namespace Rux::App
