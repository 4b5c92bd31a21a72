#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "libraries/geometry/area.h"

namespace
{
using namespace Rux::cg;

area Square(double x0, double y0, double x1, double y1)
{
    area a;
    a.edges.push_back({{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, false});
    return a;
}

double Total(const area& a)
{
    double s = 0;
    for (const auto& r : a.edges)
        s += ring_signed_area(r);
    return s;
}

void CheckConvention(const area& a)
{
    for (const auto& r : a.edges) {
        EXPECT_GE(r.points.size(), 3u);
        double s = ring_signed_area(r);
        if (r.hole)
            EXPECT_GE(s, 0.0);
        else
            EXPECT_LE(s, 0.0);
        for (size_t i = 0; i < r.points.size(); ++i)
            for (size_t j = i + 1; j < r.points.size(); ++j)
                EXPECT_FALSE(r.points[i] == r.points[j]);
    }
}

TEST(AreaBoolean, OverlappingSquares)
{
    const area a = Square(0, 0, 2, 2), b = Square(1, 1, 3, 3);
    area u = area_union(a, b);
    ASSERT_EQ(1u, u.edges.size());
    EXPECT_EQ(8u, u.edges[0].points.size());
    EXPECT_FALSE(u.edges[0].hole);
    EXPECT_NEAR(-7.0, Total(u), 1e-12);
    CheckConvention(u);

    area i = area_intersection(a, b);
    ASSERT_EQ(1u, i.edges.size());
    EXPECT_NEAR(-1.0, Total(i), 1e-12);
    CheckConvention(i);

    area x = area_xor(a, b);
    EXPECT_NEAR(-6.0, Total(x), 1e-12);
    CheckConvention(x);
    EXPECT_TRUE(area_xor(a, a).empty());
    EXPECT_TRUE(area_intersection(a, Square(5, 5, 6, 6)).empty());
    EXPECT_FALSE(areas_intersect(a, Square(5, 5, 6, 6)));
    EXPECT_TRUE(areas_intersect(a, b));
}

TEST(AreaBoolean, DifferenceMakesAHole)
{
    area d = area_difference(Square(0, 0, 4, 4), Square(1, 1, 2, 2));
    ASSERT_EQ(2u, d.edges.size());
    int holes = 0;
    for (const auto& r : d.edges)
        holes += r.hole;
    EXPECT_EQ(1, holes);
    EXPECT_NEAR(15.0, area_net_area(d), 1e-12);
    CheckConvention(d);
}

TEST(AreaBoolean, EmptyOperandsAndAliasing)
{
    const area sq = Square(0, 0, 1, 1), none;
    area u = area_union(sq, none);
    ASSERT_EQ(1u, u.edges.size());
    EXPECT_EQ(4u, u.edges[0].points.size());
    EXPECT_LT(ring_signed_area(u.edges[0]), 0.0);
    EXPECT_EQ(1u, area_difference(sq, none).edges.size());
    EXPECT_TRUE(area_intersection(sq, none).empty());
    EXPECT_TRUE(area_difference(none, sq).empty());

    area twice = sq;
    twice.edges.push_back(sq.edges[0]); // duplicate rings cancel by even-odd
    EXPECT_TRUE(area_union(twice, none).empty());

    area self = Square(0, 0, 2, 2);
    const area other = Square(1, 1, 3, 3);
    area fresh = area_union(self, other);
    combine_areas(area_op_union, self, other, self);
    ASSERT_EQ(fresh.edges.size(), self.edges.size());
    EXPECT_EQ(fresh.edges[0].points, self.edges[0].points);

    const area shared = Square(2, 0, 4, 2);
    area joined = area_union(Square(0, 0, 2, 2), shared);
    ASSERT_EQ(1u, joined.edges.size());
    EXPECT_NEAR(8.0, area_net_area(joined), 1e-12);
}

TEST(AreaBoolean, SelfCrossingRingsFollowTheEvenOddRule)
{
    area bow;
    bow.edges.push_back({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, false});
    area u = area_union(bow, area());
    ASSERT_EQ(2u, u.edges.size());
    for (const auto& r : u.edges) {
        EXPECT_EQ(3u, r.points.size());
        EXPECT_NEAR(-1.0, ring_signed_area(r), 1e-12);
    }
    CheckConvention(u);
}

TEST(AreaQueries, NetAreaComplementAndOrientation)
{
    area a = area_difference(Square(0, 0, 4, 4), Square(1, 1, 2, 2));
    EXPECT_TRUE(area_is_bounded(a));
    area c = area_complement(a);
    EXPECT_NEAR(-15.0, area_net_area(c), 1e-12);
    EXPECT_FALSE(area_is_bounded(c));
    orient_area(a);
    for (const auto& r : a.edges)
        EXPECT_EQ(!r.hole, ring_signed_area(r) > 0);
    EXPECT_TRUE(area_is_bounded(area()));
}
} // namespace
