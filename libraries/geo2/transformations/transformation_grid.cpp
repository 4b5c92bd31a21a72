/*
 * Turns a shift file name or a map projection into a grid transformation and, on demand, into the
 * operation that runs it. The makers fill a shift definition and pass it to the setters, which
 * store private copies, so the caller's objects may be changed or destroyed afterwards. Building
 * the operation reads that stored state: bit 0x04 of the shift's kind decides whether the grid
 * stands alone or between two projection steps. The shift must therefore be present, and for that
 * kind both projections too, before an operation can be built.
 */
#include "libraries/geo2/transformations/transformation_grid.h"

#include "libraries/core/StringFunctions.h"
#include "libraries/geo2/operations/transformation_grid_operation.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/shift/shift_definition.h"

namespace Rux::geo2
{

namespace
{

// The caller owns the returned pointer. The type is tested on the clone, which the unique_ptr
// deletes when it is not a map projection; release runs only once the cast has succeeded.
map_projection* grid_projection_copy(const transform* t)
{
  if (!t)
    return nullptr;
  std::unique_ptr<transform> copy(t->clone());
  auto* result = dynamic_cast<map_projection*>(copy.get());
  if (result)
    copy.release();
  return result;
}

// The extension is looked for anywhere in the name, not just at its end. With ".gsb", "national"
// becomes "national.gsb", while "national.GSB" stays as it is.
std::string with_grid_extension(const std::string& name, const char* extension)
{
  return Rux::contains(name, extension, true) ? name : name + extension;
}

std::unique_ptr<transformation_grid> make_ostn_transformation(int32_t variant, const transform* projection,
                                                              shift_grid&& shift)
{
  // The national grids' files mark nodes outside the land area with this value.
  shift.mask_value = -999.0;
  std::unique_ptr<map_projection> work(grid_projection_copy(projection));
  if (!work)
    return nullptr;
  auto result = std::make_unique<transformation_grid>(variant);
  // The grid runs from the projection on GRS 1980 to the same projection on Airy 1830.
  work->set_ellipsoid(datum_ellipsoid::grs1980(), true);
  // The setter stores a clone, so the same working projection can take the other ellipsoid next
  // without altering the source side.
  result->set_source_projection(work.get());
  work->set_ellipsoid(datum_ellipsoid::from_code(7001), true);
  result->set_target_projection(work.get());
  result->set_shift(&shift);
  return result;
}

} // namespace

transformation_grid::transformation_grid(int32_t variant_)
{
  set_transformation_kind(transformation_kind::grid, false);
  // The flags stay zero until set_shift takes over the kind of a real shift.
  set_kind_flags(0, false);
  set_transformation_variant(variant_, false);
}

transformation_grid::transformation_grid(int32_t variant_, const shift_grid* shift_) : transformation_grid(variant_)
{
  set_shift(shift_);
}

transformation_grid::transformation_grid(int32_t variant_, const transform* source, const shift_grid* shift_,
                                         const transform* target)
    : transformation_grid(variant_)
{
  set_source_projection(source);
  set_shift(shift_);
  set_target_projection(target);
}

transformation_grid::transformation_grid(const transformation_grid& other) : transformation(other)
{
  // On a new object the setters find empty members, so each one clones. Without this the two
  // objects would not have separate projections and shifts.
  set_source_projection(other.source_projection_.get());
  set_shift(other.shift_.get());
  set_target_projection(other.target_projection_.get());
}

transformation_grid::~transformation_grid()
{
  // The explicit calls fix the order. Left to the language, members would go in reverse order of
  // declaration, the target projection first.
  clear_source_projection();
  clear_shift();
  clear_target_projection();
}

void transformation_grid::set_source_projection(const transform* t)
{
  // Setting the held object again would only clone it for nothing. Null passes this test and
  // empties the member.
  if (t && t == source_projection_.get())
    return;
  source_projection_.reset(grid_projection_copy(t));
}

void transformation_grid::set_target_projection(const transform* t)
{
  if (t && t == target_projection_.get())
    return;
  target_projection_.reset(grid_projection_copy(t));
}

void transformation_grid::set_shift(const geo2::shift_grid* s)
{
  if (s && s == shift_.get())
    return;
  shift_.reset(s ? new geo2::shift_grid(*s) : nullptr);
  // Passing null removes the shift but leaves the kind flags at their last value.
  if (shift_)
    set_kind_flags(shift_->kind, true);
}

void transformation_grid::clear_source_projection()
{
  source_projection_.reset();
}

void transformation_grid::clear_target_projection()
{
  target_projection_.reset();
}

void transformation_grid::clear_shift()
{
  shift_.reset();
}

std::unique_ptr<operation> transformation_grid::create_operation() const
{
  if (!shift_)
    return nullptr;
  // The shift definition can decline to build its operation; the null is passed on to the caller.
  std::unique_ptr<operation> grid = shift_->create_operation();
  if (!grid)
    return nullptr;
  std::unique_ptr<transformation_grid_operation> result;
  if ((shift_->kind & 0x04) != 0)
  {
    // Tested before the two projection steps are allocated, so this return leaves only the grid
    // operation to free, which its unique_ptr does.
    if (!source_projection_ || !target_projection_)
      return nullptr;
    auto* pre = new projection_operation(source_projection_.get());
    auto* post = new projection_operation(target_projection_.get());
    result = std::make_unique<transformation_grid_operation>(pre, grid.release(), post);
  }
  else
  {
    result = std::make_unique<transformation_grid_operation>(grid.release());
  }
  result->set_source_datum_index(source_datum.index);
  result->set_target_datum_index(target_datum.index);
  return result;
}

std::unique_ptr<transform> transformation_grid::create_transform() const
{
  // Null here means that a shift exists. It is the reverse of create_operation, which returns null
  // when there is none.
  return shift_ ? nullptr : std::make_unique<identity>();
}

int32_t transformation_grid::method_code() const
{
  // Paired variants share a code, so a code cannot be turned back into one variant: 9615 stands
  // for both ntv2 and ntv2_alternate.
  switch (variant)
  {
  case grid_variant::nadcon:
  case grid_variant::nadcon_hpgn: return 9613;
  case grid_variant::ntv2:
  case grid_variant::ntv2_alternate: return 9615;
  case grid_variant::ostn02:
  case grid_variant::ostn15: return 9633;
  default: return -1;
  }
}

std::string transformation_grid::variant_name() const
{
  switch (variant)
  {
  case grid_variant::nadcon:
  case grid_variant::nadcon_hpgn: return "NADCON";
  case grid_variant::ntv2:
  case grid_variant::ntv2_alternate: return "NTv2";
  case grid_variant::ostn02:
  case grid_variant::ostn15: return "OSTN";
  default: return "unknown transformation";
  }
}

std::unique_ptr<transformation_grid> make_nadcon_transformation(const std::string& file)
{
  if (file.empty())
    return nullptr;
  // For "vahpgn" the variant is nadcon_hpgn and the files are "vahpgn.los" and "vahpgn.las".
  const int32_t variant = Rux::contains(file, "hpgn", true) ? grid_variant::nadcon_hpgn : grid_variant::nadcon;
  const shift_nadcon shift(with_grid_extension(file, ".los"), with_grid_extension(file, ".las"));
  // The constructor copies the local shift, which ends with this function.
  return std::make_unique<transformation_grid>(variant, &shift);
}

std::unique_ptr<transformation_grid> make_ntv2_transformation(const std::string& file)
{
  if (file.empty())
    return nullptr;
  const shift_ntv2 shift(with_grid_extension(file, ".gsb"));
  return std::make_unique<transformation_grid>(grid_variant::ntv2, &shift);
}

std::unique_ptr<transformation_grid> make_ostn02_transformation(const transform* projection)
{
  return make_ostn_transformation(grid_variant::ostn02, projection, shift_ostn02());
}

std::unique_ptr<transformation_grid> make_ostn15_transformation(const transform* projection)
{
  return make_ostn_transformation(grid_variant::ostn15, projection, shift_ostn15());
}

} // namespace Rux::geo2
