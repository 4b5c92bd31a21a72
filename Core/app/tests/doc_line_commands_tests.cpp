#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"
#include "Core/worker/WorkerRequest.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentMessages.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "Core/app/tests/fake_line_commands_host.h"
#include "libraries/geometry/SurveyLine.h"

using namespace Rux::App;
using doctest_fixture::BoxScope;
using doctest_fixture::ScratchDir;

namespace
{
// Along the easting from (x0, y) to (x1, y): a point at the start, one
// section, or a route of two sections (the kind follows the geometry).
CSurveyLine StraightLine(const char* name, int type, double x0, double x1, double y, int record)
{
    sLineInfo info;
    info.fileName = "/lines/plan.ylm";
    info.lineName = name;
    info.recordNumber = record;
    CSurveyLine line(info);
    if (type == 0)
        line.SetPoint(x0, y, 0, 0, 0, 0);
    else if (type == 1)
        line.SetSection(x0, y, 0, x1, y, 0, 0, x1 - x0, 0, 0, 0);
    else
        for (double x : {x0, (x0 + x1) / 2, x1})
            line.AppendVertex(x, y, 0, x - x0, 0, 0);
    return line;
}

// What the line commands tell the program around the document.
class LineTools : public IDocumentTools
{
public:
    void UpdateAllViews(int hint) override { hints.push_back(hint); }
    void WriteHistoryEvent(int code, const std::string&, const std::string& line) override
    {
        events.emplace_back(code, line);
    }
    void AddQualityLogEntry(int kind, const SYSTEMTIME&) override { qualityKinds.push_back(kind); }

    std::vector<int> hints, qualityKinds;
    std::vector<std::pair<int, std::string>> events;
};

class LineFolders : public Rux::IProjectFolders
{
public:
    explicit LineFolders(std::string root) : m_root(std::move(root)) {}
    CString GetFolder(DWORD kind, bool trailing) const override
    {
        const char* name = kind == 0x1 ? "Database" : kind == 0x8 ? "LineData" : "Other";
        return CString((m_root + "/" + name + (trailing ? "/" : "")).c_str());
    }
    CString GetProjectFolder() const override { return CString(m_root.c_str()); }

private:
    std::string m_root;
};

// The line commands on their own: the document's state they work on and a
// fake host in place of the rest of the document.
struct LinesBench
{
    FakeLineCommandsHost host;
    CSession session;
    SessionHistory::CHistory history;
    CDocumentMutex mutex;
    CDocumentBoxes boxes;
    CObjDefList objects;
    CNodeDefList nodes;
    CLineCommands lines{host, host, session, history, mutex, boxes, objects, nodes};
};

struct LineFoldersScope
{
    ScratchDir dir;
    LineFoldersScope()
    {
        std::filesystem::create_directories(dir.path / "LineData");
        Rux::SetProjectFolders(std::make_shared<LineFolders>(dir.path.string()));
    }
    ~LineFoldersScope() { Rux::SetProjectFolders(nullptr); }
    std::string Touch(const std::string& name)
    {
        const std::string path = dir.File(name);
        std::ofstream(path) << "x";
        return path;
    }
};
} // namespace

// Reversing the current line: never a point or with the bearing taken from
// the heading; by the vessel's position only when it lies within the line
// (the operator who asked is told why not); a route only after the
// operator's yes when asked.
TEST(DocLineCommands, ReverseCurrentLine)
{
    struct Case
    {
        const char* name;
        int type, bearingRule;
        double vesselEasting;
        bool ask;
        int answer;
        bool done, asked;
        const char* why = nullptr; // told when asked and refused
    } cases[] = {
        {"point", 0, 0, 150, false, IDYES, false, false},
        {"point, asked", 0, 0, 150, true, IDYES, false, false, DocText::kPointNotReversed},
        {"bearing from the heading", 1, 1, 150, false, IDYES, false, false},
        {"bearing from the heading, asked", 1, 1, 150, true, IDYES, false, false, DocText::kReverseByHeading},
        {"vessel before the start", 1, 2, 50, false, IDYES, false, false},
        {"vessel before the start, asked", 1, 2, 50, true, IDYES, false, false, DocText::kReverseOutsideLine},
        {"vessel within the line", 1, 2, 150, false, IDYES, true, false},
        {"single line, asked", 1, 0, 150, true, IDNO, true, false},
        {"route, answered no", 2, 0, 150, true, IDNO, false, true},
        {"route, answered yes", 2, 0, 150, true, IDYES, true, true},
        {"route, not asked", 2, 0, 150, false, IDNO, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxScope boxes(c.answer);
        LineTools tools;
        LinesBench bench;
        bench.host.tools = &tools;
        bench.session.AddLineCopy(StraightLine("L1", c.type, 100, 300, 200, 1), true);
        bench.session.AutoSurvey.LineBearingType = c.bearingRule;
        bench.lines.SetSteeredPosition(c.vesselEasting, 200);

        EXPECT_EQ(bench.lines.ReverseLineHeading(c.ask), c.done);

        const CSurveyLine* line = bench.session.GetCurrentLine();
        double start[3] = {}, end[3] = {};
        if (line->GetLineType() != 0)
        {
            ASSERT_TRUE(line->GetSectionGeometry(0, start, end, nullptr, nullptr, nullptr, nullptr));
            EXPECT_EQ(start[0], c.done ? 300.0 : 100.0);
        }
        EXPECT_EQ(bench.host.Requested(), c.done ? WorkerRequest::StorageAndSession : WorkerRequest::None);
        EXPECT_EQ(tools.hints, c.done ? std::vector<int>{104} : std::vector<int>{});
        EXPECT_EQ(tools.events.size(), c.done ? 1u : 0u);
        EXPECT_EQ(bench.host.history.size(), c.done ? 1u : 0u);
        if (c.done)
        {
            EXPECT_EQ(tools.events[0], (std::pair<int, std::string>{110, "L1"}));
            EXPECT_EQ(bench.host.history[0], (std::pair<int, std::string>{110, "L1"}));
        }
        const auto shown = boxes.boxes->Shown();
        ASSERT_EQ(shown.size(), c.asked || c.why ? 1u : 0u);
        if (c.asked)
        {
            EXPECT_EQ(shown[0].text, "Are you sure you want to reverse current route 'L1'?");
        }
        if (c.why)
        {
            EXPECT_EQ(shown[0].text, c.why);
        }
    }
}

// Next and previous line: refused while the automatic survey chooses the
// next line or without a selection (with a notice only when the operator
// asked); otherwise the
// prepared line is announced to the worker, the views, the quality log and
// the history.
TEST(DocLineCommands, NextAndPreviousLine)
{
    struct Case
    {
        const char* name;
        int selectionType;
        bool forward, ask, prepares;
        bool done;
        const char* notice; // what the operator is told, null for nothing
    } cases[] = {
        {"automatic, not asked", 2, true, false, true, false, nullptr},
        {"automatic, asked", 2, false, true, true, false, DocText::kNoManualLineSelection},
        {"next", 1, true, true, true, true, nullptr},
        {"previous", 0, false, false, true, true, nullptr},
        {"no line to go to, asked", 1, true, true, false, false, DocText::kNoLinesSelected},
        {"no line to go to", 1, false, false, false, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxScope boxes;
        LineTools tools;
        LinesBench bench;
        bench.host.tools = &tools;
        // Without a selected line there is no line to go to.
        bench.session.AddLineCopy(StraightLine("L1", 1, 0, 100, 0, 1), c.prepares);
        bench.session.AutoSurvey.NextLineSelType = c.selectionType;

        EXPECT_EQ(c.forward ? bench.lines.SelectNextLine(c.ask) : bench.lines.SelectPreviousLine(c.ask), c.done);

        EXPECT_EQ(bench.host.Requested(), c.done ? WorkerRequest::StorageAndSession : WorkerRequest::None);
        EXPECT_EQ(tools.qualityKinds, c.done ? std::vector<int>{9} : std::vector<int>{});
        if (c.done)
        {
            ASSERT_EQ(tools.events.size(), 1u);
            EXPECT_EQ(tools.events[0].first, c.forward ? 109 : 108);
        }
        const auto shown = boxes.boxes->Shown();
        ASSERT_EQ(shown.size(), c.notice ? 1u : 0u);
        if (c.notice)
        {
            EXPECT_EQ(shown[0].text, c.notice);
        }
    }
}

// The storage database is named from the document as it is when the names
// are settled: the session's current line ("Noname" without one, also after
// one was current), the main vessel and the steered node.
TEST(DocLineCommands, RecordingNamesFollowTheCurrentLineVesselAndSteeredNode)
{
    LineFoldersScope scope;
    CControllerDoc doc;
    doc.SetRunMode(RunModeOnline);
    doc.Recording().SetRecordingFileSystem(std::make_shared<LocalRecordingFileSystem>());
    struct Case
    {
        const char* what;
        int namingType;
        const char* udf;
        bool withLine, withObjects;
        const char* file;
    } cases[] = {
        {"no line yet", 0, "", false, false, "Noname - 0001.db"},
        {"current line", 0, "", true, false, "Line 1 - 0001.db"},
        {"line gone again", 0, "", false, false, "Noname - 0001.db"},
        {"vessel and node", 5, "#V_#N", true, true, "Survey vessel_GNSS antenna - 0001.db"},
        {"no objects", 5, "#V_#N", true, false, "unknown_no_steered_node - 0001.db"},
    };
    for (const Case& c : cases)
    {
        doc.Session().Lines.clear();
        doc.Session().Selections.clear();
        if (c.withLine)
            doc.Session().AddLineCopy(StraightLine("Line 1", 1, 0, 100, 0, 1), true);
        DocAccess::objects(doc).RemoveAll();
        DocAccess::nodes(doc).RemoveAll();
        if (c.withObjects)
        {
            sObjDef* vessel = doctest_template::AddTemplateObject(DocAccess::objects(doc), 1, 10, "Survey vessel");
            vessel->priority = 0;
            vessel->referenceNode = 5;
            auto node = CNodeDefList::NewRecord();
            node->id = 5;
            std::strcpy(node->name, "GNSS antenna");
            DocAccess::nodes(doc).AddTail(node.release());
        }
        doc.Lines().UpdateSteeredNode();
        DocAccess::naming(doc).namingType = c.namingType;
        DocAccess::naming(doc).userDefinedName = c.udf;
        DocAccess::recordingCounter(doc) = 1;
        doc.Recording().SettleRecordingFileNames(false);
        EXPECT_EQ(doc.Storage().GetStoragePath(), scope.dir.File(std::string("Database/") + c.file)) << c.what;
    }
}

// The nearest selected line becomes current; online that starts a new
// recording numbering and settles the names.
TEST(DocLineCommands, NearestLine)
{
    LineFoldersScope scope;
    CControllerDoc doc;
    doc.SetRunMode(RunModeOnline);
    DocAccess::naming(doc).namingType = 0;
    doc.Session().AddLineCopy(StraightLine("Far", 1, 0, 100, 0, 1), true);
    doc.Session().AddLineCopy(StraightLine("Near", 1, 0, 100, 50, 2), true);
    DocAccess::recordingCounter(doc) = 4;
    DocAccess::nameSource(doc).lineName = "Near";

    EXPECT_TRUE(doc.Lines().SelectNearestLine(40, 48));
    EXPECT_EQ(doc.Session().GetCurrentLine()->GetLineName(), "Near");
    EXPECT_EQ(DocAccess::recordingCounter(doc), 1u);
    EXPECT_EQ(doc.Storage().GetStoragePath(), scope.dir.File("Database/Near - 0001.db"));

    DocAccess::recordingCounter(doc) = 3;
    EXPECT_FALSE(doc.Lines().SelectNearestLine(40, 48)); // already current
    EXPECT_EQ(DocAccess::recordingCounter(doc), 3u);
}

// The line database of the current line: where it was; moved into the
// project's line folder; an old project file replaced by a geometry-block
// file of the same name (found silently); or missing, reported once, with
// the line taken from the record into the session.
TEST(DocLineCommands, LineDatabaseOfTheCurrentLine)
{
    LineFoldersScope scope;
    const std::string here = scope.Touch("here.ylm");
    const std::string moved = scope.Touch("LineData/moved.ylm");
    const std::string converted = scope.Touch("LineData/old.ylmline");
    struct Case
    {
        const char* name;
        std::string path;
        std::string found; // empty: not found
        int warnings;
    } cases[] = {
        {"in place", here, here, 0},
        {"moved to the line folder", "/gone/moved.ylm", moved, 0},
        {"old project file converted", "/gone/old.pro", converted, 0},
        {"old project file missing", "/gone/lost.pro", "", 1},
        {"line file missing", "/gone/lost.ylm", "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxScope boxes;
        CControllerDoc doc;
        DocAccess::lineDatabaseMissing(doc) = true;
        sSteeredLine& record = DocAccess::lineRecords(doc)[0];
        std::strncpy(record.path, c.path.c_str(), sizeof record.path - 1);
        std::strncpy(record.name, "Main", sizeof record.name - 1);
        record.kind = 1;
        record.startEasting = 0;
        record.endEasting = 100;
        record.recordNumber = 3;
        if (c.warnings)
            DocAccess::lineDatabaseMissing(doc) = false;

        EXPECT_TRUE(doc.Lines().LocateLineDatabase());
        EXPECT_TRUE(doc.Lines().LocateLineDatabase()); // a second search reports nothing new

        EXPECT_EQ(std::string(record.path), c.found.empty() ? c.path : c.found);
        EXPECT_EQ(DocAccess::lineDatabaseMissing(doc), c.found.empty());
        EXPECT_EQ(int(boxes.boxes->Shown().size()), c.warnings);
        if (c.found.empty())
        {
            // The line of the record becomes the session's current line, once.
            ASSERT_NE(doc.Session().GetCurrentLine(), nullptr);
            EXPECT_EQ(doc.Session().GetCurrentLine()->GetLineName(), "Main");
            EXPECT_EQ(doc.Session().GetLineCount(), 1);
            EXPECT_EQ(doc.Session().GetSelectionCount(), 1);
        }
    }
}

// Survey statistics over the selected lines: a line whose latest pass was
// surveyed is done and flagged surveyed; planned or re-planned lines and
// lines without history are still to do.
TEST(DocLineCommands, LineHistoryStatistics)
{
    LinesBench bench;
    bench.lines.UpdateLineHistoryStatistics();
    SessionHistory::CStats empty = bench.history.GetStats();
    for (double v : empty.Values)
        EXPECT_EQ(v, 0.0);

    CSurveyLine* surveyed = bench.session.AddLineCopy(StraightLine("Surveyed", 1, 0, 200, 0, 1), true);
    CSurveyLine* planned = bench.session.AddLineCopy(StraightLine("Planned", 1, 0, 100, 10, 2), true);
    CSurveyLine* replanned = bench.session.AddLineCopy(StraightLine("Replanned", 1, 0, 50, 20, 3), true);
    CSurveyLine* fresh = bench.session.AddLineCopy(StraightLine("Fresh", 1, 0, 50, 30, 4), true);
    fresh->SetFlag(CSurveyLine::FlagSurveyed, true); // left over from an earlier count
    SessionHistory::CMetaData pass;
    pass.Action = SessionHistory::Surveyed;
    pass.Start.Time = SYSTEMTIME{2026, 1, 0, 1, 10, 0, 0, 0};
    pass.End.Time = SYSTEMTIME{2026, 1, 0, 1, 10, 1, 40, 0};
    pass.Start.Easting = 1000;
    pass.Start.Northing = 5000;
    pass.End.Easting = 1200;
    pass.End.Northing = 5000;
    bench.history.AddLineEntry(surveyed, pass);
    SessionHistory::CMetaData plan;
    plan.Action = SessionHistory::Planned;
    bench.history.AddLineEntry(planned, plan);
    bench.history.AddLineEntry(replanned, pass);
    plan.Action = SessionHistory::RePlanned;
    bench.history.AddLineEntry(replanned, plan);

    bench.lines.UpdateLineHistoryStatistics();

    EXPECT_TRUE(surveyed->HasFlag(CSurveyLine::FlagSurveyed));
    EXPECT_FALSE(planned->HasFlag(CSurveyLine::FlagSurveyed));
    EXPECT_FALSE(replanned->HasFlag(CSurveyLine::FlagSurveyed));
    EXPECT_FALSE(fresh->HasFlag(CSurveyLine::FlagSurveyed));
    using S = SessionHistory::CStats;
    const S stats = bench.history.GetStats();
    struct Case
    {
        int index;
        double expected;
    } cases[] = {
        {S::Lines, 4},          {S::LinesDone, 1},    {S::LinesToDo, 3},      {S::LinesDonePct, 25},
        {S::Length, 400},       {S::LengthDone, 200}, {S::LengthToDo, 200},   {S::LengthDonePct, 50},
        {S::LengthToDoPct, 50}, {S::TimeSpent, 100},  {S::AverageSpeed, 2.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(stats.Values[c.index], c.expected) << c.index;
    EXPECT_EQ(bench.history.GetState() & 3, 3);
}

// Before record 0 is filled, a current route takes the document's route
// offset switch; a single line is left as it is.
TEST(DocLineCommands, CurrentRouteTakesTheRouteOffsetSwitch)
{
    for (int type : {1, 2})
        for (bool on : {true, false})
        {
            SCOPED_TRACE(type * 10 + on);
            CControllerDoc doc;
            doc.SetRunMode(RunModeOnline);
            CSurveyLine* line = doc.Session().AddLineCopy(StraightLine("L1", type, 0, 100, 0, 1), true);
            line->SetFlag(8, !on);
            DocAccess::routeOffsetOn(doc) = on;
            doc.Lines().UpdateLineRecords();
            EXPECT_EQ(line->HasFlag(8), type == 2 ? on : !on);
            EXPECT_STREQ(DocAccess::lineRecords(doc)[0].name, "L1");
            EXPECT_STREQ(DocAccess::lineRecords(doc)[0].label, type == 2 ? "Current Route" : "Current Line");
        }
    CControllerDoc doc;
    DocAccess::routeOffsetDistance(doc) = 0.25;
    EXPECT_EQ(doc.Lines().RouteOffsetDistance(), 1.0);
    DocAccess::routeOffsetDistance(doc) = 12.5;
    EXPECT_EQ(doc.Lines().RouteOffsetDistance(), 12.5);
}
