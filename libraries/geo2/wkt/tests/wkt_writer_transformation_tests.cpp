/*
 * Checks how wkt_writer turns coordinate transformations into WKT, from the short TOWGS84 list to
 * named PARAM_MT methods with parameters, units and EPSG codes. transformation_text takes the
 * various kinds of transformation, while helmert_text and polynomial_text are also called
 * directly. Writing a time-dependent transformation changes the writer's context as well, so those
 * cases each start with a new writer. The last tests go one level up: a TRANSFORM element that
 * needs its datums from a coordinate_manager, and a datum with TOWGS84 that must survive reading
 * and writing unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/transformations/geographic_transformation.h"
#include "libraries/geo2/transformations/norway_offshore_transformation.h"
#include "libraries/geo2/transformations/polynomial_transformation.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "libraries/geo2/transformations/transformation_matrix_epoch.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geo2/wkt/wkt_writer.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

namespace
{

// One degree in radians. Geographic offsets are held in radians and written in degrees, so 0.5 *
// transformation_deg has to come out as 0.5.
constexpr double transformation_deg = 0.017453292519943295;

// Builds a seven-parameter matrix with fixed translations in metres. Rotations are in arc-seconds
// and the scale in parts per million, so the tests vary just those values and the sign convention.
transformation_matrix seven(const vertex3d& rotation, double ds, uint32_t convention)
{
  return transformation_matrix({-87, -98, -121}, rotation, ds, unit_of_measure::metre(), unit_of_measure::arcsecond(),
                               unit_of_measure::part_per_million(), convention, 0);
}

// Unit texts shared by the expected strings. A change in how the writer prints a unit factor shows
// up in many tests at once.
const std::string metre_unit = "UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]";
// Factors below 1e-5 are written in scientific notation with 16 decimals (python: '%.16e').
const std::string arcsecond_unit = "UNIT[\"arcsecond\",4.8481368110953598e-06,AUTHORITY[\"EPSG\",\"9104\"]]";
// The double nearest to 1e-6 lies slightly below it, and 16 decimals make that visible.
const std::string ppm_unit = "UNIT[\"part per million\",9.9999999999999995e-07,AUTHORITY[\"EPSG\",\"9202\"]]";

} // namespace

TEST(WktWriterTransformation, Towgs84RotationSignsAndVanishingScale)
{
  wkt_writer writer(0);
  // The two matrices have the same rotations and differ in convention and scale, so any difference
  // in sign below comes from the convention.
  const transformation_matrix frame = seven({1, 2, 3}, 1.5, rotation_convention::coordinate_frame);
  const transformation_matrix position = seven({1, 2, 3}, 1e-22, rotation_convention::position_vector);
  // TOWGS84 uses the position vector convention and has no field to say otherwise. Coordinate
  // frame rotations 1, 2, 3 are therefore negated on writing.
  EXPECT_EQ(writer.transformation_text(&frame, true), "TOWGS84[-87,-98,-121,-1,-2,-3,1.5]");
  // Position vector rotations keep their signs, and a scale of 1e-22 is written as a plain 0.
  EXPECT_EQ(writer.transformation_text(&position, true), "TOWGS84[-87,-98,-121,1,2,3,0]");
  // Translations in feet and rotations in radians are written in metres and arc-seconds.
  const transformation_matrix feet({10, 0, 0}, {4.84813681109536e-06, 0, 0}, 0, unit_of_measure::foot(),
                                   unit_of_measure::radian(), unit_of_measure::part_per_million(),
                                   rotation_convention::position_vector, 0);
  // TOWGS84 carries no units, so values are converted first: 10 ft * 0.3048 = 3.048 m, and
  // 4.84813681109536e-06 rad is 1 arc-second.
  EXPECT_EQ(writer.transformation_text(&feet, true), "TOWGS84[3.048,0,0,1,0,0,0]");
  // A null transformation is allowed and gives empty text.
  EXPECT_EQ(writer.transformation_text(nullptr, true), "");
}

TEST(WktWriterTransformation, HelmertNamesByAuthorityAndByValues)
{
  const wkt_writer writer(0);
  const transformation_matrix translations({-87, -98, -121}, unit_of_measure::metre());
  // With translations alone the method is geocentric_translation, and neither rotations nor scale
  // are listed.
  EXPECT_EQ(writer.helmert_text(&translations),
            "PARAM_MT[\"geocentric_translation\",PARAMETER[\"dx\",-87," + metre_unit + "],PARAMETER[\"dy\",-98," +
                metre_unit + "],PARAMETER[\"dz\",-121," + metre_unit + "],AUTHORITY[\"EPSG\",\"9603\"]]");

  transformation_matrix unknown = seven({1, 2, 3}, 0.5, rotation_convention::coordinate_frame);
  // An EPSG code that the writer does not know gives no text at all. It does not fall back to
  // choosing a method from the values, although these would fit a coordinate frame.
  unknown.method.set_authority("EPSG", 9999);
  EXPECT_EQ(writer.helmert_text(&unknown), "");

  transformation_matrix by_code = seven({1, 2, 3}, 0.5, rotation_convention::position_vector);
  // A known code takes precedence over the matrix's own convention: this one was built as position
  // vector, yet code 1032 makes it a coordinate_frame.
  by_code.method.set_authority("EPSG", 1032);
  // rfind with position 0 can match just at the start, so a result of 0 means the text begins with
  // this prefix.
  EXPECT_EQ(writer.helmert_text(&by_code).rfind("PARAM_MT[\"coordinate_frame\",PARAMETER[\"dx\"", 0), 0u);

  const transformation_matrix frame = seven({1, 2, 3}, 0.5, rotation_convention::coordinate_frame);
  // No method code is set here, so the values decide: rotations with the coordinate frame
  // convention give 9607, and the position vector case below gives 9606. In contrast to TOWGS84
  // the rotations keep their signs, because the method name states the convention.
  EXPECT_EQ(writer.helmert_text(&frame),
            "PARAM_MT[\"coordinate_frame\",PARAMETER[\"dx\",-87," + metre_unit + "],PARAMETER[\"dy\",-98," +
                metre_unit + "],PARAMETER[\"dz\",-121," + metre_unit + "],PARAMETER[\"ex\",1," + arcsecond_unit +
                "],PARAMETER[\"ey\",2," + arcsecond_unit + "],PARAMETER[\"ez\",3," + arcsecond_unit +
                "],PARAMETER[\"ppm\",0.5," + ppm_unit + "],AUTHORITY[\"EPSG\",\"9607\"]]");
  const transformation_matrix position = seven({1, 2, 3}, 0.5, rotation_convention::position_vector);
  EXPECT_NE(writer.helmert_text(&position).find("AUTHORITY[\"EPSG\",\"9606\"]"), std::string::npos);

  // A rotation centre makes it Molodensky-Badekas, the centre first.
  transformation_matrix badekas({1, 2, 3}, {0.1, 0.2, 0.3}, {3900000, 300000, 5000000}, 0.5, unit_of_measure::metre(),
                                unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                                rotation_convention::coordinate_frame, 0);
  // Variant 1 is written as the text parameter "helmert_ra", ahead of even the rotation centre.
  badekas.set_matrix_variant(1);
  const std::string text = writer.helmert_text(&badekas);
  EXPECT_EQ(text.rfind("PARAM_MT[\"molodensky_badekas\",PARAMETER[\"matrix\",\"helmert_ra\"],PARAMETER[\"cx\","
                       "3900000," +
                           metre_unit,
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("AUTHORITY[\"EPSG\",\"9636\"]]"), std::string::npos);
}

TEST(WktWriterTransformation, PolynomialCoefficientNames)
{
  const wkt_writer writer(0);
  transformation_polynomial p(0, 1, {1, 2, 3}, {4, 5, 6}, {0, 0, 0}, 1.0, 1.0, area_of_use_double(), nullptr);
  // Replaces the three coefficients from the constructor with four, enough for a full 2 by 2 grid.
  p.coefficients_a = {1, 2, 3, 4};
  p.coefficients_b = {5, 6, 7, 8};
  const std::string four = writer.polynomial_text(&p);
  // Names follow the position in the list, with the power of v running fastest. At dimension 2 the
  // third value has index 2 = 1 * 2 + 0 and is named Au1v0, while the constant term is plain A0.
  EXPECT_EQ(four, "PARAMETER[\"src_factor\",1],PARAMETER[\"tgt_factor\",1],PARAMETER[\"dim\",2],"
                  "PARAMETER[\"A0\",1],PARAMETER[\"Au0v1\",2],PARAMETER[\"Au1v0\",3],PARAMETER[\"Au1v1\",4],"
                  "PARAMETER[\"B0\",5],PARAMETER[\"Bu0v1\",6],PARAMETER[\"Bu1v0\",7],PARAMETER[\"Bu1v1\",8]");
  // Five coefficients still make dimension 2: the fifth is not written.
  p.coefficients_a.push_back(9);
  // Both lists grow together. Five values fill a grid of 2 * 2 = 4 but not one of 3 * 3 = 9, so
  // the text stays the same as with four.
  p.coefficients_b.push_back(10);
  EXPECT_EQ(writer.polynomial_text(&p), four);
  // Origin offsets are written only when not zero.
  p.reference_point = {2.5, 0, 1};
  // A nonzero x offset moves to the front of the text, ahead of src_factor, and is written in
  // degrees.
  EXPECT_EQ(writer.polynomial_text(&p).rfind("PARAMETER[\"x_offset\",2.5,UNIT[\"degree\"", 0), 0u);
  EXPECT_NE(writer.polynomial_text(&p).find("PARAMETER[\"z_offset\",1,"), std::string::npos);
  // The zero y offset is dropped on its own, without affecting its neighbours x and z.
  EXPECT_EQ(writer.polynomial_text(&p).find("y_offset"), std::string::npos);
}

TEST(WktWriterTransformation, GeographicOffsetsMolodenskyAndNorway)
{
  wkt_writer writer(0);
  // A height offset of 0.0 selects the 2D method and leaves dz out. The raised one below has 0.5
  // and becomes 3D.
  const transformation_geographic flat(0.5 * transformation_deg, -0.25 * transformation_deg, 0.0);
  const std::string two = writer.transformation_text(&flat, false);
  EXPECT_EQ(two.rfind("PARAM_MT[\"geographic_offset_2d\",PARAMETER[\"ex\",0.5,UNIT[\"degree\"", 0), 0u) << two;
  EXPECT_NE(two.find("PARAMETER[\"ey\",-0.25,"), std::string::npos);
  EXPECT_NE(two.find("AUTHORITY[\"EPSG\",\"9619\"]]"), std::string::npos);
  const transformation_geographic raised(0.5 * transformation_deg, -0.25 * transformation_deg, 0.5);
  const std::string three = writer.transformation_text(&raised, false);
  EXPECT_EQ(three.rfind("PARAM_MT[\"geographic_offset_3d\"", 0), 0u);
  // The height offset is a length, so it is written in metres while ex and ey are in degrees.
  EXPECT_NE(three.find("PARAMETER[\"dz\",0.5," + metre_unit + "],AUTHORITY[\"EPSG\",\"9660\"]]"), std::string::npos);

  const datum_ellipsoid wgs84 = datum_ellipsoid::wgs84();
  const datum_ellipsoid intl("International 1924", ellipsoid(6378388, 297));
  // Standard and abridged Molodensky take the same datums and shifts. The first of the two flags
  // picks between them, and with it the method name.
  const transformation_geographic standard(intl, wgs84, -87, -98, -121, false, false);
  EXPECT_EQ(writer.transformation_text(&standard, false),
            "PARAM_MT[\"standard_molodensky\",PARAMETER[\"dx\",-87," + metre_unit + "],PARAMETER[\"dy\",-98," +
                metre_unit + "],PARAMETER[\"dz\",-121," + metre_unit + "],AUTHORITY[\"EPSG\",\"9604\"]]");
  const transformation_geographic abridged(intl, wgs84, -87, -98, -121, true, false);
  EXPECT_EQ(writer.transformation_text(&abridged, false).rfind("PARAM_MT[\"abridged_molodensky\"", 0), 0u);

  const norway_offshore_transformation norway(1);
  // This method is described by its option number alone, with no shifts or units.
  EXPECT_EQ(writer.transformation_text(&norway, false),
            "PARAM_MT[\"norway_offshore_interpolation\",PARAMETER[\"option\",1],AUTHORITY[\"EPSG\",\"9620\"]]");
}

TEST(WktWriterTransformation, TimeDependentHelmertSetsTheEpochOfTheContext)
{
  const transformation_matrix_epoch::units units;
  // The first year is the reference epoch of the parameters, the second the epoch at which they
  // are applied. Keeping them different shows below which one ends up where.
  const transformation_matrix_epoch dependent(epoch_type::dependent, 2010.0, 2020.0, {1, 2, 3}, {0.1, 0.2, 0.3}, 0.5,
                                              {0.01, 0.02, 0.03}, {0.001, 0.002, 0.003}, 0.05, units,
                                              rotation_convention::position_vector, 0);
  wkt_writer writer(0);
  const std::string text = writer.transformation_text(&dependent, true);
  // Asking for TOWGS84 has no effect here: that form has no room for rates, so the full PARAM_MT
  // is written anyway.
  EXPECT_EQ(text.rfind("PARAM_MT[\"time_dependent_position_vector\",PARAMETER[\"dx\",1,", 0), 0u) << text;
  EXPECT_NE(text.find("PARAMETER[\"rate_dx\",0.01,"), std::string::npos) << text;
  EXPECT_NE(text.find("PARAMETER[\"t_0\",2010,UNIT[\"year\""), std::string::npos) << text;
  // For the dependent type the second epoch is not a parameter of the method. It goes into the
  // writer's context instead, as the next checks show.
  EXPECT_EQ(text.find("t_trans"), std::string::npos) << text;
  EXPECT_NE(text.find("AUTHORITY[\"EPSG\",\"1053\"]]"), std::string::npos) << text;
  // Writing the transformation has a side effect: the context takes over the epoch 2020, and its
  // empty name becomes "time_dep".
  EXPECT_EQ(writer.context.epoch, 2020.0);
  EXPECT_EQ(writer.context.name, "time_dep");

  const transformation_matrix_epoch stated(epoch_type::dependent_stated, 2010.0, 2020.0, {1, 2, 3}, {0.1, 0.2, 0.3},
                                           0.5, {0.01, 0.02, 0.03}, {0.001, 0.002, 0.003}, 0.05, units,
                                           rotation_convention::coordinate_frame, 0);
  // A new writer, because the context of the first one already holds an epoch and a name.
  wkt_writer named(0);
  // A name set beforehand must not be replaced by "time_dep".
  named.context.name = "kept";
  const std::string with_transition = named.transformation_text(&stated, false);
  // The dependent_stated type writes the second epoch into the method itself as t_trans.
  EXPECT_NE(with_transition.find("PARAMETER[\"t_trans\",2020,"), std::string::npos) << with_transition;
  EXPECT_NE(with_transition.find("AUTHORITY[\"EPSG\",\"1056\"]]"), std::string::npos);
  EXPECT_EQ(named.context.name, "kept");

  const transformation_matrix_epoch undated(epoch_type::none, 2010.0, 2020.0, {1, 2, 3}, {0.1, 0.2, 0.3}, 0.5,
                                            {0.01, 0.02, 0.03}, {0.001, 0.002, 0.003}, 0.05, units,
                                            rotation_convention::coordinate_frame, 0);
  wkt_writer plain(0);
  // With the type none the year 2010 is not used: t_0 is written as 0, and the epoch of the
  // context stays 0 too.
  EXPECT_NE(plain.transformation_text(&undated, false).find("PARAMETER[\"t_0\",0,"), std::string::npos);
  EXPECT_EQ(plain.context.epoch, 0.0);
}

TEST(WktWriterTransformation, TransformNeedsBothDatumsFoundIgnoringCase)
{
  coordinate_manager manager;
  // One datum is added as a survey datum and the other as a geodetic datum, so the lookup has to
  // cover both kinds.
  manager.add_survey_datum(geodetic_datum("ED50", datum_ellipsoid("International 1924", ellipsoid(6378388, 297)),
                                          datum_meridian::greenwich()));
  manager.add_geodetic_datum(geodetic_datum("WGS 84", datum_ellipsoid::wgs84(), datum_meridian::greenwich()));
  transformation_definition definition;
  // The case differs from the stored datums on purpose. The text below shows "ED50" and "WGS 84",
  // the spelling of the datums and not of the definition.
  definition.set_datum_names("ed50", "wgs 84");
  definition.set_name("ED50 to WGS 84");
  definition.set_authority("EPSG", 1133);
  const transformation_matrix translations({-87, -98, -121}, unit_of_measure::metre());
  // release gives up ownership of the clone, so this test does not delete it and the definition
  // works on its own copy of translations.
  definition.set_transformation(translations.clone().release(), false);
  wkt_writer writer(0);
  const std::string text = writer.transformation_definition_text(manager, definition);
  // TRANSFORM lists its name, the source system, the target system, the method and last the
  // authority.
  EXPECT_EQ(text.rfind("TRANSFORM[\"ED50 to WGS 84\",GEOGCS[\"ED50\"", 0), 0u) << text;
  EXPECT_NE(text.find("],GEOGCS[\"WGS 84\""), std::string::npos);
  EXPECT_NE(text.find("PARAM_MT[\"geocentric_translation\""), std::string::npos);
  EXPECT_NE(text.find("AUTHORITY[\"EPSG\",\"1133\"]]"), std::string::npos);

  definition.set_datum_names("ED50", "Nowhere");
  // One datum that cannot be found is enough to drop the whole element, so no TRANSFORM with a
  // single system is written.
  EXPECT_EQ(writer.transformation_definition_text(manager, definition), "");
}

TEST(WktWriterTransformation, DatumWithItsMatrixToWgs84ReadsBackTheSame)
{
  const std::string ed50 = R"(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297],)"
                           R"(TOWGS84[-87,-98,-121,0,0,0,0]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
  wkt_reader reader;
  coordinate_manager first;
  // Stops the test if reading fails, since the steps below need a filled manager. The reader's own
  // message is added to the failure.
  ASSERT_TRUE(reader.read(ed50, first, true)) << reader.error_text();
  const std::string written = wkt_writer(0).crs_text(first, true);
  // Neither the meridian nor the unit had an AUTHORITY in the input, and none is added. The zero
  // rotations and scale are kept, so TOWGS84 still has its seven values.
  EXPECT_EQ(written, "GEOGCS[\"ED50\",DATUM[\"European_Datum_1950\",SPHEROID[\"International 1924\",6378388,297],"
                     "TOWGS84[-87,-98,-121,0,0,0,0]],PRIMEM[\"Greenwich\",0],"
                     "UNIT[\"degree\",0.0174532925199433]]");
  // A new manager, so that nothing left from the first reading can hide a value lost in the
  // written text.
  coordinate_manager second;
  ASSERT_TRUE(reader.read(written, second, true)) << reader.error_text();
  // Writing a second time must give the same text, which shows that reading and writing do not
  // drift.
  EXPECT_EQ(wkt_writer(0).crs_text(second, true), written);
}
