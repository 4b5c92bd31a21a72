// The erase-layers dialog's check list and the sounding-grid page's
// "Clear Layers.." on a generated grid.
#include <gtest/gtest.h>

#include "Core/setup/session/ui/DiaEraseLayerRuxGrid.h"
#include "libraries/ui/CheckListBoxEx.h"

using namespace Rux::SessionSetup;

// Each case starts from the same three entries, lets one action change the list, then calls OnOK
// and compares the erase flags with the expected picks. The list is sorted without regard to case
// while the entries keep their own order, so a list row is not an entry index: row 0 shows "A",
// which is entries[1], and ticking it gives {false, true, false}.
TEST(EraseLayersDialog, SortedListWritesThePicksBack)
{
    std::vector<sLayerEraseEntry> entries = {{0, "b", false, false}, {1, "A", false, false}, {2, "c", false, false}};
    struct Case
    {
        const char* what;
        std::function<void(CDiaEraseLayerRuxGrid&)> act;
        std::vector<bool> picked;
    } cases[] = {
        {"tick A",
         [](CDiaEraseLayerRuxGrid& d) { d.List().item(0)->setCheckState(Qt::Checked); },
         {false, true, false}},
        {"select all", [](CDiaEraseLayerRuxGrid& d) { d.SetAllChecks(true); }, {true, true, true}},
        {"unselect all",
         [](CDiaEraseLayerRuxGrid& d) {
             d.SetAllChecks(true);
             d.SetAllChecks(false);
         },
         {false, false, false}},
        {"double click toggles", [](CDiaEraseLayerRuxGrid& d) { d.OnListDblClk(2); }, {false, false, true}},
        {"indeterminate counts",
         [](CDiaEraseLayerRuxGrid& d) { d.List().item(1)->setCheckState(Qt::PartiallyChecked); },
         {true, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The entries outlive the loop and OnOK writes into them, so the last case's picks must go
        // before the next dialog is built.
        for (auto& e : entries)
            e.erase = false;
        CDiaEraseLayerRuxGrid dialog(entries, nullptr);
        ASSERT_EQ(dialog.List().count(), 3);
        EXPECT_EQ(dialog.List().item(0)->text(), "A");
        EXPECT_EQ(dialog.List().item(1)->text(), "b");
        EXPECT_EQ(dialog.List().item(2)->text(), "c");
        c.act(dialog);
        dialog.OnOK();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ((std::vector<bool>{entries[0].erase, entries[1].erase, entries[2].erase}), c.picked);
    }
}
