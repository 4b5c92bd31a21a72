// The older transform chain: shifts, attitude steps, chains and their inverses.
#include <gtest/gtest.h>

#include "libraries/geodesy/chart/GeoOld.h"

using namespace Rux::GeoOld;

namespace geo_old_test
{
CShiftTransform Shift(double dx, double dy, double dz)
{
    CShiftTransform s;
    s.dx = dx;
    s.dy = dy;
    s.dz = dz;
    return s;
}

void ExpectPoint(const sPoint3D& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
    EXPECT_NEAR(p.z, z, 1e-12);
}
} // namespace geo_old_test
using namespace geo_old_test;

TEST(GeoOld, StepsAndChains)
{
    sPoint3D out;
    CCombinedTransform empty;
    ExpectPoint(empty.Apply(out, {1, 2, 3}), 1, 2, 3);

    // Invert flips the direction and returns the new state: true after the first call, false after
    // the second. The shift therefore runs forward again below, and (1, 2, 3) becomes (11, 22,
    // 33).
    CShiftTransform a = Shift(10, 20, 30);
    EXPECT_TRUE(a.Invert());
    EXPECT_FALSE(a.Invert());
    ExpectPoint(a.Apply(out, {1, 2, 3}), 11, 22, 33);

    // Inverted, a chain of a then b applies -b then -a.
    const CShiftTransform b = Shift(1, -1, 0.5);
    CCombinedTransform chain;
    chain.Add(a, true);
    chain.Add(b, true);
    sPoint3D forward;
    chain.Apply(forward, {5, 5, 5});
    // Both shifts add up: 5 + 10 + 1, 5 + 20 - 1 and 5 + 30 + 0.5.
    ExpectPoint(forward, 16, 24, 35.5);
    chain.Invert();
    ExpectPoint(chain.Apply(out, forward), 5, 5, 5);
    ASSERT_EQ(chain.inverse.size(), 2u);
    // The value 1.0 is b's dx, where a's would be 10, so the last step added heads the inverse
    // list.
    EXPECT_DOUBLE_EQ(static_cast<const CShiftTransform&>(*chain.inverse[0]).dx, 1.0);

    // The emergency-hoist use: rotate first, shift second.
    CAttitudeTransform attitude;
    attitude.heading = 90.0;
    CCombinedTransform place;
    // The order of the Adds matters. Heading 90 takes (0, 10, 0) to (10, 0, 0), and the shift then
    // gives (1010, 2000, 0); shifting first would turn the offset as well.
    place.Add(attitude, false);
    place.Add(Shift(1000, 2000, 0), false);
    ExpectPoint(place.Apply(out, {0, 10, 0}), 1010, 2000, 0);
    attitude.Invert();
    ExpectPoint(attitude.Apply(out, {0, 10, 0}), 0, 10, 0);
}

TEST(GeoOld, ClonesAreIndependent)
{
    CCombinedTransform chain;
    chain.Add(Shift(1, 2, 3), true);
    std::unique_ptr<CTransform> copy = chain.Clone();
    // Inverting the copy must not reach the original, which still adds (1, 2, 3).
    copy->Invert();
    sPoint3D out;
    ExpectPoint(chain.Apply(out, {0, 0, 0}), 1, 2, 3);
    ExpectPoint(copy->Apply(out, {0, 0, 0}), -1, -2, -3);
    // The chain has to own its steps, since it is applied again after the copy is destroyed.
    copy.reset();
    ExpectPoint(chain.Apply(out, {0, 0, 0}), 1, 2, 3);
}
