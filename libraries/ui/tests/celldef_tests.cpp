// The cell-definition convention in both forms: flag words to classes,
// colours, read-only state and buttons, fixed cells, and the style step.
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/GridCellDef.h"
#include "libraries/ui/GridCellMaskedEdit.h"
#include "libraries/ui/tests/ui_test_support.h"

#include <gtest/gtest.h>

namespace
{

// One row of a flag table: flags and text go into the definition, the other fields are what the
// resulting cell must report. The rows are filled by position, so a new field belongs at the end,
// or every row of both tables has to change with it.
struct DefCase
{
    const char* what;
    std::uint32_t flags;
    const char* text;
    const char* cls;
    int back; // system colour index, -1 = kit default
    bool readOnly;
    int buttons;
    const char* caption0;
    int align0;
};

// ASSERT_NE leaves only this function on a null cell; the calling loop carries on with its own
// checks. Caption and alignment are compared for button 0 only, and not at all when buttons is 0,
// which is why plain rows can hold "" and 0 there.
void ExpectCell(CGridCellBase* cell, const DefCase& c, const QPalette& pal)
{
    ASSERT_NE(cell, nullptr);
    EXPECT_STREQ(cell->GetClassName(), c.cls);
    if (c.back >= 0)
        EXPECT_EQ(cell->GetBackClr(), SysColor(c.back, pal));
    else
        EXPECT_EQ(cell->GetBackClr(), kGridClrDefault);
    EXPECT_EQ(cell->IsReadOnly(), c.readOnly);
    auto* btn = dynamic_cast<CGridBtnCellBase*>(cell);
    // A cell that is not a button cell counts as having 0 buttons, so one field covers both "no
    // button cell" and "how many".
    EXPECT_EQ(btn ? btn->GetBtnCount() : 0, c.buttons);
    if (btn && c.buttons > 0)
    {
        EXPECT_EQ(btn->GetBtnText(0), c.caption0);
        EXPECT_EQ(btn->GetBtnAlign(0), c.align0);
    }
}

} // namespace

TEST(CellDef, ControlFormFlagTable)
{
    // Combined flags do not simply add up. Browse turns an edit or a combo into a button cell:
    // next to edit it is a narrow "..." with alignment 2, while alone or with combo it is
    // "Browse..." with alignment 0. Grey with info takes the button face colour here, but the info
    // colour in the free form.
    const DefCase cases[] = {
        {"label stays editable", GCD_LABEL, "L", "CGridCell", COLOR_BTNFACE, false, 0, "", 0},
        {"edit", GCD_EDIT, "E", "CGridCell", COLOR_BTNHIGHLIGHT, false, 0, "", 0},
        {"check", GCD_CHECK, "", "CGridCellCheck", COLOR_INFOBK, true, 0, "", 0},
        {"combo", GCD_COMBO, "", "CGridCellCombo", COLOR_BTNHIGHLIGHT, false, 0, "", 0},
        {"edit+browse narrow", GCD_EDIT | GCD_BROWSE, "x", "CGridBtnCell", COLOR_BTNHIGHLIGHT, false, 1, "...", 2},
        {"browse fills", GCD_BROWSE, "", "CGridBtnCell", -1, false, 1, "Browse...", 0},
        {"combo+browse is a button", GCD_COMBO | GCD_BROWSE, "", "CGridBtnCell", COLOR_BTNHIGHLIGHT, false, 1,
         "Browse...", 0},
        {"grey info", GCD_GREY | GCD_INFO, "", "CGridCell", COLOR_BTNFACE, true, 0, "", 0},
        {"info combo", GCD_INFO | GCD_COMBO, "", "CGridCellCombo", COLOR_BTNFACE, true, 0, "", 0},
        {"info browse", GCD_INFO | GCD_BROWSE, "", "CGridBtnCell", COLOR_BTNHIGHLIGHT, true, 1, "...", 2},
        {"info masked", GCD_INFO | GCD_MASKED, "", "CGridCellMaskedEdit", COLOR_BTNFACE, true, 0, "", 0},
        {"caption", GCD_CAPTION, "", "CGridCell", COLOR_INACTIVECAPTION, true, 0, "", 0},
        {"spin grey", GCD_SPIN | GCD_GREY, "1", "CGridBtnCell", COLOR_BTNFACE, true, 2, "", 2},
        {"url", GCD_URL, "http://x", "CGridURLCell", -1, false, 0, "", 0},
        {"text button empty", GCD_BUTTON_TEXT, "", "CGridBtnCell", -1, false, 1, "", 0},
        {"text button", GCD_BUTTON_TEXT, "&Open", "CGridBtnCell", -1, false, 1, "&Open", 0},
        {"time", GCD_TIME, "", "CGridCellDateTime", COLOR_BTNHIGHLIGHT, false, 0, "", 0},
        {"masked", GCD_MASKED, "", "CGridCellMaskedEdit", COLOR_BTNHIGHLIGHT, false, 0, "", 0},
    };
    QGridCtrl g;
    g.setPalette(DistinctPalette());
    g.InitGrid(1, 1, 0, 0, nullptr, false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row starts from a newly initialised grid, so its result does not lean on the cell
        // the row before left behind.
        g.InitGrid(1, 1, 0, 0, nullptr, false);
        sQGridCellDef d;
        d.flags = c.flags;
        d.text = c.text;
        ExpectCell(g.SetCellDef(d), c, g.palette());
        // The control form keeps the whole word on the cell, combined bits included, and row and
        // col left unset must mean cell (0, 0).
        EXPECT_EQ(g.GetCell(0, 0)->GetDefFlags(), c.flags);
    }
    // Spin arrows stay active while the text is grey.
    auto* spin = dynamic_cast<CGridBtnCellBase*>(g.GetCell(0, 0));
    g.InitGrid(1, 1, 0, 0, nullptr, false);
    sQGridCellDef d;
    d.flags = GCD_SPIN | GCD_GREY;
    spin = dynamic_cast<CGridBtnCellBase*>(g.SetCellDef(d));
    ASSERT_NE(spin, nullptr);
    // For button 0 only the inactive bit is tested. Button 1 is compared as a whole state, so an
    // inactive bit there would fail the test too.
    EXPECT_EQ(spin->GetBtnState(0) & DFCS_INACTIVE, 0u);
    EXPECT_EQ(spin->GetBtnState(1), DFCS_SCROLLDOWN);
    EXPECT_EQ(spin->GetBtnWidth(0), 16);
    EXPECT_EQ(spin->GetTextClr(), SysColor(COLOR_GRAYTEXT, g.palette()));
    // The table above has already made several button cells in this same grid. The count must
    // still be 1, so button data may not pile up over InitGrid calls.
    EXPECT_EQ(g.GetOwnedButtonDataCount(), 1);
    // A row outside the one-row grid gives a null cell, so callers that compute positions have to
    // check the result.
    d.row = 5;
    EXPECT_EQ(g.SetCellDef(d), nullptr);
}

// Runs the free function over the rows where it matters to know both forms: here a label is
// read-only, grey info has the info background, and an empty text button, which has its own flag,
// gets "..." as its caption.
TEST(CellDef, FreeFormFlagTable)
{
    const DefCase cases[] = {
        {"label read-only", GCD_LABEL, "L", "CGridCell", COLOR_BTNFACE, true, 0, "", 0},
        {"grey info", GCD_GREY | GCD_INFO, "", "CGridCell", COLOR_INFOBK, true, 0, "", 0},
        {"text button empty", GCD_BUTTON_TEXT_FREE, "", "CGridBtnCell", -1, false, 1, "...", 0},
        {"edit+browse", GCD_EDIT | GCD_BROWSE, "", "CGridBtnCell", COLOR_BTNHIGHLIGHT, false, 1, "...", 2},
        {"combo", GCD_COMBO, "", "CGridCellCombo", COLOR_BTNHIGHLIGHT, false, 0, "", 0},
    };
    CGridCtrl g;
    // The button data belongs to the caller in this form: it is a local, handed by address to the
    // grid set-up and to each definition.
    CBtnDataBase shared;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        InitGridCtrl(&g, 1, 1, &shared, nullptr, 0, 0, false);
        sGridCellDef d;
        d.grid = &g;
        d.btnData = &shared;
        d.flags = c.flags;
        d.text = c.text;
        SetGridCellDef(d);
        // No palette is set on this grid, so the expected colours come from FusionPalette() and
        // not from a test palette.
        ExpectCell(g.GetCell(0, 0), c, FusionPalette());
        EXPECT_EQ(g.GetCell(0, 0)->GetDefFlags(), 0u); // the free form leaves the word alone
    }
    EXPECT_EQ(shared.GetGrid(), &g);
    EXPECT_FALSE(g.IsRedrawOn()); // the caller switches redrawing on after the fill
}

TEST(CellDef, MarginsImagesAndFixedCells)
{
    QGridCtrl g;
    g.setPalette(DistinctPalette());
    g.InitGrid(5, 2, 1, 1, nullptr, false);
    sQGridCellDef hdr;
    hdr.flags = GCD_HEADER_INFO;
    hdr.row = 0;
    hdr.col = 0;
    // The same flag word gives two colours depending on position: the inactive border colour at
    // the corner in the fixed row, the info colour further down the fixed column.
    EXPECT_EQ(g.SetCellDef(hdr)->GetBackClr(), SysColor(COLOR_INACTIVEBORDER, g.palette()));
    hdr.row = 3;
    EXPECT_EQ(g.SetCellDef(hdr)->GetBackClr(), SysColor(COLOR_INFOBK, g.palette()));
    // The whole state is compared, so a header definition may not add a read-only or other bit to
    // a fixed cell.
    EXPECT_EQ(g.GetCell(3, 0)->GetState(), GVIS_FIXED);

    sQGridCellDef chk;
    chk.row = 1;
    chk.col = 1;
    chk.flags = GCD_CHECK;
    // Read before the definition to have the kit's own margin. The control form must leave it
    // alone for a check cell, while the free form sets 20.
    int kitMargin = g.GetCell(1, 1)->GetMargin();
    EXPECT_EQ(g.SetCellDef(chk)->GetMargin(), kitMargin);
    CGridCtrl free;
    InitGridCtrl(&free, 1, 1, nullptr, nullptr, 0, 0, false);
    sGridCellDef fchk;
    fchk.grid = &free;
    fchk.flags = GCD_CHECK;
    SetGridCellDef(fchk);
    EXPECT_EQ(free.GetCell(0, 0)->GetMargin(), 20);

    struct ImageCase
    {
        const char* text;
        int image;
    };
    for (const ImageCase& c : {ImageCase{"-21", 5}, ImageCase{"abc", 0}, ImageCase{"", 7}})
    {
        SCOPED_TRACE(c.text);
        CGridCellBase* cell = g.GetCell(2, 1);
        // Start from 7 each time, or the last case proves nothing: after "abc" the image is 0, and
        // only the reset shows that empty text keeps the image it finds.
        cell->SetImage(7);
        g.ApplyCellStyle(cell, GCD_IMAGE_FROM_TEXT, c.text, 0, nullptr);
        EXPECT_EQ(cell->GetImage(), c.image);
    }
    sQGridCellDef img;
    img.row = 4;
    img.col = 1;
    // Image 0 is a real index and is applied, while -1 means "leave the image as it is". The 3 set
    // in between shows that -1 neither clears the image nor is stored.
    img.image = 0;
    EXPECT_EQ(g.SetCellDef(img)->GetImage(), 0);
    g.GetCell(4, 1)->SetImage(3);
    img.image = -1;
    EXPECT_EQ(g.SetCellDef(img)->GetImage(), 3);
}

TEST(CellDef, ComboOptionsAndItemData)
{
    QGridCtrl g;
    g.InitGrid(1, 1, 0, 0, nullptr, false);
    QStringList opts{"Off", "On", "Auto"};
    std::vector<std::uint32_t> data{10, 20, 30};
    sQGridCellDef d;
    d.flags = GCD_COMBO;
    d.text = "on";
    d.options = &opts;
    d.itemData = &data;
    d.sort = 1;
    auto* combo = dynamic_cast<CGridCellCombo*>(g.SetCellDef(d));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetStyle(), 0x103u);
    EXPECT_TRUE(combo->GetShowArrow());
    // The text "on" finds the option "On" regardless of case, which is index 1, so its item data
    // is 20.
    EXPECT_EQ(g.GetComboItemData(0, 0), 20);
    // 30 belongs to "Auto", third in the list as given. Index 2 shows that the sort setting does
    // not reorder the options, which would break their pairing with the item data.
    EXPECT_EQ(g.SelectComboItemData(0, 0, 30), 2);
    EXPECT_EQ(g.GetItemText(0, 0), "Auto");
    // Unknown item data returns -1 and also empties the cell text, so a failed selection does not
    // keep the old choice.
    EXPECT_EQ(g.SelectComboItemData(0, 0, 99), -1);
    EXPECT_EQ(g.GetItemText(0, 0), "");
    // One data value for three options: the mismatch leaves the combo with no options at all
    // rather than a partly paired list.
    std::vector<std::uint32_t> shortData{1};
    d.itemData = &shortData;
    combo = dynamic_cast<CGridCellCombo*>(g.SetCellDef(d));
    EXPECT_TRUE(combo->GetOptions().isEmpty());
    // Options without item data take their indexes, in both forms.
    d.itemData = nullptr;
    d.sort = 0;
    d.text = "Auto";
    g.SetCellDef(d);
    EXPECT_EQ(g.GetComboItemData(0, 0), 2);
    CGridCtrl free;
    InitGridCtrl(&free, 1, 1, nullptr, nullptr, 0, 0, false);
    sGridCellDef fd;
    fd.grid = &free;
    fd.flags = GCD_COMBO;
    fd.options = &opts;
    SetGridCellDef(fd);
    EXPECT_EQ(static_cast<CGridCellCombo*>(free.GetCell(0, 0))->GetItemData(), (std::vector<std::uint32_t>{0, 1, 2}));
    d.flags = GCD_EDIT;
    g.SetCellDef(d);
    // On the same edit cell one reader gives -1 and the other 1, so the two cannot be swapped for
    // each other.
    EXPECT_EQ(g.GetComboItemData(0, 0), -1);
    EXPECT_EQ(g.GetComboItemData1(0, 0), 1);
}

TEST(CellDef, ReadingNumbersBack)
{
    QGridCtrl g;
    g.InitGrid(1, 1, 0, 0, nullptr, false);
    // Here in is the variable before the call, out the variable after it, and shown the cell text
    // after it, since a read can change both.
    struct IntCase
    {
        const char* text;
        bool allowNeg;
        std::int32_t in;
        bool ok;
        std::int32_t out;
        const char* shown;
    };
    // Spaces are skipped, so " 1 2" reads as 12. A refused "-5" returns false yet still stores -5.
    // Text without a number keeps the caller's value and writes it into the cell, so "abc" with 7
    // becomes "7". Values too large for 32 bits are clamped to the limit and count as success,
    // with the text left as typed.
    const IntCase ints[] = {
        {" 1 2", true, 0, true, 12, " 1 2"},
        {"-5", false, 7, false, -5, "-5"},
        {"abc", true, 7, false, 7, "7"},
        {"", true, 3, false, 3, "3"},
        {"99999999999", true, 0, true, INT32_MAX, "99999999999"},
        {"-99999999999", true, 0, true, INT32_MIN, "-99999999999"},
    };
    for (const auto& c : ints)
    {
        SCOPED_TRACE(c.text);
        g.SetItemText(0, 0, c.text);
        std::int32_t v = c.in;
        EXPECT_EQ(g.GetCellInt(0, 0, v, c.allowNeg), c.ok);
        EXPECT_EQ(v, c.out);
        EXPECT_EQ(g.GetItemText(0, 0), c.shown);
    }
    float f = 0;
    // Reading stops at the second point, so "1.2.3" gives 1.2 and still succeeds.
    g.SetItemText(0, 0, "1.2.3");
    EXPECT_TRUE(g.GetCellFloat(0, 0, f));
    EXPECT_FLOAT_EQ(f, 1.2f);
    double d = 0;
    // A comma is accepted as the decimal separator.
    g.SetItemText(0, 0, "3,5");
    EXPECT_TRUE(g.GetCellDouble(0, 0, d));
    EXPECT_DOUBLE_EQ(d, 3.5);
    d = 2.0;
    // The focus is set first so that its loss can be seen: a failed read writes the old value back
    // with two decimals, "2.00", and clears the focus cell.
    g.SetFocusCell(0, 0);
    g.SetItemText(0, 0, "letters");
    EXPECT_FALSE(g.GetCellDouble(0, 0, d));
    EXPECT_EQ(g.GetItemText(0, 0), "2.00");
    EXPECT_EQ(g.GetFocusRow(), -1);
    std::int32_t untouched = 4;
    // Outside the grid there is no cell to write back to; the read fails and the variable keeps
    // its value.
    EXPECT_FALSE(g.GetCellInt(3, 3, untouched, true));
    EXPECT_EQ(untouched, 4);
}

TEST(CellDef, SizingHelpers)
{
    QGridCtrl g;
    g.InitGrid(2, 1, 0, 0, nullptr, false);
    // Width 0 hides the column. With the last argument true the helper then answers -1, with false
    // it measures as usual.
    g.SetColumnWidth(0, 0);
    EXPECT_EQ(g.GetColumnTextWidth(0, 3, true), -1);
    EXPECT_GT(g.GetColumnTextWidth(0, 3, false), 0);

    ShownGrid s(100, 400);
    s.grid.setFrameShape(QFrame::NoFrame);
    s.grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s.grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s.grid.resize(100, 400);
    s.grid.InitGrid(2, 1, 0, 0, nullptr, false);
    // Frame and scroll bars are off so that the viewport is exactly the widget size. This check is
    // fatal because the fitted sizes below depend on it.
    ASSERT_EQ(s.grid.viewport()->size(), QSize(100, 400));
    EXPECT_EQ(s.grid.FitRowsToClient(), 1);
    // Two rows in 400 pixels could take 200 each; 25 shows that the height is not simply shared
    // out.
    EXPECT_EQ(s.grid.GetRowHeight(0), 25);
    EXPECT_EQ(s.grid.GetCell(0, 0)->GetFont()->pixelSize(), 18);

    // Equal widths over grids, and stretching the columns from one on.
    QGridCtrl wide;
    wide.InitGrid(1, 2, 0, 0, nullptr, false);
    wide.SetItemText(0, 0, "a much longer text than the other grid has");
    QGridCtrl narrow;
    narrow.InitGrid(1, 2, 0, 0, nullptr, false);
    narrow.SetItemText(0, 0, "short");
    EXPECT_EQ(EqualizeColumnWidth({&wide, &narrow}, 0), 2);
    // The widest content over both grids sets the width for both, here the long text in the first
    // grid.
    EXPECT_EQ(narrow.GetColumnWidth(0), wide.GetCell(0, 0)->GetCellExtent(wide).width());
    EXPECT_EQ(wide.GetColumnWidth(0), narrow.GetColumnWidth(0));
    narrow.SetColumnWidth(0, 50);
    StretchColumns({&narrow}, 1);
    // Column 0 keeps its 50 pixels and column 1 takes what is left of the viewport.
    EXPECT_EQ(narrow.GetColumnWidth(1), narrow.viewport()->width() - 50);

    g.SetFontHeight(15);
    EXPECT_EQ(g.GetRowHeight(1), 18);
    EXPECT_EQ(g.GetCell(1, 0)->GetFont()->pixelSize(), 15);
    EXPECT_EQ(GetLineTypeName(1), "Single Line");
    EXPECT_EQ(GetLineTypeName(7), "Unknown");
}

// Fills one grid with several kinds of cell, swaps the palette, then checks that content has
// survived while the colours come from the new palette.
TEST(CellDef, PaletteChangeKeepsContentAndRecolours)
{
    QGridCtrl g;
    g.setPalette(DistinctPalette());
    g.InitGrid(3, 4, 1, 0, nullptr, false);
    QStringList opts{"A", "B"};
    std::vector<std::uint32_t> data{1, 2};
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = 7;
    sQGridCellDef d;
    d.row = 1;
    d.col = 0;
    d.flags = GCD_CHECK;
    d.text = "chk";
    // The tick is set on the cell after its definition, so applying the flags and text again would
    // not be enough to bring it back.
    static_cast<CGridCellCheck*>(g.SetCellDef(d))->SetCheck(true);
    d.col = 1;
    d.flags = GCD_DATE;
    d.text = "";
    d.time = &st;
    g.SetCellDef(d);
    d.col = 2;
    d.flags = GCD_COMBO;
    d.text = "B";
    // The definition is reused from cell to cell, so pointers meant for the previous kind are
    // cleared before the next call.
    d.time = nullptr;
    d.options = &opts;
    d.itemData = &data;
    g.SetCellDef(d);
    // Never defined (flags 0): a fixed cell and an ordinary one.
    g.GetCell(0, 3)->SetText("fixed");
    g.GetCell(2, 0)->SetText("never defined");
    // Set directly on the cell, not through a definition. The restyling after the palette change
    // drops it again, as the last check on this cell expects, while the text stays.
    g.GetCell(2, 0)->SetState(GVIS_READONLY);
    // The cell is not a masked one yet; the definition below changes its class, so the pointer has
    // to be taken from SetCellDef.
    auto* masked = dynamic_cast<CGridCellMaskedEdit*>(g.GetCell(1, 3));
    EXPECT_EQ(masked, nullptr);
    d.col = 3;
    d.flags = GCD_MASKED;
    d.options = nullptr;
    d.itemData = nullptr;
    masked = dynamic_cast<CGridCellMaskedEdit*>(g.SetCellDef(d));
    masked->SetMask(sAngleValue{52, 30, 0.0f, 'N'}, false, 7);
    // Saved as the cell formats it, so the later comparison does not depend on the format itself.
    QString angle = masked->GetText();

    g.setPalette(DistinctPalette(5));
    // Cells are fetched from the grid again after the palette change instead of using the pointers
    // taken before it.
    EXPECT_TRUE(static_cast<CGridCellCheck*>(g.GetCell(1, 0))->GetCheck());
    EXPECT_EQ(g.GetCell(1, 0)->GetBackClr(), SysColor(COLOR_INFOBK, DistinctPalette(5)));
    auto* dt = static_cast<CGridCellDateTime*>(g.GetCell(1, 1));
    EXPECT_EQ(dt->GetTime().date(), QDate(2024, 3, 7));
    EXPECT_EQ(dt->GetBackClr(), SysColor(COLOR_BTNHIGHLIGHT, DistinctPalette(5)));
    auto* combo = static_cast<CGridCellCombo*>(g.GetCell(1, 2));
    EXPECT_EQ(combo->GetOptions(), opts);
    // "B" still leads to 2, so the choice and the item data have both survived, not just the
    // option list.
    EXPECT_EQ(g.GetComboItemData(1, 2), 2);
    EXPECT_EQ(g.GetCell(0, 3)->GetText(), "fixed");
    EXPECT_EQ(g.GetCell(0, 3)->GetBackClr(), SysColor(COLOR_INACTIVEBORDER, DistinctPalette(5)));
    EXPECT_EQ(g.GetCell(2, 0)->GetText(), "never defined");
    EXPECT_EQ(g.GetCell(2, 0)->GetTextClr(), SysColor(COLOR_BTNTEXT, DistinctPalette(5)));
    EXPECT_FALSE(g.GetCell(2, 0)->IsReadOnly());
    auto* m2 = static_cast<CGridCellMaskedEdit*>(g.GetCell(1, 3));
    EXPECT_EQ(m2->GetText(), angle);
    sAngleValue back;
    // Reading the angle back shows that the mask still works as an angle, beyond the text being
    // equal.
    m2->GetAngleValue(back, false);
    EXPECT_EQ(back.degrees, 52);
    EXPECT_EQ(back.minutes, 30);
}
