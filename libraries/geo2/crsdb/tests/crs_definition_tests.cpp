// CRS definitions from WKT and EPSG codes on the test dataset (mini.sql + crsdb.sql): expected
// codes are the dataset's rows; names, units and tree shapes are read off the inputs.
#include <gtest/gtest.h>

#include "libraries/geo2/crsdb/crs_definition.h"
#include "libraries/geo2/crsdb/tests/test_dataset.h"
#include "libraries/geo2/crsdb/tests/unbuilt_systems.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "rux_build_paths.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Rux::geo2;
using crsdb_test::test_dataset;

namespace
{

// Neither this text nor the ED50 one below carries an AUTHORITY node, so a code that a test
// expects for them has to be found from the names and figures alone.
const std::string wgs84_geogcs =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],)"
    R"(UNIT["degree",0.0174532925199433]])";
const std::string ed50_geogcs =
    R"(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297]],)"
    R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
// ED50 with its datum shift to WGS 84 and a name the dataset does not know.
std::string local_ed50(const std::string& name, const std::string& towgs84 = "-87,-98,-121,0,0,0,0")
{
  // The quotes around the name belong to the raw literals, so the caller passes the bare name and,
  // for the shift, a bare list of seven comma-separated numbers.
  return R"(GEOGCS[")" + name + R"(",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297],TOWGS84[)" +
         towgs84 + R"(]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
}

// Source and target are spliced in as whole system nodes. The three translations equal the default
// TOWGS84 shift of local_ed50, and the result has no leading comma, so callers put it after a
// system with their own separator.
std::string transform_text(const std::string& name, const std::string& source, const std::string& target)
{
  return R"(TRANSFORM[")" + name + R"(",)" + source + "," + target +
         R"(,PARAM_MT["geocentric_translation",PARAMETER["dx",-87],PARAMETER["dy",-98],PARAMETER["dz",-121]]])";
}

std::string epsg_text(int code)
{
  std::string notes;
  return test_dataset()->crs_wkt(code, false, 0, notes);
}

} // namespace

// Empty text counts as valid input: it gives a projected definition in unit 9001 with factor 1 and
// the reserved code 1, but no coordinate manager. Code that uses a valid definition therefore
// still has to allow for a null manager.
TEST(CrsDefinition, EmptyTextIsTheLocalDefinition)
{
  crs_definition d(test_dataset(), "");
  EXPECT_TRUE(d.valid);
  EXPECT_EQ(d.combined_code, 1);
  EXPECT_TRUE(d.projected);
  EXPECT_EQ(d.manager, nullptr);
  ASSERT_TRUE(d.codes);
  EXPECT_EQ(d.codes->horizontal_unit_code, 9001);
  EXPECT_DOUBLE_EQ(d.horizontal_unit_factor, 1.0);
  EXPECT_EQ(best_code(*d.codes), 1);
}

TEST(CrsDefinition, FromEpsgCodes)
{
  struct row
  {
    int code;
    bool projected;
    const char* unit;
    double factor;
  };
  // The degree factor is pi/180 as a double computation yields it, which differs from the exact
  // value only around the 17th decimal. The tolerance of 1e-15 used below absorbs that.
  const row rows[] = {
      {32631, true, "meter", 1.0},
      {23031, true, "meter", 1.0},
      {28992, true, "meter", 1.0},
      {2154, true, "meter", 1.0},
      {4326, false, "degree", 0.017453292519943278},
      {4230, false, "degree", 0.017453292519943278},
  };
  for (const row& r : rows)
  {
    // A fresh definition for each row keeps the state of one code from hiding a failure of the
    // next.
    crs_definition d(test_dataset());
    ASSERT_TRUE(d.init_from_epsg(r.code)) << r.code << " " << d.error_text;
    EXPECT_EQ(d.code, r.code);
    EXPECT_EQ(d.combined_code, r.code);
    EXPECT_EQ(d.projected, r.projected) << r.code;
    EXPECT_FALSE(d.compound);
    EXPECT_EQ(d.horizontal_unit().name, r.unit) << r.code;
    EXPECT_NEAR(d.horizontal_unit_factor, r.factor, 1e-15) << r.code;
    // This has to be an ASSERT, because the next line dereferences the manager.
    ASSERT_NE(d.manager, nullptr);
    EXPECT_TRUE(d.manager->is_valid());
    EXPECT_TRUE(d.is_identified());
  }
  crs_definition compound(test_dataset());
  ASSERT_TRUE(compound.init_from_epsg(9707)) << compound.error_text;
  EXPECT_TRUE(compound.compound);
  EXPECT_EQ(compound.code, 9707);
}

// Mended: an unknown code is an invalid definition with error 5, not the valid local identity.
TEST(CrsDefinition, UnknownEpsgCodeIsBadInput)
{
  // The three values cover zero, a positive code without a row, and a negative number whose
  // absolute value is a real code, so the sign must not be dropped on the way to the lookup.
  for (int code : {0, 999999, -4326})
  {
    crs_definition d(test_dataset());
    EXPECT_FALSE(d.init_from_epsg(code)) << code;
    EXPECT_FALSE(d.valid);
    EXPECT_EQ(d.error_code, crs_definition::bad_epsg_input);
    EXPECT_EQ(d.error_text, "Bad EPSG Input");
    // An invalid definition has combined code 0, which keeps it apart from the valid local
    // definition with its code 1.
    EXPECT_EQ(d.combined_code, 0);
  }
  // A later initialisation clears the failure.
  crs_definition d(test_dataset());
  // The result is left unchecked on purpose: this call only puts the object into the failed state
  // that the next one has to clear.
  d.init_from_epsg(999999);
  ASSERT_TRUE(d.init_from_epsg(4326));
  EXPECT_EQ(d.error_code, 0);
}

TEST(CrsDefinition, TextsThatDoNotMakeASystem)
{
  struct row
  {
    std::string text;
    std::string error_prefix;
  };
  const row rows[] = {
      {"not wkt at all", "The WKT string is not valid."},
      {"   ", "The WKT string is not valid."},
      {R"(GEOGCS["x",DATUM["d")", "The WKT string is not valid."},
      // Read, but no valid manager results: the error text stays as it was.
      {R"(FOO["bar",1])", ""},
      {R"(GEOGCS["x",DATUM["d",SPHEROID["s"]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])",
       "Initialization Error: "},
  };
  for (const row& r : rows)
  {
    crs_definition d(test_dataset());
    EXPECT_FALSE(d.init_from_wkt(r.text)) << r.text;
    EXPECT_FALSE(d.valid);
    EXPECT_EQ(d.combined_code, 0);
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test. The prefix is enough because the rest of an initialization error may vary, and an
    // empty prefix holds for any text.
    EXPECT_EQ(d.error_text.rfind(r.error_prefix, 0), 0u) << r.text << " -> " << d.error_text;
    EXPECT_EQ(d.manager, nullptr);
  }
}

TEST(CrsDefinition, AssumedSystemsAreReplaced)
{
  // The projected placeholder has no projection parameters at all. It is still valid because its
  // name makes the definition take over system 3395 in place of the given tree.
  crs_definition utm(test_dataset(), R"(PROJCS["ZP_Assumed_UTM",)" + ed50_geogcs +
                                         R"(,PROJECTION["Transverse_Mercator"],UNIT["metre",1]])");
  EXPECT_TRUE(utm.valid) << utm.error_text;
  EXPECT_EQ(utm.code, 3395);
  EXPECT_EQ(utm.combined_code, 3395);

  crs_definition geographic(test_dataset(), local_ed50("ZG_Assumed_Geographic"));
  EXPECT_TRUE(geographic.valid) << geographic.error_text;
  EXPECT_EQ(geographic.code, 4326);
  // Comparing the whole text shows that the tree itself was exchanged for that of 4326, and not
  // just the code: nothing of the ED50 datum or its shift is left.
  EXPECT_EQ(geographic.wkt_text(), crs_definition(test_dataset(), epsg_text(4326)).wkt_text());

  // The name must match exactly.
  crs_definition near(test_dataset(), local_ed50("zg_assumed_geographic"));
  EXPECT_NE(near.code, 4326);
}

TEST(CrsDefinition, IdentifiedWgs84DropsItsTransformations)
{
  // The transformation stands beside the system at top level, separated by a comma, and not inside
  // it. Its source is ED50, so it would count as a real one if the system were not identified as
  // 4326.
  crs_definition d(test_dataset(), wgs84_geogcs + "," + transform_text("t", ed50_geogcs, wgs84_geogcs));
  ASSERT_TRUE(d.valid) << d.error_text;
  EXPECT_EQ(d.combined_code, 4326);
  EXPECT_FALSE(d.has_transformations);
  EXPECT_EQ(d.transformations_text(), "");
  EXPECT_EQ(d.wkt_text(), crs_definition(test_dataset(), epsg_text(4326)).wkt_text());
}

TEST(CrsDefinition, TrivialTransformationsArePruned)
{
  // This system has a different name and an all-zero shift, which makes it a target distinct from
  // both "Mine" and WGS 84.
  const std::string other = local_ed50("Other", "0,0,0,0,0,0,0");
  struct row
  {
    std::string transforms;
    int kept;
  };
  // A TRANSFORM is dropped when its source and target are the same system or when it names only
  // one system. One that names two different systems stays, and so does one that names none.
  const row rows[] = {
      {transform_text("same", local_ed50("Mine"), local_ed50("Mine")), 0},
      {R"(TRANSFORM["one",)" + local_ed50("Mine") + R"(,PARAM_MT["geocentric_translation",PARAMETER["dx",1]]])", 0},
      {transform_text("kept", local_ed50("Mine"), wgs84_geogcs), 1},
      {R"(TRANSFORM["no systems",PARAM_MT["geocentric_translation",PARAMETER["dx",1]]])", 1},
      {transform_text("a", local_ed50("Mine"), wgs84_geogcs) + "," + transform_text("b", local_ed50("Mine"), other), 2},
  };
  for (const row& r : rows)
  {
    crs_definition d(test_dataset());
    // Only the resulting tree matters here, so the return value is not asserted. The check on the
    // next line protects the dereference that follows.
    d.init_from_wkt(local_ed50("Mine") + "," + r.transforms);
    ASSERT_TRUE(d.wkt);
    // The first child is the GEOGCS, so the remaining children are the transformations that were
    // kept. In the last row the tree has three children, and 3 - 1 gives the expected 2.
    EXPECT_EQ(static_cast<int>(d.wkt->children.size()) - 1, r.kept) << r.transforms;
    EXPECT_EQ(d.has_transformations, r.kept > 0);
  }
}

TEST(CrsDefinition, PrefixedNamesLoseTheirTowgs84)
{
  struct row
  {
    const char* name;
    bool keeps;
  };
  // Only ZG_, ZP_ and ZC_ at the very start of the name remove the shift. The last two rows show
  // that the same letters further on, or another letter after the Z, leave TOWGS84 in place.
  const row rows[] = {
      {"ZG_Mine", false}, {"ZP_Mine", false}, {"ZC_Mine", false}, {"Mine_ZP_", true}, {"ZX_Mine", true}};
  for (const row& r : rows)
  {
    crs_definition d(test_dataset(), local_ed50(r.name));
    EXPECT_EQ(d.find("TOWGS84") != nullptr, r.keeps) << r.name;
  }
}

TEST(CrsDefinition, NamesAndUnits)
{
  // An empty geographic name is filled in; a GEOGCS without values is left alone.
  crs_definition unnamed(test_dataset(), local_ed50(""));
  EXPECT_EQ(unnamed.find("GEOGCS")->name(), "Unknown Geographic");

  crs_definition feet(test_dataset(),
                      R"(PROJCS["Mine feet",)" + local_ed50("Mine") +
                          R"(,PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],)"
                          R"(PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],)"
                          R"(PARAMETER["false_easting",500000],PARAMETER["false_northing",0],UNIT["my foot",0.3048]])");
  EXPECT_TRUE(feet.projected);
  EXPECT_NEAR(feet.horizontal_unit_factor, 0.3048, 1e-12);
  // The text gives no vertical unit, so the vertical factor follows the horizontal one instead of
  // falling back to 1.
  EXPECT_NEAR(feet.vertical_unit_factor, 0.3048, 1e-12);

  crs_definition metre(test_dataset());
  // The definition was never initialised, yet unit codes resolve, since that needs just the
  // dataset. Code 0 without a node to read leads to a unit with an empty name.
  for (int64_t unit : {9001, 0})
  {
    const unit_of_measure u = metre.resolve_unit(unit, nullptr);
    EXPECT_EQ(u.name, unit ? "meter" : "") << unit;
  }
  // The parsed object is a root that holds the top-level nodes, so child 0 is the UNIT node
  // itself. The text says "metre" while the result is "meter", so a recognised unit takes the
  // dataset's spelling.
  const wkt::wkt_object unit_node(R"(UNIT["metre",1])");
  EXPECT_EQ(metre.resolve_unit(0, unit_node.child_at(0)).name, "meter");
  // A unit the dataset does not know keeps the name and factor of its own node.
  const wkt::wkt_object odd_unit(R"(UNIT["league",4828.032])");
  const unit_of_measure league = metre.resolve_unit(0, odd_unit.child_at(0));
  EXPECT_EQ(league.name, "league");
  EXPECT_DOUBLE_EQ(league.factor, 4828.032);
}

TEST(CrsDefinition, VerticalUnitsEnterTheCombinedCode)
{
  // The unit under test goes inside VDATUM, while the VERT_CS around it keeps a metre UNIT in both
  // texts. The foot case therefore also shows that the unit of the VDATUM is the one that counts.
  const auto with_vdatum = [](const std::string& unit) {
    return R"(COMPD_CS["WGS 84 + EGM96 height",)" + wgs84_geogcs +
           R"(,VERT_CS["EGM96 height",VERT_DATUM["EGM96 geoid",2005],VDATUM["EGM96",)" + unit +
           R"(],UNIT["metre",1],AXIS["Up",UP]]])";
  };
  crs_definition metres(test_dataset(), with_vdatum(R"(UNIT["metre",1,AUTHORITY["EPSG","9001"]])"));
  crs_definition feet(test_dataset(), with_vdatum(R"(UNIT["foot",0.3048,AUTHORITY["EPSG","9002"]])"));
  EXPECT_TRUE(metres.vertical_unit_known);
  ASSERT_TRUE(metres.is_identified()) << metres.error_text;
  // The system code is read from the definition rather than written out, so the sums below test
  // only how the unit is added to it.
  const int64_t code = best_code(*metres.codes);
  // The unit code sits above the low 16 bits, which hold the system code. For unit 9001 the added
  // part is 9001 * 65536 = 589889536, and unit 9002 gives a combined code exactly 65536 higher.
  EXPECT_EQ(metres.combined_code, code + 9001 * 65536);
  EXPECT_EQ(feet.combined_code, code + 9002 * 65536);
  EXPECT_NEAR(feet.vertical_unit_factor, 0.3048, 1e-15);
  EXPECT_NE(metres.combined_code, feet.combined_code);
}

TEST(CrsDefinition, EngineeringAndZepsgSystemsHaveNoCombinedCode)
{
  // The mark is a PARAM_MT beside the system. It forces the combined code to 0 even though the
  // system itself is a known one, 32631.
  crs_definition engineering(test_dataset(), epsg_text(32631) + R"(,PARAM_MT["engineering",PARAMETER["a",1]])");
  EXPECT_TRUE(engineering.engineering);
  EXPECT_EQ(engineering.combined_code, 0);

  std::string zepsg = local_ed50("Mine");
  // Inserting before the last character, the closing bracket, makes AUTHORITY the last child of
  // the GEOGCS instead of a sibling after it.
  zepsg.insert(zepsg.size() - 1, R"(,AUTHORITY["ZEPSG","123"])");
  crs_definition marked(test_dataset(), zepsg);
  EXPECT_EQ(marked.code, 123);
  EXPECT_EQ(marked.combined_code, 0);
}

TEST(CrsDefinition, TrailingMetadataIsSplitOff)
{
  crs_definition d(test_dataset(), local_ed50("Mine") + R"(,METADATA["Mine",1,AREA["a",BBOX[40,-5,50,10]]])");
  ASSERT_TRUE(d.metadata);
  EXPECT_EQ(d.metadata->keyword, "METADATA");
  ASSERT_TRUE(d.wkt);
  // With the metadata moved to its own member, the tree is left with the GEOGCS as its single
  // child.
  EXPECT_EQ(d.wkt->children.size(), 1u);
  EXPECT_EQ(d.find("METADATA"), nullptr);
  // Only a last top-level METADATA counts.
  crs_definition inner(test_dataset(), R"(METADATA["Mine",1],)" + local_ed50("Mine"));
  EXPECT_FALSE(inner.metadata);
}

TEST(CrsDefinition, PrimeMeridianInDegrees)
{
  // The delimiter x is needed because the text contains a closing parenthesis followed by a quote,
  // as in "NTF (Paris)", which would end a plain raw string early.
  const std::string paris = R"x(GEOGCS["NTF (Paris)",DATUM["NTF_Paris",SPHEROID["Clarke 1880 (IGN)",6378249.2,)x"
                            R"(293.466021293627]],PRIMEM["Paris",2.33722917,AUTHORITY["EPSG","8903"]],)"
                            R"(UNIT["grad",0.01570796326794897]])";
  crs_definition d(test_dataset(), paris);
  // The angular unit is the grad, yet the expected meridian equals the figure in the text.
  // Treating that figure as grads would scale it by 0.9 and give about 2.1035.
  EXPECT_NEAR(d.prime_meridian, 2.33722917, 1e-8);
  crs_definition own(test_dataset(), R"(GEOGCS["Mine",DATUM["D",SPHEROID["S",6378137,298.257223563]],)"
                                     R"(PRIMEM["Somewhere",-3.5],UNIT["degree",0.0174532925199433]])");
  EXPECT_DOUBLE_EQ(own.prime_meridian, -3.5);
  EXPECT_DOUBLE_EQ(own.prime_meridian_degrees(), -3.5);
}

TEST(CrsDefinition, AssignCopiesEverythingButTheErrorText)
{
  crs_definition source(test_dataset());
  ASSERT_TRUE(source.init_from_epsg(23031));
  // The text is set so that there is something to lose: the copy has to come out with an empty
  // one.
  source.error_text = "noted";
  crs_definition copy(test_dataset(), source);
  EXPECT_TRUE(copy.valid);
  EXPECT_EQ(copy.combined_code, 23031);
  EXPECT_EQ(copy.wkt_text(), source.wkt_text());
  ASSERT_NE(copy.manager, nullptr);
  // Each definition has a manager of its own, so re-initialising the copy further down cannot
  // affect the source.
  EXPECT_NE(copy.manager, source.manager);
  EXPECT_TRUE(copy.error_text.empty());
  EXPECT_EQ(copy.projected, source.projected);
  // Re-initialising replaces the whole state.
  ASSERT_TRUE(copy.init_from_wkt(""));
  EXPECT_EQ(copy.manager, nullptr);
  EXPECT_EQ(copy.combined_code, 1);
}

#ifdef RUX_EPSG_DATASET
// Every system of the dataset converted from proj.db against PROJ making it from its code
// (testdata/proj_buildable_systems.txt, tools/make_buildable_systems.py); the kinds not built here
// (unbuilt_systems.h) are held to failing, so that the list is mended when one is built.
TEST(CrsDefinitionFromEpsg, MakesEverySystemProjMakes)
{
  // The dataset is created on first use and deliberately never deleted, so it stays open for the
  // rest of the process.
  static epsg_dataset* converted = new epsg_dataset(RUX_EPSG_DATASET);
  // A dataset that cannot be opened skips the test instead of failing it, since the converted file
  // is optional.
  if (!converted->is_initialized())
    GTEST_SKIP() << "no converted dataset";
  std::map<epsg_dataset::code_t, bool> proj_makes;
  {
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/proj_buildable_systems.txt");
    std::string line;
    while (std::getline(in, line))
      if (!line.empty() && line[0] != '#')
      {
        // A line holds a code and a 0 or 1 for whether PROJ makes the system. Empty lines and
        // those starting with # are passed over, and a line without two readable numbers adds
        // nothing.
        std::istringstream fields(line);
        epsg_dataset::code_t code = 0;
        int made = 0;
        if (fields >> code >> made)
          proj_makes[code] = made != 0;
      }
  }
  // A missing or cut-off table would leave the map nearly empty, and the loop below would then
  // skip its codes and pass without comparing anything.
  ASSERT_GT(proj_makes.size(), 7000u);
  std::vector<epsg_dataset::code_t> unbuilt_list;
  ASSERT_TRUE(converted->query_codes(crsdb_test::unbuilt_systems_sql, unbuilt_list));
  const std::set<epsg_dataset::code_t> unbuilt(unbuilt_list.begin(), unbuilt_list.end());

  std::vector<epsg_dataset::code_t> all;
  ASSERT_TRUE(converted->query_codes("SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem;", all));
  ASSERT_GT(all.size(), 7000u);
  // Mismatches are gathered here and reported together at the end, so a single run shows the whole
  // list instead of stopping at the first.
  std::string wrong;
  size_t compared = 0;
  for (const epsg_dataset::code_t code : all)
  {
    const auto reference = proj_makes.find(code);
    if (reference == proj_makes.end())
      continue; // a code of another PROJ release than the table's
    // Counting the codes found on both sides lets the check after the loop notice when the table
    // and the dataset hardly overlap, even though each is large enough by itself.
    ++compared;
    crs_definition d(converted);
    const bool made = d.init_from_epsg(static_cast<int32_t>(code));
    // A system PROJ makes but which is listed as unbuilt is expected to fail. Once it can be
    // built, made is true against an expected false, and the code shows up as "(made)" until it
    // leaves the list.
    const bool expected = reference->second && unbuilt.count(code) == 0;
    if (made != expected)
      wrong += " " + std::to_string(code) + (made ? " (made)" : " (not made: " + d.error_text + ")");
    if (made)
    {
      EXPECT_NE(d.manager, nullptr) << code;
    }
  }
  EXPECT_GT(compared, 7000u);
  EXPECT_TRUE(wrong.empty()) << wrong;
}
#endif

// Every element a definition places beside its system reads: the VDATUM whose unit enters the
// combined code, the engineering mark, a datum transformation and a trailing METADATA. The
// reader refused the VDATUM and the engineering mark as elements it does not hold, so that such
// a definition was invalid with combined code 0.
TEST(CrsDefinition, ElementsBesideTheSystemAreRead)
{
  const std::string vdatum = R"(VDATUM["ZD_Unspecified_Meters",UNIT["meter",1.0,AUTHORITY["EPSG","9001"]]])";
  const std::string engineering = R"(PARAM_MT["engineering",PARAMETER["a",1]])";
  const std::string metadata = R"(METADATA["m",AREA["a",BBOX[-10,2,50,60]]])";
  // The large codes are unit 9001 above the system code: 9001 * 65536 + 4326 = 589893862 and 9001
  // * 65536 + 32631 = 589922167. In the last row the engineering mark prevails over the vertical
  // unit and the code is 0.
  const struct
  {
    std::string what;
    std::string text;
    int64_t combined_code; // -1: not checked
  } rows[] = {
      {"geographic with VDATUM", wgs84_geogcs + "," + vdatum, 589893862},
      {"EPSG 32631 with VDATUM", epsg_text(32631) + "," + vdatum, 589922167},
      {"EPSG 4326 with VDATUM", epsg_text(4326) + "," + vdatum, 589893862},
      // EPSG 4326 without a vertical unit is the dataset's own text, which holds no mark.
      {"geographic with the engineering mark", wgs84_geogcs + "," + engineering, 4326},
      {"EPSG 32631 with the engineering mark", epsg_text(32631) + "," + engineering, 0},
      {"with a datum transformation", local_ed50("Mine") + "," + transform_text("t", local_ed50("Mine"), wgs84_geogcs),
       -1},
      {"with METADATA", epsg_text(32631) + "," + metadata, 32631},
      {"all of them", epsg_text(32631) + "," + vdatum + "," + engineering + "," + metadata, 0},
  };
  for (const auto& r : rows)
  {
    SCOPED_TRACE(r.what);
    crs_definition d(test_dataset(), r.text);
    EXPECT_TRUE(d.valid) << d.error_text;
    EXPECT_NE(d.manager, nullptr);
    // Zero is an expected value that has to be compared, so only the negative marker is left out.
    if (r.combined_code >= 0)
    {
      EXPECT_EQ(d.combined_code, r.combined_code);
    }
  }
}
