/*
 * Pins the results of the numeric helpers in Numeric.h, from bit flags and rounding to angles,
 * degree-minute-second values and the sinc function. The tests share no state and can run in any
 * order. Most loop over a table or call a helper directly, and the loops add the input to the
 * failure message so that the failing row can be found. EXPECT_EQ marks results that must be
 * exact, EXPECT_DOUBLE_EQ allows a few units in the last place, and EXPECT_NEAR gives an absolute
 * tolerance where rounding error is expected.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "libraries/core/Numeric.h"

namespace
{

// All mask bits must be set, so 4 against mask 5 fails although one bit matches. An empty mask
// matches only an empty value: {0, 0} is true, but {5, 0} is false, where a plain (value & mask)
// == mask would say true.
TEST(NumericFlags, HasFlagsZeroRules)
{
    struct Case
    {
        uint32_t value, mask;
        bool expected;
    } cases[] = {{0, 0, true}, {5, 0, false}, {0, 4, false},
                 {7, 5, true}, {4, 5, false}, {0xFFFFFFFF, 0x80000000, true}};
    for (const Case& c : cases)
        EXPECT_EQ(HasFlags(c.value, c.mask), c.expected) << c.value << " / " << c.mask;
}

TEST(NumericFlags, SetAndToggle)
{
    uint8_t b = 0x0F;
    SetFlags(b, 0xF0, true);
    EXPECT_EQ(b, 0xFF);
    SetFlags(b, 0x0F, false);
    EXPECT_EQ(b, 0xF0);

    // A partly set mask is first completed, not inverted bit by bit: 0x1 becomes 0x3, where an XOR
    // would leave 0x2. The return value is the new state of the flags.
    uint32_t w = 0x1; // only some of the mask bits
    EXPECT_TRUE(ToggleFlags(w, 0x3));
    EXPECT_EQ(w, 0x3u);
    EXPECT_FALSE(ToggleFlags(w, 0x3));
    EXPECT_EQ(w, 0x0u);

    // The sign bit works as a flag too. The masked result is negative here, so a "greater than
    // zero" test for set bits would report false.
    int32_t s = 0;
    EXPECT_TRUE(ToggleFlags(s, INT32_MIN));
    EXPECT_EQ(s, INT32_MIN);
}

TEST(NumericFlags, CountBits)
{
    EXPECT_EQ(CountBits8(0), 0);
    EXPECT_EQ(CountBits8(0xFF), 8);
    EXPECT_EQ(CountBits8(0x1FF), 8); // only the low 8 bits
    EXPECT_EQ(CountBits8(0xA5), 4);
    EXPECT_EQ(CountBits16(0xFFFF), 16);
    // 0x18001 has three bits set, but bit 16 lies outside the counted width, which leaves 0x8001
    // and a count of 2.
    EXPECT_EQ(CountBits16(0x18001), 2);
}

TEST(NumericRounding, RoundToIntHalfAwayAndClamps)
{
    // Halves go away from zero on both sides. Converting NaN or an out-of-range double to int is
    // undefined in C++, so the limits and the 0 for NaN have to be settled before the cast.
    struct Case
    {
        double in;
        int out;
    } cases[] = {{0.5, 1},
                 {-0.5, -1},
                 {2.4999, 2},
                 {-2.5, -3},
                 {1e300, INT_MAX},
                 {-1e300, INT_MIN},
                 {2147483647.4, INT_MAX},
                 {-2147483648.4, INT_MIN},
                 {NAN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

TEST(NumericRounding, ResolutionStepDecimals)
{
    // A resolution is a number of parts per unit: 1.234 * 100 = 123.4 rounds to 123, giving 1.23.
    // The value 1e300 fits no integer type, so it must come through without an integer step in
    // between.
    EXPECT_EQ(RoundToResolution(1e300, 10), 1e300);
    EXPECT_DOUBLE_EQ(RoundToResolution(1.234, 100), 1.23);
    EXPECT_EQ(RoundToResolution(1.234, 0), 1.234); // no resolution, no NaN
    // A zero step gives 0, unlike a zero resolution, which returns its input. Otherwise the
    // nearest multiple is taken: 7.3 / 0.5 = 14.6 rounds to 15, giving 7.5.
    EXPECT_EQ(RoundToStep(7.3, 0), 0.0);
    EXPECT_DOUBLE_EQ(RoundToStep(7.3, 0.5), 7.5);
    EXPECT_DOUBLE_EQ(RoundToStep(-7.2, 0.5), -7.0);

    // Negative zero compares equal to 0.0, so only signbit can show that the minus sign is gone.
    // Left in, it would be printed as "-0.00".
    double r = RoundToDecimals(-0.004, 2);
    EXPECT_EQ(r, 0.0);
    EXPECT_FALSE(std::signbit(r));
    EXPECT_DOUBLE_EQ(RoundToDecimals(0.125, 2), 0.13);
    EXPECT_DOUBLE_EQ(RoundToDecimals(-2.5, 0), -3.0);
    EXPECT_DOUBLE_EQ(RoundToDecimals(-1.005, 1), -1.0);
    // Negative decimals round to the left of the point: -2 means hundreds, so 12.345 hundreds
    // become 12.
    EXPECT_DOUBLE_EQ(RoundToDecimals(1234.5, -2), 1200.0);
}

TEST(NumericRounding, NiceSteps)
{
    // In each row the step is at least as large as the value and takes its sign. Steps that begin
    // with 2 are split in 2 parts, those that begin with 1 or 5 in 5. Zero gives a zero step but
    // still 2 parts.
    struct Case
    {
        double value, step;
        int sub;
    } cases[] = {{37, 50, 5}, {150, 200, 2}, {950, 1000, 5}, {0.003, 0.02, 2}, {-37, -50, 5}, {0, 0, 2}};
    for (const Case& c : cases)
    {
        // No row expects -1, so an output that is never written fails the check.
        double step = -1;
        int sub = -1;
        GetNiceStep(c.value, step, sub);
        EXPECT_NEAR(step, c.step, 1e-12) << c.value;
        EXPECT_EQ(sub, c.sub) << c.value;
    }
}

TEST(NumericStatistics, VectorsAndPeriods)
{
    // A single element returns itself with its sign, not its length: -3 / -3 = 1. A vector as
    // short as 1e-7 counts as having no direction, so 0 is returned and the elements stay as they
    // were.
    double one[] = {-3};
    EXPECT_EQ(NormalizeVector(one, 1), -3);
    EXPECT_EQ(one[0], 1.0);
    double v[] = {3, 4};
    EXPECT_DOUBLE_EQ(NormalizeVector(v, 2), 5);
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    double tiny[] = {1e-7, 0};
    EXPECT_EQ(NormalizeVector(tiny, 2), 0.0);
    EXPECT_EQ(tiny[0], 1e-7);
    double untouched[] = {42};
    EXPECT_EQ(NormalizeVector(untouched, 0), 0.0); // nothing to read in an empty array
    EXPECT_EQ(untouched[0], 42);

    // One period is added here, not as many as needed: -800 + 360 = -440. Callers can't rely on a
    // result within the period for inputs this far out. A zero period returns the input.
    EXPECT_EQ(WrapToPeriod(-800, 360), -440);
    EXPECT_EQ(WrapToPeriod(370, 360), 10);
    EXPECT_EQ(WrapToPeriod(5, 0), 5);
}

TEST(NumericStatistics, Means)
{
    const double x[] = {1, 2, 3, 6};
    EXPECT_EQ(GetMean(0, x), 0.0);
    EXPECT_DOUBLE_EQ(GetMean(4, x), 3.0);

    const double w[] = {1, 1, -5, 2}; // negative weight counts as 1
    EXPECT_DOUBLE_EQ(GetWeightedMean(4, x, w), (1 + 2 + 3 + 12) / 5.0);
    EXPECT_DOUBLE_EQ(GetWeightedMean(4, x, nullptr), 3.0);
    const double zero[] = {0, 0};
    EXPECT_EQ(GetWeightedMean(2, zero, nullptr), 0.0);
    EXPECT_EQ(GetWeightedMean(-1, x, nullptr), 0.0);

    // Weights are 1 / sigma^2, and a sigma of 0 counts as weight 1: 1 + 0.25 + 1 + 4 = 6.25. The
    // mean is 28.5 / 6.25 = 4.56 and its own sigma 1 / 2.5 = 0.4.
    const double sig[] = {1, 2, 0, 0.5};
    double mean = 0, sigma = 0;
    double W = 1 + 0.25 + 1 + 4;
    double m = GetWeightedMeanBySigma(4, x, sig, &mean, &sigma);
    EXPECT_DOUBLE_EQ(m, (1 + 0.5 + 3 + 24) / W);
    EXPECT_DOUBLE_EQ(mean, m);
    EXPECT_DOUBLE_EQ(sigma, 1 / std::sqrt(W));
    // With no values the sigma output is set to 1, not left at the earlier 0.4. Sigmas and the
    // mean output may be null here.
    EXPECT_EQ(GetWeightedMeanBySigma(0, x, nullptr, nullptr, &sigma), 0.0);
    EXPECT_EQ(sigma, 1.0);

    EXPECT_DOUBLE_EQ(GetSimpsonMean(1, 2, 3), 2.0);
    // The angle is in degrees: 0 gives the last argument and 90 the middle one. A zero half-axis
    // gives 1 instead of a division by zero.
    EXPECT_EQ(GetEllipseRadius(30, 0, 5), 1.0);
    EXPECT_DOUBLE_EQ(GetEllipseRadius(0, 2, 5), 5.0);
    EXPECT_DOUBLE_EQ(GetEllipseRadius(90, 2, 5), 2.0);
}

TEST(NumericStatistics, GaussianNoiseMomentsAndRange)
{
    // With 20000 independent samples the mean strays by about 2 / sqrt(20000) = 0.014, so the
    // tolerance of 0.1 makes a chance failure very unlikely. The hard bounds are six times the
    // requested deviation.
    const int n = 20000;
    double sum = 0, sum2 = 0;
    for (int i = 0; i < n; ++i)
    {
        double g = GaussianNoise(2.0);
        ASSERT_GE(g, -12.0);
        ASSERT_LE(g, 12.0);
        sum += g;
        sum2 += g * g;
    }
    double mean = sum / n;
    double sd = std::sqrt(sum2 / n - mean * mean);
    EXPECT_NEAR(mean, 0.0, 0.1);
    EXPECT_NEAR(sd, 2.0, 0.1);
}

TEST(NumericInterpolation, LinearCases)
{
    // Equal x positions have no slope, so the midpoint of the y values is returned: (2 + 4) / 2 =
    // 3. The last argument chooses between extending the line and holding the end value.
    EXPECT_EQ(InterpolateLinear(1, 1, 2, 4, 99, true), 3.0);
    EXPECT_EQ(InterpolateLinear(0, 10, 5, 5, 99, false), 5.0);
    EXPECT_DOUBLE_EQ(InterpolateLinear(0, 10, 0, 100, 15, true), 150.0);
    EXPECT_DOUBLE_EQ(InterpolateLinear(0, 10, 0, 100, 15, false), 100.0);
    EXPECT_DOUBLE_EQ(InterpolateLinearClamped(0, 10, 100, 0, -5), 100.0);
    EXPECT_DOUBLE_EQ(InterpolateLinearFree(0, 10, 100, 0, -5), 150.0);

    // The in-range form writes the extended value even when it returns false. An x just past the
    // end counts as inside and gives exactly the end value, hence EXPECT_EQ on 100.
    double y = 0;
    EXPECT_FALSE(InterpolateLinearInRange(0, 10, 0, 100, 20, y));
    EXPECT_DOUBLE_EQ(y, 200.0);
    EXPECT_TRUE(InterpolateLinearInRange(0, 10, 0, 100, 10 + 1e-12, y));
    EXPECT_EQ(y, 100.0);
    // The checked form leaves its output alone on failure, and accepts x bounds in falling order.
    y = -7;
    EXPECT_FALSE(InterpolateLinearChecked(0, 10, 0, 100, 20, y));
    EXPECT_EQ(y, -7);
    EXPECT_TRUE(InterpolateLinearChecked(10, 0, 0, 100, 5, y));
    EXPECT_DOUBLE_EQ(y, 50.0);

    EXPECT_EQ(InterpolateCosine(0, 10, 1, 3, -1), 1.0);
    EXPECT_EQ(InterpolateCosine(0, 10, 1, 3, 11), 3.0);
    EXPECT_DOUBLE_EQ(InterpolateCosine(0, 10, 1, 3, 5), 2.0);
    // A taper of zero length has no defined position and gives 0.5. Otherwise it falls from 1 at
    // distance 0 to 0 at full length.
    EXPECT_EQ(GetCosineTaper(0, 3), 0.5);
    EXPECT_EQ(GetCosineTaper(10, 0), 1.0);
    EXPECT_EQ(GetCosineTaper(10, 10), 0.0);
    EXPECT_DOUBLE_EQ(GetCosineTaper(10, 5), 0.5);
    EXPECT_DOUBLE_EQ(Lerp(0.25, 4, 8), 5.0);
}

TEST(NumericInterpolation, ShiftIntoRange)
{
    // At most one period is added or taken off: 800 - 360 = 440 is still outside, so the fallback
    // -1 comes back. The bounds are one angle, and 0..360 settles on the lower one while -180..180
    // settles on the upper.
    struct Case
    {
        double x, lo, hi, expected;
    } cases[] = {
        {370, 0, 360, 10},     {-10, 0, 360, 350},     {0, 0, 360, 0},         {360, 0, 360, 0},      {800, 0, 360, -1},
        {180, -180, 180, 180}, {-180, -180, 180, 180}, {190, -180, 180, -170}, {-600, -180, 180, -1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ShiftIntoRange(c.x, c.lo, c.hi, -1), c.expected) << c.x << " in " << c.lo << ".." << c.hi;
}

TEST(NumericAngles, Normalisation)
{
    struct Case
    {
        // A function pointer per row lets one loop cover the degree, gon and radian versions.
        double (*fn)(double);
        double in, out;
    } cases[] = {
        {NormalizeAngle360, -30, 330},
        {NormalizeAngle360, 720, 0},
        {NormalizeAngle360, -1e-20, 0},
        {NormalizeAngle180, 180, 180},
        {NormalizeAngle180, -180, 180},
        {NormalizeAngle180, 190, -170},
        {NormalizeGon400, -100, 300},
        {NormalizeGon200, 300, -100},
        {NormalizeGon200, -200, 200},
        {NormalizeRadians2Pi, -RuxNumeric::HalfPi, 3 * RuxNumeric::HalfPi},
        {NormalizeRadiansPi, 3 * RuxNumeric::HalfPi, -RuxNumeric::HalfPi},
    };
    for (const Case& c : cases)
    {
        double r = c.fn(c.in);
        EXPECT_NEAR(r, c.out, 1e-12) << c.in;
    }
    // -1e-20 + 360 rounds to exactly 360.0 in a double, so the wrap must catch that case to keep
    // the upper bound excluded.
    EXPECT_LT(NormalizeAngle360(-1e-20), 360.0);
    // The remainder keeps the sign of its input: -7 gives about -0.717, not a value in 0..2 pi.
    EXPECT_DOUBLE_EQ(FmodTwoPi(-7.0), -7.0 + RuxNumeric::TwoPi);
}

TEST(NumericAngles, DifferencesMeansAndInterpolation)
{
    EXPECT_EQ(GetAngleDifference(10, 350), 20);
    EXPECT_EQ(GetAngleDifference(350, 10), -20);
    // Angles are averaged across the wrap: the plain mean of 350 and 10 would be 180, the opposite
    // direction.
    EXPECT_NEAR(GetMeanAngle180(350, 10), 0, 1e-12);
    EXPECT_NEAR(GetMeanAngle360(170, -170), 180, 1e-12);
    EXPECT_NEAR(InterpolateAngle360(0, 10, 350, 10, 5), 0, 1e-12);
    EXPECT_NEAR(InterpolateAngle180(0, 10, 170, -170, 5), 180, 1e-12);
    EXPECT_NEAR(InterpolateAngleByFraction(0.5, 350, 10), 0, 1e-12);
    EXPECT_NEAR(InterpolateAngleByFraction(0.25, 10, 350), 5, 1e-12);

    // An angle of -1 means "no value": the other angle is used alone, or 0 if both are absent. The
    // last argument converts the unit to degrees, so 0.9 stands for gon, and the result isn't
    // wrapped back.
    EXPECT_EQ(InterpolateAngleScaled(0, 1, -1, -1, 0.5, 1), 0.0);
    EXPECT_EQ(InterpolateAngleScaled(0, 1, -1, 30, 0.5, 1), 30.0);
    EXPECT_EQ(InterpolateAngleScaled(0, 1, 30, -1, 0.5, 1), 30.0);
    EXPECT_DOUBLE_EQ(InterpolateAngleScaled(0, 10, 390, 10, 5, 0.9), 400.0); // gon: 390 -> 410
    EXPECT_DOUBLE_EQ(InterpolateAngleScaled(5, 5, 10, 20, 99, 1), 15.0);

    EXPECT_EQ(GetAngleRate(10, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(GetAngleRate(5, 355, 2), 5.0);

    // The range runs from b up to c through north, so 350..20 contains 0 but not 180. The start
    // itself is outside.
    double a = 0, b = 350, c = 20;
    EXPECT_TRUE(IsAngleBetween(&a, &b, &c));
    double far = 180;
    EXPECT_FALSE(IsAngleBetween(&far, &b, &c));
    EXPECT_FALSE(IsAngleBetween(&b, &b, &c));
    // The two are 2 degrees apart across the wrap, and a tolerance of exactly 2 is not enough.
    EXPECT_TRUE(IsAngleNear(359, 1, 2.5));
    EXPECT_FALSE(IsAngleNear(359, 1, 2.0));
}

TEST(NumericDms, ValuesBothWays)
{
    int d = 0, m = 0;
    double s = 0;
    char h = 0;
    // The sign moves into the letter and the numbers stay positive, which is what keeps -0.25
    // distinct from 0.25 when the degrees are 0. The flag picks N/S for true and E/W for false.
    DegreesToDmsValues(-4.5, false, d, m, s, h);
    EXPECT_EQ(d, 4);
    EXPECT_EQ(m, 30);
    EXPECT_NEAR(s, 0, 1e-9);
    EXPECT_EQ(h, 'W');
    DegreesToDmsValues(52.5125, true, d, m, s, h);
    EXPECT_EQ(d, 52);
    EXPECT_EQ(m, 30);
    EXPECT_NEAR(s, 45, 1e-9);
    EXPECT_EQ(h, 'N');
    double minutes = 0;
    DegreesToDm(-0.25, true, d, minutes, h);
    EXPECT_EQ(d, 0);
    EXPECT_DOUBLE_EQ(minutes, 15);
    EXPECT_EQ(h, 'S');
    DegreesToDmsValues(1e300, true, d, m, s, h); // a corrupt value stays within int
    EXPECT_EQ(d, INT_MAX);
    EXPECT_DOUBLE_EQ(DmsValuesToDegrees(52, 30, 0, 'S'), -52.5);
    EXPECT_DOUBLE_EQ(DmsValuesToDegrees(1, 0, 36, 'e'), 1.01);
    EXPECT_DOUBLE_EQ(DmsValuesToDegrees(1, 0, 36, 'w'), -1.01);
}

TEST(NumericSinc, SeriesMatchesClosedForm)
{
    EXPECT_EQ(Sinc(0, false), 1.0);
    EXPECT_EQ(SincDerivative(0, false), 0.0);
    // The flag multiplies x by pi. Since pi is not exact in a double, sin(pi) / pi is about 4e-17
    // and not 0.
    EXPECT_NEAR(Sinc(1, true), 0.0, 1e-16);
    EXPECT_DOUBLE_EQ(Sinc(0.5, false), std::sin(0.5) / 0.5);
    // Across the switch points the series and the quotient agree.
    for (double x : {1e-3, 2e-4, 1.3e-4, 1.2e-4, 5e-5, 1e-6, 1e-8, 1e-12, 1e-17})
    {
        // The next series term is x^6 / 5040, about 2e-22 at x = 1e-3, so three terms are exact to
        // double precision here.
        double exact = 1.0 - x * x / 6.0 + x * x * x * x / 120.0;
        EXPECT_NEAR(Sinc(x, false), exact, 2.3e-16) << x;
        EXPECT_NEAR(Sinc(-x, false), exact, 2.3e-16) << x;
        // Below x^2 = epsilon the slope is taken as 0.
        double dexact = -x / 3.0 + x * x * x / 30.0;
        // The tolerance is wider than for the value because the quotient form subtracts nearly
        // equal numbers. It also covers the cut to 0: at x = 1e-8 the true slope is only -3.3e-9.
        EXPECT_NEAR(SincDerivative(x, false), dexact, 1e-8) << x;
        EXPECT_NEAR(SincDerivative(-x, false), -dexact, 1e-8) << x;
    }
    EXPECT_NEAR(SincDerivative(2.0, false), std::cos(2.0) / 2.0 - std::sin(2.0) / 4.0, 1e-15);
}

} // namespace
