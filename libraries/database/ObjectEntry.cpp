/*
 * Keeps working copies of one object record's heading, attitude and heave source slots and its
 * five computed-attitude words, edits them, and stores them back into the record. Loading fills
 * the copies, and edits reach the record only through WriteBack, which the editing methods call at
 * their end. UpdateSources first adds or drops observations according to the computations that use
 * them, then runs Refresh. Refresh rates the object's position sources, looks up its
 * computed-attitude observations and rebuilds the runs from both. The object, node and observation
 * lists are only read here; the entry changes nothing but its own record.
 */
#include "libraries/database/ObjectEntry.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "libraries/database/AdjDefList.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"

namespace
{

// Slot values share one number range: above 1000000 is an observation id, 1 to 1000000 an object
// id, 0 an empty slot, and -1 and -2 stand for the first and second computed word of a run. So
// 1000000 is still an object and 1000001 an observation.
constexpr int kMaxObjectId = 1000000;
// Indexes into m_words, which is copied one to one to and from computedAttitude, so the order here
// is the order stored in the record.
enum Word
{
    kCourse,
    kBearing,
    kPitch,
    kSpare,
    kHeave
};

bool IsObservationId(int id)
{
    return id > kMaxObjectId;
}
bool IsObjectId(int id)
{
    return id >= 1 && id <= kMaxObjectId;
}
void Remove(std::vector<int>& slots, int id)
{
    auto it = std::find(slots.begin(), slots.end(), id);
    if (it != slots.end())
        slots.erase(it);
}

// Keeps the first occurrence of each id, since position in a run is its rank. Zeros are exempt
// because they are empty slots: {5, 0, 5, 0} becomes {5, 0, 0}.
void Dedupe(std::vector<int>& slots)
{
    std::vector<int> out;
    for (int id : slots)
        if (id == 0 || std::find(out.begin(), out.end(), id) == out.end())
            out.push_back(id);
    slots = out;
}

// Brings a run to exactly kObjectSourceSlots entries, padding with empty slots or cutting off the
// lowest ranked ones at the end.
void Fit(std::vector<int>& slots)
{
    slots.resize(kObjectSourceSlots, 0);
}

// Into the first empty slot; else appended while there is room; else over the
// last slot.
void AddWord(std::vector<int>& slots, int id)
{
    auto empty = std::find(slots.begin(), slots.end(), 0);
    if (empty != slots.end())
        *empty = id;
    else if (slots.size() < size_t(kObjectSourceSlots))
        slots.push_back(id);
    else
        slots.back() = id;
}

} // namespace

// Negative when a stands before b, positive when after: a in slot 0 and b in slot 2 give -2. If
// either is absent the result is 10, which says nothing about their order. Only the first
// occurrence of each counts.
int CompareSlotOrder(const int* slots, int a, int b)
{
    int ia = -1, ib = -1;
    for (int i = 0; i < kObjectSourceSlots; ++i)
    {
        if (ia < 0 && slots[i] == a)
            ia = i;
        if (ib < 0 && slots[i] == b)
            ib = i;
    }
    return ia >= 0 && ib >= 0 ? ia - ib : 10;
}

// Without withLevel the level starts at -1, and Refresh then leaves it there, so words that need a
// position level are dropped from the runs.
CObjectEntry::CObjectEntry(sObjDef* object, BOOL withLevel) : m_object(object), m_level(withLevel ? 0 : -1)
{
    Load();
}

CObjectEntry::~CObjectEntry()
{
    Detach();
}

void CObjectEntry::Load()
{
    if (!m_object)
        return;
    m_heading.assign(m_object->headingObs, m_object->headingObs + kObjectSourceSlots);
    m_attitude.assign(m_object->attitudeObs, m_object->attitudeObs + kObjectSourceSlots);
    m_heave.assign(m_object->heaveObs, m_object->heaveObs + kObjectSourceSlots);
    std::copy(m_object->computedAttitude, m_object->computedAttitude + 5, m_words.begin());
}

// The pointer is dropped before Clear, because Clear ends in WriteBack: with the object still
// attached it would zero the slots in the record. Edits not yet written back are lost.
void CObjectEntry::Detach()
{
    m_object = nullptr;
    Clear();
    m_level = 0;
}

// Discards edits that were not written back by copying the record's slots again.
void CObjectEntry::Reload()
{
    Load();
}

// Returns 1 when the record was written and 0 without an object.
int CObjectEntry::WriteBack()
{
    if (!m_object)
        return 0;
    // The run is zeroed first because a working copy may be shorter than the record's array, for
    // instance after RemoveSource; otherwise old ids would survive in the tail.
    auto put = [](int32_t* run, const std::vector<int>& slots) {
        std::fill(run, run + kObjectSourceSlots, 0);
        std::copy_n(slots.begin(), std::min(slots.size(), size_t(kObjectSourceSlots)), run);
    };
    put(m_object->headingObs, m_heading);
    put(m_object->attitudeObs, m_attitude);
    put(m_object->heaveObs, m_heave);
    std::copy(m_words.begin(), m_words.end(), m_object->computedAttitude);
    return 1;
}

// Empties the record's slots and words too while an object is attached; the level is left as it
// is.
void CObjectEntry::Clear()
{
    m_heading.clear();
    m_attitude.clear();
    m_heave.clear();
    m_words.fill(0);
    WriteBack();
}

bool CObjectEntry::IsRigid() const
{
    return m_object && is_rigid_body_object(m_object);
}

// Puts a new source at the highest rank and drops the last slot to make room. An id already in the
// run keeps its present rank, and objects that are not rigid bodies are left alone.
void CObjectEntry::Push(std::vector<int>& slots, int id)
{
    if (!IsRigid() || FindSlot(slots, id) >= 0)
        return;
    Fit(slots);
    // Fit has just made the run full length, so there is an entry to pop and the insert restores
    // that length.
    slots.pop_back();
    slots.insert(slots.begin(), id);
    WriteBack();
}

void CObjectEntry::RemoveSource(int id)
{
    for (std::vector<int>* run : {&m_heading, &m_attitude, &m_heave})
        run->erase(std::remove(run->begin(), run->end(), id), run->end());
    WriteBack();
}

int CObjectEntry::FindSlot(const std::vector<int>& slots, int id)
{
    auto it = std::find(slots.begin(), slots.end(), id);
    return it == slots.end() ? -1 : int(it - slots.begin());
}

// A priority node that no longer exists is replaced by the object's origin node; if there is no
// origin either, the old id stays.
void CObjectEntry::ValidatePriorityNode(const CNodeDefList* nodes)
{
    if (!m_object || !nodes || nodes->FindById(m_object->priorityNode))
        return;
    if (const sNodeDef* origin = nodes->FindObjectOrigin(m_object->id))
        m_object->priorityNode = origin->id;
}

// Brings the id array settingJ, its count settingI and vesselFlag into agreement. Ids of unknown
// observations are zeroed in place without closing the gap, so {7, 8, 9} with 8 unknown becomes
// {7, 0, 9} and a count of 2.
void CObjectEntry::ValidateObservationBlock(const CObsDefList* observations)
{
    if (!m_object || !observations)
        return;
    sObjDef& o = *m_object;
    // A flag above 1 discards the whole block: the count becomes 0, and the test at the end then
    // clears the ids.
    if (o.vesselFlag > 1)
    {
        o.vesselFlag = -1;
        o.settingI = 0;
    }
    else
    {
        int remain = 0;
        for (int32_t& id : o.settingJ)
        {
            if (id != 0 && !observations->FindById(id))
                id = 0;
            remain += id != 0 ? 1 : 0;
        }
        o.settingI = remain;
        if (remain == 0)
            o.vesselFlag = 0;
    }
    if (o.settingI == 0)
        std::fill(std::begin(o.settingJ), std::end(o.settingJ), 0);
}

// Models other than 1 to 4, 101 and 102 become -1. The two observation references fall back to
// different values, 0 for settingF1 and -1 for settingF2; values of 0 or below are not looked up.
void CObjectEntry::ValidateSquatSettings(const CObsDefList* observations)
{
    if (!m_object || !observations)
        return;
    sObjDef& o = *m_object;
    const int m = o.squatModel;
    if (!((m >= 1 && m <= 4) || m == 101 || m == 102))
        o.squatModel = -1;
    if (o.settingF1 > 0 && !observations->FindById(o.settingF1))
        o.settingF1 = 0;
    if (o.settingF2 > 0 && !observations->FindById(o.settingF2))
        o.settingF2 = -1;
}

// Three results: 1 on this object, 0 on another, -1 when it cannot be told. As -1 counts as true,
// callers must compare with 1.
int CObjectEntry::NodeOnObject(int nodeId, const CNodeDefList* nodes) const
{
    if (!m_object || !nodes)
        return -1;
    const sNodeDef* n = nodes->FindById(nodeId);
    if (!n)
        return -1;
    return n->objectId == m_object->id ? 1 : 0;
}

// Returns -1 for an unknown observation, but 0 when the observation exists and its from-node
// cannot be found.
int CObjectEntry::ObservationStartsOnObject(int obsId, const CObsDefList* observations, const CNodeDefList* nodes) const
{
    if (!m_object || !observations || !nodes)
        return -1;
    const sObsDef* o = observations->FindById(obsId);
    if (!o)
        return -1;
    return NodeOnObject(o->fromNode, nodes) == 1 ? 1 : 0;
}

// Rates how well the object is positioned, from 1 to 3, or -1 when an argument other than the
// computation is missing. Without a computation, observations and nodes count whether or not they
// are in use.
int CObjectEntry::GetPositionLevel(const CSysDefList* systems, const CObsDefList* observations,
                                   const CNodeDefList* nodes, const CAdjustDef* computation) const
{
    if (!m_object || !systems || !observations || !nodes)
        return -1;
    std::map<int, int> count; // node id -> position sources
    auto countNode = [&](int nodeId) {
        const sNodeDef* n = nodeId > 0 ? nodes->FindById(nodeId) : nullptr;
        if (n && n->objectId == m_object->id)
            ++count[n->id];
    };
    for (const sObsDef* o : *observations)
    {
        if (!IsComputationObsType(o->type, o->toNode))
            continue;
        if (computation && !computation->IsObservationActive(o))
            continue;
        const sSysDef* s = systems->FindById(o->systemId);
        if (!s)
            continue;
        // The system type decides which end of the observation is the positioned node; only nodes
        // on this object are counted.
        if (s->type == 2 || s->type == 10 || s->type == 24)
            countNode(o->toNode);
        else if (s->type == 11 || s->type == 12 || s->type == 31)
            countNode(o->fromNode);
    }
    // A node with this link flag gets 3 at once, enough to pass both thresholds below without any
    // observation.
    for (const sNodeDef* n : *nodes)
        if (n->objectId == m_object->id && (n->linkFlags & 0x2) &&
            (!computation || computation->UsesNode(n->id, TRUE, TRUE)))
            count[n->id] += 3;
    int above2 = 0, above1 = 0;
    for (const auto& [id, c] : count)
    {
        above2 += c > 2 ? 1 : 0;
        above1 += c > 1 ? 1 : 0;
    }
    // Level 3 needs three nodes with more than two sources each, level 2 two nodes with more than
    // one. Counts of 4 and 2 give level 2, while a single node with 9 gives 1, as does no source
    // at all.
    return above2 >= 3 ? 3 : (above1 >= 2 ? 2 : 1);
}

// The best level over the computations; an empty list gives -1, whereas a null list rates all
// observations without regard to use.
int CObjectEntry::GetMaxPositionLevel(const CAdjDefList* computations, const CSysDefList* systems,
                                      const CObsDefList* observations, const CNodeDefList* nodes) const
{
    if (!computations)
        return GetPositionLevel(systems, observations, nodes, nullptr);
    int best = -1;
    for (int i = 0; i < computations->GetCount(); ++i)
        best = std::max(best, GetPositionLevel(systems, observations, nodes, computations->GetAt(i)));
    return best;
}

// Takes the highest count found in one computation, not the sum over them. A type 2 system adds
// one per type 43 observation ending on the object, while types 10 and 12 add at most one per
// system. Two such observations plus a type 10 system with three ending here make 3.
int CObjectEntry::CountPositionSystems(const CAdjDefList* computations, const CSysDefList* systems,
                                       const CObsDefList* observations, const CNodeDefList* nodes) const
{
    if (!m_object || !computations || !systems || !observations || !nodes)
        return 0;
    int best = 0;
    for (int i = 0; i < computations->GetCount(); ++i)
    {
        const CAdjustDef* c = computations->GetAt(i);
        int n = 0;
        for (const sSysDef* s : *systems)
        {
            int ending = 0, usbl = 0;
            bool starts = false;
            for (const sObsDef* o : *observations)
            {
                if (o->systemId != s->id || !c->IsObservationActive(o))
                    continue;
                const bool endsHere = NodeOnObject(o->toNode, nodes) == 1;
                ending += endsHere ? 1 : 0;
                usbl += endsHere && o->type == 43 ? 1 : 0;
                starts = starts || ((o->type == 30 || o->type == 68) && NodeOnObject(o->fromNode, nodes) == 1);
            }
            if (s->type == 2)
                n += usbl;
            else if (s->type == 10)
                n += ending > 2 ? 1 : 0;
            else if (s->type == 12)
                n += starts ? 1 : 0;
        }
        best = std::max(best, n);
    }
    return best;
}

// Lists the linked objects that the computation found by FindByPriority uses, in ascending id
// order because they come out of a map. Needs an attached object, which Refresh checks beforehand.
std::vector<int> CObjectEntry::LinkedCandidates(const CAdjDefList* computations, const CNodeDefList* nodes,
                                                const CObjDefList* objects) const
{
    std::vector<int> out;
    const CAdjustDef* priority = computations ? computations->FindByPriority(0, 0) : nullptr;
    if (!priority || !nodes || !objects)
        return out;
    // Observations only, this object at the to-node end, every object type.
    LinkSearchOptions options;
    options.modes = LinkSearchOptions::kLinkByObservations;
    options.directions = LinkSearchOptions::kLinkToEnd;
    options.typeFlags = LinkSearchOptions::kLinkAllTypes;
    options.spare = 3;
    std::map<int, int> found;
    priority->CollectLinkedObjectsEx(found, m_object->id, objects, nodes, nullptr, options);
    for (const auto& [id, magnitude] : found)
        if (priority->UsesObject(id, nodes, TRUE))
            out.push_back(id);
    return out;
}

// Rebuilds one run in rank order: stale sources are dropped, placeholders resolved, computed words
// added or removed, and empty slots filled with linked objects. Candidates are used up as they are
// placed, so an object taken by the heading run is no longer available to the attitude run.
void CObjectEntry::RefreshRun(std::vector<int>& slots, int firstWord, int secondWord, int levelNeeded,
                              std::vector<int>& candidates, const CObsDefList* observations, const CNodeDefList* nodes)
{
    Dedupe(slots);
    int& first = m_words[size_t(firstWord)];
    int& second = m_words[size_t(secondWord)];
    std::vector<int> kept;
    for (int id : slots)
    {
        if (IsObservationId(id))
        {
            if (ObservationStartsOnObject(id, observations, nodes) == 1)
                kept.push_back(id);
        }
        else if (IsObjectId(id))
        {
            auto c = std::find(candidates.begin(), candidates.end(), id);
            if (c != candidates.end())
            {
                candidates.erase(c);
                kept.push_back(id);
            }
        }
        else if (id == -1)
        {
            // The placeholder turns into the real observation id once there is one, keeping its
            // rank.
            kept.push_back(first > 0 ? first : -1);
        }
        else if (id == -2)
        {
            if (second > 0)
                kept.push_back(second);
            else if (m_level >= levelNeeded)
                kept.push_back(-2);
        }
        else
        {
            kept.push_back(id);
        }
    }
    slots = kept;
    if (first != 0)
    {
        // On an object with links the first word is taken out of the run, though it stays in
        // m_words.
        if (m_object->linkCount > 0)
            Remove(slots, first);
        else if (FindSlot(slots, first) < 0)
            AddWord(slots, first);
    }
    if (second != 0)
    {
        // second refers into m_words, so clearing it also stores 0 in the record. With level 2 the
        // heading run, which needs 2, keeps its second word, while the attitude run, which needs
        // 3, loses its own.
        if (m_level < levelNeeded)
        {
            Remove(slots, second);
            second = 0;
        }
        else if (FindSlot(slots, second) < 0)
        {
            AddWord(slots, second);
        }
    }
    Fit(slots);
    // Candidates left over take the empty slots from the front; those that find no slot are
    // ignored.
    for (int& s : slots)
        if (s == 0 && !candidates.empty())
        {
            s = candidates.front();
            candidates.erase(candidates.begin());
        }
}

// The level and the words must be set before the runs are rebuilt, as RefreshRun decides by both.
// An object that is not a rigid body has its sources cleared instead.
void CObjectEntry::Refresh(const CAdjDefList* computations, const CSysDefList* systems, const CObsDefList* observations,
                           const CNodeDefList* nodes, const CObjDefList* objects, const CHdrList* /*header*/)
{
    if (!m_object || !systems || !observations || !nodes)
        return;
    if (!IsRigid())
    {
        Clear();
        return;
    }
    if (m_level != -1)
        m_level = GetMaxPositionLevel(computations, systems, observations, nodes);
    // Placeholders stand until a computed-attitude system supplies observations. kSpare is not
    // looked up below, so the attitude run's first word remains -1.
    m_words = {-1, -2, -2, -1, -2};
    if (const sSysDef* s = systems->FindComputedAttitude(m_object->id))
    {
        auto firstOf = [&](int type, int none) {
            const sObsDef* o = observations->FindBySystem(s->id, type, 1);
            return o ? o->id : none;
        };
        m_words[kCourse] = firstOf(57, -1);
        m_words[kBearing] = firstOf(11, -2);
        m_words[kPitch] = firstOf(46, -2);
        m_words[kHeave] = firstOf(48, -2);
    }
    std::vector<int> candidates = LinkedCandidates(computations, nodes, objects);
    RefreshRun(m_heading, kCourse, kBearing, 2, candidates, observations, nodes);
    RefreshRun(m_attitude, kSpare, kPitch, 3, candidates, observations, nodes);

    // Heave differs from the other runs: linked objects are neither checked nor filled in, and the
    // heave word is taken out and stored as 0.
    Dedupe(m_heave);
    std::vector<int> heave;
    for (int id : m_heave)
    {
        if (id == -2 && m_words[kHeave] > 0)
            id = m_words[kHeave]; // and examined as that observation below
        if (IsObservationId(id) && ObservationStartsOnObject(id, observations, nodes) != 1)
            continue;
        if (id != 0 && id == m_words[kHeave] && m_level <= 0)
            continue;
        heave.push_back(id);
    }
    m_heave = heave;
    if (m_words[kHeave] != 0)
    {
        Remove(m_heave, m_words[kHeave]);
        m_words[kHeave] = 0;
    }
    Fit(m_heave);
    WriteBack();
}

// Without a system or observation, all observations are considered; either one narrows the set.
// The final Refresh then removes observations that do not start on this object, including those
// let through here because their from-node is unknown.
void CObjectEntry::UpdateSources(const CAdjustDef* computation, const sSysDef* system, const sObsDef* observation,
                                 const CAdjDefList* computations, const CSysDefList* systems,
                                 const CObsDefList* observations, const CNodeDefList* nodes, const CObjDefList* objects,
                                 const CHdrList* header, BOOL keepAll)
{
    if (!m_object || !computation || !systems || !observations || !nodes)
        return;
    if (!IsRigid())
    {
        Clear();
        return;
    }
    for (const sObsDef* o : *observations)
    {
        if ((system && o->systemId != system->id) || (observation && o != observation))
            continue;
        if (o->fromNode > 0 && nodes->FindById(o->fromNode) && NodeOnObject(o->fromNode, nodes) != 1)
            continue;
        std::vector<int>* slots = nullptr;
        int id = o->id;
        // Types 10 to 13 and 57 are heading sources only without a to-node; with one they match
        // none of the branches and are skipped.
        if (((o->type >= 10 && o->type <= 13) || o->type == 57) ? o->toNode <= 0 : o->type == 94)
        {
            slots = &m_heading;
        }
        else if (o->type == 46 || o->type == 92 || o->type == 93)
        {
            slots = &m_attitude;
            // A type 93 observation is entered under the id of its system's type 92 observation,
            // so the pair takes one slot.
            if (o->type == 93)
                if (const sObsDef* x = observations->FindBySystem(o->systemId, 92, 1))
                    id = x->id;
        }
        else if (o->type == 48 || o->type == 51)
        {
            slots = &m_heave;
        }
        else
        {
            continue;
        }
        // An observation counts as used if this computation has it active, the other computations'
        // check finds it in use, or keepAll is set.
        const bool used = computation->IsObservationActive(o) ||
                          (computations && computations->AnyUsesObservation(o, computation->GetId(), 1)) || keepAll;
        const int at = FindSlot(*slots, id);
        if (used && at < 0)
        {
            Fit(*slots);
            // For a given system new sources go to the front, so when A and then B are added, B
            // ranks above A. Otherwise the id goes before the first empty or placeholder slot, {7,
            // -1, 0} becoming {7, id, -1} in a run of three, and a run with no such slot stays
            // unchanged.
            if (system)
            {
                slots->pop_back();
                slots->insert(slots->begin(), id);
            }
            else
            {
                auto free = std::find_if(slots->begin(), slots->end(), [](int v) { return v <= 0; });
                if (free != slots->end())
                    slots->insert(free, id);
            }
        }
        else if (!used && at >= 0 && (system || o->type == 51))
        {
            slots->erase(slots->begin() + at);
        }
        Fit(*slots);
    }
    WriteBack();
    Refresh(computations, systems, observations, nodes, objects, header);
}
