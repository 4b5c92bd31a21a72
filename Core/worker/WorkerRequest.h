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
    Computations = 0x1,          // a new priority computation, the computations (0x4F3F0)
    FilterDefinitions = 0x2,     // only the position filter definitions (0x2080)
    Objects = 0x4,               // the objects or the tide settings (0x70F0)
    MonitoringAreas = 0x8,       // the session's monitoring areas (0x80000)
    CatenarySettings = 0x10,     // the anchor and barge-track pages' catenaries (0x5010)
    OutputDefinitions = 0x20,    // the output definitions, the drivers' command flags (0x1000)
    Echosounders = 0x40,         // dredge heads, echosounders, DTM sockets (0x7000)
    StorageAndSession = 0x80,    // the session, lines or storage, copied over first (0x1FA31)
    FixDefinition = 0x100,       // the session's fix definition (0x10000)
    ClosureDefinition = 0x200,   // the session's closure definition (0x20000)
    AnchorSettings = 0x400,      // the anchor pages, the local anchor events (0x5010)
    EventDefinitions = 0x80000,  // the session's event definitions (0x4202)
    VelocityProfile = 0x4000000, // a new sound-velocity profile (0x7810)
    Nodes = 0x8000000,           // the computation setup's nodes (0x5020)
    Observations = 0x10000000,   // the computation setup's observations (0x5020)
    Systems = 0x20000000,        // the computation setup's systems (0x5020)
    DisplayOptions = 0x40000000, // the display options or set, window mode redone first (0x4000)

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
    SplitRecording = 0x1000000, // also resends the displays' settings (0x4000)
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

// The settings groups each request asks for (the worker's settings mask:
// bit 0x1 session, 0x2 eventing, 0x10 pre-processor, 0x20 height aiding,
// 0x40 adjustment, 0x80 position filter, 0x100 skewer, 0x200 result output,
// 0x400 database input, 0x800 raw-database output, 0x1000 I/O drivers,
// 0x2000 multibeam, 0x4000 displays and proxy, 0x8000 calibration tools,
// 0x10000/0x20000 fix generator's fix and closure, 0x40000 post-processor,
// 0x80000 monitors).
struct sWorkerRequestSettings
{
    WorkerRequest request;
    uint32_t settings;
};
inline constexpr sWorkerRequestSettings kWorkerRequestSettings[] = {
    {WorkerRequest::Computations, 0x4F3F0},
    {WorkerRequest::FilterDefinitions, 0x2080},
    {WorkerRequest::Objects, 0x70F0},
    {WorkerRequest::MonitoringAreas, 0x80000},
    {WorkerRequest::CatenarySettings, 0x5010},
    {WorkerRequest::OutputDefinitions, 0x1000},
    {WorkerRequest::Echosounders, 0x7000},
    {WorkerRequest::StorageAndSession, 0x1FA31},
    {WorkerRequest::FixDefinition, 0x10000},
    {WorkerRequest::ClosureDefinition, 0x20000},
    {WorkerRequest::AnchorSettings, 0x5010},
    {WorkerRequest::EventDefinitions, 0x4202},
    {WorkerRequest::SplitRecording, 0x4000},
    {WorkerRequest::VelocityProfile, 0x7810},
    {WorkerRequest::Nodes, 0x5020},
    {WorkerRequest::Observations, 0x5020},
    {WorkerRequest::Systems, 0x5020},
    {WorkerRequest::DisplayOptions, 0x4000},
};

// The settings mask the requests stand for.
constexpr uint32_t SettingsMaskForRequests(WorkerRequest requests)
{
    uint32_t mask = 0;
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
