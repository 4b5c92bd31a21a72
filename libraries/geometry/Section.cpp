/*
 * Models one straight or circular route section and locates points relative to it. Update derives
 * lengths, bearings, arc centre and KP scale from the end points, radius and KPs; Locate then
 * turns a point into distance along, offset, KP and height difference, handing arcs to LocateArc.
 * The query methods call Locate and return one field of its result, which stays cached for the
 * last point. Update does not drop that cache, so code that changes the geometry must clear it as
 * well. Queries write to the object, so threads sharing one section need their own locking.
 */
#include "libraries/geometry/Section.h"

#include "libraries/core/Numeric.h"
#include "libraries/util/PlaneGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double SectionDegToRad = 0.017453292519943295;
// Closer than this to an end, a point counts as lying on it. The test also keeps the later
// divisions by distance away from zero.
constexpr double NearPoint = 1e-5;

// a - b brought into [-180, 180] by one turn at most.
double TurnDifference(double a, double b)
{
    // Gives the short way round for two bearings: 350 - 10 = 340 becomes -20, and 10 - 350 = -340
    // becomes 20. The sign of the result decides the side of an offset.
    double d = a - b;
    if (d > 180.0)
        d -= 360.0;
    else if (d < -180.0)
        d += 360.0;
    return d;
}
} // namespace

CSection::CSection()
{
    Clear();
}

CSection::CSection(double se, double sn, double sz, double ee, double en, double ez, double startKP, double endKP,
                   double radius, double value1, double value2, bool openStart, bool openEnd)
{
    Clear();
    m_se = se;
    m_sn = sn;
    m_sz = sz;
    m_ee = ee;
    m_en = en;
    m_ez = ez;
    m_startKP = startKP;
    m_endKP = endKP;
    m_radius = radius;
    m_value1 = value1;
    m_value2 = value2;
    SetOpenStart(openStart);
    SetOpenEnd(openEnd);
    Update();
}

CSection::CSection(const sSectionRecord& r, bool openStart, bool openEnd)
    : CSection(r.startEasting, r.startNorthing, r.startHeight, r.endEasting, r.endNorthing, r.endHeight, r.startKP,
               r.endKP, r.radius, r.value1, r.value2, openStart, openEnd)
{}

void CSection::ClearCache()
{
    m_pE = m_pN = m_pZ = m_pRef = 0.0;
    m_dsE = m_dsN = m_deE = m_deN = 0.0;
    m_along = m_offset = m_distStart = m_distEnd = m_bearingStart = m_bearingEnd = 0.0;
    m_heightDiff = m_kp = 0.0;
    m_cacheValid = false;
}

void CSection::Clear()
{
    m_version = 3;
    m_se = m_sn = m_sz = m_ee = m_en = m_ez = 0.0;
    m_radius = m_startKP = m_endKP = m_value1 = m_value2 = 0.0;
    m_flags = 0;
    m_dE = m_dN = m_dZ = m_chord = m_chord3D = m_length = m_length3D = 0.0;
    m_sagitta = m_centreE = m_centreN = m_direction = m_startBearing = m_endBearing = 0.0;
    m_kpScale = m_arcRatio = m_kpScaleChord = 1.0;
    ClearCache();
}

void CSection::Set(double se, double sn, double sz, double ee, double en, double ez, double startKP, double endKP,
                   double radius)
{
    // Also resets the two values and the open flags, which SetEndpoints keeps along with the KPs
    // and radius.
    Clear();
    m_se = se;
    m_sn = sn;
    m_sz = sz;
    m_ee = ee;
    m_en = en;
    m_ez = ez;
    m_startKP = startKP;
    m_endKP = endKP;
    m_radius = radius;
    Update();
}

void CSection::SetEndpoints(double se, double sn, double sz, double ee, double en, double ez)
{
    m_se = se;
    m_sn = sn;
    m_sz = sz;
    m_ee = ee;
    m_en = en;
    m_ez = ez;
    Update();
    double e = m_pE, n = m_pN;
    // Without this, Locate would see the same point and return results of the old geometry. The
    // point is then located again with height and reference direction 0.
    m_cacheValid = false;
    Locate(e, n, 0.0, 0.0);
}

void CSection::Update()
{
    m_dE = m_ee - m_se;
    m_dN = m_en - m_sn;
    m_dZ = m_ez - m_sz;
    // This is the chord bearing. For an arc LocateArc later replaces it with the tangent at the
    // located point, until the next Update.
    m_direction = GetBearing(m_dE, m_dN);
    m_chord = std::sqrt(m_dE * m_dE + m_dN * m_dN);
    m_chord3D = std::sqrt(m_dE * m_dE + m_dN * m_dN + m_dZ * m_dZ);
    double midE = m_se + m_dE / 2.0, midN = m_sn + m_dN / 2.0;
    m_centreE = midE;
    m_centreN = midN;
    if (m_radius == 0.0)
    {
        m_length = m_chord;
        m_length3D = m_chord3D;
        m_sagitta = 0.0;
        m_startBearing = m_endBearing = m_direction;
    }
    else
    {
        double r = std::fabs(m_radius);
        m_startBearing = GetArcBearingDelta(m_dE, m_dN, m_radius, true);
        m_endBearing = GetArcBearingDelta(m_dE, m_dN, m_radius, false);
        // The half angle of the arc is asin(chord / 2r), so an arc spans at most a semicircle.
        // Chord 100 with radius 100 gives ratio 0.5, length 104.72 and sagitta 13.40. A chord
        // longer than the diameter fits no circle; the length falls back to the chord and the
        // sagitta to 0.
        double ratio = m_chord / (2.0 * r);
        m_length = ratio <= 1.0 ? 2.0 * r * std::asin(ratio) : m_chord;
        m_length3D = m_dZ != 0.0 ? std::sqrt(m_length * m_length + m_dZ * m_dZ) : m_length;
        m_sagitta = ratio <= 1.0 ? r - std::sqrt(std::max(0.0, r * r - m_chord * m_chord / 4.0)) : 0.0;
        if (m_sagitta > ArcSagitta && m_chord > 0.0)
        {
            // h is the distance from chord to centre. For a chord from (0, 0) to (100, 0) and
            // radius 100, h is 86.60 and the turn points south, so the centre is (50, -86.60), to
            // the right of travel. The max guards the root against rounding when the chord equals
            // the diameter.
            double h = std::sqrt(std::max(0.0, r * r - m_chord * m_chord / 4.0));
            double ux = m_dE / m_chord, uy = m_dN / m_chord;
            // Clockwise turn of the chord for a right-turning arc, counter-clockwise for a left one.
            double px = m_radius > 0.0 ? uy : -uy;
            double py = m_radius > 0.0 ? -ux : ux;
            m_centreE = midE + h * px;
            m_centreN = midN + h * py;
        }
    }
    // Must come last, since the scale divides by the length just computed.
    UpdateKPScale(true);
}

void CSection::UpdateKPScale(bool withArcRatio)
{
    // KP change per unit of length, negative when KPs fall towards the end: KP 0 to 1 over 1000
    // gives 0.001. A section without length gets 1.
    m_kpScale = m_length > 0.0 ? (m_endKP - m_startKP) / m_length : 1.0;
    if (withArcRatio)
        m_arcRatio = (m_radius != 0.0 && m_chord > 0.0) ? m_length / m_chord : 1.0;
    // Converts a distance measured on the chord straight to KP by first stretching it to arc
    // length.
    m_kpScaleChord = m_kpScale * m_arcRatio;
}

double CSection::HeightAt(double along) const
{
    if (m_dZ != 0.0 && m_length > 0.0)
    {
        // Interpolates between the ends and holds the end heights beyond them: from 10 to 20 over
        // a length of 100, along = 25 gives 12.5.
        if (along >= m_length)
            return m_ez;
        if (along > 0.0)
            return m_sz + m_dZ * along / m_length;
    }
    return m_sz;
}

void CSection::LocateArc(double e, double n)
{
    if (m_distStart < NearPoint)
    {
        m_along = 0.0;
        return;
    }
    if (m_distEnd < NearPoint)
    {
        m_along = m_length;
        return;
    }
    // The centre lies 90 degrees to the right of travel for a positive radius and to the left for
    // a negative one, so subtracting q from a tangent bearing gives the bearing from the centre to
    // that end.
    double q = m_radius >= 0.0 ? 90.0 : -90.0;
    double a0 = NormalizeAngle360(m_startBearing - q);
    double a1 = NormalizeAngle360(m_endBearing - q);
    // Measured clockwise, so a right-turning arc gives its own angle and a left-turning one 360
    // minus it; the comparison below thereby picks the turning direction.
    double sweep = NormalizeAngle360(a1 - a0);
    double bp = GetBearing(e - m_centreE, n - m_centreN);
    double dc = std::hypot(e - m_centreE, n - m_centreN);
    if (sweep <= 180.0)
    {
        // Positive offsets lie to the right, here towards the centre. With radius 100, length
        // 104.72, a0 = 330 and a1 = 30, a point at bearing 0 and distance 90 from the centre gets
        // offset 10, along 30 / 60 * 104.72 = 52.36 and direction 90.
        m_offset = m_radius - dc;
        m_along = sweep > 0.0 ? NormalizeAngle180(bp - a0) / sweep * m_length : 0.0;
        m_direction = NormalizeAngle360(bp + 90.0);
    }
    else
    {
        // The radius is negative here, so this is the distance outside the circle, which is the
        // right-hand side of a left turn.
        m_offset = m_radius + dc;
        m_along = NormalizeAngle180(a0 - bp) / (360.0 - sweep) * m_length;
        m_direction = NormalizeAngle360(bp - 90.0);
    }
    if (m_along > m_length)
    {
        // Beyond the arc: measure from the tangent at the nearer end point.
        bool atStart = m_distStart <= m_distEnd;
        double pe = atStart ? m_se : m_ee, pn = atStart ? m_sn : m_en;
        double g = atStart ? m_distStart : m_distEnd;
        double f = GetBearing(e - pe, n - pn);
        // The start tangent is reversed to point away from the arc, so d is the cosine towards the
        // outside at either end. g cannot be zero, as both distances have passed the NearPoint
        // test.
        double c = atStart ? m_startBearing + 180.0 : m_endBearing;
        double d = (std::cos(c * SectionDegToRad) * (n - pn) + std::sin(c * SectionDegToRad) * (e - pe)) / g;
        m_offset = std::sqrt(std::max(0.0, 1.0 - d * d)) * g;
        if (atStart)
        {
            m_along = -(d * g);
            // Back to the direction of travel, because the side test below would otherwise swap
            // left and right at the start.
            c = m_startBearing;
        }
        else
        {
            m_along = d * g + m_length;
        }
        if (TurnDifference(f, c) < 0.0)
            m_offset = -m_offset;
        m_direction = NormalizeAngle360(c);
    }
}

void CSection::Locate(double e, double n, double z, double refDir)
{
    // Reuse needs all five inputs to match exactly. Most queries pass z = 0 and refDir = 0, so
    // mixing them with GetHeightDifference at another height makes each call compute afresh.
    if (m_cacheValid && e == m_pE && n == m_pN && z == m_pZ && refDir == m_pRef)
        return;
    m_cacheValid = true;
    m_pE = e;
    m_pN = n;
    m_pZ = z;
    m_pRef = refDir;
    m_along = m_offset = m_heightDiff = 0.0;
    m_dsE = m_se - e;
    m_dsN = m_sn - n;
    m_deE = m_ee - e;
    m_deN = m_en - n;
    m_distStart = std::hypot(m_dsE, m_dsN);
    m_distEnd = std::hypot(m_deE, m_deN);
    m_bearingStart = GetBearing(m_dsE, m_dsN);
    m_bearingEnd = GetBearing(m_deE, m_deN);

    if (m_length == 0.0)
    {
        if (m_distStart >= NearPoint)
        {
            // A section without length has no direction of its own, so refDir takes that part;
            // this is the one branch that computes with it.
            double c = std::cos(NormalizeAngle360(m_bearingStart - refDir) * SectionDegToRad);
            m_along = m_distStart * c;
            m_offset = m_distStart * std::sqrt(std::max(0.0, 1.0 - c * c));
            if (TurnDifference(refDir, m_bearingStart) < 0.0)
                m_offset = -m_offset;
        }
        m_kp = m_startKP + m_along;
    }
    else
    {
        if (IsArc())
        {
            LocateArc(e, n);
        }
        else if (m_distStart >= NearPoint)
        {
            if (m_distEnd < NearPoint)
            {
                m_along = m_length;
            }
            else
            {
                // c is the cosine between the section and the line from its start to the point.
                // For (0, 0) to (0, 100) and the point (10, 50), the distance 50.99 and c = 0.9806
                // give along 50 and offset 10, positive because the point lies to the right.
                double c = (m_dE * (e - m_se) + m_dN * (n - m_sn)) / (m_distStart * m_length);
                m_along = m_distStart * c;
                m_offset = m_distStart * std::sqrt(std::max(0.0, 1.0 - c * c));
                if (TurnDifference(m_bearingStart, m_direction) > 0.0)
                    m_offset = -m_offset;
            }
        }
        m_kp = m_startKP + m_kpScale * m_along;
        // Falling KPs swap the roles of min and max. An end not marked open holds the KP at its
        // own value, while m_along keeps running past it.
        bool increasing = m_endKP >= m_startKP;
        if (!IsOpenEnd())
            m_kp = increasing ? std::min(m_kp, m_endKP) : std::max(m_kp, m_endKP);
        if (!IsOpenStart())
            m_kp = increasing ? std::max(m_kp, m_startKP) : std::min(m_kp, m_startKP);
    }
    m_heightDiff = z - HeightAt(m_along);
}

double CSection::GetOffset(double e, double n, double refDir)
{
    Locate(e, n, 0.0, refDir);
    return m_offset;
}

double CSection::GetAlong(double e, double n, double refDir)
{
    Locate(e, n, 0.0, refDir);
    return m_along;
}

double CSection::GetRemaining(double e, double n, double refDir)
{
    Locate(e, n, 0.0, refDir);
    // Negative once the point is past the end.
    return m_length - m_along;
}

double CSection::GetDistanceToStart(double e, double n)
{
    Locate(e, n, 0.0, 0.0);
    return m_distStart;
}

double CSection::GetDistanceToEnd(double e, double n)
{
    Locate(e, n, 0.0, 0.0);
    return m_distEnd;
}

double CSection::GetBearingToStart(double e, double n)
{
    Locate(e, n, 0.0, 0.0);
    return m_bearingStart;
}

double CSection::GetBearingToNextPoint(double e, double n)
{
    // A section without length has a single target, so the bearing is found directly and the cache
    // stays as it was.
    if (m_length == 0.0)
        return GetBearing(m_se - e, m_sn - n);
    Locate(e, n, 0.0, 0.0);
    return (m_along < 0.0 || m_along >= m_length) ? m_bearingStart : m_bearingEnd;
}

double CSection::GetKP(double e, double n)
{
    Locate(e, n, 0.0, 0.0);
    return m_kp;
}

double CSection::GetHeightDifference(double e, double n, double z)
{
    Locate(e, n, z, 0.0);
    return m_heightDiff;
}

void CSection::Reverse()
{
    if (m_length == 0.0)
        return;
    std::swap(m_se, m_ee);
    std::swap(m_sn, m_en);
    std::swap(m_sz, m_ez);
    std::swap(m_startKP, m_endKP);
    // The same arc travelled the other way turns to the other side, so the sign must flip with the
    // swapped ends.
    m_radius = -m_radius;
    // Both flags are read before either is written, or the second would copy the first.
    bool openStart = IsOpenStart(), openEnd = IsOpenEnd();
    SetOpenStart(openEnd);
    SetOpenEnd(openStart);
    Update();
    double e = m_pE, n = m_pN;
    m_cacheValid = false;
    Locate(e, n, 0.0, 0.0);
}

void CSection::MakeOffsetCopy(const CSection& source, double across, double along, bool against)
{
    // Results are gathered in locals before any member is written, so source may be this section.
    // Only end points and radius come from it: KPs, values and flags stay this section's own, and
    // the heights become 0.
    double se, sn, ee, en, radius;
    if (!source.IsArc())
    {
        double len = source.m_length;
        double ux = len > 0.0 ? source.m_dE / len : 0.0;
        double uy = len > 0.0 ? source.m_dN / len : 0.0;
        if (against)
        {
            ux = -ux;
            uy = -uy;
        }
        // For a section heading north u is (0, 1) and w is (1, 0), so across = 5 moves both ends 5
        // to the east.
        double wx = uy, wy = -ux; // u turned 90 degrees clockwise: to the right
        double mx = across * wx + along * ux, my = across * wy + along * uy;
        se = source.m_se + mx;
        sn = source.m_sn + my;
        ee = source.m_ee + mx;
        en = source.m_en + my;
        radius = 0.0;
    }
    else
    {
        double r = source.m_radius;
        // Chooses whether the unit vector points out from the centre or in towards it, so that
        // positive across means right of travel, or left when against is set.
        bool flag = (against && r > 0.0) || (!against && r <= 0.0);
        double cE = source.m_centreE, cN = source.m_centreN;
        double ar = std::fabs(r);
        auto move = [&](double px, double py, double& ox, double& oy) {
            double rx = (px - cE) / ar, ry = (py - cN) / ar;
            if (!flag)
            {
                rx = -rx;
                ry = -ry;
            }
            double tx = -ry, ty = rx; // R turned 90 degrees counter-clockwise
            ox = px + across * rx + along * tx;
            oy = py + across * ry + along * ty;
        };
        move(source.m_se, source.m_sn, se, sn);
        move(source.m_ee, source.m_en, ee, en);
        // The shifted ends must lie on a circle about the same centre. A right turn of radius 100
        // moved 10 to the right has t = 90; a shift along the tangent adds its square under the
        // root. The turning side is kept from r.
        double t = flag ? ar + across : ar - across;
        radius = std::copysign(std::sqrt(along * along + t * t), r);
    }
    m_se = se;
    m_sn = sn;
    m_sz = 0.0;
    m_ee = ee;
    m_en = en;
    m_ez = 0.0;
    m_radius = radius;
    Update();
    double e = m_pE, n = m_pN;
    m_cacheValid = false;
    Locate(e, n, 0.0, 0.0);
}

bool CSection::operator==(const CSection& o) const
{
    if (this == &o)
        return true;
    // Also compares the last located point and its results, so two sections of equal geometry
    // differ if they were queried with different points.
    return m_version == o.m_version && m_se == o.m_se && m_sn == o.m_sn && m_sz == o.m_sz && m_ee == o.m_ee &&
           m_en == o.m_en && m_ez == o.m_ez && m_radius == o.m_radius && m_startKP == o.m_startKP &&
           m_endKP == o.m_endKP && m_value1 == o.m_value1 && m_value2 == o.m_value2 && m_flags == o.m_flags &&
           m_centreE == o.m_centreE && m_centreN == o.m_centreN && m_length == o.m_length &&
           m_length3D == o.m_length3D && m_direction == o.m_direction && m_startBearing == o.m_startBearing &&
           m_endBearing == o.m_endBearing && m_pE == o.m_pE && m_pN == o.m_pN && m_pZ == o.m_pZ && m_pRef == o.m_pRef &&
           m_along == o.m_along && m_offset == o.m_offset && m_distStart == o.m_distStart && m_distEnd == o.m_distEnd &&
           m_bearingStart == o.m_bearingStart && m_bearingEnd == o.m_bearingEnd && m_heightDiff == o.m_heightDiff &&
           m_kp == o.m_kp;
}

void CSection::serialize_to(Rux::IArchive& ar, int32_t) const
{
    ar.write_int32(m_version);
    // The order is the file layout and must match the indices in serialize_from. Lengths, bearings
    // and centre are not stored, as Update rebuilds them on reading.
    for (double v : {m_se, m_sn, m_sz, m_ee, m_en, m_ez, m_radius, m_startKP, m_endKP, m_value1, m_value2})
        ar.write_double(v);
    ar.write_int32(m_flags);
}

void CSection::serialize_from(Rux::IArchive& ar)
{
    int32_t version = 0;
    ar.read_int32(version);
    if (version != 3)
        ar.raise_error(7, "Section");
    // Read into locals, so that a short stream leaves the section as it was.
    double v[11];
    for (double& d : v)
        ar.read_double(d);
    int32_t flags = 0;
    ar.read_int32(flags);
    m_version = version;
    m_se = v[0];
    m_sn = v[1];
    m_sz = v[2];
    m_ee = v[3];
    m_en = v[4];
    m_ez = v[5];
    m_radius = v[6];
    m_startKP = v[7];
    m_endKP = v[8];
    m_value1 = v[9];
    m_value2 = v[10];
    m_flags = flags;
    // The held results belong to the former geometry; the next query computes them anew.
    m_cacheValid = false;
    Update();
}
