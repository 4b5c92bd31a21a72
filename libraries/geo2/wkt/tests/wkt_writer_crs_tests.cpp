/*
 * Checks the writer piece by piece, from ellipsoid and prime meridian through projection
 * parameters and vertical systems to whole projected systems. Model objects are mostly built
 * directly, with angles in radians and lengths in metres, and the text is compared with values in
 * degrees and in the object's own linear unit. A writer made with 0 gives the plain form and one
 * made with 1 the extended form, which adds units. Two tests send text through the reader, the
 * writer and the reader again, to show that nothing drifts between passes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/projections/hotine_oblique_mercator.h"
#include "libraries/geo2/projections/lambert_azimuthal_equal_area.h"
#include "libraries/geo2/projections/lambert_conic_conformal.h"
#include "libraries/geo2/projections/mercator.h"
#include "libraries/geo2/projections/transverse_mercator_south.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geo2/wkt/wkt_writer.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

namespace
{

// Factor from degrees to radians: 25 * crs_deg goes into the model and 25 is expected in the text.
constexpr double crs_deg = 0.017453292519943295;

// Built on the first call and kept for the whole run, so the returned reference stays valid for
// the projections made from it.
const datum_ellipsoid& grs80()
{
  static const datum_ellipsoid e = datum_ellipsoid::grs1980();
  return e;
}

// The PARAMETER texts a projection writes, without its header.
std::string parameters_of(const map_projection& p, int32_t extended = 0)
{
  return wkt_writer(extended).projection_text(&p, false);
}

} // namespace

TEST(WktWriterCrs, EllipsoidAndPrimeMeridian)
{
  // A sphere has no finite inverse flattening. Zero stands for it, both in the constructor and in
  // the text.
  datum_ellipsoid sphere("Sphere", ellipsoid(6371000.0, 0.0));
  EXPECT_EQ(wkt_writer(0).ellipsoid_text(sphere), "SPHEROID[\"Sphere\",6371000,0]");
  const datum_ellipsoid wgs84 = datum_ellipsoid::wgs84();
  // The name is taken from the object, so this check depends on the numbers and the authority code
  // but not on how the factory spells the name.
  EXPECT_EQ(wkt_writer(0).ellipsoid_text(wgs84),
            "SPHEROID[\"" + wgs84.name + "\",6378137,298.257223563,AUTHORITY[\"EPSG\",\"7030\"]]");
  // In the extended form the axis is in the ellipsoid's own unit, and the unit follows.
  datum_ellipsoid clarke("Clarke 1866", ellipsoid(6378206.4, 294.9786982));
  // The axis was given in metres and is converted only for the text: 6378206.4 / 0.304800609601219
  // = 20925832.164. The inverse flattening is a ratio and stays as it is.
  clarke.set_unit(unit_of_measure::us_survey_foot());
  EXPECT_EQ(wkt_writer(1).ellipsoid_text(clarke),
            "SPHEROID[\"Clarke 1866\",20925832.164,294.9786982,UNIT[\"US survey foot\",0.304800609601219]]");

  // Stored in radians, written in degrees whatever unit is passed.
  const datum_meridian paris("Paris", 2.33722917 * crs_deg);
  // Grads are passed on purpose: a writer that used them would print about 2.5969 here.
  EXPECT_EQ(wkt_writer(0).prime_meridian_text(paris, unit_of_measure::grad()), "PRIMEM[\"Paris\",2.33722917]");
}

TEST(WktWriterCrs, ProjectionParameterNamesAndUnits)
{
  // Each expected text is complete, so a case fixes the order of the parameters and also which of
  // them are left out.
  struct projection_case
  {
    const char* label;
    // Held through the base class, so that one table can mix projection types; each object is
    // freed with the table.
    std::unique_ptr<map_projection> projection;
    const char* expected;
  };
  // Longitude comes first and latitude second, the reverse of the order in the text, where
  // latitude_of_origin precedes central_meridian. Swapped values would still compile.
  const vertex3d origin{25 * crs_deg, 0.0, 0.0};
  // Whether a scale of 1 is written depends on the projection: the south-orientated Mercator
  // prints it, while the two-parallel conic and the azimuthal one drop it. Mind the argument order
  // of the Mercator factories, as all are plain numbers: variant_b takes the standard parallel
  // last, after the false offsets, but variant_c takes it before them. The table is a plain array
  // because a vector filled from a braced list would have to copy the unique_ptr members.
  projection_case cases[] = {
      // Written with the false origin it was defined with, so read -> write -> read is stable.
      {"transverse Mercator, south-orientated",
       std::make_unique<transverse_mercator_south>(grs80(), origin, vertex3d{200000, 5000000, 0}, 1.0),
       "PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",25],"
       "PARAMETER[\"false_easting\",200000],PARAMETER[\"false_northing\",5000000],PARAMETER[\"scale_factor\",1]"},
      {"Lambert 2SP, scale 1 left out",
       std::make_unique<lambert_conic_conformal_2sp>(grs80(), vertex3d{3 * crs_deg, 46.5 * crs_deg, 0}, 700000, 6600000,
                                                     1.0, 44 * crs_deg, 49 * crs_deg),
       "PARAMETER[\"latitude_of_origin\",46.5],PARAMETER[\"central_meridian\",3],"
       "PARAMETER[\"false_easting\",700000],PARAMETER[\"false_northing\",6600000],"
       "PARAMETER[\"standard_parallel_1\",44],PARAMETER[\"standard_parallel_2\",49]"},
      {"Lambert 2SP, scale 0.9999 written",
       std::make_unique<lambert_conic_conformal_2sp>(grs80(), vertex3d{3 * crs_deg, 46.5 * crs_deg, 0}, 700000, 6600000,
                                                     0.9999, 44 * crs_deg, 49 * crs_deg),
       "PARAMETER[\"latitude_of_origin\",46.5],PARAMETER[\"central_meridian\",3],"
       "PARAMETER[\"false_easting\",700000],PARAMETER[\"false_northing\",6600000],PARAMETER[\"scale_factor\",0.9999],"
       "PARAMETER[\"standard_parallel_1\",44],PARAMETER[\"standard_parallel_2\",49]"},
      {"Lambert 1SP: no standard parallel",
       std::make_unique<lambert_conic_conformal_1sp>(grs80(), vertex3d{-5 * crs_deg, 40 * crs_deg, 0}, 1000, 2000,
                                                     0.9988),
       "PARAMETER[\"latitude_of_origin\",40],PARAMETER[\"central_meridian\",-5],PARAMETER[\"false_easting\",1000],"
       "PARAMETER[\"false_northing\",2000],PARAMETER[\"scale_factor\",0.9988]"},
      // The west-orientated conic stores its false easting negated; the text gives it as defined.
      {"Lambert 1SP west",
       std::make_unique<lambert_conic_conformal_1sp_west>(grs80(), vertex3d{-5 * crs_deg, 40 * crs_deg, 0}, 1000, 2000,
                                                          0.9988),
       "PARAMETER[\"latitude_of_origin\",40],PARAMETER[\"central_meridian\",-5],PARAMETER[\"false_easting\",1000],"
       "PARAMETER[\"false_northing\",2000],PARAMETER[\"scale_factor\",0.9988]"},
      {"Mercator variant 1: scale, no parallel",
       std::make_unique<mercator>(mercator::variant_a(grs80(), vertex3d{110 * crs_deg, 0, 0}, 3900000, 900000, 0.997)),
       "PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",110],PARAMETER[\"false_easting\",3900000],"
       "PARAMETER[\"false_northing\",900000],PARAMETER[\"scale_factor\",0.997]"},
      {"Mercator variant 2: parallel, no scale",
       std::make_unique<mercator>(mercator::variant_b(grs80(), 51 * crs_deg, 0, 0, 42 * crs_deg)),
       "PARAMETER[\"central_meridian\",51],PARAMETER[\"false_easting\",0],PARAMETER[\"false_northing\",0],"
       "PARAMETER[\"standard_parallel_1\",42]"},
      {"Mercator variant 3: latitude of false origin",
       std::make_unique<mercator>(mercator::variant_c(grs80(), 51 * crs_deg, 10 * crs_deg, 42 * crs_deg, 0, 0)),
       "PARAMETER[\"latitude_of_false_origin\",10],PARAMETER[\"central_meridian\",51],"
       "PARAMETER[\"false_easting\",0],PARAMETER[\"false_northing\",0],PARAMETER[\"standard_parallel_1\",42]"},
      {"Hotine: centre names",
       std::make_unique<hotine_oblique_mercator>(grs80(), vertex3d{115 * crs_deg, 4 * crs_deg, 0},
                                                 vertex3d{590476.87, 442857.65, 0}, 0.99984, 53.31582047 * crs_deg,
                                                 53.13010236 * crs_deg),
       "PARAMETER[\"latitude_of_center\",4],PARAMETER[\"longitude_of_center\",115],"
       "PARAMETER[\"false_easting\",590476.87],PARAMETER[\"false_northing\",442857.65],"
       "PARAMETER[\"scale_factor\",0.99984],PARAMETER[\"azimuth\",53.31582047],"
       "PARAMETER[\"rectified_grid_angle\",53.13010236]"},
      {"Lambert azimuthal, scale 1 left out",
       std::make_unique<lambert_azimuthal_equal_area>(grs80(), vertex3d{10 * crs_deg, 52 * crs_deg, 0},
                                                      vertex3d{4321000, 3210000, 0}, 1.0),
       "PARAMETER[\"latitude_of_origin\",52],PARAMETER[\"central_meridian\",10],"
       "PARAMETER[\"false_easting\",4321000],PARAMETER[\"false_northing\",3210000]"},
  };
  // Taken by reference, since an element that owns a unique_ptr cannot be copied.
  for (projection_case& c : cases)
  {
    // Both units have to be set before the text is made, because parameters are written in the
    // projection's units. With metre and degree, 700000 and 46.5 appear just as they were defined.
    c.projection->set_linear_unit(unit_of_measure::metre());
    c.projection->set_angular_unit(unit_of_measure::degree());
    EXPECT_EQ(parameters_of(*c.projection), c.expected) << c.label;
  }

  // A parameter in feet is written in feet; the extended form adds the unit and the header names.
  transverse_mercator_south tm(grs80(), origin, vertex3d{0.3048 * 1000, 0, 0}, 1.0);
  // The constructor got the false easting in metres, 304.8. Divided by 0.3048 it must appear as
  // 1000.
  tm.set_linear_unit(unit_of_measure::foot());
  tm.set_angular_unit(unit_of_measure::degree());
  tm.set_name("Lo25");
  const std::string extended = wkt_writer(1).projection_text(&tm, true);
  EXPECT_EQ(extended.rfind("PROJECTION_NAME[\"Lo25\"],PROJECTION[\"Transverse Mercator South Orientated\"", 0), 0u)
      << extended;
  // The search text stops after the factor and leaves the bracket open, so further digits or
  // entries inside UNIT do not matter.
  EXPECT_NE(extended.find("PARAMETER[\"false_easting\",1000,UNIT[\"foot\",0.3048"), std::string::npos) << extended;
  // What cannot be written gives an empty string instead of a partial entry: this pair for this
  // projection, and below a null projection even though the header is asked for.
  EXPECT_EQ(wkt_writer(0).projection_parameter_text(tm, {19, 1.0}), "");
  EXPECT_EQ(wkt_writer(0).projection_text(nullptr, true), "");
}

TEST(WktWriterCrs, SouthOrientatedTransverseMercatorIsStableThroughTheReader)
{
  const std::string text =
      R"(PROJCS["Hartebeesthoek94 / Lo25",GEOGCS["Hartebeesthoek94",DATUM["Hartebeesthoek94",)"
      R"(SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],)"
      R"(PROJECTION["Transverse_Mercator_South_Orientated"],PARAMETER["latitude_of_origin",0],)"
      R"(PARAMETER["central_meridian",25],PARAMETER["scale_factor",1],PARAMETER["false_easting",200000],)"
      R"(PARAMETER["false_northing",5000000],UNIT["metre",1]])";
  wkt_reader reader;
  coordinate_manager first;
  // A fatal check, because the projection pointer is dereferenced further down and would be of no
  // use after a failed read.
  ASSERT_TRUE(reader.read(text, first, false)) << reader.error_text();
  const std::string written = wkt_writer(0).crs_text(first, false);
  // Values with the opposite sign would still form valid text, but the second read would then
  // yield a shifted projection.
  EXPECT_NE(written.find("PARAMETER[\"false_easting\",200000],PARAMETER[\"false_northing\",5000000]"),
            std::string::npos)
      << written;
  coordinate_manager second;
  ASSERT_TRUE(reader.read(written, second, false)) << reader.error_text();
  // One degree east of the central meridian and well south of the equator, so both coordinates
  // differ from the false origin and a wrong sign on either axis would show.
  const vertex3d p{26 * crs_deg, -30 * crs_deg, 0};
  const vertex3d a = first.get_map_projection()->apply(p);
  const vertex3d b = second.get_map_projection()->apply(p);
  // Near five million, neighbouring doubles are about 9e-10 apart, so the tolerance allows hardly
  // more than a difference in the last digit. The two passes are compared with each other, not
  // with reference coordinates.
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
}

TEST(WktWriterCrs, VerticalSystemAxisFollowsTheDatumName)
{
  // Letter case matters in this pair: the name with "depth" in lower case gives an axis pointing
  // down, the one with "Depth" falls back to height and up.
  const struct
  {
    const char* datum;
    const char* axis;
  } cases[] = {{"Mean sea level depth", "AXIS[\"depth\",DOWN]"}, {"MSL Depth", "AXIS[\"height\",UP]"}};
  for (const auto& c : cases)
  {
    // The system's own name is the same in both cases, which leaves the datum name as the only
    // possible cause of the different axis.
    vertical_datum v("MSL");
    v.datum_item.set_name(c.datum);
    // Datum and system have separate codes, 5100 and 5714. Each must end up inside its own node,
    // so exchanging them would fail.
    v.datum_item.set_authority("EPSG", 5100);
    v.set_unit(unit_of_measure::metre());
    v.set_authority("EPSG", 5714);
    EXPECT_EQ(wkt_writer(0).vertical_crs_text(v, true),
              std::string("VERT_CS[\"MSL\",VERT_DATUM[\"") + c.datum + "\",2005,AUTHORITY[\"EPSG\",\"5100\"]]," +
                  c.axis + ",UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]],AUTHORITY[\"EPSG\",\"5714\"]]");
    // Without the full form only name and authority remain; datum, axis and unit are dropped.
    EXPECT_EQ(wkt_writer(0).vertical_crs_text(v, false), "VERT_CS[\"MSL\",AUTHORITY[\"EPSG\",\"5714\"]]");
  }
}

TEST(WktWriterCrs, ProjectedSystemWithoutANameIsNamedAndKeepsIt)
{
  coordinate_manager manager;
  geodetic_datum datum("Cape", datum_ellipsoid::wgs84(), datum_meridian::greenwich());
  manager.add_survey_datum(datum);
  manager.set_map_projection(new transverse_mercator_south(grs80(), vertex3d{25 * crs_deg, 0, 0}, vertex3d{}, 1.0),
                             false);
  // Makes sure that no name is available yet. Otherwise the write below would not have to compose
  // one.
  ASSERT_EQ(manager.item_name(item_kind::projection, true), "");
  wkt_writer writer(0);
  const std::string first =
      writer.projected_crs_text(&manager, manager.get_projection(), *manager.get_survey_datum(), nullptr, true);
  // Composed as datum name, " / " and projection name. The last part is empty here, which leaves
  // the trailing separator.
  EXPECT_EQ(first.rfind("PROJCS[\"Cape / \",GEOGCS[\"Cape\"", 0), 0u) << first;
  EXPECT_EQ(manager.item_name(item_kind::projection, false), "Cape / ");
  // The stored "Cape / " is now found and used unchanged; composing again would give "Cape / Cape
  // / ".
  EXPECT_EQ(writer.projected_crs_text(&manager, manager.get_projection(), *manager.get_survey_datum(), nullptr, true),
            first);

  // The projection's own name stands in for the definition's, and nothing is stored then.
  coordinate_manager named;
  named.add_survey_datum(datum);
  auto* tm = new transverse_mercator_south(grs80(), vertex3d{25 * crs_deg, 0, 0}, vertex3d{}, 1.0);
  tm->set_name("Lo25");
  named.set_map_projection(tm, false);
  EXPECT_EQ(writer.projected_crs_text(&named, named.get_projection(), *named.get_survey_datum(), nullptr, true)
                .rfind("PROJCS[\"Lo25\"", 0),
            0u);
  EXPECT_EQ(named.item_name(item_kind::projection, false), "");

  // Not full: no GEOGCS and no unit, and a null manager is allowed only then.
  EXPECT_EQ(writer.projected_crs_text(nullptr, named.get_projection(), datum, nullptr, false),
            "PROJCS[\"Cape / Lo25\",PROJECTION[\"Transverse Mercator South Orientated\"],"
            "PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",25],PARAMETER[\"false_easting\",0],"
            "PARAMETER[\"false_northing\",0],PARAMETER[\"scale_factor\",1]]");
  // The full form with a null manager is refused with an empty string.
  EXPECT_EQ(writer.projected_crs_text(nullptr, named.get_projection(), datum, nullptr, true), "");
}

TEST(WktWriterCrs, NamesHoldingQuotesSurviveWriteReadWrite)
{
  // Inside a quoted WKT name a doubled quote stands for one quote character. Names on several
  // levels contain them, from the projected system down to the prime meridian, so each of these
  // has to be unescaped on reading and escaped again on writing.
  const std::string text =
      R"(PROJCS["My ""site"" grid",GEOGCS["Datum ""A""",DATUM["D ""x""",SPHEROID["GRS ""80""",6378137,)"
      R"(298.257222101]],PRIMEM["Green""wich",0],UNIT["degree",0.0174532925199433]],)"
      R"(PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],)"
      R"(PARAMETER["false_easting",500000],UNIT["metre",1]])";
  wkt_reader reader;
  coordinate_manager first;
  ASSERT_TRUE(reader.read(text, first, false)) << reader.error_text();
  // The model holds the plain name with single quote characters; the doubling exists only in the
  // text.
  EXPECT_EQ(first.get_survey_datum()->name, "Datum \"A\"");
  const std::string written = wkt_writer(0).crs_text(first, false);
  coordinate_manager second;
  ASSERT_TRUE(reader.read(written, second, false)) << written << reader.error_text();
  EXPECT_EQ(second.get_survey_datum()->name, "Datum \"A\"");
  EXPECT_EQ(second.get_survey_datum()->meridian.name, "Green\"wich");
  // Compared with the first written text, not with the input: the input orders its parameters
  // differently and omits some, so only the writer's own output can be expected to repeat exactly.
  EXPECT_EQ(wkt_writer(0).crs_text(second, false), written);
  // Parsed without the reader, the text must still be one single system. A quote left undoubled
  // would end its name early and upset the structure.
  EXPECT_EQ(wkt_object(written).child_count(), 1);
}
