/*
 * Declares conic map projections as pairs of objects: a forward one from geographic to grid
 * coordinates, and a reverse one built on a copy of the forward one. A forward project() goes
 * straight to to_grid(), while reverse_conic calls the to_geographic() it inherits from its
 * Forward. The constants live in the projection object itself, so the copies made by clone() carry
 * them along. The virtual parameters_changed() is the hook for deriving values again after a
 * parameter changes, and default construction already performs that work once.
 */
#pragma once
// The Lambert conic conformal family (EPSG 9801 1SP, 9826 1SP West, 9802 2SP, 9803 2SP Belgium,
// 1051 2SP Michigan) and the Albers equal-area conic (9822). Each method is a forward class and a
// reverse class that shares its constants (`reverse_conic<X>`).

#include <memory>

#include "libraries/geo2/projections/map_projection.h"

namespace Rux::geo2
{

// The reverse class of a conic method: the same constants, the inverse formulas.
template <typename Forward> class reverse_conic : public Forward
{
public:
  using Forward::Forward;
  // Inherited constructors do not cover copying a Forward, so this one takes over a finished
  // forward object together with its constants. Being explicit, it does not let a forward
  // projection turn into its reverse silently.
  explicit reverse_conic(const Forward& forward) : Forward(forward) {}

  // The input travels along with the result into geographic_answer(). The qualified names bind to
  // Forward's versions without virtual dispatch, so a class used as Forward must offer both
  // functions to a derived class.
  vertex3d project(const vertex3d& p) const override
  {
    return Forward::geographic_answer(p, Forward::to_geographic(p));
  }
  std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_conic>(*this); }
  // Copies only the Forward part of this object, which drops the reverse behaviour and keeps the
  // constants as they stand instead of deriving them again.
  std::unique_ptr<transform> inverse() const override { return std::make_unique<Forward>(*this); }
  uint16_t source_kind() const override { return projected_kind; }
  uint16_t target_kind() const override { return geographic_kind; }
  const std::type_info& target_type() const override { return typeid(reverse_conic); }
  // The qualification matters: an unqualified method_code() would call this override again without
  // end. The sign tells the directions apart, so 9802 forward becomes -9802 in reverse.
  int32_t method_code() const override { return -Forward::method_code(); }
  // Keeps the low 24 bits of the forward tag and puts 'r' in the top byte. As 'r' is 0x72, a
  // forward tag of 0x66112233 would turn into 0x72112233.
  uint32_t tag() const override { return (Forward::tag() & 0x00FFFFFFu) | (uint32_t('r') << 24); }
};

// Settles projecting, the coordinate kinds and conformality for the Lambert group. A subclass
// supplies its identity and, through parameters_changed(), the choice between the one-parallel and
// the two-parallel constants.
class lambert_conic_conformal_base : public map_projection
{
public:
  using map_projection::map_projection;

  vertex3d project(const vertex3d& p) const override { return to_grid(p); }
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  bool is_conformal() const override { return true; }
  double convergence(const vertex3d& p) const override;

  // Geographic to grid and back, with the common frame. A cone without a defined constant (n = 0)
  // raises undefined_result.
  vertex3d to_grid(const vertex3d& p) const;
  // reverse_conic calls this by name with grid coordinates, so the name and signature are part of
  // what a Forward has to provide.
  vertex3d to_geographic(const vertex3d& p) const;

  double r0 = 0.0;
  double n = 0.0;
  double F = 0.0;
  // Starts at zero; the Belgian class assigns belgium_offset. As a plain member it is copied with
  // the object, so a clone or a reverse brings the value with it.
  double angle_offset = 0.0;

protected:
  void one_parallel_constants();
  void two_parallel_constants();
  // Easting sign of the west-orientated form.
  virtual double easting_sign() const { return 1.0; }
};

class lambert_conic_conformal_1sp : public lambert_conic_conformal_base
{
public:
  // Derives the constants for the default parameters. The qualified call names this class's
  // version outright; a virtual call from a constructor would not reach a subclass either, so
  // subclasses do their extra work in their own constructors.
  lambert_conic_conformal_1sp() { lambert_conic_conformal_1sp::parameters_changed(); }
  lambert_conic_conformal_1sp(const datum_ellipsoid& ell, const vertex3d& natural_origin, double false_easting,
                              double false_northing, double k0);

  std::unique_ptr<transform> clone() const override { return std::make_unique<lambert_conic_conformal_1sp>(*this); }
  std::unique_ptr<transform> inverse() const override;
  const std::type_info& target_type() const override { return typeid(lambert_conic_conformal_1sp); }
  int32_t method_code() const override { return 9801; }
  std::string method_name() const override { return "Lambert Conformal Conic 1SP"; }
  uint32_t tag() const override { return make_tag('f', 'l', '1', 'p'); }
  bool is_significant(int32_t id) const override { return id == 6 || id == 7; }
  void parameters_changed() override { one_parallel_constants(); }
};

// Uses the 1SP constants and differs in the sign of the easting and in how the false easting is
// kept. While the 1SP base is under construction easting_sign() still answers 1.0, because the
// override below is not active until the base is complete.
class lambert_conic_conformal_1sp_west : public lambert_conic_conformal_1sp
{
public:
  lambert_conic_conformal_1sp_west() = default;
  // Orientation 3 and the false easting stored negated.
  lambert_conic_conformal_1sp_west(const datum_ellipsoid& ell, const vertex3d& natural_origin, double false_easting,
                                   double false_northing, double k0);

  // Each concrete class needs its own clone(): the inherited one would copy just the 1SP part and
  // lose the west sign.
  std::unique_ptr<transform> clone() const override
  {
    return std::make_unique<lambert_conic_conformal_1sp_west>(*this);
  }
  std::unique_ptr<transform> inverse() const override;
  const std::type_info& target_type() const override { return typeid(lambert_conic_conformal_1sp_west); }
  int32_t method_code() const override { return 9826; }
  std::string method_name() const override { return "Lambert Conformal Conic 1SP West"; }
  uint32_t tag() const override { return make_tag('f', 'l', '1', 'w'); }
  bool is_significant(int32_t id) const override { return id == 6 || id == 7 || id == 27; }
  void notify_parameter(int32_t id) override;
  // A false easting given through the parameter interface is stored negated, as the
  // constructor stores it, while the orientation is west.
  void set_parameter(int32_t id, double value, bool notify) override;
  using lambert_conic_conformal_1sp::set_parameter;

protected:
  // Reads the orientation at the time of the call instead of caching a sign. Any orientation other
  // than west_north gives the ordinary 1.0, so the class then behaves like its parent here.
  double easting_sign() const override { return orientation() == projection_orientation::west_north ? -1.0 : 1.0; }
};

class lambert_conic_conformal_2sp : public lambert_conic_conformal_base
{
public:
  lambert_conic_conformal_2sp() { lambert_conic_conformal_2sp::parameters_changed(); }
  lambert_conic_conformal_2sp(const datum_ellipsoid& ell, const vertex3d& false_origin_geographic,
                              double easting_at_false_origin, double northing_at_false_origin, double k0,
                              double standard_parallel_1, double standard_parallel_2);

  std::unique_ptr<transform> clone() const override { return std::make_unique<lambert_conic_conformal_2sp>(*this); }
  std::unique_ptr<transform> inverse() const override;
  const std::type_info& target_type() const override { return typeid(lambert_conic_conformal_2sp); }
  int32_t method_code() const override { return 9802; }
  std::string method_name() const override { return "Lambert Conformal Conic 2SP"; }
  uint32_t tag() const override { return make_tag('f', 'l', '2', 'p'); }
  bool is_significant(int32_t id) const override { return id == 6 || id == 7 || id == 12 || id == 13; }
  void parameters_changed() override { two_parallel_constants(); }
};

class lambert_conic_conformal_2sp_belgium : public lambert_conic_conformal_2sp
{
public:
  // In radians: 29.2985 / 3600 gives 0.00813847 degrees, and times π / 180 that is 0.00014204.
  static constexpr double belgium_offset = 0.0001420431363598774; // 29.2985″

  // The 2SP base constructor has already run two_parallel_constants(), and angle_offset is still
  // zero from its initialiser, so the angle is what remains to be set.
  lambert_conic_conformal_2sp_belgium() { angle_offset = belgium_offset; }
  lambert_conic_conformal_2sp_belgium(const datum_ellipsoid& ell, const vertex3d& false_origin_geographic,
                                      double easting_at_false_origin, double northing_at_false_origin, double k0,
                                      double standard_parallel_1, double standard_parallel_2);

  std::unique_ptr<transform> clone() const override
  {
    return std::make_unique<lambert_conic_conformal_2sp_belgium>(*this);
  }
  std::unique_ptr<transform> inverse() const override;
  const std::type_info& target_type() const override { return typeid(lambert_conic_conformal_2sp_belgium); }
  int32_t method_code() const override { return 9803; }
  std::string method_name() const override { return "Lambert Conformal Conic 2SP Belgium"; }
  uint32_t tag() const override { return make_tag('f', 'l', '2', 'b'); }
  void parameters_changed() override { angle_offset = belgium_offset; }
  void notify_parameter(int32_t id) override;
};

class lambert_conic_conformal_2sp_michigan : public lambert_conic_conformal_2sp
{
public:
  static constexpr double K = 1.0000382;

  // By the time this body runs, the 2SP base constructor has derived its constants from the
  // default parameters; the Michigan step comes second.
  lambert_conic_conformal_2sp_michigan() { apply_michigan_factor(); }
  lambert_conic_conformal_2sp_michigan(const datum_ellipsoid& ell, const vertex3d& false_origin_geographic,
                                       double easting_at_false_origin, double northing_at_false_origin, double k0,
                                       double standard_parallel_1, double standard_parallel_2);

  std::unique_ptr<transform> clone() const override
  {
    return std::make_unique<lambert_conic_conformal_2sp_michigan>(*this);
  }
  std::unique_ptr<transform> inverse() const override;
  const std::type_info& target_type() const override { return typeid(lambert_conic_conformal_2sp_michigan); }
  int32_t method_code() const override { return 1051; }
  std::string method_name() const override { return "Lambert Conformal Conic 2SP Michigan"; }
  uint32_t tag() const override { return make_tag('f', 'l', '2', 'm'); }
  // Id 11 is significant here in addition to the four ids of the plain 2SP form.
  bool is_significant(int32_t id) const override { return id == 6 || id == 7 || id == 11 || id == 12 || id == 13; }
  void parameters_changed() override { apply_michigan_factor(); }
  void notify_parameter(int32_t id) override;

private:
  // Reached from the default constructor and again from parameters_changed(), so it can run many
  // times on one object.
  void apply_michigan_factor();
};

// Stands beside the Lambert group, not under it, yet has to_grid() and to_geographic() with the
// same signatures, which lets reverse_conic wrap it unchanged. It preserves areas and not angles,
// hence the false from is_conformal().
class albers_equal_area : public map_projection
{
public:
  albers_equal_area() { albers_equal_area::parameters_changed(); }
  albers_equal_area(const datum_ellipsoid& ell, const vertex3d& false_origin_geographic, double easting_at_false_origin,
                    double northing_at_false_origin, double k0, double standard_parallel_1, double standard_parallel_2);

  vertex3d project(const vertex3d& p) const override { return to_grid(p); }
  std::unique_ptr<transform> clone() const override { return std::make_unique<albers_equal_area>(*this); }
  std::unique_ptr<transform> inverse() const override;
  uint16_t source_kind() const override { return geographic_kind; }
  uint16_t target_kind() const override { return projected_kind; }
  const std::type_info& target_type() const override { return typeid(albers_equal_area); }
  int32_t method_code() const override { return 9822; }
  std::string method_name() const override { return "Albers Conic Equal Area"; }
  uint32_t tag() const override { return make_tag('f', 'a', 'e', 'a'); }
  bool is_conformal() const override { return false; }
  bool is_significant(int32_t id) const override { return id == 6 || id == 7 || id == 12 || id == 13; }
  void parameters_changed() override;

  vertex3d to_grid(const vertex3d& p) const;
  vertex3d to_geographic(const vertex3d& p) const;

  // These start at zero, and the default constructor calls parameters_changed() straight after.
  // They are copied with the object, so a reverse built from a forward works with the same
  // numbers.
  double q_pole = 0.0;
  double n = 0.0;
  double C = 0.0;
  double a_over_n = 0.0;
  double rho0 = 0.0;
};

using reverse_lambert_conic_conformal_1sp = reverse_conic<lambert_conic_conformal_1sp>;
using reverse_lambert_conic_conformal_1sp_west = reverse_conic<lambert_conic_conformal_1sp_west>;
using reverse_lambert_conic_conformal_2sp = reverse_conic<lambert_conic_conformal_2sp>;
using reverse_lambert_conic_conformal_2sp_belgium = reverse_conic<lambert_conic_conformal_2sp_belgium>;
using reverse_lambert_conic_conformal_2sp_michigan = reverse_conic<lambert_conic_conformal_2sp_michigan>;
using reverse_albers_equal_area = reverse_conic<albers_equal_area>;

} // namespace Rux::geo2
