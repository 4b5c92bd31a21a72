#pragma once
// Reads the reference tables that tests/make_references.py writes: one case a line,
// numbers separated by blanks.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::vector<double>> read_reference_rows(const char* name)
{
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/" + name);
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(in, line))
  {
    std::istringstream fields(line);
    std::vector<double> row;
    std::string field;
    while (fields >> field)
      row.push_back(std::stod(field));
    rows.push_back(row);
  }
  return rows;
}
