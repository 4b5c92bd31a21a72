#pragma once
// The reference tables of the geodetic tests: comma-separated numbers, one row a line, written
// by the reference scripts beside them. With `first`, the first field of each row is a name and
// goes there instead.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace geo2_testing
{

inline std::vector<std::vector<double>> read_number_rows(const std::string& path,
                                                         std::vector<std::string>* first = nullptr)
{
  std::ifstream in(path);
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(in, line))
  {
    std::stringstream fields(line);
    std::string field;
    std::vector<double> r;
    bool head = first != nullptr;
    while (std::getline(fields, field, ','))
    {
      if (head)
      {
        first->push_back(field);
        head = false;
        continue;
      }
      r.push_back(std::stod(field));
    }
    rows.push_back(r);
  }
  return rows;
}

} // namespace geo2_testing
