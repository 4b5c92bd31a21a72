// The coordinate-system file export, compared with snapshots written by hand from the
// export's rules for mini.sql and the hand-made rows of testdata/export.
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"
#include "platform/win32/AtomicFile.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace Rux::geo2;

namespace
{

std::string export_data(const std::string& name)
{
  return epsg_test::read_text(std::string(RUX_TESTDATA_DIR) + "/export/" + name);
}

} // namespace

TEST(Export, NamingStylesAgainstSnapshots)
{
  // One transaction: the rows are written with one sync, not one each.
  epsg_test::database_file file("BEGIN;" + epsg_test::mini_sql() + export_data("export_rows.sql") + "COMMIT;");
  for (const int style : {0, 1, 2})
  {
    SCOPED_TRACE(style);
    epsg_dataset dataset(file.path);
    dataset.set_name_style(style);
    const std::string out = file.folder + "/systems.txt";
    ASSERT_TRUE(dataset.write_coordinate_system_file(out));
    EXPECT_EQ(epsg_test::read_text(out), export_data("mini_style" + std::to_string(style) + ".txt"));
  }
}

TEST(Export, EmptyClosedAndUnwritable)
{
  epsg_test::database_file empty("");
  epsg_dataset dataset(empty.path);
  const std::string out = empty.folder + "/systems.txt";
  ASSERT_TRUE(dataset.write_coordinate_system_file(out));
  const std::string written = epsg_test::read_text(out);
  EXPECT_EQ(written, "<Ostrevalen Coordinate System File Version - Version 2.0>\n"
                     "<dir=\"Geographic Coordinate Systems\">\n</dir>\n"
                     "<dir=\"Projected Coordinate Systems\">\n</dir>\n"
                     "<dir=\"Compound Coordinate Systems\">\n</dir>\n"
                     "<dir=\"Vertical Coordinate Systems\">\n</dir>\n"
                     "<dir=\"Geographic 3D Coordinate Systems\">\n</dir>\n");

  // A failed save is reported and leaves the earlier file.
  Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Write, ENOSPC);
  dataset.set_name_style(1);
  EXPECT_FALSE(dataset.write_coordinate_system_file(out));
  Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Write, 0);
  EXPECT_EQ(dataset.last_error_text(), "FILE_ERROR");
  EXPECT_EQ(epsg_test::read_text(out), written);
  EXPECT_FALSE(dataset.write_coordinate_system_file(empty.folder + "/missing/systems.txt"));

  epsg_dataset closed("");
  EXPECT_FALSE(closed.write_coordinate_system_file(empty.folder + "/closed.txt"));
  EXPECT_FALSE(std::filesystem::exists(empty.folder + "/closed.txt"));
}

// A dataset file damaged past its first pages, as a failing disk or a cut copy leaves it: the
// schema still reads, but the system rows end on SQLITE_CORRUPT part way. Neither the export
// nor a code query may pass what was read before the damage off as the whole answer. (A
// dataset opened on such a file refuses its load: the damage comes while this one is closed.)
TEST(Export, ADamagedFileFailsTheExportAndTheQueries)
{
  epsg_test::database_file file("BEGIN;" + epsg_test::mini_sql() +
                                epsg_test::filler_systems_sql(2500, "geographic 2D") + "COMMIT;");
  epsg_dataset dataset(file.path);
  {
    std::vector<epsg_dataset::code_t> codes;
    ASSERT_TRUE(dataset.query_codes("SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem;", codes));
    ASSERT_GT(codes.size(), 2500u);
    ASSERT_TRUE(dataset.write_coordinate_system_file(file.folder + "/whole.txt"));
  }
  dataset.close_connection();
  epsg_test::damage_second_half(file.path);
  ASSERT_TRUE(dataset.open_connection());
  std::vector<epsg_dataset::code_t> codes;
  EXPECT_FALSE(dataset.query_codes("SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem;", codes));
  EXPECT_TRUE(codes.empty());
  EXPECT_NE(dataset.last_error_text(), "");
  const std::string out = file.folder + "/systems.txt";
  EXPECT_FALSE(dataset.write_coordinate_system_file(out));
  EXPECT_FALSE(std::filesystem::exists(out));
}
