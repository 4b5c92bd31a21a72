/*
 * Keeps the parts of a coordinate reference system together: geodetic and vertical datums,
 * projection, engineering datum and the graph of operations that links them. The graph points to
 * operations held inside those parts, so a change first tells the graph or drops it, then alters
 * the part, and rebuilds where a build was wanted. Datums refer to each other by name, which is
 * why a rename is passed on to the verticals and the graph. Names and authorities of the parts are
 * read and written through one item kind, with an optional fallback to the object inside the part.
 */
#include "libraries/geo2/model/coordinate_manager.h"

#include "libraries/core/StringFunctions.h"
#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/projections/transverse_mercator.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/transformations/local_grid.h"
#include "libraries/geo2/transformations/transformation_matrix.h"

namespace Rux::geo2
{

namespace
{

// The authority of an item when it has one, else none (code -1).
geo2::authority stated_authority(const authorized_item& item)
{
  return item.has_authority() ? item.authority : geo2::authority();
}

// Both halves are needed: code 0 with a registry name counts as set, while -1 or an empty name
// does not.
bool authority_is_set(const geo2::authority& a)
{
  return a.code >= 0 && !a.name.empty();
}

} // namespace

coordinate_manager::coordinate_manager() = default;

// Simple fields are copied first, then the datums and what depends on them. The copy gets its own
// graph, since the other's points into the other manager's lists.
coordinate_manager::coordinate_manager(const coordinate_manager& other)
    : authorized_alias_item(other), operation_owner(other), manager_face()
{
  copy_fields(other);
  assign_from(other);
}

coordinate_manager& coordinate_manager::operator=(const coordinate_manager& other)
{
  // Needed because reset() below would empty the source as well.
  if (&other == this)
    return *this;
  check_thread();
  reset();
  authorized_alias_item::operator=(other);
  copy_fields(other);
  assign_from(other);
  return *this;
}

coordinate_manager::~coordinate_manager()
{
  // Goes through reset() so that the graph is dropped before the lists it points into.
  reset();
}

std::unique_ptr<coordinate_manager> coordinate_manager::clone() const
{
  auto copy = std::make_unique<coordinate_manager>(*this);
  copy->owner_.release();
  return copy;
}

void coordinate_manager::copy_fields(const coordinate_manager& other)
{
  linear_unit_ = other.linear_unit_;
  angular_unit_ = other.angular_unit_;
  datums_.survey_item() = other.datums_.survey_item();
  planar_system_item_ = other.planar_system_item_;
  references_.copy_kind_from(other.references_);
  input_policy_ = other.input_policy_;
  result_policy_ = other.result_policy_;
}

// Datums go in before the graph definitions and vertical datums that refer to them. The copy
// builds its operations only when the source wanted them built, and is merely validated otherwise.
void coordinate_manager::assign_from(const coordinate_manager& other)
{
  // Reserving up front keeps the list from reallocating, and so moving its datums, while they are
  // added.
  datums_.reserve(other.datums_.all().size());
  for (const geodetic_datum& d : other.datums_.all())
    add_geodetic_datum(d);
  if (&other != this)
  {
    graph_.copy_definitions(other.graph_);
    verticals_.copy_from(other.verticals_);
    model_files_ = other.model_files_;
    projection_ = other.projection_;
    engineering_datum_ = other.engineering_datum_;
  }
  if (other.graph_.wants_build())
    build_operations();
  else
    validate();
}

void coordinate_manager::reset()
{
  linear_unit_ = unit_of_measure(1.0, 0);
  angular_unit_ = unit_of_measure(1.0, 0);
  input_policy_ = error_policy(0);
  result_policy_ = error_policy(0);
  model_files_.clear();
  // The graph points into the lists below: it goes first.
  graph_.drop();
  graph_.cancel_rebuild();
  conversion_.reset();
  clear_datums();
  verticals_.reset();
  planar_system_item_ = authorized_alias_item();
  projection_.reset();
  engineering_datum_ = geo2::engineering_datum();
  graph_.invalidate();
}

// Removes the datums together with the graph definitions that name them; projection, verticals and
// engineering datum stay.
void coordinate_manager::clear_datums()
{
  graph_.drop();
  references_.reset();
  datums_.clear();
  graph_.clear_definitions();
  graph_.invalidate();
}

// Names are unique: a datum whose name is already present is not stored and gives -1.
int coordinate_manager::add_geodetic_datum(const geodetic_datum& datum)
{
  if (datums_.find(datum.name, -1))
    return -1;
  // A reallocation moves the datums and with them the operations the graph points to.
  graph_.changed();
  return datums_.add(datum);
}

// If the name is already taken, the existing datum becomes the survey datum and the values passed
// in are not used.
void coordinate_manager::add_survey_datum(const geodetic_datum& datum)
{
  add_geodetic_datum(datum);
  set_survey_datum_name(datum.name);
}

int coordinate_manager::rename_datum(geodetic_datum* datum, const std::string& new_name)
{
  if (!datum || new_name.empty())
    return -1;
  // A copy, because the rename overwrites datum->name and the references still have to be searched
  // by the old name.
  const std::string old_name = datum->name;
  const int index = datums_.rename(*datum, new_name);
  if (index < 0)
    return -1;
  rename_references(old_name, new_name);
  rebuild_operations();
  return index;
}

int coordinate_manager::rename_datum(const std::string& old_name, const std::string& new_name)
{
  return rename_datum(find_geodetic_datum(old_name), new_name);
}

// Swaps a datum in place, so its index stays valid. References under the old name follow to the
// new one, and a projection on the survey datum is moved to the new ellipsoid. Returns the
// resolved index, or -1 when there is no such datum.
int coordinate_manager::replace_datum(int index, const geodetic_datum& datum)
{
  index = datum_index(index);
  if (index < 0)
    return -1;
  const std::string old_name = datums_.at(index).name;
  // The assignment replaces the datum's operation, to which the graph points.
  const bool built = graph_.wants_build();
  graph_.drop();
  datums_.replace(index, datum);
  rename_references(old_name, datum.name);
  if (index == datums_.survey())
  {
    set_survey_datum_name(datum.name);
    // No projection stands on a figure that is none: the manager's is dropped then.
    if (get_map_projection() && !is_usable_figure(datum.ellipsoid.a, datum.ellipsoid.b))
      projection_.reset();
    // The ellipsoid is changed on a copy, which then replaces the projection in use. The false
    // passes ownership of the released pointer to projection_.
    if (const map_projection* p = get_map_projection())
    {
      std::unique_ptr<map_projection> copy = owned_copy(*p);
      copy->set_ellipsoid(datum.ellipsoid, true);
      projection_.set_map_projection(copy.release(), false);
    }
  }
  if (built)
    build_operations();
  return index;
}

int coordinate_manager::replace_datum(const std::string& name, const geodetic_datum& datum)
{
  return replace_datum(index_of(name), datum);
}

void coordinate_manager::rename_references(const std::string& old_name, const std::string& new_name)
{
  verticals_.rename_datum(old_name, new_name);
  graph_.rename_datum(old_name, new_name);
}

std::unique_ptr<transformation_matrix> coordinate_manager::survey_datum_to_wgs84_matrix()
{
  return references_.survey_datum_to_wgs84_matrix();
}

void coordinate_manager::get_point(coordinate& c)
{
  uint16_t status = 0;
  // The index is preferred and the name looked up only without one. The point is overwritten in
  // any case, while the status bits are added to those already there, so a caller reusing c should
  // clear its status first.
  c.point = conversion_.get_point(c.datum_index >= 0 ? c.datum_index : index_of(c.datum_name), c.kind, status);
  c.status |= status;
}

// Without fallback only the item's own name is returned, even if empty. With it, an unnamed
// projection or engineering datum takes the name of the map projection or grid inside.
std::string coordinate_manager::item_name(int kind, bool fallback) const
{
  const map_projection* map = projection_.get_map_projection();
  const engineering_grid* grid = engineering_datum_.grid();
  switch (kind)
  {
  case item_kind::survey_datum: return datums_.survey_item().name;
  case item_kind::projection:
    if (!projection_.name.empty() || !fallback)
      return projection_.name;
    return map ? map->name : std::string();
  case item_kind::engineering_datum:
    if (!engineering_datum_.name.empty() || !fallback)
      return engineering_datum_.name;
    return grid ? grid->name : std::string();
  case item_kind::planar_system: {
    if (!planar_system_item_.name.empty() || !fallback)
      return planar_system_item_.name;
    // The first non-empty name wins, engineering datum before projection and each wrapper before
    // its content. If the first three are empty and the map projection is called "UTM zone 33N",
    // the planar system is too.
    for (const std::string* candidate :
         {&engineering_datum_.name, grid ? &grid->name : nullptr, &projection_.name, map ? &map->name : nullptr})
      if (candidate && !candidate->empty())
        return *candidate;
    return {};
  }
  case item_kind::vertical_datum: {
    const vertical_datum* v = survey_vertical_datum_of();
    if (v && !v->name.empty())
      return v->name;
    // An unnamed or absent vertical datum falls back to the survey datum's name.
    return fallback ? datums_.survey_item().name : std::string();
  }
  case item_kind::crs: return name;
  default: return {};
  }
}

void coordinate_manager::set_item_name(int kind, const std::string& n)
{
  switch (kind)
  {
  case item_kind::survey_datum:
    // An existing survey datum is renamed in full, so references follow and operations are
    // rebuilt; an unchanged name skips that work. Without a datum only the name is noted.
    if (geodetic_datum* d = get_survey_datum())
    {
      if (n != datums_.survey_item().name)
        rename_datum(d, n);
    }
    else
      set_survey_datum_name(n);
    break;
  case item_kind::projection: projection_.set_name(n); break;
  case item_kind::engineering_datum: engineering_datum_.set_name(n); break;
  case item_kind::planar_system: planar_system_item_.set_name(n); break;
  case item_kind::vertical_datum:
    // Without a survey vertical datum the name is dropped silently, as nothing could hold it.
    if (vertical_datum* v = survey_vertical_datum())
      v->set_name(n);
    break;
  case item_kind::crs: set_name(n); break;
  default: break;
  }
}

// Follows the same fallback order as item_name(), but tests has_authority() instead of the name,
// so name and authority of one item may come from different objects.
geo2::authority coordinate_manager::item_authority(int kind, bool fallback) const
{
  const map_projection* map = projection_.get_map_projection();
  const engineering_grid* grid = engineering_datum_.grid();
  switch (kind)
  {
  case item_kind::survey_datum: return datums_.survey_item().authority;
  case item_kind::projection:
    if (projection_.has_authority() || !fallback)
      return stated_authority(projection_);
    return map ? stated_authority(*map) : geo2::authority();
  case item_kind::engineering_datum:
    if (engineering_datum_.has_authority() || !fallback)
      return stated_authority(engineering_datum_);
    return grid ? stated_authority(*grid) : geo2::authority();
  case item_kind::planar_system: {
    if (planar_system_item_.has_authority() || !fallback)
      return stated_authority(planar_system_item_);
    // The casts give the list a single pointer type. Grid and map may be null and stay null
    // through the cast, hence the test in the loop.
    for (const authorized_item* candidate :
         {static_cast<const authorized_item*>(&engineering_datum_), static_cast<const authorized_item*>(grid),
          static_cast<const authorized_item*>(&projection_), static_cast<const authorized_item*>(map)})
      if (candidate && candidate->has_authority())
        return candidate->authority;
    return {};
  }
  case item_kind::vertical_datum: {
    const vertical_datum* v = survey_vertical_datum_of();
    if (v && v->has_authority())
      return v->authority;
    return fallback ? stated_authority(datums_.survey_item()) : geo2::authority();
  }
  case item_kind::crs: return authority;
  default: return {};
  }
}

// Registry and code are filled even when the result is false, for example with -1 for an item
// without authority.
bool coordinate_manager::item_authority(int kind, bool fallback, std::string& registry, int32_t& code) const
{
  const geo2::authority a = item_authority(kind, fallback);
  registry = a.name;
  code = a.code;
  return authority_is_set(a);
}

std::string coordinate_manager::item_authority_code(int kind, bool fallback) const
{
  return std::to_string(item_authority(kind, fallback).code);
}

void coordinate_manager::set_item_authority(int kind, const geo2::authority& a)
{
  switch (kind)
  {
  case item_kind::survey_datum: datums_.set_survey_authority(a); break;
  case item_kind::projection: projection_.set_authority(a); break;
  case item_kind::engineering_datum: engineering_datum_.set_authority(a); break;
  case item_kind::planar_system: planar_system_item_.set_authority(a); break;
  case item_kind::vertical_datum:
    if (vertical_datum* v = survey_vertical_datum())
      v->set_authority(a);
    break;
  case item_kind::crs: set_authority(a); break;
  default: break;
  }
}

void coordinate_manager::set_item_authority(int kind, const std::string& registry, int32_t code)
{
  set_item_authority(kind, geo2::authority(registry, code));
}

void coordinate_manager::set_item_authority(int kind, const std::string& registry, const std::string& code)
{
  set_item_authority(kind, geo2::authority(registry, Rux::to_int(code, 0)));
}

// ---- Projection, shift grid, engineering datum, local grid ----

void coordinate_manager::set_projection(const geo2::projection& p)
{
  graph_.changed();
  // The planar system's own name and authority described the former projection. Once they are
  // cleared, the fallback in item_name() reaches the new one.
  planar_system_item_ = authorized_alias_item();
  projection_.reset();
  projection_ = p;
}

// Replaces only the map projection inside; unlike set_projection(), it leaves the planar system
// item alone.
void coordinate_manager::set_map_projection(map_projection* p, bool copy)
{
  graph_.changed();
  projection_.set_map_projection(p, copy);
}

// Builds the standard UTM projection on the survey datum's ellipsoid. Without a survey datum or a
// usable figure nothing changes, and the projection already in place is returned. The pointer
// returned stays owned by the manager.
map_projection* coordinate_manager::set_utm_projection(int zone, bool north)
{
  if (!resolve_survey_datum())
    return get_map_projection();
  const geodetic_datum* survey = get_survey_datum();
  if (!survey || !is_usable_figure(survey->ellipsoid.a, survey->ellipsoid.b))
    return get_map_projection();
  graph_.changed();
  planar_system_item_ = authorized_alias_item();
  projection_.reset();
  constexpr double radians_per_degree = 0.017453292519943295;
  // The projection takes radians: zone 33 has its central meridian at 15 degrees, which is about
  // 0.2618.
  const double central_meridian = utm_central_meridian(zone) * radians_per_degree;
  auto* tm = new transverse_mercator(survey->ellipsoid, vertex3d{central_meridian, 0.0, 0.0},
                                     vertex3d{500000.0, north ? 0.0 : 10000000.0, 0.0}, 0.9996);
  tm->set_linear_unit(unit_of_measure::metre());
  tm->set_angular_unit(unit_of_measure::degree());
  tm->set_scale_unit(unit_of_measure("part per million", "ppm", unit_type::scale, 1e-6, 9202));
  tm->set_name("UTM zone " + std::to_string(zone) + (north ? "N" : "S"));
  // EPSG numbers these conversions by hemisphere and zone: 33 north is 16033 and 33 south is
  // 16133.
  tm->set_authority("EPSG", (north ? 16000 : 16100) + zone);
  // With false the projection is taken over, not copied, so tm remains valid for the return below.
  projection_.set_map_projection(tm, false);
  return tm;
}

void coordinate_manager::set_shift_grid(shift_grid* g, bool copy)
{
  graph_.changed();
  projection_.set_shift_grid(g, copy);
}

// Clears the planar system item as set_projection() does, so its old name cannot hide that of the
// new datum.
void coordinate_manager::set_engineering_datum(const geo2::engineering_datum& e)
{
  graph_.changed();
  planar_system_item_ = authorized_alias_item();
  engineering_datum_ = geo2::engineering_datum();
  engineering_datum_ = e;
  // The assignment carries the other datum's built operation along; this datum builds its own.
  engineering_datum_.drop_operation();
}

// The copy flag is passed on to the engineering datum. The planar system item keeps its name and
// authority.
void coordinate_manager::set_local_grid(transform* grid, bool copy)
{
  graph_.changed();
  engineering_datum_.set_engineering_grid(grid, copy);
  // The datum's operation applies the grid it was built from.
  engineering_datum_.drop_operation();
}

} // namespace Rux::geo2
