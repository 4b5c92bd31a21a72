// Molodensky shifts and the geographic transformation operation, against testdata/molodensky_reference.sh.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libraries/geo2/operations/molodensky.h"
#include "libraries/geo2/operations/transformation_geo_operation.h"

namespace Rux::geo2
{
namespace
{

// The arguments are the semi-major axis in metres and the inverse flattening, where 0 stands for a
// sphere. The second figure is 251 m larger at the equator, so heights change even where the
// translation contributes little.
const ellipsoid wgs84_figure(6378137.0, 298.257223563);
const ellipsoid international_figure(6378388.0, 297.0);
const vertex3d epsg_translation{84.87, 96.49, 116.95};

// Puts longitude first, converts both angles for apply(), which works in radians, and leaves the
// height in metres.
vertex3d radians_of(double lon, double lat, double h)
{
  return {lon / degrees_per_radian, lat / degrees_per_radian, h};
}

struct molodensky_case
{
  const char* name;
  bool abridged;
  // A reverse row is still built from WGS 84 to international and then inverted, so its input lies
  // on the international figure.
  bool reverse;
  vertex3d in; // degrees, metres
  vertex3d expected;
};

TEST(Molodensky, EpsgExampleBothFormsBothWays)
{
  const molodensky_case cases[] = {
      {"forward standard", false, false, {2.12955, 53.80939444, 73}, {2.1309658429, 53.8101570560, 28.0213552851}},
      {"forward abridged", true, false, {2.12955, 53.80939444, 73}, {2.1309658590, 53.8101562748, 28.0908277774}},
      {"reverse standard",
       false,
       true,
       {2.13096584, 53.81015706, 28.021},
       {2.1295500635, 53.8093944446, 72.9928124836}},
      {"reverse abridged", true, true, {2.13096586, 53.81015627, 28.091}, {2.1295500773, 53.8093944446, 72.9930431687}},
  };
  for (const molodensky_case& c : cases)
  {
    std::unique_ptr<transform> t;
    if (c.abridged)
      t = std::make_unique<molodensky_abridged>(wgs84_figure, international_figure, epsg_translation);
    else
      t = std::make_unique<molodensky>(wgs84_figure, international_figure, epsg_translation);
    // The inverse is complete before the assignment destroys the forward object it was made from.
    if (c.reverse)
      t = t->inverse();
    const vertex3d r = t->apply(radians_of(c.in.x, c.in.y, c.in.z));
    // A tolerance of 1e-9 degree is about 0.1 mm on the ground.
    EXPECT_NEAR(r.x * degrees_per_radian, c.expected.x, 1e-9) << c.name;
    EXPECT_NEAR(r.y * degrees_per_radian, c.expected.y, 1e-9) << c.name;
    EXPECT_NEAR(r.z, c.expected.z, 1e-3) << c.name;
  }
}

// At a pole the cosine of the latitude vanishes, and the longitude shift would divide by it. Along
// meridian 0 the 84.87 m x translation moves the point about 0.00076 degree off the pole. The
// height falls by about 42.7 m: 116.95 m from z, less the roughly 159.6 m by which the polar
// radius grows.
TEST(Molodensky, PoleAndSphereGiveFiniteResults)
{
  molodensky standard(wgs84_figure, international_figure, epsg_translation);
  molodensky_abridged abridged(wgs84_figure, international_figure, epsg_translation);
  molodensky_abridged averaged(wgs84_figure, international_figure, epsg_translation, true);
  const struct
  {
    const transform* t;
    double lat;
    double h;
  } poles[] = {{&standard, 89.9992401679, 57.3145548651}, {&abridged, 89.9992401560, 57.3145548651}};
  for (const auto& p : poles)
  {
    const vertex3d r = p.t->apply(radians_of(0, 90, 100));
    EXPECT_EQ(r.x, 0.0); // no longitude shift where the meridians meet
    EXPECT_NEAR(r.y * degrees_per_radian, p.lat, 2e-8);
    EXPECT_NEAR(r.z, p.h, 1e-3);
  }
  const vertex3d r = averaged.apply(radians_of(0, -90, 100));
  EXPECT_EQ(r.x, 0.0);
  EXPECT_TRUE(std::isfinite(r.y) && std::isfinite(r.z));
  // Same figure, translation along x: the point on the x axis rises by 100 m.
  const ellipsoid sphere(6371000.0, 0.0);
  for (const ellipsoid& e : {wgs84_figure, sphere})
  {
    molodensky m(e, e, {100, 0, 0});
    const vertex3d r = m.apply({0, 0, 0});
    EXPECT_NEAR(r.x, 0.0, 1e-15);
    EXPECT_NEAR(r.y, 0.0, 1e-15);
    EXPECT_NEAR(r.z, 100.0, 1e-9);
    // This latitude is the double nearest to a quarter turn. Its cosine is about 6e-17, not zero,
    // so a test for exact zero would miss it.
    EXPECT_TRUE(std::isfinite(m.apply({1, 1.5707963267948966, 0}).y));
  }
}

TEST(Molodensky, NullShiftInverseAndCodes)
{
  molodensky_abridged none(wgs84_figure, wgs84_figure, {0, 0, 0}, true);
  EXPECT_TRUE(none.is_null());
  const vertex3d p = radians_of(10, 50, 20);
  // The results are compared bit for bit, so a null shift may not leave even a rounding residue,
  // also with averaging on.
  const vertex3d r = none.apply(p);
  EXPECT_EQ(r.x, p.x);
  EXPECT_EQ(r.y, p.y);
  EXPECT_EQ(r.z, p.z);
  std::unique_ptr<transform> inv(none.inverse());
  // The cast to a reference throws if the inverse has another type, so this checks the type as
  // well as the flag.
  EXPECT_TRUE(dynamic_cast<molodensky_abridged&>(*inv).averaged);
  molodensky m(wgs84_figure, international_figure, epsg_translation);
  EXPECT_FALSE(m.is_null());
  EXPECT_EQ(m.method_code(), 9604);
  EXPECT_EQ(none.method_code(), 9605);
  EXPECT_EQ(m.tag(), make_tag('f', 's', 'm', 'o'));
  EXPECT_EQ(m.source_kind(), 274);
}

// Counts its calls and throws on the first one.
class flaky_shift : public transform
{
public:
  vertex3d apply(const vertex3d& p) const override
  {
    // The count rises before the throw, so the failed call is counted and the next one succeeds.
    if (calls++ == 0)
      throw geo_error("flaky");
    return {p.x + 1e-6, p.y, p.z + 1.0};
  }
  // A clone carries the count along, while an inverse starts at zero and will throw on its first
  // use.
  std::unique_ptr<transform> clone() const override { return std::make_unique<flaky_shift>(*this); }
  std::unique_ptr<transform> inverse() const override { return std::make_unique<flaky_shift>(); }
  const std::type_info& target_type() const override { return typeid(flaky_shift); }

  mutable int calls = 0;
};

TEST(GeographicOperation, CachesOneResultAndRecomputesAfterAFailure)
{
  auto owned = std::make_unique<flaky_shift>();
  // Ownership moves into the operation, so this pointer stays valid as long as op lives and shows
  // how often the transform really ran.
  const flaky_shift* shift = owned.get();
  transformation_geo_operation op(std::move(owned));
  const coordinate in("", -1, 274, {0.1, 0.2, 3.0});
  // The failed call must not mark the input as cached, or the next forward would return a result
  // that was never computed.
  EXPECT_THROW(op.forward(in), geo_error);
  const coordinate out = op.forward(in);
  EXPECT_EQ(shift->calls, 2);
  EXPECT_NEAR(out.point.z, 4.0, 1e-12);
  op.forward(in);
  EXPECT_EQ(shift->calls, 2); // the same point is answered from the cache
}

TEST(GeographicOperation, MolodenskyForwardThenReverseAndEmptyOperation)
{
  transformation_geo_operation op(std::make_unique<molodensky>(wgs84_figure, international_figure, epsg_translation));
  const coordinate in("", -1, 274, radians_of(2.12955, 53.80939444, 73));
  // Cloned before the first forward, so the copy has no result in its cache and must compute the
  // reverse.
  std::unique_ptr<operation> other(op.clone());
  const coordinate out = op.forward(in);
  EXPECT_NEAR(out.point.y * degrees_per_radian, 53.8101570560, 1e-9);
  // The same operation answers its own result from the cache; a fresh copy computes the reverse.
  EXPECT_EQ(op.reverse(out).point.z, in.point.z);
  const coordinate back = other->reverse(out);
  EXPECT_NEAR(back.point.x, in.point.x, 1e-8);
  EXPECT_NEAR(back.point.y, in.point.y, 1e-8);
  EXPECT_NE(back.point.z, in.point.z); // not an exact inverse
  EXPECT_NEAR(back.point.z, in.point.z, 0.05);

  // An operation without a transform can be built and cloned; the error comes when it is used.
  transformation_geo_operation empty(nullptr);
  std::unique_ptr<operation> copy(empty.clone());
  EXPECT_THROW(copy->forward(in), invalid_transformation);
  EXPECT_THROW(copy->reverse(in), invalid_transformation);
}

} // namespace
} // namespace Rux::geo2
