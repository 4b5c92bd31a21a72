/*
 * Turns the projection of a WKT tree into an EPSG method code with parameter values keyed by code,
 * and compares such values with the range the dataset stores. The method comes from the node's own
 * EPSG authority or, failing that, from keywords in its name. Parameter names are then resolved
 * for that method, so the method has to be settled first. The statement loops run while the store
 * is held and leave failures in its last error.
 */
#include "libraries/geo2/epsg/epsg_projection_methods.h"
#include "libraries/geo2/epsg/epsg_store.h"

#include <initializer_list>
#include <sqlite3.h>
#include <string_view>

namespace Rux::geo2
{

epsg_projection_methods::epsg_projection_methods(epsg_store& store, epsg_caches& caches,
                                                 epsg_transformation_search& search, epsg_conversions& conversions)
    : store_(store), caches_(caches), search_(search), conversions_(conversions)
{}

namespace
{

using code_t = epsg_projection_methods::code_t;
using codes = std::vector<code_t>;

// Wraps a name already sanitised to lower case, so the keywords tested against it must be lower
// case too.
struct sanitized
{
  std::string s;
  bool has(std::string_view part) const { return s.find(part) != std::string::npos; }
  bool any(std::initializer_list<std::string_view> parts) const
  {
    for (auto part : parts)
      if (has(part))
        return true;
    return false;
  }
};

} // namespace

// Gives 0 for a null node and for one without an EPSG authority child, so 0 means "no code" to
// callers. In AUTHORITY["EPSG","9807"] the code is the value at index 1.
epsg_projection_methods::code_t epsg_projection_methods::epsg_authority_code(const wkt::wkt_object* node)
{
  if (!node)
    return 0;
  const wkt::wkt_object* authority = node->child_with_value("AUTHORITY", "EPSG");
  return authority ? static_cast<code_t>(authority->value_as_int(1)) : 0;
}

// The order of a list matters, because projection_parameters_from_wkt takes its first entry. The
// order of the tests matters as well, since the first match returns: "Transverse Mercator (South
// Orientated)" becomes "transverse_mercator_south_orientated" and gives 9808, where a plain
// transverse name gives 9807 and 9824.
std::vector<epsg_projection_methods::code_t>
epsg_projection_methods::projection_method_candidates(const std::string& name) const
{
  // Blanks of the keywords below stand for the underscores the sanitising leaves.
  const sanitized n{epsg_names::sanitized_name("", name, 2)};
  if (n.has("mercator"))
  {
    if (n.any({"hotine", "oblique"}))
      return {9812, 9813, 9814, 9815};
    if (n.has("transverse"))
    {
      if (n.has("south") && n.has("orientated"))
        return {9808};
      return {9807, 9824};
    }
    if (n.any({"pseudo", "spherical", "auxiliary"}))
      return {1024, 1026};
    if (n.any({"1sp", "variant"}))
      return {9804, 1024};
    if (n.has("2sp"))
      return {9805};
    // A plain "Mercator" names no variant, so codes of both the 2SP and the 1SP branch are
    // offered, 9805 first.
    return {9805, 9804, 1044};
  }
  if (n.has("lambert"))
  {
    if (n.has("azimuthal"))
      return {9820, 1027};
    if (n.has("1sp"))
      return {9801, 9826, 9841};
    if (n.has("2sp"))
    {
      if (n.has("belgium"))
        return {9803};
      return {9802};
    }
    if (n.has("conformal"))
      return {9801, 9802, 9826, 9841, 9803};
    return {};
  }
  if (n.has("stereographic"))
  {
    if (n.has("polar"))
      return {9810, 9829, 9830};
    return {9809};
  }
  if (n.has("new_zealand"))
    return {9811};
  if (n.has("cassini"))
    return {9806};
  if (n.has("polyconic"))
    return {9818};
  if (n.has("carree"))
    return {9825};
  if (n.has("tangent"))
    return {9602, 9836, 9621};
  if (n.has("albers"))
    return {9822};
  if (n.has("cylindrical"))
  {
    if (n.has("spherical"))
      return {1029, 9823};
    return {1028, 9842};
  }
  // "Gauss-Kruger" does not contain "mercator" and so misses the first family; it gets the same
  // pair as a transverse Mercator name.
  if (n.has("gauss") && n.any({"kruger", "boaga"}))
    return {9807, 9824};
  // Names without a known keyword must match a cached method name exactly in sanitised form. An
  // entry with code 0 counts as no match.
  const auto found = caches_.method_codes().find(n.s);
  if (found != caches_.method_codes().end() && found->second != 0)
    return {found->second};
  return {};
}

// Fails when there is no PROJCS with a PROJECTION, no method can be found or a parameter name is
// unknown to the method. The outputs may be partly filled by then, so use them only after true.
// Entries already in `values` stay unless the WKT gives the same parameter, and a repeated
// parameter keeps its last value.
bool epsg_projection_methods::projection_parameters_from_wkt(const wkt::wkt_object* node, code_t& method_code,
                                                             std::map<code_t, double>& values) const
{
  if (!node)
    return false;
  const wkt::wkt_object* projcs = node->find("PROJCS");
  const wkt::wkt_object* projection = projcs ? projcs->find("PROJECTION") : nullptr;
  if (!projection)
    return false;
  method_code = epsg_authority_code(projection);
  if (method_code == 0)
  {
    const codes list = projection_method_candidates(projection->name());
    if (list.empty())
      return false;
    // Without an authority code just the first candidate is used: "Mercator_1SP" gives 9804, and
    // 1024 is not tried.
    method_code = list.front();
  }
  for (const auto& child : projcs->children)
  {
    if (child.keyword != "PARAMETER")
      continue;
    const code_t parameter = conversions_.parameter_code(method_code, child.name());
    if (parameter == 0)
      return false;
    values[parameter] = child.value_as_double(1);
  }
  return true;
}

// Appends to `out` and returns true only if at least one row came. A method without parameters
// therefore gives false, as a database error does.
bool epsg_projection_methods::method_parameter_codes(code_t method_code, std::vector<code_t>& out)
{
  const std::string sql = "SELECT parameter_code FROM epsg_coordoperationparamusage WHERE coord_op_method_code=" +
                          std::to_string(method_code) + ";";
  const auto guard = store_.hold();
  sqlite3_stmt* st = nullptr;
  bool found = false;
  if (store_.prepare(sql, &st) == SQLITE_OK)
  {
    // Remembers the caller's own entries: if `out` held 2 codes and a step fails after 3 more, it
    // is cut back to 2.
    const std::size_t before = out.size();
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(st)) == SQLITE_ROW)
    {
      out.push_back(sqlite3_column_int(st, 0));
      found = true;
    }
    if (step != SQLITE_DONE)
    {
      store_.set_last_error(step, nullptr, std::string());
      out.resize(before);
      found = false;
    }
  }
  // Also reached when the prepare failed; finalising a null statement does nothing.
  sqlite3_finalize(st);
  return found;
}

// Returns the remarks joined into one text, empty when there is nothing to say, or the store's
// last error when the query fails. The loop runs over the parameters stored for the method, so a
// value whose code has no stored row draws no remark.
std::string epsg_projection_methods::check_parameter_normals(code_t method_code, const std::map<code_t, double>& values,
                                                             int label_style)
{
  const std::string sql = "SELECT PARAMETER_CODE, AVG(PARAMETER_VALUE), MIN(PARAMETER_VALUE), MAX(PARAMETER_VALUE) "
                          "FROM epsg_coordoperationparamvalue WHERE COORD_OP_METHOD_CODE=" +
                          std::to_string(method_code) + " GROUP BY PARAMETER_CODE;";
  struct range
  {
    code_t code;
    double minimum;
    double maximum;
  };
  // The rows are copied out first, so the statement is finalised and this hold released before the
  // name lookups below run their own queries.
  std::vector<range> ranges;
  {
    const auto guard = store_.hold();
    sqlite3_stmt* st = nullptr;
    const int rc = store_.prepare(sql, &st);
    if (rc != SQLITE_OK)
    {
      sqlite3_finalize(st);
      store_.set_last_error(rc, nullptr, std::string());
      return store_.last_error();
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(st)) == SQLITE_ROW)
      ranges.push_back({sqlite3_column_int(st, 0), sqlite3_column_double(st, 2), sqlite3_column_double(st, 3)});
    sqlite3_finalize(st);
    if (step != SQLITE_DONE)
    {
      store_.set_last_error(step, nullptr, std::string());
      return store_.last_error();
    }
  }
  std::string remarks;
  for (const range& r : ranges)
  {
    const std::string stored_name =
        store_.select_text("parameter_code", r.code, "parameter_name", "epsg_coordoperationparam", "");
    const std::string label = label_style == 1 ? epsg_conversions::wkt_parameter_name(r.code) : stored_name;
    // Longitudes are stored both as -180..180 and as 0..360.
    const bool longitude = stored_name.find("Longitude") != std::string::npos;
    // Both bounds are inclusive. With stored longitudes from 3 to 177, a value of 200 still passes
    // because the limits are widened to -180 and 360, while 400 is reported as above. Other
    // parameters keep the stored minimum and maximum.
    const double lower = longitude ? -180.0 : r.minimum;
    const double upper = longitude ? 360.0 : r.maximum;
    const auto value = values.find(r.code);
    if (value == values.end())
    {
      remarks += conversions_.parameter_wkt_name(r.code) + " parameter is missing. ";
      continue;
    }
    if (value->second < lower)
      remarks += label + " is below the minimum normals. ";
    if (value->second > upper)
      remarks += label + " is above the maximum normals. ";
  }
  return remarks;
}

// The reverse search runs only when the forward one gives 0. The result does not tell which
// direction matched, so a caller that needs it must compare the operation's source and target.
epsg_projection_methods::code_t epsg_projection_methods::find_transformation_either_way(code_t source, code_t target,
                                                                                        code_t area, int search_type,
                                                                                        std::string& version)
{
  if (const code_t forward = search_.find_transformation(source, target, area, search_type, version))
    return forward;
  return search_.find_transformation(target, source, area, search_type, version);
}

} // namespace Rux::geo2
