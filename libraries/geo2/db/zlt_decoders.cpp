/*
 * Turns the geodetic records of a survey database into the units, datums, projection, local grid
 * and datum transformations of a coordinate_manager. Each decoder finds its records in the index
 * by type number, converts lengths and angles, and hands the result to the manager, which is the
 * state the decoders share. Order therefore matters: decode_datums has to come before the
 * projection, the HARN companions and the datum shift, which look datums up by name or position.
 * The datum shift also reads the projection, and the local grid asks for a vertical datum, so
 * those must be in place by then. Shift methods and file names come from the process-wide
 * shift-model list where a record gives just a reference.
 */
#include "libraries/geo2/db/zlt_decoders.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "libraries/core/StringFunctions.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geo2/db/linear_units.h"
#include "libraries/geo2/db/record_conversions.h"
#include "libraries/geo2/db/vertical_datums.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/epsg/model_lists.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/transformation.h"
#include "libraries/geo2/operations/tangent_plane.h"
#include "libraries/geo2/projections/american_polyconic.h"
#include "libraries/geo2/projections/equidistant_cylindrical.h"
#include "libraries/geo2/projections/hotine_oblique_mercator.h"
#include "libraries/geo2/projections/lambert_azimuthal_equal_area.h"
#include "libraries/geo2/projections/lambert_conic_conformal.h"
#include "libraries/geo2/projections/mercator.h"
#include "libraries/geo2/projections/new_zealand_map_grid.h"
#include "libraries/geo2/projections/oblique_stereographic.h"
#include "libraries/geo2/projections/polar_stereographic.h"
#include "libraries/geo2/projections/transverse_mercator.h"
#include "libraries/geo2/projections/transverse_mercator_south.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/transformations/geographic_transformation.h"
#include "libraries/geo2/transformations/local_grid.h"
#include "libraries/geo2/transformations/norway_offshore_transformation.h"
#include "libraries/geo2/transformations/polynomial_transformation.h"
#include "libraries/geo2/transformations/transformation_grid.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "libraries/geo2/transformations/transformation_matrix_epoch.h"

namespace Rux::geo2::db
{
namespace
{

// Record type numbers that key the index. The parameter records of the projections (17 to 22 and
// 237) are named directly in make_projection.
constexpr int32_t kSurveyUnitId = 153;
constexpr int32_t kEllipsoidId = 13;
constexpr int32_t kProjectionId = 16;
constexpr int32_t kLocalGridId = 236;
constexpr int32_t kDatumShiftId = 206;
constexpr int32_t kShiftExtensionId = 188;
constexpr int32_t kEpochRatesId = 246;
constexpr int32_t kEpochExtensionId = 247;

// The gap between 1.0 and the next double. It is the tolerance for taking a scale factor as 1 and
// the parameters of a shift as 0.
constexpr double kDoubleEpsilon = 2.220446049250313e-16;
// These two values are the centres of the ten percent windows in decode_datums that tell a
// plausible axis or flattening from an implausible one; neither is stored in a datum.
constexpr double kWgs84SemiMajor = 6378137.0;
constexpr double kWgs84InverseFlattening = 298.257222101;
constexpr uint16_t kGeocentricKind = 4113; // 0x1011
constexpr const char* kHarnSuffix = " (HARN)";

// The tokens are kept apart so that a name matches however it is written between them: "NAD83" and
// "NAD 83" both hold "NAD" and "83".
const std::vector<std::string> kNad27Tokens{"NAD", "27"};
const std::vector<std::string> kNad83Tokens{"NAD", "83"};
const std::vector<std::string> kIrishTokens75{"TM", "75"};
const std::vector<std::string> kIrishTokens65{"TM", "65"};

using shift_entry = std::shared_ptr<const wkt::shift_model_info>;

shift_entry find_shift_entry(int64_t id)
{
  // Null when there is no list, so callers test the entry before they read its file name or
  // method.
  shift_model_list* list = default_shift_model_list();
  if (!list)
    return nullptr;
  return list->from_id(wkt::to_model_id(id));
}

// The shift method number a record states, or the one its catalogue entry's method maps to.
int32_t method_number(int64_t reference, int32_t method, const shift_entry& entry)
{
  // A method stated in the record wins. With a reference but method 0 the catalogue entry decides,
  // and without an entry the result is -1, which no special case matches: decode_datum_shift then
  // takes its default branch.
  if (reference != 0 && method == 0)
    return entry ? shift_code_of_epsg_method(entry->method_code, entry->file_name, true) : -1;
  return method;
}

bool contains_no_case(const std::string& text, const std::string& part)
{
  return Rux::contains(text, part, true);
}

bool contains_all(const std::string& text, const std::vector<std::string>& tokens)
{
  return Rux::contains_all_or_any(text, tokens, true, true);
}

bool contains_any(const std::string& text, const std::vector<std::string>& tokens)
{
  return Rux::contains_all_or_any(text, tokens, false, true);
}

std::string lower(std::string s)
{
  for (char& c : s)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The name without its last " (HARN)" (any case) and the white space that then trails.
std::string without_harn(const std::string& name)
{
  // The search runs on lowered copies, but the position is valid in the original because lower()
  // changes bytes one for one and keeps the length. "NAD83 (harn)" gives position 5 and the result
  // "NAD83".
  const size_t at = lower(name).rfind(lower(kHarnSuffix));
  if (at == std::string::npos)
    return name;
  return trim_right(name.substr(0, at) + name.substr(at + std::strlen(kHarnSuffix)));
}

unit_of_measure crs_unit(coordinate_manager& manager)
{
  return manager.authorized_unit();
}

// `candidate` as the CRS unit when the two are the same unit.
unit_of_measure same_or_crs(const unit_of_measure& candidate, const unit_of_measure& crs)
{
  if (candidate.is_equivalent(crs, unit_epsilon))
  {
    unit_of_measure u = candidate;
    unit_of_measure::assign(u, crs);
    return u;
  }
  return candidate;
}

vertex3d point(double x, double y, double z = 0.0)
{
  return vertex3d{x, y, z};
}

void add_wgs84_and_null(coordinate_manager& manager, const std::string& base)
{
  // An existing WGS 84 datum ends the call before the null transformation too, so the base is tied
  // to WGS 84 here just when this call creates that datum.
  if (manager.wgs84_datum())
    return;
  // The datum goes in before the transformation, which refers to it by name. Both are marked
  // implicit, as no record states them.
  geodetic_datum wgs84(datum_ellipsoid::wgs84(), datum_meridian::greenwich());
  wgs84.set_status(status_implicit);
  if (manager.add_geodetic_datum(wgs84) < 0)
    return;
  null_transformation none(kGeocentricKind);
  none.set_status(status_implicit);
  manager.add_transformation(wgs84.name, base, &none, true);
}

// Adds a datum of the base name with the HARN datum's figure unless another datum has that name.
void add_base_datum(coordinate_manager& manager, const std::string& harn_name, const std::string& base)
{
  const int harn = manager.find_geodetic_datum_index(harn_name);
  if (harn < 0)
    return;
  // The index passed along leaves the HARN datum itself out of the search, so that it does not
  // count as the other datum of that name.
  if (manager.find_geodetic_datum_index(base, harn) >= 0)
    return;
  const geodetic_datum* found = manager.get_datum(harn);
  // The companion is a separate object built from the found datum's parts, so the pointer into the
  // manager is no longer needed once the list of datums grows.
  const geodetic_datum companion(base, found->ellipsoid, found->meridian);
  manager.add_geodetic_datum(companion);
}

} // namespace

std::string trim_right(const std::string& text)
{
  size_t end = text.size();
  // The cast is required: std::isspace is undefined for negative values, which bytes above 127
  // become where char is signed. A text of white space alone gives an empty string.
  while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])))
    --end;
  return text.substr(0, end);
}

std::string record_text(const char* field, size_t size)
{
  // A fixed-size field may be filled to its last byte without a terminator; strnlen stops at the
  // field's size, where strlen would read on into the next field.
  return trim_right(std::string(field, strnlen(field, size)));
}

void decode_survey_unit(const record_index& index, coordinate_manager* manager)
{
  if (!manager)
    return;
  // This unnamed unit with factor 1 is what gets resolved and set when the record is missing,
  // unreadable or has a factor of 0, so the manager receives a linear unit in each of these cases.
  unit_of_measure unit(1.0, 0);
  unit.name.clear();
  sHdrSurveyUnitRecord record{};
  const auto& records = records_of(index, kSurveyUnitId);
  if (!records.empty() && read_record(records.front(), record) && record.metresPerUnit != 0.0)
  {
    unit.name = std::string(record.name, strnlen(record.name, sizeof record.name));
    unit.factor = record.metresPerUnit;
    // The abbreviation is found by the factor, not by the record's name. An unlisted factor falls
    // back to the empty entry passed as default.
    unit.alias = find_linear_unit(record.metresPerUnit, linear_unit_entry{}).abbreviation;
  }
  manager->set_linear_unit(unit_of_measure::resolve(unit, unit_type::linear));
}

void decode_angular_unit(const record_index&, coordinate_manager* manager)
{
  if (!manager)
    return;
  // The factor is pi / 180, the radians in one degree. No record is consulted, and
  // decode_projection later picks this unit up from the manager.
  unit_of_measure degrees("degrees", "\xC2\xB0", unit_type::angular, 0.017453292519943295, -1);
  manager->set_angular_unit(unit_of_measure::resolve(degrees, unit_type::angular));
}

void decode_datums(const record_index& index, coordinate_manager* manager)
{
  if (!manager)
    return;
  const std::vector<sHdrEllipsoidRecord> records = whole_records<sHdrEllipsoidRecord>(index, kEllipsoidId);
  const int count = int(records.size());
  // One slot for each record, filled by record number and not by order in the file.
  // decode_datum_shift later asks for datum number - 1, so positions have to follow the numbers.
  // With records 1, 3 and 5 there are three slots: 5 is out of range, slot 2 stays unnamed, and
  // datum 1 alone is added.
  std::vector<geodetic_datum> slots(static_cast<size_t>(count));
  // An empty name marks a slot as unfilled, so a default name must not remain there.
  for (geodetic_datum& slot : slots)
    slot.name.clear();
  const unit_of_measure crs = crs_unit(*manager);
  std::string survey_name;
  for (const sHdrEllipsoidRecord& r : records)
  {
    if (r.number < 1 || r.number > count)
      continue;
    std::string name = record_text(r.datumName, sizeof r.datumName);

    unit_of_measure axis(r.metresPerUnit, unit_type::linear);
    // The axis takes the CRS unit when the units are the same, or when the axis in its own unit is
    // a tenth or more away from 6378137 m. An axis of 6378137 with 0.3048 metres per unit gives
    // about 1944056 m, which is off by more than 637813.7, so the CRS unit is used instead.
    if (axis.is_equivalent(crs, unit_epsilon) ||
        std::fabs(r.semiMajorAxis * r.metresPerUnit - kWgs84SemiMajor) >= 637813.7000000001)
      unit_of_measure::assign(axis, crs);

    double inverse_flattening = r.inverseFlattening;
    // Values outside about 268.43 to 328.08 become 0. The comparison is negated so that a NaN, for
    // which it is false, ends up at 0 as well. 294.98 and 299.15 pass unchanged.
    if (!(std::fabs(inverse_flattening - kWgs84InverseFlattening) < 29.825722210100004))
      inverse_flattening = 0.0;
    datum_ellipsoid ellipsoid(record_text(r.ellipsoidName, sizeof r.ellipsoidName), r.semiMajorAxis * axis.factor,
                              inverse_flattening);
    ellipsoid.set_unit(axis);

    const shift_entry entry = find_shift_entry(r.shiftReference);
    const int32_t m = method_number(r.shiftReference, r.shiftMethod, entry);

    datum_meridian meridian = datum_meridian::greenwich();
    // For this method the shift reference holds a prime meridian code, not a catalogue id. A code
    // that gives no name, or a longitude of a full turn (in radians) or more, leaves Greenwich in
    // place.
    if (m == kHdrPrimeMeridianShift)
    {
      const datum_meridian coded = datum_meridian::from_code(r.shiftReference);
      if (!coded.name.empty() && coded.longitude > -2.0 * pi && coded.longitude < 2.0 * pi)
        meridian = coded;
      if (!meridian.name.empty() && meridian.longitude != 0.0)
      {
        // A meridian named Paris turns "NTF" into "NTF (Paris)". The test keeps a name that
        // already carries the suffix from getting it twice.
        const std::string suffix = " (" + meridian.name + ")";
        if (!contains_no_case(name, suffix))
          name += suffix;
      }
    }
    // Method 3 marks a HARN datum. decode_harn_companions builds the same name to find it again,
    // so the two must agree on the suffix. An empty name stays empty, since it has to end the list
    // below.
    if (m == 3 && !name.empty() && !contains_no_case(name, kHarnSuffix))
      name += kHarnSuffix;

    // The number was checked against 1 to count above, so the index is in range. Of two records
    // with the same number the later one stays.
    slots[size_t(r.number - 1)] = geodetic_datum(name, ellipsoid, meridian);
    if (r.number == 1)
      survey_name = name;
  }
  // A gap in the slot numbers ends the list.
  for (const geodetic_datum& slot : slots)
  {
    if (slot.name.empty())
      break;
    manager->add_geodetic_datum(slot);
  }
  // Record 1 is the survey datum, and its name is taken with the suffixes so that it matches the
  // datum just added. Without a record 1 the name is set to an empty string.
  manager->set_survey_datum_name(survey_name);
}

namespace
{

// The map projection of a record 16 and its parameter record; null for a type without one or
// a missing parameter record. `correction` receives the national-grid correction of type 14.
std::unique_ptr<map_projection> make_projection(const record_index& index, int32_t type, const datum_ellipsoid& e,
                                                double k, const geodetic_datum& survey,
                                                std::unique_ptr<shift_grid>& correction)
{
  // Reads the first parameter record of a type. A missing or unreadable one gives false, and the
  // cases then return null, which makes decode_projection stop without setting anything.
  const auto first = [&](int32_t id, auto& record) {
    const auto& list = records_of(index, id);
    return !list.empty() && read_record(list.front(), record);
  };
  const auto rad = [](const sDMS& dms) { return dms_to_radians(dms); };
  switch (type)
  {
  case 1:
  case 2:
  case 3:
  case 4:
  case 23: {
    sHdrTransverseMercatorRecord r{};
    if (!first(17, r))
      return nullptr;
    // Points carry longitude in x and latitude in y, both in radians.
    const vertex3d origin = point(rad(r.centralMeridian), rad(r.latitudeOfOrigin));
    // k is the factor of the grid unit, so the classes get false origins in metres: 500000 in a
    // unit of 0.3048 m becomes 152400.
    const vertex3d false_origin = point(r.falseEasting * k, r.falseNorthing * k);
    if (type == 23)
      return std::make_unique<transverse_mercator_south>(e, origin, false_origin, r.scaleFactor);
    return std::make_unique<transverse_mercator>(e, origin, false_origin, r.scaleFactor);
  }
  case 7:
  case 11:
  case 17: {
    sHdrMercatorRecord r{};
    if (!first(18, r))
      return nullptr;
    const double lat = rad(r.latitudeOfOrigin);
    const vertex3d origin = point(rad(r.longitudeOfOrigin), lat);
    const double fe = r.falseEasting * k;
    const double fn = r.falseNorthing * k;
    if (type == 11)
      return std::make_unique<new_zealand_map_grid>(e, origin, point(fe, fn), r.scaleFactor);
    if (type == 17)
      return std::make_unique<american_polyconic>(e, origin, fe, fn, r.scaleFactor);
    if (lat == 0.0 || std::fabs(r.scaleFactor - 1.0) <= kDoubleEpsilon)
      return std::make_unique<mercator>(mercator::variant_a(e, origin, fe, fn, r.scaleFactor));
    return std::make_unique<mercator>(mercator::variant_b(e, origin.x, fe, fn, lat));
  }
  case 5:
  case 6:
  case 8:
  case 19:
  case 20:
  case 21:
  case 22: {
    sHdrLambertRecord r{};
    if (!first(19, r))
      return nullptr;
    const vertex3d origin = point(rad(r.longitudeOfOrigin), rad(r.latitudeOfOrigin));
    const double fe = r.falseEasting * k;
    const double fn = r.falseNorthing * k;
    const double p1 = rad(r.firstParallel);
    const double p2 = rad(r.secondParallel);
    // The outer labels admit seven types, six of which are listed here, so the default stands for
    // type 22 alone.
    switch (type)
    {
    case 5: return std::make_unique<lambert_conic_conformal_1sp>(e, origin, fe, fn, r.scaleFactor);
    case 6: return std::make_unique<lambert_conic_conformal_2sp>(e, origin, fe, fn, r.scaleFactor, p1, p2);
    case 8: return std::make_unique<cassini_soldner>(e, origin, fe, fn, r.scaleFactor);
    case 19: return std::make_unique<albers_equal_area>(e, origin, fe, fn, r.scaleFactor, p1, p2);
    case 20: return std::make_unique<lambert_conic_conformal_1sp_west>(e, origin, fe, fn, r.scaleFactor);
    case 21: return std::make_unique<lambert_conic_conformal_2sp_belgium>(e, origin, fe, fn, r.scaleFactor, p1, p2);
    default: return std::make_unique<lambert_conic_conformal_2sp_michigan>(e, origin, fe, fn, r.scaleFactor, p1, p2);
    }
  }
  case 9:
  case 13: {
    sHdrObliqueMercatorRecord r{};
    if (!first(20, r))
      return nullptr;
    const vertex3d centre = point(rad(r.longitudeOfCentre), rad(r.latitudeOfCentre));
    // Azimuth and skew angle are stored as decimal degrees, unlike the centre, which is in
    // degrees, minutes and seconds and goes through rad.
    const double azimuth = r.azimuth * pi / 180.0;
    const double skew = r.skewAngle * pi / 180.0;
    const double fe = r.falseEasting * k;
    const double fn = r.falseNorthing * k;
    // Type 13 is the first variant (false origin at the natural origin); type 9 the second,
    // which becomes the Swiss form for an initial line running east.
    if (type == 13)
      return std::make_unique<hotine_oblique_mercator>(e, centre, point(fe, fn), r.scaleFactor, azimuth, skew);
    return std::make_unique<hotine_oblique_mercator>(e, centre, fe, fn, r.scaleFactor, azimuth, skew);
  }
  case 12: {
    sHdrTangentPlaneRecord r{};
    if (!first(21, r))
      return nullptr;
    return std::make_unique<tangent_plane>(e, point(rad(r.longitudeOfOrigin), rad(r.latitudeOfOrigin)),
                                           point(r.falseEasting * k, r.falseNorthing * k), r.scaleFactor, r.height * k,
                                           r.azimuth * pi / 180.0);
  }
  case 10:
  case 14:
  case 18: {
    sHdrStereographicRecord r{};
    if (!first(22, r))
      return nullptr;
    const vertex3d origin = point(rad(r.longitudeOfOrigin), rad(r.latitudeOfOrigin));
    const vertex3d false_origin = point(r.falseEasting * k, r.falseNorthing * k);
    if (type == 18)
      return std::make_unique<lambert_azimuthal_equal_area>(e, origin, false_origin, r.scaleFactor);
    // The correction is created after the parameter record has been read, so it never comes back
    // with a null projection. Its presence also keeps decode_projection from putting a file-based
    // correction grid in its place.
    if (type == 14)
    {
      correction = std::make_unique<shift_rdnaptrans>();
      return std::make_unique<stereographic>(e, origin, false_origin, r.scaleFactor);
    }
    const double parallel = rad(r.standardParallel);
    // Type 10 chooses by its standard parallel. At 0 it is the general stereographic form. With a
    // parallel of 71 degrees and a scale of 1 the polar form is defined by the parallel; with the
    // same parallel and a scale of 0.994 it is defined by origin and scale, and the parallel is
    // not used.
    if (parallel == 0.0)
      return std::make_unique<stereographic>(e, origin, false_origin, r.scaleFactor);
    if (std::fabs(r.scaleFactor - 1.0) <= kDoubleEpsilon)
      return std::make_unique<polar_stereographic>(e, origin.x, parallel, false_origin);
    return std::make_unique<polar_stereographic>(e, origin, false_origin, r.scaleFactor);
  }
  case 15:
  case 16: {
    sHdrRectangularRecord r{};
    if (!first(237, r))
      return nullptr;
    datum_ellipsoid figure = e;
    const double radius = r.sphereRadius * k;
    // When the survey datum is already a sphere of this radius, to within 0.0001, its own figure
    // is kept. Otherwise a positive radius gives a new sphere, and a radius of 0 or less leaves
    // the ellipsoid passed in.
    const bool survey_sphere =
        survey.ellipsoid.f == 0.0 && survey.ellipsoid.a > 0.0 && std::fabs(survey.ellipsoid.a - radius) <= 0.0001;
    if (!survey_sphere && radius > 0.0)
      figure = datum_ellipsoid("spherical", ellipsoid(radius, 0.0));
    return std::make_unique<equidistant_cylindrical_spherical>(
        figure, point(rad(r.longitudeOfOrigin), rad(r.latitudeOfOrigin)), rad(r.standardParallel),
        point(r.falseEasting * k, r.falseNorthing * k), r.scaleFactor);
  }
  // Needs no parameter record, so it works from the ellipsoid alone.
  case 1000: return std::make_unique<plate_carree>(e);
  default: return nullptr;
  }
}

} // namespace

void decode_projection(const record_index& index, coordinate_manager* manager)
{
  if (!manager)
    return;
  const geodetic_datum* survey_datum = manager->get_survey_datum();
  sHdrProjectionRecord record{};
  const auto& records = records_of(index, kProjectionId);
  // The projection is built on the survey datum's ellipsoid, so without that datum there is
  // nothing to compute with, even if the record is good.
  if (!survey_datum || records.empty() || !read_record(records.front(), record))
    return;
  const geodetic_datum survey = *survey_datum;
  // A figure that is none carries no projection (the classes refuse it).
  if (!is_usable_figure(survey.ellipsoid.a, survey.ellipsoid.b))
    return;

  unit_of_measure angular;
  if (manager->angular_unit().factor > unit_epsilon && !manager->angular_unit().name.empty())
    angular = unit_of_measure::resolve(manager->angular_unit(), unit_type::angular);

  const unit_of_measure crs = crs_unit(*manager);
  // A record factor of 0 means that the grid uses the CRS unit.
  unit_of_measure grid = crs;
  if (record.metresPerUnit != 0.0)
    grid = same_or_crs(unit_of_measure(record.metresPerUnit, unit_type::linear), crs);

  std::unique_ptr<shift_grid> correction;
  std::unique_ptr<map_projection> projection =
      make_projection(index, record.type, survey.ellipsoid, grid.factor, survey, correction);
  if (!projection)
    return;
  projection->method.set_authority("EPSG", projection->method_code());
  projection->set_name(record_text(record.name, sizeof record.name));
  projection->set_linear_unit(grid);
  projection->set_angular_unit(angular);

  // Both the grid reference and its method must be positive and the entry must name a file. The
  // name is a stem for two files: "abc" gives "abcE.BIN" and "abcN.BIN".
  if (!correction && record.correctionGrid > 0 && record.correctionGridMethod > 0)
    if (const shift_entry entry = find_shift_entry(record.correctionGrid); entry && !entry->file_name.empty())
    {
      auto shift = std::make_unique<shift_projected>();
      shift->set_file_name(entry->file_name + "E.BIN");
      shift->second_file = entry->file_name + "N.BIN";
      correction = std::move(shift);
    }

  // The name is copied first because release() empties the pointer. After it the manager has to
  // own the projection; the correction goes the same way and is null when there is none.
  const std::string name = projection->name;
  manager->set_map_projection(projection.release(), false);
  manager->set_shift_grid(correction.release(), false);
  manager->set_item_name(item_kind::projection, name);
}

void decode_harn_companions(const record_index& index, coordinate_manager* manager)
{
  if (!manager)
    return;
  for (const sHdrEllipsoidRecord& r : whole_records<sHdrEllipsoidRecord>(index, kEllipsoidId))
  {
    if (r.number < 1)
      continue;
    std::string name = record_text(r.datumName, sizeof r.datumName);
    const shift_entry entry = find_shift_entry(r.shiftReference);
    if (method_number(r.shiftReference, r.shiftMethod, entry) != 3)
      continue;
    // Rebuilds the name decode_datums gave this datum: a record named "NAD83" is looked up as
    // "NAD83 (HARN)", and its base is "NAD83" again.
    if (!contains_no_case(name, kHarnSuffix))
      name += kHarnSuffix;
    // A record can lack a datum in the manager, for example when its number was out of range or
    // came after a gap.
    if (manager->find_geodetic_datum_index(name) < 0)
      continue;
    const std::string base = without_harn(name);
    add_base_datum(*manager, name, base);

    // Without a grid the transformation from base to HARN is left out, but the base datum is
    // already added and WGS 84 is still tied to it below.
    if (std::unique_ptr<transformation_grid> grid = make_nadcon_transformation(entry ? entry->file_name : ""))
    {
      const int added = manager->add_transformation(base, name, grid.get(), true);
      if (added >= 0)
        apply_shift_authority(manager, added, entry.get(), 1);
    }
    add_wgs84_and_null(*manager, base);
  }
}

void decode_local_grid(const record_index& index, coordinate_manager* manager)
{
  if (!manager)
    return;
  sHdrLocalGridRecord record{};
  const auto& records = records_of(index, kLocalGridId);
  if (records.empty() || !read_record(records.front(), record))
    return;
  const double* v = record.values;
  // With a vertical datum the heights are those of the vertical datum, never the record's.
  const bool heights = manager->survey_vertical_datum() == nullptr;
  const auto h = [&](double value) { return heights ? value : 0.0; };
  // A zero x scale means 1 and a zero y scale means the same as x: (0, 0) gives (1, 1), (1.0002,
  // 0) gives (1.0002, 1.0002) and (0, 0.9999) gives (1, 0.9999).
  const auto scales = [](double x, double y) {
    const double sx = x == 0.0 ? 1.0 : x;
    return point(sx, y == 0.0 ? sx : y, 1.0);
  };
  std::unique_ptr<engineering_grid> grid;
  // Kind 1001 describes each of two sides by a point, a rotation in degrees and two scales: values
  // 0 to 5 for one side and 6 to 11 for the other. Kind 1002 gives two points for each side
  // instead, which share one height, value 2 or 8. Another kind builds no grid, and the manager
  // keeps what it has.
  if (record.kind == 1001)
    grid =
        std::make_unique<engineering_grid>(point(v[0], v[1], h(v[2])), point(v[6], v[7], h(v[8])), scales(v[4], v[5]),
                                           scales(v[10], v[11]), v[3] * pi / 180.0, v[9] * pi / 180.0);
  else if (record.kind == 1002)
    grid = std::make_unique<engineering_grid>(point(v[3], v[4], h(v[2])), point(v[9], v[10], h(v[8])),
                                              point(v[0], v[1], h(v[2])), point(v[6], v[7], h(v[8])));
  if (!grid)
    return;
  grid->method.set_authority("EPSG", grid->method_code());
  const std::string name = record_text(record.name, sizeof record.name);
  manager->set_engineering_datum(engineering_datum(name, grid.get()));
  manager->set_item_name(item_kind::engineering_datum, name);
}

// Labels an added transformation with the authority and code of its catalogue entry, and returns
// true just when a label was set. Kind 0 labels the transformation itself, other kinds the
// definition that holds it; the decoders here use kind 1.
bool apply_shift_authority(coordinate_manager* manager, int definition_index, const wkt::shift_model_info* entry,
                           int kind)
{
  if (!entry || !manager || definition_index == -1)
    return false;
  transformation_definition* definition = manager->transformation_at(definition_index);
  if (!definition || !definition->get_transformation())
    return false;
  const wkt::model_id none = wkt::to_model_id(-1);
  if (entry->id == none)
    return false;
  // Our catalogue keeps 0 for "no EPSG code".
  const int32_t epsg = entry->transform_code > 0 ? entry->transform_code : -1;
  // Ids from half of to_model_id(-1) upward are treated as negative numbers and do not count as
  // positive.
  const bool positive = entry->id > 0 && entry->id < wkt::to_model_id(-1) / 2;
  // Codes are 32-bit while ids can be larger. An id above 2147483646 is held at 2147483647, so the
  // conversion cannot overflow; 3000000000 gives 2147483647, and so does each larger id.
  const auto own_code = [&] {
    return entry->id > wkt::model_id(2147483646) ? int32_t(2147483647) : entry->id.convert_to<int32_t>();
  };
  std::string name;
  int32_t code = -1;
  if (kind == 0)
  {
    if (epsg != -1)
      name = "EPSG", code = epsg;
    else if (positive)
      name = "RUX", code = own_code();
  }
  else if (kind == 1)
  {
    // The flag puts our own id ahead of an EPSG code, which kind 0 does not do. With transform
    // code 1234 and the flag clear the label is EPSG 1234; with it set, RUX and the entry's id.
    if (entry->second_flag)
      name = "RUX", code = own_code();
    else if (epsg != -1)
      name = "EPSG", code = epsg;
    else if (positive)
      name = "RUX", code = own_code();
  }
  else if (kind == 2 && positive)
    name = "EPSG", code = own_code();
  // No rule applied, so the definition keeps the authority it had.
  if (name.empty() || code < 0)
    return false;
  if (kind == 0)
    definition->get_transformation()->set_authority(name, code);
  else
    definition->set_authority(name, code);
  return true;
}

namespace
{

// Gathers the parameters of a datum shift from up to four record types before the class to build
// is settled. make() then chooses by form: 10 adds a rotation point, 20 epochs and rates, 30 both,
// and other values give the plain matrix.
struct helmert_form
{
  vertex3d translation;
  vertex3d rotation;
  double scale = 0.0;
  uint32_t convention = rotation_convention::position_vector;
  int32_t variant = 0;
  unit_of_measure linear;
  unit_of_measure angle;
  unit_of_measure scale_unit;
  // Starts as the shift's method number, so a method of 10, 20 or 30 selects its class even
  // without an extension record.
  int32_t form = 0;
  vertex3d pivot;
  uint32_t epoch_kind = 0;
  double reference_epoch = 0.0;
  double second_epoch = 0.0;
  vertex3d translation_rates;
  vertex3d rotation_rates;
  double scale_rate = 0.0;

  std::unique_ptr<transformation_matrix> make() const
  {
    if (form == 10)
      return std::make_unique<transformation_matrix>(translation, rotation, pivot, scale, linear, angle, scale_unit,
                                                     convention, variant);
    const transformation_matrix_epoch::units u{linear, angle, scale_unit};
    if (form == 20)
      return std::make_unique<transformation_matrix_epoch>(epoch_kind, reference_epoch, second_epoch, translation,
                                                           rotation, scale, translation_rates, rotation_rates,
                                                           scale_rate, u, convention, variant);
    if (form == 30)
      return std::make_unique<transformation_matrix_epoch>(epoch_kind, reference_epoch, second_epoch, translation,
                                                           rotation, pivot, scale, translation_rates, rotation_rates,
                                                           scale_rate, u, convention, variant);
    return std::make_unique<transformation_matrix>(translation, rotation, scale, linear, angle, scale_unit, convention,
                                                   variant);
  }
};

unit_of_measure rotation_unit(int32_t code)
{
  // Factors are radians per unit; 4.84813681109536e-06 is pi / 648000, one arcsecond. Codes other
  // than 0 and 1 get a factor of 1, which leaves the rotation values as they are.
  if (code == 0)
    return unit_of_measure("arcsecond", "\"", unit_type::angular, 4.84813681109536e-06, 9104);
  if (code == 1)
    return unit_of_measure("microradian", "\xC2\xB5rad", unit_type::angular, 1e-06, 9109);
  return unit_of_measure(1.0, 0);
}

template <class T> bool same_pair(const T& r, const sHdrDatumShiftRecord& shift)
{
  // Direction counts: an extension for datums 2 to 1 does not belong to a shift from 1 to 2.
  return r.sourceDatum == shift.sourceDatum && r.targetDatum == shift.targetDatum;
}

helmert_form make_helmert_form(const record_index& index, const sHdrDatumShiftRecord& shift, int32_t method,
                               const unit_of_measure& crs)
{
  helmert_form h;
  h.translation = point(shift.translation[0], shift.translation[1], shift.translation[2]);
  h.rotation = point(shift.rotation[0], shift.rotation[1], shift.rotation[2]);
  h.scale = shift.scale;
  h.convention = (shift.flags & kHdrCoordinateFrameFlag) ? rotation_convention::coordinate_frame
                                                         : rotation_convention::position_vector;
  // A variant outside 0 to 2 falls back to 0.
  h.variant = shift.variant >= 0 && shift.variant <= 2 ? shift.variant : 0;
  h.linear = crs;
  h.angle = rotation_unit(shift.rotationUnit);
  h.scale_unit = unit_of_measure::part_per_million();
  h.form = method;

  // The first extension of the same pair decides. The loop ends there even when that record sets
  // no rotation point, and later ones are not looked at.
  for (const auto& e : whole_records<sHdrDatumShiftExtensionRecord>(index, kShiftExtensionId))
    if (same_pair(e, shift))
    {
      if (e.rotationPointSet == 1)
      {
        h.form = 10;
        h.pivot = point(e.rotationPoint[0], e.rotationPoint[1], e.rotationPoint[2]);
      }
      break;
    }

  // Epoch extensions count just when the index also has rate records; otherwise the shift stays
  // independent of time.
  if (!records_of(index, kEpochRatesId).empty())
    for (const auto& e : whole_records<sHdrDatumEpochExtensionRecord>(index, kEpochExtensionId))
    {
      if (!same_pair(e, shift))
        continue;
      // The kind tells which field holds the second epoch; kind 3 uses the reference epoch for
      // both. An unknown kind leaves the loop before form changes, so the shift remains without
      // epochs.
      double second = 0.0;
      if (e.epochKind == 1)
        second = e.epochOfKind1;
      else if (e.epochKind == 2)
        second = e.epochOfKind2;
      else if (e.epochKind == 3)
        second = e.referenceEpoch;
      else
        break;
      // A time-dependent shift about a rotation point keeps that point.
      h.form = h.form == 10 ? 30 : (h.form == 20 || h.form == 30 ? h.form : 20);
      h.epoch_kind = uint32_t(e.epochKind);
      // Without a usable reference epoch both epochs and all rates stay 0, although form already
      // selects the time-dependent class.
      if (e.referenceEpoch > kHdrEarliestEpoch)
      {
        h.reference_epoch = e.referenceEpoch;
        h.second_epoch = second > kHdrEarliestEpoch ? second : 0.0;
        for (const auto& rates : whole_records<sHdrDatumEpochRecord>(index, kEpochRatesId))
          if (same_pair(rates, shift))
          {
            h.translation_rates = point(rates.translation[0], rates.translation[1], rates.translation[2]);
            h.rotation_rates = point(rates.rotation[0], rates.rotation[1], rates.rotation[2]);
            h.scale_rate = rates.scale;
            break;
          }
      }
      break;
    }
  return h;
}

int add_with_authority(coordinate_manager& manager, const std::string& source, const std::string& target,
                       transformation* t, const shift_entry& entry)
{
  // A negative index means that nothing was added, so there is no definition to label.
  const int added = manager.add_transformation(source, target, t, true);
  if (added >= 0)
    apply_shift_authority(&manager, added, entry.get(), 1);
  return added;
}

} // namespace

void decode_datum_shift(const record_index& index, coordinate_manager* manager)
{
  if (!manager)
    return;
  const sHdrDatumShiftRecord* chosen = nullptr;
  const std::vector<sHdrDatumShiftRecord> shifts = whole_records<sHdrDatumShiftRecord>(index, kDatumShiftId);
  std::string source;
  std::string target;
  // Takes the first shift whose datums can be named and ignores the rest. Numbers in the record
  // start at 1 and positions in the manager at 0. One empty name is accepted, two are not. Source
  // and target keep the names of the chosen record because the loop ends on it.
  for (const sHdrDatumShiftRecord& r : shifts)
  {
    if (r.sourceDatum < 1 || r.targetDatum < 1)
      continue;
    source = manager->datum_name(r.sourceDatum - 1);
    target = manager->datum_name(r.targetDatum - 1);
    if ((source.empty() && target.empty()) || source == "??" || target == "??")
      continue;
    // Points into shifts, which must stay alive and unchanged until the end of the function.
    chosen = &r;
    break;
  }
  if (!chosen)
    return;
  const sHdrDatumShiftRecord& shift = *chosen;
  const shift_entry entry = find_shift_entry(shift.shiftCode);
  const int32_t m = method_number(shift.shiftCode, shift.shiftMethod, entry);
  helmert_form helmert = make_helmert_form(index, shift, m, crs_unit(*manager));

  switch (m)
  {
  case 1: {
    const int32_t variant = shift.shiftCode == 101 ? 1 : (shift.shiftCode == 201 ? 2 : 0);
    norway_offshore_transformation t(variant);
    add_with_authority(*manager, source, target, &t, entry);
    return;
  }
  case 2: {
    // The grid is added with NAD 27 as its source, so a shift stated the other way round is
    // turned.
    if (contains_all(target, kNad27Tokens))
      std::swap(source, target);
    // Looks for the plain form of the target: "NAD83 (HARN)" becomes "NAD83", and "NAD83" becomes
    // "NAD83 (1986)". The new name is used just when the manager has such a datum; otherwise the
    // target keeps its name.
    std::string normal = target;
    if (contains_no_case(target, kHarnSuffix))
      normal = without_harn(target);
    else if (contains_any(target, kNad27Tokens))
      normal = target + " (1986)";
    if (manager->find_geodetic_datum_index(normal) >= 0)
      target = normal;
    if (auto t = make_nadcon_transformation(entry ? entry->file_name : ""))
      add_with_authority(*manager, source, target, t.get(), entry);
    return;
  }
  case 3: {
    std::string harn;
    // The target is tried before the source, so when both are NAD 83 names the target is taken as
    // the HARN datum.
    if (contains_all(target, kNad83Tokens))
      harn = target;
    else if (contains_all(source, kNad83Tokens))
      harn = source;
    if (harn.empty() || manager->find_geodetic_datum_index(harn) < 0)
      return;
    // "NAD83 (HARN)" has the base "NAD83"; a name without the suffix, such as "NAD83", has the
    // base "NAD83 (1986)". The base datum must be added before WGS 84 is tied to it by name below.
    std::string base = harn;
    if (contains_no_case(harn, kHarnSuffix))
      base = without_harn(harn);
    else if (contains_any(harn, kNad83Tokens))
      base = harn + " (1986)";
    add_base_datum(*manager, harn, base);
    if (auto t = make_nadcon_transformation(entry ? entry->file_name : ""))
      add_with_authority(*manager, source, target, t.get(), entry);
    add_wgs84_and_null(*manager, base);
    return;
  }
  case 6:
  case 16: {
    // These transformations are made from the manager's projection, so decode_projection has to
    // run before this.
    const map_projection* projection = manager->get_map_projection();
    auto t = m == 6 ? make_ostn02_transformation(projection) : make_ostn15_transformation(projection);
    if (t)
      add_with_authority(*manager, source, target, t.get(), entry);
    return;
  }
  case 7: {
    // The polynomial is added with the Irish datum as its source. Turning the pair also requires
    // turning the accompanying matrix, or its parameters would still describe the direction stated
    // in the record.
    const bool reversed = contains_all(target, kIrishTokens75) || contains_all(target, kIrishTokens65);
    if (reversed)
      std::swap(source, target);
    const std::unique_ptr<transformation_matrix> accompanying = helmert.make();
    if (reversed)
      accompanying->reverse_parameters();
    if (auto t = make_osi_polynomial_transformation(accompanying.get()))
      add_with_authority(*manager, source, target, t.get(), entry);
    return;
  }
  case 11: {
    // The shift works between two figures, so both datums must exist. The translation is in the
    // CRS unit and is multiplied by its factor to give metres.
    const geodetic_datum* s = manager->find_geodetic_datum(source);
    const geodetic_datum* d = manager->find_geodetic_datum(target);
    if (!s || !d)
      return;
    const double f = helmert.linear.factor;
    transformation_geographic t(s->ellipsoid, d->ellipsoid, helmert.translation.x * f, helmert.translation.y * f,
                                helmert.translation.z * f, true, true);
    manager->add_transformation(source, target, &t, true);
    return;
  }
  case 12: {
    // The grid is known just by the file name in its catalogue entry; without one there is nothing
    // to load and no transformation is added.
    const std::string file = entry ? entry->file_name : std::string();
    if (file.empty())
      return;
    if (auto t = make_ntv2_transformation(file))
      add_with_authority(*manager, source, target, t.get(), entry);
    return;
  }
  case 4:
  case 5:
  case 8: {
    // make() chooses the class here, so a rotation point or epochs from the extension records take
    // effect even though the method number is 4, 5 or 8.
    const std::unique_ptr<transformation_matrix> t = helmert.make();
    add_with_authority(*manager, source, target, t.get(), entry);
    return;
  }
  default: {
    // A shift without a special method is tied to the base datums, not to the HARN ones. A shift
    // from "NAD83 (HARN)" to "NAD83" then has the same name on both sides and is dropped.
    if (contains_no_case(source, kHarnSuffix))
      source = without_harn(source);
    if (contains_no_case(target, kHarnSuffix))
      target = without_harn(target);
    if (source == target)
      return;
    const bool zero =
        std::fabs(helmert.translation.x) <= kDoubleEpsilon && std::fabs(helmert.translation.y) <= kDoubleEpsilon &&
        std::fabs(helmert.translation.z) <= kDoubleEpsilon && std::fabs(helmert.rotation.x) <= kDoubleEpsilon &&
        std::fabs(helmert.rotation.y) <= kDoubleEpsilon && std::fabs(helmert.rotation.z) <= kDoubleEpsilon &&
        std::fabs(helmert.scale) <= kDoubleEpsilon;
    // A zero shift still links two datums that have no transformation yet, so it is left out just
    // when one is already there.
    if (zero && manager->find_transformation(source, target))
      return;
    const std::unique_ptr<transformation_matrix> t = helmert.make();
    manager->add_transformation(source, target, t.get(), true);
    return;
  }
  }
}

} // namespace Rux::geo2::db
