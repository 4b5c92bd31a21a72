// The quick-blocking setup: edits land in the dialog's own copy (bounds
// kept in order, steps never negative), "Defaults..." asks first, and the
// caller's map changes only through what it reads after OK.
#include "Core/dialogs/ui/DiaQuickBlockingSetup.h"
#include "Core/dialogs/ui/tests/dialogs_fixture.h"

#include "platform/kits/grid/GridCtrl.h"

#include <QLineEdit>

using dialogs_test::DialogFixture;

namespace
{
// Lets the cases name a parameter kind instead of a grid row, so they do not depend on where the
// kind is listed.
struct QuickBlockingSetup : DialogFixture
{
    // The grid row of a kind.
    static int RowOf(const CDiaQuickBlockingSetup& dialog, int kind)
    {
        // Row 0 is the header, so the search starts at 1.
        for (int row = 1; row < dialog.Grid()->GetRowCount(); ++row)
            if (dialog.KindOfRow(row) == kind)
                return row;
        // Edit passes this on unchecked, so callers must name a kind that the grid lists.
        return -1;
    }
    static void Edit(CDiaQuickBlockingSetup& dialog, int kind, int col, const char* text)
    {
        const int row = RowOf(dialog, kind);
        // Setting the text changes only the cell. OnEndEdit then takes it into the parameters and
        // writes the accepted value back, so it has to come second.
        dialog.Grid()->SetItemText(row, col, text);
        dialog.OnEndEdit(row, col);
    }
};
} // namespace

TEST_F(QuickBlockingSetup, GridShowsTheMapAndEditsKeepBoundsInOrder)
{
    CBlockParamMap caller;
    // Only the description is set here; a default map already holds the other entries, as the
    // lookup of the depth at the end of the test shows.
    caller[BlockParameterQuality].description = "Beam quality";
    CDiaQuickBlockingSetup dialog(24, caller);
    dialog.OnInitDialog();
    CGridCtrl& grid = *dialog.Grid();
    ASSERT_EQ(grid.GetRowCount(), 6);
    EXPECT_EQ(grid.GetItemText(0, 4), "Step Size");
    const char* names[] = {"Depth", "Range", "Sector", "Quality", "Intensity"};
    for (int row = 1; row <= 5; ++row)
    {
        EXPECT_EQ(dialog.KindOfRow(row), row);
        EXPECT_EQ(grid.GetItemText(row, 0), names[row - 1]);
    }
    EXPECT_EQ(grid.GetItemText(3, 2), "-90.00");
    EXPECT_EQ(grid.GetItemText(4, 1), "Beam quality");
    EXPECT_EQ(dialog.HeightEdit()->text(), "24");

    // The cases share one dialog and build on each other. The first raises the depth minimum to
    // 10; the second then types 5 as maximum, the two are swapped to 5 and 10, and the edited cell
    // shows 10.00 instead of the 5 typed. A negative step loses its sign, so -2 becomes 2.
    const struct
    {
        int kind, col;
        const char* text;
        double minimum, maximum, step;
        const char* shown;
    } cases[] = {
        {BlockParameterDepth, 2, "10", 10, 1000, 2, "10.00"},
        {BlockParameterDepth, 3, "5", 5, 10, 2, "10.00"}, // the maximum below the minimum: swapped
        {BlockParameterRange, 4, "-2", 0, 10000, 2, "2.00"},
        {BlockParameterSector, 2, "abc", 0, 90, 10, "0.00"}, // no number reads as 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Edit(dialog, c.kind, c.col, c.text);
        const sBlockParameter& p = dialog.Parameters().at(static_cast<eBlockParameter>(c.kind));
        EXPECT_EQ(p.minimum, c.minimum);
        EXPECT_EQ(p.maximum, c.maximum);
        EXPECT_EQ(p.step, c.step);
        EXPECT_EQ(grid.GetItemText(RowOf(dialog, c.kind), c.col), c.shown);
    }
    Edit(dialog, BlockParameterIntensity, 1, "Backscatter");
    EXPECT_EQ(dialog.Parameters().at(BlockParameterIntensity).description, "Backscatter");
    dialog.OnEndEdit(0, 2); // the header row changes nothing
    EXPECT_EQ(dialog.Parameters().size(), 5u);
    // The caller's map is a different object and was not touched.
    EXPECT_EQ(caller.at(BlockParameterDepth).minimum, 0.0);
}

// No keeps the caller's step of 7 and the height of 44. Yes replaces the whole working map with a
// default one and the height with 30, so the caller's own step is dropped too.
TEST_F(QuickBlockingSetup, DefaultsAskFirstAndOkNeedsAnIntegerHeight)
{
    CBlockParamMap caller;
    caller[BlockParameterDepth].step = 7;
    CDiaQuickBlockingSetup dialog(44, caller);
    dialog.OnInitDialog();

    boxes->answers = {IDNO};
    dialog.OnDefaults();
    ASSERT_EQ(boxes->texts.size(), 1u);
    EXPECT_EQ(boxes->texts[0], "Set Defaults?");
    EXPECT_EQ(dialog.Parameters().at(BlockParameterDepth).step, 7.0);
    EXPECT_EQ(dialog.HeightEdit()->text(), "44");

    boxes->answers = {IDYES};
    dialog.OnDefaults();
    EXPECT_EQ(dialog.Parameters(), CBlockParamMap());
    EXPECT_EQ(dialog.HeightEdit()->text(), "30");
    EXPECT_EQ(dialog.Grid()->GetItemText(1, 4), "2.00");
    // The defaults take effect without OK, whereas a typed height is checked in OnOK.
    EXPECT_EQ(dialog.RowHeight(), 30);

    // A refused height leaves the dialog usable, so the same object can accept 36 on the next try.
    dialog.HeightEdit()->setText("tall");
    dialog.OnOK();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(boxes->texts.back(), "Please enter an integer.");
    dialog.HeightEdit()->setText("36");
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.RowHeight(), 36);
}
