// KP placement, side codes, 3D distances and splitting of a section.
#include "libraries/geometry/Section.h"

#include "libraries/core/Numeric.h"
#include "libraries/util/PlaneGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
constexpr double PlacementDegToRad = 0.017453292519943295;
constexpr double Pi = 3.14159265358979323846;
} // namespace

void CSection::GetRecord(sSectionRecord& r) const
{
    r = {m_se, m_sn, m_sz, m_ee, m_en, m_ez, m_radius, m_startKP, m_endKP, m_value1, m_value2};
}

void CSection::SetRadius(double radius)
{
    // The last located position is located again, with the cache marked invalid first so that
    // results for the old radius are not reused.
    m_radius = radius;
    Update();
    double e = m_pE, n = m_pN;
    m_cacheValid = false;
    Locate(e, n, 0.0, 0.0);
}

void CSection::SetEndpointsAndRadius(double se, double sn, double sz, double ee, double en, double ez, double radius)
{
    m_radius = radius;
    SetEndpoints(se, sn, sz, ee, en, ez);
}

// The outputs are plain means of the two ends, so on an arc the point lies off the curve by the
// sagitta. They are filled either way; the return value only says whether the section is an arc.
bool CSection::GetChordMidpoint(double* e, double* n, double* z) const
{
    if (e)
        *e = (m_se + m_ee) / 2.0;
    if (n)
        *n = (m_sn + m_en) / 2.0;
    if (z)
        *z = (m_sz + m_ez) / 2.0;
    return IsArc();
}

bool CSection::GetCentre(double* e, double* n, double* z) const
{
    CSection fresh(*this);
    fresh.Update();
    if (e)
        *e = fresh.m_centreE;
    if (n)
        *n = fresh.m_centreN;
    if (z)
        *z = (m_sz + m_ez) / 2.0;
    return IsArc();
}

double CSection::GetDirectionAt(double e, double n)
{
    Locate(e, n, 0.0, 0.0);
    return m_direction;
}

double CSection::GetBearingToEnd(double e, double n)
{
    Locate(e, n, 0.0, 0.0);
    return m_bearingEnd;
}

// The sign follows increasing KP: with KPs falling from 5 to 2, an offset of +3, right of the
// start-to-end direction, comes back as -3.
double CSection::GetSignedOffset(double e, double n)
{
    Locate(e, n, 0.0, 0.0);
    return m_endKP < m_startKP ? -m_offset : m_offset;
}

// Right and left are judged from start to end and turned into a compass side by quadrant: on a
// heading of 90 a point to the right is south, code 4. A section without length uses the bearing
// from its point to the position instead.
int CSection::GetSideCode(double e, double n)
{
    Locate(e, n, 0.0, 0.0);
    if (m_length == 0.0)
    {
        if (m_distStart < 0.01)
            return 0;
        double b = NormalizeAngle360(m_bearingStart + 180.0);
        if (b >= 315.0 || b <= 45.0)
            return 3;
        if (b < 135.0)
            return 1;
        if (b <= 225.0)
            return 4;
        return 2;
    }
    if (std::fabs(m_offset) < 0.01)
        return 0;
    const bool right = m_offset > 0.0;
    const double d = m_direction;
    if (d >= 315.0 || d <= 45.0)
        return right ? 1 : 2;
    if (d < 135.0)
        return right ? 4 : 3;
    if (d <= 225.0)
        return right ? 2 : 1;
    return right ? 3 : 4;
}

// Measures to the straight 3D segment between the ends, even on an arc. The dot products detect a
// position beyond either end; in between, the cross product over the segment length is the
// perpendicular distance. For a segment (10, 0, 0) and a point (4, 3, 0) from its start this is 30
// / 10 = 3.
double CSection::GetDistance3D(double e, double n, double z) const
{
    const double px = e - m_se, py = n - m_sn, pz = z - m_sz;
    if (m_length == 0.0)
        return std::sqrt(px * px + py * py + pz * pz);
    const double dx = m_dE, dy = m_dN, dz = m_dZ;
    if ((e - m_ee) * dx + (n - m_en) * dy + (z - m_ez) * dz > 0.0)
        return std::sqrt((e - m_ee) * (e - m_ee) + (n - m_en) * (n - m_en) + (z - m_ez) * (z - m_ez));
    if (-(px * dx + py * dy + pz * dz) > 0.0)
        return std::sqrt(px * px + py * py + pz * pz);
    const double cx = dy * pz - dz * py, cy = dz * px - dx * pz, cz = dx * py - dy * px;
    return std::sqrt(cx * cx + cy * cy + cz * cz) / std::sqrt(dx * dx + dy * dy + dz * dz);
}

void CSection::GetClosestPoint3D(double e, double n, double z, double& pe, double& pn, double& pz) const
{
    const double len2 = m_dE * m_dE + m_dN * m_dN + m_dZ * m_dZ;
    if (m_length == 0.0 || len2 == 0.0)
    {
        pe = m_se;
        pn = m_sn;
        pz = m_sz;
        return;
    }
    // t is the fraction along the segment, held to 0..1 so that the answer stays between the ends:
    // 15 m along a 10 m segment gives 1.5, which becomes 1.
    double t = (m_dE * (e - m_se) + m_dN * (n - m_sn) + m_dZ * (z - m_sz)) / len2;
    t = std::clamp(t, 0.0, 1.0);
    pe = m_se + t * m_dE;
    pn = m_sn + t * m_dN;
    pz = m_sz + t * m_dZ;
}

double CSection::GetPointAtKP(double kp, double& e, double& n, double* z) const
{
    if (m_length == 0.0)
    {
        e = m_se;
        n = m_sn;
        if (z)
            *z = m_sz;
        return 0.0;
    }
    // Work in the direction of increasing KP.
    const bool decreasing = m_startKP > m_endKP;
    double se = m_se, sn = m_sn, sz = m_sz, ee = m_ee, en = m_en, ez = m_ez, r = m_radius;
    double k0 = m_startKP, k1 = m_endKP, ts = m_startBearing, te = m_endBearing;
    // Swapping the ends also flips the sign of the radius and turns both tangents round: bearings
    // of 30 and 60 become ts = 240 and te = 210. The arc branches turn the direction back, so the
    // result still runs from start to end.
    if (decreasing)
    {
        std::swap(se, ee);
        std::swap(sn, en);
        std::swap(sz, ez);
        std::swap(k0, k1);
        r = -r;
        ts = NormalizeAngle360(m_endBearing + 180.0);
        te = NormalizeAngle360(m_startBearing + 180.0);
    }
    const double u = k1 != k0 ? (kp - k0) / (k1 - k0) : 0.0;
    double height = sz + u * (ez - sz);
    double dir;
    if (IsArc())
    {
        if (kp < k0)
        {
            e = se + u * m_length * std::sin(ts * PlacementDegToRad);
            n = sn + u * m_length * std::cos(ts * PlacementDegToRad);
            dir = (decreasing ? ts + 180.0 : ts) * PlacementDegToRad;
        }
        else if (kp > k1)
        {
            const double a = (kp - k1) / (k1 - k0);
            e = ee + a * m_length * std::sin(te * PlacementDegToRad);
            n = en + a * m_length * std::cos(te * PlacementDegToRad);
            height = ez + a * (ez - sz);
            dir = (decreasing ? te + 180.0 : te) * PlacementDegToRad;
        }
        else
        {
            const double ar = std::fabs(r);
            const double beta = std::atan2(ee - se, en - sn);
            const double h = m_chord / 2.0;
            // w is the chord from the start to the point, found by scaling the half angle of the
            // arc by u. Radius 100 and chord 100 give a half angle of 30 degrees, so u = 0.5 gives
            // 200 * sin 15 = 51.8. The sign of a negative radius cancels out.
            const double w = 2.0 * r * std::sin(u * std::asin(std::clamp(h / r, -1.0, 1.0)));
            const double gamma =
                std::acos(std::clamp(h / ar, -1.0, 1.0)) - std::acos(std::clamp(w / (2.0 * ar), -1.0, 1.0));
            const double theta = r > 0.0 ? beta + gamma : beta - gamma;
            e = se + w * std::sin(theta);
            n = sn + w * std::cos(theta);
            if (u >= 1.0)
            {
                // At the end point the remaining chord vanishes: the end tangent is the direction.
                dir = te * PlacementDegToRad;
            }
            else
            {
                // The tangent differs from the bearing to the end by an angle set by the remaining
                // chord; it lies to the left of that bearing on a positive radius and to the right
                // on a negative one.
                const double A = std::atan2(ee - e, en - n);
                const double B = std::acos(std::clamp(std::hypot(ee - e, en - n) / (2.0 * ar), -1.0, 1.0));
                dir = r > 0.0 ? A + B - Pi / 2.0 : A - B + Pi / 2.0;
            }
            if (decreasing)
                dir = dir < Pi ? dir + Pi : dir - Pi;
        }
    }
    else
    {
        e = se + u * m_length * std::sin(ts * PlacementDegToRad);
        n = sn + u * m_length * std::cos(ts * PlacementDegToRad);
        dir = m_startBearing * PlacementDegToRad;
    }
    if (z)
        *z = height;
    return dir;
}

void CSection::GetPointAtKPOffset(double kp, double offset, double& e, double& n, double* z) const
{
    e = m_se;
    n = m_sn;
    if (z)
        *z = m_sz;
    if (m_length == 0.0)
        return;
    // A positive offset means right when facing increasing KP, as in GetSignedOffset, while d
    // below runs from start to end.
    if (m_startKP > m_endKP)
        offset = -offset;
    const double scale = m_kpScale == 0.0 ? 1.0 : m_kpScale;
    if ((kp - m_startKP) / scale == 0.0 && offset == 0.0)
        return;
    const double d = GetPointAtKP(kp, e, n, z);
    if (offset != 0.0)
    {
        e += offset * std::sin(d + Pi / 2.0);
        n += offset * std::cos(d + Pi / 2.0);
    }
}

bool CSection::Split(std::vector<CSection>& pieces, double step) const
{
    if (!(m_length > 0.0))
        return false;
    pieces.clear();
    if (step < 0.1)
    {
        pieces.push_back(*this);
        return true;
    }
    double length = m_length;
    // Without this rounding a length of 100.000004 and a step of 10 would give 11 pieces instead
    // of 10.
    if (std::fabs(length - std::round(length)) < 1e-5)
        length = std::round(length);
    if (step / length > 0.8 || IsArc())
    {
        pieces.push_back(*this);
        return true;
    }
    const double pieces_needed = std::ceil(length / step);
    if (!(pieces_needed <= 1e7))
    {
        // More pieces than any survey line needs (or no finite length): keep the section whole.
        pieces.push_back(*this);
        return true;
    }
    const int count = static_cast<int>(pieces_needed);
    // The pieces are equal and no longer than the step: length 95 and step 10 give 10 pieces of
    // 9.5.
    const double piece = length / count;
    const double sd = std::sin(m_direction * PlacementDegToRad), cd = std::cos(m_direction * PlacementDegToRad);
    const double dz = (m_ez - m_sz) / count;
    for (int k = 0; k < count; ++k)
    {
        CSection s;
        // Both ends are measured from the section start, so rounding does not build up and
        // neighbouring pieces meet exactly. The pieces get KPs of 0, and the values and open ends
        // of this section are not passed on.
        s.Set(m_se + k * piece * sd, m_sn + k * piece * cd, m_sz + k * dz, m_se + (k + 1) * piece * sd,
              m_sn + (k + 1) * piece * cd, m_sz + (k + 1) * dz, 0.0, 0.0, 0.0);
        pieces.push_back(s);
    }
    return true;
}
