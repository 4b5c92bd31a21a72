/*
 * Checks error figures computed from packed covariance matrices, and the eigen decomposition that
 * gives axis lengths and directions. Matrices come as the lower triangle row by row: (xx, xy, yy)
 * in two dimensions and (xx, xy, yy, xz, yz, zz) in three. Simple cases carry their expected
 * values in the code, while the random ones read theirs from reference tables. Refused input is
 * covered too: a measure given too few entries answers 0, and a refused Set returns false and
 * leaves the decomposition empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "libraries/survey_units/ErrorMeasures.h"
#include "libraries/survey_units/tests/reference_rows.h"

using namespace Rux::geo2;

// Factors against the mpmath chi-square quantiles of tests/make_references.py.
TEST(ErrorMeasures, ConfidenceFactorsAgreeWithChiSquare)
{
  const auto rows = read_reference_rows("confidence.txt");
  // The row count is asserted first, since a missing or empty table would let the loop pass
  // without checking anything.
  ASSERT_EQ(rows.size(), 4u);
  for (const auto& r : rows)
  {
    // A row holds the dimension, the factor and its inverse. The factor scales a sigma up to 95
    // percent, so a sigma of 2 must become twice the factor and convert back to 2.
    const int k = static_cast<int>(r[0]);
    EXPECT_NEAR(ConfidenceFactor95(k), r[1], 1e-12 * r[1]) << k;
    EXPECT_NEAR(InverseConfidenceFactor95(k), r[2], 1e-12 * r[2]) << k;
    EXPECT_NEAR(ToConfidence95(2.0, k), 2 * r[1], 1e-11) << k;
    EXPECT_NEAR(FromConfidence95(2.0 * r[1], k), 2.0, 1e-11) << k;
  }
  // Dimensions without a factor fall back to 1, which leaves a value unchanged.
  for (int k : {0, 5, -1})
  {
    EXPECT_EQ(ConfidenceFactor95(k), 1.0);
    EXPECT_EQ(InverseConfidenceFactor95(k), 1.0);
    EXPECT_EQ(ToConfidence95(1.0, k), 1.0);
  }
}

TEST(ErrorMeasures, PositionErrors)
{
  // The sigmas are the square roots of the first and last entries: 1 and 1 for the round matrix, 1
  // and 0.1 for the flat one.
  const double round[] = {1, 0, 1};
  const double flat[] = {1, 0, 0.01};
  const double tilted[] = {4, 1.5, 2};
  const double cov3[] = {4, 0.5, 9, 0.1, 0.2, 16};
  EXPECT_NEAR(Cep(round), 1.1772, 1e-12);
  EXPECT_NEAR(Cep(flat), 0.682, 1e-12);
  EXPECT_NEAR(Cep(1, 1, 0), 1.1772, 1e-12);
  EXPECT_EQ(Cep(0, 0, 0), 0.0); // no spread, no circle (not 0/0)
  // Semi-major axis of (4, 1.5, 2): eigenvalue (6 + sqrt(9 + 4)) / 2.
  EXPECT_NEAR(SemiMajorSigma(tilted), std::sqrt((6 + std::sqrt(13.0)) / 2), 1e-14);
  // 2.4477 is the square root of the 95 percent chi-square quantile for two dimensions. The
  // single-axis figures below use 1.95996, the one for one dimension.
  EXPECT_NEAR(SemiMajor95(tilted), SemiMajorSigma(tilted) * 2.447746830681256, 1e-14);
  EXPECT_EQ(SigmaX(cov3), 2.0);
  EXPECT_EQ(SigmaY(cov3), 3.0);
  EXPECT_EQ(SigmaZ(cov3), 4.0);
  EXPECT_NEAR(SigmaZ95(cov3), 4 * 1.959963984540054, 1e-14);
  // The second argument is the axis order: 1 puts north first, 0 puts east first. With variances 4
  // and 2, north is therefore 2 under order 1 and sqrt(2) under order 0. Other orders give 0.
  EXPECT_EQ(SigmaNorth(tilted, 1), 2.0);
  EXPECT_EQ(SigmaNorth(tilted, 0), std::sqrt(2.0));
  EXPECT_EQ(SigmaEast(tilted, 1), std::sqrt(2.0));
  EXPECT_EQ(SigmaEast(tilted, 0), 2.0);
  EXPECT_EQ(SigmaNorth(tilted, 2), 0.0);
  EXPECT_EQ(SigmaEast95(tilted, 7), 0.0);
  EXPECT_NEAR(SigmaNorth95(tilted, 1), 2 * 1.959963984540054, 1e-14);
  EXPECT_EQ(Drms(tilted), std::sqrt(6.0));
  EXPECT_EQ(Drms(4, 2), std::sqrt(6.0));
  // Only the variances count, not the covariances: 4 + 9 + 16 = 29.
  EXPECT_EQ(Mrse(cov3), std::sqrt(29.0));
  EXPECT_EQ(Mrse(4, 9, 16), std::sqrt(29.0));
  // The factor applies to the sum of the three sigmas, 2 + 3 + 4 = 9.
  EXPECT_NEAR(Sep(cov3), 0.5127 * 9, 1e-14);
  EXPECT_NEAR(Sep(4, 9, 16), 0.5127 * 9, 1e-14);
  const double values[] = {3, 4, 12};
  EXPECT_EQ(SumOfSquares(values), 169.0);
  EXPECT_EQ(RootSumOfSquares(values), 13.0);
  EXPECT_EQ(SumOfSquares({}), 0.0);
  // A record too short for the measure counts as none.
  const double two[] = {1, 2};
  EXPECT_EQ(Cep(two), 0.0);
  EXPECT_EQ(SemiMajorSigma(two), 0.0);
  // Three entries are enough for a plane measure but not for one that needs the third variance,
  // the sixth entry.
  EXPECT_EQ(Mrse(tilted), 0.0);
  EXPECT_EQ(SigmaZ(tilted), 0.0);
  EXPECT_EQ(SigmaX({}), 0.0);
}

// Decompositions against mpmath's eigsy on random symmetric positive definite matrices.
TEST(CovarianceEigen, AgreesWithMpmath)
{
  const auto rows = read_reference_rows("eigen.txt");
  ASSERT_EQ(rows.size(), 50u);
  for (const auto& r : rows)
  {
    const int n = static_cast<int>(r[0]);
    // A row holds n, the m packed entries, n eigenvalues and then n vectors of n components. For n
    // = 3, m is 6, so the eigenvalues start at index 7 and the vectors at index 10.
    const size_t m = static_cast<size_t>(n * (n + 1) / 2);
    const std::vector<double> packed(r.begin() + 1, r.begin() + 1 + static_cast<long>(m));
    const double* values = r.data() + 1 + m;
    const double* vectors = values + n;
    SCOPED_TRACE(n);
    CCovarianceEigen eigen;
    ASSERT_TRUE(eigen.Set(n, packed, 0));
    EXPECT_EQ(eigen.Form(), CCovarianceEigen::formFull);
    for (int k = 0; k < n; ++k)
    {
      // The tolerance scales with the leading eigenvalue, because rounding errors in the small
      // ones follow the size of the whole matrix.
      EXPECT_NEAR(eigen.Eigenvalues()[k], values[k], 1e-10 * std::fabs(values[0]));
      // Eigenvectors agree up to sign.
      const auto e = eigen.Eigenvector(k);
      double dot = 0.0;
      for (int j = 0; j < n; ++j)
        dot += e[j] * vectors[k * n + j];
      // Both vectors have unit length, so a dot product of 1 or -1 means the same axis.
      EXPECT_NEAR(std::fabs(dot), 1.0, 1e-9) << "eigenvector " << k;
    }
    // Rebuilding gives the matrix back.
    ASSERT_TRUE(eigen.Rebuild(n));
    for (size_t i = 0; i < m; ++i)
      EXPECT_NEAR(eigen.Matrix()[i], packed[i], 1e-10 * std::fabs(values[0]));
  }
}

TEST(CovarianceEigen, FormsAndOrientation)
{
  const double deg = 1.0;
  // Equal variances without covariance have no preferred direction, so the bearing is reported as
  // 0.
  CCovarianceEigen round(2, 0, 2, 0);
  EXPECT_EQ(round.Form(), CCovarianceEigen::formScalar);
  EXPECT_EQ(round.Eigenvalues(), (std::vector<double>{2, 2}));
  EXPECT_EQ(round.MajorAxisBearing(true), 0.0);

  // The arguments are xx, xy, yy and the axis order. The longer axis is the first one, which is
  // east under order 0, and bearings run clockwise from north, hence 90 degrees.
  CCovarianceEigen east(4, 0, 1, 0);
  EXPECT_EQ(east.Form(), CCovarianceEigen::formDiagonal);
  EXPECT_NEAR(east.MajorAxisBearing(true), 90.0 * deg, 1e-12);
  EXPECT_NEAR(east.MajorAxisBearing(false), std::numbers::pi / 2, 1e-15);
  CCovarianceEigen north_first(4, 0, 1, 1);
  EXPECT_EQ(north_first.MajorAxisBearing(true), 0.0);
  EXPECT_EQ(north_first.AxisOrder(), 1);
  EXPECT_EQ(CCovarianceEigen(4, 0, 1, 5).AxisOrder(), 0);
  // The ratio compares sigmas, not variances: sqrt(4 / 1) = 2. The trace root is sqrt(4 + 1).
  EXPECT_DOUBLE_EQ(east.AxisRatio(), 2.0);
  EXPECT_DOUBLE_EQ(east.TraceRoot(), std::sqrt(5.0));

  // A major axis along the second axis (north, with order 0) reads as bearing 0, and
  // the rebuilt matrix is the original, not its transpose across the diagonal.
  CCovarianceEigen north(1, 0, 4, 0);
  // Kind 1 measures from the first axis towards the second, unlike a bearing: the same northward
  // axis gives 90 here and 0 as a bearing.
  EXPECT_NEAR(north.AxisAngle(1, true), 90.0, 1e-12);
  EXPECT_EQ(north.MajorAxisBearing(true), 0.0);
  ASSERT_TRUE(north.Rebuild(2));
  EXPECT_NEAR(north.Matrix()[0], 1.0, 1e-15);
  EXPECT_NEAR(north.Matrix()[2], 4.0, 1e-15);

  // 45 degrees: bearing 45 with order 0 and 45 with order 1 (the axis is symmetric).
  CCovarianceEigen diagonal(2, 1, 2, 0);
  EXPECT_NEAR(diagonal.MajorAxisBearing(true), 45.0, 1e-12);
  EXPECT_NEAR(diagonal.AxisAngle(1, true), 45.0, 1e-12);
  ASSERT_TRUE(diagonal.Rebuild(2));
  EXPECT_NEAR(diagonal.Matrix()[1], 1.0, 1e-15);

  // A zero variance: the largest variance times the identity.
  CCovarianceEigen degenerate(0.0, 0.0, 3.0, 0.0, 0.0, 2.0, 0);
  EXPECT_EQ(degenerate.Form(), CCovarianceEigen::formScalar);
  EXPECT_EQ(degenerate.Matrix(), (std::vector<double>{3, 0, 3, 0, 0, 3}));
  EXPECT_EQ(degenerate.Eigenvalues(), (std::vector<double>{3, 3, 3}));
  // Tiny covariances count as zero.
  CCovarianceEigen tiny(2.0, 1e-11, 1.0, 0);
  EXPECT_EQ(tiny.Form(), CCovarianceEigen::formDiagonal);
  EXPECT_EQ(tiny.Matrix()[1], 0.0);

  // A diagonal matrix of three dimensions sorts its axes.
  CCovarianceEigen diag3(1, 0, 9, 0, 0, 4, 0);
  // The variances 1, 9, 4 sort to 9, 4, 1, and each vector has to move with its value: the first
  // one points along the second axis.
  EXPECT_EQ(diag3.Eigenvalues(), (std::vector<double>{9, 4, 1}));
  EXPECT_EQ(std::vector<double>(diag3.Eigenvector(0).begin(), diag3.Eigenvector(0).end()),
            (std::vector<double>{0, 1, 0}));
  EXPECT_NEAR(diag3.AxisAngle(1, true), 90.0, 1e-12);
  EXPECT_EQ(diag3.MajorAxisTilt(true), 0.0);
  EXPECT_EQ(diag3.AxisAngle(7, true), 0.0);
  EXPECT_EQ(east.AxisAngle(2, true), 0.0); // elevation needs three dimensions

  // A major axis tilted up: elevation of 45 degrees.
  CCovarianceEigen tilted(2.5, 0, 1, 1.5, 0, 2.5, 0);
  EXPECT_NEAR(std::fabs(tilted.MajorAxisTilt(true)), 45.0, 1e-9);
  EXPECT_NEAR(std::fabs(tilted.AxisAngle(2, true)), 45.0, 1e-9);
}

// Power iteration on well separated axes (eigenvalues 100 and 1, the major axis at 30
// degrees); its twelve iterations are meant for such ellipses.
TEST(CovarianceEigen, PowerIteration)
{
  const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  // Built as 100 times the outer product of (c, s) plus that of (-s, c), which makes the
  // off-diagonal entry 100sc - sc = 99sc.
  const double packed[] = {100 * c * c + s * s, 99 * s * c, 100 * s * s + c * c};
  std::vector<double> values, vectors;
  ASSERT_TRUE(PowerIterationEigen(2, packed, values, vectors));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NEAR(values[0], 100.0, 1e-8);
  EXPECT_NEAR(values[1], 1.0, 1e-8);
  EXPECT_NEAR(std::fabs(vectors[0] * c + vectors[1] * s), 1.0, 1e-9);
  const double diagonal3[] = {50, 0, 5, 0, 0, 0.5};
  ASSERT_TRUE(PowerIterationEigen(3, diagonal3, values, vectors));
  EXPECT_NEAR(values[0], 50.0, 1e-8);
  EXPECT_NEAR(values[1], 5.0, 1e-6);
  EXPECT_NEAR(values[2], 0.5, 1e-6);
}

TEST(CovarianceEigen, RefusedAndRedecomposed)
{
  CCovarianceEigen e(4, 1, 3, 0);
  ASSERT_EQ(e.Dimension(), 2);
  struct refused_case
  {
    int n;
    std::vector<double> packed;
  };
  // The list covers a dimension below two, too few or too many entries, values that are not
  // finite, and a negative dimension. For 100000, n(n + 1) / 2 is about 5e9, beyond a 32-bit int,
  // so the size check must not wrap round.
  const refused_case cases[] = {
      {1, {1}},
      {2, {}},
      {2, {1, 0}},
      {2, {1, 0, 1, 5}},
      {3, {1, 0, 1}},
      {2, {1, NAN, 1}},
      {2, {INFINITY, 0, 1}},
      {-4, {1, 2, 3}},
      {100000, {1, 2, 3}},
  };
  for (const auto& c : cases)
  {
    // Each case starts from a valid decomposition, so the checks show that a refused Set clears
    // the earlier result.
    CCovarianceEigen x(4, 1, 3, 0);
    EXPECT_FALSE(x.Set(c.n, c.packed, 0)) << c.n;
    EXPECT_EQ(x.Dimension(), 0);
    EXPECT_TRUE(x.Eigenvalues().empty());
    EXPECT_EQ(x.MajorAxisBearing(true), 0.0);
    EXPECT_EQ(x.AxisRatio(), 0.0);
    EXPECT_EQ(x.TraceRoot(), 0.0);
  }

  CCovarianceEigen full(4, 1, 3, 0.5, 0.2, 2, 0);
  ASSERT_EQ(full.Dimension(), 3);
  EXPECT_TRUE(full.Redecompose(3)); // nothing new: unchanged
  EXPECT_EQ(full.Dimension(), 3);
  // In this packing the leading block is simply the first entries: 4, 1, 3 of the six.
  EXPECT_TRUE(full.Redecompose(2)); // drops the last row and column
  EXPECT_EQ(full.Dimension(), 2);
  EXPECT_EQ(full.Matrix(), (std::vector<double>{4, 1, 3}));
  EXPECT_FALSE(full.Redecompose(1));
  // A dropped row cannot come back: the object now holds two dimensions, so asking for three is
  // refused.
  EXPECT_FALSE(full.Redecompose(3));
  const double other[] = {9, 0, 1};
  EXPECT_TRUE(full.Redecompose(2, other));
  EXPECT_EQ(full.Eigenvalues()[0], 9.0);
  const double bad[] = {9, NAN, 1};
  // With a matrix of its own the call replaces the content, and a bad matrix therefore empties the
  // object, after which Rebuild has nothing to work on.
  EXPECT_FALSE(full.Redecompose(2, bad));
  EXPECT_EQ(full.Dimension(), 0);
  EXPECT_FALSE(full.Rebuild(2));

  std::vector<double> values, vectors;
  EXPECT_FALSE(PowerIterationEigen(2, std::vector<double>{1, NAN, 1}, values, vectors));
  EXPECT_TRUE(values.empty());
}
