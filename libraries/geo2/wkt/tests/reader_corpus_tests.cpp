#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/wkt/wkt_reader.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

namespace
{

constexpr double corpus_deg = 0.017453292519943295;

struct reference_point
{
  double longitude;
  double latitude;
  double x;
  double y;
};

struct reference_system
{
  std::string label;
  std::string wkt;
  std::vector<reference_point> points;
};

// tools/make_reader_references.py: projinfo texts for EPSG codes covering every projection
// method, and the state-plane list, each with points projected by cs2cs from the same text.
std::vector<reference_system> reference_systems()
{
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/reader_projected.txt");
  std::vector<reference_system> systems;
  reference_system current;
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
      reference_point p{};
      fields >> p.longitude >> p.latitude >> p.x >> p.y;
      current.points.push_back(p);
    }
    ++row;
  }
  return systems;
}

} // namespace

TEST(WktReaderCorpus, ProjectedSystemsReadAndProjectLikeCs2cs)
{
  const std::vector<reference_system> systems = reference_systems();
  ASSERT_GE(systems.size(), 660u);
  int compared = 0;
  for (const reference_system& s : systems)
  {
    SCOPED_TRACE(s.label + " " + s.wkt);
    wkt_reader reader;
    coordinate_manager m;
    const bool known_method = s.wkt.find("Krovak") == std::string::npos;
    ASSERT_EQ(reader.read(s.wkt, m, true), known_method) << reader.error_text();
    if (!known_method)
      continue;
    EXPECT_EQ(reader.error_text(), "");
    const map_projection* p = m.get_map_projection();
    ASSERT_NE(p, nullptr);
    const double unit = m.linear_unit().factor;
    for (const reference_point& r : s.points)
    {
      const vertex3d grid = p->apply({r.longitude * corpus_deg, r.latitude * corpus_deg, 0.0});
      EXPECT_NEAR(grid.x / unit, r.x, 1e-3 / unit) << r.longitude << " " << r.latitude;
      EXPECT_NEAR(grid.y / unit, r.y, 1e-3 / unit) << r.longitude << " " << r.latitude;
      ++compared;
    }
  }
  EXPECT_GT(compared, 1300);
}
