// The stand-alone tagged text log, the memory figures and the null-safe comparison.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/core/TaggedLog.h"

namespace fs = std::filesystem;

namespace
{
// Gives a test its own folder under /tmp: SetUp creates it, m_dir names it, and TearDown deletes
// it with whatever the log wrote there.
class TaggedLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/rux-tagged-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    std::vector<std::string> Lines(const fs::path& path)
    {
        // A file that cannot be opened yields no lines, so callers check the count before they
        // index.
        std::ifstream file(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }
    fs::path m_dir;
};
} // namespace

TEST_F(TaggedLogTest, LinesCarryTabsAndTags)
{
    const fs::path path = m_dir / "tagged.log";
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before SetFile is expected to remove it.
    std::ofstream(path) << "old content\n";

    Rux::TextLog log;
    log.SetFile(path.string());
    EXPECT_FALSE(fs::exists(path)); // every log starts empty
    log.SetToFile(true);
    EXPECT_TRUE(log.IsToFile());

    struct
    {
        int level;
        const char* tag;
    } levels[] = {{-99, "{Error}"}, {-4, "{Warning}"}, {-3, "{Info}"},  {-2, "{Performance}"},
                  {-1, "{Debug}"},  {5, "{Unknown}"},  {0, "{Unknown}"}};
    for (const auto& l : levels)
        log.Log(l.level, "entry %d", l.level);
    // No level is given here; the last check of the test expects {Debug} for it, and the size
    // check counts this line as the + 1.
    log.Log("default %s", "level");

    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), std::size(levels) + 1);
    for (size_t i = 0; i < std::size(levels); ++i)
    {
        const std::string& line = lines[i];
        const size_t tab1 = line.find('\t');
        const size_t tab2 = line.find('\t', tab1 + 1);
        ASSERT_NE(tab2, std::string::npos) << line;
        EXPECT_GT(tab1, 0u); // a date and time comes first
        EXPECT_EQ(line.substr(tab1 + 1, tab2 - tab1 - 1), levels[i].tag);
        EXPECT_EQ(line.substr(tab2 + 1), "entry " + std::to_string(levels[i].level));
    }
    EXPECT_NE(lines.back().find("\t{Debug}\tdefault level"), std::string::npos);
}

TEST_F(TaggedLogTest, LongTextsAreCutAndSwitchesRespected)
{
    const fs::path path = m_dir / "cut.log";
    Rux::TextLog log;
    log.SetFile(path.string());
    log.Write(-3, "switch off");
    EXPECT_FALSE(fs::exists(path));

    log.SetToFile(true);
    log.Log(-3, "%s", std::string(2000, 'x').c_str());
    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 1u);
    // Tabs separate the fields, so what follows the last tab is the text alone: of the 2000
    // characters 1023 remain.
    EXPECT_EQ(lines[0].substr(lines[0].rfind('\t') + 1), std::string(1023, 'x'));

    // A file that cannot be opened is skipped silently.
    Rux::TextLog broken;
    broken.SetFile((m_dir / "missing" / "x.log").string());
    broken.SetToFile(true);
    broken.Write(-99, "lost");
    EXPECT_FALSE(fs::exists(m_dir / "missing"));

    testing::internal::CaptureStderr();
    Rux::TextLog echo;
    echo.SetToStandardError(true);
    echo.Write(-1, "to stderr");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n");
}

TEST(TaggedLogFigures, MemoryAndComparison)
{
    const int64_t total = GetTotalPhysicalMemory();
    EXPECT_GT(total, 0);
    const int64_t usable = GetUsableMemoryLimit();
    EXPECT_LE(usable, 2'147'483'648LL);
    // 300 MiB is held back from the total and the rest is capped at 2 GiB: a 1 GiB machine gets
    // 1,073,741,824 - 314,572,800 = 759,169,024 bytes, an 8 GiB machine gets the cap.
    EXPECT_EQ(usable, std::min<int64_t>(total - 314'572'800LL, 2'147'483'648LL));
    const int64_t working = GetProcessWorkingSet();
    EXPECT_GT(working, 0);
    EXPECT_LT(working, total);
    EXPECT_GE(GetAvailablePageFile(), 0);

    EXPECT_EQ(CompareNoCaseNullSafe(nullptr, "a"), -1);
    // A null left side decides the result before the right side counts, so two nulls compare as -1
    // and not as equal.
    EXPECT_EQ(CompareNoCaseNullSafe(nullptr, nullptr), -1);
    EXPECT_EQ(CompareNoCaseNullSafe("a", nullptr), 1);
    EXPECT_EQ(CompareNoCaseNullSafe("Hello", "hELLO"), 0);
    EXPECT_LT(CompareNoCaseNullSafe("abc", "ABD"), 0);
    EXPECT_GT(CompareNoCaseNullSafe("b", "A"), 0);
}
