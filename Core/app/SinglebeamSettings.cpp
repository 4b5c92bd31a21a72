// The single-beam part of the echosounder definitions: frequencies and the
// transducer draft from the template's "Singlebeam" records.
#include "Core/app/SinglebeamSettings.h"

#include <cstring>

#include "libraries/database/HdrLookups.h"
#include "libraries/database/HdrRecordIds.h"

namespace Rux::App
{
namespace
{
// Edits each definition's raw bytes in place, reading and writing fields by fixed offsets. A
// definition leads to its system, and a system of the single-beam type to its record, which can
// supply frequencies and draft; the options bit is then matched to the frequency mode. The
// sound-velocity reference is checked last, for every definition, with or without a record.
constexpr size_t kSbFrequencyMode = 658;
constexpr size_t kSbFrequencies = 660;
constexpr size_t kSbSoundVelocityObs = 668;
constexpr size_t kSbDraft = 672;
constexpr size_t kSbOptions = 760;
constexpr uint32_t kSbOldLayoutBit = 0x8000;
constexpr int kSbSoundVelocityObsType = 81;
constexpr int kSbSinglebeamType = 1;
// Fields of the "Singlebeam" record.
constexpr size_t kSbRecordNode = 12;
constexpr size_t kSbRecordFrequencies = 16;
constexpr size_t kSbRecordType = 28;
constexpr size_t kSbRecordDraft = 188;
// The draft is the last field read, so a record must reach its end: 188 + 4 = 192 bytes.
constexpr size_t kSbRecordMinimum = kSbRecordDraft + 4;

// Copying bytes avoids unaligned access. The offset is not checked here, so the caller must know
// the buffer is long enough.
template <typename T> T SbGet(const BYTE* bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}
template <typename T> void SbPut(BYTE* bytes, size_t offset, T value)
{
    std::memcpy(bytes + offset, &value, sizeof value);
}

// The system's first "Singlebeam" record, with its size known.
const sHdrEntry* SbRecordOf(const CHdrList& header, const sSysDef& system)
{
    const void* payload = FindSinglebeamRecord(header, &system, nullptr, nullptr);
    if (payload == nullptr)
        return nullptr;
    // The lookup yields only the payload, so the entry is found again by pointer to learn its
    // size. A record that is too short gives null, and no later one is tried.
    for (const sHdrEntry* e : header.EntriesOf(HdrId::Singlebeam_iH1475))
        if (e->data() == payload)
            return e->Size >= kSbRecordMinimum ? e : nullptr;
    return nullptr;
}
} // namespace

void ApplySinglebeamRecords(CEsDtmDefList& definitions, const CSysDefList& systems, const CHdrList& header,
                            const CNodeDefList& nodes, const CObjDefList& objects, const CObsDefList& observations,
                            const std::function<bool(const sSysDef&)>& draftAllowed)
{
    for (sEsDtmDef* d : definitions)
    {
        const sSysDef* system = systems.FindById(d->systemId);
        const sHdrEntry* record = system && system->type == kSbSinglebeamType ? SbRecordOf(header, *system) : nullptr;
        if (record)
        {
            const BYTE* r = record->data();
            uint32_t options = SbGet<uint32_t>(d->bytes, kSbOptions);
            // One zero is enough to replace both frequencies: a stored 200 and 0 with a record of
            // 210 and 33 becomes 210 and 33.
            if (SbGet<float>(d->bytes, kSbFrequencies) == 0.0f || SbGet<float>(d->bytes, kSbFrequencies + 4) == 0.0f)
            {
                std::memcpy(d->bytes + kSbFrequencies, r + kSbRecordFrequencies, 8);
                // Must come before the bit is recomputed from the mode below, or a set bit could
                // be lost.
                if (options & kSbOldLayoutBit)
                    SbPut<uint16_t>(d->bytes, kSbFrequencyMode, 2);
            }
            // An empty function is tested first, since calling one would throw.
            if (!draftAllowed || draftAllowed(*system))
            {
                const int32_t type = SbGet<int32_t>(r, kSbRecordType);
                if (type == 3)
                {
                    std::memcpy(d->bytes + kSbDraft, r + kSbRecordDraft, 4);
                }
                else if (type == 1)
                {
                    // Here the draft is computed from the node and its object: 5.0 - 1.2 - 0.8
                    // gives 3.0. If either is not found, the stored draft stays.
                    const sNodeDef* node = nodes.FindByAltId(SbGet<int32_t>(r, kSbRecordNode));
                    const sObjDef* object = node ? objects.FindById(node->objectId) : nullptr;
                    if (object)
                        SbPut<float>(d->bytes, kSbDraft, float(object->referenceValue - node->z - object->valueG));
                }
            }
            options = SbGet<uint16_t>(d->bytes, kSbFrequencyMode) == 2 ? options | kSbOldLayoutBit
                                                                       : options & ~kSbOldLayoutBit;
            SbPut<uint32_t>(d->bytes, kSbOptions, options);
        }
        const int32_t svObs = SbGet<int32_t>(d->bytes, kSbSoundVelocityObs);
        const sObsDef* obs = svObs ? observations.FindById(svObs) : nullptr;
        // Zero means no observation is named; an unknown id or one of another type is reset to
        // that.
        if (svObs != 0 && (obs == nullptr || obs->type != kSbSoundVelocityObsType))
            SbPut<int32_t>(d->bytes, kSbSoundVelocityObs, 0);
    }
}
} // namespace Rux::App
