/*
 * Checks that the extent keeps just the points its bounding box needs: those on an edge stay,
 * those strictly inside go. Build feeds points through Add with ids counting from 0, and
 * NoneStrictlyInside compares the stored points with the box. Fixed cases pin the counts, the
 * lookup by id, merging and equality, while random walks recheck the rule after each added point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "libraries/geo2/survey_units/PointExtent.h"

namespace
{

struct P
{
    double x, y;
};

CPointExtent Build(const std::vector<P>& points)
{
    CPointExtent e;
    int id = 0;
    for (const P& p : points)
        e.Add(p.x, p.y, id++);
    return e;
}

// A point on an edge or corner passes because all four comparisons are strict, and an empty extent
// passes too.
bool NoneStrictlyInside(const CPointExtent& e)
{
    for (const auto& p : e.Points())
        if (p.x > e.MinX() && p.x < e.MaxX() && p.y > e.MinY() && p.y < e.MaxY())
            return false;
    return true;
}

} // namespace

TEST(PointExtent, EdgePointsStayInsidePointsGo)
{
    struct Case
    {
        std::vector<P> points;
        size_t kept;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}, 4},
        {{{0, 0}, {10, 10}, {5, 5}}, 2},
        {{{0, 0}, {10, 10}, {5, 0}}, 3},
        {{{5, 5}, {0, 0}, {10, 10}}, 2}, // the first point ends inside the widened box
    };
    for (const Case& c : cases)
    {
        const CPointExtent e = Build(c.points);
        EXPECT_EQ(e.Points().size(), c.kept);
        EXPECT_EQ(e.MinX(), 0.0);
        EXPECT_EQ(e.MaxY(), 10.0);
    }
    double x = 0, y = 0;
    const CPointExtent corners = Build({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}});
    EXPECT_TRUE(corners.Find(2, x, y));
    EXPECT_EQ(x, 10.0);
    // Id 4 was (5, 5), which lies inside the box and was dropped.
    EXPECT_FALSE(corners.Find(4, x, y));
}

TEST(PointExtent, FarthestPairMergeEqualityAndClear)
{
    double x1, y1, x2, y2;
    EXPECT_FALSE(Build({{1, 1}}).FarthestPair(x1, y1, x2, y2));
    // The farthest two are (3, 0) and (0, 4), the ends of a 3-4-5 hypotenuse.
    ASSERT_TRUE(Build({{0, 0}, {3, 0}, {0, 4}}).FarthestPair(x1, y1, x2, y2));
    EXPECT_EQ(std::hypot(x2 - x1, y2 - y1), 5.0);

    CPointExtent a = Build({{0, 0}, {10, 10}});
    const CPointExtent before = a;
    a.Merge(a);
    EXPECT_EQ(a, before);
    a.Merge(Build({{20, 5}, {15, 5}}));
    EXPECT_EQ(a.MaxX(), 20.0);
    EXPECT_EQ(a.Points().size(), 3u); // (15, 5) is strictly inside

    // The same two points added in the other order carry swapped ids, and the extents compare
    // unequal.
    EXPECT_NE(Build({{0, 0}, {10, 10}}), Build({{10, 10}, {0, 0}}));
    a.Clear();
    EXPECT_EQ(a, CPointExtent());
    EXPECT_TRUE(a.Points().empty());
}

// On random ship tracks no stored point is ever strictly inside the box.
TEST(PointExtent, RandomPathsKeepTheInvariant)
{
    std::mt19937 rng(225);
    std::normal_distribution<double> step(0.0, 5.0);
    for (int path = 0; path < 20; ++path)
    {
        CPointExtent e;
        double x = 0, y = 0;
        for (int i = 0; i < 500; ++i)
        {
            x += step(rng);
            y += step(rng);
            e.Add(x, y, i);
            ASSERT_TRUE(NoneStrictlyInside(e)) << path << " " << i;
        }
    }
}
