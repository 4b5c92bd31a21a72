/*
 * Checks confidence factors, error measures, covariance eigenvalues and running, circular and
 * weighted statistics against reference tables and small hand-worked cases. Table loads a
 * comma-separated file from the test data directory, and the tests that loop over its rows each
 * expect their own column layout. The remaining cases pin conventions that callers depend on: the
 * packing of matrices, the axis order flag, the reference value of sums and the state left after
 * refused input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/survey_units/Statistics.h"

namespace
{

// Rows keep their own lengths, which the eigen and running tables need. std::stod throws on a
// field that does not start with a number, so a table can't have a line of column titles.
std::vector<std::vector<double>> Table(const std::string& name)
{
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/" + name);
    std::vector<std::vector<double>> rows;
    std::string line;
    while (std::getline(in, line))
    {
        std::stringstream fields(line);
        std::string field;
        std::vector<double> row;
        while (std::getline(fields, field, ','))
            row.push_back(std::stod(field));
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// Expected values: make_statistics_references.py (mpmath).
TEST(Statistics, ConfidenceFactorsAreChiSquareQuantiles)
{
    for (const auto& r : Table("confidence.csv"))
    {
        // Column 0 holds the dimension and column 1 the expected factor.
        const int k = int(r[0]);
        EXPECT_NEAR(ConfidenceFactor95(k), r[1], 1e-12) << k;
        EXPECT_NEAR(InverseConfidenceFactor95(k), 1.0 / r[1], 1e-12) << k;
        EXPECT_NEAR(FromConfidence95(ToConfidence95(3.0, k), k), 3.0, 1e-15);
    }
    // Dimensions 5 and 0 act as neutral: the value comes back unchanged and the inverse factor is
    // 1.
    EXPECT_EQ(ToConfidence95(1.0, 5), 1.0);
    EXPECT_EQ(InverseConfidenceFactor95(0), 1.0);
}

TEST(Statistics, ErrorMeasures)
{
    // Packed as xx, xy, yy. Sigmas 1 and 1 give 1.1772, which is 0.5886 times their sum; the same
    // rate for sigmas 1 and 0.1 would give about 0.6475, so the 0.682 expected below shows that an
    // elongated ellipse is treated differently.
    const double circle[] = {1.0, 0.0, 1.0};
    const double flat[] = {1.0, 0.0, 0.01};
    EXPECT_NEAR(Cep(circle), 1.1772, 1e-12);
    EXPECT_NEAR(Cep(flat), 0.682, 1e-12);
    EXPECT_NEAR(Cep(1.0, 0.01, 0.0), 0.682, 1e-12);
    const double c2[] = {4.0, 1.0, 2.0};
    // Larger eigenvalue of [[4, 1], [1, 2]]: trace 6, and under the inner root (4 - 2)^2 + 4 * 1^2
    // = 8, so the variance is about 4.414 and the sigma about 2.101.
    EXPECT_NEAR(SemiMajorSigma(c2), std::sqrt((6.0 + std::sqrt(4.0 + 4.0)) / 2.0), 1e-15);
    EXPECT_EQ(Drms(c2), std::sqrt(6.0));
    // The flag selects which axis is north: with 1 it is the first (variance 4), with 0 the second
    // (variance 2). The value 3 on the next check yields 0.
    EXPECT_EQ(SigmaNorth(c2, 1), 2.0);
    EXPECT_EQ(SigmaNorth(c2, 0), std::sqrt(2.0));
    EXPECT_EQ(SigmaEast(c2, 3), 0.0);
    // Lower triangle by rows, so the variances 4, 9 and 16 sit at indexes 0, 2 and 5. Their sum is
    // 29 and the sigmas 2, 3 and 4 add up to 9.
    const double c3[] = {4.0, 0.0, 9.0, 0.0, 0.0, 16.0};
    EXPECT_EQ(Mrse(c3), std::sqrt(29.0));
    EXPECT_NEAR(Sep(c3), 0.5127 * 9.0, 1e-15);
    EXPECT_EQ(SigmaZ(c3), 4.0);
    EXPECT_EQ(SigmaZ(c2), 0.0); // a 2-D record has no z
    EXPECT_EQ(SemiMajorSigma(std::span<const double>()), 0.0);
    const double v[] = {3.0, 4.0};
    EXPECT_EQ(RootSumOfSquares(v), 5.0);
}

// Expected values: mp.eigsy on random symmetric matrices of sizes 2, 3 and 6.
TEST(CovarianceEigen, MatchesEigsy)
{
    for (const auto& r : Table("eigen.csv"))
    {
        const int n = int(r[0]);
        // A row holds n, the packed triangle, n eigenvalues and then n eigenvectors of n
        // components. For n = 3 that is 1 + 6 + 3 + 9 = 19 columns.
        const size_t packed = size_t(n * (n + 1) / 2);
        const std::vector<double> matrix(r.begin() + 1, r.begin() + 1 + std::ptrdiff_t(packed));
        CCovarianceEigen e;
        ASSERT_TRUE(e.Set(n, matrix, 1));
        SCOPED_TRACE(n);
        for (int k = 0; k < n; ++k)
        {
            const double expected = r[1 + packed + size_t(k)];
            EXPECT_NEAR(e.Values()[size_t(k)], expected, 1e-10 * std::fabs(expected));
            // Eigenvectors up to sign.
            double dot = 0.0;
            for (int j = 0; j < n; ++j)
                dot += e.Vector(k, j) * r[1 + packed + size_t(n) + size_t(k * n + j)];
            // Unit vectors along the same line have a dot product of 1 or -1, and either direction
            // is a valid eigenvector.
            EXPECT_NEAR(std::fabs(dot), 1.0, 1e-9);
        }
        // The decomposition gives the matrix back.
        ASSERT_TRUE(e.Rebuild(n));
        for (size_t i = 0; i < packed; ++i)
            EXPECT_NEAR(e.Packed()[i], matrix[i], 1e-9);
    }
}

TEST(CovarianceEigen, FormsBearingsAndRefusals)
{
    // Equal variances leave no major axis, so the form is 0 and the bearing is reported as 0.
    CCovarianceEigen round(2.0, 0.0, 2.0, 0);
    EXPECT_EQ(round.Form(), 0);
    EXPECT_EQ(round.Values(), (std::vector<double>{2.0, 2.0}));
    EXPECT_EQ(round.MajorAxisBearing(true), 0.0);

    // With order 0 the first axis is east, so the larger variance points to bearing 90; order 1
    // makes that axis north and the bearing 0. The axis ratio compares sigmas, sqrt(4) to sqrt(1),
    // not variances.
    CCovarianceEigen east(4.0, 0.0, 1.0, 0);
    EXPECT_EQ(east.Form(), 1);
    EXPECT_NEAR(east.MajorAxisBearing(true), 90.0, 1e-12);
    EXPECT_NEAR(CCovarianceEigen(4.0, 0.0, 1.0, 1).MajorAxisBearing(true), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(east.AxisRatio(), 2.0);
    EXPECT_DOUBLE_EQ(east.TraceRoot(), std::sqrt(5.0));

    // A zero variance makes the matrix the largest variance times the identity.
    CCovarianceEigen degenerate(3.0, 0.5, 0.0, 0);
    EXPECT_EQ(degenerate.Form(), 0);
    EXPECT_EQ(degenerate.Packed(), (std::vector<double>{3.0, 0.0, 3.0}));

    CCovarianceEigen tilted(4.0, 0.0, 2.0, 1.0, 0.0, 3.0, 0);
    EXPECT_EQ(tilted.Form(), 2);
    EXPECT_NE(tilted.MajorAxisTilt(false), 0.0);
    // Going down to two dimensions keeps the leading triangle 4, 0, 2 of the packed matrix, hence
    // the eigenvalues 4 and 2.
    EXPECT_TRUE(tilted.Redecompose(2));
    EXPECT_EQ(tilted.Dimension(), 2);
    EXPECT_EQ(tilted.Values(), (std::vector<double>{4.0, 2.0}));
    EXPECT_TRUE(tilted.Redecompose(2));
    EXPECT_FALSE(tilted.Redecompose(1));

    // Power iteration on well separated eigenvalues.
    CCovarianceEigen power(10.0, 1.0, 2.0, 0);
    const double major = power.Values()[0];
    ASSERT_TRUE(power.DecomposeByPowerIteration());
    EXPECT_NEAR(power.Values()[0], major, 1e-6 * major);

    // Covariances from files: wrong sizes and non-finite values are refused.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double short_matrix[] = {1.0, 0.0};
    const double with_nan[] = {1.0, nan, 1.0};
    const double with_inf[] = {1.0, 0.0, std::numeric_limits<double>::infinity()};
    CCovarianceEigen refused(4.0, 0.0, 1.0, 0);
    // Dimension 2 needs three packed values and gets two. The refusal also clears the earlier
    // decomposition, so the dimension reads 0 afterwards.
    EXPECT_FALSE(refused.Set(2, short_matrix, 0));
    EXPECT_EQ(refused.Dimension(), 0);
    EXPECT_FALSE(refused.Set(2, with_nan, 0));
    EXPECT_FALSE(refused.Set(2, with_inf, 0));
    EXPECT_FALSE(refused.Set(1, short_matrix, 0));
    CCovarianceEigen again(4.0, 0.0, 1.0, 0);
    EXPECT_FALSE(again.Redecompose(2, with_nan));
    EXPECT_EQ(again.Dimension(), 0);
}

// Expected values: mpmath sums (make_statistics_references.py).
TEST(RunningStats, MatchesExactSums)
{
    for (const auto& r : Table("running.csv"))
    {
        // Columns 0 to 2 are the mean, the sum of squares and the sum of squares once the last
        // value is removed; the samples follow.
        const std::vector<double> values(r.begin() + 3, r.end());
        CRunningStats s;
        EXPECT_EQ(s.Set(values), int(values.size()));
        EXPECT_NEAR(s.Mean(), r[0], 1e-9);
        EXPECT_NEAR(s.SumOfSquares(), r[1], 1e-8 * r[1]);
        s.Remove(values.back());
        EXPECT_NEAR(s.SumOfSquares(), r[2], 1e-8 * r[2]);
        // Two halves merged equal the whole against the first half's reference.
        CRunningStats a, b;
        a.Set(std::span<const double>(values).first(values.size() / 2));
        b.Set(std::span<const double>(values).subspan(values.size() / 2));
        // b was summed about its own first value, so the total matches only if the merge moves its
        // sums to a's reference.
        const CRunningStats merged = a + b;
        EXPECT_EQ(merged.Count(), int(values.size()));
        EXPECT_NEAR(merged.SumOfSquares(), r[1], 1e-8 * r[1]);
        EXPECT_NEAR(merged.Mean(), r[0], 1e-9);
    }
    CRunningStats s;
    const double v[] = {10, 11, 12};
    s.Set(v);
    // Sums are taken about the first value: 10, 11, 12 become 0, 1, 2, with sum 3 and squares 0 +
    // 1 + 4 = 5. Smallest and Largest are offsets from the reference too.
    EXPECT_EQ(s.Reference(), 10.0);
    EXPECT_EQ(s.Sum(), 3.0);
    EXPECT_EQ(s.SumOfSquares(), 5.0);
    EXPECT_EQ(s.Smallest(), 0.0);
    EXPECT_EQ(s.Largest(), 2.0);
    s.Remove(12);
    EXPECT_EQ(s.Sum(), 1.0);
    EXPECT_EQ(s.SumOfSquares(), 1.0);
}

TEST(CircularAndWeightedStats, WrapChoiceAndWeights)
{
    CCircularStats c;
    const double headings[] = {350.0, 10.0};
    c.Set(headings);
    // Wrapped, 350 counts as -10 and cancels 10. The wrapped spread is 20 against 340 unwrapped,
    // so the wrapped set is chosen.
    EXPECT_EQ(c.Sum(true), 0.0);
    EXPECT_EQ(c.UseWrapped(), 1);
    c.Remove(350.0);
    EXPECT_EQ(c.UseWrapped(), 0);
    CCircularStats signed_range;
    signed_range.Init(180.0, -180.0);
    const double across[] = {-170.0, 170.0};
    signed_range.Set(across);
    EXPECT_EQ(signed_range.UseWrapped(), 1);

    CWeightedStats w;
    // A standard deviation of 0 has no finite weight, and the sample is not counted.
    w.Add(5.0, 0.0);
    EXPECT_EQ(w.Count(), 0);
    w.Add(10.0, 1.0);
    w.Add(20.0, 0.5);
    // Weights are 1 / sd^2: 1 for the first sample and 1 / 0.25 = 4 for the second, giving a mean
    // of 90 / 5 = 18.
    EXPECT_DOUBLE_EQ(w.SumOfWeights(), 5.0);
    EXPECT_DOUBLE_EQ(w.Mean(), (10.0 + 4.0 * 20.0) / 5.0);
    w.Remove(20.0, 0.5);
    EXPECT_DOUBLE_EQ(w.Mean(), 10.0);
    const double values[] = {1.0, 3.0}, sds[] = {1.0, 1.0}, weights[] = {1.0, 3.0};
    // Set starts afresh: the remaining 10.0 would otherwise pull the mean to 4. Here it is (1 * 1
    // + 3 * 3) / 4 = 2.5.
    EXPECT_EQ(w.Set(values, sds, weights), 2);
    EXPECT_DOUBLE_EQ(w.Mean(), 2.5);
}
