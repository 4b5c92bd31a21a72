// The Reset menu's dialogs and the print selection: what each hands back on
// OK, that Cancel hands back nothing, which systems the I/O reset lists, and
// the line-offset dialog's value rules.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

#include "Core/dialogs/ui/DiaResetLineOffset.h"
#include "Core/dialogs/ui/DiaResetLists.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/CheckListBoxEx.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/suite/UnitLibrary.h"

using namespace Rux::Dialogs;

namespace
{
// Collects the labels from top to bottom, so comparing the result checks the order as well as the
// content.
std::vector<QString> Texts(const CCheckListBoxEx* list)
{
    std::vector<QString> texts;
    for (int i = 0; i < list->GetCount(); ++i)
        texts.push_back(list->item(i)->text());
    return texts;
}

// Uses the same row order as Texts, so entry i of both results describes the same row.
std::vector<bool> Checks(const CCheckListBoxEx* list)
{
    std::vector<bool> checks;
    for (int i = 0; i < list->GetCount(); ++i)
        checks.push_back(list->GetCheck(i));
    return checks;
}

// Three computations: one never computed (state 2, the state a new one has).
struct Computations
{
    CAdjDefList list;
    Computations()
    {
        // Each pair is an id and a status. The ids are not ascending, so the expected texts also
        // show that the dialog keeps the list's order instead of sorting.
        const std::pair<int, int> rows[] = {{7, 0}, {3, 2}, {12, 1}};
        for (auto [id, state] : rows)
        {
            auto* c = new CAdjustDef(id, CString(("Computation " + std::to_string(id)).c_str()));
            c->Record().status = state;
            list.AddTail(c);
        }
    }
};
} // namespace

// Status 0 and 1 start checked and status 2 starts unchecked, which gives true, false, true for 7,
// 3 and 12. OK writes 1 or 0 under the id of each row, so an unchecked computation is still
// present in the map, unlike in the id lists of the later tests.
TEST(ResetDialogs, ComputationsGiveEveryListedComputationAnEntry)
{
    Computations computations;
    // No computation has the id 99, so this entry tells a replaced map from a merged one: it
    // survives Cancel and is gone after OK.
    std::map<int, int> result{{99, 1}};
    {
        CDiaResetAdjustments dialog;
        dialog.m_pAdjustments = &computations.list;
        dialog.m_pResetMap = &result;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.windowTitle(), "Reset Computations");
        EXPECT_EQ(Texts(dialog.List()), (std::vector<QString>{"Computation 7", "Computation 3", "Computation 12"}));
        EXPECT_EQ(Checks(dialog.List()), (std::vector<bool>{true, false, true}));
        // Cancel: the caller's map stays.
        dialog.CancelButton()->click();
        EXPECT_EQ(result, (std::map<int, int>{{99, 1}}));
    }
    {
        CDiaResetAdjustments dialog;
        dialog.m_pAdjustments = &computations.list;
        dialog.m_pResetMap = &result;
        dialog.OnInitDialog();
        // SetCheck takes a row, not an id: row 2 is computation 12 and row 1 is computation 3.
        dialog.List()->SetCheck(2, false);
        dialog.List()->SetCheck(1, true);
        dialog.OkButton()->click();
        EXPECT_EQ(result, (std::map<int, int>{{7, 1}, {3, 1}, {12, 0}}));
    }
    {
        // Everything unchecked still names every computation.
        CDiaResetAdjustments dialog;
        dialog.m_pAdjustments = &computations.list;
        dialog.m_pResetMap = &result;
        dialog.OnInitDialog();
        for (int i = 0; i < dialog.List()->GetCount(); ++i)
            dialog.List()->SetCheck(i, false);
        dialog.OkButton()->click();
        EXPECT_EQ(result, (std::map<int, int>{{7, 0}, {3, 0}, {12, 0}}));
    }
}

// All rows start checked whatever the incoming ids are: 42 names none of the objects and has no
// effect. Unchecking row 1 drops id 2, and OK replaces the old content with 5 and 9.
TEST(ResetDialogs, PositionFiltersHandBackTheCheckedObjectsInListOrder)
{
    CObjDefList objects;
    for (int id : {5, 2, 9})
    {
        auto o = CObjDefList::NewRecord();
        o->id = id;
        std::snprintf(o->name, sizeof o->name, "Object %d", id);
        // The move gives the record to the list, so its fields are filled in before this call.
        objects.Adopt(std::move(o));
    }
    std::vector<int> result{42};
    CDiaResetKalmanFilters dialog;
    dialog.m_pObjects = &objects;
    dialog.m_pResetIds = &result;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), "Reset Kalman Filters");
    EXPECT_EQ(Checks(dialog.List()), (std::vector<bool>{true, true, true}));
    dialog.List()->SetCheck(1, false);
    dialog.OkButton()->click();
    EXPECT_EQ(result, (std::vector<int>{5, 9}));
}

// Being between 1 and 44 is not enough: 16, 19, 24, 28, 29 and 41 lie inside the range and are
// left out, while 0, 45 and 46 lie outside it. Of the twelve systems, ids 1, 8 and 12 remain.
TEST(ResetDialogs, SystemIoListsOnlyDeviceSystems)
{
    // Types 1 to 44 less the computed and composite ones.
    struct Row
    {
        int id, type;
        bool listed;
    };
    const Row rows[] = {
        {1, 1, true},   {2, 16, false}, {3, 19, false}, {4, 24, false},  {5, 28, false}, {6, 29, false},
        {7, 41, false}, {8, 44, true},  {9, 45, false}, {10, 46, false}, {11, 0, false}, {12, 11, true},
    };
    CSysDefList systems;
    std::vector<QString> expected;
    for (const Row& r : rows)
    {
        auto s = CSysDefList::NewRecord();
        s->id = r.id;
        s->type = r.type;
        std::snprintf(s->name, sizeof s->name, "System %d", r.id);
        systems.Adopt(std::move(s));
        // Filled in the order the systems are added, so the comparison below also checks the order
        // of the rows.
        if (r.listed)
            expected.push_back(QString("System %1").arg(r.id));
    }
    // System 8 is the second of the three listed, so only the middle row starts checked.
    std::vector<int> result{8};
    CDiaResetSystemIO dialog;
    dialog.m_pSystems = &systems;
    dialog.m_pResetIds = &result;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), "Reset System I/O");
    EXPECT_EQ(Texts(dialog.List()), expected);
    // The systems already chosen start checked.
    EXPECT_EQ(Checks(dialog.List()), (std::vector<bool>{false, true, false}));
    dialog.SelectAllButton()->click();
    EXPECT_EQ(Checks(dialog.List()), (std::vector<bool>{true, true, true}));
    dialog.UnselectAllButton()->click();
    EXPECT_EQ(Checks(dialog.List()), (std::vector<bool>{false, false, false}));
    // The rows are checked last to first, yet the ids come back in row order as 1 and 12. The 8
    // handed in at the start is dropped.
    dialog.List()->SetCheck(2, true);
    dialog.List()->SetCheck(0, true);
    dialog.OkButton()->click();
    EXPECT_EQ(result, (std::vector<int>{1, 12}));

    // Nothing checked hands back an empty list.
    CDiaResetSystemIO second;
    second.m_pSystems = &systems;
    // The result still holds 1 and 12 here, so the empty list at the end shows that OK clears old
    // ids as well.
    second.m_pResetIds = &result;
    second.OnInitDialog();
    second.UnselectAllButton()->click();
    second.OkButton()->click();
    EXPECT_TRUE(result.empty());
}

// The states vector is both input and output and runs parallel to the names: entry i belongs to
// name i. OK writes into it and Cancel leaves it alone, so the second dialog opens with the 0 and
// 1 that the first one stored.
TEST(ResetDialogs, PrintSelectionKeepsItsStatesBetweenShowings)
{
    const std::vector<std::string> names{"Summary", "Echosounder Settings"};
    std::vector<int> states{1, 1};
    {
        CDiaPrintSettings dialog;
        dialog.m_pNames = &names;
        dialog.m_pStates = &states;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.windowTitle(), "Print Database Settings");
        EXPECT_EQ(Checks(dialog.List()), (std::vector<bool>{true, true}));
        dialog.List()->SetCheck(0, false);
        dialog.OkButton()->click();
    }
    EXPECT_EQ(states, (std::vector<int>{0, 1}));
    CDiaPrintSettings again;
    again.m_pNames = &names;
    again.m_pStates = &states;
    again.OnInitDialog();
    EXPECT_EQ(Checks(again.List()), (std::vector<bool>{false, true}));
    again.List()->SetCheck(1, false);
    again.CancelButton()->click();
    EXPECT_EQ(states, (std::vector<int>{0, 1}));
}

// A row is hidden by giving it height 0. The method row is hidden in both modes, the two length
// rows only when all sections are searched.
TEST(ResetLineOffsetDialog, LengthsShownOnlyForTheNarrowSearch)
{
    for (bool all : {true, false})
    {
        SCOPED_TRACE(all);
        CDiaResetLineOffset dialog;
        dialog.m_bSearchAllSections = all;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.Grid()->GetRowHeight(CDiaResetLineOffset::kMethodRow), 0);
        const bool shown = dialog.Grid()->GetRowHeight(CDiaResetLineOffset::kLengthRow) > 0;
        EXPECT_EQ(shown, !all);
        EXPECT_EQ(dialog.Grid()->GetRowHeight(CDiaResetLineOffset::kDistanceAcrossRow) > 0, !all);
    }
}

// The sign is dropped first and the search length is then raised to at least 1, so -3 gives 3 and
// not 1, while 0.5 and the unreadable "abc" both end at 1. A unit typed after the number is
// ignored.
TEST(ResetLineOffsetDialog, EditedLengthsFollowTheirRules)
{
    // Set before a dialog opens, because the cells show the unit's abbreviation and the cases
    // expect typed and stored numbers to agree.
    SetUnit("Metre", 1.0, 0);
    struct Case
    {
        int row;
        const char* typed;
        double length, across;
        const char* shown;
    };
    const Case cases[] = {
        {CDiaResetLineOffset::kLengthRow, "0.5", 1.0, 5.0, "1.00 m"},
        {CDiaResetLineOffset::kLengthRow, "-3", 3.0, 5.0, "3.00 m"},
        {CDiaResetLineOffset::kLengthRow, "25.5 m", 25.5, 5.0, "25.50 m"},
        {CDiaResetLineOffset::kLengthRow, "abc", 1.0, 5.0, "1.00 m"},
        {CDiaResetLineOffset::kDistanceAcrossRow, "-2", 10.0, 2.0, "2.00 m"},
        {CDiaResetLineOffset::kDistanceAcrossRow, " +7.25", 10.0, 7.25, "7.25 m"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // A new dialog for each case keeps the field that is not edited at its default, 10 for the
        // length and 5 for the distance across.
        CDiaResetLineOffset dialog;
        dialog.OnInitDialog();
        dialog.EditCell(c.row, c.typed);
        EXPECT_DOUBLE_EQ(dialog.m_dNarrowSearchLength, c.length);
        EXPECT_DOUBLE_EQ(dialog.m_dMaxDistAcross, c.across);
        // The expected texts are written with "m", which is exchanged for the abbreviation in use
        // before comparing.
        EXPECT_EQ(dialog.Grid()->GetItemText(c.row, 1), QString(c.shown).replace(" m", QString(" ") + GetUnitAbbr()));
    }
}

// Disabling the radios does not clear the selection: the position is still 2 after OK, and only
// m_bReset tells the caller not to use it.
TEST(ResetLineOffsetDialog, UncheckingResetDisablesTheChoicesAndKeepsThePosition)
{
    CDiaResetLineOffset dialog;
    dialog.m_bReset = 1;
    dialog.m_nPosition = 2;
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.PositionRadio(2)->isChecked());
    EXPECT_TRUE(dialog.ResetText()->isEnabled());
    dialog.ResetCheck()->click();
    EXPECT_FALSE(dialog.ResetText()->isEnabled());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(dialog.PositionRadio(i)->isEnabled());
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_bReset, 0);
    EXPECT_EQ(dialog.m_nPosition, 2);

    // With Reset checked a choice clicked is handed back.
    CDiaResetLineOffset second;
    // Neither member is set before opening, so Reset is on by default. That matters for the next
    // line, since a click on a disabled radio button would do nothing.
    second.OnInitDialog();
    second.PositionRadio(1)->click();
    second.OnOK();
    EXPECT_EQ(second.m_bReset, 1);
    EXPECT_EQ(second.m_nPosition, 1);
}
