// The geo transform node on an ED50 / UTM 31N survey: fills from records,
// recomputes after a grid move, dead reckoning, extrapolation on a set clock,
// heights and budgets, and the covariance rotations, all against the values
// of the reference scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "libraries/core/TimeConversion.h"
#include "libraries/database/DefRecords.h"
#include "libraries/database/HdrList.h"
#include "libraries/geo2/db/tests/header_records.h"
#include "libraries/geodesy/classic/GeodesyRoutines.h"
#include "libraries/geodesy/datum/NodeCovariance.h"
#include "libraries/geodesy/transform/GeoTransformNode.h"
#include "libraries/geodesy/transform/HeightBudget.h"
#include "libraries/geodesy/datum/PositionRecords.h"
#include "libraries/geodesy/datum/tests/node_reference_rows.h"
#include "libraries/geo2/db/tests/crs_systems.h"
#include "libraries/geodesy/transform/tests/record_position_reference_rows.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "platform/win32/Clock.h"
#include "platform/win32/tests/folders_fixture.h"

using Rux::Results::sNodeResult;

namespace geo_transform_node_test
{
using namespace db_test;
// About 9.0e-9 degrees. It is a millimetre along a meridian; in longitude the same angle is
// shorter on the ground, about 0.73 mm at latitude 43.5, so the longitude checks are slightly
// stricter.
constexpr double kMillimetreInDegrees = 0.001 / 111000.0;

class NodeTransform : public CGeoTransformNode
{
public:
    void on_initialised() override {}
};

// Every test gets its own folder tree, header list and transform, so settings such as the kind bit
// or the stored time do not carry over from one test to the next. The folder variables are set
// before init, which is the call that starts the geodetic library.
class GeoTransformNodeTest : public rux_test::TempTree
{
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "RUX_MACHINE_DATA", "RUX_COMMON_FILES"})
            SetEnv(name, MakeDir(std::string("env/") + name));
        ed50_utm31().add_to(header_);
        t_.init(header_, false);
        // A load can fail without throwing and leave no current manager. A fatal failure in SetUp
        // makes GoogleTest skip the test body, so the tests do not run on a transform without a
        // coordinate system.
        ASSERT_NE(t_.current_manager(), nullptr);
    }

    // A computed node at the first grid reference point.
    sNodeResult GridNode()
    {
        sNodeDef def{};
        def.id = 20001;
        def.type = 2;
        def.coordinateKind = 1;
        def.unitCode = 25;
        def.x = kGridToEd50Rows[0].x;
        def.y = kGridToEd50Rows[0].y;
        def.z = kGridToEd50Rows[0].z;
        sNodeResult n;
        // EXPECT is used because the ASSERT macros return without a value and only compile in
        // functions returning void. After a failure here the caller therefore still receives the
        // record.
        EXPECT_TRUE(t_.FillFromNodeDef(def, n));
        return n;
    }

    CHdrList header_;
    NodeTransform t_;
};
} // namespace geo_transform_node_test
using namespace geo_transform_node_test;

TEST(GeoTransformNodeMath, DeadReckoningAgreesWithTheIntegratedRun)
{
    for (const DeadReckonRow& r : kDeadReckonRows)
    {
        SCOPED_TRACE(testing::Message() << "rate " << r.rate << " for " << r.seconds << " s");
        double e = r.e, n = r.n;
        // The position is passed by reference and moved in place, hence the copies; the reference
        // row keeps the start.
        ASSERT_TRUE(DeadReckon(e, n, r.speed, r.course, r.rate, r.seconds));
        EXPECT_NEAR(e, r.e1, 1e-9);
        EXPECT_NEAR(n, r.n1, 1e-9);
    }
    // A quarter turn: the chord is 0.9003 of the run, at the course plus 45 degrees.
    double e = 0.0, n = 0.0;
    // The run is 5 m/s for 10 s, 50 m, while the course turns 9 degrees per second through 90.
    // Chord over arc is sin(45°) / (π/4) = 0.9003, so the distance is about 45.02 m. The chord
    // points along the mean course, 10 + 45 = 55 degrees; atan2 takes easting first because
    // bearings count clockwise from north.
    ASSERT_TRUE(DeadReckon(e, n, 5.0, 10.0, 9.0, 10.0));
    EXPECT_NEAR(std::hypot(e, n), 50.0 * 0.9003163161571061, 1e-9);
    EXPECT_NEAR(std::atan2(e, n) * 180.0 / M_PI, 55.0, 1e-9);
    // With no speed or no elapsed time the result is false and the position must stay as it was,
    // even though a turn rate of 1 is given. Callers must not read this false as a bad position.
    for (const auto& [v, dt] : {std::pair{0.0, 10.0}, std::pair{2.0, 0.0}})
    {
        e = n = 7.0;
        EXPECT_FALSE(DeadReckon(e, n, v, 45.0, 1.0, dt));
        EXPECT_EQ(e, 7.0);
        EXPECT_EQ(n, 7.0);
    }
}

TEST(GeoTransformNodeMath, AnglesAndPackedCovariances)
{
    struct Case
    {
        double x, expected;
    };
    // The range is half open: -180 belongs to it and 180 does not, so both ends of the circle give
    // -180. Whole turns drop out, as in 540 - 720 = -180 and 725 - 720 = 5.
    for (const Case& c : {Case{180, -180}, Case{-180, -180}, Case{540, -180}, Case{190, -170}, Case{-190, 170},
                          Case{179.5, 179.5}, Case{725, 5}})
        EXPECT_DOUBLE_EQ(NormalizeAngle(c.x), c.expected) << c.x;
    EXPECT_DOUBLE_EQ(AddAngle(170, 20), -170);
    EXPECT_DOUBLE_EQ(MidAngle(10, 50), 30);
    // The middle is taken along the shorter arc, not as the arithmetic mean. From 170 to -170 is
    // 20 degrees across the date line, so the middle is 180, written -180, where the mean would be
    // 0. Likewise 350 and 20 lie 30 apart and give 5, not 185.
    EXPECT_DOUBLE_EQ(MidAngle(170, -170), -180);
    EXPECT_DOUBLE_EQ(MidAngle(-170, 170), -180);
    EXPECT_DOUBLE_EQ(MidAngle(350, 20), 5);

    double full[4][4];
    // The packed form is the lower triangle row by row: element (i, j) with j <= i sits at
    // i(i+1)/2 + j. Four axes need 10 numbers and three need 6; (2,0) is at index 3 and (3,1) at
    // index 7. Unpacking also fills the mirrored half, which the check of [1][3] covers.
    UnpackCovariance(4, kCovariance, true, full);
    EXPECT_EQ(full[0][0], 2.0);
    EXPECT_EQ(full[1][1], 4.0);
    EXPECT_EQ(full[2][0], 0.2);
    EXPECT_EQ(full[3][1], 0.1);
    EXPECT_EQ(full[1][3], 0.1);
    double packed[10];
    PackCovariance(4, full, true, packed);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(packed[i], kCovariance[i]) << i;
    // The array still holds the four-axis result, so this also checks that an entry outside the
    // smaller 2 by 2 block reads 0 afterwards.
    UnpackCovariance(2, kCovariance, false, full);
    EXPECT_EQ(full[2][2], 0.0);
    EXPECT_EQ(full[1][0], 0.5);
    const Rux::geo2::vertex3d d = PointDifference(5, 6, 7, {1, 2, 3});
    EXPECT_EQ(d.x, 4);
    EXPECT_EQ(d.z, 4);
}

TEST(NodeCovariance, RotationsAgreeWithPython)
{
    for (const CovarianceRow& r : kCovarianceRows)
    {
        SCOPED_TRACE(r.latitude);
        double local[10], grid[10];
        // The two rotations take different units: this one wants latitude and longitude in
        // degrees, the grid one below wants its angles, convergence included, in radians.
        RotateCovarianceLatLon(r.latitude, r.longitude, kCovariance, local, 4, false);
        RotateCovarianceEcefToGrid(r.latitude * M_PI / 180, r.longitude * M_PI / 180, r.convergence * M_PI / 180,
                                   kCovariance, grid, 4, true);
        for (int i = 0; i < 10; ++i)
            EXPECT_NEAR(local[i], r.local[i], 1e-12) << i;
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(grid[i], r.grid[i], 1e-12) << i;
        EXPECT_EQ(grid[9], 1.0); // the fourth axis passes through
    }
    // An identity stays the identity; at (0, 0) X is up, Y east and Z north.
    const double identity[6] = {1, 0, 1, 0, 0, 1};
    double out[6];
    RotateCovarianceEcefToGrid(37.0, -122.0, 2.5, identity, out, 3, false);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(out[i], identity[i], 1e-15) << i;
    double m[9];
    RotationEcefToLocal(0, 0, m, 3, false, false, false);
    // Rows are east, north and up, columns are X, Y and Z: the first row picks Y as east, the
    // second Z as north, the third X as up.
    const double enu[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m[i], enu[i], 1e-15) << i;
    RotationAboutVertical(90, m, 3, false, true, false);
    // A quarter turn alone has zeros in the first two diagonal places. With the first two axes
    // exchanged as well, its ones land on the diagonal, one of them negative, so the matrix is a
    // mirrored frame with determinant -1.
    const double swapped[9] = {1, 0, 0, 0, -1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m[i], swapped[i], 1e-15) << i;
    const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    EXPECT_EQ(DotProduct(3, a, b), 32.0);
}

TEST_F(GeoTransformNodeTest, FillsFromNodeDefinitionsAgainstProj)
{
    sNodeDef undefined{};
    undefined.id = 20001;
    undefined.type = 3;
    sNodeResult n;
    // A refused fill must still leave a recognisable record, with its size set and a status of not
    // computed, because the later recompute methods refuse on that status.
    EXPECT_FALSE(t_.FillFromNodeDef(undefined, n));
    EXPECT_EQ(n.status, sNodeResult::kNotComputed);
    EXPECT_EQ(n.recordSize, sNodeResult::kSize);

    n = GridNode();
    EXPECT_EQ(n.status, 0);
    EXPECT_EQ(n.nodeId, 20001);
    EXPECT_NEAR(n.latitude, kGridToEd50Rows[0].v, kMillimetreInDegrees);
    EXPECT_NEAR(n.longitude, kGridToEd50Rows[0].u, kMillimetreInDegrees);
    EXPECT_EQ(n.filledLatitude, n.latitude);
    EXPECT_NEAR(n.wgs84Latitude, kGridToWgs84Rows[0].v, kMillimetreInDegrees);
    EXPECT_NEAR(n.wgs84Longitude, kGridToWgs84Rows[0].u, kMillimetreInDegrees);
    // Compared exactly: the grid coordinates given in the definition must arrive unchanged, not
    // through a conversion to geographic and back.
    EXPECT_EQ(n.easting, kGridToEd50Rows[0].x);
    EXPECT_DOUBLE_EQ(n.ellipsoidalHeight, 12.0);
    EXPECT_NE(n.convergence, 0.0f);

    // After a move on the grid the other forms follow.
    n.easting = kGridToEd50Rows[1].x;
    n.northing = kGridToEd50Rows[1].y;
    // Only easting and northing were changed by hand. The geographic and WGS 84 forms are stale
    // until this call, while the filled values keep the position of the original fill.
    ASSERT_TRUE(t_.RecomputeFromGrid(n));
    EXPECT_NEAR(n.latitude, kGridToEd50Rows[1].v, kMillimetreInDegrees);
    EXPECT_NEAR(n.longitude, kGridToEd50Rows[1].u, kMillimetreInDegrees);
    EXPECT_NEAR(n.wgs84Latitude, kGridToWgs84Rows[1].v, kMillimetreInDegrees);
    EXPECT_EQ(n.filledEasting, kGridToEd50Rows[0].x); // as filled
    ASSERT_TRUE(t_.ComputeWgs84(n));
    EXPECT_NEAR(n.wgs84Longitude, kGridToWgs84Rows[1].u, kMillimetreInDegrees);

    sNodeResult invalid = n;
    invalid.status = sNodeResult::kNotComputed;
    EXPECT_FALSE(t_.RecomputeFromGrid(invalid));
    EXPECT_FALSE(t_.ComputeWgs84(invalid));
    // The copy came in with a computed WGS 84 latitude, so 0 here shows that a refusal does not
    // leave the old position standing.
    EXPECT_EQ(invalid.wgs84Latitude, 0.0);
}

TEST_F(GeoTransformNodeTest, EarthCentredPositionsAgainstGeographicLib)
{
    for (const CartesianRow& r : kCartesianRows)
    {
        SCOPED_TRACE(r.latitude);
        sAdjustmentHeader caller{};
        caller.adjustmentId = 9;
        caller.time.wYear = 2026;
        caller.time.wMonth = 3;
        sCartesianPositionRecord q{};
        q.node = 10002;
        q.status = 1;
        q.mode = 4;
        q.obs = 8;
        q.crd = 3;
        q.XR = r.x;
        q.YR = r.y;
        q.ZR = r.z;
        // An identity covariance is unchanged by rotation, so the same expected numbers hold at
        // every latitude and longitude in the table. The rotation itself is checked in the
        // covariance test.
        const double identity[10] = {1, 0, 1, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(q.covariance, identity, sizeof identity);
        q.values[2] = 77;
        q.H = 45.0f;
        sNodeResult n;
        ASSERT_TRUE(t_.FillFromCartesianPosition(caller, q, n));
        EXPECT_NEAR(n.latitude, r.latitude, kMillimetreInDegrees);
        EXPECT_NEAR(n.longitude, r.longitude, kMillimetreInDegrees);
        EXPECT_NEAR(n.ellipsoidalHeight, r.height, 0.001);
        EXPECT_NEAR(n.easting, r.easting, 0.001);
        EXPECT_NEAR(n.northing, r.northing, 0.001);
        EXPECT_NEAR(n.convergence, r.convergence, 1e-5);
        EXPECT_NEAR(n.scale1, r.scale, 1e-9);
        EXPECT_EQ(n.adjustmentId, 9u);
        EXPECT_EQ(n.time.wYear, 2026);
        EXPECT_EQ(n.status, 1);
        EXPECT_EQ(n.positionMode, 4);
        EXPECT_EQ(n.observationId, 8);
        EXPECT_EQ(n.heading, 45.0f);
        EXPECT_EQ(n.sourceValues[2], 77u);
        for (int i = 0; i < 10; ++i)
            EXPECT_NEAR(n.covariance4[i], identity[i], 1e-12) << i;
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(n.gridCovariance[i], identity[i], 1e-12) << i;
    }
    sCartesianPositionRecord twoD{};
    twoD.node = 1;
    // A record with two coordinates is refused, unlike the records above that carry 3.
    twoD.crd = 2;
    sNodeResult n;
    EXPECT_FALSE(t_.FillFromCartesianPosition(sAdjustmentHeader{}, twoD, n));

    // A node moved on the grid takes the position, convergence and scale of its new place.
    sNodeResult moved = GridNode();
    for (const CartesianRow& r : kCartesianRows)
    {
        SCOPED_TRACE(r.latitude);
        moved.easting = r.easting;
        moved.northing = r.northing;
        ASSERT_TRUE(t_.RecomputeFromGrid(moved));
        EXPECT_NEAR(moved.latitude, r.latitude, kMillimetreInDegrees);
        EXPECT_NEAR(moved.longitude, r.longitude, kMillimetreInDegrees);
        EXPECT_NEAR(moved.convergence, r.convergence, 1e-5);
        EXPECT_NEAR(moved.scale1, r.scale, 1e-9);
        EXPECT_NEAR(moved.scale2, r.scale, 1e-9);
    }
}

TEST_F(GeoTransformNodeTest, PositionPairAndGridPosition)
{
    sPositionHeader h{};
    h.id = 10005;
    h.heightKind = 25;
    h.datumSelector = 0;
    sPositionValues v{};
    v.time.wYear = 2026;
    v.time.wMonth = 5;
    v.firstDefined = v.secondDefined = 1;
    v.type = 1;
    v.first = kGridToEd50Rows[0].x;
    v.second = kGridToEd50Rows[0].y;
    v.height = 5.0;
    v.mode = 6;
    // Types 4, 2, 1 and 0 go to slots 0, 1, 2 and 3. Type 0 occurs twice, so slot 3 ends with 15
    // and the earlier 10 is lost; the 13 of type 3 goes nowhere.
    const int32_t types[6] = {0, 1, 2, 4, 3, 0};
    const uint32_t values[6] = {10, 11, 12, 14, 13, 15};
    std::memcpy(v.valueTypes, types, sizeof types);
    std::memcpy(v.values, values, sizeof values);
    sNodeResult n;
    ASSERT_TRUE(t_.FillFromPositionPair(h, v, n));
    EXPECT_EQ(n.status, 0);
    EXPECT_EQ(n.observationId, 3);
    EXPECT_EQ(n.positionMode, 6);
    EXPECT_EQ(n.time.wMonth, 5);
    // The last value of each type wins; type 3 is not carried.
    EXPECT_EQ(n.sourceValues[0], 14u);
    EXPECT_EQ(n.sourceValues[1], 12u);
    EXPECT_EQ(n.sourceValues[2], 11u);
    EXPECT_EQ(n.sourceValues[3], 15u);
    EXPECT_NEAR(n.latitude, kGridToEd50Rows[0].v, kMillimetreInDegrees);

    sAdjustmentHeader caller{};
    caller.adjustmentId = 2;
    // The node number of the result comes from this key, not from the record's own id of 1.
    caller.key = 10006;
    sGridPositionRecord g{};
    g.id = 1;
    g.status = 1;
    g.latitude = 43.5;
    g.longitude = 2.2;
    g.easting = kGridToEd50Rows[0].x;
    g.northing = kGridToEd50Rows[0].y;
    g.height = 1.5;
    g.covariance[0] = 0.25;
    g.speed = 3.0f;
    g.course = 120.0f;
    g.roll = 1.0f;
    ASSERT_TRUE(t_.FillFromGridPosition(caller, g, n));
    EXPECT_EQ(n.nodeId, 10006);
    EXPECT_EQ(n.status, 1);
    EXPECT_EQ(n.latitude, 43.5);
    EXPECT_EQ(n.height, 1.5);
    EXPECT_EQ(n.gridCovariance[0], 0.25);
    EXPECT_EQ(n.speed, 3.0f);
    EXPECT_EQ(n.roll, 1.0f);
    // The record's own latitude is taken over exactly, while WGS 84 is compared with the reference
    // of the grid point. The tolerance of 1e-6 degrees is about 0.11 m.
    EXPECT_NEAR(n.wgs84Latitude, kGridToWgs84Rows[0].v, 1e-6);
}

TEST_F(GeoTransformNodeTest, ExtrapolatesOnTheClock)
{
    Rux::platform::ManualClockService clock;
    // Declared after the clock it installs, so it is destroyed first and the clock outlives its
    // use.
    Rux::platform::ScopedClockService use(clock);
    const CRUXTime start(2026, 3, 1, 12, 0, 0.25);
    sNodeResult n = GridNode();
    EXPECT_FALSE(t_.ExtrapolateToTime(n, start)); // no node time yet
    n.time = CRUXTimeToSystemTime(start);
    n.speed = 2.0f;
    n.course = 90.0f;
    const double e0 = n.easting, n0 = n.northing;
    // "Now" is ten seconds after the node's time.
    const CRUXTime later = start + 10.0;
    // Subtracting the 1970 epoch turns the time into the seconds the manual clock expects.
    clock.SetUnixSeconds(later - CRUXTime(1970, 1, 1, 0, 0, 0.0));
    ASSERT_TRUE(t_.ExtrapolateToTime(n));
    EXPECT_NEAR(n.easting, e0 + 20.0, 1e-6);
    EXPECT_NEAR(n.northing, n0, 1e-6);
    EXPECT_TRUE(t_.time == later);
    EXPECT_EQ(n.time.wSecond, 10);
    EXPECT_EQ(n.time.wMilliseconds, 250);
    // The other forms followed the move.
    sNodeResult moved = n;
    ASSERT_TRUE(t_.RecomputeFromGrid(moved));
    // Exact equality shows that extrapolating already recomputed the other forms from the moved
    // grid position; doing it again changes nothing.
    EXPECT_EQ(moved.latitude, n.latitude);

    // At the node's own time nothing changes; without speed only the time moves.
    ASSERT_TRUE(t_.ExtrapolateToTime(n, later));
    EXPECT_NEAR(n.easting, e0 + 20.0, 1e-6);
    n.speed = 0.0f;
    ASSERT_TRUE(t_.ExtrapolateToTime(n, later + 5.0));
    EXPECT_NEAR(n.easting, e0 + 20.0, 1e-6);
    EXPECT_EQ(n.time.wSecond, 15);
    // Advancing moves without touching the time.
    n.speed = 1.0f;
    n.course = 0.0f;
    ASSERT_TRUE(t_.AdvanceByTime(n, 3.0));
    EXPECT_NEAR(n.northing, n0 + 3.0, 1e-6);
    EXPECT_EQ(n.time.wSecond, 15);
}

TEST_F(GeoTransformNodeTest, HeightsSeparationsAndBudgets)
{
    sNodeResult n = GridNode();
    n.height = 10.0;
    n.secondHeight = 9.5;
    sNodeResult r = n;
    r.ellipsoidalHeight = 50.0;
    r.height = 5.0;
    r.secondHeight = 4.0;
    r.budgetHeights[0] = 1.0;
    r.budgetHeights[1] = 2.0;
    r.budgetHeights[2] = 3.0;
    EXPECT_DOUBLE_EQ(NodeSeparation(r), 45.0);

    // The reference must be valid.
    sNodeResult invalid = r;
    invalid.nodeId = 0;
    const sNodeResult before = n;
    EXPECT_EQ(CarryHeightResults(n, invalid), 0.0);
    EXPECT_EQ(std::memcmp(&n, &before, sizeof n), 0);
    // The height difference is 10 - 5 = 5. It is returned and added to the reference's budget
    // heights, so the third becomes 3 + 5 = 8.
    EXPECT_DOUBLE_EQ(CarryHeightResults(n, r), 5.0);
    EXPECT_DOUBLE_EQ(n.budgetHeights[2], 8.0);

    // The height becomes the node's ellipsoidal 12 less the reference's separation of 45, so -33.
    // The second height keeps the reference's gap of 4 - 5 = -1, not the node's own gap of -0.5,
    // and ends at -34.
    ASSERT_TRUE(AdoptSeparation(n, r));
    EXPECT_DOUBLE_EQ(n.height, 12.0 - 45.0);
    EXPECT_DOUBLE_EQ(n.secondHeight, 12.0 - 45.0 - 1.0);

    // Without a vertical model the separation is 0.
    ASSERT_TRUE(t_.ReduceNodeHeights(n));
    EXPECT_DOUBLE_EQ(n.height, 12.0);
    EXPECT_DOUBLE_EQ(n.secondHeight, 11.0);

    sHeightBudget b{};
    b.flags = sHeightBudget::kHasTide;
    b.H = 10.0;
    b.water = 1.5;
    b.heave = 0.25;
    b.delta_heave = 0.05;
    b.geoid = 2.0;
    b.SD = -1.0;
    const sNodeResult held = n;
    // The negative SD makes the budget unusable and the node must stay byte for byte the same. The
    // return value of 0 alone does not tell a refusal from an applied budget, which also returns 0
    // below.
    EXPECT_EQ(ApplyHeightBudget(n, b, false), 0.0);
    EXPECT_EQ(std::memcmp(&n, &held, sizeof n), 0);
    b.SD = 0.1;
    // With true the call reports the 2.0 between the node's 12 and the budget's 10 but leaves the
    // ellipsoidal height alone. With false it lowers the ellipsoidal and grid heights by 2 and
    // reports 0. The first budget height is 10 - 1.5 = 8.5 both times; the second adds heave, 8.5
    // + 0.25 + 0.05 = 8.8.
    EXPECT_DOUBLE_EQ(ApplyHeightBudget(n, b, true), 2.0);
    EXPECT_DOUBLE_EQ(n.budgetHeights[0], 12.0 - 1.5 - 2.0);
    EXPECT_DOUBLE_EQ(n.ellipsoidalHeight, 12.0);
    EXPECT_DOUBLE_EQ(ApplyHeightBudget(n, b, false), 0.0);
    EXPECT_DOUBLE_EQ(n.ellipsoidalHeight, 10.0);
    EXPECT_DOUBLE_EQ(n.gridHeight, held.gridHeight - 2.0);
    EXPECT_DOUBLE_EQ(n.height, 10.0);
    EXPECT_DOUBLE_EQ(n.budgetHeights[0], 8.5);
    EXPECT_DOUBLE_EQ(n.budgetHeights[1], 8.8);
    EXPECT_DOUBLE_EQ(n.budgetHeights[2], 8.0);

    // Recomputing like a reference takes its convergence and scale.
    r.convergence = 1.5f;
    r.scale1 = 0.9997;
    t_.enable_kind_bit_20();
    ASSERT_TRUE(t_.RecomputeFromGridLike(n, r));
    EXPECT_EQ(n.convergence, 1.5f);
    EXPECT_EQ(n.scale1, 0.9997);
    EXPECT_DOUBLE_EQ(n.height, n.ellipsoidalHeight - 45.0);

    // With true the geographic position survives while the grid part is cleared; with false it
    // goes too. The scale resets to 1, the neutral factor, not to 0.
    ClearNodeResult(n, true);
    EXPECT_EQ(n.easting, 0.0);
    EXPECT_EQ(n.scale1, 1.0);
    EXPECT_NE(n.latitude, 0.0);
    ClearNodeResult(n, false);
    EXPECT_EQ(n.latitude, 0.0);
    EXPECT_EQ(n.wgs84Height, 0.0);
    EXPECT_FALSE(IsValidNodeResult(n));
}
