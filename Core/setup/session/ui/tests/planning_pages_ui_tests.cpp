// The planning pages in the dialog over the twelve-line fixture: the line
// databases page's check boxes with the recorded line kept, the planning
// grid's moves, deselection and statistics, the line history dialog's
// delete and comment flows with scripted answers, the overview's lists and
// highlight, and the main lines grid.
#include <gtest/gtest.h>

#include "Core/setup/session/tests/planning_fixture.h"
#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/ui/DiaSessionHistory.h"
#include "Core/setup/session/ui/SessionLineDatabases.h"
#include "Core/setup/session/ui/SessionLinePlanning.h"
#include "Core/setup/session/ui/SessionPlanning.h"
#include "Core/setup/session/ui/SessionPlanningMainLines.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/UnitLibrary.h"

#include <cstdio>
#include <fstream>

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

using namespace Rux::SessionSetup;
using namespace Rux::SessionSetup::Testing;

namespace
{
struct PlanningDialog : DialogFixture
{
    explicit PlanningDialog(bool recording = false)
    {
        BuildPlanningSession(session);
        BuildPlanningHistory(session, history);
        dialog->Values().recording = recording;
        planning.nPlanningColumns |= 64; // the Sections column as well
    }
    template <class Page> Page* Open(int page)
    {
        dialog->Bar().initialGroup = 0;
        dialog->Bar().initialPage = page;
        if (!dialog->OnInitDialog())
            return nullptr;
        dialog->Property().ShowPage(0, page, 0, true);
        return qobject_cast<Page*>(dialog->Property().GetContent());
    }
    std::vector<std::string> Order() const
    {
        std::vector<std::string> names;
        CSession::PRIORITY entry{};
        for (int i = 0; i < session.GetSelectionCount(); ++i)
            names.push_back(session.GetLine(session.GetSelection(entry, i).Index)->GetLineName());
        return names;
    }
};

// The row of the line list's cell that shows the named line, in column col.
int RowOf(QGridCtrl& grid, int col, const QString& name)
{
    for (int r = 1; r < grid.GetRowCount(); ++r)
        if (grid.GetItemText(r, col) == name)
            return r;
    return -1;
}
} // namespace

TEST(LineDatabasesPage, ChecksIntoTheSelectionAndKeepsTheRecordedLine)
{
    PlanningDialog f(true); // recording L9, the first selected line
    auto* page = f.Open<CSessionLineDatabases>(6);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsLocked());
    QGridCtrl& files = page->FileList();
    ASSERT_EQ(files.GetRowCount(), 3);
    // The map lists the project file first; choose the line planning file.
    const int planRow = files.GetItemText(1, 2) == "Survey.ylmline" ? 1 : 2;
    files.SetSelectedRange(planRow, 1, planRow, files.GetColumnCount() - 1);
    page->OnFileListSelChanged();
    EXPECT_EQ(f.dialog->LineDatabases().selected, CString(kPlanFile.c_str()));
    EXPECT_EQ(page->LineColumns(), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(page->RemoveButton().isEnabled()); // holds the recorded line
    QGridCtrl& lines = page->LineList();
    EXPECT_EQ(lines.GetItemText(0, 2), "Lines (7)");
    // The recorded line has no check box; the others do.
    const int l9 = RowOf(lines, 2, "L9");
    ASSERT_GT(l9, 0);
    EXPECT_EQ(dynamic_cast<CGridCellCheck*>(lines.GetCell(l9, 2)), nullptr);
    const int l10 = RowOf(lines, 2, "L10");
    auto* check = dynamic_cast<CGridCellCheck*>(lines.GetCell(l10, 2));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->GetCheck());

    // "Uncheck" over the whole column leaves the recorded line selected and first.
    lines.SetSelectedRange(1, 2, lines.GetRowCount() - 1, 2);
    lines.SetFocusCell(1, 2);
    page->OnLineListClick(1, 2);
    page->OnCommand(CSessionLineDatabases::kCmdUncheck);
    EXPECT_EQ(f.Order(), (std::vector<std::string>{"L9", "A"}));
    // A click on one check box puts that line back, at the end.
    auto* x3 = dynamic_cast<CGridCellCheck*>(lines.GetCell(RowOf(lines, 2, "X3"), 2));
    ASSERT_NE(x3, nullptr);
    lines.SetSelectedRange(-1, -1, -1, -1);
    x3->SetCheck(true);
    x3->SetState(x3->GetState() | GVIS_MODIFIED);
    page->OnLineListEndEdit(RowOf(lines, 2, "X3"), 2);
    EXPECT_EQ(f.Order(), (std::vector<std::string>{"L9", "A", "X3"}));

    // The project file lists its lines without check boxes.
    files.SetSelectedRange(3 - planRow, 1, 3 - planRow, files.GetColumnCount() - 1);
    page->OnFileListSelChanged();
    EXPECT_EQ(page->LineColumns(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(dynamic_cast<CGridCellCheck*>(lines.GetCell(1, 2)), nullptr);
    EXPECT_TRUE(page->RemoveButton().isEnabled());
    f.boxes->answers = {IDYES};
    page->OnRemove();
    EXPECT_EQ(files.GetRowCount(), 2);
    EXPECT_EQ(f.session.GetLineCount(), 8);
}

namespace
{
// Answers the file dialog with a path and keeps the filter it was given.
class LineDatabaseFileChoice : public Rux::IFileDialogService
{
public:
    int RunFileDialog(CRUXFileDialog& dialog) override
    {
        filters.push_back(dialog.GetPresets().filter.str());
        titles.push_back(dialog.GetPresets().title.str());
        dialog.SetResult({CString(path.c_str())});
        return IDOK;
    }
    bool BrowseForFolder(CString&, const CString&, QWidget*, bool) override { return false; }
    std::string path;
    std::vector<std::string> filters;
    std::vector<std::string> titles;
};

class ProjectFilesAllowed : public FakeDocument
{
public:
    bool AllowSessionProSupport() const override { return true; }
};
} // namespace

// Reads no line database whole: stands for a damaged file.
class DamagedFiles : public ILineDatabaseReader
{
public:
    bool ReadGeometryBlockFile(const std::string&, CSurveyLineTransformation*, std::vector<CSurveyLine>&,
                               std::string& error) override
    {
        error = "the file ends inside a block";
        return false;
    }
    bool ReadProjectFile(const std::string&, std::vector<CSurveyLine>&) override { return false; }
};

TEST(LineDatabasesPage, AddTellsWhichFileCouldNotBeReadWhole)
{
    PlanningDialog f;
    DamagedFiles reader;
    f.session.SetLineDatabaseReader(&reader);
    const std::string path = testing::TempDir() + "/Damaged.ylmline";
    std::ofstream(path) << "damaged";
    LineDatabaseFileChoice files;
    files.path = path;
    f.dialog->m_fileDialogs = &files;
    auto* page = f.Open<CSessionLineDatabases>(6);
    ASSERT_NE(page, nullptr);
    const int lines = f.session.GetLineCount();
    page->OnAdd();
    ASSERT_FALSE(f.boxes->texts.empty());
    EXPECT_EQ(f.boxes->texts.back(),
              "The line database " + path + " could not be read whole: the file ends inside a block");
    EXPECT_EQ(f.session.GetLineCount(), lines);
    EXPECT_FALSE(f.session.IsLineDatabase(CString(path.c_str())));
    std::remove(path.c_str());
}

TEST(LineDatabasesPage, AddOffersProjectFilesOnlyWhereAllowedAndReportsAnEmptyFile)
{
    PlanningDialog f;
    LineDatabaseFileChoice files;
    files.path = "/p/LineData/Empty.ylmline";
    f.dialog->m_fileDialogs = &files;
    auto* page = f.Open<CSessionLineDatabases>(6);
    ASSERT_NE(page, nullptr);
    page->OnAdd(); // the session reads no file here: nothing is added
    ASSERT_EQ(files.filters.size(), 1u);
    EXPECT_EQ(files.filters[0].find("PRO Files"), std::string::npos);
    EXPECT_EQ(files.titles[0], "Select Line Database from " +
                                   std::string(CProjectSettings::Instance().GetLineDataFolder(false).GetString()));
    ASSERT_FALSE(f.boxes->texts.empty());
    EXPECT_EQ(f.boxes->texts.back(), "No objects have been added to /p/LineData/Empty.ylmline\nVerify that "
                                     "linedatabase contains points, lines or routes with names");
    EXPECT_EQ(page->FileList().GetRowCount(), 3);
    // A file already in the session is not added again, and nothing is said.
    files.path = kPlanFile;
    const size_t said = f.boxes->texts.size();
    page->OnAdd();
    EXPECT_EQ(f.boxes->texts.size(), said);

    ProjectFilesAllowed allowing;
    f.dialog->Links().doc = &allowing;
    page->OnAdd();
    EXPECT_EQ(files.filters.back(), "Line Data Files (*.ylmline)|*.ylmline|PRO Files (*.pro)|*.pro||");
    f.dialog->Links().doc = &f.doc; // the document outlives the dialog
}

TEST(LineDatabasesPage, SortModesFollowTheColumnMenu)
{
    PlanningDialog f;
    auto* page = f.Open<CSessionLineDatabases>(6);
    ASSERT_NE(page, nullptr);
    QGridCtrl& files = page->FileList();
    const int planRow = files.GetItemText(1, 2) == "Survey.ylmline" ? 1 : 2;
    files.SetSelectedRange(planRow, 1, planRow, files.GetColumnCount() - 1);
    page->OnFileListSelChanged();
    QGridCtrl& lines = page->LineList();
    lines.SetSelectedRange(1, 2, 1, 2);
    lines.SetFocusCell(1, 2);
    page->OnLineListClick(1, 2);
    page->OnCommand(CSessionLineDatabases::kCmdSortNumber);
    EXPECT_EQ(f.planning.aLineDbSort[1], 2);
    std::vector<QString> column;
    for (int r = 1; r < lines.GetRowCount(); ++r)
        column.push_back(lines.GetItemText(r, 2));
    EXPECT_EQ(column, (std::vector<QString>{"X-5", "X3", "L9", "L10", "L100", "Line", "7"}));
    EXPECT_EQ(lines.GetCell(0, 2)->GetTooltip(), "Lines are sorted (asc) on number");
}

TEST(LinePlanningPage, MovesDeselectAndStatistics)
{
    ASSERT_TRUE(SetUnit(UNIT_METERS));
    PlanningDialog f;
    f.planning.nPlanningFlags &= ~kPlanningPriorityLocked;
    auto* page = f.Open<CSessionLinePlanning>(7);
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->Grid();
    ASSERT_EQ(g.GetRowCount(), 9);
    EXPECT_EQ(g.GetItemText(0, 0), " Priority ");
    EXPECT_EQ(g.GetItemText(1, 1), "L9");
    const int status = 5; // Priority, Name, Sections, Length, Bearing, Status
    ASSERT_EQ(page->Columns()[status], CSessionLinePlanning::kColStatus);
    EXPECT_EQ(g.GetItemText(1, status), "Surveyed");
    EXPECT_EQ(g.GetItemText(2, status), "Replayed");
    EXPECT_EQ(g.GetItemText(3, status), "Re-Planned");
    EXPECT_EQ(g.GetItemText(4, status), "Planned");
    EXPECT_EQ(g.GetItemText(7, 2), "n/a"); // the point's sections
    EXPECT_FALSE(page->Button(2863)->isVisibleTo(page));
    // The status tooltip of the surveyed L9 ends with its last survey.
    const QString tip = page->StatusTooltipText(1);
    EXPECT_TRUE(tip.startsWith("File:    Survey.ylmline\rType: ")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("Name: L9\rLength: 100")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("-------------------------------------------\rLast Surveyed\r")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("Distance:   100")) << tip.toStdString();
    EXPECT_TRUE(g.GetCell(1, status)->IsTooltipEnabled());

    // The statistics grid: 8 lines, 2 done; 700 m, 200 m done; 50 s at 2 m/s.
    QGridCtrl& s = page->StatisticsGrid();
    EXPECT_EQ(s.GetItemText(1, 1), "8");
    EXPECT_EQ(s.GetItemText(1, 2), "2");
    EXPECT_EQ(s.GetItemText(1, 3), "25%");
    EXPECT_EQ(s.GetItemText(1, 4), "6");
    EXPECT_EQ(s.GetItemText(1, 5), "75%");
    EXPECT_EQ(s.GetItemText(2, 1), "700");
    EXPECT_EQ(s.GetItemText(2, 3), "29%");
    EXPECT_EQ(s.GetItemText(2, 4), "500");
    EXPECT_EQ(s.GetItemText(3, 3), "n/a");

    // Unlocked "Move Down" of row 3 exchanges it with row 4 and selects it there.
    g.SetFocusCell(3, 1);
    g.SetSelectedRange(3, 0, 3, g.GetColumnCount() - 1);
    page->OnGridClick(3, 1);
    page->OnCommand(CSessionLinePlanning::kCmdMoveDown);
    EXPECT_EQ(f.Order()[2], "Line");
    EXPECT_EQ(f.Order()[3], "L100");
    EXPECT_EQ(g.GetFocusRow(), 4);
    // Locked "Make First" rotates.
    page->OnCommand(CSessionLinePlanning::kCmdLockOrder);
    EXPECT_EQ(g.GetItemText(0, 0), " Priority *");
    page->OnCommand(CSessionLinePlanning::kCmdMakeFirst);
    EXPECT_EQ(f.Order(), (std::vector<std::string>{"L100", "X-5", "X3", "A", "7", "L9", "L10", "Line"}));

    // Deselect the first two rows: the statistics follow.
    g.SetFocusCell(1, 1);
    g.SetSelectedRange(1, 0, 2, g.GetColumnCount() - 1);
    page->OnGridClick(1, 1);
    page->OnCommand(CSessionLinePlanning::kCmdDeselect);
    EXPECT_EQ(f.session.GetSelectionCount(), 6);
    EXPECT_EQ(g.GetRowCount(), 7);
    EXPECT_EQ(s.GetItemText(1, 1), "6");
    EXPECT_EQ(s.GetItemText(1, 4), "4");

    // Re-plan the surveyed L9 (row 4 now) after the confirmation.
    const int l9 = RowOf(g, 1, "L9");
    g.SetFocusCell(l9, 1);
    g.SetSelectedRange(l9, 0, l9, g.GetColumnCount() - 1);
    page->OnGridClick(l9, 1);
    f.boxes->answers = {IDCANCEL, IDOK};
    page->OnCommand(CSessionLinePlanning::kCmdReplan);
    EXPECT_EQ(g.GetItemText(l9, status), "Surveyed");
    page->OnCommand(CSessionLinePlanning::kCmdReplan);
    EXPECT_EQ(g.GetItemText(l9, status), "Re-Planned");
    EXPECT_EQ(s.GetItemText(1, 4), "5");

    // Leaving the page names the storage after the session as it is now.
    f.dialog->Property().ShowPage(0, 8, 0, true);
    EXPECT_EQ(f.dialog->Storage().databasePath, "/p/Database/Survey - 1.db");
}

TEST(LinePlanningPage, TheRecordedLineStaysFirst)
{
    PlanningDialog f(true);
    auto* page = f.Open<CSessionLinePlanning>(7);
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->Grid();
    EXPECT_EQ(g.GetItemText(1, 0), "  1 *");
    EXPECT_EQ(g.GetItemText(1, 5), "Record");
    const int last = g.GetRowCount() - 1;
    g.SetFocusCell(last, 1);
    g.SetSelectedRange(last, 0, last, g.GetColumnCount() - 1);
    page->OnGridClick(last, 1);
    EXPECT_FALSE(page->Button(CSessionLinePlanning::kCmdMakeFirst)->isEnabled());
    page->OnCommand(CSessionLinePlanning::kCmdMoveDown); // locked: rotation, L9 back to the head
    EXPECT_EQ(f.Order()[0], "L9");
    EXPECT_EQ(f.Order()[1], "7");
    g.SetFocusCell(1, 1);
    g.SetSelectedRange(1, 0, 1, g.GetColumnCount() - 1);
    page->OnGridClick(1, 1);
    page->OnCommand(CSessionLinePlanning::kCmdDeselect);
    page->OnCommand(CSessionLinePlanning::kCmdReverse);
    EXPECT_EQ(f.Order()[0], "L9");
    EXPECT_FALSE(f.session.GetLine(0)->HasFlag(CSurveyLine::FlagReversed));
}

TEST(LineHistoryDialog, DeleteAndCommentWithScriptedAnswers)
{
    PlanningDialog f;
    auto* page = f.Open<CSessionLinePlanning>(7);
    ASSERT_NE(page, nullptr);
    bool ran = false;
    CDiaSessionHistory::TestRun() = [&](CDiaSessionHistory& h) {
        ran = true;
        QGridCtrl& g = h.Grid();
        // Nothing chosen on the page: every line, with the check box fixed.
        EXPECT_TRUE(h.ShowAllBox()->isChecked());
        EXPECT_FALSE(h.ShowAllBox()->isEnabled());
        // L9 (1 entry), separator, L10 (1), separator, L100 (2).
        ASSERT_EQ(g.GetRowCount(), 7);
        EXPECT_EQ(g.GetItemText(1, 0), "L9");
        EXPECT_EQ(g.GetItemText(6, 1), "Re-Planned");
        EXPECT_EQ(g.GetItemText(6, 2), "n/a");

        // Comment on the L10 entry: Cancel changes nothing, OK stores it.
        g.SetSelectedRange(3, 0, 3, g.GetColumnCount() - 1);
        h.OnGridClick(3, 0);
        h.m_editComment = [](CString&) { return false; };
        h.EditComment();
        EXPECT_FALSE(h.m_bChanged);
        h.m_editComment = [](CString& c) {
            c = "rerun";
            return true;
        };
        h.EditComment();
        EXPECT_TRUE(h.m_bChanged);
        SessionHistory::CLineHistory l10;
        ASSERT_TRUE(f.history.GetLineHistory(f.session.GetLine(1), l10));
        EXPECT_EQ(l10.Entries[0].Comment, "rerun");

        // An in-place edit of L100's surveyed entry is stored and reported as a change.
        h.m_bChanged = false;
        const int comment = g.GetColumnCount() - 1;
        EXPECT_EQ(g.GetItemText(0, comment), "Comment");
        g.SetItemText(5, comment, "short pass");
        g.GetCell(5, comment)->SetState(g.GetCell(5, comment)->GetState() | GVIS_MODIFIED);
        h.StoreEditedComments();
        EXPECT_TRUE(h.m_bChanged);
        SessionHistory::CLineHistory l100;
        ASSERT_TRUE(f.history.GetLineHistory(f.session.GetLine(2), l100));
        EXPECT_EQ(l100.Entries[0].Comment, "short pass");
        EXPECT_EQ(l100.Entries[1].Comment, "");

        // Delete L9's only entry after "No", then "Yes": its block goes.
        g.SetSelectedRange(1, 0, 1, g.GetColumnCount() - 1);
        h.OnGridClick(1, 0);
        f.boxes->answers = {IDNO, IDYES};
        h.DeleteEntries();
        EXPECT_EQ(g.GetRowCount(), 7);
        h.DeleteEntries();
        EXPECT_EQ(g.GetRowCount(), 5);
        EXPECT_EQ(g.GetItemText(1, 0), "L10");
        EXPECT_EQ(f.boxes->texts.back(), "Are you sure to remove this event from the line history?");
    };
    page->Grid().SetSelectedRange(-1, -1, -1, -1);
    page->OnGridClick(-1, -1);
    page->OnCommand(CSessionLinePlanning::kCmdHistory);
    CDiaSessionHistory::TestRun() = nullptr;
    EXPECT_TRUE(ran);
    // The page refreshed from the changed history.
    EXPECT_EQ(page->Grid().GetItemText(1, 5), "Planned");
    EXPECT_TRUE(f.history.GetState() & SessionHistory::CHistory::StateChanged);
}

TEST(PlanningOverviewPage, ListsMovesAndHighlight)
{
    PlanningDialog f;
    auto* page = f.Open<CSessionPlanning>(1);
    ASSERT_NE(page, nullptr);
    QTreeWidget& available = page->Available();
    QTreeWidget& selected = page->Selected();
    EXPECT_EQ(available.headerItem()->text(0), "4 Available");
    EXPECT_EQ(selected.headerItem()->text(1), "8 Selected");
    // Available in name order: P1, Q1, Q2, R1. Adding P1, Q1, Q2 puts them first.
    ASSERT_EQ(available.topLevelItem(0)->text(0), "P1");
    for (int i = 0; i < 3; ++i)
        available.topLevelItem(i)->setSelected(true);
    page->OnAdd();
    EXPECT_EQ(f.Order()[0], "P1");
    EXPECT_EQ(f.Order()[1], "Q1");
    EXPECT_EQ(f.Order()[2], "Q2");
    EXPECT_EQ(f.Order()[3], "L9");
    EXPECT_EQ(available.headerItem()->text(0), "1 Available");

    // Without the lock, "First" on the third line swaps it with the first.
    f.planning.nPlanningFlags &= ~kPlanningPriorityLocked;
    selected.clearSelection();
    selected.topLevelItem(2)->setSelected(true);
    page->OnListClicked(true);
    page->OnFirst();
    EXPECT_EQ(f.Order()[0], "Q2");
    EXPECT_EQ(f.Order()[2], "P1");
    // "&Up" on the first row without the lock swaps it with the last.
    selected.clearSelection();
    selected.topLevelItem(0)->setSelected(true);
    page->OnUp();
    EXPECT_EQ(f.Order().back(), "Q2");

    // Every 3rd line from the first highlighted row 2.
    selected.clearSelection();
    selected.topLevelItem(2)->setSelected(true);
    selected.topLevelItem(3)->setSelected(true);
    page->OnListClicked(true);
    page->m_askEvery = [](int every) {
        EXPECT_EQ(every, 2);
        return 3;
    };
    page->OnCommand(CSessionPlanning::kCmdHighlightEvery);
    std::vector<int> rows;
    for (int i = 0; i < selected.topLevelItemCount(); ++i)
        if (selected.topLevelItem(i)->isSelected())
            rows.push_back(i);
    EXPECT_EQ(rows, (std::vector<int>{2, 5, 8}));

    page->OnRemoveAll();
    EXPECT_EQ(selected.headerItem()->text(1), "None Selected");
    EXPECT_FALSE(page->Button(2859)->isEnabled());
}

TEST(MainLinesPage, EditsThroughTheGrid)
{
    ASSERT_TRUE(SetUnit(UNIT_METERS));
    PlanningDialog f;
    auto* page = f.Open<CSessionPlanningMainLines>(5);
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->Grid();
    ASSERT_EQ(g.GetRowCount(), 11);
    EXPECT_TRUE(g.GetCell(1, 1)->IsReadOnly()); // record 0
    EXPECT_FALSE(g.GetCell(3, 1)->IsReadOnly());
    EXPECT_EQ(g.GetItemText(3, 5), "---");
    // Record 2: a line, the "[Manual]" source, then an offset beyond the maximum.
    g.SetItemText(3, 1, "Line");
    g.GetCell(3, 1)->SetState(g.GetCell(3, 1)->GetState() | GVIS_MODIFIED);
    page->StoreEdits(3, 1);
    g.SetItemText(3, 2, "L10 (Survey)");
    g.GetCell(3, 2)->SetState(g.GetCell(3, 2)->GetState() | GVIS_MODIFIED);
    page->StoreEdits(3, 2);
    EXPECT_EQ(f.session.GetAdditionalMainLine(2).Record, 2);
    g.SetItemText(3, 4, "[Manual]");
    g.GetCell(3, 4)->SetState(g.GetCell(3, 4)->GetState() | GVIS_MODIFIED);
    page->StoreEdits(3, 4);
    EXPECT_FALSE(g.GetCell(3, 5)->IsReadOnly());
    EXPECT_EQ(g.GetItemText(3, 5), "0.00");
    g.SetItemText(3, 5, "150");
    g.GetCell(3, 5)->SetState(g.GetCell(3, 5)->GetState() | GVIS_MODIFIED);
    page->StoreEdits(3, 5);
    ASSERT_FALSE(f.boxes->texts.empty());
    EXPECT_EQ(f.boxes->texts.back(), "Please enter a manual offset not greater than 100 m.");
    EXPECT_EQ(f.session.GetAdditionalMainLine(2).Offset, 0.0f);
    g.SetItemText(3, 5, "-12.5");
    g.GetCell(3, 5)->SetState(g.GetCell(3, 5)->GetState() | GVIS_MODIFIED);
    page->StoreEdits(3, 5);
    EXPECT_EQ(f.session.GetAdditionalMainLine(2).Offset, -12.5f);
}
