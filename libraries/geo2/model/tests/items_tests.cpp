/*
 * Checks the small base items that the larger model classes build on: names, aliases and
 * authorities, status, method, area of use and numbered parameters. The area and parameter bases
 * hand decisions to virtual functions, so two helper structs override these and count the calls.
 * In that way check_area is seen to ask for a default area, and marking or notifying a parameter
 * is seen to end in parameters_changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/model/parameter_item.h"

using namespace Rux::geo2;

namespace
{

// An area holder that counts how often its default is asked for.
struct counting_area : area_item
{
  int defaults = 0;
  void set_default_area() override
  {
    ++defaults;
    set_world_area();
  }
};

} // namespace

TEST(NamedItems, AuthorityPresenceNeedsNameAndNonNegativeCode)
{
  authorized_alias_item item;
  EXPECT_FALSE(item.has_authority());
  EXPECT_EQ(item.authority.code, -1);

  // Both halves are required: 0 is a proper code, -1 stands for none, and code 5 without a name
  // does not count.
  struct row
  {
    const char* name;
    int32_t code;
    bool expected;
  } rows[] = {{"EPSG", 0, true}, {"EPSG", 4326, true}, {"EPSG", -1, false}, {"", 5, false}};
  for (const auto& r : rows)
  {
    item.set_authority(authority(r.name, r.code));
    EXPECT_EQ(item.has_authority(), r.expected) << r.name << " " << r.code;
  }
}

TEST(NamedItems, SettersAcceptTheItemsOwnStrings)
{
  authorized_alias_item item("meter", "m");
  // The argument is the very field being set. A setter that took it by reference and cleared the
  // field first would lose the text.
  item.set_name(item.name);
  item.set_alias(item.alias);
  item.set_authority("EPSG", 9001);
  item.set_authority(item.authority);
  EXPECT_EQ(item.name, "meter");
  EXPECT_EQ(item.alias, "m");
  EXPECT_EQ(item.authority.name, "EPSG");
  EXPECT_EQ(item.authority.code, 9001);
}

TEST(NamedItems, CopyAndMoveKeepEveryField)
{
  authorized_alias_item a("degree", "deg");
  a.set_authority("EPSG", 9102);
  authorized_alias_item b(a);
  EXPECT_EQ(b.name, "degree");
  EXPECT_EQ(b.alias, "deg");
  EXPECT_EQ(b.authority, a.authority);
  authorized_alias_item c;
  c = std::move(b);
  EXPECT_EQ(c.name, "degree");
  EXPECT_EQ(c.authority.code, 9102);
}

TEST(NamedItems, StatusValidityAndImplicitMark)
{
  authorized_status_item item;
  EXPECT_EQ(item.status, 0);
  struct row
  {
    int32_t status;
    bool valid;
    bool implicit;
  } rows[] = {{0, false, false}, {-3, false, false}, {1, true, false},
              {10, true, false}, {11, true, true},   {12, true, false}};
  // Any status above 0 is valid. The neighbours 10 and 12 show that the implicit mark belongs to
  // 11 itself and not to a range.
  for (const auto& r : rows)
  {
    item.set_status(r.status);
    EXPECT_EQ(item.is_valid(), r.valid) << r.status;
    EXPECT_EQ(item.is_implicit(), r.implicit) << r.status;
  }
}

TEST(NamedItems, MethodAnswersAreIndependentCopies)
{
  method_item m;
  m.method.set_name("Geocentric translations");
  m.method.set_alias("GT");
  m.method.authority.code = 9603; // name left empty
  // The code comes back even with an empty name. The answers are then altered to show that the
  // item does not change with them.
  authority a = m.method_authority();
  EXPECT_EQ(a.code, 9603);
  EXPECT_EQ(a.name, "");
  a.code = 1;
  std::string n = m.method_name();
  n += "x";
  EXPECT_EQ(m.method.authority.code, 9603);
  EXPECT_EQ(m.method_name(), "Geocentric translations");
  EXPECT_EQ(m.method_alias(), "GT");
}

TEST(NamedItems, NewAreaIsTheUnnamedWorld)
{
  counting_area item;
  // The bounds are those of the world, in radians, but the name and the authority arrive only when
  // set_world_area runs.
  EXPECT_DOUBLE_EQ(item.area.west, -pi);
  EXPECT_DOUBLE_EQ(item.area.south, -pi / 2);
  EXPECT_DOUBLE_EQ(item.area.east, pi);
  EXPECT_DOUBLE_EQ(item.area.north, pi / 2);
  EXPECT_TRUE(item.area.name.empty());
  EXPECT_FALSE(item.area.has_authority());
}

TEST(NamedItems, CheckAreaReplacesOnlyInvertedOrNaNBoxes)
{
  // Comparisons with NaN are false, so a check that only asked whether east is less than west
  // would let the last row through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct row
  {
    double w, s, e, n;
    bool replaced;
  } rows[] = {
      {0.1, 0.2, 0.3, 0.4, false}, // ordinary box
      {0.1, 0.2, 0.1, 0.2, false}, // zero width and height
      {0.3, 0.2, 0.1, 0.4, true},  // east west of west
      {0.1, 0.4, 0.3, 0.2, true},  // north south of south
      {nan, 0.2, 0.3, 0.4, true},  // a NaN bound
  };
  for (const auto& r : rows)
  {
    counting_area item;
    // The order of arguments differs from that of the row: west, east, south, north here, but
    // west, south, east, north in the table.
    item.area = area_of_use_radians(r.w, r.e, r.s, r.n);
    item.check_area();
    EXPECT_EQ(item.defaults, r.replaced ? 1 : 0) << r.w << " " << r.e;
    if (r.replaced)
    {
      EXPECT_EQ(item.area.name, "World");
      EXPECT_EQ(item.area.authority.name, "EPSG");
      EXPECT_EQ(item.area.authority.code, 1262);
      EXPECT_DOUBLE_EQ(item.area.east, pi);
    }
    else
      EXPECT_EQ(item.area.west, r.w);
  }
}

namespace
{

// A parameter set of four ids whose second id is measured in an extended angular unit.
struct sample_parameters : parameter_item<grid_model_parameter_id_t>
{
  // The 4 sets the number of presence bits, which stays fixed afterwards.
  sample_parameters() : parameter_item(4) {}
  double values[4] = {};
  int changes = 0;
  double parameter_value(int32_t id) const override { return id >= 0 && id < 4 ? values[id] : 0.0; }
  void set_parameter(int32_t id, double value, bool notify) override
  {
    if (id >= 0 && id < 4)
      values[id] = value;
    // The id is passed on even when it is out of range; mark_parameter itself must then set no bit
    // and send no notification.
    mark_parameter(id, notify);
  }
  void set_parameter(int32_t id, const std::string& text, bool notify) override
  {
    // std::stod throws on a text that does not start with a number, so callers must pass numeric
    // text.
    set_parameter(id, std::stod(text), notify);
  }
  std::string parameter_text(int32_t id) const override { return std::to_string(parameter_value(id)); }
  unsigned parameter_unit_type(int32_t id) const override
  {
    // Type 12 counts as both angular and extended, while 10 falls into no class and is not
    // extended either.
    static const unsigned types[4] = {1, 12, 10, 3};
    return id >= 0 && id < 4 ? types[id] : 0;
  }
  void parameters_changed() override { ++changes; }
  // Id 7 is significant but lies beyond the four ids, which lets a test separate the range check
  // from this one.
  bool is_significant(int32_t id) const override { return id == 0 || id == 7; }
};

} // namespace

TEST(ParameterItems, PresenceBitsAndBounds)
{
  sample_parameters p;
  EXPECT_EQ(p.set_parameters.size(), 4u);
  for (int id : {-1, 0, 3, 4})
    EXPECT_FALSE(p.has_parameter(id)) << id;
  p.set_parameter(3, 2.5, false);
  EXPECT_TRUE(p.has_parameter(3));
  p.set_parameter(4, 1.0, true); // out of range: no bit, no growth
  EXPECT_EQ(p.set_parameters.size(), 4u);
  EXPECT_FALSE(p.has_parameter(4));
}

TEST(ParameterItems, NotificationOnlyForSignificantIdsInRange)
{
  sample_parameters p;
  p.set_parameter(0, 1.0, false);
  EXPECT_EQ(p.changes, 0);
  // The value is 1.0 already, and the owner is told all the same: notification does not depend on
  // a difference.
  p.set_parameter(0, 1.0, true);
  EXPECT_EQ(p.changes, 1);
  p.set_parameter(1, 1.0, true); // not significant
  EXPECT_EQ(p.changes, 1);
  p.set_parameter(7, 1.0, true); // significant but out of range
  EXPECT_EQ(p.changes, 1);
  p.notify_parameter(-1);
  p.notify_parameter(4);
  EXPECT_EQ(p.changes, 1);
  // Id 2 is not significant, yet it is counted: notify_parameter checks the range but not the
  // significance.
  p.notify_parameter(2);
  EXPECT_EQ(p.changes, 2);
}

TEST(ParameterItems, UnitClassification)
{
  sample_parameters p;
  struct row
  {
    int id;
    bool linear, angular, scale, time, extended;
  } rows[] = {{0, true, false, false, false, false},
              {1, false, true, false, false, true},
              {2, false, false, false, false, false},
              {3, false, false, true, false, false}};
  // No id here has a time unit, so that column only guards against a false match.
  for (const auto& r : rows)
  {
    EXPECT_EQ(p.is_linear_parameter(r.id), r.linear) << r.id;
    EXPECT_EQ(p.is_angular_parameter(r.id), r.angular) << r.id;
    EXPECT_EQ(p.is_scale_parameter(r.id), r.scale) << r.id;
    EXPECT_EQ(p.is_time_parameter(r.id), r.time) << r.id;
    EXPECT_EQ(p.has_extended_unit_type(r.id), r.extended) << r.id;
  }
}
