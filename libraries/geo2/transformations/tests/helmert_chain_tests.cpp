/*
 * Checks chains that take geographic coordinates from one datum to another, and the helpers that
 * reverse and tidy Helmert parameters. A chain turns longitudes to Greenwich, goes to geocentric
 * coordinates, applies the Helmert transform and returns by the same kinds of step on the target
 * side. The parameter helpers change their arguments in place, so the tests compare the variables
 * after the call.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/transformations/affine.h"
#include "libraries/geo2/transformations/helmert_chain.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "libraries/geo2/transformations/tests/number_rows.h"

using namespace Rux::geo2;

namespace
{

constexpr double deg = 0.017453292519943295;

} // namespace

// Expected points: a cct pipeline of cart, helmert (+exact) and inverse cart; a datum on the Paris
// meridian counts its longitudes from there (make_affine_references.py).
TEST(GeodeticChain, MatchesTheCctPipeline)
{
  for (const auto& r : geo2_testing::read_number_rows(std::string(RUX_TESTDATA_DIR) + "/geodetic_chains.csv"))
  {
    // Columns 0 and 2 are the ellipsoid codes, 1 the source meridian in degrees, 3-9 the Helmert
    // parameters in metres, arcseconds and ppm, 10-12 the point and 13-15 the expected result.
    const transformation_matrix m({r[3], r[4], r[5]}, {r[6], r[7], r[8]}, r[9], unit_of_measure::metre(),
                                  unit_of_measure::arcsecond(), unit_of_measure::part_per_million(), 0, 0);
    const std::unique_ptr<transform> helmert(m.create_transform());
    const datum_ellipsoid source = datum_ellipsoid::from_code(int32_t(r[0]));
    const datum_ellipsoid target = datum_ellipsoid::from_code(int32_t(r[2]));
    const std::unique_ptr<combine> chain(
        geodetic_chain(prime_meridian(r[1] * deg), source, *helmert, target, prime_meridian()));
    const vertex3d q = chain->apply({r[10] * deg, r[11] * deg, r[12]});
    SCOPED_TRACE(source.name + " " + std::to_string(r[10]) + " " + std::to_string(r[11]));
    EXPECT_NEAR(q.x, r[13] * deg, 1e-11);
    EXPECT_NEAR(q.y, r[14] * deg, 1e-11);
    EXPECT_NEAR(q.z, r[15], 1e-4);
    // A meridian of zero is not dropped, so the count is five for each row.
    EXPECT_EQ(chain->steps.size(), 5u);
    if (r[1] == 0.0)
    {
      // The short form leaves out both meridian steps and must still give the identical point.
      const std::unique_ptr<combine> three(geodetic_chain(source, *helmert, target));
      EXPECT_EQ(three->steps.size(), 3u);
      EXPECT_EQ(three->apply({r[10] * deg, r[11] * deg, r[12]}), q);
    }
  }
}

TEST(GeodeticChain, IdentityOverOneEllipsoidReturnsTheInput)
{
  // The arguments are temporaries that are gone before apply runs, so the chain has to keep
  // copies.
  const std::unique_ptr<combine> chain(geodetic_chain(ellipsoid(), identity(), ellipsoid()));
  const vertex3d p{0.3, -0.7, 250.0};
  const vertex3d q = chain->apply(p);
  EXPECT_NEAR(q.x, p.x, 1e-15);
  // Latitude and height come back through the geocentric conversion and get looser bounds; 1e-11
  // radians is about 0.06 mm.
  EXPECT_NEAR(q.y, p.y, 1e-11);
  EXPECT_NEAR(q.z, p.z, 1e-4);
  EXPECT_EQ(chain->source_kind(), 0x0112);
  EXPECT_EQ(chain->target_kind(), 0x0112);
}

TEST(HelmertReversal, StoredUnitFormsAndCleanUp)
{
  // The second argument is the unit of the first. 2.0 in units of 0.5 is a factor of 2; its
  // inverse 0.5 is 1 - 1.0 * 0.5, hence -1.
  EXPECT_DOUBLE_EQ(inverse_scale_difference(1e-6, 1.0), -1e-6 / (1 + 1e-6));
  EXPECT_DOUBLE_EQ(inverse_scale_difference(2.0, 0.5), -1.0);

  // In millimetres, milliarcseconds and ppb the reversal gives the same physical values as in
  // metres, arcseconds and ppm.
  vertex3d t_m{10.0, -20.0, 5.0}, r_s{0.2, 0.1, -0.3};
  double ds_ppm = 3.0;
  reverse_helmert_parameters(t_m, r_s, ds_ppm, 1.0, 4.84813681109536e-06, 1e-6, 0, 0);
  vertex3d t_mm{10000.0, -20000.0, 5000.0}, r_mas{200.0, 100.0, -300.0};
  double ds_ppb = 3000.0;
  reverse_helmert_parameters(t_mm, r_mas, ds_ppb, 0.001, 4.8481368110953594e-09, 1e-9, 0, 0);
  EXPECT_NEAR(t_mm.x / 1000.0, t_m.x, 1e-12);
  EXPECT_NEAR(r_mas.z / 1000.0, r_s.z, 1e-12);
  EXPECT_NEAR(ds_ppb / 1000.0, ds_ppm, 1e-9);
  EXPECT_NEAR(r_s.x, -0.2, 1e-12);

  // Each group mixes values below and above its threshold: a rotation of 1e-10 is cleared while
  // 2e-9 survives.
  vertex3d pivot{1e-7, 5.0, 0.0}, t{2e-7, 1.0, 0.0}, r{1e-10, 2e-9, 0.0};
  double ds = 5e-10;
  clean_helmert_parameters(pivot, t, r, ds);
  EXPECT_EQ(pivot, (vertex3d{0.0, 5.0, 0.0}));
  EXPECT_EQ(t, (vertex3d{0.0, 1.0, 0.0}));
  EXPECT_EQ(r, (vertex3d{0.0, 2e-9, 0.0}));
  EXPECT_EQ(ds, 0.0);
}
