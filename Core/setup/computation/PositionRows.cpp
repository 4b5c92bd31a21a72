/*
 * Gathers one system's position, height and aiding entries of a computation, condenses them into a
 * single set of values to show, and writes an edited set back. PositionEntries supplies the list
 * that the show, scan and store functions take; it holds pointers into the computation's records,
 * so a store changes them in place. The dynamic weighting functions also read the SD kinds from
 * PositionSds, so ShowPositionSds has to fill that first. The threshold functions work on the same
 * list and leave aiding entries out of the shown values.
 */
#include "Core/setup/computation/PositionRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "libraries/database/EnumTexts.h"
#include "libraries/database/ObsDefList.h"

namespace Rux::ComputationSetup
{

int PositionGroupOf(int obsType)
{
    switch (obsType)
    {
    case 30:
    case 31:
    case 68:
    case 69: return kGroupPosition;
    case 32: return kGroupHeight;
    case 40: return kGroupAiding;
    default: return kGroupOther;
    }
}

void SetDynamicSdKind(sAdjObsEntry& entry, uint32_t kind)
{
    // Only bits 8 to 11 change, so the SD kind in the low bits survives: mode 0x012 with kind 256
    // becomes 0x112, and with kind 0 it returns to 0x012.
    entry.sdMode = (entry.sdMode & ~kDynamicSdMask) | (kind & kDynamicSdMask);
    if ((kind & kDynamicSdMask) > 0)
        entry.flags |= kOptDynamicSd;
    else
        entry.flags &= ~kOptDynamicSd;
}

// The limit only ever goes down: with a limit of 30, an age of 20 lowers it to 20, while 40 and 3
// leave it alone.
void LowerMaxAge(CAdjustDef& computation, float age)
{
    float& limit = computation.Record().lowerLimitMaxAge;
    if (age >= 5.0f && age <= 60.0f && age < limit)
        limit = age;
}

std::vector<SystemEntry> PositionEntries(CAdjustDef& computation, const CObsDefList& observations, int systemId)
{
    std::vector<SystemEntry> out;
    for (const sObsDef* o : observations)
    {
        // An observation of another system is put in the skipped group, so one test drops both
        // foreign systems and unrelated types.
        const int group = o->systemId == systemId ? PositionGroupOf(o->type) : kGroupOther;
        if (group == kGroupOther)
            continue;
        if (sAdjObsEntry* e = computation.FindObsEntryOf(o))
            out.push_back({e, group});
    }
    return out;
}

namespace
{
int KindOf(const sAdjObsEntry& e)
{
    return static_cast<int>(e.sdMode & 0xF);
}

void SetKind(sAdjObsEntry& e, int kind)
{
    e.sdMode = (e.sdMode & ~0xFu) | (static_cast<uint32_t>(kind) & 0xF);
}

// A position or height row: kind 4 shows the definition's value, another
// kind the entry's own when positive, else the definition's; the type's
// default when nothing is positive.
void ShowOwnOrDefinition(const sAdjObsEntry& e, int unitCode, int& kind, float& value)
{
    // An entry without a kind is shown as kind 1. Kind 4 without a definition keeps the value an
    // earlier entry left.
    kind = KindOf(e) == 0 ? 1 : KindOf(e);
    const float definition = e.obs ? e.obs->stdDev : 0.0f;
    if (kind == 4)
        value = e.obs ? definition : value;
    else
        value = e.aprioriSd > 0.0f ? e.aprioriSd : definition;
    // The negated test also catches NaN. Without a definition, the default is that of a height
    // observation.
    if (!(value > 0.0f))
        value = ConvertObsStdDev(e.obs ? e.obs->type : 32, unitCode, 0.0);
}

int GroupKind(const PositionSds& sds, int group)
{
    return group == kGroupPosition ? sds.positionKind : group == kGroupHeight ? sds.heightKind : sds.aidingKind;
}

float GroupSd(const PositionSds& sds, int group)
{
    return group == kGroupPosition ? sds.position : group == kGroupHeight ? sds.height : sds.aiding;
}
} // namespace

void ShowPositionSds(const std::vector<SystemEntry>& entries, int unitCode, PositionSds& sds)
{
    for (const SystemEntry& s : entries)
    {
        const sAdjObsEntry& e = *s.entry;
        if (s.group == kGroupPosition)
            ShowOwnOrDefinition(e, unitCode, sds.positionKind, sds.position);
        else if (s.group == kGroupHeight)
            ShowOwnOrDefinition(e, unitCode, sds.heightKind, sds.height);
        else if (KindOf(e) == 0)
        {
            // Kind 0 is shown as kind 1, and the aiding value is cleared because only kind 2
            // carries one.
            sds.aidingKind = 1;
            sds.aiding = 0.0f;
        }
        else
        {
            sds.aidingKind = KindOf(e);
            if (sds.aidingKind != 2)
                sds.aiding = 0.0f;
            else
            {
                // With no positive SD here, the value of an earlier aiding entry stays; the type
                // default steps in only if that is not positive either.
                if (e.aprioriSd > 0.0f)
                    sds.aiding = e.aprioriSd;
                if (!(sds.aiding > 0.0f))
                    sds.aiding = ConvertObsStdDev(40, 25, 0.0);
            }
        }
    }
}

bool StorePositionSds(const std::vector<SystemEntry>& entries, const PositionSds& sds)
{
    if (!(sds.position > 0.0f) && !(sds.height > 0.0f) && !(sds.aiding > 0.0f))
        return false;
    for (const SystemEntry& s : entries)
    {
        // The kind is written even when the group's value is not positive. With position 0.02 and
        // height 0, height entries take the new kind but keep their old SD.
        SetKind(*s.entry, GroupKind(sds, s.group));
        const float sd = GroupSd(sds, s.group);
        if (sd > 0.0f)
            s.entry->aprioriSd = sd;
    }
    return true;
}

void ScanDynamicSd(const std::vector<SystemEntry>& entries, const PositionSds& sds, DynamicSd& dynamic)
{
    dynamic.kind = -1;
    for (const SystemEntry& s : entries)
    {
        // A group of kind 1 carries no dynamic weighting. If every entry is skipped, the kind
        // stays -1.
        if (s.group == kGroupAiding || GroupKind(sds, s.group) == 1)
            continue;
        // The last eligible entry decides the kind, while factor and offset come from the last one
        // with a kind above 0. They are kept in the entry's distanceWeight and elevationMask.
        dynamic.kind = static_cast<int>(s.entry->sdMode & kDynamicSdMask);
        if (dynamic.kind > 0)
        {
            dynamic.factor = s.entry->distanceWeight;
            dynamic.offset = s.entry->elevationMask;
        }
    }
}

bool StoreDynamicSd(const std::vector<SystemEntry>& entries, const PositionSds& sds, const DynamicSd& dynamic)
{
    if (dynamic.factor == 0.0f && dynamic.offset == 0.0f)
        return false;
    for (const SystemEntry& s : entries)
    {
        sAdjObsEntry& e = *s.entry;
        // The -1 test must come before the cast below: masked with 0xF00, -1 would set all four
        // dynamic bits.
        if (s.group == kGroupAiding || dynamic.kind == -1 || GroupKind(sds, s.group) == 1)
        {
            SetDynamicSdKind(e, 0);
            continue;
        }
        SetDynamicSdKind(e, static_cast<uint32_t>(dynamic.kind));
        if (dynamic.kind > 0)
        {
            e.distanceWeight = dynamic.factor;
            e.elevationMask = dynamic.offset;
        }
    }
    return true;
}

PositionThresholds ShowPositionThresholds(const std::vector<SystemEntry>& entries, int unitCode)
{
    PositionThresholds t;
    bool anySolution = false;
    // The smallest satellite count wins, so the start value is an upper bound; it remains 32 when
    // there is no position entry.
    t.satellites = 32.0f;
    for (const SystemEntry& s : entries)
    {
        if (s.group == kGroupAiding)
            continue;
        const sAdjObsEntry& e = *s.entry;
        const EntryThresholds v = ThresholdsOf(e);
        t.age = std::max(t.age, e.maxAge);
        t.rms = std::max(t.rms, v.rmsThreshold);
        t.rmsOn = t.rmsOn || IsRmsThresholdOn(e);
        if (s.group == kGroupHeight)
        {
            t.heightSd = std::max(t.heightSd, v.sdThreshold);
            t.heightSdOn = t.heightSdOn || IsSdThresholdOn(e);
            continue;
        }
        // The first position entry seeds the range, otherwise the initial 0 would always win the
        // minimum. Entries with 2 to 4 and 3 to 5 show 2 to 5.
        t.solutionMin = anySolution ? std::min(t.solutionMin, v.solutionMin) : v.solutionMin;
        t.solutionMax = anySolution ? std::max(t.solutionMax, v.solutionMax) : v.solutionMax;
        anySolution = true;
        t.positionSd = std::max(t.positionSd, v.sdThreshold);
        t.hdop = std::max(t.hdop, v.maxHdop);
        t.satellites = std::min(t.satellites, v.minSatellites);
        t.positionSdOn = t.positionSdOn || IsSdThresholdOn(e);
        t.solutionOn = t.solutionOn || (e.flags & kOptSolutionMode);
        t.satellitesOn = t.satellitesOn || (e.flags & kOptSatellites);
        t.hdopOn = t.hdopOn || (e.flags & kOptHdop);
    }
    // With an SD check on, the RMS is rebuilt from two horizontal parts and one vertical: SDs 0.03
    // and 0.04 give sqrt(0.0034) + 0.005, about 0.063.
    if (t.positionSdOn || t.heightSdOn)
        t.rms = static_cast<float>(
            std::sqrt(2.0 * double(t.positionSd) * t.positionSd + double(t.heightSd) * t.heightSd) + 0.005);
    if (!(t.age > 0.0f))
        t.age = GetObsTypeDefaultTimeout(32);
    // The RMS must be settled before the SD defaults below, which divide it by sqrt(3); an RMS of
    // 0.0866 gives SDs of 0.05.
    if (!(t.rms > 0.0f))
        t.rms = static_cast<float>(std::sqrt(3.0) * ConvertObsStdDev(32, unitCode, 0.0));
    if (!(t.positionSd > 0.0f))
        t.positionSd = static_cast<float>(t.rms / std::sqrt(3.0));
    if (!(t.heightSd > 0.0f))
        t.heightSd = static_cast<float>(t.rms / std::sqrt(3.0));
    return t;
}

namespace
{
void SetOption(sAdjObsEntry& e, uint32_t bit, bool on)
{
    if (on)
        e.flags |= bit;
    else
        e.flags &= ~bit;
}
} // namespace

void StorePositionThresholds(CAdjustDef& computation, const std::vector<SystemEntry>& entries, PositionThresholds rows)
{
    // An SD check counts only while the 3D RMS is not checked.
    rows.positionSdOn = rows.positionSdOn && !rows.rmsOn;
    rows.heightSdOn = rows.heightSdOn && !rows.rmsOn;
    for (const SystemEntry& s : entries)
    {
        sAdjObsEntry& e = *s.entry;
        if (s.group == kGroupAiding)
        {
            // Aiding entries lose the check bits but keep their stored age and threshold values.
            e.flags &= ~(kOptSdThreshold | kOptSolutionMode | kOptSatellites | kOptHdop);
            continue;
        }
        const bool sdOn = s.group == kGroupPosition ? rows.positionSdOn : rows.heightSdOn;
        const float sd = s.group == kGroupPosition ? rows.positionSd : rows.heightSd;
        e.maxAge = rows.age;
        e.sdMode = (e.sdMode & ~kSdThresholdKindMask) | (sdOn ? kSdThresholdKindSd : 0u);
        // One flag bit serves both the SD and the RMS check; the kind field written above tells
        // them apart.
        SetOption(e, kOptSdThreshold, sdOn || rows.rmsOn);
        EntryThresholds v = ThresholdsOf(e);
        v.sdThreshold = sd;
        // Under an SD check the RMS field repeats the SD, so 0.05 is stored in both.
        v.rmsThreshold = sdOn ? sd : rows.rms;
        // Height entries receive the solution, satellite and HDOP values too, though
        // ShowPositionThresholds reads those from position entries alone.
        SetOption(e, kOptSolutionMode, rows.solutionOn);
        v.solutionMin = rows.solutionMin;
        v.solutionMax = rows.solutionMax;
        SetOption(e, kOptSatellites, rows.satellitesOn);
        v.minSatellites = rows.satellites;
        SetOption(e, kOptHdop, rows.hdopOn);
        v.maxHdop = rows.hdop;
        SetThresholds(e, v);
        e.reservedInt76 = kThresholdVersion;
    }
    LowerMaxAge(computation, rows.age);
}

} // namespace Rux::ComputationSetup
