// The geographic datum-shift methods against python evaluations of their
// formulas: the averaged abridged Molodensky (with PROJ's single-step form as a
// bound), the OSi/OSNI polynomial and its inverse, and the NADCON shift's
// choice of direction.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/datum/DatumShiftCreation.h"
#include "libraries/geodesy/datum/DatumShiftMethods.h"
#include "libraries/geodesy/datum/tests/method_reference_rows.h"

namespace
{
constexpr double kDegreeInRadians = M_PI / 180.0;

// Rotations, scale and all other fields stay zero, so the shift is made of these three
// translations.
sHdrDatumShiftRecord Translation(double tx, double ty, double tz)
{
    sHdrDatumShiftRecord e{};
    e.translation[0] = tx;
    e.translation[1] = ty;
    e.translation[2] = tz;
    return e;
}

// Builds a point in radians and metres bound to an ellipsoid. That binding matters: the shift
// takes its direction from the ellipsoid a point refers to.
CGeographicPoint At(CEllipsoid* e, double lat, double lon, double h)
{
    CGeographicPoint p(e);
    p.Latitude = lat;
    p.Longitude = lon;
    p.Height = h;
    return p;
}

TEST(DatumShiftMethods, MolodenskyMatchesPythonBothWays)
{
    // The third argument is the semi-minor axis, derived from the inverse flattening: 6378388 * (1
    // - 1 / 297) is about 6356911.946.
    CEllipsoid ed50("International 1924", 6378388.0, 6378388.0 * (1 - 1 / 297.0), 1.0);
    CEllipsoid wgs84("WGS 84", 6378137.0, 6378137.0 * (1 - 1 / 298.257223563), 1.0);
    std::unique_ptr<CDatumShift> shift(
        CreateDatumShiftObject(61, 11, Translation(-87, -98, -121), {}, nullptr, nullptr, &ed50, &wgs84, nullptr));
    // Confirms that the factory picks the Molodensky class for these codes, because the base class
    // would also accept the calls below.
    ASSERT_NE(dynamic_cast<CMolodensky*>(shift.get()), nullptr);
    EXPECT_EQ(shift->PointDomain(), 1);
    for (const MolodenskyReferenceRow& row : kMolodenskyReferenceRows)
    {
        SCOPED_TRACE(row.latitude);
        CGeographicPoint out;
        shift->GeographicToGeographic(
            At(&ed50, row.latitude * kDegreeInRadians, row.longitude * kDegreeInRadians, row.height), out);
        // Compares addresses, not values: the output must refer to the very object handed to the
        // factory.
        EXPECT_EQ(out.GetDatum(), &wgs84);
        // 1e-14 rad is well below a micrometre on the ground, so this pins the formula itself. The
        // 1e-7 degrees allowed against PROJ further down is about a centimetre.
        EXPECT_NEAR(out.Latitude, row.out[0], 1e-14);
        EXPECT_NEAR(out.Longitude, row.out[1], 1e-14);
        EXPECT_NEAR(out.Height, row.out[2], 1e-7);
        // The single-step form differs by millimetres.
        EXPECT_NEAR(out.Latitude / kDegreeInRadians, row.proj[0], 1e-7);
        EXPECT_NEAR(out.Longitude / kDegreeInRadians, row.proj[1], 1e-7);
        EXPECT_NEAR(out.Height, row.proj[2], 0.01);
        CGeographicPoint back;
        // The same call now runs backwards, because out refers to wgs84. The result is held
        // against the row's own back values, so no exact round trip is demanded.
        shift->GeographicToGeographic(out, back);
        EXPECT_EQ(back.GetDatum(), &ed50);
        EXPECT_NEAR(back.Latitude, row.back[0], 1e-14);
        EXPECT_NEAR(back.Longitude, row.back[1], 1e-14);
        EXPECT_NEAR(back.Height, row.back[2], 1e-7);
    }
    // Between identical ellipsoids without translations nothing moves.
    CEllipsoid same("WGS 84", 6378137.0, 6378137.0 * (1 - 1 / 298.257223563), 1.0);
    // The ellipsoid same has the values of wgs84 but is an object of its own, which keeps the two
    // sides of the shift distinguishable.
    std::unique_ptr<CDatumShift> none(
        CreateDatumShiftObject(61, 11, Translation(0, 0, 0), {}, nullptr, nullptr, &same, &wgs84, nullptr));
    CGeographicPoint out;
    none->GeographicToGeographic(At(&same, 0.9, 0.1, 5.0), out);
    EXPECT_NEAR(out.Latitude, 0.9, 1e-15);
    EXPECT_NEAR(out.Longitude, 0.1, 1e-15);
    EXPECT_NEAR(out.Height, 5.0, 1e-9);
}

TEST(DatumShiftMethods, IrishPolynomialAndItsInverse)
{
    for (const IrishReferenceRow& row : kIrishReferenceRows)
    {
        SCOPED_TRACE(row.latitude / kDegreeInRadians);
        double lat = row.latitude, lon = row.longitude;
        // Changes both arguments in place, hence the copies of the row's values.
        IrishGridPolynomial(lat, lon);
        EXPECT_NEAR(lat, row.out[0], 1e-15);
        EXPECT_NEAR(lon, row.out[1], 1e-15);
    }
    CEllipsoid airy("Airy Modified 1849", 6377340.189, 6356034.447938534, 1.0);
    CEllipsoid grs("GRS 1980", 6378137.0, 6356752.314140356, 1.0);
    std::unique_ptr<CDatumShift> made(
        CreateDatumShiftObject(54, 7, Translation(0, 0, 0), {}, nullptr, nullptr, &airy, &grs, nullptr));
    // The concrete type is needed to ask which ellipsoid was taken as the Airy side and which as
    // the GRS side.
    auto* shift = dynamic_cast<COSIOSNIShift*>(made.get());
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->AirySide(), &airy);
    EXPECT_EQ(shift->GrsSide(), &grs);
    for (const IrishReferenceRow& row : kIrishReferenceRows)
    {
        CGeographicPoint out, back;
        shift->GeographicToGeographic(At(&airy, row.latitude, row.longitude, 12.0), out);
        EXPECT_EQ(out.GetDatum(), &grs);
        EXPECT_NEAR(out.Latitude, row.out[0], 1e-15);
        EXPECT_EQ(out.Height, 12.0); // no Helmert parameters: the height stays
        shift->GeographicToGeographic(out, back);
        EXPECT_EQ(back.GetDatum(), &airy);
        // The inverse is held to 1e-10 rad, about 0.6 mm, while the forward polynomial must agree
        // to 1e-15.
        EXPECT_NEAR(back.Latitude, row.latitude, 1e-10);
        EXPECT_NEAR(back.Longitude, row.longitude, 1e-10);
    }
}

// Rebuilds the expected height step by step with a plain Helmert shift, since here the
// translations are not zero and the height no longer stays.
TEST(DatumShiftMethods, IrishHeightThroughTheHelmertParameters)
{
    CEllipsoid airy("Airy Modified 1849", 6377340.189, 6356034.447938534, 1.0);
    CEllipsoid grs("GRS 1980", 6378137.0, 6356752.314140356, 1.0);
    std::unique_ptr<CDatumShift> shift(CreateDatumShiftObject(54, 7, Translation(482.53, -130.596, 564.557), {},
                                                              nullptr, nullptr, &airy, &grs, nullptr));
    const CGeographicPoint in = At(&airy, 53.35 * kDegreeInRadians, -6.26 * kDegreeInRadians, 50.0);
    CGeographicPoint out;
    shift->GeographicToGeographic(in, out);
    // h1 of the Helmert shift at the input; h2 of the output position at h1 taken back.
    CCartesianPoint c, moved;
    airy.GeographicToCartesian(in, c);
    CDatumShift helmert;
    helmert.SetEllipsoids(&airy, &grs);
    helmert.SetParameters(Translation(482.53, -130.596, 564.557));
    helmert.CartesianToCartesian(c, moved);
    CGeographicPoint g1;
    grs.CartesianToGeographic(moved, g1);
    // Takes the polynomial's position but the Helmert height h1. The copy keeps its GRS binding,
    // which makes the next shift run back towards Airy.
    CGeographicPoint p2 = out;
    p2.Height = g1.Height;
    CCartesianPoint c2, back;
    grs.GeographicToCartesian(p2, c2);
    helmert.CartesianToCartesian(c2, back);
    CGeographicPoint g2;
    airy.CartesianToGeographic(back, g2);
    // Half of the height misfit of the way back is added to h1. Were h2 50.2 for the input of
    // 50.0, the result would be h1 - 0.1.
    EXPECT_NEAR(out.Height, g1.Height + (50.0 - g2.Height) / 2.0, 1e-9);
}
} // namespace
