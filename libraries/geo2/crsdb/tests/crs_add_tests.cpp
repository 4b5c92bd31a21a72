// Filing systems given as WKT: the repairs, the matches with existing entries and the cache.
#include <gtest/gtest.h>

#include "libraries/geo2/crsdb/coordinate_system_database.h"
#include "libraries/geo2/crsdb/tests/test_dataset.h"
#include "libraries/geo2/epsg/model_lists.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

using namespace Rux::geo2;
using crsdb_test::test_dataset;
namespace fs = std::filesystem;

namespace
{

// Has no AUTHORITY, so systems built on it can't be matched by an EPSG code and go through the
// comparison and naming of plain text. The unit is in degrees, unlike the metre that projected()
// adds outside it.
const std::string bessel =
    R"(GEOGCS["Bessel Local",DATUM["Bessel_Local",SPHEROID["Bessel 1841",6377397.155,299.1528128],)"
    R"(TOWGS84[582,105,414,-1.04,-0.35,3.08,8.3]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";

// Nests the geographic system above in a projected one with the given method name. The tests vary
// that name and replace the false easting by searching for its digits, so 3500000 must stay unique
// in the text.
std::string projected(const std::string& name, const std::string& method)
{
  return R"(PROJCS[")" + name + R"(",)" + bessel + R"(,PROJECTION[")" + method +
         R"("],PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",9],PARAMETER["scale_factor",1],)"
         R"(PARAMETER["false_easting",3500000],PARAMETER["false_northing",0],UNIT["metre",1]])";
}

// Turns each pair of hex digits into one byte, so "0a" becomes a line feed. A single digit left at
// the end is ignored, and a pair that doesn't start with a hex digit makes std::stoi throw.
std::string from_hex(std::string_view hex)
{
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

// Each test gets a fresh folder and a database without a common list, so whatever is filed beyond
// the defaults comes from the test itself.
class CsAdd : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The process id and the test name keep test processes that run at the same time out of each
    // other's folders.
    folder = fs::temp_directory_path() / ("csadd_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    db = std::make_unique<coordinate_system_database>(test_dataset(), "", (folder / "user_coords.dat").string(),
                                                      (folder / "zb_user_coords.dat").string());
    // First start: the user list is made here, so the calls below find it available.
    db->ensure_user_list();
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder;
  std::unique_ptr<coordinate_system_database> db;
};

// Follows one system through add_crs(): first filed and repaired, then asked for again in three
// forms that must all lead to the stored text, then set against a different system that wants the
// same name.
TEST_F(CsAdd, NewSystemIsFiledOnceAndCached)
{
  const std::string input = projected("My Grid", "Gauss_Kruger");
  const std::string first = db->add_crs(input, true, false);
  ASSERT_FALSE(first.empty()) << db->last_error();
  EXPECT_NE(first.find("PROJECTION[\"Transverse Mercator\"]"), std::string::npos) << first;
  EXPECT_NE(db->add_note().find("Projection name was changed. "), std::string::npos);
  ASSERT_NE(db->user(), nullptr);
  // Counted after the first filing; the same number further down proves that none of the repeated
  // calls added an entry.
  const auto filed = db->user()->entries.size();
  EXPECT_EQ(db->add_crs(input, true, false), first);
  // The returned text works as input too, although the repair has made it differ from the original
  // text.
  EXPECT_EQ(db->add_crs(first, true, false), first);
  // The same system laid out differently is the stored one.
  EXPECT_EQ(db->add_crs(Rux::geo2::wkt::wkt_object(first).to_string(true), true, false), first);
  EXPECT_EQ(db->user()->entries.size(), filed);
  // SetUp wrote the list before this system existed, so finding it in the file shows that
  // add_crs() saved the list itself.
  std::ifstream saved(folder / "user_coords.dat");
  const std::string all((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find(first), std::string::npos);

  // Another system under a name already used is filed under the next free one.
  std::string other = projected("My Grid", "Transverse_Mercator");
  // Moving the false easting from 3500000 to 4500000 is the only real difference between the two,
  // and enough to make this a separate system.
  other.replace(other.find("3500000"), 7, "4500000");
  const std::string second = db->add_crs(other, true, false);
  ASSERT_FALSE(second.empty()) << db->last_error();
  // Without an EPSG identity the system is named after its datum and method (canonical names).
  EXPECT_EQ(crs_name(second), crs_name(first) + " 2") << second;
}

TEST_F(CsAdd, ProjectionNamesAreNormalised)
{
  const struct
  {
    const char* in;
    const char* out;
    // Tells whether the call reports a change. "Transverse_Mercator" is accepted with its
    // underscore and left alone, whereas an alias is replaced by a name written with blanks.
    bool changed;
  } cases[] = {
      {"Gauss_Kruger", "Transverse Mercator", true},
      {"Transverse_Mercator", "Transverse_Mercator", false},
      {"Double_Stereographic", "Oblique Stereographic", true},
      {"Rectified_Skew_Orthomorphic_Center", "Oblique Mercator", true},
      {"ZPC_Stereographic_North_Pole", "Polar Stereographic", true},
  };
  for (const auto& c : cases)
  {
    Rux::geo2::wkt::wkt_object tree(projected("P", c.in));
    // Edits the tree in place, which is why the new name is read from the same object on the next
    // line.
    EXPECT_EQ(coordinate_system_database::normalise_projection_name(tree), c.changed) << c.in;
    EXPECT_EQ(tree.find("PROJECTION")->name(), c.out);
  }
}

// Checks the rewritten tree node by node: the GEOCCS becomes a GEOGCS, the geocentric axes are
// gone, and the new axes stand directly before the one remaining UNIT, which closes the node.
TEST_F(CsAdd, GeocentricBecomesGeographic3d)
{
  const std::string input =
      R"(GEOCCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],)"
      R"(UNIT["metre",1],AXIS["Geocentric X",OTHER],AXIS["Geocentric Y",OTHER],AXIS["Geocentric Z",NORTH]])";
  std::string out;
  ASSERT_TRUE(db->geocentric_to_geographic_3d(input, out));
  const Rux::geo2::wkt::wkt_object tree(out);
  const auto* g = tree.find("GEOGCS");
  ASSERT_NE(g, nullptr) << out;
  EXPECT_EQ(tree.find("GEOCCS"), nullptr);
  EXPECT_EQ(g->find_named("AXIS", "Geocentric X"), nullptr) << out;
  // Fatal if it fails, because the checks below index the last three children.
  ASSERT_GE(g->children.size(), 3u);
  const auto& last = g->children.back();
  EXPECT_EQ(last.keyword, "UNIT") << out;
  EXPECT_EQ(g->children[g->children.size() - 2].keyword, "AXIS") << out;
  EXPECT_EQ(g->children[g->children.size() - 3].keyword, "AXIS") << out;
  EXPECT_EQ(g->count("UNIT"), 1) << out;
  // Text that is already geographic is not converted, and the result says so.
  EXPECT_FALSE(db->geocentric_to_geographic_3d(bessel, out));
  EXPECT_FALSE(db->add_crs(input, false, false).empty()) << db->last_error();
}

// The EPSG id decides, not the rest of the text: these WKT2 inputs have little more than a name
// and an id, and the answer is the text stored for the code. The three-dimensional 4979 leads to
// the entry of 4326.
TEST_F(CsAdd, Wkt2WithEpsgIdTakesTheDatabaseText)
{
  const std::string geographic = db->add_crs(R"x(GEODCRS["WGS 84 (3D)",ID["EPSG",4979]])x", false, false);
  ASSERT_NE(db->find_by_code(4326), nullptr);
  EXPECT_EQ(geographic, db->find_by_code(4326)->wkt);
  // Checked only when the dataset provides this system.
  if (const crs_entry* utm = db->find_by_code(32631))
  {
    EXPECT_EQ(db->add_crs(R"(PROJCRS["x",ID["EPSG",32631]])", false, false), utm->wkt);
  }
}

TEST_F(CsAdd, UnnamedVerticalAndFailures)
{
  // The vertical part has an empty name, which add_crs() replaces with a placeholder instead of
  // refusing the whole compound.
  const std::string input = "COMPD_CS[\"C\"," + projected("Compound Base", "Transverse_Mercator") +
                            R"(,VERT_CS["",VERT_DATUM["Local Height",2005],UNIT["metre",1],AXIS["Up",UP]]])";
  const std::string out = db->add_crs(input, false, false);
  EXPECT_NE(out.find("Unnamed"), std::string::npos) << out << " " << db->last_error();

  EXPECT_EQ(db->add_crs("", true, false), "");
  EXPECT_EQ(db->add_crs("GEOGCS[", true, false), "");
  // An unknown top keyword and an unknown projection method are both refused, with an empty result
  // and the same opening words in last_error().
  for (const char* bad : {R"(FOO["x"])", R"(PROJCS["x",PROJECTION["nonsense"]])"})
  {
    EXPECT_EQ(db->add_crs(bad, true, false), "") << bad;
    EXPECT_TRUE(db->last_error().starts_with("Could not add Coordinate Reference System. It may be an invalid WKT "
                                             "string. "))
        << db->last_error();
  }
  // A failure is cached: asked again, the answer comes at once.
  EXPECT_EQ(db->add_crs(R"(FOO["x"])", true, false), "");
}
TEST_F(CsAdd, LineBreakInsideTheTextIsRefused)
{
  // A line break anywhere in a quoted name, not only the top one, would split the entry's line
  // in the user list; the last case is the fuzzer's input, a GEOCCS whose meridian name holds one.
  const std::string fuzzed =
      from_hex("47454f4343535b225c5c5c005c5c5c5c5c5c5c5c5c5cffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
               "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff5c5c5c5c5c5c5c"
               "5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5ca35c5c5c5c5c5c5c5c5c5c5c5c"
               "5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5452414e53465c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c57472653203834"
               "222c455053474d5b225747535f31393834222c53504845524f49445b22574753203834222c363337383133372c3239382e32"
               "35373232333536335d5d2c5052494d454d5b2247f8fa0a0080600000222c305d2c554e49545b226d65747265222c315d2c41"
               "5849535b2258222c4f544845525d5d");
  const struct
  {
    std::string text;
    bool refused;
  } cases[] = {
      // The top name gives way to the canonical name of datum and method: filed without it.
      {projected("Split\nGrid", "Transverse_Mercator"), false},
      {std::string(bessel).replace(bessel.find("Greenwich"), 9, "Green\nwich"), true},
      {std::string(bessel).replace(bessel.find("Bessel_Local"), 12, "Bessel\rLocal"), true},
      {fuzzed, true},
  };
  for (const auto& c : cases)
  {
    const std::string out = db->add_crs(c.text, true, false);
    // Holds for both outcomes: a filed system is returned on a single line, and a refused one as
    // an empty text, in which nothing is found either.
    EXPECT_EQ(out.find_first_of("\r\n"), std::string::npos) << out;
    EXPECT_EQ(out.empty(), c.refused) << c.text;
    if (c.refused)
    {
      EXPECT_FALSE(db->last_error().empty());
    }
    // The second call has to repeat the first answer, whether that was a text or a refusal.
    EXPECT_EQ(db->add_crs(c.text, true, false), out) << "cached";
  }
  // Opened in binary mode so that a stray carriage return would be seen as it is. The file is read
  // after all the cases, so it shows what the accepted and the refused ones left behind together.
  std::ifstream in(folder / "user_coords.dat", std::ios::binary);
  const std::string saved{std::istreambuf_iterator<char>(in), {}};
  for (const char* part : {"Split", "Green\n", "Bessel\r"})
    EXPECT_EQ(saved.find(part), std::string::npos) << part;
}

TEST_F(CsAdd, LegacyGeoidTransformsTakeTheCataloguedModel)
{
  // One catalogued model for "site.grd", whose current definition names its file format.
  const std::string current = R"(PARAM_MT["Geoid_Height_Model",PARAMETER["file_format","grid"],)"
                              R"(PARAMETER["geoid_model_file","site.grd"]])";
  // The loader captures the definition by reference, so that string has to stay alive for as long
  // as the store may call it.
  geoid_store models([&] {
    auto e = std::make_shared<wkt::geoid_model_info>();
    e->id = 1;
    e->name = "Site geoid";
    e->file_name = "site.grd";
    // The catalogue holds the model wrapped in a TRANSFORM, while the upgrade replaces just the
    // PARAM_MT, so the expected result below is the inner text alone.
    e->definition_text = R"(TRANSFORM["Site geoid",)" + current + "]";
    return geoid_store::entry_list{e};
  });
  geoid_store none([] { return geoid_store::entry_list{}; });
  geoid_model_list list(&models, &none);
  list.load();
  db->set_geoid_models(&list);

  // Builds the older form, which names the file but not its format. The missing file_format is
  // what sets it apart from the current definition.
  const auto legacy = [](const std::string& file) {
    return R"(PARAM_MT["Geoid",PARAMETER["geoid_model_file",")" + file + R"("]])";
  };
  const struct
  {
    std::string node;
    bool upgraded;
  } cases[] = {
      {legacy("site.grd"), true},
      {current, false},                // already current
      {legacy("other.grd"), false},    // not catalogued
      {legacy("Model.YLMVOM"), false}, // the system's own format stays
      {legacy(""), false},
      {R"(PARAM_MT["Geoid"])", false},
  };
  for (const auto& c : cases)
  {
    wkt::wkt_object tree(c.node);
    // Parsing puts the top-level object among the children of the tree; front() below needs at
    // least one.
    ASSERT_FALSE(tree.children.empty()) << c.node;
    EXPECT_EQ(db->upgrade_geoid_model(tree.children.front()), c.upgraded) << c.node;
    if (c.upgraded)
    {
      // Both sides go through the same writer, so only content counts and not layout.
      EXPECT_EQ(tree.to_string(false), wkt::wkt_object(current).to_string(false));
    }
  }

  // Only a TRANSFORM that holds a vertical system is looked at, its PARAM_MT or each part of its
  // CONCAT_MT; the repair is noted.
  const std::string vertical = R"(VERT_CS["Site height",VERT_DATUM["Site",2005],UNIT["metre",1]])";
  wkt::wkt_object concat("TRANSFORM[\"t\"," + vertical + ",CONCAT_MT[" + legacy("site.grd") +
                         R"(,PARAM_MT["Affine"]]])");
  EXPECT_TRUE(db->update_geoid_transforms(concat));
  EXPECT_NE(concat.to_string(false).find("file_format"), std::string::npos) << concat.to_string(false);
  // The same outdated node as above, but without a vertical system beside it, so it is left as it
  // is.
  wkt::wkt_object horizontal("TRANSFORM[\"t\"," + legacy("site.grd") + "]");
  EXPECT_FALSE(db->update_geoid_transforms(horizontal));

  // The transform follows the compound system as a second top-level object, not as a child of it.
  const std::string compound = "COMPD_CS[\"Site + height\"," + projected("Site grid", "Transverse_Mercator") + "," +
                               vertical + "],TRANSFORM[\"Site geoid\"," + vertical + "," + legacy("site.grd") + "]";
  // Only the note matters here, so the returned text is not looked at.
  db->add_crs(compound, false, false);
  EXPECT_NE(db->add_note().find("Geoid Transform was updated. "), std::string::npos) << db->add_note();
}

TEST(CsWktOperations, UnitsDatumsAndNames)
{
  const std::string foot = R"(UNIT["foot",0.3048,AUTHORITY["EPSG","9002"]])";
  const std::string text = projected("P", "Transverse_Mercator");
  // The text also contains the degree of the inner geographic system, and earlier on. The unit
  // wanted is the one belonging to the top object.
  EXPECT_EQ(crs_unit_wkt(text), R"(UNIT["metre",1])");
  EXPECT_EQ(crs_unit_wkt(bessel), R"(UNIT["degree",0.0174532925199433])");
  EXPECT_EQ(crs_unit_wkt(R"(VERT_CS["v"])"), "");
  // The datum is found although it sits one level down, inside the GEOGCS.
  EXPECT_EQ(datum_name(text), "Bessel_Local");
  EXPECT_EQ(datum_name(R"(VERT_CS["v"])"), "");

  EXPECT_EQ(crs_unit_wkt(replace_unit(text, foot)), foot);
  // Without an authority in the source the target's goes; with both the code is taken over.
  const std::string with_authority = replace_unit(text, foot);
  // The foot brought the code 9002 with it. Left in place, that code would contradict the metre,
  // so it has to go when the new unit has none of its own.
  EXPECT_EQ(crs_unit_wkt(replace_unit(with_authority, R"(UNIT["metre",1])")), R"(UNIT["metre",1])");
  EXPECT_EQ(crs_unit_wkt(replace_unit(with_authority, R"(UNIT["yard",0.9144,AUTHORITY["EPSG","9096"]])")),
            R"(UNIT["yard",0.9144,AUTHORITY["EPSG","9096"]])");
  // A system without a unit comes back unchanged; none is added.
  EXPECT_EQ(replace_unit(R"(VERT_CS["v"])", foot), R"(VERT_CS["v"])");

  EXPECT_EQ(name_unnamed_vertical(R"(COMPD_CS["c",VERT_CS["",VERT_DATUM["d",2005]]])"),
            R"(COMPD_CS["c",VERT_CS["Unnamed_Vert_CS",VERT_DATUM["d",2005]]])");
  // Indenting must change nothing but white space, so removing it again gives the same text as
  // compacting the original.
  EXPECT_EQ(compact_wkt(indent_wkt(text)), compact_wkt(text));
  EXPECT_NE(indent_wkt(text).find('\n'), std::string::npos);
}

} // namespace

// A system with its VDATUM or its engineering mark is filed (a sounding grid files its
// georeference so), as it was before the reader refused those elements.
TEST_F(CsAdd, SystemsWithTheirDefinitionElementsAreFiled)
{
  const std::string vdatum = R"(VDATUM["ZD_Unspecified_Meters",UNIT["meter",1.0,AUTHORITY["EPSG","9001"]]])";
  // The list of temporary strings lives until the loop ends, so binding each by reference is fine.
  // The cases cover a VDATUM after a projected system, an engineering PARAM_MT in the same place,
  // and a VDATUM after a geographic system.
  for (const std::string& text :
       {projected("My Grid", "Transverse_Mercator") + "," + vdatum,
        projected("My Grid 2", "Transverse_Mercator") + R"(,PARAM_MT["engineering",PARAMETER["a",1]])",
        bessel + "," + vdatum})
  {
    // Adds the system's text to any failure message, since the check below prints only the last
    // error.
    SCOPED_TRACE(text);
    // The second pass meets a system that the first has already filed and must still return its
    // text.
    for (const bool quick : {false, true})
      EXPECT_FALSE(db->add_crs(text, true, quick).empty()) << db->last_error();
  }
}
