/*
 * Pins down how a grid model item stores numbered parameters, turns text into typed values and
 * tells its owner about changes. Setting an id parses the text, stores the result, normally marks
 * a presence bit and, if asked, calls parameters_changed for ids that matter to the owner. The
 * tests read the item back as a number, a text or a list, because these can differ from the input
 * when a value is refused or replaced. The model file tests also depend on process-wide settings
 * and a folder tree, which their fixture prepares before each test and resets afterwards.
 */
#include <gtest/gtest.h>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/grid_model_item.h"
#include "platform/win32/tests/folders_fixture.h"

using namespace Rux::geo2;
namespace gp = grid_model_parameter;

namespace
{

// A model that counts the reactions its owner would see.
struct watched_model : grid_model_item
{
  using grid_model_item::grid_model_item;
  void parameters_changed() override { ++changes; }
  int changes = 0;
};

} // namespace

TEST(GridModelItem, DefaultItem)
{
  const grid_model_parameters item;
  // The loop starts below the first id and runs up to count itself, so ids off either end must
  // answer false as well.
  for (int32_t id = -1; id <= gp::count; ++id)
    EXPECT_FALSE(item.has_parameter(id)) << id;
  // A value and a mark are separate things: the variant reads as "default" although no bit is set
  // and the parameter list is empty.
  EXPECT_EQ(item.parameter_text(gp::variant), "default");
  EXPECT_EQ(item.model_code(), 0);
  EXPECT_TRUE(item.parameters().empty());
  EXPECT_EQ(item.maximum_value(), grid_max_value_m);
  EXPECT_EQ(item.ellipsoid().name, datum_ellipsoid::wgs84().name);
  EXPECT_EQ(item.grid_format(), -1);
  EXPECT_EQ(item.area.west, -pi);
  EXPECT_EQ(item.parameter_text(28), "unknown parameter");
  EXPECT_EQ(item.parameter_text(-1), "unknown parameter");
  EXPECT_EQ(item.parameter_value(5), 0.0);
}

TEST(GridModelItem, ModelCodeAndAuthority)
{
  grid_model_parameters fresh;
  // An item without an authority takes RUX and the model code as its authority. One that already
  // has an authority keeps it, so below the two codes differ: EPSG 5773 and model code 123.
  fresh.set_model_code(123, false);
  EXPECT_EQ(fresh.authority.name, "RUX");
  EXPECT_EQ(fresh.authority.code, 123);
  EXPECT_EQ(fresh.model_code(), 123);

  grid_model_parameters epsg;
  epsg.set_authority("EPSG", 5773);
  epsg.set_model_code(123, false);
  EXPECT_EQ(epsg.authority.name, "EPSG");
  EXPECT_EQ(epsg.authority.code, 5773);
  EXPECT_EQ(epsg.model_code(), 123);

  struct row
  {
    const char* authority;
    int32_t code;
    int32_t expected;
  } rows[] = {{"RUX", 45, 45}, {"EPSG", 45, 0}, {"rux", 45, 0}, {"RUX", -1, 0}};
  // In the other direction an authority supplies the model code only if its name is exactly RUX,
  // in capitals, and its code is not negative. Otherwise the model code is 0.
  for (const auto& r : rows)
  {
    grid_model_parameters item;
    item.set_authority(r.authority, r.code);
    EXPECT_EQ(item.model_code(), r.expected) << r.authority << " " << r.code;
  }

  const auto invalid = grid_model_parameters::invalid();
  EXPECT_FALSE(invalid.is_valid_model());
  EXPECT_EQ(invalid.authority.name, "RUX");
  EXPECT_EQ(invalid.authority.code, -1);

  // The list of an item made from (name, code): the code with its authority when the code is not negative.
  using list = grid_model_item::parameter_list;
  EXPECT_EQ(grid_model_parameters("EGM", 7).parameters(), (list{{0, "7"}, {3, "RUX"}, {4, "7"}}));
  EXPECT_EQ(grid_model_parameters("EGM", -4).parameters(), (list{{0, "-4"}}));
  grid_model_parameters text;
  // The digits after the letter are not picked out: the whole text is no number and gives 0, not
  // 12.
  text.set_parameter(gp::model_code, "x12", false);
  EXPECT_EQ(text.model_code(), 0);
}

TEST(GridModelItem, NumericTextParameters)
{
  // For the data mask the text acts as a switch: 1 and -0.5 both give -999, while 0 and a text
  // that is no number give 0. For the other ids a text without a finite number gives 0, or 1 for
  // the scale factor.
  struct row
  {
    int32_t id;
    const char* text;
    double expected;
    // Whether the presence bit is expected afterwards. It does not tell whether the text was
    // accepted: for the scale factor "abc" gives 1 and marks the bit, while "0" also gives 1 and
    // leaves it clear.
    bool marked;
  } rows[] = {
      {gp::data_mask, "1", -999.0, true},
      {gp::data_mask, "0", 0.0, true},
      {gp::data_mask, "abc", 0.0, true},
      {gp::data_mask, "-0.5", -999.0, true},
      {gp::scale_factor, "0", 1.0, false},
      {gp::scale_factor, "abc", 1.0, true},
      {gp::scale_factor, "2.5", 2.5, true},
      {gp::maximum_value, "12.25", 12.25, true},
      {gp::maximum_value, "x", 0.0, true},
      {gp::maximum_value, "nan", 0.0, true},
      {gp::transformation_accuracy, "-inf", 0.0, true},
      {gp::scale_factor, "inf", 1.0, true},
      {gp::transformation_accuracy, "0.05", 0.05, true},
  };
  for (const auto& r : rows)
  {
    SCOPED_TRACE(std::to_string(r.id) + " " + r.text);
    grid_model_parameters item;
    item.set_parameter(r.id, r.text, true);
    EXPECT_EQ(item.parameter_value(r.id), r.expected);
    EXPECT_EQ(item.has_parameter(r.id), r.marked);
  }
  grid_model_parameters item;
  // The second argument multiplies the mask value: 2 * -999 = -1998.
  item.set_data_mask(true, 2.0, false);
  EXPECT_EQ(item.data_mask(), -1998.0);
  EXPECT_EQ(item.parameter_text(gp::data_mask), "-1998.0000");
  item.set_parameter(gp::scale_factor, 0.25, false);
  EXPECT_EQ(item.parameter_text(gp::scale_factor), "0.250000000000000");
  // The scale factor parameter is the last of three factors; the first two stay at 1.
  EXPECT_EQ(item.scale_factors(), (grid_model_item::scale_triple{1.0, 1.0, 0.25}));
}

TEST(GridModelItem, CopiesAndAssignment)
{
  // The default third factor is 1, so a copy marks 19.
  const grid_model_parameters original;
  const grid_model_parameters copy(original);
  EXPECT_TRUE(copy.has_parameter(gp::scale_factor));
  EXPECT_FALSE(original.has_parameter(gp::scale_factor));

  watched_model source;
  source.set_name("N2000");
  source.set_grid_format("gtx", false);
  source.set_model_file("n2000.gtx", false);
  source.set_source_datum_name("A", false);
  watched_model target;
  // The cast selects the assignment of the base class. The one generated for watched_model would
  // go on to copy the changes counter as well, and the source's 0 would overwrite the notification
  // just counted.
  static_cast<grid_model_item&>(target) = source;
  EXPECT_EQ(target.changes, 1);
  EXPECT_TRUE(target == source);
  EXPECT_EQ(target.model_file(), "n2000.gtx");
  EXPECT_EQ(target.source_datum_name(), "A");
  grid_model_item& self = target;
  // Assignment of an item to itself must do nothing, so the count stays at 1.
  self = target;
  EXPECT_EQ(target.changes, 1);
}

TEST(GridModelItem, EllipsoidsAndNotification)
{
  watched_model item;
  item.set_parameter(gp::ellipsoid, "ETRS89", true);
  EXPECT_EQ(item.ellipsoid().name, datum_ellipsoid::grs1980().name);
  EXPECT_EQ(item.changes, 1);
  EXPECT_TRUE(item.has_parameter(gp::ellipsoid));

  // The source ellipsoid and the one returned by ellipsoid() are the same figure. With notify
  // false the value and the bit change, but the count stays at 1.
  item.set_parameter(gp::source_ellipsoid, "WGS 84", false);
  EXPECT_EQ(item.ellipsoid().name, datum_ellipsoid::wgs84().name);
  EXPECT_TRUE(item.has_parameter(gp::source_ellipsoid));
  EXPECT_EQ(item.changes, 1);

  // An unknown name is not ignored: the invalid ellipsoid, with axes of -1, replaces the old one
  // and the owner is told.
  item.set_parameter(gp::target_ellipsoid, "no such figure", true);
  EXPECT_EQ(item.target_ellipsoid().a, -1.0);
  EXPECT_EQ(item.changes, 2);

  // Only 7, 8, 9, 13 and 14 reach the owner.
  for (int32_t id = -1; id <= gp::count; ++id)
    EXPECT_EQ(item.is_significant(id), id == 7 || id == 8 || id == 9 || id == 13 || id == 14) << id;
  // Two of these three ids are significant, so the count goes from 2 to 4. Id 99 after them is out
  // of range and adds nothing.
  item.set_parameter(gp::model_folder, "/a", true);
  item.set_parameter(gp::model_text, "t", true);
  item.set_parameter(gp::model_file, "f", true);
  EXPECT_EQ(item.changes, 4);
  item.set_parameter(99, "x", true);
  EXPECT_EQ(item.changes, 4);
}

TEST(GridModelItem, FormatAndUnits)
{
  grid_model_parameters ntv2;
  // Setting the format also fills in the units that go with it. For ntv2 that means coordinates in
  // degrees (code 1) and values in metres, and the unit parameters count as present although
  // nobody set them directly.
  ntv2.set_parameter(gp::file_format, "ntv2", false);
  EXPECT_EQ(ntv2.grid_format(), 6);
  EXPECT_EQ(ntv2.coordinate_unit_code(), 1);
  EXPECT_EQ(ntv2.position_unit.name, unit_of_measure::degree().name);
  EXPECT_EQ(ntv2.value_unit.name, unit_of_measure::metre().name);
  EXPECT_TRUE(ntv2.has_parameter(gp::coordinate_unit_name));
  EXPECT_TRUE(ntv2.has_parameter(gp::value_unit_factor));

  grid_model_parameters eednnd;
  // This format has its coordinates in metres, code 3, so position and value share a unit.
  eednnd.set_parameter(gp::file_format, "EEDNND", false);
  EXPECT_EQ(eednnd.coordinate_unit_code(), 3);
  EXPECT_EQ(eednnd.position_unit.name, unit_of_measure::metre().name);
  EXPECT_EQ(eednnd.value_unit.name, unit_of_measure::metre().name);
  EXPECT_EQ(eednnd.parameter_text(gp::coordinate_unit_code), "metres");

  // A value unit already named stays when the coordinate unit changes.
  grid_model_parameters feet;
  feet.set_value_unit(unit_of_measure::foot());
  feet.set_coordinate_unit_code("seconds", false);
  EXPECT_EQ(feet.coordinate_unit_code(), 2);
  EXPECT_EQ(feet.value_unit.name, unit_of_measure::foot().name);

  grid_model_parameters by_unit;
  // A unit object can stand in for the code. The survey unit falls under code 3, the one for
  // metres, yet the position unit keeps its own name.
  by_unit.set_coordinate_unit_code(unit_of_measure::survey_unit(), false);
  EXPECT_EQ(by_unit.coordinate_unit_code(), 3);
  EXPECT_EQ(by_unit.position_unit.name, "survey unit");

  // A factor of 0 is refused but the bit is marked; presence follows the unit itself.
  grid_model_parameters item;
  item.set_parameter(gp::coordinate_unit_factor, "0", false);
  EXPECT_EQ(item.position_unit.factor, 1.0);
  EXPECT_FALSE(item.has_parameter(gp::coordinate_unit_factor));
  // Once the unit has a name and a usable factor, the id that was absent above counts as present.
  item.set_parameter(gp::coordinate_unit_name, "grad-ish", false);
  item.set_parameter(gp::coordinate_unit_factor, "0.5", false);
  EXPECT_TRUE(item.has_parameter(gp::coordinate_unit_factor));
  EXPECT_EQ(item.parameter_text(gp::coordinate_unit_factor), "0.500000000000000");

  // An unknown format is stored as -1 and brings no units with it, so the coordinate unit code is
  // -1 too.
  grid_model_parameters unknown;
  unknown.set_parameter(gp::file_format, "tiff", false);
  EXPECT_EQ(unknown.grid_format(), -1);
  EXPECT_EQ(unknown.coordinate_unit_code(), -1);
}

TEST(GridModelItem, WordsAndVariant)
{
  grid_model_parameters item;
  // Index 0 means something different for each id: the shift kind reads back as grid_shift, while
  // for the interpolation it is the spline. An interpolation word that is not known, bicubic,
  // becomes -1 and does not fall back to 0.
  item.set_parameter(gp::shift_kind, "Spline", false);
  item.set_parameter(gp::interpolation, "spline", false);
  EXPECT_EQ(item.shift_kind(), 0);
  EXPECT_EQ(item.interpolation_index(), 0);
  EXPECT_EQ(item.parameter_text(gp::shift_kind), "grid_shift");
  item.set_parameter(gp::interpolation, "bicubic", false);
  EXPECT_EQ(item.interpolation(), -1);
  EXPECT_EQ(item.interpolation_index(), -1);

  // The same variant again marks nothing.
  item.set_parameter(gp::variant, "default", false);
  EXPECT_FALSE(item.has_parameter(gp::variant));
  // The text is matched without regard to case and reads back in the spelling of the model's own
  // table.
  item.set_parameter(gp::variant, "geoid height model", false);
  EXPECT_EQ(item.variant(), 11);
  EXPECT_EQ(item.parameter_text(gp::variant), "Geoid Height Model");

  const grid_model_parameters offset(2, datum_ellipsoid::grs1980());
  EXPECT_EQ(offset.parameters(),
            (grid_model_item::parameter_list{{7, datum_ellipsoid::grs1980().name}, {27, "Fixed Height Offset"}}));
  // The list follows the marks and not the texts: id 17 appears although its text is empty.
  const grid_model_parameters vertical(0, -1);
  EXPECT_EQ(vertical.parameters(), (grid_model_item::parameter_list{{17, ""}}));

  grid_model_parameters word;
  // The auxiliary word has no presence bit of its own; it marks the shift kind and is stored as
  // given.
  word.set_auxiliary_shift_word(5, false);
  EXPECT_TRUE(word.has_parameter(gp::shift_kind));
  EXPECT_EQ(word.auxiliary_shift_word(), 5);
}

TEST(GridModelItem, ListRoundTripAndEquality)
{
  // A name given to the constructor is not a parameter that was set; a list carries it only when set.
  grid_model_parameters item("Geoid 2018", 0);
  EXPECT_FALSE(item.has_parameter(gp::name));
  item.set_parameter(gp::name, "Geoid 2018", false);
  item.set_authority("EPSG", 1234);
  item.method.authority = authority("EPSG", 9661);
  item.set_parameter(gp::status, "3", false);
  item.set_parameter(gp::file_format, "gtx", false);
  item.set_parameter(gp::model_folder, "D:\\Geo\\Geoid", false);
  item.set_parameter(gp::model_file, "g2018.gtx", false);
  item.set_parameter(gp::data_mask, "1", false);
  item.set_parameter(gp::transformation_accuracy, "0.02", false);
  item.set_parameter(gp::source_datum_name, "NAD83", false);

  // Values travel through the list as text, so each one set above must parse back to what it was,
  // for example the accuracy 0.02 and the mask -999 that came from "1".
  const grid_model_parameters copy(item.parameters());
  EXPECT_TRUE(copy == item);
  EXPECT_EQ(copy.parameters(), item.parameters());

  // Datum names, model text and parameter bits do not count for equality.
  grid_model_parameters other(item);
  other.set_source_datum_name("Other", false);
  other.set_model_text("text", false);
  EXPECT_TRUE(other == item);
  // File names are compared by exact spelling, so a capital G is enough to make a different model.
  other.set_model_file("G2018.gtx", false);
  EXPECT_TRUE(other != item);
  // The area and the target ellipsoid are each changed on a fresh copy, so that each has to break
  // equality by itself.
  grid_model_parameters area(item);
  area.area.north = 1.0;
  EXPECT_FALSE(area == item);
  grid_model_parameters target(item);
  target.set_target_ellipsoid(datum_ellipsoid::grs1980(), false);
  EXPECT_FALSE(target == item);
}

TEST(GridModelItem, ModelFilePath)
{
  // The folder decides the separator: a backslash after D:\Geo, a slash after /geo, and none is
  // added if one is already there. A folder that already ends in the file name, whatever its case,
  // is taken as the full path.
  struct row
  {
    const char* folder;
    const char* file;
    const char* expected;
  } rows[] = {
      {"", "a.gtx", "a.gtx"},           {"D:\\Geo", "a.gtx", "D:\\Geo\\a.gtx"}, {"/geo", "a.gtx", "/geo/a.gtx"},
      {"/geo/", "a.gtx", "/geo/a.gtx"}, {"/geo/A.GTX", "a.gtx", "/geo/A.GTX"},
  };
  for (const auto& r : rows)
  {
    grid_model_parameters item;
    item.set_model_folder(r.folder, false);
    item.set_model_file(r.file, false);
    EXPECT_EQ(item.model_file_path(), r.expected);
  }
}

namespace
{
// Lays out a temporary tree with two geoid files and points the settings at it. The settings
// belong to the whole process, so an empty store is installed before and after each test;
// otherwise paths into this tree would reach later tests.
class GridModelFiles : public rux_test::TempTree
{
protected:
  void SetUp() override
  {
    TempTree::SetUp();
    settings::install(settings_store{});
    // PROJ looks for its grids in PROJ_DATA, so an empty folder keeps those installed on the
    // machine out of the test.
    SetEnv("PROJ_DATA", MakeDir("proj"));
    Write("public/Geoid/nl.ylmvom");
    Write("public/Geoid/n.gtx");
    settings::set_path(path_public, Path("public"));
    settings::set_directory(directory_geoid, "Geoid");
    settings::set_directory(directory_shift, "Shift");
  }
  void TearDown() override
  {
    settings::install(settings_store{});
    TempTree::TearDown();
  }
};
} // namespace

TEST_F(GridModelFiles, SetModelFileFromPath)
{
  watched_model item;
  // Only the last part of the path counts. The old folder is dropped, the name is looked up in the
  // configured geoid folder without regard to case, and the item keeps the spelling it was given.
  // Folder and file both change, but the owner is told once.
  EXPECT_TRUE(item.set_geoid_model_file_from_path("C:\\Old\\Place\\NL.YLMVOM"));
  EXPECT_EQ(item.model_file(), "NL.YLMVOM");
  EXPECT_EQ(item.model_folder(), Path("public/Geoid/"));
  EXPECT_TRUE(item.has_parameter(gp::model_file));
  EXPECT_EQ(item.changes, 1);

  // The file n.gtx is refused although the tree contains it, nl.ylmvom is asked for as a shift
  // model while it lies in the geoid folder, and missing.pro does not exist.
  const struct
  {
    const char* path;
    bool geoid;
  } refused[] = {{"C:\\x\\n.gtx", true}, {"nl.ylmvom", false}, {"missing.pro", true}};
  for (const auto& r : refused)
  {
    watched_model other;
    EXPECT_FALSE(r.geoid ? other.set_geoid_model_file_from_path(r.path) : other.set_shift_model_file_from_path(r.path))
        << r.path;
    // A refusal leaves the item as it was: nothing is marked and nobody is told.
    EXPECT_TRUE(other.parameters().empty());
    EXPECT_EQ(other.changes, 0);
  }
}
