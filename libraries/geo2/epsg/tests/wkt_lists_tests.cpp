// WKT list operations, the same geographic system in a list, and the text file writer.
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"
#include "libraries/geo2/epsg/wkt_lists.h"
#include "platform/win32/AtomicFile.h"

#include <cerrno>
#include <functional>

using namespace Rux::geo2;

// Each case parses its text into a new list, runs one edit in place and checks two things: the
// returned flag and the text left behind. The text is checked after a false result too, because a
// refused edit may still have changed the list.
TEST(WktLists, EditingOperations)
{
  struct edit_case
  {
    const char* what;
    const char* wkt;
    // A std::function lets plain wkt functions and lambdas that bind a keyword or the metadata
    // node share one column.
    std::function<bool(wkt::wkt_object&)> edit;
    // The flag does not always mean that something changed: remove_authorities gives true for a
    // list without authorities and false only for the empty list here, while remove_rux_authority
    // gives false when it finds nothing to remove.
    bool result;
    const char* after;
  };
  // Plain auto copies the element. A reference would dangle, since the parsed list is a temporary
  // that dies at the end of this statement.
  const auto metadata = wkt::wkt_object(R"(METADATA["new"])").children.front();
  // The expected texts fix how deep each edit reaches. Removing the RUX authority touches direct
  // children of the first node, so the one inside DATUM and the one in the second node stay.
  // remove_name_only_nodes drops DATUM["d"] but keeps DATUM[1], whose single value is a number. In
  // the last case the old metadata is gone although replace_metadata returns false, as no other
  // node is left to carry the new one.
  const edit_case cases[] = {
      {"RUX authority of the first node",
       R"(GEOGCS["a",AUTHORITY["EPSG","1"],AUTHORITY["RUX","2"]],GEOGCS["b",AUTHORITY["RUX","3"]])",
       wkt::remove_rux_authority, true, R"(GEOGCS["a",AUTHORITY["EPSG","1"]],GEOGCS["b",AUTHORITY["RUX","3"]])"},
      {"no RUX authority", R"(GEOGCS["a",DATUM["d",AUTHORITY["RUX","2"]]])", wkt::remove_rux_authority, false,
       R"(GEOGCS["a",DATUM["d",AUTHORITY["RUX","2"]]])"},
      {"EPSG authority of the first node", R"(GEOGCS["a",AUTHORITY["EPSG","1"]])", wkt::remove_epsg_authority, true,
       R"(GEOGCS["a"])"},
      {"authority of an empty list", "", wkt::remove_epsg_authority, false, ""},
      {"every authority", R"(GEOGCS["a",DATUM["d",AUTHORITY["EPSG","6326"]],AUTHORITY["EPSG","4326"]])",
       wkt::remove_authorities, true, R"(GEOGCS["a",DATUM["d"]])"},
      {"no authority to remove", R"(GEOGCS["a"])", wkt::remove_authorities, true, R"(GEOGCS["a"])"},
      {"authorities of an empty list", "", wkt::remove_authorities, false, ""},
      {"a keyword at any depth", R"(PROJCS["p",GEOGCS["g",UNIT["degree",1]],UNIT["metre",1]])",
       [](wkt::wkt_object& l) { return wkt::remove_keyword(l, "UNIT"); }, true, R"(PROJCS["p",GEOGCS["g"]])"},
      {"name-only nodes", R"(GEOGCS["g",DATUM["d"],DATUM["e",SPHEROID["s",1,1]],DATUM[1]])",
       [](wkt::wkt_object& l) { return wkt::remove_name_only_nodes(l, "DATUM"); }, true,
       R"(GEOGCS["g",DATUM["e",SPHEROID["s",1,1]],DATUM[1]])"},
      {"last metadata", R"(GEOGCS["g"],METADATA["m"])", wkt::strip_metadata, true, R"(GEOGCS["g"])"},
      {"metadata not last", R"(METADATA["m"],GEOGCS["g"])", wkt::strip_metadata, false, R"(METADATA["m"],GEOGCS["g"])"},
      {"metadata replaced", R"(GEOGCS["g"],METADATA["m"])",
       [&](wkt::wkt_object& l) { return wkt::replace_metadata(l, metadata); }, true, R"(GEOGCS["g"],METADATA["new"])"},
      {"metadata added", R"(GEOGCS["g"])", [&](wkt::wkt_object& l) { return wkt::replace_metadata(l, metadata); }, true,
       R"(GEOGCS["g"],METADATA["new"])"},
      {"only metadata", R"(METADATA["m"])", [&](wkt::wkt_object& l) { return wkt::replace_metadata(l, metadata); },
       false, ""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    wkt::wkt_object list(c.wkt);
    EXPECT_EQ(c.edit(list), c.result);
    EXPECT_EQ(list.to_string(false), c.after);
  }

  // Taking the metadata moves the closing node, values included, into the second argument. The
  // repeated call returns false because the list now ends with GEOGCS.
  wkt::wkt_object list(R"(GEOGCS["g"],METADATA["m",1])");
  wkt::wkt_object taken;
  ASSERT_TRUE(wkt::take_metadata(list, taken));
  EXPECT_EQ(taken.to_string(false), R"(METADATA["m",1])");
  EXPECT_EQ(list.to_string(false), R"(GEOGCS["g"])");
  EXPECT_FALSE(wkt::take_metadata(list, taken));
}

TEST(WktLists, TestsAndComparisons)
{
  // The method name is found at any depth, here as the second step of a CONCAT_MT, and also when
  // PARAM_MT is itself the top node.
  EXPECT_TRUE(wkt::is_time_dependent_helmert(
      wkt::wkt_object(R"(TRANSFORM["t",CONCAT_MT[PARAM_MT["x"],PARAM_MT["time_dependent_position_vector"]]])")));
  EXPECT_TRUE(wkt::is_time_dependent_helmert(wkt::wkt_object(R"(PARAM_MT["time_dependent_coordinate_frame"])")));
  EXPECT_FALSE(wkt::is_time_dependent_helmert(wkt::wkt_object(R"(PARAM_MT["Position_Vector"])")));
  EXPECT_TRUE(wkt::is_geocentric_keyword("GEOCCS"));
  // Keywords are compared with regard to case.
  EXPECT_FALSE(wkt::is_geocentric_keyword("geoccs"));

  // The two texts differ only in parts that same_definition passes over: a alone has UNIT,
  // AUTHORITY and METADATA, b alone has PROJECTION_NAME and a name-only second DATUM, and the
  // scale factors differ by 1e-11.
  const std::string a =
      R"(PROJCS["p",GEOGCS["g",DATUM["D_x",SPHEROID["s",6378137,298.26]],UNIT["degree",0.0174532925199433]],)"
      R"(PROJECTION["Transverse_Mercator"],PARAMETER["scale_factor",0.9996],AUTHORITY["EPSG","1"]],METADATA["m"])";
  const std::string b =
      R"(PROJCS["p",GEOGCS["g",DATUM["D_x",SPHEROID["s",6378137,298.26]],DATUM["extra"]],)"
      R"(PROJECTION["Transverse_Mercator"],PROJECTION_NAME["TM"],PARAMETER["scale_factor",0.99960000001]])";
  EXPECT_TRUE(wkt::same_definition(a, b));
  EXPECT_FALSE(wkt::same_wkt(a, b, false));
  // Dropping the three listed keywords still leaves DATUM["extra"] and PROJECTION_NAME in b with
  // no partner in a.
  EXPECT_FALSE(wkt::same_wkt_ignoring(a, b, {"METADATA", "AUTHORITY", "UNIT"}, true)); // strict keeps the rest
  EXPECT_FALSE(wkt::same_definition(a, R"(PROJCS["p",PARAMETER["scale_factor",0.9997]])"));
  // With the last argument true, a difference of 1e-10 in a number still counts as equal.
  EXPECT_TRUE(wkt::same_wkt(R"(GEOGCS["g",UNIT["degree",1]])", R"(GEOGCS["g",UNIT["degree",1.0000000001]])", true));

  // Files are gathered from every PARAM_MT in the order of the text, and other parameters such as
  // file_format are skipped. Text that does not parse gives an empty result.
  EXPECT_EQ(wkt::geoid_model_files(R"(TRANSFORM["t",PARAM_MT["geoid",PARAMETER["geoid_model_file","a.gtx"],
      PARAMETER["file_format","x"]],PARAM_MT["more",PARAMETER["geoid_model_file","b.gtx"]]])"),
            (std::vector<std::string>{"a.gtx", "b.gtx"}));
  EXPECT_TRUE(wkt::geoid_model_files("not wkt[").empty());
}

// Systems are matched by EPSG code, which comes from the AUTHORITY node or, without one, from
// looking the name up in the dataset.
TEST(WktLists, SameGeographicSystemWithAndWithoutAuthorities)
{
  // mini.sql: 4277 OSGB36, 4326 WGS 84.
  epsg_test::database_file file("BEGIN;" + epsg_test::mini_sql() + "COMMIT;"); // one sync
  epsg_dataset dataset(file.path);
  // The list holds one system nested in a PROJCS, one whose name disagrees with its authority, and
  // one known by name alone. The last two both stand for 4277, and the first case expects the
  // earlier one.
  const std::string list = R"(PROJCS["p",GEOGCS["WGS 84",DATUM["x",SPHEROID["s",1,1]]]],)"
                           R"(GEOGCS["Other name",AUTHORITY["EPSG","4277"]],GEOGCS["OSGB36"])";
  struct same_case
  {
    const char* what;
    const char* crs;
    // Most cases point into the buffer of the string above, so that string must stay unchanged and
    // alive while the cases run.
    const char* list;
    // The matching node is expected as it stands in the list, not as it was written in the query;
    // an empty text means no match.
    const char* found;
  };
  const same_case cases[] = {
      {"by authority, found by authority", R"(GEOGCS["x",AUTHORITY["EPSG","4277"]])", list.c_str(),
       R"(GEOGCS["Other name",AUTHORITY["EPSG","4277"]])"},
      {"by name, found inside a PROJCS", R"(GEOGCS["WGS 84"])", list.c_str(),
       R"(GEOGCS["WGS 84",DATUM["x",SPHEROID["s",1,1]]])"},
      {"by name, found by name", R"(GEOGCS["OSGB36"])", R"(GEOGCS["OSGB36"])", R"(GEOGCS["OSGB36"])"},
      {"not in the list", R"(GEOGCS["x",AUTHORITY["EPSG","4150"]])", list.c_str(), ""},
      {"unknown system", R"(GEOGCS["nobody"])", list.c_str(), ""},
      {"a projected system", R"(PROJCS["p",GEOGCS["OSGB36"]])", list.c_str(), ""},
      {"empty list", R"(GEOGCS["OSGB36"])", "", ""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(find_same_geographic_crs(dataset, c.crs, c.list), c.found);
  }
}

TEST(WktLists, TextFileWholeOrNotAtAll)
{
  // Only the temporary folder of this helper is used here.
  epsg_test::database_file folder("", false);
  const std::string path = folder.folder + "/out.txt";
  ASSERT_TRUE(write_text_file("first\n", path));
  EXPECT_EQ(epsg_test::read_text(path), "first\n");
  // A failure is forced at each step of the replacement in turn. Whichever step fails, the earlier
  // content must still be readable in full.
  for (const auto step : {Rux::AtomicWriteStep::Write, Rux::AtomicWriteStep::Sync, Rux::AtomicWriteStep::Rename})
  {
    Rux::FailAtomicWriteStepForTest(step, ENOSPC);
    // EXPECT rather than ASSERT matters here: leaving the test early would skip the reset below
    // and keep the forced failure armed for later writes.
    EXPECT_FALSE(write_text_file("second\n", path));
    Rux::FailAtomicWriteStepForTest(step, 0);
    EXPECT_EQ(epsg_test::read_text(path), "first\n");
  }
  // The writer does not create missing folders; it reports failure.
  EXPECT_FALSE(write_text_file("x", folder.folder + "/missing/out.txt"));
}
