/*
 * Fills command tables by hand and checks what the lookups return and how they treat the lists
 * they are given. Most list calls append to what the caller already holds, so the tests start with
 * a marker value in each list and expect it to survive, except where the list is cleared first.
 * The return value reports on the table or on the ids asked for, not on how many entries were
 * written.
 */
#include "libraries/ui/base/CommandSet.h"

#include <gtest/gtest.h>

namespace
{
using Rux::UI::Customizable::CCommandSetBase;

// 100 and 300 customisable, 200 fixed, 400 carries only the second exclusion.
CCommandSetBase MixedCommandSet()
{
    CCommandSetBase set;
    // Added out of id order, so that the sorted results below are not just the order of insertion.
    set.AddCommand(300, "Three", 33, CCommandSetBase::DropDown, 0);
    set.AddCommand(100, "One", 11, CCommandSetBase::Button, 0);
    set.AddCommand(200, "Two", 22, CCommandSetBase::Button, CCommandSetBase::Fixed);
    set.AddCommand(400, "Four", 44, CCommandSetBase::DropDownWithArrow, CCommandSetBase::Excluded);
    return set;
}

TEST(CommandSet, AddTwiceKeepsSecondValuesAndSetNeedsKnownId)
{
    CCommandSetBase set;
    EXPECT_TRUE(set.AddCommand(5, "first", 1, CCommandSetBase::Button, 0));
    // Adding a known id succeeds and replaces all its values; no second entry appears.
    EXPECT_TRUE(set.AddCommand(5, "second", 2, CCommandSetBase::DropDown, CCommandSetBase::Fixed));
    std::string text;
    std::int32_t icon = 0, type = 0, flags = 0;
    ASSERT_TRUE(set.GetCommand(5, text, icon, type, flags));
    EXPECT_EQ(text, "second");
    EXPECT_EQ(icon, 2);
    EXPECT_EQ(type, CCommandSetBase::DropDown);
    EXPECT_EQ(flags, CCommandSetBase::Fixed);
    std::vector<std::uint32_t> ids;
    set.GetCustomizableCommands(ids);
    EXPECT_TRUE(ids.empty()) << "one entry, now fixed";

    // Changing an unknown id fails and must not create it.
    EXPECT_FALSE(set.SetCommand(6, "x", 9, 1, 0));
    EXPECT_FALSE(set.HasCommand(6));
    EXPECT_TRUE(set.SetCommand(5, "third", 3, CCommandSetBase::Button, 0));
    ASSERT_TRUE(set.GetCommand(5, text, icon, type));
    EXPECT_EQ(text, "third");

    // An unknown id leaves the outputs as they were.
    text = "keep";
    // Values that no command here has, so any write to the outputs would show.
    icon = 77;
    type = 78;
    EXPECT_FALSE(set.GetCommand(6, text, icon, type));
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(icon, 77);
    EXPECT_EQ(type, 78);
}

TEST(CommandSet, FiltersAppendInIdOrderAndReportWhetherTableHoldsAny)
{
    const CCommandSetBase mixed = MixedCommandSet();
    CCommandSetBase allFixed;
    allFixed.AddCommand(7, "x", 1, 1, CCommandSetBase::Fixed);
    const CCommandSetBase empty;

    struct Case
    {
        const char* name;
        const CCommandSetBase* set;
        // Only the Fixed flag keeps a command out, so 400 with its other flag stays in.
        std::vector<std::uint32_t> customizable; // appended after a kept 9
        // Any flag keeps a command out, which leaves 100 and 300.
        std::vector<std::uint32_t> unflagged;    // the list is cleared first
        // 200 is fixed and 999 unknown, so both drop out.
        std::vector<std::uint32_t> filtered;     // of {100, 200, 400, 999}
        // True as soon as the table holds a command, even when nothing passes the filter, as in
        // the all fixed case.
        bool any;
    };
    const Case cases[] = {
        {"mixed", &mixed, {9, 100, 300, 400}, {100, 300}, {9, 100, 400}, true},
        {"all fixed", &allFixed, {9}, {}, {9}, true},
        {"empty", &empty, {9}, {}, {9}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> ids{9};
        EXPECT_EQ(c.set->GetCustomizableCommands(ids), c.any);
        EXPECT_EQ(ids, c.customizable);
        ids = {9};
        EXPECT_EQ(c.set->GetUnflaggedCommands(ids), c.any);
        EXPECT_EQ(ids, c.unflagged);
        ids = {9};
        // The ids are passed out of order, yet 100 is expected before 400: the result follows the
        // table and not the request.
        EXPECT_EQ(c.set->FilterCustomizableCommands({400, 200, 100, 999}, ids), c.any);
        EXPECT_EQ(ids, c.filtered);
    }
}

TEST(CommandSet, ListLookupsStayParallelToIds)
{
    const CCommandSetBase set = MixedCommandSet();
    struct Case
    {
        std::vector<std::uint32_t> ids;
        std::vector<std::int32_t> icons;
        std::vector<std::string> texts;
        std::vector<std::int32_t> types;
        // False as soon as one id is unknown. An empty request has nothing missing and gives true.
        bool all;
    };
    const Case cases[] = {
        {{100, 555, 300}, {11, 0, 33}, {"One", "", "Three"}, {1, 0, 3}, false},
        {{400, 200}, {44, 22}, {"Four", "Two"}, {5, 1}, true},
        {{}, {}, {}, {}, true},
        {{555}, {0}, {""}, {0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.ids));
        std::vector<std::int32_t> icons{-5};
        std::vector<std::string> texts{"kept"};
        std::vector<std::int32_t> types{-6};
        // An unknown id still takes a place, with 0 or an empty text. For {100, 555, 300} the
        // icons are 11, 0, 33, so position i of each result belongs to position i of the ids, in
        // the order of the caller.
        EXPECT_EQ(set.FindCommands(c.ids, icons), c.all);
        EXPECT_EQ(set.GetTooltipTexts(c.ids, texts), c.all);
        EXPECT_EQ(set.GetCommandTypes(c.ids, types), c.all);
        // Outputs are appended after what the caller held.
        std::vector<std::int32_t> wantIcons{-5};
        wantIcons.insert(wantIcons.end(), c.icons.begin(), c.icons.end());
        std::vector<std::string> wantTexts{"kept"};
        wantTexts.insert(wantTexts.end(), c.texts.begin(), c.texts.end());
        std::vector<std::int32_t> wantTypes{-6};
        wantTypes.insert(wantTypes.end(), c.types.begin(), c.types.end());
        EXPECT_EQ(icons, wantIcons);
        EXPECT_EQ(texts, wantTexts);
        EXPECT_EQ(types, wantTypes);
    }
}
} // namespace
