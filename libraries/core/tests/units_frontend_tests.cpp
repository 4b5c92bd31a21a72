/*
 * Checks unit conversion against a table of reference factors and against values worked out by
 * hand. The tests share one fixture, which loads the table anew for each test and sets the survey
 * unit to meters before and after it. The survey unit is state that outlives a test: SetUnit
 * changes it, and factors, linear and speed conversions and some names then follow it. Tests that
 * need feet therefore call SetUnit first and leave the reset to TearDown. Bare kind numbers such
 * as 40 and -1 stand for unknown kinds, and the tests fix what the front end returns for them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include "libraries/core/UnitFrontEnd.h"
#include "platform/suite/UnitLibrary.h"

namespace
{

// Factors from GNU units, kept with the unit library's tests.
std::map<std::string, double> ReadUnitReference()
{
    // The path climbs four levels from the test data directory, so moving either directory breaks
    // it. The check below only records a failure: with no file the loop reads nothing and the
    // table comes back empty.
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/../../../../platform/suite/tests/testdata/unit_reference.csv");
    EXPECT_TRUE(in.good());
    std::map<std::string, double> table;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        // Splits at the first comma, so a line "x.1,0.5" stores 0.5 under "x.1". Each data line
        // needs a number after the comma, because std::stod throws on text it can't parse. A
        // repeated key keeps its last value.
        auto comma = line.find(',');
        table[line.substr(0, comma)] = std::stod(line.substr(comma + 1));
    }
    return table;
}

// Looking up a key that the table lacks inserts 0 instead of failing, so a misspelt key shows up
// in a test as an expected factor of 0.
class UnitFrontEnd : public ::testing::Test
{
protected:
    void SetUp() override { SetUnit(UNIT_METERS); }
    void TearDown() override { SetUnit(UNIT_METERS); }
    std::map<std::string, double> ref = ReadUnitReference();
};

TEST_F(UnitFrontEnd, KindFactorsAgainstGnuUnits)
{
    // Angle factors count degrees, since UK_DEGREES has factor 1. A radian is thus about 57.296
    // and a microradian a millionth of that.
    const double degPerRad = ref["angle.4"];
    struct Case
    {
        int kind;
        double factor;
        // Relative to the expected factor, not an absolute difference.
        double tolerance;
    } cases[] = {
        {UK_METERS, 1, 1e-15},
        {UK_FEET, ref["linear.2"], 1e-14},
        {UK_DEGREES, 1, 1e-15},
        {UK_GRADS, ref["angle.2"], 1e-14},
        {UK_RADIANS, degPerRad, 1e-14},
        {UK_ARC_MINUTES, ref["angle.5"], 1e-14},
        {UK_ARC_SECONDS, ref["angle.6"], 1e-14},
        {UK_MILLISECONDS, 0.001, 1e-15},
        {UK_RPM, ref["rate.rpm"], 1e-14},
        {UK_DEGREES_PER_YEAR, ref["rate.year"], 1e-13},
        {UK_METERS_PER_SECOND, 1, 1e-15},
        {UK_FEET_PER_SECOND, ref["linear.2"], 1e-14},
        {UK_KILOMETERS_PER_HOUR, ref["speed.kph"], 1e-14},
        {UK_MILES_PER_HOUR, ref["speed.mph"], 1e-14},
        {UK_KNOTS, ref["speed.knot"], 1e-14},
        {UK_ATM, ref["pressure.atm"], 1e-14},
        {UK_PSI, ref["pressure.psi"], 1e-7}, // kept to the stored seven digits
        {UK_PASCAL, ref["pressure.pa"], 1e-14},
        {UK_MICRORADIANS, 1e-6 * degPerRad, 1e-14},
        {UK_PERCENT, ref["ratio.percent"], 1e-15},
        {UK_PPM, ref["ratio.ppm"], 1e-15},
        {UK_PPB, ref["ratio.ppb"], 1e-15},
        {40, 0, 0},
        {-1, 0, 0},
    };
    // A factor of 0.3048 with tolerance 1e-14 may be off by about 3e-15. For the unknown kinds 40
    // and -1, factor and tolerance are both 0, which leaves a bound of 1e-300, so in practice the
    // result has to be 0.
    for (const Case& c : cases)
        EXPECT_LE(std::fabs(GetUnitKindFactor(c.kind) - c.factor), c.tolerance * std::fabs(c.factor) + 1e-300)
            << "kind " << c.kind << ": " << GetUnitKindFactor(c.kind);
}

TEST_F(UnitFrontEnd, FactorsFollowTheSurveyUnit)
{
    // Asserted because the expectations below hold only with feet as the survey unit.
    ASSERT_TRUE(SetUnit(UNIT_FEET));
    // About 3.28084 feet to the meter. With feet set, the factor of a length kind is its size in
    // feet, so meters get this value and feet get 1.
    const double suPerMetre = 1 / ref["linear.2"];
    EXPECT_DOUBLE_EQ(GetUnitKindFactor(UK_METERS), suPerMetre);
    EXPECT_DOUBLE_EQ(GetUnitKindFactor(UK_FEET), 1.0);
    // A volume scales with the cube of the length factor, about 35.31 here. The density below has
    // the volume in its denominator and takes the inverse, about 0.0283.
    EXPECT_DOUBLE_EQ(GetUnitKindFactor(UK_CUBIC_METERS), std::pow(suPerMetre, 3));
    EXPECT_DOUBLE_EQ(GetUnitKindFactor(UK_TONS_PER_CUBIC_METER), std::pow(suPerMetre, -3));
    // Both sides are speeds, so the survey unit cancels out and 10 knots remain about 5.144 meters
    // per second.
    EXPECT_NEAR(ConvertUnits(10, UK_KNOTS, UK_METERS_PER_SECOND), 10 * ref["speed.knot"], 1e-13);
    EXPECT_DOUBLE_EQ(ConvertUnits(1, UK_METERS, UK_SURVEY_UNIT), suPerMetre);
    // These two kinds have no unit of their own and resolve to the one set at the moment.
    EXPECT_EQ(GetUnitConstantOfKind(UK_SURVEY_UNIT), UNIT_FEET);
    EXPECT_EQ(GetUnitConstantOfKind(UK_UNITS_PER_SECOND), UNIT_FEET);
}

TEST_F(UnitFrontEnd, RatiosAndConversions)
{
    EXPECT_NEAR(GetUnitRatio(UK_METERS, UK_FEET), ref["feet_per_metre"], 1e-12);
    // The ratio is the source factor divided by the target factor: 1 / 0.001 = 1000.
    EXPECT_DOUBLE_EQ(GetUnitRatio(UK_SECONDS, UK_MILLISECONDS), 1000);
    EXPECT_EQ(GetUnitRatio(UK_KNOTS, UK_KNOTS), 1);
    // A ratio of 0 means that there is none. Kind 40 has factor 0, and RatioOfFactors also answers
    // 0 for a zero divisor or a negative factor.
    EXPECT_EQ(GetUnitRatio(40, UK_SECONDS), 0);
    EXPECT_EQ(RatioOfFactors(2, 0), 0);
    EXPECT_EQ(RatioOfFactors(-2, 1), 0);
    EXPECT_EQ(ConvertUnits(5, 40, UK_SECONDS), 5); // the unknown side leaves the value unscaled
    EXPECT_DOUBLE_EQ(ConvertUnits(5, UK_SECONDS, 40), 5);
    EXPECT_DOUBLE_EQ(ConvertUnits(2, UK_BAR, UK_PASCAL), 200000);
    EXPECT_DOUBLE_EQ(ToBaseUnit(3, UK_MILLISECONDS), 0.003);
    EXPECT_DOUBLE_EQ(FromBaseUnit(3, UK_MILLISECONDS), 3000);
    EXPECT_EQ(ToBaseUnit(3, 40), 3);

    double v = 1;
    // The last argument is the number of decimals to round to: 3.28084 becomes 3.28.
    ConvertValueUnits(v, UK_METERS, UK_FEET, 2);
    EXPECT_DOUBLE_EQ(v, 3.28);
    v = 1.23456;
    ConvertValueUnits(v, UK_LANES, UK_SECONDS, 2); // same factor: untouched, unrounded
    EXPECT_EQ(v, 1.23456);
    // An unknown kind prevents the rounding as well as the scaling, or the value would now be
    // 1.23.
    ConvertValueUnits(v, UK_METERS, 40, 2);
    EXPECT_EQ(v, 1.23456);
    float f = 1.5f;
    ConvertValueUnits(f, UK_SECONDS, UK_MILLISECONDS);
    EXPECT_FLOAT_EQ(f, 1500.0f);
    double a = 1, b = 2;
    ConvertPairUnits(a, b, UK_SECONDS, UK_MILLISECONDS, 0);
    EXPECT_EQ(a, 1000);
    EXPECT_EQ(b, 2000);
    double x = 1, y = 2, z = 3;
    // 3 meters are 9.84252 feet, which three decimals turn into 9.843.
    ConvertTripleUnits(x, y, z, UK_METERS, UK_FEET, 3);
    EXPECT_DOUBLE_EQ(z, 9.843);

    // Angles in x and y go to radians; the height converts.
    double p[3] = {180, 90, 1};
    // With false, the first two values are angles in degrees. The two decimals apply to the height
    // only: 180 becomes the full value of pi, not 3.14.
    ConvertPointUnits(p, false, UK_METERS, UK_FEET, UK_RADIANS, 2);
    EXPECT_DOUBLE_EQ(p[0], 3.141592653589793);
    EXPECT_DOUBLE_EQ(p[1], 1.5707963267948966);
    EXPECT_DOUBLE_EQ(p[2], 3.28);
    double q[3] = {180, 90, 1};
    ConvertPointUnits(q, false, UK_METERS, UK_FEET, UK_DEGREES, -1);
    EXPECT_EQ(q[0], 180);
    double l[3] = {1, 2, 3};
    // With true the three values are lengths and the angle kind has no effect: 1 meter gives 3.28
    // and rounds to 3.3, 3 meters give 9.84 and round to 9.8.
    ConvertPointUnits(l, true, UK_METERS, UK_FEET, UK_RADIANS, 1);
    EXPECT_DOUBLE_EQ(l[0], 3.3);
    EXPECT_DOUBLE_EQ(l[2], 9.8);
}

TEST_F(UnitFrontEnd, LinearSpeedAndAngleConversions)
{
    SetUnit(UNIT_FEET);
    // These functions go between a given kind and the survey unit, now feet, so 0.3048 meters are
    // 1.
    EXPECT_DOUBLE_EQ(LinearToUnits(0.3048, UK_METERS), 1);
    EXPECT_DOUBLE_EQ(LinearToUnits(7, UK_FEET), 7);
    EXPECT_DOUBLE_EQ(UnitsToLinear(1, UK_METERS), 0.3048);
    // Seconds are no length, so the value passes through unchanged.
    EXPECT_EQ(LinearToUnits(7, UK_SECONDS), 7);
    EXPECT_DOUBLE_EQ(UnitsToSpeed(SpeedToUnits(12, UK_KNOTS), UK_KNOTS), 12);
    EXPECT_DOUBLE_EQ(SpeedToUnits(1, UK_METERS_PER_SECOND), 1 / 0.3048);
    // The value is already in survey units per second, so nothing is scaled.
    EXPECT_EQ(SpeedToUnits(12, UK_UNITS_PER_SECOND), 12);

    EXPECT_DOUBLE_EQ(AngleToDegrees(100, UK_GRADS), 90);
    EXPECT_DOUBLE_EQ(DegreesToAngle(90, UK_GRADS), 100);
    EXPECT_DOUBLE_EQ(AngleToDegrees(60, UK_ARC_MINUTES), 1);
    EXPECT_DOUBLE_EQ(AngleToDegrees(1e6, UK_MICRORADIANS), 57.29577951308232);
    EXPECT_DOUBLE_EQ(DegreesToAngle(57.29577951308232, UK_MICRORADIANS), 1e6);
    EXPECT_EQ(AngleToDegrees(5, UK_DEGREES), 5);
    EXPECT_DOUBLE_EQ(AngleToRadians(200, UK_GRADS), 3.141592653589793);
    EXPECT_DOUBLE_EQ(RadiansToAngle(3.141592653589793, UK_ARC_SECONDS), 648000);
    EXPECT_DOUBLE_EQ(AngleToRadians(5, UK_MICRORADIANS), 5e-6);
    EXPECT_EQ(AngleToRadians(90, UK_DEGREES), 90); // degrees pass unchanged

    // The in-place functions are called with a single variable, an array of two and two separate
    // variables.
    double d = 180, e = 90, pair[2] = {90, 45};
    DegreesToRadiansInPlace(d);
    EXPECT_DOUBLE_EQ(d, 3.141592653589793);
    DegreesToRadiansInPlace(pair);
    EXPECT_DOUBLE_EQ(pair[1], 0.7853981633974483);
    RadiansToDegreesInPlace(d, e);
    EXPECT_DOUBLE_EQ(d, 180);
    // e was never turned into radians, so its 90 is taken as radians and grows to about 5156.6.
    EXPECT_DOUBLE_EQ(e, 90 * 57.29577951308232);
}

TEST_F(UnitFrontEnd, NamesAndLabels)
{
    EXPECT_EQ(GetUnitKindName(UK_KNOTS), CString("Knots"));
    EXPECT_EQ(GetUnitKindAbbr(UK_DEGREES), CString("\xC2\xB0"));
    EXPECT_EQ(GetUnitKindAbbr(UK_ARC_SECONDS), CString("\""));
    // The hex escape ends at the r because that is no hex digit. A letter from a to f in its place
    // would be read as part of the escape.
    EXPECT_EQ(GetUnitKindAbbr(UK_MICRORADIANS), CString("\xC2\xB5rad"));
    EXPECT_EQ(GetUnitKindName(36), CString("???"));
    EXPECT_EQ(GetUnitKindAbbr(-3), CString("?"));

    // The flag makes no difference to kinds with a fixed unit. With true, the survey kinds further
    // down take the name of the current unit; with false they keep a generic one.
    for (bool lib : {false, true})
    {
        EXPECT_EQ(GetUnitNameOfKind(UK_OTHER, lib), CString("   "));
        EXPECT_EQ(GetUnitLabel(UK_OTHER, lib), CString(" "));
        EXPECT_EQ(GetUnitNameOfKind(UK_METERS, lib), CString("Meters"));
        EXPECT_EQ(GetUnitLabel(UK_FEET, lib), CString("ft"));
    }
    SetUnit(UNIT_FEET);
    EXPECT_EQ(GetUnitNameOfKind(UK_SURVEY_UNIT, true), CString("Feet"));
    EXPECT_EQ(GetUnitNameOfKind(UK_SURVEY_UNIT, false), CString("Survey Unit"));
    // An unknown kind falls back to the current unit here, unlike GetUnitKindName, which gives
    // question marks.
    EXPECT_EQ(GetUnitNameOfKind(-1, true), CString("Feet"));
    EXPECT_EQ(GetUnitNameOfKind(UK_UNITS_PER_SECOND, true), CString("Feet / Second"));
    EXPECT_EQ(GetUnitNameOfKind(UK_UNITS_PER_SECOND, false), CString("Units / Second"));
    EXPECT_EQ(GetUnitLabel(UK_SURVEY_UNIT, true), CString("ft"));
    EXPECT_EQ(GetUnitLabel(UK_UNITS_PER_SECOND, true), CString("ft/s"));
    EXPECT_EQ(GetUnitLabel(UK_UNITS_PER_SECOND, false), CString("su/s"));
    // The per-second suffix is added only to a kind that isn't a speed already, so Knots stays as
    // it is.
    EXPECT_EQ(GetRateUnitName(UK_METERS, false), CString("Meters / Second"));
    EXPECT_EQ(GetRateUnitName(UK_KNOTS, false), CString("Knots"));
    EXPECT_EQ(GetRateUnitLabel(UK_DEGREES, false), CString("\xC2\xB0/s"));
    EXPECT_EQ(GetRateUnitLabel(UK_KILOMETERS_PER_HOUR, false), CString("km/h"));

    // The flag selects the lower-case form; without it, prefix and unit keep their capitals.
    EXPECT_EQ(GetPrefixedUnitName(UP_KILO, UK_METERS, true), CString("kilometers"));
    EXPECT_EQ(GetPrefixedUnitName(UP_KILO, UK_METERS, false), CString("KiloMeters"));
    EXPECT_EQ(GetPrefixedUnitName(UP_MILLI, UK_ARC_SECONDS, true), CString("milliarcseconds"));
    EXPECT_EQ(GetPrefixedUnitLabel(UP_MICRO, UK_SECONDS, false), CString("\xC2\xB5s"));
    EXPECT_EQ(GetPrefixedUnitLabel(UP_KILO, UK_METERS, true), CString("km"));
    EXPECT_EQ(AppendCubedAbbr(CString("m")), CString("m\xC2\xB3"));
    EXPECT_EQ(AppendSquared(CString("Meters")), CString("Meters Squared"));
    EXPECT_EQ(AppendPerSecond(CString("Feet")), CString("Feet / Second"));
}

TEST_F(UnitFrontEnd, PrefixesConstantsAndGroups)
{
    // 0.5 matches no prefix and gives UP_NONE, the same answer as a factor of 1.
    struct Case
    {
        double factor;
        int prefix;
    } prefixes[] = {{1, UP_NONE}, {0.5, UP_NONE}, {1e-6, UP_MICRO}, {1000, UP_KILO}, {1e12, UP_TERA}, {0.01, UP_CENTI}};
    for (const Case& c : prefixes)
        EXPECT_EQ(GetPrefixOfFactor(c.factor), c.prefix) << c.factor;
    EXPECT_EQ(GetPrefixFactor(UP_HECTO), 100);
    EXPECT_EQ(GetPrefixFactor(13), 0);
    EXPECT_EQ(GetPrefixName(13), CString());
    EXPECT_EQ(GetPrefixAbbr(UP_DECA), CString("da"));

    // Plain numbers on both sides pin the numeric values themselves, so renumbering a kind or a
    // constant fails here. The unknown kind 40 gets 14, as kind 8 does.
    struct KindConstant
    {
        int kind, constant;
    } constants[] = {{0, 1}, {3, 1}, {18, 1}, {20, 1},  {31, 1},  {1, 2},  {4, 2},   {21, 2},
                     {5, 4}, {6, 5}, {7, 6},  {23, 11}, {24, 13}, {8, 14}, {40, 14}, {25, 1}};
    for (const KindConstant& c : constants)
        EXPECT_EQ(GetUnitConstantOfKind(c.kind), c.constant) << c.kind;

    EXPECT_EQ(KindOfUnitConstant(1), UK_METERS);
    EXPECT_EQ(KindOfUnitConstant(2), UK_FEET);
    EXPECT_EQ(KindOfUnitConstant(3), UK_SURVEY_UNIT);
    EXPECT_EQ(KindOfFactor(1.0), UK_METERS);
    EXPECT_EQ(KindOfFactor(0.3048), UK_FEET);
    // This factor is about 0.3048006. It differs from the 0.3048 above by only 6.1e-7, and the
    // lookup has to keep the two apart.
    EXPECT_EQ(KindOfFactor(1200.0 / 3937.0), UK_SURVEY_UNIT);
    EXPECT_EQ(GetUnitConstantOfFactor(1852), UNIT_NAUTICAL_MILES);
    EXPECT_EQ(GetUnitNameOfFactor(0.3048), CString("Feet"));
    EXPECT_EQ(GetUnitAbbrOfFactor(1), CString("m"));

    // Tests each predicate for false as well as true, including one number below the kinds. The
    // five groups don't overlap, so a new kind has to be placed in its condition here too.
    for (int k = -1; k <= 36; ++k)
    {
        EXPECT_EQ(IsLinearKind(k), k == 0 || k == 1 || k == 25) << k;
        EXPECT_EQ(IsRateKind(k), k >= 19 && k <= 24) << k;
        EXPECT_EQ(IsAngleKind(k), (k >= 3 && k <= 7) || k == 32) << k;
        EXPECT_EQ(IsPressureKind(k), k >= 27 && k <= 30) << k;
        EXPECT_EQ(IsRatioKind(k), k >= 33 && k <= 35) << k;
    }
}

} // namespace
