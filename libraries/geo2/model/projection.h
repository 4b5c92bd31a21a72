#pragma once
// The projection definition of a projected reference system: a named item that owns one map
// projection and, optionally, a grid shift applied to the grid coordinates it produces, and
// builds the projection step of the system's operation graph from them.

#include <memory>
#include <string>

#include "libraries/geo2/model/geodetic_item.h"
#include "libraries/geo2/model/operation.h"

namespace Rux::geo2
{

class map_projection;
class shift_grid;

class projection : public operation_builder, public geodetic_item
{
public:
  projection();
  explicit projection(const std::string& name);
  // The copy holds clones of the map projection and the grid shift.
  projection(const projection& other);
  projection(projection&& other) noexcept;
  projection& operator=(const projection& other);
  projection& operator=(projection&& other) noexcept;
  ~projection() override;
  void swap(projection& other) noexcept;

  // The projection step (kind 8): the map projection, corrected by the grid shift when one is held
  // and it yields an operation. Null without a map projection. The caller owns it.
  std::unique_ptr<operation> create_operation() const override;
  int32_t built_kind() const override { return map_ ? operation_kind::map_projection : 0; }
  void set_default_unit() override { unit_of_measure::assign(unit_, unit_of_measure::metre()); }
  void set_default_area() override { set_world_area(); }

  const map_projection* get_map_projection() const { return map_.get(); }
  map_projection* get_map_projection() { return map_.get(); }
  // Nothing when `copy` is clear and `p` is the one held; otherwise the held one is deleted and
  // `p` itself, or with `copy` a clone of it, is held. Null leaves none.
  void set_map_projection(map_projection* p, bool copy);
  const shift_grid* get_shift_grid() const { return grid_.get(); }
  shift_grid* get_shift_grid() { return grid_.get(); }
  // As `set_map_projection`; the clone is made before the held grid goes.
  void set_shift_grid(shift_grid* g, bool copy);
  // Deletes both.
  void reset();

private:
  std::unique_ptr<map_projection> map_;
  std::unique_ptr<shift_grid> grid_;
};

} // namespace Rux::geo2
