/*
 * Holds computation definitions in an owning pointer list and keeps their priorities, reference
 * point and stored form consistent. ReadBlock decodes several older layouts, links the entries it
 * keeps to their observations and nodes, then renumbers the priorities and converts units, while
 * WriteBlock writes version 6. The magnitude of a priority is a place in the order, and
 * definitions of status 1 or 2 normally carry it negated. Queries with a level compare the status
 * unsigned against it; those with skipId and maxStatus take -1 as no filter. Pointers handed out
 * by the finders stay owned by the list.
 */
#include "libraries/database/AdjDefList.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "platform/suite/UnitLibrary.h"

namespace
{

bool ReadAll(CFile& file, void* buffer, UINT size)
{
    return file.Read(buffer, size) == size;
}

template <class T> T WordAt(const uint8_t* p, size_t offset)
{
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

// A float of an old record kept as a whole number: out-of-range values (a
// damaged file) are held to the int range, and NaN reads as 0.
int32_t StoredFloatToInt(float value)
{
    if (!(value == value))
        return 0;
    // 2147483648.0f is 2^31, one above INT32_MAX, which a float cannot hold exactly. The test must
    // come before the cast, because converting an out-of-range float to an integer is undefined.
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}

// Maps one stored entry of the given version onto a fresh entry; returns the
// observation id it names.
int MapEntry(const uint8_t* p, uint8_t version, sAdjObsEntry* e)
{
    InitObsEntry(e);
    if (version >= 4)
    {
        sAdjObsEntryRecord r;
        std::memcpy(&r, p, sizeof r);
        RecordToEntry(r, e);
        return r.obsId;
    }
    // Before version 4 the flags were separate words, and their order is not that of the bits: the
    // words at 4, 12 and 20 feed bits 0x1, 0x4 and 0x2. Fields not set from here on keep what
    // InitObsEntry gave them.
    e->state = WordAt<int32_t>(p, 0);
    e->flags = 0;
    if (WordAt<int32_t>(p, 4))
        e->flags |= 0x1;
    e->distanceWeight = WordAt<float>(p, 8);
    if (WordAt<int32_t>(p, 12))
        e->flags |= 0x4;
    e->elevationMask = WordAt<float>(p, 16);
    if (WordAt<int32_t>(p, 20))
        e->flags |= 0x2;
    // Version 3 entries are 80 bytes long with the observation id at offset 32; older ones have 48
    // bytes, the id at 36 and maxAge as a whole number.
    if (version == 3)
    {
        e->sdMode = WordAt<uint32_t>(p, 24);
        e->aprioriSd = WordAt<float>(p, 28);
        e->maxAge = WordAt<float>(p, 52);
        if (p[56])
            e->flags |= 0x10;
        std::memcpy(e->reserved52 + 4, p + 64, 4);
        if (p[68])
            e->flags |= 0x20;
        const int32_t a = StoredFloatToInt(WordAt<float>(p, 72)), b = StoredFloatToInt(WordAt<float>(p, 76));
        std::memcpy(e->reserved52 + 8, &a, 4);
        std::memcpy(e->reserved52 + 12, &b, 4);
        return WordAt<int32_t>(p, 32);
    }
    e->maxAge = float(WordAt<uint32_t>(p, 24));
    e->aprioriSd = WordAt<float>(p, 32);
    return WordAt<int32_t>(p, 36);
}

} // namespace

int PriorityPlace(int32_t priority)
{
    // A stored or transmitted priority may be any word; the place of the
    // most negative one is the largest place there is.
    return priority == INT32_MIN ? INT32_MAX : (priority < 0 ? -priority : priority);
}

void CAdjDefList::RemoveAll()
{
    for (CAdjustDef* a : m_items)
        delete a;
    m_items.clear();
}

bool CAdjDefList::Remove(CAdjustDef* adj)
{
    auto it = std::find(m_items.begin(), m_items.end(), adj);
    if (it == m_items.end())
        return false;
    delete *it;
    m_items.erase(it);
    return true;
}

void CAdjDefList::Copy(const CAdjDefList& source)
{
    // Without this check RemoveAll would empty the source before it could be copied.
    if (&source == this)
        return;
    RemoveAll();
    for (const CAdjustDef* a : source.m_items)
    {
        auto* c = new CAdjustDef;
        *c = *a;
        m_items.push_back(c);
    }
}

int CAdjDefList::Compare(const CAdjDefList& other) const
{
    if (GetCount() != other.GetCount())
        return GetCount() - other.GetCount();
    for (size_t i = 0; i < m_items.size(); ++i)
        if (int r = m_items[i]->Compare(*other.m_items[i]))
            return r;
    return 0;
}

// Finds the lowest unused id from 1 upwards: with 1, 2 and 4 taken it gives 3, so the id of a
// removed definition can be used again.
int CAdjDefList::GetFreeId() const
{
    int id = 1;
    while (FindById(id))
        ++id;
    return id;
}

CAdjustDef* CAdjDefList::FindById(int id) const
{
    if (id <= 0)
        return nullptr;
    for (CAdjustDef* a : m_items)
        if (a->GetId() == id)
            return a;
    return nullptr;
}

// An unknown positive id gives -1, but an id of 0 or below gives 0, which is also the index of the
// first definition.
int CAdjDefList::GetIndexOfId(int id) const
{
    if (id <= 0)
        return 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->GetId() == id)
            return int(i);
    return -1;
}

CAdjustDef* CAdjDefList::GetAt(int index) const
{
    return (index >= 0 && size_t(index) < m_items.size()) ? m_items[size_t(index)] : nullptr;
}

CString CAdjDefList::GetNameById(int id) const
{
    const CAdjustDef* a = FindById(id);
    return a ? a->GetName() : CString();
}

// The cast turns a negative status into a huge number, so it lies above ordinary levels. The
// stored priority is compared by magnitude, so a definition with -3 is found as place 3.
CAdjustDef* CAdjDefList::FindByPriority(int priority, unsigned level) const
{
    for (CAdjustDef* a : m_items)
    {
        const sAdjustDef& r = a->Record();
        if (unsigned(r.status) <= level && PriorityPlace(r.priority) == priority)
            return a;
    }
    return nullptr;
}

CString CAdjDefList::GetNameByPriority(int priority, unsigned level) const
{
    const CAdjustDef* a = FindByPriority(priority, level);
    return a ? a->GetName() : CString();
}

int CAdjDefList::GetIdByPriority(int priority, unsigned level) const
{
    const CAdjustDef* a = FindByPriority(priority, level);
    return a ? a->GetId() : -1;
}

int CAdjDefList::GetMaxPriority(unsigned level) const
{
    int best = -1;
    for (const CAdjustDef* a : m_items)
        if (unsigned(a->Record().status) <= level)
            best = std::max(best, PriorityPlace(a->Record().priority));
    return best;
}

int CAdjDefList::CountByStatus(unsigned level) const
{
    int n = 0;
    for (const CAdjustDef* a : m_items)
        n += unsigned(a->Record().status) <= level ? 1 : 0;
    return n;
}

// Returns the last place in use, or -1 for an empty list. If three definitions each have priority
// -1 and status 1, the first is promoted to status 0 and place 0, the others become -1 and -2, and
// the result is 2.
int CAdjDefList::NormalisePriorities()
{
    int i = GetMaxPriority(0);
    if (i < 0)
    {
        if (m_items.empty())
            return i;
        m_items.front()->Record().priority = 0;
        m_items.front()->Record().status = 0;
        i = 0;
    }
    else if (m_version > 4 && int64_t(i) + 1 == GetCount()) // a stored priority may be INT32_MAX
    {
        return i;
    }
    // Status 1 is numbered before status 2 and i runs on between them, so the new places follow
    // the highest one of status 0. A priority that is not negative is left alone.
    for (int status : {1, 2})
        for (CAdjustDef* a : m_items)
        {
            sAdjustDef& r = a->Record();
            // Past the last place the numbering stays at the last place
            // rather than wrapping into positive priorities.
            if (r.status == status && r.priority < 0)
                r.priority = -(i < INT32_MAX ? ++i : i);
        }
    // Version 5 marks the renumbering as done, while ConvertPositionSdUnits still accepts that
    // version and has its own step to do.
    if (m_version <= 4)
        m_version = 5;
    return i;
}

void CAdjDefList::WriteBlock(CFile& file)
{
    m_version = 6;
    file.Write(&m_version, 1);
    const uint32_t count = uint32_t(m_items.size());
    file.Write(&count, 4);
    for (const CAdjustDef* a : m_items)
    {
        file.Write(&a->Record(), sizeof(sAdjustDef));
        std::vector<sAdjObsEntryRecord> records;
        for (const sAdjObsEntry* e : a->Entries())
        {
            sAdjObsEntryRecord r = EntryToRecord(*e);
            // Node ids are not kept in the block; ReadBlock finds the nodes again through the
            // observation.
            r.fromNodeId = 0;
            r.toNodeId = 0;
            records.push_back(r);
        }
        const uint32_t n = uint32_t(records.size());
        file.Write(&n, 4);
        if (n)
            file.Write(records.data(), UINT(n * sizeof(sAdjObsEntryRecord)));
    }
}

// Appends to the list without emptying it first. A block that ends early keeps what was read up to
// then, including a definition whose entries were cut off, and the result is 1 in that case too.
int CAdjDefList::ReadBlock(CFile& file, const CNodeDefList* nodes, const CObsDefList* observations, BOOL hasVersion)
{
    uint8_t version = 0;
    uint32_t count = 0;
    if ((hasVersion && !ReadAll(file, &version, 1)) || !ReadAll(file, &count, 4))
        return 1;
    m_version = version;
    const UINT entrySize = version >= 3 ? 80 : 48;
    for (uint32_t c = 0; c < count; ++c)
    {
        auto* adj = new CAdjustDef;
        sAdjustDef& r = adj->Record();
        const UINT recordSize = version >= 2 ? 176 : 168;
        if (!ReadAll(file, &r, recordSize))
        {
            delete adj;
            break;
        }
        if (version < 2)
        {
            // Records before version 2 are 8 bytes shorter, and these fields get starting values
            // here. Priority -1 with status 1 is a combination that NormalisePriorities renumbers.
            r.obsKinds = 0;
            r.priority = -1;
            r.status = 1;
        }
        ValidateAdjustRecord(&r);
        uint8_t legacy[148];
        uint32_t entries = 0;
        // Version 0 has 148 further bytes between the record and the entry count; they are read
        // only to move the file position.
        if ((version == 0 && !ReadAll(file, legacy, sizeof legacy)) || !ReadAll(file, &entries, 4))
        {
            delete adj;
            break;
        }
        bool complete = true;
        for (uint32_t k = 0; k < entries; ++k)
        {
            uint8_t raw[80];
            if (!ReadAll(file, raw, entrySize))
            {
                complete = false;
                break;
            }
            // Without an observation list the entries are still read, so that the next definition
            // starts at the right position, but none is kept.
            if (!observations)
                continue;
            auto* e = new sAdjObsEntry;
            const int obsId = MapEntry(raw, version, e);
            const sObsDef* obs = obsId > 0 ? observations->FindById(obsId) : nullptr;
            if (obs)
            {
                e->obs = obs;
                if (version == 3 && e->maxAge == 0.0f)
                    e->maxAge = GetObsTypeDefaultTimeout(obs->type);
                if (nodes)
                {
                    e->fromNode = nodes->FindById(obs->fromNode);
                    e->toNode = nodes->FindById(obs->toNode);
                }
            }
            // InsertEntry takes over the entry when it succeeds. One that is refused, or that
            // names no known observation, still belongs to this loop and must be deleted.
            if (!obs || !adj->InsertEntry(e))
                delete e;
        }
        m_items.push_back(adj);
        if (!complete)
            break;
    }
    // The order matters: the unit conversion sets the version to 6, and after that the renumbering
    // of an old list could take the early exit meant for versions above 4.
    NormalisePriorities();
    ConvertPositionSdUnits(observations);
    return 1;
}

sAdjObsEntry* CAdjDefList::FindEntryOfObsId(int obsId, int state) const
{
    for (const CAdjustDef* a : m_items)
        if (sAdjObsEntry* e = a->FindEntry(obsId))
            if (state < 0 || e->state == state)
                return e;
    return nullptr;
}

sAdjObsEntry* CAdjDefList::FindEntryOfObservation(const sObsDef* obs, int state) const
{
    return obs ? FindEntryOfObsId(obs->id, state) : nullptr;
}

template <class Test> bool CAdjDefList::AnyWith(const sObsDef* obs, int skipId, int maxStatus, Test test) const
{
    if (!obs)
        return false;
    for (const CAdjustDef* a : m_items)
    {
        if (skipId != -1 && a->GetId() == skipId)
            continue;
        if (maxStatus != -1 && a->Record().status > maxStatus)
            continue;
        if (test(a->FindObsEntryOf(obs)))
            return true;
    }
    return false;
}

bool CAdjDefList::AnyHasEntry(const sObsDef* obs, int skipId, int maxStatus) const
{
    return AnyWith(obs, skipId, maxStatus, IsEntryValid);
}
bool CAdjDefList::AnyUsesObservation(const sObsDef* obs, int skipId, int maxStatus) const
{
    return AnyWith(obs, skipId, maxStatus, IsEntryActive);
}
bool CAdjDefList::AnySuspended(const sObsDef* obs, int skipId, int maxStatus) const
{
    return AnyWith(obs, skipId, maxStatus, IsEntrySuspended);
}
bool CAdjDefList::AnyDisabled(const sObsDef* obs, int skipId, int maxStatus) const
{
    return AnyWith(obs, skipId, maxStatus, IsEntryDisabled);
}

sAdjObsEntry* CAdjDefList::SetMaxAge(int obsId, float age, int skew)
{
    sAdjObsEntry* last = nullptr;
    for (CAdjustDef* a : m_items)
    {
        last = a->FindEntry(obsId);
        if (!last)
            continue;
        last->maxAge = age;
        if ((skew & 0xFF) == 1)
            last->skewAge = age;
        else if ((skew & 0xFF) == 0)
            last->skewAge = 0.0f;
        sAdjustDef& r = a->Record();
        // The limit is only ever lowered, and just for ages from 5 to 60: with a limit of 20, an
        // age of 10 sets it to 10, while 3 or 30 changes nothing.
        if (age >= 5.0f && age <= 60.0f && age < r.lowerLimitMaxAge)
            r.lowerLimitMaxAge = age;
    }
    return last;
}

void CAdjDefList::UpdateObsKinds()
{
    for (CAdjustDef* a : m_items)
        a->UpdateObsKinds();
}

void CAdjDefList::UpdateObsFlags(const CObjDefList* objects, const CNodeDefList* nodes)
{
    for (CAdjustDef* a : m_items)
    {
        uint32_t& kinds = a->Record().obsKinds;
        // Both bits are cleared and rebuilt from the active entries, since HasFlaggedComputation
        // and HasHeightAidingComputation read them. Without objects or nodes bit 0x10 stays clear.
        kinds &= ~0x30u;
        for (const sAdjObsEntry* e : a->Entries())
        {
            if (!IsEntryActive(e))
                continue;
            const int type = e->obs->type;
            if (IsHeightAidingObsType(type))
                kinds |= 0x20;
            if (IsHeightObsType(type) && objects && nodes)
            {
                const sObjDef* obj = objects->FindObjectOfNode(e->obs->fromNode, nodes);
                if (obj && (obj->type == 0 || obj->type == 3 || obj->type == 10))
                    kinds |= 0x10;
            }
            if ((kinds & 0x30u) == 0x30u)
                break;
        }
    }
}

int CAdjDefList::GetReferencePoint(double* xyz, int* node, int* kind, int* format)
{
    if (m_items.empty())
        return 0;
    // A reference point counts as set when x or y is non-zero; z alone does not count. If no
    // definition has one, the last in the list answers.
    CAdjustDef* source = m_items.back();
    for (CAdjustDef* a : m_items)
        if (a->Record().refX != 0.0 || a->Record().refY != 0.0)
        {
            source = a;
            break;
        }
    source->GetReferencePoint(xyz, node, kind, format);
    return 1;
}

int CAdjDefList::SetReferencePoint(const double* xyz, int node, int kind, int format)
{
    if (m_items.empty() || !xyz)
        return 0;
    for (CAdjustDef* a : m_items)
    {
        sAdjustDef& r = a->Record();
        r.refX = xyz[0];
        r.refY = xyz[1];
        r.refZ = xyz[2];
        r.refNode = node;
        r.refKind = uint8_t(kind);
        r.refFormat1 = uint8_t(format);
        if (r.refFormatFlag == 0)
            r.refFormatFlag = 1;
    }
    return 1;
}

int CAdjDefList::SyncReferencePoint(CAdjustDef* source)
{
    if (m_items.empty())
        return 0;
    double xyz[3] = {};
    int node = 0, kind = 0, format = 0;
    if (source)
        source->GetReferencePoint(xyz, &node, &kind, &format);
    else
        GetReferencePoint(xyz, &node, &kind, &format);
    return SetReferencePoint(xyz, node, kind, format);
}

void CAdjDefList::GetReferencePointLatLon(double* a, double* b, BOOL convert) const
{
    double first = 0.0, second = 0.0;
    const auto found = std::find_if(m_items.begin(), m_items.end(), [](const CAdjustDef* c) {
        return c->Record().refX != 0.0 || c->Record().refY != 0.0;
    });
    if (found != m_items.end())
    {
        const sAdjustDef& r = (*found)->Record();
        if (r.refKind == 0)
        {
            first = convert ? MetersToUnits(r.refX) : r.refX;
            second = convert ? MetersToUnits(r.refY) : r.refY;
        }
        else if (r.refKind == 2)
        {
            // Geocentric to geodetic on the WGS 84 figure, one step: the
            // factor is 1 - e^2.
            first = std::atan2(r.refZ, 0.99330562000986 * std::hypot(r.refX, r.refY));
            // Longitude needs no such correction and is exact at any height, while the latitude
            // above is exact only on the surface of the ellipsoid.
            second = std::atan2(r.refY, r.refX);
            if (!convert)
            {
                constexpr double kDegreesPerRadian = 57.29577951308232;
                first = DegreesToAngUnits(first * kDegreesPerRadian, GetAngUnit());
                second = DegreesToAngUnits(second * kDegreesPerRadian, GetAngUnit());
            }
        }
    }
    if (a)
        *a = first;
    if (b)
        *b = second;
}

int CAdjDefList::ConvertPositionSdUnits(const CObsDefList* observations)
{
    // Leaving the version unchanged when there is no observation list lets a later call still
    // convert; setting it to 6 at the end keeps values from being converted twice.
    if (!observations || m_version > 5)
        return 0;
    int changed = 0;
    for (CAdjustDef* a : m_items)
        changed += a->ConvertPositionSdUnits(observations);
    m_version = 6;
    return changed;
}

bool CAdjDefList::HasFlaggedComputation(unsigned level) const
{
    for (const CAdjustDef* a : m_items)
        if (unsigned(a->Record().status) <= level && (a->Record().obsKinds & 0x10u))
            return true;
    return false;
}

bool CAdjDefList::HasHeightAidingComputation(unsigned level) const
{
    for (const CAdjustDef* a : m_items)
        if (unsigned(a->Record().status) <= level && (a->Record().obsKinds & 0x20u))
            return true;
    return false;
}

int CAdjDefList::GetHeightModeAll(int systemId, int skipId, int maxStatus) const
{
    if (systemId <= 0)
        return -1;
    int mode = -1;
    for (const CAdjustDef* a : m_items)
    {
        if ((skipId != -1 && a->GetId() == skipId) || (maxStatus != -1 && a->Record().status > maxStatus))
            continue;
        mode = std::max(mode, a->GetHeightMode(systemId));
    }
    return mode;
}

void CAdjDefList::GetNames(std::vector<CString>& names, std::vector<DWORD>& ids) const
{
    names.clear();
    ids.clear();
    names.emplace_back("Priority (Computation Setup)");
    ids.push_back(DWORD(-1));
    for (const CAdjustDef* a : m_items)
    {
        names.push_back(a->GetName());
        ids.push_back(DWORD(a->GetId()));
    }
}

// Builds the order and rewrites the stored priorities to match. With A and B of status 0 at places
// 0 and 2, and C of status 1 at -1, the first pass fills slots 0 and 2 and closes the gap, giving
// A 0 and B 1. C follows at index 2 with priority -2, and the result is 2.
int CAdjDefList::GetPriorityOrder(std::vector<CAdjustDef*>& order)
{
    order.clear();
    if (m_items.empty())
        return -1;
    order.assign(m_items.size(), nullptr);
    size_t settled = 0;
    for (int status : {0, 1, 2})
    {
        for (CAdjustDef* a : m_items)
        {
            if (a->Record().status != status)
                continue;
            const size_t slot = size_t(PriorityPlace(a->Record().priority));
            // A slot that is taken, already settled or past the end does not lose the definition;
            // it is appended instead.
            if (slot >= settled && slot < order.size() && !order[slot])
                order[slot] = a;
            else
                order.push_back(a);
        }
        order.erase(std::remove(order.begin() + std::ptrdiff_t(settled), order.end(), nullptr), order.end());
        for (size_t i = settled; i < order.size(); ++i)
        {
            sAdjustDef& r = order[i]->Record();
            r.priority = r.status == 0 ? int(i) : -int(i);
            // Zero cannot carry the minus sign, so a definition that comes first because none has
            // status 0 is promoted to status 0.
            if (r.priority == 0 && r.status != 0)
                r.status = 0;
        }
        settled = order.size();
    }
    // A definition with a status outside 0 to 2 joins in no pass, and the resize then pads the end
    // with null pointers.
    order.resize(m_items.size());
    return int(order.size()) - 1;
}
