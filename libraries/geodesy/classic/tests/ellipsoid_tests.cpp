/*
 * Checks the ellipsoid class against known constants, against reference coordinates and at special
 * points such as the poles and the Earth's centre. Three tests read geocentric.csv and convert its
 * rows to X, Y, Z: once plainly, once with a shifted prime meridian and once in survey feet. The
 * other tests work from values written in the code. The length unit is state shared by the whole
 * program, so the fixture resets it around each test. Angles go into the conversions in radians,
 * while the table holds degrees.
 */
#include "libraries/geodesy/classic/Ellipsoid.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/tests/ReferenceTable.h"
#include "platform/suite/UnitLibrary.h"

namespace
{

using classic_tests::kDeg;
using classic_tests::ReadReferenceTable;

// Every test leaves the program's length unit in metres.
class EllipsoidTest : public ::testing::Test
{
protected:
    // Resetting before the test as well keeps it independent of a unit that other code in the same
    // program has set.
    void SetUp() override { SetUnit(UNIT_METERS); }
    // GoogleTest runs this even after a fatal assertion, so the feet chosen in AxesInUsSurveyFeet
    // cannot leak into later tests.
    void TearDown() override { SetUnit(UNIT_METERS); }
};

// Any name other than Bessel1841 yields WGS 84. A further ellipsoid in geocentric.csv needs its
// own branch here, or its rows would be converted with the wrong axes.
std::unique_ptr<CEllipsoid> MakeTableEllipsoid(const std::string& name)
{
    if (name == "Bessel1841")
        return std::make_unique<CEllipsoid>("Bessel 1841", 6377397.155, 0.0, 299.1528128, 1.0, 1.0);
    return std::make_unique<CEllipsoid>("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
}

TEST_F(EllipsoidTest, ConstructionFromAxesOrFlattening)
{
    CEllipsoid wgs("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    // A semi-minor axis of 0 means it is derived from the inverse flattening: b = a * (1 - 1 /
    // rf), about 6356752.314 m here.
    EXPECT_DOUBLE_EQ(6378137.0 * (1.0 - 1.0 / 298.257223563), wgs.SemiMinorAxis());
    EXPECT_DOUBLE_EQ(1.0 / 298.257223563, wgs.GetFlattening());
    // With f = 1 / rf the first value is e2 = f * (2 - f), and the second is e2 / (1 - e2).
    EXPECT_NEAR(0.00669437999014, wgs.EccentricitySquared(), 1e-14);
    EXPECT_NEAR(0.00673949674228, wgs.SecondEccentricitySquared(), 1e-14);
    EXPECT_EQ(1.0, wgs.UnitFactor());

    CEllipsoid fromAxes("Clarke 1866", 6378206.4, 6356583.8, 1.0);
    EXPECT_DOUBLE_EQ(1.0 - 6356583.8 / 6378206.4, fromAxes.GetFlattening());
    // No inverse flattening is passed here. The axes give 6378206.4 / 21622.6 = 294.9787, close
    // enough for the full match of 2.
    EXPECT_EQ(2, fromAxes.IsClarke1866());

    // Axes in international feet become metres.
    CEllipsoid feet("Clarke 1880", 20926202.0, 20854895.0, 0.3048);
    EXPECT_DOUBLE_EQ(20926202.0 * 0.3048, feet.SemiMajorAxis());

    CEllipsoid sphere("Sphere", 6371000.0, 0.0, 0.0, 1.0, 0.0);
    // An inverse flattening of 0 together with a zero minor axis stands for a sphere, so both axes
    // must come out equal.
    EXPECT_EQ(sphere.SemiMajorAxis(), sphere.SemiMinorAxis());
    EXPECT_EQ(0.0, sphere.EccentricitySquared());
    EXPECT_EQ(0, sphere.IsWGS84());
}

// The expected codes are 2 when axis, flattening and name all fit, 1 when only the numbers fit, 0
// when the numbers differ and -1 for an ellipsoid with a zero axis. The scaled Bessel axis is
// about 12.8 m too long, which must already count as different.
TEST_F(EllipsoidTest, NamedChecks)
{
    using Check = int (CEllipsoid::*)() const;
    const struct
    {
        const char* name;
        double a, rf;
        Check check;
        int expected;
    } cases[] = {
        {"WGS 84", 6378137, 298.257223563, &CEllipsoid::IsWGS84, 2},
        {"World Geodetic System", 6378137, 298.257223563, &CEllipsoid::IsWGS84, 1},
        {"GRS 1980", 6378137, 298.257222101, &CEllipsoid::IsGRS80, 2},
        {"GRS 1980", 6378137, 298.257222101, &CEllipsoid::IsWGS84, 1}, // rf within 1e-6, name not WGS
        {"International 1924", 6378388, 297, &CEllipsoid::IsInternational1924, 2},
        {"Clarke 1866", 6378206.4, 294.9786982139, &CEllipsoid::IsClarke1866, 2},
        {"Bessel 1841", 6377397.155, 299.1528128, &CEllipsoid::IsBessel1841, 2},
        {"Airy 1830", 6377563.396, 299.3249646, &CEllipsoid::IsAiry1830, 2},
        {"Airy Modified 1849", 6377340.189, 299.3249646, &CEllipsoid::IsAiry1849, 2},
        {"Airy 1849", 6377340.189, 299.3249646, &CEllipsoid::IsAiry1830, 0},
        {"Bessel 1841", 6377397.155 * (1 + 2e-6), 299.1528128, &CEllipsoid::IsBessel1841, 0},
        {"Empty", 0.0, 299.1528128, &CEllipsoid::IsBessel1841, -1},
    };
    for (const auto& c : cases)
    {
        CEllipsoid e(c.name, c.a, 0.0, c.rf, 1.0, 1.0);
        EXPECT_EQ(c.expected, (e.*c.check)()) << c.name;
    }
}

TEST_F(EllipsoidTest, GeocentricMatchesCartConvert)
{
    for (const auto& row : ReadReferenceTable("geocentric.csv"))
    {
        const auto e = MakeTableEllipsoid(row.Text("ellipsoid"));
        const std::string at = row.Text("ellipsoid") + " " + row.Text("lat_deg") + " " + row.Text("lon_deg");
        CGeographicPoint g(row["lat_deg"] * kDeg, row["lon_deg"] * kDeg, row["height_m"]);
        CCartesianPoint c;
        e->GeographicToCartesian(g, c);
        // The conversion also marks the point with the ellipsoid it belongs to, as its datum.
        EXPECT_EQ(e.get(), c.GetDatum());
        EXPECT_NEAR(row["x_m"], c.X, 1e-4) << at;
        EXPECT_NEAR(row["y_m"], c.Y, 1e-4) << at;
        EXPECT_NEAR(row["z_m"], c.Z, 1e-4) << at;

        // The inverse starts from the table's coordinates, not from c, so an error in the forward
        // step cannot cancel out here.
        CCartesianPoint reference(row["x_m"], row["y_m"], row["z_m"]);
        CGeographicPoint back;
        e->CartesianToGeographic(reference, back);
        EXPECT_NEAR(g.Latitude, back.Latitude, 1e-10) << at;
        // At a pole every longitude describes the same point, so only latitude and height are
        // compared there.
        if (std::fabs(row["lat_deg"]) < 90.0)
        {
            // The remainder folds whole turns away: 180 against -180 degrees counts as a
            // difference of 0.
            EXPECT_NEAR(0.0, std::remainder(g.Longitude - back.Longitude, 2 * M_PI), 1e-10) << at;
        }
        // A tenth of a millimetre, except a metre-scale distance from the pole, where the height of the
        // iteration's last step is known to about 0.2 mm.
        EXPECT_NEAR(g.Height, back.Height, std::fabs(row["lat_deg"]) < 89.999 ? 1e-4 : 3e-4) << at;
    }
}

TEST_F(EllipsoidTest, PrimeMeridianShiftsLongitudes)
{
    // A datum whose prime meridian lies 5 degrees east of Greenwich: local longitude lon - 5 gives the table's X, Y, Z.
    for (const auto& row : ReadReferenceTable("geocentric.csv"))
    {
        const auto e = MakeTableEllipsoid(row.Text("ellipsoid"));
        e->SetPrimeMeridian(std::make_unique<CPrimeMeridian>(1, "Five East", 5.0));
        // A table longitude of -180 becomes -185 here, so the input may lie outside the usual
        // range. The longitude coming back is therefore compared modulo a full turn.
        CGeographicPoint local((row["lat_deg"]) * kDeg, (row["lon_deg"] - 5.0) * kDeg, row["height_m"]);
        CCartesianPoint c;
        e->GeographicToCartesian(local, c);
        EXPECT_NEAR(row["x_m"], c.X, 1e-4);
        EXPECT_NEAR(row["y_m"], c.Y, 1e-4);
        EXPECT_NEAR(row["z_m"], c.Z, 1e-4);
        CGeographicPoint back;
        e->CartesianToGeographic(c, back);
        if (std::fabs(row["lat_deg"]) < 90.0)
        {
            EXPECT_NEAR(0.0, std::remainder(local.Longitude - back.Longitude, 2 * M_PI), 1e-10);
        }
        // Results stay within half a turn either way, with 1e-8 rad of slack around the wrap.
        EXPECT_GE(back.Longitude, -M_PI - 1e-8);
        EXPECT_LE(back.Longitude, M_PI + 1e-8);
    }
    // Longitude 0 of the datum is Greenwich longitude 5.
    CEllipsoid e("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    e.SetPrimeMeridian(std::make_unique<CPrimeMeridian>(1, "Five East", 5.0));
    CGeographicPoint zero(0.0, 0.0, 0.0);
    // True goes from the datum's own meridian to Greenwich by adding 5 degrees; false takes them
    // off again.
    e.ApplyPrimeMeridian(zero, true);
    EXPECT_NEAR(5.0 * kDeg, zero.Longitude, 1e-15);
    e.ApplyPrimeMeridian(zero, false);
    EXPECT_NEAR(0.0, zero.Longitude, 1e-15);
}

TEST_F(EllipsoidTest, AxesInUsSurveyFeet)
{
    // The unit must be set before the ellipsoid is built. Its last argument of 0 makes it express
    // the axes in the program's current unit, so 6378137 m becomes about 20925604.47 ft.
    SetUnit(UNIT_US_SURVEY_FEET);
    const double foot = 1200.0 / 3937.0;
    CEllipsoid e("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 0.0);
    EXPECT_NEAR(6378137.0 / foot, e.SemiMajorAxis(), 1e-6);
    EXPECT_DOUBLE_EQ(foot, e.UnitFactor());
    // The named checks still compare in metres.
    EXPECT_EQ(2, e.IsWGS84());
    for (const auto& row : ReadReferenceTable("geocentric.csv"))
    {
        if (row.Text("ellipsoid") != "WGS84")
            continue;
        // The height has to be in the same unit as the axes, and the tolerances below are divided
        // by the foot too, so they remain 0.1 mm.
        CGeographicPoint g(row["lat_deg"] * kDeg, row["lon_deg"] * kDeg, row["height_m"] / foot);
        CCartesianPoint c;
        e.GeographicToCartesian(g, c);
        EXPECT_NEAR(row["x_m"] / foot, c.X, 1e-4 / foot);
        EXPECT_NEAR(row["y_m"] / foot, c.Y, 1e-4 / foot);
        EXPECT_NEAR(row["z_m"] / foot, c.Z, 1e-4 / foot);
    }
}

TEST_F(EllipsoidTest, PolesAndCentre)
{
    CEllipsoid e("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    CGeographicPoint pole(M_PI / 2, 0.0, 0.0);
    CCartesianPoint c;
    e.GeographicToCartesian(pole, c);
    // cos(M_PI / 2) is about 6e-17 in floating point, not 0, which leaves X near 4e-10 m. The
    // inverse must still return exactly the pole from that.
    EXPECT_NEAR(0.0, c.X, 1e-9);
    EXPECT_NEAR(0.0, c.Y, 1e-9);
    EXPECT_NEAR(e.SemiMinorAxis(), c.Z, 1e-8);
    CGeographicPoint back;
    e.CartesianToGeographic(c, back);
    EXPECT_EQ(M_PI / 2, back.Latitude);
    EXPECT_EQ(0.0, back.Longitude);
    EXPECT_NEAR(0.0, back.Height, 1e-8);
    e.CartesianToGeographic(CCartesianPoint(0.0, 0.0, -7000000.0), back);
    EXPECT_EQ(-M_PI / 2, back.Latitude);
    // On the axis the height is counted from the pole: 7000000 - 6356752.314 = 643247.686 m.
    EXPECT_NEAR(7000000.0 - e.SemiMinorAxis(), back.Height, 1e-8);
    e.CartesianToGeographic(CCartesianPoint(0.0, 0.0, 0.0), back);
    // The centre has no defined direction. The convention is latitude 0, which puts it one
    // semi-major axis below the equator.
    EXPECT_EQ(0.0, back.Latitude);
    EXPECT_EQ(-e.SemiMajorAxis(), back.Height);
}

// Geocentric to geographic in closed form, from deep inside the Earth to
// beyond the geostationary orbit. (Within a few tens of kilometres of the
// centre a point lies on several normals of the ellipsoid, so no round trip
// is defined there; the iteration answers for those.)
TEST_F(EllipsoidTest, GeographicFromGeocentricFarAndDeep)
{
    CEllipsoid e("International 1924", 6378388.0, 0.0, 297.0, 1.0, 1.0);
    // The deepest height still leaves a point more than 350 km from the centre, well outside the
    // zone where the answer is ambiguous.
    const double heights[] = {-6000000.0, -10000.0, 0.0, 8848.0, 400000.0, 36000000.0};
    const double latitudes[] = {-89.9999, -45.0, 0.0, 1e-7, 30.0, 60.0, 89.99};
    for (double h : heights)
        for (double lat : latitudes)
        {
            CGeographicPoint g(lat * kDeg, 0.3, h);
            CCartesianPoint c;
            e.GeographicToCartesian(g, c);
            CGeographicPoint back;
            e.CartesianToGeographic(c, back);
            EXPECT_NEAR(back.Latitude, g.Latitude, 1e-12) << lat << " at " << h;
            EXPECT_NEAR(back.Longitude, 0.3, 1e-15);
            EXPECT_NEAR(back.Height, h, 1e-6) << lat << " at " << h;
        }
}

// A grid that moves every point by a fixed amount, to see when the ellipsoid applies it.
class FixedShiftGrid : public CLatLonShiftGrid
{
public:
    // The kind is passed in so that one class can play both the grids that are applied and those
    // that are ignored.
    explicit FixedShiftGrid(int kind) : m_kind(kind) {}
    int Kind() const override { return m_kind; }
    void Forward(double& lat, double& lon) const override
    {
        // The shift is in radians, and Backward takes off exactly what Forward adds, without
        // iteration.
        lat += 1e-5;
        lon += 1e-5;
    }
    void Backward(double& lat, double& lon) const override
    {
        lat -= 1e-5;
        lon -= 1e-5;
    }

private:
    int m_kind;
};

TEST_F(EllipsoidTest, GridShiftOnlyForKindThree)
{
    for (int kind : {-1, 0, 2, 3})
    {
        CEllipsoid e("GRS 1980", 6378137.0, 0.0, 298.257222101, 1.0, 1.0);
        e.SetGridShift(std::make_unique<FixedShiftGrid>(kind));
        // Longitude pi is chosen so that the eastward shift crosses the date line and exercises
        // the wrap.
        CGeographicPoint p(0.5, M_PI, 0.0);
        e.ApplyGridShift(p, true);
        if (kind == 3)
        {
            EXPECT_DOUBLE_EQ(0.5 + 1e-5, p.Latitude);
            // Pushed past pi + 1e-8 and wrapped.
            EXPECT_NEAR(-M_PI + 1e-5, p.Longitude, 1e-12);
            e.ApplyGridShift(p, false);
            EXPECT_DOUBLE_EQ(0.5, p.Latitude);
        }
        else
            EXPECT_EQ(0.5, p.Latitude) << kind;
    }
}

TEST_F(EllipsoidTest, PrintAndValidity)
{
    CEllipsoid e("Bessel 1841", 6377397.155, 0.0, 299.1528128, 1.0, 1.0);
    std::ostringstream text;
    // Print uses the stream's own precision; the default of 6 digits would show the axis as
    // 6.3774e+06.
    text.precision(12);
    e.Print(text);
    EXPECT_EQ("Datum ellipsoid: Bessel 1841\nSemi-major axis: 6377397.155\nSemi-minor axis: 6356078.96282\n",
              text.str());
    // IsValid reports problems on standard output, so the output is captured to show that a valid
    // ellipsoid prints nothing.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(e.IsValid());
    EXPECT_EQ("", testing::internal::GetCapturedStdout());

    CEllipsoid sphere("Sphere", 6371000.0, 0.0, 0.0, 1.0, 1.0);
    testing::internal::CaptureStdout();
    // A sphere can be built and used, but its eccentricities of 0 make it fail this check.
    EXPECT_FALSE(sphere.IsValid());
    EXPECT_EQ("Invalid First Eccentricity\nInvalid Second Eccentricity\n", testing::internal::GetCapturedStdout());

    // With a null name and zero axes every message is expected in order, so the check must carry
    // on after the first problem it finds.
    CEllipsoid nothing(nullptr, 0.0, 0.0, 1.0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(nothing.IsValid());
    EXPECT_EQ("Invalid Name\nInvalid SemiMajor Axis\nInvalid SemiMinor Axis\nInvalid First Eccentricity\nInvalid "
              "Second Eccentricity\n",
              testing::internal::GetCapturedStdout());
}

} // namespace
