#include "libraries/geodesy/classic/GeodesyRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/projections/geodesic.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"

namespace
{

constexpr double kRoutinesPi = 3.14159265358979323846;
constexpr double kRoutinesTwoPi = 2.0 * kRoutinesPi;
constexpr double kRoutinesDegrees = 57.29577951308232;

double ClampUnit(double x)
{
    return std::clamp(x, -1.0, 1.0);
}

double NormalizedOnce(double angle)
{
    NormalizeAngleTwoPi(&angle);
    return angle;
}

// The end point of an arc on the sphere, the pole when the arc runs through it
// along a meridian.
void SphereEndPoint(double lat1, double lon1, double azimuth, double arc, double& lat2, double& lon2, double& azimuth21,
                    double& sinLat2)
{
    if (std::fabs(azimuth) < kGeodesyAngularTolerance && lat1 + arc >= kGeodesyPolarLimit)
    {
        lat2 = kRoutinesPi / 2.0;
        lon2 = lon1;
        azimuth21 = kRoutinesPi;
        sinLat2 = 1.0;
        return;
    }
    if (std::fabs(azimuth - kRoutinesPi) < kGeodesyAngularTolerance && lat1 - arc <= -kGeodesyPolarLimit)
    {
        lat2 = -kRoutinesPi / 2.0;
        lon2 = lon1;
        azimuth21 = 0.0;
        sinLat2 = -1.0;
        return;
    }
    const double sinA = std::sin(azimuth), cosA = std::cos(azimuth);
    const double sinB = std::sin(lat1), cosB = std::cos(lat1);
    const double sinS = std::sin(arc), cosS = std::cos(arc);
    const double dOmega = std::atan2(sinA * sinS, cosB * cosS - sinB * sinS * cosA);
    sinLat2 = ClampUnit(sinS * cosB * cosA + cosS * sinB);
    lat2 = std::asin(sinLat2);
    lon2 = lon1 + dOmega;
    azimuth21 =
        NormalizedOnce(std::atan2(-std::sin(dOmega) * cosB, std::cos(lat2) * sinB - std::cos(dOmega) * sinLat2 * cosB));
}

} // namespace

double SemiMinorAxis(double a, double rf)
{
    return rf == 0.0 ? a : a * (1.0 - 1.0 / rf);
}

double InverseFlattening(double a, double b)
{
    return a == b ? 0.0 : a / (a - b);
}

double Flattening(double a, double b)
{
    return a == b ? 0.0 : (a - b) / a;
}

double FirstEccentricity(double rf, bool squared)
{
    if (rf == 0.0)
        return 0.0;
    const double e2 = (2.0 - 1.0 / rf) * (1.0 / rf);
    return squared ? e2 : std::sqrt(e2);
}

double SecondEccentricity(double rf, bool squared)
{
    if (rf == 0.0)
        return 0.0;
    const double e2 = (2.0 - 1.0 / rf) * (1.0 / rf);
    const double ep2 = e2 / (1.0 - e2);
    return squared ? ep2 : std::sqrt(ep2);
}

int UtmZoneFromMeridian(double meridian)
{
    if (!(meridian >= -180.0 && meridian <= 360.0))
        return kGeodesyNoValue;
    if (std::fabs(meridian - std::trunc(meridian)) > 0.001)
        return kGeodesyNoValue;
    if (std::fabs(std::fmod(meridian - 3.0, 6.0)) > 0.001)
        return kGeodesyNoValue;
    return static_cast<int>((meridian + 177.0) / 6.0 + 1.0);
}

double UtmMeridianFromZone(int zone)
{
    if (zone < 1 || zone > 60)
        return kGeodesyNoValue;
    return (zone - 1) * 6.0 - 177.0;
}

double PackedDmsToDegrees(double x)
{
    const double d = std::trunc(x);
    const double m = std::trunc(x * 100.0) - d * 100.0;
    const double s = x * 10000.0 - (m * 100.0 + d * 10000.0);
    return s / 3600.0 + m / 60.0 + d;
}

char* FormatAngleDms(int kind, double angle, char* buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return buffer;
    const bool negative = angle < 0.0;
    char prefix = 0, suffix = 0;
    switch (kind)
    {
    case 0: break;
    case 1: suffix = negative ? 'S' : 'N'; break;
    case 2: suffix = negative ? 'W' : 'E'; break;
    case 3: prefix = negative ? '-' : '+'; break;
    case 4: prefix = negative ? '-' : ' '; break;
    default: prefix = '?'; break;
    }
    const double t = std::floor(std::fabs(angle * kRoutinesDegrees) * 3.6e7 + 0.5) / 3.6e7;
    const double m = std::fmod(t, 1.0) * 60.0;
    // Each piece is formatted with its own literal format, then copied into the room that is left.
    char degrees[32], minutes[16], seconds[24];
    if (kind == 2)
        std::snprintf(degrees, sizeof degrees, "%3.0f", std::floor(t));
    else if (kind == 1)
        std::snprintf(degrees, sizeof degrees, "%2.0f", std::floor(t));
    else
        std::snprintf(degrees, sizeof degrees, "%.0f", std::floor(t));
    std::snprintf(minutes, sizeof minutes, "%02.0f", std::floor(m));
    std::snprintf(seconds, sizeof seconds, "%07.4f", std::fmod(m, 1.0) * 60.0);
    std::size_t used = 0;
    auto put = [&](const char* text) {
        for (; *text && used + 1 < size; ++text)
            buffer[used++] = *text;
        buffer[used] = '\0';
    };
    const char prefixText[2] = {prefix, '\0'}, suffixText[2] = {suffix, '\0'};
    buffer[0] = '\0';
    put(prefixText);
    put(degrees);
    put(":");
    put(minutes);
    put(":");
    put(seconds);
    put(suffixText);
    return buffer;
}

double* NormalizeAngleTwoPi(double* angle)
{
    if (*angle < 0.0)
        *angle += kRoutinesTwoPi;
    if (*angle >= kRoutinesTwoPi)
        *angle -= kRoutinesTwoPi;
    return angle;
}

double* NormalizeAnglePi(double* angle)
{
    if (*angle <= -kRoutinesPi)
        *angle += kRoutinesTwoPi;
    if (*angle > kRoutinesPi)
        *angle -= kRoutinesTwoPi;
    return angle;
}

namespace
{

// GeodesicArcSeries from the sines and cosines of the arc's ends and its length J = sigma2 - sigma1;
// K is cos^2 alpha0.
double ArcSeriesOfEnds(int mode, double k, double r, double K, double s1, double c1, double s2, double c2, double J,
                       double tol)
{
    double F = mode == 0 ? 1.0 : 1.0 - r;
    double result = J * F;
    // sin^(2n-1) of both ends, the binomial coefficient of exponent 1/2 and the powers.
    double p1 = s1, p2 = s2, C = 1.0, kn = 1.0, Kn = 1.0;
    for (int n = 1; n <= 20; ++n)
    {
        J = ((2.0 * n - 1.0) * J - c2 * p2 + c1 * p1) / (2.0 * n);
        p1 *= s1 * s1;
        p2 *= s2 * s2;
        C = n == 1 ? 0.5 : C * (0.5 - (n - 1)) / n;
        kn *= k;
        Kn *= K;
        F = mode == 0 ? C * kn : F + C * kn;
        const double term = J * F * Kn;
        result += term;
        if (std::fabs(term) <= tol)
            break;
    }
    return result;
}

} // namespace

double GeodesicArcSeries(int mode, double k, double r, double cosAlpha0, double sigma1, double sigma2, double tol)
{
    if (mode != 0 && mode != 1)
        return 0.0;
    return ArcSeriesOfEnds(mode, k, r, cosAlpha0 * cosAlpha0, std::sin(sigma1), std::cos(sigma1), std::sin(sigma2),
                           std::cos(sigma2), sigma2 - sigma1, tol);
}

void GeodesicDirect(const CEllipsoid& ellipsoid, double lat1, double lon1, double azimuth12, double distance, double,
                    double* lat2, double* lon2, double* azimuth21)
{
    // The geodetic library's direct, as for the inverse: its start and end latitudes hold up to
    // the poles, a line that reaches a pole runs on over it, as the geodesic does, and a negative
    // distance runs backwards from the start.
    const Rux::geo2::geodesic_end end = Rux::geo2::geodesic_direct_end(
        ellipsoid.SemiMajorAxis(), ellipsoid.SemiMinorAxis(), {lon1, lat1, 0.0}, distance, azimuth12);
    *lat2 = end.point.y;
    *lon2 = end.point.x;
    // Towards the first point.
    double back = end.azimuth + kRoutinesPi;
    *azimuth21 = *NormalizeAngleTwoPi(&back);
}

void GeodesicInverse(const CEllipsoid& ellipsoid, double lat1, double lon1, double lat2, double lon2, double,
                     double* distance, double* azimuth12, double* azimuth21)
{
    // The geodetic library's inverse: Bessel's iteration where it settles on the geodesic, and
    // near the antipode, where it does not, the solution on the start azimuth.
    const Rux::geo2::ellipsoid figure =
        Rux::geo2::ellipsoid::from_semi_minor_axis(ellipsoid.SemiMajorAxis(), ellipsoid.SemiMinorAxis());
    const Rux::geo2::geodesic_line line =
        Rux::geo2::geodesic_inverse_line(figure, {lon1, lat1, 0.0}, {lon2, lat2, 0.0});
    *distance = line.distance;
    *azimuth12 = line.azimuth1;
    // Towards the first point; between identical points 0, as along a meridian southwards.
    double back = line.azimuth2 + kRoutinesPi;
    *azimuth21 = line.distance == 0.0 ? 0.0 : *NormalizeAngleTwoPi(&back);
}

void SphereDirect(double lat1, double lon1, double azimuth, double arc, double* lat2, double* lon2, double* azimuth21)
{
    double sinLat2 = 0.0;
    SphereEndPoint(lat1, lon1, azimuth, arc, *lat2, *lon2, *azimuth21, sinLat2);
}

void SphereInverse(double lat1, double lon1, double lat2, double lon2, double* arc, double* azimuth12,
                   double* azimuth21)
{
    const double dLon = lon2 - lon1, dLat = lat2 - lat1;
    if (std::fabs(dLon) < kGeodesyAngularTolerance)
    {
        *arc = std::fabs(dLat);
        *azimuth12 = dLat >= 0.0 ? 0.0 : kRoutinesPi;
        *azimuth21 = dLat > 0.0 ? kRoutinesPi : 0.0;
        return;
    }
    const double c1 = std::cos(lat1), s1 = std::sin(lat1), c2 = std::cos(lat2), s2 = std::sin(lat2);
    const double sd = std::sin(dLon), cd = std::cos(dLon);
    *azimuth12 = NormalizedOnce(std::atan2(sd * c2, c1 * s2 - s1 * c2 * cd));
    *azimuth21 = NormalizedOnce(std::atan2(-sd * c1, s1 * c2 - c1 * s2 * cd));
    const double h1 = std::sin(dLat / 2.0), h2 = std::sin(dLon / 2.0);
    const double h = std::min(1.0, h1 * h1 + c1 * c2 * h2 * h2);
    if (h < 0.5)
    {
        *arc = 2.0 * std::asin(std::sqrt(h));
        return;
    }
    // Beyond a quadrant the haversine's arc sine loses half its digits as the arc nears pi (0.2 m a
    // micro-degree from the antipode); sin arc from the azimuth's two sides keeps them.
    const double across = sd * c2, along = std::sin(dLat) + 2.0 * s1 * c2 * h2 * h2;
    *arc = std::atan2(std::hypot(across, along), 1.0 - 2.0 * h);
}

int GeodesicIntersection(const CEllipsoid& ellipsoid, const double a1[2], const double a2[2], const double b1[2],
                         const double b2[2], double* lat, double* lon, int directionA, int directionB)
{
    const double* originA = directionA > 0 ? a1 : a2;
    const double* otherA = directionA > 0 ? a2 : a1;
    const double* originB = directionB > 0 ? b1 : b2;
    const double* otherB = directionB > 0 ? b2 : b1;
    double s = 0.0, alphaA = 0.0, alphaB = 0.0, back = 0.0;
    GeodesicInverse(ellipsoid, originA[0], originA[1], otherA[0], otherA[1], kGeodesyAngularTolerance, &s, &alphaA,
                    &back);
    GeodesicInverse(ellipsoid, originB[0], originB[1], otherB[0], otherB[1], kGeodesyAngularTolerance, &s, &alphaB,
                    &back);
    for (int i = 0; i < 25; ++i)
    {
        double sA = 0.0, sB = 0.0, azA = 0.0, azB = 0.0;
        GeodesicInverse(ellipsoid, originA[0], originA[1], *lat, *lon, kGeodesyAngularTolerance, &sA, &azA, &back);
        GeodesicInverse(ellipsoid, originB[0], originB[1], *lat, *lon, kGeodesyAngularTolerance, &sB, &azB, &back);
        if (sA == 0.0 || sB == 0.0)
            break; // the estimate lies on an origin: no direction to correct
        const double dA = azA - alphaA, dB = azB - alphaB;
        const double sinLat = std::sin(*lat);
        const double M = ellipsoid.MeridianRadius(sinLat), N = ellipsoid.PrimeVerticalRadius(sinLat);
        const double pA = M * std::sin(azA) / sA, qA = -N * std::cos(*lat) * std::cos(azA) / sA;
        const double pB = M * std::sin(azB) / sB, qB = -N * std::cos(*lat) * std::cos(azB) / sB;
        const double det = qB * pA - pB * qA;
        double dLat = 0.0, dLon = 0.0;
        if (std::fabs(det) > 1e-10)
        {
            dLat = (qB * dA - qA * dB) / det;
            dLon = (pA * dB - pB * dA) / det;
            *lat += dLat;
            *lon += dLon;
        }
        if ((std::fabs(dLat) <= kGeodesyAngularTolerance && std::fabs(dLon) <= kGeodesyAngularTolerance) ||
            std::fabs(det) <= kGeodesyAngularTolerance)
            break;
    }
    return 0;
}

double DotProduct(int n, const double* x, const double* y)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += x[i] * y[i];
    return sum;
}

void TransformPackedCovariance(int n, const double* A, const double* Q, double* R)
{
    auto q = [Q](int i, int j) { return i >= j ? Q[i * (i + 1) / 2 + j] : Q[j * (j + 1) / 2 + i]; };
    std::vector<double> row(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
    {
        // row = (A Q)[i, .]
        for (int k = 0; k < n; ++k)
        {
            double sum = 0.0;
            for (int m = 0; m < n; ++m)
                sum += A[i * n + m] * q(m, k);
            row[k] = sum;
        }
        for (int j = 0; j <= i; ++j)
            R[i * (i + 1) / 2 + j] = DotProduct(n, row.data(), A + j * n);
    }
}

void CovarianceEcefToLocal(const CGeographicPoint& point, const double* Q, double* R)
{
    const double sp = std::sin(point.Latitude), cp = std::cos(point.Latitude);
    const double sl = std::sin(point.Longitude), cl = std::cos(point.Longitude);
    const double A[16] = {-sp * cl, -sp * sl, cp, 0.0, -sl, cl,  0.0, 0.0,
                          cp * cl,  cp * sl,  sp, 0.0, 0.0, 0.0, 0.0, 1.0};
    TransformPackedCovariance(4, A, Q, R);
}

void VarianceEcefToLocal(const CGeographicPoint& point, const double* v, double* out)
{
    const double sp = std::sin(point.Latitude), cp = std::cos(point.Latitude);
    const double sl = std::sin(point.Longitude), cl = std::cos(point.Longitude);
    const double horizontal = v[0] * cl * cl + v[1] * sl * sl;
    out[0] = sp * sp * horizontal + cp * cp * v[2];
    out[1] = v[0] * sl * sl + v[1] * cl * cl;
    out[2] = cp * cp * horizontal + sp * sp * v[2];
}

ComplexValue* ComplexAdd(ComplexValue* out, const ComplexValue& x, const ComplexValue& y)
{
    *out = {x.re + y.re, x.im + y.im};
    return out;
}

ComplexValue* ComplexSubtract(ComplexValue* out, const ComplexValue& x, const ComplexValue& y)
{
    *out = {x.re - y.re, x.im - y.im};
    return out;
}

ComplexValue* ComplexMultiply(ComplexValue* out, const ComplexValue& x, const ComplexValue& y)
{
    *out = {x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re};
    return out;
}

ComplexValue* ComplexDivide(ComplexValue* out, const ComplexValue& x, const ComplexValue& y)
{
    const double d = y.re * y.re + y.im * y.im;
    *out = {(x.re * y.re + x.im * y.im) / d, (x.im * y.re - x.re * y.im) / d};
    return out;
}

ComplexValue* ComplexScale(ComplexValue* out, const ComplexValue& x, double k)
{
    *out = {x.re * k, x.im * k};
    return out;
}

void ConformalSphere::Init(const CEllipsoid* e, double lat0, double)
{
    ellipsoid = e;
    const double s = std::sin(lat0), c = std::cos(lat0);
    R = std::sqrt(e->MeridianRadius(s) * e->PrimeVerticalRadius(s));
    n = std::sqrt(1.0 + e->SecondEccentricitySquared() * c * c * c * c);
    const double chi0 = std::asin(s / n);
    const double ecc = std::sqrt(e->EccentricitySquared());
    if (std::fabs(lat0) >= kGeodesyPolarLimit)
    {
        // Centred on a pole both isometric latitudes are infinite; there n is 1 and chi0 is lat0, their
        // ln tan parts cancel, and c is the limit of the difference: e atanh(e sin lat0).
        this->c = n * (ecc / 2.0) * std::log((1.0 + ecc * s) / (1.0 - ecc * s));
        return;
    }
    const double Q = std::fabs(chi0) < kGeodesyPolarLimit ? IsometricLatitudeSphere(chi0) : chi0;
    this->c = Q - n * IsometricLatitude(lat0, ecc);
}

double ConformalSphere::PrimeVerticalRadius(double lat) const
{
    return ellipsoid->PrimeVerticalRadius(std::sin(lat));
}

// Up to the poles themselves: the isometric latitudes keep their digits there (tan of the half
// colatitude), where the pole band that took the latitude for the sphere's put a point 1.5e-5 rad
// from a pole 5.5 m off on a grid 120 degrees away.
void ConformalSphere::ToSphere(double lat, double dLon, double* chi, double* omega) const
{
    const double ecc = std::sqrt(ellipsoid->EccentricitySquared());
    *chi = std::fabs(lat) < kRoutinesPi / 2.0 ? InverseIsometricSphere(n * IsometricLatitude(lat, ecc) + c) : lat;
    *omega = n * dLon;
}

void ConformalSphere::FromSphere(double chi, double omega, double* lat, double* dLon) const
{
    const double ecc = std::sqrt(ellipsoid->EccentricitySquared());
    *lat = std::fabs(chi) < kRoutinesPi / 2.0 ? InverseIsometricLatitude((IsometricLatitudeSphere(chi) - c) / n, ecc)
                                              : chi;
    *dLon = omega / n;
}

double IsometricLatitudeSphere(double lat)
{
    if (std::fabs(lat) < kGeodesySmallValue)
        return lat;
    return std::log(std::tan(kRoutinesPi / 4.0 + lat / 2.0));
}

double IsometricLatitude(double lat, double e)
{
    if (std::fabs(lat) < kGeodesySmallValue)
        return lat;
    const double es = e * std::sin(lat);
    return std::log(std::tan(kRoutinesPi / 4.0 + lat / 2.0)) + (e / 2.0) * std::log((1.0 - es) / (1.0 + es));
}

double ConformalLatitude(double lat, double e)
{
    if (std::fabs(lat) < kGeodesySmallValue)
        return lat;
    const double es = e * std::sin(lat);
    return 2.0 * std::atan(std::tan(kRoutinesPi / 4.0 + lat / 2.0) * std::pow((1.0 - es) / (1.0 + es), e / 2.0)) -
           kRoutinesPi / 2.0;
}

double AuthalicLatitude(double lat, double e, int terms)
{
    if (std::fabs(lat) < kGeodesySmallValue)
        return lat;
    if (terms < 6)
        return std::asin(ClampUnit(AuthalicQ(lat, e) / AuthalicQ(kRoutinesPi / 2.0, e)));
    const double e2 = e * e, e4 = e2 * e2, e6 = e4 * e2;
    return lat - std::sin(2.0 * lat) * (e2 / 3.0 + 31.0 * e4 / 180.0 + 59.0 * e6 / 560.0) +
           std::sin(4.0 * lat) * (17.0 * e4 / 360.0 + 61.0 * e6 / 1260.0) -
           std::sin(6.0 * lat) * (383.0 * e6 / 45360.0);
}

double InverseIsometricSphere(double x)
{
    if (std::fabs(x) < kGeodesySmallValue)
        return x;
    return 2.0 * std::atan(std::exp(x)) - kRoutinesPi / 2.0;
}

namespace
{

// The latitude of a conformal latitude chi with t = tan(pi/4 + chi/2) = exp(isometric latitude). The
// iteration starts from the series of the inverse (to e^8) rather than from chi itself: it then meets its
// stopping rule after one or two rounds instead of five or six, at the same fixed point.
double LatitudeFromConformal(double chi, double t, double e)
{
    const double e2 = e * e, e4 = e2 * e2, e6 = e4 * e2, e8 = e4 * e4;
    const double s2 = std::sin(2.0 * chi), c2 = std::cos(2.0 * chi);
    // sin 4x, sin 6x and sin 8x as sin 2x times polynomials in cos 2x.
    const double k4 = 2.0 * c2, k6 = 4.0 * c2 * c2 - 1.0, k8 = 4.0 * c2 * (2.0 * c2 * c2 - 1.0);
    double phi = chi + s2 * ((e2 / 2.0 + 5.0 * e4 / 24.0 + e6 / 12.0 + 13.0 * e8 / 360.0) +
                             k4 * (7.0 * e4 / 48.0 + 29.0 * e6 / 240.0 + 811.0 * e8 / 11520.0) +
                             k6 * (7.0 * e6 / 120.0 + 81.0 * e8 / 1120.0) + k8 * (4279.0 * e8 / 161280.0));
    for (int i = 0; i < 50; ++i)
    {
        const double es = e * std::sin(phi);
        const double next = 2.0 * std::atan(std::pow((1.0 + es) / (1.0 - es), e / 2.0) * t) - kRoutinesPi / 2.0;
        const double change = std::fabs(next - phi);
        phi = next;
        if (change < kGeodesyAngularTolerance)
            break;
    }
    return phi;
}

} // namespace

double InverseIsometricLatitude(double psi, double e)
{
    if (std::fabs(psi) < kGeodesySmallValue)
        return psi;
    // The same fixed point as the plain iteration from 2 atan(exp psi) - pi/2, which is the conformal
    // latitude of psi.
    const double ex = std::exp(psi);
    return LatitudeFromConformal(2.0 * std::atan(ex) - kRoutinesPi / 2.0, ex, e);
}

double InverseConformalLatitude(double chi, double e)
{
    if (std::fabs(chi) < kGeodesySmallValue)
        return chi;
    return LatitudeFromConformal(chi, std::tan(kRoutinesPi / 4.0 + chi / 2.0), e);
}

double InverseAuthalicLatitude(double beta, double e, int terms)
{
    // On a sphere the authalic latitude is the latitude (the iteration below divides by e).
    if (std::fabs(beta) < kGeodesySmallValue || e == 0.0)
        return beta;
    // The pole is its own authalic latitude; the Newton steps below would divide by its cosine.
    if (std::fabs(beta) >= kRoutinesPi / 2.0)
        return beta;
    const double e2 = e * e;
    if (terms >= 6)
    {
        const double e4 = e2 * e2, e6 = e4 * e2;
        return beta + std::sin(2.0 * beta) * (e2 / 3.0 + 31.0 * e4 / 180.0 + 517.0 * e6 / 5040.0) +
               std::sin(4.0 * beta) * (23.0 * e4 / 360.0 + 251.0 * e6 / 3780.0) +
               std::sin(6.0 * beta) * (761.0 * e6 / 45360.0);
    }
    const double qp = (1.0 - e2) * (1.0 / (1.0 - e2) - (1.0 / (2.0 * e)) * std::log((1.0 - e) / (1.0 + e)));
    const double sb = std::sin(beta), cb = std::cos(beta);
    const double q = sb * qp;
    // The Newton steps start from the series (terms 6) rather than from asin(q / 2): one or two steps then
    // meet the stopping rule instead of four or five, at the same root.
    const double e4 = e2 * e2, e6 = e4 * e2;
    const double s2 = 2.0 * sb * cb, c2 = 1.0 - 2.0 * sb * sb;
    double phi = beta + s2 * ((e2 / 3.0 + 31.0 * e4 / 180.0 + 517.0 * e6 / 5040.0) +
                              2.0 * c2 * (23.0 * e4 / 360.0 + 251.0 * e6 / 3780.0) +
                              (4.0 * c2 * c2 - 1.0) * (761.0 * e6 / 45360.0));
    // Within 1e-5 rad of a pole the series is exact to rounding (its terms go as sin 2 beta: the first
    // one left out, of order e^8, is 1e-14 rad there), where the Newton step divides by a cosine that
    // keeps few digits, or rounds to 0.
    if (std::fabs(beta) > kRoutinesPi / 2.0 - 1e-5)
        return phi;
    if (std::fabs(phi) >= kRoutinesPi / 2.0)
        phi = std::asin(ClampUnit(q / 2.0));
    for (int i = 0; i < 50; ++i)
    {
        const double s = std::sin(phi), es = e * s, w = 1.0 - e2 * s * s;
        const double step = w * w / (2.0 * std::sqrt(1.0 - s * s)) *
                            (q / (1.0 - e2) - s / w + (1.0 / (2.0 * e)) * std::log((1.0 - es) / (1.0 + es)));
        phi += step;
        if (std::fabs(step) < kGeodesyAngularTolerance)
            break;
    }
    return phi;
}

double ConformalT(double lat, double e)
{
    const double es = e * std::sin(lat);
    if (lat >= 0.0)
        return std::tan(kRoutinesPi / 4.0 - lat / 2.0) * std::pow((1.0 + es) / (1.0 - es), e / 2.0);
    return std::tan(kRoutinesPi / 4.0 + lat / 2.0) * std::pow((1.0 - es) / (1.0 + es), e / 2.0);
}

double AuthalicQ(double lat, double e)
{
    const double s = std::sin(lat), es = e * s, e2 = e * e;
    // The closed form divides by e; on a sphere q is its limit.
    if (e == 0.0)
        return 2.0 * s;
    return (1.0 - e2) * (s / (1.0 - e2 * s * s) - (1.0 / (2.0 * e)) * std::log((1.0 - es) / (1.0 + es)));
}
