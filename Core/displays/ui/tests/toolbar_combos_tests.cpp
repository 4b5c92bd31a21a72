// The main toolbar's choosers, offscreen.
#include "Core/displays/DisplaySet.h"
#include "Core/displays/ui/ToolbarCombos.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/ui/ToolbarDefinition.h"

#include <QMainWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{
namespace fs = std::filesystem;
namespace cz = Rux::UI::Customizable;

std::vector<std::string> ComboItems(const QComboBox& combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo.count(); ++i)
        items.push_back(combo.itemText(i).toStdString());
    return items;
}

// The Display and Computation toolbars of a frame at size class 1.
struct ChooserFrame
{
    // Declared before the frame, so the command set is destroyed after the frame and the toolbars
    // in it.
    cz::CCommandSetBase commands;
    QMainWindow frame;
    // Plain pointers, since addToolBar() makes the frame the parent of both toolbars and it
    // deletes them with itself.
    cz::CDynamicToolBar* display = nullptr;
    cz::CDynamicToolBar* computation = nullptr;
    ChooserFrame()
    {
        // at() throws if fewer than two icons are registered, so the frame needs the resource
        // icons to be there.
        const auto& icons = CRuxResourceBitmaps::GetRegisteredIcons();
        commands.AddCommand(33008, "Display Set", icons.at(0), cz::CCommandSetBase::Button, cz::CCommandSetBase::Fixed);
        commands.AddCommand(33010, "Priority Computation", icons.at(1), cz::CCommandSetBase::Button,
                            cz::CCommandSetBase::Fixed);
        cz::CToolbarDefinitionRuxResource defs(&commands, "Toolbars");
        // A layout is a list of command ids ended by 0.
        const std::uint32_t displayLayout[] = {33008, 0};
        const std::uint32_t computationLayout[] = {33010, 0};
        defs.DefineToolbar(137, displayLayout);
        defs.DefineToolbar(138, computationLayout);
        // The toolbar id ties this call to its definition, so DefineToolbar() has to come first.
        display = defs.BuildToolbar(&frame, 137, ButtonSize24, nullptr, 0);
        computation = defs.BuildToolbar(&frame, 138, ButtonSize24, nullptr, 0);
        frame.addToolBar(display);
        frame.addToolBar(computation);
        display->show();
        computation->show();
        frame.show();
    }
};

// Makes real sets on disk, each with one display, and removes them again at the end of the scope.
struct SetFolder
{
    fs::path displays;
    explicit SetFolder(const std::vector<std::string>& names)
    {
        displays = fs::path(testing::TempDir()) / "toolbar_combos_sets" / "Display";
        // The parent folder is removed, not just Display, both here and in the destructor. Doing
        // it first clears what an interrupted run may have left behind.
        fs::remove_all(displays.parent_path());
        for (const std::string& name : names)
        {
            fs::create_directories(displays / name);
            dm::CSet set{CString(name), "", false};
            set.AddDisplay(dm::CDisplay(12, "Nav", true, true));
            // Save() takes the folder that holds the sets, not the set's own subfolder.
            // EXPECT_TRUE is used because the ASSERT macros return from the function and cannot be
            // used in a constructor.
            EXPECT_TRUE(set.Save(CString(displays.string()), true));
        }
    }
    ~SetFolder() { fs::remove_all(displays.parent_path()); }
    CString Folder() const { return CString(displays.string()); }
};

TEST(ToolbarCombos, DisplaySetComboListsSetsAndSelectsIgnoringCase)
{
    ChooserFrame f;
    auto* combo = new CDisplaySetComboBox;
    ASSERT_TRUE(combo->CreateInToolbar(f.display, 33008, ButtonSize24, 110, 100));
    EXPECT_EQ(combo->width(), 170);
    EXPECT_EQ(combo->font().pixelSize(), 24);
    EXPECT_EQ(combo->GetCreationHeight(), 375);

    // A folder that does not exist is no error: the list holds just "<None>", and the stored name
    // finds no match.
    combo->SetFolderAndSelection(CString("/nonexistent/Display"), CString("Survey"));
    EXPECT_EQ(ComboItems(*combo), (std::vector<std::string>{"<None>"}));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_TRUE(combo->GetSelectedSetName().IsEmpty());

    SetFolder sets({"Survey", "Dredging"});
    // The sets were made as Survey, Dredging but are listed sorted after "<None>", which puts
    // Survey at index 2. "survey" finds it, and the name read back has the listed spelling.
    combo->SetFolderAndSelection(sets.Folder(), CString("survey"));
    EXPECT_EQ(ComboItems(*combo), (std::vector<std::string>{"<None>", "Dredging", "Survey"}));
    EXPECT_EQ(combo->currentIndex(), 2);
    // Drawing must be on again once the list has been refilled.
    EXPECT_TRUE(combo->IsRedrawOn());
    EXPECT_EQ(combo->GetSelectedSetName(), CString("Survey"));
    EXPECT_EQ(combo->GetSelection(), CString("Survey")) << "reading the choice stores it";

    combo->setCurrentIndex(0);
    EXPECT_TRUE(combo->GetSelectedSetName().IsEmpty());
    EXPECT_EQ(combo->GetSelection(), CString("Survey")) << "<None> leaves the stored name";

    EXPECT_TRUE(CDisplaySetComboBox::SelectSetByName(combo, CString("DREDGING")));
    EXPECT_EQ(combo->currentIndex(), 1);
    // A failed search also moves the selection: from Dredging at index 1 back to "<None>" at 0.
    EXPECT_FALSE(CDisplaySetComboBox::SelectSetByName(combo, CString("Gone")));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_FALSE(CDisplaySetComboBox::SelectSetByName(combo, CString()));

    // A stored name no longer in the folder selects "<None>" on refill.
    combo->SetFolderAndSelection(sets.Folder(), CString("Old"));
    EXPECT_EQ(combo->currentIndex(), 0);
    // Deleted while the frame still exists; a QObject takes itself out of its parent, so the
    // toolbar will not delete it again.
    delete combo;
}

TEST(ToolbarCombos, ComputationComboPromotesThePickedComputation)
{
    ChooserFrame f;
    auto* combo = new CComputationComboBox;
    ASSERT_TRUE(combo->CreateInToolbar(f.computation, 33010, ButtonSize24, 110, 100));
    combo->SetComputations({});
    EXPECT_EQ(ComboItems(*combo), (std::vector<std::string>{"<None>"}));

    // owned keeps the computations alive, while held is the plain pointer list given to the combo.
    // The combo is deleted before owned goes out of scope.
    std::vector<std::unique_ptr<CAdjustDef>> owned;
    std::vector<CAdjustDef*> held;
    for (const char* name : {"First", "Second", "Third", "Fourth"})
    {
        owned.push_back(std::make_unique<CAdjustDef>(int(owned.size() + 1), CString(name)));
        owned.back()->Record().status = 0; // new computations start outside the priority order
        // The priority is read from held before the push, so the four get 0, 1, 2 and 3, the order
        // in which they are listed.
        owned.back()->Record().priority = int(held.size());
        held.push_back(owned.back().get());
    }
    combo->SetComputations(held);
    EXPECT_EQ(ComboItems(*combo), (std::vector<std::string>{"First", "Second", "Third", "Fourth"}));
    EXPECT_EQ(combo->currentIndex(), 0);

    EXPECT_FALSE(combo->PromoteSelectedComputation()) << "the priority computation already";
    // Promoting index 2 moves Third to the front and shifts those before it down by one, so Fourth
    // keeps its place. The combo then selects the promoted entry at index 0.
    combo->setCurrentIndex(2);
    ASSERT_TRUE(combo->PromoteSelectedComputation());
    EXPECT_EQ(ComboItems(*combo), (std::vector<std::string>{"Third", "First", "Second", "Fourth"}));
    EXPECT_EQ(combo->currentIndex(), 0);
    // Indexed by the order of creation, not by the new list: First goes from 0 to 1, Second from 1
    // to 2, Third from 2 to 0, and Fourth stays at 3.
    const int priorities[] = {1, 2, 0, 3};
    for (std::size_t i = 0; i < owned.size(); ++i)
        EXPECT_EQ(owned[i]->Record().priority, priorities[i]) << i;

    // SetText() replaces the list with a single text and drops the computations, so there is
    // nothing left to promote. An empty text is shown as "<None>".
    combo->SetText(CString("Third"));
    EXPECT_EQ(ComboItems(*combo), (std::vector<std::string>{"Third"}));
    EXPECT_TRUE(combo->GetComputations().empty());
    EXPECT_FALSE(combo->PromoteSelectedComputation());
    combo->SetText(CString());
    EXPECT_EQ(ComboItems(*combo), (std::vector<std::string>{"<None>"}));
    delete combo;
}
} // namespace
