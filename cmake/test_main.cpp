// The entry point of every test program. CTest starts a program once per test
// suite (cmake/RuxTestSuites.cmake), so one run covers several tests, and its
// result has to say "skipped" only when nothing was checked: a run whose
// selected tests all skipped themselves, with no failure, exits with
// kAllSkipped, which CTest reports as skipped. Any failure exits non-zero as
// GoogleTest decides, whatever else skipped; a partial skip passes, and the
// output lists the skipped tests.
#include <gtest/gtest.h>

namespace
{
// CTest's SKIP_RETURN_CODE of every test program (the automake convention).
constexpr int kAllSkipped = 77;
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    if (status == 0 && unit.test_to_run_count() > 0 && unit.skipped_test_count() == unit.test_to_run_count())
        return kAllSkipped;
    return status;
}
