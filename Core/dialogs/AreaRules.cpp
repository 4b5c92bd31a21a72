/*
 * Works on a copy of the automatic recording rules and supplies the choices for editing them. From
 * copies flags, rules and areas out of the CAutoSurvey, the indexed methods change that copy, and
 * the session sees the edits when To writes flags and rules back. The free functions translate
 * between option texts and values and keep a rule's Else in step with its action.
 */
#include "Core/dialogs/AreaRules.h"

#include "libraries/util/Paths.h"

#include <algorithm>
#include <strings.h>
#include <utility>

namespace Rux::Dialogs
{
bool sAreaRuleSet::GetRule(int n, sAreaRule& rule) const
{
    // With three rules, 0 to 2 pass; -1 and 3 are refused and the caller's rule keeps its old
    // content.
    if (n < 0 || size_t(n) >= rules.size())
        return false;
    rule = rules[size_t(n)];
    return true;
}

bool sAreaRuleSet::SetRule(int n, const sAreaRule& rule)
{
    if (n < 0 || size_t(n) >= rules.size())
        return false;
    rules[size_t(n)] = rule;
    return true;
}

bool sAreaRuleSet::RemoveRule(int n)
{
    if (n < 0 || size_t(n) >= rules.size())
        return false;
    // Later rules move down by one, so an index held from before may now name another rule:
    // removing 1 of four turns 2 and 3 into 1 and 2.
    rules.erase(rules.begin() + n);
    return true;
}

bool sAreaRuleSet::SwapRules(int i, int j)
{
    if (i == j || i < 0 || j < 0 || size_t(i) >= rules.size() || size_t(j) >= rules.size())
        return false;
    std::swap(rules[size_t(i)], rules[size_t(j)]);
    return true;
}

sAreaRuleSet sAreaRuleSet::From(const CAutoSurvey& autoSurvey)
{
    sAreaRuleSet set;
    // The whole word is carried over and written back by To, so bits other than kAdvanced survive
    // an edit.
    set.flags = uint32_t(autoSurvey.AreaRulesFlag);
    set.rules = autoSurvey.GetAreaRules();
    set.areas = autoSurvey.GetAreaRefs();
    return set;
}

void sAreaRuleSet::To(CAutoSurvey& autoSurvey) const
{
    autoSurvey.AreaRulesFlag = int32_t(flags);
    // Replaces the full list, which is how removals and a changed order reach the session.
    autoSurvey.GetAreaRules() = rules;
}

AreaOptions ActionOptions()
{
    return {{"[Nothing]", kAreaNothing},
            {"Start Recording", kAreaStart},
            {"Stop Recording", kAreaStop},
            {"Pause Recording", kAreaPause}};
}

AreaOptions WhenOptions()
{
    return {{"Inside", 0}, {"Outside", 1}};
}

// For start the list is continue, stop, pause; for pause it is continue, start, stop; for stop
// only continue and start. With kAreaNothing all four appear.
AreaOptions ElseOptions(int action)
{
    AreaOptions options{{"[Continue]", kAreaNothing}};
    if (action != kAreaStart)
        options.push_back({"Start Recording", kAreaStart});
    if (action != kAreaStop)
        options.push_back({"Stop Recording", kAreaStop});
    if (action != kAreaPause && action != kAreaStop)
        options.push_back({"Pause Recording", kAreaPause});
    return options;
}

AreaOptions AreaOptionsOf(const std::vector<sAreaRef>& areas)
{
    // Each name is paired with its place in areas, because sorting loses it and the option value
    // must still index the unsorted list.
    std::vector<std::pair<std::string, int>> named;
    for (size_t i = 0; i < areas.size(); ++i)
        named.emplace_back(areas[i].Line.str(), int(i));
    // Names that differ only in case stay next to each other; equal names
    // keep the order of the list.
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return strcasecmp(a.first.c_str(), b.first.c_str()) < 0; });
    // Names are looked up without regard to case: an area whose name another
    // area also has is told apart by the file of its line database.
    AreaOptions options{{"[ None ]", -1}};
    for (size_t i = 0; i < named.size(); ++i)
    {
        // Sorting has put equal names side by side, so looking one place each way finds every
        // duplicate. The bound on j makes the look past the last name false.
        const auto same = [&](size_t j) {
            return j < named.size() && strcasecmp(named[i].first.c_str(), named[j].first.c_str()) == 0;
        };
        std::string text = named[i].first;
        // Of "Harbour", "harbour" and "Channel", the first two get their file name in brackets and
        // the last stays plain. The file is fetched through the stored index, since i is the
        // sorted position.
        if ((i > 0 && same(i - 1)) || same(i + 1))
            text += " (" + GetFileNameFromPath(areas[size_t(named[i].second)].File).str() + ")";
        options.push_back({std::move(text), named[i].second});
    }
    return options;
}

std::string OptionText(const AreaOptions& options, int value)
{
    for (const sAreaOption& o : options)
        if (o.value == value)
            return o.text;
    return {};
}

int OptionValue(const AreaOptions& options, const std::string& text)
{
    for (const sAreaOption& o : options)
        if (strcasecmp(o.text.c_str(), text.c_str()) == 0)
            return o.value;
    // This is also the value of "[ None ]", so an unknown text in the area list reads as no area.
    return -1;
}

// An id counts only together with its file. The result matches the values from AreaOptionsOf for
// the same list, so it can be passed to OptionText.
int FindRuleArea(const std::vector<sAreaRef>& areas, const sAreaRule& rule)
{
    for (size_t i = 0; i < areas.size(); ++i)
        if (areas[i].Id == rule.Where.Id && areas[i].File.CompareNoCase(rule.Where.File) == 0)
            return int(i);
    return -1;
}

// In advanced mode the present Else is kept unless it equals the new action. Otherwise Else is
// derived: start gets stop as its counterpart, and any other action gets continue.
void ApplyAction(sAreaRule& rule, int action, bool advanced)
{
    rule.What = action;
    if (advanced)
    {
        if (rule.Else == action)
            rule.Else = kAreaNothing;
    }
    else
        rule.Else = action == kAreaStart ? kAreaStop : kAreaNothing;
}

// Compares with the current What, so when both change the action has to be applied first.
void ApplyElse(sAreaRule& rule, int value)
{
    rule.Else = value == rule.What ? kAreaNothing : value;
}

// Else is not considered: a rule whose action is nothing does not count, even if its Else starts
// recording.
bool IsValidAreaRule(const sAreaRule& rule)
{
    return rule.What != kAreaNothing && rule.Where.Outline.GetCount() >= 3;
}
} // namespace Rux::Dialogs
