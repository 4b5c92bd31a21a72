#pragma once
// One coordinate reference system and everything needed to convert coordinates within it: its
// geodetic datums with the survey datum through which the system is defined, one projection, one
// engineering datum with an optional local grid, vertical datums, transformation definitions
// between datums, two error policies, and the operation graph built from all of these.
//
// The datum list keeps an exact, case-sensitive name map in step; adding and finding datums by
// name ignores case. The graph holds one geographic-geocentric operation per datum, one
// operation per transformation definition, the operations that change a coordinate's kind
// inside a datum (projection, engineering grid, vertical datum) and a table of the chain with
// fewest transformations between every pair of datums, computed once per build so that a
// conversion is a table lookup and a walk along the chain.
//
// Threads: a manager takes no locks and every entry point, reading ones included, writes its
// one-entry conversion cache and the operations' caches. One manager per thread: a thread that
// converts in parallel works on its own copy (`clone`). Debug builds stop the program when a
// thread other than the owner converts or builds (see owner_thread.h).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "libraries/geo2/model/coordinate.h"
#include "libraries/geo2/model/datum.h"
#include "libraries/geo2/model/engineering_datum.h"
#include "libraries/geo2/model/model_file.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/owner_thread.h"
#include "libraries/geo2/model/projection.h"
#include "libraries/geo2/model/transform_path.h"
#include "libraries/geo2/model/transformation.h"
#include "libraries/geo2/model/unit_of_measure.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/operations/operation_sequence.h"

namespace Rux::geo2
{

class engineering_grid;
class geoid;
class grid_model_item;
class map_projection;
class shift_grid;
class transformation_matrix;
class vertical_model;

// The components that carry a name and an authority, picked by callers through these numbers.
namespace item_kind
{
inline constexpr int survey_datum = 2;
inline constexpr int projection = 4;
inline constexpr int engineering_datum = 8;
inline constexpr int planar_system = 12;
inline constexpr int vertical_datum = 32;
inline constexpr int crs = 255;
} // namespace item_kind

// How the datum that plays WGS 84 was found.
namespace reference_kind
{
inline constexpr int undetermined = -1;
inline constexpr int added = 11;      // added by the manager, or the survey datum standing in
inline constexpr int wgs84_name = 12; // a datum or ellipsoid name holding "WGS" and "84"
inline constexpr int itrf_name = 22;  // a datum or ellipsoid name holding "ITRF"
inline constexpr int grs80 = 33;      // a datum on GRS 1980
} // namespace reference_kind

// Special datum indices.
namespace datum_ref
{
inline constexpr int survey = -1;
inline constexpr int wgs84 = -2;
inline constexpr int grs80 = -3;
} // namespace datum_ref

// Coordinate kinds the graph's own operations use at their ends.
namespace coordinate_kind
{
inline constexpr uint16_t geocentric = 0x1011;
inline constexpr uint16_t geographic = 0x0112;
inline constexpr uint16_t projected = 0x1014;
inline constexpr uint16_t engineering = 0x1018;
inline constexpr uint16_t vertical = 0x1024;
} // namespace coordinate_kind

class coordinate_manager : public authorized_alias_item, public operation_owner
{
public:
  coordinate_manager();
  coordinate_manager(const coordinate_manager& other);
  coordinate_manager& operator=(const coordinate_manager& other);
  ~coordinate_manager() override;

  // A copy for another thread: it belongs to the first thread that uses it.
  std::unique_ptr<coordinate_manager> clone() const;
  // The calling thread takes the manager over (after another thread filled it, say).
  void claim_thread() { owner_.claim(); }

  void assign_from(const coordinate_manager& other);
  void reset();
  void clear_datums();

  // ---- Datum list ----
  int datum_count() const { return static_cast<int>(datums_.size()); }
  geodetic_datum* get_datum(int index);
  int datum_index(int index);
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

  // ---- Survey datum ----
  const std::string& survey_datum_name() const { return survey_datum_item_.name; }
  int set_survey_datum_name(const std::string& name);
  int survey_datum_index();
  int survey_datum_index() const;
  bool resolve_survey_datum();
  geodetic_datum* get_survey_datum();
  std::string survey_ellipsoid_name();
  void rename_survey_datum(const std::string& name) { set_item_name(item_kind::survey_datum, name); }
  authorized_alias_item& survey_datum_item() { return survey_datum_item_; }
  void set_survey_datum_authority(const geo2::authority& a) { set_item_authority(item_kind::survey_datum, a); }

  // ---- Names and authorities by item kind ----
  std::string item_name(int kind, bool fallback) const;
  void set_item_name(int kind, const std::string& name);
  geo2::authority item_authority(int kind, bool fallback) const;
  // Splits it: whether the code is >= 0 and the name not empty.
  bool item_authority(int kind, bool fallback, std::string& name, int32_t& code) const;
  std::string item_authority_code(int kind, bool fallback) const;
  void set_item_authority(int kind, const geo2::authority& a);
  void set_item_authority(int kind, const std::string& name, int32_t code);
  // A code that does not parse counts as 0.
  void set_item_authority(int kind, const std::string& name, const std::string& code);
  authorized_alias_item& planar_system_item() { return planar_system_item_; }

  // ---- Units and policies ----
  const unit_of_measure& linear_unit() const { return linear_unit_; }
  const unit_of_measure& angular_unit() const { return angular_unit_; }
  // The linear unit completed from the catalogue (its authority and alias), as writers name it.
  unit_of_measure authorized_unit() const { return unit_of_measure::resolve(linear_unit_, unit_type::linear); }
  void set_linear_unit(const unit_of_measure& u) { linear_unit_ = u; }
  void set_angular_unit(const unit_of_measure& u) { angular_unit_ = u; }

  bool is_valid() const { return valid_; }

  // ---- Projection, shift grid, engineering datum, local grid ----
  // Each `_for` form answers only for the survey datum (a name not in the name map counts as the
  // survey datum) and null otherwise.
  const geo2::projection& get_projection() const { return projection_; }
  geo2::projection& get_projection() { return projection_; }
  void set_projection(const geo2::projection& p);
  geo2::projection* projection_for(const std::string& datum);
  geo2::projection* projection_for(int datum);
  map_projection* get_map_projection();
  const map_projection* get_map_projection() const;
  void set_map_projection(map_projection* p, bool copy);
  map_projection* map_projection_for(const std::string& datum);
  map_projection* map_projection_for(int datum);
  map_projection* set_utm_projection(int zone, bool north);
  shift_grid* get_shift_grid();
  void set_shift_grid(shift_grid* g, bool copy);
  shift_grid* shift_grid_for(const std::string& datum);
  shift_grid* shift_grid_for(int datum);
  const geo2::engineering_datum& get_engineering_datum() const { return engineering_datum_; }
  geo2::engineering_datum& get_engineering_datum() { return engineering_datum_; }
  void set_engineering_datum(const geo2::engineering_datum& e);
  geo2::engineering_datum* engineering_datum_for(const std::string& datum);
  geo2::engineering_datum* engineering_datum_for(int datum);
  engineering_grid* local_grid() const;
  void set_local_grid(transform* grid, bool copy);
  engineering_grid* local_grid_for(const std::string& datum);
  engineering_grid* local_grid_for(int datum);

  // ---- Operation graph ----
  void validate();
  void build_operations();
  void rebuild_operations();
  void ensure_operations();
  bool is_built() const { return !datum_operations_.empty() || !transformation_operations_.empty(); }
  // The chain from datum s to datum t; null when either is negative or s has no entry.
  datum_transformation* path(int s, int t);
  const std::vector<operation*>& datum_operations() const { return datum_operations_; }
  const std::vector<operation*>& transformation_operations() const { return transformation_operations_; }
  const conversion_map& attached_operations() const { return attached_; }
  // A number no other state of any manager's graph had: it changes whenever the graph is dropped
  // (and so built again), so that a path flattened from the graph can tell that it still stands.
  uint64_t graph_generation() const { return graph_generation_; }

  // Transformation definitions between datums. On -1 nothing is taken over: the caller still owns
  // the transformation it passed.
  int add_transformation(const std::string& source, const std::string& target, transformation* t, bool copy);
  int add_transformation_definition(const transformation_definition& definition);
  transformation_definition* find_transformation_definition(const std::string& source, const std::string& target);
  transformation* find_transformation(const std::string& source, const std::string& target);
  transformation_definition* transformation_at(int index);
  const transformation_definition* transformation_at(int index) const;
  int transformation_index(int a, int b) const;
  int transformation_count() const { return static_cast<int>(definitions_.size()); }
  // Epoch (decimal year; 0 means now) of the time-dependent Helmert transformations that take
  // one; returns how many changed.
  int set_transformation_epoch(double epoch);

  // operation_owner
  operation* find_operation(int32_t op_kind, uint16_t kind, int32_t datum) override;
  operation* find_operation(int32_t op_kind, uint16_t kind, const std::string& datum) override;
  operation* find_any_operation(uint16_t kind, int32_t datum) override;
  operation* find_any_operation(uint16_t kind, const std::string& datum) override;
  operation* find_operation_of(int32_t op_kind, int32_t datum) override;
  operation* find_operation_of(int32_t op_kind, const std::string& datum) override;
  void convert(coordinate& c, int32_t datum, uint16_t kind) override;
  void convert(coordinate& c, const std::string& datum, uint16_t kind) override;
  void set_result_error_policy(int32_t mode) override { result_policy_.set_mode(mode); }
  error_policy& result_error_policy() override { return result_policy_; }
  void set_input_error_policy(int32_t mode) override { input_policy_.set_mode(mode); }
  error_policy& input_error_policy() override { return input_policy_; }

  // ---- Reference datums ----
  int wgs84_datum_index(bool allow_itrf);
  int find_wgs84_datum_index(bool allow_itrf) const;
  int grs80_datum_index(bool allow_itrf) const;
  bool ensure_wgs84_datum(bool allow_itrf);
  bool ensure_grs80_datum(bool allow_itrf);
  geodetic_datum* wgs84_datum();
  std::string wgs84_datum_name();
  std::string reference_datum_name(bool reference);
  void set_wgs84_datum(const std::string& name);
  void set_reference(int kind, int index);
  void force_reference(int kind, int index);
  int reference_kind();
  int stored_reference_kind() const { return reference_kind_; }
  int reference_index() const { return reference_index_; }
  bool wgs84_is_defined();
  std::string datum_name(int index);
  // A new matrix owned by the caller, or null.
  std::unique_ptr<transformation_matrix> survey_datum_to_wgs84_matrix();

  // ---- Kinds, units and conversion ----
  uint16_t native_kind(bool base);
  uint16_t resolve_kind(int datum, uint16_t kind);
  void resolve_kind_in_place(int datum, uint16_t& kind) { kind = resolve_kind(datum, kind); }
  static uint16_t base_kind(uint16_t kind);
  static uint16_t split_unit_flags(uint16_t& kind);
  uint16_t to_base_units(uint16_t kind, vertex3d& p) const;
  void from_base_units(uint16_t kind, vertex3d& p) const;
  double linear_factor(uint16_t kind) const;
  double angular_factor(uint16_t kind) const;
  double degrees_per_unit(uint16_t kind) const;

  void make_coordinate(const vertex3d& p, int datum, uint16_t kind);
  void make_coordinate(const vertex3d& p, const std::string& datum, uint16_t kind);
  void make_coordinate(const coordinate& c);
  // The status: 0 < status < 256 means the point was converted.
  vertex3d get_point(int datum, uint16_t kind, uint16_t& status);
  vertex3d get_point(int datum, uint16_t kind);
  vertex3d get_point(const std::string& datum, uint16_t kind, uint16_t& status);
  vertex3d get_point(const std::string& datum, uint16_t kind);
  // Writes the point into `c` (its datum index, else its datum name, and its kind) and ORs the
  // status into the coordinate's.
  void get_point(coordinate& c);
  void convert_point(const vertex3d& p, int datum, uint16_t input_kind, uint16_t output_kind);
  bool make_context(const std::string& source, uint16_t source_kind, const std::string& target, uint16_t target_kind,
                    transform_path& context);
  bool make_context(int source, uint16_t source_kind, int target, uint16_t target_kind, transform_path& context);
  vertex3d convert_with_context(const vertex3d& p, const transform_path& context);
  void clear_conversion_state();
  const coordinate& input_coordinate() const { return input_; }
  const coordinate& output_coordinate() const { return output_; }

  // ---- Geodetic computations on the survey datum ----
  double convergence(const vertex3d& p, uint16_t kind);
  std::pair<double, double> scale_factors(const vertex3d& p, uint16_t kind);
  double cached_convergence() const;
  std::pair<double, double> cached_scale_factors() const;
  double grid_convergence(const vertex3d& geographic);
  double two_point_angle(const vertex3d& p1, const vertex3d& p2);
  double two_point_scale(const vertex3d& p1, const vertex3d& p2);
  std::pair<double, double> point_scale_factors(const vertex3d& geographic);
  // (longitude, latitude) in radians.
  std::pair<double, double> direct_problem(const vertex3d& p, uint16_t kind, double distance, double azimuth);
  std::pair<double, double> direct_problem(const vertex3d& geographic, double distance, double azimuth);
  // (distance in metres, forward azimuth at p1 in radians).
  std::pair<double, double> inverse_problem(const vertex3d& p1, const vertex3d& p2, uint16_t kind);
  std::pair<double, double> inverse_problem(const vertex3d& p1, const vertex3d& p2);
  std::pair<double, double> inverse_problem_on(int datum, const vertex3d& p1, const vertex3d& p2);
  double height_difference(const vertex3d& p, const std::string& datum, uint16_t kind, bool reverse);

  // ---- Vertical datums and model files ----
  int vertical_datum_count() const { return static_cast<int>(vertical_datums_.size()); }
  vertical_datum* vertical_datum_at(int i);
  vertical_datum* vertical_datum_for(int datum);
  vertical_datum* vertical_datum_for(const std::string& datum);
  vertical_datum* survey_vertical_datum();
  const std::vector<vertical_model*>* vertical_models_for(int datum);
  const std::vector<vertical_model*>* vertical_models_for(const std::string& datum);
  const std::vector<vertical_model*>* vertical_models_for();
  double fixed_vertical_offset(int datum, int n);
  double fixed_vertical_offset(int datum, int n, const unit_of_measure& unit);
  vertical_datum* add_vertical_datum(const std::string& name, const std::string& datum);
  vertical_datum* add_vertical_datum(const vertical_datum& v);
  void link_vertical_datum(vertical_datum& v);
  void clear_vertical_datums();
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
  const model_file_register& model_files() const { return model_files_; }
  model_file_register& model_files() { return model_files_; }

private:
  void copy_fields(const coordinate_manager& other);
  void rename_references(const std::string& old_name, const std::string& new_name);
  // A change of the lists or components leaves the graph's pointers stale: a built graph is
  // dropped and built again before the next conversion.
  void graph_changed();
  void drop_graph();
  void rebuild_if_pending();
  void build_path_table();
  void note_reference(int kind, int index);
  int create_reference_datum(const geodetic_datum& reference, bool wgs84);
  int choose_tie_candidate(const std::vector<int>& candidates);
  void record_model_files();
  void record_shift_grid(const shift_grid* g);
  void set_input(const vertex3d& p, int datum, uint16_t base);
  void ensure_output(int datum, uint16_t base);
  // Whether the held input lies within the convergence cache's reach of `p` (caller's units).
  bool input_is_near(const vertex3d& p, int datum, uint16_t kind);
  bool fill_context(const std::string& source_name, int source, uint16_t source_kind, const std::string& target_name,
                    int target, uint16_t target_kind, transform_path& context);
  const engineering_grid* survey_local_grid() const;
  const vertical_datum* survey_vertical_datum_of() const;
  bool is_survey_datum(int datum) const { return datum >= 0 && datum == survey_datum_index_; }
  vertical_datum* forward_target(const std::string& datum, bool create);
  int reference_index_of(const std::string& reference) const;
  void check_thread() const { owner_.check("coordinate manager"); }

  bool valid_ = false;
  unit_of_measure linear_unit_{1.0, 0};
  unit_of_measure angular_unit_{1.0, 0};
  std::vector<geodetic_datum> datums_;
  std::vector<transformation_definition> definitions_;
  std::vector<vertical_datum> vertical_datums_;
  geo2::projection projection_;
  geo2::engineering_datum engineering_datum_;
  std::map<std::string, int> name_map_;
  std::vector<operation*> datum_operations_;
  std::vector<operation*> transformation_operations_;
  transformation_map path_table_;
  conversion_map attached_;
  coordinate input_;
  coordinate output_;
  double convergence_cache_;
  std::pair<double, double> scale_cache_;
  authorized_alias_item survey_datum_item_;
  authorized_alias_item planar_system_item_;
  int survey_datum_index_ = -1;
  int wgs84_index_ = -1;
  int reference_kind_ = -1;
  int reference_index_ = -1;
  error_policy input_policy_{0};
  error_policy result_policy_{0};
  model_file_register model_files_;
  bool rebuild_pending_ = false;
  uint64_t graph_generation_ = 0;
  owner_thread_guard owner_;
};

} // namespace Rux::geo2
