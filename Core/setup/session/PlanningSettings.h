#pragma once
// The rules of the planning settings page without its grid: which of its
// nine rows show, and what an edit of a row stores. The page turns cells
// into the inputs here and rebuilds or refills its grid as the result says.
#include "Core/setup/session/SessionSetupData.h"

#include <array>
#include <string>

namespace Rux::SessionSetup
{
enum ePlanningSettingsRow : int
{
    kRowLockPriority = 0,
    kRowTrackHistory = 1,
    kRowSpeedMode = 2,
    kRowNominalSpeed = 3,
    kRowSurveyedColour = 4,
    kRowBand = 5,
    kRowLineOffset = 6,
    kRowNarrowLength = 7,
    kRowMaxAcross = 8,
    kPlanningSettingsRows = 9,
};

// What the page does after an edit.
enum class ePlanningEditResult
{
    None,    // nothing changed
    Fill,    // values changed: show them again
    Rebuild, // rows may appear or vanish: build and show again
};

std::array<bool, kPlanningSettingsRows> PlanningSettingsVisibleRows(std::uint32_t planningFlags, int speedMode,
                                                                    bool fullSearch);

// One edit of a value cell. itemData is the chosen entry's data (lists),
// text the cell's text (numbers; a text that is not a number reads as 0),
// colour the colour cell's value.
struct sPlanningEdit
{
    int row = -1;
    int itemData = -1;
    std::string text;
    int colour = 0;
};
ePlanningEditResult ApplyPlanningSettingsEdit(CSessionSetupData& data, const sPlanningEdit& edit);

// The number at the start of a text ("1.94 kn" gives 1.94); 0 when there is none.
double LeadingNumber(const std::string& text);
} // namespace Rux::SessionSetup
