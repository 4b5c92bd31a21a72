// The coordinate-system file export, compared with snapshots written by hand from the
// export's rules for mini.sql and the hand-made rows of testdata/export.
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"
#include "platform/win32/AtomicFile.h"

#include <cerrno>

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
  EXPECT_EQ(dataset.last_error, "FILE_ERROR");
  EXPECT_EQ(epsg_test::read_text(out), written);
  EXPECT_FALSE(dataset.write_coordinate_system_file(empty.folder + "/missing/systems.txt"));

  epsg_dataset closed("");
  EXPECT_FALSE(closed.write_coordinate_system_file(empty.folder + "/closed.txt"));
  EXPECT_FALSE(std::filesystem::exists(empty.folder + "/closed.txt"));
}
