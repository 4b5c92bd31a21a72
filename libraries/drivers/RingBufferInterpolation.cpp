// Values at any time from a sensor ring buffer: the pair of records to use under
// the time limit, linear weights under the extrapolation limit, unwrapping of
// angles, calibration and lever-arm reductions.
#include "libraries/database/EnumTexts.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/drivers/RingBuffer.h"
#include "libraries/drivers/SensorLeverArm.h"
#include "libraries/geometry/LeverArm.h"

#include <algorithm>
#include <cmath>

// Picks two records for the wanted time and says how to use them. 0 means no usable pair, and the
// outputs are then left untouched. 1 means one record serves alone, returned as both earlier and
// later. 2 means the time lies between the pair. 3 means the pair was taken at an end of the
// buffer or beside a gap, so the weights may extrapolate. The search relies on records sorted by
// ascending time.
int CRingBuffer::FindInterpolationPair(const CRUXTime& time, CRUXTime& earlierTime, CRUXTime& laterTime,
                                       const void*& earlier, const void*& later) const
{
    if (!time.IsValid() || m_count == 0)
        return 0;
    // A limit of zero or below switches off all the gap checks in this method, since each one
    // first tests gap > 0.0.
    const double gap = m_timeLimit;
    int e = 0;
    int l = 0;
    int code = 0;
    if (time == m_lastTime)
    {
        e = l = m_count - 1;
        code = 1;
    }
    else if (time > m_lastTime)
    {
        // The limit itself still counts as near enough: with a limit of 2, a time 2 after the
        // newest record is accepted and one 2.1 after it is refused.
        if (gap > 0.0 && time - m_lastTime > gap)
            return 0;
        if (m_count == 1)
            code = 1;
        else
        {
            // Beyond the newest record, the last two supply the slope for extrapolation;
            // ComputeWeights caps how far it is followed.
            e = m_count - 2;
            l = m_count - 1;
            code = 3;
        }
    }
    else if (time == m_firstTime)
    {
        code = 1;
    }
    else if (time < m_firstTime)
    {
        if (gap > 0.0 && m_firstTime - time > gap)
            return 0;
        if (m_count == 1)
            code = 1;
        else
        {
            e = 0;
            l = 1;
            code = 3;
        }
    }
    else
    {
        // Only times strictly between the first and last record get here, so there are at least
        // two records and the time stays between lo and hi. With records at 0, 10, 20, 30 and 40
        // and a time of 25, mid 2 moves lo to 2, mid 3 moves hi to 3, and the loop ends on that
        // pair.
        int lo = 0;
        int hi = m_count - 1;
        while (hi - lo > 1)
        {
            const int mid = lo + (hi - lo) / 2;
            const CRUXTime& t = TimeAt(mid);
            if (time > t)
                lo = mid;
            else if (time == t)
            {
                // Making both bounds equal marks an exact hit, which the test after the loop
                // recognises.
                lo = hi = mid;
                break;
            }
            else
                hi = mid;
        }
        if (lo == hi || time == TimeAt(hi) || time == TimeAt(lo))
        {
            e = l = (lo != hi && time == TimeAt(hi)) ? hi : lo;
            code = 1;
        }
        else
        {
            e = lo;
            l = hi;
            code = 2;
            if (gap > 0.0)
            {
                // Across a gap, use the two records on the near side instead.
                if (TimeAt(hi) - time > gap)
                {
                    // The later record is too far away, so the earlier one must be within the
                    // limit or nothing is usable. With a limit of 5, records at 8, 10 and 20 and a
                    // time of 12, 20 is 8 away and 10 is 2 away, so the pair becomes 8 and 10,
                    // extrapolated forward.
                    if (time - TimeAt(lo) > gap)
                        return 0;
                    e = lo > 0 ? lo - 1 : lo;
                    l = lo;
                    code = 3;
                }
                if (time - TimeAt(e) > gap)
                {
                    if (e == m_count - 1)
                        return 0;
                    e = l;
                    // The min keeps the index inside the buffer. If l was already the newest
                    // record, both outputs name that record and ComputeWeights, seeing a span of
                    // zero, gives it the full weight.
                    l = std::min(l + 1, m_count - 1);
                    code = 3;
                }
            }
        }
    }
    earlier = RecordAt(e);
    later = RecordAt(l);
    earlierTime = TimeAt(e);
    laterTime = TimeAt(l);
    return code;
}

// Turns the position of the time relative to the pair into two weights that sum to 1 in every
// branch. Callers skip it for code 1, where one record serves alone.
void CRingBuffer::ComputeWeights(const CRUXTime& time, const CRUXTime& earlierTime, const CRUXTime& laterTime,
                                 double& earlierWeight, double& laterWeight) const
{
    const double a = time - earlierTime;
    const double b = laterTime - earlierTime;
    const double L = m_extrapolationLimit;
    double c = 0.0;
    // Written as a negation so that a span that is not a number is caught along with a zero or
    // reversed one; the divisions below need a positive b.
    if (!(b > 0.0))
    {
        earlierWeight = 0.0;
        laterWeight = 1.0;
        return;
    }
    // At or before the earlier record the later weight is zero or negative, and its reach is
    // capped at L. With b = 10, a = -30 and L = 10, c is -1, giving weights 2 and -1. With L = 0
    // the earlier value is simply held.
    if (!(a > 0.0))
        c = L != 0.0 ? std::max(-L, a) / b : 0.0;
    else if (a >= b)
    {
        if (L == 0.0)
        {
            earlierWeight = 0.0;
            laterWeight = 1.0;
            return;
        }
        // Only the overshoot past the later record is capped. With b = 10, a = 25 and L = 5, the
        // overshoot of 15 becomes 5, c is 1.5 and the weights are -0.5 and 1.5.
        c = std::min(L, a - b) / b + 1.0;
    }
    else
        c = a / b;
    laterWeight = c;
    earlierWeight = 1.0 - c;
}

namespace
{
sLeverArm ArmOf(const double* arm)
{
    return sLeverArm{arm[0], arm[1], arm[2]};
}
} // namespace

// The order argument acts as a switch here and in the lever-arm methods below: a negative value
// selects rotation order 0, while zero or more selects m_rotationOrder, not the number passed.
// Without a lever arm the induced heave is 0.
double CRingBuffer::GetInducedHeave(double pitch, double roll, int order) const
{
    if (!m_leverArm)
        return 0.0;
    return LeverArmHeightChange(ArmOf(GetLeverArm()), pitch, roll, order < 0 ? 0 : m_rotationOrder);
}

double CRingBuffer::GetInducedHeaveChange(double pitch, double roll, double pitch2, double roll2, int order) const
{
    if (!m_leverArm)
        return 0.0;
    return LeverArmHeightChangeDifference(ArmOf(GetLeverArm()), pitch, roll, pitch2, roll2,
                                          order < 0 ? 0 : m_rotationOrder);
}

// Without a lever arm the heave comes back as given and the mean arguments play no part.
double CRingBuffer::CorrectHeave(double pitch, double roll, double heave, double pitchMean, double rollMean,
                                 double heaveMean, int order) const
{
    if (!m_leverArm)
        return heave;
    return SubtractLeverArmHeightChange(ArmOf(GetLeverArm()), pitch, roll, heave, pitchMean, rollMean, heaveMean,
                                        order < 0 ? 0 : m_rotationOrder);
}

double CRingBuffer::AddInducedHeaveChange(double pitch, double roll, double value, double pitch2, double roll2,
                                          double unused, int order) const
{
    if (!m_leverArm)
        return value;
    return AddLeverArmHeightChange(ArmOf(GetLeverArm()), pitch, roll, value, pitch2, roll2, unused,
                                   order < 0 ? 0 : m_rotationOrder);
}

double CRingBuffer::RemoveLeverArm(double value, const sObsDef* def, double pitch, double roll, int order) const
{
    if (!m_leverArm)
        return value;
    const double* arm = GetLeverArm();
    // The leading :: is needed: inside the class the plain name would find this member instead of
    // the free function taking x, y and z.
    return ::RemoveLeverArm(arm[0], arm[1], arm[2], value, def, pitch, roll, order < 0 ? 0 : m_rotationOrder);
}

double CRingBuffer::ApplyLeverArm(double value, const sObsDef* def, double pitch, double roll, int order) const
{
    if (!m_leverArm)
        return value;
    const double* arm = GetLeverArm();
    return ::ApplyLeverArm(arm[0], arm[1], arm[2], value, def, pitch, roll, order < 0 ? 0 : m_rotationOrder);
}

// Interpolates one value, then adds corrections, wraps it into its range, scales it and removes
// the lever arm, in that order. Wrapping precedes scaling, so the range limits apply to unscaled
// values. On failure value is left untouched.
bool CNavRingBuffer::InterpolateValue(const CRUXTime& time, const sObsDef* def, double& value, double pitch,
                                      double roll, int leverArmSwitch) const
{
    CRUXTime t1;
    CRUXTime t2;
    const void* r1 = nullptr;
    const void* r2 = nullptr;
    const int code = FindInterpolationPair(time, t1, t2, r1, r2);
    if (code == 0 || !r1 || !r2)
        return false;
    // These starting weights take the later record whole, which is what code 1 needs as both
    // pointers then name the same record.
    double w1 = 0.0;
    double w2 = 1.0;
    if (code != 1)
        ComputeWeights(time, t1, t2, w1, w2);
    const double x1 = static_cast<const sNavBufEntry*>(r1)->value;
    double x2 = static_cast<const sNavBufEntry*>(r2)->value;
    // Angles are interpolated the short way round and wrapped back into their range.
    if (m_rangeSpan > 0.0 && std::fabs(x2 - x1) > m_rangeSpan / 2.0)
        x2 += x2 > x1 ? -m_rangeSpan : m_rangeSpan;
    // With a range of 0 to 360, 350 and 10 differ by more than 180, so 10 becomes 370. Weights
    // 0.25 and 0.75 then give 365, which the wrapping below turns into 5.
    double v = x1 * w1 + x2 * w2;
    if (def)
        v += def->correction1 + def->correction2;
    // Values come unchecked from a module's history block: one that is not a number
    // or infinite is no value, and one far outside the range is first brought within
    // a span of it (stepping span by span would never end for 1e17 and beyond).
    if (!std::isfinite(v))
        return false;
    if (m_rangeSpan > 0.0)
    {
        // After fmod at most one step of the loops below remains. For a range of 0 to 360, 1090
        // becomes 360 + fmod(730, 360) = 370, and the loop brings it to 10.
        if (v > m_rangeMax + m_rangeSpan)
            v = m_rangeMax + std::fmod(v - m_rangeMax, m_rangeSpan);
        else if (v < m_rangeMin - m_rangeSpan)
            v = m_rangeMin - std::fmod(m_rangeMin - v, m_rangeSpan);
        while (v > m_rangeMax)
            v -= m_rangeSpan;
        while (v < m_rangeMin)
            v += m_rangeSpan;
    }
    // A scale of 0 is an unset scale, as in the calibration of every other value.
    if (def && def->scaleFactor != 0.0)
        v *= def->scaleFactor;
    // A negative leverArmSwitch turns the reduction off. Pitch and roll are the caller's, so they
    // should belong to the same time as the value.
    if (leverArmSwitch >= 0 && def && m_leverArm)
    {
        const int sign = GetObsHeightKind(def);
        if (sign != 0)
            v = RemoveLeverArmHeight(ArmOf(GetLeverArm()), v, sign > 0, pitch, roll, m_rotationOrder);
    }
    value = v;
    return true;
}

// Interpolates pitch, roll and heave separately and reports in mask which of them were obtained.
// Once a record pair is found it returns true even if mask is 0, so callers must check the bits: a
// missing component is written as 0. Every output pointer may be null, and a null definition skips
// its component. When no pair is found, no output is written.
bool CVRURingBuffer::InterpolateAttitude(const CRUXTime& time, const sObsDef* pitchDef, const sObsDef* rollDef,
                                         const sObsDef* heaveDef, double* pitch, double* roll, double* heave,
                                         double* pitchMean, double* rollMean, double* heaveMean, int* rotationOrder,
                                         int* mask, double* pitchSd, double* rollSd, double* heaveSd) const
{
    CRUXTime t1;
    CRUXTime t2;
    const void* p1 = nullptr;
    const void* p2 = nullptr;
    const int code = FindInterpolationPair(time, t1, t2, p1, p2);
    if (code == 0 || !p1 || !p2)
        return false;
    double w1 = 0.0;
    double w2 = 1.0;
    if (code != 1)
        ComputeWeights(time, t1, t2, w1, w2);
    const auto* a = static_cast<const sVRUBufEntry*>(p1);
    const auto* b = static_cast<const sVRUBufEntry*>(p2);
    const bool averaging = m_window > 0.0;

    double p = 0, r = 0, h = 0, pm = 0, rm = 0, hm = 0, psd = 0, rsd = 0, hsd = 0;
    int m = 0;
    // Both records must hold a valid pitch, because the weighted sum mixes the two.
    if (pitchDef && a->IsPitchValid() && b->IsPitchValid())
    {
        p = ApplyCalibration(a->pitch * w1 + b->pitch * w2, pitchDef);
        if (averaging)
            pm = ApplyCalibration(a->pitchMean * w1 + b->pitchMean * w2, pitchDef);
        // Corrections shift a value without changing its spread, so only the size of the scale is
        // applied; a scale of -1 does not flip the sign of the deviation.
        psd = std::fabs(pitchDef->scaleFactor) * (a->pitchSd * w1 + b->pitchSd * w2);
        m = sVRUBufEntry::kPitchValid;
    }
    if (rollDef && a->IsRollValid() && b->IsRollValid())
    {
        r = ApplyCalibration(a->roll * w1 + b->roll * w2, rollDef);
        if (averaging)
            rm = ApplyCalibration(a->rollMean * w1 + b->rollMean * w2, rollDef);
        rsd = std::fabs(rollDef->scaleFactor) * (a->rollSd * w1 + b->rollSd * w2);
        m |= sVRUBufEntry::kRollValid;
    }
    if (heaveDef && a->IsHeaveValid() && b->IsHeaveValid())
    {
        const sVRUBufEntry* ha = a;
        const sVRUBufEntry* hb = b;
        double hw1 = w1;
        double hw2 = w2;
        if (m_heaveDelay != 0.0)
        {
            // Heave lags the angles: it comes from the records around the delayed time.
            const CRUXTime delayed = time - m_heaveDelay;
            CRUXTime d1;
            CRUXTime d2;
            const void* q1 = nullptr;
            const void* q2 = nullptr;
            const int delayedCode = FindInterpolationPair(delayed, d1, d2, q1, q2);
            // If no pair exists around the delayed time, heave stays with the undelayed pair and
            // weights set above.
            if (delayedCode != 0 && q1 && q2)
            {
                ha = static_cast<const sVRUBufEntry*>(q1);
                hb = static_cast<const sVRUBufEntry*>(q2);
                // Reset first, because for code 1 ComputeWeights is skipped and the weights of the
                // undelayed time would remain.
                hw1 = 0.0;
                hw2 = 1.0;
                if (delayedCode != 1)
                    ComputeWeights(delayed, d1, d2, hw1, hw2);
            }
        }
        h = ApplyCalibration(ha->heave * hw1 + hb->heave * hw2, heaveDef);
        if (averaging)
            hm = ApplyCalibration(ha->heaveMean * hw1 + hb->heaveMean * hw2, heaveDef);
        hsd = std::fabs(heaveDef->scaleFactor) * (ha->heaveSd * hw1 + hb->heaveSd * hw2);
        m |= sVRUBufEntry::kHeaveValid;
        // The correction needs real angles: without this test a missing pitch or roll would enter
        // as 0. The angles used are those at the requested time, not the delayed one.
        if (m_leverArm && pitchDef && rollDef && a->IsRollPitchValid() && b->IsRollPitchValid())
        {
            // The -1 makes CorrectHeave work with rotation order 0.
            if (averaging)
                h = CorrectHeave(p, r, h, pm, rm, hm, -1);
            else
                h = CorrectHeave(p, r, h, 0.0, 0.0, 0.0, -1);
        }
    }
    if (pitch)
        *pitch = p;
    if (roll)
        *roll = r;
    if (heave)
        *heave = h;
    if (pitchMean)
        *pitchMean = pm;
    if (rollMean)
        *rollMean = rm;
    if (heaveMean)
        *heaveMean = hm;
    if (pitchSd)
        *pitchSd = psd;
    if (rollSd)
        *rollSd = rsd;
    if (heaveSd)
        *heaveSd = hsd;
    if (rotationOrder)
        *rotationOrder = m_rotationOrder;
    if (mask)
        *mask = m;
    return true;
}
