#pragma once
// Conversion of coordinates from one CRS definition to another. At construction both sides become
// endpoints, and either a direct pipeline is assembled (the source projection's inverse, one datum
// step - a grid shift or a Helmert-type transformation through geocentric coordinates - and the
// target projection), or, when that cannot be built, both coordinate managers are readied to meet
// on a hub datum. Points, arrays and polylines then convert in place, in 2D or 3D, with an error
// code that has fixed texts.
//
// Threads: one process-wide mutex serialises every point conversion of every conversion object
// (batch calls take it per point, polylines once per call). Construction, rebuilding and queries
// take no lock; an object must not be rebuilt while another thread converts with it, and its
// coordinate managers belong to the thread that made the object.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/crsdb/crs_endpoint.h"
#include "libraries/geo2/model/named_item.h"
#include "libraries/geo2/model/vertex3d.h"

namespace Rux::geo2
{

class coordinate_manager;
class geoid_model_list;
class transform;
class transformation;

// A point of a polyline.
struct point_2d
{
  double x = 0.0;
  double y = 0.0;
};

// The grid shift of a grid-based transformation, run through a small manager holding the two
// datums and the transformation: it answers whether a position lies on the grid and shifts it.
class crs_grid_shift
{
public:
  crs_grid_shift(std::unique_ptr<coordinate_manager> manager, std::string source, std::string target);
  ~crs_grid_shift();
  // The shifted position (geographic radians), false when the grid does not cover it.
  bool shift(const vertex3d& position, vertex3d& shifted);

private:
  std::unique_ptr<coordinate_manager> manager_;
  std::string source_;
  std::string target_;
};

class crs_conversion
{
public:
  // Error codes of a conversion call.
  static constexpr int32_t ok = 0;
  static constexpr int32_t initialization_failed = 1;
  static constexpr int32_t out_of_grid_bounds = 2;
  static constexpr int32_t transformation_failed = 3;
  static constexpr int32_t invalid_input_code = 4; // transient: a finished call leaves 3
  static constexpr int32_t bad_epsg_input = 5;

  crs_conversion(epsg_dataset* dataset, const geoid_model_list* geoid_models);
  crs_conversion(epsg_dataset* dataset, const geoid_model_list* geoid_models, const crs_definition* source,
                 const crs_definition* target, int32_t mode = 0);
  crs_conversion(epsg_dataset* dataset, const geoid_model_list* geoid_models, const crs_definition* source,
                 const crs_definition* target, int32_t transformation_code, bool forward, int32_t mode = 0);
  crs_conversion(const crs_conversion&) = delete;
  crs_conversion& operator=(const crs_conversion&) = delete;
  ~crs_conversion();

  void release();
  bool validate();
  void rebuild();
  bool set_height_mode(int32_t mode);
  void set_epoch(double epoch);

  // ---- Queries ----
  int32_t error_code() const { return error_code_; }
  int32_t grid_status() const { return grid_status_; }
  static std::string error_text(int32_t code);
  std::string error_text() const { return error_text(error_code_); }
  static std::string grid_status_text(int32_t status);
  std::string grid_status_text() const { return grid_status_text(grid_status_); }
  void set_failed() { error_code_ = transformation_failed; }
  void note_manager_flags(uint16_t flags);
  bool same_crs(bool compare_horizontal) const;
  double vertical_unit_ratio() const;
  std::string transformation_text() const;
  std::string non_hub_text() const;
  // Seven Helmert values of a side's datum to WGS 84: metres, arc-seconds (signs inverted), ppm.
  bool datum_shift_parameters(double values[7]);
  int entry_count() const;
  bool reference_point(vertex3d& point);
  bool check_reference_point();
  bool test_antimeridian(double x0, double x1, double y);

  // ---- Conversions (in place, under the process-wide lock) ----
  void convert_point_2d(double& x, double& y);
  void convert_point_3d(double& x, double& y, double& z);
  void convert_point(vertex3d& point);
  void convert_points_2d(int count, double* x, double* y);
  void convert_points(int count, double* x, double* y, double* z);
  void convert_polylines(std::vector<std::vector<point_2d>>& polylines);

  // ---- Pipeline construction ----
  bool build_direct(int64_t transformation_code, int32_t mode, bool forward);
  bool prepare_manager_route();
  bool supports_direct_pipeline(coordinate_manager* manager) const;
  void use_epsg_transformation(int64_t code);
  bool datum_step_from_node(const wkt::wkt_object* node, crs_endpoint* endpoint, bool& grid, bool forward);
  bool make_datum_pipeline(transformation* t, coordinate_manager* manager, bool forward, double pm_source,
                           double pm_target);
  void replace_datum_transformation(const std::string& text, bool forward);
  int64_t find_transformation_for_box(const area_of_use_degrees* box, int64_t source, int64_t target);
  bool datums_differ() const;
  bool manager_is_plain(coordinate_manager* manager) const;
  static void set_transformation_options(transformation* t, int32_t first, int32_t second);

  epsg_dataset* dataset = nullptr;
  const geoid_model_list* geoid_models = nullptr;
  bool direct = false;
  bool compound = false;
  bool valid = false;
  bool wgs84_compatible_equal = true;
  bool crosses_antimeridian = false;
  bool time_dependent = false;
  int32_t height_mode = 0;
  std::unique_ptr<transform> source_inverse;
  std::unique_ptr<transform> target_forward;
  std::unique_ptr<transform> datum_pipeline;
  std::unique_ptr<crs_grid_shift> grid_operation;
  std::unique_ptr<crs_endpoint> source;
  std::unique_ptr<crs_endpoint> target;
  std::unique_ptr<wkt::wkt_object> transformation_wkt;

private:
  // Equal combined codes, where two unidentified systems (code 0) must also have equal trees.
  bool same_identity() const;
  void convert_2d(double& x, double& y);
  void convert_3d(double& x, double& y, double& z);
  void manager_route(vertex3d& p, bool with_height);
  bool build(int64_t transformation_code, bool forward, int32_t mode);
  // The transformation of a text's first TRANSFORM, read into `scratch` (which gets its datums).
  std::unique_ptr<transformation> read_transformation(const wkt::wkt_object& tree, coordinate_manager& scratch);
  bool grid_pipeline(const wkt::wkt_object& tree, bool forward);

  int32_t error_code_ = 0;
  int32_t grid_status_ = 0;
};

} // namespace Rux::geo2
