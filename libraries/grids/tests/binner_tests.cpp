// The binner against numpy: modes, neighbourhoods and the order of the cells,
// then the cell arithmetic at its edges.
#include "libraries/grids/Binner.h"

#include "grid_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace binner_tests
{
// The script is looked up beside the shared reference tool, so both have to stay in one directory.
std::string BinnerReference()
{
    return (std::filesystem::path(grid_test::ReferenceTool()).parent_path() / "binner_ref.py").string();
}

TEST(Binner, ModesAndNeighbourhoodsMatchNumpy)
{
    REQUIRE_REFERENCE();
    grid_test::TempDir dir;
    // A fixed seed gives the same points on each run, so a mismatch can be reproduced.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> where(-6.0, 6.0), depth(1.0, 9.0);
    std::vector<std::array<double, 3>> points;
    // Rounding to quarters leaves at most 33 depths between 1 and 9 for 300 points, so equal
    // depths are certain: 3.14 * 4 = 12.56 rounds to 13 and gives 3.25.
    for (int k = 0; k < 300; ++k)
        points.push_back({where(random), where(random), std::round(depth(random) * 4) / 4}); // ties happen
    // Also points exactly on cell edges and centres, and far negative ones.
    points.push_back({-1.5, 0.5, 3.0});
    points.push_back({0.0, 0.0, 2.0});
    points.push_back({-40.25, -30.5, 7.0});
    std::ostringstream text;
    // Seventeen significant digits bring a double back unchanged, so the reference bins the same
    // coordinates, including those on cell edges.
    text.precision(17);
    for (const auto& p : points)
        text << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    const std::string file = dir.File("points.txt");
    // The temporary stream closes at the end of this statement, so the points are on disk before
    // the reference reads them.
    std::ofstream(file) << text.str();

    struct Case
    {
        int mode, neighbourhood;
    } const cases[] = {{0, 1}, {1, 1}, {0, 3}, {2, 1}, {2, 2}, {2, 3}};
    // One run of the reference for all cases: lines tagged with the case.
    std::string pairs;
    // Gives "0:1,1:1,0:3,2:1,2:2,2:3"; a case's place in this list is the number its output lines
    // are tagged with.
    for (const Case& c : cases)
        pairs += (pairs.empty() ? "" : ",") + std::to_string(c.mode) + ":" + std::to_string(c.neighbourhood);
    // The arguments 0 0 1 have to agree with the first three that CBinner gets below.
    std::istringstream in(
        grid_test::Run(grid_test::Python() + " '" + BinnerReference() + "' 0 0 1 " + pairs + " < '" + file + "'"));
    std::vector<std::vector<::Json::Value>> expected(std::size(cases));
    std::string line;
    while (std::getline(in, line))
    {
        const ::Json::Value e = Rux::Json::Parse(line);
        // at() throws on a case number out of range. Lines keep their order of arrival, because
        // the bins are compared index by index.
        expected.at(e["case"].asUInt()).push_back(e);
    }
    for (size_t k = 0; k < std::size(cases); ++k)
    {
        const Case& c = cases[k];
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.neighbourhood));
        CBinner binner(0.0, 0.0, 1.0, c.mode, c.neighbourhood);
        for (const auto& p : points)
            binner.AddSounding(p[0], p[1], p[2], 0);
        std::vector<sBinnerBin> bins;
        binner.GetBins(bins);
        // Has to stop the test on a mismatch, since the loop below indexes both lists with b.
        ASSERT_EQ(bins.size(), expected[k].size());
        EXPECT_GT(bins.size(), 100u);
        for (size_t b = 0; b < bins.size(); ++b)
        {
            const ::Json::Value& e = expected[k][b];
            // Centres are whole numbers with this origin and cell size, so they must match
            // exactly; values and positions can differ by rounding and get a tolerance.
            EXPECT_EQ(bins[b].centreX, e["cx"].asDouble());
            EXPECT_EQ(bins[b].centreY, e["cy"].asDouble());
            EXPECT_EQ(bins[b].count, e["n"].asInt());
            EXPECT_NEAR(bins[b].value, e["z"].asDouble(), 1e-9);
            EXPECT_NEAR(bins[b].soundingX, e["sx"].asDouble(), 1e-9);
            EXPECT_NEAR(bins[b].soundingY, e["sy"].asDouble(), 1e-9);
        }
    }
}

TEST(Binner, CellsAtTheirEdges)
{
    CBinner binner(0.0, 0.0, 1.0, CBinner::kMinimum, 3);
    // All four soundings lie within half a cell of the origin and so share the cell centred on 0,
    // 0.
    binner.AddSounding(0.2, 0.3, 5.0, 0);
    binner.AddSounding(0.4, -0.1, 4.0, 7);
    binner.AddSounding(0.1, 0.1, 6.0, 0);
    binner.AddSounding(0.45, 0.45, 4.0, 9); // equal z: the first keeps its place
    std::vector<sBinnerBin> bins;
    binner.GetBins(bins);
    ASSERT_EQ(bins.size(), 1u) << "neighbourhood 1 outside accumulation";
    EXPECT_EQ(bins[0].centreX, 0.0);
    EXPECT_EQ(bins[0].value, 4.0);
    EXPECT_EQ(bins[0].soundingX, 0.4);
    EXPECT_EQ(bins[0].soundingY, -0.1);
    // The user value comes from the sounding that won; 9 here would mean that the later equal
    // depth had replaced it.
    EXPECT_EQ(bins[0].userValue, 7);
    EXPECT_EQ(bins[0].count, 4);

    int32_t row, column;
    // Halves round upwards, not away from zero: -1.5 goes to -1 and -0.5 to 0. A coordinate too
    // large for the cell number stops at INT32_MAX.
    struct Case
    {
        double x;
        int32_t column;
    } const cases[] = {{-1.5, -1}, {0.5, 1}, {-0.5, 0}, {-0.5000001, -1}, {1e30, INT32_MAX}};
    for (const Case& c : cases)
    {
        binner.GetCell(c.x, 0.0, row, column);
        EXPECT_EQ(column, c.column) << c.x;
    }

    // A cell in column -1 comes after every non-negative column.
    CBinner order(0.0, 0.0, 1.0, CBinner::kMaximum, 1);
    // Added as -1, 5, 0 and expected as 0, 5, -1, the order these column numbers have when
    // compared as unsigned.
    order.AddSounding(-1.0, 0.0, 1.0, 0);
    order.AddSounding(5.0, 0.0, 1.0, 0);
    order.AddSounding(0.0, 0.0, 1.0, 0);
    // The vector still holds the bin from above; a size of 3 shows that GetBins replaces the
    // contents instead of appending.
    order.GetBins(bins);
    ASSERT_EQ(bins.size(), 3u);
    EXPECT_EQ(bins[0].centreX, 0.0);
    EXPECT_EQ(bins[1].centreX, 5.0);
    EXPECT_EQ(bins[2].centreX, -1.0);

    // On the centre of its cell a sounding gives its neighbours next to nothing.
    CBinner idw(0.0, 0.0, 1.0, CBinner::kAccumulate, 2);
    idw.AddSounding(0.0, 0.0, 10.0, 0);
    idw.GetBins(bins);
    // With neighbourhood 2 a single sounding yields five bins, so neighbours are listed even when
    // their value is next to nothing.
    ASSERT_EQ(bins.size(), 5u);
    for (const sBinnerBin& b : bins)
        EXPECT_NEAR(b.value, b.centreX == 0.0 && b.centreY == 0.0 ? 10.0 : 0.0, 1e-9);
}
} // namespace binner_tests
