/*
 * Makes one pass over the definitions, collecting rows in definition order while writing to the
 * same definitions' option bits and layer slots, so even a call made only for the rows changes
 * them. A dynamic surface is settled first, then sidescan, and the remaining system types go
 * through the switch. The rows point into the definition and system lists, which must outlive
 * them. The observation and header lists may be null; that only affects which rows appear.
 */
#include "Core/setup/session/SoundingGridRows.h"

#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/EsDtmGridSlots.h"
#include "libraries/database/HdrLookups.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/marine/DredgerKinds.h"

#include <cstring>

namespace Rux::SessionSetup
{
namespace
{
// Bits of a definition's options: the first decides whether it gets rows at all, the second
// whether it feeds the dynamic surface.
constexpr int kStoresData = 0x1000;
constexpr int kFeedsSurface = 0x4000;

std::string SystemName(const sSysDef& s)
{
    // The name may fill its array with no terminating zero, so the length is bounded by the
    // array's size.
    return std::string(s.name, strnlen(s.name, sizeof s.name));
}

const sHdrDredgingSystemRecord* DredgingRecord(const CHdrList* header, int systemId)
{
    return header ? static_cast<const sHdrDredgingSystemRecord*>(FindDredgingSystem(*header, systemId)) : nullptr;
}
} // namespace

bool IsSurfaceEchosounder(int systemType)
{
    return systemType == kSystemSinglebeam || systemType == kSystemMultibeam || systemType == kSystemMultiTransducer;
}

std::vector<sGridRowData> BuildSoundingGridRows(CEsDtmDefList& definitions, const CSysDefList& systems,
                                                const CObsDefList* observations, const CHdrList* header, int gridIndex,
                                                int format)
{
    std::vector<sGridRowData> rows;
    // Counts every definition, including those that store no data: one storing definition beside
    // an idle one is not single.
    const bool single = definitions.GetCount() == 1;
    for (sEsDtmDef* def : definitions)
    {
        if (!(def->options & kStoresData))
            continue;
        // Done before the format is looked at, so for a dynamic surface the bit is cleared again
        // below when the system is no echosounder.
        if (single)
            def->options |= kFeedsSurface;
        const sSysDef* system = systems.FindById(def->systemId);
        // A definition whose system is gone has nothing to name a row by.
        if (!system)
            continue;
        const int type = system->type;
        const std::string name = SystemName(*system);
        auto add = [&](int slot, const char* label) {
            rows.push_back({slot, def, system, label ? name + " - " + label : name});
        };
        if (format == 3)
        {
            if (IsSurfaceEchosounder(type))
            {
                // Slot 0 is switched on and all the others are set to -1, leaving the surface one
                // layer per echosounder.
                EsDtmGridSlots::SetSlot(*def, gridIndex, 0, 1);
                for (int s = 1; s < EsDtmGridSlots::kSlotCount; ++s)
                    EsDtmGridSlots::SetSlot(*def, gridIndex, s, -1);
                add(0, nullptr);
            }
            else
                def->options &= ~kFeedsSurface;
            continue;
        }
        if (type == kSystemSidescanOld || type == kSystemSidescan)
        {
            // Sidescan gets a row on the main grid only; on grids 1 to 4 its slots are cleared
            // instead.
            if (gridIndex != 0)
            {
                for (int s = 0; s < EsDtmGridSlots::kSlotCount; ++s)
                    EsDtmGridSlots::SetSlot(*def, gridIndex, s, -1);
                continue;
            }
            add(0, nullptr);
            continue;
        }
        switch (type)
        {
        case kSystemDredging: {
            const sHdrDredgingSystemRecord* record = DredgingRecord(header, def->systemId);
            // Without a record the kind is 0 and production is false, so the rows depend on what
            // the helpers say of kind 0.
            const int kind = record ? record->dredgingKind : 0;
            const bool production = record && record->measuresProduction != 0;
            add(0, "Bathymetry");
            if (Rux::Dredging::GetDredgeHeadCount(kind) > 0)
                add(1, "Dredge Head Height");
            if (production || Rux::Dredging::IsProductionKind(kind))
                add(2, "Current production");
            // The mixture rows need the record's own flag; a production kind alone gives just slot
            // 2. Slot numbers are fixed per kind of data, so gaps are normal.
            if (production)
            {
                add(3, "Mixture Density");
                add(4, "Mixture Velocity");
            }
            break;
        }
        case kSystemMultibeam:
            add(0, "Bathymetry");
            add(1, "Intensity (Beam Average)");
            if (observations && observations->FindBySystem(def->systemId, kObsMultibeamSnippets, 1))
                add(2, "Intensity (Beam Time Series)");
            break;
        case kSystemSinglebeam:
            add(0, "Bathymetry");
            // Either slot 2 or slot 1 is offered, never both; a null header leads to the intensity
            // row.
            if (header && FindRawDataRecord(*header, system))
                add(2, "Bottom Classification");
            else
                add(1, "Intensity");
            break;
        case kSystemAdcp: break;
        default: add(0, nullptr); break;
        }
    }
    return rows;
}
} // namespace Rux::SessionSetup
