/*
 * Keeps the objects of a survey, reads their records from several older layouts and works out how
 * objects relate through nodes, observations and header records. ReadBlock picks a converter by
 * record version; each converter copies fields from fixed offsets and ends in Finish, which stamps
 * the current size and version. CompleteFromHeader then fills type, vessel and squat data from the
 * header list, so it needs the objects to be loaded first. WriteSettings and ReadSettings carry
 * the adjustable part of the records in a separate stream matched by object id. The value -1
 * stands for unset in the priority and squat fields.
 */
#include "libraries/database/ObjDefList.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "libraries/database/EnumTexts.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"

namespace
{

constexpr int kReferencePointRecord = 197;
constexpr int kSquatRecord = 213;
constexpr int kObjLinkRecord = 230;

void Take(void* target, const uint8_t* old, size_t from, size_t size)
{
    std::memcpy(target, old + from, size);
}

// The number of bytes copied is the size of the target field, so changing the type of a field in
// sObjDef also changes what is read from older records.
template <class T> void TakeField(T& field, const uint8_t* old, size_t from)
{
    std::memcpy(&field, old + from, sizeof field);
}

// Gives 0 for a missing entry, missing data or a payload that is too short, so callers need no
// checks of their own. With a size of 16, offset 12 is read and offset 16 gives 0.
int32_t PayloadWord(const sHdrEntry* e, size_t offset)
{
    if (!e || !e->data() || offset + 4 > e->Size)
        return 0;
    int32_t v;
    std::memcpy(&v, e->data() + offset, 4);
    return v;
}

// The first word of the record holds the object id; if several records name the object, the first
// one is used.
const sHdrEntry* FindRecordOfObject(const CHdrList* header, int recId, int objectId)
{
    if (!header)
        return nullptr;
    for (const sHdrEntry* e : header->Entries())
        if (e->RecId == recId && PayloadWord(e, 0) == objectId)
            return e;
    return nullptr;
}

bool IsFixedPositionType(int type)
{
    return type == 1 || type == 2 || type == 5;
}
// Not the exact opposite of IsFixedPositionType: type 0 is in neither group, so the two tests
// cannot replace each other.
bool IsMovableNodeType(int type)
{
    return type == 3 || type == 4;
}

bool TargetHolds(const TDefPtrList<sObjDef>& target, int id)
{
    if (id <= 0)
        return false;
    for (const sObjDef* o : target)
        if (o->id == id)
            return true;
    return false;
}

// Must come last in a converter, because it derives a missing type from the id that the converter
// has just copied.
void Finish(sObjDef* r)
{
    r->recordSize = sizeof(sObjDef);
    r->version = 5;
    if (r->type == 0)
        r->type = ObjectTypeFromId(r->id);
}

// Reads exactly `size` bytes; false at the end of the file.
bool Read(CFile& file, void* target, size_t size)
{
    return DefListDetail::ReadExact(file, target, size);
}

// Reads and discards in pieces of up to 64 bytes, so 150 bytes take 64, 64 and 22. Since the bytes
// are really read, a file that ends early is noticed here.
bool Skip(CFile& file, size_t size)
{
    uint8_t scratch[64];
    while (size)
    {
        const size_t n = std::min(size, sizeof scratch);
        if (!Read(file, scratch, n))
            return false;
        size -= n;
    }
    return true;
}

// Reads 1076 bytes, field by field. The present flag is set before the read, so it means something
// only if the result is true.
bool ReadTideRecord(CFile& file, sObjTideRecord& tide)
{
    tide.present = true;
    return Read(file, &tide.word0, 4) && Read(file, &tide.word1, 4) && Read(file, &tide.word2, 4) &&
           Read(file, &tide.word3, 4) && Read(file, tide.bytes16, 16) && Read(file, tide.bytes1044, 1044);
}

} // namespace

void sObjDefTraits::Init(sObjDef& r)
{
    InitObjDef(&r);
}

// Maps two special ids and three ranges of a hundred: 250 gives 1 and 300 gives 2. Any other id,
// such as 199, gives 0, which the callers treat as type unknown.
int ObjectTypeFromId(int objectId)
{
    if (objectId == -2)
        return 101;
    if (objectId == -1)
        return 102;
    if (objectId >= 200 && objectId <= 299)
        return 1;
    if (objectId >= 300 && objectId <= 399)
        return 2;
    if (objectId >= 400 && objectId <= 499)
        return 3;
    return 0;
}

// Clears the whole record first, so bytes without a default are zero when WriteSettings later
// writes ranges of it raw. The pressure and density set here are values that
// CopyDraftSettingsToAll regards as not entered by anyone; a change must be made in both places.
void InitObjDef(sObjDef* obj)
{
    std::memset(static_cast<void*>(obj), 0, sizeof *obj);
    obj->recordSize = sizeof(sObjDef);
    obj->version = 5;
    obj->squatModel = -1;
    obj->settingF1 = obj->settingF2 = obj->settingF3 = -1;
    obj->priority = -1;
    obj->priorityNode = -1;
    obj->settingH = 5;
    obj->atmosphericPressure = 1.01325f;
    obj->waterDensity = 1000.0f;
}

// This layout yields one heading and one attitude observation and no heave, which is derived as
// the attitude id plus two: 1000005 gives 1000007. An attitude of 0 means none, so the heave stays
// unset. Fields without a source here keep what the caller put into the record.
void ConvertObjDefVersion0(sObjDef* r, const uint8_t* old)
{
    TakeField(r->id, old, 0);
    Take(r->name, old, 4, 35);
    TakeField(r->referenceNode, old, 40);
    TakeField(r->headingObs[0], old, 28048);
    TakeField(r->attitudeObs[0], old, 28056);
    if (r->attitudeObs[0] != 0)
        r->heaveObs[0] = r->attitudeObs[0] + 2;
    Finish(r);
}

// Versions 1 to 3 agree in these fields except for the start of the squat group, which the caller
// passes. The group is 16 bytes long: from 29256 it ends right at the reference value at 29272,
// from 29252 it ends four bytes before it.
static void ConvertCommon2And3(sObjDef* r, const uint8_t* old, size_t squatAt)
{
    TakeField(r->id, old, 8);
    Take(r->name, old, 12, 35);
    TakeField(r->referenceNode, old, 48);
    Take(r->headingObs, old, 28056, 40);
    Take(r->attitudeObs, old, 28096, 40);
    Take(r->heaveObs, old, 28136, 40);
    TakeField(r->squatModel, old, squatAt);
    TakeField(r->settingF1, old, squatAt + 4);
    TakeField(r->settingF2, old, squatAt + 8);
    TakeField(r->settingF3, old, squatAt + 12);
    TakeField(r->referenceValue, old, 29272);
    TakeField(r->valueG, old, 29280);
}

// Version 1 supplies no priority or priority node, so both keep the value the record had before.
void ConvertObjDefVersion1(sObjDef* r, const uint8_t* old)
{
    ConvertCommon2And3(r, old, 29256);
    Finish(r);
}

void ConvertObjDefVersion2(sObjDef* r, const uint8_t* old)
{
    ConvertCommon2And3(r, old, 29256);
    TakeField(r->priority, old, 29288);
    TakeField(r->priorityNode, old, 29292);
    Finish(r);
}

// The fields from the vessel flag on, common to versions 3 and 4.
static void ConvertTail(sObjDef* r, const uint8_t* old, size_t vesselAt, size_t typeAt)
{
    TakeField(r->vesselFlag, old, vesselAt);
    TakeField(r->settingH, old, vesselAt + 4);
    TakeField(r->settingI, old, vesselAt + 8);
    Take(r->settingJ, old, vesselAt + 12, 40);
    TakeField(r->type, old, typeAt);
    TakeField(r->linkCount, old, typeAt + 4);
    TakeField(r->draftSetting1, old, typeAt + 8);
    TakeField(r->atmosphericPressure, old, typeAt + 12);
    TakeField(r->draftSetting2, old, typeAt + 16);
    TakeField(r->waterDensity, old, typeAt + 20);
    Take(r->computedAttitude, old, typeAt + 24, 20);
}

// Type follows the vessel group directly: 4 + 4 + 4 + 40 bytes make 52, and 29296 + 52 is 29348.
// Version 4 has the same distance, from 1288 to 1340, so ConvertTail serves both.
void ConvertObjDefVersion3(sObjDef* r, const uint8_t* old)
{
    r->attribute1 = old[6];
    r->attribute2 = old[7];
    ConvertCommon2And3(r, old, 29252);
    TakeField(r->priority, old, 29288);
    TakeField(r->priorityNode, old, 29292);
    ConvertTail(r, old, 29296, 29348);
    Finish(r);
}

// The observation slots start at 52 here and not at 28056, so the offsets of version 3 cannot be
// reused. The 1076 bytes from 172 to 1247 are not taken over.
void ConvertObjDefVersion4(sObjDef* r, const uint8_t* old)
{
    r->attribute1 = old[6];
    r->attribute2 = old[7];
    TakeField(r->id, old, 8);
    Take(r->name, old, 12, 35);
    TakeField(r->referenceNode, old, 48);
    Take(r->headingObs, old, 52, 40);
    Take(r->attitudeObs, old, 92, 40);
    Take(r->heaveObs, old, 132, 40);
    TakeField(r->squatModel, old, 1248);
    TakeField(r->settingF1, old, 1252);
    TakeField(r->settingF2, old, 1256);
    TakeField(r->settingF3, old, 1260);
    TakeField(r->referenceValue, old, 1264);
    TakeField(r->valueG, old, 1272);
    TakeField(r->priority, old, 1280);
    TakeField(r->priorityNode, old, 1284);
    ConvertTail(r, old, 1288, 1340);
    Finish(r);
}

// Reads records until the end of the block. With peek each record tells its own version; without
// it each one is taken as version 2. A result of 0 means that the list is unchanged.
int CObjDefList::ReadBlock(CFile& file, BOOL peek)
{
    uint32_t type;
    uint64_t start, end;
    if (!DefListDetail::ReadBlockHeader(file, type, start, end))
        return 0;
    // The records join the list only when the whole block has been read.
    std::vector<uint8_t> old;
    Records read;
    while (file.GetPosition() < end)
    {
        int version = 2;
        size_t size = kObjDefVersion2Size;
        if (peek)
        {
            uint8_t head[8];
            if (end - file.GetPosition() < sizeof head || !Read(file, head, sizeof head))
                return 0;
            // The eight bytes belong to the record and the converters count offsets from its
            // start, so the file goes back before the full read.
            file.Seek(-8, CFile::current);
            uint32_t recordSize;
            std::memcpy(&recordSize, head, 4);
            const int v = head[4];
            // The second version byte is looked at from version 4 on; for older records it counts
            // as 0.
            const int sub = v < 4 ? 0 : head[5];
            // Version and stored size must both fit. A record for which no pair fits stays at the
            // version 2 set above, with the size of that version.
            if (v == 5 && recordSize == sizeof(sObjDef))
                version = 5, size = sizeof(sObjDef);
            else if (v == 4 && recordSize == kObjDefVersion4Size)
                version = 4, size = kObjDefVersion4Size;
            else if (v == 3 && recordSize == kObjDefVersion3Size)
                version = 3, size = kObjDefVersion3Size;
            // A version 4 or 5 record with a non-zero second version byte has a layout not handled
            // here, so the whole block is refused.
            if (version >= 4 && sub != 0)
                return 0;
        }
        // The record must lie inside the block before anything is allocated.
        if (end - file.GetPosition() < size)
            return 0;
        old.resize(size);
        if (!Read(file, old.data(), size))
            return 0;
        auto r = NewRecord();
        switch (version)
        {
        case 5: std::memcpy(static_cast<void*>(r.get()), old.data(), sizeof *r); break;
        case 4: ConvertObjDefVersion4(r.get(), old.data()); break;
        case 3: ConvertObjDefVersion3(r.get(), old.data()); break;
        default: ConvertObjDefVersion2(r.get(), old.data()); break;
        }
        read.push_back(std::move(r));
    }
    AppendAll(std::move(read));
    return 1;
}

// Prefers the vessel with id 1, then the first vessel, then simply the first object. It returns
// null only for an empty list, which NormalisePriorities relies on.
sObjDef* CObjDefList::FindVesselObject() const
{
    if (IsEmpty())
        return nullptr;
    for (sObjDef* o : *this)
        if (is_vessel_object_type(o->type) && o->id == 1)
            return o;
    for (sObjDef* o : *this)
        if (is_vessel_object_type(o->type))
            return o;
    return GetHead();
}

sObjDef* CObjDefList::FindPipeBundle() const
{
    for (sObjDef* o : *this)
        if (o->type == 13)
            return o;
    return nullptr;
}

sObjDef* CObjDefList::FindObjectOfNode(int nodeId, const CNodeDefList* nodes) const
{
    if (nodeId <= 0 || !nodes)
        return nullptr;
    const sNodeDef* n = nodes->FindById(nodeId);
    return n ? FindIn(n->objectId) : nullptr;
}

// Takes the first observation of the system that starts at a known node not of a fixed type. The
// search ends there, even if the object of that node is not in this list and the result is null.
sObjDef* CObjDefList::FindObjectOfSystem(int systemId, const CObsDefList* observations, const CNodeDefList* nodes) const
{
    if (systemId <= 0 || !observations || !nodes)
        return nullptr;
    for (const sObsDef* o : *observations)
    {
        if (o->systemId != systemId)
            continue;
        const sNodeDef* n = nodes->FindById(o->fromNode);
        if (n && !IsFixedPositionType(n->type))
            return FindIn(n->objectId);
    }
    return nullptr;
}

sObjDef* CObjDefList::FindObjectOfSystemDef(const sSysDef* system, const CObsDefList* observations,
                                            const CNodeDefList* nodes) const
{
    return system ? FindObjectOfSystem(system->id, observations, nodes) : nullptr;
}

// A negative priority means none, so asking for -1 does not return the first object without a
// priority.
sObjDef* CObjDefList::FindByPriority(int priority) const
{
    if (priority < 0)
        return nullptr;
    for (sObjDef* o : *this)
        if (o->priority == priority)
            return o;
    return nullptr;
}

// Objects without a priority take part with their -1, and an empty list gives INT_MIN. For
// priorities -1, 2 and 0 the result is 2.
int CObjDefList::GetMaxPriority() const
{
    int result = INT_MIN;
    for (const sObjDef* o : *this)
        result = std::max(result, o->priority);
    return result;
}

// Here -1 is skipped, as it would otherwise be the smallest value; priorities -1, 2 and 0 give 0.
// The result is -1 only if no object has a priority.
int CObjDefList::GetMinPriority() const
{
    int result = -1;
    for (const sObjDef* o : *this)
        if (o->priority != -1 && (result == -1 || o->priority < result))
            result = o->priority;
    return result;
}

int CObjDefList::CountByType(int type) const
{
    int count = 0;
    for (const sObjDef* o : *this)
        count += o->type == type;
    return count;
}

BOOL CObjDefList::IsReferenceNode(int nodeId) const
{
    if (nodeId < 0)
        return FALSE;
    for (const sObjDef* o : *this)
        if (o->referenceNode == nodeId)
            return TRUE;
    return FALSE;
}

const sNodeDef* CObjDefList::FindReferenceNodeOfObject(int objectId, const CNodeDefList* nodes) const
{
    if (!nodes || nodes->IsEmpty())
        return nullptr;
    const sObjDef* o = FindById(objectId);
    return o ? nodes->FindById(o->referenceNode) : nullptr;
}

// The attribute returned is the id of the object's reference node, or -1 for an unknown object.
int CObjDefList::GetObjectAttribute(int objectId) const
{
    const sObjDef* o = FindById(objectId);
    return o ? o->referenceNode : -1;
}

int CObjDefList::GetObjectType(int objectId) const
{
    const sObjDef* o = FindById(objectId);
    return o ? o->type : -1;
}

// Leaves out objects with an id of 0 or below, such as the special ids -1 and -2. Both vectors are
// appended to, so they must have equal lengths on entry for names and ids to match.
void CObjDefList::GetObjectNames(std::vector<CString>& names, std::vector<DWORD>& ids) const
{
    for (const sObjDef* o : *this)
        if (o->id > 0)
        {
            names.push_back(GetObjDefName(o));
            ids.push_back(DWORD(o->id));
        }
}

// Looks for an observation from a movable node on another object to a node on this one and returns
// the id of the observing node. An otherObjectId of 0 or below accepts any other object. The
// result is 0 when an object is not in the list, and -1 when the lists are missing or no
// observation fits.
int CObjDefList::FindConnectingNode(int objectId, int otherObjectId, const CNodeDefList* nodes,
                                    const CObsDefList* observations) const
{
    // The object must be one of ours, and so must the other one when named.
    if (IsEmpty() || !FindById(objectId) || (otherObjectId > 0 && !FindById(otherObjectId)))
        return 0;
    if (!nodes || !observations)
        return -1;
    for (const sObsDef* o : *observations)
    {
        if (o->toNode <= 0)
            continue;
        const sNodeDef* to = nodes->FindById(o->toNode);
        const sNodeDef* from = nodes->FindById(o->fromNode);
        if (!to || !from || to->objectId != objectId || !IsMovableNodeType(from->type) || from->objectId == objectId)
            continue;
        if (otherObjectId > 0 && from->objectId != otherObjectId)
            continue;
        return from->id;
    }
    return -1;
}

// A link record names two nodes by number. The object of the far node is collected once, in header
// order, however many links lead to it; links within one object or to unknown nodes are ignored.
std::vector<int> CObjDefList::LinkedObjectIds(int objectId, const CNodeDefList* nodes, const CHdrList* header) const
{
    std::vector<int> ids;
    if (!nodes || !header)
        return ids;
    for (const sHdrEntry* e : header->Entries())
    {
        if (e->RecId != kObjLinkRecord)
            continue;
        const sNodeDef* a = nodes->FindByAltId(PayloadWord(e, 0));
        const sNodeDef* b = nodes->FindByAltId(PayloadWord(e, 4));
        if (!a || !b || a->objectId == b->objectId)
            continue;
        int other;
        if (a->objectId == objectId)
            other = b->objectId;
        else if (b->objectId == objectId)
            other = a->objectId;
        else
            continue;
        if (std::find(ids.begin(), ids.end(), other) == ids.end())
            ids.push_back(other);
    }
    return ids;
}

int CObjDefList::CountLinkedObjects(int objectId, const CNodeDefList* nodes, const CHdrList* header) const
{
    // With fewer than two objects there is nothing to link, so the count is 0 even if the header
    // has link records.
    if (GetCount() < 2)
        return 0;
    return int(LinkedObjectIds(objectId, nodes, header).size());
}

// Follows the same pattern as the other copy methods here: the target is cleared first unless
// kept, objects already in it are skipped, and TRUE means that at least one copy was added.
BOOL CObjDefList::CopyObjectsOfType(CObjDefList* target, int type, const CObjDefList* source, BOOL keep)
{
    if (!target)
        return FALSE;
    if (!keep)
        target->RemoveAll();
    if (!source || source == target)
        return FALSE;
    BOOL added = FALSE;
    for (const sObjDef* o : *source)
        if (o->type == type && !TargetHolds(*target, o->id))
        {
            target->Adopt(NewCopy(*o));
            added = TRUE;
        }
    return added;
}

// The object itself must be in the source, and linked ids without an object there are passed over.
// The object is not copied, just its partners.
BOOL CObjDefList::CopyLinkedObjects(CObjDefList* target, int objectId, const CObjDefList* source,
                                    const CNodeDefList* nodes, const CHdrList* header, BOOL keep)
{
    if (!target)
        return FALSE;
    if (!keep)
        target->RemoveAll();
    if (!source || source == target || source->IsEmpty() || !source->FindById(objectId))
        return FALSE;
    BOOL added = FALSE;
    for (int id : source->LinkedObjectIds(objectId, nodes, header))
    {
        const sObjDef* o = source->FindById(id);
        if (o && !TargetHolds(*target, o->id))
        {
            target->Adopt(NewCopy(*o));
            added = TRUE;
        }
    }
    return added;
}

// Applies the node test of FindConnectingNode but collects the object of every observing node. It
// needs two objects in the source, since an object cannot be its own observer here.
BOOL CObjDefList::CopyObservingObjects(CObjDefList* target, int objectId, const CObjDefList* source,
                                       const CNodeDefList* nodes, const CObsDefList* observations, BOOL keep)
{
    if (!target)
        return FALSE;
    if (!keep)
        target->RemoveAll();
    if (!source || source == target || source->GetCount() < 2 || !source->FindById(objectId) || !nodes || !observations)
        return FALSE;
    BOOL added = FALSE;
    for (const sObsDef* ob : *observations)
    {
        const sNodeDef* to = nodes->FindById(ob->toNode);
        const sNodeDef* from = nodes->FindById(ob->fromNode);
        if (!to || !from || to->objectId != objectId || !IsMovableNodeType(from->type) || from->objectId == objectId)
            continue;
        const sObjDef* o = source->FindById(from->objectId);
        if (o && !TargetHolds(*target, o->id))
        {
            target->Adopt(NewCopy(*o));
            added = TRUE;
        }
    }
    return added;
}

BOOL CObjDefList::CopyPipeBundles(CObjDefList* target, const CObjDefList* source, const CNodeDefList* nodes,
                                  const CHdrList* header, BOOL keep)
{
    if (!target)
        return FALSE;
    if (!keep)
        target->RemoveAll();
    if (!source || source == target)
        return FALSE;
    BOOL added = FALSE;
    for (const sObjDef* o : *source)
    {
        if (o->type != 13 || TargetHolds(*target, o->id))
            continue;
        target->Adopt(NewCopy(*o));
        added = TRUE;
        // Keep has to be TRUE, as the call would otherwise empty the target and lose the bundles
        // copied so far.
        if (CopyLinkedObjects(target, o->id, source, nodes, header, TRUE))
            added = TRUE;
    }
    return added;
}

int CObjDefList::CopyTideSettingsToAll(const sObjDef* source)
{
    if (IsEmpty())
        return 0;
    if (!source)
    {
        // Stops at the first object whose first tide slot is not -1. If there is none, source is
        // left at the last object, whose slots are then spread to the others.
        for (const sObjDef* o : *this)
        {
            source = o;
            if (o->tidePriority[0] != -1)
                break;
        }
    }
    int32_t slots[10];
    std::memcpy(slots, source->tidePriority, sizeof slots);
    for (sObjDef* o : *this)
        if (o != source)
            std::memcpy(o->tidePriority, slots, sizeof slots);
    return 1;
}

// Without a source, the first object with draft data that differs from the defaults is used. If
// all objects have defaults, nothing is copied and the result is 0, whereas a given source is
// copied even if it holds defaults.
int CObjDefList::CopyDraftSettingsToAll(const sObjDef* source)
{
    if (IsEmpty())
        return 0;
    if (!source)
    {
        for (const sObjDef* o : *this)
        {
            // Zero counts as unset, as does the default pressure; for the density 1.0 and 1000.0
            // both do. A density of 1025 makes the object a source, 1000 does not.
            const bool pressure = o->atmosphericPressure != 0.0f && o->atmosphericPressure != 1.01325f;
            const bool density = o->waterDensity != 0.0f && o->waterDensity != 1.0f && o->waterDensity != 1000.0f;
            if (pressure || density || o->draftSetting2 != 0 || o->draftSetting1 != 0)
            {
                source = o;
                break;
            }
        }
        if (!source)
            return 0;
    }
    const sObjDef from = *source;
    for (sObjDef* o : *this)
    {
        if (o == source)
            continue;
        o->draftSetting1 = from.draftSetting1;
        o->atmosphericPressure = from.atmosphericPressure;
        o->draftSetting2 = from.draftSetting2;
        o->waterDensity = from.waterDensity;
    }
    return 1;
}

// The type is settled first, because the vessel, reference and squat steps below depend on it. A
// null header finds no records: types then come from the ids, and vessel flag and squat model
// become -1.
void CObjDefList::CompleteFromHeader(const CHdrList* header)
{
    for (sObjDef* o : *this)
    {
        const sHdrEntry* ref = FindRecordOfObject(header, kReferencePointRecord, o->id);
        if (ref && PayloadWord(ref, 4) != 0)
            o->type = PayloadWord(ref, 4);
        else if (o->type == 0)
            o->type = ObjectTypeFromId(o->id);
        const sHdrEntry* squat = FindRecordOfObject(header, kSquatRecord, o->id);
        if (is_vessel_object_type(o->type) && ref)
        {
            if (o->vesselFlag == -1)
                o->vesselFlag = 0;
            float value = 0.0f;
            // The float takes bytes 12 to 15, so the payload needs at least 16 bytes; a shorter
            // one gives a reference value of 0.
            if (ref->data() && ref->Size >= 16)
                std::memcpy(&value, ref->data() + 12, 4);
            o->referenceValue = value;
        }
        else
            o->vesselFlag = -1;
        // A squat model survives only on a vessel with a squat record. One that is already -1
        // stays off; any other value is replaced by the word at offset 28.
        if (!is_vessel_object_type(o->type) || !squat)
            o->squatModel = -1;
        else if (o->squatModel != -1)
            o->squatModel = PayloadWord(squat, 28);
        // Heave ids are derived only if the first slot is empty, so stored ones are not
        // overwritten. Results are packed to the front: attitudes 1000005, 0 and 1000011 give
        // heaves 1000007 and 1000013. Both arrays have ten slots, so the index stays in range.
        if (o->heaveObs[0] == 0)
        {
            int next = 0;
            // The heave of an attitude observation's sensor is two ids on; an
            // id too large for that names no observation.
            for (int32_t id : o->attitudeObs)
                if (id >= 1000001 && id <= INT32_MAX - 2)
                    o->heaveObs[next++] = id + 2;
        }
        if (o->waterDensity == 0.0f)
            o->waterDensity = 1000.0f;
    }
}

// Valid priorities run from 0 to n - 1 and occur once; the first holder keeps a value and later
// ones get -1. With three objects, 0, 0 and 7 become 0, -1 and -1. A single object gets 0 in any
// case.
void CObjDefList::NormalisePriorities()
{
    const int n = GetCount();
    if (n == 1)
    {
        GetHead()->priority = 0;
        return;
    }
    bool anyValid = false;
    std::vector<bool> held(size_t(std::max(n, 0)), false);
    for (sObjDef* o : *this)
    {
        if (o->priority < 0 || o->priority >= n || held[size_t(o->priority)])
        {
            o->priority = -1;
            continue;
        }
        held[size_t(o->priority)] = true;
        anyValid = true;
    }
    // One valid priority is enough to keep the order as it is, gaps included. Only if none is left
    // are all objects numbered anew, the main vessel with 0 and the rest from 1 in list order.
    if (anyValid || n == 0)
        return;
    sObjDef* main = FindVesselObject();
    main->priority = 0;
    int next = 1;
    for (sObjDef* o : *this)
        if (o != main)
            o->priority = next++;
}

// Each object takes 332 bytes: 4 for the id, 176 for bytes 52 to 227 and 152 for bytes 232 to 383.
// Bytes 228 to 231 are left out. ReadSettings uses the same ranges for version 5, so a change to
// the record layout must be made in both.
int CObjDefList::WriteSettings(CFile& file) const
{
    const uint8_t version = 5;
    file.Write(&version, 1);
    const int32_t count = GetCount();
    file.Write(&count, 4);
    for (const sObjDef* o : *this)
    {
        const auto* b = reinterpret_cast<const uint8_t*>(o);
        file.Write(&o->id, 4);
        file.Write(b + 52, 228 - 52);   // observation slots, tide list, squat model, F1 to F3
        file.Write(b + 232, 384 - 232); // reference value to the reserved bytes
    }
    return 1;
}

// Applies a settings stream to the objects already in the list. Without a version byte the stream
// is read as version 0. Objects are updated one after the other, so those handled before a failure
// keep their new settings although the result is 0.
int CObjDefList::ReadSettings(CFile& file, BOOL hasVersion, const ObjTideImport& tideImport)
{
    uint8_t version = 0;
    if (hasVersion && !Read(file, &version, 1))
        return 0;
    int32_t count = 0;
    if (!Read(file, &count, 4))
        return 0;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t id = 0;
        if (!Read(file, &id, 4))
            return 0;
        // Settings for an id not in the list are read into the scratch record and dropped. They
        // must still be read, because the next object starts right behind them.
        sObjDef* target = FindIn(id);
        sObjDef scratch;
        InitObjDef(&scratch);
        sObjDef& r = target ? *target : scratch;
        sObjTideRecord tide;
        bool ok = true;
        if (version == 5)
        {
            // Works on a copy, so a short read leaves the object untouched, and fields outside the
            // two ranges, such as id and name, keep their values.
            sObjDef in = r;
            auto* b = reinterpret_cast<uint8_t*>(&in);
            ok = Read(file, b + 52, 228 - 52) && Read(file, b + 232, 384 - 232);
            if (ok)
            {
                // Identity, type and the computed ids come from the header list.
                in.settingF3 = r.settingF3;
                in.referenceValue = r.referenceValue;
                in.type = r.type;
                in.linkCount = r.linkCount;
                std::memcpy(in.computedAttitude, r.computedAttitude, sizeof in.computedAttitude);
                r = in;
            }
        }
        else if (version >= 1 && version <= 4)
        {
            // The older streams go field by field straight into the record. The skipped 4 and 8
            // bytes are in the places of settingF3 and referenceValue, two of the fields that the
            // version 5 branch also keeps from the object.
            ok = Read(file, r.headingObs, 40) && Read(file, r.attitudeObs, 40) && Read(file, r.heaveObs, 40) &&
                 ReadTideRecord(file, tide) && Read(file, &r.squatModel, 4) && Read(file, &r.settingF1, 4) &&
                 Read(file, &r.settingF2, 4) && Skip(file, 4) && Skip(file, 8) && Read(file, &r.valueG, 8);
            if (ok && version >= 2)
                ok = Read(file, &r.priority, 4) && Read(file, &r.priorityNode, 4);
            if (ok && version >= 3)
            {
                // The stream holds this setting as a single byte, so it is read into a byte first
                // and then widened.
                uint8_t draft2 = 0;
                ok = Read(file, &r.vesselFlag, 4) && Read(file, &r.settingH, 4) && Read(file, &r.settingI, 4) &&
                     Read(file, r.settingJ, 40) && Skip(file, 8) && Read(file, &r.draftSetting1, 4) &&
                     Read(file, &r.atmosphericPressure, 4) && Read(file, &draft2, 1) && Read(file, &r.waterDensity, 4);
                r.draftSetting2 = draft2;
                // Both versions end with 59 bytes: version 4 splits them into 20, 12 and 27 to
                // pick out the extra tide data, version 3 skips them all.
                if (ok && version == 4)
                    ok = Skip(file, 20) && Read(file, tide.extra, 12) && Skip(file, 27);
                else if (ok)
                    ok = Skip(file, 59);
            }
        }
        else if (version == 0)
        {
            // Version 0 supplies no settings here; its 12 bytes are passed over to reach the next
            // object.
            ok = Skip(file, 12);
        }
        else
        {
            return 0; // a stream of a later program
        }
        if (!ok)
            return 0;
        // Only versions 1 to 4 read a tide record. The import function turns it into the value of
        // the first tide slot; with an empty function the slot stays as it was.
        if (target && tide.present && tideImport)
            target->tidePriority[0] = tideImport(tide);
    }
    return 1;
}
