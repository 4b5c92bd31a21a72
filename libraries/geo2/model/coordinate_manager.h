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
// The manager is a front over its parts, each a class of its own with its own state: the datum
// list (coordinate_manager_datums.h), the vertical datums (coordinate_manager_vertical.h), the
// operation graph with the transformation definitions (coordinate_manager_graph.h), the
// reference datums (coordinate_manager_reference.h) and the conversion chain with its cache
// (coordinate_manager_conversion.h). The manager keeps the components (projection, engineering
// datum, units, policies, model files) and hands each part what it needs of them through one
// face (coordinate_manager_face.h); its calls hand over to the part, and the calls that change
// more than one part (renaming or replacing a datum, copying, resetting) are its own.
//
// Threads: a manager takes no locks and every entry point, reading ones included, writes its
// one-entry conversion cache and the operations' caches. One manager per thread: a thread that
// converts in parallel works on its own copy (`clone`). Debug builds stop the program when a
// thread other than the owner converts or builds (see owner_thread.h).

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "libraries/geo2/model/coordinate.h"
#include "libraries/geo2/model/coordinate_manager_conversion.h"
#include "libraries/geo2/model/coordinate_manager_datums.h"
#include "libraries/geo2/model/coordinate_manager_face.h"
#include "libraries/geo2/model/coordinate_manager_graph.h"
#include "libraries/geo2/model/coordinate_manager_kinds.h"
#include "libraries/geo2/model/coordinate_manager_reference.h"
#include "libraries/geo2/model/coordinate_manager_vertical.h"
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

class coordinate_manager : public authorized_alias_item, public operation_owner, private manager_face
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
  int datum_count() const { return datums_.count(); }
  geodetic_datum* get_datum(int index) { return datums_.get(index); }
  int datum_index(int index) { return datums_.resolve_index(index); }
  int index_of(const std::string& name) const { return datums_.index_of(name); }
  int find_geodetic_datum_index(const std::string& name, int excluded = -1) const
  {
    return datums_.find_index(name, excluded);
  }
  geodetic_datum* find_geodetic_datum(const std::string& name, int excluded = -1)
  {
    return datums_.find(name, excluded);
  }
  int find_datum_index_by_tokens(const std::vector<std::string>& words, int excluded = -1) const
  {
    return datums_.find_index_by_tokens(words, excluded);
  }
  geodetic_datum* find_datum_by_tokens(const std::vector<std::string>& words, int excluded = -1)
  {
    return datums_.find_by_tokens(words, excluded);
  }
  int count_datums_by_tokens(const std::vector<std::string>& words) const { return datums_.count_by_tokens(words); }
  geodetic_datum* find_equivalent_datum(const geodetic_datum& datum) { return datums_.find_equivalent(datum); }
  geodetic_datum* find_datum_by_ellipsoid(const std::vector<std::string>& words, const geodetic_datum& datum,
                                          const std::vector<int>& modes)
  {
    return datums_.find_by_ellipsoid(words, datum, modes);
  }
  geodetic_datum* find_datum_by_ellipsoid(const std::vector<std::string>& words, const geodetic_datum& datum)
  {
    return datums_.find_by_ellipsoid(words, datum, {3, 2});
  }
  int datum_adjacency(const std::string& first, const std::string& second) const
  {
    return datums_.adjacency(datums_.find_index(first, -1), datums_.find_index(second, -1));
  }
  int datum_adjacency(int first, int second) const { return datums_.adjacency(first, second); }
  int add_geodetic_datum(const geodetic_datum& datum);
  void add_survey_datum(const geodetic_datum& datum);
  int rename_datum(geodetic_datum* datum, const std::string& new_name);
  int rename_datum(const std::string& old_name, const std::string& new_name);
  int replace_datum(int index, const geodetic_datum& datum);
  int replace_datum(const std::string& name, const geodetic_datum& datum);

  // ---- Survey datum ----
  const std::string& survey_datum_name() const { return datums_.survey_item().name; }
  int set_survey_datum_name(const std::string& name) { return datums_.set_survey_name(name); }
  int survey_datum_index() { return datums_.survey_index(); }
  int survey_datum_index() const { return datums_.survey_index(); }
  bool resolve_survey_datum() { return datums_.resolve_survey(); }
  geodetic_datum* get_survey_datum() { return datums_.survey_datum(); }
  std::string survey_ellipsoid_name() { return datums_.survey_ellipsoid_name(); }
  void rename_survey_datum(const std::string& name) { set_item_name(item_kind::survey_datum, name); }
  authorized_alias_item& survey_datum_item() { return datums_.survey_item(); }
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

  bool is_valid() const { return graph_.is_valid(); }

  // ---- Projection, shift grid, engineering datum, local grid ----
  // Each `_for` form answers only for the survey datum (a name not in the name map counts as the
  // survey datum) and null otherwise.
  const geo2::projection& get_projection() const { return projection_; }
  geo2::projection& get_projection() { return projection_; }
  void set_projection(const geo2::projection& p);
  geo2::projection* projection_for(const std::string& datum) { return projection_for(index_of(datum)); }
  geo2::projection* projection_for(int datum) { return datums_.is_survey(datum) ? &projection_ : nullptr; }
  map_projection* get_map_projection() { return projection_.get_map_projection(); }
  const map_projection* get_map_projection() const { return projection_.get_map_projection(); }
  void set_map_projection(map_projection* p, bool copy);
  map_projection* map_projection_for(const std::string& datum) { return map_projection_for(index_of(datum)); }
  map_projection* map_projection_for(int datum) { return datums_.is_survey(datum) ? get_map_projection() : nullptr; }
  map_projection* set_utm_projection(int zone, bool north);
  shift_grid* get_shift_grid() { return projection_.get_shift_grid(); }
  void set_shift_grid(shift_grid* g, bool copy);
  shift_grid* shift_grid_for(const std::string& datum) { return shift_grid_for(index_of(datum)); }
  shift_grid* shift_grid_for(int datum) { return datums_.is_survey(datum) ? get_shift_grid() : nullptr; }
  const geo2::engineering_datum& get_engineering_datum() const { return engineering_datum_; }
  geo2::engineering_datum& get_engineering_datum() { return engineering_datum_; }
  void set_engineering_datum(const geo2::engineering_datum& e);
  geo2::engineering_datum* engineering_datum_for(const std::string& datum)
  {
    return engineering_datum_for(index_of(datum));
  }
  geo2::engineering_datum* engineering_datum_for(int datum)
  {
    return datums_.is_survey(datum) ? &engineering_datum_ : nullptr;
  }
  engineering_grid* local_grid() const { return engineering_datum_.grid(); }
  void set_local_grid(transform* grid, bool copy);
  engineering_grid* local_grid_for(const std::string& datum) { return local_grid_for(index_of(datum)); }
  engineering_grid* local_grid_for(int datum) { return datums_.is_survey(datum) ? local_grid() : nullptr; }

  // ---- Operation graph ----
  void validate() { graph_.validate(); }
  void build_operations() { graph_.build(); }
  void rebuild_operations() { graph_.rebuild(); }
  void ensure_operations() { graph_.ensure(); }
  bool is_built() const { return graph_.is_built(); }
  // The chain from datum s to datum t; null when either is negative or s has no entry.
  datum_transformation* path(int s, int t) { return graph_.path(s, t); }
  const std::vector<operation*>& datum_operations() const { return graph_.datum_operations(); }
  const std::vector<operation*>& transformation_operations() const { return graph_.transformation_operations(); }
  const conversion_map& attached_operations() const { return graph_.attached(); }
  // A number no other state of any manager's graph had: it changes whenever the graph is dropped
  // (and so built again), so that a path flattened from the graph can tell that it still stands.
  uint64_t graph_generation() const { return graph_.generation(); }

  // Transformation definitions between datums. On -1 nothing is taken over: the caller still owns
  // the transformation it passed.
  int add_transformation(const std::string& source, const std::string& target, transformation* t, bool copy)
  {
    return graph_.add_transformation(source, target, t, copy);
  }
  int add_transformation_definition(const transformation_definition& definition)
  {
    return graph_.add_transformation_definition(definition);
  }
  transformation_definition* find_transformation_definition(const std::string& source, const std::string& target)
  {
    return graph_.find_transformation_definition(source, target);
  }
  transformation* find_transformation(const std::string& source, const std::string& target)
  {
    return graph_.find_transformation(source, target);
  }
  transformation_definition* transformation_at(int index) { return graph_.transformation_at(index); }
  const transformation_definition* transformation_at(int index) const { return graph_.transformation_at(index); }
  int transformation_index(int a, int b) const { return graph_.transformation_index(a, b); }
  int transformation_count() const { return graph_.transformation_count(); }
  // Epoch (decimal year; 0 means now) of the time-dependent Helmert transformations that take
  // one; returns how many changed.
  int set_transformation_epoch(double epoch) { return graph_.set_transformation_epoch(epoch); }

  // operation_owner
  operation* find_operation(int32_t op_kind, uint16_t kind, int32_t datum) override
  {
    return graph_.find_operation(op_kind, kind, datum);
  }
  operation* find_operation(int32_t op_kind, uint16_t kind, const std::string& datum) override
  {
    return graph_.find_operation(op_kind, kind, datum);
  }
  operation* find_any_operation(uint16_t kind, int32_t datum) override
  {
    return graph_.find_any_operation(kind, datum);
  }
  operation* find_any_operation(uint16_t kind, const std::string& datum) override
  {
    return graph_.find_any_operation(kind, datum);
  }
  operation* find_operation_of(int32_t op_kind, int32_t datum) override
  {
    return graph_.find_operation_of(op_kind, datum);
  }
  operation* find_operation_of(int32_t op_kind, const std::string& datum) override
  {
    return graph_.find_operation_of(op_kind, datum);
  }
  void convert(coordinate& c, int32_t datum, uint16_t kind) override { graph_.convert(c, datum, kind); }
  void convert(coordinate& c, const std::string& datum, uint16_t kind) override
  {
    graph_.convert(c, index_of(datum), kind);
  }
  void set_result_error_policy(int32_t mode) override { result_policy_.set_mode(mode); }
  error_policy& result_error_policy() override { return result_policy_; }
  void set_input_error_policy(int32_t mode) override { input_policy_.set_mode(mode); }
  error_policy& input_error_policy() override { return input_policy_; }

  // ---- Reference datums ----
  int wgs84_datum_index(bool allow_itrf) { return references_.wgs84_datum_index(allow_itrf); }
  int find_wgs84_datum_index(bool allow_itrf) const { return references_.find_wgs84_datum_index(allow_itrf); }
  int grs80_datum_index(bool allow_itrf) const { return references_.grs80_datum_index(allow_itrf); }
  bool ensure_wgs84_datum(bool allow_itrf) { return references_.ensure_wgs84_datum(allow_itrf); }
  bool ensure_grs80_datum(bool allow_itrf) { return references_.ensure_grs80_datum(allow_itrf); }
  geodetic_datum* wgs84_datum() { return references_.wgs84_datum(); }
  std::string wgs84_datum_name() { return references_.wgs84_datum_name(); }
  std::string reference_datum_name(bool reference) { return references_.reference_datum_name(reference); }
  void set_wgs84_datum(const std::string& name) { references_.set_wgs84_datum(name); }
  void set_reference(int kind, int index) { references_.set_reference(kind, index); }
  void force_reference(int kind, int index) { references_.force_reference(kind, index); }
  int reference_kind() { return references_.reference_kind(); }
  int stored_reference_kind() const { return references_.stored_kind(); }
  int reference_index() const { return references_.stored_index(); }
  bool wgs84_is_defined() { return references_.wgs84_is_defined(); }
  std::string datum_name(int index) { return datums_.name_of(index); }
  // A new matrix owned by the caller, or null.
  std::unique_ptr<transformation_matrix> survey_datum_to_wgs84_matrix();

  // ---- Kinds, units and conversion ----
  uint16_t native_kind(bool base) { return conversion_.native_kind(base); }
  uint16_t resolve_kind(int datum, uint16_t kind) { return conversion_.resolve_kind(datum, kind); }
  void resolve_kind_in_place(int datum, uint16_t& kind) { kind = resolve_kind(datum, kind); }
  static uint16_t base_kind(uint16_t kind) { return conversion_chain::base_kind(kind); }
  static uint16_t split_unit_flags(uint16_t& kind) { return conversion_chain::split_unit_flags(kind); }
  uint16_t to_base_units(uint16_t kind, vertex3d& p) const { return conversion_.to_base_units(kind, p); }
  void from_base_units(uint16_t kind, vertex3d& p) const { conversion_.from_base_units(kind, p); }
  double linear_factor(uint16_t kind) const { return conversion_.linear_factor(kind); }
  double angular_factor(uint16_t kind) const { return conversion_.angular_factor(kind); }
  double degrees_per_unit(uint16_t kind) const { return conversion_.degrees_per_unit(kind); }

  void make_coordinate(const vertex3d& p, int datum, uint16_t kind) { conversion_.make_coordinate(p, datum, kind); }
  void make_coordinate(const vertex3d& p, const std::string& datum, uint16_t kind)
  {
    conversion_.make_coordinate(p, index_of(datum), kind);
  }
  void make_coordinate(const coordinate& c)
  {
    conversion_.make_coordinate(c.point, c.datum_index >= 0 ? c.datum_index : index_of(c.datum_name), c.kind);
  }
  // The status: 0 < status < 256 means the point was converted.
  vertex3d get_point(int datum, uint16_t kind, uint16_t& status) { return conversion_.get_point(datum, kind, status); }
  vertex3d get_point(int datum, uint16_t kind)
  {
    uint16_t status = 0;
    return conversion_.get_point(datum, kind, status);
  }
  vertex3d get_point(const std::string& datum, uint16_t kind, uint16_t& status)
  {
    return conversion_.get_point(index_of(datum), kind, status);
  }
  vertex3d get_point(const std::string& datum, uint16_t kind)
  {
    uint16_t status = 0;
    return conversion_.get_point(index_of(datum), kind, status);
  }
  // Writes the point into `c` (its datum index, else its datum name, and its kind) and ORs the
  // status into the coordinate's.
  void get_point(coordinate& c);
  void convert_point(const vertex3d& p, int datum, uint16_t input_kind, uint16_t output_kind)
  {
    conversion_.convert_point(p, datum, input_kind, output_kind);
  }
  bool make_context(const std::string& source, uint16_t source_kind, const std::string& target, uint16_t target_kind,
                    transform_path& context)
  {
    return conversion_.make_context(source, source_kind, target, target_kind, context);
  }
  bool make_context(int source, uint16_t source_kind, int target, uint16_t target_kind, transform_path& context)
  {
    return conversion_.make_context(source, source_kind, target, target_kind, context);
  }
  vertex3d convert_with_context(const vertex3d& p, const transform_path& context)
  {
    return conversion_.convert_with_context(p, context);
  }
  void clear_conversion_state() { conversion_.clear_conversion_state(); }
  const coordinate& input_coordinate() const { return conversion_.input_coordinate(); }
  const coordinate& output_coordinate() const { return conversion_.output_coordinate(); }

  // ---- Geodetic computations on the survey datum ----
  double convergence(const vertex3d& p, uint16_t kind) { return conversion_.convergence(p, kind); }
  std::pair<double, double> scale_factors(const vertex3d& p, uint16_t kind)
  {
    return conversion_.scale_factors(p, kind);
  }
  double cached_convergence() const { return conversion_.cached_convergence(); }
  std::pair<double, double> cached_scale_factors() const { return conversion_.cached_scale_factors(); }
  double grid_convergence(const vertex3d& geographic) { return conversion_.grid_convergence(geographic); }
  double two_point_angle(const vertex3d& p1, const vertex3d& p2) { return conversion_.two_point_angle(p1, p2); }
  double two_point_scale(const vertex3d& p1, const vertex3d& p2) { return conversion_.two_point_scale(p1, p2); }
  std::pair<double, double> point_scale_factors(const vertex3d& geographic)
  {
    return conversion_.point_scale_factors(geographic);
  }
  // (longitude, latitude) in radians.
  std::pair<double, double> direct_problem(const vertex3d& p, uint16_t kind, double distance, double azimuth)
  {
    return conversion_.direct_problem(p, kind, distance, azimuth);
  }
  std::pair<double, double> direct_problem(const vertex3d& geographic, double distance, double azimuth)
  {
    return conversion_.direct_problem(geographic, distance, azimuth);
  }
  // (distance in metres, forward azimuth at p1 in radians).
  std::pair<double, double> inverse_problem(const vertex3d& p1, const vertex3d& p2, uint16_t kind)
  {
    return conversion_.inverse_problem(p1, p2, kind);
  }
  std::pair<double, double> inverse_problem(const vertex3d& p1, const vertex3d& p2)
  {
    return conversion_.inverse_problem_on(datums_.survey(), p1, p2);
  }
  std::pair<double, double> inverse_problem_on(int datum, const vertex3d& p1, const vertex3d& p2)
  {
    return conversion_.inverse_problem_on(datum, p1, p2);
  }
  double height_difference(const vertex3d& p, const std::string& datum, uint16_t kind, bool reverse)
  {
    return conversion_.height_difference(p, datum, kind, reverse);
  }

  // ---- Vertical datums and model files ----
  int vertical_datum_count() const { return verticals_.count(); }
  vertical_datum* vertical_datum_at(int i) { return verticals_.at(i); }
  vertical_datum* vertical_datum_for(int datum) { return verticals_.of_datum(datum); }
  vertical_datum* vertical_datum_for(const std::string& datum) { return verticals_.of_datum(datum); }
  vertical_datum* survey_vertical_datum() { return verticals_.of_survey(); }
  const std::vector<vertical_model*>* vertical_models_for(int datum) { return verticals_.models_for(datum); }
  const std::vector<vertical_model*>* vertical_models_for(const std::string& datum)
  {
    return verticals_.models_for(datum);
  }
  const std::vector<vertical_model*>* vertical_models_for() { return verticals_.models_for(); }
  double fixed_vertical_offset(int datum, int n) { return verticals_.fixed_offset(datum, n); }
  double fixed_vertical_offset(int datum, int n, const unit_of_measure& unit)
  {
    return verticals_.fixed_offset(datum, n, unit);
  }
  vertical_datum* add_vertical_datum(const std::string& name, const std::string& datum)
  {
    return verticals_.add(name, datum);
  }
  vertical_datum* add_vertical_datum(const vertical_datum& v) { return verticals_.add(v); }
  void link_vertical_datum(vertical_datum& v) { verticals_.link(v); }
  void clear_vertical_datums() { verticals_.clear(); }
  vertical_model* add_geoid_model(const std::string& datum, const grid_model_item& model, const std::string& reference,
                                  int variant)
  {
    return verticals_.add_geoid_model(datum, model, reference, variant);
  }
  vertical_model* add_geoid_model(const std::string& datum, const geoid* loader, const std::string& reference,
                                  int variant)
  {
    return verticals_.add_geoid_model(datum, loader, reference, variant);
  }
  vertical_model* add_geoid_model(const std::string& datum, const grid_model_item& model, int reference, int variant)
  {
    return verticals_.add_geoid_model(datum, model, reference, variant);
  }
  vertical_model* add_fixed_offset(const std::string& datum, double offset_m)
  {
    return verticals_.add_fixed_offset(datum, offset_m);
  }
  vertical_model* add_fixed_offset(const std::string& datum, double offset, const unit_of_measure& unit)
  {
    return verticals_.add_fixed_offset(datum, offset, unit);
  }
  vertical_model* find_vertical_model(const std::string& datum, int32_t model_number, const std::string& model_name,
                                      const std::string& reference)
  {
    return verticals_.find_vertical_model(datum, model_number, model_name, reference);
  }
  vertical_model* find_geoid_model(const std::string& datum, const geoid* loader, const std::string& reference)
  {
    return verticals_.find_geoid_model(datum, loader, reference);
  }
  vertical_model* find_fixed_offset(const std::string& datum, double offset_m)
  {
    return verticals_.find_fixed_offset(datum, offset_m);
  }
  vertical_model* find_fixed_offset(const std::string& datum, double offset, const unit_of_measure& unit)
  {
    return verticals_.find_fixed_offset(datum, offset, unit);
  }
  bool replace_fixed_offset(const std::string& datum, double new_m, double old_m)
  {
    return verticals_.replace_fixed_offset(datum, new_m, old_m);
  }
  bool replace_fixed_offset(const std::string& datum, double new_value, double old_value, const unit_of_measure& unit)
  {
    return verticals_.replace_fixed_offset(datum, new_value, old_value, unit);
  }
  bool set_fixed_offset(const std::string& datum, double offset_m)
  {
    return verticals_.set_fixed_offset(datum, offset_m);
  }
  bool set_fixed_offset(const std::string& datum, double offset, const unit_of_measure& unit)
  {
    return verticals_.set_fixed_offset(datum, offset, unit);
  }
  const model_file_register& model_files() const { return model_files_; }
  model_file_register& model_files() { return model_files_; }

private:
  // manager_face: what the parts see of the components, and the calls that go from one part to
  // another it may not lean on.
  const std::string& system_name() const override { return name; }
  operation_owner& graph_owner() override { return *this; }
  geo2::projection& system_projection() override { return projection_; }
  const geo2::projection& system_projection() const override { return projection_; }
  geo2::engineering_datum& system_engineering_datum() override { return engineering_datum_; }
  const geo2::engineering_datum& system_engineering_datum() const override { return engineering_datum_; }
  unit_of_measure& system_linear_unit() override { return linear_unit_; }
  const unit_of_measure& system_linear_unit() const override { return linear_unit_; }
  unit_of_measure& system_angular_unit() override { return angular_unit_; }
  const unit_of_measure& system_angular_unit() const override { return angular_unit_; }
  model_file_register& system_model_files() override { return model_files_; }
  int add_datum(const geodetic_datum& datum) override { return add_geodetic_datum(datum); }
  void components_changed() override { graph_.changed(); }
  void graph_dropped() override { conversion_.forget_status(); }
  void ensure_reference_datum() override { references_.ensure_wgs84_datum(true); }

  void copy_fields(const coordinate_manager& other);
  // The vertical datums and transformation definitions that name a renamed datum follow it.
  void rename_references(const std::string& old_name, const std::string& new_name);
  const vertical_datum* survey_vertical_datum_of() const
  {
    const int s = survey_datum_index();
    return s < 0 ? nullptr : verticals_.of_datum(s);
  }
  void check_thread() const { owner_.check("coordinate manager"); }

  unit_of_measure linear_unit_{1.0, 0};
  unit_of_measure angular_unit_{1.0, 0};
  geo2::projection projection_;
  geo2::engineering_datum engineering_datum_;
  authorized_alias_item planar_system_item_;
  error_policy input_policy_{0};
  error_policy result_policy_{0};
  model_file_register model_files_;
  owner_thread_guard owner_;
  // The parts, each built with the face and the parts before it.
  datum_list datums_;
  vertical_datum_list verticals_{*this, datums_};
  operation_graph graph_{*this, datums_, verticals_, owner_};
  reference_datums references_{*this, datums_, graph_};
  conversion_chain conversion_{*this, datums_, verticals_, graph_, owner_};
};

} // namespace Rux::geo2
