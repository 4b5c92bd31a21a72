// Geographic offset and Molodensky definitions; expected values from testdata/geographic_offset_reference.sh
// and the operations' molodensky_reference.sh.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libraries/geo2/operations/molodensky.h"
#include "libraries/geo2/operations/transformation_geo_operation.h"
#include "libraries/geo2/transformations/geographic_transformation.h"

namespace Rux::geo2
{
namespace
{

// One arc second in radians, π / 648000.
constexpr double arc_second = 4.84813681109536e-6;

// The arguments are the semi-major axis in metres and the inverse flattening.
const datum_ellipsoid wgs84_item("WGS 84", 6378137.0, 298.257223563);
const datum_ellipsoid international_item("International 1924", 6378388.0, 297.0);

TEST(GeographicTransformation, OffsetsAgainstCct)
{
  // Shifts are in arc seconds and metres, points in degrees and metres. In the first row 0.28 /
  // 3600 = 0.0000778, which takes -5.5 to -5.4999222. A zero height shift selects the
  // two-dimensional method and its code, a non-zero one the three-dimensional method.
  const struct
  {
    double dlon_s, dlat_s, dh;
    vertex3d in;       // degrees
    vertex3d expected; // degrees
    int32_t code;
    const char* name;
  } rows[] = {
      {0.28, -5.86, 0.0, {-5.5, 52.0, 0}, {-5.499922222222, 51.998372222222, 0}, 9619, "Geographic2D Offsets"},
      {-2.25, 1.5, 44.5, {12.25, -33.75, 100}, {12.249375, -33.749583333333, 144.5}, 9660, "Geographic3D Offsets"},
  };
  for (const auto& r : rows)
  {
    // The definition takes its angular offsets in radians.
    transformation_geographic def(r.dlon_s * arc_second, r.dlat_s * arc_second, r.dh);
    EXPECT_EQ(def.method_code(), r.code);
    EXPECT_EQ(def.variant_name(), r.name);
    std::unique_ptr<transform> t(def.create_transform());
    EXPECT_EQ(t->method_code(), r.code);
    EXPECT_EQ(t->method_name(), r.name);
    std::unique_ptr<operation> op(def.create_operation());
    // The operation works on radians too, so the degrees of the table are converted on the way in
    // and back on the way out.
    const coordinate in("", -1, 274, {r.in.x / degrees_per_radian, r.in.y / degrees_per_radian, r.in.z});
    const coordinate out = op->forward(in);
    // 1e-11 degrees is about a micrometre on the ground.
    EXPECT_NEAR(out.point.x * degrees_per_radian, r.expected.x, 1e-11);
    EXPECT_NEAR(out.point.y * degrees_per_radian, r.expected.y, 1e-11);
    EXPECT_NEAR(out.point.z, r.expected.z, 1e-9);
  }
}

TEST(GeographicTransformation, IdentityRuleAndVariants)
{
  // The refined flag turns variant 2 into variant 3, but code, name and built class stay those of
  // the abridged method.
  const struct
  {
    bool abridged, refined;
    int32_t variant, code;
    const char* name;
    const std::type_info* built;
  } rows[] = {{false, false, 1, 9604, "Molodensky", &typeid(molodensky)},
              {true, false, 2, 9605, "Abridged Molodensky", &typeid(molodensky_abridged)},
              {true, true, 3, 9605, "Abridged Molodensky", &typeid(molodensky_abridged)}};
  for (const auto& r : rows)
  {
    transformation_geographic def(wgs84_item, international_item, 84.87, 96.49, 116.95, r.abridged, r.refined);
    EXPECT_EQ(def.transformation_variant(), r.variant);
    EXPECT_EQ(def.method_code(), r.code);
    EXPECT_EQ(def.variant_name(), r.name);
    EXPECT_EQ(def.built_kind(), 7);
    std::unique_ptr<transform> t(def.create_transform());
    // typeid of a reference to a polymorphic object gives its dynamic type; applied to the pointer
    // it would give just the static one.
    const transform& built = *t;
    EXPECT_EQ(typeid(built), *r.built);
    // The same ellipsoid on both sides and no shift must give an identity, whichever variant was
    // asked for.
    transformation_geographic none(wgs84_item, wgs84_item, 0.0, 0.0, 0.0, r.abridged, r.refined);
    EXPECT_TRUE(none.is_identity());
    std::unique_ptr<transform> id(none.create_transform());
    const transform& same = *id;
    EXPECT_EQ(typeid(same), typeid(identity));
  }
  transformation_geographic zero(0.0, 0.0, 0.0);
  EXPECT_TRUE(zero.is_identity());
  transformation_geographic unknown(wgs84_item, international_item, 1.0, 2.0, 3.0, true, false);
  // A variant outside the known ones loses its code and name, yet a transform is still built, here
  // the abridged one.
  unknown.variant = 7;
  EXPECT_EQ(unknown.method_code(), -1);
  EXPECT_EQ(unknown.variant_name(), "unknown transformation");
  std::unique_ptr<transform> t(unknown.create_transform());
  const transform& built = *t;
  EXPECT_EQ(typeid(built), typeid(molodensky_abridged));
}

TEST(GeographicTransformation, ReverseSwapsAndTwiceRestores)
{
  transformation_geographic def(wgs84_item, international_item, 84.87, 96.49, 116.95, false, false);
  def.set_scale(1.5, false);
  // Saved beforehand because reverse exchanges the scale with its reciprocal.
  const double reciprocal = def.scale_reciprocal;
  def.reverse();
  EXPECT_EQ(def.source_ellipsoid.a, 6378388.0);
  EXPECT_EQ(def.target_ellipsoid.a, 6378137.0);
  EXPECT_EQ(def.dx, -84.87);
  EXPECT_EQ(def.dz, -116.95);
  EXPECT_EQ(def.scale, reciprocal);
  // The reversed definition builds the Molodensky shift back to WGS 84 (cct, swapped parameters).
  std::unique_ptr<transform> t(def.create_transform());
  // The input is on the International ellipsoid now, in radians and metres. The result is held to
  // 1e-9 degrees but to 1 mm in height.
  const vertex3d r = t->apply({2.13096584 / degrees_per_radian, 53.81015706 / degrees_per_radian, 28.021});
  EXPECT_NEAR(r.x * degrees_per_radian, 2.1295500635, 1e-9);
  EXPECT_NEAR(r.y * degrees_per_radian, 53.8093944446, 1e-9);
  EXPECT_NEAR(r.z, 72.9928124836, 1e-3);
  // A second reversal must restore the values exactly, so the comparisons allow no tolerance, not
  // even for the scale.
  def.reverse();
  EXPECT_EQ(def.source_ellipsoid.a, 6378137.0);
  EXPECT_EQ(def.dx, 84.87);
  EXPECT_EQ(def.scale, 1.5);
}

} // namespace
} // namespace Rux::geo2
