/*
 * Exercises local_grid_item through its typed setters, its numbered parameters and its derivation
 * step. Values go in through a typed setter or set_parameter and come back through the typed
 * getters, parameter_value, parameter_text and has_parameter, so the tests hold these routes to
 * the same stored state. The final bool of the setters asks for a notification. It is true only in
 * the notification test, which counts calls of the parameters_changed hook.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "libraries/geo2/model/local_grid_item.h"

using namespace Rux::geo2;
namespace lp = local_grid_parameter;

namespace
{

constexpr double half_pi = 1.5707963267948966;

// Counts the notifications of the parameter hook.
struct counting_item : local_grid_item
{
  void parameters_changed() override { ++changes; }
  int changes = 0;
};

} // namespace

TEST(LocalGridItem, DefaultsAndPresence)
{
  local_grid_item item;
  for (int32_t id = 8; id < lp::count; ++id)
  {
    if (id >= 42 && id <= 47)
      continue; // the units
    // On a fresh item just these four ids read as present; the others in the loop must read as
    // absent until something sets them.
    const bool always = id == 8 || id == 9 || id == 20 || id == 21;
    EXPECT_EQ(item.has_parameter(id), always) << id;
  }
  EXPECT_TRUE(item.has_parameter(lp::lg_linear_unit_name));
  EXPECT_EQ(item.parameter_text(lp::lg_linear_unit_name), unit_of_measure::metre().name);
  EXPECT_EQ(item.parameter_text(lp::lg_definition), "default");
  // An id that has no text answers with a fixed phrase, not with an exception or an empty string.
  EXPECT_EQ(item.parameter_text(6), "unknown parameter");
  EXPECT_EQ(item.parameter_text(50), "unknown parameter");
  EXPECT_EQ(item.area.name, "World");
  EXPECT_EQ(item.area.authority.code, 1262);
  EXPECT_EQ(item.parameter_value(lp::lg_scale), 1.0);
}

TEST(LocalGridItem, ScaleZeroRulesAndMeans)
{
  // A zero y takes the value of x, so {2, 0, 0} is stored as {2, 2, 1}. A nearly zero x does not
  // borrow from y: 1e-17 beside y = 3 becomes 1, not 3. A zero z becomes 1.
  struct
  {
    vertex3d in, stored;
  } cases[] = {
      {{0, 0, 0}, {1, 1, 1}},
      {{2, 0, 0}, {2, 2, 1}},
      {{1e-17, 3, 0.5}, {1, 3, 0.5}},
      {{0.9996, 1.0004, 1}, {0.9996, 1.0004, 1}},
  };
  for (const auto& c : cases)
  {
    local_grid_item item;
    item.set_local_scale(c.in, false);
    EXPECT_EQ(item.local_scale(), c.stored) << c.in.x << " " << c.in.y;
    EXPECT_TRUE(item.has_parameter(lp::lg_local_scale_x));
    EXPECT_EQ(reciprocal_scale_with_zero_rules(c.in).z, c.in.z == 0 ? 1.0 : 1.0 / c.in.z);
  }
  local_grid_item item;
  item.set_local_scale(vertex3d{3, 4, 1}, false);
  // The single scale is the root mean square of x and y: sqrt((9 + 16) / 2) = sqrt(12.5), about
  // 3.5355. The arithmetic mean, 3.5, would fail here.
  EXPECT_DOUBLE_EQ(item.parameter_value(lp::lg_local_scale), std::sqrt(12.5));
  item.set_scale(vertex3d{2, 0, 1}, false);
  EXPECT_EQ(item.parameter_value(lp::lg_scale_y), 2.0); // read with the zero rules
  EXPECT_EQ(item.global_scale(), (vertex3d{1, 1, 1}));
}

TEST(LocalGridItem, AnglesHeightAndDefinition)
{
  local_grid_item item;
  item.set_local_azimuth(0.1, false);
  // Element 1 is the angle as set and element 0 lies a quarter turn further on: 0.1 gives about
  // 1.6708 and 0.1.
  EXPECT_DOUBLE_EQ(item.local_azimuths()[0], 0.1 + half_pi);
  EXPECT_DOUBLE_EQ(item.local_azimuths()[1], 0.1);
  EXPECT_DOUBLE_EQ(item.parameter_value(lp::lg_local_azimuth), 0.1);

  item.set_rotation(0.3, false);
  EXPECT_DOUBLE_EQ(item.global_azimuths()[1], 0.3);
  // Setting the rotation replaced the local azimuth of 0.1 by zero, so element 0 is a bare quarter
  // turn and the global azimuth carries the whole 0.3.
  EXPECT_DOUBLE_EQ(item.local_azimuths()[0], half_pi);
  EXPECT_DOUBLE_EQ(item.rotation_angle(), 0.3);

  item.set_global_point(vertex3d{1, 2, 3}, false);
  item.set_height_offset(7.5, false);
  // The height offset takes over both z values: 7.5 goes to the local point, and the global z of 3
  // set just before gives way to 0.
  EXPECT_EQ(item.local_point().z, 7.5);
  EXPECT_EQ(item.global_point().z, 0.0);
  EXPECT_TRUE(item.has_parameter(lp::lg_z_local));
  EXPECT_TRUE(item.has_parameter(lp::lg_z_global));

  struct
  {
    int32_t definition;
    std::string text;
  } names[] = {{1, "ONE POINT"}, {2, "TWO POINTS"}, {11, "P6 RIGHT"}, {12, "P6 LEFT"}, {5, "default"}};
  // Code 5 has no name of its own and falls back to the text a fresh item shows.
  for (const auto& n : names)
  {
    item.set_definition(n.definition, false);
    EXPECT_EQ(item.parameter_text(lp::lg_definition), n.text);
  }
}

TEST(LocalGridItem, NotificationFollowsTheAngularAndScaleIds)
{
  struct
  {
    int32_t id;
    int notifications;
  } cases[] = {{lp::lg_x_local, 0},     {lp::lg_local_scale_x, 1}, {lp::lg_rotation, 1},
               {lp::lg_extra_scale, 1}, {lp::lg_x_global, 0},      {lp::lg_global_azimuth_y, 1}};
  for (const auto& c : cases)
  {
    counting_item item;
    item.set_parameter(c.id, 0.5, true);
    EXPECT_EQ(item.changes, c.notifications) << c.id;
    EXPECT_TRUE(item.has_parameter(c.id)) << c.id;
  }
  counting_item group;
  group.set_local_scale(vertex3d{2, 3, 1}, true);
  // Three components change in one call, yet the hook runs once for the group.
  EXPECT_EQ(group.changes, 1);
}

TEST(LocalGridItem, TextParameters)
{
  local_grid_item item;
  // The rows share one item and must run in this order: the unit factor "0" is refused, so its row
  // expects the 0.3048 left by the row before. Unreadable text gives 0 for a coordinate but 1 for
  // a scale.
  struct
  {
    int32_t id;
    std::string text;
    double value;
  } cases[] = {
      {lp::lg_x_local, "12.5", 12.5},
      {lp::lg_x_local, "junk", 0.0},
      {lp::lg_scale_x, "junk", 1.0},
      {lp::lg_rotation_x, "0.25", 0.25},
      {lp::lg_linear_unit_factor, "0.3048", 0.3048},
      {lp::lg_linear_unit_factor, "0", 0.3048},
      {lp::lg_authority_code, "x", 0.0},
      {lp::lg_definition, "2", 0.0},
  };
  for (const auto& c : cases)
  {
    item.set_parameter(c.id, c.text, false);
    EXPECT_DOUBLE_EQ(item.parameter_value(c.id), c.value) << c.id << " " << c.text;
  }
  // Set again because the "junk" row left this coordinate at 0.
  item.set_parameter(lp::lg_x_local, "12.5", false);
  item.set_parameter(lp::lg_name, "Site A", false);
  item.set_parameter(lp::lg_authority_name, "EPSG", false);
  item.set_parameter(lp::lg_authority_code, "5800", false);
  EXPECT_EQ(item.name, "Site A");
  EXPECT_TRUE(item.has_parameter(lp::lg_authority_code));
  EXPECT_EQ(item.parameter_text(lp::lg_x_local), "12.5000");
  EXPECT_EQ(item.parameter_text(lp::lg_rotation_x), "0.2500000000");
}

TEST(LocalGridItem, Derivation)
{
  local_grid_item one;
  one.set_local_scale(vertex3d{2, 2, 1}, false);
  one.set_global_scale(vertex3d{4, 4, 1}, false);
  one.set_local_azimuth(0.1, false);
  one.set_global_azimuth(0.4, false);
  one.set_local_point(vertex3d{0, 0, 2}, false);
  one.set_global_point(vertex3d{0, 0, 5}, false);
  one.derive_parameters(local_grid_definition::one_point);
  // Local over global: 2 / 4 = 0.5. The rotation is global minus local azimuth, 0.4 - 0.1, and the
  // height offset is 5 - 2.
  EXPECT_EQ(one.scale().x, 0.5);
  EXPECT_DOUBLE_EQ(one.rotation_angle(), 0.3);
  EXPECT_DOUBLE_EQ(one.height_offset(), 3.0);
  EXPECT_EQ(one.definition(), 1);

  local_grid_item two;
  two.set_local_point(vertex3d{5, 5, 0}, false);
  // The local baseline has zero length, so no ratio or direction can come from it and the results
  // stay at scale 1 and rotation 0.
  two.set_local_point_to(vertex3d{5, 5, 0}, false); // coincident
  two.set_global_point_to(vertex3d{100, 0, 0}, false);
  two.derive_parameters(local_grid_definition::two_points);
  EXPECT_EQ(two.scale(), (vertex3d{1, 1, 1}));
  EXPECT_EQ(two.rotation_angle(), 0.0);

  local_grid_item copy(one);
  EXPECT_EQ(copy, one);
  copy.set_extra_length(1.0, false);
  EXPECT_NE(copy, one);
  copy = one;
  EXPECT_EQ(copy, one);
}
