/*
 * Stores the vertical datums in one vector and finds them by the index of their geodetic datum,
 * with names first translated through the datum list. Calls about height models check their
 * arguments, get the vertical datum from forward_target and pass the work on to it. Only the add
 * calls create a missing vertical datum; find, replace and set give up without one. Calls that
 * alter the list or its models notify the manager first, because returned pointers and the built
 * graph refer to elements of the vector.
 */
#include "libraries/geo2/model/coordinate_manager_vertical.h"

#include <cmath>

#include "libraries/geo2/model/coordinate_manager_datums.h"
#include "libraries/geo2/model/coordinate_manager_face.h"
#include "libraries/geo2/model/projection.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/projections/map_projection.h"

namespace Rux::geo2
{

namespace
{

// Offsets given with a unit count as zero up to this size, while the overloads in metres test for
// exactly 0.0.
constexpr double offset_is_zero = 2.220446049250313e-16;

} // namespace

// An index out of range gives null. The pointer is good only until the vector grows or is cleared.
vertical_datum* vertical_datum_list::at(int i)
{
  return i >= 0 && i < count() ? &verticals_[size_t(i)] : nullptr;
}

vertical_datum* vertical_datum_list::of_datum(int datum)
{
  for (vertical_datum& v : verticals_)
    if (v.geodetic_datum_index() == datum)
      return &v;
  return nullptr;
}

const vertical_datum* vertical_datum_list::of_datum(int datum) const
{
  for (const vertical_datum& v : verticals_)
    if (v.geodetic_datum_index() == datum)
      return &v;
  return nullptr;
}

vertical_datum* vertical_datum_list::of_datum(const std::string& datum)
{
  return of_datum(datums_.index_of(datum));
}

vertical_datum* vertical_datum_list::of_survey()
{
  return of_datum(datums_.survey());
}

// A vertical datum without models also gives null, so a non-null result has at least one entry.
const std::vector<vertical_model*>* vertical_datum_list::models_for(int datum)
{
  const vertical_datum* v = of_datum(datum);
  return v && !v->models().empty() ? &v->models() : nullptr;
}

const std::vector<vertical_model*>* vertical_datum_list::models_for(const std::string& datum)
{
  return models_for(datums_.index_of(datum));
}

const std::vector<vertical_model*>* vertical_datum_list::models_for()
{
  return models_for(datums_.survey());
}

// A datum of -1 stands for the survey datum. Without a vertical datum the offset is 0.0, which
// cannot be told apart from a real zero.
double vertical_datum_list::fixed_offset(int datum, int n)
{
  const vertical_datum* v = of_datum(datum == -1 ? datums_.survey() : datum);
  return v ? v->offset(n) : 0.0;
}

double vertical_datum_list::fixed_offset(int datum, int n, const unit_of_measure& unit)
{
  // The factor is the size of the unit in metres: 3.048 m with a factor of 0.3048 gives 10.
  return fixed_offset(datum, n) / unit.factor;
}

// An existing vertical datum is returned unchanged and vertical_name is then ignored; this keeps
// the list at one per geodetic datum.
vertical_datum* vertical_datum_list::add(const std::string& vertical_name, const std::string& datum)
{
  if (vertical_datum* found = of_datum(datum))
    return found;
  // The list may move: the graph's pointers into it go.
  manager_.components_changed();
  vertical_datum v(vertical_name);
  v.set_geodetic_datum_name(datum);
  v.set_geodetic_datum_index(datums_.index_of(datum));
  // Only the survey datum's heights take over the linear unit of the map projection. The test for
  // >= 0 keeps an unknown datum from matching a survey index that is itself unset.
  if (v.geodetic_datum_index() >= 0 && v.geodetic_datum_index() == datums_.survey())
    if (const map_projection* map = manager_.system_projection().get_map_projection())
    {
      v.set_unit(map->linear_unit);
      v.update_unit();
    }
  verticals_.push_back(v);
  return &verticals_.back();
}

// Finds or creates the entry for the datum and then overwrites it with the given one, so models it
// held before are replaced.
vertical_datum* vertical_datum_list::add(const vertical_datum& given)
{
  vertical_datum* v = add(given.name, given.geodetic_datum_name());
  if (!v)
    return nullptr;
  // Needed here as well, because the inner add returns an existing entry without telling the
  // manager.
  manager_.components_changed();
  v->geodetic_datum = unset_reference();
  v->datum_item = unset_reference();
  *v = given;
  // The copied indices may belong to another datum list, so they are found again by name.
  link(*v);
  return v;
}

// Renews the indices from the names, which makes the names the lasting reference. It does not
// notify the manager; that is left to the caller.
void vertical_datum_list::link(vertical_datum& v)
{
  v.set_geodetic_datum_index(datums_.index_of(v.geodetic_datum_name()));
  const geodetic_datum* survey = datums_.survey_datum();
  for (vertical_model* m : v.models())
  {
    if (!m)
      continue;
    // A model that names no datum is taken to refer to the survey datum. The name must be set
    // before the index is looked up from it.
    if (m->datum.name.empty() && survey)
      m->datum.set_name(survey->name);
    m->datum.set_index(datums_.index_of(m->datum.name));
  }
}

void vertical_datum_list::clear()
{
  // Told first, while the graph's pointers into the list are still valid.
  manager_.components_changed();
  verticals_.clear();
}

void vertical_datum_list::rename_datum(const std::string& old_name, const std::string& new_name)
{
  for (vertical_datum& v : verticals_)
    v.rename_datum(old_name, new_name);
}

// With create set, a missing vertical datum is added under an empty name. The pointer must be used
// before another add, which may move the list.
vertical_datum* vertical_datum_list::forward_target(const std::string& datum, bool create)
{
  vertical_datum* v = of_datum(datum);
  if (!v && create)
    v = add(std::string(), datum);
  return v;
}

int vertical_datum_list::reference_index_of(const std::string& reference) const
{
  return datums_.find_index(reference, -1);
}

vertical_model* vertical_datum_list::add_geoid_model(const std::string& datum, const grid_model_item& model,
                                                     const std::string& reference, int variant)
{
  // The reference is checked before forward_target, so an unknown one does not leave a new, empty
  // vertical datum behind.
  const int r = reference_index_of(reference);
  if (r < 0)
    return nullptr;
  vertical_datum* v = forward_target(datum, true);
  if (!v)
    return nullptr;
  // forward_target notifies the manager only when it adds an entry, so a change to an existing one
  // has to be announced here.
  manager_.components_changed();
  // Passes on the name as the datum list has it, not the caller's spelling.
  return v->add_geoid_model(model, datums_.at(r).name, r, variant);
}

vertical_model* vertical_datum_list::add_geoid_model(const std::string& datum, const geoid* loader,
                                                     const std::string& reference, int variant)
{
  const int r = reference_index_of(reference);
  if (r < 0)
    return nullptr;
  vertical_datum* v = forward_target(datum, true);
  if (!v)
    return nullptr;
  manager_.components_changed();
  return v->add_geoid_model(loader, datums_.at(r).name, r, variant);
}

vertical_model* vertical_datum_list::add_geoid_model(const std::string& datum, const grid_model_item& model,
                                                     int reference, int variant)
{
  // Here the reference is an index, which resolve_index must turn into a valid one before anything
  // is created.
  const int r = datums_.resolve_index(reference);
  if (r < 0)
    return nullptr;
  vertical_datum* v = forward_target(datum, true);
  if (!v)
    return nullptr;
  manager_.components_changed();
  return v->add_geoid_model(model, datums_.name_of(r), r, variant);
}

// A zero offset adds nothing and returns null, as does an unknown datum; both are tested before a
// vertical datum could be created.
vertical_model* vertical_datum_list::add_fixed_offset(const std::string& datum, double offset_m)
{
  if (offset_m == 0.0)
    return nullptr;
  const int d = datums_.index_of(datum);
  if (d < 0)
    return nullptr;
  vertical_datum* v = forward_target(datum, true);
  if (!v)
    return nullptr;
  manager_.components_changed();
  // A fixed offset refers to its own datum, so that datum's name and index go in where a geoid
  // model would have its reference.
  return v->add_offset(offset_m, datums_.name_of(d), d);
}

vertical_model* vertical_datum_list::add_fixed_offset(const std::string& datum, double offset,
                                                      const unit_of_measure& unit)
{
  if (std::fabs(offset) <= offset_is_zero)
    return nullptr;
  const int d = datums_.index_of(datum);
  if (d < 0)
    return nullptr;
  vertical_datum* v = forward_target(datum, true);
  if (!v)
    return nullptr;
  manager_.components_changed();
  return v->add_offset(offset, unit, datums_.name_of(d), d);
}

// Searching creates nothing: forward_target gets false, and an unknown reference or a missing
// vertical datum gives null. The manager is not notified, since nothing changes.
vertical_model* vertical_datum_list::find_vertical_model(const std::string& datum, int32_t model_number,
                                                         const std::string& model_name, const std::string& reference)
{
  const int r = reference_index_of(reference);
  vertical_datum* v = forward_target(datum, false);
  if (r < 0 || !v)
    return nullptr;
  return v->find_model_by_file(model_number, model_name, datums_.at(r).name, r);
}

vertical_model* vertical_datum_list::find_geoid_model(const std::string& datum, const geoid* loader,
                                                      const std::string& reference)
{
  const int r = reference_index_of(reference);
  vertical_datum* v = forward_target(datum, false);
  if (r < 0 || !v)
    return nullptr;
  return v->find_geoid_model(loader, datums_.at(r).name, r);
}

vertical_model* vertical_datum_list::find_fixed_offset(const std::string& datum, double offset_m)
{
  const int d = datums_.index_of(datum);
  vertical_datum* v = forward_target(datum, false);
  // add_fixed_offset stores no zero offset, so there is none to look for.
  if (offset_m == 0.0 || d < 0 || !v)
    return nullptr;
  return v->find_offset(offset_m, datums_.name_of(d), d);
}

vertical_model* vertical_datum_list::find_fixed_offset(const std::string& datum, double offset,
                                                       const unit_of_measure& unit)
{
  const int d = datums_.index_of(datum);
  vertical_datum* v = forward_target(datum, false);
  if (std::fabs(offset) <= offset_is_zero || d < 0 || !v)
    return nullptr;
  return v->find_offset(offset, unit, datums_.name_of(d), d);
}

bool vertical_datum_list::replace_fixed_offset(const std::string& datum, double new_m, double old_m)
{
  const int d = datums_.index_of(datum);
  vertical_datum* v = forward_target(datum, false);
  if (d < 0 || !v)
    return false;
  manager_.components_changed();
  // A null result still counts as success when the new offset is 0, since then no model need
  // remain.
  return v->replace_offset(new_m, old_m, datums_.name_of(d), d) != nullptr || new_m == 0.0;
}

bool vertical_datum_list::replace_fixed_offset(const std::string& datum, double new_value, double old_value,
                                               const unit_of_measure& unit)
{
  const int d = datums_.index_of(datum);
  vertical_datum* v = forward_target(datum, false);
  if (d < 0 || !v)
    return false;
  manager_.components_changed();
  // Success here depends on the returned model alone, also for a new value of zero.
  return v->replace_offset(new_value, old_value, unit, datums_.name_of(d), d) != nullptr;
}

bool vertical_datum_list::set_fixed_offset(const std::string& datum, double offset_m)
{
  const int d = datums_.index_of(datum);
  vertical_datum* v = forward_target(datum, false);
  if (d < 0 || !v)
    return false;
  manager_.components_changed();
  // As in replace_fixed_offset in metres, setting 0 succeeds even when no model comes back.
  return v->set_offset(offset_m, datums_.name_of(d), d) != nullptr || offset_m == 0.0;
}

bool vertical_datum_list::set_fixed_offset(const std::string& datum, double offset, const unit_of_measure& unit)
{
  const int d = datums_.index_of(datum);
  vertical_datum* v = forward_target(datum, false);
  if (d < 0 || !v)
    return false;
  manager_.components_changed();
  return v->set_offset(offset, unit, datums_.name_of(d), d) != nullptr;
}

} // namespace Rux::geo2
