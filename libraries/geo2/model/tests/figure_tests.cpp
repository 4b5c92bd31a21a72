/*
 * Checks ellipsoids, prime meridians and their units against reference rows read from CSV files
 * and against values worked out by hand. The catalogue tests compare the built-in lists with those
 * rows, the lookup tests feed codes and free text to from_code and from_name, and the figure tests
 * build ellipsoids by several routes and compare the derived axes, eccentricities and radii. A
 * failed lookup gives a marked item and not an exception: axes of -1 for an ellipsoid, a longitude
 * of 2 pi for a meridian. A figure that cannot exist gets NaN instead, and require_usable_figure
 * turns that into a geo_error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/prime_meridian.h"
#include "libraries/geo2/model/transformation.h"

using namespace Rux::geo2;

namespace
{

// Returns each line as one row of text fields. No header is skipped, so the first line of the file
// must already be data. A file that cannot be opened gives an empty list, which the size check in
// the ellipsoid catalogue test reports.
std::vector<std::vector<std::string>> read_csv(const std::string& name)
{
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/" + name);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line))
  {
    // Names such as "Clarke 1880 (IGN)" hold no commas, so a plain split will do.
    std::vector<std::string> r;
    std::stringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ','))
      r.push_back(field);
    // std::getline yields no field after a trailing comma, so the empty last column would vanish.
    // A line such as "1,x,2,3," splits into four fields, and this adds the fifth as an empty
    // string so that r[4] exists.
    if (line.back() == ',')
      r.emplace_back();
    rows.push_back(r);
  }
  return rows;
}

} // namespace

// Expected rows: make_catalogue_references.py from proj.db.
TEST(EllipsoidCatalogue, EqualsTheEpsgRowsInOrder)
{
  const auto rows = read_csv("ellipsoid_catalogue.csv");
  const auto catalogue = datum_ellipsoid::catalogue();
  // This has to be an ASSERT: the loop below uses the row number as an index into the catalogue,
  // and unequal sizes would run past its end.
  ASSERT_EQ(catalogue.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
  {
    // Columns are 0 code, 1 name, 2 semi-major axis, 3 inverse flattening and 4 semi-minor axis.
    // Column 3 is empty where the reference gives the figure by its two axes, and column 4 is
    // compared only then.
    const auto& r = rows[i];
    const datum_ellipsoid& e = catalogue[i];
    SCOPED_TRACE(r[1]);
    EXPECT_EQ(e.authority.code, std::stoi(r[0]));
    EXPECT_EQ(e.authority.name, "EPSG");
    EXPECT_EQ(e.name, r[1]);
    EXPECT_EQ(e.a, std::stod(r[2]));
    if (!r[3].empty())
    {
      EXPECT_NEAR(e.inverse_flattening(), std::stod(r[3]), 1e-9);
    }
    else
    {
      EXPECT_NEAR(e.b, std::stod(r[4]), 1e-9);
    }
    EXPECT_EQ(e.unit().name, "meter");
    EXPECT_TRUE(e.area.name.empty());
    // The code must lead back to the same entry, which also shows that no earlier entry answers to
    // that code.
    const datum_ellipsoid by_code = datum_ellipsoid::from_code(e.authority.code);
    EXPECT_EQ(by_code.name, e.name);
  }
}

// Lookup by name ignores case, knows other names such as GRS80 or ETRS89, and finds a catalogue
// name inside a longer text. A text that matches nothing gives axes of -1 but keeps the text as
// its name; an unknown code leaves the name empty as well.
TEST(EllipsoidCatalogue, LookupByCodeAndName)
{
  struct lookup
  {
    const char* text;
    const char* expected; // empty: the invalid ellipsoid
    // The name the invalid ellipsoid should carry; it is read only when expected is empty.
    const char* name_kept;
  };
  const lookup by_name[] = {
      {"", "", ""},
      {"WGS 84", "WGS 84", ""},
      {"wgs 1984", "WGS 84", ""},
      {"ETRS89", "GRS 1980", ""},
      {"etrf2000", "GRS 1980", ""},
      {"NAD83(CSRS)", "GRS 1980", ""},
      {"itrf2008", "GRS 1980", ""},
      {"GRS80", "GRS 1980", ""},
      {"Ordnance Survey datum on Airy 1830 (OSGB)", "Airy 1830", ""},
      {"KRASSOWSKY 1940", "Krassowsky 1940", ""},
      // "Clarke 1880 (RGS)" is not a substring of the IGN or Arc names: each finds itself.
      {"Clarke 1880 (Arc)", "Clarke 1880 (Arc)", ""},
      {"OSGB 1936", "", "OSGB 1936"},
  };
  for (const lookup& l : by_name)
  {
    const datum_ellipsoid e = datum_ellipsoid::from_name(l.text);
    SCOPED_TRACE(l.text);
    if (*l.expected == 0)
    {
      EXPECT_EQ(e.a, -1.0);
      EXPECT_EQ(e.b, -1.0);
      EXPECT_EQ(e.name, l.name_kept);
    }
    else
    {
      EXPECT_EQ(e.name, l.expected);
    }
  }
  // The sign of a code matters: 7030 is WGS 84, but -7030 finds nothing.
  for (int32_t code : {0, -7030, 7043, 9999})
  {
    const datum_ellipsoid e = datum_ellipsoid::from_code(code);
    EXPECT_EQ(e.a, -1.0) << code;
    EXPECT_TRUE(e.name.empty());
  }
  EXPECT_EQ(datum_ellipsoid::from_code(7022).name, "International 1924");
  EXPECT_EQ(datum_ellipsoid::from_code(7019).name, "GRS 1980");
}

// Mode 1 compares the name alone, mode 2 the figure within the tolerance, and mode 3 asks for
// both.
TEST(EllipsoidCatalogue, MatchModes)
{
  const datum_ellipsoid wgs84 = datum_ellipsoid::wgs84();
  // The semi-minor axes of WGS 84 and GRS 1980 are just over 0.1 mm apart.
  EXPECT_FALSE(wgs84.is_grs80(0, 1e-4));
  // The name x says nothing about GRS 1980, so mode 2 accepts this on the axes alone: they differ
  // by about 0.1 mm, and the tolerance is 1 mm.
  EXPECT_TRUE(datum_ellipsoid("x", wgs84).is_grs80(2, 0.001));
  EXPECT_FALSE(wgs84 == datum_ellipsoid::grs1980());

  struct named_case
  {
    const char* name;
    bool wgs84_by_name;
  };
  // One element has to spell out its type, because the element type of the list cannot be deduced
  // from bare braces.
  for (const named_case c :
       {named_case{"WGS84", true}, {"wgs 84", true}, {"WGS 1984", true}, {"World Geodetic System 1984", false}})
  {
    // A sphere of radius 1 can never agree with WGS 84 by its axes, so the name decides each of
    // these cases.
    EXPECT_EQ(datum_ellipsoid(c.name, ellipsoid(1.0, 0.0)).is_wgs84(1, 1e-4), c.wgs84_by_name) << c.name;
  }

  // The major axis is 0.2 mm too long. Mode 3 refuses it at 0.1 mm although the name fits, mode 1
  // does not look at the axes, and mode 2 accepts it at 1 mm.
  const datum_ellipsoid wider("WGS 84", ellipsoid(6378137.0002, 298.257223563));
  EXPECT_FALSE(wider.is_wgs84(3, 1e-4));
  EXPECT_TRUE(wider.is_wgs84(1, 1e-4));
  EXPECT_TRUE(wider.is_wgs84(2, 1e-3));
  // Modes beyond 3 act as 3.
  EXPECT_FALSE(wider.is_wgs84(7, 1e-4));
  // The figure is that of GRS 1980 in both lines, so only the name separates them: ITRF2014 counts
  // as an ITRF name and ETRS89 does not.
  EXPECT_TRUE(datum_ellipsoid("ITRF2014", datum_ellipsoid::grs1980()).is_itrf_grs80(3, 1e-4));
  EXPECT_FALSE(datum_ellipsoid("ETRS89", datum_ellipsoid::grs1980()).is_itrf_grs80(3, 1e-4));
  // Both words occur in "WGS 84" once case is ignored. In the next line the figure is compared
  // with itself, so the refusal can come only from the name.
  EXPECT_TRUE(wgs84.matches(std::vector<std::string>{"wgs", "84"}, wgs84, 3, 1e-4));
  EXPECT_FALSE(wgs84.matches(std::string("GRS"), wgs84, 3, 1e-4));
}

TEST(EllipsoidFigure, ConstructionRuleAndFactories)
{
  // An inverse flattening of 0 is the sphere; a negative or NaN one is no figure (PROJ refuses it:
  // degenerate_figures.csv of the projection tests), not a sphere of radius a.
  const ellipsoid sphere(6378137.0, 0.0);
  EXPECT_EQ(sphere.b, 6378137.0);
  EXPECT_EQ(sphere.f, 0.0);
  EXPECT_EQ(sphere.e, 0.0);
  EXPECT_EQ(sphere.e_prime2, 0.0);
  EXPECT_EQ(sphere.inverse_flattening(), 0.0);
  EXPECT_TRUE(is_usable_figure(sphere.a, sphere.b));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Besides NaN and infinity, the list holds a minor axis longer than the major one (6378138
  // against 6378137) and squared eccentricities of -0.5 and 1.5. Each such figure keeps the a it
  // was given and has NaN for b and e2, so it cannot be mistaken for a sphere.
  for (const ellipsoid& none :
       {ellipsoid(6378137.0, -1.0), ellipsoid(6378137.0, nan), ellipsoid::from_semi_minor_axis(6378137.0, 6378138.0),
        ellipsoid::from_semi_minor_axis(6378137.0, nan), ellipsoid::from_eccentricity_squared(6378137.0, -0.5),
        ellipsoid::from_eccentricity_squared(6378137.0, 1.5), ellipsoid::from_eccentricity_squared(6378137.0, nan),
        // Infinite axes and flattenings once made the sphere of radius a, and so did an eccentricity
        // a hair below 0.
        ellipsoid(6378137.0, std::numeric_limits<double>::infinity()),
        ellipsoid::from_semi_minor_axis(6378137.0, std::numeric_limits<double>::infinity()),
        ellipsoid::from_eccentricity_squared(6378137.0, -1e-300)})
  {
    EXPECT_EQ(none.a, 6378137.0);
    EXPECT_TRUE(std::isnan(none.b));
    EXPECT_TRUE(std::isnan(none.e2));
    EXPECT_TRUE(std::isnan(none.inverse_flattening()));
    EXPECT_FALSE(is_usable_figure(none.a, none.b));
    EXPECT_THROW(require_usable_figure(none), geo_error);
  }
  // a / (a - b) = 6378206.4 / 21622.6, which is about 294.978698.
  EXPECT_NEAR(ellipsoid::from_semi_minor_axis(6378206.4, 6356583.8).inverse_flattening(), 294.978698, 1e-6);
  EXPECT_EQ(ellipsoid::from_semi_minor_axis(6378137.0, 6378137.0).f, 0.0);
  const ellipsoid wgs84;
  // Taking e2 from a finished figure and building it again must return the same minor axis, b = a
  // * sqrt(1 - e2), to within 1e-8 m of rounding.
  EXPECT_NEAR(ellipsoid::from_eccentricity_squared(wgs84.a, wgs84.e2).b, wgs84.b, 1e-8);
  EXPECT_EQ(ellipsoid::from_eccentricity_squared(6378137.0, 0.0).f, 0.0);

  EXPECT_EQ(semi_minor_axis(10.0, 0.0), 10.0);
  EXPECT_DOUBLE_EQ(semi_minor_axis(wgs84.a, 298.257223563), wgs84.b);
  EXPECT_NEAR(inverse_flattening(wgs84.a, wgs84.b), 298.257223563, 1e-9);
  // With equal axes a / (a - b) would be 5 / 0. The answer is 0 instead, the same value the
  // constructor accepts for a sphere.
  EXPECT_EQ(inverse_flattening(5.0, 5.0), 0.0);
  EXPECT_EQ(flattening(5.0, 5.0), 0.0);
  // The second argument chooses between the squared eccentricity (true) and the eccentricity
  // itself (false).
  EXPECT_DOUBLE_EQ(eccentricity(298.257223563, true), wgs84.e2);
  EXPECT_DOUBLE_EQ(eccentricity(298.257223563, false), wgs84.e);
  EXPECT_DOUBLE_EQ(second_eccentricity(298.257223563, true), wgs84.e_prime2);
  // An inverse flattening of 0 is a sphere, not a division by zero.
  EXPECT_EQ(eccentricity(0.0, false), 0.0);
  EXPECT_EQ(second_eccentricity(0.0, true), 0.0);
}

// Radii whose closed forms reduce to simple values; the general values are compared with an
// mpmath table in the projection tests.
TEST(EllipsoidFigure, RadiiOfSpecialFigures)
{
  const ellipsoid sphere(6371000.0, 0.0);
  // On a sphere these radii all equal its own radius, whatever latitude or azimuth, in radians, is
  // passed in.
  for (double r : {sphere.authalic_radius(), sphere.mean_radius(), sphere.mean_axis_radius(),
                   sphere.volumetric_radius(), sphere.rectifying_radius(), sphere.gaussian_radius(0.3),
                   sphere.azimuth_radius(0.3, 1.0), sphere.geocentric_radius(0.3)})
    EXPECT_NEAR(r, 6371000.0, 1e-8);
  const ellipsoid wgs84;
  // For WGS 84 this is (2 * 6378137 + 6356752.3142) / 3, about 6371008.7714 m.
  EXPECT_DOUBLE_EQ(wgs84.mean_radius(), (2 * wgs84.a + wgs84.b) / 3);
  EXPECT_DOUBLE_EQ(wgs84.mean_axis_radius(), (wgs84.a + wgs84.b) / 2);
  // Along the meridian and the parallel the azimuth radius is M and N.
  EXPECT_DOUBLE_EQ(wgs84.azimuth_radius(0.8, 0.0), wgs84.meridian_radius(0.8));
  // A tolerance is needed here because the cosine of pi / 2 is about 6e-17 in double and not
  // exactly 0.
  EXPECT_NEAR(wgs84.azimuth_radius(0.8, pi / 2), wgs84.prime_vertical_radius(0.8), 1e-8);
  EXPECT_DOUBLE_EQ(wgs84.radius_ratio(0.8), wgs84.prime_vertical_radius(0.8) / wgs84.meridian_radius(0.8));
  // The sin_latitude wrapper selects the overload that takes a sine already at hand; a plain
  // double is read as a latitude in radians.
  EXPECT_DOUBLE_EQ(wgs84.parallel_radius(sin_latitude{std::sin(0.8)}), wgs84.parallel_radius(0.8));
  // V = W / sqrt(1 - e²).
  EXPECT_DOUBLE_EQ(wgs84.v_factor(std::cos(0.8)), wgs84.w_factor(std::sin(0.8)) / std::sqrt(1 - wgs84.e2));
  // The factor is R / (R + h), so 100 m of height gives about 0.999984.
  EXPECT_DOUBLE_EQ(wgs84.height_reduction_factor(0.8, 100.0),
                   wgs84.gaussian_radius(0.8) / (wgs84.gaussian_radius(0.8) + 100.0));
  EXPECT_NEAR(wgs84.volumetric_radius(), 6371000.79, 0.01);
  EXPECT_NEAR(wgs84.rectifying_radius(), 6367449.146, 0.001);
}

// The numbers select a field and fix its format: 4 decimals for the axes, 10 for flattenings and
// eccentricities, 15 for the unit factor. Number 13 is unknown here but gives the longitude on a
// meridian, so both kinds of item share one numbering.
TEST(EllipsoidFigure, ParameterTexts)
{
  const datum_ellipsoid wgs84 = datum_ellipsoid::wgs84();
  struct text_case
  {
    int number;
    const char* text;
  };
  for (const text_case c : {text_case{2, "EPSG"},
                            {3, "7030"},
                            {4, "WGS 84"},
                            {6, "6378137.0000"},
                            {7, "6356752.3142"},
                            {8, "0.0033528107"},
                            {9, "298.2572235630"},
                            {10, "0.0818191908"},
                            {11, "0.0820944379"},
                            {14, "meter"},
                            {15, "1.000000000000000"},
                            {5, "unknown parameter"},
                            {13, "unknown parameter"}})
    EXPECT_EQ(wgs84.parameter_text(c.number), c.text) << c.number;
  EXPECT_EQ(datum_ellipsoid("ball", 6371000.0, 0.0).parameter_text(9), "0.0000000000");
}

TEST(EllipsoidFigure, AssignmentAndDefaults)
{
  // An ellipsoid made from a name and two numbers belongs to no authority, which code -1 marks,
  // and it is measured in metres.
  datum_ellipsoid e("Bessel", 6377397.155, 299.1528128);
  EXPECT_EQ(e.authority.code, -1);
  EXPECT_EQ(e.unit().name, "meter");
  // A factor of 0 cannot convert a length, so after update_unit the ellipsoid must answer with the
  // metre.
  e.unit_.factor = 0.0;
  e.update_unit();
  EXPECT_EQ(e.unit().name, "meter");
  e.set_default_area();
  EXPECT_EQ(e.area.name, "World");
  EXPECT_EQ(e.area.authority.code, 1262);
  const datum_ellipsoid copy = e;
  EXPECT_EQ(copy.name, "Bessel");
  EXPECT_EQ(copy.e2, e.e2);
  EXPECT_EQ(datum_ellipsoid().name, "WGS 84");
  EXPECT_EQ(datum_ellipsoid().authority.code, 7030);
}

// Expected rows: make_catalogue_references.py from proj.db; Amsterdam is the library's own.
TEST(MeridianCatalogue, EqualsTheEpsgRowsByCode)
{
  const auto rows = read_csv("meridian_catalogue.csv");
  const auto catalogue = datum_meridian::catalogue();
  // The total includes Amsterdam, which stands last and is checked by itself after the loop.
  ASSERT_EQ(catalogue.size(), 15u);
  for (const auto& r : rows)
  {
    const datum_meridian m = datum_meridian::from_code(std::stoi(r[0]));
    SCOPED_TRACE(r[1]);
    EXPECT_EQ(m.name, r[1]);
    EXPECT_EQ(m.authority.name, "EPSG");
    // Column 2 is in decimal degrees even where column 3 names another unit, so the one factor pi
    // / 180 turns each row into radians.
    EXPECT_NEAR(m.longitude, std::stod(r[2]) * 0.017453292519943295, 1e-15);
    const char* unit = r[3] == "9110" ? "sexagesimal dms" : r[3] == "9105" ? "grad" : "degree";
    EXPECT_EQ(m.unit().name, unit);
  }
  const datum_meridian amsterdam = datum_meridian::from_code(8920);
  EXPECT_EQ(amsterdam.name, "Amsterdam");
  EXPECT_EQ(amsterdam.authority.name, "RUX");
  // 4 degrees 53 minutes 1.95 seconds is 4.883875 degrees, about 0.08524 rad.
  EXPECT_NEAR(amsterdam.longitude, (4 + 53 / 60.0 + 1.95 / 3600) * 0.017453292519943295, 1e-15);
  EXPECT_EQ(catalogue.back().name, "Amsterdam");
}

TEST(MeridianCatalogue, LookupByCodeAndName)
{
  for (int32_t code : {8900, 8915, 9000, 0, -8901})
  {
    const datum_meridian m = datum_meridian::from_code(code);
    // A prime meridian lies within half a turn of Greenwich, so a full turn can serve as the mark
    // of a failed lookup.
    EXPECT_EQ(m.longitude, 2 * pi) << code;
    EXPECT_TRUE(m.name.empty());
  }
  EXPECT_EQ(datum_meridian::from_code(8903).longitude, 0.04079234439015428);
  struct lookup
  {
    const char* text;
    const char* name;
    // Radians; -1.0 means that the longitude is not compared.
    double longitude;
  };
  // Paris comes before Paris RGS, so the name alone never finds the latter.
  for (const lookup& l : {lookup{"Paris RGS", "Paris", 0.04079234439015428},
                          {"BOGOTA", "Bogota", -1.0},
                          {"Greenwich meridian of 1884", "Greenwich", 0.0},
                          {"Nowhere", "Nowhere", 2 * pi},
                          {"", "", 2 * pi}})
  {
    const datum_meridian m = datum_meridian::from_name(l.text);
    EXPECT_EQ(m.name, l.name);
    if (l.longitude != -1.0)
    {
      EXPECT_EQ(m.longitude, l.longitude) << l.text;
    }
    // Type 2 is an angular unit, and a meridian that was not found carries one too.
    EXPECT_EQ(m.unit().type, 2);
  }
  EXPECT_EQ(datum_meridian::from_code(8914).name, "Paris RGS");
}

TEST(MeridianCatalogue, EqualityTextsAndUnits)
{
  // Equality looks at the longitude and not at the name, with a tolerance between 1e-12 and 1e-10
  // rad. The larger step is about 0.6 mm on the equator.
  EXPECT_EQ(datum_meridian("A", 0.1), datum_meridian("B", 0.1 + 1e-12));
  EXPECT_NE(datum_meridian("A", 0.1), datum_meridian("A", 0.1 + 1e-10));
  const datum_meridian g = datum_meridian::greenwich();
  EXPECT_EQ(g.parameter_text(13), "0.0000000000");
  EXPECT_EQ(g.parameter_text(4), "unknown parameter");
  EXPECT_EQ(g.parameter_text(12), "Greenwich");
  EXPECT_EQ(g.parameter_text(3), "8901");
  EXPECT_EQ(g.parameter_text(14), "degree");
  EXPECT_EQ(datum_meridian::from_code(8912).parameter_text(15), "0.017453292519943");
  const unit_of_measure dms = unit_of_measure::sexagesimal_dms();
  EXPECT_EQ(dms.alias, "dms");
  EXPECT_EQ(dms.type, 2);
  EXPECT_EQ(dms.authority.code, 9110);
  datum_meridian m("x", 0.2);
  // With an unusable factor a meridian must answer with the degree, as the ellipsoid above does
  // with the metre.
  m.unit_.factor = -1.0;
  m.update_unit();
  EXPECT_EQ(m.unit().name, "degree");
}

// An item assigned from one whose unit states no type keeps its own unit type; the other unit
// fields follow the source.
TEST(ItemUnits, AssignmentTakesTheTypeOnlyWhenStated)
{
  datum_ellipsoid target = datum_ellipsoid::wgs84();
  datum_ellipsoid source("x", ellipsoid());
  source.unit_ = unit_of_measure(0.3, 0);
  source.unit_.set_name("odd");
  // Target already exists, so this is an assignment and keeps its type 1. The copy constructor
  // below has no earlier type to keep and takes the 0.
  target = source;
  EXPECT_EQ(target.unit().type, 1);
  EXPECT_EQ(target.unit().name, "odd");
  EXPECT_EQ(target.unit().factor, 0.3);
  const datum_ellipsoid constructed(source);
  EXPECT_EQ(constructed.unit().type, 0);

  null_transformation method(0x1011);
  method.linear_unit = unit_of_measure::foot();
  null_transformation untyped(0x1011);
  untyped.linear_unit = unit_of_measure(0.5, 0);
  // The same rule holds for the units of a transformation: type 1 of the foot stays, while the
  // factor becomes 0.5.
  method = untyped;
  EXPECT_EQ(method.linear_unit.type, 1);
  EXPECT_EQ(method.linear_unit.factor, 0.5);
}
