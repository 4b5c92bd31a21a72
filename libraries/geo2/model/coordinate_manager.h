#pragma once
// One coordinate reference system: its geodetic datums with the survey datum through which
// the system is defined, the CRS units and error policies. The datum list keeps an exact,
// case-sensitive name map in step; adding and finding datums by name ignores case.

#include <map>
#include <string>
#include <vector>

#include "libraries/geo2/model/datum.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/transformation.h"
#include "libraries/geo2/model/unit_of_measure.h"

namespace Rux::geo2
{

namespace item_kind
{
inline constexpr int survey_datum = 2;
inline constexpr int crs = 255;
} // namespace item_kind

class coordinate_manager : public authorized_alias_item
{
public:
  coordinate_manager();
  coordinate_manager(const coordinate_manager& other);
  coordinate_manager& operator=(const coordinate_manager& other);
  ~coordinate_manager() override;

  void assign_from(const coordinate_manager& other);
  void reset();
  void clear_datums();

  int datum_count() const { return static_cast<int>(datums_.size()); }
  geodetic_datum* get_datum(int index);
  int datum_index(int index) const;
  int index_of(const std::string& name) const;
  int find_geodetic_datum_index(const std::string& name, int excluded = -1) const;
  geodetic_datum* find_geodetic_datum(const std::string& name, int excluded = -1);
  int find_datum_index_by_tokens(const std::vector<std::string>& words, int excluded = -1) const;
  geodetic_datum* find_datum_by_tokens(const std::vector<std::string>& words, int excluded = -1);
  int count_datums_by_tokens(const std::vector<std::string>& words) const;
  geodetic_datum* find_equivalent_datum(const geodetic_datum& datum);
  geodetic_datum* find_datum_by_ellipsoid(const std::vector<std::string>& words, const geodetic_datum& datum,
                                          const std::vector<int>& modes);
  geodetic_datum* find_datum_by_ellipsoid(const std::vector<std::string>& words, const geodetic_datum& datum);
  int datum_adjacency(const std::string& first, const std::string& second) const;
  int datum_adjacency(int first, int second) const;
  int add_geodetic_datum(const geodetic_datum& datum);
  void add_survey_datum(const geodetic_datum& datum);
  int rename_datum(geodetic_datum* datum, const std::string& new_name);
  int rename_datum(const std::string& old_name, const std::string& new_name);
  int replace_datum(int index, const geodetic_datum& datum);
  int replace_datum(const std::string& name, const geodetic_datum& datum);

  const std::string& survey_datum_name() const { return survey_datum_item_.name; }
  int set_survey_datum_name(const std::string& name);
  int survey_datum_index();
  int survey_datum_index() const;
  bool resolve_survey_datum();
  geodetic_datum* get_survey_datum();
  std::string survey_ellipsoid_name();
  void rename_survey_datum(const std::string& name) { set_item_name(item_kind::survey_datum, name); }
  authorized_alias_item& survey_datum_item() { return survey_datum_item_; }

  // Names and authorities of the survey datum (kind 2) and of the CRS itself (kind 255).
  std::string item_name(int kind, bool fallback) const;
  void set_item_name(int kind, const std::string& name);
  geo2::authority item_authority(int kind, bool fallback) const;
  void set_item_authority(int kind, const geo2::authority& a);

  const unit_of_measure& linear_unit() const { return linear_unit_; }
  const unit_of_measure& angular_unit() const { return angular_unit_; }
  void set_linear_unit(const unit_of_measure& u) { linear_unit_ = u; }
  void set_angular_unit(const unit_of_measure& u) { angular_unit_ = u; }

  void set_result_error_policy(int32_t mode) { result_policy_.set_mode(mode); }
  error_policy& result_error_policy() { return result_policy_; }
  void set_input_error_policy(int32_t mode) { input_policy_.set_mode(mode); }
  error_policy& input_error_policy() { return input_policy_; }

  bool is_valid() const { return valid_; }

  // Transformation definitions between datums of this system. On -1 nothing is taken over:
  // the caller still owns the transformation it passed.
  int add_transformation(const std::string& source, const std::string& target, transformation* t, bool copy);
  int add_transformation_definition(const transformation_definition& definition);
  transformation_definition* find_transformation_definition(const std::string& source, const std::string& target);
  transformation* find_transformation(const std::string& source, const std::string& target);
  transformation_definition* transformation_at(int index);
  const transformation_definition* transformation_at(int index) const;
  int transformation_index(int a, int b) const;
  int transformation_count() const { return static_cast<int>(definitions_.size()); }

private:
  void copy_fields(const coordinate_manager& other);
  void rename_references(const std::string& old_name, const std::string& new_name);

  bool valid_ = false;
  unit_of_measure linear_unit_{1.0, 0};
  unit_of_measure angular_unit_{1.0, 0};
  std::vector<geodetic_datum> datums_;
  std::vector<transformation_definition> definitions_;
  std::map<std::string, int> name_map_;
  authorized_alias_item survey_datum_item_;
  authorized_alias_item planar_system_item_;
  int survey_datum_index_ = -1;
  int wgs84_index_ = -1;
  int reference_kind_ = -1;
  int reference_index_ = -1;
  error_policy input_policy_{0};
  error_policy result_policy_{0};
};

} // namespace Rux::geo2
