/*
 * Shifts a point between two datums by evaluating a polynomial at its geographic position.
 * forward() and reverse() turn the input into geographic coordinates with one datum conversion,
 * run polynomial_step(), and leave through the other conversion. With a height operation present,
 * the height is worked out through that instead. The conversions are fetched from the owner on
 * first use, so an owner must be set before either direction can run. The source and target sides
 * keep the last converted pair for reuse.
 */
#include "libraries/geo2/operations/transformation_poly_operation.h"

#include <cmath>
#include <limits>

#include "libraries/geo2/transformations/polynomial_transformation.h"

namespace Rux::geo2
{

namespace
{
constexpr double poly_scale_zero = 2.220446049250313e-16;
constexpr uint16_t poly_side_kind = 0x1011;
constexpr uint16_t poly_geographic_kind = 0x0112;
} // namespace

// The tolerance can be derived from polynomial_kind here because that member is declared first and
// already holds its default 0x0112. Any other kind has to be set through set_polynomial_kind()
// afterwards.
transformation_poly_operation::transformation_poly_operation(transform* polynomial_, transform* origin_offset_,
                                                             double input_scale_, double output_divisor_,
                                                             const area_of_use_double& area_,
                                                             transformation_matrix_operation* height_operation_)
    : transformation_operation(operation_kind::transformation_poly, poly_side_kind, std::string(), std::string()),
      polynomial(polynomial_), origin_offset(origin_offset_), input_scale(input_scale_),
      output_divisor(output_divisor_), tolerance(polynomial_tolerance(polynomial_kind)), area(area_),
      height_operation(height_operation_)
{}

// The transforms and the height operation are cloned. The two conversions start out null, and the
// copy fetches its own through ensure_conversions().
transformation_poly_operation::transformation_poly_operation(const transformation_poly_operation& other)
    : transformation_operation(other), polynomial_kind(other.polynomial_kind),
      polynomial(other.polynomial ? other.polynomial->clone() : nullptr),
      origin_offset(other.origin_offset ? other.origin_offset->clone() : nullptr), input_scale(other.input_scale),
      output_divisor(other.output_divisor), tolerance(other.tolerance), area(other.area),
      height_operation(other.height_operation ? owned_copy(*other.height_operation) : nullptr)
{}

void transformation_poly_operation::reset()
{
  polynomial.reset();
  origin_offset.reset();
  height_operation.reset();
  source_conversion.reset();
  target_conversion.reset();
}

void transformation_poly_operation::set_owner(operation_owner* o)
{
  operation::set_owner(o);
  if (height_operation)
    height_operation->set_owner(o);
}

// The tolerance is compared with differences in the polynomial's own unit, so it has to change
// together with the kind.
void transformation_poly_operation::set_polynomial_kind(uint16_t kind_flags)
{
  polynomial_kind = kind_flags;
  tolerance = polynomial_tolerance(kind_flags);
}

void transformation_poly_operation::set_polynomial(transform* polynomial_, transform* origin_offset_)
{
  polynomial.reset(polynomial_);
  origin_offset.reset(origin_offset_);
}

void transformation_poly_operation::set_source_datum_index(int32_t datum)
{
  operation::set_source_datum_index(datum);
  if (height_operation)
    height_operation->set_source_datum_index(datum);
  if (source_conversion)
    source_conversion->set_source_datum_index(datum);
}

void transformation_poly_operation::set_source_tag(const std::string& tag)
{
  operation::set_source_tag(tag);
  if (height_operation)
    height_operation->set_source_tag(tag);
  if (source_conversion)
    source_conversion->set_source_tag(tag);
}

// The conversion of this end has its geographic side as source, which is why the target datum goes
// into its source index.
void transformation_poly_operation::set_target_datum_index(int32_t datum)
{
  operation::set_target_datum_index(datum);
  if (height_operation)
    height_operation->set_target_datum_index(datum);
  if (target_conversion)
    target_conversion->set_source_datum_index(datum);
}

void transformation_poly_operation::set_target_tag(const std::string& tag)
{
  operation::set_target_tag(tag);
  if (height_operation)
    height_operation->set_target_tag(tag);
  if (target_conversion)
    target_conversion->set_source_tag(tag);
}

void transformation_poly_operation::clear_values()
{
  operation::clear_values();
  if (height_operation)
    height_operation->clear_values();
  if (source_conversion)
    source_conversion->clear_values();
  if (target_conversion)
    target_conversion->clear_values();
}

// An area without a name or with reversed bounds is ignored: shift_at() does not clamp and heights
// are not averaged. West 170 with east -170, for instance, switches it off.
bool transformation_poly_operation::area_applies() const
{
  return !area.name.empty() && area.west <= area.east && area.south <= area.north;
}

bool transformation_poly_operation::inside_area(const vertex3d& p) const
{
  return p.x >= area.west && p.x <= area.east && p.y >= area.south && p.y <= area.north;
}

vertex3d transformation_poly_operation::shift_at(const vertex3d& p) const
{
  vertex3d q = p;
  if (area_applies())
  {
    // Outside the area the polynomial is evaluated at the nearest edge, but the shift is still
    // added to the real position. With east at 8, a point at x = 10 gets the shift for x = 8 and
    // ends at 10 + dx.
    q.x = std::min(std::max(q.x, area.west), area.east);
    q.y = std::min(std::max(q.y, area.south), area.north);
  }
  if (origin_offset)
    q = origin_offset->apply(q);
  // A scale or divisor of practically zero counts as not given, so the default 0.0 leaves the
  // values unscaled.
  if (std::fabs(input_scale) > poly_scale_zero)
  {
    q.x *= input_scale;
    q.y *= input_scale;
  }
  if (!polynomial)
    throw invalid_transformation(p);
  double dx = 0.0;
  double dy = 0.0;
  vertex3d r;
  // With bit 0x2 set, as in the default kind 0x0112, the polynomial takes y before x and returns
  // the y shift first.
  if (polynomial_kind & 0x2)
  {
    r = polynomial->apply({q.y, q.x, q.z});
    dy = r.x;
    dx = r.y;
  }
  else
  {
    r = polynomial->apply(q);
    dx = r.x;
    dy = r.y;
  }
  if (std::fabs(output_divisor) > poly_scale_zero)
  {
    dx /= output_divisor;
    dy /= output_divisor;
  }
  // z is the polynomial's own output, not a shift added to p.z.
  return {p.x + dx, p.y + dy, r.z};
}

coordinate transformation_poly_operation::polynomial_step(const coordinate& c, bool forward_direction) const
{
  coordinate w = c;
  w.convert_angle_unit(uint16_t(polynomial_kind));
  if ((w.kind & kind_bits::unit_mask) != (polynomial_kind & kind_bits::unit_mask))
    throw invalid_transformation(c.point);
  if (forward_direction)
  {
    w.point = shift_at(w.point);
    if (target_conversion)
    {
      w.datum_index = target_conversion->target.datum_index;
      w.datum_name = target_conversion->target.datum_name;
    }
    w.status = status_holds_point;
  }
  else
  {
    // Reverse looks for the q that shift_at() carries onto t. The first d is the whole shift at t;
    // later ones are what the image of q still misses t by. If the shift were a tenth of x and t =
    // 11, d = 1.1 gives q = 9.9, whose image 10.89 leaves d = -0.11, so q becomes 10.01, then
    // 9.999, closing in on 10.
    const vertex3d t = w.point;
    vertex3d r = shift_at(t);
    vertex3d d{r.x - t.x, r.y - t.y, r.z - t.z};
    vertex3d q = t;
    bool converged = false;
    for (int step = 0; step < max_reverse_steps; ++step)
    {
      q = {q.x - d.x, q.y - d.y, q.z - d.z};
      r = shift_at(q);
      d = {r.x - t.x, r.y - t.y, r.z - t.z};
      if (std::fabs(d.x) < tolerance && std::fabs(d.y) < tolerance)
      {
        converged = true;
        break;
      }
    }
    if (source_conversion)
    {
      w.datum_index = source_conversion->target.datum_index;
      w.datum_name = source_conversion->target.datum_name;
    }
    // When the steps run out, an estimate within ten tolerances is still accepted. The negated
    // test also sends NaN differences to the failure branch, because comparisons with NaN are
    // false.
    if (converged)
    {
      w.point = q;
      w.status = status_holds_point;
    }
    else if (!(std::fabs(d.x) < 10.0 * tolerance && std::fabs(d.y) < 10.0 * tolerance))
    {
      // A diverging estimate must not pass for a result.
      const double nan = std::numeric_limits<double>::quiet_NaN();
      w.point = {nan, nan, nan};
      w.status = status_not_converged;
      return w;
    }
    else
    {
      w.point = q;
      w.status = status_holds_point;
    }
  }
  w.convert_angle_unit(c.kind);
  return w;
}

// The conversions are clones, so running them leaves the owner's operations untouched. One already
// present is kept; one that cannot be found stays null, which makes forward() and reverse() throw.
void transformation_poly_operation::ensure_conversions()
{
  if (!owner)
    return;
  if (!source_conversion)
    if (operation* op = owner->find_operation(operation_kind::geodetic_datum, poly_geographic_kind, source.datum_index))
      source_conversion = op->clone();
  if (!target_conversion)
    if (operation* op = owner->find_operation(operation_kind::geodetic_datum, poly_geographic_kind, target.datum_index))
      target_conversion = op->clone();
}

// Needs both conversions and the height operation. side is the operation's unchanged input,
// shifted the polynomial's geographic result on the other datum; the height is read after moving
// side across with the matrix.
double transformation_poly_operation::height_through_matrix(const coordinate& side, const coordinate& shifted,
                                                            bool forward_direction)
{
  operation& h = *height_operation;
  operation& to_conv = forward_direction ? *target_conversion : *source_conversion;
  operation& from_conv = forward_direction ? *source_conversion : *target_conversion;
  coordinate r = forward_direction ? h.forward(side) : h.reverse(side);
  r.datum_index = to_conv.target.datum_index;
  r.datum_name = to_conv.target.datum_name;
  r = to_conv.reverse(r);
  const double height = r.point.z;
  // The area is held in the polynomial's angular unit.
  coordinate in_area_units = shifted;
  in_area_units.convert_angle_unit(polynomial_kind);
  if (!area_applies() || inside_area(in_area_units.point))
    return height;
  // Outside the area the shift is clamped; the height is averaged with the one the other way gives.
  r.point = {shifted.point.x, shifted.point.y, height};
  r = to_conv.forward(r);
  r = forward_direction ? h.reverse(r) : h.forward(r);
  r.datum_index = from_conv.target.datum_index;
  r.datum_name = from_conv.target.datum_name;
  r = from_conv.reverse(r);
  // Half of the round trip's height difference is added: with height 100, a shifted height of 50
  // and 48 coming back, the result is 101.
  return height + (shifted.point.z - r.point.z) * 0.5;
}

coordinate transformation_poly_operation::forward(const coordinate& input)
{
  ensure_conversions();
  if (!source_conversion || !target_conversion)
    throw invalid_transformation(input.point);
  if (!source_matches(input))
    return answer_invalid_input(input, target);
  if (!needs_forward(input.point))
    return target;
  coordinate w = source_conversion->reverse(input);
  w = polynomial_step(w, true);
  if (!w.holds_point())
  {
    target.point = w.point;
    target.status = w.status;
    source.status = 0;
    return target;
  }
  // The matrix step starts from the original input, since w is already geographic and shifted;
  // only the height of w is replaced.
  if (height_operation)
    w.point.z = height_through_matrix(input, w, true);
  w = target_conversion->forward(w);
  // Both sides are set only now: a failure above leaves no stale pair behind.
  source.point = input.point;
  source.status = status_holds_point;
  return store(target, w.point);
}

coordinate transformation_poly_operation::reverse(const coordinate& input)
{
  ensure_conversions();
  if (!source_conversion || !target_conversion)
    throw invalid_transformation(input.point);
  if (!target_matches(input))
    return answer_invalid_input(input, source);
  if (!needs_reverse(input.point))
    return source;
  coordinate w = target_conversion->reverse(input);
  w = polynomial_step(w, false);
  // A reverse that did not converge arrives here with NaN coordinates. Source takes them with
  // their status, and target loses its status so that the two do not pass for a matching pair.
  if (!w.holds_point())
  {
    source.point = w.point;
    source.status = w.status;
    target.status = 0;
    return source;
  }
  if (height_operation)
    w.point.z = height_through_matrix(input, w, false);
  w = source_conversion->forward(w);
  target.point = input.point;
  target.status = status_holds_point;
  return store(source, w.point);
}

} // namespace Rux::geo2
