/*
 * Links coordinate operations into chains and carries points through them, using a simple
 * projection and real datum steps as links. Linking comes first: it checks that neighbouring ends
 * fit, inserts a missing datum step and, on request, numbers the nodes. A conversion then walks
 * within one datum, while a transformation crosses from one datum to another. The chains and maps
 * hold plain pointers to operations owned by the tests, so those objects must outlive them. The
 * last test covers the builders that create operations and cache them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libraries/geo2/operations/geodetic_datum_operation.h"
#include "libraries/geo2/operations/matrix_operation.h"
#include "libraries/geo2/operations/operation_sequence.h"
#include "libraries/geo2/transformations/affine.h"
#include "libraries/geo2/transformations/helmert_chain.h"
#include "libraries/geo2/transformations/transformation_matrix.h"

using namespace Rux::geo2;

namespace
{

// The last hexadecimal digit ranks the kinds along a chain: 1 for geocentric, 2 for geographic, 4
// for projected. The step direction below is a difference of these digits.
constexpr uint16_t seq_geographic = 0x0112;
constexpr uint16_t seq_geocentric = 0x1011;
constexpr uint16_t projected = 0x1014;

// A plate carrée on the sphere of radius 1000 km: enough of a projection to walk through.
class plate_carree : public operation
{
public:
  explicit plate_carree(int32_t datum) : operation(seq_geographic, projected, "", "", operation_kind::map_projection)
  {
    set_datum_indices(datum);
  }
  void reset() override {}
  std::unique_ptr<operation> clone() const override { return std::make_unique<plate_carree>(*this); }
  coordinate forward(const coordinate& in) override
  {
    // Both ends are stored, so after a single call the step holds a value on either side. The
    // second store supplies the return value.
    store(source, in.point);
    // One radian becomes 1e6 m, so a longitude of 0.01 gives 10000 m; the height passes through
    // unchanged.
    return store(target, {in.point.x * 1e6, in.point.y * 1e6, in.point.z});
  }
  coordinate reverse(const coordinate& in) override
  {
    store(target, in.point);
    return store(source, {in.point.x / 1e6, in.point.y / 1e6, in.point.z});
  }
};

// Gives both ends the same datum index, since this step changes the kind of coordinate and not the
// datum.
std::unique_ptr<geodetic_datum_operation> datum_op(int32_t index, const datum_ellipsoid& ell)
{
  auto op = std::make_unique<geodetic_datum_operation>(ell, prime_meridian());
  op->set_datum_indices(index);
  return op;
}

} // namespace

TEST(DatumConversion, LinkedChainsAndNumbering)
{
  const auto datum = datum_op(3, datum_ellipsoid::wgs84());
  plate_carree grid(3);
  datum_conversion chain;
  chain.datum_index = 3;
  chain.operations = {datum.get(), &grid};
  EXPECT_TRUE(chain.link_and_number());
  EXPECT_EQ(chain.operations.size(), 2u);
  // Each of the two operations takes two node numbers: 0 and 1 for the datum step, 2 and 3 for the
  // grid.
  EXPECT_EQ(grid.target_node, 3);
  EXPECT_EQ(chain.operation_at(1), &grid);
  // An index past the end or below zero gives null and does not throw.
  EXPECT_EQ(chain.operation_at(2), nullptr);
  EXPECT_EQ(chain.operation_at(-1), nullptr);
  EXPECT_EQ(chain.find_operation(operation_kind::map_projection, 3), &grid);
  EXPECT_EQ(chain.find(uint16_t(projected), 3), &grid);
}

// A seq_geocentric output followed by a seq_geographic input gets the datum's own step between them.
TEST(DatumConversion, MissingGeographicStepIsInserted)
{
  const auto datum = datum_op(3, datum_ellipsoid::wgs84());
  transformation_matrix_operation helmert(std::make_unique<affine>(vertex3d{1, 2, 3}));
  helmert.set_source_datum_index(2);
  helmert.set_target_datum_index(3);
  plate_carree grid(3);
  datum_conversion chain;
  chain.operations = {datum.get(), &helmert, &grid};
  chain.link_operations();
  ASSERT_EQ(chain.operations.size(), 4u);
  EXPECT_EQ(chain.operations[2]->kind, operation_kind::geodetic_datum);
  // The inserted step is a separate object. An operation has one pair of node numbers, so the same
  // one could not stand at two places in the chain.
  EXPECT_NE(chain.operations[2], datum.get());

  // Without the datum's step the chain cannot be linked.
  datum_conversion broken;
  broken.operations = {&helmert, &grid};
  // The exception is caught by hand so that its text can be compared; reaching FAIL means that
  // linking succeeded.
  try
  {
    broken.link_operations();
    FAIL() << "linked";
  }
  catch (const invalid_sequence& e)
  {
    EXPECT_STREQ(e.what(), "geo2::error: Cannot link two unrelated operations");
  }
  datum_conversion with_null;
  with_null.operations = {&helmert, nullptr};
  EXPECT_THROW(with_null.link_operations(), invalid_sequence);
  // For a null partner link_pair answers false, whereas link_operations throws on a null entry.
  EXPECT_FALSE(broken.link_pair(&helmert, nullptr));
  EXPECT_TRUE(chain.link_pair(&grid, &grid));
}

TEST(DatumConversion, WalksForwardAndBackward)
{
  const auto datum = datum_op(3, datum_ellipsoid::wgs84());
  plate_carree grid(3);
  datum_conversion chain;
  chain.datum_index = 3;
  chain.operations = {datum.get(), &grid};

  const coordinate east = chain.make_coordinate({0.01, 0.02, 5.0}, 3, seq_geographic, projected);
  EXPECT_EQ(east.kind, projected);
  EXPECT_EQ(east.point, (vertex3d{10000.0, 20000.0, 5.0}));
  coordinate g = east;
  // The caller's datum name has to survive the walk back to geographic.
  g.datum_name = "mine";
  const coordinate back = chain.convert(g, seq_geographic);
  EXPECT_EQ(back.kind, seq_geographic);
  EXPECT_EQ(back.point, (vertex3d{0.01, 0.02, 5.0}));
  EXPECT_EQ(back.datum_name, "mine");
  const coordinate xyz("", 3, seq_geocentric, {1, 2, 3});
  // This chain does not lead from geocentric input to a projected value. The point comes back
  // unchanged and nothing is thrown, so a caller cannot take the lack of an exception as proof of
  // conversion.
  EXPECT_EQ(chain.convert(xyz, projected).point, xyz.point);

  // Projected ranks 4 and geographic 2, so the difference is 2, and a positive value means walking
  // forward.
  EXPECT_EQ(datum_conversion::step_direction(seq_geographic, projected), 0x04 - 0x02);
  EXPECT_TRUE(datum_conversion::can_step_forward(seq_geographic, projected, grid));
  EXPECT_FALSE(datum_conversion::can_step_backward(seq_geographic, projected, grid));
  EXPECT_FALSE(datum_conversion::can_step_forward(seq_geographic, projected, *datum));

  // A value set on the chain reaches the grid's own geographic end, and clearing the chain removes
  // it there too.
  chain.set_value({0.1, 0.1, 0.0}, 3, seq_geographic);
  EXPECT_TRUE(grid.has_value(3, seq_geographic));
  chain.clear_values();
  EXPECT_FALSE(grid.has_value());
}

// Steps that cannot be bridged (an engineering step whose ends also claim ellipsoidal heights,
// after a vertical step) make linking fail instead of inserting projection steps without end.
TEST(DatumConversion, UnbridgeableStepsFailToLink)
{
  struct height_step : operation
  {
    height_step(uint16_t from, uint16_t to, int32_t op_kind) : operation(from, to, "", "", op_kind)
    {
      set_datum_indices(3);
    }
    void reset() override {}
    std::unique_ptr<operation> clone() const override { return std::make_unique<height_step>(*this); }
    coordinate forward(const coordinate& in) override { return store(target, in.point); }
    coordinate reverse(const coordinate& in) override { return store(source, in.point); }
  };
  plate_carree grid(3);
  height_step vertical(projected, 0x1024, operation_kind::vertical_datum);
  // The vertical step ends in 0x1024 and this one starts at 0x1034, so the last two ends do not
  // meet.
  height_step site(0x1034, 0x1038, operation_kind::engineering_datum);
  datum_conversion chain;
  chain.datum_index = 3;
  chain.operations = {&grid, &vertical, &site};
  EXPECT_THROW(chain.link_operations(), invalid_sequence);
  // Linking may leave some inserted steps behind when it throws, but the bound shows that it gave
  // up early.
  EXPECT_LT(chain.operations.size(), 8u);
}

// Expected value: the same steps as a chain of transforms (checked against cct elsewhere).
TEST(DatumTransformation, CarriesThroughTheChain)
{
  const datum_ellipsoid intl = datum_ellipsoid::from_code(7022);
  const auto from = datum_op(0, intl);
  const auto to = datum_op(1, datum_ellipsoid::wgs84());
  const transformation_matrix ed50({-87, -98, -121}, unit_of_measure::metre());
  transformation_matrix_operation helmert(ed50.create_transform());
  helmert.set_source_datum_index(0);
  helmert.set_target_datum_index(1);
  datum_transformation t;
  // The order matters: the first step leads to geocentric, the matrix shifts between the datums,
  // and the last step is run backwards to return to geographic.
  t.operations = {from.get(), &helmert, to.get()};

  const vertex3d p{0.01, 0.8, 100.0};
  const coordinate c = t.carry(p, seq_geographic, 1, seq_geographic);
  const std::unique_ptr<transform> matrix(ed50.create_transform());
  const std::unique_ptr<combine> expected(geodetic_chain(intl, *matrix, datum_ellipsoid::wgs84()));
  const vertex3d q = expected->apply(p);
  EXPECT_TRUE(c.holds_point());
  EXPECT_EQ(c.datum_index, 1);
  EXPECT_NEAR(c.point.x, q.x, 1e-14);
  EXPECT_NEAR(c.point.y, q.y, 1e-14);
  EXPECT_NEAR(c.point.z, q.z, 1e-8);

  // A projected target stops at the first step holding a seq_geographic value of the target datum.
  const coordinate early = t.carry(p, seq_geographic, 1, projected);
  EXPECT_EQ(early.kind, seq_geographic);
  // Carried as far as seq_geocentric of the target datum.
  EXPECT_EQ(t.carry(p, seq_geographic, 1, seq_geocentric).kind, seq_geocentric);
}

// An empty chain or a null entry has nothing to carry through: the result holds no value.
TEST(DatumTransformation, EmptyOrBrokenChainsGiveNoValue)
{
  datum_transformation empty;
  EXPECT_FALSE(empty.carry({1, 2, 3}, seq_geographic, 1, seq_geographic).holds_point());
  coordinate c("", 0, seq_geographic, {1, 2, 3});
  // The flag is set by hand so that its absence afterwards proves that carry cleared it on the
  // caller's own coordinate.
  c.status = status_holds_point;
  datum_transformation broken;
  broken.operations = {nullptr};
  broken.carry(c, 1, seq_geographic);
  EXPECT_FALSE(c.holds_point());
}

TEST(SequenceMaps, EntriesAndLookups)
{
  const auto datum = datum_op(2, datum_ellipsoid::wgs84());
  plate_carree grid(2);
  conversion_map conversions;
  conversions.add_operation(2, datum.get());
  conversions.add_operation(2, &grid);
  conversions.add_operation(-1, &grid);
  conversions.add_operation(4, nullptr);
  // Both valid operations share the entry for datum 2; the negative index and the null operation
  // are ignored.
  EXPECT_EQ(conversions.entries.size(), 1u);
  EXPECT_EQ(conversions.operation_for(operation_kind::map_projection, 2), &grid);
  EXPECT_EQ(conversions.operation_for(operation_kind::map_projection, 5), nullptr);
  EXPECT_TRUE(conversions.link_all());
  EXPECT_EQ(conversions.convert(coordinate("", 2, seq_geographic, {0.001, 0, 0}), projected).point.x, 1000.0);

  transformation_map transformations;
  datum_transformation t;
  t.source_datum_index = 2;
  t.target_datum_index = 5;
  transformations.add(2, t);
  // The negative key is dropped, so the copy below still has one entry.
  transformations.add(-3, t);
  EXPECT_NE(transformations.find(2, 5), nullptr);
  EXPECT_EQ(transformations.find(2, 6), nullptr);
  EXPECT_EQ(transformations.find(-1, 5), nullptr);
  const transformation_map copy = transformations;
  EXPECT_EQ(copy.entries.size(), 1u);

  operation_sequence_container with_null;
  with_null.operations = {&grid, nullptr, datum.get()};
  const operation_sequence_container copied(with_null);
  // Copying a container leaves out null entries, so three become two and positions after the gap
  // move up.
  EXPECT_EQ(copied.operations.size(), 2u);
}

TEST(OperationBuilder, CopiesBuildTheirOwnAndAssignmentsClone)
{
  transformation_matrix a({1, 2, 3}, unit_of_measure::metre());
  // The first call builds the operation and keeps it; later calls return the same pointer.
  operation* built = a.get_operation();
  EXPECT_EQ(a.get_operation(), built);
  transformation_matrix copy(a);
  EXPECT_EQ(copy.cached_operation(), nullptr);
  transformation_matrix assigned;
  // The cast selects the base class assignment, which clones the cached operation. Copy
  // construction above leaves the cache empty instead.
  static_cast<operation_builder&>(assigned) = a;
  ASSERT_NE(assigned.cached_operation(), nullptr);
  EXPECT_NE(assigned.cached_operation(), built);
  EXPECT_EQ(a.built_kind(), 4);
  transformation_matrix other;
  // Swapping hands over the cached pointer itself without cloning, and a receives the empty cache
  // of other.
  other.swap(a);
  EXPECT_EQ(other.cached_operation(), built);
  EXPECT_EQ(a.cached_operation(), nullptr);

  // Meridians compare with a tolerance that lies between 1e-12 and 1e-10.
  EXPECT_EQ(prime_meridian(0.0), prime_meridian(1e-12));
  EXPECT_NE(prime_meridian(0.0), prime_meridian(1e-10));
}
