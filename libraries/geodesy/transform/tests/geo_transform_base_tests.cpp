// The transform front end: its three loads, its error lines, the kind filter, datum and
// vertical-datum resolution, the height operations and the shared library start.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "libraries/database/HdrList.h"
#include "libraries/geo2/db/tests/crs_reference_rows.h"
#include "libraries/geo2/db/tests/header_records.h"
#include "libraries/geo2/init/geo2_init.h"
#include "libraries/geodesy/datum/GeodeticLibrary.h"
#include "libraries/geodesy/transform/GeoTransformBase.h"
#include "libraries/geo2/db/tests/crs_systems.h"
#include "platform/win32/tests/folders_fixture.h"

namespace
{
using namespace db_test;
namespace g2 = Rux::geo2;

class CountingTransform : public CGeoTransformBase
{
public:
    void on_initialised() override { ++initialised; }
    int initialised = 0;
};

header_block survey_block()
{
    header_block b = db_test::ed50_utm31();
    b.add(1, survey_unit("not geodetic", 1.0)); // left out of the index
    return b;
}

const std::string kWgs84Wkt =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],)"
    R"(UNIT["degree",0.0174532925199433]])";

// Converts the first ED50 / UTM 31N reference point from WGS 84 into the grid.
void expect_reference_point(CGeoTransformBase& t)
{
    const CrsReferenceRow& row = kCrsReferenceRows[0];
    ASSERT_STREQ(row.crs, "ed50_utm31_helmert");
    ASSERT_TRUE(t.set_up_wgs84_to_grid());
    const g2::vertex3d r = t.apply({row.lon, row.lat, row.h});
    EXPECT_NEAR(r.x, row.x, 0.001);
    EXPECT_NEAR(r.y, row.y, 0.001);
}

class GeoTransformBaseTest : public rux_test::TempTree
{
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "RUX_MACHINE_DATA", "RUX_COMMON_FILES"})
            SetEnv(name, MakeDir(std::string("env/") + name));
        users_ = GeodeticLibraryUsers();
        survey_block().add_to(header_);
    }
    void TearDown() override
    {
        EXPECT_EQ(GeodeticLibraryUsers(), users_);
        TempTree::TearDown();
    }
    CHdrList header_;
    int users_ = 0;
};

} // namespace

TEST(GeoTransformBase, HeaderIndexHoldsOnlyGeodeticRecords)
{
    CHdrList list;
    survey_block().add_to(list);
    const g2::db::record_index index = CGeoTransformBase::BuildGeodeticRecordIndex(list);
    EXPECT_EQ(index.count(1), 0u);
    ASSERT_EQ(index.at(13).size(), 2u);
    EXPECT_EQ(index.at(13)[1].size, sizeof(sHdrEllipsoidRecord));
    EXPECT_EQ(index.at(17).size(), 1u);
}

TEST_F(GeoTransformBaseTest, ThreeLoadsAndTheirFailures)
{
    // Header list and database file give the same system.
    CountingTransform fromHeader;
    fromHeader.init(header_, true);
    EXPECT_EQ(fromHeader.initialised, 1);
    EXPECT_TRUE(fromHeader.keep_kind_bit_20);
    EXPECT_TRUE(fromHeader.library_started);
    EXPECT_TRUE(g2::geo2_is_initialized());
    expect_reference_point(fromHeader);
    EXPECT_NE(fromHeader.get_wkt_string().find("UTM zone 31N"), std::string::npos);

    write_file(Path("survey.db"), survey_block().database());
    CountingTransform fromFile;
    fromFile.init(std::filesystem::path(Path("survey.db")), false);
    EXPECT_EQ(fromFile.initialised, 1);
    expect_reference_point(fromFile);

    // A missing file: one line, no manager, the hook not called.
    CountingTransform missing;
    missing.keep_kind_bit_20 = true;
    testing::internal::CaptureStderr();
    missing.init(std::filesystem::path(Path("missing.db")), false);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "CGeoTransformBase::init (boost::filesystem::path& database) - zlt parser - could not open file stream\n");
    EXPECT_EQ(missing.initialised, 0);
    EXPECT_EQ(missing.managers().size(), 0);
    EXPECT_TRUE(missing.keep_kind_bit_20);
    EXPECT_TRUE(missing.library_started);

    // WKT that does not read: no manager, yet the hook runs and the bit is taken.
    CountingTransform wkt;
    wkt.init(std::string("GEOGCS[broken"), true);
    EXPECT_EQ(wkt.initialised, 1);
    EXPECT_EQ(wkt.current_manager(), nullptr);
    EXPECT_TRUE(wkt.keep_kind_bit_20);
    EXPECT_EQ(wkt.get_wkt_string(), "");
    wkt.init(kWgs84Wkt, false);
    EXPECT_EQ(wkt.managers().size(), 1);
    EXPECT_EQ(wkt.current_manager()->get_datum(0)->name, "WGS 84");
}

TEST_F(GeoTransformBaseTest, KindsSelectorsAndDatumLookups)
{
    CountingTransform t;
    EXPECT_EQ(t.filter_kind(0x8222), 0x8202);
    t.enable_kind_bit_20();
    EXPECT_EQ(t.filter_kind(0x8222), 0x8222);
    t.disable_kind_bit_20();

    // Without a manager: the selector itself and the library's default datum.
    EXPECT_EQ(t.resolve_datum(5), 5);
    EXPECT_EQ(t.get_datum(7).name, g2::geodetic_datum().name);
    EXPECT_EQ(t.get_ellipsoid(7).a, g2::geodetic_datum().ellipsoid.a);
    // The plain difference while no definition was ever set.
    const g2::vertex3d d = t.grid_difference({10, 20, 3}, {4, 5, 1}, 0x0212);
    EXPECT_EQ(d.x, 6.0);
    EXPECT_EQ(d.y, 15.0);
    EXPECT_EQ(d.z, 2.0);

    // Three managers of which only the third has a third datum.
    t.init(kWgs84Wkt, false);
    t.init(kWgs84Wkt, false);
    header_block three = survey_block();
    three.add(13, datum(3, "ETRS89", "GRS 1980", 6378137.0, 298.257222101));
    CHdrList list;
    three.add_to(list);
    t.init(list, false);
    ASSERT_EQ(t.managers().size(), 3);
    EXPECT_EQ(t.resolve_datum(-2), t.resolve_datum(-1));
    EXPECT_EQ(t.resolve_datum(0), 0);
    EXPECT_EQ(t.get_datum(0).name, "ED50");
    sDatumDef def{};
    def.level_model = 1000;
    def.horizontal_datum = 2;
    EXPECT_EQ(t.get_horizontal_datum_index(def), 2);
    def.horizontal_datum = 5;
    EXPECT_EQ(t.get_horizontal_datum_index(def), -1);
    EXPECT_EQ(t.get_horizontal_datum(def), nullptr);

    // Vertical datums: a definition with nothing in force clears the vertical datum.
    def.horizontal_datum = 0;
    EXPECT_EQ(t.get_vertical_datum(def), nullptr);
    EXPECT_EQ(t.get_vertical_datum_index(def), -1);
    EXPECT_EQ(t.init_vertical_datum(def), t.is_valid());
    EXPECT_EQ(t.current_manager()->item_name(g2::item_kind::vertical_datum, false), "");
    sDatumDef offset = def;
    offset.fixed_offset = 2.5;
    // A copy of the first manager (the WGS 84 one) takes the definition; the answer is the
    // transform's validity, and nothing is set up yet.
    EXPECT_FALSE(t.init_coordinate_manager(offset));
    EXPECT_EQ(t.managers().size(), 4);
    EXPECT_EQ(t.current_manager()->get_datum(0)->name, "WGS 84");
    EXPECT_EQ(t.current_index(), 3);
    EXPECT_NE(t.get_vertical_datum(offset), nullptr);
    EXPECT_EQ(t.get_vertical_datum_index(offset), 3);
    EXPECT_TRUE(t.check_vertical_datums(offset, offset));
    EXPECT_FALSE(t.check_vertical_datums(offset, def));

    // The transform from the definition's datum to the survey datum's heights.
    ASSERT_TRUE(t.init_coordinate_transform(offset));
    EXPECT_TRUE(t.is_set_up());
    // On the projected system, heights reduce by the fixed offset of the target's vertical datum:
    // the separation with the sign of flag 1, the reduction with the other.
    t.select(2);
    ASSERT_TRUE(t.init_vertical_datum(offset));
    ASSERT_TRUE(t.init_coordinate_transform(offset));
    const g2::vertex3d g{500000.0, 4600000.0, 10.0};
    for (uint16_t kind : {0x802C, 0x102C, 0x1024})
    {
        SCOPED_TRACE(kind);
        EXPECT_DOUBLE_EQ(t.vertical_separation(g, kind), 2.5);
        EXPECT_DOUBLE_EQ(t.vertical_separation(g, 0, kind), 2.5);
        EXPECT_DOUBLE_EQ(t.reduce_height(g, kind).z, 12.5);
        EXPECT_DOUBLE_EQ(t.reduce_height(g, 0, kind).z, 12.5);
    }
    // Points already in a grid kind differ plainly.
    EXPECT_EQ(t.grid_difference({10, 20, 3}, {4, 5, 1}, 0x1024).x, 6.0);
}

TEST_F(GeoTransformBaseTest, DestroyingOneTransformLeavesTheOtherRunning)
{
    auto first = std::make_unique<CountingTransform>();
    CountingTransform second;
    first->init(header_, false);
    second.init(header_, false);
    EXPECT_EQ(GeodeticLibraryUsers(), users_ + 2);
    // A second init keeps the one count the object holds.
    second.init(header_, false);
    EXPECT_EQ(GeodeticLibraryUsers(), users_ + 2);
    // A copy holds none.
    {
        const CountingTransform copy(second);
        EXPECT_FALSE(copy.library_started);
    }
    first.reset();
    EXPECT_EQ(GeodeticLibraryUsers(), users_ + 1);
    EXPECT_TRUE(g2::geo2_is_initialized());
    expect_reference_point(second);
}
