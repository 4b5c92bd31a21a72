/*
 * Turns a coordinate manager into stored header records, appended by record id to the caller's
 * map. The survey unit is written first because the datum step reads its factor back from
 * survey_unit_ to restate ellipsoid axes in that unit. The steps then run in turn on the same
 * manager and map. A failure only sets a bit, so later steps still add their records.
 */
#include "libraries/geo2/db/zlt_formatter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HeightModel.h"
#include "libraries/geo2/db/zlt_formatter_detail.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/epsg/model_lists.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/transformations/local_grid.h"

namespace Rux::geo2::db
{

namespace detail
{

void error_line(const char* operation, const std::string& text)
{
  std::cerr << kFormatterPrefix << operation << text << '\n';
}

void log_line(const char* operation, const std::string& text)
{
  std::clog << kFormatterPrefix << operation << text << '\n';
}

int32_t catalogue_number(const wkt::model_id& id)
{
  if (id < wkt::model_id(2147483647))
    return static_cast<int32_t>(static_cast<uint32_t>(id));
  return 2147483647;
}

} // namespace detail

using namespace detail;

namespace
{

// Stored as the inverse flattening of a sphere, whose flattening of 0 has no reciprocal. Inverting
// it again gives about 1e-14, which is practically zero.
constexpr double kSphereInverseFlattening = 99999999999999.0;

// The name without the last occurrence of `part`.
std::string without_last(const std::string& name, const std::string& part)
{
  const size_t at = name.rfind(part);
  if (part.empty() || at == std::string::npos)
    return name;
  return name.substr(0, at) + name.substr(at + part.size());
}

bool ends_with_no_case(const std::string& text, const std::string& end)
{
  // Without this test the iterator below would start before the beginning of a shorter text.
  if (text.size() < end.size())
    return false;
  return std::equal(end.begin(), end.end(), text.end() - std::ptrdiff_t(end.size()), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// The datum a geoid or level model is tied to in a chart-datum block: its own for the local
// model formats, else the WGS 84 or GRS 80 stand-in its ellipsoid names, else `current`.
int32_t model_datum(const geoid_model& model, int32_t current)
{
  const std::string file = model.file_name();
  if (ends_with_no_case(file, ".ylmvom") || ends_with_no_case(file, ".pro"))
    return model.datum_index();
  // The order decides between close ellipsoids: both are tried with 3 before either is tried with
  // 2, so a GRS 80 match at 3 wins over a WGS 84 match at 2.
  const datum_ellipsoid e = model.ellipsoid();
  if (e.is_wgs84(3, 0.0001))
    return datum_ref::wgs84;
  if (e.is_grs80(3, 0.0001))
    return datum_ref::grs80;
  if (e.is_wgs84(2, 0.0001))
    return datum_ref::wgs84;
  if (e.is_grs80(2, 0.0001))
    return datum_ref::grs80;
  return current;
}

void grow_accuracy(double& a, double accuracy)
{
  // Accuracies combine as the root of the sum of their squares: 0.03 and 0.04 give 0.05. An a of 0
  // means none yet and takes the first value unchanged.
  a = a == 0.0 ? accuracy : std::sqrt(a * a + accuracy * accuracy);
}

} // namespace

zlt_formatter::zlt_formatter()
{
  if (shift_model_list* shifts = default_shift_model_list(); !shifts || shifts->empty())
    error_line("zlt_formatter", ": Encountered empty shift_model_list object.");
  if (geoid_model_list* geoids = default_geoid_model_list(); !geoids || geoids->empty())
    error_line("zlt_formatter", ": Encountered empty geoid_model_list object.");
  survey_unit_.fill(0);
}

double zlt_formatter::survey_unit_factor() const
{
  double f = 0.0;
  std::memcpy(&f, survey_unit_.data() + offsetof(sHdrSurveyUnitRecord, metresPerUnit), sizeof f);
  return f;
}

bool zlt_formatter::convert_geo_hdrlist(const coordinate_manager& source, zlt_record_map& out)
{
  // The manager's readers keep conversion caches and so are not const; nothing below changes
  // the system it describes.
  coordinate_manager& manager = const_cast<coordinate_manager&>(source);

  const unit_of_measure unit = manager.authorized_unit();
  sHdrSurveyUnitRecord su{};
  put_text(su.name, unit.name, 36);
  su.metresPerUnit = unit.factor;
  // Must precede the steps, since handle_geodetic_datums reads the factor from here. The array
  // holds 48 bytes, so the record may not grow beyond that.
  std::memcpy(survey_unit_.data(), &su, sizeof su);
  out[kRecordSurveyUnit].push_back(record_bytes(su));

  failed_steps_ = 0;
  // The step has already run when its result arrives here, so a failure never stops the next one.
  // If the datums and the local grid fail, the mask is 1 | 4 = 5.
  const auto run = [this](bool ok, step s) {
    if (!ok)
      failed_steps_ |= s;
  };
  run(handle_geodetic_datums(manager, out), step_datums);
  run(handle_map_projection(manager, out), step_projection);
  run(handle_engineering_grid(manager, out), step_engineering_grid);
  run(handle_transformations(manager, out), step_transformations);
  run(handle_vertical_datums(manager, out), step_vertical_datums);
  return failed_steps_ == 0;
}

bool zlt_formatter::handle_geodetic_datums(coordinate_manager& manager, zlt_record_map& out)
{
  static constexpr const char* op = "handle_geodetic_datums";
  const int n = manager.datum_count();
  if (n == 0)
  {
    error_line(op, ": coordinate_manager::datum_count() returned zero geodetic datums");
    return false;
  }
  const double survey_factor = survey_unit_factor();
  for (int i = 0; i < n; ++i)
  {
    const geodetic_datum* datum = manager.get_datum(i);
    if (!datum)
    {
      error_line(op, ": coordinate_manager::get_datum returned nullptr");
      return false;
    }
    if (datum->status == status_implicit)
    {
      log_line(op, ": dropping geodetic_datum: " + datum->name + ":" + std::to_string(i) + " (status added)");
      continue;
    }
    sHdrEllipsoidRecord r{};
    // Numbers follow the manager's index, not the count of records written: with the second of
    // three datums implicit, the records are numbered 1 and 3.
    r.number = i + 1;
    // Both suffixes are removed in turn: "X (HARN) (Paris)" becomes "X (Paris)" and then, for a
    // meridian named Paris, "X".
    std::string name = without_last(datum->name, " (HARN)");
    name = without_last(name, " (" + datum->meridian.name + ")");
    put_text(r.datumName, name);
    put_text(r.ellipsoidName, datum->ellipsoid.name);
    const geo2::authority& meridian = datum->meridian.authority;
    if (meridian.name == "EPSG" && meridian.code >= 0)
    {
      r.shiftReference = static_cast<int16_t>(meridian.code);
      r.shiftMethod = kHdrPrimeMeridianShift;
    }
    const double u = datum->ellipsoid.unit().factor;
    r.metresPerUnit = u;
    r.semiMajorAxis = datum->ellipsoid.a / u;
    const double f = datum->ellipsoid.f;
    r.inverseFlattening = f != 0.0 ? 1.0 / f : 0.0;
    // A zero flattening with a positive axis is a sphere and gets the large constant; without a
    // positive axis the field stays 0.
    if (r.inverseFlattening == 0.0 && datum->ellipsoid.a > 0.0 && f == 0.0)
      r.inverseFlattening = kSphereInverseFlattening;
    // Restates the axis in the survey unit when the two differ: 6378137 m with a factor of 0.3048
    // becomes about 20925646.33. A survey factor of 0 is excluded, as it would divide by zero.
    if (survey_factor != 0.0 && std::fabs(survey_factor - u) > 1e-9)
    {
      r.semiMajorAxis = r.semiMajorAxis * u / survey_factor;
      r.metresPerUnit = survey_factor;
    }
    out[kRecordEllipsoid].push_back(record_bytes(r));
  }
  return true;
}

bool zlt_formatter::handle_engineering_grid(coordinate_manager& manager, zlt_record_map& out)
{
  static constexpr const char* op = "handle_engineering_grid";
  const engineering_grid* g = manager.local_grid();
  if (!g)
    return true;
  const map_projection* p = manager.get_map_projection();
  if (!p)
  {
    error_line(op, ": coordinate_manager::get_map_projection() failed to return a valid projection.");
    return false;
  }
  sHdrLocalGridRecord r{};
  put_text(r.name, manager.item_name(item_kind::engineering_datum, false));
  r.metresPerUnit = p->linear_unit.factor;
  // Without a survey vertical datum, zeros are written in place of the heights of both point
  // layouts.
  const bool h = manager.survey_vertical_datum() != nullptr;
  const auto height = [h](double z) { return h ? z : 0.0; };
  const auto smaller = [](const angle_pair& a) { return std::min(a[0], a[1]) * kDegreesInRadian; };
  double* v = r.values;
  switch (g->definition())
  {
  case local_grid_definition::one_point:
    // Twelve values: local point, azimuth and two scales in 0 to 5, then the same for the global
    // side in 6 to 11.
    r.kind = 1001;
    v[0] = g->local_point().x;
    v[1] = g->local_point().y;
    v[2] = height(g->local_point().z);
    v[3] = smaller(g->local_azimuths());
    v[4] = g->local_scale().x;
    v[5] = g->local_scale().y;
    v[6] = g->global_point().x;
    v[7] = g->global_point().y;
    v[8] = height(g->global_point().z);
    v[9] = smaller(g->global_azimuths());
    v[10] = g->global_scale().x;
    v[11] = g->global_scale().y;
    break;
  case local_grid_definition::two_points: {
    r.kind = 1002;
    // The global point of each pair comes first here, the reverse of the one-point layout. Point i
    // fills values 3i to 3i + 2, so the second global point lands in 6 to 8.
    const vertex3d* points[4] = {&g->global_point(), &g->local_point(), &g->global_point_to(), &g->local_point_to()};
    for (int i = 0; i < 4; ++i)
    {
      v[3 * i] = points[i]->x;
      v[3 * i + 1] = points[i]->y;
      v[3 * i + 2] = height(points[i]->z);
    }
    break;
  }
  default:
    error_line(op, ": Unsupported engineering grid variant encountered: " + std::to_string(g->definition()));
    return false;
  }
  out[kRecordLocalGrid].push_back(record_bytes(r));
  return true;
}

bool zlt_formatter::handle_vertical_datums(coordinate_manager& manager, zlt_record_map& out)
{
  static constexpr const char* op = "handle_vertical_datums";
  sHdrChartDatumRecord r{};
  InitChartDatumRecord(&r, manager.survey_datum_index());
  const vertical_datum* v = manager.survey_vertical_datum();
  // Without a vertical datum the record is still appended, with both definitions as
  // InitChartDatumRecord left them.
  if (v)
  {
    sDatumDef& d = r.datumDefs[0];
    d.horizontal_datum = v->geodetic_datum_index();
    const double unit = manager.linear_unit().factor;
    double a = 0.0;
    for (const vertical_model* model : v->models())
    {
      if (!model)
        continue;
      const int32_t variant = model->variant();
      switch (variant)
      {
      case 1: error_line(op, ": vertical_model.variant() returned deprecated value: gvid_geoid_model"); break;
      case 2:
        if (const auto* offset = dynamic_cast<const fixed_vertical_offset*>(model))
        {
          if (offset->is_valid())
            d.fixed_offset = offset->offset / unit;
          // An offset's accuracy counts only while none has been gathered, so the order of models
          // matters: offset 0.03 then geoid 0.04 gives 0.05, the reverse gives 0.04.
          if (a == 0.0)
            a = offset->accuracy();
        }
        break;
      case 3: error_line(op, ": vertical_model.variant() returned unsupported value: gvid_grid_shift_model"); break;
      case 11:
      case 12:
        if (const auto* geoid = dynamic_cast<const geoid_model*>(model))
        {
          const bool level = variant == 12;
          int32_t& number = level ? d.level_model : d.geoid_model;
          int32_t& datum = level ? d.level_datum : d.geoid_datum;
          number = geoid->model_code();
          datum = model_datum(*geoid, datum);
          if (level)
            put_text(d.level_name, geoid->file_name(), 261);
          else
            put_text(d.geoid_name, geoid->file_name(), 261);
          grow_accuracy(a, geoid->accuracy());
        }
        break;
      default: error_line(op, ": vertical_model.variant() returned unknown value: " + std::to_string(variant)); break;
      }
    }
    // With geoid model 0, a level model other than 0 and 1000 or a nonzero fixed offset sets the
    // geoid model to 1. The accuracy then grows by 0.1 in squares, before the unit is divided out:
    // 0.05 becomes about 0.112.
    if (d.geoid_model == 0 && ((d.level_model != 1000 && d.level_model != 0) || d.fixed_offset != 0.0))
    {
      d.geoid_model = 1;
      a = std::sqrt(a * a + 0.010000000000000002);
    }
    d.accuracy = a / unit;
    // Copied last, once every field of the first definition is final.
    r.datumDefs[1] = d;
  }
  out[kRecordChartDatum].push_back(record_bytes(r));
  return true;
}

} // namespace Rux::geo2::db
