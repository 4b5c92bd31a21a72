#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/operations/geodetic_datum_operation.h"
#include "libraries/geo2/operations/matrix_operation.h"
#include "libraries/geo2/transformations/affine.h"

using namespace Rux::geo2;

namespace
{

constexpr uint16_t op_geographic = 0x0112;
constexpr uint16_t op_geocentric = 0x1011;

// A graph of one datum (index 3, "WGS 84") holding its geodetic-datum operation.
struct one_datum_owner : operation_owner
{
  one_datum_owner() : datum(datum_ellipsoid::wgs84(), prime_meridian()) { datum.set_datum_indices(3); }

  operation* find_operation(int32_t, uint16_t, int32_t) override { return nullptr; }
  operation* find_operation(int32_t, uint16_t, const std::string&) override { return nullptr; }
  operation* find_any_operation(uint16_t, int32_t) override { return nullptr; }
  operation* find_any_operation(uint16_t, const std::string&) override { return nullptr; }
  operation* find_operation_of(int32_t kind, int32_t index) override { return datum.find_datum(kind, index); }
  operation* find_operation_of(int32_t kind, const std::string& name) override
  {
    return kind == 1 && name == datum.reference_tag() ? &datum : nullptr;
  }
  void convert(coordinate&, int32_t, uint16_t) override {}
  void convert(coordinate&, const std::string&, uint16_t) override {}
  void set_result_error_policy(int32_t mode) override { result.set_mode(mode); }
  error_policy& result_error_policy() override { return result; }
  void set_input_error_policy(int32_t mode) override { input.set_mode(mode); }
  error_policy& input_error_policy() override { return input; }

  geodetic_datum_operation datum;
  error_policy result{0};
  error_policy input{0};
};

} // namespace

TEST(Operation, NodesValuesAndLookups)
{
  geodetic_datum_operation op(datum_ellipsoid::wgs84(), prime_meridian());
  EXPECT_EQ(op.source_node, -1);
  EXPECT_EQ(op.target_node, -1);
  EXPECT_EQ(op.number_nodes(0), 2);
  EXPECT_EQ(op.find_node(1), &op);
  EXPECT_EQ(op.find_node(2), nullptr);

  // Only the target is indexed: the operation's datum is the target's.
  op.set_target_datum_index(4);
  EXPECT_EQ(op.datum_index(), 4);
  EXPECT_EQ(op.find_datum(1, 4), &op);
  EXPECT_EQ(op.find_datum(8, 4), nullptr);
  EXPECT_EQ(op.reference_tag(), "WGS 84");

  std::vector<int32_t> nodes;
  EXPECT_EQ(op.nodes(4, 0xffff, nodes), 1u);
  EXPECT_EQ(nodes, std::vector<int32_t>{1});
  nodes.clear();
  EXPECT_EQ(op.nodes("WGS 84", 0xffff, nodes), 2u);
  EXPECT_TRUE(op.matches("WGS 84", op_geographic));
  EXPECT_FALSE(op.matches("WGS 84", 0x0114));
  EXPECT_EQ(op.find(1, 0xffff, "WGS 84"), &op);
  EXPECT_EQ(op.find(uint16_t(op_geocentric), 4), &op);

  // No value anywhere: the value and the end points raise.
  EXPECT_FALSE(op.has_value());
  EXPECT_THROW(op.value("WGS 84", op_geocentric), undefined_result);
  EXPECT_THROW(op.source_point(), undefined_result);

  // A value at the target alone: the source is computed by the reverse on request.
  EXPECT_TRUE(op.set_value({6378137.0, 0.0, 0.0}, 4, op_geocentric));
  EXPECT_TRUE(op.has_value(4, op_geocentric));
  const vertex3d g = op.value("WGS 84", op_geographic);
  EXPECT_NEAR(g.y, 0.0, 1e-15);
  EXPECT_NEAR(g.z, 0.0, 1e-9);
  EXPECT_EQ(op.valued_coordinate(4, op_geocentric).kind, op_geocentric);
  nodes.clear();
  EXPECT_EQ(op.valued_nodes(nodes), 2u);
  op.clear_values();
  EXPECT_FALSE(op.has_value());
  EXPECT_THROW(op.valued_coordinate(4, op_geocentric), undefined_result);
}

TEST(Operation, PropagationAndLinks)
{
  geodetic_datum_operation a(datum_ellipsoid::wgs84(), prime_meridian());
  transformation_matrix_operation helmert(std::make_unique<affine>(vertex3d{1, 2, 3}));
  helmert.set_tags("WGS 84");
  EXPECT_TRUE(a.is_linked(&helmert));
  EXPECT_FALSE(a.is_linked(nullptr));
  a.number_nodes(0);
  helmert.number_nodes(2);

  coordinate c("WGS 84", op_geographic, {0.0, 0.0, 0.0});
  // Both nodes below the limit: this step lies before the walk and is skipped.
  EXPECT_FALSE(a.propagate_up(c, 5, "WGS 84", op_geocentric));
  EXPECT_TRUE(a.propagate_up(c, 1, "WGS 84", op_geocentric));
  EXPECT_EQ(c.point, (vertex3d{6378137.0, 0.0, 0.0}));
  EXPECT_EQ(c.kind, op_geocentric);
  coordinate back = c;
  back.datum_name = "kept";
  EXPECT_FALSE(a.propagate_down(back, -1, -1, op_geographic));
  // By index the coordinate keeps its own tag; a stranger comes back unchanged.
  EXPECT_EQ(a.propagate(coordinate("other", op_geographic, {1, 1, 1})).point, (vertex3d{1, 1, 1}));
}

TEST(Operation, AdaptToEndThroughTheDatumOperation)
{
  one_datum_owner owner;
  transformation_matrix_operation helmert(std::make_unique<affine>(vertex3d{1, 2, 3}));
  helmert.set_datum_indices(3);
  helmert.set_owner(&owner);

  // Geographic input of datum 3 is brought to the op_geocentric end first.
  coordinate c("", 3, op_geographic, {0.0, 0.0, 0.0});
  EXPECT_TRUE(helmert.adapt_to_end(c, helmert.source));
  EXPECT_EQ(c.kind, op_geocentric);
  EXPECT_EQ(c.point, (vertex3d{6378137.0, 0.0, 0.0}));
  // A non-op_geocentric end is taken as it is by transformation operations.
  coordinate any("", 3, op_geographic, {0, 0, 0});
  EXPECT_TRUE(helmert.adapt_to_end(any, coordinate("", 3, 0x0114)));

  geodetic_datum_operation lonely(datum_ellipsoid::wgs84(), prime_meridian());
  coordinate x("", 9, op_geocentric, {0, 0, 0});
  EXPECT_FALSE(lonely.adapt_to_end(x, coordinate("", 9, 0x0114)));
  EXPECT_FALSE(lonely.adapt_to_end(x, coordinate("", 9, op_geographic)));
}

// A graph's policy with a mode overrides the operation's own; mode 0 leaves it to the operation.
TEST(Operation, OwnerPoliciesOverrideWhenTheyStateAMode)
{
  one_datum_owner owner;
  geodetic_datum_operation op(datum_ellipsoid::wgs84(), prime_meridian());
  op.set_owner(&owner);
  const coordinate stranger("ED50", op_geographic, {0.1, 0.2, 0.3});
  EXPECT_EQ(op.forward(stranger).point, stranger.point);
  owner.set_input_error_policy(error_policy_mode::throw_error);
  EXPECT_THROW(op.forward(stranger), geo_error);
  owner.set_input_error_policy(error_policy_mode::inherit);
  op.input_policy.set_mode(error_policy_mode::set_undefined);
  EXPECT_TRUE(std::isnan(op.forward(stranger).point.x));
  owner.set_result_error_policy(error_policy_mode::set_undefined);
  EXPECT_TRUE(std::isnan(op.apply_area_policy({1, 2, 3}, true).z));
}

TEST(Operation, CopiesStartWithFreshWorkingCoordinates)
{
  geodetic_datum_operation op(datum_ellipsoid::wgs84(), prime_meridian());
  op.source_work.point = {5, 5, 5};
  op.number_nodes(10);
  const geodetic_datum_operation copy(op);
  EXPECT_EQ(copy.source_work.point, vertex3d{});
  EXPECT_EQ(copy.target_node, 11);
}

// A op_geographic coordinate reaching a transformation is taken from its datum's operation at the
// op_geocentric end; without that operation the result is undefined.
TEST(TransformationOperation, GeographicInputComesFromTheDatumOperation)
{
  one_datum_owner owner;
  transformation_matrix_operation helmert(std::make_unique<affine>(vertex3d{1, 2, 3}));
  helmert.set_source_datum_index(3);
  helmert.set_target_datum_index(4);
  EXPECT_THROW(helmert.propagate(coordinate("", 3, op_geographic, {0, 0, 0})), undefined_result);
  helmert.set_owner(&owner);
  owner.datum.forward(coordinate("", 3, op_geographic, {0, 0, 0}));
  const coordinate out = helmert.propagate(coordinate("", 3, op_geographic, {0, 0, 0}));
  EXPECT_EQ(out.point, (vertex3d{6378138.0, 2.0, 3.0}));
  EXPECT_EQ(out.datum_index, 4);
  owner.datum.clear_values();
  EXPECT_THROW(helmert.convert_from_geographic(3), undefined_result);
}
