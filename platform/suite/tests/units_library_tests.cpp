/*
 * Checks unit conversions against a table of reference factors read from a CSV file, and checks
 * how the current units are set, refused and named. The library holds the current length unit and
 * angle unit as state shared by the whole process, so the fixture selects metres and degrees
 * before and after each test. Tests look up factors by keys such as "linear.2" and compare within
 * a relative tolerance. The last test changes the length unit while other threads convert with it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/suite/UnitLibrary.h"

namespace
{

// Factors from GNU units (see make_unit_reference.sh).
std::map<std::string, double> ReadReference()
{
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/unit_reference.csv");
    // An ASSERT needs a void function, so a file that cannot be opened is reported here and the
    // table comes back empty.
    EXPECT_TRUE(in.good());
    std::map<std::string, double> table;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        auto comma = line.find(',');
        // Splits at the first comma: a line "linear.2,0.3048" stores 0.3048 under "linear.2". A
        // repeated key keeps its last value, and text that is no number makes std::stod throw.
        table[line.substr(0, comma)] = std::stod(line.substr(comma + 1));
    }
    return table;
}

void ExpectRelative(double actual, double expected, double tolerance, const std::string& what)
{
    // The allowed error scales with the expected value, so one tolerance suits small and large
    // factors. An expected zero accepts only zero, and a NaN result fails.
    EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected))
        << what << ": " << actual << " vs " << expected;
}

class UnitLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ControlUnitDLL();
        SetUnit(UNIT_METERS);
        SetAngUnit(ANGUNIT_DEGREES);
    }
    void TearDown() override
    {
        SetUnit(UNIT_METERS);
        SetAngUnit(ANGUNIT_DEGREES);
    }
    // GoogleTest builds a new fixture for each test, so the file is read again each time and
    // entries that operator[] adds stay within one test.
    std::map<std::string, double> ref = ReadReference();
};

TEST_F(UnitLibrary, LinearFactorsAgainstGnuUnits)
{
    for (int constant = UNIT_METERS; constant <= UNIT_NAUTICAL_MILES; ++constant)
    {
        std::string key = "linear." + std::to_string(constant);
        // Checked first because operator[] would quietly add a missing key with the factor 0.
        ASSERT_TRUE(ref.count(key)) << key;
        ExpectRelative(GetConvToMeters(constant), ref[key], 1e-14, key);
        // The way back from factor to constant works only while no two units in this range share a
        // factor.
        EXPECT_EQ(GetUnitConstant(ref[key]), constant) << key;
    }
    EXPECT_EQ(GetUnitConstant(0.5), UNIT_USER_DEFINED);
    // An unknown constant yields 0 rather than a usable factor.
    EXPECT_EQ(GetConvToMeters(99), 0.0);
}

TEST_F(UnitLibrary, ConversionsFollowTheSurveyUnit)
{
    struct Case
    {
        int unit;
        const char* key;
    } cases[] = {{UNIT_METERS, "linear.1"},
                 {UNIT_FEET, "linear.2"},
                 {UNIT_US_SURVEY_FEET, "linear.3"},
                 {UNIT_FATHOMS, "linear.9"}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(SetUnit(c.unit));
        const double f = ref[c.key]; // metres per survey unit
        ExpectRelative(GetConvToMeters(), f, 1e-14, c.key);
        ExpectRelative(MetersToUnits(10), 10 / f, 1e-14, c.key);
        ExpectRelative(UnitsToMeters(10), 10 * f, 1e-14, c.key);
        // Goes through metres: times metres per foot, then divided by metres per survey unit. With
        // metres selected, 10 feet give 3.048.
        ExpectRelative(FeetToUnits(10), 10 * ref["linear.2"] / f, 1e-14, c.key);
        ExpectRelative(UnitsToFeet(10), 10 * f / ref["linear.2"], 1e-14, c.key);
        ExpectRelative(UnitsToFeetUS(10), 10 * f / ref["linear.3"], 1e-14, c.key);
        ExpectRelative(FeetUSToUnits(10), 10 * ref["linear.3"] / f, 1e-14, c.key);
        // Speeds are in survey units per second: 36 km/h is 10 m/s, so 10 with metres selected.
        ExpectRelative(KphToUnits(36), 36 * ref["speed.kph"] / f, 1e-14, c.key);
        ExpectRelative(UnitsToKph(KphToUnits(36)), 36, 1e-14, c.key);
        ExpectRelative(MphToUnits(10), 10 * ref["speed.mph"] / f, 1e-14, c.key);
        ExpectRelative(UnitsToMph(MphToUnits(10)), 10, 1e-14, c.key);
        ExpectRelative(KnotsToUnits(10), 10 * ref["speed.knot"] / f, 1e-14, c.key);
        ExpectRelative(UnitsToKnots(10), 10 * f / ref["speed.knot"], 1e-14, c.key);
    }
    // The loop leaves its last unit selected, and the next check needs metres.
    SetUnit(UNIT_METERS);
    ExpectRelative(UnitsToFeet(1), ref["feet_per_metre"], 1e-14, "feet per metre");
}

TEST_F(UnitLibrary, SetUnitByNameAndFactor)
{
    // A known factor takes that unit's constant; the record's name is shown.
    EXPECT_TRUE(SetUnit("US Survey Foot", 1200.0 / 3937.0, 1));
    // 1200/3937 is about 0.3048006, which matches the US survey foot, so the constant and
    // abbreviation are that unit's while the name stays the caller's.
    EXPECT_EQ(GetUnitConstant(), UNIT_US_SURVEY_FEET);
    EXPECT_STREQ(GetUnitName(), "US Survey Foot");
    EXPECT_STREQ(GetUnitAbbr(), "usft");
    EXPECT_FALSE(CompareConvToMeters(GetConvToMeters(), 0.3048));

    // Holds the pointer, not a copy, across the next change of unit.
    const char* before = GetUnitName();
    EXPECT_TRUE(SetUnit("Rod", 5.0292, 1));
    // 5.0292 matches no known unit, so the name and factor are kept as the user-defined unit.
    EXPECT_EQ(GetUnitConstant(), UNIT_USER_DEFINED);
    EXPECT_STREQ(GetUnitName(), "Rod");
    EXPECT_STREQ(GetUnitName(UNIT_USER_DEFINED), "Rod");
    EXPECT_DOUBLE_EQ(GetConvToMeters(UNIT_USER_DEFINED), 5.0292);
    EXPECT_DOUBLE_EQ(UnitsToMeters(2), 10.0584);
    EXPECT_STREQ(before, "US Survey Foot"); // earlier texts stay valid

    // Refused factors leave the unit as it was.
    for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL})
        EXPECT_FALSE(SetUnit("Bad", bad, 1)) << bad;
    EXPECT_STREQ(GetUnitName(), "Rod");
    EXPECT_FALSE(SetUnit(0));
    EXPECT_FALSE(SetUnit(15));
    EXPECT_EQ(GetUnitConstant(), UNIT_USER_DEFINED);

    EXPECT_TRUE(SetUnit(UNIT_FEET));
    // Selecting a known unit by its constant also replaces the custom name "Rod".
    EXPECT_STREQ(GetUnitName(), "Feet");
    EXPECT_STREQ(GetUnitShort(), "Foot");
    EXPECT_STREQ(GetUnitAbbr(), "ft");
    EXPECT_STREQ(GetUnitName(UNIT_METERS), "Meters");
    EXPECT_STREQ(GetUnitShort(UNIT_METERS), "Meter");
    EXPECT_STREQ(GetUnitAbbr(UNIT_METERS), "m");
    EXPECT_STREQ(GetUnitAbbr(77), "?");
}

TEST_F(UnitLibrary, CompareFactors)
{
    EXPECT_TRUE(CompareConvToMeters(0.3048, 0.3048 * (1 + 1e-12)));
    // The two feet differ by about two parts in a million and must stay distinct, while the
    // rounding-sized difference of 1e-12 above counts as equal.
    EXPECT_FALSE(CompareConvToMeters(0.3048, 1200.0 / 3937.0));
    EXPECT_FALSE(CompareConvToMeters(1, 0));
    EXPECT_TRUE(CompareConvToMeters(0, 0));
}

TEST_F(UnitLibrary, AngleUnitsAgainstGnuUnits)
{
    for (int unit = ANGUNIT_DEGREES; unit <= ANGUNIT_REVOLUTIONS; ++unit)
    {
        std::string key = "angle." + std::to_string(unit);
        // The table holds degrees per angle unit.
        ExpectRelative(AngUnitsToDegrees(1, unit), ref[key], 1e-14, key);
        ExpectRelative(DegreesToAngUnits(ref[key], unit), 1, 1e-14, key);
        ExpectRelative(AngUnitsToRadians(2, unit), 2 * ref[key] * 3.141592653589793 / 180, 1e-14, key);
        ExpectRelative(RadiansToAngUnits(AngUnitsToRadians(2, unit), unit), 2, 1e-14, key);
    }
    // Compared exactly: radians given as radians must come back unchanged.
    EXPECT_EQ(AngUnitsToRadians(1.25, ANGUNIT_RADIANS), 1.25);
    // 1e-16 is finer than the spacing of doubles at these values, so both checks demand the exact
    // double.
    ExpectRelative(DegreesToRadians(180), 3.141592653589793, 1e-16, "pi");
    ExpectRelative(RadiansToDegrees(3.141592653589793), 180, 1e-16, "180");
    // Unit 0 is the current angle unit.
    EXPECT_TRUE(SetAngUnit(ANGUNIT_GRADS));
    EXPECT_EQ(GetAngUnit(), ANGUNIT_GRADS);
    // 100 grads are a quarter turn, 90 degrees.
    EXPECT_DOUBLE_EQ(AngUnitsToDegrees(100, ANGUNIT_CURRENT), 90);
    EXPECT_FALSE(SetAngUnit(9));
    EXPECT_EQ(GetAngUnit(), ANGUNIT_GRADS);
}

TEST_F(UnitLibrary, ConcurrentReadersSeeWholeUnits)
{
    // Conversions on other threads see either unit, never a torn factor.
    std::atomic<bool> stop{false};
    // Readers only count mismatches; the main thread checks the total once they have finished.
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            while (!stop)
            {
                // Converting 1 returns the factor itself, so exact comparison is enough to spot a
                // mixed value.
                double m = UnitsToMeters(1);
                if (m != 1.0 && m != 0.3048)
                    ++bad;
                // The unit may change between the two calls, so the name is checked by itself and
                // not against the factor.
                const char* name = GetUnitName();
                if (std::string(name) != "Meters" && std::string(name) != "Feet")
                    ++bad;
            }
        });
    for (int i = 0; i < 2000; ++i)
        SetUnit(i % 2 ? UNIT_FEET : UNIT_METERS);
    // Must come before the joins, since the readers loop until they see it.
    stop = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(bad, 0);
}

} // namespace
