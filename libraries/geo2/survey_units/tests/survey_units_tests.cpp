/*
 * Checks the unit tables, the free conversion functions and the class that pairs a linear with an
 * angular unit. Table lookups are compared exactly, and conversions mostly to within a few
 * rounding steps. Besides ordinary values the tests cover kinds outside the tables, factors that
 * match no unit, null pointers and the separate factor a user-defined unit carries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "libraries/geo2/survey_units/SurveyUnits.h"

TEST(SurveyUnits, LinearTable)
{
    struct Row
    {
        unsigned kind;
        const char* name;
        const char* abbreviation;
        const char* shortName;
        double factor;
    };
    // Kinds 0 and 15 lie just outside the valid range 1 to 14 and must give the placeholder name
    // with factor 1.
    const Row rows[] = {
        {1, "Meters", "m", "meters", 1.0},
        {2, "International Feet", "ft", "feet", 0.3048},
        {4, "US Survey Feet", "ftUS", "US feet", 0.304800609601219},
        {10, "Cables", "cbl", "cables", 219.456},
        {12, "US Survey Miles", "miUS", "US miles", 1609.347218694437},
        {13, "Nautical Miles", "NM", "N Miles", 1852.0},
        {14, "User Defined", "user", "user", 1.0},
        {0, "??", "??", "??", 1.0},
        {15, "??", "??", "??", 1.0},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(LinearUnitName(r.kind), r.name) << r.kind;
        EXPECT_EQ(LinearUnitAbbreviation(r.kind), r.abbreviation) << r.kind;
        EXPECT_EQ(LinearUnitShortName(r.kind), r.shortName) << r.kind;
        EXPECT_EQ(LinearUnitFactor(r.kind), r.factor) << r.kind;
    }
    struct FactorCase
    {
        double factor;
        unsigned kind;
    };
    // 1852 + 5e-10 is inside the 1e-9 tolerance and 1852.001 is not. Factor 1.0 fits both metres
    // and User Defined, and the lower kind wins. The two kinds of feet differ by about 6e-7, so
    // the tolerance still tells them apart.
    for (const FactorCase c : {FactorCase{1200.0 / 3937.0, 4}, {0.5, 14}, {1.0, 1}, {1852.0 + 5e-10, 13}, {1852.001, 14},
                               {0.201168, 5}})
        EXPECT_EQ(LinearUnitFromFactor(c.factor), c.kind) << c.factor;
}

TEST(SurveyUnits, AngularTableAndConversions)
{
    EXPECT_EQ(AngularUnitSymbol(1), "\xC2\xB0");
    EXPECT_EQ(AngularUnitSymbol(6), "\"");
    EXPECT_EQ(AngularUnitShortName(5), "arcmins");
    EXPECT_EQ(AngularUnitName(9), "??");
    EXPECT_EQ(AngularUnitFactor(3), 360.0 / 6400.0);
    EXPECT_EQ(AngularUnitFromFactor(0.9), 2u);
    EXPECT_EQ(AngularUnitFromFactor(2.5), 8u);
    // Neighbouring doubles near 1.57 are about 2.2e-16 apart, so this allows an error of one step.
    EXPECT_NEAR(AngleToRadians(100.0, AngularGrads), std::acos(-1.0) / 2, 2.3e-16);
    // A mil is 1/6400 of a turn, so half a turn is 3200.
    EXPECT_DOUBLE_EQ(RadiansToAngle(std::acos(-1.0), AngularMils), 3200.0);
    EXPECT_DOUBLE_EQ(DegreesToAngle(1.0, AngularArcSeconds), 3600.0);
    EXPECT_DOUBLE_EQ(AngleToDegrees(2.0, AngularRevolutions), 720.0);
    EXPECT_DOUBLE_EQ(DegreesPerSecondToRpm(360.0), 60.0);
    EXPECT_DOUBLE_EQ(RpmToDegreesPerSecond(1.0), 6.0);
    double x = 90.0;
    DegreesToAngle(&x, AngularGrads);
    EXPECT_DOUBLE_EQ(x, 100.0);
    DegreesToAngle(nullptr, AngularGrads); // does nothing
    EXPECT_EQ(DegreeSymbol() + MinuteSymbol() + SecondSymbol(), "\xC2\xB0'\"");
}

TEST(SurveyUnits, PairClass)
{
    // 0.5 matches no table entry, so the unit becomes User Defined but keeps its own factor, while
    // the free function still reports the table's 1.0.
    const CSurveyUnits user(0.5);
    EXPECT_EQ(user.GetLinearUnit(), 14u);
    EXPECT_EQ(user.GetLinearUnitName(), "User Defined");
    EXPECT_EQ(user.GetLinearFactor(), 0.5);
    EXPECT_EQ(user.LinearFactorOf(14), 0.5);
    EXPECT_EQ(LinearUnitFactor(14), 1.0);
    EXPECT_EQ(user.ChainageLabel(true), "UP");

    CSurveyUnits units;
    EXPECT_EQ(units.GetLinearUnitName(), "Meters");
    EXPECT_EQ(units.GetAngularUnitSymbol(), "\xC2\xB0");
    EXPECT_NEAR(units.ToKnots(1.0), 3600.0 / 1852.0, 1e-15);
    EXPECT_NEAR(units.FromKnots(3600.0 / 1852.0), 1.0, 1e-15);
    EXPECT_EQ(units.ChainageLabel(false), "MP");
    EXPECT_EQ(units.ChainageLabel(true), "KP");
    EXPECT_EQ(units.ChainageValue(1500.0, true), 1.5);
    units.SetAngularUnit("odd", 2.5);
    EXPECT_EQ(units.GetAngularUnit(), 8u);
    // Choosing User Defined by kind takes the table's factor, so the 2.5 set by name is lost.
    units.SetAngularUnit(8);
    EXPECT_EQ(units.GetAngularFactor(), 1.0);

    const CSurveyUnits feet(LinearInternationalFeet, AngularRadians);
    EXPECT_EQ(feet.ChainageLabel(true), "ft");
    EXPECT_DOUBLE_EQ(feet.FromMetres(0.3048), 1.0);
    EXPECT_DOUBLE_EQ(feet.ToUsFeet(1.0), 0.3048 / 0.304800609601219);
    EXPECT_DOUBLE_EQ(feet.ToMilesPerHour(1.0), 0.3048 * 3600.0 / 1609.344);
    // 3.6 km/h is exactly 1 m/s, or 1 / 0.3048 feet per second.
    EXPECT_DOUBLE_EQ(feet.FromKilometresPerHour(3.6), 1.0 / 0.3048);
    double y = 10.0;
    feet.ToMetres(&y);
    EXPECT_DOUBLE_EQ(y, 3.048);
    feet.ToMetres(nullptr);
    EXPECT_EQ(CSurveyUnits(LinearFathoms).ChainageLabel(false), "UP");
    EXPECT_EQ(CSurveyUnits(LinearUsSurveyFeet).ChainageLabel(false), "ftUS");
    EXPECT_EQ(CSurveyUnits::LinearTypeCode(), 15);
    EXPECT_EQ(CSurveyUnits::AngularTypeCode(), 35);
    // The u suffix is needed: a plain int converts equally well to unsigned and to double, which
    // makes the constructor call ambiguous.
    CSurveyUnits unknown(20u);
    EXPECT_EQ(unknown.GetLinearUnitName(), "??");
    EXPECT_EQ(unknown.GetLinearFactor(), 1.0);
}
