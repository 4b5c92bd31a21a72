#pragma once
// Recreating the dataset database from SQL script files. Statements are assembled with
// SQLite's own completeness test, so a ";" at a line end inside a literal, a comment
// line or several statements on one line are read as SQLite reads them, and literal
// text reaches the database byte for byte. The scripts fill a temporary file beside the
// database inside one transaction; only a rebuild whose first script ran through
// replaces the database, so a failing script or a killed process leaves the old one.
// A part of the EPSG dataset (epsg_dataset.h), given the parts it uses when the dataset is made.

#include "libraries/geo2/epsg/epsg_store.h"
#include "libraries/geo2/epsg/epsg_types.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Rux::geo2
{

class epsg_rebuild : public epsg_types
{
public:
  explicit epsg_rebuild(epsg_store& store);
  epsg_rebuild(const epsg_rebuild&) = delete;
  epsg_rebuild& operator=(const epsg_rebuild&) = delete;

  // SQL scripts and the database rebuild. execute_script returns 0
  // when every statement ran, the SQLite result of the first that failed, or 1 when the
  // file cannot be read or holds no complete statement.
  int execute_script(sqlite3* connection, const std::string& script_path);
  bool rebuild_database(const std::string& first_script, const std::string& second_script);

private:
  epsg_store& store_;
};

} // namespace Rux::geo2
