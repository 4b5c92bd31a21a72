#pragma once
// The vertical datums of a coordinate manager, a part of the manager (coordinate_manager.h): at
// most one per geodetic datum, each with its height models (geoid grids and fixed offsets), the
// forwarding of model changes to the datum they belong to, and their linking to the datum list.
// A change that can move or alter a vertical datum tells the manager, whose built graph points
// into this list.

#include <string>
#include <vector>

#include "libraries/geo2/model/vertical_datum.h"

namespace Rux::geo2
{

class datum_list;
class geoid;
class grid_model_item;
class manager_face;
class unit_of_measure;
class vertical_model;

class vertical_datum_list
{
public:
  vertical_datum_list(manager_face& manager, datum_list& datums) : manager_(manager), datums_(datums) {}
  vertical_datum_list(const vertical_datum_list&) = delete;
  vertical_datum_list& operator=(const vertical_datum_list&) = delete;

  int count() const { return static_cast<int>(verticals_.size()); }
  bool empty() const { return verticals_.empty(); }
  std::vector<vertical_datum>& all() { return verticals_; }
  // The other manager's vertical datums, copied as they stand.
  void copy_from(const vertical_datum_list& other) { verticals_ = other.verticals_; }
  // Empties the list without telling the manager (it is being reset).
  void reset() { verticals_.clear(); }
  // The references to a renamed geodetic datum follow it.
  void rename_datum(const std::string& old_name, const std::string& new_name);

  // The manager's calls of the same names (vertical_datum_at, vertical_datum_for, ...).
  vertical_datum* at(int i);
  vertical_datum* of_datum(int datum);
  const vertical_datum* of_datum(int datum) const;
  vertical_datum* of_datum(const std::string& datum);
  vertical_datum* of_survey();
  const std::vector<vertical_model*>* models_for(int datum);
  const std::vector<vertical_model*>* models_for(const std::string& datum);
  const std::vector<vertical_model*>* models_for();
  double fixed_offset(int datum, int n);
  double fixed_offset(int datum, int n, const unit_of_measure& unit);
  vertical_datum* add(const std::string& name, const std::string& datum);
  vertical_datum* add(const vertical_datum& v);
  void link(vertical_datum& v);
  void clear();
  vertical_model* add_geoid_model(const std::string& datum, const grid_model_item& model, const std::string& reference,
                                  int variant);
  vertical_model* add_geoid_model(const std::string& datum, const geoid* loader, const std::string& reference,
                                  int variant);
  vertical_model* add_geoid_model(const std::string& datum, const grid_model_item& model, int reference, int variant);
  vertical_model* add_fixed_offset(const std::string& datum, double offset_m);
  vertical_model* add_fixed_offset(const std::string& datum, double offset, const unit_of_measure& unit);
  vertical_model* find_vertical_model(const std::string& datum, int32_t model_number, const std::string& model_name,
                                      const std::string& reference);
  vertical_model* find_geoid_model(const std::string& datum, const geoid* loader, const std::string& reference);
  vertical_model* find_fixed_offset(const std::string& datum, double offset_m);
  vertical_model* find_fixed_offset(const std::string& datum, double offset, const unit_of_measure& unit);
  bool replace_fixed_offset(const std::string& datum, double new_m, double old_m);
  bool replace_fixed_offset(const std::string& datum, double new_value, double old_value, const unit_of_measure& unit);
  bool set_fixed_offset(const std::string& datum, double offset_m);
  bool set_fixed_offset(const std::string& datum, double offset, const unit_of_measure& unit);

private:
  vertical_datum* forward_target(const std::string& datum, bool create);
  int reference_index_of(const std::string& reference) const;

  manager_face& manager_;
  datum_list& datums_;
  std::vector<vertical_datum> verticals_;
};

} // namespace Rux::geo2
