#pragma once
// The process-wide sets of EPSG operation-method codes that decide which
// transformations the dataset works with: the transformation search, the TOWGS84
// clause and the hand-over of geocentric methods to their own WKT builder read them.
// Four are fixed; the two unions are filled by the dataset's constructor.

#include <cstdint>
#include <set>

namespace Rux::geo2
{

using method_code_set = std::set<int64_t>;

// Parametric methods of the geographic 2D domain.
extern const method_code_set geographic_method_codes;
// NADCON, NTv1, NTv2.
extern const method_code_set grid_method_codes;
// Parametric methods of the geocentric domain.
extern const method_code_set geocentric_method_codes;
// The three- and seven-parameter Helmert methods of both domains.
extern const method_code_set towgs84_method_codes;
// geographic + geocentric; filled by the dataset's constructor.
extern method_code_set parametric_method_codes;
// parametric + grid; filled by the dataset's constructor.
extern method_code_set supported_method_codes;

// Fills the two unions (again, with the same result, on every call); serialised
// against other calls.
void fill_method_code_unions();

} // namespace Rux::geo2
