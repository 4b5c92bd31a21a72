#include "libraries/geo2/model/coordinate_manager.h"

#include <cmath>
#include <limits>

#include "libraries/core/StringFunctions.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/projections/transverse_mercator.h"
#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/transformations/local_grid.h"

namespace Rux::geo2
{

namespace
{

bool same_ignoring_case(const std::string& a, const std::string& b)
{
  return a.size() == b.size() && Rux::to_lower(a) == Rux::to_lower(b);
}

bool holds_all(const std::string& text, const std::vector<std::string>& words)
{
  return Rux::contains_all_or_any(text, words, true, true);
}

constexpr double manager_nan = std::numeric_limits<double>::quiet_NaN();

} // namespace

coordinate_manager::coordinate_manager() : convergence_cache_(manager_nan), scale_cache_(manager_nan, manager_nan)
{}

coordinate_manager::coordinate_manager(const coordinate_manager& other)
    : authorized_alias_item(other), operation_owner(other), convergence_cache_(manager_nan),
      scale_cache_(manager_nan, manager_nan)
{
  copy_fields(other);
  assign_from(other);
}

coordinate_manager& coordinate_manager::operator=(const coordinate_manager& other)
{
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
  survey_datum_item_ = other.survey_datum_item_;
  planar_system_item_ = other.planar_system_item_;
  reference_kind_ = other.reference_kind_;
  input_policy_ = other.input_policy_;
  result_policy_ = other.result_policy_;
}

void coordinate_manager::assign_from(const coordinate_manager& other)
{
  datums_.reserve(other.datums_.size());
  for (const geodetic_datum& d : other.datums_)
    add_geodetic_datum(d);
  if (&other != this)
  {
    definitions_ = other.definitions_;
    vertical_datums_ = other.vertical_datums_;
    model_files_ = other.model_files_;
    projection_ = other.projection_;
    engineering_datum_ = other.engineering_datum_;
  }
  if (other.is_built() || other.rebuild_pending_)
    build_operations();
  else
    validate();
}

void coordinate_manager::reset()
{
  linear_unit_ = unit_of_measure(1.0, 0);
  angular_unit_ = unit_of_measure(1.0, 0);
  convergence_cache_ = manager_nan;
  scale_cache_ = {manager_nan, manager_nan};
  input_policy_ = error_policy(0);
  result_policy_ = error_policy(0);
  model_files_.clear();
  // The graph points into the lists below: it goes first.
  drop_graph();
  rebuild_pending_ = false;
  input_.reset();
  output_.reset();
  clear_datums();
  vertical_datums_.clear();
  planar_system_item_ = authorized_alias_item();
  projection_.reset();
  engineering_datum_ = geo2::engineering_datum();
  valid_ = false;
}

void coordinate_manager::clear_datums()
{
  drop_graph();
  wgs84_index_ = -1;
  reference_kind_ = -1;
  reference_index_ = -1;
  survey_datum_item_ = authorized_alias_item();
  survey_datum_index_ = -1;
  datums_.clear();
  name_map_.clear();
  definitions_.clear();
  valid_ = false;
}

geodetic_datum* coordinate_manager::get_datum(int index)
{
  if (index >= 0 && index < datum_count())
    return &datums_[size_t(index)];
  if (index < -1)
    return find_geodetic_datum(datum_name(index));
  return nullptr;
}

int coordinate_manager::datum_index(int index)
{
  if (index >= 0 && index < datum_count())
    return index;
  if (index == -1 || index >= datum_count())
    return survey_datum_index_;
  return find_geodetic_datum_index(datum_name(index));
}

int coordinate_manager::index_of(const std::string& name) const
{
  const auto it = name_map_.find(name);
  return it != name_map_.end() ? it->second : survey_datum_index_;
}

int coordinate_manager::find_geodetic_datum_index(const std::string& name, int excluded) const
{
  for (int i = 0; i < datum_count(); ++i)
    if (i != excluded && same_ignoring_case(datums_[size_t(i)].name, name))
      return i;
  return -1;
}

geodetic_datum* coordinate_manager::find_geodetic_datum(const std::string& name, int excluded)
{
  if (survey_datum_index_ >= 0 && survey_datum_index_ < datum_count() && survey_datum_index_ != excluded &&
      same_ignoring_case(datums_[size_t(survey_datum_index_)].name, name))
    return &datums_[size_t(survey_datum_index_)];
  const int i = find_geodetic_datum_index(name, excluded);
  return i >= 0 ? &datums_[size_t(i)] : nullptr;
}

int coordinate_manager::find_datum_index_by_tokens(const std::vector<std::string>& words, int excluded) const
{
  for (int i = 0; i < datum_count(); ++i)
  {
    const geodetic_datum& d = datums_[size_t(i)];
    if (i != excluded && (holds_all(d.name, words) || holds_all(d.ellipsoid.name, words)))
      return i;
  }
  return -1;
}

geodetic_datum* coordinate_manager::find_datum_by_tokens(const std::vector<std::string>& words, int excluded)
{
  if (survey_datum_index_ >= 0 && survey_datum_index_ < datum_count() && survey_datum_index_ != excluded &&
      holds_all(datums_[size_t(survey_datum_index_)].name, words))
    return &datums_[size_t(survey_datum_index_)];
  for (int i = 0; i < datum_count(); ++i)
    if (i != excluded && holds_all(datums_[size_t(i)].name, words))
      return &datums_[size_t(i)];
  return nullptr;
}

int coordinate_manager::count_datums_by_tokens(const std::vector<std::string>& words) const
{
  int n = 0;
  for (const geodetic_datum& d : datums_)
    if (holds_all(d.name, words))
      ++n;
  return n;
}

geodetic_datum* coordinate_manager::find_equivalent_datum(const geodetic_datum& datum)
{
  if (geodetic_datum* s = get_datum(survey_datum_index_); s && s->same_datum(datum))
    return s;
  for (geodetic_datum& d : datums_)
    if (d.same_datum(datum))
      return &d;
  return nullptr;
}

geodetic_datum* coordinate_manager::find_datum_by_ellipsoid(const std::vector<std::string>& words,
                                                            const geodetic_datum& datum, const std::vector<int>& modes)
{
  for (int mode : modes)
  {
    if (geodetic_datum* s = get_datum(survey_datum_index_); s && s->matches(words, datum, mode, 0.001))
      return s;
    for (geodetic_datum& d : datums_)
      if (d.matches(words, datum, mode, 0.001))
        return &d;
  }
  return nullptr;
}

geodetic_datum* coordinate_manager::find_datum_by_ellipsoid(const std::vector<std::string>& words,
                                                            const geodetic_datum& datum)
{
  return find_datum_by_ellipsoid(words, datum, {3, 2});
}

int coordinate_manager::datum_adjacency(const std::string& first, const std::string& second) const
{
  return datum_adjacency(find_geodetic_datum_index(first), find_geodetic_datum_index(second));
}

int coordinate_manager::datum_adjacency(int first, int second) const
{
  if (second < 0)
    return 0;
  if (second == first + 1)
    return 1;
  if (second == first - 1)
    return -1;
  return 0;
}

int coordinate_manager::add_geodetic_datum(const geodetic_datum& datum)
{
  if (find_geodetic_datum(datum.name))
    return -1;
  // A reallocation moves the datums and with them the operations the graph points to.
  graph_changed();
  datums_.push_back(datum);
  const int index = datum_count() - 1;
  name_map_[datum.name] = index;
  return index;
}

void coordinate_manager::add_survey_datum(const geodetic_datum& datum)
{
  add_geodetic_datum(datum);
  set_survey_datum_name(datum.name);
}

int coordinate_manager::rename_datum(geodetic_datum* datum, const std::string& new_name)
{
  if (!datum || new_name.empty())
    return -1;
  const std::string old_name = datum->name;
  datum->set_name(new_name);
  datum->datum_item.set_name(new_name);
  const auto it = name_map_.find(old_name);
  if (it == name_map_.end())
    return -1;
  const int index = it->second;
  name_map_.erase(it);
  name_map_[new_name] = index;
  rename_references(old_name, new_name);
  if (index == survey_datum_index_)
    survey_datum_item_.set_name(new_name);
  rebuild_operations();
  return index;
}

int coordinate_manager::rename_datum(const std::string& old_name, const std::string& new_name)
{
  return rename_datum(find_geodetic_datum(old_name), new_name);
}

int coordinate_manager::replace_datum(int index, const geodetic_datum& datum)
{
  index = datum_index(index);
  if (index < 0)
    return -1;
  const std::string old_name = datums_[size_t(index)].name;
  // The assignment replaces the datum's operation, to which the graph points.
  const bool built = is_built() || rebuild_pending_;
  drop_graph();
  datums_[size_t(index)] = datum;
  const auto it = name_map_.find(old_name);
  if (it != name_map_.end())
  {
    name_map_.erase(it);
    name_map_[datum.name] = index;
  }
  rename_references(old_name, datum.name);
  if (index == survey_datum_index_)
  {
    set_survey_datum_name(datum.name);
    // No projection stands on a figure that is none: the manager's is dropped then.
    if (get_map_projection() && !is_usable_figure(datum.ellipsoid.a, datum.ellipsoid.b))
      projection_.reset();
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

int coordinate_manager::set_survey_datum_name(const std::string& name)
{
  survey_datum_item_.set_name(name);
  survey_datum_index_ = index_of(name);
  if (survey_datum_index_ >= 0 && survey_datum_index_ < datum_count())
    survey_datum_item_.set_authority(datums_[size_t(survey_datum_index_)].authority);
  return survey_datum_index_;
}

int coordinate_manager::survey_datum_index()
{
  if (survey_datum_index_ == -1)
    survey_datum_index_ = index_of(survey_datum_item_.name);
  return survey_datum_index_;
}

int coordinate_manager::survey_datum_index() const
{
  return survey_datum_index_ == -1 ? index_of(survey_datum_item_.name) : survey_datum_index_;
}

bool coordinate_manager::resolve_survey_datum()
{
  if (survey_datum_index_ != -1)
    return survey_datum_index_ >= 0;
  survey_datum_index_ = index_of(survey_datum_item_.name);
  if (survey_datum_index_ == -1 && !datums_.empty())
    set_survey_datum_name(datums_.front().name);
  return survey_datum_index_ >= 0;
}

geodetic_datum* coordinate_manager::get_survey_datum()
{
  if (survey_datum_index_ >= 0)
    return get_datum(survey_datum_index_);
  return find_geodetic_datum(survey_datum_item_.name);
}

std::string coordinate_manager::survey_ellipsoid_name()
{
  const geodetic_datum* d = get_survey_datum();
  return d ? d->ellipsoid.name : survey_datum_item_.name;
}

namespace
{

// The authority of an item when it has one, else none (code -1).
geo2::authority stated_authority(const authorized_item& item)
{
  return item.has_authority() ? item.authority : geo2::authority();
}

bool authority_is_set(const geo2::authority& a)
{
  return a.code >= 0 && !a.name.empty();
}

} // namespace

const vertical_datum* coordinate_manager::survey_vertical_datum_of() const
{
  const int s = survey_datum_index();
  if (s < 0)
    return nullptr;
  for (const vertical_datum& v : vertical_datums_)
    if (v.geodetic_datum_index() == s)
      return &v;
  return nullptr;
}

std::string coordinate_manager::item_name(int kind, bool fallback) const
{
  const map_projection* map = projection_.get_map_projection();
  const engineering_grid* grid = engineering_datum_.grid();
  switch (kind)
  {
  case item_kind::survey_datum: return survey_datum_item_.name;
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
    return fallback ? survey_datum_item_.name : std::string();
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
    if (geodetic_datum* d = get_survey_datum())
    {
      if (n != survey_datum_item_.name)
        rename_datum(d, n);
    }
    else
      set_survey_datum_name(n);
    break;
  case item_kind::projection: projection_.set_name(n); break;
  case item_kind::engineering_datum: engineering_datum_.set_name(n); break;
  case item_kind::planar_system: planar_system_item_.set_name(n); break;
  case item_kind::vertical_datum:
    if (vertical_datum* v = survey_vertical_datum())
      v->set_name(n);
    break;
  case item_kind::crs: set_name(n); break;
  default: break;
  }
}

geo2::authority coordinate_manager::item_authority(int kind, bool fallback) const
{
  const map_projection* map = projection_.get_map_projection();
  const engineering_grid* grid = engineering_datum_.grid();
  switch (kind)
  {
  case item_kind::survey_datum: return survey_datum_item_.authority;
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
    return fallback ? stated_authority(survey_datum_item_) : geo2::authority();
  }
  case item_kind::crs: return authority;
  default: return {};
  }
}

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
  case item_kind::survey_datum:
    if (survey_datum_index_ >= 0 && survey_datum_index_ < datum_count())
      datums_[size_t(survey_datum_index_)].set_authority(a);
    survey_datum_item_.set_authority(a);
    break;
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

void coordinate_manager::rename_references(const std::string& old_name, const std::string& new_name)
{
  for (vertical_datum& v : vertical_datums_)
    v.rename_datum(old_name, new_name);
  // A definition from and to the old name changes only its source.
  for (transformation_definition& d : definitions_)
  {
    if (d.source_datum.name == old_name)
      d.set_datum_names(new_name, d.target_datum.name);
    else if (d.target_datum.name == old_name)
      d.set_datum_names(d.source_datum.name, new_name);
  }
}

// ---- Projection, shift grid, engineering datum, local grid ----

void coordinate_manager::set_projection(const geo2::projection& p)
{
  graph_changed();
  planar_system_item_ = authorized_alias_item();
  projection_.reset();
  projection_ = p;
}

geo2::projection* coordinate_manager::projection_for(const std::string& datum)
{
  return projection_for(index_of(datum));
}

geo2::projection* coordinate_manager::projection_for(int datum)
{
  return is_survey_datum(datum) ? &projection_ : nullptr;
}

map_projection* coordinate_manager::get_map_projection()
{
  return projection_.get_map_projection();
}

const map_projection* coordinate_manager::get_map_projection() const
{
  return projection_.get_map_projection();
}

void coordinate_manager::set_map_projection(map_projection* p, bool copy)
{
  graph_changed();
  projection_.set_map_projection(p, copy);
}

map_projection* coordinate_manager::map_projection_for(const std::string& datum)
{
  return map_projection_for(index_of(datum));
}

map_projection* coordinate_manager::map_projection_for(int datum)
{
  return is_survey_datum(datum) ? get_map_projection() : nullptr;
}

map_projection* coordinate_manager::set_utm_projection(int zone, bool north)
{
  if (!resolve_survey_datum())
    return get_map_projection();
  const geodetic_datum* survey = get_survey_datum();
  if (!survey || !is_usable_figure(survey->ellipsoid.a, survey->ellipsoid.b))
    return get_map_projection();
  graph_changed();
  planar_system_item_ = authorized_alias_item();
  projection_.reset();
  constexpr double radians_per_degree = 0.017453292519943295;
  const double central_meridian = utm_central_meridian(zone) * radians_per_degree;
  auto* tm = new transverse_mercator(survey->ellipsoid, vertex3d{central_meridian, 0.0, 0.0},
                                     vertex3d{500000.0, north ? 0.0 : 10000000.0, 0.0}, 0.9996);
  tm->set_linear_unit(unit_of_measure::metre());
  tm->set_angular_unit(unit_of_measure::degree());
  tm->set_scale_unit(unit_of_measure("part per million", "ppm", unit_type::scale, 1e-6, 9202));
  tm->set_name("UTM zone " + std::to_string(zone) + (north ? "N" : "S"));
  tm->set_authority("EPSG", (north ? 16000 : 16100) + zone);
  projection_.set_map_projection(tm, false);
  return tm;
}

shift_grid* coordinate_manager::get_shift_grid()
{
  return projection_.get_shift_grid();
}

void coordinate_manager::set_shift_grid(shift_grid* g, bool copy)
{
  graph_changed();
  projection_.set_shift_grid(g, copy);
}

shift_grid* coordinate_manager::shift_grid_for(const std::string& datum)
{
  return shift_grid_for(index_of(datum));
}

shift_grid* coordinate_manager::shift_grid_for(int datum)
{
  return is_survey_datum(datum) ? get_shift_grid() : nullptr;
}

void coordinate_manager::set_engineering_datum(const geo2::engineering_datum& e)
{
  graph_changed();
  planar_system_item_ = authorized_alias_item();
  engineering_datum_ = geo2::engineering_datum();
  engineering_datum_ = e;
  // The assignment carries the other datum's built operation along; this datum builds its own.
  engineering_datum_.drop_operation();
}

geo2::engineering_datum* coordinate_manager::engineering_datum_for(const std::string& datum)
{
  return engineering_datum_for(index_of(datum));
}

geo2::engineering_datum* coordinate_manager::engineering_datum_for(int datum)
{
  return is_survey_datum(datum) ? &engineering_datum_ : nullptr;
}

engineering_grid* coordinate_manager::local_grid() const
{
  return engineering_datum_.grid();
}

const engineering_grid* coordinate_manager::survey_local_grid() const
{
  return engineering_datum_.grid();
}

void coordinate_manager::set_local_grid(transform* grid, bool copy)
{
  graph_changed();
  engineering_datum_.set_engineering_grid(grid, copy);
  // The datum's operation applies the grid it was built from.
  engineering_datum_.drop_operation();
}

engineering_grid* coordinate_manager::local_grid_for(const std::string& datum)
{
  return local_grid_for(index_of(datum));
}

engineering_grid* coordinate_manager::local_grid_for(int datum)
{
  return is_survey_datum(datum) ? local_grid() : nullptr;
}

} // namespace Rux::geo2
