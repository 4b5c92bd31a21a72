// Rotation and attitude matrices against their closed forms.
#include <gtest/gtest.h>

#include <cmath>

#include "libraries/geodesy/chart/RotMat3D.h"

namespace
{
void ExpectMatrix(const CRotMat3D& a, const double (&e)[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a.m[i][j], e[i][j], 1e-12) << i << "," << j;
}
} // namespace

TEST(RotMat3D, AxisRotations)
{
    CRotMat3D a;
    a.SetAxisRotation(1, 90.0, false);
    ExpectMatrix(a, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}});
    CRotMat3D b;
    b.SetAxisRotation(-1, 90.0, false);
    a.Transpose();
    EXPECT_TRUE(a.IsEqual(b));
    for (int axis : {4, -4, 0})
    {
        a.SetAxisRotation(axis, 30.0, false);
        EXPECT_TRUE(a.IsEqual(CRotMat3D()));
    }
    a.SetAxisRotation(2, 0.0, false);
    EXPECT_TRUE(a.IsEqual(CRotMat3D()));
}

TEST(AttMat3D, OrdersAgreeWithTheirClosedFormsAndAreRotations)
{
    const double r = 0.3, p = -0.2, h = 2.1;
    const double sr = std::sin(r), cr = std::cos(r), sp = std::sin(p), cp = std::cos(p), sh = std::sin(h),
                 ch = std::cos(h);
    CAttMat3D a0(r, p, h, 0, true);
    ExpectMatrix(a0, {{sh * sp * sr + ch * cr, sh * cp, ch * sr - sh * sp * cr},
                      {ch * sp * sr - sh * cr, ch * cp, -sh * sr - ch * sp * cr},
                      {-cp * sr, sp, cp * cr}});
    for (int order = 0; order < 4; ++order)
    {
        CAttMat3D a(r * 57.29577951308232, p * 57.29577951308232, h * 57.29577951308232, order, false);
        EXPECT_NEAR(a.m[2][2], cp * cr, 1e-12) << order;
        CRotMat3D t = a;
        t.Transpose();
        CRotMat3D product;
        product.Multiply(a, t);
        EXPECT_TRUE(product.IsEqual(CRotMat3D())) << order;
    }
    // Heading turns the y axis towards +x.
    double x = 0, y = 1, z = 0;
    CAttMat3D(0, 0, h, 0, true).Apply(x, y, z);
    EXPECT_NEAR(x, sh, 1e-12);
    EXPECT_NEAR(y, ch, 1e-12);
    EXPECT_NEAR(z, 0, 1e-12);
    CAttMat3D unchanged(r, p, h, 0, true);
    unchanged.SetAttitude(0, 0, 0, 4, true);
    EXPECT_TRUE(unchanged.IsEqual(a0));
}
