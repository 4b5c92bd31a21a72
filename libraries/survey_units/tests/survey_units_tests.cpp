/*
 * Checks the tables of linear and angular units, the free conversion functions, and the class that
 * pairs a linear with an angular unit. Linear factors are metres per unit and angular ones degrees
 * per unit, so going to the base unit multiplies and coming from it divides. Finding a unit by its
 * factor allows a small tolerance, and a factor that matches none is reported as user-defined. The
 * pair object builds on these tables but can hold a linear factor and unit names of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "libraries/survey_units/SurveyUnits.h"

using namespace Rux::geo2;

TEST(SurveyUnits, LinearTable)
{
  struct row
  {
    unsigned kind;
    const char* name;
    const char* abbreviation;
    const char* shortName;
    double factor;
  };
  // The last three rows are kinds outside the table, including one too large for a signed int;
  // they get placeholder names and factor 1.
  const row rows[] = {
      {1, "Meters", "m", "meters", 1.0},
      {2, "International Feet", "ft", "feet", 0.3048},
      {3, "International Yards", "yd", "yards", 0.9144},
      {4, "US Survey Feet", "ftUS", "US feet", 0.304800609601219},
      {5, "Links", "lk", "links", 0.201168},
      {6, "Fathoms", "fm", "fathoms", 1.8288},
      {7, "Rods", "rd", "rods", 5.0292},
      {8, "Chains", "ch", "chains", 20.1168},
      {9, "Furlongs", "fur", "furlongs", 201.168},
      {10, "Cables", "cbl", "cables", 219.456},
      {11, "International Miles", "mi", "miles", 1609.344},
      {12, "US Survey Miles", "miUS", "US miles", 1609.347218694437},
      {13, "Nautical Miles", "NM", "N Miles", 1852.0},
      {14, "User Defined", "user", "user", 1.0},
      {0, "??", "??", "??", 1.0},
      {15, "??", "??", "??", 1.0},
      {4000000000u, "??", "??", "??", 1.0},
  };
  for (const auto& r : rows)
  {
    SCOPED_TRACE(r.kind);
    EXPECT_EQ(LinearUnitName(r.kind), r.name);
    EXPECT_EQ(LinearUnitAbbreviation(r.kind), r.abbreviation);
    EXPECT_EQ(LinearUnitShortName(r.kind), r.shortName);
    EXPECT_EQ(LinearUnitFactor(r.kind), r.factor);
    // User-defined and unknown kinds share factor 1 with metres, so looking them up by factor
    // could not lead back to them.
    if (r.kind >= 1 && r.kind <= 13)
    {
      EXPECT_EQ(LinearUnitFromFactor(r.factor), r.kind);
    }
  }
  // 1200/3937 is the US survey foot; other factors are user-defined.
  EXPECT_EQ(LinearUnitFromFactor(1200.0 / 3937.0), 4u);
  EXPECT_EQ(LinearUnitFromFactor(0.5), 14u);
  // The tolerance lies between 0.5e-9 and 2e-9. It has to stay well below 6e-7, the gap between
  // the international and the US survey foot, or the two would be confused.
  EXPECT_EQ(LinearUnitFromFactor(0.3048 + 2e-9), 14u);
  EXPECT_EQ(LinearUnitFromFactor(0.3048 + 0.5e-9), 2u);
}

TEST(SurveyUnits, AngularTable)
{
  struct row
  {
    unsigned kind;
    const char* name;
    const char* symbol;
    const char* shortName;
    double factor;
  };
  // The degree sign is spelled as its two UTF-8 bytes, so the expected text does not depend on the
  // encoding of the source.
  const row rows[] = {
      {1, "Degrees", "\xc2\xb0", "degrees", 1.0},
      {2, "Grads", "gon", "grads", 0.9},
      {3, "Mils", "mil", "mils", 0.05625},
      {4, "Radians", "rad", "radians", 57.29577951308232},
      {5, "Arc Minutes", "'", "arcmins", 1.0 / 60},
      {6, "Arc Seconds", "\"", "arcsecs", 1.0 / 3600},
      {7, "Revolutions", "r", "rev", 360.0},
      {8, "User Defined", "user", "user", 1.0},
      {9, "??", "??", "??", 1.0},
      {0, "??", "??", "??", 1.0},
  };
  for (const auto& r : rows)
  {
    SCOPED_TRACE(r.kind);
    EXPECT_EQ(AngularUnitName(r.kind), r.name);
    EXPECT_EQ(AngularUnitSymbol(r.kind), r.symbol);
    EXPECT_EQ(AngularUnitShortName(r.kind), r.shortName);
    EXPECT_DOUBLE_EQ(AngularUnitFactor(r.kind), r.factor);
    // The user-defined kind has factor 1, the same as degrees, so the way back is checked for the
    // real units only.
    if (r.kind >= 1 && r.kind <= 7)
    {
      EXPECT_EQ(AngularUnitFromFactor(r.factor), r.kind);
    }
  }
  EXPECT_EQ(AngularUnitFromFactor(180.0 / std::numbers::pi), 4u);
  EXPECT_EQ(AngularUnitFromFactor(2.0), 8u);
  EXPECT_EQ(DegreeSymbol(), "\xc2\xb0");
  EXPECT_EQ(MinuteSymbol(), "'");
  EXPECT_EQ(SecondSymbol(), "\"");
}

TEST(SurveyUnits, AngleAndRateConversions)
{
  const double pi = std::numbers::pi;
  // 100 grads times 0.9 is 90 degrees, a quarter turn.
  EXPECT_NEAR(AngleToRadians(100, auGrads), pi / 2, 2.3e-16);
  EXPECT_NEAR(RadiansToAngle(pi / 2, auGrads), 100.0, 1.5e-14);
  // 6400 mils times 0.05625 is 360 degrees, a full turn.
  EXPECT_DOUBLE_EQ(AngleToDegrees(6400, auMils), 360.0);
  EXPECT_DOUBLE_EQ(DegreesToAngle(90, auMils), 1600.0);
  EXPECT_DOUBLE_EQ(AngleToDegrees(1, auRevolutions), 360.0);
  EXPECT_DOUBLE_EQ(DegreesToAngle(1, auArcSeconds), 3600.0);
  EXPECT_DOUBLE_EQ(RadiansToDegrees(pi), 180.0);
  EXPECT_DOUBLE_EQ(DegreesToRadians(180.0), pi);
  EXPECT_DOUBLE_EQ(AngleToDegrees(5, 99), 5.0); // unknown kinds convert with factor 1

  // The pointer forms convert in place. The value goes from 100 grads to pi / 2, to 90 degrees, to
  // radians and back; the last two calls have factor 1 and leave it at 90.
  double v = 100;
  AngleToRadians(&v, auGrads);
  EXPECT_NEAR(v, pi / 2, 2.3e-16);
  RadiansToAngle(&v, auDegrees);
  EXPECT_NEAR(v, 90.0, 1e-13);
  DegreesToRadians(&v);
  RadiansToDegrees(&v);
  AngleToDegrees(&v, auDegrees);
  DegreesToAngle(&v, auDegrees);
  EXPECT_NEAR(v, 90.0, 1e-13);
  AngleToRadians(nullptr, auGrads); // null pointers are left alone
  RadiansToDegrees(nullptr);

  // 360 degrees per second is one turn a second, so 60 a minute.
  EXPECT_DOUBLE_EQ(DegreesPerSecondToRpm(360.0), 60.0);
  EXPECT_DOUBLE_EQ(RpmToDegreesPerSecond(1.0), 6.0);
}

TEST(SurveyUnits, UnitPairs)
{
  const CSurveyUnits standard;
  EXPECT_EQ(standard.GetLinearUnitKind(), 1u);
  EXPECT_EQ(standard.GetLinearUnitName(), "Meters");
  EXPECT_EQ(standard.GetAngularUnitKind(), 1u);
  EXPECT_EQ(standard.GetAngularUnitSymbol(), "\xc2\xb0");
  EXPECT_EQ(CSurveyUnits::LinearTypeCode(), 15);
  EXPECT_EQ(CSurveyUnits::AngularTypeCode(), 35);

  // The argument type picks the constructor: a unit constant is taken as a kind, while a double
  // such as 0.5 further down is taken as a factor.
  const CSurveyUnits feet(luInternationalFeet);
  EXPECT_EQ(feet.GetLinearFactor(), 0.3048);
  EXPECT_EQ(feet.GetLinearUnitAbbreviation(), "ft");
  EXPECT_EQ(feet.GetAngularUnitKind(), 1u);

  const CSurveyUnits pair(luFathoms, auGrads);
  EXPECT_EQ(pair.GetLinearFactor(), 1.8288);
  EXPECT_EQ(pair.GetAngularFactor(), 0.9);

  const CSurveyUnits half(0.5);
  EXPECT_EQ(half.GetLinearUnitKind(), 14u);
  EXPECT_EQ(half.GetLinearUnitName(), "User Defined");
  EXPECT_EQ(half.GetLinearFactor(), 0.5);
  // For the user-defined kind the object answers with its own factor, while the free function
  // knows only the table's 1. Other kinds come from the table in both.
  EXPECT_EQ(half.LinearFactorOf(14), 0.5);
  EXPECT_EQ(LinearUnitFactor(14), 1.0);
  EXPECT_EQ(half.LinearFactorOf(2), 0.3048);

  const CSurveyUnits from_factors(1200.0 / 3937.0, 0.05625);
  EXPECT_EQ(from_factors.GetLinearUnitKind(), 4u);
  // A factor that matches a unit is replaced by the table's value, so 1200 / 3937 ends up as
  // exactly 0.304800609601219.
  EXPECT_EQ(from_factors.GetLinearFactor(), 0.304800609601219);
  EXPECT_EQ(from_factors.GetAngularUnitKind(), 3u);
  // An angular factor outside the table ends as User Defined with factor 1.
  const CSurveyUnits odd_angle(1.0, 2.0);
  EXPECT_EQ(odd_angle.GetAngularUnitKind(), 8u);
  EXPECT_EQ(odd_angle.GetAngularFactor(), 1.0);

  CSurveyUnits u(0.5);
  u.SetLinearUnit(luUserDefined); // keeps the own factor
  EXPECT_EQ(u.GetLinearFactor(), 0.5);
  // An unknown kind is kept as given, although its factor becomes 1 and its name the placeholder.
  // The own factor of 0.5 is lost here.
  u.SetLinearUnit(77);
  EXPECT_EQ(u.GetLinearFactor(), 1.0);
  EXPECT_EQ(u.GetLinearUnitName(), "??");
  EXPECT_EQ(u.GetLinearUnitKind(), 77u);
  // The given name is kept, but the kind still follows from the factor: 0.201168 is the link, kind
  // 5.
  u.SetLinearUnit("Survey link", 0.201168);
  EXPECT_EQ(u.GetLinearUnitName(), "Survey link");
  EXPECT_EQ(u.GetLinearUnitKind(), 5u);
  u.SetAngularUnit(auUserDefined);
  EXPECT_EQ(u.GetAngularFactor(), 1.0);
  u.SetAngularUnit("centesimal", 0.9);
  EXPECT_EQ(u.GetAngularUnitKind(), 2u);
  EXPECT_EQ(u.GetAngularUnitName(), "centesimal");
}

TEST(SurveyUnits, LinearConversions)
{
  const CSurveyUnits metres;
  const CSurveyUnits fathoms(luFathoms);
  // Speeds are in the object's linear unit per second: 1 metre per second is 3600 metres an hour,
  // divided by 1852 for knots.
  EXPECT_DOUBLE_EQ(metres.ToKnots(1.0), 3600.0 / 1852.0);
  EXPECT_NEAR(metres.ToKnots(1.0), 1.943844, 1e-6);
  EXPECT_DOUBLE_EQ(metres.FromKnots(3600.0 / 1852.0), 1.0);
  EXPECT_DOUBLE_EQ(fathoms.FromMetres(1.8288), 1.0);
  EXPECT_DOUBLE_EQ(fathoms.ToMetres(1.0), 1.8288);
  // Conversion goes through metres: 6 * 0.3048 / 1.8288 = 1.
  EXPECT_DOUBLE_EQ(fathoms.FromFeet(6.0), 1.0);
  EXPECT_DOUBLE_EQ(fathoms.ToFeet(1.0), 6.0);
  EXPECT_DOUBLE_EQ(metres.FromUsFeet(1.0), 0.304800609601219);
  EXPECT_DOUBLE_EQ(metres.ToUsFeet(0.304800609601219), 1.0);
  EXPECT_DOUBLE_EQ(metres.FromNauticalMiles(1.0), 1852.0);
  EXPECT_DOUBLE_EQ(metres.FromMilesPerHour(3600.0), 1609.344);
  EXPECT_DOUBLE_EQ(metres.ToMilesPerHour(1609.344 / 3600.0), 1.0);
  EXPECT_DOUBLE_EQ(metres.FromKilometresPerHour(36.0), 10.0);
  EXPECT_DOUBLE_EQ(metres.ToKilometresPerHour(10.0), 36.0);

  // 12 feet become 2 fathoms and then 12 again. The four calls after that are two inverse pairs,
  // so the value must end where it was.
  double v = 12.0;
  fathoms.FromFeet(&v);
  EXPECT_DOUBLE_EQ(v, 2.0);
  fathoms.ToFeet(&v);
  fathoms.ToMetres(&v);
  fathoms.FromMetres(&v);
  fathoms.ToUsFeet(&v);
  fathoms.FromUsFeet(&v);
  EXPECT_DOUBLE_EQ(v, 12.0);
  // The forms that take a pointer must accept null and do nothing.
  fathoms.FromNauticalMiles(nullptr);
  fathoms.ToMetres(nullptr);
}

TEST(SurveyUnits, Chainage)
{
  struct chainage_case
  {
    unsigned kind;
    bool kilometres;
    const char* label;
    double value; // of 1500
  };
  // The kilometre flag matters for metres only: 1500 becomes 1.5 with the label KP, or stays 1500
  // with MP. Both kinds of feet use their own abbreviation, and the other units tested here share
  // the label UP with the value unchanged.
  const chainage_case cases[] = {
      {luMeters, true, "KP", 1.5},           {luMeters, false, "MP", 1500},  {luInternationalFeet, true, "ft", 1500},
      {luUsSurveyFeet, false, "ftUS", 1500}, {luFathoms, false, "UP", 1500}, {luNauticalMiles, true, "UP", 1500},
  };
  for (const auto& c : cases)
  {
    const CSurveyUnits u(c.kind);
    EXPECT_EQ(u.ChainageLabel(c.kilometres), c.label) << c.kind;
    EXPECT_DOUBLE_EQ(u.ChainageValue(1500, c.kilometres), c.value) << c.kind;
  }
}
