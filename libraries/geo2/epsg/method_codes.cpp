/*
 * Defines the method code sets and fills the two unions under a lock.
 */
#include "libraries/geo2/epsg/method_codes.h"

#include <mutex>

namespace Rux::geo2
{

const method_code_set geographic_method_codes = {1063, 9603, 9606, 9607, 9619, 9620, 9636};
const method_code_set grid_method_codes = {9613, 9614, 9615};
const method_code_set geocentric_method_codes = {1031, 1032, 1033, 1034, 1053, 1056, 1061};
const method_code_set towgs84_method_codes = {1031, 1032, 1033, 9603, 9606, 9607};
method_code_set parametric_method_codes;
method_code_set supported_method_codes;

void fill_method_code_unions()
{
  static std::mutex lock;
  std::lock_guard guard(lock);
  // Inserting the same constants again changes nothing, so this set needs no clearing.
  parametric_method_codes.insert(geographic_method_codes.begin(), geographic_method_codes.end());
  parametric_method_codes.insert(geocentric_method_codes.begin(), geocentric_method_codes.end());
  supported_method_codes.clear();
  // Copied from the parametric union, which must therefore be filled first; 9615 ends up here but
  // not there.
  supported_method_codes = parametric_method_codes;
  supported_method_codes.insert(grid_method_codes.begin(), grid_method_codes.end());
}

} // namespace Rux::geo2
