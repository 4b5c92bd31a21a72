/*
 * Checks the lists behind the toolbar's choosers and how a chooser index maps back to an entry.
 * The display set test writes real sets into a temporary folder, lists them and looks names up in
 * that list. The computation tests build small arrays through ComputationFixture, then compare the
 * offered names, or the array order and priorities after a promotion. Both computation tests are
 * tables whose cases each start from a new fixture, so no case depends on another.
 */
#include "Core/displays/DisplaySet.h"
#include "Core/displays/ToolbarChoosers.h"
#include "libraries/database/AdjustDef.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{
namespace fs = std::filesystem;

std::vector<std::string> ChooserStrings(const std::vector<CString>& items)
{
    std::vector<std::string> out;
    for (const CString& s : items)
        out.push_back(s.str());
    return out;
}

TEST(ToolbarChoosers, DisplaySetChoicesAndCaseInsensitiveSelection)
{
    const fs::path root = fs::path(testing::TempDir()) / "toolbar_choosers_sets";
    // The folder name is fixed, so leftovers of a run that stopped at a failed assertion are
    // cleared first.
    fs::remove_all(root);
    const fs::path displays = root / "Display";
    for (const char* name : {"alpha", "Bravo"})
    {
        fs::create_directories(displays / name);
        dm::CSet set{CString(name), "", false};
        set.AddDisplay(dm::CDisplay(12, "Nav", true, true));
        ASSERT_TRUE(set.Save(CString(displays.string()), true));
    }
    fs::create_directories(displays / "not a set"); // a folder without a set file is not listed

    const auto items = dm::DisplaySetChoices(CString(displays.string()));
    // Capitals sort before small letters, hence "Bravo" before "alpha", and "<None>" holds index 0
    // ahead of the sorted names.
    EXPECT_EQ(ChooserStrings(items), (std::vector<std::string>{"<None>", "Bravo", "alpha"}));
    EXPECT_EQ(ChooserStrings(dm::DisplaySetChoices(CString((root / "missing").string()))),
              (std::vector<std::string>{"<None>"}));
    EXPECT_EQ(ChooserStrings(dm::DisplaySetChoices(CString())), (std::vector<std::string>{"<None>"}));

    const std::pair<const char*, int> picks[] = {{"ALPHA", 2}, {"bravo", 1}, {"", 0}, {"zulu", 0}, {"<none>", 0}};
    for (auto [name, index] : picks)
        EXPECT_EQ(dm::FindDisplaySetChoice(items, CString(name)), index) << name;
    EXPECT_EQ(dm::FindDisplaySetChoice({}, CString("alpha")), 0);
    fs::remove_all(root);
}

// Computations A, B, C, D ... with a status each (0 takes part).
struct ComputationFixture
{
    // Keeps each computation alive for the whole case; held has plain pointers to the same objects
    // and is what the tested functions receive. A computation dropped from held can therefore
    // still be inspected.
    std::vector<std::unique_ptr<CAdjustDef>> owned;
    std::vector<CAdjustDef*> held;
    explicit ComputationFixture(const std::vector<int>& statuses)
    {
        for (std::size_t i = 0; i < statuses.size(); ++i)
        {
            owned.push_back(std::make_unique<CAdjustDef>(int(i + 1), CString(std::string(1, char('A' + i)))));
            owned.back()->Record().status = statuses[i];
            // Priorities start as the array position, negated for an excluded computation:
            // statuses {0, 0, 0, 1} give A 0, B 1, C 2 and D -3. An unchanged negative value later
            // shows that the computation was left alone.
            owned.back()->Record().priority = statuses[i] == 0 ? int(i) : -int(i);
            held.push_back(owned.back().get());
        }
    }
    // The held order as one word, such as "CABD", with "_" for an empty slot.
    std::string Names() const
    {
        std::string s;
        for (CAdjustDef* c : held)
            s += c ? c->GetName().str() : std::string("_");
        return s;
    }
    // Looks the letter up in owned, not held, so the answer does not depend on the current order.
    int Priority(char name) const { return owned.at(std::size_t(name - 'A'))->Record().priority; }
};

TEST(ToolbarChoosers, ComputationChoicesListOnlyComputationsTakingPart)
{
    struct Case
    {
        const char* name;
        std::vector<int> statuses;
        bool nullAfterSecond;
        const char* text;
        std::vector<std::string> items;
    };
    // The text counts only when the array is empty: "Main" is listed alone, but "ignored" gives
    // way to "<None>" because excluded computations are present.
    const Case cases[] = {
        {"all take part", {0, 0, 0}, false, "", {"A", "B", "C"}},
        {"excluded left out", {0, 1, 0, 2}, false, "", {"A", "C"}},
        {"stops at the first empty slot", {0, 0, 0}, true, "", {"A", "B"}},
        {"only excluded", {1, 2}, false, "ignored", {"<None>"}},
        {"text alone", {}, false, "Main", {"Main"}},
        {"nothing", {}, false, "", {"<None>"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ComputationFixture fx(c.statuses);
        // Turns A, B, C into A, B, null, C, so C must not be listed although it takes part. The
        // case needs at least two computations.
        if (c.nullAfterSecond)
            fx.held.insert(fx.held.begin() + 2, nullptr);
        EXPECT_EQ(ChooserStrings(ComputationChoices(fx.held, CString(c.text))), c.items);
    }
}

TEST(ToolbarChoosers, PromoteMapsChooserIndexThroughListedComputations)
{
    struct Case
    {
        const char* name;
        std::vector<int> statuses;
        int index;
        bool promoted;
        const char* order; // held array afterwards
        std::vector<std::pair<char, int>> priorities;
    };
    // In "third of four", index 2 is C: it moves to the front, A, B and D keep their order, and
    // priorities are renumbered 0 to 3. In "past the list" the chooser shows just A and B, so
    // index 2 is out of range and C keeps -2.
    const Case cases[] = {
        {"third of four", {0, 0, 0, 0}, 2, true, "CABD", {{'C', 0}, {'A', 1}, {'B', 2}, {'D', 3}}},
        {"first item does nothing", {0, 0, 0, 0}, 0, false, "ABCD", {{'A', 0}, {'B', 1}}},
        {"nothing selected", {0, 0}, -1, false, "AB", {{'A', 0}}},
        {"past the list", {0, 0, 1}, 2, false, "ABC", {{'C', -2}}},
        {"excluded last are dropped and kept as they were",
         {0, 0, 0, 1},
         2,
         true,
         "CAB",
         {{'C', 0}, {'A', 1}, {'B', 2}, {'D', -3}}},
        // The chooser shows A, C, D: its third item is D, not the array's C.
        {"excluded between", {0, 1, 0, 0}, 2, true, "DAC", {{'D', 0}, {'A', 1}, {'C', 2}, {'B', -1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ComputationFixture fx(c.statuses);
        EXPECT_EQ(PromoteComputation(fx.held, c.index), c.promoted);
        EXPECT_EQ(fx.Names(), c.order);
        for (auto [name, priority] : c.priorities)
            EXPECT_EQ(fx.Priority(name), priority) << name;
        // A refused promotion leaves excluded computations in the array, so this check applies to
        // successful ones alone.
        if (c.promoted)
        {
            for (CAdjustDef* held : fx.held)
            {
                EXPECT_EQ(held->Record().status, 0) << "only computations taking part stay held";
            }
        }
    }
}
} // namespace
