#pragma once
// The calibration tools the Calibrations menu offers, and the suite's
// separate processing program that the operator may start on exit. The tool
// programs are installation values, one per tool role; a tool whose program
// is not installed is not offered.
#include "Core/app/DocumentPort.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Rux::App
{
class CDocumentMutex;
struct sWorkerRequestData;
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

// The installed calibration tools of the Calibrations menu and the request
// that has the worker start one. The tool programs (one per tool role) and
// the tide monitor are looked up in the installation folder; the worker
// starts the program it finds in its requests.
class CCalibrationToolSet
{
public:
    // port: the worker is asked for the work the tool set leaves in its requests.
    CCalibrationToolSet(IDocumentPort& port, CDocumentMutex& mutex, sWorkerRequestData& requests)
        : m_port(port), m_mutex(mutex), m_requests(requests)
    {}

    // The tools whose programs are installed, in menu order, and the tide
    // monitor's program for the worker (empty when it is not installed).
    void RegisterCalibrationTools();
    // Has the worker start the first tool of a calibration type; 0 when no
    // tool has the type (or the document mutex was refused), else 1.
    int RequestCalibration(int type);
    // A calibration tool of an installed program (path and name cut to their
    // fields) with the program's icon in the tool image list; null when the
    // program is not there.
    sCalibrationTool* AddTool(const std::string& path, const std::string& name, int iconNumber);
    const std::vector<sCalibrationTool>& CalibrationTools() const { return m_calibrationTools; }

private:
    friend struct CControllerDocTestAccess;

    IDocumentPort& m_port;
    CDocumentMutex& m_mutex;
    sWorkerRequestData& m_requests;
    std::vector<sCalibrationTool> m_calibrationTools;
    // Configuration: the program of each tool role and the tide monitor's,
    // in the installation folder.
    std::string m_calibrationPrograms[4] = {"ObservationCalibration", "FixTool", "TriggerFixTool", "DvlAdcpAlignment"};
    std::string m_tideManagerProgram = "TideManager";
};
} // namespace Rux::App
