/*
 * Holds the numbers, units, ellipsoids and identity of a datum transformation and offers them as
 * parameters addressed by id, as numbers or as text. Most setters store a value, then mark its id
 * and pass on whether a notice is wanted. On top of this, transformation adds the datums at both
 * ends, and null_transformation is the case that leaves a point where it is.
 * transformation_definition owns one transformation and hands out its operations tagged with its
 * own datum names.
 */
#include "libraries/geo2/model/transformation.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "libraries/core/StringFunctions.h"
#include "libraries/geo2/model/parameter_text.h"

namespace Rux::geo2
{

namespace
{

namespace tp = transformation_parameter;

// Where a transformation keeps its identity and units among its parameters.
constexpr method_parameter_ids transformation_item_parameters = {{tp::name, tp::status, tp::authority_name,
                                                                  tp::authority_code, tp::method_authority_name,
                                                                  tp::method_authority_code},
                                                                 tp::linear_unit_name,
                                                                 tp::linear_unit_factor,
                                                                 tp::angular_unit_name,
                                                                 tp::angular_unit_factor,
                                                                 tp::scale_unit_name,
                                                                 tp::scale_unit_factor};

// The spacing of doubles at 1.0. A scale of this magnitude or less counts as zero, because its
// reciprocal would be useless.
constexpr double zero_scale = 2.220446049250313e-16;

} // namespace

transformation_item::transformation_item() : parameter_item(parameter_ids)
{}

transformation_item::transformation_item(int32_t kind, int32_t flags, double dx_, double dy_, double dz_, double scale_)
    : transformation_item()
{
  transformation_kind = kind;
  kind_flags = flags;
  dx = dx_;
  dy = dy_;
  dz = dz_;
  for (int32_t id : {tp::dx, tp::dy, tp::dz})
    mark(id, false);
  // Goes through the setter, which also computes the reciprocal. A scale of 0 is refused there and
  // leaves the initial value in place.
  set_scale(scale_, false);
}

transformation_item::transformation_item(int32_t kind, int32_t flags, const datum_ellipsoid& source,
                                         const datum_ellipsoid& target, double dx_, double dy_, double dz_,
                                         double scale_)
    : transformation_item(kind, flags, dx_, dy_, dz_, scale_)
{
  source_ellipsoid = source;
  target_ellipsoid = target;
  mark(tp::source_ellipsoid, false);
  mark(tp::target_ellipsoid, false);
}

// The reciprocal is worked out again from the other's scale, so 2 gives 0.5; a scale of 0 gives 1
// instead of a division by zero.
transformation_item::transformation_item(const transformation_item& other)
    : geodetic_method_item(other), parameter_item(other), source_ellipsoid(other.source_ellipsoid),
      target_ellipsoid(other.target_ellipsoid), transformation_kind(other.transformation_kind),
      kind_flags(other.kind_flags), dx(other.dx), dy(other.dy), dz(other.dz), scale(other.scale),
      scale_reciprocal(other.scale != 0.0 ? 1.0 / other.scale : 1.0), accuracy(other.accuracy), variant(other.variant),
      reserved(other.reserved)
{
  mark(tp::scale, false);
}

transformation_item& transformation_item::operator=(const transformation_item& other)
{
  if (&other == this)
    return *this;
  geodetic_method_item::operator=(other);
  parameter_item::operator=(other);
  source_ellipsoid = other.source_ellipsoid;
  target_ellipsoid = other.target_ellipsoid;
  transformation_kind = other.transformation_kind;
  kind_flags = other.kind_flags;
  dx = other.dx;
  dy = other.dy;
  dz = other.dz;
  accuracy = other.accuracy;
  variant = other.variant;
  reserved = other.reserved;
  // The setter renews the reciprocal together with the scale.
  set_scale(other.scale, false);
  // Comes last, when the fields above already hold their new values.
  parameters_changed();
  return *this;
}

void transformation_item::set_source_ellipsoid(const datum_ellipsoid& e, bool notify)
{
  source_ellipsoid = e;
  mark(tp::source_ellipsoid, notify);
}

void transformation_item::set_target_ellipsoid(const datum_ellipsoid& e, bool notify)
{
  target_ellipsoid = e;
  mark(tp::target_ellipsoid, notify);
}

void transformation_item::set_transformation_kind(int32_t k, bool notify)
{
  transformation_kind = k;
  mark(tp::transformation_kind, notify);
}

void transformation_item::set_kind_flags(int32_t flags, bool notify)
{
  kind_flags = flags;
  mark(tp::kind_flags, notify);
}

// Stores the three values before marking the first, so whoever receives the notice sees the
// complete new offset.
void transformation_item::set_offsets(double dx_, double dy_, double dz_, bool notify)
{
  dx = dx_;
  dy = dy_;
  dz = dz_;
  mark(tp::dx, false);
  mark(tp::dy, false);
  // One notice for the three, under the largest id that asks for one.
  int32_t notifying = -1;
  // A later hit overwrites an earlier one: if dx and dy are significant and dz is not, the notice
  // carries dy. With none significant the value stays -1 and no notice goes out, even when
  // `notify` is true.
  for (int32_t id : {tp::dx, tp::dy, tp::dz})
    if (is_significant(id))
      notifying = id;
  mark(tp::dz, false);
  if (notify && notifying >= 0)
    notify_parameter(notifying);
}

void transformation_item::set_scale(double value, bool notify)
{
  // Written as a negation so that NaN, for which each comparison is false, is refused along with
  // zero; the second test refuses infinity. A refused value changes neither the scale nor its
  // reciprocal and marks nothing. Negative scales pass.
  if (!(std::fabs(value) > zero_scale) || !std::isfinite(value))
    return;
  scale = value;
  // The two fields must change together, as the reciprocal is not checked against the scale later.
  scale_reciprocal = 1.0 / value;
  mark(tp::scale, notify);
}

void transformation_item::set_accuracy(double value, bool notify)
{
  accuracy = value;
  mark(tp::accuracy, notify);
}

void transformation_item::set_transformation_variant(int32_t value, bool notify)
{
  // An unchanged value causes neither a mark nor a notice, whereas the kind, flag and accuracy
  // setters mark their id each time.
  if (value == variant)
    return;
  variant = value;
  mark(tp::variant, notify);
}

void transformation_item::set_reserved_value(int32_t value, bool notify)
{
  if (value == reserved)
    return;
  reserved = value;
  mark(tp::reserved, notify);
}

// Ids that stand for no number, such as names and kinds, give 0.0.
double transformation_item::parameter_value(int32_t id) const
{
  switch (id)
  {
  case tp::dx: return dx;
  case tp::dy: return dy;
  case tp::dz: return dz;
  case tp::scale: return scale;
  case tp::accuracy: return accuracy;
  default: return 0.0;
  }
}

void transformation_item::set_parameter(int32_t id, double value, bool notify)
{
  switch (id)
  {
  // The offsets are set as a group, so the two that do not change are passed in with their present
  // values, and the three ids are marked together.
  case tp::dx: set_offsets(value, dy, dz, notify); break;
  case tp::dy: set_offsets(dx, value, dz, notify); break;
  case tp::dz: set_offsets(dx, dy, value, notify); break;
  case tp::scale: set_scale(value, notify); break;
  case tp::accuracy: set_accuracy(value, notify); break;
  default: break;
  }
}

// Tries three groups in turn: ids with a unit type are read as numbers, then the identity and unit
// ids are offered to set_method_parameter, and what remains is read as whole numbers.
void transformation_item::set_parameter(int32_t id, const std::string& text, bool notify)
{
  switch (parameter_unit_type(id))
  {
  case unit_type::linear:
  case unit_type::angular: set_parameter(id, number_or(text, 0.0), notify); return;
  // The fallback for the scale is 1.0 because set_scale would refuse 0 and silently keep the old
  // scale.
  case unit_type::scale: set_parameter(id, number_or(text, 1.0), notify); return;
  default: break;
  }
  if (set_method_parameter(*this, transformation_item_parameters, id, text))
    return;
  switch (id)
  {
  case tp::transformation_kind: set_transformation_kind(integer_or(text, 0), notify); break;
  case tp::kind_flags: set_kind_flags(integer_or(text, 0), notify); break;
  default: break; // the ellipsoids, the variant and the reserved value are not read from text
  }
}

bool transformation_item::has_parameter(int32_t id) const
{
  bool present = false;
  // `present` holds an answer just when the call returns true, that is, when the id is one of the
  // identity or unit parameters.
  if (method_parameter_present(*this, transformation_item_parameters, id, present))
    return present;
  switch (id)
  {
  case tp::source_ellipsoid:
  // The ellipsoids are plain members that exist in every item, so they count as present even if
  // they were never set.
  case tp::target_ellipsoid: return true;
  default: return parameter_item::has_parameter(id);
  }
}

std::string transformation_item::parameter_text(int32_t id) const
{
  std::string text;
  if (method_parameter_text(*this, transformation_item_parameters, id, text))
    return text;
  switch (id)
  {
  case tp::source_ellipsoid: return source_ellipsoid.name;
  case tp::target_ellipsoid: return target_ellipsoid.name;
  case tp::transformation_kind: return std::to_string(transformation_kind);
  case tp::kind_flags: return std::to_string(kind_flags);
  case tp::dx:
  case tp::dy:
  case tp::dz:
  case tp::accuracy: return Rux::to_string_fixed(parameter_value(id), 4);
  // Scales lie close to 1 and need the extra digits: with four decimals 1.0000042 would read
  // 1.0000.
  case tp::scale: return Rux::to_string_fixed(scale, 15);
  case tp::variant: return std::to_string(variant);
  case tp::reserved: return std::to_string(reserved);
  default: return "unknown parameter";
  }
}

// Gives the type of unit a parameter is measured in: 1 linear, 2 angular, 3 scale. Reading from
// text branches on this result, so an id that gets 0 here is not parsed as a floating-point number
// there.
unsigned transformation_item::parameter_unit_type(int32_t id) const
{
  switch (id)
  {
  case tp::dx:
  case tp::dy: return 2;
  case tp::dz:
  case tp::accuracy: return 1;
  case tp::scale: return 3;
  default: return 0;
  }
}

void transformation_item::set_default_units()
{
  // The high byte selects one unit and the units not selected keep their values. The low byte is
  // masked out, so 0x0203 selects the degree just as 0x0200 does.
  switch (kind_flags & 0xff00)
  {
  case 0x0100: angular_unit = unit_of_measure("radian", "rad", unit_type::angular, 1.0, 9101); break;
  case 0x0200: angular_unit = unit_of_measure::degree(); break;
  // A full circle has 400 grads, hence pi / 200 radians for one.
  case 0x0400: angular_unit = unit_of_measure("grad", "gon", unit_type::angular, pi / 200.0, 9105); break;
  case 0x1000: linear_unit = unit_of_measure::metre(); break;
  case 0x2000: linear_unit = unit_of_measure("foot", "ft", unit_type::linear, 0.3048, 9002); break;
  case 0x4000: linear_unit = unit_of_measure("US survey foot", "ftUS", unit_type::linear, 1200.0 / 3937.0, 9003); break;
  case 0x8000:
    linear_unit = unit_of_measure("survey unit", "", unit_type::linear, 1.0, 9000);
    linear_unit.set_authority("RUX", 9000);
    break;
  default: break;
  }
}

// Numbers are compared exactly, without tolerance, so an item holding a NaN is not even equal to
// itself. The reciprocal is left out because it follows from the scale.
bool transformation_item::operator==(const transformation_item& o) const
{
  return status == o.status && name == o.name && authority.code == o.authority.code &&
         authority.name == o.authority.name && method.name == o.method.name && method.authority == o.method.authority &&
         same_units(*this, o) && same_area(area, o.area) && source_ellipsoid == o.source_ellipsoid &&
         target_ellipsoid == o.target_ellipsoid && transformation_kind == o.transformation_kind &&
         kind_flags == o.kind_flags && dx == o.dx && dy == o.dy && dz == o.dz && scale == o.scale &&
         accuracy == o.accuracy && variant == o.variant && reserved == o.reserved;
}

transformation::transformation(const transformation& other)
    : operation_builder(other), transformation_item(other), source_datum(other.source_datum),
      target_datum(other.target_datum), first_option(other.first_option), second_option(other.second_option)
{}

// The operation_builder base is not assigned, so this object keeps its own builder state.
transformation& transformation::operator=(const transformation& other)
{
  if (&other == this)
    return *this;
  transformation_item::operator=(other);
  source_datum = other.source_datum;
  target_datum = other.target_datum;
  first_option = other.first_option;
  second_option = other.second_option;
  return *this;
}

// Ellipsoids and datums are swapped together, since otherwise each datum would be paired with the
// ellipsoid of the other end. Offsets and scale stay as they are.
void transformation::reverse()
{
  std::swap(source_ellipsoid, target_ellipsoid);
  source_datum.swap(target_datum);
}

// A name stored with the method wins over the one derived from the variant.
std::string transformation::method_name() const
{
  if (!method.name.empty())
    return method.name;
  return variant_name();
}

geo2::authority transformation::method_authority() const
{
  // Both parts are required: a code without a name, or a name with code -1, falls through to EPSG
  // and the built-in method code. Code 0 counts as set.
  if (method.authority.code >= 0 && !method.authority.name.empty())
    return geo2::authority(method.authority.name, method.authority.code);
  return geo2::authority("EPSG", method_code());
}

// Writes the point to both ends, so they agree whichever direction ran last. Just the point is
// taken from the input; the other fields of source and target keep their values, and the status
// bit is added without clearing others.
coordinate null_transformation_operation::forward(const coordinate& input)
{
  source.point = input.point;
  target.point = input.point;
  source.status |= status_holds_point;
  target.status |= status_holds_point;
  return target;
}

coordinate null_transformation_operation::reverse(const coordinate& input)
{
  source.point = input.point;
  target.point = input.point;
  source.status |= status_holds_point;
  target.status |= status_holds_point;
  // The end that a reverse step leads to is the source, so that one is returned where forward
  // returns the target.
  return source;
}

// Zero offsets and scale 1 describe no movement. The coordinate kind is kept in kind_flags, from
// where create_operation takes it back as 16 bits.
null_transformation::null_transformation(uint16_t coordinate_kind)
    : transformation(transformation_kind::null, coordinate_kind, 0.0, 0.0, 0.0, 1.0)
{}

std::unique_ptr<operation> null_transformation::create_operation() const
{
  return std::make_unique<null_transformation_operation>(0, static_cast<uint16_t>(kind_flags), std::string(),
                                                         std::string());
}

} // namespace Rux::geo2

namespace Rux::geo2
{

// Clones the transformation, so the two definitions can be changed and destroyed independently; a
// missing one stays missing.
transformation_definition::transformation_definition(const transformation_definition& other)
    : geodetic_item(other), source_datum(other.source_datum), target_datum(other.target_datum),
      transformation_(other.transformation_ ? other.transformation_->clone() : nullptr)
{}

transformation_definition& transformation_definition::operator=(const transformation_definition& other)
{
  if (&other == this)
    return *this;
  geodetic_item::operator=(other);
  source_datum = other.source_datum;
  target_datum = other.target_datum;
  // The clone is made before the old transformation is released, so if cloning throws the old one
  // is still there.
  transformation_ = other.transformation_ ? other.transformation_->clone() : nullptr;
  return *this;
}

bool transformation_definition::is_implicit() const
{
  // One implicit part is enough to make the whole definition implicit.
  return geodetic_item::is_implicit() || (transformation_ && transformation_->is_implicit());
}

// Names "A" and "B" give the name "A to B". An empty target clears the name, while an empty source
// with a target given leaves the present name untouched.
void transformation_definition::set_datum_names(const std::string& source, const std::string& target)
{
  source_datum.set_name(source);
  target_datum.set_name(target);
  if (target.empty())
    set_name(std::string());
  else if (!source.empty())
    set_name(source + " to " + target);
}

// Passes the indices on so that definition and transformation agree. set_transformation does not
// do this for a transformation that arrives later, so set the transformation first.
void transformation_definition::set_datum_indices(int32_t source, int32_t target)
{
  source_datum.set_index(source);
  target_datum.set_index(target);
  if (transformation_)
  {
    transformation_->source_datum.set_index(source);
    transformation_->target_datum.set_index(target);
  }
}

// With `copy` true the caller keeps `t` and a clone is stored. Otherwise ownership passes to this
// object, so `t` must come from new and have no other owner. Null removes the present
// transformation.
void transformation_definition::set_transformation(transformation* t, bool copy)
{
  // Resetting the pointer to the object it already owns would delete that object and leave the
  // pointer dangling.
  if (t == transformation_.get())
    return;
  if (copy)
    transformation_ = t ? t->clone() : nullptr;
  else
    transformation_.reset(t);
}

// Both levels turn round together; otherwise the tags written from the datum names here would
// contradict the direction of the transformation.
void transformation_definition::reverse()
{
  source_datum.swap(target_datum);
  if (transformation_)
    transformation_->reverse();
}

operation* transformation_definition::get_operation()
{
  if (!transformation_)
    return nullptr;
  operation* op = transformation_->get_operation();
  if (op)
  {
    // The tags are written at each call, so the operation follows a datum that was renamed or
    // swapped since the last one.
    op->set_source_tag(source_datum.name);
    op->set_target_tag(target_datum.name);
  }
  return op;
}

// Unlike get_operation, this hands the caller ownership of the operation; the tags are copied in
// by the same rule, and without a transformation the result is null.
std::unique_ptr<operation> transformation_definition::create_operation() const
{
  if (!transformation_)
    return nullptr;
  std::unique_ptr<operation> op = transformation_->create_operation();
  if (op)
  {
    op->set_source_tag(source_datum.name);
    op->set_target_tag(target_datum.name);
  }
  return op;
}

// Passes on what the transformation holds and leaves the tags alone, so after a rename they are
// refreshed by get_operation and not by this call.
operation* transformation_definition::cached_operation() const
{
  return transformation_ ? transformation_->cached_operation() : nullptr;
}

} // namespace Rux::geo2
