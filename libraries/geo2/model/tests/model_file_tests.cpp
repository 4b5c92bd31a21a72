/*
 * Checks how a model file name turns into a path, a status and a look-up time, and how the
 * register merges such records and reports the absent ones. The fixture writes small files into a
 * temporary tree and points the global settings at it, so look-ups depend on SetUp having run. A
 * manual clock stands in while its scoped object lives, which makes the recorded times exact.
 */
#include <gtest/gtest.h>

#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/model_file.h"
#include "platform/win32/tests/folders_fixture.h"
#include "platform/win32/Clock.h"

using namespace Rux::geo2;

namespace
{
class ModelFiles : public rux_test::TempTree
{
protected:
  void SetUp() override
  {
    TempTree::SetUp();
    settings::install(settings_store{});
    SetEnv("PROJ_DATA", MakeDir("proj"));
    Write("public/Shift/a.gsb");
    Write("public/Geoid/g.gtx");
    settings::set_path(path_public, Path("public"));
    settings::set_directory(directory_geoid, "Geoid");
    settings::set_directory(directory_shift, "Shift");
  }
  void TearDown() override
  {
    // The settings outlive the test object, so the paths into this tree are dropped here before
    // another test can read them.
    settings::install(settings_store{});
    TempTree::TearDown();
  }
};
} // namespace

TEST_F(ModelFiles, RecordsLookUpPathTimeAndStatus)
{
  Rux::platform::ManualClockService clock;
  clock.SetNow(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
  Rux::platform::ScopedClockService use(clock);

  // The name differs in case from the file on disk, and the path comes back as the file was
  // written.
  const model_file found("A.GSB", model_file_position_1);
  EXPECT_EQ(found.path, Path("public/Shift/a.gsb"));
  EXPECT_EQ(found.status, model_file_present);
  EXPECT_EQ(found.look_up_time, 1700000000);
  EXPECT_EQ(found.kind, 1);

  // A name that cannot be resolved is kept as given.
  const model_file missing("b.gsb", model_file_position_2);
  EXPECT_EQ(missing.path, "b.gsb");
  EXPECT_EQ(missing.status, model_file_not_found);

  const model_file defaults;
  EXPECT_EQ(defaults.path, "");
  EXPECT_EQ(defaults.look_up_time, 0);
  EXPECT_EQ(defaults.status, 0);
  EXPECT_EQ(defaults.kind, 0);
}

TEST_F(ModelFiles, RegisterAnswersWhatIsMissing)
{
  Rux::platform::ManualClockService clock;
  Rux::platform::ScopedClockService use(clock);
  model_file_register reg;
  clock.SetNow(std::chrono::system_clock::time_point(std::chrono::seconds(100)));
  reg.add("missing.gsb", model_file_position_1);
  reg.add("g.gtx", model_file_height);
  EXPECT_EQ(reg.missing_count(), 1);
  EXPECT_TRUE(reg.position_model_missing());
  EXPECT_FALSE(reg.height_model_missing());
  EXPECT_EQ(reg.missing_message(), "missing.gsb not found. ");
  EXPECT_EQ(reg.path_of_kind(model_file_height), Path("public/Geoid/g.gtx"));
  EXPECT_EQ(reg.path_of_kind(model_file_position_2), "");

  // The same name again: one record, the newer time and status.
  Write("public/Shift/missing.gsb");
  clock.SetNow(std::chrono::system_clock::time_point(std::chrono::seconds(200)));
  // Record 0 is still keyed by the bare name it failed to resolve, so the full path enters as a
  // new record at index 2. The bare name added next now resolves to that same path and updates
  // record 2, leaving record 0 as it was.
  reg.add(model_file(Path("public/Shift/missing.gsb"), model_file_position_1));
  reg.add("missing.gsb", model_file_position_1);
  size_t index = 99;
  model_file record;
  ASSERT_TRUE(reg.find_path(Path("public/Shift/missing.gsb"), index, record));
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(record.look_up_time, 200);
  EXPECT_EQ(record.status, model_file_present);
  EXPECT_FALSE(reg.find_path("nothing", index, record));

  model_file broken;
  broken.path = Path("public/Geoid/g.gtx");
  broken.status = model_file_error;
  broken.kind = model_file_height;
  // The path matches record 1, which is replaced in place. An error status counts as missing even
  // though the file exists.
  reg.add(broken);
  ASSERT_TRUE(reg.find_kind(model_file_height, index, record));
  EXPECT_EQ(index, 1u);
  EXPECT_TRUE(reg.height_model_missing());
  EXPECT_EQ(reg.missing_message(), "missing.gsb not found. " + Path("public/Geoid/g.gtx") + " file error. ");
  EXPECT_EQ(reg.records().size(), 3u);
}
