/*
 * Checks the point classes for geographic, cartesian and grid coordinates: longitude wrapping,
 * datum and projection lookup, name copying, conversion between the three kinds, rotation to
 * Greenwich and printed text. A point built without a datum takes the current ellipsoid, and a
 * grid point built without a projection takes the current projection. Those two slots are shared
 * by the whole program, so the fixture clears them around each test. Conversions run from
 * geographic to cartesian or grid and back, using the datum or projection that the points carry.
 */
#include "libraries/geodesy/classic/GeoPoint.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/ProjTM.h"
#include "libraries/geodesy/classic/tests/ReferenceTable.h"

namespace
{

using classic_tests::kDeg;

// Every test starts and ends with empty current slots.
class GeoPointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearCurrentEllipsoid();
        ClearCurrentProjection();
    }
    void TearDown() override
    {
        ClearCurrentEllipsoid();
        ClearCurrentProjection();
    }
};

TEST_F(GeoPointTest, LongitudesAreWrappedIntoTheBand)
{
    const double pi = M_PI;
    const struct
    {
        // The slack past either end of the band stays as it is: pi + 5e-9 is not wrapped, and the
        // 1e-12 tolerance would show a turn removed there. An odd multiple of pi keeps its sign,
        // so 3 pi gives pi and -3 pi gives -pi. For larger values the nearest whole number of
        // turns goes: 10.0 is 1.59 turns, so two are taken off, leaving about -2.566.
        double in, out;
    } cases[] = {
        {3.5, 3.5 - 2 * pi},
        {3.1415926, 3.1415926},
        {pi + 5e-9, pi + 5e-9},
        {-pi - 5e-9, -pi - 5e-9},
        {-3.5, -3.5 + 2 * pi},
        {3 * pi, pi},
        {-3 * pi, -pi},
        // Beyond three half-turns the whole number of turns is removed.
        {10.0, 10.0 - 4 * pi},
        {-20.0, -20.0 + 6 * pi},
        {7 * pi + 0.25, -pi + 0.25},
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR(c.out, WrapLongitude(c.in), 1e-12) << c.in;
        // The constructor stores the wrapped longitude, so it must give the same result as the
        // free function.
        EXPECT_NEAR(c.out, CGeographicPoint(0.3, c.in, 0.0).Longitude, 1e-12) << c.in;
    }
    EXPECT_EQ(0.3, CGeographicPoint(0.3, 1.0, 0.0).Latitude);
}

TEST_F(GeoPointTest, CurrentSlotsAndDefaults)
{
    EXPECT_EQ(nullptr, CGeographicPoint().GetDatum());
    // A raw pointer, because a successful set hands the ellipsoid to the slot; deleting it here as
    // well would free it twice.
    auto* first = new CEllipsoid("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    auto second = std::make_unique<CEllipsoid>("GRS 1980", 6378137.0, 0.0, 298.257222101, 1.0, 1.0);
    EXPECT_TRUE(SetCurrentEllipsoidIfNone(first));
    EXPECT_FALSE(SetCurrentEllipsoidIfNone(second.get())); // the caller keeps it
    EXPECT_EQ(first, GetCurrentEllipsoid());
    EXPECT_EQ(first, CCartesianPoint(1, 2, 3).GetDatum());
    EXPECT_EQ(first, CGridPoint().GetDatum());
    EXPECT_EQ(second.get(), CGeographicPoint(second.get()).GetDatum());

    auto* tm = new ProjTM(first, 1);
    EXPECT_TRUE(SetCurrentProjectionIfNone(tm));
    EXPECT_EQ(tm, CGridPoint(1, 2, 3).GetProjection());
    EXPECT_EQ(tm, CGridPoint(second.get()).GetProjection());
    // The cast picks the projection constructor, since a bare nullptr would fit the ellipsoid one
    // too. Even with a null projection the datum comes from the current slot.
    EXPECT_EQ(first, CGridPoint(static_cast<CProjection*>(nullptr)).GetDatum());
    // The refused set above left second with its unique_ptr, so ownership is released only now.
    // From here on first is compared as an address and not dereferenced.
    EXPECT_TRUE(ReplaceCurrentEllipsoid(second.release()));
    EXPECT_NE(first, GetCurrentEllipsoid());
    ClearCurrentEllipsoid();
    EXPECT_EQ(nullptr, GetCurrentEllipsoid());
}

TEST_F(GeoPointTest, NamesAreCopiedIndependently)
{
    CGeographicPoint a(0.1, 0.2, 3.0);
    EXPECT_EQ(nullptr, a.GetName());
    CGeographicPoint b(a);
    EXPECT_EQ(nullptr, b.GetName());
    a.SetName("Base");
    CGeographicPoint c(a);
    a.SetName("Changed");
    EXPECT_STREQ("Base", c.GetName());
    // Self-assignment must keep the name: an operator that freed its own text before copying would
    // lose it.
    const auto& self = c;
    c = self;
    EXPECT_STREQ("Base", c.GetName());
    EXPECT_EQ(0.2, c.Longitude);
    // The point has coordinates and a name but no datum, because the slots were empty when it was
    // built; setting a datum is enough to make it valid.
    EXPECT_FALSE(c.IsValid());
    CEllipsoid e("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    c.SetDatum(&e);
    EXPECT_TRUE(c.IsValid());
    c.SetName(nullptr);
    EXPECT_EQ(nullptr, c.GetName());

    // The arguments run easting, northing, height, the reverse of the latitude, longitude order of
    // the geographic constructor.
    CGridPoint g(1.0, 2.0, 3.0);
    EXPECT_EQ(2.0, g.Northing);
    EXPECT_EQ(1.0, g.Easting);
    EXPECT_EQ(3.0, g.Height);
}

TEST_F(GeoPointTest, ConversionsGoThroughTheDatumAndProjection)
{
    CEllipsoid e("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    CGeographicPoint g(&e);
    g.Latitude = 52.0 * kDeg;
    g.Longitude = 4.0 * kDeg;
    g.Height = 43.0;
    g.SetName("P1");
    CCartesianPoint c(g);
    EXPECT_STREQ("P1", c.GetName());
    EXPECT_EQ(&e, c.GetDatum());
    CGeographicPoint back(c);
    EXPECT_NEAR(g.Latitude, back.Latitude, 1e-12);
    EXPECT_NEAR(g.Height, back.Height, 1e-6);

    ProjTM utm(&e, 1);
    // UTM zone 31 has its central meridian at 31 * 6 - 183 = 3 degrees. The point at 4 degrees
    // lies east of it, so its easting exceeds the false easting of 500000, by about 68650 m.
    utm.m_lon0 = 3.0 * kDeg;
    utm.m_scale = 0.9996;
    utm.m_falseEasting = 500000.0;
    utm.Init();
    CGridPoint grid(&utm);
    // Assignment projects g through the projection grid already holds. That projection stays,
    // while datum, name and height come across with the point.
    grid = g;
    EXPECT_EQ(&utm, grid.GetProjection());
    EXPECT_EQ(&e, grid.GetDatum());
    EXPECT_STREQ("P1", grid.GetName());
    EXPECT_NEAR(568649.704895171, grid.Easting, 1e-3); // PROJ's cct for this point in UTM 31N
    EXPECT_NEAR(5761510.316555307, grid.Northing, 1e-3);
    EXPECT_EQ(43.0, grid.Height);
    CGeographicPoint fromGrid(grid);
    EXPECT_NEAR(g.Latitude, fromGrid.Latitude, 1e-11);
    EXPECT_NEAR(g.Longitude, fromGrid.Longitude, 1e-11);
    EXPECT_EQ(&e, fromGrid.GetDatum());
}

TEST_F(GeoPointTest, CartesianRotationAboutThePrimeMeridian)
{
    CEllipsoid greenwich("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    greenwich.SetPrimeMeridian(std::make_unique<CPrimeMeridian>(-1, "Greenwich", 0.0));
    CCartesianPoint p(&greenwich);
    p.X = 1.0;
    p.Y = 2.0;
    p.RotateToGreenwich();
    EXPECT_EQ(1.0, p.X);
    EXPECT_EQ(2.0, p.Y);

    // This constructor takes the two semi-axes in metres, not an inverse flattening.
    CEllipsoid paris("Clarke 1880 (IGN)", 6378249.2, 6356515.0, 1.0);
    paris.SetPrimeMeridian(std::make_unique<CPrimeMeridian>(8903, "Paris", 2.33722917));
    CCartesianPoint q(&paris);
    // A point on the Paris meridian lies 2.33722917 degrees east of Greenwich, so (1, 0) turns
    // into (cos, sin) of that angle. The turn is about the Z axis, which leaves Z exactly 7.
    q.X = 1.0;
    q.Y = 0.0;
    q.Z = 7.0;
    q.RotateToGreenwich();
    EXPECT_NEAR(std::cos(2.33722917 * kDeg), q.X, 1e-15);
    EXPECT_NEAR(std::sin(2.33722917 * kDeg), q.Y, 1e-15);
    EXPECT_EQ(7.0, q.Z);
    q.RotateFromGreenwich();
    EXPECT_NEAR(1.0, q.X, 1e-15);
    EXPECT_NEAR(0.0, q.Y, 1e-15);
}

TEST_F(GeoPointTest, TextOutput)
{
    CEllipsoid e("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    CGeographicPoint g(&e);
    g.Latitude = -0.5 * kDeg;
    g.Longitude = 4.5 * kDeg;
    g.Height = 12.5;
    g.SetName("A");
    std::ostringstream geo;
    geo << g;
    // The hemisphere letter replaces the sign: -0.5 degrees prints as 0:30 S.
    EXPECT_EQ("Point: A\nDatum: WGS 84\nLatitude:   0:30:00.0000S\nLongitude:   4:30:00.0000E\nHeight:    12.5\n",
              geo.str());

    CCartesianPoint c(1.5, -2.0, 3.0);
    c.SetName("C");
    c.SetDatum(&e);
    std::ostringstream cart;
    cart << c;
    EXPECT_EQ("Point: C\nDatum: WGS 84\nX: 1.5\nY: -2\nZ: 3\n", cart.str());

    // The second argument selects the projection name that is printed. Init is not called, as the
    // output needs only the name and the stored coordinates.
    ProjTM tm(&e, 3);
    CGridPoint grid(&tm);
    grid.SetName("G");
    grid.SetDatum(&e);
    grid.Easting = 1.0;
    grid.Northing = 2.0;
    std::ostringstream text;
    text << grid;
    EXPECT_EQ("Point: G\nDatum: WGS 84\nProjection: Transverse Mercator (North Orientated)\nNorthing:   2.0000\n"
              "Easting:    1.0000\nHeight:     0.0000\n",
              text.str());
}

} // namespace
