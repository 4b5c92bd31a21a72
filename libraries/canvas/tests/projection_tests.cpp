/*
 * Builds small CAD models in memory, projects them with make_projection and checks the display
 * primitives that come out. Tests that look at a whole tree turn it into indented text through the
 * summary visitor and compare that text, in full or in part; the others cast down to single
 * primitives and check their fields. The add helpers put a new primitive into its parent group and
 * return a reference, so a test can go on setting tagged properties before it projects. The format
 * of the summary text is therefore shared by many expectations, and a change to it shows up in all
 * of them.
 */
#include <cmath>
#include <numbers>
#include <sstream>

#include <gtest/gtest.h>

#include "libraries/cad/primitive.h"
#include "libraries/cad/tag.h"
#include "libraries/canvas/projection.h"

namespace projection_tests
{
using namespace Rux::cad;
using draw2d::make_projection;

#include "libraries/canvas/tests/geodesic_reference.inc"

constexpr double pi = std::numbers::pi;
const Rux::color red{1, 0, 0, 1};
const Rux::color green{0, 1, 0, 1};
const Rux::color blue{0, 0, 1, 1};

// Default stream formatting drops trailing zeros, so a component of 1 prints as "1" and opaque red
// as "1,0,0,1". The expected texts below rely on that short form.
std::string colour_text(const Rux::color& c)
{
    std::ostringstream s;
    s << c.red << ',' << c.green << ',' << c.blue << ',' << c.alpha;
    return s.str();
}

// One line per display primitive, indented by depth, with the fields a style decides.
class summary : public draw2d::visitor
{
public:
    std::string text;

    // The group's own line is added before the depth goes up, so it stands at its parent's level
    // and its children two spaces further in. leave() takes the step back, which keeps siblings
    // aligned.
    bool enter(const draw2d::group& g) override
    {
        add("group " + std::to_string(g.id));
        ++m_depth;
        return true;
    }
    void leave(const draw2d::group&) override { --m_depth; }
    void visit(const draw2d::line& l) override
    {
        // The field names and their order are matched literally by the tests. n is the number of
        // vertices, not an id.
        add("line " + std::to_string(l.id) + " n=" + std::to_string(l.size()) + " lc=" + colour_text(l.line_colour) +
            " w=" + num(l.line_width) + " st=" + std::to_string(l.line_style) + label(l) +
            " lp=" + std::to_string(l.label_placement) + " ip=" + std::to_string(l.icon_placement));
    }
    void visit(const draw2d::circle& c) override
    {
        add("circle " + std::to_string(c.id) + " r=" + num(c.radius) + " lc=" + colour_text(c.line_colour) +
            " w=" + num(c.line_width) + label(c));
    }
    void visit(const draw2d::area& a) override
    {
        // Builds one entry for each edge: the number of its points, with an "h" added for a hole.
        // An outer ring and a hole of four points each give " 4 4h".
        std::string rings;
        for (const auto& e : a.edges)
            rings += " " + std::to_string(e.points.size()) + (e.hole ? "h" : "");
        add("area " + std::to_string(a.id) + " rings" + rings + " fc=" + colour_text(a.fill_colour) +
            " lc=" + colour_text(a.line_colour) + " w=" + num(a.line_width) + label(a));
    }
    void visit(const draw2d::point& p) override
    {
        // Only x and y are printed, so a model point at 3,4,5 appears as "at 3,4".
        add("point " + std::to_string(p.id) + " at " + num(p.position.x) + "," + num(p.position.y) + label(p) +
            " icon=" + std::to_string(p.icon));
    }
    void visit(const draw2d::icon_predefined& i) override
    {
        add("icon " + std::to_string(i.id) + " symbol=" + std::to_string(i.symbol) + " c=" + colour_text(i.colour));
    }
    void visit(const draw2d::text_label& t) override { add("text " + std::to_string(t.id) + label(t)); }

private:
    // A stream is used rather than std::to_string, which would write 0.0005 as "0.000500" instead
    // of "0.0005".
    static std::string num(double v)
    {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    static std::string label(const draw2d::text_attributes& t)
    {
        // Each UTF-16 unit is narrowed to one char, which keeps ASCII texts readable; label texts
        // in these tests should stay within ASCII.
        std::string s(t.text.begin(), t.text.end());
        // The text stands directly after the bracket, so a primitive without text prints " [ a=6
        // ..." with a blank there. "hidden" appears only when the flag is set.
        return " [" + s + " a=" + std::to_string(t.anchor) + " tc=" + colour_text(t.colour) +
               " fs=" + num(t.font_size) + (t.hidden ? " hidden" : "") + "]";
    }
    // Two spaces for each level. The cast to an unsigned size needs m_depth to be zero or more, so
    // enter and leave must stay balanced.
    void add(const std::string& line) { text += std::string(std::size_t(m_depth) * 2, ' ') + line + "\n"; }
    int m_depth = 0;
};

// A null result gets its own text, so a test can tell "nothing was made" from an empty group,
// which prints "group 0".
std::string summarise(const draw2d::primitive* p)
{
    if (!p)
        return "null\n";
    summary s;
    p->accept(s);
    return s.text;
}

template <class T> T& add(group& g, std::uint32_t id)
{
    auto p = std::make_unique<T>();
    p->id = id;
    // The reference is taken before the move, because p is null afterwards. The object itself
    // stays where it is on the heap.
    T& ref = *p;
    g.push_back(std::move(p));
    return ref;
}

// All vertices go into one geom::line element, so n in the summary can be compared with the number
// passed in.
line& add_polyline(group& g, std::uint32_t id, std::vector<Rux::vertex<double>> v)
{
    auto& l = add<line>(g, id);
    geom::line part;
    part.vertices = std::move(v);
    l.add_element(part);
    return l;
}

line& add_full_circle(group& g, std::uint32_t id, double r)
{
    auto& l = add<line>(g, id);
    // A single arc from 0 to 2π about (10, 20). Being the line's only element matters: a second
    // one makes the projection give a line instead of a circle.
    l.add_element(geom::arc(0.0, 6.283185307179586, r, {10, 20}, false));
    return l;
}

std::string project(const group& model, bool show_hidden = false, bool geographic = false)
{
    // The temporary owner returned by make_projection lives until the end of the full expression,
    // so the raw pointer stays valid while summarise reads it.
    return summarise(make_projection(model, nullptr, 0.01, show_hidden, geographic, "m").get());
}

// Styles set on group 2 have to reach primitives below it, also through group 3, which sets
// nothing itself. Text 7 hangs directly under the root and shows the values used without a layer:
// black and font size 8.
TEST(Projection, StylesAreInheritedFromLayerGroups)
{
    group root;
    root.id = 1;
    auto& layer = add<group>(root, 2);
    layer.color_properties.set(tag("lcol"), red);
    layer.double_properties.set(tag("lwid"), 0.0005);
    layer.double_properties.set(tag("fsiz"), 12.0);
    layer.color_properties.set(tag("fcol"), green);
    layer.int_properties.set(tag("lbhd"), 1);
    auto& inner = add<group>(layer, 3);
    auto& l = add_polyline(inner, 4, {{0, 0}, {1, 1}});
    l.int_properties.set(tag("styl"), 2);
    l.string_properties.set(tag("text"), "L");
    l.int_properties.set(tag("lbhd"), 0);
    add<point_3d>(inner, 5).position = {3, 4, 5};
    auto& a = add<area>(layer, 6);
    // The area's own line colour replaces the layer's red and also colours its label (tc=0,0,1,1),
    // while the fill stays the inherited green.
    a.color_properties.set(tag("lcol"), blue);
    a.edges.resize(2);
    geom::line ring;
    ring.vertices = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
    // Each edge gets its own clone, so the two rings share no part. release() gives up the
    // pointer's ownership as it is pushed.
    a.edges[0].parts.push_back(ring.clone().release());
    a.edges[1].parts.push_back(ring.clone().release());
    a.edges[1].inner = true;
    add<text_label>(root, 7).string_properties.set(tag("text"), "T");

    EXPECT_EQ(project(root), "group 1\n"
                             "  group 2\n"
                             "    group 3\n"
                             "      line 4 n=2 lc=1,0,0,1 w=0.0005 st=2 [L a=10 tc=1,0,0,1 fs=12] lp=1 ip=-1\n"
                             "      group 5\n"
                             "        point 5 at 3,4 [ a=6 tc=1,0,0,1 fs=12] icon=-1\n"
                             "    area 6 rings 4 4h fc=0,1,0,1 lc=0,0,1,1 w=0.0005 [ a=10 tc=0,0,1,1 fs=12 hidden]\n"
                             "  text 7 [T a=6 tc=0,0,0,1 fs=8]\n");
}

TEST(Projection, HiddenPrimitivesAreLeftOutUnlessAsked)
{
    group root;
    root.id = 1;
    root.int_properties.set(tag("hide"), 1);
    add<point_3d>(root, 2).int_properties.set(tag("hide"), 0);
    add<point_3d>(root, 3).int_properties.set(tag("hide"), 5);
    // A hidden root gives no display object at all, even though point 2 is explicitly shown.
    EXPECT_EQ(project(root), "null\n");
    EXPECT_EQ(project(root, true), "group 1\n  group 2\n    point 2 at 0,0 [ a=6 tc=0,0,0,1 fs=8] icon=-1\n"
                                   "  group 3\n    point 3 at 0,0 [ a=6 tc=0,0,0,1 fs=8] icon=-1\n");
    // With the root visible, each child decides for itself: 0 keeps point 2, while 5 hides point 3
    // just as 1 hid the root.
    root.int_properties.set(tag("hide"), 0);
    EXPECT_EQ(project(root), "group 1\n  group 2\n    point 2 at 0,0 [ a=6 tc=0,0,0,1 fs=8] icon=-1\n");

    group shapes; // an area without edges makes nothing
    add<area>(shapes, 9);
    EXPECT_EQ(project(shapes), "group 0\n");
}

TEST(Projection, FullCirclesAndLabelAnchors)
{
    struct row
    {
        double radius;
        bool geographic;
        const char* kind;
    };
    // The rows sit on both sides of the size limit for keeping a full circle as a circle: planar
    // 999 passes and 1000 does not, and with geographic coordinates 0.004 passes and 0.005 does
    // not.
    for (const auto& r :
         {row{999, false, "circle"}, row{1000, false, "line"}, row{0.004, true, "circle"}, row{0.005, true, "line"}})
    {
        group root;
        add_full_circle(root, 2, r.radius);
        const auto out = project(root, false, r.geographic);
        // The kind starts at offset 10: "group 0" and its line break take 8 characters, and the
        // indent of the first child takes 2.
        EXPECT_EQ(out.substr(10, std::string(r.kind).size()), r.kind) << r.radius << "\n" << out;
    }

    group root;
    auto& c = add_full_circle(root, 2, 5);
    c.double_properties.set(tag("lwid"), 0.001);
    auto& two = add_full_circle(root, 3, 5);
    // The second arc keeps this line from becoming a circle, although its first element is a full
    // one.
    two.add_element(geom::arc(0, 1, 5, {0, 0}, false));
    // An anchor of 1 is taken over as a=1, while the 4 on the next line ends up as a=10, the same
    // anchor that lines without the tag get.
    add_polyline(root, 4, {{0, 0}}).int_properties.set(tag("lbal"), 1);
    add_polyline(root, 5, {{0, 0}}).int_properties.set(tag("lbal"), 4);
    const auto out = project(root);
    EXPECT_NE(out.find("circle 2 r=5 lc=0,0,0,1 w=0.001 [ a=10"), std::string::npos) << out;
    EXPECT_NE(out.find("line 3 n="), std::string::npos) << out;
    EXPECT_NE(out.find("line 4 n=1 lc=0,0,0,1 w=0.0003 st=0 [ a=1 "), std::string::npos) << out;
    EXPECT_NE(out.find("line 5 n=1 lc=0,0,0,1 w=0.0003 st=0 [ a=10 "), std::string::npos) << out;

    const auto display = make_projection(root, nullptr, 0.01, false, false, "m");
    const auto& circle = static_cast<const draw2d::circle&>(static_cast<const draw2d::group&>(*display).at(0));
    EXPECT_EQ(circle.centre, (Rux::vertex<double>{10, 20}));
    // Centre (10, 20) and radius 5 give x from 5 to 15 and y from 15 to 25.
    EXPECT_EQ(circle.box, (draw2d::bbox{5, 15, 15, 25, true}));
}

TEST(Projection, ColourByValue)
{
    struct row
    {
        const char* scale;
        Rux::color expected;
    };
    // A ramp from red at 0 to blue at 10; a text that gives no ramp leaves the colours alone.
    for (const auto& r : {row{"000000|0:FF0000|10:0000FF|FFFFFF", Rux::color{0.5f, 0, 0.5f, 1}}, row{"", green},
                          row{"FF0000|00FF00", green}})
    {
        SCOPED_TRACE(r.scale);
        group root;
        auto& l = add_polyline(root, 2, {{0, 0}, {1, 0}});
        l.color_properties.set(tag("lcol"), green);
        l.double_properties.set(tag("comd"), 5.0);
        l.string_properties.set(tag("cscl"), r.scale);
        const auto display = make_projection(root, nullptr, 0.01, false, false, "m");
        // The casts are unchecked. They hold because the root is a group whose only child is an
        // open polyline, which is projected to a line.
        const auto& made = static_cast<const draw2d::line&>(static_cast<const draw2d::group&>(*display).at(0));
        EXPECT_NEAR(made.line_colour.red, r.expected.red, 1e-6);
        EXPECT_NEAR(made.line_colour.blue, r.expected.blue, 1e-6);
        EXPECT_NEAR(made.line_colour.green, r.expected.green, 1e-6);
        // The label has to follow the colour from the ramp too. The qualified name picks the text
        // colour rather than the line's.
        EXPECT_EQ(made.text_attributes::colour, made.line_colour);
    }
}

// A point becomes a group: first its range rings as lines with id 0, then the icon if it has one,
// then the point itself. Point 3 has one radius and no icon, so its group holds just a ring and a
// point.
TEST(Projection, PointsWithRangeRingsAndIcons)
{
    group root;
    auto& p = add<point_3d>(root, 2);
    p.position = {100, 200, 0};
    p.double_properties.set(tag("rad1"), 25.0);
    p.double_properties.set(tag("rad2"), 50.0);
    p.int_properties.set(tag("icid"), 3);
    p.color_properties.set(tag("lcol"), red);
    auto& plain = add<point_3d>(root, 3);
    plain.double_properties.set(tag("rad1"), 25.0);

    const auto display = make_projection(root, nullptr, 0.01, false, false, "m");
    const auto& withIcon = static_cast<const draw2d::group&>(static_cast<const draw2d::group&>(*display).at(0));
    const auto& withoutIcon = static_cast<const draw2d::group&>(static_cast<const draw2d::group&>(*display).at(1));
    // The vertex count of a ring is read from the result, so the expected text does not fix how
    // finely a ring is divided.
    const auto vertices = [](const draw2d::group& g, std::size_t i) {
        return std::to_string(static_cast<const draw2d::line&>(g.at(i)).size());
    };
    EXPECT_EQ(summarise(display.get()), "group 0\n"
                                        "  group 2\n"
                                        "    line 0 n=" +
                                            vertices(withIcon, 0) +
                                            " lc=1,0,0,1 w=0.0003 st=0 [25 m a=10 tc=1,0,0,1 fs=8] lp=1 ip=-1\n"
                                            "    line 0 n=" +
                                            vertices(withIcon, 1) +
                                            " lc=1,0,0,1 w=0.0003 st=0 [50 m a=10 tc=1,0,0,1 fs=8] lp=1 ip=-1\n"
                                            "    icon 2 symbol=3 c=1,0,0,1\n"
                                            "    point 2 at 100,200 [ a=6 tc=1,0,0,1 fs=8] icon=3\n"
                                            "  group 3\n"
                                            "    line 0 n=" +
                                            vertices(withoutIcon, 0) +
                                            " lc=0,0,0,1 w=0.0003 st=0 [25 m a=10 tc=0,0,0,1 fs=8] lp=1 ip=-1\n"
                                            "    point 3 at 0,0 [ a=6 tc=0,0,0,1 fs=8] icon=-1\n");
    // A planar ring starts due south of the point and closes there.
    const auto& ring = static_cast<const draw2d::line&>(withIcon.at(0));
    // The ring has radius 25 about (100, 200), so it starts at x = 100 and y = 200 - 25 = 175.
    EXPECT_NEAR(ring.front().x, 100, 1e-9);
    EXPECT_NEAR(ring.front().y, 175, 1e-9);
    EXPECT_NEAR(ring.back().y, 175, 1e-9);
}

// Compares a geographic ring with the reference table point by point. The range scale of 2 makes
// the drawn radius 1500 m, while the label keeps the unscaled 750 m.
TEST(Projection, GeodesicRangeRingsMatchGeodSolve)
{
    group root;
    auto& p = add<point_3d>(root, 2);
    p.position = {4.5, 52.25, 0};
    p.double_properties.set(tag("rad1"), 750.0); // doubled by the range scale
    const auto display = make_projection(root, nullptr, 0.01, 2, false, true, "m", 2.0);
    const auto& g = static_cast<const draw2d::group&>(static_cast<const draw2d::group&>(*display).at(0));
    // One ring and the point. This is an assertion that ends the test, since the access below
    // needs the ring to be there.
    ASSERT_EQ(g.size(), 2u);
    const auto& ring = static_cast<const draw2d::line&>(g.at(0));
    EXPECT_EQ(ring.text, u"750 m");
    EXPECT_EQ(ring.id, 2);
    // 128 distinct vertices plus a closing one equal to the first. The loop below indexes the
    // first 128, so a wrong size must stop the test here.
    ASSERT_EQ(ring.size(), 129u);
    EXPECT_EQ(ring.front(), ring.back());
    for (std::size_t i = 0; i < 128; ++i)
    {
        const double lat = range_ring_reference[i][1];
        // Turns degrees into metres with about 111320 m per degree. A degree of longitude shrinks
        // with the cosine of the latitude, so only dx needs that factor. The limit of 0.001 is
        // thus one millimetre.
        const double dx = (ring[i].x - range_ring_reference[i][0]) * 111320.0 * std::cos(lat * pi / 180);
        const double dy = (ring[i].y - lat) * 111320.0;
        EXPECT_LT(std::hypot(dx, dy), 0.001) << "azimuth " << i;
    }
}

TEST(Projection, IconPlacementOfLines)
{
    group root;
    add_polyline(root, 2, {{0, 0}});
    add_polyline(root, 3, {{0, 0}}).string_properties.set(tag("icnn"), "anchor");
    add_polyline(root, 4, {{0, 0}}).int_properties.set(tag("icpl"), 7);
    // The 5 is the placement for lines that have an icon but no placement of their own. The first
    // line has neither tag and stays at -1, the second has an icon name and takes 5, and the third
    // keeps its own 7.
    const auto display = make_projection(root, nullptr, 0.01, 5, false, false, "m", 1.0);
    const auto& g = static_cast<const draw2d::group&>(*display);
    EXPECT_EQ(static_cast<const draw2d::line&>(g.at(0)).icon_placement, -1);
    EXPECT_EQ(static_cast<const draw2d::line&>(g.at(1)).icon_placement, 5);
    EXPECT_EQ(static_cast<const draw2d::line&>(g.at(2)).icon_placement, 7);
}

TEST(Projection, TandemVisitorHearsOfAreasCirclesAndLines)
{
    struct recorder : draw2d::tandem_visitor
    {
        std::vector<std::string> heard;
        void visit(const Rux::cad::area& a, draw2d::area& d) override
        {
            heard.push_back("area " + std::to_string(a.id) + "/" + std::to_string(d.id));
        }
        void visit(const Rux::cad::line& l, draw2d::circle& d) override
        {
            heard.push_back("circle " + std::to_string(l.id) + "/" + std::to_string(d.id));
        }
        void visit(const Rux::cad::line& l, draw2d::line& d) override
        {
            heard.push_back("line " + std::to_string(l.id) + "/" + std::to_string(d.size()));
        }
    } tandem;
    group root;
    add_polyline(root, 2, {{0, 0}, {1, 1}, {2, 2}});
    add_full_circle(root, 3, 1);
    // One edge, even without parts, is enough for the area to be made; without edges it would be
    // left out.
    add<area>(root, 4).edges.resize(1);
    add_polyline(root, 5, {{0, 0}}).int_properties.set(tag("hide"), 1);
    make_projection(root, nullptr, 0.01, tandem, false, "m");
    EXPECT_EQ(tandem.heard, (std::vector<std::string>{"line 2/3", "circle 3/3", "area 4/4"}));
}

TEST(Projection, CloudsMeshesAndLabelsGoThroughTheFunction)
{
    group root;
    // Set on the root, so the cloud and the mesh have to inherit the scale.
    root.string_properties.set(tag("cscl"), "000000|0:FF0000|10:0000FF|FFFFFF");
    auto& cloud = add<point_cloud>(root, 2);
    cloud.points = {{1, 2, 3}, {4, 5, 6}};
    cloud.int_properties.set(tag("decm"), 4);
    auto& mesh = add<triangle_mesh>(root, 3);
    mesh.mesh.vertices = {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}};
    mesh.mesh.triangles = {{0, 1, 2}};
    auto& label = add<text_label>(root, 4);
    label.position = {7, 8, 9};
    // Doubles x and y and raises z by 0.5, so a coordinate that skips the function is easy to
    // spot. Cloud point (4, 5, 6) becomes (8, 10, 6.5) and the label at (7, 8) moves to (14, 16).
    const draw2d::coordinate_function twice = [](const Rux::vertex3d<double, double>& p) {
        return Rux::vertex3d<double, double>{2 * p.x, 2 * p.y, p.z + 0.5};
    };
    const auto display = make_projection(root, twice, 0.01, false, false, "m");
    const auto& g = static_cast<const draw2d::group&>(*display);
    const auto& c = static_cast<const draw2d::point_cloud&>(g.at(0));
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[1], (Rux::vertex3d<double, float>{8, 10, 6.5f}));
    EXPECT_EQ(c.int_properties.size(), 1u);
    EXPECT_EQ(c.colour_scale.size(), 4u);
    const auto& m = static_cast<const draw2d::triangle_mesh&>(g.at(1));
    EXPECT_EQ(m.vertices[2], (Rux::vertex3d<double, double>{0, 2, 3.5}));
    EXPECT_EQ(m.triangles.size(), 1u);
    // The value 10 is exactly the upper stop of the scale, so pure blue is expected.
    EXPECT_EQ(m.colour_scale(10.0f), (Rux::color{0, 0, 1, 1}));
    EXPECT_EQ(static_cast<const draw2d::text_label&>(g.at(2)).position, (Rux::vertex<double>{14, 16}));
}

TEST(Projection, FailuresOfTheFunctionAndOfScalesPassOut)
{
    group root;
    add_polyline(root, 2, {{0, 0}, {1, 0}});
    const draw2d::coordinate_function failing =
        [](const Rux::vertex3d<double, double>&) -> Rux::vertex3d<double, double> {
        throw std::domain_error("outside the projection");
    };
    // std::domain_error is not a std::runtime_error, so this exception cannot be mistaken for the
    // one expected from the scale below.
    EXPECT_THROW(make_projection(root, failing, 0.01, false, false, "m"), std::domain_error);

    auto& l = static_cast<line&>(root.children.front());
    l.double_properties.set(tag("comd"), 1.0);
    // "zz" is no valid entry, and unlike a text that merely gives no ramp it has to throw. No
    // coordinate function is passed this time, so the exception can only come from elsewhere.
    l.string_properties.set(tag("cscl"), "000000|zz|FFFFFF");
    EXPECT_THROW(make_projection(root, nullptr, 0.01, false, false, "m"), std::runtime_error);
}

} // namespace projection_tests
