/*
 * Checks the text that the WKT writer gives for grid shifts, grid transformations and vertical
 * transformations, by comparing whole strings or searching for fragments. The cases work from the
 * inside out: a grid's own parameters, then the PARAM_MT a transformation_grid makes around a
 * grid, then the TRANSFORM built from a vertical_datum and the coordinate_manager that supplies
 * its horizontal system. No reader takes part, so a change to the written form shows here as a
 * text difference. An empty string is the writer's answer when it has nothing it can write.
 */
#include <gtest/gtest.h>

#include <string>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/grid_model_item.h"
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
  // The name set through set_file_name comes out as the longitude file, second_file as the
  // latitude file.
  grid.second_file = "north.lld";
  // Comparing the whole text also proves that untouched factors and an unset height file add no
  // parameter.
  EXPECT_EQ(
      writer.grid_file_text(grid),
      "PARAM_MT[\"grid_shift\",PARAMETER[\"coordinates\",\"geographic\"],"
      "PARAMETER[\"interpolation_method\",\"bilinear\"],PARAMETER[\"file_format\",\"lldlld\"],"
      "PARAMETER[\"longitude_difference_file\",\"east.lld\"],PARAMETER[\"latitude_difference_file\",\"north.lld\"]]");

  // A factor within 2^-52 of 1 is left out; 1.001 is written.
  grid.scale = {1.0, 1.001, 1.0000000000000002};
  // The fragment runs from y_factor straight into the longitude file, so it fails if a z_factor
  // comes between them or if the factors move behind the files.
  EXPECT_NE(writer.grid_file_text(grid).find("PARAMETER[\"y_factor\",1.001],PARAMETER[\"longitude"), std::string::npos);
  EXPECT_EQ(writer.grid_file_text(grid).find("z_factor"), std::string::npos);

  shift_projected projected;
  projected.set_file_name("e.grd");
  EXPECT_NE(writer.grid_file_text(projected).find("PARAMETER[\"coordinates\",\"topocentric\"]"), std::string::npos);
  // One file name is enough for a grid to be written; the missing second one appears as an empty
  // value, not as an absent parameter.
  EXPECT_NE(writer.grid_file_text(projected).find("PARAMETER[\"northing_difference_file\",\"\"]"), std::string::npos);

  // Nothing to name, or a kind or interpolation the dialect has no word for: no grid.
  shift_geographic empty;
  EXPECT_EQ(writer.grid_file_text(empty), "");
  empty.height_file = "geoid.gtx";
  // A height file alone also makes a grid. The closing brackets in the fragment pin it as the last
  // parameter.
  EXPECT_NE(writer.grid_file_text(empty).find("PARAMETER[\"geoid_model_file\",\"geoid.gtx\"]]"), std::string::npos);
  empty.interpolation_method = 2;
  // The height file is still set here, so the interpolation code alone empties the result.
  EXPECT_EQ(writer.grid_file_text(empty), "");
}

TEST(WktWriterGrid, NadconAndNtv2CarryTheirMethodCodes)
{
  wkt_writer writer(0);
  // The constructor takes the longitude file first, while the text states latitude first; swapping
  // the arguments would swap the two names below.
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
  // The exact text above holds no accuracy, so the parameter appears only once one has been set.
  ntv.set_accuracy(0.05, false);
  EXPECT_NE(writer.transformation_text(&ntv, false).find("PARAMETER[\"transformation_accuracy\",0.05"),
            std::string::npos);

  // Any other format takes the generic form, which a DATUM or TRANSFORM holds as its PARAM_MT.
  shift_geographic other;
  other.set_file_name("east.lld");
  const transformation_grid generic(0, &other);
  // rfind with position 0 can match only at the start, which makes this a prefix test.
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
  // Names and a unit alone give no TRANSFORM: there is no step to write yet.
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
  // A single step stands directly in the TRANSFORM; CONCAT_MT appears once there are two.
  EXPECT_EQ(one.find("CONCAT_MT"), std::string::npos);

  // A second offset for the same datum is added to the first, not put in its place: 1.5 and -0.25
  // are both written, 1.5 first.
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

namespace
{

// A geoid that only describes its model: the writer never evaluates it.
class described_geoid : public geoid
{
public:
  std::unique_ptr<geoid> clone() const override { return std::make_unique<described_geoid>(*this); }
  // Null is enough while nothing asks for heights; a test that evaluates this geoid needs a real
  // model here.
  std::unique_ptr<operation_builder> create_height_model() const override { return nullptr; }
  // Does nothing, so the model file named in the test below need not exist.
  void open() override {}
};

} // namespace

TEST(WktWriterGrid, GeoidAndHeightCorrectionModels)
{
  coordinate_manager manager;
  manager.add_survey_datum(geodetic_datum("WGS 84", datum_ellipsoid::wgs84(), datum_meridian::greenwich()));
  described_geoid egm;
  // These settings return as words in the text: code 7 as rux_id "7", interpolation 0 as bilinear,
  // and gtx as file format GTX with file type binary.
  egm.set_model_code(7, false);
  egm.set_interpolation(0, false);
  egm.set_grid_format("gtx", false);
  egm.set_model_file("egm96.gtx", false);
  egm.name = "EGM96";
  // Both passes use the same geoid, so the kind given to add_geoid_model is what selects the
  // keyword.
  for (const auto& [kind, keyword] : {std::pair{grid_model_geoid_height, "Geoid_Height_Model"},
                                      std::pair{grid_model_height_correction, "Height_Correction_Model"}})
  {
    // Built anew in each pass; a shared one would gather the steps of both kinds.
    vertical_datum vertical("MSL");
    vertical.relation.set_name("WGS 84 to MSL");
    ASSERT_NE(vertical.add_geoid_model(&egm, "WGS 84", 0, kind), nullptr);
    // The second step brings in the CONCAT_MT that the prefix below expects.
    ASSERT_NE(vertical.add_offset(0.25, "WGS 84", 0), nullptr);
    const std::string text = wkt_writer(0).vertical_transformation_text(vertical, manager);
    EXPECT_EQ(text.rfind(std::string("TRANSFORM[\"WGS 84 to MSL\",CONCAT_MT[PARAM_MT[\"") + keyword +
                             "\",PARAMETER[\"geoid_model_name\",\"EGM96\"],"
                             "PARAMETER[\"geoid_model_file\",\"egm96.gtx\"],PARAMETER[\"model_datum_name\",\"WGS 84\"],"
                             "PARAMETER[\"file_format\",\"GTX\"],PARAMETER[\"file_type\",\"binary\"],",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("PARAMETER[\"interpolation_method\",\"bilinear\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("PARAMETER[\"rux_id\",\"7\"]"), std::string::npos) << text;
    // The leading bracket and comma show that the offset follows a closed PARAM_MT, so the steps
    // keep the order in which they were added.
    EXPECT_NE(text.find("],PARAM_MT[\"Vertical_Offset\",PARAMETER[\"vertical_offset\",0.25]"), std::string::npos);
  }
  // Not a geoid model: nothing.
  const fixed_vertical_offset offset(1.0, "WGS 84", 0);
  EXPECT_EQ(wkt_writer(0).geoid_model_text(offset), "");
}
