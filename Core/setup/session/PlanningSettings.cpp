/*
 * Decides which rows of the planning settings are visible and applies one edited cell to the value
 * behind it. The values live in three places reached through the setup data: flag bits in the page
 * settings, speed mode, nominal speed and surveyed colour in the history, and the search values in
 * the line offset data. An edit is first compared with the stored value and gives None when they
 * agree. After a change, Rebuild answers a switched choice and Fill a new number or colour.
 */
#include "Core/setup/session/PlanningSettings.h"

#include "Core/session/History.h"
#include "Core/session/ProjectSettings.h"
#include "libraries/core/UnitFrontEnd.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Rux::SessionSetup
{

std::array<bool, kPlanningSettingsRows> PlanningSettingsVisibleRows(std::uint32_t flags, int speedMode, bool fullSearch)
{
    std::array<bool, kPlanningSettingsRows> rows;
    rows.fill(true);
    rows[kRowTrackHistory] = (flags & kPlanningHistoryMayBeOff) != 0;
    rows[kRowNominalSpeed] = speedMode == 1;
    // Both rows describe the narrow search and have no use in a full one.
    rows[kRowNarrowLength] = rows[kRowMaxAcross] = !fullSearch;
    return rows;
}

double LeadingNumber(const std::string& text)
{
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over first.
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0.0;
    if (text[start] == '+')
        ++start;
    double value = 0.0;
    // Reading stops at the first character that does not fit, and the decimal sign is a point in
    // any locale: "12.5 m" gives 12.5, "abc" gives 0. "inf" and "nan" are read as numbers, so the
    // finite test turns them into 0.
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), value);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

namespace
{
void MarkModified(SessionHistory::CHistory& history)
{
    history.SetState((history.GetState() | SessionHistory::CHistory::StateChanged) &
                     ~SessionHistory::CHistory::StateStatsCurrent);
}

bool SetFlag(std::uint32_t& flags, std::uint32_t bit, bool on)
{
    // The result tells whether the bit changed, which lets the caller skip the rebuild when the
    // same choice is made again.
    if (((flags & bit) != 0) == on)
        return false;
    flags = on ? (flags | bit) : (flags & ~bit);
    return true;
}
} // namespace

ePlanningEditResult ApplyPlanningSettingsEdit(CSessionSetupData& data, const sPlanningEdit& e)
{
    using R = ePlanningEditResult;
    sPlanningPageSettings* settings = data.Links().planningPageSettings;
    SessionHistory::CHistory* history = data.Links().history;
    switch (e.row)
    {
    case kRowLockPriority:
        if (!settings || e.itemData < 0)
            return R::None;
        return SetFlag(settings->nPlanningFlags, kPlanningPriorityLocked, e.itemData != 0) ? R::Rebuild : R::None;
    case kRowTrackHistory:
        if (!settings || e.itemData < 0)
            return R::None;
        // The bit means that history is off, so the choice is reversed: item 0 sets it and any
        // higher item clears it.
        return SetFlag(settings->nPlanningFlags, kPlanningHistoryOff, e.itemData == 0) ? R::Rebuild : R::None;
    case kRowSpeedMode: {
        if (!history)
            return R::None;
        // Items from 2 up count as mode 0. This comes before the comparison, so choosing item 2
        // while in mode 0 changes nothing.
        const int mode = e.itemData >= 2 ? 0 : e.itemData;
        SessionHistory::CStats stats = history->GetStats();
        if (mode < 0 || mode == stats.SpeedMode)
            return R::None;
        stats.SpeedMode = mode;
        history->SetStats(stats);
        MarkModified(*history);
        return R::Rebuild;
    }
    case kRowNominalSpeed: {
        if (!history)
            return R::None;
        double speed = LeadingNumber(e.text);
        const int kind = CProjectSettings::Instance().GetSpeedUnit();
        // The typed speed is converted before the comparison, so that both sides are in the stored
        // unit.
        if (IsRateKind(kind))
            speed = SpeedToUnits(speed, kind);
        SessionHistory::CStats stats = history->GetStats();
        if (speed == stats.Values[SessionHistory::CStats::SetSpeed])
            return R::None;
        stats.Values[SessionHistory::CStats::SetSpeed] = speed;
        history->SetStats(stats);
        MarkModified(*history);
        return R::Fill;
    }
    case kRowSurveyedColour: {
        if (!history)
            return R::None;
        // Limits the colour to -1 to 23: 30 becomes 23 and -7 becomes -1.
        const int colour = e.colour >= 24 ? 23 : e.colour < 0 ? -1 : e.colour;
        SessionHistory::CColors colours = history->GetColors();
        if (colour == colours.Colors[1])
            return R::None;
        colours.Colors[1] = colour;
        history->SetColors(colours);
        MarkModified(*history);
        return R::Fill;
    }
    case kRowLineOffset: {
        if (e.itemData < 0)
            return R::None;
        const bool full = e.itemData != 0;
        if (full == data.LineOffset().fullSearch)
            return R::None;
        data.LineOffset().fullSearch = full;
        // Full search hides or shows two other rows, so refilling the cells would not be enough.
        return R::Rebuild;
    }
    case kRowNarrowLength: {
        const double value = LeadingNumber(e.text);
        if (value == data.LineOffset().narrowSearchLength)
            return R::None;
        // The sign is dropped and 1 is the smallest length: "-25" stores 25, while "0.4" or
        // unreadable text stores 1. Fill then shows the stored number in place of the typed one.
        data.LineOffset().narrowSearchLength = std::max(std::fabs(value), 1.0);
        return R::Fill;
    }
    case kRowMaxAcross: {
        const double value = LeadingNumber(e.text);
        if (value == data.LineOffset().maxDistanceAcross)
            return R::None;
        // Unlike the search length, this distance may be 0.
        data.LineOffset().maxDistanceAcross = std::fabs(value);
        return R::Fill;
    }
    default: return R::None;
    }
}
} // namespace Rux::SessionSetup
