/*
 * Converts geodetic latitude to and from the auxiliary latitudes and arc lengths used by map
 * projections, on an ellipsoid and on a sphere. The conformal, isometric and authalic latitudes
 * have closed forms one way and iterations the other way, which stop below unit_epsilon or after a
 * bounded number of passes and then return the last value without an error. Meridian arcs go
 * through sine series whose coefficients are built anew on each call. conformal_sphere joins these
 * pieces: its constructor fixes the constants for one origin, and to_sphere() and from_sphere()
 * only read them. Angles are in radians.
 */
#include "libraries/geo2/projections/latitudes.h"

#include <cmath>
#include <numbers>

#include "libraries/geo2/model/named_item.h"

namespace Rux::geo2
{

namespace
{

constexpr double quarter_pi = std::numbers::pi / 4.0;
constexpr int latitude_max_iterations = 20;

bool small(double x)
{
  return std::fabs(x) <= small_latitude;
}

// ((1 + e s) / (1 - e s))^(e/2), the ellipsoidal factor of the conformal latitude.
double conformal_factor(double s, double e)
{
  // Equals 1 on the equator and on a sphere (e = 0), and stays finite at the poles because e is
  // below 1. Changing the sign of s gives the reciprocal, which keeps the hemispheres symmetric.
  return std::pow((1.0 + e * s) / (1.0 - e * s), e / 2.0);
}

// φ − χ from the conformal latitude's sine and cosine: the series in e² to e⁸, within about 2e-12
// rad on the Earth's ellipsoids, so that one step of the fixed-point iteration (which shrinks the
// error by e²) settles it.
double conformal_to_geodetic_series(double sin_chi, double cos_chi, double e)
{
  const double e2 = e * e, e4 = e2 * e2, e6 = e4 * e2, e8 = e4 * e4;
  // Sines and cosines of 2χ, 4χ, 6χ and 8χ follow from the first pair by the double-angle and
  // addition formulas, so no trigonometric function is called here.
  const double s2 = 2.0 * sin_chi * cos_chi, c2 = 1.0 - 2.0 * sin_chi * sin_chi;
  const double s4 = 2.0 * s2 * c2, c4 = 2.0 * c2 * c2 - 1.0;
  const double s6 = s4 * c2 + c4 * s2, s8 = 2.0 * s4 * c4;
  return (e2 / 2.0 + 5.0 * e4 / 24.0 + e6 / 12.0 + 13.0 * e8 / 360.0) * s2 +
         (7.0 * e4 / 48.0 + 29.0 * e6 / 240.0 + 811.0 * e8 / 11520.0) * s4 +
         (7.0 * e6 / 120.0 + 81.0 * e8 / 1120.0) * s6 + 4279.0 * e8 / 161280.0 * s8;
}

// Evaluates from the highest power down. With c = {1, 2, 3} and x = 2 the steps are 3, 3·2 + 2 = 8
// and 8·2 + 1 = 17. A smaller count drops the highest powers: a count of 2 gives 2·2 + 1 = 5.
double horner(const double* c, int count, double x)
{
  double r = 0.0;
  for (int i = count - 1; i >= 0; --i)
    r = r * x + c[i];
  return r;
}

// Coefficients of the sine latitude_series in ascending powers; index 0 is the angle term.
struct latitude_series
{
  // k[j] belongs to sin 2jx for j from 1 to 5. With the short form k[4] and k[5] come out as zero,
  // because the first four entries of their tables are zeros.
  double k[6];
};

// Meridian arc divided by the semi-major axis, in powers of e². For e² = 0.0064 the short angle
// term is 1 − 0.0016 − 0.00000192 − 0.00000000512 = 0.99839807488.
latitude_series arc_e2(double e2, bool longer)
{
  const int n = longer ? 6 : 4;
  const double a0[] = {1.0, -1.0 / 4.0, -3.0 / 64.0, -5.0 / 256.0, -175.0 / 16384.0, -441.0 / 65536.0};
  const double a2[] = {0.0, -3.0 / 8.0, -3.0 / 32.0, -45.0 / 1024.0, -105.0 / 4096.0, -2205.0 / 131072.0};
  const double a4[] = {0.0, 0.0, 15.0 / 256.0, 45.0 / 1024.0, 525.0 / 16384.0, 1575.0 / 65536.0};
  const double a6[] = {0.0, 0.0, 0.0, -35.0 / 3072.0, -175.0 / 12288.0, -3675.0 / 262144.0};
  const double a8[] = {0.0, 0.0, 0.0, 0.0, 315.0 / 131072.0, 2205.0 / 524288.0};
  const double a10[] = {0.0, 0.0, 0.0, 0.0, 0.0, -693.0 / 1310720.0};
  return {{horner(a0, n, e2), horner(a2, n, e2), horner(a4, n, e2), horner(a6, n, e2), horner(a8, n, e2),
           horner(a10, n, e2)}};
}

// The same arc in powers of the third flattening, which is about a quarter of e², so the terms
// fall off faster for an equal count.
latitude_series arc_n(double third_flattening, bool longer)
{
  const int n = longer ? 6 : 4;
  const double b0[] = {1.0, -1.0, 5.0 / 4.0, -5.0 / 4.0, 81.0 / 64.0, -81.0 / 64.0};
  const double b2[] = {0.0, -3.0 / 2.0, 3.0 / 2.0, -21.0 / 16.0, 21.0 / 16.0, -165.0 / 128.0};
  const double b4[] = {0.0, 0.0, 15.0 / 16.0, -15.0 / 16.0, 45.0 / 64.0, -45.0 / 64.0};
  const double b6[] = {0.0, 0.0, 0.0, -35.0 / 48.0, 35.0 / 48.0, -385.0 / 768.0};
  const double b8[] = {0.0, 0.0, 0.0, 0.0, 315.0 / 512.0, -315.0 / 512.0};
  const double b10[] = {0.0, 0.0, 0.0, 0.0, 0.0, -693.0 / 1280.0};
  return {{horner(b0, n, third_flattening), horner(b2, n, third_flattening), horner(b4, n, third_flattening),
           horner(b6, n, third_flattening), horner(b8, n, third_flattening), horner(b10, n, third_flattening)}};
}

// Goes from the rectifying latitude back to the geodetic one. The angle term is exactly 1 because
// the caller has already divided the arc by a·k[0].
latitude_series footpoint_e2(double e2, bool longer)
{
  const int n = longer ? 6 : 4;
  const double f2[] = {0.0, 3.0 / 8.0, 3.0 / 16.0, 213.0 / 2048.0, 255.0 / 4096.0, 20861.0 / 524288.0};
  const double f4[] = {0.0, 0.0, 21.0 / 256.0, 21.0 / 256.0, 533.0 / 8192.0, 197.0 / 4096.0};
  const double f6[] = {0.0, 0.0, 0.0, 151.0 / 6144.0, 151.0 / 4096.0, 5019.0 / 131072.0};
  const double f8[] = {0.0, 0.0, 0.0, 0.0, 1097.0 / 131072.0, 1097.0 / 65536.0};
  const double f10[] = {0.0, 0.0, 0.0, 0.0, 0.0, 8011.0 / 2621440.0};
  return {{1.0, horner(f2, n, e2), horner(f4, n, e2), horner(f6, n, e2), horner(f8, n, e2), horner(f10, n, e2)}};
}

latitude_series footpoint_n(double third_flattening, bool longer)
{
  const int n = longer ? 6 : 4;
  // The zeros in between are real coefficients: the terms alternate between odd and even powers.
  // They must stay, since horner() takes the index as the power.
  const double g2[] = {0.0, 3.0 / 2.0, 0.0, -27.0 / 32.0, 0.0, 269.0 / 512.0};
  const double g4[] = {0.0, 0.0, 21.0 / 16.0, 0.0, -55.0 / 32.0, 0.0};
  const double g6[] = {0.0, 0.0, 0.0, 151.0 / 96.0, 0.0, -417.0 / 128.0};
  const double g8[] = {0.0, 0.0, 0.0, 0.0, 1097.0 / 512.0, 0.0};
  const double g10[] = {0.0, 0.0, 0.0, 0.0, 0.0, 8011.0 / 2560.0};
  const double x = third_flattening;
  return {{1.0, horner(g2, n, x), horner(g4, n, x), horner(g6, n, x), horner(g8, n, x), horner(g10, n, x)}};
}

// k0 x + k1 sin 2x + ... + k5 sin 10x.
double sine_series(const latitude_series& s, double x)
{
  double r = s.k[0] * x;
  for (int j = 1; j < 6; ++j)
    r += s.k[j] * std::sin(2.0 * j * x);
  return r;
}

double third_flattening(const ellipsoid& ell)
{
  // Equal to (a − b) / (a + b). A flattening of 1/298 gives 1 / (2·298 − 1) = 1/595, and a sphere
  // gives 0.
  return ell.f / (2.0 - ell.f);
}

} // namespace

double isometric_latitude(double phi, double e)
{
  if (small(phi))
    return phi;
  const double s = std::sin(phi);
  // At −π/2 the tangent is exactly 0 and the logarithm minus infinity, while at +π/2 rounding
  // leaves a huge finite tangent. to_sphere() therefore handles the exact poles without coming
  // here.
  return std::log(std::tan(quarter_pi + phi / 2.0)) + e / 2.0 * std::log((1.0 - e * s) / (1.0 + e * s));
}

double isometric_latitude_inverse(double psi, double e)
{
  if (small(psi))
    return psi;
  const double t = std::exp(psi);
  // This is the conformal latitude χ, since t is tan(π/4 + χ/2); the correction φ − χ is added
  // next.
  double phi = 2.0 * std::atan(t) - std::numbers::pi / 2.0;
  // The iteration starts from the series rather than from χ: one step instead of five or six.
  const double tt = t * t;
  // For a very large psi the square overflows, and the quotients below would become NaN. φ is
  // already π/2 to rounding then, so the series can be skipped. Otherwise the quotients are sin χ
  // and cos χ: t = 2 gives 3/5 and 4/5.
  if (std::isfinite(tt))
  {
    phi += conformal_to_geodetic_series((tt - 1.0) / (tt + 1.0), 2.0 * t / (tt + 1.0), e);
  }
  for (int i = 1; i < latitude_max_iterations; ++i)
  {
    const double next = 2.0 * std::atan(conformal_factor(std::sin(phi), e) * t) - std::numbers::pi / 2.0;
    // Tested against the old φ before it is replaced, so the newer value is kept even on the last
    // pass. A NaN never passes the test and leaves once the passes run out.
    const bool done = std::fabs(next - phi) < unit_epsilon;
    phi = next;
    if (done)
      break;
  }
  return phi;
}

double conformal_latitude(double phi, double e)
{
  if (small(phi))
    return phi;
  // Divides the tangent by the factor instead of subtracting logarithms, so the poles give finite
  // results and map to themselves within rounding.
  return 2.0 * std::atan(std::tan(quarter_pi + phi / 2.0) / conformal_factor(std::sin(phi), e)) -
         std::numbers::pi / 2.0;
}

double conformal_latitude_inverse(double chi, double e)
{
  if (small(chi))
    return chi;
  const double t = std::tan(quarter_pi + chi / 2.0);
  // χ lies within about e²/2 of the answer, some 0.0033 rad for e² = 0.0067. Unlike
  // isometric_latitude_inverse() no series refines this start, so more passes are needed.
  double phi = chi;
  for (int i = 0; i < latitude_max_iterations; ++i)
  {
    const double next = 2.0 * std::atan(conformal_factor(std::sin(phi), e) * t) - std::numbers::pi / 2.0;
    const bool done = std::fabs(next - phi) < unit_epsilon;
    phi = next;
    if (done)
      break;
  }
  return phi;
}

double authalic_q(double phi, double e)
{
  return authalic_q(sin_latitude{std::sin(phi)}, e);
}

// Takes a sine that is already known. The wrapper type keeps the two overloads apart, as a bare
// double is read as an angle.
double authalic_q(sin_latitude s, double e)
{
  // The closed form divides by e; on a sphere q is its limit 2 sin(phi).
  if (e == 0.0)
    return 2.0 * s.value;
  const double es = e * s.value;
  return (1.0 - e * e) * (s.value / (1.0 - es * es) - 1.0 / (2.0 * e) * std::log((1.0 - es) / (1.0 + es)));
}

double authalic_q_pole(double e)
{
  if (e == 0.0)
    return 2.0;
  // authalic_q() with a sine of 1, where the first term reduces to 1. As e goes to 0 the second
  // term also tends to 1, which is why the sphere gives 2.
  return 1.0 - (1.0 - e * e) / (2.0 * e) * std::log((1.0 - e) / (1.0 + e));
}

// Computes q at the pole minus |q(φ)| without subtracting two nearly equal numbers. One minus the
// sine comes from 2 sin²(colatitude / 2): at 1e-9 rad from a pole that is 5e-19, which a direct 1
// − sin φ would round away. The absolute value makes both hemispheres give the same result.
double authalic_q_pole_complement(double phi, double e)
{
  const double colatitude = std::numbers::pi / 2.0 - std::fabs(phi), h = std::sin(colatitude / 2.0);
  const double one_minus_s = 2.0 * h * h, s = std::cos(colatitude);
  if (e == 0.0)
    return 2.0 * one_minus_s;
  // (1 - s)(1 + e² s)/(1 - e² s²) from the first terms, and the two logarithms' difference as one
  // inverse hyperbolic tangent.
  const double e2 = e * e;
  return one_minus_s * (1.0 + e2 * s) / (1.0 - e2 * s * s) +
         (1.0 - e2) * std::atanh(e * one_minus_s / (1.0 - e2 * s)) / e;
}

int authalic_q_place(double q, double q_pole)
{
  const double gap = std::fabs(q) - q_pole;
  // Written as a negated comparison so that a NaN also lands in the out-of-range answer 2. With
  // q_pole = 2, q = 2.0000002 gives 2, q = −1.99999995 gives −1 and q = 1.5 gives 0.
  if (!(gap <= 1e-7))
    return 2;
  if (gap >= -1e-7)
    return q > 0.0 ? 1 : -1;
  return 0;
}

double authalic_latitude(double phi, double e)
{
  if (small(phi))
    return phi;
  const double ratio = authalic_q(phi, e) / authalic_q_pole(e);
  // Rounding can push the ratio slightly past ±1 close to a pole, where asin would return NaN; the
  // clamp prevents that.
  return std::asin(std::fmin(1.0, std::fmax(-1.0, ratio)));
}

double authalic_latitude_inverse(double beta, double e)
{
  // The sphere has to leave here, because the step below divides by e; on it the authalic and
  // geodetic latitudes coincide.
  if (small(beta) || e == 0.0)
    return beta;
  const double e2 = e * e;
  const double q = authalic_q_pole(e) * std::sin(beta);
  // The solution for a sphere, where q = 2 sin φ. On an ellipsoid q at the pole is below 2, so the
  // argument stays inside asin's range.
  double phi = std::asin(q / 2.0);
  for (int i = 0; i < latitude_max_iterations; ++i)
  {
    const double s = std::sin(phi);
    const double w = 1.0 - e2 * s * s;
    // A Newton step: the remaining difference in q divided by the slope dq/dφ = 2(1 − e²) cos φ /
    // w², with the factor 1 − e² already cancelled.
    const double delta = (1.0 / (2.0 * e) * std::log((1.0 - e * s) / (1.0 + e * s)) + q / (1.0 - e2) - s / w) * w * w /
                         (2.0 * std::cos(phi));
    phi += delta;
    if (std::fabs(delta) < unit_epsilon)
      break;
  }
  return phi;
}

double geocentric_latitude(double phi, double e)
{
  if (small(phi))
    return phi;
  // With e² = 0.0067 a latitude of 45° becomes atan(0.9933), about 44.81°.
  return std::atan((1.0 - e * e) * std::tan(phi));
}

double meridian_arc(const ellipsoid& ell, double phi, int order)
{
  // The order only selects between two lengths: above short_series_order six coefficients are
  // used, otherwise four. The result is in the unit of the semi-major axis.
  return ell.a * sine_series(arc_e2(ell.e2, order > short_series_order), phi);
}

double meridian_arc_n(const ellipsoid& ell, double phi, int order)
{
  return ell.a * sine_series(arc_n(third_flattening(ell), order > short_series_order), phi);
}

double footpoint_latitude(const ellipsoid& ell, double arc, int order)
{
  const bool longer = order > short_series_order;
  // Scales the arc so that a quarter meridian becomes π/2, where the sine terms vanish and the
  // pole comes back as the pole. The divisor uses the same series length as meridian_arc() for
  // that order.
  const double mu = arc / (ell.a * arc_e2(ell.e2, longer).k[0]);
  return sine_series(footpoint_e2(ell.e2, longer), mu);
}

double footpoint_latitude_n(const ellipsoid& ell, double arc, int order)
{
  const bool longer = order > short_series_order;
  const double n = third_flattening(ell);
  const double mu = arc / (ell.a * arc_n(n, longer).k[0]);
  return sine_series(footpoint_n(n, longer), mu);
}

// Inverts the very series that meridian_arc() sums, so the two agree to the tolerance, whereas
// footpoint_latitude() uses a separate truncated series. The arc over a has a slope close to 1, so
// subtracting the scaled misfit shrinks the error by roughly e² or better per pass.
double meridian_arc_inverse(const ellipsoid& ell, double arc, int order)
{
  const latitude_series s = arc_e2(ell.e2, order > short_series_order);
  double phi = arc / ell.a;
  for (int i = 0; i < latitude_max_iterations; ++i)
  {
    const double delta = (ell.a * sine_series(s, phi) - arc) / ell.a;
    phi -= delta;
    if (std::fabs(delta) < unit_epsilon)
      break;
  }
  return phi;
}

double parallel_arc(const ellipsoid& ell, double phi, double delta_lambda)
{
  // Radius of the parallel times the longitude difference; the sign follows delta_lambda.
  return ell.prime_vertical_radius(phi) * std::cos(phi) * delta_lambda;
}

double spherical_isometric_latitude(double phi)
{
  return std::log(std::tan(quarter_pi + phi / 2.0));
}

double spherical_isometric_latitude_inverse(double psi)
{
  return 2.0 * std::atan(std::exp(psi)) - std::numbers::pi / 2.0;
}

double spherical_conformal_latitude(double phi)
{
  // A sphere is already conformal to itself, so both directions return the argument.
  return phi;
}

double spherical_conformal_latitude_inverse(double chi)
{
  return chi;
}

double spherical_meridian_arc(double phi)
{
  return phi * mean_sphere_radius;
}

double spherical_meridian_arc_inverse(double arc)
{
  return arc / mean_sphere_radius;
}

double spherical_parallel_arc(double phi, double delta_lambda)
{
  return std::cos(phi) * delta_lambda * mean_sphere_radius;
}

double spherical_parallel_arc_inverse(double phi, double arc)
{
  // The parallel shrinks to a point at the pole and the division would blow up, so any arc there
  // yields a zero longitude difference.
  if (std::fabs(phi) >= pole_zone)
    return 0.0;
  return arc / mean_sphere_radius / std::cos(phi);
}

conformal_sphere::conformal_sphere(const ellipsoid& ell, double phi0, double lambda0)
{
  const sin_latitude s0{std::sin(phi0)};
  R = std::sqrt(ell.meridian_radius(s0) * ell.prime_vertical_radius(s0));
  e = ell.e;
  const double c0 = std::cos(phi0);
  // n is at least 1, so the asin argument below cannot leave its range; it is exactly 1 on a
  // sphere, where χ0 equals φ0.
  n = std::sqrt(1.0 + ell.e_prime2 * c0 * c0 * c0 * c0);
  const double chi0 = std::asin(s0.value / n);
  // Added to n·λ this brings λ0 back to λ0. Neither to_sphere() nor from_sphere() applies it, so
  // their sphere longitudes are plain n·λ.
  longitude_offset = lambda0 - n * lambda0;
  if (std::fabs(phi0) >= pole_zone)
  {
    // Centred on a pole both isometric latitudes are infinite; there n is 1 and χ0 is φ0, their
    // ln tan parts cancel, and c is the limit of the difference: e atanh(e sin φ0).
    c = n * e / 2.0 * std::log((1.0 + e * s0.value) / (1.0 - e * s0.value));
    return;
  }
  const double s_chi0 = std::fabs(chi0) >= pole_zone ? chi0 : spherical_isometric_latitude(chi0);
  // Chosen so that to_sphere() takes the origin latitude φ0 to χ0.
  c = s_chi0 - n * isometric_latitude(phi0, e);
}

// Up to the poles themselves: the isometric latitudes keep their digits there (tan of the half
// colatitude), where the pole band that took the latitude for the sphere's put a point 1.5e-5 rad
// from a pole 5.5 m off on a grid 120 degrees away.
vertex3d conformal_sphere::to_sphere(const vertex3d& p) const
{
  // Latitudes at or beyond ±π/2 keep this value, so a pole maps to the same pole. The height in z
  // passes through untouched.
  double chi = p.y;
  if (std::fabs(p.y) < std::numbers::pi / 2.0)
    chi = spherical_isometric_latitude_inverse(n * isometric_latitude(p.y, e) + c);
  return {n * p.x, chi, p.z};
}

vertex3d conformal_sphere::from_sphere(const vertex3d& p) const
{
  double phi = p.y;
  if (std::fabs(p.y) < std::numbers::pi / 2.0)
  {
    // Undoes to_sphere() in reverse order: c is subtracted first, then n divided out.
    const double w = (spherical_isometric_latitude(p.y) - c) / n;
    phi = small(w) ? p.y : isometric_latitude_inverse(w, e);
  }
  return {p.x / n, phi, p.z};
}

} // namespace Rux::geo2
