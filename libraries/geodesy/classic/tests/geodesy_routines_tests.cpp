#include "libraries/geodesy/classic/GeodesyRoutines.h"

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/tests/ReferenceTable.h"

namespace
{

using classic_tests::kDeg;
using classic_tests::ReadReferenceFile;
using classic_tests::ReadReferenceTable;

CEllipsoid MakeRoutinesEllipsoid(const std::string& name)
{
    if (name == "Bessel1841")
        return CEllipsoid("Bessel 1841", 6377397.155, 0.0, 299.1528128, 1.0, 1.0);
    return CEllipsoid("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
}

// The figures of the tables of the edges (libraries/geo2/projections/tests/testdata), with the
// sphere of each table.
CEllipsoid EdgeEllipsoid(const std::string& code, double sphereRadius)
{
    if (code == "7022")
        return CEllipsoid("International 1924", 6378388.0, 0.0, 297.0, 1.0, 1.0);
    if (code == "flat100")
        return CEllipsoid("flat", 6378137.0, 0.0, 100.0, 1.0, 1.0);
    if (code == "flat30")
        return CEllipsoid("flat", 6378137.0, 0.0, 30.0, 1.0, 1.0);
    if (code == "sphere")
        return CEllipsoid("sphere", sphereRadius, 0.0, 0.0, 1.0, 1.0);
    return MakeRoutinesEllipsoid("WGS84");
}

// Difference of two azimuths, folded into (-pi, pi].
double AzimuthDifference(double a, double b)
{
    return std::remainder(a - b, 2.0 * M_PI);
}

TEST(GeodesyRoutines, EllipsoidConstantsAndTheSphere)
{
    EXPECT_DOUBLE_EQ(6378137.0, SemiMinorAxis(6378137.0, 0.0));
    EXPECT_DOUBLE_EQ(6356752.314245179, SemiMinorAxis(6378137.0, 298.257223563));
    EXPECT_NEAR(298.257223563, InverseFlattening(6378137.0, 6356752.314245179), 1e-8);
    EXPECT_EQ(0.0, InverseFlattening(5.0, 5.0));
    EXPECT_EQ(0.0, Flattening(5.0, 5.0));
    EXPECT_EQ(0.0, FirstEccentricity(0.0, true));
    EXPECT_EQ(0.0, SecondEccentricity(0.0, true));
    // WGS 84 published values.
    EXPECT_NEAR(0.00669437999014, FirstEccentricity(298.257223563, true), 1e-14);
    EXPECT_NEAR(0.0818191908426, FirstEccentricity(298.257223563, false), 1e-12);
    EXPECT_NEAR(0.00673949674228, SecondEccentricity(298.257223563, true), 1e-14);
}

TEST(GeodesyRoutines, UtmZonesAndMeridians)
{
    const struct
    {
        double meridian;
        int zone;
    } zones[] = {{-177, 1}, {3, 31}, {177, 60}, {4, -999}, {3.5, -999}, {-183, -999}, {3.0005, 31}, {361, -999}};
    for (const auto& c : zones)
        EXPECT_EQ(c.zone, UtmZoneFromMeridian(c.meridian)) << c.meridian;
    const struct
    {
        int zone;
        double meridian;
    } meridians[] = {{1, -177}, {31, 3}, {60, 177}, {0, -999}, {61, -999}};
    for (const auto& c : meridians)
        EXPECT_EQ(c.meridian, UtmMeridianFromZone(c.zone)) << c.zone;
}

TEST(GeodesyRoutines, PackedDmsAndPrintedAngles)
{
    EXPECT_NEAR(12.5125, PackedDmsToDegrees(12.3045), 1e-9);
    EXPECT_NEAR(-12.5125, PackedDmsToDegrees(-12.3045), 1e-9);
    EXPECT_NEAR(52.156160556, PackedDmsToDegrees(52.0922178), 1e-8);

    const struct
    {
        int kind;
        double degrees;
        const char* text;
    } cases[] = {
        {1, -0.5, " 0:30:00.0000S"},         {2, 4.5, "  4:30:00.0000E"},
        {3, 1.0, "+1:00:00.0000"},           {4, -1.0, "-1:00:00.0000"},
        {4, 1.0, " 1:00:00.0000"},           {0, 123.25, "123:15:00.0000"},
        {9, 1.0, "?1:00:00.0000"},           {2, -179.99999999, "180:00:00.0000W"}, // rounds up to the next degree
        {1, 52.156160556, "52:09:22.1780N"}, {2, 5.387638889, "  5:23:15.5000E"},
    };
    for (const auto& c : cases)
    {
        char buffer[24];
        EXPECT_STREQ(c.text, FormatAngleDms(c.kind, c.degrees * kDeg, buffer, sizeof buffer)) << c.kind;
    }
    // A short buffer holds what fits and stays terminated.
    char small[6];
    std::memset(small, 'x', sizeof small);
    FormatAngleDms(2, 4.5 * kDeg, small, sizeof small);
    EXPECT_STREQ("  4:3", small);
}

TEST(GeodesyRoutines, AngleNormalisationAppliesOneTurn)
{
    const struct
    {
        double in, twoPi, pi;
    } cases[] = {{-0.5, 2 * M_PI - 0.5, -0.5},
                 {2 * M_PI, 0.0, 0.0},
                 {-M_PI, M_PI, M_PI},
                 {M_PI, M_PI, M_PI},
                 {3.5 * M_PI, 1.5 * M_PI, 1.5 * M_PI}}; // one correction only
    for (const auto& c : cases)
    {
        double a = c.in, b = c.in;
        EXPECT_NEAR(c.twoPi, *NormalizeAngleTwoPi(&a), 1e-15) << c.in;
        EXPECT_NEAR(c.pi, *NormalizeAnglePi(&b), 1e-15) << c.in;
    }
}

// Direct and inverse problems against GeodSolve (meridian, equatorial, 1 m and 5000 km lines).
TEST(GeodesyRoutines, GeodesicsMatchGeodSolve)
{
    for (const auto& row : ReadReferenceTable("geodesics.csv"))
    {
        const CEllipsoid e = MakeRoutinesEllipsoid(row.Text("ellipsoid"));
        const double lat1 = row["lat1_deg"] * kDeg, lon1 = row["lon1_deg"] * kDeg;
        const double lat2 = row["lat2_deg"] * kDeg, lon2 = row["lon2_deg"] * kDeg;
        const double s = row["s12_m"], azi1 = row["azi1_deg"] * kDeg;
        const double back = row["azi2_deg"] * kDeg + M_PI; // GeodSolve gives the forward azimuth at the end
        const std::string where = row.Text("ellipsoid") + " " + row.Text("lat1_deg") + " " + row.Text("lon1_deg") +
                                  " az " + row.Text("azi1_deg") + " s " + row.Text("s12_m");

        double p2 = 0.0, l2 = 0.0, a21 = 0.0;
        GeodesicDirect(e, lat1, lon1, azi1, s, kGeodesyGeodesicTolerance, &p2, &l2, &a21);
        EXPECT_NEAR(lat2, p2, 1e-9) << where;
        EXPECT_NEAR(0.0, std::remainder(l2 - lon2, 2 * M_PI), 1e-9) << where;
        // Over 1 m the back azimuth is known to about 1 mm / 1 m.
        EXPECT_NEAR(0.0, AzimuthDifference(a21, back), s > 1.0 ? 1e-9 : 1e-6) << where;
        EXPECT_GE(a21, 0.0);
        EXPECT_LT(a21, 2 * M_PI);

        double dist = 0.0, a12 = 0.0, b21 = 0.0;
        GeodesicInverse(e, lat1, lon1, lat2, lon2, kGeodesyGeodesicTolerance, &dist, &a12, &b21);
        EXPECT_NEAR(s, dist, 1e-3) << where;
        if (s > 1.0)
        {
            EXPECT_NEAR(0.0, AzimuthDifference(a12, azi1), 1e-9) << where;
            EXPECT_NEAR(0.0, AzimuthDifference(b21, back), 1e-9) << where;
        }
        else
        {
            EXPECT_NEAR(0.0, AzimuthDifference(a12, azi1), 1e-6) << where;
        }
        EXPECT_GE(a12, 0.0);
        EXPECT_LT(a12, 2 * M_PI);
    }
}

// Lines that start or end within 1e-6 degrees of a pole, or run over one: the direct agrees with
// GeodSolve to nanometres there too (it stopped lines at the pole and started them up to 0.4 m off).
TEST(GeodesyRoutines, GeodesicDirectNearThePolesMatchesGeodSolve)
{
    const auto rows = ReadReferenceTable("geodesic_poles.csv");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows)
    {
        const CEllipsoid e = MakeRoutinesEllipsoid(row.Text("ellipsoid"));
        const double lat2 = row["lat2_deg"] * kDeg, lon2 = row["lon2_deg"] * kDeg;
        const double back = row["azi2_deg"] * kDeg + M_PI;
        const std::string where = row.Text("ellipsoid") + " " + row.Text("lat1_deg") + " " + row.Text("lon1_deg") +
                                  " az " + row.Text("azi1_deg") + " s " + row.Text("s12_m");
        double p2 = 0.0, l2 = 0.0, a21 = 0.0;
        GeodesicDirect(e, row["lat1_deg"] * kDeg, row["lon1_deg"] * kDeg, row["azi1_deg"] * kDeg, row["s12_m"],
                       kGeodesyGeodesicTolerance, &p2, &l2, &a21);
        // The end's offsets north and east, metres.
        const double a = e.SemiMajorAxis();
        EXPECT_NEAR(0.0, (p2 - lat2) * a, 25e-9) << where;
        EXPECT_NEAR(0.0, std::remainder(l2 - lon2, 2 * M_PI) * std::cos(lat2) * a, 25e-9) << where;
        // The azimuth, as far as the 1e-14 degrees GeodSolve prints it holds (its sine times the
        // distance to the pole is what is fixed).
        EXPECT_NEAR(0.0, AzimuthDifference(a21, back) * std::cos(lat2), 1e-12) << where;
    }
}

// GeodSolve -E (libraries/geo2/projections/tests/testdata/make_references.py): negative distances
// of every size and many azimuths, which run backwards along the line, from ordinary, equatorial
// and polar starts and past the antipode, and lines that end on, just short of or just beyond a
// pole, either way. On the figures of the datums and the sphere the end is held to 25 nm of the
// exact solution; on the figures of flattening 1/100 and 1/30 to the iteration's 1.6e-14 rad, and
// to 25 nm within a degree of a pole.
TEST(GeodesyRoutines, GeodesicDirectAtTheEdgesMatchesGeodSolve)
{
    int rows = 0;
    for (const auto& row : ReadReferenceFile(RUX_GEODESIC_DIRECT_EDGES))
    {
        const std::string code = row.Text("ellipsoid");
        const CEllipsoid e = EdgeEllipsoid(code, 6371007.0);
        const std::string where = code + " " + row.Text("lat1") + " " + row.Text("lon1") + " az " + row.Text("azi1") +
                                  " s " + row.Text("s12");
        double lat = 0.0, lon = 0.0, back = 0.0;
        GeodesicDirect(e, row["lat1"] * kDeg, row["lon1"] * kDeg, row["azi1"] * kDeg, row["s12"],
                       kGeodesyGeodesicTolerance, &lat, &lon, &back);
        const double lat2 = row["lat2"] * kDeg, lon2 = row["lon2"] * kDeg;
        // The end's offset through the body, which holds near a pole too.
        const double dx = std::cos(lat) * std::cos(lon) - std::cos(lat2) * std::cos(lon2);
        const double dy = std::cos(lat) * std::sin(lon) - std::cos(lat2) * std::sin(lon2);
        const double off = e.SemiMajorAxis() * std::hypot(dx, dy, std::sin(lat) - std::sin(lat2));
        // Within a degree of a pole both sides of the switch hold the end to 25 nm.
        const bool flat = code == "flat100" || code == "flat30";
        EXPECT_LT(off, flat && std::fabs(lat2) < 89.0 * kDeg ? 1e-7 : 25e-9) << where;
        // Within a degree of a pole the back azimuth is held with the longitude, as the direction
        // the pair gives in the pole's plane: on the pole itself only the pair means a direction.
        const double side = std::fabs(lat2) < 89.0 * kDeg ? 0.0 : lat2 > 0.0 ? -1.0 : 1.0;
        const double turn = AzimuthDifference(back + side * lon, row["azi2"] * kDeg + M_PI + side * lon2);
        EXPECT_LT(std::fabs(turn), 1e-9) << where;
        EXPECT_GE(back, 0.0);
        EXPECT_LT(back, 2 * M_PI);
        ++rows;
    }
    EXPECT_GT(rows, 1000);
}

// The iteration settles the line's ends to 1.6e-14 rad: 0.1 micrometre on the ellipsoid, which
// GeodSolve's nanometre distances show (the lines of the table above).
TEST(GeodesyRoutines, GeodesicInverseDistancesHoldToTheIterationsTolerance)
{
    double worst = 0.0;
    for (const auto& row : ReadReferenceTable("geodesics.csv"))
    {
        const CEllipsoid e = MakeRoutinesEllipsoid(row.Text("ellipsoid"));
        double dist = 0.0, a12 = 0.0, a21 = 0.0;
        GeodesicInverse(e, row["lat1_deg"] * kDeg, row["lon1_deg"] * kDeg, row["lat2_deg"] * kDeg,
                        row["lon2_deg"] * kDeg, kGeodesyGeodesicTolerance, &dist, &a12, &a21);
        worst = std::max(worst, std::fabs(dist - row["s12_m"]));
    }
    EXPECT_LT(worst, 2e-7);
}

// GeodSolve -i -E at the edges of the domain (libraries/geo2/projections/tests/testdata/
// make_references.py): nearly antipodal pairs, where Bessel's iteration does not settle, ends on
// and near the poles, meridians, short and random lines; on the sphere, pairs within 1e-9 to 1e-2
// degrees of the antipode, by the geodesic and by the sphere's own inverse.
TEST(GeodesyRoutines, GeodesicInverseAtTheEdgesMatchesGeodSolve)
{
    int rows = 0;
    for (const auto& row : ReadReferenceFile(RUX_GEODESIC_EDGES))
    {
        const std::string code = row.Text("ellipsoid");
        const CEllipsoid e = EdgeEllipsoid(code, 6371000.0);
        const std::string where =
            code + " " + row.Text("lat1") + " " + row.Text("lon1") + " -> " + row.Text("lat2") + " " + row.Text("lon2");
        double s = 0.0, a12 = 0.0, a21 = 0.0;
        GeodesicInverse(e, row["lat1"] * kDeg, row["lon1"] * kDeg, row["lat2"] * kDeg, row["lon2"] * kDeg,
                        kGeodesyGeodesicTolerance, &s, &a12, &a21);
        EXPECT_NEAR(row["s12"], s, 25e-9) << where;
        if (code == "sphere")
        {
            // The sphere's own routine, on the unit sphere.
            double arc = 0.0, b12 = 0.0, b21 = 0.0;
            SphereInverse(row["lat1"] * kDeg, row["lon1"] * kDeg, row["lat2"] * kDeg, row["lon2"] * kDeg, &arc, &b12,
                          &b21);
            EXPECT_NEAR(row["s12"], arc * e.SemiMajorAxis(), 25e-9) << where;
        }
        // The azimuths of a nearly antipodal line hang on the last digits of its ends: held as the
        // sideways offset they make over the line, and left out where an end is a pole and on the
        // sphere, whose pairs lie within a hair of the antipode.
        if (std::fabs(row["lat1"]) < 90.0 && std::fabs(row["lat2"]) < 90.0 && code != "sphere")
        {
            EXPECT_LT(std::fabs(AzimuthDifference(a12, row["azi1"] * kDeg)) * s, 1e-3) << where;
            EXPECT_LT(std::fabs(AzimuthDifference(a21, row["azi2"] * kDeg + M_PI)) * s, 1e-3) << where;
        }
        EXPECT_GE(a12, 0.0);
        EXPECT_LT(a21, 2 * M_PI);
        ++rows;
    }
    EXPECT_GT(rows, 100);
}

// A coordinate that is not a number gives no distance, never a made-up one.
TEST(GeodesyRoutines, GeodesicInverseOfNaNIsNaN)
{
    const CEllipsoid e = MakeRoutinesEllipsoid("WGS84");
    const double nan = std::nan("");
    const std::array<double, 4> good = {0.5, 0.1, -0.2, 0.3};
    for (std::size_t i = 0; i < good.size(); ++i)
    {
        std::array<double, 4> v = good;
        v[i] = nan;
        double s = 0.0, a12 = 0.0, a21 = 0.0;
        GeodesicInverse(e, v[0], v[1], v[2], v[3], kGeodesyGeodesicTolerance, &s, &a12, &a21);
        EXPECT_TRUE(std::isnan(s)) << i;
        EXPECT_TRUE(std::isnan(a12)) << i;
        EXPECT_TRUE(std::isnan(a21)) << i;
    }
}

TEST(GeodesyRoutines, GeodesicEdgeCases)
{
    const CEllipsoid e = MakeRoutinesEllipsoid("WGS84");
    double s = 1.0, a12 = 1.0, a21 = 1.0;
    GeodesicInverse(e, 0.5, 0.2, 0.5, 0.2, kGeodesyGeodesicTolerance, &s, &a12, &a21);
    EXPECT_EQ(0.0, s);
    // Along a meridian northwards: azimuths 0 and pi.
    GeodesicInverse(e, 0.1, 0.2, 0.6, 0.2, kGeodesyGeodesicTolerance, &s, &a12, &a21);
    EXPECT_EQ(0.0, a12);
    EXPECT_EQ(M_PI, a21);
    // A line through a pole runs on over it (geodesic_poles.csv holds GeodSolve's end points).
    EXPECT_EQ(0.0, GeodesicArcSeries(2, 0.1, 1.0, 0.5, 0.0, 1.0, 1e-12));
}

TEST(GeodesyRoutines, SphereProblemsAreInverseOfEachOther)
{
    const struct
    {
        double lat1, lon1, lat2, lon2, arc;
    } cases[] = {{0, 0, 0, 90, 90}, {0, 0, 90, 0, 90}, {10, 20, 10, 20.0, 0}, {-30, 170, 40, -160, -1}};
    for (const auto& c : cases)
    {
        double arc = 0.0, a12 = 0.0, a21 = 0.0;
        SphereInverse(c.lat1 * kDeg, c.lon1 * kDeg, c.lat2 * kDeg, c.lon2 * kDeg, &arc, &a12, &a21);
        if (c.arc >= 0.0)
        {
            EXPECT_NEAR(c.arc * kDeg, arc, 1e-14);
        }
        double lat = 0.0, lon = 0.0, back = 0.0;
        SphereDirect(c.lat1 * kDeg, c.lon1 * kDeg, a12, arc, &lat, &lon, &back);
        EXPECT_NEAR(c.lat2 * kDeg, lat, 1e-12);
        EXPECT_NEAR(0.0, std::remainder(lon - c.lon2 * kDeg, 2 * M_PI), 1e-12);
        if (arc > 0.0)
        {
            EXPECT_NEAR(0.0, AzimuthDifference(back, a21), 1e-12);
        }
    }
}

TEST(GeodesyRoutines, IntersectionFindsTheCommonPoint)
{
    // Two lines of a few hundred km built through a known point X, intersected from a rough estimate.
    const CEllipsoid e = MakeRoutinesEllipsoid("WGS84");
    const double x[2] = {52.3 * kDeg, 4.7 * kDeg};
    double a1[2], a2[2], b1[2], b2[2], back = 0.0;
    GeodesicDirect(e, x[0], x[1], 30 * kDeg, 200000, kGeodesyGeodesicTolerance, &a1[0], &a1[1], &back);
    GeodesicDirect(e, x[0], x[1], 210 * kDeg, 150000, kGeodesyGeodesicTolerance, &a2[0], &a2[1], &back);
    GeodesicDirect(e, x[0], x[1], 120 * kDeg, 180000, kGeodesyGeodesicTolerance, &b1[0], &b1[1], &back);
    GeodesicDirect(e, x[0], x[1], 300 * kDeg, 250000, kGeodesyGeodesicTolerance, &b2[0], &b2[1], &back);
    for (int dirA : {1, -1})
        for (int dirB : {1, 0})
        {
            // The estimate lies within the lines' reach (about 13 km off), as the caller's would.
            double lat = x[0] + 0.002, lon = x[1] - 0.002;
            EXPECT_EQ(0, GeodesicIntersection(e, a1, a2, b1, b2, &lat, &lon, dirA, dirB));
            EXPECT_NEAR(x[0], lat, 1e-9) << dirA << dirB;
            EXPECT_NEAR(x[1], lon, 1e-9) << dirA << dirB;
        }
}

TEST(GeodesyRoutines, CovarianceRotationIntoNorthEastUp)
{
    CGeographicPoint p(0.9, -0.4, 0.0);
    // A full covariance (packed) and its rotation; the variance shortcut must agree with the diagonal when the
    // covariance is diagonal, and the trace of the 3x3 block is kept by a rotation.
    const double Q[10] = {4.0, 0.5, 9.0, -0.3, 0.2, 16.0, 0.0, 0.0, 0.0, 2.5};
    double R[10];
    CovarianceEcefToLocal(p, Q, R);
    EXPECT_NEAR(4.0 + 9.0 + 16.0, R[0] + R[2] + R[5], 1e-12);
    EXPECT_DOUBLE_EQ(2.5, R[9]);
    const double D[10] = {4.0, 0.0, 9.0, 0.0, 0.0, 16.0, 0.0, 0.0, 0.0, 1.0};
    double Rd[10], v[3];
    CovarianceEcefToLocal(p, D, Rd);
    const double variances[3] = {4.0, 9.0, 16.0};
    VarianceEcefToLocal(p, variances, v);
    EXPECT_NEAR(Rd[0], v[0], 1e-12);
    EXPECT_NEAR(Rd[2], v[1], 1e-12);
    EXPECT_NEAR(Rd[5], v[2], 1e-12);
    // At latitude 0, longitude 0 north is Z, east is Y and up is X.
    CGeographicPoint origin(0.0, 0.0, 0.0);
    VarianceEcefToLocal(origin, variances, v);
    EXPECT_NEAR(16.0, v[0], 1e-12);
    EXPECT_NEAR(9.0, v[1], 1e-12);
    EXPECT_NEAR(4.0, v[2], 1e-12);
    EXPECT_DOUBLE_EQ(32.0, DotProduct(3, std::array<double, 3>{1, 2, 3}.data(), std::array<double, 3>{4, 5, 6}.data()));
}

TEST(GeodesyRoutines, ComplexOperationsMatchMpmath)
{
    for (const auto& row : ReadReferenceTable("complex.csv"))
    {
        const ComplexValue x{row["xr"], row["xi"]}, y{row["yr"], row["yi"]};
        ComplexValue out{};
        EXPECT_EQ(&out, ComplexAdd(&out, x, y));
        EXPECT_NEAR(row["add_r"], out.re, 1e-15);
        EXPECT_NEAR(row["add_i"], out.im, 1e-15);
        EXPECT_EQ(&out, ComplexSubtract(&out, x, y));
        EXPECT_NEAR(row["sub_r"], out.re, 1e-15);
        EXPECT_NEAR(row["sub_i"], out.im, 1e-15);
        ComplexMultiply(&out, x, y);
        EXPECT_NEAR(row["mul_r"], out.re, 1e-14);
        EXPECT_NEAR(row["mul_i"], out.im, 1e-14);
        ComplexDivide(&out, x, y);
        EXPECT_NEAR(row["div_r"], out.re, 1e-15);
        EXPECT_NEAR(row["div_i"], out.im, 1e-15);
        ComplexScale(&out, x, -2.5);
        EXPECT_NEAR(row["scale_r"], out.re, 1e-15);
        EXPECT_NEAR(row["scale_i"], out.im, 1e-15);
    }
}

TEST(GeodesyRoutines, LatitudeFunctionsMatchMpmath)
{
    const double e = FirstEccentricity(298.257223563, false);
    for (const auto& row : ReadReferenceTable("latitudes.csv"))
    {
        const double phi = row["lat_rad"];
        const std::string at = row.Text("lat_deg");
        EXPECT_NEAR(row["conformal"], ConformalLatitude(phi, e), 1e-14) << at;
        EXPECT_NEAR(row["isometric"], IsometricLatitude(phi, e), 1e-12) << at;
        EXPECT_NEAR(row["isometric_sphere"], IsometricLatitudeSphere(phi), 1e-12) << at;
        EXPECT_NEAR(row["authalic"], AuthalicLatitude(phi, e, 0), 1e-12) << at;
        // The series form is good to about e^8.
        EXPECT_NEAR(row["authalic"], AuthalicLatitude(phi, e, 6), 1e-9) << at;
        EXPECT_NEAR(row["authalic_q"], AuthalicQ(phi, e), 1e-14) << at;
        if (phi >= 0.0)
            EXPECT_NEAR(1.0, ConformalT(phi, e) / row["conformal_t"], 1e-12) << at;
        else // the value of -phi, which is the reciprocal of the formula's value at phi
            EXPECT_NEAR(1.0, ConformalT(phi, e) * row["conformal_t"], 1e-12) << at;
        // The inverses return the latitude.
        EXPECT_NEAR(phi, InverseConformalLatitude(row["conformal"], e), 1e-11) << at;
        EXPECT_NEAR(phi, InverseIsometricLatitude(row["isometric"], e), 1e-11) << at;
        EXPECT_NEAR(phi, InverseIsometricSphere(row["isometric_sphere"]), 1e-12) << at;
        EXPECT_NEAR(phi, InverseAuthalicLatitude(row["authalic"], e, 0), 1e-10) << at;
        EXPECT_NEAR(phi, InverseAuthalicLatitude(row["authalic"], e, 6), 1e-9) << at;
    }
    // Below 1e-8 every function returns its argument.
    for (double small : {0.0, 5e-9, -9e-9})
    {
        EXPECT_EQ(small, ConformalLatitude(small, e));
        EXPECT_EQ(small, IsometricLatitude(small, e));
        EXPECT_EQ(small, InverseConformalLatitude(small, e));
        EXPECT_EQ(small, InverseAuthalicLatitude(small, e, 0));
        EXPECT_EQ(small, AuthalicLatitude(small, e, 0));
    }
}

TEST(GeodesyRoutines, ConformalSphereMatchesMpmath)
{
    CEllipsoid bessel("Bessel 1841", 6377397.155, 0.0, 299.1528128, 1.0, 1.0);
    ConformalSphere sphere;
    sphere.Init(&bessel, 52.15616055555555 * kDeg, 5.3876388888 * kDeg);
    EXPECT_NEAR(6382644.5710353652309, sphere.R, 1e-6);
    EXPECT_NEAR(1.0004758566842446709, sphere.n, 1e-15);
    EXPECT_NEAR(0.0037739538319344901095, sphere.c, 1e-14);
    for (const auto& row : ReadReferenceTable("conformal_sphere.csv"))
    {
        double chi = 0.0, omega = 0.0;
        sphere.ToSphere(row["lat_deg"] * kDeg, row["dlon_deg"] * kDeg, &chi, &omega);
        EXPECT_NEAR(row["chi"], chi, 1e-13);
        EXPECT_NEAR(row["omega"], omega, 1e-15);
        double lat = 0.0, dLon = 0.0;
        sphere.FromSphere(chi, omega, &lat, &dLon);
        EXPECT_NEAR(row["lat_deg"] * kDeg, lat, 1e-11);
        EXPECT_NEAR(row["dlon_deg"] * kDeg, dLon, 1e-15);
    }
}

} // namespace

// The classic routines take the geodetic library's geodesic: on a figure flatter than 1/10 (the
// table's, from GeodSolve -E) both give NaN, where they made up distances and points; at 1/10 they
// hold GeodSolve's answers.
TEST(GeodesyRoutines, FlatFiguresMatchGeodSolveOrAreRefused)
{
    int rows = 0;
    for (const auto& row : ReadReferenceFile(RUX_GEODESIC_FLAT_FIGURES))
    {
        const std::string code = row.Text("figure");
        const double a = 6378137.0;
        const CEllipsoid e("flat", a, code == "needle" ? 1.0 : a * (1.0 - row["f"]), 1.0);
        const std::string where =
            code + " " + row.Text("lat1") + " " + row.Text("lon1") + " -> " + row.Text("lat2") + " " + row.Text("lon2");
        double dist = 0.0, a12 = 0.0, a21 = 0.0, lat = 0.0, lon = 0.0, back = 0.0;
        GeodesicInverse(e, row["lat1"] * kDeg, row["lon1"] * kDeg, row["lat2"] * kDeg, row["lon2"] * kDeg,
                        kGeodesyGeodesicTolerance, &dist, &a12, &a21);
        GeodesicDirect(e, row["lat1"] * kDeg, row["lon1"] * kDeg, row["azi1"] * kDeg, 5e6, kGeodesyGeodesicTolerance,
                       &lat, &lon, &back);
        if (code == "flat10")
        {
            EXPECT_NEAR(dist, row["s12"], 25e-9) << where;
            EXPECT_LT(std::fabs(lat - row["direct_lat2"] * kDeg) * a, 1e-7) << where;
            EXPECT_LT(std::fabs(std::remainder(lon - row["direct_lon2"] * kDeg, 2.0 * M_PI)) * a * std::cos(lat), 1e-7)
                << where;
        }
        else
        {
            EXPECT_TRUE(std::isnan(dist) && std::isnan(a12) && std::isnan(a21)) << where << ": " << dist;
            EXPECT_TRUE(std::isnan(lat) && std::isnan(lon) && std::isnan(back)) << where << ": " << lat;
        }
        ++rows;
    }
    EXPECT_GT(rows, 50);
}
