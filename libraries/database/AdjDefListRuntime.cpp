// The computation list at run time and across processes: the shared-memory
// form handed to the adjustment module, the choice of the computation whose
// result is used for a node, relinking after the definition lists were
// rebuilt, and the list-wide maintenance the setup pages run.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "libraries/database/AdjDefList.h"
#include "libraries/database/DefTreeItems.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/MultiIPCBuffer.h"

namespace
{

// Copying with memcpy lets a word be read from any byte offset without alignment or aliasing
// trouble. Nothing checks the range: offset plus the size of T must lie inside the caller's array,
// as with the 4-byte computation id at offset 32 of the 40-byte header.
template <class T> T RuntimeWordAt(const uint8_t* p, size_t offset)
{
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

// A fresh result record as the module would leave an unknown node: status 2
// (no solution) and unit scale factors.
void InitResultRecord(void* record)
{
    // The select functions hand their record pointer straight through, and their callers may pass
    // null when they only want the computation.
    if (!record)
        return;
    auto* p = static_cast<uint8_t*>(record);
    std::memset(p, 0, kAdjResultRecordSize);
    const uint32_t size = kAdjResultRecordSize;
    const uint16_t version = kAdjResultVersion;
    const uint32_t status = 2;
    const double one = 1.0;
    // The record starts with its own size in bytes 0 to 3 and its layout version in bytes 4 and 5,
    // so a reader sees the same leading words as in a record of the module.
    std::memcpy(p, &size, 4);
    std::memcpy(p + 4, &version, 2);
    std::memcpy(p + kAdjResultStatus, &status, 4);
    std::memcpy(p + 344, &one, 8);
    std::memcpy(p + 352, &one, 8);
}

// Copies the first `size` bytes of one record into `out`, which must have room for them. Longer
// records are accepted and their tail is ignored; a shorter record or a number beyond the block's
// capacity gives false and leaves `out` untouched.
bool ReadWholeRecord(const Rux::MultiIPCBuffer& shared, uint32_t block, uint32_t number, size_t size, uint8_t* out)
{
    // The module sizes its blocks; a record shorter than what is read here is
    // not a record of this layout.
    if (shared.GetRecordSize(block) < size || number >= shared.GetCapacity(block))
        return false;
    std::memcpy(out, shared.GetRecordData(block, number), size);
    return true;
}

} // namespace

sAdjObsEntry* CAdjDefList::FindEntryInComputation(int obsId, int computationId) const
{
    // The priority computation stands in for ids of 0 or below. The entry comes back writable
    // although the list is const, so a caller can change the computation through it.
    const CAdjustDef* a = computationId > 0 ? FindById(computationId) : FindByPriority(0, 0);
    return a ? a->FindEntry(obsId) : nullptr;
}

sAdjObsEntry* CAdjDefList::FindEntryInComputation(const sObsDef* obs, int computationId) const
{
    return obs ? FindEntryInComputation(obs->id, computationId) : nullptr;
}

// A value of -1 switches off the matching filter, skipId or maxStatus. GetHeightMode tests height
// aiding first, so a computation with active observations of both type 32 and type 40 gives 1 and
// does not count here, but does count in AnyUsesHeightAiding.
bool CAdjDefList::AnyUsesHeightObservations(int systemId, int skipId, int maxStatus) const
{
    for (const CAdjustDef* a : m_items)
    {
        if ((skipId != -1 && a->GetId() == skipId) || (maxStatus != -1 && a->Record().status > maxStatus))
            continue;
        if (a->GetHeightMode(systemId) == 0)
            return true;
    }
    return false;
}

bool CAdjDefList::AnyUsesHeightAiding(int systemId, int skipId, int maxStatus) const
{
    for (const CAdjustDef* a : m_items)
    {
        if ((skipId != -1 && a->GetId() == skipId) || (maxStatus != -1 && a->Record().status > maxStatus))
            continue;
        if (a->GetHeightMode(systemId) == 1)
            return true;
    }
    return false;
}

void CAdjDefList::PropagateAllUsbl()
{
    for (CAdjustDef* a : m_items)
        a->PropagateAllUsbl();
}

void CAdjDefList::EnableOffsetsOfUsedObjects(const CObjDefList* objects, const CObsDefList* observations,
                                             const CNodeDefList* nodes)
{
    for (CAdjustDef* a : m_items)
        a->EnableOffsetsOfUsedObjects(objects, observations, nodes);
}

// A computation with no matching entry answers with the default time-out of the type, so it takes
// part in the maximum. For example 10, 20 and a default of 30 give 30. Under requirePositive one
// result of 0 or below decides the whole answer.
float CAdjDefList::GetMaxAgeOfType(int obsType, BOOL requirePositive, BOOL activeOnly) const
{
    if (m_items.empty())
        return GetObsTypeDefaultTimeout(obsType);
    float best = 0.0f;
    for (const CAdjustDef* a : m_items)
    {
        const float age = a->GetMaxAgeOfType(obsType, requirePositive, activeOnly);
        if (requirePositive && age <= 0.0f)
            return 0.0f;
        best = std::max(best, age);
    }
    return best;
}

// Results of 0 or below are passed over here even under requirePositive, unlike in
// GetMaxAgeOfType. Zero in `best` means that nothing was found yet: results 0, 20 and 8 give 20
// and then 8, and a list with no positive result gives 0.
float CAdjDefList::GetMinMaxAgeOfType(int obsType, BOOL requirePositive, BOOL activeOnly) const
{
    if (m_items.empty())
        return GetObsTypeDefaultTimeout(obsType);
    float best = 0.0f;
    for (const CAdjustDef* a : m_items)
    {
        const float age = a->GetMinMaxAgeOfType(obsType, requirePositive, activeOnly);
        if (age > 0.0f && (best == 0.0f || age < best))
            best = age;
    }
    return best;
}

// Must run while the old observations and nodes still exist, because the ids are read through the
// entries' pointers. RelinkByIds then works from the stored ids alone, after the old objects are
// gone.
void CAdjDefList::PointersToIds()
{
    for (CAdjustDef* a : m_items)
        a->EntriesToIds();
}

// Needs an earlier PointersToIds: an entry whose stored observation id is 0 or is not found in the
// new list is deleted. With either list missing nothing is changed.
void CAdjDefList::RelinkByIds(const CNodeDefList* nodes, const CObsDefList* observations)
{
    if (!nodes || !observations)
        return;
    for (CAdjustDef* a : m_items)
        a->RelinkEntries(nodes, observations, false);
}

// Reads the observation ids through the present pointers, so the observations they point to must
// still be alive when this is called. The nodes are then taken from the new observation and not
// from the entry.
void CAdjDefList::Relink(const CNodeDefList* nodes, const CObsDefList* observations)
{
    if (!nodes || !observations)
        return;
    for (CAdjustDef* a : m_items)
        a->RelinkEntries(nodes, observations, true);
}

// Gives computations with a negative priority a place behind those already placed, in list order.
// If GetMaxPriority gives 2, the first computation with a fitting filter gets 3 and the next one
// 4; computations without such a filter keep their negative priority.
void CAdjDefList::UpgradePriorities(const CFiltDefList* filters, const CObsDefList* observations,
                                    const CNodeDefList* nodes)
{
    if (!filters || !nodes)
        return;
    int i = GetMaxPriority(0);
    for (CAdjustDef* a : m_items)
    {
        sAdjustDef& r = a->Record();
        if (r.priority >= 0)
            continue;
        for (const sFiltDef* f : *filters)
        {
            // A filter belongs to the computation by its computation id and
            // its object; the object id is the filter's second key.
            if (f->priority == -1 || f->computationId != a->GetId() || !a->ReferencesObject(f->objectId, nodes))
                continue;
            r.priority = i < INT32_MAX ? ++i : i; // held at the last place, as when normalising
            // Priority and status change together: status 0 belongs to a priority of 0 or above,
            // the same rule that ValidateAdjustRecord keeps.
            if (r.priority >= 0)
                r.status = 0;
            else if (r.status == 0)
                r.status = 1;
            // One fitting filter is enough. Going on would use up a further place for every other
            // filter of the same computation.
            break;
        }
    }
    m_version = 1;
    NormalisePriorities();
    ConvertPositionSdUnits(observations);
}

// Makes one observation and one entry for each node of type 2, the observation taking the node's
// id both as its own id and as its from node. The result is 1 also when no node is fixed or a list
// is missing.
int CAdjDefList::AddFixedNodeComputation(const CNodeDefList* nodes, CObsDefList* observations)
{
    if (!nodes || !observations)
        return 1;
    auto fixed = std::make_unique<CAdjustDef>(-1, CString("[Fixed Nodes]"));
    for (const sNodeDef* n : *nodes)
    {
        if (n->type != 2)
            continue;
        auto obs = std::make_unique<sObsDef>();
        std::memset(static_cast<void*>(obs.get()), 0, sizeof(sObsDef));
        obs->id = n->id;
        obs->fromNode = n->id;
        // The observation list takes over the made observation, and the entry only points to it.
        // The entry therefore depends on that list staying alive.
        const sObsDef* added = observations->Adopt(std::move(obs));
        auto* e = new sAdjObsEntry;
        std::memset(static_cast<void*>(e), 0, sizeof *e);
        e->obs = added;
        e->fromNode = n;
        // InsertEntry takes ownership only when it succeeds, so a refused entry has to be deleted
        // here.
        if (!fixed->InsertEntry(e))
            delete e;
    }
    // With no entries the unique_ptr deletes the computation and the list stays as it was.
    // Otherwise the list becomes the owner.
    if (!fixed->Entries().empty())
        AddHead(fixed.release());
    return 1;
}

bool CAdjDefList::GetPrimaryComputation(const CFiltDefList* filters, const CNodeDefList* nodes, int* computationId,
                                        int* node) const
{
    if (!filters)
        return false;
    const sFiltDef* primary = nullptr;
    for (const sFiltDef* f : *filters)
        if (f->priority == 0)
        {
            primary = f;
            break;
        }
    if (!primary)
        return false;
    // The node is written before a computation is looked for, so it can be set even though the
    // result is false.
    if (node)
        *node = primary->priorityNode;
    const CAdjustDef* best = nullptr;
    for (const CAdjustDef* a : m_items)
    {
        const int p = a->Record().priority;
        if (p < 0 || !a->ReferencesObject(primary->objectId, nodes))
            continue;
        // The strict comparison keeps the earlier computation when priorities are equal.
        // Priorities 3, -1 and 1 lead to the computation with 1, as negative ones are left out.
        if (!best || p < best->Record().priority)
            best = a;
    }
    if (!best)
        return false;
    if (computationId)
        *computationId = best->GetId();
    return true;
}

// The record is reset first and overwritten only on success, so after a false result it describes
// an unknown node. The header is written on success alone and otherwise keeps what the caller had
// in it.
bool CAdjDefList::HasAcceptableResult(CIpcBuffer* results, int computationId, int nodeId, void* header, void* record,
                                      int level) const
{
    InitResultRecord(record);
    if (!results)
        return false;
    const Rux::MultiIPCBuffer& shared = results->GetBuffer();
    const uint32_t blocks = shared.GetBlockCount();
    // Blocks counted from 1: the odd block carries the computation's header,
    // the even block after it the node records.
    for (uint32_t b = 1; b + 1 <= blocks; b += 2)
    {
        uint8_t head[kAdjResultHeaderSize];
        if (shared.GetRecordCount(b - 1) == 0 || !ReadWholeRecord(shared, b - 1, 0, sizeof head, head))
            continue;
        if (RuntimeWordAt<int32_t>(head, kAdjResultHeaderComputationId) != computationId)
            continue;
        // The record count comes from the shared buffer and may exceed what the block can hold, so
        // the capacity bounds the walk.
        const uint32_t nodes = std::min<uint64_t>(shared.GetRecordCount(b), shared.GetCapacity(b));
        for (uint32_t r = 0; r < nodes; ++r)
        {
            uint8_t node[kAdjResultRecordSize];
            if (!ReadWholeRecord(shared, b, r, sizeof node, node))
                break;
            if (RuntimeWordAt<int32_t>(node, kAdjResultNodeId) != nodeId)
                continue;
            // Level 0 or below takes any status. An unacceptable status ends the search of this
            // block only; a later pair with the same computation id can still supply the result.
            if (level > 0 && !IsResultAcceptable(level, RuntimeWordAt<int32_t>(node, kAdjResultStatus)))
                break;
            if (header)
                std::memcpy(header, head, sizeof head);
            if (record)
                std::memcpy(record, node, sizeof node);
            return true;
        }
    }
    return false;
}

CAdjustDef* CAdjDefList::SelectFromPriorityList(CIpcBuffer* results, int nodeId, void* header, void* record,
                                                int level) const
{
    // The caller always gets a record: that of an unknown node when nothing
    // is selected.
    InitResultRecord(record);
    // Priorities 0, 1, 2 ... in turn, each the first computation of the list
    // with that place; walked in sorted order, as a place far out must not
    // cost a step per place before it.
    std::vector<CAdjustDef*> onList;
    for (CAdjustDef* a : m_items)
        if (a->Record().status == 0)
            onList.push_back(a);
    // The stable sort keeps list order among equal places. The loop below relies on it to find the
    // first computation of each place in front.
    std::stable_sort(onList.begin(), onList.end(), [](const CAdjustDef* x, const CAdjustDef* y) {
        return PriorityPlace(x->Record().priority) < PriorityPlace(y->Record().priority);
    });
    for (size_t k = 0; k < onList.size(); ++k)
    {
        CAdjustDef* a = onList[k];
        // Places 0, 1, 1 and 3 lead to tries of 0, the first 1, and 3. The second computation at
        // place 1 is not tried even if the first has no result.
        if (k > 0 && PriorityPlace(onList[k - 1]->Record().priority) == PriorityPlace(a->Record().priority))
            continue;
        if (HasAcceptableResult(results, a->GetId(), nodeId, header, record, level))
            return a;
    }
    return nullptr;
}

// The order of the ids is the order of preference, and priorities play no part. Each failed try
// resets the record again, so nothing of a refused result remains in it.
CAdjustDef* CAdjDefList::SelectFromIdList(CIpcBuffer* results, const std::vector<DWORD>& ids, int nodeId, void* header,
                                          void* record, int level) const
{
    InitResultRecord(record);
    for (DWORD raw : ids)
    {
        // The ids arrive unsigned; a value above the int range turns negative here and is skipped
        // together with 0.
        const int id = int(raw);
        if (id <= 0)
            continue;
        CAdjustDef* a = FindById(id);
        if (a && HasAcceptableResult(results, id, nodeId, header, record, level))
            return a;
    }
    return nullptr;
}

bool CAdjDefList::PriorityListHasResult(CIpcBuffer* results, int nodeId, void* record, int level) const
{
    return SelectFromPriorityList(results, nodeId, nullptr, record, level) != nullptr;
}

CAdjustDef* CAdjDefList::SelectComputation(CIpcBuffer* results, int computationId, int nodeId, void* header,
                                           void* record, int level) const
{
    InitResultRecord(record);
    // Three cases: -1 walks the priority list until a result fits, 0 takes the priority
    // computation alone, and other values name one computation. Only the first case falls back on
    // another computation when there is no result.
    if (computationId == -1)
        return SelectFromPriorityList(results, nodeId, header, record, level);
    CAdjustDef* a = computationId == 0 ? FindByPriority(0, 0) : FindById(computationId);
    if (a && HasAcceptableResult(results, a->GetId(), nodeId, header, record, level))
        return a;
    return nullptr;
}

int CAdjDefList::WriteToIpc(CIpcBuffer& buffer)
{
    Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
    // All blocks are added at once: one move of the buffer instead of two per
    // computation.
    std::vector<int> types, sizes, recordSizes;
    for (const CAdjustDef* a : m_items)
    {
        // The product is formed in 64 bits because the block sizes are passed as int. The check
        // throws before a block has been added, so a failure leaves the buffer unchanged.
        const uint64_t bytes = uint64_t(a->Entries().size()) * sizeof(sAdjObsEntryRecord);
        if (bytes > uint64_t(INT32_MAX))
            throw std::length_error("computation entries too large for a shared-memory block");
        types.insert(types.end(), {kAdjIpcRecordBlockType, kAdjIpcEntryBlockType});
        sizes.insert(sizes.end(), {int(sizeof(sAdjustDef)), int(bytes)});
        recordSizes.insert(recordSizes.end(), {int(sizeof(sAdjustDef)), int(sizeof(sAdjObsEntryRecord))});
    }
    // Blocks already in the buffer stay in front, and the new pairs begin at this index. It has to
    // be read before AddBlocks raises the count.
    const uint32_t first = shared.GetBlockCount();
    if (!types.empty())
        shared.AddBlocks(uint32_t(types.size()), types.data(), sizes.data(), recordSizes.data());
    uint32_t block = first;
    for (const CAdjustDef* a : m_items)
    {
        std::memcpy(shared.GetRecordData(block, 0), &a->Record(), sizeof(sAdjustDef));
        shared.SetRecordCount(block, 1);
        ++block;
        uint32_t n = 0;
        for (const sAdjObsEntry* e : a->Entries())
        {
            const sAdjObsEntryRecord r = EntryToRecord(*e);
            std::memcpy(shared.GetRecordData(block, n++), &r, sizeof r);
        }
        // A computation without entries still gets its second block, with a count of 0. Leaving it
        // out would shift all later pairs, and ReadFromIpc would refuse them by their types.
        shared.SetRecordCount(block, n);
        ++block;
    }
    m_version = 6;
    return 1;
}

int CAdjDefList::ReadFromIpc(CIpcBuffer& buffer, int firstBlock, const CObsDefList* observations,
                             const CNodeDefList* nodes)
{
    const Rux::MultiIPCBuffer& shared = buffer.GetBuffer();
    const uint32_t blocks = shared.GetBlockCount();
    if (firstBlock < 1)
        return 0;
    // Everything is collected here first, so a bad pair at the end cannot leave half of the
    // computations in the list. The unique_ptrs delete what was read when the function returns 0.
    std::vector<std::unique_ptr<CAdjustDef>> read;
    // A first block of 3 starts at index 2. The 64-bit counter cannot wrap when 2 is added near
    // the top of the 32-bit range.
    for (uint64_t b = uint64_t(firstBlock) - 1; b < blocks; b += 2)
    {
        const uint32_t rb = uint32_t(b);
        if (b + 1 >= blocks || shared.GetBlockType(rb) != kAdjIpcRecordBlockType ||
            shared.GetBlockType(rb + 1) != kAdjIpcEntryBlockType)
            return 0;
        auto adj = std::make_unique<CAdjustDef>();
        // The record has to be in place before the entries: InsertEntry raises their ages to the
        // record's lower limit and recomputes its kind bits.
        if (shared.GetRecordCount(rb) < 1 ||
            !ReadWholeRecord(shared, rb, 0, sizeof(sAdjustDef), reinterpret_cast<uint8_t*>(&adj->Record())))
            return 0;
        // The count is the writer's word; only records the block holds whole
        // are read.
        const uint32_t count = shared.GetRecordCount(rb + 1);
        if (count > shared.GetCapacity(rb + 1) || (count && shared.GetRecordSize(rb + 1) < sizeof(sAdjObsEntryRecord)))
            return 0;
        for (uint32_t k = 0; k < count; ++k)
        {
            sAdjObsEntryRecord r;
            std::memcpy(&r, shared.GetRecordData(rb + 1, k), sizeof r);
            // An entry whose observation is unknown here is dropped without failing the read. A
            // missing node only leaves a null pointer in the entry.
            const sObsDef* obs = observations && r.obsId > 0 ? observations->FindById(r.obsId) : nullptr;
            if (!obs)
                continue;
            auto* e = new sAdjObsEntry;
            RecordToEntry(r, e);
            e->obs = obs;
            e->fromNode = nodes && r.fromNodeId > 0 ? nodes->FindById(r.fromNodeId) : nullptr;
            e->toNode = nodes && r.toNodeId > 0 ? nodes->FindById(r.toNodeId) : nullptr;
            if (!adj->InsertEntry(e))
                delete e;
        }
        read.push_back(std::move(adj));
    }
    // The computations are appended to those already in the list; nothing is replaced. From here
    // on the list owns them.
    for (auto& a : read)
        m_items.push_back(a.release());
    m_version = 6;
    return 1;
}

int CAdjDefList::FillComboBox(std::vector<sAdjComboItem>& items, int* selected, int selectedId,
                              BOOL withPriorityItem) const
{
    items.clear();
    // The index counts the priority item. With that item and the ids 4, 7 and 9, a selected id of
    // 7 gives index 2, and a selected id of 0 gives index 0.
    int chosen = -1;
    if (withPriorityItem && !m_items.empty())
    {
        items.push_back({CString("From Priority List"), nullptr});
        if (selectedId == 0)
            chosen = 0;
    }
    for (const CAdjustDef* a : m_items)
    {
        if (a->GetId() == selectedId)
            chosen = int(items.size());
        items.push_back({a->GetName(), a});
    }
    if (selected)
        *selected = chosen;
    return int(items.size());
}

void CAdjDefList::AddComputationsToTree(CDefTree* tree, int parent, int obsId, int image) const
{
    if (!tree)
        return;
    for (const CAdjustDef* a : m_items)
        for (const sAdjObsEntry* e : a->Entries())
            if (e->obs && e->obs->id == obsId)
                AddObsDefToTree(tree, parent, e->obs, image);
}

void CAdjDefList::SetHeightModeAll(int systemId, int mode)
{
    for (CAdjustDef* a : m_items)
    {
        if (!a->UsesSystem(systemId, -1, TRUE))
            continue;
        // Enabling or disabling can add entries to the computation, which would invalidate a
        // running walk over them. The observations are therefore gathered first.
        std::vector<const sObsDef*> ofSystem;
        for (const sAdjObsEntry* e : a->Entries())
            if (e->obs && e->obs->systemId == systemId && (e->obs->type == 32 || e->obs->type == 40))
                ofSystem.push_back(e->obs);
        for (const sObsDef* o : ofSystem)
        {
            // Mode 0 switches type 32 on and type 40 off, mode 1 does the reverse, and any other
            // mode switches both off.
            const bool on = o->type == 32 ? mode == 0 : mode == 1;
            if (on)
                a->EnableObservation(o);
            else
                a->DisableObservation(o);
        }
    }
}

// Changes only computations that already have an entry for the observation. A skew age of 0 stays
// 0, while a positive one follows the new age.
void CAdjDefList::SetMaxAgeKeepSkew(const sObsDef* obs, float age)
{
    if (!obs)
        return;
    for (CAdjustDef* a : m_items)
    {
        sAdjObsEntry* e = a->FindEntry(obs->id);
        if (!e)
            continue;
        e->maxAge = age;
        if (e->skewAge > 0.0f)
            e->skewAge = age;
        sAdjustDef& r = a->Record();
        // The lower limit gives way to a smaller age, or the next ApplyLowerLimit would raise the
        // age again. With a limit of 20 an age of 10 brings the limit to 10; a limit of 0 stays 0.
        if (age >= 5.0f && age <= 60.0f && age < r.lowerLimitMaxAge)
            r.lowerLimitMaxAge = age;
    }
}

void CAdjDefList::SetMaxAgeOfType(const CObsDefList* observations, int obsType, float age)
{
    if (!observations)
        return;
    for (const sObsDef* o : *observations)
        if (o->type == obsType)
            SetMaxAgeKeepSkew(o, age);
}

void CAdjDefList::SyncFilterDefs(CFiltDefList* filters, const CObjDefList* objects, const CNodeDefList* nodes)
{
    for (CAdjustDef* a : m_items)
        a->SyncFilterDefs(filters, objects, nodes);
}
