#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/projections/transverse_mercator.h"
#include "libraries/geo2/wkt/projection_factory.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

namespace
{

constexpr double factory_deg = 0.017453292519943295;

parameter_list_t parameters(const std::vector<std::pair<std::string, std::string>>& pairs)
{
  parameter_list_t list;
  for (const auto& [name, value] : pairs)
    list.push_back(parameter_record{name, value, unit_of_measure(1.0, 0)});
  return list;
}

// EPSG method codes of what each name builds; 0 for no projection.
struct name_case
{
  const char* name;
  std::vector<std::pair<std::string, std::string>> parameters;
  int32_t method_code;
};

std::vector<name_case> method_cases()
{
  return {
      {"Transverse_Mercator", {{"scale_factor", "0.9996"}}, 9807},
      {"Gauss_Kruger", {{"scale_factor", "1"}}, 9807},
      {"Gauss-Boaga", {{"scale_factor", "1"}}, 9807},
      {"Gauss", {{"scale_factor", "1"}}, 0},
      {"Transverse_Mercator_South_Orientated", {{"scale_factor", "1"}}, 9808},
      {"Transverse Mercator (South)", {{"scale_factor", "1"}}, 9807},
      // Without the sphere hint (see below) this is World Mercator, not a pseudo-Mercator.
      {"Mercator_1SP",
       {{"central_meridian", "0"}, {"scale_factor", "1"}, {"false_easting", "0"}, {"false_northing", "0"}},
       9804},
      {"Mercator_1SP",
       {{"central_meridian", "0"},
        {"latitude_of_origin", "0"},
        {"scale_factor", "1"},
        {"false_easting", "0"},
        {"false_northing", "0"}},
       9804},
      {"Mercator", {{"standard_parallel_1", "30"}}, 9805},
      {"Mercator", {{"standard_parallel_1", "30"}, {"latitude_of_false_origin", "10"}}, 1044},
      {"Mercator", {{"central_meridian", "10"}}, 9804},
      {"Hotine_Oblique_Mercator_Azimuth_Center", {{"azimuth", "30"}}, 9815},
      {"Hotine_Oblique_Mercator", {{"azimuth", "30"}}, 9812},
      {"Swiss Oblique Cylindrical", {{"azimuth", "30"}}, 9814},
      {"Hotine Oblique Mercator (variant C)", {{"azimuth", "30"}}, 9814},
      {"Popular Visualisation Pseudo Mercator", {{"central_meridian", "0"}}, 1024},
      {"Google", {{"central_meridian", "0"}}, 1024},
      {"Popular Visualisation", {{"central_meridian", "0"}}, 1024},
      {"Lambert_Conformal_Conic_1SP", {{"latitude_of_origin", "46"}}, 9801},
      {"Lambert Conic Conformal (1SP West Orientated)", {{"latitude_of_origin", "46"}}, 9826},
      {"Lambert_Conformal_Conic",
       {{"latitude_of_origin", "46"}, {"standard_parallel_1", "45"}, {"standard_parallel_2", "47"}},
       9802},
      {"Lambert_Conformal_Conic", {{"latitude_of_origin", "46"}, {"standard_parallel_1", "45"}}, 9801},
      {"Lambert_Conformal_Conic_2SP_Belgium", {{"latitude_of_origin", "90"}}, 9803},
      {"Lambert_Conformal_Conic_2SP_Michigan", {{"latitude_of_origin", "43"}}, 1051},
      {"Lambert_Azimuthal_Equal_Area", {{"latitude_of_center", "52"}}, 9820},
      {"laea", {{"latitude_of_center", "52"}}, 9820},
      {"Lambert", {{"latitude_of_origin", "46"}}, 0},
      {"Albers_Conic_Equal_Area", {{"standard_parallel_1", "29.5"}, {"standard_parallel_2", "45.5"}}, 9822},
      {"Polar_Stereographic", {{"latitude_of_origin", "90"}}, 9810},
      {"Polar_Stereographic", {{"latitude_of_origin", "90"}, {"standard_parallel_1", "70"}}, 9829},
      {"Polar Stereographic (variant C)", {{"standard_parallel_1", "-67"}}, 9830},
      {"Oblique_Stereographic", {{"latitude_of_origin", "52"}}, 9809},
      {"New_Zealand_Map_Grid", {{"latitude_of_origin", "-41"}}, 9811},
      {"Equirectangular", {{"central_meridian", "0"}}, 1028},
      {"Equidistant_Cylindrical", {{"central_meridian", "0"}}, 1028},
      {"Equidistant Cylindrical (Spherical)", {{"radius_of_auxiliary_sphere", "6371007"}}, 1029},
      {"Cassini_Soldner", {{"latitude_of_origin", "52"}}, 9806},
      {"Polyconic", {{"latitude_of_origin", "0"}}, 9818},
      {"Krovak", {{"latitude_of_center", "49.5"}}, 0},
      // Laborde's method has no builder: read as Hotine it lands hundreds of kilometres off.
      {"Laborde_Oblique_Mercator", {{"azimuth", "18.9"}}, 0},
      {"Rectified_Skew_Orthomorphic_Center", {{"azimuth", "53.3"}}, 9815},
      {"Rectified_Skew_Orthomorphic_Natural_Origin", {{"azimuth", "53.3"}}, 9812},
      {"", {{"latitude_of_center", "49.5"}}, 0},
  };
}

} // namespace

TEST(ProjectionFactory, NameRulesPickTheMethod)
{
  const std::vector<name_case> cases = method_cases();
  const datum_ellipsoid ell = datum_ellipsoid::wgs84();
  const unit_of_measure degree = unit_of_measure::degree();
  const unit_of_measure metre = unit_of_measure::metre();
  const unit_of_measure unity = unit_of_measure::unity();
  for (const name_case& c : cases)
  {
    const parameter_list_t list = parameters(c.parameters);
    projection_factory factory(ell, c.name, list, degree, metre, unity);
    const std::unique_ptr<map_projection> p = factory.make();
    SCOPED_TRACE(c.name);
    if (c.method_code == 0)
      EXPECT_EQ(p, nullptr);
    else
    {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(std::abs(p->method_code()), c.method_code) << p->method_name();
    }
  }
}

// The degenerate figures of PROJ's own tests, which it refuses ("Must specify ellipsoid or
// sphere"): a = -1 and R = 0 for Mercator, b = 0, f = 1, e = 1 and e² = 1 for UTM; and those the
// constructors once made spheres of radius a, which PROJ refuses as well (degenerate_figures.csv of
// the projection tests): a negative, infinite or NaN inverse flattening, b above a, infinite or
// NaN, e² below 0 (however little) or above 1, a flattening of 2, and needles whose e² rounds to 1.
// No method the factory builds is made on any of them.
TEST(ProjectionFactory, DegenerateFiguresAreRefused)
{
  const double nan = std::nan("");
  const struct
  {
    const char* what;
    ellipsoid figure;
  } figures[] = {
      {"a = -1", ellipsoid(-1.0, 0.0)},
      {"R = 0", ellipsoid(0.0, 0.0)},
      {"b = 0", ellipsoid::from_semi_minor_axis(6378137.0, 0.0)},
      {"f = 1", ellipsoid(6378137.0, 1.0)},
      {"e = 1, e2 = 1", ellipsoid::from_eccentricity_squared(6378137.0, 1.0)},
      {"a = NaN", ellipsoid(nan, 298.257223563)},
      {"rf = -300", ellipsoid(6378137.0, -300.0)},
      {"rf = NaN", ellipsoid(6378137.0, nan)},
      {"b = 6400000", ellipsoid::from_semi_minor_axis(6378137.0, 6400000.0)},
      {"b = NaN", ellipsoid::from_semi_minor_axis(6378137.0, nan)},
      {"e2 = 1.5", ellipsoid::from_eccentricity_squared(6378137.0, 1.5)},
      {"e2 = -0.5", ellipsoid::from_eccentricity_squared(6378137.0, -0.5)},
      {"rf = inf", ellipsoid(6378137.0, std::numeric_limits<double>::infinity())},
      {"b = inf", ellipsoid::from_semi_minor_axis(6378137.0, std::numeric_limits<double>::infinity())},
      {"e2 = -1e-300", ellipsoid::from_eccentricity_squared(6378137.0, -1e-300)},
      {"rf = 0.5", ellipsoid(6378137.0, 0.5)},
      // Needles, whose squared eccentricity rounds to 1 (Cassini answered (-5.6e28, 8.5e30) m on the first).
      {"rf = 1 + 2^-52", ellipsoid(6378137.0, 1.0 + 0x1p-52)},
      {"b = 1e-300", ellipsoid::from_semi_minor_axis(6378137.0, 1e-300)},
      {"b = 0.04", ellipsoid::from_semi_minor_axis(6378137.0, 0.04)},
  };
  const unit_of_measure degree = unit_of_measure::degree();
  const unit_of_measure metre = unit_of_measure::metre();
  const unit_of_measure unity = unit_of_measure::unity();
  for (const name_case& c : method_cases())
  {
    if (c.method_code == 0)
      continue;
    SCOPED_TRACE(c.name);
    const parameter_list_t list = parameters(c.parameters);
    // The same parameters on WGS 84 make the projection.
    EXPECT_NE(projection_factory(datum_ellipsoid::wgs84(), c.name, list, degree, metre, unity).make(), nullptr);
    for (const auto& f : figures)
    {
      SCOPED_TRACE(f.what);
      EXPECT_EQ(projection_factory(datum_ellipsoid("degenerate", f.figure), c.name, list, degree, metre, unity).make(),
                nullptr);
    }
  }
}

// A scale factor of 0 or below is refused by cct ("Invalid value for k/k_0: it should be > 0", +k_0=0
// and -1), and one that is not finite gives no finite point there: no method that reads a scale
// factor is made with one. A method whose scale follows from other parameters (Mercator and the polar
// stereographic of variant B, the ellipsoidal equidistant cylindrical) reads none and ignores it, as
// it ignores any parameter it does not read. A positive one is taken.
TEST(ProjectionFactory, ScaleFactorsThatAreNoPositiveNumberAreRefused)
{
  const unit_of_measure degree = unit_of_measure::degree();
  const unit_of_measure metre = unit_of_measure::metre();
  const unit_of_measure unity = unit_of_measure::unity();
  for (const name_case& c : method_cases())
  {
    if (c.method_code == 0)
      continue;
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& p : c.parameters)
      if (p.first != "scale_factor")
        pairs.push_back(p);
    const auto make = [&](const char* k) {
      auto with_scale = pairs;
      with_scale.emplace_back("scale_factor", k);
      return projection_factory(datum_ellipsoid::wgs84(), c.name, parameters(with_scale), degree, metre, unity).make();
    };
    const std::unique_ptr<map_projection> half = make("0.5");
    ASSERT_NE(half, nullptr);
    const bool reads_scale = half->scale_factor() == 0.5;
    for (const char* k : {"0", "-0", "-1", "-0.9996", "nan", "inf", "-inf"})
    {
      SCOPED_TRACE(k);
      EXPECT_EQ(make(k) == nullptr, reads_scale);
    }
    EXPECT_NE(make("1e-300"), nullptr);
  }
}

TEST(ProjectionFactory, ZeroMercatorIsPseudoOnlyOnTheSphere)
{
  const parameter_list_t list =
      parameters({{"central_meridian", "0"}, {"scale_factor", "1"}, {"false_easting", "0"}, {"false_northing", "0"}});
  projection_factory factory(datum_ellipsoid::wgs84(), "Mercator_1SP", list, unit_of_measure::degree(),
                             unit_of_measure::metre(), unit_of_measure::unity());
  EXPECT_EQ(factory.make()->method_code(), 9804);
  factory.set_pseudo_hint(true);
  EXPECT_EQ(factory.make()->method_code(), 1024);
}

TEST(ProjectionFactory, ParametersAreConvertedWithTheirOwnOrTheDefaultUnits)
{
  parameter_list_t list = parameters({{"central_meridian", "9"},
                                      {"latitude_of_origin", "0"},
                                      {"scale_factor", "0.9996"},
                                      {"false_easting", "1640416.67"},
                                      {"false_northing", "garbage"}});
  // The false easting in US survey feet by the system's unit; the meridian in grads by its own.
  list[0].unit = unit_of_measure("grad", "gon", 2, 0.015707963267948967, 9105);
  const unit_of_measure us_foot = unit_of_measure::us_survey_foot();
  projection_factory factory(datum_ellipsoid::wgs84(), "Transverse_Mercator", list, unit_of_measure::degree(), us_foot,
                             unit_of_measure::unity());
  EXPECT_NEAR(factory.origin().x, 9 * 0.015707963267948967, 1e-15);
  EXPECT_NEAR(factory.false_origin().x, 1640416.67 * 0.304800609601219, 1e-6);
  EXPECT_EQ(factory.false_origin().y, 0.0); // no number reads as 0
  EXPECT_DOUBLE_EQ(factory.scale(), 0.9996);
  EXPECT_EQ(factory.length("absent"), 0.0);
  EXPECT_EQ(factory.variant_letter(), "");
  projection_factory polar(datum_ellipsoid::wgs84(), "Polar Stereographic (variant B)", list, unit_of_measure::degree(),
                           us_foot, unit_of_measure::unity());
  EXPECT_EQ(polar.variant_letter(), "b");
}

// Westings and southings: a south-orientated grid with false easting F puts the natural origin at
// westing F, and a point east of the meridian has a smaller westing (TransverseMercatorProj gives
// x = 111289.9 m for 1 degree east on the equator of WGS 84 with k0 = 1).
TEST(ProjectionFactory, SouthOrientatedTransverseMercatorCountsWestAndSouth)
{
  const parameter_list_t list = parameters({{"central_meridian", "21"},
                                            {"latitude_of_origin", "0"},
                                            {"scale_factor", "1"},
                                            {"false_easting", "0"},
                                            {"false_northing", "0"}});
  projection_factory factory(datum_ellipsoid::wgs84(), "Transverse_Mercator_South_Orientated", list,
                             unit_of_measure::degree(), unit_of_measure::metre(), unit_of_measure::unity());
  const std::unique_ptr<map_projection> p = factory.make();
  ASSERT_NE(p, nullptr);
  const vertex3d at = p->apply({22 * factory_deg, -1 * factory_deg, 0.0});
  EXPECT_LT(at.x, 0.0);
  EXPECT_GT(at.y, 0.0);
}
