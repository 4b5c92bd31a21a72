/*
 * Turns a JSON text into a coordinate_manager together with the datum and kind of the two ends of
 * a conversion. The text is size-checked and parsed strictly, then read in a fixed order: datums,
 * survey datum, transformations, projection, local grid, vertical offset, operations and last the
 * two ends. Each step looks up what earlier ones stored in the manager, so the order must be kept.
 * The small readers check one member for presence, type and range and throw an error naming it,
 * which the entry function turns into a false result and a message.
 */
#include "libraries/geo2/operations/manager_description.h"

#include <json/json.h>

#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/projections/lambert_conic_conformal.h"
#include "libraries/geo2/projections/transverse_mercator.h"
#include "libraries/geo2/transformations/local_grid.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "libraries/geo2/transformations/transformation_matrix_epoch.h"

namespace Rux::geo2
{

namespace
{

// Pi / 180; angles are written in degrees and reach the projections in radians.
constexpr double description_radians_per_degree = 0.017453292519943295;
// Bounds the datums and the transformations alike. The messages in description_read spell out 64,
// so they must change with it.
constexpr unsigned description_max_items = 64;

// A description that cannot be used; the text names the member.
class description_error : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// Being marked noreturn, it may stand as the last statement of functions that return a value, as
// in description_convention and description_kind.
[[noreturn]] void description_fail(const std::string& where, const std::string& what)
{
  throw description_error(where + ": " + what);
}

// The object must already be known to be a JSON object, which description_check_members
// establishes. An optional member that is absent yields a shared null value, static so that the
// returned reference outlives the call. A member written as null passes even when required; the
// type check in the caller then refuses it.
const Json::Value& description_member(const Json::Value& object, const char* name, const std::string& where,
                                      bool required)
{
  static const Json::Value missing;
  if (!object.isMember(name))
  {
    if (required)
      description_fail(where, std::string("\"") + name + "\" is missing");
    return missing;
  }
  return object[name];
}

// Refusing unknown names makes a misspelt optional member fail instead of quietly taking its
// default: "scale_facter" is reported rather than read as a scale of 1. The type is checked first
// because member names can be listed only for an object.
void description_check_members(const Json::Value& object, const std::string& where,
                               std::initializer_list<const char*> known)
{
  if (!object.isObject())
    description_fail(where, "an object is expected");
  const std::set<std::string> names(known.begin(), known.end());
  for (const std::string& name : object.getMemberNames())
    if (names.count(name) == 0)
      description_fail(where, "unknown member \"" + name + "\"");
}

// Both bounds are inclusive. When the member is optional, absence and null give the fallback,
// which is returned without a range check.
double description_number(const Json::Value& object, const char* name, const std::string& where, bool required,
                          double fallback, double low, double high)
{
  const Json::Value& v = description_member(object, name, where, required);
  if (v.isNull() && !required)
    return fallback;
  if (!v.isNumeric())
    description_fail(where + "." + name, "a number is expected");
  const double value = v.asDouble();
  // NaN is neither below nor above a bound and would slip through the two comparisons, hence the
  // separate test for a finite value.
  if (!std::isfinite(value) || value < low || value > high)
  {
    std::ostringstream range;
    range << "must lie between " << low << " and " << high;
    description_fail(where + "." + name, range.str());
  }
  return value;
}

// An absent optional text comes back empty, so callers treat a missing member and "" alike.
std::string description_text(const Json::Value& object, const char* name, const std::string& where, bool required)
{
  const Json::Value& v = description_member(object, name, where, required);
  if (v.isNull() && !required)
    return {};
  if (!v.isString())
    description_fail(where + "." + name, "a text is expected");
  std::string text = v.asString();
  // The length counts bytes, not characters, and JSON can carry a zero byte as an escape, which
  // would cut the text short wherever it is used as a C string.
  if (text.size() > 256 || text.find('\0') != std::string::npos)
    description_fail(where + "." + name, "the text is too long or holds a zero byte");
  return text;
}

// The limit applies to the absolute value of each number, and an absent optional triple gives a
// default vertex3d.
vertex3d description_triple(const Json::Value& object, const char* name, const std::string& where, bool required,
                            double limit)
{
  const Json::Value& v = description_member(object, name, where, required);
  if (v.isNull() && !required)
    return {};
  if (!v.isArray() || v.size() != 3)
    description_fail(where + "." + name, "three numbers are expected");
  double values[3];
  for (Json::ArrayIndex i = 0; i < 3; ++i)
  {
    if (!v[i].isNumeric() || !std::isfinite(v[i].asDouble()) || std::fabs(v[i].asDouble()) > limit)
      description_fail(where + "." + name, "three finite numbers are expected");
    values[i] = v[i].asDouble();
  }
  return {values[0], values[1], values[2]};
}

vertex3d description_pair(const Json::Value& v, const std::string& where)
{
  // The array and size tests must stay ahead of the indexing, since short-circuiting keeps v[0]
  // and v[1] from being touched on a value of another type.
  if (!v.isArray() || v.size() != 2 || !v[0].isNumeric() || !v[1].isNumeric() || !std::isfinite(v[0].asDouble()) ||
      !std::isfinite(v[1].asDouble()) || std::fabs(v[0].asDouble()) > 1e9 || std::fabs(v[1].asDouble()) > 1e9)
    description_fail(where, "two finite coordinates are expected");
  return {v[0].asDouble(), v[1].asDouble(), 0.0};
}

// Reads an ellipsoid in one of three ways, tried in this order: a code, then explicit dimensions,
// then a known name. The first one present decides, so a name beside the dimensions serves as a
// mere label.
datum_ellipsoid description_ellipsoid(const Json::Value& e, const std::string& where)
{
  description_check_members(e, where, {"epsg", "name", "semi_major_axis", "inverse_flattening"});
  if (e.isMember("epsg"))
  {
    const Json::Value& code = e["epsg"];
    // The range is checked on the 64-bit value, so the later cast to 32 bits cannot change it.
    if (!code.isIntegral() || code.asInt64() < 7000 || code.asInt64() > 7999)
      description_fail(where + ".epsg", "an ellipsoid code 7000 to 7999 is expected");
    datum_ellipsoid result = datum_ellipsoid::from_code(static_cast<int32_t>(code.asInt64()));
    // A lookup without a result is recognised by its semi-major axis; the negated form also
    // catches NaN.
    if (!(result.a > 0.0))
      description_fail(where + ".epsg", "no ellipsoid has this code");
    return result;
  }
  if (e.isMember("semi_major_axis"))
  {
    const double a = description_number(e, "semi_major_axis", where, true, 0.0, 1.0, 1e8);
    // 0 is a sphere; a flattening above one half is no ellipsoid.
    const double rf = description_number(e, "inverse_flattening", where, true, 0.0, 0.0, 1e9);
    // The inverse flattening is 1 / f: 298.257 means a flattening of about 0.00335, while 1.5
    // would mean 0.667 and is refused.
    if (rf != 0.0 && rf < 2.0)
      description_fail(where + ".inverse_flattening", "must be 0 (a sphere) or at least 2");
    std::string name = description_text(e, "name", where, false);
    return datum_ellipsoid(name.empty() ? "user ellipsoid" : name, a, rf);
  }
  const std::string name = description_text(e, "name", where, true);
  datum_ellipsoid result = datum_ellipsoid::from_name(name);
  if (!(result.a > 0.0))
    description_fail(where + ".name", "no ellipsoid is known by \"" + name + "\"");
  return result;
}

// The two conventions differ in the sign of the rotations, so the same three angles turn the
// opposite way under the other name. Without a convention the coordinate frame applies.
uint32_t description_convention(const Json::Value& t, const std::string& where)
{
  const std::string c = description_text(t, "convention", where, false);
  if (c.empty() || c == "coordinate_frame")
    return rotation_convention::coordinate_frame;
  if (c == "position_vector")
    return rotation_convention::position_vector;
  description_fail(where + ".convention", "\"coordinate_frame\" or \"position_vector\" is expected");
}

// Builds the transformation without attaching it to any datum. "source" and "target" are allowed
// among the members here but are read by description_read, which joins the result to the manager.
std::unique_ptr<transformation> description_transformation(const Json::Value& t, const std::string& where)
{
  description_check_members(t, where,
                            {"source", "target", "method", "translation", "rotation", "scale", "convention",
                             "translation_rate", "rotation_rate", "scale_rate", "reference_epoch", "epoch"});
  const std::string method = description_text(t, "method", where, true);
  const uint32_t convention = description_convention(t, where);
  // The translation is required, while a missing rotation or scale leaves a plain shift. Units are
  // metres, arcseconds and parts per million: a scale of 1.5 lengthens 6378137 m by about 9.57 m.
  const vertex3d translation = description_triple(t, "translation", where, true, 1e5);
  const vertex3d rotation = description_triple(t, "rotation", where, false, 1e5);
  const double scale = description_number(t, "scale", where, false, 0.0, -1e5, 1e5);
  if (method == "helmert")
  {
    // The list of known members serves both methods, so rates and epochs pass it; they are refused
    // here because a plain Helmert transformation would otherwise ignore them.
    for (const char* rate : {"translation_rate", "rotation_rate", "scale_rate", "reference_epoch", "epoch"})
      if (t.isMember(rate))
        description_fail(where + "." + rate, "belongs to a time-dependent Helmert transformation");
    return std::make_unique<transformation_matrix>(translation, rotation, scale, unit_of_measure::metre(),
                                                   unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                                                   convention, 0);
  }
  if (method == "time_dependent_helmert")
  {
    // Missing rates count as zero, but both epochs must be stated, since a rate means nothing
    // without the time it acts over.
    const vertex3d translation_rate = description_triple(t, "translation_rate", where, false, 1e3);
    const vertex3d rotation_rate = description_triple(t, "rotation_rate", where, false, 1e3);
    const double scale_rate = description_number(t, "scale_rate", where, false, 0.0, -1e3, 1e3);
    const double reference_epoch = description_number(t, "reference_epoch", where, true, 0.0, 1900.0, 2200.0);
    const double epoch = description_number(t, "epoch", where, true, 0.0, 1900.0, 2200.0);
    return std::make_unique<transformation_matrix_epoch>(
        epoch_type::dependent_stated, reference_epoch, epoch, translation, rotation, scale, translation_rate,
        rotation_rate, scale_rate, transformation_matrix_epoch::units{}, convention, 0);
  }
  description_fail(where + ".method", "\"helmert\" or \"time_dependent_helmert\" is expected");
}

// The limit is in degrees and is applied before the conversion: 90 passes a limit of 90 and
// returns about 1.5708. An absent optional angle is 0.
double description_degrees(const Json::Value& p, const char* name, const std::string& where, bool required,
                           double limit)
{
  return description_number(p, name, where, required, 0.0, -limit, limit) * description_radians_per_degree;
}

// Gives the manager its map projection. UTM is set up by the manager from zone and hemisphere
// alone and returns early; the other methods build a projection object on the survey datum's
// ellipsoid.
void description_projection(const Json::Value& p, coordinate_manager& m, const std::string& where)
{
  description_check_members(p, where,
                            {"method", "zone", "north", "latitude_of_origin", "central_meridian", "scale_factor",
                             "false_easting", "false_northing", "standard_parallel_1", "standard_parallel_2"});
  const std::string method = description_text(p, "method", where, true);
  if (method == "utm")
  {
    const double zone = description_number(p, "zone", where, true, 0.0, 1.0, 60.0);
    // The range check lets 31.5 through, and the cast to int below would turn it into zone 31.
    if (zone != std::floor(zone))
      description_fail(where + ".zone", "a whole zone number is expected");
    const Json::Value& north = description_member(p, "north", where, false);
    if (!north.isNull() && !north.isBool())
      description_fail(where + ".north", "true or false is expected");
    // North of the equator is assumed unless "north" is given as false.
    m.set_utm_projection(static_cast<int>(zone), north.isNull() || north.asBool());
    return;
  }
  // The survey datum must be set before this point, since its ellipsoid is read through this
  // pointer; description_read does so ahead of the projection.
  const geodetic_datum* survey = m.get_survey_datum();
  const double lat0 = description_degrees(p, "latitude_of_origin", where, false, 90.0);
  const double lon0 = description_degrees(p, "central_meridian", where, false, 180.0);
  const double fe = description_number(p, "false_easting", where, false, 0.0, -1e8, 1e8);
  const double fn = description_number(p, "false_northing", where, false, 0.0, -1e8, 1e8);
  // Kept apart from k0, whose fallback of 1 cannot tell an absent scale factor from one given as
  // 1.
  const bool has_scale = p.isMember("scale_factor");
  const double k0 = description_number(p, "scale_factor", where, false, 1.0, 1e-3, 10.0);
  std::unique_ptr<map_projection> projection;
  if (method == "transverse_mercator")
  {
    // Origins are passed as x = longitude and y = latitude, in radians, the reverse of the order
    // in which they are usually spoken.
    projection =
        std::make_unique<transverse_mercator>(survey->ellipsoid, vertex3d{lon0, lat0, 0.0}, vertex3d{fe, fn, 0.0}, k0);
  }
  else if (method == "lambert_conic_conformal")
  {
    const bool two = p.isMember("standard_parallel_1") || p.isMember("standard_parallel_2");
    // The two are equal when both forms are given or neither is, and either case is refused. One
    // parallel alone gets past this test and fails below, where each is required.
    if (two == has_scale)
      description_fail(where, "either both standard parallels or a scale factor is expected");
    if (two)
    {
      const double sp1 = description_degrees(p, "standard_parallel_1", where, true, 89.0);
      const double sp2 = description_degrees(p, "standard_parallel_2", where, true, 89.0);
      // Parallels on either side of the equator at equal distance give no cone.
      if (std::fabs(sp1 + sp2) < 1e-9)
        description_fail(where, "the standard parallels must not mirror each other across the equator");
      projection = std::make_unique<lambert_conic_conformal_2sp>(survey->ellipsoid, vertex3d{lon0, lat0, 0.0}, fe, fn,
                                                                 1.0, sp1, sp2);
    }
    else
    {
      // The cone constant of a one-parallel cone is the sine of this latitude, so 0 gives no cone.
      // An absent latitude_of_origin reads as 0 and is refused here as well.
      if (std::fabs(lat0) < 1e-9 || std::fabs(lat0) > 89.0 * description_radians_per_degree)
        description_fail(where + ".latitude_of_origin", "a one-parallel cone needs a latitude off the equator");
      projection =
          std::make_unique<lambert_conic_conformal_1sp>(survey->ellipsoid, vertex3d{lon0, lat0, 0.0}, fe, fn, k0);
    }
  }
  else
  {
    description_fail(where + ".method", "\"utm\", \"transverse_mercator\" or \"lambert_conic_conformal\" is expected");
  }
  projection->set_name(method);
  // release() gives up ownership, so the projection is no longer deleted when this function ends.
  m.set_map_projection(projection.release(), false);
}

// Points correspond by position: local[0] is the same place as projected[0], and local[1] as
// projected[1]. For local (0, 0), (100, 0) and projected (500, 500), (500, 600) both sides are 100
// long, so the scale is 1 and the grid is turned by a quarter circle.
void description_local_grid(const Json::Value& g, coordinate_manager& m, const std::string& where)
{
  description_check_members(g, where, {"local", "projected"});
  const Json::Value& local = description_member(g, "local", where, true);
  const Json::Value& projected = description_member(g, "projected", where, true);
  if (!local.isArray() || local.size() != 2 || !projected.isArray() || projected.size() != 2)
    description_fail(where, "two local and two projected points are expected");
  const vertex3d l1 = description_pair(local[0], where + ".local[0]");
  const vertex3d l2 = description_pair(local[1], where + ".local[1]");
  const vertex3d p1 = description_pair(projected[0], where + ".projected[0]");
  const vertex3d p2 = description_pair(projected[1], where + ".projected[1]");
  // Coincident points define no rotation or scale.
  if (std::hypot(l2.x - l1.x, l2.y - l1.y) < 1e-3 || std::hypot(p2.x - p1.x, p2.y - p1.y) < 1e-3)
    description_fail(where, "the two points of each side must be apart");
  // The grid is a local object that ends with this function, so its address passes no ownership,
  // unlike the released projection.
  engineering_grid grid(l1, l2, p1, p2);
  m.set_local_grid(&grid, true);
}

// The caller supplies the default because the two ends differ: the source falls back to the
// manager's native kind, the target to geographic.
uint16_t description_kind(const Json::Value& end, const std::string& where, uint16_t fallback)
{
  const std::string kind = description_text(end, "kind", where, false);
  if (kind.empty())
    return fallback;
  if (kind == "grid")
    return preset_kind::grid;
  if (kind == "geographic")
    return preset_kind::geographic;
  if (kind == "survey_heights")
    return preset_kind::survey_heights;
  if (kind == "geocentric")
    return preset_kind::geocentric;
  description_fail(where + ".kind", "\"grid\", \"geographic\", \"survey_heights\" or \"geocentric\" is expected");
}

// Fills out step by step and throws at the first member that cannot be used, leaving the steps
// before it in place. It expects a freshly made manager_description.
void description_read(const Json::Value& root, manager_description& out)
{
  description_check_members(root, "description",
                            {"name", "datums", "survey_datum", "transformations", "projection", "local_grid",
                             "vertical_offset", "from", "to"});
  coordinate_manager& m = out.manager;
  m.name = description_text(root, "name", "description", false);
  m.set_linear_unit(unit_of_measure::metre());
  m.set_angular_unit(unit_of_measure::degree());

  const Json::Value& datums = description_member(root, "datums", "description", true);
  // Refusing an empty list also guarantees a datum for the survey default below.
  if (!datums.isArray() || datums.empty() || datums.size() > description_max_items)
    description_fail("datums", "a list of 1 to 64 datums is expected");
  for (Json::ArrayIndex i = 0; i < datums.size(); ++i)
  {
    const std::string where = "datums[" + std::to_string(i) + "]";
    description_check_members(datums[i], where, {"name", "ellipsoid"});
    const std::string name = description_text(datums[i], "name", where, true);
    if (name.empty())
      description_fail(where + ".name", "a datum needs a name");
    const datum_ellipsoid e =
        description_ellipsoid(description_member(datums[i], "ellipsoid", where, true), where + ".ellipsoid");
    // A negative result is taken as a name already present. Datums made here are all referred to
    // Greenwich, as the description has no member for another meridian.
    if (m.add_geodetic_datum(geodetic_datum(name, e, datum_meridian::greenwich())) < 0)
      description_fail(where + ".name", "\"" + name + "\" is named twice");
  }
  std::string survey = description_text(root, "survey_datum", "description", false);
  // Without a survey datum in the text, the manager's datum at index 0 takes the part.
  if (survey.empty())
    survey = m.get_datum(0)->name;
  if (m.find_geodetic_datum_index(survey) < 0)
    description_fail("survey_datum", "no datum is named \"" + survey + "\"");
  // Stores the datum's own name rather than the text's spelling, so later uses of the survey name
  // match the stored datum.
  m.set_survey_datum_name(m.get_datum(m.find_geodetic_datum_index(survey))->name);

  // The section may be absent: the null value has size 0 and the loop does not run.
  const Json::Value& transformations = description_member(root, "transformations", "description", false);
  if (!transformations.isNull() && (!transformations.isArray() || transformations.size() > description_max_items))
    description_fail("transformations", "a list of at most 64 transformations is expected");
  for (Json::ArrayIndex i = 0; i < transformations.size(); ++i)
  {
    const std::string where = "transformations[" + std::to_string(i) + "]";
    // This call comes first because it also checks that the entry is an object, which reading
    // "source" and "target" relies on.
    std::unique_ptr<transformation> t = description_transformation(transformations[i], where);
    const std::string source = description_text(transformations[i], "source", where, true);
    const std::string target = description_text(transformations[i], "target", where, true);
    for (const std::string* name : {&source, &target})
      if (m.find_geodetic_datum_index(*name) < 0)
        description_fail(where, "no datum is named \"" + *name + "\"");
    // Indices are compared rather than texts, so two spellings that find the same datum are
    // caught. Both names are known to exist by now; two unknown ones could otherwise look equal.
    if (m.find_geodetic_datum_index(source) == m.find_geodetic_datum_index(target))
      description_fail(where, "source and target are the same datum");
    const std::string exact_source = m.get_datum(m.find_geodetic_datum_index(source))->name;
    const std::string exact_target = m.get_datum(m.find_geodetic_datum_index(target))->name;
    if (m.add_transformation(exact_source, exact_target, t.get(), false) < 0)
      description_fail(where, "the transformation was refused");
    // Ownership is given up only after the manager has accepted the transformation; on a refusal
    // the exception leaves t holding it, and it is deleted.
    t.release();
  }

  if (root.isMember("projection"))
    description_projection(root["projection"], m, "projection");
  // Must follow the projection, whose presence is tested here.
  if (root.isMember("local_grid"))
  {
    if (!m.get_map_projection())
      description_fail("local_grid", "a local grid lies over a projection, and none is given");
    description_local_grid(root["local_grid"], m, "local_grid");
  }
  if (root.isMember("vertical_offset"))
  {
    // Read as required because the member is known to be present, so a null is refused rather than
    // taken as 0. The vertical datum is added before the offset is set under the same survey datum
    // name.
    const double offset = description_number(root, "vertical_offset", "description", true, 0.0, -1e4, 1e4);
    m.add_vertical_datum("survey heights", m.survey_datum_name());
    m.set_fixed_offset(m.survey_datum_name(), offset);
  }
  // Comes after every datum, transformation, projection and offset has been added, and before the
  // checks below question the manager about grids and paths.
  m.build_operations();

  // The native kind is the grid if there is a projection. A description with a projection and
  // neither "from" nor "to" therefore runs from the survey datum's grid to geographic WGS 84.
  const uint16_t native = m.get_map_projection() ? preset_kind::grid : preset_kind::geographic;
  const Json::Value& from = description_member(root, "from", "description", false);
  const Json::Value& to = description_member(root, "to", "description", false);
  for (const auto* end : {&from, &to})
    if (!end->isNull())
      description_check_members(*end, end == &from ? "from" : "to", {"datum", "kind"});
  out.source_datum = from.isNull() ? std::string() : description_text(from, "datum", "from", false);
  out.target_datum = to.isNull() ? std::string() : description_text(to, "datum", "to", false);
  // The kinds are settled before the default datums, because the target's default datum depends on
  // its kind.
  out.source_kind = from.isNull() ? native : description_kind(from, "from", native);
  out.target_kind = to.isNull() ? preset_kind::geographic : description_kind(to, "to", preset_kind::geographic);
  // Only the survey datum is projected: a grid end that names no datum is its grid, whichever end it
  // is, so that the two directions between the grid and WGS 84 read alike.
  if (out.source_datum.empty())
    out.source_datum = m.survey_datum_name();
  if (out.target_datum.empty())
    out.target_datum = out.target_kind == preset_kind::grid ? m.survey_datum_name() : m.wgs84_datum_name();
  for (std::string* name : {&out.source_datum, &out.target_datum})
  {
    // One loop serves both ends, and the address tells which is at hand, so that the right kind
    // and member name are used.
    const bool source = name == &out.source_datum;
    const int index = m.find_geodetic_datum_index(*name);
    if (index < 0)
      description_fail(source ? "from.datum" : "to.datum", "no datum is named \"" + *name + "\"");
    *name = m.get_datum(index)->name;
    // A grid no datum has would fail at every point: the description is refused instead.
    if ((source ? out.source_kind : out.target_kind) == preset_kind::grid && !m.map_projection_for(index))
      description_fail(source ? "from.kind" : "to.kind",
                       m.get_map_projection()
                           ? "\"" + *name + "\" has no grid: the projection is on the survey datum \"" +
                                 m.survey_datum_name() + "\""
                           : "there is no grid, since no projection is given");
  }
  // Two datums no transformation links would fail at every point, either way.
  const int source = m.find_geodetic_datum_index(out.source_datum);
  const int target = m.find_geodetic_datum_index(out.target_datum);
  // A path is asked for only when the ends differ, as a datum needs no link to itself.
  if (source != target && !m.path(source, target))
    description_fail("to.datum",
                     "no transformation links \"" + out.source_datum + "\" and \"" + out.target_datum + "\"");
}

} // namespace

// Returns true with out filled, or false with a message in error. Failures reported as standard
// exceptions during parsing and reading do not leave this function. After false, out must not be
// used: it is untouched if the text was too long or not JSON, and may be partly filled if a member
// was refused.
bool read_manager_description(const std::string& text, manager_description& out, std::string& error)
{
  error.clear();
  // Checked before parsing, so an oversized text costs no parsing work. The message states the
  // limit in words and must follow the constant.
  if (text.size() > manager_description_max_size)
  {
    error = "description: longer than 1 MiB";
    return false;
  }
  Json::CharReaderBuilder builder;
  // strictMode writes a whole set of settings, the stack limit among them, so the two adjustments
  // must come after it.
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder["stackLimit"] = 32;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string parse_errors;
  bool parsed = false;
  try
  {
    parsed = reader->parse(text.data(), text.data() + text.size(), &root, &parse_errors);
  }
  catch (const std::exception& e)
  {
    // The reader throws, rather than reports, when the nesting passes its stack limit.
    parse_errors = e.what();
  }
  if (!parsed)
  {
    error = "description: not valid JSON: " + parse_errors;
    // The reader ends its messages with a line break, which is trimmed so that the text can be
    // shown in line.
    while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
      error.pop_back();
    return false;
  }
  try
  {
    // Clears whatever the caller's object held, since description_read adds to the manager and
    // would otherwise mix in earlier datums.
    out = manager_description{};
    description_read(root, out);
    return true;
  }
  catch (const description_error& e)
  {
    // This handler must precede the general one, as description_error is itself a std::exception.
    // Its text already begins with the member, such as "datums[0].name", and is passed on without
    // the prefix used below.
    error = e.what();
  }
  catch (const std::exception& e)
  {
    error = std::string("description: ") + e.what();
  }
  return false;
}

} // namespace Rux::geo2
