/*
 * Checks boolean operations and queries on areas against figures worked out by hand. Square and
 * Box build areas of one ring, Total adds up signed ring areas, and CheckConvention tests the form
 * expected of boolean results: outer rings clockwise with a negative signed area, holes the other
 * way round. Square draws its ring counter-clockwise, so the tests also show that the operations
 * turn rings to their own convention.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <tuple>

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

// The hole flag is not looked at: in a boolean result a hole has the opposite sign and so already
// takes away from its outer ring.
double Total(const area& a)
{
    double s = 0;
    for (const auto& r : a.edges)
        s += ring_signed_area(r);
    return s;
}

void CheckConvention(const area& a)
{
    for (const auto& r : a.edges)
    {
        EXPECT_GE(r.points.size(), 3u);
        double s = ring_signed_area(r);
        if (r.hole)
            EXPECT_GE(s, 0.0);
        else
            EXPECT_LE(s, 0.0);
        // Each pair is compared once and exactly, so a ring that repeats its first point at the
        // end fails too.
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
    // Three corners of each square remain, and the crossings (2, 1) and (1, 2) make eight. The
    // area is 4 + 4 - 1 = 7, negative because the ring is clockwise.
    EXPECT_EQ(8u, u.edges[0].points.size());
    EXPECT_FALSE(u.edges[0].hole);
    EXPECT_NEAR(-7.0, Total(u), 1e-12);
    CheckConvention(u);

    area i = area_intersection(a, b);
    ASSERT_EQ(1u, i.edges.size());
    EXPECT_NEAR(-1.0, Total(i), 1e-12);
    CheckConvention(i);

    area x = area_xor(a, b);
    // Each square keeps 4 - 1 = 3. The two parts meet at (2, 1) and (1, 2), and the number of
    // rings is not tested, only the total.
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
    // area_net_area counts outer rings as positive, unlike Total: 16 - 1 = 15.
    EXPECT_NEAR(15.0, area_net_area(d), 1e-12);
    CheckConvention(d);
}

TEST(AreaBoolean, EmptyOperandsAndAliasing)
{
    const area sq = Square(0, 0, 1, 1), none;
    // Even with nothing to add, the union must turn the counter-clockwise input ring clockwise.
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
    // The result is also the first operand, so the operand must not be lost before it has been
    // used. The outcome has to match the union made into a fresh object, point for point.
    combine_areas(area_op_union, self, other, self);
    ASSERT_EQ(fresh.edges.size(), self.edges.size());
    EXPECT_EQ(fresh.edges[0].points, self.edges[0].points);

    // The squares share the whole edge x = 2, which must vanish: one ring of area 4 + 4 = 8.
    const area shared = Square(2, 0, 4, 2);
    area joined = area_union(Square(0, 0, 2, 2), shared);
    ASSERT_EQ(1u, joined.edges.size());
    EXPECT_NEAR(8.0, area_net_area(joined), 1e-12);
}

// Rings the overlay cannot resolve - coordinates that are not finite, or too large for its integer
// rescaling - are reported as malformed, never as another kind of failure.
TEST(AreaBoolean, UnresolvableCoordinatesAreMalformed)
{
    const area unit = Square(0, 0, 1, 1);
    const struct
    {
        const char* name;
        area far;
    } cases[] = {
        {"not a number", Square(0, 0, std::nan(""), 1)},
        {"infinite", Square(0, 0, INFINITY, 1)},
        {"beyond the rescaling", Square(-1e300, -1e300, 1e300, 1)},
        {"one huge corner", Square(0, 0, 1, 1e305)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // This stays true when the call returns normally as well; only an exception of another
        // type fails the case.
        bool reported = true;
        try
        {
            (void)area_intersection(c.far, unit);
        }
        catch (const std::runtime_error&)
        {}
        catch (...)
        {
            reported = false;
        }
        EXPECT_TRUE(reported);
    }
}

TEST(AreaBoolean, SelfCrossingRingsFollowTheEvenOddRule)
{
    area bow;
    // The ring crosses itself at (1, 1). Its two triangles wind in opposite directions, so their
    // signed areas cancel as drawn, yet each must come back clockwise with an area of 1.
    bow.edges.push_back({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, false});
    area u = area_union(bow, area());
    ASSERT_EQ(2u, u.edges.size());
    for (const auto& r : u.edges)
    {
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
    // The complement has no finite size, so its net area is that of the part left out, negated.
    EXPECT_NEAR(-15.0, area_net_area(c), 1e-12);
    EXPECT_FALSE(area_is_bounded(c));
    orient_area(a);
    // orient_area leaves the opposite of the boolean convention: outer rings positive, holes not.
    for (const auto& r : a.edges)
        EXPECT_EQ(!r.hole, ring_signed_area(r) > 0);
    EXPECT_TRUE(area_is_bounded(area()));
}
} // namespace

namespace
{
using namespace Rux::cg;

// The corners run counter-clockwise whatever the hole flag says.
area Box(double x0, double y0, double x1, double y1, bool hole = false)
{
    area a;
    a.edges.push_back({{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, hole});
    return a;
}

TEST(AreaQueries, ContainmentWithOpenAndClosedBoundaries)
{
    // The first flag, when set, shuts out points on the outer boundary; the second, when set, lets
    // in points on the edge of a hole.
    const area sq = Box(0, 0, 1, 1);
    EXPECT_TRUE(area_contains({0.5, 0.5}, sq, false, false));
    EXPECT_TRUE(area_contains({0, 0.5}, sq, false, false));
    EXPECT_FALSE(area_contains({0, 0.5}, sq, true, false));
    EXPECT_FALSE(area_contains({2, 2}, sq, false, false));
    EXPECT_FALSE(area_contains({0.5, 0.5}, area(), false, false));

    area holed = Box(-5, -5, 5, 5);
    holed.edges.push_back(Box(0, 0, 1, 1, true).edges[0]);
    EXPECT_FALSE(area_contains({0.5, 0.5}, holed, false, false));
    EXPECT_FALSE(area_contains({1, 0.5}, holed, false, false));
    EXPECT_TRUE(area_contains({1, 0.5}, holed, false, true));

    area comp = area_complement(sq);
    EXPECT_TRUE(area_contains({50, 50}, comp, false, false));
    EXPECT_FALSE(area_contains({0.5, 0.5}, comp, false, false));

    // A ray through a vertex counts once.
    area diamond;
    diamond.edges.push_back({{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}, false});
    EXPECT_TRUE(ring_contains({0.5, 0}, diamond.edges[0]));
    EXPECT_FALSE(ring_contains({1.5, 0}, diamond.edges[0]));
    EXPECT_TRUE(ring_touches({1, 0}, diamond.edges[0]));
    EXPECT_TRUE(ring_touches({0.5, 0.5}, diamond.edges[0]));
    // The point lies on the edge from (1, 0) to (0, 1): ring_touches reports it, while
    // ring_contains does not count it here.
    EXPECT_FALSE(ring_contains({0.5, 0.5}, diamond.edges[0]));
    EXPECT_EQ(4u, area_vertices(diamond).size());
}

TEST(AreaQueries, PolygonsGroupHolesWithTheirOuterRings)
{
    // Clockwise outer rings, counter-clockwise holes, in the engine's convention.
    auto ring = [](double a, double b, bool hole) {
        area::edge e;
        e.hole = hole;
        e.points = hole ? std::vector<point>{{a, a}, {b, a}, {b, b}, {a, b}}
                        : std::vector<point>{{a, a}, {a, b}, {b, b}, {b, a}};
        return e;
    };
    area a;
    // The rings are nested four deep. The hole from 4 to 6 lies inside both outer rings and must
    // go to the nearer one, from 3 to 7. The inner polygon is expected first, each with its outer
    // ring at index 0.
    a.edges = {ring(0, 10, false), ring(1, 9, true), ring(3, 7, false), ring(4, 6, true)};
    auto polys = area_polygons(a);
    ASSERT_EQ(2u, polys.size());
    ASSERT_EQ(2u, polys[0].size());
    EXPECT_EQ(3.0, polys[0][0].points[0].x);
    EXPECT_EQ(4.0, polys[0][1].points[0].x);
    EXPECT_EQ(0.0, polys[1][0].points[0].x);
    EXPECT_EQ(1.0, polys[1][1].points[0].x);
}

TEST(AreaQueries, SnapCleanAndGrow)
{
    area a = Box(0, 0, 2, 2);
    // The corner (1, -0.0005) is within 0.001 of the square's bottom edge, so the square gains a
    // fifth vertex there, between (0, 0) and (2, 0).
    a.edges.push_back({{{1, -0.0005}, {1.5, -1}, {0.5, -1}}, false});
    snap_area_vertices(a, 0.001);
    ASSERT_EQ(5u, a.edges[0].points.size());
    EXPECT_EQ(1.0, a.edges[0].points[1].x);
    area b = Box(0, 0, 2, 2);
    // Here the near point is 0.0005 from the existing corner (2, 0), so no vertex is added.
    b.edges.push_back({{{2.0005, 0}, {3, 0}, {3, 1}}, false});
    snap_area_vertices(b, 0.001);
    EXPECT_EQ(4u, b.edges[0].points.size());

    area c;
    // (1, 0) lies on the line between its neighbours and goes. A ring made only of such points
    // disappears altogether.
    c.edges.push_back({{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, false});
    clean_area(c, 1e-15);
    ASSERT_EQ(1u, c.edges.size());
    EXPECT_EQ(4u, c.edges[0].points.size());
    area tri;
    tri.edges.push_back({{{0, 0}, {1, 0}, {2, 0}}, false});
    clean_area(tri, 1e-15);
    EXPECT_TRUE(tri.empty());

    // Growing the unit square by 1 gives sides from -1 to 2 and an area of 9; by -0.25 it gives
    // 0.25 to 0.75 and 0.25. Corners stay sharp, and their order is left open.
    for (auto [d, lo, hi] : {std::tuple{1.0, -1.0, 2.0}, std::tuple{-0.25, 0.25, 0.75}})
    {
        area g = Box(0, 0, 1, 1);
        grow_area(g, d);
        ASSERT_EQ(1u, g.edges.size());
        for (const auto& p : g.edges[0].points)
        {
            EXPECT_TRUE(std::fabs(p.x - lo) < 1e-9 || std::fabs(p.x - hi) < 1e-9);
            EXPECT_TRUE(std::fabs(p.y - lo) < 1e-9 || std::fabs(p.y - hi) < 1e-9);
        }
        EXPECT_NEAR((hi - lo) * (hi - lo), area_net_area(g), 1e-9);
    }
}
} // namespace
