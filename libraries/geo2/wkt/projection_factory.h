#pragma once
// A map projection from a WKT PROJECTION name and its PARAMETER list. Producers name one method
// in many ways (Transverse_Mercator, Gauss_Kruger, Mercator_1SP, Popular Visualisation Pseudo
// Mercator, Polar_Stereographic with a variant letter ...): the method is recognised from words in
// the lower-cased name, its parameters are read by their WKT names and converted to radians,
// metres and unity, and the projection is built over the given ellipsoid. Missing parameters read
// as 0 (scale factor 1); an unknown name gives no projection.

#include <memory>
#include <string>
#include <string_view>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/unit_of_measure.h"
#include "libraries/geo2/model/vertex3d.h"
#include "libraries/geo2/wkt/wkt_reader.h"

namespace Rux::geo2
{
class map_projection;
}

namespace Rux::geo2::wkt
{

class projection_factory
{
public:
  projection_factory(const datum_ellipsoid& ellipsoid, std::string_view projection_name,
                     const parameter_list_t& parameters, const unit_of_measure& angular_unit,
                     const unit_of_measure& linear_unit, const unit_of_measure& scale_unit);

  // Null when no rule recognises the name, when the ellipsoid is no usable figure
  // (is_usable_figure), or when a parameter the method reads is not a finite number in its unit;
  // the caller names the projection and sets its units.
  std::unique_ptr<map_projection> make() const;

  // "a", "b" or "c" after the word "variant", else "".
  std::string variant_letter() const;
  bool has_parameter(std::string_view name) const;
  bool name_contains(std::string_view word) const;
  double angle(std::string_view name) const;
  double length(std::string_view name) const;
  double scale() const;
  vertex3d origin() const;
  vertex3d false_origin() const;
  const std::string& normalised_name() const { return name_; }
  // The system says it is developed on the sphere (a Web Mercator name, or a PROJ4 extension with
  // equal axes): a Mercator_1SP with zero parameters is then a pseudo-Mercator.
  void set_pseudo_hint(bool on) { pseudo_hint_ = on; }

private:
  std::unique_ptr<map_projection> make_from_parameters() const;
  // A value read from the parameters; a non-finite one marks the whole projection as refused.
  double finite(double value) const;

  // Copies: a factory may outlive the temporaries it was built from.
  datum_ellipsoid ellipsoid_;
  parameter_list_t parameters_;
  unit_of_measure angular_unit_;
  unit_of_measure linear_unit_;
  unit_of_measure scale_unit_;
  std::string name_;
  bool pseudo_hint_ = false;
  mutable bool refused_ = false;
};

} // namespace Rux::geo2::wkt
