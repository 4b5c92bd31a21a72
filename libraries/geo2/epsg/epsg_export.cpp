/*
 * Writes the dataset's systems that are not deprecated into one text file of nested directories.
 * write_coordinate_system_file walks the kind sections, runs one query per area in each, and
 * passes the prepared statement to add_coordinate_system_entries, which turns its rows into stubs.
 * One set of taken names runs through all sections, so their order decides which system keeps its
 * plain name. The text is collected in memory and goes to disk only after the reads have
 * succeeded.
 */
#include "libraries/geo2/epsg/epsg_export.h"

#include "platform/win32/AtomicFile.h"

#include <algorithm>
#include <map>
#include <sqlite3.h>

namespace Rux::geo2
{

epsg_export::epsg_export(epsg_store& store, const epsg_names& names, epsg_caches& caches, epsg_naming& naming)
    : store_(store), names_(names), caches_(caches), naming_(naming)
{}

namespace
{

struct export_section
{
  const char* title;
  const char* kind;
  const char* keyword;
  int prefix; // index into the naming prefixes; -1 for none
};

// The kind text serves twice: as the value in the query, and as the key by which
// add_coordinate_system_entries finds its row again. Geographic 2D stands before 3D, so a shared
// name stays with the 2D system and the 3D one gets the suffix.
constexpr export_section export_sections[] = {
    {"Geographic Coordinate Systems", "geographic 2D", "GEOGCS[", 0},
    {"Projected Coordinate Systems", "projected", "PROJCS[", 1},
    {"Compound Coordinate Systems", "compound", "COMPD_CS[", 3},
    {"Vertical Coordinate Systems", "vertical", "VERT_CS[", 2},
    {"Geographic 3D Coordinate Systems", "geographic 3D", "GEOGCS[", -1},
};

std::string trimmed(const std::string& text)
{
  const char* blanks = " \t\n\v\f\r";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// "Africa - Cameroon" -> "Africa", "Germany (West Germany)" -> "Germany",
// "USA - Alabama - SPCS - E" -> "USA - Alabama"; other USA areas stay under "USA".
std::string directory_name(const std::string& area)
{
  // For "USA - Alabama - SPCS - E" the first separator is at 4 and the next at 14, so the second
  // part is the 9 characters from 5 on, trimmed to "Alabama". An area without a separator is
  // returned whole.
  const auto end = area.find_first_of("-(");
  const std::string first = trimmed(area.substr(0, end));
  if (first != "USA" || end == std::string::npos)
    return first;
  const auto next = area.find_first_of("-(", end + 1);
  const std::string second =
      trimmed(area.substr(end + 1, next == std::string::npos ? std::string::npos : next - end - 1));
  // Only a second part that starts with an ASCII capital gets a directory of its own.
  if (!second.empty() && second[0] >= 'A' && second[0] <= 'Z')
    return "USA - " + second;
  return first;
}

} // namespace

bool epsg_export::add_coordinate_system_entries(std::vector<std::string>& entries, sqlite3_stmt* statement,
                                                const std::string& kind, std::set<std::string>& taken_names)
{
  if (!store_.is_open())
    return false;
  const auto section = std::find_if(std::begin(export_sections), std::end(export_sections),
                                    [&](const export_section& s) { return kind == s.kind; });
  const bool three_d = kind == "geographic 3D";
  std::string prefix;
  if (section != std::end(export_sections) && section->prefix >= 0)
    prefix = naming_.prefixes()[static_cast<size_t>(section->prefix)];
  const std::string keyword = section != std::end(export_sections) ? section->keyword : "";
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW)
  {
    // Columns are read by position from a SELECT *, so these indexes depend on the table's column
    // order. The caller finalises the statement.
    const code_t code = sqlite3_column_int(statement, 0);
    std::string name = epsg_store::column_text(statement, 1);
    const code_t base = sqlite3_column_int(statement, 6);
    const code_t conversion = sqlite3_column_int(statement, 7);
    // Read with find: the shared cache is never written here.
    const auto method = caches_.conversion_methods().find(conversion);
    // A conversion that the cache lacks is looked up as method 0.
    if (names_.unsupported_methods().count(method == caches_.conversion_methods().end() ? 0 : method->second))
      continue;
    if (taken_names.count(name))
      name += three_d ? std::string("_3D") : "_" + std::to_string(code);
    taken_names.insert(name);
    const std::string authority = epsg_authority::authority_wkt(three_d ? base : code);
    // A 3D system is written with the code of its base system, so one whose base is 0 has nothing
    // to refer to and is skipped.
    if (code == 0 || !epsg_names::sanitize_name(prefix, name, 0) || (three_d && base == 0))
      continue;
    entries.push_back(keyword + epsg_authority::quote_string(name) + "," + authority + "]");
  }
  if (step != SQLITE_DONE)
  {
    store_.set_last_error(step, nullptr, std::string());
    return false;
  }
  return true;
}

bool epsg_export::write_coordinate_system_file(const std::string& file_path)
{
  if (!store_.is_open())
    return false;
  std::string out = "<Ostrevalen Coordinate System File Version - Version 2.0>\n";
  std::set<std::string> taken_names;
  // One read transaction over the whole export: one file lock instead of one for each
  // of the thousands of statements, and one consistent view of the file.
  auto guard = store_.hold();
  // SQLite refuses BEGIN inside an open transaction. The export then runs in that one and leaves
  // the COMMIT to whoever began it.
  const bool transaction = store_.execute("BEGIN;") == SQLITE_OK;
  // A read that fails part way is no export: a truncated file would pass for the whole list.
  bool complete = true;
  for (const auto& section : export_sections)
  {
    if (!complete)
      break;
    out += "<dir=\"" + std::string(section.title) + "\">\n";
    // Areas with the same leading part share a directory: "Africa - Cameroon" and "Africa - Kenya"
    // both fill "Africa". The map also sorts the directories by name.
    std::map<std::string, std::vector<std::string>> directories;
    sqlite3_stmt* areas = nullptr;
    const char* area_sql = "SELECT area_code,area_name FROM epsg_area ORDER BY area_name;";
    const int rc = store_.prepare(area_sql, &areas);
    if (rc != SQLITE_OK)
    {
      store_.set_last_error(rc, nullptr, std::string());
      complete = false;
    }
    else
    {
      int step = SQLITE_ROW;
      while (complete && (step = sqlite3_step(areas)) == SQLITE_ROW)
      {
        const code_t area = sqlite3_column_int(areas, 0);
        const std::string directory = directory_name(epsg_store::column_text(areas, 1));
        const std::string sql = "SELECT * FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_kind='" +
                                std::string(section.kind) + "' AND area_of_use_code=" + std::to_string(area) +
                                " AND coord_ref_sys_code<32767 AND deprecated=0;";
        sqlite3_stmt* systems = nullptr;
        const int prepared = store_.prepare(sql, &systems);
        if (prepared != SQLITE_OK)
          store_.set_last_error(prepared, nullptr, std::string());
        complete = prepared == SQLITE_OK &&
                   add_coordinate_system_entries(directories[directory], systems, section.kind, taken_names);
        sqlite3_finalize(systems);
      }
      // After a failed inner query the step is still SQLITE_ROW, so without the test of complete
      // this would overwrite the error already recorded.
      if (complete && step != SQLITE_DONE)
      {
        store_.set_last_error(step, nullptr, std::string());
        complete = false;
      }
      for (const auto& [directory, entries] : directories)
      {
        // Looking up an area's directory creates it even when its query returns no rows, so empty
        // ones are dropped here.
        if (entries.empty())
          continue;
        out += "\t<dir=\"" + directory + "\">\n";
        for (const auto& entry : entries)
          out += "\t\t" + entry + "\n";
        out += "\t</dir>\n";
      }
    }
    sqlite3_finalize(areas);
    out += "</dir>\n";
  }
  if (transaction)
    store_.execute("COMMIT;");
  guard.unlock();
  if (!complete)
    return false;
  // Nothing has touched the target file before this point, so a failed read leaves an existing
  // export as it was.
  if (!WriteFileAtomically(file_path, out))
  {
    store_.set_last_error(file_error, nullptr, std::string());
    return false;
  }
  return true;
}

} // namespace Rux::geo2
