#pragma once
// The American polyconic projection (EPSG 9818) and Cassini-Soldner (EPSG 9806), by EPSG Guidance
// Note 7-2. The polyconic's closed forms hold on the whole globe, the far half included. Cassini-
// Soldner takes the sphere's closed forms on a sphere; on an ellipsoid its series reach less than
// 90° from the central meridian, and points beyond are refused.

#include <functional>
#include <memory>

#include "libraries/geo2/projections/map_projection.h"

namespace Rux::geo2
{

// The root of f between lo < hi, where f changes sign, by regula falsi with the Illinois step (an
// end that stays twice running has its value halved): to 1e-15 or 100 steps. Both engines'
// polyconic inverses bracket their latitude with it.
double illinois_root(const std::function<double(double)>& f, double lo, double hi);

// A pre-image (φ, Δλ) of the plane point (x, y) under `plane` (φ, Δλ → x, y), by Newton's steps from
// the (φ, Δλ) given on the map's Jacobian taken by differences, each step halved until it brings the
// image nearer, φ held within the poles and Δλ within ±reach. True, with (φ, Δλ) the pre-image, when
// the image ends within 1 mm of the point (to 1 µm where the steps get there); false when they stall
// farther off or the start is not finite. Both engines' Cassini-Soldner inverses take their series'
// answer to their own forward's pre-image with it.
bool newton_pre_image(const std::function<void(double, double, double&, double&)>& plane, double x, double y,
                      double reach, double& phi, double& dl);

class american_polyconic : public map_projection
{
public:
  american_polyconic();
  // Marks ids 7 to 10, and 11 when k0 is not exactly 1.
  american_polyconic(const datum_ellipsoid& ell, const vertex3d& natural_origin, double false_easting,
                     double false_northing, double k0);
  american_polyconic(const american_polyconic&) = default;

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<american_polyconic>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  const std::type_info& target_type() const override { return typeid(american_polyconic); }
  int32_t method_code() const override { return 9818; }
  std::string method_name() const override { return "Polyconic"; }
  uint32_t tag() const override { return make_tag('f', 'a', 'p', 'c'); }
  bool is_conformal() const override { return false; }
  bool is_significant(int32_t id) const override { return id == 6 || id == 7; }
  void parameters_changed() override;

  // a·(A0 φ + A2 sin 2φ + A4 sin 4φ + A6 sin 6φ).
  double meridian_arc(double phi) const;

  double M0 = 0.0;
  double A0 = 0.0, A2 = 0.0, A4 = 0.0, A6 = 0.0;
  double D0 = 0.0, D2 = 0.0, D4 = 0.0, D6 = 0.0;

protected:
  vertex3d inverse_point(const vertex3d& p) const;
  // The inverse latitude where Newton's steps from the series' start do not settle within the poles.
  double bracketed_latitude(double x, double c) const;
};

class reverse_american_polyconic : public american_polyconic
{
public:
  using american_polyconic::american_polyconic;
  explicit reverse_american_polyconic(const american_polyconic& forward) : american_polyconic(forward) {}

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_american_polyconic>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<american_polyconic>(*this); }
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_american_polyconic); }
  int32_t method_code() const override { return -9818; }
  uint32_t tag() const override { return make_tag('r', 'a', 'p', 'c'); }
};

class cassini_soldner : public map_projection
{
public:
  cassini_soldner();
  cassini_soldner(const datum_ellipsoid& ell, const vertex3d& natural_origin, double false_easting,
                  double false_northing, double k0);
  cassini_soldner(const cassini_soldner&) = default;

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<cassini_soldner>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  const std::type_info& target_type() const override { return typeid(cassini_soldner); }
  int32_t method_code() const override { return 9806; }
  std::string method_name() const override { return "Cassini Soldner"; }
  uint32_t tag() const override { return make_tag('f', 'c', 'a', 's'); }
  bool is_conformal() const override { return false; }
  bool is_significant(int32_t id) const override { return id == 6 || id == 7; }
  void parameters_changed() override;

  double meridian_arc(double phi) const;
  double footpoint_latitude(double arc) const;
  // The ellipsoid's series on the plane about the origin, before the scale and the false origin.
  void plane_point(double phi, double dl, double& x, double& y) const;

  double M0 = 0.0;
  double arc[5] = {};  // a·A0, a·A2, a·A4, a·A6, and 0 for sin 8φ
  double foot[4] = {}; // c2, c4, c6, c8

protected:
  vertex3d inverse_point(const vertex3d& p) const;
};

class reverse_cassini_soldner : public cassini_soldner
{
public:
  using cassini_soldner::cassini_soldner;
  explicit reverse_cassini_soldner(const cassini_soldner& forward) : cassini_soldner(forward) {}

  vertex3d project(const vertex3d& p) const override;
  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_cassini_soldner>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<cassini_soldner>(*this); }
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_cassini_soldner); }
  int32_t method_code() const override { return -9806; }
  uint32_t tag() const override { return make_tag('r', 'c', 'a', 's'); }
};

} // namespace Rux::geo2
