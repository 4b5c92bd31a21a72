#include "Core/setup/session/ui/SessionPageTable.h"

#include "Core/setup/session/SessionSetupModel.h"
#include "Core/setup/session/ui/SessionPlanningSettings.h"
#include "Core/setup/session/ui/SessionFixing.h"
#include "Core/setup/session/ui/SessionBatchInfo.h"
#include "Core/setup/session/ui/SessionEventingSetup.h"
#include "Core/setup/session/ui/SessionEventingGeneral.h"
#include "Core/setup/session/ui/SessionDredgingVarious.h"
#include "Core/setup/session/ui/SessionDredgingProduction.h"
#include "Core/setup/session/ui/SessionDredgingEMHoist.h"

namespace Rux::SessionSetup
{
namespace
{
// Rows in the host's order. Pages still to come have a null factory.
const sSessionPageEntry kPages[] = {
    {kGroupPlanning, 1, 2804, "CSessionPlanning", "Planning", 1, nullptr, true},
    {kGroupPlanning, 2, 2804, "CSessionPlanning", "Planning", 0, nullptr, false},
    {kGroupPlanning, 3, 2804, "CSessionPlanning", "Planning", 0, nullptr, false},
    {kGroupPlanning, 4, 2804, "CSessionPlanning", "Planning", 0, nullptr, false},
    {kGroupPlanning, 5, 2816, "CSessionPlanningMainLines", "Additional Mainlines", 0, nullptr, true},
    {kGroupPlanning, 6, 2846, "CSessionLineDatabases", "Line Databases", 0, nullptr, true},
    {kGroupPlanning, 7, 2817, "CSessionLinePlanning", "Planning Overview", 0, nullptr, true},
    {kGroupPlanning, 8, 2850, "CSessionPlanningSettings", "Settings", 0, MakePage<CSessionPlanningSettings>, true},
    {kGroupPlanning, 9, 2855, "CSessionTerrains", "Additional Terrains", 0, nullptr, true},
    {kGroupPlanning, kAnyPage, 2804, "CSessionPlanning", "Planning", 0, nullptr, true},
    {kGroupStorage, 11, 2818, "CSessionStorageDatabase", "Storage Database", 11, nullptr, true},
    {kGroupStorage, 12, 2851, "CSessionStorageXtf", "XTF Storage", 0, nullptr, true},
    {kGroupStorage, 13, 2819, "CSessionStorageSoundingGrid", "Storage Sounding Grid", 0, nullptr, true},
    {kGroupStorage, 14, 2820, "CSessionStorageDtmFile", "Storage DTM File", 0, nullptr, true},
    {kGroupStorage, 15, 2815, "CSessionStorageControl", "Storage Control", 0, nullptr, true},
    {kGroupStorage, 16, 2836, "CSessionStorageLogFile", "Storage Log File", 0, nullptr, true},
    {kGroupFixing, kAnyPage, 2803, "CSessionFixing", "Fixing", 0, MakePage<CSessionFixing>, true},
    {kGroupAnchors, 19, 2811, "CSessionAnchorSettings", "Anchors Settings", 0, nullptr, true},
    {kGroupAnchors, 20, 2821, "CSessionAnchorVesselSetup", "Anchor Management Setup", 20, nullptr, true},
    {kGroupAnchors, 21, 2822, "CSessionAnchorSetup", "Anchor Management Setup", 0, nullptr, true},
    {kGroupAnchors, 22, 2810, "CSessionAnchorGenerate", "Anchors Generate", 0, nullptr, true},
    {kGroupBargetrack, kAnyPage, 2809, "CSessionBargetrack", "Touchdown", 0, nullptr, true},
    {kGroupReplay, kAnyPage, 2813, "CSessionBatchInfo", "Batch Information", 0, MakePage<CSessionBatchInfo>, true},
    {kGroupDredging, 26, 2823, "CSessionDredgingDesign", "Dredging Design", 26, nullptr, true},
    {kGroupDredging, 27, 2824, "CSessionDredgingEMHoist", "Dredging Emergency Hoist", 0,
     MakePage<CSessionDredgingEMHoist>, true},
    {kGroupDredging, 28, 2827, "CSessionDredgingProduction", "Dredging Production", 0,
     MakePage<CSessionDredgingProduction>, true},
    {kGroupDredging, 29, 2844, "CSessionDredgingDumping", "Dredging Dumping", 0, nullptr, true},
    {kGroupDredging, 30, 2835, "CSessionDredgingVarious", "Dredging Various Settings", 0,
     MakePage<CSessionDredgingVarious>, true},
    {kGroupEventing, 32, 2848, "CSessionEventingGeneral", "Eventing General Settings", 32,
     MakePage<CSessionEventingGeneral>, true},
    {kGroupEventing, 33, 2849, "CSessionEventingSetup", "Eventing Setup", 0, MakeEventingSetupPage, true},
    {kGroupMonitoring, 35, 2858, "CSessionMonitoringAreas", "Fixing", 35, nullptr, true},
};
} // namespace

const sSessionPageEntry* FindPageEntry(int group, int page)
{
    const sSessionPageEntry* any = nullptr;
    for (const sSessionPageEntry& e : kPages)
    {
        if (e.group != group)
            continue;
        if (e.page == page)
            return &e;
        if (e.page == kAnyPage)
            any = &e;
    }
    return any;
}

int DefaultPageOf(int group, int page)
{
    if (page != -1)
        return page;
    for (const sSessionPageEntry& e : kPages)
        if (e.group == group && e.defaultPage != 0)
            return e.defaultPage;
    return page;
}

GridPageFactory SoundingGridPageFactory()
{
    return nullptr;
}
} // namespace Rux::SessionSetup
