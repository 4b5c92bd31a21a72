/*
 * Brings a caller's point to radians and metres, runs it through the operation graph and hands the
 * result back in the caller's units. A point goes through to_base_units into set_input, which
 * gives it to the operations; ensure_output then converts a copy, and from_base_units restores
 * units for the calls that return a point. The held input, the held output and the two caches
 * belong together: a new input drops the other three. So get_point needs a point set beforehand.
 * The geodetic calls that take a kind mostly use the same path and can replace the held points;
 * height_difference goes round it.
 */
#include "libraries/geo2/model/coordinate_manager_conversion.h"

#include <cmath>
#include <limits>

#include "libraries/geo2/model/coordinate_manager_datums.h"
#include "libraries/geo2/model/coordinate_manager_face.h"
#include "libraries/geo2/model/coordinate_manager_graph.h"
#include "libraries/geo2/model/coordinate_manager_kinds.h"
#include "libraries/geo2/model/coordinate_manager_vertical.h"
#include "libraries/geo2/model/engineering_datum.h"
#include "libraries/geo2/model/owner_thread.h"
#include "libraries/geo2/model/projection.h"
#include "libraries/geo2/model/unit_of_measure.h"
#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/projections/geodesic.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/transformations/local_grid.h"

namespace Rux::geo2
{

namespace
{

// The two masks cut a unit group out of a kind, and each kind_ constant below is a single bit of
// one group. A switch on a masked group therefore matches only when exactly one bit of it is set.
constexpr uint16_t angular_group = 0x0F00;
constexpr uint16_t linear_group = 0xF000;
constexpr uint16_t kind_radians = 0x0100;
constexpr uint16_t kind_degrees = 0x0200;
constexpr uint16_t kind_gon = 0x0400;
constexpr uint16_t kind_crs_angle = 0x0800;
constexpr uint16_t kind_metres = 0x1000;
constexpr uint16_t kind_feet = 0x2000;
constexpr uint16_t kind_us_feet = 0x4000;
constexpr uint16_t kind_crs_length = 0x8000;
// Marks an empty cache and a failed computation. NaN never compares equal, even to itself, so it
// has to be tested with std::isnan.
constexpr double conversion_nan = std::numeric_limits<double>::quiet_NaN();
// Convergence and scale vary slowly: within this many tolerances of the input (100 m for metric
// kinds) the cached values serve.
constexpr double cache_reach = 1000000.0;

} // namespace

// The units are bound by reference, so the manager must outlive the chain. NaN in both caches
// means that nothing has been computed yet.
conversion_chain::conversion_chain(manager_face& manager, datum_list& datums, vertical_datum_list& verticals,
                                   operation_graph& graph, const owner_thread_guard& owner)
    : manager_(manager), linear_unit_(manager.system_linear_unit()), angular_unit_(manager.system_angular_unit()),
      datums_(datums), verticals_(verticals), graph_(graph), owner_(owner), convergence_cache_(conversion_nan),
      scale_cache_(conversion_nan, conversion_nan)
{}

// The caches keep their numbers, but input_is_near asks for a held point, so convergence() and
// scale_factors() compute afresh. Only the cached_ getters still return the old values.
void conversion_chain::forget_status()
{
  input_.clear_status();
  output_.clear_status();
}

// Touches this object only; clear_conversion_state also empties the values held by the graph's
// operations.
void conversion_chain::reset()
{
  input_.reset();
  output_.reset();
  convergence_cache_ = conversion_nan;
  scale_cache_ = {conversion_nan, conversion_nan};
}

// ---- Kinds and units ----

uint16_t conversion_chain::native_kind(bool base)
{
  // A base kind asks for metres or radians, the other for the system's own unit. A projected
  // system with a grid and a vertical datum gives 0x8004 | 0x08 | 0x20 = 0x802C.
  const bool projected = manager_.system_projection().get_map_projection() != nullptr;
  uint16_t kind = projected ? (base ? 0x1004 : 0x8004) : (base ? 0x0102 : 0x0802);
  if (manager_.system_engineering_datum().grid())
    kind |= 0x08;
  if (!verticals_.empty())
    kind |= 0x20;
  return kind;
}

// Fits the form bits to what the datum can deliver and leaves the unit bits alone, which is why
// callers may use the original kind for unit steps afterwards.
uint16_t conversion_chain::resolve_kind(int datum, uint16_t kind)
{
  // Exactly one height bit is left. Without a vertical model for the datum, 0x8024 becomes 0x8014,
  // an ellipsoidal height; with one, 0x10 is dropped in favour of 0x20.
  if (kind & 0x20)
  {
    if (verticals_.models_for(datum))
      kind &= uint16_t(~0x10);
    else
      kind = uint16_t((kind & ~0x20) | 0x10);
  }
  else
    kind |= 0x10;
  // Engineering coordinates exist only on the survey datum with a grid. Elsewhere the request
  // falls back to plain projected ones, so 0x1018 becomes 0x1014. Either way 0x04 is set, as the
  // engineering form lies over the projection.
  if (kind & 0x08)
  {
    if (datums_.is_survey(datum) && manager_.system_engineering_datum().grid())
      kind |= 0x04;
    else
      kind = uint16_t((kind & ~0x08) | 0x04);
  }
  return kind;
}

// Must give the same kind as to_base_units returns, since outputs are matched against it. Angular
// bits win over linear ones: 0x2212, degrees with heights in feet, gives 0x0112.
uint16_t conversion_chain::base_kind(uint16_t kind)
{
  if (kind & angular_group)
    return uint16_t((kind & 0xFF) | kind_radians);
  if (kind & linear_group)
    return uint16_t((kind & 0xFF) | kind_metres);
  return kind;
}

// Takes the caller's units out of the kind and leaves a base kind in its place. For 0x2212 it
// returns 0x2200 and leaves 0x0112; for 0x8014 it returns 0x8000 and leaves 0x1014. A kind without
// unit bits returns 0 and stays as it was.
uint16_t conversion_chain::split_unit_flags(uint16_t& kind)
{
  // Saved first because the steps below overwrite the unit bits that the last line returns.
  const uint16_t passed = kind;
  const uint16_t angular = kind & angular_group;
  if (angular)
    kind = uint16_t((kind & ~angular_group) | kind_radians);
  if (!(kind & linear_group))
    return angular;
  kind &= uint16_t(~linear_group);
  // With an angular unit the linear bits described only the height, so metres are not added and
  // the kind stays angular.
  if (!angular)
    kind |= kind_metres;
  return uint16_t(passed & (angular_group | linear_group));
}

double conversion_chain::linear_factor(uint16_t kind) const
{
  // Metres per unit. No linear bit, or more than one, ends in the default, the system's own unit.
  switch (kind & linear_group)
  {
  case kind_metres: return 1.0;
  case kind_feet: return 0.3048;
  case kind_us_feet: return 0.304800609601219;
  default: return linear_unit_.factor;
  }
}

double conversion_chain::angular_factor(uint16_t kind) const
{
  // Radians per unit: pi/180 for degrees and pi/200 for gon, with the system's own unit as the
  // default.
  switch (kind & angular_group)
  {
  case kind_radians: return 1.0;
  case kind_degrees: return 0.017453292519943295;
  case kind_gon: return 0.015707963267948967;
  default: return angular_unit_.factor;
  }
}

double conversion_chain::degrees_per_unit(uint16_t kind) const
{
  // A gon is 360/400 = 0.9 degrees. The system's factor is in radians per unit, hence the second
  // multiplication.
  switch (kind & angular_group)
  {
  case kind_radians: return degrees_per_radian;
  case kind_degrees: return 1.0;
  case kind_gon: return 0.9;
  default: return angular_unit_.factor * degrees_per_radian;
  }
}

// Scales the point in place and returns the matching base kind. With 0x2212, the point (180, 0,
// 100) becomes (pi, 0, 30.48) and the result is 0x0112.
uint16_t conversion_chain::to_base_units(uint16_t kind, vertex3d& p) const
{
  // Tests the system's own unit first and metres second, so this order decides when several linear
  // bits are set.
  const auto height_factor = [&]() {
    if (kind & kind_crs_length)
      return linear_unit_.factor;
    return (kind & kind_metres) ? 1.0 : linear_factor(kind);
  };
  if (kind & angular_group)
  {
    if (kind & kind_degrees)
    {
      p.x /= degrees_per_radian;
      p.y /= degrees_per_radian;
    }
    else if (kind & kind_crs_angle)
    {
      p.x *= angular_unit_.factor;
      p.y *= angular_unit_.factor;
    }
    else if (!(kind & kind_radians))
    {
      p.x *= angular_factor(kind);
      p.y *= angular_factor(kind);
    }
    // Angles say nothing about the height's unit: without a linear bit z passes through unchanged
    // and so counts as metres.
    if (kind & linear_group)
      p.z *= height_factor();
    return uint16_t((kind & 0xFF) | kind_radians);
  }
  if (kind & linear_group)
  {
    const double f = height_factor();
    p.x *= f;
    p.y *= f;
    p.z *= f;
    return uint16_t((kind & 0xFF) | kind_metres);
  }
  return kind;
}

// The exact inverse of to_base_units, with the same tests in the same order. A change to one must
// be made in the other, or points will not survive a round trip.
void conversion_chain::from_base_units(uint16_t kind, vertex3d& p) const
{
  const auto height_factor = [&]() {
    if (kind & kind_crs_length)
      return linear_unit_.factor;
    return (kind & kind_metres) ? 1.0 : linear_factor(kind);
  };
  if (kind & angular_group)
  {
    if (kind & kind_degrees)
    {
      p.x *= degrees_per_radian;
      p.y *= degrees_per_radian;
    }
    else if (kind & kind_crs_angle)
    {
      p.x /= angular_unit_.factor;
      p.y /= angular_unit_.factor;
    }
    else if (!(kind & kind_radians))
    {
      p.x /= angular_factor(kind);
      p.y /= angular_factor(kind);
    }
    if (kind & linear_group)
      p.z /= height_factor();
    return;
  }
  if (kind & linear_group)
  {
    const double f = height_factor();
    p.x /= f;
    p.y /= f;
    p.z /= f;
  }
}

// ---- The one-entry cache ----

void conversion_chain::set_input(const vertex3d& p, int datum, uint16_t base)
{
  // Every path that stores a point comes through here, so the thread check and the pending rebuild
  // are done before the cache is looked at. A rebuild must come first, as the point has to reach
  // the operations of the current graph.
  owner_.check("coordinate manager");
  graph_.rebuild_if_pending();
  // The same point, datum and compatible kind keep the output and the caches, which is what makes
  // repeated queries for one point cheap.
  if (input_.holds_point() && input_.matches(p) && input_.datum_index == datum &&
      coordinate::compatible_kinds(input_.kind, base))
    return;
  // The input is made in place (an untagged coordinate) and handed to the operations from there.
  input_.datum_name.clear();
  // The name passed in is the input's own, emptied just above, so the held point is identified by
  // its datum index and not by a name.
  input_.set(input_.datum_name, datum, base, p, vertex3d{});
  const coordinate& c = input_;
  for (const auto* list : {&graph_.datum_operations(), &graph_.transformation_operations()})
    for (operation* op : *list)
      if (op)
      {
        // Results left from the former point are cleared before the new one is given, so they
        // cannot be taken for results of this input.
        op->clear_values();
        op->set_value(c);
      }
  graph_.attached().set_value(c);
  // The output, convergence and scale were all derived from the former input.
  output_.reset();
  convergence_cache_ = conversion_nan;
  scale_cache_ = {conversion_nan, conversion_nan};
}

// Converts the held input unless the output already has the wanted datum and kind. It reports
// nothing itself; callers read the status of output_ to learn whether the conversion worked.
void conversion_chain::ensure_output(int datum, uint16_t base)
{
  if (output_.holds_point() && output_.datum_index == datum && coordinate::compatible_kinds(output_.kind, base))
    return;
  output_.reset();
  // The graph converts in place, so it works on a copy. input_ stays intact and can serve the next
  // target.
  output_ = input_;
  graph_.convert(output_, datum, base);
}

void conversion_chain::make_coordinate(const vertex3d& p, int datum, uint16_t kind)
{
  const uint16_t k = resolve_kind(datum, kind);
  vertex3d q = p;
  const uint16_t base = to_base_units(k, q);
  set_input(q, datum, base);
}

// Reads the held point in another datum or kind, so make_coordinate or a conversion must have run
// before. The point is returned even when the conversion failed; only `status` tells.
vertex3d conversion_chain::get_point(int datum, uint16_t kind, uint16_t& status)
{
  const uint16_t k = resolve_kind(datum, kind);
  const uint16_t b = base_kind(k);
  // A negative datum means no conversion: the input itself becomes the output, and only the units
  // of `kind` are applied to it.
  if (datum >= 0)
    ensure_output(datum, b);
  else
    output_ = input_;
  status = output_.status;
  vertex3d p = output_.point;
  // The unresolved kind serves here because resolve_kind changes no unit bits.
  from_base_units(kind, p);
  return p;
}

void conversion_chain::convert_point(const vertex3d& p, int datum, uint16_t input_kind, uint16_t output_kind)
{
  // Leaves the held input and output as they were.
  if (datum < 0)
    return;
  make_coordinate(p, datum, input_kind);
  // The target is the same datum, so this changes the form of the coordinate, say from projected
  // to geographic, not its datum.
  ensure_output(datum, base_kind(resolve_kind(datum, output_kind)));
}

bool conversion_chain::fill_context(const std::string& source_name, int source, uint16_t source_kind,
                                    const std::string& target_name, int target, uint16_t target_kind,
                                    transform_path& context)
{
  context.source.clear_status();
  context.target.clear_status();
  context.source_units = 0;
  context.target_units = 0;
  if (source >= 0 && target >= 0)
  {
    // The context keeps base kinds and the caller's units apart, so convert_with_context can scale
    // points without resolving kinds again for each one.
    uint16_t s = resolve_kind(source, source_kind);
    uint16_t t = resolve_kind(target, target_kind);
    context.source_units = split_unit_flags(s);
    context.target_units = split_unit_flags(t);
    context.source.set(source_name, source, s);
    context.target.set(target_name, target, t);
  }
  else
  {
    // A context filled earlier must not pass for this one.
    context.source.datum_index = source;
    context.target.datum_index = target;
  }
  return context.source.datum_index >= 0 && context.target.datum_index >= 0;
}

bool conversion_chain::make_context(const std::string& source, uint16_t source_kind, const std::string& target,
                                    uint16_t target_kind, transform_path& context)
{
  // index_of answers with the survey datum for a name it does not know, so false is returned only
  // when there is no survey index to fall back on.
  return fill_context(source, datums_.index_of(source), source_kind, target, datums_.index_of(target), target_kind,
                      context);
}

bool conversion_chain::make_context(int source, uint16_t source_kind, int target, uint16_t target_kind,
                                    transform_path& context)
{
  // Resolved first, so that -1 and the negative reference indices are stored as real positions,
  // with the name that belongs to them.
  const int s = datums_.resolve_index(source);
  const int t = datums_.resolve_index(target);
  return fill_context(datums_.name_of(s), s, source_kind, datums_.name_of(t), t, target_kind, context);
}

// Needs a context for which make_context returned true. The result carries no status;
// output_coordinate() has it.
vertex3d conversion_chain::convert_with_context(const vertex3d& p, const transform_path& context)
{
  vertex3d q = p;
  // The returned kind is not needed, because the context already holds the source kind in base
  // form.
  to_base_units(context.source_units, q);
  set_input(q, context.source.datum_index, context.source.kind);
  ensure_output(context.target.datum_index, context.target.kind);
  vertex3d r = output_.point;
  from_base_units(context.target_units, r);
  return r;
}

void conversion_chain::clear_conversion_state()
{
  for (const auto* list : {&graph_.datum_operations(), &graph_.transformation_operations()})
    for (operation* op : *list)
      if (op)
        op->clear_values();
  graph_.attached().clear_values();
  input_.reset();
  output_.reset();
  convergence_cache_ = conversion_nan;
  scale_cache_ = {conversion_nan, conversion_nan};
}

// ---- Geodetic computations ----

double conversion_chain::grid_convergence(const vertex3d& geographic)
{
  const map_projection* map = manager_.system_projection().get_map_projection();
  if (!map)
    return 0.0;
  // Without a projection there is no grid north to differ from, hence the 0 above. A grid turns
  // the axes further, and the sum is wrapped because two angles together can leave the range of
  // one.
  double c = map->convergence(geographic);
  if (const engineering_grid* grid = manager_.system_engineering_datum().grid())
    c = wrap_pi(c + grid->rotation_angle());
  return c;
}

double conversion_chain::two_point_angle(const vertex3d& p1, const vertex3d& p2)
{
  const map_projection* map = manager_.system_projection().get_map_projection();
  if (!map)
    return 0.0;
  double a = map->angle_correction(p1, p2);
  if (const engineering_grid* grid = manager_.system_engineering_datum().grid())
    a = wrap_pi(a + grid->rotation_angle());
  return a;
}

double conversion_chain::two_point_scale(const vertex3d& p1, const vertex3d& p2)
{
  const map_projection* map = manager_.system_projection().get_map_projection();
  if (!map)
    return 1.0;
  double k = map->line_scale(p1, p2);
  if (const engineering_grid* grid = manager_.system_engineering_datum().grid())
  {
    const vertex3d s = grid->scale();
    // A line may run in any direction, so the two axis scales are merged into their root mean
    // square: 1.0 and 1.002 give about 1.001.
    k *= std::sqrt((s.x * s.x + s.y * s.y) / 2.0);
  }
  return k;
}

std::pair<double, double> conversion_chain::point_scale_factors(const vertex3d& geographic)
{
  const map_projection* map = manager_.system_projection().get_map_projection();
  if (!map)
    return {1.0, 1.0};
  std::pair<double, double> k = map->scale_factors(geographic);
  if (const engineering_grid* grid = manager_.system_engineering_datum().grid())
  {
    const vertex3d s = grid->scale();
    // The grid's x scale goes to the first factor and its y scale to the second. Without a
    // projection both stay 1, whether or not there is a grid.
    k.first *= s.x;
    k.second *= s.y;
  }
  return k;
}

bool conversion_chain::input_is_near(const vertex3d& p, int datum, uint16_t kind)
{
  // The input is held in base units: the caller's point is compared in them too.
  vertex3d q = p;
  const uint16_t base = to_base_units(resolve_kind(datum, kind), q);
  return input_.holds_point() && input_.datum_index == datum && coordinate::compatible_kinds(input_.kind, base) &&
         input_.matches(q, cache_reach);
}

double conversion_chain::convergence(const vertex3d& p, uint16_t kind)
{
  const int survey = datums_.survey();
  // Nearness is measured from the held input, which this early return leaves in place. Many small
  // steps therefore cannot carry a cached value beyond its reach.
  if (!std::isnan(convergence_cache_) && input_is_near(p, survey, kind))
    return convergence_cache_;
  convert_point(p, survey, kind, coordinate_kind::geographic);
  if (output_.holds_point())
  {
    convergence_cache_ = grid_convergence(output_.point);
    // Both caches are filled from one conversion, so a following scale_factors() call for the same
    // point costs nothing.
    scale_cache_ = point_scale_factors(output_.point);
  }
  if (!output_.holds_point() || std::isnan(convergence_cache_))
  {
    // A failure leaves both caches empty, so the next call tries again instead of returning the 0
    // given here.
    convergence_cache_ = conversion_nan;
    scale_cache_ = {conversion_nan, conversion_nan};
    return 0.0;
  }
  return convergence_cache_;
}

std::pair<double, double> conversion_chain::scale_factors(const vertex3d& p, uint16_t kind)
{
  const int survey = datums_.survey();
  // The cache counts as empty only when both factors are NaN; a single NaN factor is still
  // returned as cached.
  const bool cached = !(std::isnan(scale_cache_.first) && std::isnan(scale_cache_.second));
  if (cached && input_is_near(p, survey, kind))
    return scale_cache_;
  convert_point(p, survey, kind, coordinate_kind::geographic);
  if (!output_.holds_point())
    return {1.0, 1.0};
  convergence_cache_ = grid_convergence(output_.point);
  scale_cache_ = point_scale_factors(output_.point);
  return scale_cache_;
}

// Never converts: it gives what the last computation left, or the neutral 0 if there is none. It
// takes no point, so the caller must know which one the value belongs to.
double conversion_chain::cached_convergence() const
{
  return std::isnan(convergence_cache_) ? 0.0 : convergence_cache_;
}

std::pair<double, double> conversion_chain::cached_scale_factors() const
{
  if (std::isnan(scale_cache_.first) && std::isnan(scale_cache_.second))
    return {1.0, 1.0};
  return scale_cache_;
}

std::pair<double, double> conversion_chain::direct_problem(const vertex3d& p, uint16_t kind, double distance,
                                                           double azimuth)
{
  const int survey = datums_.survey();
  if (survey < 0 || !datums_.survey_datum())
    return {conversion_nan, conversion_nan};
  convert_point(p, survey, kind, coordinate_kind::geographic);
  // The datum is checked as well, so that an output on another datum is never used with the survey
  // ellipsoid.
  if (!output_.holds_point() || output_.datum_index != survey)
    return {conversion_nan, conversion_nan};
  return direct_problem(output_.point, distance, azimuth);
}

std::pair<double, double> conversion_chain::direct_problem(const vertex3d& geographic, double distance, double azimuth)
{
  const geodetic_datum* d = datums_.survey_datum();
  if (!d)
    return {conversion_nan, conversion_nan};
  const vertex3d q = geodesic_direct(d->ellipsoid, geographic, distance, azimuth);
  // The end point is geographic and its height is dropped.
  return {q.x, q.y};
}

std::pair<double, double> conversion_chain::inverse_problem(const vertex3d& p1, const vertex3d& p2, uint16_t kind)
{
  const int survey = datums_.survey();
  if (survey < 0 || !datums_.survey_datum())
    return {conversion_nan, conversion_nan};
  convert_point(p1, survey, kind, coordinate_kind::geographic);
  if (!output_.holds_point() || output_.datum_index != survey)
    return {conversion_nan, conversion_nan};
  // Must be a copy: converting the second point overwrites output_, and a reference would then
  // compare that point with itself.
  const vertex3d g1 = output_.point;
  convert_point(p2, survey, kind, coordinate_kind::geographic);
  if (!output_.holds_point() || output_.datum_index != survey)
    return {conversion_nan, conversion_nan};
  return inverse_problem_on(survey, g1, output_.point);
}

std::pair<double, double> conversion_chain::inverse_problem_on(int datum, const vertex3d& p1, const vertex3d& p2)
{
  // The guard keeps negative indices from get(), which would look up a reference datum for those
  // below -1.
  const geodetic_datum* d = datum >= 0 ? datums_.get(datum) : nullptr;
  if (!d)
    return {conversion_nan, conversion_nan};
  const geodesic_result r = geodesic_inverse(d->ellipsoid, p1, p2);
  return {r.distance, r.azimuth};
}

double conversion_chain::height_difference(const vertex3d& p, const std::string& datum, uint16_t kind, bool reverse)
{
  // This method does not pass through set_input, so it makes the thread check and the rebuild
  // itself.
  owner_.check("coordinate manager");
  graph_.rebuild_if_pending();
  const int d = datums_.index_of(datum);
  if (d < 0)
    return 0.0;
  operation* op = graph_.find_operation_of(operation_kind::vertical_datum, d);
  if (!op)
    return 0.0;
  const uint16_t k = resolve_kind(d, kind);
  vertex3d q = p;
  const uint16_t base = to_base_units(k, q);
  // A local coordinate goes straight to the one operation, so the held input, output and caches
  // are not disturbed. It is marked as holding a point by hand, since no conversion has set its
  // status.
  coordinate c(datum, d, base, q);
  c.status = status_holds_point;
  coordinate r = op->propagate(c);
  // A height model that does not cover the point gives no difference, not a difference of zero.
  if (!r.holds_point())
    return conversion_nan;
  vertex3d result = r.point;
  from_base_units(kind, result);
  // The sign turns only when the caller's height is above the vertical datum. With p.z = 100 and a
  // result of 55, the plain answer is 45 and the reversed one -45.
  if (reverse && (kind & 0x20))
    return result.z - p.z;
  return p.z - result.z;
}

} // namespace Rux::geo2
