/*
 * Converts points along a stored path, forward_, or its mirror, reverse_, using the coordinate
 * manager selected from the registry. Single points go through carry, which runs the path in the
 * manager and checks the output; carry_batch uses the flat layout when flat_ready allows it and
 * otherwise calls carry point by point. A set_up needs a selected manager and stores both paths
 * through set_path, while the one-off transform calls leave the paths alone. current_ points into
 * managers_, so replacing or clearing the registry has to reset the pointer and its index too.
 */
#include "libraries/geo2/operations/coordinate_transform.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace Rux::geo2
{

namespace
{

// Masks for the two fields of a units word. The setters clear one field and fill it again without
// touching the other: 0x2100 with its angular field replaced by 0x0200 becomes 0x2200.
constexpr uint16_t transform_angular_group = 0x0F00;
constexpr uint16_t transform_linear_group = 0xF000;

// A NaN or an infinity in one component is enough to reject a result, even when the manager's
// status shows no error.
bool transform_point_is_finite(const vertex3d& p)
{
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Both set_up overloads test this before they resolve names or indices, and rebuild the registry's
// managers once if either datum is absent.
bool survey_and_wgs84_present(coordinate_manager& m)
{
  return m.get_survey_datum() != nullptr && m.wgs84_datum() != nullptr;
}

} // namespace

coordinate_transform::coordinate_transform() = default;

coordinate_transform::coordinate_transform(const coordinate_transform& other) : geo2::transform(other)
{
  copy_from(other);
}

coordinate_transform& coordinate_transform::operator=(const coordinate_transform& other)
{
  // Self-assignment has to be skipped: copy_from sets current_index_ to -1 before it reads the
  // other's index, so copying from itself would lose the selection.
  if (&other != this)
    copy_from(other);
  return *this;
}

void coordinate_transform::copy_from(const coordinate_transform& other)
{
  // The old pointer leads into the registry that is about to be replaced, so it is dropped first.
  // If a later step throws, the object is left with no manager selected rather than with a stale
  // one.
  current_ = nullptr;
  current_index_ = -1;
  forward_flat_.clear();
  reverse_flat_.clear();
  managers_ = other.managers_;
  forward_ = other.forward_;
  reverse_ = other.reverse_;
  first_copy_index_ = other.first_copy_index_;
  managers_.build_missing();
  // The selection is carried over by index, because the other's pointer leads into its own
  // registry. This comes after the managers have been copied and built.
  select(other.current_index_);
}

bool coordinate_transform::path_is_identity(const transform_path& p)
{
  // Equal kinds as well: a path from geographic to grid coordinates in datum 0 is a real
  // conversion, even with both points in base units.
  return p.source.datum_index == 0 && p.target.datum_index == 0 && p.source_units == 0 && p.target_units == 0 &&
         p.source.kind == p.target.kind;
}

// Units move with their end: a path with source units 0x0200 and target units 0 turns into one
// with source units 0 and target units 0x0200.
transform_path coordinate_transform::reversed(const transform_path& p)
{
  transform_path r;
  r.source = p.target;
  r.target = p.source;
  r.source_units = p.target_units;
  r.target_units = p.source_units;
  return r;
}

// Needs a manager as well as two resolved datums, so a stored path alone does not count as set up.
bool coordinate_transform::is_set_up() const
{
  return forward_.source.datum_index >= 0 && forward_.target.datum_index >= 0 && current_ != nullptr;
}

// Lets a failing conversion record the failure and return the zero point in one statement.
// succeeded_ is mutable, which is why const methods can write it.
vertex3d coordinate_transform::fail() const
{
  succeeded_ = false;
  return {0.0, 0.0, 0.0};
}

// Shared by both directions and by the batch fallback. Each way out sets succeeded_, and an
// exception from the manager ends as an ordinary failure.
vertex3d coordinate_transform::carry(const vertex3d& point, const transform_path& path) const
{
  succeeded_ = false;
  // Tested before the manager, so an identity path returns its point even when no manager is
  // selected.
  if (path_is_identity(path))
  {
    succeeded_ = true;
    return point;
  }
  if (path.source.datum_index < 0 || path.target.datum_index < 0 || !current_)
    return fail();
  owner_.check("coordinate transform");
  try
  {
    const vertex3d result = current_->convert_with_context(point, path);
    // Without a chain between the datums the manager leaves its output in the source datum; a
    // failed step leaves error marks in the status.
    const coordinate& out = current_->output_coordinate();
    if (!out.holds_point() || out.datum_index != path.target.datum_index || out.kind != path.target.kind ||
        !transform_point_is_finite(result))
      return fail();
    succeeded_ = true;
    return result;
  }
  catch (...)
  {
    return fail();
  }
}

vertex3d coordinate_transform::apply(const vertex3d& point) const
{
  return carry(point, forward_);
}

vertex3d coordinate_transform::apply_reverse(const vertex3d& point) const
{
  return carry(point, reverse_);
}

// Decides which route a batch takes. An identity path answers false, so its points go through
// carry, which hands them back unchanged; a missing manager or datum also answers false, and carry
// then fails each point.
bool coordinate_transform::flat_ready(const transform_path& path, flat_path& flat) const
{
  if (!current_ || path_is_identity(path) || path.source.datum_index < 0 || path.target.datum_index < 0)
    return false;
  owner_.check("coordinate transform");
  // The layout is checked at use, so set_path, swap_direction and the unit setters need not clear
  // it when they change a path.
  if (!flat.is_current(*current_, path))
  {
    try
    {
      flat.build(*current_, path);
    }
    catch (...)
    {
      // The graph could not be built or laid out: the walk answers each point as it can.
      flat.clear();
      return false;
    }
  }
  return flat.usable();
}

size_t coordinate_transform::carry_batch(std::span<vertex3d> points, std::span<uint8_t> converted,
                                         const transform_path& path, flat_path& flat) const
{
  // The size is checked before the first point is touched, so a wrong flag span leaves the points
  // as they were. An empty span means that no flags are wanted.
  if (!converted.empty() && converted.size() != points.size())
    throw std::invalid_argument("coordinate transform: a flag for every point is expected");
  size_t done = 0;
  if (flat_ready(path, flat))
    done = flat.run(*current_, points.data(), converted.empty() ? nullptr : converted.data(), points.size());
  else
    for (size_t i = 0; i < points.size(); ++i)
    {
      // carry overwrites succeeded_ on each call, so the flag and the count are taken from it
      // straight away. A failed point is replaced by (0, 0, 0) and the loop goes on.
      points[i] = carry(points[i], path);
      if (!converted.empty())
        converted[i] = succeeded_ ? 1 : 0;
      done += succeeded_ ? 1 : 0;
    }
  // Replaces the last point's outcome with that of the whole batch: 4095 of 4096 converted gives
  // false.
  succeeded_ = done == points.size();
  return done;
}

size_t coordinate_transform::apply_batch(std::span<vertex3d> points, std::span<uint8_t> converted) const
{
  return carry_batch(points, converted, forward_, forward_flat_);
}

size_t coordinate_transform::apply_reverse_batch(std::span<vertex3d> points, std::span<uint8_t> converted) const
{
  return carry_batch(points, converted, reverse_, reverse_flat_);
}

bool coordinate_transform::batch_is_flat(bool reverse) const
{
  return reverse ? flat_ready(reverse_, reverse_flat_) : flat_ready(forward_, forward_flat_);
}

// The input height is ignored and the resulting height is dropped. succeeded_ keeps what apply
// set, so a failure still shows there.
vertex3d coordinate_transform::apply_2d(const vertex3d& point) const
{
  const vertex3d r = apply({point.x, point.y, 0.0});
  return {r.x, r.y, 0.0};
}

// The copy has its own registry and manager, so using it does not disturb this object's selection
// or paths.
std::unique_ptr<geo2::transform> coordinate_transform::inverse() const
{
  auto result = std::make_unique<coordinate_transform>(*this);
  result->swap_direction();
  return result;
}

vertex3d coordinate_transform::transform(const vertex3d& point, int32_t source_datum, uint16_t source_kind_flags,
                                         int32_t target_datum, uint16_t target_kind_flags)
{
  succeeded_ = false;
  if (!current_)
    return fail();
  owner_.check("coordinate transform");
  try
  {
    // Indices are resolved first, so the equal-ends test compares actual datums; two different
    // arguments that resolve to the same datum with equal kinds return the point as it is.
    const int s = current_->datum_index(source_datum);
    const int t = current_->datum_index(target_datum);
    if (s < 0 || t < 0)
      return fail();
    if (s == t && source_kind_flags == target_kind_flags)
    {
      succeeded_ = true;
      return point;
    }
    // The manager keeps the input coordinate between these calls, so make_coordinate has to come
    // before get_point.
    current_->make_coordinate(point, s, source_kind_flags);
    uint16_t status = 0;
    const vertex3d result = current_->get_point(t, target_kind_flags, status);
    // Only a status from 0x01 to 0xFF is accepted; 0 and 0x0102 both fail. The output datum is
    // compared as well, because a result can be left in a datum other than the target.
    if (status == 0 || status >= 0x100 || current_->output_coordinate().datum_index != t ||
        !transform_point_is_finite(result))
      return fail();
    succeeded_ = true;
    return result;
  }
  catch (...)
  {
    return fail();
  }
}

vertex3d coordinate_transform::transform(const vertex3d& point, const std::string& source_tag,
                                         uint16_t source_kind_flags, const std::string& target_tag,
                                         uint16_t target_kind_flags)
{
  succeeded_ = false;
  if (!current_)
    return fail();
  owner_.check("coordinate transform");
  // Here the tags are compared as text before any lookup, unlike the overload that takes indices,
  // which resolves both ends first.
  if (source_tag == target_tag && source_kind_flags == target_kind_flags)
  {
    succeeded_ = true;
    return point;
  }
  try
  {
    // Both tags must be known before the manager's input is changed. t is kept for the check on
    // the output datum below.
    const int t = current_->index_of(target_tag);
    if (t < 0 || current_->index_of(source_tag) < 0)
      return fail();
    current_->make_coordinate(point, source_tag, source_kind_flags);
    uint16_t status = 0;
    const vertex3d result = current_->get_point(target_tag, target_kind_flags, status);
    if (status == 0 || status >= 0x100 || current_->output_coordinate().datum_index != t ||
        !transform_point_is_finite(result))
      return fail();
    succeeded_ = true;
    return result;
  }
  catch (...)
  {
    return fail();
  }
}

bool coordinate_transform::set_up(const std::string& source_tag, uint16_t source_kind_flags,
                                  const std::string& target_tag, uint16_t target_kind_flags)
{
  if (!current_)
    return false;
  owner_.check("coordinate transform");
  try
  {
    // A rebuild is tried only when a datum is absent, and only once; if it does not help, the
    // stored paths stay as they were.
    if (!survey_and_wgs84_present(*current_))
    {
      managers_.rebuild_all();
      if (!survey_and_wgs84_present(*current_))
        return false;
    }
    const std::string source = source_tag.empty() ? current_->wgs84_datum_name() : source_tag;
    const std::string target = target_tag.empty() ? current_->survey_datum_name() : target_tag;
    transform_path path;
    // The path is filled in a local variable, so an exception here leaves the previous set-up in
    // place. Once set_path has run the old paths are gone, even if is_valid then returns false.
    current_->make_context(source, source_kind_flags, target, target_kind_flags, path);
    set_path(path);
    return is_valid();
  }
  catch (...)
  {
    return false;
  }
}

bool coordinate_transform::set_up(int32_t source_datum, uint16_t source_kind_flags, int32_t target_datum,
                                  uint16_t target_kind_flags)
{
  if (!current_)
    return false;
  owner_.check("coordinate transform");
  try
  {
    if (!survey_and_wgs84_present(*current_))
    {
      managers_.rebuild_all();
      if (!survey_and_wgs84_present(*current_))
        return false;
    }
    const int count = current_->datum_count();
    // With 3 datums, the valid indices are 0 to 2, so 3 or more selects the default for that end.
    // Negative values pass through to make_context untouched.
    if (source_datum >= count)
      source_datum = current_->wgs84_datum_index(true);
    if (target_datum >= count)
      target_datum = current_->survey_datum_index();
    transform_path path;
    current_->make_context(source_datum, source_kind_flags, target_datum, target_kind_flags, path);
    set_path(path);
    return is_valid();
  }
  catch (...)
  {
    return false;
  }
}

// The place where a new path enters the object; deriving the reverse here keeps the two directions
// in step.
void coordinate_transform::set_path(const transform_path& path)
{
  forward_ = path;
  reverse_ = reversed(forward_);
}

void coordinate_transform::swap_direction()
{
  std::swap(forward_, reverse_);
}

// Works without a manager, since is_valid also accepts an identity path and carry returns its
// points before it looks for a manager.
bool coordinate_transform::set_identity()
{
  transform_path path;
  path.source.datum_index = 0;
  path.target.datum_index = 0;
  path.source.kind = 0;
  path.target.kind = 0;
  set_path(path);
  return is_valid();
}

int coordinate_transform::reset()
{
  managers_.clear();
  set_path(transform_path{});
  current_ = nullptr;
  current_index_ = -1;
  first_copy_index_ = -1;
  succeeded_ = false;
  return 0;
}

// The datum indices and kinds of both ends stay, so the paths still lead between the same ends,
// now without unit conversion.
void coordinate_transform::clear_values()
{
  for (transform_path* p : {&forward_, &reverse_})
  {
    p->source.clear_status();
    p->target.clear_status();
    p->source_units = 0;
    p->target_units = 0;
  }
}

void coordinate_transform::use_managers(const transform_manager& registry)
{
  clear_values();
  managers_.append(registry);
  managers_.build_missing();
  select_last();
}

int coordinate_transform::use_manager(const coordinate_manager& manager)
{
  clear_values();
  return add_manager(manager);
}

// The selection is made after the add and the build, and by index, so current_ is fetched from the
// registry as it stands then.
int coordinate_transform::add_manager(const coordinate_manager& manager)
{
  const int index = managers_.add(manager);
  managers_.build_missing();
  return select(index);
}

int coordinate_transform::select_first()
{
  // An empty registry has no manager 0 to copy, so the selection is cleared instead.
  if (managers_.empty())
    return select(-1);
  // Appending on every call would grow the registry (and rebuild a graph) each time.
  if (first_copy_index_ > 0 && first_copy_index_ < managers_.size())
    return select(first_copy_index_);
  // The copy is added behind at least one manager, so its index is 1 or more, which is why the
  // test above asks for more than 0. With two managers in the registry, the first call adds index
  // 2 and later calls select 2 again.
  first_copy_index_ = managers_.add(*managers_.coordinate_manager_at(0));
  managers_.build_missing();
  return select(first_copy_index_);
}

// An index for which the registry has no manager leaves current_ null and current_index_ at -1, so
// the two agree and the return value tells the caller.
int coordinate_transform::select(int index)
{
  current_ = managers_.coordinate_manager_at(index);
  current_index_ = current_ ? index : -1;
  return current_index_;
}

int coordinate_transform::select_last()
{
  return select(managers_.size() - 1);
}

int coordinate_transform::select_single()
{
  return managers_.empty() ? select(-1) : select(0);
}

std::string coordinate_transform::survey_datum_name() const
{
  return current_ ? current_->survey_datum_name() : std::string();
}

std::string coordinate_transform::wgs84_datum_name() const
{
  return current_ ? current_->wgs84_datum_name() : std::string();
}

// Changes only ends whose kind has the 0x02 bit, such as 0x8212, and does nothing until both
// datums are resolved.
void coordinate_transform::set_angular_units(uint16_t angular, uint16_t linear)
{
  if (forward_.source.datum_index < 0 || forward_.target.datum_index < 0)
    return;
  const auto adjust = [&](const coordinate& end, uint16_t& units) {
    if ((end.kind & 0x02) == 0)
      return;
    // 0x0100 is the default and is stored as 0, so that a path in default units can still pass as
    // identity. A linear value of 0x1000 leaves the linear field as it is.
    units = static_cast<uint16_t>((units & ~transform_angular_group) | (angular == 0x0100 ? 0 : angular));
    if (linear != 0x1000)
      units = static_cast<uint16_t>((units & ~transform_linear_group) | linear);
  };
  adjust(forward_.source, forward_.source_units);
  adjust(forward_.target, forward_.target_units);
  reverse_ = reversed(forward_);
}

void coordinate_transform::set_linear_units(uint16_t linear)
{
  if (forward_.source.datum_index < 0 || forward_.target.datum_index < 0)
    return;
  const auto adjust = [&](const coordinate& end, uint16_t& units) {
    // Grid kinds such as 0x802C have one of these bits; geographic 0x8212 and geocentric 0x8001 do
    // not, so their units stay as they are. Here 0x1000 clears the linear field.
    if ((end.kind & 0x0C) == 0)
      return;
    units = static_cast<uint16_t>((units & ~transform_linear_group) | (linear == 0x1000 ? 0 : linear));
  };
  adjust(forward_.target, forward_.target_units);
  adjust(forward_.source, forward_.source_units);
  // The reverse path holds its own copy of the units, so without this step apply_reverse would go
  // on using the old ones.
  reverse_ = reversed(forward_);
}

// The source end is asked first, then the target. The fallback 0x0100 matches set_angular_units,
// which stores that value as 0.
uint16_t coordinate_transform::angular_units() const
{
  if ((forward_.source.kind & 0x02) != 0 && forward_.source_units != 0)
    return forward_.source_units;
  if ((forward_.target.kind & 0x02) != 0 && forward_.target_units != 0)
    return forward_.target_units;
  return 0x0100;
}

// Asks the target end before the source, the opposite order to angular_units, so a path with grid
// coordinates at both ends reports the target's units if they are set.
uint16_t coordinate_transform::linear_units() const
{
  if ((forward_.target.kind & 0x0C) != 0 && forward_.target_units != 0)
    return forward_.target_units;
  if ((forward_.source.kind & 0x0C) != 0 && forward_.source_units != 0)
    return forward_.source_units;
  return 0x1000;
}

// This and the presets below only choose ends and kinds. Without a manager the names come back
// empty and set_up returns false.
bool coordinate_transform::set_up_wgs84_to_grid()
{
  return set_up(wgs84_datum_name(), preset_kind::geographic, survey_datum_name(), preset_kind::grid);
}

bool coordinate_transform::set_up_grid_to_wgs84()
{
  return set_up(survey_datum_name(), preset_kind::grid, wgs84_datum_name(), preset_kind::geographic);
}

bool coordinate_transform::set_up_geographic_to_grid()
{
  return set_up(survey_datum_name(), preset_kind::geographic, survey_datum_name(), preset_kind::grid);
}

bool coordinate_transform::set_up_grid_to_geographic()
{
  return set_up(survey_datum_name(), preset_kind::grid, survey_datum_name(), preset_kind::geographic);
}

bool coordinate_transform::set_up_wgs84_to_survey_heights()
{
  return set_up(wgs84_datum_name(), preset_kind::geographic, survey_datum_name(), preset_kind::survey_heights);
}

bool coordinate_transform::set_up_survey_heights_to_wgs84()
{
  return set_up(survey_datum_name(), preset_kind::survey_heights, wgs84_datum_name(), preset_kind::geographic);
}

bool coordinate_transform::set_up_geocentric_to_geographic()
{
  return set_up(survey_datum_name(), preset_kind::geocentric, survey_datum_name(), preset_kind::geographic);
}

bool coordinate_transform::set_up_geographic_to_geocentric()
{
  return set_up(survey_datum_name(), preset_kind::geographic, survey_datum_name(), preset_kind::geocentric);
}

bool coordinate_transform::reference_is_wgs84(int choice) const
{
  if (choice >= 1)
    return true;
  if (choice == 0)
    return false;
  return current_ && current_->wgs84_is_defined();
}

bool coordinate_transform::set_up_from_reference(uint16_t a, uint16_t b, int choice)
{
  // The manager is used below to look for a projection, before set_up makes its own check, so it
  // has to be tested here.
  if (!current_)
    return false;
  const std::string reference = reference_is_wgs84(choice) ? wgs84_datum_name() : survey_datum_name();
  // The reference end takes a in either case. With a = 0x8212 and b = 0x802C, a projected system
  // gets 0x802C at the survey end and an unprojected one gets 0x8212 at both ends.
  const uint16_t survey_kind = current_->get_map_projection() ? b : a;
  return set_up(reference, a, survey_datum_name(), survey_kind);
}

// Chooses the reference and the survey kind by the same rules as set_up_from_reference, then
// passes the ends the other way round; a change to the rules belongs in both.
bool coordinate_transform::set_up_to_reference(uint16_t a, uint16_t b, int choice)
{
  if (!current_)
    return false;
  const std::string reference = reference_is_wgs84(choice) ? wgs84_datum_name() : survey_datum_name();
  const uint16_t survey_kind = current_->get_map_projection() ? b : a;
  return set_up(survey_datum_name(), survey_kind, reference, a);
}

} // namespace Rux::geo2
