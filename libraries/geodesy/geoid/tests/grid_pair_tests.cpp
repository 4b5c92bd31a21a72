// The pair of grids the chart datum reads for every sounding: wherever a lane
// answers, its height is the model's own to the bit; its limits are the
// model's, to the last double on each side; it does not answer for another
// model, near a node, on a grid line or beside a missing node; and it
// reproduces a plane through both storage orders, with a factor, an offset
// and a subtrahend.
#include "libraries/geodesy/geoid/GridPair.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "libraries/geodesy/geoid/GeoidData.h"
#include "libraries/geodesy/geoid/GeoidInfo.h"
#include "libraries/geodesy/geoid/GeoidModel.h"
#include "libraries/geodesy/geoid/tests/gtx_grid.h"

namespace
{

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A plane over the node positions, so that every bilinear value is known
// without the grid: 0.5 per unit of the first axis, 0.25 of the second.
double Plane(double a1, double a2)
{
    return 0.5 * a1 + 0.25 * a2 + 7.0;
}

// A bilinear grid model held in memory, its nodes set by the grid's own node
// order from a function of their position.
std::unique_ptr<CGeoidModel> PlaneModel(const double e[6], int storageOrder, double factor, double offset)
{
    auto grid = std::make_unique<CGeoidGrid>();
    std::copy(e, e + 6, grid->m_extents);
    grid->m_storageOrder = storageOrder;
    grid->AllocateValues(true, 0.0, 0.0);
    grid->m_factor = factor;
    grid->m_offset = offset;
    for (int i = 0; i < grid->m_rows; ++i)
        for (int j = 0; j < grid->m_columns; ++j)
            grid->SetValue(grid->NodeIndex(i, j, grid->m_rows, grid->m_columns),
                           Plane(e[0] + i * e[2], e[3] + j * e[5]));
    auto model = std::make_unique<CGeoidModel>();
    model->m_id = 5;
    model->m_kind = 10;
    model->m_grid = std::move(grid);
    return model;
}

// The model's look-up against the lane's at a point; true when the lane answered.
bool LaneAgrees(const CBilinearGridPair& pair, int lane, CGeoidModel& model, double x, double y, double z)
{
    CBilinearGridPair::v2d h = {};
    const CGeoidModel* m0 = lane == 0 ? &model : pair.Model(0);
    const CGeoidModel* m1 = lane == 1 ? &model : pair.Model(1);
    const unsigned answered = pair.Look(m0, m1, x, y, z, h);
    if (!(answered & (1u << lane)))
        return false;
    const double expected = model.GetHeight(x, y, z);
    EXPECT_TRUE(SameBits(h[lane], expected)) << x << ", " << y << ": " << h[lane] << " against " << expected;
    return true;
}

// The double n steps from c toward `toward`.
double NextAfterN(double c, int n, double toward)
{
    for (int k = 0; k < n; ++k)
        c = std::nextafter(c, toward);
    return c;
}

TEST(BilinearGridPair, AgreesWithTheModelFromItsFileToTheBit)
{
    // The EGM96 window read from its file by the model's own positioned reads,
    // then held in memory for the pair.
    auto grid = geoid_test::OpenGtx(std::string(RUX_TESTDATA_DIR) + "/geoid/egm_window_le.gtx", false);
    ASSERT_TRUE(grid);
    // The window's extents: min, max and step of each axis.
    double e[6];
    std::copy(grid->m_extents, grid->m_extents + 6, e);
    CGeoidModel model;
    model.m_id = 5;
    model.m_kind = 10;
    model.m_grid = std::move(grid);

    // Points over the window and around it: a lattice off the nodes, the nodes,
    // the grid lines, each limit and margin a few doubles either side, and no
    // numbers at all.
    std::vector<std::array<double, 2>> points;
    for (double x = e[0] - 0.3; x <= e[1] + 0.3; x += 0.0731)
        for (double y = e[3] - 0.3; y <= e[4] + 0.3; y += 0.0917)
            points.push_back({x, y});
    for (double x = e[0]; x <= e[1]; x += e[2])
        points.push_back({x, e[3] + 0.37 * e[5]});
    points.push_back({e[0] + 1.4 * e[2], e[3] + 2.0 * e[5]});
    const double mid1 = 0.5 * (e[0] + e[1]), mid2 = 0.5 * (e[3] + e[4]) + 0.123 * e[5];
    for (double edge : {e[0], e[1], e[0] + 0.01 * e[2], e[1] - 0.01 * e[2]})
        for (int n = -3; n <= 3; ++n)
            points.push_back({NextAfterN(edge, std::abs(n), n < 0 ? -INFINITY : INFINITY), mid2});
    for (double edge : {e[3], e[4], e[3] + 0.01 * e[5], e[4] - 0.01 * e[5]})
        for (int n = -3; n <= 3; ++n)
            points.push_back({mid1, NextAfterN(edge, std::abs(n), n < 0 ? -INFINITY : INFINITY)});
    for (double bad : {NAN, INFINITY, -INFINITY})
        points.push_back({bad, mid2}), points.push_back({mid1, bad});

    std::vector<double> fromFile;
    for (const auto& p : points)
        fromFile.push_back(model.GetHeight(p[0], p[1], 0.0));
    ASSERT_TRUE(model.m_grid->LoadValues(nullptr));

    for (int lane : {0, 1})
    {
        CBilinearGridPair pair;
        ASSERT_TRUE(pair.Prepare(lane, &model));
        int answered = 0;
        for (size_t i = 0; i < points.size(); ++i)
        {
            CBilinearGridPair::v2d h = {};
            const unsigned bits = pair.Look(pair.Model(0), pair.Model(1), points[i][0], points[i][1], 0.0, h);
            EXPECT_EQ(bits & ~(1u << lane), 0u) << "the unprepared lane answered";
            if (bits)
            {
                ++answered;
                EXPECT_TRUE(SameBits(h[lane], fromFile[i]))
                    << points[i][0] << ", " << points[i][1] << ": " << h[lane] << " against " << fromFile[i];
            }
        }
        // Most of the lattice lies inside; nothing outside answered wrongly.
        EXPECT_GT(answered, int(points.size()) / 2);
    }
}

TEST(BilinearGridPair, LimitsAreTheModelsToTheLastDouble)
{
    // Each side's first answering double must be where the model's own margin
    // test first holds (a hundredth of a step inside the limit), and the
    // in-memory cell stops short of 360 where the grid reaches beyond it.
    const double e[6] = {-2.0, 3.0, 0.5, 300.3, 365.3, 1.25};
    auto model = PlaneModel(e, 1, 1.0, 0.0);
    CBilinearGridPair pair;
    ASSERT_TRUE(pair.Prepare(0, model.get()));
    const double y = 310.9, x = 0.3;
    const auto answers = [&](double a1, double a2) { return LaneAgrees(pair, 0, *model, a1, a2, 0.0); };

    // The first double c with c - min >= 0.01 * step, and the last with max - c >= it.
    const auto firstAbove = [](double min, double step) {
        double c = min + 0.01 * step;
        while (c - min >= 0.01 * step)
            c = std::nextafter(c, -INFINITY);
        while (!(c - min >= 0.01 * step))
            c = std::nextafter(c, INFINITY);
        return c;
    };
    const auto lastBelow = [](double max, double step) {
        double c = max - 0.01 * step;
        while (max - c >= 0.01 * step)
            c = std::nextafter(c, INFINITY);
        while (!(max - c >= 0.01 * step))
            c = std::nextafter(c, -INFINITY);
        return c;
    };
    const double low1 = firstAbove(e[0], e[2]), high1 = lastBelow(e[1], e[2]);
    const double low2 = firstAbove(e[3], e[5]);
    EXPECT_TRUE(answers(low1, y));
    EXPECT_FALSE(answers(std::nextafter(low1, -INFINITY), y));
    EXPECT_TRUE(answers(high1, y));
    EXPECT_FALSE(answers(std::nextafter(high1, INFINITY), y));
    EXPECT_TRUE(answers(x, low2));
    EXPECT_FALSE(answers(x, std::nextafter(low2, -INFINITY)));
    // The second axis reaches 365: the lane stops before 360, as the model's in-memory cell does.
    EXPECT_TRUE(answers(x, std::nextafter(360.0, 0.0)));
    EXPECT_FALSE(answers(x, 360.0));
    EXPECT_FALSE(answers(x, 361.3));
}

// Odd grids (fine, coarse, far from the origin, limits off the node lattice,
// a second axis across -360 and 360), probed at seeded random points and a
// few doubles either side of every limit and margin: wherever a lane answers
// it is the model to the bit, and each grid answers somewhere.
TEST(BilinearGridPair, OddGridsAgreeWithTheModelAtTheirEdges)
{
    const double grids[][6] = {
        {-0.000123, 0.000877, 1e-5, 12.5, 12.5011, 1.1e-5}, {-80.0, 80.0, 7.3, -400.0, 400.0, 9.7},
        {-359.9, -300.0, 1.7, 355.0, 365.0, 0.25},          {0.0, 1.0, 0.1, -360.2, -359.0, 0.05},
        {5.5e5, 5.6e5, 250.0, -300.0, 300.0, 33.3},
    };
    std::mt19937_64 random(20261219);
    for (const auto& e : grids)
        for (int order : {0, 1})
        {
            SCOPED_TRACE(::testing::Message() << "grid from " << e[0] << ", " << e[3] << " order " << order);
            auto model = PlaneModel(e, order, order ? 1.0 : 0.5, order ? 0.0 : 3.0);
            CBilinearGridPair pair;
            ASSERT_TRUE(pair.Prepare(1, model.get()));
            const double span1 = e[1] - e[0], span2 = e[4] - e[3];
            std::uniform_real_distribution<double> u(-0.05, 1.05);
            std::vector<std::array<double, 2>> points;
            for (int k = 0; k < 4000; ++k)
                points.push_back({e[0] + u(random) * span1, e[3] + u(random) * span2});
            const double mid1 = e[0] + 0.437 * span1, mid2 = e[3] + 0.561 * span2;
            for (double edge : {e[0], e[1], e[0] + 0.01 * e[2], e[1] - 0.01 * e[2]})
                for (int n = -4; n <= 4; ++n)
                    points.push_back({NextAfterN(edge, std::abs(n), n < 0 ? -INFINITY : INFINITY), mid2});
            for (double edge : {e[3], e[4], e[3] + 0.01 * e[5], e[4] - 0.01 * e[5], -360.0, 360.0})
                for (int n = -4; n <= 4; ++n)
                    points.push_back({mid1, NextAfterN(edge, std::abs(n), n < 0 ? -INFINITY : INFINITY)});
            int answered = 0;
            for (const auto& p : points)
                answered += LaneAgrees(pair, 1, *model, p[0], p[1], 0.0);
            EXPECT_GT(answered, 100);
        }
}

TEST(BilinearGridPair, ReproducesAPlaneInBothStorageOrders)
{
    const double e[6] = {50.0, 54.0, 0.5, -3.0, 8.0, 1.0};
    struct Case
    {
        int storageOrder;
        double factor, offset, subtrahend;
    };
    const Case cases[] = {{0, 1.0, 0.0, 0.0}, {1, 1.0, 0.0, 0.0}, {0, 0.0, 0.0, 0.0}, {1, 2.5, -1.25, 0.75}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(::testing::Message() << "order " << k.storageOrder << " factor " << k.factor);
        auto geoid = PlaneModel(e, k.storageOrder, k.factor, k.offset);
        auto level = PlaneModel(e, 1 - k.storageOrder, 1.0, 0.5);
        CBilinearGridPair pair;
        ASSERT_TRUE(pair.Prepare(0, geoid.get()));
        ASSERT_TRUE(pair.Prepare(1, level.get()));
        const double scale = k.factor == 0.0 ? 1.0 : k.factor;
        for (double x = 50.03; x < 54.0; x += 0.377)
            for (double y = -2.96; y < 8.0; y += 0.611)
            {
                CBilinearGridPair::v2d h = {};
                ASSERT_EQ(pair.Look(geoid.get(), level.get(), x, y, k.subtrahend, h), 3u) << x << ", " << y;
                EXPECT_NEAR(h[0], k.offset + scale * Plane(x, y) - k.subtrahend, 1e-4) << x << ", " << y;
                EXPECT_NEAR(h[1], 0.5 + Plane(x, y) - k.subtrahend, 1e-4) << x << ", " << y;
                EXPECT_TRUE(SameBits(h[0], geoid->GetHeight(x, y, k.subtrahend)));
                EXPECT_TRUE(SameBits(h[1], level->GetHeight(x, y, k.subtrahend)));
            }
    }
}

TEST(BilinearGridPair, LeavesToTheModelWhatIsNotAPlainCell)
{
    const double e[6] = {50.0, 54.0, 0.5, 0.0, 8.0, 1.0};
    auto model = PlaneModel(e, 1, 1.0, 0.0);
    auto other = PlaneModel(e, 1, 1.0, 0.0);
    CBilinearGridPair pair;
    ASSERT_TRUE(pair.Prepare(0, model.get()));
    const auto bits = [&](const CGeoidModel* m0, const CGeoidModel* m1, double x, double y) {
        CBilinearGridPair::v2d h = {};
        return pair.Look(m0, m1, x, y, 0.0, h);
    };
    EXPECT_EQ(bits(model.get(), nullptr, 52.2, 3.3), 1u);
    // Another model, or a model in the lane that was not prepared.
    EXPECT_EQ(bits(other.get(), nullptr, 52.2, 3.3), 0u);
    EXPECT_EQ(bits(model.get(), other.get(), 52.2, 3.3), 0u);
    // Near a node, on a grid line of either axis.
    EXPECT_EQ(bits(model.get(), nullptr, 52.0004, 3.0003), 0u);
    EXPECT_EQ(bits(model.get(), nullptr, 52.0, 3.3), 0u);
    EXPECT_EQ(bits(model.get(), nullptr, 52.2, 3.0), 0u);
    // Beside a missing node: the model's partial-cell rules answer there.
    CGeoidGrid& g = *model->m_grid;
    g.SetValue(g.NodeIndex(5, 4, g.m_rows, g.m_columns), -999.0);
    EXPECT_EQ(bits(model.get(), nullptr, 52.2, 3.3), 0u);
    EXPECT_EQ(bits(model.get(), nullptr, 52.2, 4.3), 0u);
    EXPECT_EQ(bits(model.get(), nullptr, 52.7, 4.3), 0u);
    EXPECT_EQ(bits(model.get(), nullptr, 52.7, 5.3), 1u);

    // What cannot be prepared: another kind, values not in memory, one row,
    // a second axis wholly past 360; and a forgotten lane.
    auto spline = PlaneModel(e, 1, 1.0, 0.0);
    spline->m_kind = 11;
    EXPECT_FALSE(pair.Prepare(1, spline.get()));
    auto unloaded = std::make_unique<CGeoidModel>();
    unloaded->m_id = 5;
    unloaded->m_kind = 10;
    unloaded->m_grid = std::make_unique<CGeoidGrid>();
    std::copy(e, e + 6, unloaded->m_grid->m_extents);
    unloaded->m_grid->UpdateGridSize();
    EXPECT_FALSE(pair.Prepare(1, unloaded.get()));
    const double oneRow[6] = {50.0, 50.0, 0.5, 0.0, 8.0, 1.0};
    auto flat = PlaneModel(oneRow, 1, 1.0, 0.0);
    EXPECT_FALSE(pair.Prepare(1, flat.get()));
    // Northings past 360: the model never takes its in-memory cell there.
    const double projected[6] = {5.5e5, 5.6e5, 250.0, 6.1e6, 6.11e6, 333.3};
    auto northings = PlaneModel(projected, 1, 1.0, 0.0);
    EXPECT_FALSE(pair.Prepare(1, northings.get()));
    EXPECT_EQ(pair.Model(1), nullptr);
    pair.Forget(0);
    EXPECT_EQ(bits(model.get(), nullptr, 52.7, 5.3), 0u);
    EXPECT_EQ(bits(nullptr, nullptr, 52.7, 5.3), 0u);
}

} // namespace
