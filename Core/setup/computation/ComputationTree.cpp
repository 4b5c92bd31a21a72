/*
 * Builds the computation tree as a flat list of items whose parents are indices into that list,
 * and applies clicks on their check marks to the definitions behind them. Fill adds the
 * computations first and then, for each one, the objects, systems, nodes and observations, so that
 * a parent is in place before its children look for it. Items hold plain pointers to the records
 * in the definition lists, so Fill has to run again once records are removed or moved. Check marks
 * are derived from the definitions: SwitchState changes those and then recomputes the marks of the
 * whole tree. The selection is remembered by ids, which lets it survive a refill.
 */
#include "Core/setup/computation/ComputationTree.h"

#include <algorithm>
#include <cstring>

#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/DefTreeItems.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObjectEntry.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/OutputDefs.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/database/SysDefList.h"

namespace Rux::ComputationSetup
{
namespace
{
constexpr int kNodeDcs = 1;
constexpr int kNodeFixed = 2;
constexpr int kNodeConstrained = 3;
constexpr int kNodeVariable = 4;
constexpr int kSysUsbl = 2;
constexpr int kSysSurfaceNav = 10;
constexpr int kSysPositionNav = 12;
constexpr int kSysOutput = 15;
constexpr int kSysLayback = 24;
constexpr int kObjDredgingTool = 12;
constexpr int kObjPipeBundle = 13;

bool In(int v, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), v) != set.end();
}

// Positions through the observation's own type (not through a pipe bundle or
// a bundle sensor).
bool CountsForPositionByType(const sObsDef& obs)
{
    if (In(obs.type, {1, 20, 30, 31, 32, 33, 37, 38, 39, 40, 43, 44, 45, 60, 68, 69, 97}))
        return true;
    // These types give a position only towards a target node. Type 10 with toNode 5 counts here;
    // with toNode 0 it is left to the heading rule in ModeOfObservation.
    return obs.toNode > 0 && In(obs.type, {8, 10, 11, 12, 13, 49});
}

// Systems grouped for the tree: positioning, USBL and layback, attitude,
// bundle sensors, sounding, side-scan, then the rest.
int SystemGroup(int type)
{
    // Fill walks the groups 0 to 6 in turn, so a further group number also needs a higher loop
    // bound there, or its systems would be missing from the tree.
    if (In(type, {10, 11, 12, 31}))
        return 0;
    if (In(type, {2, 24}))
        return 1;
    if (In(type, {3, 5, 40}))
        return 2;
    if (In(type, {37, 38, 39}))
        return 3;
    if (In(type, {1, 20, 26, 29, 35, 45}))
        return 4;
    if (In(type, {25, 27}))
        return 5;
    return 6;
}
} // namespace

// The result is a plain memory image of the struct, so its length and meaning depend on the
// struct's layout. DecodeSelection accepts exactly this length.
std::vector<uint8_t> EncodeSelection(const StoredSelection& selection)
{
    std::vector<uint8_t> bytes(sizeof selection);
    std::memcpy(bytes.data(), &selection, sizeof selection);
    return bytes;
}

std::optional<StoredSelection> DecodeSelection(const void* data, size_t size)
{
    // Null data or a block of another size gives no selection, and Fill then keeps the one it
    // already remembers.
    if (!data || size != sizeof(StoredSelection))
        return std::nullopt;
    StoredSelection s;
    // Copying the bytes out puts no alignment demand on the caller's buffer, unlike a cast of the
    // pointer.
    std::memcpy(&s, data, sizeof s);
    return s;
}

// Status is tested before priority, so a computation with status 1 or 2 shows that icon whatever
// its priority. Otherwise zero, positive and negative priorities give 16, 13 and 15, and a null
// pointer gives 11.
int ComputationIcon(const CAdjustDef* computation)
{
    if (!computation)
        return 11;
    const sAdjustDef& r = computation->Record();
    if (r.status == 2)
        return 14;
    if (r.status == 1)
        return 12;
    if (r.priority == 0)
        return 16;
    return r.priority > 0 ? 13 : 15;
}

int ObjectIcon(const sObjDef& object)
{
    switch (object.type)
    {
    case 0:
    // Types 0 and 10 share an icon, except that the object with id 1 has one of its own.
    case 10: return object.id == 1 ? 24 : 20;
    case 1: return 21;
    case 2: return 22;
    case 3: return 23;
    case 11: return 27;
    case 12: return 25;
    case 13: return 28;
    case 14: return 26;
    case 15: return 31;
    case 20: return 29;
    case 21: return 30;
    case 101: return 18;
    case 102: return 19;
    default: return 17;
    }
}

// The icon is normally 40 plus the type, so type 2 gives 42. Types 43 and 46 are taken out first,
// since 43 would otherwise follow the formula and 46 would fall to the default of 40.
int SystemIcon(int type)
{
    if (type == 46)
        return 52;
    if (type == 43)
        return 58;
    return type >= 1 && type <= 45 ? 40 + type : 40;
}

// The first matching range wins, and several types share an icon, such as 10 to 13 and 57. Types
// 99 to 113 follow a run of their own, ending with 113 as 154 + 14 = 168. A type found in neither,
// such as 80, gets 87.
int ObservationIcon(int type)
{
    struct Range
    {
        int first, last, icon;
    };
    static const Range table[] = {
        {1, 1, 88},    {2, 3, 89},    {4, 5, 90},    {6, 6, 91},    {7, 7, 92},    {8, 8, 93},    {9, 9, 94},
        {10, 13, 95},  {57, 57, 95},  {20, 23, 96},  {30, 30, 99},  {31, 31, 100}, {32, 32, 101}, {33, 33, 98},
        {34, 34, 116}, {36, 36, 139}, {75, 75, 139}, {37, 37, 102}, {38, 38, 103}, {39, 39, 104}, {40, 40, 105},
        {48, 48, 105}, {43, 43, 109}, {44, 44, 110}, {45, 45, 111}, {46, 46, 106}, {92, 92, 106}, {47, 47, 107},
        {93, 93, 107}, {49, 49, 97},  {50, 50, 112}, {51, 51, 114}, {52, 52, 113}, {53, 53, 115}, {54, 54, 123},
        {55, 55, 117}, {56, 56, 120}, {58, 58, 119}, {59, 59, 118}, {60, 60, 121}, {61, 61, 122}, {62, 62, 124},
        {63, 63, 150}, {90, 90, 150}, {64, 64, 125}, {65, 65, 126}, {66, 67, 127}, {68, 68, 128}, {69, 69, 129},
        {70, 70, 131}, {71, 71, 132}, {72, 72, 133}, {73, 73, 134}, {74, 74, 135}, {98, 98, 135}, {76, 76, 146},
        {77, 77, 136}, {78, 78, 137}, {79, 79, 138}, {81, 81, 141}, {82, 82, 142}, {83, 83, 143}, {84, 84, 144},
        {85, 85, 145}, {86, 86, 147}, {87, 87, 148}, {88, 88, 149}, {91, 91, 151}, {94, 94, 108}, {95, 95, 130},
        {96, 96, 152}, {97, 97, 153},
    };
    for (const Range& r : table)
        if (type >= r.first && type <= r.last)
            return r.icon;
    if (type >= 99 && type <= 113)
        return 154 + (type - 99);
    return 87;
}

// ---------------------------------------------------------------------------

int ComputationTree::ModeOfObservation(const sObsDef& obs) const
{
    // The mode decides which definition a click changes, and the order of the tests matters. Type
    // 12 with toNode 7 stops at the position test, while with toNode 0 it reaches the object entry
    // test unless the bundle or pipe test claims it first.
    if (In(obs.type, {50, 54, 73, 76, 80, 113}))
        return kModeEsDtmDef;
    if (In(obs.type, {62, 74}))
        return kModeSssDtmDef;
    if (CountsForPositionByType(obs) ||
        is_bundle_or_pipe_observation(&obs, m_lists.nodes, m_lists.objects, m_lists.systems))
        return kModeAdjustDef;
    if ((In(obs.type, {10, 11, 12, 13, 57}) && obs.toNode <= 0) || In(obs.type, {46, 47, 48, 51, 92, 93, 94}))
        return kModeObjectEntry;
    return kModeNone;
}

// One observation in adjust mode decides for the whole system. Otherwise the first observation
// that has a mode does: object entry followed by adjust gives adjust, and object entry followed by
// none gives object entry. A system left without a mode is not added to the tree.
int ComputationTree::ModeOfSystem(const sSysDef& system) const
{
    if (system.type == kSysOutput)
        return kModeOutputDef;
    if (!m_lists.observations)
        return kModeNone;
    int first = kModeNone;
    for (const sObsDef* o : *m_lists.observations)
    {
        if (o->systemId != system.id)
            continue;
        const int mode = ModeOfObservation(*o);
        if (mode == kModeAdjustDef)
            return mode;
        if (first == kModeNone)
            first = mode;
    }
    return first;
}

int ComputationTree::ModeOfNode(const sNodeDef& node) const
{
    if (node.type == kNodeDcs)
        return kModeAdjustDef;
    // This compares the whole filter, not one bit, so output mode applies only when
    // kViewOutputNode is the sole view. Any combination with other bits falls to object entry.
    return m_filter == kViewOutputNode ? kModeOutputDef : kModeObjectEntry;
}

// Visibility tests single view bits, while expansion compares the whole filter. A positioning
// system opens when the filter is exactly 16 and is merely listed when other views are combined
// with it. The flag is written for hidden systems too.
bool ComputationTree::SystemVisible(const sSysDef& s, bool* expanded) const
{
    const int f = m_filter;
    *expanded = false;
    if (In(s.type, {1, 20, 26, 29, 45}))
    {
        *expanded = f == 128;
        return (f & kViewEchosounder) != 0;
    }
    if (In(s.type, {2, 10, 11, 12, 13, 24, 31, 37, 38}))
    {
        *expanded = f == 16;
        return (f & kViewPosition) != 0;
    }
    // Type 40 serves both views and is shown with either bit, whereas types 3 and 5 need their
    // own. The group starts expanded only at filter 96.
    if (s.type == 3 || s.type == 5 || s.type == 40)
    {
        *expanded = f == 96;
        if (s.type == 3)
            return (f & kViewMotion) != 0;
        if (s.type == 5)
            return (f & kViewHeading) != 0;
        return (f & (kViewHeading | kViewMotion)) != 0;
    }
    if (s.type == kSysOutput)
    {
        if (!(f & kViewOutputSystems) || !m_lists.outputs)
            return false;
        // An output system appears only if an output definition refers to it.
        return m_lists.outputs->FindBySystem(s.id) != nullptr;
    }
    if (In(s.type, {16, 23, 27, 35}))
        return (f & kViewOverview) == kViewOverview;
    return false;
}

// Advanced users see every observation that has reached this test. For others the type of the
// system chooses the list of permitted observation types, and a system type without a list shows
// none.
bool ComputationTree::ObservationVisible(const sObsDef& o, const sSysDef& s) const
{
    if (m_levels.advancedUser >= 1)
        return true;
    if (s.type == kSysUsbl || s.type == kSysLayback)
        return In(o.type, {43, 60, 97});
    if (In(s.type, {kSysSurfaceNav, 30, 31}))
        return In(o.type, {1, 8, 9, 10, 11, 12, 13, 49, 60, 97});
    if (s.type == 37)
        return true;
    if (s.type == 38)
        return o.type == 51;
    return false;
}

namespace
{
uint64_t ItemKey(int kind, int dataId, int computationId)
{
    // The key is not unique, because the data id starts at bit 24 and the computation id reaches
    // up to bit 31. Data 1 with computation 0 and data 0 with computation 0x1000000 give the same
    // key for one kind. FindOf therefore compares the item it finds.
    return (uint64_t(uint32_t(kind)) << 56) ^ (uint64_t(uint32_t(dataId)) << 24) ^ uint64_t(uint32_t(computationId));
}
} // namespace

// An id of -1 matches anything, and the result is the earliest item that fits, or -1.
int ComputationTree::FindOf(int kind, int dataId, int computationId) const
{
    if (dataId != -1 && computationId != -1)
    {
        auto it = m_firstOf.find(ItemKey(kind, dataId, computationId));
        // Add enters a key for every item, so a missing key proves that no such item exists and
        // the scan can be skipped.
        if (it == m_firstOf.end())
            return -1;
        const TreeItem& item = m_items[size_t(it->second)];
        if (item.kind == kind && DataId(it->second) == dataId && item.computationId == computationId)
            return it->second;
    }
    // The scan serves searches with a wildcard, and also the case where the key led to a different
    // item.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].kind == kind && (dataId == -1 || DataId(int(i)) == dataId) &&
            (computationId == -1 || m_items[i].computationId == computationId))
            return int(i);
    return -1;
}

// A system has no object field that is used here; its place follows from the node its observations
// start at. Observations are tried in list order until one leads to a parent. Type 40 is passed
// over, and an unknown start node or an object that is not in the tree moves the search on to the
// next one.
int ComputationTree::SystemParent(const sSysDef& system, int computationId) const
{
    if (!m_lists.observations || !m_lists.nodes)
        return -1;
    for (const sObsDef* o : *m_lists.observations)
    {
        if (o->systemId != system.id || o->type == 40)
            continue;
        const sNodeDef* from = m_lists.nodes->FindById(o->fromNode);
        if (!from)
            continue;
        if (from->type == kNodeDcs || from->type == kNodeFixed)
        {
            // Computations are added before anything else, so for a real computation id the first
            // item found is the computation itself.
            for (size_t i = 0; i < m_items.size(); ++i)
                if (m_items[i].computationId == computationId)
                    return int(i);
            return -1;
        }
        const int object = FindOf(kKindObject, from->objectId, computationId);
        if (object >= 0)
            return object;
    }
    return -1;
}

// A kNodeDcs node hangs under the system of the first observation that starts at it and has a
// known system. If that system is not in the tree the node goes to the top level, without trying
// later observations. Variable nodes go under their object and the rest stay at the top.
int ComputationTree::NodeParent(const sNodeDef& node, int computationId) const
{
    if (node.type == kNodeDcs)
    {
        if (!m_lists.observations || !m_lists.systems)
            return -1;
        for (const sObsDef* o : *m_lists.observations)
            if (o->fromNode == node.id && m_lists.systems->FindById(o->systemId))
            {
                for (size_t i = 0; i < m_items.size(); ++i)
                    if (m_items[i].kind == kKindSystem && m_items[i].computationId == computationId &&
                        static_cast<const sSysDef*>(m_items[i].record)->id == o->systemId)
                        return int(i);
                return -1;
            }
        return -1;
    }
    if (node.type == kNodeVariable)
        return FindOf(kKindObject, node.objectId, computationId);
    return -1;
}

// Returns the new index, or -1 when the current view hides the record or it has no mode. The kind
// selects the cast, so it must match the record's real type. Parents are looked up among the items
// already present, which makes the order of the calls part of the contract.
int ComputationTree::Add(int kind, void* record, int computationId)
{
    TreeItem item;
    item.kind = kind;
    item.record = record;
    item.computationId = computationId;
    switch (kind)
    {
    case kKindComputation:
        if (!(m_filter & kViewPosition))
            return -1;
        item.stateMode = kModeSelectable;
        // The computation's own id replaces the -1 passed by Fill, and the items added for it
        // later find it by that id.
        item.computationId = static_cast<CAdjustDef*>(record)->GetId();
        break;
    case kKindObject: {
        const auto* o = static_cast<const sObjDef*>(record);
        // The masks differ in bit 0x800, so a view with that bit alone shows objects of type 12
        // and no other objects.
        const int mask = o->type == kObjDredgingTool ? 0xDF0 : 0x5F0;
        if (!(m_filter & mask))
            return -1;
        item.stateMode = kModeAdjustDef;
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].kind == kKindComputation && m_items[i].computationId == computationId)
            {
                item.parent = int(i);
                break;
            }
        break;
    }
    case kKindSystem: {
        const auto* s = static_cast<const sSysDef*>(record);
        if (!SystemVisible(*s, &item.expanded))
            return -1;
        item.stateMode = ModeOfSystem(*s);
        // Dropping the system also drops its observations, since these are accepted only under an
        // existing system item.
        if (item.stateMode == kModeNone)
            return -1;
        item.parent = SystemParent(*s, computationId);
        break;
    }
    case kKindObservation: {
        const auto* o = static_cast<const sObsDef*>(record);
        const sSysDef* s = m_lists.systems ? m_lists.systems->FindById(o->systemId) : nullptr;
        if (!s)
            return -1;
        // The observation must find its system within the same computation; the system's item
        // under another computation does not do.
        auto found = m_firstOf.find(ItemKey(kKindSystem, s->id, computationId));
        const int systemItem = found == m_firstOf.end() ? -1 : found->second;
        if (systemItem < 0 || m_items[size_t(systemItem)].computationId != computationId || !ObservationVisible(*o, *s))
            return -1;
        item.stateMode = ModeOfObservation(*o);
        if (item.stateMode == kModeNone)
            return -1;
        item.parent = systemItem;
        break;
    }
    case kKindNode: {
        const auto* n = static_cast<const sNodeDef*>(record);
        // A kNodeDcs node follows the position view. Constrained and variable nodes need the
        // steered node view, or the output node view together with an output definition. Other
        // node types, fixed ones among them, stay hidden.
        const bool visible = n->type == kNodeDcs ? (m_filter & kViewPosition) != 0
                             : (n->type == kNodeConstrained || n->type == kNodeVariable)
                                 ? (m_filter & kViewSteeredNode) || ((m_filter & kViewOutputNode) && m_lists.output)
                                 : false;
        if (!visible)
            return -1;
        item.stateMode = ModeOfNode(*n);
        item.parent = NodeParent(*n, computationId);
        break;
    }
    default: return -1;
    }
    item.text = ItemText(item);
    item.icon = ItemIcon(item);
    m_items.push_back(item);
    const int index = int(m_items.size()) - 1;
    // DataId reads the stored item, so the key can be built only after the push. An existing key
    // keeps its first index, which agrees with FindOf returning the earliest match.
    m_firstOf.emplace(ItemKey(kind, DataId(index), item.computationId), index);
    return index;
}

CString ComputationTree::ItemText(const TreeItem& item) const
{
    switch (item.kind)
    {
    case kKindComputation: return static_cast<const CAdjustDef*>(item.record)->GetName();
    case kKindObject: return CString(static_cast<const sObjDef*>(item.record)->name);
    case kKindSystem: return CString(static_cast<const sSysDef*>(item.record)->name);
    case kKindNode: return CString(static_cast<const sNodeDef*>(item.record)->name);
    case kKindObservation: {
        const auto* o = static_cast<const sObsDef*>(item.record);
        const sSysDef* s = m_lists.systems ? m_lists.systems->FindById(o->systemId) : nullptr;
        // An observation of a USBL system is labelled with the node it points to, and with its own
        // name if that node is unknown.
        if (s && s->type == kSysUsbl && m_lists.nodes)
            if (const sNodeDef* to = m_lists.nodes->FindById(o->toNode))
                return CString(to->name);
        return CString(o->name);
    }
    default: return CString();
    }
}

int ComputationTree::ItemIcon(const TreeItem& item) const
{
    switch (item.kind)
    {
    case kKindComputation: return ComputationIcon(static_cast<const CAdjustDef*>(item.record));
    case kKindObject: return ObjectIcon(*static_cast<const sObjDef*>(item.record));
    case kKindSystem: return SystemIcon(static_cast<const sSysDef*>(item.record)->type);
    case kKindObservation: return ObservationIcon(static_cast<const sObsDef*>(item.record)->type);
    case kKindNode: {
        const auto* n = static_cast<const sNodeDef*>(item.record);
        // Without the object list even a kNodeDcs node gets 33. With it, a node that is its
        // object's reference node gets 38, and a variable node whose object is unknown gets 33.
        if (!m_lists.objects)
            return 33;
        if (n->type == kNodeDcs)
            return 36;
        const sObjDef* object = m_lists.objects->FindById(n->objectId);
        if (!object)
            return n->type == kNodeVariable ? 33 : 35;
        return object->referenceNode == n->id ? 38 : 35;
    }
    default: return 0;
    }
}

// A filter of -1 refills with the current view and may bring in a stored selection; with another
// filter the stored selection is ignored. The index map is cleared together with the items because
// it holds positions in that list. The remembered ids are kept, so the selection can be found
// again under its new index.
void ComputationTree::Fill(int filter, const std::optional<StoredSelection>& stored)
{
    m_items.clear();
    m_firstOf.clear();
    m_selected = -1;
    if (filter == -1)
    {
        if (stored)
            m_remembered = *stored;
    }
    else
    {
        m_filter = filter;
    }
    CAdjDefList* comps = m_lists.computations;
    // The computations receive the current lists before any item is built, and so before
    // UpdateStateImages asks them what they use.
    if (comps)
        for (int i = 0; i < comps->GetCount(); ++i)
            comps->GetAt(i)->SetLists(m_lists.objects, m_lists.systems, m_lists.observations, m_lists.nodes,
                                      m_lists.filters, m_lists.tides);
    if (comps)
        for (int i = 0; i < comps->GetCount(); ++i)
            Add(kKindComputation, comps->GetAt(i), -1);

    // Systems look for their object, nodes for their object or system, and observations for their
    // system, so this order cannot be changed freely. The loop over the groups keeps the list
    // order within a group.
    auto addAll = [&](int computationId) {
        if (m_lists.objects)
            for (sObjDef* o : *m_lists.objects)
                Add(kKindObject, o, computationId);
        if (m_lists.systems)
            for (int group = 0; group <= 6; ++group)
                for (sSysDef* s : *m_lists.systems)
                    if (s->type != kSysOutput && SystemGroup(s->type) == group)
                        Add(kKindSystem, s, computationId);
        if (m_lists.nodes)
            for (sNodeDef* n : *m_lists.nodes)
                Add(kKindNode, n, computationId);
        if (m_lists.observations)
            for (sObsDef* o : *m_lists.observations)
                Add(kKindObservation, o, computationId);
    };
    // The count is taken before the loop because addAll appends to the same list. The other
    // records are repeated per computation: two computations and three visible objects give eight
    // items before systems are added. Without computations everything is added once under the id
    // -1.
    const size_t computationItems = m_items.size();
    if (computationItems > 0)
        for (size_t i = 0; i < computationItems; ++i)
            addAll(m_items[i].computationId);
    else
        addAll(-1);
    // Output systems belong to no computation and are added once. They come after the
    // observations, so no observation is ever placed beneath them.
    if (m_lists.systems)
        for (sSysDef* s : *m_lists.systems)
            if (s->type == kSysOutput)
                Add(kKindSystem, s, -1);

    const bool haveComputations = computationItems > 0;
    // Views on systems or nodes select the first item of that kind and do not consult the
    // remembered selection. Other views try the remembered ids, then the first computation at
    // index 0 if the view asks for it, or else the first object.
    if (In(m_filter, {16, 32, 64, 96, 128, 512}))
        m_selected = FindOf(kKindSystem, -1, -1);
    else if (m_filter == 256 || m_filter == 1024)
        m_selected = FindOf(kKindNode, -1, -1);
    else
    {
        m_selected =
            m_remembered.kind > 0 ? FindOf(m_remembered.kind, m_remembered.dataId, m_remembered.computationId) : -1;
        if (m_selected < 0)
            m_selected = haveComputations && (m_filter & kViewFirstComputation) ? 0 : FindOf(kKindObject, -1, -1);
    }
    // Opens and selects the last computation in the list. The bit is cleared afterwards, so a
    // later refill with -1 does not move the selection there again.
    if (haveComputations && (m_filter & kViewNewestComputation))
    {
        // This overwrites the expansion that SystemVisible chose, leaving only the computations
        // open.
        for (TreeItem& item : m_items)
            item.expanded = item.kind == kKindComputation;
        const int newest = comps->GetAt(comps->GetCount() - 1)->GetId();
        for (size_t i = 0; i < m_items.size(); ++i)
        {
            TreeItem& item = m_items[i];
            if (item.computationId != newest)
                continue;
            // Systems are left closed here, but the pass over the ancestors below still opens one
            // that has an expanded node under it.
            if (item.kind != kKindSystem && item.kind != kKindObservation)
                item.expanded = true;
            if (item.kind == kKindComputation)
                m_selected = int(i);
        }
        m_filter &= ~kViewNewestComputation;
    }
    // Expanded items open their ancestors too.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].expanded)
            for (int p = m_items[i].parent; p >= 0; p = m_items[size_t(p)].parent)
                m_items[size_t(p)].expanded = true;
    if (m_selected >= 0)
        for (int p = m_items[size_t(m_selected)].parent; p >= 0; p = m_items[size_t(p)].parent)
            m_items[size_t(p)].expanded = true;
    // States come last because they depend on the final indices and parents.
    UpdateStateImages();
}

// An index of -1 gives null, so an item's parent can be passed without a test. The pointer does
// not outlive a refill, which rebuilds the list.
const TreeItem* ComputationTree::FindItem(int index) const
{
    return index >= 0 && size_t(index) < m_items.size() ? &m_items[size_t(index)] : nullptr;
}

int ComputationTree::DataId(int index) const
{
    const TreeItem* item = FindItem(index);
    if (!item || !item->record)
        return -1;
    switch (item->kind)
    {
    case kKindComputation: return static_cast<const CAdjustDef*>(item->record)->GetId();
    case kKindObject: return static_cast<const sObjDef*>(item->record)->id;
    case kKindSystem: return static_cast<const sSysDef*>(item->record)->id;
    case kKindObservation: return static_cast<const sObsDef*>(item->record)->id;
    case kKindNode: return static_cast<const sNodeDef*>(item->record)->id;
    default: return -1;
    }
}

// One record can stand under several computations, so the pointer alone may match more than one
// item; with computation -1 the first one is returned.
int ComputationTree::FindTreeItem(const void* record, int computationId) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].record == record && (computationId == -1 || m_items[i].computationId == computationId))
            return int(i);
    return -1;
}

// An invalid index leaves the old selection in place. The ids are remembered alongside the index
// because a refill renumbers the items.
void ComputationTree::SetSelected(int index)
{
    if (!FindItem(index))
        return;
    m_selected = index;
    m_remembered = {DataId(index), m_items[size_t(index)].kind, m_items[size_t(index)].computationId};
}

int ComputationTree::SelectItem(int kind, int dataId, int computationId)
{
    const int index = FindOf(kind, dataId, computationId);
    if (index < 0)
        return -1;
    SetSelected(index);
    // The walk starts at the item itself, so it is expanded as well, whereas Fill opens only the
    // ancestors of the selected item.
    for (int p = index; p >= 0; p = m_items[size_t(p)].parent)
        m_items[size_t(p)].expanded = true;
    return index;
}

void ComputationTree::SetExpanded(int index, bool expanded)
{
    if (FindItem(index))
        m_items[size_t(index)].expanded = expanded;
}

CAdjustDef* ComputationTree::ComputationOf(const TreeItem& item) const
{
    return m_lists.computations && item.computationId != -1 ? m_lists.computations->FindById(item.computationId)
                                                            : nullptr;
}

// Says whether the system can have a check mark in its computation. An index that is not a system
// gives false, so callers may pass an item's parent unchecked.
bool ComputationTree::IsSystemOfComputation(int systemItem) const
{
    // The cache holds -1 for not yet known, and 0 or 1 for an answer. It has entries only while
    // UpdateStateImages runs; outside it the test fails on the size and the answer is worked out
    // anew.
    if (systemItem >= 0 && size_t(systemItem) < m_systemOfComputation.size() &&
        m_systemOfComputation[size_t(systemItem)] >= 0)
        return m_systemOfComputation[size_t(systemItem)] != 0;
    const TreeItem* item = FindItem(systemItem);
    if (!item || item->kind != kKindSystem || !item->record)
        return false;
    const auto* s = static_cast<const sSysDef*>(item->record);
    const bool advanced = In(s->type, {16, 39, 41, 46});
    // Types 16, 39, 41 and 46 count only at user level 1 or higher, and the remaining types must
    // be in the list.
    if (advanced ? m_levels.advancedUser < 1
                 : !In(s->type, {1, 2, 3, 5, 10, 11, 12, 13, 15, 20, 22, 23, 24, 25, 26, 27, 29, 31, 36, 37, 38, 40}))
        return false;
    const TreeItem* parent = FindItem(item->parent);
    // A system that does not hang under an object cannot be judged by that object, so it counts as
    // part of the computation.
    if (!parent || parent->kind != kKindObject || !parent->record || !m_lists.computations || !m_lists.nodes)
        return true;
    const CAdjustDef* computation = ComputationOf(*item);
    if (!computation)
        return false;
    const int objectId = static_cast<const sObjDef*>(parent->record)->id;
    // An object with a single node qualifies even while the computation does not use it, so its
    // systems can still be switched on from the tree.
    return computation->UsesObject(objectId, m_lists.nodes, FALSE) || m_lists.nodes->CountNodesOfObject(objectId) <= 1;
}

bool ComputationTree::OnObject(const sObsDef& obs, int objectId) const
{
    const sNodeDef* from = m_lists.nodes ? m_lists.nodes->FindById(obs.fromNode) : nullptr;
    return from && from->objectId == objectId;
}

const sObjDef* ComputationTree::CarrierOf(const sSysDef* system) const
{
    if (!system || !m_lists.objects)
        return nullptr;
    const int id = GetSystemObjectId(system, m_lists.observations, m_lists.nodes);
    // An id of zero or less means that no object carries the system.
    return id > 0 ? m_lists.objects->FindById(id) : nullptr;
}

int ComputationTree::AdjustDefState(const TreeItem& item, int index) const
{
    const CAdjustDef* c = ComputationOf(item);
    if (!c)
        return kStateNone;
    auto standbyOr = [](bool used, bool standby) {
        // Use takes precedence: something both used and suspended shows as enabled.
        return used ? kStateEnabled : standby ? kStateStandby : kStateDisabled;
    };
    switch (item.kind)
    {
    case kKindObject:
        if (m_filter & kViewOutputNode)
            return kStateNone;
        return c->UsesObject(static_cast<const sObjDef*>(item.record)->id, m_lists.nodes, FALSE) ? kStateEnabled
                                                                                                 : kStateDisabled;
    case kKindSystem: {
        // The system's own index is needed for the cache, while observations and nodes below pass
        // their parent's index and so share the system's answer.
        if (!IsSystemOfComputation(index))
            return kStateNone;
        const auto* s = static_cast<const sSysDef*>(item.record);
        return standbyOr(c->UsesSystem(s->id, -1, FALSE), c->SystemHasSuspended(s, FALSE));
    }
    case kKindObservation: {
        if (!IsSystemOfComputation(item.parent))
            return kStateNone;
        const auto* o = static_cast<const sObsDef*>(item.record);
        return standbyOr(c->IsObservationActive(o), c->IsObservationSuspended(o));
    }
    case kKindNode:
        if (!IsSystemOfComputation(item.parent))
            return kStateNone;
        return c->UsesNode(static_cast<const sNodeDef*>(item.record)->id, TRUE, FALSE) ? kStateEnabled : kStateDisabled;
    default: return kStateNone;
    }
}

int ComputationTree::ObjectEntryState(const TreeItem& item) const
{
    if (item.kind == kKindNode)
    {
        const auto* n = static_cast<const sNodeDef*>(item.record);
        const sObjDef* object = m_lists.objects ? m_lists.objects->FindById(n->objectId) : nullptr;
        if (!object)
            return kStateNone;
        // One node per object can be the priority node, so enabling another makes this one show as
        // disabled.
        return object->priorityNode == n->id ? kStateEnabled : kStateDisabled;
    }
    const sSysDef* system = nullptr;
    const sObsDef* obs = nullptr;
    if (item.kind == kKindSystem)
        system = static_cast<const sSysDef*>(item.record);
    else if (item.kind == kKindObservation)
    {
        obs = static_cast<const sObsDef*>(item.record);
        system = m_lists.systems ? m_lists.systems->FindById(obs->systemId) : nullptr;
    }
    const sObjDef* object = CarrierOf(system);
    if (!object)
        return kStateNone;
    // An observation counts as a source if its id is in any of the object's heading, attitude or
    // heave slots.
    auto listed = [&](int id) {
        for (int i = 0; i < kObjectSourceSlots; ++i)
            if (object->headingObs[i] == id || object->attitudeObs[i] == id || object->heaveObs[i] == id)
                return true;
        return false;
    };
    bool used = false;
    if (obs)
        used = listed(obs->id) ||
               (obs->type == 47 &&
                std::count(object->attitudeObs, object->attitudeObs + kObjectSourceSlots, obs->id - 1) > 0);
    else if (m_lists.observations)
        for (const sObsDef* o : *m_lists.observations)
            if (o->systemId == system->id && listed(o->id))
                used = true;
    return used ? kStateEnabled : kStateDisabled;
}

int ComputationTree::StateOf(const TreeItem& item) const
{
    switch (item.stateMode)
    {
    // The index comes from the item's address, so the argument must be an element of m_items and
    // not a copy.
    case kModeAdjustDef: return AdjustDefState(item, int(&item - m_items.data()));
    case kModeObjectEntry: return ObjectEntryState(item);
    case kModeEsDtmDef: {
        if (item.kind != kKindSystem)
            return kStateNone;
        const auto* s = static_cast<const sSysDef*>(item.record);
        const sEsDtmDef* d = m_lists.esDtm ? m_lists.esDtm->FindById(s->id) : nullptr;
        return d && (d->options & 0x1000) ? kStateEnabled : kStateDisabled;
    }
    case kModeSssDtmDef: {
        if (item.kind != kKindSystem)
            return kStateNone;
        const auto* s = static_cast<const sSysDef*>(item.record);
        const CSnippetSettings* snip = m_lists.snippets ? m_lists.snippets->FindById(s->id) : nullptr;
        return snip && snip->m_nEnabled ? kStateEnabled : kStateDisabled;
    }
    case kModeOutputDef: {
        if (item.kind != kKindNode)
            return kStateNone;
        const auto* n = static_cast<const sNodeDef*>(item.record);
        const COutputDef* out = m_lists.output;
        return out && out->m_nNodeId == n->id &&
                       (item.computationId == -1 || out->m_nAdjustmentId == item.computationId)
                   ? kStateEnabled
                   : kStateDisabled;
    }
    default: return kStateNone;
    }
}

void ComputationTree::UpdateStateImages()
{
    // One answer per system item for all the items under it.
    m_systemOfComputation.assign(m_items.size(), -1);
    // Slots start at -1, so these calls do the full test and store the result before the second
    // loop reads it. The cache is emptied at the end because a click can change the answers.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].kind == kKindSystem)
            m_systemOfComputation[i] = IsSystemOfComputation(int(i)) ? 1 : 0;
    for (TreeItem& item : m_items)
        item.state = StateOf(item);
    m_systemOfComputation.clear();
}

// Icons are renewed for all computations and the name for the one passed. A null pointer matches
// no item and so refreshes icons and states only.
void ComputationTree::RefreshComputations(const CAdjustDef* computation)
{
    for (TreeItem& item : m_items)
        if (item.kind == kKindComputation)
        {
            item.icon = ItemIcon(item);
            if (item.record == computation)
                item.text = computation->GetName();
        }
    UpdateStateImages();
}

void ComputationTree::ApplyObservationState(CAdjustDef* c, const sObsDef* obs, int state, bool companions)
{
    if (!obs)
        return;
    if (state == kStateEnabled)
        c->EnableObservation(obs);
    else if (state == kStateStandby && CountsForPositionByType(*obs))
        c->SuspendObservation(obs);
    else
        c->DisableObservation(obs);
    if (!companions || !m_lists.observations)
        return;
    const CObsDefList& list = *m_lists.observations;
    auto take = [&](const sObsDef* other) {
        // Companions are applied with the flag off, which ends the chain after one step. Types 40
        // and 51 name each other and would otherwise recurse without end.
        if (other && other != obs)
            ApplyObservationState(c, other, state, false);
    };
    auto firstOf = [&](int type, auto pred) -> const sObsDef* {
        for (const sObsDef* o : list)
            if (o->type == type && pred(*o))
                return o;
        return nullptr;
    };
    switch (obs->type)
    {
    case 11:
        take(firstOf(97, [&](const sObsDef& o) {
            return o.systemId == obs->systemId && o.fromNode == obs->fromNode && o.toNode == obs->toNode;
        }));
        break;
    case 37:
    case 43:
    case 46:
        // The companions are the next two ids, whatever their type: observation 20 takes 21 and 22
        // along. Ids that do not exist are skipped.
        take(list.FindById(obs->id + 1));
        take(list.FindById(obs->id + 2));
        break;
    case 40:
        // Here the type 97 observation must start where this one ends and belong to the same
        // system. The link back from type 97 compares only the nodes.
        take(firstOf(97, [&](const sObsDef& o) { return o.systemId == obs->systemId && o.fromNode == obs->toNode; }));
        take(firstOf(51, [&](const sObsDef& o) { return o.fromNode == obs->fromNode; }));
        break;
    case 51: take(firstOf(40, [&](const sObsDef& o) { return o.fromNode == obs->fromNode; })); break;
    case 97:
        take(firstOf(11, [&](const sObsDef& o) { return o.fromNode == obs->fromNode && o.toNode == obs->toNode; }));
        take(firstOf(40, [&](const sObsDef& o) { return o.fromNode == obs->toNode; }));
        break;
    default: break;
    }
}

// Carries the click over to the object's source lists or its priority node. A computation with
// status 2 leaves them untouched, while a null computation does not prevent the change.
void ComputationTree::UpdateObjectSources(const TreeItem& item, const CAdjustDef* c, int state)
{
    if (c && c->Record().status == 2)
        return;
    const sSysDef* system = nullptr;
    const sObsDef* obs = nullptr;
    sObjDef* object = nullptr;
    if (item.kind == kKindObject)
        object = static_cast<sObjDef*>(item.record);
    else if (item.kind == kKindNode)
    {
        const auto* n = static_cast<const sNodeDef*>(item.record);
        object = m_lists.objects ? m_lists.objects->FindById(n->objectId) : nullptr;
        // Only enabling sets the priority node. Switching the node off leaves the object as it
        // was, so the mark returns when states are recomputed.
        if (object && state == kStateEnabled)
            object->priorityNode = n->id;
        return;
    }
    else
    {
        if (item.kind == kKindSystem)
            system = static_cast<const sSysDef*>(item.record);
        else
        {
            obs = static_cast<const sObsDef*>(item.record);
            system = m_lists.systems ? m_lists.systems->FindById(obs->systemId) : nullptr;
        }
        object = const_cast<sObjDef*>(CarrierOf(system));
    }
    if (!object || !m_lists.observations)
        return;
    CObjectEntry entry(object, m_levels.computeAttitude >= 1);
    // The clicked state says whether the sources are listed; the other
    // sources keep their order.
    for (const sObsDef* o : *m_lists.observations)
    {
        // The scope follows what was clicked: that one observation, the observations of that
        // system, or those starting at a node of that object.
        if (obs ? o != obs : system ? o->systemId != system->id : !OnObject(*o, object->id))
            continue;
        // Types 10 to 13 and 57 are heading sources only without a target node; type 10 with
        // toNode 4 is passed over here.
        const bool heading = (In(o->type, {10, 11, 12, 13, 57}) && o->toNode <= 0) || o->type == 94;
        const bool attitude = In(o->type, {46, 92, 93});
        const bool heave = In(o->type, {48, 51});
        if (!heading && !attitude && !heave)
            continue;
        // Standby counts as off here, so the source leaves the lists just as it does when
        // disabled.
        if (state != kStateEnabled)
            entry.RemoveSource(o->id);
        else if (heading)
            entry.PushHeadingSource(o->id);
        else if (attitude)
            entry.PushAttitudeSource(o->id);
        else
            entry.PushHeaveSource(o->id);
    }
    // The entry is written back once, after the loop has handled the last source.
    entry.WriteBack();
}

// Returns false if the index is invalid or the item has no check mark. True means the click was
// handled, even if the definitions did not change.
bool ComputationTree::SwitchState(int index)
{
    if (!FindItem(index))
        return false;
    TreeItem& item = m_items[size_t(index)];
    if (item.state == kStateNone)
        return false;
    // A click leads from disabled to enabled, to standby and back to disabled. This is only the
    // requested state; the recomputation at the end shows what the definitions support. An enabled
    // object asks for standby, is removed from the computation and then shows as disabled.
    const int state = item.state == kStateStandby   ? kStateDisabled
                      : item.state == kStateEnabled ? kStateStandby
                                                    : kStateEnabled;
    item.state = state;
    CAdjustDef* c = ComputationOf(item);
    switch (item.stateMode)
    {
    case kModeAdjustDef:
        if (!c)
            break;
        c->UpdateSystemStates();
        if (item.kind == kKindObject)
        {
            const auto* o = static_cast<const sObjDef*>(item.record);
            if (state == kStateEnabled)
                c->EnableObject(o);
            else
            {
                c->RemoveObject(o);
                // The trigger check is optional and runs only after a removal, for objects here
                // and for systems below.
                if (m_checkTrigger)
                    m_checkTrigger(c);
            }
        }
        else if (item.kind == kKindSystem)
        {
            const auto* s = static_cast<const sSysDef*>(item.record);
            if (state == kStateEnabled)
            {
                // Types 2, 10 and 12 are added with the header and TRUE; other types get neither.
                if (In(s->type, {kSysUsbl, kSysSurfaceNav, kSysPositionNav}))
                    c->AddSystem(s, m_lists.header, TRUE);
                else
                    c->AddSystem(s, nullptr, FALSE);
            }
            else
            {
                c->RemoveSystem(s);
                if (m_checkTrigger)
                    m_checkTrigger(c);
            }
        }
        else if (item.kind == kKindObservation)
            ApplyObservationState(c, static_cast<const sObsDef*>(item.record), state, true);
        else if (item.kind == kKindNode && m_lists.observations)
        {
            const auto* n = static_cast<const sNodeDef*>(item.record);
            // A node is switched through the observations that start at it, each bringing its own
            // companions.
            for (const sObsDef* o : *m_lists.observations)
                if (o->fromNode == n->id)
                    ApplyObservationState(c, o, state, true);
        }
        if (m_lists.computations)
        {
            c->ApplyLowerLimitToObjects(m_lists.computations, c->Record().lowerLimitMaxAge);
            m_lists.computations->UpdateObsFlags(m_lists.objects, m_lists.nodes);
        }
        // Nodes are left out because UpdateObjectSources would make the clicked node its object's
        // priority node, which a click in this mode does not ask for.
        if (item.kind != kKindNode)
            UpdateObjectSources(item, c, state);
        break;
    case kModeObjectEntry: UpdateObjectSources(item, c, state); break;
    case kModeEsDtmDef:
        if (item.kind == kKindSystem && m_lists.esDtm)
            if (sEsDtmDef* d = m_lists.esDtm->FindById(static_cast<const sSysDef*>(item.record)->id))
                d->options = state == kStateEnabled ? (d->options | 0x1000) : (d->options & ~0x1000);
        break;
    case kModeSssDtmDef:
        if (item.kind == kKindSystem && m_lists.snippets)
            if (CSnippetSettings* s = m_lists.snippets->FindById(static_cast<const sSysDef*>(item.record)->id))
                s->m_nEnabled = state == kStateEnabled ? 1 : 0;
        break;
    case kModeOutputDef:
        // Enabling moves the output to this node and computation, and the former node then shows
        // as disabled. Clicking the node already in use changes nothing, so its mark comes back as
        // enabled.
        if (item.kind == kKindNode && m_lists.output && state == kStateEnabled)
        {
            m_lists.output->m_nNodeId = static_cast<const sNodeDef*>(item.record)->id;
            m_lists.output->m_nAdjustmentId = item.computationId;
        }
        break;
    default: break;
    }
    // The whole tree is recomputed because companions and shared sources can change the marks of
    // items other than the clicked one.
    UpdateStateImages();
    return true;
}

std::string ComputationTree::Dump() const
{
    static const char* const kinds[] = {"?", "computation", "object", "system", "observation", "node"};
    static const char* const states[] = {"-", "disabled", "enabled", "standby"};
    std::string out;
    // Tree order: each item followed by its children in insertion order.
    std::function<void(int, int)> write = [&](int parent, int depth) {
        for (size_t i = 0; i < m_items.size(); ++i)
        {
            const TreeItem& item = m_items[i];
            if (item.parent != parent)
                continue;
            out += std::string(size_t(depth) * 2, ' ');
            out += kinds[item.kind >= 0 && item.kind <= 5 ? item.kind : 0];
            out += ' ';
            out += static_cast<const char*>(item.text);
            out += " icon=" + std::to_string(item.icon);
            out += " state=";
            // The state number sits in bits 12 and 13, so 0x2000 selects "enabled".
            out += states[(item.state >> 12) & 3];
            if (int(i) == m_selected)
                out += " selected";
            out += '\n';
            write(int(i), depth + 1);
        }
    };
    // Items with parent -1 are the roots, so the walk starts there.
    write(-1, 0);
    return out;
}

} // namespace Rux::ComputationSetup
