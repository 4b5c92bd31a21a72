#pragma once
// An engineering datum: the site grid of a coordinate reference system, related to its projected
// coordinates by an engineering grid (one common point with scales and azimuths, or two common
// points). It builds the operation that applies the grid.

#include <memory>
#include <string>

#include "libraries/geo2/model/datum.h"
#include "libraries/geo2/model/geodetic_item.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/transform.h"
#include "libraries/geo2/model/vertical_datum.h"

namespace Rux::geo2
{

class engineering_grid;

class engineering_datum : public operation_builder, public geodetic_item, public datums_item
{
public:
  engineering_datum();
  explicit engineering_datum(const std::string& name);
  // Holds a clone of `t` when it is an engineering grid, else no grid.
  engineering_datum(const std::string& name, const transform* t);
  // Named after the grid's own name.
  explicit engineering_datum(const engineering_grid& grid);
  // The copy's datums_item references start at their defaults.
  engineering_datum(const engineering_datum& other);
  engineering_datum(engineering_datum&& other) noexcept;
  engineering_datum& operator=(const engineering_datum& other);
  engineering_datum& operator=(engineering_datum&& other) noexcept;
  ~engineering_datum() override;

  std::unique_ptr<operation> create_operation() const override;
  int32_t built_kind() const override { return operation_kind::engineering_datum; }
  void set_default_unit() override;
  void set_default_area() override { set_world_area(); }

  engineering_grid* grid() const { return grid_.get(); }
  // Stores `t` itself, or with `clone` a clone of it when it is an engineering grid.
  void set_engineering_grid(transform* t, bool clone);
  void clear_engineering_grid();
  // Points in `unit`; the grid receives them in metres and the datum takes the unit.
  void define_one_point(const vertex3d& local, const vertex3d& global, const vertex3d& local_scale,
                        const vertex3d& global_scale, double local_azimuth, double global_azimuth,
                        const unit_of_measure& unit);
  void define_two_points(const vertex3d& local, const vertex3d& local_to, const vertex3d& global,
                         const vertex3d& global_to, const unit_of_measure& unit);

  authorized_index_item datum_item;
  bool flag = true;

private:
  void prepare_definition(const unit_of_measure& unit);

  std::unique_ptr<engineering_grid> grid_;
};

} // namespace Rux::geo2
