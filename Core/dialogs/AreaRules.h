#pragma once
// The area rules of automatic recording as the rules dialog edits them: an
// ordered list of rules (a later one may overrule an earlier one), the
// candidate areas they may name, and a flags word whose bit 0 is the advanced
// mode with its Else column. The option lists of the dialog's drop-downs and
// the rules that tie a rule's Else action to its Action are here, free of
// any window, so that the dialog and its tests share them.
#include <cstdint>
#include <string>
#include <vector>

#include "Core/session/AutoSurvey.h"

namespace Rux::Dialogs
{
struct sAreaRuleSet
{
    static constexpr uint32_t kAdvanced = 0x1;

    uint32_t flags = 0;
    std::vector<sAreaRule> rules;
    std::vector<sAreaRef> areas; // read only here

    bool IsAdvanced() const { return (flags & kAdvanced) != 0; }
    // Indices from 0; false and nothing changed when out of range.
    bool GetRule(int n, sAreaRule& rule) const;
    bool SetRule(int n, const sAreaRule& rule);
    bool RemoveRule(int n);
    // Also false for i == j.
    bool SwapRules(int i, int j);

    static sAreaRuleSet From(const CAutoSurvey& autoSurvey);
    // Rules and flags back; the candidate areas are the session's.
    void To(CAutoSurvey& autoSurvey) const;
};

// Actions and conditions of a rule.
enum eAreaAction : int32_t
{
    kAreaNothing = 0, // in Else: continue
    kAreaStart = 1,
    kAreaPause = 2,
    kAreaStop = 3,
};

struct sAreaOption
{
    std::string text;
    int value;
};
using AreaOptions = std::vector<sAreaOption>;

AreaOptions ActionOptions();
AreaOptions WhenOptions();
// "[Continue]" and the actions other than the rule's own (pause not after
// a stop either).
AreaOptions ElseOptions(int action);
// "[ None ]" (-1), then the areas by name without regard to case, each with
// its index in the list.
AreaOptions AreaOptionsOf(const std::vector<sAreaRef>& areas);
// The text of the option with the value; "" when none has it.
std::string OptionText(const AreaOptions& options, int value);
// The value of the option with the text (case ignored); -1 when none.
int OptionValue(const AreaOptions& options, const std::string& text);

// The candidate area a rule names: the first of the same id and file (case
// ignored); -1 when none.
int FindRuleArea(const std::vector<sAreaRef>& areas, const sAreaRule& rule);
// A new Action; the Else that goes with it.
void ApplyAction(sAreaRule& rule, int action, bool advanced);
// A new Else: "continue" when it equals the Action.
void ApplyElse(sAreaRule& rule, int value);
// Counted by the status texts: an action and an area of three points or more.
bool IsValidAreaRule(const sAreaRule& rule);
} // namespace Rux::Dialogs
