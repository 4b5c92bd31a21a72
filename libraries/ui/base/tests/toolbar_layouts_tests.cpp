/*
 * Checks how toolbar layouts are defined, stored, turned into buttons and sized, from the list of
 * command ids up to the width of a combo box. A small command set decides which ids are known, and
 * a layout class backed by a map stands in for persistent storage and records each save. The
 * layout tests define a toolbar first, since reading or storing an undefined id is refused. Many
 * output variables start with junk values, so that a function which leaves its output untouched
 * fails the comparison. The sizing and byte-format tests call free functions and need no layout
 * object.
 */
#include "libraries/ui/base/ToolbarComboSizes.h"
#include "libraries/ui/base/ToolbarLayouts.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
namespace cz = Rux::UI::Customizable;
constexpr std::uint32_t kSep = cz::kToolbarSeparator;

// The three ids here are the whole known vocabulary; 4242 in a later case is unknown because it is
// absent here. The numbers 501 to 503 come back as icon ids in the button plan.
cz::CCommandSetBase LayoutCommandSet()
{
    cz::CCommandSetBase set;
    set.AddCommand(32800, "Open", 501, cz::CCommandSetBase::Button, 0);
    set.AddCommand(3200, "Save", 502, cz::CCommandSetBase::DropDown, 0);
    set.AddCommand(33008, "Display Set", 503, cz::CCommandSetBase::Button, cz::CCommandSetBase::Fixed);
    return set;
}

// Layouts kept in memory the way a derived class keeps them in the registry.
class StoredLayouts : public cz::CToolbarLayouts
{
public:
    using CToolbarLayouts::CToolbarLayouts;
    std::map<int, cz::ToolbarLayout> stored;
    // Holds the id of every save attempt, failed ones included, so a test can tell a refused store
    // from a failed save.
    std::vector<int> saves;
    bool saveResult = true;
    // False means nothing is stored and leaves the layout alone. An entry holding an empty layout
    // returns true, which keeps a toolbar emptied on purpose apart from one never saved.
    bool LoadToolbar(int id, cz::ToolbarLayout& layout) override
    {
        auto it = stored.find(id);
        if (it == stored.end())
            return false;
        layout = it->second;
        return true;
    }
    bool SaveToolbar(int id, const cz::ToolbarLayout& layout) override
    {
        saves.push_back(id);
        if (saveResult)
            stored[id] = layout;
        return saveResult;
    }
};

TEST(ToolbarLayouts, DefineToolbarTakesStoredLayoutOnlyWhenEveryCommandIsKnown)
{
    const cz::CCommandSetBase commands = LayoutCommandSet();
    // The list has no length of its own for the reader: the 0 ends it, so 33008 behind it must not
    // show up in the default layout.
    const std::uint32_t defaults[] = {32800, kSep, 3200, 0, 33008};
    const cz::ToolbarLayout defaultLayout{32800, kSep, 3200};
    struct Case
    {
        const char* name;
        // No value means no entry in the map, whereas an empty layout is an entry; the two cases
        // expect different toolbars.
        std::optional<cz::ToolbarLayout> stored;
        cz::ToolbarLayout current;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, defaultLayout},
        {"valid stored", cz::ToolbarLayout{3200, kSep, kSep, 33008}, {3200, kSep, kSep, 33008}},
        {"stored empty gives an empty toolbar", cz::ToolbarLayout{}, {}},
        {"one unknown command drops the whole layout", cz::ToolbarLayout{3200, 4242, 32800}, defaultLayout},
        {"only separators", cz::ToolbarLayout{kSep}, {kSep}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredLayouts layouts(&commands);
        // Put in place before DefineToolbar, so that the layout is there when the base class asks
        // for it.
        if (c.stored)
            layouts.stored[128] = *c.stored;
        layouts.DefineToolbar(128, defaults);
        cz::ToolbarLayout current{1, 2}, byDefault{1, 2};
        ASSERT_TRUE(layouts.GetToolbar(128, current));
        ASSERT_TRUE(layouts.GetDefaultToolbar(128, byDefault));
        EXPECT_EQ(current, c.current);
        EXPECT_EQ(byDefault, defaultLayout) << "ends at the first 0";
        EXPECT_TRUE(layouts.saves.empty()) << "defining never saves";
    }
}

TEST(ToolbarLayouts, UndefinedIdsAndRedefinition)
{
    const cz::CCommandSetBase commands = LayoutCommandSet();
    StoredLayouts layouts(&commands);
    std::vector<int> ids{7};
    EXPECT_FALSE(layouts.GetToolbarIds(ids));
    EXPECT_TRUE(ids.empty());

    const std::uint32_t first[] = {32800, 0};
    const std::uint32_t second[] = {3200, kSep, 0};
    layouts.DefineToolbar(136, first);
    layouts.DefineToolbar(128, first);
    // Defining 136 again replaces its layout and adds no second id. The ids come back in ascending
    // order, although 136 was defined before 128.
    layouts.DefineToolbar(136, second);
    ASSERT_TRUE(layouts.GetToolbarIds(ids));
    EXPECT_EQ(ids, (std::vector<int>{128, 136}));
    cz::ToolbarLayout layout;
    ASSERT_TRUE(layouts.GetToolbar(136, layout));
    EXPECT_EQ(layout, (cz::ToolbarLayout{3200, kSep}));

    layout = {1};
    EXPECT_FALSE(layouts.GetToolbar(135, layout));
    EXPECT_TRUE(layout.empty()) << "cleared also on failure";
    layout = {1};
    EXPECT_FALSE(layouts.GetDefaultToolbar(135, layout));
    EXPECT_TRUE(layout.empty());
    // An undefined id is refused before any save is attempted, which the empty list of saves
    // shows.
    EXPECT_FALSE(layouts.StoreToolbar(135, {32800}));
    EXPECT_TRUE(layouts.saves.empty());
    EXPECT_FALSE(layouts.IsToolbarDefined(135));
}

TEST(ToolbarLayouts, StoreToolbarSavesAndKeepsLayoutWhenSaveFails)
{
    const cz::CCommandSetBase commands = LayoutCommandSet();
    StoredLayouts layouts(&commands);
    const std::uint32_t defaults[] = {32800, 0};
    layouts.DefineToolbar(128, defaults);
    layouts.saveResult = false;
    // The result is true although the save fails: the new layout still holds in memory, and only
    // the stored copy is missing. The default layout stays as it was defined.
    EXPECT_TRUE(layouts.StoreToolbar(128, {3200, kSep, 32800}));
    EXPECT_EQ(layouts.saves, (std::vector<int>{128}));
    cz::ToolbarLayout layout;
    ASSERT_TRUE(layouts.GetToolbar(128, layout));
    EXPECT_EQ(layout, (cz::ToolbarLayout{3200, kSep, 32800}));
    ASSERT_TRUE(layouts.GetDefaultToolbar(128, layout));
    EXPECT_EQ(layout, (cz::ToolbarLayout{32800}));
}

TEST(ToolbarLayouts, ButtonPlanGivesImagesInLayoutOrder)
{
    const cz::CCommandSetBase commands = LayoutCommandSet();
    std::vector<cz::sToolbarButtonPlan> buttons;
    std::vector<std::uint32_t> ids;
    std::vector<std::int32_t> icons;
    cz::PlanToolbarButtons(commands, {32800, kSep, 3200}, buttons, ids, icons);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0].command, 32800u);
    // Image numbers count buttons, not layout places: the separator takes none, so Save in place 2
    // has image 1. The image number is also the index into ids and icons.
    EXPECT_EQ(buttons[0].image, 0);
    EXPECT_EQ(buttons[0].type, cz::CCommandSetBase::Button);
    EXPECT_EQ(buttons[0].text, "Open");
    EXPECT_EQ(buttons[1].type, cz::CCommandSetBase::Separator);
    EXPECT_EQ(buttons[1].command, 0u);
    EXPECT_EQ(buttons[2].command, 3200u);
    EXPECT_EQ(buttons[2].image, 1);
    EXPECT_EQ(buttons[2].type, cz::CCommandSetBase::DropDown);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{32800, 3200}));
    EXPECT_EQ(icons, (std::vector<std::int32_t>{501, 502}));

    // A repeated command gets an image of its own each time, so icons holds 502 twice. The vectors
    // still hold the first plan here, and the call must replace their contents rather than append.
    cz::PlanToolbarButtons(commands, {3200, 3200, kSep, kSep, 32800}, buttons, ids, icons);
    std::vector<int> images;
    for (const auto& b : buttons)
        if (b.command != 0)
            images.push_back(b.image);
    EXPECT_EQ(images, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(icons, (std::vector<std::int32_t>{502, 502, 501}));
}

TEST(ToolbarLayouts, SizeClassesAndThresholds)
{
    struct SizeCase
    {
        int size, imageW, imageH, buttonW, buttonH;
    };
    // A button is 7 pixels larger than its image each way, so 16 x 15 gives 23 x 22. Classes
    // outside 0 to 4 fall back to class 0.
    const SizeCase sizes[] = {{0, 16, 15, 23, 22}, {1, 24, 24, 31, 31}, {2, 32, 32, 39, 39}, {3, 48, 48, 55, 55},
                              {4, 64, 64, 71, 71}, {5, 16, 15, 23, 22}, {-1, 16, 15, 23, 22}};
    for (const SizeCase& c : sizes)
    {
        SCOPED_TRACE(c.size);
        int w = 0, h = 0;
        cz::GetToolbarImageSize(c.size, w, h);
        EXPECT_EQ(w, c.imageW);
        EXPECT_EQ(h, c.imageH);
        cz::GetToolbarButtonSize(c.size, w, h);
        EXPECT_EQ(w, c.buttonW);
        EXPECT_EQ(h, c.buttonH);
    }
    // The class is the largest one whose image width fits: 47 still gives 2 and 48 gives 3.
    // Anything below 24, negative widths included, gives 0.
    const std::pair<int, int> widths[] = {{0, 0},  {16, 0}, {23, 0}, {24, 1}, {31, 1},  {32, 2},
                                          {47, 2}, {48, 3}, {63, 3}, {64, 4}, {200, 4}, {-3, 0}};
    for (auto [width, size] : widths)
        EXPECT_EQ(cz::ButtonSizeFromImageWidth(width), size) << width;
}

TEST(ToolbarLayouts, StoredFormReadsUpToFirstZeroAndRefusesOversizedValues)
{
    // Each entry takes four bytes, low byte first: 32800 is 0x8020 and is written 20 80 00 00. A
    // closing 0 entry follows, so three entries take 16 bytes.
    auto bytes = cz::WriteStoredToolbarLayout({32800, kSep, 3200});
    EXPECT_EQ(bytes,
              (std::vector<std::uint8_t>{0x20, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x0C, 0, 0, 0, 0, 0, 0}));
    cz::ToolbarLayout layout{9};
    ASSERT_TRUE(cz::ReadStoredToolbarLayout(bytes.data(), bytes.size(), layout));
    EXPECT_EQ(layout, (cz::ToolbarLayout{32800, kSep, 3200}));

    // Entries after the 0 are not part of the layout; a ragged tail is ignored.
    const std::uint8_t after[] = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};
    ASSERT_TRUE(cz::ReadStoredToolbarLayout(after, sizeof after, layout));
    EXPECT_EQ(layout, (cz::ToolbarLayout{1}));
    const std::uint8_t ragged[] = {1, 0, 0, 0, 2, 0};
    ASSERT_TRUE(cz::ReadStoredToolbarLayout(ragged, sizeof ragged, layout));
    EXPECT_EQ(layout, (cz::ToolbarLayout{1}));

    // A full block needs no closing 0. One byte more is refused and the layout cleared, although a
    // ragged tail is ignored in shorter data.
    std::vector<std::uint8_t> full(cz::kStoredToolbarEntries * 4, 0x11);
    ASSERT_TRUE(cz::ReadStoredToolbarLayout(full.data(), full.size(), layout));
    EXPECT_EQ(layout.size(), cz::kStoredToolbarEntries);
    full.push_back(0);
    EXPECT_FALSE(cz::ReadStoredToolbarLayout(full.data(), full.size(), layout));
    EXPECT_TRUE(layout.empty());
}

TEST(ToolbarComboSizes, WidthFontAndDroppedWidth)
{
    struct Case
    {
        int size, base, percent, font, width;
    };
    // The scaled part is the base less 16, here 94, and 20 is added after scaling: class 0 gives
    // 94 + 20 = 114. Fractions are dropped, so 320.8 becomes 320.
    const Case cases[] = {
        {1, 110, 100, 24, 170},                         // 94 x 1.6 + 20 = 170.4
        {0, 110, 150, 16, 171},                         // 1.5 x 114
        {4, 110, 100, 16, 114},                         // class 4 sizes like class 0
        {2, 110, 100, 32, 208}, {3, 110, 100, 48, 320}, // 94 x 3.2 + 20 = 320.8
        {0, 110, 50, 16, 114},                          // percent 100 or less leaves the width
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        int font = 0;
        double factor = 0;
        cz::GetComboSizeClass(c.size, font, factor);
        EXPECT_EQ(font, c.font);
        EXPECT_EQ(cz::ComboWidthForClass(c.size, c.base, c.percent), c.width);
    }
    // The height grows in proportion to the font: 250 at 16 becomes 250 x 24 / 16 = 375.
    EXPECT_EQ(cz::ComboCreationHeight(24), 375);
    EXPECT_EQ(cz::ComboCreationHeight(16), 250);
    EXPECT_EQ(cz::ComboDroppedWidth(200.0, 24, 170), 300); // 24 / 16 x 200
    EXPECT_EQ(cz::ComboDroppedWidth(100.0, 16, 170), 170); // never narrower than the combo
    // A font of 0 is not scaled by font / 16, which would leave just the combo's own 50.
    EXPECT_EQ(cz::ComboDroppedWidth(100.0, 0, 50), 120);
    // With a first argument of 0 the combo's width is used, and -1 is the answer when that is 0
    // too.
    EXPECT_EQ(cz::ComboDroppedWidth(0.0, 24, 170), 170);
    EXPECT_EQ(cz::ComboDroppedWidth(0.0, 24, 0), -1);
}
} // namespace
