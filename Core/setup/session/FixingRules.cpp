/*
 * Decides what the fixing page shows and stores, as free functions without shared state: the
 * result follows from the arguments, apart from the unit text that FormatFixInterval fetches.
 * FixOptionBit ties an options row to its flag, and ApplyFixOption builds on it. LastFixNumber
 * uses the interval as given, so a stored 0 has to pass through EffectiveFixInterval first to
 * count as 10.
 */
#include "Core/setup/session/FixingRules.h"

#include "libraries/database/SysDefList.h"
#include "platform/suite/UnitLibrary.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Rux::SessionSetup
{
std::array<bool, kFixingEventRows> FixingEventRowsVisible(int mode)
{
    // The braces start each row as hidden, so a mode only has to name the rows it adds to the
    // three common ones.
    std::array<bool, kFixingEventRows> rows{};
    rows[kFixRowMode] = rows[kFixRowIncrement] = rows[kFixRowFirstFix] = true;
    switch (mode)
    {
    case FIX_MODE_TIME: rows[kFixRowInterval] = true; break;
    case FIX_MODE_TRIGGER: rows[kFixRowPort] = true; break;
    case FIX_MODE_DISTANCE_SAILED:
    case FIX_MODE_DISTANCE_ALONG:
    case FIX_MODE_DISTANCE_SEISMIC: rows[kFixRowInterval] = rows[kFixRowLastFix] = true; break;
    case FIX_MODE_DISTANCE_PRELOAD:
        rows[kFixRowPort] = rows[kFixRowInterval] = rows[kFixRowLastFix] = true;
        rows[kFixRowPreload] = rows[kFixRowTriggerTimeout] = true;
        break;
    default: break;
    }
    return rows;
}

std::vector<int> FixingModeChoices(bool serialPortFree)
{
    std::vector<int> modes;
    // The loop relies on the FIX_MODE values being consecutive, from manual to distance preload.
    for (int mode = FIX_MODE_MANUAL; mode <= FIX_MODE_DISTANCE_PRELOAD; ++mode)
        if (serialPortFree || (mode != FIX_MODE_TRIGGER && mode != FIX_MODE_DISTANCE_PRELOAD))
            modes.push_back(mode);
    return modes;
}

std::vector<unsigned> FreeSerialPorts(const std::vector<unsigned>& ports, const CSysDefList* systems,
                                      const std::function<bool(int)>& isSerialDriver)
{
    std::vector<unsigned> free = ports;
    // Without a system list or a driver test no port can be shown to be taken, so the full list is
    // offered.
    if (!systems || !isSerialDriver)
        return free;
    for (const sSysDef* system : *systems)
    {
        // The port number is the system's interface word at byte 24.
        if (!system || system->interface5 <= 0 || !isSerialDriver(system->driverCode))
            continue;
        const auto used = static_cast<unsigned>(system->interface5);
        // Erasing by value drops each entry with that number, and does nothing when the port is
        // not in the list.
        free.erase(std::remove(free.begin(), free.end(), used), free.end());
    }
    return free;
}

double EffectiveFixInterval(double interval)
{
    return interval == 0.0 ? 10.0 : interval;
}

int EffectiveFixIncrement(int increment)
{
    return increment == 0 ? 1 : increment;
}

std::int64_t LastFixNumber(double lineLength, double interval, int increment, int firstFix)
{
    // Written as !(x > 0) so that NaN is turned away along with zero and negative numbers.
    if (!(lineLength > 0.0) || !(interval > 0.0) || !std::isfinite(lineLength) || !std::isfinite(interval))
        return firstFix;
    // Whole intervals along the line; a count beyond what 64 bits hold
    // after the multiplication is held at the limit.
    const double count = std::trunc(lineLength / interval);
    // Half the 64-bit range leaves room for the rounding of the trial sum in double. That sum is
    // made first because a double does not wrap where the integer product would.
    const double limit = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2);
    const double last = count * static_cast<double>(increment) + static_cast<double>(firstFix);
    if (last >= limit)
        return static_cast<std::int64_t>(limit);
    // A negative increment counts downwards, so the lower end is held as well.
    if (last <= -limit)
        return -static_cast<std::int64_t>(limit);
    // The integer sum keeps digits a double would lose. A length of 1050 at interval 100,
    // increment 2 and first fix 5 gives 10 * 2 + 5 = 25.
    return static_cast<std::int64_t>(count) * increment + firstFix;
}

CString FormatFixInterval(double interval, int mode)
{
    CString number;
    number.Format("%.10lf", interval);
    CString text;
    text.Format("%s [%s]", TrimDecimals(number).GetString(), mode == FIX_MODE_TIME ? "sec" : GetUnitAbbr());
    return text;
}

CString FormatFixTimeout(double milliseconds)
{
    CString text;
    text.Format("%.2lf [ms]", milliseconds);
    return text;
}

int FixOptionBit(int row)
{
    switch (row)
    {
    case kFixOptBeep: return FIX_FLAG_BEEP;
    case kFixOptOnlyRecording: return FIX_FLAG_GENERATE_ON_RECORD;
    case kFixOptFirstOnRecord: return FIX_FLAG_RESET_ON_RECORD;
    case kFixOptUnique: return FIX_FLAG_GENERATE_UNIQUE;
    case kFixOptResetUnique: return FIX_FLAG_RESET_UNIQUE;
    default: return 0;
    }
}

int ApplyFixOption(int flags, int row, bool checked)
{
    // An unknown row has bit 0, which leaves the flags unchanged whether it is set or cleared.
    const int bit = FixOptionBit(row);
    if (!checked)
        return flags & ~bit;
    flags |= bit;
    // Setting one of the pair clears the other, but clearing one does not set the other, so both
    // may be off. FIX_FLAG_RESET_UNIQUE is not touched here; FixOptionRowVisible merely hides its
    // row.
    if (bit == FIX_FLAG_RESET_ON_RECORD)
        flags &= ~FIX_FLAG_GENERATE_UNIQUE;
    else if (bit == FIX_FLAG_GENERATE_UNIQUE)
        flags &= ~FIX_FLAG_RESET_ON_RECORD;
    return flags;
}

bool FixOptionRowVisible(int flags, int row)
{
    return row != kFixOptResetUnique || (flags & FIX_FLAG_GENERATE_UNIQUE) != 0;
}

bool ClosuresEditable(int runMode, const CSysDefList* systems)
{
    constexpr int kOnline = 2;
    return runMode == kOnline && systems && systems->HasType(kClosureOutputSystemType);
}
} // namespace Rux::SessionSetup
