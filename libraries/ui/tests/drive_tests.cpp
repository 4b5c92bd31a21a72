// The program grid driven offscreen with the mouse and keys, as an operator
// works a setup page: editors open, take typing and end with a key that the
// page receives; checks, drop-downs, dates, masked angles and buttons.
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/GridCellMaskedEdit.h"
#include "libraries/ui/MaskedEdt.h"
#include "libraries/ui/tests/ui_test_support.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace
{

// Gives each test a fresh shown grid with spies on the start of an edit, its end and clicks. Tests
// define the cells they need through Def, act on them with real mouse and key events, and read the
// outcome from the cell and from the spies.
class DriveTest : public ::testing::Test
{
protected:
    ShownGrid s;
    QGridCtrl& g = s.grid;
    std::unique_ptr<QSignalSpy> begins;
    std::unique_ptr<QSignalSpy> ends;
    std::unique_ptr<QSignalSpy> clicks;

    void SetUp() override
    {
        // 40 rows are more than the window shows, which the wheel test needs in order to scroll.
        // The spies are made after this call, so they hold nothing from the set-up.
        g.InitGrid(40, 3, 0, 0, nullptr, false);
        begins = std::make_unique<QSignalSpy>(&g, &CGridCtrl::beginLabelEdit);
        ends = std::make_unique<QSignalSpy>(&g, &CGridCtrl::endLabelEdit);
        clicks = std::make_unique<QSignalSpy>(&g, &CGridCtrl::cellClicked);
    }
    // Replaces whatever cell stood at the position. Callers cast the result to the class that
    // belongs to the flags, and nothing checks that cast.
    CGridCellBase* Def(int r, int c, std::uint32_t flags, const QString& text = {})
    {
        sQGridCellDef d;
        d.row = r;
        d.col = c;
        d.flags = flags;
        d.text = text;
        return g.SetCellDef(d);
    }
    // Focus with one click, open the editor with a second.
    QWidget* OpenByClicks(int r, int c)
    {
        s.Click(r, c);
        s.Click(r, c);
        // Null when the clicks opened no editor, which is what the read-only case relies on.
        return g.GetEditor();
    }
    // An empty list stands for "no edit has ended", so a missing signal shows up as a failed
    // comparison and not as a read from an empty spy.
    QList<QVariant> LastEnd() const { return ends->isEmpty() ? QList<QVariant>{} : ends->last(); }
};

} // namespace

TEST_F(DriveTest, TextEditorEndsWithItsKey)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int vk;
        const char* text;
        int focusRow, focusCol;
    };
    // Return and Tab commit, Escape brings back the old text, and Ctrl+Down commits like the
    // others. Tab moves the focus one column on, from (2, 1) to (2, 2), and Ctrl+Down one row, to
    // (3, 1).
    const Case cases[] = {
        {Qt::Key_Return, {}, VK_RETURN, "typed", 2, 1},
        {Qt::Key_Escape, {}, VK_ESCAPE, "old", 2, 1},
        {Qt::Key_Tab, {}, VK_TAB, "typed", 2, 2},
        {Qt::Key_Down, Qt::ControlModifier, VK_DOWN, "typed", 3, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vk);
        // The cell is defined anew in each round, since the round before may have left "typed" in
        // it and the Escape row expects "old".
        Def(2, 1, GCD_EDIT, "old");
        // The Return and Escape rounds leave the focus on this very cell. Without clearing it, the
        // first of the two clicks would already fall on a focused cell.
        g.SetFocusCell(-1, -1);
        begins->clear();
        auto* ed = qobject_cast<QLineEdit*>(OpenByClicks(2, 1));
        ASSERT_NE(ed, nullptr);
        // The opening is told once, before any typing ends it.
        EXPECT_EQ(begins->size(), 1);
        EXPECT_EQ(begins->value(0), (QList<QVariant>{2, 1}));
        // Selecting everything makes the typed text replace the old one and not join it.
        ed->selectAll();
        QTest::keyClicks(ed, "typed");
        QTest::keyClick(ed, c.key, c.mods);
        EXPECT_FALSE(g.IsEditing());
        ASSERT_FALSE(ends->isEmpty());
        // The signal carries row, column and the key that ended the edit, which is how the page
        // learns what to do next.
        EXPECT_EQ(LastEnd(), (QList<QVariant>{2, 1, c.vk}));
        EXPECT_EQ(g.GetItemText(2, 1), c.text);
        EXPECT_EQ(g.GetFocusRow(), c.focusRow);
        EXPECT_EQ(g.GetFocusCol(), c.focusCol);
    }
    // Down without Ctrl stays in the editor.
    Def(2, 1, GCD_EDIT, "x");
    auto* ed = OpenByClicks(2, 1);
    QTest::keyClick(ed, Qt::Key_Down);
    EXPECT_TRUE(g.IsEditing());
    // Ends the edit from code, with 0 in place of a key, so that the next step starts with no open
    // editor.
    g.EndEditing(0);
    // A typed character on the focused cell starts the editor with it.
    g.SetFocusCell(2, 1);
    QTest::keyClick(&g, Qt::Key_7);
    auto* typed = qobject_cast<QLineEdit*>(g.GetEditor());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->text(), "7");
    QTest::keyClick(typed, Qt::Key_Return);
    EXPECT_EQ(g.GetItemText(2, 1), "7");
    // Read-only cells open nothing.
    Def(4, 1, GCD_INFO, "ro");
    EXPECT_EQ(OpenByClicks(4, 1), nullptr);
}

TEST_F(DriveTest, CheckBoxesToggleByClickAndSpaceUnlessGrey)
{
    auto* chk = static_cast<CGridCellCheck*>(Def(1, 0, GCD_CHECK, "On"));
    auto* grey = static_cast<CGridCellCheck*>(Def(2, 0, GCD_CHECK | GCD_GREY, "Locked"));
    QRect r = g.GetCellRect(1, 0);
    // The box is found from the cell's current rectangle, so the click follows the drawing and no
    // fixed pixel is assumed.
    QPoint box = chk->CheckBoxRect(r).center();
    s.ClickAt(box);
    EXPECT_TRUE(chk->GetCheck());
    // A toggle is reported as the end of an edit although no editor was open; with no key involved
    // the third value is 0.
    EXPECT_EQ(LastEnd(), (QList<QVariant>{1, 0, 0}));
    EXPECT_TRUE(chk->GetState() & GVIS_MODIFIED);
    g.SetFocusCell(1, 0);
    QTest::keyClick(&g, Qt::Key_Space);
    EXPECT_FALSE(chk->GetCheck());
    EXPECT_EQ(ends->size(), 2);
    s.ClickAt(grey->CheckBoxRect(g.GetCellRect(2, 0)).center());
    EXPECT_FALSE(grey->GetCheck());
    // The count staying at 2 shows that the grey cell is silent as well as unchanged.
    EXPECT_EQ(ends->size(), 2);
    // A click beside the box does not toggle, but the page hears the click.
    int before = clicks->size();
    s.ClickAt(QPoint(r.right() - 3, r.center().y()));
    EXPECT_FALSE(chk->GetCheck());
    EXPECT_EQ(clicks->size(), before + 1);
}

TEST_F(DriveTest, ComboChoiceByItemData)
{
    QStringList opts{"Low", "Medium", "High"};
    // Runs parallel to the texts: 500 is the third value and belongs to "High".
    std::vector<std::uint32_t> data{5, 50, 500};
    sQGridCellDef d;
    d.row = 3;
    d.col = 1;
    d.flags = GCD_COMBO;
    d.text = "Low";
    d.options = &opts;
    d.itemData = &data;
    g.SetCellDef(d);
    g.SetFocusCell(3, 1);
    QTest::keyClick(&g, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(g.GetEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Low");
    // The choice is made by data, and both the cell's text and its data must follow on commit.
    combo->setCurrentIndex(combo->findData(QVariant::fromValue<uint>(500)));
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(g.GetItemText(3, 1), "High");
    EXPECT_EQ(g.GetComboItemData(3, 1), 500);
    EXPECT_EQ(LastEnd(), (QList<QVariant>{3, 1, VK_RETURN}));
}

TEST_F(DriveTest, DateAndTimeTypedInOverwriteMode)
{
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = 7;
    st.wHour = 10;
    st.wMinute = 20;
    sQGridCellDef d;
    d.row = 1;
    d.col = 1;
    d.flags = GCD_DATE;
    d.time = &st;
    g.SetCellDef(d);
    // The same definition and time serve a second cell; only the flags decide whether the date or
    // the time of day is shown. The seconds were never set and stay 0 from the initialiser.
    d.row = 2;
    d.flags = GCD_TIME;
    g.SetCellDef(d);
    EXPECT_EQ(g.GetItemText(1, 1), "2024-03-07");
    EXPECT_EQ(g.GetItemText(2, 1), "10:20:00");

    auto* ed = qobject_cast<QDateTimeEdit*>(OpenByClicks(1, 1));
    ASSERT_NE(ed, nullptr);
    // The typing lands in the first section, the year, and overwrites it: 2024 becomes 2025 while
    // month and day stay.
    QTest::keyClicks(ed, "2025");
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(static_cast<CGridCellDateTime*>(g.GetCell(1, 1))->GetTime().date(), QDate(2025, 3, 7));
    EXPECT_EQ(g.GetItemText(1, 1), "2025-03-07");

    ed = qobject_cast<QDateTimeEdit*>(OpenByClicks(2, 1));
    ASSERT_NE(ed, nullptr);
    // Two digits fill the hour: 10:20:00 becomes 14:20:00.
    QTest::keyClicks(ed, "14");
    QTest::keyClick(ed, Qt::Key_Tab);
    EXPECT_EQ(g.GetItemText(2, 1), "14:20:00");
    EXPECT_EQ(LastEnd(), (QList<QVariant>{2, 1, VK_TAB}));
}

TEST_F(DriveTest, MaskedAngleCell)
{
    auto* cell = static_cast<CGridCellMaskedEdit*>(Def(1, 1, GCD_MASKED));
    // The mask has to be set before the text is read, because the text is built from the angle:
    // 12, 30, 0.0 and 'N' give "12;30;00.000 N".
    cell->SetMask(sAngleValue{12, 30, 0.0f, 'N'}, false, 5);
    const QString start = cell->GetText();
    EXPECT_EQ(start, "12;30;00.000 N");
    // Typing starts the edit and overwrites the first digit position.
    g.SetFocusCell(1, 1);
    QTest::keyClick(&g, Qt::Key_5);
    auto* ed = qobject_cast<CMaskedEdt*>(g.GetEditor());
    ASSERT_NE(ed, nullptr);
    // The 5 that opened the editor replaced the 1 and moved the caret to position 1. The X then
    // changes nothing, so the following 1 still replaces the 2 and gives 51.
    EXPECT_EQ(ed->text(), "52;30;00.000 N");
    EXPECT_EQ(ed->cursorPosition(), 1);
    QTest::keyClick(ed, Qt::Key_X); // not a digit: swallowed
    QTest::keyClick(ed, Qt::Key_1);
    EXPECT_EQ(ed->text(), "51;30;00.000 N");
    QTest::keyClick(ed, Qt::Key_Escape);
    // Escape drops all the typing, including the digit that opened the editor.
    EXPECT_EQ(cell->GetText(), start);
    EXPECT_EQ(LastEnd(), (QList<QVariant>{1, 1, 27}));
    EXPECT_FALSE(cell->IsEditing());

    // A mouse start leaves the caret at 0 and types nothing.
    ed = qobject_cast<CMaskedEdt*>(OpenByClicks(1, 1));
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->cursorPosition(), 0);
    EXPECT_EQ(ed->text(), start);
    QTest::keyClicks(ed, "0");
    QTest::keyClick(ed, Qt::Key_End); // typing at the end overwrites the last position
    // The last position holds the hemisphere letter, so S is taken there although the digit
    // positions swallow letters.
    QTest::keyClick(ed, Qt::Key_S);
    EXPECT_EQ(ed->text(), "02;30;00.000 S");
    QTest::keyClick(ed, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(LastEnd(), (QList<QVariant>{1, 1, VK_DOWN}));
    sAngleValue a;
    // The angle is read back from the committed text: "02;30;00.000 S" gives 2, 30 and 'S'.
    cell->GetAngleValue(a, false);
    EXPECT_EQ(a.degrees, 2);
    EXPECT_EQ(a.minutes, 30);
    EXPECT_EQ(a.hemisphere, 'S');

    // A text set on a cell without a layout makes it a text layout.
    auto* plain = static_cast<CGridCellMaskedEdit*>(Def(3, 1, GCD_MASKED));
    plain->SetText("abc");
    EXPECT_EQ(plain->GetMaskKind(), eMaskText);
}

TEST_F(DriveTest, ButtonsByClickSpaceAcceleratorAndWheel)
{
    auto* browse = static_cast<CGridBtnCellBase*>(Def(1, 1, GCD_BROWSE));
    auto* spin = static_cast<CGridBtnCellBase*>(Def(2, 1, GCD_EDIT | GCD_SPIN, "5"));
    auto* open = static_cast<CGridBtnCellBase*>(Def(3, 1, GCD_BUTTON_TEXT, "&Open"));
    auto* dead = static_cast<CGridBtnCellBase*>(Def(4, 1, GCD_BROWSE | GCD_GREY));

    // A single click is enough for a button, while a text cell needs one for the focus and another
    // for the editor.
    s.Click(1, 1);
    EXPECT_EQ(browse->GetLastClickedBtn(), 0);
    EXPECT_EQ(clicks->last(), (QList<QVariant>{1, 1}));
    EXPECT_FALSE(g.IsEditing());
    // The pushed look must be gone once the mouse button is released.
    EXPECT_EQ(browse->GetBtnState(0) & DFCS_PUSHED, 0u);

    // The arrows of a spin cell sit in one column at the right.
    QRect r = g.GetCellRect(2, 1);
    // A quarter of the height from the top falls in the upper arrow, button 0; the same distance
    // from the bottom falls in the lower one, button 1.
    QPoint up(r.right() - 8, r.top() + r.height() / 4);
    QPoint down(r.right() - 8, r.bottom() - r.height() / 4);
    s.ClickAt(down);
    EXPECT_EQ(spin->GetLastClickedBtn(), 1);
    s.ClickAt(up);
    EXPECT_EQ(spin->GetLastClickedBtn(), 0);

    // The wheel over the arrows steps instead of scrolling.
    g.verticalScrollBar()->setValue(0);
    int before = clicks->size();
    // The last press was the up arrow, so beginning with a downward step makes each turn change
    // the pressed button: 1, 0, 1. A step that did nothing would be noticed.
    for (int delta : {-120, 120, -120})
    {
        QWheelEvent w(QPointF(up), QPointF(g.viewport()->mapToGlobal(up)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(g.viewport(), &w);
        EXPECT_EQ(spin->GetLastClickedBtn(), delta > 0 ? 0 : 1);
    }
    EXPECT_EQ(clicks->size(), before + 3);
    EXPECT_EQ(g.verticalScrollBar()->value(), 0);
    // Elsewhere the wheel scrolls.
    QPoint plain = g.GetCellRect(6, 0).center();
    QWheelEvent w(QPointF(plain), QPointF(g.viewport()->mapToGlobal(plain)), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g.viewport(), &w);
    EXPECT_GT(g.verticalScrollBar()->value(), 0);
    // Back to the top, so that the rows used below are in view again.
    g.verticalScrollBar()->setValue(0);

    // Space presses a single button for a moment, then notifies.
    g.SetFocusCell(1, 1);
    before = clicks->size();
    QTest::keyClick(&g, Qt::Key_Space);
    // The press shows at once but the notification comes later, so the pushed state is checked
    // before the event loop runs again in qWaitFor.
    EXPECT_TRUE(browse->GetBtnState(0) & DFCS_PUSHED);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks->size() == before + 1; }, 1000));
    EXPECT_FALSE(browse->GetBtnState(0) & DFCS_PUSHED);

    // The accelerator letter of a caption presses its button.
    g.SetFocusCell(3, 1);
    before = clicks->size();
    QTest::keyClick(&g, Qt::Key_O);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks->size() == before + 1; }, 1000));
    EXPECT_EQ(open->GetLastClickedBtn(), 0);
    // The tip is the caption without its accelerator mark.
    EXPECT_EQ(open->GetTipText(), "Open");

    // An inactive button does not press.
    s.Click(4, 1);
    // -1 means that no button of the cell was ever pressed.
    EXPECT_EQ(dead->GetLastClickedBtn(), -1);
    EXPECT_EQ(dead->GetBtnState(0), DFCS_BUTTONPUSH | DFCS_INACTIVE);

    // The narrow "..." leaves the text editable to its left.
    Def(5, 1, GCD_EDIT | GCD_BROWSE, "path");
    QRect pr = g.GetCellRect(5, 1);
    s.ClickAt(QPoint(pr.left() + 10, pr.center().y()));
    s.ClickAt(QPoint(pr.left() + 10, pr.center().y()));
    auto* ed = qobject_cast<QLineEdit*>(g.GetEditor());
    ASSERT_NE(ed, nullptr);
    // The editor covers only the text part and ends more than 16 pixels before the cell's right
    // edge, which keeps the button reachable.
    EXPECT_LT(ed->geometry().right(), pr.right() - 16);
    QTest::keyClick(ed, Qt::Key_Escape);
}

// Works on button cells without a grid: set-up, layout and radio behaviour need only a cell, the
// shared button data and a rectangle.
TEST(BtnCell, SetupAndLayout)
{
    CGridBtnCell c;
    CBtnDataBase data;
    c.SetBtnDataBase(&data);
    struct Setup
    {
        int index;
        int align;
        bool ok;
        int count;
    };
    // All rows act on one cell, so the counts carry over. Refused calls leave the count at 0;
    // index 0 makes it 1, and index 2 makes it 3, because the count follows the highest index and
    // includes the skipped 1.
    const Setup setups[] = {{1, 0, false, 0}, {4, 2, false, 0}, {-1, 2, false, 0},
                            {0, 3, false, 0}, {0, 2, true, 1},  {2, 1, true, 3}};
    for (const auto& st : setups)
    {
        EXPECT_EQ(c.SetupBtn(st.index, DFC_BUTTON, DFCS_BUTTONPUSH, st.align, 10, false, "b"), st.ok) << st.index;
        EXPECT_EQ(c.GetBtnCount(), st.count) << st.index;
    }
    QFontMetrics fm{QFont()};
    CGridBtnCell spin;
    spin.SetBtnDataBase(&data);
    spin.SetupBtn(0, DFC_SCROLL, DFCS_SCROLLUP, kBtnAlignRight, 16, false, {});
    spin.SetupBtn(1, DFC_SCROLL, DFCS_SCROLLDOWN, kBtnAlignRight, 16, false, {});
    QRect rect(0, 0, 100, 20);
    // Both arrows are 16 wide and share one column at 100 - 16 = 84, each with half of the height
    // of 20. The text keeps 3 pixels of margin on both sides: 84 - 6 = 78.
    SBtnLayout l = spin.Layout(rect, fm);
    EXPECT_EQ(l.button[0], QRect(84, 0, 16, 10));
    EXPECT_EQ(l.button[1], QRect(84, 10, 16, 10));
    EXPECT_EQ(l.text, QRect(3, 0, 78, 20));
    CGridBtnCell fill;
    fill.SetBtnDataBase(&data);
    fill.SetupBtn(0, DFC_BUTTON, DFCS_BUTTONPUSH, kBtnAlignFill, 0, false, "Browse...");
    l = fill.Layout(rect, fm);
    // A filling button ignores its width of 0, takes the whole rectangle and leaves no room for
    // text.
    EXPECT_EQ(l.button[0], rect);
    EXPECT_TRUE(l.text.isEmpty());
    // Radio members: pressing one clears the others.
    CGridBtnCell radio;
    radio.SetBtnDataBase(&data);
    radio.SetupBtn(0, DFC_BUTTON, DFCS_BUTTONRADIO, kBtnAlignLeft, 0, false, "a");
    radio.SetupBtn(1, DFC_BUTTON, DFCS_BUTTONRADIO, kBtnAlignLeft, 0, false, "b");
    radio.ClickBtn(0, 1, nullptr);
    radio.ClickBtn(1, 1, nullptr);
    EXPECT_EQ(radio.GetBtnState(0) & DFCS_CHECKED, 0u);
    EXPECT_TRUE(radio.GetBtnState(1) & DFCS_CHECKED);
    EXPECT_EQ(radio.GetTipText(), "");
}
