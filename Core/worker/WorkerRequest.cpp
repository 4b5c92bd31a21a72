/*
 * Turns a set of worker requests into readable text by walking a table of names and crossing off
 * each bit it finds there. What is left over at the end is printed as one hex number, so a bit
 * missing from the table still shows up in a log.
 */
#include "Core/worker/WorkerRequest.h"

#include <cstdio>
#include <ostream>

namespace Rux::Worker
{
namespace
{
struct sRequestName
{
    WorkerRequest request;
    const char* name;
};
// The table's order, ascending by bit, is the order of the names in the text. A new request needs
// a row here to be printed by name.
constexpr sRequestName kNames[] = {
    {WorkerRequest::Computations, "Computations"},
    {WorkerRequest::FilterDefinitions, "FilterDefinitions"},
    {WorkerRequest::Objects, "Objects"},
    {WorkerRequest::MonitoringAreas, "MonitoringAreas"},
    {WorkerRequest::CatenarySettings, "CatenarySettings"},
    {WorkerRequest::OutputDefinitions, "OutputDefinitions"},
    {WorkerRequest::Echosounders, "Echosounders"},
    {WorkerRequest::StorageAndSession, "StorageAndSession"},
    {WorkerRequest::FixDefinition, "FixDefinition"},
    {WorkerRequest::ClosureDefinition, "ClosureDefinition"},
    {WorkerRequest::AnchorSettings, "AnchorSettings"},
    {WorkerRequest::Play, "Play"},
    {WorkerRequest::Stop, "Stop"},
    {WorkerRequest::Pause, "Pause"},
    {WorkerRequest::Record, "Record"},
    {WorkerRequest::SocketServer, "SocketServer"},
    {WorkerRequest::Calibrations, "Calibrations"},
    {WorkerRequest::RestoreDisplaySet, "RestoreDisplaySet"},
    {WorkerRequest::NewDeviceSettings, "NewDeviceSettings"},
    {WorkerRequest::EventDefinitions, "EventDefinitions"},
    {WorkerRequest::Backup, "Backup"},
    {WorkerRequest::ResetSystemIO, "ResetSystemIO"},
    {WorkerRequest::ResetComputations, "ResetComputations"},
    {WorkerRequest::ResetPositionFilters, "ResetPositionFilters"},
    {WorkerRequest::SplitRecording, "SplitRecording"},
    {WorkerRequest::TugPosition, "TugPosition"},
    {WorkerRequest::VelocityProfile, "VelocityProfile"},
    {WorkerRequest::Nodes, "Nodes"},
    {WorkerRequest::Observations, "Observations"},
    {WorkerRequest::Systems, "Systems"},
    {WorkerRequest::DisplayOptions, "DisplayOptions"},
    {WorkerRequest::TideManager, "TideManager"},
};
} // namespace

std::string ToString(WorkerRequest set)
{
    if (!Any(set))
        return "None";
    std::string text;
    // Bits not yet named. With 0x100000801 the loop adds "Computations" and "Play", leaves
    // 0x100000000 here, and the result is "Computations|Play|0x100000000".
    uint64_t rest = RequestBits(set);
    for (const sRequestName& n : kNames)
    {
        if (!Has(set, n.request))
            continue;
        text += (text.empty() ? "" : "|") + std::string(n.name);
        rest &= ~RequestBits(n.request);
    }
    if (rest)
    {
        // "0x", at most 16 digits and the terminator take 19 characters.
        char hex[24];
        std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(rest));
        text += (text.empty() ? "" : "|") + std::string(hex);
    }
    return text;
}

// Lives in the enum's namespace so that argument-dependent lookup finds it.
void PrintTo(WorkerRequest set, std::ostream* out)
{
    *out << ToString(set);
}
} // namespace Rux::Worker
