/*
 * Picks coordinate operations out of the dataset's tables, by area, accuracy and method, and turns
 * their parameters into offsets or TOWGS84 text. The main search runs the same query in passes
 * that ask for less and less coverage of the requested area, and takes the best score of the first
 * pass that finds something. Queries go through the store, while areas, units and rotation
 * partners come from the shared caches. The areas must be loaded before the store is locked,
 * because their first fill may wait for a thread that needs that lock. In results that carry a
 * direction, a negative code means the operation is applied in reverse.
 */
#include "libraries/geo2/epsg/bounding_box.h"
#include "libraries/geo2/epsg/epsg_transformation_search.h"
#include "libraries/geo2/epsg/epsg_store.h"
#include "libraries/geo2/epsg/method_codes.h"

#include <charconv>
#include <sqlite3.h>

namespace Rux::geo2
{

epsg_transformation_search::epsg_transformation_search(epsg_store& store, epsg_caches& caches)
    : store_(store), caches_(caches)
{}

namespace
{

const method_code_set& method_set(int search_type)
{
  if (search_type == 2)
    return towgs84_method_codes;
  if (search_type == 1)
    return supported_method_codes;
  // Any search type other than 1 and 2 ends up here.
  return parametric_method_codes;
}

// An accuracy the dataset leaves open counts as the worst known one.
double accuracy_or_worst(double accuracy)
{
  // SQLite reads a NULL as 0.0, so an empty accuracy also becomes 999 and ranks behind a stated
  // one such as 5.
  return accuracy == 0.0 ? 999.0 : accuracy;
}

// Shortest text that reads back as the same double ("-0" for a negative zero).
std::string exact_number(double value)
{
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out and
  // the result's error code needs no test.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

} // namespace

epsg_transformation_search::code_t epsg_transformation_search::find_transformation(code_t source, code_t target,
                                                                                   code_t area, int search_type,
                                                                                   std::string& version)
{
  // Coverage outranks accuracy between passes: an operation covering 0.8 of the area with accuracy
  // 10 is found in the 0.75 pass, before one covering 0.5 with accuracy 1 is considered. The last
  // pass, at -1.0, also admits operations with no coverage at all. For the same reason a
  // deprecated operation found in an early pass wins over a current one that needs a later pass.
  for (const double minimum : {1.0, 0.75, 0.25, -1.0})
  {
    if (const code_t code = find_transformation_with_coverage(source, target, area, search_type, version, minimum))
      return code;
  }
  return 0;
}

epsg_transformation_search::code_t
epsg_transformation_search::find_transformation_with_coverage(code_t source, code_t target, code_t area,
                                                              int search_type, std::string& version, double minimum)
{
  // One zero code leaves that end open. With both zero, the query would match every transformation
  // in the table.
  if (source == 0 && target == 0)
    return 0;
  const method_code_set& methods = method_set(search_type);
  // The area cache is filled before the statement runs: its first fill waits for the
  // object's lock, which the row loop below holds.
  caches_.load_areas();
  std::string sql = "SELECT coord_op_code,coord_tfm_version,coord_op_accuracy,area_of_use_code,coord_op_method_code,"
                    "deprecated FROM epsg_coordoperation WHERE coord_op_type='transformation'";
  if (source != 0)
  {
    // A source listed among the rotation targets also accepts operations that start from its
    // partner. The parentheses keep this OR from loosening the other conditions.
    const auto partner = caches_.rotation_targets().find(source);
    if (partner != caches_.rotation_targets().end())
      sql += " AND (source_crs_code=" + std::to_string(source) +
             " OR source_crs_code=" + std::to_string(partner->second) + ")";
    else
      sql += " AND source_crs_code=" + std::to_string(source);
  }
  if (target != 0)
    sql += " AND target_crs_code=" + std::to_string(target);
  // A fixed order, so that ties go the same way whatever order the database was built in.
  sql += " ORDER BY coord_op_code;";

  // The best current and the best deprecated candidate; a deprecated one is taken only
  // when no current one qualifies.
  struct best_candidate
  {
    // The starting score only has to lie above the real ones; code 0 is what marks a slot as
    // empty.
    double score = 1000000.0;
    code_t code = 0;
    std::string version;
  } best[2];
  const bool complete = query_rows(store_, sql, nullptr, [&](sqlite3_stmt* st) {
    const code_t code = sqlite3_column_int(st, 0);
    if (code == 0)
      return;
    const double accuracy = accuracy_or_worst(sqlite3_column_double(st, 2));
    const code_t candidate_area = sqlite3_column_int(st, 3);
    const code_t method = sqlite3_column_int(st, 4);
    const double coverage = area_coverage(area, candidate_area);
    // The comparison is strict, so the first pass needs its own case for a coverage of exactly
    // 1.0. A coverage of exactly 0.75 waits for the 0.25 pass.
    if (!(coverage > minimum || (minimum == 1.0 && coverage == 1.0)))
      return;
    if (!methods.count(method))
      return;
    // An operation made for exactly the requested area goes ahead of the others in its pass. With
    // accuracy 5 it scores -994, and with an unknown accuracy it scores 0, which still beats 0.1
    // from another area.
    const double score = candidate_area == area && area != 0 ? accuracy - 999.0 : accuracy;
    best_candidate& slot = best[sqlite3_column_int(st, 5) != 0 ? 1 : 0];
    // An equal score does not replace the earlier one, so among ties the lowest code wins, given
    // the query's order.
    if (score < slot.score)
    {
      slot.score = score;
      slot.code = code;
      slot.version = epsg_store::column_text(st, 1);
    }
  });
  if (!complete)
    return 0; // a read that failed part way may have missed the best one
  // The current slot comes first. The version is written only on success, so the caller's string
  // stays as it was when nothing is found.
  for (const best_candidate& slot : best)
  {
    if (slot.code != 0)
    {
      version = slot.version;
      return slot.code;
    }
  }
  return 0;
}

// The result is the share of the requested box that the candidate covers, so swapping the
// arguments changes it. A candidate that contains the whole request gives 1.0, however much larger
// it is.
double epsg_transformation_search::area_coverage(code_t requested, code_t candidate)
{
  // Loaded before the lock is taken: the loader's once-flag may be held by another
  // thread that needs the lock.
  caches_.load_areas();
  // An area left open on either side counts as full coverage, so it does not restrict the search.
  if (requested == 0 || candidate == 0)
    return 1.0;
  bounding_box r, c;
  {
    const auto guard = store_.hold();
    const auto found_r = caches_.areas().find(requested);
    const auto found_c = caches_.areas().find(candidate);
    // An area code the cache does not know gives no coverage, which leaves the operation to the
    // last pass of the search.
    if (found_r == caches_.areas().end() || found_c == caches_.areas().end())
      return 0.0;
    // The boxes are copied under the lock, so the arithmetic below does not depend on cache
    // entries that another thread may change.
    r = bounding_box(found_r->second);
    c = bounding_box(found_c->second);
  }
  if (!boxes_overlap(r, c))
  {
    // One of the two may cross the 180th meridian (east + 360): try it on the other side.
    if (r.max_x > 180.0)
    {
      // A box from 170 to 190 becomes -190 to -170 and can then meet one that starts at -180.
      r.min_x -= 360.0;
      r.max_x -= 360.0;
    }
    if (c.max_x > 180.0)
    {
      c.min_x -= 360.0;
      c.max_x -= 360.0;
    }
    if (!boxes_overlap(r, c))
      return 0.0;
  }
  const bounding_box overlap = box_intersection(r, c);
  // A box without area would make the division below meaningless, so it counts as not covered.
  if (box_area(r) == 0.0 || box_area(c) == 0.0)
    return 0.0;
  return box_area(overlap) / box_area(r);
}

void epsg_transformation_search::set_user_area(double west, double east, double south, double north)
{
  // An area across the 180th meridian keeps east above west: 170 to -170 is stored as 170 to 190,
  // the form that area_coverage shifts back when needed.
  if (west > east)
    east += 360.0;
  area_of_use_degrees area(west, east, south, north);
  area.name = "USER-DEFINED";
  area.set_authority("EPSG", static_cast<int32_t>(user_area_code));
  // area_coverage reads the areas under this same lock, so the change cannot fall in the middle of
  // its lookups.
  const auto guard = store_.hold();
  caches_.set_user_area(area);
}

std::vector<epsg_transformation_search::code_t> epsg_transformation_search::transformation_codes(code_t source,
                                                                                                 code_t target)
{
  // Forward operations come first, then the reversed ones, each group in rising order of its
  // stored codes. An operation stored as 1234 from target to source is listed as -1234.
  std::vector<code_t> codes;
  const auto statement = [](code_t from, code_t to) {
    return "SELECT coord_op_code,coord_tfm_version,coord_op_accuracy,area_of_use_code,coord_op_method_code FROM "
           "epsg_coordoperation WHERE coord_op_type='transformation' AND source_crs_code=" +
           std::to_string(from) + " AND target_crs_code=" + std::to_string(to) + " ORDER BY coord_op_code;";
  };
  bool complete = query_rows(store_, statement(source, target), nullptr, [&](sqlite3_stmt* st) {
    const code_t code = sqlite3_column_int(st, 0);
    if (code != 0 && supported_method_codes.count(sqlite3_column_int(st, 4)))
      codes.push_back(code);
  });
  // Only the Helmerts are reversed by negating their values.
  complete = query_rows(store_, statement(target, source), nullptr,
                        [&](sqlite3_stmt* st) {
                          const code_t code = sqlite3_column_int(st, 0);
                          const code_t method = sqlite3_column_int(st, 4);
                          if (code != 0 && (method == 9603 || method == 9606 || method == 9607))
                            codes.push_back(-code);
                        }) &&
             complete;
  // One failed read empties the list, so a caller never takes half of it for the whole.
  if (!complete)
    codes.clear();
  return codes;
}

bool epsg_transformation_search::vertical_offset(code_t source, code_t target, code_t& operation, double& offset)
{
  if (!store_.is_open())
    return false;
  // The outputs count only when the result is true: a later read can still fail after the
  // operation has been chosen.
  operation = 0;
  double best = 1000000.0;
  const auto statement = [](code_t from, code_t to) {
    return "SELECT coord_op_code,coord_op_accuracy FROM epsg_coordoperation WHERE source_crs_code=" +
           std::to_string(from) + " AND target_crs_code=" + std::to_string(to) +
           " AND coord_op_method_code=9616 ORDER BY coord_op_code;";
  };
  bool complete = query_rows(store_, statement(source, target), nullptr, [&](sqlite3_stmt* st) {
    const double accuracy = accuracy_or_worst(sqlite3_column_double(st, 1));
    if (accuracy < best)
    {
      best = accuracy;
      operation = sqlite3_column_int(st, 0);
    }
  });
  complete = query_rows(store_, statement(target, source), nullptr,
                        [&](sqlite3_stmt* st) {
                          const double accuracy = accuracy_or_worst(sqlite3_column_double(st, 1));
                          // Both directions compete for the same best accuracy. The comparison is
                          // strict, so on a tie the forward operation found first stays.
                          if (accuracy < best)
                          {
                            best = accuracy;
                            operation = -static_cast<code_t>(sqlite3_column_int(st, 0));
                          }
                        }) &&
             complete;
  if (operation == 0 || !complete)
    return false;
  bool found = false;
  complete = query_rows(store_,
                        "SELECT parameter_value,uom_code FROM epsg_coordoperationparamvalue WHERE coord_op_code=" +
                            std::to_string(operation < 0 ? -operation : operation) + ";",
                        nullptr, [&](sqlite3_stmt* st) {
                          double value = sqlite3_column_double(st, 0);
                          const code_t unit_code = sqlite3_column_int(st, 1);
                          unit_of_measure unit;
                          if (unit_code != 9001 && caches_.find_unit(unit_code, unit))
                            value *= unit.factor;
                          // Reversing an offset changes its sign: a value of 0.5 with the unit
                          // factor 0.3048 gives 0.1524 forward and -0.1524 in reverse.
                          offset = operation < 0 ? -value : value;
                          found = true;
                        });
  return found && complete;
}

bool epsg_transformation_search::is_non_grid_method(code_t method)
{
  // A code is judged only by its absence from the grid set, so a method unknown to the program
  // also counts as non-grid.
  return grid_method_codes.count(method) == 0;
}

std::set<epsg_transformation_search::code_t> epsg_transformation_search::supported_methods()
{
  return {supported_method_codes.begin(), supported_method_codes.end()};
}

std::string epsg_transformation_search::wkt_method_name(code_t method)
{
  // Several codes share one name, so a name cannot be turned back into its code: 1031, 1035 and
  // 9603 all give "geocentric_translation". A code without a name here gives an empty string.
  switch (method)
  {
  case 1031:
  case 1035:
  case 9603: return "geocentric_translation";
  case 1032:
  case 1038:
  case 9607: return "coordinate_frame";
  case 1033:
  case 1037:
  case 9606: return "position_vector";
  case 1034:
  case 1039:
  case 9636: return "molodensky_badekas";
  case 1053:
  case 1054:
  case 1055: return "time_dependent_position_vector";
  case 1056:
  case 1057:
  case 1058: return "time_dependent_coordinate_frame";
  case 1061:
  case 1062:
  case 1063: return "molodensky_badekas_position_vector";
  case 1065: return "time_specific_position_vector";
  case 1066: return "time_specific_coordinate_frame";
  case 9604: return "standard_molodensky";
  case 9605: return "abridged_molodensky";
  case 9613: return "nadcon";
  case 9615: return "ntv2";
  case 9619: return "geographic_offset_2d";
  case 9620: return "norway_offshore_interpolation";
  case 9660: return "geographic_offset_3d";
  default: return {};
  }
}

std::string epsg_transformation_search::towgs84_wkt(code_t code, code_t area, std::string& errors)
{
  std::string version;
  std::string text;
  // Search type 2 limits the choice to the methods in towgs84_method_codes, and the target is
  // fixed at 4326.
  if (const code_t operation = find_transformation(code, 4326, area, 2, version))
  {
    // Each value converted from its row's unit to the unit a TOWGS84 clause is read in,
    // and written in full: rotations of a few microradians would lose their last
    // digits otherwise.
    double values[7] = {};
    const bool read = query_rows(
        store_,
        "SELECT coord_op_method_code,parameter_code,parameter_value,uom_code FROM epsg_coordoperationparamvalue "
        "WHERE coord_op_code=" +
            std::to_string(operation) + ";",
        nullptr, [&](sqlite3_stmt* st) {
          const code_t method = sqlite3_column_int(st, 0);
          const code_t parameter = sqlite3_column_int(st, 1);
          double value = sqlite3_column_double(st, 2);
          const code_t unit = sqlite3_column_int(st, 3);
          // Parameters 8605 to 8611 fill positions 0 to 6 in any row order. Others are skipped, as
          // they would index outside the array, and a value the operation lacks stays 0.
          if (parameter < 8605 || parameter > 8611)
            return;
          const code_t target_unit = parameter <= 8607 ? 9001 : parameter <= 8610 ? 9104 : 9202;
          const auto from = caches_.units().find(unit);
          const auto to = caches_.units().find(target_unit);
          // The two factors refer to the same base unit, so their ratio converts: 2 in a unit of
          // factor 0.3048 becomes 0.6096 when the target's factor is 1.
          if (unit != target_unit && from != caches_.units().end() && to != caches_.units().end())
            value = value * from->second.factor / to->second.factor;
          // TOWGS84 takes rotations in the position vector sense. Method 9607 uses the opposite
          // one, so its three rotations change sign, and a stored 0 is then written as "-0".
          if (parameter >= 8608 && parameter <= 8610 && method == 9607)
            value = -value;
          values[parameter - 8605] = value;
        });
    if (read)
    {
      // An operation with only the three shifts -87, -98 and -121 gives
      // "TOWGS84[-87,-98,-121,0,0,0,0]".
      text = "TOWGS84[";
      for (int i = 0; i < 7; ++i)
        text += (i ? "," : "") + exact_number(values[i]);
      text += "]";
    }
  }
  // A failed read and a search without a result both end here. The message is appended, so errors
  // already collected by the caller remain.
  if (text.empty())
    errors += "No TOWGS84 found. ";
  return text;
}

} // namespace Rux::geo2
