#pragma once
// Transverse Mercator (EPSG 9807, zoned 9824) by Krüger's series in the third flattening to n^4,
// extended to the whole globe by reflecting points more than 90° from the central meridian, with
// UTM zones recognised from the parameters and closed forms of convergence and point scale.

#include <memory>

#include "libraries/geo2/projections/map_projection.h"

namespace Rux::geo2
{
// How far from the central meridian, in rectifying radii, a grid point has a position: the series
// reach about 150 degrees on the conformal sphere there (16,700 km for UTM). Beyond it the reverse
// series make up points whose own forward lies anywhere, or overflow to not-a-number; PROJ refuses
// the same band. The classic engine's inverse keeps the same reach.
inline constexpr double transverse_mercator_series_reach = 2.623395162778;
// How far from the central meridian the forward answers, as eta' = atanh(cos beta sin dlambda) on
// the conformal sphere (beta the conformal latitude): 65 degrees from the meridian on the equator,
// 9,500 km on the plane, and the whole far half beyond 65 degrees of latitude. Farther out the series
// lose their hold: their image of a point lies off PROJ's and off what its own inverse gives back
// (by 390 m at 84 degrees from the meridian near the equator), and beyond 2.6 they make one up (1e21 m
// away, or anywhere on the plane). Within it geo2's fourth-order series agree with PROJ to 0.08 m and
// with their own inverse to 0.03 m (1 mm within 1.1); the classic engine's third-order ones, which
// keep the same reach, to 0.6 m (2 cm within 1.0).
inline constexpr double transverse_mercator_forward_reach = 1.5;

class transverse_mercator_base : public map_projection
{
public:
  transverse_mercator_base() = default;
  transverse_mercator_base(const datum_ellipsoid& ell, const vertex3d& natural_origin, const vertex3d& false_origin,
                           double k0)
      : map_projection(ell, natural_origin, false_origin, k0)
  {}
  transverse_mercator_base(const transverse_mercator_base& other);
  transverse_mercator_base& operator=(const transverse_mercator_base&) = default;

  // The series constants from the ellipsoid and the latitude of origin.
  void parameters_changed() override;
  bool is_significant(int32_t id) const override { return id == 6 || id == 7; }
  double convergence(const vertex3d& p) const override;
  std::pair<double, double> scale_factors(const vertex3d& p) const override;
  bool is_conformal() const override { return true; }
  bool is_utm() const override { return is_utm_north() || is_utm_south(); }
  virtual bool is_utm_north() const;
  virtual bool is_utm_south() const;
  // x ≥ 0 ? π − x : −π − x (by the north flag), kept when |x| is in the pole zone.
  double reflect(double x) const;

  bool north = true;
  double B = 0.0;
  double M0 = 0.0;
  double h[4] = {};
  double h_reverse[4] = {};
  // The geodetic latitude from the conformal one, chi + sum of c[k] sin 2(k+1)chi, to n^6: for n up
  // to 0.005 (an inverse flattening down to about 100, every datum's) it is within 2e-14 rad of the
  // exact latitude (rounding on the datums' figures), and the inverse takes it (conformal_series) in
  // place of solving for the isometric latitude, which costs two logarithms and an arc tangent more.
  double conformal_to_geodetic[6] = {};
  bool conformal_series = false;

protected:
  bool is_utm_zone(double false_northing) const;
};

class transverse_mercator : public transverse_mercator_base
{
public:
  transverse_mercator();
  // Marks ids 7 to 11 as given.
  transverse_mercator(const datum_ellipsoid& ell, const vertex3d& natural_origin, const vertex3d& false_origin,
                      double k0);
  transverse_mercator(const transverse_mercator& other) = default;

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<transverse_mercator>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  const std::type_info& target_type() const override { return typeid(transverse_mercator); }
  int32_t method_code() const override { return variant() == 5 ? 9824 : 9807; }
  std::string method_name() const override { return "Transverse Mercator"; }
  uint32_t tag() const override { return make_tag('f', 'u', 't', 'm'); }
  // The constants, then the UTM recognition (variant 4 and the north flag).
  void parameters_changed() override;

protected:
  // Grid coordinates back to geographic ones: the reverse class's `apply`, open to the methods
  // built on this one.
  vertex3d inverse_point(const vertex3d& p) const;
};

class reverse_transverse_mercator : public transverse_mercator
{
public:
  using transverse_mercator::transverse_mercator;
  explicit reverse_transverse_mercator(const transverse_mercator& forward) : transverse_mercator(forward) {}

  vertex3d project(const vertex3d& p) const override { return geographic_answer(p, inverse_point(p)); }
  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_transverse_mercator>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<transverse_mercator>(*this); }
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_transverse_mercator); }
  int32_t method_code() const override { return -transverse_mercator::method_code(); }
  uint32_t tag() const override { return make_tag('r', 'u', 't', 'm'); }
};

// The value a UTM zone gives a parameter: the central meridian offset 3 (degrees), 500000,
// 0 or 10000000, 0.9996; 0 for other ids.
double utm_default_parameter(int32_t id, bool north);

} // namespace Rux::geo2
