#pragma once
// What the main toolbar's two choosers list and do, without the widgets: the
// display sets of the project's display settings folder, and the computations
// in priority order with the operator's pick promoted to priority
// computation.

#include "platform/mfc/CString.h"

#include <vector>

class CAdjustDef;

namespace dm
{
// The first item of the set chooser; choosing it closes the active set.
inline constexpr const char* kNoDisplaySet = "<None>";

// "<None>" followed by the names of the sets found in the folder, in the set
// container's order; a missing or empty folder gives "<None>" alone.
std::vector<CString> DisplaySetChoices(const CString& displaysFolder);
// The first item equal to the name ignoring letter case; 0 for an empty name,
// a name not listed or an empty list.
int FindDisplaySetChoice(const std::vector<CString>& items, const CString& name);
} // namespace dm

// The item of the computation chooser when there is nothing else to show.
inline constexpr const char* kNoComputation = "<None>";

// A computation takes part in the priority order while its status is 0.
bool IsComputationExcluded(const CAdjustDef& computation);

// The computations that take part in the priority order, in array order, up
// to the first empty slot: the chooser's items, and what its indices mean.
std::vector<CAdjustDef*> ListedComputations(const std::vector<CAdjustDef*>& computations);
// The chooser's texts: the listed computations' names; else the text when it
// is not empty; else "<None>".
std::vector<CString> ComputationChoices(const std::vector<CAdjustDef*>& computations, const CString& text);
// Makes the computation of chooser item `index` the priority computation:
// it gets priority 0, the other listed computations 1, 2, 3 ... in their
// order, and the array becomes that list (excluded computations keep their
// values and leave the array). False, with nothing changed, for item 0 (the
// priority computation already) or an index without a listed computation.
bool PromoteComputation(std::vector<CAdjustDef*>& computations, int index);
