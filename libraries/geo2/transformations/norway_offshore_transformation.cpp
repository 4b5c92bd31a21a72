/*
 * Keeps four constant Helmert parameter sets, turns each into an affine matrix on first request,
 * and implements the definition class that picks an operation by variant number. The raw sets and
 * the matrices differ in the sign of the rotations, so the two must not be mixed. The definition
 * does no coordinate arithmetic itself; create_operation passes the variant on to one of two
 * operation classes.
 */
#include "libraries/geo2/transformations/norway_offshore_transformation.h"

#include "libraries/geo2/operations/norway_offshore.h"

namespace Rux::geo2
{

namespace
{

const norway_helmert_parameters norway_set_a{-82.981, -99.719, -110.709, -5.076e-7, 1.503e-7, 3.898e-7, -3.143e-7};
const norway_helmert_parameters norway_set_b{-1.51, -0.84, -3.5, -1.893e-6, -6.87e-7, -2.764e-6, 6.09e-7};
const norway_helmert_parameters norway_set_c{-116.641, -56.931, -110.559, 4.3294e-6, 4.4651e-6, -4.4457e-6, -3.52e-6};
const norway_helmert_parameters norway_set_d{-90.365, -101.13, -123.384, 1.6144e-6, 3.733e-7, 4.3342e-6, 1.994e-6};

// The stored rotations are negated for the matrix constructor (frame-rotation sense, convention 0).
affine make_norway_helmert(const norway_helmert_parameters& p)
{
  // Set b's stored rx of -1.893e-6 goes in as +1.893e-6; translations and ds keep their sign.
  return affine(vertex3d{p.tx, p.ty, p.tz}, -p.rx, -p.ry, -p.rz, p.ds, 0);
}

} // namespace

const norway_helmert_parameters& norway_helmert_parameters_of(char set)
{
  switch (set)
  {
  case 'a': return norway_set_a;
  case 'b': return norway_set_b;
  case 'c': return norway_set_c;
  // Any character other than lowercase a, b or c, 'A' included, yields set d and no error.
  default: return norway_set_d;
  }
}

const affine& norway_helmert_a()
{
  static const affine h = make_norway_helmert(norway_set_a);
  return h;
}

const affine& norway_helmert_b()
{
  static const affine h = make_norway_helmert(norway_set_b);
  return h;
}

const affine& norway_helmert_c()
{
  static const affine h = make_norway_helmert(norway_set_c);
  return h;
}

const affine& norway_helmert_d()
{
  static const affine h = make_norway_helmert(norway_set_d);
  return h;
}

norway_offshore_transformation::norway_offshore_transformation(int32_t variant_)
    : transformation(transformation_kind::norway_offshore, 0, 0.0, 0.0, 0.0, 1.0)
{
  set_transformation_variant(variant_, false);
}

std::unique_ptr<operation> norway_offshore_transformation::create_operation() const
{
  // Variants 2 and 3 get the 2001 operation; 0, 1 and negative numbers get the other one.
  if (variant > 1)
    return std::make_unique<norway_offshore_operation_2001>(variant);
  return std::make_unique<norway_offshore_operation>(variant);
}

std::string norway_offshore_transformation::variant_name() const
{
  switch (variant)
  {
  case 0: return "Norway Offshore Interpolation";
  case 1: return "Norway North Sea Polynomial";
  case 2: return "Norway Offshore Recommendation";
  case 3: return "Norway Offshore Approximation";
  default: return "unknown transformation";
  }
}

} // namespace Rux::geo2
