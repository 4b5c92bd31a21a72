#pragma once
// Reading coordinate reference systems from WKT into a coordinate manager. The dialect is WKT 1
// with this library's extensions (TRANSFORM, engineering grids as PARAM_MT, AREA/BBOX, METADATA).
// Texts come from databases, users and other software: the reader never throws and never trusts
// a count or a name; every failure appends a message to `error_text()` and gives false, and what
// was added to the manager before the failure stays there.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/model/unit_of_measure.h"
#include "libraries/geo2/model/vertex3d.h"
#include "libraries/geo2/wkt/wkt_object.h"

namespace Rux::geo2
{
class transform_manager;
class transformation;
class map_projection;
class datum_ellipsoid;
class datum_meridian;
class geodetic_datum;
class vertical_datum;
class shift_grid;
class engineering_grid;
class geoid;
} // namespace Rux::geo2

namespace Rux::geo2::wkt
{

// The METADATA record shared with the writer.
struct wkt_context
{
  std::string name;
  std::string source;
  int32_t code = 0;
  std::string timestamp;
  area_of_use_degrees area_of_use;
  double version = 2.0;
  double epoch = 0.0; // the METADATA key "t"
  std::string comment;
};

// One PARAMETER: the name lower-cased with blanks as "_", the value text, the optional unit.
struct parameter_record
{
  std::string name;
  std::string value;
  unit_of_measure unit{1.0, 0};
};
using parameter_list_t = std::vector<parameter_record>;

// The values of a Helmert PARAM_MT, each in the unit of its group.
struct matrix_values
{
  vertex3d translation;
  vertex3d rotation;
  vertex3d pivot;
  double scale_difference = 0.0;
  int32_t variant = 0;
  unit_of_measure translation_unit = unit_of_measure::metre();
  unit_of_measure rotation_unit = unit_of_measure::arcsecond();
  unit_of_measure scale_unit = unit_of_measure::part_per_million();
};

// The yearly rates and the two epochs of a time-dependent Helmert PARAM_MT.
struct matrix_rates
{
  vertex3d translation;
  vertex3d rotation;
  double scale = 0.0;
  unit_of_measure translation_unit = unit_of_measure::metre();
  unit_of_measure rotation_unit = unit_of_measure::arcsecond();
  unit_of_measure scale_unit = unit_of_measure::part_per_million();
  double reference_epoch = 0.0;
  double transformation_epoch = 0.0;
};

// The values of a polynomial PARAM_MT. Coefficients are kept by name until "dim" is known, so
// that a text may list them before it.
struct polynomial_values
{
  vertex3d offsets;
  unit_of_measure offset_unit = unit_of_measure::metre();
  double source_factor = 1.0;
  double target_factor = 1.0;
  int32_t degree = 0;
  std::vector<double> a;
  std::vector<double> b;
  std::vector<std::pair<std::string, double>> pending;
};

// A unit that may be used: a factor above the angle tolerance and a name.
bool unit_is_set(const unit_of_measure& unit);
// The record's value in `target` units: its own unit when set, else `fallback` when set, else as written.
double value_in_unit_or_default(const parameter_record& record, const unit_of_measure& target,
                                const unit_of_measure& fallback);

// Name tests shared by the readers.
bool starts_with_trimmed(std::string_view text, std::string_view prefix);
bool matches_loosely(std::string_view text, std::string_view name);
bool iequals(std::string_view a, std::string_view b);

class wkt_reader
{
public:
  // Option word: the low byte 0 reads METADATA into the context; the second byte is the
  // "ellipsoid in default unit" flag, cleared when a SPHEROID carries a UNIT.
  static constexpr uint32_t default_options = 256;

  wkt_reader() = default;

  bool read(std::string_view text, coordinate_manager& manager, bool finalize);
  bool read_into(std::string_view text, transform_manager& managers, bool finalize);
  bool read_into(const wkt_object& tree, transform_manager& managers, bool finalize);
  bool build(const wkt_object& tree, coordinate_manager& manager, bool finalize);

  const std::string& error_text() const { return error_; }
  const wkt_context& context() const { return context_; }
  wkt_context& context() { return context_; }
  uint32_t options() const { return options_; }
  void set_options(uint32_t options) { options_ = options; }
  bool skip_metadata() const { return (options_ & 0xFF) != 0; }
  bool ellipsoid_default_unit() const { return (options_ & 0xFF00) != 0; }

  // Text variants: the node read is the root when it has a keyword or values, else its first child.
  bool read_metadata(std::string_view text);
  bool read_geographic_crs(std::string_view text, coordinate_manager& manager);
  bool read_projected_crs(std::string_view text, coordinate_manager& manager);
  bool read_compound_crs(std::string_view text, coordinate_manager& manager);
  bool read_vertical_crs(std::string_view text, coordinate_manager& manager);

  // Frame (METADATA, AUTHORITY, UNIT, PARAMETER, AREA).
  bool read_metadata(const wkt_object& node, wkt_context& context);
  bool read_authority(const std::vector<wkt_object>& children, authority& out);
  bool read_authority_node(const wkt_object& node, authority& out);
  void read_authority_into(const wkt_object& node, authorized_item& item);
  bool parse_unit(const wkt_object& node, unit_of_measure& unit);
  bool read_unit_child(const std::vector<wkt_object>& children, unit_item& item);
  parameter_list_t parameter_list(const std::vector<wkt_object>& children);
  static const parameter_record* find_parameter(const parameter_list_t& list, std::string_view name);
  static parameter_record parameter_value(const parameter_list_t& list, std::string_view name);
  bool read_area_of_use(const wkt_object& node, area_of_use_degrees& area);
  // Definitions kept as a list of WKT texts, found by their AUTHORITY (name compared exactly):
  // the first text whose object has the keyword and that authority is copied to `out`.
  bool read_authorized_definition(std::string_view keyword, const std::string& authority_name, int32_t code,
                                  const std::vector<std::string>& texts, wkt_object& out);
  bool read_ellipsoid_by_authority(const std::string& authority_name, int32_t code,
                                   const std::vector<std::string>& texts, datum_ellipsoid& ellipsoid);
  bool read_prime_meridian_by_authority(const std::string& authority_name, int32_t code,
                                        const std::vector<std::string>& texts, datum_meridian& meridian);
  bool add_error(std::string_view message);
  // True, with a message naming it, when `node` has a child whose keyword is none of `taken`: an
  // element the reader would drop, which a text read as success may not hold.
  bool unread_element(const wkt_object& node, std::initializer_list<std::string_view> taken);
  // A top-level VDATUM (a definition's vertical unit): a name, and a unit that parses.
  bool read_vertical_unit_datum(const wkt_object& node);
  static int find_child_index(std::string_view keyword, const std::vector<wkt_object>& children, int from = 0);

  // Geographic CRS.
  bool read_geographic_crs(const wkt_object& node, std::string& horizontal_name, unit_of_measure& angular_unit,
                           coordinate_manager& manager);
  bool read_geographic_datum(const wkt_object& node, geodetic_datum& datum, unit_of_measure& angular_unit,
                             std::unique_ptr<transformation>& transformation_out);
  bool read_datum(const wkt_object& node, geodetic_datum& datum, std::unique_ptr<transformation>& transformation_out);
  bool read_ellipsoid(const wkt_object& node, datum_ellipsoid& ellipsoid);
  bool read_prime_meridian(const wkt_object& node, datum_meridian& meridian, const unit_of_measure& angular_unit);
  bool read_towgs84(const wkt_object& node, std::unique_ptr<transformation>& transformation_out);

  // Projected, compound, local and vertical CRS.
  bool read_projected_crs(const wkt_object& node, std::string& horizontal_name, coordinate_manager& manager);
  std::unique_ptr<map_projection> read_projection(const std::vector<wkt_object>& children,
                                                  const datum_ellipsoid& ellipsoid,
                                                  const unit_of_measure& angular_unit);
  std::unique_ptr<map_projection> create_projection(const datum_ellipsoid& ellipsoid, const std::string& method_name,
                                                    const parameter_list_t& parameters,
                                                    const unit_of_measure& linear_unit,
                                                    const unit_of_measure& angular_unit);
  bool read_compound_crs(const wkt_object& node, std::string& horizontal_name, coordinate_manager& manager);
  bool read_vertical_crs(const wkt_object& node, const std::string& horizontal_name, coordinate_manager& manager);
  bool read_vertical_datum(const wkt_object& node, vertical_datum& datum);
  bool read_correction_grid(const std::vector<wkt_object>& children, shift_grid& grid, bool& present_out);
  bool read_local_crs(const wkt_object& node, std::string& horizontal_name, coordinate_manager& manager);
  bool read_engineering_grid(const wkt_object& node, engineering_grid& grid);

  // Datum transformations.
  bool read_grid_parameters(const wkt_object& node, shift_grid& grid);
  bool read_grid_transformation(const wkt_object& node, std::unique_ptr<transformation>& transformation_out);
  bool read_transformation(const wkt_object& node, std::unique_ptr<transformation>& transformation_out,
                           const geodetic_datum& source_datum, const geodetic_datum& target_datum);
  bool read_transformation_definition(const wkt_object& node, transformation_definition& definition,
                                      coordinate_manager& manager);
  bool read_nadcon_shift(const parameter_list_t& parameters, std::unique_ptr<transformation>& transformation_out);
  bool read_ntv2_shift(const parameter_list_t& parameters, std::unique_ptr<transformation>& transformation_out);
  static bool is_ostn02_file(std::string_view name);
  static bool is_ostn15_file(std::string_view name);
  static bool is_hpgn_file(std::string_view name);

  // Helmert and polynomial parameters.
  bool read_helmert(const wkt_object& node, std::unique_ptr<transformation>& transformation_out,
                    std::string_view method);
  bool read_time_dependent_helmert(const wkt_object& node, std::unique_ptr<transformation>& transformation_out,
                                   std::string_view method);
  bool read_time_specific_helmert(const wkt_object& node, std::unique_ptr<transformation>& transformation_out,
                                  std::string_view method);
  bool read_polynomial(const wkt_object& node, std::unique_ptr<transformation>& transformation_out);
  bool read_matrix_parameter(const parameter_record& record, matrix_values& values);
  bool read_matrix_rate_parameter(const parameter_record& record, matrix_rates& rates);
  void read_poly_parameter(const parameter_record& record, polynomial_values& values);
  static void set_poly_coefficient(std::string_view name, int32_t degree, std::vector<double>& coefficients,
                                   double value);

  // Vertical transformations and height models.
  bool read_vertical_model(std::string_view text, coordinate_manager& manager);
  bool read_vertical_transformation(const wkt_object& node, vertical_datum& datum, coordinate_manager& manager);
  bool read_vertical_model(const wkt_object& node, const std::string& horizontal_name, int datum_index,
                           vertical_datum& datum, coordinate_manager& manager);
  bool read_geoid_model(const wkt_object& node, std::unique_ptr<geoid>& geoid_out, int32_t& model_type_out,
                        std::string& model_datum_name_out);
  static int32_t grid_parameter_id(std::string_view name);
  static bool is_vertical_offset_name(std::string_view name);
  static bool is_geoid_model_name(std::string_view name);
  static bool is_horizontal_offset_name(std::string_view name);

private:
  // Numbers read from the text. One outside the double range (1e400, "inf", "nan"), or a product
  // of units that leaves it, is refused: its text goes to the error text, it reads as 0 and the
  // object being read fails, so no infinite value reaches a manager.
  double number(std::string_view text);
  double checked(double value, std::string_view text);
  // The result of a part reader, false when it met a refused number.
  bool finite(bool result) const { return result && !bad_number_; }

  // Notes whether a number inside its scope was refused, keeping the flag of the enclosing read.
  class number_scope
  {
  public:
    explicit number_scope(bool& flag) : flag_(flag), outer_(flag) { flag_ = false; }
    ~number_scope() { flag_ = flag_ || outer_; }
    number_scope(const number_scope&) = delete;
    number_scope& operator=(const number_scope&) = delete;
    bool refused() const { return flag_; }

  private:
    bool& flag_;
    bool outer_;
  };

  std::string error_;
  bool bad_number_ = false;
  wkt_context context_;
  uint32_t options_ = default_options;
  // Set while a PROJCS that says it is developed on the sphere is read.
  bool pseudo_hint_ = false;
};

} // namespace Rux::geo2::wkt
