/*
 * Holds the description of a grid model both as typed fields and as parameters addressed by
 * number. Text from a parameter list passes through set_parameter, which parses it and hands most
 * ids to the typed setters; those store the field and mark its id. In the other direction,
 * parameters collects the ids that has_parameter reports, with their texts. Format, unit code and
 * units are linked, so the order in which they are set matters. Copying, assignment and comparison
 * list the fields by hand and must be kept in step with them.
 */
#include "libraries/geo2/model/grid_model_item.h"

#include <cmath>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/parameter_text.h"
#include "libraries/core/StringFunctions.h"

namespace Rux::geo2
{

namespace p = grid_model_parameter;

// Where a grid model keeps its identity among its parameters.
constexpr identity_parameter_ids grid_model_identity = {
    p::name, p::status, p::authority_name, p::authority_code, p::method_authority_name, p::method_authority_code};

namespace
{

constexpr double grid_zero_epsilon = 2.220446049250313e-16;
constexpr double area_epsilon = 1.5696105811844187e-05;

// Tells a value that was never given from a small real one: 1e-12 already counts as non-zero.
bool is_zero(double v)
{
  return std::fabs(v) <= grid_zero_epsilon;
}

// A unit counts as stated only with both a name and a usable factor. The unnamed units from the
// default constructor therefore count as absent.
bool named_with_factor(const unit_of_measure& u)
{
  return u.factor > unit_epsilon && !u.name.empty();
}

// Each edge may differ by about 0.0009 degrees. Longitudes are compared as plain numbers, so edges
// at -pi and pi are different. A NaN edge makes the areas unequal.
bool grid_same_area(const area_of_use_radians& a, const area_of_use_radians& b)
{
  return std::fabs(a.west - b.west) <= area_epsilon && std::fabs(a.south - b.south) <= area_epsilon &&
         std::fabs(a.east - b.east) <= area_epsilon && std::fabs(a.north - b.north) <= area_epsilon;
}

// Texts from WKT and catalogues: "nan" and "inf" are not numbers of a model either.
double grid_number_or(const std::string& text, double fallback)
{
  const double v = Rux::to_double(text, fallback);
  return std::isfinite(v) ? v : fallback;
}

// Accepts both kinds of separator whatever the platform. A path that ends in a separator gives an
// empty string.
std::string last_path_element(const std::string& path)
{
  const size_t at = path.find_last_of("/\\");
  return at == std::string::npos ? path : path.substr(at + 1);
}

} // namespace

// The constructors that take a name or a variant delegate here, so their own values are laid over
// these defaults. Nothing is marked at this stage.
grid_model_item::grid_model_item()
    : parameter_item(p::count), maximum_value_(grid_max_value_m), transformation_accuracy_(grid_default_accuracy_m)
{
  // A model's units are unnamed until its format or a caller states them.
  position_unit = unit_of_measure(1.0, unit_type::none);
  value_unit = unit_of_measure(1.0, unit_type::none);
}

// Notification is off, since nobody can be watching an object still under construction.
grid_model_item::grid_model_item(const std::string& name, int32_t code) : grid_model_item()
{
  set_name(name);
  set_model_code(code, false);
}

// A variant of 0 is stored but not marked, so it does not pass for a value someone gave. The
// ellipsoid is marked whatever it holds.
grid_model_item::grid_model_item(int32_t variant, const datum_ellipsoid& e) : grid_model_item()
{
  variant_ = variant;
  if (variant != 0)
    mark(p::variant, false);
  set_ellipsoid(e, false);
}

grid_model_item::grid_model_item(int32_t variant, int32_t kind) : grid_model_item()
{
  variant_ = variant;
  if (variant != 0)
    mark(p::variant, false);
  set_shift_kind(kind, false);
}

grid_model_item::grid_model_item(const grid_model_item& other)
    : geodetic_model_item(other), parameter_item(other), maximum_value_(other.maximum_value_),
      transformation_accuracy_(other.transformation_accuracy_)
{
  copy_fields(other);
}

// Shared by the copy constructor and the assignment. A field added to the class must be added here
// as well, or copies will silently lack it.
void grid_model_item::copy_fields(const grid_model_item& other)
{
  ellipsoid_ = other.ellipsoid_;
  target_ellipsoid_ = other.target_ellipsoid_;
  source_datum_name_ = other.source_datum_name_;
  target_datum_name_ = other.target_datum_name_;
  model_text_ = other.model_text_;
  model_folder_ = other.model_folder_;
  model_file_ = other.model_file_;
  grid_format_ = other.grid_format_;
  coordinate_unit_code_ = other.coordinate_unit_code_;
  shift_kind_ = other.shift_kind_;
  interpolation_ = other.interpolation_;
  auxiliary_shift_word_ = other.auxiliary_shift_word_;
  data_mask_ = other.data_mask_;
  maximum_value_ = other.maximum_value_;
  transformation_accuracy_ = other.transformation_accuracy_;
  variant_ = other.variant_;
  model_code_ = other.model_code_;
  // A zero third factor means "never given"; the triple is taken only when it was.
  if (!is_zero(other.scale_factors_[2]))
  {
    scale_factors_ = other.scale_factors_;
    mark(p::scale_factor, false);
  }
}

grid_model_item& grid_model_item::operator=(const grid_model_item& other)
{
  if (this == &other)
    return *this;
  set_name(other.name);
  status = other.status;
  set_authority(other.authority);
  method = other.method;
  unit_of_measure::assign(position_unit, other.position_unit);
  unit_of_measure::assign(value_unit, other.value_unit);
  area = other.area;
  // This is the data member of parameter_item, not the method of the same name below, hence the
  // qualified name. It is copied before copy_fields, which may add a mark of its own that a later
  // copy would overwrite.
  parameter_item::set_parameters = other.parameter_item::set_parameters;
  copy_fields(other);
  // Called once, when the fields are in place, so a listener does not meet a half-assigned model.
  // The marks made in copy_fields are quiet for the same reason.
  parameters_changed();
  return *this;
}

// The value unit follows the position unit only while it has no name or usable factor of its own.
// A value unit the caller has already stated survives a change of coordinate unit.
void grid_model_item::set_coordinate_unit(const unit_of_measure& unit)
{
  model_units_item::set_position_unit(unit);
  if (!named_with_factor(value_unit))
    model_units_item::set_value_unit(linear_unit_or_metre(position_unit));
}

void grid_model_item::set_value_unit(const unit_of_measure& unit)
{
  model_units_item::set_value_unit(unit);
}

// Unlike set_coordinate_unit, this replaces a value unit that was already stated. The position
// unit must be set first, because the value unit is derived from it, and coordinate_unit_code_
// must already hold the wanted code.
void grid_model_item::set_default_units()
{
  model_units_item::set_position_unit(grid_unit_to_unit(coordinate_unit_code_));
  model_units_item::set_value_unit(linear_unit_or_metre(position_unit));
}

void grid_model_item::set_default_area()
{
  set_world_area();
}

// ---- The generic parameter interface ----

double grid_model_item::parameter_value(int32_t id) const
{
  // Only the numeric parameters answer here. Text parameters and unknown ids give 0.0, so a zero
  // does not show whether a parameter exists; has_parameter does. Of the scale triple only the
  // third factor is visible.
  switch (id)
  {
  case p::scale_factor: return scale_factors_[2];
  case p::data_mask: return data_mask_;
  case p::maximum_value: return maximum_value_;
  case p::transformation_accuracy: return transformation_accuracy_;
  default: return 0.0;
  }
}

void grid_model_item::set_parameter(int32_t id, double value, bool notify)
{
  switch (id)
  {
  // Replaces the third factor and keeps the other two. A value of zero is turned away by
  // set_scale_factors, so the triple and its mark stay as they were.
  case p::scale_factor: set_scale_factors({scale_factors_[0], scale_factors_[1], value}, notify); break;
  case p::data_mask: set_data_mask(value, notify); break;
  case p::maximum_value: set_maximum_value(value, notify); break;
  case p::transformation_accuracy: set_transformation_accuracy(value, notify); break;
  default: break;
  }
}

void grid_model_item::set_parameter(int32_t id, const std::string& text, bool notify)
{
  // Numeric ids are parsed here and sent to the numeric overload. Text that is no finite number
  // becomes 0 for lengths and angles.
  if (is_linear_parameter(id) || is_angular_parameter(id))
  {
    set_parameter(id, grid_number_or(text, 0.0), notify);
    return;
  }
  // A bad scale text becomes 1, which changes nothing when multiplied; 0 would be ignored by
  // set_scale_factors.
  if (is_scale_parameter(id))
  {
    set_parameter(id, grid_number_or(text, 1.0), notify);
    return;
  }
  switch (id)
  {
  case p::model_code: set_model_code(text, notify); break;
  // The identity texts belong to the base classes, so these cases write the inherited members
  // directly and do the marking themselves.
  case p::name:
    set_name(text);
    mark(id, notify);
    break;
  case p::status:
    set_status(Rux::to_int(text, 0));
    mark(id, notify);
    break;
  case p::authority_name:
    authority.set_name(text);
    mark(id, notify);
    break;
  case p::authority_code:
    authority.code = Rux::to_int(text, 0);
    mark(id, notify);
    break;
  case p::method_authority_name:
    method.authority.set_name(text);
    mark(id, notify);
    break;
  case p::method_authority_code:
    method.authority.code = Rux::to_int(text, 0);
    mark(id, notify);
    break;
  case p::ellipsoid: set_ellipsoid(text, notify); break;
  case p::source_ellipsoid: set_source_ellipsoid(text, notify); break;
  case p::target_ellipsoid: set_target_ellipsoid(text, notify); break;
  case p::source_datum_name: set_source_datum_name(text, notify); break;
  case p::target_datum_name: set_target_datum_name(text, notify); break;
  case p::model_text: set_model_text(text, notify); break;
  case p::model_folder: set_model_folder(text, notify); break;
  case p::model_file: set_model_file(text, notify); break;
  case p::file_format: set_grid_format(text, notify); break;
  case p::coordinate_unit_code: set_coordinate_unit_code(text, notify); break;
  case p::shift_kind: set_shift_kind(text, notify); break;
  case p::interpolation: set_interpolation(text, notify); break;
  // Renames the unit only. It bypasses set_coordinate_unit, so the factor, coordinate_unit_code_
  // and the value unit stay as they are. The unit counts as present once its factor is usable too.
  case p::coordinate_unit_name:
    position_unit.set_name(text);
    mark(id, notify);
    break;
  case p::value_unit_name:
    value_unit.set_name(text);
    mark(id, notify);
    break;
  case p::coordinate_unit_factor:
  case p::value_unit_factor: {
    const double f = grid_number_or(text, 1.0);
    // A zero factor would make conversions meaningless, so the old one is kept: "0.3048" is
    // stored, unreadable text gives 1.0, and "0" changes nothing.
    if (std::fabs(f) > unit_epsilon)
      (id == p::coordinate_unit_factor ? position_unit : value_unit).factor = f;
    mark(id, notify);
    break;
  }
  case p::variant: set_variant(text, notify); break;
  default: break;
  }
}

bool grid_model_item::has_parameter(int32_t id) const
{
  bool present = false;
  // The helper's return value says whether id belongs to the identity group; the answer itself
  // arrives in present. A false return only means that the search goes on below.
  if (identity_parameter_present(*this, *this, grid_model_identity, id, present))
    return present;
  switch (id)
  {
  // Presence of units is judged from the units themselves and not from marks, because a format or
  // a unit code can fill them without marking these ids.
  case p::coordinate_unit_name:
  case p::coordinate_unit_factor: return named_with_factor(position_unit);
  case p::value_unit_name:
  case p::value_unit_factor: return named_with_factor(value_unit);
  default: return parameter_item::has_parameter(id);
  }
}

std::string grid_model_item::parameter_text(int32_t id) const
{
  std::string text;
  if (identity_parameter_text(*this, *this, grid_model_identity, id, text))
    return text;
  switch (id)
  {
  // Uses the accessor and not the field, so a code held only by the authority is written out too.
  case p::model_code: return Rux::to_string(model_code());
  case p::ellipsoid:
  case p::source_ellipsoid: return ellipsoid_.name;
  case p::target_ellipsoid: return target_ellipsoid_.name;
  case p::source_datum_name: return source_datum_name_;
  case p::target_datum_name: return target_datum_name_;
  case p::model_text: return model_text_;
  case p::model_folder: return model_folder_;
  case p::model_file: return model_file_;
  case p::file_format: return grid_format_text();
  case p::coordinate_unit_code: return coordinate_unit_text();
  case p::shift_kind: return shift_kind_text();
  case p::interpolation: return interpolation_text();
  // Factors get 15 decimals because they multiply large coordinates; the metric values below make
  // do with 4.
  case p::scale_factor: return Rux::to_string_fixed(scale_factors_[2], 15);
  case p::data_mask: return Rux::to_string_fixed(data_mask_, 4);
  case p::maximum_value: return Rux::to_string_fixed(maximum_value_, 4);
  case p::coordinate_unit_name: return position_unit.name;
  case p::coordinate_unit_factor: return Rux::to_string_fixed(position_unit.factor, 15);
  case p::value_unit_name: return value_unit.name;
  case p::value_unit_factor: return Rux::to_string_fixed(value_unit.factor, 15);
  case p::transformation_accuracy: return Rux::to_string_fixed(transformation_accuracy_, 4);
  case p::variant: return model_type_name(variant_);
  default: return "unknown parameter";
  }
}

// Covers the parameters that parameter_value can return. Unit names, codes and even the unit
// factors themselves count as having no unit.
unsigned grid_model_item::parameter_unit_type(int32_t id) const
{
  switch (id)
  {
  case p::scale_factor: return unit_type::scale;
  case p::data_mask:
  case p::maximum_value:
  case p::transformation_accuracy: return unit_type::linear;
  default: return unit_type::none;
  }
}

bool grid_model_item::is_significant(int32_t id) const
{
  return id == p::ellipsoid || id == p::source_ellipsoid || id == p::target_ellipsoid || id == p::model_folder ||
         id == p::model_file;
}

// ---- Specific accessors ----

int32_t grid_model_item::model_code() const
{
  // An explicit code wins. Otherwise a non-negative authority code serves, but only under the one
  // authority name tested here; with any other authority the answer is 0, meaning no code.
  if (model_code_ != 0)
    return model_code_;
  if (authority.code >= 0 && authority.name == "RUX")
    return authority.code;
  return 0;
}

void grid_model_item::set_model_code(int32_t code, bool notify)
{
  model_code_ = code;
  // The authority is filled in only while its code is negative, so an authority stated earlier is
  // kept when the model code changes.
  if (authority.code < 0)
    set_authority("RUX", code);
  mark(p::model_code, notify);
}

void grid_model_item::set_model_code(const std::string& text, bool notify)
{
  set_model_code(Rux::to_int(text, 0), notify);
}

void grid_model_item::set_ellipsoid(const datum_ellipsoid& e, bool notify)
{
  ellipsoid_ = e;
  mark(p::ellipsoid, notify);
}

void grid_model_item::set_ellipsoid(const std::string& n, bool notify)
{
  set_ellipsoid(datum_ellipsoid::from_name(n), notify);
}

// Writes the same field as set_ellipsoid and differs only in the id it marks. The later of the two
// calls therefore decides the ellipsoid, and both ids read back the same name.
void grid_model_item::set_source_ellipsoid(const datum_ellipsoid& e, bool notify)
{
  ellipsoid_ = e;
  mark(p::source_ellipsoid, notify);
}

void grid_model_item::set_source_ellipsoid(const std::string& n, bool notify)
{
  set_source_ellipsoid(datum_ellipsoid::from_name(n), notify);
}

void grid_model_item::set_target_ellipsoid(const datum_ellipsoid& e, bool notify)
{
  target_ellipsoid_ = e;
  mark(p::target_ellipsoid, notify);
}

void grid_model_item::set_target_ellipsoid(const std::string& n, bool notify)
{
  set_target_ellipsoid(datum_ellipsoid::from_name(n), notify);
}

void grid_model_item::set_source_datum_name(const std::string& text, bool notify)
{
  source_datum_name_ = text;
  mark(p::source_datum_name, notify);
}

void grid_model_item::set_target_datum_name(const std::string& text, bool notify)
{
  target_datum_name_ = text;
  mark(p::target_datum_name, notify);
}

void grid_model_item::set_model_text(const std::string& text, bool notify)
{
  model_text_ = text;
  mark(p::model_text, notify);
}

void grid_model_item::set_model_folder(const std::string& text, bool notify)
{
  model_folder_ = text;
  mark(p::model_folder, notify);
}

void grid_model_item::set_model_file(const std::string& text, bool notify)
{
  model_file_ = text;
  mark(p::model_file, notify);
}

std::string grid_model_item::grid_format_text() const
{
  return grid_format_name(grid_format_);
}

// Sets off a chain: the format fixes the unit code, the code fixes the position unit, and that may
// supply the value unit. A coordinate unit that should differ from the format's own must be set
// after this call. Only file_format is marked here.
void grid_model_item::set_grid_format(int32_t format, bool notify)
{
  grid_format_ = format;
  coordinate_unit_code_ = grid_format_unit(format);
  set_coordinate_unit(grid_unit_to_unit(coordinate_unit_code_));
  mark(p::file_format, notify);
}

void grid_model_item::set_grid_format(const std::string& n, bool notify)
{
  set_grid_format(grid_format_from_name(n), notify);
}

std::string grid_model_item::coordinate_unit_text() const
{
  return grid_unit_name(coordinate_unit_code_);
}

void grid_model_item::set_coordinate_unit_code(int32_t code, bool notify)
{
  coordinate_unit_code_ = code;
  set_coordinate_unit(grid_unit_to_unit(code));
  mark(p::coordinate_unit_code, notify);
}

void grid_model_item::set_coordinate_unit_code(const std::string& n, bool notify)
{
  set_coordinate_unit_code(grid_unit_from_name(n), notify);
}

// Runs the other way from the overload that takes a code: the unit is stored as given and the code
// is derived from it. The caller's own name and factor are thus not replaced by those belonging to
// the code.
void grid_model_item::set_coordinate_unit_code(const unit_of_measure& unit, bool notify)
{
  set_coordinate_unit(unit);
  coordinate_unit_code_ = grid_unit_from_unit(unit);
  mark(p::coordinate_unit_code, notify);
}

std::string grid_model_item::shift_kind_text() const
{
  return shift_kind_name(shift_kind_);
}

void grid_model_item::set_shift_kind(int32_t kind, bool notify)
{
  shift_kind_ = kind;
  mark(p::shift_kind, notify);
}

void grid_model_item::set_shift_kind(const std::string& n, bool notify)
{
  set_shift_kind(shift_kind_from_name(n), notify);
}

std::string grid_model_item::interpolation_text() const
{
  return interpolation_name(interpolation_);
}

void grid_model_item::set_interpolation(int32_t m, bool notify)
{
  interpolation_ = m;
  mark(p::interpolation, notify);
}

void grid_model_item::set_interpolation(const std::string& n, bool notify)
{
  set_interpolation(interpolation_from_name(n), notify);
}

void grid_model_item::set_scale_factors(const scale_triple& factors, bool notify)
{
  // Zero in the third place is reserved for "never given", which copy_fields relies on, so {1, 1,
  // 0} is dropped without a mark. The first two factors are not examined.
  if (is_zero(factors[2]))
    return;
  scale_factors_ = factors;
  mark(p::scale_factor, notify);
}

void grid_model_item::set_data_mask(double value, bool notify)
{
  // The mask is a switch: any value other than zero means "the process-wide mask value".
  data_mask_ = is_zero(value) ? 0.0 : grid_mask_value;
  mark(p::data_mask, notify);
}

// The only setter that can store a scaled mask: on with factor 2 stores twice grid_mask_value,
// whereas the one-value overload stores grid_mask_value itself. A factor of 0 has the same effect
// as off.
void grid_model_item::set_data_mask(bool on, double factor, bool notify)
{
  data_mask_ = on ? grid_mask_value * factor : 0.0;
  mark(p::data_mask, notify);
}

void grid_model_item::set_maximum_value(double value, bool notify)
{
  maximum_value_ = value;
  mark(p::maximum_value, notify);
}

void grid_model_item::set_transformation_accuracy(double value, bool notify)
{
  transformation_accuracy_ = value;
  mark(p::transformation_accuracy, notify);
}

void grid_model_item::set_variant(int32_t v, bool notify)
{
  // Setting the variant already held does nothing, not even a mark, whereas set_shift_kind marks
  // on each call.
  if (v == variant_)
    return;
  variant_ = v;
  mark(p::variant, notify);
}

void grid_model_item::set_variant(const std::string& n, bool notify)
{
  set_variant(model_type_from_name(n), notify);
}

// Marked under shift_kind because parameter_text has no entry for this word. Copies and operator==
// carry it, but a list made by parameters does not.
void grid_model_item::set_auxiliary_shift_word(int32_t word, bool notify)
{
  auxiliary_shift_word_ = word;
  mark(p::shift_kind, notify);
}

// ---- Further operations ----

std::string grid_model_item::model_file_path() const
{
  return Rux::join_path(model_folder_, model_file_);
}

// Only the file name is taken from the path; the folder comes from the settings search for that
// directory kind. The stored folder can therefore differ from the one in the path. On false the
// model is unchanged.
bool grid_model_item::set_model_file_from_path(const std::string& path, int32_t directory_kind)
{
  if (!is_vertical_model_file(path))
    return false;
  const std::string file = last_path_element(path);
  const std::string folder = settings::find_folder(file, directory_kind);
  if (folder.empty())
    return false;
  // Both setters are quiet so that the pair is announced once, after file and folder agree.
  set_model_file(file, false);
  set_model_folder(folder, false);
  parameters_changed();
  return true;
}

bool grid_model_item::set_geoid_model_file_from_path(const std::string& path)
{
  return set_model_file_from_path(path, directory_geoid);
}

bool grid_model_item::set_shift_model_file_from_path(const std::string& path)
{
  return set_model_file_from_path(path, directory_shift);
}

int32_t grid_model_item::interpolation_index() const
{
  return interpolation_ == interpolation_spline ? 0 : -1;
}

// Walks the ids from 0 to count - 1, so the list is in id order, and an id outside that range
// would never be written. Parameters that are not present are left out.
grid_model_item::parameter_list grid_model_item::parameters() const
{
  parameter_list out;
  for (int32_t id = 0; id < p::count; ++id)
    if (has_parameter(id))
      out.emplace_back(id, parameter_text(id));
  return out;
}

void grid_model_item::set_parameters(const parameter_list& list)
{
  // Entries are applied in list order and later ones win: a file_format after a
  // coordinate_unit_code resets the unit. Parameters missing from the list keep their values, and
  // no notification is sent.
  for (const auto& [id, text] : list)
    set_parameter(id, text, false);
}

// Units and area are compared with a tolerance, but scale factors, mask, maximum and accuracy must
// match exactly. The casts restrict the ellipsoid comparison to the base class part. The raw
// model_code_ is compared, not the fallback that model_code() offers.
bool grid_model_item::operator==(const grid_model_item& o) const
{
  return status == o.status && name == o.name && authority.code == o.authority.code &&
         authority.name == o.authority.name && method.alias == o.method.alias && method.name == o.method.name &&
         method.authority.code == o.method.authority.code && method.authority.name == o.method.authority.name &&
         position_unit.is_equivalent(o.position_unit, unit_epsilon) &&
         value_unit.is_equivalent(o.value_unit, unit_epsilon) && grid_same_area(area, o.area) &&
         static_cast<const geo2::ellipsoid&>(ellipsoid_) == o.ellipsoid_ &&
         static_cast<const geo2::ellipsoid&>(target_ellipsoid_) == o.target_ellipsoid_ &&
         model_folder_ == o.model_folder_ && model_file_ == o.model_file_ && grid_format_ == o.grid_format_ &&
         coordinate_unit_code_ == o.coordinate_unit_code_ && shift_kind_ == o.shift_kind_ &&
         interpolation_ == o.interpolation_ && auxiliary_shift_word_ == o.auxiliary_shift_word_ &&
         scale_factors_ == o.scale_factors_ && data_mask_ == o.data_mask_ && maximum_value_ == o.maximum_value_ &&
         transformation_accuracy_ == o.transformation_accuracy_ && variant_ == o.variant_ &&
         model_code_ == o.model_code_;
}

// ---- grid_model_parameters ----

grid_model_parameters::grid_model_parameters(const parameter_list& list)
{
  // The default constructor of the base has already run, so parameters missing from the list keep
  // their defaults.
  set_parameters(list);
}

// The code -1 marks the item: being non-zero, it is returned by model_code() as it stands, without
// falling back on the authority.
grid_model_parameters grid_model_parameters::invalid()
{
  grid_model_parameters item;
  item.set_model_code(-1, false);
  return item;
}

} // namespace Rux::geo2
