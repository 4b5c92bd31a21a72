#pragma once
// The program's log set up from persistent settings, and the debug logs of
// real-time processing: besides the main log of QLog, a position, an
// observation and a result log in the project's log folder, written by dump
// entries filtered by a debug code, an adjustment id and a node id.
#include <string>

#include "libraries/core/QLog.h"
#include "libraries/core/RUXTime.h"
#include "platform/mfc/CString.h"

class CRUXRegistry;
namespace Rux
{
class IProjectFolders;
}

// The values each dump entry writes, in the order of its line format. The
// real-time records fill them (standard deviations as variances: the dump
// writes their square roots).
struct sAdjustmentDump
{
    CRUXTime processTime; // "PT", always written
    int adjustment = 0, node = 0, mode = 0;
    double er = 0, nr = 0, he = 0, ef = 0, nf = 0, hf = 0;
    double varE = 0, varN = 0, varH = 0;
    double vsp = 0, sog = 0, cmg = 0, rot = 0, heading = 0, pitch = 0, roll = 0, height = 0;
    unsigned status = 0;
};
struct sNodeDump
{
    int node = 0, mode = 0, observation = 0, coordinate = 0, datum = 0;
    double xr = 0, yr = 0, zr = 0, varX = 0, varY = 0, varZ = 0, heading = 0, pitch = 0, roll = 0, age = 0;
    unsigned status = 0;
};
struct sObjectDump
{
    int object = 0, observation = 0;
    unsigned setup = 0, flags = 0;
    double height = 0, sd = 0, heave = 0, bathy = 0, draft = 0, squat = 0, tide = 0, geoid = 0, geoidModel = 0,
           level = 0, geoidOffset = 0, water = 0, deltaHeave = 0, deltaHeight = 0, deltaObject = 0;
    int id1 = 0, id2 = 0;
};
struct sObservationDump
{
    int observation = 0;
    double value = 0, qualityIndicator = 0;
};
struct sCoordinateDump
{
    double x = 0, y = 0, z = 0;
    int unit = 0, datum = 0;
};
struct sAttitudeDump
{
    double yaw = 0, pitch = 0, roll = 0, heave = 0, sway = 0, surge = 0;
    int yawStatus = 0, pitchStatus = 0, rollStatus = 0, heaveStatus = 0, swayStatus = 0, surgeStatus = 0;
    int angleUnit = 0, distanceUnit = 0, type = 0;
};
struct sMotionDump
{
    double vsp = 0, sog = 0, cmg = 0, rot = 0;
    int vspStatus = 0, sogStatus = 0, cmgStatus = 0, rotStatus = 0;
    int speedUnit = 0;
};
// A node definition as the dumps name it.
struct sNodeLabel
{
    int number = 0;
    std::string name;
};

class QLogFile
{
public:
    // Types of log: 0 the main log, 1 position, 2 observation, 4 result.
    enum : int
    {
        TypeMain = 0,
        TypePosition = 1,
        TypeObservation = 2,
        TypeResult = 4,
    };

    static void InitFromSettings(CRUXRegistry* overrideStore, CRUXRegistry* generalStore,
                                 const Rux::IProjectFolders* project);
    static void InitFromProject(CRUXRegistry* generalStore, const Rux::IProjectFolders* project);
    static void ReadSettings(CRUXRegistry* overrideStore, CRUXRegistry* generalStore);
    static void WriteSettings(CRUXRegistry* overrideStore, CRUXRegistry* generalStore);
    static void Init(const Rux::IProjectFolders* project);
    static void Configure(int type, int level, int flags, int defaultMask, const char* path, bool append, int decimals,
                          bool localTime);
    static CString SetPosLogName(const char* name, const CRUXTime* time);
    static CString SetObsLogName(const char* name, const CRUXTime* time);
    static CString SetResLogName(const char* name, const CRUXTime* time);

    static bool IsDebugEnabled(int debugCode);
    static bool IsTypeEnabled(int type, int debugCode);
    static bool IsEnabledFor(int type, int debugCode, int adjustmentId, int nodeId);
    static bool IsAdjustmentSelected(int adjustmentId);
    static bool IsNodeSelected(int nodeId);

    static void Write(int type, QLog::eSeverity severity, const std::string& text);
    static void PosPrintf(int debugCode, const char* format, ...) RUX_PRINTF_FORMAT(2, 3);
    static void ObsPrintf(int debugCode, const char* format, ...) RUX_PRINTF_FORMAT(2, 3);
    static void ResPrintf(int debugCode, const char* format, ...) RUX_PRINTF_FORMAT(2, 3);
    static void PosPrintfAlways(const char* format, ...) RUX_PRINTF_FORMAT(1, 2);
    static void ObsPrintfAlways(const char* format, ...) RUX_PRINTF_FORMAT(1, 2);
    static void ResPrintfAlways(const char* format, ...) RUX_PRINTF_FORMAT(1, 2);
    static void LogToMain(const char* format, ...) RUX_PRINTF_FORMAT(1, 2);
    static CString GetTimeText(bool withDate, bool withZone);
    static int GetTypeCode(int type, bool flag);

    // Dump entries; null times and node are left out.
    static void DumpAdjustment(int debugCode, sAdjustmentDump record, const CRUXTime* receiveTime,
                               const CRUXTime* adjustmentTime, const sNodeLabel* node);
    static void DumpNode(int debugCode, sNodeDump record, const CRUXTime* receiveTime, const CRUXTime* adjustmentTime,
                         const sNodeLabel* node);
    static void DumpObject(int debugCode, sObjectDump record, const CRUXTime* receiveTime,
                           const CRUXTime* observationTime, const sNodeLabel* node);
    static void DumpObservation(int debugCode, sObservationDump record, const CRUXTime* receiveTime,
                                const CRUXTime* observationTime, const sNodeLabel* node);
    static void DumpCoordinate(int debugCode, sCoordinateDump record, const CRUXTime* receiveTime,
                               const sNodeLabel* node);
    static void DumpAttitude(int debugCode, sAttitudeDump record, const CRUXTime* receiveTime, const sNodeLabel* node);
    static void DumpMotion(int debugCode, sMotionDump record, const CRUXTime* receiveTime, const sNodeLabel* node);
    static void WritePosText(int debugCode, const std::string& text, const CRUXTime* receiveTime,
                             const sNodeLabel* node);
    static void WriteObsText(int debugCode, const std::string& text, const CRUXTime* receiveTime,
                             const sNodeLabel* node);
    static void WriteResText(int debugCode, const std::string& text, const CRUXTime* receiveTime,
                             const sNodeLabel* node);

    // The settings as read ("Logging Mode", "Logging Types", "Logging Level",
    // "Logging Times", "Logging AdjId", "Logging NodeId").
    struct Settings
    {
        int mode = 0;
        int types = 0;
        int level = 2;
        int times = -1;
        int adjId = -1;
        int nodeId = 40001;
    };
    static Settings GetSettings();
    static void SetSettings(const Settings& settings);
    // Whether a type log is open, and its path.
    static bool IsTypeLogOpen(int type);
    static std::string GetTypeLogPath(int type);
    // Closes the type logs and puts every setting back to its default.
    static void Reset();
};
