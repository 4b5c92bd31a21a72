/*
 * Solves the spherical triangle formed by the two points and the crossing, in angles alone,
 * without a radius. The side between the points and the bearings along it turn the azimuths into
 * signed interior angles; their signs settle whether to throw, and the third angle yields the arc
 * to run from p1.
 */
#include "libraries/geo2/projections/great_circle.h"

#include <cmath>
#include <numbers>

#include "libraries/geo2/model/operation.h"

namespace Rux::geo2
{

namespace
{

// Into −1..1 against rounding, keeping NaN: the arguments of acos below are cosines by
// construction, and a hair beyond 1 must not turn a well-defined answer into NaN.
double great_circle_clamp(double x)
{
  return x > 1.0 ? 1.0 : x < -1.0 ? -1.0 : x;
}

} // namespace

vertex3d intersect_great_circles(const vertex3d& p1, double azimuth1, const vertex3d& p2, double azimuth2)
{
  constexpr double pi = std::numbers::pi, two_pi = 2.0 * std::numbers::pi;
  const double phi1 = p1.y, phi2 = p2.y;
  const double d_phi = phi2 - phi1;
  double d_lambda = p2.x - p1.x;
  // From 170° to −170° the raw difference is −340°, wrapped here to 20°; unwrapped, s_lambda would
  // be negative and the east test would pick west.
  if (d_lambda < -pi || d_lambda >= pi)
    d_lambda -= two_pi * std::floor((d_lambda + pi) / two_pi);
  const double s_phi = std::sin(d_phi / 2.0), s_lambda = std::sin(d_lambda / 2.0);
  const double d12 = 2.0 * std::asin(std::sqrt(s_phi * s_phi + std::cos(phi1) * std::cos(phi2) * s_lambda * s_lambda));
  // sin(d12) is a divisor below.
  if (d12 == 0.0)
    return p1;
  const double theta_a = std::acos(
      great_circle_clamp((std::sin(phi2) - std::sin(phi1) * std::cos(d12)) / (std::sin(d12) * std::cos(phi1))));
  const double theta_b = std::acos(
      great_circle_clamp((std::sin(phi1) - std::sin(phi2) * std::cos(d12)) / (std::sin(d12) * std::cos(phi2))));
  const bool east = s_lambda > 0.0;
  const double theta12 = east ? theta_a : two_pi - theta_a;
  const double theta21 = east ? two_pi - theta_b : theta_b;
  // Only sines and cosines of alpha1 and alpha2 are read, so a full turn left by fmod on a
  // negative argument changes nothing.
  const double alpha1 = std::fmod(azimuth1 - theta12 + pi, two_pi) - pi;
  const double alpha2 = std::fmod(theta21 - azimuth2 + pi, two_pi) - pi;
  const double sa1 = std::sin(alpha1), sa2 = std::sin(alpha2);
  if (sa1 == 0.0 && sa2 == 0.0)
    throw geo_error("intersect_great_circles: infinite intersection point");
  if (sa1 * sa2 < 0.0)
    throw geo_error("intersect_great_circles: ambiguous intersection point");
  const double ca1 = std::cos(alpha1), ca2 = std::cos(alpha2);
  const double alpha3 = std::acos(great_circle_clamp(sa1 * sa2 * std::cos(d12) - ca1 * ca2));
  // From (0°, 0°) at 45° and (90°, 0°) at 315°, both angles are −45°, alpha3 is 120° and d13 about
  // 54.74°, giving (45°, 35.26°).
  const double d13 = std::atan2(sa1 * sa2 * std::sin(d12), ca2 + ca1 * std::cos(alpha3));
  const double phi3 = std::asin(std::sin(phi1) * std::cos(d13) + std::cos(phi1) * std::sin(d13) * std::cos(azimuth1));
  const double d_lambda13 =
      std::atan2(std::sin(azimuth1) * std::sin(d13) * std::cos(phi1), std::cos(d13) - std::sin(phi1) * std::sin(phi3));
  return {p1.x + d_lambda13, phi3, 0.0};
}

} // namespace Rux::geo2
