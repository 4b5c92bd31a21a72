#pragma once
// The rules of the dredging dumping page without its grids: what the page
// reads of the dredging system in the header list (its bays, their doors and
// the current sensors), the rows of the dumping grid, the choices a bay row
// and the current measurement offer, and how the dumped material stays one
// of the collection's when materials are added or deleted.
#include "libraries/marine/DredgingSetup.h"

#include <cstdint>
#include <vector>

class CHdrList;

namespace Rux::SessionSetup
{
// Where the page reads the dredging system (header record 207) and its bay
// doors (record 217). The bay count is the word the newest-system lookup
// sorts by; the two current sensor links follow it. A bay door names its
// system and its bay, and its sensor link is the door's node.
namespace DumpingHeader
{
inline constexpr int kSystemRecord = 207;
inline constexpr size_t kSystemNumber = 0;
inline constexpr size_t kBayCount = 44;
inline constexpr size_t kCurrentVelocityLink = 48;
inline constexpr size_t kCurrentDirectionLink = 52;
inline constexpr int kBayDoorRecord = 217;
inline constexpr size_t kDoorBay = 4;
inline constexpr size_t kDoorSystem = 8;
inline constexpr size_t kDoorSensorLink = 12;
} // namespace DumpingHeader

enum class eBayDoor
{
    None,     // no bay-door record: the bay is only "Not Used"
    Manual,   // a door without a sensor: open or closed by hand
    Automatic // a door with a sensor
};

// The page's copy of the dredging system: all zero when the header list
// holds none.
struct sDumpingSystem
{
    int32_t number = 0;
    int32_t bays = 0;
    int32_t velocityLink = 0;
    int32_t directionLink = 0;
    std::vector<eBayDoor> doors; // one per bay row, bay k at k-1

    bool HasVelocitySensor() const { return velocityLink > 0; }
    bool HasDirectionSensor() const { return directionLink > 0; }
};

// The system with the most hopper bays (the first of equals) and its doors.
// A record shorter than a word reads that word as 0. The bays shown are
// limited to the setup's ten bay states.
sDumpingSystem ReadDumpingSystem(const CHdrList& header);
inline constexpr int kBayStateSlots = 10;

enum class eDumpingRow
{
    Discharge,
    DischargeRate,
    DischargeTime,
    CurrentMeasurement,
    CurrentVelocity,
    CurrentDirection,
    CurrentReference,
    Separator,
    Bay, // the bay's number is its place among the bay rows, from 1
};
std::vector<eDumpingRow> DumpingRows(int dischargeMode, int bays);

struct sDumpingOption
{
    const char* text;
    int data;
};
std::vector<sDumpingOption> DischargeOptions();
std::vector<sDumpingOption> CurrentMeasurementOptions(const sDumpingSystem& system);
std::vector<sDumpingOption> CurrentReferenceOptions();
std::vector<sDumpingOption> BayOptions(eBayDoor door);
// The stored value when an option offers it, else the first option's.
int OfferedValue(const std::vector<sDumpingOption>& options, int stored);

// At the page's start: a dumped material the collection does not hold gives
// way to the collection's first; an empty collection takes the dumped one.
void ReconcileDumpedMaterial(Rux::Dredging::CMaterialCollection& materials, Rux::Dredging::CMaterial& dumped);
// Deletes the dumped material from the collection; the dumped material then
// is the first left, or a new default one put into the emptied collection.
// False (and nothing changed) when the collection does not hold it.
bool DeleteDumpedMaterial(Rux::Dredging::CMaterialCollection& materials, Rux::Dredging::CMaterial& dumped);
} // namespace Rux::SessionSetup
