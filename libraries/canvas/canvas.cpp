/*
 * Implements the rotating adapter and the free shape helpers on top of the abstract canvas. The
 * adapter builds one matrix at construction; each override here sends positions through it, adds
 * the adapter's angle where the operation takes one, and hands the result to the target. Point
 * lists are turned into temporary vectors that live only for the forwarded call, so a target must
 * not keep the pointers. The helpers hold no state: they compute corner points and issue ordinary
 * polyline or polygon calls, so they work on a device and on an adapter alike.
 */
#include "libraries/canvas/canvas.h"

#include <array>
#include <cmath>
#include <numbers>

namespace Rux::canvas
{

conformal_matrix conformal_matrix::rotation(const point& centre, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    conformal_matrix m;
    m.m11 = c;
    m.m12 = s;
    m.m21 = -s;
    m.m22 = c;
    // The offsets make the centre map to itself. With centre (1, 1) and a quarter turn, c = 0 and
    // s = 1 give dx = 2 and dy = 0, so (2, 1) goes to (1, 2): from right of the centre to below
    // it, clockwise with y down.
    m.dx = centre.x - c * centre.x + s * centre.y;
    m.dy = centre.y - s * centre.x - c * centre.y;
    return m;
}

void adapter_base::set_resolution(double x, double y)
{
    // resolution() asks the target, but sx and sy in this object are separate members, so both
    // copies are set to keep them equal.
    base::set_resolution(x, y);
    m_target.set_resolution(x, y);
}

rotate_adapter::rotate_adapter(base& target, const point& centre, double angle)
    : adapter_base(target), m_angle(angle), m_matrix(conformal_matrix::rotation(centre, angle))
{
    const auto [x, y] = target.resolution();
    // The qualified call fills only this object's sx and sy, which would otherwise keep the
    // default; the target is not written. A later change made directly on the target does not
    // reach this copy.
    base::set_resolution(x, y);
}

std::vector<point> rotate_adapter::turned(const point* first, const point* last) const
{
    std::vector<point> out;
    // A null, empty or reversed range yields an empty vector, so callers still forward a call,
    // with an empty range. Point order is kept.
    if (first && last > first)
    {
        out.reserve(std::size_t(last - first));
        for (const point* p = first; p != last; ++p)
            out.push_back(m_matrix(*p));
    }
    return out;
}

void rotate_adapter::draw_polyline(const point* first, const point* last, const colour& c, double width,
                                   line_style style)
{
    const auto pts = turned(first, last);
    m_target.draw_polyline(pts.data(), pts.data() + pts.size(), c, width, style);
}

void rotate_adapter::draw_polygon(const point* first, const point* last, const colour& c, double width,
                                  line_style style)
{
    const auto pts = turned(first, last);
    m_target.draw_polygon(pts.data(), pts.data() + pts.size(), c, width, style);
}

void rotate_adapter::fill_polygon(const point* first, const point* last, const colour& c)
{
    const auto pts = turned(first, last);
    m_target.fill_polygon(pts.data(), pts.data() + pts.size(), c);
}

void rotate_adapter::draw_ellipse(const point& centre, double width, double height, const colour& c, double line_width,
                                  line_style style, double angle)
{
    // A rotation keeps lengths, so width and height pass as they are; moving the centre and adding
    // the angle turns the whole ellipse.
    m_target.draw_ellipse(m_matrix(centre), width, height, c, line_width, style, angle + m_angle);
}

void rotate_adapter::fill_ellipse(const point& centre, double width, double height, const colour& c, double angle)
{
    m_target.fill_ellipse(m_matrix(centre), width, height, c, angle + m_angle);
}

void rotate_adapter::draw_arc(const point& centre, double width, double height, double start, double end,
                              const colour& c, double line_width, line_style style, double angle)
{
    // start and end are not shifted: the turn is carried by the last argument alone, which relies
    // on the target measuring them relative to that angle.
    m_target.draw_arc(m_matrix(centre), width, height, start, end, c, line_width, style, angle + m_angle);
}

void rotate_adapter::fill_pie(const point& centre, double width, double height, double start, double end,
                              const colour& c, double angle)
{
    m_target.fill_pie(m_matrix(centre), width, height, start, end, c, angle + m_angle);
}

void rotate_adapter::fill_holed_polygon(const ring* first, const ring* last, const colour& c)
{
    std::vector<ring> rings;
    if (first && last > first)
        for (const ring* r = first; r != last; ++r)
            rings.push_back(turned(r->data(), r->data() + r->size()));
    m_target.fill_holed_polygon(rings.data(), rings.data() + rings.size(), c);
}

void rotate_adapter::fill_area(const Rux::cg::area& a, const colour& c)
{
    // The hole flags are not passed on: the target reads every ring after the first as a hole.
    std::vector<ring> rings;
    rings.reserve(a.edges.size());
    for (const auto& edge : a.edges)
    {
        ring r;
        r.reserve(edge.points.size());
        for (const auto& p : edge.points)
            r.push_back(m_matrix(point{p.x, p.y}));
        rings.push_back(std::move(r));
    }
    // Goes to the ring-based fill because the turned points exist only as plain rings, not as an
    // area.
    m_target.fill_holed_polygon(rings.data(), rings.data() + rings.size(), c);
}

void rotate_adapter::draw_text(const point& position, const std::u16string& text, const colour& c,
                               const font_descriptor& font, text_anchor anchor)
{
    // Plain text has no angle parameter, so it becomes rotated text; otherwise the position would
    // move while the letters stayed level.
    m_target.draw_rotated_text(m_matrix(position), m_angle, text, c, font, anchor);
}

void rotate_adapter::draw_rotated_text(const point& position, double angle, const std::u16string& text, const colour& c,
                                       const font_descriptor& font, text_anchor anchor)
{
    m_target.draw_rotated_text(m_matrix(position), angle + m_angle, text, c, font, anchor);
}

namespace
{
std::array<point, 4> corners(double x0, double y0, double x1, double y1)
{
    // Listed around the perimeter; row by row, the outline would cross itself. The two given
    // corners need only be opposite, in either order.
    return {point{x0, y0}, point{x1, y0}, point{x1, y1}, point{x0, y1}};
}

std::vector<point> polygon_corners(const point& centre, double radius, unsigned n, double angle)
{
    std::vector<point> pts;
    // Also keeps n = 0 away from the division below. n = 2 passes and gives two opposite points.
    if (n < 2)
        return pts;
    pts.reserve(n);
    const double step = 2.0 * std::numbers::pi / double(n);
    for (unsigned i = 0; i < n; ++i)
    {
        const double theta = angle + double(i) * step;
        // At angle 0 the first corner lies left of the centre. For n = 4, radius 1 and centre (0,
        // 0) the corners are (-1, 0), (0, 1), (1, 0), (0, -1).
        pts.push_back({centre.x - radius * std::cos(theta), centre.y + radius * std::sin(theta)});
    }
    return pts;
}
} // namespace

void draw_line(base& canvas, const point& from, const point& to, const colour& c, double width)
{
    const std::array<point, 2> pts{from, to};
    canvas.draw_polyline(pts.data(), pts.data() + 2, c, width, solid);
}

void draw_rectangle(base& canvas, const point& corner1, const point& corner2, const colour& c, double width)
{
    const auto pts = corners(corner1.x, corner1.y, corner2.x, corner2.y);
    canvas.draw_polygon(pts.data(), pts.data() + 4, c, width, solid);
}

void draw_rectangle(base& canvas, const box& b, const colour& c, double width)
{
    draw_rectangle(canvas, point{b.x0, b.y0}, point{b.x1, b.y1}, c, width);
}

void fill_rectangle(base& canvas, const point& corner1, const point& corner2, const colour& c)
{
    const auto pts = corners(corner1.x, corner1.y, corner2.x, corner2.y);
    canvas.fill_polygon(pts.data(), pts.data() + 4, c);
}

void fill_rectangle(base& canvas, const box& b, const colour& c)
{
    fill_rectangle(canvas, point{b.x0, b.y0}, point{b.x1, b.y1}, c);
}

void fill_and_draw_rectangle(base& canvas, const point& corner1, const point& corner2, const colour& fill,
                             const colour& line, double width)
{
    const auto pts = corners(corner1.x, corner1.y, corner2.x, corner2.y);
    // Filled first, so that the outline lies on top of the fill.
    canvas.fill_polygon(pts.data(), pts.data() + 4, fill);
    canvas.draw_polygon(pts.data(), pts.data() + 4, line, width, solid);
}

void draw_cross(base& canvas, const point& centre, double h, const colour& c, double width, double angle)
{
    const double co = std::cos(angle);
    const double si = std::sin(angle);
    // The arms run along (si, co) and (co, -si), which are perpendicular, and each is 2h long. At
    // angle 0 this one is vertical and the next horizontal.
    draw_line(canvas, {centre.x - h * si, centre.y - h * co}, {centre.x + h * si, centre.y + h * co}, c, width);
    draw_line(canvas, {centre.x - h * co, centre.y + h * si}, {centre.x + h * co, centre.y - h * si}, c, width);
}

void draw_arrow(base& canvas, const point& centre, double h, const colour& c, double width, double bearing)
{
    // Barbs leave the tip 0.52 rad either side of the shaft.
    constexpr double barb_turn = 3.661592653589793; // pi + 0.52
    const double t = -bearing;
    const point tip{centre.x - h * std::sin(t), centre.y - h * std::cos(t)};
    const point tail{centre.x + h * std::sin(t), centre.y + h * std::cos(t)};
    draw_line(canvas, tip, tail, c, width);
    // The half turn in barb_turn points the barbs back from the tip; subtracting 1.04, twice 0.52,
    // gives the mirrored one. With h = 4, centre (0, 0) and bearing 0, the tip is (0, -4) and the
    // barbs, of length 1, end near (0.5, -3.13) and (-0.5, -3.13).
    const double phi1 = t + barb_turn;
    draw_line(canvas, tip, {tip.x - h / 4 * std::sin(phi1), tip.y - h / 4 * std::cos(phi1)}, c, width);
    const double phi2 = (t + barb_turn) - 1.04;
    draw_line(canvas, tip, {tip.x - h / 4 * std::sin(phi2), tip.y - h / 4 * std::cos(phi2)}, c, width);
}

void draw_regular_polygon(base& canvas, const point& centre, double radius, unsigned n, const colour& c, double width,
                          double angle)
{
    const auto pts = polygon_corners(centre, radius, n, angle);
    // With too few corners the canvas is not called at all, unlike the adapter, which forwards
    // empty ranges.
    if (!pts.empty())
        canvas.draw_polygon(pts.data(), pts.data() + pts.size(), c, width, solid);
}

void fill_regular_polygon(base& canvas, const point& centre, double radius, unsigned n, const colour& c, double angle)
{
    const auto pts = polygon_corners(centre, radius, n, angle);
    if (!pts.empty())
        canvas.fill_polygon(pts.data(), pts.data() + pts.size(), c);
}

} // namespace Rux::canvas
