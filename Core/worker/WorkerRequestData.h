#pragma once
// What the user interface leaves in the document for the worker to act on
// when it serves a request: the program of a calibration tool to start, the
// utility programs of the Options menu, the selections of the reset commands,
// and what the worker hands back (started utilities, the latest fix). All of
// it is read and written under the document mutex.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "libraries/ipc/ModuleResultRecords.h"
#include "platform/win32/Process.h"
#include "platform/win32/SystemTime.h"
#include "platform/win32/Types.h"

namespace Rux::App
{
// A calibration tool to start: its program, the system it is bound to (0 for
// none) and the number that tells it which calibration to run.
struct sCalibrationRequest
{
    std::string program;
    std::string menuText;
    int iconIndex = -1;
    int systemId = 0;
    int number = 0;
};

// A utility program the worker starts as a display process: its program (a
// bare name looked up in the installation folder), the name and title its
// window carries, and the process id once it runs (0 otherwise).
struct sUtilityProgram
{
    std::string program;
    std::string name;
    std::string title;
    DWORD processId = 0;
};

// The latest fix record and heartbeat epoch as the modules wrote them; the
// worker copies the fix record unchanged (its layout is the modules'). The
// epoch is its time and the 32-bit value kept after it.
struct sFixInformation
{
    std::array<uint8_t, 72> fix{};
    SYSTEMTIME epoch{};
    int32_t epochValue = 0;

    // The fix record the bytes hold (number and status 0: no fix yet).
    Results::sFixResult Record() const
    {
        Results::sFixResult record{};
        static_assert(sizeof record == sizeof fix);
        std::memcpy(&record, fix.data(), sizeof record);
        return record;
    }
};

// A utility program of the title its window carries.
inline sUtilityProgram TitledUtilityProgram(const char* title)
{
    sUtilityProgram program;
    program.title = title;
    return program;
}

struct sWorkerRequestData
{
    sCalibrationRequest calibration;
    sUtilityProgram socketServer = TitledUtilityProgram("Socket Server");
    sUtilityProgram timeSyncDisplay = TitledUtilityProgram("Time Sync Display");
    sUtilityProgram tideManager;
    sUtilityProgram logEditor = TitledUtilityProgram("Log Editor");
    // "Start SocketServer": the socket server starts with an online run.
    bool startSocketServer = false;
    // "OpenESAtStartUp": the echosounder settings open when a run starts
    // with a multibeam module.
    bool openESAtStartUp = false;
    // "Start KvtOrganizer In Replay": the processed-data organiser starts
    // with every run, replay included.
    bool startKvtOrganizer = false;
    // Replay: "Cycle Mode", the wall-clock milliseconds a recorded second
    // takes (1 as fast as possible, 1000 real time), and "Max Trigger
    // Frequency", which replaces every computation's trigger rate when not 0.
    int replayCycle = 1;
    int maxTriggerFrequency = 0;
    // The tide manager's window while it runs (0 when it has none or is not
    // running) and its process, which tells when the window is gone.
    Rux::WindowHandle tideManagerWindow = 0;
    DWORD tideManagerProcessId = 0;
    // The log-editor display: its id while it runs, and whether it is open.
    DWORD logEditorDisplayId = 0;
    bool logEditorOpen = false;

    // The reset commands' selections: computation ids in the order chosen,
    // object ids for the position filters, system ids for the drivers.
    std::vector<int> resetComputations;
    std::vector<int> resetObjects;
    std::vector<int> resetSystems;
    bool systemIoReset = false;

    sFixInformation fixInformation;
};
} // namespace Rux::App
