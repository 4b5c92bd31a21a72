#include "libraries/geodesy/classic/ProjAzimuthal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "libraries/core/QLog.h"
#include "libraries/geo2/projections/lambert_azimuthal_equal_area.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"

namespace
{

constexpr double kAzPi = 3.14159265358979323846;
// Grid points this close to the centre are the centre.
constexpr double kCentreRadius = 1e-4;
// A latitude of origin beyond a pole by more than this is no latitude (a last bit of a unit conversion is).
constexpr double kBeyondPole = 1e-12;
// The equal-area grid's antipode of its centre is the whole rim of its disk, no one point, and beside
// it the rounding of the point picks any point of the rim: a point whose 1 + cos(angular distance)
// is within this of 0 (about 1.4e-5 rad from the antipode) is refused, as PROJ refuses it.
constexpr double kAntipodeBand = 1e-10;
// Below this 1 + cos(angular distance) is taken from the half angles, in extended precision.
constexpr double kHalfAngleBand = 1e-4;

double AzClampUnit(double x)
{
    return std::clamp(x, -1.0, 1.0);
}

// A grid point that no geographic point maps to: not-a-number, never a position.
CGeographicPoint& Unmapped(const CGridPoint& grid, CGeographicPoint& geographic)
{
    geographic.Latitude = geographic.Longitude = std::numeric_limits<double>::quiet_NaN();
    geographic.Height = grid.Height;
    return geographic;
}

// t of the polar stereographic about the pole of its own hemisphere (north: lat as it is, south:
// lat negated). Unlike ConformalT, which takes the magnitude of the latitude, a point of the
// other hemisphere keeps its side and falls beyond the equator's circle.
double PolarT(double lat, double e)
{
    const double es = e * std::sin(lat);
    return std::tan(kAzPi / 4.0 - lat / 2.0) * std::pow((1.0 + es) / (1.0 - es), e / 2.0);
}

// qp - q of |lat|, the authalic q's distance from the pole's, without the cancellation of the
// difference near the pole (where it left the square root of q's rounding in the radius, 2 cm 1e-6
// degrees from a pole): 1 - sin|lat| from the half colatitude, and the logarithms' difference as one
// arc tangent.
double PoleComplementQ(double lat, double e)
{
    const double colatitude = kAzPi / 2.0 - std::fabs(lat), h = std::sin(colatitude / 2.0);
    const double oneMinusS = 2.0 * h * h, s = std::cos(colatitude);
    if (e == 0.0)
        return 2.0 * oneMinusS;
    const double e2 = e * e;
    return oneMinusS * (1.0 + e2 * s) / (1.0 - e2 * s * s) +
           (1.0 - e2) * std::atanh(e * oneMinusS / (1.0 - e2 * s)) / e;
}

// Latitudes within 1e-3 rad of a pole take the pole's complement of q (farther out the difference
// keeps a micrometre).
constexpr double kNearPole = kAzPi / 2.0 - 1e-3;
// An arc sine of a sine beyond this takes the arc tangent of the sine and cosine instead.
constexpr double kSteepSine = 0.999;

} // namespace

// ---------------------------------------------------------------- Lambert azimuthal equal area

ProjLambert::ProjLambert(const CEllipsoid* ellipsoid, int variant) : CProjection(ellipsoid), m_variant(variant)
{
    m_e = std::sqrt(ellipsoid->EccentricitySquared());
}

void ProjLambert::Init()
{
    const double a = m_ellipsoid->SemiMajorAxis();
    m_qp = AuthalicQ(kAzPi / 2.0, m_e);
    m_Rq = a * std::sqrt(m_qp / 2.0);
    m_halfInvRq = 1.0 / (2.0 * m_Rq);
    if (m_variant != 0)
    {
        m_D = 1.0;
        return;
    }
    const double beta0 = std::asin(AzClampUnit(AuthalicQ(m_lat0, m_e) / m_qp));
    m_sinB0 = std::sin(beta0);
    m_cosB0 = std::cos(beta0);
    m_D = a * std::cos(m_lat0) / (m_ellipsoid->W(std::sin(m_lat0)) * m_Rq * m_cosB0);
}

bool ProjLambert::IsDegenerate() const
{
    return !(std::fabs(m_lat0) <= kAzPi / 2.0 + kBeyondPole);
}

CGridPoint& ProjLambert::Forward(const CGeographicPoint& geographic, CGridPoint& grid) const
{
    const double a = m_ellipsoid->SemiMajorAxis();
    const double dLon = WrapLongitudeOnce(geographic.Longitude - m_lon0);
    const double q = AuthalicQ(geographic.Latitude, m_e);
    const double lat = geographic.Latitude, cl = std::cos(dLon);
    // sin and cos of the authalic latitude straight from q; near a pole the cosine from the
    // complement of q, cos^2 = (1 - |sin|)(1 + |sin|).
    const double sb = AzClampUnit(q / m_qp);
    const double cb = std::fabs(lat) > kNearPole ? std::sqrt(PoleComplementQ(lat, m_e) / m_qp * (1.0 + std::fabs(sb)))
                                                 : std::sqrt(1.0 - sb * sb);
    const double oneCos = m_variant == 1   ? lat + kAzPi / 2.0
                          : m_variant == 2 ? kAzPi / 2.0 - lat
                                           : 1.0 + m_sinB0 * sb + m_cosB0 * cb * cl;
    // Beside the antipode 1 + cos(angular distance) and the grid point keep few digits (a part in 1e16
    // moved a point there metres): the half angles in extended precision.
    if (m_variant == 0 && oneCos < kHalfAngleBand)
    {
        const Rux::geo2::laea_band_image image = Rux::geo2::laea_band_forward(a, m_e, m_lat0, lat, dLon);
        const bool mapped = image.one_plus_cos >= kAntipodeBand;
        grid.Easting = mapped ? m_falseEasting + image.x : std::numeric_limits<double>::quiet_NaN();
        grid.Northing = mapped ? m_falseNorthing + image.y : std::numeric_limits<double>::quiet_NaN();
        grid.Height = geographic.Height;
        grid.SetProjection(const_cast<ProjLambert*>(this));
        if (mapped)
            ApplyCorrection(grid, true);
        return grid;
    }
    // The centre's antipode (the polar grid's opposite pole) and the band about it: not-a-number (a
    // point of the rim that the inverse refused, or any point of it).
    if (!(oneCos >= kAntipodeBand))
    {
        grid.Easting = grid.Northing = std::numeric_limits<double>::quiet_NaN();
        grid.Height = geographic.Height;
        grid.SetProjection(const_cast<ProjLambert*>(this));
        return grid;
    }
    if (m_variant == 1)
    {
        const double rho = a * std::sqrt(lat > kNearPole ? PoleComplementQ(lat, m_e) : std::max(m_qp - q, 0.0));
        grid.Easting = m_falseEasting + rho * std::sin(dLon);
        grid.Northing = m_falseNorthing - rho * std::cos(dLon);
    }
    else if (m_variant == 2)
    {
        const double rho = a * std::sqrt(lat < -kNearPole ? PoleComplementQ(lat, m_e) : std::max(m_qp + q, 0.0));
        grid.Easting = m_falseEasting + rho * std::sin(dLon);
        grid.Northing = m_falseNorthing + rho * std::cos(dLon);
    }
    else
    {
        const double B = m_Rq * std::sqrt(2.0 / oneCos);
        grid.Easting = m_falseEasting + B * m_D * cb * std::sin(dLon);
        grid.Northing = m_falseNorthing + (B / m_D) * (m_cosB0 * sb - m_sinB0 * cb * cl);
    }
    grid.Height = geographic.Height;
    grid.SetProjection(const_cast<ProjLambert*>(this));
    ApplyCorrection(grid, true);
    return grid;
}

CGeographicPoint& ProjLambert::Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const
{
    const double a = m_ellipsoid->SemiMajorAxis();
    double easting, northing;
    CorrectedGridInput(grid, easting, northing);
    const double x = (easting - m_falseEasting) / m_D, y = (northing - m_falseNorthing) * m_D;
    const double rho = std::sqrt(x * x + y * y);
    double lat, lon;
    if (rho <= kCentreRadius)
    {
        lat = m_lat0;
        lon = m_lon0;
    }
    else if (m_variant == 1 || m_variant == 2)
    {
        // The disk ends at the other pole, where (rho / a)^2 is 2 qp.
        // 1 - sin beta is u = (rho / a)^2 / qp, so that cos beta is sqrt(u (2 - u)) without the arc
        // sine's loss near the pole.
        const double u = (rho / a) * (rho / a) / m_qp;
        double beta = 0.0;
        if (2.0 - u >= kHalfAngleBand)
            beta = std::atan2(1.0 - u, std::sqrt(u * (2.0 - u)));
        else
        {
            // Beside the rim (the other pole), in extended precision; beyond it no point maps, and
            // within 1e-8 of the other pole the answer holds no millimetre.
            const Rux::geo2::laea_band_point rim =
                Rux::geo2::laea_polar_rim_inverse(a, m_e, easting, northing, m_falseEasting, m_falseNorthing, 1.0, 1.0);
            if (!(rim.one_plus_cos >= 0.0) || !(rim.cos_beta >= Rux::geo2::laea_polar_rim_refused))
                return Unmapped(grid, geographic);
            beta = std::atan2(rim.sin_beta, rim.cos_beta);
        }
        if (m_variant == 1)
        {
            lat = InverseAuthalicLatitude(beta, m_e, 0);
            lon = m_lon0 + std::atan2(x, -y);
        }
        else
        {
            lat = InverseAuthalicLatitude(-beta, m_e, 0);
            lon = m_lon0 + std::atan2(x, y);
        }
    }
    else
    {
        // sin and cos of C = 2 asin(rho / (2 Rq)) from the half angle. The disk ends at the antipode of
        // the centre, 2 Rq from it. On the rim's band, where 1 + cos C = 2 cos^2(C / 2) is below the
        // forward's bound, lie the images of the points the forward refuses, and a part in 1e16 of rho
        // moves an answer there metres: refused too; beside it the half angle in extended precision.
        const double sh = rho * m_halfInvRq, cos2Half = 1.0 - sh * sh;
        if (2.0 * cos2Half < kHalfAngleBand)
        {
            const Rux::geo2::laea_band_point band = Rux::geo2::laea_band_inverse(
                a, m_e, m_lat0, easting, northing, m_falseEasting, m_falseNorthing, 1.0, 1.0);
            if (!(band.one_plus_cos >= kAntipodeBand))
                return Unmapped(grid, geographic);
            geographic.Latitude = InverseAuthalicLatitude(std::atan2(band.sin_beta, band.cos_beta), m_e, 0);
            geographic.Longitude = WrapLongitude(m_lon0 + band.delta_lambda);
            geographic.Height = grid.Height;
            return geographic;
        }
        const double ch = std::sqrt(cos2Half);
        const double sC = 2.0 * sh * ch, cC = 1.0 - 2.0 * sh * sh;
        // rho cos beta sin dlambda and rho cos beta cos dlambda: near a pole beta comes from an arc
        // tangent of its sine and cosine (the arc sine kept the square root of a rounding, 0.13 m).
        const double east = x * sC, north = rho * m_cosB0 * cC - y * m_sinB0 * sC;
        const double sinBeta = cC * m_sinB0 + m_cosB0 * sC * y / rho;
        const double beta = std::fabs(sinBeta) < kSteepSine
                                ? std::asin(sinBeta)
                                : std::atan2(sinBeta * rho, std::sqrt(east * east + north * north));
        lat = InverseAuthalicLatitude(beta, m_e, 0);
        lon = m_lon0 + std::atan2(east, north);
    }
    geographic.Latitude = lat;
    geographic.Longitude = WrapLongitude(lon);
    geographic.Height = grid.Height;
    return geographic;
}

// ---------------------------------------------------------------- stereographic

ProjStereo::ProjStereo(const CEllipsoid* ellipsoid, int variant, double selector)
    : CProjection(ellipsoid), m_variant(variant), m_selector(selector)
{
    m_e = std::sqrt(ellipsoid->EccentricitySquared());
    if (variant == 1 || variant == 2)
    {
        m_sinChi0 = variant == 1 ? 1.0 : -1.0;
        m_cosChi0 = 0.0;
    }
}

const char* ProjStereo::Name() const
{
    switch (m_variant)
    {
    case 1: return "North Polar Stereographic";
    case 2: return "South Polar Stereographic";
    default: return "Oblique Stereographic";
    }
}

void ProjStereo::Init()
{
    m_sphere = std::make_unique<ConformalSphere>();
    m_sphere->Init(m_ellipsoid, m_lat0, 0.0);
    if (m_variant == 0)
    {
        m_sphere->ToSphere(m_lat0, m_lon0, &m_chi0, &m_omega0);
        m_sinChi0 = std::sin(m_chi0);
        m_cosChi0 = std::cos(m_chi0);
        return;
    }
    const double a = m_ellipsoid->SemiMajorAxis(), e = m_e;
    m_cPolar = a / std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e));
    if (std::fabs(m_lat0) < kGeodesyPolarLimit)
    {
        // The latitude of origin is the latitude of true scale.
        m_scale = std::cos(m_lat0) * m_ellipsoid->PrimeVerticalRadius(std::sin(m_lat0)) /
                  (2.0 * ConformalT(m_lat0, e) * m_cPolar);
    }
}

void ProjStereo::Project(double lat, double lon, double& easting, double& northing) const
{
    const double dLon = WrapLongitudeOnce(lon - m_lon0);
    if (m_variant == 1 || m_variant == 2)
    {
        const double rho = 2.0 * m_cPolar * m_scale * PolarT(m_variant == 1 ? lat : -lat, m_e);
        easting = m_falseEasting + rho * std::sin(dLon);
        northing = m_variant == 1 ? m_falseNorthing - rho * std::cos(dLon) : m_falseNorthing + rho * std::cos(dLon);
        return;
    }
    double chi, omega;
    m_sphere->ToSphere(lat, dLon, &chi, &omega);
    const double sc = std::sin(chi), cc = std::cos(chi), co = std::cos(omega);
    const double k = 2.0 * m_sphere->R * m_scale / (1.0 + m_sinChi0 * sc + m_cosChi0 * cc * co);
    easting = m_falseEasting + k * cc * std::sin(omega);
    northing = m_falseNorthing + k * (m_cosChi0 * sc - m_sinChi0 * cc * co);
}

void ProjStereo::Unproject(double easting, double northing, double& lat, double& lon) const
{
    const double x = northing - m_falseNorthing, y = easting - m_falseEasting;
    const double rho = std::sqrt(x * x + y * y);
    if (rho <= kCentreRadius)
    {
        lat = m_variant == 1 ? kAzPi / 2.0 : m_variant == 2 ? -kAzPi / 2.0 : m_lat0;
        lon = m_lon0;
        return;
    }
    if (m_variant == 1)
    {
        lat = InverseConformalLatitude(kAzPi / 2.0 - 2.0 * std::atan(rho / (2.0 * m_cPolar * m_scale)), m_e);
        lon = m_lon0 + std::atan2(y, -x);
        return;
    }
    if (m_variant == 2)
    {
        lat = InverseConformalLatitude(2.0 * std::atan(rho / (2.0 * m_cPolar * m_scale)) - kAzPi / 2.0, m_e);
        lon = m_lon0 + std::atan2(y, x);
        return;
    }
    const double c = 2.0 * std::atan(rho / (2.0 * m_sphere->R * m_scale));
    const double sc = std::sin(c), cc = std::cos(c);
    // As in the equal-area inverse: near a pole chi from an arc tangent of its sine and cosine, the
    // length of (cos chi sin omega, cos chi cos omega) times rho.
    const double east = sc * y, north = m_cosChi0 * rho * cc - m_sinChi0 * x * sc;
    const double sinChi = sc * x * m_cosChi0 / rho + m_sinChi0 * cc;
    const double chi = std::fabs(sinChi) < kSteepSine
                           ? std::asin(sinChi)
                           : std::atan2(sinChi * rho, std::sqrt(east * east + north * north));
    const double omega = std::atan2(east, north);
    double dLon = 0.0;
    m_sphere->FromSphere(chi, omega, &lat, &dLon);
    lon = m_lon0 + dLon;
}

CGridPoint& ProjStereo::Forward(const CGeographicPoint& geographic, CGridPoint& grid) const
{
    Project(geographic.Latitude, geographic.Longitude, grid.Easting, grid.Northing);
    grid.Height = geographic.Height;
    grid.SetProjection(const_cast<ProjStereo*>(this));
    ApplyCorrection(grid, true);
    return grid;
}

CGeographicPoint& ProjStereo::Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const
{
    double easting, northing, lat, lon;
    CorrectedGridInput(grid, easting, northing);
    Unproject(easting, northing, lat, lon);
    geographic.Latitude = lat;
    geographic.Longitude = WrapLongitude(lon);
    geographic.Height = grid.Height;
    return geographic;
}

double ProjStereo::Convergence(const CGeographicPoint& point) const
{
    const double dLon = WrapLongitudeOnce(point.Longitude - m_lon0);
    if (m_variant == 1)
        return dLon;
    if (m_variant == 2)
        return -dLon;
    double chi, omega;
    m_sphere->ToSphere(point.Latitude, dLon, &chi, &omega);
    const double sc = std::sin(chi);
    return std::atan2(std::sin(omega) * (m_sinChi0 + sc),
                      std::cos(omega) * (1.0 + m_sinChi0 * sc) + m_cosChi0 * std::cos(chi));
}

double ProjStereo::PointScaleFactor(const CGeographicPoint& point) const
{
    const double lat = point.Latitude;
    const double N = m_ellipsoid->PrimeVerticalRadius(std::sin(lat));
    if (m_variant == 1 || m_variant == 2)
        return 2.0 * m_cPolar * m_scale * PolarT(m_variant == 1 ? lat : -lat, m_e) / (std::cos(lat) * N);
    double chi, omega;
    m_sphere->ToSphere(lat, WrapLongitudeOnce(point.Longitude - m_lon0), &chi, &omega);
    const double sc = std::sin(chi), cc = std::cos(chi);
    return m_sphere->n * 2.0 * m_sphere->R * m_scale * cc /
           ((1.0 + sc * m_sinChi0 + std::cos(omega) * m_cosChi0 * cc) * std::cos(lat) * N);
}

std::ostream& ProjStereo::Print(std::ostream& stream) const
{
    CProjection::Print(stream);
    return stream << "Standard parallel:    " << FormatLatitudeDms(m_lat0) << "\n";
}

// ---------------------------------------------------------------- RD

ProjRDNAPTRANS::ProjRDNAPTRANS(const CEllipsoid* ellipsoid) : ProjStereo(ellipsoid, 0)
{
    // Without the plugin the projection gives pseudo-RD coordinates, silently.
    std::string report;
    if (!m_library.Load(kPluginName, &report))
        return;
    auto entry = [&](const char* name) { return reinterpret_cast<RdTransformFunction>(m_library.Symbol(name)); };
    m_besselToRd = entry("TransformBESSEL2RD");
    m_rdToBessel = entry("TransformRD2BESSEL");
    m_pseudoToRd = entry("TransformPSEUDORD2RD");
    m_rdToPseudo = entry("TransformRD2PSEUDORD");
    if (!report.empty())
        QLog::LogText(QLog::Info, report + (HasCorrection() ? " (RD correction)" : " (no pseudo-RD functions)"));
}

ProjRDNAPTRANS::~ProjRDNAPTRANS() = default;

void ProjRDNAPTRANS::ApplyCorrection(CGridPoint& point, bool forward) const
{
    const RdTransformFunction f = forward ? m_pseudoToRd : m_rdToPseudo;
    if (!f)
        return;
    double easting = point.Easting, northing = point.Northing;
    f(point.Easting, point.Northing, &easting, &northing);
    point.Easting = easting;
    point.Northing = northing;
}

CGridPoint& ProjRDNAPTRANS::Forward(const CGeographicPoint& geographic, CGridPoint& grid) const
{
    Project(geographic.Latitude, geographic.Longitude, grid.Easting, grid.Northing);
    grid.Height = geographic.Height;
    grid.SetProjection(const_cast<ProjRDNAPTRANS*>(this));
    ApplyCorrection(grid, true);
    return grid;
}

CGeographicPoint& ProjRDNAPTRANS::Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const
{
    CGridPoint pseudo(grid);
    ApplyCorrection(pseudo, false);
    double lat, lon;
    Unproject(pseudo.Easting, pseudo.Northing, lat, lon);
    geographic.Latitude = lat;
    geographic.Longitude = WrapLongitude(lon);
    geographic.Height = grid.Height;
    return geographic;
}

// ---------------------------------------------------------------- tangent plane

ProjTangent::ProjTangent(const CEllipsoid* ellipsoid, double height, double orientation)
    : CProjection(ellipsoid), m_h0(height), m_theta(orientation)
{}

void ProjTangent::Init()
{
    m_sinTheta = std::sin(m_theta);
    m_cosTheta = std::cos(m_theta);
    const double sp = std::sin(m_lat0), cp = std::cos(m_lat0), sl = std::sin(m_lon0), cl = std::cos(m_lon0);
    m_east[0] = -sl;
    m_east[1] = cl;
    m_east[2] = 0.0;
    m_north[0] = -sp * cl;
    m_north[1] = -sp * sl;
    m_north[2] = cp;
    m_up[0] = cp * cl;
    m_up[1] = cp * sl;
    m_up[2] = sp;
    const double N = m_ellipsoid->PrimeVerticalRadius(sp), e2 = m_ellipsoid->EccentricitySquared();
    m_X0 = (N + m_h0) * cp * cl;
    m_Y0 = (N + m_h0) * cp * sl;
    m_Z0 = ((1.0 - e2) * N + m_h0) * sp;
}

CGridPoint& ProjTangent::Forward(const CGeographicPoint& geographic, CGridPoint& grid) const
{
    CGeographicPoint scaled(geographic);
    scaled.Height *= m_scale;
    const CEllipsoid* datum = geographic.GetDatum() ? geographic.GetDatum() : m_ellipsoid;
    CCartesianPoint c;
    datum->GeographicToCartesian(scaled, c);
    const double d[3] = {c.X - m_X0, c.Y - m_Y0, c.Z - m_Z0};
    auto dot = [&](const double* row) { return row[0] * d[0] + row[1] * d[1] + row[2] * d[2]; };
    const double e = dot(m_east) - m_falseEasting, n = dot(m_north) - m_falseNorthing, u = dot(m_up);
    grid.Easting = (m_cosTheta * e - m_sinTheta * n) / m_scale;
    grid.Northing = (m_sinTheta * e + m_cosTheta * n) / m_scale;
    grid.Height = u / m_scale;
    grid.SetProjection(const_cast<ProjTangent*>(this));
    return grid;
}

CGeographicPoint& ProjTangent::Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const
{
    const double E = m_scale * grid.Easting, N = m_scale * grid.Northing, U = m_scale * grid.Height;
    const double n = m_cosTheta * N - m_sinTheta * E + m_falseNorthing;
    const double e = m_cosTheta * E + m_sinTheta * N + m_falseEasting;
    CCartesianPoint c;
    c.X = m_X0 + e * m_east[0] + n * m_north[0] + U * m_up[0];
    c.Y = m_Y0 + e * m_east[1] + n * m_north[1] + U * m_up[1];
    c.Z = m_Z0 + e * m_east[2] + n * m_north[2] + U * m_up[2];
    m_ellipsoid->CartesianToGeographic(c, geographic);
    geographic.Height /= m_scale;
    return geographic;
}

int ProjTangent::LineFactors(int, const CGridPoint&, const CGridPoint&, double* scale, double* scaleAcross,
                             double* convergence1, double* arcToChord1, double* convergence2, double* arcToChord2) const
{
    for (double* s : {scale, scaleAcross})
        if (s)
            *s = m_scale;
    for (double* c : {convergence1, convergence2})
        if (c)
            *c = m_theta;
    for (double* t : {arcToChord1, arcToChord2})
        if (t)
            *t = 0.0;
    return 243;
}

std::ostream& ProjTangent::Print(std::ostream& stream) const
{
    CProjection::Print(stream);
    stream << "MeanSeaLevel height:  " << m_h0 << "\n";
    return stream << "Grid orientation:     " << FormatSignedDms(m_theta) << "\n";
}
