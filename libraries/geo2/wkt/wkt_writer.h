#pragma once
// The WKT writer: walks a coordinate manager, or any single definition of it, into a WKT tree
// and text in the dialect the reader reads (WKT 1 with TRANSFORM, PARAM_MT height and grid
// models, FITTED_CS engineering grids, AREA/BBOX and METADATA).
//
// Every element writer clears its target node, fills it and returns true when it wrote an
// element; a writer that returns false may leave its node partly filled and callers never
// append such a node. Children are built in nodes of their own and appended only when written;
// a keyword-less node that merely collects children is flattened into its parent by add_child.
//
// The settings decide the number formats: extra decimals added to every number that is not
// written with a fixed count, indented or compact text, and the "extended" form that adds units
// where the plain form leaves them out. Numbers become text only through the precision policies,
// so the output never depends on the process locale. Names go into quoted values with their
// quotes doubled: a name can never end the string it stands in.
//
// Writing changes the manager in one way: the default names of the projection, the compound
// system and the engineering datum are stored into it when they were empty, so a second write
// finds them set and writes the same text.

#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/model/unit_of_measure.h"
#include "libraries/geo2/wkt/precision.h"
#include "libraries/geo2/wkt/wkt_object.h"
#include "libraries/geo2/wkt/wkt_reader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Rux::geo2
{
class coordinate_manager;
class engineering_datum;
class engineering_grid;
class fixed_vertical_offset;
class geodetic_datum;
class geoid_model;
class shift_grid;
class map_projection;
class projection;
class projection_item;
class transform_manager;
class transformation;
class transformation_definition;
class transformation_grid;
class transformation_matrix;
class transformation_matrix_epoch;
class transformation_polynomial;
class vertical_datum;
class vertical_model;
class datum_ellipsoid;
class datum_meridian;
class local_grid_item;
} // namespace Rux::geo2

namespace Rux::geo2::wkt
{

// PARAMETER["name",value] with the value written by the policy as a bare value.
wkt_object parameter_node(std::string_view name, double value, const precision& policy);

// The fingerprint of a coordinate system: its WKT tree (writer options 0) through
// wkt_fingerprint; "" when the system cannot be written.
std::string crs_fingerprint(coordinate_manager& manager);

// Copies the first record of `name` (lower-cased first) into `out`: name, value and unit, the
// unit's type only when the found one states it. False, `out` unchanged, when there is none.
// (Finding a record is the reader's `find_parameter`; whether a unit may be used, `unit_is_set`.)
bool copy_parameter(const parameter_list_t& list, std::string_view name, parameter_record& out);

class wkt_writer
{
public:
  explicit wkt_writer(int32_t extended_ = 0) : extended(extended_) {}

  // A negative count leaves the setting as it is.
  void set_extra_decimals(int32_t n)
  {
    if (n >= 0)
      extra_decimals_ = n;
  }
  int32_t extra_decimals() const { return extra_decimals_; }
  void set_indented(bool b) { indented_ = b; }
  bool indented() const { return indented_; }
  void reset_format()
  {
    extra_decimals_ = 0;
    indented_ = false;
  }

  // ---- Numbers ----
  // Negative `decimals`: the balanced precision plus the extra decimals; else fixed.
  std::string format_number(double x, int32_t decimals) const;
  // The text read as a number (0 when it is none) and written balanced.
  std::string format_number_text(std::string_view text) const;
  static unit_of_measure resolve_unit(const unit_of_measure& unit, int32_t type);

  // ---- Small elements ----
  // UNIT["name",factor,AUTHORITY[...]]; nothing (false) for an unnamed unit of factor 1.
  bool write_unit(const unit_of_measure& unit, wkt_object& node) const;
  // AUTHORITY["name","code"]; nothing (false) for a code not above 0 or an empty name.
  bool write_authority(const authority& source, wkt_object& node) const;
  // AREA["name",BBOX[west,east,south,north],AUTHORITY]; nothing for an inverted box.
  bool write_area_of_use(const area_of_use_degrees& area, wkt_object& node) const;
  // METADATA["name",PARAMETER...]; nothing for version 0. May throw for an unusable clock.
  bool write_metadata(const wkt_context& source, wkt_object& node) const;

  // ---- Child builders: append to `node` without clearing it ----
  void add_text_parameter(std::string_view name, std::string_view text, wkt_object& node) const;
  void add_parameter(std::string_view name, double value, const unit_of_measure& unit, wkt_object& node) const;
  void add_rate_parameter(std::string_view name, double value, const unit_of_measure& unit, wkt_object& node) const;
  void add_parameter_extended(std::string_view name, double value, const unit_of_measure& unit, wkt_object& node) const;
  void add_number_parameter(std::string_view name, double value, wkt_object& node) const;
  void add_unit_parameter(std::string_view name, const unit_of_measure& unit, wkt_object& node) const;
  void add_accuracy(double value, const unit_of_measure& unit, wkt_object& node) const;
  void add_authority(const authority& source, wkt_object& node) const;
  void add_unit(const unit_of_measure& unit, wkt_object& node) const;
  void add_axis(std::string_view name, std::string_view direction, wkt_object& node) const;

  // ---- CRS elements ----
  bool write_geographic_crs(const geodetic_datum& datum, const transformation* t, wkt_object& node, bool full);
  bool write_datum(const geodetic_datum& datum, const transformation* t, wkt_object& node);
  bool write_ellipsoid(const datum_ellipsoid& ellipsoid, wkt_object& node) const;
  // The longitude is always written in degrees; `unit` is accepted and not used.
  bool write_prime_meridian(const datum_meridian& meridian, const unit_of_measure& unit, wkt_object& node) const;
  // `manager` may be null only when `full` is false.
  bool write_projected_crs(coordinate_manager* manager, const projection& projected, const geodetic_datum& datum,
                           const transformation* t, wkt_object& node, bool full);
  // `stated`: the angular unit of the GEOGCS written beside the projection, which the reader
  // reads its angles in; when it is usable the angles are written in it, else in the
  // projection's own angular unit.
  bool write_projection(const map_projection* p, wkt_object& node, bool with_header,
                        const unit_of_measure* stated = nullptr) const;
  bool write_projection_parameter(const map_projection& p, std::pair<int32_t, double> parameter, wkt_object& node,
                                  const unit_of_measure* stated = nullptr) const;
  bool write_vertical_crs(const vertical_datum& vertical, wkt_object& node, bool full) const;

  // Parameter listings of a parameter item: the ids that belong to its method, ascending.
  static void parameter_list(const projection_item& item, std::vector<std::pair<int32_t, std::string>>& out);
  static bool parameter_values(const projection_item& item, std::vector<std::pair<int32_t, double>>& out);
  static bool parameter_names(const projection_item& item, std::vector<std::pair<int32_t, std::string>>& out,
                              bool skip_id_0);

  // ---- Datum transformations ----
  bool write_transformation(const transformation* t, bool as_towgs84, wkt_object& node);
  bool write_towgs84(const transformation_matrix& m, wkt_object& node) const;
  bool write_helmert(const transformation_matrix* m, wkt_object& node, bool embedded, bool geocentric_codes) const;
  bool write_time_dependent_helmert(const transformation_matrix_epoch* m, wkt_object& node);
  bool write_polynomial_coefficients(const transformation_polynomial* p, wkt_object& node) const;
  bool write_transformation_definition(coordinate_manager& manager, const transformation_definition& definition,
                                       wkt_object& node);

  // ---- Grids and height models ----
  bool write_grid_file(const shift_grid& grid, wkt_object& node) const;
  // By the grid's file format: NADCON, NTv2 or the generic grid form.
  bool write_grid_transformation_dispatch(const transformation_grid& t, wkt_object& node) const;
  bool write_grid_transformation(const transformation_grid& t, wkt_object& node) const;
  bool write_nadcon(const transformation_grid& t, wkt_object& node) const;
  bool write_ntv2(const transformation_grid& t, wkt_object& node) const;
  bool write_vertical_transformation(const vertical_datum& vertical, coordinate_manager& manager, wkt_object& node);
  bool write_geoid_model(const vertical_model& model, wkt_object& node) const;
  bool write_vertical_offset(const vertical_model& model, wkt_object& node) const;

  // ---- Whole systems ----
  bool write_crs(coordinate_manager& manager, wkt_object& node, bool with_wgs84_matrix);
  bool write_first_crs(transform_manager& managers, wkt_object& node);
  bool write_datum_crs(coordinate_manager& manager, const geodetic_datum& datum, const transformation* t,
                       wkt_object& node, bool secondary);
  bool write_crs_component(coordinate_manager& manager, const std::string& datum_name, uint16_t kinds,
                           wkt_object& node);
  bool write_compound_projected_crs(coordinate_manager* manager, const vertical_datum& vertical,
                                    const projection& projected, const geodetic_datum& datum, const transformation* t,
                                    wkt_object& node);
  bool write_compound_geographic_crs(coordinate_manager& manager, const vertical_datum& vertical,
                                     const geodetic_datum& datum, const transformation* t, wkt_object& node);
  bool write_fitted_crs(coordinate_manager& manager, const engineering_datum& engineering, const wkt_object& crs_node,
                        wkt_object& node);
  bool write_engineering_grid(const local_grid_item* grid, wkt_object& node) const;
  std::string local_grid_name(const engineering_datum& engineering) const;

  // ---- Text entry points: the element as text, "" when it is not written ----
  std::string crs_text(coordinate_manager& manager, bool with_wgs84_matrix);
  std::string first_crs_text(transform_manager& managers);
  std::string datum_crs_text(coordinate_manager& manager, const geodetic_datum& datum, const transformation* t);
  std::string geographic_crs_text(const geodetic_datum& datum, const transformation* t);
  std::string projected_crs_text(coordinate_manager* manager, const projection& projected, const geodetic_datum& datum,
                                 const transformation* t, bool full);
  std::string compound_projected_crs_text(coordinate_manager* manager, const vertical_datum& vertical,
                                          const projection& projected, const geodetic_datum& datum,
                                          const transformation* t);
  std::string compound_geographic_crs_text(coordinate_manager& manager, const vertical_datum& vertical,
                                           const geodetic_datum& datum, const transformation* t);
  std::string vertical_crs_text(const vertical_datum& vertical, bool full) const;
  std::string datum_text(const geodetic_datum& datum, const transformation* t);
  std::string ellipsoid_text(const datum_ellipsoid& ellipsoid) const;
  std::string prime_meridian_text(const datum_meridian& meridian, const unit_of_measure& unit) const;
  std::string projection_text(const map_projection* p, bool with_header) const;
  std::string projection_parameter_text(const map_projection& p, std::pair<int32_t, double> parameter) const;
  std::string engineering_grid_text(const local_grid_item* grid) const;
  std::string transformation_text(const transformation* t, bool as_towgs84);
  std::string helmert_text(const transformation_matrix* m) const;
  std::string polynomial_text(const transformation_polynomial* p) const;
  std::string transformation_definition_text(coordinate_manager& manager, const transformation_definition& definition);
  std::string grid_file_text(const shift_grid& grid) const;
  std::string geoid_model_text(const vertical_model& model) const;
  std::string vertical_offset_text(const vertical_model& model) const;
  std::string vertical_transformation_text(const vertical_datum& vertical, coordinate_manager& manager);
  std::string unit_text(const unit_of_measure& unit) const;
  std::string authority_text(const authority& source) const;
  std::string area_of_use_text(const area_of_use_degrees& area) const;
  std::string metadata_text(const wkt_context& source) const;

  // Why the last whole system was not written; empty after a successful write.
  const std::string& error_text() const { return error_; }

  int32_t extended = 0;
  // The METADATA record: a CRS ends with METADATA when its name is set before writing.
  wkt_context context;

private:
  // The entry with the manager's angular unit, resolved as an angle: what each of its GEOGCS states.
  static geodetic_datum with_angular_unit(const coordinate_manager& manager, const geodetic_datum& entry);
  // A system holding a number the text cannot carry (not a number, infinite)
  // is refused: it would read back as another value.
  std::string text_of(const wkt_object& node, bool written) const
  {
    return written && !holds_non_finite(node) ? node.to_string(indented_) : std::string();
  }
  static bool holds_non_finite(const wkt_object& node);
  // The value in the unit-based precision of `unit` plus the extra decimals (and `more`).
  std::string unit_number(double x, const unit_of_measure& unit, int32_t more = 0) const;

  int32_t extra_decimals_ = 0;
  bool indented_ = false;
  std::string error_;
};

} // namespace Rux::geo2::wkt
