#include "Core/app/CalibrationTools.h"

#include "platform/mfc/CString.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Process.h"

#include <sys/stat.h>

namespace Rux::App
{
std::vector<sCalibrationTool> BuildCalibrationTools(const std::function<std::string(eCalibrationToolRole)>& installed)
{
    struct Row
    {
        eCalibrationToolRole role;
        const char* text;
        int icon;
        int type;
    };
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
    struct stat st
    {};
    if (location.empty() || ::stat(location.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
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
} // namespace Rux::App
