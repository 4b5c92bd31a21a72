/*
 * Checks affine transforms and the matrices they are built from, partly against tables of
 * reference points and partly against values worked out by hand. Table rows come in as plain
 * numbers, are converted to radians and ratios here, and pass through a constructor and apply; the
 * Helmert points are then taken back through the inverse. The remaining tests pin the order of
 * matrix products, the handling of singular matrices and the identity data of the transform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/transformations/affine.h"
#include "libraries/geo2/transformations/tests/number_rows.h"

using namespace Rux::geo2;

namespace
{

constexpr double arcsec = 3.141592653589793 / 648000.0;

} // namespace

// Expected points: cct (+proj=helmert, +exact for the rigorous rotation; +proj=molobadekas with a
// pivot) and, for the linearised matrix, the formula in make_affine_references.py.
TEST(Affine, HelmertFormsMatchTheReference)
{
  // Row layout: variant, pivot (1-3), translation (4-6), rotations in arcseconds (7-9), scale
  // difference in ppm (10), input point (11-13), expected point (14-16).
  for (const auto& r : geo2_testing::read_number_rows(std::string(RUX_TESTDATA_DIR) + "/helmert_points.csv"))
  {
    const int variant = int(r[0]);
    const vertex3d pivot{r[1], r[2], r[3]}, t{r[4], r[5], r[6]};
    const double rx = r[7] * arcsec, ry = r[8] * arcsec, rz = r[9] * arcsec, ds = r[10] * 1e-6;
    const vertex3d p{r[11], r[12], r[13]}, expected{r[14], r[15], r[16]};
    SCOPED_TRACE("variant " + std::to_string(variant) + " at " + std::to_string(p.x));
    const affine with_pivot(pivot, t, rx, ry, rz, ds, variant);
    const vertex3d q = with_pivot.apply(p);
    EXPECT_NEAR(q.x, expected.x, 1e-6);
    EXPECT_NEAR(q.y, expected.y, 1e-6);
    EXPECT_NEAR(q.z, expected.z, 1e-6);
    // With a zero pivot the constructor without one must agree to the last bit. The form without a
    // translation gets t.x added afterwards, which rounds differently, hence the 1e-8.
    if (pivot == vertex3d{})
    {
      EXPECT_EQ(affine(t, rx, ry, rz, ds, variant).apply(p), q);
      const vertex3d o = affine(rx, ry, rz, ds, variant).apply(p);
      EXPECT_NEAR(o.x + t.x, q.x, 1e-8);
    }
    // The inverse takes the point back.
    const std::unique_ptr<transform> back(with_pivot.inverse());
    const vertex3d b = back->apply(q);
    EXPECT_NEAR(b.x, p.x, 1e-7);
    EXPECT_NEAR(b.y, p.y, 1e-7);
    EXPECT_NEAR(b.z, p.z, 1e-7);
  }
}

// Expected blocks: products of R1, R2, R3 written out in make_affine_references.py.
TEST(Affine, RotationBuildersMatchTheFrameRotations)
{
  std::vector<std::string> names;
  const auto rows = geo2_testing::read_number_rows(std::string(RUX_TESTDATA_DIR) + "/rotation_builders.csv", &names);
  using builder = matrix44 (*)(double, double, double);
  // The lambdas bring all builders to one signature: the first picks the overload with three
  // angles, the last drops the third column because a local frame needs two.
  const std::pair<const char*, builder> builders[] = {
      {"xyz", [](double a, double b, double c) { return rotation_xyz_matrix(a, b, c); }},
      {"zxz", rotation_zxz_matrix},
      {"zyx", rotation_zyx_matrix},
      {"yxz", rotation_yxz_matrix},
      {"yxz_negated", rotation_yxz_negated_matrix},
      {"local_frame", [](double lam, double phi, double) { return local_frame_matrix(lam, phi); }},
  };
  for (size_t i = 0; i < rows.size(); ++i)
  {
    const auto& r = rows[i];
    builder fn = nullptr;
    for (const auto& [name, b] : builders)
      if (names[i] == name)
        fn = b;
    // A name missing from the table leaves fn null, so the test must stop before the call.
    ASSERT_NE(fn, nullptr) << names[i];
    const matrix44 m = fn(r[0], r[1], r[2]);
    SCOPED_TRACE(names[i]);
    // The block is stored by rows after the three angles: k = 5 compares m(1, 2) with r[8].
    for (int k = 0; k < 9; ++k)
      EXPECT_NEAR(m(k / 3, k % 3), r[3 + k], 1e-15);
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(m(3, c), c == 3 ? 1.0 : 0.0);
    EXPECT_EQ(m(0, 3), 0.0);
  }
  // The third of the four values must have no effect; the fourth is the third angle.
  EXPECT_EQ(rotation_xyz_matrix({0.1, -0.2, 99.0, 0.3}), rotation_xyz_matrix(0.1, -0.2, 0.3));
}

TEST(Affine, ProductOrderAndSmallAngles)
{
  const vertex3d x{1.0, 2.0, 3.0}, t{10.0, 20.0, 30.0};
  // The right factor acts first: (1, 2, 3) doubles to (2, 4, 6) and then moves to (12, 24, 36).
  // Swapped, it moves to (11, 22, 33) and then doubles.
  const vertex3d translate_after = affine(affine_product(translation_matrix(t), scale_matrix(2.0))).apply(x);
  EXPECT_EQ(translate_after, (vertex3d{12.0, 24.0, 36.0}));
  const vertex3d translate_first = affine(affine_product(scale_matrix(2.0), translation_matrix(t))).apply(x);
  EXPECT_EQ(translate_first, (vertex3d{22.0, 44.0, 66.0}));

  const double a = 1e-7, b = -2e-7, c = 3e-7;
  // The two differ by second-order terms, at most (b² + c²) / 2 = 6.5e-14 on the diagonal, which
  // stays below the tolerance.
  const matrix44 rigorous = rotation_xyz_matrix(a, b, c), small = small_rotation_matrix(a, b, c);
  for (int k = 0; k < 16; ++k)
    EXPECT_NEAR(rigorous.m[k], small.m[k], 1e-13);

  // At (0, 0) the geocentric x axis points up.
  const vertex3d up = affine(local_frame_matrix(0.0, 0.0)).apply({1.0, 0.0, 0.0});
  EXPECT_EQ(up, (vertex3d{0.0, 0.0, 1.0}));

  // Rotations are in radians and the scale difference is a plain ratio. The z row gains b times x,
  // about -1.28 m here, so p.z is near 1.72.
  const affine scaled({1.0, 2.0, 3.0}, {a, b, c}, 5e-6);
  const vertex3d p = scaled.apply({6378137.0, 0.0, 0.0});
  EXPECT_NEAR(p.x, 1.0 + 6378137.0 * (1 + 5e-6), 1e-6);
  EXPECT_NEAR(p.z, 3.0 + b * 6378137.0 * (1 + 5e-6), 1e-6);
}

TEST(Affine, InverseOfSingularAndNearlySingularBlocks)
{
  try
  {
    // Caught by hand because the message is compared as well as the type.
    inverse(scale_matrix(1.0, 0.0, 1.0));
    FAIL() << "no error";
  }
  catch (const geo_error& e)
  {
    EXPECT_STREQ(e.what(), "geo2::inverse matrix has zero determinant");
  }
  // A determinant of 1e-12 is small but not zero, so the inverse must still be computed.
  const matrix44 nearly = scale_matrix(1.0, 1e-12, 1.0);
  const matrix44 back = affine_product(inverse(nearly), nearly);
  EXPECT_NEAR(back(1, 1), 1.0, 1e-12);
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(back(3, c), c == 3 ? 1.0 : 0.0);
}

TEST(Affine, TransformSlots)
{
  const affine a(vertex3d{1.0, 2.0, 3.0});
  EXPECT_EQ(a.method_code(), 9624);
  EXPECT_EQ(a.method_name(), "Affine Parametric");
  EXPECT_EQ(a.tag(), 0x61666670u);
  EXPECT_EQ(a.target_type(), typeid(affine));
  const std::unique_ptr<transform> copy(a.clone());
  EXPECT_EQ(copy->apply({0, 0, 0}), (vertex3d{1.0, 2.0, 3.0}));
  // The copy lives on the heap, so the 16-byte alignment must hold there too, not just for objects
  // on the stack.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&static_cast<affine*>(copy.get())->matrix) % 16, 0u);
}
