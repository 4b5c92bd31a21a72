/*
 * Tests the triangulation by what must hold for its output, not by stored triangles.
 * CheckTriangulation takes the coordinates and the finished object and looks at orientation,
 * circumcircles, twin half-edges and total area; the tests give it small, duplicate, grid and
 * random points. Triangle counts worked out separately show that no part is missing. The
 * coordinate vectors are named variables because the object keeps a reference to them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "libraries/geometry/delaunay_triangulation.h"

namespace
{
using Rux::cg::delaunay_triangulation;
constexpr uint32_t Invalid = delaunay_triangulation::invalid_index;

// Negative when p lies to the right of the line from a to b, so a clockwise triangle gives minus
// twice its area.
double Cross(const std::vector<double>& c, uint32_t a, uint32_t b, uint32_t p)
{
    return (c[2 * b] - c[2 * a]) * (c[2 * p + 1] - c[2 * a + 1]) -
           (c[2 * b + 1] - c[2 * a + 1]) * (c[2 * p] - c[2 * a]);
}

// Independent checks: clockwise triangles, twin half-edges that agree, no point strictly inside any
// circumcircle (brute force), and triangle areas that add up to the hull's area.
void CheckTriangulation(const std::vector<double>& c, const delaunay_triangulation& d)
{
    const auto& t = d.triangle_corners;
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(t.size(), d.opposite_half_edge.size());
    ASSERT_EQ(0u, t.size() % 3);
    double area = 0.0;
    for (size_t k = 0; k < t.size(); k += 3)
    {
        double cr = Cross(c, t[k], t[k + 1], t[k + 2]);
        EXPECT_LT(cr, 0.0) << "triangle " << k / 3 << " is not clockwise";
        area += -cr;
        // Circumcircle by the textbook formula.
        const double ax = c[2 * t[k]], ay = c[2 * t[k] + 1], bx = c[2 * t[k + 1]], by = c[2 * t[k + 1] + 1];
        const double cx = c[2 * t[k + 2]], cy = c[2 * t[k + 2] + 1];
        // Apart from rounding this is twice the cross product, so it nears zero only for flat
        // triangles.
        const double dd = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
        const double ux =
            ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) + (cx * cx + cy * cy) * (ay - by)) / dd;
        const double uy =
            ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) + (cx * cx + cy * cy) * (bx - ax)) / dd;
        const double r = std::hypot(ax - ux, ay - uy);
        // The triangle's own corners lie on the circle, as do the other corners of a grid cell;
        // the slack of 1e-9 of the radius lets them pass.
        for (size_t p = 0; p < c.size() / 2; ++p)
            EXPECT_GE(std::hypot(c[2 * p] - ux, c[2 * p + 1] - uy), r * (1 - 1e-9)) << "point " << p;
    }
    for (size_t e = 0; e < t.size(); ++e)
    {
        uint32_t o = d.opposite_half_edge[e];
        if (o == Invalid)
            continue;
        EXPECT_EQ(e, d.opposite_half_edge[o]);
        // The twin must end where e starts. The index wraps within the triangle: for o = 5 it is 5
        // - 2 + 0 = 3.
        EXPECT_EQ(t[e], t[o - o % 3 + (o + 1) % 3]);
    }
    EXPECT_NEAR(area, d.hull_area(), 1e-9 * std::max(1.0, area));
}

TEST(DelaunayTriangulation, SmallCases)
{
    const std::vector<double> tri = {0, 0, 1, 0, 0, 1};
    delaunay_triangulation d3(tri);
    ASSERT_EQ(3u, d3.triangle_corners.size());
    for (uint32_t h : d3.opposite_half_edge)
        EXPECT_EQ(Invalid, h);
    EXPECT_NEAR(1.0, d3.hull_area(), 1e-12);
    CheckTriangulation(tri, d3);

    const std::vector<double> square = {0, 0, 1, 0, 1, 1, 0, 1};
    delaunay_triangulation d4(square);
    ASSERT_EQ(6u, d4.triangle_corners.size());
    int shared = 0;
    for (uint32_t h : d4.opposite_half_edge)
        shared += h != Invalid;
    // The one diagonal is shared, and it is stored as two half-edges.
    EXPECT_EQ(2, shared);
    CheckTriangulation(square, d4);
}

TEST(DelaunayTriangulation, DegenerateInputsThrow)
{
    // Three equal points fail as a single point does, since the second must lie elsewhere. Two
    // points or a straight row get past that step but span no triangle.
    const std::pair<std::vector<double>, std::string> cases[] = {
        {{}, "could not find first point"},
        {{1, 1}, "could not find second point"},
        {{1, 1, 1, 1, 1, 1}, "could not find second point"},
        {{0, 0, 1, 1}, "not triangulation"},
        {{0, 0, 1, 1, 2, 2, 3, 3}, "not triangulation"},
    };
    for (const auto& [coords, message] : cases)
    {
        try
        {
            delaunay_triangulation d(coords);
            ADD_FAILURE() << "no error for " << message;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(message, e.what());
        }
    }
}

TEST(DelaunayTriangulation, DuplicatesNegativeCoordinatesAndOddLength)
{
    // Points 2 and 5 are equal, and so are 4 and 6, because 1e-17 is lost in rounding next to 9.5.
    // The final 7 has no partner.
    std::vector<double> c = {-10, -10, -9, -10, -9, -9, -10, -9, -9.5, -9.5, -9, -9, -9.5, -9.5 + 1e-17, 7};
    delaunay_triangulation d(c);
    std::multiset<uint32_t> used(d.triangle_corners.begin(), d.triangle_corners.end());
    EXPECT_TRUE(used.count(2) == 0 || used.count(5) == 0);
    EXPECT_TRUE(used.count(4) == 0 || used.count(6) == 0);
    // The five distinct points are a square's corners and its centre, which gives four triangles.
    EXPECT_EQ(4u * 3u, d.triangle_corners.size());
    std::vector<double> even(c.begin(), c.end() - 1);
    CheckTriangulation(even, d);
}

TEST(DelaunayTriangulation, GridAndRandomPointsAreDelaunay)
{
    std::vector<double> grid;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 9; ++j)
        {
            grid.push_back(i * 2.0);
            grid.push_back(j * 2.0);
        }
    delaunay_triangulation dg(grid);
    // 11 by 8 cells, two triangles each, three corners per triangle. The hull is 22 by 16, and
    // hull_area doubles it.
    EXPECT_EQ(2u * 11u * 8u * 3u, dg.triangle_corners.size());
    EXPECT_NEAR(2 * 22.0 * 16.0, dg.hull_area(), 1e-9);
    CheckTriangulation(grid, dg);

    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(-1000.0, 1000.0);
    std::vector<double> pts;
    for (int i = 0; i < 400; ++i)
    {
        pts.push_back(u(rng));
        pts.push_back(u(rng));
    }
    delaunay_triangulation dr(pts);
    CheckTriangulation(pts, dr);
    // Euler: 2n - 2 - h triangles for h hull points.
    size_t hull = 0;
    uint32_t e = dr.hull_first;
    // Follows the hull round until it is back at the start. With 20 hull points, for example, 778
    // triangles are due.
    do
    {
        ++hull;
        e = dr.hull_after[e];
    } while (e != dr.hull_first);
    EXPECT_EQ(2 * 400 - 2 - hull, dr.triangle_corners.size() / 3);
}
} // namespace
