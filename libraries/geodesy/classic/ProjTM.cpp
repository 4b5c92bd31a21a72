#include "libraries/geodesy/classic/ProjTM.h"

#include <cmath>
#include <limits>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/GeodesyRoutines.h"
#include "libraries/geo2/projections/transverse_mercator.h"

namespace
{

constexpr double kTmPi = 3.14159265358979323846;
constexpr double kTmDegrees = 57.29577951308232;

// One addition or subtraction of a turn.
double TmWrapOnce(double dLon)
{
    if (dLon > kTmPi)
        return dLon - 2.0 * kTmPi;
    if (dLon < -kTmPi)
        return dLon + 2.0 * kTmPi;
    return dLon;
}

// Points beyond 90 degrees from the central meridian are mirrored into the near half.
double TmReflect(double dLon)
{
    return dLon >= 0.0 ? kTmPi - dLon : -kTmPi - dLon;
}

// sin and cos of 2 xi, sinh and cosh of 2 eta, with one exponential for the hyperbolic pair.
void TmDoubleAngles(double xi, double eta, double& s2, double& c2, double& sh2, double& ch2)
{
    s2 = std::sin(2.0 * xi);
    c2 = std::cos(2.0 * xi);
    const double e = std::exp(2.0 * eta), inv = 1.0 / e;
    sh2 = 0.5 * (e - inv);
    ch2 = 0.5 * (e + inv);
}

} // namespace

ProjTM::ProjTM(const CEllipsoid* ellipsoid, int variant) : CProjection(ellipsoid), m_variant(variant)
{
    const double a = ellipsoid->SemiMajorAxis();
    m_e = std::sqrt(ellipsoid->EccentricitySquared());
    const double f = 1.0 - std::sqrt(1.0 - m_e * m_e);
    const double f2 = f * f, f3 = f2 * f;
    m_A = a * (1.0 - f / 2.0 + f2 / 16.0 + f3 / 32.0);
    m_Ab1 = a * (f / 4.0 - f2 / 6.0 - 11.0 * f3 / 384.0);
    m_Ab2 = a * f2 * (13.0 / 192.0 - 79.0 * f / 1920.0);
    m_Ab3 = a * 61.0 * f3 / 1920.0;
    m_d1 = f / 4.0 - f2 / 24.0 - 43.0 * f3 / 768.0;
    m_d2 = f2 / 192.0 + 13.0 * f3 / 960.0;
    m_d3 = 17.0 * f3 / 3840.0;
    const double n = f / (2.0 - f), n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
    m_latitudeSeries[0] =
        n * (2.0 + n * (-2.0 / 3.0 + n * (-2.0 + n * (116.0 / 45.0 + n * (26.0 / 45.0 + n * (-2854.0 / 675.0))))));
    m_latitudeSeries[1] =
        n2 * (7.0 / 3.0 + n * (-8.0 / 5.0 + n * (-227.0 / 45.0 + n * (2704.0 / 315.0 + n * (2323.0 / 945.0)))));
    m_latitudeSeries[2] = n3 * (56.0 / 15.0 + n * (-136.0 / 35.0 + n * (-1262.0 / 105.0 + n * (73814.0 / 2835.0))));
    m_latitudeSeries[3] = n4 * (4279.0 / 630.0 + n * (-332.0 / 35.0 + n * (-399572.0 / 14175.0)));
    m_latitudeSeries[4] = n5 * (4174.0 / 315.0 + n * (-144838.0 / 6237.0));
    m_latitudeSeries[5] = n6 * (601676.0 / 22275.0);
}

void ProjTM::Init()
{
    if (m_variant == 4)
    {
        m_falseEasting = -m_falseEasting;
        m_falseNorthing = -m_falseNorthing;
    }
    m_M0 = 0.0;
    if (m_lat0 != 0.0)
    {
        double y = 0.0;
        Series(m_lat0, 0.0, m_M0, y);
    }
}

const char* ProjTM::Name() const
{
    switch (m_variant)
    {
    case 1: return "Universal Transverse Mercator (North Hemisphere)";
    case 2: return "Universal Transverse Mercator (South Hemisphere)";
    case 3: return "Transverse Mercator (North Orientated)";
    case 4: return "Transverse Mercator (South Orientated)";
    default: return "Transverse Mercator";
    }
}

int ProjTM::UtmZone() const
{
    return UtmZoneFromMeridian(m_lon0 * kTmDegrees);
}

bool ProjTM::Series(double lat, double dLon, double& x, double& y) const
{
    // A pole lies on the central meridian a quadrant from the equator (xi' = +-pi/2, eta' = 0), where
    // the forms below would take tan(0) or its reciprocal at the south pole.
    if (std::fabs(lat) >= kTmPi / 2.0)
    {
        x = std::copysign(m_A * kTmPi / 2.0, lat);
        y = 0.0;
        return true;
    }
    const bool far = std::fabs(dLon) > kTmPi / 2.0;
    if (far)
        dLon = TmReflect(dLon);
    // tan and cos of the conformal latitude straight from tan(pi/4 + chi/2) = T, without the arc tangent
    // and back; below 1e-8 the conformal latitude is the latitude itself, as in ConformalLatitude.
    double tanChi, cosChi;
    if (std::fabs(lat) < kGeodesySmallValue)
    {
        tanChi = std::tan(lat);
        cosChi = std::cos(lat);
    }
    else
    {
        const double es = m_e * std::sin(lat);
        const double T = std::tan(kTmPi / 4.0 + lat / 2.0) * std::pow((1.0 - es) / (1.0 + es), m_e / 2.0);
        tanChi = 0.5 * (T - 1.0 / T);
        cosChi = 2.0 * T / (1.0 + T * T);
    }
    const double tanXi = tanChi / std::cos(dLon);
    double xi = std::atan(tanXi);
    const double t = cosChi * std::sin(dLon);
    const double ratio = (1.0 + t) / (1.0 - t); // exp(2 eta')
    const double eta = 0.5 * std::log(ratio);
    // Beyond the forward's reach the series make up a point (up to 1e21 m away far out).
    const bool within = !(std::fabs(eta) > Rux::geo2::transverse_mercator_forward_reach);
    // sin and cos of 2 xi' from tan xi', sinh and cosh of 2 eta' from exp(2 eta'): no further
    // transcendental calls. Mirroring xi' about the pole keeps cos 2xi' and turns the sign of sin 2xi'.
    const double q = 1.0 / (1.0 + tanXi * tanXi);
    double s2 = 2.0 * tanXi * q;
    const double c2 = (1.0 - tanXi * tanXi) * q;
    const double sh2 = 0.5 * (ratio - 1.0 / ratio), ch2 = 0.5 * (ratio + 1.0 / ratio);
    // A far-half point lies beyond the pole whatever its distance from it: kept on the near side
    // within 2e-5 rad of the pole it was put up to 255 m off. There it is put just beyond the pole
    // it lies at, the same place as the far side round the globe.
    if (far)
    {
        const double reflected = xi >= 0.0 || m_variant == 1 || m_variant == 3 ? kTmPi - xi : -kTmPi - xi;
        xi = std::fabs(xi) <= kGeodesyPolarLimit ? reflected : xi + std::remainder(reflected - xi, 2.0 * kTmPi);
        s2 = -s2;
    }
    // sin/cos of 4 and 6 xi' and sinh/cosh of 4 and 6 eta' by the multiple-angle identities.
    const double s4 = 2.0 * s2 * c2, c4 = 2.0 * c2 * c2 - 1.0, s6 = s2 * (3.0 - 4.0 * s2 * s2),
                 c6 = c2 * (4.0 * c2 * c2 - 3.0);
    const double sh4 = 2.0 * sh2 * ch2, ch4 = 2.0 * ch2 * ch2 - 1.0, sh6 = sh2 * (4.0 * ch2 * ch2 - 1.0),
                 ch6 = ch2 * (4.0 * ch2 * ch2 - 3.0);
    x = m_A * xi + m_Ab1 * s2 * ch2 + m_Ab2 * s4 * ch4 + m_Ab3 * s6 * ch6;
    y = m_A * eta + m_Ab1 * c2 * sh2 + m_Ab2 * c4 * sh4 + m_Ab3 * c6 * sh6;
    return within;
}

void ProjTM::InverseSeries(double x, double y, double& lat, double& dLon) const
{
    // The series are periodic in xi with a turn: a northing beyond the far pole's meridian runs on
    // round the globe, as PROJ takes it.
    const double xi = std::remainder(x / m_A, 2.0 * kTmPi), eta = y / m_A;
    double s2, c2, sh2, ch2;
    TmDoubleAngles(xi, eta, s2, c2, sh2, ch2);
    const double s4 = 2.0 * s2 * c2, c4 = 2.0 * c2 * c2 - 1.0, s6 = s2 * (3.0 - 4.0 * s2 * s2),
                 c6 = c2 * (4.0 * c2 * c2 - 3.0);
    const double sh4 = 2.0 * sh2 * ch2, ch4 = 2.0 * ch2 * ch2 - 1.0, sh6 = sh2 * (4.0 * ch2 * ch2 - 1.0),
                 ch6 = ch2 * (4.0 * ch2 * ch2 - 3.0);
    double xp = xi - m_d1 * s2 * ch2 - m_d2 * s4 * ch4 - m_d3 * s6 * ch6;
    const double ep = eta - m_d1 * c2 * sh2 - m_d2 * c4 * sh4 - m_d3 * c6 * sh6;
    // An answer beyond the forward's reach (eta' on the conformal sphere) is one the series make up
    // there (1.3e-3 degrees off 84.7 degrees from the central meridian): not-a-number, as the forward
    // refuses its point.
    if (std::fabs(ep) > Rux::geo2::transverse_mercator_forward_reach)
    {
        lat = dLon = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    const bool far = std::fabs(xp) > kTmPi / 2.0;
    // The forward series mirrored the far side's xi' about the pole; mirror it back first, or the
    // arc tangents below put the point into the wrong hemisphere.
    if (far)
        xp = xp >= 0.0 ? kTmPi - xp : -kTmPi - xp;
    // sinh(eta'), the tangent of the Gudermannian of eta'.
    const double s = std::sinh(ep);
    const double sinXp = std::sin(xp), cosXp = std::cos(xp);
    dLon = std::atan(s / cosXp);
    // The conformal latitude has tangent sin(xi') / hypot(sinh(eta'), cos(xi')); the two sides
    // over their hypotenuse, cosh(eta'), are its sine and cosine.
    const double h = std::hypot(s, cosXp);
    const double chi = std::atan2(sinXp, h);
    // Below 1e-8 the latitude is the conformal latitude itself, as the forward series has it.
    if (std::fabs(chi) < kGeodesySmallValue)
        lat = chi;
    else
    {
        const double c = std::sqrt(1.0 + s * s), sinChi = sinXp / c, cosChi = h / c;
        // sum of c_j sin(2 j chi) by Clenshaw's recurrence on sin and cos of 2 chi.
        const double s2 = 2.0 * sinChi * cosChi, twoC2 = 2.0 * (cosChi - sinChi) * (cosChi + sinChi);
        double b1 = 0.0, b2 = 0.0;
        for (int j = 5; j >= 0; --j)
        {
            const double b = m_latitudeSeries[j] + twoC2 * b1 - b2;
            b2 = b1;
            b1 = b;
        }
        lat = chi + b1 * s2;
    }
    if (far)
        dLon = TmReflect(dLon);
}

CGridPoint& ProjTM::Forward(const CGeographicPoint& geographic, CGridPoint& grid) const
{
    const double dLon = TmWrapOnce(geographic.Longitude - m_lon0);
    double x = 0.0, y = 0.0;
    // Beyond the forward's reach: refused as not-a-number.
    if (!Series(geographic.Latitude, dLon, x, y))
        x = y = std::numeric_limits<double>::quiet_NaN();
    grid.Northing = (x - m_M0) * m_scale + m_falseNorthing;
    grid.Easting = y * m_scale + m_falseEasting;
    grid.Height = geographic.Height;
    grid.SetProjection(const_cast<ProjTM*>(this));
    if (m_variant == 4)
    {
        grid.Easting = -grid.Easting;
        grid.Northing = -grid.Northing;
    }
    ApplyCorrection(grid, true);
    return grid;
}

CGeographicPoint& ProjTM::Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const
{
    double easting = grid.Easting, northing = grid.Northing;
    if (m_correctionGrid)
    {
        // Only a point that has a grid to pass through is copied.
        CGridPoint g(grid);
        ApplyCorrection(g, false);
        easting = g.Easting;
        northing = g.Northing;
    }
    if (m_variant == 4)
    {
        easting = -easting;
        northing = -northing;
    }
    const double y = (easting - m_falseEasting) / m_scale;
    geographic.Height = grid.Height;
    // Outside the series' reach (or not a number) the grid point has no position: refused as not-a-number.
    if (!(std::fabs(y) <= Rux::geo2::transverse_mercator_series_reach * m_A))
    {
        geographic.Latitude = geographic.Longitude = std::numeric_limits<double>::quiet_NaN();
        return geographic;
    }
    double lat = 0.0, dLon = 0.0;
    InverseSeries((northing - m_falseNorthing) / m_scale + m_M0, y, lat, dLon);
    geographic.Latitude = lat;
    geographic.Longitude = WrapLongitude(m_lon0 + dLon);
    return geographic;
}

double ProjTM::Convergence(const CGeographicPoint& point) const
{
    double dLon = TmWrapOnce(point.Longitude - m_lon0);
    const bool far = std::fabs(dLon) > kTmPi / 2.0;
    if (far)
        dLon = TmReflect(dLon);
    const double lat = point.Latitude;
    const double ep2 = m_ellipsoid->SecondEccentricitySquared();
    const double c = std::cos(lat), t = std::tan(lat);
    const double L = c * c * dLon * dLon, V = 1.0 + ep2 * c * c, T = t * t;
    double g = std::fabs(
        std::sin(lat) * dLon *
        (1.0 + L * ((2.0 * V - 1.0) * V / 3.0 +
                    L * (((((11.0 - 24.0 * T) * V - (11.0 - 36.0 * T)) * V + (2.0 - 14.0 * T)) * V + T) * V / 15.0 +
                         (17.0 - 26.0 * T + 2.0 * T * T) / 315.0 * L))));
    if (g > kTmPi)
        g = 2.0 * kTmPi - g;
    if (far)
        g = kTmPi - g;
    const bool sameSign = (dLon >= 0.0) == (lat >= 0.0);
    return sameSign ? g : -g;
}

double ProjTM::PointScaleFactor(const CGeographicPoint& point) const
{
    double dLon = TmWrapOnce(point.Longitude - m_lon0);
    if (std::fabs(dLon) > kTmPi / 2.0)
        dLon = TmReflect(dLon);
    const double lat = point.Latitude;
    const double ep2 = m_ellipsoid->SecondEccentricitySquared();
    const double c = std::cos(lat), t = std::tan(lat);
    const double L = c * c * dLon * dLon, V = 1.0 + ep2 * c * c, T = t * t;
    return m_scale * (1.0 + L * (V / 2.0 + L * ((((4.0 - 24.0 * T) * V + (1.0 + 24.0 * T)) * V - 4.0 * T) * V / 24.0 +
                                                (61.0 - 148.0 * T + 16.0 * T * T) / 720.0 * L)));
}
