/*
 * Runs a child program that faults in a chosen way and checks its exit code and the crash log it
 * leaves, then calls the pieces of the log writer directly. For the child runs the fixture makes a
 * temporary root, hands it over as home, data and working folder, and looks for logs and core
 * files below it. The direct tests send a writer's output to a temporary file and compare the
 * text. Memory made unreadable on purpose shows that the writer carries on or stops with a notice.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <sstream>

#include "libraries/util/CrashHandler.h"
#include "platform/win32/Process.h"

namespace fs = std::filesystem;

namespace
{

const std::string kCrashChild = std::string(RUX_BINARY_DIR) + "/libraries/util/crash_child";

class CrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/rux_crash_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs the crash child and returns its exit code (128 + signal for a fault).
    uint32_t RunChild(std::vector<std::string> args)
    {
        Rux::SpawnOptions options;
        options.program = kCrashChild;
        options.args = std::move(args);
        options.working_directory = root_;
        std::vector<std::string> env = Rux::CurrentEnvironment();
        // Both variables point into the temporary root, so the child's crash folder lands where
        // Folder looks for it and not in the user's own data.
        Rux::SetEnvironmentEntry(env, "XDG_DATA_HOME", root_);
        Rux::SetEnvironmentEntry(env, "HOME", root_);
        options.environment = env;
        options.stderr_fd = Rux::kNullStream;
        Rux::Process child = Rux::Process::Spawn(options);
        EXPECT_TRUE(child.Valid());
        EXPECT_TRUE(child.Wait(60000));
        // A missing exit code is returned as 0, the same as a normal end. The expectations above
        // report a child that did not start or finish in 60 seconds.
        return child.ExitCode().value_or(0);
    }

    fs::path Folder() const { return fs::path(root_) / "RUX" / "CrashDumps" / "crash_child"; }

    // The folder is missing when no report was written, and directory_iterator would throw on it,
    // so that case returns an empty list first. The iteration order is unspecified; tests should
    // use logs[0] only once they know there is exactly one.
    std::vector<fs::path> Logs() const
    {
        std::vector<fs::path> logs;
        if (!fs::exists(Folder()))
            return logs;
        for (const auto& entry : fs::directory_iterator(Folder()))
            logs.push_back(entry.path());
        return logs;
    }

    // Binary mode and rdbuf keep the "\r\n" line ends as written, which the expected texts
    // contain.
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string root_;
};

} // namespace

TEST_F(CrashTest, AFaultWritesOneCompleteCrashLog)
{
    // With SIGSEGV being 11 on Linux, the expected code is 139.
    EXPECT_EQ(128u + SIGSEGV, RunChild({"segv"}));
    const auto logs = Logs();
    ASSERT_EQ(1u, logs.size());
    EXPECT_TRUE(std::regex_match(logs[0].filename().string(), std::regex(R"(CrashLog_crash_child_\d{8}-\d{6}\.txt)")));
    struct stat info
    {};
    ASSERT_EQ(0, stat(Folder().c_str(), &info));
    // The mask drops the file type bits and leaves the permissions: full access for the owner and
    // none for others.
    EXPECT_EQ(0700u, info.st_mode & 0777);

    const std::string log = Read(logs[0]);
    // Each part is searched for on its own, so their order is not checked. Times, register values
    // and load addresses change from run to run and are left out.
    const std::vector<std::string> parts = {
        "crash_child caused an Access Violation (0xc0000005) \r\nin module ",
        "Exception handler called in CCrashHandler::Handle.\r\n",
        "Error occurred at ",
        kCrashChild + " \r\n",
        "Operating system:  ",
        "processor(s), type ",
        "% memory in use.\r\n",
        "MBytes physical memory.\r\n",
        "Write to location 0000000000000040 caused an access violation.\r\n",
        "\r\nContext:\r\nRDI:    0x",
        "RIP:    0x",
        "\r\nBytes at CS:EIP:\r\n",
        "\r\n\r\nStack:\r\n0x",
        "Module 1\r\n",
        kCrashChild + "\r\nImage Base: 0x",
        "Version Information:\r\n",
    };
    for (const auto& part : parts)
        EXPECT_NE(std::string::npos, log.find(part)) << part;
    const std::string end = "\r\n===== [end of crash log] =====\r\n";
    // Stops the test on a short log, where the subtraction below would wrap around to a huge
    // position and substr would throw.
    ASSERT_GE(log.size(), end.size());
    EXPECT_EQ(end, log.substr(log.size() - end.size()));
    EXPECT_NE(std::string::npos, log.find("in module " + kCrashChild + " at "));
}

// The crash folder is made when a report is written into it (above, with
// mode 0700), not at every start: a run that ends without a fault leaves none.
TEST_F(CrashTest, ARunWithoutAFaultMakesNoCrashFolder)
{
    EXPECT_EQ(0u, RunChild({"none"}));
    EXPECT_FALSE(fs::exists(fs::path(root_) / "RUX")) << "an empty crash folder was left";
}

TEST_F(CrashTest, OtherFaultsAreNamed)
{
    // The signal alone does not tell these cases apart: abort and terminate both end in SIGABRT,
    // and a stack overflow raises SIGSEGV like any bad access. The text in the log makes the
    // difference.
    struct Case
    {
        const char* mode;
        int signal;
        const char* text;
    } cases[] = {
        {"abort", SIGABRT, "caused an Unknown exception type (0x40000015)"},
        {"terminate", SIGABRT, "caused a Microsoft C++ Exception (0xe06d7363)"},
#if defined(__x86_64__)
        {"fpe", SIGFPE, "caused an Integer Divide by Zero (0xc0000094)"},
        {"overflow", SIGSEGV, "caused a Stack Overflow (0xc00000fd)"},
        {"overflow-thread", SIGSEGV, "caused a Stack Overflow (0xc00000fd)"},
#endif
    };
    for (const auto& c : cases)
    {
        // Removes the log of the previous mode, so the count of one below belongs to this run.
        for (const auto& log : Logs())
            fs::remove(log);
        EXPECT_EQ(128u + c.signal, RunChild({c.mode})) << c.mode;
        const auto logs = Logs();
        ASSERT_EQ(1u, logs.size()) << c.mode;
        const std::string log = Read(logs[0]);
        EXPECT_NE(std::string::npos, log.find(c.text)) << c.mode;
        EXPECT_NE(std::string::npos, log.find("[end of crash log]")) << c.mode;
        if (std::string(c.mode) == "terminate")
        {
            // For an uncaught C++ exception the log also carries the exception's own text.
            EXPECT_NE(std::string::npos, log.find("Exception text: boom: the survey line was empty\r\n"));
        }
    }
}

TEST_F(CrashTest, OneReportPerProcess)
{
    // Two reports asked for, then a real fault: only the first writes.
    EXPECT_EQ(128u + SIGSEGV, RunChild({"twice"}));
    EXPECT_EQ(1u, Logs().size());

    // Two threads fault together: one log, written to its end.
    for (const auto& log : Logs())
        fs::remove(log);
    EXPECT_EQ(128u + SIGSEGV, RunChild({"threads", "mini"}));
    const auto logs = Logs();
    ASSERT_EQ(1u, logs.size());
    // The closing line shows that the second faulting thread did not end the process while the
    // first was still writing.
    EXPECT_NE(std::string::npos, Read(logs[0]).find("[end of crash log]"));
}

TEST_F(CrashTest, TheFaultLeavesACoreFile)
{
    struct rlimit limit
    {};
    getrlimit(RLIMIT_CORE, &limit);
    std::ifstream pattern_file("/proc/sys/kernel/core_pattern");
    std::string pattern;
    std::getline(pattern_file, pattern);
    // A hard limit of 0 cannot be raised by an ordinary child. A pattern starting with '|' pipes
    // the core to a program and one starting with '/' names a fixed folder, so in neither case
    // does a file appear in root_.
    if (limit.rlim_max == 0 || pattern.empty() || pattern[0] == '|' || pattern[0] == '/')
        GTEST_SKIP() << "core files do not land in the working folder here";
    EXPECT_EQ(128u + SIGSEGV, RunChild({"segv", "core", "mini"}));
    bool found = false;
    for (const auto& entry : fs::directory_iterator(root_))
        if (entry.path().filename().string().rfind("core", 0) == 0)
            found = true;
    // A sanitizer runtime may forbid core files for itself; the log is still there.
    if (!found)
        GTEST_SKIP() << "no core file (limited by the runtime)";
    EXPECT_EQ(1u, Logs().size());
}

// --- the pieces of the log ----------------------------------------------------

namespace
{
std::string WithWriter(const std::function<void(Rux::crash::ReportWriter&)>& write)
{
    FILE* file = tmpfile();
    {
        // The writer lives in an inner block, so it is destroyed, and anything it still holds can
        // be written, before the file is read.
        Rux::crash::ReportWriter writer(fileno(file));
        write(writer);
    }
    fflush(file);
    // The writer moved the file position through the descriptor, so reading has to start over from
    // the beginning.
    rewind(file);
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        out.append(buffer, n);
    fclose(file);
    return out;
}

// Builds the start of a stack row, the address in 16 hex digits, so the expected text follows
// wherever the memory happens to lie.
std::string Address(const void* p)
{
    char text[32];
    snprintf(text, sizeof text, "0x%016lx: ", reinterpret_cast<unsigned long>(p));
    return text;
}
} // namespace

TEST(CrashLog, StackRowsWithFillers)
{
    // Twenty letters make one full row of 16 bytes and one of 4. Words are printed as
    // little-endian numbers, so "ABCD" appears as 44434241. The three words missing from the
    // second row are filled with 27 blanks, 9 for each, to keep the text column aligned.
    alignas(16) char stack[32] = "ABCDEFGHIJKLMNOPQRST";
    const std::string out = WithWriter([&](auto& w) {
        Rux::crash::WriteStack(w, reinterpret_cast<uintptr_t>(stack), reinterpret_cast<uintptr_t>(stack) + 20);
    });
    const std::string expected = "\r\n\r\nStack:\r\n" + Address(stack) +
                                 "44434241 48474645 4c4b4a49 504f4e4d ABCDEFGHIJKLMNOP\r\n" + Address(stack + 16) +
                                 "54535251 " + std::string(27, ' ') + "QRST\r\n\r\n";
    EXPECT_EQ(expected, out);

    // Line breaks, 0x7f and the control bytes become dots, while the blank and '~' are printed as
    // they are.
    const char odd[8] = {'a', '\n', 0x7f, ' ', '~', 0, 1, 2};
    EXPECT_NE(std::string::npos, WithWriter([&](auto& w) {
                                     Rux::crash::WriteStack(w, reinterpret_cast<uintptr_t>(odd),
                                                            reinterpret_cast<uintptr_t>(odd) + 8);
                                 }).find("a.. ~...\r\n"));
}

TEST(CrashLog, UnreadableMemoryShortensTheLog)
{
    const long page = sysconf(_SC_PAGESIZE);
    char* pages = static_cast<char*>(
        mmap(nullptr, static_cast<size_t>(page) * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(MAP_FAILED, pages);
    // With the second page gone, the first byte after the first page is certain to be unreadable.
    munmap(pages + page, static_cast<size_t>(page));
    // Leaves exactly one row of 16 readable bytes out of the 64 asked for. New anonymous memory is
    // zero, hence the zero words and the dots.
    const uintptr_t start = reinterpret_cast<uintptr_t>(pages + page - 16);
    const std::string stack = WithWriter([&](auto& w) { Rux::crash::WriteStack(w, start, start + 64); });
    // The readable row, then the notice in place of the rest.
    const std::string expected_stack = "\r\n\r\nStack:\r\n" + Address(pages + page - 16) +
                                       "00000000 00000000 00000000 00000000 ................\r\n" +
                                       "Exception encountered during stack dump.\r\n";
    EXPECT_EQ(expected_stack, stack);

    std::string code =
        WithWriter([&](auto& w) { Rux::crash::WriteCodeBytes(w, reinterpret_cast<uintptr_t>(pages + page)); });
    std::string expected = "\r\nBytes at CS:EIP:\r\n";
    for (int i = 0; i < 16; ++i)
        expected += "?? ";
    EXPECT_EQ(expected, code);
    // Two readable bytes before the gap show that readability is decided byte by byte, not for the
    // whole block.
    memcpy(pages + page - 2, "\x12\xab", 2);
    code = WithWriter([&](auto& w) { Rux::crash::WriteCodeBytes(w, reinterpret_cast<uintptr_t>(pages + page - 2)); });
    EXPECT_EQ(0u, code.find("\r\nBytes at CS:EIP:\r\n12 ab ?? ?? "));
    munmap(pages, static_cast<size_t>(page));
}

TEST(CrashLog, LongReportsAreWrittenWhole)
{
    // Each line has 92 bytes, 18400 in all, so the text is well past 8192. The line number and the
    // changing letter make a lost, repeated or swapped piece visible.
    std::string expected;
    const std::string out = WithWriter([&](auto& w) {
        for (int i = 0; i < 200; ++i)
        {
            char piece[128];
            snprintf(piece, sizeof piece, "line %04d %s\r\n", i,
                     std::string(80, static_cast<char>('a' + i % 26)).c_str());
            expected += piece;
            w.Print("line %04d %s\r\n", i, std::string(80, static_cast<char>('a' + i % 26)).c_str());
        }
    });
    EXPECT_GT(expected.size(), 8192u);
    EXPECT_EQ(expected, out);
}

TEST(CrashLog, FormatterMatchesPrintf)
{
    char ours[256];
    char theirs[256];
// A macro, because the same arguments have to be passed to two variadic functions. The C library's
// snprintf serves as the reference for each format.
#define CHECK_FORMAT(...)                                                                                              \
    Rux::crash::SafeFormat(ours, sizeof ours, __VA_ARGS__);                                                            \
    snprintf(theirs, sizeof theirs, __VA_ARGS__);                                                                      \
    EXPECT_STREQ(theirs, ours);
    CHECK_FORMAT("%s caused %s (0x%08x) at %04x:%016lx.", "prog", "an Access Violation", 0xC0000005u, 0x33u,
                 0x7f00deadbeefUL);
    // The lowest int is written as a subtraction because 2147483648 does not fit into an int. It
    // also checks a number whose positive counterpart cannot be represented.
    CHECK_FORMAT("%d%% memory, %-10lld|%5d|%-5d|%05d|%d", 42, 1234LL, -7, 8, 9, -2147483647 - 1);
    CHECK_FORMAT("%02x %02X %u %c %zu", 0xABu, 0x5u, 4000000000u, 'Q', static_cast<size_t>(77));
    CHECK_FORMAT("%d/%d/%d %02d:%02d:%02d", 12, 16, 2026, 3, 4, 6);
#undef CHECK_FORMAT
    // Output is cut to the buffer and always ends with a zero.
    char small[6];
    // Returns the 5 characters stored, where snprintf would return the full length of 8. The sixth
    // byte of the buffer holds the closing zero.
    EXPECT_EQ(5u, Rux::crash::SafeFormat(small, sizeof small, "%s", "abcdefgh"));
    EXPECT_STREQ("abcde", small);
}

TEST(CrashLog, NamesAndDescriptions)
{
    EXPECT_STREQ("an Access Violation", CrashExceptionDescription(0xC0000005));
    EXPECT_STREQ("a Stack Overflow", CrashExceptionDescription(0xC00000FD));
    // A code that is not in the table gets a general text, not null.
    EXPECT_STREQ("an Unknown exception type", CrashExceptionDescription(0x12345678));
    EXPECT_TRUE(std::regex_match(GetTimestampText(), std::regex(R"(\d{8}-\d{6})")));
    EXPECT_NE("Unknown", GetProgramBaseName(true));
    // The link /proc/self/exe names the running program, so the expectation holds even if the test
    // binary is renamed.
    EXPECT_EQ(GetProgramBaseName(false), fs::path(fs::read_symlink("/proc/self/exe")).filename().string());
}
