/*
 * Keeps one model description in private fields and offers them in two ways: typed getters and
 * setters for code that knows the field, and numbered ids with double or text values for code that
 * only moves parameters about. Setters with a notify argument let the caller choose whether a
 * change is announced, and the private mark helper passes the id and that choice on to the
 * parameter base. A whole description travels as a list of id and text pairs through parameters
 * and set_parameters. The derived parameter set at the end has the same fields but an empty change
 * hook.
 */
#pragma once
// The description of a geoid, height-correction, fixed-offset or grid/TIN
// shift model: which file holds it, in which format, with which coordinate
// unit, interpolation, ellipsoids, mask and limits, plus name, authority and
// area of use. It is also a parameter set of 28 numbered parameters that the
// WKT reader and writer, the model catalogues and the front ends move in and
// out as text, and it remembers which parameters were ever given.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/parameter_item.h"

namespace Rux::geo2
{

namespace grid_model_parameter
{
// The ids run from 0 to 27 without gaps. They key the pairs of a parameter_list, so renumbering
// one changes the meaning of every list already built with the old number.
inline constexpr int32_t model_code = 0;
inline constexpr int32_t name = 1;
inline constexpr int32_t status = 2;
inline constexpr int32_t authority_name = 3;
inline constexpr int32_t authority_code = 4;
inline constexpr int32_t method_authority_name = 5;
inline constexpr int32_t method_authority_code = 6;
// This id and source_ellipsoid are separate numbers, but the getters ellipsoid() and
// source_ellipsoid() return the same field. Only the target has its own storage.
inline constexpr int32_t ellipsoid = 7;
inline constexpr int32_t source_ellipsoid = 8;
inline constexpr int32_t target_ellipsoid = 9;
inline constexpr int32_t source_datum_name = 10;
inline constexpr int32_t target_datum_name = 11;
inline constexpr int32_t model_text = 12;
inline constexpr int32_t model_folder = 13;
inline constexpr int32_t model_file = 14;
inline constexpr int32_t file_format = 15;
inline constexpr int32_t coordinate_unit_code = 16;
inline constexpr int32_t shift_kind = 17;
inline constexpr int32_t interpolation = 18;
inline constexpr int32_t scale_factor = 19;
inline constexpr int32_t data_mask = 20;
inline constexpr int32_t maximum_value = 21;
inline constexpr int32_t coordinate_unit_name = 22;
inline constexpr int32_t coordinate_unit_factor = 23;
inline constexpr int32_t value_unit_name = 24;
inline constexpr int32_t value_unit_factor = 25;
inline constexpr int32_t transformation_accuracy = 26;
inline constexpr int32_t variant = 27;
// One past the highest id. A new parameter takes this number and raises the count by one.
inline constexpr int32_t count = 28;
} // namespace grid_model_parameter

// A geodetic model item whose units and area default as a grid model's do.
class grid_model_item : public geodetic_model_item, public parameter_item<grid_model_parameter_id_t>
{
public:
  using parameter_list = std::vector<std::pair<int32_t, std::string>>;
  using scale_triple = std::array<double, 3>;

  grid_model_item();
  grid_model_item(const std::string& name, int32_t model_code);
  grid_model_item(int32_t variant, const datum_ellipsoid& ellipsoid);
  // Both arguments are plain integers, so swapping them still compiles. The variant comes first,
  // as in the constructor above.
  grid_model_item(int32_t variant, int32_t shift_kind);
  // Declaring the copy operations suppresses the implicit move operations, so moving an item of
  // this class copies it.
  grid_model_item(const grid_model_item& other);
  grid_model_item& operator=(const grid_model_item& other);
  ~grid_model_item() override = default;

  virtual void set_coordinate_unit(const unit_of_measure& unit);
  // Overriding one overload hides the base's other overloads of the same name, which is why the
  // using declaration follows.
  void set_value_unit(const unit_of_measure& unit) override;
  using model_units_item::set_value_unit;
  void set_default_units() override;
  void set_default_area() override;

  // The generic parameter interface.
  double parameter_value(int32_t id) const override;
  // The two overloads differ only in the type of the value. A string literal selects the text
  // form, a number the double form.
  void set_parameter(int32_t id, double value, bool notify) override;
  void set_parameter(int32_t id, const std::string& text, bool notify) override;
  bool has_parameter(int32_t id) const override;
  std::string parameter_text(int32_t id) const override;
  unsigned parameter_unit_type(int32_t id) const override;
  bool is_significant(int32_t id) const override;

  int32_t model_code() const;
  void set_model_code(int32_t code, bool notify);
  void set_model_code(const std::string& text, bool notify);

  datum_ellipsoid ellipsoid() const { return ellipsoid_; }
  // Returns the same field as ellipsoid(), so an item used with one ellipsoid and an item used as
  // the source side of a shift read alike.
  datum_ellipsoid source_ellipsoid() const { return ellipsoid_; }
  datum_ellipsoid target_ellipsoid() const { return target_ellipsoid_; }
  void set_ellipsoid(const datum_ellipsoid& e, bool notify);
  void set_ellipsoid(const std::string& name, bool notify);
  void set_source_ellipsoid(const datum_ellipsoid& e, bool notify);
  void set_source_ellipsoid(const std::string& name, bool notify);
  void set_target_ellipsoid(const datum_ellipsoid& e, bool notify);
  void set_target_ellipsoid(const std::string& name, bool notify);

  std::string source_datum_name() const { return source_datum_name_; }
  std::string target_datum_name() const { return target_datum_name_; }
  std::string model_text() const { return model_text_; }
  std::string model_folder() const { return model_folder_; }
  std::string model_file() const { return model_file_; }
  void set_source_datum_name(const std::string& text, bool notify);
  void set_target_datum_name(const std::string& text, bool notify);
  void set_model_text(const std::string& text, bool notify);
  void set_model_folder(const std::string& text, bool notify);
  void set_model_file(const std::string& text, bool notify);

  int32_t grid_format() const { return grid_format_; }
  std::string grid_format_text() const;
  void set_grid_format(int32_t format, bool notify);
  void set_grid_format(const std::string& name, bool notify);

  int32_t coordinate_unit_code() const { return coordinate_unit_code_; }
  std::string coordinate_unit_text() const;
  void set_coordinate_unit_code(int32_t code, bool notify);
  void set_coordinate_unit_code(const std::string& name, bool notify);
  void set_coordinate_unit_code(const unit_of_measure& unit, bool notify);

  int32_t shift_kind() const { return shift_kind_; }
  std::string shift_kind_text() const;
  void set_shift_kind(int32_t kind, bool notify);
  void set_shift_kind(const std::string& name, bool notify);

  int32_t interpolation() const { return interpolation_; }
  std::string interpolation_text() const;
  void set_interpolation(int32_t method, bool notify);
  void set_interpolation(const std::string& name, bool notify);

  scale_triple scale_factors() const { return scale_factors_; }
  // The three factors are set together and share the one scale_factor id; there is no id for a
  // single component.
  void set_scale_factors(const scale_triple& factors, bool notify);

  double data_mask() const { return data_mask_; }
  void set_data_mask(double value, bool notify);
  // Told apart from the form above by the number of arguments, so leaving out notify here does not
  // fail to compile but selects the other overload.
  void set_data_mask(bool on, double factor, bool notify);

  double maximum_value() const { return maximum_value_; }
  void set_maximum_value(double value, bool notify);
  double transformation_accuracy() const { return transformation_accuracy_; }
  void set_transformation_accuracy(double value, bool notify);

  int32_t variant() const { return variant_; }
  void set_variant(int32_t variant, bool notify);
  void set_variant(const std::string& name, bool notify);

  // This field has no id in grid_model_parameter, so it has to be read and set through these two
  // methods by name.
  int32_t auxiliary_shift_word() const { return auxiliary_shift_word_; }
  void set_auxiliary_shift_word(int32_t word, bool notify);

  std::string model_file_path() const;
  bool set_model_file_from_path(const std::string& path, int32_t directory_kind);
  bool set_geoid_model_file_from_path(const std::string& path);
  bool set_shift_model_file_from_path(const std::string& path);
  // Asks model_code() instead of reading the field. Only -1 means invalid: a code of 0 or -2 still
  // counts as a valid model.
  bool is_valid_model() const { return model_code() != -1; }
  int32_t interpolation_index() const;

  parameter_list parameters() const;
  void set_parameters(const parameter_list& list);

  bool operator==(const grid_model_item& other) const;
  // Defined through equality, so the two operators cannot disagree when a field is added to the
  // comparison.
  bool operator!=(const grid_model_item& other) const { return !(*this == other); }

private:
  void mark(int32_t id, bool notify) { mark_parameter(id, notify); }
  void copy_fields(const grid_model_item& other);

  // Serves both as the single ellipsoid and as the source ellipsoid of a shift.
  datum_ellipsoid ellipsoid_;
  datum_ellipsoid target_ellipsoid_;
  std::string source_datum_name_;
  std::string target_datum_name_;
  std::string model_text_;
  std::string model_folder_;
  std::string model_file_;
  // The five integer codes from here on start at -1, while variant_ and model_code_ further down
  // start at 0. Code testing for an unset value has to use the right one.
  int32_t grid_format_ = -1;
  int32_t coordinate_unit_code_ = -1;
  int32_t shift_kind_ = -1;
  int32_t interpolation_ = -1;
  int32_t auxiliary_shift_word_ = -1;
  // Factors of 1 leave values unchanged when multiplied in.
  scale_triple scale_factors_{1.0, 1.0, 1.0};
  double data_mask_ = 0.0;
  // This field and the next have no initializer here, so each constructor must give them a value
  // before anything reads them.
  double maximum_value_;
  double transformation_accuracy_;
  int32_t variant_ = 0;
  int32_t model_code_ = 0;
};

// A grid model description as a plain parameter set: filling it never
// triggers a reaction. The form in which descriptions travel between readers,
// catalogues and vertical models.
class grid_model_parameters : public grid_model_item
{
public:
  using grid_model_item::grid_model_item;
  // Inherited constructors do not include the default and copy constructors, so those are declared
  // here. While the base constructor runs, the empty hook below is not yet in effect.
  grid_model_parameters() = default;
  // Explicit, so that a list is not turned into a model description unnoticed when passed to a
  // function.
  explicit grid_model_parameters(const parameter_list& list);
  grid_model_parameters(const grid_model_parameters&) = default;
  grid_model_parameters& operator=(const grid_model_parameters&) = default;
  ~grid_model_parameters() override = default;

  void parameters_changed() override {}

  // Returned by value, so a caller can fill in the result without changing what later calls
  // return.
  static grid_model_parameters invalid();
};

} // namespace Rux::geo2
