/*
 * Exercises the progress, job number, material and tide source dialogs by calling their handlers
 * directly, without a modal loop. Except for the progress dialog, which is fed reports, a test
 * sets the public members or constructor arguments, calls OnInitDialog to move them into the
 * controls, changes the controls, and calls OnOK to check and read them back. A refused OK leaves
 * the dialog open, so the result code tells the two outcomes apart. Where a fixture is used, boxes
 * supplies queued answers and records the messages, and loops reset it for each case.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "Core/dialogs/ui/DiaJobnumberHistory.h"
#include "Core/dialogs/ui/DiaNewMaterial.h"
#include "Core/dialogs/ui/DiaProgress.h"
#include "Core/dialogs/ui/DiaTideSource.h"
#include "Core/dialogs/ui/tests/dialogs_fixture.h"
#include "platform/kits/grid/GridCtrl.h"

using namespace dialogs_test;
using Rux::Dredging::CMaterial;
using Rux::Dredging::CMaterialCollection;

// The steps run on one dialog, so each depends on the one before. Percentages round to the nearest
// whole number: 0.004 stays at 0 and 0.005 becomes 1. Texts are taken over only when the
// percentage changes, which is why "Exporting" first appears at 1 %. The first report is shown
// although the bar already stands at 0.
TEST(DiaProgress, PercentStepsAndCancel)
{
    CDiaProgress dialog;
    EXPECT_EQ(dialog.Bar()->value(), 0);
    struct Step
    {
        double fraction;
        const char* message;
        const char* percent;
        const char* shownMessage;
    } steps[] = {
        {0.0, "Erasing...", "0 %", "Erasing..."},
        {0.004, "Exporting", "0 %", "Erasing..."}, // same percent: nothing redrawn
        {0.005, "Exporting", "1 %", "Exporting"},
        {0.5, "Exporting", "50 %", "Exporting"},
        {1.0, "Done", "100 %", "Done"},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.fraction);
        EXPECT_TRUE(dialog.OnProgress({s.fraction, s.message, s.message}));
        EXPECT_EQ(dialog.PercentText()->text().toStdString(), s.percent);
        EXPECT_EQ(dialog.MessageText()->text().toStdString(), s.shownMessage);
        EXPECT_EQ(dialog.windowTitle().toStdString(), s.shownMessage);
    }
    EXPECT_EQ(dialog.Bar()->value(), 100);
}

TEST(DiaProgress, CancelStopsTheWorkAtTheNextReport)
{
    // A run of 1000 reports that presses Cancel once 30 % are done: the
    // report that follows returns false, and the dialog stays open.
    CDiaProgress dialog;
    // The dialog has to be shown, as the checks below ask whether it is still visible after Cancel
    // and Esc.
    dialog.show();
    int stoppedAt = -1;
    for (int i = 0; i <= 1000; ++i)
    {
        // The click comes before report 300 is made, so reports 0 to 299 return true and number
        // 300 is the first to return false.
        if (i == 300)
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        if (!dialog.OnProgress({i / 1000.0, "Modifying records...", "Modifying records..."}))
        {
            stoppedAt = i;
            break;
        }
    }
    EXPECT_EQ(stoppedAt, 300);
    EXPECT_TRUE(dialog.isVisible());
    // Repeats the 30 % of the last report. The shortcut for an unchanged percentage must not hide
    // the cancel, or work that reports in tiny steps would run on until the next whole percent.
    EXPECT_FALSE(dialog.OnProgress({0.3, "", ""})) << "an unchanged percent still answers stop";
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible()) << "Esc does not close it either";
    dialog.EnableCancel(false);
    EXPECT_FALSE(dialog.CancelButton()->isEnabled());
    EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
}

// OnInitDialog highlights row 0, but that does not count as a choice: m_chosen stays empty and
// Select stays disabled, so a job number cannot be accepted unnoticed.
TEST(DiaJobnumberHistory, OnlyAClickChooses)
{
    {
        CDiaJobnumberHistory dialog;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.List()->count(), 0);
        EXPECT_FALSE(dialog.SelectButton()->isEnabled());
    }
    CDiaJobnumberHistory dialog;
    dialog.m_jobNumbers = {"24-117", "24-090", "23-511"};
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.List()->count(), 3);
    EXPECT_EQ(dialog.List()->currentRow(), 0);
    EXPECT_FALSE(dialog.SelectButton()->isEnabled()) << "the highlight alone chooses nothing";
    EXPECT_TRUE(dialog.m_chosen.empty());

    // Moves to row 1 because row 0 is already current, and Qt signals no change when the current
    // row is set again.
    dialog.List()->setCurrentRow(1);
    EXPECT_EQ(dialog.m_chosen, "24-090");
    EXPECT_TRUE(dialog.SelectButton()->isEnabled());
    dialog.SelectButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    CDiaJobnumberHistory twice;
    twice.m_jobNumbers = {"A", "B"};
    twice.OnInitDialog();
    twice.List()->setCurrentRow(1);
    // A double click accepts at once with the current choice; Select is not needed.
    twice.OnDblClk();
    EXPECT_EQ(twice.m_chosen, "B");
    EXPECT_EQ(twice.result(), QDialog::Accepted);
}

struct NewMaterial : DialogFixture
{
    // Writes only the cell in the value column. No edit handler is called, so the dialog picks the
    // text up in OnOK.
    void SetValue(CDiaNewMaterial& dialog, CDiaNewMaterial::eParameter p, const char* text)
    {
        dialog.Grid()->SetItemText(dialog.RowOf(p), 1, text);
    }
};

// A new material may not keep the placeholder name, and a name already in the list needs a Yes.
// With a material to edit, the same clash raises no question: Clay renamed to Sand is accepted
// straight away.
TEST_F(NewMaterial, ChecksNameAndOverwrite)
{
    CMaterialCollection list;
    CMaterial clay("Clay");
    list.AddOrReplace(clay);
    list.AddOrReplace(CMaterial("Sand"));

    struct Case
    {
        const char* name;
        bool editing;
        // One reply for each question expected; empty where no question should come up or where
        // the box is only a notice.
        std::deque<int> answers;
        bool accepted;
        const char* message;
    } cases[] = {
        {"<New>", false, {}, false, "Description is not set properly, please rename."},
        {"Clay", false, {IDNO}, false, "The material \"Clay\" already exists, overwrite?"},
        {"Clay", false, {IDYES}, true, "The material \"Clay\" already exists, overwrite?"},
        {"Gravel", false, {}, true, nullptr},
        {"Sand", true, {}, true, nullptr}, // an edited one renamed like another: no question
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        boxes->texts.clear();
        boxes->answers = c.answers;
        // The second argument selects the mode: null starts a new material, a pointer edits that
        // one.
        CDiaNewMaterial dialog(&list, c.editing ? &clay : nullptr);
        dialog.OnInitDialog();
        SetValue(dialog, CDiaNewMaterial::kMaterialType, c.name);
        dialog.OnOK();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.message)
        {
            ASSERT_EQ(boxes->texts.size(), 1u);
            EXPECT_EQ(boxes->texts[0], c.message);
        }
        else
            EXPECT_TRUE(boxes->texts.empty());
    }
}

// Values are shown with three decimals in rows that start at 1, below the header. Code has no row
// of its own, so it must be carried from the given material to the returned one, or an edit would
// lose the 42.
TEST_F(NewMaterial, ShowsAndReadsTheCoefficients)
{
    CMaterial rock("Rock");
    rock.Code = 42;
    rock.DragAlongCoefficient = 0.25;
    rock.DragAcrossCoefficient = 2;
    rock.StoneDiameter = 0.5;
    rock.SolidDensity = 2.65;
    rock.InSituDensity = 2.1;
    // No list is given, so there are no names to clash with and OK goes through without a
    // question.
    CDiaNewMaterial dialog(nullptr, &rock);
    dialog.OnInitDialog();
    CGridCtrl* grid = dialog.Grid();
    const struct
    {
        CDiaNewMaterial::eParameter p;
        const char* label;
        const char* shown;
    } rows[] = {
        {CDiaNewMaterial::kMaterialType, "Material Type", "Rock"},
        {CDiaNewMaterial::kDragAlong, "Drag Along Coefficient", "0.250"},
        {CDiaNewMaterial::kDragAcross, "Drag Across Coefficient", "2.000"},
        {CDiaNewMaterial::kRockDiameter, "Rock Diameter [m]", "0.500"},
        {CDiaNewMaterial::kSolidDensity, "Abs. Solid Density [Tons/m3]", "2.650"},
        {CDiaNewMaterial::kInSituDensity, "Abs. In Situ Density [Tons/m3]", "2.100"},
    };
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        EXPECT_EQ(dialog.RowOf(rows[i].p), int(i) + 1);
        EXPECT_EQ(grid->GetItemText(int(i) + 1, 0).toStdString(), rows[i].label);
        EXPECT_EQ(grid->GetItemText(int(i) + 1, 1).toStdString(), rows[i].shown);
    }
    EXPECT_EQ(grid->GetFocusRow(), 1);
    EXPECT_EQ(grid->GetFocusCol(), 1);

    SetValue(dialog, CDiaNewMaterial::kDragAlong, "lots");
    SetValue(dialog, CDiaNewMaterial::kSolidDensity, "1.8");
    dialog.OnOK();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const CMaterial& out = dialog.GetMaterial();
    EXPECT_EQ(out.DragAlongCoefficient, 0.0) << "letters read as 0";
    EXPECT_EQ(out.SolidDensity, 1.8);
    EXPECT_EQ(out.DragAcrossCoefficient, 2.0);
    EXPECT_EQ(out.Code, 42) << "the hidden integer is kept";

    CDiaNewMaterial fresh(nullptr, nullptr);
    fresh.OnInitDialog();
    EXPECT_EQ(fresh.Grid()->GetItemText(1, 1).toStdString(), "<New>");
    // Row 4 is the rock diameter, which starts at 0.1 for a new material.
    EXPECT_EQ(fresh.Grid()->GetItemText(4, 1).toStdString(), "0.100");
}

// Adds nothing to the fixture but gives both tide tests its recorded message boxes.
struct TideSource : DialogFixture
{};

// The minimum must be strictly below the maximum, so 2 and 2 are refused. The range is checked
// even with clipping off: 5 and 1 are refused, while "x" and 1 pass as 0 and 1.
TEST_F(TideSource, ClippingRange)
{
    struct Case
    {
        int enabled;
        const char* min;
        const char* max;
        bool accepted;
    } cases[] = {
        {1, "2", "2", false}, {1, "3", "-1", false}, {1, "-1.5", "3", true}, {0, "5", "1", false}, // off: still checked
        {0, "x", "1", true},                                                                       // letters read as 0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.min) + ".." + c.max);
        boxes->texts.clear();
        DiaTideSourceClipping dialog("ft");
        // Has to be set before OnInitDialog, which enables or disables the edits from it. setText
        // works on a disabled edit too, so the cases with clipping off can still enter a range.
        dialog.m_bEnabled = c.enabled;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.MinimumEdit()->isEnabled(), c.enabled != 0);
        dialog.MinimumEdit()->setText(c.min);
        dialog.MaximumEdit()->setText(c.max);
        dialog.OnOK();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(boxes->texts.size(), c.accepted ? 0u : 1u);
        if (!c.accepted)
        {
            EXPECT_EQ(boxes->texts[0], "Clipping range is invalid.");
        }
    }

    DiaTideSourceClipping dialog("ft");
    // m_bEnabled is left alone and starts off, so the box first shows the off text; one click
    // changes the text and enables the edits.
    dialog.m_dMinimum = -2;
    dialog.m_dMaximum = 4.5;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.MinimumEdit()->text(), "-2.00");
    EXPECT_EQ(dialog.EnabledCheck()->text().toStdString(), kTideClippingOffText);
    dialog.EnabledCheck()->click();
    EXPECT_EQ(dialog.EnabledCheck()->text().toStdString(), kTideClippingOnText);
    EXPECT_TRUE(dialog.MaximumEdit()->isEnabled());
    dialog.ApplyCheck()->click();
    dialog.OnOK();
    EXPECT_EQ(dialog.m_bEnabled, 1);
    EXPECT_EQ(dialog.m_bApplyToEnabled, 1);
    EXPECT_EQ(dialog.m_dMaximum, 4.5);
}

// Choosing a type changes m_nFilterType and the gate edit at once, while the width is taken only
// on OK. After the refused -0.5 the edit goes back to 1.50, the value still held in m_dGateWidth.
TEST_F(TideSource, FilteringGate)
{
    DiaTideSourceFiltering dialog;
    dialog.m_nFilterType = DiaTideSourceFiltering::kNoFilter;
    dialog.m_dGateWidth = 1.5;
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.TypeCombo()->count(), 2);
    EXPECT_EQ(dialog.TypeCombo()->itemText(1), "Gate Filter");
    EXPECT_EQ(dialog.TypeCombo()->currentIndex(), 0);
    EXPECT_FALSE(dialog.GateEdit()->isEnabled());
    dialog.TypeCombo()->setCurrentIndex(1);
    EXPECT_TRUE(dialog.GateEdit()->isEnabled());
    EXPECT_EQ(dialog.m_nFilterType, DiaTideSourceFiltering::kGateFilter);

    dialog.GateEdit()->setText("-0.5");
    dialog.OnOK();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(boxes->texts.size(), 1u);
    EXPECT_EQ(boxes->texts[0], "Gate width cannot be a negative.");
    EXPECT_EQ(dialog.GateEdit()->text(), "1.50") << "the previous width is shown again";

    // Zero is the smallest width accepted, as only negative ones are refused.
    dialog.GateEdit()->setText("0");
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_dGateWidth, 0.0);

    // Opens with the gate filter already chosen, so the edit must be enabled by OnInitDialog
    // itself and not by a change of the combo box.
    DiaTideSourceFiltering gate;
    gate.m_nFilterType = DiaTideSourceFiltering::kGateFilter;
    gate.OnInitDialog();
    EXPECT_EQ(gate.TypeCombo()->currentIndex(), 1);
    EXPECT_TRUE(gate.GateEdit()->isEnabled());
    gate.TypeCombo()->setCurrentIndex(0);
    EXPECT_FALSE(gate.GateEdit()->isEnabled());
}
