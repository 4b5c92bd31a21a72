/*
 * Checks the free functions that classify points, segments and whole outlines against a
 * CRealPolygon. The shapes are small squares, a diamond and triangles, whose coordinates are
 * simple enough for many results to be compared exactly. Much of the effort goes into boundary
 * cases, such as points on an edge, crossings at a vertex and collinear input, because the
 * functions treat these by fixed conventions that callers can come to rely on.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "libraries/geometry/PolygonPredicates.h"

namespace
{
using P = sPolygonPoint;

CRealPolygon Make(std::initializer_list<std::pair<double, double>> pts)
{
    CRealPolygon p;
    for (auto [x, y] : pts)
        p.Add(x, y, 0.0);
    return p;
}

TEST(PolygonPredicates, PointInPolygonWithBoundaryFlag)
{
    const CRealPolygon square = Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    struct Case
    {
        double x, y;
        int flagSet, flagClear;
    };
    // The flag decides whether the bottom, top and left edges and the corner (1, 1) count as
    // inside. The right edge stays outside with either value.
    const Case cases[] = {
        {0.5, 0.5, 1, 1}, {0.5, 0, 1, 0}, {0.5, 1, 1, 0}, {0, 0.5, 1, 0},
        {1, 0.5, 0, 0},   {2, 0.5, 0, 0}, {1, 1, 1, 0},   {-0.1, 0.5, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.flagSet, PointInPolygon(square, P(c.x, c.y, 0), 1)) << c.x << "," << c.y;
        EXPECT_EQ(c.flagClear, PointInPolygon(square, P(c.x, c.y, 0), 0)) << c.x << "," << c.y;
    }
    // The centre is level with the vertices (1, 0) and (-1, 0), so a horizontal ray through it
    // meets a vertex, which must not be counted twice.
    const CRealPolygon diamond = Make({{0, -1}, {1, 0}, {0, 1}, {-1, 0}});
    EXPECT_EQ(1, PointInPolygon(diamond, P(0, 0, 0), 1));
    EXPECT_EQ(1, PointInPolygon(diamond, P(0, 0, 0), 0));
    // Two vertices enclose nothing, so even a point on the line between them is outside.
    EXPECT_EQ(0, PointInPolygon(Make({{0, 0}, {1, 1}}), P(0.5, 0.5, 0), 1));

    EXPECT_TRUE(PointInPolygonWinding(diamond, P(0, 0, 0)));
    // (0.8, 0.8) is within the diamond's bounding box but beyond its edge, as 0.8 + 0.8 exceeds 1.
    EXPECT_FALSE(PointInPolygonWinding(diamond, P(0.8, 0.8, 0)));
    // This outline runs clockwise and the diamond counter-clockwise; the winding test must accept
    // both.
    EXPECT_TRUE(PointInPolygonWinding(Make({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), P(0.5, 0.5, 0)));
}

TEST(PolygonPredicates, SegmentCrossingsWithAnOutline)
{
    const CRealPolygon square = Make({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    std::vector<P> pts;
    EXPECT_EQ(2, IntersectSegmentWithOutline(square, P(1, -1, 0), P(1, 3, 0), pts));
    EXPECT_EQ(1.0, pts[0].x);
    EXPECT_EQ(0.0, pts[0].y);
    // Through the middle vertex (2, 0) of the outline: once, not twice.
    pts.clear();
    EXPECT_EQ(2, IntersectSegmentWithOutline(square, P(3, -1, 0), P(-1, 3, 0), pts));
    EXPECT_EQ(2.0, pts[0].x);
    EXPECT_EQ(0.0, pts[1].x);
    EXPECT_EQ(2.0, pts[1].y);

    P out(9, 9, 9);
    // Collinear segments that overlap have no single crossing, so the result is 0 and the output
    // point keeps its old values.
    EXPECT_EQ(0, IntersectSegments(P(0, 0, 0), P(2, 0, 0), P(1, 0, 0), P(3, 0, 0), out));
    EXPECT_EQ(9.0, out.x);
    // Classes relative to the first segment (0, 0) to (2, 0): 1 crosses inside both, 2 and 3 meet
    // its start and end, 4 and 5 have the second segment's start or end on it, 0 misses.
    const std::pair<std::pair<P, P>, int> cases[] = {
        {{P(1, -1, 0), P(1, 1, 0)}, 1}, {{P(0, -1, 0), P(0, 1, 0)}, 2}, {{P(2, -1, 0), P(2, 1, 0)}, 3},
        {{P(1, 0, 0), P(1, 1, 0)}, 4},  {{P(1, -1, 0), P(1, 0, 0)}, 5}, {{P(5, -1, 0), P(5, 1, 0)}, 0},
    };
    for (const auto& [seg, cls] : cases)
        EXPECT_EQ(cls, IntersectSegments(P(0, 0, 0), P(2, 0, 4), seg.first, seg.second, out));
    IntersectSegments(P(0, 0, 0), P(2, 0, 4), P(1, -1, 0), P(1, 1, 0), out);
    // The height comes from the first segment: halfway between 0 and 4 is 2, although the second
    // lies at 0.
    EXPECT_EQ(2.0, out.z);
}

TEST(PolygonPredicates, OverlapContainmentAndIntersection)
{
    const CRealPolygon unit = Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const CRealPolygon moved = Make({{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}});
    const CRealPolygon big = Make({{-1, -1}, {3, -1}, {3, 3}, {-1, 3}});
    const CRealPolygon far = Make({{5, 5}, {6, 5}, {6, 6}});
    const CRealPolygon cross = Make({{-1, 0.4}, {2, 0.4}, {2, 0.6}, {-1, 0.6}});
    EXPECT_TRUE(PolygonsOverlap(unit, moved));
    EXPECT_TRUE(PolygonsOverlap(unit, cross)); // no vertex inside the other, edges cross
    EXPECT_FALSE(PolygonsOverlap(unit, far));
    EXPECT_TRUE(PolygonContains(big, unit));
    EXPECT_FALSE(PolygonContains(unit, big));
    // A vertex on the left edge, at (0, 0.2), is enough to deny containment.
    EXPECT_FALSE(PolygonContains(unit, Make({{0, 0.2}, {0.5, 0.2}, {0.5, 0.8}})));

    CRealPolygon common;
    ASSERT_TRUE(IntersectPolygons(unit, moved, common));
    std::vector<std::pair<double, double>> got;
    for (const auto& p : common.GetPoints())
        got.emplace_back(p.x, p.y);
    // The comparison is exact and includes the order, counter-clockwise from (1, 0.5).
    EXPECT_EQ((std::vector<std::pair<double, double>>{{1, 0.5}, {1, 1}, {0.5, 1}, {0.5, 0.5}}), got);
    EXPECT_FALSE(IntersectPolygons(unit, far, common));
    // A failed intersection empties the output, which still held the four points of the previous
    // call.
    EXPECT_EQ(0, common.GetCount());
}

TEST(PolygonPredicates, ConvexOrderingAndDiameter)
{
    // These points form a real triangle, but they differ by no more than 0.000004 and are treated
    // as one point, which leaves no polygon.
    std::vector<P> same = {P(1, 1, 0), P(1.000004, 1, 0), P(1, 0.999996, 0)};
    OrderAsConvexPolygon(same);
    EXPECT_TRUE(same.empty());
    std::vector<P> line = {P(0, 0, 0), P(1, 1, 0), P(2, 2, 0)};
    OrderAsConvexPolygon(line);
    EXPECT_TRUE(line.empty());
    // The input order crosses itself and includes an inner point. The result drops (0.5, 0.5) and
    // runs counter-clockwise, hence the positive area.
    std::vector<P> square = {P(0, 0, 0), P(1, 1, 0), P(1, 0, 0), P(0, 1, 0), P(0.5, 0.5, 0)};
    OrderAsConvexPolygon(square);
    ASSERT_EQ(4u, square.size());
    CRealPolygon poly;
    for (const auto& p : square)
        poly.Add(p.x, p.y, 0);
    EXPECT_DOUBLE_EQ(1.0, poly.GetSignedArea());

    // The diameter is the largest distance between two vertices, here (0, 0) to (3, 4).
    EXPECT_DOUBLE_EQ(5.0, PolygonDiameter(Make({{0, 0}, {3, 0}, {3, 4}})));
    EXPECT_EQ(0.0, PolygonDiameter(Make({{1, 1}})));
}
} // namespace
