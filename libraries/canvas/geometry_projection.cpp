/*
 * Solves the WGS 84 geodesic problems for points in degrees and evaluates B-splines, as the
 * flattening templates in the header need. The geodesic functions share one ellipsoid and convert
 * degrees to radians on the way in. Spline evaluation first checks the counts, which keeps its
 * later indices in range.
 */
#include "libraries/canvas/geometry_projection.h"

#include <algorithm>

namespace Rux::cad::geom
{

namespace
{
constexpr double to_radians = std::numbers::pi / 180.0;
constexpr double to_degrees = 180.0 / std::numbers::pi;

const Rux::geo2::ellipsoid& wgs84()
{
    static const Rux::geo2::ellipsoid e(6378137.0, 298.257223563);
    return e;
}
} // namespace

Rux::vertex<double> geodesic_destination(const Rux::vertex<double>& from, double distance, double azimuth)
{
    const auto p =
        Rux::geo2::geodesic_direct(wgs84(), {from.x * to_radians, from.y * to_radians, 0.0}, distance, azimuth);
    return {p.x * to_degrees, p.y * to_degrees};
}

Rux::geo2::geodesic_result geodesic_between(const Rux::vertex<double>& a, const Rux::vertex<double>& b)
{
    // The result is passed on unconverted: its azimuth stays in radians, as geodesic_destination
    // takes it.
    return Rux::geo2::geodesic_inverse(wgs84(), {a.x * to_radians, a.y * to_radians, 0.0},
                                       {b.x * to_radians, b.y * to_radians, 0.0});
}

int spline_degree(const spline& s)
{
    const auto knots = std::int64_t(s.knots.size());
    const auto points = std::int64_t(s.control_points.size());
    // Signed, so too few knots give a negative number instead of wrapping: 8 knots and 4 points
    // give degree 3, 3 knots and 4 points give -2.
    const std::int64_t p = knots - points - 1;
    // n + 1 control points carry a degree of at most n.
    if (points == 0 || p < 0 || p >= points)
        return -1;
    return int(p);
}

Rux::vertex<double> spline_point(const spline& s, double t)
{
    const int p = spline_degree(s);
    if (p < 0)
        return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    const auto& U = s.knots;
    const int n = int(s.control_points.size()) - 1;

    int k;
    // The last span is closed at its end, so a clamped spline reaches its last control point.
    // Below the first knot the first span's polynomial is continued.
    if (t >= U.back())
        k = n;
    else if (t < U.front())
        k = p;
    else
    {
        // The last knot not above t, within the spans that have p + 1 control points.
        const auto upper = std::upper_bound(U.begin(), U.begin() + n + 2, t);
        // For knots 0 0 0 1 2 2 2 and 4 points (p = 2, n = 3), t = 0.5 gives k = 2 and t = 1 gives
        // k = 3.
        k = std::clamp(int(upper - U.begin()) - 1, p, n);
    }

    // Non-zero basis functions on span k; a 0/0 of repeated knots counts as 0.
    std::vector<double> N(std::size_t(p) + 1, 0.0), left(std::size_t(p) + 1, 0.0), right(std::size_t(p) + 1, 0.0);
    N[0] = 1.0;
    for (int j = 1; j <= p; ++j)
    {
        left[std::size_t(j)] = t - U[std::size_t(k + 1 - j)];
        right[std::size_t(j)] = U[std::size_t(k + j)] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r)
        {
            const double denominator = right[std::size_t(r + 1)] + left[std::size_t(j - r)];
            const double temp = denominator == 0.0 ? 0.0 : N[std::size_t(r)] / denominator;
            N[std::size_t(r)] = saved + right[std::size_t(r + 1)] * temp;
            saved = left[std::size_t(j - r)] * temp;
        }
        N[std::size_t(j)] = saved;
    }
    Rux::vertex<double> out{0.0, 0.0};
    for (int i = 0; i <= p; ++i)
    {
        // Only the p + 1 points from k - p to k have weight on this span; k >= p keeps the index
        // from going negative.
        const auto& c = s.control_points[std::size_t(k - p + i)];
        out.x += N[std::size_t(i)] * c.x;
        out.y += N[std::size_t(i)] * c.y;
    }
    return out;
}

} // namespace Rux::cad::geom
