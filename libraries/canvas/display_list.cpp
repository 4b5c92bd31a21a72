/*
 * Connects the display primitives to their visitors, fills label and symbol attributes from a CAD
 * primitive's property tables, and measures boxes. A walk starts with accept on the root: a leaf
 * calls the visitor's overload for its own type, a group brackets its children between enter and
 * leave. The box visitor keeps a stack in step with that bracket, so measured boxes flow into the
 * innermost open group and, on leave, into its parent.
 */
#include "libraries/canvas/display_list.h"

#include <algorithm>
#include <numbers>

#include "libraries/cad/primitive.h"
#include "libraries/cad/tag.h"
#include "platform/mfc/Encoding.h"

namespace Rux::cad::draw2d
{

void bbox::merge(const bbox& b)
{
    if (!defined)
    {
        *this = b;
        // Set whatever b says of itself, so callers must pass only boxes that hold data.
        defined = true;
        return;
    }
    min_x = std::min(min_x, b.min_x);
    min_y = std::min(min_y, b.min_y);
    max_x = std::max(max_x, b.max_x);
    max_y = std::max(max_y, b.max_y);
}

// The body is repeated in each class because the overload of visit is chosen by the static type of
// *this.
#define RUX_DRAW2D_ACCEPT(kind)                                                                                        \
    void kind::accept(visitor& v) const                                                                                \
    {                                                                                                                  \
        v.visit(*this);                                                                                                \
    }                                                                                                                  \
    void kind::accept(modifying_visitor& v)                                                                            \
    {                                                                                                                  \
        v.visit(*this);                                                                                                \
    }
RUX_DRAW2D_ACCEPT(area)
RUX_DRAW2D_ACCEPT(circle)
RUX_DRAW2D_ACCEPT(icon_predefined)
RUX_DRAW2D_ACCEPT(icon)
RUX_DRAW2D_ACCEPT(line)
RUX_DRAW2D_ACCEPT(point)
RUX_DRAW2D_ACCEPT(point_cloud)
RUX_DRAW2D_ACCEPT(text_label)
RUX_DRAW2D_ACCEPT(triangle_mesh)
#undef RUX_DRAW2D_ACCEPT

void group::accept(visitor& v) const
{
    // A visitor that pushes state in enter must not do so when it answers false, as no leave would
    // pop it.
    if (!v.enter(*this))
        return;
    for (const primitive& child : *this)
        child.accept(v);
    v.leave(*this);
}

void group::accept(modifying_visitor& v)
{
    if (!v.enter(*this))
        return;
    // The loop holds iterators into the group: a visitor may change children but not add or remove
    // them here.
    for (primitive& child : *this)
        child.accept(v);
    v.leave(*this);
}

namespace
{
// The fallback's type decides the result's type, so pass 0.0 for a double and 0 for an int.
template <class M, class K, class V> V value_or(const M& table, K key, V fallback)
{
    const auto it = table.find(key);
    return it == table.end() ? fallback : V(it->second);
}
} // namespace

text_attributes::text_attributes(const Rux::cad::primitive& source, const Rux::color& default_colour,
                                 const float& default_size, int default_anchor)
{
    const auto& ints = source.int_properties;
    const auto& doubles = source.double_properties;
    try
    {
        text = utf8_to_utf16(value_or(source.string_properties, tag("text"), std::string()));
    }
    catch (...)
    {
        // If the conversion throws, the label shows this mark and the remaining attributes are
        // still read.
        text = u"???";
    }
    // When both angles are stored, this one wins and the other is ignored.
    if (doubles.contains(tag("lbag")))
    {
        angle = float(value_or(doubles, tag("lbag"), 0.0));
        angle_follows_view = true;
    }
    else
        angle = float(value_or(doubles, tag("lbar"), 0.0));
    colour = source.color_property(tag("fncl"), default_colour);
    // Only a missing size takes the default; a stored 0 stays 0.
    font_size = doubles.contains(tag("fsiz")) ? float(value_or(doubles, tag("fsiz"), 0.0)) : default_size;
    font_family = value_or(ints, tag("ffam"), 0);
    // Weight 1 and slant 1 make bold italic; other values, as a damaged model holds them, are summed
    // wide and kept to the style's 32 bits (a style outside 0 to 3 draws regular).
    font_style =
        static_cast<int>(int64_t(value_or(ints, tag("fwgt"), 0)) + 2 * int64_t(value_or(ints, tag("fsla"), 0)));
    anchor = value_or(ints, tag("lbal"), default_anchor);
    offset_x = value_or(doubles, tag("lpox"), 0.0);
    offset_y = value_or(doubles, tag("lpoy"), 0.0);
    upright = value_or(ints, tag("lblg"), 0) == 1;
    world_size = value_or(doubles, tag("lbas"), 0.0);
    hidden = value_or(ints, tag("lbhd"), 0) != 0;
    if (upright)
    {
        // Compared in single precision, as the angle is kept.
        constexpr float pi = std::numbers::pi_v<float>;
        // Half a turn brings the label upright: 2.0 becomes about -1.14. The else matters at the
        // borders, where -pi/2 becomes pi/2 and a second test would turn it straight back.
        if (angle >= -1.5f * pi && angle <= -0.5f * pi)
            angle += pi;
        else if (angle >= 0.5f * pi && angle <= 1.5f * pi)
            angle -= pi;
    }
    // A label beside an icon moves off it, 0.8 mm right and up.
    if (ints.contains(tag("icid")) && !doubles.contains(tag("lpox")) && !doubles.contains(tag("lpoy")))
    {
        // Canvas y runs downwards, hence the minus for up. A stored offset, even 0, on either axis
        // prevents this shift.
        offset_x = 0.0008;
        offset_y = -0.0008;
    }
}

icon_attributes::icon_attributes(const Rux::cad::primitive& source, const Rux::color& default_colour)
{
    const auto& ints = source.int_properties;
    const auto& doubles = source.double_properties;
    name = value_or(source.string_properties, tag("icnn"), std::string());
    if (doubles.contains(tag("icag")))
    {
        angle = float(value_or(doubles, tag("icag"), 0.0));
        angle_follows_view = true;
    }
    else
        angle = float(value_or(doubles, tag("icar"), 0.0));
    // The same tag is looked up in the integer table too; there it only switches the
    // view-following on and leaves the angle alone.
    const int turn = value_or(ints, tag("icar"), 0);
    if (turn == 1 || turn == 2)
        angle_follows_view = true;
    offset_x = value_or(doubles, tag("ipox"), 0.0);
    offset_y = value_or(doubles, tag("ipoy"), 0.0);
    ital = ints.contains(tag("ital"));
    // Without this property icon stays -1 and the default colour is not applied.
    if (ints.contains(tag("icid")))
    {
        icon = value_or(ints, tag("icid"), -1);
        colour = source.color_property(tag("lcol"), default_colour);
    }
}

void boundingbox_visitor::merge(const bbox& b)
{
    // With a leaf as the root no group is open; the leaf still stores its own box.
    if (!m_stack.empty())
        m_stack.back().merge(b);
}

bool boundingbox_visitor::enter(group&)
{
    m_stack.push_back(bbox{});
    return true;
}

void boundingbox_visitor::leave(group& g)
{
    g.box = m_stack.back();
    // Popped before merging, so that the box goes to the parent. An inner box (4, 4, 6, 6) beside
    // a point (1, 2) gives the parent (1, 2, 6, 6).
    m_stack.pop_back();
    // Merging the empty box of a group without measured children would pull the parent's box to
    // (0, 0).
    if (!g.box.empty())
        merge(g.box);
}

void boundingbox_visitor::visit(point& p)
{
    merge(bbox::of_point(p.position.x, p.position.y));
}

void boundingbox_visitor::visit(text_label& t)
{
    // Only the anchor position counts, not the extent of the text.
    merge(bbox::of_point(t.position.x, t.position.y));
}

namespace
{
template <class It> bbox box_of(It first, It last)
{
    bbox b;
    for (; first != last; ++first)
        b.merge(bbox::of_point(first->x, first->y));
    return b;
}
} // namespace

void boundingbox_visitor::visit(line& l)
{
    // box_of would return an undefined box here, which must not reach merge.
    if (l.empty())
        return;
    l.box = box_of(l.begin(), l.end());
    merge(l.box);
}

void boundingbox_visitor::visit(circle& c)
{
    c.box = {c.centre.x - c.radius, c.centre.y - c.radius, c.centre.x + c.radius, c.centre.y + c.radius, true};
    merge(c.box);
}

void boundingbox_visitor::visit(area& a)
{
    if (a.edges.empty() || a.edges.front().points.empty())
        return;
    // Measured into a fresh box, so a repeated run can also shrink the stored one.
    bbox b;
    for (auto it = flat_points_begin(a.edges.cbegin(), a.edges.cend()); !it.at_end(); flat_points_next(it))
        b.merge(bbox::of_point(flat_point(it).x, flat_point(it).y));
    a.box = b;
    merge(a.box);
}

void boundingbox_visitor::visit(point_cloud& c)
{
    if (c.empty())
        return;
    c.box = box_of(c.begin(), c.end());
    merge(c.box);
}

void boundingbox_visitor::visit(triangle_mesh& m)
{
    if (m.vertices.empty())
        return;
    // Vertices count whether or not a triangle uses them.
    m.box = box_of(m.vertices.begin(), m.vertices.end());
    merge(m.box);
}

} // namespace Rux::cad::draw2d
