/*
 * Keeps a site grid for a datum and hands it to the operation built from that datum. The datum
 * owns its grid through grid_: construction and copying clone it, while moves and
 * set_engineering_grid without clone pass ownership on. The define methods share one path: prepare
 * the grid and unit, convert the points, then let the grid solve its own parameters.
 */
#include "libraries/geo2/model/engineering_datum.h"

#include "libraries/geo2/operations/engineering_datum_operation.h"
#include "libraries/geo2/transformations/local_grid.h"

namespace Rux::geo2
{

namespace
{

// Gives the caller an owned clone, or null when the input is null or of another kind. The
// unique_ptr holds the clone until the cast succeeds, so a clone of the wrong kind is deleted
// here; release() then hands over the right one.
engineering_grid* grid_clone_of(const transform* t)
{
  if (!t)
    return nullptr;
  std::unique_ptr<transform> copy(t->clone());
  auto* grid = dynamic_cast<engineering_grid*>(copy.get());
  if (grid)
    copy.release();
  return grid;
}

// With a unit factor of 0.3048, a coordinate of 100 becomes 30.48.
vertex3d scaled(const vertex3d& p, double f)
{
  return vertex3d{p.x * f, p.y * f, p.z * f};
}

} // namespace

engineering_datum::engineering_datum() : engineering_datum(std::string())
{}

engineering_datum::engineering_datum(const std::string& name) : geodetic_item(name), datum_item(unset_reference(name))
{
  authority.code = -1;
  set_default_unit();
  set_default_area();
}

// A transform of another kind leaves grid_ empty without an error.
engineering_datum::engineering_datum(const std::string& name, const transform* t) : engineering_datum(name)
{
  grid_.reset(grid_clone_of(t));
}

engineering_datum::engineering_datum(const engineering_grid& grid) : engineering_datum(grid.name, &grid)
{}

engineering_datum::engineering_datum(const engineering_datum& other)
    : operation_builder(), geodetic_item(other), datums_item(), datum_item(other.datum_item), flag(other.flag),
      grid_(grid_clone_of(other.grid_.get()))
{}

engineering_datum::engineering_datum(engineering_datum&& other) noexcept
    : operation_builder(), geodetic_item(std::move(other)), datums_item(std::move(other)),
      datum_item(std::move(other.datum_item)), flag(other.flag), grid_(std::move(other.grid_))
{}

engineering_datum& engineering_datum::operator=(const engineering_datum& other)
{
  if (&other == this)
    return *this;
  operation_builder::operator=(other);
  geodetic_item::operator=(other);
  datum_item = other.datum_item;
  flag = other.flag;
  grid_.reset(grid_clone_of(other.grid_.get()));
  return *this;
}

engineering_datum& engineering_datum::operator=(engineering_datum&& other) noexcept
{
  if (&other == this)
    return *this;
  operation_builder::swap(other);
  geodetic_item::operator=(std::move(other));
  datums_item::operator=(std::move(other));
  datum_item = std::move(other.datum_item);
  // Swapped, not moved: the source ends up holding this datum's former grid and flag.
  std::swap(grid_, other.grid_);
  std::swap(flag, other.flag);
  return *this;
}

engineering_datum::~engineering_datum()
{
  grid_.reset();
  drop_operation();
}

std::unique_ptr<operation> engineering_datum::create_operation() const
{
  // The operation receives a plain pointer; ownership of the grid stays here, and the pointer is
  // null when no grid is set.
  return std::make_unique<engineering_datum_operation>(grid_.get());
}

void engineering_datum::set_default_unit()
{
  unit_of_measure::assign(unit_, unit_of_measure::metre());
  update_unit();
}

void engineering_datum::clear_engineering_grid()
{
  grid_.reset();
}

void engineering_datum::set_engineering_grid(transform* t, bool clone)
{
  // Resetting grid_ to the pointer it already holds would delete the grid in use.
  if (t && t == grid_.get())
    return;
  if (clone)
  {
    grid_.reset(grid_clone_of(t));
    return;
  }
  // Taken over as it is; a transform of another kind is not a grid and is deleted.
  auto* grid = dynamic_cast<engineering_grid*>(t);
  if (!grid)
    delete t;
  grid_.reset(grid);
}

void engineering_datum::prepare_definition(const unit_of_measure& unit)
{
  // An existing grid is redefined in place, so pointers obtained from grid() stay valid.
  if (!grid_)
    grid_ = std::make_unique<engineering_grid>();
  set_unit(unit);
  update_unit();
}

void engineering_datum::define_one_point(const vertex3d& local, const vertex3d& global, const vertex3d& local_scale,
                                         const vertex3d& global_scale, double local_azimuth, double global_azimuth,
                                         const unit_of_measure& unit)
{
  prepare_definition(unit);
  const double f = unit.factor;
  // Only the points are lengths in the unit; scales and azimuths pass unchanged.
  grid_->define_by_point_and_azimuth(scaled(local, f), scaled(global, f), local_scale, global_scale, local_azimuth,
                                     global_azimuth);
}

void engineering_datum::define_two_points(const vertex3d& local, const vertex3d& local_to, const vertex3d& global,
                                          const vertex3d& global_to, const unit_of_measure& unit)
{
  prepare_definition(unit);
  const double f = unit.factor;
  grid_->define_by_common_points(scaled(local, f), scaled(local_to, f), scaled(global, f), scaled(global_to, f));
}

} // namespace Rux::geo2
