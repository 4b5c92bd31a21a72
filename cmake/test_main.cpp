// The entry point of every test program. CTest starts a program once per test
// suite (cmake/RuxTestSuites.cmake), so one run covers several tests. A test
// that skipped itself has checked nothing and must not show as passed: a run
// with no failure in which any test skipped exits with kSkipped, which CTest
// reports as skipped (its output names the tests that skipped). Any failure
// exits non-zero as GoogleTest decides, whatever else skipped.
#include <gtest/gtest.h>

namespace
{
// CTest's SKIP_RETURN_CODE of every test program (the automake convention).
constexpr int kSkipped = 77;
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    if (status == 0 && unit.skipped_test_count() > 0)
        return kSkipped;
    return status;
}
