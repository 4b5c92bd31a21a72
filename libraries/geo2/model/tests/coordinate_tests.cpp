/*
 * Checks the coordinate value type: how its kind sets the matching tolerance, how its setters and
 * copies treat status and points, and when two coordinates share a reference. The kind bits tell
 * metres, radians and degrees apart, and changing the kind must change the tolerance with it.
 * Datums are compared by index where both sides have one, otherwise by exact name.
 */
#include <gtest/gtest.h>

#include <limits>

#include "libraries/geo2/model/coordinate.h"
#include "libraries/geo2/model/named_item.h"

using namespace Rux::geo2;

// The degree tolerance is the radian one times 180/pi: 1.5696e-11 becomes 8.9932e-10. A kind with
// no unit bit gets the metre value. Status stays 0 until a point is given.
TEST(Coordinates, ConstructorsSetStatusAndToleranceByKind)
{
  coordinate none;
  EXPECT_EQ(none.datum_index, -1);
  EXPECT_EQ(none.tolerance, 0.0);
  EXPECT_FALSE(none.matches(none.point)); // zero tolerance matches nothing

  struct row
  {
    uint16_t kind;
    double tolerance;
  } rows[] = {{0x1011, 1e-4},
              {0x0112, 1.5696105811844188e-11},
              {0x0212, 8.993206178094346e-10},
              {0x1112, 1e-4}, // metre wins over an angular bit
              {0x0004, 1e-4}};
  for (const auto& r : rows)
  {
    coordinate c("D", r.kind);
    EXPECT_DOUBLE_EQ(c.tolerance, r.tolerance) << std::hex << r.kind;
    EXPECT_EQ(c.status, 0);
  }
  coordinate held("D", 2, 0x1011, {1, 2, 3}, {4, 5, 6});
  EXPECT_EQ(held.status, status_holds_point);
  EXPECT_EQ(held.datum_index, 2);
  EXPECT_EQ(held.second_point, (vertex3d{4, 5, 6}));
  EXPECT_TRUE(held.holds_point());
}

// Setting a name and kind without a point clears the status but leaves the old index and points in
// place, so status tells whether the point is current.
TEST(Coordinates, SettersClearStatusAndKeepUnlistedFields)
{
  coordinate c("A", 4, 0x1011, {1, 2, 3}, {7, 8, 9});
  c.set("B", 0x0112);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.datum_name, "B");
  EXPECT_EQ(c.datum_index, 4);
  EXPECT_EQ(c.point, (vertex3d{1, 2, 3}));
  EXPECT_DOUBLE_EQ(c.tolerance, unit_epsilon);
  // The name passed in is the object's own member, so the setter must cope with its argument
  // aliasing the field it writes.
  c.set(c.datum_name, 1, 0x1011, {5, 5, 5});
  EXPECT_EQ(c.datum_name, "B");
  EXPECT_EQ(c.status, status_holds_point);
  EXPECT_EQ(c.second_point, (vertex3d{7, 8, 9}));
}

TEST(Coordinates, MatchingIsStrictWithinTheTolerance)
{
  // The radian tolerance is about 1.57e-11, so a difference of 1e-11 matches and 2e-11 does not.
  coordinate rad("D", 0x0102, {0.1, 0.2, 5});
  EXPECT_TRUE(rad.matches({0.1 + 1e-11, 0.2, 5}));
  EXPECT_FALSE(rad.matches({0.1 + 2e-11, 0.2, 5}));

  coordinate m("D", 0x1000, {0, 0, 0});
  EXPECT_FALSE(m.matches({0.0001, 0, 0}));
  EXPECT_TRUE(m.matches({0.00009, 0, 0}));
  // The extra argument scales the tolerance and is no absolute limit: 3.0 gives 3e-4, which admits
  // 0.00025, while 0.5 does not.
  EXPECT_FALSE(m.matches({0.00025, 0, 0}, 0.5));
  EXPECT_TRUE(m.matches({0.00025, 0, 0}, 3.0));
  // Comparisons with NaN are false, so a NaN factor or ordinate must come out as no match.
  EXPECT_FALSE(m.matches({0.00025, 0, 0}, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(m.matches({std::numeric_limits<double>::quiet_NaN(), 0, 0}));
}

// Kind 0xFFFF matches any kind. With both indices at 3, "Datum" and "datum" count as the same
// reference; without indices the differing case separates them.
TEST(Coordinates, ReferenceAndDatumComparison)
{
  coordinate a("Datum", -1, 0x1011);
  coordinate b("Datum", 3, 0x1011);
  EXPECT_TRUE(a.same_reference(b)); // one index missing: names decide
  coordinate c("Datum", 2, 0x1011);
  EXPECT_FALSE(b.same_reference(c)); // both indexed: indices decide
  EXPECT_FALSE(b.same_datum(c));
  coordinate any("datum", 3, 0xFFFF);
  EXPECT_TRUE(b.same_reference(any));
  EXPECT_FALSE(a.same_reference(coordinate("datum", -1, 0x1011))); // case matters
  EXPECT_TRUE(b.same_reference(3, 0xFFFF));
  EXPECT_FALSE(b.same_reference(3, 0x0112));
  EXPECT_TRUE(a.same_reference(std::string("Datum"), 0x1011));
  coordinate d("Datum", -1, 0x0112);
  EXPECT_TRUE(a.same_datum(d)); // kinds ignored
}

// After the copy the name and index may refer to different datums, here "Mine" with index 5. Reset
// clears index and kind but leaves the point.
TEST(Coordinates, AssignValuesKeepsTheName)
{
  coordinate a("Mine", 1, 0x1011);
  coordinate b("Theirs", 5, 0x0212, {1, 2, 3});
  a.assign_values(b);
  EXPECT_EQ(a.datum_name, "Mine");
  EXPECT_EQ(a.datum_index, 5);
  EXPECT_EQ(a.kind, 0x0212);
  EXPECT_EQ(a.point, b.point);
  EXPECT_EQ(a.status, b.status);
  EXPECT_EQ(a.tolerance, b.tolerance);
  a.assign_values(a);
  EXPECT_EQ(a.datum_index, 5);
  a.reset();
  EXPECT_EQ(a.datum_index, -1);
  EXPECT_EQ(a.kind, 0);
  EXPECT_EQ(a.point, b.point);
}

// Only x and y are angles; z keeps its value in both points. Ten degrees become 10 * pi / 180 =
// 0.1745 radians, and the tolerance is converted too.
TEST(Coordinates, AngleUnitConversion)
{
  coordinate c("D", 0, 0x0212, {10, 20, 30}, {1, 2, 3});
  EXPECT_TRUE(c.convert_angle_unit(0x0112));
  EXPECT_EQ(c.point.x, 0.17453292519943295);
  EXPECT_EQ(c.point.y, 0.3490658503988659);
  EXPECT_EQ(c.point.z, 30);
  EXPECT_EQ(c.second_point.z, 3);
  EXPECT_EQ(c.kind, 0x0112);
  EXPECT_NEAR(c.tolerance, unit_epsilon, 1e-25);
  const vertex3d before = c.point;
  // Converting to the unit already in use succeeds and must not disturb a single bit.
  EXPECT_TRUE(c.convert_angle_unit(0x0112));
  EXPECT_EQ(c.point, before);
  EXPECT_TRUE(c.convert_angle_unit(0x0212));
  EXPECT_NEAR(c.point.x, 10.0, 1e-12);
  EXPECT_EQ(c.kind, 0x0212);

  coordinate d("D", 0x0212, {10, 20, 30});
  // A metre kind is no angular target, so the call fails and changes nothing.
  EXPECT_FALSE(d.convert_angle_unit(0x1011));
  EXPECT_EQ(d.point, (vertex3d{10, 20, 30}));
}

// Ordinates are written with 15 decimals and no spaces.
TEST(Coordinates, TextForm)
{
  coordinate c("D", 0x1011, {1, 2.5, 0});
  EXPECT_EQ(c.to_string(), "(1.000000000000000,2.500000000000000,0.000000000000000)");
}
