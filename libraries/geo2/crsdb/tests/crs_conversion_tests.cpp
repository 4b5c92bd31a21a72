// Conversions between two CRS definitions on the test dataset (mini.sql + crsdb.sql). Expected
// points come from PROJ's cct along the pinned EPSG transformation of each pair
// (tools/make_conversion_references.sh -> testdata/conversion_references.txt).
#include <gtest/gtest.h>

#include "libraries/geo2/crsdb/code_predicates.h"
#include "libraries/geo2/crsdb/crs_conversion.h"
#include "libraries/geo2/crsdb/tests/test_dataset.h"
#include "libraries/geo2/epsg/model_entries.h"
#include "libraries/geo2/epsg/model_lists.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/operations/geoid_registry.h"
#include "libraries/geo2/shift/geoid_models.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Rux::geo2;
using crsdb_test::test_dataset;

namespace
{

struct reference_row
{
  int source;
  std::string variant; // "", "managers" (the managers' route) or "ntv2" (a source with its own grid)
  int target;
  double x, y;
  double expected_x, expected_y;
};

std::vector<reference_row> reference_rows()
{
  std::vector<reference_row> rows;
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/conversion_references.txt");
  std::string line;
  while (std::getline(in, line))
  {
    std::istringstream s(line);
    std::string source;
    reference_row r{};
    s >> source >> r.target >> r.x >> r.y >> r.expected_x >> r.expected_y;
    const auto mark = source.find_first_of("@+");
    r.source = std::stoi(source.substr(0, mark));
    r.variant = mark == std::string::npos ? std::string() : source.substr(mark + 1);
    rows.push_back(r);
  }
  return rows;
}

struct definition_pair
{
  definition_pair(int s, int t) : source(test_dataset()), target(test_dataset())
  {
    source.init_from_epsg(s);
    target.init_from_epsg(t);
  }
  definition_pair(const std::string& s, const std::string& t) : source(test_dataset(), s), target(test_dataset(), t) {}
  crs_definition source;
  crs_definition target;
};

bool geographic_code(int code)
{
  return code == 4326 || code == 4258 || code == 4275 || code == 4230;
}

std::string proj_grid(const std::string& name)
{
  const std::string folder = settings::proj_data_folder();
  return folder.empty() || !std::filesystem::exists(folder + name) ? std::string() : folder + name;
}

// A transverse Mercator system on WGS 84 with its central meridian and unit.
std::string wgs84_tm(double central_meridian, const std::string& unit = R"(UNIT["metre",1])")
{
  return R"(PROJCS["Mine TM",GEOGCS["Mine",DATUM["Mine_datum",SPHEROID["WGS 84",6378137,298.257223563]],)"
         R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],)"
         R"(PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",)" +
         std::to_string(central_meridian) +
         R"(],PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000],PARAMETER["false_northing",0],)" +
         unit + "]";
}

} // namespace

std::string dataset_text(int code)
{
  std::string notes;
  return test_dataset()->crs_wkt(code, false, 0, notes);
}

// NTF to RGF93 over proj-data's NTv2 grid.
std::string ntv2_transform(const std::string& grid)
{
  return R"(TRANSFORM["NTF_to_RGF93",)" + dataset_text(4275) + "," + dataset_text(4171) +
         R"(,PARAM_MT["NTv2",PARAMETER["latitude_and_longitude_difference_file",")" + grid +
         R"("],PARAMETER["transformation_accuracy",1.0]]])";
}

// Every pair of the reference table through the conversion's own route, and the pairs that convert
// directly also through the coordinate managers (where those take the same transformation, else
// the "managers" rows): all agree with PROJ to 1 mm (1e-9 degrees for geographic output).
TEST(CrsConversion, AgreesWithProj)
{
  const std::vector<reference_row> rows = reference_rows();
  ASSERT_GE(rows.size(), 15u);
  const std::string grid = proj_grid("ntf_r93.gsb");
  for (const reference_row& r : rows)
  {
    const std::string label = std::to_string(r.source) + r.variant + " -> " + std::to_string(r.target) + " at " +
                              std::to_string(r.x) + " " + std::to_string(r.y);
    const double tolerance = geographic_code(r.target) || r.target == 4171 ? 1e-9 : 1e-3;
    double x = r.x;
    double y = r.y;
    if (r.variant == "ntv2")
    {
      if (grid.empty())
        continue;
      if (r.target == 2154)
      {
        // A source with its own transformations goes through the managers.
        crs_definition source(test_dataset(),
                              dataset_text(4275) + "," + ntv2_transform(grid) + R"(,TRANSFORM["RGF93_to_WGS84",)" +
                                  dataset_text(4171) + "," + dataset_text(4326) +
                                  R"(,PARAM_MT["geocentric_translation",PARAMETER["dx",0],PARAMETER["dy",0],)"
                                  R"(PARAMETER["dz",0]]])");
        crs_definition target(test_dataset());
        target.init_from_epsg(2154);
        crs_conversion c(test_dataset(), nullptr, &source, &target);
        ASSERT_TRUE(c.valid) << label << " " << source.error_text;
        EXPECT_FALSE(c.direct);
        c.convert_point_2d(x, y);
        EXPECT_EQ(c.error_code(), 0) << label;
      }
      else
      {
        // The grid as the direct pipeline's datum step.
        const definition_pair d(4275, r.target);
        crs_conversion c(test_dataset(), nullptr, &d.source, &d.target);
        const wkt::wkt_object transform(ntv2_transform(grid));
        bool is_grid = false;
        c.datum_pipeline.reset();
        ASSERT_TRUE(c.datum_step_from_node(transform.child_at(0), c.source.get(), is_grid, true)) << label;
        EXPECT_TRUE(is_grid);
        ASSERT_NE(c.grid_operation, nullptr);
        c.direct = true;
        c.convert_point_2d(x, y);
        EXPECT_EQ(c.error_code(), 0) << label;
        // Outside the grid nothing is shifted and, without a datum pipeline, the point stays.
        double ox = 40.0, oy = 10.0;
        c.convert_point_2d(ox, oy);
        EXPECT_DOUBLE_EQ(ox, 40.0);
      }
      EXPECT_NEAR(x, r.expected_x, tolerance) << label;
      EXPECT_NEAR(y, r.expected_y, tolerance) << label;
      continue;
    }

    const definition_pair d(r.source, r.target);
    ASSERT_TRUE(d.source.valid && d.target.valid) << label;
    crs_conversion c(test_dataset(), nullptr, &d.source, &d.target);
    ASSERT_TRUE(c.valid) << label;
    bool managers_differ = false;
    for (const reference_row& o : rows)
      managers_differ = managers_differ || (o.variant == "managers" && o.source == r.source && o.target == r.target);
    if (r.variant.empty())
    {
      c.convert_point_2d(x, y);
      EXPECT_EQ(c.error_code(), 0) << label;
      EXPECT_NEAR(x, r.expected_x, tolerance) << label;
      EXPECT_NEAR(y, r.expected_y, tolerance) << label;
    }
    if (c.direct && (r.variant == "managers" || !managers_differ))
    {
      // The same points through the managers meeting on the hub.
      c.direct = false;
      ASSERT_TRUE(c.prepare_manager_route()) << label;
      double mx = r.x;
      double my = r.y;
      double mz = 10.0;
      c.convert_point_3d(mx, my, mz);
      EXPECT_EQ(c.error_code(), 0) << label;
      EXPECT_NEAR(mx, r.expected_x, tolerance) << "managers " << label;
      EXPECT_NEAR(my, r.expected_y, tolerance) << "managers " << label;
      // Not compound, height mode 0: the height passes, only rescaled.
      EXPECT_DOUBLE_EQ(mz, 10.0);
    }
  }
}

TEST(CrsConversion, ChoosesTheDatumStep)
{
  struct row
  {
    int source;
    int target;
    bool direct;
    bool pipeline;
    const char* transformation; // the EPSG code in the transformation text, "" for none
  };
  const row rows[] = {
      {4326, 32631, true, false, ""},
      {4258, 4326, true, false, ""},
      {4326, 23031, true, true, "1311"},
      {4230, 4326, true, true, "1133"},
      {4258, 28992, true, true, "9281"},
      {4275, 2154, false, false, ""},
      // The reverse two-step lookup (NAD27 to WGS 84) succeeds: the managers' route is taken.
      {4326, 4267, false, false, ""},
  };
  for (const row& r : rows)
  {
    const definition_pair d(r.source, r.target);
    const crs_conversion c(test_dataset(), nullptr, &d.source, &d.target);
    EXPECT_TRUE(c.valid);
    EXPECT_EQ(c.direct, r.direct) << r.source << " -> " << r.target;
    EXPECT_EQ(c.datum_pipeline != nullptr, r.pipeline) << r.source << " -> " << r.target;
    const std::string text = c.transformation_text();
    if (*r.transformation)
      EXPECT_NE(text.find(std::string("AUTHORITY[\"EPSG\",\"") + r.transformation + "\"]]"), std::string::npos)
          << r.source << " -> " << r.target << ": " << text.substr(0, 60);
    else
      EXPECT_EQ(text, "") << r.source << " -> " << r.target;
  }
}

TEST(CrsConversion, IdentitiesAndSameSystems)
{
  // Equal combined codes convert as the identity, also for two unidentified systems (code 0).
  const definition_pair same(4326, 4326);
  crs_conversion c(test_dataset(), nullptr, &same.source, &same.target);
  double x = 2.5, y = 48.5, z = 7.0;
  c.convert_point_3d(x, y, z);
  EXPECT_EQ(c.error_code(), 0);
  EXPECT_EQ(x, 2.5);
  EXPECT_EQ(z, 7.0);
  EXPECT_TRUE(c.same_crs(false));

  const definition_pair unknown(wgs84_tm(-61.25), wgs84_tm(-61.25));
  EXPECT_EQ(unknown.source.combined_code, 0);
  crs_conversion u(test_dataset(), nullptr, &unknown.source, &unknown.target);
  x = 400000.0;
  y = 100.0;
  u.convert_point_2d(x, y);
  EXPECT_EQ(x, 400000.0);

  // The local (empty) definition on either side: identity with grid status 4.
  const definition_pair local(std::string(),
                              std::string(R"(GEOGCS["WGS 84",DATUM["WGS_1984",)"
                                          R"(SPHEROID["WGS 84",6378137,298.257223563]],)"
                                          R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])"));
  crs_conversion l(test_dataset(), nullptr, &local.source, &local.target);
  EXPECT_TRUE(l.valid);
  EXPECT_TRUE(l.direct);
  EXPECT_EQ(l.grid_status(), 4);

  // WGS 84-compatible geographic systems are the same; ED50 is not.
  const definition_pair etrs(4326, 4258);
  EXPECT_TRUE(crs_conversion(test_dataset(), nullptr, &etrs.source, &etrs.target).same_crs(false));
  const definition_pair ed50(4326, 4230);
  EXPECT_FALSE(crs_conversion(test_dataset(), nullptr, &ed50.source, &ed50.target).same_crs(false));
}

TEST(CrsConversion, ErrorCodesAndTexts)
{
  struct row
  {
    int32_t code;
    const char* text;
  };
  const row rows[] = {{0, "OK"},
                      {1, "Initialization Failed"},
                      {2, "Out of Grid Bounds"},
                      {3, "Transformation Failed"},
                      {4, "Unknown Error"},
                      {5, "Bad EPSG Input"},
                      {-1, "Unknown Error"},
                      {42, "Unknown Error"}};
  for (const row& r : rows)
    EXPECT_EQ(crs_conversion::error_text(r.code), r.text) << r.code;
  EXPECT_EQ(crs_conversion::grid_status_text(0), "OK");
  EXPECT_EQ(crs_conversion::grid_status_text(2).rfind("Grid transformations failed - could be out of range", 0), 0u);
  EXPECT_EQ(crs_conversion::grid_status_text(4), "Unknown Error");

  // Mended: a side from an unknown EPSG code fails with 5, and every conversion then with 3.
  const definition_pair bad(999999, 4326);
  crs_conversion c(test_dataset(), nullptr, &bad.source, &bad.target);
  EXPECT_FALSE(c.valid);
  EXPECT_EQ(c.error_code(), crs_conversion::bad_epsg_input);
  EXPECT_EQ(c.error_text(), "Bad EPSG Input");
  double x = 1.0, y = 2.0;
  c.convert_point_2d(x, y);
  EXPECT_EQ(c.error_code(), 3);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 2.0);

  // A definition that is not a system: preparation fails with 1.
  const definition_pair broken(std::string("not wkt"), std::string());
  crs_conversion b(test_dataset(), nullptr, &broken.source, &broken.target);
  EXPECT_EQ(b.error_code(), 1);
  EXPECT_EQ(b.source, nullptr);
  b.convert_point_2d(x, y);
  EXPECT_EQ(b.error_code(), 3);

  crs_conversion empty(test_dataset(), nullptr);
  empty.set_failed();
  EXPECT_EQ(empty.error_code(), 3);
  empty.note_manager_flags(0x100);
  EXPECT_EQ(empty.grid_status(), 2);
}

// Mended: one failed point of an array leaves error 3 for the whole call, not only a failed last one.
TEST(CrsConversion, ArrayErrorsStick)
{
  const definition_pair d(4326, 32631);
  crs_conversion c(test_dataset(), nullptr, &d.source, &d.target);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> x = {2.5, nan, 3.5};
  std::vector<double> y = {48.5, 48.5, 49.0};
  std::vector<double> z = {1.0, 2.0, 3.0};
  c.convert_points_2d(3, x.data(), y.data());
  EXPECT_EQ(c.error_code(), 3);
  EXPECT_NEAR(x[0], 463064.1314, 1e-3);
  EXPECT_GT(x[2], 500000.0);
  x = {2.5, nan, 3.5};
  y = {48.5, 48.5, 49.0};
  c.convert_points(3, x.data(), y.data(), z.data());
  EXPECT_EQ(c.error_code(), 3);
  EXPECT_EQ(z[2], 3.0);
  // All good: 0 again.
  x = {2.5, 3.5};
  y = {48.5, 49.0};
  c.convert_points(2, x.data(), y.data(), nullptr);
  EXPECT_EQ(c.error_code(), 0);
  // Null arrays do nothing and raise nothing.
  c.convert_points(2, nullptr, y.data(), nullptr);
  c.convert_points_2d(2, x.data(), nullptr);
  EXPECT_EQ(c.error_code(), 0);

  std::vector<std::vector<point_2d>> lines = {{{2.5, 48.5}, {3.0, 49.0}}, {{0.1, 60.0}}};
  c.convert_polylines(lines);
  EXPECT_NEAR(lines[0][0].x, 463064.1314024735, 1e-3);
  EXPECT_NEAR(lines[1][0].y, 6654956.7199436203, 1e-3);
}

TEST(CrsConversion, Antimeridian)
{
  const definition_pair d(wgs84_tm(180.0), std::string(R"(GEOGCS["Mine",DATUM["Mine_datum",)"
                                                       R"(SPHEROID["WGS 84",6378137,298.257223563]],)"
                                                       R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])"));
  crs_conversion c(test_dataset(), nullptr, &d.source, &d.target);
  ASSERT_TRUE(c.valid);
  double x = 600000.0, y = 1000000.0;
  c.convert_point_2d(x, y);
  EXPECT_LT(x, -179.0);
  // Grid easting 400 km and 600 km straddle the antimeridian.
  EXPECT_TRUE(c.test_antimeridian(400000.0, 600000.0, 1000000.0));
  x = 600000.0;
  y = 1000000.0;
  c.convert_point_2d(x, y);
  EXPECT_GT(x, 180.0);
  EXPECT_LT(x, 181.0);

  const definition_pair near(wgs84_tm(3.0), d.target.wkt_text());
  crs_conversion n(test_dataset(), nullptr, &near.source, &near.target);
  EXPECT_FALSE(n.test_antimeridian(400000.0, 600000.0, 1000000.0));
}

TEST(CrsConversion, VerticalUnitRatio)
{
  const definition_pair d(wgs84_tm(3.0), wgs84_tm(3.0, R"(UNIT["foot",0.3048])"));
  crs_conversion c(test_dataset(), nullptr, &d.source, &d.target);
  EXPECT_NEAR(c.vertical_unit_ratio(), 0.3048, 1e-15);
  double x = 500000.0, y = 0.0, z = 10.0;
  c.convert_point_3d(x, y, z);
  // On the central meridian: the false easting, which the text gives in the target's feet.
  EXPECT_NEAR(x, 500000.0, 1e-6);
  EXPECT_NEAR(z, 10.0 / 0.3048, 1e-9);
  crs_conversion none(test_dataset(), nullptr);
  EXPECT_EQ(none.vertical_unit_ratio(), 1.0);
}

TEST(CrsConversion, ReferencePointAndQueries)
{
  const definition_pair d(23031, 4326);
  crs_conversion c(test_dataset(), nullptr, &d.source, &d.target);
  vertex3d p;
  ASSERT_TRUE(c.reference_point(p));
  // In the source's grid, inside the zone.
  EXPECT_GT(p.x, 160000.0);
  EXPECT_LT(p.x, 840000.0);
  EXPECT_TRUE(c.check_reference_point());
  EXPECT_EQ(c.non_hub_text(), d.source.wkt_text());
  double values[7] = {};
  crs_conversion managers(test_dataset(), nullptr, &d.source, &d.target);
  managers.direct = false;
  ASSERT_TRUE(managers.prepare_manager_route());
  ASSERT_TRUE(managers.datum_shift_parameters(values));
  // EPSG 1311: -89.5, -93.8, -123.1 m; rz -0.156" (inverted: 0.156); 1.2 ppm.
  EXPECT_NEAR(values[0], -89.5, 1e-9);
  EXPECT_NEAR(values[2], -123.1, 1e-9);
  EXPECT_NEAR(values[5], 0.156, 1e-9);
  EXPECT_NEAR(values[6], 1.2, 1e-9);
  EXPECT_EQ(managers.entry_count(), 0);
}

// A projected system with EGM96 heights to WGS 84: the projected side gets the 2D-to-3D geoid
// transformation of catalogue model 4 and its heights become ellipsoidal, as cct's vgridshift
// over egm96_15.gtx gives them (testdata/conversion_heights.txt).
TEST(CrsConversion, CompoundWithEgm96Heights)
{
  const std::string grid = proj_grid("egm96_15.gtx");
  if (grid.empty())
    GTEST_SKIP() << "proj-data grid egm96_15.gtx is not installed";
  geoid_evaluator_registry::destroy_registry();
  geoid_evaluator_registry::set_filler(register_geoid_prototypes);
  auto egm96 = std::make_shared<wkt::geoid_model_info>();
  ASSERT_TRUE(egm96->read(R"(TRANSFORM["EGM96 to height",)" + dataset_text(4326) + "," + dataset_text(5773) +
                          R"x(,PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","EGM96 (World)"],)x"
                          R"(PARAMETER["geoid_model_file","egm96_15.gtx"],PARAMETER["file_format","gtx"],)"
                          R"(PARAMETER["interpolation_method","bilinear"]],AUTHORITY["EPSG","10084"],)"
                          R"(AUTHORITY["RUX","4"]])"));
  egm96->file_path = settings::proj_data_folder() + "egm96.wkt";
  const std::shared_ptr<const wkt::geoid_model_info> entry = egm96;
  geoid_store first([entry] { return geoid_store::entry_list{entry}; });
  geoid_store second(nullptr);
  first.load();
  const geoid_model_list models(&first, &second);
  ASSERT_NE(models.from_id(wkt::to_model_id(4)), nullptr);

  crs_definition source(test_dataset(), R"(COMPD_CS["WGS 84 / UTM zone 31N + EGM96 height",)" + dataset_text(32631) +
                                            "," + dataset_text(5773) + "]");
  ASSERT_TRUE(source.valid) << source.error_text;
  EXPECT_TRUE(source.compound);
  crs_definition target(test_dataset());
  target.init_from_epsg(4326);
  crs_conversion c(test_dataset(), &models, &source, &target);
  ASSERT_TRUE(c.valid);
  EXPECT_FALSE(c.direct);
  EXPECT_NE(c.source->transformations_text().find("2D_to_3D_transformation"), std::string::npos);

  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/conversion_heights.txt");
  double v[6];
  int compared = 0;
  while (in >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5])
  {
    double x = v[0], y = v[1], z = v[2];
    c.convert_point_3d(x, y, z);
    EXPECT_EQ(c.error_code(), 0);
    EXPECT_NEAR(x, v[3], 1e-9);
    EXPECT_NEAR(y, v[4], 1e-9);
    EXPECT_NEAR(z, v[5], 1e-3) << v[0];
    ++compared;
  }
  EXPECT_EQ(compared, 2);

  // WGS 84 with EGM96 heights as a system of its own: only the 2D-to-3D object is added, and its
  // text begins with the comma that parsing ignores.
  crs_definition wgs84_egm96(test_dataset());
  ASSERT_TRUE(wgs84_egm96.init_from_epsg(9707));
  crs_endpoint e(test_dataset(), &wgs84_egm96, true);
  e.at_hub = false;
  EXPECT_TRUE(e.add_default_transformations(&models));
  ASSERT_EQ(e.wkt->children.size(), 2u);
  EXPECT_EQ(e.wkt->children[1].name(), "2D_to_3D_transformation");
  geoid_evaluator_registry::set_filler(nullptr);
  geoid_evaluator_registry::destroy_registry();
}

TEST(CrsConversion, CodePredicates)
{
  struct row
  {
    int64_t code;
    bool wgs84, harn, nad83_us, csrs, bng;
  };
  const row rows[] = {
      {4326, true, false, false, false, false},
      {4163, true, false, false, false, false},
      {6318, true, false, true, false, false},
      {4617, true, false, false, true, false},
      {4152, false, true, false, false, false},
      {27700, false, false, false, false, true},
      {7405, false, false, false, false, true},
      {4230, false, false, false, false, false},
      {4326 + (int64_t(1) << 32), false, false, false, false, false},
  };
  for (const row& r : rows)
  {
    EXPECT_EQ(is_wgs84_compatible_code(r.code), r.wgs84) << r.code;
    EXPECT_EQ(is_harn(r.code), r.harn) << r.code;
    EXPECT_EQ(is_nad83_us_realisation(r.code), r.nad83_us) << r.code;
    EXPECT_EQ(is_nad83_csrs(r.code), r.csrs) << r.code;
    EXPECT_EQ(is_british_national_grid(r.code), r.bng) << r.code;
  }
  EXPECT_EQ(complete_kind_flags(0x02), 0x102);
  EXPECT_EQ(complete_kind_flags(0x04), 0x1004);
  EXPECT_EQ(complete_kind_flags(0x21), 0x1021);
  EXPECT_EQ(complete_kind_flags(0x08), 0x08);
}

TEST(CrsConversion, RebuildAndHeightMode)
{
  const definition_pair d(23031, 4326);
  crs_conversion c(test_dataset(), nullptr, &d.source, &d.target);
  c.direct = false;
  ASSERT_TRUE(c.prepare_manager_route());
  c.rebuild();
  ASSERT_TRUE(c.valid);
  EXPECT_TRUE(c.direct);
  double x = 463156.0242367900, y = 5372203.6627138397;
  c.convert_point_2d(x, y);
  // Back along 1311 from the point PROJ gave for the other direction (its inverse is iterative).
  EXPECT_NEAR(x, 2.5, 1e-7);
  EXPECT_NEAR(y, 48.5, 1e-7);
  EXPECT_FALSE(c.set_height_mode(1));
  EXPECT_EQ(c.height_mode, 1);
  EXPECT_EQ(c.source->kind & 0x20, 0);
  EXPECT_FALSE(c.set_height_mode(0));
  EXPECT_EQ(c.source->kind, c.source->manager->native_kind(true));
  // Nothing is time-dependent here: the epoch changes nothing.
  c.set_epoch(2020.0);
  EXPECT_FALSE(c.time_dependent);

  // A replaced datum step keeps the route direct.
  std::string notes;
  const std::string helmert = test_dataset()->transformation_wkt(1311, epsg_dataset::transform_form, notes);
  c.replace_datum_transformation(helmert, false);
  EXPECT_TRUE(c.direct);
  ASSERT_NE(c.datum_pipeline, nullptr);

  // The transformation search over a box: ED50 to WGS 84 in the North Sea.
  const area_of_use_degrees box(2.0, 4.0, 54.0, 56.0);
  EXPECT_NE(c.find_transformation_for_box(&box, 4230, 4326), 0);
  EXPECT_EQ(c.find_transformation_for_box(nullptr, 4230, 4326), 0);
}
