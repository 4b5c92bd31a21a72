/*
 * Tests the state that projection_item keeps for its methods: numbered parameters, presence marks,
 * scale multipliers with their reciprocals, units and equality. A small derived type supplies the
 * two hooks, one saying which ids matter and one counting the notices. Setters store the value,
 * mark it as present and, when asked to, notify for ids that matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "libraries/geo2/model/projection_item.h"
#include "libraries/geo2/transformations/sphere.h"

using namespace Rux::geo2;

namespace
{

// A method whose derived values depend on the origin latitude as well as the ellipsoid.
struct counting_projection : projection_item
{
  using projection_item::projection_item;
  void parameters_changed() override { ++notices; }
  // Gates the notices: a setter called with true reaches parameters_changed for 6 and 7, while 9
  // and 10 stay quiet.
  bool is_significant(int32_t id) const override { return id == 6 || id == 7; }
  int notices = 0;
};

} // namespace

TEST(ProjectionItem, TextsAndPresence)
{
  counting_projection p(datum_ellipsoid::wgs84(), {0.05, 0.8, 0}, {500000, 0, 0}, 0.9996);
  // Constructed values are not marked until the method says they are required.
  EXPECT_FALSE(p.has_parameter(7));
  EXPECT_FALSE(p.has_parameter(11));
  struct text
  {
    int32_t id;
    const char* expected;
  };
  for (const text c : {text{26, "default"},
                       {28, "unknown parameter"},
                       {-1, "unknown parameter"},
                       {9, "500000.0000"},
                       {11, "0.999600000000000"},
                       {7, "0.8000000000000000"},
                       {6, "WGS 84"}})
    EXPECT_EQ(p.parameter_text(c.id), c.expected) << c.id;
  p.set_orientation(projection_orientation::west_south, false);
  EXPECT_EQ(p.parameter_text(27), "W S");
  p.set_variant(3, false);
  EXPECT_EQ(p.parameter_text(26), "C");
  struct kind
  {
    int32_t id;
    unsigned unit;
  };
  // The answer is 1 for lengths such as 9, 2 for angles such as 7, 3 for the scale factor and 0
  // for ids without a unit.
  for (const kind c : {kind{7, 2}, {8, 2}, {9, 1}, {11, 3}, {16, 2}, {17, 1}, {25, 1}, {26, 0}, {20, 0}})
    EXPECT_EQ(p.parameter_unit_type(c.id), c.unit) << c.id;
  EXPECT_EQ(p.parameter_value(14), 0.0);
  // The variant is 3 at this point but reads as 0.0 here; its text is the way to see it.
  EXPECT_EQ(p.parameter_value(26), 0.0);
}

TEST(ProjectionItem, SettersMarkAndNotify)
{
  counting_projection p;
  p.set_parameter(7, std::string("0.9"), true);
  EXPECT_TRUE(p.has_parameter(7));
  // The origin is marked as a pair, so setting 7 alone makes 8 present too.
  EXPECT_TRUE(p.has_parameter(8));
  EXPECT_EQ(p.notices, 1);
  EXPECT_EQ(p.natural_origin().y, 0.9);
  p.set_false_origin(1, 2, true); // neither 9 nor 10 notifies for this method
  EXPECT_EQ(p.notices, 1);

  p.set_scale_factor(0.9996, false);
  // The factor fills x and y and leaves z at 1.
  EXPECT_EQ(p.scale_multipliers(), (vertex3d{0.9996, 0.9996, 1.0}));
  EXPECT_EQ(p.reciprocal_multipliers().x, 1.0 / 0.9996);
  p.set_scale_factor(0.0, false);
  EXPECT_EQ(p.scale_factor(), 0.9996);
  p.set_scale_multipliers(2, 0, 0);
  // A zero y takes the value of x and a zero z becomes 1. The scale factor itself is not touched,
  // as the check for 0.9996 below shows.
  EXPECT_EQ(p.scale_multipliers(), (vertex3d{2, 2, 1}));
  // Non-finite values are ignored like zero: multipliers and reciprocals stay finite and non-zero.
  p.set_scale_factor(std::numeric_limits<double>::infinity(), false);
  EXPECT_EQ(p.scale_factor(), 0.9996);
  p.set_scale_multipliers(std::nan(""), std::numeric_limits<double>::infinity(), 3.0);
  EXPECT_EQ(p.scale_multipliers(), (vertex3d{1, 1, 3}));

  p.set_variant(0, true);
  EXPECT_FALSE(p.has_parameter(26));
  // Unreadable text resets the factor to 1, unlike a numeric zero, which leaves the old value
  // standing.
  p.set_parameter(11, std::string("none"), false);
  EXPECT_EQ(p.scale_factor(), 1.0);
  p.set_parameter(9, std::string("x"), false);
  EXPECT_EQ(p.false_origin().x, 0.0);
  p.set_parameter(20, std::string("0"), false);
  EXPECT_EQ(p.linear_unit.factor, 1.0);
  p.set_parameter(26, std::string("2"), false);
  // The text "2" does not reach the variant, which keeps the 0 set above.
  EXPECT_EQ(p.variant(), 0);
  p.set_parameter(3, std::string("32631"), false);
  p.set_parameter(2, std::string("EPSG"), false);
  EXPECT_TRUE(p.has_parameter(3));
  p.set_standard_parallels(0.1, 0.2, true);
  EXPECT_TRUE(p.has_parameter(12));
  EXPECT_TRUE(p.has_parameter(13));

  p.set_default_units();
  EXPECT_EQ(p.linear_unit.name, "meter");
  EXPECT_EQ(p.angular_unit.name, "degree");
  EXPECT_EQ(p.scale_unit.name, "unity");
  EXPECT_TRUE(p.has_parameter(19));
  p.set_default_area();
  EXPECT_EQ(p.area.authority.code, 1262);
}

TEST(ProjectionItem, EqualityAssignmentAndSpheres)
{
  counting_projection a(datum_ellipsoid::wgs84(), {0, 0, 0}, {0, 0, 0}, 1.0);
  counting_projection b = a;
  b.set_azimuth(0.0, false); // marks a bit only
  EXPECT_EQ(a, b);
  // The comparison is exact, so even 1e-300 makes the items differ.
  b.set_rectified_grid_angle(1e-300, false);
  EXPECT_NE(a, b);

  counting_projection c;
  // The cast selects the base assignment. The derived one would also copy the counter from b and
  // hide the notice.
  static_cast<projection_item&>(c) = b; // the base assignment runs the hook once
  EXPECT_EQ(c.notices, 1);
  EXPECT_EQ(c, b);

  const counting_projection s(datum_sphere("Sphere", 6371000.0), {0, 0, 0}, {0, 0, 0}, 1.0);
  EXPECT_EQ(s.ellipsoid().b, 6371000.0);
  EXPECT_EQ(s.ellipsoid().name, "Sphere");
}
