#pragma once
// The geodetic datum: an ellipsoid and a prime meridian with the datum's identity and its
// transformation, and the standard WGS 84 datum.

#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/geodetic_item.h"
#include "libraries/geo2/model/index_item.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/prime_meridian.h"

namespace Rux::geo2
{

class transformation;

class geodetic_datum : public operation_builder, public geodetic_item
{
public:
  // No name, WGS 84 and Greenwich.
  geodetic_datum();
  geodetic_datum(const std::string& name, const datum_ellipsoid& ell, const datum_meridian& meridian);
  // Named after the ellipsoid.
  geodetic_datum(const datum_ellipsoid& ell, const datum_meridian& meridian);
  // The built operation is not copied; the copy builds its own.
  geodetic_datum(const geodetic_datum& other);
  geodetic_datum& operator=(const geodetic_datum& other);
  ~geodetic_datum() override;

  // The geographic-geocentric operation of this datum (kind 1).
  std::unique_ptr<operation> create_operation() const override;
  int32_t built_kind() const override { return 1; }
  void assign(const geodetic_datum& other) { *this = other; }

  void set_default_unit() override
  {
    unit_of_measure::assign(unit_, unit_of_measure::degree());
    update_unit();
  }
  void set_default_area() override { set_world_area(); }

  // Equal figures (axes within 0.1 mm) and meridians; names play no part.
  bool same_datum(const geodetic_datum& other) const;
  // Mode 0 `same_datum`; 1 the name test; 2 the ellipsoids within `tolerance` metres; 3 both;
  // others both and this datum on Greenwich. One name is looked for in the datum's name, a list
  // of tokens in its ellipsoid's name.
  bool matches(const std::string& name_part, const geodetic_datum& reference, int mode, double tolerance) const;
  bool matches(const std::vector<std::string>& tokens, const geodetic_datum& reference, int mode,
               double tolerance) const;
  bool is_wgs84(int mode, double tolerance) const;
  bool is_grs80(int mode, double tolerance) const;
  bool is_itrf(int mode, double tolerance) const;

  // The owned companion transformation; a clone is stored when `copy` is set, else the pointer itself.
  void set_transformation(transformation* t, bool copy);
  transformation* get_transformation() const { return transformation_.get(); }

  static geodetic_datum wgs84();
  static geodetic_datum grs1980_datum();

  authorized_index_item datum_item;
  datum_ellipsoid ellipsoid;
  datum_meridian meridian;

private:
  bool figure_matches(bool named, const geodetic_datum& reference, int mode, double tolerance) const;

  std::unique_ptr<transformation> transformation_;
};

} // namespace Rux::geo2
