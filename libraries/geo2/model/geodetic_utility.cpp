/*
 * Supplies free helper functions for angles, UTM zones, conformal latitudes, map scale and axis
 * rotations. None of them keeps state, so calls may come in any order. Points handed to a
 * projection carry longitude in x and latitude in y, in radians. Convergence and scale are found
 * numerically: nearby points are projected and the grid result is compared with the geodesic
 * between them. The two-point functions fall back on the one-point ones when their points
 * coincide. The matrix rotations share one similarity product.
 */
#include "libraries/geo2/model/geodetic_utility.h"

#include <cmath>

#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/projections/geodesic.h"

namespace Rux::geo2
{

namespace
{

constexpr double two_pi = 2.0 * pi;
constexpr double wrap_slack = 3.141592663589793;     // pi + 1e-8
constexpr double half_pi_slack = 1.5707963367948965; // pi/2 + 1e-8
constexpr double pole_limit = 1.5707763267948966;    // pi/2 - 2e-5
constexpr double convergence_step = 9.417663487106513e-07;
constexpr double scale_step = 1.5696105811844187e-05;

// R (3 x 3) embedded in a 4 x 4 identity; returns R^T P R.
matrix4 similarity(const matrix4& p, const matrix3& r3)
{
  // The fourth row and column stay those of the identity, so the rotation leaves p[15] alone but
  // still turns the terms that couple the fourth axis with the first three.
  matrix4 r{};
  for (int i = 0; i < 4; ++i)
    r[i * 4 + i] = 1.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r[i * 4 + j] = r3[i * 3 + j];
  matrix4 t{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
    {
      double s = 0.0;
      for (int k = 0; k < 4; ++k)
        s += p[i * 4 + k] * r[k * 4 + j];
      t[i * 4 + j] = s;
    }
  matrix4 out{};
  // The second product reads r with its indices exchanged, which applies the transpose without
  // building it.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
    {
      double s = 0.0;
      for (int k = 0; k < 4; ++k)
        s += r[k * 4 + i] * t[k * 4 + j];
      out[i * 4 + j] = s;
    }
  return out;
}

} // namespace

// Takes off at most one turn, so x should lie within about three pi of zero. Values up to 1e-8
// past pi stay as they are, so rounding noise at the date line does not flip the sign; 3.2 becomes
// -3.0832.
double wrap_longitude(double x)
{
  if (x > wrap_slack)
    return x - two_pi;
  if (x < -wrap_slack)
    return x + two_pi;
  return x;
}

double wrap_longitude_any(double x)
{
  const double once = wrap_longitude(x);
  // The single-turn answer is kept whenever it suffices, so both functions agree there. An
  // infinity is returned as it is, where the remainder would turn it into NaN. For 10 one turn
  // leaves 3.717, still too far, and the remainder gives -2.566.
  if (std::fabs(once) <= wrap_slack || !std::isfinite(x))
    return once;
  return std::remainder(x, two_pi);
}

// Has no slack: pi + 1e-9 moves to just above -pi here, while wrap_longitude leaves it alone.
double wrap_longitude_exact(double x)
{
  if (x > pi)
    return x - two_pi;
  if (x < -pi)
    return x + two_pi;
  return x;
}

double wrap_longitude_deg(double x)
{
  if (x > 180.0)
    return x - 360.0;
  if (x < -180.0)
    return x + 360.0;
  return x;
}

// A latitude past a pole comes down the other side, on the opposite meridian. Both references are
// changed in place. Only one fold is made, so lat must lie within 3 pi / 2 of the equator to end
// up in range.
void fold_latitude(double& lat, double& lon)
{
  if (lat > half_pi_slack)
  {
    lat = pi - lat;
    lon = wrap_longitude(lon + pi);
  }
  else if (lat < -half_pi_slack)
  {
    lat = -pi - lat;
    lon = wrap_longitude(lon + pi);
  }
  else
    lon = wrap_longitude(lon);
}

// Latitude 100, longitude 30 becomes latitude 80 and longitude 210, which wraps to -150.
void fold_latitude_deg(double& lat, double& lon)
{
  if (lat > 90.0)
  {
    lat = 180.0 - lat;
    lon = wrap_longitude_deg(lon + 180.0);
  }
  else if (lat < -90.0)
  {
    lat = -180.0 - lat;
    lon = wrap_longitude_deg(lon + 180.0);
  }
  else
    lon = wrap_longitude_deg(lon);
}

double wrap_pi(double x)
{
  // The floor removes any number of turns: 7 gives 10.1416 - 6.2832 - 3.1416 = 0.7168. Values
  // already in range skip the arithmetic and keep their exact bits.
  if (x < -pi || x >= pi)
    x = (x + pi) - std::floor((x + pi) / two_pi) * two_pi - pi;
  // A value a hair below -pi rounds up to pi on the way; keep the half-open range.
  return x >= pi ? -pi : x;
}

double wrap_two_pi(double x)
{
  if (x < 0.0 || x >= two_pi)
    x = x - std::floor(x / two_pi) * two_pi;
  // A tiny negative value rounds up to a whole turn; that is north, 0.
  return x >= two_pi ? 0.0 : x;
}

int utm_zone_from_longitude(double lon_deg, bool central_only)
{
  // Written as a negated range test so that NaN also yields 0, the answer for no zone.
  if (!(lon_deg >= -180.0 && lon_deg <= 360.0))
    return 0;
  if (central_only)
  {
    const double whole = std::round(lon_deg);
    if (std::fabs(lon_deg - whole) >= 0.001)
      return 0;
    const double m = (whole - 3.0) / 6.0;
    // Central meridians lie 3 degrees off a multiple of 6. Longitude 9 gives m = 1 and passes; 10
    // gives 1.167, a whole degree off, and fails.
    if (std::fabs(m - std::round(m)) * 6.0 >= 0.001)
      return 0;
  }
  // The modulo lets both longitude conventions share zones: 9 gives trunc(31.5) + 1 = 32, while
  // 180 gives 60 % 60 + 1 = 1, the same zone as -180.
  return static_cast<int>(std::trunc((lon_deg + 180.0) / 6.0)) % 60 + 1;
}

int utm_zone(double lon_deg, double lat_deg, bool central_only)
{
  if (!(lat_deg >= -80.0 && lat_deg <= 84.0))
    return 0;
  return utm_zone_from_longitude(lon_deg, central_only);
}

double utm_central_meridian(int zone)
{
  // Zone 1 gives -177 and zone 31 gives 3. No zone has its central meridian at 0, so 0 clearly
  // marks a bad zone number.
  if (zone < 1 || zone > 60)
    return 0.0;
  return (zone - 1) * 6.0 - 177.0;
}

double utm_zone_central_meridian(double lon_deg)
{
  if (!(lon_deg >= -180.0 && lon_deg <= 360.0))
    return 0.0;
  double cm = utm_central_meridian(utm_zone_from_longitude(lon_deg, false));
  // Keeps the answer in the caller's 0 to 360 convention: 189 falls in zone 2, whose meridian -171
  // is returned as 189.
  if (lon_deg >= 180.0 && lon_deg < 360.0)
    cm += 360.0;
  return cm;
}

// Here e is the eccentricity, not its square. The result falls from large values near the south
// pole through 1 at the equator to exactly 0 at the north pole.
double conformal_t(double phi, double e)
{
  if (phi >= pi / 2)
    return 0.0;
  if (phi < -pi / 2)
    phi = -pi / 2;
  const double es = e * std::sin(phi);
  return std::tan(pi / 4 - phi / 2) * std::pow((1.0 + es) / (1.0 - es), e / 2);
}

// One round of the fixed-point iteration that inverts conformal_t; feed the result back as phi
// until it settles. With e = 0 a single round is exact. A phi at or beyond a pole is returned
// unchanged.
double conformal_latitude_step(double phi, double e, double t)
{
  if (t <= 0.0)
    return pi / 2;
  if (std::fabs(phi) >= pi / 2)
    return phi;
  const double es = e * std::sin(phi);
  return pi / 2 - 2.0 * std::atan(t * std::pow((1.0 - es) / (1.0 + es), e / 2));
}

// Radius of the parallel divided by the semi-major axis; with e = 0, latitude 60 degrees gives
// 0.5.
double parallel_radius_ratio(double phi, double e)
{
  if (std::fabs(phi) >= pi / 2)
    return 0.0;
  const double s = std::sin(phi);
  return std::cos(phi) / std::sqrt(1.0 - e * e * s * s);
}

// Closed inverse of parallel_radius_ratio. The ratio is the same north and south, so the result is
// never negative and the hemisphere must come from elsewhere. A ratio rounded above 1 counts as
// the equator.
double latitude_from_parallel_radius_ratio(double m, double e)
{
  if (m >= 1.0)
    return 0.0;
  const double m2 = m * m;
  const double e2 = e * e;
  return std::acos(std::sqrt((m2 - m2 * e2) / (1.0 - m2 * e2)));
}

double signed_latitude_from_parallel_radius_ratio(double m, double e, double sign)
{
  const double phi = latitude_from_parallel_radius_ratio(m, e);
  return sign < 0.0 ? -phi : phi;
}

double projection_convergence(const map_projection& projection, const vertex3d& p)
{
  const vertex3d q0 = projection.apply({p.x, p.y, 0.0});
  const vertex3d q1 = projection.apply({p.x, p.y + convergence_step, 0.0});
  const double dx = q1.x - q0.x;
  double dy = q1.y - q0.y;
  // Such a small eastward shift counts as none, leaving the sign of dy to choose between 0 and pi.
  if (std::fabs(dx) < 1e-4)
    return std::atan2(0.0, dy);
  if (std::fabs(dy) < 1e-4)
    dy = 0.0;
  return -std::atan2(dx, dy);
}

double two_point_angle(const map_projection& projection, const vertex3d& p1, const vertex3d& p2, const ellipsoid& ell)
{
  // Coincident points have no azimuth, so the convergence at the point stands in.
  if (p1.x == p2.x && p1.y == p2.y)
    return projection_convergence(projection, p1);
  const vertex3d q1 = projection.apply(p1);
  const vertex3d q2 = projection.apply(p2);
  const double grid_bearing = std::atan2(q2.x - q1.x, q2.y - q1.y);
  return wrap_pi(geodesic_inverse(ell, p1, p2).azimuth - grid_bearing);
}

double two_point_scale(const map_projection& projection, const vertex3d& p1, const vertex3d& p2, const ellipsoid& ell)
{
  // Also avoids dividing by a zero distance. The recursion ends because point_scale_factors passes
  // two points a step apart on either side.
  if (p1.x == p2.x && p1.y == p2.y)
    return point_scale_factors(projection, p1, ell, false).first;
  const vertex3d q1 = projection.apply(p1);
  const vertex3d q2 = projection.apply(p2);
  const double grid =
      std::sqrt((q2.x - q1.x) * (q2.x - q1.x) + (q2.y - q1.y) * (q2.y - q1.y) + (q2.z - q1.z) * (q2.z - q1.z));
  return grid / geodesic_inverse(ell, p1, p2).distance;
}

std::pair<double, double> point_scale_factors(const map_projection& projection, const vertex3d& p, const ellipsoid& ell,
                                              bool meridian_only)
{
  const double h = two_point_scale(projection, {p.x, p.y - scale_step, p.z}, {p.x, p.y + scale_step, p.z}, ell);
  if (meridian_only || std::fabs(p.y) >= pole_limit)
    return {h, h};
  // Widening the longitude step by 1 / cos keeps its ground length about equal to the latitude
  // step. The pole test above bounds d to roughly 0.78.
  const double d = scale_step / std::cos(p.y);
  const double k = two_point_scale(projection, {p.x - d, p.y, p.z}, {p.x + d, p.y, p.z}, ell);
  return {k, h};
}

// Works from the plane: steps 100 units each way along the grid axes and measures the distance
// between the points mapped back. The inverse must undo forward, and plane units must match the
// geodesic's. A distance of 199.92 gives 1.0004.
std::pair<double, double> point_scale_factors_from_grid(const transform& forward, const transform& inverse,
                                                        const vertex3d& p, const ellipsoid& ell, bool meridian_only)
{
  const vertex3d q = forward.apply(p);
  const double dn =
      geodesic_inverse(ell, inverse.apply({q.x, q.y - 100.0, q.z}), inverse.apply({q.x, q.y + 100.0, q.z})).distance;
  const double h = 200.0 / dn;
  if (meridian_only || std::fabs(p.y) >= pole_limit)
    return {h, h};
  const double de =
      geodesic_inverse(ell, inverse.apply({q.x - 100.0, q.y, q.z}), inverse.apply({q.x + 100.0, q.y, q.z})).distance;
  return {200.0 / de, h};
}

double bearing(const vertex3d& p, const vertex3d& q)
{
  return wrap_two_pi(std::atan2(q.x - p.x, q.y - p.y));
}

double vector_bearing(const vertex3d& v)
{
  return wrap_two_pi(std::atan2(v.x, v.y));
}

// The chord and two radii form an isosceles triangle, and its base angle is added clockwise. With
// length and r both 10, a chord due north gives 60 degrees. A chord longer than 2 r yields NaN.
double chord_centre_bearing(const vertex3d& v, double r)
{
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return wrap_two_pi(vector_bearing(v) + wrap_two_pi(std::acos(length / 2.0 / r)));
}

std::pair<double, double> sin_cos(double a)
{
  return {std::sin(a), std::cos(a)};
}

vertex3d swap_xy(const vertex3d& v)
{
  return {v.y, v.x, v.z};
}

// The columns are the east, north and up unit vectors in geocentric axes, so R^T P R takes a
// geocentric matrix to local axes.
matrix3 local_to_geocentric_rotation(double lambda, double phi)
{
  const double sl = std::sin(lambda), cl = std::cos(lambda);
  const double sp = std::sin(phi), cp = std::cos(phi);
  return {-sl, -sp * cl, cp * cl, cl, -sp * sl, cp * sl, 0.0, cp, sp};
}

matrix3 vertical_rotation(double a)
{
  const double s = std::sin(a), c = std::cos(a);
  return {c, s, 0.0, -s, c, 0.0, 0.0, 0.0, 1.0};
}

matrix4 rotate_to_local(const matrix4& p, double lambda, double phi)
{
  return similarity(p, local_to_geocentric_rotation(lambda, phi));
}

matrix4 rotate_about_vertical(const matrix4& p, double a)
{
  return similarity(p, vertical_rotation(a));
}

// The diagonal of rotate_to_local for uncorrelated input, without the matrix products. The sum of
// the three variances is preserved.
vertex3d variances_to_local(double lambda, double phi, const vertex3d& v)
{
  const double sl2 = std::sin(lambda) * std::sin(lambda), cl2 = std::cos(lambda) * std::cos(lambda);
  const double sp2 = std::sin(phi) * std::sin(phi), cp2 = std::cos(phi) * std::cos(phi);
  const double horizontal = v.x * cl2 + v.y * sl2;
  return {v.x * sl2 + v.y * cl2, horizontal * sp2 + v.z * cp2, horizontal * cp2 + v.z * sp2};
}

matrix4 swap_horizontal_axes(const matrix4& p)
{
  // Build the symmetric matrix from the upper triangle, then exchange axes 0 and 1.
  auto upper = [&](int i, int j) { return i <= j ? p[i * 4 + j] : p[j * 4 + i]; };
  const int map[4] = {1, 0, 2, 3};
  matrix4 out{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      out[i * 4 + j] = upper(map[i], map[j]);
  return out;
}

// Expects non-negative input, since a negative base gives NaN. Equal arguments return themselves;
// 4 and 0 give 4^(2/3), about 2.52.
double power_mean_1_5(double a, double b)
{
  return std::pow((std::pow(a, 1.5) + std::pow(b, 1.5)) / 2.0, 2.0 / 3.0);
}

} // namespace Rux::geo2
