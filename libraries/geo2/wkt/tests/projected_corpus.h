#pragma once
// The reader's corpus of projected systems (tools/make_reader_references.py):
// a system for every projection method the reader builds, EPSG texts and the
// state-plane list, each with points cs2cs projected from the same text.
// Blocks of a label line, a text line and point lines "lon lat x y" (degrees,
// metres), each block closed by "----".
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Rux::geo2::wkt::corpus
{

constexpr double degree = 0.017453292519943295;

struct point
{
  double longitude;
  double latitude;
  double x;
  double y;
};

struct projected_system
{
  std::string label;
  std::string wkt;
  std::vector<point> points;
};

// The blocks of a file of this shape (the EPSG tests keep one of their own).
inline std::vector<projected_system> read_projected_systems(const std::string& path)
{
  std::ifstream in(path);
  std::vector<projected_system> systems;
  projected_system current;
  std::string line;
  int row = 0;
  while (std::getline(in, line))
  {
    if (line == "----")
    {
      systems.push_back(current);
      current = {};
      row = 0;
      continue;
    }
    if (row == 0)
      current.label = line;
    else if (row == 1)
      current.wkt = line;
    else
    {
      std::istringstream fields(line);
      point p{};
      fields >> p.longitude >> p.latitude >> p.x >> p.y;
      current.points.push_back(p);
    }
    ++row;
  }
  return systems;
}

inline std::vector<projected_system> projected_systems()
{
  return read_projected_systems(std::string(RUX_TESTDATA_DIR) + "/reader_projected.txt");
}

} // namespace Rux::geo2::wkt::corpus
