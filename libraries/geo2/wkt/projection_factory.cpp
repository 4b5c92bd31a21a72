#include "libraries/geo2/wkt/projection_factory.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "libraries/geo2/operations/tangent_plane.h"
#include "libraries/geo2/projections/american_polyconic.h"
#include "libraries/geo2/projections/equidistant_cylindrical.h"
#include "libraries/geo2/projections/hotine_oblique_mercator.h"
#include "libraries/geo2/projections/lambert_azimuthal_equal_area.h"
#include "libraries/geo2/projections/lambert_conic_conformal.h"
#include "libraries/geo2/projections/mercator.h"
#include "libraries/geo2/projections/new_zealand_map_grid.h"
#include "libraries/geo2/projections/oblique_stereographic.h"
#include "libraries/geo2/projections/polar_stereographic.h"
#include "libraries/geo2/projections/transverse_mercator.h"
#include "libraries/geo2/projections/transverse_mercator_south.h"
#include "libraries/geo2/transformations/sphere.h"
#include "libraries/geo2/wkt/precision.h"

namespace Rux::geo2::wkt
{

namespace
{
constexpr double quarter_turn = 1.5707963267948966;
}

projection_factory::projection_factory(const datum_ellipsoid& ellipsoid, std::string_view projection_name,
                                       const parameter_list_t& parameters, const unit_of_measure& angular_unit,
                                       const unit_of_measure& linear_unit, const unit_of_measure& scale_unit)
    : ellipsoid_(ellipsoid), parameters_(parameters), angular_unit_(angular_unit), linear_unit_(linear_unit),
      scale_unit_(scale_unit), name_(projection_name)
{
  for (char& c : name_)
    c = c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string projection_factory::variant_letter() const
{
  const std::size_t at = name_.find("variant");
  if (at == std::string::npos)
    return {};
  const std::size_t letter = name_.find_first_of("cba", at + 7);
  return letter == std::string::npos ? std::string() : std::string(1, name_[letter]);
}

bool projection_factory::has_parameter(std::string_view name) const
{
  return wkt_reader::find_parameter(parameters_, name) != nullptr;
}

bool projection_factory::name_contains(std::string_view word) const
{
  return name_.find(word) != std::string::npos;
}

double projection_factory::angle(std::string_view name) const
{
  const parameter_record* r = wkt_reader::find_parameter(parameters_, name);
  return r != nullptr ? finite(value_in_unit_or_default(*r, unit_of_measure::radian(), angular_unit_)) : 0.0;
}

double projection_factory::length(std::string_view name) const
{
  const parameter_record* r = wkt_reader::find_parameter(parameters_, name);
  return r != nullptr ? finite(value_in_unit_or_default(*r, unit_of_measure::metre(), linear_unit_)) : 0.0;
}

double projection_factory::scale() const
{
  const parameter_record* r = wkt_reader::find_parameter(parameters_, "scale_factor");
  if (r == nullptr)
    return 1.0;
  // A scale factor of 0 or below folds the grid onto a point or mirrors it: no method takes one.
  const double k = finite(value_in_unit_or_default(*r, unit_of_measure::unity(), scale_unit_));
  if (!(k > 0.0))
    refused_ = true;
  return k;
}

vertex3d projection_factory::origin() const
{
  // Conic and azimuthal methods are often written with the centre's names (longitude_of_center,
  // latitude_of_center); read as absent they would put the origin at 0, 0 and every point
  // thousands of kilometres off.
  const char* longitude = !has_parameter("central_meridian") && has_parameter("longitude_of_center")
                              ? "longitude_of_center"
                              : "central_meridian";
  const char* latitude = !has_parameter("latitude_of_origin") && has_parameter("latitude_of_center")
                             ? "latitude_of_center"
                             : "latitude_of_origin";
  return {angle(longitude), angle(latitude), 0.0};
}

vertex3d projection_factory::false_origin() const
{
  return {length("false_easting"), length("false_northing"), 0.0};
}

double projection_factory::finite(double value) const
{
  if (std::isfinite(value))
    return value;
  refused_ = true;
  return 0.0;
}

std::unique_ptr<map_projection> projection_factory::make() const
{
  refused_ = false;
  if (!is_usable_figure(ellipsoid_.a, ellipsoid_.b))
    return nullptr;
  std::unique_ptr<map_projection> projection;
  try
  {
    projection = make_from_parameters();
  }
  catch (const geo_error&)
  {
    // A figure a method derives from its parameters (a radius of 0) refuses itself.
    return nullptr;
  }
  if (refused_)
    return nullptr;
  return projection;
}

std::unique_ptr<map_projection> projection_factory::make_from_parameters() const
{
  const datum_ellipsoid& e = ellipsoid_;
  const std::string variant = variant_letter();
  const auto contains = [this](std::string_view w) { return name_contains(w); };
  const double fe = length("false_easting");
  const double fn = length("false_northing");

  // The angle from the rectified grid to the skew grid under either of its names; where the text
  // gives none it equals the azimuth of the centre line, as the method defines it (0 would turn
  // the grid by the azimuth, hundreds of kilometres off).
  const auto grid_angle = [&] {
    if (has_parameter("rectified_grid_angle"))
      return angle("rectified_grid_angle");
    if (has_parameter("xy_plane_rotation"))
      return angle("xy_plane_rotation");
    return angle("azimuth");
  };
  const auto hotine_b = [&](double azimuth, double gamma) {
    return std::make_unique<hotine_oblique_mercator>(
        e, vertex3d{angle("longitude_of_center"), angle("latitude_of_center"), 0.0}, fe, fn, scale(), azimuth, gamma);
  };
  // The Swiss oblique form: its initial line runs east (azimuth π/2) by definition. The rectified
  // grid angle is π/2 unless the text gives one: a Swiss system whose grid is turned otherwise is
  // written with that angle, and reading it back as π/2 changed it on every first save.
  const auto swiss = [&] {
    return hotine_b(quarter_turn, has_parameter("rectified_grid_angle") ? angle("rectified_grid_angle") : quarter_turn);
  };
  const auto mercator_b = [&] {
    return std::make_unique<mercator>(
        mercator::variant_b(e, angle("central_meridian"), fe, fn, angle("standard_parallel_1")));
  };
  const auto mercator_c = [&] {
    const double false_latitude =
        has_parameter("latitude_of_false_origin") ? angle("latitude_of_false_origin") : angle("latitude_of_origin");
    return std::make_unique<mercator>(
        mercator::variant_c(e, angle("central_meridian"), false_latitude, angle("standard_parallel_1"), fe, fn));
  };
  const auto mercator_a = [&] { return std::make_unique<mercator>(mercator::variant_a(e, origin(), fe, fn, scale())); };
  const auto mercator_2sp = [&]() -> std::unique_ptr<map_projection> {
    if (has_parameter("latitude_of_false_origin"))
      return mercator_c();
    return mercator_b();
  };
  const auto lcc_1sp = [&]() -> std::unique_ptr<map_projection> {
    if (contains("west"))
      return std::make_unique<lambert_conic_conformal_1sp_west>(e, origin(), fe, fn, scale());
    return std::make_unique<lambert_conic_conformal_1sp>(e, origin(), fe, fn, scale());
  };
  const auto lcc_2sp = [&]() -> std::unique_ptr<map_projection> {
    const double p1 = angle("standard_parallel_1");
    const double p2 = angle("standard_parallel_2");
    if (contains("belgium"))
      return std::make_unique<lambert_conic_conformal_2sp_belgium>(e, origin(), fe, fn, scale(), p1, p2);
    if (contains("michigan"))
      return std::make_unique<lambert_conic_conformal_2sp_michigan>(e, origin(), fe, fn, scale(), p1, p2);
    return std::make_unique<lambert_conic_conformal_2sp>(e, origin(), fe, fn, scale(), p1, p2);
  };
  const auto laea = [&] {
    const vertex3d centre = has_parameter("longitude_of_center")
                                ? vertex3d{angle("longitude_of_center"), angle("latitude_of_center"), 0.0}
                                : origin();
    return std::make_unique<lambert_azimuthal_equal_area>(e, centre, false_origin(), scale());
  };
  const auto standard_parallel = [&] {
    if (has_parameter("standard_parallel_1"))
      return angle("standard_parallel_1");
    if (has_parameter("latitude_of_standard_parallel"))
      return angle("latitude_of_standard_parallel");
    return angle("latitude_of_origin");
  };
  const auto pseudo = [&] { return std::make_unique<pseudo_mercator>(e, origin(), fe, fn, scale()); };
  const auto tm = [&] { return std::make_unique<transverse_mercator>(e, origin(), false_origin(), scale()); };

  const auto hotine_a = [&] {
    return std::make_unique<hotine_oblique_mercator>(
        e, vertex3d{angle("longitude_of_center"), angle("latitude_of_center"), 0.0}, false_origin(), scale(),
        angle("azimuth"), grid_angle());
  };
  // Laborde's oblique Mercator is a method of its own: built as a Hotine projection it would land
  // hundreds of kilometres off, so it is refused as the other methods without a builder are.
  if (contains("laborde"))
    return nullptr;
  // The same method under its other name (natural origin: variant A; centre: variant B).
  if (contains("rectified skew orthomorphic"))
  {
    if (contains("center") || contains("centre"))
      return hotine_b(angle("azimuth"), grid_angle());
    return hotine_a();
  }
  if (contains("mercator"))
  {
    if (contains("hotine"))
    {
      if (variant == "c")
        return swiss();
      if (contains("center") || variant == "b")
        return hotine_b(angle("azimuth"), grid_angle());
      return hotine_a();
    }
    if (contains("oblique"))
      return hotine_b(angle("azimuth"), grid_angle());
    if (contains("pseudo") || contains("web") || contains("auxiliary") || contains("spherical"))
      return pseudo();
    if (!contains("transverse"))
    {
      if (contains("1sp") || variant == "a")
      {
        // Zero parameters alone do not make a pseudo-Mercator: World Mercator is written the same
        // way. The system must also say that it is developed on the sphere.
        if (pseudo_hint_ && !has_parameter("latitude_of_origin") && angle("central_meridian") == 0.0 && fe == 0.0 &&
            fn == 0.0)
          return pseudo();
        return mercator_a();
      }
      if (contains("2sp") || variant == "b")
        return mercator_2sp();
      if (variant == "c")
        return mercator_c();
      if (has_parameter("standard_parallel_1"))
        return mercator_2sp();
      if (has_parameter("latitude_of_false_origin"))
        return mercator_c();
      return mercator_a();
    }
    if (contains("south") && contains("orientated"))
    {
      // The false-origin pair gives westings and southings: false easting F puts the natural
      // origin at westing F, which is what the name promises and what the writer writes back.
      return std::make_unique<transverse_mercator_south>(e, origin(), false_origin(), scale());
    }
    return tm();
  }
  if (contains("lambert"))
  {
    if (contains("1sp") || contains("one"))
      return lcc_1sp();
    if (contains("2sp") || contains("two"))
      return lcc_2sp();
    if (contains("azimuthal"))
      return laea();
    if (contains("conformal") && contains("conic"))
    {
      if (has_parameter("standard_parallel_1") && has_parameter("standard_parallel_2"))
        return lcc_2sp();
      return lcc_1sp();
    }
    return nullptr;
  }
  if (contains("albers"))
    return std::make_unique<albers_equal_area>(e, origin(), fe, fn, scale(), angle("standard_parallel_1"),
                                               angle("standard_parallel_2"));
  if (contains("stereographic"))
  {
    if (contains("polar") || (contains("pole") && (contains("north") || contains("south"))))
    {
      if (variant == "c")
        return std::make_unique<polar_stereographic>(e, angle("central_meridian"), standard_parallel(), fe, fn);
      if (variant == "b" || has_parameter("standard_parallel_1") || has_parameter("latitude_of_standard_parallel"))
        return std::make_unique<polar_stereographic>(e, angle("central_meridian"), standard_parallel(), false_origin());
      // A natural origin off the pole is the latitude of true scale (variant B) as other
      // software writes it; as variant A it would put the pole in the wrong place.
      const double pole = quarter_turn - 1e-9;
      if (std::fabs(angle("latitude_of_origin")) < pole)
        return std::make_unique<polar_stereographic>(e, angle("central_meridian"), angle("latitude_of_origin"),
                                                     false_origin());
      return std::make_unique<polar_stereographic>(e, origin(), false_origin(), scale());
    }
    return std::make_unique<stereographic>(e, origin(), false_origin(), scale());
  }
  if (contains("new zealand"))
    return std::make_unique<new_zealand_map_grid>(e, origin(), false_origin(), scale());
  if (contains("swiss") && contains("oblique"))
    return swiss();
  if ((contains("equidistant") && contains("cylindrical")) || contains("equirectangular"))
  {
    if (contains("spherical"))
    {
      datum_ellipsoid figure = e;
      if (has_parameter("radius_of_auxiliary_sphere"))
      {
        const double r = length("radius_of_auxiliary_sphere");
        figure = datum_ellipsoid("spherical", ellipsoid(r, 0.0));
      }
      if (has_parameter("standard_parallel_1"))
        return std::make_unique<equidistant_cylindrical_spherical>(figure, origin(), angle("standard_parallel_1"),
                                                                   false_origin(), scale());
      return std::make_unique<equidistant_cylindrical_spherical>(figure, origin(), false_origin(), scale());
    }
    if (has_parameter("standard_parallel_1"))
      return std::make_unique<equidistant_cylindrical>(e, angle("central_meridian"), angle("standard_parallel_1"),
                                                       false_origin());
    return std::make_unique<equidistant_cylindrical>(e, origin(), false_origin(), 1.0);
  }
  if (contains("cassini"))
    return std::make_unique<cassini_soldner>(e, origin(), fe, fn, scale());
  if (contains("polyconic"))
    return std::make_unique<american_polyconic>(e, origin(), fe, fn, scale());
  if (contains("carree"))
    return std::make_unique<plate_carree>(e);
  if (contains("tangent"))
    return std::make_unique<tangent_plane>(e, origin(), false_origin(), scale(), length("vertical_offset"),
                                           angle("rectified_grid_angle"));
  if (contains("gauss") && (contains("kruger") || contains("boaga")))
    return tm();
  if (contains("google") || contains("openstreetmap") || contains("popular") || contains("visualization"))
    return pseudo();
  if (name_ == "laea")
    return laea();
  return nullptr;
}

} // namespace Rux::geo2::wkt
