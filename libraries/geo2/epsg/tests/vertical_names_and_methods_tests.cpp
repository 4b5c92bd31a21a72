// Vertical datum and system codes from names, and projection-method lookups. The keyword
// rules answer without a database; fallbacks and the dataset queries run on the hand-made
// dataset (mini.sql) or on the one converted from proj.db, whose codes are read off
// proj.db's tables.
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tests/converted_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"

#include <map>
#include <vector>

using namespace Rux::geo2;
using code_t = epsg_dataset::code_t;

namespace
{

struct name_case
{
  const char* name;
  code_t datum;
  code_t crs;
};

} // namespace

TEST(VerticalNames, KeywordRulesWithoutADatabase)
{
  // With no database the rules alone decide; 0 marks a name that only a cache knows.
  const name_case cases[] = {
      {"", 0, 0},
      {"EGM2008 geoid", 1027, 3855},
      {"EGM96", 5171, 5773},
      {"EGM84 height", 5203, 5798},
      {"EGM", 0, 0},                // rule 1 holds but no year: fallback, no later rule
      {"EGM96 NAVD88", 5171, 5773}, // rule 1 before rule 6
      {"Ordnance Datum Newlyn", 5101, 5701},
      {"ODN Orkney", 5138, 5740},
      {"OSGM offshore", 1164, 7707},
      {"Poolbeg", 5152, 0}, // the system rule gives a datum only
      {"Belfast Lough", 5131, 5732},
      {"Lough Foyle", 5131, 0},
      {"TAW", 0, 0},
      {"Ostend TAW/DNG", 5110, 5710},
      {"NAVD88", 5103, 0},
      {"NGVD29 height", 5102, 0},
      {"Canadian Geodetic Vertical Datum of 1928", 5114, 5713},
      {"CGVD2013", 1127, 6647},
      {"Lallemand", 5118, 5719},
      {"NGF IGN69", 5119, 5720},
      {"Nivellement General de la France IGN78", 5120, 0},
      {"RAF09", 5119, 5720},
      {"Reference des Altitudes Francaises", 5119, 5720},
      {"r\xEF\xBF\xBD"
       "f\xEF\xBF\xBD"
       "rence des altitudes fran\xEF\xBF\xBD"
       "aises",
       5119, 5720},
      {"RAC09", 5120, 5721},
      {"EVRF2007", 5215, 5621},
      {"European Vertical Reference Frame 2000", 5129, 5730},
      {"AHD", 5111, 5711},
      {"AHD Tasmania", 5112, 5712},
      {"DVR90", 5206, 5799},
      {"Dansk Normal Nul", 5132, 0},
      {"JGD2011", 1131, 6695},
      {"Japan 1972", 1129, 6693},
      {"SHD", 1140, 6916},
      {"N60 height", 5116, 5717},
      {"Finnish N60", 0, 5717},
      {"Helsinki 1960", 5116, 0},
      {"NAP", 5109, 5709},
      {"NAP height", 5109, 5709},
      {"Napoli", 0, 0},
      {"Normaal Amsterdams Peil", 5109, 5709},
      {"DHHN92", 5181, 5783},
      {"DHHN2016", 1170, 0},
      {"PRVD02", 1123, 0},
      {"Rikets hojdsystem 2000", 5208, 0},
      {"RH2000", 0, 5613},
      {"RH70", 0, 5718},
      {"NZVD2016", 1169, 0},
      {"NN2000", 0, 5941},
      {"NN54", 0, 5776},
      {"Faroe Islands", 0, 5317},
      {"Finnish NN2000", 0, 5941}, // "finn" without "60" fails rule 17; "nn" meets rule 21
      {"RH2000 NN54", 0, 5613},    // rule 20 before rule 21
  };
  epsg_dataset closed("");
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(closed.vertical_datum_code_by_name(c.name), c.datum);
    EXPECT_EQ(closed.vertical_crs_code_by_name(c.name), c.crs);
  }
}

TEST(VerticalNames, FallbacksThroughTheConvertedDataset)
{
  epsg_dataset* dataset = epsg_test::converted_dataset();
  if (!dataset)
    GTEST_SKIP() << "no converted dataset";
  // proj.db: vertical_crs 6360 'NAVD88 height (ftUS)' (datum 5103, axis up in US survey
  // feet), 6358 'NAVD88 depth (ftUS)', 5703 'NAVD88 height', 6357 'NAVD88 depth',
  // 8228 'NAVD88 height (ft)', 5715 'MSL depth'; datum 5100 'Mean Sea Level'.
  const name_case cases[] = {
      {"NAVD88 height (ftUS)", 5103, 6360},  {"NAVD88 depth (ftUS)", 5103, 6358},
      {"NAVD88 height", 5103, 5703},         {"NAVD88 depth", 5103, 6357},
      {"NAVD88 height (ft)", 5103, 8228},    {"MSL depth", 0, 5715}, // no rule, no datum of that name: the system cache
      {"Mean Sea Level", 5100, 5714},                                // datum cache, then its metre system up
      {"Ordnance Datum Newlyn", 5101, 5701},                         // a rule, unchanged by the caches
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dataset->vertical_datum_code_by_name(c.name), c.datum);
    EXPECT_EQ(dataset->vertical_crs_code_by_name(c.name), c.crs);
  }
}

TEST(ProjectionMethods, CandidatesOfProjectionNames)
{
  struct candidate_case
  {
    const char* name;
    std::vector<code_t> methods;
  };
  const candidate_case cases[] = {
      {"Transverse_Mercator", {9807, 9824}},
      {"Transverse Mercator (South Orientated)", {9808}},
      {"Hotine_Oblique_Mercator_Azimuth_Center", {9812, 9813, 9814, 9815}},
      {"Mercator_1SP", {9804, 1024}},
      {"Mercator (variant A)", {9804, 1024}},
      {"Mercator_2SP", {9805}},
      {"Mercator", {9805, 9804, 1044}},
      {"Popular Visualisation Pseudo Mercator", {1024, 1026}},
      {"Lambert_Azimuthal_Equal_Area", {9820, 1027}},
      {"Lambert_Conformal_Conic", {9801, 9802, 9826, 9841, 9803}},
      {"Lambert Conic Conformal (2SP Belgium)", {9803}},
      {"Lambert_Conformal_Conic_2SP", {9802}},
      {"Lambert_Conformal_Conic_1SP", {9801, 9826, 9841}},
      {"Lambert Cylindrical Equal Area", {}},
      {"Polar Stereographic (variant B)", {9810, 9829, 9830}},
      {"Oblique_Stereographic", {9809}},
      {"New Zealand Map Grid", {9811}},
      {"Cassini_Soldner", {9806}},
      {"Polyconic", {9818}},
      {"Plate_Carree", {9825}},
      {"Gnomonic tangent plane", {9602, 9836, 9621}},
      {"Albers_Conic_Equal_Area", {9822}},
      {"Equidistant Cylindrical (Spherical)", {1029, 9823}},
      {"Equidistant_Cylindrical", {1028, 9842}},
      {"Gauss Kruger", {9807, 9824}},
      {"Gauss-Boaga", {9807, 9824}},
      {"Gauss", {}},
      {"", {}},
  };
  epsg_dataset closed("");
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(closed.projection_method_candidates(c.name), c.methods);
  }
  // Other names go to the method-name cache: proj.db's method 9819 is 'Krovak'.
  if (epsg_dataset* dataset = epsg_test::converted_dataset())
  {
    EXPECT_EQ(dataset->projection_method_candidates("Krovak"), std::vector<code_t>{9819});
    EXPECT_EQ(dataset->projection_method_candidates("No such projection"), std::vector<code_t>{});
  }
}

TEST(ProjectionMethods, AuthorityCodesOfNodes)
{
  struct authority_case
  {
    const char* wkt;
    code_t code;
  };
  const authority_case cases[] = {
      {R"(GEOGCS["WGS 84",AUTHORITY["EPSG","4326"]])", 4326},
      {R"(GEOGCS["WGS 84",AUTHORITY["ESRI","4326"]])", 0},
      {R"(GEOGCS["WGS 84",AUTHORITY["EPSG","x4326"]])", 0},
      {R"(GEOGCS["WGS 84",AUTHORITY["EPSG","-12"]])", -12},
      {R"(GEOGCS["WGS 84"])", 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.wkt);
    const wkt::wkt_object tree(c.wkt);
    EXPECT_EQ(epsg_dataset::epsg_authority_code(tree.child_at(0)), c.code);
  }
  EXPECT_EQ(epsg_dataset::epsg_authority_code(nullptr), 0);
}

class MiniMethods : public ::testing::Test
{
protected:
  // One transaction: the rows are written with one sync, not one each.
  static void SetUpTestSuite() { file = new epsg_test::database_file("BEGIN;" + epsg_test::mini_sql() + "COMMIT;"); }
  static void TearDownTestSuite()
  {
    delete file;
    file = nullptr;
  }
  void SetUp() override { dataset = std::make_unique<epsg_dataset>(file->path); }

  static epsg_test::database_file* file;
  std::unique_ptr<epsg_dataset> dataset;
};

epsg_test::database_file* MiniMethods::file = nullptr;

TEST_F(MiniMethods, ParametersOfAProjectionInWkt)
{
  const wkt::wkt_object tree(R"(PROJCS["x",GEOGCS["OSGB36"],PROJECTION["Transverse_Mercator"],
      PARAMETER["latitude_of_origin",49],PARAMETER["central_meridian",-2],
      PARAMETER["scale_factor",0.9996012717],PARAMETER["false_easting",400000],
      PARAMETER["false_northing",-100000],PARAMETER["false_northing",-99],UNIT["metre",1]])");
  code_t method = 0;
  std::map<code_t, double> values;
  ASSERT_TRUE(dataset->projection_parameters_from_wkt(&tree, method, values));
  EXPECT_EQ(method, 9807);
  const std::map<code_t, double> expected{{8801, 49}, {8802, -2}, {8805, 0.9996012717}, {8806, 400000}, {8807, -99}};
  EXPECT_EQ(values, expected); // a repeated parameter replaces the earlier value

  // An unknown parameter stops the read after the method was written.
  const wkt::wkt_object unknown(
      R"(PROJCS["x",PROJECTION["Transverse_Mercator",AUTHORITY["EPSG","9807"]],PARAMETER["no_such",1]])");
  method = 0;
  values.clear();
  EXPECT_FALSE(dataset->projection_parameters_from_wkt(&unknown, method, values));
  EXPECT_EQ(method, 9807);
  EXPECT_TRUE(values.empty());

  const wkt::wkt_object no_projection(R"(PROJCS["x",PARAMETER["false_easting",1]])");
  EXPECT_FALSE(dataset->projection_parameters_from_wkt(&no_projection, method, values));
  const wkt::wkt_object unknown_method(R"(PROJCS["x",PROJECTION["Lambert cylindrical"]])");
  EXPECT_FALSE(dataset->projection_parameters_from_wkt(&unknown_method, method, values));
  EXPECT_FALSE(dataset->projection_parameters_from_wkt(nullptr, method, values));
}

TEST_F(MiniMethods, ParameterCodesOfAMethod)
{
  std::vector<code_t> codes{1};
  EXPECT_TRUE(dataset->method_parameter_codes(9807, codes));
  EXPECT_EQ(codes, (std::vector<code_t>{1, 8801, 8802, 8805, 8806, 8807})); // appended, not cleared
  EXPECT_FALSE(dataset->method_parameter_codes(9815, codes));
  EXPECT_EQ(codes.size(), 6u);
}

TEST_F(MiniMethods, NormalsRemarks)
{
  // mini.sql stores one Transverse Mercator conversion (19916): each range is one value.
  const std::map<code_t, double> in_range{
      {8801, 49}, {8802, -2}, {8805, 0.9996012717}, {8806, 400000}, {8807, -100000}};
  EXPECT_EQ(dataset->check_parameter_normals(9807, in_range, 0), "");

  std::map<code_t, double> values = in_range;
  values[8801] = 50;  // above the stored 49
  values[8802] = 200; // a longitude: checked against -180..360 only
  values[8805] = 0.5; // below
  values.erase(8806); // missing
  values[8611] = 1e9; // not a parameter of the method: not mentioned
  EXPECT_EQ(dataset->check_parameter_normals(9807, values, 0),
            "Latitude of natural origin is above the maximum normals. "
            "Scale factor at natural origin is below the minimum normals. "
            "False_Easting parameter is missing. ");
  EXPECT_EQ(dataset->check_parameter_normals(9807, values, 1), "latitude_of_origin is above the maximum normals. "
                                                               "scale_factor is below the minimum normals. "
                                                               "False_Easting parameter is missing. ");
  values[8802] = -181;
  EXPECT_NE(dataset->check_parameter_normals(9807, values, 0)
                .find("Longitude of natural origin is below the minimum normals. "),
            std::string::npos);
  // A method without stored values has nothing to say.
  EXPECT_EQ(dataset->check_parameter_normals(9606 + 1, values, 0), "");

  epsg_dataset closed("");
  const std::string closed_remarks = closed.check_parameter_normals(9807, values, 0);
  EXPECT_EQ(closed_remarks, closed.last_error_text());
  EXPECT_FALSE(closed.last_error_text().empty());
}

TEST_F(MiniMethods, TransformationEitherWay)
{
  std::string version;
  const code_t forward = dataset->find_transformation(4277, 4326, 0, 1, version);
  ASSERT_NE(forward, 0);
  EXPECT_EQ(dataset->find_transformation(4326, 4277, 0, 1, version), 0);
  EXPECT_EQ(dataset->find_transformation_either_way(4277, 4326, 0, 1, version), forward);
  EXPECT_EQ(dataset->find_transformation_either_way(4326, 4277, 0, 1, version), forward);
  EXPECT_EQ(dataset->find_transformation_either_way(4326, 2056, 0, 1, version), 0);
}
