// Grid factors and geodesic services of the datum engine against
// GeographicLib's TransverseMercatorProj and GeodSolve and PROJ's cct.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libraries/database/DefRecords.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/datum/tests/datum_grid_reference_rows.h"
#include "libraries/geodesy/datum/tests/datum_test_lists.h"
#include "libraries/ipc/ModuleResultRecords.h"

using namespace DatumTestLists;

namespace
{
// Fixture that builds a new ED50 on UTM definition for each test and gives the engine its address
// with slots 0 and 1, so def must stay valid while a test uses the engine. gtest runs TearDown
// even when the ASSERT in SetUp fails; def starts zeroed, so ClearDatumTrafoDef gets a defined
// record then too.
class DatumGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeEd50Utm(list);
        ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
        engine.SetDefinition(&def, 0, 1);
    }
    void TearDown() override { ClearDatumTrafoDef(&def); }

    sDatumTrafoDef def{};
    CHdrList list;
    CDatumTrafo engine;
};

// fmod keeps the sign of its first argument, so negative remainders are lifted by one turn: -10
// gives 350 and 730 gives 10. A tiny negative such as -1e-20 rounds to 360.0 itself, which
// AngleDifference turns into 0.
double Wrap360(double a)
{
    a = std::fmod(a, 360.0);
    return a < 0.0 ? a + 360.0 : a;
}

// Signed difference in degrees by the shorter way round, so angles on both sides of north compare
// as close: 359 against 1 gives 358 and then -2, not 358. Callers may therefore pass azimuths of
// 360 or more without reducing them first.
double AngleDifference(double a, double b)
{
    const double d = Wrap360(a - b);
    return d > 180.0 ? d - 360.0 : d;
}
} // namespace

TEST_F(DatumGridTest, ConvergenceAndScaleMatchTransverseMercatorProj)
{
    for (const GridFactorRow& row : kGridFactorRows)
    {
        SCOPED_TRACE(::testing::Message() << row.latitude << ", " << row.longitude);
        // Geographic input is latitude, longitude in degrees, and the kind argument after the
        // array is 0 for it; the grid array below is easting, northing with kind 1.
        const double g[3] = {row.latitude, row.longitude, 0.0};
        const double grid[3] = {row.easting, row.northing, 0.0};
        EXPECT_NEAR(engine.GetGridConvergence(g, 0, 0, 0), row.convergence, 1e-7);
        // Reads the value kept by the call just before it, so no other computation may come
        // between them. The last argument 1 asks for radians, 0 for degrees.
        EXPECT_NEAR(engine.GetLastGridConvergence(0, 1), row.convergence * M_PI / 180.0, 1e-9);
        EXPECT_NEAR(engine.GetGridConvergence(grid, 1, 0, 0), row.convergence, 1e-7);
        // From the WGS 84 datum: the same point of the ground.
        double w[3] = {row.latitude, row.longitude, 0.0};
        // Converts in place from slot 0 to slot 1, both geographic. The coordinates in w change
        // with the datum shift, but the expected convergence stays that of the ED50 row.
        engine.Convert(w, 0, 0, 0, 1, 0);
        EXPECT_NEAR(engine.GetGridConvergenceEx(w, 0, 1, 1, 0, 0), row.convergence, 1e-7);

        // This call also sets the factors that the getters below read, so it has to run first. The
        // getters are compared with EXPECT_EQ because they must return the same stored number, not
        // a recomputed one.
        EXPECT_NEAR(engine.GetScaleFactor(g, 0, 0, 0), row.scale, 1e-8);
        // Conformal: both axes agree, and the combined factor is theirs.
        EXPECT_EQ(engine.GetScaleFactorX(0), engine.GetScaleFactorY(0));
        EXPECT_EQ(engine.GetCachedScaleFactor(0), engine.GetScaleFactorX(0));
        EXPECT_NEAR(engine.GetLastGridConvergence(0, 0), row.convergence, 1e-7);

        // The fill functions take their input from the record itself: latitude and longitude here,
        // easting and northing in back further down. The other fields are then written into the
        // same record.
        sNodeResult r = sNodeResult::Default();
        r.latitude = row.latitude;
        r.longitude = row.longitude;
        engine.FillPositionFromGeographic(&r, nullptr, 0);
        EXPECT_NEAR(r.easting, row.easting, 1e-3);
        EXPECT_NEAR(r.northing, row.northing, 1e-3);
        EXPECT_NEAR(r.convergence, row.convergence, 1e-5); // stored as float
        EXPECT_NEAR(r.scale1, row.scale, 1e-8);
        EXPECT_NEAR(r.scale2, row.scale, 1e-8);

        sNodeResult back = sNodeResult::Default();
        back.easting = row.easting;
        back.northing = row.northing;
        // Passing r as the reference record makes the convergence and scale plain copies, hence
        // the exact comparisons below; the position is still computed from the grid and gets a
        // tolerance.
        engine.FillPositionFromGrid(&back, &r, 0);
        EXPECT_NEAR(back.latitude, row.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, row.longitude, 1e-9);
        // A reference record gives its factors as they are.
        EXPECT_EQ(back.convergence, r.convergence);
        EXPECT_EQ(back.scale1, r.scale1);
    }
    // The loop has left factors of its last row in the engine. Reload must put them back to the
    // neutral pair, convergence 0 and scale 1.
    engine.Reload();
    EXPECT_EQ(engine.GetLastGridConvergence(0, 0), 0.0);
    EXPECT_EQ(engine.GetScaleFactorX(0), 1.0);
}

TEST_F(DatumGridTest, GridLineFactors)
{
    // Easting 500000 is the central meridian of a UTM zone, where the scale is 0.9996. It grows
    // with the distance from there, to about 0.9996049 at b, 20 km to the east, so the two ends
    // differ and the strict bounds below can hold.
    const double a[3] = {500000.0, 5800000.0, 0.0}, b[3] = {520000.0, 5810000.0, 0.0};
    double out[6] = {};
    ASSERT_TRUE(engine.ComputeGridLine(a, b, out, 49, 1, 0, 0));
    // The line factor must be the very number ComputeGridLine puts in out[0], so both calls need
    // the same kind and slot arguments.
    const double line = engine.GetLineScaleFactor(a, b, 1, 0, 0);
    EXPECT_EQ(out[0], line);
    // A line near the central meridian: between the factors at its ends.
    const double fa = engine.GetScaleFactor(a, 1, 0, 0), fb = engine.GetScaleFactor(b, 1, 0, 0);
    EXPECT_GT(line, std::min(fa, fb));
    EXPECT_LT(line, std::max(fa, fb));
    // Convergence at the first end, in degrees with the flag 0.
    EXPECT_NEAR(out[2], engine.GetGridConvergence(a, 1, 0, 0), 1e-7);
    // The same line with the last argument 1: only the angle unit differs, so element 2 must
    // convert back to the degrees found above.
    double radians[6] = {};
    engine.ComputeGridLine(a, b, radians, 49, 1, 0, 1);
    EXPECT_NEAR(radians[2] * 180.0 / M_PI, out[2], 1e-12);
}

TEST_F(DatumGridTest, GeodesicsMatchGeodSolve)
{
    for (const GeodesicInverseRow& row : kGeodesicInverseRows)
    {
        double out[3];
        // The outputs are the distance in metres, the azimuth at the first point and the azimuth
        // at the second point, angles in degrees.
        ASSERT_TRUE(engine.GeodesicInverse(row.latitude1, row.longitude1, row.latitude2, row.longitude2, out, 0, 0));
        EXPECT_NEAR(out[0], row.distance, 1e-3);
        EXPECT_NEAR(AngleDifference(out[1], row.azimuth1), 0.0, 1e-8);
        // The azimuth at the end, pointing back to the start.
        EXPECT_NEAR(AngleDifference(out[2], row.azimuth2 + 180.0), 0.0, 1e-8);
    }
    for (const GeodesicDirectRow& row : kGeodesicDirectRows)
    {
        double out[3];
        ASSERT_TRUE(engine.GeodesicDirect(row.latitude1, row.longitude1, row.azimuth1, row.distance, out, 0, 0));
        // 1e-9 degrees is about 0.1 mm on the ground. The longitude is compared as a plain number,
        // so the rows must give it in the same range as the engine.
        EXPECT_NEAR(out[0], row.latitude2, 1e-9);
        EXPECT_NEAR(out[1], row.longitude2, 1e-9);
        EXPECT_NEAR(AngleDifference(out[2], row.azimuth2 + 180.0), 0.0, 1e-8);
    }
    for (const GridGeodesicRow& row : kGridGeodesicRows)
    {
        // The first point has height 7 and the second 0. The inverse must still give the distance
        // along the ellipsoid, and the direct solution must carry the 7 through to its end point.
        const double a[3] = {row.first[0], row.first[1], 7.0}, b[3] = {row.second[0], row.second[1], 0.0};
        double out[2];
        ASSERT_TRUE(engine.GridGeodesicInverse(a, b, out, 0, 0));
        EXPECT_NEAR(out[0], row.distance, 1e-3);
        EXPECT_NEAR(AngleDifference(out[1], row.azimuth1), 0.0, 1e-8);
        double end[3];
        // Starts from the same point with the reference azimuth and distance, so it must arrive at
        // the second point of the row.
        ASSERT_TRUE(engine.GridGeodesicDirect(a[0], a[1], a[2], row.azimuth1, row.distance, end, 0, 0));
        EXPECT_NEAR(end[0], row.second[0], 1e-3);
        EXPECT_NEAR(end[1], row.second[1], 1e-3);
        EXPECT_EQ(end[2], 7.0);
    }
}

TEST_F(DatumGridTest, LocalEnuMatchesTopocentric)
{
    for (const EnuRow& row : kEnuRows)
    {
        // A working copy, because ToLocalEnu overwrites its second argument with the east, north
        // and up components.
        double v[3] = {row.vector[0], row.vector[1], row.vector[2]};
        ASSERT_TRUE(engine.ToLocalEnu(row.origin, v, 2, 0, 0));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(v[i], row.enu[i], 1e-6) << i;
    }
    const double origin[3] = {500000.0, 5800000.0, 1.0};
    double second[3] = {500010.0, 5799990.0, 4.0};
    // Second minus origin, written over second: 500010 - 500000 = 10, 5799990 - 5800000 = -10, 4 -
    // 1 = 3. The differing signs and sizes would show swapped operands or axes.
    ASSERT_TRUE(engine.GridDifference(origin, second, 1, 0, 0));
    EXPECT_NEAR(second[0], 10.0, 1e-9);
    EXPECT_NEAR(second[1], -10.0, 1e-9);
    EXPECT_NEAR(second[2], 3.0, 1e-9);
}

TEST_F(DatumGridTest, SmallServicesAndNeutralAnswers)
{
    const double pole[3] = {90.0, 0.0, 0.0};
    // At the pole the whole rotation of the earth is about the vertical, so the full rate is
    // expected, in degrees per second: 7.2921151467e-5 rad/s times 180/pi is about 0.00417807.
    EXPECT_NEAR(engine.GetEarthRate(pole, 0, 0, 0), 7.2921151467e-5 * 180.0 / M_PI, 1e-15);
    EXPECT_NEAR(engine.GetEarthRate(pole, 0, 0, 0), 0.004178, 1e-6);
    // Radius of the sphere with the same surface area as the ellipsoid, from the semi-major and
    // semi-minor axes.
    EXPECT_NEAR(AuthalicRadius(6378137.0, 6356752.314245), 6371007.181, 1e-3);
    EXPECT_DOUBLE_EQ(MeanScaleFactor(0.9996, 0.9996), 0.9996);
    double values[2] = {1.0, 2.0};
    // A count of 0 must leave the array alone; the count of 2 below then turns 1 and 2 into 3 and
    // 6.
    ScaleValues(3.0, 0, values);
    EXPECT_EQ(values[0], 1.0);
    ScaleValues(3.0, 2, values);
    EXPECT_EQ(values[1], 6.0);

    // Nothing loaded: neutral values, outputs kept.
    CDatumTrafo empty;
    const double p[3] = {52.0, 3.0, 0.0};
    // The fives are a marker: out[0] still being 5 after the failed call shows that nothing was
    // written.
    double out[6] = {5, 5, 5, 5, 5, 5};
    EXPECT_EQ(empty.GetGridConvergence(p, 0, 0, 0), 0.0);
    EXPECT_EQ(empty.GetScaleFactor(p, 0, 0, 0), 1.0);
    EXPECT_EQ(empty.GetCachedScaleFactor(0), 1.0);
    // Without a definition the line factor is 0, while the point factor above is 1. With a datum
    // but no projection the line factor is 1, see below.
    EXPECT_EQ(empty.GetLineScaleFactor(p, p, 0, 0, 0), 0.0);
    EXPECT_FALSE(empty.ComputeGridLine(p, p, out, 1, 0, 0, 0));
    EXPECT_EQ(out[0], 5.0);
    EXPECT_FALSE(empty.GridGeodesicInverse(p, p, out, 0, 0));

    // A datum without a projection: no factors, the fixed line outputs.
    CHdrList noProjection;
    Add(noProjection, 13, Ed50());
    sDatumTrafoDef bare{};
    BuildDatumTrafoDef(&bare, &noProjection, nullptr, 0);
    CDatumTrafo datumOnly(&bare, 0, 0);
    ASSERT_EQ(datumOnly.GetDefinitionState(), 1);
    ASSERT_EQ(datumOnly.PrimaryProjection(), nullptr);
    // This also returns false, but unlike the empty engine it fills the outputs, so the fives are
    // replaced by unit factors and zeros.
    EXPECT_FALSE(datumOnly.ComputeGridLine(p, p, out, 1, 0, 0, 0));
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 1.0);
    EXPECT_EQ(out[2], 0.0);
    EXPECT_EQ(out[5], 0.0);
    EXPECT_EQ(datumOnly.GetLineScaleFactor(p, p, 0, 0, 0), 1.0);
    EXPECT_FALSE(datumOnly.ComputeScaleFactors(p, 0, 1, 0, 0, 0));
    EXPECT_EQ(datumOnly.GetGridConvergence(p, 0, 0, 0), 0.0);
    // Geodesics still work on the ellipsoid.
    EXPECT_TRUE(datumOnly.GeodesicInverse(52.0, 5.0, 53.0, 7.0, out, 0, 0));
    EXPECT_NEAR(out[0], kGeodesicInverseRows[0].distance, 1e-3);
    ClearDatumTrafoDef(&bare);
}

TEST_F(DatumGridTest, ProjectionFromTheDefinition)
{
    CEllipsoid international("International 1924", 6378388.0, 0.0, 297.0, 1.0, 1.0);
    // The factory hands over ownership, so the result goes straight into a unique_ptr.
    // international is declared earlier and therefore outlives the projection that was given its
    // address.
    std::unique_ptr<CProjection> projection(CreateProjectionFromDefinition(def, &international));
    ASSERT_TRUE(projection);
    EXPECT_FALSE(projection->IsLocalGrid());
    const GridFactorRow& row = kGridFactorRows[0];
    // The classic point classes take radians, whereas the engine's arrays take degrees.
    CGeographicPoint g(row.latitude * M_PI / 180.0, row.longitude * M_PI / 180.0, 0.0);
    g.SetDatum(&international);
    CGridPoint grid(projection.get());
    projection->Forward(g, grid);
    EXPECT_NEAR(grid.Easting, row.easting, 1e-3);
    EXPECT_NEAR(grid.Northing, row.northing, 1e-3);

    // A zeroed definition has projection type 0, for which no projection is created.
    const sDatumTrafoDef none{};
    EXPECT_EQ(CreateProjectionFromDefinition(none, &international), nullptr);
}

TEST_F(DatumGridTest, NodeRecordForms)
{
    // A node at the geocentric position of a grid point of the survey datum.
    const GridFactorRow& row = kGridFactorRows[1];
    double g[3] = {row.latitude, row.longitude, 0.0};
    // Kind 0 to kind 2 within slot 0: g becomes geocentric X, Y, Z in place. The node below must
    // carry the same kind number in coordinateKind, so that its coordinates are read as
    // geocentric.
    engine.Convert(g, 0, 2, 0, 0, 0);
    sNodeDef node{};
    node.type = 2;
    node.coordinateKind = 2;
    node.referenceIndex = 0;
    node.x = g[0];
    node.y = g[1];
    node.z = g[2];
    EXPECT_NEAR(engine.GetGridConvergence(node, 0, 0), row.convergence, 1e-7);
    EXPECT_NEAR(engine.GetScaleFactor(node, 0, 0), row.scale, 1e-8);
    double up[3] = {node.x, node.y, node.z};
    // Taken before the loop, which changes up. Adding 10 v / n to each component lengthens the
    // vector by exactly 10 m.
    const double n = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
    // Ten metres along the geocentric radius: mostly up, a little north.
    for (double& v : up)
        v += 10.0 * v / n;
    ASSERT_TRUE(engine.ToLocalEnu(node, up, 0, 0));
    EXPECT_NEAR(up[0], 0.0, 1e-9);
    // The radius lies in the meridian plane, so east is 0. It leans from the ellipsoid normal by
    // at most about 0.2 degrees, which leaves roughly 9.9999 of the 10 m as height.
    EXPECT_GT(up[2], 9.99);
    // A second node 100 m east and 2 m up on the grid.
    double second[3] = {row.easting + 100.0, row.northing, 2.0};
    engine.Convert(second, 1, 2, 0, 0, 0);
    // Both points are geocentric here; the result is the difference of their grid positions and
    // heights, written over second.
    ASSERT_TRUE(engine.GridDifference(node, second, 0, 0));
    EXPECT_NEAR(second[0], 100.0, 1e-4); // the projection series agree to micrometres
    EXPECT_NEAR(second[1], 0.0, 1e-4);
    EXPECT_NEAR(second[2], 2.0, 1e-4);
}
