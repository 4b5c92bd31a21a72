/*
 * Does plain arithmetic on the terms of one budget, or carries terms from a budget o into a budget
 * b; the record is the only state. The Compute functions sum forward, water before H, and the
 * Solve functions take the same sums apart, so the two agree only under the same C and the same
 * setup bit. Changing a term seldom refreshes the sums containing it, so callers recompute
 * afterwards. Outside transfer mode, heave is carried through TaperedHeave, which also writes
 * b.delta_heave.
 */
#include "libraries/geodesy/transform/HeightBudget.h"

#include <algorithm>
#include <cmath>

#include "libraries/core/Numeric.h"
#include "libraries/ipc/TideResults.h"

namespace height_budget
{
constexpr double kNegligible = 0.001;

bool HeaveInWater(const sHeightBudget& b)
{
    return (b.setup & sHeightBudget::kHeaveInWater) != 0;
}
bool TransferMode(const sHeightBudget& b)
{
    return (b.flags & sHeightBudget::kTransferMode) != 0;
}

void Normalize(sHeightBudget& b, double& value, uint8_t bit)
{
    if (std::fabs(value) < kNegligible)
        value = 0.0;
    else
        b.flags |= bit;
}

double Hull(const sHeightBudget& b)
{
    return b.draft + b.squat + b.bathy;
}
double Heave(const sHeightBudget& b)
{
    return b.delta_heave + b.heave;
}
} // namespace height_budget
using namespace height_budget;

// The heave correction is dropped as well. H and water keep whatever they had taken from both
// terms until they are recomputed.
void ClearDeltaHeight(sHeightBudget& b)
{
    b.flags &= uint8_t(~sHeightBudget::kHasDeltaHeight);
    b.delta_heave = 0.0;
    b.delta_height = 0.0;
}

void ClearDeltaObject(sHeightBudget& b)
{
    b.flags &= uint8_t(~sHeightBudget::kHasDeltaObject);
    b.delta_object = 0.0;
    b.delta_heave = 0.0;
}

void SetDeltaHeight(sHeightBudget& b, double v)
{
    b.flags |= sHeightBudget::kHasDeltaHeight;
    b.delta_height = v;
}

void SetDeltaObject(sHeightBudget& b, double v)
{
    b.flags |= sHeightBudget::kHasDeltaObject;
    b.delta_object = v;
}

void AddDeltaHeightToH(sHeightBudget& b)
{
    b.H += b.delta_height;
}

void AddDeltaObjectToH(sHeightBudget& b)
{
    b.H += b.delta_object;
}

// H gains the whole of v, and a correction applied earlier is not taken out first, so H must not
// yet contain one.
void ApplyDeltaHeight(sHeightBudget& b, double v)
{
    SetDeltaHeight(b, v);
    b.H += v;
}

void ApplyDeltaObject(sHeightBudget& b, double v)
{
    SetDeltaObject(b, v);
    b.H += v;
}

void NormalizeDeltaHeight(sHeightBudget& b)
{
    Normalize(b, b.delta_height, sHeightBudget::kHasDeltaHeight);
}

void NormalizeDeltaObject(sHeightBudget& b)
{
    Normalize(b, b.delta_object, sHeightBudget::kHasDeltaObject);
}

void NormalizeTide(sHeightBudget& b)
{
    Normalize(b, b.tide, sHeightBudget::kHasTide);
}

void ClearTide(sHeightBudget& b)
{
    b.flags &= uint8_t(~(sHeightBudget::kHasTide | sHeightBudget::kHasDeltaHeight));
    b.id1 = b.id2 = b.id3 = b.id4 = b.id5 = -1;
    // H must give up both terms before they are zeroed below. With H 10, tide 1.2 and delta_height
    // 0.3, H becomes 8.5; this presumes that H contained both.
    b.H -= b.tide + b.delta_height;
    b.delta_height = 0.0;
    b.tide = 0.0;
    b.tide_model = 0.0;
    b.tide_offset = 0.0;
}

int32_t ApplyTideResult(sHeightBudget& b, const Rux::Tides::CTideStrategyResult& r, int32_t id)
{
    // Taking the old tide out of H first lets a repeated call replace the tide instead of adding a
    // second one. It also discards delta_height.
    ClearTide(b);
    b.id5 = id;
    b.id3 = r.first_index;
    b.id4 = r.second_index;
    b.tide_model = r.value1;
    b.tide = r.value2;
    b.id1 = r.third_index;
    b.id2 = r.fourth_index;
    b.tide_offset = b.tide - b.tide_model;
    // Without a second source the tide is a stand-in, not a measured one.
    if (b.id4 != -1)
        b.flags |= sHeightBudget::kHasTide;
    b.H += b.tide;
    return b.id2;
}

void ComputeH(sHeightBudget& b, bool C)
{
    double h = b.bathy + b.draft + b.squat + b.water;
    // When the setup bit is set, water already contains the heave, and adding it here would count
    // it twice. With bathy 20, draft 5, squat 0.2, water 1 and heave 0.3, H is 26.5 without the
    // bit and 26.2 with it. delta_height is absent because it reaches H through water.
    if (!HeaveInWater(b))
    {
        h += b.heave;
        if (C)
            h += b.delta_heave + b.delta_object;
    }
    else if (C)
        h += b.delta_object;
    b.H = h;
}

void ComputeWaterFromH(sHeightBudget& b, bool C)
{
    double w = b.H - b.bathy - b.draft - b.squat;
    if (!HeaveInWater(b))
    {
        w -= b.heave;
        if (C)
            w -= b.delta_heave + b.delta_object;
    }
    else if (C)
        w -= b.delta_object;
    b.water = w;
}

void ComputeWater(sHeightBudget& b, bool C)
{
    double w = b.tide + b.geoid;
    if (C)
        w += b.delta_height;
    if (HeaveInWater(b))
    {
        w += b.heave;
        if (C)
            w += b.delta_heave;
    }
    b.water = w;
}

void SolveDeltaHeight(sHeightBudget& b, bool C)
{
    double d = b.water - b.geoid - b.tide;
    if (HeaveInWater(b))
    {
        d -= b.heave;
        // C matters only for delta_heave here, since delta_height is the unknown. A result under
        // 0.001 is then zeroed, so water may differ from its relation by that much.
        if (C)
            d -= b.delta_heave;
    }
    b.delta_height = d;
    NormalizeDeltaHeight(b);
}

void SolveDeltaObject(sHeightBudget& b, bool C)
{
    double d = b.H - b.water - b.draft - b.squat - b.bathy;
    if (!HeaveInWater(b))
    {
        d -= b.heave;
        if (C)
            d -= b.delta_heave;
    }
    b.delta_object = d;
    NormalizeDeltaObject(b);
}

// Works from geoid and tide instead of water, so a stale water does no harm. Heave is subtracted
// once whatever the setup bit says, because H contains it once either way.
void SolveDeltaObjectFromAll(sHeightBudget& b)
{
    b.delta_object = b.H - b.delta_height - b.geoid - b.tide - b.draft - b.squat - b.bathy - b.heave - b.delta_heave;
    NormalizeDeltaObject(b);
}

void SolveDeltaHeightFromAll(sHeightBudget& b)
{
    b.delta_height = b.H - b.draft - b.squat - b.bathy - b.delta_object - b.geoid - b.tide - b.heave - b.delta_heave;
    NormalizeDeltaHeight(b);
}

void SolveTide(sHeightBudget& b, bool C)
{
    double t = b.water - b.geoid;
    if (C)
        t -= b.delta_height;
    if (HeaveInWater(b))
    {
        t -= b.heave;
        if (C)
            t -= b.delta_heave;
    }
    b.tide = t;
    // Marks the tide as derived, with the same pair MergeTide writes for a tide taken from a
    // budget without kHasTide; the flag itself is not changed.
    b.id1 = -3;
    b.id2 = -1;
}

void SolveHeave(sHeightBudget& b, bool C)
{
    if (HeaveInWater(b))
    {
        double h = b.water - b.geoid - b.tide;
        if (C)
            h -= b.delta_height + b.delta_heave;
        b.heave = h;
    }
    else
    {
        double h = b.H - b.water - b.draft - b.squat - b.bathy;
        if (C)
            h -= b.delta_heave + b.delta_object;
        b.heave = h;
    }
}

void SolveBathy(sHeightBudget& b, bool C)
{
    double d = b.H - b.draft - b.squat - b.water;
    if (!HeaveInWater(b))
    {
        d -= b.heave;
        if (C)
            d -= b.delta_heave + b.delta_object;
    }
    else if (C)
        d -= b.delta_object;
    b.bathy = d;
}

double RecomputeBudget(sHeightBudget& b, bool C)
{
    // Water reads geoid and H reads water, so another order would use stale sums. A geoid set by
    // CopyGeoid is overwritten here, because that function does not copy the three parts.
    b.geoid = b.geoid_part + b.level + b.offset;
    ComputeWater(b, C);
    ComputeH(b, C);
    return b.H;
}

double UpdateHeightBudget(sHeightBudget& b, bool C)
{
    return RecomputeBudget(b, C);
}

void CopyGeoid(sHeightBudget& b, const sHeightBudget& o)
{
    b.geoid = o.geoid;
}

void MergeTide(sHeightBudget& b, const sHeightBudget& o)
{
    const bool mine = (b.flags & sHeightBudget::kHasTide) != 0;
    const bool theirs = (o.flags & sHeightBudget::kHasTide) != 0;
    // A flagged tide in b wins over o's. H and water are not adjusted in any branch.
    if (mine)
        return;
    if (theirs)
    {
        b.flags |= sHeightBudget::kHasTide;
        b.tide = o.tide;
        b.id1 = o.id1;
        b.id2 = o.id2;
        return;
    }
    b.tide = o.tide;
    b.id1 = -3;
    b.id2 = -1;
}

double TaperedHeave(sHeightBudget& b, const sHeightBudget& o)
{
    double s = Heave(o);
    const double t = b.taper_length;
    const double xb = std::fabs(b.bathy), xo = std::fabs(o.bathy);
    if (t == 0.0)
    {
        b.delta_heave = 0.0;
        return -s;
    }
    // Tested before the depth limits, so a b depth of 0.5 gets the full heave even with taper 10
    // and an o depth of 30.
    if (t >= 999.0 || xb <= 1.0)
    {
        b.delta_heave = s;
        return 0.0;
    }
    if (t <= xb || t <= xo)
    {
        b.delta_heave = 0.0;
        return -s;
    }
    b.delta_heave = s;
    if (s == 0.0)
        return 0.0;
    // The ratio rescales heave already weakened at o's depth to b's depth; up to a depth of 1, o's
    // weight counts as 1. For s 0.4 and a resulting factor of 0.5, delta_heave is 0.2 and the
    // return value -0.2.
    if (xo <= 1.0)
        b.delta_heave = GetCosineTaper(t, xb) * s;
    else
        b.delta_heave = GetCosineTaper(t, xb) / GetCosineTaper(t, xo) * s;
    return b.delta_heave - s;
}

uint8_t TransferH(sHeightBudget& b, const sHeightBudget& o)
{
    // Swaps o's hull terms for b's: H 30 with hull 28 in o and 18 in b gives 20, before the heave
    // change.
    b.H = o.H - Hull(o) + Hull(b);
    if (TransferMode(b))
        b.H += Heave(b) - Heave(o);
    else
        b.H += TaperedHeave(b, o);
    if (!(b.flags & sHeightBudget::kHasDeltaHeight))
        b.delta_height = o.delta_height;
    if (b.flags & sHeightBudget::kHasDeltaObject)
        b.delta_object = b.delta_object - o.delta_height - o.delta_heave;
    else
        b.delta_object = o.delta_object;
    NormalizeDeltaHeight(b);
    NormalizeDeltaObject(b);
    b.SD = std::max(b.SD, o.SD);
    return b.flags;
}

void TransferDeltaObjectOffset(sHeightBudget& b, const sHeightBudget& o)
{
    if (b.flags & sHeightBudget::kHasDeltaObject)
        b.delta_object -= o.delta_height + o.delta_heave;
    else
        b.H += b.delta_height + b.delta_heave;
    NormalizeDeltaObject(b);
}

void TransferDeltaHeight(sHeightBudget& b, const sHeightBudget& o)
{
    // Chosen so that correction, geoid and tide add up alike in both budgets: 0.1 + 45 + 1 in o
    // against 45.2 + 0.7 in b gives 0.2. The heave change is then compensated.
    double d = o.delta_height + o.geoid + o.tide - (b.geoid + b.tide);
    if (TransferMode(b))
        d += Heave(o) - Heave(b);
    else
        d -= TaperedHeave(b, o);
    b.delta_height = d;
    NormalizeDeltaHeight(b);
}

void TransferDeltaObject(sHeightBudget& b, const sHeightBudget& o)
{
    // b.H must already be final, because the correction absorbs the difference between the two
    // heights once their hull terms are removed.
    double d = o.delta_object - o.H + Hull(o) + b.H - Hull(b);
    if (TransferMode(b))
        d += Heave(o) - Heave(b);
    else
        d -= TaperedHeave(b, o);
    b.delta_object = d;
    NormalizeDeltaObject(b);
}

void TransferWater(sHeightBudget& b, const sHeightBudget& o)
{
    double w = o.water - (o.geoid + o.tide) + (b.geoid + b.tide);
    if (HeaveInWater(b))
    {
        if (TransferMode(b))
            w += -Heave(o) + Heave(b);
        else
            w += TaperedHeave(b, o);
    }
    b.water = w;
}

double ConvertHeightReference(int from, int to, double a, double p, double q)
{
    auto base = [](int level) { return level == 0 || level == 1; };
    if (from == to || (base(from) && base(to)))
        return a;
    if (from == 2)
    {
        if (base(to))
            return a - p - q;
        if (to == 3)
            return a - p;
    }
    else if (from == 3)
    {
        if (base(to))
            return a - q;
        if (to == 2)
            return a + p;
    }
    else if (base(from))
    {
        if (to == 2)
            return a + p + q;
        if (to == 3)
            return a + q;
    }
    // Reached for a level outside 0 to 3, which leaves a unchanged. For known levels, a 50, p 2
    // and q 30 turn level 2 into 48 at level 3 and 18 at level 0.
    return a;
}
