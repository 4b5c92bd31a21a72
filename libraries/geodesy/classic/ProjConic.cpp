#include "libraries/geodesy/classic/ProjConic.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/GeodesyRoutines.h"
#include "libraries/geo2/projections/latitudes.h"

namespace
{

constexpr double kConicPi = 3.14159265358979323846;
// 29.2985 arc-seconds: the Belgian grid's rotation about the apex.
constexpr double kBelgianRotation = 0.0001420431363598774;
constexpr double kMichiganScale = 1.0000382;
// A standard parallel this close to a pole (or beyond it) forms no cone, and a latitude this close to a
// pole is the pole: the apex of the cone or, on the other side, no point of the grid.
constexpr double kConicPoleBand = 1e-10;

bool ConicAtPole(double lat)
{
    return !(std::fabs(lat) < kConicPi / 2.0 - kConicPoleBand);
}

// Whether a direction about a cone's apex (from its central meridian's) lies within the sector the globe
// covers, n pi either way; one beyond the cut of atan2 is taken a turn back into it.
bool InConeSector(double& turn, double n)
{
    const double sector = std::fabs(n) * kConicPi + 1e-12;
    if (std::fabs(turn) > sector)
        turn -= std::copysign(2.0 * kConicPi, turn);
    return std::fabs(turn) <= sector;
}

} // namespace

// ---------------------------------------------------------------- Lambert, one parallel

ProjLambert1::ProjLambert1(const CEllipsoid* ellipsoid, int variant, double standardParallel)
    : CProjection(ellipsoid), m_variant(variant), m_lat1(standardParallel)
{
    m_e = std::sqrt(ellipsoid->EccentricitySquared());
}

const char* ProjLambert1::Name() const
{
    return m_variant == 2 ? "Lambert Conic Conformal (1SP West Orientated)"
                          : "Lambert Conic Conformal (One Standard Parallel)";
}

void ProjLambert1::DeriveRadii()
{
    m_degenerate = std::fabs(m_n) < 1e-8 || ConicAtPole(m_lat1);
    if (m_degenerate)
        m_n = 1.0;
    const double N1 = m_ellipsoid->PrimeVerticalRadius(std::sin(m_lat1));
    m_K = std::exp(m_n * IsometricLatitude(m_lat1, m_e)) * std::cos(m_lat1) * m_scale * N1 / m_n;
    // An origin at the apex has rho0 0; one at the other pole has no place on the grid.
    if (ConicAtPole(m_lat0))
    {
        m_rho0 = 0.0;
        m_degenerate = m_degenerate || !(m_lat0 * m_n > 0.0);
        return;
    }
    m_rho0 = m_K / std::exp(m_n * IsometricLatitude(m_lat0, m_e));
}

void ProjLambert1::Init()
{
    if (m_variant == 2)
        m_falseEasting = -m_falseEasting;
    m_n = std::sin(m_lat1);
    DeriveRadii();
}

CGridPoint& ProjLambert1::Forward(const CGeographicPoint& geographic, CGridPoint& grid) const
{
    // At a pole the isometric latitude is infinite: the pole the cone opens towards is its apex (rho 0),
    // the other one lies nowhere on the grid.
    double rho = 0.0;
    if (!ConicAtPole(geographic.Latitude))
        rho = m_K / std::exp(m_n * IsometricLatitude(geographic.Latitude, m_e));
    else if (!(geographic.Latitude * m_n > 0.0))
        rho = std::numeric_limits<double>::quiet_NaN();
    const double theta = m_n * WrapLongitudeOnce(geographic.Longitude - m_lon0) - m_gammaOff;
    grid.Easting = rho * std::sin(theta) + m_falseEasting;
    grid.Northing = m_falseNorthing - rho * std::cos(theta) + m_rho0;
    if (m_variant == 2)
        grid.Easting = -grid.Easting;
    grid.Height = geographic.Height;
    grid.SetProjection(const_cast<ProjLambert1*>(this));
    ApplyCorrection(grid, true);
    return grid;
}

CGeographicPoint& ProjLambert1::Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const
{
    double easting, northing;
    CorrectedGridInput(grid, easting, northing);
    if (m_variant == 2)
        easting = -easting;
    double dE = easting - m_falseEasting, dN = m_rho0 - (northing - m_falseNorthing);
    double rho = std::sqrt(dE * dE + dN * dN);
    // The cone opens towards the pole of its exponent's sign, whatever side of the equator the origin
    // lies on (taken from the origin and first parallel, a cone across the equator answered nothing).
    const bool southCone = m_n < 0.0;
    // Only the apex itself is the pole: a grid point within a metre of it is the image of a point
    // millimetres from the pole, whose latitude the isometric one keeps.
    if (rho == 0.0)
    {
        geographic.Latitude = southCone ? -kConicPi / 2.0 : kConicPi / 2.0;
        geographic.Longitude = WrapLongitude(m_lon0);
    }
    else
    {
        if (southCone)
        {
            dE = -dE;
            dN = -dN;
            rho = -rho;
        }
        // The globe covers the sector of the plane within n pi of the central meridian's direction
        // about the apex (turned by the Belgian rotation): a grid point outside it is the image of no
        // point, and a longitude taken beyond half a turn from the central meridian would be a position
        // whose own grid point lies elsewhere (1,400 km off on a cone of 0.77). The sector may cross the
        // cut of atan2 when the cone is nearly a plane.
        // Beside the apex (within rounding of it) the direction is the central meridian's.
        double turn = (std::fabs(rho) < 1e-6 ? 0.0 : std::atan2(dE, dN)) + m_gammaOff;
        if (!InConeSector(turn, m_n))
        {
            geographic.Latitude = geographic.Longitude = std::numeric_limits<double>::quiet_NaN();
            geographic.Height = grid.Height;
            return geographic;
        }
        geographic.Longitude = WrapLongitude(turn / m_n + m_lon0);
        geographic.Latitude = InverseIsometricLatitude(std::log(m_K / rho) / m_n, m_e);
    }
    geographic.Height = grid.Height;
    return geographic;
}

double ProjLambert1::Convergence(const CGeographicPoint& point) const
{
    const double dLon = WrapLongitudeOnce(point.Longitude - m_lon0);
    double g = std::fabs(m_n * dLon);
    if (g > kConicPi)
        g = 2.0 * kConicPi - g;
    return (dLon >= 0.0) == (point.Latitude >= 0.0) ? g : -g;
}

std::ostream& ProjLambert1::Print(std::ostream& stream) const
{
    CProjection::Print(stream);
    return stream << "Standard parallel 1:  " << FormatLatitudeDms(m_lat1) << "\n";
}

// ---------------------------------------------------------------- Lambert, two parallels

ProjLambert2::ProjLambert2(const CEllipsoid* ellipsoid, int variant, double parallel1, double parallel2)
    : ProjLambert1(ellipsoid, variant, parallel1), m_lat2(parallel2)
{}

const char* ProjLambert2::Name() const
{
    switch (m_variant)
    {
    case 4: return "Lambert Conic Conformal (2SP Belgium)";
    case 5: return "Lambert Conic Conformal (2SP Michigan)";
    default: return "Lambert Conic Conformal (Two Standard Parallels)";
    }
}

void ProjLambert2::Init()
{
    if (m_variant == 4)
        m_gammaOff = kBelgianRotation;
    else if (m_variant == 5)
        m_scale = kMichiganScale;
    if (std::fabs(m_lat1 - m_lat2) < 1e-8)
        m_n = std::sin(m_lat1);
    else
    {
        const double m1 = std::cos(m_lat1) * m_ellipsoid->PrimeVerticalRadius(std::sin(m_lat1));
        const double m2 = std::cos(m_lat2) * m_ellipsoid->PrimeVerticalRadius(std::sin(m_lat2));
        m_n = std::log(m1 / m2) / (IsometricLatitude(m_lat2, m_e) - IsometricLatitude(m_lat1, m_e));
    }
    DeriveRadii();
    m_degenerate = m_degenerate || ConicAtPole(m_lat2);
}

std::ostream& ProjLambert2::Print(std::ostream& stream) const
{
    ProjLambert1::Print(stream);
    return stream << "Standard parallel 2:  " << FormatLatitudeDms(m_lat2) << "\n";
}

// ---------------------------------------------------------------- Albers

ProjAlbers::ProjAlbers(const CEllipsoid* ellipsoid, double parallel1, double parallel2)
    : CProjection(ellipsoid), m_lat1(parallel1), m_lat2(parallel2)
{
    m_e = std::sqrt(ellipsoid->EccentricitySquared());
}

void ProjAlbers::Init()
{
    if (std::fabs(m_lat1 - m_lat2) < 1e-8)
        return;
    const double e = m_e;
    m_qp = AuthalicQ(kConicPi / 2.0, e);
    auto m = [&](double lat) { return std::cos(lat) / m_ellipsoid->W(std::sin(lat)); };
    const double m1 = m(m_lat1), m2 = m(m_lat2), q1 = AuthalicQ(m_lat1, e), q2 = AuthalicQ(m_lat2, e);
    m_n = (m1 * m1 - m2 * m2) / (q2 - q1);
    m_C = m1 * m1 + m_n * q1;
    if (std::fabs(m_n) < 1e-8)
        return;
    m_aOverN = m_ellipsoid->SemiMajorAxis() / m_n;
    m_rho0 = m_aOverN * std::sqrt(m_C - m_n * AuthalicQ(m_lat0, e));
}

CGridPoint& ProjAlbers::Forward(const CGeographicPoint& geographic, CGridPoint& grid) const
{
    if (IsDegenerate())
        return grid;
    const double rho = m_aOverN * std::sqrt(m_C - m_n * AuthalicQ(geographic.Latitude, m_e));
    const double theta = m_n * WrapLongitudeOnce(geographic.Longitude - m_lon0);
    grid.Easting = rho * std::sin(theta) + m_falseEasting;
    grid.Northing = m_falseNorthing - rho * std::cos(theta) + m_rho0;
    grid.Height = geographic.Height;
    grid.SetProjection(const_cast<ProjAlbers*>(this));
    ApplyCorrection(grid, true);
    return grid;
}

CGeographicPoint& ProjAlbers::Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const
{
    if (IsDegenerate())
        return geographic;
    double easting, northing;
    CorrectedGridInput(grid, easting, northing);
    double dE = easting - m_falseEasting, dN = m_rho0 - (northing - m_falseNorthing);
    const double r = std::sqrt(dE * dE + dN * dN) / m_aOverN;
    geographic.Height = grid.Height;
    if (m_n < 0.0)
    {
        dE = -dE;
        dN = -dN;
    }
    // The poles map to arcs about the apex, not to the apex: inside a pole's arc no point maps, and the
    // inverse is refused on the ellipsoid (not-a-number; its apex too) as PROJ refuses it, within 1e-7
    // of the pole's q it is the pole, as PROJ takes it; a sphere's is held to the pole, as PROJ holds it.
    const double s = (m_C - r * r) / m_n / m_qp;
    const int place = m_e > 0.0 ? Rux::geo2::authalic_q_place(s * m_qp, m_qp) : 0;
    if (place == 2)
    {
        geographic.Latitude = geographic.Longitude = std::numeric_limits<double>::quiet_NaN();
        return geographic;
    }
    geographic.Latitude = place != 0
                              ? place * kConicPi / 2.0
                              : InverseAuthalicLatitude(std::asin(s > 1.0 ? 1.0 : (s < -1.0 ? -1.0 : s)), m_e, 0);
    // At the apex itself (a sphere's) the direction is the central meridian's.
    // Outside the cone's sector no point maps, as on the conformal cone, unless it is taken for a pole
    // or held to one (in the direction it lies from the apex, as PROJ takes it).
    const bool pole = place != 0 || !(std::fabs(s) < 1.0);
    double turn = r == 0.0 ? 0.0 : std::atan2(dE, dN);
    if (!pole && !InConeSector(turn, m_n))
    {
        geographic.Latitude = geographic.Longitude = std::numeric_limits<double>::quiet_NaN();
        return geographic;
    }
    geographic.Longitude = WrapLongitude(turn / m_n + m_lon0);
    return geographic;
}

std::ostream& ProjAlbers::Print(std::ostream& stream) const
{
    CProjection::Print(stream);
    stream << "Standard parallel 1:  " << FormatLatitudeDms(m_lat1) << "\n";
    return stream << "Standard parallel 2:  " << FormatLatitudeDms(m_lat2) << "\n";
}
