/*
 * Turns a tree of cad primitives into a tree of draw2d primitives, passing coordinates through a
 * caller's function and settling style values on the way. The make_projection overloads pack their
 * arguments into settings and a starting style, and run sends a visitor over the model. Each
 * visitor fills one output slot; for a group it starts a fresh visitor per child with the style
 * the group hands down, so a line width, for one, comes from the line itself or else from the
 * nearest group that sets it. Finished areas, lines and circles are also shown to the tandem
 * visitor.
 */
#include "libraries/canvas/projection.h"

#include <optional>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/format.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include "libraries/cad/primitive.h"
#include "libraries/cad/tag.h"
#include "libraries/cad/visitor.h"

namespace Rux::cad::draw2d
{

namespace
{

// Returns a copy converted to the fallback's type, so the fallback decides the result type and a
// temporary passed as fallback is not left dangling.
template <class M, class K, class V> V table_value_or(const M& table, K key, V fallback)
{
    const auto it = table.find(key);
    return it == table.end() ? fallback : V(it->second);
}

// The array reference takes exactly four characters plus the terminator, so a code of another
// length does not compile. Only int_properties is searched: a value stored as a double under the
// same code yields the fallback.
int int_or(const Rux::cad::primitive& p, const char (&code)[5], int fallback)
{
    return table_value_or(p.int_properties, tag(code), fallback);
}
double double_or(const Rux::cad::primitive& p, const char (&code)[5], double fallback)
{
    return table_value_or(p.double_properties, tag(code), fallback);
}
Rux::color colour_or(const Rux::cad::primitive& p, const char (&code)[5], const Rux::color& fallback)
{
    return p.color_property(tag(code), fallback);
}
std::string string_or(const Rux::cad::primitive& p, const char (&code)[5], const std::string& fallback)
{
    return table_value_or(p.string_properties, tag(code), fallback);
}

// Label hidden: lbhd == 1, an absent lbhd counting as 1 when the style hides labels.
bool label_hidden(const Rux::cad::primitive& p, const projection_style& style)
{
    return int_or(p, "lbhd", style.label_hidden != 0 ? 1 : 0) == 1;
}

template <class T> void stamp(T& made, const Rux::cad::primitive& source)
{
    made.id = int(source.id);
    made.scam = double_or(source, "scam", 0.0);
}

// A line label sits below the line (anchor 1) or above it (10).
void line_anchor(text_attributes& t)
{
    if (t.anchor != 1)
        t.anchor = 10;
}

// Values that do not change from group to group, copied into each nested visitor. function and
// tandem are borrowed pointers: the make_projection calls keep both targets alive until run
// returns.
struct settings
{
    const coordinate_function* function;
    double tolerance;
    bool show_hidden;
    tandem_visitor* tandem;
    bool geographic;
    std::string unit;
    double range_scale;
};

// Makes at most one output primitive per visitor. A hidden primitive or an area without edges
// leaves m_out as it was, which is why enter_group tests the slot before using it.
class make_projection_ : public Rux::cad::visitor
{
public:
    make_projection_(const settings& s, const projection_style& style, std::unique_ptr<primitive>& out)
        : m_settings(s), m_proj(*s.function), m_style(style), m_out(out)
    {}

    // Builds the output group and walks the children itself. With lwid 2 on the group, a child
    // line without lwid gets width 2 and one with lwid 5 keeps 5. A hidden group drops its whole
    // subtree, whatever the children say.
    bool enter_group(const Rux::cad::group& g) override
    {
        if (hidden(g))
            return false;
        auto made = std::make_unique<group>();
        stamp(*made, g);

        // The child style is newly constructed, not copied from m_style, so a field left out of
        // this list would fall back to the constructor's value at every group level.
        projection_style child(2);
        child.line_colour = colour_or(g, "lcol", m_style.line_colour);
        child.line_width = double_or(g, "lwid", m_style.line_width);
        child.line_style = int_or(g, "styl", m_style.line_style);
        child.label_placement = int_or(g, "lbpl", m_style.label_placement);
        child.icon_placement = int_or(g, "icpl", m_style.icon_placement);
        child.fill_colour = colour_or(g, "fcol", m_style.fill_colour);
        child.font_size = float(double_or(g, "fsiz", m_style.font_size));
        child.font_colour = colour_or(g, "fncl", m_style.font_colour);
        child.colour_scale = string_or(g, "cscl", m_style.colour_scale);
        child.label_hidden = int_or(g, "lbhd", m_style.label_hidden);
        child.icon = int_or(g, "icid", m_style.icon);
        child.geodesic_rings = m_style.geodesic_rings;

        group* target = made.get();
        m_out = std::move(made);
        for (const Rux::cad::primitive& c : g.children)
        {
            // Each child needs its own slot because a visit replaces whatever its m_out holds; a
            // shared one would keep just the last child.
            std::unique_ptr<primitive> slot;
            make_projection_ v(m_settings, child, slot);
            c.accept(v);
            if (slot)
                target->push_back(slot.release());
        }
        return false; // the children are done
    }

    void visit(const Rux::cad::area& a) override
    {
        if (hidden(a) || a.edges.empty())
            return;
        const Rux::color lineColour = colour_or(a, "lcol", m_style.line_colour);
        // Without its own fncl the label takes the line colour resolved for this area, not the
        // font colour handed down by the group.
        const Rux::color textColour = colour_or(a, "fncl", lineColour);
        const float fontSize = float(double_or(a, "fsiz", m_style.font_size));
        auto made = std::make_unique<area>();
        static_cast<text_attributes&>(*made) = text_attributes(a, textColour, fontSize, 10);
        static_cast<icon_attributes&>(*made) = icon_attributes(a, lineColour);
        stamp(*made, a);
        for (const auto& edge : a.edges)
        {
            made->edges.push_back({{}, edge.inner});
            // This reference into edges stays valid because nothing more is added to edges until
            // the ring is filled.
            auto& ring = made->edges.back().points;
            auto out = boost::make_function_output_iterator([&ring](const Rux::vertex<double>& p) {
                ring.push_back({p.x, p.y});
            });
            geom::geometry_projection<decltype(out), proj_wrapper> g(m_proj, m_settings.tolerance, out, nullptr,
                                                                     m_settings.geographic);
            for (const auto& element : edge.parts)
                element.accept(g);
        }
        made->fill_colour = colour_or(a, "fcol", m_style.fill_colour);
        made->line_colour = lineColour;
        made->line_width = double_or(a, "lwid", m_style.line_width);
        made->line_style = int_or(a, "styl", m_style.line_style);
        // Has to follow the text_attributes assignment above, which overwrites that whole base,
        // hidden included.
        static_cast<text_attributes&>(*made).hidden = label_hidden(a, m_style);
        // The typed reference is taken before the move, since made is empty afterwards; the object
        // itself stays where it is, now owned by m_out. The tandem visitor comes last so that it
        // sees the finished primitive.
        area& result = *made;
        m_out = std::move(made);
        m_settings.tandem->visit(a, result);
    }

    // A lone full circle below the size limit leaves through make_circle. Other lines are traced
    // part by part into one vertex list, after which a colour scale may replace their colours.
    void visit(const Rux::cad::line& l) override
    {
        if (hidden(l))
            return;
        if (const auto* full = full_circle(l))
        {
            make_circle(l, *full);
            return;
        }
        const Rux::color lineColour = colour_or(l, "lcol", m_style.line_colour);
        const Rux::color textColour = colour_or(l, "fncl", lineColour);
        const float fontSize = float(double_or(l, "fsiz", m_style.font_size));
        auto made = std::make_unique<line>();
        static_cast<text_attributes&>(*made) = text_attributes(l, textColour, fontSize, 6);
        static_cast<icon_attributes&>(*made) = icon_attributes(l, lineColour);
        line_anchor(*made);
        stamp(*made, l);
        {
            std::vector<Rux::vertex<double>>& vertices = *made;
            auto out = std::back_inserter(vertices);
            geom::geometry_projection<decltype(out), proj_wrapper> g(m_proj, m_settings.tolerance, out, nullptr,
                                                                     m_settings.geographic);
            for (const auto& element : l.parts)
                element.accept(g);
        }
        made->line_colour = lineColour;
        made->line_width = double_or(l, "lwid", m_style.line_width);
        made->line_style = int_or(l, "styl", m_style.line_style);
        // comd picks one colour from the scale for both the line and its label, replacing even
        // their own lcol and fncl. With scale entries at 0 and 10, a comd of 2.5 gives t = 0.25, a
        // colour a quarter of the way up. Querying an empty ramp throws, hence the test before the
        // call.
        if (l.double_properties.contains(tag("comd")))
        {
            const std::string text = string_or(l, "cscl", m_style.colour_scale);
            // A scale text that gives no colours leaves the colours as resolved.
            if (!text.empty())
                if (const auto& ramp = colour_scale(text); !ramp.empty())
                {
                    const Rux::color c = ramp(float(double_or(l, "comd", 0.0)));
                    made->line_colour = c;
                    made->text_attributes::colour = c;
                }
        }
        made->label_placement = int_or(l, "lbpl", m_style.label_placement);
        // The inherited placement counts only for a line with its own icnn: under a group with
        // icpl 3, a line with icnn gets 3 and a plain line gets -1. An icpl on the line itself
        // wins over both.
        if (!l.int_properties.contains(tag("icpl")) && !l.string_properties.contains(tag("icnn")))
            made->icon_placement = -1;
        else
            made->icon_placement = int_or(l, "icpl", m_style.icon_placement);
        static_cast<text_attributes&>(*made).hidden = label_hidden(l, m_style);
        line& result = *made;
        m_out = std::move(made);
        m_settings.tandem->visit(l, result);
    }

    // One point becomes a group holding a range ring for each of rad1 and rad2 that is present,
    // then an optional icon, then the point itself.
    void visit(const Rux::cad::point_3d& p) override
    {
        if (hidden(p))
            return;
        auto made = std::make_unique<group>();
        stamp(*made, p);

        projection_style pointStyle(2);
        pointStyle.line_colour = colour_or(p, "lcol", m_style.line_colour);
        pointStyle.line_width = double_or(p, "lwid", m_style.line_width);
        pointStyle.fill_colour = colour_or(p, "fcol", m_style.fill_colour);
        pointStyle.font_size = float(double_or(p, "fsiz", m_style.font_size));
        pointStyle.font_colour = colour_or(p, "fncl", m_style.font_colour);
        pointStyle.label_hidden = int_or(p, "lbhd", m_style.label_hidden) == 1 ? 1 : 0;
        pointStyle.icon = int_or(p, "icid", m_style.icon);

        for (const std::uint32_t key : {tag("rad1"), tag("rad2")})
        {
            const auto it = p.double_properties.find(key);
            if (it == p.double_properties.end())
                continue;
            const double r = it->second;
            // The label shows the radius as stored, before any range_scale: 500 with the unit m
            // reads "500 m".
            const std::string label = (boost::format("%1% %2%") % r % m_settings.unit).str();
            if (m_style.geodesic_rings)
                made->push_back(geodesic_ring(p, pointStyle, label, r).release());
            else
            {
                // The ring is a temporary cad line sent through a visitor of its own, so it is
                // projected and styled like a line of the model, with the point's style as its
                // parent.
                Rux::cad::line ring;
                ring.string_properties.set(tag("text"), label);
                ring.add_element(
                    geom::arc(-std::numbers::pi, std::numbers::pi, r, {p.position.x, p.position.y}, false));
                settings nested = m_settings;
                nested.unit = "m";
                nested.range_scale = 1.0;
                std::unique_ptr<primitive> slot;
                make_projection_ v(nested, pointStyle, slot);
                ring.accept(v);
                if (slot)
                    made->push_back(slot.release());
            }
        }

        // The first test matters only when the point's own icid is -1, which still makes an icon;
        // an inherited -1 makes none.
        if (p.int_properties.contains(tag("icid")) || pointStyle.icon != -1)
        {
            auto icon = std::make_unique<icon_predefined>();
            icon->id = int(p.id);
            icon->position = image(p.position);
            icon->symbol = int_or(p, "icid", pointStyle.icon);
            icon->colour = colour_or(p, "lcol", m_style.line_colour);
            icon->angle = float(double_or(p, "icag", 0.0));
            icon->angle_follows_view = int_or(p, "icar", 1) == 2;
            made->push_back(icon.release());
        }

        auto shown = std::make_unique<point>();
        static_cast<text_attributes&>(*shown) = text_attributes(p, pointStyle.line_colour, pointStyle.font_size, 6);
        static_cast<icon_attributes&>(*shown) = icon_attributes(p, pointStyle.line_colour);
        shown->position = image(p.position);
        stamp(*shown, p);
        made->push_back(shown.release());
        m_out = std::move(made);
    }

    // Keeps the transformed height, as a float, beside x and y, where image would drop it. The
    // colour scale is left untouched when no text is given or inherited.
    void visit(const Rux::cad::point_cloud& c) override
    {
        if (hidden(c))
            return;
        auto made = std::make_unique<point_cloud>();
        stamp(*made, c);
        made->int_properties.assign(c.int_properties.begin(), c.int_properties.end());
        made->colour = colour_or(c, "fncl", m_style.font_colour);
        made->point_size = float(double_or(c, "fsiz", m_style.font_size));
        made->world_size = float(double_or(c, "lbas", 0.0));
        if (const std::string text = string_or(c, "cscl", m_style.colour_scale); !text.empty())
            made->colour_scale = colour_scale(text);
        made->reserve(c.points.size());
        for (const auto& q : c.points)
        {
            const auto t = m_proj(q);
            made->push_back({t.x, t.y, float(t.z)});
        }
        m_out = std::move(made);
    }

    void visit(const Rux::cad::text_label& t) override
    {
        if (hidden(t))
            return;
        auto made = std::make_unique<text_label>();
        static_cast<text_attributes&>(*made) = text_attributes(t, colour_or(t, "fncl", m_style.font_colour),
                                                               float(double_or(t, "fsiz", m_style.font_size)), 6);
        stamp(*made, t);
        made->position = image(t.position);
        m_out = std::move(made);
    }

    // Vertices are projected one for one and in order, so the triangle indices can be copied
    // unchanged; skipping or merging a vertex here would make them point at the wrong ones.
    void visit(const Rux::cad::triangle_mesh& m) override
    {
        if (hidden(m))
            return;
        auto made = std::make_unique<triangle_mesh>();
        stamp(*made, m);
        made->colour = colour_or(m, "lcol", m_style.line_colour);
        if (const std::string text = string_or(m, "cscl", m_style.colour_scale); !text.empty())
            made->colour_scale = colour_scale(text);
        made->vertices.reserve(m.mesh.vertices.size());
        for (const auto& v : m.mesh.vertices)
            made->vertices.push_back(m_proj(v));
        made->triangles.reserve(m.mesh.triangles.size());
        for (const auto& tri : m.mesh.triangles)
            made->triangles.push_back({tri[0], tri[1], tri[2]});
        m_out = std::move(made);
    }

private:
    // An absent hide counts as 0 and any other value hides, unless show_hidden is set.
    bool hidden(const Rux::cad::primitive& p) const { return !m_settings.show_hidden && int_or(p, "hide", 0) != 0; }

    Rux::vertex<double> image(const Rux::vertex3d<double, double>& p) const
    {
        const auto t = m_proj(p);
        return {t.x, t.y};
    }

    // Returns the arc when the line is a single full turn small enough to be kept as a circle,
    // otherwise null. The angles are compared exactly, so a turn from -pi to pi does not match and
    // is traced as vertices. A radius of 500 passes the plain limit of 1000 but not the geographic
    // one of 0.005; a radius equal to the limit is refused.
    const geom::arc* full_circle(const Rux::cad::line& l) const
    {
        if (l.parts.size() != 1)
            return nullptr;
        const auto* a = dynamic_cast<const geom::arc*>(&l.parts.front());
        if (!a || a->start_angle != 0.0 || a->end_angle != 6.283185307179586)
            return nullptr;
        return a->radius < (m_settings.geographic ? 0.005 : 1000.0) ? a : nullptr;
    }

    void make_circle(const Rux::cad::line& l, const geom::arc& a)
    {
        const Rux::color lineColour = colour_or(l, "lcol", m_style.line_colour);
        const Rux::color textColour = colour_or(l, "fncl", lineColour);
        const float fontSize = float(double_or(l, "fsiz", m_style.font_size));
        auto made = std::make_unique<circle>();
        static_cast<text_attributes&>(*made) = text_attributes(l, textColour, fontSize, 6);
        static_cast<icon_attributes&>(*made) = icon_attributes(l, lineColour);
        line_anchor(*made);
        made->line_colour = lineColour;
        stamp(*made, l);
        made->line_width = double_or(l, "lwid", m_style.line_width);
        made->centre = image({a.center.x, a.center.y, 0.0});
        made->radius = a.radius;
        static_cast<text_attributes&>(*made).hidden = label_hidden(l, m_style);
        // The corners are the centre minus and plus the radius: centre (10, 20) with radius 5
        // gives 5, 15, 15, 25.
        made->box = {made->centre.x - a.radius, made->centre.y - a.radius, made->centre.x + a.radius,
                     made->centre.y + a.radius, true};
        circle& result = *made;
        m_out = std::move(made);
        m_settings.tandem->visit(l, result);
    }

    // A range ring traced on WGS 84 around the point, read as longitude and latitude in degrees.
    std::unique_ptr<line> geodesic_ring(const Rux::cad::point_3d& p, const projection_style& pointStyle,
                                        const std::string& label, double r) const
    {
        Rux::cad::line carrier;
        carrier.string_properties.set(tag("text"), label);
        auto made = std::make_unique<line>();
        static_cast<text_attributes&>(*made) =
            text_attributes(carrier, pointStyle.font_colour, pointStyle.font_size, 6);
        static_cast<icon_attributes&>(*made) = icon_attributes(carrier, pointStyle.line_colour);
        line_anchor(*made);
        made->icon_placement = -1;
        made->id = int(p.id);
        made->line_colour = pointStyle.line_colour;
        made->line_width = pointStyle.line_width;
        const Rux::vertex<double> centre{p.position.x, p.position.y};
        // 128 steps cover the full turn: i = 0 lies at -pi and i = 127 at 63 pi / 64. Repeating
        // the first vertex closes the ring and makes up the 129 reserved.
        constexpr double step = 0.04908738521234052; // pi / 64
        made->reserve(129);
        for (int i = 0; i < 128; ++i)
        {
            // range_scale takes the radius from the labelled unit to the distance that is traced:
            // a radius of 2 with a scale of 1000 is traced at 2000.
            const auto d =
                geom::geodesic_destination(centre, m_settings.range_scale * r, -std::numbers::pi + double(i) * step);
            made->push_back(image({d.x, d.y, 0.0}));
        }
        made->push_back(made->front());
        return made;
    }

    // Parses again only when the text differs from the last one, ignoring case. The result refers
    // to m_scale, so a call with another text changes what an earlier caller still holds.
    const interpolate_map<float, Rux::color>& colour_scale(const std::string& text)
    {
        if (!m_scale_text || !boost::algorithm::iequals(*m_scale_text, text))
        {
            // The text is stored after the parse, so a throw while parsing cannot pair the new
            // text with the old colours.
            m_scale = interpolate_map<float, Rux::color>(Rux::ParseColourScale(text));
            m_scale_text = text;
        }
        return m_scale;
    }

    settings m_settings;
    proj_wrapper m_proj;
    projection_style m_style;
    std::unique_ptr<primitive>& m_out;
    std::optional<std::string> m_scale_text;
    interpolate_map<float, Rux::color> m_scale;
};

// Puts the identity into the caller's own variable when the function is empty. The address that
// goes into settings therefore stays valid as long as that variable, which a local default in here
// would not.
const coordinate_function& or_identity(coordinate_function& f)
{
    if (!f)
        f = [](const Rux::vertex3d<double, double>& p) { return p; };
    return f;
}

// The result is null when the model itself is hidden and show_hidden is off.
std::unique_ptr<primitive> run(const Rux::cad::group& model, const settings& s, const projection_style& style)
{
    std::unique_ptr<primitive> out;
    make_projection_ v(s, style, out);
    model.accept(v);
    return out;
}

} // namespace

std::unique_ptr<primitive> make_projection(const Rux::cad::group& model, coordinate_function function, double tolerance,
                                           bool show_hidden, bool geographic, const std::string& unit)
{
    tandem_visitor none;
    return run(model, {&or_identity(function), tolerance, show_hidden, &none, geographic, unit, 1.0},
               projection_style(2));
}

// Hidden primitives are left out here without a choice, so the caller's tandem visitor is not
// shown them.
std::unique_ptr<primitive> make_projection(const Rux::cad::group& model, coordinate_function function, double tolerance,
                                           tandem_visitor& tandem, bool geographic, const std::string& unit)
{
    return run(model, {&or_identity(function), tolerance, false, &tandem, geographic, unit, 1.0}, projection_style(2));
}

// The one overload that turns geodesic rings on, and so the one where range_scale has an effect;
// the others trace range rings as arcs in model coordinates.
std::unique_ptr<primitive> make_projection(const Rux::cad::group& model, coordinate_function function, double tolerance,
                                           int icon_placement, bool show_hidden, bool geographic,
                                           const std::string& unit, double range_scale)
{
    tandem_visitor none;
    projection_style style(icon_placement);
    style.geodesic_rings = true;
    return run(model, {&or_identity(function), tolerance, show_hidden, &none, geographic, unit, range_scale}, style);
}

} // namespace Rux::cad::draw2d
