// The toolbar combo box, offscreen.
#include "libraries/ui/DynamicComboBox.h"
#include "libraries/ui/ToolbarDefinition.h"

#include <QAbstractItemView>
#include <QMainWindow>
#include <QTest>

#include <QFontInfo>

#include <gtest/gtest.h>

namespace
{
namespace cz = Rux::UI::Customizable;

// The smallest usable combo box: Refill hands over a list that the test may set, and no item data.
class FixedListCombo : public cz::CDynamicComboBox
{
public:
    std::vector<QString> texts;
    void Refill() override { Fill(texts, true); }
};

// A frame with a Display toolbar: a button, the set command, a button.
struct ComboFrame
{
    // Declared before the frame and therefore destroyed after it, so the commands outlive the
    // toolbar built from them.
    cz::CCommandSetBase commands;
    QMainWindow frame;
    cz::CDynamicToolBar* toolbar = nullptr;
    explicit ComboFrame(int size = ButtonSize24)
    {
        const auto& icons = CRuxResourceBitmaps::GetRegisteredIcons();
        commands.AddCommand(32825, "Display Manager", icons.at(0), cz::CCommandSetBase::Button, 0);
        commands.AddCommand(33008, "Display Set", icons.at(1), cz::CCommandSetBase::Button, cz::CCommandSetBase::Fixed);
        commands.AddCommand(32826, "Options", icons.at(2), cz::CCommandSetBase::Button, 0);
        cz::CToolbarDefinitionRuxResource defs(&commands, "Toolbars");
        // The 0 ends the list of commands.
        const std::uint32_t layout[] = {32825, 33008, 32826, 0};
        defs.DefineToolbar(137, layout);
        toolbar = defs.BuildToolbar(&frame, 137, size, nullptr, 0);
        frame.addToolBar(toolbar);
        toolbar->show();
        frame.resize(800, 200);
        // The frame has to be shown, since the tests look at visibility and at the positions of
        // laid out widgets.
        frame.show();
    }
};

TEST(DynamicComboBox, SitsOverItsCommandWithSizeOfTheClass)
{
    ComboFrame f;
    // A plain pointer, because the combo box changes parents below: the toolbar is its parent
    // while it sits there, and the test deletes it at the end.
    auto* combo = new FixedListCombo;
    // Command 4711 is not on the toolbar. The failed call leaves the combo box as it was, and the
    // same object is used for the next try.
    EXPECT_FALSE(combo->CreateInToolbar(f.toolbar, 4711, ButtonSize24, 110, 100));
    EXPECT_FALSE(combo->IsCreated());
    ASSERT_TRUE(combo->CreateInToolbar(f.toolbar, 33008, ButtonSize24, 110, 100));
    EXPECT_EQ(combo->GetCommandId(), 33008u);
    EXPECT_EQ(combo->GetComboWidth(), 170);
    EXPECT_EQ(combo->GetFontHeight(), 24);
    EXPECT_EQ(combo->GetCreationHeight(), 375);
    EXPECT_EQ(combo->width(), 170);
    EXPECT_EQ(combo->font().pixelSize(), 24);
    // Arial where it is installed, else the window's own family (never a
    // substitute that differs from the rest of the window).
    const bool arial = QFontInfo(QFont("Arial")).exactMatch();
    EXPECT_EQ(combo->font().family(), arial ? QString("Arial") : f.toolbar->font().family());
    EXPECT_EQ(combo->parentWidget(), f.toolbar);
    // Lets the pending layout and show events run before visibility and positions are read.
    QApplication::processEvents();
    EXPECT_TRUE(combo->isVisible());

    // The button became a separator: the combo stands between its neighbours.
    std::vector<std::uint32_t> buttons;
    // Separators are not reported, so 33008 is missing from the list, yet its place still counts
    // as index 1. The right neighbour is therefore action 2.
    f.toolbar->GetButtonCommands(buttons);
    EXPECT_EQ(buttons, (std::vector<std::uint32_t>{32825, 32826}));
    const QWidget* left = f.toolbar->widgetForAction(f.toolbar->GetButtonAction(0));
    const QWidget* right = f.toolbar->widgetForAction(f.toolbar->GetButtonAction(2));
    EXPECT_GT(combo->x(), left->x());
    EXPECT_LT(combo->x(), right->x());

    // Off the toolbar and back on; the toolbar going away hands it back too.
    combo->DestroyCombo();
    // Without a parent the combo box survives the deletion of the toolbar that follows.
    EXPECT_EQ(combo->parentWidget(), nullptr);
    EXPECT_FALSE(combo->IsCreated());
    delete f.toolbar;
    f.toolbar = nullptr;
    ComboFrame g(ButtonSize16);
    ASSERT_TRUE(combo->CreateInToolbar(g.toolbar, 33008, ButtonSize16, 110, 150));
    EXPECT_EQ(combo->GetComboWidth(), 171);
    EXPECT_EQ(combo->GetFontHeight(), 16);
    // This time the toolbar is deleted with the combo box still on it. A child would normally be
    // deleted too, but it must come back without a parent, or the delete at the end would free it
    // twice.
    delete g.toolbar;
    g.toolbar = nullptr;
    EXPECT_EQ(combo->parentWidget(), nullptr);
    delete combo;
}

TEST(DynamicComboBox, FillGivesItemDataAndDropDownWidth)
{
    ComboFrame f;
    // Declared after the frame, so it goes first, while its toolbar still exists.
    auto combo = std::make_unique<FixedListCombo>();
    ASSERT_TRUE(combo->CreateInToolbar(f.toolbar, 33008, ButtonSize24, 110, 100));

    // Only two data values for five entries: the rest take their own index, 2, 3 and 4, as data.
    combo->Fill({"a", "b", "c", "d", "e"}, {70, 71}, true);
    ASSERT_EQ(combo->count(), 5);
    const std::uint32_t want[] = {70, 71, 2, 3, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(combo->itemData(i).toUInt(), want[i]) << i;
    EXPECT_EQ(combo->GetDroppedWidth(), 170) << "short entries: as wide as the combo";
    EXPECT_TRUE(combo->IsRedrawOn());

    const QString longText(80, QChar('W'));
    // Fills from standard strings without data, so the index serves as data again. The 80 wide
    // letters push the list beyond the 170 pixels of the combo box.
    combo->Fill(std::vector<std::string>{"x", longText.toStdString()}, false);
    EXPECT_EQ(combo->itemData(1).toUInt(), 1u);
    EXPECT_GT(combo->GetDroppedWidth(), 170);
    EXPECT_GE(combo->view()->minimumWidth(), combo->GetDroppedWidth());
    EXPECT_FALSE(combo->IsRedrawOn()) << "frozen until the caller switches redraw on";
    const int wide = combo->GetDroppedWidth();

    // The width measured for the long text stays, although there are no entries left to need it.
    combo->Fill(std::vector<QString>{}, {}, false);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(combo->GetDroppedWidth(), wide) << "an empty fill keeps the list width";
    combo->SetRedraw(true);
    EXPECT_TRUE(combo->IsRedrawOn());
}
} // namespace
