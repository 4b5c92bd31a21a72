#pragma once
// Geometry of CAD lines and area boundaries turned into plain vertex lists in map coordinates.
// Points pass through the projection's coordinate function; arcs, elliptical arcs and B-splines are
// flattened by halving until the midpoint of each piece lies within the tolerance of its chord (in
// map units). With geographic sources (x longitude, y latitude, both in degrees) straight segments
// and circular arcs follow geodesics of WGS 84: radii and lengths are then metres. Consecutive
// elements of one line or ring are joined along the geodesic when one does not end where the next
// starts.
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "libraries/cad/geometry.h"
#include "libraries/canvas/display_list.h"
#include "libraries/geo2/projections/geodesic.h"

namespace Rux::cad::draw2d
{

using coordinate_function = std::function<Rux::vertex3d<double, double>(const Rux::vertex3d<double, double>&)>;

// Refers to the caller's coordinate function, which must outlive it; an empty function raises
// std::bad_function_call.
class proj_wrapper
{
public:
    explicit proj_wrapper(const coordinate_function& f) : m_function(&f) {}
    Rux::vertex3d<double, double> operator()(const Rux::vertex3d<double, double>& p) const { return (*m_function)(p); }

private:
    const coordinate_function* m_function;
};

} // namespace Rux::cad::draw2d

namespace Rux::cad::geom
{

// The WGS 84 geodesic problems with points in degrees; azimuths in radians, distances in metres.
Rux::vertex<double> geodesic_destination(const Rux::vertex<double>& from, double distance, double azimuth);
Rux::geo2::geodesic_result geodesic_between(const Rux::vertex<double>& a, const Rux::vertex<double>& b);

// The point of a non-rational B-spline at parameter t (x and y), by the Cox-de Boor recursion on the
// span of t. A spline whose knots and control points do not make a degree of at least 0 that its
// control points can carry gives NaN.
Rux::vertex<double> spline_point(const spline& s, double t);
// Degree from the counts, or -1 when they do not make a usable spline.
int spline_degree(const spline& s);

template <class OutputIterator, class Proj> class geometry_projection : public visitor
{
public:
    geometry_projection(Proj proj, double tolerance, OutputIterator out, Rux::cad::draw2d::per_vertex_values* values,
                        bool geographic)
        : m_proj(proj), m_tolerance2(tolerance * tolerance), m_out(out), m_values(values), m_geographic(geographic)
    {}

    void visit(const spline& s) override
    {
        if (spline_degree(s) < 0 || s.knots.empty())
            return;
        if (m_geographic)
        {
            join(spline_point(s, 0.0));
            clear_last_end();
        }
        sample_spline(s, s.knots.front(), s.knots.back(), 0);
        if (m_geographic)
            m_last_end = spline_point(s, 1.0);
    }

    void visit(const elliptical_arc& e) override
    {
        if (std::fabs(e.start_angle - e.end_angle) < 1e-7)
            return;
        constexpr double two_pi = 2.0 * std::numbers::pi;
        double start = std::fmod(e.start_angle + 10.0 * std::numbers::pi, two_pi);
        double end = std::fmod(e.end_angle + 10.0 * std::numbers::pi, two_pi);
        if (e.counter_clockwise)
            std::swap(start, end);
        const double sweep = (end <= start + 1e-7 ? end + two_pi : end) - start;
        const auto c = image(e.center.x, e.center.y, 0.0);
        sample_planar(c, e.semi_axis_1, e.semi_axis_2, e.rotation, start, sweep, 0);
    }

    void visit(const arc_3d& a) override
    {
        arc flat;
        flat.start_angle = a.start_angle;
        flat.end_angle = a.end_angle;
        flat.center = {a.center.x, a.center.y};
        flat.radius = a.radius;
        flat.counter_clockwise = a.counter_clockwise;
        flat.double_attributes = a.double_attributes;
        visit(flat);
    }

    void visit(const arc& a) override
    {
        constexpr double two_pi = 2.0 * std::numbers::pi;
        double end = a.end_angle;
        if (end < a.start_angle)
        {
            // Whole turns at once: a stored angle far off must not loop for ever. So far off that a
            // turn is below the angle's precision, the rounding is made up by one more turn at most,
            // and beyond that the arc has no sweep.
            end += two_pi * std::ceil((a.start_angle - end) / two_pi);
            if (end < a.start_angle)
                end += two_pi;
            if (end < a.start_angle)
                end = a.start_angle;
        }
        double sweep = end - a.start_angle;
        if (a.counter_clockwise && !(a.start_angle == 0.0 && a.end_angle == two_pi))
            sweep -= two_pi;

        if (m_geographic)
        {
            join(geodesic_destination(a.center, a.radius, a.start_angle));
            clear_last_end();
        }
        std::vector<Rux::vertex<double>> points;
        const bool collect = m_values != nullptr;
        std::vector<Rux::vertex<double>>* sink = collect ? &points : nullptr;
        if (m_geographic)
            sample_geodesic(a, a.start_angle, sweep, 0, sink);
        else
            sample_planar(image(a.center.x, a.center.y, 0.0), a.radius, a.radius, 0.0, a.start_angle, sweep, 0, sink);
        if (collect)
        {
            interpolate_values(a, points);
            for (const auto& p : points)
                *m_out++ = p;
        }
        if (m_geographic)
            m_last_end = geodesic_destination(a.center, a.radius, a.end_angle);
    }

    void visit(const line_3d& l) override { visit_polyline(l); }
    void visit(const line& l) override { visit_polyline(l); }

private:
    using point = Rux::vertex<double>;

    point image(double x, double y, double z) const
    {
        const auto p = m_proj(Rux::vertex3d<double, double>{x, y, z});
        return {p.x, p.y};
    }
    template <class V> point image(const V& v) const
    {
        if constexpr (requires { v.z; })
            return image(v.x, v.y, v.z);
        else
            return image(v.x, v.y, 0.0);
    }

    // True when M lies farther than the tolerance from the middle of the chord AB.
    bool bulges(const point& a, const point& b, const point& m) const
    {
        const double dx = m.x - (a.x + b.x) / 2.0;
        const double dy = m.y - (a.y + b.y) / 2.0;
        return dx * dx + dy * dy > m_tolerance2;
    }

    void emit(const point& p, std::vector<point>* sink)
    {
        if (sink)
            sink->push_back(p);
        else
            *m_out++ = p;
    }

    bool has_last_end() const { return !std::isnan(m_last_end.x); }
    void clear_last_end() { m_last_end = {std::numeric_limits<double>::quiet_NaN(), 0.0}; }

    // The points strictly between a and b along the geodesic, at most 127 of them.
    void densify(const point& a, const point& b, const point& A, const point& B, int depth)
    {
        const double dx = B.x - A.x;
        const double dy = B.y - A.y;
        if (dx * dx + dy * dy <= m_tolerance2 || depth > 6)
            return;
        const auto g = geodesic_between(a, b);
        const point m = geodesic_destination(a, g.distance / 2.0, g.azimuth);
        const point M = image(m.x, m.y, 0.0);
        if (bulges(A, B, M))
        {
            densify(a, m, A, M, depth + 1);
            *m_out++ = M;
            densify(m, b, M, B, depth + 1);
        }
    }

    void join(const point& start)
    {
        if (has_last_end() && (m_last_end.x != start.x || m_last_end.y != start.y))
            densify(m_last_end, start, image(m_last_end.x, m_last_end.y, 0.0), image(start.x, start.y, 0.0), 0);
        clear_last_end();
    }

    template <class L> void visit_polyline(const L& l)
    {
        const auto& v = l.vertices;
        if (v.empty())
            return;
        if (!m_geographic)
        {
            for (const auto& p : v)
                *m_out++ = image(p);
            if (m_values)
                for (const auto& [key, values] : l.double_attributes)
                {
                    auto& target = (*m_values)[int(key)];
                    target.insert(target.end(), values.begin(), values.end());
                }
            return;
        }
        join({v.front().x, v.front().y});
        point A = image(v.front());
        for (std::size_t i = 0; i + 1 < v.size(); ++i)
        {
            const point B = image(v[i + 1]);
            *m_out++ = A;
            densify({v[i].x, v[i].y}, {v[i + 1].x, v[i + 1].y}, A, B, 0);
            A = B;
        }
        *m_out++ = A;
        m_last_end = {v.back().x, v.back().y};
    }

    // The arc of an ellipse around the image c of its centre; the semi-axes are map units.
    void sample_planar(const point& c, double a, double b, double rotation, double theta0, double sweep, int depth,
                       std::vector<point>* sink = nullptr)
    {
        if (depth > 8 || sweep == 0.0)
            return;
        const double cr = std::cos(rotation);
        const double sr = std::sin(rotation);
        const auto at = [&](double theta) {
            const double x = a * std::sin(theta);
            const double y = b * std::cos(theta);
            return point{c.x + x * cr - y * sr, c.y + x * sr + y * cr};
        };
        const point p0 = at(theta0);
        const point p1 = at(theta0 + sweep);
        const point m = at(theta0 + sweep / 2.0);
        if (depth == 0)
            emit(p0, sink);
        if (bulges(p0, p1, m))
        {
            sample_planar(c, a, b, rotation, theta0, sweep / 2.0, depth + 1, sink);
            emit(m, sink);
            sample_planar(c, a, b, rotation, theta0 + sweep / 2.0, sweep / 2.0, depth + 1, sink);
        }
        if (depth == 0)
            emit(p1, sink);
    }

    void sample_geodesic(const arc& a, double theta0, double sweep, int depth, std::vector<point>* sink)
    {
        if (depth > 8 || sweep == 0.0)
            return;
        const auto at = [&](double theta) {
            const point g = geodesic_destination(a.center, a.radius, theta);
            return image(g.x, g.y, 0.0);
        };
        const point p0 = at(theta0);
        const point p1 = at(theta0 + sweep);
        const point m = at(theta0 + sweep / 2.0);
        if (depth == 0)
            emit(p0, sink);
        if (bulges(p0, p1, m))
        {
            sample_geodesic(a, theta0, sweep / 2.0, depth + 1, sink);
            emit(m, sink);
            sample_geodesic(a, theta0 + sweep / 2.0, sweep / 2.0, depth + 1, sink);
        }
        if (depth == 0)
            emit(p1, sink);
    }

    void sample_spline(const spline& s, double t0, double t1, int depth)
    {
        if (depth > 10)
            return;
        const auto at = [&](double t) {
            const point p = spline_point(s, t);
            return image(p.x, p.y, 0.0);
        };
        const double tm = (t0 + t1) / 2.0;
        const point p0 = at(t0);
        const point p1 = at(t1);
        const point m = at(tm);
        if (depth == 0)
            *m_out++ = p0;
        if (bulges(p0, p1, m))
        {
            sample_spline(s, t0, tm, depth + 1);
            *m_out++ = m;
            sample_spline(s, tm, t1, depth + 1);
        }
        if (depth == 0)
            *m_out++ = p1;
    }

    // Start and end values of the arc spread over its points by chord length.
    void interpolate_values(const arc& a, const std::vector<point>& points)
    {
        std::vector<double> along(points.size(), 0.0);
        for (std::size_t i = 1; i < points.size(); ++i)
            along[i] = along[i - 1] + std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        const double total = along.empty() ? 0.0 : along.back();
        for (const auto& [key, values] : a.double_attributes)
        {
            if (values.size() != 2)
                continue;
            auto& target = (*m_values)[int(key)];
            for (const double s : along)
                target.push_back(values[0] + (values[1] - values[0]) * (total > 0.0 ? s / total : 0.0));
        }
    }

    Proj m_proj;
    double m_tolerance2;
    OutputIterator m_out;
    Rux::cad::draw2d::per_vertex_values* m_values;
    bool m_geographic;
    point m_last_end{std::numeric_limits<double>::quiet_NaN(), 0.0};
};

} // namespace Rux::cad::geom
