/*
 * Checks seven-parameter transformations whose values drift with time. Base values and yearly
 * rates are combined for an effective epoch, which the epoch type picks from the reference epoch,
 * the stated epoch or the clock. The evaluated values then feed an operation that moves a point.
 * Unit changes, reversal and clearing must therefore treat base values, rates and evaluated values
 * consistently.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/transformations/transformation_matrix_epoch.h"
#include "libraries/geo2/transformations/tests/number_rows.h"
#include "platform/win32/Clock.h"

using namespace Rux::geo2;

namespace
{

// Reads three consecutive numbers, so r must hold at least i + 3 values; the indexing is
// unchecked.
vertex3d v(const std::vector<double>& r, size_t i)
{
  return {r[i], r[i + 1], r[i + 2]};
}

// Builds a new operation on each call, so parameter changes made between two calls take effect.
vertex3d through(const transformation& t, const vertex3d& p)
{
  std::unique_ptr<operation> op(t.create_operation());
  return op->forward(coordinate("", 0x1011, p)).point;
}

// The closing 1, 1 are the convention and the variant; with them the item is named Position
// Vector.
transformation_matrix_epoch itrf_like(uint32_t type, double reference, double stated)
{
  return transformation_matrix_epoch(type, reference, stated, {0.0547, 0.0522, -0.0741}, {0.0017, 0.0103, -0.0166},
                                     0.00212, {0.001, 0.0001, -0.0019}, {0.00008, 0.0005, -0.0008}, 0.00011, {}, 1, 1);
}

} // namespace

// Expected points: cct +proj=helmert with rates, +t_epoch=2010 and the observation epoch as the
// fourth coordinate (make_affine_references.py).
TEST(TransformationMatrixEpoch, RatesMatchCctAtTheObservationEpoch)
{
  // Row layout: convention, variant, reference and observation epoch, then translation from 4,
  // rotation from 7, scale at 10, their rates at 11, 14 and 17, the input point from 18 and the
  // expected point from 21. A row needs 24 numbers.
  for (const auto& r : geo2_testing::read_number_rows(std::string(RUX_TESTDATA_DIR) + "/helmert_rates.csv"))
  {
    const uint32_t convention = uint32_t(r[0]);
    const int32_t variant = int32_t(r[1]);
    const transformation_matrix_epoch m(epoch_type::dependent_stated, r[2], r[3], v(r, 4), v(r, 7), r[10], v(r, 11),
                                        v(r, 14), r[17], {}, convention, variant);
    SCOPED_TRACE("convention " + std::to_string(convention) + " variant " + std::to_string(variant) + " epoch " +
                 std::to_string(r[3]));
    const vertex3d q = through(m, v(r, 18)), expected = v(r, 21);
    EXPECT_NEAR(q.x, expected.x, 1e-6);
    EXPECT_NEAR(q.y, expected.y, 1e-6);
    EXPECT_NEAR(q.z, expected.z, 1e-6);
  }
}

TEST(TransformationMatrixEpoch, EpochTypes)
{
  const transformation_matrix_epoch ten_years(epoch_type::dependent, 2010.0, 2020.0, {1, 2, 3}, {}, 0.0, {0.001, 0, 0},
                                              {}, 0.0, {}, 0, 0);
  // Ten years at 0.001 a year: 1 + 0.001 * (2020 - 2010) = 1.01.
  EXPECT_DOUBLE_EQ(ten_years.translation.x, 1.01);
  EXPECT_EQ(ten_years.method_code(), 1056);
  EXPECT_EQ(ten_years.variant_name(), "Coordinate Frame");

  // The specific type stays at its reference epoch: the stated 2015 is ignored and no rates are
  // added.
  const transformation_matrix_epoch specific = itrf_like(epoch_type::specific, 2010.0, 2015.0);
  EXPECT_EQ(specific.transformation_epoch, 2010.0);
  EXPECT_EQ(specific.effective_epoch, 2010.0);
  EXPECT_EQ(specific.translation, specific.base_translation);
  EXPECT_EQ(specific.method_code(), 1065);

  // Without a stated epoch: evaluated for today, named as the plain seven-parameter form.
  Rux::platform::ManualClockService clock;
  clock.SetUnixSeconds(1735689600.0); // 2025-01-01
  const Rux::platform::ScopedClockService installed(clock);
  // A stated epoch of 0 means none was given, so the year comes from the clock, which must be
  // installed first. Fifteen years of rate give x of about 0.0547 + 0.015 = 0.0697.
  const transformation_matrix_epoch today = itrf_like(epoch_type::dependent_stated, 2010.0, 0.0);
  EXPECT_NEAR(today.effective_epoch, 2025.0, 0.01);
  EXPECT_NEAR(today.translation.x, 0.0547 + 0.001 * (today.effective_epoch - 2010.0), 1e-12);
  EXPECT_EQ(today.method_code(), 1033);
  EXPECT_EQ(today.variant_name(), "Position Vector");

  // Without a reference epoch there is no elapsed time to multiply by, so the base values stand,
  // although the item still reports itself as time dependent.
  const transformation_matrix_epoch unreferenced = itrf_like(epoch_type::dependent, 0.0, 2020.0);
  EXPECT_EQ(unreferenced.effective_epoch, 0.0);
  EXPECT_EQ(unreferenced.translation, unreferenced.base_translation);
  EXPECT_EQ(unreferenced.method_code(), 1033);
  EXPECT_TRUE(unreferenced.is_time_dependent());

  transformation_matrix_epoch other_variant = itrf_like(epoch_type::dependent, 2010.0, 2020.0);
  other_variant.variant = 7;
  EXPECT_EQ(other_variant.method_code(), -1);
  EXPECT_EQ(other_variant.variant_name(), "unknown transformation");
  other_variant.variant = 1;
  // The result is 0 here, not the -1 of an unrecognised variant; the same parameters with the
  // specific type gave 1065.
  EXPECT_EQ(other_variant.method_code(), 0);
}

TEST(TransformationMatrixEpoch, ReverseUnitsAndClear)
{
  transformation_matrix_epoch m = itrf_like(epoch_type::dependent, 2010.0, 2020.0);
  const vertex3d p{3771793.968, 140253.342, 5124304.349};
  const vertex3d forward = through(m, p);
  // Rates must change sign along with the base values. If they kept it, the 0.01 m gained over ten
  // years would be added twice and leave 0.02 m, far beyond the tolerance.
  m.reverse_parameters();
  EXPECT_EQ(m.translation_rates.x, -0.001);
  EXPECT_EQ(m.base_rotation.y, -0.0103);
  EXPECT_EQ(m.scale_rate, -0.00011);
  const vertex3d back = through(m, forward);
  EXPECT_NEAR(back.x, p.x, 1e-4);
  EXPECT_NEAR(back.z, p.z, 1e-4);

  transformation_matrix_epoch mm = itrf_like(epoch_type::dependent, 2010.0, 2020.0);
  const vertex3d before = through(mm, p);
  mm.set_linear_unit(unit_of_measure::millimetre());
  EXPECT_DOUBLE_EQ(mm.translation_rates.x, 1.0);
  EXPECT_DOUBLE_EQ(mm.base_translation.y, 52.2);
  mm.set_angular_unit(unit_of_measure::milliarcsecond());
  EXPECT_NEAR(mm.rotation_rates.z, -0.8, 1e-12);
  // Called after the unit changes and before the next operation is built. The point must come out
  // as before, so base values, rates and evaluated values have to agree on units.
  mm.parameters_changed();
  const vertex3d after = through(mm, p);
  EXPECT_NEAR(after.x, before.x, 1e-9);
  EXPECT_NEAR(after.y, before.y, 1e-9);

  const std::unique_ptr<transformation> copy(mm.clone());
  EXPECT_EQ(static_cast<transformation_matrix_epoch*>(copy.get())->reference_epoch, 2010.0);
  // Clearing zeroes the rates too but leaves the reference epoch in place.
  mm.clear();
  EXPECT_TRUE(mm.is_identity());
  EXPECT_EQ(mm.translation_rates, vertex3d{});
  EXPECT_EQ(mm.reference_epoch, 2010.0);
}
