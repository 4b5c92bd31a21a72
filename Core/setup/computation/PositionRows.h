#pragma once
// How a computation trusts a position navigation system: the a-priori
// standard deviations of its position, height and height-aiding
// observations and their kinds, the dynamic weighting of those deviations,
// and the quality thresholds (age, solution mode, 3D RMS, SDs, HDOP,
// satellites) under which the real-time chain takes its positions. The
// page shows one set of values for the whole system and a store writes it
// into every entry of the group it belongs to.
#include <vector>

#include "libraries/database/AdjustDef.h"

class CObsDefList;

namespace Rux::ComputationSetup
{

// The groups of a position system's observations.
enum PositionGroup : int
{
    kGroupOther = -1,
    kGroupPosition = 0, // latitude, longitude, easting, northing (30, 31, 68, 69)
    kGroupHeight = 1,   // height (32)
    kGroupAiding = 2,   // height aiding (40)
};
int PositionGroupOf(int obsType);

// Entry option bit and kind-word field of the dynamic weighting (the
// threshold checks are the entry's own, libraries/database/AdjustDef.h).
inline constexpr uint32_t kOptDynamicSd = 0x8;
inline constexpr uint32_t kDynamicSdMask = 0xF00;

// Replaces the dynamic kind (0, 256 or 512); bit 3 follows it.
void SetDynamicSdKind(sAdjObsEntry& entry, uint32_t kind);

// An age of 5 to 60 s inclusive below the computation's lower age limit
// becomes the limit.
void LowerMaxAge(CAdjustDef& computation, float age);

struct SystemEntry
{
    sAdjObsEntry* entry;
    int group;
};
// The computation's entries of the system's position, height and height
// aiding observations, in observation-list order.
std::vector<SystemEntry> PositionEntries(CAdjustDef& computation, const CObsDefList& observations, int systemId);

// The page's working values of the SD rows; kinds 1, 2 or 4 as in GnssRows.
struct PositionSds
{
    int positionKind = 0;
    float position = 0.0f;
    int heightKind = 0;
    float height = 0.0f;
    int aidingKind = 0;
    float aiding = 0.0f;
};
// The values the entries give (later entries overwrite earlier ones);
// `unitCode` is that of the system's first height observation.
void ShowPositionSds(const std::vector<SystemEntry>& entries, int unitCode, PositionSds& sds);
// Writes kinds and positive values into the entries; false (nothing
// written) when none of the three values is positive.
bool StorePositionSds(const std::vector<SystemEntry>& entries, const PositionSds& sds);

// Dynamic weighting: kind -1 when no entry can carry it.
struct DynamicSd
{
    int kind = 0;
    float factor = 1.0f;
    float offset = 5.0f;
};
void ScanDynamicSd(const std::vector<SystemEntry>& entries, const PositionSds& sds, DynamicSd& dynamic);
// False (nothing written) when factor and offset are both 0.
bool StoreDynamicSd(const std::vector<SystemEntry>& entries, const PositionSds& sds, const DynamicSd& dynamic);

// The threshold rows, aggregated over the position and height entries.
struct PositionThresholds
{
    float age = 0.0f;
    bool solutionOn = false;
    int solutionMin = 0;
    int solutionMax = 0;
    bool rmsOn = false;
    float rms = 0.0f;
    bool positionSdOn = false;
    float positionSd = 0.0f;
    bool heightSdOn = false;
    float heightSd = 0.0f;
    bool hdopOn = false;
    float hdop = 0.0f;
    bool satellitesOn = false;
    float satellites = 0.0f;
};
PositionThresholds ShowPositionThresholds(const std::vector<SystemEntry>& entries, int unitCode);
// Writes the rows into the entries (height aiding loses its checks) and
// lowers the computation's age limit. The caller settles a maximum solution
// mode below the minimum first.
void StorePositionThresholds(CAdjustDef& computation, const std::vector<SystemEntry>& entries, PositionThresholds rows);

} // namespace Rux::ComputationSetup
