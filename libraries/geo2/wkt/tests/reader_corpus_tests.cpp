/*
 * Reads each system of the corpus with a fresh reader and manager, projects its points and
 * compares them with the recorded coordinates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/wkt/tests/projected_corpus.h"
#include "libraries/geo2/wkt/wkt_reader.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

TEST(WktReaderCorpus, ProjectedSystemsReadAndProjectLikeCs2cs)
{
  const std::vector<corpus::projected_system> systems = corpus::projected_systems();
  // A missing or shortened corpus file fails here instead of passing with few comparisons.
  ASSERT_GE(systems.size(), 660u);
  int compared = 0;
  for (const corpus::projected_system& s : systems)
  {
    SCOPED_TRACE(s.label + " " + s.wkt);
    wkt_reader reader;
    coordinate_manager m;
    // The reader must refuse Krovak, so a successful read of one is a failure as well.
    const bool known_method = s.wkt.find("Krovak") == std::string::npos;
    ASSERT_EQ(reader.read(s.wkt, m, true), known_method) << reader.error_text();
    if (!known_method)
      continue;
    EXPECT_EQ(reader.error_text(), "");
    const map_projection* p = m.get_map_projection();
    ASSERT_NE(p, nullptr);
    const double unit = m.linear_unit().factor;
    for (const corpus::point& r : s.points)
    {
      const vertex3d grid = p->apply({r.longitude * corpus::degree, r.latitude * corpus::degree, 0.0});
      // The tolerance is divided by the unit like the coordinate, so it stays one millimetre for
      // systems in feet.
      EXPECT_NEAR(grid.x / unit, r.x, 1e-3 / unit) << r.longitude << " " << r.latitude;
      EXPECT_NEAR(grid.y / unit, r.y, 1e-3 / unit) << r.longitude << " " << r.latitude;
      ++compared;
    }
  }
  EXPECT_GT(compared, 1300);
}
