#include "platform/win32/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/win32/tests/folders_fixture.h"

namespace
{
namespace fs = std::filesystem;

class AtomicFile : public rux_test::TempTree
{
protected:
    void TearDown() override
    {
        Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Create, 0);
        TempTree::TearDown();
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Names in the folder: a failed save leaves no temporary file behind.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(AtomicFile, ReplacesKeepsRightsAndCreates)
{
    const std::string path = Write("settings.xml", "old contents, longer than the new");
    ::chmod(path.c_str(), 0600);
    std::error_code ec;
    ASSERT_TRUE(Rux::WriteFileAtomically(path, std::string_view("new"), &ec)) << ec.message();
    EXPECT_FALSE(ec);
    EXPECT_EQ(Read(path), "new");
    struct stat st = {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const std::string fresh = Path("fresh.bin");
    const std::string bytes("a\0b\xff", 4);
    ASSERT_TRUE(Rux::WriteFileAtomically(fresh, std::string_view(bytes)));
    EXPECT_EQ(Read(fresh), bytes);
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"fresh.bin", "settings.xml"}));

    // An empty file is a file too.
    ASSERT_TRUE(Rux::WriteFileAtomically(fresh, std::string_view()));
    EXPECT_EQ(fs::file_size(fresh), 0u);
}

TEST_F(AtomicFile, FailureAtEachStepBeforeTheRenameLeavesTheOldFile)
{
    const struct
    {
        Rux::AtomicWriteStep step;
        int err;
    } cases[] = {
        {Rux::AtomicWriteStep::Create, EACCES},
        {Rux::AtomicWriteStep::Write, ENOSPC},
        {Rux::AtomicWriteStep::Sync, EIO},
        {Rux::AtomicWriteStep::Rename, EXDEV},
    };
    const std::string path = Write("project.rpf", "old");
    for (const auto& c : cases)
    {
        Rux::FailAtomicWriteStepForTest(c.step, c.err);
        std::error_code ec;
        EXPECT_FALSE(Rux::WriteFileAtomically(path, std::string_view("new"), &ec)) << int(c.step);
        EXPECT_EQ(ec, std::error_code(c.err, std::generic_category())) << int(c.step);
        EXPECT_EQ(Read(path), "old") << int(c.step);
        EXPECT_EQ(Entries(), std::vector<std::string>{"project.rpf"}) << int(c.step);
    }
}

TEST_F(AtomicFile, FailedFolderFlushIsReportedWithTheNewFileInPlace)
{
    const std::string path = Write("history.txt", "old");
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::SyncFolder, EIO);
    std::error_code ec;
    EXPECT_FALSE(Rux::WriteFileAtomically(path, std::string_view("new"), &ec));
    EXPECT_EQ(ec, std::error_code(EIO, std::generic_category()));
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{"history.txt"});
}

TEST_F(AtomicFile, RealFailuresLeaveTheOldFile)
{
    const std::string path = Write("batch.txt", "old");
    std::error_code ec;

    // The producer gives up, or throws: the exception passes on.
    EXPECT_FALSE(Rux::WriteFileAtomically(
        path, [](Rux::AtomicFileWriter& out) { return out.Write("half") && false; }, &ec));
    EXPECT_EQ(ec, std::error_code(EIO, std::generic_category()));
    EXPECT_THROW(Rux::WriteFileAtomically(path,
                                          [](Rux::AtomicFileWriter& out) -> bool {
                                              out.Write("half");
                                              throw std::runtime_error("source unreadable");
                                          }),
                 std::runtime_error);
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"batch.txt"});

    // A missing folder, and a target that is a folder.
    EXPECT_FALSE(Rux::WriteFileAtomically(Path("missing/batch.txt"), std::string_view("new"), &ec));
    EXPECT_EQ(ec, std::error_code(ENOENT, std::generic_category()));
    MakeDir("sub");
    EXPECT_FALSE(Rux::WriteFileAtomically(Path("sub"), std::string_view("new"), &ec));
    EXPECT_TRUE(fs::is_directory(Path("sub")));
    EXPECT_FALSE(Rux::WriteFileAtomically("", std::string_view("new"), &ec));
    EXPECT_EQ(ec, std::error_code(EINVAL, std::generic_category()));

    // The disk fills up half-way: a file size limit makes write() fail for real.
    struct rlimit saved
    {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = Rux::WriteFileAtomically(path, std::string(10000, 'x'), &ec);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(ec, std::error_code(EFBIG, std::generic_category()));
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"batch.txt", "sub"}));
}

} // namespace

namespace
{
std::vector<Rux::AtomicWriteStep> g_observed;
void Observe(Rux::AtomicWriteStep step)
{
    g_observed.push_back(step);
}
} // namespace

// The observer sees each step once it has succeeded, in order, and nothing of
// a step that failed; a writer may seek back through the descriptor.
TEST_F(AtomicFile, ObserverSeesTheStepsThatSucceeded)
{
    using S = Rux::AtomicWriteStep;
    const struct
    {
        S failAt;
        int err;
        std::vector<S> observed;
    } cases[] = {
        {S::Create, 0, {S::Write, S::Sync, S::Rename, S::SyncFolder}},
        {S::Sync, EIO, {S::Write}},
        {S::Rename, EXDEV, {S::Write, S::Sync}},
    };
    Rux::SetAtomicWriteObserverForTest(Observe);
    for (const auto& c : cases)
    {
        const std::string path = Write("survey.db", "old");
        g_observed.clear();
        Rux::FailAtomicWriteStepForTest(c.failAt, c.err);
        const bool ok = Rux::WriteFileAtomically(path, [](Rux::AtomicFileWriter& out) {
            return out.Write(std::string_view("xxw")) && ::pwrite(out.Descriptor(), "ne", 2, 0) == 2;
        });
        EXPECT_EQ(ok, c.err == 0) << int(c.failAt);
        EXPECT_EQ(g_observed, c.observed) << int(c.failAt);
        EXPECT_EQ(Read(path), c.err == 0 ? "new" : "old") << int(c.failAt);
    }
    Rux::SetAtomicWriteObserverForTest(nullptr);
}

// A save asked to honour a read-only target leaves it as it is, for every
// owner (a rename is allowed by the folder's rights alone, and the root user
// may write any file); without the ask the target is replaced as before.
TEST_F(AtomicFile, AReadOnlyTargetIsRefusedWhenAskedAndReplacedOtherwise)
{
    const std::string path = Write("Gyro.ini", "old");
    ::chmod(path.c_str(), 0444);
    std::error_code ec;
    EXPECT_FALSE(Rux::WriteFileAtomically(path, std::string_view("new"), &ec, Rux::AtomicWriteOptions{true}));
    EXPECT_EQ(ec, std::error_code(EACCES, std::generic_category()));
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Gyro.ini"}));

    // Writable by the group only is no read-only file; nor is a missing one.
    ::chmod(path.c_str(), 0464);
    EXPECT_TRUE(Rux::WriteFileAtomically(path, std::string_view("new"), &ec, Rux::AtomicWriteOptions{true}));
    EXPECT_EQ(Read(path), "new");
    EXPECT_TRUE(Rux::WriteFileAtomically(Path("New.ini"), std::string_view("n"), &ec, Rux::AtomicWriteOptions{true}));

    ::chmod(path.c_str(), 0444);
    EXPECT_TRUE(Rux::WriteFileAtomically(path, std::string_view("other"), &ec)) << ec.message();
    EXPECT_EQ(Read(path), "other");
}

namespace
{
// The folders that hold the temporary file while the bytes are written.
std::vector<std::string> g_watched;
std::vector<std::string> g_holding;
void WatchTemporaryFile(Rux::AtomicWriteStep step)
{
    if (step != Rux::AtomicWriteStep::Write)
        return;
    for (const std::string& folder : g_watched)
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().rfind(".Gyro.ini.", 0) == 0)
                g_holding.push_back(folder);
}
} // namespace

// A symbolic link stays a link: the file it points to (through a chain of
// links, relative or absolute, or one not made yet) is replaced through a
// temporary file in that file's folder, keeping its rights. A loop of links
// is refused, and nothing is written.
TEST_F(AtomicFile, ALinkStaysALinkAndItsFileIsReplacedInItsFolder)
{
    MakeDir("shared");
    MakeDir("machine");
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it points to
        const char* file;                                       // the file the first link leads to
    };
    const Case cases[] = {
        {"absolute", {{"machine/Gyro.ini", Path("shared/Gyro.ini")}}, "shared/Gyro.ini"},
        {"relative", {{"machine/Gyro.ini", "../shared/Gyro.ini"}}, "shared/Gyro.ini"},
        {"a chain", {{"machine/Gyro.ini", "Next.ini"}, {"machine/Next.ini", "../shared/Gyro.ini"}}, "shared/Gyro.ini"},
        {"to a file not made yet", {{"machine/Gyro.ini", "../shared/Gyro.ini"}}, nullptr},
    };
    g_watched = {Path("shared"), Path("machine")};
    Rux::SetAtomicWriteObserverForTest(WatchTemporaryFile);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(Path("shared"));
        fs::remove_all(Path("machine"));
        MakeDir("shared");
        MakeDir("machine");
        if (c.file)
        {
            Write(c.file, "old");
            ::chmod(Path(c.file).c_str(), 0640);
        }
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, Path(link));
        g_holding.clear();
        std::error_code ec;
        ASSERT_TRUE(Rux::WriteFileAtomically(Path("machine/Gyro.ini"), std::string_view("new"), &ec)) << ec.message();
        EXPECT_EQ(g_holding, std::vector<std::string>{Path("shared")});
        for (const auto& [link, to] : c.links)
        {
            EXPECT_TRUE(fs::is_symlink(Path(link))) << link;
            EXPECT_EQ(fs::read_symlink(Path(link)).string(), to) << link;
        }
        EXPECT_EQ(Read(Path("shared/Gyro.ini")), "new");
        struct stat st = {};
        ASSERT_EQ(::stat(Path("shared/Gyro.ini").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.file ? 0640u : 0644u);
    }
    Rux::SetAtomicWriteObserverForTest(nullptr);

    fs::create_symlink("Loop.ini", Path("machine/Loop.ini"));
    std::error_code ec;
    EXPECT_FALSE(Rux::WriteFileAtomically(Path("machine/Loop.ini"), std::string_view("new"), &ec));
    EXPECT_EQ(ec, std::error_code(ELOOP, std::generic_category()));
    EXPECT_TRUE(fs::is_symlink(Path("machine/Loop.ini")));
}
