/*
 * Refuses a fix definition at the first failed test, with the mode range checked before the port,
 * so an unknown mode never opens one.
 */
#include "Core/app/FixSettingsCheck.h"

#include <cmath>

namespace Rux::App
{
bool IsValidFixDef(const CFixDef& fix, const ComPortProbe& portOpens)
{
    if (fix.m_nMode < FIX_MODE_MANUAL || fix.m_nMode > FIX_MODE_DISTANCE_PRELOAD)
        return false;
    // A missing probe counts as a port that does not open.
    if (fix.m_nMode == FIX_MODE_TRIGGER || fix.m_nMode == FIX_MODE_DISTANCE_PRELOAD)
        if (!portOpens || !portOpens(fix.m_nPortNumber))
            return false;
    // Not-a-number is no distance or time either.
    for (double value : {fix.m_dTriggerTimeout, fix.m_dPreloadTime, fix.m_dInterval})
        if (!(value >= 0.0))
            return false;
    return fix.m_nIncrement != 0;
}
} // namespace Rux::App
