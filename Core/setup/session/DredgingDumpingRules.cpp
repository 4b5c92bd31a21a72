/*
 * Reads a dredging system and its bay doors from the header list and derives the grid rows and
 * combo choices from them. ReadDumpingSystem comes first in that path: its door kinds feed
 * BayOptions and its sensor links feed CurrentMeasurementOptions. The two material functions work
 * separately, keeping the dumped material and the collection in step.
 */
#include "Core/setup/session/DredgingDumpingRules.h"

#include "libraries/database/HdrList.h"

#include <algorithm>
#include <cstring>

namespace Rux::SessionSetup
{
namespace
{
int32_t WordAt(const sHdrEntry& e, size_t offset)
{
    int32_t value = 0;
    // The whole word must lie inside the record: the bay count at offset 44 needs a size of at
    // least 48, otherwise it reads as 0.
    if (e.data() && offset + sizeof value <= e.Size)
        std::memcpy(&value, e.data() + offset, sizeof value);
    return value;
}
} // namespace

sDumpingSystem ReadDumpingSystem(const CHdrList& header)
{
    using namespace DumpingHeader;
    const sHdrEntry* best = nullptr;
    for (int i = 0; i < header.GetCount(); ++i)
    {
        const sHdrEntry* e = header.GetAt(i);
        // The strict comparison keeps the earlier record when two systems have equally many bays.
        if (e && e->RecId == kSystemRecord && (!best || WordAt(*e, kBayCount) > WordAt(*best, kBayCount)))
            best = e;
    }
    sDumpingSystem system;
    if (!best)
        return system;
    system.number = WordAt(*best, kSystemNumber);
    system.bays = WordAt(*best, kBayCount);
    system.velocityLink = WordAt(*best, kCurrentVelocityLink);
    system.directionLink = WordAt(*best, kCurrentDirectionLink);
    // Clamped before the cast below, since a negative count would become a huge size. With 12 bays
    // the door list holds 10, while system.bays keeps 12.
    const int shown = std::clamp(system.bays, 0, kBayStateSlots);
    system.doors.assign(static_cast<size_t>(shown), eBayDoor::None);
    for (int bay = 1; bay <= shown; ++bay)
    {
        for (int i = 0; i < header.GetCount(); ++i)
        {
            const sHdrEntry* e = header.GetAt(i);
            if (!e || e->RecId != kBayDoorRecord || WordAt(*e, kDoorSystem) != system.number ||
                WordAt(*e, kDoorBay) != bay)
                continue;
            // The first door record matching both system and bay decides, and later duplicates are
            // ignored. A bay without a match stays None.
            system.doors[static_cast<size_t>(bay - 1)] =
                WordAt(*e, kDoorSensorLink) > 0 ? eBayDoor::Automatic : eBayDoor::Manual;
            break;
        }
    }
    return system;
}

std::vector<eDumpingRow> DumpingRows(int dischargeMode, int bays)
{
    using R = eDumpingRow;
    std::vector<R> rows{R::Discharge};
    if (dischargeMode == 0)
        rows.push_back(R::DischargeTime);
    else if (dischargeMode == 1)
        rows.push_back(R::DischargeRate);
    rows.push_back(R::Separator);
    const int shown = std::clamp(bays, 0, kBayStateSlots);
    rows.insert(rows.end(), static_cast<size_t>(shown), R::Bay);
    if (shown > 0)
        rows.push_back(R::Separator);
    rows.insert(rows.end(), {R::CurrentMeasurement, R::CurrentVelocity, R::CurrentDirection, R::CurrentReference});
    return rows;
}

std::vector<sDumpingOption> DischargeOptions()
{
    return {{"By Time", 0}, {"By Rate", 1}};
}

std::vector<sDumpingOption> CurrentMeasurementOptions(const sDumpingSystem& system)
{
    std::vector<sDumpingOption> options{{"Manual Input", 0}};
    // One linked sensor is enough to offer the choice.
    if (system.HasVelocitySensor() || system.HasDirectionSensor())
        options.push_back({"From Sensor", 1});
    return options;
}

std::vector<sDumpingOption> CurrentReferenceOptions()
{
    return {{"Relative (Located on Vessel)", 0}, {"Absolute (Located Remotely)", 1}};
}

std::vector<sDumpingOption> BayOptions(eBayDoor door)
{
    std::vector<sDumpingOption> options{{"Not Used", 0}};
    if (door == eBayDoor::Manual)
        options.insert(options.end(), {{"Bay door open", 1}, {"Bay door closed", 2}});
    else if (door == eBayDoor::Automatic)
        options.push_back({"Automatic", 3});
    return options;
}

int OfferedValue(const std::vector<sDumpingOption>& options, int stored)
{
    for (const sDumpingOption& o : options)
        if (o.data == stored)
            return stored;
    // A stored 3 (automatic) on a bay whose door is now manual is not among 0, 1 and 2, so it
    // falls back to 0, "Not Used".
    return options.empty() ? stored : options.front().data;
}

void ReconcileDumpedMaterial(Rux::Dredging::CMaterialCollection& materials, Rux::Dredging::CMaterial& dumped)
{
    if (materials.empty())
        materials.AddOrReplace(dumped);
    else if (materials.find(dumped.Description) == materials.end())
        dumped = materials.begin()->second;
}

bool DeleteDumpedMaterial(Rux::Dredging::CMaterialCollection& materials, Rux::Dredging::CMaterial& dumped)
{
    const auto at = materials.find(dumped.Description);
    if (at == materials.end())
        return false;
    materials.erase(at);
    if (materials.empty())
    {
        // Reset before it is added, so that the deleted material does not go straight back in.
        dumped = Rux::Dredging::CMaterial();
        materials.AddOrReplace(dumped);
    }
    else
        dumped = materials.begin()->second;
    return true;
}
} // namespace Rux::SessionSetup
