#pragma once
// How a computation weighs satellite and differential-correction
// observations, as the GPS system page and the reference-station page show
// and store it: the pseudo-range standard deviation (the computation's own
// value or the observation definition's), elevation weighting and masking,
// distance weighting and the age threshold of the corrections. Every rule
// works on the computation's entries of one system's observations; the
// first entry decides what is shown, and a store writes all of them.
#include <vector>

#include "libraries/database/AdjustDef.h"

class CNodeDefList;

namespace Rux::ComputationSetup
{

// Standard-deviation kinds of an entry (low 4 bits of its mode word).
inline constexpr int kSdNone = 1;       // height aiding: no value
inline constexpr int kSdOwn = 2;        // the computation's own a-priori value
inline constexpr int kSdDefinition = 4; // the observation definition's value

// Entry option bits.
inline constexpr uint32_t kOptDistanceWeighting = 0x1;
inline constexpr uint32_t kOptElevationWeighting = 0x2;
inline constexpr uint32_t kOptElevationMasking = 0x4;

int EntrySdKind(const sAdjObsEntry& entry);
void SetEntrySdKind(sAdjObsEntry& entry, int kind);

struct ShownSd
{
    int kind = kSdOwn;
    float value = 0.0f;
    bool readOnly = false; // the definition's value is shown
};

// The pseudo-range row: kind 0 shows as 2; kind 4 shows the definition's
// value; otherwise the entry's value when positive, else the definition's;
// a value that still is not positive becomes the default of type 20 in
// metres.
ShownSd PseudoRangeSd(const sAdjObsEntry& entry);
// The height-aiding rows: kind 0 shows as 1 with no value; under kind 2 the
// entry's value when positive, else the default of type 40 in the survey
// unit; under other kinds 0.
ShownSd HeightAidingSd(const sAdjObsEntry& entry);

// A number typed into a value cell: its absolute value, 0 for text that is
// no number (unit labels after the number are ignored).
float ReadCellNumber(const char* text);
// The same number with its sign.
float ReadSignedCellNumber(const char* text);

// Writes the pseudo-range kind and the absolute value to every entry when
// the value is positive; false (nothing written) otherwise.
bool StorePseudoRangeSd(const std::vector<sAdjObsEntry*>& entries, int kind, float value);

// The reference-station age threshold: "%0.2lf [s]", "Not Used" for 0.
CString AgeThresholdText(float age);

// Elevation weighting and masking onto every entry; a positive mask value
// is written only while masking is on.
void StoreElevationOptions(const std::vector<sAdjObsEntry*>& entries, bool weighting, bool masking, float maskValue);
// Distance weighting onto every entry; a positive weight is written only
// while weighting is on, and switching it off keeps the stored weight.
void StoreDistanceWeighting(const std::vector<sAdjObsEntry*>& entries, bool on, float weight);

// The height a system gives a computation: 1 when its height aiding (type
// 40) is active, 0 when one of its height observations (type 32) is, -1
// otherwise. Pseudo-ranges do not count: they are not a height choice.
int SystemHeightState(const CAdjustDef& computation, int systemId);

// Whether another system than `excludedSystem` positions the object in the
// computation: an active GPS or position observation from one of its nodes.
bool HasOtherPositionSource(const CAdjustDef& computation, int objectId, const CNodeDefList* nodes, int excludedSystem);

// The entries a page edits: the computation's entry of each observation,
// entries added (from the definition) for observations that have none.
std::vector<sAdjObsEntry*> EnsureEntries(CAdjustDef& computation, const std::vector<const sObsDef*>& observations);

} // namespace Rux::ComputationSetup
