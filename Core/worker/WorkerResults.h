#pragma once
// What the worker keeps in the document for the user interface: its own
// recording-rule state, the module results the views show (redundancy,
// height-aiding status, the vessel's position result, the tug position) and
// the settings its readers follow. Written and read under the document mutex.
#include <cstdint>
#include <map>
#include <vector>

#include "libraries/core/RUXTime.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "platform/win32/SystemTime.h"

namespace Rux::App
{
// The redundancy observation's latest record: whether it carries a valid
// value (the switch is active), and the value (1 is the primary role).
struct sRedundancyState
{
    bool active = false;
    double value = 0.0;
};

// A computation and one of its nodes, whose position result is followed.
struct sNodePair
{
    int32_t computationId = -1; // -1 automatic, 0 the priority computation
    int32_t nodeId = 0;
};

struct sWorkerResults
{
    // The automatic survey stopped a line and waits before the next one.
    bool waitingForNextLine = false;
    // A Record that the operator confirmed (after the overwrite question);
    // every other Record keeps earlier recordings of the same line.
    bool recordConfirmed = false;

    sRedundancyState redundancy;
    bool heightAidingOption = false;
    int32_t heightAidingStatus = 0;

    // The vessel's latest position result (the default record, status 2, when
    // none was found) and the line offset search distance for routes.
    Results::sPositionResult currentPosition = Results::sPositionResult::Default();
    double sectionSearchDistance = 100.0;

    // Tug tracking: the first pair for tug mode 0 or tracking flag 4.
    sNodePair tugPairs[2];
    int32_t tugTrackingFlags = 0;
    int32_t tugMode = 0; // 2: the anchor handling keeps the tug itself
    double tugEasting = 0.0;
    double tugNorthing = 0.0;

    // Catenary tracking of the barge-track settings: mode 0 off.
    int32_t catenaryMode = 0;
    sNodePair catenaryPair;
    int32_t catenaryValue = 0;

    // Replay: the current epoch record read from the heartbeat (its time and
    // the value kept after it).
    SYSTEMTIME currentEpoch{};
    int32_t currentEpochValue = 0;

    // The worker's driver processes as started: under each system's id the
    // systems served by the same process, under -10 minus a driver number
    // that driver's systems (the systems of the list built in replay).
    std::map<int, std::vector<int>> driverSystems;

    // When the device list last changed.
    CRUXTime deviceListTime;
};
} // namespace Rux::App
