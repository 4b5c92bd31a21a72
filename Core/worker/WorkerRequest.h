#pragma once
// The requests the user interface makes of the worker. A requester ORs
// requests into the document's request mask and wakes the worker; the worker
// takes the whole mask in its idle state, sends again every settings group
// the requests stand for (each once) and then runs the requested actions.
// Every request has its name here, and only here: the senders, the worker's
// dispatch and the tests all spell it so, and a bare number does not convert.
//
// The values are the bits of the 64-bit request mask (low word bits 0-31,
// high word bits 32-63); the mask's bytes are those the document has always
// kept, so a value never changes.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace Rux::Worker
{
enum class WorkerRequest : uint64_t
{
    None = 0,
    // Settings requests: what changed, and the settings groups it sends.
    Computations = 0x1,          // a new priority computation, the computations
    FilterDefinitions = 0x2,     // only the position filter definitions
    Objects = 0x4,               // the objects or the tide settings
    MonitoringAreas = 0x8,       // the session's monitoring areas
    CatenarySettings = 0x10,     // the anchor and barge-track pages' catenaries
    OutputDefinitions = 0x20,    // the output definitions, the drivers' command flags
    Echosounders = 0x40,         // dredge heads, echosounders, DTM sockets
    StorageAndSession = 0x80,    // the session, lines or storage, copied over first
    FixDefinition = 0x100,       // the session's fix definition
    ClosureDefinition = 0x200,   // the session's closure definition
    AnchorSettings = 0x400,      // the anchor pages, the local anchor events
    EventDefinitions = 0x80000,  // the session's event definitions
    VelocityProfile = 0x4000000, // a new sound-velocity profile
    Nodes = 0x8000000,           // the computation setup's nodes
    Observations = 0x10000000,   // the computation setup's observations
    Systems = 0x20000000,        // the computation setup's systems
    DisplayOptions = 0x40000000, // the display options or set, window mode redone first

    // Actions, run after the senders in the worker's fixed order.
    Play = 0x800,
    Stop = 0x1000,
    Pause = 0x2000,
    Record = 0x4000,
    SocketServer = 0x8000,
    Calibrations = 0x10000,
    RestoreDisplaySet = 0x20000,
    NewDeviceSettings = 0x40000,
    Backup = 0x100000,
    ResetSystemIO = 0x200000,
    ResetComputations = 0x400000,
    ResetPositionFilters = 0x800000,
    SplitRecording = 0x1000000, // also resends the displays' settings
    TugPosition = 0x2000000,
    TideManager = uint64_t(1) << 33,
};

constexpr WorkerRequest operator|(WorkerRequest a, WorkerRequest b)
{
    return WorkerRequest(uint64_t(a) | uint64_t(b));
}
constexpr WorkerRequest operator&(WorkerRequest a, WorkerRequest b)
{
    return WorkerRequest(uint64_t(a) & uint64_t(b));
}
constexpr WorkerRequest operator~(WorkerRequest a)
{
    return WorkerRequest(~uint64_t(a));
}
constexpr WorkerRequest& operator|=(WorkerRequest& a, WorkerRequest b)
{
    return a = a | b;
}
constexpr WorkerRequest& operator&=(WorkerRequest& a, WorkerRequest b)
{
    return a = a & b;
}
// Whether the set holds any of the requests of `of` (any request at all
// without it).
constexpr bool Has(WorkerRequest set, WorkerRequest of)
{
    return (set & of) != WorkerRequest::None;
}
constexpr bool Any(WorkerRequest set)
{
    return set != WorkerRequest::None;
}

// Every request that passes changed settings on to the modules (the first
// group above): what it passes on was confirmed, and is kept.
constexpr WorkerRequest kSettingsRequests =
    WorkerRequest::Computations | WorkerRequest::FilterDefinitions | WorkerRequest::Objects |
    WorkerRequest::MonitoringAreas | WorkerRequest::CatenarySettings | WorkerRequest::OutputDefinitions |
    WorkerRequest::Echosounders | WorkerRequest::StorageAndSession | WorkerRequest::FixDefinition |
    WorkerRequest::ClosureDefinition | WorkerRequest::AnchorSettings | WorkerRequest::EventDefinitions |
    WorkerRequest::VelocityProfile | WorkerRequest::Nodes | WorkerRequest::Observations | WorkerRequest::Systems |
    WorkerRequest::DisplayOptions;

// The mask's bits, for the one place that keeps them (the document's request
// words) and back: the only conversions between a number and a request.
constexpr uint64_t RequestBits(WorkerRequest set)
{
    return uint64_t(set);
}
constexpr WorkerRequest RequestFromBits(uint64_t bits)
{
    return WorkerRequest(bits);
}

// The settings groups: each names the modules whose settings buffers a
// request has written again, one bit of the worker's settings mask each
// (the only place that gives a group its bit).
namespace SettingsGroup
{
using Mask = uint32_t;
inline constexpr Mask Session = Mask(1) << 0;            // the session (the worker itself)
inline constexpr Mask Eventing = Mask(1) << 1;           // the eventing settings
inline constexpr Mask PreProcessor = Mask(1) << 4;       // the pre-processor
inline constexpr Mask HeightAiding = Mask(1) << 5;       // the height-aiding driver
inline constexpr Mask Adjustment = Mask(1) << 6;         // the adjustment
inline constexpr Mask PositionFilter = Mask(1) << 7;     // the position filter
inline constexpr Mask Skewer = Mask(1) << 8;             // the position skewer
inline constexpr Mask ResultOutput = Mask(1) << 9;       // the result output
inline constexpr Mask DatabaseInput = Mask(1) << 10;     // the database input (replay)
inline constexpr Mask RawDatabaseOutput = Mask(1) << 11; // the raw-database output
inline constexpr Mask IoDrivers = Mask(1) << 12;         // the I/O drivers
inline constexpr Mask Multibeam = Mask(1) << 13;         // the multibeam module
inline constexpr Mask Displays = Mask(1) << 14;          // the displays and the proxy
inline constexpr Mask CalibrationTools = Mask(1) << 15;  // the calibration tools
inline constexpr Mask FixDefinition = Mask(1) << 16;     // the fix generator's fix definition
inline constexpr Mask ClosureDefinition = Mask(1) << 17; // the fix generator's closure definition
inline constexpr Mask PostProcessor = Mask(1) << 18;     // the post-processor
inline constexpr Mask Monitors = Mask(1) << 19;          // the monitors
// The fix generator takes both of its definitions from the mask.
inline constexpr Mask FixGenerator = FixDefinition | ClosureDefinition;
} // namespace SettingsGroup

// The settings groups each request asks for.
struct sWorkerRequestSettings
{
    WorkerRequest request;
    SettingsGroup::Mask settings;
};
inline constexpr sWorkerRequestSettings kWorkerRequestSettings[] = {
    {WorkerRequest::Computations, SettingsGroup::PreProcessor | SettingsGroup::HeightAiding |
                                      SettingsGroup::Adjustment | SettingsGroup::PositionFilter |
                                      SettingsGroup::Skewer | SettingsGroup::ResultOutput | SettingsGroup::IoDrivers |
                                      SettingsGroup::Multibeam | SettingsGroup::Displays |
                                      SettingsGroup::CalibrationTools | SettingsGroup::PostProcessor},
    {WorkerRequest::FilterDefinitions, SettingsGroup::PositionFilter | SettingsGroup::Multibeam},
    {WorkerRequest::Objects, SettingsGroup::PreProcessor | SettingsGroup::HeightAiding | SettingsGroup::Adjustment |
                                 SettingsGroup::PositionFilter | SettingsGroup::IoDrivers | SettingsGroup::Multibeam |
                                 SettingsGroup::Displays},
    {WorkerRequest::MonitoringAreas, SettingsGroup::Monitors},
    {WorkerRequest::CatenarySettings, SettingsGroup::PreProcessor | SettingsGroup::IoDrivers | SettingsGroup::Displays},
    {WorkerRequest::OutputDefinitions, SettingsGroup::IoDrivers},
    {WorkerRequest::Echosounders, SettingsGroup::IoDrivers | SettingsGroup::Multibeam | SettingsGroup::Displays},
    {WorkerRequest::StorageAndSession,
     SettingsGroup::Session | SettingsGroup::PreProcessor | SettingsGroup::HeightAiding | SettingsGroup::ResultOutput |
         SettingsGroup::RawDatabaseOutput | SettingsGroup::IoDrivers | SettingsGroup::Multibeam |
         SettingsGroup::Displays | SettingsGroup::CalibrationTools | SettingsGroup::FixDefinition},
    {WorkerRequest::FixDefinition, SettingsGroup::FixDefinition},
    {WorkerRequest::ClosureDefinition, SettingsGroup::ClosureDefinition},
    {WorkerRequest::AnchorSettings, SettingsGroup::PreProcessor | SettingsGroup::IoDrivers | SettingsGroup::Displays},
    {WorkerRequest::EventDefinitions, SettingsGroup::Eventing | SettingsGroup::ResultOutput | SettingsGroup::Displays},
    {WorkerRequest::SplitRecording, SettingsGroup::Displays},
    {WorkerRequest::VelocityProfile, SettingsGroup::PreProcessor | SettingsGroup::RawDatabaseOutput |
                                         SettingsGroup::IoDrivers | SettingsGroup::Multibeam | SettingsGroup::Displays},
    {WorkerRequest::Nodes, SettingsGroup::HeightAiding | SettingsGroup::IoDrivers | SettingsGroup::Displays},
    {WorkerRequest::Observations, SettingsGroup::HeightAiding | SettingsGroup::IoDrivers | SettingsGroup::Displays},
    {WorkerRequest::Systems, SettingsGroup::HeightAiding | SettingsGroup::IoDrivers | SettingsGroup::Displays},
    {WorkerRequest::DisplayOptions, SettingsGroup::Displays},
};

// The settings mask the requests stand for.
constexpr SettingsGroup::Mask SettingsMaskForRequests(WorkerRequest requests)
{
    SettingsGroup::Mask mask = 0;
    for (const sWorkerRequestSettings& r : kWorkerRequestSettings)
        if (Has(requests, r.request))
            mask |= r.settings;
    return mask;
}

// The requests by name, joined by '|' ("None" for none; a bit without a name
// as hex), for logs and test failures.
std::string ToString(WorkerRequest set);
void PrintTo(WorkerRequest set, std::ostream* out);
} // namespace Rux::Worker

namespace Rux::App
{
using Worker::WorkerRequest;
} // namespace Rux::App
