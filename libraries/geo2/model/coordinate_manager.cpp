#include "libraries/geo2/model/coordinate_manager.h"

#include "libraries/core/StringFunctions.h"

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

} // namespace

coordinate_manager::coordinate_manager() = default;

coordinate_manager::coordinate_manager(const coordinate_manager& other) : authorized_alias_item(other)
{
  copy_fields(other);
  assign_from(other);
}

coordinate_manager& coordinate_manager::operator=(const coordinate_manager& other)
{
  if (&other == this)
    return *this;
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
    definitions_ = other.definitions_;
}

void coordinate_manager::reset()
{
  linear_unit_ = unit_of_measure(1.0, 0);
  angular_unit_ = unit_of_measure(1.0, 0);
  input_policy_ = error_policy(0);
  result_policy_ = error_policy(0);
  clear_datums();
  planar_system_item_ = authorized_alias_item();
  valid_ = false;
}

void coordinate_manager::clear_datums()
{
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
  // Indices below -1 name the reference datums, which this manager does not resolve yet.
  if (index < 0 || index >= datum_count())
    return nullptr;
  return &datums_[size_t(index)];
}

int coordinate_manager::datum_index(int index) const
{
  if (index >= 0 && index < datum_count())
    return index;
  if (index == -1 || index >= datum_count())
    return survey_datum_index_;
  return -1;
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
  datums_[size_t(index)] = datum;
  const auto it = name_map_.find(old_name);
  if (it != name_map_.end())
  {
    name_map_.erase(it);
    name_map_[datum.name] = index;
  }
  rename_references(old_name, datum.name);
  if (index == survey_datum_index_)
    set_survey_datum_name(datum.name);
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

std::string coordinate_manager::item_name(int kind, bool) const
{
  switch (kind)
  {
  case item_kind::survey_datum: return survey_datum_item_.name;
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
  case item_kind::crs:
    set_name(n);
    break;
  default:
    break;
  }
}

geo2::authority coordinate_manager::item_authority(int kind, bool) const
{
  switch (kind)
  {
  case item_kind::survey_datum: return survey_datum_item_.authority;
  case item_kind::crs: return authority;
  default: return {};
  }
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
  case item_kind::crs:
    set_authority(a);
    break;
  default:
    break;
  }
}

void coordinate_manager::rename_references(const std::string& old_name, const std::string& new_name)
{
  // A definition from and to the old name changes only its source.
  for (transformation_definition& d : definitions_)
  {
    if (d.source_datum.name == old_name)
      d.set_datum_names(new_name, d.target_datum.name);
    else if (d.target_datum.name == old_name)
      d.set_datum_names(d.source_datum.name, new_name);
  }
}

int coordinate_manager::add_transformation(const std::string& source, const std::string& target, transformation* t,
                                           bool copy)
{
  if (!t || source == target)
    return -1;
  const int s = index_of(source);
  const int g = index_of(target);
  if (s < 0 || g < 0)
    return -1;
  // Taken over when `copy` is clear: the stored definition holds `t` itself.
  transformation_definition* stored = find_transformation_definition(source, target);
  if (stored)
    stored->set_transformation(t, copy);
  else
  {
    transformation_definition definition;
    definition.set_datum_names(source, target);
    definition.set_transformation(t, copy);
    definitions_.push_back(std::move(definition));
    stored = &definitions_.back();
  }
  stored->set_datum_indices(s, g);
  return transformation_index(s, g);
}

int coordinate_manager::add_transformation_definition(const transformation_definition& definition)
{
  transformation_definition* stored =
    find_transformation_definition(definition.source_datum.name, definition.target_datum.name);
  if (stored)
    stored->set_transformation(definition.get_transformation(), true);
  else
  {
    definitions_.push_back(definition);
    stored = &definitions_.back();
  }
  const int s = index_of(stored->source_datum.name);
  const int g = index_of(stored->target_datum.name);
  stored->set_datum_indices(s, g);
  return transformation_index(s, g);
}

transformation_definition* coordinate_manager::find_transformation_definition(const std::string& source,
                                                                               const std::string& target)
{
  for (transformation_definition& d : definitions_)
    if (d.source_datum.name == source && d.target_datum.name == target)
      return &d;
  return nullptr;
}

transformation* coordinate_manager::find_transformation(const std::string& source, const std::string& target)
{
  transformation_definition* d = find_transformation_definition(source, target);
  return d ? d->get_transformation() : nullptr;
}

transformation_definition* coordinate_manager::transformation_at(int index)
{
  return index >= 0 && index < transformation_count() ? &definitions_[size_t(index)] : nullptr;
}

const transformation_definition* coordinate_manager::transformation_at(int index) const
{
  return index >= 0 && index < transformation_count() ? &definitions_[size_t(index)] : nullptr;
}

int coordinate_manager::transformation_index(int a, int b) const
{
  if (a < 0 || b < 0)
    return -1;
  for (int i = 0; i < transformation_count(); ++i)
  {
    const transformation_definition& d = definitions_[size_t(i)];
    if ((d.source_datum.index == a && d.target_datum.index == b) ||
        (d.source_datum.index == b && d.target_datum.index == a))
      return i;
  }
  return -1;
}

} // namespace Rux::geo2
