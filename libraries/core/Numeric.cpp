/*
 * Stateless arithmetic on plain values and caller-owned arrays; the only thing kept between calls
 * is the random engine in GaussianNoise, one for each thread. Degenerate input such as a zero
 * divisor or an empty array is mostly caught up front and given a fixed result. The angle routines
 * build on two layers: NormalizeTurn and NormalizeHalfTurn fold any number of turns, while
 * GetAngleDifference corrects by a single turn and so expects angles that are already close to
 * range. The interpolators share InterpolateLinearFree, and the angle versions unwrap their end
 * values before using it.
 */
#include "libraries/core/Numeric.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <random>

using namespace RuxNumeric;

namespace
{

// Whole turns are removed by truncation toward zero, then a negative remainder
// gains one turn.
double NormalizeTurn(double a, double turn)
{
    // With a turn of 360, -30 leaves the remainder -30 and becomes 330, and 750 becomes 30. The
    // result lies in [0, turn).
    double whole = 0.0;
    double r = std::modf(a / turn, &whole) * turn;
    if (r < 0.0)
        r += turn;
    // A tiny negative remainder plus one turn can round up to exactly one turn.
    if (r >= turn)
        r -= turn;
    return r;
}

// Folds into (-turn/2, turn/2]: 190 becomes -170, while both 180 and -180 give 180.
double NormalizeHalfTurn(double a, double turn)
{
    double r = NormalizeTurn(a, turn);
    if (r > turn / 2.0)
        r -= turn;
    return r;
}

// Whole degrees of a wild value (a corrupt coordinate) must not overflow the int.
int WholeToInt(double v)
{
    // Only a NaN differs from itself. The minutes of an infinite angle arrive as one, because
    // infinity less infinity is a NaN.
    if (!(v == v))
        return 0;
    // Callers pass the floor of a magnitude, so only the upper end can overflow.
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(v);
}

const int kNibbleBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// Roughly 2.2e-16, 1.5e-8 and 1.2e-4, each derived from the one before, so their order matters.
// Sinc compares them with |x|, SincDerivative with x squared.
const double kSincEps = std::numeric_limits<double>::epsilon();
const double kSincSqrtEps = std::sqrt(kSincEps);
const double kSincEps4 = std::sqrt(kSincSqrtEps);

} // namespace

// ---------------------------------------------------------------- flags

bool HasFlags(uint32_t value, uint32_t mask)
{
    // A zero on either side matches only another zero: without this split an empty mask would
    // match every value.
    if (value != 0 && mask != 0)
        return (value & mask) == mask;
    return value == mask;
}

void SetFlags(uint8_t& word, uint8_t mask, bool set)
{
    // The operands are promoted to int, so ~mask has high bits set; the cast keeps the low byte.
    word = set ? static_cast<uint8_t>(word | mask) : static_cast<uint8_t>(word & ~mask);
}

void SetFlags(uint32_t& word, uint32_t mask, bool set)
{
    word = set ? (word | mask) : (word & ~mask);
}

void SetFlags(int32_t& word, int32_t mask, bool set)
{
    word = set ? (word | mask) : (word & ~mask);
}

bool ToggleFlags(uint32_t& word, uint32_t mask)
{
    // A partly set mask counts as not set: word 4 with mask 6 becomes 6 and gives true, and a
    // second call clears both bits and gives false.
    if ((word & mask) == mask)
        word &= ~mask;
    else
        word |= mask;
    return HasFlags(word, mask);
}

bool ToggleFlags(int32_t& word, int32_t mask)
{
    // The unsigned copy selects the other overload; called with the signed word, this function
    // would call itself.
    uint32_t w = static_cast<uint32_t>(word);
    bool result = ToggleFlags(w, static_cast<uint32_t>(mask));
    word = static_cast<int32_t>(w);
    return result;
}

int CountBits8(unsigned value)
{
    // Bits above the low eight are ignored. 0xB7 splits into 0xB and 0x7, giving 3 + 3 = 6.
    return kNibbleBits[value & 0xF] + kNibbleBits[(value >> 4) & 0xF];
}

int CountBits16(unsigned value)
{
    return CountBits8(value & 0xFF) + CountBits8((value >> 8) & 0xFF);
}

// ---------------------------------------------------------------- rounding

int RoundToInt(double value)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    double r = value >= 0.0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
    // Out-of-range values clamp; a NaN has no nearest integer and gives 0.
    if (std::isnan(r))
        return 0;
    // The limits are tested before the cast, since converting a double outside the int range is
    // undefined.
    if (r >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (r <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(r);
}

// The factor is the number of steps per unit: 1.237 with factor 100 becomes 123.7, then 124, then
// 1.24.
double RoundToResolution(double value, double factor)
{
    // A zero factor has no resolution to round to.
    if (factor == 0.0)
        return value;
    double c = value * factor;
    // RoundToInt would clamp a product this large and return a very different number, so the value
    // is passed back unrounded.
    if (std::fabs(c) >= 2147483647.0 || std::isnan(c))
        return value;
    return RoundToInt(c) / factor;
}

// Takes the step itself, not its reciprocal: 7.3 with step 0.5 gives 14.6, then 15, then 7.5. A
// zero step gives 0, unlike the zero factor above.
double RoundToStep(double value, double step)
{
    if (step == 0.0)
        return 0.0;
    double f = 1.0 / step;
    double c = value * f;
    if (std::fabs(c) >= 2147483647.0 || std::isnan(c))
        return value;
    return RoundToInt(c) / f;
}

double RoundToDecimals(double value, int decimals)
{
    double scale = decimals == 2 ? 100.0 : std::pow(10.0, decimals);
    // Rounding the magnitude and restoring the sign afterwards sends halves away from zero on both
    // sides.
    double r = std::floor(std::fabs(value) * scale + 0.5);
    // Avoids a negative zero, which would print with a minus sign: -0.001 to two decimals gives 0.
    if (r == 0.0)
        return 0.0;
    return (value < 0.0 ? -1.0 : 1.0) * r / scale;
}

void GetNiceStep(double value, double& step, int& subdivisions)
{
    // Zero (and anything without a logarithm) has no step.
    if (value == 0.0 || !std::isfinite(value))
    {
        step = 0.0;
        subdivisions = 2;
        return;
    }
    // Scales the magnitude by a power of ten and takes the first of 2, 5 and 10 that reaches it.
    // 37 has p = 1 and m = 3.7, so the step is 50 with 5 subdivisions; -37 gives -50.
    double sign = value < 0.0 ? -1.0 : 1.0;
    double a = std::fabs(value);
    int p = static_cast<int>(std::log10(a));
    double scale = p == 2 ? 100.0 : std::pow(10.0, p);
    double m = a / scale;
    double chosen = 2.0;
    for (double candidate : {2.0, 5.0, 10.0})
    {
        if (candidate >= m)
        {
            chosen = candidate;
            break;
        }
    }
    step = chosen * scale * sign;
    // A subdivision is thus 1 or 2 times the scale: 2/2, 5/5 or 10/5.
    subdivisions = chosen == 2.0 ? 2 : 5;
}

// ---------------------------------------------------------------- statistics

double NormalizeVector(double* values, int count)
{
    // An empty array has no first element to report or reset.
    if (!values || count < 1)
        return 0.0;
    // A single element returns its own value, sign included, where longer arrays return a norm
    // that is never negative: -4 gives -4 and the element becomes 1.
    if (count == 1)
    {
        double first = values[0];
        values[0] = 1.0;
        return first;
    }
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += values[i] * values[i];
    double norm = std::sqrt(sum);
    // A nearly zero vector has no usable direction; its elements stay unchanged and 0 tells the
    // caller so.
    if (norm < 1e-6)
        return 0.0;
    for (int i = 0; i < count; ++i)
        values[i] /= norm;
    return norm;
}

// Shifts by one period at most, so the value must lie within one period of the range: for 360, -20
// gives 340 and 370 gives 10, but 750 gives only 390.
double WrapToPeriod(double value, double period)
{
    if (period == 0.0)
        return value;
    if (value < 0.0)
        value += period;
    if (value >= period)
        value -= period;
    return value;
}

double GaussianNoise(double sigma)
{
    // Sum of twelve uniform draws in [0, 1) less 6: mean 0, variance 1.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    // The result cannot leave the range of six sigma either side of zero, unlike a true normal
    // distribution.
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    double sum = 0.0;
    for (int i = 0; i < 12; ++i)
        sum += uniform(engine);
    return sigma * (sum - 6.0);
}

double GetMean(int count, const double* values)
{
    if (count < 1 || !values)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += values[i];
    return sum / count;
}

double GetWeightedMean(int count, const double* values, const double* weights)
{
    if (count <= 0 || !values)
        return 0.0;
    double sum = 0.0;
    double total = 0.0;
    for (int i = 0; i < count; ++i)
    {
        // A missing array or a negative weight counts as 1, whereas a zero weight removes the
        // value from the mean.
        double w = (weights && weights[i] >= 0.0) ? weights[i] : 1.0;
        sum += w * values[i];
        total += w;
    }
    // With finite values, weights that are all zero also end here, before a division by a zero
    // total.
    if (sum == 0.0)
        return 0.0;
    if (total > 0.0)
        return sum / total;
    return sum / std::max(count, 1);
}

double GetWeightedMeanBySigma(int count, const double* values, const double* sigmas, double* mean, double* sigma)
{
    double sum = 0.0;
    double total = 0.0;
    for (int i = 0; values && i < count; ++i)
    {
        // Weights are inverse variances. Values 10 and 20 with sigmas 1 and 2 weigh 1 and 0.25, so
        // the mean is 15 / 1.25 = 12 and its sigma about 0.894.
        double w = (sigmas && sigmas[i] > 0.0) ? 1.0 / (sigmas[i] * sigmas[i]) : 1.0;
        sum += w * values[i];
        total += w;
    }
    // Without data the total is 0; the substitute keeps both divisions finite, and the mean is
    // then 0.
    double W = (count > 0 && total > 0.0) ? total : (count < 2 ? 1.0 : static_cast<double>(count));
    double m = sum / W;
    if (mean)
        *mean = m;
    if (sigma)
        *sigma = 1.0 / std::sqrt(W);
    return m;
}

double GetSimpsonMean(double a, double b, double c)
{
    // Weights 1, 4 and 1 over 6, with b as the middle sample. No interval length enters, so this
    // is a mean and not an integral.
    return (a + 4.0 * b + c) * 0.16666666666666666;
}

double GetEllipseRadius(double angle, double b, double c)
{
    if (b == 0.0 || c == 0.0)
        return 1.0;
    double theta = angle * DegToRad;
    // Equals the root of c²cos²θ + b²sin²θ, so 0 degrees gives |c| and 90 degrees gives |b|.
    return std::sqrt((std::cos(2.0 * theta) * (c * c - b * b) + c * c + b * b) / 2.0);
}

// ---------------------------------------------------------------- interpolation

double Lerp(double t, double a, double b)
{
    return a + t * (b - a);
}
double GetMidValue(double a, double b)
{
    return (a + b) / 2.0;
}
double GetDifference(double a, double b)
{
    return a - b;
}

double InterpolateLinearFree(double x0, double x1, double y0, double y1, double x)
{
    // The flat case is tested first, so equal y values win over equal x values. Beyond x0 and x1
    // the line simply continues.
    if (std::fabs(y1 - y0) < Epsilon)
        return y0;
    if (std::fabs(x1 - x0) < Epsilon)
        return (y0 + y1) / 2.0;
    return y0 + (x - x0) / (x1 - x0) * (y1 - y0);
}

double InterpolateLinear(double x0, double x1, double y0, double y1, double x, bool extrapolate)
{
    double y = InterpolateLinearFree(x0, x1, y0, y1, x);
    // Limiting y has the effect of limiting x, as a line is monotonic; min and max allow for a
    // falling one.
    if (!extrapolate)
        y = std::clamp(y, std::min(y0, y1), std::max(y0, y1));
    return y;
}

double InterpolateLinearClamped(double x0, double x1, double y0, double y1, double x)
{
    return InterpolateLinear(x0, x1, y0, y1, x, false);
}

bool InterpolateLinearInRange(double x0, double x1, double y0, double y1, double x, double& y)
{
    // An x at either end takes the end value directly, so rounding in the formula cannot push it
    // out of the range tested below. y is written even when the result is false.
    if (std::fabs(y1 - y0) < Epsilon)
        y = y0;
    else if (std::fabs(x1 - x0) < Epsilon)
        y = (y0 + y1) / 2.0;
    else if (std::fabs(x - x0) < Epsilon)
        y = y0;
    else if (std::fabs(x - x1) < Epsilon)
        y = y1;
    else
        y = y0 + (x - x0) / (x1 - x0) * (y1 - y0);
    return y >= std::min(y0, y1) && y <= std::max(y0, y1);
}

bool InterpolateLinearChecked(double x0, double x1, double y0, double y1, double x, double& y)
{
    // Here y stays untouched when x is outside, unlike in InterpolateLinearInRange.
    if (x < std::min(x0, x1) || x > std::max(x0, x1))
        return false;
    return InterpolateLinearInRange(x0, x1, y0, y1, x, y);
}

double InterpolateCosine(double x0, double x1, double y0, double y1, double x)
{
    if (std::fabs(y1 - y0) < Epsilon)
        return y0;
    if (std::fabs(x1 - x0) < Epsilon)
        return (y0 + y1) / 2.0;
    // These end tests need x0 < x1.
    if (x <= x0)
        return y0;
    if (x >= x1)
        return y1;
    // t runs from 0 to 1 with zero slope at both ends; a quarter of the way along it is about
    // 0.146.
    double t = (1.0 - std::cos(Pi * (x - x0) / (x1 - x0))) / 2.0;
    return (1.0 - t) * y0 + t * y1;
}

double GetCosineTaper(double width, double x)
{
    if (std::fabs(width) < Epsilon)
        return 0.5;
    if (x <= 0.0)
        return 1.0;
    if (x >= width)
        return 0.0;
    // Falls from 1 at x = 0 through 0.5 at half the width to 0 at the full width.
    return 0.5 + 0.5 * std::cos(Pi * x / width);
}

double ShiftIntoRange(double x, double lo, double hi, double fallback)
{
    double span = hi - lo;
    // The sign of lo decides which end is included: 0 to 360 turns 360 into 0, while -180 to 180
    // turns -180 into 180. One span is the largest shift; anything further out gives the fallback.
    if (lo >= 0.0)
    {
        if (x >= lo && x < hi)
            return x;
        if (x >= 2.0 * lo - hi && x < lo)
            return x + span;
        if (x >= hi && x < 2.0 * hi - lo)
            return x - span;
        return fallback;
    }
    if (x > lo && x <= hi)
        return x;
    if (x > 2.0 * lo - hi && x <= lo)
        return x + span;
    if (x > hi && x <= 2.0 * hi - lo)
        return x - span;
    return fallback;
}

// ---------------------------------------------------------------- angles

double NormalizeAngle360(double a)
{
    return NormalizeTurn(a, 360.0);
}
double NormalizeAngle180(double a)
{
    return NormalizeHalfTurn(a, 360.0);
}
double NormalizeGon400(double a)
{
    return NormalizeTurn(a, 400.0);
}
double NormalizeGon200(double a)
{
    return NormalizeHalfTurn(a, 400.0);
}
double NormalizeRadians2Pi(double a)
{
    return NormalizeTurn(a, TwoPi);
}
double NormalizeRadiansPi(double a)
{
    return NormalizeHalfTurn(a, TwoPi);
}
double FmodTwoPi(double a)
{
    // Keeps the sign of a, so the result lies between -TwoPi and TwoPi, unlike
    // NormalizeRadians2Pi.
    return std::fmod(a, TwoPi);
}

double GetAngleDifference(double a, double b)
{
    // The short way from b to a, signed: 10 and 350 give -340, then 20. One correction suffices
    // only if the inputs are less than a turn and a half apart.
    double d = a - b;
    if (d > 180.0)
        d -= 360.0;
    else if (d < -180.0)
        d += 360.0;
    return d;
}

double GetMeanAngle180(double a, double b)
{
    double m = (a + b) / 2.0;
    // Angles more than half a turn apart average to the opposite side: 350 and 10 give 180, which
    // becomes 0.
    if (std::fabs(a - b) > 180.0)
        m -= 180.0;
    return NormalizeAngle180(m);
}

double GetMeanAngle360(double a, double b)
{
    double m = (a + b) / 2.0;
    if (std::fabs(a - b) > 180.0)
        m -= 180.0;
    return NormalizeAngle360(m);
}

namespace
{
double InterpolateUnwrapped(double x0, double x1, double a0, double a1, double x)
{
    // Raises the smaller angle by a turn so that the line takes the short way: 350 to 10 runs as
    // 350 to 370. The result can pass 360, so callers fold it.
    if (a0 - a1 > 180.0)
        a1 += 360.0;
    else if (a0 - a1 < -180.0)
        a0 += 360.0;
    return InterpolateLinearClamped(x0, x1, a0, a1, x);
}
} // namespace

double InterpolateAngle180(double x0, double x1, double a0, double a1, double x)
{
    return NormalizeAngle180(InterpolateUnwrapped(x0, x1, a0, a1, x));
}

double InterpolateAngle360(double x0, double x1, double a0, double a1, double x)
{
    return NormalizeAngle360(InterpolateUnwrapped(x0, x1, a0, a1, x));
}

double InterpolateAngleByFraction(double t, double a0, double a1)
{
    // With a0 in [0, 360) and t from 0 to 1 a single correction is enough: halfway from 350 to 20
    // is 365, then 5.
    double r = a0 + t * GetAngleDifference(a1, a0);
    if (r < 0.0)
        r += 360.0;
    else if (r >= 360.0)
        r -= 360.0;
    return r;
}

double InterpolateAngleScaled(double x0, double x1, double a0, double a1, double x, double degreesPerUnit)
{
    // -1 marks a missing angle: the other one is used, or 0 when both are missing.
    if (a0 == -1.0)
        return a1 == -1.0 ? 0.0 : a1;
    if (a1 == -1.0)
        return a0;
    double d = a1 - a0;
    if (std::fabs(d) < Epsilon)
        return a0;
    // g is the number of units in a degree; 0.1 degrees per unit makes a full turn 3600 units.
    // Zero means plain degrees.
    double g = degreesPerUnit == 0.0 ? 1.0 : 1.0 / std::fabs(degreesPerUnit);
    if (d > 180.0 * g)
        d -= 360.0 * g;
    else if (d < -180.0 * g)
        d += 360.0 * g;
    if (std::fabs(x1 - x0) < Epsilon)
        return a0 + d / 2.0;
    // Neither clamped nor folded: halfway from 3500 to 100 at 0.1 degrees per unit is 3600, not 0.
    return a0 + (x - x0) / (x1 - x0) * d;
}

double GetAngleRate(double a, double b, double interval)
{
    if (interval == 0.0)
        return 0.0;
    // The quotient is folded as well, so the rate lies in (-180, 180].
    return NormalizeAngle180(GetAngleDifference(a, b) / interval);
}

bool IsAngleBetween(const double* a, const double* b, const double* c)
{
    if (!a || !b || !c)
        return false;
    double db = GetAngleDifference(*b, *a);
    double dc = GetAngleDifference(*c, *a);
    // True when b and c lie strictly on opposite sides of a and less than half a turn apart. For a
    // = 0, b = 350 and c = 20 the differences are -10 and 20. An angle equal to b or c is not
    // between.
    return std::min(db, dc) < 0.0 && std::max(db, dc) > 0.0 && std::fabs(db) + std::fabs(dc) < 180.0;
}

bool IsAngleNear(double a, double b, double tolerance)
{
    // Folding handles the wrap: 359 and 1 differ by 2. The tolerance itself is excluded.
    return std::fabs(NormalizeAngle180(b - a)) < tolerance;
}

// ---------------------------------------------------------------- DMS

void DegreesToDmsValues(double value, bool isLatitude, int& degrees, int& minutes, double& seconds, char& hemisphere)
{
    // The sign goes only into the hemisphere letter. A latitude of -12.5125 gives 12, 30.75
    // minutes left over, hence 30 and 45 seconds, and 'S'. Seconds are not rounded.
    double a = std::fabs(value);
    double d = std::floor(a);
    double rest = (a - d) * 60.0;
    double m = std::floor(rest);
    degrees = WholeToInt(d);
    minutes = WholeToInt(m);
    seconds = (rest - m) * 60.0;
    if (isLatitude)
        hemisphere = value >= 0.0 ? 'N' : 'S';
    else
        hemisphere = value >= 0.0 ? 'E' : 'W';
}

void DegreesToDm(double value, bool isLatitude, int& degrees, double& minutes, char& hemisphere)
{
    double a = std::fabs(value);
    double d = std::floor(a);
    degrees = WholeToInt(d);
    minutes = (a - d) * 60.0;
    if (isLatitude)
        hemisphere = value >= 0.0 ? 'N' : 'S';
    else
        hemisphere = value >= 0.0 ? 'E' : 'W';
}

double DmsValuesToDegrees(int degrees, int minutes, double seconds, char hemisphere)
{
    // Any other letter counts as positive; the numbers are expected as magnitudes, so 12, 30, 45
    // and 'S' give -12.5125.
    double sign = (hemisphere == 's' || hemisphere == 'S' || hemisphere == 'w' || hemisphere == 'W') ? -1.0 : 1.0;
    return sign * (degrees + minutes / 60.0 + seconds / 3600.0);
}

// ---------------------------------------------------------------- sinc

double Sinc(double x, bool normalized)
{
    if (normalized)
        x *= Pi;
    double a = std::fabs(x);
    if (a > kSincEps4)
        return std::sin(x) / x;
    // Also catches x = 0, where the quotient would be 0/0.
    if (a < kSincEps)
        return 1.0;
    double r = 1.0 - x * x / 6.0;
    // Below this bound the fourth-power term is too small to change the sum.
    if (a >= kSincSqrtEps)
        r += x * x * x * x / 120.0;
    return r;
}

double SincDerivative(double x, bool normalized)
{
    if (normalized)
        x *= Pi;
    double q = x * x;
    // Near zero the two quotients are large and nearly cancel, losing digits, so the series -x/3 +
    // x³/30 takes over for |x| below about 0.011.
    if (q > kSincEps4)
        return std::cos(x) / x - std::sin(x) / q;
    if (q < kSincEps)
        return 0.0;
    if (q < kSincSqrtEps)
        return x / -3.0;
    return x * q / 30.0 - x / 3.0;
}
