/*
 * Ties a built operation to the map projection and grid shift it was made from: copy assignment,
 * the two setters and reset call drop_operation before they touch either part. create_operation
 * reads both and tags its result with the name of the map projection's ellipsoid. Copies clone the
 * two parts, while moves and swap pass the pointers on without cloning.
 */
#include "libraries/geo2/model/projection.h"

#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/shift/shift_definition.h"

namespace Rux::geo2
{

namespace
{

std::unique_ptr<map_projection> clone_projection(const map_projection* p)
{
  return p ? owned_copy(*p) : nullptr;
}

} // namespace

projection::projection()
{
  set_default_unit();
}

projection::projection(const std::string& name) : projection()
{
  set_name(name);
}

// The builder base is default-constructed, not copied, so an operation built for other is not
// carried over.
projection::projection(const projection& other)
    : operation_builder(), geodetic_item(other), map_(clone_projection(other.map_.get())),
      grid_(other.grid_ ? owned_copy(*other.grid_) : nullptr)
{}

projection::projection(projection&& other) noexcept
    : operation_builder(std::move(other)), geodetic_item(std::move(other)), map_(std::move(other.map_)),
      grid_(std::move(other.grid_))
{}

projection& projection::operator=(const projection& other)
{
  if (&other == this)
    return *this;
  // The operation built from the old projection no longer describes this one.
  drop_operation();
  geodetic_item::operator=(other);
  map_ = clone_projection(other.map_.get());
  grid_ = other.grid_ ? owned_copy(*other.grid_) : nullptr;
  return *this;
}

projection& projection::operator=(projection&& other) noexcept
{
  if (&other == this)
    return *this;
  operation_builder::swap(other);
  geodetic_item::operator=(std::move(other));
  map_.swap(other.map_);
  grid_.swap(other.grid_);
  return *this;
}

projection::~projection() = default;

void projection::swap(projection& other) noexcept
{
  // t empties other's map and grid; the first assignment exchanges those empty slots with this
  // object's parts, the second exchanges them with t's.
  projection t(std::move(other));
  other = std::move(*this);
  *this = std::move(t);
}

std::unique_ptr<operation> projection::create_operation() const
{
  if (!map_)
    return nullptr;
  const std::string tag = map_->ellipsoid().name;
  std::unique_ptr<operation> correction = grid_ ? grid_->create_operation() : nullptr;
  if (correction)
    correction->set_tags(tag);
  // Without a usable grid correction the plain projection step is built.
  auto op = std::make_unique<projection_operation>(map_.get(), correction.get());
  op->set_tags(tag);
  return op;
}

void projection::set_map_projection(map_projection* p, bool copy)
{
  // Handing back the held pointer changes nothing, so the built operation may stay.
  if (!copy && p && p == map_.get())
    return;
  drop_operation();
  // With copy set, p may be the held projection itself: its clone exists before the assignment
  // deletes the old one.
  if (copy)
    map_ = clone_projection(p);
  else if (p != map_.get())
    map_.reset(p);
}

void projection::set_shift_grid(shift_grid* g, bool copy)
{
  if (!copy && g && g == grid_.get())
    return;
  drop_operation();
  if (copy)
    grid_ = g ? owned_copy(*g) : nullptr;
  else if (g != grid_.get())
    grid_.reset(g);
}

void projection::reset()
{
  drop_operation();
  map_.reset();
  grid_.reset();
}

} // namespace Rux::geo2
