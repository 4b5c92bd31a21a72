/*
 * Pins down the number codes and texts that describe grid files: formats, model types,
 * interpolation, shift kinds and units. Most tables are checked in both directions, from code to
 * name and back, and then with unknown input, whose result differs from table to table. The unit
 * tests go on to full unit_of_measure values, which are matched by type and factor instead of by
 * name. The codes are written as plain numbers here, so renumbering a table fails these tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "libraries/geo2/init/grid_model_vocabulary.h"

using namespace Rux::geo2;

TEST(GridVocabulary, FormatsBothWays)
{
  // The position in this list is the format's code, so "ntv2" is 6 and "ylm" is 20; a new format
  // belongs at the end.
  const char* names[] = {"lldlld", "lllldd", "ife",     "ngs",    "nga",    "nrcan",   "ntv2",
                         "dsbb",   "nadcon", "gtx",     "eednnd", "eenndd", "llhdata", "ausgeoid",
                         "lldign", "dsaa",   "enhdata", "ostn02", "osgm02", "pro",     "ylm"};
  for (int32_t code = 0; code < 21; ++code)
  {
    EXPECT_EQ(grid_format_name(code), names[code]);
    EXPECT_EQ(grid_format_from_name(names[code]), code);
    // The unit codes are those of grid_unit_name: formats 10 and 11 hold metres (3), 19 and 20
    // plain units (4), and the rest degrees (1).
    const int32_t unit = code == 10 || code == 11 ? 3 : code >= 19 ? 4 : 1;
    EXPECT_EQ(grid_format_unit(code), unit) << code;
    EXPECT_EQ(is_tin_format(code), code == 19 || code == 20);
    EXPECT_EQ(is_ife_format(code), code == 2);
  }
  // Names are read without regard to case; unknown text gives -1 and an unknown code an empty
  // name.
  EXPECT_EQ(grid_format_from_name("NTV2"), 6);
  EXPECT_EQ(grid_format_from_name(""), -1);
  EXPECT_EQ(grid_format_name(21), "");
  EXPECT_EQ(grid_format_name(-1), "");
  // The two ends differ: a negative code has no unit, while one past the table still counts as
  // degrees.
  EXPECT_EQ(grid_format_unit(-1), -1);
  EXPECT_EQ(grid_format_unit(99), 1);
}

// Each row pairs a code-to-name function with its inverse, so one loop checks both directions.
// Model type codes have gaps: 1, 2, 3, 11 and 12.
TEST(GridVocabulary, NameTables)
{
  struct row
  {
    std::string (*name)(int32_t);
    int32_t (*from)(const std::string&);
    int32_t code;
    const char* text;
  } rows[] = {
      {model_type_name, model_type_from_name, 1, "Geoid Model"},
      {model_type_name, model_type_from_name, 11, "Geoid Height Model"},
      {model_type_name, model_type_from_name, 12, "Height Correction Model"},
      {model_type_name, model_type_from_name, 2, "Fixed Height Offset"},
      {model_type_name, model_type_from_name, 3, "Grid Shift Model"},
      {interpolation_name, interpolation_from_name, 0, "bilinear"},
      {interpolation_name, interpolation_from_name, 1, "spline"},
      {interpolation_name, interpolation_from_name, 2, "tin"},
      {shift_kind_name, shift_kind_from_name, 0, "grid_shift"},
      {shift_kind_name, shift_kind_from_name, 1, "tin_shift"},
      {grid_unit_name, grid_unit_from_name, 0, "radians"},
      {grid_unit_name, grid_unit_from_name, 1, "degrees"},
      {grid_unit_name, grid_unit_from_name, 2, "seconds"},
      {grid_unit_name, grid_unit_from_name, 3, "metres"},
      {grid_unit_name, grid_unit_from_name, 4, "units"},
  };
  for (const auto& r : rows)
  {
    EXPECT_EQ(r.name(r.code), r.text);
    EXPECT_EQ(r.from(r.text), r.code) << r.text;
  }
  // Model types have a fallback where the other tables report failure: code 4 reads as "default"
  // and unknown text as 0, not as an empty name and -1.
  EXPECT_EQ(model_type_name(4), "default");
  EXPECT_EQ(model_type_name(0), "default");
  EXPECT_EQ(model_type_from_name("geoid model"), 1);
  EXPECT_EQ(model_type_from_name("nothing"), 0);
  EXPECT_EQ(interpolation_name(3), "");
  EXPECT_EQ(interpolation_from_name("Cubic"), -1);
  EXPECT_EQ(shift_kind_name(-1), "");
}

// These spellings are read but not written back: "meters" gives 3, whose name is "metres". An
// interpolation word also settles the shift kind, so "Spline" and "BILINEAR" mean a grid shift
// (0), while "grid" alone is refused.
TEST(GridVocabulary, AcceptedSpellings)
{
  struct row
  {
    int32_t (*from)(const std::string&);
    const char* text;
    int32_t code;
  } rows[] = {
      {shift_kind_from_name, "Spline", 0},   {shift_kind_from_name, "BILINEAR", 0},
      {shift_kind_from_name, "TIN", 1},      {shift_kind_from_name, "grid", -1},
      {grid_unit_from_name, "Meter", 3},     {grid_unit_from_name, "meters", 3},
      {grid_unit_from_name, "arcsecond", 2}, {grid_unit_from_name, "radian", 0},
      {grid_unit_from_name, "degree", 1},    {grid_unit_from_name, "survey unit", 4},
      {grid_unit_from_name, "feet", -1},     {grid_unit_from_name, "", -1},
  };
  for (const auto& r : rows)
    EXPECT_EQ(r.from(r.text), r.code) << r.text;
}

TEST(GridVocabulary, UnitsOfGridFiles)
{
  const unit_of_measure survey = unit_of_measure::survey_unit();
  EXPECT_EQ(survey.name, "survey unit");
  EXPECT_EQ(survey.alias, "");
  EXPECT_EQ(survey.type, unit_type::linear);
  EXPECT_EQ(survey.factor, 1.0);
  EXPECT_EQ(survey.authority.name, "RUX");
  EXPECT_EQ(survey.authority.code, 9000);

  EXPECT_EQ(grid_unit_to_unit(2).name, unit_of_measure::arcsecond().name);
  EXPECT_EQ(grid_unit_to_unit(4).name, "survey unit");
  // An unknown unit code gives a nameless, typeless unit of factor 1 with a negative authority
  // code, so multiplying by it changes nothing.
  const unit_of_measure none = grid_unit_to_unit(7);
  EXPECT_EQ(none.name, "");
  EXPECT_EQ(none.type, 0);
  EXPECT_EQ(none.factor, 1.0);
  EXPECT_LT(none.authority.code, 0);

  // Decided by factor and type: the survey unit is the metre's equal, and a typeless unit of 1 the radian.
  EXPECT_EQ(grid_unit_from_unit(survey), 3);
  // The invented name does not matter: an angular unit of pi/180, about 0.01745, is the degree.
  // The foot below matches no grid unit and gives -1.
  EXPECT_EQ(grid_unit_from_unit(unit_of_measure("my degree", "", unit_type::angular, M_PI / 180.0, -1)), 1);
  EXPECT_EQ(grid_unit_from_unit(unit_of_measure(1.0, unit_type::none)), 0);
  EXPECT_EQ(grid_unit_from_unit(unit_of_measure::foot()), -1);

  // Type 11 passes as linear and the unit comes back unchanged; an angular unit is replaced by the
  // metre.
  const unit_of_measure extended("chain-ish", "", 11, 20.1168, -1);
  EXPECT_EQ(linear_unit_or_metre(extended).name, "chain-ish");
  EXPECT_EQ(linear_unit_or_metre(unit_of_measure::degree()).name, unit_of_measure::metre().name);
}

// Only the last extension decides, in either case: ".pro.gtx" is refused although it contains
// ".pro", and so is "x.ylm" although ylm is a format name. Text without a number reads as 0, and
// blanks around a number are ignored.
TEST(GridVocabulary, VerticalModelFilesAndNumbers)
{
  struct row
  {
    const char* name;
    bool expected;
  } rows[] = {{"a.ylmvom", true}, {"A.YLMVOM", true},  {"dir/b.Pro", true},
              {"", false},        {".pro.gtx", false}, {"x.ylm", false}};
  for (const auto& r : rows)
    EXPECT_EQ(is_vertical_model_file(r.name), r.expected) << r.name;
  EXPECT_EQ(grid_int_text(-12), "-12");
  EXPECT_EQ(grid_text_int("x"), 0);
  EXPECT_EQ(grid_text_int(" 42 "), 42);
}
