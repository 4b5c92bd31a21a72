/*
 * Builds the list of installed calibration tools, hands a chosen one to the worker and starts the
 * separate processing program. RegisterCalibrationTools looks up each role's program, has
 * BuildCalibrationTools turn the found ones into menu rows and stores those through AddTool.
 * RequestCalibration later picks from that stored list, so it finds nothing until registration has
 * run. It starts no process itself: it fills the shared request record and then signals the
 * worker, whereas StartProcessingProgram spawns its program directly.
 */
#include "Core/app/CalibrationTools.h"

#include "Core/worker/DocumentMutex.h"
#include "Core/worker/WorkerRequestData.h"
#include "libraries/util/DataFolders.h"
#include "platform/mfc/CString.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Process.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace Rux::App
{
namespace
{
bool IsRegularFile(const std::string& path)
{
    // stat follows symbolic links, so a link to a regular file passes, while a directory or an
    // empty path does not.
    struct stat st
    {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

std::vector<sCalibrationTool> BuildCalibrationTools(const std::function<std::string(eCalibrationToolRole)>& installed)
{
    struct Row
    {
        eCalibrationToolRole role;
        const char* text;
        int icon;
        int type;
    };
    // Row order is menu order. Several rows may share a role and so a program: without the Fix
    // program, types 1, 2 and 3 all drop out. The types must stay distinct, because
    // RequestCalibration stops at the first match.
    static const Row rows[] = {
        {eCalibrationToolRole::ObservationCalibration, "Gyro Calibration", 0, 256},
        {eCalibrationToolRole::Fix, "Position Fix", 2, 1},
        {eCalibrationToolRole::Fix, "Establishment Fix", 1, 2},
        {eCalibrationToolRole::Fix, "Rig Position Fix", 3, 3},
        {eCalibrationToolRole::TriggerFix, "Rig Transit Fix", 2, 8},
        {eCalibrationToolRole::TriggerFix, "Vertical Angles Fix", 1, 4},
        {eCalibrationToolRole::DvlAdcpAlignment, "DVL / ADCP Alignment", 0, 16},
    };
    std::vector<sCalibrationTool> tools;
    for (const Row& r : rows)
    {
        // Calling an empty std::function would throw, so a missing lookup counts as nothing
        // installed and the result is an empty list.
        const std::string program = installed ? installed(r.role) : std::string();
        if (program.empty())
            continue;
        sCalibrationTool t;
        t.executable = program.substr(0, 260);
        t.menuText = r.text;
        t.iconIndex = r.icon;
        t.calibrationType = r.type;
        tools.push_back(std::move(t));
    }
    return tools;
}

bool CanStartProcessingProgram(const std::string& location, bool multibeamPresent)
{
    return !location.empty() && multibeamPresent;
}

bool StartProcessingProgram(const std::string& location, const std::string& projectFolder)
{
    if (!IsRegularFile(location))
    {
        CString text;
        text.Format(kProcessingProgramMissing, location.c_str());
        Rux::MessageBoxRequest request;
        request.text = text.GetString();
        request.caption = "Error";
        request.style = MB_OK | MB_ICONERROR;
        Rux::GetMessageBoxService()->Show(request);
        return false;
    }
    // The folder is one argument whatever it holds; no shell sees it.
    Rux::SpawnOptions options;
    options.program = location;
    options.args = {"-project", projectFolder};
    options.stdin_fd = Rux::kNullStream;
    Rux::Process p = Rux::Process::Spawn(options);
    return p.Valid();
}

void CCalibrationToolSet::RegisterCalibrationTools()
{
    std::string install;
    GetRootFolder(kDataRootInstallation, install);
    // Gives the full path, or an empty string that makes BuildCalibrationTools skip the role. The
    // error_code overload turns a file system error into "not installed" instead of an exception.
    auto installed = [&](const std::string& name) -> std::string {
        if (install.empty() || name.empty())
            return {};
        const std::filesystem::path program = std::filesystem::path(install) / name;
        std::error_code ec;
        return std::filesystem::is_regular_file(program, ec) ? program.string() : std::string();
    };
    // The role's numeric value indexes the program array, so the enum and the array must keep the
    // same order.
    const std::vector<sCalibrationTool> rows = BuildCalibrationTools(
        [&](eCalibrationToolRole role) { return installed(m_calibrationPrograms[size_t(role)]); });
    // Registering again replaces the list instead of doubling it.
    m_calibrationTools.clear();
    for (const sCalibrationTool& row : rows)
    {
        sCalibrationTool* tool = AddTool(row.executable, row.menuText, row.iconIndex);
        if (!tool)
            continue;
        // AddTool leaves the calibration type at 0; without setting it here RequestCalibration
        // could not find the tool.
        tool->leading = 0;
        tool->further = 0;
        tool->calibrationType = row.calibrationType;
    }
    // The tide monitor is offered when its program is installed.
    m_requests.tideManager.program = installed(m_tideManagerProgram);
    m_requests.tideManager.title = "Tide Manager";
}

// With all programs installed, type 8 selects "Rig Transit Fix" and its TriggerFix program.
int CCalibrationToolSet::RequestCalibration(int type)
{
    for (const sCalibrationTool& tool : m_calibrationTools)
    {
        if (tool.calibrationType != type)
            continue;
        {
            CDocumentLock lock(m_mutex);
            if (!lock)
                return 0;
            // The worker starts the tool from the whole record; the type
            // tells the tool which calibration to run.
            sCalibrationRequest& request = m_requests.calibration;
            request.program = tool.executable;
            request.menuText = tool.menuText;
            request.iconIndex = tool.iconIndex;
            request.systemId = 0;
            request.number = tool.calibrationType;
        }
        // Signalled only after the block above has released the mutex, with the record already
        // complete.
        m_port.RequestWorker(WorkerRequest::Calibrations);
        return 1;
    }
    return 0;
}

// The returned pointer goes into the vector and may dangle after the next AddTool or a clear, so
// use it at once.
sCalibrationTool* CCalibrationToolSet::AddTool(const std::string& path, const std::string& name, int iconNumber)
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
} // namespace Rux::App
