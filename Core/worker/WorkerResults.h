#pragma once
// What the worker hands the user interface: its own recording-rule state and
// the module results the views show (redundancy, height-aiding status, the
// vessel's position result, the tug position, the replay's progress), and the
// settings its result readers follow. The document keeps both; they are
// written and read under the document mutex.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "libraries/core/RUXTime.h"
#include "Core/worker/WorkerRequestData.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/marine/AnchorResults.h"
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

// The settings the worker's result readers follow, which the user interface
// keeps in the document: the height-aiding option, the line offset search
// distance for routes, and which nodes the tug and catenary tracking follow.
struct sResultReaderSettings
{
    bool heightAidingOption = false;
    double sectionSearchDistance = 100.0;

    // Tug tracking: the first pair for tug mode 0 or tracking flag 4.
    sNodePair tugPairs[2];
    int32_t tugTrackingFlags = 0;
    int32_t tugMode = 0; // 2: the anchor handling keeps the tug itself

    // Catenary tracking of the barge-track settings: mode 0 off.
    int32_t catenaryMode = 0;
    sNodePair catenaryPair;
    int32_t catenaryValue = 0;
};

// The replay's progress as the main view shows it.
struct sReplayFigures
{
    double percent = 0.0;
    double speed = 0.0;
    double remaining = -1.0;
};

// What the worker hands the user interface: one value, kept by the worker and
// pushed into the document under its mutex once per loop pass that changed
// it (and before any notification to the main window). Fields the worker may
// not have found yet are optional; the document keeps what it had until they
// are.
struct sWorkerResults
{
    // The automatic survey stopped a line and waits before the next one.
    bool waitingForNextLine = false;

    sRedundancyState redundancy;
    int32_t heightAidingStatus = 0;

    // The vessel's latest position result (the default record, status 2, when
    // none was found).
    Results::sPositionResult currentPosition = Results::sPositionResult::Default();
    // The steered node's latest easting and northing, once one was found.
    std::optional<std::array<double, 2>> steeredPosition;

    double tugEasting = 0.0;
    double tugNorthing = 0.0;

    // Replay: the current epoch record read from the heartbeat (its time and
    // the value kept after it), and the progress through the recording.
    SYSTEMTIME currentEpoch{};
    int32_t currentEpochValue = 0;
    std::optional<sReplayFigures> replayProgress;

    // The latest fix record with the heartbeat epoch.
    std::optional<sFixInformation> fixInformation;

    // The worker's driver processes as started: under each system's id the
    // systems served by the same process, under -10 minus a driver number
    // that driver's systems (the systems of the list built in replay).
    std::map<int, std::vector<int>> driverSystems;

    // The anchor handling module's latest results, and the message lines the
    // worker added since the last push (appended to the document's list).
    std::optional<Anchor::AnchorHandlingResults> anchorResults;
    std::vector<std::string> anchorHandlingTexts;

    // When the device list last changed.
    CRUXTime deviceListTime;
};
} // namespace Rux::App
