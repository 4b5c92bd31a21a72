#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/util/Navigation.h"
#include "libraries/core/Numeric.h"
#include "libraries/util/PlaneGeometry.h"

namespace
{
constexpr double kNavPi = RuxNumeric::Pi;
constexpr double kDeg = RuxNumeric::DegToRad;

// Rows of numbers from a reference table; '#' lines are comments.
std::vector<std::vector<double>> ReadTable(const std::string& name)
{
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::vector<std::vector<double>> rows;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<double> row;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ','))
            row.push_back(std::stod(cell));
        rows.push_back(row);
    }
    EXPECT_FALSE(rows.empty()) << name;
    return rows;
}

double AngleError(double a, double b)
{
    return std::fabs(GetAngleDifference(NormalizeAngle360(a), NormalizeAngle360(b)));
}

// The references below come from GeodSolve and RhumbSolve on the sphere of one
// nautical mile per minute of arc (see make_navigation_reference.py).
TEST(NavigationGreatCircle, InverseAgainstReference)
{
    for (const auto& r : ReadTable("great_circle_inverse.csv"))
    {
        double d = -1, az = -1, fin = -1;
        GetGreatCircleInverse(r[0], r[1], r[2], r[3], &d, &az, &fin);
        SCOPED_TRACE(::testing::Message() << r[0] << "," << r[1] << " -> " << r[2] << "," << r[3]);
        EXPECT_NEAR(d, r[4], 1e-6);
        EXPECT_LT(AngleError(az, r[5]), 1e-6);
        EXPECT_LT(AngleError(fin, r[6]), 1e-6);
        EXPECT_GE(az, 0.0);
        EXPECT_LT(az, 360.0);
    }
}

TEST(NavigationGreatCircle, DirectAgainstReference)
{
    for (const auto& r : ReadTable("great_circle_direct.csv"))
    {
        double lat = 0, lon = 0, fin = 0;
        GetGreatCircleDestination(r[0], r[1], r[2], r[3], &lat, &lon, &fin);
        SCOPED_TRACE(::testing::Message() << r[0] << "," << r[1] << " az " << r[2] << " d " << r[3]);
        EXPECT_NEAR(lat, r[4], 1e-9);
        EXPECT_LT(AngleError(lon, r[5]), 1e-9);
        EXPECT_GT(lon, -180.0);
        EXPECT_LE(lon, 180.0);
        EXPECT_LT(AngleError(fin, r[6]), 1e-7);
    }
}

TEST(NavigationRhumb, InverseAgainstReference)
{
    for (const auto& r : ReadTable("rhumb_inverse.csv"))
    {
        double d = -1, c = -1;
        EXPECT_TRUE(GetRhumbLineDistance(r[0], r[1], r[2], r[3], &d, &c));
        SCOPED_TRACE(::testing::Message() << r[0] << "," << r[1] << " -> " << r[2] << "," << r[3]);
        EXPECT_NEAR(d, r[4], 1e-6);
        EXPECT_LT(AngleError(c, r[5]), 1e-7);
    }
}

TEST(NavigationRhumb, DirectAndMidpointAgainstReference)
{
    for (const auto& r : ReadTable("rhumb_direct.csv"))
    {
        double lat = 0, lon = 0;
        EXPECT_TRUE(GetRhumbLineDestination(r[0], r[1], r[2], r[3], &lat, &lon));
        SCOPED_TRACE(::testing::Message() << r[0] << "," << r[1] << " course " << r[2] << " d " << r[3]);
        EXPECT_NEAR(lat, r[4], 1e-9);
        EXPECT_LT(AngleError(lon, r[5]), 1e-9);
        // On the sphere the rhumb midpoint is half the run along the line.
        double mLat = 0, mLon = 0, hLat = 0, hLon = 0;
        GetRhumbLineMidpoint(r[0], r[1], r[4], r[5], &mLat, &mLon);
        GetRhumbLineDestination(r[0], r[1], r[2], r[3] / 2, &hLat, &hLon);
        EXPECT_NEAR(mLat, hLat, 1e-9);
        EXPECT_LT(AngleError(mLon, hLon), 1e-9);
    }
}

TEST(NavigationGreatCircle, EdgeCases)
{
    double d = 5, az = 5;
    GetGreatCircleDistance(12, 34, 12, 34, &d, &az);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(az, 0);
    GetGreatCircleDistance(0, 0, 0, 1, &d, &az);
    EXPECT_NEAR(d, 60, 1e-9);
    EXPECT_NEAR(az, 90, 1e-12);
    // Antipodal points: half the circumference, not a failed square root.
    GetGreatCircleDistance(0, 0, 0, 180, &d, &az);
    EXPECT_NEAR(d, 10800, 1e-6);
    GetGreatCircleDistance(30, 40, -30, -140, &d, &az);
    EXPECT_NEAR(d, 10800, 1e-6);

    double lat = 0, lon = 0, fin = 0;
    GetGreatCircleDestination(0, 0, 90, 60, &lat, &lon, &fin);
    EXPECT_NEAR(lat, 0, 1e-12);
    EXPECT_NEAR(lon, 1, 1e-12);
    EXPECT_NEAR(fin, 90, 1e-12);
    // Ending at a pole keeps the start longitude.
    GetGreatCircleDestination(0, 25, 0, 5400, &lat, &lon, &fin);
    EXPECT_NEAR(lat, 90, 1e-9);
    EXPECT_EQ(lon, 25);
    EXPECT_NEAR(fin, 180, 1e-12);
    // Over the pole the longitude swings by 180.
    GetGreatCircleDestination(89, 10, 0, 120, &lat, &lon, &fin);
    EXPECT_NEAR(lat, 89, 1e-9);
    EXPECT_NEAR(lon, -170, 1e-9);
    EXPECT_NEAR(fin, 180, 1e-9);
}

TEST(NavigationGreatCircle, Midpoint)
{
    double lat = 0, lon = 0;
    // Two points on one parallel: the midpoint lies poleward of it on the great circle.
    GetGreatCircleMidpoint(60, 0, 60, 90, &lat, &lon);
    EXPECT_NEAR(lon, 45, 1e-9);
    EXPECT_NEAR(lat, std::atan(std::tan(60 * kDeg) / std::cos(45 * kDeg)) / kDeg, 1e-9);
    GetGreatCircleMidpoint(10, 179, 10, -179, &lat, &lon);
    EXPECT_NEAR(std::fabs(lon), 180, 1e-9);
    GetGreatCircleMidpoint(0, 0, 40, 0, &lat, &lon);
    EXPECT_NEAR(lat, 20, 1e-9);
    EXPECT_NEAR(lon, 0, 1e-9);
    GetGreatCircleMidpoint(5, 6, 5, 6, &lat, &lon);
    EXPECT_EQ(lat, 5);
    EXPECT_NEAR(lon, 6, 1e-12);
    // Generally equidistant from both ends.
    double d1 = 0, d2 = 0;
    GetGreatCircleMidpoint(51.5, -0.1, 40.7, -74, &lat, &lon);
    GetGreatCircleDistance(51.5, -0.1, lat, lon, &d1, nullptr);
    GetGreatCircleDistance(lat, lon, 40.7, -74, &d2, nullptr);
    EXPECT_NEAR(d1, d2, 1e-6);
}

TEST(NavigationGreatCircle, Intersections)
{
    double lat = 0, lon = 0;
    ASSERT_TRUE(IntersectGreatCircles(0, 0, 45, 0, 10, 315, &lat, &lon));
    EXPECT_NEAR(lon, 5, 1e-9);
    // The point lies on both circles: seen from each start along its azimuth.
    double d = 0, az = 0;
    GetGreatCircleDistance(0, 0, lat, lon, &d, &az);
    EXPECT_NEAR(az, 45, 1e-7);
    GetGreatCircleDistance(0, 10, lat, lon, &d, &az);
    EXPECT_NEAR(az, 315, 1e-7);
    // Across the antimeridian.
    ASSERT_TRUE(IntersectGreatCircles(-10, 175, 80, 10, -175, 190, &lat, &lon));
    GetGreatCircleDistance(-10, 175, lat, lon, &d, &az);
    EXPECT_NEAR(az, 80, 1e-7);
    GetGreatCircleDistance(10, -175, lat, lon, &d, &az);
    EXPECT_NEAR(az, 190, 1e-7);
    // The same point twice, and two paths running away from each other.
    EXPECT_FALSE(IntersectGreatCircles(3, 4, 10, 3, 4, 80, &lat, &lon));
    EXPECT_FALSE(IntersectGreatCircles(0, 0, 270, 0, 10, 90, &lat, &lon)); // both on the equator
    EXPECT_EQ(lat, 0);
    EXPECT_FALSE(IntersectGreatCircles(0, 0, 45, 0, 10, 135, &lat, &lon)); // ambiguous
}

TEST(NavigationGreatCircle, VertexAndCrossings)
{
    double vLat = 0, vLon = 0;
    GetGreatCircleVertex(30, 0, 60, &vLat, &vLon);
    EXPECT_NEAR(std::cos(vLat * kDeg), std::sin(60 * kDeg) * std::cos(30 * kDeg), 1e-12);
    double d = 0, az = 0, fin = 0;
    GetGreatCircleInverse(30, 0, vLat, vLon, &d, &az, &fin);
    EXPECT_NEAR(az, 60, 1e-7);
    EXPECT_NEAR(fin, 90, 1e-7); // due east at the vertex

    double lat = 0;
    GetGreatCircleLatitudeAt(vLat, 0, vLon, &lat);
    EXPECT_NEAR(lat, 30, 1e-9);
    double lon = 123;
    GetGreatCircleLongitudeAt(-10, vLat, vLon, 30, &lon);
    EXPECT_NEAR(lon, 0, 1e-9);
    GetGreatCircleLongitudeAt(2 * vLon + 10, vLat, vLon, 30, &lon);
    EXPECT_NEAR(lon, 2 * vLon, 1e-9);
    lon = 123;
    GetGreatCircleLongitudeAt(0, 0, 50, 10, &lon); // the equator: nothing written
    EXPECT_EQ(lon, 123);
    GetGreatCircleLongitudeAt(0, vLat, vLon, vLat + 1, &lon); // never that far north
    EXPECT_EQ(lon, 123);
}

TEST(NavigationGreatCircle, CrossTrack)
{
    double cross = 9, along = 9;
    // One nautical mile north of an eastbound equator track lies to its left.
    GetCrossTrackDistance(0, 0, 0, 10, 1.0 / 60, 1, &cross, &along);
    EXPECT_NEAR(cross, -1, 1e-6);
    EXPECT_NEAR(along, 60, 1e-3);
    GetCrossTrackDistance(0, 0, 0, 10, -1.0 / 60, -1, &cross, &along);
    EXPECT_NEAR(cross, 1, 1e-6);
    EXPECT_NEAR(along, -60, 1e-3);
    // Across the antimeridian, against a point off a northbound track.
    GetCrossTrackDistance(0, 179.9, 10, 179.9, 5, -179.9, &cross, &along);
    EXPECT_NEAR(cross, 0.2 * 60 * std::cos(5 * kDeg), 0.01);
    EXPECT_NEAR(along, 300, 0.1);

    double offset = 0, reference = 0;
    GetCrossTrackFromCourse(30, 0, 60, 31, 5, &offset);
    double eLat = 0, eLon = 0;
    GetGreatCircleDestinationPoint(30, 0, 60, 500, &eLat, &eLon);
    GetCrossTrackDistance(30, 0, eLat, eLon, 31, 5, &reference, nullptr);
    // Measured along the meridian the offset is longer than the perpendicular one.
    EXPECT_GT(reference, 0);
    EXPECT_EQ(std::signbit(offset), std::signbit(reference));
    EXPECT_GT(std::fabs(offset), std::fabs(reference));
    GetCrossTrackFromLatitudes(10, 10, 40, &offset);
    EXPECT_EQ(offset, 0);
}

TEST(NavigationRhumb, MercatorAndEdgeCases)
{
    EXPECT_NEAR(GetMercatorLatitude(0), 0, 1e-14);
    EXPECT_NEAR(GetLatitudeFromMercator(GetMercatorLatitude(60)), 60, 1e-12);
    EXPECT_NEAR(GetMercatorLatitudeDifference(10, 50), GetMercatorLatitude(50) - GetMercatorLatitude(10), 1e-12);

    double d = 0, c = 0;
    EXPECT_TRUE(GetRhumbLineDistance(0, 0, 0, 1, &d, &c));
    EXPECT_NEAR(d, 60, 1e-9);
    EXPECT_EQ(c, 90);
    // Near a pole the great circle stands in.
    EXPECT_FALSE(GetRhumbLineDistance(89.999999995, 0, 0, 1, &d, &c));
    double gd = 0, gc = 0;
    GetGreatCircleDistance(89.999999995, 0, 0, 1, &gd, &gc);
    EXPECT_EQ(d, gd);
    EXPECT_EQ(c, gc);
    double lat = 0, lon = 0;
    EXPECT_FALSE(GetRhumbLineDestination(89, 0, 0, 120, &lat, &lon));
    EXPECT_NEAR(lat, 89, 1e-9);
    // Due west across the antimeridian.
    EXPECT_TRUE(GetRhumbLineDestination(0, -179.5, 270, 60, &lat, &lon));
    EXPECT_NEAR(lon, 179.5, 1e-9);
    EXPECT_TRUE(GetRhumbLineMidpoint(40, 170, 40, -170, &lat, &lon));
    EXPECT_NEAR(lon, 180, 1e-9);
    EXPECT_FALSE(GetRhumbLineMidpoint(90, 170, 80, -170, &lat, &lon));
    EXPECT_NEAR(lat, 85, 1e-12);
    EXPECT_NEAR(lon, 180, 1e-9);
}

TEST(NavigationRhumb, Offsets)
{
    struct Case
    {
        double lat1, lon1, lat2, lon2, lat3, lon3;
        int crossSign;
        double along; // expected along-track distance
    } cases[] = {
        {0, 0, 1, 0, 0.5, 0.1, 1, 30},           // northbound, point to the east: right
        {1, 0, 0, 0, 0.5, 0.1, -1, 30},          // southbound: left
        {0, 0, 0, 1, -0.1, 0.5, 1, 30},          // eastbound, point to the south: right
        {0, 1, 0, 0, -0.1, 0.5, -1, 30},         // westbound: left
        {10, 179, 11, -179, 10.5, 179.9, -1, 0}, // across the antimeridian, north of the line
    };
    for (const Case& c : cases)
    {
        double cross = 0, along = 0;
        ASSERT_TRUE(GetRhumbLineOffsets(c.lat1, c.lon1, c.lat2, c.lon2, c.lat3, c.lon3, &cross, &along));
        SCOPED_TRACE(::testing::Message() << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2);
        EXPECT_EQ(cross > 0 ? 1 : -1, c.crossSign) << cross;
        if (c.along != 0)
            EXPECT_NEAR(along, c.along, 1e-9);
        else
            EXPECT_GT(along, 0);
    }
    // A point on the line: no cross distance, the run along it.
    double cross = 1, along = 0, lat = 0, lon = 0, lineLength = 0, course = 0;
    GetRhumbLineDistance(52, 4, 55, 9, &lineLength, &course);
    GetRhumbLineDestination(52, 4, course, 50, &lat, &lon);
    ASSERT_TRUE(GetRhumbLineOffsets(52, 4, 55, 9, lat, lon, &cross, &along));
    EXPECT_NEAR(cross, 0, 1e-6);
    EXPECT_NEAR(along, 50, 1e-6);
    EXPECT_FALSE(GetRhumbLineOffsets(52, 4, 90, 9, lat, lon, &cross, &along));
    EXPECT_EQ(cross, 0);
}

TEST(NavigationVessels, ClosestApproachToPoint)
{
    double d = 0, t = 0, lat = 0, lon = 0;
    GetClosestApproachToPoint(0, 0, 0, 90, 0.1, 1, &d, &t, &lat, &lon);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(lat, 0);
    EXPECT_EQ(lon, 0);
    double present = 0;
    GetGreatCircleDistance(0, 0, 0.1, 1, &present, nullptr);
    EXPECT_EQ(d, present);

    GetClosestApproachToPoint(0, 0, 10, 90, 0.1, 1, &d, &t, &lat, &lon);
    EXPECT_NEAR(d, 6, 1e-3);
    EXPECT_NEAR(t, 6 * 3600, 5);
    EXPECT_NEAR(lat, 0, 1e-3);
    EXPECT_NEAR(lon, 1, 1e-3);
    // A point astern was closest in the past.
    GetClosestApproachToPoint(0, 0, 10, 90, 0.1, -1, &d, &t, &lat, &lon);
    EXPECT_NEAR(t, -6 * 3600, 5);
}

TEST(NavigationVessels, ClosestApproachOfVessels)
{
    double d = 0, t = 0, lat = 0, lon = 0;
    // Head on along the equator, 60 nautical miles apart at 10 knots each.
    GetClosestApproachOfVessels(0, 0, 10, 90, 0, 1, 10, 270, &d, &t, &lat, &lon);
    EXPECT_NEAR(t, 3 * 3600, 1e-6);
    EXPECT_NEAR(d, 0, 1e-6);
    EXPECT_NEAR(lon, 0.5, 1e-9);
    // Same velocity: no approach, the present distance.
    GetClosestApproachOfVessels(0, 0, 10, 90, 0, 1, 10, 90, &d, &t, &lat, &lon);
    EXPECT_EQ(t, 0);
    EXPECT_NEAR(d, 60, 1e-9);
}

TEST(NavigationVessels, TrackCrossing)
{
    double d = 5, t = 5;
    GetTrackCrossing(0.001, 0, -0.001, 0, 10, 0, 1, -1, 10, 0, &d, &t); // parallel courses
    EXPECT_EQ(t, -1);
    EXPECT_EQ(d, 0);
    GetTrackCrossing(0.001, 0, -0.001, 0, 10, 0, 1, 1, 10, 90, &d, &t); // already crossed
    EXPECT_EQ(t, -1);

    struct Case
    {
        double lat2, distance;
    } cases[] = {
        {1.5, 30 - 0.06},    // ahead of the bow
        {0.5, -(30 - 0.06)}, // astern
        {1.0, 0},            // between bow and stern
    };
    for (const Case& c : cases)
    {
        GetTrackCrossing(0.001, 0, -0.001, 0, 10, 0, c.lat2, -1, 10, 90, &d, &t);
        EXPECT_NEAR(t, 6 * 3600, 10) << c.lat2;
        EXPECT_NEAR(d, c.distance, 0.01) << c.lat2;
    }
}

TEST(NavigationVessels, PredictPositionOnTurn)
{
    const double speed = 10, rate = 60; // knots, degrees per minute (1 degree per second)
    const double R = speed * 360 / (1.0 * 2 * kNavPi * 3600);
    struct Case
    {
        double rate, time, dLat, dLon, heading;
    } cases[] = {
        {rate, 90, R, R, 90}, {rate, 180, 0, 2 * R, 180}, {-rate, 90, R, -R, 270},
        {rate, 360, 0, 0, 0}, {0, 360, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        double lat = 0, lon = 0, heading = 0, cLat = 0, cLon = 0;
        PredictPositionOnTurn(c.time, 0, 0, 0, 0, speed, c.rate, &lat, &lon, &heading, &cLat, &cLon);
        SCOPED_TRACE(::testing::Message() << "rate " << c.rate << " time " << c.time);
        EXPECT_NEAR(lat * 60, c.dLat, 1e-6);
        EXPECT_NEAR(lon * 60, c.dLon, 1e-6);
        EXPECT_NEAR(heading, c.heading, 1e-9);
        if (c.rate != 0)
        {
            double d = 0;
            GetGreatCircleDistance(cLat, cLon, lat, lon, &d, nullptr);
            EXPECT_NEAR(d, R, 1e-6);
        }
        else
        {
            EXPECT_NEAR(cLon * 60, 1000, 1); // far to starboard
        }
    }
}

// Displacement (north, east) of the body-velocity integral by Simpson's rule.
void IntegrateMotion(double t, double u0, double w0, double psi0, double om0, double a, double b, double c,
                     double& north, double& east)
{
    const int n = 20000;
    double h = t / n;
    north = east = 0;
    for (int i = 0; i <= n; ++i)
    {
        double tau = i * h;
        double wgt = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
        double u = u0 + a * tau, w = w0 + b * tau, psi = psi0 + om0 * tau + c * tau * tau / 2;
        north += wgt * (u * std::cos(psi) - w * std::sin(psi));
        east += wgt * (u * std::sin(psi) + w * std::cos(psi));
    }
    north *= h / 3;
    east *= h / 3;
}

TEST(NavigationVessels, PredictAcceleratedMotionAgainstIntegration)
{
    struct Case
    {
        double t, u0, w0, psi0, om0, a, b, c;
    } cases[] = {
        {60, 5, 0.5, 0.3, 0.01, 0.05, -0.01, 0.002}, // angular acceleration: Fresnel form
        {60, 5, 0.5, 0.3, 0.05, 0.05, -0.01, -0.003},
        {30, 3, -1, 2.0, -0.2, 0.1, 0.02, 0.01},
        {60, 5, 0.5, 1.0, 0.05, 0.05, -0.01, 0}, // constant turn rate
        {60, 5, 0.5, 1.0, -0.02, 0, 0, 0},
        {60, 5, 0.5, 1.0, 5e-5, 0.05, -0.01, 0}, // nearly straight
        {60, 5, 0.5, 1.0, 0, 0, 0, 0},
    };
    for (const Case& k : cases)
    {
        double north = 0, east = 0;
        IntegrateMotion(k.t, k.u0, k.w0, k.psi0, k.om0, k.a, k.b, k.c, north, east);
        double eLat = 0, eLon = 0;
        GetGreatCircleDestination(10, 20, GetBearing(east, north), std::hypot(north, east) / 1852, &eLat, &eLon,
                                  nullptr);
        double lat = 10, lon = 20, heading = k.psi0, surge = k.u0, sway = k.w0, rate = k.om0;
        PredictAcceleratedMotion(k.t, &lat, &lon, &heading, &surge, &sway, &rate, k.a, k.b, k.c);
        SCOPED_TRACE(::testing::Message() << "om0 " << k.om0 << " c " << k.c);
        EXPECT_NEAR(lat, eLat, 1e-8);
        EXPECT_NEAR(lon, eLon, 1e-8);
        EXPECT_DOUBLE_EQ(surge, k.u0 + k.a * k.t);
        EXPECT_DOUBLE_EQ(sway, k.w0 + k.b * k.t);
        EXPECT_DOUBLE_EQ(rate, k.om0 + k.c * k.t);
        EXPECT_DOUBLE_EQ(heading, k.psi0 + k.om0 * k.t + k.c * k.t * k.t / 2);
    }
}

TEST(NavigationVessels, StepStraightMotion)
{
    double lat = 0, lon = 0, value = 1, course = 0, speed = -1;
    EXPECT_FALSE(StepStraightMotion(10, &lat, &lon, &value, &course, &speed, 1, 0, 1));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(speed, -1);
    EXPECT_EQ(course, 0);
    speed = 10;
    EXPECT_TRUE(StepStraightMotion(185.2, &lat, &lon, &value, &course, &speed, 0.5, 0, 0.1));
    EXPECT_NEAR(lat, 1.0 / 60, 1e-12);
    EXPECT_DOUBLE_EQ(value, 1 + 92.6);
    EXPECT_DOUBLE_EQ(course, 18.52);
    EXPECT_DOUBLE_EQ(speed, 10);
}

TEST(NavigationEllipsoid, RadiiAndMetres)
{
    const double a = 6378137.0, invf = 298.257223563;
    const double f = 1 / invf, e2 = f * (2 - f), b = a * (1 - f);
    double M = 0, N = 0;
    GetRadiiOfCurvature(0, &M, &N, a, invf);
    EXPECT_NEAR(M, a * (1 - e2), 1e-6); // b^2/a
    EXPECT_NEAR(M, b * b / a, 1e-6);
    EXPECT_NEAR(N, a, 1e-9);
    GetRadiiOfCurvature(90, &M, &N, a, invf);
    EXPECT_NEAR(M, a * a / b, 1e-6);
    EXPECT_NEAR(N, a * a / b, 1e-6);
    GetRadiiOfCurvature(-45, &M, &N, a, invf);
    EXPECT_NEAR(M, 6367381.816, 1e-3);
    EXPECT_NEAR(N, 6388838.290, 1e-3);
    GetRadiiOfCurvature(45, &M, &N, 6371000, 0);
    EXPECT_EQ(M, 6371000);
    EXPECT_EQ(N, 6371000);

    double east = 0, north = 0;
    DegreesToMetres(0, 1, 1, &east, &north, a, invf);
    EXPECT_NEAR(north, b * b / a * kDeg, 1e-6);
    EXPECT_NEAR(east, 111319.491, 1e-3);
    DegreesToMetresWithRadii(60, 1, 1, &east, &north, 6371000, 6371000, 1000);
    EXPECT_NEAR(east, 0.5 * kDeg * 6372000, 1e-6);
    EXPECT_NEAR(north, kDeg * 6372000, 1e-6);

    // A point on the ellipsoid surface gives back its geodetic latitude.
    double phi = 52 * kDeg, lam = -3 * kDeg;
    GetRadiiOfCurvature(52, &M, &N, a, invf);
    double x = N * std::cos(phi) * std::cos(lam), y = N * std::cos(phi) * std::sin(lam),
           z = N * (1 - e2) * std::sin(phi);
    double lat = 0, lon = 0;
    GetLatLonFromCartesian(x, y, z, &lat, &lon, invf, true);
    EXPECT_NEAR(lat, 52, 1e-12);
    EXPECT_NEAR(lon, -3, 1e-12);
    GetLatLonFromCartesian(1, 1, std::sqrt(2.0), &lat, &lon, 0, false);
    EXPECT_NEAR(lat, kNavPi / 4, 1e-15);
    EXPECT_NEAR(lon, kNavPi / 4, 1e-15);
}

} // namespace
