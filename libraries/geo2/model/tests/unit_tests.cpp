/*
 * Checks units of measure and the items that carry them: construction, built-in constants,
 * comparison, catalogue search, and the setters that keep, complete or replace a unit. The structs
 * in the unnamed namespace supply the default hooks, so a test can tell a default chosen here from
 * one chosen by the base class. Every test builds its own objects and shares no state with the
 * others. The last test reads a table from disk and needs RUX_TESTDATA_DIR defined at compile
 * time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "libraries/geo2/model/geodetic_item.h"
#include "libraries/geo2/model/unit_of_measure.h"

using namespace Rux::geo2;

namespace
{

// Starts with its three units filled, so a test can see which fields a setter leaves alone. The
// virtual call in the constructor reaches the override below, because the object is already a
// method_units at that point.
struct method_units : method_units_item
{
  method_units() { set_default_units(); }
  void set_default_units() override
  {
    set_default_linear_unit();
    set_default_angular_unit();
    set_default_scale_unit();
  }
};

// The hook does nothing, so the degree and metre that tests find in position_unit and value_unit
// come from the base class.
struct model_units : model_units_item
{
  void set_default_units() override {}
};

struct item : geodetic_item
{
  using geodetic_item::geodetic_item;
  // Counts calls of set_default_unit, which shows that a fallback ran and how often.
  int defaults = 0;
  void set_default_unit() override
  {
    ++defaults;
    unit_ = unit_of_measure::metre();
  }
  void set_default_area() override { set_world_area(); }
};

// The factor goes through the constructor's filter: zero, NaN and 1e-12 arrive as 1.0, while
// negative and infinite factors are kept.
unit_of_measure unnamed(double factor, int32_t type)
{
  return unit_of_measure(factor, type);
}

} // namespace

TEST(Units, FactorAndTypeConstruction)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct row
  {
    double factor;
    int32_t type;
    double stored;
  } rows[] = {{0.0, 1, 1.0}, {-2.5, 0, -2.5}, {1e-12, 2, 1.0}, {nan, 3, 1.0}, {0.3048, 1, 0.3048}};
  // 1e-12 is replaced by 1.0 but -2.5 is kept, so the constructor judges a factor by magnitude and
  // not by sign.
  for (const auto& r : rows)
  {
    unit_of_measure u(r.factor, r.type);
    EXPECT_EQ(u.factor, r.stored) << r.factor;
    EXPECT_EQ(u.type, r.type);
    EXPECT_TRUE(u.name.empty());
    // Code -1 means that no authority is set.
    EXPECT_EQ(u.authority.code, -1);
  }
}

TEST(Units, BuiltInUnits)
{
  const unit_of_measure degree = unit_of_measure::degree();
  EXPECT_EQ(degree.factor, 0.017453292519943295);
  // Compared exactly, because a factor one representable step away from the stored degree is not
  // found by the search.
  EXPECT_EQ(degree.factor, M_PI / 180.0);
  EXPECT_EQ(degree.alias, "\xC2\xB0");
  // The degree sign takes two bytes in UTF-8, so the size is 2 for one visible character.
  EXPECT_EQ(degree.alias.size(), 2u);
  EXPECT_EQ(degree.authority.code, 9102);
  const unit_of_measure metre = unit_of_measure::metre();
  EXPECT_EQ(metre.name, "meter");
  EXPECT_EQ(metre.alias, "m");
  EXPECT_EQ(metre.type, 1);
  EXPECT_EQ(metre.authority.name, "EPSG");
  EXPECT_EQ(metre.authority.code, 9001);
  const unit_of_measure unity = unit_of_measure::unity();
  EXPECT_EQ(unity.alias, " ");
  EXPECT_EQ(unity.authority.code, 9201);
}

TEST(Units, Equivalence)
{
  EXPECT_FALSE(unit_of_measure::radian().is_equivalent(unit_of_measure::metre())); // both 1.0, types differ
  // Type 0 leaves the kind open and matches the metre on its factor; type 10 is likewise accepted
  // against the radian.
  EXPECT_TRUE(unnamed(1.0, 0).is_equivalent(unit_of_measure::metre()));
  EXPECT_TRUE(unnamed(1.0, 10).is_equivalent(unit_of_measure::radian()));
  // Near 1.0 the tolerance lies between 1e-12 and 1e-10.
  EXPECT_TRUE(unnamed(1.0 + 1e-12, 1).is_equivalent(unit_of_measure::metre()));
  EXPECT_FALSE(unnamed(1.0 + 1e-10, 1).is_equivalent(unit_of_measure::metre()));
  // A factor too large for a double, as text can give one, equals itself only.
  const double huge = std::numeric_limits<double>::infinity();
  // The difference of two equal infinities is NaN, so a comparison by difference alone would call
  // them unequal.
  EXPECT_TRUE(unnamed(huge, 2).is_equivalent(unnamed(huge, 2)));
  EXPECT_FALSE(unnamed(huge, 2).is_equivalent(unnamed(1.0, 2)));
  EXPECT_FALSE(unnamed(huge, 2).is_equivalent(unnamed(-huge, 2)));
}

TEST(Units, CatalogueSearchAndResolution)
{
  struct row
  {
    double factor;
    int32_t type;
    const char* name;
    int32_t code;
    double stored;
    int32_t result_type;
  } rows[] = {
      {0.3048, 1, "foot", 9002, 0.3048, 1},
      {1200.0 / 3937.0, 1, "US survey foot", 9003, 0.304800609601219, 1},
      {0.01, 11, "unknown", 1033, 0.01, 1},
      {M_PI / 180.0, 12, "degree", 9102, 0.017453292519943295, 2},
      {1e-6, 2, "microradian", 9109, 1e-6, 2},
      {1e-6, 3, "part per million", 9202, 1e-6, 3},
      {31556925.445, 4, "year", 1029, 31556925.445, 4},
      {0.3, 1, "user defined", -1, 0.3, 1},
      {0.3, 0, "user defined", -1, 0.3, 1},
      {0.0, 2, "user defined", -1, 1.0, 2},
  };
  // A hit takes over the catalogue's values: 1200/3937 is 0.30480060960121924 but comes back as
  // 0.304800609601219. The type decides between equal factors, so 1e-6 is a microradian under type
  // 2 and a part per million under type 3. Types 11 and 12 come back as 1 and 2. A miss gives
  // "user defined" with code -1, and there type 0 becomes 1.
  for (const auto& r : rows)
  {
    unit_of_measure u = unnamed(1.0, 0);
    u.factor = r.factor; // bypass the constructor so a zero factor reaches the search
    const unit_of_measure out = unit_of_measure::resolve(u, r.type);
    EXPECT_EQ(out.name, r.name) << r.factor;
    EXPECT_EQ(out.authority.code, r.code) << r.factor;
    EXPECT_EQ(out.factor, r.stored) << r.factor;
    EXPECT_EQ(out.type, r.result_type) << r.factor;
  }
  // One unit in the last place away from the stored degree is not the degree.
  unit_of_measure near_degree = unnamed(std::nextafter(0.017453292519943295, 1.0), 2);
  // A miss is reported as a unit with an empty name.
  EXPECT_TRUE(unit_of_measure::find_by_factor(near_degree, 2).name.empty());
  // Types 0 and 10 never search.
  for (int32_t t : {0, 10, 5})
    EXPECT_TRUE(unit_of_measure::find_by_factor(unnamed(0.3048, 1), t).name.empty()) << t;
  // A named unit without authority and with an uncatalogued factor stays as it is.
  unit_of_measure named = unnamed(0.3, 1);
  // The same factor and type without a name became "user defined" in the rows above; the name
  // prevents that here.
  named.set_name("pace");
  EXPECT_EQ(unit_of_measure::resolve(named, 1).name, "pace");
  // A complete unit is returned unchanged.
  EXPECT_EQ(unit_of_measure::resolve(unit_of_measure::foot(), 2).name, "foot");
}

TEST(Units, NameAndFactorSettersKeepAliasAndAuthority)
{
  method_units m;
  m.set_linear_unit("foot", 0.3048);
  EXPECT_EQ(m.linear_unit.name, "foot");
  EXPECT_EQ(m.linear_unit.factor, 0.3048);
  EXPECT_EQ(m.linear_unit.type, 1);
  // Alias and code still belong to the default metre, since this setter writes just the name and
  // the factor.
  EXPECT_EQ(m.linear_unit.alias, "m");
  EXPECT_EQ(m.linear_unit.authority.code, 9001);

  m.set_linear_unit("", 0.0); // keeps 0.3048, then completes the unnamed unit
  EXPECT_EQ(m.linear_unit.name, "foot");
  // Completion replaces the alias and authority too, so nothing of the metre is left.
  EXPECT_EQ(m.linear_unit.alias, "ft");
  EXPECT_EQ(m.linear_unit.authority.code, 9002);

  // This is one sixtieth of a degree in radians: 0.017453292519943295 / 60.
  m.set_angular_unit("", 0.0002908882086657216);
  EXPECT_EQ(m.angular_unit.name, "arcminute");
  EXPECT_EQ(m.angular_unit.type, 2);
}

TEST(Units, CopyRuleKeepsTypeForUntypedSource)
{
  method_units m;
  unit_of_measure src = unnamed(0.001, 0);
  src.set_name("milli");
  m.set_angular_unit(src);
  // The source has type 0, so the 2 already in the target stays while name and factor are taken
  // over.
  EXPECT_EQ(m.angular_unit.type, 2);
  EXPECT_EQ(m.angular_unit.name, "milli");
  EXPECT_EQ(m.angular_unit.factor, 0.001);
  m.set_angular_unit(m.angular_unit); // self-assignment is harmless
  EXPECT_EQ(m.angular_unit.name, "milli");
}

TEST(Units, NonPositiveFactorFallsBackToTheDefault)
{
  method_units m;
  // The constructor keeps -3.0, so it is the setter that has to reject it.
  unit_of_measure negative = unnamed(-3.0, 1);
  negative.set_name("broken");
  m.set_linear_unit(negative);
  EXPECT_EQ(m.linear_unit.name, "meter");
  EXPECT_EQ(m.linear_unit.factor, 1.0);

  model_units mu;
  // Written directly to the fields, so that update_units is what meets the bad factors. NaN
  // compares false with every number, so a plain "factor <= 0" test would let it pass.
  mu.position_unit.factor = -1.0;
  mu.value_unit.factor = std::numeric_limits<double>::quiet_NaN();
  mu.update_units();
  EXPECT_EQ(mu.position_unit.name, "degree");
  EXPECT_EQ(mu.value_unit.name, "meter");

  item it("x");
  EXPECT_EQ(it.unit().factor, 1.0);
  EXPECT_EQ(it.unit().type, 0);
  it.unit_.factor = 0.0;
  it.update_unit();
  // One call of the hook in item supplied the metre; creating the item did not count as a call.
  EXPECT_EQ(it.defaults, 1);
  EXPECT_EQ(it.unit().name, "meter");
}

TEST(Units, ModelUnitsForcedTypeReplacesNamedUnits)
{
  model_units mu;
  mu.set_value_unit("feet", 0.3048); // type 0 update: a named unit stays
  EXPECT_EQ(mu.value_unit.name, "feet");
  // The code is still that of the default metre, because setting a name and a factor leaves the
  // authority alone.
  EXPECT_EQ(mu.value_unit.authority.code, 9001);
  mu.update_value_unit(1); // forced type: replaced by the catalogue unit
  EXPECT_EQ(mu.value_unit.name, "foot");
  EXPECT_EQ(mu.value_unit.authority.code, 9002);
  // One 3600th of a degree in radians; the empty name lets the catalogue unit take its place.
  mu.set_position_unit("", 4.84813681109536e-06);
  EXPECT_EQ(mu.position_unit.name, "arcsecond");
}

TEST(Units, GeodeticItemDefaults)
{
  item it("Datum");
  EXPECT_EQ(it.name, "Datum");
  EXPECT_EQ(it.status, 0);
  EXPECT_FALSE(it.has_authority());
  EXPECT_TRUE(it.unit().name.empty());
  // The default area is the whole world in radians, so its eastern limit is pi and not 180.
  EXPECT_DOUBLE_EQ(it.area.east, pi);
  item copy(it);
  copy.set_name("Other");
  EXPECT_EQ(it.name, "Datum");
}

TEST(Units, CatalogueFactorsAgreeWithAnIndependentTable)
{
  // unit_factors.csv comes from GNU units (testdata/make_unit_factors.sh), 15 digits.
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/unit_factors.csv");
  // Stops the test here if the file cannot be opened, as the loop below would then compare
  // nothing.
  ASSERT_TRUE(in.good());
  // Every code in the file must occur in this list; a unit listed here without a row in the file
  // goes unchecked.
  const unit_of_measure catalogue[] = {unit_of_measure::metre(),
                                       unit_of_measure::millimetre(),
                                       unit_of_measure::foot(),
                                       unit_of_measure::us_survey_foot(),
                                       unit_of_measure::nautical_mile(),
                                       unit_of_measure::fathom(),
                                       unit_of_measure::yard(),
                                       unit_of_measure::link(),
                                       unit_of_measure::radian(),
                                       unit_of_measure::degree(),
                                       unit_of_measure::arcminute(),
                                       unit_of_measure::arcsecond(),
                                       unit_of_measure::grad(),
                                       unit_of_measure::microradian(),
                                       unit_of_measure::part_per_million(),
                                       unit_of_measure::part_per_billion()};
  std::string line;
  int rows = 0;
  while (std::getline(in, line))
  {
    // A row is "code,factor". std::stoi and std::stod throw on text that is not a number, so the
    // file can have no heading or blank line.
    const auto comma = line.find(',');
    const int32_t code = std::stoi(line.substr(0, comma));
    const double factor = std::stod(line.substr(comma + 1));
    bool found = false;
    for (const auto& u : catalogue)
      if (u.authority.code == code)
      {
        found = true;
        // The tolerance is relative, about 3e-15 for the foot, so small angular and large linear
        // factors are held to the same number of digits.
        EXPECT_NEAR(u.factor, factor, 1e-14 * factor) << u.name;
      }
    EXPECT_TRUE(found) << code;
    ++rows;
  }
  // Keeps an empty file from passing as success.
  EXPECT_GT(rows, 0);
}
