// Parameter names and codes, normalisation and projection nodes; the tables' own texts.
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"

using namespace Rux::geo2;

TEST(EpsgConversions, ParameterNamesAndCodesBothWays)
{
  EXPECT_EQ(epsg_dataset::wkt_parameter_name(8805), "scale_factor");
  EXPECT_EQ(epsg_dataset::wkt_parameter_name(8803), "");
  EXPECT_EQ(epsg_dataset::wkt_parameter_name(8832), "standard_parallel_1");
  EXPECT_EQ(epsg_dataset::wkt_parameter_name(1037), "");
  const epsg_dataset dataset("");
  // The method decides which code a name stands for: latitude_of_origin is 8801 under 9807 but
  // 8821 under 9802, and false_easting is 8806 under 9812 but 8816 under 9815. Case and spaces do
  // not matter in the name, and an unknown name gives 0.
  const struct
  {
    epsg_dataset::code_t method;
    const char* name;
    epsg_dataset::code_t code;
  } cases[] = {
      {9807, "Latitude of origin", 8801},
      {9802, "latitude_of_origin", 8821},
      {9829, "central_meridian", 8833},
      {1044, "central_meridian", 8802},
      {1051, "scale_factor", 1038},
      {9812, "false_easting", 8806},
      {9815, "false_easting", 8816},
      {9802, "false_northing", 8827},
      {1041, "standard_parallel_1", 8818},
      {9812, "latitude_of_center", 8811},
      {9821, "longitude_of_origin", 8829},
      {9812, "azimuth", 8813},
      {9807, "unknown", 0},
  };
  for (const auto& c : cases)
  {
    const epsg_dataset::code_t code = dataset.parameter_code(c.method, c.name);
    EXPECT_EQ(code, c.code) << c.method << " " << c.name;
  }
  std::string key = "xy_plane_rotation";
  epsg_dataset::rename_xy_plane_rotation(key);
  EXPECT_EQ(key, "rectified_grid_angle");
}

TEST(EpsgConversions, Normalisation)
{
  using map = epsg_dataset::parameter_map;
  // In order: parallels 49 and 44 are exchanged so that the smaller comes first; a standard
  // parallel is dropped beside a scale factor; names change to the ones the method uses; missing
  // zeros are filled in when the false easting is 0 but not when it is 5; an azimuth is copied to
  // the grid angle. With no method nothing changes.
  const struct
  {
    std::vector<epsg_dataset::code_t> methods;
    map in, out;
  } cases[] = {
      {{9802},
       {{"standard_parallel_1", 49}, {"standard_parallel_2", 44}},
       {{"standard_parallel_1", 44}, {"standard_parallel_2", 49}}},
      {{9801}, {{"standard_parallel_1", 1}, {"scale_factor", 1}}, {{"scale_factor", 1}}},
      {{9820},
       {{"central_meridian", 10}, {"latitude_of_origin", 52}},
       {{"longitude_of_center", 10}, {"latitude_of_center", 52}}},
      {{9804},
       {{"UNIT", 9001}, {"false_easting", 0}},
       {{"UNIT", 9001},
        {"central_meridian", 0},
        {"false_easting", 0},
        {"false_northing", 0},
        {"latitude_of_origin", 0}}},
      {{9804}, {{"UNIT", 9001}, {"false_easting", 5}}, {{"UNIT", 9001}, {"false_easting", 5}}},
      {{9812}, {{"azimuth", 295}}, {{"azimuth", 295}, {"rectified_grid_angle", 295}}},
      {{}, {{"azimuth", 1}, {"rectified_grid_angle", 2}}, {{"azimuth", 1}, {"rectified_grid_angle", 2}}},
  };
  for (const auto& c : cases)
  {
    map p = c.in;
    epsg_dataset::normalize_projection_parameters(c.methods, p);
    // Calling front() on an empty vector is undefined, and the last case has no methods, hence the
    // 0.
    EXPECT_EQ(p, c.out) << (c.methods.empty() ? 0 : c.methods.front());
  }
}

TEST(EpsgConversions, ProjectionFromWktAndParameterNodes)
{
  const wkt::wkt_object root(R"(PROJCS["p",GEOGCS["g"],PROJECTION["Transverse_Mercator"],)"
                             R"(PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],UNIT["metre",1]])");
  std::string name;
  epsg_dataset::parameter_map parameters;
  ASSERT_TRUE(epsg_dataset::projection_from_wkt(&root, name, parameters));
  EXPECT_EQ(name, "Transverse_Mercator");
  EXPECT_EQ(parameters, (epsg_dataset::parameter_map{{"central_meridian", 3}, {"scale_factor", 0.9996}}));
  // Both refused calls have to leave the parameters as they were, because the nodes below are
  // built from the values of the first, successful call.
  EXPECT_FALSE(epsg_dataset::projection_from_wkt(nullptr, name, parameters));
  const wkt::wkt_object geog(R"(GEOGCS["g"])");
  EXPECT_FALSE(epsg_dataset::projection_from_wkt(&geog, name, parameters));

  const epsg_dataset dataset("");
  wkt::wkt_object a, b;
  ASSERT_TRUE(dataset.parameters_node(parameters, &a));
  // Here the parameters are listed in the other order and the meridian is off by 1e-10. The two
  // nodes must still compare equal, so neither listing order nor such a tiny difference may make
  // projections look different.
  ASSERT_TRUE(dataset.parameters_node({{"scale_factor", 0.9996}, {"central_meridian", 3.0000000001}}, &b));
  EXPECT_TRUE(a.equals(b, true));
  EXPECT_EQ(a.to_string(false), R"(PROJCS[PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996]])");
  EXPECT_FALSE(dataset.parameters_node(parameters, nullptr));
}
