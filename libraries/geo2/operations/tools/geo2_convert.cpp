// geo2-convert: converts points between two ends of a reference system described in JSON.
//
//   geo2-convert [--reverse] DESCRIPTION.json < points > converted
//
// Each input line holds two or three numbers (x y [z], separated by blanks or commas; blank lines
// and lines starting with '#' are skipped). Geographic coordinates are longitude and latitude in
// degrees, grid and geocentric coordinates metres. Each converted point is written as one line of
// three tab-separated numbers; a line that cannot be read or converted gives "*\t*\t*" and a
// message on the standard error, so output lines stay in step with the input.
//
// Exit status: 0 all points converted, 1 the description cannot be used, 2 wrong arguments,
// 3 some points failed.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/operations/manager_description.h"
#include "platform/win32/FileStream.h"

namespace
{

constexpr size_t convert_max_line = 4096;

bool convert_parse_point(std::string line, Rux::geo2::vertex3d& p)
{
  for (char& c : line)
    if (c == ',' || c == ';')
      c = ' ';
  std::istringstream in(line);
  in.imbue(std::locale::classic());
  double v[3] = {0.0, 0.0, 0.0};
  int n = 0;
  while (n < 3 && in >> v[n])
    ++n;
  if (n < 2 || (!in.eof() && !(in >> std::ws).eof()))
    return false;
  for (double x : v)
    if (!std::isfinite(x))
      return false;
  p = {v[0], v[1], v[2]};
  return true;
}

constexpr const char* convert_usage_text = "usage: geo2-convert [--reverse] DESCRIPTION.json < points\n";

int convert_usage()
{
  std::cerr << convert_usage_text;
  return 2;
}

} // namespace

int main(int argc, char** argv)
{
  bool reverse = false;
  std::string file;
  for (int i = 1; i < argc; ++i)
  {
    const std::string arg = argv[i];
    if (arg == "--reverse")
      reverse = true;
    else if (arg == "--help" || arg == "-h")
    {
      std::cout << convert_usage_text
                << "\nConverts the points on standard input by the operation DESCRIPTION.json "
                   "describes (--reverse: the other way).\n";
      return 0;
    }
    else if (file.empty() && !arg.empty() && arg[0] != '-')
      file = arg;
    else
      return convert_usage();
  }
  if (file.empty())
    return convert_usage();

  Rux::InFile in(file, std::ios::binary);
  if (!in)
  {
    std::cerr << "geo2-convert: " << file << ": cannot be read\n";
    return 1;
  }
  std::string text;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
  {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    if (text.size() > Rux::geo2::manager_description_max_size)
      break;
  }
  Rux::geo2::manager_description description;
  std::string error;
  if (!Rux::geo2::read_manager_description(text, description, error))
  {
    std::cerr << "geo2-convert: " << file << ": " << error << "\n";
    return 1;
  }

  Rux::geo2::coordinate_transform transform;
  transform.use_manager(description.manager);
  if (!transform.set_up(description.source_datum, description.source_kind, description.target_datum,
                        description.target_kind))
  {
    std::cerr << "geo2-convert: " << file << ": no conversion from " << description.source_datum << " to "
              << description.target_datum << "\n";
    return 1;
  }
  if (reverse)
    transform.swap_direction();

  bool all_converted = true;
  std::string line;
  unsigned long number = 0;
  while (std::getline(std::cin, line))
  {
    ++number;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#')
      continue;
    Rux::geo2::vertex3d p;
    if (line.size() > convert_max_line || !convert_parse_point(line, p))
    {
      std::cerr << "geo2-convert: line " << number << ": two or three numbers are expected\n";
      std::cout << "*\t*\t*\n";
      all_converted = false;
      continue;
    }
    const Rux::geo2::vertex3d r = transform.apply(p);
    if (!transform.succeeded())
    {
      std::cerr << "geo2-convert: line " << number << ": the point cannot be converted\n";
      std::cout << "*\t*\t*\n";
      all_converted = false;
      continue;
    }
    // Fixed notation of a value far from the ground runs to hundreds of digits: the line is made as
    // long as it needs, so that its end stays and the lines stay in step with the input.
    constexpr const char* format = "%.10f\t%.10f\t%.6f\n";
    std::string out(size_t(std::snprintf(nullptr, 0, format, r.x, r.y, r.z)), '\0');
    std::snprintf(out.data(), out.size() + 1, format, r.x, r.y, r.z);
    std::cout << out;
  }
  return all_converted ? 0 : 3;
}
