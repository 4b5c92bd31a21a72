#include "libraries/geodesy/classic/ProjCylindrical.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "libraries/geo2/projections/american_polyconic.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/GeodesyRoutines.h"

namespace
{

constexpr double kCylPi = 3.14159265358979323846;

// The reach of the ellipsoid's Cassini-Soldner series: less than 90 degrees from the central meridian
// (by more than 1e-8 rad). Beyond it they make up a point: the far half has none of the transverse
// Mercator's symmetry about the pole that would map it onto the near half.
bool BeyondCassiniReach(double dLon)
{
    return !(std::fabs(dLon) < kCylPi / 2.0 - 1e-8);
}

double ClampPolar(double lat)
{
    return std::clamp(lat, -kGeodesyPolarLimit, kGeodesyPolarLimit);
}

// A latitude an inverse found beyond a pole (by more than 1e-12 rad, which is held to the pole) is
// no position: far from the origin the series make one up. Refused as not-a-number.
double PositionLatitude(double lat)
{
    if (std::fabs(lat) <= kCylPi / 2.0)
        return lat;
    return std::fabs(lat) <= kCylPi / 2.0 + 1e-12 ? std::copysign(kCylPi / 2.0, lat)
                                                  : std::numeric_limits<double>::quiet_NaN();
}

// For the inverses that are series holding near the origin only: an answer whose forward lands more
// than 1 m from the grid point is no pre-image of it, a made-up position, refused as not-a-number.
void RefuseNoPreImage(const CProjection& projection, const CGridPoint& grid, CGeographicPoint& geographic)
{
    if (!std::isfinite(grid.Easting) || !std::isfinite(grid.Northing) || std::isnan(geographic.Latitude))
        return;
    CGridPoint image(grid);
    projection.Forward(geographic, image);
    if (!(std::hypot(image.Easting - grid.Easting, image.Northing - grid.Northing) <= 1.0))
        geographic.Latitude = geographic.Longitude = std::numeric_limits<double>::quiet_NaN();
}

void Finish(const CProjection& projection, CGridPoint& grid, double easting, double northing, double height)
{
    grid.Easting = easting;
    grid.Northing = northing;
    grid.Height = height;
    grid.SetProjection(const_cast<CProjection*>(&projection));
    projection.ApplyCorrection(grid, true);
}

} // namespace

// ---------------------------------------------------------------- Mercator

ProjMercator::ProjMercator(const CEllipsoid* ellipsoid) : CProjection(ellipsoid)
{
    m_e = std::sqrt(ellipsoid->EccentricitySquared());
}

void ProjMercator::Init()
{
    const double a = m_ellipsoid->SemiMajorAxis();
    if (m_lat0 == 0.0 || m_scale != 1.0)
        m_S = a * m_scale;
    else
    {
        m_S = a * m_scale * std::cos(m_lat0) / m_ellipsoid->W(std::sin(m_lat0));
        m_lat0 = 0.0;
    }
    // The false origin is given at (lat0, lon0): move it to where the formulas put their origin.
    const double n0 = m_S * IsometricLatitude(m_lat0, m_e) + m_falseNorthing;
    const double e0 = m_falseEasting;
    m_falseEasting = 2.0 * m_falseEasting - e0;
    m_falseNorthing = 2.0 * m_falseNorthing - n0;
}

CGridPoint& ProjMercator::Forward(const CGeographicPoint& geographic, CGridPoint& grid) const
{
    const double dLon = WrapLongitudeOnce(geographic.Longitude - m_lon0);
    // The poles lie at infinity: refused as not-a-number.
    const double northing = std::fabs(geographic.Latitude) >= kCylPi / 2.0
                                ? std::numeric_limits<double>::quiet_NaN()
                                : m_S * IsometricLatitude(geographic.Latitude, m_e) + m_falseNorthing;
    Finish(*this, grid, m_S * dLon + m_falseEasting, northing, geographic.Height);
    return grid;
}

CGeographicPoint& ProjMercator::Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const
{
    double easting, northing;
    CorrectedGridInput(grid, easting, northing);
    geographic.Longitude = WrapLongitude((easting - m_falseEasting) / m_S + m_lon0);
    geographic.Latitude = InverseIsometricLatitude((northing - m_falseNorthing) / m_S, m_e);
    geographic.Height = grid.Height;
    return geographic;
}

double ProjMercator::PointScaleFactor(const CGeographicPoint& point) const
{
    return m_S / m_ellipsoid->SemiMajorAxis() * m_ellipsoid->W(std::sin(point.Latitude)) / std::cos(point.Latitude);
}

std::ostream& ProjMercator::Print(std::ostream& stream) const
{
    CProjection::Print(stream);
    return stream << "Scale:                " << m_S << "\n";
}

// ---------------------------------------------------------------- Hotine oblique Mercator

ProjOblMercator::ProjOblMercator(const CEllipsoid* ellipsoid, int variant, double azimuth, double skew)
    : CProjection(ellipsoid), m_variant(variant), m_alphaC(azimuth), m_gammaC(skew)
{
    m_e = std::sqrt(ellipsoid->EccentricitySquared());
}

const char* ProjOblMercator::Name() const
{
    return m_variant == 1 ? "Hotine Oblique Mercator (Variant B)" : "Hotine Oblique Mercator (Variant A)";
}

void ProjOblMercator::Init()
{
    const double a = m_ellipsoid->SemiMajorAxis(), e = m_e, e2 = e * e;
    const double latC = ClampPolar(m_lat0);
    const double s = std::sin(latC), c = std::cos(latC);
    m_B = std::sqrt(1.0 + e2 * c * c * c * c / (1.0 - e2));
    m_AB = a * m_scale * std::sqrt(1.0 - e2) / (1.0 - e2 * s * s);
    const double t0 = std::tan(kCylPi / 4.0 - latC / 2.0) / std::pow((1.0 - e * s) / (1.0 + e * s), e / 2.0);
    m_D = m_B * std::sqrt(1.0 - e2) / (c * std::sqrt(1.0 - e2 * s * s));
    const double root = std::sqrt(std::max(m_D * m_D, 1.0) - 1.0);
    m_F = m_D + (latC < 0.0 ? -root : root);
    m_H = m_F * std::pow(t0, m_B);
    const double gamma0 = std::asin(std::clamp(std::sin(m_alphaC) / m_D, -1.0, 1.0));
    m_sinG0 = std::sin(gamma0);
    m_cosG0 = std::cos(gamma0);
    // asin(G tan gamma0) with G = (F - 1/F)/2 = sqrt(D^2 - 1) signed as phic, written as an arc tangent:
    // G tan gamma0 tends to 1 as the central line turns east, where the arc sine would turn a rounding of
    // 1e-16 into 1.5e-8 rad (10 cm on the ground).
    const double G = (m_F - 1.0 / m_F) / 2.0;
    const double gTan = std::atan2(G * std::sin(m_alphaC), m_D * std::fabs(std::cos(m_alphaC)));
    m_lon0Natural = WrapLongitudeOnce(m_lon0 - gTan / m_B);
    m_sinGc = std::sin(m_gammaC);
    m_cosGc = std::cos(m_gammaC);
    m_uc = 0.0;
    if (m_variant == 1)
    {
        if (std::fabs(m_alphaC - kCylPi / 2.0) < 1e-10)
            m_uc = std::fabs(m_alphaC * m_AB);
        else
            m_uc = std::fabs(m_AB * std::atan2(root, std::cos(m_alphaC)));
        if (latC < 0.0)
            m_uc = -m_uc;
    }
}

bool ProjOblMercator::IsDegenerate() const
{
    // Within 1e-7 rad (0.6 m) of these the natural origin moves without bound for a change in the last
    // bits of the parameters.
    constexpr double band = 1e-7;
    return !(std::fabs(m_lat0) < kCylPi / 2.0 - band) ||
           (std::fabs(m_lat0) <= band && std::fabs(std::cos(m_alphaC)) <= band);
}

CGridPoint& ProjOblMercator::Forward(const CGeographicPoint& geographic, CGridPoint& grid) const
{
    const double dLon = WrapLongitudeOnce(geographic.Longitude - m_lon0Natural);
    // A pole is one point from every meridian, where t is 0 and Q infinite: taken 1e-12 rad from it,
    // where every meridian's point lies within 10 micrometres of the pole's limit. Latitudes held within
    // 2e-5 rad of the pole instead came out 26-205 m off.
    constexpr double kPoleHair = kCylPi / 2.0 - 1e-12;
    const double lat = std::fabs(geographic.Latitude) > kPoleHair ? std::copysign(kPoleHair, geographic.Latitude)
                                                                  : geographic.Latitude;
    const double es = m_e * std::sin(lat);
    const double t = std::tan((kCylPi / 2.0 - lat) / 2.0) / std::pow((1.0 - es) / (1.0 + es), m_e / 2.0);
    const double Q = m_H / std::pow(t, m_B);
    const double S = (Q - 1.0 / Q) / 2.0, T = (Q + 1.0 / Q) / 2.0;
    const double V = std::sin(m_B * dLon);
    const double U = (S * m_sinG0 - V * m_cosG0) / T;
    double u = m_AB * std::atan2(S * m_cosG0 + V * m_sinG0, std::cos(m_B * dLon));
    const double v = m_AB * std::log((1.0 - U) / (1.0 + U)) / 2.0;
    if (m_variant == 1)
        u -= m_uc;
    Finish(*this, grid, m_cosGc * v + m_sinGc * u + m_falseEasting, m_cosGc * u - m_sinGc * v + m_falseNorthing,
           geographic.Height);
    return grid;
}

CGeographicPoint& ProjOblMercator::Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const
{
    double easting, northing;
    CorrectedGridInput(grid, easting, northing);
    const double dE = easting - m_falseEasting, dN = northing - m_falseNorthing;
    const double v = m_cosGc * dE - m_sinGc * dN;
    double u = m_sinGc * dE + m_cosGc * dN;
    if (m_variant == 1)
        u += m_uc;
    // The point on the aposphere in the frame of the central line: its latitude there is psi, with
    // sin psi = S / T and cos psi = 1 / T, and its longitude u / AB. U is the sine of its latitude in the
    // geographic frame, its product with the pole n = (0, cos gamma0, sin gamma0); sqrt((1 + U) / (1 - U))
    // is taken as |p + n| / |p - n|, which keeps its digits near a pole: from 1 - U half of them were
    // lost there (up to 0.13 m within 1e-4 degrees of it).
    const double Q = std::exp(-v / m_AB);
    const double T = (Q + 1.0 / Q) / 2.0;
    const double sinPsi = (Q - 1.0 / Q) / 2.0 / T, cosPsi = 1.0 / T;
    const double w = u / m_AB;
    const double px = cosPsi * std::cos(w), py = cosPsi * std::sin(w);
    const double dy = py - m_cosG0, dz = sinPsi - m_sinG0, sy = py + m_cosG0, sz = sinPsi + m_sinG0;
    const double t =
        std::pow(m_H * std::sqrt((px * px + dy * dy + dz * dz) / (px * px + sy * sy + sz * sz)), 1.0 / m_B);
    const double chi = kCylPi / 2.0 - 2.0 * std::atan(t);
    geographic.Latitude = InverseConformalLatitude(chi, m_e);
    geographic.Longitude = WrapLongitude(m_lon0Natural - std::atan2(sinPsi * m_cosG0 - py * m_sinG0, px) / m_B);
    geographic.Height = grid.Height;
    return geographic;
}

std::ostream& ProjOblMercator::Print(std::ostream& stream) const
{
    CProjection::Print(stream);
    stream << "Azimuth central line: " << FormatSignedDms(m_alphaC) << "\n";
    return stream << "Rectified skew angle: " << FormatSignedDms(m_gammaC) << "\n";
}

// ---------------------------------------------------------------- meridian arc

void MeridianArcSeries::Init(double e2)
{
    const double e4 = e2 * e2, e6 = e4 * e2;
    c0 = 1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0;
    c2 = -(3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0);
    c4 = 15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0;
    c6 = -35.0 * e6 / 3072.0;
}

// ---------------------------------------------------------------- Cassini-Soldner

ProjCassini::ProjCassini(const CEllipsoid* ellipsoid) : ProjTM(ellipsoid, 1)
{
    const double e2 = ellipsoid->EccentricitySquared();
    m_arc.Init(e2);
    const double r = std::sqrt(1.0 - e2);
    const double e1 = (1.0 - r) / (1.0 + r), e12 = e1 * e1, e13 = e12 * e1, e14 = e13 * e1, e15 = e14 * e1;
    m_f2 = 3.0 * e1 / 2.0 - 27.0 * e13 / 32.0 + 269.0 * e15 / 512.0;
    m_f4 = 21.0 * e12 / 16.0 - 55.0 * e14 / 32.0;
    m_f6 = 151.0 * e13 / 96.0 - 417.0 * e15 / 128.0;
    m_f8 = 1097.0 * e14 / 512.0;
}

void ProjCassini::Init()
{
    m_M0 = m_lat0 == 0.0 ? 0.0 : m_ellipsoid->SemiMajorAxis() * m_arc.Arc(m_lat0);
    m_variant = m_lat0 >= 0.0 ? 1 : 2;
}

CGridPoint& ProjCassini::Forward(const CGeographicPoint& geographic, CGridPoint& grid) const
{
    const double dLon = WrapLongitudeOnce(geographic.Longitude - m_lon0);
    // A latitude a rounding beyond a pole is the pole, as in every other grid: the sphere's tan of it
    // would take the other pole's sign (20,000 km off).
    const double lat = std::clamp(geographic.Latitude, -kCylPi / 2.0, kCylPi / 2.0);
    if (m_ellipsoid->EccentricitySquared() == 0.0)
    {
        // On a sphere the grid has closed forms; the series in A would lose 0.4 m 500 km from the
        // central meridian.
        const double R = m_ellipsoid->SemiMajorAxis() * m_scale;
        Finish(*this, grid, R * std::asin(std::cos(lat) * std::sin(dLon)) + m_falseEasting,
               R * (std::atan2(std::tan(lat), std::cos(dLon)) - m_lat0) + m_falseNorthing, geographic.Height);
        return grid;
    }
    if (BeyondCassiniReach(dLon))
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        Finish(*this, grid, nan, nan, geographic.Height);
        return grid;
    }
    double x, y;
    Plane(lat, dLon, x, y);
    Finish(*this, grid, x * m_scale + m_falseEasting, y * m_scale + m_falseNorthing, geographic.Height);
    return grid;
}

void ProjCassini::Plane(double lat, double dLon, double& x, double& y) const
{
    const double a = m_ellipsoid->SemiMajorAxis(), ep2 = m_ellipsoid->SecondEccentricitySquared();
    const double c = std::cos(lat), t = std::tan(lat);
    const double A = dLon * c, A2 = A * A, T = t * t, C = ep2 * c * c;
    const double nu = m_ellipsoid->PrimeVerticalRadius(std::sin(lat));
    y = a * m_arc.Arc(lat) - m_M0 + nu * t * (A2 / 2.0 + (5.0 - T + 6.0 * C) * A2 * A2 / 24.0);
    x = nu * (A - T * A2 * A / 6.0 - (8.0 - T + 8.0 * C) * T * A2 * A2 * A / 120.0);
}

CGeographicPoint& ProjCassini::Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const
{
    double easting, northing;
    CorrectedGridInput(grid, easting, northing);
    const double a = m_ellipsoid->SemiMajorAxis();
    geographic.Height = grid.Height;
    if (m_ellipsoid->EccentricitySquared() == 0.0)
    {
        const double x = (easting - m_falseEasting) / (a * m_scale);
        const double D = (northing - m_falseNorthing) / (a * m_scale) + m_lat0;
        geographic.Latitude = std::asin(std::clamp(std::sin(D) * std::cos(x), -1.0, 1.0));
        geographic.Longitude = WrapLongitude(m_lon0 + std::atan2(std::tan(x), std::cos(D)));
        RefuseNoPreImage(*this, grid, geographic);
        return geographic;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double x = (easting - m_falseEasting) / m_scale, y = (northing - m_falseNorthing) / m_scale;
    if (!std::isfinite(x) || !std::isfinite(y))
    {
        geographic.Latitude = geographic.Longitude = nan;
        return geographic;
    }
    const double M1 = y + m_M0;
    const double mu = M1 / (a * m_arc.c0);
    const double lat1 =
        mu + m_f2 * std::sin(2 * mu) + m_f4 * std::sin(4 * mu) + m_f6 * std::sin(6 * mu) + m_f8 * std::sin(8 * mu);
    const double s1 = std::sin(lat1);
    const double nu1 = m_ellipsoid->PrimeVerticalRadius(s1), rho1 = m_ellipsoid->MeridianRadius(s1);
    const double t1 = std::tan(lat1), T1 = t1 * t1;
    const double D = x / nu1, D2 = D * D;
    double lat = lat1 - (nu1 / rho1) * t1 * (D2 / 2.0 - (1.0 + 3.0 * T1) * D2 * D2 / 24.0);
    double dLon = (D - T1 * D2 * D / 3.0 + (1.0 + 3.0 * T1) * T1 * D2 * D2 * D / 15.0) / std::cos(lat1);
    // The series hold near the central meridian; farther out they miss the forward's pre-image (0.99 m
    // 900 km out), beyond its reach or past a pole they have none. Newton's steps on the forward take
    // them to it, from the sphere's closed forms where the series' answer does not lead there; a grid
    // point neither reaches is the image of no point.
    const auto plane = [this](double f, double l, double& px, double& py) { Plane(f, l, px, py); };
    const double reach = kCylPi / 2.0 - 2e-8;
    bool found = std::fabs(lat1) <= kCylPi / 2.0 && Rux::geo2::newton_pre_image(plane, x, y, reach, lat, dLon);
    if (!found)
    {
        const double X = x / a, Y = M1 / a;
        lat = std::asin(std::clamp(std::sin(Y) * std::cos(X), -1.0, 1.0));
        dLon = std::atan2(std::tan(X), std::cos(Y));
        found = Rux::geo2::newton_pre_image(plane, x, y, reach, lat, dLon);
    }
    geographic.Latitude = found ? lat : nan;
    geographic.Longitude = found ? WrapLongitude(m_lon0 + dLon) : nan;
    return geographic;
}

// ---------------------------------------------------------------- American polyconic

ProjPolyconic::ProjPolyconic(const CEllipsoid* ellipsoid) : ProjTM(ellipsoid, 1)
{
    m_arc.Init(ellipsoid->EccentricitySquared());
}

void ProjPolyconic::Init()
{
    m_M0 = m_lat0 == 0.0 ? 0.0 : m_ellipsoid->SemiMajorAxis() * m_arc.Arc(m_lat0);
    m_variant = m_lat0 >= 0.0 ? 1 : 2;
}

CGridPoint& ProjPolyconic::Forward(const CGeographicPoint& geographic, CGridPoint& grid) const
{
    const double a = m_ellipsoid->SemiMajorAxis();
    // The closed forms hold on the whole globe, the far half too, as they are.
    const double dLon = WrapLongitudeOnce(geographic.Longitude - m_lon0);
    const double lat = geographic.Latitude;
    double x, y;
    if (std::fabs(lat) <= kGeodesyAngularTolerance)
    {
        x = a * dLon;
        y = 0.0;
    }
    else
    {
        const double E = dLon * std::sin(lat);
        const double c = m_ellipsoid->PrimeVerticalRadius(std::sin(lat)) / std::tan(lat);
        x = c * std::sin(E);
        y = a * m_arc.Arc(lat) + c * (1.0 - std::cos(E));
    }
    Finish(*this, grid, x * m_scale + m_falseEasting, (y - m_M0) * m_scale + m_falseNorthing, geographic.Height);
    return grid;
}

// The latitude of the parallel whose circle (centre nu cot lat north of the arc M, through it) passes
// through (x, y), y the northing from the equator: the root of
// h = (x^2 + (y - M)^2) sin lat - 2 nu cos lat (y - M), which takes the sign of -y on the equator and
// is positive at the pole on y's side. The inverse's pre-image check holds the answer.
double ProjPolyconic::BracketedLatitude(double x, double y) const
{
    const double a = m_ellipsoid->SemiMajorAxis();
    const auto h = [&](double lat) {
        const double s = std::sin(lat), d = y - a * m_arc.Arc(lat);
        return (x * x + d * d) * s - 2.0 * m_ellipsoid->PrimeVerticalRadius(s) * std::cos(lat) * d;
    };
    return y > 0.0 ? Rux::geo2::illinois_root(h, 0.0, kCylPi / 2.0) : Rux::geo2::illinois_root(h, -kCylPi / 2.0, 0.0);
}

CGeographicPoint& ProjPolyconic::Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const
{
    double easting, northing;
    CorrectedGridInput(grid, easting, northing);
    const double a = m_ellipsoid->SemiMajorAxis(), e2 = m_ellipsoid->EccentricitySquared();
    const double y = (northing - m_falseNorthing) / m_scale + m_M0;
    const double x = (easting - m_falseEasting) / m_scale;
    double lat = 0.0, dLon = 0.0;
    if (std::fabs(y) <= 1e-4)
        dLon = x / a;
    else
    {
        const double A = y / a, B = (x / a) * (x / a) + A * A;
        lat = A;
        bool settled = false;
        for (int i = 0; i < 50 && !settled; ++i)
        {
            if (std::fabs(lat) < kGeodesyAngularTolerance)
            {
                settled = true;
                break;
            }
            const double s2 = std::sin(2 * lat), k2 = std::cos(2 * lat);
            const double Mn = m_arc.Arc(lat, s2, k2);
            const double Mp = m_arc.Derivative(k2);
            const double C = m_ellipsoid->W(std::sin(lat)) * std::tan(lat);
            const double denominator =
                e2 * s2 * (Mn * Mn + B - 2 * A * Mn) / (4 * C) + (A - Mn) * (C * Mp - 2 / s2) - Mp;
            if (std::fabs(denominator) < kGeodesyAngularTolerance)
            {
                settled = true;
                break;
            }
            const double next = lat - (A * (C * Mn + 1) - Mn - (Mn * Mn + B) * C / 2) / denominator;
            settled = std::fabs(lat - next) < kGeodesyAngularTolerance;
            lat = next;
        }
        // Started from A, Newton's steps settle near the central meridian; far out (the far half above
        // all) they run away or settle on a latitude beyond the pole. The root is then bracketed.
        if (!settled || !(std::fabs(lat) <= kCylPi / 2.0))
            lat = BracketedLatitude(x, y);
        // E = dLon sin lat from both its sine and its cosine (x and y - M over nu cot lat), so that a
        // point whose E lies beyond a quarter turn, in the far half, comes back to itself and not to
        // a mirror.
        const double sinLat = std::sin(lat);
        const double C = m_ellipsoid->W(sinLat) * std::tan(lat);
        const double sinE = x * C / a, cosE = 1.0 - C * (y / a - m_arc.Arc(lat));
        dLon = std::fabs(lat) < kGeodesyAngularTolerance ? x / a : std::atan2(sinE, cosE) / sinLat;
    }
    geographic.Latitude = PositionLatitude(lat);
    geographic.Longitude = WrapLongitude(m_lon0 + dLon);
    geographic.Height = grid.Height;
    RefuseNoPreImage(*this, grid, geographic);
    return geographic;
}

// ---------------------------------------------------------------- Plate Carree and equirectangular

ProjRectangular::ProjRectangular(const CEllipsoid* ellipsoid) : CProjection(ellipsoid)
{}

void ProjRectangular::SetReference(double referenceLatitude, double radius)
{
    if (referenceLatitude == 0.0 || std::fabs(referenceLatitude) >= kCylPi / 2.0)
    {
        m_variant = 0;
        m_lat1 = 0.0;
        m_cosLat1 = 1.0;
    }
    else
    {
        m_variant = 1;
        m_lat1 = referenceLatitude;
        m_cosLat1 = std::cos(referenceLatitude);
    }
    if (radius > 0.0)
        m_R = radius;
}

const char* ProjRectangular::Name() const
{
    return m_variant == 1 ? "Equirectangular (Spherical Earth)"
                          : "Plate Carr\xC3\xA9"
                            "e (Spherical Earth)";
}

void ProjRectangular::Init()
{
    m_northScale = m_R * m_scale;
    m_eastScale = m_R * m_scale * m_cosLat1;
}

CGridPoint& ProjRectangular::Forward(const CGeographicPoint& geographic, CGridPoint& grid) const
{
    const double dLon = WrapLongitudeOnce(geographic.Longitude - m_lon0);
    Finish(*this, grid, m_eastScale * dLon + m_falseEasting,
           m_northScale * (geographic.Latitude - m_lat0) + m_falseNorthing, geographic.Height);
    return grid;
}

CGeographicPoint& ProjRectangular::Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const
{
    double easting, northing;
    CorrectedGridInput(grid, easting, northing);
    geographic.Longitude = WrapLongitude((easting - m_falseEasting) / m_eastScale + m_lon0);
    // A northing beyond a pole's parallel is no position (it gave latitudes up to 270 degrees).
    geographic.Latitude = PositionLatitude((northing - m_falseNorthing) / m_northScale + m_lat0);
    geographic.Height = grid.Height;
    return geographic;
}

std::ostream& ProjRectangular::Print(std::ostream& stream) const
{
    CProjection::Print(stream);
    stream << "Reference latitude:   " << FormatLatitudeDms(m_lat1) << "\n";
    return stream << "Radius earth sphere:  " << m_R << "\n";
}
