/*
 * Checks the lookups that turn type, unit and kind codes into names, string ids, default values
 * and image indexes, the predicates over observations, systems and objects, and the unit
 * conversion of records and points. The functions are called directly, with plain codes or with
 * zeroed records in which just the fields of interest are set. Codes without an entry are tested
 * too and give a fallback such as Undefined, so a change to a table has to keep its gaps and edges
 * working.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "libraries/database/EnumTexts.h"
#include "platform/suite/UnitLibrary.h"

namespace
{

// Clears the whole record first, so a field that a test leaves alone reads as 0, which for toNode
// means no node.
sObsDef EnumObs(int type, int number = 1, int toNode = 0)
{
    sObsDef o;
    std::memset(&o, 0, sizeof o);
    o.type = type;
    o.number = number;
    o.toNode = toNode;
    return o;
}

} // namespace

TEST(EnumTexts, Names)
{
    EXPECT_STREQ(GetObservationTypeName(52, FALSE, 36), "Hopper Level");
    EXPECT_STREQ(GetObservationTypeName(52, TRUE, 1), "ROV Altitude");
    EXPECT_STREQ(GetObservationTypeName(30, TRUE, 0), "Position");
    EXPECT_STREQ(GetObservationTypeName(30, FALSE, 0), "Latitude");
    // 14 is a gap between named codes and 114 comes right after the named 113; both fall back to
    // the same text.
    EXPECT_STREQ(GetObservationTypeName(14, FALSE, 0), "Undefined");
    EXPECT_STREQ(GetObservationTypeName(114, FALSE, 0), "Undefined");
    EXPECT_STREQ(GetObservationTypeName(113, FALSE, 0), "ADCP Speed");
    EXPECT_STREQ(GetObservationTypeName(95, FALSE, 0), "Rate-of-Turn");
    EXPECT_STREQ(GetObservationTypeName(91, FALSE, 0), "Pressure");
    EXPECT_STREQ(GetObservationTypeName(53, FALSE, 0), "P5/94 Code");
    // Slots count from 0 while the text counts from 1, and -1 stands for the automatic choice.
    EXPECT_STREQ(GetDatumSlotName(3, FALSE), "Datum4");
    EXPECT_STREQ(GetDatumSlotName(-1, TRUE), "AUTO");
    EXPECT_STREQ(GetHeightKindName(7, FALSE), "Height7");
    EXPECT_STREQ(GetCoordinateKindShortName(2, TRUE), "ECEF");
    EXPECT_STREQ(GetCoordinateKindName(5, FALSE), "Undefined");
    EXPECT_STREQ(GetSystemTypeName(46), "Computed Height");
    EXPECT_STREQ(GetSystemTypeName(47), "Undefined");
    EXPECT_STREQ(GetSystemTypeName(0), "Undefined");
    EXPECT_STREQ(GetObjectTypeName(11), "ROV, AUV, Towhead");
    EXPECT_STREQ(GetObjectTypeName(4), "Undefined");
    EXPECT_EQ(GetOutputChoiceStringId(10), 20474u);
    EXPECT_EQ(GetTideStrategyTypeStringId(-9), 20115u);
    EXPECT_EQ(GetTideStrategyTypeStringId(7), 20154u);
    EXPECT_STREQ(GetTideStrategyTypeName(1), "Tide Gauge");
    EXPECT_STREQ(GetOutputChoiceText(-1), "Unknown Status");
    EXPECT_FALSE(GetOutputChoiceText(10).IsEmpty());

    sObjDef vessel;
    std::memset(&vessel, 0, sizeof vessel);
    vessel.id = 4;
    std::strcpy(vessel.name, "Surveyor");
    // Both 0 and the vessel's own id give its name, another positive id gives a numbered text, and
    // -2 the mean. Without a vessel record, 0 gives question marks.
    EXPECT_STREQ(GetVesselObjectText(0, &vessel), "Surveyor");
    EXPECT_STREQ(GetVesselObjectText(4, &vessel), "Surveyor");
    EXPECT_STREQ(GetVesselObjectText(7, &vessel), "Vessel Object 7");
    EXPECT_STREQ(GetVesselObjectText(-2, &vessel), "Mean of All Objects");
    EXPECT_STREQ(GetVesselObjectText(0, nullptr), "???");
}

TEST(EnumTexts, ObservationDefaults)
{
    // -1 has its own answer of 999, while 200 and -7 fall back to 1.
    EXPECT_EQ(GetObsTypeDefaultStdDev(-1), 999.0f);
    EXPECT_EQ(GetObsTypeDefaultStdDev(200), 1.0f);
    EXPECT_EQ(GetObsTypeDefaultStdDev(-7), 1.0f);
    EXPECT_EQ(GetObsTypeDefaultStdDev(1), 0.1f);
    EXPECT_EQ(GetObsTypeDefaultStdDev(60), 2.0f);
    EXPECT_EQ(GetObsTypeDefaultStdDev(82), 0.02f);
    EXPECT_EQ(GetObsTypeDefaultTimeout(-5), 10.0f);
    EXPECT_EQ(GetObsTypeDefaultTimeout(59), 60.0f);
    EXPECT_EQ(GetObsTypeDefaultTimeout(50), 0.0f);
    EXPECT_EQ(GetObsTypeDefaultUnit(91), 27);
    EXPECT_EQ(GetObsTypeDefaultUnit(34), 8);
    EXPECT_EQ(GetObsTypeDefaultUnit(0), -1);

    // A range in milliseconds without a sound velocity.
    EXPECT_FLOAT_EQ(ConvertObsStdDev(1, 9, 0.0), 0.1f / 1485.0f * 1000.0f);
    // A velocity of 0 is replaced by 1485 m/s, so the 0.1 m default becomes about 0.0000673 s here
    // and 0.0673 ms above.
    EXPECT_FLOAT_EQ(ConvertObsStdDev(1, 8, 0.0), 0.1f / 1485.0f);
    EXPECT_FLOAT_EQ(ConvertObsStdDev(5, 8, 0.0), 1.0f);
    EXPECT_FLOAT_EQ(ConvertObsStdDev(1, -1, 0.0), 0.1f);
}

TEST(EnumTexts, ImageIndexes)
{
    EXPECT_EQ(GetObsTypeImageIndex(113), 81);
    EXPECT_EQ(GetObsTypeImageIndex(99), 67);
    EXPECT_EQ(GetObsTypeImageIndex(57), 8);
    EXPECT_EQ(GetObsTypeImageIndex(90), 63);
    EXPECT_EQ(GetObsTypeImageIndex(14), 0);
    EXPECT_EQ(GetNodeTypeImageIndex(2, FALSE, TRUE), 6);
    EXPECT_EQ(GetNodeTypeImageIndex(4, TRUE, FALSE), 5);
    // The second argument can change the image of one and the same object type.
    EXPECT_EQ(GetObjectTypeImageIndex(10, 1), 7);
    EXPECT_EQ(GetObjectTypeImageIndex(10, 2), 3);
}

TEST(EnumTexts, Predicates)
{
    // A type 11 record without a toNode is a heading; with one it becomes a position fix
    // observation. The type alone does not decide, so these predicates need the whole record.
    sObsDef bearing = EnumObs(11, 1, 0);
    EXPECT_TRUE(is_heading_observation(&bearing));
    EXPECT_TRUE(is_bearing_without_node_observation(&bearing));
    EXPECT_TRUE(is_angle_without_node_observation(&bearing));
    EXPECT_FALSE(is_position_fix_observation(&bearing));
    bearing.toNode = 5;
    EXPECT_FALSE(is_heading_observation(&bearing));
    EXPECT_TRUE(is_position_fix_observation(&bearing));
    EXPECT_TRUE(is_computation_observation(&bearing));

    sObsDef internal = EnumObs(46, -3);
    EXPECT_TRUE(is_internal_attitude_observation(&internal));
    EXPECT_TRUE(is_internal_observation(&internal));
    EXPECT_FALSE(is_internal_observation(nullptr));
    EXPECT_EQ(GetObsGroupSize(&internal), 3);
    EXPECT_EQ(GetObsHeightKind(&internal), 1);

    EXPECT_TRUE(is_scalar_observation_type(11, FALSE));
    EXPECT_FALSE(is_scalar_observation_type(11, TRUE));
    EXPECT_TRUE(is_movable_object_type(15));
    EXPECT_FALSE(is_movable_object_type_except_link(15));

    sSysDef sys;
    std::memset(&sys, 0, sizeof sys);
    sys.type = 29;
    // Type 29 counts as sounding without being an echosounder, so the two predicates are not
    // interchangeable.
    EXPECT_TRUE(is_sounding_system(&sys));
    EXPECT_FALSE(is_echosounder_system(&sys));
    EXPECT_FALSE(is_sounding_system(nullptr));
    EXPECT_FALSE(is_real_object(nullptr));
}

TEST(EnumTexts, UnitConversionOfRecords)
{
    sObsDef src = EnumObs(1);
    src.unitCode = 0; // metres
    src.scaleFactor = 2.0;
    src.quadratic = 3.0;
    src.correction1 = 1.0;
    src.stdDev = 0.5f;
    // Not initialised, so the values checked below have to come from the conversion.
    sObsDef dst;
    ConvertObsDefUnit(&dst, src, 1); // feet
    // Feet per metre, about 3.2808. The scale and the correction take it once and the quadratic
    // term twice, so 3 becomes about 32.29.
    const double f = 1.0 / 0.3048;
    EXPECT_EQ(dst.unitCode, 1);
    EXPECT_NEAR(dst.scaleFactor, 2.0 * f, 1e-9);
    EXPECT_NEAR(dst.quadratic, 3.0 * f * f, 1e-9);
    EXPECT_NEAR(dst.correction1, f, 1e-9);

    // Type 89 is not converted: the request for feet leaves both unit and scale alone.
    sObsDef device = EnumObs(89);
    device.unitCode = 0;
    device.scaleFactor = 2.0;
    ConvertObsDefUnit(&dst, device, 1);
    EXPECT_EQ(dst.unitCode, 0);
    EXPECT_EQ(dst.scaleFactor, 2.0);

    sNodeDef geo;
    std::memset(&geo, 0, sizeof geo);
    // With coordinate kind 0, x and y are not lengths, so they stay while the height and its
    // deviation are converted: 10 m become about 32.81 ft.
    geo.unitCode = 0;
    geo.coordinateKind = 0;
    geo.x = 4.5;
    geo.y = 52.0;
    geo.z = 10.0;
    geo.sdZ = 1.0f;
    sNodeDef out;
    ConvertNodeDefUnit(&out, geo, 1);
    EXPECT_EQ(out.x, 4.5);
    EXPECT_EQ(out.y, 52.0);
    EXPECT_NEAR(out.z, 10.0 * f, 1e-9);
    EXPECT_NEAR(out.sdZ, float(f), 1e-5);

    sNodeDef fresh;
    std::memset(&fresh, 0, sizeof fresh);
    EXPECT_EQ(SetNodeDefaultAttributes(&fresh), 1);
    EXPECT_EQ(fresh.attribute0, 1);
    EXPECT_EQ(fresh.unitCode, 25);
    EXPECT_EQ(fresh.coordinateKind, 2);
    EXPECT_EQ(SetNodeDefaultAttributes(nullptr), 0);
}

TEST(EnumTexts, CompleteDefaults)
{
    // The deviation is worked out with the 1485 m/s default although valueR holds 1500. The scale
    // does use valueR: 0.001 * 1500 = 1.5 m per millisecond.
    sObsDef o = EnumObs(1);
    o.unitCode = 9;
    o.valueR = 1500.0;
    o.fromNode = 20001;
    EXPECT_EQ(CompleteObsDefDefaults(&o, TRUE), 1);
    EXPECT_FLOAT_EQ(o.stdDev, 0.1f / 1485.0f * 1000.0f);
    EXPECT_NEAR(o.scaleFactor, 0.001 * 1500.0, 1e-12);
    EXPECT_EQ(o.reservedInt96, 20001);
    EXPECT_EQ(CompleteObsDefDefaults(nullptr, TRUE), 0);
}

TEST(EnumTexts, ScalePointUnits)
{
    // A decimals value of -1 means no rounding; 0.00123456 becomes 0.0012 with 4 decimals and 0
    // with 2. The last row asks for 0 decimals and still keeps 1.23456, because equal units leave
    // the point untouched, rounding included.
    struct Case
    {
        int from, to, decimals;
        double expected[3];
    };
    // Survey unit metres: code 0 (metres) to 25 (metres) changes nothing;
    // 9 (milliseconds) to 8 (seconds) divides by 1000; an unknown code (factor
    // 0) leaves the point alone; rounding to 2 decimals.
    const Case cases[] = {
        {0, 25, -1, {1.23456, -2.5, 1000.0}},  {9, 8, -1, {0.00123456, -0.0025, 1.0}},
        {9, 8, 4, {0.0012, -0.0025, 1.0}},     {9, 8, 2, {0.0, -0.0, 1.0}},
        {999, 8, -1, {1.23456, -2.5, 1000.0}}, {8, 8, 0, {1.23456, -2.5, 1000.0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to) + "/" + std::to_string(c.decimals));
        double xyz[3] = {1.23456, -2.5, 1000.0};
        ScalePointUnits(xyz, c.from, c.to, c.decimals);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(xyz[i], c.expected[i], 1e-12) << i;
    }
}
