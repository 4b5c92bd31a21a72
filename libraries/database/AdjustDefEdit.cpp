// Editing a computation by whole systems and objects, keeping its position
// filters in step, lower limits of maximum ages, and the searches for linked
// objects and height sources that adding a system relies on.
#include <algorithm>
#include <cstring>
#include <memory>

#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/DefTreeItems.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrSubList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ipc/TideSettingsContainer.h"

namespace
{

constexpr int kNodeLinkPayload = 112;
// A chain of vertical links longer than the objects of a survey is a loop.
constexpr int kMaxLinkDepth = 64;

// Membership test for the short type lists below; the lists are written at the point of use so
// that each rule shows its own numbers.
bool In(int v, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), v) != set.end();
}
// Observation types that tie the height of one object to that of another. FindLink follows these
// and no others when it passes from object to object.
bool IsVerticalLinkType(int type)
{
    return In(type, {45, 49, 60});
}
// Object types the linked-object searches leave out, both as a start and as a neighbour, unless
// the caller asks for all types.
bool IsStreamerOrBundle(int type)
{
    return type == 1 || type == 13;
}
// Systems of these types are never switched off as a whole: RemoveSystem returns at once for them,
// while RemoveObject still disables those of their entries that touch the object.
bool IsUnremovableSystemType(int type)
{
    return In(type, {0, 16, 41, 46});
}
// A null node gives false, so the result of a FindById can be passed in unchecked.
bool IsMovableNodeDef(const sNodeDef* n)
{
    return n && (n->type == 3 || n->type == 4);
}

// The two node ids of a node link record, in stored order. The order matters: it tells
// ObjectLinkedFrom and ObjectLinkedTo apart and decides which end the search directions refer to.
struct NodeLink
{
    int first;
    int second;
};

// Reads the node link records into a list of its own, so callers can walk it more than once
// without going back to the header. A null header gives an empty list, which lets callers pass one
// through without a test.
std::vector<NodeLink> NodeLinks(const CHdrList* header)
{
    std::vector<NodeLink> out;
    if (!header)
        return out;
    CHdrSubList links(HdrId::NodeLink, *header, kNodeLinkPayload);
    for (int i = 0; i < links.GetCount(); ++i)
    {
        // Two 4-byte ids are read below, so a record shorter than 8 bytes is skipped rather than
        // read past its end.
        if (links.GetLengthAt(i) < 8)
            continue;
        NodeLink l;
        // Copied bytewise because the record is raw bytes and need not be aligned for an int.
        std::memcpy(&l.first, links.GetAt(i), 4);
        std::memcpy(&l.second, links.GetAt(i) + 4, 4);
        out.push_back(l);
    }
    return out;
}

} // namespace

// Gate for AddSystem: an observation that fails here is disabled when its system is added. The
// second node counts here for type 57 alone, which passes the last test without one; the first
// test is given a fixed 1 in its place.
bool IsSystemObsType(int type, int toNode)
{
    if (IsComputationObsType(type, 1))
        return true;
    if (In(type, {46, 47, 48, 51, 92, 93, 94, 50, 54, 62, 73, 74, 76, 80, 113}))
        return true;
    return type == 57 && toNode <= 0;
}

// Types 10 to 13 and 57 are single-ended just when they have no second node (id 0 or below); the
// other types listed are so whatever their second node is. PopulateEntries creates entries for
// these but normally leaves them disabled.
bool IsSingleEndedObsType(int type, int toNode)
{
    if (In(type, {10, 11, 12, 13, 57}))
        return toNode <= 0;
    return In(type, {46, 47, 48, 51, 92, 93, 94});
}

// The components of one measurement are separate definitions with consecutive ids, and
// PopulateEntries relies on that: for type 37 with id 100 the count of 3 covers ids 100, 101 and
// 102.
int GetObsComponentCount(int type)
{
    if (type == 30 || type == 68)
        return 2;
    if (type == 37 || type == 43 || type == 46)
        return 3;
    return 1;
}

// Switches off the entries of one system but keeps them in the list, so their settings survive.
// PassesRestrict is not consulted here, so entries that a caller's own loop passes over are
// disabled too.
void CAdjustDef::DisableSystemEntries(int systemId, bool usbl)
{
    for (sAdjObsEntry* e : m_entries)
        if (e->obs && e->obs->systemId == systemId)
            SetEntryDisabled(e);
    // The kinds summary is derived from the entries, so it is refreshed once after the whole loop
    // and before the USBL states are propagated.
    UpdateObsKinds();
    if (usbl)
        PropagateAllUsbl();
}

// Decides for each observation of the system whether it takes part. Types 32, 40 and 45 can bring
// height and depend on the system's height mode and, with checkHeights, on whether the object
// already gets height elsewhere; other accepted types are simply enabled. Without checkHeights the
// mode alone decides.
void CAdjustDef::AddSystem(const sSysDef* system, const CHdrList* header, BOOL checkHeights)
{
    if (!system || !m_observations || !m_nodes)
        return;
    // Read once before any entry changes, so every observation of the system is judged by the same
    // mode.
    const int h = GetHeightMode(system->id);
    // A node id of 0 or below, or one that is not in the list, gives object 0, which CountSources
    // treats as having no sources.
    auto objectOf = [&](int nodeId) {
        const sNodeDef* n = nodeId > 0 ? m_nodes->FindById(nodeId) : nullptr;
        return n ? n->objectId : 0;
    };
    // The system being added is left out of the count of the object's own sources; otherwise an
    // entry of this system that is already active would count as a rival and switch itself off.
    auto otherHeight = [&](const sObsDef* o) {
        return checkHeights && HasHeightSource(objectOf(o->fromNode), m_objects, m_nodes, header, system->id, -1);
    };
    std::vector<const sObsDef*> ofSystem;
    for (const sObsDef* o : *m_observations)
        if (o->systemId == system->id)
            ofSystem.push_back(o);
    for (const sObsDef* o : ofSystem)
    {
        if (!IsSystemObsType(o->type, o->toNode))
        {
            DisableObservation(o);
        }
        else if (o->type == 32)
        {
            if (!otherHeight(o) && h == 0)
                EnableObservation(o);
            else
                DisableObservation(o);
        }
        else if (o->type == 40)
        {
            if (otherHeight(o) || h == 0)
                DisableObservation(o);
            else
                EnableObservation(o);
        }
        else if (o->type == 45)
        {
            // Type 45 carries height from one object to another. Within one object it is always
            // enabled; between two it gives way when the far object has direct height sources from
            // another system, and otherwise follows the mode as type 32 does.
            const int from = objectOf(o->fromNode), to = objectOf(o->toNode);
            if (from == to)
                EnableObservation(o);
            else if (checkHeights && CountObjectObservations(to, m_nodes, system->id, nullptr, nullptr))
                DisableObservation(o);
            else if (h == 0)
                EnableObservation(o);
            else
                DisableObservation(o);
        }
        else
        {
            EnableObservation(o);
        }
    }
    // EnableObservation and DisableObservation were called one by one, so the kinds are brought up
    // to date at the end for the whole system.
    UpdateObsKinds();
}

void CAdjustDef::RemoveSystem(const sSysDef* system)
{
    if (!system || IsUnremovableSystemType(system->type))
        return;
    DisableSystemEntries(system->id, system->type == 2);
}

// Takes the object out of the computation. An entry that starts on the object takes its whole
// system with it, unless the system type is unremovable; an entry that merely ends on it is
// disabled alone, because the system belongs to another object.
void CAdjustDef::RemoveObject(const sObjDef* object)
{
    if (!object || !m_systems || !m_nodes)
        return;
    // Walked by index: DisableSystemEntries can run the USBL propagation in mid-loop, and an index
    // stays usable even if entries are appended, where an iterator would not.
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        sAdjObsEntry* e = m_entries[i];
        if (!e->obs || !PassesRestrict(e))
            continue;
        const sSysDef* system = m_systems->FindById(e->obs->systemId);
        if (!system)
            continue;
        const sNodeDef* from = FromNodeOf(e);
        if (!from || from->objectId != object->id)
        {
            const sNodeDef* to = ToNodeOf(e);
            if (to && to->objectId == object->id)
                SetEntryDisabled(e);
            continue;
        }
        SetEntryDisabled(e);
        if (!IsUnremovableSystemType(system->type))
            DisableSystemEntries(system->id, system->type == 2);
    }
    // Needed although DisableSystemEntries does the same, since entries disabled singly after its
    // last call, or without any call, would otherwise be missed.
    UpdateObsKinds();
}

// Works entry by entry, so it is not an exact undo of RemoveObject: entries of a removed system
// that do not touch the object stay disabled.
void CAdjustDef::EnableObject(const sObjDef* object)
{
    if (!object || !m_nodes)
        return;
    for (sAdjObsEntry* e : m_entries)
        if (e->obs && PassesRestrict(e) && Touches(e, object->id, m_nodes))
            SetEntryActive(e);
    UpdateObsKinds();
}

// Makes sure the observations of the computation rules have an entry. Entries that exist are not
// replaced, so a second run adds just what is new, but the disabling of single-ended and
// multi-component observations below applies to existing entries as well.
void CAdjustDef::PopulateEntries(const CAdjDefList* computations)
{
    if (!m_observations)
        return;
    for (const sObsDef* o : *m_observations)
    {
        if (IsComputationObservation(o))
        {
            if (!HasEntry(o))
                AddEntry(o, nullptr);
        }
        else if (IsSingleEndedObsType(o->type, o->toNode))
        {
            if (!HasEntry(o))
            {
                // The first other computation that has an entry for this observation supplies the
                // pattern. This computation is skipped because it has just been found to have
                // none; a null pattern is passed when no other has one.
                const sAdjObsEntry* pattern = nullptr;
                for (int k = 0; computations && k < computations->GetCount() && !pattern; ++k)
                    if (computations->GetAt(k) != this)
                        pattern = computations->GetAt(k)->FindObsEntryOf(o);
                AddEntry(o, pattern);
            }
            // Single-ended entries start disabled, even where the pattern was active. The
            // exception is type 51 while its system is in use, whose state is left as it stands.
            if (!(o->type == 51 && UsesSystem(o->systemId, 0, TRUE)))
                SetEntryDisabled(FindObsEntryOf(o));
        }
        else if ((In(o->type, {8, 11, 13, 56, 67, 77}) && o->toNode <= 0 && o->number > 0) || o->type == 59 ||
                 o->type == 88)
        {
            if (!HasEntry(o))
                AddEntry(o, nullptr);
        }
        // Components of one measurement must not be split: when the first is disabled, the
        // definitions with the following ids are given entries and disabled too. For type 30 with
        // id 200 these are 200 and 201; a missing id is passed over.
        const int components = GetObsComponentCount(o->type);
        const sAdjObsEntry* e = FindObsEntryOf(o);
        if (components > 1 && e && e->obs && e->state == kAdjEntryDisabled)
            for (int c = 0; c < components; ++c)
            {
                const sObsDef* part = m_observations->FindById(o->id + c);
                if (!part)
                    continue;
                sAdjObsEntry* pe = EnsureEntry(part);
                if (SetEntryDisabled(pe))
                    PropagateUsbl(part);
            }
    }
    UpdateObsKinds();
}

// Raises the start age of a filter to the limit and never lowers it. A limit of 0 stands for the
// computation's own, or for no raise if that is not positive. There is no 5 to 60 check here, so
// callers that need the range test it first.
void CAdjustDef::ApplyLowerLimitToFilter(sFiltDef* f, float limit) const
{
    if (!f)
        return;
    if (limit == 0.0f)
        limit = m_record.lowerLimitMaxAge > 0.0f ? m_record.lowerLimitMaxAge : 0.0f;
    if (f->startPredictionAge < limit)
        f->startPredictionAge = limit;
    // Keeps start from exceeding stop, using a ratio of 30 to 5. With limit 10, start 5 and stop
    // 8, start becomes 10 and stop 60; had stop been 30 it would stay. This also mends a filter
    // whose ages were out of order before the call.
    if (f->startPredictionAge > f->stopPredictionAge)
        f->stopPredictionAge = f->startPredictionAge * 30.0 / 5.0;
}

// Holds one filter per referenced object, keyed by computation id and object id. Existing filters
// of referenced objects keep their settings. The walk goes over the objects, so a filter whose
// object is no longer in the list is not touched.
void CAdjustDef::SyncFilterDefs(CFiltDefList* filters, const CObjDefList* objects, const CNodeDefList* nodes)
{
    if (!filters || !objects)
        return;
    for (const sObjDef* o : *objects)
    {
        sFiltDef* f = filters->Find(GetId(), o->id);
        const bool referenced = ReferencesObject(o->id, nodes);
        if (f && !referenced)
        {
            filters->Remove(f);
        }
        else if (!f && referenced)
        {
            auto made = std::make_unique<sFiltDef>();
            InitFilterDef(made.get());
            // Both key fields are set before the list takes ownership, so the filter can be found
            // under this computation from the moment it is in the list.
            made->computationId = GetId();
            made->objectId = o->id;
            ApplyLowerLimitToFilter(made.get(), 0.0f);
            filters->Adopt(std::move(made));
        }
    }
}

// Where the source has no filter for an object, this computation's own filter is left alone. Where
// the source has one but this computation does not reference the object, its own filter is removed
// instead of overwritten.
void CAdjustDef::CopyFilterDefsFrom(const CAdjustDef* source, CFiltDefList* filters, const CObjDefList* objects,
                                    const CNodeDefList* nodes)
{
    if (!source || !filters || !objects)
        return;
    for (const sObjDef* o : *objects)
    {
        const sFiltDef* from = filters->Find(source->GetId(), o->id);
        if (!from)
            continue;
        sFiltDef* mine = filters->Find(GetId(), o->id);
        if (!ReferencesObject(o->id, nodes))
        {
            if (mine)
                filters->Remove(mine);
            continue;
        }
        // Copied by value before the list may grow, so nothing below depends on the source filter
        // staying at its address.
        const sFiltDef copy = *from;
        if (!mine)
            mine = filters->Adopt(std::make_unique<sFiltDef>(copy));
        *mine = copy;
        // The copy brought the source's key with it. Without this the filter would belong to the
        // source computation and this one would not find it.
        mine->computationId = GetId();
        mine->objectId = o->id;
        ApplyLowerLimitToFilter(mine, 0.0f);
    }
}

// Applies to active entries and to the filters of used objects. Here 0 is below the range and does
// nothing; it does not fall back to the computation's own limit as in ApplyLowerLimitToObjects.
// The range test comes first so that the filters, which have none, are covered by it.
void CAdjustDef::ApplyLowerLimit(float limit)
{
    if (limit < 5.0f || limit > 60.0f)
        return;
    for (sAdjObsEntry* e : m_entries)
        if (e->state == kAdjEntryActive && PassesRestrict(e))
            ApplyLowerLimit(e, limit);
    if (!m_objects || !m_filters)
        return;
    for (const sObjDef* o : *m_objects)
        if (UsesObject(o->id, m_nodes, TRUE))
            ApplyLowerLimitToFilter(m_filters->Find(GetId(), o->id), limit);
}

// Reaches the entries through the observation ids kept in the object's ten slots per kind,
// whatever the entries' state. Ids of 0 or below are empty slots, and ids without an entry in this
// computation are ignored. The limit is not checked here.
void CAdjustDef::ApplyLowerLimitToObject(const sObjDef* object, float limit)
{
    if (!object)
        return;
    auto apply = [&](int obsId) {
        if (obsId > 0)
            if (sAdjObsEntry* e = FindEntry(obsId))
                ApplyLowerLimit(e, limit);
    };
    for (int i = 0; i < 10; ++i)
    {
        apply(object->headingObs[i]);
        apply(object->attitudeObs[i]);
        apply(object->heaveObs[i]);
        apply(object->settingJ[i]);
    }
    // Tide sources are not tied to the object: every source in the container that is an
    // observation gets the limit on each call. Other kinds of source fail the cast and are passed
    // over.
    if (m_tides)
        for (const auto& source : m_tides->get_sources())
            if (const auto* obs = dynamic_cast<const Rux::Tides::CTideSourceObservation*>(source.get()))
                apply(int(obs->get_observation_id()));
}

// This computation chooses the objects, those it uses, but the limit is applied in every
// computation of the list, each to its own entries.
void CAdjustDef::ApplyLowerLimitToObjects(const CAdjDefList* computations, float limit)
{
    // The fallback comes before the range test, so an own limit outside 5 to 60, including an
    // unset 0, makes the call do nothing.
    if (limit == 0.0f)
        limit = m_record.lowerLimitMaxAge;
    if (limit < 5.0f || limit > 60.0f || !m_objects || !computations)
        return;
    for (const sObjDef* o : *m_objects)
    {
        if (!UsesObject(o->id, m_nodes, TRUE))
            continue;
        for (int k = 0; k < computations->GetCount(); ++k)
            computations->GetAt(k)->ApplyLowerLimitToObject(o, limit);
    }
}

void CAdjustDef::ApplyLowerLimitToSystem(const sSysDef* system, float limit)
{
    if (limit == 0.0f)
        limit = m_record.lowerLimitMaxAge;
    if (!system || limit < 5.0f || limit > 60.0f || !m_objects)
        return;
    // A system without an object gives null, which ApplyLowerLimitToObject ignores. Only this
    // computation's entries change, unlike in ApplyLowerLimitToObjects.
    ApplyLowerLimitToObject(m_objects->FindObjectOfSystemDef(system, m_observations, m_nodes), limit);
}

void CAdjustDef::ApplyOwnLowerLimit(const sObsDef* obs)
{
    if (sAdjObsEntry* e = FindObsEntryOf(obs))
        ApplyLowerLimit(e, 0.0f);
}

// In the map a negative value marks an object reached but not yet expanded, a positive one an
// object that is done. Without recursion the neighbours stay at -1; with it all end positive as
// hop counts. For a chain 1-2-3 searched from 1 the map goes {1:1, 2:-1}, {1:1, 2:1, 3:-2}, {1:1,
// 2:1, 3:2}, and the start is erased at the end.
bool CAdjustDef::CollectLinkedObjects(std::map<int, int>& map, int objectId, const CObjDefList* objects,
                                      const CNodeDefList* nodes, const CHdrList* header, BOOL recursive,
                                      BOOL allTypes) const
{
    if (objectId == -1 || objectId == -2 || !objects || !nodes || !header)
        return false;
    const sObjDef* object = objects->FindById(objectId);
    if (!object || (!allTypes && IsStreamerOrBundle(object->type)))
        return false;
    // Cleared only after the checks, so an early false leaves the caller's map as it was.
    map.clear();
    const std::vector<NodeLink> links = NodeLinks(header);
    auto linksOf = [&](int id, std::map<int, int>& out) {
        for (const NodeLink& l : links)
        {
            const sNodeDef* a = nodes->FindById(l.first);
            const sNodeDef* b = nodes->FindById(l.second);
            if (!a || !b || a->objectId == b->objectId)
                continue;
            auto admits = [&](int other) { return allTypes || !IsStreamerOrBundle(objects->GetObjectType(other)); };
            // Objects the computation does not use are not entered, so a chain that runs through
            // an unused object ends there.
            auto mark = [&](int obj, int value) {
                if (obj > 0 && UsesObject(obj, nodes, TRUE))
                    out[obj] = value;
            };
            if (a->objectId == id && admits(b->objectId))
            {
                mark(a->objectId, 1);
                mark(b->objectId, -1);
            }
            else if (b->objectId == id && admits(a->objectId))
            {
                mark(a->objectId, -1);
                mark(b->objectId, 1);
            }
        }
    };
    linksOf(objectId, map);
    if (recursive)
    {
        for (bool added = true; added;)
        {
            added = false;
            for (auto& [key, value] : map)
            {
                if (value > 0)
                    continue;
                const int magnitude = value == 0 ? 1 : -value;
                std::map<int, int> found;
                linksOf(key, found);
                value = magnitude;
                // Just the keys of the found map matter here; their values are replaced by the hop
                // count. An object already in the map is not entered again, which ends the search
                // on loops and means the first path that reaches an object fixes its count.
                for (const auto& [other, v] : found)
                    if (!map.count(other))
                    {
                        map[other] = -(magnitude + 1);
                        added = true;
                    }
                if (added)
                    break; // the map changed under the walk
            }
        }
    }
    // The start object was marked along with its neighbours; left in, it would make the result
    // true and appear linked to itself.
    map.erase(objectId);
    return !map.empty();
}

// One hop, with the object at the second end of the link. The object at the first end must be used
// by the computation, while the object asked about need not be. Streamers and pipe bundles count
// here.
bool CAdjustDef::ObjectLinkedFrom(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                  const CHdrList* header) const
{
    if (objectId <= 0 || !objects || !nodes)
        return false;
    for (const NodeLink& l : NodeLinks(header))
    {
        const sNodeDef* a = nodes->FindById(l.first);
        const sNodeDef* b = nodes->FindById(l.second);
        if (a && b && b->objectId == objectId && a->objectId != objectId && a->objectId > 0 &&
            UsesObject(a->objectId, nodes, TRUE))
            return true;
    }
    return false;
}

// Mirror of ObjectLinkedFrom: the object is at the first end and the used object at the second.
bool CAdjustDef::ObjectLinkedTo(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                const CHdrList* header) const
{
    if (objectId <= 0 || !objects || !nodes)
        return false;
    for (const NodeLink& l : NodeLinks(header))
    {
        const sNodeDef* a = nodes->FindById(l.first);
        const sNodeDef* b = nodes->FindById(l.second);
        if (a && b && a->objectId == objectId && b->objectId != objectId && b->objectId > 0 &&
            UsesObject(b->objectId, nodes, TRUE))
            return true;
    }
    return false;
}

// Counts the sources on the object itself, looking at active entries whose from node lies on it.
// The outputs may be null. The id can be set although the result is false, and can be 0 although
// it is true, when the from node alone made the source.
bool CAdjustDef::CountSources(bool aiding, int objectId, const CNodeDefList* nodes, int excludedSystem, int* count,
                              int* firstObsId) const
{
    int n = 0, pseudoRanges = 0, first = 0, firstRange = 0;
    if (objectId > 0 && nodes)
        for (const sAdjObsEntry* e : m_entries)
        {
            if (e->state != kAdjEntryActive || !e->obs || e->obs->systemId == excludedSystem)
                continue;
            const sNodeDef* from = e->obs->fromNode > 0 ? nodes->FindById(e->obs->fromNode) : nullptr;
            if (!from || from->objectId != objectId)
                continue;
            const int type = e->obs->type;
            // Aiding counts type 40 alone; fixed nodes and type 32 do not matter to it.
            if (aiding)
            {
                if (type == 40)
                {
                    ++n;
                    first = first ? first : e->obs->id;
                }
                continue;
            }
            // A fixed node has a known height, so it counts whatever is observed from it, but it
            // offers no observation id.
            if (from->type == 2)
                ++n;
            if (type == 32 || type == 40)
            {
                ++n;
                first = first ? first : e->obs->id;
            }
            else if (type == 20 && GetHeightMode(e->obs->systemId) != 1)
            {
                ++pseudoRanges;
                firstRange = firstRange ? firstRange : e->obs->id;
            }
        }
    // Pseudo-ranges give height only together: four or more add one source, three add none. They
    // are counted across systems, leaving out the excluded system and those in height mode 1.
    if (pseudoRanges > 3)
        ++n;
    if (count)
        *count = n;
    if (firstObsId)
        *firstObsId = first ? first : firstRange;
    return n > 0;
}

bool CAdjustDef::CountObjectObservations(int objectId, const CNodeDefList* nodes, int excludedSystem, int* count,
                                         int* firstObsId) const
{
    return CountSources(false, objectId, nodes, excludedSystem, count, firstObsId);
}

bool CAdjustDef::CountHeightAiding(int objectId, const CNodeDefList* nodes, int excludedSystem, int* count,
                                   int* firstObsId) const
{
    return CountSources(true, objectId, nodes, excludedSystem, count, firstObsId);
}

// Looks for height on other objects, across active vertical links first and node links last. A
// link counts if its far node is fixed (not for aiding), if the far object has sources of its own,
// or if the search from there succeeds. Both outputs receive the id of the first link, not of the
// distant source, or -1 for a node link.
bool CAdjustDef::FindLink(bool aiding, int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                          const CHdrList* header, int excludedObject, int* obsId, int* linkId, int depth) const
{
    if (!nodes || depth > kMaxLinkDepth)
        return false;
    for (const sAdjObsEntry* e : m_entries)
    {
        if (e->state != kAdjEntryActive || !e->obs || !IsVerticalLinkType(e->obs->type))
            continue;
        const sNodeDef* a = e->obs->fromNode > 0 ? nodes->FindById(e->obs->fromNode) : nullptr;
        const sNodeDef* b = e->obs->toNode > 0 ? nodes->FindById(e->obs->toNode) : nullptr;
        if (!a || !b || a->objectId == excludedObject || b->objectId == excludedObject)
            continue;
        // Exactly one end must lie on the object: a link within it or one that does not touch it
        // brings no height from outside.
        if ((a->objectId == objectId) == (b->objectId == objectId))
            continue;
        const sNodeDef* other = a->objectId == objectId ? b : a;
        bool found = !aiding && other->type == 2;
        // The recursion excludes the object it came from, so it does not turn straight back;
        // longer loops are ended by the depth limit. It passes no header, so node links are tried
        // from the starting object only.
        if (!found)
            found = CountSources(aiding, other->objectId, nodes, -1, nullptr, nullptr) ||
                    FindLink(aiding, other->objectId, objects, nodes, nullptr, objectId, nullptr, nullptr, depth + 1);
        if (found)
        {
            if (obsId)
                *obsId = e->obs->id;
            if (linkId)
                *linkId = e->obs->id;
            return true;
        }
    }
    if (header && NodeLinkFallback(aiding, objectId, objects, nodes, header))
    {
        if (obsId)
            *obsId = -1;
        if (linkId)
            *linkId = -1;
        return true;
    }
    return false;
}

// Follows node links over any number of hops and through all object types, then asks each object
// reached for direct sources. Vertical observations of those objects are not followed.
bool CAdjustDef::NodeLinkFallback(bool aiding, int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                  const CHdrList* header) const
{
    std::map<int, int> linked;
    if (!CollectLinkedObjects(linked, objectId, objects, nodes, header, TRUE, TRUE))
        return false;
    for (const auto& [other, value] : linked)
        if (UsesObject(other, nodes, TRUE) && CountSources(aiding, other, nodes, -1, nullptr, nullptr))
            return true;
    return false;
}

bool CAdjustDef::FindHeightSourceLink(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                      const CHdrList* header, int excludedObject, int* obsId, int* linkId) const
{
    return FindLink(false, objectId, objects, nodes, header, excludedObject, obsId, linkId, 0);
}

bool CAdjustDef::FindHeightAidingLink(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                      const CHdrList* header, int excludedObject, int* obsId, int* linkId) const
{
    return FindLink(true, objectId, objects, nodes, header, excludedObject, obsId, linkId, 0);
}

// The excluded system applies to the object's own sources only; sources on linked objects count
// whatever their system. FindLink gets no header, so the node links are searched once, as the last
// and separate test.
bool CAdjustDef::HasHeightSource(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                 const CHdrList* header, int excludedSystem, int excludedObject) const
{
    return CountSources(false, objectId, nodes, excludedSystem, nullptr, nullptr) ||
           FindLink(false, objectId, objects, nodes, nullptr, excludedObject, nullptr, nullptr, 0) ||
           (header && NodeLinkFallback(false, objectId, objects, nodes, header));
}

// Same three steps as HasHeightSource, with height aiding as the source looked for.
bool CAdjustDef::HasHeightAidingSource(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                       const CHdrList* header, int excludedSystem, int excludedObject) const
{
    return CountSources(true, objectId, nodes, excludedSystem, nullptr, nullptr) ||
           FindLink(true, objectId, objects, nodes, nullptr, excludedObject, nullptr, nullptr, 0) ||
           (header && NodeLinkFallback(true, objectId, objects, nodes, header));
}

bool CAdjustDef::ReferencesObjectOfNode(int nodeId, const CObjDefList* objects, const CNodeDefList* nodes) const
{
    const sNodeDef* n = nodes && nodeId > 0 ? nodes->FindById(nodeId) : nullptr;
    return n && objects && objects->FindById(n->objectId) && ReferencesObject(n->objectId, nodes);
}

bool CAdjustDef::UsesObjectOfNode(int nodeId, const CObjDefList* objects, const CNodeDefList* nodes,
                                  BOOL restrict) const
{
    const sNodeDef* n = nodes && nodeId > 0 ? nodes->FindById(nodeId) : nullptr;
    return n && objects && objects->FindById(n->objectId) && UsesObject(n->objectId, nodes, restrict);
}

bool CAdjustDef::ReferencesObjectOrLinked(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                          const CHdrList* header) const
{
    if (ReferencesObject(objectId, nodes))
        return true;
    std::map<int, int> linked;
    // The result can be ignored because the map is fresh and stays empty on failure. Objects enter
    // it only if UsesObject accepts them with restrict set, so a linked object that is merely
    // referenced is not found this way.
    CollectLinkedObjects(linked, objectId, objects, nodes, header, TRUE, TRUE);
    for (const auto& [other, value] : linked)
        if (ReferencesObject(other, nodes))
            return true;
    return false;
}

// The restrict flag governs the final tests; the walk along the links always uses the restricted
// form.
bool CAdjustDef::UsesObjectOrLinked(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                    const CHdrList* header, BOOL restrict) const
{
    if (UsesObject(objectId, nodes, restrict))
        return true;
    std::map<int, int> linked;
    CollectLinkedObjects(linked, objectId, objects, nodes, header, TRUE, TRUE);
    for (const auto& [other, value] : linked)
        if (UsesObject(other, nodes, restrict))
            return true;
    return false;
}

int CAdjustDef::FindListedObservation(const std::vector<int>& ids) const
{
    // The order of the ids sets the priority, not the order of the entries.
    for (int id : ids)
        if (id > 0 && FindEntry(id))
            return id;
    return -1;
}

// The node list's order decides which node is returned. Entries count in any state, disabled ones
// included, and the result points into the given list.
const sNodeDef* CAdjustDef::FindReferencedMovableNode(const CNodeDefList* nodes) const
{
    if (!nodes)
        return nullptr;
    for (const sNodeDef* n : *nodes)
    {
        if (n->id <= 0 || !(n->type == 3 || n->type == 4))
            continue;
        for (const sAdjObsEntry* e : m_entries)
            if (e->obs && (e->obs->fromNode == n->id || e->obs->toNode == n->id))
                return n;
    }
    return nullptr;
}

float CAdjustDef::GetPredictionAge(const CFiltDefList* filters, const CObjDefList* objects,
                                   const CNodeDefList* nodes) const
{
    // An own age is returned as it stands, even above 5 s. Otherwise 5 is the ceiling: filters
    // starting at 8 and 3 give 3, a single one at 8 gives 5.
    if (m_record.predictionAge > 0.0f)
        return m_record.predictionAge;
    float age = 5.0f;
    if (!filters || !objects || !nodes)
        return age;
    for (const sObjDef* o : *objects)
        if (UsesObject(o->id, nodes, TRUE))
            if (const sFiltDef* f = filters->Find(GetId(), o->id))
                age = std::min(age, float(f->startPredictionAge));
    return age;
}

int CAdjustDef::AddToTree(CDefTree* tree, int parent, int image) const
{
    // The item refers to this computation by pointer, so it must not be used after the computation
    // is gone. Without a tree the result is -1.
    return tree ? tree->Insert(parent, GetName(), image, eDefTreeKind::Computation, this) : -1;
}

// One level of the search. Unlike CollectLinkedObjects it asks for movable nodes at both ends and
// honours the directions, which name the end where the searched object lies.
void CAdjustDef::LinksOf(int objectId, const CObjDefList* objects, const CNodeDefList* nodes, const CHdrList* header,
                         const LinkSearchOptions& options, std::map<int, int>& out) const
{
    const bool allTypes = options.typeFlags & LinkSearchOptions::kLinkAllTypes;
    auto admits = [&](int other) { return allTypes || !IsStreamerOrBundle(objects->GetObjectType(other)); };
    auto mark = [&](int obj, int value) {
        if (obj > 0 && UsesObject(obj, nodes, TRUE))
            out[obj] = value;
    };
    auto join = [&](const sNodeDef* a, const sNodeDef* b, int weight) {
        if (!IsMovableNodeDef(a) || !IsMovableNodeDef(b) || a->objectId == b->objectId)
            return;
        // The searched object gets the positive weight and its neighbour the negative one, so that
        // the recursion takes the neighbour as still to be expanded.
        if (a->objectId == objectId && (options.directions & LinkSearchOptions::kLinkFromEnd) && admits(b->objectId))
        {
            mark(a->objectId, weight);
            mark(b->objectId, -weight);
        }
        else if (b->objectId == objectId && (options.directions & LinkSearchOptions::kLinkToEnd) && admits(a->objectId))
        {
            mark(a->objectId, -weight);
            mark(b->objectId, weight);
        }
    };
    if (options.modes & LinkSearchOptions::kLinkByNodeLinks)
        for (const NodeLink& l : NodeLinks(header))
            join(nodes->FindById(l.first), nodes->FindById(l.second), 1);
    // Observations are read after the node links and overwrite their marks, so a neighbour joined
    // both ways ends with magnitude 2.
    if (options.modes & LinkSearchOptions::kLinkByObservations)
        for (const sAdjObsEntry* e : m_entries)
            if (e->state == kAdjEntryActive && e->obs && e->obs->fromNode > 0 && e->obs->toNode > 0)
                join(nodes->FindById(e->obs->fromNode), nodes->FindById(e->obs->toNode), 2);
}

bool CAdjustDef::CollectLinkedObjectsWithObs(std::map<int, int>& map, int objectId, const CObjDefList* objects,
                                             const CNodeDefList* nodes, const CHdrList* header, uint32_t flags) const
{
    LinkSearchOptions options;
    // Masked so that stray bits in the caller's flags do not reach the options.
    options.modes = flags & (LinkSearchOptions::kLinkByNodeLinks | LinkSearchOptions::kLinkByObservations |
                             LinkSearchOptions::kLinkRecursive);
    options.directions = LinkSearchOptions::kLinkBothEnds;
    options.typeFlags = 0;
    return CollectLinkedObjectsEx(map, objectId, objects, nodes, header, options);
}

bool CAdjustDef::CollectNodeLinkedObjectsEx(std::map<int, int>& map, int objectId, const CObjDefList* objects,
                                            const CNodeDefList* nodes, const CHdrList* header,
                                            const LinkSearchOptions& options) const
{
    LinkSearchOptions nodeLinks = options;
    // Replacing the whole word also drops the recursion bit, which keeps this search to one level.
    nodeLinks.modes = LinkSearchOptions::kLinkByNodeLinks;
    return CollectLinkedObjectsEx(map, objectId, objects, nodes, header, nodeLinks);
}

// Same scheme of negative and positive marks as CollectLinkedObjects, but the header may be null,
// which simply yields no node links.
bool CAdjustDef::CollectLinkedObjectsEx(std::map<int, int>& map, int objectId, const CObjDefList* objects,
                                        const CNodeDefList* nodes, const CHdrList* header,
                                        const LinkSearchOptions& options) const
{
    if (objectId == -1 || objectId == -2 || !objects || !nodes)
        return false;
    const sObjDef* object = objects->FindById(objectId);
    if (!object || (!(options.typeFlags & LinkSearchOptions::kLinkAllTypes) && IsStreamerOrBundle(object->type)))
        return false;
    map.clear();
    LinksOf(objectId, objects, nodes, header, options, map);
    if (options.modes & LinkSearchOptions::kLinkRecursive)
    {
        LinkSearchOptions deeper = options;
        // The first level uses the modes asked for, deeper ones observations only, with the same
        // directions and types. If 1 is node-linked to 2 and 2 is observed to 3, the result is
        // {2:1, 3:2}; if 1 is observed to 2 instead, it is {2:2, 3:3}, since each further hop adds
        // one.
        deeper.modes = LinkSearchOptions::kLinkByObservations;
        for (bool added = true; added;)
        {
            added = false;
            for (auto& [key, value] : map)
            {
                // The start has been searched with the full options already; expanding it again
                // could only repeat its observations.
                if (value > 0 || key == objectId)
                    continue;
                // A node link is one hop (magnitude 1), an observation two.
                const int magnitude = value == 0 ? 1 : -value;
                std::map<int, int> found;
                LinksOf(key, objects, nodes, header, deeper, found);
                value = magnitude;
                for (const auto& [other, v] : found)
                    if (!map.count(other))
                    {
                        map[other] = -(magnitude + 1);
                        added = true;
                    }
                if (added)
                    break;
            }
        }
    }
    map.erase(objectId);
    return !map.empty();
}
