/*
 * Checks how a batch list, a text file with a title line and then one database path per line, is
 * parsed, saved and looked up on disk. The fixture gives each test a folder of its own and points
 * XDG_DATA_HOME and the current folder into it, so both places that Load searches are under the
 * test's control. Tests plant a list or save one, load it, and compare title, paths and count.
 * Where an open could block, Load runs in a forked child that reports through a pipe.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "libraries/database/BatchList.h"
#include "platform/mfc/Exception.h"

namespace fs = std::filesystem;

namespace
{

class BatchListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep parallel test processes apart; remove_all clears
        // what an earlier run with the same id may have left.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("batch_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "cwd");
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied into a string before setenv, which may invalidate the pointer that getenv
        // returned.
        if (old)
            savedXdg = old;
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        savedCwd = fs::current_path();
        fs::current_path(dir / "cwd");
        // One byte is enough: a path in the list counts as present when the file exists, and the
        // tests expect nothing of its content.
        for (const char* name : {"a.db", "b.db", "c.db"})
            std::ofstream(dir / name) << "x";
    }
    void TearDown() override
    {
        // Leave the folder before it is deleted, or the process would go on with a current folder
        // that no longer exists.
        fs::current_path(savedCwd);
        if (savedXdg.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
        fs::remove_all(dir);
    }
    std::string Db(const char* name) const { return (dir / name).string(); }
    void WriteFile(const fs::path& path, const std::string& text) const
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path dir;
    fs::path savedCwd;
    std::string savedXdg;
};

// Runs the same list with both line ends. A \r left on a line would spoil the title and turn each
// path into one that names no file. The last path has no line end, so it also shows that an
// unterminated last line is read.
TEST_F(BatchListTest, LineEndsAndMissingDatabases)
{
    const struct
    {
        const char* eol;
    } cases[] = {{"\n"}, {"\r\n"}};
    for (const auto& c : cases)
    {
        const std::string eol = c.eol;
        const fs::path file = dir / "list.txt";
        fs::remove(dir / "b.db");
        WriteFile(file, "Night run" + eol + Db("a.db") + eol + Db("b.db") + eol + eol + Db("c.db"));
        // With true the constructor loads the list itself; no Load call follows.
        Rux::db::CBatch batch(CString(file.c_str()), true);
        EXPECT_EQ(CString("Night run"), batch.m_strTitle);
        ASSERT_EQ(2u, batch.m_databases.size());
        EXPECT_EQ(CString(Db("a.db").c_str()), batch.m_databases[0]);
        EXPECT_EQ(CString(Db("c.db").c_str()), batch.m_databases[1]);
        // The line that names no file is kept apart (the empty one is no name).
        ASSERT_EQ(1u, batch.m_missing.size());
        EXPECT_EQ(CString(Db("b.db").c_str()), batch.m_missing[0]);
        // Put back so that the next round starts from the same three files.
        std::ofstream(dir / "b.db") << "x";
    }
}

TEST_F(BatchListTest, SaveAndLoadDefaultFile)
{
    Rux::db::CBatch batch;
    batch.m_strTitle = "Survey week 12";
    batch.m_databases = {CString(Db("a.db").c_str()), CString(Db("b.db").c_str())};
    ASSERT_TRUE(batch.Save());
    const fs::path expected = dir / "data" / "RUX" / "DORVu" / "Batch.txt";
    // No path was given to the batch, so Save went to the default file, which lies below
    // XDG_DATA_HOME.
    EXPECT_EQ(CString(expected.c_str()), Rux::db::GetDefaultBatchPath());
    ASSERT_TRUE(fs::exists(expected));
    std::ifstream in(expected, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Save ends each line with a bare \n, the last one included.
    EXPECT_EQ("Survey week 12\n" + Db("a.db") + "\n" + Db("b.db") + "\n", text);

    batch.Clear();
    EXPECT_TRUE(batch.m_strTitle.IsEmpty());
    // Load returns the number of databases it found, here 2.
    EXPECT_EQ(2, batch.Load());
    EXPECT_EQ(CString("Survey week 12"), batch.m_strTitle);

    Rux::db::CBatch loaded(true);
    EXPECT_EQ(2u, loaded.m_databases.size());
    // No temporary file is left beside the list.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(expected.parent_path()))
        files += entry.is_regular_file();
    EXPECT_EQ(1, files);
}

TEST_F(BatchListTest, FallbackToCurrentFolderAndMissingFile)
{
    Rux::db::CBatch batch;
    // Neither the default file nor Batch.txt in the current folder exists yet, and that is an
    // exception, not a count of 0.
    EXPECT_THROW(batch.Load(), CFileException);

    WriteFile(dir / "cwd" / "Batch.txt", "Local\n" + Db("c.db") + "\n");
    EXPECT_EQ(1, batch.Load());
    EXPECT_EQ(CString("Local"), batch.m_strTitle);

    // A path that does not exist is not kept; the default file is used.
    Rux::db::CBatch other(CString((dir / "none.txt").c_str()), false);
    EXPECT_TRUE(other.m_strFilePath.IsEmpty());
    // No default file exists in this test, so the one entry comes from Batch.txt in the current
    // folder.
    EXPECT_EQ(1, other.LoadFrom(CString((dir / "none.txt").c_str())));
}

// What Load told, run in a child that an alarm ends after two seconds: a
// list whose open blocks is told as "blocked", not waited for.
std::string LoadWithinTwoSeconds(Rux::db::CBatch& batch)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    // The child leaves with _exit, so it neither runs the test program's exit handlers nor flushes
    // buffers copied from the parent.
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(fds[0]);
        ::alarm(2);
        std::string told;
        try
        {
            told = "loaded " + std::to_string(batch.Load());
        }
        catch (const CFileException& e)
        {
            told = e.what();
        }
        (void)!::write(fds[1], told.data(), told.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent's write end had to be closed first: read returns 0 only when no write end is
    // open, so the loop would otherwise never finish.
    std::string told;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // SIGALRM keeps its default action and kills the child, which shows as death by signal.
    return WIFSIGNALED(status) ? "blocked" : told;
}

// A FIFO, a folder or a link to /dev/zero as the list (the default one, or
// one named): refused at once as what it is, never read, and a list in the
// current folder does not stand in for one that is there but unreadable.
TEST_F(BatchListTest, AListThatIsNotARegularFileIsRefusedAtOnce)
{
    // If this list wrongly stood in for the planted one, the child would tell "loaded 1" instead
    // of the refusal.
    WriteFile(dir / "cwd" / "Batch.txt", "Local\n" + Db("c.db") + "\n");
    // The plants go straight to this path and the test makes no folder for it, so it relies on
    // this call to have created the folder.
    const std::string defaultList = Rux::db::GetDefaultBatchPath().GetString();
    const std::string named = (dir / "named.txt").string();
    const struct
    {
        const char* kind;
        std::function<void(const std::string&)> plant;
        const char* told;
    } kinds[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         " is not a regular file (a FIFO)"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, " is a folder"},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         " is not a regular file (a character device)"},
    };
    // Three kinds in two places give six runs. Each plant is removed before the next, and for the
    // link remove_all deletes the link, not /dev/zero.
    for (const auto& kind : kinds)
        for (const std::string& list : {defaultList, named})
        {
            SCOPED_TRACE(std::string(kind.kind) + " as " + list);
            kind.plant(list);
            Rux::db::CBatch batch;
            if (list == named)
                batch.m_strFilePath = CString(named.c_str());
            EXPECT_EQ(LoadWithinTwoSeconds(batch), list + kind.told);
            fs::remove_all(list);
        }
}

TEST_F(BatchListTest, SaveFailsIntoMissingFolder)
{
    const fs::path file = dir / "list.txt";
    WriteFile(file, "T\n");
    // Must be built while the file exists, since the constructor drops a path that does not.
    Rux::db::CBatch batch(CString(file.c_str()), false);
    fs::remove_all(dir); // the folder is gone when saving
    EXPECT_FALSE(batch.Save());
    fs::create_directories(dir);
}

} // namespace
