#pragma once
// Which pages the computation setup shows for a tree item: the page kinds
// (fixed numbers, stored as the remembered tab of each item kind), the rules
// that pick the pages by item kind, system type and view filter, and their
// inputs. The page host (ui/) creates the pages a plan names through its
// page factory and hosts them alone or as the tabs of one sheet.
#include <string>
#include <vector>

#include "Core/setup/computation/ComputationTree.h"
#include "libraries/ipc/AdcpSettings.h"

class CRUXRegistry;
class CSession;
struct sFiltDef;

namespace Rux::ComputationSetup
{

enum PageKind : int
{
    kPageNone = 0,
    kPageSheet = 1,
    kPageComputation = 2,
    kPageObjectFilter = 3,
    kPageObjectPrediction = 4,
    kPageObjectAttitude = 5,
    kPageObjectHeight = 6,
    kPageObjectTide = 7,
    kPageObjectPriority = 8,
    kPageEchoSounderSettings = 9,
    kPageSystemPos = 10,
    kPageSystemGps = 11,
    kPageSystemOutput = 12,
    kPageSystemUsbl = 13,
    kPageNodeDcs = 14,
    kPageSystemSss = 15,
    kPageSystemSurface = 16,
    kPageSystemOffset = 17,
    kPageObjectDredgeModel = 18,
    kPageSystemAdcp = 19,
    kPageSystemSinglebeam = 20,
};

// One page to create and what it edits; the fields a kind does not use stay
// at their defaults.
struct PageRequest
{
    int kind = kPageNone;
    int computationId = -1; // -1: no computation
    sObjDef* object = nullptr;
    sSysDef* system = nullptr;
    sNodeDef* node = nullptr;
    sFiltDef* filter = nullptr;
    int observationId = 0; // the ADCP speed observation
    // The USBL and surface pages' last input; for the object height page
    // whether the object is a vessel.
    int variant = 0;
    bool rigidBody = false;
};

struct PagePlan
{
    std::vector<PageRequest> pages;
    int active = 0;     // index of the page shown first
    bool sheet = false; // the pages are tabs of one sheet (else one page alone)
};

// The document's settings the object pages read.
struct PageSettings
{
    int advancedUser = 0; // "Advanced User Support"
    int syncTide = 1;     // "Sync Tide Settings"
    int syncPressure = 1; // "Sync Pressure To Depth Settings"
    int maximumDraftSensors = 4;
    CSession* session = nullptr;
    int tideDefaultFolder = 1; // "TideDataDefaultTideFolder": tide files start in the tide folder
};

// The lists and the view a plan is made for.
struct PlanContext
{
    TreeLists lists;
    int viewFilter = 0;
    Adcp::AdcpSettingsMap* adcp = nullptr; // the ADCP module settings
    PageSettings settings;
    int runMode = 0; // 2: online (the USBL slots can be edited)
    // The side-scan page's sounding-grid method: the session's first grid
    // file and its kind (1: a sounding grid whose layers can be chosen).
    std::string soundingGridFile;
    int soundingGridStorage = 0;
};

PagePlan PlanComputationPage(const PlanContext& context, int computationId);
// `remembered` is the page kind last active for object items (0: none).
PagePlan PlanObjectPages(const PlanContext& context, sObjDef* object, int computationId, int remembered);
PagePlan PlanSystemPage(const PlanContext& context, sSysDef* system, int computationId);
PagePlan PlanObservationPage(const PlanContext& context, const sObsDef* observation, int computationId);
PagePlan PlanNodePage(const PlanContext& context, sNodeDef* node, int computationId);
// By the item's kind; nothing for an item without record.
PagePlan PlanItemPages(const PlanContext& context, const TreeItem& item, int remembered);

bool IsVesselObject(const sObjDef* object);
bool HasVesselPressureObservations(const sObjDef* object, const CObsDefList* observations, const CNodeDefList* nodes);
bool HasToolPressureObservations(const sObjDef* object, const CObsDefList* observations, const CNodeDefList* nodes);

// The active page kind per tree-item kind in the dialog's settings key:
// "Adj Prop, Version" 1 and "Adj Prop, ItemType:%d"; 0 when missing, of
// another version or of another size.
int ReadRememberedPageKind(CRUXRegistry& key, int itemKind);
void SaveActivePageKind(CRUXRegistry& key, int itemKind, int pageKind);

} // namespace Rux::ComputationSetup
