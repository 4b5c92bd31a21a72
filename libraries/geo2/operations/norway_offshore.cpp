/*
 * Moves geocentric points between ED50 and WGS 84 by a route chosen from their latitude. A point
 * is converted to geographic form to find its band, shifted by the polynomial, a Helmert matrix or
 * a blend of both, and returned as geocentric. The reverse models use inverted copies of the same
 * matrices and subtract the polynomial. WGS 84 points stay geocentric throughout, because both
 * converters are built on International 1924.
 */
#include "libraries/geo2/operations/norway_offshore.h"

#include "libraries/geo2/transformations/norway_offshore_transformation.h"

namespace Rux::geo2
{

namespace
{

const ellipsoid& international_1924()
{
  static const ellipsoid e(6378388.0, 297.0);
  return e;
}

affine inverse_affine(const affine& h)
{
  // Deriving the reverse matrices from the forward ones leaves no second set of constants to keep
  // in step.
  return affine(inverse(h.matrix));
}

} // namespace

vertex3d offshore_polynomial(const vertex3d& g, bool add)
{
  const double v = g.x * degrees_per_radian;
  // The polynomial works in degrees, with latitude counted from 55. At 55 N, 0 E only the constant
  // terms remain, so adding gives longitude 1.48944e-5 and latitude 54.99999443902 degrees.
  const double u = g.y * degrees_per_radian - 55.0;
  const double u2 = u * u;
  const double v2 = v * v;
  const double dlat = -5.56098e-6 - 4.0262e-7 * v - 1.55391e-6 * u - 8.19775e-7 * u * v - 5.09693e-7 * u2 -
                      2.47592e-7 * v2 + 1.86198e-7 * u2 * v + 1.36682e-7 * u2 * u + 1.2335e-7 * u * v2 +
                      5.68797e-8 * v2 * v - 7.69931e-9 * u2 * u * v - 2.32217e-9 * u2 * u2 - 7.86953e-9 * u2 * v2 -
                      6.12216e-9 * u * v2 * v - 4.01382e-9 * v2 * v2;
  const double dlon = 1.48944e-5 + 2.4529e-6 * v + 2.68191e-6 * u + 1.5226e-6 * u * v + 2.944e-7 * u2 +
                      9.10592e-7 * v2 - 8.51732e-7 * u2 * v - 3.68241e-7 * u2 * u - 5.66713e-7 * u * v2 -
                      1.85188e-7 * v2 * v + 6.84853e-8 * u2 * u * v + 2.84312e-8 * u2 * u2 + 5.00828e-8 * u2 * v2 +
                      4.15937e-8 * u * v2 * v + 7.62236e-9 * v2 * v2;
  const double sign = add ? 1.0 : -1.0;
  return {(v + sign * dlon) / degrees_per_radian, (g.y * degrees_per_radian + sign * dlat) / degrees_per_radian, g.z};
}

norway_offshore_base::norway_offshore_base(int32_t mode_)
    : mode(mode_), to_geocentric(international_1924()), to_geographic(international_1924())
{}

vertex3d norway_offshore_base::blend_1991(const vertex3d& g, bool add, const affine& ed50_ed87) const
{
  // Both shifts are taken at the limits, not at the point, so the blend meets its neighbours
  // without a jump. At 63 N, t is 1/3: the latitude is 63 degrees plus two thirds of the southern
  // shift and one third of the northern. `add` and the matrix must describe the same direction.
  const vertex3d p = offshore_polynomial({g.x, norway_south_limit, g.z}, add);
  const vertex3d q = to_geographic.apply(ed50_ed87.apply(to_geocentric.apply({g.x, norway_north_limit, g.z})));
  const double t = (g.y - norway_south_limit) / norway_zone_width;
  return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t};
}

norway_offshore_1991::norway_offshore_1991(int32_t mode_)
    : norway_offshore_base(mode_), h1(norway_helmert_b()), h2(norway_helmert_a())
{}

vertex3d norway_offshore_1991::apply(const vertex3d& in) const
{
  const vertex3d g = to_geographic.apply(in);
  vertex3d c;
  // Mode 1 uses the polynomial at every latitude. Whichever branch runs, its result still needs h2
  // to reach WGS 84.
  if (mode == 1 || g.y <= norway_south_limit)
    c = to_geocentric.apply(offshore_polynomial(g, true));
  else if (g.y >= norway_north_limit)
    c = h1.apply(in);
  else
    c = to_geocentric.apply(blend_1991(g, true, h1));
  return h2.apply(c);
}

std::unique_ptr<transform> norway_offshore_1991::inverse() const
{
  return std::make_unique<reverse_norway_offshore_1991>(mode);
}

reverse_norway_offshore_1991::reverse_norway_offshore_1991(int32_t mode_)
    : norway_offshore_base(mode_), h1(inverse_affine(norway_helmert_b())), h2(inverse_affine(norway_helmert_a()))
{}

vertex3d reverse_norway_offshore_1991::apply(const vertex3d& in) const
{
  // The last forward step is undone first. The band is then chosen from the latitude after this
  // step, not from the final ED50 latitude.
  const vertex3d c = h2.apply(in);
  const vertex3d g = to_geographic.apply(c);
  vertex3d d;
  if (mode == 1 || g.y <= norway_south_limit)
    d = offshore_polynomial(g, false);
  else if (g.y >= norway_north_limit)
    d = to_geographic.apply(h1.apply(c));
  else
    d = blend_1991(g, false, h1);
  return to_geocentric.apply(d);
}

norway_offshore_2001::norway_offshore_2001(int32_t mode_)
    : norway_offshore_base(mode_), h1(norway_helmert_a()), h2(norway_helmert_c()), h3(norway_helmert_d())
{}

vertex3d norway_offshore_2001::apply(const vertex3d& in) const
{
  const vertex3d g = to_geographic.apply(in);
  // Exactly 62 degrees counts as south. North of it h2 goes straight to WGS 84 in every mode, with
  // no blend zone.
  if (g.y > norway_south_limit)
    return h2.apply(in);
  if (mode == 3)
    return h3.apply(in);
  return h1.apply(to_geocentric.apply(offshore_polynomial(g, true)));
}

std::unique_ptr<transform> norway_offshore_2001::inverse() const
{
  return std::make_unique<reverse_norway_offshore_2001>(mode);
}

reverse_norway_offshore_2001::reverse_norway_offshore_2001(int32_t mode_)
    : norway_offshore_base(mode_), h1(inverse_affine(norway_helmert_a())), h2(inverse_affine(norway_helmert_c())),
      h3(inverse_affine(norway_helmert_d()))
{}

vertex3d reverse_norway_offshore_2001::apply(const vertex3d& in) const
{
  // This intermediate point decides the side of 62 degrees and feeds the polynomial. The h2 and h3
  // routes start from `in` again, since each spans the whole shift alone.
  const vertex3d c = h1.apply(in);
  const vertex3d g = to_geographic.apply(c);
  if (g.y > norway_south_limit)
    return h2.apply(in);
  if (mode == 3)
    return h3.apply(in);
  return to_geocentric.apply(offshore_polynomial(g, false));
}

} // namespace Rux::geo2
