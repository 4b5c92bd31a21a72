/*
 * Maps points between a global projected grid and a local site grid through a shift, a rotation
 * and separate scales for easting, northing and height. Geographic points pass through an optional
 * base projection first, and its grid coordinates count as the global side. The parameters are set
 * in two steps, local side first and global side second, because the second step combines its
 * values with those the first one stored. The conversions read reciprocals, sine, cosine and mean
 * scale cached by Init, so these must be refreshed after the parameters change.
 */
#include "libraries/geodesy/classic/LocalGrid.h"

#include <cmath>
#include <ostream>

#include "libraries/geodesy/classic/GeoPoint.h"

namespace
{
// Below this a distance or height difference counts as none.
constexpr double kLocalTiny = 1e-6;
} // namespace

// A null base is allowed: the ellipsoid is then null too, and the methods that use the base check
// for it.
CLocalGrid::CLocalGrid(CProjection* base) : CProjection(base ? base->GetEllipsoid() : nullptr), m_base(base)
{}

CLocalGrid::~CLocalGrid() = default;

const char* CLocalGrid::Name() const
{
    switch (m_kind)
    {
    case 1: return "Local Grid (Point and Azimuth)";
    case 2: return "Local Grid (Two Common Points)";
    default: return "N/A";
    }
}

void CLocalGrid::Init()
{
    // A zero scale would make the reciprocals below infinite, so it is replaced by 1 in the stored
    // parameter itself.
    for (double* s : {&m_scaleN, &m_scaleE, &m_scaleH})
        if (*s == 0.0)
            *s = 1.0;
    m_invScaleN = 1.0 / m_scaleN;
    m_invScaleE = 1.0 / m_scaleE;
    m_invScaleH = 1.0 / m_scaleH;
    m_sinRotation = std::sin(m_rotation);
    m_cosRotation = std::cos(m_rotation);
    // Root mean square of the two horizontal scales, used where one factor must serve every
    // direction: scales 1 and 7 give sqrt((49 + 1) / 2) = 5.
    m_meanScale = std::sqrt((m_scaleE * m_scaleE + m_scaleN * m_scaleN) / 2.0);
}

void CLocalGrid::GlobalToLocalXYZ(double& E, double& N, double& H) const
{
    // Both differences are taken before N and E are overwritten, since the parameters are
    // references.
    const double dE = E - m_globalE, dN = N - m_globalN;
    // Rotation comes before scaling, so the scales act along the local axes. With a rotation of
    // pi/2, a global offset of 1 east becomes 1 * m_scaleN north, and the local easting stays at
    // m_localE.
    N = (m_sinRotation * dE + m_cosRotation * dN) * m_scaleN + m_localN;
    E = (m_cosRotation * dE - m_sinRotation * dN) * m_scaleE + m_localE;
    H = (H - m_globalH) * m_scaleH + m_localH;
}

void CLocalGrid::LocalToGlobalXYZ(double& E, double& N, double& H) const
{
    // Undoes the forward steps in reverse order: shift, scale, then the transposed rotation. With
    // unequal scales, rotating first would not return the original point.
    const double n = (N - m_localN) * m_invScaleN, e = (E - m_localE) * m_invScaleE;
    N = m_cosRotation * n - m_sinRotation * e + m_globalN;
    E = m_sinRotation * n + m_cosRotation * e + m_globalE;
    H = (H - m_localH) * m_invScaleH + m_globalH;
}

CGridPoint& CLocalGrid::GlobalToLocal(CGridPoint& point) const
{
    GlobalToLocalXYZ(point.Easting, point.Northing, point.Height);
    // SetProjection is given a non-const pointer, hence the cast in a const method; the point is
    // now marked as belonging to this grid.
    point.SetProjection(const_cast<CLocalGrid*>(this));
    return point;
}

CGridPoint& CLocalGrid::LocalToGlobal(CGridPoint& point) const
{
    LocalToGlobalXYZ(point.Easting, point.Northing, point.Height);
    point.SetProjection(const_cast<CLocalGrid*>(this));
    return point;
}

CGridPoint& CLocalGrid::Forward(const CGeographicPoint& geographic, CGridPoint& grid) const
{
    if (!m_base)
    {
        grid.Northing = grid.Easting = grid.Height = 0.0;
        grid.SetProjection(const_cast<CLocalGrid*>(this));
        return grid;
    }
    // The base writes global coordinates into the caller's grid point, which is then converted in
    // place.
    m_base->Forward(geographic, grid);
    return GlobalToLocal(grid);
}

CGeographicPoint& CLocalGrid::Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const
{
    if (!m_base)
    {
        geographic.Latitude = geographic.Longitude = geographic.Height = 0.0;
        return geographic;
    }
    // Works on a copy, because the conversion overwrites its argument and the caller's point is
    // const.
    CGridPoint global(grid);
    LocalToGlobal(global);
    return m_base->Inverse(global, geographic);
}

double CLocalGrid::Convergence(const CGeographicPoint& point) const
{
    return (m_base ? m_base->Convergence(point) : 0.0) + m_rotation;
}

int CLocalGrid::LineFactors(int flags, const CGridPoint& p1, const CGridPoint& p2, double* scale, double* scaleAcross,
                            double* convergence1, double* arcToChord1, double* convergence2, double* arcToChord2) const
{
    if (!m_base)
    {
        for (double* s : {scale, scaleAcross})
            if (s)
                *s = m_meanScale;
        if (convergence1)
            *convergence1 = m_rotation;
        for (double* t : {arcToChord1, arcToChord2})
            if (t)
                *t = 0.0;
        return 0;
    }
    const int result =
        m_base->LineFactors(flags, p1, p2, scale, scaleAcross, convergence1, arcToChord1, convergence2, arcToChord2);
    // A null output pointer means that the caller does not want that value, so each one is tested
    // before it is adjusted.
    for (double* s : {scale, scaleAcross})
        if (s)
            *s *= m_meanScale;
    if (convergence1)
        *convergence1 += m_rotation;
    return result;
}

double CLocalGrid::LineScaleFactor(const CGridPoint& p1, const CGridPoint& p2) const
{
    return (m_base ? m_base->LineScaleFactor(p1, p2) : 1.0) * m_meanScale;
}

double CLocalGrid::PointScaleFactor(const CGeographicPoint& point) const
{
    return (m_base ? m_base->PointScaleFactor(point) : 1.0) * m_meanScale;
}

std::ostream& CLocalGrid::Print(std::ostream& stream) const
{
    if (m_base)
        m_base->Print(stream);
    stream << "Local Grid:           " << Name() << "\n";
    stream << "Local Easting:        " << m_localE << "\n";
    stream << "Local Northing:       " << m_localN << "\n";
    stream << "Local height:         " << m_localH << "\n";
    stream << "Global Easting:       " << m_globalE << "\n";
    stream << "Global Northing:      " << m_globalN << "\n";
    stream << "Global height:        " << m_globalH << "\n";
    stream << "Scale Easting:        " << m_scaleE << "\n";
    stream << "Scale Northing:       " << m_scaleN << "\n";
    stream << "Scale height:         " << m_scaleH << "\n";
    return stream << "Rotation angle:       " << FormatSignedDms(m_rotation) << "\n";
}

void CLocalGrid::SetPointAzimuthLocal(double E, double N, double H, double azimuth, double scaleE, double scaleN,
                                      double scaleH)
{
    m_kind = 1;
    m_localN = N;
    m_localE = E;
    m_localH = H;
    m_localAzimuth = azimuth;
    m_globalN = m_globalE = m_globalH = 0.0;
    m_localDistance = m_globalDistance = m_globalAzimuth = m_rotation = m_unused = 0.0;
    // A zero argument keeps the scale already stored, and a zero northing scale falls back to the
    // easting scale when that is given.
    if (scaleE != 0.0)
        m_scaleE = scaleE;
    if (scaleN != 0.0)
        m_scaleN = scaleN;
    else if (scaleE != 0.0)
        m_scaleN = scaleE;
    if (scaleH != 0.0)
        m_scaleH = scaleH;
}

void CLocalGrid::SetPointAzimuthGlobal(double E, double N, double H, double azimuth, double scaleE, double scaleN,
                                       double scaleH)
{
    m_globalN = N;
    m_globalE = E;
    m_globalH = H;
    m_globalAzimuth = azimuth;
    // The stored scale becomes local over global: 2 from the local step and 4 here leave 0.5.
    // Since this divides in place, repeating the call without a new local step divides again.
    if (scaleE != 0.0)
        m_scaleE /= scaleE;
    if (scaleN != 0.0)
        m_scaleN /= scaleN;
    else if (scaleE != 0.0)
        m_scaleN /= scaleE;
    if (scaleH != 0.0)
        m_scaleH /= scaleH;
    // A direction's local azimuth is its global azimuth minus this rotation. Init is not called
    // here, so it has to run before the next conversion.
    m_rotation = m_globalAzimuth - m_localAzimuth;
}

void CLocalGrid::SetPointAndAzimuthLocal(double E, double N, double H, double azimuth, double scale)
{
    SetPointAzimuthLocal(E, N, H, azimuth, scale, scale, 0.0);
    // The height scale was passed as 0, which would keep an earlier value, so it is set to 1
    // explicitly.
    m_scaleH = 1.0;
}

void CLocalGrid::SetPointAndAzimuthGlobal(double E, double N, double H, double azimuth, double scale)
{
    SetPointAzimuthGlobal(E, N, H, azimuth, scale, scale, 0.0);
}

void CLocalGrid::SetTwoPointsLocal(double E1, double N1, double H1, double E2, double N2, double H2)
{
    m_kind = 2;
    m_localE = E1;
    m_localN = N1;
    m_localH = H1;
    m_globalE = m_globalN = m_globalH = 0.0;
    m_globalDistance = m_globalAzimuth = m_rotation = m_unused = 0.0;
    const double dE = E2 - E1, dN = N2 - N1;
    m_localDistance = std::sqrt(dE * dE + dN * dN);
    if (m_localDistance > kLocalTiny)
    {
        // The easting difference comes first, giving an azimuth clockwise from north: due east is
        // pi/2.
        m_localAzimuth = std::atan2(dE, dN);
        m_scaleE = m_scaleN = m_localDistance;
    }
    else
    {
        // Coinciding points define no direction; the zero distance tells the global step to use
        // scale 1 and no rotation.
        m_localDistance = m_localAzimuth = 0.0;
        m_scaleE = m_scaleN = 0.0;
    }
    m_localHeightDifference = std::fabs(H2 - H1) > kLocalTiny ? H2 - H1 : 0.0;
}

void CLocalGrid::SetTwoPointsGlobal(double E1, double N1, double H1, double E2, double N2, double H2)
{
    m_globalE = E1;
    m_globalN = N1;
    m_globalH = H1;
    const double dE = E2 - E1, dN = N2 - N1;
    m_globalDistance = std::sqrt(dE * dE + dN * dN);
    if (m_globalDistance > kLocalTiny && m_localDistance != 0.0)
    {
        // A local line of 100 due north matched to a global line of 200 due east gives scale 0.5
        // and rotation pi/2, so the global offset (200 E, 0 N) maps to (0 E, 100 N).
        m_scaleE = m_scaleN = m_localDistance / m_globalDistance;
        m_globalAzimuth = std::atan2(dE, dN);
        m_rotation = m_globalAzimuth - m_localAzimuth;
    }
    else
    {
        m_scaleE = m_scaleN = 1.0;
        m_rotation = 0.0;
    }
    const double dH = H2 - H1;
    // The ratio keeps its sign, and a negligible height difference on either side gives 1 instead
    // of a division by nearly zero.
    m_scaleH = std::fabs(dH) > kLocalTiny && m_localHeightDifference != 0.0 ? m_localHeightDifference / dH : 1.0;
    Init();
}

CLocalGrid::Side CLocalGrid::GetLocal() const
{
    Side s{m_localE,        m_localN,       m_localH,   m_localE, m_localN, m_localH,
           m_localDistance, m_localAzimuth, m_rotation, m_scaleE, m_scaleN, m_scaleH};
    if (m_localDistance != 0.0)
    {
        // The second point is not stored; it is rebuilt from distance and azimuth, and equals the
        // first when the distance is zero.
        s.E2 += m_localDistance * std::sin(m_localAzimuth);
        s.N2 += m_localDistance * std::cos(m_localAzimuth);
    }
    return s;
}

CLocalGrid::Side CLocalGrid::GetGlobal() const
{
    // The global side is the reference, so it reports no rotation and unit scales.
    Side s{m_globalE,        m_globalN,       m_globalH, m_globalE, m_globalN, m_globalH,
           m_globalDistance, m_globalAzimuth, 0.0,       1.0,       1.0,       1.0};
    if (m_globalDistance != 0.0)
    {
        s.E2 += m_globalDistance * std::sin(m_globalAzimuth);
        s.N2 += m_globalDistance * std::cos(m_globalAzimuth);
    }
    return s;
}

void CLocalGrid::Reset()
{
    m_kind = 0;
    m_localN = m_localE = m_localH = m_globalN = m_globalE = m_globalH = 0.0;
    m_localDistance = m_localAzimuth = m_rotation = m_globalDistance = m_globalAzimuth = m_unused = 0.0;
    m_scaleN = m_scaleE = m_scaleH = 1.0;
    // Refreshes the cached values too, so the conversions become the identity; the base projection
    // is kept.
    Init();
}
