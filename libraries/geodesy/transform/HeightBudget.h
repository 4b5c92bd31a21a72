#pragma once
// The height budget: the chain of additive terms that reduces the height of a
// node or sounding to the vertical datum (measured depth, draft, squat, heave,
// a water level built from the tide and the vertical separation, and three
// optional corrections), and the arithmetic on it: computing the height,
// solving for one term from the others, taking the tide from a tide strategy
// result and carrying terms from one budget to another, the heave weakened
// with depth by a raised-cosine taper.
//
// The relations (C: with corrections; S: the heave belongs to the water level):
//   geoid = geoid_part + level + offset
//   water = tide + geoid [+ delta_height if C] [+ heave [+ delta_heave if C] if S]
//   H     = bathy + draft + squat + water [+ heave [+ delta_heave + delta_object if C] if not S]
//           [+ delta_object if C and S]
//
// All operations are plain functions on records the caller owns; bytes of the
// record not named here belong to its owner and are never touched.
#include <cstddef>
#include <cstdint>

namespace Rux::Tides
{
class CTideStrategyResult;
}

struct sHeightBudget
{
    uint8_t owner0[6];
    uint8_t setup; // kHeaveInWater
    uint8_t flags; // kTransferMode, kHasDeltaHeight, kHasDeltaObject, kHasTide; 0: the budget holds nothing
    uint8_t owner8[16];
    int32_t obj;
    int32_t obs;
    uint8_t owner32[4];
    float taper_length; // 0: the heave is not carried; 999 and above: carried in full
    double H;
    double SD; // below 0: unusable
    double heave;
    double bathy;
    double draft;
    double squat;
    double tide;
    double tide_model;
    double tide_offset;
    double geoid_part;
    double level;
    double offset;
    double geoid;
    double water;
    uint8_t owner152[8];
    double delta_heave;
    double delta_height;
    double delta_object;
    int32_t id1, id2, id3, id4, id5;
    uint8_t owner204[4];

    static constexpr uint8_t kHeaveInWater = 0x01; // setup
    static constexpr uint8_t kTransferMode = 0x01; // flags: carry the heave by its plain difference
    static constexpr uint8_t kHasDeltaHeight = 0x04;
    static constexpr uint8_t kHasDeltaObject = 0x08;
    static constexpr uint8_t kHasTide = 0x20;
};
static_assert(sizeof(sHeightBudget) == 208);
static_assert(offsetof(sHeightBudget, setup) == 6);
static_assert(offsetof(sHeightBudget, flags) == 7);
static_assert(offsetof(sHeightBudget, obj) == 24);
static_assert(offsetof(sHeightBudget, taper_length) == 36);
static_assert(offsetof(sHeightBudget, H) == 40);
static_assert(offsetof(sHeightBudget, heave) == 56);
static_assert(offsetof(sHeightBudget, tide) == 88);
static_assert(offsetof(sHeightBudget, geoid_part) == 112);
static_assert(offsetof(sHeightBudget, geoid) == 136);
static_assert(offsetof(sHeightBudget, water) == 144);
static_assert(offsetof(sHeightBudget, delta_heave) == 160);
static_assert(offsetof(sHeightBudget, delta_object) == 176);
static_assert(offsetof(sHeightBudget, id1) == 184);
static_assert(offsetof(sHeightBudget, id5) == 200);

// Corrections.
void ClearDeltaHeight(sHeightBudget& b);
void ClearDeltaObject(sHeightBudget& b);
void SetDeltaHeight(sHeightBudget& b, double v);
void SetDeltaObject(sHeightBudget& b, double v);
void AddDeltaHeightToH(sHeightBudget& b);
void AddDeltaObjectToH(sHeightBudget& b);
void ApplyDeltaHeight(sHeightBudget& b, double v);
void ApplyDeltaObject(sHeightBudget& b, double v);
// A value below 0.001 in magnitude becomes exactly 0 and leaves its present
// bit as it was; any other value sets the bit.
void NormalizeDeltaHeight(sHeightBudget& b);
void NormalizeDeltaObject(sHeightBudget& b);
void NormalizeTide(sHeightBudget& b);

// Tide.
void ClearTide(sHeightBudget& b);
// The tide of a strategy result replaces the budget's; returns the result's
// fourth identifier (id2).
int32_t ApplyTideResult(sHeightBudget& b, const Rux::Tides::CTideStrategyResult& r, int32_t id);

// Relations and solves.
void ComputeH(sHeightBudget& b, bool C);
void ComputeWaterFromH(sHeightBudget& b, bool C);
void ComputeWater(sHeightBudget& b, bool C);
void SolveDeltaHeight(sHeightBudget& b, bool C);
void SolveDeltaObject(sHeightBudget& b, bool C);
void SolveDeltaObjectFromAll(sHeightBudget& b);
void SolveDeltaHeightFromAll(sHeightBudget& b);
void SolveTide(sHeightBudget& b, bool C);
void SolveHeave(sHeightBudget& b, bool C);
void SolveBathy(sHeightBudget& b, bool C);
// geoid, water and H from their relations, in that order; returns H.
double RecomputeBudget(sHeightBudget& b, bool C);
double UpdateHeightBudget(sHeightBudget& b, bool C);

// Carrying terms from budget o into budget b.
void CopyGeoid(sHeightBudget& b, const sHeightBudget& o);
void MergeTide(sHeightBudget& b, const sHeightBudget& o);
uint8_t TransferH(sHeightBudget& b, const sHeightBudget& o);
void TransferDeltaObjectOffset(sHeightBudget& b, const sHeightBudget& o);
void TransferDeltaHeight(sHeightBudget& b, const sHeightBudget& o);
void TransferDeltaObject(sHeightBudget& b, const sHeightBudget& o);
void TransferWater(sHeightBudget& b, const sHeightBudget& o);
// Sets b's delta_heave to o's heave carried over the taper at b's depth;
// returns the change of the carried heave.
double TaperedHeave(sHeightBudget& b, const sHeightBudget& o);

// Four reference levels: 0 and 1 coincide, 3 lies q above them and 2 lies p
// above 3. Returns a, given at level `from`, expressed at level `to`.
double ConvertHeightReference(int from, int to, double a, double p, double q);
inline double ToReference2(int from, double a, double p, double q)
{
    return ConvertHeightReference(from, 2, a, p, q);
}
inline double ToReference1(int from, double a, double p, double q)
{
    return ConvertHeightReference(from, 1, a, p, q);
}
