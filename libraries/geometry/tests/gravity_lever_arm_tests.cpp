/*
 * Compares normal gravity, the Fresnel integrals and lever arm corrections with reference values
 * and with one another. The gravity formulas run through one table of cases. The lever arm tests
 * take LeverArmHeightChange as their base: they check it on simple arms first, then expect the
 * functions that add, subtract, remove or apply an arm to agree with it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "libraries/core/Fresnel.h"
#include "libraries/geometry/LeverArm.h"
#include "libraries/geometry/NormalGravity.h"

namespace
{
TEST(NormalGravity, ReferenceValuesAtEquatorPoleAndMidLatitude)
{
    struct Case
    {
        const char* name;
        // The lambdas hide further parameters, such as the height, so that all four formulas fit
        // one pointer type.
        double (*g)(double);
        double equator, pole;
    };
    const Case cases[] = {
        {"1967", [](double l) { return NormalGravity1967(l); }, 9.78031846, 9.83218},
        {"1930", [](double l) { return NormalGravity1930(l); }, 9.78049, 9.8322131},
        {"GRS80", [](double l) { return NormalGravityGRS80(l); }, 9.7803267714, 9.8321864},
        {"WGS84", [](double l) { return NormalGravityWGS84(l, 0.0); }, 9.7803253359, 9.8321849},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.equator, c.g(0.0), 1e-10);
        EXPECT_NEAR(c.pole, c.g(90.0), 1e-5);
        // Gravity depends on the distance from the equator, not on the hemisphere.
        EXPECT_NEAR(c.g(45.0), c.g(-45.0), 1e-12);
    }
    EXPECT_NEAR(9.780318, UnescoGravity(0.0), 1e-12);
    EXPECT_NEAR(9.80619, UnescoGravity(45.0), 1e-5);
    EXPECT_NEAR(9.8061978, NormalGravityWGS84(45.0, 0.0), 1e-7);
    EXPECT_NEAR(9.8031129, NormalGravityWGS84(45.0, 1000.0), 1e-7);
    // With true as second argument the latitude is in radians; 0.7853981634 is 45 degrees.
    EXPECT_NEAR(UnescoGravity(45.0), UnescoGravity(0.7853981634, true), 1e-9);
    EXPECT_NEAR(NormalGravity1967(45.0), NormalGravity1967(0.7853981634, true), 1e-9);
}

TEST(NormalGravity, SomiglianaWithWgs84ValuesMatchesTheWgs84Formula)
{
    // The heights include one below zero, so the height term is compared in both directions.
    for (double lat : {-90.0, -30.0, 0.0, 12.5, 45.0, 77.0, 90.0})
        for (double h : {0.0, -50.0, 1000.0, 9000.0})
            EXPECT_NEAR(NormalGravityWGS84(lat, h),
                        NormalGravitySomigliana(lat, h, 6378137.0, 298.257223563, 9.7803253359, 9.8321849378), 1e-9)
                << lat << " " << h;
}

TEST(Fresnel, ClothoidIntegralsAtReferencePoints)
{
    // Starting at 1 shows that the call really writes both zeros.
    double c = 1, s = 1;
    FresnelIntegrals(0.0, c, s);
    EXPECT_EQ(0.0, c);
    EXPECT_EQ(0.0, s);
    FresnelIntegrals(1.6, c, s);
    EXPECT_NEAR(0.36546, c, 1e-5);
    EXPECT_NEAR(0.63889, s, 1e-5);
    double cm, sm;
    FresnelIntegrals(-1.6, cm, sm);
    // Both integrals are odd functions, and the match must be exact, not just close.
    EXPECT_EQ(-c, cm);
    EXPECT_EQ(-s, sm);
}

TEST(LeverArm, HeightChangeByRotationOrder)
{
    const sLeverArm down{0, 0, -2}, forward{5, 0, 0}, any{1.5, -2, 3};
    for (int order : {0, 1})
    {
        EXPECT_EQ(0.0, LeverArmHeightChange(any, 0, 0, order));
        // A vertical arm of -2 tilted by 10 degrees reaches only -1.97, a change of about 0.03.
        // With a single angle set, both rotation orders agree.
        EXPECT_NEAR(-2 * std::cos(10 * M_PI / 180) + 2, LeverArmHeightChange(down, 10, 0, order), 1e-12);
        EXPECT_NEAR(-5 * std::sin(3 * M_PI / 180), LeverArmHeightChange(forward, 0, 3, order), 1e-12);
    }
    // Once both angles are set, the order of the rotations matters.
    EXPECT_NE(LeverArmHeightChange(any, 5, 7, 0), LeverArmHeightChange(any, 5, 7, 1));
    EXPECT_EQ(0.0, LeverArmHeightChange(any, 5, 7, 2));
    double d = LeverArmHeightChangeDifference(any, 5, 7, 1, 2, 0);
    EXPECT_NEAR(10.0 - d - 0.5, SubtractLeverArmHeightChange(any, 5, 7, 10.0, 1, 2, 0.5, 0), 1e-12);
    EXPECT_NEAR(10.0 + d, AddLeverArmHeightChange(any, 5, 7, 10.0, 1, 2, 0.5, 0), 1e-12);
}

TEST(LeverArm, RemoveAndApplyAndVerticalArms)
{
    const sLeverArm arm{1, 2, 3};
    // Without rotation only the arm's third value counts: 10 - 3 = 7. The flag turns the sign, and
    // applying mirrors removing.
    EXPECT_EQ(7.0, RemoveLeverArmHeight(arm, 10, true, 0, 0, 0));
    EXPECT_EQ(13.0, RemoveLeverArmHeight(arm, 10, false, 0, 0, 0));
    EXPECT_EQ(13.0, ApplyLeverArmHeight(arm, 10, true, 0, 0, 0));
    double dz = LeverArmHeightChange(arm, 4, 5, 1);
    // Removing with true and applying with false are the same step.
    EXPECT_NEAR(10 - dz - 3, RemoveLeverArmHeight(arm, 10, true, 4, 5, 1), 1e-12);
    EXPECT_NEAR(10 - dz - 3, ApplyLeverArmHeight(arm, 10, false, 4, 5, 1), 1e-12);

    // 10 * cos(10 degrees) - 10 is about -0.1519. The reverse conversion divides by the cosine,
    // giving 10.1543, and a false flag makes the result negative.
    EXPECT_NEAR(-0.1519, VerticalArmLengthChange(10, 10, 0), 1e-4);
    EXPECT_EQ(0.0, VerticalArmLengthChange(10, 0, 0));
    EXPECT_NEAR(9.8481, TiltedToVertical(10, true, 10, 0), 1e-4);
    EXPECT_NEAR(-9.8481, TiltedToVertical(10, false, 10, 0), 1e-4);
    EXPECT_NEAR(10.1543, VerticalToTilted(10, true, 10, 0), 1e-4);
    EXPECT_NEAR(-10.1543, VerticalToTilted(10, false, 10, 0), 1e-4);
    EXPECT_NEAR(VerticalArmLengthChange(10, 10, 0) - VerticalArmLengthChange(10, 0, 5),
                VerticalArmLengthChangeDifference(10, 10, 0, 0, 5), 1e-12);
}
} // namespace
