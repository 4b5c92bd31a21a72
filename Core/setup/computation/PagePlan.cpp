/*
 * Decides which property pages open for a tree item and which records each page works on.
 * PlanItemPages picks a planner by the item's kind, and a planner returns an empty plan when
 * something it needs is absent. Observations are planned through their system, by way of
 * PlanSystemPage. Requests carry plain pointers to the records, so a plan must not outlive them.
 * The page kind written by SaveActivePageKind and read by ReadRememberedPageKind can be handed in
 * as the remembered kind, which selects the active page of an object's sheet.
 */
#include "Core/setup/computation/PagePlan.h"

#include <algorithm>
#include <cstring>

#include "libraries/core/RUXRegistry.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/DefTreeItems.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HdrLookups.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"

namespace Rux::ComputationSetup
{
namespace
{
bool HasComputations(const PlanContext& c)
{
    return c.lists.computations && !c.lists.computations->IsEmpty();
}

CAdjustDef* FindComputation(const PlanContext& c, int id)
{
    return c.lists.computations ? c.lists.computations->FindById(id) : nullptr;
}

// The first match in list order wins. Its id is written to firstId only on success, so on failure
// the caller's value stays as it was.
bool SystemHasObservationType(const PlanContext& c, const sSysDef& system, std::initializer_list<int> types,
                              int* firstId = nullptr)
{
    if (!c.lists.observations)
        return false;
    for (const sObsDef* o : *c.lists.observations)
        if (o->systemId == system.id && std::find(types.begin(), types.end(), o->type) != types.end())
        {
            if (firstId)
                *firstId = o->id;
            return true;
        }
    return false;
}

PagePlan One(PageRequest request)
{
    PagePlan plan;
    plan.pages.push_back(request);
    return plan;
}

bool HasPressureObservations(const sObjDef* object, const CObsDefList* observations, const CNodeDefList* nodes)
{
    if (!object || !observations || !nodes)
        return false;
    for (const sObsDef* o : *observations)
        if (o->type == 91)
            if (const sNodeDef* from = nodes->FindById(o->fromNode))
                if (from->objectId == object->id)
                    return true;
    return false;
}

// Each item kind has its own registry value: kind 3 gives "Adj Prop, ItemType:3".
CString ItemTypeValue(int itemKind)
{
    CString name;
    name.Format("Adj Prop, ItemType:%d", itemKind);
    return name;
}
} // namespace

bool IsVesselObject(const sObjDef* object)
{
    return object && (object->type == 0 || object->type == 10);
}

bool HasVesselPressureObservations(const sObjDef* object, const CObsDefList* observations, const CNodeDefList* nodes)
{
    return IsVesselObject(object) && HasPressureObservations(object, observations, nodes);
}

bool HasToolPressureObservations(const sObjDef* object, const CObsDefList* observations, const CNodeDefList* nodes)
{
    return object && (object->type == 11 || object->type == 12 || object->type == 14) &&
           HasPressureObservations(object, observations, nodes);
}

PagePlan PlanComputationPage(const PlanContext& c, int computationId)
{
    // An unknown computation gives no page here, whereas some system pages open without one.
    if (!HasComputations(c) || !FindComputation(c, computationId))
        return {};
    PageRequest r;
    r.kind = kPageComputation;
    r.computationId = computationId;
    return One(r);
}

PagePlan PlanObjectPages(const PlanContext& c, sObjDef* object, int computationId, int remembered)
{
    if (!object || !HasComputations(c))
        return {};
    const CAdjustDef* computation = FindComputation(c, computationId);
    if (!computation)
    {
        // Without a computation an object is planned only if the view filter equals
        // kViewDredgeModels exactly; that bit combined with others is not enough. The pages then
        // carry -1 as computation id.
        if (c.viewFilter != kViewDredgeModels)
            return {};
        computationId = -1;
    }
    const int f = c.viewFilter;
    const bool rigid = is_rigid_body_object(object);
    const bool dredgingTool = object->type == 12;
    std::vector<PageRequest> pages;
    // The returned pointer is valid only until the next add, which may move the vector's storage.
    // It is therefore used at once, in the same expression.
    auto add = [&](int kind) {
        PageRequest r;
        r.kind = kind;
        r.computationId = computationId;
        r.object = object;
        r.rigidBody = rigid;
        pages.push_back(r);
        return &pages.back();
    };
    bool dredgeModel = false;
    if (f & kViewPosition)
    {
        // Planning is not purely a read: the definition found here may be reset below. An object
        // without a definition gets no filter or prediction page.
        sFiltDef* def = c.lists.filters ? c.lists.filters->Find(computationId, object->id) : nullptr;
        if (def)
        {
            // Objects of types 0..3 and 10..14 get the filter pages in any case; other types only
            // when the computation uses them for position. Here computation can be null, so it is
            // tested before the call.
            const bool typed = (object->type >= 0 && object->type <= 3) || (object->type >= 10 && object->type <= 14);
            if (typed || (computation && computation->UsesObjectForPosition(object->id)))
            {
                add(kPageObjectFilter)->filter = def;
                add(kPageObjectPrediction)->filter = def;
            }
            else
            {
                // An object nothing positions has no filter: its definition
                // falls back to the plain model without prediction.
                def->dynamicModel = 0;
                def->predictionFlags &= ~1u;
                def->thirdObs = 0;
            }
        }
        // Two view filters can ask for the dredge model page. Collecting them in a flag adds it
        // once, and as the last page.
        dredgeModel = dredgingTool;
    }
    if ((f & (kViewHeading | kViewMotion)) && rigid)
        add(kPageObjectAttitude);
    if ((f & (kViewPosition | kViewMotion)) && rigid)
    {
        add(kPageObjectHeight)->variant = IsVesselObject(object) ? 1 : 0;
        add(kPageObjectTide);
    }
    if (f & kViewSteeredNode)
        add(kPageObjectPriority);
    if ((f & kViewDredgeModels) && dredgingTool)
        dredgeModel = true;
    if (dredgeModel)
        add(kPageObjectDredgeModel);

    PagePlan plan;
    plan.pages = std::move(pages);
    // A single object page still opens as a sheet, unlike the dredging system case, which needs at
    // least two pages for that.
    plan.sheet = !plan.pages.empty();
    // If the remembered kind is not among the planned pages, the plan keeps its default active
    // page.
    for (size_t i = 0; i < plan.pages.size(); ++i)
        if (remembered != kPageNone && plan.pages[i].kind == remembered)
        {
            plan.active = int(i);
            break;
        }
    return plan;
}

PagePlan PlanSystemPage(const PlanContext& c, sSysDef* system, int computationId)
{
    if (!system || !HasComputations(c))
        return {};
    // A missing computation is not an error yet: the id becomes -1, and the cases that need a
    // computation test exists themselves.
    const bool exists = FindComputation(c, computationId) != nullptr;
    if (!exists)
        computationId = -1;
    sObjDef* carrier = nullptr;
    if (c.lists.objects)
    {
        // The carrier is the object the system belongs to. It stays null when none is found, and
        // pages opened on it must cope with that.
        const int id = GetSystemObjectId(system, c.lists.observations, c.lists.nodes);
        carrier = id > 0 ? c.lists.objects->FindById(id) : nullptr;
    }
    // The lambdas below fill in and copy this one request, so a field set on it before calling
    // page ends up in the plan.
    PageRequest r;
    r.computationId = computationId;
    r.system = system;
    auto page = [&](int kind, int variant = 0) {
        r.kind = kind;
        r.variant = variant;
        return One(r);
    };
    auto onCarrier = [&](int kind) {
        r.object = carrier;
        return page(kind);
    };
    switch (system->type)
    {
    case 1: return page(kPageSystemSinglebeam);
    case 20:
    case 26: return page(kPageEchoSounderSettings);
    case 27: return page(kPageSystemSss);
    case 3:
    case 5:
    case 40:
    case 41: return onCarrier(kPageObjectAttitude);
    case 2: return exists ? page(kPageSystemUsbl, 1) : PagePlan{};
    case 11: return exists ? page(kPageSystemGps) : PagePlan{};
    case 12: return exists ? page(kPageSystemPos) : PagePlan{};
    case 16: return exists ? page(kPageSystemOffset, 1) : PagePlan{};
    case 10:
        // Systems of type 10 get the surface page only while they have no observation of type 51
        // or 52. Type 31 below is the opposite and needs one of these for its tide page.
        return exists && !SystemHasObservationType(c, *system, {51, 52}) ? page(kPageSystemSurface, 1) : PagePlan{};
    case 24:
    case 37:
    case 38: return exists ? page(kPageSystemSurface, 0) : PagePlan{};
    case 15: return page(kPageSystemOutput);
    case 29: {
        PagePlan plan;
        if (!c.lists.header || !c.lists.nodes)
            return plan;
        const auto* record =
            static_cast<const sHdrDredgingSystemRecord*>(FindDredgingSystem(*c.lists.header, system->headerKey1));
        if (!record)
            return plan;
        // One page is planned for each of the two node numbers that is found, so the plan can have
        // zero, one or two pages.
        for (int number : {record->firstNode, record->secondNode})
            if (sNodeDef* head = c.lists.nodes->FindByAltId(number))
            {
                PageRequest h = r;
                h.kind = kPageObjectDredgeModel;
                h.object = carrier;
                h.node = head;
                plan.pages.push_back(h);
            }
        plan.sheet = plan.pages.size() > 1;
        return plan;
    }
    case 31: return SystemHasObservationType(c, *system, {51, 52}) ? onCarrier(kPageObjectTide) : PagePlan{};
    case 46: return onCarrier(kPageObjectTide);
    case 45:
        // The id of the first type 113 observation goes straight into the request, so this check
        // has to run before page copies it.
        if (!SystemHasObservationType(c, *system, {113}, &r.observationId))
            return {};
        return page(kPageSystemAdcp);
    default: return {};
    }
}

PagePlan PlanObservationPage(const PlanContext& c, const sObsDef* observation, int computationId)
{
    if (!observation || !HasComputations(c) || !c.lists.systems)
        return {};
    sSysDef* system = c.lists.systems->FindById(observation->systemId);
    // PlanSystemPage demands an existing computation for each of these four types, so the pages
    // reached from here never open without one.
    if (!system || (system->type != 2 && system->type != 10 && system->type != 37 && system->type != 38))
        return {};
    return PlanSystemPage(c, system, FindComputation(c, computationId) ? computationId : -1);
}

PagePlan PlanNodePage(const PlanContext& c, sNodeDef* node, int computationId)
{
    if (!node || !HasComputations(c))
        return {};
    PageRequest r;
    r.computationId = computationId;
    r.node = node;
    // This view is answered before the computation is looked up, so the id in the request may be
    // one that does not exist.
    if (c.viewFilter & kViewSteeredNode)
    {
        r.kind = kPageObjectPriority;
        return One(r);
    }
    if (node->type != 1 || !FindComputation(c, computationId) || !c.lists.observations || !c.lists.systems)
        return {};
    // The first observation from this node decides. If its system is not found the plan is empty,
    // even if a later observation has a valid one.
    for (const sObsDef* o : *c.lists.observations)
        if (o->fromNode == node->id)
        {
            sSysDef* system = c.lists.systems->FindById(o->systemId);
            if (!system)
                return {};
            r.kind = kPageNodeDcs;
            r.system = system;
            return One(r);
        }
    return {};
}

PagePlan PlanItemPages(const PlanContext& c, const TreeItem& item, int remembered)
{
    // An item without a record gives no pages, even for a computation, which is otherwise found by
    // its id alone.
    if (!item.record)
        return {};
    // The casts below are unchecked, so the kind must match the type the record really has.
    switch (item.kind)
    {
    case kKindComputation: return PlanComputationPage(c, item.computationId);
    case kKindObject: return PlanObjectPages(c, static_cast<sObjDef*>(item.record), item.computationId, remembered);
    case kKindSystem: return PlanSystemPage(c, static_cast<sSysDef*>(item.record), item.computationId);
    case kKindObservation: return PlanObservationPage(c, static_cast<const sObsDef*>(item.record), item.computationId);
    case kKindNode: return PlanNodePage(c, static_cast<sNodeDef*>(item.record), item.computationId);
    default: return {};
    }
}

int ReadRememberedPageKind(CRUXRegistry& key, int itemKind)
{
    auto readInt = [&](const char* name, int32_t& value) {
        // The spare byte leaves room for a value one byte too long, which the size comparison then
        // rejects.
        BYTE buffer[sizeof(int32_t) + 1];
        DWORD type = 0;
        DWORD size = sizeof buffer;
        if (!key.QueryValue(name, type, buffer, size) || size != sizeof(int32_t))
            return false;
        std::memcpy(&value, buffer, sizeof value);
        return true;
    };
    int32_t version = 0;
    int32_t kind = 0;
    // The version is checked first, so a page kind stored under another version is never
    // interpreted.
    if (!readInt("Adj Prop, Version", version) || version != 1)
        return kPageNone;
    const CString name = ItemTypeValue(itemKind);
    // kPageSystemSinglebeam is the upper bound, so a kind numbered above it would be saved but
    // never accepted on reading.
    if (!readInt(name, kind) || kind < 0 || kind > kPageSystemSinglebeam)
        return kPageNone;
    return kind;
}

void SaveActivePageKind(CRUXRegistry& key, int itemKind, int pageKind)
{
    const DWORD version = 1;
    const DWORD kind = DWORD(pageKind);
    // The version goes in with every save, because the reader ignores the page kind without it.
    key.SetValue("Adj Prop, Version", REG_DWORD, reinterpret_cast<const BYTE*>(&version), sizeof version);
    key.SetValue(ItemTypeValue(itemKind), REG_DWORD, reinterpret_cast<const BYTE*>(&kind), sizeof kind);
}

} // namespace Rux::ComputationSetup
