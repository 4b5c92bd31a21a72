/*
 * Checks how lines, arcs and splines are flattened into output points by a projecting visitor.
 * Each test passes elements through one projector, which cuts curves until the chords fit the
 * tolerance or a depth limit is reached, applies a coordinate function and can collect values per
 * vertex. Expected results come from closed formulas, from reference tables, or from measuring the
 * distance between the true curve and the chords. In geographic mode coordinates are longitude and
 * latitude in degrees, segments follow geodesics, and gaps between elements are filled.
 */
#include <cmath>
#include <iterator>
#include <numbers>

#include <gtest/gtest.h>

#include "libraries/canvas/geometry_projection.h"

namespace geometry_projection_tests
{
using namespace Rux::cad;
using draw2d::coordinate_function;
using draw2d::proj_wrapper;
using pt = Rux::vertex<double>;
using points = std::vector<pt>;
using projector = geom::geometry_projection<std::back_insert_iterator<points>, proj_wrapper>;

#include "libraries/canvas/tests/geodesic_reference.inc"

constexpr double pi = std::numbers::pi;

// Stands in for a map projection, so that the output can be compared directly with the input
// geometry.
const coordinate_function identity = [](const Rux::vertex3d<double, double>& p) { return p; };

// Every element through one visitor, as the elements of one line are.
points project(const std::vector<const geom::primitive*>& elements, double tolerance, bool geographic = false,
               draw2d::per_vertex_values* values = nullptr, const coordinate_function& f = identity)
{
    points out;
    // One projector serves all elements, because in geographic mode it has to remember where the
    // last one ended to join the next. `values` may be null when no per-vertex values are wanted.
    projector v(proj_wrapper(f), tolerance, std::back_inserter(out), values, geographic);
    for (const auto* e : elements)
        e->accept(v);
    return out;
}

geom::arc make_arc(double start, double end, double r, pt centre = {0, 0}, bool reverse = false)
{
    // Angles are azimuths: 0 points north and they grow clockwise, so a point is centre + r *
    // (sin, cos).
    return geom::arc(start, end, r, centre, reverse);
}

double distance_to_segment(const pt& p, const pt& a, const pt& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // A segment of zero length would divide by zero, so its start point is used. The clamp keeps
    // the nearest point between the two ends and off the extended line.
    const double t = len2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Metres between two geographic points a few kilometres apart or less.
double metres_apart(const pt& a, double lon, double lat)
{
    // Metres per degree along a meridian. A degree of longitude is shorter by the cosine of the
    // latitude.
    const double m = 111320.0;
    return std::hypot((a.x - lon) * m * std::cos(lat * pi / 180), (a.y - lat) * m);
}

TEST(GeometryProjection, PlanarPolylinesPassEveryVertexThroughTheFunction)
{
    geom::line l;
    // The repeated last vertex is deliberate: it must come through twice so that the values stay
    // matched to the vertices.
    l.vertices = {{0, 0}, {1, 2}, {3, 1}, {3, 1}};
    l.double_attributes[geom::kp_key] = {0, 1, 2, 3};
    geom::line_3d l3;
    l3.vertices = {{1, 1, 10}, {2, 2, 20}};
    // Uses z so that a lost height would show: (1, 1, 10) becomes (11, 2). Vertices of the flat
    // line go in with z at 0, so (1, 2) becomes (1, 4).
    const coordinate_function shift = [](const Rux::vertex3d<double, double>& p) {
        return Rux::vertex3d<double, double>{p.x + p.z, p.y * 2, p.z};
    };
    draw2d::per_vertex_values values;
    const auto out = project({&l, &l3}, 0.0, false, &values, shift);
    EXPECT_EQ(out, (points{{0, 0}, {1, 4}, {3, 2}, {3, 2}, {11, 2}, {22, 4}}));
    // Only the first line carries this attribute, so the list has four entries for six output
    // points. The second line adds no filler.
    EXPECT_EQ(values[int(geom::kp_key)], (std::vector<double>{0, 1, 2, 3}));
    const geom::line empty;
    EXPECT_TRUE(project({&empty}, 0.0).empty());
}

TEST(GeometryProjection, FullCircleAtToleranceZeroIsCutToTheDepthLimit)
{
    for (const bool reverse : {false, true})
    {
        // A reversed full circle gives the same points in the same order as a forward one. Taking
        // a whole turn off the sweep for the reversal would leave 2 pi - 2 pi = 0 and no circle at
        // all.
        const auto a = make_arc(0, 2 * pi, 10, {100, 200}, reverse);
        const auto out = project({&a}, 0.0);
        // No chord of a circle meets a tolerance of zero, so only the depth limit ends the
        // cutting: 9 halvings make 512 chords and 513 points.
        ASSERT_EQ(out.size(), 513u);
        EXPECT_NEAR(out.front().x, 100, 1e-12);
        EXPECT_NEAR(out.front().y, 210, 1e-12);
        EXPECT_NEAR(out.back().x, out.front().x, 1e-12);
        EXPECT_NEAR(out.back().y, out.front().y, 1e-12);
        // Clockwise from north: the quarter point lies east.
        EXPECT_NEAR(out[128].x, 110, 1e-12);
        // Index 128 is a quarter of the 512 chords.
        EXPECT_NEAR(out[128].y, 200, 1e-12);
    }
}

TEST(GeometryProjection, ArcSweepAndDirection)
{
    struct row
    {
        const char* name;
        geom::arc a;
        // The middle azimuth is what tells the two ways round apart, as both share their end
        // points. The long way from 0 to pi / 2 sweeps -3 pi / 2, which puts the middle at -3 pi /
        // 4. An end below the start is raised by whole turns first, so 1 and 1 - 200 pi give the
        // same arc.
        double first, last, middle; // azimuths of the first, last and middle output point
    };
    const std::vector<row> rows{
        {"quarter", make_arc(0, pi / 2, 1), 0, pi / 2, pi / 4},
        {"quarter the long way", make_arc(0, pi / 2, 1, {0, 0}, true), 0, pi / 2, -3 * pi / 4},
        {"end below start", make_arc(3, 1, 1), 3, 1, 3 + (1 + 2 * pi - 3) / 2},
        {"end far below start", make_arc(3, 1 - 200 * pi, 1), 3, 1, 3 + (1 + 2 * pi - 3) / 2},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        const auto out = project({&r.a}, 1e-3);
        ASSERT_GE(out.size(), 3u);
        ASSERT_EQ(out.size() % 2, 1u); // symmetric subdivision: an odd count with the midpoint in the middle
        for (const auto& [p, azimuth] :
             {std::pair{out.front(), r.first}, {out.back(), r.last}, {out[out.size() / 2], r.middle}})
        {
            EXPECT_NEAR(p.x, std::sin(azimuth), 1e-9);
            EXPECT_NEAR(p.y, std::cos(azimuth), 1e-9);
        }
    }
    // Equal start and end angles mean no arc, not a full circle. A full circle needs the ends to
    // be 2 pi apart.
    const auto none = make_arc(1, 1, 5);
    geom::elliptical_arc flat;
    flat.start_angle = flat.end_angle = 0.5;
    flat.semi_axis_1 = flat.semi_axis_2 = 1;
    EXPECT_TRUE(project({&none, &flat}, 0.0).empty());
}

TEST(GeometryProjection, ChordErrorStaysUnderTheTolerance)
{
    struct row
    {
        double centre_x, a, b, rotation, start, end;
        bool reverse;
        bool elliptical;
        double tolerance;
    };
    const std::vector<row> rows{
        {0, 50, 50, 0, 0, 2 * pi, false, false, 0.01},  {5, 1000, 1000, 0, 0.3, 2.0, false, false, 0.05},
        {0, 3, 3, 0, 1.0, 0.5, true, false, 0.0001},    {0, 40, 10, 0.0, 0, pi, false, true, 0.02},
        {7, 10, 40, 0.7, 1.0, 5.0, false, true, 0.005}, {0, 25, 5, -0.3, 0.2, 1.2, true, true, 0.01},
    };
    for (const auto& r : rows)
    {
        // The sum only serves as a label to tell the rows apart in a failure message.
        SCOPED_TRACE(r.a + r.b + r.tolerance);
        std::unique_ptr<geom::primitive> element;
        std::function<pt(double)> curve;
        // The true curve is rebuilt here from the row alone, as a start angle, a signed sweep and
        // a function from angle to point. The projector's output is then judged against something
        // it did not compute.
        double from = r.start, sweep;
        if (r.elliptical)
        {
            auto e = std::make_unique<geom::elliptical_arc>();
            e->center = {r.centre_x, 0};
            e->semi_axis_1 = r.a;
            e->semi_axis_2 = r.b;
            e->rotation = r.rotation;
            e->start_angle = r.start;
            e->end_angle = r.end;
            e->counter_clockwise = r.reverse;
            // Drawn from the end angle to the start angle when reversed.
            double s = r.reverse ? r.end : r.start, t = r.reverse ? r.start : r.end;
            from = s;
            // The sweep is always positive for ellipses. In the last row s is 1.2 and t is 0.2, so
            // it becomes 0.2 + 2 pi - 1.2, about 5.28.
            sweep = t > s ? t - s : t + 2 * pi - s;
            curve = [r](double th) {
                // The first half axis goes with the sine and the second with the cosine, so angle
                // 0 lies on the second axis. The rotation about the centre is applied afterwards.
                const double x = r.a * std::sin(th), y = r.b * std::cos(th);
                return pt{r.centre_x + x * std::cos(r.rotation) - y * std::sin(r.rotation),
                          x * std::sin(r.rotation) + y * std::cos(r.rotation)};
            };
            element = std::move(e);
        }
        else
        {
            element = std::make_unique<geom::arc>(make_arc(r.start, r.end, r.a, {r.centre_x, 0}, r.reverse));
            double end = r.end;
            while (end < r.start)
                end += 2 * pi;
            // A reversed circular arc keeps its start and runs backwards, unlike the ellipse,
            // which swaps its ends. In the third row the end 0.5 is raised to 6.78, and 6.78 - 1.0
            // - 2 pi gives a sweep of -0.5.
            sweep = end - r.start - (r.reverse ? 2 * pi : 0);
            curve = [r](double th) { return pt{r.centre_x + r.a * std::sin(th), r.a * std::cos(th)}; };
        }
        const auto out = project({element.get()}, r.tolerance);
        ASSERT_GE(out.size(), 2u);
        EXPECT_NEAR(out.front().x, curve(from).x, 1e-9);
        EXPECT_NEAR(out.back().y, curve(from + sweep).y, 1e-9);
        double worst = 0;
        // Samples 4001 points on the true curve, takes for each the distance to the nearest chord,
        // and keeps the largest as the flattening error.
        for (int i = 0; i <= 4000; ++i)
        {
            const pt p = curve(from + sweep * i / 4000.0);
            double nearest = INFINITY;
            for (std::size_t j = 0; j + 1 < out.size(); ++j)
                nearest = std::min(nearest, distance_to_segment(p, out[j], out[j + 1]));
            worst = std::max(worst, nearest);
        }
        EXPECT_LT(worst, r.tolerance);
        // Halving a chord cuts its error to about a quarter, so a result that stops as soon as it
        // fits stays well above an eighth of the tolerance.
        EXPECT_GT(worst, r.tolerance / 8); // not flattened far finer than asked
    }
}

TEST(GeometryProjection, ArcValuesFollowTheChordLength)
{
    auto a = make_arc(0, pi, 2);
    // Two entries are read as the values at the start and the end of the arc, and the points
    // between get values in proportion to the chord length covered.
    a.double_attributes[geom::kp_key] = {100, 200};
    a.double_attributes[geom::value_1_key] = {1, 2, 3}; // not a start and end pair: ignored
    draw2d::per_vertex_values values;
    const auto out = project({&a}, 0.01, false, &values);
    const auto& kp = values[int(geom::kp_key)];
    // Each output point needs its own value, so the count follows from the flattening and not from
    // the two input entries.
    ASSERT_EQ(kp.size(), out.size());
    EXPECT_EQ(kp.front(), 100);
    EXPECT_NEAR(kp.back(), 200, 1e-9);
    EXPECT_NEAR(kp[kp.size() / 2], 150, 1e-9); // symmetric sampling
    // The ignored list must leave no entry behind, not even an empty one.
    EXPECT_FALSE(values.contains(int(geom::value_1_key)));
}

TEST(GeometryProjection, SplinePointsMatchAnIndependentEvaluation)
{
    // Rows from tools/bspline_reference.py: spline, parameter, x, y.
    constexpr double reference[][4] = {
        {0, 0, 0, 0},
        {0, 0.050000000000000003, 0.76169938016528937, 1.79139979338843},
        {0, 0.20000000000000001, 2.9305785123966945, 3.3768595041322311},
        {0, 0.33333333333333331, 4.3217018671564134, 2.9890681708863536},
        {0, 0.55000000000000004, 5.8765624999999995, 1.1851562499999997},
        {0, 0.69999999999999996, 6.9449074074074062, -0.2321759259259254},
        {0, 0.99990000000000001, 9.9986667962880826, -0.0013327870795866159},
        {1, 2, 1, 2.5},
        {1, 2.5, 2.125, 4.375},
        {1, 3, 3.5, 5},
        {1, 3.75, 5.46875, 3.59375},
        {1, 4.9989999999999997, 7.9979999999999993, 1.4970039999999989},
        {2, 0, 0, 0},
        {2, 0.25, 0.5, 0.5},
        {2, 0.5, 2, 0},
        {2, 0.75, 2.5, 0.5},
    };
    std::vector<geom::spline> splines(3);
    splines[0].control_points = {{0, 0, 0}, {1, 3, 0}, {4, 4, 0}, {6, 1, 0}, {8, -2, 0}, {10, 0, 0}};
    // The degree follows from the counts as knots - control points - 1, here 10 - 6 - 1 = 3. The
    // fourfold end knots clamp the curve to its first and last control points.
    splines[0].knots = {0, 0, 0, 0, 0.2, 0.55, 1, 1, 1, 1};
    splines[1].control_points = {{0, 0, 0}, {2, 5, 0}, {5, 5, 0}, {7, 0, 0}, {9, 3, 0}};
    // Degree 2 with evenly spaced knots, so the curve is not clamped and is only defined from 2 to
    // 5. It starts at (1, 2.5), halfway between the first two control points.
    splines[1].knots = {0, 1, 2, 3, 4, 5, 6, 7};
    splines[2].control_points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
    // Degree 1 with a double knot at 0.5, which breaks the curve there. The first piece heads for
    // (1, 1) and the second starts at (2, 0), and the reference row at exactly 0.5 expects the
    // second.
    splines[2].knots = {0, 0, 0.5, 0.5, 1, 1};
    for (const auto& r : reference)
    {
        // The first column of the table is a spline index stored as a double, hence the cast.
        const pt p = geom::spline_point(splines[std::size_t(r[0])], r[1]);
        EXPECT_NEAR(p.x, r[2], 1e-12) << r[0] << " at " << r[1];
        EXPECT_NEAR(p.y, r[3], 1e-12) << r[0] << " at " << r[1];
    }
    // A clamped spline runs from its first to its last control point; tolerance 0 cuts it 2048 times.
    const auto out = project({&splines[0]}, 0.0);
    ASSERT_EQ(out.size(), 2049u);
    EXPECT_EQ(out.front(), (pt{0, 0}));
    EXPECT_NEAR(out.back().x, 10, 1e-12);
    EXPECT_NEAR(out.back().y, 0, 1e-12);

    geom::spline broken; // more control points than knots allow
    broken.control_points = {{0, 0, 0}, {1, 1, 0}};
    // Two knots for two control points would make the degree -1. Projecting must then give no
    // points, while direct evaluation gives NaN, which has to be tested with isnan because it
    // equals nothing.
    broken.knots = {0, 1};
    EXPECT_TRUE(project({&broken}, 0.0).empty());
    EXPECT_TRUE(std::isnan(geom::spline_point(broken, 0.5).x));
}

TEST(GeometryProjection, GeographicSegmentsFollowTheGeodesic)
{
    for (const auto& r : geodesic_midpoint_reference)
    {
        SCOPED_TRACE(r[0]);
        geom::line l;
        l.vertices = {{r[0], r[1]}, {r[2], r[3]}};
        // The tolerance is far too small to be met on these segments, so the cutting may run to
        // its limit of 128 pieces, or 129 points.
        const auto out = project({&l}, 1e-9, true);
        ASSERT_GE(out.size(), 3u);
        ASSERT_LE(out.size(), 129u);
        // Exact equality: the end points must be passed on as given, not recomputed along the
        // geodesic.
        EXPECT_EQ(out.front(), l.vertices.front());
        EXPECT_EQ(out.back(), l.vertices.back());
        double nearest = INFINITY;
        // Looks for the output point closest to the reference midpoint in columns 4 and 5, so the
        // test does not depend on its index. It has to lie within a millimetre.
        for (const auto& p : out)
            nearest = std::min(nearest, metres_apart(p, r[4], r[5]));
        EXPECT_LT(nearest, 0.001);
    }

    // Segments already within the tolerance stay as they are.
    geom::line shortLine;
    // Each segment is only a kilometre or so long, where the geodesic hardly leaves the straight
    // line, so no point may be added.
    shortLine.vertices = {{4, 52}, {4.01, 52.01}, {4.02, 52.0}};
    EXPECT_EQ(project({&shortLine}, 0.1, true), shortLine.vertices);
}

TEST(GeometryProjection, GeographicElementsAreJoinedAlongTheGeodesic)
{
    geom::line a, b, c;
    a.vertices = {{-60.5, 60}, {-60, 60}};
    b.vertices = {{-60, 60}, {-59.5, 60}}; // starts where a ends
    c.vertices = {{60, 60}, {60.5, 60}};   // across the pole's side of the world
    // The shared end point appears twice, once from each line, and nothing is put between the two.
    EXPECT_EQ(project({&a, &b}, 1.0, true).size(), 4u);

    // The lines are 120 degrees of longitude apart, so the gap is filled with extra points. In
    // planar mode the elements would simply follow each other.
    const auto out = project({&a, &c}, 1.0, true);
    ASSERT_GT(out.size(), 4u);
    EXPECT_EQ(out[1], a.vertices.back());
    EXPECT_EQ(out[out.size() - 2], c.vertices.front());
    // Covers only the filled-in points: the first two belong to a and the last two to c. Strict
    // limits on longitude prove that neither end of the gap is repeated.
    for (std::size_t i = 2; i + 2 < out.size(); ++i)
    {
        EXPECT_GT(out[i].y, 60.5); // the geodesic bows north, the end points are not repeated
        EXPECT_GT(out[i].x, -60);
        EXPECT_LT(out[i].x, 60);
    }
}

TEST(GeometryProjection, GeographicArcsRunAlongGeodesicCircles)
{
    // Centre in degrees, radius in metres; tolerance 0 gives 513 points.
    const auto a = make_arc(0, pi / 2, 5000, {4, 52});
    // The 512 chords now cover a quarter turn, so index 256 lies at azimuth pi / 4.
    const auto out = project({&a}, 0.0, true);
    ASSERT_EQ(out.size(), 513u);
    // Each row holds an output index followed by the expected longitude and latitude, and the
    // point at that index must lie within a millimetre of it.
    for (const auto& r : geodesic_arc_reference)
        EXPECT_LT(metres_apart(out[std::size_t(r[0])], r[1], r[2]), 0.001) << r[0];
}

} // namespace geometry_projection_tests
