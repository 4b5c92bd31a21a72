// The quality-management files and man over board from the running
// Controller on the demonstration project with the stand-in modules, driven
// from another process by remote commands: the daily log of the session's
// events in order with their times, the line history of the passes, the
// acquisition day file, "MOB.txt" and the geometry point with the frozen
// position, and the report printed to the program's printer (a PDF file).
// The files are read back by the reports' independent reader
// (Core/reports/tools/vrx_check.py), the point by the geometry file reader,
// the PDF by poppler's tools.
#define VRX_CHECK_TOOL std::string(RUX_SHELL_UI_SOURCE_ROOT) + "/Core/reports/tools/vrx_check.py"
#include "Core/app/tests/proj_reference.h"
#include "Core/reports/qt/tests/pdf_reader.h"
#include "Core/reports/tests/vrx_test_support.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "Core/shell/ui/tests/program_wait.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/core/RUXRegistry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using controller_run::ControllerRun;
using controller_run::Notification;
using controller_run::ProgramLog;
using controller_run::ReadAll;
using controller_run::Remote;
namespace fs = std::filesystem;

// The demonstration project as the current one, with the report kind given
// and the program's debug log and printer set.
void PrepareQualityProject(const ControllerRun& run, int reportKind)
{
    CProjectSettings project(false);
    ASSERT_EQ(1, project.LoadProjectFile(CString(run.ProjectSettings().c_str())));
    CProjectSettings::sStored stored = project.GetStored();
    stored.qualityReportKind = reportKind;
    project.SetStored(stored);
    ASSERT_EQ(1, project.SaveProjectFile(CString(run.ProjectSettings().c_str()), true));
    CRUXRegistry program("Controller", 2, 1);
    program.WriteInt("Logging Mode", 1);
    program.WriteInt("Logging Level", 3);
    program.WriteString("Printer", CString((run.Root() + "/printed.pdf").c_str()));
    CRUXRegistry(0, 0).WriteString("ProjectSettingsFile 9", CString(run.ProjectSettings().c_str()));
}

std::string TodayUtc(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::strftime(text, sizeof text, format, &utc);
#pragma GCC diagnostic pop
    return text;
}

struct sStopsWithTest
{
    Rux::Process& controller;
    ~sStopsWithTest()
    {
        if (controller.IsRunning())
        {
            ::kill(controller.Pid(), SIGKILL);
            program_wait::Ended(controller, std::chrono::seconds(10));
        }
    }
};

std::vector<std::string> Trim(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& l : lines)
        out.push_back(l.substr(std::min(l.find_first_not_of(' '), l.size())));
    return out;
}

// A quality project of a fresh folder with the report kind given, the program
// started online on it.
struct sQualityRun
{
    sQualityRun(const std::string& name, int reportKind)
        : root(Fresh(shell_test::PrivateHome::Dir() + "/" + name)), run(root), log(root)
    {
        PrepareQualityProject(run, reportKind);
        controller = run.Start(run.OnlineArgs());
    }
    static std::string Fresh(const std::string& root)
    {
        fs::remove_all(root);
        return root;
    }
    // The chain is up and a Record from outside has started the recording.
    bool Recording()
    {
        std::set<pid_t> children;
        return ControllerRun::WaitForFirstModule(controller, children) && Remote({"cmd", "3"}) == 0 &&
               log.WaitFor(Notification(109));
    }
    const std::string root;
    ControllerRun run;
    ProgramLog log;
    Rux::Process controller;
    const sStopsWithTest guard{controller};
};
} // namespace

// Online, record, split, man over board (the remote command; without a
// display the dialog is taken with its initial choices but the recording's
// abort: set as main line, save and print), stop, next line, offline.
TEST(ControllerQuality, AnOnlineRunLeavesTheDailyLogAndTheManOverBoardFiles)
{
    sQualityRun fresh("quality-log", 3);
    const std::string& root = fresh.root;
    ProgramLog& log = fresh.log;
    Rux::Process& controller = fresh.controller;
    ASSERT_TRUE(fresh.Recording()) << "recording started";
    ASSERT_EQ(Remote({"cmd", "6"}), 0);
    ASSERT_TRUE(log.WaitFor(Notification(113))) << "recording split";
    // The man-over-board point freezes the steered node's position, which
    // reaches the document with the first epochs the chain processes: a
    // sanitized chain may take seconds to process them after the start.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_EQ(Remote({"cmd", "11"}), 0);
    ASSERT_TRUE(log.WaitFor(Notification(139)));
    ASSERT_TRUE(log.WaitFor("Man Over Board: no display, the dialog was taken with its initial choices"));
    ASSERT_EQ(Remote({"cmd", "5"}), 0);
    ASSERT_TRUE(log.WaitFor(Notification(110))) << "recording stopped";
    ASSERT_EQ(Remote({"cmd", "8"}), 0);
    ASSERT_TRUE(log.WaitFor(Notification(128)));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));

    // The daily log: every event once, in order, each with a time of the run.
    const std::string project = root + "/project";
    const fs::path daily = fs::path(project) / "Export/VRX" / ("project - " + TodayUtc("%Y%m%d") + ".xml");
    const std::vector<std::string> lines = Trim(vrx_test::Read(daily));
    ASSERT_FALSE(lines.empty()) << daily;
    EXPECT_EQ(lines[0], "xmllint ok");
    std::vector<std::string> events, times;
    const std::regex action(R"re(^Action Description="([^"]+)" UTC="(\d\d:\d\d:\d\d)")re");
    for (const std::string& l : lines)
        if (std::smatch m; std::regex_search(l, m, action))
        {
            events.push_back(m[1]);
            times.push_back(m[2]);
        }
    EXPECT_EQ(events,
              (std::vector<std::string>{"Online", "Start recording", "Split recording database", "Man over board",
                                        "Line change", "Stop recording", "Line change", "Offline"}));
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << ::testing::PrintToString(times);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("Mainline Name=\"MOB at ", 0) == 0;
    })) << "the line change names the man-overboard point";

    // The passes of the current line in the session's line history.
    const std::string history = ReadAll(project + "/Export/VRX/Session.History.project.xml");
    EXPECT_NE(history.find("<LINE"), std::string::npos) << history;

    // MOB.txt and the point: the same frozen position.
    const std::string text = ReadAll(project + "/LogFiles/MOB.txt");
    EXPECT_EQ(text.rfind("MAN OVERBOARD REPORT\n========================================\n\nPosition at ", 0), 0u)
        << text;
    std::smatch easting;
    ASSERT_TRUE(std::regex_search(text, easting, std::regex(R"(Easting +(-?[0-9]+\.[0-9]{2})\n)"))) << text;
    // Both kinds of the steered node's position, as PROJ converts them: the
    // grid's and the survey datum's (and WGS 84's, the survey datum's own)
    // degrees and decimal minutes, at sea off the Dutch coast in zone 31.
    std::smatch northing;
    ASSERT_TRUE(std::regex_search(text, northing, std::regex(R"(Northing +([0-9]+\.[0-9]{2})\n)"))) << text;
    const auto geographic =
        proj_reference::Utm31ToGeographic(std::stod(easting[1].str()), std::stod(northing[1].str()));
    ASSERT_TRUE(geographic) << "cs2cs (scripts/bootstrap installs it)";
    for (const char* kind : {"Latitude  ", "Longitude ", "Latitude  WGS84 ", "Longitude WGS84 "})
    {
        SCOPED_TRACE(kind);
        std::smatch m;
        const std::regex minutes(std::string(kind) + R"( *\S+ [NSEW] +([0-9]+);([0-9]+\.[0-9]+) ([NSEW])\n)");
        ASSERT_TRUE(std::regex_search(text, m, minutes)) << text;
        const bool latitude = kind[1] == 'a';
        EXPECT_EQ(m[3].str(), latitude ? "N" : "E");
        const double degrees = std::stod(m[1].str()) + std::stod(m[2].str()) / 60.0;
        // Five decimals of the minute, 2 cm.
        EXPECT_NEAR(degrees, (*geographic)[latitude ? 0 : 1], 2e-7);
        EXPECT_NEAR(degrees, latitude ? 52.21 : 3.95, 0.05);
    }
    std::vector<std::string> ylm;
    for (const auto& entry : fs::recursive_directory_iterator(project + "/LineData"))
        if (entry.path().extension() == ".ylmline")
        {
            CYlmFile file(entry.path().string());
            Rux::cad::group* group = file.FindLayer("MAN OVER BOARD", true);
            if (!group)
                continue;
            std::vector<sYlmPrimitiveInfo> points;
            file.GetPrimitives(CYlmFile::KindPoint, points);
            for (const sYlmPrimitiveInfo& p : points)
            {
                sYlmPointInfo point;
                char x[32];
                if (p.name.rfind("MOB at ", 0) == 0 && file.GetPoint(p.id, point) &&
                    std::snprintf(x, sizeof x, "%.2lf", point.x) > 0)
                    ylm.push_back(x);
            }
        }
    ASSERT_EQ(ylm.size(), 1u);
    EXPECT_EQ(ylm[0], easting[1].str());

    // The report, printed: one page.
    EXPECT_EQ(pdf_reader::RenderPages(root + "/printed.pdf").size(), 1u);
    EXPECT_NE(pdf_reader::PageText(root + "/printed.pdf", 1).find("MAN OVERBOARD REPORT"), std::string::npos);
}

// Report kind 1: a recording's start and end leave the acquisition day file
// with the line's times, sealed by its checksum.
TEST(ControllerQuality, ARecordingLeavesTheAcquisitionDayFile)
{
    sQualityRun fresh("quality-aq", 1);
    const std::string& root = fresh.root;
    ProgramLog& log = fresh.log;
    Rux::Process& controller = fresh.controller;
    ASSERT_TRUE(fresh.Recording());
    ASSERT_EQ(Remote({"cmd", "5"}), 0);
    ASSERT_TRUE(log.WaitFor(Notification(110)));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));

    const fs::path file = fs::path(root) / "project/Export/VRX" / (TodayUtc("%Y%m%d") + "_Vessel_AQ.XML");
    const std::vector<std::string> lines = Trim(vrx_test::Read(file));
    ASSERT_FALSE(lines.empty()) << file;
    EXPECT_EQ(lines[0], "xmllint ok");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Checksum ok"), lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GEODESY"), 1);
    const std::string day = TodayUtc("%Y-%m-%dT");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind("UTC StartTime=\"" + day, 0) == 0 && l.find("EndTime=\"" + day) != std::string::npos;
    })) << ::testing::PrintToString(lines);
}

// A session history file that cannot be read (cut short by a power loss) is
// the project's only account of the passes it holds: the start says so, the
// pass's end keeps it byte for byte and tells the operator why this pass is
// not in it.
TEST(ControllerQuality, ASessionHistoryFileThatCannotBeReadIsKeptAndTold)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/quality-history";
    fs::remove_all(root);
    ControllerRun run(root);
    PrepareQualityProject(run, 0);
    const fs::path history = fs::path(root) / "project/Export/VRX/Session.History.project.xml";
    fs::create_directories(history.parent_path());
    const std::string cut = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<root>\n<PROJECT Name=\"project\"/>\n"
                            "<HISTORY>\n<SESSION>\n<LINE Name=\"Line 1\" Rec=\"3\" Type=\"1\" Color=\"0\">\n"
                            "<EVENT Action=\"1\" Sequence=\"1\" Duration=\"00:00:05\" User=\"Demo surveyor\">\n"
                            "<START Time=\"2026-12-01T10:00:00.000+00:00\" Fix=\"101\" Easting=\"565006.22\" Nor";
    {
        std::ofstream out(history, std::ios::binary);
        out << cut;
    }
    ProgramLog log(root);
    Rux::Process controller = run.Start(run.OnlineArgs());
    const sStopsWithTest guard{controller};
    std::set<pid_t> children;
    ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
    ASSERT_EQ(Remote({"cmd", "3"}), 0);
    ASSERT_TRUE(log.WaitFor(Notification(109)));
    ASSERT_EQ(Remote({"cmd", "5"}), 0);
    ASSERT_TRUE(log.WaitFor(Notification(110)));
    ASSERT_TRUE(log.WaitFor("The session history file cannot be read (it is cut short or damaged)"));
    EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));

    EXPECT_EQ(ReadAll(history.string()), cut) << "written over";
    const std::string terminal = ReadAll(run.Log());
    EXPECT_NE(terminal.find("The session history file " + history.string() + " cannot be read"), std::string::npos)
        << terminal;
    EXPECT_NE(terminal.find("It is kept as it is, and this pass is not added to it"), std::string::npos) << terminal;
}

// A recording that the close ends (the desktop's close, the remote close)
// gets no Stop, yet its pass is surveyed: the session history holds it with
// its end, and the daily log has the recording's stop before going offline.
TEST(ControllerQuality, ARecordingTheCloseEndsKeepsItsPass)
{
    struct sWay
    {
        const char* name;
        bool remote;
    };
    for (const sWay way : {sWay{"SIGTERM", false}, sWay{"remote close", true}})
    {
        SCOPED_TRACE(way.name);
        sQualityRun fresh(std::string("quality-close-") + (way.remote ? "remote" : "term"), 3);
        const std::string& root = fresh.root;
        Rux::Process& controller = fresh.controller;
        ASSERT_TRUE(fresh.Recording()) << "recording started";
        // A pass ends at the last epoch processed: one comes every second.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        if (way.remote)
        {
            EXPECT_EQ(Remote({"cmd", "14"}), 0);
            EXPECT_TRUE(program_wait::Ended(controller, std::chrono::seconds(180)));
            EXPECT_EQ(controller.ExitCode(), std::optional<uint32_t>(0u));
        }
        else
            EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));

        const std::string project = root + "/project";
        const std::string history = ReadAll(project + "/Export/VRX/Session.History.project.xml");
        const std::regex pass(R"re(<EVENT [^>]*>\s*<START Time="([^"]+)"[^>]*>\s*<END Time="([^"]+)")re");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(history, m, pass)) << history;
        EXPECT_EQ(m[2].str().rfind(TodayUtc("%Y-%m-%dT"), 0), 0u) << m[2].str();
        EXPECT_LE(m[1].str(), m[2].str());

        const fs::path daily = fs::path(project) / "Export/VRX" / ("project - " + TodayUtc("%Y%m%d") + ".xml");
        std::vector<std::string> events;
        const std::regex action(R"re(^Action Description="([^"]+)")re");
        for (const std::string& l : Trim(vrx_test::Read(daily)))
            if (std::smatch a; std::regex_search(l, a, action))
                events.push_back(a[1]);
        EXPECT_EQ(events, (std::vector<std::string>{"Online", "Start recording", "Stop recording", "Offline"}));
    }
}

// A Stop whose session history write meets a full disk keeps its pass: once
// there is space again, the next pass's write or the close puts it in the
// file, and the log says it waited and that it was written.
TEST(ControllerQuality, APassTheFullDiskRefusedIsWrittenOnceThereIsSpace)
{
    struct sWay
    {
        const char* name;
        bool secondPass; // space back, the next pass writes it; else the close
    };
    for (const sWay way : {sWay{"the next Stop", true}, sWay{"the close", false}})
    {
        SCOPED_TRACE(way.name);
        const std::string root =
            shell_test::PrivateHome::Dir() + "/quality-full-history-" + (way.secondPass ? "stop" : "close");
        fs::remove_all(root);
        ControllerRun run(root);
        PrepareQualityProject(run, 0);
        const fs::path history = fs::path(root) / "project/Export/VRX/Session.History.project.xml";
        fs::create_directories(history.parent_path());
        const std::string full = root + "/disk-full";
        ProgramLog log(root);
        Rux::Process controller =
            run.Start(run.OnlineArgs(), controller_run::FullDiskEnvironment({history.parent_path()}, full, ""));
        const sStopsWithTest guard{controller};
        std::set<pid_t> children;
        ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
        const auto pass = [&](size_t n) {
            ASSERT_EQ(Remote({"cmd", "3"}), 0);
            ASSERT_TRUE(log.WaitFor(Notification(109), n));
            std::this_thread::sleep_for(std::chrono::seconds(2));
            ASSERT_EQ(Remote({"cmd", "5"}), 0);
            ASSERT_TRUE(log.WaitFor(Notification(110), n));
        };
        std::ofstream(full).put('x');
        pass(1);
        EXPECT_TRUE(log.WaitFor("1 pass(es) wait for the session history file")) << log.Text();
        EXPECT_FALSE(fs::exists(history)) << ReadAll(history.string());
        fs::remove(full);
        if (way.secondPass)
            pass(2);
        EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));

        const std::string text = ReadAll(history.string());
        const std::regex event(R"re(<EVENT Action="1")re");
        EXPECT_EQ(size_t(std::distance(std::sregex_iterator(text.begin(), text.end(), event), std::sregex_iterator())),
                  way.secondPass ? 2u : 1u)
            << text;
        EXPECT_NE(log.Text().find("now holds the 1 pass(es) it could not take before"), std::string::npos)
            << log.Text();
    }
}
