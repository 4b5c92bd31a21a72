// The vertical datums of a coordinate manager (at most one per geodetic datum), the forwarding of
// vertical-model changes to them, and their linking to the datum list.

#include <cmath>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/projections/map_projection.h"

namespace Rux::geo2
{

namespace
{

constexpr double offset_is_zero = 2.220446049250313e-16;

} // namespace

vertical_datum* coordinate_manager::vertical_datum_at(int i)
{
  return i >= 0 && i < vertical_datum_count() ? &vertical_datums_[size_t(i)] : nullptr;
}

vertical_datum* coordinate_manager::vertical_datum_for(int datum)
{
  for (vertical_datum& v : vertical_datums_)
    if (v.geodetic_datum_index() == datum)
      return &v;
  return nullptr;
}

vertical_datum* coordinate_manager::vertical_datum_for(const std::string& datum)
{
  const auto it = name_map_.find(datum);
  return vertical_datum_for(it != name_map_.end() ? it->second : survey_datum_index_);
}

vertical_datum* coordinate_manager::survey_vertical_datum()
{
  return vertical_datum_for(survey_datum_index_);
}

const std::vector<vertical_model*>* coordinate_manager::vertical_models_for(int datum)
{
  const vertical_datum* v = vertical_datum_for(datum);
  return v && !v->models().empty() ? &v->models() : nullptr;
}

const std::vector<vertical_model*>* coordinate_manager::vertical_models_for(const std::string& datum)
{
  return vertical_models_for(index_of(datum));
}

const std::vector<vertical_model*>* coordinate_manager::vertical_models_for()
{
  return vertical_models_for(survey_datum_index_);
}

double coordinate_manager::fixed_vertical_offset(int datum, int n)
{
  const vertical_datum* v = vertical_datum_for(datum == -1 ? survey_datum_index_ : datum);
  return v ? v->offset(n) : 0.0;
}

double coordinate_manager::fixed_vertical_offset(int datum, int n, const unit_of_measure& unit)
{
  return fixed_vertical_offset(datum, n) / unit.factor;
}

vertical_datum* coordinate_manager::add_vertical_datum(const std::string& vertical_name, const std::string& datum)
{
  if (vertical_datum* found = vertical_datum_for(datum))
    return found;
  // The list may move: the graph's pointers into it go.
  graph_changed();
  vertical_datum v(vertical_name);
  v.set_geodetic_datum_name(datum);
  v.set_geodetic_datum_index(index_of(datum));
  if (v.geodetic_datum_index() >= 0 && v.geodetic_datum_index() == survey_datum_index_)
    if (const map_projection* map = get_map_projection())
    {
      v.set_unit(map->linear_unit);
      v.update_unit();
    }
  vertical_datums_.push_back(v);
  return &vertical_datums_.back();
}

vertical_datum* coordinate_manager::add_vertical_datum(const vertical_datum& given)
{
  vertical_datum* v = add_vertical_datum(given.name, given.geodetic_datum_name());
  if (!v)
    return nullptr;
  graph_changed();
  v->geodetic_datum = unset_reference();
  v->datum_item = unset_reference();
  *v = given;
  link_vertical_datum(*v);
  return v;
}

void coordinate_manager::link_vertical_datum(vertical_datum& v)
{
  v.set_geodetic_datum_index(index_of(v.geodetic_datum_name()));
  const geodetic_datum* survey = get_survey_datum();
  for (vertical_model* m : v.models())
  {
    if (!m)
      continue;
    if (m->datum.name.empty() && survey)
      m->datum.set_name(survey->name);
    m->datum.set_index(index_of(m->datum.name));
  }
}

void coordinate_manager::clear_vertical_datums()
{
  graph_changed();
  vertical_datums_.clear();
}

vertical_datum* coordinate_manager::forward_target(const std::string& datum, bool create)
{
  vertical_datum* v = vertical_datum_for(datum);
  if (!v && create)
    v = add_vertical_datum(std::string(), datum);
  return v;
}

int coordinate_manager::reference_index_of(const std::string& reference) const
{
  return find_geodetic_datum_index(reference);
}

vertical_model* coordinate_manager::add_geoid_model(const std::string& datum, const grid_model_item& model,
                                                    const std::string& reference, int variant)
{
  const int r = reference_index_of(reference);
  if (r < 0)
    return nullptr;
  vertical_datum* v = forward_target(datum, true);
  if (!v)
    return nullptr;
  graph_changed();
  return v->add_geoid_model(model, datums_[size_t(r)].name, r, variant);
}

vertical_model* coordinate_manager::add_geoid_model(const std::string& datum, const geoid* loader,
                                                    const std::string& reference, int variant)
{
  const int r = reference_index_of(reference);
  if (r < 0)
    return nullptr;
  vertical_datum* v = forward_target(datum, true);
  if (!v)
    return nullptr;
  graph_changed();
  return v->add_geoid_model(loader, datums_[size_t(r)].name, r, variant);
}

vertical_model* coordinate_manager::add_geoid_model(const std::string& datum, const grid_model_item& model,
                                                    int reference, int variant)
{
  const int r = datum_index(reference);
  if (r < 0)
    return nullptr;
  vertical_datum* v = forward_target(datum, true);
  if (!v)
    return nullptr;
  graph_changed();
  return v->add_geoid_model(model, datum_name(r), r, variant);
}

vertical_model* coordinate_manager::add_fixed_offset(const std::string& datum, double offset_m)
{
  if (offset_m == 0.0)
    return nullptr;
  const int d = index_of(datum);
  if (d < 0)
    return nullptr;
  vertical_datum* v = forward_target(datum, true);
  if (!v)
    return nullptr;
  graph_changed();
  return v->add_offset(offset_m, datum_name(d), d);
}

vertical_model* coordinate_manager::add_fixed_offset(const std::string& datum, double offset,
                                                     const unit_of_measure& unit)
{
  if (std::fabs(offset) <= offset_is_zero)
    return nullptr;
  const int d = index_of(datum);
  if (d < 0)
    return nullptr;
  vertical_datum* v = forward_target(datum, true);
  if (!v)
    return nullptr;
  graph_changed();
  return v->add_offset(offset, unit, datum_name(d), d);
}

vertical_model* coordinate_manager::find_vertical_model(const std::string& datum, int32_t model_number,
                                                        const std::string& model_name, const std::string& reference)
{
  const int r = reference_index_of(reference);
  vertical_datum* v = forward_target(datum, false);
  if (r < 0 || !v)
    return nullptr;
  return v->find_model_by_file(model_number, model_name, datums_[size_t(r)].name, r);
}

vertical_model* coordinate_manager::find_geoid_model(const std::string& datum, const geoid* loader,
                                                     const std::string& reference)
{
  const int r = reference_index_of(reference);
  vertical_datum* v = forward_target(datum, false);
  if (r < 0 || !v)
    return nullptr;
  return v->find_geoid_model(loader, datums_[size_t(r)].name, r);
}

vertical_model* coordinate_manager::find_fixed_offset(const std::string& datum, double offset_m)
{
  const int d = index_of(datum);
  vertical_datum* v = forward_target(datum, false);
  if (offset_m == 0.0 || d < 0 || !v)
    return nullptr;
  return v->find_offset(offset_m, datum_name(d), d);
}

vertical_model* coordinate_manager::find_fixed_offset(const std::string& datum, double offset,
                                                      const unit_of_measure& unit)
{
  const int d = index_of(datum);
  vertical_datum* v = forward_target(datum, false);
  if (std::fabs(offset) <= offset_is_zero || d < 0 || !v)
    return nullptr;
  return v->find_offset(offset, unit, datum_name(d), d);
}

bool coordinate_manager::replace_fixed_offset(const std::string& datum, double new_m, double old_m)
{
  const int d = index_of(datum);
  vertical_datum* v = forward_target(datum, false);
  if (d < 0 || !v)
    return false;
  graph_changed();
  return v->replace_offset(new_m, old_m, datum_name(d), d) != nullptr || new_m == 0.0;
}

bool coordinate_manager::replace_fixed_offset(const std::string& datum, double new_value, double old_value,
                                              const unit_of_measure& unit)
{
  const int d = index_of(datum);
  vertical_datum* v = forward_target(datum, false);
  if (d < 0 || !v)
    return false;
  graph_changed();
  return v->replace_offset(new_value, old_value, unit, datum_name(d), d) != nullptr;
}

bool coordinate_manager::set_fixed_offset(const std::string& datum, double offset_m)
{
  const int d = index_of(datum);
  vertical_datum* v = forward_target(datum, false);
  if (d < 0 || !v)
    return false;
  graph_changed();
  return v->set_offset(offset_m, datum_name(d), d) != nullptr || offset_m == 0.0;
}

bool coordinate_manager::set_fixed_offset(const std::string& datum, double offset, const unit_of_measure& unit)
{
  const int d = index_of(datum);
  vertical_datum* v = forward_target(datum, false);
  if (d < 0 || !v)
    return false;
  graph_changed();
  return v->set_offset(offset, unit, datum_name(d), d) != nullptr;
}

} // namespace Rux::geo2
