/*
 * Checks the standard ellipsoids, meridians and datums, the rules for matching one datum against
 * another, and what a datum owns. Matching works by mode: 1 looks at the name, 2 at the figure, 3
 * at both, and 4 at the meridian as well. A datum can hold a transformation and build an operation
 * from its own figure; copies must not share either object with the source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/geo2/model/datum.h"
#include "libraries/geo2/model/transformation.h"

using namespace Rux::geo2;

// Both figures have the same semi-major axis and differ in flattening alone, which puts their b
// values about 0.105 mm apart. The matching tests below depend on that small gap.
TEST(StandardDefinitions, Ellipsoids)
{
  struct row
  {
    datum_ellipsoid e;
    const char* name;
    double inverse_flattening;
    int32_t code;
  } rows[] = {{datum_ellipsoid::wgs84(), "WGS 84", 298.257223563, 7030},
              {datum_ellipsoid::grs1980(), "GRS 1980", 298.257222101, 7019}};
  for (const auto& r : rows)
  {
    EXPECT_EQ(r.e.name, r.name);
    EXPECT_EQ(r.e.a, 6378137.0);
    EXPECT_DOUBLE_EQ(r.e.inverse_flattening(), r.inverse_flattening);
    EXPECT_EQ(r.e.authority.name, "EPSG");
    EXPECT_EQ(r.e.authority.code, r.code);
    EXPECT_EQ(r.e.unit().name, "meter");
    EXPECT_EQ(r.e.status, 0);
  }
  // Values from the defining constants: b = a (1 - f).
  EXPECT_NEAR(datum_ellipsoid::wgs84().b, 6356752.314245179, 1e-6);
  EXPECT_NEAR(datum_ellipsoid::grs1980().b, 6356752.314140356, 1e-6);
  EXPECT_NEAR(datum_ellipsoid::wgs84().e2, 0.0066943799901413165, 1e-15);
  // A zero second argument gives a sphere, with b exactly equal to a.
  EXPECT_EQ(ellipsoid(6371000.0, 0.0).b, 6371000.0); // sphere
}

// A default meridian is Greenwich in full, including unit and authority code.
TEST(StandardDefinitions, GreenwichMeridian)
{
  for (const datum_meridian& m : {datum_meridian::greenwich(), datum_meridian()})
  {
    EXPECT_EQ(m.name, "Greenwich");
    EXPECT_EQ(m.longitude, 0.0);
    EXPECT_EQ(m.unit().name, "degree");
    EXPECT_EQ(m.authority.code, 8901);
  }
}

// The datum and its datum_item carry separate authorities, 4326 and 6326, and must not be mixed
// up.
TEST(StandardDefinitions, Wgs84DatumCarriesTwoCodes)
{
  geodetic_datum d = geodetic_datum::wgs84();
  EXPECT_EQ(d.name, "WGS 84");
  EXPECT_EQ(d.authority.code, 4326);
  EXPECT_EQ(d.datum_item.name, "World Geodetic System 1984");
  EXPECT_EQ(d.datum_item.authority.name, "EPSG");
  EXPECT_EQ(d.datum_item.authority.code, 6326);
  EXPECT_EQ(d.ellipsoid.name, "WGS 84");
  EXPECT_EQ(d.meridian.name, "Greenwich");
  EXPECT_EQ(d.get_transformation(), nullptr);
  EXPECT_EQ(d.status, 0);

  // Changes to one returned datum must not show up in the next call's result.
  d.set_name("Changed");
  d.set_status(11);
  geodetic_datum again = geodetic_datum::wgs84();
  EXPECT_EQ(again.name, "WGS 84");
  EXPECT_EQ(again.status, 0);
}

// A datum built without a name takes its ellipsoid's name. same_datum is strict enough to tell the
// two figures apart, whereas mode 2 accepts whatever tolerance the caller passes.
TEST(StandardDefinitions, DatumMatching)
{
  geodetic_datum wgs = geodetic_datum::wgs84();
  geodetic_datum grs(datum_ellipsoid::grs1980(), datum_meridian());
  EXPECT_EQ(grs.name, "GRS 1980");
  EXPECT_TRUE(wgs.same_datum(geodetic_datum()));
  EXPECT_FALSE(wgs.same_datum(grs));
  using tokens = std::vector<std::string>;
  EXPECT_TRUE(grs.matches(tokens{"grs", "1980"}, wgs, 1, 0.0));
  EXPECT_FALSE(grs.matches(tokens{"wgs"}, wgs, 1, 0.0));
  EXPECT_TRUE(grs.matches(tokens{}, wgs, 2, 0.001)); // b differs by about 0.1 mm
  // The gap in b is about 1.05e-4 m, inside 0.001 but well outside 1e-6.
  EXPECT_FALSE(grs.matches(tokens{}, wgs, 2, 1e-6));
  EXPECT_TRUE(grs.matches(tokens{"GRS"}, wgs, 3, 0.001));
  // Moving the meridian leaves name and figure alone, so mode 3 still matches and mode 4 fails.
  geodetic_datum paris = grs;
  paris.meridian.longitude = 0.04079234433;
  EXPECT_FALSE(paris.matches(tokens{"GRS"}, grs, 4, 0.001));
  EXPECT_TRUE(paris.matches(tokens{"GRS"}, grs, 3, 0.001));
}

// The name test alone accepts ITRF97 on another ellipsoid; mode 3 rejects it because the figure
// has to agree too. The GRS 1980 test passes for ITRF2014 although its name lacks those words,
// since the ellipsoid's name counts.
TEST(GeodeticDatum, ReferenceDatumTests)
{
  const geodetic_datum itrf("ITRF2014", datum_ellipsoid::grs1980(), datum_meridian());
  EXPECT_TRUE(itrf.is_itrf(3, 0.0001));
  EXPECT_TRUE(itrf.is_grs80(3, 0.0001));
  const geodetic_datum itrf_on_bessel("ITRF97", datum_ellipsoid::from_code(7004), datum_meridian());
  EXPECT_TRUE(itrf_on_bessel.is_itrf(1, 0.0));
  EXPECT_FALSE(itrf_on_bessel.is_itrf(3, 0.0001));
  // A WGS 84 figure on the Paris meridian is WGS 84 by name and figure, but not in the mode that
  // also asks for Greenwich.
  const geodetic_datum paris("Paris WGS", datum_ellipsoid::wgs84(), datum_meridian::from_code(8903));
  EXPECT_TRUE(paris.is_wgs84(3, 0.0001));
  EXPECT_FALSE(paris.is_wgs84(4, 0.0001));
  EXPECT_FALSE(paris.same_datum(geodetic_datum::wgs84()));
  // Names play no part in being the same datum.
  EXPECT_TRUE(geodetic_datum("A", datum_ellipsoid::wgs84(), datum_meridian())
                  .same_datum(geodetic_datum("B", datum_ellipsoid("x", ellipsoid()), datum_meridian("y", 0.0))));
  // The figure is identical here, so the missing name token alone makes mode 3 fail.
  EXPECT_FALSE(itrf.matches(std::string("ETRS"), itrf, 3, 1.0));

  const geodetic_datum grs = geodetic_datum::grs1980_datum();
  EXPECT_EQ(grs.name, "GRS 1980");
  EXPECT_EQ(grs.authority.code, 4019);
  EXPECT_EQ(grs.datum_item.name, "Geodetic Reference System 1980");
  EXPECT_EQ(grs.datum_item.authority.code, 6019);
  EXPECT_EQ(grs.unit().name, "degree");
  // A default datum stays unnamed, unlike one built from an ellipsoid and a meridian.
  EXPECT_TRUE(geodetic_datum().name.empty());

  authorized_index_item item;
  item.set_authority("EPSG", std::string("6326"));
  EXPECT_EQ(item.authority.code, 6326);
  // Text that isn't a number gives code -1, replacing the 6326 set before.
  item.set_authority("EPSG", std::string("none"));
  EXPECT_EQ(item.authority.code, -1);
}

// The operation converts longitude, latitude and height to geocentric coordinates. At 0, 0, 0 the
// point lies on the equator at Greenwich, so x is the semi-major axis and the other two are zero.
TEST(GeodeticDatum, BuildsItsGeographicGeocentricOperation)
{
  geodetic_datum d = geodetic_datum::wgs84();
  EXPECT_EQ(d.built_kind(), 1);
  operation* op = d.get_operation();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->kind, 1);
  EXPECT_EQ(op->reference_tag(), "WGS 84");
  const coordinate xyz = op->forward(coordinate("WGS 84", 0x0112, {0, 0, 0}));
  EXPECT_EQ(xyz.point, (vertex3d{6378137.0, 0, 0}));
  // Copy construction leaves the cached operation out, while assign gives the target an operation
  // of its own. Neither ends up with the source's pointer.
  const geodetic_datum copy(d);
  EXPECT_EQ(copy.cached_operation(), nullptr);
  geodetic_datum assigned;
  assigned.assign(d);
  ASSERT_NE(assigned.cached_operation(), nullptr);
  EXPECT_NE(assigned.cached_operation(), op);
}

// With false the datum takes the pointer over; both copy construction and assignment then clone
// it, so no two datums hold the same object.
TEST(StandardDefinitions, DatumOwnsAndCopiesItsTransformation)
{
  geodetic_datum d;
  auto* t = new null_transformation(0x1011);
  d.set_transformation(t, false);
  EXPECT_EQ(d.get_transformation(), t);
  d.set_transformation(t, false); // the held one: nothing happens
  geodetic_datum copy(d);
  ASSERT_NE(copy.get_transformation(), nullptr);
  EXPECT_NE(copy.get_transformation(), t);
  geodetic_datum assigned;
  assigned = d;
  EXPECT_NE(assigned.get_transformation(), t);
  // This one lives on the stack, so it has to be passed with true: the datum must never own it.
  null_transformation local(0x1011);
  d.set_transformation(&local, true); // a clone is stored, the held one deleted
  EXPECT_NE(d.get_transformation(), &local);
  // Passing null empties the slot.
  d.set_transformation(nullptr, false);
  EXPECT_EQ(d.get_transformation(), nullptr);
}
