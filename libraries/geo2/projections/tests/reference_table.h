#pragma once
// Reads the committed reference tables of the tests: comma-separated rows, every field kept as text.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "libraries/geo2/model/ellipsoid.h"

namespace Rux::geo2::testing
{

using row = std::vector<std::string>;

inline std::vector<row> read_table(const std::string& name)
{
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/" + name);
  if (!in)
    throw std::runtime_error("missing reference table " + name);
  std::vector<row> rows;
  std::string line;
  while (std::getline(in, line))
  {
    row r;
    std::stringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ','))
      r.push_back(field);
    rows.push_back(r);
  }
  return rows;
}

// The rows of a table whose first line names its columns, without that line.
inline std::vector<row> read_rows(const std::string& name)
{
  std::vector<row> rows = read_table(name);
  if (rows.size() < 2)
    throw std::runtime_error("reference table " + name + " holds no rows");
  rows.erase(rows.begin());
  return rows;
}

inline double num(const std::string& text)
{
  return std::stod(text);
}

inline constexpr double deg = 0.017453292519943295;

// The figures of the reference tables, by EPSG code, from the library's own catalogue.
inline ellipsoid figure(const std::string& code)
{
  return datum_ellipsoid::from_code(std::stoi(code));
}

} // namespace Rux::geo2::testing
