// Lookups and the keyword search of the coordinate-system database.
#include <gtest/gtest.h>

#include "libraries/geo2/crsdb/coordinate_system_database.h"
#include "libraries/geo2/crsdb/tests/test_dataset.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace Rux::geo2;
using crsdb_test::test_dataset;
namespace fs = std::filesystem;

namespace
{

// The texts built here differ in the name of the PROJCS alone, so tests can tell a comparison by
// name from one by content.
std::string named(const std::string& name)
{
  return R"(PROJCS[")" + name +
         R"(",GEOGCS["G",DATUM["D_G",SPHEROID["Bessel 1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0],)"
         R"(UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],UNIT["metre",1]])";
}

// Gives each test a catalogue over the shared dataset whose user files lie in a temporary folder
// of its own. The process id and the test name in the folder's name keep tests that run in
// parallel from writing to the same files.
class CsLookup : public ::testing::Test
{
protected:
  void SetUp() override
  {
    folder = fs::temp_directory_path() / ("cslookup_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left behind by an aborted run with the same process id would bring its old user
    // systems into the test.
    fs::remove_all(folder);
    fs::create_directories(folder);
    db = std::make_unique<coordinate_system_database>(test_dataset(), "", (folder / "user_coords.dat").string(),
                                                      (folder / "zb_user_coords.dat").string());
    db->ensure_user_list();
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder;
  std::unique_ptr<coordinate_system_database> db;
};

// The score of the search for the query in the name, computed as the rule states it: each query
// word found counts 100 and is cut out of the lower-cased name, and every character left costs 1.
int brute_score(std::string name, const std::vector<std::string>& words)
{
  // The character is taken as unsigned because tolower is undefined for negative values. Only the
  // name is lower-cased, so the query words must already be in lower case, and they must not be
  // empty, since an empty one would be found forever.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  int matches = 0;
  for (const std::string& w : words)
  {
    bool found = false;
    std::size_t at;
    // All occurrences of a word are cut out, but the word still counts as a single match.
    while ((at = name.find(w)) != std::string::npos)
    {
      name.erase(at, w.size());
      found = true;
    }
    matches += found ? 1 : 0;
  }
  // For "WGS 84 / UTM zone 31N" with "utm" and "31n", 21 - 6 = 15 characters remain and the score
  // is 200 + 100 - 15 = 285. With zone 31S only "utm" is found, 18 remain, and the score is 182.
  // No match at all scores 0, whatever the length.
  return matches == 0 ? 0 : 100 * matches + 100 - static_cast<int>(name.size());
}

TEST_F(CsLookup, SearchScoresAndRanks)
{
  // 254 characters less the three of "utm" leave 251, so the score is 100 + 100 - 251 = -51: a
  // match with a negative score.
  const std::string long_name = "UTM " + std::string(250, 'x');
  for (const std::string& n :
       {std::string("WGS 84 / UTM zone 31S"), long_name, std::string("WGS 84 / UTM zone 31N"), std::string("Nothing")})
    ASSERT_NE(db->add_user_wkt(named(n)), nullptr);
  std::vector<crs_entry*> results;
  const int found = db->search("utm 31n", results);
  ASSERT_EQ(found, static_cast<int>(results.size()));
  // The common systems of the dataset may match too; the user-defined ones are checked here.
  const auto score_of = [&](const std::string& name) {
    const auto it = std::find_if(results.begin(), results.end(), [&](const crs_entry* e) { return e->name == name; });
    return it == results.end() ? -1 : static_cast<int>((*it)->score);
  };
  EXPECT_EQ(score_of("WGS 84 / UTM zone 31N"), 285);
  EXPECT_EQ(score_of("WGS 84 / UTM zone 31S"), 182);
  EXPECT_EQ(score_of("Nothing"), -1);
  ASSERT_FALSE(results.empty());
  // A negative score does not remove a match from the list; it only ranks it last. The scores are
  // read as int32_t so that it compares as below zero.
  EXPECT_EQ(results.back()->name, long_name);
  EXPECT_LT(static_cast<int32_t>(results.back()->score), 0);
  EXPECT_TRUE(std::is_sorted(results.begin(), results.end(), [](const crs_entry* a, const crs_entry* b) {
    return static_cast<int32_t>(a->score) > static_cast<int32_t>(b->score);
  }));
  for (const crs_entry* e : results)
    EXPECT_EQ(static_cast<int32_t>(e->score), brute_score(e->name, {"utm", "31n"})) << e->name;

  // A search without hits also empties the list left by the previous one.
  EXPECT_EQ(db->search("qqqq", results), 0);
  EXPECT_TRUE(results.empty());
  EXPECT_GE(db->search("ZP_31n", results), 1);
  // The ZP_ prefix is dropped from the query, which leaves the single word "31n": 3 of the 21
  // characters are cut out and 18 remain.
  EXPECT_EQ(score_of("WGS 84 / UTM zone 31N"), 100 + 100 - 18);
}

TEST_F(CsLookup, NamesPrefixesAndPaths)
{
  ASSERT_NE(db->add_user_wkt(named("WGS 84 / UTM zone 31N")), nullptr);
  const crs_entry* e = db->find_by_name("ZP_WGS 84 / UTM zone 31N");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->name, "WGS 84 / UTM zone 31N");
  // A name made of the prefix alone is kept, so stripping never turns it into an empty name.
  EXPECT_EQ(coordinate_system_database::strip_name_prefix("ZP_"), "ZP_");
  EXPECT_EQ(coordinate_system_database::strip_name_prefix("ZL_x"), "x");
  EXPECT_EQ(coordinate_system_database::strip_name_prefix("ZX_x"), "ZX_x");

  crs_directory* europe = db->create_directory("Europe", db->user());
  const crs_entry* underscored = db->add_entry(named("WGS_84_UTM_zone_32N"), europe, true, false);
  // With the last argument true, underscores match spaces and slashes, so a single "_" stands for
  // " / " here; with false the spelling must agree. The search starts at the user directory and
  // reaches the entry in its Europe subdirectory.
  EXPECT_EQ(db->find_in_directory("WGS 84 / UTM zone 32N", db->user(), true), underscored);
  EXPECT_EQ(db->find_in_directory("WGS 84 / UTM zone 32N", db->user(), false), nullptr);
  EXPECT_EQ(coordinate_system_database::directory_path(underscored->directories, '/'),
            "User-Defined Coordinate Systems/Europe");
  EXPECT_EQ(coordinate_system_database::directory_path({}, '/'), "");

  // The last argument picks the hemisphere: 1 gives the suffix N and 2 gives S.
  EXPECT_EQ(coordinate_system_database::utm_name("WGS_1984", 31, 1), "WGS_1984_UTM_zone_31N");
  EXPECT_EQ(coordinate_system_database::utm_name("WGS_1984", 31, 2), "WGS_1984_UTM_zone_31S");
}

TEST_F(CsLookup, CodesAndTexts)
{
  const crs_entry* wgs84 = db->find_by_code(4326);
  ASSERT_NE(wgs84, nullptr);
  EXPECT_EQ(db->wkt_by_code(4326), wgs84->wkt);
  EXPECT_EQ(db->wkt_by_id(4326), wgs84->wkt);
  EXPECT_EQ(db->wkt_by_code(999999), "");
  // The null element is there to be overwritten: a size of 1 after the call shows that the list is
  // replaced and not extended.
  std::vector<crs_entry*> list{nullptr};
  EXPECT_EQ(db->find_by_code_list(4326, list), 1);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(db->find_by_code_list(999999, list), 0);
  EXPECT_TRUE(list.empty());

  // Filed once, found by the same text however it is laid out.
  EXPECT_EQ(db->user_crs_id(""), 1);
  const int32_t id = db->user_crs_id(named("Mine"));
  // The first system filed by a user gets 32767, the largest signed 16-bit number. Filing the same
  // text again returns that id instead of making a second entry.
  EXPECT_EQ(id, 32767);
  EXPECT_EQ(db->user_crs_id(named("Mine")), id);
  const std::string indented = Rux::geo2::wkt::wkt_object(named("Mine")).to_string(true);
  EXPECT_EQ(db->find_user_entry(indented), db->entry_by_id(id));
  EXPECT_EQ(db->find_user_entry_exact(indented), db->entry_by_id(id));
  // The loose comparison passes over the system's own name, not over its figures.
  EXPECT_EQ(db->find_user_entry(named("Other")), db->entry_by_id(id));
  std::string other_figure = named("Mine");
  // The count 11 is the length of "6377397.155", so exactly the old semi-major axis is replaced
  // and the rest of the text stays well formed.
  other_figure.replace(other_figure.find("6377397.155"), 11, "6378388");
  EXPECT_EQ(db->find_user_entry(other_figure), nullptr);
  // The file is read while the database is still open, which shows that user_crs_id writes a new
  // system out at once.
  std::ifstream saved(folder / "user_coords.dat");
  std::string all((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find(named("Mine")), std::string::npos);
}

TEST_F(CsLookup, DifferAndVerticalScale)
{
  const std::string wgs84 = db->epsg_or_database_wkt(4326);
  const std::string utm = db->epsg_or_database_wkt(32631);
  ASSERT_FALSE(wgs84.empty());
  ASSERT_FALSE(utm.empty());
  const std::string with_height =
      R"(COMPD_CS["WGS 84 / UTM zone 31N + EGM96 height",)" + utm + "," + db->epsg_or_database_wkt(5773) + "]";
  // The two site systems are the same apart from their linear unit, so any difference found
  // between them comes from the unit.
  const auto site = [](const std::string& unit) {
    return R"(PROJCS["Site TM",GEOGCS["Site",DATUM["Site_datum",SPHEROID["Bessel 1841",6377397.155,299.1528128]],)"
           R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],)"
           R"(PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",9],PARAMETER["scale_factor",1],)"
           R"(PARAMETER["false_easting",0],PARAMETER["false_northing",0],)" +
           unit + "]";
  };
  const std::string in_metres = site(R"(UNIT["metre",1])");
  const std::string in_feet = site(R"(UNIT["foot",0.3048])");
  // A false result does not prove that two systems are equal, because a text that cannot be read
  // gives false as well. The UTM pair with and without a height differs only while the horizontal
  // flag is off.
  const struct
  {
    std::string a;
    std::string b;
    bool horizontal;
    bool differ;
  } cases[] = {
      {wgs84, wgs84, false, false},
      {wgs84, utm, false, true},
      {utm, with_height, false, true},
      // Compared on the horizontal system alone, the height makes no difference.
      {utm, with_height, true, false},
      {in_metres, in_feet, false, true},
      // No conversion between them: nothing is said to differ.
      {"GEOGCS[", wgs84, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(db->crs_differ(c.a, c.b, c.horizontal), c.differ) << c.a << "\n" << c.b << " " << c.horizontal;

  // Target unit over source unit; 1 when there is no conversion.
  EXPECT_NEAR(db->vertical_scale(in_metres, in_feet), 0.3048, 1e-15);
  // Neither site system names a vertical unit, so the scale comes from the linear unit of the
  // PROJCS. The two directions are reciprocal: 0.3048 one way and about 3.28084 the other.
  EXPECT_NEAR(db->vertical_scale(in_feet, in_metres), 1 / 0.3048, 1e-12);
  EXPECT_EQ(db->vertical_scale("GEOGCS[", in_feet), 1.0);

  // A code the dataset does not hold is answered from the catalogue's own entries.
  const std::string local =
      R"(PROJCS["Local seven",)" + named("x").substr(std::string(R"(PROJCS["x",)").size(), std::string::npos);
  std::string with_authority = local;
  // Placed before the final bracket, AUTHORITY belongs to the PROJCS itself. Its number becomes
  // the entry's id, which is how entry_by_id(7) finds it below.
  with_authority.insert(with_authority.size() - 1, R"(,AUTHORITY["RUX","7"])");
  ASSERT_NE(db->add_user_wkt(with_authority), nullptr);
  EXPECT_EQ(db->epsg_or_database_wkt(7), db->entry_by_id(7)->wkt);
  EXPECT_EQ(db->epsg_or_database_wkt(4326), wgs84);
  // A code that neither the dataset nor the catalogue holds gives an empty text, so callers have
  // to test for that.
  EXPECT_EQ(db->epsg_or_database_wkt(999999), "");
}

TEST_F(CsLookup, PlainEpsgEntries)
{
  // An entry is found only for an identified system that adds nothing of its own. A TOWGS84 or a
  // TRANSFORM rules it out, and so does a GEOGCS wrapped in another system. In the fourth case the
  // shift does not count, because the name starts with ZG_.
  const struct
  {
    std::string text;
    bool identified;
    bool found;
  } cases[] = {
      {R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]]])", true, true},
      {R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]]])", false, false},
      {R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563],TOWGS84[0,0,0]]])", true, false},
      {R"(GEOGCS["ZG_WGS_84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563],TOWGS84[0,0,0]]])", true, true},
      {R"(GEOGCS["WGS 84",TRANSFORM["t",PARAM_MT["engineering"]]])", true, false},
      {R"(FITTED_CS["f",GEOGCS["WGS 84"]])", true, false},
  };
  for (const auto& c : cases)
  {
    const Rux::geo2::wkt::wkt_object tree(c.text);
    // The node passed in is the first top-level system and belongs to the tree, so the tree has to
    // stay alive during the call.
    const crs_entry* e = db->find_plain_epsg_entry({c.identified, 4326}, tree.children.front());
    EXPECT_EQ(e != nullptr, c.found) << c.text;
  }
}

} // namespace
