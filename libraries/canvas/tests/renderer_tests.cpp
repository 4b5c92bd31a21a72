/*
 * Checks what the renderer and quick_draw send to a canvas by running them against a
 * recording_canvas and reading back its list of calls. A test builds draw2d shapes, passes a
 * renderer to their accept, then filters the recorded calls by name and compares points, texts and
 * numbers in drawing order. Most tests use the unit square as the view with the default transform,
 * so map coordinates compare directly with canvas coordinates. Tables of cases build a fresh
 * canvas for each round, because recorded calls pile up. The quick_draw tests check the fitting
 * into a target box, the refusals and the choice of projection.
 */
#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "libraries/cad/primitive.h"
#include "libraries/cad/tag.h"
#include "libraries/canvas/icons.h"
#include "libraries/canvas/quick_draw.h"
#include "libraries/canvas/renderer.h"
#include "libraries/canvas/tests/recording_canvas.h"

namespace renderer_tests
{
using namespace Rux::cad::draw2d;
using Rux::canvas::conformal_matrix;
using Rux::canvas::testing::call;
using Rux::canvas::testing::recording_canvas;

namespace
{
// Builds an area of one ring from two opposite corners. The first corner is not repeated at the
// end, so the ring has four points.
Rux::cg::area rect(double x0, double y0, double x1, double y1)
{
    Rux::cg::area a;
    a.edges.push_back({{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, false});
    return a;
}

// Keeps the drawing order. The pointers refer to entries of c.calls, so call this after the
// drawing is finished: a further recorded call may move the entries.
std::vector<const call*> named(const recording_canvas& c, const std::string& name)
{
    std::vector<const call*> out;
    for (const auto& k : c.calls)
        if (k.name == name)
            out.push_back(&k);
    return out;
}

std::vector<std::u16string> texts(const recording_canvas& c)
{
    std::vector<std::u16string> out;
    for (const auto* k : named(c, "draw_rotated_text"))
        out.push_back(k->text);
    return out;
}

// The size check comes first because the loop indexes both vectors. A failed ASSERT_EQ leaves only
// this helper, and the calling test carries on.
void expect_points(const std::vector<Rux::canvas::point>& actual, const std::vector<Rux::canvas::point>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-12) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-12) << i;
    }
}

template <class T> T& add(group& g)
{
    auto p = std::make_unique<T>();
    // Taken before the move empties p. The object itself stays where it is on the heap, so callers
    // can go on setting fields after the group owns it.
    T& ref = *p;
    g.push_back(std::move(p));
    return ref;
}

// The unit square as the view, map units = canvas metres.
struct unit_view : ::testing::Test
{
    // Must stay declared before r: members are built in this order and r's initializer uses the
    // canvas.
    recording_canvas canvas;
    renderer r{canvas, conformal_matrix{}, rect(0, 0, 1, 1)};
};
} // namespace

TEST(Renderer, ConstructorsRefuseSingularTransformsAndEmptyViewports)
{
    recording_canvas c;
    // The first two entries are zero, so the determinant is 0*1 - 0*1 = 0 and the transform has no
    // inverse.
    const conformal_matrix singular{0, 0, 1, 1, 0, 0};
    EXPECT_THROW(renderer(c, singular, Rux::vertex<double>{1, 1}), std::runtime_error);
    EXPECT_THROW(renderer(c, singular, rect(0, 0, 1, 1)), std::runtime_error);
    // A bad viewport raises logic_error, while a bad transform raises runtime_error, so a caller
    // can tell them apart.
    EXPECT_THROW(renderer(c, conformal_matrix{}, Rux::cg::area{}), std::logic_error);
    Rux::cg::area pointless;
    // Two rings without a single point: counting rings is not enough to tell that a viewport is
    // empty.
    pointless.edges.resize(2);
    EXPECT_THROW(renderer(c, conformal_matrix{}, pointless), std::logic_error);
    EXPECT_TRUE(c.calls.empty());

    // Scale and rotation from the transform: a quarter turn at 2 metres per unit.
    renderer turned(c, conformal_matrix{0, 2, -2, 0, 0, 0}, Rux::vertex<double>{1, 1});
    // The pair (0, 2) has length 2 and points along the second axis, which gives the scale 2 and
    // the angle pi/2.
    EXPECT_NEAR(turned.scale, 2.0, 1e-12);
    EXPECT_NEAR(turned.rotation, std::numbers::pi / 2, 1e-12);
}

TEST_F(unit_view, PointsOnTheEdgeOfTheViewAreCulled)
{
    group g;
    // One point in the middle and one on each of the four sides. Only the middle one may leave a
    // dot, so the visibility test is strict on all sides.
    for (const auto& at : {Rux::vertex<double>{0.5, 0.5}, {0.0, 0.5}, {1.0, 0.5}, {0.5, 0.0}, {0.5, 1.0}})
    {
        auto& p = add<point>(g);
        p.position = at;
        p.icon = 1;
    }
    g.accept(r);
    const auto dots = named(canvas, "fill_ellipse");
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0]->points[0], (Rux::canvas::point{0.5, 0.5}));
}

TEST_F(unit_view, LineLeavingAndReenteringDrawsTwoRunsEachLabelled)
{
    line l;
    l.assign({{0.2, 0.5}, {1.5, 0.5}, {1.5, 0.8}, {0.2, 0.8}});
    l.text = u"L";
    l.label_placement = 0;
    l.icon_placement = 0;
    l.icon = 1;
    // The extents of the four vertices, written by hand since no boundingbox_visitor runs over
    // this line.
    l.box = {0.2, 0.5, 1.5, 0.8, true};
    l.accept(r);
    const auto runs = named(canvas, "draw_polyline");
    ASSERT_EQ(runs.size(), 2u);
    // The cut falls where y = 0.5 meets x = 1. The two vertices at x = 1.5 lie outside, and the
    // piece between them yields no run.
    expect_points(runs[0]->points, {{0.2, 0.5}, {1.0, 0.5}});
    expect_points(runs[1]->points, {{1.0, 0.8}, {0.2, 0.8}});
    const auto labels = named(canvas, "draw_rotated_text");
    ASSERT_EQ(labels.size(), 2u);
    // The middle of the visible part from 0.2 to 1.0. The middle of the unclipped first segment
    // would be 0.85, so labels are placed after clipping.
    EXPECT_NEAR(labels[0]->points[0].x, 0.6, 1e-12);
    EXPECT_NEAR(labels[1]->points[0].x, 0.6, 1e-12);
    // Each run has its icon at its midpoint.
    const auto icons = named(canvas, "fill_ellipse");
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_NEAR(icons[0]->points[0].x, 0.6, 1e-12);
    EXPECT_NEAR(icons[1]->points[0].y, 0.8, 1e-12);
    // The second run points towards -x: its label is turned upright.
    EXPECT_NEAR(labels[1]->numbers[0], 0.0, 1e-12);
}

TEST_F(unit_view, DenseLinesAreThinnedToFirstAndLast)
{
    line l;
    // Neighbours are 0.1 mm apart. The last vertex lies only about 0.22 mm from the first and is
    // kept all the same, so a thinned line still ends where it should.
    l.assign({{0.5, 0.5}, {0.5001, 0.5}, {0.5002, 0.5}, {0.5002, 0.5001}});
    l.accept(r);
    const auto runs = named(canvas, "draw_polyline");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->points, (std::vector<Rux::canvas::point>{{0.5, 0.5}, {0.5002, 0.5001}}));
}

TEST_F(unit_view, EndLabelsNeedTheirPointClearOfTheEdge)
{
    struct
    {
        double start_x;
        int placement;
        std::size_t labels;
        // Compared with numbers[4] of the label, and only in cases that expect a label.
        int anchor;
    } cases[] = {
        {0.0002, 1, 0, 0}, // within 0.3 mm of the edge
        {0.0004, 1, 1, 9},
        {0.0002, 2, 1, 11},
    };
    // Placement 1 labels the start, so moving it from 0.2 mm to 0.4 mm inside the view brings the
    // label back. Placement 2 labels the other end at x = 0.5, which is well inside even when the
    // start is not.
    for (const auto& k : cases)
    {
        recording_canvas c;
        renderer rr(c, conformal_matrix{}, rect(0, 0, 1, 1));
        line l;
        l.assign({{k.start_x, 0.5}, {0.5, 0.5}});
        l.text = u"x";
        l.label_placement = k.placement;
        l.accept(rr);
        const auto labels = named(c, "draw_rotated_text");
        ASSERT_EQ(labels.size(), k.labels) << k.start_x << " " << k.placement;
        if (k.labels)
        {
            EXPECT_EQ(labels[0]->numbers[4], k.anchor);
        }
    }
}

TEST(Renderer, SoundingNumbers)
{
    struct
    {
        float z;
        int decimals;
        int sign_mode;
        // Expected in drawing order: whole part, then decimals, then any separate mark. Decimals
        // are cut, not rounded: 7.99 with one decimal gives 7 and 9, and with none gives 7. They
        // keep leading zeros, so 7.05 with two gives 05. Mode 0 writes the minus, mode 1 a plus on
        // positive values, and mode 2 leaves the minus off but adds an underscore to positive
        // values.
        std::vector<std::u16string> texts;
    } cases[] = {
        {-12.34f, 1, 0, {u"-12", u"3"}}, {-12.34f, 1, 2, {u"12", u"3"}}, {12.34f, 1, 2, {u"12", u"3", u"_"}},
        {12.34f, 1, 1, {u"+12", u"3"}},  {7.25f, 2, 3, {u"7", u"25"}},   {7.05f, 2, 3, {u"7", u"05"}},
        {7.99f, 1, 3, {u"7", u"9"}},     {7.99f, 0, 3, {u"7"}},
    };
    for (const auto& k : cases)
    {
        recording_canvas c;
        renderer r(c, conformal_matrix{}, rect(0, 0, 1, 1));
        r.sounding_sign_mode = k.sign_mode;
        point_cloud cloud;
        cloud.push_back({0.5, 0.5, k.z});
        // The property with key 1024 sets how many decimals are drawn.
        cloud.int_properties.push_back({1024, k.decimals});
        cloud.accept(r);
        EXPECT_EQ(texts(c), k.texts) << k.z << " " << k.decimals << " " << k.sign_mode;
        ASSERT_EQ(named(c, "fill_ellipse").size(), 1u);
    }
}

TEST_F(unit_view, SoundingsKeepTheirSpacingAndTheFiveMillimetreRule)
{
    point_cloud cloud;
    // 31 soundings in a row, 0.4 mm apart and 12 mm from first to last.
    for (int k = 0; k <= 30; ++k)
        cloud.push_back({0.1 + k * 0.0004, 0.5, 3.0f});
    cloud.accept(r);
    // Every other point passes the 0.6 mm test; of those, numbers keep 5 mm apart.
    const auto dots = named(canvas, "fill_ellipse");
    // The points that pass are 0.8 mm apart. Six such steps make 4.8 mm, too close for the next
    // number, and seven make 5.6 mm. The soundings k = 0, 14 and 28 are therefore drawn, and the
    // next would be k = 42, past the end.
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_NEAR(dots[1]->points[0].x - dots[0]->points[0].x, 0.0056, 1e-12);
    EXPECT_NEAR(dots[2]->points[0].x - dots[1]->points[0].x, 0.0056, 1e-12);

    // Dots only: every passing point gets its dot.
    recording_canvas c;
    renderer dots_only(c, conformal_matrix{}, rect(0, 0, 1, 1));
    // Setting 1021 to 1 turns the numbers off, and with them the 5 mm rule. The even k from 0 to
    // 30 remain, which makes 16 dots.
    cloud.int_properties.push_back({1021, 1});
    cloud.accept(dots_only);
    EXPECT_EQ(named(c, "fill_ellipse").size(), 16u);
    EXPECT_TRUE(texts(c).empty());
}

TEST(Renderer, AreasFillOutlineOrBoth)
{
    struct
    {
        float fill_alpha;
        double width;
        std::vector<std::string> calls;
    } cases[] = {
        {1.0f, 0.0003, {"fill_area", "draw_area"}},
        {0.0f, 0.0003, {"draw_area"}},
        {1.0f, 0.0, {"fill_area"}},
    };
    for (const auto& k : cases)
    {
        recording_canvas c;
        renderer r(c, conformal_matrix{}, rect(0, 0, 1, 1));
        area a;
        // Reaches out to 2 in both directions, so clipping has to bring two sides back to 1.
        a.edges = rect(0.5, 0.5, 2, 2).edges;
        a.fill_colour = {0, 0, 1, k.fill_alpha};
        a.line_width = k.width;
        a.accept(r);
        std::vector<std::string> names;
        for (const auto& call : c.calls)
            names.push_back(call.name);
        // The order counts as well as the names: a fill drawn after the outline would cover part
        // of it. Zero alpha drops the fill and zero width drops the outline.
        EXPECT_EQ(names, k.calls);
        // Clipped to the view.
        for (const auto& p : c.calls.front().rings.at(0))
            EXPECT_TRUE(p.x >= 0.5 && p.x <= 1 && p.y >= 0.5 && p.y <= 1);
    }
}

TEST_F(unit_view, AreasWithNonFiniteCoordinatesDoNotStopTheDrawing)
{
    group g;
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()})
    {
        auto& a = add<area>(g);
        a.edges = rect(0.1, 0.1, 0.2, 0.2).edges;
        // One corner is spoiled and the other three stay finite, so the ring cannot be recognised
        // as bad from its first point alone.
        a.edges[0].points[1].x = bad;
        a.fill_colour = {1, 0, 0, 1};
    }
    auto& good = add<area>(g);
    good.edges = rect(0.3, 0.3, 0.4, 0.4).edges;
    good.fill_colour = {0, 1, 0, 1};
    good.text = u"ok";
    g.accept(r);
    const auto fills = named(canvas, "fill_area");
    // The number of fills is left open, since a spoiled area may be skipped or drawn in part. The
    // good area comes last in the group, so the last fill has to be the green one.
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.back()->c.green, 1.0f);
    for (const auto* f : fills)
        for (const auto& ring : f->rings)
            for (const auto& p : ring)
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // The label sits on the centroid of the clipped ring.
    const auto labels = named(canvas, "draw_rotated_text");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_NEAR(labels[0]->points[0].x, 0.35, 1e-12);
    EXPECT_NEAR(labels[0]->points[0].y, 0.35, 1e-12);
}

TEST(Renderer, PolygonCentroid)
{
    // Fewer than three points give the origin, not the mean of the points.
    EXPECT_EQ(polygon_centroid({{1, 1}, {2, 2}}), (Rux::vertex<double>{0, 0}));
    // Points on one line enclose no area, so dividing by the area would fail. The expected result
    // is the mean of the vertices: (1 + 3 + 2) / 3 = 2.
    EXPECT_EQ(polygon_centroid({{1, 1}, {3, 1}, {2, 1}}), (Rux::vertex<double>{2, 1}));
    // An L shape: hand-computed centroid (3 unit squares).
    const auto c = polygon_centroid({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    // The squares have their centres at x = 0.5, 1.5 and 0.5, whose mean is 2.5 / 3 = 5/6. The
    // plain mean of the six vertices would be 1, so the test tells the two apart.
    EXPECT_NEAR(c.x, 5.0 / 6.0, 1e-12);
    EXPECT_NEAR(c.y, 5.0 / 6.0, 1e-12);
}

TEST_F(unit_view, TinyCirclesAreNotDrawn)
{
    circle big, tiny;
    big.centre = tiny.centre = {0.5, 0.5};
    big.radius = 0.1;
    tiny.radius = 0.00005;
    big.accept(r);
    tiny.accept(r);
    const auto arcs = named(canvas, "draw_arc");
    ASSERT_EQ(arcs.size(), 1u);
    // The recorded number is the diameter: twice the radius of 0.1. The tiny circle would be 0.1
    // mm across.
    EXPECT_NEAR(arcs[0]->numbers[0], 0.2, 1e-12);
}

TEST_F(unit_view, NamedIconsComeFromTheRegistryAndAnUnknownNameSuppressesTheSymbol)
{
    struct icon_canvas : Rux::canvas::subcanvas, recording_canvas
    {};
    // Icons cached earlier would be found without asking the provider and spoil the count in
    // asked.
    Rux::canvas::clear_icon_cache();
    int asked = 0;
    // The provider answers in three ways: an icon, a null pointer or an exception. The last two
    // must both end as a missing icon without stopping the drawing.
    Rux::canvas::register_icon_provider([&](const std::string& name, Rux::canvas::base&) {
        ++asked;
        if (name == "boom")
            throw std::runtime_error("provider failure");
        std::shared_ptr<Rux::canvas::subcanvas> out;
        if (name == "buoy")
        {
            auto ic = std::make_shared<icon_canvas>();
            ic->width = 0.004;
            ic->anchor = {0.001, 0.0};
            out = ic;
        }
        return out;
    });
    group g;
    for (const char* name : {"buoy", "unknown", "boom"})
    {
        auto& p = add<point>(g);
        p.position = {0.5, 0.5};
        p.name = name;
        p.icon = 1;
        p.ital = true;
        p.text = u"t";
    }
    g.accept(r);
    g.accept(r);
    EXPECT_EQ(named(canvas, "draw_subcanvas").size(), 2u);
    EXPECT_EQ(named(canvas, "fill_ellipse").size(), 2u); // only the found icon's symbol
    // Anchor 0 moves the label right of the icon by (width - anchor x) + gap.
    const auto labels = named(canvas, "draw_rotated_text");
    // Three points in two passes. A missing icon takes away the symbol but not the text.
    ASSERT_EQ(labels.size(), 6u);
    // The icon is 4 mm wide with its anchor 1 mm in, which leaves 3 mm to its right edge, plus a
    // gap of 1 mm. Without an icon the label stays on the point itself.
    EXPECT_NEAR(labels[0]->points[0].x, 0.5 + 0.003 + 0.001, 1e-12);
    EXPECT_NEAR(labels[1]->points[0].x, 0.5, 1e-12);
    // One question for each name, so a null answer and an exception are remembered just like a
    // found icon.
    EXPECT_EQ(asked, 3); // the cache answers the second pass
    Rux::canvas::clear_icon_cache();
}

TEST_F(unit_view, MeshTrianglesWithBadIndicesAreSkipped)
{
    triangle_mesh m;
    m.vertices = {{0.1, 0.1, 1}, {0.2, 0.1, 2}, {0.1, 0.2, 3}};
    // Valid indices are 0 to 2. The second triangle is far out of range and the third just one
    // past the end; each is dropped whole, wherever the bad index stands.
    m.triangles = {{0, 1, 2}, {0, 1, 7}, {2, 3, 0}};
    m.accept(r);
    const auto frames = named(canvas, "draw_polygon");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->points.size(), 3u);
}

TEST(QuickDraw, FitsTheDrawingIntoTheTarget)
{
    group g;
    auto& l = add<line>(g);
    l.assign({{0, 0}, {100, 50}});
    // The caller measures the group first, because quick_draw takes the extents from the stored
    // boxes.
    boundingbox_visitor boxes;
    g.accept(boxes);
    recording_canvas c;
    quick_draw(g, c, bbox{0, 0, 0.3, 0.3, true}, Rux::color{1, 1, 1, 1}, false);
    ASSERT_EQ(c.calls.size(), 2u);
    EXPECT_EQ(c.calls[0].name, "fill_polygon");
    ASSERT_EQ(c.calls[1].name, "draw_polyline");
    // s = 0.95 * 0.3 / 100; centred, north up.
    const double s = 0.00285;
    // The width limits the scale: 0.3 / 100 is smaller than 0.3 / 50. The drawing's centre (50,
    // 25) lands on (0.15, 0.15), so x starts at 0.0075. Canvas y grows downwards, which puts the
    // southern end at the larger y.
    EXPECT_NEAR(c.calls[1].points[0].x, 0.15 - 50 * s, 1e-12);
    EXPECT_NEAR(c.calls[1].points[0].y, 0.15 + 25 * s, 1e-12);
    EXPECT_NEAR(c.calls[1].points[1].x, 0.15 + 50 * s, 1e-12);
    EXPECT_NEAR(c.calls[1].points[1].y, 0.15 - 25 * s, 1e-12);
}

TEST(QuickDraw, RefusesBadTargetsAndUnmeasuredDrawingsAndPaintsOnlyTheBackgroundOfFlatOnes)
{
    recording_canvas c;
    group empty;
    // No width here, and upside down in y on the next line. The refusal comes before the
    // background is painted, so the canvas stays untouched.
    EXPECT_THROW(quick_draw(empty, c, bbox{0, 0, 0, 1, true}, {}, false), std::logic_error);
    EXPECT_THROW(quick_draw(empty, c, bbox{0, 1, 1, 0, true}, {}, false), std::logic_error);
    point lonely;
    EXPECT_THROW(quick_draw(lonely, c, bbox{0, 0, 1, 1, true}, {}, false), std::logic_error);
    EXPECT_TRUE(c.calls.empty());

    // A group without content is accepted even though it was never measured, unlike the single
    // point above.
    quick_draw(empty, c, bbox{0, 0, 1, 1, true}, {}, false);
    group vertical;
    // Has height but no width, so no scale can be derived from its x extent.
    add<line>(vertical).assign({{5, 0}, {5, 10}});
    boundingbox_visitor boxes;
    vertical.accept(boxes);
    quick_draw(vertical, c, bbox{0, 0, 1, 1, true}, {}, false);
    ASSERT_EQ(c.calls.size(), 2u);
    EXPECT_EQ(c.calls[0].name, "fill_polygon");
    EXPECT_EQ(c.calls[1].name, "fill_polygon");
}

TEST(QuickDraw, OnlyGeographicWgs84ModelsGoThroughMercator)
{
    // A line from (0, 0) to (10, 60): drawn in its own units its slope is 6; through Mercator the
    // north is stretched (reference: the ellipsoidal Mercator formula on WGS 84).
    struct
    {
        const char* wkte;
        double slope;
    } cases[] = {{nullptr, 6.0}, {"ED50", 6.0}, {"", 6.0}, {"WGS84", 7.512339922602356}};
    for (const auto& k : cases)
    {
        Rux::cad::group model;
        // A null entry leaves the property unset, which is a different case from a set property
        // with another value.
        if (k.wkte)
            model.string_properties.set(Rux::cad::tag("wkte"), k.wkte);
        // These are cad model types, not the draw2d ones. The caller makes no boundingbox_visitor
        // pass for them.
        auto l = std::make_unique<Rux::cad::line>();
        Rux::cad::geom::line part;
        part.vertices = {{0, 0}, {10, 60}};
        l->add_element(part);
        model.push_back(std::move(l));
        recording_canvas c;
        quick_draw(model, c, bbox{0, 0, 1, 1, true}, {}, false);
        const auto runs = named(c, "draw_polyline");
        ASSERT_EQ(runs.size(), 1u) << (k.wkte ? k.wkte : "none");
        const auto& p = runs[0]->points;
        // The fitting scale cancels out in this ratio, so only the projection can change it. The y
        // difference is taken front minus back because canvas y runs downwards.
        EXPECT_NEAR((p.front().y - p.back().y) / (p.back().x - p.front().x), k.slope, 1e-6)
            << (k.wkte ? k.wkte : "none");
    }

    Rux::cad::group hidden;
    hidden.int_properties.set(Rux::cad::tag("hide"), 1);
    recording_canvas c;
    quick_draw(hidden, c, bbox{0, 0, 1, 1, true}, {}, false);
    ASSERT_EQ(c.calls.size(), 1u);
    EXPECT_EQ(c.calls[0].name, "fill_polygon");
}

} // namespace renderer_tests
