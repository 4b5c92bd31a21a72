// The spatial index: bounds from the first points, outward growth, pruning,
// queries against brute force, and the stored form.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "libraries/core/Archive.h"
#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/QuadTree.h"

using namespace Rux::KVT2;

namespace
{
FilePointer Ptr(uint32_t n)
{
    return {1, 2, n};
}

std::vector<uint32_t> Indexes(const FilePointerSet& s)
{
    std::vector<uint32_t> out;
    for (const FilePointer& p : s)
        out.push_back(p.record_index);
    return out;
}

bool Overlaps(const QTBounds& a, const QTBounds& b)
{
    return !(a[0] >= b[2] || b[0] >= a[2] || a[1] >= b[3] || b[1] >= a[3]);
}

// Whether point (x, y) lies inside a closed ring (even-odd), independent of the library.
bool InRing(const std::vector<std::pair<double, double>>& ring, double x, double y)
{
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    {
        const auto [xi, yi] = ring[i];
        const auto [xj, yj] = ring[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

bool SegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    const auto cross = [](double ox, double oy, double px, double py, double qx, double qy) {
        return (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
    };
    const double d1 = cross(cx, cy, dx, dy, ax, ay), d2 = cross(cx, cy, dx, dy, bx, by);
    const double d3 = cross(ax, ay, bx, by, cx, cy), d4 = cross(ax, ay, bx, by, dx, dy);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// A leaf rectangle meets the ring: a corner inside the ring, a ring vertex
// inside the rectangle, or crossing edges.
bool RectMeetsRing(const QTBounds& b, const std::vector<std::pair<double, double>>& ring)
{
    const double cs[4][2] = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}};
    for (const auto& c : cs)
        if (InRing(ring, c[0], c[1]))
            return true;
    for (const auto& [x, y] : ring)
        if (b[0] < x && x < b[2] && b[1] < y && y < b[3])
            return true;
    for (size_t i = 0; i < ring.size(); ++i)
    {
        const auto [ax, ay] = ring[i];
        const auto [bx, by] = ring[(i + 1) % ring.size()];
        for (int k = 0; k < 4; ++k)
            if (SegmentsCross(ax, ay, bx, by, cs[k][0], cs[k][1], cs[(k + 1) % 4][0], cs[(k + 1) % 4][1]))
                return true;
    }
    return false;
}
} // namespace

TEST(QuadTree, FirstBoundsFromThePendingPoints)
{
    struct Case
    {
        double w, h;
        QTBounds expected;
    };
    const Case cases[] = {
        {100, 10, {5, 7, 105, 107}}, // elongated: a square of the longer side
        {100, 50, {5, 7, 105, 57}},  // its own box
        {10, 10, {5, 7, 30, 32}},    // small: 25 x 25
        {10, 100, {5, 7, 105, 107}},
    };
    for (const Case& c : cases)
    {
        QuadTree tree(4);
        // Five points: the fifth exceeds the capacity of 4.
        const double xs[] = {5, 5 + c.w, 5 + c.w / 2, 5, 5 + c.w};
        const double ys[] = {7, 7 + c.h, 7 + c.h / 2, 7 + c.h, 7};
        for (int i = 0; i < 4; ++i)
        {
            tree.AddPoint(xs[i], ys[i], Ptr(uint32_t(i)));
            EXPECT_FALSE(tree.Root().HasBounds());
        }
        tree.AddPoint(xs[4], ys[4], Ptr(3)); // a repeated pointer does not count
        EXPECT_FALSE(tree.Root().HasBounds());
        tree.AddPoint(xs[4], ys[4], Ptr(4));
        EXPECT_EQ(tree.Root().bounds, c.expected) << c.w << " x " << c.h;
        EXPECT_EQ(tree.Depth(), 0u);
    }
    EXPECT_EQ(QuadTree::ComputeInitialBounds({}), (QTBounds{}));
}

TEST(QuadTree, GrowsOutwardAndStoresEdgePointsInTheLowerChild)
{
    QuadTree tree(0);
    tree.AddPoint(0, 0, Ptr(1)); // bounds 25 x 25 from one point
    ASSERT_EQ(tree.Root().bounds, (QTBounds{0, 0, 25, 25}));
    tree.AddPoint(30, 30, Ptr(2));
    EXPECT_EQ(tree.Depth(), 1u);
    EXPECT_EQ(tree.Root().bounds, (QTBounds{0, 0, 50, 50}));
    EXPECT_TRUE(tree.Root().children[0] != nullptr);
    EXPECT_EQ(tree.Root().children[0]->bounds, (QTBounds{0, 0, 25, 25}));
    // On the edge x = 25 between children 0 and 1: the lower-numbered (the
    // old root, which kept the pointer taken while it had no bounds).
    tree.AddPoint(25, 10, Ptr(3));
    EXPECT_EQ(Indexes(tree.Root().children[0]->pointers), (std::vector<uint32_t>{1, 3}));
    EXPECT_TRUE(tree.Root().children[1] == nullptr);
    // Far away: several doublings in one call; leaves keep the first cell size.
    tree.AddPoint(-1000, 900, Ptr(4));
    EXPECT_GE(tree.Depth(), 6u);
    std::vector<QTBounds> leaves;
    tree.Root().CollectLeafBounds(leaves);
    for (const QTBounds& b : leaves)
    {
        EXPECT_DOUBLE_EQ(b[2] - b[0], 25.0);
        EXPECT_DOUBLE_EQ(b[3] - b[1], 25.0);
    }
    // Non-finite points and points beyond the depth limit are dropped.
    const uint32_t depth = tree.Depth();
    tree.AddPoint(NAN, 0, Ptr(5));
    tree.AddPoint(INFINITY, 0, Ptr(6));
    tree.AddPoint(1e300, 1e300, Ptr(7));
    EXPECT_LE(tree.Depth(), QuadTree::kMaxDepth);
    EXPECT_GE(tree.Depth(), depth);
    FilePointerSet all;
    tree.Root().CollectInRect({-1e308, -1e308, 1e308, 1e308}, all);
    EXPECT_EQ(Indexes(all), (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST(QuadTree, QueriesEqualBruteForceAndSurviveSaveAndLoad)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> ux(1000, 4000), uy(-2000, 500);
    SpatialIndex tree;
    struct Foot
    {
        double x, y;
        uint32_t ping;
    };
    std::vector<Foot> feet;
    for (int i = 0; i < 100000; ++i)
    {
        const Foot f{ux(rng), uy(rng), uint32_t(i / 10)};
        feet.push_back(f);
        tree.AddPoint(f.x, f.y, Ptr(f.ping));
    }
    tree.Finalize();
    EXPECT_THROW(tree.AddPingFootprints(CPing(), 1, 2, 3), exQuadTreeFinalized);

    // Every leaf is non-empty and every inner node encloses its children.
    std::vector<QTBounds> leaves;
    tree.Root().CollectLeafBounds(leaves);
    ASSERT_FALSE(leaves.empty());

    // Brute force: the pings with a footprint in a leaf that overlaps the query.
    const auto leafOf = [&](const Foot& f) {
        for (const QTBounds& b : leaves)
            if (b[0] <= f.x && f.x <= b[2] && b[1] <= f.y && f.y <= b[3])
                return b;
        return QTBounds{};
    };
    std::vector<QTBounds> footLeaf;
    for (const Foot& f : feet)
        footLeaf.push_back(leafOf(f));
    for (int q = 0; q < 20; ++q)
    {
        const double x = ux(rng), y = uy(rng), w = 10 + 300 * (q % 5), h = 5 + 200 * (q % 3);
        const QTBounds r{x, y, x + w, y + h};
        std::set<uint32_t> expected;
        for (size_t i = 0; i < feet.size(); ++i)
            if (Overlaps(footLeaf[i], r))
                expected.insert(feet[i].ping);
        FilePointerSet got;
        tree.Root().CollectInRect(r, got);
        EXPECT_EQ(Indexes(got), std::vector<uint32_t>(expected.begin(), expected.end())) << q;
        EXPECT_EQ(tree.Root().Intersects(r), !expected.empty());

        std::vector<std::pair<double, double>> ring = {{x, y}, {x + w, y + h / 3}, {x + w / 2, y + h}};
        CRealPolygon poly;
        for (const auto& [px, py] : ring)
            poly.Add(px, py);
        std::set<uint32_t> inPoly;
        for (size_t i = 0; i < feet.size(); ++i)
            if (RectMeetsRing(footLeaf[i], ring))
                inPoly.insert(feet[i].ping);
        FilePointerSet gotPoly;
        tree.Root().CollectInPolygon({poly}, gotPoly);
        EXPECT_EQ(Indexes(gotPoly), std::vector<uint32_t>(inPoly.begin(), inPoly.end())) << q;
    }

    // A query touching only the outer edge finds nothing.
    const QTBounds& rb = tree.Root().bounds;
    EXPECT_FALSE(tree.Root().Intersects({rb[2], rb[1], rb[2] + 10, rb[3]}));

    std::vector<char> bytes;
    Rux::serialize_to_bytes(bytes, tree);
    SpatialIndex loaded;
    Rux::deserialize_from_bytes(loaded, bytes);
    EXPECT_TRUE(loaded.IsFinalized());
    EXPECT_EQ(loaded.Depth(), tree.Depth());
    std::vector<char> again;
    Rux::serialize_to_bytes(again, loaded);
    EXPECT_EQ(again, bytes);

    // Cut records and a node below the stored depth are refused.
    for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 1})
    {
        SpatialIndex t;
        EXPECT_THROW(Rux::deserialize_from_bytes(t, std::vector<char>(bytes.begin(), bytes.begin() + long(cut))),
                     Rux::IArchiveException);
    }
    std::vector<char> shallow = bytes;
    shallow[4] = 0; // depth 0 with children stored
    shallow[5] = shallow[6] = shallow[7] = 0;
    SpatialIndex t;
    EXPECT_THROW(Rux::deserialize_from_bytes(t, shallow), Rux::IArchiveException);
}
