/*
 * Checks the WKT reader on heights and local systems: vertical transformations, geoid models,
 * engineering grids and correction grids. Every test uses a fixture that gives the process-wide
 * geoid registry its evaluators before the test and empties it afterwards. Texts are read into a
 * coordinate_manager, and the tests then look at the vertical datum, local grid or shift grid
 * found there, or send points through it and back. The two EGM96 tests need a grid file on disk
 * and are skipped without it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/operations/geoid_registry.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/shift/geoid_models.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/transformations/local_grid.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geo2/model/tests/degrees_owner.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

namespace
{

const std::string vertical_wgs84 = R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
                                   R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";

// Embeds the whole GEOGCS, so reading this one text gives the manager both the datum and the
// projection. It must end with the bracket that closes PROJCS, which the correction grid test cuts
// off to insert a further node.
const std::string vertical_utm31 =
    R"(PROJCS["WGS 84 / UTM zone 31N",)" + vertical_wgs84 +
    R"(,PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],)"
    R"(PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],)"
    R"(PARAMETER["false_easting",500000],PARAMETER["false_northing",0],UNIT["metre",1]])";

// The system and its datum have different names on purpose, so that a test can tell which of the
// two ended up where.
const std::string msl_vert_cs = R"(VERT_CS["MSL height",VERT_DATUM["Mean Sea Level",2005],UNIT["metre",1]])";

// The geoid evaluators are installed by the library's start-up; these tests install them alone.
class WktReaderVertical : public ::testing::Test
{
protected:
  // The registry is shared by the whole process. It is destroyed first so that evaluators left by
  // an earlier test are gone before the new filler is set.
  void SetUp() override
  {
    geoid_evaluator_registry::destroy_registry();
    geoid_evaluator_registry::set_filler(register_geoid_prototypes);
  }
  void TearDown() override
  {
    // The filler is removed before the registry is destroyed, so tests that run later find neither
    // the evaluators nor the function that supplies them.
    geoid_evaluator_registry::set_filler(nullptr);
    geoid_evaluator_registry::destroy_registry();
  }
};

} // namespace

// Vertical transformations: the horizontal system they find, the models they add, the refusals.
TEST_F(WktReaderVertical, TransformsAndTheirHorizontalSystem)
{
  const struct
  {
    const char* label;
    std::string text;
    bool ok;
    std::string errors;
    int models;
    // The sum over all models in metres. For the concatenated row it is 10 * 0.3048 + 2 = 5.048,
    // which also shows that the foot of the first model does not carry over to the second.
    double offset;
  } cases[] = {
      {"after a GEOGCS, datum 0 is the horizontal reference",
       vertical_wgs84 + R"(,TRANSFORM["t",)" + msl_vert_cs +
           R"(,PARAM_MT["Vertical Offset",PARAMETER["vertical_offset",1.25]]])",
       true, "", 1, 1.25},
      {"in an empty manager",
       R"(TRANSFORM["t",)" + msl_vert_cs + R"(,PARAM_MT["Fixed_Height_Offset",PARAMETER["vertical_offset",1.25]]])",
       false, "No geographic CRS found - Vertical to vertical transformations are not currently supported. ", 0, 0},
      {"two VERT_CS",
       vertical_wgs84 + R"(,TRANSFORM["t",)" + msl_vert_cs + "," + msl_vert_cs +
           R"(,PARAM_MT["Fixed_Height_Offset",PARAMETER["vertical_offset",1]]])",
       false, "No geographic CRS found - Vertical to vertical transformations are not currently supported. ", 0, 0},
      {"an empty CONCAT_MT", vertical_wgs84 + R"(,TRANSFORM["t",)" + msl_vert_cs + ",CONCAT_MT[]]", false,
       "No models in concat_mt list of vertical transformation. ", 0, 0},
      {"offsets in feet, concatenated, under the transform's own GEOGCS",
       R"(TRANSFORM["t",)" + vertical_wgs84 + "," + msl_vert_cs +
           R"(,CONCAT_MT[PARAM_MT["Fixed_Height_Offset",PARAMETER["vertical_offset",10],UNIT["foot",0.3048]],)"
           R"(PARAM_MT["Fixed_Height_Offset",PARAMETER["vertical_offset",2]]],AUTHORITY["RUX","77"]])",
       true, "", 2, 5.048},
      {"a GEOGCS named only that the manager does not hold",
       R"(TRANSFORM["t",GEOGCS["nowhere"],)" + msl_vert_cs +
           R"(,PARAM_MT["Fixed_Height_Offset",PARAMETER["vertical_offset",1]]])",
       false, "Vertical transformation referred to a non-existent horizontal CRS. ", 0, 0},
      {"a model that is no PARAM_MT",
       vertical_wgs84 + R"(,TRANSFORM["t",)" + msl_vert_cs + R"(,CONCAT_MT[UNIT["m",1]]])", false,
       "Vertical model not of type param_mt.", 0, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    // The manager has to be new for each row, because a horizontal system left by one row would
    // let the "empty manager" row succeed.
    coordinate_manager manager;
    wkt_reader reader;
    EXPECT_EQ(reader.read(c.text, manager, false), c.ok);
    EXPECT_EQ(reader.error_text(), c.errors);
    if (!c.ok)
    {
      // Several refused rows contain a valid GEOGCS ahead of the TRANSFORM, so only the vertical
      // datums are required to be absent.
      EXPECT_EQ(manager.vertical_datum_count(), 0);
      continue;
    }
    ASSERT_EQ(manager.vertical_datum_count(), 1);
    const vertical_datum* v = manager.vertical_datum_at(0);
    EXPECT_EQ(v->name, "MSL height");
    EXPECT_EQ(v->datum_item.name, "Mean Sea Level");
    EXPECT_EQ(v->geodetic_datum_name(), "WGS 84");
    // The vertical datum keeps both the name and the index of the horizontal datum it hangs on;
    // the two have to agree.
    EXPECT_EQ(v->geodetic_datum_index(), 0);
    EXPECT_EQ(static_cast<int>(v->models().size()), c.models);
    // With -1 the offset covers every model together and not a single one of them.
    EXPECT_NEAR(v->offset(-1), c.offset, 1e-12);
  }
}

// Geoid model parameters as the reader hands them to the factory; a refused model.
TEST_F(WktReaderVertical, GeoidModelParameters)
{
  wkt_reader reader;
  std::unique_ptr<geoid> model;
  // Type and datum are filled by the reader next to the model, and the same variables are reused,
  // so each block below has to see them overwritten.
  int32_t type = 0;
  std::string datum;
  // Returns a copy of the child, since the parsed root is gone once the lambda ends.
  const auto node = [](const std::string& text) { return wkt_object(text).children.front(); };

  ASSERT_TRUE(reader.read_geoid_model(
      node(R"(PARAM_MT["My model",PARAMETER["geoid_model_file","m.dat"],PARAMETER["interpolation_method","tin"]])"),
      model, type, datum))
      << reader.error_text();
  // No "ellipsoid" is given, so the datum name is derived. For "tin" it is this fixed text and the
  // coordinates are in metres; for "bilinear" below it is the file name and they are in degrees.
  EXPECT_EQ(datum, "Local Geoid Height Model");
  EXPECT_EQ(model->model_code(), 900);
  EXPECT_EQ(model->coordinate_unit_code(), grid_unit_metres);
  EXPECT_EQ(type, grid_model_geoid_height);

  ASSERT_TRUE(reader.read_geoid_model(node(R"(PARAM_MT["My model",PARAMETER["geoid_model_file","m.dat"],)"
                                           R"(PARAMETER["interpolation_method","bilinear"]])"),
                                      model, type, datum))
      << reader.error_text();
  EXPECT_EQ(datum, "m.dat");
  EXPECT_EQ(model->coordinate_unit_code(), grid_unit_degrees);

  ASSERT_TRUE(
      reader.read_geoid_model(node(R"(PARAM_MT["Height_Correction_Model",PARAMETER["geoid_model_file","m.gtx"],)"
                                   R"(PARAMETER["interpolation_method","spline"],PARAMETER["ellipsoid","ED50"]])"),
                              model, type, datum));
  // The type follows the method name: "My model" was taken as a geoid height model, this one is a
  // height correction.
  EXPECT_EQ(type, grid_model_height_correction);
  // A stated "ellipsoid" wins over the file name m.gtx as the datum.
  EXPECT_EQ(datum, "ED50");
  EXPECT_EQ(model->name, "Height_Correction_Model");

  EXPECT_FALSE(reader.read_geoid_model(node(R"(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_file","m.x"],)"
                                            R"(PARAMETER["interpolation_method","cubic"]])"),
                                       model, type, datum));
  // The pointer still held the model of the read before, so a refusal must clear it and not leave
  // the old model in place.
  EXPECT_EQ(model, nullptr);
  EXPECT_NE(
      reader.error_text().find("Could not construct geoid object - file type or interpolation method not supported. "),
      std::string::npos);

  EXPECT_EQ(wkt_reader::grid_parameter_id("shift_model_file"), 14);
  EXPECT_EQ(wkt_reader::grid_parameter_id("rux_id"), 0);
  // -1 marks a name that is not in the table. It cannot be confused with a hit, because 0 is a
  // valid id.
  EXPECT_EQ(wkt_reader::grid_parameter_id("other"), -1);
}

// The egm96 geoid read from WKT gives the heights of
// cct +proj=vgridshift +grids=egm96_15.gtx (tools/make_transform_references.sh).
TEST_F(WktReaderVertical, Egm96GeoidAgreesWithCct)
{
  const std::string folder = settings::proj_data_folder();
  // The folder is joined to the name without a separator here and in the text below, so it must
  // end with one.
  if (folder.empty() || !std::filesystem::exists(folder + "egm96_15.gtx"))
    GTEST_SKIP() << "proj-data grid egm96_15.gtx is not installed";
  // The projected system is written twice: once by itself, and once inside the TRANSFORM as the
  // horizontal system that the heights refer to.
  const std::string text =
      vertical_utm31 + R"(,TRANSFORM["WGS 84 to EGM96 height",)" + vertical_utm31 +
      R"(,VERT_CS["EGM96 height",VERT_DATUM["EGM96 geoid",2005],UNIT["metre",1]],)"
      R"(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","EGM96"],PARAMETER["geoid_model_file",")" +
      folder +
      R"(egm96_15.gtx"],PARAMETER["file_format","gtx"],PARAMETER["interpolation_method","bilinear"],)"
      R"(PARAMETER["file_unit",UNIT["degrees",0.0174532925199433]],PARAMETER["rux_id",10],)"
      R"(PARAMETER["transformation_accuracy",1,UNIT["metre",1]],AUTHORITY["EPSG","10084"]]])";
  coordinate_manager manager;
  wkt_reader reader;
  ASSERT_TRUE(reader.read(text, manager, true)) << reader.error_text();
  ASSERT_EQ(manager.vertical_datum_count(), 1);
  ASSERT_EQ(manager.vertical_datum_at(0)->models().size(), 1u);
  // The AUTHORITY stands inside the PARAM_MT, so it goes to the model and not to the vertical
  // datum.
  EXPECT_EQ(manager.vertical_datum_at(0)->models().front()->authority.code, 10084);

  // Geoid heights N: a height in the vertical datum is the ellipsoidal height less N. The model's
  // operation is run with longitude and latitude in degrees, the kind its grid is read in.
  test_support::degrees_owner owner;
  operation* op = manager.vertical_datum_at(0)->get_operation();
  ASSERT_NE(op, nullptr);
  // Has to come before the first forward call, as the owner is what tells the operation that its
  // coordinates are in degrees.
  op->set_owner(&owner);
  const struct
  {
    vertex3d point;
    double n;
  } points[] = {{{2.5, 48.5, 100}, 44.8281822205}, {{3.5, 52, 0}, 43.8249855042}, {{1, 40, 10}, 49.6157913208}};
  for (const auto& p : points)
  {
    // For the first point 100 - 44.8281822205 = 55.1718177795 is expected. The input kind is
    // 0x1014, while the reverse call below starts from 0x1024.
    const coordinate f = op->forward(coordinate("WGS 84", 0x1014, p.point));
    EXPECT_NEAR(f.point.z, p.point.z - p.n, 1e-3) << p.point.x;
    // Built from the table and not from f, so each direction is measured by itself and two equal
    // errors cannot cancel out.
    const coordinate r = op->reverse(coordinate("WGS 84", 0x1024, {p.point.x, p.point.y, p.point.z - p.n}));
    EXPECT_NEAR(r.point.z, p.point.z, 1e-3) << p.point.x;
  }
}

// The egm96 geoid in a manager's conversions, read from WKT or added with the manager's own
// add_geoid_model: UTM 31N heights above the geoid are the ellipsoidal heights less cct's N
// (tools/make_transform_references.sh), and back. Geographic positions with heights above the
// geoid have no step in the graph (the vertical datum's step works on projected coordinates):
// they are refused, never answered with the ellipsoidal height.
TEST_F(WktReaderVertical, Egm96GeoidInTheManager)
{
  const std::string folder = settings::proj_data_folder();
  if (folder.empty() || !std::filesystem::exists(folder + "egm96_15.gtx"))
    GTEST_SKIP() << "proj-data grid egm96_15.gtx is not installed";
  const std::string text =
      vertical_utm31 + R"(,TRANSFORM["WGS 84 to EGM96 height",)" + vertical_utm31 +
      R"(,VERT_CS["EGM96 height",VERT_DATUM["EGM96 geoid",2005],UNIT["metre",1]],)"
      R"(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_file",")" +
      folder +
      R"(egm96_15.gtx"],PARAMETER["file_format","gtx"],PARAMETER["interpolation_method","bilinear"],)"
      R"(PARAMETER["file_unit",UNIT["degrees",0.0174532925199433]]]])";
  // The same model described by hand, for the run that does not read it from WKT. File and folder
  // are set separately here, whereas the text holds one joined path.
  grid_model_parameters egm96;
  egm96.set_model_code(10, false);
  egm96.set_interpolation(0, false);
  egm96.set_grid_format(grid_format_from_name("gtx"), false);
  egm96.set_coordinate_unit_code(grid_unit_degrees, false);
  egm96.set_model_file("egm96_15.gtx", false);
  egm96.set_model_folder(folder, false);

  const struct
  {
    vertex3d point;
    double n;
  } points[] = {{{2.5, 48.5, 100}, 44.8281822205}, {{3.5, 52, 0}, 43.8249855042}, {{1, 40, 10}, 49.6157913208}};
  // Both ways of adding the model must give the same numbers, so they share the points and all the
  // checks.
  for (const bool from_wkt : {true, false})
  {
    SCOPED_TRACE(from_wkt ? "read from WKT" : "add_geoid_model");
    coordinate_manager manager;
    wkt_reader reader;
    if (from_wkt)
      ASSERT_TRUE(reader.read(text, manager, true)) << reader.error_text();
    else
    {
      // Read with false, because the model is still to be added. The operations are then built
      // explicitly once it is there; the WKT path passes true and needs no such call.
      ASSERT_TRUE(reader.read(vertical_utm31, manager, false)) << reader.error_text();
      ASSERT_NE(manager.add_geoid_model("WGS 84", egm96, "WGS 84", grid_model_geoid_height), nullptr);
      manager.build_operations();
    }
    for (const auto& p : points)
    {
      SCOPED_TRACE(p.point.y);
      uint16_t status = 0;
      manager.make_coordinate(p.point, "WGS 84", 0x0212);
      // The projected position with its ellipsoidal height, taken as the reference for the plane:
      // going to heights above the geoid must leave x and y alone and change only z.
      const vertex3d ellipsoidal = manager.get_point("WGS 84", 0x1014, status);
      const vertex3d q = manager.get_point("WGS 84", 0x1024, status);
      EXPECT_EQ(status, status_holds_point);
      EXPECT_NEAR(q.x, ellipsoidal.x, 1e-9);
      EXPECT_NEAR(q.y, ellipsoidal.y, 1e-9);
      EXPECT_NEAR(q.z, p.point.z - p.n, 1e-3);

      // Here the computed point is fed back, so this is a true round trip and has to end at the
      // original longitude, latitude and height.
      manager.make_coordinate(q, "WGS 84", 0x1024);
      const vertex3d back = manager.get_point("WGS 84", 0x0212, status);
      EXPECT_EQ(status, status_holds_point);
      EXPECT_NEAR(back.x, p.point.x, 1e-9);
      EXPECT_NEAR(back.y, p.point.y, 1e-9);
      EXPECT_NEAR(back.z, p.point.z, 1e-3);

      // The point is stated again in degrees, because the last make_coordinate put the projected
      // one in its place.
      manager.make_coordinate(p.point, "WGS 84", 0x0212);
      manager.get_point("WGS 84", 0x0222, status);
      // Passes for 0 or for 0x100 and above. What matters is that the request does not count as
      // answered.
      EXPECT_FALSE(status > 0 && status < 0x100) << status;
    }
  }
}

// Local systems: FITTED_CS with its engineering grid and datum, the engineering TRANSFORM, and
// correction grids on projected systems.
TEST_F(WktReaderVertical, LocalSystemsAndCorrectionGrids)
{
  // Two points known in both systems. Locally they are 1000 apart along x; globally they are 700
  // apart on each axis, about 989.95 along a 45 degree line. The grid therefore has to combine a
  // shift, a rotation and a scale of about 1.0102.
  const std::string two_points = R"(PARAM_MT["engineering",PARAMETER["x_local",100],PARAMETER["y_local",200],)"
                                 R"(PARAMETER["x_global",431000],PARAMETER["y_global",5376000],)"
                                 R"(PARAMETER["x_local_to",1100],PARAMETER["y_local_to",200],)"
                                 R"(PARAMETER["x_global_to",431700],PARAMETER["y_global_to",5376700],)"
                                 R"(AUTHORITY["RUX","5"]])";
  {
    coordinate_manager manager;
    wkt_reader reader;
    ASSERT_TRUE(reader.read(R"(FITTED_CS["Site grid",)" + vertical_utm31 + "," + two_points +
                                R"(,DATUM["Site datum",AUTHORITY["RUX","6"]]])",
                            manager, true))
        << reader.error_text();
    const engineering_datum& e = manager.get_engineering_datum();
    EXPECT_EQ(e.name, "Site grid");
    // The name and code come from the DATUM at the end of the FITTED_CS, while the grid keeps the
    // code 5 of its own PARAM_MT.
    EXPECT_EQ(e.datum_item.name, "Site datum");
    EXPECT_EQ(e.datum_item.authority.code, 6);
    ASSERT_NE(e.grid(), nullptr);
    EXPECT_EQ(e.grid()->authority.code, 5);
    // Both point pairs map onto each other, whatever the grid's conventions.
    const vertex3d first = e.grid()->apply({431000, 5376000, 0});
    EXPECT_NEAR(first.x, 100, 1e-6);
    EXPECT_NEAR(first.y, 200, 1e-6);
    // The first point alone would pass with a mere shift; this one also needs the right rotation
    // and scale.
    const vertex3d second = e.grid()->apply({431700, 5376700, 0});
    EXPECT_NEAR(second.x, 1100, 1e-6);
    EXPECT_NEAR(second.y, 200, 1e-6);
  }
  {
    // The origin form: the global origin lands on the local origin.
    coordinate_manager manager;
    wkt_reader reader;
    ASSERT_TRUE(
        reader.read(R"(TRANSFORM["site",PARAM_MT["engineering",PARAMETER["x_local",10],PARAMETER["y_local",20],)"
                    R"(PARAMETER["x_global",431000],PARAMETER["y_global",5376000],PARAMETER["x_scale",1],)"
                    R"(PARAMETER["y_scale",1],PARAMETER["local_rotation",30]]])",
                    manager, false))
        << reader.error_text();
    // A TRANSFORM that holds only an engineering PARAM_MT needs no datums. Its grid is reached
    // through the manager here, not through the engineering datum.
    ASSERT_NE(manager.local_grid(), nullptr);
    // The origin is the point that rotation and scale leave in place, so this checks the two
    // offsets and says nothing about the 30 degrees.
    const vertex3d origin = manager.local_grid()->apply({431000, 5376000, 0});
    EXPECT_NEAR(origin.x, 10, 1e-6);
    EXPECT_NEAR(origin.y, 20, 1e-6);
  }
  const struct
  {
    std::string text;
    bool ok;
    std::string errors;
    // Whether a grid is expected. It is false in the accepted first row as well: reading succeeds
    // there without creating one.
    bool engineering;
  } refusals[] = {
      // The name is compared exactly: this PARAM_MT is not an engineering grid.
      {R"(FITTED_CS["x",)" + vertical_utm31 +
           R"(,PARAM_MT["Engineering",PARAMETER["x_local",1],PARAMETER["y_local",1]]])",
       true, "", false},
      {R"(FITTED_CS["x",)" + vertical_utm31 + R"(,PARAM_MT["engineering",PARAMETER["x_local",1]]])", false,
       "Not enough parameters in engineering grid. Creation of Local Survey CRS failed. ", false},
      {R"(TRANSFORM["x",PARAM_MT["engineering"]])", false, "Not enough parameters in engineering grid. ", false},
  };
  for (const auto& c : refusals)
  {
    SCOPED_TRACE(c.text);
    coordinate_manager manager;
    wkt_reader reader;
    EXPECT_EQ(reader.read(c.text, manager, false), c.ok);
    EXPECT_EQ(reader.error_text(), c.errors);
    EXPECT_EQ(manager.get_engineering_datum().grid() != nullptr, c.engineering);
  }

  // A correction grid on the projected system; one that does not read is reported, the system stays.
  const auto with_grid = [](const std::string& coordinates) {
    // Drops the final bracket of PROJCS, appends the PARAM_MT inside it and closes it again with
    // the last of the three brackets at the end.
    return vertical_utm31.substr(0, vertical_utm31.size() - 1) +
           R"(,PARAM_MT["Horizontal_Offset_Model",PARAMETER["latitude_and_longitude_difference_file","c.gsb"],)"
           R"(PARAMETER["file_format","ntv2"],PARAMETER["coordinates",")" +
           coordinates + R"("],PARAMETER["x_factor",2]]])";
  };
  coordinate_manager manager;
  wkt_reader reader;
  ASSERT_TRUE(reader.read(with_grid("geographic"), manager, false)) << reader.error_text();
  const shift_grid* grid = manager.get_shift_grid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->first_file(), "c.gsb");
  // A single file covering both differences is stored as first and second file alike.
  EXPECT_EQ(grid->second_file, "c.gsb");
  EXPECT_EQ(grid->kind, 0x0212);
  EXPECT_EQ(grid->dimension, 0x0F);
  EXPECT_EQ(grid->format, 6);
  // "x_factor" sets the first scale; a value other than 1 shows that it was really read.
  EXPECT_EQ(grid->scale[0], 2.0);

  coordinate_manager refused;
  // True although the grid could not be created. A caller that wants to know about a lost
  // correction grid has to look at error_text and not only at the return value.
  EXPECT_TRUE(reader.read(with_grid("cartesian"), refused, false));
  EXPECT_EQ(reader.error_text(), "Correction grid shift was present, but could not be created.");
  EXPECT_EQ(refused.get_shift_grid(), nullptr);
  // The projection has to survive the failed grid, so points can still be converted, only without
  // the correction.
  EXPECT_NE(refused.get_map_projection(), nullptr);
}
