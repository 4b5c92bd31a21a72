// Node records and node results through the datum engine on ED50 / UTM 31N
// with WGS 84 beside it: against GeographicLib (CartConvert,
// TransverseMercatorProj) and PROJ's cct rows of the engine's own tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/HdrToDefs.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/datum/NodeCovariance.h"
#include "libraries/geodesy/datum/PositionRecords.h"
#include "libraries/geodesy/datum/tests/datum_test_lists.h"
#include "libraries/geodesy/datum/tests/datum_trafo_reference_rows.h"
#include "libraries/geodesy/datum/tests/node_reference_rows.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/util/LatLonText.h"

using Rux::Results::sNodeResult;

namespace datum_nodes_test
{
// One millimetre as degrees of latitude, at about 111 km per degree: roughly 9e-9. Used for
// longitude as well it is stricter on the ground, about half a millimetre at latitude 60.
constexpr double kMillimetreInDegrees = 0.001 / 111000.0;

template <class T> void Add(CHdrList& list, int id, const T& record)
{
    list.AddRecord(id, int(sizeof record), &record, -1);
}

sHdrEllipsoidRecord Datum(int number, const char* name, const char* spheroid, double a, double rf)
{
    sHdrEllipsoidRecord d{};
    d.number = number;
    std::strncpy(d.datumName, name, sizeof d.datumName - 1);
    std::strncpy(d.ellipsoidName, spheroid, sizeof d.ellipsoidName - 1);
    d.semiMajorAxis = a;
    d.metresPerUnit = 1.0;
    d.inverseFlattening = rf;
    return d;
}

// The header records hold angles as sDMS, while the reference rows give decimal degrees. The flag
// tells a latitude from a longitude.
sDMS Dms(double degrees, bool latitude)
{
    sDMS d;
    DegreesToDms(degrees, latitude, d, 59.999996185302734f);
    return d;
}

// Wraps a record as a header list entry. The bytes are copied into a buffer owned by the entry, so
// the record may change or go away afterwards; T must be a plain record that can be copied
// bytewise.
template <class T> sHdrEntry Entry(const T& record)
{
    sHdrEntry e;
    e.Size = uint32_t(sizeof record);
    e.pData.reset(new BYTE[sizeof record]);
    std::memcpy(e.pData.get(), &record, sizeof record);
    return e;
}

// Fixture with ED50 on UTM in slot 0 and WGS 84 in slot 1. The header list is local to SetUp and
// gone when a test starts, so def_ has to stand on its own by then; the engine works with the
// address of def_ until TearDown clears it.
class DatumNodesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CHdrList list;
        DatumTestLists::MakeEd50Utm(list);
        ASSERT_TRUE(BuildDatumTrafoDef(&def_, &list, nullptr, 0));
        engine_.SetDefinition(&def_, 0, 1);
    }
    void TearDown() override { ClearDatumTrafoDef(&def_); }

    sDatumTrafoDef def_{};
    CDatumTrafo engine_;
};

TEST_F(DatumNodesTest, NodesFromHeaderRecordsAreGeocentric)
{
    for (const CartesianRow& row : kCartesianRows)
    {
        SCOPED_TRACE(row.latitude);
        struct Case
        {
            const char* what;
            uint8_t kind;
        };
        // The record carries both the geographic and the grid coordinates of the point, and
        // coordinateKind selects which pair is read. Both runs must end at the same geocentric
        // position.
        for (const Case& c : {Case{"geographic", 0}, Case{"grid", 1}})
        {
            SCOPED_TRACE(c.what);
            sHdrFixedNodeRecord r{};
            r.number = 7;
            std::strcpy(r.name, "Pier");
            r.coordinateKind = c.kind;
            r.geographicX = Dms(row.latitude, true);
            r.geographicY = Dms(row.longitude, false);
            r.gridX = row.easting;
            r.gridY = row.northing;
            r.height = row.height;
            sNodeDef n;
            ASSERT_TRUE(engine_.MakeNodeFromWaypoint(Entry(r), &n));
            EXPECT_EQ(n.number, 7);
            EXPECT_STREQ(n.name, "Pier");
            EXPECT_EQ(n.type, 2);
            // The node's coordinateKind is 2, geocentric, whatever kind the header record had.
            EXPECT_EQ(n.coordinateKind, 2);
            EXPECT_EQ(n.unitCode, 25);
            EXPECT_EQ(n.referenceIndex, 0);
            EXPECT_NEAR(n.x, row.x, 0.001);
            EXPECT_NEAR(n.y, row.y, 0.001);
            EXPECT_NEAR(n.z, row.z, 0.001);

            // And back into a node result on the grid.
            n.id = 20007;
            sNodeResult result;
            ASSERT_TRUE(engine_.FillResultFromNode(n, result, 0));
            EXPECT_EQ(result.recordSize, sNodeResult::kSize);
            EXPECT_EQ(result.version, sNodeResult::kVersion);
            EXPECT_EQ(result.nodeId, 20007);
            EXPECT_NEAR(result.easting, row.easting, 0.001);
            EXPECT_NEAR(result.northing, row.northing, 0.001);
            EXPECT_NEAR(result.latitude, row.latitude, kMillimetreInDegrees);
            EXPECT_NEAR(result.ellipsoidalHeight, row.height, 0.001);
        }
        // A station record has no coordinate kind and is read as geographic. It must give the same
        // geocentric position as the fixed node, but with node type 1 instead of 2.
        sHdrDgpsSourceRecord station{};
        station.number = 3;
        station.ellipsoidNumber = 1;
        station.geographicX = Dms(row.latitude, true);
        station.geographicY = Dms(row.longitude, false);
        station.height = row.height;
        sNodeDef n;
        ASSERT_TRUE(engine_.MakeNodeFromStation(Entry(station), &n));
        EXPECT_EQ(n.type, 1);
        EXPECT_NEAR(n.x, row.x, 0.001);
        EXPECT_NEAR(n.z, row.z, 0.001);
    }
    // A kind that is no position converts nothing.
    sHdrFixedNodeRecord other{};
    other.number = 1;
    other.coordinateKind = 2;
    // A nonzero value that would show up in n.x if it were copied. The call still succeeds and
    // marks the node as geocentric, with its coordinates left at 0.
    other.gridX = 5.0;
    sNodeDef n;
    ASSERT_TRUE(engine_.MakeNodeFromWaypoint(Entry(other), &n));
    EXPECT_EQ(n.x, 0.0);
    EXPECT_EQ(n.coordinateKind, 2);
}

TEST_F(DatumNodesTest, SolutionsAgainstGeographicLibAndCct)
{
    for (const CartesianRow& row : kCartesianRows)
    {
        SCOPED_TRACE(row.latitude);
        sCartesianPositionRecord s{};
        s.node = 10001;
        s.status = 1;
        // Three dimensions, which the conversion requires; the record with 2 at the end of this
        // test is refused.
        s.crd = 3;
        s.XR = row.x;
        s.YR = row.y;
        s.ZR = row.z;
        std::memcpy(s.covariance, kCovariance, sizeof kCovariance);
        // Checks that the source values arrive at the same index in the result.
        s.values[3] = 99;
        s.H = 12.5f;
        s.R = 1.0f;
        s.P = -2.0f;
        sNodeResult r;
        ASSERT_TRUE(engine_.FillResultFromNodeWithCovariance(s, r, 0));
        EXPECT_NEAR(r.latitude, row.latitude, kMillimetreInDegrees);
        EXPECT_NEAR(r.longitude, row.longitude, kMillimetreInDegrees);
        EXPECT_NEAR(r.easting, row.easting, 0.001);
        EXPECT_NEAR(r.northing, row.northing, 0.001);
        EXPECT_NEAR(r.convergence, row.convergence, 1e-5);
        EXPECT_NEAR(r.scale1, row.scale, 1e-8);
        EXPECT_EQ(r.scale1, r.scale2); // a conformal projection
        EXPECT_EQ(r.sourceValues[3], 99u);
        EXPECT_EQ(r.heading, 12.5f);
        EXPECT_EQ(r.roll, 1.0f);
        EXPECT_EQ(r.pitch, -2.0f);
        // The covariance in local and grid axes.
        double local[10], grid[6];
        // Expected values by the same two steps: geocentric to local axes with latitude and
        // longitude in degrees, then local to grid with the convergence in radians. The matrices
        // are stored as triangles, so dimension 4 takes 4 x 5 / 2 = 10 values and dimension 3
        // takes 6.
        RotateCovarianceLatLon(row.latitude, row.longitude, kCovariance, local, 4, false);
        RotateLocalCovarianceToGrid(row.convergence * M_PI / 180.0, local, grid, 3);
        for (int i = 0; i < 10; ++i)
            EXPECT_NEAR(r.covariance4[i], local[i], 1e-9) << i;
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(r.gridCovariance[i], grid[i], 1e-6) << i;
    }
    // WGS 84 positions of geocentric ED50 points, from cct.
    int checked = 0;
    for (const DatumTrafoReferenceRow& row : kDatumTrafoReferenceRows)
    {
        // Keeps only the rows from geocentric in slot 0 to geographic in slot 1, the pair whose
        // result goes into the wgs84 fields.
        if (row.sourceKind != 2 || row.sourceSlot != 0 || row.targetKind != 0 || row.targetSlot != 1)
            continue;
        sNodeDef n{};
        n.id = 1;
        n.x = row.in[0];
        n.y = row.in[1];
        n.z = row.in[2];
        sNodeResult r;
        ASSERT_TRUE(engine_.FillResultFromNode(n, r, 0));
        EXPECT_NEAR(r.wgs84Latitude, row.out[0], kMillimetreInDegrees);
        EXPECT_NEAR(r.wgs84Longitude, row.out[1], kMillimetreInDegrees);
        EXPECT_NEAR(r.wgs84Height, row.out[2], 0.001);
        ++checked;
    }
    // Without this the loop would pass silently if no row matched the filter.
    EXPECT_GT(checked, 0);

    // Two dimensions are refused: only the header, attitude and neutral scales.
    sCartesianPositionRecord flat{};
    flat.node = 1;
    flat.crd = 2;
    flat.XR = kCartesianRows[0].x;
    flat.H = 3.0f;
    sNodeResult r;
    // Fills the record with nonzero bytes, so the zeros and ones read below must have been written
    // by the refused call.
    std::memset(&r, 0x5A, sizeof r);
    EXPECT_FALSE(engine_.FillResultFromNodeWithCovariance(flat, r, 0));
    EXPECT_EQ(r.recordSize, sNodeResult::kSize);
    EXPECT_EQ(r.heading, 3.0f);
    EXPECT_EQ(r.scale1, 1.0);
    EXPECT_EQ(r.latitude, 0.0);
    EXPECT_EQ(r.easting, 0.0);
}

TEST_F(DatumNodesTest, PolarDeviations)
{
    // A polar node with bearing 0: easting 0, northing the range, deviations
    // range x bearing deviation and the range deviation.
    struct Case
    {
        float range, bearing, sdRange, sdBearing;
    };
    for (const Case& c : {Case{10.0f, 0.0f, 0.1f, 0.5f}, Case{25.0f, 30.0f, 0.2f, 1.0f}})
    {
        SCOPED_TRACE(c.bearing);
        sHdrVariableNodeRecord v{};
        v.number = 2;
        v.objectNumber = 5;
        v.offsetA = c.range;
        v.offsetB = c.bearing;
        v.sdA = c.sdRange;
        v.sdB = c.sdBearing;
        sNodeDef n;
        ASSERT_TRUE(MakeNodeFromPolar(Entry(v), &n, true));
        // The expected values use radians, also for the bearing deviation. The bearing runs
        // clockwise from the y axis, so x takes the sine: range 25 at 30 degrees gives x = 12.5
        // and y = 21.651.
        const double t = c.bearing * M_PI / 180.0, st = c.sdBearing * M_PI / 180.0, r = c.range, sr = c.sdRange;
        EXPECT_NEAR(n.x, r * std::sin(t), 1e-5);
        EXPECT_NEAR(n.y, r * std::cos(t), 1e-5);
        // Error propagation of x = r sin t: the bearing part is r cos t times its deviation, the
        // range part sr sin t. For the second case this is 0.3779 and 0.1, together 0.3909; for y
        // the parts are 0.2182 and 0.1732, together 0.2786.
        EXPECT_NEAR(n.sdX, std::sqrt(r * r * std::cos(t) * std::cos(t) * st * st + sr * sr * std::sin(t) * std::sin(t)),
                    1e-6);
        EXPECT_NEAR(n.sdY, std::sqrt(r * r * std::sin(t) * std::sin(t) * st * st + sr * sr * std::cos(t) * std::cos(t)),
                    1e-6);
        // At bearing 0 the two parts separate, so exchanged axes would show: sdX is 10 x 0.5
        // degrees in radians = 0.0873, and sdY is the range deviation 0.1.
        if (c.bearing == 0.0f)
        {
            EXPECT_NEAR(n.sdX, r * st, 1e-6);
            EXPECT_NEAR(n.sdY, sr, 1e-7);
        }
    }
}
} // namespace datum_nodes_test
