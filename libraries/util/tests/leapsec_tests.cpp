/*
 * Checks the table of GPS minus UTC seconds: how it is read from XML, searched by date and found
 * through the installation folder. The tests write small files into a folder of their own and load
 * them either with Reload or by constructing the table while RUX_INSTALL_DIR points there. Another
 * test compares the shipped table with the system's leap-second list and is skipped where that
 * list is absent.
 */
#include "libraries/util/UTC2GPSTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// The empty braces zero the members not set here, the weekday and the milliseconds.
SYSTEMTIME At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    return st;
}

// Gives each test an empty folder. Process id and test name form its path, so tests running in
// parallel do not delete each other's files.
class LeapSecondTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("leapsec_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text)
    {
        const fs::path p = dir / name;
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before its path is handed out. A subfolder in the name must already exist.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    fs::path dir;
};

// Only the first two entries are usable, and the second has its elements swapped because their
// order must not matter. The others lack the seconds or the date, have an unreadable date, or give
// 0 seconds.
const char* kTable = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<UTC2GPSTable>
  <Version>1</Version>
  <UTC2GPS><ValidFrom>2017-01-01T00:00:00</ValidFrom><Seconds>18</Seconds></UTC2GPS>
  <UTC2GPS><Seconds>17</Seconds><ValidFrom>2015-07-01T00:00:00</ValidFrom></UTC2GPS>
  <UTC2GPS><ValidFrom>2012-07-01T00:00:00</ValidFrom></UTC2GPS>
  <UTC2GPS><Seconds>99</Seconds></UTC2GPS>
  <UTC2GPS><ValidFrom>not a date</ValidFrom><Seconds>5</Seconds></UTC2GPS>
  <UTC2GPS><ValidFrom>2009-01-01T00:00:00</ValidFrom><Seconds>0</Seconds></UTC2GPS>
</UTC2GPSTable>
)";

} // namespace

TEST_F(LeapSecondTable, LookupByDate)
{
    CUTC2GPSTable table;
    ASSERT_TRUE(table.Reload(Write("utc2gps.xml", kTable).c_str()));
    // the incomplete entries are not read, and none leaks into the next one
    ASSERT_EQ(table.Entries().size(), 2u);
    EXPECT_EQ(table.Entries()[0].validFrom.wYear, 2017); // newest first

    struct Case
    {
        SYSTEMTIME at;
        bool found;
        double seconds;
        int fromYear;
    };
    // The newest entry that is not later than the given time wins, and its start is inclusive:
    // 2017-01-01 00:00:00 gives 18, one second earlier gives 17.
    const Case cases[] = {
        {At(2016, 6, 1), true, 17, 2015},
        {At(2017, 1, 1), true, 18, 2017},
        {At(2016, 12, 31, 23, 59, 59), true, 17, 2015},
        {At(2015, 7, 1), true, 17, 2015},
        {At(2030, 1, 1), true, 18, 2017},
        {At(2010, 1, 1), false, -1, 1999},
        {At(2012, 7, 2), false, -1, 1999}, // the entry without seconds was never added
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.at.wYear) + "-" + std::to_string(c.at.wMonth));
        // Neither -1 nor 1999 occurs in the table, so finding them afterwards shows that a failed
        // lookup wrote nothing.
        double seconds = -1;
        SYSTEMTIME from = At(1999, 1, 1);
        EXPECT_EQ(table.Lookup(c.at, seconds, from), c.found);
        EXPECT_EQ(seconds, c.seconds);
        EXPECT_EQ(from.wYear, c.fromYear);
    }
    double now = -1;
    EXPECT_TRUE(table.LookupNow(now));
    EXPECT_EQ(now, 18);
}

TEST_F(LeapSecondTable, FilesThatGiveNoTable)
{
    CUTC2GPSTable table;
    EXPECT_FALSE(table.Reload((dir / "missing.xml").c_str()));
    EXPECT_TRUE(table.Entries().empty());
    // A wrong root element, a table without entries, plain text and XML that breaks off must each
    // leave the table empty.
    for (const char* text :
         {"<Other><UTC2GPS><ValidFrom>2017-01-01T00:00:00</ValidFrom><Seconds>18</Seconds></UTC2GPS></Other>",
          "<UTC2GPSTable><Version>1</Version></UTC2GPSTable>", "not xml at all",
          "<UTC2GPSTable><UTC2GPS><ValidFrom>2017-01-01"})
    {
        EXPECT_FALSE(table.Reload(Write("t.xml", text).c_str())) << text;
        EXPECT_TRUE(table.Entries().empty());
        double seconds = 18;
        SYSTEMTIME from{};
        EXPECT_FALSE(table.Lookup(At(2020, 1, 1), seconds, from));
        EXPECT_EQ(seconds, 18); // the caller's preset stands
    }
}

TEST_F(LeapSecondTable, ShippedTableMatchesTheSystemLeapSecondList)
{
    std::ifstream list("/usr/share/zoneinfo/leap-seconds.list");
    if (!list)
        GTEST_SKIP() << "no system leap-second list";
    // the shipped file, found through the installation folder
    fs::create_directories(dir / "XML");
    fs::copy_file(fs::path(RUX_TESTDATA_DIR) / ".." / ".." / "share" / "XML" / "utc2gps.xml",
                  dir / "XML" / "utc2gps.xml");
    // The constructor finds and loads the file, so the variable must be set before the table is
    // declared and can be removed directly after.
    setenv("RUX_INSTALL_DIR", dir.c_str(), 1);
    CUTC2GPSTable table;
    unsetenv("RUX_INSTALL_DIR");
    ASSERT_FALSE(table.Entries().empty());

    // NTP seconds (from 1900) and TAI - UTC; GPS runs 19 s behind TAI
    std::string line;
    int checked = 0;
    while (std::getline(list, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        long long ntp = 0;
        int tai = 0;
        fields >> ntp >> tai;
        // For example, TAI - UTC = 37 gives 37 - 19 = 18.
        const int gps = tai - 19;
        // Moves the epoch from 1900 to 1970, where time_t begins on this platform.
        const std::time_t unix = static_cast<std::time_t>(ntp - 2208988800LL);
        std::tm tm{};
        gmtime_r(&unix, &tm);
        const SYSTEMTIME from = At(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
        std::tm before_tm{};
        const std::time_t before = unix - 1;
        gmtime_r(&before, &before_tm);
        // One second before a change falls on the previous day, so the date comes from gmtime_r
        // and the time is fixed at 23:59:59.
        const SYSTEMTIME justBefore = At(before_tm.tm_year + 1900, before_tm.tm_mon + 1, before_tm.tm_mday, 23, 59, 59);
        double seconds = -1;
        SYSTEMTIME valid{};
        // While TAI - UTC is 19 or less, GPS is not ahead of UTC and the table must have no entry.
        if (gps <= 0)
        {
            EXPECT_FALSE(table.Lookup(from, seconds, valid));
            continue;
        }
        ASSERT_TRUE(table.Lookup(from, seconds, valid));
        EXPECT_EQ(seconds, gps) << line;
        EXPECT_EQ(valid.wYear, from.wYear);
        // Before the step to 1 the difference was 0, which has no entry, so the look back starts
        // at 2.
        if (gps > 1)
        {
            ASSERT_TRUE(table.Lookup(justBefore, seconds, valid));
            EXPECT_EQ(seconds, gps - 1) << line;
        }
        ++checked;
    }
    // The steps from 1 to 18 seconds make 18 checks; fewer would mean the list was not really
    // compared.
    EXPECT_GE(checked, 18);
}

TEST_F(LeapSecondTable, InstallationFolderLookupIgnoresTheCaseOfTheFolder)
{
    // Lower case here, upper case in the test above; the constructor has to find both.
    fs::create_directories(dir / "xml");
    Write("xml/utc2gps.xml", kTable);
    setenv("RUX_INSTALL_DIR", dir.c_str(), 1);
    CUTC2GPSTable table;
    unsetenv("RUX_INSTALL_DIR");
    EXPECT_EQ(table.Entries().size(), 2u);
}
