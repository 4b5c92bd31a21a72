// The projection step of the zlt formatter: record 16 and the parameter record of the method,
// chosen by the projection's type tag, and the correction grid of record 16.
#include <cmath>
#include <filesystem>
#include <iostream>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geo2/db/record_conversions.h"
#include "libraries/geo2/db/zlt_formatter.h"
#include "libraries/geo2/db/zlt_formatter_detail.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/epsg/model_lists.h"
#include "libraries/geo2/model/geodetic_utility.h"
#include "libraries/geo2/projections/transverse_mercator.h"
#include "libraries/geo2/shift/shift_definition.h"

namespace Rux::geo2::db
{

using namespace detail;

namespace
{

// Limit of the Mercator case 'fmer': a standard parallel at this angle or beyond it, north or
// south, gives scale 0 there and skips the radius ratio.
constexpr double kHalfPi = 1.5707963267948966;
// The 'fl2m' case writes scale 1.0 when the projection's scale lies within kMichiganTolerance of
// this value; another scale is written as it is.
constexpr double kMichiganScale = 1.0000382;
constexpr double kMichiganTolerance = 1.5696105811844188e-11;
// Metres; sphere_radius divides it by the grid unit and falls back on it when neither the
// projection nor the survey ellipsoid supplies a radius.
constexpr double kMeanEarthRadius = 6371000.0;
constexpr const char* kUtmNorthName = "Universal Transverse Mercator (North Hemisphere)";
constexpr const char* kUtmSouthName = "Universal Transverse Mercator (South Hemisphere)";

// Takes radians and converts to degrees first; the flag passed to degrees_to_dms is what separates
// a latitude from a longitude, so the two helpers must not be swapped.
sDMS latitude(double radians)
{
  return degrees_to_dms(radians * kDegreesInRadian, true);
}

sDMS longitude(double radians)
{
  return degrees_to_dms(radians * kDegreesInRadian, false);
}

// The values every parameter record shares, in the record's units.
struct common_values
{
  sDMS lat0, lon0;
  // False northing and easting are in the grid unit; the scale factor k has no unit.
  double fn, fe, k;
};

// Origins are vertices with x as longitude or easting and y as latitude or northing. `u` is metres
// per grid unit and must not be zero: a false easting of 500000 m with u = 0.3048 becomes about
// 1640419.95.
common_values common_of(const map_projection& p, double u)
{
  const vertex3d origin = p.natural_origin();
  const vertex3d false_origin = p.false_origin();
  return {latitude(origin.y), longitude(origin.x), false_origin.y / u, false_origin.x / u, p.scale_factor()};
}

// The sphere radius of record 237, in the grid unit.
double sphere_radius(const map_projection& p, const datum_ellipsoid& survey, double u)
{
  // The projection's own radius R wins unless the survey ellipsoid is a sphere (f exactly 0)
  // within 0.0001 m of it; then the survey's `a` is used so that both agree exactly. With R = 0 a
  // survey sphere supplies its radius, and a flattened ellipsoid leads to 6371000 / u.
  const double R = p.auxiliary_sphere_radius();
  const double a = survey.a;
  const bool survey_sphere = a > 0.0 && survey.f == 0.0;
  double r = survey_sphere && std::fabs(a - R) <= 0.0001 ? a / u : R / u;
  if (r == 0.0 && survey_sphere)
    r = a / u;
  if (r == 0.0)
    r = kMeanEarthRadius / u;
  return r;
}

} // namespace

// Maps a central meridian in degrees to its UTM zone, or 0 when it is not a zone meridian within
// 0.001 degree. Both -180..180 and 0..360 notations work: 9 gives floor(189 / 6) + 1 = 32, and -3
// and 357 both give 30.
int32_t utm_zone_of_meridian(double x)
{
  if (x < -180.0 || x > 360.0)
    return 0;
  const double n = std::round(x);
  if (std::fabs(x - n) > 0.001)
    return 0;
  // Zone meridians lie at 3 + 6m degrees, so m must be close to a whole number. For 10 degrees m
  // is 1.1667, which is 1 degree off, and the result is 0.
  const double m = (n - 3.0) / 6.0;
  if (std::fabs(m - std::round(m)) * 6.0 > 0.001)
    return 0;
  // An accepted meridian stands in the middle of its 6-degree zone, so the small deviation allowed
  // above cannot push the floor into a neighbouring zone. The fmod wraps longitudes of 180 and
  // more back to zones 1 to 60.
  return static_cast<int32_t>(std::fmod(std::floor((x + 180.0) / 6.0), 60.0)) + 1;
}

// Stores the catalogue number and method of the grid in a record 16 image, which must hold at
// least sizeof(sHdrProjectionRecord) bytes. No grid counts as success, and a grid the catalogue
// does not know gives false; the record stays as it was in both cases.
bool zlt_formatter::handle_shift_grid(const shift_grid* grid, uint8_t* projection_record)
{
  if (!grid)
    return true;
  // The catalogue is searched by file name without directory and last extension: "grids/abc.gsb"
  // is looked up as "abc".
  const std::string stem = std::filesystem::path(grid->first_file()).stem().string();
  shift_model_list* list = default_shift_model_list();
  const auto entry = list ? list->from_shift_file(stem) : nullptr;
  if (!entry)
  {
    error_line("handle_shift_grid",
               ": default_shift_model_list().from_shift_file() failed to return a shift for file: " + stem);
    return false;
  }
  sHdrProjectionRecord r{};
  // The record arrives as plain bytes, so it is copied into a typed local, changed and copied
  // back.
  std::memcpy(&r, projection_record, sizeof r);
  r.correctionGrid = static_cast<int16_t>(catalogue_number(entry->id));
  r.correctionGridMethod = static_cast<int16_t>(shift_code_of_epsg_method(entry->method_code, entry->name, true));
  std::memcpy(projection_record, &r, sizeof r);
  return true;
}

bool zlt_formatter::handle_map_projection(coordinate_manager& manager, zlt_record_map& out)
{
  const map_projection* p = manager.get_map_projection();
  if (!p)
  {
    error_line("handle_map_projection", ": coordinate_manager::get_map_projection() returned nullptr");
    return false;
  }
  // A null grid is valid and means a projection without correction grid.
  const shift_grid* g = manager.get_shift_grid();
  // Checked here because write_projection dereferences the survey datum without a test of its own.
  if (!manager.get_survey_datum())
  {
    error_line("handle_map_projection", ": coordinate_manager::get_survey_datum() returned nullptr");
    return false;
  }
  return write_projection(manager, *p, g, out);
}

// Selects the record type and parameter layout from the projection's tag. Unsupported variants and
// tags are refused before anything is appended, so a false result leaves `out` as it was.
bool zlt_formatter::write_projection(coordinate_manager& manager, const map_projection& p, const shift_grid* g,
                                     zlt_record_map& out)
{
  const datum_ellipsoid survey = manager.get_survey_datum()->ellipsoid;
  const double u = p.linear_unit.factor;
  // Zero-initialised, so the correction grid fields stay 0 when handle_shift_grid changes nothing.
  sHdrProjectionRecord head{};
  head.metresPerUnit = u;
  put_text(head.name, p.name);
  const common_values c = common_of(p, u);
  const sDMS zero_lat = latitude(0.0);
  const sDMS zero_lon = longitude(0.0);

  // Record 16 with its correction grid, then the parameter record.
  const auto emit = [&](int32_t type, int32_t id, const auto& parameters) {
    // `type` goes into record 16 while `id` is the record number under which the parameters are
    // stored; a reader needs both to match. The result of handle_shift_grid is not looked at, so
    // an unknown grid is reported but the projection is still written.
    head.type = type;
    sHdrProjectionRecord with_grid = head;
    handle_shift_grid(g, reinterpret_cast<uint8_t*>(&with_grid));
    out[kRecordProjection].push_back(record_bytes(with_grid));
    out[id].push_back(record_bytes(parameters));
    return true;
  };
  // Record 19 serves types 5, 6, 8, 19, 20, 21 and 22. False easting and scale are arguments
  // because 'fl1w' may negate the first and 'fl2m' may replace the second.
  const auto lambert = [&](int32_t type, const sDMS& sp1, const sDMS& sp2, double fe, double k) {
    sHdrLambertRecord r{};
    r.firstParallel = sp1;
    r.secondParallel = sp2;
    r.latitudeOfOrigin = c.lat0;
    r.longitudeOfOrigin = c.lon0;
    r.falseNorthing = c.fn;
    r.falseEasting = fe;
    r.scaleFactor = k;
    return emit(type, 19, r);
  };
  const auto mercator_like = [&](int32_t type, double k) {
    sHdrMercatorRecord r{};
    r.latitudeOfOrigin = c.lat0;
    r.longitudeOfOrigin = c.lon0;
    r.falseNorthing = c.fn;
    r.falseEasting = c.fe;
    r.scaleFactor = k;
    return emit(type, 18, r);
  };
  // Record 22 serves types 10, 14 and 18; `further` is its extra parallel, zero where the method
  // has none.
  const auto azimuthal = [&](int32_t type, double k, const sDMS& further) {
    sHdrStereographicRecord r{};
    r.latitudeOfOrigin = c.lat0;
    r.longitudeOfOrigin = c.lon0;
    r.falseNorthing = c.fn;
    r.falseEasting = c.fe;
    r.scaleFactor = k;
    r.standardParallel = further;
    return emit(type, 22, r);
  };
  const auto transverse = [&](int32_t type, int32_t zone) {
    sHdrTransverseMercatorRecord r{};
    r.utmZone = zone;
    r.latitudeOfOrigin = c.lat0;
    r.centralMeridian = c.lon0;
    r.falseNorthing = c.fn;
    r.falseEasting = c.fe;
    r.scaleFactor = c.k;
    return emit(type, 17, r);
  };
  const double sp1 = p.standard_parallel_1();
  const double sp2 = p.standard_parallel_2();

  switch (p.tag())
  {
  case make_tag('f', 'u', 't', 'm'): {
    // The UTM queries belong to the derived class, so the tag alone is not enough to go on.
    const auto* tm = dynamic_cast<const transverse_mercator*>(&p);
    if (!tm)
    {
      error_line("handle_projection_transverse_mercator", ": Cast to transverse_mercator returned nullptr.");
      return false;
    }
    // Every transverse Mercator here carries the base flag that makes a non-UTM zone type 3.
    int32_t type = 3;
    if (tm->is_utm_north())
    {
      type = 1;
      put_text(head.name, kUtmNorthName);
    }
    else if (tm->is_utm_south())
    {
      type = 2;
      put_text(head.name, kUtmSouthName);
    }
    // The zone is worked out for types 1 and 2 alone; a UTM projection whose origin is not a zone
    // meridian also gets 0.
    const int32_t zone = type <= 2 ? utm_zone_of_meridian(p.natural_origin().x * kDegreesInRadian) : 0;
    return transverse(type, zone);
  }
  case make_tag('f', 't', 'm', 's'): return transverse(23, 0);
  // With one parallel, the latitude of origin doubles as the first parallel and the second is
  // written as zero.
  case make_tag('f', 'l', '1', 'p'): return lambert(5, c.lat0, zero_lat, c.fe, c.k);
  case make_tag('f', 'l', '1', 'w'): {
    const int32_t orientation = p.orientation();
    if (orientation != projection_orientation::east_north && orientation != projection_orientation::west_north)
    {
      std::cerr << "map_projection::orientation() returned unknown orientation:" << orientation << '\n';
      return false;
    }
    // A west-oriented grid is expressed by the sign: a false easting of 1000 is stored as -1000.
    return lambert(20, c.lat0, zero_lat, orientation == projection_orientation::west_north ? -c.fe : c.fe, c.k);
  }
  case make_tag('f', 'l', '2', 'p'): return lambert(6, latitude(sp1), latitude(sp2), c.fe, c.k);
  case make_tag('f', 'l', '2', 'b'): return lambert(21, latitude(sp1), latitude(sp2), c.fe, c.k);
  case make_tag('f', 'l', '2', 'm'): {
    const double k = std::fabs(c.k - kMichiganScale) <= kMichiganTolerance ? 1.0 : c.k;
    return lambert(22, latitude(sp1), latitude(sp2), c.fe, k);
  }
  case make_tag('f', 'a', 'e', 'a'): return lambert(19, latitude(sp1), latitude(sp2), c.fe, c.k);
  case make_tag('f', 'c', 'a', 's'): return lambert(8, zero_lat, zero_lat, c.fe, c.k);
  case make_tag('f', 'm', 'e', 'r'): {
    // Record 18 needs a scale factor, so a projection defined by its standard parallel gets one
    // derived from that parallel and the eccentricity of the projection's ellipsoid.
    double k = c.k;
    if (!p.has_parameter(projection_parameter::scale_factor))
      k = std::fabs(sp1) >= kHalfPi ? 0.0 : parallel_radius_ratio(sp1, p.ellipsoid().e);
    return mercator_like(7, k);
  }
  case make_tag('f', 'n', 'z', 'm'): return mercator_like(11, c.k);
  case make_tag('f', 'a', 'p', 'c'): return mercator_like(17, c.k);
  case make_tag('f', 'h', 'o', 'm'): {
    const int32_t variant = p.variant();
    if (variant < 1 || variant > 3)
    {
      error_line("handle_projection_hotine_oblique_mercator",
                 ": Unsupported projection grid variant encountered: " + std::to_string(variant));
      return false;
    }
    sHdrObliqueMercatorRecord r{};
    r.latitudeOfCentre = c.lat0;
    r.longitudeOfCentre = c.lon0;
    r.unused32 = zero_lat;
    r.unused48 = zero_lon;
    // Both angles are stored as decimal degrees, unlike the origin, which is in sDMS form.
    r.azimuth = p.azimuth() * kDegreesInRadian;
    r.skewAngle = p.rectified_grid_angle() * kDegreesInRadian;
    r.falseNorthing = c.fn;
    r.falseEasting = c.fe;
    r.scaleFactor = c.k;
    return emit(variant == 1 ? 13 : 9, 20, r);
  }
  case make_tag('f', 't', 'a', 'n'): {
    sHdrTangentPlaneRecord r{};
    r.latitudeOfOrigin = c.lat0;
    r.longitudeOfOrigin = c.lon0;
    r.height = p.vertical_offset() / u;
    r.azimuth = p.rectified_grid_angle() * kDegreesInRadian;
    r.falseNorthing = c.fn;
    r.falseEasting = c.fe;
    r.scaleFactor = c.k;
    return emit(12, 21, r);
  }
  // The grid decides the type here: 14 needs a grid that reports RDNAPTRANS, and a missing grid
  // gives 10.
  case make_tag('f', 'o', 's', 't'): return azimuthal(g && g->is_rdnaptrans() ? 14 : 10, c.k, zero_lat);
  case make_tag('f', 'p', 's', 't'): {
    const int32_t variant = p.variant();
    if (variant < 1 || variant > 3)
    {
      error_line("handle_projection_polar_stereographic",
                 ": Unsupported projection variant encountered: " + std::to_string(variant));
      return false;
    }
    // Variant 1 is defined by its scale at the origin. Variants 2 and 3 are defined by a standard
    // parallel, so they store that parallel with scale 1.0.
    if (variant == 1)
      return azimuthal(10, c.k, c.lat0);
    return azimuthal(10, 1.0, latitude(sp1));
  }
  case make_tag('f', 'l', 'e', 'a'): return azimuthal(18, c.k, zero_lat);
  case make_tag('f', 'e', 'd', 's'): {
    const int32_t variant = p.variant();
    if (variant < 2)
    {
      error_line("handle_projection_equidistant_cylindrical_spherical",
                 ": Unsupported projection variant encountered: " + std::to_string(variant));
      return false;
    }
    sHdrRectangularRecord r{};
    r.latitudeOfOrigin = c.lat0;
    r.longitudeOfOrigin = c.lon0;
    r.falseNorthing = c.fn;
    r.falseEasting = c.fe;
    r.scaleFactor = c.k;
    r.standardParallel = latitude(sp1);
    r.sphereRadius = sphere_radius(p, survey, u);
    return emit(16, 237, r);
  }
  case make_tag('f', 'p', 'p', 'c'): {
    // Type 1000 has no parameter record, so emit is bypassed and the grid goes straight into
    // `head`.
    head.type = 1000;
    handle_shift_grid(g, reinterpret_cast<uint8_t*>(&head));
    out[kRecordProjection].push_back(record_bytes(head));
    return true;
  }
  default: std::cerr << "coordinate_manager::get_map_projection returned unknown map_projection.\n"; return false;
  }
}

} // namespace Rux::geo2::db
