/*
 * Builds the step chains that carry geographic coordinates through a geocentric transform, and
 * computes the parameters of a reversed Helmert transformation. The reversal converts stored units
 * to base units, inverts there, clears rounding residue and converts back into the caller's
 * variables.
 */
#include "libraries/geo2/transformations/helmert_chain.h"

#include <cmath>

#include "libraries/geo2/operations/geodetic_datum_operation.h"
#include "libraries/geo2/transformations/affine.h"

namespace Rux::geo2
{

namespace
{

vertex3d scaled(const vertex3d& v, double k)
{
  return {v.x * k, v.y * k, v.z * k};
}

// Values exactly at the limit are kept, and NaN passes through unchanged.
double cleaned(double x, double limit)
{
  return std::fabs(x) < limit ? 0.0 : x;
}

void clean(vertex3d& v, double limit)
{
  v = {cleaned(v.x, limit), cleaned(v.y, limit), cleaned(v.z, limit)};
}

} // namespace

std::unique_ptr<combine> geodetic_chain(const ellipsoid& source, const transform& geocentric, const ellipsoid& target)
{
  return std::make_unique<combine>(geographic_to_geocentric(source), geocentric, geocentric_to_geographic(target));
}

std::unique_ptr<combine> geodetic_chain(const prime_meridian& source_meridian, const ellipsoid& source,
                                        const transform& geocentric, const ellipsoid& target,
                                        const prime_meridian& target_meridian)
{
  // The steps are listed in the order they apply. The two meridian longitudes enter with opposite
  // signs, since the last step leads away from Greenwich.
  return std::make_unique<combine>(longitude_rotation(source_meridian.longitude), geographic_to_geocentric(source),
                                   geocentric, geocentric_to_geographic(target),
                                   longitude_rotation(-target_meridian.longitude));
}

double inverse_scale_difference(double ds, double x)
{
  // With x = 1 the two scale factors multiply to one: 0.25 gives -0.2, and 1.25 * 0.8 = 1. A
  // product ds * x of -1 would divide by zero.
  return -ds / (ds * x + 1.0);
}

void clean_helmert_parameters(vertex3d& pivot, vertex3d& translation, vertex3d& rotation, double& scale_difference)
{
  clean(pivot, 1e-6);
  clean(translation, 1e-6);
  clean(rotation, 1e-9);
  scale_difference = cleaned(scale_difference, 1e-9);
}

void reverse_helmert_parameters(vertex3d& translation, vertex3d& rotation, double& scale_difference, double lf,
                                double af, double sf, uint32_t rotation_conv, int32_t matrix_variant)
{
  // A zero pivot lets the variants other than linearised take the exact branch; whatever the call
  // writes into it is dropped.
  vertex3d pivot;
  reverse_helmert_parameters(pivot, translation, rotation, scale_difference, lf, af, sf, rotation_conv, matrix_variant);
}

void reverse_helmert_parameters(vertex3d& pivot, vertex3d& translation, vertex3d& rotation, double& scale_difference,
                                double lf, double af, double sf, uint32_t rotation_conv, int32_t matrix_variant)
{
  vertex3d t = scaled(translation, lf);
  vertex3d p = scaled(pivot, lf);
  vertex3d r = scaled(rotation, af);
  double ds = scale_difference * sf;

  // Worked in the position-vector sense: the rotation of the reverse is the negated one.
  if (rotation_conv == 0)
    r = scaled(r, -1.0);
  if (matrix_variant == matrix_variant::linearised || !(p == vertex3d{}))
  {
    ds = -ds;
    // The forward shift moves the pivot by t, so the reverse turns about the moved point: pivot
    // 100 with shift 5 becomes pivot 105 with shift -5. The pivot must be updated before t changes
    // sign.
    p = {p.x + t.x, p.y + t.y, p.z + t.z};
    t = scaled(t, -1.0);
  }
  else
  {
    // The scale is inverted first because the matrix below needs the reverse scale. Without
    // rotation, scale 0.25 and shift 100 become -0.2 and -80.
    ds = inverse_scale_difference(ds, 1.0);
    t = scaled(affine(r.x, r.y, r.z, ds, matrix_variant).apply(t), -1.0);
  }
  // Convention 0 was negated before the matrix was built; convention 1 is negated only now, so
  // either one ends up negated exactly once.
  if (rotation_conv == 1)
    r = scaled(r, -1.0);
  // The limits are in base units, so cleaning has to come before the division by the unit factors,
  // which must not be zero.
  clean_helmert_parameters(p, t, r, ds);

  translation = scaled(t, 1.0 / lf);
  pivot = scaled(p, 1.0 / lf);
  rotation = scaled(r, 1.0 / af);
  scale_difference = ds / sf;
}

} // namespace Rux::geo2
