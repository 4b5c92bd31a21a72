// The toolbar customiser, driven as the operator would.
#include "platform/suite/qt/ToolbarCustomizer.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
namespace cz = Rux::UI::Customizable;
constexpr std::uint32_t kCzSep = cz::CToolbarCustomizer::kSeparator;

// Keeps the row order, so a comparison checks the order of the entries as well as their names.
std::vector<std::string> CustomizerListTexts(const QListWidget& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(list.item(i)->text().toStdString());
    return texts;
}

// Commands 1 to 3 on offer; 9 is fixed (on the toolbar, never offered).
struct CustomizerFixture
{
    cz::CToolbarCustomizer dialog;
    CustomizerFixture()
    {
        dialog.SetCommands({1, 2, 3}, {}, {"Open", "Save", "Print"}, {1, 1, 1});
        // The third argument is the layout shown at the start, the fourth the default that Reset
        // brings back. 9 is fixed because SetCommands() was not given it.
        dialog.SetToolbar(135, "Setup", {1, kCzSep, 9}, {1, 2});
        dialog.show();
    }
};

TEST(ToolbarCustomizer, OperatorEditsLayoutAndOkReturnsIt)
{
    CustomizerFixture f;
    // Open is missing here because command 1 is already on the toolbar.
    EXPECT_EQ(CustomizerListTexts(*f.dialog.AvailableList()), (std::vector<std::string>{"Save", "Print"}));
    EXPECT_EQ(f.dialog.GetLayout(), (std::vector<std::uint32_t>{1, kCzSep, 9}));

    // The fixed command cannot be taken off.
    f.dialog.LayoutList()->setCurrentRow(2);
    EXPECT_FALSE(f.dialog.RemoveButton()->isEnabled());

    // Print after Open, then the separator goes, then Print moves to the top.
    f.dialog.LayoutList()->setCurrentRow(0);
    // Row numbers refer to the list as it stands: with Save and Print on offer, row 1 is Print,
    // command 3.
    f.dialog.AvailableList()->setCurrentRow(1);
    QTest::mouseClick(f.dialog.AddButton(), Qt::LeftButton);
    EXPECT_EQ(f.dialog.GetLayout(), (std::vector<std::uint32_t>{1, 3, kCzSep, 9}));
    EXPECT_EQ(CustomizerListTexts(*f.dialog.AvailableList()), (std::vector<std::string>{"Save"}));
    // Print went in at row 1, which pushed the separator to row 2.
    f.dialog.LayoutList()->setCurrentRow(2);
    QTest::mouseClick(f.dialog.RemoveButton(), Qt::LeftButton);
    // The layout is now 1, 3, 9, so row 1 is Print, and one step up swaps it with Open.
    f.dialog.LayoutList()->setCurrentRow(1);
    QTest::mouseClick(f.dialog.UpButton(), Qt::LeftButton);
    EXPECT_EQ(f.dialog.GetLayout(), (std::vector<std::uint32_t>{3, 1, 9}));
    QTest::mouseClick(f.dialog.SeparatorButton(), Qt::LeftButton);
    // The selection followed Print to row 0, so the separator lands at row 1 and becomes the
    // selected entry itself.
    EXPECT_EQ(f.dialog.GetLayout(), (std::vector<std::uint32_t>{3, kCzSep, 1, 9})) << "after the selected entry";
    EXPECT_EQ(f.dialog.LayoutList()->currentRow(), 1);

    std::vector<std::pair<int, std::vector<std::uint32_t>>> result;
    EXPECT_FALSE(f.dialog.GetCustomizedToolbars(result)) << "nothing before OK";
    f.dialog.accept();
    ASSERT_TRUE(f.dialog.GetCustomizedToolbars(result));
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].first, 135);
    EXPECT_EQ(result[0].second, (std::vector<std::uint32_t>{3, kCzSep, 1, 9}));
}

TEST(ToolbarCustomizer, ResetRestoresDefaultsAndCancelReturnsNothing)
{
    CustomizerFixture f;
    QTest::mouseClick(f.dialog.ResetButton(), Qt::LeftButton);
    // Reset replaces the whole layout: the separator and the fixed 9 go too, and Save moves from
    // the offer to the toolbar.
    EXPECT_EQ(f.dialog.GetLayout(), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(CustomizerListTexts(*f.dialog.AvailableList()), (std::vector<std::string>{"Print"}));
    f.dialog.reject();
    // Starts with an entry in it, so the last check shows that a refused call empties the caller's
    // vector.
    std::vector<std::pair<int, std::vector<std::uint32_t>>> result{{1, {}}};
    EXPECT_FALSE(f.dialog.GetCustomizedToolbars(result));
    EXPECT_TRUE(result.empty());
}
// The lists beside the ids may come shorter (the frame hands no images):
// missing entries show as empty, and nothing is read past their ends.
TEST(ToolbarCustomizer, ShortListsAndAppendingWithoutSelection)
{
    cz::CToolbarCustomizer dialog;
    dialog.SetCommands({1, 2, 3}, {}, {"Open"}, {});
    dialog.SetToolbar(128, "Main", {}, {});
    dialog.show();
    // Only command 1 has a name; 2 and 3 keep their rows, with blank text, and can still be picked
    // by row.
    EXPECT_EQ(CustomizerListTexts(*dialog.AvailableList()), (std::vector<std::string>{"Open", "", ""}));
    EXPECT_FALSE(dialog.AddButton()->isEnabled()) << "nothing picked on offer";
    EXPECT_FALSE(dialog.DownButton()->isEnabled());

    // With no toolbar button selected, additions go to the end.
    dialog.AvailableList()->setCurrentRow(2);
    QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
    // Row -1 clears the selection, so the next addition has no entry to go after.
    dialog.LayoutList()->setCurrentRow(-1);
    // Taking command 3 left 1 and 2 on offer, so row 0 is command 1.
    dialog.AvailableList()->setCurrentRow(0);
    QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.GetLayout(), (std::vector<std::uint32_t>{3, 1}));
    dialog.LayoutList()->setCurrentRow(0);
    QTest::mouseClick(dialog.DownButton(), Qt::LeftButton);
    // The selection moves along with command 3 to the last row, which is why Down is disabled
    // next.
    EXPECT_EQ(dialog.GetLayout(), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_FALSE(dialog.DownButton()->isEnabled()) << "the last button goes no further";
}
} // namespace
