/*
 * Covers the stored state of a transformation and the transformation_definition that owns one. The
 * first tests drive a null_transformation by parameter id, as number or text, and read it back
 * through the members, the presence marks and the formatted texts. The last follows a definition
 * through naming, reversal, copying and release, where names, indices and ellipsoids must stay in
 * step with the owned object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libraries/geo2/model/transformation.h"

using namespace Rux::geo2;

namespace
{

// Counts the parameters-changed notices a transformation receives.
struct counting_transformation : null_transformation
{
  counting_transformation() : null_transformation(0x1011) {}
  std::unique_ptr<transformation> clone() const override { return std::make_unique<counting_transformation>(*this); }
  void parameters_changed() override { ++notices; }
  int notices = 0;
};

} // namespace

TEST(TransformationItem, PresenceAndTexts)
{
  null_transformation t(0x1011);
  struct presence
  {
    int32_t id;
    bool present;
  };
  // The ellipsoids, the shift and the scale count as present straight from construction. Ids run
  // from 0 to 24, so 25 and -1 lie just outside and answer false.
  for (const presence p : {presence{6, true},
                           {8, true},
                           {12, true},
                           {13, true},
                           {14, true},
                           {15, true},
                           {23, false},
                           {7, false},
                           {2, false},
                           {16, false},
                           {25, false},
                           {-1, false}})
    EXPECT_EQ(t.has_parameter(p.id), p.present) << p.id;
  // Assigned straight to the member, with no setter to mark it, yet 16 and 17 then read as
  // present.
  t.linear_unit = unit_of_measure::metre();
  t.set_authority("EPSG", 1149);
  EXPECT_TRUE(t.has_parameter(16));
  EXPECT_TRUE(t.has_parameter(17));
  EXPECT_TRUE(t.has_parameter(3));

  struct text
  {
    int32_t id;
    const char* expected;
  };
  // Id 11 prints the kind flags in decimal: 0x1011 is 4096 + 16 + 1 = 4113.
  for (const text c : {text{7, "unknown parameter"},
                       {9, "unknown parameter"},
                       {25, "unknown parameter"},
                       {15, "1.000000000000000"},
                       {12, "0.0000"},
                       {3, "1149"},
                       {6, "WGS 84"},
                       {11, "4113"},
                       {17, "1.000000000000000"},
                       {23, "0"}})
    EXPECT_EQ(t.parameter_text(c.id), c.expected) << c.id;
}

TEST(TransformationItem, SettersFromValuesAndText)
{
  null_transformation t(0x1011);
  t.set_parameter(15, std::string("not a number"), false);
  EXPECT_EQ(t.scale, 1.0);
  t.set_parameter(15, std::string("2"), false);
  EXPECT_EQ(t.scale_reciprocal, 0.5);
  // Zero has no reciprocal, so the call is ignored and the scale stays 2.
  t.set_scale(0.0, false);
  EXPECT_EQ(t.scale, 2.0);
  // "inf" does parse as a number but is not finite, so it is ignored like zero. Text that does not
  // parse resets the scale to 1 instead.
  t.set_parameter(15, std::string("inf"), false);
  EXPECT_EQ(t.scale_reciprocal, 0.5);
  t.set_parameter(17, std::string("0"), false);
  EXPECT_EQ(t.linear_unit.factor, 1.0);
  t.set_parameter(17, std::string("0.3048"), false);
  EXPECT_EQ(t.linear_unit.factor, 0.3048);
  t.set_parameter(13, std::string("x"), false);
  EXPECT_EQ(t.dy, 0.0);
  t.set_parameter(12, std::string("-1.5"), false);
  EXPECT_EQ(t.offsets().x, -1.5);
  t.set_parameter(11, std::string("530"), false);
  // The text is read as decimal: 530 is 0x0212.
  EXPECT_EQ(t.kind_flags, 530);
  t.set_parameter(1, std::string("11"), false);
  EXPECT_TRUE(t.is_implicit());
  // Text does not change the variant, which stays 0.
  t.set_parameter(23, std::string("5"), false);
  EXPECT_EQ(t.variant, 0);
  // The flags hold 530 here, but parameter_value answers 0.0 for this id.
  EXPECT_EQ(t.parameter_value(11), 0.0);
  EXPECT_EQ(t.parameter_value(22), 0.0);

  // Zero stands for "not set" and clears the mark; a non-zero variant sets it, even without a
  // notification.
  t.set_transformation_variant(0, true);
  EXPECT_FALSE(t.has_parameter(23));
  t.set_transformation_variant(3, false);
  EXPECT_TRUE(t.has_parameter(23));
  t.set_reserved_value(0, false);
  EXPECT_FALSE(t.has_parameter(24));
}

// Only the ellipsoids notify; the shift and the scale are stored quietly.
TEST(TransformationItem, EllipsoidChangesNotify)
{
  counting_transformation t;
  t.set_offsets(1, 2, 3, true);
  t.set_scale(3.0, true);
  EXPECT_EQ(t.notices, 0);
  t.set_source_ellipsoid(datum_ellipsoid::grs1980(), true);
  t.set_target_ellipsoid(datum_ellipsoid::grs1980(), false);
  // Two ellipsoids changed, but the second call passed false, so one notice is due.
  EXPECT_EQ(t.notices, 1);
  counting_transformation assigned;
  assigned = t;
  EXPECT_EQ(assigned.notices, 1); // the assignment runs the hook once
  EXPECT_EQ(assigned.scale_reciprocal, 1.0 / 3.0);
}

TEST(TransformationItem, DefaultUnitsFromKindFlags)
{
  struct unit_case
  {
    int32_t flags;
    const char* linear;
    const char* angular;
  };
  // Each group of flags is matched as a whole, not bit by bit: 0x0300 holds both the radian bit
  // 0x0100 and the degree bit 0x0200 and yields no unit. Flags that name no unit on one side leave
  // that name empty.
  for (const unit_case c : {unit_case{0x1011, "meter", ""},
                            {0x0112, "", "radian"},
                            {0x0212, "", "degree"},
                            {0x0412, "", "grad"},
                            {0x2000, "foot", ""},
                            {0x4000, "US survey foot", ""},
                            {0x8000, "survey unit", ""},
                            {0, "", ""},
                            {0x0300, "", ""}})
  {
    null_transformation t(0x1011);
    t.kind_flags = c.flags;
    t.set_default_units();
    EXPECT_EQ(t.linear_unit.name, c.linear) << c.flags;
    EXPECT_EQ(t.angular_unit.name, c.angular) << c.flags;
  }
}

TEST(TransformationItem, EqualityIgnoresReciprocalAndPresence)
{
  null_transformation a(0x1011), b(0x1011);
  // Put out of step with the scale on purpose: the reciprocal is derived, so equality must not
  // look at it.
  b.scale_reciprocal = 7.0;
  b.set_transformation_variant(0, false);
  // Clears the presence marks without touching a value, and the items still compare equal.
  b.set_parameters.assign(b.set_parameters.size(), false);
  EXPECT_EQ(a, b);
  // There is no tolerance; a difference of 1e-12 is enough.
  b.dz = 1e-12;
  EXPECT_NE(a, b);
  b.dz = 0.0;
  b.target_ellipsoid = datum_ellipsoid::from_code(7022);
  EXPECT_NE(a, b);
}

TEST(TransformationDefinition, NamesReferencesAndOwnership)
{
  transformation_definition d;
  d.set_datum_names("A", "B");
  EXPECT_EQ(d.name, "A to B");
  // An empty source name leaves the old name in place, whereas an empty target name, below, clears
  // it.
  d.set_datum_names("", "C");
  EXPECT_EQ(d.name, "A to B");
  d.set_datum_names("A", "");
  EXPECT_TRUE(d.name.empty());

  // The definition takes ownership, so the raw pointer is never deleted here and serves only to
  // look at the owned object.
  auto* t = new null_transformation(0x1011);
  t->source_ellipsoid = datum_ellipsoid::grs1980();
  d.set_transformation(t, false);
  d.set_transformation(t, false); // the owned one again: kept, not deleted
  EXPECT_EQ(d.get_transformation(), t);
  d.set_datum_names("S", "T");
  d.set_datum_indices(0, 1);
  EXPECT_EQ(t->target_datum.index, 1);
  // Reversal reaches the owned transformation as well: GRS 1980 moves from its source to its
  // target, and a second reversal restores both.
  d.reverse();
  EXPECT_EQ(d.source_datum.name, "T");
  EXPECT_EQ(t->target_ellipsoid.name, "GRS 1980");
  d.reverse();
  EXPECT_EQ(d.source_datum.name, "S");
  EXPECT_EQ(d.source_datum.index, 0);
  EXPECT_EQ(t->source_ellipsoid.name, "GRS 1980");

  // The caller owns this operation. Building it leaves the definition's cache empty, as the null
  // check below shows.
  std::unique_ptr<operation> op(d.create_operation());
  EXPECT_EQ(op->source.datum_name, "S");
  EXPECT_EQ(op->target.datum_name, "T");
  EXPECT_EQ(d.cached_operation(), nullptr);
  EXPECT_NE(d.get_operation(), nullptr);

  // The copy is deep: it holds its own transformation, so the two definitions never share one
  // pointer.
  const transformation_definition copy(d);
  EXPECT_NE(copy.get_transformation(), t);
  EXPECT_EQ(copy.name, "S to T");
  t->set_status(11);
  EXPECT_TRUE(d.is_implicit());
  // This releases the owned object, so t must not be used after this line. The operation goes with
  // it.
  d.set_transformation(nullptr, false);
  EXPECT_EQ(d.get_transformation(), nullptr);
  EXPECT_EQ(d.get_operation(), nullptr);

  authorized_index_item first, second;
  first.set_name("one");
  first.set_index(1);
  second.set_name("two");
  first.swap(second);
  EXPECT_EQ(first.name, "two");
  EXPECT_EQ(second.index, 1);
}
