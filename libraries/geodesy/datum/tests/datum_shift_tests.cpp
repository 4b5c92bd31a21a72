// The Helmert and Molodensky-Badekas formulas of the datum shift against
// PROJ's cct, their reverses, the set-up rules and the factory, also as the
// time-dependent shift creation reaches it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geo2/shift/datum_shift_epoch.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/datum/DatumShiftCreation.h"
#include "libraries/geodesy/datum/DatumShift.h"
#include "libraries/geodesy/datum/tests/helmert_reference_rows.h"

namespace
{
// Fills a record from seven parameters in the order translations, rotations, scale in ppm. The
// unit selects arc seconds (0) or microradians (1) for the rotations, and frame 1 the coordinate
// frame sign convention. The array reference makes the compiler reject a list of another length.
sHdrDatumShiftRecord Entry(int formula, int frame, int unit, const double (&p)[7])
{
    sHdrDatumShiftRecord e{};
    e.sourceDatum = 2;
    e.targetDatum = 1;
    e.flags = frame;
    e.rotationUnit = unit;
    e.variant = formula;
    for (int i = 0; i < 3; ++i)
    {
        e.translation[i] = p[i];
        e.rotation[i] = p[3 + i];
    }
    e.scale = p[6];
    return e;
}

// A mode of 1 turns the rotation about the centre c; with 0 the centre plays no part.
sHdrDatumShiftExtensionRecord Extension(int mode, const double (&c)[3])
{
    sHdrDatumShiftExtensionRecord x{};
    x.rotationPointSet = mode;
    for (int i = 0; i < 3; ++i)
        x.rotationPoint[i] = c[i];
    return x;
}

// a is the source side of the shifts built here, b the target side, and other belongs to neither.
// The shifts refer to these members, which outlive the locals of a test body.
class DatumShiftTest : public ::testing::Test
{
protected:
    CEllipsoid a{"International 1924", 6378388.0, 6356911.946127947, 1.0};
    CEllipsoid b{"WGS 84", 6378137.0, 6356752.314245179, 1.0};
    CEllipsoid other{"Bessel 1841", 6377397.155, 6356078.962818189, 1.0};

    // Takes ownership of what the factory returns. The pointer is null for a type the factory does
    // not build, so callers test it before use.
    std::unique_ptr<CDatumShift> Make(int type, const sHdrDatumShiftRecord& e, const sHdrDatumShiftExtensionRecord& x)
    {
        return std::unique_ptr<CDatumShift>(CreateDatumShiftObject(0, type, e, x, nullptr, nullptr, &a, &b, nullptr));
    }
    // The ellipsoid given here decides the direction: a point on a goes forward, a point on b goes
    // back.
    CCartesianPoint On(CEllipsoid* e, double x, double y, double z)
    {
        CCartesianPoint p(x, y, z);
        p.SetDatum(e);
        return p;
    }
};

TEST_F(DatumShiftTest, FormulasMatchCct)
{
    for (const HelmertReferenceRow& row : kHelmertReferenceRows)
    {
        SCOPED_TRACE(::testing::Message() << "formula " << row.formula << " frame " << row.coordinateFrame
                                          << " centred " << row.centred << " x " << row.in[0]);
        const auto shift = Make(0, Entry(row.formula, row.coordinateFrame, row.microradians, row.parameters),
                                Extension(row.centred, row.centre));
        ASSERT_NE(shift, nullptr);
        const CCartesianPoint in = On(&a, row.in[0], row.in[1], row.in[2]);
        CCartesianPoint out;
        shift->CartesianToCartesian(in, out);
        EXPECT_EQ(out.GetDatum(), &b);
        EXPECT_NEAR(out.X, row.out[0], 1e-6);
        EXPECT_NEAR(out.Y, row.out[1], 1e-6);
        EXPECT_NEAR(out.Z, row.out[2], 1e-6);
        // Formulas 0 and 1 reverse exactly; formula 2 to the square of the angles.
        CCartesianPoint back;
        // Feeding the output in again reverses the shift, as it now refers to b.
        shift->CartesianToCartesian(out, back);
        EXPECT_EQ(back.GetDatum(), &a);
        // At 1e-8 a formula 2 row would need tiny angles: 50 arc seconds is 2.4e-4 rad, and its
        // square times the earth's radius is already about 0.4 m.
        EXPECT_NEAR(back.X, row.in[0], 1e-8);
        EXPECT_NEAR(back.Y, row.in[1], 1e-8);
        EXPECT_NEAR(back.Z, row.in[2], 1e-8);
    }
}

TEST_F(DatumShiftTest, SetUpRules)
{
    const double zero[7] = {}, origin[3] = {};
    auto identity = Make(0, Entry(0, 0, 0, zero), Extension(0, origin));
    EXPECT_TRUE(identity->IsIdentity());
    CCartesianPoint out;
    // The point lies on b, so this is the reverse direction. Even an identity has to hand the
    // result over to the other ellipsoid.
    identity->CartesianToCartesian(On(&b, 1.0, 2.0, 3.0), out);
    EXPECT_EQ(out.X, 1.0);
    EXPECT_EQ(out.Z, 3.0);
    EXPECT_EQ(out.GetDatum(), &a);

    // A point on neither ellipsoid is left as it is.
    CCartesianPoint untouched = On(&b, 9.0, 9.0, 9.0);
    // The output starts with recognisable values, so any write to it, of coordinates or of the
    // datum, would show.
    identity->CartesianToCartesian(On(&other, 1.0, 2.0, 3.0), untouched);
    EXPECT_EQ(untouched.X, 9.0);
    EXPECT_EQ(untouched.GetDatum(), &b);

    const double ppm[7] = {0, 0, 0, 0, 0, 0, 1.0};
    auto signs = Make(0, Entry(2, 0, 0, ppm), Extension(0, origin));
    EXPECT_EQ(signs->Scale(), 1.000001);
    // Formula 2 reverses the sign of the scale correction instead of dividing: 2 - 1.000001 gives
    // 0.999999, whereas the reciprocal would be 0.999999000001.
    EXPECT_EQ(signs->ReverseScale(), 2.0 - 1.000001);

    const double rz[7] = {0, 0, 0, 0, 0, 1.0, 0};
    auto frame = Make(0, Entry(0, 1, 0, rz), Extension(0, origin));
    // One arc second is 4.848e-6 rad, and the coordinate frame convention turns its sign. The next
    // shift reads the same number as microradians without the flag and keeps it positive.
    EXPECT_EQ(frame->Angles()[2], -4.84813681109536e-6);
    auto micro = Make(0, Entry(0, 0, 1, rz), Extension(0, origin));
    EXPECT_EQ(micro->Angles()[2], 1e-6);

    // Formula 2 reverses by the reversed signs: back only to the angles squared.
    const double big[7] = {100, -50, 20, 30, -40, 50, 3};
    auto linear = Make(0, Entry(2, 0, 0, big), Extension(0, origin));
    CCartesianPoint moved, back;
    linear->CartesianToCartesian(On(&a, 3900000, 300000, 5000000), moved);
    linear->CartesianToCartesian(moved, back);
    // The three angles together are about 71 arc seconds, or 3.4e-4 rad; squared and times 6.4e6 m
    // that is at most about 0.75 m. The lower bound shows that the reverse is not exact, the upper
    // that the error stays of this order.
    EXPECT_GT(std::fabs(back.X - 3900000) + std::fabs(back.Z - 5000000), 1e-3);
    EXPECT_LT(std::fabs(back.X - 3900000) + std::fabs(back.Z - 5000000), 1.0);

    // A rotation about a centre without translation: the reverse turns back about the same centre.
    const double turn[7] = {0, 0, 0, 0, 0, 100, 0}, centre[3] = {3900000, 300000, 5000000};
    auto centred = Make(0, Entry(0, 0, 0, turn), Extension(1, centre));
    // The point is the rotation centre itself, so a turn of 100 arc seconds must leave it where it
    // is.
    centred->CartesianToCartesian(On(&a, 3900000, 300000, 5000000), moved);
    EXPECT_NEAR(moved.X, 3900000, 1e-9);
    // Starts 100 m from the centre along X and turns back by 100 arc seconds: Y changes by about
    // -0.048 m. A turn about the earth's centre would move the point by far more.
    centred->CartesianToCartesian(On(&b, 3900100, 300000, 5000000), back);
    EXPECT_NEAR(back.X - 3900000, 100 * std::cos(100 * 4.84813681109536e-6), 1e-9);
    EXPECT_NEAR(back.Y - 300000, -100 * std::sin(100 * 4.84813681109536e-6), 1e-9);

    std::ostringstream text;
    // The text shows the rotation as entered, 1 arc second with its original sign, although the
    // angle kept for computing is negative and in radians.
    text << *frame;
    EXPECT_EQ(text.str(), "Datumshift From International 1924 To WGS 84\n dX: 0 dY: 0 dZ: 0\n"
                          "Coordinate Frame Rotation:  RX: 0\" RY: 0\" RZ: 1\"\nscale: 0 ppm\n");
}

TEST_F(DatumShiftTest, FactoryTypesAndGeographicPath)
{
    const double zero[7] = {}, origin[3] = {};
    // These types yield null and not a default shift, even with valid parameters and ellipsoids.
    for (int type : {9, 13, 14, 15, 19, 17, -1})
        EXPECT_EQ(Make(type, Entry(0, 0, 0, zero), Extension(0, origin)), nullptr) << type;
    for (int type : {0, 4, 5, 8, 10, 20, 30, 8900})
        EXPECT_NE(Make(type, Entry(0, 0, 0, zero), Extension(0, origin)), nullptr) << type;

    // A HARN datum makes the shift work on geographic points.
    sHdrEllipsoidRecord harn{};
    // The datum record outweighs the type here: type 0 by itself works through geocentric
    // coordinates, as the second half of this test shows.
    harn.shiftMethod = 3;
    std::unique_ptr<CDatumShift> geographic(
        CreateDatumShiftObject(0, 0, Entry(0, 0, 0, zero), Extension(0, origin), &harn, nullptr, &a, &b, nullptr));
    EXPECT_EQ(geographic->PointDomain(), 1);

    // Geographic in, geographic out: the same as going through geocentric coordinates by hand.
    const double p[7] = {-87, -98, -121, 0, 0, 0, 0};
    auto shift = Make(0, Entry(0, 0, 0, p), Extension(0, origin));
    CGeographicPoint in(&a);
    in.Latitude = 0.9;
    in.Longitude = 0.05;
    in.Height = 40.0;
    CGeographicPoint out;
    shift->GeographicToGeographic(in, out);
    CCartesianPoint c;
    a.GeographicToCartesian(in, c);
    // With zero rotations and scale the shift is a plain addition, so it can be done by hand
    // between the two ellipsoid conversions.
    c.X -= 87;
    c.Y -= 98;
    c.Z -= 121;
    CGeographicPoint expected;
    b.CartesianToGeographic(c, expected);
    EXPECT_EQ(out.GetDatum(), &b);
    EXPECT_NEAR(out.Latitude, expected.Latitude, 1e-15);
    EXPECT_NEAR(out.Longitude, expected.Longitude, 1e-15);
    EXPECT_NEAR(out.Height, expected.Height, 1e-9);
}

// Checks the reverse against reference rows of its own. A round trip would not notice errors that
// cancel between the two directions.
TEST_F(DatumShiftTest, Formula2ReversesWithReversedSigns)
{
    for (const HelmertReferenceRow& row : kFormula2ReverseRows)
    {
        const auto shift = Make(0, Entry(2, 0, 0, row.parameters), Extension(0, row.centre));
        CCartesianPoint out;
        // The input lies on b, so the row's parameters, stated for the way from a to b, are
        // applied in reverse from the start.
        shift->CartesianToCartesian(On(&b, row.in[0], row.in[1], row.in[2]), out);
        EXPECT_EQ(out.GetDatum(), &a);
        EXPECT_NEAR(out.X, row.out[0], 1e-6);
        EXPECT_NEAR(out.Y, row.out[1], 1e-6);
        EXPECT_NEAR(out.Z, row.out[2], 1e-6);
    }
    // The meridian's turn about the polar axis and back.
    const CPrimeMeridian paris(8903, "Paris", 2.33722917);
    double x = 4000000.0, y = 0.0;
    // Turns x and y in place about the polar axis. At 2.337 degrees, a point 4000 km out on the X
    // axis gets a y of about 163 km.
    paris.Rotate(x, y);
    EXPECT_NEAR(y, 4000000.0 * std::sin(2.33722917 * M_PI / 180.0), 1e-6);
    paris.RotateBack(x, y);
    EXPECT_NEAR(x, 4000000.0, 1e-6);
    EXPECT_NEAR(y, 0.0, 1e-6);
}

// The time-dependent creation carries the seven parameters to the epoch, then hands them to the factory.
TEST_F(DatumShiftTest, TimeDependentShiftThroughTheEpochFactory)
{
    const double p[7] = {0.1, 0.2, 0.3, 0.001, 0.002, 0.003, 0.01};
    // Changes per year, in the same order and units as the parameters themselves.
    const double rates[7] = {0.01, -0.02, 0.03, 0.0001, 0.0002, -0.0003, 0.001};
    Rux::geo2::datum_shift_record parameters, rateRecord;
    const sHdrDatumShiftRecord entry = Entry(0, 0, 0, p), rateEntry = Entry(0, 0, 0, rates);
    // The bytes are copied across, so both record types must share one layout. A field added to or
    // moved in either one would break this without a compile error.
    std::memcpy(&parameters, &entry, sizeof entry);
    std::memcpy(&rateRecord, &rateEntry, sizeof rateEntry);
    Rux::geo2::datum_shift_block block{};
    Rux::geo2::datum_shift_epoch_record epoch{};
    epoch.mode = 1;
    // The parameters hold at 2010.0 and are wanted at 2020.5, so every rate is multiplied by 10.5.
    epoch.reference_epoch = 2010.0;
    epoch.first_epoch = 2020.5;
    std::unique_ptr<Rux::geo2::datum_shift> made(Rux::geo2::make_datum_shift_at_epoch(
        DatumShiftFactory(), 60, 20, parameters, block, rateRecord, epoch, nullptr, nullptr, &a, &b, nullptr));
    // The pointer only gives access to the concrete class; made keeps the ownership.
    auto* shift = dynamic_cast<CDatumShift*>(made.get());
    ASSERT_NE(shift, nullptr);
    // Python: the parameters at 2020.5 are p + rate * 10.5.
    const double dt = 10.5;
    CCartesianPoint out;
    // At the origin rotation and scale have nothing to act on, so the output is the translation
    // alone: 0.205, -0.01 and 0.615.
    shift->CartesianToCartesian(On(&a, 0, 0, 0), out);
    EXPECT_NEAR(out.X, 0.1 + 0.01 * dt, 1e-12);
    EXPECT_NEAR(out.Y, 0.2 - 0.02 * dt, 1e-12);
    EXPECT_NEAR(out.Z, 0.3 + 0.03 * dt, 1e-12);
    // 0.01 + 0.0105 gives 0.0205 ppm. The tolerance is smaller than the spacing of doubles near 1,
    // so this amounts to exact equality.
    EXPECT_NEAR(shift->Scale(), 1.0 + (0.01 + 0.001 * dt) * 1e-6, 1e-18);
    // 0.003 - 0.00315 is -0.00015 arc seconds: the rate carries the angle through zero, so a wrong
    // sign or interval cannot go unnoticed.
    EXPECT_NEAR(shift->Angles()[2], (0.003 - 0.0003 * dt) * 4.84813681109536e-6, 1e-20);
}
} // namespace
