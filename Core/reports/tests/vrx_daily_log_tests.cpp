// The daily session log: one object per event as the document uses it, the
// written file read back by tools/vrx_check.py (xmllint and xml.etree).
#include <gtest/gtest.h>

#include "Core/reports/DailyXml.h"
#include "Core/reports/Vrx.h"
#include "Core/reports/tests/vrx_test_support.h"

using namespace vrx_test;
using Rux::Vrx::CDailyXml;
using Lines = std::vector<std::string>;

namespace
{
// The session state that goes with an event. A test keeps one instance and edits it between calls,
// so a change shows up in the log at the next event.
struct Context
{
    CString vessel = "Surveyor 1";
    CString database = "/proj/Database/Line 1.db";
    // Empty until a test sets it; the expected Storage row then has no DTM attribute.
    CString dtm;
    CString mainline = "/proj/Lines/Main.lin";
};

// One event: the document's calling order for the daily log.
void LogEvent(const CProjectSettings& settings, int code, const SYSTEMTIME& utc, const Context& c)
{
    // A fresh object per event, so what was logged earlier cannot be remembered in its members.
    // The repeated start at 09:00 still has to come out without a Storage row.
    CDailyXml log;
    log.Init(settings, utc);
    // SetGeneral stands left of && so that it runs for every code. When it returns true, the
    // General row needs an action to sit under: Online carries it itself, any other event gets a
    // General change (11) first.
    if (log.SetGeneral(settings, c.vessel, code == 1) && code != 1)
        log.WriteAction(11, utc);
    if (code == 1 || code == 9)
        log.SetMainline(c.mainline, "Main", "Survey line");
    // Comes after the possible action 11, because a context row is expected under the action
    // written next. At 09:15 General belongs to General change and Storage to Split recording
    // database.
    if (code == 3 || code == 5)
        log.SetStorage(c.database, c.dtm, "", "");
    log.WriteAction(code, utc);
    EXPECT_TRUE(log.Save(log.Path().GetString()));
}
} // namespace

TEST(VrxDailyLog, ContextOnlyWhenItChanged)
{
    Project project("Weser 2021");
    Context c;
    LogEvent(project.settings, 1, Utc(2021, 7, 7, 0, 0, 0), c);
    LogEvent(project.settings, 3, Utc(2021, 7, 7, 8, 0, 5), c);
    LogEvent(project.settings, 4, Utc(2021, 7, 7, 8, 30, 0), c);
    LogEvent(project.settings, 3, Utc(2021, 7, 7, 9, 0, 0), c); // same database: no Storage
    c.vessel = "Surveyor 2";
    c.dtm = "/proj/DTM/Area 5.dtm";
    // Vessel and DTM have both changed by now, so this one call yields two actions with the same
    // UTC.
    LogEvent(project.settings, 5, Utc(2021, 7, 7, 9, 15, 0), c);
    LogEvent(project.settings, 7, Utc(2021, 7, 7, 9, 16, 0), c);
    LogEvent(project.settings, 8, Utc(2021, 7, 7, 9, 17, 0), c);

    // May be empty, in which case the expected General row has no DorvuVersion attribute.
    const std::string version = Rux::Vrx::ReleaseVersion().str();
    const std::string general =
        R"(      General Project="Weser 2021" Path=")" + project.folder.string() +
        R"(" Job="J-17" Operator="Jan Smit" Vessel="Surveyor 1" Template="/data/templates/Template.db")" +
        (version.empty() ? "" : " DorvuVersion=\"" + version + "\"");
    // The whole list is compared, so a surplus context row fails as surely as a missing one.
    // Database and DTM appear as bare file names, while Mainline keeps its full path.
    EXPECT_EQ(Read(project.Vrx() / "Weser 2021 - 20210707.xml"),
              (Lines{
                  "xmllint ok",
                  "root",
                  "  ACTIONS",
                  R"(    Action Description="Online" UTC="00:00:00")",
                  general,
                  R"(      Mainline Name="Main" File="/proj/Lines/Main.lin" Type="Survey line")",
                  R"(    Action Description="Start recording" UTC="08:00:05")",
                  R"(      Storage Database="Line 1.db")",
                  R"(    Action Description="Stop recording" UTC="08:30:00")",
                  R"(    Action Description="Start recording" UTC="09:00:00")",
                  R"(    Action Description="General change" UTC="09:15:00")",
                  R"(      General Vessel="Surveyor 2")",
                  R"(    Action Description="Split recording database" UTC="09:15:00")",
                  R"(      Storage Database="Line 1.db" DTM="Area 5.dtm")",
                  R"(    Action Description="Unknown" UTC="09:16:00")",
                  R"(    Action Description="Unknown" UTC="09:17:00")",
              }));

    // The next day starts a file of its own with the full context.
    LogEvent(project.settings, 2, Utc(2021, 7, 8, 0, 0, 1), c);
    const Lines next = Read(project.Vrx() / "Weser 2021 - 20210708.xml");
    // Fatal on purpose: the checks below index up to next[5], after three header lines, the
    // General change action and its General row.
    ASSERT_GE(next.size(), 6u);
    EXPECT_EQ(next[3], R"(    Action Description="General change" UTC="00:00:01")");
    EXPECT_NE(next[4].find(R"(Vessel="Surveyor 2")"), std::string::npos);
    EXPECT_EQ(next[5], R"(    Action Description="Offline" UTC="00:00:01")");
}

TEST(VrxDailyLog, EventNames)
{
    // Codes 7 and 8 are gaps inside the range; 0 and 12 lie just outside it.
    const std::pair<int, const char*> cases[] = {
        {1, "Online"},
        {2, "Offline"},
        {3, "Start recording"},
        {4, "Stop recording"},
        {5, "Split recording database"},
        {6, "Pause recording"},
        {7, "Unknown"},
        {8, "Unknown"},
        {9, "Line change"},
        {10, "Man over board"},
        {11, "General change"},
        {0, "Unknown"},
        {12, "Unknown"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_STREQ(CDailyXml::EventName(code), name) << code;
}

// A log that does not parse, or that holds another document, is never
// replaced.
TEST(VrxDailyLog, UnreadableLogIsLeftAlone)
{
    // The first text breaks off inside a tag; the second is complete XML with a different root
    // element.
    const std::string files[] = {
        "<root><ACTIONS><Action Description=\"Online\"",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<tbl_Acquisition/>\r\n",
    };
    for (const std::string& content : files)
    {
        Project project("Weser 2021");
        const fs::path file = project.Vrx() / "Weser 2021 - 20210707.xml";
        // The file has to exist before Init, and its name must carry the same UTC day that Init
        // receives, or the log would not meet it.
        WriteAll(file, content);
        CDailyXml log;
        log.Init(project.settings, Utc(2021, 7, 7, 1, 0, 0));
        // Gives the log something to save, so the refusal below is not just the result of having
        // no new action.
        log.WriteAction(2, Utc(2021, 7, 7, 1, 0, 0));
        EXPECT_TRUE(log.IsUnreadable()) << content;
        EXPECT_FALSE(log.Save(log.Path().GetString()));
        EXPECT_EQ(ReadAll(file), content);
    }
}
