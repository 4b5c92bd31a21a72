#pragma once
// The quick blocking page without a window: which blocking windows of an
// echosounder definition it shows, its rows, the limits text, which of the
// four step buttons may be pressed, a step, and how presses that follow
// one another are applied to the running survey (the first at once, the
// rest together at the next tick of the apply period).
#include "Core/setup/echosounder/BlockParamMap.h"
#include "libraries/database/DefRecords.h"

#include <cstring>
#include <string>
#include <vector>

namespace Rux::Echosounder
{
// Byte offsets of the quality and intensity windows in the definition.
inline constexpr size_t kQualityMinOffset = 440;
inline constexpr size_t kQualityMaxOffset = 444;
inline constexpr size_t kIntensityMinOffset = 448;
inline constexpr size_t kIntensityMaxOffset = 452;
static_assert(kIntensityMaxOffset + sizeof(float) <= offsetof(sEsDtmDef, selectionMode));

// A field of the definition by its byte offset (the record keeps several
// of them under reserved bytes).
template <class T> T EsDtmField(const sEsDtmDef& d, size_t offset)
{
    T value;
    std::memcpy(&value, d.bytes + offset, sizeof value);
    return value;
}
template <class T> void SetEsDtmField(sEsDtmDef& d, size_t offset, T value)
{
    std::memcpy(d.bytes + offset, &value, sizeof value);
}

// Item values of the step buttons.
inline constexpr int kLowerPlus = 1;
inline constexpr int kLowerMinus = 2;
inline constexpr int kUpperPlus = 4;
inline constexpr int kUpperMinus = 8;

// Whether the page shows a kind for a system type and option word.
bool BlockParameterShown(int kind, int systemType, int32_t options);
// Sets the enabled flags of the map from the definition's system.
void UpdateEnabledParameters(CBlockParamMap& parameters, int systemType, int32_t options);

// A kind's current limits widened to double; false for an unknown kind.
bool ReadLimits(const sEsDtmDef& definition, int kind, double& lower, double& upper);
// The limits text ("%+.2lf to %+.2lf" with 2 decimals; "%+d to %+d" for quality).
std::string FormatLimits(const sEsDtmDef* definition, int kind, int decimals);

struct sStepPermissions
{
    bool lowerPlus = false, lowerMinus = false, upperPlus = false, upperMinus = false;
    bool Allows(int itemValue) const;
    bool operator==(const sStepPermissions&) const = default;
};
sStepPermissions StepPermissions(int kind, double lower, double upper, const sBlockParameter& parameter);
// One press of the button with this item value; false when it is not allowed.
bool StepLimit(sEsDtmDef& definition, int kind, int itemValue, const sBlockParameter& parameter);

// The page's grid: two rows per shown parameter, a separator row between two.
struct sQuickBlockingRow
{
    int kind = 0;        // 0: separator
    bool limits = false; // the second row of a parameter (limits and "-" buttons)
    bool operator==(const sQuickBlockingRow&) const = default;
};
std::vector<sQuickBlockingRow> BuildQuickBlockingRows(const CBlockParamMap& parameters);

// Presses within the apply period are applied together at the next tick.
class CApplyCoalescer
{
public:
    // A press: true when it is to be applied now (the period starts).
    bool Press();
    // A tick of the period: true when a pending change is to be applied
    // now; without one the period ends.
    bool Tick();
    // The page closes: true when a change is still pending (it is applied, not dropped).
    bool Close();
    bool Running() const { return m_running; }
    bool Pending() const { return m_pending; }

private:
    bool m_running = false;
    bool m_pending = false;
};
} // namespace Rux::Echosounder
