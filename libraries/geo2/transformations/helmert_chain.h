#pragma once
// Geocentric datum transformations applied to geographic coordinates: the chain geographic to
// geocentric on the source ellipsoid, the transform, geocentric to geographic on the target
// ellipsoid (with longitude rotations where a datum counts from another meridian); and the
// Helmert parameter reversal in stored units, which the Helmert definitions use.

#include <cstdint>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/prime_meridian.h"
#include "libraries/geo2/operations/matrix_operation.h"

namespace Rux::geo2
{

// Three steps, each a copy: to geocentric, `transform`, to geographic.
std::unique_ptr<combine> geodetic_chain(const ellipsoid& source, const transform& geocentric, const ellipsoid& target);
// Five steps: from the source meridian to Greenwich, the three above, back to the target meridian.
std::unique_ptr<combine> geodetic_chain(const prime_meridian& source_meridian, const ellipsoid& source,
                                        const transform& geocentric, const ellipsoid& target,
                                        const prime_meridian& target_meridian);

// Replaces the values (in units whose factors to metre, radian and unity are given) by those of
// the reverse transformation: exact in scale and translation for the rigorous and small-angle
// matrices without pivot, first order in the rotation; sign changes for the linearised matrix and
// the Molodensky-Badekas form.
void reverse_helmert_parameters(vertex3d& translation, vertex3d& rotation, double& scale_difference,
                                double linear_factor, double angular_factor, double scale_factor,
                                uint32_t rotation_conv, int32_t matrix_variant);
void reverse_helmert_parameters(vertex3d& pivot, vertex3d& translation, vertex3d& rotation, double& scale_difference,
                                double linear_factor, double angular_factor, double scale_factor,
                                uint32_t rotation_conv, int32_t matrix_variant);
// -dS / (dS x + 1); with x = 1 the scale difference of the inverse similarity.
double inverse_scale_difference(double scale_difference, double x);
// Lengths below 1e-6 and angles and scale below 1e-9 (base units) become 0.
void clean_helmert_parameters(vertex3d& pivot, vertex3d& translation, vertex3d& rotation, double& scale_difference);

} // namespace Rux::geo2
