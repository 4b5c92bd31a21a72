#include <gtest/gtest.h>

#include <string>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/transformations/transformation_grid.h"
#include "libraries/geo2/wkt/wkt_writer.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

TEST(WktWriterGrid, GridFileParametersInOrder)
{
  const wkt_writer writer(0);
  shift_geographic grid;
  grid.set_file_name("east.lld");
  grid.second_file = "north.lld";
  EXPECT_EQ(
      writer.grid_file_text(grid),
      "PARAM_MT[\"grid_shift\",PARAMETER[\"coordinates\",\"geographic\"],"
      "PARAMETER[\"interpolation_method\",\"bilinear\"],PARAMETER[\"file_format\",\"lldlld\"],"
      "PARAMETER[\"longitude_difference_file\",\"east.lld\"],PARAMETER[\"latitude_difference_file\",\"north.lld\"]]");

  // A factor within 2^-52 of 1 is left out; 1.001 is written.
  grid.scale = {1.0, 1.001, 1.0000000000000002};
  EXPECT_NE(writer.grid_file_text(grid).find("PARAMETER[\"y_factor\",1.001],PARAMETER[\"longitude"), std::string::npos);
  EXPECT_EQ(writer.grid_file_text(grid).find("z_factor"), std::string::npos);

  shift_projected projected;
  projected.set_file_name("e.grd");
  EXPECT_NE(writer.grid_file_text(projected).find("PARAMETER[\"coordinates\",\"topocentric\"]"), std::string::npos);
  EXPECT_NE(writer.grid_file_text(projected).find("PARAMETER[\"northing_difference_file\",\"\"]"), std::string::npos);

  // Nothing to name, or a kind or interpolation the dialect has no word for: no grid.
  shift_geographic empty;
  EXPECT_EQ(writer.grid_file_text(empty), "");
  empty.height_file = "geoid.gtx";
  EXPECT_NE(writer.grid_file_text(empty).find("PARAMETER[\"geoid_model_file\",\"geoid.gtx\"]]"), std::string::npos);
  empty.interpolation_method = 2;
  EXPECT_EQ(writer.grid_file_text(empty), "");
}

TEST(WktWriterGrid, NadconAndNtv2CarryTheirMethodCodes)
{
  wkt_writer writer(0);
  const shift_nadcon nadcon("conus.los", "conus.las");
  const transformation_grid nad(grid_variant::nadcon, &nadcon);
  EXPECT_EQ(writer.transformation_text(&nad, false),
            "PARAM_MT[\"NADCON\",PARAMETER[\"latitude_difference_file\",\"conus.las\"],"
            "PARAMETER[\"longitude_difference_file\",\"conus.los\"],AUTHORITY[\"EPSG\",\"9613\"]]");
  const shift_ntv2 ntv2("ntv2_0.gsb");
  transformation_grid ntv(grid_variant::ntv2, &ntv2);
  EXPECT_EQ(writer.transformation_text(&ntv, false),
            "PARAM_MT[\"NTV2\",PARAMETER[\"latitude_and_longitude_difference_file\",\"ntv2_0.gsb\"],"
            "AUTHORITY[\"EPSG\",\"9615\"]]");
  ntv.set_accuracy(0.05, false);
  EXPECT_NE(writer.transformation_text(&ntv, false).find("PARAMETER[\"transformation_accuracy\",0.05"),
            std::string::npos);

  // Any other format takes the generic form, which a DATUM or TRANSFORM holds as its PARAM_MT.
  shift_geographic other;
  other.set_file_name("east.lld");
  const transformation_grid generic(0, &other);
  EXPECT_EQ(writer.transformation_text(&generic, false).rfind("PARAM_MT[\"grid_shift\"", 0), 0u);
  const transformation_grid none(0);
  EXPECT_EQ(writer.transformation_text(&none, false), "");
}

TEST(WktWriterGrid, VerticalTransformationOfFixedOffsets)
{
  coordinate_manager manager;
  manager.add_survey_datum(geodetic_datum("WGS 84", datum_ellipsoid::wgs84(), datum_meridian::greenwich()));
  vertical_datum vertical("LAT");
  vertical.datum_item.set_name("Lowest astronomical tide");
  vertical.relation.set_name("WGS 84 to LAT");
  vertical.set_unit(unit_of_measure::metre());
  wkt_writer writer(0);
  EXPECT_EQ(writer.vertical_transformation_text(vertical, manager), "");

  ASSERT_NE(vertical.add_offset(1.5, "WGS 84", 0), nullptr);
  const std::string one = writer.vertical_transformation_text(vertical, manager);
  // An offset given in metres carries no unit of its own: none is written and metres are read.
  EXPECT_EQ(one.rfind("TRANSFORM[\"WGS 84 to LAT\",PARAM_MT[\"Vertical_Offset\",PARAMETER[\"vertical_offset\",1.5],"
                      "AUTHORITY[\"EPSG\",\"9616\"]]",
                      0),
            0u)
      << one;
  EXPECT_NE(one.find("AUTHORITY[\"EPSG\",\"9616\"]],GEOGCS[\"WGS 84\""), std::string::npos) << one;
  EXPECT_NE(one.find("VERT_CS[\"LAT\",VERT_DATUM[\"Lowest astronomical tide\",2005]"), std::string::npos) << one;
  EXPECT_EQ(one.find("CONCAT_MT"), std::string::npos);

  ASSERT_NE(vertical.add_offset(-0.25, "WGS 84", 0), nullptr);
  const std::string two = writer.vertical_transformation_text(vertical, manager);
  EXPECT_NE(two.find("CONCAT_MT[PARAM_MT[\"Vertical_Offset\",PARAMETER[\"vertical_offset\",1.5],"), std::string::npos)
      << two;
  EXPECT_NE(two.find("PARAM_MT[\"Vertical_Offset\",PARAMETER[\"vertical_offset\",-0.25],"), std::string::npos);

  // A horizontal datum the manager does not know falls back to its first datum entry.
  vertical_datum elsewhere("MSL");
  elsewhere.add_offset(2.0, "Nowhere", -1);
  EXPECT_NE(writer.vertical_transformation_text(elsewhere, manager).find("GEOGCS[\"WGS 84\""), std::string::npos);
}
