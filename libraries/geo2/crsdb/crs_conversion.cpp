/*
 * Converts points in place between two coordinate systems along one of two paths. The direct path
 * scales to base units, applies the source inverse, one datum step and the target forward
 * transform, then divides by the target unit. The manager path carries the point through the
 * source's coordinate manager onto a hub datum and through the target's manager off it.
 * Constructors create both endpoints, then build() selects the path and validate() either accepts
 * the object or releases it. Public conversion calls take the shared mutex and delegate to private
 * workers that expect it to be held. Results are reported through error_code_, which each point
 * overwrites, and grid_status_, which lasts until release().
 */
#include "libraries/geo2/crsdb/crs_conversion.h"

#include "libraries/geo2/crsdb/code_predicates.h"
#include "libraries/geo2/epsg/bounding_box.h"
#include "libraries/geo2/model/coordinate.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/transform.h"
#include "libraries/geo2/transformations/transformation_matrix.h"

#include <cmath>
#include <mutex>

namespace Rux::geo2
{

namespace
{

// Serialises every point conversion of every conversion object: the catalogues and grid caches
// the conversions reach are shared by the whole process.
std::mutex conversion_mutex;

// Radians in one arc-second; dividing an angle in radians by it gives arc-seconds.
constexpr double arcsecond_factor = 4.84813681109536e-06;
constexpr double ppm_factor = 1e-06;
// Geographic degrees with ellipsoidal height, as the reference point is made on its datum.
constexpr uint16_t geographic_degrees_kind = 530; // 0x212

} // namespace

crs_grid_shift::crs_grid_shift(std::unique_ptr<coordinate_manager> manager, std::string s, std::string t)
    : manager_(std::move(manager)), source_(std::move(s)), target_(std::move(t))
{}

// Defined here because the header only forward-declares coordinate_manager, and unique_ptr needs
// the complete type to delete it.
crs_grid_shift::~crs_grid_shift() = default;

// Places the position on the source datum in hub form and reads it back on the target datum. The
// output may be written even when the result is false, so callers should pass a scratch vertex and
// copy it on success.
bool crs_grid_shift::shift(const vertex3d& position, vertex3d& shifted)
{
  const int s = manager_->find_geodetic_datum_index(source_);
  const int t = manager_->find_geodetic_datum_index(target_);
  // A negative index means the manager does not hold that datum.
  if (s < 0 || t < 0)
    return false;
  manager_->make_coordinate(position, s, hub_coordinate_kind);
  uint16_t status = 0;
  shifted = manager_->get_point(t, hub_coordinate_kind, status);
  // Stricter than manager_route(): only status 1 to 0xFF counts as success here. A status of 0x100
  // is refused, which lets convert_2d() fall back to the datum pipeline.
  return status > 0 && status < 0x100 && std::isfinite(shifted.x) && std::isfinite(shifted.y);
}

// Leaves both endpoints empty, so a conversion call ends in transformation_failed until they are
// filled. The dataset and geoid list are kept as plain pointers and must outlive this object.
crs_conversion::crs_conversion(epsg_dataset* d, const geoid_model_list* g) : dataset(d), geoid_models(g)
{}

crs_conversion::crs_conversion(epsg_dataset* d, const geoid_model_list* g, const crs_definition* s,
                               const crs_definition* t, int32_t mode)
    : dataset(d), geoid_models(g)
{
  source = std::make_unique<crs_endpoint>(dataset, s, true);
  target = std::make_unique<crs_endpoint>(dataset, t, false);
  build(0, true, mode);
}

crs_conversion::crs_conversion(epsg_dataset* d, const geoid_model_list* g, const crs_definition* s,
                               const crs_definition* t, int32_t code, bool forward, int32_t mode)
    : dataset(d), geoid_models(g)
{
  source = std::make_unique<crs_endpoint>(dataset, s, true);
  target = std::make_unique<crs_endpoint>(dataset, t, false);
  build(static_cast<int64_t>(code), forward, mode);
}

crs_conversion::~crs_conversion()
{
  release();
}

// Needs both endpoints in place. The direct result is stored before validate() runs, because
// validate() tries the manager route only when direct is false.
bool crs_conversion::build(int64_t code, bool forward, int32_t mode)
{
  // A side made from an EPSG code the dataset does not hold is reported as such, not as a
  // generic preparation failure.
  for (const crs_endpoint* e : {source.get(), target.get()})
  {
    if (e->source_definition && e->source_definition->error_code == crs_definition::bad_epsg_input)
      error_code_ = bad_epsg_input;
  }
  direct = build_direct(code, mode, forward);
  return validate();
}

// Drops endpoints and pipelines and resets the flags, but keeps error_code_, so the reason for a
// failed build survives. The dataset and geoid pointers also stay, which is what lets rebuild()
// work afterwards.
void crs_conversion::release()
{
  source.reset();
  target.reset();
  source_inverse.reset();
  target_forward.reset();
  datum_pipeline.reset();
  grid_operation.reset();
  transformation_wkt.reset();
  direct = false;
  compound = false;
  valid = false;
  wgs84_compatible_equal = true;
  crosses_antimeridian = false;
  time_dependent = false;
  grid_status_ = 0;
  height_mode = 0;
}

bool crs_conversion::validate()
{
  const bool ok = direct || prepare_manager_route();
  valid = ok;
  if (ok)
  {
    compound = source->compound || target->compound;
    return true;
  }
  release();
  // A more specific code set during build(), such as bad_epsg_input, is not overwritten.
  if (error_code_ == 0)
    error_code_ = initialization_failed;
  return false;
}

// Builds both sides again from their definitions. After a failed build the endpoints are gone, so
// a further call returns at once.
void crs_conversion::rebuild()
{
  if (!source || !target)
    return;
  // Definitions and mode are read before release(), which destroys the endpoints and zeroes
  // height_mode. The definitions themselves must therefore outlive the endpoints.
  const crs_definition* s = source->source_definition;
  const crs_definition* t = target->source_definition;
  const int32_t mode = height_mode;
  release();
  error_code_ = 0;
  source = std::make_unique<crs_endpoint>(dataset, s, true);
  target = std::make_unique<crs_endpoint>(dataset, t, false);
  build(0, true, mode);
  height_mode = 0;
}

// Mode 1 clears bit 0x20 in both coordinate kinds and makes convert_3d() carry height through the
// managers. Mode 0 restores each manager's native kind. Mode 2 leaves the kinds alone and makes
// convert_2d() skip the grid shift. The return value tells whether the two systems are the same,
// not whether the mode was accepted.
bool crs_conversion::set_height_mode(int32_t mode)
{
  height_mode = mode;
  for (crs_endpoint* e : {source.get(), target.get()})
  {
    if (!e)
      continue;
    if (mode == 1)
      e->kind = static_cast<uint16_t>(e->kind & ~0x20);
    else if (mode == 0 && e->manager)
      e->kind = e->manager->native_kind(true);
  }
  return same_crs(false);
}

void crs_conversion::set_epoch(double epoch)
{
  // Taken before the flag is read, so the epoch cannot change in the middle of a point conversion.
  const std::lock_guard lock(conversion_mutex);
  if (!time_dependent)
    return;
  for (crs_endpoint* e : {source.get(), target.get()})
  {
    if (e)
      e->set_epoch(epoch);
  }
}

// Internal codes such as 4 and -1 have no text of their own and give "Unknown Error".
std::string crs_conversion::error_text(int32_t code)
{
  switch (code)
  {
  case ok: return "OK";
  case initialization_failed: return "Initialization Failed";
  case out_of_grid_bounds: return "Out of Grid Bounds";
  case transformation_failed: return "Transformation Failed";
  case bad_epsg_input: return "Bad EPSG Input";
  default: return "Unknown Error";
  }
}

std::string crs_conversion::grid_status_text(int32_t status)
{
  if (status == 0)
    return "OK";
  if (status == 2)
    return "Grid transformations failed - could be out of range or grid file is not installed. Examine the WKT "
           "string to obtain the filenames of the grid.";
  return "Unknown Error";
}

bool crs_conversion::same_identity() const
{
  // Code 0 means "not identified", not an identity: two such systems are the same only when their
  // texts are, or a projected system and a geographic one would convert as the identity.
  if (source->combined_code != target->combined_code)
    return false;
  return source->combined_code != 0 || source->same_wkt(target.get());
}

// Bit 0x100 in a manager status marks a grid problem. Conversion calls do not clear the result, so
// one affected point stays visible after later good ones.
void crs_conversion::note_manager_flags(uint16_t flags)
{
  if (flags & 0x100)
    grid_status_ = 2;
}

// Runs from cheap tests to costly ones: hub or identity, optional horizontal codes, geographic
// codes, then a comparison of the trees. With compare_horizontal, equal horizontal codes are
// enough even if the vertical parts differ.
bool crs_conversion::same_crs(bool compare_horizontal) const
{
  if (!source || !target)
    return false;
  if ((source->at_hub && target->at_hub) || same_identity())
    return true;
  if (compare_horizontal && source->codes && target->codes &&
      horizontal_code(*source->codes) == horizontal_code(*target->codes))
    return true;
  const int64_t gs = source->codes ? source->codes->geographic_code : 0;
  const int64_t gt = target->codes ? target->codes->geographic_code : 0;
  // Two different WGS 84 compatible codes pass as equal only while wgs84_compatible_equal is set
  // and neither side has transformations of its own. Otherwise the codes must match exactly; a
  // missing code counts as 0.
  if (!wgs84_compatible_equal || !is_wgs84_compatible_code(gs) || !is_wgs84_compatible_code(gt) ||
      source->has_transformations || target->has_transformations)
  {
    if (gs != gt)
      return false;
  }
  if (source->is_plain_geographic() && target->is_plain_geographic())
    return true;
  if (!source->wkt || !target->wkt)
    return false;
  // Works on copies, since the nodes removed below must stay in the endpoints' own trees. The
  // geographic part was already judged by code, and authority tags do not affect the mathematics.
  wkt::wkt_object a(*source->wkt);
  wkt::wkt_object b(*target->wkt);
  for (wkt::wkt_object* tree : {&a, &b})
  {
    if (const wkt::wkt_object* geogcs = static_cast<const wkt::wkt_object*>(tree)->find("GEOGCS"))
      tree->remove(geogcs);
    while (const wkt::wkt_object* authority = static_cast<const wkt::wkt_object*>(tree)->find("AUTHORITY"))
    {
      // Without this exit, a node that is found but cannot be removed would loop forever.
      if (!tree->remove(authority))
        break;
    }
  }
  return a.equals(b, false);
}

// Target factor over source factor, so a height is divided by it to change units. From feet
// (0.3048) to metres (1.0) the ratio is about 3.2808, and 100 / 3.2808 is about 30.48.
double crs_conversion::vertical_unit_ratio() const
{
  if (!source || !target || source->vertical_unit_factor == 0.0)
    return 1.0;
  return target->vertical_unit_factor / source->vertical_unit_factor;
}

std::string crs_conversion::transformation_text() const
{
  return transformation_wkt ? transformation_wkt->to_string(false) : std::string();
}

// Returns the text of the side that is not on the hub. The target is tested first, so if both are
// on the hub the source text is returned; if neither is, the result is empty.
std::string crs_conversion::non_hub_text() const
{
  if (!source || !target)
    return {};
  if (target->at_hub)
    return source->wkt_text();
  if (source->at_hub)
    return target->wkt_text();
  return {};
}

// Uses the first side off the hub that yields a matrix, trying the source before the target. On
// false the array is left untouched.
bool crs_conversion::datum_shift_parameters(double values[7])
{
  std::unique_ptr<transformation_matrix> matrix;
  for (crs_endpoint* e : {source.get(), target.get()})
  {
    if (!e || e->at_hub || !e->manager)
      continue;
    matrix = e->manager->survey_datum_to_wgs84_matrix();
    if (matrix)
      break;
  }
  if (!matrix || matrix->transformation_kind != transformation_kind::matrix)
    return false;
  const double linear = matrix->linear_unit.factor;
  const double angular = matrix->angular_unit.factor;
  const double scale = matrix->method_units_item::scale_unit.factor;
  values[0] = matrix->translation.x * linear;
  values[1] = matrix->translation.y * linear;
  values[2] = matrix->translation.z * linear;
  // Scaled to radians, then to arc-seconds with the sign flipped: a rotation of 2 in a unit of one
  // arc-second gives -2.
  values[3] = -matrix->rotation.x * angular / arcsecond_factor;
  values[4] = -matrix->rotation.y * angular / arcsecond_factor;
  values[5] = -matrix->rotation.z * angular / arcsecond_factor;
  values[6] = matrix->scale_difference * scale / ppm_factor;
  return true;
}

int crs_conversion::entry_count() const
{
  if (!source || !target)
    return 0;
  return source->manager_entry_count() + target->manager_entry_count();
}

// Finds a point usable on both sides: the centre of the overlapping areas of use, or else the
// projection's origin. It comes back in the source's own kind for projected and engineering
// sources, and in degrees otherwise.
bool crs_conversion::reference_point(vertex3d& point)
{
  if (!source || !target)
    return false;
  bool found = false;
  if (dataset && source->codes && target->codes && source->codes->area_code != 0 && target->codes->area_code != 0)
  {
    area_of_use_degrees a(-180, 180, -90, 90);
    area_of_use_degrees b(-180, 180, -90, 90);
    if (dataset->find_area(source->codes->area_code, a) && dataset->find_area(target->codes->area_code, b))
    {
      bounding_box ba(a);
      bounding_box bb(b);
      // Boxes may miss each other only because one runs past 180 degrees. For example, 170 to 190
      // and -180 to -170 do not meet, but shifting the first by -360 gives -190 to -170, and the
      // overlap is centred on -175.
      if (!boxes_overlap(ba, bb))
      {
        for (bounding_box* box : {&ba, &bb})
        {
          if (box->max_x > 180.0)
          {
            box->min_x -= 360.0;
            box->max_x -= 360.0;
          }
        }
      }
      if (boxes_overlap(ba, bb))
      {
        const bounding_box i = box_intersection(ba, bb);
        point = {(i.min_x + i.max_x) / 2.0, (i.min_y + i.max_y) / 2.0, 0.0};
        found = true;
      }
    }
  }
  if (!found)
  {
    // The source's projection is preferred; the target's is used only when the source has none.
    // Both parameters must be present.
    const wkt::wkt_object* projcs = source->find("PROJCS");
    if (!projcs)
      projcs = target->find("PROJCS");
    const wkt::wkt_object* meridian = projcs ? projcs->child_with_value("PARAMETER", "central_meridian") : nullptr;
    const wkt::wkt_object* origin = projcs ? projcs->child_with_value("PARAMETER", "latitude_of_origin") : nullptr;
    if (!meridian || !origin)
      return false;
    point = {meridian->value_as_double(1), origin->value_as_double(1), 0.0};
  }
  if ((source->projected || source->engineering) && source->manager)
  {
    source->manager->make_coordinate(point, source->datum_name, geographic_degrees_kind);
    point = source->manager->get_point(source->datum_name, source->kind);
  }
  return true;
}

bool crs_conversion::check_reference_point()
{
  vertex3d p;
  if (!reference_point(p))
    return false;
  // Locks here and calls the private worker, because std::mutex is not recursive and
  // convert_point_3d() would lock it again.
  const std::lock_guard lock(conversion_mutex);
  convert_3d(p.x, p.y, p.z);
  return error_code_ == 0;
}

// Detects a span whose converted ends wrap around. If x0 converts to 179 and x1 to -179, the
// difference of 358 exceeds 180 and the flag is set; convert_2d() then returns -179 as 181. Once
// set, the flag holds until release(), and it is still false while the two test points convert.
bool crs_conversion::test_antimeridian(double x0, double x1, double y)
{
  const std::lock_guard lock(conversion_mutex);
  if (source && target && source->projected && !target->projected && !crosses_antimeridian)
  {
    double ax = x0, ay = y, bx = x1, by = y;
    convert_2d(ax, ay);
    convert_2d(bx, by);
    crosses_antimeridian = ax - bx > 180.0;
  }
  return crosses_antimeridian;
}

void crs_conversion::convert_point_2d(double& x, double& y)
{
  const std::lock_guard lock(conversion_mutex);
  convert_2d(x, y);
}

void crs_conversion::convert_point_3d(double& x, double& y, double& z)
{
  const std::lock_guard lock(conversion_mutex);
  convert_3d(x, y, z);
}

void crs_conversion::convert_point(vertex3d& p)
{
  const std::lock_guard lock(conversion_mutex);
  convert_3d(p.x, p.y, p.z);
}

// Locks for each point, so other threads can convert between points of a long array.
void crs_conversion::convert_points_2d(int count, double* x, double* y)
{
  if (!x || !y)
    return;
  // The error sticks for the array: one failed point leaves 3 behind, whichever it was.
  bool failed = false;
  for (int i = 0; i < count; ++i)
  {
    const std::lock_guard lock(conversion_mutex);
    convert_2d(x[i], y[i]);
    failed = failed || error_code_ != 0;
  }
  if (failed)
    error_code_ = transformation_failed;
}

void crs_conversion::convert_points(int count, double* x, double* y, double* z)
{
  if (!x || !y)
    return;
  bool failed = false;
  for (int i = 0; i < count; ++i)
  {
    const std::lock_guard lock(conversion_mutex);
    if (z)
      convert_3d(x[i], y[i], z[i]);
    else
      convert_2d(x[i], y[i]);
    failed = failed || error_code_ != 0;
  }
  if (failed)
    error_code_ = transformation_failed;
}

void crs_conversion::convert_polylines(std::vector<std::vector<point_2d>>& polylines)
{
  const std::lock_guard lock(conversion_mutex);
  for (auto& line : polylines)
  {
    for (point_2d& p : line)
      convert_2d(p.x, p.y);
  }
}

// Moves p to the hub and then to the target, skipping a side that has no manager or already sits
// on the hub. p is assigned only at the end, so a throw leaves it unchanged.
void crs_conversion::manager_route(vertex3d& p, bool with_height)
{
  vertex3d h = p;
  if (source->manager && !source->at_hub)
  {
    source->manager->make_coordinate(p, source->datum_name, source->kind);
    uint16_t status = 0;
    h = source->manager->get_point(source->hub_name, source->hub_kind, status);
    note_manager_flags(status);
    // Status 0 or a high status without bit 0x100 is fatal. With that bit the position is still
    // used, and only the grid status records it: 0x100 continues, 0x200 throws.
    if (status == 0 || (status >= 0x100 && !(status & 0x100)))
      throw geo_error("source manager failed");
  }
  vertex3d out = h;
  if (target->manager && !target->at_hub)
  {
    target->manager->make_coordinate(h, target->hub_name, target->hub_kind);
    uint16_t status = 0;
    out = target->manager->get_point(target->datum_name, target->kind, status);
    note_manager_flags(status);
    if (status == 0 || (status >= 0x100 && !(status & 0x100)))
      throw geo_error("target manager failed");
  }
  // The height takes part in the calculation, but the incoming value is handed back.
  if (!with_height)
    out.z = p.z;
  p = out;
}

// Requires conversion_mutex to be held. Coordinates are multiplied by the source unit factor and
// divided by the target's: 1000 feet (0.3048) becomes 304.8 metres.
void crs_conversion::convert_2d(double& x, double& y)
{
  if (!source || !target || error_code_ == initialization_failed || error_code_ == bad_epsg_input)
  {
    error_code_ = transformation_failed;
    return;
  }
  // Clears the previous point's result, so an earlier failure does not block this one.
  error_code_ = 0;
  if (same_identity())
    return;
  const double hs = source->horizontal_unit_factor;
  const double ht = target->horizontal_unit_factor;
  if (direct)
  {
    try
    {
      vertex3d g{x * hs, y * hs, 0.0};
      if (source_inverse)
        g = source_inverse->apply(g);
      bool shifted = false;
      // The grid shift and the pipeline are alternatives for the same datum step. The pipeline
      // runs only if the grid was skipped, refused the position or threw; applying both would
      // shift the point twice.
      if (grid_operation && height_mode != 2)
      {
        try
        {
          vertex3d s;
          if (grid_operation->shift(g, s))
          {
            g = s;
            shifted = true;
          }
        }
        catch (...)
        {
          shifted = false;
        }
      }
      if (!shifted && datum_pipeline)
        g = datum_pipeline->apply(g);
      const vertex3d out = target_forward ? target_forward->apply(g) : g;
      x = out.x / ht;
      y = out.y / ht;
    }
    catch (const invalid_input&)
    {
      error_code_ = invalid_input_code;
    }
    catch (...)
    {
      error_code_ = -1;
    }
  }
  else
  {
    try
    {
      vertex3d p{x * hs, y * hs, 0.0};
      manager_route(p, false);
      x = p.x / ht;
      y = p.y / ht;
    }
    catch (const invalid_input&)
    {
      error_code_ = invalid_input_code;
    }
    catch (...)
    {
      error_code_ = -1;
    }
  }
  // Some failures show up only as NaN or infinity, so the results are tested as well. The
  // transient codes 4 and -1 are then folded into transformation_failed.
  if (error_code_ == 0 && (!std::isfinite(x) || !std::isfinite(y)))
    error_code_ = -1;
  if (error_code_ != 0)
    error_code_ = transformation_failed;
  if (crosses_antimeridian && x < 0.0)
    x += 360.0;
}

// Requires conversion_mutex to be held. On the direct path the height only changes units; on the
// manager path it can also change datum.
void crs_conversion::convert_3d(double& x, double& y, double& z)
{
  if (!source || !target || error_code_ == initialization_failed || error_code_ == bad_epsg_input)
  {
    error_code_ = transformation_failed;
    return;
  }
  error_code_ = 0;
  if (same_identity())
    return;
  if (direct)
  {
    convert_2d(x, y);
    // A horizontal NaN is passed on to the height, so the point cannot look partly valid.
    if (std::isnan(x))
    {
      z = std::nan("");
      return;
    }
    z = z * source->vertical_unit_factor / target->vertical_unit_factor;
    return;
  }
  const double hs = source->horizontal_unit_factor;
  const double ht = target->horizontal_unit_factor;
  const double zm = z * source->vertical_unit_factor;
  try
  {
    vertex3d p{x * hs, y * hs, zm};
    // Otherwise the original height is kept and only its unit changes: 100 feet becomes 30.48
    // metres.
    const bool with_height = compound || height_mode == 1;
    manager_route(p, with_height);
    // Thrown before x, y and z are assigned, so a failed manager conversion leaves the caller's
    // values as they were.
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      throw geo_error("no position");
    x = p.x / ht;
    y = p.y / ht;
    z = (with_height ? p.z : zm) / target->vertical_unit_factor;
  }
  catch (const invalid_input&)
  {
    error_code_ = invalid_input_code;
  }
  catch (...)
  {
    error_code_ = -1;
  }
  if (error_code_ != 0)
    error_code_ = transformation_failed;
}

} // namespace Rux::geo2
