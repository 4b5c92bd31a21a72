/*
 * Runs DorvuLogger on top of QLog and QLogFile and reads the log files back to check levels,
 * names, truncation and removal. The fixture points the user registry and the project folders into
 * a new temporary directory, so log files land in Job/LogFiles there. These settings and the QLog
 * sinks outlive a single test, so TearDown has to put them back. Tests that read a file's text
 * call QLog::Shutdown first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "libraries/core/FileLogger.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "libraries/core/QLogFile.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/Registry.h"

namespace fs = std::filesystem;

namespace
{

std::string slurp(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FileLogger : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X in place, so it needs a writable string, which afterwards
        // holds the real directory name.
        std::string pattern = (fs::temp_directory_path() / "rux-filelogger-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
        Rux::SetProjectFolders(std::make_shared<Rux::FixedProjectFolders>(CString((dir / "Job").string())));
        QLog::Sinks sinks;
        // An empty sink keeps the logged errors out of the test output.
        sinks.console = [](const std::string&) {};
        previous = QLog::SetSinks(sinks);
    }
    void TearDown() override
    {
        // Logging stops before the sinks, the folders and the registry change back and before the
        // directory with the log files is deleted.
        QLog::Shutdown();
        QLog::SetSinks(previous);
        QLogFile::Reset();
        Rux::SetProjectFolders(nullptr);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        // With an error code remove_all does not throw, so a failed clean-up does not fail the
        // test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // SetUp does not create this folder; a test that needs a file in place beforehand has to make
    // it.
    fs::path LogFolder() const { return dir / "Job" / "LogFiles"; }

    fs::path dir;
    QLog::Sinks previous;
};

} // namespace

TEST(FileLoggerLevels, Mapping)
{
    struct Case
    {
        // Levels 1 and 2 share Info, and numbers off the scale such as 8 and -1 count as Error.
        int level, severity;
    } cases[] = {{0, QLog::Debug}, {1, QLog::Info},  {2, QLog::Info},  {3, QLog::Warning}, {4, QLog::Error},
                 {5, QLog::Fatal}, {7, QLog::Fatal}, {8, QLog::Error}, {-1, QLog::Error}};
    for (const Case& c : cases)
        EXPECT_EQ(DorvuLogger::MapLevel(c.level), c.severity) << c.level;
}

TEST_F(FileLogger, FirstLogOpensTheProgramLogAndTruncates)
{
    fs::create_directories(LogFolder());
    const fs::path file = LogFolder() / "rux_core_tests.log";
    std::ofstream(file) << "old content\n";
    {
        DorvuLogger logger;
        // There was no Open, so this call opens the log named after the test program. The percent
        // sign must arrive unchanged and not act as a format.
        logger.Log(4, "rate 100% reached");
        logger.Log(0, "debug entry"); // level 3 lets debug through
        EXPECT_EQ(logger.GetLevel(), 3);
        EXPECT_EQ(logger.GetFileName(), file.string());
    }
    QLog::Shutdown();
    const std::string text = slurp(file);
    EXPECT_EQ(text.find("old content"), std::string::npos);
    EXPECT_NE(text.find("ERROR  : rate 100% reached"), std::string::npos);
    EXPECT_NE(text.find("DEBUG  : debug entry"), std::string::npos);
}

TEST_F(FileLogger, ProviderLevelAndTimeStampedName)
{
    CRUXRegistry settings("Logger", 1, 1);
    DorvuLogger logger;
    logger.Open("remote", &settings, true, QLog::FlagFile);
    // The test stores no level itself: after Open the provider holds 1, and the logger works with
    // the same value.
    int stored = 0;
    EXPECT_TRUE(settings.ReadInt("Log level", stored));
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(logger.GetLevel(), 1);
    const std::string name = fs::path(logger.GetFileName()).filename().string();
    // The time stamp differs from run to run, so only the prefix and the total length are
    // compared.
    EXPECT_EQ(name.rfind("remote_", 0), 0u);
    EXPECT_EQ(name.size(), std::string("remote_20200517_080910.log").size());
    logger.Log(1, "info is dropped at level 1");
    logger.Log(5, "fatal passes");
    QLog::Shutdown();
    const std::string text = slurp(logger.GetFileName());
    EXPECT_EQ(text.find("info is dropped"), std::string::npos);
    EXPECT_NE(text.find("FATAL  : fatal passes"), std::string::npos);
}

TEST_F(FileLogger, UnusedOwnFileIsRemovedOthersStay)
{
    std::string own;
    {
        DorvuLogger logger;
        logger.Open("unused", nullptr, false, QLog::FlagFile);
        // The name is kept outside the scope because the logger's destructor is what removes the
        // file.
        own = logger.GetFileName();
        EXPECT_TRUE(fs::exists(own));
    }
    EXPECT_FALSE(fs::exists(own));

    fs::create_directories(LogFolder());
    const fs::path existing = LogFolder() / "existing.log";
    std::ofstream(existing) << "";
    {
        DorvuLogger logger;
        logger.Open("existing", nullptr, false, QLog::FlagFile);
    }
    EXPECT_TRUE(fs::exists(existing)); // not created by the logger

    std::string written;
    {
        DorvuLogger logger;
        logger.Open("shared", nullptr, false, QLog::FlagFile);
        written = logger.GetFileName();
        // This bypasses the logger object, but the file now has content and must survive the
        // destructor.
        QLog::Log(QLog::Error, "another part of the program logged here");
    }
    EXPECT_TRUE(fs::exists(written));
}

TEST_F(FileLogger, MainLogOfTheModuleDebugLogIsNeitherReopenedNorTruncated)
{
    QLogFile::Settings s;
    s.mode = 1;
    s.level = 2;
    QLogFile::SetSettings(s);
    QLogFile::Init(Rux::GetProjectFolders().get());
    QLog::Log(QLog::Error, "from start-up");
    const fs::path main = LogFolder() / "rux_core_tests.log";
    {
        DorvuLogger logger;
        // Truncating the shared file here would lose the start-up entry, and opening it again
        // would add a second banner.
        logger.Log(4, "from the logger");
    }
    QLog::Shutdown();
    const std::string text = slurp(main);
    EXPECT_NE(text.find("from start-up"), std::string::npos);
    EXPECT_NE(text.find("from the logger"), std::string::npos);
    size_t banners = 0;
    for (size_t p = text.find("Logging Started"); p != std::string::npos; p = text.find("Logging Started", p + 1))
        ++banners;
    EXPECT_EQ(banners, 1u);
}
