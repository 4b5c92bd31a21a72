/*
 * Checks the static seven-parameter transformation against reference points, then the operation
 * that wraps its transform and the chain that joins transforms. Reference rows are parsed into a
 * plain struct, turned into an item in either rotation convention, and run through a newly built
 * operation. Reversal is tested twice, by sending points back and by comparing the reversed
 * parameters with their formulas. The remaining tests cover units, naming, refusal of unusable
 * input and ownership.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/operations/matrix_operation.h"
#include "libraries/geo2/transformations/affine.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "libraries/geo2/transformations/tests/number_rows.h"

using namespace Rux::geo2;

namespace
{

// Kind tag put on the coordinates passed to the operations, marking them as Earth-centred X, Y, Z.
constexpr uint16_t geocentric = 0x1011;

// One reference case: pivot and translation in metres, angles in arc seconds with coordinate-frame
// signs, scale in parts per million. parse fills it by position, so the field order must match the
// initialiser there.
struct helmert_row
{
  int variant;
  vertex3d pivot, t, r;
  double s;
  vertex3d in, out;
};

// Takes 17 numbers: variant, pivot, translation, rotation, scale, input point and expected point.
// The int conversion is spelled out because braces do not allow narrowing from double.
helmert_row parse(const std::vector<double>& r)
{
  return {int(r[0]), {r[1], r[2], r[3]},    {r[4], r[5], r[6]},   {r[7], r[8], r[9]},
          r[10],     {r[11], r[12], r[13]}, {r[14], r[15], r[16]}};
}

transformation_matrix item(const helmert_row& h, uint32_t convention)
{
  // The two conventions differ in the sign of the angles. Negating them for position vector
  // describes the same movement, so one expected point serves both: 0.5 in one is -0.5 in the
  // other.
  const vertex3d r = convention == rotation_convention::position_vector ? vertex3d{-h.r.x, -h.r.y, -h.r.z} : h.r;
  return transformation_matrix(h.t, r, h.pivot, h.s, unit_of_measure::metre(), unit_of_measure::arcsecond(),
                               unit_of_measure::part_per_million(), convention, h.variant);
}

vertex3d matrix_through(const transformation& t, const vertex3d& p)
{
  std::unique_ptr<operation> op(t.create_operation());
  return op->forward(coordinate("", geocentric, p)).point;
}

// The tolerance applies to each axis separately, not to the distance between the points.
void expect_near(const vertex3d& a, const vertex3d& b, double tolerance)
{
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

// Expected points: cct +proj=helmert (+exact for the rigorous matrix), +proj=molobadekas, and the
// linearised formula (make_affine_references.py). Position-vector items carry the negated angles.
TEST(TransformationMatrix, BothConventionsMatchTheReference)
{
  for (const auto& row : geo2_testing::read_number_rows(std::string(RUX_TESTDATA_DIR) + "/helmert_points.csv"))
  {
    const helmert_row h = parse(row);
    SCOPED_TRACE("variant " + std::to_string(h.variant) + " at " + std::to_string(h.in.x));
    for (uint32_t convention : {rotation_convention::coordinate_frame, rotation_convention::position_vector})
      expect_near(matrix_through(item(h, convention), h.in), h.out, 1e-6);
  }
}

// Reversing the parameters and applying them returns the start within 0.1 mm for datum-sized
// parameters (the reversal is first order in the rotation).
TEST(TransformationMatrix, ReversedParametersReturnTheStart)
{
  for (const auto& row : geo2_testing::read_number_rows(std::string(RUX_TESTDATA_DIR) + "/helmert_points.csv"))
  {
    const helmert_row h = parse(row);
    // The one-degree rotations are beyond a first-order reversal; the linearised matrix is reversed
    // by changing signs, which is first order in scale and rotation too (millimetres at 20 ppm on
    // Earth-centred coordinates; its reversed values are checked in ReversalForms).
    if (std::fabs(h.r.x) > 10.0 || h.variant == matrix_variant::linearised)
      continue;
    for (uint32_t convention : {rotation_convention::coordinate_frame, rotation_convention::position_vector})
    {
      transformation_matrix reversed = item(h, convention);
      reversed.reverse();
      SCOPED_TRACE("variant " + std::to_string(h.variant) + " convention " + std::to_string(convention));
      // The reversed values are of the same single-rotation form, which is the inverse only to
      // first order: r² |X| remains (0.2 mm at 0.84" on Earth-centred coordinates).
      const double r = std::max({std::fabs(h.r.x), std::fabs(h.r.y), std::fabs(h.r.z)}) * 4.84813681109536e-06;
      // Measured from the pivot and not from the Earth's centre, because the rotation turns about
      // the pivot and its leftover error grows with that distance.
      const double x =
          std::max({std::fabs(h.in.x - h.pivot.x), std::fabs(h.in.y - h.pivot.y), std::fabs(h.in.z - h.pivot.z)});
      // With 0.84" and 5000 km, r is about 4.07e-6 and r * r * x about 0.08 mm, so three times
      // that allows 0.25 mm. For smaller angles the floor of 0.1 mm applies.
      expect_near(matrix_through(reversed, h.out), h.in, std::max(1e-4, 3.0 * r * r * x));
      // Reversing twice must restore the parameters. They are compared with a newly built item,
      // because reverse works in place.
      reversed.reverse();
      const transformation_matrix original = item(h, convention);
      expect_near(reversed.translation, original.translation, 1e-6);
      expect_near(reversed.rotation, original.rotation, 1e-9);
    }
  }
}

TEST(TransformationMatrix, ReversalForms)
{
  const vertex3d t{100.0, -50.0, 20.0}, r{0.5, -0.2, 1.0};
  transformation_matrix linear(t, r, 10.0, unit_of_measure::metre(), unit_of_measure::arcsecond(),
                               unit_of_measure::part_per_million(), 0, matrix_variant::linearised);
  linear.reverse_parameters();
  // With the old translation as pivot and its negative as translation, the shift is taken off
  // first, and the sign-changed rotation and scale then act on what remains.
  EXPECT_EQ(linear.pivot, t);
  EXPECT_EQ(linear.translation, (vertex3d{-100.0, 50.0, -20.0}));
  expect_near(linear.rotation, {-0.5, 0.2, -1.0}, 1e-12);
  EXPECT_DOUBLE_EQ(linear.scale_difference, -10.0);

  transformation_matrix rigorous(t, r, 10.0, unit_of_measure::metre(), unit_of_measure::arcsecond(),
                                 unit_of_measure::part_per_million(), 0, matrix_variant::rigorous);
  rigorous.reverse_parameters();
  // Undoing a factor 1 + s needs 1 / (1 + s), which is a difference of -s / (1 + s). For 10 ppm
  // that is about -9.9999 ppm, so a plain sign change would miss the tolerance.
  EXPECT_NEAR(rigorous.scale_difference, -10.0 / (1 + 10e-6), 1e-9);
  // The inverse of "rotate and scale, then add t" adds -t after it has itself been rotated and
  // scaled by the reversed matrix. Angles go in as radians and the scale as a plain ratio.
  const vertex3d expected_t = affine(-r.x * 4.84813681109536e-06, -r.y * 4.84813681109536e-06,
                                     -r.z * 4.84813681109536e-06, -10e-6 / (1 + 10e-6), 0)
                                  .apply({-100.0, 50.0, -20.0});
  expect_near(rigorous.translation, expected_t, 1e-9);
}

TEST(TransformationMatrix, IdentityUnitsAndNames)
{
  // Everything within 2^-52 of zero is the identity, whatever the pivot.
  transformation_matrix tiny({1e-17, 0, 0}, {0, -1e-17, 0}, {1000, 2000, 3000}, 1e-17, unit_of_measure::metre(),
                             unit_of_measure::arcsecond(), unit_of_measure::part_per_million(), 0, 0);
  EXPECT_TRUE(tiny.is_identity());
  std::unique_ptr<transform> t(tiny.create_transform());
  // Near-zero parameters must yield the identity class itself, not a matrix very close to one.
  EXPECT_EQ(t->target_type(), typeid(identity));
  EXPECT_EQ(matrix_through(transformation_matrix(), {1, 2, 3}), (vertex3d{1, 2, 3}));

  // A negative angle factor marks position-vector values.
  unit_of_measure negative = unit_of_measure::arcsecond();
  // The sign is consumed on construction: the stored factor turns positive and the convention
  // becomes position vector, although 0 was passed for it. The frame item below, with negated
  // angles, must then move a point identically.
  negative.factor = -negative.factor;
  transformation_matrix pv({1, 2, 3}, {0.1, 0.2, 0.3}, 1.0, unit_of_measure::metre(), negative,
                           unit_of_measure::part_per_million(), 0, 0);
  EXPECT_EQ(pv.rotation_conv(), rotation_convention::position_vector);
  EXPECT_GT(pv.angle_unit().factor, 0.0);
  transformation_matrix frame({1, 2, 3}, {-0.1, -0.2, -0.3}, 1.0, unit_of_measure::metre(),
                              unit_of_measure::arcsecond(), unit_of_measure::part_per_million(), 0, 0);
  expect_near(matrix_through(pv, {4e6, 3e5, 5e6}), matrix_through(frame, {4e6, 3e5, 5e6}), 1e-9);

  // Unit changes keep the transform.
  transformation_matrix mb({593, 26, 478}, {0.409, -0.36, 1.869}, {3784000, 284000, 5074000}, 4.0772,
                           unit_of_measure::metre(), unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                           0, 1);
  // Taken before the unit changes, as the value the converted item must still reproduce.
  const vertex3d before = matrix_through(mb, {3771793.968, 140253.342, 5124304.349});
  mb.set_linear_unit(unit_of_measure::millimetre());
  EXPECT_DOUBLE_EQ(mb.translation.x, 593000.0);
  // The pivot is a length as well and has to follow the unit. Left at 5074000 it would be read as
  // millimetres and move the centre of rotation.
  EXPECT_DOUBLE_EQ(mb.pivot.z, 5074000000.0);
  mb.set_angular_unit(unit_of_measure::radian());
  mb.set_scale_unit("unity", 1.0);
  EXPECT_NEAR(mb.scale_difference, 4.0772e-6, 1e-18);
  expect_near(matrix_through(mb, {3771793.968, 140253.342, 5124304.349}), before, 1e-8);

  // A Molodensky-Badekas item without rotation and scale is a plain shift.
  transformation_matrix shift({1, 2, 3}, {}, {7, 8, 9}, 0.0, unit_of_measure::metre(), unit_of_measure::arcsecond(),
                              unit_of_measure::part_per_million(), 0, 0);
  // The pivot is subtracted and added back, so it cancels when nothing rotates or scales: 10 - 7 +
  // 7 + 1 = 11.
  expect_near(matrix_through(shift, {10, 20, 30}), {11, 22, 33}, 1e-12);

  struct name_case
  {
    int32_t variant;
    uint32_t convention;
    int32_t code;
    const char* name;
  };
  // These items hold no parameters, so code and name follow from the variant and convention alone.
  // Variants 2 and 3 change with the convention, whereas 11 stays Coordinate Frame even with
  // convention 1.
  for (const name_case c : {name_case{0, 0, 0, "Identity"},
                            {1, 0, 1031, "Geocentric Translations"},
                            {2, 0, 1032, "Coordinate Frame"},
                            {2, 1, 1033, "Position Vector"},
                            {3, 0, 1034, "Molodensky-Badekas Coordinate Frame"},
                            {3, 1, 1061, "Molodensky-Badekas Position Vector"},
                            {11, 1, 1032, "Coordinate Frame"},
                            {7, 0, -1, "unknown transformation"}})
  {
    transformation_matrix m;
    m.variant = c.variant;
    m.set_rotation_conv(c.convention);
    EXPECT_EQ(m.method_code(), c.code) << c.variant;
    EXPECT_EQ(m.variant_name(), c.name) << c.variant;
  }
  transformation_matrix translations({1, 2, 3}, unit_of_measure::metre());
  // The translation-only constructor picks variant 1 by itself, and clear puts it back to 0.
  EXPECT_EQ(translations.variant, 1);
  EXPECT_EQ(translations.built_kind(), 4);
  translations.clear();
  EXPECT_EQ(translations.variant, 0);
  EXPECT_TRUE(translations.is_identity());
}

// Only 0 and 1 are rotation conventions; any other value is refused instead of building one
// convention while naming the other.
TEST(TransformationMatrix, UnknownRotationConventionIsRefused)
{
  // A constructor has no return value to refuse with, so it throws. The setter below returns false
  // and keeps the previous convention.
  EXPECT_THROW(transformation_matrix({1, 2, 3}, {1, 1, 1}, 0.0, unit_of_measure::metre(), unit_of_measure::arcsecond(),
                                     unit_of_measure::part_per_million(), 2, 0),
               geo_error);
  transformation_matrix m;
  EXPECT_FALSE(m.set_rotation_conv(7));
  EXPECT_EQ(m.rotation_conv(), 0u);
}

TEST(MatrixOperation, OwnsItsTransformsAndRaisesWithoutThem)
{
  transformation_matrix_operation op(std::make_unique<affine>(vertex3d{1, 2, 3}));
  const coordinate in("", geocentric, {10, 20, 30});
  EXPECT_EQ(op.forward(in).point, (vertex3d{11, 22, 33}));
  EXPECT_EQ(op.reverse(coordinate("", geocentric, {11, 22, 33})).point, (vertex3d{10, 20, 30}));
  // Cloned before the reset, so that the last forward call can show the copy has a transform of
  // its own.
  const std::unique_ptr<operation> copy(op.clone());
  op.reset();
  // Written as try and catch because the message and the point carried by the exception are
  // checked, not just its type.
  try
  {
    op.forward(in);
    FAIL() << "no error";
  }
  catch (const invalid_transformation& e)
  {
    EXPECT_STREQ(e.what(), "geo2::error: result not defined");
    EXPECT_EQ(e.point, in.point);
  }
  EXPECT_THROW(op.reverse(in), invalid_transformation);
  EXPECT_EQ(copy->forward(coordinate("", geocentric, {0, 0, 0})).point, (vertex3d{1, 2, 3}));
  // A scale of zero sends all points to one place and has no inverse, which reverse would need, so
  // the transform is refused when it is set.
  EXPECT_THROW(op.set_transform(std::make_unique<affine>(scale_matrix(0.0))), geo_error);
}

TEST(Combine, StepsInOrderAndInverted)
{
  const affine shift(vertex3d{1, 0, 0});
  const affine doubled(scale_matrix(2.0));
  combine chain(shift, doubled);
  // The first argument acts first: (1 + 1) * 2 = 4. Doubling before shifting would give 3.
  EXPECT_EQ(chain.apply({1, 1, 1}), (vertex3d{4, 2, 2}));
  const std::unique_ptr<transform> inverse(chain.inverse());
  // Inverting has to swap the order as well as invert each step: 4 / 2 - 1 = 1. inverse returns a
  // new transform, while invert below changes the chain itself.
  EXPECT_EQ(inverse->apply({4, 2, 2}), (vertex3d{1, 1, 1}));
  chain.invert();
  EXPECT_EQ(chain.apply({4, 2, 2}), (vertex3d{1, 1, 1}));
  // An empty chain leaves points unchanged.
  EXPECT_EQ(combine().source_kind(), 0);
  EXPECT_EQ(combine().apply({1, 2, 3}), (vertex3d{1, 2, 3}));
  EXPECT_EQ(chain.tag(), 0x636F6D62u);
  chain.erase(0);
  // One step is left after the erase, so position 5 lies past the end. The step is still added,
  // which gives two.
  chain.insert(5, shift);
  EXPECT_EQ(chain.steps.size(), 2u);
  const std::unique_ptr<transform> copy(chain.clone());
  EXPECT_EQ(copy->apply({0, 0, 0}), chain.apply({0, 0, 0}));
}
