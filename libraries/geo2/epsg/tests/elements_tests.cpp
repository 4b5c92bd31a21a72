// UNIT, AXIS and PARAMETER elements on the hand-made dataset (testdata/mini.sql).
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"

using namespace Rux::geo2;

// axes_wkt pairs the names after "Axes:" with the directions after "Orientations:" by position,
// and drops names left without a direction. Each element ends in a comma, so another element can
// follow directly.
TEST(EpsgElements, AxesFromCoordinateSystemNames)
{
  const epsg_test::database_file file(epsg_test::mini_sql());
  const epsg_dataset dataset(file.path);
  // The unit is a code only when the text names a single known one: "m." gives 9001, but "degree,
  // m." and a text without a unit give 0. In the quoted case three names meet two directions, so
  // "name" is dropped, and the quotes inside a name are doubled.
  const struct
  {
    const char* name;
    const char* axes;
    epsg_dataset::code_t unit;
  } cases[] = {
      {"Ellipsoidal 2D CS. Axes: latitude, longitude. Orientations: north, east. UoM: degree",
       R"(AXIS["latitude",NORTH],AXIS["longitude",EAST],)", 9102},
      {"Cartesian 2D CS. Axes: easting, northing (E,N). Orientations: east, north. UoM: m.",
       R"(AXIS["easting",EAST],AXIS["northing",NORTH],)", 9001},
      // The blank in "ellipsoidal height" splits it; the fourth name has no direction.
      {"Ellipsoidal 3D CS. Axes: latitude, longitude, ellipsoidal height (Lat,Lon,h). Orientations: north, east, up. "
       "UoM: degree, m.",
       R"(AXIS["latitude",NORTH],AXIS["longitude",EAST],AXIS["ellipsoidal",UP],)", 0},
      {"Vertical CS. Axis: depth (D). Orientation: down. UoM: m.", R"(AXIS["depth",DOWN],)", 9001},
      {"Vertical CS. Axis: height (H). Orientation: up. UoM: US survey feet.", R"(AXIS["height",UP],)", 9003},
      {"Vertical CS. Axis: height (H). Orientation: up. UoM: radians.", R"(AXIS["height",UP],)", 9101},
      {"Vertical CS. Axis: height (H). Orientation: up.", R"(AXIS["height",UP],)", 0},
      {"Axis: a \"quoted\" name. Orientation: up up", R"(AXIS["a",UP],AXIS["""quoted""",UP],)", 0},
      {"", "", 0},
      {"no parts at all", "", 0},
  };
  for (const auto& c : cases)
  {
    // Starting from -1 shows that the function itself writes the 0 in cases without a unit.
    epsg_dataset::code_t unit = -1;
    EXPECT_EQ(dataset.axes_wkt(c.name, unit), c.axes) << c.name;
    EXPECT_EQ(unit, c.unit) << c.name;
  }
}

TEST(EpsgElements, UnitAndParameterElements)
{
  const epsg_test::database_file file(epsg_test::mini_sql());
  const epsg_dataset dataset(file.path);
  std::string errors;
  const std::string metre = dataset.uom_wkt(9001, errors); // the writer spells it "meter"
  EXPECT_EQ(metre.rfind(R"(UNIT["meter",1)", 0), 0u) << metre;
  EXPECT_NE(metre.find(R"(AUTHORITY["EPSG","9001"])"), std::string::npos) << metre;
  EXPECT_EQ(errors, "");
  // Code 0 gives no element and one message; the message ends in a blank so that others can be
  // appended.
  EXPECT_EQ(dataset.uom_wkt(0, errors), "");
  EXPECT_EQ(errors, "Could not find units code. ");

  // "UNIT" shares the map with the parameters but holds a unit code, and "geoid_file" holds a
  // number that is written as an empty text here.
  const epsg_dataset::parameter_map tm{
      {"central_meridian", 3}, {"false_easting", 500000}, {"latitude_of_origin", 0}, {"scale_factor", 0.9996},
      {"UNIT", 9001},          {"geoid_file", 42}};
  errors.clear();
  // Elements come out in key order, not in the order of the list above. With false the UNIT entry
  // is passed over; with true it follows the parameters.
  EXPECT_EQ(dataset.parameters_wkt(tm, errors, false),
            R"(PARAMETER["central_meridian",3],PARAMETER["false_easting",500000],PARAMETER["geoid_file",""],)"
            R"(PARAMETER["latitude_of_origin",0],PARAMETER["scale_factor",0.9996],)");
  EXPECT_EQ(dataset.parameters_wkt(tm, errors, true), dataset.parameters_wkt(tm, errors, false) + metre + ",");
  EXPECT_EQ(errors, "");
  // 1e300 is far beyond any integer code. The unit is left out without a message, as the exact
  // text expected at the end shows.
  EXPECT_EQ(dataset.parameters_wkt({{"UNIT", 1e300}, {"a", 1}}, errors, true), R"(PARAMETER["a",1],)");
  EXPECT_EQ(dataset.parameters_wkt({}, errors, true), "");
  EXPECT_EQ(errors, "No parameters. ");
}
