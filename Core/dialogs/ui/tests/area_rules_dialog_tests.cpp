/*
 * Drives the area rules dialog through its buttons, cell choices and system commands, then
 * compares what the grid shows with `m_ruleSet`, the rule list behind it. Grid row 0 is the
 * header, so rule n sits in row n + 1 and `SelectedRule()` is one less than the selected row.
 * Areas, rules and the activate flag are filled in before `OnInitDialog`, which resolves the rules
 * against the areas. Questions the dialog asks are answered from the fixture's box script, in the
 * order the answers are listed.
 */
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Core/dialogs/ui/DiaAutoSurveyArea.h"
#include "Core/dialogs/ui/tests/dialogs_fixture.h"
#include "Core/dialogs/ui/DialogUnits.h"
#include "platform/kits/grid/GridCtrl.h"

using namespace dialogs_test;
using namespace Rux::Dialogs;
using Rux::Dialogs::Units;

namespace
{
struct AreaRulesDialog : DialogFixture
{
    // The outline gets the four points (0,0), (1,1), (2,0) and (3,1). The tests tell areas apart
    // by file, line and id, so every area can share this shape.
    sAreaRef Area(const char* file, const char* line, int id)
    {
        sAreaRef a;
        a.File = file;
        a.Line = line;
        a.Id = id;
        for (int i = 0; i < 4; ++i)
            a.Outline.Add(i, i % 2);
        return a;
    }
    std::string Text(CDiaAutoSurveyArea& d, int row, int col) { return d.Grid()->GetItemText(row, col).toStdString(); }
    bool Enabled(CDiaAutoSurveyArea& d, int id) { return d.Button(id)->isEnabled(); }
    // Selects the whole row and then refreshes the buttons explicitly, so the checks that follow
    // don't depend on the grid reporting a selection made by code.
    void SelectRow(CDiaAutoSurveyArea& d, int row)
    {
        d.Grid()->SetSelectedRange(row, 0, row, d.Grid()->GetColumnCount() - 1);
        d.UpdateButtons();
    }
};
} // namespace

TEST_F(AreaRulesDialog, AddRemoveAndOrder)
{
    CDiaAutoSurveyArea dialog;
    dialog.OnInitDialog();
    // With no rules the one row is the header, and nothing is selected for the buttons to act on.
    EXPECT_EQ(dialog.Grid()->GetRowCount(), 1);
    EXPECT_EQ(dialog.Grid()->GetColumnCount(), 4);
    EXPECT_FALSE(Enabled(dialog, CDiaAutoSurveyArea::IDC_REMOVE));
    EXPECT_FALSE(Enabled(dialog, CDiaAutoSurveyArea::IDC_UP));
    EXPECT_FALSE(Enabled(dialog, CDiaAutoSurveyArea::IDC_DOWN));
    EXPECT_TRUE(dialog.InfoText()->toPlainText().startsWith("- Order is important"));

    dialog.Button(CDiaAutoSurveyArea::IDC_ADD)->click();
    ASSERT_EQ(dialog.Grid()->GetRowCount(), 2);
    EXPECT_EQ(Text(dialog, 1, 0), "1");
    EXPECT_EQ(Text(dialog, 1, 1), "Start Recording");
    EXPECT_EQ(Text(dialog, 1, 2), "Inside");
    EXPECT_EQ(Text(dialog, 1, 3), "[ None ]");
    EXPECT_EQ(dialog.Grid()->GetCell(1, 3)->GetTextClr(), 0x000080u) << "dark red";
    // Adding selects the new rule: grid row 1 is rule 0. Being both first and last, it can be
    // removed but moved neither up nor down.
    EXPECT_EQ(dialog.SelectedRule(), 0);
    EXPECT_TRUE(Enabled(dialog, CDiaAutoSurveyArea::IDC_REMOVE));
    EXPECT_FALSE(Enabled(dialog, CDiaAutoSurveyArea::IDC_UP));
    EXPECT_FALSE(Enabled(dialog, CDiaAutoSurveyArea::IDC_DOWN));

    // Three rules told apart by their actions: Start, Pause, Stop.
    dialog.Button(CDiaAutoSurveyArea::IDC_ADD)->click();
    dialog.ChooseCell(2, CDiaAutoSurveyArea::kActionColumn, "pause recording");
    dialog.Button(CDiaAutoSurveyArea::IDC_ADD)->click();
    dialog.ChooseCell(3, CDiaAutoSurveyArea::kActionColumn, "Stop Recording");
    // Reads the actions from the rule list itself, not from the grid, so a move that only redrew
    // rows would fail. 1 is start, 2 pause and 3 stop.
    const auto actions = [&]() {
        std::vector<int> out;
        for (const auto& r : dialog.m_ruleSet.rules)
            out.push_back(r.What);
        return out;
    };
    // Asserted rather than expected, because the next lines index rules 1 and 2.
    ASSERT_EQ(actions(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(dialog.m_ruleSet.rules[1].Else, 0) << "pause outside advanced mode continues";
    EXPECT_EQ(dialog.m_ruleSet.rules[2].Else, 0);

    EXPECT_FALSE(Enabled(dialog, CDiaAutoSurveyArea::IDC_DOWN)) << "the last rule is selected";
    // Rule 2 (stop) trades places with rule 1 (pause), turning 1, 2, 3 into 1, 3, 2, and the
    // selection follows it to index 1.
    dialog.Button(CDiaAutoSurveyArea::IDC_UP)->click();
    EXPECT_EQ(actions(), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(dialog.SelectedRule(), 1) << "the moved rule stays selected";
    // Row 1 is the start rule; moving it down puts the stop rule first and gives 3, 1, 2.
    SelectRow(dialog, 1);
    dialog.Button(CDiaAutoSurveyArea::IDC_DOWN)->click();
    EXPECT_EQ(actions(), (std::vector<int>{3, 1, 2}));

    // Remove asks; No keeps the rule; removing the last selects the one before.
    SelectRow(dialog, 3);
    // One answer is used per click: the first click meets No and leaves three rules, the second
    // meets Yes and removes the pause rule in row 3.
    boxes->answers = {IDNO, IDYES};
    dialog.Button(CDiaAutoSurveyArea::IDC_REMOVE)->click();
    EXPECT_EQ(actions().size(), 3u);
    dialog.Button(CDiaAutoSurveyArea::IDC_REMOVE)->click();
    EXPECT_EQ(actions(), (std::vector<int>{3, 1}));
    EXPECT_EQ(dialog.SelectedRule(), 1);
    ASSERT_EQ(boxes->texts.size(), 2u);
    EXPECT_EQ(boxes->texts[0], "Remove the selected rule?");

    // Two rows selected at once: nothing to move or remove.
    dialog.Grid()->SetSelectedRange(1, 0, 2, 3);
    dialog.UpdateButtons();
    EXPECT_FALSE(Enabled(dialog, CDiaAutoSurveyArea::IDC_REMOVE));

    // The rule is selected once for two removals. After the first, the selection has to land on
    // the remaining rule, or the second click would meet a disabled button and do nothing.
    SelectRow(dialog, 1);
    boxes->answers = {IDYES, IDYES};
    dialog.Button(CDiaAutoSurveyArea::IDC_REMOVE)->click();
    dialog.Button(CDiaAutoSurveyArea::IDC_REMOVE)->click();
    EXPECT_TRUE(dialog.m_ruleSet.rules.empty());
    EXPECT_EQ(dialog.SelectedRule(), -1);
    EXPECT_FALSE(Enabled(dialog, CDiaAutoSurveyArea::IDC_REMOVE));
}

// Follows stored rules through opening, choosing areas, the advanced mode and OK in one dialog, so
// each step starts from the rules the previous one left.
TEST_F(AreaRulesDialog, AreasAndTheElseColumn)
{
    CDiaAutoSurveyArea dialog;
    dialog.m_ruleSet.areas = {Area("lines.db", "harbour", 11), Area("lines.db", "Basin", 12),
                              Area("other.db", "Harbour", 13)};
    sAreaRule found, lost, none;
    // The file name differs from the area's "lines.db" in case only, and the rule must still
    // resolve to Basin.
    found.Where = Area("LINES.DB", "Basin", 12);
    lost.Where = Area("gone.db", "Gone", 99);
    lost.What = 3;
    lost.Else = 1;
    // Set before `OnInitDialog`, because opening is when the rules are looked up. Afterwards rows
    // 1 to 3 show the found, the lost and the arealess rule.
    dialog.m_ruleSet.rules = {found, lost, none};
    dialog.m_bActivate = 1;
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.ActivateCheck()->isChecked());
    EXPECT_EQ(Text(dialog, 1, 3), "Basin");
    EXPECT_EQ(Text(dialog, 2, 3), "[not found]");
    EXPECT_EQ(dialog.Grid()->GetCell(2, 3)->GetTextClr(), 0x0000FFu) << "red";
    // The id 99 is reset to 0 while the names remain. That keeps a lost area, "[not found]",
    // distinct from no area, "[ None ]", where the id is 0 and the line name is empty.
    EXPECT_EQ(dialog.m_ruleSet.rules[1].Where.Id, 0) << "no longer points at an area";
    EXPECT_EQ(dialog.m_ruleSet.rules[1].Where.Line.str(), "Gone") << "its names stay";

    // The cast is unchecked and relies on the area column holding combo cells.
    auto* combo = static_cast<CGridCellCombo*>(dialog.Grid()->GetCell(3, 3));
    // Names equal but for case carry their databases, so that either can be chosen.
    EXPECT_EQ(combo->GetOptions(), (QStringList{"[ None ]", "Basin", "harbour (lines.db)", "Harbour (other.db)"}));
    // The label has to lead back to the right area: "Harbour (other.db)" to id 13 and "harbour
    // (lines.db)" to id 11. Mixing them up would tie the rule to another database's area.
    dialog.ChooseCell(3, CDiaAutoSurveyArea::kAreaColumn, "Harbour (other.db)");
    EXPECT_EQ(dialog.m_ruleSet.rules[2].Where.Id, 13);
    EXPECT_EQ(dialog.m_ruleSet.rules[2].Where.File.str(), "other.db");
    dialog.ChooseCell(3, CDiaAutoSurveyArea::kAreaColumn, "harbour (lines.db)");
    EXPECT_EQ(dialog.m_ruleSet.rules[2].Where.Id, 11);
    dialog.ChooseCell(3, CDiaAutoSurveyArea::kAreaColumn, "[ None ]");
    EXPECT_EQ(dialog.m_ruleSet.rules[2].Where.Id, 0);
    EXPECT_TRUE(dialog.m_ruleSet.rules[2].Where.Line.IsEmpty());

    // Advanced mode: the Else column with the actions a rule may fall back to.
    dialog.OnSysCommand(CDiaAutoSurveyArea::ID_ADVANCED_USER);
    ASSERT_EQ(dialog.Grid()->GetColumnCount(), 5);
    // The test never set this rule's `Else`; stop is what a new `sAreaRule` brings along.
    EXPECT_EQ(Text(dialog, 1, 4), "Stop Recording");
    EXPECT_EQ(Text(dialog, 2, 4), "Start Recording");
    // Row 2 is the stop rule, so stop itself is missing from its choices.
    auto* elses = static_cast<CGridCellCombo*>(dialog.Grid()->GetCell(2, 4));
    EXPECT_EQ(elses->GetOptions(), (QStringList{"[Continue]", "Start Recording"})) << "after a stop";

    dialog.ChooseCell(1, CDiaAutoSurveyArea::kActionColumn, "Stop Recording");
    // Action and else may not be the same. The rule's else was stop, so choosing stop as the
    // action resets the else to 0, shown as "[Continue]".
    EXPECT_EQ(dialog.m_ruleSet.rules[0].Else, 0) << "the new action equals the else";
    EXPECT_EQ(Text(dialog, 1, 4), "[Continue]");
    dialog.ChooseCell(2, CDiaAutoSurveyArea::kElseColumn, "[Continue]");
    EXPECT_EQ(dialog.m_ruleSet.rules[1].Else, 0);
    dialog.ChooseCell(2, CDiaAutoSurveyArea::kElseColumn, "Start Recording");
    EXPECT_EQ(dialog.m_ruleSet.rules[1].Else, 1);

    // The command arrives with extra high bits set and must still be recognised as the advanced
    // toggle. Leaving the mode hides the Else column but keeps the stored values, here 1 for the
    // second rule.
    dialog.OnSysCommand(CDiaAutoSurveyArea::ID_ADVANCED_USER | 0x50000);
    EXPECT_EQ(dialog.Grid()->GetColumnCount(), 4);
    EXPECT_EQ(dialog.m_ruleSet.rules[1].Else, 1) << "toggling twice keeps every else";
    EXPECT_FALSE(dialog.m_ruleSet.IsAdvanced());
    dialog.OnSysCommand(32);
    EXPECT_EQ(dialog.Grid()->GetColumnCount(), 4) << "other commands are not ours";

    // OK has to carry the check box back into `m_bActivate`, which was 1 on opening.
    dialog.ActivateCheck()->setChecked(false);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_bActivate, 0);
}

// Growing the dialog by 100 by 50 checks three anchorings: the grid stretches by both amounts, OK
// moves by both, and Add keeps its left edge.
TEST_F(AreaRulesDialog, MinimumSizeAndLayout)
{
    CDiaAutoSurveyArea dialog;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.minimumSize(), QSize(CDiaAutoSurveyArea::kMinWidth, CDiaAutoSurveyArea::kMinHeight));
    // Qt holds back a widget's resize event until it is shown, so the dialog must be visible
    // before its geometry is read and changed.
    dialog.show();
    const QRect grid = dialog.Grid()->geometry();
    const QRect ok = GetDlgItem(&dialog, IDOK)->geometry();
    dialog.resize(dialog.width() + 100, dialog.height() + 50);
    EXPECT_EQ(dialog.Grid()->width(), grid.width() + 100);
    EXPECT_EQ(dialog.Grid()->height(), grid.height() + 50);
    EXPECT_EQ(GetDlgItem(&dialog, IDOK)->geometry(), ok.translated(100, 50));
    // The expected position is 7 horizontal dialog units converted for this dialog, so the check
    // holds whatever the font size.
    EXPECT_EQ(dialog.Button(CDiaAutoSurveyArea::IDC_ADD)->x(), Units(&dialog, 7, 0, 1, 1).x());
}
