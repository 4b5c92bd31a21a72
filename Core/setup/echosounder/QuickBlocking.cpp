/*
 * Decides which blocking windows of an echosounder definition the page offers, formats and steps
 * their limits, and settles when the steps reach the running survey. The enabled flags taken from
 * the option word choose the grid rows, so UpdateEnabledParameters has to run before
 * BuildQuickBlockingRows for the rows to match the system. A step reads the limits, asks
 * StepPermissions and changes the definition only when the button is allowed. CApplyCoalescer
 * holds two flags and no timer of its own; its caller has to supply the ticks.
 */
#include "Core/setup/echosounder/QuickBlocking.h"

#include <cstdio>
#include <cstring>

namespace Rux::Echosounder
{
namespace
{
// An unknown kind gives 0, which BlockParameterShown takes as not shown whatever the options hold.
int32_t OptionBit(int kind)
{
    switch (kind)
    {
    case BlockParameterDepth: return 1 << 2;
    case BlockParameterRange: return 1 << 3;
    case BlockParameterSector: return 1 << 4;
    case BlockParameterQuality: return 1 << 7;
    case BlockParameterIntensity: return 1 << 8;
    default: return 0;
    }
}
} // namespace

bool BlockParameterShown(int kind, int systemType, int32_t options)
{
    const int32_t bit = OptionBit(kind);
    if (bit == 0 || !(options & bit))
        return false;
    // Depth needs its option bit alone, the other kinds also system type 20. With options 12 (bits
    // 2 and 3) type 26 shows depth but not range, while type 20 shows both.
    return kind == BlockParameterDepth || systemType == 20;
}

void UpdateEnabledParameters(CBlockParamMap& parameters, int systemType, int32_t options)
{
    // Entries with a kind outside depth to intensity keep the flag they had.
    for (auto& [kind, p] : parameters)
        if (kind >= BlockParameterDepth && kind <= BlockParameterIntensity)
            p.enabled = BlockParameterShown(kind, systemType, options);
}

bool ReadLimits(const sEsDtmDef& d, int kind, double& lower, double& upper)
{
    switch (kind)
    {
    case BlockParameterDepth: lower = d.minDepth, upper = d.maxDepth; return true;
    case BlockParameterRange: lower = d.minRange, upper = d.maxRange; return true;
    case BlockParameterSector: lower = d.minAngle, upper = d.maxAngle; return true;
    case BlockParameterQuality:
        lower = EsDtmField<int32_t>(d, kQualityMinOffset), upper = EsDtmField<int32_t>(d, kQualityMaxOffset);
        return true;
    case BlockParameterIntensity:
        lower = EsDtmField<float>(d, kIntensityMinOffset), upper = EsDtmField<float>(d, kIntensityMaxOffset);
        return true;
    default: return false;
    }
}

std::string FormatLimits(const sEsDtmDef* d, int kind, int decimals)
{
    char text[128] = {};
    if (!d)
        return {};
    if (kind == BlockParameterQuality)
    {
        std::snprintf(text, sizeof text, "%+d to %+d", EsDtmField<int32_t>(*d, kQualityMinOffset),
                      EsDtmField<int32_t>(*d, kQualityMaxOffset));
        return text;
    }
    double lower = 0, upper = 0;
    if (!ReadLimits(*d, kind, lower, upper))
        return {};
    std::snprintf(text, sizeof text, "%+.*f to %+.*f", decimals, lower, decimals, upper);
    return text;
}

bool sStepPermissions::Allows(int itemValue) const
{
    switch (itemValue)
    {
    case kLowerPlus: return lowerPlus;
    case kLowerMinus: return lowerMinus;
    case kUpperPlus: return upperPlus;
    case kUpperMinus: return upperMinus;
    default: return false;
    }
}

// Each test looks at the limit as it would stand after the step. For depth 0 to 100, step 2 and a
// permitted range of 0 to 1000, the upper limit may go to 102 or 98 and the lower one to 2, but
// not to -2.
sStepPermissions StepPermissions(int kind, double lo, double hi, const sBlockParameter& p)
{
    const double s = p.step;
    sStepPermissions allowed;
    allowed.upperPlus = p.maximum >= hi + s;
    // The strict comparison keeps the window from closing: 98 to 100 with step 2 may not become 98
    // to 98.
    allowed.upperMinus = lo < hi - s && p.minimum <= hi - s;
    const bool narrowing = hi > lo + s && lo + s <= p.maximum;
    const bool widening = p.minimum <= lo - s;
    // The sector's lower limit lies to port: "+" widens it outward.
    allowed.lowerPlus = kind == BlockParameterSector ? widening : narrowing;
    allowed.lowerMinus = kind == BlockParameterSector ? narrowing : widening;
    return allowed;
}

bool StepLimit(sEsDtmDef& d, int kind, int itemValue, const sBlockParameter& p)
{
    double lo = 0, hi = 0;
    if (!ReadLimits(d, kind, lo, hi) || !StepPermissions(kind, lo, hi, p).Allows(itemValue))
        return false;
    double x = p.step;
    if (itemValue == kLowerMinus || itemValue == kUpperMinus)
        x = -x;
    // The sector's lower limit moves against the sign on its button: with step 10, -60 goes to -70
    // on plus and to -50 on minus.
    if (kind == BlockParameterSector && (itemValue == kLowerPlus || itemValue == kLowerMinus))
        x = -x;
    const bool upper = itemValue == kUpperPlus || itemValue == kUpperMinus;
    switch (kind)
    {
    case BlockParameterDepth: (upper ? d.maxDepth : d.minDepth) += x; break;
    case BlockParameterRange: (upper ? d.maxRange : d.minRange) += x; break;
    case BlockParameterSector: (upper ? d.maxAngle : d.minAngle) += x; break;
    case BlockParameterQuality: {
        const size_t at = upper ? kQualityMaxOffset : kQualityMinOffset;
        SetEsDtmField<int32_t>(d, at, EsDtmField<int32_t>(d, at) + static_cast<int32_t>(x));
        break;
    }
    case BlockParameterIntensity: {
        const size_t at = upper ? kIntensityMaxOffset : kIntensityMinOffset;
        SetEsDtmField<float>(d, at, static_cast<float>(EsDtmField<float>(d, at) + x));
        break;
    }
    default: return false;
    }
    return true;
}

std::vector<sQuickBlockingRow> BuildQuickBlockingRows(const CBlockParamMap& parameters)
{
    std::vector<sQuickBlockingRow> rows;
    for (const auto& [kind, p] : parameters)
    {
        if (!p.enabled)
            continue;
        // A separator goes in front of every shown parameter but the first, so hidden ones leave
        // no gap: three shown parameters give 3 * 2 + 2 = 8 rows.
        if (!rows.empty())
            rows.push_back({0, false});
        rows.push_back({kind, false});
        rows.push_back({kind, true});
    }
    return rows;
}

bool CApplyCoalescer::Press()
{
    if (m_running)
    {
        // Further presses only set this flag, so five presses within a period still lead to one
        // apply.
        m_pending = true;
        return false;
    }
    m_running = true;
    m_pending = false;
    return true;
}

bool CApplyCoalescer::Tick()
{
    if (!m_running)
        return false;
    if (m_pending)
    {
        // m_running stays set, so this apply opens another period and the next press waits for its
        // tick too.
        m_pending = false;
        return true;
    }
    m_running = false;
    return false;
}

bool CApplyCoalescer::Close()
{
    // Taken before both flags are cleared, since the caller learns of the outstanding change only
    // from this result.
    const bool pending = m_running && m_pending;
    m_running = m_pending = false;
    return pending;
}
} // namespace Rux::Echosounder
