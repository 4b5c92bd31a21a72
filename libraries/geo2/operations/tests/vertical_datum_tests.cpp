/*
 * Exercises the path from ellipsoidal heights to heights in a vertical datum: fixed offsets, geoid
 * models, the registry that supplies geoid evaluators, and the datum that joins them into one
 * operation. Test geoids of constant height keep the expected values simple sums: forward
 * subtracts undulations and offsets, reverse adds them. The registry is shared by the whole
 * process, so tests that need the test geoids run in a fixture that empties it before and after. A
 * datum keeps the operation it hands out in step with its models, so tests hold that pointer
 * across changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/init/geo2_init.h"
#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/operations/fixed_shift_operation.h"
#include "libraries/geo2/operations/geoid_registry.h"
#include "libraries/geo2/operations/vertical_datum_operation.h"
#include "libraries/geo2/operations/vertical_model.h"

using namespace Rux::geo2;

namespace
{

// The two kinds tell the sides of a vertical datum operation apart: forward takes the first and
// yields the second, reverse the other way round.
constexpr uint16_t ellipsoidal = 0x1014;
constexpr uint16_t datum_height = 0x1024;
const std::string vd_wgs84 = "WGS 84";

// A surface of constant undulation over a box; points outside come back marked.
class flat_height_operation : public operation
{
public:
  flat_height_operation(double n, double x0, double x1)
      : operation(ellipsoidal, ellipsoidal, std::string(), std::string(), operation_kind::grid_height), n(n), x0(x0),
        x1(x1)
  {}
  void reset() override {}
  std::unique_ptr<operation> clone() const override { return std::make_unique<flat_height_operation>(*this); }
  // Takes the undulation off, so 50 over a surface of 30 gives 20. Outside the box the height is
  // left alone and only the status bit is added.
  coordinate forward(const coordinate& c) override
  {
    coordinate r = c;
    if (c.point.x < x0 || c.point.x > x1)
      r.status |= status_outside_domain;
    else
      r.point.z -= n;
    return r;
  }
  coordinate reverse(const coordinate& c) override
  {
    coordinate r = c;
    r.point.z += n;
    return r;
  }
  double n, x0, x1;
};

class flat_height_model : public operation_builder
{
public:
  explicit flat_height_model(double n) : n(n) {}
  std::unique_ptr<operation> create_operation() const override
  {
    // The box is fixed at x from 0 to 1000, so tests leave the area simply by using a negative x.
    return std::make_unique<flat_height_operation>(n, 0.0, 1000.0);
  }
  int32_t built_kind() const override { return operation_kind::grid_height; }
  double n;
};

// An evaluator whose surface height is the model's scale factor; `kind` tells the prototypes apart.
class flat_geoid : public geoid
{
public:
  explicit flat_geoid(std::string kind) : kind(std::move(kind)) {}
  std::unique_ptr<geoid> clone() const override { return std::make_unique<flat_geoid>(*this); }
  std::unique_ptr<operation_builder> create_height_model() const override
  {
    // The third scale factor carries the undulation, where geoid_parameters puts it.
    return std::make_unique<flat_height_model>(scale_factors()[2]);
  }
  void open() override
  {
    ++opened;
    geoid::open();
  }
  std::string kind;
  // Counts the calls of open. Clones copy the count, so a clone of an untouched prototype starts
  // at 0.
  int opened = 0;
};

// The prototypes are handed over as raw pointers and the registry owns them from then on. The name
// given as key is also stored in the geoid, so a test can see which prototype a clone came from.
void fill_test_prototypes(geoid_evaluator_registry& r)
{
  for (const char* k : {"bilinear", "spline", "tin"})
    r.register_evaluator(k, new flat_geoid(k));
}

// Swaps the registry's content for the test prototypes. The filler runs when a new registry is
// created, so the old one must be destroyed first; tearing down does the same, so that later tests
// do not meet these prototypes.
struct registry_fixture : ::testing::Test
{
  void SetUp() override
  {
    geoid_evaluator_registry::destroy_registry();
    geoid_evaluator_registry::set_filler(fill_test_prototypes);
  }
  void TearDown() override
  {
    geoid_evaluator_registry::destroy_registry();
    geoid_evaluator_registry::set_filler(nullptr);
  }
};

// Parameters of a flat geoid with the given undulation. Interpolation 0 selects the bilinear
// prototype, and the model code decides whether two geoids count as the same.
grid_model_parameters geoid_parameters(double undulation, int32_t code = 7)
{
  grid_model_parameters p;
  p.set_model_code(code, false);
  p.set_interpolation(0, false);
  p.set_coordinate_unit_code(grid_unit_metres, false);
  p.set_scale_factors({1.0, 1.0, undulation}, false);
  p.name = "EGM96 - EGM96 geoid";
  return p;
}

// Only x and the height vary. Tests change x between calls so that a result kept for the last
// point cannot pass for a new computation.
coordinate at(double x, double z, uint16_t kind = ellipsoidal)
{
  return coordinate(vd_wgs84, kind, vertex3d{x, 2.0, z});
}

} // namespace

TEST(FixedShiftOperation, AddsAndTakesOffTheShift)
{
  struct
  {
    // The values are exact in binary, so the results can be compared for equality: 20 - 2.25 is
    // exactly 17.75.
    vertex3d shift, in, out;
  } cases[] = {
      {{0, 0, -5}, {1, 2, 3}, {1, 2, -2}},
      {{1.5, -2.25, 0.125}, {10, 20, 30}, {11.5, 17.75, 30.125}},
      {{0, 0, 0}, {-7, 8, 9}, {-7, 8, 9}},
  };
  for (const auto& t : cases)
  {
    fixed_shift_operation op(t.shift, vd_wgs84, -1);
    // The input kinds differ here and in the reverse below, and both are accepted: a fixed shift
    // does not look at the kind.
    const coordinate f = op.forward(coordinate(vd_wgs84, 0x0212, t.in));
    EXPECT_EQ(f.point, t.out);
    const coordinate r = op.reverse(coordinate(vd_wgs84, 0x1024, t.out));
    EXPECT_EQ(r.point, t.in);
  }
}

TEST(FixedShiftOperation, MatchesByIndexOrElseTagWhateverTheKind)
{
  fixed_shift_operation by_index(vertex3d{0, 0, 1}, "A", "B", 4, 5);
  EXPECT_TRUE(by_index.source_matches(coordinate("other", 4, 0x0112, {})));
  // With both indices set they decide alone: 6 is not 4, although the tag agrees.
  EXPECT_FALSE(by_index.source_matches(coordinate("A", 6, 0x0112, {})));
  // Either index unset: the tags decide.
  EXPECT_TRUE(by_index.source_matches(coordinate("A", -1, 0xABCD, {})));
  EXPECT_FALSE(by_index.target_matches(coordinate("A", -1, 0x1014, {})));
  // Index 5 is the target's and 4 the source's; a lookup by either side finds the operation,
  // provided the operation kind fits.
  EXPECT_EQ(by_index.find_datum(operation_kind::fixed_shift, 5), &by_index);
  EXPECT_EQ(by_index.find(operation_kind::fixed_shift, 0x1234, 4), &by_index);
  EXPECT_EQ(by_index.find(operation_kind::fixed_shift, 0x1234, std::string("B")), &by_index);
  EXPECT_EQ(by_index.find(operation_kind::vertical_datum, 0x1234, 4), nullptr);

  // Input of another datum follows the input policy.
  by_index.input_policy.set_mode(error_policy_mode::set_undefined);
  EXPECT_TRUE(std::isnan(by_index.forward(coordinate("C", 9, 0x1014, {1, 2, 3})).point.x));

  by_index.reset();
  // Resetting drops the shift; with it still in place z would be 4.
  EXPECT_EQ(by_index.forward(coordinate("A", 4, 0x1014, {1, 2, 3})).point, (vertex3d{1, 2, 3}));
}

TEST(FixedVerticalOffset, ValueUnitsValidityAndEquality)
{
  unit_of_measure centimetre(0.01, 1);
  EXPECT_DOUBLE_EQ(fixed_vertical_offset(150.0, centimetre, vd_wgs84, -1).offset, 1.5);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct
  {
    // Two offsets are equal when both are valid, the values agree, and either the datum indices or
    // the datum names match.
    fixed_vertical_offset a, b;
    bool equal;
  } cases[] = {
      {{0.5, vd_wgs84, -1}, {0.5, vd_wgs84, -1}, true},
      {{0.5, vd_wgs84, -1}, {0.6, vd_wgs84, -1}, false},
      {{0.5, "", -1}, {0.5, "", -1}, false}, // no datum named
      {{0.5, "A", 3}, {0.5, "B", 3}, true},  // same datum index
      {{0.5, "A", 3}, {0.5, "A", 4}, true},  // indices differ, names agree
      {{nan, vd_wgs84, -1}, {nan, vd_wgs84, -1}, false},
  };
  for (const auto& t : cases)
    EXPECT_EQ(t.a.equals(t.b), t.equal) << t.a.offset << " " << t.b.offset;

  // An offset without value or datum equals nothing, not even itself, and builds no operation.
  fixed_vertical_offset unset;
  EXPECT_FALSE(unset.equals(unset));
  EXPECT_FALSE(unset.is_valid());
  EXPECT_EQ(unset.create_operation(), nullptr);
  EXPECT_EQ(unset.built_kind(), 0);
  EXPECT_EQ(fixed_vertical_offset(1.0, vd_wgs84, -1).built_kind(), operation_kind::fixed_shift);
  EXPECT_EQ(fixed_vertical_offset(1.0, vd_wgs84, -1).method_authority().name, "EPSG");
  EXPECT_DOUBLE_EQ(fixed_vertical_offset(1.0, vd_wgs84, -1).accuracy(), grid_default_accuracy_m);
}

TEST(VerticalDatumOperation, FixedOffsetsSumBothWays)
{
  vertical_datum d("Local");
  d.set_geodetic_datum_name(vd_wgs84);
  d.add_offset(1.0, vd_wgs84, -1);
  d.add_offset(0.5, vd_wgs84, -1);
  // The datum keeps ownership of the operation; the pointer must not be deleted.
  operation* op = d.get_operation();
  ASSERT_NE(op, nullptr);
  // The operation accepts only input of its own datum, so it has to carry the tag that the test
  // coordinates use.
  op->set_tags(vd_wgs84);

  const coordinate f = op->forward(at(100.0, 10.0));
  // 10 - 1 - 0.5: an offset lowers the height on the way into the datum.
  EXPECT_DOUBLE_EQ(f.point.z, 8.5);
  EXPECT_EQ(f.kind, datum_height);
  EXPECT_EQ(f.point.x, 100.0);
  const coordinate r = op->reverse(at(100.0, 8.5, datum_height));
  EXPECT_DOUBLE_EQ(r.point.z, 10.0);
  EXPECT_EQ(r.kind, ellipsoidal);

  // A height already in the datum is not the source's.
  op->input_policy.set_mode(error_policy_mode::set_undefined);
  // Unlike a fixed shift, this operation checks the kind of its input, and the policy turns a
  // mismatch into NaN.
  EXPECT_TRUE(std::isnan(op->forward(at(100.0, 8.5, datum_height)).point.z));
  EXPECT_TRUE(std::isnan(op->reverse(at(100.0, 8.5, ellipsoidal)).point.z));
}

TEST(VerticalDatumOperation, NoModelsCopiesTheHeight)
{
  vertical_datum d;
  operation* op = d.get_operation();
  EXPECT_DOUBLE_EQ(op->forward(coordinate("", ellipsoidal, {1, 2, 3})).point.z, 3.0);
  EXPECT_DOUBLE_EQ(op->reverse(coordinate("", datum_height, {1, 2, 3})).point.z, 3.0);
}

TEST(VerticalDatumOperation, FromAListOwnsClonesAndCopies)
{
  fixed_shift_operation a(vertex3d{0, 0, -2}, vd_wgs84, -1);
  // Null entries are skipped, while an operation listed twice is applied twice, each time as a
  // separate clone.
  auto op = std::make_unique<vertical_datum_operation>(std::vector<const operation*>{&a, nullptr, &a});
  op->set_tags(vd_wgs84);
  ASSERT_EQ(op->model_operations().size(), 2u);
  EXPECT_NE(op->model_operations()[0], &a);
  std::unique_ptr<operation> copy(op->clone());
  // The original is destroyed before the copy is used, so the copy must own its models. These
  // shifts are added as they stand: 10 - 2 - 2 = 6.
  op.reset();
  EXPECT_DOUBLE_EQ(copy->forward(at(1, 10)).point.z, 6.0);
}

TEST_F(registry_fixture, PrototypesAndKeys)
{
  auto& r = geoid_evaluator_registry::instance();
  EXPECT_EQ(r.size(), 3u);
  // Cloning ignores case and also takes the outline file's extension as a name for the TIN, while
  // find_prototype needs the exact key.
  std::unique_ptr<geoid> g(r.clone_prototype("TIN"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(static_cast<flat_geoid&>(*g).kind, "tin");
  g = r.clone_prototype("Pro");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(static_cast<flat_geoid&>(*g).kind, "tin");
  EXPECT_EQ(r.find_prototype("TIN"), nullptr);
  EXPECT_NE(r.find_prototype("tin"), nullptr);
  EXPECT_EQ(r.clone_prototype("nearest"), nullptr);

  struct
  {
    // A set interpolation picks the evaluator. At -1 the file extension decides, in any case, and
    // an extension that is no TIN's gives none. Without a model code there is no evaluator,
    // whatever the other values.
    int32_t code, interpolation;
    std::string file, expected;
  } cases[] = {
      {7, 1, "", "spline"},          {7, 0, "geoid.gtx", "bilinear"}, {7, -1, "GEOID.PRO", "tin"},
      {7, -1, "site.ylmvom", "tin"}, {7, -1, "geoid.gtx", ""},        {-1, 0, "geoid.gtx", ""},
  };
  for (const auto& t : cases)
  {
    grid_model_parameters p;
    p.set_model_code(t.code, false);
    p.set_interpolation(t.interpolation, false);
    p.set_model_file(t.file, false);
    std::unique_ptr<geoid> e(r.create_geoid_evaluator(p));
    if (t.expected.empty())
    {
      EXPECT_EQ(e, nullptr) << t.file;
      continue;
    }
    ASSERT_NE(e, nullptr) << t.file;
    // The cast holds because the fixture's filler registers nothing but flat_geoid objects.
    auto& f = static_cast<flat_geoid&>(*e);
    EXPECT_EQ(f.kind, t.expected);
    // The evaluator comes back already opened, and opened just once.
    EXPECT_EQ(f.opened, 1);
    EXPECT_EQ(f.model_code(), t.code);
  }

  // The TIN's points come from the companion of its outline file.
  grid_model_parameters tin;
  tin.set_model_code(3, false);
  tin.set_model_file("Site.pro", false);
  std::unique_ptr<geoid> e(r.create_geoid_evaluator(tin));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->model_file(), "Site.ylmvom");

  // Clearing leaves the existing registry empty; the filler runs again only after it is destroyed
  // and created anew.
  r.clear_evaluators();
  EXPECT_EQ(r.size(), 0u);
  geoid_evaluator_registry::destroy_registry();
  EXPECT_EQ(geoid_evaluator_registry::instance().size(), 3u);
}

TEST(GeoidRegistry, NameHashIsFnv1a)
{
  // Reference values of the 32-bit FNV-1a function.
  struct
  {
    const char* text;
    uint32_t hash;
  } cases[] = {{"", 0x811c9dc5u}, {"a", 0xe40c292cu}, {"foobar", 0xbf9cf968u}};
  // For "a", 0x811c9dc5 xor 0x61, multiplied by the prime 0x01000193 and cut to 32 bits, gives
  // 0xe40c292c.
  for (const auto& t : cases)
    EXPECT_EQ(geoid_name_hash{}(t.text), t.hash) << t.text;
}

TEST(Geoid, InputKindFollowsTheGridUnit)
{
  struct
  {
    // Linear units give the projected kind, and an unset unit gives no kind at all.
    int32_t unit;
    uint16_t kind;
  } cases[] = {// grids in degrees or seconds are worked in radians, as the grid and TIN operations do
               {grid_unit_radians, 0x112}, {grid_unit_degrees, 0x112}, {grid_unit_seconds, 0x112},
               {grid_unit_metres, 0x1014}, {grid_unit_units, 0x1014},  {-1, 0}};
  for (const auto& t : cases)
  {
    flat_geoid g("bilinear");
    g.set_coordinate_unit_code(t.unit, false);
    std::unique_ptr<operation> op(g.create_operation());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->source.kind, t.kind) << t.unit;
  }
}

TEST_F(registry_fixture, GeoidModelThroughTheRegistry)
{
  vertical_datum d;
  d.set_geodetic_datum_name(vd_wgs84);
  // The datum owns the model it returns; null means that nothing was added.
  vertical_model* held = d.add_geoid_model(geoid_parameters(30.0), vd_wgs84, -1, grid_model_geoid_height);
  ASSERT_NE(held, nullptr);
  // The same model again is not added.
  EXPECT_EQ(d.add_geoid_model(geoid_parameters(30.0), vd_wgs84, -1, grid_model_geoid_height), nullptr);
  auto* gm = dynamic_cast<geoid_model*>(held);
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->model_code(), 7);
  EXPECT_EQ(gm->name(), "EGM96 - EGM96 geoid");

  operation* op = d.get_operation();
  op->set_tags(vd_wgs84);
  EXPECT_DOUBLE_EQ(op->forward(at(10.0, 50.0)).point.z, 20.0);
  EXPECT_DOUBLE_EQ(op->reverse(at(10.0, 20.0, datum_height)).point.z, 50.0);

  // A geoid plus an offset.
  d.add_offset(0.25, vd_wgs84, -1);
  // The operation fetched earlier takes up the new offset without being fetched again: 50 - 30 -
  // 0.25.
  EXPECT_DOUBLE_EQ(op->forward(at(11.0, 50.0)).point.z, 19.75);

  // Same model code: the loaded geoid stays.
  const geoid* before = gm->get_geoid();
  // The code is 7 again, so the new undulation of 99 is ignored; a different geoid needs a
  // different code.
  gm->set_geoid(geoid_parameters(99.0));
  EXPECT_EQ(gm->get_geoid(), before);
}

TEST_F(registry_fixture, PointOutsideTheGeoidIsMarkedAndFollowsThePolicy)
{
  vertical_datum d;
  d.add_geoid_model(geoid_parameters(30.0), vd_wgs84, -1, grid_model_geoid_height);
  d.add_offset(1.0, vd_wgs84, -1);
  operation* op = d.get_operation();
  op->set_tags(vd_wgs84);

  op->area_policy.set_mode(error_policy_mode::pass_through);
  coordinate f = op->forward(at(-5.0, 50.0));
  // The height comes back whole: once the geoid has no value, the offset of 1 is not applied
  // either.
  EXPECT_EQ(f.point.z, 50.0);
  EXPECT_NE(f.status & status_outside_domain, 0);
  EXPECT_FALSE(f.holds_point());
  coordinate r = op->reverse(at(-5.0, 50.0, datum_height));
  EXPECT_NE(r.status & status_outside_domain, 0);

  op->area_policy.set_mode(error_policy_mode::set_undefined);
  f = op->forward(at(-6.0, 50.0));
  EXPECT_TRUE(std::isnan(f.point.z));
  // Only the height becomes undefined; the position is kept.
  EXPECT_EQ(f.point.x, -6.0);

  op->area_policy.set_mode(error_policy_mode::throw_error);
  EXPECT_THROW(op->forward(at(-7.0, 50.0)), geo_error);
  // The throw left no stale cache: the same point inside the area is computed again.
  op->area_policy.set_mode(error_policy_mode::pass_through);
  // 50 - 30 - 1 = 19.
  EXPECT_DOUBLE_EQ(op->forward(at(7.0, 50.0)).point.z, 19.0);
  // The comma operator puts the mode change and the call into one expression, and the outer
  // parentheses keep the macro from reading it as two arguments.
  EXPECT_THROW((op->area_policy.set_mode(error_policy_mode::throw_error), op->forward(at(-7.0, 50.0))), geo_error);
}

TEST(VerticalDatum, ModelListRules)
{
  vertical_datum d("Local");
  d.set_geodetic_datum_name(vd_wgs84);
  ASSERT_NE(d.add_offset(1.0, vd_wgs84, -1), nullptr);
  ASSERT_NE(d.add_offset(1.0, vd_wgs84, -1), nullptr); // offsets repeat
  // An offset that is not a number is refused and leaves the list as it was.
  EXPECT_EQ(d.add_offset(std::numeric_limits<double>::quiet_NaN(), vd_wgs84, -1), nullptr);
  d.add_offset(0.5, vd_wgs84, -1);

  const unit_of_measure foot = unit_of_measure::foot();
  struct
  {
    // Index -1 asks for the sum, 1 + 1 + 0.5; an index past the end gives 0 rather than an error.
    int32_t index;
    double value;
  } cases[] = {{-1, 2.5}, {0, 1.0}, {2, 0.5}, {5, 0.0}};
  for (const auto& t : cases)
    EXPECT_DOUBLE_EQ(d.offset(t.index), t.value) << t.index;
  EXPECT_DOUBLE_EQ(d.offset(2, foot), 0.5 / 0.3048);

  operation* op = d.get_operation();
  op->set_tags(vd_wgs84);
  auto& vop = static_cast<vertical_datum_operation&>(*op);
  EXPECT_EQ(vop.model_operations().size(), 3u);
  EXPECT_DOUBLE_EQ(op->forward(at(0, 10)).point.z, 7.5);

  // The operation follows each change.
  ASSERT_NE(d.replace_offset(2.0, 0.5, vd_wgs84, -1), nullptr);
  EXPECT_EQ(vop.model_operations().size(), 3u);
  // The new value comes first and the one to replace second, so 0.5 becomes 2 and the result is 10
  // - (1 + 1 + 2).
  EXPECT_DOUBLE_EQ(op->forward(at(1, 10)).point.z, 6.0);
  d.set_offset(0.25, vd_wgs84, -1);
  // set_offset replaces the whole list with a single offset.
  EXPECT_EQ(d.models().size(), 1u);
  EXPECT_EQ(vop.model_operations().size(), 1u);
  EXPECT_DOUBLE_EQ(op->forward(at(2, 10)).point.z, 9.75);
  d.set_offset(3.0, foot, vd_wgs84, -1);
  // Values are stored in metres, whatever unit they were given in.
  EXPECT_DOUBLE_EQ(d.offset(0), 3.0 * 0.3048);
  d.clear_models();
  EXPECT_TRUE(vop.model_operations().empty());
  // With no models left the same operation passes heights through.
  EXPECT_DOUBLE_EQ(op->forward(at(3, 10)).point.z, 10.0);

  // Status reaches every model; copies hold their own models.
  d.add_offset(1.0, vd_wgs84, -1);
  d.set_status(5);
  EXPECT_EQ(d.models()[0]->status, 5);
  vertical_datum copy(d);
  ASSERT_EQ(copy.models().size(), 1u);
  EXPECT_NE(copy.models()[0], d.models()[0]);
  d = copy;
  const vertical_datum& self = d;
  // Assigning a datum to itself must not lose its models.
  d = self;
  EXPECT_EQ(d.models().size(), 1u);
  // An assigned datum's operation applies the datum's own models.
  copy.set_offset(4.0, vd_wgs84, -1);
  // Building the operation before the assignment matters: the assigned datum then gets an
  // operation too, and it must refer to its own models' operations. Pointing at those of the
  // source would leave it dependent on another object's lifetime.
  copy.get_operation();
  d = copy;
  ASSERT_NE(d.cached_operation(), nullptr);
  auto& assigned = static_cast<vertical_datum_operation&>(*d.cached_operation());
  ASSERT_EQ(assigned.model_operations().size(), 1u);
  EXPECT_EQ(assigned.model_operations()[0], d.models()[0]->cached_operation());
  assigned.set_tags(vd_wgs84);
  EXPECT_DOUBLE_EQ(assigned.forward(at(4, 10)).point.z, 6.0);

  d.rename_datum(vd_wgs84, "WGS84");
  EXPECT_EQ(d.geodetic_datum_name(), "WGS84");
  // Renaming reaches the models as well; otherwise lookups under the new name would miss them.
  EXPECT_EQ(d.models()[0]->datum.name, "WGS84");
  EXPECT_NE(d.find_offset(4.0, "WGS84", -1), nullptr);
  d.reset();
  EXPECT_TRUE(d.models().empty());
  // Resetting removes the models but keeps the datum's name.
  EXPECT_EQ(d.name, "Local");
}

TEST_F(registry_fixture, UpdateNames)
{
  struct
  {
    // Names already set are kept; only empty ones are filled in. The geoid's name is split at " -
    // ": the first part names the datum, the second the reference, and a third is ignored, so "G1
    // - G2 - G3" gives G1 and G2. A name without separator serves as both. The relation lists the
    // models in brackets and adds "height" only if the name does not already end with it.
    std::string name, reference, relation, geoid_name;
    bool offset;
    std::string expected_name, expected_reference, expected_relation;
  } cases[] = {
      {"", "", "", "EGM96 - EGM96 geoid", false, "EGM96", "EGM96 geoid", "WGS 84 to EGM96 height (EGM96)"},
      {"Local", "", "", "", true, "Local", "", "WGS 84 to Local height (offset)"},
      {"A", "B", "C", "EGM96 - EGM96 geoid", true, "A", "B", "C"},
      {"MSL Height", "", "", "", true, "MSL Height", "", "WGS 84 to MSL Height (offset)"},
      {"", "", "", "G1 - G2 - G3", true, "G1", "G2", "WGS 84 to G1 height (G1 + offset)"},
      {"", "", "", "Plain", false, "Plain", "Plain", "WGS 84 to Plain height (Plain)"},
  };
  for (const auto& t : cases)
  {
    vertical_datum d(t.name);
    d.datum_item.set_name(t.reference);
    d.relation.set_name(t.relation);
    d.set_geodetic_datum_name(vd_wgs84);
    if (!t.geoid_name.empty())
    {
      grid_model_parameters p = geoid_parameters(1.0);
      p.name = t.geoid_name;
      ASSERT_NE(d.add_geoid_model(p, vd_wgs84, -1, grid_model_geoid_height), nullptr);
    }
    if (t.offset)
      d.add_offset(1.0, vd_wgs84, -1);
    d.update_names();
    EXPECT_EQ(d.name, t.expected_name);
    EXPECT_EQ(d.datum_item.name, t.expected_reference);
    EXPECT_EQ(d.relation.name, t.expected_relation);
  }
}

TEST(GeoidRegistry, LibraryShutDownReleasesIt)
{
  geoid_evaluator_registry::instance().register_evaluator("custom", new flat_geoid("custom"));
  // Shutting down destroys the registry, so the next access creates a new one that does not know
  // the custom entry.
  geo2_terminate();
  EXPECT_EQ(geoid_evaluator_registry::instance().find_prototype("custom"), nullptr);
}

TEST_F(registry_fixture, FindModels)
{
  vertical_datum d;
  grid_model_parameters tin = geoid_parameters(2.0, 21);
  // Unset, so that the file extension selects the TIN evaluator.
  tin.set_interpolation(-1, false);
  tin.set_model_file("Harbour.PRO", false);
  ASSERT_NE(d.add_geoid_model(tin, "A", 3, grid_model_height_correction), nullptr);
  ASSERT_NE(d.add_geoid_model(geoid_parameters(1.0, 8), "A", 3, grid_model_geoid_height), nullptr);
  d.add_offset(0.5, "A", 3);
  struct
  {
    // Datum name and index must both agree here, whereas two fixed offsets are equal when just one
    // of them does. For a TIN the code is not compared: 99 finds it by file, while its own code 21
    // with another file does not.
    int32_t code;
    std::string file, name;
    int32_t index;
    int32_t found_variant; // 0: none
  } cases[] = {
      {99, "Harbour.ylmvom", "A", 3, grid_model_height_correction}, // a TIN is found by its file
      {21, "other.ylmvom", "A", 3, 0},
      {8, "", "A", 3, grid_model_geoid_height}, // a grid by its model code
      {8, "", "A", 4, 0},
      {8, "", "B", 3, 0},
  };
  for (const auto& c : cases)
  {
    const vertical_model* m = d.find_model_by_file(c.code, c.file, c.name, c.index);
    EXPECT_EQ(m ? m->variant() : 0, c.found_variant) << c.code << " " << c.file;
  }
  // 50 centimetres match the stored 0.5 metres.
  EXPECT_NE(d.find_offset(50.0, unit_of_measure(0.01, 1), "A", 3), nullptr);
  const auto* gm = dynamic_cast<const geoid_model*>(d.models()[1]);
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(d.find_geoid_model(gm->get_geoid(), "A", 3), nullptr); // variant 1 is another kind
  d.remove_models_of_variant(grid_model_geoid_height);
  // The height correction and the offset remain.
  EXPECT_EQ(d.models().size(), 2u);
}

TEST(VerticalModel, DescribedAfterADatum)
{
  vertical_datum d("MSL");
  d.authority.set_name("EPSG");
  d.authority.code = 5100;
  d.set_status(3);
  // vertical_model is abstract; this subclass adds only what is needed to create one and look at
  // what its constructor takes over from the datum.
  struct probe : vertical_model
  {
    probe(const geodetic_item& item) : vertical_model(grid_model_geoid_height, item) {}
    std::unique_ptr<operation> create_operation() const override { return nullptr; }
    int32_t built_kind() const override { return 0; }
    std::unique_ptr<vertical_model> clone() const override { return std::make_unique<probe>(*this); }
    bool is_valid() const override { return true; }
  } p(d);
  EXPECT_EQ(p.name, "MSL");
  EXPECT_EQ(p.datum.name, "MSL");
  // The datum is known by name only, so its index stays unset.
  EXPECT_EQ(p.datum.index, -1);
  EXPECT_EQ(p.authority.code, 5100);
  EXPECT_EQ(p.status, 3);
  EXPECT_EQ(p.area.name, "World");
  EXPECT_EQ(p.variant(), grid_model_geoid_height);
  // A geoid model without a geoid is not valid and builds nothing.
  const geoid_model empty(nullptr, "MSL", -1, grid_model_geoid_height);
  EXPECT_FALSE(empty.is_valid());
  EXPECT_EQ(empty.create_operation(), nullptr);
  EXPECT_EQ(empty.built_kind(), 0);
  EXPECT_EQ(empty.name(), "MSL");
}
