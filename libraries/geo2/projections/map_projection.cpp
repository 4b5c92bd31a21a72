/*
 * Supplies what surrounds a projection's own formulas: the checks on points going in and coming
 * out, the scale and offset steps, the figures for a point or a line, and the operation that
 * applies a projection in the graph. The figures are computed on a forward object, which a reverse
 * object obtains by inverting itself. The operation owns a projection, its inverse and an optional
 * grid correction; forward projects and then corrects, reverse takes the correction off before
 * unprojecting. Both directions keep input and result in the shared `source` and `target`
 * coordinates, so a call can be answered from the stored result.
 */
#include "libraries/geo2/projections/map_projection.h"

#include <cmath>
#include <limits>

#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/projections/latitudes.h"

namespace Rux::geo2
{

// For a reverse object the forward one is a temporary that dies on return, so `work` must hand
// back values and keep no reference to its argument.
template <typename Result, typename Work> Result map_projection::with_forward(Result neutral, Work work) const
{
  if (source_kind() == geographic_kind && target_kind() == projected_kind)
    return work(*this);
  if (source_kind() == projected_kind && target_kind() == geographic_kind)
  {
    const std::unique_ptr<transform> forward(inverse());
    const auto* projection = dynamic_cast<const map_projection*>(forward.get());
    return projection ? work(*projection) : neutral;
  }
  return neutral;
}

double map_projection::convergence(const vertex3d& p) const
{
  return with_forward(0.0, [&](const map_projection& f) { return projection_convergence(f, p); });
}

double map_projection::angle_correction(const vertex3d& a, const vertex3d& b) const
{
  return with_forward(0.0, [&](const map_projection& f) { return two_point_angle(f, a, b, ellipsoid()); });
}

// The neutral value is 1 here and 0 for the angles, so an object of neither direction reports no
// distortion.
double map_projection::line_scale(const vertex3d& a, const vertex3d& b) const
{
  return with_forward(1.0, [&](const map_projection& f) { return two_point_scale(f, a, b, ellipsoid()); });
}

std::pair<double, double> map_projection::scale_factors(const vertex3d& p) const
{
  return with_forward(std::pair<double, double>{1.0, 1.0}, [&](const map_projection& f) {
    if (f.is_conformal())
      return point_scale_factors(f, p, ellipsoid(), true);
    // A method that is not conformal has its scales worked out from the grid, which needs the
    // inverse too; it is owned here for the length of the call.
    const std::unique_ptr<transform> back(f.inverse());
    return point_scale_factors_from_grid(f, *back, p, ellipsoid(), false);
  });
}

// Order matters with `apply_false_origin`: forward multiplies before adding, reverse subtracts
// before multiplying. With a multiplier of 0.9996 and an offset of 500000, 100000 becomes 599960,
// and back 99960 / 0.9996 = 100000.
vertex3d map_projection::apply_multipliers(const vertex3d& p, bool forward) const
{
  const vertex3d k = forward ? scale_multipliers() : reciprocal_multipliers();
  return {p.x * k.x, p.y * k.y, p.z * k.z};
}

namespace
{
// How far beyond a pole a latitude may come from rounding and still be taken as the pole.
constexpr double pole_margin = 1e-12;
} // namespace

vertex3d map_projection::geographic_input_at_pole(const vertex3d& p)
{
  // The tests are negated because a NaN fails every comparison; written with > they would let it
  // through.
  if (!(std::fabs(p.y) <= pi / 2.0 + pole_margin) || !(std::fabs(p.x) <= geographic_longitude_limit))
    throw undefined_result(p);
  if (std::fabs(p.y) <= pi / 2.0)
    return p;
  return {p.x, std::copysign(pi / 2.0, p.y), p.z};
}

vertex3d map_projection::geographic_answer(const vertex3d& grid, const vertex3d& answer)
{
  // Tested before the answer, so that a grid point that is not finite yields NaN instead of an
  // exception.
  if (!std::isfinite(grid.x) || !std::isfinite(grid.y))
    return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), answer.z};
  // An infinite or NaN latitude already fails the range test, so only the longitude needs
  // `isfinite`.
  if (!std::isfinite(answer.x) || !(std::fabs(answer.y) <= pi / 2.0 + pole_margin))
    throw undefined_result(grid);
  vertex3d q = answer;
  if (std::fabs(q.y) > pi / 2.0)
    q.y = std::copysign(pi / 2.0, q.y);
  return q;
}

// An image 0.3 m east and 0.4 m north of the grid point is 0.5 m off and passes. A NaN image is
// refused through the negated test, while a grid point that is not finite skips the check.
vertex3d map_projection::pre_image_answer(const vertex3d& grid, const vertex3d& answer, const vertex3d& image)
{
  if (std::isfinite(grid.x) && std::isfinite(grid.y) && !(std::hypot(image.x - grid.x, image.y - grid.y) <= 1.0))
    throw undefined_result(grid);
  return answer;
}

vertex3d map_projection::apply_false_origin(const vertex3d& p, bool forward) const
{
  const vertex3d o = false_origin();
  return forward ? vertex3d{p.x + o.x, p.y + o.y, p.z} : vertex3d{p.x - o.x, p.y - o.y, p.z};
}

void set_required_parameters(projection_item& item, std::initializer_list<int32_t> ids)
{
  item.set_parameters.assign(item.set_parameters.size(), false);
  for (int32_t id : ids)
    if (id >= 0 && id < item.parameter_count)
      item.set_parameters[size_t(id)] = true;
}

projection_operation::projection_operation(const map_projection* projection, const operation* grid_correction)
    : operation(geographic_kind, projected_kind, std::string(), std::string(), operation_kind::map_projection)
{
  set_projection(projection);
  set_grid_correction(grid_correction);
}

// Goes through the setters so that the copy owns its own projection, inverse and correction and
// shares none with `other`.
projection_operation::projection_operation(const projection_operation& other) : operation(other)
{
  set_projection(other.projection_.get());
  set_grid_correction(other.grid_correction_.get());
}

void projection_operation::set_projection(const map_projection* projection)
{
  // `held_` serves only for this comparison and is never dereferenced.
  if (projection && projection == held_)
    return;
  inverse_.reset();
  projection_.reset();
  held_ = projection;
  if (!projection)
    return;
  projection_ = owned_copy(*projection);
  inverse_ = projection->inverse();
}

void projection_operation::set_grid_correction(const operation* correction)
{
  // Compared with the owned clone, not with the object it was cloned from, so passing that
  // original again makes a new clone.
  if (correction && correction == grid_correction_.get())
    return;
  grid_correction_ = correction ? correction->clone() : nullptr;
  if (grid_correction_)
    grid_correction_->set_owner(owner);
}

// `held_` has to be cleared too, or setting the same projection again would return early and leave
// the operation empty.
void projection_operation::reset()
{
  held_ = nullptr;
  projection_.reset();
  inverse_.reset();
  grid_correction_.reset();
}

void projection_operation::set_owner(operation_owner* o)
{
  owner = o;
  if (grid_correction_)
    grid_correction_->set_owner(o);
}

coordinate projection_operation::forward(const coordinate& input)
{
  if (!projection_)
    throw invalid_transformation(input.point);
  if (!source_matches(input))
  {
    return answer_invalid_input(input, target);
  }
  if (!needs_forward(input.point))
    return target;
  store(source, input.point);
  // With a recorder set, its `note` supplies the result in place of the projection. The correction
  // below reads `target`, so the projected point must be stored there first.
  store(target, recorder ? recorder->note(*this, true, input.point) : projection_->apply(input.point));
  if (grid_correction_)
  {
    const coordinate corrected = grid_correction_->forward(target);
    if (!corrected.holds_point())
    {
      // A point the correction grid does not cover is answered as flagged, never as a plane
      // position that merely lacks its correction.
      source.clear_status();
      target.point = corrected.point;
      target.status = corrected.status;
      return target;
    }
    store(target, corrected.point);
  }
  return target;
}

// Throws when no projection is set, as `forward` does. Input of another kind or reference is
// answered as invalid instead.
coordinate projection_operation::reverse(const coordinate& input)
{
  if (!inverse_)
    throw invalid_transformation(input.point);
  if (!target_matches(input))
  {
    return answer_invalid_input(input, source);
  }
  if (!needs_reverse(input.point))
    return source;
  store(target, input.point);
  // Without a correction the inverse gets the input as it came. With one it gets the uncorrected
  // grid point, while `target` keeps the caller's.
  vertex3d grid = input.point;
  if (grid_correction_)
  {
    const coordinate corrected = grid_correction_->reverse(target);
    if (!corrected.holds_point())
    {
      target.clear_status();
      source.point = corrected.point;
      source.status = corrected.status;
      return source;
    }
    grid = corrected.point;
  }
  return store(source, recorder ? recorder->note(*this, false, grid) : inverse_->apply(grid));
}

bool projection_operation::append_flat_form(bool forward, flat_steps* steps) const
{
  const transform* t = forward ? static_cast<const transform*>(projection_.get()) : inverse_.get();
  if (!t || grid_correction_)
    return false;
  // A null `steps` only asks whether a flat form exists; the answer is the same either way.
  if (steps)
    steps->push_back(t->clone());
  return true;
}

void projection_operation::clear_values()
{
  operation::clear_values();
  if (grid_correction_)
    grid_correction_->clear_values();
}

void projection_operation::set_datum_indices(int32_t datum)
{
  operation::set_datum_indices(datum);
  if (grid_correction_)
    grid_correction_->set_datum_indices(datum);
}

bool projection_operation::source_matches(const coordinate& c) const
{
  // The bit tells the kinds apart: `geographic_kind` 0x0112 has 0x02 set and 0x04 clear,
  // `projected_kind` 0x1014 the reverse.
  return (c.kind & 0x02) && source.same_reference(c);
}

bool projection_operation::target_matches(const coordinate& c) const
{
  return (c.kind & 0x04) && target.same_reference(c);
}

} // namespace Rux::geo2
