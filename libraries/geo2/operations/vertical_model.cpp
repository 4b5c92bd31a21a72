/*
 * Builds and compares the height operations behind a vertical datum. A geoid_model hands the
 * building to the geoid it owns; that geoid makes its height model on first need, clones the
 * operation found there, and the geoid_model stamps its datum's index and name on the clone. A
 * fixed offset builds a plain shift instead. Operations are cached in the operation_builder base,
 * so code here that changes what an operation was built from also calls drop_operation, or the old
 * one would go on being served. Copies take over parameters, not cached operations.
 */
#include "libraries/geo2/operations/vertical_model.h"

#include <limits>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/operations/fixed_shift_operation.h"
#include "libraries/geo2/operations/geoid_registry.h"

namespace Rux::geo2
{

namespace
{

// NaN marks the offset as unset because it is the one value unequal to itself, which is what
// is_valid tests; 0.0 stays usable as a real offset.
constexpr double unset_offset = std::numeric_limits<double>::quiet_NaN();

std::unique_ptr<geoid> geoid_copy(const geoid* g)
{
  return g ? g->clone() : nullptr;
}

} // namespace

// ---- geoid ----

geoid& geoid::operator=(const geoid& other)
{
  if (&other == this)
    return *this;
  grid_model_item::operator=(other);
  layer_name_ = other.layer_name_;
  // Both were made from the old parameters; the next ensure_height_model creates a height model
  // from the new ones.
  drop_operation();
  height_model_.reset();
  return *this;
}

// An unlisted unit gives 0, and apply_input_kind writes that 0 to the operation as well.
uint16_t geoid::input_kind(int32_t grid_unit)
{
  switch (grid_unit)
  {
  case grid_unit_radians: return 0x112;
  case grid_unit_degrees:
  case grid_unit_seconds: return 0x212;
  case grid_unit_metres:
  case grid_unit_units: return 0x1014;
  default: return 0;
  }
}

void geoid::apply_input_kind() const
{
  if (!height_model_)
    return;
  if (operation* op = height_model_->get_operation())
  {
    // The grid and TIN operations work geographic degrees in radians and convert their input.
    uint16_t kind = input_kind(coordinate_unit_code());
    if (kind & kind_bits::degree)
      kind = uint16_t((kind & ~kind_bits::degree) | kind_bits::radian);
    op->source.kind = kind;
  }
}

// Const because building an operation is what triggers the load; the result goes into a mutable
// member. A null result is not remembered, so each later call tries again.
void geoid::ensure_height_model() const
{
  if (height_model_)
    return;
  height_model_ = create_height_model();
  apply_input_kind();
}

std::unique_ptr<operation> geoid::create_operation() const
{
  ensure_height_model();
  if (!height_model_)
    return nullptr;
  // The geoid's own cache holds a clone; the height model keeps its loaded data.
  operation* op = height_model_->get_operation();
  return op ? op->clone() : nullptr;
}

// Asking for the kind loads nothing: it stays 0 until an operation has been built or reload has
// run.
int32_t geoid::built_kind() const
{
  return height_model_ ? height_model_->built_kind() : 0;
}

void geoid::reload()
{
  drop_operation();
  height_model_.reset();
  ensure_height_model();
}

// Keeps the loaded height model and only relabels its input kind; the cached clone goes because it
// carries the old kind. Data is opened afresh by reload, not here.
void geoid::parameters_changed()
{
  drop_operation();
  apply_input_kind();
}

// ---- vertical_model ----

vertical_model::vertical_model(int32_t variant) : vertical_model(variant, std::string(), -1)
{}

vertical_model::vertical_model(int32_t variant, const std::string& datum_name, int32_t datum_index)
{
  set_variant(variant, false);
  datum.set_name(datum_name);
  datum.index = datum_index;
  datum.authority.code = -1;
}

// Only the name reaches the reference datum. Its index stays -1, so equals has to match such a
// model by name.
vertical_model::vertical_model(int32_t variant, const geodetic_item& datum_item)
    : vertical_model(variant, datum_item.name, -1)
{
  set_name(datum_item.name);
  status = datum_item.status;
  authority = datum_item.authority;
  area = datum_item.area;
}

// The operation_builder base starts empty, so the copy builds its own operation when asked.
vertical_model::vertical_model(const vertical_model& other)
    : operation_builder(), grid_model_item(other), datum(other.datum)
{}

vertical_model& vertical_model::operator=(const vertical_model& other)
{
  if (&other == this)
    return *this;
  grid_model_item::operator=(other);
  datum = other.datum;
  drop_operation();
  return *this;
}

// A shared index other than -1 settles it, whatever the names. Otherwise non-empty names must
// match: indices 5 and 7, both named "A", are equal, while two unnamed models with index -1 are
// not.
bool vertical_model::equals(const vertical_model& other) const
{
  if (variant() != other.variant())
    return false;
  if (datum.index != -1 && datum.index == other.datum.index)
    return true;
  return !datum.name.empty() && datum.name == other.datum.name;
}

Rux::geo2::authority vertical_model::method_authority() const
{
  if (method.authority.code < 0 || method.authority.name.empty())
    return Rux::geo2::authority("EPSG", method_code());
  return Rux::geo2::authority(method.authority.name, method.authority.code);
}

// Zero, negative and NaN accuracies all fail the comparison and yield the default.
double vertical_model::accuracy() const
{
  const double own = transformation_accuracy();
  return own > 0.0 ? own : grid_default_accuracy_m;
}

void vertical_model::reset()
{
  set_variant(grid_model_default, false);
  datum = authorized_index_item();
  datum.authority.code = -1;
  drop_operation();
}

// ---- fixed_vertical_offset ----

fixed_vertical_offset::fixed_vertical_offset() : vertical_model(grid_model_fixed_height_offset), offset(unset_offset)
{}

fixed_vertical_offset::fixed_vertical_offset(double offset_m, const std::string& datum_name, int32_t datum_index)
    : vertical_model(grid_model_fixed_height_offset, datum_name, datum_index), offset(offset_m)
{}

// The factor converts to metres: 10 with a factor of 0.3048 is stored as 3.048.
fixed_vertical_offset::fixed_vertical_offset(double value, const unit_of_measure& unit, const std::string& datum_name,
                                             int32_t datum_index)
    : fixed_vertical_offset(value * unit.factor, datum_name, datum_index)
{}

fixed_vertical_offset& fixed_vertical_offset::operator=(const fixed_vertical_offset& other)
{
  vertical_model::operator=(other);
  offset = other.offset;
  return *this;
}

// An offset of 2.5 gives a shift of -2.5 in height, so 100 above the ellipsoid becomes 97.5. An
// unset offset builds nothing.
std::unique_ptr<operation> fixed_vertical_offset::create_operation() const
{
  if (!is_valid())
    return nullptr;
  // Forward takes an ellipsoidal height to the datum: the offset is subtracted.
  return std::make_unique<fixed_shift_operation>(vertex3d{0.0, 0.0, -offset}, datum.name, datum.index);
}

int32_t fixed_vertical_offset::built_kind() const
{
  return is_valid() ? operation_kind::fixed_shift : operation_kind::null;
}

// Offsets are compared without tolerance: 2.5 and 2.5000001 differ.
bool fixed_vertical_offset::equals(const vertical_model& other) const
{
  const auto* o = dynamic_cast<const fixed_vertical_offset*>(&other);
  // A NaN offset fails the comparison, so an unset offset equals nothing.
  return o && vertical_model::equals(other) && std::abs(offset - o->offset) <= 0.0;
}

void fixed_vertical_offset::reset()
{
  offset = unset_offset;
  vertical_model::reset();
}

// ---- geoid_model ----

geoid_model::geoid_model() : vertical_model(grid_model_geoid)
{}

geoid_model::geoid_model(const grid_model_item& parameters, const std::string& datum_name, int32_t datum_index,
                         int32_t variant)
    : vertical_model(variant, datum_name, datum_index),
      geoid_(geoid_evaluator_registry::instance().create_geoid_evaluator(parameters))
{}

geoid_model::geoid_model(const geoid* g, const std::string& datum_name, int32_t datum_index, int32_t variant)
    : vertical_model(variant, datum_name, datum_index), geoid_(geoid_copy(g))
{}

geoid_model::geoid_model(const geoid_model& other) : vertical_model(other), geoid_(geoid_copy(other.geoid_.get()))
{}

geoid_model& geoid_model::operator=(const geoid_model& other)
{
  if (&other == this)
    return *this;
  vertical_model::operator=(other);
  geoid_ = geoid_copy(other.geoid_.get());
  return *this;
}

// The geoid knows only its grid, so the datum's labels are added here. They land on a fresh clone,
// leaving the geoid's own operation unlabelled.
std::unique_ptr<operation> geoid_model::create_operation() const
{
  if (!geoid_)
    return nullptr;
  std::unique_ptr<operation> op = geoid_->create_operation();
  if (op)
  {
    op->set_datum_indices(datum.index);
    op->set_tags(datum.name);
  }
  return op;
}

int32_t geoid_model::built_kind() const
{
  return geoid_ ? geoid_->built_kind() : 0;
}

// The geoids are compared only when both models hold one; otherwise variant and datum decide.
bool geoid_model::equals(const vertical_model& other) const
{
  const auto* o = dynamic_cast<const geoid_model*>(&other);
  if (!o || !vertical_model::equals(other))
    return false;
  if (geoid_ && o->geoid_)
    return geoid_->equals(*o->geoid_);
  return true;
}

// The geoid's figure comes first, then the model's own, then the grid default.
double geoid_model::accuracy() const
{
  if (geoid_)
  {
    const double a = geoid_->transformation_accuracy();
    if (a > 0.0)
      return a;
  }
  return vertical_model::accuracy();
}

void geoid_model::set_geoid(const grid_model_item& parameters)
{
  if (geoid_ && geoid_->model_code() == parameters.model_code())
    return;
  drop_operation();
  geoid_ = geoid_evaluator_registry::instance().create_geoid_evaluator(parameters);
}

void geoid_model::set_geoid(const geoid* g, bool force)
{
  if (force && g == geoid_.get())
    return;
  drop_operation();
  // The clone is complete before the old geoid is released, so g may point to the geoid held here.
  geoid_ = geoid_copy(g);
}

std::string geoid_model::name() const
{
  if (geoid_ && !geoid_->name.empty())
    return geoid_->name;
  return datum.name;
}

// Without a geoid the model is no longer valid and create_operation returns null until set_geoid
// supplies one.
void geoid_model::reset()
{
  geoid_.reset();
  vertical_model::reset();
}

} // namespace Rux::geo2
