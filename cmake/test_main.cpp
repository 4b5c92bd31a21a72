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
// data, cache and state) are pointed into a fresh private folder, and
// XDG_RUNTIME_DIR at a private runtime folder (on tmpfs where there is one);
// both go when the program exits normally. The settings
// store, the logs and the files the program keeps per user, and those of the
// programs it starts, are then the run's own, never those of whoever runs the
// tests; a test that needs other folders sets them itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// CTest's SKIP_RETURN_CODE of every test program (the automake convention).
constexpr int kSkipped = 77;

std::string& TestHome()
{
    static std::string folder;
    return folder;
}

// The runtime folder, apart from the home: on tmpfs where there is one, as a
// session's is, since the named objects the programs share live there.
std::string& TestRuntime()
{
    static std::string folder;
    return folder;
}

// The pid that made the folder: a child forked by a test (a death test, a
// spawned helper before its exec) leaves it to its parent.
pid_t& TestHomeOwner()
{
    static pid_t owner = 0;
    return owner;
}

void RemoveTestHome()
{
    if (TestHome().empty() || ::getpid() != TestHomeOwner())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(TestHome(), ignored);
    if (!TestRuntime().empty())
        std::filesystem::remove_all(TestRuntime(), ignored);
}

// Runs before the static objects of the program (priority 101, the first one
// free for programs), so that none of them sees the caller's home.
// A death test run in "threadsafe" style starts this program again for its
// child, which ends with _exit: that child works in its parent's home, which
// the parent removes, instead of making one nobody removes.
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
    std::error_code noTemp;
    std::filesystem::path temp = std::filesystem::temp_directory_path(noTemp);
    if (noTemp)
        temp = "/tmp";
    std::string tmpl = (temp / "rux-test-home-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
    {
        std::perror("rux test main: no private home could be made");
        std::_Exit(1);
    }
    TestHome() = tmpl;
    TestHomeOwner() = ::getpid();
    std::string runtime =
        (::access("/dev/shm", W_OK | X_OK) == 0 ? std::string("/dev/shm") : temp.string()) + "/rux-test-runtime-XXXXXX";
    if (!::mkdtemp(runtime.data()))
    {
        std::perror("rux test main: no private runtime folder could be made");
        std::_Exit(1);
    }
    TestRuntime() = runtime;
    ::setenv("HOME", tmpl.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (tmpl + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (tmpl + "/.local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (tmpl + "/.cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (tmpl + "/.local/state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    std::atexit(RemoveTestHome);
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
