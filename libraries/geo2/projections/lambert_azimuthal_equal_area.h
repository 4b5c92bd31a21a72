#pragma once
// Lambert azimuthal equal-area projection on the ellipsoid (EPSG 9820) in its oblique,
// north-polar and south-polar aspects, through the authalic sphere: areas keep their size, so
// statistical and environmental grids (Europe's among them) use it. A sphere (e = 0) is the limit
// of the same formulas, q = 2 sin φ, and needs no division by e.

#include <memory>

#include "libraries/geo2/projections/map_projection.h"

namespace Rux::geo2
{

class lambert_azimuthal_equal_area : public map_projection
{
public:
  lambert_azimuthal_equal_area();
  // Marks ids 7 to 10, and 11 when k0 is not 1.
  lambert_azimuthal_equal_area(const datum_ellipsoid& ell, const vertex3d& natural_origin, const vertex3d& false_origin,
                               double k0);
  lambert_azimuthal_equal_area(const lambert_azimuthal_equal_area&) = default;

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<lambert_azimuthal_equal_area>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  const std::type_info& target_type() const override { return typeid(lambert_azimuthal_equal_area); }
  int32_t method_code() const override { return 9820; }
  std::string method_name() const override { return "Lambert Azimuthal Equal Area"; }
  uint32_t tag() const override { return make_tag('f', 'l', 'e', 'a'); }

  bool is_conformal() const override { return false; }
  bool is_significant(int32_t id) const override { return id == 6 || id == 7; }
  // The aspect and the authalic constants of the origin. A latitude of origin beyond a pole defines
  // no projection: every point then raises undefined_result, as does a grid point outside the disk
  // the projection covers.
  void parameters_changed() override;

  static constexpr int oblique_aspect = 0;
  static constexpr int north_polar_aspect = 1;
  static constexpr int south_polar_aspect = 2;

  int aspect = oblique_aspect;
  bool defined = true;
  double qP = 0.0;
  double Rq = 0.0;
  double inv_2rq = 0.0;
  double D = 0.0;
  double sin_beta0 = 0.0;
  double cos_beta0 = 1.0;
  // Coefficients of sin 2β, sin 4β, sin 6β in the series for the latitude of an authalic
  // latitude.
  double latitude_series[3] = {};

protected:
  vertex3d inverse_point(const vertex3d& p) const;
};

// The oblique aspect beside the antipode of its centre, where 1 + cos ψ (ψ the angular distance from
// the centre on the authalic sphere) and the grid point's distance from the rim of the disk keep few
// digits: in double arithmetic a part in 1e16 moves a point there millimetres along the rim (1.4 mm at
// the edge of the refused band). Both work in extended precision from the figure (a, e), the latitude
// of origin and the point, through the half angles: 1 + cos ψ = 2 sin²((β + β0)/2) + 2 cos β cos β0
// cos²(Δλ/2), and cos²(c/2) = (2Rq − ρ)(2Rq + ρ)/(2Rq)². Both engines' equal-area grids call them.
struct laea_band_image
{
  double one_plus_cos = 0.0; // 1 + cos ψ
  double x = 0.0;            // easting and northing from the natural origin, metres
  double y = 0.0;
};
laea_band_image laea_band_forward(double a, double e, double phi0, double phi, double delta_lambda);

struct laea_band_point
{
  double one_plus_cos = 0.0; // 1 + cos c of the grid point's angular distance c from the centre
  double sin_beta = 0.0;     // of its authalic latitude
  double cos_beta = 1.0;
  double delta_lambda = 0.0; // its longitude from λ0
};
// The grid point (easting, northing) of a projection whose false origin is (fe, fn) and whose axes are
// scaled by (kx, ky).
laea_band_point laea_band_inverse(double a, double e, double phi0, double easting, double northing, double fe,
                                  double fn, double kx, double ky);
// The polar aspects beside their rim, the image of the opposite pole, where 2 − (ρ/a)²/qP keeps few
// digits: sin β and cos β (of the north-polar aspect; the south-polar one negates sin β) in extended
// precision, and one_plus_cos = 1 + cos c = 2 − (ρ/a)²/qP. Beyond the rim it is below 0.
laea_band_point laea_polar_rim_inverse(double a, double e, double easting, double northing, double fe, double fn,
                                       double kx, double ky);
// The polar inverse refuses a grid point whose answer lies within this (cos β) of the opposite pole:
// there a part in 1e19 of the grid point moves its answer more than a millimetre (2.4e-12 m rad / its
// distance from the pole, in extended precision).
inline constexpr double laea_polar_rim_refused = 1e-8;

class reverse_lambert_azimuthal_equal_area : public lambert_azimuthal_equal_area
{
public:
  using lambert_azimuthal_equal_area::lambert_azimuthal_equal_area;
  explicit reverse_lambert_azimuthal_equal_area(const lambert_azimuthal_equal_area& forward)
      : lambert_azimuthal_equal_area(forward)
  {}

  vertex3d project(const vertex3d& p) const override { return geographic_answer(p, inverse_point(p)); }
  std::unique_ptr<transform> clone() const override
  {
    return std::make_unique<reverse_lambert_azimuthal_equal_area>(*this);
  }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<lambert_azimuthal_equal_area>(*this); }
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_lambert_azimuthal_equal_area); }
  int32_t method_code() const override { return -9820; }
  uint32_t tag() const override { return make_tag('r', 'l', 'e', 'a'); }
};

} // namespace Rux::geo2
