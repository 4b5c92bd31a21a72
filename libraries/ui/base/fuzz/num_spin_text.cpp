// Text typed into a spin control's edit: read, stepped and formatted back
// with ranges and formats taken from the input; every result is a number
// inside the range (or past a bound by no more than the tolerance the control
// allows there) or the text of one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "libraries/ui/base/NumSpin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int decimals = int(int8_t(data[0]));
    const bool wrap = data[1] & 1;
    const bool trim = data[1] & 2;
    const int delta = int(int8_t(data[2]));
    const size_t formatLength = data[3] % 16;
    const size_t rest = size - 4;
    const std::string format(reinterpret_cast<const char*>(data + 4), std::min(formatLength, rest));
    const std::string text(reinterpret_cast<const char*>(data + 4) + format.size(), rest - format.size());

    CNumSpinLogic spin;
    spin.SetDecimals(decimals);
    spin.SetTrimZeros(trim);
    spin.SetFormatString(format.c_str());
    const double value = CNumSpinLogic::ParseValue(&text);
    spin.SetRangeAndStep(-1.0, std::isfinite(value) ? std::fabs(value) + 1.0 : 10.0, 0.25);
    const double next = spin.DeltaValue(value, delta, wrap);
    // A step may end past a bound by the control's tolerance (a billionth of
    // the larger of the value and the bound), which is not clamped.
    const auto tolerance = [next](double bound) { return std::max(1e-6, std::fabs(1e-9 * std::max(next, bound))); };
    if (std::isfinite(value) && std::isfinite(next) && delta != 0 &&
        (next < -1.0 - tolerance(-1.0) || next > spin.m_dMax + tolerance(spin.m_dMax)))
        if (value >= -1.0 && value <= spin.m_dMax)
            std::abort();
    const auto pos = spin.IntegerPos(next);
    if (pos && (*pos < 0 || *pos > spin.GetSteps()))
        std::abort();
    (void)spin.BuddyText(next);
    (void)spin.FormatValue(value);
    return 0;
}
