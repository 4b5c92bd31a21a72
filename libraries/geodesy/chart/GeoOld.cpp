/*
 * Moves 3D points through single steps or a chain of steps. The chain owns clones of its steps in
 * a forward and an inverse list, and its inverted flag picks the list that runs.
 */
#include "libraries/geodesy/chart/GeoOld.h"

namespace Rux::GeoOld
{
sPoint3D& CShiftTransform::Apply(sPoint3D& out, sPoint3D in) const
{
    const double s = inverted ? -1.0 : 1.0;
    out = {in.x + s * dx, in.y + s * dy, in.z + s * dz};
    return out;
}

sPoint3D& CAttitudeTransform::Apply(sPoint3D& out, sPoint3D in) const
{
    if (!inverted)
        CAttMat3D(roll, pitch, heading, 0, false).Apply(in);
    out = in;
    return out;
}

CCombinedTransform::CCombinedTransform(const CCombinedTransform& other) : CTransform(other)
{
    *this = other;
}

CCombinedTransform& CCombinedTransform::operator=(const CCombinedTransform& other)
{
    if (&other == this)
        return *this;
    // Both lists are cloned into locals first, so a clone that throws leaves the target's lists as
    // they were.
    std::vector<std::unique_ptr<CTransform>> f, i;
    for (const auto& step : other.forward)
        f.push_back(step->Clone());
    for (const auto& step : other.inverse)
        i.push_back(step->Clone());
    forward = std::move(f);
    inverse = std::move(i);
    inverted = other.inverted;
    return *this;
}

sPoint3D& CCombinedTransform::Apply(sPoint3D& out, sPoint3D in) const
{
    out = in;
    for (const auto& step : inverted ? inverse : forward)
    {
        const sPoint3D current = out;
        step->Apply(out, current);
    }
    return out;
}

void CCombinedTransform::Add(const CTransform& step, bool alsoInverse)
{
    forward.push_back(step.Clone());
    if (!alsoInverse)
        return;
    std::unique_ptr<CTransform> undo = step.Clone();
    undo->Invert();
    // Inverted steps go in reverse order: adding A then B gives forward A, B and inverse inverted
    // B, inverted A.
    inverse.insert(inverse.begin(), std::move(undo));
}
} // namespace Rux::GeoOld
