/*
 * Handles the entries and connector slots of a surface system's observations. An observation s is
 * edited together with its related ones, the Z observation and a pair, whose SDs follow in
 * proportion and whose ages are set equal. Rotation is a bit field in the entry's kind word and
 * can be written to all computations at once. Slot uses are counted and cleared through one shared
 * scan, so equal arguments select the same observations.
 */
#include "Core/setup/computation/SurfaceRows.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "Core/setup/computation/PositionRows.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"

namespace Rux::ComputationSetup
{

const sObsDef* FindZObservation(const CObsDefList& observations, const sObsDef& s)
{
    // The Z observation starts at the node where s ends; the first match in list order is taken.
    for (const sObsDef* o : observations)
        if (o->systemId == s.systemId && o->type == 40 && o->fromNode == s.toNode)
            return o;
    return nullptr;
}

float DefinitionSdRatio(const sObsDef& s, const sObsDef* related)
{
    // A ratio of 1 gives the related observation the same SD and avoids a division by zero.
    if (!related || s.stdDev == 0.0f)
        return 1.0f;
    return related->stdDev / s.stdDev;
}

namespace
{
std::string ObjectName(int nodeId, const CObjDefList* objects, const CNodeDefList* nodes, const char* missing)
{
    const sNodeDef* node = nodes ? nodes->FindById(nodeId) : nullptr;
    const sObjDef* object = node && objects ? objects->FindById(node->objectId) : nullptr;
    if (!object)
        return missing;
    // The length is bounded by the array, so a name that fills it without a terminator is still
    // read correctly.
    return std::string(object->name, strnlen(object->name, sizeof object->name));
}
} // namespace

std::vector<std::pair<uint32_t, std::string>> RotationChoices(const sObsDef& s, const CObjDefList* objects,
                                                              const CNodeDefList* nodes)
{
    const std::string from = ObjectName(s.fromNode, objects, nodes, "AtNode");
    const std::string to = ObjectName(s.toNode, objects, nodes, "ToNode");
    return {{16, "Heading " + from}, {32, "COG " + from}, {64, "Heading " + to}, {128, "COG " + to}};
}

uint32_t EntryRotation(const sAdjObsEntry& entry)
{
    return entry.sdMode & 0xF0u;
}

void SetEntryRotation(sAdjObsEntry& entry, uint32_t rotation)
{
    // Bits 4 to 7 hold the rotation; the SD kind below and the dynamic kind above stay as they
    // are.
    entry.sdMode = (entry.sdMode & ~0xF0u) | (rotation & 0xF0u);
}

bool StoreRelatedSd(CAdjustDef& computation, const sObsDef& s, const sObsDef* z, const sObsDef* pair, float sd)
{
    sAdjObsEntry* e = computation.FindObsEntryOf(&s);
    if (!e || !(sd > 0.0f))
        return false;
    e->aprioriSd = sd;
    // Definitions of 0.1 for s and 0.05 for Z give a ratio of 0.5, so an SD of 0.2 stores 0.1 for
    // Z. A related observation that is null or has no entry is passed over.
    for (const sObsDef* related : {z, pair})
        if (sAdjObsEntry* r = related ? computation.FindObsEntryOf(related) : nullptr)
            r->aprioriSd = sd * DefinitionSdRatio(s, related);
    return true;
}

void StoreRelatedAge(CAdjustDef& computation, const sObsDef& s, const sObsDef* z, const sObsDef* pair, float age)
{
    // Negative ages and NaN are stored as 0, which LowerMaxAge ignores because it is below 5.
    if (!(age > 0.0f))
        age = 0.0f;
    for (const sObsDef* o : {&s, z, pair})
        if (sAdjObsEntry* e = o ? computation.FindObsEntryOf(o) : nullptr)
            e->maxAge = age;
    LowerMaxAge(computation, age);
}

void StoreRotationEverywhere(CAdjDefList& computations, const sObsDef& s, uint32_t rotation)
{
    for (int i = 0; i < computations.GetCount(); ++i)
        if (sAdjObsEntry* e = computations.GetAt(i)->FindObsEntryOf(&s))
            SetEntryRotation(*e, rotation);
}

namespace
{
bool SlotIs(const char* field, std::size_t size, const char* slot)
{
    const std::size_t n = strnlen(field, size);
    // An empty slot matches nothing, so observations with blank labels are not counted as uses.
    // Case is ignored, but the lengths must agree.
    return *slot && n == std::strlen(slot) && strncasecmp(field, slot, n) == 0;
}

template <class Fn>
int ForSlotUses(const CObsDefList& observations, int systemId, const char* slot,
                const std::vector<const sObsDef*>& excluded, Fn fn)
{
    int count = 0;
    for (sObsDef* o : observations)
    {
        // Exclusion compares addresses, so the list must hold the very records of this observation
        // list.
        if (o->systemId != systemId || std::find(excluded.begin(), excluded.end(), o) != excluded.end())
            continue;
        const bool first = SlotIs(o->label1, sizeof o->label1, slot);
        const bool second = SlotIs(o->label2, sizeof o->label2, slot);
        // An observation with the slot in both labels counts once.
        if (first || second)
        {
            ++count;
            fn(*o, first, second);
        }
    }
    return count;
}
} // namespace

int CountSlotUses(const CObsDefList& observations, int systemId, const char* slot,
                  const std::vector<const sObsDef*>& excluded)
{
    return ForSlotUses(observations, systemId, slot, excluded, [](sObsDef&, bool, bool) {});
}

void ClearSlotUses(CObsDefList& observations, int systemId, const char* slot,
                   const std::vector<const sObsDef*>& excluded)
{
    ForSlotUses(observations, systemId, slot, excluded, [](sObsDef& o, bool first, bool second) {
        // Only the matching label is cleared; the other one may name a different slot.
        if (first)
            std::memset(o.label1, 0, sizeof o.label1);
        if (second)
            std::memset(o.label2, 0, sizeof o.label2);
    });
}

void SetFirstSlot(sObsDef& obs, const char* slot)
{
    std::memset(obs.label1, 0, sizeof obs.label1);
    // At most 9 characters are copied, so a longer slot name is cut.
    std::strncpy(obs.label1, slot, 9);
}

} // namespace Rux::ComputationSetup
