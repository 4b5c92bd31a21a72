/*
 * Checks the squat models by giving CSquat small records and comparing the results with numbers
 * that can be worked out by hand. A test fills a record or table rows, calls SetUp or one of the
 * direct setters, then Evaluate or EvaluateValue, and reads squat, depth or draught back through
 * the getters. The 1 or 0 returned by an evaluation is separate from the squat it leaves behind,
 * so the tests look at both. The survey unit lives outside the model, and the fixture puts it back
 * to metres around the tests.
 */
#include "libraries/ipc/SquatModel.h"
#include "platform/suite/UnitLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
class SquatModel : public ::testing::Test
{
protected:
    // Inputs and results follow the current unit, so a leftover UNIT_FEET would change the
    // expected numbers. Setting it before and after covers a test that stops early at an ASSERT.
    void SetUp() override { SetUnit(UNIT_METERS); }
    void TearDown() override { SetUnit(UNIT_METERS); }

    // What a value means depends on the model: value 3 is the draught for kinds 1 and 2, value 5
    // is the block coefficient for kind 2, and values 4 and 5 are the factors of the polynomial
    // for kind 3.
    static sSquatModelRecord Record(uint32_t model, float v1, float v2, float v3, float v4, float v5)
    {
        sSquatModelRecord record;
        // Value5 ends at byte 24 and Model starts at 28, so there are bytes the assignments below
        // do not reach; clearing first gives them a fixed content.
        std::memset(&record, 0, sizeof record);
        record.Model = model;
        record.Value1 = v1;
        record.Value2 = v2;
        record.Value3 = v3;
        record.Value4 = v4;
        record.Value5 = v5;
        return record;
    }

    static sSquatTableRow Row(double speed, double squat)
    {
        sSquatTableRow row;
        // Kind is not set by this helper and stays 0.
        std::memset(&row, 0, sizeof row);
        row.Speed = speed;
        row.Squat = squat;
        return row;
    }
};
} // namespace

// Pins byte offsets, so that inserting, moving or resizing a field fails here. Model lies behind
// the values although Record takes it first.
TEST_F(SquatModel, RecordLayout)
{
    EXPECT_EQ(offsetof(sSquatModelRecord, Value1), 4u);
    EXPECT_EQ(offsetof(sSquatModelRecord, Value4), 16u);
    EXPECT_EQ(offsetof(sSquatModelRecord, Value5), 20u);
    EXPECT_EQ(offsetof(sSquatModelRecord, Model), 28u);
    EXPECT_EQ(offsetof(sSquatTableRow, Speed), 16u);
    EXPECT_EQ(offsetof(sSquatTableRow, Squat), 24u);
    EXPECT_EQ(offsetof(sSquatTableRow, Kind), 40u);
}

// F = 5 / sqrt(10 x 9.7976) = 0.5051 and F² = 0.25516, so the squat is 4 x 0.25516 / (100 x sqrt(1
// - 0.25516)) = 0.011826. The draught of 4 comes from the record; the 3.0 passed in has no effect
// because the reference draught is 0.
TEST_F(SquatModel, FroudeWorkedExample)
{
    CSquat squat;
    const auto record = Record(1, 1.0f, 100.0f, 4.0f, 1.0f, 1.0f);
    ASSERT_TRUE(squat.SetUp(&record, 0.0, nullptr, 0));
    double froude = 0.0;
    EXPECT_EQ(squat.EvaluateValue(5.0, 10.0, 3.0, &froude), 1);
    EXPECT_NEAR(froude, 0.505137, 1e-6) << "the Froude models give back the Froude number";
    EXPECT_DOUBLE_EQ(squat.GetDepth(), 10.0);
    double value = 0.0;
    ASSERT_TRUE(squat.GetSquat(&value));
    EXPECT_NEAR(value, 0.011826, 1e-6);

    // A deep channel is limited to six times the draught term.
    EXPECT_EQ(squat.Evaluate(5.0, 40.0, 3.0), 1);
    // The limit is 6 x 4 = 24, from the record's draught; the 3.0 passed in would have given 18.
    // The Froude number below is then taken at the limited depth, not at 40.
    EXPECT_DOUBLE_EQ(squat.GetDepth(), 24.0);
    ASSERT_TRUE(squat.GetFroudeNumber(&value));
    EXPECT_NEAR(value, 5.0 / std::sqrt(24.0 * 9.7976432222), 1e-12);

    // F of 1 or more: no root, result 0.
    EXPECT_EQ(squat.Evaluate(20.0, 10.0, 3.0), 0);
    // Here F is about 2.02 and 1 - F² is negative, so only 4 x F² / 100 = 0.163 remains as the
    // squat. GetSquat still succeeds, so the 0 from Evaluate is the only sign of this case.
    const double F = 20.0 / std::sqrt(10.0 * 9.7976432222);
    ASSERT_TRUE(squat.GetSquat(&value));
    EXPECT_NEAR(value, 4.0 * F * F / 100.0, 1e-12);

    // A depth of 0 gives nothing.
    EXPECT_EQ(squat.Evaluate(5.0, 0.0, 3.0), 0);
    // The getter answers true after a failed evaluation too, and the squat is now 0 rather than
    // the 0.163 of the call before.
    ASSERT_TRUE(squat.GetSquat(&value));
    EXPECT_EQ(value, 0.0);
}

TEST_F(SquatModel, FroudeDefaultsLinkAndUnits)
{
    CSquat squat;
    // K and C of 0 stand for 10 and 1.
    const auto record = Record(1, 1.0f, 0.0f, 4.0f, 1.0f, 0.0f);
    ASSERT_TRUE(squat.SetUp(&record, 0.0, nullptr, 0));
    double value = 0.0;
    squat.Evaluate(5.0, 10.0, 0.0);
    squat.GetSquat(&value);
    // Ten times the squat of the worked example, because the divisor drops from 100 to the default
    // 10.
    EXPECT_NEAR(value, 0.11826, 1e-5);
    EXPECT_FALSE(squat.IsLinked());

    // Linked to the reference draught 6 = 1.5 x 4: the draught term follows the draught given.
    ASSERT_TRUE(squat.SetUp(&record, 6.0, nullptr, 0));
    EXPECT_TRUE(squat.IsLinked());
    squat.Evaluate(5.0, 10.0, 4.5); // T' = 3, depth limited to 18 > 10: stays 10
    squat.GetSquat(&value);
    // The reference ratio is 6 / 4 = 1.5, so T' = 4.5 / 1.5 = 3. The squat is proportional to T',
    // which gives 3/4 of the unlinked result.
    EXPECT_NEAR(value, 0.11826 * 3.0 / 4.0, 1e-5);

    // Survey unit feet: inputs converted to metres, the squat given back in feet.
    SetUnit(UNIT_FEET);
    // The draught of 4.0 handed to the setter stays in metres. The last argument of 0.0 removes
    // the link again, so the draught of 1.0 passed below plays no part.
    squat.SetFroude(1.0, 100.0, 4.0, 1.0, 1.0, 0.0);
    double froude = 0.0;
    EXPECT_EQ(squat.EvaluateValue(5.0 / 0.3048, 10.0 / 0.3048, 1.0, &froude), 1);
    // The Froude number has no unit and must match the metre example; only the squat is converted,
    // to about 0.0388 feet.
    EXPECT_NEAR(froude, 0.505137, 1e-6);
    squat.GetSquat(&value);
    EXPECT_NEAR(value, 0.011826 / 0.3048, 1e-5);
}

// Kinds 101 and 102 pass SetUp, but inputs that work for kind 1 give 0 here. The getter still
// separates them: 101 has a Froude number that stays 0, while 102 has none and returns false.
TEST_F(SquatModel, SecondVariantsAreSetUpButNotEvaluated)
{
    CSquat squat;
    const auto record = Record(101, 1.0f, 0.0f, 4.0f, 1.0f, 1.0f);
    ASSERT_TRUE(squat.SetUp(&record, 0.0, nullptr, 0));
    double value = -1.0;
    ASSERT_TRUE(squat.GetFroudeNumber(&value));
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(squat.Evaluate(5.0, 10.0, 3.0), 0);
    ASSERT_TRUE(squat.GetFroudeNumber(&value));
    EXPECT_EQ(value, 0.0);

    const auto barras = Record(102, 1.0f, 2.0f, 4.0f, 0.0f, 0.8f);
    ASSERT_TRUE(squat.SetUp(&barras, 0.0, nullptr, 0));
    EXPECT_EQ(squat.Evaluate(5.0, 10.0, 3.0), 0);
    EXPECT_FALSE(squat.GetFroudeNumber(&value));
}

TEST_F(SquatModel, SetUpRefusesUnknownKinds)
{
    CSquat squat;
    EXPECT_FALSE(squat.SetUp(nullptr, 0.0, nullptr, 0));
    // 0 and 5 lie just outside the kinds 1 to 4, and 103 just past the variants 101 and 102.
    for (uint32_t kind : {0u, 5u, 103u, 201u})
    {
        const auto record = Record(kind, 1, 1, 1, 1, 1);
        EXPECT_FALSE(squat.SetUp(&record, 0.0, nullptr, 0)) << kind;
    }
    double value = 0.0;
    EXPECT_FALSE(squat.GetSquat(&value)) << "a new model has no kind";
    EXPECT_EQ(squat.Evaluate(1.0, 1.0, 1.0), 0);
    // This gives the model a kind, so the refusal on the next line is due to the null pointer.
    squat.SetPolynomial(1.0, 1.0);
    EXPECT_FALSE(squat.GetSquat(nullptr));
}

TEST_F(SquatModel, Barras)
{
    CSquat squat;
    const double Cb = 0.8;
    const auto record = Record(2, 11.0f, 22.0f, 5.0f, 0.0f, static_cast<float>(Cb));
    ASSERT_TRUE(squat.SetUp(&record, 0.0, nullptr, 0));

    // Draught equal to the depth: no squat, and the keel is not clear.
    EXPECT_EQ(squat.Evaluate(KnotsToUnits(8.0), 5.0, 0.0), 0);
    double value = -1.0;
    squat.GetSquat(&value);
    EXPECT_EQ(value, 0.0);

    // The record stores a float, so the expected value must start from the same rounded number;
    // using 0.8 as a double would shift the result by more than the 1e-9 tolerated.
    const double cb = static_cast<float>(Cb);
    const double cPrime = 2.0 * cb / 3.0 + 1.0 / 3.0;
    // With cb = 0.8, cPrime is 0.8667 and k = 45 x 0.1333² + 7.7 = 8.5.
    const double k = 45.0 * (1.0 - cPrime) * (1.0 - cPrime) + 7.7;
    // The 2.0 is the depth ratio 10 / 5, and the speed enters in knots: (1/16)^(2/3) x 0.8/30 x
    // 8^2.08 is about 0.317.
    const double expected = std::pow(1.0 / (k * 2.0 - 1.0), 2.0 / 3.0) * (cb / 30.0) * std::pow(8.0, 2.08);
    EXPECT_EQ(squat.Evaluate(KnotsToUnits(8.0), 10.0, 0.0), 1);
    squat.GetSquat(&value);
    EXPECT_NEAR(value, expected, 1e-9);
    EXPECT_DOUBLE_EQ(squat.GetDepthRatio(), 2.0);
    EXPECT_DOUBLE_EQ(squat.GetDraught(), 5.0) << "not linked: the record's draught is used";

    // Linked: the given draught is used.
    ASSERT_TRUE(squat.SetUp(&record, 5.0, nullptr, 0));
    squat.Evaluate(KnotsToUnits(8.0), 10.0, 2.5);
    EXPECT_DOUBLE_EQ(squat.GetDraught(), 2.5);
    EXPECT_DOUBLE_EQ(squat.GetDepthRatio(), 4.0);

    // Without a block coefficient nothing is computed.
    squat.SetBarrasBlockCoefficient(0.0);
    EXPECT_EQ(squat.Evaluate(KnotsToUnits(8.0), 10.0, 2.5), 0);
}

TEST_F(SquatModel, PolynomialAndTable)
{
    CSquat squat;
    const auto record = Record(3, 0.0f, 0.0f, 0.0f, 0.01f, 0.002f);
    ASSERT_TRUE(squat.SetUp(&record, 0.0, nullptr, 0));
    double value = 0.0;
    // For this model the value handed back is the squat, not a Froude number. With the speed in
    // knots it is 0.01 x 10 + 0.002 x 10² = 0.3, and depth and draught may be 0.
    EXPECT_EQ(squat.EvaluateValue(KnotsToUnits(10.0), 0.0, 0.0, &value), 1);
    EXPECT_NEAR(value, 0.3, 1e-6);
    squat.SetPolynomial(0.0, 0.0);
    EXPECT_EQ(squat.Evaluate(KnotsToUnits(10.0), 0.0, 0.0), 0);

    const sSquatTableRow rows[] = {Row(2.0, 0.1), Row(6.0, 0.5)};
    const auto table = Record(4, 0, 0, 0, 0, 0);
    ASSERT_TRUE(squat.SetUp(&table, 0.0, rows, 2));
    // Between rows the squat is linear: at speed 4 it is 0.1 + (4 - 2) / (6 - 2) x 0.4 = 0.3.
    // Outside the table the nearest end row holds, so 1 gives 0.1 and 9 gives 0.5.
    const struct
    {
        double speed, squat;
    } cases[] = {{1.0, 0.1}, {2.0, 0.1}, {4.0, 0.3}, {6.0, 0.5}, {9.0, 0.5}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(squat.EvaluateValue(c.speed, 0.0, 0.0, &value), 1);
        EXPECT_NEAR(value, c.squat, 1e-12) << c.speed;
    }
    // Equal speeds take the mean squat.
    const sSquatTableRow steps[] = {Row(1.0, 0.0), Row(3.0, 0.2), Row(3.0, 0.4), Row(5.0, 1.0)};
    squat.SetTable(steps, 4);
    squat.EvaluateValue(3.0, 0.0, 0.0, &value);
    EXPECT_NEAR(value, 0.2, 1e-12);
    squat.EvaluateValue(2.0, 0.0, 0.0, &value);
    EXPECT_NEAR(value, 0.1, 1e-12);

    squat.SetTable(nullptr, 0);
    EXPECT_EQ(squat.Evaluate(3.0, 0.0, 0.0), 0);
}

TEST_F(SquatModel, NamesAndPredicates)
{
    EXPECT_STREQ(GetSquatModelName(1), "Froude (Dutch RWS Method)");
    EXPECT_STREQ(GetSquatModelName(101), "Froude (Dutch RWS Method)");
    EXPECT_STREQ(GetSquatModelName(102), "Barras (Dutch Navy Method)");
    EXPECT_STREQ(GetSquatModelName(3), "Polynomial (Second Order)");
    EXPECT_STREQ(GetSquatModelName(4), "Speed versus Squat (Table)");
    EXPECT_STREQ(GetSquatModelName(0), "Not Defined");
    EXPECT_STREQ(GetSquatModelName(5), "Not Defined");
    EXPECT_STREQ(GetSquatTableKindName(1), "Conversion from Revolution to Speed");
    EXPECT_STREQ(GetSquatTableKindName(2), "Interpolate between speed and squat");
    EXPECT_STREQ(GetSquatTableKindName(3), "Not Defined");

    // The depth column also serves as the expectation for SquatModelUsesRevolution, so a kind for
    // which the two differ would need a column of its own.
    struct Case
    {
        int kind;
        bool defined, froudeOrBarras, variant, depth, speed;
    };
    const Case cases[] = {
        {0, false, false, false, false, false}, {1, true, true, false, true, true},
        {2, true, true, false, true, true},     {3, true, false, false, false, true},
        {4, true, false, false, false, true},   {5, false, false, false, false, false},
        {101, true, true, true, true, true},    {102, true, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsSquatModelDefined(c.kind), c.defined) << c.kind;
        EXPECT_EQ(IsFroudeOrBarrasModel(c.kind), c.froudeOrBarras) << c.kind;
        EXPECT_EQ(IsSquatModelVariant(c.kind), c.variant) << c.kind;
        EXPECT_EQ(SquatModelUsesDepth(c.kind), c.depth) << c.kind;
        EXPECT_EQ(SquatModelUsesRevolution(c.kind), c.depth) << c.kind;
        EXPECT_EQ(SquatModelUsesSpeed(c.kind), c.speed) << c.kind;
    }
}
