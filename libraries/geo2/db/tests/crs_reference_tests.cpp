// Coordinate systems stored as geodetic header records, decoded into a coordinate manager and
// converted from WGS 84 into their grid, against PROJ with the same parameters
// (tools/make_crs_references.py): 1 mm.
#include <gtest/gtest.h>

#include "rux_build_paths.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <functional>
#include <map>
#include <string>

#include "libraries/geo2/db/tests/crs_reference_rows.h"
#include "libraries/geo2/db/tests/crs_systems.h"
#include "libraries/geo2/db/tests/header_records.h"
#include "libraries/geo2/db/zlt_parser.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/operations/geoid_registry.h"
#include "libraries/geo2/shift/geoid_models.h"
#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/shift/shift_definition.h"

namespace
{
using namespace db_test;
namespace g2 = Rux::geo2;
} // namespace

// Each reference row names a system, whose builder supplies the header records. The records are
// decoded into a fresh manager, and the row's WGS 84 position is converted and compared with the
// expected grid position. A failed ASSERT leaves the whole test, so the rows after it are not
// tried.
TEST(CrsReferences, HeaderRecordsConvertAsProjDoes)
{
  const auto builders = systems();
  for (const CrsReferenceRow& row : kCrsReferenceRows)
  {
    SCOPED_TRACE(row.crs);
    const std::string name = row.crs;
    // Rows skipped here must be taken up by name in one of the CrsCatalogue tests, or nothing
    // compares them.
    if (name == "ntf_rgf93_ntv2" || name == "wgs84_utm31_egm96" || name == "wgs84_utm31_egm96_level" ||
        name == "etrs89_ostn15" || name == "nad83_harn")
      continue; // needs the model catalogues: CrsCatalogue below
    const auto builder = builders.find(row.crs);
    ASSERT_NE(builder, builders.end());
    // The index holds views of payloads rather than copies, so the block is kept in a variable
    // that outlives the init call.
    const header_block block = builder->second();
    g2::coordinate_manager manager;
    g2::db::init(block.index(), &manager, true);
    if (std::string(row.crs) == "pseudo_rd")
    {
      // The national grid's correction is read from two grid files that are not shipped
      // here: the system converts as the bare projection once they are taken away.
      const auto* correction = dynamic_cast<const g2::shift_rdnaptrans*>(manager.get_shift_grid());
      // The cast gives null both for a missing grid and for a grid of another type, so this must
      // stop the test before the file names are read.
      ASSERT_NE(correction, nullptr);
      EXPECT_EQ(correction->first_file(), "RDNAPTRANSX2C.grd");
      EXPECT_EQ(correction->second_file, "RDNAPTRANSY2C.grd");
      // Taking the correction away is followed by build_operations, so that the transform below is
      // set up from operations that match the changed manager.
      manager.set_shift_grid(nullptr, false);
      manager.build_operations();
    }

    g2::coordinate_transform t;
    ASSERT_EQ(t.use_manager(manager), 0);
    ASSERT_TRUE(t.set_up_wgs84_to_grid());
    const g2::vertex3d r = t.apply({row.lon, row.lat, row.h});
    EXPECT_TRUE(t.succeeded());
    // 1 mm in the grid's unit.
    const double tolerance = std::string(row.crs) == "tm_us_feet" ? 0.001 / kUsFoot : 0.001;
    // For the system in US survey feet 1 mm is about 0.00328 of a unit. The same tolerance is used
    // for the height.
    EXPECT_NEAR(r.x, row.x, tolerance);
    EXPECT_NEAR(r.y, row.y, tolerance);
    EXPECT_NEAR(r.z, row.z, tolerance);
  }
}

namespace
{

// The raw string needs the w delimiter because "(IGN)" is followed by a quote, which would end a
// plain raw string early.
const char* const kNtfWkt = R"w(GEOGCS["NTF",DATUM["NTF",SPHEROID["Clarke 1880 (IGN)",6378249.2,293.4660212936269]]])w";
const char* const kGrs80Wkt = R"(GEOGCS["RGF93",DATUM["RGF93",SPHEROID["GRS 1980",6378137,298.257222101]]])";
const char* const kNad27Wkt = R"(GEOGCS["NAD27",DATUM["NAD27",SPHEROID["Clarke 1866",6378206.4,294.9786982]]])";

// Builds the WKT text of one catalogue entry. The method code sits inside PARAM_MT, while the two
// authorities at the end belong to the entry itself: a fixed EPSG code 1234, which the tests look
// for to prove that a definition came from the catalogue, and the RUX id by which header records
// refer to it. The params text is inserted as it is, so it must bring its own commas between
// parameters but none at its ends.
std::string shift_model(const std::string& name, const std::string& source, const std::string& target,
                        const std::string& params, int method, int id)
{
  return "TRANSFORM[\"" + name + "\"," + source + "," + target + ",PARAM_MT[\"m\"," + params +
         ",AUTHORITY[\"EPSG\",\"" + std::to_string(method) + "\"]],AUTHORITY[\"EPSG\",\"1234\"],AUTHORITY[\"RUX\",\"" +
         std::to_string(id) + "\"]]";
}

// An installation whose data folder holds a small shift-model catalogue: an NTv2 grid and a
// NADCON pair.
class CrsCatalogue : public ::testing::Test
{
protected:
  // The order matters: folders and settings first, then the model files, then the geoid registry,
  // and the catalogues last, when everything they may look up is in place.
  void SetUp() override
  {
    // The process id keeps test programs running side by side out of each other's folder. Tests
    // within one process reuse the name, which works because TearDown removes the folder.
    folder_ = std::filesystem::temp_directory_path() / ("crs_catalogue_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_ / "Shift");
    std::filesystem::create_directories(folder_ / "NadCon");
    // An empty store is installed first, so the paths set below do not mix with settings left by
    // another test.
    g2::settings::install(g2::settings_store{});
    g2::settings::set_path(g2::path_project, folder_.string() + "/");
    g2::settings::set_directory(g2::directory_shift, "Shift");
    g2::settings::set_directory(g2::directory_nadcon, "NadCon");
    g2::settings::set_directory(g2::directory_geoid, "Geoid");
    std::filesystem::create_directories(folder_ / "Geoid");
    // EGM96 catalogued twice: as geoid model 13 and as level model 1001.
    for (const char* id : {"13", "1001"})
      write(
          std::string("Geoid/egm96_") + id + ".wkt",
          std::string(
              R"w(TRANSFORM["EGM96 to height",GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]]],)w"
              R"w(VERT_CS["EGM96 height",VERT_DATUM["EGM96 geoid",2005],AUTHORITY["EPSG","5773"]],)w"
              R"w(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","EGM96 (World)"],)w"
              R"w(PARAMETER["geoid_model_file","egm96_15.gtx"],PARAMETER["file_format","gtx"],)w"
              R"w(PARAMETER["interpolation_method","bilinear"],)w"
              R"w(PARAMETER["file_unit",UNIT["degree",0.0174532925199433]],UNIT["metre",1]],)w"
              R"w(AUTHORITY["EPSG","10084"],AUTHORITY["RUX",")w") +
              id + "\"]]");
    // Id 700 is what the NTv2 test puts in its shift record. Method 9615 is given here because
    // that record leaves its own method at 0.
    write("Shift/ntv2.wkt", shift_model("NTF to RGF93", kNtfWkt, kGrs80Wkt,
                                        R"(PARAMETER["latitude_longitude_difference_file","ntf_r93.gsb"])", 9615, 700));
    // Id 710 is used by a datum record rather than a shift record, in the HARN test.
    write("NadCon/harn.wkt", shift_model("NAD83 to NAD83 (HARN)", kGrs80Wkt, kGrs80Wkt,
                                         R"(PARAMETER["latitude_difference_file","linhpgn.las"],)"
                                         R"(PARAMETER["longitude_difference_file","linhpgn.los"])",
                                         9613, 710));
    for (const char* file : {"linhpgn.las", "linhpgn.los"})
      std::filesystem::copy_file(std::filesystem::path(RUX_TESTDATA_DIR) / "harn" / file, folder_ / "NadCon" / file);
    // The conus grid files are not placed in the folder. The test of entry 701 checks which datums
    // the transformation joins and converts no point.
    write("NadCon/conus.wkt", shift_model("NAD27 to NAD83", kNad27Wkt, kGrs80Wkt,
                                          R"(PARAMETER["latitude_difference_file","conus.las"],)"
                                          R"(PARAMETER["longitude_difference_file","conus.los"])",
                                          9613, 701));
    // The PROJ grids are optional. When the folder is unknown or a grid is missing nothing is
    // copied, and the tests that need it look for the file and skip themselves. The file name is
    // appended directly, so the folder has to end in a separator.
    const std::string proj = g2::settings::proj_data_folder();
    if (!proj.empty() && std::filesystem::exists(proj + "ntf_r93.gsb"))
      std::filesystem::copy_file(proj + "ntf_r93.gsb", folder_ / "Shift" / "ntf_r93.gsb");
    // A link spares copying the grid. The existence check in the test follows the link, and
    // remove_all deletes the link without touching the installed file.
    if (!proj.empty() && std::filesystem::exists(proj + "egm96_15.gtx"))
      std::filesystem::create_symlink(proj + "egm96_15.gtx", folder_ / "Geoid" / "egm96_15.gtx");
    // Emptying the registry before the filler is set keeps evaluators of an earlier test from
    // being used with this folder.
    g2::geoid_evaluator_registry::destroy_registry();
    g2::geoid_evaluator_registry::set_filler(g2::register_geoid_prototypes);
    g2::start_model_catalogues();
  }
  // Undoes SetUp from the end: the catalogues stop while the settings and files still exist, and
  // the folder goes last. The empty settings keep later tests from being led to a deleted folder.
  void TearDown() override
  {
    g2::stop_model_catalogues();
    g2::geoid_evaluator_registry::set_filler(nullptr);
    g2::geoid_evaluator_registry::destroy_registry();
    g2::settings::install(g2::settings_store{});
    std::filesystem::remove_all(folder_);
  }
  // The subfolder must exist already, as ofstream creates files but not folders. The temporary
  // stream closes at the end of the statement, so the text is in the file before the catalogues
  // start.
  void write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }
  std::filesystem::path folder_;
};

} // namespace

// The shift record gives neither parameters nor a method, just catalogue id 700, so a correct
// result shows that the id was followed to the entry and its grid file.
TEST_F(CrsCatalogue, Ntv2ShiftByCatalogueIdAgainstCct)
{
  if (!std::filesystem::exists(folder_ / "Shift" / "ntf_r93.gsb"))
    GTEST_SKIP() << "proj-data grid ntf_r93.gsb is not installed";
  header_block b;
  b.add(153, survey_unit("metre", 1.0));
  b.add(13, datum(1, "NTF", "Clarke 1880 (IGN)", 6378249.2, 293.4660212936269));
  b.add(13, datum(2, "RGF93", "GRS 1980", 6378137.0, 298.257222101));
  b.add(16, projection(1000, "Geographical grid"));
  b.add(206, shift(1, 2, kZero, 0, 0, 700)); // the method comes from the catalogue entry
  g2::coordinate_manager manager;
  g2::db::init(b.index(), &manager, true);
  const g2::transformation_definition* d = manager.transformation_at(0);
  ASSERT_NE(d, nullptr);
  // The definition carries the entry's EPSG code.
  EXPECT_EQ(d->authority.name, "EPSG");
  // 1234 is written by shift_model and appears in none of the records above.
  EXPECT_EQ(d->authority.code, 1234);

  g2::coordinate_transform t;
  t.use_manager(manager);
  ASSERT_TRUE(t.set_up("NTF", 0x0212, "RGF93", 0x0212));
  // Counting the matched rows keeps the test from passing when the reference table has no row of
  // this name.
  int rows = 0;
  for (const CrsReferenceRow& row : kCrsReferenceRows)
  {
    if (std::string(row.crs) != "ntf_rgf93_ntv2")
      continue;
    ++rows;
    const g2::vertex3d r = t.apply({row.lon, row.lat, row.h});
    EXPECT_TRUE(t.succeeded());
    EXPECT_NEAR(r.x, row.x, 1e-9);
    EXPECT_NEAR(r.y, row.y, 1e-9);
  }
  EXPECT_EQ(rows, 3);
}

// Runs once with and once without an "NAD83 (1986)" datum in the block, to show both the reversal
// of the stored direction and the choice of the target datum.
TEST_F(CrsCatalogue, NadconShiftTowardsNad83Of1986)
{
  // Stored from NAD83 to NAD27: the grid runs from NAD27, to NAD83 (1986) where that datum exists.
  for (const bool with1986 : {true, false})
  {
    SCOPED_TRACE(with1986);
    header_block b;
    b.add(153, survey_unit("metre", 1.0));
    b.add(13, datum(1, "NAD83", "GRS 1980", 6378137.0, 298.257222101));
    b.add(13, datum(2, "NAD27", "Clarke 1866", 6378206.4, 294.9786982));
    if (with1986)
      b.add(13, datum(3, "NAD83 (1986)", "GRS 1980", 6378137.0, 298.257222101));
    // From datum 1 to datum 2, with method number 2, which is what shift_code_of_epsg_method gives
    // for 9613 when the name lacks "hpgn", and catalogue id 701.
    b.add(206, shift(1, 2, kZero, 0, 2, 701));
    g2::coordinate_manager manager;
    g2::db::init(b.index(), &manager, false);
    // The third datum must not bring a transformation of its own, so the count is 1 in both
    // passes.
    ASSERT_EQ(manager.transformation_count(), 1);
    EXPECT_NE(manager.find_transformation("NAD27", with1986 ? "NAD83 (1986)" : "NAD83"), nullptr);
  }
}

// Builds a UTM zone 31N system with a chart datum made of a geoid model, an optional level model
// and an optional fixed offset, and checks how many models the decoder makes of it as well as the
// converted heights.
TEST_F(CrsCatalogue, ChartDatumOnGeoidLevelAndOffsetAgainstCct)
{
  if (!std::filesystem::exists(folder_ / "Geoid" / "egm96_15.gtx"))
    GTEST_SKIP() << "proj-data grid egm96_15.gtx is not installed";
  const auto system = [](double offset, bool level) {
    header_block b;
    b.add(153, survey_unit("metre", 1.0));
    b.add(13, datum(1, "WGS 84", "WGS 84", 6378137.0, 298.257223563));
    b.add(16, projection(1, "UTM zone 31N"));
    // Value initialisation leaves the fields not set below at zero.
    sHdrTransverseMercatorRecord tm{};
    tm.centralMeridian = lon(3.0);
    tm.latitudeOfOrigin = lat(0.0);
    tm.falseEasting = 500000.0;
    tm.scaleFactor = 0.9996;
    b.add(17, tm);
    sHdrChartDatumRecord chart{};
    chart.head[2] = -999;
    sDatumDef& d = chart.datumDefs[0];
    // 13 is the RUX id of the first EGM96 entry written in SetUp.
    d.geoid_model = 13;
    put_text(d.geoid_name, "egm96_15.gtx");
    // 1001 is the RUX id of the second EGM96 entry. With 1000 no level model is expected, as the
    // model count below shows, and the second datum definition is given 1000 for the same effect.
    d.level_model = level ? 1001 : 1000;
    if (level)
      put_text(d.level_name, "egm96_15.gtx");
    d.fixed_offset = offset;
    chart.datumDefs[1].level_model = 1000;
    b.add(228, chart);
    return b;
  };
  // The first two cases share their reference rows, because the offset is not part of the expected
  // heights and is subtracted in the comparison.
  const struct
  {
    double offset;
    bool level;
    const char* rows;
  } cases[] = {
      {0.0, false, "wgs84_utm31_egm96"}, {1.5, false, "wgs84_utm31_egm96"}, {1.5, true, "wgs84_utm31_egm96_level"}};
  for (const auto& c : cases)
  {
    const double offset = c.offset;
    SCOPED_TRACE(c.rows + std::string(" ") + std::to_string(offset));
    g2::coordinate_manager manager;
    // The block is a temporary that lives until the end of this statement, so the payload views
    // stay valid throughout init.
    g2::db::init(system(offset, c.level).index(), &manager, true);
    ASSERT_NE(manager.survey_vertical_datum(), nullptr);
    // One geoid model, plus one for a nonzero offset and one for a level model: 1, 2 and 3 for the
    // three cases.
    EXPECT_EQ(manager.survey_vertical_datum()->models().size(), 1u + (offset != 0.0) + c.level);
    EXPECT_NE(manager.item_name(g2::item_kind::vertical_datum, false), "");
    g2::coordinate_transform t;
    t.use_manager(manager);
    ASSERT_TRUE(t.set_up_wgs84_to_grid());
    int rows = 0;
    for (const CrsReferenceRow& row : kCrsReferenceRows)
    {
      if (std::string(row.crs) != c.rows)
        continue;
      ++rows;
      const g2::vertex3d r = t.apply({row.lon, row.lat, row.h});
      EXPECT_TRUE(t.succeeded());
      EXPECT_NEAR(r.x, row.x, 0.001);
      EXPECT_NEAR(r.y, row.y, 0.001);
      // The chart datum lies the fixed offset above the geoid.
      EXPECT_NEAR(r.z, row.z - offset, 0.001);
    }
    EXPECT_EQ(rows, 2);
  }
}

// Goes from geographic ETRS89 to the OSGB 1936 grid, so datum shift and projection are tested
// together, to 1 mm.
TEST_F(CrsCatalogue, Ostn15OverTheNationalGridAgainstPython)
{
  // These files arrive after SetUp has started the catalogues. That is enough here, since the
  // shift record below names its method directly and refers to no catalogue entry.
  for (const char* file : {"OSTN15E.BIN", "OSTN15N.BIN"})
    std::filesystem::copy_file(std::filesystem::path(RUX_TESTDATA_DIR) / "ostn15" / file, folder_ / "Shift" / file);
  header_block b;
  b.add(153, survey_unit("metre", 1.0));
  b.add(13, datum(1, "OSGB 1936", "Airy 1830", 6377563.396, 299.3249646));
  b.add(13, datum(2, "ETRS89", "GRS 1980", 6378137.0, 298.257222101));
  b.add(16, projection(1, "British National Grid"));
  sHdrTransverseMercatorRecord tm{};
  tm.latitudeOfOrigin = lat(49.0);
  tm.centralMeridian = lon(-2.0);
  tm.falseEasting = 400000.0;
  tm.falseNorthing = -100000.0;
  tm.scaleFactor = 0.9996012717;
  b.add(17, tm);
  // Runs from datum 2, ETRS89, to datum 1, OSGB 1936. Method number 16 is the one
  // shift_code_of_epsg_method returns for 9633 when the name does not hold "ostn02".
  b.add(206, shift(2, 1, kZero, 0, 16));
  g2::coordinate_manager manager;
  g2::db::init(b.index(), &manager, true);
  ASSERT_NE(manager.find_transformation("ETRS89", "OSGB 1936"), nullptr);

  g2::coordinate_transform t;
  t.use_manager(manager);
  ASSERT_TRUE(t.set_up("ETRS89", g2::preset_kind::geographic, "OSGB 1936", g2::preset_kind::grid));
  int rows = 0;
  for (const CrsReferenceRow& row : kCrsReferenceRows)
  {
    if (std::string(row.crs) != "etrs89_ostn15")
      continue;
    ++rows;
    const g2::vertex3d r = t.apply({row.lon, row.lat, row.h});
    EXPECT_TRUE(t.succeeded());
    EXPECT_NEAR(r.x, row.x, 0.001);
    EXPECT_NEAR(r.y, row.y, 0.001);
  }
  EXPECT_EQ(rows, 4);
}

// There is no shift record here: the datum record itself carries id 710, and the decoder must
// derive from it both the survey datum "NAD83 (HARN)" and the transformation leading to it from
// NAD83.
TEST_F(CrsCatalogue, HarnDatumOverASyntheticGridAgainstPython)
{
  header_block b;
  b.add(153, survey_unit("metre", 1.0));
  b.add(13, datum(1, "NAD83", "GRS 1980", 6378137.0, 298.257222101, 1.0, 710)); // the method is the entry's
  b.add(16, projection(1000, "Geographical grid"));
  g2::coordinate_manager manager;
  g2::db::init(b.index(), &manager, true);
  // The name differs from the "NAD83" stored in the record, so it shows that the entry was
  // applied.
  ASSERT_EQ(manager.survey_datum_name(), "NAD83 (HARN)");
  const g2::transformation_definition* d = manager.find_transformation_definition("NAD83", "NAD83 (HARN)");
  ASSERT_NE(d, nullptr);
  // As in the NTv2 test, this code can come from the catalogue entry alone.
  EXPECT_EQ(d->authority.code, 1234);

  g2::coordinate_transform t;
  t.use_manager(manager);
  ASSERT_TRUE(t.set_up("NAD83", 0x0212, "NAD83 (HARN)", 0x0212));
  int rows = 0;
  for (const CrsReferenceRow& row : kCrsReferenceRows)
  {
    if (std::string(row.crs) != "nad83_harn")
      continue;
    ++rows;
    const g2::vertex3d r = t.apply({row.lon, row.lat, row.h});
    EXPECT_TRUE(t.succeeded());
    EXPECT_NEAR(r.x, row.x, 1e-9);
    EXPECT_NEAR(r.y, row.y, 1e-9);
  }
  // The loop passes over rows of other systems, so this count proves that the comparisons ran.
  EXPECT_EQ(rows, 3);
}
