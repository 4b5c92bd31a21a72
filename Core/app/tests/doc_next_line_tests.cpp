#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"
#include "Core/worker/WorkerRequest.h"

#include <string>
#include <vector>

#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_fixture.h"
#include "libraries/geometry/SurveyLine.h"

using namespace Rux::App;

namespace
{
// A line of the plan: a single section, or a route with the given number of
// sections along the easting.
CSurveyLine PlannedLine(const char* name, int sections, int record)
{
    sLineInfo info;
    info.fileName = "/lines/plan.ylm";
    info.lineName = name;
    info.recordNumber = record;
    CSurveyLine line(info);
    if (sections <= 1)
        line.SetSection(0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0);
    else
        for (int i = 0; i <= sections; ++i)
            line.AppendVertex(100.0 * i, 0, 0, 100.0 * i, 0, 0);
    return line;
}

std::vector<std::string> SelectionOrder(const CSession& session)
{
    std::vector<std::string> names;
    for (int i = 0; i < session.GetSelectionCount(); ++i)
    {
        CSession::PRIORITY entry{};
        session.GetSelection(entry, i);
        const CSurveyLine* line = session.FindLine(CString(entry.File), entry.Record);
        names.push_back(line ? line->GetLineName() : "?");
    }
    return names;
}

class NextLineTools : public IDocumentTools
{
public:
    bool RunResetLineOffset(sLineOffsetResetDialog& dialog) override
    {
        shown = dialog;
        if (!ok)
            return false;
        dialog = answer;
        return true;
    }
    bool ok = true;
    sLineOffsetResetDialog answer, shown;
};
} // namespace

// Stepping through the selected lines A, B, C: next makes the second the
// main line, previous the last; one selected line stays; without a selection,
// in the automatic next-line mode or in a batch run nothing moves.
TEST(DocNextLine, LineSteppingThroughTheSelection)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> selected;
        bool next;
        int selectionType;
        bool batch;
        bool done;
        std::vector<std::string> order;
    } cases[] = {
        {"A: next of three", {"A", "B", "C"}, true, 1, false, true, {"B", "C", "A"}},
        {"B: previous of three", {"A", "B", "C"}, false, 1, false, true, {"C", "A", "B"}},
        {"C: one line", {"A"}, true, 1, false, true, {"A"}},
        {"no selection", {}, true, 1, false, false, {}},
        {"automatic next line", {"A", "B", "C"}, true, 2, false, false, {"A", "B", "C"}},
        {"batch run", {"A", "B", "C"}, false, 1, true, false, {"A", "B", "C"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CControllerDoc doc;
        doctest_fixture::RequestTaker taker{doc};
        int record = 1;
        for (const char* name : c.selected)
            doc.Session().AddLineCopy(PlannedLine(name, 1, record++), true);
        doc.Session().AutoSurvey.NextLineSelType = c.selectionType;
        DocAccess::batchRun(doc) = c.batch;
        DocAccess::recordingCounter(doc) = 5;

        EXPECT_EQ(doc.Lines().PrepareNextLine(c.next), c.done);
        EXPECT_EQ(SelectionOrder(doc.Session()), c.order);
        // Not online: the counter is left alone.
        EXPECT_EQ(DocAccess::recordingCounter(doc), 5u);
    }
}

// Online, a new main line starts its recording at counter 1 with new names.
TEST(DocNextLine, OnlineNextLineRestartsTheCounter)
{
    CControllerDoc doc;
    doctest_fixture::RequestTaker taker{doc};
    doc.SetRunMode(RunModeOnline);
    for (const char* name : {"A", "B"})
        doc.Session().AddLineCopy(PlannedLine(name, 1, 1), true);
    DocAccess::recordingCounter(doc) = 4;
    doc.Storage().SetStoragePath("before.db");
    ASSERT_TRUE(doc.Lines().PrepareNextLine(true));
    EXPECT_EQ(DocAccess::recordingCounter(doc), 1u);
    EXPECT_NE(doc.Storage().GetStoragePath(), "before.db");
}

// The line-offset reset restarts the search of a route where the operator
// says; the narrow search length never goes below 1; Cancel or a line that is
// not a route changes nothing; the choices last for the next reset.
TEST(DocNextLine, LineOffsetReset)
{
    struct Case
    {
        const char* name;
        int sections;
        bool ok;
        int resetSwitch, restartAt;
        double narrowLength;
        int expectedSection;
        double expectedLength;
    } cases[] = {
        {"end passed, four sections", 4, true, 1, 2, 20.0, 3, 20.0},
        {"approaching the start", 4, true, 1, 1, 20.0, 0, 20.0},
        {"every section", 4, true, 1, 0, 20.0, -1, 20.0},
        {"switch off keeps the index", 4, true, 0, 2, 20.0, 1, 20.0},
        {"length below one", 4, true, 1, 0, 0.5, -1, 1.0},
        {"cancelled", 4, false, 1, 2, 20.0, 1, 10.0},
        {"not a route", 1, true, 1, 2, 20.0, 0, 10.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NextLineTools tools;
        CControllerDoc doc;
        doctest_fixture::RequestTaker taker{doc};
        DocAccess::tools(doc) = &tools;
        doc.Session().AddLineCopy(PlannedLine("R", c.sections, 1), true);
        CSurveyLine* line = doc.Session().GetCurrentLine();
        ASSERT_NE(line, nullptr);
        line->SetCurrentSectionIndex(c.sections > 1 ? 1 : 0);
        tools.ok = c.ok;
        tools.answer.settings.searchAllSections = 0;
        tools.answer.settings.narrowSearchDistance = c.narrowLength;
        tools.answer.choice = {c.resetSwitch, c.restartAt};
        DocAccess::lineOffsetChoice() = {};

        doc.Lines().OnResetLineOffset();

        EXPECT_EQ(line->GetCurrentSectionIndex(), c.expectedSection);
        EXPECT_DOUBLE_EQ(line->GetSearchWindow(), c.expectedLength);
        const bool applied = c.ok && c.sections > 1;
        EXPECT_EQ(doc.RunState().TakeRequests(), applied ? WorkerRequest::StorageAndSession : WorkerRequest::None);
        EXPECT_EQ(DocAccess::lineOffset(doc).searchAllSections, applied ? 0 : 1);
        EXPECT_EQ(CLineCommands::LineOffsetChoice().restartAt, applied ? c.restartAt : 0);
    }
    DocAccess::lineOffsetChoice() = {};
}
