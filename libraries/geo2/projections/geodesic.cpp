#include "libraries/geo2/projections/geodesic.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/projections/latitudes.h"

namespace Rux::geo2
{

namespace
{

constexpr double tau = unit_epsilon;                // 0.1 mm on the mean sphere
constexpr double tau_fine = 1.5696105811844187e-14; // settles the series and the longitude iteration
constexpr int max_iterations = 20;
constexpr double settled = 1e-15; // what the longitude iteration may leave: 6 nm on the Earth
constexpr double geodesic_half_pi = std::numbers::pi / 2.0;

double clamp_unit(double x)
{
  return std::fmin(1.0, std::fmax(-1.0, x));
}

bool southward(double azimuth)
{
  const double a = wrap_two_pi(azimuth);
  return a > geodesic_half_pi && a < 3.0 * geodesic_half_pi;
}

// The reduced latitude and back, from the sine and cosine so that they hold up to the poles: taken
// as the latitude itself near a pole they would put the line's end up to 0.4 m off.
double reduced_latitude(const ellipsoid& ell, double phi)
{
  return std::atan2(ell.b / ell.a * std::sin(phi), std::cos(phi));
}

double from_reduced_latitude(const ellipsoid& ell, double beta)
{
  return std::atan2(ell.a / ell.b * std::sin(beta), std::cos(beta));
}

// The two integrals along the auxiliary sphere from sigma1 to sigma2 of sqrt(1 + k² sin² sigma),
// k² = e'² cos² alpha0, as series in sin^(2j) sigma: the distance integral I_s and the longitude
// integral I_lambda. Term j carries (cos² alpha0)^j.
struct integrals
{
  double distance = 0.0;
  double longitude = 0.0;
};

// The series from the sines and cosines of the arc's ends and its length sigma2 - sigma1.
integrals series_of_ends(const ellipsoid& ell, double s1, double c1, double s2, double c2, double length,
                         double cos2_alpha0, bool with_longitude)
{
  const double base = 1.0 - ell.a / ell.b;
  double j_prev = length;
  integrals r{j_prev, base * j_prev};
  double binomial = 1.0; // C_j
  double ep2j = 1.0;     // e'^(2j)
  double k_j = 1.0;      // (cos² alpha0)^j
  double odd1 = s1;      // sin^(2j-1) sigma1
  double odd2 = s2;      // sin^(2j-1) sigma2
  double partial = 0.0;  // sum of C_i e'^(2i) for i <= j
  for (int j = 1; j <= max_iterations; ++j)
  {
    const double jj = j;
    const double current = (j_prev * (2.0 * jj - 1.0) - c2 * odd2 + c1 * odd1) / (2.0 * jj);
    binomial = j == 1 ? 0.5 : binomial * (0.5 - (jj - 1.0)) / jj;
    ep2j *= ell.e_prime2;
    k_j *= cos2_alpha0;
    partial += binomial * ep2j;
    const double term_s = binomial * ep2j * k_j * current;
    const double term_l = (base + partial) * k_j * current;
    r.distance += term_s;
    r.longitude += term_l;
    if (std::fabs(term_s) <= tau_fine && (!with_longitude || std::fabs(term_l) <= tau_fine))
      break;
    j_prev = current;
    odd1 *= s1 * s1;
    odd2 *= s2 * s2;
  }
  return r;
}

integrals series(const ellipsoid& ell, double sigma1, double sigma2, double cos2_alpha0, bool with_longitude)
{
  return series_of_ends(ell, std::sin(sigma1), std::cos(sigma1), std::sin(sigma2), std::cos(sigma2), sigma2 - sigma1,
                        cos2_alpha0, with_longitude);
}

// The arc from the equator crossing to the start on the auxiliary sphere; `previous` where the
// line runs along the equator and the arc has no meaning.
double start_arc(double u1, double azimuth, double cos_alpha0, double previous)
{
  if (std::fabs(cos_alpha0) <= 1e-8)
    return previous;
  // asin(sin u1 / cos alpha0), from its sine and cosine: the arc sine alone loses half its digits
  // near a pole.
  return std::atan2(std::sin(u1), std::fabs(std::cos(u1) * std::cos(azimuth)));
}

bool is_sphere(const ellipsoid& ell)
{
  return ell.a > 0.0 && ell.f == 0.0;
}

bool finite(const vertex3d& p)
{
  return std::isfinite(p.x) && std::isfinite(p.y);
}

// Keeps a cosine of a latitude off 0, so that a line from a pole keeps its azimuth.
constexpr double tiny = 1.4916681462400413e-154; // sqrt of the least normal double

void normalise(double& s, double& c)
{
  const double r = std::hypot(s, c);
  s /= r;
  c /= r;
}

// sin alpha1 = cos t, exactly 0 at the ends of the range.
double azimuth_sine(double t)
{
  return std::fabs(t) >= geodesic_half_pi ? 0.0 : std::cos(t);
}

// One line of the azimuth solution: from a start of reduced latitude beta1 <= 0 with the start
// azimuth alpha1 in 0..pi (as sines and cosines) to the first crossing of the end's reduced
// latitude beta2 (|beta2| <= |beta1|) that runs north; over 0..pi its longitude rises from 0 to pi.
struct azimuth_line
{
  double longitude = 0.0; // lambda12
  double distance = 0.0;  // s12 / b
  double sin_alpha2 = 0.0;
  double cos_alpha2 = 1.0;
};

azimuth_line line_of_azimuth(const ellipsoid& ell, double sbet1, double cbet1, double sbet2, double cbet2, double salp1,
                             double calp1)
{
  // Due east from the equator the line would be the equator itself; just south of east it runs
  // to the southern vertex and back up.
  if (sbet1 == 0.0 && calp1 == 0.0)
    calp1 = -tiny;
  const double salp0 = salp1 * cbet1, calp0 = std::hypot(calp1, salp1 * sbet1);
  double ssig1 = sbet1, csig1 = calp1 * cbet1;
  const double somg1 = salp0 * sbet1, comg1 = csig1;
  normalise(ssig1, csig1);
  const double salp2 = cbet2 != cbet1 ? salp0 / cbet2 : salp1;
  // cos alpha2 >= 0: the end is met running north. Written as a difference of squares that
  // keeps its digits on either side of 45 degrees.
  const double calp2 =
      cbet2 != cbet1 || std::fabs(sbet2) != -sbet1
          ? std::sqrt(calp1 * cbet1 * calp1 * cbet1 +
                      (cbet1 < -sbet1 ? (cbet2 - cbet1) * (cbet1 + cbet2) : (sbet1 - sbet2) * (sbet1 + sbet2))) /
                cbet2
          : std::fabs(calp1);
  double ssig2 = sbet2, csig2 = calp2 * cbet2;
  const double somg2 = salp0 * sbet2, comg2 = csig2;
  normalise(ssig2, csig2);
  const double sig12 = std::atan2(std::fmax(0.0, csig1 * ssig2 - ssig1 * csig2), csig1 * csig2 + ssig1 * ssig2);
  const double omg12 = std::atan2(std::fmax(0.0, comg1 * somg2 - somg1 * comg2), comg1 * comg2 + somg1 * somg2);
  const integrals in = series_of_ends(ell, ssig1, csig1, ssig2, csig2, sig12, calp0 * calp0, true);
  return {omg12 - std::fabs(in.longitude) * salp0 * (ell.b / ell.a), std::fabs(in.distance), salp2, calp2};
}

// The start azimuth alpha1 = pi/2 + t in 0..pi whose line reaches the longitude lam12, as t:
// Brent's root finding on the bracket -pi/2..pi/2, where the line's longitude runs from 0 to pi.
// The offset from east keeps the digits of cos alpha1 near east, where the line's longitude
// rises steeply for starts near the equator.
double azimuth_for_longitude(const ellipsoid& ell, double sbet1, double cbet1, double sbet2, double cbet2, double lam12)
{
  auto misfit = [&](double t) {
    return line_of_azimuth(ell, sbet1, cbet1, sbet2, cbet2, azimuth_sine(t), -std::sin(t)).longitude - lam12;
  };
  double a = -geodesic_half_pi, b = geodesic_half_pi, fa = misfit(a), fb = misfit(b);
  if (fa >= 0.0)
    return a;
  if (fb <= 0.0)
    return b;
  double c = a, fc = fa, d = b - a, e = d;
  for (int i = 0; i < 200; ++i)
  {
    if ((fb > 0.0) == (fc > 0.0))
    {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb))
    {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double tol = 2.0 * std::numeric_limits<double>::epsilon() * std::fabs(b) + tiny;
    const double m = 0.5 * (c - b);
    if (std::fabs(m) <= tol || fb == 0.0)
      break;
    if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb))
    {
      // Secant or inverse quadratic step, kept when it lands well inside the bracket.
      double p, q;
      const double s = fb / fa;
      if (a == c)
      {
        p = 2.0 * m * s;
        q = 1.0 - s;
      }
      else
      {
        const double r = fb / fc, t = fa / fc;
        p = s * (2.0 * m * t * (t - r) - (b - a) * (r - 1.0));
        q = (t - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0)
        q = -q;
      else
        p = -p;
      if (2.0 * p < std::fmin(3.0 * m * q - std::fabs(tol * q), std::fabs(e * q)))
      {
        e = d;
        d = p / q;
      }
      else
      {
        d = m;
        e = m;
      }
    }
    else
    {
      d = m;
      e = m;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > tol ? d : (m > 0.0 ? tol : -tol);
    fb = misfit(b);
  }
  return b;
}

// The inverse solved for the start azimuth, the line's longitude as a monotonic function of it:
// slower than the longitude iteration, but it finds the shortest line for every pair, the nearly
// antipodal ones too, where that iteration does not settle. Finite points on an oblate ellipsoid.
geodesic_line inverse_on_azimuth(const ellipsoid& ell, const vertex3d& p1, const vertex3d& p2)
{
  // The problem is brought to lam12 in 0..pi, |phi1| >= |phi2| and phi1 <= 0 by mirroring and
  // swapping the ends; the azimuths are mirrored back at the end.
  double lam12 = wrap_pi(p2.x - p1.x);
  double lon_sign = std::signbit(lam12) ? -1.0 : 1.0;
  lam12 = std::fabs(lam12);
  double phi1 = p1.y, phi2 = p2.y;
  const bool swapped = std::fabs(phi1) < std::fabs(phi2);
  if (swapped)
  {
    std::swap(phi1, phi2);
    lon_sign = -lon_sign; // the swapped line runs west: mirrored in longitude as well
  }
  const double lat_sign = std::signbit(phi1) ? 1.0 : -1.0;
  phi1 *= lat_sign;
  phi2 *= lat_sign;
  const double ratio = ell.b / ell.a;
  double sbet1 = ratio * std::sin(phi1), cbet1 = std::cos(phi1);
  double sbet2 = ratio * std::sin(phi2), cbet2 = std::cos(phi2);
  normalise(sbet1, cbet1);
  normalise(sbet2, cbet2);
  cbet1 = std::fmax(tiny, cbet1);
  cbet2 = std::fmax(tiny, cbet2);
  // Ends at one latitude or at opposite ones are given the same figures, so that their line
  // is met exactly.
  if (cbet1 < -sbet1)
  {
    if (cbet2 == cbet1)
      sbet2 = std::copysign(sbet1, sbet2);
  }
  else if (std::fabs(sbet2) == -sbet1)
    cbet2 = cbet1;

  double salp1, calp1, distance, salp2, calp2;
  if (sbet1 == 0.0 && lam12 <= (1.0 - ell.f) * std::numbers::pi)
  {
    // Both on the equator, nearer than its conjugate point: the equator is the line.
    salp1 = salp2 = 1.0;
    calp1 = calp2 = 0.0;
    distance = lam12 / ratio;
  }
  else
  {
    if (lam12 == 0.0 || lam12 >= std::numbers::pi)
    {
      // Along a meridian, or over the pole of the start's side along both halves of one.
      salp1 = 0.0;
      calp1 = lam12 == 0.0 ? 1.0 : -1.0;
    }
    else
    {
      const double t = azimuth_for_longitude(ell, sbet1, cbet1, sbet2, cbet2, lam12);
      salp1 = azimuth_sine(t);
      calp1 = -std::sin(t);
    }
    const azimuth_line line = line_of_azimuth(ell, sbet1, cbet1, sbet2, cbet2, salp1, calp1);
    distance = line.distance;
    salp2 = line.sin_alpha2;
    calp2 = line.cos_alpha2;
  }
  if (swapped)
  {
    // The line from the other end, turned round.
    std::swap(salp1, salp2);
    std::swap(calp1, calp2);
    salp1 = -salp1;
    calp1 = -calp1;
    salp2 = -salp2;
    calp2 = -calp2;
  }
  salp1 *= lon_sign;
  salp2 *= lon_sign;
  calp1 *= lat_sign;
  calp2 *= lat_sign;
  return {ell.b * distance, wrap_two_pi(std::atan2(salp1, calp1)), wrap_two_pi(std::atan2(salp2, calp2))};
}

// The forward azimuth at the end of the arc from latitude u1 to u2 over the longitude dl on a sphere.
double end_azimuth(double u1, double u2, double dl)
{
  return wrap_two_pi(std::atan2(std::cos(u1) * std::sin(dl),
                                std::cos(u1) * std::sin(u2) * std::cos(dl) - std::sin(u1) * std::cos(u2)));
}

// Bessel's iteration, and the solution on the start azimuth where it does not hold.
geodesic_line solve_inverse(const ellipsoid& ell, const vertex3d& p1, const vertex3d& p2, bool with_end)
{
  // No figure (a flattening of 1 or more, an axis that is not finite) carries no geodesic, and one
  // too flat for the series none that they hold.
  if (!finite(p1) || !finite(p2) || !is_usable_figure(ell.a, ell.b) || !geodesic_takes_figure(ell.f))
  {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan};
  }
  if (is_sphere(ell))
  {
    const geodesic_result g = great_circle_inverse(sphere(ell.a), p1, p2);
    const double dl = wrap_pi(p2.x - p1.x);
    const double end = !with_end             ? 0.0
                       : std::fabs(dl) < tau ? (p2.y >= p1.y ? 0.0 : std::numbers::pi)
                                             : end_azimuth(p1.y, p2.y, dl);
    return {g.distance, g.azimuth, end};
  }
  const double u1 = reduced_latitude(ell, p1.y);
  const double u2 = reduced_latitude(ell, p2.y);
  // Bessel's iteration on the longitude omega of the auxiliary sphere, with unit_sphere_inverse's
  // arc and azimuth kept as their sines and cosines: what does not depend on omega is worked out
  // once, a round takes the sine and cosine of the longitude difference and one arc sine, the
  // arc's ends on the great circle follow by the addition formulas, and the azimuth's arc tangent
  // is taken once at the end.
  const double c1 = std::cos(u1), s1 = std::sin(u1), c2 = std::cos(u2);
  const double dp = wrap_pi(u2 - u1), sp = std::sin(dp / 2.0), sin_dp = std::sin(u2 - u1);
  double omega = p2.x;
  // sin and cos of sigma1 = asin(sin u1 / cos alpha0), in -pi/2..pi/2; on a line along the equator
  // those of the round before (at first of p1.x).
  double sin_sigma1 = std::sin(p1.x), cos_sigma1 = std::cos(p1.x);
  double previous = 0.0;
  for (int pass = 0; pass < max_iterations; ++pass)
  {
    const double dl = wrap_pi(omega - p1.x);
    double arc, sin_arc, cos_arc, y = 0.0, x = 1.0, sd = 0.0, cd = 1.0;
    const bool meridian = std::fabs(dl) < tau;
    if (meridian)
    {
      arc = std::fabs(dp);
      sin_arc = std::sin(arc);
      cos_arc = std::cos(arc);
      x = dp >= 0.0 ? 1.0 : -1.0;
    }
    else
    {
      sd = std::sin(dl);
      cd = std::cos(dl);
      // sin²(dl / 2) without the cancellation of 1 - cos near 0.
      const double sl2 = cd >= 0.0 ? sd * sd / (2.0 * (1.0 + cd)) : (1.0 - cd) / 2.0;
      y = sd * c2;
      x = sin_dp + 2.0 * s1 * c2 * sl2;
      const double h = clamp_unit(c2 * c1 * sl2 + sp * sp);
      cos_arc = 1.0 - 2.0 * h;
      if (h < 0.5)
      {
        const double root = std::sqrt(h);
        arc = 2.0 * std::asin(root);
        sin_arc = 2.0 * root * std::sqrt(1.0 - h);
      }
      else
      {
        // Beyond a quadrant sin sigma is the length of (y, x), which keeps its digits where the
        // arc nears pi and the haversine's square root loses half of them.
        sin_arc = std::hypot(y, x);
        arc = std::atan2(sin_arc, cos_arc);
      }
    }
    const double norm = std::hypot(y, x);
    const double sin_azimuth = norm > 0.0 ? y / norm : 0.0, cos_azimuth = norm > 0.0 ? x / norm : 1.0;
    const double sin_alpha0 = sin_azimuth * c1;
    const double cos2_alpha0 = 1.0 - sin_alpha0 * sin_alpha0;
    const double cos_alpha0 = std::sqrt(cos2_alpha0);
    if (std::fabs(cos_alpha0) > 1e-8)
    {
      // cos sigma1 from the azimuth rather than from sin sigma1, which loses half its digits near
      // the line's vertex.
      sin_sigma1 = clamp_unit(s1 / cos_alpha0);
      cos_sigma1 = std::fmin(1.0, std::fabs(cos_azimuth) * c1 / cos_alpha0);
    }
    // Southwards (azimuth between pi/2 and 3 pi/2) the arc runs back from sigma1.
    const double turn = cos_azimuth < 0.0 ? -1.0 : 1.0;
    const double sin_sigma2 = sin_sigma1 * cos_arc + turn * cos_sigma1 * sin_arc;
    const double cos_sigma2 = cos_sigma1 * cos_arc - turn * sin_sigma1 * sin_arc;
    const integrals in =
        series_of_ends(ell, sin_sigma1, cos_sigma1, sin_sigma2, cos_sigma2, turn * arc, cos2_alpha0, true);
    const double delta = (omega - p2.x) - std::fabs(in.longitude) * sin_alpha0 * (ell.b / ell.a);
    // The iteration converges linearly: what is left of omega's error after this step is about
    // delta / (1 - rate) by the rate of the last two steps, which near the antipode nears 1.
    // The line is taken at this omega, so that is held to 6 nm along the parallel.
    const double rate = pass > 0 ? std::fabs(delta / previous) : 0.0;
    // Where it settles the line is the geodesic: the longitude on the auxiliary sphere then runs
    // the ellipsoid's way (sin alpha0 has the sign of dl) and exceeds it by the series' term of
    // that sign, so it cannot settle wrapped round beyond the antipode.
    if (rate < 1.0 && std::fabs(delta) <= settled * (1.0 - rate))
    {
      const double azimuth = meridian ? (dp >= 0.0 ? 0.0 : std::numbers::pi) : wrap_two_pi(std::atan2(y, x));
      const double end = !with_end  ? 0.0
                         : meridian ? azimuth
                                    : wrap_two_pi(std::atan2(c1 * sd, c1 * std::sin(u2) * cd - s1 * c2));
      return {ell.b * std::fabs(in.distance), azimuth, end};
    }
    omega -= delta;
    previous = delta;
  }
  // Near the antipode the longitude on the auxiliary sphere does not settle there.
  return inverse_on_azimuth(ell, p1, p2);
}

} // namespace

double isometric_difference(double phi1, double phi2)
{
  return std::log(std::tan(std::numbers::pi / 4.0 + phi2 / 2.0) / std::tan(std::numbers::pi / 4.0 + phi1 / 2.0));
}

geodesic_result unit_sphere_inverse(const vertex3d& p1, const vertex3d& p2)
{
  const double dl = wrap_pi(p2.x - p1.x);
  const double dp = wrap_pi(p2.y - p1.y);
  if (dl == 0.0)
    return {std::fabs(dp), dp >= 0.0 ? 0.0 : std::numbers::pi};
  // (sin sigma sin alpha, sin sigma cos alpha) = (sin dl cos phi2, tan phi2 cos phi1 - sin phi1 cos dl
  // times cos phi2), the second written without cancellation, so that short lines keep their azimuth.
  const double sl = std::sin(dl / 2.0);
  const double sp = std::sin(dp / 2.0);
  const double c2 = std::cos(p2.y);
  const double y = std::sin(dl) * c2, x = std::sin(p2.y - p1.y) + 2.0 * std::sin(p1.y) * c2 * sl * sl;
  // Within the tolerance of a meridian the line is taken to run along it, as the azimuth goes.
  const double azimuth = std::fabs(dl) < tau ? (dp >= 0.0 ? 0.0 : std::numbers::pi) : wrap_two_pi(std::atan2(y, x));
  const double h = clamp_unit(c2 * std::cos(p1.y) * sl * sl + sp * sp);
  if (h < 0.5)
    return {2.0 * std::asin(std::sqrt(h)), azimuth};
  // Beyond a quadrant the haversine's arc sine loses half its digits as the arc nears pi (0.2 m a
  // micro-degree from the antipode); sin sigma, the length of (y, x), keeps them, and cos sigma = 1 - 2h.
  return {std::atan2(std::hypot(y, x), 1.0 - 2.0 * h), azimuth};
}

vertex3d unit_sphere_direct(const vertex3d& p1, double sigma, double azimuth)
{
  // A line along the meridian that reaches a pole runs on over it, and one that ends a hair short
  // of it or beyond it ends there, not on the pole: the general formulas below hold up to the pole
  // and give it exactly where the line ends on it.
  const double sp1 = std::sin(p1.y), cp1 = std::cos(p1.y);
  const double ss = std::sin(sigma), cs = std::cos(sigma);
  // The end as a unit vector in the start's meridian frame: its latitude from both its height and
  // its distance from the axis, which an arc sine of the height alone loses near the poles.
  const double ca = std::cos(azimuth), sa = std::sin(azimuth);
  const double x = cs * cp1 - ss * ca * sp1, y = ss * sa, z = cs * sp1 + ss * ca * cp1;
  return {wrap_pi(p1.x + std::atan2(y, x)), std::atan2(z, std::hypot(x, y)), 0.0};
}

double unit_sphere_end_azimuth(double latitude, double sigma, double azimuth)
{
  // The direction at the end as a vector in the start's meridian frame (x towards the start's
  // meridian on the equator, y east, z north), read against the end's own east and north.
  const double sp1 = std::sin(latitude), cp1 = std::cos(latitude);
  const double ss = std::sin(sigma), cs = std::cos(sigma);
  const double ca = std::cos(azimuth), sa = std::sin(azimuth);
  const double x = cs * cp1 - ss * ca * sp1, y = ss * sa, z = cs * sp1 + ss * ca * cp1;
  const double dx = -ss * cp1 - cs * ca * sp1, dy = cs * sa, dz = -ss * sp1 + cs * ca * cp1;
  // On a pole the end's meridian is the one unit_sphere_direct gives its longitude by, the arc
  // tangent of the signed zeros: the azimuth is read against that meridian's north.
  const double r = std::hypot(x, y);
  const double l = r > 0.0 ? 0.0 : std::atan2(y, x);
  const double cl = r > 0.0 ? x / r : std::cos(l), sl = r > 0.0 ? y / r : std::sin(l);
  const double east = -sl * dx + cl * dy;
  const double north = -z * (cl * dx + sl * dy) + r * dz;
  return wrap_two_pi(std::atan2(east, north));
}

geodesic_result great_circle_inverse(const sphere& s, const vertex3d& p1, const vertex3d& p2)
{
  geodesic_result r = unit_sphere_inverse(p1, p2);
  r.distance *= s.radius;
  return r;
}

vertex3d great_circle_direct(const sphere& s, const vertex3d& p1, double distance, double azimuth)
{
  return unit_sphere_direct(p1, distance / s.radius, azimuth);
}

geodesic_result rhumb_inverse(const sphere& s, const vertex3d& p1, const vertex3d& p2)
{
  if (std::fabs(p1.y) >= pole_zone || std::fabs(p2.y) >= pole_zone)
    return great_circle_inverse(s, p1, p2);
  const double dl = wrap_pi(p2.x - p1.x);
  const double dp = wrap_pi(p2.y - p1.y);
  double d = 0.0;
  double azimuth = 0.0;
  if (std::fabs(dl) < tau)
  {
    azimuth = dp >= 0.0 ? 0.0 : std::numbers::pi;
    d = std::fabs(dp);
  }
  else if (std::fabs(dp) < tau)
  {
    d = std::fabs(std::cos(p1.y) * dl);
    azimuth = dl >= 0.0 ? geodesic_half_pi : 3.0 * geodesic_half_pi;
  }
  else
  {
    azimuth = std::atan2(dl, isometric_difference(p1.y, p2.y));
    if (std::fabs(azimuth) < tau)
      azimuth = 0.0;
    d = dp / std::cos(azimuth);
  }
  return {s.radius * d, wrap_two_pi(azimuth)};
}

vertex3d rhumb_direct(const sphere& s, const vertex3d& p1, double distance, double azimuth)
{
  const double delta = distance / s.radius;
  if (std::fabs(p1.y) < pole_zone)
  {
    const double phi2 = p1.y + delta * std::cos(azimuth);
    if (std::fabs(phi2) < pole_zone)
    {
      const double lambda2 = std::fabs(phi2 - p1.y) < tau ? p1.x + delta * std::sin(azimuth) / std::cos(phi2)
                                                          : p1.x + std::tan(azimuth) * isometric_difference(p1.y, phi2);
      return {wrap_pi(lambda2), phi2, 0.0};
    }
  }
  return unit_sphere_direct(p1, delta, azimuth);
}

geodesic_result geodesic_inverse(const ellipsoid& ell, const vertex3d& p1, const vertex3d& p2)
{
  const geodesic_line line = solve_inverse(ell, p1, p2, false);
  return {line.distance, line.azimuth1};
}

geodesic_line geodesic_inverse_line(const ellipsoid& ell, const vertex3d& p1, const vertex3d& p2)
{
  return solve_inverse(ell, p1, p2, true);
}

namespace
{

// Up to this flattening, which every terrestrial figure lies within, the direct sums the Fourier
// series of its two integrals truncated after the sixth power of eps (below): what that leaves out
// stays under a nanometre there. Flatter figures take the binomial series and the iteration on
// the arc.
constexpr double series_flattening = 1.0 / 150.0;

} // namespace

// The bound is held to a few parts in 1e12 so that a figure takes one side whether its flattening
// is given (1 / rf) or worked out from its axes (1 - b / a, a last bit away): an inverse flattening
// of 150 takes the series either way.
bool geodesic_direct_takes_series(double f)
{
  return f <= series_flattening * (1.0 + 1e-12);
}

bool geodesic_takes_figure(double f)
{
  return f <= 0.1 * (1.0 + 1e-12);
}

namespace
{

bool takes_series(double f)
{
  return geodesic_direct_takes_series(f);
}

// sum of c[l] sin(2 l sigma), l = 1..N, from sin sigma and cos sigma, by Clenshaw's recurrence:
// one sine and cosine for the whole sum.
template <int N> double sine_series(double s, double c, const double (&coefficients)[N + 1])
{
  const double twice_cos = 2.0 * (c - s) * (c + s); // 2 cos 2 sigma
  double b1 = 0.0, b2 = 0.0;
  for (int l = N; l >= 1; --l)
  {
    const double t = coefficients[l] + twice_cos * b1 - b2;
    b2 = b1;
    b1 = t;
  }
  return 2.0 * s * c * b1;
}

// sin x and cos x of an angle under 0.01 rad (the series' sums), by their Taylor polynomials,
// which hold every digit there; anything larger by the library.
void small_sin_cos(double x, double& s, double& c)
{
  const double x2 = x * x;
  if (x2 > 1e-4)
  {
    s = std::sin(x);
    c = std::cos(x);
    return;
  }
  s = x * (1.0 - x2 / 6.0 * (1.0 - x2 / 20.0 * (1.0 - x2 / 42.0)));
  c = 1.0 - x2 / 2.0 * (1.0 - x2 / 12.0 * (1.0 - x2 / 30.0 * (1.0 - x2 / 56.0)));
}

// The length of (x, y) for sines and cosines, whose squares neither overflow nor lose a digit
// that matters: without the library hypot's care for every range, which took a quarter of the
// direct's instructions.
double norm_of_unit(double x, double y)
{
  return std::sqrt(x * x + y * y);
}

// The direct on an oblate figure of semi-major axis a and flattening f up to series_flattening.
// The line is carried on the auxiliary sphere from its equator crossing: the distance integral
// b A1 (sigma + sum C1_l sin 2l sigma) is inverted by its reverted series (sigma = tau + sum
// C1'_l sin 2l tau) and the longitude integral f sin alpha0 A3 (sigma + sum C3_l sin 2l sigma)
// is summed once, so the end takes no iteration; the coefficients are polynomials in eps =
// k² / (2 (1 + sqrt(1 + k²)) + k²), k² = e'² cos² alpha0, and in the third flattening n. The
// distance is signed: a negative one runs backwards along the line.
geodesic_end direct_by_series(double a, double f, const vertex3d& p1, double distance, double azimuth, bool with_end)
{
  const double f1 = 1.0 - f, b = a * f1;
  const double n = f / (2.0 - f), ep2 = f * (2.0 - f) / (f1 * f1);
  double sbet1 = f1 * std::sin(p1.y), cbet1 = std::cos(p1.y);
  const double r1 = norm_of_unit(sbet1, cbet1);
  sbet1 /= r1;
  cbet1 = std::fmax(tiny, cbet1 / r1);
  const double salp1 = std::sin(azimuth), calp1 = std::cos(azimuth);
  // The line's vertex azimuth alpha0 and the start's arc sigma1 and longitude omega1 from the
  // equator crossing on the auxiliary sphere.
  const double salp0 = salp1 * cbet1, calp0 = norm_of_unit(calp1, salp1 * sbet1);
  double ssig1 = sbet1, csig1 = sbet1 != 0.0 || calp1 != 0.0 ? cbet1 * calp1 : 1.0;
  const double somg1 = salp0 * sbet1, comg1 = csig1;
  const double rs1 = norm_of_unit(ssig1, csig1);
  ssig1 /= rs1;
  csig1 /= rs1;

  const double k2 = calp0 * calp0 * ep2;
  const double eps = k2 / (2.0 * (1.0 + std::sqrt(1.0 + k2)) + k2);
  const double eps2 = eps * eps, eps3 = eps2 * eps, eps4 = eps2 * eps2, eps5 = eps4 * eps, eps6 = eps4 * eps2;
  // A1 - 1, which keeps its digits: tau12 is taken from it without rounding A1 itself.
  const double a1m1 = (eps + eps2 * (0.25 + eps2 * (1.0 / 64.0 + eps2 / 256.0))) / (1.0 - eps);
  const double c1[7] = {0.0,
                        eps * (-0.5 + eps2 * (3.0 / 16.0 - eps2 / 32.0)),
                        eps2 * (-1.0 / 16.0 + eps2 * (1.0 / 32.0 - eps2 * (9.0 / 2048.0))),
                        eps3 * (-1.0 / 48.0 + eps2 * (3.0 / 256.0)),
                        eps4 * (-5.0 / 512.0 + eps2 * (3.0 / 512.0)),
                        eps5 * (-7.0 / 1280.0),
                        eps6 * (-7.0 / 2048.0)};
  const double c1p[7] = {0.0,
                         eps * (0.5 + eps2 * (-9.0 / 32.0 + eps2 * (205.0 / 1536.0))),
                         eps2 * (5.0 / 16.0 + eps2 * (-37.0 / 96.0 + eps2 * (1335.0 / 4096.0))),
                         eps3 * (29.0 / 96.0 + eps2 * (-75.0 / 128.0)),
                         eps4 * (539.0 / 1536.0 + eps2 * (-2391.0 / 2560.0)),
                         eps5 * (3467.0 / 7680.0),
                         eps6 * (38081.0 / 61440.0)};

  // tau, the distance in units of b A1, measured like sigma from the equator crossing.
  const double b11 = sine_series<6>(ssig1, csig1, c1);
  double sb, cb;
  small_sin_cos(b11, sb, cb);
  const double stau1 = ssig1 * cb + csig1 * sb, ctau1 = csig1 * cb - ssig1 * sb;
  // s / (b A1) as s/b less its small part s/b (A1 - 1) / A1: one rounding of the whole, which on a
  // line round the globe is a few nanometres.
  const double s_b = distance / b;
  const double tau12 = s_b - s_b * a1m1 / (1.0 + a1m1);
  const double stau12 = std::sin(tau12), ctau12 = std::cos(tau12);
  const double b12 = -sine_series<6>(stau1 * ctau12 + ctau1 * stau12, ctau1 * ctau12 - stau1 * stau12, c1p);
  // sigma12 = tau12 + d with d small: its sine and cosine by the addition formulas.
  const double d = b11 - b12;
  double sd, cd;
  small_sin_cos(d, sd, cd);
  const double sig12 = tau12 + d;
  const double ssig12 = stau12 * cd + ctau12 * sd, csig12 = ctau12 * cd - stau12 * sd;
  const double ssig2 = ssig1 * csig12 + csig1 * ssig12;
  double csig2 = csig1 * csig12 - ssig1 * ssig12;

  const double sbet2 = calp0 * ssig2;
  double cbet2 = norm_of_unit(salp0, calp0 * csig2);
  if (cbet2 == 0.0)
    cbet2 = csig2 = tiny; // on a pole: kept off it, so that the longitude and azimuth agree
  const double somg2 = salp0 * ssig2, comg2 = csig2;
  const double omg12 = std::atan2(somg2 * comg1 - comg2 * somg1, comg2 * comg1 + somg2 * somg1);

  const double n2 = n * n;
  const double a3 = 1.0 - eps * (0.5 - 0.5 * n) - eps2 * (0.25 + n * (0.125 - 0.375 * n)) -
                    eps3 * (1.0 / 16.0 + n * (3.0 / 16.0 + n / 16.0)) - eps4 * (3.0 / 64.0 + n / 32.0) -
                    eps5 * (3.0 / 128.0);
  const double c3[6] = {0.0,
                        eps * (0.25 - 0.25 * n) + eps2 * (0.125 - 0.125 * n2) + eps3 * (3.0 + 3.0 * n - n2) / 64.0 +
                            eps4 * (5.0 + 2.0 * n) / 128.0 + eps5 * (3.0 / 128.0),
                        eps2 * (2.0 - 3.0 * n + n2) / 32.0 + eps3 * (3.0 - 2.0 * n - 3.0 * n2) / 64.0 +
                            eps4 * (3.0 + n) / 128.0 + eps5 * (5.0 / 256.0),
                        eps3 * (5.0 - 9.0 * n + 5.0 * n2) / 192.0 + eps4 * (9.0 - 10.0 * n) / 384.0 +
                            eps5 * (7.0 / 512.0),
                        eps4 * (7.0 - 14.0 * n) / 512.0 + eps5 * (7.0 / 512.0),
                        eps5 * (21.0 / 2560.0)};
  const double lam12 =
      omg12 - f * salp0 * a3 * (sig12 + (sine_series<5>(ssig2, csig2, c3) - sine_series<5>(ssig1, csig1, c3)));

  const vertex3d end{wrap_pi(p1.x + lam12), std::atan2(sbet2, f1 * cbet2), 0.0};
  // A geodesic's azimuth is that of its great circle on the auxiliary sphere.
  return {end, with_end ? wrap_two_pi(std::atan2(salp0, calp0 * csig2)) : 0.0};
}

// The direct, with the azimuth at the end when `with_end` is set (else 0).
geodesic_end solve_direct(const ellipsoid& ell, const vertex3d& p1, double distance, double azimuth, bool with_end)
{
  if (!finite(p1) || !std::isfinite(distance) || !std::isfinite(azimuth) || !is_usable_figure(ell.a, ell.b) ||
      !geodesic_takes_figure(ell.f))
  {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {{nan, nan, 0.0}, nan};
  }
  if (is_sphere(ell))
  {
    const double arc = distance / ell.a;
    return {unit_sphere_direct(p1, arc, azimuth), with_end ? unit_sphere_end_azimuth(p1.y, arc, azimuth) : 0.0};
  }
  if (takes_series(ell.f))
    return direct_by_series(ell.a, ell.f, p1, distance, azimuth, with_end);
  if (distance < 0.0)
  {
    // Backwards along the line: forwards along the opposite azimuth, and turned round at the end.
    geodesic_end back = solve_direct(ell, p1, -distance, azimuth + std::numbers::pi, with_end);
    if (with_end)
      back.azimuth = wrap_two_pi(back.azimuth + std::numbers::pi);
    return back;
  }
  const double u1 = reduced_latitude(ell, p1.y);
  const double sin_alpha0 = std::cos(u1) * std::sin(azimuth);
  const double cos2_alpha0 = 1.0 - sin_alpha0 * sin_alpha0;
  const double sigma1 = start_arc(u1, azimuth, std::sqrt(cos2_alpha0), p1.x);
  const double s = southward(azimuth) ? -distance / ell.b : distance / ell.b;
  double sigma2 = sigma1 + s;
  for (int i = 0; i < max_iterations; ++i)
  {
    const double m = series(ell, sigma1, sigma2, cos2_alpha0, false).distance;
    sigma2 -= m - s;
    if (std::fabs(m - s) < tau_fine)
      break;
  }
  const double arc = std::fabs(sigma2 - sigma1);
  const vertex3d q = unit_sphere_direct({p1.x, u1, 0.0}, arc, azimuth);
  const double phi2 = from_reduced_latitude(ell, q.y);
  const integrals in = series(ell, sigma1, sigma2, cos2_alpha0, true);
  // A geodesic's azimuth is that of its great circle on the auxiliary sphere.
  return {{wrap_pi(q.x - std::fabs(in.longitude) * sin_alpha0 * (ell.b / ell.a)), phi2, 0.0},
          with_end ? unit_sphere_end_azimuth(u1, arc, azimuth) : 0.0};
}

} // namespace

geodesic_end geodesic_direct_end(const ellipsoid& ell, const vertex3d& p1, double distance, double azimuth)
{
  return solve_direct(ell, p1, distance, azimuth, true);
}

vertex3d geodesic_direct(const ellipsoid& ell, const vertex3d& p1, double distance, double azimuth)
{
  return solve_direct(ell, p1, distance, azimuth, false).point;
}

geodesic_end geodesic_direct_end(double semi_major, double semi_minor, const vertex3d& p1, double distance,
                                 double azimuth)
{
  // The common figures go straight to the series, without making a figure; every other one
  // (the sphere, no figure at all) is made as from_semi_minor_axis makes it.
  const double flattening = 1.0 - semi_minor / semi_major;
  if (flattening > 0.0 && takes_series(flattening) && finite(p1) && std::isfinite(distance) && std::isfinite(azimuth) &&
      std::isfinite(semi_major) && semi_major > 0.0)
    return direct_by_series(semi_major, flattening, p1, distance, azimuth, true);
  return solve_direct(ellipsoid::from_semi_minor_axis(semi_major, semi_minor), p1, distance, azimuth, true);
}

} // namespace Rux::geo2
