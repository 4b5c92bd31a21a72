#pragma once
// The conversion chain of a coordinate manager, a part of the manager (coordinate_manager.h):
// coordinate kinds and their units, the one-entry conversion cache (the input point, handed to
// every operation of the graph, and the output last asked for), the conversion entry points and
// the geodetic computations on the survey datum, with their cache of convergence and scale.
//
// A coordinate kind is a 16-bit set: the low byte is the form (0x01 geocentric, 0x02 geographic,
// 0x04 projected, 0x08 engineering over the projection, 0x10 ellipsoidal height, 0x20 height
// above the vertical datum), 0x0F00 the angular unit (radians, degrees, gon, the system's own)
// and 0xF000 the linear unit (metres, international feet, US survey feet, the system's own).
// Operations work in radians and metres only.

#include <cstdint>
#include <string>
#include <utility>

#include "libraries/geo2/model/coordinate.h"
#include "libraries/geo2/model/transform_path.h"
#include "libraries/geo2/model/vertex3d.h"

namespace Rux::geo2
{

class datum_list;
class manager_face;
class operation_graph;
class owner_thread_guard;
class unit_of_measure;
class vertical_datum_list;

class conversion_chain
{
public:
  conversion_chain(manager_face& manager, datum_list& datums, vertical_datum_list& verticals, operation_graph& graph,
                   const owner_thread_guard& owner);
  conversion_chain(const conversion_chain&) = delete;
  conversion_chain& operator=(const conversion_chain&) = delete;

  // The held points keep their values but no longer pass for converted ones (the graph went).
  void forget_status();
  // No held points, no cached convergence or scale.
  void reset();

  // ---- Kinds and units: the manager's calls of the same names ----
  uint16_t native_kind(bool base);
  uint16_t resolve_kind(int datum, uint16_t kind);
  static uint16_t base_kind(uint16_t kind);
  static uint16_t split_unit_flags(uint16_t& kind);
  uint16_t to_base_units(uint16_t kind, vertex3d& p) const;
  void from_base_units(uint16_t kind, vertex3d& p) const;
  double linear_factor(uint16_t kind) const;
  double angular_factor(uint16_t kind) const;
  double degrees_per_unit(uint16_t kind) const;

  // ---- Conversion ----
  void make_coordinate(const vertex3d& p, int datum, uint16_t kind);
  vertex3d get_point(int datum, uint16_t kind, uint16_t& status);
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
  std::pair<double, double> direct_problem(const vertex3d& p, uint16_t kind, double distance, double azimuth);
  std::pair<double, double> direct_problem(const vertex3d& geographic, double distance, double azimuth);
  std::pair<double, double> inverse_problem(const vertex3d& p1, const vertex3d& p2, uint16_t kind);
  std::pair<double, double> inverse_problem_on(int datum, const vertex3d& p1, const vertex3d& p2);
  double height_difference(const vertex3d& p, const std::string& datum, uint16_t kind, bool reverse);

private:
  void set_input(const vertex3d& p, int datum, uint16_t base);
  void ensure_output(int datum, uint16_t base);
  // Whether the held input lies within the convergence cache's reach of `p` (caller's units).
  bool input_is_near(const vertex3d& p, int datum, uint16_t kind);
  bool fill_context(const std::string& source_name, int source, uint16_t source_kind, const std::string& target_name,
                    int target, uint16_t target_kind, transform_path& context);

  manager_face& manager_;
  // The manager's own units, taken from its face once: every point's unit steps read them.
  const unit_of_measure& linear_unit_;
  const unit_of_measure& angular_unit_;
  datum_list& datums_;
  vertical_datum_list& verticals_;
  operation_graph& graph_;
  const owner_thread_guard& owner_;
  coordinate input_;
  coordinate output_;
  double convergence_cache_;
  std::pair<double, double> scale_cache_;
};

} // namespace Rux::geo2
