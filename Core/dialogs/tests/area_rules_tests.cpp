/*
 * Exercises the area rules without a dialog: the option lists offered for a rule, the way a change
 * of action affects its else, and the editing of a rule set and its copying from and to the auto
 * survey. Each test builds its own areas and rules, so the tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "Core/dialogs/AreaRules.h"

using namespace Rux::Dialogs;

namespace
{
// Joins each option's text and value into one string, so that a single comparison covers content,
// values and order.
std::vector<std::string> Texts(const AreaOptions& options)
{
    std::vector<std::string> out;
    for (const auto& o : options)
        out.push_back(o.text + "=" + std::to_string(o.value));
    return out;
}

sAreaRef Area(const char* file, const char* line, int id, int points = 4)
{
    sAreaRef a;
    a.File = file;
    a.Line = line;
    a.Id = id;
    // Points on a parabola, (0,0), (1,1), (2,4) and so on, so no three of them lie on one line.
    // The count is what the validity test varies.
    for (int i = 0; i < points; ++i)
        a.Outline.Add(i, i * i);
    return a;
}
} // namespace

TEST(AreaRules, OptionLists)
{
    EXPECT_EQ(Texts(ActionOptions()),
              (std::vector<std::string>{"[Nothing]=0", "Start Recording=1", "Stop Recording=3", "Pause Recording=2"}));
    // The else list leaves out the action itself, since doing the same inside and outside would
    // make no rule. For Stop (3) it leaves out Pause as well.
    const struct
    {
        int action;
        std::vector<std::string> elses;
    } elses[] = {
        {0, {"[Continue]=0", "Start Recording=1", "Stop Recording=3", "Pause Recording=2"}},
        {1, {"[Continue]=0", "Stop Recording=3", "Pause Recording=2"}},
        {2, {"[Continue]=0", "Start Recording=1", "Stop Recording=3"}},
        {3, {"[Continue]=0", "Start Recording=1"}},
    };
    for (const auto& e : elses)
        EXPECT_EQ(Texts(ElseOptions(e.action)), e.elses) << e.action;

    // Sorted by name without regard to case; same names both listed, each
    // with the file of its line database so that either can be chosen.
    const std::vector<sAreaRef> areas{Area("/p/a.db", "harbour", 1), Area("/p/a.db", "Basin", 2),
                                      Area("D:\\Jobs\\b.db", "Harbour", 3), Area("/p/a.db", "ANCHORAGE", 4)};
    // An option's value is the area's index in the list passed in, not its Id: "ANCHORAGE" has Id
    // 4 but value 3. The value therefore holds only for that very list, and -1 stands for no area.
    EXPECT_EQ(Texts(AreaOptionsOf(areas)), (std::vector<std::string>{"[ None ]=-1", "ANCHORAGE=3", "Basin=1",
                                                                     "harbour (a.db)=0", "Harbour (b.db)=2"}));
    const AreaOptions options = AreaOptionsOf(areas);
    // Text is matched without regard to case. An unknown text gives -1, the same value as "[ None
    // ]", and an unknown value gives an empty text.
    EXPECT_EQ(OptionValue(options, "basin"), 1);
    EXPECT_EQ(OptionValue(options, "HARBOUR (B.DB)"), 2);
    EXPECT_EQ(OptionValue(options, "Lagoon"), -1);
    EXPECT_EQ(OptionText(options, 2), "Harbour (b.db)");
    EXPECT_EQ(OptionText(options, 9), "");

    sAreaRule rule;
    // The line name "x" fits no area, which shows that the name plays no part in the match. Id 3
    // in b.db is found at index 2, while Id 5 exists nowhere.
    rule.Where = Area("d:\\jobs\\B.DB", "x", 3);
    EXPECT_EQ(FindRuleArea(areas, rule), 2) << "id and file, case ignored";
    rule.Where.Id = 5;
    EXPECT_EQ(FindRuleArea(areas, rule), -1);
}

TEST(AreaRules, ActionAndElseTogether)
{
    // Each row holds the action and else before, the action applied and the else expected. In the
    // first row basic mode turns else 0 into 3 when Start is applied; in the last, advanced mode
    // keeps else 2 because it differs from the new action 3.
    struct Case
    {
        bool advanced;
        int what, elseBefore, newAction, elseAfter;
    } cases[] = {
        {false, 3, 0, 1, 3},                     // start: hidden else stops
        {false, 1, 3, 2, 0},                     // pause: continue
        {false, 1, 3, 3, 0}, {true, 1, 2, 2, 0}, // equals the else: continue
        {true, 1, 2, 3, 2},                      // else kept
    };
    for (const Case& c : cases)
    {
        sAreaRule rule;
        rule.What = c.what;
        rule.Else = c.elseBefore;
        ApplyAction(rule, c.newAction, c.advanced);
        EXPECT_EQ(rule.What, c.newAction);
        EXPECT_EQ(rule.Else, c.elseAfter) << c.advanced << " " << c.newAction;
    }
    // An else equal to the action falls back to 0 (continue), and a different one is stored as
    // given.
    sAreaRule rule;
    rule.What = 3;
    ApplyElse(rule, 3);
    EXPECT_EQ(rule.Else, 0);
    ApplyElse(rule, 1);
    EXPECT_EQ(rule.Else, 1);

    // A valid rule needs both an outline of at least three points and an action other than 0; each
    // is taken away in turn.
    rule.Where = Area("a", "b", 1, 3);
    EXPECT_TRUE(IsValidAreaRule(rule));
    rule.Where = Area("a", "b", 1, 2);
    EXPECT_FALSE(IsValidAreaRule(rule));
    rule.Where = Area("a", "b", 1, 3);
    rule.What = 0;
    EXPECT_FALSE(IsValidAreaRule(rule));
}

TEST(AreaRules, RuleSetOperationsAndTheAutoSurvey)
{
    sAreaRuleSet set;
    for (int what : {1, 2, 3})
    {
        sAreaRule r;
        r.What = what;
        // The reserved fields derive from the action (action 3 gets 30), so after a swap they show
        // whether the whole rule moved.
        r.ReservedInt = what * 10;
        r.ReservedReal = what / 4.0;
        set.rules.push_back(r);
    }
    sAreaRule r;
    // With three rules the valid indexes are 0 to 2. Calls outside that range return false, and so
    // does swapping a rule with itself.
    EXPECT_FALSE(set.GetRule(3, r));
    EXPECT_FALSE(set.GetRule(-1, r));
    EXPECT_FALSE(set.SetRule(3, r));
    EXPECT_FALSE(set.RemoveRule(5));
    EXPECT_FALSE(set.SwapRules(1, 1));
    EXPECT_FALSE(set.SwapRules(0, 3));
    // The actions go from 1, 2, 3 to 3, 2, 1 by the swap, then to 3, 1 once index 1 is removed.
    ASSERT_TRUE(set.SwapRules(0, 2));
    ASSERT_TRUE(set.GetRule(0, r));
    EXPECT_EQ(r.What, 3);
    EXPECT_EQ(r.ReservedInt, 30) << "run-time fields go with the rule";
    ASSERT_TRUE(set.RemoveRule(1));
    ASSERT_EQ(set.rules.size(), 2u);
    EXPECT_EQ(set.rules[1].What, 1);

    CAutoSurvey autoSurvey;
    // The low bit is the advanced flag; 0x100 stands for a bit the rule set does not interpret but
    // must hand back.
    autoSurvey.AreaRulesFlag = 0x101;
    autoSurvey.GetAreaRefs().push_back(Area("a.db", "A", 7));
    const sAreaRuleSet copy = sAreaRuleSet::From(autoSurvey);
    EXPECT_TRUE(copy.IsAdvanced());
    EXPECT_EQ(copy.areas.size(), 1u);
    set.flags = 0x100; // advanced off, other bits passed through
    // The set's own area list is empty here, so an area still present afterwards proves that only
    // flags and rules are written back.
    set.To(autoSurvey);
    EXPECT_EQ(autoSurvey.AreaRulesFlag, 0x100);
    EXPECT_EQ(autoSurvey.GetAreaRules().size(), 2u);
    EXPECT_EQ(autoSurvey.GetAreaRefs().size(), 1u) << "the candidate areas stay the session's";
}
