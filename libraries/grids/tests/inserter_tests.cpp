// The sounding inserter: all six levels against numpy's per-bin statistics,
// then the overwrite modes, filters and foreign records one case at a time.
#include "libraries/grids/GridInserter.h"
#include "libraries/grids/GridIterators.h"
#include "libraries/core/QLog.h"

#include "grid_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>

namespace inserter_tests
{
const std::vector<int> kAllStatistics = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// Every bin with data of one layer and level, by its world centre.
std::map<std::pair<long, long>, std::vector<uint8_t>> BinsWithData(CRUXGrid& grid, int layer, int level)
{
    std::map<std::pair<long, long>, std::vector<uint8_t>> bins;
    const CRUXGridCodec& codec = grid.GetLayerCodec(layer);
    std::vector<uint8_t> record(static_cast<size_t>(codec.GetRecordLength()));
    CRUXGridAltIterator it(&grid);
    it.Init(layer, level, CRealRectPosUp());
    int col, row, i, j;
    const double s = grid.GetLevelCellSize(level);
    for (bool more = it.First(col, row, i, j); more; more = it.Next(col, row, i, j))
    {
        if (!it.GetBinRecord(record.data()) || !codec.HasData(record.data()))
            continue;
        double x, y;
        grid.GetBinCenter(level, col, row, i, j, x, y);
        bins[{std::lround(std::floor(x / s)), std::lround(std::floor(y / s))}] = record;
    }
    return bins;
}

class InserterTest : public ::testing::Test
{
protected:
    void Make(std::vector<int> fields, double cell = 1.0)
    {
        path = dir.File("g.grd");
        ASSERT_TRUE(grid.Create(path, cell, 0));
        ASSERT_TRUE(grid.AddLayer("Depth", fields));
    }
    std::vector<uint8_t> Record(int level, double x, double y)
    {
        std::vector<uint8_t> r(static_cast<size_t>(grid.GetRecordLength(0)));
        grid.GetBinRecordAt(0, level, x, y, r.data());
        return r;
    }
    double Value(int level, double x, double y, int kind) { return Codec().GetValue(Record(level, x, y).data(), kind); }
    const CRUXGridCodec& Codec() { return grid.GetLayerCodec(0); }
    uint8_t Flags(int level, double x, double y)
    {
        uint8_t f = 0;
        Codec().GetByte(Record(level, x, y).data(), 0, f);
        return f;
    }

    grid_test::TempDir dir;
    std::string path;
    CRUXGrid grid;
};

// Scattered soundings over several partitions on both sides of the origin:
// every level holds numpy's count, mean, spread and extremes in exactly the
// bins numpy finds, after the grid is closed and read again.
TEST_F(InserterTest, AllSixLevelsHoldTheStatisticsOfNumpy)
{
    REQUIRE_REFERENCE();
    Make(kAllStatistics, 0.5);
    ASSERT_TRUE(grid.SetOrigin(0.0, 0.0, false));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> where(-700.0, 900.0), depth(5.0, 40.0);
    std::ostringstream points;
    points.precision(17);
    {
        CRUXGridInserter inserter(&grid, 0, false);
        // Runs along short tracks, as a swath fills neighbouring bins.
        for (int track = 0; track < 40; ++track)
        {
            double x = where(random), y = where(random);
            for (int k = 0; k < 100; ++k, x += 0.37, y -= 0.11)
            {
                const double z = depth(random);
                ASSERT_TRUE(inserter.AddSounding(x, y, {z, 1, 0.0}));
                points << x << ' ' << y << ' ' << z << '\n';
            }
        }
    }
    grid.Close();
    ASSERT_TRUE(grid.Open(path, true));
    const std::string file = dir.File("points.txt");
    std::ofstream(file) << points.str();
    // One run of the reference for all six levels: lines tagged with their factor.
    std::istringstream in(grid_test::Run(grid_test::Python() + " '" + grid_test::ReferenceTool() +
                                         "' stats 0.5 1,2,4,8,16,64 < '" + file + "'"));
    std::map<int, std::vector<::Json::Value>> expected;
    std::string line;
    while (std::getline(in, line))
    {
        const ::Json::Value e = Rux::Json::Parse(line);
        expected[e["f"].asInt()].push_back(e);
    }
    for (int level = 0; level < 6; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto bins = BinsWithData(grid, 0, level);
        const auto& want = expected[CRUXGrid::GetLevelFactor(level)];
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(bins.size(), want.size());
        for (const ::Json::Value& e : want)
        {
            const auto found = bins.find({e["i"].asInt64(), e["j"].asInt64()});
            ASSERT_NE(found, bins.end()) << e.toStyledString();
            const uint8_t* r = found->second.data();
            EXPECT_EQ(Codec().GetValue(r, 3), e["n"].asDouble());
            EXPECT_NEAR(Codec().GetValue(r, 0), e["mean"].asDouble(), 1e-9);
            EXPECT_NEAR(Codec().GetValue(r, 4), e["spread"].asDouble(), 1e-6);
            EXPECT_EQ(Codec().GetValue(r, 1), e["min"].asDouble());
            EXPECT_EQ(Codec().GetValue(r, 2), e["max"].asDouble());
        }
    }
}

// Soundings within a few rounding steps of bin and partition edges, in an
// order that first shows the inserter points on both sides of each edge:
// every one is counted in the bin the grid's own lookup gives it.
TEST_F(InserterTest, SoundingsNextToEdgesLandInTheGridsBin)
{
    // Cells of a power of two (0.25, 1, 4 and 2^-7) are looked up by
    // products with their inverse, the others by the grid's divisions.
    for (const double c : {0.075, 1.0, 0.3, 0.25, 4.0, 0x1p-7})
    {
        SCOPED_TRACE(c);
        CRUXGrid g;
        ASSERT_TRUE(g.Create(dir.File("e.grd"), c, 0));
        ASSERT_TRUE(g.AddLayer("Depth", kAllStatistics));
        ASSERT_TRUE(g.SetOrigin(1000.0 * c + 0.1, -3.7, false));
        double x0, y0;
        g.GetOrigin(x0, y0);
        std::vector<double> xs, ys;
        for (int k : {-33, -32, -31, -1, 0, 1, 2, 31, 32, 33, 64})
            for (int ulps = -3; ulps <= 3; ++ulps)
            {
                double x = x0 + k * c, y = y0 + k * c;
                for (int u = 0; u < std::abs(ulps); ++u)
                {
                    x = std::nextafter(x, ulps < 0 ? -1e300 : 1e300);
                    y = std::nextafter(y, ulps < 0 ? -1e300 : 1e300);
                }
                xs.push_back(x);
                ys.push_back(y);
            }
        std::mt19937 random(3);
        std::map<std::array<int, 4>, int> expected;
        int extra = 0;
        CRUXGridInserter inserter(&g, 0, false);
        for (int pass = 0; pass < 3; ++pass)
        {
            std::shuffle(xs.begin(), xs.end(), random);
            std::shuffle(ys.begin(), ys.end(), random);
            for (size_t n = 0; n < xs.size(); ++n)
            {
                std::array<int, 4> bin{};
                ASSERT_TRUE(g.GetPartitionIndex(0, xs[n], ys[n], bin[0], bin[1]));
                g.GetBinIndex(0, xs[n], ys[n], bin[0], bin[1], bin[2], bin[3]);
                ++expected[bin];
                ASSERT_TRUE(inserter.AddSounding(xs[n], ys[n], {1.0, 0, 0.0}));
            }
        }
        // Coordinates outside the numbering are refused, whatever ranges
        // have been seen.
        const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
        for (const auto& [x, y] : {std::pair{nan, y0},
                                   {x0, nan},
                                   {inf, y0},
                                   {-inf, y0},
                                   {x0, -inf},
                                   {1e308, y0},
                                   {x0, -1e308},
                                   {x0 + 1e15, y0}})
            EXPECT_FALSE(inserter.AddSounding(x, y, {1.0, 0, 0.0})) << x << " " << y;
        // At the ends of the numbering (partitions 0 and 65535) the inserter
        // takes what the grid numbers, to the double.
        for (const double edge : {x0 - 32768.0 * 32.0 * c, x0 + 32768.0 * 32.0 * c})
            for (int ulps = -2; ulps <= 2; ++ulps)
            {
                double x = edge;
                for (int u = 0; u < std::abs(ulps); ++u)
                    x = std::nextafter(x, ulps < 0 ? -1e300 : 1e300);
                for (const double y : {x - x0 + y0, y0})
                {
                    std::array<int, 4> bin{};
                    const bool numbered = g.GetPartitionIndex(0, x, y, bin[0], bin[1]);
                    EXPECT_EQ(inserter.AddSounding(x, y, {1.0, 0, 0.0}), numbered) << x << " " << y;
                    if (!numbered)
                        continue;
                    g.GetBinIndex(0, x, y, bin[0], bin[1], bin[2], bin[3]);
                    ++expected[bin];
                    ++extra;
                }
            }
        inserter.Finish();
        std::vector<uint8_t> r(static_cast<size_t>(g.GetRecordLength(0)));
        int total = 0;
        for (const auto& [bin, count] : expected)
        {
            ASSERT_TRUE(g.GetBinRecord(0, 0, bin[0], bin[1], bin[2], bin[3], r.data()));
            EXPECT_EQ(g.GetLayerCodec(0).GetValue(r.data(), 3), count)
                << bin[0] << " " << bin[1] << " " << bin[2] << " " << bin[3];
            total += count;
        }
        EXPECT_EQ(total, 3 * static_cast<int>(xs.size()) + extra);
        EXPECT_GT(extra, 0);
        g.Close();
    }
}

TEST_F(InserterTest, FirstSoundingSetsTheOriginAndLandsInTheFirstBinOfEveryLevel)
{
    Make(kAllStatistics);
    CRUXGridInserter inserter(&grid, 0, false);
    ASSERT_TRUE(inserter.AddSounding(100.3, 200.7, {5.0, 0, 0.0}));
    ASSERT_TRUE(inserter.AddSounding(100.9, 200.1, {7.0, 0, 0.0}));
    inserter.Finish();
    double x0, y0;
    grid.GetOrigin(x0, y0);
    EXPECT_EQ(x0, 100.0);
    EXPECT_EQ(y0, 200.0);
    for (int level = 0; level < 6; ++level)
    {
        SCOPED_TRACE(level);
        EXPECT_EQ(grid.GetPartitionCount(0, level), 1);
        std::vector<uint8_t> r(static_cast<size_t>(grid.GetRecordLength(0)));
        ASSERT_TRUE(grid.GetBinRecord(0, level, 32768, 32768, 0, 0, r.data()));
        int32_t n = 0;
        double sum = 0, sumsq = 0, lo = 0, hi = 0;
        Codec().GetInt(r.data(), 1, n);
        Codec().GetDouble(r.data(), 2, sum);
        Codec().GetDouble(r.data(), 3, sumsq);
        Codec().GetDouble(r.data(), 4, lo);
        Codec().GetDouble(r.data(), 5, hi);
        EXPECT_EQ(n, 2);
        EXPECT_EQ(sum, 12.0);
        EXPECT_EQ(sumsq, 74.0);
        EXPECT_EQ(lo, 5.0);
        EXPECT_EQ(hi, 7.0);
        uint8_t px = 0;
        Codec().GetByte(r.data(), 6, px);
        // 0.3 of a level-0 bin; at coarser levels the same point sits nearer the west edge.
        EXPECT_EQ(px, static_cast<int>(0.3 * 256 / CRUXGrid::GetLevelFactor(level)));
    }
}

// The position bytes the inserter stores at every level are the fmod of the
// sounding's offset in that level's cell, to the bit: on both sides of the
// origin, on cell edges of every level, a rounding away from them and far out,
// with a cell size that has no exact binary value.
TEST_F(InserterTest, PositionBytesAreTheRemainderInTheCellOfEveryLevel)
{
    // Cells of a power of two take a shorter path than others.
    for (const double c : {0.075, 1.0, 0.5, 0.25})
    {
        SCOPED_TRACE(c);
        const double cases[][2] = {
            {0.0, 0.0},
            {c * 0.3, c * 0.7},
            {-c * 0.3, -c * 0.7},
            {c, -c},
            {c * 16, c * 64},
            {-c * 16, -c * 64},
            {std::nextafter(c * 64, 0.0), std::nextafter(-c * 64, 0.0)},
            {std::nextafter(c * 8, 1.0), std::nextafter(-c * 2, -1.0)},
            {c * 63.999, -c * 127.5},
            {1234.56789, -987.654321},
            {-2000.0001, 1999.9999},
        };
        for (const auto& [x, y] : cases)
        {
            SCOPED_TRACE(testing::Message() << x << " " << y);
            CRUXGrid g;
            const std::string file = dir.File("p.grd");
            ASSERT_TRUE(g.Create(file, c, 0));
            ASSERT_TRUE(g.AddLayer("Depth", kAllStatistics));
            ASSERT_TRUE(g.SetOrigin(0.0, 0.0));
            {
                CRUXGridInserter inserter(&g, 0, false);
                ASSERT_TRUE(inserter.AddSounding(x, y, {5.0, 0, 0.0}));
                inserter.Finish();
                for (int level = 0; level < 6; ++level)
                {
                    SCOPED_TRACE(level);
                    // The one bin with data, wherever the level's numbering puts it.
                    const auto bins = BinsWithData(g, 0, level);
                    ASSERT_EQ(bins.size(), 1u);
                    const std::vector<uint8_t>& r = bins.begin()->second;
                    int px = -1, py = -1;
                    inserter.GetPositionBytes(level, x, y, px, py);
                    uint8_t bytes[4] = {};
                    for (int f = 6; f <= 9; ++f)
                        g.GetLayerCodec(0).GetByte(r.data(), f, bytes[f - 6]);
                    EXPECT_EQ(bytes[0], px);
                    EXPECT_EQ(bytes[1], px);
                    EXPECT_EQ(bytes[2], py);
                    EXPECT_EQ(bytes[3], py);
                }
            }
            g.Close();
        }
    }
}

// The position bytes of a bin's extremes are those of the first sounding
// with its lowest and of the first with its highest value, at every level,
// also for bins that tracks leave and come back to: against a plain search
// of the soundings of each bin and the plain formula.
TEST_F(InserterTest, PositionBytesAreThoseOfTheExtremeSoundings)
{
    Make(kAllStatistics, 0.075);
    ASSERT_TRUE(grid.SetOrigin(0.0, 0.0, false));
    std::mt19937 random(15);
    std::uniform_real_distribution<double> where(-3.0, 3.0), step(-0.02, 0.02);
    std::uniform_int_distribution<int> depth(0, 40); // ties among the values
    struct sSounding
    {
        double x, y, z;
    };
    std::vector<sSounding> soundings;
    CRUXGridInserter inserter(&grid, 0, false);
    for (int track = 0; track < 60; ++track)
    {
        double x = where(random), y = where(random);
        const double dx = step(random), dy = step(random);
        for (int k = 0; k < 80; ++k, x += dx, y += dy)
        {
            soundings.push_back({x, y, 10.0 + 0.25 * depth(random)});
            ASSERT_TRUE(inserter.AddSounding(x, y, {soundings.back().z, 0, 0.0}));
        }
    }
    inserter.Finish();
    for (int level = 0; level < 6; ++level)
    {
        SCOPED_TRACE(level);
        // The first lowest and first highest sounding of every bin.
        std::map<std::array<int, 4>, std::pair<const sSounding*, const sSounding*>> extremes;
        for (const sSounding& p : soundings)
        {
            std::array<int, 4> bin{};
            ASSERT_TRUE(grid.GetPartitionIndex(level, p.x, p.y, bin[0], bin[1]));
            grid.GetBinIndex(level, p.x, p.y, bin[0], bin[1], bin[2], bin[3]);
            auto [it, added] = extremes.try_emplace(bin, &p, &p);
            if (!added && p.z < it->second.first->z)
                it->second.first = &p;
            if (!added && p.z > it->second.second->z)
                it->second.second = &p;
        }
        std::vector<uint8_t> r(static_cast<size_t>(grid.GetRecordLength(0)));
        for (const auto& [bin, e] : extremes)
        {
            ASSERT_TRUE(grid.GetBinRecord(0, level, bin[0], bin[1], bin[2], bin[3], r.data()));
            int lowX, lowY, highX, highY;
            inserter.GetPositionBytes(level, e.first->x, e.first->y, lowX, lowY);
            inserter.GetPositionBytes(level, e.second->x, e.second->y, highX, highY);
            uint8_t bytes[4] = {};
            for (int f = 6; f <= 9; ++f)
                Codec().GetByte(r.data(), f, bytes[f - 6]);
            EXPECT_EQ(Codec().GetValue(r.data(), 1), e.first->z);
            EXPECT_EQ(bytes[0], lowX);
            EXPECT_EQ(bytes[1], highX);
            EXPECT_EQ(bytes[2], lowY);
            EXPECT_EQ(bytes[3], highY);
        }
    }
}

// A layer without a count keeps the latest value; a grid without room for
// the point refuses it.
TEST_F(InserterTest, ValueOnlyLayersKeepTheLatestAndFarPointsAreRefused)
{
    Make({0, 2});
    CRUXGridInserter inserter(&grid, 0, false);
    ASSERT_TRUE(inserter.AddSounding(0.5, 0.5, {5.0, 0, 0.0}));
    ASSERT_TRUE(inserter.AddSounding(0.5, 0.5, {7.0, 0, 0.0}));
    EXPECT_FALSE(inserter.AddSounding(1e9, 0.5, {1.0, 0, 0.0}));
    inserter.Finish();
    EXPECT_EQ(Value(0, 0.5, 0.5, 0), 7.0);
    EXPECT_EQ(Value(5, 0.5, 0.5, 0), 7.0);
    EXPECT_EQ(grid.GetTotalPartitionCount(), 6u);
}

// The filter modes on an empty bin and on a bin of mean 5.
TEST_F(InserterTest, ModesDecideWhichSoundingsEnter)
{
    struct Case
    {
        int mode;
        bool seeded;
        double value;
        double mean; // afterwards; 0 for an empty bin
        int count;
    } const cases[] = {
        {1, false, 9.0, 9.0, 1}, {2, false, 9.0, 0.0, 0}, {1, true, 4.0, 4.5, 2},
        {2, true, 4.0, 4.5, 2},  {1, true, 6.0, 5.0, 1},  {2, true, 6.0, 5.0, 1},
        {3, false, 2.0, 0.0, 0}, {3, true, 2.0, 6.0, 2}, // level 0, cell 1: 2 / 1 + 5 added
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.value));
        Make(kAllStatistics);
        ASSERT_TRUE(grid.SetOrigin(0, 0));
        if (c.seeded)
        {
            CRUXGridInserter seed(&grid, 0, false);
            seed.AddSounding(0.5, 0.5, {5.0, 0, 0.0});
        }
        {
            CRUXGridInserter inserter(&grid, 0, false);
            inserter.SetMode(c.mode);
            ASSERT_TRUE(inserter.AddSounding(0.5, 0.5, {c.value, 0, 0.0}));
        }
        const auto r = Record(0, 0.5, 0.5);
        EXPECT_EQ(Codec().HasData(r.data()) ? Codec().GetValue(r.data(), 0) : 0.0, c.mean);
        int32_t n = 0;
        Codec().GetInt(r.data(), 1, n);
        EXPECT_EQ(n, c.count);
        grid.Close();
    }
}

// Overwrite at first touch: old data goes with the first sounding of the run,
// the run accumulates, and after ClearTouched the next run overwrites again.
TEST_F(InserterTest, OverwriteAtFirstTouchOncePerRun)
{
    Make(kAllStatistics);
    ASSERT_TRUE(grid.SetOrigin(0, 0));
    {
        CRUXGridInserter old(&grid, 0, false);
        old.AddSounding(0.5, 0.5, {100.0, 0, 0.0});
    }
    for (int run = 0; run < 2; ++run)
    {
        CRUXGridInserter inserter(&grid, 0, true);
        inserter.AddSounding(0.5, 0.5, {1.0 + run, 0, 0.0});
        inserter.AddSounding(2.5, 0.5, {9.0, 0, 0.0}); // moves on: the first bin is stored
        inserter.AddSounding(0.5, 0.5, {3.0 + run, 0, 0.0});
        inserter.ClearTouched(CRealRectPosUp());
        inserter.Finish();
        EXPECT_EQ(Value(0, 0.5, 0.5, 0), 2.0 + run);
        EXPECT_EQ(Value(0, 0.5, 0.5, 3), 2.0);
        EXPECT_EQ(Flags(0, 0.5, 0.5), CRUXGridCodec::kFlagData);
        EXPECT_EQ(Flags(5, 0.5, 0.5), CRUXGridCodec::kFlagData);
    }
}

TEST_F(InserterTest, OverwriteByAgeAndMarkedRecords)
{
    Make({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    ASSERT_TRUE(grid.SetOrigin(0, 0));
    {
        CRUXGridInserter old(&grid, 0, false);
        old.AddSounding(0.5, 0.5, {10.0, 0, 999.0});
        old.AddSounding(5.5, 0.5, {10.0, 0, 0.0});
    }
    {
        CRUXGridInserter inserter(&grid, 0, true);
        inserter.SetTimeBased(true);
        inserter.SetTimeThreshold(1000.0);
        inserter.AddSounding(0.5, 0.5, {2.0, 3, 2000.0});
        inserter.AddSounding(5.5, 0.5, {2.0, 3, 2000.0});
    }
    EXPECT_EQ(Value(0, 0.5, 0.5, 3), 1.0); // time 999: cleared first
    EXPECT_EQ(Value(0, 0.5, 0.5, 7), 2000.0);
    EXPECT_EQ(Value(0, 0.5, 0.5, 8), 3.0);
    EXPECT_EQ(Value(0, 5.5, 0.5, 3), 2.0); // time 0: kept

    // A marked record gives way to the first sounding.
    auto r = Record(0, 0.5, 0.5);
    Codec().SetByte(r.data(), 0, CRUXGridCodec::kFlagData | CRUXGridCodec::kFlagMarkA);
    ASSERT_TRUE(grid.SetBinRecord(0, 0, 32768, 32768, 0, 0, r.data()));
    {
        CRUXGridInserter inserter(&grid, 0, false);
        inserter.AddSounding(0.5, 0.5, {42.0, 0, 1.0});
    }
    EXPECT_EQ(Value(0, 0.5, 0.5, 0), 42.0);
    EXPECT_EQ(Value(0, 0.5, 0.5, 3), 1.0);
    EXPECT_EQ(Flags(0, 0.5, 0.5), CRUXGridCodec::kFlagData);
}

TEST_F(InserterTest, ForeignRecordsMergeIntoOneLevel)
{
    Make({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    CRUXGridCodec source = Codec();
    source.SetRecordCount(1);
    source.ClearAll();
    source.SetValue(source.GetBuffer(), 0, 4.0);
    source.SetValue(source.GetBuffer(), 7, 50.0);
    {
        CRUXGridInserter inserter(&grid, 0, false);
        ASSERT_TRUE(inserter.AddRecord(source, 0.5, 0.5, 0xFF, 2.0, 0));
        ASSERT_TRUE(inserter.AddRecord(source, 0.5, 0.5, 0xFF, 1.0, 0));
        inserter.ClearTouched(CRealRectPosUp());
    }
    EXPECT_EQ(Value(0, 0.5, 0.5, 3), 2.0);
    EXPECT_EQ(Value(0, 0.5, 0.5, 0), 6.0);
    EXPECT_EQ(grid.GetPartitionCount(0, 1), 0) << "only the given level";

    // Time-based overwrite refuses a source no newer than the bin.
    {
        CRUXGridInserter inserter(&grid, 0, true);
        inserter.SetTimeBased(true);
        source.SetValue(source.GetBuffer(), 7, 50.0);
        EXPECT_FALSE(inserter.AddRecord(source, 0.5, 0.5, 0xFF, 1.0, 0));
        source.SetValue(source.GetBuffer(), 7, 60.0);
        EXPECT_TRUE(inserter.AddRecord(source, 0.5, 0.5, 0xFF, 1.0, 0));
    }
    EXPECT_EQ(Value(0, 0.5, 0.5, 3), 1.0);
    EXPECT_EQ(Value(0, 0.5, 0.5, 7), 60.0);
}

// A survey line much longer than the cache reaches: the partitions loaded at
// every level stay within the cache's limits however long the line, and
// every partition that has left the cache is in the file, as a reader of the
// file sees it while the writer goes on, with the count and mean of its
// soundings.
TEST_F(InserterTest, ALongLineKeepsMemoryBoundedAndWhatLeftTheCacheIsInTheFile)
{
    Make(kAllStatistics, 1.0);
    ASSERT_TRUE(grid.SetOrigin(0.0, 0.0, false));
    grid.SetCacheMode(2);
    constexpr int kLimits[6] = {128, 64, 32, 16, 12, 4};
    // Level-0 bins by (column, row) from the origin: count and sum.
    std::map<std::pair<int, int>, std::pair<int, double>> tally;
    CRUXGridInserter inserter(&grid, 0, false);
    CRUXGridLayer* layer = grid.GetLayer(0);
    auto loaded = [&](int level) {
        int n = 0;
        for (CRUXGridPartition* p = layer->FirstAtLevel(level); p; p = layer->NextAtLevel(level))
            n += p->IsLoaded() ? 1 : 0;
        return n;
    };
    // Pings every half metre eastwards, 20 beams across a 20 m swath inside one partition row.
    constexpr double kLength = 7000.0;
    int checked = 0;
    for (int ping = 0; ping * 0.5 < kLength; ++ping)
    {
        const double x = ping * 0.5 + 0.25;
        for (int beam = 0; beam < 20; ++beam)
        {
            const double y = 2.1 + beam, z = 20.0 + 0.001 * (ping % 97) + 0.1 * beam;
            ASSERT_TRUE(inserter.AddSounding(x, y, {z, 0, 0.0}));
            auto& bin = tally[{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))}];
            bin.first += 1;
            bin.second += z;
        }
        if (ping % 2000 != 1999)
            continue;
        for (int level = 0; level < 6; ++level)
        {
            EXPECT_LE(loaded(level), kLimits[level]) << "level " << level << " at " << x << " m";
            EXPECT_LE(grid.GetCachedCount(level), kLimits[level]);
        }
        // What left the cache is on disk: a reader of the file finds it.
        CRUXGrid reader;
        ASSERT_TRUE(reader.Open(path, true));
        std::vector<uint8_t> record(static_cast<size_t>(grid.GetRecordLength(0)));
        for (const auto& [bin, stats] : tally)
        {
            const int col = 32768 + bin.first / 32, row = 32768 + bin.second / 32;
            const CRUXGridPartition* p = layer->Find(0, col, row);
            ASSERT_NE(p, nullptr);
            if (p->IsLoaded())
                continue;
            ASSERT_TRUE(reader.GetBinRecord(0, 0, col, row, bin.first % 32, bin.second % 32, record.data()));
            ASSERT_EQ(Codec().GetValue(record.data(), 3), stats.first) << bin.first << ", " << bin.second;
            ASSERT_NEAR(Codec().GetValue(record.data(), 0), stats.second / stats.first, 1e-9);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_GT(grid.GetPartitionCount(0, 0), kLimits[0]);
}
} // namespace inserter_tests

namespace inserter_tests
{
// An inserter whose held records cannot be stored (the disk is full where
// their partitions would go): an explicit Finish throws, so that its caller
// learns it; one left to its destructor tells it in the log and lets the
// program go on, with the grid as its last write left it.
TEST(InserterWriteFailure, FinishThrowsAndTheDestructorTells)
{
    for (const bool explicitFinish : {true, false})
    {
        SCOPED_TRACE(explicitFinish ? "Finish" : "destructor");
        grid_test::TempDir dir;
        const std::string path = dir.File("full.grd");
        CRUXGrid grid;
        ASSERT_TRUE(grid.Create(path, 1.0, 0));
        ASSERT_TRUE(grid.AddLayer("Depth", kAllStatistics));
        const std::string was = grid_test::Bytes(path);
        std::vector<std::string> told;
        const QLog::EntrySignalType::ScopedConnection listening = QLog::EntrySignal.connect(
            [&told](const CRUXTime&, QLog::eSeverity, const std::string& text) { told.push_back(text); });
        const int level = QLog::SetLevel(2), flags = QLog::SetFlags(QLog::FlagSignal);
        bool threw = false;
        {
            auto inserter = std::make_unique<CRUXGridInserter>(&grid, 0, false);
            ASSERT_TRUE(inserter->AddSounding(100.5, 200.5, {12.0, 0, 1.0}));
            const grid_test::FileSizeLimit full(was.size());
            try
            {
                if (explicitFinish)
                    inserter->Finish();
                inserter.reset();
            }
            catch (const CFileException&)
            {
                threw = true;
            }
        }
        QLog::SetFlags(flags);
        QLog::SetLevel(level);
        EXPECT_EQ(threw, explicitFinish);
        const bool logged = std::any_of(told.begin(), told.end(), [&path](const std::string& t) {
            return t.find("The sounding grid " + path + ": the records the inserter held were not written") !=
                   std::string::npos;
        });
        EXPECT_EQ(logged, !explicitFinish) << ::testing::PrintToString(told);
        grid.Close();
        EXPECT_TRUE(grid.Open(path, true));
    }
}
} // namespace inserter_tests
