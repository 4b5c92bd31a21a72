// The profile model: sample interpolation, the profile's cast operations and the
// list's id and selection rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "libraries/svp/VelocityProfile.h"

using namespace Rux::Svp;

namespace
{
// Builds small profiles and lists in memory, applies one operation after another and compares the
// outcome with values worked out by hand. The helpers turn depths or ids into profiles and back
// into plain vectors, so that content and order are checked in one comparison. Velocity is set to
// 1500 plus the depth here, which shows which sample a result came from. The tests share no state,
// but steps within a test often continue with the profile or list the previous step left, so their
// order matters.
CVelocityProfile ProfileOfDepths(const std::vector<double>& depths)
{
    CVelocityProfile p;
    for (double d : depths)
        p.AppendSample(CVelocityProfileItem(d, 1500 + d));
    return p;
}

// The vectors are compared exactly, so this suits depths that are copied or come out exact; a NaN
// depth would never compare equal.
std::vector<double> DepthsOf(const CVelocityProfile& p)
{
    std::vector<double> out;
    for (const auto& s : p.samples)
        out.push_back(s.depth);
    return out;
}

// The id and the time together identify a profile in a list, so both are set here. A sample count
// of 0 gives the empty profile that the removal tests need.
CVelocityProfile ProfileWithId(int32_t id, double time, int samples)
{
    CVelocityProfile p;
    p.id = id;
    p.time = time;
    for (int k = 0; k < samples; ++k)
        p.AppendSample(CVelocityProfileItem(k, 1500));
    return p;
}

std::vector<int32_t> IdsOf(const CVelocityProfileWrapper& w)
{
    std::vector<int32_t> out;
    for (const auto& p : w.profiles)
        out.push_back(p.id);
    return out;
}
} // namespace

TEST(VelocityProfileItem, InterpolatesEveryColumnAndCombinesFlags)
{
    CVelocityProfileItem a(10, 1500);
    a.temperature = 20;
    a.pressure = 1;
    a.flags = CVelocityProfileItem::kVelocityValid;
    CVelocityProfileItem b(20, 1520);
    b.temperature = 10;
    b.pressure = 2;
    b.flags = CVelocityProfileItem::kVelocityValid | CVelocityProfileItem::kDepthValid;

    // The weight is (12.5 - 10) / (20 - 10) = 0.25, so velocity is 1500 + 0.25 * 20 = 1505 and
    // temperature 20 - 0.25 * 10 = 17.5.
    const auto mid = CVelocityProfileItem::Interpolated(a, b, 12.5, true);
    EXPECT_DOUBLE_EQ(mid.depth, 12.5);
    EXPECT_DOUBLE_EQ(mid.velocity, 1505);
    EXPECT_DOUBLE_EQ(mid.temperature, 17.5);
    EXPECT_DOUBLE_EQ(mid.pressure, 1.25);
    // Only flags set in both samples survive, here the velocity bit; the last argument, true, then
    // adds the depth bit, which makes 3. With false below, the velocity bit stays alone.
    EXPECT_EQ(mid.flags, 3);

    // Outside the pair the weight is clamped; equal depths take the mean.
    EXPECT_DOUBLE_EQ(CVelocityProfileItem::Interpolated(a, b, 40, false).velocity, 1520);
    EXPECT_EQ(CVelocityProfileItem::Interpolated(a, b, 40, false).flags, CVelocityProfileItem::kVelocityValid);
    // With equal depths the weight would divide by zero; the mean of 1500 and 1520 is taken
    // instead.
    b.depth = 10;
    EXPECT_DOUBLE_EQ(CVelocityProfileItem::Interpolated(a, b, 10, true).velocity, 1510);
    a.flags = 0;
    // The samples have no flag in common now, so the depth bit comes from the argument alone.
    EXPECT_EQ(CVelocityProfileItem::Interpolated(a, b, 10, true).flags, CVelocityProfileItem::kDepthValid);
}

TEST(VelocityProfile, ResetValuesAndTimeLimits)
{
    CVelocityProfile p;
    // An id of -1 means that none has been assigned yet; adding the profile to a list can give it
    // one.
    EXPECT_EQ(p.id, -1);
    EXPECT_EQ(p.unit, -1);
    EXPECT_EQ(p.unit2, -1);
    EXPECT_EQ(p.timeSpan1, 43200);
    EXPECT_EQ(p.timeSpan2, 43200);

    const struct
    {
        // 2145916799 is the largest time that is kept; anything above it, below 0 or NaN is stored
        // as 0. NaN fails every ordered comparison, so the range test has to be phrased to reject
        // it.
        double in, stored;
    } cases[] = {{-1, 0}, {0, 0}, {1.6e9, 1.6e9}, {2145916799, 2145916799}, {2145916800, 0}, {2147483647, 0}, {NAN, 0}};
    for (const auto& c : cases)
    {
        p.SetTime(c.in);
        EXPECT_EQ(p.time, c.stored) << c.in;
    }
}

TEST(VelocityProfile, ColumnStatistics)
{
    CVelocityProfile p;
    // Without samples the mean is 0 and not a division by zero.
    EXPECT_EQ(p.GetColumnStatistic(kColumnVelocity, kStatisticMean), 0);
    // The values are out of order on purpose of the check: the minimum lies in the middle, so
    // taking the first sample would not pass.
    for (double v : {1500.0, 1490.0, 1510.0})
        p.AppendSample(CVelocityProfileItem(v - 1480, v));
    EXPECT_EQ(p.GetColumnStatistic(kColumnVelocity, kStatisticMinimum), 1490);
    EXPECT_EQ(p.GetColumnStatistic(kColumnVelocity, kStatisticMaximum), 1510);
    EXPECT_EQ(p.GetColumnStatistic(kColumnVelocity, kStatisticMean), 1500);
    EXPECT_EQ(p.GetColumnStatistic(kColumnVelocity, 9), 1510); // the last sample
    // A column value that names no column gives 0 for the statistic.
    EXPECT_EQ(p.GetColumnStatistic(128, kStatisticMaximum), 0);
}

TEST(VelocityProfile, VelocityAtDepth)
{
    CVelocityProfile p;
    int index = 77;
    // An empty profile answers 0 and leaves the caller's index untouched, so the index means
    // something only when there are samples.
    EXPECT_EQ(p.GetVelocityAtDepth(5, index), 0);
    EXPECT_EQ(index, 77);

    p.AppendSample(CVelocityProfileItem(0, 1500));
    p.AppendSample(CVelocityProfileItem(10, 1520));
    p.AppendSample(CVelocityProfileItem(10, 1530));
    p.AppendSample(CVelocityProfileItem(20, 1540));
    // Depth 10 occurs twice. The first pair that holds the depth answers, so 10 gives 1520 from
    // pair 0, while 15 lies between samples 2 and 3 and gives (1530 + 1540) / 2 = 1535. Depths
    // beyond either end take the end sample, and the deepest depth itself reports the last index,
    // 3, not the start of a pair.
    const struct
    {
        double depth, velocity;
        int index;
    } cases[] = {{5, 1510, 0}, {-1, 1500, 0}, {0, 1500, 0}, {10, 1520, 0}, {15, 1535, 2}, {20, 1540, 3}, {25, 1540, 3}};
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(p.GetVelocityAtDepth(c.depth, index), c.velocity) << c.depth;
        EXPECT_EQ(index, c.index) << c.depth;
        EXPECT_DOUBLE_EQ(p.GetVelocityAtDepth(c.depth), c.velocity);
    }
}

TEST(VelocityProfile, DepthBracket)
{
    int upper = 0;
    int lower = 0;
    // The result 0 stands for an empty profile, and both indices are then set to -1.
    EXPECT_EQ(CVelocityProfile().GetDepthBracket(1, upper, lower), 0);
    EXPECT_EQ(upper, -1);
    EXPECT_EQ(lower, -1);

    const CVelocityProfile p = ProfileOfDepths({0, 1, 2, 3, 4, 5, 6});
    // The result is 2 above the first sample, 1 below the last and 3 within the profile. An exact
    // hit can give one index twice, as for 3, or a neighbouring pair, as for 0 and 6, so code that
    // interpolates has to allow for a pair without any distance.
    const struct
    {
        double depth;
        int result, upper, lower;
    } cases[] = {{-1, 2, 0, 0}, {7, 1, 6, 6}, {3, 3, 3, 3}, {2.5, 3, 2, 3}, {0, 3, 0, 1}, {6, 3, 5, 6}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(p.GetDepthBracket(c.depth, upper, lower), c.result) << c.depth;
        EXPECT_EQ(upper, c.upper) << c.depth;
        EXPECT_EQ(lower, c.lower) << c.depth;
    }
}

TEST(VelocityProfile, CastSplitting)
{
    // The deepest sample belongs to both casts: 1, 5, 9, 4, 2 splits into 1, 5, 9 and 9, 4, 2. If
    // it is the last sample, the up-cast is that sample alone and the profile does not count as
    // having both. Depths that are all 0, with no pressure to go by, give no turning point, and
    // filtering leaves nothing.
    const struct
    {
        std::vector<double> depths;
        bool both;
        std::vector<double> down, up;
    } cases[] = {
        {{1, 5, 9, 4, 2}, true, {1, 5, 9}, {9, 4, 2}},
        {{1, 5, 9}, false, {1, 5, 9}, {9}},
        {{1, 9, 5}, true, {1, 9}, {9, 5}},
        {{0, 0}, false, {}, {}},
        {{}, false, {}, {}},
    };
    for (const auto& c : cases)
    {
        CVelocityProfile p = ProfileOfDepths(c.depths);
        EXPECT_EQ(p.HasBothCasts(), c.both);
        // FilterCast changes the profile in place, so each direction starts from a fresh copy.
        CVelocityProfile down = p;
        down.FilterCast(true);
        EXPECT_EQ(DepthsOf(down), c.down);
        CVelocityProfile up = p;
        up.FilterCast(false);
        EXPECT_EQ(DepthsOf(up), c.up);
    }

    // Without depths the deepest sample is found by pressure.
    CVelocityProfile byPressure = ProfileOfDepths({0, 0, 0});
    byPressure.samples[0].pressure = 1;
    byPressure.samples[1].pressure = 3;
    byPressure.samples[2].pressure = 2;
    // Depths that are all 0 give no deepest sample, which is reported as -1 and makes the pressure
    // decide.
    EXPECT_EQ(byPressure.IndexOfMaxDepth(), -1);
    EXPECT_EQ(byPressure.IndexOfMaxPressure(), 1);
    EXPECT_TRUE(byPressure.HasBothCasts());
    byPressure.FilterCast(true);
    // The turning point is sample 1, so the down-cast keeps samples 0 and 1.
    EXPECT_EQ(byPressure.samples.size(), 2u);
}

TEST(VelocityProfile, DuplicatesRoundingAndSorting)
{
    CVelocityProfile p = ProfileOfDepths({1, 2, 2, 3, 2});
    p.samples[2].velocity = 9; // the second 2 differs elsewhere but is still a duplicate depth
    p.RemoveDuplicates(kColumnDepth);
    EXPECT_EQ(DepthsOf(p), (std::vector<double>{1, 2, 3}));
    // 1502 is the velocity of the first sample at depth 2; the changed one would show 9.
    EXPECT_EQ(p.samples[1].velocity, 1502);

    // The first of equal values stays wherever it lies, whatever the order of
    // the cast (an up-cast falls); -0 equals 0, and NaN equals nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CVelocityProfile up = ProfileOfDepths({5, 4, 4, 3, 5, 0, -0.0, 1, 3});
    up.RemoveDuplicates(kColumnDepth);
    EXPECT_EQ(DepthsOf(up), (std::vector<double>{5, 4, 3, 0, 1}));
    // 0 and -0.0 compare equal, so the vectors above cannot tell which of them stayed; the sign
    // bit can.
    EXPECT_FALSE(std::signbit(up.samples[3].depth));
    CVelocityProfile odd = ProfileOfDepths({nan, 2, nan, 2});
    odd.RemoveDuplicates(kColumnDepth);
    // One of the two 2s goes and both NaN depths stay. They are checked one by one because a
    // vector holding NaN never equals another.
    ASSERT_EQ(odd.samples.size(), 3u);
    EXPECT_TRUE(std::isnan(odd.samples[0].depth) && std::isnan(odd.samples[2].depth));

    // 2.25 is exact in binary and so a true tie: it rounds away from zero, to 2.3 and -2.3. 1.04
    // goes down to 1.0.
    CVelocityProfile r = ProfileOfDepths({2.25, -2.25, 0, 1.04});
    r.RoundDepths(1);
    EXPECT_EQ(DepthsOf(r), (std::vector<double>{2.3, -2.3, 0, 1.0}));
    for (const auto& s : r.samples)
        EXPECT_TRUE(s.flags & CVelocityProfileItem::kDepthValid);

    CVelocityProfile s = ProfileOfDepths({3, 1, 2});
    // The temperatures 1, 3, 2 belong to the depths 3, 1, 2, so ascending temperature puts the
    // depths in the order 3, 2, 1.
    s.samples[0].temperature = 1;
    s.samples[1].temperature = 3;
    s.samples[2].temperature = 2;
    s.SortByColumn(kColumnTemperature);
    EXPECT_EQ(DepthsOf(s), (std::vector<double>{3, 2, 1}));
    s.SortByColumn(1000); // unknown bits sort by depth
    EXPECT_EQ(DepthsOf(s), (std::vector<double>{1, 2, 3}));
}

TEST(VelocityProfile, PlausibleRangesAndFlags)
{
    const PlausibleRanges metres(1.0);
    // The factor is metres per unit and the limits are divided by it: 15000 / 0.3048 is about
    // 49212.6, 1200 / 0.3048 about 3937.008 and 2200 / 0.3048 about 7217.8. That is why 49212
    // passes and 49213 does not. The limits themselves are in range, as the first two rows show.
    const PlausibleRanges feet(0.3048);
    const struct
    {
        double depth, velocity;
        bool inMetres, inFeet;
    } cases[] = {{0, 1200, true, false},        {15000, 2200, true, false},    {-0.001, 1500, false, false},
                 {15000.1, 1500, false, false}, {100, 1199.99, false, false},  {100, 2200.01, false, false},
                 {15000.1, 4900, false, true},  {49212, 3937.01, false, true}, {49213, 4900, false, false},
                 {100, 7217, false, true},      {100, 7218, false, false},     {100, 3937, false, false}};
    for (const auto& c : cases)
    {
        const CVelocityProfileItem s(c.depth, c.velocity);
        EXPECT_EQ(metres.Contains(s), c.inMetres) << c.depth << " " << c.velocity;
        EXPECT_EQ(feet.Contains(s), c.inFeet) << c.depth << " " << c.velocity;
    }

    CVelocityProfile p;
    p.AppendSample(CVelocityProfileItem(-5, 1500));
    p.AppendSample(CVelocityProfileItem(20, 1500));
    p.AppendSample(CVelocityProfileItem(10, 900));
    // Only the two validity bits are rewritten. The velocity 900 is out of range, so 0xF3 loses
    // its velocity bit while the upper bits stay.
    p.samples[2].flags = 0xF3;
    p.SetRangeFlags(1.0);
    EXPECT_EQ(p.samples[0].flags, CVelocityProfileItem::kVelocityValid);
    EXPECT_EQ(p.samples[1].flags, 3);
    EXPECT_EQ(p.samples[2].flags, 0xF0 | CVelocityProfileItem::kDepthValid);

    CVelocityProfile kept = p;
    // The result is the number of samples left, not the number removed. With false nothing is
    // removed, but the samples still come out sorted by depth.
    EXPECT_EQ(kept.RemoveOutOfRange(1.0, false), 3);
    EXPECT_EQ(DepthsOf(kept), (std::vector<double>{-5, 10, 20}));
    EXPECT_EQ(p.RemoveOutOfRange(1.0, true), 1);
    EXPECT_EQ(DepthsOf(p), (std::vector<double>{20}));
    EXPECT_EQ(CVelocityProfile().RemoveOutOfRange(1.0, true), 0);
}

TEST(VelocityProfile, Resampling)
{
    CVelocityProfile p;
    p.id = 4;
    p.name = "cast";
    // The samples are out of depth order, and the values expected below come from their sorted
    // order 1, 3, 8.
    p.AppendSample(CVelocityProfileItem(8, 1520));
    p.AppendSample(CVelocityProfileItem(1, 1500));
    p.AppendSample(CVelocityProfileItem(3, 1510));

    const CVelocityProfile r = p.ResampleToDepthInterval(0, 10, 2.5);
    EXPECT_EQ(r.id, 4);
    EXPECT_EQ(r.name, "cast");
    EXPECT_EQ(DepthsOf(r), (std::vector<double>{0, 2.5, 5, 7.5, 10}));
    // At 2.5 the pair 1 and 3 gives 1500 + 0.75 * 10 = 1507.5; at 5 the pair 3 and 8 gives 1510 +
    // 0.4 * 10 = 1514. Depths 0 and 10 lie outside the samples and take the nearest end value.
    const double expected[] = {1500, 1507.5, 1514, 1519, 1520};
    for (size_t k = 0; k < r.samples.size(); ++k)
    {
        EXPECT_NEAR(r.samples[k].velocity, expected[k], 1e-9) << k;
        EXPECT_TRUE(r.samples[k].flags & CVelocityProfileItem::kDepthValid);
    }

    // A step that does not divide the interval stops at the last depth within it.
    EXPECT_EQ(DepthsOf(p.ResampleToDepthInterval(0, 1, 0.3)).size(), 4u);
    // A start below the end depth is a valid request for no depths, so the samples are empty; an
    // unusable step instead returns the profile unchanged, in its original sample order.
    EXPECT_TRUE(p.ResampleToDepthInterval(10, 0, 1).samples.empty());
    // A step that never advances, or a count nobody could hold, is no resampling.
    for (double step : {0.0, -1.0, double(NAN)})
        EXPECT_EQ(p.ResampleToDepthInterval(0, 10, step), p) << step;
    // This would take about 1e18 samples, so the count has to be checked before any memory is
    // reserved.
    EXPECT_EQ(p.ResampleToDepthInterval(0, 1e12, 1e-6), p);
    EXPECT_TRUE(p.ResampleToDepthInterval(0, 1e12, 1e-6).samples.size() == 3);
    EXPECT_EQ(CVelocityProfile().ResampleToDepthInterval(0, 10, 1), CVelocityProfile());
}

TEST(VelocityProfile, Equality)
{
    CVelocityProfile a = ProfileOfDepths({1, 2});
    a.id = 2;
    a.time = 100;
    CVelocityProfile b = a;
    EXPECT_EQ(a, b);
    b.latitude = 1e-9;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a.EqualsWithin(b, 1e-8));
    b = a;
    b.samples[1].velocity += 1; // samples count only by number in EqualsWithin
    EXPECT_TRUE(a.EqualsWithin(b, 0));
    EXPECT_FALSE(a == b);
    b = a;
    b.name = "other";
    EXPECT_TRUE(a.EqualsWithin(b, 0));
    EXPECT_FALSE(a == b);
    b = a;
    // Units are compared exactly; even a tolerance of 1e9 does not cover a different unit2.
    b.unit2 = 5;
    EXPECT_FALSE(a.EqualsWithin(b, 1e9));
}

TEST(VelocityProfileWrapper, AddProfileAssignsOrReplaces)
{
    CVelocityProfileWrapper w;
    CVelocityProfile three = ProfileWithId(3, 10, 1);
    CVelocityProfile seven = ProfileWithId(7, 20, 1);
    w.AddProfile(three, false);
    w.AddProfile(seven, false);
    EXPECT_EQ(w.selected, -1);

    CVelocityProfile fresh = ProfileWithId(-1, 30, 2);
    // With true the profile gets a new id, one above the largest in the list: 7 + 1 = 8. The
    // result is its index.
    EXPECT_EQ(w.AddProfile(fresh, true), 2);
    EXPECT_EQ(fresh.id, 8); // written back to the caller
    EXPECT_EQ(IdsOf(w), (std::vector<int32_t>{3, 7, 8}));

    CVelocityProfile replacement = ProfileWithId(3, 10, 5);
    // Id and time both match the first entry, so that entry is replaced in its place and the list
    // does not grow.
    EXPECT_EQ(w.AddProfile(replacement, false), 0);
    EXPECT_EQ(w.profiles[0].samples.size(), 5u);
    EXPECT_EQ(w.profiles.size(), 3u);

    CVelocityProfile sameIdOtherTime = ProfileWithId(7, 99, 1);
    // The id 7 is in the list but with another time, so this is a different profile: it is
    // appended and numbered 9.
    EXPECT_EQ(w.AddProfile(sameIdOtherTime, true), 3);
    EXPECT_EQ(sameIdOtherTime.id, 9);

    CVelocityProfile unused = ProfileWithId(42, 0, 1);
    w.AddProfile(unused, false);
    // With false an id that is not yet in the list is kept as it is.
    EXPECT_EQ(unused.id, 42);

    CVelocityProfileWrapper empty;
    CVelocityProfile first = ProfileWithId(-1, 0, 0);
    empty.AddProfile(first, true);
    EXPECT_EQ(first.id, 1); // the largest id counts as at least 0
}

TEST(VelocityProfileWrapper, RemovalKeepsTheSelection)
{
    CVelocityProfileWrapper w;
    w.profiles = {ProfileWithId(4, 0, 0), ProfileWithId(5, 0, 1), ProfileWithId(6, 0, 1)};
    w.selected = 2;
    // The result is the number removed, and true renumbers the rest from 1. The selection follows
    // its profile, which moves from index 2 to 1.
    EXPECT_EQ(w.RemoveEmptyProfiles(true), 1);
    EXPECT_EQ(IdsOf(w), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(w.selected, 1);

    // The selected profile was empty: the last one is selected.
    w.profiles = {ProfileWithId(4, 0, 1), ProfileWithId(5, 0, 0), ProfileWithId(6, 0, 1)};
    w.selected = 1;
    EXPECT_EQ(w.RemoveEmptyProfiles(false), 1);
    EXPECT_EQ(IdsOf(w), (std::vector<int32_t>{4, 6}));
    EXPECT_EQ(w.selected, 1);

    // The last profile was selected, so the selection moves back to the one that is now last.
    w.RemoveSelected();
    EXPECT_EQ(IdsOf(w), (std::vector<int32_t>{4}));
    EXPECT_EQ(w.selected, 0);
    w.selected = 9;
    w.RemoveSelected(); // no valid selection: nothing happens
    EXPECT_EQ(w.profiles.size(), 1u);

    w.profiles = {ProfileWithId(4, 0, 1), ProfileWithId(5, 0, 1), ProfileWithId(6, 0, 1)};
    w.selected = 1;
    // The result says that it was done and does not count the two profiles removed. The survivor,
    // formerly id 5, is renumbered to 1; without a selection the result is 0.
    EXPECT_EQ(w.RemoveAllButSelected(), 1);
    EXPECT_EQ(IdsOf(w), (std::vector<int32_t>{1}));
    EXPECT_EQ(w.selected, 0);
    EXPECT_EQ(w.profiles[0].samples.size(), 1u);
    w.selected = -1;
    EXPECT_EQ(w.RemoveAllButSelected(), 0);
    EXPECT_EQ(w.selected, -1);
}

TEST(VelocityProfileWrapper, Selection)
{
    CVelocityProfileWrapper w;
    EXPECT_EQ(w.GetSelectedProfile(), nullptr);
    w.SelectLatest();
    // An empty list has nothing to select, so the selection stays at -1.
    EXPECT_EQ(w.selected, -1);

    w.profiles = {ProfileWithId(1, 50, 1), ProfileWithId(2, 10, 1), ProfileWithId(3, 50, 1), ProfileWithId(4, 20, 1)};
    w.selected = 3;
    w.SelectLatest(); // the latest time, first of equals, wherever the selection was
    EXPECT_EQ(w.selected, 0);
    w.profiles[2].time = 60;
    w.SelectLatest();
    EXPECT_EQ(w.selected, 2);
    EXPECT_EQ(w.GetSelectedProfile()->id, 3);

    w.SelectById(2);
    EXPECT_EQ(w.selected, 1);
    // An unknown id leaves the selection where it was.
    w.SelectById(99);
    EXPECT_EQ(w.selected, 1);
    EXPECT_EQ(w.FindByIdAndTime(3, 60), 2);
    EXPECT_EQ(w.FindByIdAndTime(3, 50), -1);
    // The index equals the list's size, one past the end. The field can be set freely, so the
    // getter has to check both bounds.
    w.selected = 4;
    EXPECT_EQ(w.GetSelectedProfile(), nullptr);

    w.Renumber();
    EXPECT_EQ(IdsOf(w), (std::vector<int32_t>{1, 2, 3, 4}));
    CVelocityProfileWrapper copy;
    copy = w;
    EXPECT_EQ(copy, w);
    // The selection takes part in equality, so lists with the same profiles can still differ.
    copy.selected = 0;
    EXPECT_NE(copy, w);
    w.Clear();
    EXPECT_TRUE(w.profiles.empty());
    EXPECT_EQ(w.selected, -1);
}
