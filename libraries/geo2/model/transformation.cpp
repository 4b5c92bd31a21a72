#include "libraries/geo2/model/transformation.h"

#include <cstdlib>
#include <utility>

#include "libraries/util/StringFunctions.h"

namespace Rux::geo2
{

namespace
{

enum : int32_t
{
  tp_name = 0,
  tp_status = 1,
  tp_authority_name = 2,
  tp_authority_code = 3,
  tp_method_authority_name = 4,
  tp_method_authority_code = 5,
  tp_source_ellipsoid = 6,
  tp_target_ellipsoid = 8,
  tp_transformation_kind = 10,
  tp_kind_flags = 11,
  tp_dx = 12,
  tp_dy = 13,
  tp_dz = 14,
  tp_scale = 15,
  tp_linear_unit_name = 16,
  tp_linear_unit_factor = 17,
  tp_angular_unit_name = 18,
  tp_angular_unit_factor = 19,
  tp_scale_unit_name = 20,
  tp_scale_unit_factor = 21,
  tp_transformation_accuracy = 22,
  tp_variant = 23,
  tp_reserved = 24,
};

} // namespace

transformation_item::transformation_item() : parameter_item(parameter_ids)
{
  set_default_units();
}

double transformation_item::parameter_value(int32_t id) const
{
  switch (id)
  {
  case tp_status: return status;
  case tp_authority_code: return authority.code;
  case tp_method_authority_code: return method.authority.code;
  case tp_transformation_kind: return transformation_kind;
  case tp_kind_flags: return kind_flags;
  case tp_dx: return dx;
  case tp_dy: return dy;
  case tp_dz: return dz;
  case tp_scale: return scale;
  case tp_linear_unit_factor: return linear_unit.factor;
  case tp_angular_unit_factor: return angular_unit.factor;
  case tp_scale_unit_factor: return scale_unit.factor;
  case tp_transformation_accuracy: return accuracy;
  case tp_variant: return variant;
  case tp_reserved: return reserved;
  default: return 0.0;
  }
}

void transformation_item::set_parameter(int32_t id, double value, bool notify)
{
  switch (id)
  {
  case tp_status: status = static_cast<status_type_t>(value); break;
  case tp_authority_code: authority.code = static_cast<int32_t>(value); break;
  case tp_method_authority_code: method.authority.code = static_cast<int32_t>(value); break;
  case tp_transformation_kind: transformation_kind = static_cast<int32_t>(value); break;
  case tp_kind_flags: kind_flags = static_cast<int32_t>(value); break;
  case tp_dx: dx = value; break;
  case tp_dy: dy = value; break;
  case tp_dz: dz = value; break;
  case tp_scale:
    scale = value;
    scale_reciprocal = value != 0.0 ? 1.0 / value : 1.0;
    break;
  case tp_linear_unit_factor: set_linear_unit(linear_unit.name, value); break;
  case tp_angular_unit_factor: set_angular_unit(angular_unit.name, value); break;
  case tp_scale_unit_factor: set_scale_unit(scale_unit.name, value); break;
  case tp_transformation_accuracy: accuracy = value; break;
  case tp_variant: variant = static_cast<int32_t>(value); break;
  case tp_reserved: reserved = static_cast<int32_t>(value); break;
  default: return;
  }
  mark_parameter(id, notify);
}

void transformation_item::set_parameter(int32_t id, const std::string& text, bool notify)
{
  switch (id)
  {
  case tp_name: set_name(text); break;
  case tp_authority_name: authority.set_name(text); break;
  case tp_method_authority_name: method.authority.set_name(text); break;
  case tp_linear_unit_name: set_linear_unit(text, linear_unit.factor); break;
  case tp_angular_unit_name: set_angular_unit(text, angular_unit.factor); break;
  case tp_scale_unit_name: set_scale_unit(text, scale_unit.factor); break;
  case tp_source_ellipsoid:
  case tp_target_ellipsoid:
  case 7:
  case 9:
    return;
  default:
    set_parameter(id, std::strtod(text.c_str(), nullptr), notify);
    return;
  }
  mark_parameter(id, notify);
}

std::string transformation_item::parameter_text(int32_t id) const
{
  switch (id)
  {
  case tp_name: return name;
  case tp_authority_name: return authority.name;
  case tp_method_authority_name: return method.authority.name;
  case tp_source_ellipsoid: return source_ellipsoid.name;
  case tp_target_ellipsoid: return target_ellipsoid.name;
  case tp_linear_unit_name: return linear_unit.name;
  case tp_angular_unit_name: return angular_unit.name;
  case tp_scale_unit_name: return scale_unit.name;
  case tp_status:
  case tp_authority_code:
  case tp_method_authority_code:
  case tp_transformation_kind:
  case tp_kind_flags:
  case tp_variant:
  case tp_reserved:
    return std::to_string(static_cast<int64_t>(parameter_value(id)));
  case tp_dx:
  case tp_dy:
  case tp_dz:
  case tp_transformation_accuracy:
    return Rux::to_string_fixed(parameter_value(id), 4);
  case tp_scale:
  case tp_linear_unit_factor:
  case tp_angular_unit_factor:
  case tp_scale_unit_factor:
    return Rux::to_string_fixed(parameter_value(id), 15);
  default:
    return "unknown parameter";
  }
}

unsigned transformation_item::parameter_unit_type(int32_t id) const
{
  switch (id)
  {
  case tp_dx:
  case tp_dy: return 2;
  case tp_dz:
  case tp_transformation_accuracy: return 1;
  case tp_scale: return 3;
  default: return 0;
  }
}

transformation::transformation(int32_t kind, int32_t coordinate_kind, const authorized_index_item* source_ref,
                               const authorized_index_item* target_ref, const datum_ellipsoid* source_ell,
                               const datum_ellipsoid* target_ell, const char* item_name, double accuracy_value,
                               double scale_value)
{
  transformation_kind = kind;
  kind_flags = coordinate_kind;
  if (source_ref)
    source_datum = *source_ref;
  if (target_ref)
    target_datum = *target_ref;
  if (source_ell)
    source_ellipsoid = *source_ell;
  if (target_ell)
    target_ellipsoid = *target_ell;
  if (item_name)
    set_name(item_name);
  accuracy = accuracy_value;
  scale = scale_value;
  scale_reciprocal = scale_value != 0.0 ? 1.0 / scale_value : 1.0;
}

transformation::transformation(const transformation& other)
  : operation_builder(other), transformation_item(other), source_datum(other.source_datum),
    target_datum(other.target_datum)
{
}

void transformation::reverse()
{
  std::swap(source_ellipsoid, target_ellipsoid);
  std::swap(source_datum, target_datum);
  drop_operation();
}

std::string transformation::method_name() const
{
  if (!method.name.empty())
    return method.name;
  return variant_name();
}

geo2::authority transformation::method_authority() const
{
  if (method.authority.code >= 0 && !method.authority.name.empty())
    return geo2::authority(method.authority.name, method.authority.code);
  return geo2::authority("EPSG", method_code());
}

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
  return source;
}

null_transformation::null_transformation(uint16_t coordinate_kind)
  : transformation(transformation_kind::null, coordinate_kind, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0, 1.0)
{
}

operation* null_transformation::create_operation() const
{
  return new null_transformation_operation(0, static_cast<uint16_t>(kind_flags), std::string(), std::string());
}

} // namespace Rux::geo2

namespace Rux::geo2
{

transformation_definition::transformation_definition(const transformation_definition& other)
  : source_datum_name(other.source_datum_name), source_datum_index(other.source_datum_index),
    target_datum_name(other.target_datum_name), target_datum_index(other.target_datum_index),
    transformation_(other.transformation_ ? other.transformation_->clone() : nullptr)
{
}

transformation_definition& transformation_definition::operator=(const transformation_definition& other)
{
  if (&other == this)
    return *this;
  source_datum_name = other.source_datum_name;
  source_datum_index = other.source_datum_index;
  target_datum_name = other.target_datum_name;
  target_datum_index = other.target_datum_index;
  transformation_.reset(other.transformation_ ? other.transformation_->clone() : nullptr);
  return *this;
}

void transformation_definition::set_datum_names(const std::string& source, const std::string& target)
{
  source_datum_name = source;
  target_datum_name = target;
}

void transformation_definition::set_datum_indices(int32_t source, int32_t target)
{
  source_datum_index = source;
  target_datum_index = target;
  if (transformation_)
  {
    transformation_->source_datum.index = source;
    transformation_->target_datum.index = target;
  }
}

void transformation_definition::set_transformation(transformation* t, bool copy)
{
  if (t == transformation_.get())
    return;
  transformation_.reset(copy && t ? t->clone() : t);
}

void transformation_definition::reverse()
{
  std::swap(source_datum_name, target_datum_name);
  std::swap(source_datum_index, target_datum_index);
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
    op->set_source_tag(source_datum_name);
    op->set_target_tag(target_datum_name);
  }
  return op;
}

operation* transformation_definition::cached_operation() const
{
  return transformation_ ? transformation_->cached_operation() : nullptr;
}

} // namespace Rux::geo2
