// The transformation exclusion list on the dataset converted from proj.db, whose grid
// files are looked for in the geodetic data folders (the last of them proj-data's).
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/exclusion_list.h"
#include "libraries/geo2/epsg/model_lists.h"
#include "libraries/geo2/epsg/tests/converted_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"
#include "libraries/geo2/init/settings.h"

#include <fstream>

using namespace Rux::geo2;

namespace
{

struct empty_model_lists
{
  geoid_store geoid_first{nullptr};
  geoid_store geoid_second{nullptr};
  shift_store shifts{nullptr};
  geoid_model_list geoid{&geoid_first, &geoid_second};
  shift_model_list shift{&shifts};
};

} // namespace

TEST(ExclusionList, GridFilesOfASelection)
{
  epsg_dataset* dataset = epsg_test::converted_dataset();
  if (!dataset)
    GTEST_SKIP() << "no converted dataset";
  empty_model_lists lists;
  // Grid files are looked for under the shift directory of the data folders, then in
  // proj-data's folder, as after the library's start-up.
  const auto saved = settings::directories();
  settings::set_directory(directory_shift, "Shift");
  // proj.db: 1241 NAD27 to NAD83 (1) needs conus.las and conus.los, which proj-data does
  // not ship; 15948 BETA2007.gsb, 1568 nzgd2kgrid0005.gsb and 7674 CHENyx06_ETRS.gsb
  // (shipped as CHENyx06_etrs.gsb, found ignoring case) are there.
  const std::string records =
      exclusion_records(*dataset, lists.geoid, lists.shift, {1241, 15948, 1568, 7674, 1241}, {});
  ASSERT_EQ(records.rfind("1241, ", 0), 0u) << records;
  EXPECT_NE(records.find("conus.las not found. "), std::string::npos) << records;
  EXPECT_EQ(records.find('\n'), records.size() - 1) << records; // one record, listed once
  settings::set_directories(saved);
}

TEST(ExclusionList, WriteThenReadAndForeignLineEnds)
{
  epsg_test::database_file folder("", false);
  const std::string saved = settings::path(path_public);
  settings::set_path(path_public, folder.folder + "/");
  // The hand-made dataset's transformations: no model files, so nothing is excluded
  // unless its definition cannot be built.
  epsg_test::database_file mini("BEGIN;" + epsg_test::mini_sql() + "COMMIT;"); // one sync
  epsg_dataset dataset(mini.path);
  empty_model_lists lists;
  ASSERT_TRUE(write_transformation_exclusion_list(dataset, lists.geoid, lists.shift));
  const std::string text = epsg_test::read_text(exclusion_list_path());
  EXPECT_EQ(text.rfind("# RUX Exclusion list - Version 1.0\n", 0), 0u);

  std::set<int32_t> expected;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '#')
      expected.insert(std::stoi(line));
  std::set<int32_t> codes{99};
  ASSERT_TRUE(read_transformation_exclusion_list(codes));
  EXPECT_EQ(codes, expected);

  struct read_case
  {
    const char* what;
    const char* text;
    std::set<int32_t> codes;
  };
  const read_case cases[] = {
      {"line feeds", "# RUX Exclusion list - Version 1.0\n1241, conus.las not found. , more\n7, x\n", {7, 1241}},
      {"carriage returns", "# RUX Exclusion list - Version 1.0\r\n1241, conus.las not found. \r\n7, x\r\n", {7, 1241}},
      {"header only", "# RUX Exclusion list - Version 1.0\n", {}},
      {"code without comma, blank lines, junk", "\n 42\n\nabc, x\n", {0, 42}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::string path = folder.folder + "/list.dat";
    std::ofstream(path, std::ios::binary) << c.text;
    ASSERT_TRUE(read_transformation_exclusion_list(path, codes));
    EXPECT_EQ(codes, c.codes);
  }
  EXPECT_FALSE(read_transformation_exclusion_list(folder.folder + "/missing.dat", codes));
  EXPECT_TRUE(codes.empty());

  // A dataset that cannot list its transformations gives the header alone.
  epsg_dataset closed("");
  ASSERT_TRUE(write_transformation_exclusion_list(closed, lists.geoid, lists.shift));
  EXPECT_EQ(epsg_test::read_text(exclusion_list_path()), "# RUX Exclusion list - Version 1.0\n");
  settings::set_path(path_public, saved);
}

TEST(ExclusionList, DefinitionProblems)
{
  // A definition that cannot be built gives the reader's reason.
  EXPECT_EQ(definition_problems(wkt::wkt_object()), "WKT object is empty.");
  EXPECT_EQ(definition_problems(
                wkt::wkt_object(R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,)"
                                R"(298.257223563]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])")),
            "");
}
