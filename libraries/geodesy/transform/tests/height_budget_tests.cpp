// The height budget: its relations and solves against the term-by-term sums of
// the reference script, the heave taper, the tide and the carries between budgets.
#include <gtest/gtest.h>

#include <cstring>

#include "libraries/geodesy/transform/HeightBudget.h"
#include "libraries/geodesy/transform/tests/height_budget_reference_rows.h"
#include "libraries/ipc/TideResults.h"

namespace
{
// H, geoid and water stay zero because they are the results that RecomputeBudget has to produce
// from the terms copied here.
sHeightBudget FromRow(const HeightBudgetRow& r)
{
    sHeightBudget b{};
    b.setup = uint8_t(r.setup);
    b.flags = 0x0C;
    b.heave = r.heave;
    b.bathy = r.bathy;
    b.draft = r.draft;
    b.squat = r.squat;
    b.tide = r.tide;
    b.geoid_part = r.geoid_part;
    b.level = r.level;
    b.offset = r.offset;
    b.delta_heave = r.delta_heave;
    b.delta_height = r.delta_height;
    b.delta_object = r.delta_object;
    return b;
}
} // namespace

// Each row is first recomputed into a consistent budget. Then one term at a time is spoiled and
// solved back, so every solver is checked against the same relation.
TEST(HeightBudget, RelationsAndEverySolveAgreeWithTheReference)
{
    for (const HeightBudgetRow& r : kHeightBudgetRows)
    {
        const bool C = r.corrections != 0;
        SCOPED_TRACE(testing::Message() << "setup " << r.setup << " corrections " << C);
        sHeightBudget b = FromRow(r);
        // The pattern is written after FromRow has zeroed the budget, so a recompute that clears
        // or writes the last owner byte shows up below.
        std::memset(b.owner8, 0x5A, sizeof b.owner8);
        EXPECT_NEAR(RecomputeBudget(b, C), r.H, 1e-12);
        EXPECT_NEAR(b.geoid, r.geoid, 1e-12);
        EXPECT_NEAR(b.water, r.water, 1e-12);
        EXPECT_EQ(b.owner8[15], 0x5A); // the owner's bytes are left alone
        // The recomputed state, with H, geoid and water filled in, is the common starting point;
        // each solve works on its own copy of it.
        const sHeightBudget solved = b;

        // Each term, lost, comes back from the others.
        struct Solve
        {
            const char* what;
            // The member pointer pairs a solver with the one term it must restore, so a single
            // loop can spoil, solve and compare any of them. Water appears twice because it can be
            // reached from H or from its own parts.
            double sHeightBudget::*term;
            void (*solve)(sHeightBudget&, bool);
            bool needsCorrections;
        };
        const Solve solves[] = {
            {"water from H", &sHeightBudget::water, ComputeWaterFromH, false},
            {"water", &sHeightBudget::water, ComputeWater, false},
            {"H", &sHeightBudget::H, ComputeH, false},
            {"bathy", &sHeightBudget::bathy, SolveBathy, false},
            {"heave", &sHeightBudget::heave, SolveHeave, false},
            {"tide", &sHeightBudget::tide, SolveTide, false},
            {"delta height", &sHeightBudget::delta_height, SolveDeltaHeight, true},
            {"delta object", &sHeightBudget::delta_object, SolveDeltaObject, true},
        };
        for (const Solve& s : solves)
        {
            // The two delta solves are run only for rows with corrections.
            if (s.needsCorrections && !C)
                continue;
            SCOPED_TRACE(s.what);
            sHeightBudget t = solved;
            // The wrong value makes sure that a solver which leaves its term untouched fails.
            t.*s.term = 123.0;
            s.solve(t, C);
            EXPECT_NEAR(t.*s.term, solved.*s.term, 1e-9);
        }
        // The solves from all terms hold the heave outside the water level.
        if (C && r.setup == 0)
        {
            sHeightBudget t = solved;
            // Both solves run on the same copy, so delta_object must be restored before
            // delta_height is spoiled: the second solve relies on the first result.
            t.delta_object = 9.0;
            SolveDeltaObjectFromAll(t);
            EXPECT_NEAR(t.delta_object, r.delta_object, 1e-9);
            t.delta_height = 9.0;
            SolveDeltaHeightFromAll(t);
            EXPECT_NEAR(t.delta_height, r.delta_height, 1e-9);
        }
    }
}

TEST(HeightBudget, CorrectionsBelowAMillimetreBecomeZero)
{
    sHeightBudget b{};
    // Starting from zero, the call raises H by the 0.0004 and also sets the delta height bit,
    // which the check after normalizing depends on.
    ApplyDeltaHeight(b, 0.0004);
    EXPECT_DOUBLE_EQ(b.H, 0.0004);
    NormalizeDeltaHeight(b);
    EXPECT_EQ(b.delta_height, 0.0);
    EXPECT_TRUE(b.flags & sHeightBudget::kHasDeltaHeight); // the bit stays as it was
    sHeightBudget c{};
    // At 2 mm the size is over the limit although the sign is negative, so normalizing sets the
    // bit in flags that were zero.
    c.delta_object = -0.002;
    NormalizeDeltaObject(c);
    EXPECT_EQ(c.flags, sHeightBudget::kHasDeltaObject);
    // 0.9 mm is below the limit, so the tide becomes zero without gaining a bit, and the delta
    // object bit set before is left alone.
    c.tide = 0.0009;
    NormalizeTide(c);
    EXPECT_EQ(c.tide, 0.0);
    EXPECT_EQ(c.flags, sHeightBudget::kHasDeltaObject);
    ClearDeltaObject(c);
    EXPECT_EQ(c.flags, 0);
}

TEST(HeightBudget, TaperedHeaveAgreesWithTheReference)
{
    for (const TaperRow& r : kTaperRows)
    {
        SCOPED_TRACE(testing::Message() << r.taper_length << " " << r.bathy << " " << r.other_bathy);
        sHeightBudget b{}, o{};
        b.taper_length = float(r.taper_length);
        b.bathy = r.bathy;
        o.bathy = r.other_bathy;
        // The other budget's heave is split over two fields, 0.4 for instance into 0.3 and 0.1, so
        // the result agrees only if the taper uses their sum.
        o.heave = r.other_heave * 0.75;
        o.delta_heave = r.other_heave * 0.25;
        // The return value is the new delta heave minus the other budget's whole heave.
        const double change = TaperedHeave(b, o);
        EXPECT_NEAR(b.delta_heave, r.delta_heave, 1e-12);
        EXPECT_NEAR(change, r.delta_heave - r.other_heave, 1e-12);
    }
}

TEST(HeightBudget, TideFromAStrategyResult)
{
    // The result is applied once with a second index and once with -1, which stands for none. Only
    // id4 and the tide bit differ between the two.
    for (int32_t second : {7, -1})
    {
        SCOPED_TRACE(second);
        sHeightBudget b{};
        b.H = 10.0;
        b.tide = 0.5;
        b.delta_height = 0.25;
        b.flags = sHeightBudget::kHasTide | sHeightBudget::kHasDeltaHeight;
        Rux::Tides::CTideStrategyResult r;
        r.first_index = 3;
        r.second_index = second;
        r.value1 = 1.0;
        r.value2 = 1.25;
        r.third_index = 11;
        r.fourth_index = 12;
        EXPECT_EQ(ApplyTideResult(b, r, 42), 12);
        // The old tide 0.5 and the delta height 0.25 come out and the new tide 1.25 goes in: 10 -
        // 0.75 + 1.25 = 10.5.
        EXPECT_DOUBLE_EQ(b.H, 10.0 - 0.75 + 1.25);
        EXPECT_EQ(b.delta_height, 0.0);
        // The offset is value2 - value1, 1.25 - 1.0.
        EXPECT_DOUBLE_EQ(b.tide_offset, 0.25);
        EXPECT_EQ(b.id1, 11);
        EXPECT_EQ(b.id2, 12);
        EXPECT_EQ(b.id3, 3);
        EXPECT_EQ(b.id4, second);
        EXPECT_EQ(b.id5, 42);
        // The delta height bit is cleared in both cases, and without a second index the tide bit
        // goes as well.
        EXPECT_EQ(b.flags, second != -1 ? sHeightBudget::kHasTide : 0);
    }
}

// The transfers act on the same b one after another, and the last one uses the H that the first
// one set, so their order matters.
TEST(HeightBudget, CarriesBetweenBudgets)
{
    // Two soundings of one vessel: the reference budget o and the new one b.
    sHeightBudget o{}, b{};
    // Draft, squat and bathy add up to 4.0 + 0.2 + 14.0 = 18.2 for o and, below, to 4.0 + 0.3 +
    // 16.0 = 20.3 for b. These are the sums in the expected values.
    o.H = 20.0;
    o.draft = 4.0;
    o.squat = 0.2;
    o.bathy = 14.0;
    o.heave = 0.4;
    o.geoid = 1.5;
    o.tide = 0.75;
    o.water = 2.25;
    o.delta_height = 0.05;
    o.SD = 0.3;
    b.draft = 4.0;
    b.squat = 0.3;
    b.bathy = 16.0;
    b.geoid = 1.25;
    b.tide = 0.5;
    b.SD = 0.1;
    b.flags = sHeightBudget::kTransferMode;
    TransferH(b, o);
    // Plain difference of the heave in transfer mode: b has none, o had 0.4.
    EXPECT_NEAR(b.H, 20.0 - 18.2 + 20.3 - 0.4, 1e-12);
    // TransferH also carries the delta height and SD over from o, replacing b's own 0.1.
    EXPECT_DOUBLE_EQ(b.delta_height, 0.05);
    EXPECT_DOUBLE_EQ(b.SD, 0.3);
    TransferDeltaHeight(b, o);
    // The delta height takes up the change in geoid and tide: 2.3 - 1.75 + 0.4 = 0.95, where 0.4
    // is the heave that b lacks.
    EXPECT_NEAR(b.delta_height, (0.05 + 1.5 + 0.75) - (1.25 + 0.5) + 0.4, 1e-12);
    TransferWater(b, o);
    // The water level moves with geoid plus tide, from 1.5 + 0.75 in o to 1.25 + 0.5 in b, which
    // gives 1.75.
    EXPECT_NEAR(b.water, 2.25 - 2.25 + 1.75, 1e-12);
    TransferDeltaObject(b, o);
    // This reverses the sum of TransferH: with b.H at 21.7 the terms cancel, leaving the delta
    // object of o, which is zero.
    EXPECT_NEAR(b.delta_object, 0.0 - 20.0 + 18.2 + b.H - 20.3 + 0.4, 1e-9);

    sHeightBudget m{}, n{};
    n.tide = 0.9;
    n.id1 = 5;
    MergeTide(m, n);
    // n has a tide value but no tide bit, so it counts as having none; m is marked with -3 and
    // gets no bit.
    EXPECT_EQ(m.id1, -3);
    EXPECT_EQ(m.flags, 0);
    n.flags = sHeightBudget::kHasTide;
    MergeTide(m, n);
    EXPECT_EQ(m.id1, 5);
    EXPECT_EQ(m.flags, sHeightBudget::kHasTide);
    n.tide = 3.0;
    MergeTide(m, n);
    // m already has a tide by now, so the later 3.0 does not replace its 0.9.
    EXPECT_DOUBLE_EQ(m.tide, 0.9);
    CopyGeoid(m, o);
    EXPECT_DOUBLE_EQ(m.geoid, 1.5);
}

TEST(HeightBudget, ConvertHeightReference)
{
    struct Case
    {
        int from, to;
        double a, expected;
    };
    // Level 3 lies 3 above levels 0 and 1, level 2 lies 2 above level 3.
    const Case cases[] = {{2, 1, 10, 5},  {1, 2, 5, 10},  {2, 0, 10, 5},  {2, 3, 10, 8},  {3, 0, 10, 7},
                          {3, 2, 10, 12}, {0, 3, 10, 13}, {1, 1, 10, 10}, {0, 1, 10, 10}, {4, 2, 10, 10}};
    // With distances 2 and 3, going from 2 to 1 takes off both, 10 - 2 - 3 = 5, and 0 to 3 adds
    // one, 10 + 3 = 13. Levels 0 and 1 are interchangeable, and the unknown level 4 returns the
    // value unchanged.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ConvertHeightReference(c.from, c.to, c.a, 2, 3), c.expected) << c.from << "->" << c.to;
    // The two shortcuts fix the target level: 5 + 3 + 2 = 10 upwards, and 10 - 2 - 3 = 5 back.
    EXPECT_DOUBLE_EQ(ToReference2(1, 5, 2, 3), 10);
    EXPECT_DOUBLE_EQ(ToReference1(2, 10, 2, 3), 5);
}
