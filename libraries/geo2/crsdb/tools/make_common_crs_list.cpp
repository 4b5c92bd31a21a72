// Writes the installation's common coordinate-system list ("zb_coords.wkt") from the EPSG dataset
// file the build converts from PROJ's database. Every text is the dataset's own CRS WKT, filed and
// written by the catalogue itself, so the list holds what the program would build from the code.
//
//   make_common_crs_list <EPSGGeodeticDataset.db> <output>
//
// The tree, in list-file order:
//   "Common Vertical Datums"       the catalogue's default vertical datums (a common list that holds
//                                  them keeps the user list from being rewritten at every start)
//   "Vertical Coordinate Systems"  every vertical CRS in use, by name
//   "Coordinate Systems by Area"   one section per country or region (the EPSG area name before its
//                                  first " - "), each with the geographic 2D systems in use and then
//                                  the projected ones, by name
// The three sections the user list owns are never written here: the reader skips them.
#include "libraries/geo2/crsdb/coordinate_system_database.h"
#include "libraries/geo2/epsg/epsg_dataset.h"
#include "platform/win32/AtomicFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{

using Rux::geo2::coordinate_system_database;
using Rux::geo2::crs_directory;
using Rux::geo2::epsg_dataset;

constexpr const char* by_area_section = "Coordinate Systems by Area";

struct crs_row
{
  int32_t code = 0;
  std::string kind;
  std::string area;
};

// Rows of the query, or false when the dataset cannot answer it.
bool query_rows(sqlite3* db, const char* sql, std::vector<crs_row>& rows)
{
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
    return false;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
  {
    crs_row row;
    row.code = sqlite3_column_int(st, 0);
    if (const unsigned char* kind = sqlite3_column_text(st, 1))
      row.kind = reinterpret_cast<const char*>(kind);
    if (const unsigned char* area = sqlite3_column_text(st, 2))
      row.area = reinterpret_cast<const char*>(area);
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

// The section of an area: its country or region, the part of the EPSG area name before " - ". A
// double quote would end the section name when read back, and the name is written unescaped.
std::string area_section(const std::string& area_name)
{
  std::string name = area_name.substr(0, area_name.find(" - "));
  std::replace(name.begin(), name.end(), '"', '\'');
  return name.empty() ? std::string("Other") : name;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc == 2 && std::string(argv[1]) == "--help")
  {
    std::printf("usage: make_common_crs_list <EPSGGeodeticDataset.db> <output>\n\nWrites the common coordinate-system "
                "list from the EPSG dataset.\n");
    return 0;
  }
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: make_common_crs_list <EPSGGeodeticDataset.db> <output>\n");
    return 2;
  }
  epsg_dataset dataset(argv[1]);
  if (!dataset.is_open() && !dataset.open_connection())
  {
    std::fprintf(stderr, "make_common_crs_list: cannot open %s\n", argv[1]);
    return 1;
  }
  dataset.set_name_style(0);
  // No list paths: nothing is read or written but the output below.
  coordinate_system_database catalogue(&dataset, "", "", "");

  std::vector<crs_row> vertical_rows;
  std::vector<crs_row> area_rows;
  const bool read =
      query_rows(dataset.connection(),
                 "SELECT coord_ref_sys_code, coord_ref_sys_kind, '' FROM epsg_coordinatereferencesystem "
                 "WHERE coord_ref_sys_kind = 'vertical' AND deprecated = 0 "
                 "ORDER BY coord_ref_sys_name, coord_ref_sys_code",
                 vertical_rows) &&
      query_rows(dataset.connection(),
                 "SELECT c.coord_ref_sys_code, c.coord_ref_sys_kind, a.area_name "
                 "FROM epsg_coordinatereferencesystem c LEFT JOIN epsg_area a ON a.area_code = c.area_of_use_code "
                 "WHERE c.coord_ref_sys_kind IN ('geographic 2D', 'projected') AND c.deprecated = 0 "
                 "ORDER BY c.coord_ref_sys_kind, c.coord_ref_sys_name, c.coord_ref_sys_code",
                 area_rows);
  if (!read || area_rows.empty())
  {
    std::fprintf(stderr, "make_common_crs_list: %s holds no coordinate reference systems\n", argv[1]);
    return 1;
  }

  int filed = 0;
  int skipped = 0;
  auto file = [&](int32_t code, crs_directory* directory) {
    std::string notes;
    const std::string text = dataset.crs_wkt(code, false, 0, notes);
    if (!text.empty() && catalogue.add_entry(text, directory, true, false))
      ++filed;
    else
      ++skipped;
  };

  crs_directory* vertical_datums = catalogue.create_directory(Rux::geo2::common_vertical_category, nullptr);
  for (const std::string& text : Rux::geo2::default_vertical_datum_texts())
    catalogue.add_entry(text, vertical_datums, true, false);

  crs_directory* vertical = catalogue.create_directory(Rux::geo2::vertical_cs_category, nullptr);
  for (const crs_row& row : vertical_rows)
    file(row.code, vertical);

  // "geographic 2D" sorts before "projected", so each section lists its geographic systems first.
  crs_directory* by_area = catalogue.create_directory(by_area_section, nullptr);
  std::map<std::string, crs_directory*> sections;
  for (const crs_row& row : area_rows)
    sections.emplace(area_section(row.area), nullptr);
  for (auto& [name, directory] : sections)
    directory = catalogue.create_directory(name, by_area);
  for (const crs_row& row : area_rows)
    file(row.code, sections[area_section(row.area)]);

  std::string out = Rux::geo2::list_file_header(1.0);
  for (const crs_directory* section : {vertical_datums, vertical, by_area})
    catalogue.write_directory(out, *section, 0);
  if (!Rux::WriteFileAtomically(argv[2], out))
  {
    std::fprintf(stderr, "make_common_crs_list: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("make_common_crs_list: %d systems in %zu areas, %d the dataset cannot write\n", filed, sections.size(),
              skipped);
  return 0;
}
