// The grid transformation step as a chain of parts: node numbering, forward and reverse through the
// parts, the graph's walks entering and leaving at each part, the cached pair and a part that fails
// once. The parts are plain offsets, so every expected value is a sum written out by hand.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/operations/geodetic_datum_operation.h"
#include "libraries/geo2/operations/tests/two_datum_owner.h"
#include "libraries/geo2/operations/transformation_grid_operation.h"
#include "libraries/geo2/shift/shift_definition.h"

namespace Rux::geo2
{
namespace
{

constexpr uint16_t chain_geocentric = 0x1011;
constexpr uint16_t chain_projected = 0x1014;

// A part that adds a fixed offset forward and subtracts it in reverse, counting its calls; it can
// be told to fail on its next call.
class offset_part : public operation
{
public:
  offset_part(uint16_t source_kind, uint16_t target_kind, const vertex3d& offset_)
      : operation(source_kind, target_kind, std::string(), std::string(), operation_kind::null), offset(offset_)
  {}
  void reset() override {}
  std::unique_ptr<operation> clone() const override { return std::make_unique<offset_part>(*this); }
  coordinate forward(const coordinate& input) override
  {
    ++calls;
    fail_if_asked(input);
    coordinate out = target;
    out.point = {input.point.x + offset.x, input.point.y + offset.y, input.point.z + offset.z};
    store(target, out.point);
    if (flag_next)
    {
      // What a grid's area policy answers for a point it does not cover.
      flag_next = false;
      target.status = 0x010F;
    }
    return target;
  }
  coordinate reverse(const coordinate& input) override
  {
    ++calls;
    fail_if_asked(input);
    coordinate out = source;
    out.point = {input.point.x - offset.x, input.point.y - offset.y, input.point.z - offset.z};
    out.status = status_holds_point;
    return store(source, out.point);
  }

  vertex3d offset;
  int calls = 0;
  bool fail_next = false;
  bool flag_next = false;

private:
  void fail_if_asked(const coordinate& input)
  {
    if (!fail_next)
      return;
    fail_next = false;
    throw undefined_result(input.point);
  }
};

const vertex3d chain_pre_offset{1.0, 0.0, 0.0};
const vertex3d chain_grid_offset{0.0, 10.0, 0.0};
const vertex3d chain_post_offset{0.0, 0.0, 100.0};
const vertex3d chain_start{1000.0, 2000.0, 3000.0};

// Source datum 1, target datum 2; the projection parts work in projected coordinates of their datum.
struct grid_chain
{
  explicit grid_chain(bool with_projections)
  {
    pre = new offset_part(chain_geocentric, chain_projected, chain_pre_offset);
    post = new offset_part(chain_geocentric, chain_projected, chain_post_offset);
    const uint16_t grid_kind = with_projections ? chain_projected : chain_geocentric;
    grid = new offset_part(grid_kind, grid_kind, chain_grid_offset);
    if (with_projections)
      op = std::make_unique<transformation_grid_operation>(pre, grid, post);
    else
    {
      delete pre;
      delete post;
      pre = post = nullptr;
      op = std::make_unique<transformation_grid_operation>(grid);
    }
    op->set_source_datum_index(1);
    op->set_target_datum_index(2);
    op->number_nodes(0);
  }
  offset_part* pre = nullptr;
  offset_part* grid = nullptr;
  offset_part* post = nullptr;
  std::unique_ptr<transformation_grid_operation> op;
};

void expect_chain_point(const vertex3d& p, const vertex3d& expected)
{
  EXPECT_DOUBLE_EQ(p.x, expected.x);
  EXPECT_DOUBLE_EQ(p.y, expected.y);
  EXPECT_DOUBLE_EQ(p.z, expected.z);
}

TEST(TransformationGridOperation, NumbersItselfAroundItsParts)
{
  grid_chain full(true);
  EXPECT_EQ(full.op->number_nodes(0), 8);
  EXPECT_EQ(full.op->source_node, 0);
  EXPECT_EQ(full.op->target_node, 7);
  const struct
  {
    const operation* part;
    int32_t first, last;
  } rows[] = {{full.pre, 1, 2}, {full.grid, 3, 4}, {full.post, 5, 6}};
  for (const auto& r : rows)
  {
    EXPECT_EQ(r.part->source_node, r.first);
    EXPECT_EQ(r.part->target_node, r.last);
    EXPECT_EQ(full.op->find_node(r.first), r.part);
  }

  grid_chain grid_only(false);
  EXPECT_EQ(grid_only.op->number_nodes(10), 14);
  EXPECT_EQ(grid_only.op->target_node, 13);
  EXPECT_EQ(grid_only.grid->source_node, 11);

  transformation_grid_operation empty(nullptr);
  EXPECT_EQ(empty.number_nodes(0), 2);
  EXPECT_EQ(empty.target_node, 1);
}

TEST(TransformationGridOperation, ForwardAndReverseRunThePartsInOrder)
{
  // Forward: pre forward, grid forward, post reverse; reverse mirrors it.
  const vertex3d through_all{chain_start.x + 1.0, chain_start.y + 10.0, chain_start.z - 100.0};
  const vertex3d grid_alone{chain_start.x, chain_start.y + 10.0, chain_start.z};
  const struct
  {
    bool projections;
    vertex3d expected;
  } rows[] = {{true, through_all}, {false, grid_alone}};
  for (const auto& r : rows)
  {
    grid_chain c(r.projections);
    const coordinate out = c.op->forward(coordinate("", 1, chain_geocentric, chain_start));
    ASSERT_TRUE(out.holds_point());
    EXPECT_EQ(out.datum_index, 2);
    expect_chain_point(out.point, r.expected);

    grid_chain back(r.projections);
    const coordinate in = back.op->reverse(coordinate("", 2, chain_geocentric, r.expected));
    ASSERT_TRUE(in.holds_point());
    EXPECT_EQ(in.datum_index, 1);
    expect_chain_point(in.point, chain_start);
  }
}

TEST(TransformationGridOperation, LoneProjectionStepIsNotKept)
{
  offset_part* grid = new offset_part(chain_geocentric, chain_geocentric, chain_grid_offset);
  transformation_grid_operation op(new offset_part(chain_geocentric, chain_projected, chain_pre_offset), grid, nullptr);
  EXPECT_EQ(op.pre, nullptr);
  EXPECT_EQ(op.post, nullptr);
  EXPECT_EQ(op.number_nodes(0), 4);
  op.set_projections(nullptr, new offset_part(chain_geocentric, chain_projected, chain_post_offset));
  EXPECT_EQ(op.post, nullptr);
}

TEST(TransformationGridOperation, MissingGridIsAnInvalidTransformation)
{
  transformation_grid_operation op(nullptr);
  op.set_source_datum_index(1);
  op.set_target_datum_index(2);
  EXPECT_THROW(op.forward(coordinate("", 1, chain_geocentric, chain_start)), invalid_transformation);
  EXPECT_THROW(op.reverse(coordinate("", 2, chain_geocentric, chain_start)), invalid_transformation);
}

TEST(TransformationGridOperation, RepeatedPointIsAnsweredFromTheCache)
{
  grid_chain c(true);
  const coordinate in("", 1, chain_geocentric, chain_start);
  c.op->forward(in);
  c.op->forward(in);
  EXPECT_EQ(c.grid->calls, 1);
  c.op->clear_values();
  EXPECT_FALSE(c.grid->has_value());
  c.op->forward(in);
  EXPECT_EQ(c.grid->calls, 2);
}

TEST(TransformationGridOperation, PartFailingOnceLeavesNoStaleResult)
{
  const struct
  {
    bool forward_direction;
  } rows[] = {{true}, {false}};
  for (const auto& r : rows)
  {
    grid_chain c(true);
    c.grid->fail_next = true;
    const int32_t from = r.forward_direction ? 1 : 2;
    const coordinate in("", from, chain_geocentric, chain_start);
    auto run = [&] { return r.forward_direction ? c.op->forward(in) : c.op->reverse(in); };
    EXPECT_THROW(run(), undefined_result);
    // Neither side may claim a value: the same point must be computed again, not answered.
    EXPECT_FALSE(c.op->source.holds_point());
    EXPECT_FALSE(c.op->target.holds_point());
    const coordinate out = run();
    ASSERT_TRUE(out.holds_point());
    EXPECT_EQ(c.grid->calls, 2);
    const vertex3d expected = r.forward_direction
                                  ? vertex3d{chain_start.x + 1.0, chain_start.y + 10.0, chain_start.z - 100.0}
                                  : vertex3d{chain_start.x - 1.0, chain_start.y - 10.0, chain_start.z + 100.0};
    expect_chain_point(out.point, expected);
  }
}

TEST(TransformationGridOperation, PointOutsideTheGridIsAnsweredFlagged)
{
  grid_chain c(true);
  c.grid->flag_next = true;
  const coordinate in("", 1, chain_geocentric, chain_start);
  const coordinate out = c.op->forward(in);
  EXPECT_FALSE(out.holds_point());
  EXPECT_EQ(out.status, 0x010F);
  // The flagged answer is not continued through the last projection nor kept as a pair.
  EXPECT_EQ(c.post->calls, 0);
  EXPECT_FALSE(c.op->source.holds_point());
  EXPECT_TRUE(c.op->forward(in).holds_point());
  EXPECT_EQ(c.grid->calls, 2);
}

TEST(TransformationGridOperation, WalkForwardEntersAtTheRightPart)
{
  const struct
  {
    int32_t node_limit;
    int32_t key_datum;
    uint16_t key_kind;
    int32_t input_datum;
    uint16_t input_kind;
    bool matched;
    vertex3d expected;
    bool target_stored;
    int pre_calls, grid_calls, post_calls;
  } rows[] = {
      // From the start: every part, the target side takes the value.
      {0,
       2,
       chain_geocentric,
       1,
       chain_geocentric,
       true,
       {chain_start.x + 1.0, chain_start.y + 10.0, chain_start.z - 100.0},
       true,
       1,
       1,
       1},
      // The grid's output already matches a projected key of the target datum: the walk stops there.
      {0,
       2,
       chain_projected,
       1,
       chain_geocentric,
       true,
       {chain_start.x + 1.0, chain_start.y + 10.0, chain_start.z},
       false,
       1,
       1,
       0},
      // Entering at the grid skips the projection into the grid's coordinates.
      {3,
       2,
       chain_geocentric,
       1,
       chain_projected,
       true,
       {chain_start.x, chain_start.y + 10.0, chain_start.z - 100.0},
       true,
       0,
       1,
       1},
      // Entering at the last projection runs only that one.
      {5,
       2,
       chain_geocentric,
       2,
       chain_projected,
       true,
       {chain_start.x, chain_start.y, chain_start.z - 100.0},
       true,
       0,
       0,
       1},
      // Beyond the operation: only the key test.
      {8, 1, chain_geocentric, 1, chain_geocentric, true, chain_start, false, 0, 0, 0},
      {8, 2, chain_geocentric, 1, chain_geocentric, false, chain_start, false, 0, 0, 0},
  };
  for (const auto& r : rows)
  {
    grid_chain c(true);
    coordinate walked("", r.input_datum, r.input_kind, chain_start);
    EXPECT_EQ(c.op->propagate_up(walked, r.node_limit, r.key_datum, r.key_kind), r.matched) << r.node_limit;
    expect_chain_point(walked.point, r.expected);
    EXPECT_EQ(c.op->target.holds_point(), r.target_stored) << r.node_limit;
    EXPECT_EQ(c.pre->calls, r.pre_calls);
    EXPECT_EQ(c.grid->calls, r.grid_calls);
    EXPECT_EQ(c.post->calls, r.post_calls);
  }
}

TEST(TransformationGridOperation, WalkReverseEntersAtTheRightPart)
{
  const struct
  {
    int32_t node_limit;
    int32_t input_datum;
    uint16_t input_kind;
    bool matched;
    vertex3d expected;
    bool source_stored;
    int pre_calls, grid_calls, post_calls;
  } rows[] = {
      {7, 2, chain_geocentric, true, {chain_start.x - 1.0, chain_start.y - 10.0, chain_start.z + 100.0}, true, 1, 1, 1},
      // Below the last projection's first node: it is skipped.
      {4, 2, chain_projected, true, {chain_start.x - 1.0, chain_start.y - 10.0, chain_start.z}, true, 1, 1, 0},
      {2, 1, chain_projected, true, {chain_start.x - 1.0, chain_start.y, chain_start.z}, true, 1, 0, 0},
      {-1, 2, chain_geocentric, false, chain_start, false, 0, 0, 0},
  };
  for (const auto& r : rows)
  {
    grid_chain c(true);
    coordinate walked("", r.input_datum, r.input_kind, chain_start);
    EXPECT_EQ(c.op->propagate_down(walked, r.node_limit, 1, chain_geocentric), r.matched) << r.node_limit;
    expect_chain_point(walked.point, r.expected);
    EXPECT_EQ(c.op->source.holds_point(), r.source_stored) << r.node_limit;
    EXPECT_EQ(c.pre->calls, r.pre_calls);
    EXPECT_EQ(c.grid->calls, r.grid_calls);
    EXPECT_EQ(c.post->calls, r.post_calls);
  }
}

TEST(TransformationGridOperation, SidesAndValuesOfTheParts)
{
  grid_chain c(true);
  c.op->forward(coordinate("", 1, chain_geocentric, chain_start));
  std::vector<int32_t> nodes;
  // Own two sides and the side each part computed (the test parts keep only their result).
  EXPECT_EQ(c.op->valued_nodes(nodes), 5u);
  EXPECT_EQ(nodes, (std::vector<int32_t>{0, 7, 2, 4, 5}));
  // The grid's input, projected in the source datum, is found on the first projection.
  EXPECT_TRUE(c.op->has_value(1, chain_projected));
  expect_chain_point(c.op->valued_coordinate(1, chain_projected).point,
                     {chain_start.x + 1.0, chain_start.y, chain_start.z});
  EXPECT_TRUE(c.op->matches(2, chain_projected));
  EXPECT_FALSE(c.op->matches(3, chain_geocentric));
  EXPECT_THROW(c.op->valued_coordinate(3, chain_geocentric), undefined_result);

  // Datums reach the parts: the projections take one datum on both sides.
  EXPECT_EQ(c.pre->source.datum_index, 1);
  EXPECT_EQ(c.pre->target.datum_index, 1);
  EXPECT_EQ(c.grid->source.datum_index, 1);
  EXPECT_EQ(c.grid->target.datum_index, 2);
  EXPECT_EQ(c.post->source.datum_index, 2);
  EXPECT_EQ(c.post->target.datum_index, 2);

  // A copy owns clones of every part.
  transformation_grid_operation copy(*c.op);
  ASSERT_NE(copy.pre, nullptr);
  ASSERT_NE(copy.post, nullptr);
  EXPECT_NE(copy.grid.get(), c.op->grid.get());
}

// Datum 1 on the NTF ellipsoid (Clarke 1880, IGN), datum 2 on GRS 80: the geocentric sides of the
// step are converted to the geographic coordinates of the grid and back.
TEST(TransformationGridOperation, GeographicGridBetweenGeocentricSides)
{
  const std::string folder = settings::proj_data_folder();
  const std::string file = folder + "ntf_r93.gsb";
  if (folder.empty() || !std::filesystem::exists(file))
    GTEST_SKIP() << "proj-data grids are not installed";
  const ellipsoid clarke(6378249.2, 293.4660212936269);
  const ellipsoid grs80(6378137.0, 298.257222101);
  // cct +proj=hgridshift +grids=ntf_r93.gsb (heights pass unchanged)
  const struct
  {
    double lon, lat, expected_lon, expected_lat;
  } rows[] = {{2.5, 48.5, 2.499303518046, 48.499934538336}};
  for (const auto& r : rows)
  {
    testing::two_datum_owner owner(datum_ellipsoid("Clarke 1880 (IGN)", 6378249.2, 293.4660212936269),
                                   datum_ellipsoid("GRS 1980", 6378137.0, 298.257222101));
    shift_ntv2 definition(file);
    ASSERT_NE(definition.get_operation(), nullptr);
    transformation_grid_operation op(definition.get_operation()->clone().release());
    op.set_owner(&owner);
    op.set_source_datum_index(1);
    op.set_target_datum_index(2);
    const vertex3d in =
        geographic_to_geocentric(clarke).apply({r.lon / degrees_per_radian, r.lat / degrees_per_radian, 0.0});
    const coordinate out = op.forward(coordinate("", 1, chain_geocentric, in));
    ASSERT_TRUE(out.holds_point());
    EXPECT_EQ(out.datum_index, 2);
    const vertex3d g = geocentric_to_geographic(grs80).apply(out.point);
    EXPECT_NEAR(g.x * degrees_per_radian, r.expected_lon, 1e-9);
    EXPECT_NEAR(g.y * degrees_per_radian, r.expected_lat, 1e-9);
    EXPECT_NEAR(g.z, 0.0, 1e-4);

    transformation_grid_operation back(definition.get_operation()->clone().release());
    back.set_owner(&owner);
    back.set_source_datum_index(1);
    back.set_target_datum_index(2);
    const coordinate returned = back.reverse(coordinate("", 2, chain_geocentric, out.point));
    ASSERT_TRUE(returned.holds_point());
    const vertex3d b = geocentric_to_geographic(clarke).apply(returned.point);
    EXPECT_NEAR(b.x * degrees_per_radian, r.lon, 1e-9);
    EXPECT_NEAR(b.y * degrees_per_radian, r.lat, 1e-9);
  }
}

} // namespace
} // namespace Rux::geo2
