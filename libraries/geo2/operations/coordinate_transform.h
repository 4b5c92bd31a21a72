#pragma once
// The object through which the rest of the program converts points between the ends of a
// reference system: two datums, geographic, geocentric and grid coordinates, the survey datum and
// WGS 84. It holds a registry of coordinate managers, one of which is the current system, and a
// set-up path (source and target end with the caller's units). The current manager finds and runs
// the operations; the transform only chooses the ends and the units.
//
// A conversion that cannot be made returns (0, 0, 0), as callers have always tested for, and
// `succeeded` says whether the last conversion gave a real result, so that a point that truly is
// (0, 0, 0) can be told from a failure.
//
// Threads: not thread-safe. Converting writes the caches of the current manager's operations, so
// one transform (with its managers) serves one thread; a thread that converts in parallel uses its
// own `clone`. Builds without NDEBUG stop the program when a second thread converts.
//
// Batches: `apply_batch` and `apply_reverse_batch` carry many points in one call. The first batch
// after a set-up lays the path out as a flat list of bare steps (flat_path.h) and runs the points
// through it step by step; a path with a step that has no flat form goes through the graph point
// by point. Either way each point gets the value `apply` (`apply_reverse`) gives it.

#include <memory>
#include <cstdint>
#include <span>
#include <string>

#include "libraries/geo2/model/owner_thread.h"
#include "libraries/geo2/model/transform.h"
#include "libraries/geo2/model/transform_manager.h"
#include "libraries/geo2/model/transform_path.h"
#include "libraries/geo2/operations/flat_path.h"

namespace Rux::geo2
{

// Kind flags of the preset set-ups, in the reference system's own units.
namespace preset_kind
{
inline constexpr uint16_t geographic = 0x8212;     // ellipsoidal height, degrees
inline constexpr uint16_t grid = 0x802C;           // engineering grid over the projection, vertical-datum height
inline constexpr uint16_t survey_heights = 0x8222; // geographic with vertical-datum height, degrees
inline constexpr uint16_t geocentric = 0x8001;
} // namespace preset_kind

class coordinate_transform : public geo2::transform
{
public:
  coordinate_transform();
  // Copies the registry and both paths, builds the operations of managers that have none and
  // selects the manager at the other's current index.
  coordinate_transform(const coordinate_transform& other);
  coordinate_transform& operator=(const coordinate_transform& other);
  ~coordinate_transform() override = default;

  // The point carried along the forward path; (0, 0, 0) when that fails.
  vertex3d apply(const vertex3d& point) const override;
  std::unique_ptr<geo2::transform> clone() const override { return std::make_unique<coordinate_transform>(*this); }
  // A copy that runs the other way.
  std::unique_ptr<geo2::transform> inverse() const override;
  uint16_t source_kind() const override { return forward_.source.kind; }
  uint16_t target_kind() const override { return forward_.target.kind; }
  const std::type_info& target_type() const override { return typeid(coordinate_transform); }
  uint32_t tag() const override { return make_tag('c', 't', 'r', 'f'); }

  virtual bool is_valid() const { return is_set_up() || is_identity(); }
  virtual bool is_set_up() const;
  // Both ends datum 0 in the same kind, with no unit conversion.
  virtual bool is_identity() const { return path_is_identity(forward_); }
  // One-off conversion in the current manager, by datum indices or by reference-system tags;
  // equal ends return the point untouched.
  virtual vertex3d transform(const vertex3d& point, int32_t source_datum, uint16_t source_kind_flags,
                             int32_t target_datum, uint16_t target_kind_flags);
  virtual vertex3d transform(const vertex3d& point, const std::string& source_tag, uint16_t source_kind_flags,
                             const std::string& target_tag, uint16_t target_kind_flags);
  // An empty source tag means the WGS 84 datum, an empty target tag the survey datum.
  virtual bool set_up(const std::string& source_tag, uint16_t source_kind_flags, const std::string& target_tag,
                      uint16_t target_kind_flags);
  // A source index at or beyond the datum count means the WGS 84 datum, a target index there the
  // survey datum; negative indices are the manager's special indices.
  virtual bool set_up(int32_t source_datum, uint16_t source_kind_flags, int32_t target_datum,
                      uint16_t target_kind_flags);
  // (x, y) of `apply` on (x, y, 0).
  virtual vertex3d apply_2d(const vertex3d& point) const;

  vertex3d apply_reverse(const vertex3d& point) const;
  // The points carried in place along the forward (reverse) path, each to the value `apply`
  // (`apply_reverse`) gives it, or to (0, 0, 0) when it cannot be converted. `converted`, when
  // given, holds as many flags as there are points (std::invalid_argument otherwise): 1 for a point
  // that converted, 0 for one that did not. Returns how many converted; `succeeded` says whether
  // all did. Every point is computed: the manager's one-entry cache, which answers a point within
  // its tolerance of the last one with the last result, serves only the point-by-point calls.
  size_t apply_batch(std::span<vertex3d> points, std::span<uint8_t> converted = {}) const;
  size_t apply_reverse_batch(std::span<vertex3d> points, std::span<uint8_t> converted = {}) const;
  // Whether batches along the forward (reverse) path run through the flat steps rather than the
  // graph; lays the path out first if it is not laid out yet.
  bool batch_is_flat(bool reverse = false) const;
  // Whether the last `apply`, `apply_reverse`, `apply_2d` or `transform` gave a real result (the
  // last batch: for every point).
  bool succeeded() const { return succeeded_; }

  const transform_path& forward_path() const { return forward_; }
  const transform_path& reverse_path() const { return reverse_; }
  void set_path(const transform_path& path);
  void swap_direction();
  bool set_identity();
  int reset();
  // Forgets the values and the unit flags of both paths.
  void clear_values();

  transform_manager& managers() { return managers_; }
  const transform_manager& managers() const { return managers_; }
  coordinate_manager* current_manager() const { return current_; }
  int32_t current_index() const { return current_index_; }
  // Appends copies of the registry's managers, builds missing operations and selects the last.
  void use_managers(const transform_manager& registry);
  // Appends a copy, builds missing operations and selects it; the index or -1. `use_manager`
  // forgets the path values first.
  int use_manager(const coordinate_manager& manager);
  int add_manager(const coordinate_manager& manager);
  // Selects a working copy of the first manager, appended at the end of the registry the first
  // time and reused afterwards.
  int select_first();
  int select(int index);
  int select_last();
  int select_single();

  std::string survey_datum_name() const;
  std::string wgs84_datum_name() const;

  void set_angular_units(uint16_t angular, uint16_t linear);
  uint16_t angular_units() const;
  void set_linear_units(uint16_t linear);
  uint16_t linear_units() const;

  bool set_up_wgs84_to_grid();
  bool set_up_grid_to_wgs84();
  bool set_up_geographic_to_grid();
  bool set_up_grid_to_geographic();
  bool set_up_wgs84_to_survey_heights();
  bool set_up_survey_heights_to_wgs84();
  bool set_up_geocentric_to_geographic();
  bool set_up_geographic_to_geocentric();
  // The reference end is WGS 84 for choice >= 1, the survey datum for 0, and for a negative
  // choice WGS 84 when the current system has a WGS 84 datum of its own. The survey end takes
  // `b` when the system is projected, else `a`.
  bool set_up_from_reference(uint16_t a, uint16_t b, int choice);
  bool set_up_to_reference(uint16_t a, uint16_t b, int choice);

private:
  static bool path_is_identity(const transform_path& p);
  static transform_path reversed(const transform_path& p);
  vertex3d carry(const vertex3d& point, const transform_path& path) const;
  size_t carry_batch(std::span<vertex3d> points, std::span<uint8_t> converted, const transform_path& path,
                     flat_path& flat) const;
  // The flat form of `path`, laid out again when the path, the manager or its graph changed; false
  // when the batch must go through the graph.
  bool flat_ready(const transform_path& path, flat_path& flat) const;
  vertex3d fail() const;
  void select_copy_of(const coordinate_manager* source_manager, int index);
  bool reference_is_wgs84(int choice) const;
  void copy_from(const coordinate_transform& other);

  transform_manager managers_;
  transform_path forward_;
  transform_path reverse_;
  coordinate_manager* current_ = nullptr;
  int32_t current_index_ = -1;
  // The registry index of the copy that `select_first` appended, -1 before.
  int32_t first_copy_index_ = -1;
  mutable bool succeeded_ = false;
  // Laid out on the first batch of each direction; a copy lays out its own.
  mutable flat_path forward_flat_;
  mutable flat_path reverse_flat_;
  owner_thread_guard owner_;
};

} // namespace Rux::geo2
