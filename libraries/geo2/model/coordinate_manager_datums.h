#pragma once
// The geodetic datums of a coordinate manager, a part of the manager (coordinate_manager.h): the
// list in the order the datums were added, the exact, case-sensitive name map kept in step with
// it, and the survey datum through which the system is defined. Adding and finding datums by
// name ignores case; the name map answers the exact name. The negative indices of datum_ref
// stand for the survey datum and the datums found as WGS 84 or GRS 1980 by their names or
// figures. The list knows nothing of the graph built on it: the manager, which holds both, tells
// the graph when the list changes.

#include <map>
#include <string>
#include <vector>

#include "libraries/geo2/model/datum.h"
#include "libraries/geo2/model/geodetic_item.h"

namespace Rux::geo2
{

class datum_list
{
public:
  datum_list() = default;
  datum_list(const datum_list&) = delete;
  datum_list& operator=(const datum_list&) = delete;

  int count() const { return static_cast<int>(datums_.size()); }
  bool empty() const { return datums_.empty(); }
  // 0 <= index < count().
  geodetic_datum& at(int index) { return datums_[size_t(index)]; }
  const geodetic_datum& at(int index) const { return datums_[size_t(index)]; }
  std::vector<geodetic_datum>& all() { return datums_; }
  const std::vector<geodetic_datum>& all() const { return datums_; }
  void reserve(size_t n) { datums_.reserve(n); }

  // The manager's calls of the same names (get_datum, datum_index, index_of, ...).
  geodetic_datum* get(int index);
  int resolve_index(int index);
  // The exact name's index; the survey datum's when the name is not in the map.
  int index_of(const std::string& name) const;
  // The exact name's index, or -1.
  int exact_index(const std::string& name) const;
  int find_index(const std::string& name, int excluded) const;
  geodetic_datum* find(const std::string& name, int excluded);
  int find_index_by_tokens(const std::vector<std::string>& words, int excluded) const;
  geodetic_datum* find_by_tokens(const std::vector<std::string>& words, int excluded);
  int count_by_tokens(const std::vector<std::string>& words) const;
  geodetic_datum* find_equivalent(const geodetic_datum& datum);
  geodetic_datum* find_by_ellipsoid(const std::vector<std::string>& words, const geodetic_datum& datum,
                                    const std::vector<int>& modes);
  int adjacency(int first, int second) const;
  std::string name_of(int index);

  // Appends the datum; -1 when one of that name (in any case) is listed already.
  int add(const geodetic_datum& datum);
  // Renames the datum and its entry in the name map (and the survey datum's name when it is that
  // one); its index, or -1 when the old name was not in the map.
  int rename(geodetic_datum& datum, const std::string& new_name);
  // Puts `datum` in the place of the datum at `index` (0 <= index < count()), the map following.
  void replace(int index, const geodetic_datum& datum);
  // The name map made afresh from the list, and the survey datum found in it.
  void reindex();
  // No datums, no survey datum.
  void clear();

  // ---- Survey datum ----
  authorized_alias_item& survey_item() { return survey_item_; }
  const authorized_alias_item& survey_item() const { return survey_item_; }
  // The index as stored: -1 until the survey datum is resolved.
  int survey() const { return survey_index_; }
  bool is_survey(int datum) const { return datum >= 0 && datum == survey_index_; }
  int set_survey_name(const std::string& name);
  int survey_index();
  int survey_index() const;
  bool resolve_survey();
  geodetic_datum* survey_datum();
  std::string survey_ellipsoid_name();
  // The authority of the survey datum and of its entry in the list.
  void set_survey_authority(const geo2::authority& a);

private:
  std::vector<geodetic_datum> datums_;
  std::map<std::string, int> name_map_;
  authorized_alias_item survey_item_;
  int survey_index_ = -1;
};

} // namespace Rux::geo2
