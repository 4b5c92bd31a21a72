/*
 * Computes positions, distances, courses and encounters of vessels on the earth, in degrees,
 * nautical miles and knots unless a comment names other units. Great circles are solved on a
 * sphere where one minute of arc is one nautical mile. Rhumb lines are straight lines on the
 * Mercator projection and give way to great circles, plain means or a refusal at the poles. The
 * vessel methods build on the great-circle ones: they move positions along courses and measure
 * offsets from a track. Nothing is kept between calls; the last two methods update the caller's
 * values in place.
 */
#include "libraries/util/Navigation.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "libraries/core/Fresnel.h"
#include "libraries/core/Numeric.h"
#include "libraries/util/PlaneGeometry.h"

using namespace RuxNumeric;

namespace
{
// Skips null outputs, so a caller can pass nullptr for a result it does not need.
inline void NavPut(double* p, double v)
{
    if (p)
        *p = v;
}

// Beyond this latitude a point counts as the pole: the cosine of the latitude is nearly zero
// there, and longitude and Mercator latitude lose their meaning.
constexpr double kPoleLatitude = 89.99999999;
// Shared tolerance below which a difference in degrees, a speed or a distance counts as zero.
constexpr double kSame = 1e-8;
constexpr double kReferenceRun = 50.0; // nautical miles to a point that fixes a track

// Also true for latitudes past 90, which the computed end of a rhumb line can reach.
inline bool IsPole(double lat)
{
    return std::fabs(lat) > kPoleLatitude;
}

// Nautical miles (minutes of arc) to radians and back.
inline double NmToRad(double nm)
{
    return nm / 60.0 * DegToRad;
}
inline double RadToNm(double r)
{
    return r * RadToDeg * 60.0;
}

double Sq(double v)
{
    return v * v;
}
} // namespace

// ---------------------------------------------------------------- ellipsoid

void GetRadiiOfCurvature(double lat, double* M, double* N, double a, double inverseFlattening)
{
    // An inverse flattening of zero stands for a sphere. Both radii are then a, and the division
    // below is avoided.
    if (inverseFlattening == 0.0)
    {
        NavPut(M, a);
        NavPut(N, a);
        return;
    }
    double f = 1.0 / inverseFlattening;
    double e2 = (2.0 - f) * f;
    double s = std::sin(lat * DegToRad);
    double w = 1.0 - e2 * s * s;
    // M is the radius along the meridian and N the one across it, both in the unit of a. At the
    // equator they are a * (1 - e2) and a; at the poles both reach a / sqrt(1 - e2).
    NavPut(M, (1.0 - e2) * a / (w * std::sqrt(w)));
    NavPut(N, a / std::sqrt(w));
}

// Uses the radii at lat with zero height. The offsets come out in the unit of a.
void DegreesToMetres(double lat, double dLat, double dLon, double* east, double* north, double a,
                     double inverseFlattening)
{
    double M = 0.0, N = 0.0;
    GetRadiiOfCurvature(lat, &M, &N, a, inverseFlattening);
    DegreesToMetresWithRadii(lat, dLat, dLon, east, north, M, N, 0.0);
}

// Treats the surroundings of lat as flat, so it suits small offsets only. With both radii 6371000
// and no height, one degree at latitude 60 is about 111195 north but only 55597 east, because the
// cosine halves the parallel.
void DegreesToMetresWithRadii(double lat, double dLat, double dLon, double* east, double* north, double M, double N,
                              double height)
{
    NavPut(east, std::cos(lat * DegToRad) * dLon * DegToRad * (N + height));
    NavPut(north, dLat * DegToRad * (M + height));
}

// On an ellipsoid the result is the geodetic latitude, exact for points on its surface; there is
// no iteration for height. Only ratios of the coordinates count, so their unit is free.
void GetLatLonFromCartesian(double x, double y, double z, double* lat, double* lon, double inverseFlattening,
                            bool inDegrees)
{
    double p = std::sqrt(x * x + y * y);
    double phi;
    if (inverseFlattening == 0.0)
    {
        phi = std::atan2(z, p);
    }
    else
    {
        double f = 1.0 / inverseFlattening;
        double e2 = (2.0 - f) * f;
        phi = std::atan2(z, (1.0 - e2) * p);
    }
    // On the polar axis x and y are both zero, and atan2 then yields a longitude of 0 or 180
    // degrees, depending on the signs of the zeros.
    double lambda = std::atan2(y, x);
    double k = inDegrees ? RadToDeg : 1.0;
    NavPut(lat, phi * k);
    NavPut(lon, lambda * k);
}

// ---------------------------------------------------------------- great circles

void GetGreatCircleDestination(double lat, double lon, double azimuth, double distance, double* lat2, double* lon2,
                               double* finalAzimuth)
{
    // The inputs are copies, so lat2 and lon2 may point at the variables they came from. A
    // negative distance runs backwards along the azimuth, which the track and turn methods below
    // rely on.
    double p1 = lat * DegToRad, l1 = lon * DegToRad, t = azimuth * DegToRad;
    double d = NmToRad(distance);
    // Rounding could push the sine just past 1, where asin returns NaN; the clamp prevents that.
    double p2 = std::asin(std::clamp(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(t), -1.0, 1.0));
    double l2, fin;
    if (std::fabs(p2 * RadToDeg) > kPoleLatitude)
    {
        // Longitude is undefined at a pole, so the starting one is kept.
        l2 = l1;
        fin = azimuth - 180.0;
    }
    else
    {
        l2 = l1 + std::atan2(std::sin(t) * std::sin(d) * std::cos(p1), std::cos(d) - std::sin(p1) * std::sin(p2));
        // The arctangent is the bearing from the end back to the start with its sign reversed, so
        // 180 minus it is the direction of travel on arrival. Due east along the equator it is 90,
        // which leaves 90.
        fin = 180.0 -
              std::atan2(std::sin(l2 - l1), std::cos(p2) * std::tan(p1) - std::sin(p2) * std::cos(l2 - l1)) * RadToDeg;
    }
    NavPut(lat2, p2 * RadToDeg);
    NavPut(lon2, NormalizeAngle180(l2 * RadToDeg));
    NavPut(finalAzimuth, NormalizeAngle360(fin));
}

void GetGreatCircleDestinationPoint(double lat, double lon, double azimuth, double distance, double* lat2, double* lon2)
{
    GetGreatCircleDestination(lat, lon, azimuth, distance, lat2, lon2, nullptr);
}

// Uses the haversine form, which stays accurate for short distances where an arccosine of the
// angle would lose digits. The azimuth is the initial course from point 1 to point 2, in degrees.
void GetGreatCircleDistance(double lat1, double lon1, double lat2, double lon2, double* distance, double* azimuth)
{
    // Written first so that the early returns, for coincident points and for NaN input, leave
    // zeros behind.
    NavPut(distance, 0.0);
    NavPut(azimuth, 0.0);
    if (std::fabs(lat2 - lat1) < kSame && std::fabs(lon2 - lon1) < kSame)
        return;
    double p1 = lat1 * DegToRad, p2 = lat2 * DegToRad;
    // The difference is wrapped, so a pair on either side of the 180 degree meridian is measured
    // the short way.
    double dl = GetAngleDifference(lon2, lon1) * DegToRad;
    double x = std::sqrt(std::cos(p2) * std::cos(p1) * Sq(std::sin(dl / 2.0)) + Sq(std::sin((p2 - p1) / 2.0)));
    if (std::isnan(x))
        return;
    // Rounding can lift antipodal points just above 1.
    x = std::min(x, 1.0);
    NavPut(distance, RadToNm(2.0 * std::asin(x)));
    double az = std::atan2(std::sin(dl), std::tan(p2) * std::cos(p1) - std::cos(dl) * std::sin(p1)) * RadToDeg;
    // Without this a tiny negative azimuth from rounding would become almost 360 instead of 0.
    if (std::fabs(az) < kSame)
        az = 0.0;
    NavPut(azimuth, NormalizeAngle360(az));
}

// The final azimuth is the course from point 2 back to point 1, turned round by 180 degrees.
void GetGreatCircleInverse(double lat1, double lon1, double lat2, double lon2, double* distance, double* azimuth,
                           double* finalAzimuth)
{
    GetGreatCircleDistance(lat1, lon1, lat2, lon2, distance, azimuth);
    double back = 0.0;
    GetGreatCircleDistance(lat2, lon2, lat1, lon1, nullptr, &back);
    NavPut(finalAzimuth, NormalizeAngle360(back + 180.0));
}

void GetGreatCircleMidpoint(double lat1, double lon1, double lat2, double lon2, double* lat, double* lon)
{
    double d = 0.0, az = 0.0;
    GetGreatCircleDistance(lat1, lon1, lat2, lon2, &d, &az);
    // Only coincident points take the plain mean; any other pair, also two on
    // one parallel, has its midpoint on the great circle.
    if (d == 0.0)
    {
        NavPut(lat, lat1);
        NavPut(lon, GetMeanAngle180(lon1, lon2));
        return;
    }
    GetGreatCircleDestinationPoint(lat1, lon1, az, d / 2.0, lat, lon);
}

// Solves the spherical triangle of the two points and the crossing of their courses. On a false
// return the outputs hold 0, which is also a valid position, so the result must be tested.
bool IntersectGreatCircles(double lat1, double lon1, double azimuth1, double lat2, double lon2, double azimuth2,
                           double* lat, double* lon)
{
    NavPut(lat, 0.0);
    NavPut(lon, 0.0);
    double p1 = lat1 * DegToRad, p2 = lat2 * DegToRad, l1 = lon1 * DegToRad;
    double t1 = azimuth1 * DegToRad, t2 = azimuth2 * DegToRad;
    double dl = GetAngleDifference(lon2, lon1) * DegToRad;
    double d12 = 2.0 * std::asin(std::min(1.0, std::sqrt(Sq(std::sin((p2 - p1) / 2.0)) +
                                                         std::cos(p1) * std::cos(p2) * Sq(std::sin(dl / 2.0)))));
    // Coincident points span no triangle, and the divisions by sin(d12) below would fail.
    if (d12 == 0.0)
        return false;
    // A and B are the angles at the two points between the meridian and the line joining them. An
    // arccosine cannot tell east from west, so the sign of dl decides below which of them is taken
    // from a full turn.
    double A = std::acos(
        std::clamp((std::sin(p2) - std::sin(p1) * std::cos(d12)) / (std::sin(d12) * std::cos(p1)), -1.0, 1.0));
    double B = std::acos(
        std::clamp((std::sin(p1) - std::sin(p2) * std::cos(d12)) / (std::sin(d12) * std::cos(p2)), -1.0, 1.0));
    double t12, t21;
    if (std::sin(dl / 2.0) >= 0.0)
    {
        t12 = A;
        t21 = TwoPi - B;
    }
    else
    {
        t12 = TwoPi - A;
        t21 = B;
    }
    // a1 and a2 are the triangle's inner angles. Only their sines and cosines are used, so it does
    // not matter that fmod keeps the sign of a negative argument.
    double a1 = std::fmod(t1 - t12 + Pi, TwoPi) - Pi;
    double a2 = std::fmod(t21 - t2 + Pi, TwoPi) - Pi;
    // Both paths on one great circle (up to rounding): no single intersection.
    if (std::fabs(std::sin(a1)) < 1e-12 && std::fabs(std::sin(a2)) < 1e-12)
        return false;
    // The courses leave the joining line on opposite sides, so they have no common crossing ahead
    // of both points.
    if (std::sin(a1) * std::sin(a2) < 0.0)
        return false;
    double cosA3 = -std::cos(a1) * std::cos(a2) + std::sin(a1) * std::sin(a2) * std::cos(d12);
    // d13 is the arc from point 1 to the crossing. The position then follows as for a destination
    // along azimuth1.
    double d13 = std::atan2(std::sin(d12) * std::sin(a1) * std::sin(a2), std::cos(a2) + std::cos(a1) * cosA3);
    double p3 =
        std::asin(std::clamp(std::sin(p1) * std::cos(d13) + std::cos(p1) * std::sin(d13) * std::cos(t1), -1.0, 1.0));
    double l3 =
        l1 + std::atan2(std::sin(t1) * std::sin(d13) * std::cos(p1), std::cos(d13) - std::sin(p1) * std::sin(p3));
    NavPut(lat, p3 * RadToDeg);
    NavPut(lon, NormalizeAngle180(l3 * RadToDeg));
    return true;
}

// Finds the vertex, the point of highest latitude on the circle. The longitude step stays within
// 90 degrees, so the vertex lies in the hemisphere of lat. On a course of 90 the step is
// practically zero and the vertex is the point itself.
void GetGreatCircleVertex(double lat, double lon, double course, double* vertexLat, double* vertexLon)
{
    double p = lat * DegToRad;
    double dl = std::atan(1.0 / (std::tan(course * DegToRad) * std::sin(p)));
    NavPut(vertexLon, NormalizeAngle180(lon + dl * RadToDeg));
    NavPut(vertexLat, std::atan(std::tan(p) / std::cos(dl)) * RadToDeg);
}

// The tangent of the latitude falls off with the cosine of the longitude distance from the vertex.
// For a vertex at 60 and a point 60 degrees of longitude away, tan is 1.732 * 0.5 = 0.866, a
// latitude of about 40.9.
void GetGreatCircleLatitudeAt(double vertexLat, double lon, double vertexLon, double* lat)
{
    NavPut(lat, std::atan(std::tan(vertexLat * DegToRad) * std::cos((lon - vertexLon) * DegToRad)) * RadToDeg);
}

// Inverse of GetGreatCircleLatitudeAt. The circle meets a latitude at two longitudes, symmetric
// about the vertex, and the one closer to nearLon is returned. When there is no answer lon is left
// untouched, so the caller must preset it to notice.
void GetGreatCircleLongitudeAt(double nearLon, double vertexLat, double vertexLon, double lat, double* lon)
{
    // A circle with its vertex on the equator is the equator itself, and the ratio below would
    // divide by almost zero.
    if (std::fabs(vertexLat) < kSame)
        return;
    double ratio = std::tan(lat * DegToRad) / std::tan(vertexLat * DegToRad);
    // A latitude beyond the vertex is never reached by the circle.
    if (!(std::fabs(ratio) <= 1.0))
        return;
    double d = std::acos(ratio) * RadToDeg;
    double minus = vertexLon - d, plus = vertexLon + d;
    double pick =
        std::fabs(GetAngleDifference(plus, nearLon)) < std::fabs(GetAngleDifference(minus, nearLon)) ? plus : minus;
    NavPut(lon, NormalizeAngle180(pick));
}

// Measures point 3 against the track from point 1 through point 2. Cross is positive to the right
// of the track; along is negative when point 3 lies behind point 1. Point 2 gives only the
// direction, and if it coincides with point 1 the track counts as due north.
void GetCrossTrackDistance(double lat1, double lon1, double lat2, double lon2, double lat3, double lon3, double* cross,
                           double* along)
{
    NavPut(cross, 0.0);
    NavPut(along, 0.0);
    double d13 = 0.0, t13 = 0.0, t12 = 0.0;
    GetGreatCircleDistance(lat1, lon1, lat3, lon3, &d13, &t13);
    GetGreatCircleDistance(lat1, lon1, lat2, lon2, nullptr, &t12);
    double d = NmToRad(d13);
    double x = std::asin(std::clamp(std::sin(d) * std::sin((t13 - t12) * DegToRad), -1.0, 1.0));
    double a = std::acos(std::clamp(std::cos(d) / std::cos(x), -1.0, 1.0));
    // The arccosine gives only the size of the distance along the track. A bearing more than 90
    // degrees off the track means the point is behind.
    if (std::cos((t12 - t13) * DegToRad) < 0.0)
        a = -a;
    NavPut(cross, RadToNm(x));
    NavPut(along, RadToNm(a));
}

// The quotient of the cosines is the size of the sine of the circle's course at circleLat, which
// turns the north-south gap into a perpendicular offset. The result is positive when the point is
// south of the circle, whichever way the circle is travelled: on the equator, a point at latitude
// -1 gives 60.
void GetCrossTrackFromLatitudes(double circleLat, double pointLat, double vertexLat, double* offset)
{
    double v =
        std::sin((circleLat - pointLat) * DegToRad) * std::cos(vertexLat * DegToRad) / std::cos(circleLat * DegToRad);
    NavPut(offset, RadToNm(std::asin(std::clamp(v, -1.0, 1.0))));
}

// Goes from the course to the vertex, then to the circle's latitude at the point's longitude, and
// compares that with the point's own latitude.
void GetCrossTrackFromCourse(double lat, double lon, double course, double pointLat, double pointLon, double* offset)
{
    double vLat = 0.0, vLon = 0.0, circleLat = 0.0;
    GetGreatCircleVertex(lat, lon, course, &vLat, &vLon);
    GetGreatCircleLatitudeAt(vLat, pointLon, vLon, &circleLat);
    GetCrossTrackFromLatitudes(circleLat, pointLat, vLat, offset);
}

// ---------------------------------------------------------------- rhumb lines

double GetMercatorLatitude(double lat)
{
    // The result is scaled to degrees so that it pairs with longitudes in degrees. It has no
    // finite value at the poles, so the rhumb methods test IsPole first.
    return std::log(std::tan((45.0 + lat / 2.0) * DegToRad)) * RadToDeg;
}

// Counts from lat1 to lat2, so it is positive going north. One logarithm of the quotient replaces
// the difference of two.
double GetMercatorLatitudeDifference(double lat1, double lat2)
{
    return std::log(std::tan((45.0 + lat2 / 2.0) * DegToRad) / std::tan((45.0 + lat1 / 2.0) * DegToRad)) * RadToDeg;
}

double GetLatitudeFromMercator(double y)
{
    return (2.0 * std::atan(std::exp(y * DegToRad)) - HalfPi) * RadToDeg;
}

// A false return still fills the outputs: the start or the end is at a pole, and the great circle
// was used instead.
bool GetRhumbLineDestination(double lat, double lon, double course, double distance, double* lat2, double* lon2)
{
    double c = course * DegToRad;
    double end = lat + distance * std::cos(c) / 60.0;
    if (IsPole(lat) || IsPole(end))
    {
        GetGreatCircleDestination(lat, lon, course, distance, lat2, lon2, nullptr);
        return false;
    }
    double dLon;
    // Along a parallel tan(c) grows without bound while the Mercator difference vanishes, so the
    // run is divided by the cosine of the latitude. At latitude 60, 30 miles due east are 30 / 0.5
    // / 60 = 1 degree.
    if (std::fabs(end - lat) < kSame)
        dLon = distance * std::sin(c) / std::cos(lat * DegToRad) / 60.0;
    else
        dLon = GetMercatorLatitudeDifference(lat, end) * std::tan(c);
    NavPut(lat2, end);
    NavPut(lon2, NormalizeAngle180(lon + dLon));
    return true;
}

// A false return means that a point is at a pole and that the outputs hold the great-circle
// distance and azimuth.
bool GetRhumbLineDistance(double lat1, double lon1, double lat2, double lon2, double* distance, double* course)
{
    if (IsPole(lat1) || IsPole(lat2))
    {
        GetGreatCircleDistance(lat1, lon1, lat2, lon2, distance, course);
        return false;
    }
    double dLon = GetAngleDifference(lon2, lon1);
    double dLat = lat2 - lat1;
    // Along a meridian the latitude difference alone is the distance. Coincident points also end
    // here, with distance 0 and course 0.
    if (std::fabs(dLon) < kSame)
    {
        NavPut(distance, std::fabs(dLat) * 60.0);
        NavPut(course, dLat >= 0.0 ? 0.0 : 180.0);
        return true;
    }
    // Here cos(c) would be nearly zero in the general formula, so the length is taken along the
    // parallel.
    if (std::fabs(dLat) < kSame)
    {
        NavPut(distance, std::fabs(std::cos(lat1 * DegToRad) * dLon * 60.0));
        NavPut(course, dLon >= 0.0 ? 90.0 : 270.0);
        return true;
    }
    double c = std::atan2(dLon, GetMercatorLatitudeDifference(lat1, lat2));
    // dLat and cos(c) have the same sign, so the distance is positive southbound too.
    NavPut(distance, dLat / std::cos(c) * 60.0);
    double deg = c * RadToDeg;
    if (std::fabs(deg) < kSame)
        deg = 0.0;
    NavPut(course, NormalizeAngle360(deg));
    return true;
}

bool GetRhumbLineMidpoint(double lat1, double lon1, double lat2, double lon2, double* lat, double* lon)
{
    double mid = (lat1 + lat2) / 2.0;
    NavPut(lat, mid);
    if (IsPole(lat1) || IsPole(lat2))
    {
        // Mercator latitude is useless at a pole, so the longitudes are averaged. For 170 and -170
        // the plain mean 0 is on the wrong side of the earth; subtracting 180 moves it to the 180
        // degree meridian.
        double m = (lon1 + lon2) / 2.0;
        if (std::fabs(lon1 - lon2) > 180.0)
            m -= 180.0;
        NavPut(lon, NormalizeAngle180(m));
        return false;
    }
    if (std::fabs(lat2 - lat1) < kSame)
    {
        NavPut(lon, GetMeanAngle180(lon1, lon2));
        return true;
    }
    double dLon = GetAngleDifference(lon2, lon1);
    double m1 = GetMercatorLatitude(lat1);
    // Latitude changes evenly along a rhumb line, but longitude changes evenly with Mercator
    // latitude, so the halfway longitude is interpolated on that scale.
    NavPut(lon, lon1 + (GetMercatorLatitude(mid) - m1) * dLon / (GetMercatorLatitude(lat2) - m1));
    return true;
}

// Cross is positive to the right of the line from point 1 to point 2, and along is negative behind
// point 1. With any point at a pole it returns false and leaves both at zero.
bool GetRhumbLineOffsets(double lat1, double lon1, double lat2, double lon2, double lat3, double lon3, double* cross,
                         double* along)
{
    NavPut(cross, 0.0);
    NavPut(along, 0.0);
    if (IsPole(lat1) || IsPole(lat2) || IsPole(lat3))
        return false;
    double dLon = GetAngleDifference(lon2, lon1);
    if (std::fabs(dLon) < kSame)
    {
        double a = (lat3 - lat1) * 60.0;
        double x = GetAngleDifference(lon3, lon1) * std::cos(lat3 * DegToRad) * 60.0;
        // Offsets are worked out for a northbound line, where east is right; southbound both
        // change sign. Coincident points 1 and 2 count as northbound.
        double s = lat2 >= lat1 ? 1.0 : -1.0;
        NavPut(along, s * a);
        NavPut(cross, s * x);
        return true;
    }
    if (std::fabs(lat2 - lat1) < kSame)
    {
        double a = GetAngleDifference(lon3, lon1) * std::cos(lat1 * DegToRad) * 60.0;
        // For an eastbound line the right-hand side is south, hence lat1 - lat3.
        double x = (lat1 - lat3) * 60.0;
        double s = dLon >= 0.0 ? 1.0 : -1.0;
        NavPut(along, s * a);
        NavPut(cross, s * x);
        return true;
    }
    double lineDistance = 0.0, course = 0.0;
    GetRhumbLineDistance(lat1, lon1, lat2, lon2, &lineDistance, &course);
    // Mercator preserves angles and draws rhumb lines straight, so the foot of the perpendicular
    // is found as the intersection of two plane lines.
    double perpendicular = NormalizeAngle360(course + 90.0);
    // Keeps point 3 on the same turn of longitude as point 1, so the plane does not tear at the
    // 180 degree meridian: with lon1 at 179 and lon3 at -179, x3 is 181.
    double x3 = lon1 + GetAngleDifference(lon3, lon1);
    double fx = 0.0, fy = 0.0;
    IntersectBearingLines(lon1, GetMercatorLatitude(lat1), course, x3, GetMercatorLatitude(lat3), perpendicular, &fx,
                          &fy);
    double footLat = GetLatitudeFromMercator(fy);
    double footLon = NormalizeAngle180(fx);
    double a = 0.0, ac = 0.0, x = 0.0, xc = 0.0;
    GetRhumbLineDistance(lat1, lon1, footLat, footLon, &a, &ac);
    GetRhumbLineDistance(footLat, footLon, lat3, lon3, &x, &xc);
    // The foot is either ahead of or behind point 1, so its course nearly equals the line's or its
    // reverse. The wide limit only has to tell these apart; the same holds for the side test
    // below.
    if (!IsAngleNear(ac, course, 100.0))
        a = -a;
    if (!IsAngleNear(xc, perpendicular, 100.0))
        x = -x;
    NavPut(along, a);
    NavPut(cross, x);
    return true;
}

// ---------------------------------------------------------------- moving vessels

void GetClosestApproachToPoint(double lat, double lon, double speed, double course, double pointLat, double pointLon,
                               double* distance, double* time, double* cpaLat, double* cpaLon)
{
    // The point is fixed. Time comes out in seconds and is negative when the closest approach
    // already lies behind the vessel.
    double d = 0.0;
    GetGreatCircleDistance(lat, lon, pointLat, pointLon, &d, nullptr);
    NavPut(distance, d);
    // A stopped vessel, or one already at the point, has its closest approach here and now; speed
    // is also a divisor below.
    if (std::fabs(speed) < kSame || d < kSame)
    {
        NavPut(time, 0.0);
        NavPut(cpaLat, lat);
        NavPut(cpaLon, lon);
        return;
    }
    double refLat = 0.0, refLon = 0.0;
    // GetCrossTrackDistance takes a track as two points, so a second one is set ahead on the
    // course.
    GetGreatCircleDestinationPoint(lat, lon, course, kReferenceRun, &refLat, &refLon);
    double cross = 0.0, along = 0.0;
    GetCrossTrackDistance(lat, lon, refLat, refLon, pointLat, pointLon, &cross, &along);
    // A point 5 miles along the track at 10 knots gives 0.5 hours, or 1800 seconds.
    NavPut(time, along / speed * 3600.0);
    NavPut(distance, std::fabs(cross));
    GetGreatCircleDestinationPoint(lat, lon, course, along, cpaLat, cpaLon);
}

void GetClosestApproachOfVessels(double lat1, double lon1, double speed1, double course1, double lat2, double lon2,
                                 double speed2, double course2, double* distance, double* time, double* cpaLat,
                                 double* cpaLon)
{
    // Subtracting the velocity of vessel 2 makes it stand still, which reduces the problem to one
    // vessel passing a fixed point. Vessels 10 miles apart and meeting head-on at 10 knots each
    // close at r = 20, so t is 0.5 hours.
    double c1 = course1 * DegToRad, c2 = course2 * DegToRad;
    double east = std::sin(c1) * speed1 - std::sin(c2) * speed2;
    double north = std::cos(c1) * speed1 - std::cos(c2) * speed2;
    double r = std::sqrt(east * east + north * north);
    double d = 0.0;
    GetGreatCircleDistance(lat1, lon1, lat2, lon2, &d, nullptr);
    NavPut(distance, d);
    // Without relative motion the distance does not change, so the present one is returned with
    // time 0.
    if (std::fabs(r) < kSame || d < kSame)
    {
        NavPut(time, 0.0);
        NavPut(cpaLat, lat1);
        NavPut(cpaLon, lon1);
        return;
    }
    double relCourse = NormalizeAngle360(std::atan2(east, north) * RadToDeg);
    double refLat = 0.0, refLon = 0.0;
    GetGreatCircleDestinationPoint(lat1, lon1, relCourse, kReferenceRun, &refLat, &refLon);
    double cross = 0.0, along = 0.0;
    GetCrossTrackDistance(lat1, lon1, refLat, refLon, lat2, lon2, &cross, &along);
    double t = along / r;
    double aLat = 0.0, aLon = 0.0, bLat = 0.0, bLon = 0.0;
    // The relative track supplies only the time. Both vessels are then moved along their true
    // courses and the distance is measured between those positions; the position returned is that
    // of vessel 1.
    GetGreatCircleDestinationPoint(lat1, lon1, course1, t * speed1, &aLat, &aLon);
    GetGreatCircleDestinationPoint(lat2, lon2, course2, t * speed2, &bLat, &bLon);
    double dc = 0.0;
    GetGreatCircleDistance(aLat, aLon, bLat, bLon, &dc, nullptr);
    NavPut(distance, dc);
    NavPut(cpaLat, aLat);
    NavPut(cpaLon, aLon);
    NavPut(time, t * 3600.0);
}

namespace
{
// Time (hours) at which vessel 2 crosses the track of vessel 1 through the given
// reference position, or a negative value when it crossed in the past.
double CrossingTime(double refLat, double refLon, double course1, double lat2, double lon2, double k)
{
    // The track is laid from ahead to astern, so cross is positive to the left of course1. k is
    // the speed of vessel 2 towards the right and must not be zero. A vessel 5 miles to the left
    // with k = 10 crosses in 0.5 hours.
    double aLat = 0.0, aLon = 0.0, bLat = 0.0, bLon = 0.0;
    GetGreatCircleDestinationPoint(refLat, refLon, course1, kReferenceRun, &aLat, &aLon);
    GetGreatCircleDestinationPoint(refLat, refLon, course1, -kReferenceRun, &bLat, &bLon);
    double cross = 0.0;
    GetCrossTrackDistance(aLat, aLon, bLat, bLon, lat2, lon2, &cross, nullptr);
    return cross / k;
}

// Distance and azimuth from vessel 1 (moved from the reference) to vessel 2, both at time t.
void PositionsAt(double t, double refLat, double refLon, double speed1, double course1, double lat2, double lon2,
                 double speed2, double course2, double* distance, double* azimuth)
{
    double aLat = 0.0, aLon = 0.0, bLat = 0.0, bLon = 0.0;
    GetGreatCircleDestinationPoint(refLat, refLon, course1, t * speed1, &aLat, &aLon);
    GetGreatCircleDestinationPoint(lat2, lon2, course2, t * speed2, &bLat, &bLon);
    GetGreatCircleDistance(aLat, aLon, bLat, bLon, distance, azimuth);
}
} // namespace

void GetTrackCrossing(double bowLat, double bowLon, double sternLat, double sternLon, double speed1, double course1,
                      double lat2, double lon2, double speed2, double course2, double* distance, double* time)
{
    double delta = GetAngleDifference(course2, course1);
    double k = std::sin(delta * DegToRad) * speed2;
    // Vessel 2 is stopped or moves parallel to course1 and never reaches the track. Time -1 with
    // distance 0 reports that there is no crossing.
    if (std::fabs(k) < kSame)
    {
        NavPut(time, -1.0);
        NavPut(distance, 0.0);
        return;
    }
    double t = CrossingTime(bowLat, bowLon, course1, lat2, lon2, k);
    if (t < 0.0)
    {
        NavPut(time, -1.0);
        NavPut(distance, 0.0);
        return;
    }
    double d = 0.0, az = 0.0;
    PositionsAt(t, bowLat, bowLon, speed1, course1, lat2, lon2, speed2, course2, &d, &az);
    // Vessel 2 is not ahead of the bow when it reaches the track, so the crossing is timed and
    // judged again from the stern.
    if (!IsAngleNear(az, course1, 100.0))
    {
        t = CrossingTime(sternLat, sternLon, course1, lat2, lon2, k);
        if (t < 0.0)
        {
            NavPut(time, -1.0);
            NavPut(distance, 0.0);
            return;
        }
        PositionsAt(t, sternLat, sternLon, speed1, course1, lat2, lon2, speed2, course2, &d, &az);
        // Ahead of the stern but not of the bow means within the vessel's length, reported as 0. A
        // negative distance is a crossing that far behind the stern.
        d = IsAngleNear(az, course1, 100.0) ? 0.0 : -d;
    }
    NavPut(distance, d);
    NavPut(time, t * 3600.0);
}

// Time is in seconds and rate in degrees per minute, positive to the right. Position follows the
// course, while the heading turns separately at the same rate, so a drift angle between them is
// preserved.
void PredictPositionOnTurn(double time, double lat, double lon, double heading, double course, double speed,
                           double rate, double* newLat, double* newLon, double* newHeading, double* centreLat,
                           double* centreLon)
{
    // The turn radius grows without bound as the rate nears zero, so the path is taken as
    // straight. The centre is placed 1000 miles abeam on the side of the turn, to the right for a
    // rate of zero.
    if (std::fabs(rate) < 0.01)
    {
        NavPut(newHeading, heading);
        GetGreatCircleDestinationPoint(lat, lon, course, time * speed / 3600.0, newLat, newLon);
        GetGreatCircleDestinationPoint(lat, lon, rate < 0.0 ? course - 90.0 : course + 90.0, 1000.0, centreLat,
                                       centreLon);
        return;
    }
    double omega = rate / 60.0;
    NavPut(newHeading, NormalizeAngle360(heading + time * omega));
    // Radius in nautical miles, negative for a left turn. At 12 knots and 60 degrees per minute,
    // omega is 1 and R is about 0.191.
    double R = speed * 360.0 / (omega * TwoPi * 3600.0);
    double cLat = 0.0, cLon = 0.0, l = 0.0;
    GetGreatCircleDestination(lat, lon, course + 90.0, R, &cLat, &cLon, &l);
    // With a negative R the path to the centre runs the opposite way. Turning l round makes it
    // correspond to course + 90 for both directions of turn.
    if (R < 0.0)
        l -= 180.0;
    NavPut(centreLat, cLat);
    NavPut(centreLon, cLon);
    // From the centre the vessel starts at the bearing l - 180 and sweeps by time * omega. The
    // sign of R again selects the proper side for a left turn.
    GetGreatCircleDestinationPoint(cLat, cLon, NormalizeAngle360(l - 90.0 + time * omega) - 90.0, R, newLat, newLon);
}

// Integrates motion with constant accelerations in closed form, so one long step needs no
// subdivision. Heading and turn rate are in radians, lengths in metres, and position in degrees.
// Sway is positive to the right of the heading.
void PredictAcceleratedMotion(double time, double* lat, double* lon, double* heading, double* surge, double* sway,
                              double* turnRate, double surgeAcceleration, double swayAcceleration,
                              double turnAcceleration)
{
    // All six state values are both read and written, so a null among them leaves everything
    // unchanged.
    if (!lat || !lon || !heading || !surge || !sway || !turnRate)
        return;
    using cd = std::complex<double>;
    const double t = time;
    // The starting values are kept because the state is overwritten before the displacement is
    // applied.
    const double u0 = *surge, w0 = *sway, psi0 = *heading, w = *turnRate;
    const double a = surgeAcceleration, b = swayAcceleration, c = turnAcceleration;
    // north + i east = integral of (u + i w) e^(i psi) over the time.
    const cd p(u0, w0), q(a, b);
    const cd I(0.0, 1.0);
    cd disp;
    if (std::fabs(c) > 1e-6)
    {
        // Complete the square: psi = c/2 (tau + w/c)^2 + phi.
        double phi = psi0 - w * w / (2.0 * c);
        double s0 = w / c, s1 = t + w / c;
        double k = std::sqrt(std::fabs(c) / Pi);
        double sigma = c > 0.0 ? 1.0 : -1.0;
        double C0, S0, C1, S1;
        FresnelIntegrals(k * s0, C0, S0);
        FresnelIntegrals(k * s1, C1, S1);
        // A negative turn acceleration mirrors the angle, which changes the sign of the sine part
        // only.
        cd i0 = cd(C1 - C0, sigma * (S1 - S0)) / k;
        cd i1 = (std::exp(I * (c * s1 * s1 / 2.0)) - std::exp(I * (c * s0 * s0 / 2.0))) / (I * c);
        disp = std::exp(I * phi) * ((p - q * (w / c)) * i0 + q * i1);
    }
    else if (std::fabs(w) > 1e-4)
    {
        // The turn acceleration is too small to divide by, so the turn rate is held constant in
        // the displacement; the heading below still includes it.
        cd e = std::exp(I * (w * t));
        disp = std::exp(I * psi0) * (p * (e - 1.0) / (I * w) + q * (t * e / (I * w) + (e - 1.0) / (w * w)));
    }
    else
    {
        // With almost no turn rate the other formulas would divide by nearly zero. The rotation is
        // expanded to first order in w instead.
        disp = std::exp(I * psi0) * (p * t + q * (t * t / 2.0) + I * w * (p * (t * t / 2.0) + q * (t * t * t / 3.0)));
    }
    double north = disp.real(), east = disp.imag();

    *surge = u0 + a * t;
    *sway = w0 + b * t;
    *turnRate = w + c * t;
    *heading = psi0 + w * t + c * t * t / 2.0;

    double length = std::sqrt(north * north + east * east);
    // Zero displacement has no bearing, so the position is left as it is. 1852 converts metres to
    // nautical miles.
    if (length != 0.0)
        GetGreatCircleDestination(*lat, *lon, GetBearing(east, north), length / 1852.0, lat, lon, nullptr);
}

// Advances one step in metres and seconds along the course held at its start. A false return, for
// a null pointer or a backward run, changes nothing.
bool StepStraightMotion(double time, double* lat, double* lon, double* value, double* course, double* speed,
                        double valueRate, double acceleration, double courseRate)
{
    if (!lat || !lon || !value || !course || !speed)
        return false;
    // Braking for too long gives a negative distance: speed 10 with acceleration -1 for 25 seconds
    // yields -312.5 + 250 = -62.5, and the step is refused.
    double distance = acceleration * time * time / 2.0 + *speed * time;
    if (distance < 0.0)
        return false;
    // The position must move before speed and course are updated, since it uses the course from
    // the start of the step.
    GetGreatCircleDestinationPoint(*lat, *lon, *course, distance / 1852.0, lat, lon);
    *value += time * valueRate;
    *speed += time * acceleration;
    *course += time * courseRate;
    return true;
}
