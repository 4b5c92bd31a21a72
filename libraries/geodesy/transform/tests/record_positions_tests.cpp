// Record positions through the geo transform on an ED50 / UTM 31N survey:
// record layouts to coordinates, conversions against PROJ, the stored forms of
// node results and grid positions, and the fixed-node updates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/ShortNodeDef.h"
#include "libraries/database/tests/hdr_hex_fixture.h"
#include "libraries/geo2/db/tests/crs_reference_rows.h"
#include "libraries/geo2/db/tests/header_records.h"
#include "libraries/geodesy/transform/GeoTransformBase.h"
#include "libraries/geodesy/datum/PositionRecords.h"
#include "libraries/geodesy/transform/RecordPositions.h"
#include "libraries/geo2/db/tests/crs_systems.h"
#include "libraries/geodesy/transform/tests/record_position_reference_rows.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/util/LatLonText.h"
#include "platform/win32/tests/folders_fixture.h"

namespace record_positions_test
{
using namespace db_test;
namespace g2 = Rux::geo2;
using Rux::Results::sNodeResult;

// A degree of latitude is about 111 km, so this times 0.001 allows about a millimetre on the
// ground. For longitude the same angle is a shorter distance away from the equator, so the check
// is a little stricter there.
constexpr double kMetreInDegrees = 1.0 / 111000.0;

// Counts the conversions that reach the geodetic library.
class CountingTransform : public CGeoTransformBase
{
public:
    void on_initialised() override {}
    using CGeoTransformBase::transform;
    // Both overrides count and then call the base by its qualified name; an unqualified call would
    // come back to the override and never end.
    g2::vertex3d transform(const g2::vertex3d& p, int32_t sd, uint16_t sk, int32_t td, uint16_t tk) override
    {
        ++calls;
        return CGeoTransformBase::transform(p, sd, sk, td, tk);
    }
    g2::vertex3d transform(const g2::vertex3d& p, const std::string& s, uint16_t sk, const std::string& t,
                           uint16_t tk) override
    {
        ++calls;
        return CGeoTransformBase::transform(p, s, sk, t, tk);
    }
    // The count is never reset, but each test gets its own fixture object and so starts from zero.
    int calls = 0;
};

// Every test starts with a transform set up from the ED50 / UTM 31N records, inside a temporary
// folder tree.
class RecordPositionsTest : public rux_test::TempTree
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because MakeDir below creates its folders in the tree
        // that it sets up.
        TempTree::SetUp();
        // The folder variables are redirected before the transform is initialised, so lookups
        // through them end in the temporary tree and not in the real folders of the machine.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "RUX_MACHINE_DATA", "RUX_COMMON_FILES"})
            SetEnv(name, MakeDir(std::string("env/") + name));
        ed50_utm31().add_to(header_);
        t_.init(header_, false);
        // The tests dereference the manager without checking it, so a missing one must stop the
        // test here.
        ASSERT_NE(t_.current_manager(), nullptr);
    }
    // Declared before the transform, so it is destroyed after it.
    CHdrList header_;
    CountingTransform t_;
};

sDMS Dms(double degrees, bool latitude)
{
    sDMS d;
    // The last argument is the largest float below 60; the next float up is 60 itself.
    DegreesToDms(degrees, latitude, d, 59.999996185302734f);
    return d;
}

// The type goes into coordinateKind: 0 for latitude and longitude, 1 for grid, while 2 is used as
// a kind that gives no point. The height kind goes into unitCode. All positions stay zero until
// the caller sets them.
sHdrFixedNodeRecord FixedNode(uint8_t type, uint8_t heightKind)
{
    sHdrFixedNodeRecord r{};
    r.number = 4;
    std::strcpy(r.name, "Pillar");
    r.coordinateKind = type;
    r.unitCode = heightKind;
    return r;
}

// The four heights 12, 11, 10 and 60 all differ, and so do the survey and WGS 84 positions, so a
// result shows which stored field it was read from.
sNodeResult StoredNode()
{
    sNodeResult n = sNodeResult::Default();
    n.nodeId = 3;
    n.status = 0;
    n.latitude = 43.5;
    n.longitude = 2.2;
    n.easting = 435424.45;
    n.northing = 4816845.42;
    n.ellipsoidalHeight = 12.0;
    n.height = 11.0;
    n.gridHeight = 10.0;
    n.wgs84Latitude = 43.49;
    n.wgs84Longitude = 2.19;
    n.wgs84Height = 60.0;
    return n;
}
} // namespace record_positions_test
using namespace record_positions_test;

// A kind is put together from separate bits: for type 1 the position gives 0x000C, height kind 1
// adds 0x2000 and unit 4 adds 0x0400, which makes 0x240C. Type 5 with height kind 7 gives no bits
// at all.
TEST(RecordPositionKinds, FlagTables)
{
    struct Case
    {
        uint32_t type, heightKind, unit;
        uint16_t kind, kindWithUnit;
    };
    const Case cases[] = {
        {0, 0, 3, 0x1202, 0x1202}, {1, 1, 4, 0x200C, 0x240C},  {2, 25, 5, 0x8001, 0x8101},
        {5, 7, 0, 0x0000, 0x0000}, {9, 25, 0, 0x8004, 0x8004}, {0x12345, 0, 0, 0x1000, 0x1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(KindForRecord(c.type, c.heightKind), c.kind);
        // The unit comes before the height kind here, although the shorter function takes the
        // height kind second; swapping the two integers would still compile.
        EXPECT_EQ(KindForRecordWithUnit(c.type, c.unit, c.heightKind), c.kindWithUnit);
    }
    // Only the upper part of the type is kept: of 0x12345 the 0x2345 is dropped.
    EXPECT_EQ(TypeBits(0x12345), 0x10000u);
    EXPECT_EQ(ToleranceForRecordKind(0x1212), 0.0001);
    // This value and the next differ by a factor of about 57.2958, the degrees in a radian, so
    // they are one angle in two units.
    EXPECT_EQ(ToleranceForRecordKind(0x8212), 8.993206178094346e-10);
    EXPECT_EQ(ToleranceForRecordKind(0x8112), 1.5696105811844188e-11);
}

TEST_F(RecordPositionsTest, RecordsToCoordinatesAndUndefinedRecords)
{
    // A geographic fixed node at 52 30 N, 4 15 W.
    sHdrFixedNodeRecord fixed = FixedNode(0, 0);
    fixed.geographicX = Dms(52.5, true);
    fixed.geographicY = Dms(-4.25, false);
    fixed.height = 10.0;
    g2::coordinate c = t_.ToCoordinate(fixed);
    EXPECT_TRUE(c.holds_point());
    EXPECT_EQ(c.kind, 0x1212);
    // The record keeps latitude in geographicX and longitude in geographicY. The coordinate has
    // longitude in x, so the two change places, and west comes out negative.
    EXPECT_DOUBLE_EQ(c.point.x, -4.25);
    EXPECT_DOUBLE_EQ(c.point.y, 52.5);
    EXPECT_DOUBLE_EQ(c.point.z, 10.0);
    EXPECT_EQ(c.datum_name, "ED50");

    // A DGPS station as a file stores it, written out by hand: station 6 on
    // ellipsoid number 2 (WGS 84) at 51 N, 1 30 E; the height 45 is the double
    // at 56, whose first four bytes are zero.
    const hdrhex::Bytes stored = hdrhex::SparseRecord(112, {
                                                               {4, "06000000 53686f726500"},
                                                               {20, "02000000"},
                                                               {24, "33000000 00000000 00000000 4e000000"},
                                                               {40, "01000000 1e000000 00000000 45000000"},
                                                               {56, "0000000000804640"},
                                                           });
    sHdrDgpsSourceRecord station;
    // The size is checked before the copy, because memcpy would otherwise read past a shorter
    // buffer.
    ASSERT_EQ(stored.size(), sizeof station);
    std::memcpy(&station, stored.data(), sizeof station);
    c = t_.ToCoordinate(station);
    EXPECT_EQ(c.kind, 0x8212);
    // One degree and 30 minutes give 1 + 30 / 60 = 1.5.
    EXPECT_DOUBLE_EQ(c.point.x, 1.5);
    EXPECT_DOUBLE_EQ(c.point.y, 51.0);
    EXPECT_DOUBLE_EQ(c.point.z, 45.0);
    EXPECT_EQ(c.datum_name, "WGS 84");

    // Records that define no point: the empty coordinate, and zeros with no conversion.
    sHdrFixedNodeRecord type2 = fixed;
    type2.coordinateKind = 2;
    // The nonzero x here, like the values in the other records, ensures that a zero result cannot
    // simply be the record's own content.
    sNodeDef kind3{};
    kind3.id = 7;
    kind3.type = 3;
    kind3.x = 5.0;
    sShortNodeDef shortType5{};
    shortType5.id = 1;
    shortType5.coordinateKind = 5;
    sCartesianPositionRecord twoCoordinates{};
    twoCoordinates.node = 1;
    twoCoordinates.crd = 2;
    twoCoordinates.XR = 4e6;
    sNodeResult notComputed = StoredNode();
    notComputed.status = sNodeResult::kNotComputed;
    // The earlier part of the test may already have converted something, so the count is compared
    // with this value and not with zero.
    const int before = t_.calls;
    for (const g2::vertex3d& p :
         {t_.TransformRecord(type2, -2, 0x8212), t_.TransformRecord(kind3, -2, 0x8212),
          t_.TransformRecord(shortType5, -2, 0x8212), t_.TransformRecord(twoCoordinates, -2, 0x8212),
          t_.TransformRecord(notComputed, -2, 0x8212)})
    {
        // All five transforms have run before the first pass of the loop, since the list is built
        // first. Each must give the zero point.
        EXPECT_EQ(p.x, 0.0);
        EXPECT_EQ(p.y, 0.0);
        EXPECT_EQ(p.z, 0.0);
    }
    EXPECT_EQ(t_.calls, before);
    EXPECT_FALSE(t_.ToCoordinate(type2).holds_point());

    // A node definition keeps latitude first; the coordinate takes longitude first.
    sNodeDef node{};
    node.id = 20004;
    node.type = 2;
    node.coordinateKind = 0;
    node.unitCode = 25;
    node.x = 42.5;
    node.y = 2.25;
    c = t_.ToCoordinate(node);
    // Here the height kind comes from unitCode 25, which supplies the 0x8000 bit, where the fixed
    // node with 0 above had 0x1000.
    EXPECT_EQ(c.kind, 0x8212);
    EXPECT_DOUBLE_EQ(c.point.x, 2.25);
    EXPECT_DOUBLE_EQ(c.point.y, 42.5);
}

TEST_F(RecordPositionsTest, ConversionsAgreeWithProj)
{
    for (const RecordPositionRow& row : kGridToWgs84Rows)
    {
        SCOPED_TRACE(row.x);
        // A grid fixed node with an ellipsoidal height.
        sHdrFixedNodeRecord fixed = FixedNode(1, 25);
        // In these rows x, y and z are the input, while u and v are the expected longitude and
        // latitude.
        fixed.gridX = row.x;
        fixed.gridY = row.y;
        fixed.height = row.z;
        g2::vertex3d p = t_.TransformRecord(fixed, -2, 0x8212);
        EXPECT_NEAR(p.x, row.u, kMetreInDegrees * 0.001);
        EXPECT_NEAR(p.y, row.v, kMetreInDegrees * 0.001);
        // The same target given by datum name must lead to the same result as the selector -2
        // above.
        p = t_.TransformRecordByName(fixed, t_.current_manager()->wgs84_datum_name(), 0x8212);
        EXPECT_NEAR(p.x, row.u, kMetreInDegrees * 0.001);
        EXPECT_NEAR(p.y, row.v, kMetreInDegrees * 0.001);
    }
    // WGS 84 points onto the grid, against PROJ's forward conversion with heights.
    for (const CrsReferenceRow& row : kCrsReferenceRows)
    {
        if (std::strcmp(row.crs, "ed50_utm31_helmert") != 0)
            continue;
        SCOPED_TRACE(row.lon);
        // A DGPS station given in WGS 84 (datum number 2) comes back onto the grid.
        sHdrDgpsSourceRecord station{};
        station.number = 1;
        station.ellipsoidNumber = 2;
        // Latitude goes into geographicX, while the position values further down take longitude
        // first.
        station.geographicX = Dms(row.lat, true);
        station.geographicY = Dms(row.lon, false);
        station.height = row.h;
        g2::vertex3d p = t_.TransformRecord(station, 0, 0x801C);
        EXPECT_NEAR(p.x, row.x, 0.001);
        EXPECT_NEAR(p.y, row.y, 0.001);

        // Position values in WGS 84 converted in place to the grid.
        sPositionHeader header{};
        header.id = 5;
        // The selector field is unsigned, so -2 is stored as its wrapped value and has to be cast
        // in the comparison below as well.
        header.datumSelector = uint32_t(-2);
        header.heightKind = 25;
        sPositionValues values{};
        // Both parts must be marked as defined; the zeroed values at the end of the test are
        // refused for lack of this.
        values.firstDefined = values.secondDefined = 1;
        values.type = 0;
        values.first = row.lon;
        values.second = row.lat;
        values.height = row.h;
        ASSERT_TRUE(t_.TransformPositionInPlace(header, values, 0, 0x801C));
        // The field started at zero and now holds the selector of the header, not the target
        // selector 0 passed to the call.
        EXPECT_EQ(values.datumSelector, uint32_t(-2));
        // The conversion overwrites its input: first changes from longitude to easting and second
        // from latitude to northing.
        EXPECT_NEAR(values.first, row.x, 0.001);
        EXPECT_NEAR(values.second, row.y, 0.001);
    }
    // With nothing marked as defined the call returns false.
    sPositionValues undefined{};
    EXPECT_FALSE(t_.TransformPositionInPlace(sPositionHeader{}, undefined, 0, 0x801C));
}

// A result already stored in the requested form must be handed out as it is, which the unchanged
// conversion count proves.
TEST_F(RecordPositionsTest, StoredFormsNeedNoConversion)
{
    const sNodeResult n = StoredNode();
    struct Case
    {
        int32_t selector;
        uint16_t kind;
        double x, y, z;
    };
    // The height follows the kind as well as the position: 0x8212 picks 12, 0x8222 and 0x802C pick
    // 11, and 0x000C picks 10. Selector -2 switches to the WGS 84 fields.
    const Case cases[] = {
        {0, 0x8212, 2.2, 43.5, 12.0},
        {0, 0x8222, 2.2, 43.5, 11.0},
        {0, 0x802C, 435424.45, 4816845.42, 11.0},
        {0, 0x000C, 435424.45, 4816845.42, 10.0},
        {-2, 0x8212, 2.19, 43.49, 60.0},
    };
    const std::string survey = t_.current_manager()->survey_datum_name();
    const std::string wgs84 = t_.current_manager()->wgs84_datum_name();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // Each form is requested by selector and by datum name, and both must find the same stored
        // fields.
        for (const g2::vertex3d& p : {t_.TransformRecord(n, c.selector, c.kind),
                                      t_.TransformRecordByName(n, c.selector == 0 ? survey : wgs84, c.kind)})
        {
            // Exact comparison is right here, because stored values are passed through without any
            // arithmetic.
            EXPECT_EQ(p.x, c.x);
            EXPECT_EQ(p.y, c.y);
            EXPECT_EQ(p.z, c.z);
        }
    }
    sGridPositionRecord g{};
    g.id = 1;
    g.latitude = 1.0;
    g.longitude = 2.0;
    g.height = 3.0;
    g.easting = 4.0;
    g.northing = 5.0;
    // The stored latitude is 1 and the longitude 2, so x = 2 shows that longitude comes first. The
    // next check reads the northing, 5, as y.
    EXPECT_EQ(t_.TransformRecord(g, 0, 0x8222).x, 2.0);
    EXPECT_EQ(t_.TransformRecordByName(g, survey, 0x802C).y, 5.0);
    // This covers all the requests above, both the node results and the grid record, and shows
    // that setting up the transform was not counted either.
    EXPECT_EQ(t_.calls, 0);
    // Any other form is converted from the grid position.
    const g2::vertex3d p = t_.TransformRecord(n, -2, 0x8011);
    EXPECT_EQ(t_.calls, 1);
    // The result is a geocentric position in metres, so its length must be about the Earth's
    // radius. Degrees or grid values would be far shorter.
    EXPECT_GT(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 6.3e6);
}

TEST_F(RecordPositionsTest, FixedNodeUpdatesAndDifferences)
{
    // A geographic node on the survey datum gets its grid position.
    for (const RecordPositionRow& row : kEd50ToGridRows)
    {
        sHdrFixedNodeRecord r = FixedNode(0, 25);
        // Here row.y is the latitude and row.x the longitude, while u and v are the expected grid
        // position.
        r.geographicX = Dms(row.y, true);
        r.geographicY = Dms(row.x, false);
        r.height = row.z;
        ASSERT_TRUE(t_.UpdateFixedNodePosition(r));
        EXPECT_NEAR(r.gridX, row.u, 0.001);
        EXPECT_NEAR(r.gridY, row.v, 0.001);
    }
    // A grid node gets its latitude and longitude.
    for (const RecordPositionRow& row : kGridToEd50Rows)
    {
        sHdrFixedNodeRecord r = FixedNode(1, 25);
        r.gridX = row.x;
        r.gridY = row.y;
        r.height = row.z;
        ASSERT_TRUE(t_.UpdateFixedNodePosition(r));
        // The result is stored as degrees, minutes and seconds, so it is turned back into degrees
        // before the comparison with v, the latitude.
        EXPECT_NEAR(DmsToDegrees(r.geographicX), row.v, kMetreInDegrees * 0.001);
        EXPECT_NEAR(DmsToDegrees(r.geographicY), row.u, kMetreInDegrees * 0.001);
        // The area lies north of the equator and east of Greenwich, so both letters must be
        // written along with the angles.
        EXPECT_EQ(r.geographicX.hemisphere, 'N');
        EXPECT_EQ(r.geographicY.hemisphere, 'E');
    }
    // A geographic node off the survey datum has no grid position.
    sHdrFixedNodeRecord off = FixedNode(0, 25);
    // A horizontal datum other than 0 takes the node off the survey datum.
    off.heightModel.horizontal_datum = 1;
    off.geographicX = Dms(42.0, true);
    off.geographicY = Dms(3.0, false);
    // The old values are nonzero, so the zeros expected below prove that the update clears a stale
    // grid position. It still returns true.
    off.gridX = off.gridY = 99.0;
    ASSERT_TRUE(t_.UpdateFixedNodePosition(off));
    EXPECT_EQ(off.gridX, 0.0);
    EXPECT_EQ(off.gridY, 0.0);
    sHdrFixedNodeRecord type2 = FixedNode(2, 25);
    // Type 2 has no position to update, so the call reports false.
    EXPECT_FALSE(t_.UpdateFixedNodePosition(type2));

    // Without a vertical model the height is the two stored terms.
    sHdrFixedNodeRecord terms = FixedNode(1, 25);
    terms.gridX = 500000.0;
    terms.gridY = 4650000.0;
    const double a = 1.5, b = -0.25;
    // The two terms are written as raw doubles at byte offsets 664 and 672, so these numbers must
    // follow any change to the record's layout. memcpy avoids writing through a cast double
    // pointer.
    std::memcpy(reinterpret_cast<char*>(&terms) + 664, &a, 8);
    std::memcpy(reinterpret_cast<char*>(&terms) + 672, &b, 8);
    ASSERT_TRUE(t_.ReduceFixedNodeHeight(terms));
    // The height starts at zero and becomes the sum 1.5 + (-0.25) = 1.25.
    EXPECT_DOUBLE_EQ(terms.height, 1.25);

    sNodeDef p{}, q{};
    p.id = 20001;
    p.type = q.type = 2;
    p.coordinateKind = q.coordinateKind = 1;
    p.unitCode = q.unitCode = 25;
    p.x = 500010.0;
    p.y = 4650020.0;
    p.z = 3.0;
    // This replaces everything set in q so far, including its id, so both definitions are now the
    // same node.
    q = p;
    EXPECT_EQ(t_.NodeDefDifference(p, q).x, 0.0);
    // The new id makes q a different node; its coordinates are then changed to give a known
    // difference.
    q.id = 20002;
    q.x = 500000.0;
    q.y = 4650000.0;
    q.z = 1.0;
    const g2::vertex3d d = t_.NodeDefDifference(p, q);
    // The result is p minus q: 500010 - 500000 = 10, 4650020 - 4650000 = 20 and 3 - 1 = 2.
    EXPECT_NEAR(d.x, 10.0, 1e-6);
    EXPECT_NEAR(d.y, 20.0, 1e-6);
    EXPECT_NEAR(d.z, 2.0, 1e-6);
}
