/*
 * Answers which page class, dialog template and caption belong to a group id and page id of the
 * session setup. One constant table holds the rows; the lookups walk it from top to bottom and
 * give out pointers into it, so no page exists until the caller runs a row's factory. A caller
 * holding page id -1 should pass it through DefaultPageOf before FindPageEntry, because an exact
 * row for -1 does not exist and only a group with a catch-all row would resolve it. The
 * sounding-grid row carries no factory, since its pages need a grid index that the common factory
 * signature lacks.
 */
#include "Core/setup/session/ui/SessionPageTable.h"

#include "Core/setup/session/SessionSetupModel.h"
#include "Core/setup/session/ui/SessionAnchorGenerate.h"
#include "Core/setup/session/ui/SessionAnchorSettings.h"
#include "Core/setup/session/ui/SessionAnchorSetup.h"
#include "Core/setup/session/ui/SessionAnchorVesselSetup.h"
#include "Core/setup/session/ui/SessionBargetrack.h"
#include "Core/setup/session/ui/SessionLineDatabases.h"
#include "Core/setup/session/ui/SessionLinePlanning.h"
#include "Core/setup/session/ui/SessionPlanning.h"
#include "Core/setup/session/ui/SessionPlanningMainLines.h"
#include "Core/setup/session/ui/SessionPlanningSettings.h"
#include "Core/setup/session/ui/SessionBatchInfo.h"
#include "Core/setup/session/ui/SessionDredgingDesign.h"
#include "Core/setup/session/ui/SessionDredgingDumping.h"
#include "Core/setup/session/ui/SessionDredgingEMHoist.h"
#include "Core/setup/session/ui/SessionDredgingProduction.h"
#include "Core/setup/session/ui/SessionDredgingVarious.h"
#include "Core/setup/session/ui/SessionEventingGeneral.h"
#include "Core/setup/session/ui/SessionEventingSetup.h"
#include "Core/setup/session/ui/SessionFixing.h"
#include "Core/setup/session/ui/SessionMonitoringAreas.h"
#include "Core/setup/session/ui/SessionStorageControl.h"
#include "Core/setup/session/ui/SessionStorageDatabase.h"
#include "Core/setup/session/ui/SessionStorageDtmFile.h"
#include "Core/setup/session/ui/SessionStorageLogFile.h"
#include "Core/setup/session/ui/SessionStorageSoundingGrid.h"
#include "Core/setup/session/ui/SessionStorageXtf.h"
#include "Core/setup/session/ui/SessionTerrains.h"

namespace Rux::SessionSetup
{
namespace
{
// Rows in the host's order. The Planning page shown for ids 2 to 4 (after a
// line database was added or removed) is laid out by nobody.
const sSessionPageEntry kPages[] = {
    {kGroupPlanning, 1, 2804, "CSessionPlanning", "Planning", 1, MakePage<CSessionPlanning>, true},
    {kGroupPlanning, 2, 2804, "CSessionPlanning", "Planning", 0, MakePage<CSessionPlanning>, false},
    {kGroupPlanning, 3, 2804, "CSessionPlanning", "Planning", 0, MakePage<CSessionPlanning>, false},
    {kGroupPlanning, 4, 2804, "CSessionPlanning", "Planning", 0, MakePage<CSessionPlanning>, false},
    {kGroupPlanning, 5, 2816, "CSessionPlanningMainLines", "Additional Mainlines", 0,
     MakePage<CSessionPlanningMainLines>, true},
    {kGroupPlanning, 6, 2846, "CSessionLineDatabases", "Line Databases", 0, MakePage<CSessionLineDatabases>, true},
    {kGroupPlanning, 7, 2817, "CSessionLinePlanning", "Planning Overview", 0, MakePage<CSessionLinePlanning>, true},
    {kGroupPlanning, 8, 2850, "CSessionPlanningSettings", "Settings", 0, MakePage<CSessionPlanningSettings>, true},
    {kGroupPlanning, 9, 2855, "CSessionTerrains", "Additional Terrains", 0, MakePage<CSessionTerrains>, true},
    {kGroupPlanning, kAnyPage, 2804, "CSessionPlanning", "Planning", 0, MakePage<CSessionPlanning>, true},
    {kGroupStorage, 11, 2818, "CSessionStorageDatabase", "Storage Database", 11, MakePage<CSessionStorageDatabase>,
     true},
    {kGroupStorage, 12, 2851, "CSessionStorageXtf", "XTF Storage", 0, MakePage<CSessionStorageXtf>, true},
    {kGroupStorage, 13, 2819, "CSessionStorageSoundingGrid", "Storage Sounding Grid", 0, nullptr, true},
    {kGroupStorage, 14, 2820, "CSessionStorageDtmFile", "Storage DTM File", 0, MakePage<CSessionStorageDtmFile>, true},
    {kGroupStorage, 15, 2815, "CSessionStorageControl", "Storage Control", 0, MakePage<CSessionStorageControl>, true},
    {kGroupStorage, 16, 2836, "CSessionStorageLogFile", "Storage Log File", 0, MakePage<CSessionStorageLogFile>, true},
    {kGroupFixing, kAnyPage, 2803, "CSessionFixing", "Fixing", 0, MakePage<CSessionFixing>, true},
    {kGroupAnchors, 19, 2811, "CSessionAnchorSettings", "Anchors Settings", 0, MakePage<CSessionAnchorSettings>, true},
    {kGroupAnchors, 20, 2821, "CSessionAnchorVesselSetup", "Anchor Management Setup", 20,
     MakePage<CSessionAnchorVesselSetup>, true},
    {kGroupAnchors, 21, 2822, "CSessionAnchorSetup", "Anchor Management Setup", 0, MakePage<CSessionAnchorSetup>, true},
    {kGroupAnchors, 22, 2810, "CSessionAnchorGenerate", "Anchors Generate", 0, MakePage<CSessionAnchorGenerate>, true},
    {kGroupBargetrack, kAnyPage, 2809, "CSessionBargetrack", "Touchdown", 0, MakePage<CSessionBargetrack>, true},
    {kGroupReplay, kAnyPage, 2813, "CSessionBatchInfo", "Batch Information", 0, MakePage<CSessionBatchInfo>, true},
    {kGroupDredging, 26, 2823, "CSessionDredgingDesign", "Dredging Design", 26, MakePage<CSessionDredgingDesign>, true},
    {kGroupDredging, 27, 2824, "CSessionDredgingEMHoist", "Dredging Emergency Hoist", 0,
     MakePage<CSessionDredgingEMHoist>, true},
    {kGroupDredging, 28, 2827, "CSessionDredgingProduction", "Dredging Production", 0,
     MakePage<CSessionDredgingProduction>, true},
    {kGroupDredging, 29, 2844, "CSessionDredgingDumping", "Dredging Dumping", 0, MakePage<CSessionDredgingDumping>,
     true},
    {kGroupDredging, 30, 2835, "CSessionDredgingVarious", "Dredging Various Settings", 0,
     MakePage<CSessionDredgingVarious>, true},
    {kGroupEventing, 32, 2848, "CSessionEventingGeneral", "Eventing General Settings", 32,
     MakePage<CSessionEventingGeneral>, true},
    {kGroupEventing, 33, 2849, "CSessionEventingSetup", "Eventing Setup", 0, MakeEventingSetupPage, true},
    {kGroupMonitoring, 35, 2858, "CSessionMonitoringAreas", "Fixing", 35, MakePage<CSessionMonitoringAreas>, true},
};
} // namespace

// Scans on after meeting the catch-all row, so an exact row wins wherever the two stand in the
// table. The result points into the constant table: it stays valid for the life of the program and
// must not be deleted. Callers have to expect null, and a row that is found may still have a null
// create.
const sSessionPageEntry* FindPageEntry(int group, int page)
{
    // Stays null for a group without a catch-all row, so an unlisted id such as storage page 99
    // comes back as null.
    const sSessionPageEntry* any = nullptr;
    for (const sSessionPageEntry& e : kPages)
    {
        if (e.group != group)
            continue;
        // Planning page 6 ends here with the Line Databases row, while Planning page 42 equals no
        // row's id and is left to the catch-all.
        if (e.page == page)
            return &e;
        if (e.page == kAnyPage)
            any = &e;
    }
    return any;
}

// Translates -1 and nothing else; other ids pass through unchecked, even ones the table does not
// list.
int DefaultPageOf(int group, int page)
{
    if (page != -1)
        return page;
    // The first row of the group with a non-zero default decides. For the anchors group, row 19
    // holds 0 and is passed over, then row 20 yields 20.
    for (const sSessionPageEntry& e : kPages)
        if (e.group == group && e.defaultPage != 0)
            return e.defaultPage;
    // The fixing, bargetrack and replay groups have no default and keep -1, which FindPageEntry
    // then resolves through their catch-all rows.
    return page;
}

// Hands out the function itself; a page is created when the caller invokes it with a dialog, a
// parent sheet and a grid index.
GridPageFactory SoundingGridPageFactory()
{
    return MakeSoundingGridPage;
}
} // namespace Rux::SessionSetup
