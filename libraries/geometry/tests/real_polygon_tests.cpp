/*
 * Checks CRealPolygon itself: hull, containment, crossing, clean-up, offsetting, measures and the
 * archive format. Small literal outlines go in through MakeRealPolygon and come back through XY,
 * so whole vertex lists can be compared, order included. Several operations treat the outline as
 * an open chain without the edge from last vertex to first, while the area and the offset treat it
 * as closed; the expected values depend on that difference.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <tuple>
#include <initializer_list>
#include <utility>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/geometry/RealPolygon.h"

namespace
{
CRealPolygon MakeRealPolygon(std::initializer_list<std::pair<double, double>> pts)
{
    CRealPolygon p;
    for (auto [x, y] : pts)
        p.Add(x, y, 0.0);
    return p;
}

std::vector<std::pair<double, double>> XY(const CRealPolygon& p)
{
    std::vector<std::pair<double, double>> out;
    for (const auto& q : p.GetPoints())
        out.emplace_back(q.x, q.y);
    return out;
}

using V = std::vector<std::pair<double, double>>;

TEST(RealPolygon, ConvexHullKeepsSidePointsAndDropsRayDuplicates)
{
    CRealPolygon hull;
    // With three points the hull is the input unchanged, even in this clockwise order.
    CRealPolygon tri = MakeRealPolygon({{0, 0}, {0, 2}, {2, 0}});
    tri.ConvexHull(hull);
    EXPECT_EQ(XY(tri), XY(hull));

    // The hull runs counter-clockwise and ends with the pivot (0, 0). Seen from there (1, 2) has a
    // direction of its own, so it stays although it lies on the top side.
    MakeRealPolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 2}}).ConvexHull(hull);
    EXPECT_EQ((V{{2, 0}, {2, 2}, {1, 2}, {0, 2}, {0, 0}}), XY(hull));

    // (1, 0) and (2, 0) lie in the same direction from the pivot, so the farther one survives. The
    // same rule removes (1, 1) and (2, 2) in favour of (3, 3) below.
    MakeRealPolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}}).ConvexHull(hull);
    EXPECT_EQ((V{{2, 0}, {2, 2}, {0, 2}, {0, 0}}), XY(hull));

    MakeRealPolygon({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {3, 0}, {0, 3}}).ConvexHull(hull);
    EXPECT_EQ((V{{3, 0}, {3, 3}, {0, 3}, {0, 0}}), XY(hull));

    MakeRealPolygon({{0, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}, {2, 2}}).ConvexHull(hull);
    EXPECT_EQ((V{{4, 0}, {4, 4}, {0, 4}, {0, 0}}), XY(hull));
}

TEST(RealPolygon, ContainmentCountsBottomAndLeftEdgesOnly)
{
    CRealPolygon square = MakeRealPolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    // Left and bottom edges belong to the square, right and top do not, so two squares sharing an
    // edge would not both claim a point on it.
    const std::pair<std::pair<double, double>, bool> cases[] = {
        {{1, 1}, true}, {{0, 1}, true}, {{2, 1}, false}, {{1, 0}, true}, {{1, 2}, false}, {{3, 1}, false},
    };
    for (auto [pt, inside] : cases)
    {
        CRealPolygon test = MakeRealPolygon({pt});
        EXPECT_EQ(inside, square.ContainsAnyPointOf(test)) << pt.first << "," << pt.second;
    }
    // One inside point is enough, even when an earlier one is outside.
    EXPECT_TRUE(square.ContainsAnyPointOf(MakeRealPolygon({{5, 5}, {1, 1}})));
    // Its own vertices do not count as contained, (0, 0) included, although points along the left
    // and bottom edges do.
    EXPECT_FALSE(square.ContainsAnyPointOf(square));
    EXPECT_FALSE(MakeRealPolygon({{0, 0}, {2, 2}}).ContainsAnyPointOf(MakeRealPolygon({{1, 1}})));
}

TEST(RealPolygon, SegmentCrossingUsesTheOpenChain)
{
    CRealPolygon square = MakeRealPolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    EXPECT_TRUE(square.IsCrossedBySegment(1, -1, 1, 1));
    EXPECT_FALSE(square.IsCrossedBySegment(-1, 1, 1, 1));    // only the closing edge
    EXPECT_TRUE(square.IsCrossedBySegment(2, 1, 3, 1));      // touches at its end
    EXPECT_FALSE(square.IsCrossedBySegment(0.5, 0, 1.5, 0)); // parallel and overlapping
    using P = CRealPolygon::sRealPoint;
    EXPECT_TRUE(SegmentsIntersect(P(0, 0, 0), P(2, 2, 0), P(0, 2, 0), P(2, 0, 0)));
    // The carrying lines meet at (1, 1), but the second segment stops short at (0.9, 1.1).
    EXPECT_FALSE(SegmentsIntersect(P(0, 0, 0), P(1, 1, 0), P(0, 2, 0), P(0.9, 1.1, 0)));
}

TEST(RealPolygon, PseudoAngleRunsCounterClockwiseFromEast)
{
    using P = CRealPolygon::sRealPoint;
    // Coinciding points have no direction and give 0, the same as due east.
    const std::pair<P, double> cases[] = {{P(1, 0, 0), 0},    {P(0, 1, 0), 90}, {P(-1, 0, 0), 180},
                                          {P(0, -1, 0), 270}, {P(1, 1, 0), 45}, {P(0, 0, 0), 0}};
    for (auto [b, expected] : cases)
        EXPECT_DOUBLE_EQ(expected, PseudoAngle(P(0, 0, 0), b));
}

TEST(RealPolygon, CollinearRemovalAndGroupAveraging)
{
    CRealPolygon p = MakeRealPolygon({{0, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}});
    // The return value is the number of points removed; (1, 2) lies between (2, 2) and (0, 2).
    EXPECT_EQ(1, p.RemoveCollinearPoints());
    EXPECT_EQ((V{{0, 0}, {2, 0}, {2, 2}, {0, 2}}), XY(p));

    // Groups are consecutive runs of three. The leftover (9, 9) forms a shorter group and is
    // averaged over its own size, so it stays as it is.
    CRealPolygon g = MakeRealPolygon({{0, 0}, {3, 3}, {6, 6}, {1, 0}, {1, 1}, {1, 2}, {9, 9}});
    g.AverageGroups(3);
    EXPECT_EQ((V{{3, 3}, {1, 1}, {9, 9}}), XY(g));
}

TEST(RealPolygon, OffsetGrowsAndShrinksEitherOrientation)
{
    for (bool clockwise : {false, true})
    {
        SCOPED_TRACE(clockwise);
        CRealPolygon base = clockwise ? MakeRealPolygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}})
                                      : MakeRealPolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        // A positive distance grows the outline whichever way it runs: 1 gives a side of 3 and an
        // area of 9, and -0.25 gives a side of 0.5 and an area of 0.25.
        for (auto [d, lo, hi] : {std::tuple{1.0, -1.0, 2.0}, std::tuple{-0.25, 0.25, 0.75}})
        {
            CRealPolygon p = base;
            p.Offset(d);
            double x0, y0, x1, y1;
            ASSERT_TRUE(p.GetExtent(x0, y0, x1, y1));
            EXPECT_NEAR(lo, x0, 1e-9);
            EXPECT_NEAR(lo, y0, 1e-9);
            EXPECT_NEAR(hi, x1, 1e-9);
            EXPECT_NEAR(hi, y1, 1e-9);
            // A clockwise outline has negative area, so just the magnitude is compared.
            EXPECT_NEAR((hi - lo) * (hi - lo), std::fabs(p.GetSignedArea()), 1e-9);
        }
    }
    // A vertex on a straight stretch moves with its edges.
    CRealPolygon line = MakeRealPolygon({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}});
    line.Offset(1);
    EXPECT_NEAR(1.0, line[1].x, 1e-9);
    EXPECT_NEAR(-1.0, line[1].y, 1e-9);
}

TEST(RealPolygon, AreaLengthExtentAndHeights)
{
    CRealPolygon p = MakeRealPolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    EXPECT_DOUBLE_EQ(4.0, p.GetSignedArea());
    EXPECT_FALSE(p.IsClockwise());
    // Three sides of 2: the length leaves out the closing edge, whereas the area includes it.
    EXPECT_DOUBLE_EQ(6.0, p.GetLength());
    CRealPolygon empty;
    double a = 1, b = 2, c = 3, d = 4;
    EXPECT_FALSE(empty.GetExtent(a, b, c, d));
    // Without points the outputs keep the caller's values.
    EXPECT_EQ(1.0, a);
    double lo, hi, diff;
    empty.GetHeightRange(lo, hi, diff);
    EXPECT_EQ(DBL_MAX, lo);
    EXPECT_EQ(-DBL_MAX, hi);
    // With no heights the limits stay at their starting values, and -DBL_MAX - DBL_MAX overflows
    // to minus infinity.
    EXPECT_TRUE(std::isinf(diff) && diff < 0);
    EXPECT_FALSE(p.SetPoint(4, 0, 0, 0));
    CRealPolygon r;
    r.SetRectangle(1, 2, 3, 4);
    EXPECT_EQ((V{{1, 2}, {3, 2}, {3, 4}, {1, 4}}), XY(r));
    // Appending a polygon to itself must read the old four points while the list grows. Reversed,
    // the first one added is the former last, (1, 4).
    r.AppendPoints(r, true);
    EXPECT_EQ(8, r.GetCount());
    EXPECT_EQ(1.0, r[4].x);
    EXPECT_EQ(4.0, r[4].y);
}

TEST(RealPolygon, StreamUsesTheCountedSize)
{
    // 70000 does not fit in 16 bits, so the count is written as the two-byte mark 0xFFFF followed
    // by four bytes. Before it come four bytes of version, after it three doubles per point.
    CRealPolygon big(70000);
    big.SetPoint(69999, 1, 2, 3);
    std::vector<char> bytes;
    Rux::ByteVectorArchive out(bytes);
    big.save(out);
    ASSERT_EQ(4u + 2u + 4u + 70000u * 24u, bytes.size());
    EXPECT_EQ(char(0xFF), bytes[4]);
    EXPECT_EQ(char(0xFF), bytes[5]);
    uint32_t n = 0;
    std::memcpy(&n, &bytes[6], 4);
    EXPECT_EQ(70000u, n);
    CRealPolygon back;
    // The cast selects the archive constructor that takes a constant vector, used here for
    // reading.
    Rux::ByteVectorArchive in(static_cast<const std::vector<char>&>(bytes));
    back.load(in);
    ASSERT_EQ(70000, back.GetCount());
    EXPECT_EQ(3.0, back[69999].z);

    // Another version, or a count the stream does not hold, leaves the polygon as it was.
    for (size_t cut : {size_t(0), size_t(100)})
    {
        std::vector<char> bad(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(cut));
        if (cut == 0)
            bad[0] = 2;
        CRealPolygon keep = MakeRealPolygon({{1, 1}});
        Rux::ByteVectorArchive bin(static_cast<const std::vector<char>&>(bad));
        EXPECT_THROW(keep.load(bin), Rux::IArchiveException);
        EXPECT_EQ(1, keep.GetCount());
    }
}
} // namespace
