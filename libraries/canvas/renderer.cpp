/*
 * Draws the primitives of a display list on a canvas, one visit() overload per primitive type.
 * update_viewport() first derives from the transform and the viewport a world box for culling, a
 * device box, a scale and a rotation, which the visits then share. Lines are clipped in world
 * coordinates and mapped afterwards, areas are mapped first and clipped against the viewport
 * shape, and the other kinds are culled by position or box. Colours and widths may pass through
 * optional filters, and icons and labels go through common helpers. After a change of transform or
 * viewport, update_viewport() must run again.
 */
#include "libraries/canvas/renderer.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>

#include "libraries/canvas/icons.h"

namespace Rux::cad::draw2d
{
namespace cv = Rux::canvas;
using vtx = Rux::vertex<double>;

namespace
{
// The primitive's own flag; labels keep one of their own.
bool is_hidden(const primitive& p)
{
    return p.hidden;
}

bool has_icon(const icon_attributes& i)
{
    // An icon is given by a name, by a symbol number or by both; -1 is the number that means no
    // symbol.
    return !i.name.empty() || i.icon != -1;
}

double distance(const cv::point& a, const cv::point& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

std::u16string digits(long long value)
{
    const std::string s = std::to_string(value);
    // std::to_string() yields plain ASCII, so each char widens to the matching UTF-16 unit.
    return {s.begin(), s.end()};
}

// The symbols of the icon table. Arrows: full arrows (predefined icons) or open chevrons.
void draw_symbol(cv::base& c, const cv::point& p, int symbol, const Rux::color& fill, const Rux::color& outline,
                 double width, bool full_arrows)
{
    switch (symbol)
    {
    case 0: c.fill_ellipse(p, 0.00054, 0.00054, fill, 0.0); break;
    case 1: c.fill_ellipse(p, 0.0018, 0.0018, fill, 0.0); break;
    case 2: c.draw_ellipse(p, 0.0018, 0.0018, outline, width, cv::solid, 0.0); break;
    case 3: cv::fill_rectangle(c, {p.x - 0.0009, p.y - 0.0009}, {p.x + 0.0009, p.y + 0.0009}, fill); break;
    case 4: cv::draw_rectangle(c, {p.x - 0.0009, p.y - 0.0009}, {p.x + 0.0009, p.y + 0.0009}, outline, width); break;
    case 5: cv::draw_cross(c, p, 0.00126, outline, width, 0.0); break;
    case 6: cv::draw_cross(c, p, 0.00126, outline, width, std::numbers::pi / 4); break;
    case 7:
    case 8: {
        if (full_arrows)
        {
            cv::draw_arrow(c, p, 0.0036, outline, width, symbol == 7 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2);
            break;
        }
        // The tip of the chevron is p itself. For symbol 7 both tails lie at smaller x, so it
        // points towards positive x; symbol 8 is its mirror image.
        const double s = symbol == 7 ? -1.0 : 1.0;
        const cv::point pts[] = {{p.x + s * 0.0036, p.y + 0.00216}, p, {p.x + s * 0.0036, p.y - 0.00216}};
        c.draw_polyline(pts, pts + 3, outline, width, cv::solid);
        break;
    }
    // An unknown symbol number still leaves a small dot, so the position stays visible.
    default: c.fill_ellipse(p, 0.0006, 0.0006, fill, 0.0); break;
    }
}

std::optional<std::int32_t> int_property(const point_cloud& c, std::uint32_t key)
{
    // With a duplicate key the first entry wins.
    for (const auto& [k, v] : c.int_properties)
        if (k == key)
            return v;
    return std::nullopt;
}
} // namespace

// Liang-Barsky clipping: each side of the box narrows the parameter range t0..t1 of the segment.
// From (-5, 5) to (15, 5) in a box of 0..10, the left side raises t0 to 5 / 20 = 0.25 and the
// right side lowers t1 to 15 / 20 = 0.75.
clip_result clip_segment(const vtx& p, const vtx& q, const bbox& box)
{
    clip_result r;
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double pairs[4][2] = {
        {-dx, p.x - box.min_x}, {dx, box.max_x - p.x}, {-dy, p.y - box.min_y}, {dy, box.max_y - p.y}};
    for (const auto& [a, b] : pairs)
    {
        // The segment runs parallel to this side, so t cannot decide: a negative b puts it wholly
        // outside, while zero means it lies on the side and is kept.
        if (a == 0.0)
        {
            if (b < 0.0)
                return {};
        }
        else if (a < 0.0)
        {
            const double t = b / a;
            // The segment would enter past this side only after it has left past another one, so
            // it misses the box.
            if (t > r.t1)
                return {};
            r.t0 = std::max(r.t0, t);
        }
        else
        {
            const double t = b / a;
            if (t < r.t0)
                return {};
            r.t1 = std::min(r.t1, t);
        }
    }
    r.accepted = true;
    return r;
}

// Splits a polyline into the runs that lie inside the box. Each accepted segment adds its start,
// and its end only where the run stops, so shared vertices are not doubled. In a box of 0..10 the
// line (-5, 5), (5, 5), (15, 5) gives one run: (0, 5), (5, 5), (10, 5).
std::list<std::vector<vtx>> clip_polyline(const std::vector<vtx>& v, const bbox& box)
{
    std::list<std::vector<vtx>> runs;
    if (v.size() < 2)
        return runs;
    bool continuing = false;
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
    {
        const vtx& p = v[i];
        const vtx& q = v[i + 1];
        const clip_result r = clip_segment(p, q, box);
        if (!r.accepted)
        {
            continuing = false;
            continue;
        }
        if (!continuing)
            runs.emplace_back();
        runs.back().push_back({p.x + r.t0 * (q.x - p.x), p.y + r.t0 * (q.y - p.y)});
        // An end that was not cut is the start of the next segment, which may therefore extend the
        // same run. The exact comparison holds because an uncut t1 is never recomputed to anything
        // but a minimum with 1.
        continuing = r.t1 == 1.0;
        // A segment that merely touches the box at a point adds that point twice; thin() later
        // reduces such a run to one point and draw_device_line() drops it.
        if (r.t1 < 1.0 || i + 2 == v.size())
            runs.back().push_back({p.x + r.t1 * (q.x - p.x), p.y + r.t1 * (q.y - p.y)});
    }
    return runs;
}

// Area centroid by the shoelace sums. The ring closes itself through the modulo below, and its
// orientation does not matter because the sign of the sums cancels in the division.
vtx polygon_centroid(const std::vector<Rux::cg::point>& ring)
{
    if (ring.size() <= 2)
        return {0.0, 0.0};
    double x0 = ring[0].x, x1 = x0, y0 = ring[0].y, y1 = y0;
    for (const auto& p : ring)
    {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const double w = x1 - x0, h = y1 - y0;
    // A ring without extent in one direction has no area to weigh and would divide by zero, so the
    // middle of its box stands for it.
    if (w == 0.0 || h == 0.0)
        return {(x0 + x1) / 2, (y0 + y1) / 2};
    // Normalised to the box so that large map coordinates lose no precision in the products.
    double a = 0.0, cx = 0.0, cy = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i)
    {
        const auto& p = ring[i];
        const auto& q = ring[(i + 1) % ring.size()];
        const double u0 = (p.x - x0) / w, v0 = (p.y - y0) / h, u1 = (q.x - x0) / w, v1 = (q.y - y0) / h;
        const double cross = u0 * v1 - u1 * v0;
        a += cross;
        cx += (u0 + u1) * cross;
        cy += (v0 + v1) * cross;
    }
    // Parts of opposite orientation can cancel to zero area, as in a symmetric bow tie; the first
    // vertex is the fallback.
    if (a == 0.0)
        return {ring[0].x, ring[0].y};
    // Here a is twice the signed area, hence the factor 3 instead of 6. A 4 by 2 rectangle at the
    // origin gives a = 2 and cx = cy = 3, thus 0.5 of the box each way and the centroid (2, 1).
    return {x0 + cx / (3 * a) * w, y0 + cy / (3 * a) * h};
}

// Turns text that would stand on its head by half a circle: 3/4 pi becomes -1/4 pi. One shift
// suffices because the callers pass results of atan2, which lie within -pi..pi.
double upright_angle(double a)
{
    if (a < -std::numbers::pi / 2)
        return a + std::numbers::pi;
    if (a > std::numbers::pi / 2)
        return a - std::numbers::pi;
    return a;
}

double segment_length(const vtx& a, const vtx& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

namespace
{
Rux::cg::area rectangle(double x0, double y0, double x1, double y1)
{
    Rux::cg::area a;
    a.edges.push_back({{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, false});
    return a;
}
} // namespace

// The viewport reaches 0.0005 beyond the given size on each side, so content just across the edge
// still counts as visible.
renderer::renderer(cv::base& c, const cv::conformal_matrix& t, const vtx& size)
    : renderer(c, t, rectangle(-0.0005, -0.0005, size.x + 0.0005, size.y + 0.0005))
{}

renderer::renderer(cv::base& c, const cv::conformal_matrix& t, const Rux::cg::area& v)
    : canvas(c), transform(t), viewport(v)
{
    update_viewport();
    clear_filters();
}

renderer::renderer(cv::subcanvas& target, const cv::conformal_matrix& t)
    : renderer(target, t, rectangle(0.0, 0.0, target.width, target.height))
{}

// A null filter means that colours and widths are used as the primitive gives them.
void renderer::clear_filters()
{
    line_colour_filter = nullptr;
    line_width_filter = nullptr;
    fill_colour_filter = nullptr;
    text_colour_filter = nullptr;
}

void renderer::update_viewport()
{
    // Rings without a single point give no box to cull against: refused like no rings at all.
    const bool has_point =
        std::any_of(viewport.edges.begin(), viewport.edges.end(), [](const auto& e) { return !e.points.empty(); });
    if (!has_point)
        throw std::logic_error("cad::renderer: no viewport shape given");
    const auto& m = transform;
    // The world box needs the inverse transform, which does not exist when the matrix flattens the
    // plane.
    const double det = m.m11 * m.m22 - m.m12 * m.m21;
    if (det == 0.0)
        throw std::runtime_error("conformal_matrix::inverse: determinant is 0");
    // This inverts a mapping of the form x' = m11 * x + m21 * y + dx and y' = m12 * x + m22 * y +
    // dy; the last two terms are the negated translation sent through the inverted matrix.
    const cv::conformal_matrix inv{m.m22 / det,
                                   -m.m12 / det,
                                   -m.m21 / det,
                                   m.m11 / det,
                                   (m.dy * m.m21 - m.dx * m.m22) / det,
                                   (m.dx * m.m12 - m.dy * m.m11) / det};
    // Both boxes start afresh, otherwise merging would keep the extent of an earlier viewport.
    // With a rotated transform the world box encloses the turned viewport and is larger than what
    // is visible: a unit square turned by 45 degrees needs a box about 1.41 wide.
    world_box = bbox{};
    device_box = bbox{};
    for (const auto& e : viewport.edges)
        for (const auto& p : e.points)
        {
            const cv::point w = inv({p.x, p.y});
            world_box.merge(bbox::of_point(w.x, w.y));
            device_box.merge(bbox::of_point(p.x, p.y));
        }
    // A step of 100 world units along x, taken at the centre of the view, is mapped to the canvas.
    // Its length over 100 is the scale and its direction the rotation, so a step that becomes
    // 0.095 long means a scale of 0.00095.
    const double cx = (world_box.min_x + world_box.max_x) / 2, cy = (world_box.min_y + world_box.max_y) / 2;
    const cv::point a = transform({cx, cy});
    const cv::point b = transform({cx + 100.0, cy});
    scale = std::hypot(b.x - a.x, b.y - a.y) * 0.01;
    rotation = std::atan2(b.y - a.y, b.x - a.x);
}

bool renderer::in_view(double x, double y) const
{
    // Strict on all sides: a position exactly on the border is out of view.
    return world_box.min_x < x && x < world_box.max_x && world_box.min_y < y && y < world_box.max_y;
}

bool renderer::may_be_in_view(const bbox& b) const
{
    // A box that was never measured proves nothing, so its owner must be drawn rather than culled.
    if (!b.defined)
        return true;
    return !(b.min_x >= world_box.max_x || b.max_x <= world_box.min_x || b.min_y >= world_box.max_y ||
             b.max_y <= world_box.min_y);
}

bool renderer::label_shows(const text_attributes& t) const
{
    return !hide_labels && !t.hidden && !t.text.empty();
}

Rux::color renderer::line_colour(const Rux::color& c, const primitive& p) const
{
    // The filter may write its colour into out and return that, or return the address of the
    // original. The result is dereferenced at once, so it must not be null, and it may point to
    // out because the colour is copied before out goes away.
    Rux::color out = c;
    return line_colour_filter ? *line_colour_filter(&out, &c, p) : c;
}

Rux::color renderer::fill_colour(const Rux::color& c, const primitive& p) const
{
    Rux::color out = c;
    return fill_colour_filter ? *fill_colour_filter(&out, &c, p) : c;
}

float renderer::line_width(double w, const primitive& p) const
{
    const float f = float(w);
    return line_width_filter ? line_width_filter(f, p) : f;
}

// Drops inner points closer than min_segment to the last point kept, not to their direct
// neighbour, so many tiny steps still add up to a kept point. With min_segment at 1, points at 0,
// 0.4, 0.8, 1.2 and 1.5 leave 0, 1.2 and 1.5.
void renderer::thin(std::vector<cv::point>& pts) const
{
    if (pts.size() < 2)
        return;
    std::vector<cv::point> kept{pts.front()};
    for (std::size_t i = 1; i + 1 < pts.size(); ++i)
        if (distance(kept.back(), pts[i]) >= min_segment)
            kept.push_back(pts[i]);
    // The true end is kept however close it is, unless it equals the last kept point; the result
    // can then be a single point.
    if (!(pts.back() == kept.back()))
        kept.push_back(pts.back());
    pts.swap(kept);
}

bool renderer::enter(const group& g)
{
    return !g.hidden && may_be_in_view(g.box);
}

void renderer::visit(const line& l)
{
    if (is_hidden(l) || l.size() < 2 || !may_be_in_view(l.box))
        return;
    const bbox& b = l.box;
    // A line wholly inside needs no clipping. One without a measured box takes the clipping path,
    // which works from the vertices alone.
    if (b.defined && b.min_x >= world_box.min_x && b.min_y >= world_box.min_y && b.max_x <= world_box.max_x &&
        b.max_y <= world_box.max_y)
    {
        std::vector<cv::point> pts;
        pts.reserve(l.size());
        for (const auto& v : l)
            pts.push_back(to_canvas(v));
        draw_device_line(l, pts);
        return;
    }
    // Each visible run is drawn as a line of its own, so a line that leaves and re-enters the view
    // can carry its icon and label once per run.
    for (const auto& run : clip_polyline(l, world_box))
    {
        std::vector<cv::point> pts;
        pts.reserve(run.size());
        for (const auto& v : run)
            pts.push_back(to_canvas(v));
        draw_device_line(l, pts);
    }
}

// Thins pts in place, strokes it, then adds the icon and label at the middle, start or end, for
// placements 0, 1 and 2. A line that shrinks to one point loses its icon and label too.
void renderer::draw_device_line(const line& l, std::vector<cv::point>& pts)
{
    thin(pts);
    if (pts.size() < 2)
        return;
    canvas.draw_polyline(pts.data(), pts.data() + pts.size(), line_colour(l.line_colour, l),
                         line_width(l.line_width, l), cv::line_style(l.line_style));
    const bool label = label_shows(l);
    if (!has_icon(l) && !label)
        return;

    cv::point mid{};
    double direction = 0.0;
    if ((label && l.label_placement == 0) || l.icon_placement == 0)
    {
        double total = 0.0;
        for (std::size_t i = 0; i + 1 < pts.size(); ++i)
            total += segment_length(pts[i], pts[i + 1]);
        // Walks to the point at half the length. With segments of 3 and 5 the half is 4: the
        // second segment brings the sum to 8, so u = 1 - (8 - 4) / 5 = 0.2, one unit into it. The
        // initial values select the last point if the sum never passes the half.
        std::size_t seg = pts.size() - 2;
        double u = 1.0;
        double sum = 0.0;
        for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        {
            const double len = segment_length(pts[i], pts[i + 1]);
            sum += len;
            // The strict comparison can first succeed only on a segment that adds length, so the
            // division by len is never by zero.
            if (sum > total / 2)
            {
                seg = i;
                u = 1.0 - (sum - total / 2) / len;
                break;
            }
        }
        const cv::point& a = pts[seg];
        const cv::point& b = pts[seg + 1];
        mid = {a.x + u * (b.x - a.x), a.y + u * (b.y - a.y)};
        std::size_t ia = seg, ib = seg + 1;
        // A very short middle segment gives an erratic direction. The chord is widened by one
        // vertex at each end, up to five times, until it is 0.001 long or spans the whole line.
        for (int k = 0; k < 5; ++k)
        {
            const double dx = pts[ib].x - pts[ia].x, dy = pts[ib].y - pts[ia].y;
            if (dx * dx + dy * dy >= 1e-6 || (ia == 0 && ib + 1 == pts.size()))
                break;
            if (ia > 0)
                --ia;
            if (ib + 1 < pts.size())
                ++ib;
        }
        direction = std::atan2(pts[ib].y - pts[ia].y, pts[ib].x - pts[ia].x);
    }

    // End positions must lie at least 0.0003 inside the device box. This leaves out ends that
    // exist only because the line was cut at the border: with the box starting at 0, an end at
    // 0.0002 is refused and one at 0.0004 accepted.
    const auto qualifies = [&](const cv::point& p) {
        return device_box.min_x + 0.0003 < p.x && p.x < device_box.max_x - 0.0003 && device_box.min_y + 0.0003 < p.y &&
               p.y < device_box.max_y - 0.0003;
    };
    const std::size_t n = pts.size();
    // Reading two points from either end relies on the size check made after thinning.
    const double first_dir = std::atan2(pts[1].y - pts[0].y, pts[1].x - pts[0].x);
    const double last_dir = std::atan2(pts[n - 1].y - pts[n - 2].y, pts[n - 1].x - pts[n - 2].x);

    if (l.icon_placement == 0)
        draw_icon(mid, l, direction);
    else if (l.icon_placement == 1 && qualifies(pts.front()))
        draw_icon(pts.front(), l, first_dir);
    else if (l.icon_placement == 2 && qualifies(pts.back()))
        draw_icon(pts.back(), l, last_dir);

    if (!label)
        return;
    if (l.label_placement == 0)
        draw_label(mid, l, l, upright_angle(direction));
    else if (l.label_placement == 1 && qualifies(pts.front()))
    {
        // The anchor is replaced in a copy, since the line itself is const and its own anchor
        // still serves other uses.
        text_attributes t = l;
        t.anchor = 9;
        draw_label(pts.front(), l, t, upright_angle(first_dir));
    }
    else if (l.label_placement == 2 && qualifies(pts.back()))
    {
        text_attributes t = l;
        t.anchor = 11;
        draw_label(pts.back(), l, t, upright_angle(last_dir));
    }
}

void renderer::visit(const area& a)
{
    if (is_hidden(a) || a.edges.empty())
        return;
    // The viewport is given in canvas coordinates, so the rings are mapped before the
    // intersection; each keeps its hole flag.
    Rux::cg::area mapped;
    for (const auto& e : a.edges)
    {
        std::vector<cv::point> pts;
        pts.reserve(e.points.size());
        for (const auto& p : e.points)
            pts.push_back(transform({p.x, p.y}));
        thin(pts);
        Rux::cg::area::edge out{{}, e.hole};
        out.points.reserve(pts.size());
        for (const auto& p : pts)
            out.points.push_back({p.x, p.y});
        mapped.edges.push_back(std::move(out));
    }
    Rux::cg::area clipped;
    try
    {
        clipped = Rux::cg::area_intersection(mapped, viewport);
    }
    catch (const std::runtime_error& e)
    {
        // One shape the clipper cannot link must not end the whole drawing.
        if (skipped_areas++ == 0)
            std::clog << "renderer: area " << a.id << " left out: " << e.what() << '\n';
        return;
    }

    // The fill comes first so that the outline lies on top of it. Both use the clipped shape, and
    // a fully transparent fill or a width of zero skips its step.
    const Rux::color fill = fill_colour(a.fill_colour, a);
    if (fill.alpha > 0.0f)
        canvas.fill_area(clipped, fill);
    const float width = line_width(a.line_width, a);
    if (width > 0.0f)
        canvas.draw_area(clipped, line_colour(a.line_colour, a), width, cv::line_style(a.line_style));

    const icon_attributes& icon = a;
    const text_attributes& text = a;
    if (clipped.edges.empty() || clipped.edges.front().points.empty() || !(has_icon(icon) || label_shows(text)))
        return;
    // Icon and label sit at the centroid of the first clipped ring, so they move with the visible
    // part of the area. Other rings, holes included, have no influence.
    const vtx c = polygon_centroid(clipped.edges.front().points);
    const double angle = text.angle_follows_view ? rotation : 0.0;
    draw_icon(c, icon, angle);
    draw_label_beside_icon(c, a, icon, text, angle);
}

void renderer::visit(const circle& c)
{
    if (is_hidden(c) || !may_be_in_view(c.box))
        return;
    // Mapping a unit step along each axis gives the scale in that direction. At 0.00095 per unit a
    // radius of 50 becomes a width of 2 * 50 * 0.00095 = 0.095.
    const cv::point o = transform({0, 0});
    const cv::point ex = transform({1, 0});
    const cv::point ey = transform({0, 1});
    const double w = 2 * c.radius * distance(o, ex);
    const double h = 2 * c.radius * distance(o, ey);
    // A circle this small on the canvas is left out.
    if (w <= 0.0001 || h <= 0.0001)
        return;
    canvas.draw_arc(to_canvas(c.centre), w, h, 0.0, 2 * std::numbers::pi, line_colour(c.line_colour, c),
                    line_width(c.line_width, c), cv::solid, 0.0);
}

void renderer::visit(const point& p)
{
    // The position alone decides: once it leaves the world box, icon and label vanish together,
    // even if they would still reach into the view.
    if (is_hidden(p) || !in_view(p.position.x, p.position.y))
        return;
    const text_attributes& text = p;
    const icon_attributes& icon = p;
    const double angle = text.angle_follows_view ? rotation : 0.0;
    const cv::point at = to_canvas(p.position);
    draw_icon(at, icon, angle);
    draw_label_beside_icon(at, p, icon, text, angle);
}

void renderer::visit(const text_label& t)
{
    if (is_hidden(t) || !in_view(t.position.x, t.position.y))
        return;
    draw_label(to_canvas(t.position), t, t, t.angle_follows_view ? rotation : 0.0);
}

void renderer::visit(const icon& i)
{
    if (is_hidden(i) || !in_view(i.position.x, i.position.y))
        return;
    draw_icon(to_canvas(i.position), i, i.angle);
}

// A named image is drawn without the angle, which affects symbols alone. If both name and number
// are set, the symbol goes on top of the image, but a name that is not found ends the call before
// the symbol.
void renderer::draw_icon(const cv::point& position, const icon_attributes& icon, double angle)
{
    if (!icon.name.empty())
    {
        const auto image = cv::find_icon(icon.name, canvas);
        if (!image)
            return;
        canvas.draw_subcanvas(position, image, cv::conformal_matrix{});
    }
    if (icon.icon != -1)
        draw_icon_symbol(position, icon, angle);
}

void renderer::draw_icon_symbol(const cv::point& position, const icon_attributes& icon, double angle)
{
    // A fully transparent colour counts as not set and is replaced by opaque black.
    const Rux::color c = icon.colour.alpha > 0.0f ? icon.colour : Rux::color{0.0f, 0.0f, 0.0f, 1.0f};
    if (double(icon.angle) + angle + rotation == 0.0)
    {
        draw_symbol(canvas, position, icon.icon, c, c, 0.0003, false);
        return;
    }
    cv::rotate_adapter turned(canvas, position, angle);
    draw_symbol(turned, position, icon.icon, c, c, 0.0003, false);
}

void renderer::visit(const icon_predefined& i)
{
    if (is_hidden(i) || !in_view(i.position.x, i.position.y))
        return;
    const cv::point at = to_canvas(i.position);
    const Rux::color base_colour = i.colour.alpha > 0.0f ? i.colour : Rux::color{0.0f, 0.0f, 0.0f, 1.0f};
    // The filters see the colour after the black fallback, never the transparent one.
    const Rux::color fill = fill_colour(base_colour, i);
    const Rux::color outline = line_colour(base_colour, i);
    const float width = line_width(0.0003, i);
    const double angle = double(i.angle) + (i.angle_follows_view ? rotation : 0.0);
    if (angle == 0.0)
    {
        draw_symbol(canvas, at, i.symbol, fill, outline, width, true);
        return;
    }
    cv::rotate_adapter turned(canvas, at, angle);
    draw_symbol(turned, at, i.symbol, fill, outline, width, true);
}

void renderer::draw_label(const cv::point& position, const primitive& source, const text_attributes& t,
                          double base_angle)
{
    if (!label_shows(t))
        return;
    const double r = rotation;
    // The offset turns with the view: at a rotation of pi / 2 an offset of (0.001, 0) moves the
    // label by (0, 0.001).
    const cv::point at{position.x + t.offset_x * std::cos(r) - t.offset_y * std::sin(r),
                       position.y + t.offset_x * std::sin(r) + t.offset_y * std::cos(r)};
    Rux::color out = t.colour;
    const Rux::color c = text_colour_filter ? *text_colour_filter(&out, &t.colour, source) : t.colour;
    const double angle = base_angle + double(float(t.angle));
    cv::font_descriptor font{t.font_family, t.font_style, t.font_size};
    // A world size makes the text grow with the view and overrides the font size. At a scale of
    // 0.001 a world size of 5 gives mm = 5 and a font size of about 14.17; at 0.5 or less the text
    // is dropped.
    if (t.world_size > 0.0)
    {
        const double mm = scale * t.world_size / 0.001;
        if (mm <= 0.5)
            return;
        font.size = float(mm * 0.001 / 0.00035277778);
    }
    canvas.draw_rotated_text(at, angle, t.text, c, font, t.anchor);
}

// Shifts the label so that it clears a named image, then draws it. The image reaches ax to the
// left of the position and w - ax to the right: with a width of 0.01 and ax = 0.004, anchor 3
// moves the label right by 0.006 plus the gap, anchor 5 left by 0.004 plus the gap. The shift
// follows the canvas axes, not the label's angle, and anchors 4 and 7 stay in place.
void renderer::draw_label_beside_icon(cv::point position, const primitive& source, const icon_attributes& icon,
                                      const text_attributes& text, double base_angle)
{
    if (hide_labels)
        return;
    if (!icon.name.empty() && icon.ital)
    {
        if (const auto image = cv::find_icon(icon.name, canvas))
        {
            const double w = image->width, h = image->height, ax = image->anchor.x, ay = image->anchor.y;
            switch (text.anchor)
            {
            case 0:
            case 3:
            case 6:
            case 9: position.x += (w - ax) + icon_label_gap; break;
            case 2:
            case 5:
            case 8:
            case 11: position.x -= ax + icon_label_gap; break;
            case 1: position.y += (h - ay) + icon_label_gap; break;
            case 10: position.y -= ay + icon_label_gap; break;
            default: break;
            }
        }
    }
    draw_label(position, source, text, base_angle);
}

void renderer::visit(const point_cloud& cloud)
{
    if (cloud.hidden)
        return;
    // s is the text size in canvas units, taken from the world size if there is one and otherwise
    // from the point size. The offsets and both fonts derive from it, the decimals being set at
    // 0.8 of the whole digits.
    const double s = cloud.world_size > 0.0f ? double(cloud.world_size) * scale : cloud.point_size * 0.00035277777;
    const cv::font_descriptor f1{0, 0, float(s / 0.00035277778)};
    const cv::font_descriptor f2{0, 0, float(0.8 * s / 0.00035277778)};
    const double ca = std::cos(sounding_angle), sa = std::sin(sounding_angle);
    const auto turned = [&](double ox, double oy) { return cv::point{ox * ca - oy * sa, ox * sa + oy * ca}; };
    const cv::point int_off = turned(-0.025 * s, 0.0);
    const cv::point dec_off = turned(0.07 * s, 0.0);
    const cv::point under_off = turned(-0.03 * s, 0.015 * s);
    // Property 1024 overrides the renderer's number of decimals for this cloud. For property 1021
    // its presence counts, whatever the value.
    const int decimals = int_property(cloud, 1024).value_or(sounding_decimals);
    const bool dots_only = int_property(cloud, 1021).has_value();
    const bool scaled = !cloud.colour_scale.empty();

    // Two separate distances limit the density: one to the last point considered, one to the last
    // point numbered. Only the most recent point is compared, so the order of the cloud affects
    // which points survive.
    bool have_last = false, have_numbered = false;
    cv::point last{}, numbered{};
    for (const auto& v : cloud)
    {
        if (!in_view(v.x, v.y))
            continue;
        const cv::point p = transform({v.x, v.y});
        if (have_last && distance(p, last) < 2 * min_segment)
            continue;
        have_last = true;
        last = p;
        const Rux::color c = scaled ? cloud.colour_scale(v.z) : cloud.colour;
        if (dots_only)
        {
            canvas.fill_ellipse(p, 0.0006, 0.0006, c, 0.0);
            continue;
        }
        // A point too close to the last number gets neither a number nor a dot.
        if (have_numbered && distance(p, numbered) < 0.005)
            continue;
        canvas.fill_ellipse(p, 0.0006, 0.0006, c, 0.0);
        const double z = v.z;
        const double magnitude = std::fabs(z);
        std::u16string text;
        // Mode 0 marks negatives with a minus, mode 1 puts a sign on every value with zero counted
        // as plus, and mode 2 writes no sign but underlines positives further down.
        if (sounding_sign_mode == 0 && z < 0)
            text = u"-";
        else if (sounding_sign_mode == 1)
            text = z < 0 ? u"-" : u"+";
        // The sign is written separately from the magnitude, so -0.4 keeps its minus although its
        // whole part is 0.
        text += digits((long long)magnitude);
        canvas.draw_rotated_text({p.x + int_off.x, p.y + int_off.y}, sounding_angle, text, c, f1, 8);
        if (decimals >= 1)
        {
            const double n = std::pow(10.0, std::min(decimals, 15));
            // Decimals are cut, not rounded; the tiny addition to n lifts products that fall just
            // short of a whole number. For 12.05 with two decimals, 1205 % 100 leaves 5, which the
            // padding below turns into 05.
            const long long frac = (long long)((n + 1e-8) * magnitude) % (long long)n;
            std::u16string d = digits(frac);
            if (d.size() < std::size_t(decimals))
                d.insert(0, std::size_t(decimals) - d.size(), u'0');
            canvas.draw_rotated_text({p.x + dec_off.x, p.y + dec_off.y}, sounding_angle, d, c, f2, 3);
        }
        if (z > 0 && sounding_sign_mode == 2)
            canvas.draw_rotated_text({p.x + under_off.x, p.y + under_off.y}, sounding_angle, u"_", c, f1, 8);
        have_numbered = true;
        numbered = p;
    }
}

void renderer::visit(const triangle_mesh& m)
{
    if (m.hidden)
        return;
    if (draw_triangles && !m.triangles.empty())
    {
        // Gradient filling needs both a colour scale and a canvas that supports it; otherwise the
        // triangles are outlined in the mesh colour.
        const bool gradient = !m.colour_scale.empty() && canvas.supports_gradient_fill();
        const std::size_t count = m.vertices.size();
        for (const auto& t : m.triangles)
        {
            // Indices come from files: a triangle that names a missing vertex is left out.
            if (t[0] >= count || t[1] >= count || t[2] >= count)
                continue;
            const auto& a = m.vertices[t[0]];
            const auto& b = m.vertices[t[1]];
            const auto& c = m.vertices[t[2]];
            bool visible;
            if (clip_triangles_by_box)
            {
                // Testing the triangle's box keeps a large triangle that covers the view with all
                // its corners outside: (-20, -20), (30, -20), (5, 40) around a world box of 0..10
                // passes here but fails the corner test in the other branch.
                const bbox tb{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
                              std::max({a.y, b.y, c.y}), true};
                const bool inside = tb.min_x >= world_box.min_x && tb.min_y >= world_box.min_y &&
                                    tb.max_x <= world_box.max_x && tb.max_y <= world_box.max_y;
                visible = inside || may_be_in_view(tb);
            }
            else
                visible = in_view(a.x, a.y) || in_view(b.x, b.y) || in_view(c.x, c.y);
            if (!visible)
                continue;
            // A visible triangle goes to the canvas whole, without being cut at the world box.
            const cv::point pts[] = {transform({a.x, a.y}), transform({b.x, b.y}), transform({c.x, c.y})};
            if (gradient)
                canvas.fill_gradient_triangle(
                    pts, pts + 3, {m.colour_scale(float(a.z)), m.colour_scale(float(b.z)), m.colour_scale(float(c.z))});
            else
                canvas.draw_polygon(pts, pts + 3, m.colour, double(float(0.0003)), cv::solid);
        }
        return;
    }
    // Without triangles to draw, the vertices appear as dots, thinned against the last dot drawn.
    bool have_last = false;
    cv::point last{};
    for (const auto& v : m.vertices)
    {
        if (!in_view(v.x, v.y))
            continue;
        const cv::point p = transform({v.x, v.y});
        if (have_last && distance(p, last) < 2 * min_segment)
            continue;
        have_last = true;
        last = p;
        canvas.fill_ellipse(p, 0.0006, 0.0006, m.colour, 0.0);
    }
}

} // namespace Rux::cad::draw2d
