#pragma once
// The calibration tools the Calibrations menu offers, and the suite's
// separate processing program that the operator may start on exit. The tool
// programs are installation values, one per tool role; a tool whose program
// is not installed is not offered.
#include <functional>
#include <string>
#include <vector>

namespace Rux::App
{
enum class eCalibrationToolRole
{
    ObservationCalibration,
    Fix,
    TriggerFix,
    DvlAdcpAlignment,
};

struct sCalibrationTool
{
    int leading = 0;
    std::string executable; // at most 260 characters
    std::string menuText;   // at most 50 characters
    int further = 0;
    int calibrationType = 0;
    int iconIndex = -1;
};

// The tools in menu order; `installed` gives the installed program of a role,
// empty when it is not installed.
std::vector<sCalibrationTool> BuildCalibrationTools(const std::function<std::string(eCalibrationToolRole)>& installed);

// The processing program is offered on exit only with a location and a
// survey that has a multibeam echosounder.
bool CanStartProcessingProgram(const std::string& location, bool multibeamPresent);
// Starts the processing program for the project folder, as an argument
// vector [location, "-project", folder]. A missing program is told to the
// operator ("Could not find file %s"); a failed start is silent.
bool StartProcessingProgram(const std::string& location, const std::string& projectFolder);
inline constexpr const char* kProcessingProgramMissing = "Could not find file %s";
} // namespace Rux::App
