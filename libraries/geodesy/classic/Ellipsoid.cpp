#include "libraries/geodesy/classic/Ellipsoid.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "libraries/database/HeightModel.h"
#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "platform/suite/UnitLibrary.h"

namespace
{

constexpr double kEllipsoidDegree = 0.017453292519943295;

} // namespace

CPrimeMeridian::CPrimeMeridian(int id, std::string name, double longitudeDegrees)
    : m_id(id), m_name(std::move(name)), m_longitude(longitudeDegrees * kEllipsoidDegree), m_cos(std::cos(m_longitude)),
      m_sin(std::sin(m_longitude))
{}

CEllipsoid::CEllipsoid(const char* name, double a, double b, double unitFactor)
{
    SetName(name);
    const double c = GetConvToMeters();
    const double s = CompareConvToMeters(c, unitFactor) ? 1.0 : unitFactor / c;
    m_a = s * a;
    m_b = s * b;
    m_f = m_a == 0.0 ? 0.0 : 1.0 - m_b / m_a;
    m_unitFactor = c == 0.0 ? 1.0 : c;
    // A minor axis above the major one, of 0 or below, or not finite, is no figure: its values are
    // not numbers, so that nothing computes on it (the factory refuses it, every conversion
    // fails) rather than on a prolate figure of negative eccentricity.
    if (!std::isfinite(m_b) || m_b > m_a || m_b <= 0.0)
        m_b = m_f = std::nan("");
    Derive();
}

CEllipsoid::CEllipsoid(const char* name, double a, double, double rf, double unitFactor, double targetFactor)
{
    SetName(name);
    const double t = targetFactor == 0.0 ? GetConvToMeters() : targetFactor;
    const double s = CompareConvToMeters(t, unitFactor) ? 1.0 : unitFactor / t;
    m_a = s * a;
    if (rf == 0.0)
    {
        m_b = m_a;
        m_f = 0.0;
    }
    else if (!(rf > 1.0) || !std::isfinite(rf))
    {
        // Only 0 encodes the sphere: a negative, infinite or not-a-number inverse flattening is no
        // figure (PROJ: "Must specify ellipsoid or sphere"), nor is one up to 1 (a flattening of 1
        // or more, whose minor axis is 0 or below: rf 1/2 gave b = -a and the eccentricity 0 of a
        // sphere). Its values are not numbers.
        m_b = m_f = std::nan("");
    }
    else
    {
        m_f = 1.0 / rf;
        m_b = (1.0 - m_f) * m_a;
    }
    m_unitFactor = t == 0.0 ? 1.0 : t;
    Derive();
}

CEllipsoid::~CEllipsoid() = default;

void CEllipsoid::Derive()
{
    const double d = m_a * m_a - m_b * m_b;
    m_e2 = m_a == 0.0 ? 0.0 : d / (m_a * m_a);
    m_ep2 = m_b == 0.0 ? 0.0 : d / (m_b * m_b);
    // A minor axis so small that the squared eccentricity rounds to 1 (b = 1e-300 m, rf 1 + 2^-52)
    // is a needle, no figure (PROJ: "Must specify ellipsoid or sphere"): its values are not numbers.
    if (m_b > 0.0 && (!(m_e2 < 1.0) || !Rux::geo2::is_usable_figure(m_a, m_b)))
        m_b = m_f = m_e2 = m_ep2 = std::nan("");
}

void CEllipsoid::SetName(const char* name)
{
    m_hasName = name != nullptr;
    m_name = name ? name : "";
}

double CEllipsoid::W(double sinLat) const
{
    return std::sqrt(1.0 - m_e2 * sinLat * sinLat);
}

double CEllipsoid::PrimeVerticalRadius(double sinLat) const
{
    return m_a / W(sinLat);
}

double CEllipsoid::MeridianRadius(double sinLat) const
{
    const double w = W(sinLat);
    return m_a * (1.0 - m_e2) / (w * w * w);
}

double CEllipsoid::V(double x) const
{
    return std::sqrt(1.0 + m_ep2 * x * x);
}

void CEllipsoid::GeographicToCartesian(const CGeographicPoint& geographic, CCartesianPoint& cartesian) const
{
    const double lat = geographic.Latitude, h = geographic.Height;
    const double lon = m_primeMeridian ? m_primeMeridian->ToGreenwich(geographic.Longitude) : geographic.Longitude;
    const double sinLat = std::sin(lat), cosLat = std::cos(lat);
    const double N = PrimeVerticalRadius(sinLat);
    cartesian.X = (N + h) * cosLat * std::cos(lon);
    cartesian.Y = (N + h) * cosLat * std::sin(lon);
    cartesian.Z = ((1.0 - m_e2) * N + h) * sinLat;
    cartesian.SetDatum(const_cast<CEllipsoid*>(this));
}

// Latitude and height by the closed form of the quartic (Vermeille): one cube
// root, a few square roots and one arc tangent instead of an iteration with
// its trigonometry. It holds outside the evolute near the centre (r > 0 and a
// positive root), which covers every point above a few tens of kilometres
// from the centre; false there, and the caller iterates.
bool CEllipsoid::ClosedFormGeographic(double p2, double Z, double& lat, double& h) const
{
    const double a2 = m_a * m_a, e2 = m_e2, e4 = e2 * e2;
    if (e2 <= 0.0 || a2 <= 0.0)
        return false;
    const double p = p2 / a2;
    const double q = (1.0 - e2) / a2 * Z * Z;
    const double r = (p + q - e4) / 6.0;
    if (r <= 0.0)
        return false;
    const double s = e4 * p * q / (4.0 * r * r * r);
    const double t = std::cbrt(1.0 + s + std::sqrt(s * (2.0 + s)));
    const double u = r * (1.0 + t + 1.0 / t);
    const double v = std::sqrt(u * u + e4 * q);
    const double w = e2 * (u + v - q) / (2.0 * v);
    const double k = std::sqrt(u + v + w * w) - w;
    if (!(k > 0.0))
        return false;
    const double D = k * std::sqrt(p2) / (k + e2);
    const double rho = std::sqrt(D * D + Z * Z);
    lat = 2.0 * std::atan2(Z, D + rho);
    h = (k + e2 - 1.0) / k * rho;
    return std::isfinite(lat) && std::isfinite(h);
}

void CEllipsoid::IterateGeographic(double p2, double Z, double& lat, double& h) const
{
    const double r = std::sqrt(Z * Z + p2);
    const double p = std::sqrt(p2);
    const double g = Z / p;
    h = r - m_a;
    lat = std::atan(g / (1.0 - m_e2 * m_a / r));
    for (int i = 0; i < 50; ++i)
    {
        const double N = PrimeVerticalRadius(std::sin(lat));
        const double nextH = p / std::cos(lat) - N;
        const double nextLat = std::atan(g / (1.0 - m_e2 * N / (nextH + N)));
        const bool settled = std::fabs(nextLat - lat) < 2e-11 && std::fabs(nextH - h) < 1e-4;
        lat = nextLat;
        h = nextH;
        if (settled)
            break;
    }
}

void CEllipsoid::CartesianToGeographic(const CCartesianPoint& cartesian, CGeographicPoint& geographic) const
{
    const double X = cartesian.X, Y = cartesian.Y, Z = cartesian.Z;
    const double p2 = X * X + Y * Y;
    double lat = 0.0, lon = 0.0, h = 0.0;
    if (p2 < 0.001)
    {
        if (Z > 0.001)
        {
            lat = M_PI / 2.0;
            h = std::fabs(Z) - m_b;
        }
        else if (Z < -0.001)
        {
            lat = -M_PI / 2.0;
            h = std::fabs(Z) - m_b;
        }
        else
            h = -m_a;
    }
    else
    {
        lon = WrapLongitude(std::atan2(Y, X));
        if (!ClosedFormGeographic(p2, Z, lat, h))
            IterateGeographic(p2, Z, lat, h);
    }
    if (m_primeMeridian)
        lon = WrapLongitude(m_primeMeridian->FromGreenwich(lon));
    geographic.Latitude = lat;
    geographic.Longitude = lon;
    geographic.Height = h;
    geographic.SetDatum(const_cast<CEllipsoid*>(this));
}

void CEllipsoid::ApplyGridShift(CGeographicPoint& point, bool forward) const
{
    if (!m_gridShift || m_gridShift->Kind() != 3)
        return;
    if (forward)
        m_gridShift->Forward(point.Latitude, point.Longitude);
    else
        m_gridShift->Backward(point.Latitude, point.Longitude);
    point.Longitude = WrapLongitude(point.Longitude);
}

void CEllipsoid::ApplyPrimeMeridian(CGeographicPoint& point, bool forward) const
{
    if (!m_primeMeridian)
        return;
    point.Longitude = WrapLongitude(forward ? m_primeMeridian->ToGreenwich(point.Longitude)
                                            : m_primeMeridian->FromGreenwich(point.Longitude));
}

int CEllipsoid::Match(double refA, double refRf, const char* prefix, const char* year) const
{
    if (m_f == 0.0)
    {
        // A sphere has no inverse flattening to compare; an empty axis is still "no value".
        return m_a == 0.0 ? -1 : 0;
    }
    const std::string name = m_name;
    return MatchEllipsoid(EllipsoidKey{m_a * m_unitFactor, 1.0 / m_f, name, name},
                          EllipsoidKey{refA, refRf, prefix, year});
}

int CEllipsoid::IsWGS84() const
{
    return Match(6378137.0, 298.257223563, "WGS", "84");
}

int CEllipsoid::IsGRS80() const
{
    return Match(6378137.0, 298.257222101, "GRS", "80");
}

int CEllipsoid::IsInternational1924() const
{
    return Match(6378388.0, 297.0, "Int", "1924");
}

int CEllipsoid::IsClarke1866() const
{
    return Match(6378206.4, 294.9786982139, "Clarke", "1866");
}

int CEllipsoid::IsBessel1841() const
{
    return Match(6377397.155, 299.1528128, "Bessel", "1841");
}

int CEllipsoid::IsAiry1830() const
{
    return Match(6377563.396, 299.3249646, "Airy", "1830");
}

int CEllipsoid::IsAiry1849() const
{
    return Match(6377340.189, 299.3249646, "Airy", "1849");
}

std::ostream& CEllipsoid::Print(std::ostream& stream) const
{
    stream << "Datum ellipsoid: " << m_name << "\n";
    stream << "Semi-major axis: " << m_a << "\n";
    stream << "Semi-minor axis: " << m_b << "\n";
    return stream;
}

bool CEllipsoid::IsValid() const
{
    bool valid = true;
    auto complain = [&valid](const char* text) {
        std::fputs(text, stdout);
        valid = false;
    };
    // A value that is not a number (no figure) is invalid too.
    if (!m_hasName)
        complain("Invalid Name\n");
    if (!(m_a > 0.0))
        complain("Invalid SemiMajor Axis\n");
    if (!(m_b > 0.0))
        complain("Invalid SemiMinor Axis\n");
    if (!(m_e2 > 0.0))
        complain("Invalid First Eccentricity\n");
    if (!(m_ep2 > 0.0))
        complain("Invalid Second Eccentricity\n");
    return valid;
}
