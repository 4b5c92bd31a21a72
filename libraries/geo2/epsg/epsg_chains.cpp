/*
 * Walks the links between reference systems and finds the operations that lead from one to
 * another, with the code 0 standing for no answer. The source column points from projected to
 * geographic 2D, on to geographic 3D and then to geocentric, so upward walks follow it and
 * downward walks search for the row that names a system as its source.
 * geocentric_transformation_codes climbs to the geocentric root of both ends and collects
 * operation codes and system pairs, the form in which crs_pair_wkt takes them to write the text.
 */
#include "libraries/geo2/epsg/epsg_chains.h"
#include "libraries/geo2/epsg/epsg_store.h"

#include <sqlite3.h>

namespace Rux::geo2
{

epsg_chains::epsg_chains(epsg_store& store, epsg_transformation_search& search, epsg_crs_wkt& crs_wkt,
                         epsg_transformation_wkt& transformation_wkt)
    : store_(store), search_(search), crs_wkt_(crs_wkt), transformation_wkt_(transformation_wkt)
{}

namespace
{

// A path that touches the hub ends with hub_transformation and carries the pair of hub_stand_in
// and 4326, which crs_pair_wkt writes as a null transformation.
constexpr epsg_chains::code_t hub_system = 5332;
constexpr epsg_chains::code_t hub_transformation = 7666;
constexpr epsg_chains::code_t hub_stand_in = 7664;

epsg_chains::code_t source_of(epsg_store& store, epsg_chains::code_t code)
{
  return store.select_code("coord_ref_sys_code", code, "source_geogcrs_code", "epsg_coordinatereferencesystem", "");
}

// The one system (of any kind) whose source is `code`.
epsg_chains::code_t based_on(epsg_store& store, epsg_chains::code_t code)
{
  return store.select_code("source_geogcrs_code", code, "coord_ref_sys_code", "epsg_coordinatereferencesystem", "");
}

} // namespace

// When the climb starts at or passes through a geographic 2D system, that system and the root go
// into `pairs`, to be joined by a null transformation in the WKT; a geographic 3D start adds no
// pair. `pairs` is appended to and not cleared, because geocentric_transformation_codes gathers
// both ends in one list.
epsg_chains::code_t epsg_chains::geocentric_crs_code(code_t code, const std::string& kind, code_pairs& pairs)
{
  if (kind == "geocentric")
    return code;
  if (kind == "geographic 3D")
    return source_of(store_, code);
  if (kind == "geographic 2D")
  {
    const code_t g3 = source_of(store_, code);
    if (g3 == 0)
      return 0;
    const code_t g = source_of(store_, g3);
    if (g != 0)
      pairs.emplace_back(code, g);
    return g;
  }
  if (kind == "projected" || kind == "compound")
  {
    // A compound system is first replaced by its horizontal part. Three links follow, and the pair
    // begins at the 2D system behind the projection, not at `code` itself.
    const code_t h = kind == "projected" ? code
                                         : store_.select_code("coord_ref_sys_code", code, "cmpd_horizcrs_code",
                                                              "epsg_coordinatereferencesystem", "");
    const code_t g2 = source_of(store_, h);
    if (g2 == 0)
      return 0;
    const code_t g3 = source_of(store_, g2);
    if (g3 == 0)
      return 0;
    const code_t g = source_of(store_, g3);
    if (g != 0)
      pairs.emplace_back(g2, g);
    return g;
  }
  return 0;
}

epsg_chains::code_t epsg_chains::geographic_3d_crs_code(code_t code, const std::string& kind, code_pairs& pairs)
{
  // More than one system can name the same geocentric source, so the condition on the kind is
  // needed to pick the 3D one.
  if (kind == "geocentric")
    return store_.select_code("source_geogcrs_code", code, "coord_ref_sys_code", "epsg_coordinatereferencesystem",
                              "COORD_REF_SYS_KIND='geographic 3D' AND COORD_REF_SYS_CODE<32767");
  if (kind == "geographic 3D")
    return code;
  if (kind == "geographic 2D")
  {
    const code_t g3 = source_of(store_, code);
    if (g3 != 0)
      pairs.emplace_back(code, g3);
    return g3;
  }
  return 0;
}

// Goes against the direction of the links: two searches down from a geocentric system, one from a
// geographic 3D system. Projected, compound and vertical systems give 0.
epsg_chains::code_t epsg_chains::geographic_2d_crs_code(code_t code, const std::string& kind)
{
  if (kind == "geocentric")
  {
    const code_t g3 = based_on(store_, code);
    return g3 == 0 ? 0 : based_on(store_, g3);
  }
  if (kind == "geographic 2D")
    return code;
  if (kind == "geographic 3D")
    return based_on(store_, code);
  return 0;
}

// A result of 0 covers both a system without a conversion and a failed read; of the two failures,
// only a read that breaks off midway is recorded as the last error.
epsg_chains::code_t epsg_chains::projection_conversion_code(code_t code)
{
  code_t conversion = 0;
  const auto guard = store_.hold();
  sqlite3_stmt* st = nullptr;
  const std::string sql = "SELECT B.coord_op_code,B.coord_op_name FROM epsg_coordinatereferencesystem A JOIN "
                          "epsg_coordoperation B ON A.projection_conv_code = B.coord_op_code WHERE "
                          "A.coord_ref_sys_code=" +
                          std::to_string(code) + ";";
  // Not recorded as the dataset's last error: a system without a conversion is no failure.
  if (store_.prepare(sql, &st) == SQLITE_OK)
  {
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(st)) == SQLITE_ROW)
      conversion = sqlite3_column_int(st, 0);
    if (step != SQLITE_DONE)
    {
      store_.set_last_error(step, nullptr, std::string());
      conversion = 0;
    }
  }
  sqlite3_finalize(st);
  return conversion;
}

// Both lists come out in ascending code order. A closed store leaves them as they were, while a
// failed query leaves them empty.
bool epsg_chains::transformation_codes_by_kind(std::vector<code_t>& horizontal, std::vector<code_t>& vertical)
{
  if (!store_.is_open())
    return false;
  horizontal.clear();
  vertical.clear();
  std::vector<std::array<code_t, 3>> rows;
  if (!query_rows(store_,
                  "SELECT coord_op_code,source_crs_code,target_crs_code FROM epsg_coordoperation WHERE "
                  "coord_op_type='transformation' ORDER BY coord_op_code;",
                  nullptr, [&](sqlite3_stmt* st) {
                    rows.push_back({sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2)});
                  }))
    return false;
  // A system is vertical when its row says so; its area code stands for the answer.
  const auto vertical_area = [&](code_t system) {
    return store_.select_code("coord_ref_sys_code", system, "area_of_use_code", "epsg_coordinatereferencesystem",
                              "COORD_REF_SYS_KIND='vertical'");
  };
  // The rows were gathered beforehand, so the lookups for each system run after the listing query
  // has ended.
  for (const auto& [operation, source, target] : rows)
  {
    if (operation == 0)
      continue;
    // One vertical end is enough to make the operation vertical.
    if (vertical_area(source) != 0 || vertical_area(target) != 0)
      vertical.push_back(operation);
    else
      horizontal.push_back(operation);
  }
  return true;
}

bool epsg_chains::query_codes(const std::string& query, std::vector<code_t>& codes)
{
  if (!store_.is_open())
    return false;
  codes.clear();
  if (query_rows(store_, query, nullptr, [&](sqlite3_stmt* st) { codes.push_back(sqlite3_column_int(st, 0)); }))
    return true;
  // Codes collected before the error are dropped, so that a partial list is not taken for the full
  // one.
  codes.clear();
  return false;
}

// Returns the operations in path order, or nothing when no path exists. `pairs` starts empty here
// but may hold entries from the climbs even when the result is empty, so the returned codes tell
// whether there is a path.
std::vector<epsg_chains::code_t> epsg_chains::geocentric_transformation_codes(code_t source, code_t target, code_t area,
                                                                              code_pairs& pairs)
{
  const bool hub = source == hub_system || target == hub_system;
  pairs.clear();
  const std::string source_kind = store_.crs_kind(source);
  const std::string target_kind = store_.crs_kind(target);
  const auto spatial = [](const std::string& kind) { return kind == "geocentric" || kind == "geographic 3D"; };
  // At least one end has to be geocentric or geographic 3D; two 2D or projected ends get no
  // geocentric path.
  if (!spatial(source_kind) && !spatial(target_kind))
    return {};
  const code_t gs = geocentric_crs_code(source, source_kind, pairs);
  const code_t gt = geocentric_crs_code(target, target_kind, pairs);
  std::string version;
  // Either direction will do: the path's writer reverses nothing itself.
  const auto either_way = [&](code_t a, code_t b) {
    const code_t found = search_.find_transformation(a, b, area, 1, version);
    return found != 0 ? found : search_.find_transformation(b, a, area, 1, version);
  };
  // A direct operation wins over the detour. With the hub at either end the result is {direct,
  // 7666}, otherwise just {direct}.
  if (const code_t direct = either_way(gs, gt))
  {
    std::vector<code_t> codes{direct};
    if (hub)
    {
      codes.push_back(hub_transformation);
      pairs.emplace_back(hub_stand_in, 4326);
    }
    return codes;
  }
  // Without a direct operation, both roots must have an operation to or from the hub. The result
  // is then {first, second, 7666}, and a missing half means no path at all.
  const code_t first = either_way(hub_system, gs);
  if (first == 0)
    return {};
  const code_t second = either_way(hub_system, gt);
  if (second == 0)
    return {};
  pairs.emplace_back(hub_stand_in, 4326);
  return {first, second, hub_transformation};
}

std::string epsg_chains::crs_pair_wkt(code_t source, code_t target, const std::vector<code_t>& codes,
                                      const code_pairs& pairs, std::string& errors)
{
  // The order is fixed: source, target, the operations as listed, then one null transformation for
  // each pair, all separated by commas.
  std::string text = crs_wkt_.crs_wkt(source, false, 0, errors) + "," + crs_wkt_.crs_wkt(target, false, 0, errors);
  for (const code_t code : codes)
    text += "," + transformation_wkt_.geocentric_transformation_wkt(code, transform_form, errors);
  for (const auto& [a, b] : pairs)
    text += "," + transformation_wkt_.null_transformation_wkt(transform_form, a, b, errors);
  return text;
}

} // namespace Rux::geo2
