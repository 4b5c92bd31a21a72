/*
 * Exercises the canvas adapters and the free drawing helpers without real output. A
 * recording_canvas stands at the end of the chain and stores each call's name, points, rings and
 * numbers, and the tests compare that log with values worked out by hand. The rotation tests send
 * one fixed sequence of shapes through a rotate_adapter and then look calls up by position, so the
 * order inside that sequence is part of the expectations. Coordinates are compared with a
 * tolerance, while sizes that must pass through untouched are compared exactly.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "libraries/canvas/canvas.h"
#include "libraries/canvas/tests/recording_canvas.h"

namespace canvas_tests
{
using namespace Rux::canvas;
using Rux::canvas::testing::call;
using Rux::canvas::testing::recording_canvas;

namespace
{
const colour red{1.0f, 0.0f, 0.0f, 1.0f};

// The size check comes first because the loop indexes both vectors. ASSERT_EQ only returns from
// this helper, so the calling test carries on after a mismatch.
void expect_points(const std::vector<point>& actual, const std::vector<point>& expected, double tol = 1e-12)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(actual[i].x, expected[i].x, tol) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tol) << "point " << i;
    }
}

// One of every geometric operation the rotate adapter turns, with fixed arguments.
void draw_everything(base& c)
{
    // The order matters: the quarter-turn test expects the three point lists at calls 0 to 2 and
    // the five centred shapes at 3 to 7. Those five share the centre (1, 0) and the angle 0.25,
    // which lets one loop check them all.
    const std::vector<point> pts{{1, 0}, {2, 3}, {-1, 4}};
    c.draw_polyline(pts.data(), pts.data() + 3, red, 0.001, dash);
    c.draw_polygon(pts.data(), pts.data() + 3, red, 0.002, dot);
    c.fill_polygon(pts.data(), pts.data() + 3, red);
    c.draw_ellipse({1, 0}, 2, 1, red, 0.001, solid, 0.25);
    c.fill_ellipse({1, 0}, 2, 1, red, 0.25);
    c.draw_arc({1, 0}, 2, 1, 0.1, 0.2, red, 0.001, solid, 0.25);
    c.fill_pie({1, 0}, 2, 1, 0.1, 0.2, red, 0.25);
    c.draw_rotated_text({1, 0}, 0.25, u"x", red, {}, 4);
}
} // namespace

TEST(Canvas, ResolutionDefaultsAndAdapterPassesItOn)
{
    // Nothing has been set yet, so this pins the built-in default for both axes.
    recording_canvas target;
    EXPECT_FLOAT_EQ(target.resolution_per_mm().first, 3.93f);
    EXPECT_FLOAT_EQ(target.resolution_per_mm().second, 3.93f);

    adapter_base adapter(target);
    // Setting through the adapter must change the target itself. The per-mm figure is the stored
    // one divided by 1000, so 2000 gives 2.
    adapter.set_resolution(1000.0, 2000.0);
    EXPECT_EQ(target.resolution(), std::make_pair(1000.0, 2000.0));
    EXPECT_FLOAT_EQ(adapter.resolution_per_mm().second, 2.0f);

    // Built after the change and never given a resolution, so the pair it reports has to come from
    // the target.
    rotate_adapter turned(target, {0, 0}, 1.0);
    EXPECT_EQ(turned.resolution(), std::make_pair(1000.0, 2000.0));
}

TEST(Canvas, RotateAdapterAtZeroDrawsWhatTheTargetWould)
{
    recording_canvas direct;
    draw_everything(direct);
    recording_canvas target;
    // The centre is off the origin on purpose: at angle zero its offset has to cancel out again.
    rotate_adapter adapter(target, {5, 7}, 0.0);
    draw_everything(adapter);

    // Stops the test here when the counts differ, since the loop indexes both logs.
    ASSERT_EQ(target.calls.size(), direct.calls.size());
    for (std::size_t i = 0; i < direct.calls.size(); ++i)
    {
        SCOPED_TRACE(direct.calls[i].name);
        EXPECT_EQ(target.calls[i].name, direct.calls[i].name);
        expect_points(target.calls[i].points, direct.calls[i].points);
        EXPECT_EQ(target.calls[i].numbers, direct.calls[i].numbers);
    }
}

TEST(Canvas, RotateAdapterAtQuarterTurnTurnsPointsAndAddsItsAngle)
{
    recording_canvas target;
    const double a = std::numbers::pi / 2;
    rotate_adapter adapter(target, {0, 0}, a);
    draw_everything(adapter);

    ASSERT_EQ(target.calls.size(), 8u);
    // (x, y) -> (-y, x): clockwise on a y-down device.
    expect_points(target.calls[0].points, {{0, 1}, {-3, 2}, {-4, -1}});
    expect_points(target.calls[1].points, {{0, 1}, {-3, 2}, {-4, -1}});
    expect_points(target.calls[2].points, {{0, 1}, {-3, 2}, {-4, -1}});
    // Sizes and widths pass unchanged; the last number of each shape is its angle.
    for (std::size_t i = 3; i < 8; ++i)
    {
        SCOPED_TRACE(target.calls[i].name);
        expect_points(target.calls[i].points, {{0, 1}});
        const auto& n = target.calls[i].numbers;
        // Rotated text records its angle first, the ellipse, arc and pie calls record it last.
        const double angle = target.calls[i].name == "draw_rotated_text" ? n.front() : n.back();
        EXPECT_NEAR(angle, 0.25 + a, 1e-15);
    }
    // The half axes 2 and 1 are not swapped by a quarter turn, as the turn is carried by the angle
    // alone.
    EXPECT_EQ(target.calls[3].numbers[0], 2.0);
    EXPECT_EQ(target.calls[3].numbers[1], 1.0);

    // About another centre the centre itself stays put.
    recording_canvas other;
    rotate_adapter about(other, {2, 3}, a);
    const point p{2, 3};
    // A single point passed as the range from &p to &p + 1 is enough to see where the centre
    // lands.
    about.draw_polyline(&p, &p + 1, red, 0.001, solid);
    expect_points(other.calls[0].points, {{2, 3}});
}

TEST(Canvas, RotateAdapterRedirectsTextAndAreas)
{
    recording_canvas target;
    const double a = std::numbers::pi / 2;
    rotate_adapter adapter(target, {0, 0}, a);

    Rux::cg::area area;
    // The flag beside each ring is false for the outer ring and true for the hole, and the hole
    // lies inside the outer ring.
    area.edges.push_back({{{1, 0}, {2, 0}, {2, 1}}, false});
    area.edges.push_back({{{1.5, 0.2}, {1.8, 0.2}, {1.8, 0.5}}, true});

    adapter.draw_text({1, 0}, u"label", red, {1, 2, 12.0f}, 7);
    adapter.fill_area(area, red);
    adapter.pattern_fill_area(area, nullptr);
    adapter.draw_area(area, red, 0.001, solid);

    ASSERT_EQ(target.calls.size(), 3u); // the pattern-filled area does not arrive
    // Plain text has no angle to turn, so it arrives as rotated text with the adapter's angle as
    // its first number.
    EXPECT_EQ(target.calls[0].name, "draw_rotated_text");
    expect_points(target.calls[0].points, {{0, 1}});
    EXPECT_NEAR(target.calls[0].numbers[0], a, 1e-15);
    EXPECT_EQ(target.calls[0].text, u"label");
    EXPECT_EQ(target.calls[0].numbers[4], 7.0);

    EXPECT_EQ(target.calls[1].name, "fill_holed_polygon");
    ASSERT_EQ(target.calls[1].rings.size(), 2u);
    // Each ring is turned by (x, y) -> (-y, x), so (2, 1) becomes (-1, 2), and both point order
    // and ring order are kept.
    expect_points(target.calls[1].rings[0], {{0, 1}, {0, 2}, {-1, 2}});
    expect_points(target.calls[1].rings[1], {{-0.2, 1.5}, {-0.2, 1.8}, {-0.5, 1.8}});

    EXPECT_EQ(target.calls[2].name, "draw_area");
    expect_points(target.calls[2].rings[0], {{1, 0}, {2, 0}, {2, 1}});
}

TEST(Canvas, RectangleCrossArrowAndPolygonHelpers)
{
    recording_canvas c;
    draw_rectangle(c, {3, 4}, {1, 2}, red, 0.001);
    fill_rectangle(c, box{0, 0, 2, 1}, red);
    fill_and_draw_rectangle(c, {0, 0}, {1, 1}, red, red, 0.001);
    // Three helper calls give four canvas calls because the last helper fills first and then
    // outlines, which leaves the outline on top.
    ASSERT_EQ(c.calls.size(), 4u);
    EXPECT_EQ(c.calls[0].name, "draw_polygon");
    expect_points(c.calls[0].points, {{3, 4}, {1, 4}, {1, 2}, {3, 2}}); // corners not reordered
    EXPECT_EQ(c.calls[1].name, "fill_polygon");
    expect_points(c.calls[1].points, {{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    EXPECT_EQ(c.calls[2].name, "fill_polygon");
    EXPECT_EQ(c.calls[3].name, "draw_polygon");

    c.calls.clear();
    // The size 2 is the reach from the centre to each end, so an arm spans 8 to 12. The upright
    // arm is drawn first.
    draw_cross(c, {10, 10}, 2, red, 0.001, 0.0);
    ASSERT_EQ(c.calls.size(), 2u);
    expect_points(c.calls[0].points, {{10, 8}, {10, 12}});
    expect_points(c.calls[1].points, {{8, 10}, {12, 10}});

    c.calls.clear();
    draw_arrow(c, {10, 10}, 4, red, 0.001, 0.0);
    ASSERT_EQ(c.calls.size(), 3u);
    // Tip up the device (y down), tail below, barbs 1 long at 0.52 rad either side of the shaft.
    expect_points(c.calls[0].points, {{10, 6}, {10, 14}});
    expect_points(c.calls[1].points, {{10, 6}, {10 + std::sin(0.52), 6 + std::cos(0.52)}});
    expect_points(c.calls[2].points, {{10, 6}, {10 - std::sin(0.52), 6 + std::cos(0.52)}});

    c.calls.clear();
    draw_arrow(c, {0, 0}, 1, red, 0.001, std::numbers::pi / 2); // bearing east
    // The tip lies at (sin, -cos) of the bearing times the size, here (1, 0). The tolerance is
    // needed because cos(pi / 2) is not exactly zero in doubles.
    expect_points(c.calls[0].points, {{1, 0}, {-1, 0}}, 1e-15);

    c.calls.clear();
    // One corner makes no polygon, so nothing must reach the canvas.
    fill_regular_polygon(c, {0, 0}, 1, 1, red, 0.0);
    EXPECT_TRUE(c.calls.empty());
    fill_regular_polygon(c, {0, 0}, 1, 4, red, 0.0);
    draw_regular_polygon(c, {5, 5}, 2, 4, red, 0.001, std::numbers::pi / 2);
    ASSERT_EQ(c.calls.size(), 2u);
    // The first corner lies at centre + r * (-cos angle, sin angle), which is (-1, 0) at angle 0.
    // At a quarter turn about (5, 5) with radius 2 it moves to (5, 7), and the other corners
    // follow in the same direction.
    expect_points(c.calls[0].points, {{-1, 0}, {0, 1}, {1, 0}, {0, -1}}, 1e-15);
    expect_points(c.calls[1].points, {{5, 7}, {7, 5}, {5, 3}, {3, 5}}, 1e-15);
}

} // namespace canvas_tests
