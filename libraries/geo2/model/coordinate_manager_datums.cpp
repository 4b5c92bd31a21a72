/*
 * Keeps the datums in a vector, with a map from exact name to position and the survey datum held
 * both as an index and as a named item. These must agree, so changes to the list go through add,
 * rename, replace and reindex, which update the map. Lookups by map are case-sensitive, while the
 * find calls scan the list ignoring case. An index of -1 stands for the survey datum or for no
 * result, depending on the method, and lower ones name reference datums that name_of looks up.
 */
#include "libraries/geo2/model/coordinate_manager_datums.h"

#include "libraries/core/StringFunctions.h"
#include "libraries/geo2/model/coordinate_manager_kinds.h"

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

// The pointer goes into the vector, so adding a datum or clearing the list can leave it dangling.
// -1 and positions past the end give null; lower indices are looked up by name.
geodetic_datum* datum_list::get(int index)
{
  if (index >= 0 && index < count())
    return &datums_[size_t(index)];
  if (index < -1)
    return find(name_of(index), -1);
  return nullptr;
}

int datum_list::resolve_index(int index)
{
  if (index >= 0 && index < count())
    return index;
  // Positions past the end count as the survey datum too. The result is still -1 when no survey
  // index is set.
  if (index == -1 || index >= count())
    return survey_index_;
  return find_index(name_of(index), -1);
}

// An unknown name gives the survey datum's index; exact_index is the call that reports it as -1.
int datum_list::index_of(const std::string& name) const
{
  const auto it = name_map_.find(name);
  return it != name_map_.end() ? it->second : survey_index_;
}

int datum_list::exact_index(const std::string& name) const
{
  const auto it = name_map_.find(name);
  return it != name_map_.end() ? it->second : -1;
}

// Passing -1 as `excluded` leaves nothing out, since positions start at 0.
int datum_list::find_index(const std::string& name, int excluded) const
{
  for (int i = 0; i < count(); ++i)
    if (i != excluded && same_ignoring_case(datums_[size_t(i)].name, name))
      return i;
  return -1;
}

geodetic_datum* datum_list::find(const std::string& name, int excluded)
{
  // The survey datum is preferred to an earlier entry that also matches.
  if (survey_index_ >= 0 && survey_index_ < count() && survey_index_ != excluded &&
      same_ignoring_case(datums_[size_t(survey_index_)].name, name))
    return &datums_[size_t(survey_index_)];
  const int i = find_index(name, excluded);
  return i >= 0 ? &datums_[size_t(i)] : nullptr;
}

int datum_list::find_index_by_tokens(const std::vector<std::string>& words, int excluded) const
{
  for (int i = 0; i < count(); ++i)
  {
    const geodetic_datum& d = datums_[size_t(i)];
    // The ellipsoid's name counts here as well, unlike in find_by_tokens, so the two can pick
    // different datums for the same words.
    if (i != excluded && (holds_all(d.name, words) || holds_all(d.ellipsoid.name, words)))
      return i;
  }
  return -1;
}

geodetic_datum* datum_list::find_by_tokens(const std::vector<std::string>& words, int excluded)
{
  if (survey_index_ >= 0 && survey_index_ < count() && survey_index_ != excluded &&
      holds_all(datums_[size_t(survey_index_)].name, words))
    return &datums_[size_t(survey_index_)];
  for (int i = 0; i < count(); ++i)
    if (i != excluded && holds_all(datums_[size_t(i)].name, words))
      return &datums_[size_t(i)];
  return nullptr;
}

int datum_list::count_by_tokens(const std::vector<std::string>& words) const
{
  int n = 0;
  for (const geodetic_datum& d : datums_)
    if (holds_all(d.name, words))
      ++n;
  return n;
}

geodetic_datum* datum_list::find_equivalent(const geodetic_datum& datum)
{
  if (geodetic_datum* s = get(survey_index_); s && s->same_datum(datum))
    return s;
  for (geodetic_datum& d : datums_)
    if (d.same_datum(datum))
      return &d;
  return nullptr;
}

geodetic_datum* datum_list::find_by_ellipsoid(const std::vector<std::string>& words, const geodetic_datum& datum,
                                              const std::vector<int>& modes)
{
  // The whole list is tried in one mode before the next is considered. A match in the first mode
  // on any datum therefore beats one in the second mode on the survey datum.
  for (int mode : modes)
  {
    if (geodetic_datum* s = get(survey_index_); s && s->matches(words, datum, mode, 0.001))
      return s;
    for (geodetic_datum& d : datums_)
      if (d.matches(words, datum, mode, 0.001))
        return &d;
  }
  return nullptr;
}

int datum_list::adjacency(int first, int second) const
{
  // Without this test, first = 0 and second = -1 would pass for neighbours.
  if (second < 0)
    return 0;
  if (second == first + 1)
    return 1;
  if (second == first - 1)
    return -1;
  return 0;
}

std::string datum_list::name_of(int index)
{
  if (index >= 0)
  {
    const geodetic_datum* d = index < count() ? &datums_[size_t(index)] : nullptr;
    return d ? d->name : "??";
  }
  static const std::vector<std::string> wgs84{"WGS", "84"};
  static const std::vector<std::string> grs80{"GRS", "80"};
  const std::vector<int> modes{3, 2};
  const geodetic_datum* found = nullptr;
  if (index == datum_ref::wgs84)
    found = find_by_ellipsoid(wgs84, geodetic_datum(datum_ellipsoid::wgs84(), datum_meridian()), modes);
  else if (index == datum_ref::grs80)
    found = find_by_ellipsoid(grs80, geodetic_datum(datum_ellipsoid::grs1980(), datum_meridian()), modes);
  if (!found)
    found = find_equivalent(geodetic_datum());
  return found ? found->name : "??";
}

int datum_list::add(const geodetic_datum& datum)
{
  // Refuses a name that differs only in case from a held one. The push below may move the vector's
  // elements, so earlier pointers and references to them must not be used afterwards.
  if (find(datum.name, -1))
    return -1;
  datums_.push_back(datum);
  const int index = count() - 1;
  name_map_[datum.name] = index;
  return index;
}

int datum_list::rename(geodetic_datum& datum, const std::string& new_name)
{
  // Copied before the change, as the map entry is still filed under the old name. The datum is
  // renamed even if no entry is found and -1 is returned.
  const std::string old_name = datum.name;
  datum.set_name(new_name);
  datum.datum_item.set_name(new_name);
  const auto it = name_map_.find(old_name);
  if (it == name_map_.end())
    return -1;
  const int index = it->second;
  name_map_.erase(it);
  name_map_[new_name] = index;
  if (index == survey_index_)
    survey_item_.set_name(new_name);
  return index;
}

void datum_list::replace(int index, const geodetic_datum& datum)
{
  // `index` must be a valid position; it is not checked. The old name is copied because the
  // assignment below overwrites it.
  const std::string old_name = datums_[size_t(index)].name;
  datums_[size_t(index)] = datum;
  const auto it = name_map_.find(old_name);
  if (it != name_map_.end())
  {
    name_map_.erase(it);
    name_map_[datum.name] = index;
  }
}

// Rebuilds the map from the vector's present order; of two equal names the later position wins.
// The survey datum is found again by name, because its position may have changed.
void datum_list::reindex()
{
  name_map_.clear();
  for (int i = 0; i < count(); ++i)
    name_map_[datums_[size_t(i)].name] = i;
  if (const auto it = name_map_.find(survey_item_.name); it != name_map_.end())
    survey_index_ = it->second;
}

void datum_list::clear()
{
  survey_item_ = authorized_alias_item();
  survey_index_ = -1;
  datums_.clear();
  name_map_.clear();
}

int datum_list::set_survey_name(const std::string& name)
{
  survey_item_.set_name(name);
  survey_index_ = index_of(name);
  // The survey item takes over the authority of the datum it now names.
  if (survey_index_ >= 0 && survey_index_ < count())
    survey_item_.set_authority(datums_[size_t(survey_index_)].authority);
  return survey_index_;
}

int datum_list::survey_index()
{
  // Looked up on first use and then kept. The const overload does the same lookup but cannot store
  // it.
  if (survey_index_ == -1)
    survey_index_ = index_of(survey_item_.name);
  return survey_index_;
}

int datum_list::survey_index() const
{
  return survey_index_ == -1 ? index_of(survey_item_.name) : survey_index_;
}

bool datum_list::resolve_survey()
{
  if (survey_index_ != -1)
    return survey_index_ >= 0;
  survey_index_ = index_of(survey_item_.name);
  // When the survey name is not in the list, the first datum becomes the survey datum. Only an
  // empty list leaves it unresolved.
  if (survey_index_ == -1 && !datums_.empty())
    set_survey_name(datums_.front().name);
  return survey_index_ >= 0;
}

geodetic_datum* datum_list::survey_datum()
{
  if (survey_index_ >= 0)
    return get(survey_index_);
  // With no index set, the name is searched ignoring case, so this can find a datum that the map
  // lookup missed. The index is not updated.
  return find(survey_item_.name, -1);
}

std::string datum_list::survey_ellipsoid_name()
{
  const geodetic_datum* d = survey_datum();
  return d ? d->ellipsoid.name : survey_item_.name;
}

void datum_list::set_survey_authority(const geo2::authority& a)
{
  // Written to both the datum and the survey item, which hold separate authorities.
  if (survey_index_ >= 0 && survey_index_ < count())
    datums_[size_t(survey_index_)].set_authority(a);
  survey_item_.set_authority(a);
}

} // namespace Rux::geo2
