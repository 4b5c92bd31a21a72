/*
 * Defines a datum shift on geographic coordinates and builds the transform that carries it out.
 * The constructor chosen fixes the variant, and that variant then selects the transform, the
 * method code and the name. create_operation wraps whatever create_transform returns, so the
 * identity shortcut applies to operations too. Reversal changes the stored parameters in place,
 * and transforms built later pick them up.
 */
#include "libraries/geo2/transformations/geographic_transformation.h"

#include <cmath>
#include <utility>

#include "libraries/geo2/operations/molodensky.h"
#include "libraries/geo2/operations/transformation_geo_operation.h"

namespace Rux::geo2
{

namespace
{
constexpr double geographic_zero = 2.220446049250313e-16;

// The limit is inclusive, and NaN is not near zero, so a NaN shift is never taken for an identity.
bool near_zero(double v)
{
  return std::fabs(v) <= geographic_zero;
}
} // namespace

transformation_geographic::transformation_geographic(double dx_, double dy_, double dz_)
    : transformation(transformation_kind::geographic, default_kind_flags, dx_, dy_, dz_, 1.0)
{
  variant = geographic_variant::offsets;
}

transformation_geographic::transformation_geographic(const datum_ellipsoid& source, const datum_ellipsoid& target,
                                                     double dx_, double dy_, double dz_, bool abridged, bool refined)
    : transformation(transformation_kind::geographic, default_kind_flags, source, target, dx_, dy_, dz_, 1.0)
{
  // The refined flag matters only together with abridged; without abridged it is ignored.
  variant = !abridged ? geographic_variant::molodensky
                      : (refined ? geographic_variant::abridged_averaged : geographic_variant::abridged);
}

std::unique_ptr<operation> transformation_geographic::create_operation() const
{
  return std::make_unique<transformation_geo_operation>(create_transform());
}

bool transformation_geographic::is_identity() const
{
  // Equal ellipsoids are required as well, because a Molodensky shift with zero translations still
  // changes latitude and height when the ellipsoids differ.
  return near_zero(dx) && near_zero(dy) && near_zero(dz) && source_ellipsoid == target_ellipsoid;
}

std::unique_ptr<transform> transformation_geographic::create_transform() const
{
  if (is_identity())
    return std::make_unique<identity>();
  const vertex3d t{dx, dy, dz};
  switch (variant)
  {
  case geographic_variant::offsets: return std::make_unique<geographic_offset>(dx, dy, dz);
  case geographic_variant::molodensky: return std::make_unique<molodensky>(source_ellipsoid, target_ellipsoid, t);
  case geographic_variant::abridged_averaged:
    return std::make_unique<molodensky_abridged>(source_ellipsoid, target_ellipsoid, t, true);
  // A variant outside the named constants also lands here and gets the plain abridged form,
  // although method_code answers -1 for it.
  default: return std::make_unique<molodensky_abridged>(source_ellipsoid, target_ellipsoid, t, false);
  }
}

// Negating the shifts matches geographic_offset::inverse for the offsets variant. A second call
// restores the shifts and the order of the scale pair.
void transformation_geographic::reverse()
{
  transformation::reverse();
  std::swap(scale, scale_reciprocal);
  dx = -dx;
  dy = -dy;
  dz = -dz;
  parameters_changed();
}

int32_t transformation_geographic::method_code() const
{
  switch (variant)
  {
  // The height offset alone separates the 2D from the 3D method. variant_name applies the same
  // test, so code and name have to be changed together.
  case geographic_variant::offsets: return near_zero(dz) ? 9619 : 9660;
  case geographic_variant::molodensky: return 9604;
  case geographic_variant::abridged:
  case geographic_variant::abridged_averaged: return 9605;
  default: return -1;
  }
}

std::string transformation_geographic::variant_name() const
{
  switch (variant)
  {
  case geographic_variant::offsets: return near_zero(dz) ? "Geographic2D Offsets" : "Geographic3D Offsets";
  case geographic_variant::molodensky: return "Molodensky";
  case geographic_variant::abridged:
  case geographic_variant::abridged_averaged: return "Abridged Molodensky";
  default: return "unknown transformation";
  }
}

} // namespace Rux::geo2
