/*
 * Covers the identity transform, the null_transformation that creates it and the operation built
 * from that transformation. The operation is the part with state: it remembers a source and a
 * target coordinate, picks its direction from the datum index of the input and can answer later
 * queries from what it holds. The datum indices therefore have to be set before a point is
 * propagated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "libraries/geo2/model/transformation.h"

using namespace Rux::geo2;

namespace
{

std::string tag_text(uint32_t tag)
{
  std::string s;
  // Takes the highest byte first, so the text reads in the order of the hex digits: 0x6964656E
  // gives "iden".
  for (int shift = 24; shift >= 0; shift -= 8)
    s += char((tag >> shift) & 0xFF);
  return s;
}

// The base answers of `transform`, seen through a transform that overrides only the pure slots.
struct bare_transform : transform
{
  vertex3d apply(const vertex3d& p) const override { return p; }
  std::unique_ptr<transform> clone() const override { return std::make_unique<bare_transform>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<bare_transform>(); }
  const std::type_info& target_type() const override { return typeid(bare_transform); }
};

} // namespace

TEST(IdentityTransform, ReturnsTheInputExactly)
{
  identity id;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const vertex3d p{1.5, -2.25, nan};
  const vertex3d q = id.apply(p);
  EXPECT_EQ(q.x, 1.5);
  EXPECT_EQ(q.y, -2.25);
  // NaN is unequal to itself, so z needs isnan and the vertices cannot be compared as a whole.
  EXPECT_TRUE(std::isnan(q.z));
  EXPECT_EQ(id.source_kind(), 0);
  EXPECT_EQ(id.target_kind(), 0);
  EXPECT_EQ(id.method_code(), 0);
  EXPECT_TRUE(id.method_name().empty());
  EXPECT_EQ(id.target_type(), typeid(identity));
}

TEST(IdentityTransform, CloneAndInverseAreIndependent)
{
  identity id;
  std::unique_ptr<transform> a(id.clone());
  std::unique_ptr<transform> b(id.inverse());
  ASSERT_NE(a.get(), b.get());
  // The clone is destroyed before the inverse is used, which would show up any dependence of one
  // on the other.
  a.reset();
  EXPECT_EQ(b->apply({3, 4, 5}), (vertex3d{3, 4, 5}));
  EXPECT_EQ(b->target_type(), typeid(identity));
}

TEST(IdentityTransform, Tags)
{
  EXPECT_EQ(tag_text(bare_transform().tag()), "null");
  EXPECT_EQ(bare_transform().tag(), 0x6E756C6Cu);
  EXPECT_EQ(tag_text(identity().tag()), "iden");
  EXPECT_EQ(identity().tag(), 0x6964656Eu);
}

TEST(NullTransformation, Answers)
{
  null_transformation t(0x1011);
  EXPECT_TRUE(t.is_identity());
  EXPECT_EQ(t.transformation_kind, 0);
  EXPECT_EQ(t.built_kind(), 0);
  EXPECT_EQ(t.kind_flags, 0x1011);
  EXPECT_DOUBLE_EQ(t.scale, 1.0);
  EXPECT_DOUBLE_EQ(t.accuracy, 0.0);
  EXPECT_TRUE(t.name.empty());
  std::unique_ptr<transform> tr(t.create_transform());
  EXPECT_EQ(tr->target_type(), typeid(identity));
  EXPECT_TRUE(t.method_name().empty());
  const authority a = t.method_authority();
  EXPECT_EQ(a.name, "EPSG");
  EXPECT_EQ(a.code, 0);
  // Once the method record is filled in, its name and code replace the empty defaults seen above.
  t.method.set_name("Stored");
  t.method.set_authority("EPSG", 1031);
  EXPECT_EQ(t.method_name(), "Stored");
  EXPECT_EQ(t.method_authority().code, 1031);
}

TEST(NullTransformation, CloneCopiesStatusAndKind)
{
  null_transformation t(0x1011);
  t.set_status(status_implicit);
  t.set_name("link");
  std::unique_ptr<transformation> c(t.clone());
  EXPECT_TRUE(c->is_implicit());
  EXPECT_EQ(c->name, "link");
  EXPECT_EQ(c->kind_flags, 0x1011);
  // The copy is held through the base type; the cast shows that it kept its derived type.
  EXPECT_NE(dynamic_cast<null_transformation*>(c.get()), nullptr);
}

TEST(NullTransformation, OperationPassesPointsBothWays)
{
  null_transformation t(0x1011);
  std::unique_ptr<operation> op(t.create_operation());
  EXPECT_EQ(op->kind, 0);
  EXPECT_EQ(op->source.kind, 0x1011);
  EXPECT_EQ(op->target.kind, 0x1011);
  EXPECT_TRUE(op->source.datum_name.empty());
  // These indices steer propagate: input on datum 0 goes forward, on datum 1 it goes back, and any
  // other index matches neither end.
  op->set_source_datum_index(0);
  op->set_target_datum_index(1);

  const coordinate in("", 0, 0x1011, {4000000.0, 500000.0, 4900000.0});
  coordinate out = op->propagate(in);
  EXPECT_EQ(out.point, in.point);
  EXPECT_EQ(out.datum_index, 1);
  // One pass leaves a value at both ends, with the low four status bits all set.
  EXPECT_EQ(op->source.status & 0x000F, 0x000F);
  EXPECT_EQ(op->target.status & 0x000F, 0x000F);
  // The cached target serves the same point again, not a different one.
  EXPECT_FALSE(op->needs_forward(in.point));
  EXPECT_TRUE(op->needs_forward({1, 2, 3}));
  EXPECT_TRUE(op->has_value(1, 0x1011));
  EXPECT_EQ(op->valued_coordinate(1, 0xFFFF).point, in.point);

  const coordinate back_in("", 1, 0x1011, {1.0, 2.0, 3.0});
  coordinate back = op->propagate(back_in);
  EXPECT_EQ(back.datum_index, 0);
  EXPECT_EQ(back.point, back_in.point);
  // The backward pass has stored its input too, so the same point needs no second calculation.
  EXPECT_FALSE(op->needs_reverse(back_in.point));

  const coordinate elsewhere("", 7, 0x1011, {9, 9, 9});
  EXPECT_EQ(op->propagate(elsewhere).datum_index, 7); // not touched: returned unchanged

  op->clear_values();
  EXPECT_FALSE(op->has_value(1, 0x1011));
  // Without a stored value the query throws; it does not return an old or default coordinate.
  EXPECT_THROW(op->valued_coordinate(1, 0x1011), undefined_result);
  try
  {
    // Datum 5 belongs to neither end. The handler takes the base error type to check the text that
    // callers see.
    op->valued_coordinate(5, 0x1011);
  }
  catch (const geo_error& e)
  {
    EXPECT_STREQ(e.what(), "geo2::error: result not defined");
  }

  std::unique_ptr<operation> copy(op->clone());
  // Clearing dropped the values but not the datum indices, and the clone carries those over.
  EXPECT_EQ(copy->target.datum_index, 1);
}

TEST(NullTransformation, OperationLookups)
{
  null_transformation t(0x1011);
  std::unique_ptr<operation> op(t.create_operation());
  op->set_source_datum_index(2);
  op->set_target_datum_index(3);
  EXPECT_EQ(op->find(0, 0x1011, 3), op.get());
  // The operation's own kind is 0, so asking for kind 1 finds nothing although the other two
  // arguments fit.
  EXPECT_EQ(op->find(1, 0x1011, 3), nullptr);
  EXPECT_EQ(op->find(uint16_t(0xFFFF), 2), op.get());
  // 0x0112 shares the bit 0x0010 with 0x1011 and still does not match, so overlapping bits are not
  // enough. 0xFFFF above covers every bit and does match.
  EXPECT_EQ(op->find(uint16_t(0x0112), 2), nullptr);
  EXPECT_EQ(op->find_datum(0, 2), op.get());
  // Datum 3 is the target; this lookup answers for the source datum, 2.
  EXPECT_EQ(op->find_datum(0, 3), nullptr);
  EXPECT_TRUE(op->set_value(coordinate("", 3, 0x1011, {1, 1, 1})));
  // A value is accepted for the target end only; the same point on the source datum is refused.
  EXPECT_FALSE(op->set_value(coordinate("", 2, 0x1011, {1, 1, 1})));
}

TEST(NullTransformation, ReverseSwapsDatumReferences)
{
  null_transformation t(0x1011);
  t.source_datum.set_name("Survey");
  t.source_datum.index = 0;
  t.target_datum.set_name("WGS 84");
  t.target_datum.index = 1;
  t.source_ellipsoid = datum_ellipsoid::grs1980();
  // Names, indices and ellipsoids change sides together, so each datum keeps its own ellipsoid.
  t.reverse();
  EXPECT_EQ(t.source_datum.name, "WGS 84");
  EXPECT_EQ(t.target_datum.index, 0);
  EXPECT_EQ(t.target_ellipsoid.name, "GRS 1980");
}

TEST(TransformationParameters, StoreMarkAndText)
{
  null_transformation t(0x1011);
  EXPECT_EQ(t.parameter_count, 25);
  // Built with a shift and a scale: those are present, the variant is not.
  EXPECT_TRUE(t.has_parameter(12));
  EXPECT_TRUE(t.has_parameter(15));
  EXPECT_FALSE(t.has_parameter(23));
  t.set_parameter(12, 1.25, true);
  // Writing the scale by id also renews the reciprocal, 1 / 2 = 0.5, even with the notification
  // off.
  t.set_parameter(15, 2.0, false);
  t.set_parameter(0, std::string("name"), false);
  EXPECT_TRUE(t.has_parameter(12));
  EXPECT_EQ(t.dx, 1.25);
  EXPECT_EQ(t.scale_reciprocal, 0.5);
  EXPECT_EQ(t.name, "name");
  EXPECT_EQ(t.parameter_text(12), "1.2500");
  EXPECT_EQ(t.parameter_text(15), "2.000000000000000");
  EXPECT_EQ(t.parameter_text(7), "unknown parameter");
  EXPECT_TRUE(t.is_angular_parameter(12));
  EXPECT_TRUE(t.is_linear_parameter(14));
  EXPECT_TRUE(t.is_scale_parameter(15));
  t.set_parameter(16, std::string("foot"), false);
  EXPECT_EQ(t.linear_unit.name, "foot");
}
