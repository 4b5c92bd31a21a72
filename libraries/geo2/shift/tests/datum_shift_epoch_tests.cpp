// Datum-shift parameters carried to an epoch; expected values from testdata/epoch_reference.py.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "libraries/geo2/shift/datum_shift_epoch.h"

namespace Rux::geo2
{

// The front end's shift object, as far as this test's factory needs one.
class test_shift : public datum_shift
{
public:
  // Holds values[0] of the record given to the factory, which tells propagated parameters from the
  // stored ones.
  double first_parameter = 0.0;
};

namespace
{

datum_shift_record record_of(const std::array<double, 7>& v)
{
  datum_shift_record r{};
  // Distinct non-zero bytes, so that a head left zeroed or copied out of place fails the
  // comparison.
  for (size_t i = 0; i < 32; ++i)
    r.head[i] = uint8_t(i + 1);
  for (size_t i = 0; i < 7; ++i)
    r.values[i] = v[i];
  return r;
}

const std::array<double, 7> base_values{10.0, -5.0, 3.0, 0.1, 0.2, -0.3, 1.5};
const std::array<double, 7> rate_values{0.5, -0.25, 0.125, 0.001, -0.002, 0.003, -0.01};

datum_shift_epoch_record epoch_of(int32_t mode, double reference, double first, double second)
{
  datum_shift_epoch_record e{};
  e.mode = mode;
  e.reference_epoch = reference;
  e.first_epoch = first;
  e.second_epoch = second;
  return e;
}

TEST(DatumShiftEpoch, PropagationTable)
{
  // Each expected value is base + rate * (epoch - reference). Mode 1 takes the first epoch: 2010.5
  // - 2005 = 5.5 years, so 10 + 0.5 * 5.5 = 12.75. Mode 2 takes the second epoch, 15.25 years
  // giving 17.625, and falls back on the first when the second is 0. Other modes return their own
  // number and leave the values alone. Code 4 stands for epochs that cannot be used; the row with
  // the first epoch at 1900 shows that mode 1 does not turn to the second one.
  const struct
  {
    const char* name;
    datum_shift_epoch_record epoch;
    int32_t code;
    std::array<double, 7> expected;
  } rows[] = {
      {"mode 1",
       epoch_of(1, 2005.0, 2010.5, 0.0),
       1,
       {12.75, -6.375, 3.6875, 0.10550000000000001, 0.189, -0.2835, 1.445}},
      {"mode 2 second",
       epoch_of(2, 2005.0, 2010.0, 2020.25),
       2,
       {17.625, -8.8125, 4.90625, 0.11525, 0.1695, -0.25425, 1.3475}},
      {"mode 2 first",
       epoch_of(2, 2005.0, 2010.0, 0.0),
       2,
       {12.5, -6.25, 3.625, 0.10500000000000001, 0.19, -0.285, 1.45}},
      {"mode 0", epoch_of(0, 2005.0, 2010.0, 2020.0), 0, base_values},
      {"mode 7", epoch_of(7, 2005.0, 2010.0, 2020.0), 7, base_values},
      {"reference below 1900", epoch_of(1, 1899.999, 2010.0, 0.0), 4, base_values},
      {"reference NaN", epoch_of(1, std::nan(""), 2010.0, 0.0), 4, base_values},
      {"mode 1 first at 1900", epoch_of(1, 2005.0, 1900.0, 2020.0), 4, base_values},
      {"mode 2 no epoch", epoch_of(2, 2005.0, 0.0, 0.0), 4, base_values},
      {"equal epochs", epoch_of(1, 2005.0, 2005.0, 0.0), 4, base_values},
  };
  const datum_shift_record parameters = record_of(base_values);
  const datum_shift_record rates = record_of(rate_values);
  datum_shift_block block{};
  // A non-zero pattern, because out_block starts zeroed and a block that was not copied would
  // otherwise compare equal.
  std::memset(block.bytes, 0x5a, sizeof(block.bytes));
  for (const auto& r : rows)
  {
    datum_shift_record out{};
    datum_shift_block out_block{};
    EXPECT_EQ(propagate_to_epoch(out, out_block, parameters, block, rates, r.epoch), r.code) << r.name;
    for (size_t i = 0; i < 7; ++i)
      EXPECT_DOUBLE_EQ(out.values[i], r.expected[i]) << r.name << " " << i;
    // Head and block must be carried over for every code, also when no propagation takes place.
    EXPECT_EQ(std::memcmp(out.head, parameters.head, sizeof(out.head)), 0) << r.name;
    EXPECT_EQ(std::memcmp(out_block.bytes, block.bytes, sizeof(block.bytes)), 0) << r.name;
  }
}

TEST(DatumShiftEpoch, FactoryReceivesPropagatedValuesAndTableEntries)
{
  std::vector<datum_shift_entry> table(2);
  table[0].parameters = record_of(base_values);
  table[0].rates = record_of(rate_values);
  table[0].epoch = epoch_of(1, 2005.0, 2010.5, 0.0);
  // Only the addresses of these two integers matter: the factory must receive the datum pointers
  // of the table unchanged.
  int datum_a = 1;
  int datum_b = 2;
  table[0].datum = &datum_a;
  table[1].datum = &datum_b;
  int context = 0;
  std::vector<const void*> seen;
  const datum_shift_factory factory = [&](int32_t sa, int32_t sb, const datum_shift_record& p, const datum_shift_block&,
                                          const void* source, const void* target, void*, void*, void* ctx) {
    EXPECT_EQ(sa, 3);
    EXPECT_EQ(sb, 4);
    EXPECT_EQ(ctx, &context);
    seen = {source, target};
    auto* shift = new test_shift();
    shift->first_parameter = p.values[0];
    return std::unique_ptr<datum_shift>(shift);
  };
  // Entry 0 is the source and supplies parameters, rates and epoch; entry 1 is the target and has
  // only its datum set.
  std::unique_ptr<datum_shift> made(make_datum_shift_at_epoch(factory, 3, 4, table, 0, 1, nullptr, nullptr, &context));
  ASSERT_TRUE(made);
  EXPECT_DOUBLE_EQ(static_cast<test_shift*>(made.get())->first_parameter, 12.75);
  EXPECT_EQ(seen, (std::vector<const void*>{&datum_a, &datum_b}));
  // Index 2 is one past the two entries, and the result is null.
  EXPECT_FALSE(make_datum_shift_at_epoch(factory, 3, 4, table, 0, 2, nullptr, nullptr, &context));
  datum_shift_record out{};
  datum_shift_block block{};
  // An index outside the table gives -1, which differs from every code in the propagation table
  // above.
  EXPECT_EQ(propagate_datum_entry(out, block, table, 5), -1);
  EXPECT_EQ(propagate_datum_entry(out, block, table, 0), 1);
  EXPECT_DOUBLE_EQ(out.values[6], 1.445);
}

TEST(DatumShiftEpoch, RoundHalfAway)
{
  // Ties move away from zero for both signs, where rounding to even would turn 2.5 into 2. The
  // value just below 2.5 must still go down. Near 1e15 doubles are 0.125 apart, so the half is
  // held exactly and has to count.
  const struct
  {
    double x;
    int64_t expected;
  } rows[] = {
      {2.5, 3},   {-2.5, -3}, {0.5, 1}, {-0.5, -1}, {2.4999999999999996, 2}, {1000000000000000.5, 1000000000000001},
      {-7.5, -8}, {3.0, 3}};
  for (const auto& r : rows)
    EXPECT_EQ(round_half_away(r.x), r.expected) << r.x;
}

} // namespace
} // namespace Rux::geo2
