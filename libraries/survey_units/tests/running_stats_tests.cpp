/*
 * Checks three accumulators: plain, circular and weighted. The plain one sums offsets from a
 * reference, by default the first value added, so a mean has to be put together from reference,
 * sum and count. The circular one also keeps sums in which values from the middle of the range
 * upwards are moved down by a full range, and UseWrapped tells which sums to take. The weighted
 * one derives weights from standard deviations unless a weight is given. Add, Remove and Set
 * return the resulting count, and a removal must repeat the arguments of its addition for the sums
 * to come back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "libraries/survey_units/RunningStats.h"
#include "libraries/survey_units/tests/reference_rows.h"

using namespace Rux::geo2;

namespace
{

// The sum holds offsets, so the reference has to be added back: for 10, 11, 12 that is 10 + 3 / 3
// = 11. The object must not be empty, since the count is the divisor.
double mean_of(const CRunningStats& s)
{
  return s.Reference() + s.Sum() / s.Count();
}

// Sum of squared deviations from the mean.
double spread_of(const CRunningStats& s)
{
  // Shifting all values leaves this difference unchanged, so the reference does not enter. For 10,
  // 11, 12 it is 5 - 3 * 3 / 3 = 2.
  return s.SumOfSquares() - s.Sum() * s.Sum() / s.Count();
}

} // namespace

TEST(RunningStats, PartExample)
{
  CRunningStats s;
  for (double x : {10.0, 11.0, 12.0})
    s.Add(x);
  EXPECT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Reference(), 10.0);
  EXPECT_EQ(s.Sum(), 3.0);
  // The offsets from 10 are 0, 1 and 2, so the squares add up to 5; the extremes are offsets as
  // well.
  EXPECT_EQ(s.SumOfSquares(), 5.0);
  EXPECT_EQ(s.Smallest(), 0.0);
  EXPECT_EQ(s.Largest(), 2.0);
  EXPECT_EQ(s.Remove(12.0), 2);
  EXPECT_EQ(s.Sum(), 1.0);
  EXPECT_EQ(s.SumOfSquares(), 1.0);
  EXPECT_EQ(s.Largest(), 2.0); // extremes stay
  s.Remove(11.0);
  EXPECT_EQ(s.Remove(10.0), 0); // the last value resets everything
  EXPECT_EQ(s.Sum(), 0.0);
  EXPECT_EQ(s.Reference(), 0.0);
  // Removing what was never there cannot make the sum of squares negative.
  s.Set(std::vector<double>{1.0, 1.0});
  // The offset of 100 from the reference 1 is 99, and subtracting its square from 0 would give
  // -9801; the sum is held at 0.
  s.Remove(100.0);
  EXPECT_EQ(s.SumOfSquares(), 0.0);
  EXPECT_EQ(s.Set({}), 0);
  s.Init(5.0);
  EXPECT_EQ(s.Reference(), 5.0);
  EXPECT_EQ(s.Count(), 0);
}

// Means and spreads against mpmath sums, after adds, removes and merges.
TEST(RunningStats, AgreesWithMpmath)
{
  const auto rows = read_reference_rows("running.txt");
  ASSERT_EQ(rows.size(), 20u);
  for (const auto& r : rows)
  {
    // A row holds the count, the split position, the values and six expected figures.
    const size_t n = static_cast<size_t>(r[0]);
    const size_t split = static_cast<size_t>(r[1]);
    const std::vector<double> values(r.begin() + 2, r.begin() + 2 + static_cast<long>(n));
    const double* expect = r.data() + 2 + n; // whole, head, tail: mean and spread each
    // The absolute part keeps the tolerance usable when the expected mean is near 0.
    const double tol_mean = 1e-12 * std::fabs(expect[0]) + 1e-12;
    auto tol_spread = [](double spread) { return 1e-9 * spread + 1e-12; };

    CRunningStats whole;
    EXPECT_EQ(whole.Set(values), static_cast<int>(n));
    EXPECT_NEAR(mean_of(whole), expect[0], tol_mean);
    EXPECT_NEAR(spread_of(whole), expect[1], tol_spread(expect[1]));

    CRunningStats head = whole;
    for (size_t i = split; i < n; ++i)
      head.Remove(values[i]);
    EXPECT_NEAR(mean_of(head), expect[2], tol_mean);
    // The head is what remains after subtracting the tail, so its error follows the larger spread
    // of the whole set; hence the extra term.
    EXPECT_NEAR(spread_of(head), expect[3], tol_spread(expect[3]) + 1e-9 * expect[1]);

    CRunningStats first, second;
    for (size_t i = 0; i < split; ++i)
      first.Add(values[i]);
    for (size_t i = split; i < n; ++i)
      second.Add(values[i]);
    EXPECT_NEAR(mean_of(second), expect[4], tol_mean);
    EXPECT_NEAR(spread_of(second), expect[5], tol_spread(expect[5]));
    // The two sides have different references, so the merge has to shift the second side's sums
    // and extremes to the first reference before adding them.
    const CRunningStats merged = first + second;
    EXPECT_EQ(merged.Count(), static_cast<int>(n));
    EXPECT_NEAR(mean_of(merged), expect[0], tol_mean);
    EXPECT_NEAR(spread_of(merged), expect[1], tol_spread(expect[1]));
    // Merged extremes are those of accumulating everything against the first reference.
    EXPECT_NEAR(merged.Smallest(), whole.Smallest(), 1e-9);
    EXPECT_NEAR(merged.Largest(), whole.Largest(), 1e-9);
  }
}

TEST(RunningStats, MergeWithEmpty)
{
  CRunningStats values;
  values.Set(std::vector<double>{5.0, 7.0});
  const CRunningStats empty;
  const CRunningStats left = values + empty;
  const CRunningStats right = empty + values;
  // With one side empty, the reference must come from the side that has values, whichever side
  // that is.
  for (const CRunningStats* s : {&left, &right})
  {
    EXPECT_EQ(s->Count(), 2);
    EXPECT_EQ(s->Smallest(), 0.0);
    EXPECT_EQ(s->Largest(), 2.0);
    EXPECT_EQ(s->Reference(), 5.0);
  }
  // Values all above the reference of the other side: the extremes move with the shift.
  CRunningStats high;
  high.Set(std::vector<double>{20.0, 30.0});
  const CRunningStats both = values + high;
  EXPECT_EQ(both.Smallest(), 0.0);
  // The second side's offsets 0 and 10 from 20 become 15 and 25 from 5, so the smallest stays at 0
  // from the first side.
  EXPECT_EQ(both.Largest(), 25.0);
}

TEST(CircularStats, WrapChoice)
{
  struct circular_case
  {
    std::vector<double> values;
    double low, high;
    int wrapped;
  };
  // Each case gives values, range and expected choice. Wrapping wins where values lie on both
  // sides of the seam: 350 and 10 become -10 and 10, close together, while 170 and 190 are already
  // close as they stand.
  const circular_case cases[] = {
      {{350, 10}, 0, 360, 1},    {{170, 190}, 0, 360, 0},       {{-170, 170}, -180, 180, 1},
      {{-10, 10}, -180, 180, 0}, {{359, 1, 358, 2}, 360, 0, 1}, // the range given high first
  };
  for (const auto& c : cases)
  {
    CCircularStats s;
    s.Init(c.low, c.high);
    EXPECT_EQ(s.Set(c.values), static_cast<int>(c.values.size()));
    EXPECT_EQ(s.UseWrapped(), c.wrapped) << c.values[0];
  }
  CCircularStats s;
  s.Add(350);
  s.Add(10);
  EXPECT_EQ(s.WrappedSum(), 0.0);
  // In the default range of 0 to 360, 350 counts as -10, so the sum is -10 + 10 = 0 and the
  // squares are 100 + 100.
  EXPECT_EQ(s.WrappedSumOfSquares(), 200.0);
  EXPECT_EQ(s.UseWrapped(), 1);
  s.Add(180); // the middle itself wraps, to -180
  EXPECT_EQ(s.WrappedSum(), -180.0);
  s.Remove(180);
  EXPECT_EQ(s.UseWrapped(), 1);
  s.Remove(10);
  EXPECT_EQ(s.Remove(350), 0);
  EXPECT_EQ(s.Sum(), 0.0);
  // Limits given in the wrong order are swapped.
  s.SetRange(360, 0);
  EXPECT_EQ(s.Low(), 0.0);
  EXPECT_EQ(s.High(), 360.0);
}

// The mean heading from the sums that UseWrapped picks, against mpmath means of the
// offsets around each set's centre.
TEST(CircularStats, MeanHeadingAgreesWithMpmath)
{
  const auto rows = read_reference_rows("circular.txt");
  ASSERT_EQ(rows.size(), 20u);
  for (const auto& r : rows)
  {
    const size_t n = static_cast<size_t>(r[0]);
    const std::vector<double> headings(r.begin() + 1, r.begin() + 1 + static_cast<long>(n));
    CCircularStats s;
    s.Set(headings);
    const double sum = s.UseWrapped() ? s.WrappedSum() : s.Sum();
    // fmod keeps the sign of the sum, so a wrapped mean of -10 stays negative until a full turn is
    // added, giving 350.
    double mean = std::fmod(sum / static_cast<double>(n), 360.0);
    if (mean < 0)
      mean += 360.0;
    double difference = std::fabs(mean - r[1 + n]);
    // Headings are compared the short way round: 359.9 and 0.1 differ by 0.2, not 359.8.
    difference = std::min(difference, 360.0 - difference);
    EXPECT_LT(difference, 1e-9) << r[1 + n];
  }
}

TEST(WeightedStats, AgreesWithMpmath)
{
  const auto rows = read_reference_rows("weighted.txt");
  ASSERT_EQ(rows.size(), 10u);
  for (const auto& r : rows)
  {
    // A row holds n, then n values, n standard deviations, the weighted mean and the sum of
    // weights, which puts the mean at index 1 + 2n.
    const size_t n = static_cast<size_t>(r[0]);
    const std::vector<double> xs(r.begin() + 1, r.begin() + 1 + static_cast<long>(n));
    const std::vector<double> sds(r.begin() + 1 + static_cast<long>(n), r.begin() + 1 + 2 * static_cast<long>(n));
    const double mean = r[1 + 2 * n];
    const double weights = r[2 + 2 * n];
    CWeightedStats s;
    EXPECT_EQ(s.Set(xs, sds), static_cast<int>(n));
    EXPECT_NEAR(s.WeightedSum() / s.SumOfWeights(), mean, 1e-12 * (std::fabs(mean) + 1));
    EXPECT_NEAR(s.SumOfWeights(), weights, 1e-12 * weights);
    // Explicit weights of 0 with an sd mean the same weights.
    CWeightedStats z;
    const std::vector<double> zero(n, 0.0);
    z.Set(xs, sds, zero);
    EXPECT_NEAR(z.SumOfWeights(), weights, 1e-12 * weights);
  }
}

TEST(WeightedStats, ZeroSdAndRemove)
{
  CWeightedStats s;
  EXPECT_EQ(s.Add(5.0, 0.0), 0); // an sd of 0 changes nothing
  EXPECT_EQ(s.Add(2.0, 0.5), 1);
  // The weight is one over the squared standard deviation: 1 / 0.25 = 4.
  EXPECT_EQ(s.SumOfWeights(), 4.0);
  EXPECT_EQ(s.Add(4.0, 0.0, 2.0), 2);
  EXPECT_EQ(s.SumOfWeights(), 6.0);
  EXPECT_EQ(s.WeightedSum(), 16.0);
  // Value 2 with weight 4 and value 4 with weight 2 give 8 + 8 = 16 for the sum and 16 + 32 = 48
  // for the squares.
  EXPECT_EQ(s.WeightedSumOfSquares(), 48.0);
  EXPECT_EQ(s.Remove(4.0, 0.0, 2.0), 1);
  EXPECT_EQ(s.SumOfWeights(), 4.0);
  // With a standard deviation of 0 and no weight, a removal is ignored just like an addition, so
  // the count stays at 1.
  EXPECT_EQ(s.Remove(1.0, 0.0), 1);
  EXPECT_EQ(s.Remove(2.0, 0.5), 0);
  EXPECT_EQ(s.SumOfWeights(), 0.0);
  // Lists of different lengths: as many as the shortest.
  const std::vector<double> xs{1, 2, 3}, sds{1, 1};
  EXPECT_EQ(s.Set(xs, sds), 2);
}
