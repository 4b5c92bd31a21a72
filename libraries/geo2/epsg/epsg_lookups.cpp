/*
 * Answers small questions about the dataset, from the in-memory caches where they hold the answer
 * and otherwise by a query on the store. Codes come back as 0, texts as empty and searches as
 * false when nothing is found, so callers can chain one lookup after another on a plain test. WKT
 * units pass through a cascade of authority, spelling, cached name and conversion factor, while
 * areas try the cache before the database. Rows are gathered through callbacks, and several
 * methods drop what was read when the scan did not complete.
 */
#include "libraries/geo2/epsg/epsg_lookups.h"
#include "libraries/geo2/epsg/epsg_names.h"
#include "libraries/geo2/epsg/epsg_store.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sqlite3.h>

namespace Rux::geo2
{

epsg_lookups::epsg_lookups(epsg_store& store, epsg_caches& caches) : store_(store), caches_(caches)
{}

namespace
{

// Works byte by byte under the C locale in force. The cast to unsigned char is needed because
// tolower is undefined for negative values, which bytes above 127 have where char is signed.
std::string lower(std::string text)
{
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string upper(std::string text)
{
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool contains(const std::string& text, const char* part)
{
  return text.find(part) != std::string::npos;
}

// The search resumes at the cut, so a second copy that directly follows the first is removed too.
// The part must not be empty, since an empty text is found at each position and the loop would not
// end.
void erase_all(std::string& text, const std::string& part)
{
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
    text.erase(at, part.size());
}

// Both area queries share this text, so area_from_row meets the same column order in each. It ends
// in WHERE, and the caller adds the condition.
const char* const area_columns = "SELECT area_code,area_name,area_south_bound_lat,area_north_bound_lat,"
                                 "area_west_bound_lon,area_east_bound_lon FROM epsg_area WHERE ";

// An everyday region name and the code of the dataset area that stands for it.
struct region_keyword
{
  const char* name;
  epsg_lookups::code_t area;
};

// Compared exactly, case included, and ahead of the dataset's own area names. Two names may lead
// to one area, as CONUS and USA both do to 2374.
constexpr region_keyword region_keywords[] = {
    {"CONUS", 2374},
    {"USA", 2374},
    {"Corsica", 1327},
    {"South Korea", 1135},
    {"Nederland", 1172},
    {"Noordzee", 2330},
    {"Eastern USA", 2948},
    {"Central USA", 2949},
    {"Western USA", 2950},
    {"Northern Ireland", 2530},
    {"Earth", 1262},
    {"PR/VI", 1335},
    {"Republic of Ireland", 3744},
    {"Great Britain", 2792},
};

} // namespace

// Reads the row with the highest history code. A closed store gives 0.0 and leaves the text as it
// was.
double epsg_lookups::dataset_version(std::string& text)
{
  if (!store_.is_open())
    return 0.0;
  double version = 0.0;
  const bool complete =
      query_rows(store_,
                 "SELECT version_date,version_number FROM epsg_versionhistory WHERE version_history_code=(SELECT "
                 "MAX(version_history_code) FROM epsg_versionhistory);",
                 nullptr, [&](sqlite3_stmt* st) {
                   const std::string number = epsg_store::column_text(st, 1);
                   text = "EPSG Geodetic Database v" + number + ", Release Date: " + epsg_store::column_text(st, 0);
                   // strtod stops at a second point: "10.076.1" reads 10.076.
                   version = std::strtod(number.c_str(), nullptr);
                 });
  if (!complete)
  {
    // The row callback may have filled the text before the scan failed, so it is emptied to agree
    // with the 0.0 returned.
    text.clear();
    return 0.0;
  }
  return version;
}

// An open store is required even when the cache could answer. A code missing from a loaded cache
// is still looked for in the database.
bool epsg_lookups::find_area(code_t code, area_of_use_degrees& area)
{
  if (!store_.is_open())
    return false;
  if (caches_.areas_loaded())
  {
    const auto found = caches_.areas().find(code);
    if (found != caches_.areas().end())
    {
      area = found->second;
      return true;
    }
  }
  bool taken = false;
  // area_from_row stands first in the condition so that it runs for each row, and a row it rejects
  // does not undo an earlier success. The area may have been written even when the result is
  // false, so it counts only after true.
  const bool complete = query_rows(store_, area_columns + std::string("area_code=") + std::to_string(code) + ";",
                                   nullptr, [&](sqlite3_stmt* st) { taken = area_from_row(st, area) || taken; });
  return taken && complete;
}

// Tries the region keywords, then the cached names, then the database by exact name. The keywords
// and the shortened names work only while the areas are cached; without the cache just the full
// dataset name is found.
bool epsg_lookups::find_area_by_name(const std::string& name, area_of_use_degrees& area)
{
  if (!store_.is_open())
    return false;
  if (caches_.areas_loaded())
  {
    for (const auto& keyword : region_keywords)
    {
      if (name == keyword.name)
      {
        const auto found = caches_.areas().find(keyword.area);
        // A keyword settles the search: if its area is not cached, the name is not tried any
        // further.
        if (found == caches_.areas().end())
          return false;
        area = found->second;
        return true;
      }
    }
    for (const auto& [code, entry] : caches_.areas())
    {
      // A copy is shortened so that the cached entry keeps its full name. An area called "USA -
      // Texas" thus answers to "Texas" as well, and the first match in cache order wins.
      std::string bare = entry.name;
      erase_all(bare, "USA - ");
      erase_all(bare, "UK - ");
      erase_all(bare, "Canada - ");
      if (entry.name == name || bare == name)
      {
        area = entry;
        return true;
      }
    }
  }
  // The name is bound as a parameter: it is outside text and never part of the SQL.
  bool taken = false;
  const bool complete = query_rows(store_, area_columns + std::string("area_name=?;"), &name,
                                   [&](sqlite3_stmt* st) { taken = area_from_row(st, area) || taken; });
  return taken && complete;
}

// The area is filled in even when the point lies outside it. For a box from 170 to 190, longitude
// -175 fails the first test, is retried as 185 and is then inside.
bool epsg_lookups::area_contains(const std::string& name, area_of_use_degrees& area, double longitude, double latitude)
{
  if (!find_area_by_name(name, area))
    return false;
  if (area.contains(longitude, latitude))
    return true;
  // A box across 180 is held with east + 360: retry the point a turn away.
  if (longitude < 0)
    return area.contains(longitude + 360.0, latitude);
  if (longitude > 180)
    return area.contains(longitude - 360.0, latitude);
  return false;
}

bool epsg_lookups::area_center(code_t code, double& longitude, double& latitude)
{
  // There is no query to fall back on here, so the cache is asked to load first, unlike in
  // find_area, which uses it only if already loaded.
  caches_.load_areas();
  const auto found = caches_.areas().find(code);
  if (found == caches_.areas().end())
    return false;
  const auto& a = found->second;
  // The middle of a box across 180 can pass the limit: west 170 and east 200 give 185, which is
  // brought back to -175.
  longitude = (a.west + a.east) / 2.0;
  if (longitude > 180.0)
    longitude -= 360.0;
  else if (longitude < -180.0)
    longitude += 360.0;
  latitude = (a.south + a.north) / 2.0;
  return true;
}

epsg_lookups::code_t epsg_lookups::crs_area_code(code_t code)
{
  return store_.select_code("coord_ref_sys_code", code, "area_of_use_code", "epsg_coordinatereferencesystem", "");
}

// The epoch travels through the same integer path as the codes, so only a whole number can come
// back.
int epsg_lookups::datum_realization_epoch(code_t code)
{
  return static_cast<int>(store_.select_code("datum_code", code, "realization_epoch", "epsg_datum", ""));
}

epsg_lookups::code_t epsg_lookups::geographic_2d_crs_of_datum(code_t code)
{
  // The kind condition keeps out other systems on the same datum, such as geocentric or geographic
  // 3D ones.
  return store_.select_code("datum_code", code, "coord_ref_sys_code", "epsg_coordinatereferencesystem",
                            "COORD_REF_SYS_KIND='geographic 2D'");
}

// Looks for a datum on the system itself, then on its base geographic system, then on the base of
// a compound system's horizontal part. A 0 at one step leads to the next.
epsg_lookups::code_t epsg_lookups::crs_datum_code(code_t code)
{
  const char* table = "epsg_coordinatereferencesystem";
  if (const code_t datum = store_.select_code("coord_ref_sys_code", code, "datum_code", table, ""))
    return datum;
  code_t base = store_.select_code("coord_ref_sys_code", code, "source_geogcrs_code", table, "");
  if (base == 0)
  {
    const code_t horizontal = store_.select_code("coord_ref_sys_code", code, "cmpd_horizcrs_code", table, "");
    base = store_.select_code("coord_ref_sys_code", horizontal, "source_geogcrs_code", table, "");
  }
  return store_.select_code("coord_ref_sys_code", base, "datum_code", table, "");
}

// Unit and direction choose a coordinate system that narrows the datum's vertical systems: unit
// 9001 with "UP" asks for 6499. Any other unit, or an unknown direction with 9001 to 9003, leaves
// cs at 0, and the datum alone must then decide. The direction must be in upper case.
epsg_lookups::code_t epsg_lookups::vertical_crs_code(code_t datum, const std::string& direction, code_t unit)
{
  code_t cs = 0;
  const bool up = direction == "UP";
  const bool down = direction == "DOWN";
  switch (unit)
  {
  case 9001: cs = up ? 6499 : down ? 6498 : 0; break;
  case 9002: cs = up ? 1030 : down ? 6495 : 0; break;
  case 9003: cs = up ? 6497 : down ? 1043 : 0; break;
  case 9095: cs = 6496; break;
  default: break;
  }
  std::string sql = "SELECT coord_ref_sys_code,coord_sys_code FROM epsg_coordinatereferencesystem WHERE datum_code=" +
                    std::to_string(datum);
  if (cs != 0)
    sql += " AND coord_sys_code=" + std::to_string(cs);
  std::vector<code_t> codes;
  // An interrupted scan must not count, because one row out of several would look like a unique
  // match.
  if (!query_rows(store_, sql + ";", nullptr, [&](sqlite3_stmt* st) { codes.push_back(sqlite3_column_int(st, 0)); }))
    return 0;
  // Two or more candidates are ambiguous, so the answer is 0 and not an arbitrary one of them.
  return codes.size() == 1 ? codes.front() : 0;
}

epsg_lookups::code_t epsg_lookups::vertical_crs_code_by_direction(code_t datum, code_t unit, bool up)
{
  if (!store_.is_open())
    return 0;
  return vertical_crs_code(datum, up ? "UP" : "DOWN", unit);
}

// Goes from the strongest evidence to the weakest, each step running only while the code is still
// 0. An EPSG authority whose code reads as 0 also falls through to the name.
epsg_lookups::code_t epsg_lookups::uom_code_from_wkt(const wkt::wkt_object* node) const
{
  if (!node)
    return 0;
  const wkt::wkt_object* unit = node->find("UNIT");
  if (!unit)
    return 0;
  if (const wkt::wkt_object* authority = unit->child_with_value("AUTHORITY", "EPSG"))
  {
    if (const code_t code = authority->value_as_int(1))
      return code;
  }
  const std::string name = lower(unit->name());
  code_t code = uom_code_by_name(name);
  if (code == 0)
    code = caches_.code_by_name(caches_.units_by_name(), name);
  if (code == 0)
    code = uom_code_by_factor(unit->value_as_double(1), node);
  return code;
}

// Expects a lower-case name. Spellings not listed, such as "metre", give 0 and are left to the
// cached unit names.
epsg_lookups::code_t epsg_lookups::uom_code_by_name(const std::string& name)
{
  if (name == "meter" || name == "m" || name == "meters" || name == "metres")
    return 9001;
  if (name == "feet" || name == "ft" || name == "foot")
    return 9002;
  // Plain foot names have returned already, so this takes the longer spellings that also hold
  // "us": "us survey foot" gives 9003, while "international foot" does not match and gives 0.
  if ((contains(name, "feet") || contains(name, "ft") || contains(name, "foot")) && contains(name, "us"))
    return 9003;
  if (name == "degrees" || name == "degs" || name == "deg")
    return 9102;
  if (contains(name, "grad"))
    return 9105;
  return 0;
}

// Angular and linear factors are compared in separate code ranges, chosen by whether the node is a
// GEOGCS; a null node counts as linear. The lowest matching code wins. The tolerance is tight
// enough to separate 0.3048 from the US survey foot, about 0.3048006, which differs by 6e-7.
epsg_lookups::code_t epsg_lookups::uom_code_by_factor(double factor, const wkt::wkt_object* node) const
{
  const bool angular = node && node->keyword == "GEOGCS";
  const code_t low = angular ? 9101 : 9001;
  const code_t high = angular ? 9199 : 9099;
  for (auto it = caches_.units().lower_bound(low); it != caches_.units().end() && it->first <= high; ++it)
  {
    if (std::fabs(it->second.factor - factor) < 1e-9)
      return it->first;
  }
  return 0;
}

// Upper case is the form vertical_crs_code compares with, so "up" in the WKT still matches. A
// missing node or axis gives an empty text, which counts there as neither direction.
std::string epsg_lookups::first_axis_direction(const wkt::wkt_object* node)
{
  if (!node)
    return {};
  const wkt::wkt_object* axis = node->find("AXIS");
  return axis ? upper(axis->value(1)) : std::string();
}

epsg_lookups::code_t epsg_lookups::prime_meridian_code(const std::string& name) const
{
  // The name is brought to the form of the cache keys, lower case with single underscores between
  // words, so only keys made the same way can match.
  const auto found = caches_.prime_meridian_codes().find(lower(epsg_names::sanitized_name("", name, 2)));
  return found == caches_.prime_meridian_codes().end() ? 0 : found->second;
}

epsg_lookups::code_t epsg_lookups::ellipsoid_code(const std::string& name) const
{
  // "WGS 84" is looked up as "wgs_84", so blanks, brackets and case in the given name do not
  // matter.
  const auto found = caches_.ellipsoid_codes().find(lower(epsg_names::sanitized_name("", name, 2)));
  return found == caches_.ellipsoid_codes().end() ? 0 : found->second;
}

namespace
{

// A statement of its own (the caller finalises it), with the code bound to its one parameter.
sqlite3_stmt* first_row(epsg_store& store, const std::string& sql, epsg_lookups::code_t code)
{
  // Held until the function returns, so that preparing, recording an error and the first step
  // happen as one.
  const auto guard = store.hold();
  sqlite3_stmt* st = nullptr;
  const int rc = store.prepare(sql, &st);
  if (rc != SQLITE_OK)
  {
    store.set_last_error(rc, nullptr, std::string());
    sqlite3_finalize(st);
    return nullptr;
  }
  sqlite3_bind_int64(st, 1, code);
  // No row and a failed step both end as null; only a failure to prepare is recorded as the last
  // error.
  if (sqlite3_step(st) != SQLITE_ROW)
  {
    sqlite3_finalize(st);
    return nullptr;
  }
  return st;
}

} // namespace

sqlite3_stmt* epsg_lookups::crs_record(code_t code)
{
  // The statement stays on its row and keeps a read open in SQLite until it is finalised, so the
  // caller should read its columns and finalise soon.
  return first_row(store_, std::string(crs_record_sql), code);
}

sqlite3_stmt* epsg_lookups::datum_record(code_t code)
{
  return first_row(store_, std::string(datum_record_sql), code);
}

std::string epsg_lookups::coordinate_system_name(code_t code)
{
  std::string name;
  // A name read before the query failed is dropped; the caller sees an empty text both for a
  // failure and for an unknown code.
  if (!query_kept_rows(store_, "SELECT coord_sys_name FROM epsg_coordinatesystem WHERE coord_sys_code=?;", {code},
                       [&](sqlite3_stmt* st) { name = epsg_store::column_text(st, 0); }))
    return {};
  return name;
}

std::string epsg_lookups::crs_name(code_t code)
{
  std::string name;
  if (!query_kept_rows(store_,
                       "SELECT coord_ref_sys_name FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code=?;",
                       {code}, [&](sqlite3_stmt* st) { name = epsg_store::column_text(st, 0); }))
    return {};
  return name;
}

// Looks only in memory and does not load the names, so an empty text can also mean that the cache
// is not filled. crs_name asks the database instead.
std::string epsg_lookups::cached_crs_name(code_t code) const
{
  const auto found = caches_.crs_names().find(code);
  return found == caches_.crs_names().end() ? std::string() : found->second;
}

epsg_lookups::code_t epsg_lookups::crs_code_by_name(const std::string& name) const
{
  // The order decides when systems of different kinds share a name: one borne by a geographic 2D
  // and a geocentric system gives the geographic one.
  for (const name_map* map :
       {&caches_.geographic_2d_crs_codes(), &caches_.projected_crs_codes(), &caches_.compound_crs_codes(),
        &caches_.vertical_crs_codes(), &caches_.geocentric_crs_codes()})
  {
    if (const code_t code = caches_.code_by_name(*map, name))
      return code;
  }
  return 0;
}

} // namespace Rux::geo2
