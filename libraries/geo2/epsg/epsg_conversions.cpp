/*
 * Translates between the dataset's numeric parameter codes and WKT parameter names, and reads,
 * tidies and matches the parameters of map projections. Because several codes share one WKT name,
 * going from code to name needs only the code, while going back also needs the method.
 * conversion_parameters builds a map from name to value whose extra entry UNIT holds a linear unit
 * code, and normalize_projection_parameters and parameters_node work on maps of that shape. Names
 * of projected systems are resolved by composing the expected text and looking it up in the
 * caches.
 */
#include "libraries/geo2/epsg/epsg_conversions.h"
#include "libraries/geo2/epsg/epsg_store.h"
#include "libraries/geo2/transformations/angle_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <sqlite3.h>

namespace Rux::geo2
{

// Only references are kept, so the four parts must outlive this object.
epsg_conversions::epsg_conversions(epsg_store& store, const epsg_names& names, epsg_caches& caches,
                                   epsg_elements& elements)
    : store_(store), names_(names), caches_(caches), elements_(elements)
{}

namespace
{

// The degree as the dataset's unit table gives it (radians).
constexpr double degree_unit_factor = 0.0174532925199433;

bool in(epsg_conversions::code_t m, std::initializer_list<epsg_conversions::code_t> set)
{
  return std::find(set.begin(), set.end(), m) != set.end();
}

// The groups sort method codes by which parameter code they use for a shared WKT name. Adding a
// method to a group changes each branch of parameter_code that tests it.
bool group_a(epsg_conversions::code_t m)
{
  return in(m, {9807, 9808, 9810, 9824, 9801});
}
bool group_m(epsg_conversions::code_t m)
{
  return in(m, {9804, 9805, 1026});
}
bool group_t(epsg_conversions::code_t m)
{
  return in(m, {1051, 9802, 9803, 9822, 9826, 1044, 9816});
}
bool group_h(epsg_conversions::code_t m)
{
  return in(m, {9812, 9813, 9814, 9815});
}
// A subset of group_h: these two methods take false easting and northing as 8806 and 8807, where
// 9814 and 9815 take 8816 and 8817. parameter_code therefore has to test this group before
// group_h.
bool group_hl(epsg_conversions::code_t m)
{
  return in(m, {9812, 9813});
}
bool group_k(epsg_conversions::code_t m)
{
  return in(m, {1041, 1042, 1043, 9819});
}
bool group_p(epsg_conversions::code_t m)
{
  return in(m, {9829, 9830});
}
bool group_s(epsg_conversions::code_t m)
{
  return in(m, {9821, 9823});
}

std::string lowered_name(std::string text)
{
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

} // namespace

// Several codes fold into one name, for example 8806, 8816 and 8826 into false_easting. A code not
// listed gives an empty name, and conversion_parameters leaves such a parameter out.
std::string epsg_conversions::wkt_parameter_name(code_t p)
{
  if (in(p, {1038, 8805, 8815, 8819}))
    return "scale_factor";
  if (in(p, {8801, 8821, 8828}))
    return "latitude_of_origin";
  if (in(p, {8802, 8822, 8833}))
    return "central_meridian";
  if (in(p, {8806, 8816, 8826}))
    return "false_easting";
  if (in(p, {8807, 8817, 8827}))
    return "false_northing";
  switch (p)
  {
  case 8811: return "latitude_of_center";
  case 8812: return "longitude_of_center";
  case 8813: return "azimuth";
  case 8814: return "rectified_grid_angle";
  case 8818: return "pseudo_standard_parallel_1";
  case 8823:
  case 8832: return "standard_parallel_1";
  case 8824: return "standard_parallel_2";
  case 8829: return "longitude_of_origin";
  case 8830: return "initial_longitude";
  case 8831: return "zone_width";
  default: return {};
  }
}

// Finds the code that method `m` uses for a WKT name; a method in no group gets the first code of
// the family, such as 8801 or 8802. It is not an exact inverse of wkt_parameter_name:
// latitude_of_origin with method 9829 gives 8832, which that function names standard_parallel_1.
epsg_conversions::code_t epsg_conversions::parameter_code(code_t m, const std::string& name) const
{
  const std::string n = lowered_name(epsg_names::sanitized_name("", name, 2));
  if (n == "latitude_of_origin" || n == "latitude_of_center")
  {
    if (group_a(m) || group_m(m))
      return 8801;
    if (group_h(m) || group_k(m))
      return 8811;
    if (group_t(m))
      return 8821;
    if (group_p(m))
      return 8832;
    return group_s(m) ? 8828 : 8801;
  }
  if (n == "central_meridian" || n == "longitude_of_center" || n == "longitude_of_origin")
  {
    // Method 1044 also belongs to group_t, which would give 8822, so it has to be caught here
    // first.
    if (group_a(m) || group_m(m) || m == 1044)
      return 8802;
    if (group_h(m))
      return 8812;
    if (group_t(m))
      return 8822;
    if (group_p(m) || group_k(m))
      return 8833;
    return group_s(m) ? 8829 : 8802;
  }
  if (n == "scale_factor")
  {
    // Method 1051 has a scale factor code of its own; the rest of group_t falls through to 8805.
    if (m == 1051)
      return 1038;
    if (group_a(m) || group_m(m))
      return 8805;
    if (group_h(m))
      return 8815;
    return group_k(m) ? 8819 : 8805;
  }
  if (n == "false_easting" || n == "false_northing")
  {
    const bool east = n == "false_easting";
    if (group_a(m) || group_m(m) || group_hl(m))
      return east ? 8806 : 8807;
    if (group_h(m))
      return east ? 8816 : 8817;
    if (group_t(m) || group_p(m))
      return east ? 8826 : 8827;
    return east ? 8806 : 8807;
  }
  if (n == "azimuth")
    return 8813;
  if (n == "rectified_grid_angle")
    return 8814;
  if (n == "pseudo_standard_parallel_1")
    return 8818;
  if (n == "standard_parallel_1")
    return group_t(m) || group_m(m) ? 8823 : group_k(m) ? 8818 : 8823;
  if (n == "standard_parallel_2")
    return 8824;
  if (n == "initial_longitude")
    return 8830;
  if (n == "zone_width")
    return 8831;
  // Names outside the fixed families are compared in lower case with the cached WKT names. The map
  // is ordered by code, so the lowest code wins when two names match; 0 means no match.
  for (const auto& [code, wkt_name] : caches_.parameter_wkt_names())
  {
    if (lowered_name(wkt_name) == n)
      return code;
  }
  return 0;
}

// Returns the parameters of one conversion by WKT name, with lengths in `linear_unit` and angles
// in `angular_unit` where the units are known. An empty map is also the answer when the statement
// cannot be had or the read fails.
epsg_conversions::parameter_map epsg_conversions::conversion_parameters(code_t conversion, code_t linear_unit,
                                                                        code_t angular_unit)
{
  parameter_map map;
  code_t linear = 0;
  const auto guard = store_.hold();
  const auto target = caches_.units().find(linear_unit);
  // Angles in the unit asked for (the base system's, which a PROJCS's parameters are read in),
  // degrees when that is the degree or not known.
  const auto angle_target = caches_.units().find(angular_unit);
  const auto angle_kind = caches_.unit_kinds().find(angular_unit);
  const double angle_factor = angle_target != caches_.units().end() && angle_kind != caches_.unit_kinds().end() &&
                                      angle_kind->second == unit_type::angular
                                  ? angle_target->second.factor
                                  : degree_unit_factor;
  const bool in_degrees = std::fabs(angle_factor - degree_unit_factor) <= 1e-15;
  // With grads asked for, whose factor is about 0.015708, 90 degrees become 90 * 0.0174533 /
  // 0.015708 = 100.
  const auto from_degrees = [&](double degrees) {
    return in_degrees ? degrees : degrees * degree_unit_factor / angle_factor;
  };
  kept_statement kept(
      store_,
      "SELECT parameter_code,parameter_value,uom_code FROM epsg_coordoperationparamvalue WHERE coord_op_code=?");
  if (!kept)
    return {};
  kept.bind_codes({conversion});
  sqlite3_stmt* const st = kept.get();
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(st)) == SQLITE_ROW)
  {
    const code_t parameter = sqlite3_column_int(st, 0);
    if (parameter == 0)
      continue;
    // The two packed units are tested before the angular kind, because their digits are degrees,
    // minutes and seconds side by side and no factor can scale them: 52.0930 in unit 9110 is 52 +
    // 9/60 + 30/3600 = 52.158333 degrees.
    double value = sqlite3_column_double(st, 1);
    const code_t unit = sqlite3_column_int(st, 2);
    const auto stored = caches_.units().find(unit);
    const auto known_kind = caches_.unit_kinds().find(unit);
    const int32_t kind = known_kind != caches_.unit_kinds().end() ? known_kind->second : unit_type::none;
    // The nudge keeps 52.0930 from reading as 52 degrees 9 minutes 29.999... seconds.
    if (unit == 9110)
      value = from_degrees(packed_dms_to_degrees(value + value * 5e-16)); // DDD.MMSSsss
    else if (unit == 9121)
      value = from_degrees(packed_dms_int_to_degrees(value + value * 5e-16)); // DDDMMSS.sss
    else if (kind == unit_type::angular && stored != caches_.units().end())
    {
      // Grads, radians, arc-seconds...: converted into the asked unit. A unit of that unit's own
      // factor is taken as stored, so that its digits stay as the dataset has them.
      if (std::fabs(stored->second.factor - angle_factor) > 1e-15)
        value *= stored->second.factor / angle_factor;
    }
    else if (kind == unit_type::linear || (kind == unit_type::none && unit >= 9001 && unit <= 9099))
    {
      // A unit of unknown kind still counts as a length when its code lies in 9001 to 9099. The
      // last length read decides `linear`, which matters only when the asked unit is not cached.
      linear = unit;
      // Lengths in the unit the caller asks for (the system's axis unit), where both are known.
      if (target != caches_.units().end() && stored != caches_.units().end() && unit != linear_unit)
        value *= stored->second.factor / target->second.factor;
    }
    // Two parameters that fold into the same name share one entry, and the later row replaces the
    // earlier.
    const std::string name = wkt_parameter_name(parameter);
    if (!name.empty())
      map[name] = value;
  }
  // The outcome is already kept in `step`, so the statement can be returned before success and
  // failure part ways.
  kept.give_back();
  if (step != SQLITE_DONE)
  {
    // A read that stops early is no answer: the rows so far would pass for the whole set.
    store_.set_last_error(step, nullptr, std::string());
    return {};
  }
  // A known target unit is reported even if the conversion has no length at all. UNIT carries the
  // unit's code, such as 9001, and not its factor.
  if (target != caches_.units().end())
    linear = linear_unit;
  if (linear != 0)
    map["UNIT"] = static_cast<double>(linear);
  return map;
}

// Changes the map in place so that equal projections compare alike. Only the first method is
// consulted; the ordering of the parallels and the azimuth step apply even when `methods` is
// empty.
void epsg_conversions::normalize_projection_parameters(const std::vector<code_t>& methods, parameter_map& p)
{
  const auto sp1 = p.find("standard_parallel_1");
  const auto sp2 = p.find("standard_parallel_2");
  // Parallels of 60 and 30 become 30 and 60. This comes before the erase below, while both
  // iterators are still valid.
  if (sp1 != p.end() && sp2 != p.end() && sp1->second > sp2->second)
    std::swap(sp1->second, sp2->second);
  if (!methods.empty())
  {
    const code_t m = methods.front();
    if (m == 9801 || m == 9804)
      p.erase("standard_parallel_1");
    const auto move = [&](const char* from, const char* to) {
      const auto found = p.find(from);
      if (found == p.end())
        return;
      // Copied first, since erasing the entry invalidates `found`. A value already stored under
      // the new name is overwritten.
      const double value = found->second;
      p.erase(found);
      p[to] = value;
    };
    if (m == 9820)
    {
      move("central_meridian", "longitude_of_center");
      move("latitude_of_origin", "latitude_of_center");
    }
    if (m == 9804 || m == 9805 || m == 1024)
    {
      // UNIT is a code, so it is compared with 9001 instead of zero. An empty map passes this test
      // too and receives the full set of defaults.
      const bool all_zero = std::all_of(p.begin(), p.end(), [](const auto& entry) {
        return entry.first == "UNIT" ? entry.second == 9001 : entry.second == 0;
      });
      if (all_zero)
        p = {{"UNIT", 9001},
             {"central_meridian", 0},
             {"false_easting", 0},
             {"false_northing", 0},
             {"latitude_of_origin", 0}};
    }
  }
  // A lone azimuth also serves as the rectified grid angle; one given explicitly is kept, even if
  // it is zero.
  const auto azimuth = p.find("azimuth");
  if (azimuth != p.end() && !p.count("rectified_grid_angle"))
    p["rectified_grid_angle"] = azimuth->second;
}

bool epsg_conversions::parameters_node(const parameter_map& parameters, wkt::wkt_object* node) const
{
  if (!node)
    return false;
  std::string errors;
  // The trailing comma has to go before the list is wrapped, and the PROJCS wrapper gives the
  // parameters a single root node.
  std::string list = elements_.parameters_wkt(parameters, errors, true);
  if (!list.empty() && list.back() == ',')
    list.pop_back();
  *node = wkt::wkt_object("PROJCS[" + list + "]");
  return true;
}

// Lists the projected systems built directly on `base` whose conversion uses one of `methods`. A
// method named twice in `methods` yields the same system twice.
std::vector<epsg_conversions::projected_crs_candidate>
epsg_conversions::projected_crs_candidates(code_t base, const std::vector<code_t>& methods, bool with_deprecated)
{
  std::vector<projected_crs_candidate> out;
  const std::string sql = "SELECT coord_ref_sys_code,projection_conv_code,deprecated FROM "
                          "epsg_coordinatereferencesystem WHERE coord_ref_sys_kind='projected' AND "
                          "source_geogcrs_code=" +
                          std::to_string(base) + " AND coord_ref_sys_code<32767;";
  const auto guard = store_.hold();
  sqlite3_stmt* st = nullptr;
  const int rc = store_.prepare(sql, &st);
  if (rc != SQLITE_OK)
  {
    store_.set_last_error(rc, nullptr, std::string());
    sqlite3_finalize(st);
    return out;
  }
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(st)) == SQLITE_ROW)
  {
    const code_t crs = sqlite3_column_int(st, 0);
    const code_t conversion = sqlite3_column_int(st, 1);
    const bool deprecated = sqlite3_column_int(st, 2) == 1;
    if (crs == 0 || (deprecated && !with_deprecated))
      continue;
    // The method comes from the cache and not from a join; a conversion missing there counts as
    // method 0.
    const auto found = caches_.conversion_methods().find(conversion);
    const code_t method = found == caches_.conversion_methods().end() ? 0 : found->second;
    for (const code_t m : methods)
    {
      if (m == method)
        out.push_back({crs, conversion, deprecated});
    }
  }
  sqlite3_finalize(st);
  if (step != SQLITE_DONE)
  {
    // Candidates found before the error are discarded, as an incomplete list could hide the right
    // system.
    store_.set_last_error(step, nullptr, std::string());
    return {};
  }
  return out;
}

std::string epsg_conversions::parameter_name(code_t parameter) const
{
  const auto found = caches_.parameter_names().find(parameter);
  return found == caches_.parameter_names().end() ? std::string() : found->second;
}

std::string epsg_conversions::parameter_wkt_name(code_t parameter) const
{
  const auto found = caches_.parameter_wkt_names().find(parameter);
  return found == caches_.parameter_wkt_names().end() ? std::string() : found->second;
}

// The lookup is by the exact spelling; a name without an entry becomes its own key in lower case.
std::string epsg_conversions::parameter_key(const std::string& name) const
{
  const auto found = names_.parameter_keys().find(name);
  return found == names_.parameter_keys().end() ? lowered_name(name) : found->second;
}

std::string epsg_conversions::parameter_key_by_code(code_t parameter) const
{
  return parameter_key(parameter_wkt_name(parameter));
}

// Folds this alternative key into the name that wkt_parameter_name gives parameter 8814, so both
// spellings meet in one entry.
void epsg_conversions::rename_xy_plane_rotation(std::string& key)
{
  if (key == "xy_plane_rotation")
    key = "rectified_grid_angle";
}

// Composes base, family, zone and unit in that order: a base named "WGS 84" with family "UTM" and
// zone "33N" gives "WGS 84_utm_zone_33n" before sanitizing. An unknown base or an unlisted name
// gives 0.
epsg_conversions::code_t epsg_conversions::projected_crs_code_by_zone(const projected_crs_name_parts& parts) const
{
  const auto base = caches_.crs_names().find(parts.base);
  if (base == caches_.crs_names().end())
    return 0;
  const std::string family = lowered_name(parts.family);
  const std::string unit = lowered_name(parts.unit);
  std::string text = base->second;
  if (!family.empty())
    text += "_" + family;
  text += "_zone_" + lowered_name(parts.zone);
  // Only the two foot units leave a mark in the name; any other unit adds nothing and does not
  // make the lookup fail.
  if (unit == "ftus" || unit == "ft")
    text += "_" + unit;
  // Rewrites `text` in place, and the lookup depends on that form.
  epsg_names::sanitize_name("", text, 2);
  const auto found = caches_.projected_crs_codes().find(text);
  return found == caches_.projected_crs_codes().end() ? 0 : found->second;
}

// Differs from the zone form in that the zone text comes before the family, without the word
// "zone", and both keep their letter case until sanitizing.
epsg_conversions::code_t epsg_conversions::projected_crs_code_by_region(const projected_crs_name_parts& parts) const
{
  const auto base = caches_.crs_names().find(parts.base);
  if (base == caches_.crs_names().end())
    return 0;
  const std::string unit = lowered_name(parts.unit);
  std::string text = base->second + "_" + parts.zone;
  if (!parts.family.empty())
    text += "_" + parts.family;
  if (unit == "ftus" || unit == "ft")
    text += "_" + unit;
  epsg_names::sanitize_name("", text, 2);
  const auto found = caches_.projected_crs_codes().find(text);
  return found == caches_.projected_crs_codes().end() ? 0 : found->second;
}

// On false neither output has been touched. On success the parameters are added to what the map
// already holds, replacing entries of the same name, so a caller wanting only this projection
// passes an empty map.
bool epsg_conversions::projection_from_wkt(const wkt::wkt_object* node, std::string& name, parameter_map& parameters)
{
  if (!node)
    return false;
  const wkt::wkt_object* projcs = node->find("PROJCS");
  const wkt::wkt_object* projection = node->find("PROJECTION");
  if (!projcs || !projection)
    return false;
  name = projection->name();
  // Only direct children of PROJCS are read, so parameters nested deeper are left out. Names stay
  // as written, without lowering or sanitizing.
  for (const auto& child : projcs->children)
  {
    if (child.keyword == "PARAMETER")
      parameters[child.name()] = child.value_as_double(1);
  }
  return true;
}

} // namespace Rux::geo2
