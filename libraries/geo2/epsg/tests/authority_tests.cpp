// Authority clauses, quoting and dataset names on fixture trees; the dataset's names
// come from the hand-made dataset (testdata/mini.sql).
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"

using namespace Rux::geo2;

namespace
{

// Gives the single-line form of a tree, so a test can compare it with a literal character by
// character.
std::string compact(const wkt::wkt_object& root)
{
  return root.to_string(false);
}

} // namespace

TEST(EpsgAuthority, ClauseAndQuoting)
{
  EXPECT_EQ(epsg_dataset::authority_wkt(4326), R"(AUTHORITY["EPSG","4326"])");
  // 4294967296 is 2^32: a code narrowed to 32 bits on the way would come out as 0.
  EXPECT_EQ(epsg_dataset::authority_wkt(4294967296), R"(AUTHORITY["EPSG","4294967296"])");
  EXPECT_EQ(epsg_dataset::quote_string(""), R"("")");
  EXPECT_EQ(epsg_dataset::quote_text("WGS 84"), R"("WGS 84")");
  EXPECT_EQ(epsg_dataset::quote_text(nullptr), R"("")");

  // A name with a quote cannot end its value early: it reads back unchanged.
  const std::string hostile = R"(x"],AUTHORITY["EPSG","1)";
  // Unescaped, the quote after x would close the GEOGCS there and leave AUTHORITY as a second
  // top-level node, which the count of one child rules out. The parsed root is a container, so the
  // GEOGCS is its child and not the root itself.
  const wkt::wkt_object root("GEOGCS[" + epsg_dataset::quote_string(hostile) + "," + epsg_dataset::authority_wkt(4326) +
                             "]");
  ASSERT_EQ(root.children.size(), 1u);
  const wkt::wkt_object& geogcs = root.children.front();
  // name() still holds the escaped form, so it has to be unescaped before it can equal the input.
  EXPECT_EQ(wkt::unescape_quotes(geogcs.name()), hostile);
  ASSERT_EQ(geogcs.children.size(), 1u);
  // Values count from 0: value 0 is "EPSG", value 1 the code.
  EXPECT_EQ(geogcs.children.front().value(1), "4326");
}

TEST(EpsgAuthority, EnsureAuthorities)
{
  wkt::wkt_object kept(R"(GEOGCS["ETRS89",AUTHORITY["EPSG","4258"]])");
  // An authority already present wins: the result is true although 4258 differs from the 4326
  // asked for, and the node keeps 4258.
  EXPECT_TRUE(epsg_dataset::ensure_authority(&kept.children.front(), 4326));
  EXPECT_EQ(compact(kept), R"(GEOGCS["ETRS89",AUTHORITY["EPSG","4258"]])");
  EXPECT_FALSE(epsg_dataset::ensure_authority(nullptr, 4326));

  wkt::wkt_object zero(R"(GEOGCS["x",AUTHORITY["EPSG","0"]])");
  // Code 0 counts as no authority, neither as an argument nor when the node already carries it.
  // The next call therefore adds 4326, appended behind the zero clause and not in its place.
  EXPECT_FALSE(epsg_dataset::ensure_authority(&zero.children.front(), 0));
  EXPECT_TRUE(epsg_dataset::ensure_authority(&zero.children.front(), 4326));
  EXPECT_EQ(compact(zero), R"(GEOGCS["x",AUTHORITY["EPSG","0"],AUTHORITY["EPSG","4326"]])");

  // Every GEOGCS of that name below the root's children gets the authority.
  wkt::wkt_object tree(R"(COMPD_CS["c",PROJCS["p",GEOGCS["OSGB36",DATUM["d"]]],VERT_CS["v"]],)"
                       R"(TRANSFORM["t",GEOGCS["OSGB36"],GEOGCS["other"]])");
  // The call passes a node type but no name, yet GEOGCS["other"] stays bare: only the nodes called
  // OSGB36 get 4277, at whatever depth, after their existing children.
  EXPECT_TRUE(epsg_dataset::ensure_authorities(&tree, "GEOGCS", 4277));
  EXPECT_EQ(compact(tree), R"(COMPD_CS["c",PROJCS["p",GEOGCS["OSGB36",DATUM["d"],AUTHORITY["EPSG","4277"]]],)"
                           R"(VERT_CS["v"]],TRANSFORM["t",GEOGCS["OSGB36",AUTHORITY["EPSG","4277"]],GEOGCS["other"]])");
  // False when the tree has no node of the type, and for code 0 even where nodes match.
  EXPECT_FALSE(epsg_dataset::ensure_authorities(&tree, "GEOCCS", 4978));
  EXPECT_FALSE(epsg_dataset::ensure_authorities(&tree, "GEOGCS", 0));
}

TEST(EpsgAuthority, DatasetNamesAndRenames)
{
  // Declared before the dataset that opens its path, so it is destroyed after it.
  const epsg_test::database_file file(epsg_test::mini_sql());
  epsg_dataset dataset(file.path);
  wkt::wkt_object tree(R"(COMPD_CS["compound",PROJCS["British grid",GEOGCS["GCS_OSGB_1936",)"
                       R"(AUTHORITY["EPSG","4277"]],AUTHORITY["EPSG","27700"]],VERT_CS["ODN",DATUM["ODN"],)"
                       R"(AUTHORITY["EPSG","5701"]]],)"
                       R"(TRANSFORM["t",PARAMETER["model_datum_name","ODN"],VERT_CS["ODN"],DATUM["ODN"]])");
  // The stale pair shows that the call replaces the map's contents: it is absent from the expected
  // pairs.
  epsg_dataset::rename_map renames{{"stale", "entry"}};
  EXPECT_TRUE(dataset.apply_dataset_names(&tree, renames));
  const epsg_dataset::rename_map expected{
      {"GCS_OSGB_1936", "OSGB36"}, {"British grid", "OSGB36 / British National Grid"}, {"ODN", "ODN height"}};
  EXPECT_EQ(renames, expected); // the COMPD_CS has no authority: no pair

  // The collected pairs also reach nodes without an authority of their own, here the VERT_CS and
  // the PARAMETER value inside TRANSFORM.
  EXPECT_TRUE(epsg_dataset::rename_nodes(&tree, renames));
  const std::string text = compact(tree);
  EXPECT_NE(text.find(R"(PARAMETER["model_datum_name","ODN height"])"), std::string::npos) << text;
  // The bracket right after the name matches only the VERT_CS in TRANSFORM, as the one in COMPD_CS
  // goes on with its DATUM.
  EXPECT_NE(text.find(R"(VERT_CS["ODN height"])"), std::string::npos) << text;
  EXPECT_NE(text.find(R"(DATUM["ODN"])"), std::string::npos) << text; // datums keep their names
  EXPECT_FALSE(epsg_dataset::rename_nodes(nullptr, renames));
}

TEST(EpsgAuthority, CollapseRepeatsAndContains)
{
  // A run of any length shrinks to one character, and runs at the ends are kept as one, not
  // trimmed.
  const std::pair<std::string, std::string> cases[] = {
      {"a__b___c", "a_b_c"}, {"", ""}, {"___", "_"}, {"_a_", "_a_"}, {"ab", "ab"}};
  // Each pair is copied because collapse_repeats edits its argument in place and the table is
  // const.
  for (auto [in, out] : cases)
  {
    epsg_dataset::collapse_repeats(in, '_');
    EXPECT_EQ(in, out);
  }
  EXPECT_TRUE(text_contains("Transverse Mercator", "Mercator"));
  // The search is case-sensitive.
  EXPECT_FALSE(text_contains("Transverse Mercator", "mercator"));
  EXPECT_TRUE(text_contains("", ""));
}
