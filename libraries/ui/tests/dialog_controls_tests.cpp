// Dialog control helpers: filling and selecting, finding by data and text,
// trees, columns, masks and data exchange.
#include "libraries/ui/DialogControls.h"
#include "libraries/ui/tests/ui_test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

// Fills combo boxes, lists and trees through the helper functions and checks which entry ends up
// selected or found, then runs the helpers that work on a dialog's controls by number and the font
// name collectors. Item data is the key that ties filling, finding and data exchange together. The
// first test keeps refilling one combo box, so its steps depend on their order.
TEST(DialogControls, FillingChoosesTheSelection)
{
    QComboBox combo;
    const DWORD data[] = {10, 20, 30};
    struct Case
    {
        int sel;
        int index;
    };
    // 20 is the data of entry 1; 99 and -1 match no entry, and the selection falls back to entry
    // 0.
    for (const Case& c : {Case{20, 1}, Case{99, 0}, Case{-1, 0}})
    {
        FillComboBox(&combo, QStringList{"a", "b", "c"}, data, true, c.sel);
        EXPECT_EQ(combo.currentIndex(), c.index) << c.sel;
        EXPECT_TRUE(combo.isEnabled());
    }
    // With the flag set, a single entry leaves nothing to choose and the combo box is disabled.
    FillComboBox(&combo, QStringList{"only"}, data, true, -1);
    EXPECT_FALSE(combo.isEnabled());
    QComboBox byText;
    FillComboBox(&byText, QStringList{"Alpha", "beta", "BETA"}, nullptr, false, "Beta");
    // The selecting text is compared without case and the later match wins: "Beta" fits entries 1
    // and 2 and gives 2. FindComboItemByText below does respect case.
    EXPECT_EQ(byText.currentIndex(), 2);
    EXPECT_EQ(GetComboSelText(&byText), "BETA");
    EXPECT_EQ(FindComboItemByText(&byText, "beta"), 1);
    EXPECT_EQ(FindComboItemByText(&byText, "Beta"), -1);
    QComboBox empty;
    EXPECT_EQ(FindComboItemByText(&empty, ""), -1);
    EXPECT_EQ(FindComboItemByData(&combo, 10), 0);

    QListWidget list;
    FillListBox(&list, QStringList{"x", "y"}, data, false, 20);
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(FindListBoxItemByData(&list, 10), 0);
    // Only two texts were given, so the third data value, 30, was attached to no entry.
    EXPECT_EQ(FindListBoxItemByData(&list, 30), -1);

    int v = 0;
    FillComboBox(&combo, QStringList{"a", "b", "c"}, data, false, 30);
    // True reads the control into the variable, false selects the entry whose data equals the
    // variable.
    DDX_CBItemData(true, &combo, v);
    EXPECT_EQ(v, 30);
    v = 10;
    DDX_CBItemData(false, &combo, v);
    EXPECT_EQ(combo.currentIndex(), 0);
    v = 77;
    DDX_CBItemData(false, &combo, v);
    EXPECT_EQ(combo.currentIndex(), -1);
    DDX_CBItemData(true, &combo, v);
    // With nothing selected the read gives 0 and does not leave the old 77 standing.
    EXPECT_EQ(v, 0);
}

TEST(DialogControls, TreesListsAndMasks)
{
    QTreeWidget tree;
    auto* a = new QTreeWidgetItem(&tree, QStringList{"a"});
    auto* b = new QTreeWidgetItem(a, QStringList{"b"});
    auto* deep = new QTreeWidgetItem(b, QStringList{"deep"});
    deep->setData(0, Qt::UserRole, 7);
    auto* later = new QTreeWidgetItem(&tree, QStringList{"later"});
    later->setData(0, Qt::UserRole, 7);
    // The search goes down a branch before it moves to the next top-level item, so the item three
    // levels deep is found ahead of "later".
    EXPECT_EQ(FindTreeItemByData(&tree, 7), deep);
    EXPECT_EQ(FindTreeItemByData(&tree, 8), nullptr);
    // The list search counts top-level items only, so the same value gives row 1 here.
    EXPECT_EQ(FindListCtrlItemByData(&tree, 7), 1);

    QTreeWidget view;
    view.setColumnCount(2);
    view.setHeaderLabels({"", ""});
    for (const char* t : {"pear", "Apple", "banana"})
        new QTreeWidgetItem(&view, QStringList{t, ""});
    EXPECT_EQ(GetListColumnCount(&view), 2);
    AutoSizeListColumns(&view, -1);
    EXPECT_GE(view.columnWidth(1), 10);
    SortListCtrl(&view, 0, true, false);
    EXPECT_EQ(view.topLevelItem(0)->text(0), "Apple");
    SortListCtrl(&view, 0, false, true);
    EXPECT_EQ(view.topLevelItem(0)->text(0), "pear");
    EXPECT_EQ(view.topLevelItem(2)->text(0), "Apple");

    QWidget dlg;
    auto* edit = new QLineEdit(&dlg);
    SetDlgItemId(edit, 1001);
    edit->setText("secret");
    EXPECT_EQ(SetPasswordMask(&dlg, 1001, false), 1);
    // Both calls return 1, so the result tells that the control was found, not that its mask
    // changed. Only the display is masked: six letters, six stars.
    EXPECT_EQ(SetPasswordMask(&dlg, 1001, true), 1);
    EXPECT_EQ(edit->displayText(), "******");
    EXPECT_EQ(SetPasswordMask(&dlg, 999, true), 0);
    EXPECT_EQ(EnableDlgItem(&dlg, 1001, false), 1);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(ShowDlgItem(nullptr, 1001, true), 0);

    QStringList names;
    // The last argument is the wanted font type; the raster font does not have it and is left out.
    CollectFontName({"Scalable", "Scalable Regular", TRUETYPE_FONTTYPE}, names, TRUETYPE_FONTTYPE);
    CollectFontName({"Bitmap", "Bitmap", RASTER_FONTTYPE}, names, TRUETYPE_FONTTYPE);
    CollectFontFullName({"Scalable", "Scalable Regular", TRUETYPE_FONTTYPE}, names, TRUETYPE_FONTTYPE);
    EXPECT_EQ(names, (QStringList{"Scalable", "Scalable Regular"}));
}
