// The entry point of every test program. CTest starts a program once per test
// suite (cmake/RuxTestSuites.cmake), so one run covers several tests. A test
// that skipped itself has checked nothing and must not show as passed: a run
// with no failure in which any test skipped exits with kSkipped, which CTest
// reports as skipped (its output names the tests that skipped). Any failure
// exits non-zero as GoogleTest decides, whatever else skipped.
//
// Every test program runs in a home of its own: before the static objects of
// the test program are made (a shared library's own are made earlier, and
// must not read the home as they load), HOME and the XDG folders (settings,
// data, cache and state) are pointed into a fresh private folder, TMPDIR at
// a private temporary folder, and XDG_RUNTIME_DIR at a private runtime folder
// (on tmpfs where there is one); all go when the program exits normally
// (cmake/private_run.h). The settings
// store, the logs and the files the program keeps per user, and those of the
// programs it starts, are then the run's own, never those of whoever runs the
// tests; a test that needs other folders sets them itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "cmake/private_run.h"

namespace
{
// CTest's SKIP_RETURN_CODE of every test program (the automake convention).
constexpr int kSkipped = 77;

// Runs before the static objects of the program (priority 101, the first one
// free for programs), so that none of them sees the caller's home.
// A death test run in "threadsafe" style starts this program again for its
// child, which ends with _exit: that child works in its parent's folders,
// which the parent removes, instead of making ones nobody removes.
bool IsDeathTestChild(int argc, char** argv)
{
    static constexpr char kChildFlag[] = "--gtest_internal_run_death_test";
    for (int i = 1; i < argc && argv; ++i)
        if (argv[i] && std::strncmp(argv[i], kChildFlag, sizeof kChildFlag - 1) == 0)
            return true;
    return false;
}

// (The C library gives a program's constructors its arguments.)
__attribute__((constructor(101))) void UsePrivateHome(int argc, char** argv, char**)
{
    if (IsDeathTestChild(argc, argv))
        return;
    rux_private_run::Start("test", rux_private_run::eObjects::RuntimeFolder);
    std::atexit(rux_private_run::Remove);
}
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
