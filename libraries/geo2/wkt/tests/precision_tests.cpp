/*
 * Checks how doubles are turned into text and how numbers are read back from text. A precision
 * policy picks a notation and a count of decimals for a value, and number_to_text applies that
 * choice. The first tests pin down the policies by themselves, the next ones the texts they lead
 * to, and one compares against a file of reference texts. The last test covers c_atoi and c_atof,
 * which read the number a text starts with.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "libraries/geo2/model/unit_of_measure.h"
#include "libraries/geo2/wkt/precision.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

TEST(NumberText, BalancedDecimalsByMagnitude)
{
  struct decimals_case
  {
    double x;
    int32_t decimals;
  };
  // The values sit on and around the limits. 1 still gets 12 decimals but 1.0001 gets 10, and 1000
  // gets 10 but 1000.5 gets 6, so an upper limit belongs to its own range. Past 1e8 and below 1e-5
  // the count is the 8 of scientific notation, and 1e-16 counts as zero.
  const decimals_case cases[] = {{0, 12},     {1e-16, 12},  {1.1e-16, 8},     {1e-5, 12},  {0.5, 12},
                                 {1, 12},     {1.0001, 10}, {1000, 10},       {1000.5, 6}, {100000, 6},
                                 {100001, 4}, {1e8, 4},     {1.0000001e8, 8}, {2e-6, 8}};
  const balanced_precision balanced;
  const balanced_precision extra(3);
  const balanced_precision negative(-5);
  for (const auto& c : cases)
  {
    EXPECT_EQ(balanced.decimals(c.x), c.decimals) << c.x;
    EXPECT_EQ(extra.decimals(c.x), c.decimals + 3) << c.x;
    // A negative extra takes nothing away; it acts as 0.
    EXPECT_EQ(negative.decimals(c.x), c.decimals) << c.x;
  }
  EXPECT_EQ(balanced.format_for(-2e-6).notation, notation::scientific);
  EXPECT_EQ(balanced.format_for(1e8).notation, notation::fixed);
  EXPECT_EQ(balanced.format_for(1e-5).notation, notation::fixed);
  // decimals() answers 12 for this size, but format_for gives 0, so that a value taken as zero is
  // written as a bare "0".
  EXPECT_EQ(balanced.format_for(-1e-16).decimals, 0);
}

TEST(NumberText, UnitBasedDecimals)
{
  struct unit_case
  {
    unit_of_measure unit;
    int32_t decimals;
  };
  // A finer unit needs fewer decimals: an arcsecond is 1/3600 of a degree and gets 5 where the
  // degree gets 9.
  const unit_case cases[] = {
      {unit_of_measure::metre(), 4},
      {unit_of_measure::us_survey_foot(), 3},
      {unit_of_measure::degree(), 9},
      {unit_of_measure::radian(), 10},
      {unit_of_measure::arcsecond(), 5},
      {unit_of_measure::unity(), 10},
      {unit_of_measure::part_per_million(), 4},
      {unit_of_measure::second(), 6},
  };
  for (const auto& c : cases)
  {
    // The balanced policy would give 123 ten decimals, so the 4 of the metre shows that the unit
    // decides here, not the magnitude.
    EXPECT_EQ(unit_based_precision(c.unit).decimals(123.0), c.decimals) << c.unit.type << " " << c.unit.factor;
    EXPECT_EQ(unit_based_precision(c.unit, 2).decimals(123.0), c.decimals + 2);
    EXPECT_EQ(unit_based_precision(c.unit, -2).decimals(123.0), c.decimals);
  }
  // Units of type 0 and 10 behave as the balanced policy.
  for (int32_t type : {0, 10})
  {
    const unit_of_measure u(0.3, type);
    for (double x : {1e-20, 0.5, 5.0, 5000.0, 5e5, 5e9})
      EXPECT_EQ(unit_based_precision(u, 1).decimals(x), balanced_precision(1).decimals(x)) << type << " " << x;
  }
  // A unit whose factor cannot be used still gives a finite count.
  unit_of_measure broken = unit_of_measure::metre();
  broken.factor = 0.0;
  EXPECT_EQ(unit_based_precision(broken).decimals(1.0), 4);
  EXPECT_EQ(number_to_text(1.23456789, unit_based_precision(unit_of_measure::metre())), "1.2346");
}

TEST(NumberText, PartExamplesAndEdges)
{
  struct text_case
  {
    double x;
    int32_t decimals;
    int32_t extra;
    const char* text;
  };
  // A count of -1 leaves the choice to the balanced policy, and an extra of -1 adds nothing. Fixed
  // notation drops trailing zeros (2.5 with 3 decimals is "2.5") while scientific keeps them. Ties
  // go to the even digit, so 2.5 gives "2" and 3.5 gives "4". One third gets 12 + 2 = 14 digits. A
  // given count does not force fixed notation: -1.5e-9 with 2 is "-1.50e-09".
  const text_case cases[] = {
      {123456.789, -1, -1, "123456.789"},
      {0.5, -1, -1, "0.5"},
      {6378137, -1, -1, "6378137"},
      {298.257223563, -1, -1, "298.257223563"},
      {1234.5, -1, -1, "1234.5"},
      {2e-6, -1, -1, "2.00000000e-06"},
      {1.5e9, -1, -1, "1.50000000e+09"},
      {1e-16, -1, -1, "0"},
      {-1e-16, -1, -1, "0"},
      {-0.0, -1, -1, "0"},
      {1.1e-16, -1, -1, "1.10000000e-16"},
      {1e8, -1, -1, "100000000"},
      {1e-5, -1, -1, "0.00001"},
      {1e10, -1, -1, "1.00000000e+10"},
      {1e-10, -1, -1, "1.00000000e-10"},
      {-2.5, -1, -1, "-2.5"},
      {2.5, 0, -1, "2"},
      {3.5, 0, -1, "4"},
      {2.5, 3, -1, "2.5"},
      {3.0, 4, -1, "3"},
      {1.0 / 3, -1, 2, "0.33333333333333"},
      {-1.5e-9, 2, -1, "-1.50e-09"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(number_to_text(c.x, c.decimals, c.extra), c.text) << c.x << " " << c.decimals << " " << c.extra;
  EXPECT_EQ(number_to_text(0.1), "0.1");
  // A negative count must not round to a whole number, which would give "2".
  EXPECT_EQ(number_to_text(2.5, fixed_precision(-1)), "2.5");
  // Beyond the last digit a double has, more decimals change nothing.
  EXPECT_EQ(number_to_text(1.0 / 3, fixed_precision(5000)), number_to_text(1.0 / 3, fixed_precision(1100)));
  // The comparison above would also hold for two equally wrong texts, so the first digits are
  // checked too.
  EXPECT_EQ(number_to_text(1.0 / 3, fixed_precision(5000)).substr(0, 8), "0.333333");
}

// Expected texts written by tests/make_references.py with python's own formatting.
TEST(NumberText, AgreesWithPythonReference)
{
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/number_text_cases.txt");
  ASSERT_TRUE(in) << "missing number_text_cases.txt";
  std::string line;
  int lines = 0;
  while (std::getline(in, line))
  {
    std::istringstream fields(line);
    std::string value, policy, expected;
    int32_t n = 0;
    fields >> value >> policy >> n >> expected;
    double x = 0;
    // from_chars ignores the locale, so a decimal comma setting cannot change the value under
    // test.
    std::from_chars(value.data(), value.data() + value.size(), x);
    const std::string got =
        policy == "balanced" ? number_to_text(x, balanced_precision(n)) : number_to_text(x, fixed_precision(n));
    EXPECT_EQ(got, expected) << line;
    ++lines;
  }
  // A file without lines would otherwise pass with nothing compared.
  EXPECT_GT(lines, 0);
}

TEST(NumberText, LocaleFreeReaders)
{
  struct read_case
  {
    const char* text;
    int i;
    double d;
  };
  // Reading stops at the first character that does not fit: "+3e2" is 3 as an int but 300 as a
  // double, and "12,5" is 12 for both. Too large an int is clamped to the 32-bit limits, too large
  // a double becomes infinite, and a text with no number gives 0.
  const read_case cases[] = {
      {"42", 42, 42.0},
      {"  -7.5x", -7, -7.5},
      {"+3e2", 3, 300.0},
      {"NORTH", 0, 0.0},
      {"", 0, 0.0},
      {"1e400", 1, HUGE_VAL},
      {"-1e400", -1, -HUGE_VAL},
      {"1e-400", 1, 0.0},
      {"99999999999", 2147483647, 99999999999.0},
      {"-99999999999", -2147483647 - 1, -99999999999.0},
      {"+-1", 0, 0.0},
      {".5", 0, 0.5},
      {"\t\n12,5", 12, 12.0},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(c_atoi(c.text), c.i) << c.text;
    EXPECT_EQ(c_atof(c.text), c.d) << c.text;
  }
}
