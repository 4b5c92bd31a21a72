/*
 * Checks how display list primitives are built and walked. Text and icon attributes are read from
 * the property maps of a CAD point, each keyed by a four-letter tag, with constructor arguments as
 * fallbacks. Trees of groups are then sent through visitors: one that fills in bounding boxes from
 * the leaves up to the root, and one that counts enter, leave and point visits. Groups own their
 * children, so the tests hand over released pointers and may go on using the raw ones while the
 * root lives. The colour ramp and the flat walk over nested rings are tested on their own.
 */
#include <climits>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "libraries/cad/primitive.h"
#include "libraries/cad/tag.h"
#include "libraries/canvas/display_list.h"

namespace display_list_tests
{
using namespace Rux::cad::draw2d;
using Rux::cad::tag;

namespace
{
const Rux::color red{1, 0, 0, 1};
// The half alpha differs from that of red, so the ramp test can see what happens to alpha between
// the two.
const Rux::color blue{0, 0, 1, 0.5f};
const Rux::color green{0, 1, 0, 1};

// Callers release the result into a group's push_back, which takes ownership.
std::unique_ptr<point> point_at(double x, double y)
{
    auto p = std::make_unique<point>();
    p->position = {x, y};
    return p;
}

std::unique_ptr<line> line_of(std::vector<Rux::vertex<double>> v)
{
    auto l = std::make_unique<line>();
    l->assign(v.begin(), v.end());
    return l;
}

bbox box(double x0, double y0, double x1, double y1)
{
    // The last value marks the box as holding something. It tells the box of a single point at (0,
    // 0) from an empty one.
    return {x0, y0, x1, y1, true};
}

// Counts enter and leave calls and refuses to enter groups with id 7.
struct counting_visitor : visitor
{
    // `left` counts leave calls while `leaves` counts visited points, so the two are easy to mix
    // up.
    int entered = 0, left = 0, leaves = 0;
    bool enter(const group& g) override
    {
        ++entered;
        // Refusing a group must skip its children as well as its leave call.
        return g.id != 7;
    }
    void leave(const group&) override { ++left; }
    void visit(const point&) override { ++leaves; }
};
} // namespace

TEST(DisplayList, TextAttributesFromProperties)
{
    struct row
    {
        // Each row writes properties into a fresh point with `set` and inspects the resulting
        // attributes with `check`, so no property carries over from one row to the next.
        const char* name;
        std::function<void(Rux::cad::point_3d&)> set;
        std::function<void(const text_attributes&)> check;
    };
    const std::vector<row> rows{
        {"defaults", [](auto&) {},
         [](const text_attributes& t) {
             EXPECT_EQ(t.text, u"");
             // Colour, size and anchor here are the constructor arguments passed at the bottom of
             // the loop, used because the source has no such property.
             EXPECT_EQ(t.colour, red);
             EXPECT_EQ(t.font_size, 12.5f);
             EXPECT_EQ(t.anchor, 6);
             EXPECT_EQ(t.offset_x, 0.0);
             EXPECT_FALSE(t.hidden);
         }},
        {"text, font and anchor",
         [](auto& p) {
             p.string_properties.set(tag("text"), "Pier \xC3\xA6");
             p.color_properties.set(tag("fncl"), green);
             p.double_properties.set(tag("fsiz"), 9.0);
             p.int_properties.set(tag("ffam"), 2);
             p.int_properties.set(tag("fwgt"), 1);
             p.int_properties.set(tag("fsla"), 1);
             p.int_properties.set(tag("lbal"), 1);
             p.int_properties.set(tag("lbhd"), 2);
             p.double_properties.set(tag("lbas"), 3.5);
         },
         [](const text_attributes& t) {
             EXPECT_EQ(t.text, u"Pier \u00e6");
             EXPECT_EQ(t.colour, green);
             EXPECT_EQ(t.font_size, 9.0f);
             EXPECT_EQ(t.font_family, 2);
             // Weight 1 and slant 1 combine into the single style value 3.
             EXPECT_EQ(t.font_style, 3);
             EXPECT_EQ(t.anchor, 1);
             EXPECT_TRUE(t.hidden);
             EXPECT_EQ(t.world_size, 3.5);
         }},
        {"weight and slant out of range, as a damaged model holds them",
         [](auto& p) {
             // Adding two values of this size would overflow an int. The check therefore asks only
             // for a style outside 1 to 3 and does not fix the exact number.
             p.int_properties.set(tag("fwgt"), INT32_MAX);
             p.int_properties.set(tag("fsla"), INT32_MAX);
         },
         [](const text_attributes& t) { EXPECT_TRUE(t.font_style < 1 || t.font_style > 3); }}, // drawn regular
        {"broken text", [](auto& p) { p.string_properties.set(tag("text"), "a\xFF"); },
         [](const text_attributes& t) { EXPECT_EQ(t.text, u"???"); }},
        {"angle with the view",
         [](auto& p) {
             // With both angles present lbag wins: the result is 0.5, not 0.25, and the angle is
             // marked as turning with the view. With lbar alone the angle is fixed.
             p.double_properties.set(tag("lbag"), 0.5);
             p.double_properties.set(tag("lbar"), 0.25);
         },
         [](const text_attributes& t) {
             EXPECT_EQ(t.angle, 0.5f);
             EXPECT_TRUE(t.angle_follows_view);
         }},
        {"fixed angle", [](auto& p) { p.double_properties.set(tag("lbar"), 0.25); },
         [](const text_attributes& t) {
             EXPECT_EQ(t.angle, 0.25f);
             EXPECT_FALSE(t.angle_follows_view);
         }},
        {"upright -2",
         [](auto& p) {
             // With lblg at 1 an angle beyond a quarter turn either way is shifted by half a turn.
             // -2 lies below -1.571, so it becomes about 1.142.
             p.int_properties.set(tag("lblg"), 1);
             p.double_properties.set(tag("lbar"), -2.0);
         },
         [](const text_attributes& t) { EXPECT_FLOAT_EQ(t.angle, float(-2.0 + std::numbers::pi)); }},
        {"upright 2",
         [](auto& p) {
             // The same rule from the other side: 2 lies above 1.571 and becomes about -1.142.
             p.int_properties.set(tag("lblg"), 1);
             p.double_properties.set(tag("lbar"), 2.0);
         },
         [](const text_attributes& t) { EXPECT_FLOAT_EQ(t.angle, float(2.0 - std::numbers::pi)); }},
        {"upright 1",
         [](auto& p) {
             // 1 lies within a quarter turn of zero, so it stays as it is although the rule is on.
             p.int_properties.set(tag("lblg"), 1);
             p.double_properties.set(tag("lbar"), 1.0);
         },
         [](const text_attributes& t) { EXPECT_EQ(t.angle, 1.0f); }},
        {"not upright 2",
         [](auto& p) {
             // The value 2 does not switch the rule on, so an angle that would otherwise be turned
             // is kept.
             p.int_properties.set(tag("lblg"), 2);
             p.double_properties.set(tag("lbar"), 2.0);
         },
         [](const text_attributes& t) { EXPECT_EQ(t.angle, 2.0f); }},
        {"label beside an icon", [](auto& p) { p.int_properties.set(tag("icid"), 3); },
         [](const text_attributes& t) {
             // An icon id with no offset properties moves the label off the icon by default.
             // Without an icon the offset is zero, as the first row shows.
             EXPECT_EQ(t.offset_x, 0.0008);
             EXPECT_EQ(t.offset_y, -0.0008);
         }},
        {"icon with an explicit offset",
         [](auto& p) {
             p.int_properties.set(tag("icid"), 3);
             // Giving one offset, even as zero, switches off the default for both axes: offset_y
             // is 0 here although it was never set.
             p.double_properties.set(tag("lpox"), 0.0);
         },
         [](const text_attributes& t) {
             EXPECT_EQ(t.offset_x, 0.0);
             EXPECT_EQ(t.offset_y, 0.0);
         }},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        Rux::cad::point_3d source;
        r.set(source);
        // These three fallbacks are what the rows expect wherever they leave a property out.
        r.check(text_attributes(source, red, 12.5f, 6));
    }
}

TEST(DisplayList, IconAttributesFromProperties)
{
    Rux::cad::point_3d plain;
    // Without an icon id the colour is not read at all, so this green must not show up in the
    // result below.
    plain.color_properties.set(tag("lcol"), green);
    const icon_attributes none(plain, red);
    EXPECT_EQ(none.icon, -1);
    EXPECT_EQ(none.colour, Rux::color{});

    Rux::cad::point_3d withIcon;
    withIcon.int_properties.set(tag("icid"), 4);
    // The tag icar is used twice, as an int and as a double, and the two do not clash because each
    // type has its own map. The int decides whether the angle follows the view, the double is the
    // angle itself.
    withIcon.int_properties.set(tag("icar"), 2);
    withIcon.int_properties.set(tag("ital"), 0);
    withIcon.double_properties.set(tag("icar"), 0.3);
    withIcon.string_properties.set(tag("icnn"), "buoy");
    const icon_attributes a(withIcon, red);
    EXPECT_EQ(a.icon, 4);
    // No lcol has been set yet, so the constructor's colour is used. Setting it below replaces red
    // with green.
    EXPECT_EQ(a.colour, red);
    EXPECT_EQ(a.name, "buoy");
    EXPECT_EQ(a.angle, 0.3f);
    EXPECT_TRUE(a.angle_follows_view);
    EXPECT_TRUE(a.ital);

    withIcon.color_properties.set(tag("lcol"), green);
    withIcon.int_properties.set(tag("icar"), 0);
    const icon_attributes b(withIcon, red);
    EXPECT_EQ(b.colour, green);
    EXPECT_FALSE(b.angle_follows_view);
}

TEST(DisplayList, ColourRampQuery)
{
    Rux::interpolate_map<float, Rux::color> ramp;
    using empty_error = Rux::interpolate_map<float, Rux::color>::empty_error;
    // A ramp without entries has no colour to return, so the query throws.
    EXPECT_THROW(ramp(1.0f), empty_error);
    EXPECT_STREQ(empty_error().what(), "cannot query empty interpolate_map");
    ramp.emplace(0.0f, red);
    ramp.emplace(10.0f, blue);
    // Queries outside the range take the nearest end entry and are not extrapolated.
    EXPECT_EQ(ramp(-5.0f), red);
    EXPECT_EQ(ramp(0.0f), red);
    EXPECT_EQ(ramp(15.0f), blue);
    EXPECT_EQ(ramp(5.0f), (Rux::color{0.5f, 0.0f, 0.5f, 0.5f}));
    // A quarter of the way from red to blue gives 0.75 red and 0.25 blue. Alpha is 0.5 here and at
    // the midpoint, the value of the upper entry, so it is not blended like the other channels.
    EXPECT_EQ(ramp(2.5f), (Rux::color{0.75f, 0.0f, 0.25f, 0.5f}));
}

TEST(DisplayList, BoundingBoxesOfATree)
{
    group root;
    auto* left = new group;
    left->push_back(point_at(1, 2).release());
    left->push_back(line_of({{3, -1}, {4, 5}}).release());
    auto* right = new group;
    auto c = std::make_unique<circle>();
    c->centre = {20, 20};
    c->radius = 2;
    right->push_back(c.release());
    auto mesh = std::make_unique<triangle_mesh>();
    mesh->vertices = {{15, 30, 1}, {16, 31, 2}, {17, 29, 3}};
    right->push_back(mesh.release());
    auto* ghosts = new group; // only an icon and a line without vertices
    ghosts->push_back(new icon_predefined);
    auto empty = line_of({});
    // A line without vertices keeps the box it already had, but that box must not reach its group,
    // whose own box is expected to stay empty.
    empty->box = box(-100, -100, -99, -99);
    ghosts->push_back(empty.release());
    root.push_back(left);
    root.push_back(right);
    root.push_back(ghosts);
    auto a = std::make_unique<area>();
    a->box = box(7, 7, 8, 8);
    a->edges.push_back({{}, false});
    // The first ring is empty, so this later point at (50, 50) must not count. If it did, the
    // root's box would reach 50 instead of 22 and 31.
    a->edges.push_back({{{50, 50}}, true});
    root.push_back(a.release());

    boundingbox_visitor v;
    root.accept(v);

    EXPECT_EQ(left->box, box(1, -1, 4, 5));
    // The circle spans 18 to 22 on both axes and the mesh 15 to 17 by 29 to 31. Their union is the
    // expected box, and the third mesh coordinate plays no part.
    EXPECT_EQ(right->box, box(15, 18, 22, 31));
    EXPECT_EQ(ghosts->box, bbox{});
    EXPECT_TRUE(ghosts->box.empty());
    EXPECT_EQ(static_cast<line&>(ghosts->at(1)).box, box(-100, -100, -99, -99)); // kept
    EXPECT_EQ(static_cast<area&>(root.at(3)).box, box(7, 7, 8, 8));              // first ring empty: kept
    EXPECT_EQ(root.box, box(1, -1, 22, 31));
    EXPECT_EQ(root.bounding_box(), root.box);

    // Points and predefined icons report an inverted box, with the minimum at the largest double
    // and the maximum at the lowest. Merging it into another box by min and max changes nothing.
    for (const primitive* p : std::initializer_list<const primitive*>{&left->at(0), &ghosts->at(0)})
    {
        const bbox b = p->bounding_box();
        EXPECT_TRUE(b.inverted());
        EXPECT_EQ(b.min_x, std::numeric_limits<double>::max());
        EXPECT_EQ(b.max_y, -std::numeric_limits<double>::max());
    }
    EXPECT_TRUE(text_label().bounding_box().inverted());
    EXPECT_TRUE(triangle_mesh().bounding_box().inverted());
}

TEST(DisplayList, AreaBoxSkipsEmptyLaterRings)
{
    area a;
    a.edges.push_back({{{1, 1}, {2, 1}, {2, 3}}, false});
    // Only an empty first ring leaves the box alone. An empty ring further on is passed over, and
    // the third ring still pulls the minimum to (-1, 0.5).
    a.edges.push_back({{}, true});
    a.edges.push_back({{{-1, 0.5}}, true});
    boundingbox_visitor v;
    a.accept(v); // a leaf as root still stores its own box
    EXPECT_EQ(a.box, box(-1, 0.5, 2, 3));
}

TEST(DisplayList, PointAtTheOriginGivesADefinedBox)
{
    group root;
    auto* layer = new group;
    // All four bounds of this layer are zero, so emptiness cannot be judged from the coordinates.
    layer->push_back(point_at(0, 0).release());
    root.push_back(layer);
    auto* far = new group;
    far->push_back(point_at(10, 10).release());
    root.push_back(far);
    boundingbox_visitor v;
    root.accept(v);
    EXPECT_EQ(layer->box, box(0, 0, 0, 0));
    EXPECT_FALSE(layer->box.empty());
    EXPECT_EQ(root.box, box(0, 0, 10, 10)); // the origin is counted
}

TEST(DisplayList, GroupWalkAndDeepClone)
{
    group root;
    auto* skipped = new group;
    skipped->id = 7;
    skipped->push_back(point_at(1, 1).release());
    root.push_back(skipped);
    root.push_back(point_at(2, 2).release());
    counting_visitor v;
    root.accept(v);
    // The root and the refused group are both entered, but only the root is left, and only the
    // point at (2, 2) is visited.
    EXPECT_EQ(v.entered, 2);
    EXPECT_EQ(v.left, 1); // the refused group gets no leave
    EXPECT_EQ(v.leaves, 1);

    root.box = box(1, 2, 3, 4);
    const auto copy = root.clone();
    auto& g = static_cast<group&>(*copy);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g.box, root.box);
    // Different addresses show that the children were copied too, not shared with the original.
    EXPECT_NE(&g.at(0), &root.at(0));
    EXPECT_EQ(static_cast<point&>(g.at(1)).position, (Rux::vertex<double>{2, 2}));
    // A null child is refused with an exception, and the group keeps the two children it had.
    EXPECT_THROW(root.push_back(nullptr), boost::bad_pointer);
    EXPECT_EQ(root.size(), 2u);
}

TEST(DisplayList, FlatPointWalkSkipsEmptyRings)
{
    // Empty rings sit at the front, twice in a row in the middle, and at the end. Both the start
    // and the step therefore have to skip until they find a point or run out.
    const std::vector<std::vector<Rux::vertex<double>>> rings{{}, {{1, 1}, {2, 2}}, {}, {}, {{3, 3}}, {}};
    std::vector<double> xs;
    for (auto it = flat_points_begin(rings.begin(), rings.end()); !it.at_end(); flat_points_next(it))
        xs.push_back(flat_point(it).x);
    EXPECT_EQ(xs, (std::vector<double>{1, 2, 3}));
    const std::vector<std::vector<Rux::vertex<double>>> none{{}, {}};
    // With nothing but empty rings the walk starts at its end, so the loop above would never read
    // a point.
    EXPECT_TRUE(flat_points_begin(none.begin(), none.end()).at_end());
}

} // namespace display_list_tests
