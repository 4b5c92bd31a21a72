/*
 * Checks the path of a grid model from its WKT text to its use: read() turns a TRANSFORM into a
 * shift or geoid entry, the entry becomes grid model parameters, stores load entries through a
 * loader, and a list searches its stores. Later tests run the same path over fixture folders and
 * through the program's start, restart and shutdown. The default lists, the settings and the geoid
 * evaluator registry are shared by the whole process, so tests that use them reset them before and
 * after. Expected ids and names are those of the texts built here or of the files in the catalogue
 * fixture.
 */
#include <gtest/gtest.h>

#include "rux_build_paths.h"

#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/init/geo2_init.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/operations/geoid_registry.h"
#include "libraries/geo2/operations/vertical_datum_operation.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/shift/geoid_models.h"
#include "libraries/geo2/wkt/wkt_object.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geo2/model/tests/degrees_owner.h"
#include "platform/win32/Registry.h"
#include "platform/win32/tests/folders_fixture.h"

#include <atomic>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

namespace
{

const std::string wgs84 =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],AUTHORITY["EPSG","4326"]])";
const std::string nad27 =
    R"(GEOGCS["NAD27",DATUM["D27",SPHEROID["Clarke 1866",6378206.4,294.9786982138982]],AUTHORITY["EPSG","4267"]])";
const std::string egm_height = R"(VERT_CS["EGM2008 height",VERT_DATUM["EGM2008 geoid",2005],AUTHORITY["EPSG","3855"]])";

// The order of the systems in crs decides the source and the target; by default 4267 is the source
// and 4326 the target. The id is passed as text so that a test can also give one that is no
// number. EPSG 9613 sits inside PARAM_MT and is read as the method code, 1241 sits outside and is
// read as the transform code.
std::string shift_text(const std::string& parameters, const std::string& rux = "501",
                       const std::string& crs = nad27 + "," + wgs84)
{
  return "TRANSFORM[\"Grid\"," + crs + ",PARAM_MT[\"grid\"," + parameters +
         ",AUTHORITY[\"EPSG\",\"9613\"]],AUTHORITY[\"EPSG\",\"1241\"],AUTHORITY[\"RUX\",\"" + rux + "\"]]";
}

// The extra text is pasted in right after the file parameter, inside PARAM_MT, so it has to begin
// with a comma. A code of "0" makes a model that counts as having no EPSG transform code.
std::string geoid_text(const std::string& file, const std::string& extra = "", const std::string& code = "3858")
{
  return "TRANSFORM[\"EGM2008 to height\"," + wgs84 + "," + egm_height +
         ",PARAM_MT[\"Geoid_Height_Model\",PARAMETER[\"geoid_model_name\",\"EGM2008 (World)\"],"
         "PARAMETER[\"geoid_model_file\",\"" +
         file + "\"]" + extra + "],AUTHORITY[\"EPSG\",\"" + code + "\"],AUTHORITY[\"RUX\",\"12\"]]";
}

const std::filesystem::path fixture = std::filesystem::path(RUX_TESTDATA_DIR) / "catalogue";

} // namespace

TEST(ModelIds, ShortLongAndNegativeIds)
{
  struct row
  {
    const char* text;
    bool ok;
    bool is_short;
    model_id id;
  };
  // Up to eight characters make a short id, which is read leniently: " 42abc" gives 42, but "abc"
  // has no digits and fails. A longer id has to be a number throughout. Negative ids wrap around
  // in the unsigned type, so -5 is stored as 2^128 - 5.
  const row rows[] = {
      {"12345678", true, true, 12345678u},
      {"123456789", true, false, 123456789u},
      {"-5", true, true, (model_id(0) - 1u) - 4u},
      {" 42abc", true, true, 42u},
      {"abc", false, false, 0u},
      {"12345678x", false, false, 0u}, // a long id that is no number rejects its entry only
      {"340282366920938463463374607431768211456", false, false, 0u}, // 2^128 does not fit
  };
  for (const row& r : rows)
  {
    model_id id = 0;
    bool is_short = false;
    EXPECT_EQ(parse_model_id(r.text, id, is_short), r.ok) << r.text;
    if (r.ok)
    {
      EXPECT_EQ(id, r.id) << r.text;
      EXPECT_EQ(is_short, r.is_short) << r.text;
    }
  }
  // model_number() undoes the wrap of to_model_id(), so a negative number survives the round trip
  // through the unsigned id.
  EXPECT_EQ(model_number(to_model_id(-5)), -5);
  EXPECT_EQ(model_number(to_model_id(900)), 900);
}

TEST(ShiftModelEntries, ModelFileFromFileParameters)
{
  // Easting and northing files lose their folder, extension and axis suffix, so both files of a
  // pair give one model name: abcX2C.grd and abcY2C.grd both become "abc". A latitude file loses
  // folder and extension and is not replaced by a later file parameter. Other parameters ending in
  // _file are taken whole, and the last one wins.
  const std::pair<std::string, std::string> cases[] = {
      {R"(PARAMETER["easting_difference_file","C:\grids\abcX2C.grd"])", "abc"},
      {R"(PARAMETER["easting_difference_file","/g/abcE.grd"])", "abc"},
      {R"(PARAMETER["easting_difference_file","abcX.grd"])", "abc"},
      {R"(PARAMETER["northing_difference_file","abcY2C.grd"])", "abc"},
      {R"(PARAMETER["northing_difference_file","abcN.grd"])", "abc"},
      {R"(PARAMETER["latitude_difference_file","d\conus.las"],PARAMETER["other_file","x"])", "conus"},
      {R"(PARAMETER["geoid_model_file","d/g.gtx"])", "d/g.gtx"},
      {R"(PARAMETER["a_file","one"],PARAMETER["b_file","two"])", "two"},
  };
  for (const auto& [parameters, expected] : cases)
  {
    shift_model_info e;
    ASSERT_TRUE(e.read(shift_text(parameters))) << parameters;
    EXPECT_EQ(e.file_name, expected) << parameters;
  }
}

TEST(ShiftModelEntries, CodesEllipsoidsAndDefinition)
{
  shift_model_info e;
  const std::string text = shift_text(R"(PARAMETER["transformation_accuracy",0.25])");
  ASSERT_TRUE(e.read("LIST[" + text + "]")); // found depth-first
  EXPECT_EQ(e.name, "Grid");
  EXPECT_EQ(e.transform_code, 1241);
  EXPECT_EQ(e.method_code, 9613);
  EXPECT_EQ(e.source_code, 4267);
  EXPECT_EQ(e.target_code, 4326);
  EXPECT_EQ(e.id, 501u);
  EXPECT_TRUE(e.id_is_short);
  EXPECT_TRUE(e.has_accuracy);
  EXPECT_DOUBLE_EQ(e.accuracy, 0.25);
  EXPECT_DOUBLE_EQ(e.source_ellipsoid.a, 6378206.4);
  // The definition keeps the text exactly as read, including the LIST around it, while
  // transform_wkt() below is the form for export and drops the RUX id of a model that has an EPSG
  // code.
  EXPECT_EQ(e.definition_text, "LIST[" + text + "]");
  EXPECT_EQ(e.transform_wkt().find("RUX"), std::string::npos);

  // One GEOGCS and a PROJCS: the definition is the PROJCS renamed, with the model's
  // PARAM_MT and RUX authority and without its EPSG authority.
  const std::string projcs = R"(PROJCS["UTM 31N",)" + wgs84 + R"(,AUTHORITY["EPSG","32631"]])";
  shift_model_info p;
  ASSERT_TRUE(p.read(shift_text(R"(PARAMETER["a_file","f"])", "7", wgs84 + "," + projcs)));
  // The only GEOGCS is the source, and the PROJCS goes to the projected fields, so no target code
  // is set.
  EXPECT_EQ(p.target_code, 0);
  EXPECT_EQ(p.projected_code, 32631);
  EXPECT_EQ(p.projected_name, "UTM 31N");
  const wkt_object definition(p.definition_text);
  ASSERT_EQ(definition.children.size(), 1u);
  const wkt_object& d = definition.children[0];
  EXPECT_EQ(d.keyword, "PROJCS");
  EXPECT_EQ(d.name(), "UTM 31N - Grid");
  EXPECT_EQ(d.child_with_value("AUTHORITY", "EPSG"), nullptr);
  EXPECT_NE(d.child("PARAM_MT"), nullptr);
  EXPECT_NE(d.child_with_value("AUTHORITY", "RUX"), nullptr);

  shift_model_info refused;
  // Three reasons to refuse an entry: there is no TRANSFORM in the text, a short id has no digits,
  // or a long id has a character that is no digit.
  EXPECT_FALSE(refused.read(R"(GEOGCS["x"])"));
  EXPECT_FALSE(refused.read(shift_text(R"(PARAMETER["a_file","f"])", "abc")));
  EXPECT_FALSE(refused.read(shift_text(R"(PARAMETER["a_file","f"])", "9999999999999x")));
}

TEST(GeoidModelEntries, NamesAreaAndNodes)
{
  geoid_model_info e;
  ASSERT_TRUE(e.read(geoid_text("egm08_25.gtx")));
  EXPECT_EQ(e.name, "EGM2008 (World)");
  EXPECT_EQ(e.area_name, "World");
  // Made of three parts: the area from the brackets of the model name, the model name without its
  // brackets, and the name of the TRANSFORM.
  EXPECT_EQ(e.display_name, "World - EGM2008 - EGM2008 to height");
  EXPECT_EQ(e.vertical_code, 3855);
  EXPECT_EQ(e.geographic_code, 4326);
  EXPECT_EQ(e.transform_code, 3858);
  EXPECT_EQ(e.id, 12u);
  EXPECT_EQ(e.model_kind_name, "Geoid_Height_Model");

  // A CONCAT_MT model is the geoid plus a vertical offset.
  const std::string concat = "TRANSFORM[\"T (A)\"," + wgs84 + "," + egm_height +
                             ",CONCAT_MT[PARAM_MT[\"Geoid_Height_Model\",PARAMETER[\"geoid_model_name\",\"G (B)\"]]]]";
  // The same entry is read again and again here, so each read() has to replace what the one before
  // it left.
  ASSERT_TRUE(e.read(concat));
  // "G (B)" gives area B and name G, and the "(A)" of the transform name "T (A)" is cut off as
  // well.
  EXPECT_EQ(e.display_name, "B - G - T + Vertical Offset");

  // Two VERT_CS: the first is the source, the second the target.
  const std::string two = "TRANSFORM[\"T\"," + wgs84 + R"(,VERT_CS["First",AUTHORITY["EPSG","5703"]],)" + egm_height +
                          ",PARAM_MT[\"Geoid_Height_Model\"]]";
  ASSERT_TRUE(e.read(two));
  EXPECT_EQ(e.vertical_code, 3855);
  EXPECT_EQ(e.vertical_name, "EGM2008 height");

  EXPECT_FALSE(e.read("TRANSFORM[\"T\"," + wgs84 + ",PARAM_MT[\"x\"]]")); // no VERT_CS
  // The reads before this one had set a name, so an empty one shows that a failed read does not
  // leave the previous model behind.
  EXPECT_TRUE(e.name.empty());
}

TEST(GeoidModelEntries, ReferenceYearsAndExport)
{
  // The last group of digits in the file name counts, so egm08_25 is dated by 25 and not by 08.
  // Two digits are completed to a year, 08 to 2008 but 25 to 1925 and 96 to 1996; four digits
  // stand as they are, and a name without digits gives -1.
  const std::pair<std::string, int32_t> years[] = {{"egm08.gtx", 2008}, {"egm08_25.gtx", 1925}, {"egm96.gtx", 1996},
                                                   {"g1996.bin", 1996}, {"geoid.gtx", -1},      {"x2019y.gtx", 2019}};
  for (const auto& [file, year] : years)
  {
    geoid_model_info e;
    ASSERT_TRUE(e.read(geoid_text(file)));
    EXPECT_EQ(e.reference_year, year) << file;
  }
  geoid_model_info given;
  ASSERT_TRUE(given.read(geoid_text("g96.gtx", R"(,PARAMETER["reference_year",2011])")));
  // A stated year wins over the file name, which alone would give 1996.
  EXPECT_EQ(given.reference_year, 2011);

  geoid_model_info coded, uncoded;
  ASSERT_TRUE(coded.read(geoid_text("g.gtx")));
  ASSERT_TRUE(uncoded.read(geoid_text("g.gtx", "", "0")));
  // With an EPSG code the export leaves out the RUX id. With code 0 that id is the only identity
  // the model has, so the text is written back unchanged.
  EXPECT_EQ(coded.transform_wkt().find("\"RUX\""), std::string::npos);
  EXPECT_EQ(uncoded.transform_wkt(), geoid_text("g.gtx", "", "0"));
}

TEST(GeoidModelEntries, GridModelParametersFieldByField)
{
  namespace gp = grid_model_parameter;
  // The raw strings need the delimiter w because the text contains "(World)" in quotes, and its
  // closing bracket and quote would end a plain raw string.
  const std::string text =
      "TRANSFORM[\"EGM2008 to height (1)\"," + wgs84 + "," + egm_height +
      R"w(,PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","EGM2008 (World)"],)w"
      R"w(PARAMETER["geoid_model_file","egm08_25.gtx"],PARAMETER["file_format","gtx"],)w"
      R"w(PARAMETER["interpolation_method","bilinear"],PARAMETER["file_unit",UNIT["degree",0.0174532925199433]],)w"
      R"w(PARAMETER["data_mask",-88.8888],PARAMETER["transformation_accuracy",0.5],UNIT["US survey foot",0.304800609601219],)w"
      R"w(AUTHORITY["EPSG","1027"]],AUTHORITY["EPSG","3858"],AUTHORITY["RUX","-7"]])w";
  geoid_model_info e;
  ASSERT_TRUE(e.read(text));
  // The WKT does not say where it was read from. The folder part of this path becomes
  // model_folder(), so that the grid named in the text can be looked for beside its definition.
  e.file_path = "/data/Geoid/egm2008.wkt";
  // The text has two units that must not be mixed up: the one nested in the file_unit parameter is
  // for the grid's coordinates, and the one directly in PARAM_MT is for its values. They end up in
  // coordinate_unit_text() and value_unit below.
  EXPECT_EQ(e.file_unit.name, "degree");
  EXPECT_DOUBLE_EQ(e.file_unit.factor, 0.0174532925199433);
  EXPECT_EQ(e.model_unit.name, "US survey foot");
  EXPECT_DOUBLE_EQ(e.model_unit.factor, 0.304800609601219);
  EXPECT_DOUBLE_EQ(e.ellipsoid().a, 6378137.0);
  EXPECT_EQ(e.ellipsoid().name, "WGS 84");

  const grid_model_parameters p = e.to_grid_model_parameters();
  // The id was stored wrapped as an unsigned number and comes back here with its sign.
  EXPECT_EQ(p.model_code(), -7);
  EXPECT_EQ(p.name, "EGM2008 (World)");
  EXPECT_EQ(p.authority.name, "EPSG"); // the transform code replaces the RUX authority
  EXPECT_EQ(p.authority.code, 3858);
  EXPECT_EQ(p.method.authority.name, "EPSG");
  EXPECT_EQ(p.method.authority.code, 1027);
  EXPECT_EQ(p.variant(), 11);
  EXPECT_EQ(p.model_file(), "egm08_25.gtx");
  EXPECT_EQ(p.model_folder(), "/data/Geoid");
  EXPECT_EQ(p.grid_format_text(), "gtx");
  EXPECT_TRUE(p.has_parameter(gp::shift_kind));
  EXPECT_EQ(p.interpolation_text(), "bilinear");
  EXPECT_EQ(p.coordinate_unit_text(), "degrees");
  EXPECT_EQ(p.value_unit.name, "US survey foot");
  EXPECT_DOUBLE_EQ(p.value_unit.factor, 0.304800609601219);
  EXPECT_TRUE(p.has_parameter(gp::value_unit_factor));
  // The item holds the mask as a switch: any value turns the process-wide mask on.
  EXPECT_TRUE(p.has_parameter(gp::data_mask));
  EXPECT_NE(p.data_mask(), 0.0);
  EXPECT_DOUBLE_EQ(p.transformation_accuracy(), 0.5);
  EXPECT_TRUE(p.has_parameter(gp::source_ellipsoid));
  EXPECT_DOUBLE_EQ(p.source_ellipsoid().a, 6378137.0);
  EXPECT_EQ(p.source_datum_name(), "WGS 84");
  EXPECT_EQ(p.target_datum_name(), "EGM2008 height");
  EXPECT_EQ(p.area.name, "World");
  EXPECT_EQ(p.area.authority.code, 1262);
  // The area is held in radians, so the western edge of the world, -180 degrees, is -pi.
  EXPECT_DOUBLE_EQ(p.area.west, -pi);
  EXPECT_DOUBLE_EQ(p.area.north, pi / 2);

  // Kinds by exact PARAM_MT name; no transform code leaves the RUX authority; a GEOGCS
  // without SPHEROID finds its ellipsoid by name (parameter 7), not as the source ellipsoid.
  const std::pair<std::string, int32_t> kinds[] = {
      {"Height_Correction_Model", 12}, {"Geoid_Height_Model", 11}, {"geoid_height_model", 1}};
  for (const auto& [kind, variant] : kinds)
  {
    // This text has neither an EPSG authority nor a SPHEROID, so the fallbacks for both are used.
    // It also has no file_path, which is why the model folder stays empty.
    const std::string bare = R"w(TRANSFORM["T",GEOGCS["NAD83",DATUM["North American Datum 1983"]],VERT_CS["H"],)w"
                             R"w(PARAM_MT[")w" +
                             kind + R"w(",PARAMETER["geoid_model_file","g.bin"]],AUTHORITY["RUX","5"]])w";
    geoid_model_info b;
    ASSERT_TRUE(b.read(bare)) << kind;
    // A value below zero marks the ellipsoid as undefined, and the conversion then has to find one
    // by name.
    EXPECT_LT(b.ellipsoid().a, 0.0);
    const grid_model_parameters q = b.to_grid_model_parameters();
    EXPECT_EQ(q.variant(), variant) << kind;
    EXPECT_EQ(q.authority.name, "RUX");
    EXPECT_EQ(q.authority.code, 5);
    EXPECT_EQ(q.model_folder(), "");
    EXPECT_FALSE(q.has_parameter(gp::source_ellipsoid));
    EXPECT_TRUE(q.has_parameter(gp::ellipsoid));
    EXPECT_DOUBLE_EQ(q.ellipsoid().a, 6378137.0); // GRS 1980
    EXPECT_DOUBLE_EQ(q.ellipsoid().inverse_flattening(), 298.257222101);
    EXPECT_FALSE(q.has_parameter(gp::data_mask));
  }

  // A SPHEROID the ellipsoid reader refuses gives a named, undefined ellipsoid.
  geoid_model_info bad;
  ASSERT_TRUE(bad.read(R"w(TRANSFORM["T",GEOGCS["G",DATUM["D",SPHEROID["Odd",-5,0]]],VERT_CS["H"],)w"
                       R"w(PARAM_MT["Geoid_Height_Model"],AUTHORITY["RUX","5"]])w"));
  EXPECT_EQ(bad.ellipsoid().name, "Odd");
  EXPECT_LT(bad.ellipsoid().a, 0.0);
  EXPECT_EQ(ellipsoid_named("X").name, "X");
  EXPECT_DOUBLE_EQ(ellipsoid_named("X").a, -1.0);

  // Without an id the parameters stay default; clear() empties the units and ellipsoid.
  e.clear();
  EXPECT_EQ(e.to_grid_model_parameters(), grid_model_parameters());
  EXPECT_EQ(e.model_unit.name, "");
  EXPECT_LT(e.ellipsoid().a, 0.0);
}

// A catalogued model file beside proj-data's egm96_15.gtx: its grid model parameters make a
// vertical datum whose heights are cct's (tools/make_geoid_model_heights.py, vgridshift).
TEST(GeoidModelEntries, ParametersOverEgm96GiveCctHeights)
{
  const std::string folder = "/usr/share/proj";
  if (!std::filesystem::exists(folder + "/egm96_15.gtx"))
    GTEST_SKIP() << "proj-data grid egm96_15.gtx is not installed";
  // The registry belongs to the whole process. Dropping it before setting the filler makes sure
  // that evaluators left from an earlier test are not used; the end of the test removes filler and
  // registry again.
  geoid_evaluator_registry::destroy_registry();
  geoid_evaluator_registry::set_filler(register_geoid_prototypes);
  geoid_model_info e;
  ASSERT_TRUE(e.read(
      "TRANSFORM[\"EGM96 to height\"," + wgs84 +
      R"w(,VERT_CS["EGM96 height",VERT_DATUM["EGM96 geoid",2005],AUTHORITY["EPSG","5773"]],)w"
      R"w(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","EGM96 (World)"],)w"
      R"w(PARAMETER["geoid_model_file","egm96_15.gtx"],PARAMETER["file_format","gtx"],)w"
      R"w(PARAMETER["interpolation_method","bilinear"],PARAMETER["file_unit",UNIT["degree",0.0174532925199433]],)w"
      R"w(UNIT["metre",1]],AUTHORITY["EPSG","10084"],AUTHORITY["RUX","13"]])w"));
  // Only the folder of this path matters, as the place of egm96_15.gtx, so no egm96.wkt has to
  // exist there.
  e.file_path = folder + "/egm96.wkt";
  vertical_datum datum("EGM96 height");
  ASSERT_NE(datum.add_geoid_model(e.to_grid_model_parameters(), "", -1, 11), nullptr);
  test_support::degrees_owner owner;
  operation* op = datum.get_operation();
  ASSERT_NE(op, nullptr);
  op->set_owner(&owner);

  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/egm96_model_heights.csv");
  std::string line;
  int compared = 0;
  while (std::getline(in, line))
  {
    std::stringstream s(line);
    double v[4];
    char comma;
    // A line holds three input coordinates and then the expected height; the commas are read into
    // a variable that is not used further.
    s >> v[0] >> comma >> v[1] >> comma >> v[2] >> comma >> v[3];
    const coordinate f = op->forward(coordinate("", 0x1014, {v[0], v[1], v[2]}));
    EXPECT_NEAR(f.point.z, v[3], 1e-3) << line;
    ++compared;
  }
  // If the file could not be opened the loop would not run at all, and without this count the test
  // would pass having compared nothing.
  EXPECT_EQ(compared, 15);
  geoid_evaluator_registry::set_filler(nullptr);
  geoid_evaluator_registry::destroy_registry();
}

TEST(ShiftModelEntries, GridModelParametersFieldByField)
{
  namespace gp = grid_model_parameter;
  shift_model_info e;
  ASSERT_TRUE(e.read(shift_text(R"w(PARAMETER["latitude_difference_file","conus.las"],)w"
                                R"w(PARAMETER["transformation_accuracy",0.15])w")));
  // These values are not in the WKT built above, so they are set on the entry by hand before the
  // conversion.
  e.file_path = "/data/NadCon/conus.wkt";
  e.file_format = "nadcon";
  e.interpolation_method = "bilinear";
  e.area_name = "CONUS";
  e.model_unit = unit_of_measure("foot", "", 0, 0.3048, 9002);
  e.model_unit_type = 1;
  const grid_model_parameters p = e.to_grid_model_parameters();
  EXPECT_EQ(p.model_code(), 501);
  EXPECT_EQ(p.name, "Grid");
  EXPECT_EQ(p.authority.code, 1241);
  EXPECT_EQ(p.method.authority.code, 9613);
  EXPECT_EQ(p.variant(), 3);
  EXPECT_EQ(p.model_file(), "conus");
  EXPECT_EQ(p.model_folder(), "/data/NadCon");
  EXPECT_EQ(p.interpolation_text(), "bilinear");
  EXPECT_DOUBLE_EQ(p.transformation_accuracy(), 0.15);
  EXPECT_EQ(p.value_unit.name, "foot");
  EXPECT_EQ(p.value_unit.type, 1);
  EXPECT_DOUBLE_EQ(p.source_ellipsoid().a, 6378206.4); // Clarke 1866 from the NAD27 SPHEROID
  EXPECT_DOUBLE_EQ(p.target_ellipsoid().a, 6378137.0);
  EXPECT_EQ(p.source_datum_name(), "NAD27");
  EXPECT_EQ(p.target_datum_name(), "WGS 84");
  // A parameter the model does not state is absent from the result, not present with a zero value.
  EXPECT_FALSE(p.has_parameter(gp::data_mask));
  EXPECT_FALSE(p.has_parameter(gp::model_text));
  EXPECT_EQ(p.area.name, "CONUS");
  EXPECT_EQ(p.area.authority.code, 1262);

  // Undefined figures fall back to the ellipsoids the names find.
  e.source_ellipsoid = ellipsoid_named("x");
  e.target_ellipsoid = ellipsoid_named("y");
  e.source_name = "NAD83";
  // Both ellipsoids are undefined now, so the names decide: "NAD83" finds GRS 1980 with
  // 298.257222101, and the target name "WGS 84", still there from read(), finds 298.257223563.
  const grid_model_parameters q = e.to_grid_model_parameters();
  EXPECT_TRUE(q.has_parameter(gp::ellipsoid));
  EXPECT_DOUBLE_EQ(q.ellipsoid().inverse_flattening(), 298.257222101);
  EXPECT_DOUBLE_EQ(q.target_ellipsoid().inverse_flattening(), 298.257223563);

  e.clear();
  EXPECT_EQ(e.to_grid_model_parameters(), grid_model_parameters());
}

TEST(PredefinedEntries, LinesAndFields)
{
  predefined_info e;
  // A line has eight fields separated by bars or tabs. The first two are the entry's own code and
  // the CRS code, the fourth is the transformation code, and then come name, WKT, shift model id
  // and geoid model id. Blanks around the name are cut off.
  ASSERT_TRUE(e.read("12|4326|0|0|  My system  |GEOGCS[\"x\"]|0|0"));
  EXPECT_EQ(e.code, 12);
  EXPECT_EQ(e.crs_code, 4326);
  EXPECT_EQ(e.name, "My system");
  EXPECT_EQ(e.wkt, "GEOGCS[\"x\"]");

  // Adjacent separators give an empty field, so an entry without WKT keeps its ids.
  ASSERT_TRUE(e.read("3\t4267\t0\t1241\tNAD27\t\t501\t12"));
  EXPECT_EQ(e.wkt, "");
  EXPECT_EQ(e.shift_model_id, 501);
  EXPECT_EQ(e.geoid_model_id, 12);

  // Numbers are read leniently: "abc" gives 0, "12abc" gives 12, and 99999999999, which is too
  // large, gives 0. A ninth field is ignored, but a line of seven fields is refused.
  ASSERT_TRUE(e.read("abc|12abc|x|99999999999|n|w|0|0|extra"));
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(e.crs_code, 12);
  EXPECT_EQ(e.transformation_code, 0);
  EXPECT_FALSE(e.read("1|2|3|4|5|6|7"));

  // Comment lines, blank lines and the line with too few fields are skipped without ending the
  // read. The carriage return after the first entry does no harm, and the last line counts
  // although no line break follows it.
  std::istringstream file("# comment\n\n1|4326|0|0|A||0|0\r\nbad\n2|0|0|0|B|W|0|0");
  const auto entries = read_predefined_lines(file);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->name, "A");
  EXPECT_EQ(entries[1]->wkt, "W");
}

TEST(CatalogueStores, ThrowingLoaderIsRetried)
{
  int calls = 0;
  geoid_store store([&]() -> geoid_store::entry_list {
    if (++calls == 1)
      throw std::runtime_error("device error");
    auto e = std::make_shared<geoid_model_info>();
    e->id = 7u;
    return {e};
  });
  EXPECT_THROW(store.load(), std::runtime_error);
  // A failed load must not mark the store as loaded. Otherwise the next load() would return at
  // once and the store would stay empty.
  EXPECT_FALSE(store.loaded());
  store.load();
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(store.entries().size(), 1u);
  store.load();
  // After one success a further load() does not call the loader again.
  EXPECT_EQ(calls, 2);
}

TEST(CatalogueStores, TwoStoresRankingAndTies)
{
  // All entries share vertical code 5714, so in the ranking below only the reference year and the
  // order of the stores can make a difference.
  auto entry = [](unsigned id, int32_t year, const char* name) {
    auto e = std::make_shared<geoid_model_info>();
    e->id = id;
    e->reference_year = year;
    e->name = name;
    e->vertical_code = 5714;
    return e;
  };
  int second_loads = 0;
  geoid_store first([&] { return geoid_store::entry_list{entry(1, -1, "unknown"), entry(2, 1996, "a")}; });
  geoid_store second([&] {
    ++second_loads;
    return geoid_store::entry_list{entry(2, 2008, "from list"), entry(3, 2008, "b"), entry(4, 2008, "c")};
  });
  geoid_model_list list(&first, &second);
  EXPECT_TRUE(list.empty());
  list.load();
  // Id 2 is in both stores; the first store answers.
  EXPECT_EQ(list.from_id(2u)->name, "a");
  // The second store is loaded on demand: load() and a hit in the first store leave it alone, and
  // id 3, which only the second store has, triggers its loader.
  EXPECT_EQ(second_loads, 0);
  EXPECT_EQ(list.from_id(3u)->name, "b");
  EXPECT_EQ(list.from_id(99u), nullptr);
  // Id 99 is in neither store, and looking for it does not load the second store a second time.
  EXPECT_EQ(second_loads, 1);
  // Ties keep the first in store order; the unknown year (-1) ranks lowest.
  EXPECT_EQ(list.best_for_vertical_crs(nullptr, 5714, -999.0, 0.0)->name, "from list");
  // Two entries from the first store and three from the second: id 2 is counted twice, as
  // duplicates are not merged.
  EXPECT_EQ(list.models().size(), 5u);
  EXPECT_EQ(list.file_from_id(99u), "");
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(second.loaded());
}

TEST(CatalogueStores, LookupsWhileClearingAndLoading)
{
  // The name is derived from the id, so the reader thread can tell from any single entry whether
  // its fields belong together.
  geoid_store first([] {
    geoid_store::entry_list out;
    for (unsigned i = 1; i <= 50; ++i)
    {
      auto e = std::make_shared<geoid_model_info>();
      e->id = i;
      e->name = "model " + std::to_string(i);
      out.push_back(e);
    }
    return out;
  });
  geoid_store second([] { return geoid_store::entry_list{}; });
  geoid_model_list list(&first, &second);
  std::atomic<bool> torn{false};
  std::thread writer([&] {
    for (int i = 0; i < 200; ++i)
    {
      list.clear();
      list.load();
    }
  });
  std::thread reader([&] {
    for (int i = 0; i < 2000; ++i)
    {
      // Finding nothing is allowed, since the writer may just have cleared the list. What must not
      // happen is an entry whose name does not fit its id. The returned pointer shares ownership,
      // so the entry stays valid while it is checked even if the list is cleared meanwhile.
      if (const auto e = list.from_id(static_cast<unsigned>(1 + i % 50)))
      {
        if (e->name != "model " + std::to_string(1 + i % 50))
          torn = true;
      }
    }
  });
  // Both threads use local variables of this test by reference, so they have to end before the
  // result is read and the function returns.
  writer.join();
  reader.join();
  EXPECT_FALSE(torn);
}

TEST(CatalogueLoaders, FixtureFolders)
{
  const std::string a = (fixture / "a/Geoid").string(), b = (fixture / "b/Geoid").string();
  // The folder in the middle does not exist; it must add nothing and must not keep the folder
  // after it from being read.
  const auto geoids = load_geoid_wkt_files({a, (fixture / "missing").string(), b});
  std::vector<std::string> names;
  // The file lies in a Geoid folder, so going up two levels gives the library folder:
  // a/Geoid/x.wkt is labelled "a". This makes the order of the folders visible in the list of
  // names.
  for (const auto& e : geoids)
    names.push_back(std::filesystem::path(e->file_path).parent_path().parent_path().filename().string() + "/" +
                    e->file_name);
  // Only exact ".wkt" regular files directly in the folders, sorted by name, folder by folder;
  // the refused file is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"a/egm08_25.gtx", "a/egm96_15.gtx", "b/egm08_1.gtx"}));

  const auto shifts = load_shift_wkt_files({(fixture / "a/Shift").string(), (fixture / "a/NadCon").string()});
  ASSERT_EQ(shifts.size(), 2u);
  EXPECT_EQ(shifts[0]->file_name, "grida");
  EXPECT_EQ(shifts[1]->file_name, "conus");
}

namespace
{

// The settings of an installation whose two library folders are the fixture's "a" and "b".
class CatalogueInstallation : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The default lists outlive a single test, so whatever an earlier one started is ended before
    // fresh settings are installed.
    geo2_terminate();
    settings::install(settings_store{});
    settings::set_path(path_project, (fixture / "a").string() + "/");
    settings::set_path(path_support, (fixture / "b").string() + "/");
    settings::set_directory(directory_geoid, "Geoid");
    settings::set_directory(directory_shift, "Shift");
    settings::set_directory(directory_nadcon, "NadCon");
    settings::set_directory(directory_setup, "Setup");
  }
  void TearDown() override
  {
    // The catalogues are stopped first, while the settings they were loaded with are still in
    // place.
    stop_model_catalogues();
    settings::install(settings_store{});
  }
};

} // namespace

TEST_F(CatalogueInstallation, StartLooksUpAndStops)
{
  start_model_catalogues();
  geoid_model_list* geoids = default_geoid_model_list();
  shift_model_list* shifts = default_shift_model_list();
  EXPECT_EQ(geoids->first_store(), default_geoid_wkt_store());
  // Two models from folder "a" and one from folder "b"; the two folders share id 12.
  ASSERT_EQ(geoids->file_models().size(), 3u);
  EXPECT_EQ(geoids->from_id(12u)->file_name, "egm08_25.gtx"); // the first folder's file
  EXPECT_EQ(geoids->from_name("EGM96 (World)")->id, 13u);
  // A search by file reaches the model in folder "b", although its id 12 is answered by the model
  // in folder "a" when searched by id.
  EXPECT_EQ(geoids->from_geoid_file("egm08_1.gtx")->id, 12u);
  EXPECT_EQ(geoids->from_transformation_code(10084)->name, "EGM96 (World)");
  EXPECT_EQ(shifts->from_id(500u)->name, "NAD27 to NAD83 (1)");
  EXPECT_EQ(shifts->from_shift_file("grida")->transform_code, 1500);
  EXPECT_EQ(shifts->best_for_crs_pair(nullptr, 4269, 4267, -999.0, -999.0)->name, "Grid A");
  EXPECT_EQ(shifts->from_transformation_code(1241)->id, 500u);

  predefined_catalogue* predefined = default_predefined_catalogue();
  EXPECT_EQ(predefined->size(), 3);
  EXPECT_EQ(predefined->find(2)->shift_model_id, 501);
  EXPECT_EQ(predefined->find("NAD27 shifted")->transformation_code, 1241);
  EXPECT_EQ(predefined->find("WGS 84")->crs_code, 4326);
  // Positions run from 0 to 2 for the three entries, so 3 is the first one out of range.
  EXPECT_THROW(predefined->entry_at(3), std::out_of_range);

  const auto kept = geoids->from_id(13u);
  stop_model_catalogues();
  EXPECT_TRUE(geoids->empty());
  EXPECT_TRUE(shifts->empty());
  EXPECT_TRUE(predefined->is_empty());
  EXPECT_EQ(predefined->find(2), nullptr);
  EXPECT_EQ(kept->name, "EGM96 (World)"); // a handed-out entry outlives the reset
  // Stopping empties the lists but does not replace them, so a pointer to a default list stays
  // valid across a stop and a new start.
  EXPECT_EQ(default_geoid_model_list(), geoids);
}

namespace
{

// An installation whose program folder is a copy of the fixture's first library folder,
// started and ended the way the program does it.
class CatalogueStartUp : public rux_test::TempTree
{
protected:
  void SetUp() override
  {
    TempTree::SetUp();
    // Every folder the program might read user or machine data from is moved into the temporary
    // tree, so the result does not depend on the account that runs the test.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "RUX_MACHINE_DATA", "RUX_COMMON_FILES"})
      SetEnv(name, MakeDir(std::string("env/") + name));
    // A copy, because the test adds a model file to the installation and must not change the
    // fixture that other tests count on.
    std::filesystem::copy(fixture / "a", Path("install"), std::filesystem::copy_options::recursive);
    SetEnv("RUX_INSTALL_DIR", Path("install"));
#ifdef RUX_EPSG_DATASET
    std::filesystem::create_symlink(RUX_EPSG_DATASET, Path("install/Setup/EPSGGeodeticDataset.db"));
#endif
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, Path("registry.db"));
    geo2_terminate();
    // Nothing in the test starts the catalogues directly: geo2_initialize(), restart_model_lists()
    // and geo2_terminate() reach them through these hooks, so the hooks have to be set before the
    // first of those calls.
    set_model_list_hooks(start_model_catalogues, stop_model_catalogues);
  }
  void TearDown() override
  {
    // This has to run while the hooks are still set, since it is the stop hook that empties the
    // catalogues.
    geo2_terminate();
    set_model_list_hooks(nullptr, nullptr);
    settings::install(settings_store{});
    // The registry file lies in the temporary tree, so the registry is turned away from it before
    // TempTree removes the folders.
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
    TempTree::TearDown();
  }
};

} // namespace

TEST_F(CatalogueStartUp, StartRestartAndShutDown)
{
  geo2_initialize();
  geoid_model_list* geoids = default_geoid_model_list();
  ASSERT_NE(geoids->from_id(12u), nullptr);
  EXPECT_EQ(default_shift_model_list()->from_id(501u)->file_name, "grida");
  EXPECT_EQ(default_predefined_catalogue()->find(3)->name, "NAD27 shifted");
  // Id 77 must be unknown at this point, or finding it after the restart would prove nothing.
  EXPECT_EQ(geoids->from_id(77u), nullptr);
#ifdef RUX_EPSG_DATASET
  // The model list adds the models that have no model file of their own.
  std::vector<std::string> listed;
  for (const auto& e : default_geoid_xml_store()->entries())
    listed.push_back(std::to_string(model_number(e->id)) + " " + e->file_name);
  EXPECT_EQ(listed, (std::vector<std::string>{"5 listed08.gtx", "1001 level.ylm"}));
  // The list states no height unit: the definitions give heights in metres.
  for (const auto& e : default_geoid_xml_store()->entries())
  {
    EXPECT_DOUBLE_EQ(e->model_unit.factor, 1.0) << e->file_name;
    EXPECT_NE(e->model_unit.name, "") << e->file_name;
  }

  // Predefined systems: an EPSG code, an EPSG transformation, literal WKT with a shift
  // and a geoid model; the EPSG-built definitions read back through the WKT reader.
  predefined_catalogue* predefined = default_predefined_catalogue();
  // Entry 2 combines its own WKT with shift model 501 and a geoid model, so the text must contain
  // the system and one TRANSFORM for each of the two.
  const std::string local = predefined->definition_wkt(2);
  EXPECT_NE(local.find("GEOGCS[\"Local\""), std::string::npos) << local;
  EXPECT_NE(local.find("TRANSFORM[\"Grid A\""), std::string::npos) << local;
  EXPECT_NE(local.find("TRANSFORM[\"EGM2008 to height\""), std::string::npos) << local;
  EXPECT_NE(local.find("METADATA["), std::string::npos) << local;
  for (const std::string& text : {predefined->definition_wkt(1), predefined->definition_wkt("NAD27 shifted"), local})
  {
    // Each definition gets a new manager and reader, so nothing read from one text can help the
    // next one to succeed.
    Rux::geo2::coordinate_manager manager;
    wkt_reader reader;
    EXPECT_TRUE(reader.read(text, manager, false)) << reader.error_text() << text;
  }
  // The literal system read whole: its shift model is a transformation of the system and its
  // geoid model a vertical model.
  {
    Rux::geo2::coordinate_manager manager;
    wkt_reader reader;
    ASSERT_TRUE(reader.read(local, manager, false));
    EXPECT_EQ(manager.get_datum(0)->name, "Local");
    // The transformation is searched by name, since its position among the others is not part of
    // what is checked.
    bool grid = false;
    for (int i = 0; i < manager.transformation_count(); ++i)
      grid = grid || manager.transformation_at(i)->name == "Grid A";
    EXPECT_TRUE(grid);
    const Rux::geo2::vertical_datum* vertical = manager.vertical_datum_for(0);
    ASSERT_NE(vertical, nullptr);
    ASSERT_EQ(vertical->models().size(), 1u);
    // 11 is the variant that a PARAM_MT named Geoid_Height_Model gives.
    EXPECT_EQ(vertical->models().front()->variant(), 11);
  }
  EXPECT_EQ(predefined->definition_wkt(99), "");
#endif

  // A model added to the folder is there after the lists restart.
  std::filesystem::copy_file(Path("install/Geoid/egm96.wkt"), Path("install/Geoid/added.wkt"));
  {
    std::string text;
    {
      std::ifstream in(Path("install/Geoid/added.wkt"));
      // Reading up to a NUL character takes in the whole file at once, as the text contains none.
      // The inner block closes the file before it is opened again for writing.
      std::getline(in, text, '\0');
    }
    const size_t at = text.find("\"RUX\",\"13\"");
    ASSERT_NE(at, std::string::npos);
    // The text replaced is exactly 10 characters long: five for "RUX" with its quotes, one comma
    // and four for "13" with its quotes.
    text.replace(at, 10, "\"RUX\",\"77\"");
    // The stream is a temporary that is closed at the end of the statement, so the new text is on
    // file before the restart reads the folder.
    std::ofstream(Path("install/Geoid/added.wkt"), std::ios::trunc) << text;
  }
  // The stores are loaded already and would not notice the new file by themselves; the restart
  // empties them and reads the folders again.
  restart_model_lists();
  EXPECT_NE(geoids->from_id(77u), nullptr);

  // Termination has to empty the stores and the catalogue through the stop hook, yet leave the
  // list object itself in place, as the last check shows.
  geo2_terminate();
  EXPECT_FALSE(default_geoid_wkt_store()->loaded());
  EXPECT_FALSE(default_shift_wkt_store()->loaded());
  EXPECT_TRUE(default_predefined_catalogue()->is_empty());
  EXPECT_EQ(default_geoid_model_list(), geoids);
}
