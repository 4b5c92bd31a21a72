/*
 * Reads and writes the settings with which a computation weighs satellite observations, and
 * answers two questions about its active entries. The Sd functions turn an entry's mode word and
 * a-priori value into what a cell shows, falling back to other sources when no positive value is
 * stored. EnsureEntries yields the entry pointers that the Store functions take, and each store
 * writes the same setting to all of them.
 */
#include "Core/setup/computation/GnssRows.h"

#include <cmath>
#include <cstdlib>

#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "platform/suite/ResourceStrings.h"

namespace Rux::ComputationSetup
{

int EntrySdKind(const sAdjObsEntry& entry)
{
    return static_cast<int>(entry.sdMode & 0xF);
}

void SetEntrySdKind(sAdjObsEntry& entry, int kind)
{
    // Only the low four bits change: mode 0x32 with kind 4 becomes 0x34.
    entry.sdMode = (entry.sdMode & ~0xFu) | (static_cast<uint32_t>(kind) & 0xF);
}

ShownSd PseudoRangeSd(const sAdjObsEntry& entry)
{
    ShownSd s;
    s.kind = EntrySdKind(entry) == 0 ? kSdOwn : EntrySdKind(entry);
    const float own = entry.obs ? entry.obs->stdDev : 0.0f;
    if (s.kind == kSdDefinition)
    {
        s.value = own;
        s.readOnly = true;
    }
    else
        s.value = entry.aprioriSd > 0.0f ? entry.aprioriSd : own;
    // Written as a negation so that NaN also ends in the default, as do 0 and negative values.
    if (!(s.value > 0.0f))
        s.value = ConvertObsStdDev(20, 0, 0.0);
    return s;
}

ShownSd HeightAidingSd(const sAdjObsEntry& entry)
{
    ShownSd s;
    s.kind = EntrySdKind(entry) == 0 ? kSdNone : EntrySdKind(entry);
    if (s.kind == kSdOwn)
        s.value = entry.aprioriSd > 0.0f ? entry.aprioriSd : ConvertObsStdDev(40, 25, 0.0);
    return s;
}

float ReadCellNumber(const char* text)
{
    return std::fabs(ReadSignedCellNumber(text));
}

float ReadSignedCellNumber(const char* text)
{
    if (!text)
        return 0.0f;
    char* end = nullptr;
    // Parsing stops at the first character that cannot belong to the number, so "2.5 m" gives 2.5.
    const double v = std::strtod(text, &end);
    // A number beyond the float range would be stored as infinity.
    if (end == text || !std::isfinite(v) || std::fabs(v) > 3.4e38)
        return 0.0f;
    return static_cast<float>(v);
}

bool StorePseudoRangeSd(const std::vector<sAdjObsEntry*>& entries, int kind, float value)
{
    value = std::fabs(value);
    // Tested before the loop, so a rejected value leaves the kind of every entry unchanged too.
    if (!(value > 0.0f))
        return false;
    for (sAdjObsEntry* e : entries)
    {
        SetEntrySdKind(*e, kind);
        e->aprioriSd = value;
    }
    return true;
}

CString AgeThresholdText(float age)
{
    if (age == 0.0f)
        return CString(CRuxResourceStrings::GetString(42721).c_str());
    CString s;
    s.Format("%0.2lf [s]", static_cast<double>(age));
    return s;
}

namespace
{
void SetBit(uint32_t& flags, uint32_t bit, bool on)
{
    flags = on ? (flags | bit) : (flags & ~bit);
}
} // namespace

void StoreElevationOptions(const std::vector<sAdjObsEntry*>& entries, bool weighting, bool masking, float maskValue)
{
    for (sAdjObsEntry* e : entries)
    {
        SetBit(e->flags, kOptElevationWeighting, weighting);
        SetBit(e->flags, kOptElevationMasking, masking);
        // Switching masking on with a value of 0 keeps the mask already stored.
        if (masking && maskValue > 0.0f)
            e->elevationMask = maskValue;
    }
}

void StoreDistanceWeighting(const std::vector<sAdjObsEntry*>& entries, bool on, float weight)
{
    for (sAdjObsEntry* e : entries)
    {
        SetBit(e->flags, kOptDistanceWeighting, on);
        if (on && weight > 0.0f)
            e->distanceWeight = weight;
    }
}

int SystemHeightState(const CAdjustDef& computation, int systemId)
{
    bool height = false;
    for (const sAdjObsEntry* e : computation.Entries())
    {
        if (e->state != kAdjEntryActive || !e->obs || e->obs->systemId != systemId)
            continue;
        // Type 40 decides at once, while type 32 is only noted, because a later entry may still be
        // of type 40.
        if (e->obs->type == 40)
            return 1;
        height = height || e->obs->type == 32;
    }
    return height ? 0 : -1;
}

bool HasOtherPositionSource(const CAdjustDef& computation, int objectId, const CNodeDefList* nodes, int excludedSystem)
{
    // Without nodes an observation cannot be tied to an object, so the answer is false.
    if (!nodes || objectId <= 0)
        return false;
    for (const sAdjObsEntry* e : computation.Entries())
    {
        if (e->state != kAdjEntryActive || !e->obs || e->obs->systemId == excludedSystem)
            continue;
        if (!IsGpsObsType(e->obs->type) && !IsPositionObsType(e->obs->type))
            continue;
        const sNodeDef* from = nodes->FindById(e->obs->fromNode);
        if (from && from->objectId == objectId)
            return true;
    }
    return false;
}

std::vector<sAdjObsEntry*> EnsureEntries(CAdjustDef& computation, const std::vector<const sObsDef*>& observations)
{
    std::vector<sAdjObsEntry*> entries;
    for (const sObsDef* o : observations)
    {
        sAdjObsEntry* e = computation.FindObsEntryOf(o);
        if (!e)
        {
            computation.AddEntry(o, nullptr);
            // The entry is looked up again after being added. An observation that still has none
            // is dropped, so the result can be shorter than the input and must not be paired with
            // it by index.
            e = computation.FindObsEntryOf(o);
        }
        if (e)
            entries.push_back(e);
    }
    return entries;
}

} // namespace Rux::ComputationSetup
