// Attitude angles extracted from matrices and moved between rotation orders,
// checked by rebuilding the matrices the python compositions give.
#include <gtest/gtest.h>

#include <cmath>

#include "libraries/geodesy/chart/AttitudeAngles.h"
#include "libraries/geodesy/chart/tests/attitude_reference_rows.h"

namespace attitude_angles_test
{
CRotMat3D FromRow(const AttitudeRow& r)
{
    CRotMat3D m;
    m.SetFromArray(r.m);
    return m;
}

// Within the range of a unique regular solution.
bool Regular(const AttitudeRow& r)
{
    // The middle factor of the product decides where the angles become singular: pitch in orders 0
    // and 2, roll in orders 1 and 3. Keeping that angle within 89 degrees of zero also picks one
    // of the two solutions.
    return r.order == 0 || r.order == 2 ? std::fabs(r.pitch) < 89.0 : std::fabs(r.roll) < 89.0;
}
} // namespace attitude_angles_test
using namespace attitude_angles_test;

TEST(AttitudeAngles, ExtractionRoundTripsInAllFourOrders)
{
    for (const AttitudeRow& row : kAttitudeRows)
    {
        if (!Regular(row))
            continue;
        SCOPED_TRACE(testing::Message() << row.roll << " " << row.pitch << " " << row.heading << " order "
                                        << row.order);
        CAttMat3D a;
        a.SetFromArray(row.m);
        double r = 0, p = 0, h = 0;
        // The heading passed in matters only at a singularity, and those rows were skipped, so
        // starting from 0 is enough.
        a.GetAttitude(r, p, h, row.order, false);
        EXPECT_NEAR(r, row.roll, 1e-9);
        EXPECT_NEAR(p, row.pitch, 1e-9);
        EXPECT_NEAR(h, row.heading, 1e-9);
        CAttMat3D t;
        t.SetTransposeOf(a);
        r = p = h = 0;
        t.GetAttitudeTransposed(r, p, h, row.order, false);
        EXPECT_NEAR(r, row.roll, 1e-9);
        EXPECT_NEAR(h, row.heading, 1e-9);
    }
}

TEST(AttitudeAngles, GimbalLockKeepsTheGivenHeading)
{
    // Order 0 with the pitch at 90 degrees: the roll absorbs the rest.
    CAttMat3D a(10.0, 90.0, 40.0, 0, false);
    double r = 0, p = 0, h = 25.0;
    // At pitch 90 only heading minus roll is fixed by the matrix, here 40 - 10 = 30. With the
    // heading held at 25 the roll must come out as -5, and the rebuilt matrix is still the same.
    a.GetAttitude(r, p, h, 0, false);
    EXPECT_DOUBLE_EQ(p, 90.0);
    EXPECT_DOUBLE_EQ(h, 25.0);
    CAttMat3D back(r, p, h, 0, false);
    EXPECT_TRUE(back.IsEqual(a));
    for (int order = 1; order < 4; ++order)
    {
        SCOPED_TRACE(order);
        // Puts the middle angle of each order at a right angle, with both signs covered: roll -90
        // for order 1, pitch -90 for order 2, roll 90 for order 3.
        const double roll = order == 2 ? 15.0 : (order == 1 ? -90.0 : 90.0);
        const double pitch = order == 2 ? -90.0 : 20.0;
        CAttMat3D m(roll, pitch, 60.0, order, false);
        double rr = 0, pp = 0, hh = 60.0;
        m.GetAttitude(rr, pp, hh, order, false);
        // The matrix is compared, not the angles, since at a singularity many roll, pitch and
        // heading triples give the same one.
        EXPECT_TRUE(CAttMat3D(rr, pp, hh, order, false).IsEqual(m));
    }
}

TEST(AttitudeAngles, HeadingReferenceChoosesTheSolution)
{
    CAttMat3D a(5.0, 10.0, 30.0, 0, false);
    struct Case
    {
        double reference;
        bool alternative;
    };
    // The headings that fit are 30 and 210. Reference 209 is 1 degree from 210, so the alternative
    // wins; 120 is 90 degrees from both, and the tie keeps 30.
    for (const Case& c : {Case{30.0 + 179.0, true}, Case{30.0 + 90.0, false}, Case{30.0, false}})
    {
        SCOPED_TRACE(c.reference);
        double r = 0, p = 0, h = 0;
        a.GetAttitudeNear(r, p, h, c.reference, 0, false);
        EXPECT_NEAR(h, c.alternative ? 210.0 : 30.0, 1e-9);
        EXPECT_TRUE(CAttMat3D(r, p, h, 0, false).IsEqual(a));
    }
}

TEST(AttitudeAngles, OrderConversionsKeepTheMatrix)
{
    for (const AttitudeRow& row : kAttitudeRows)
        for (int to = 0; to < 4; ++to)
        {
            SCOPED_TRACE(testing::Message()
                         << row.roll << " " << row.pitch << " " << row.heading << " " << row.order << "->" << to);
            double r = row.roll, p = row.pitch, h = row.heading;
            ConvertAttitudeOrder(r, p, h, row.order, to, false);
            // Rows are not filtered by Regular here, because the matrix must survive the
            // conversion even where the angles are not unique.
            EXPECT_TRUE(CAttMat3D(r, p, h, to, false).IsEqual(FromRow(row)));
            double rn = row.roll, pn = row.pitch, hn = row.heading;
            ConvertAttitudeOrderNear(rn, pn, hn, row.heading, row.order, to, false);
            EXPECT_TRUE(CAttMat3D(rn, pn, hn, to, false).IsEqual(FromRow(row)));
        }
    // Equal orders change nothing, not even the unit.
    double r = 400.0, p = -200.0, h = 720.0;
    // The values lie outside the wrapped ranges so that any wrapping would show: 400 would come
    // back as 40.
    ConvertAttitudeOrder(r, p, h, 2, 2, false);
    EXPECT_EQ(r, 400.0);
    EXPECT_EQ(p, -200.0);
    EXPECT_EQ(h, 720.0);
}

TEST(AttitudeAngles, TiltPairKeepsTheVerticalAxis)
{
    struct Case
    {
        double r, p;
        int from, to;
    };
    for (const Case& c : {Case{0.4, -0.3, 1, 0}, Case{0.4, -0.3, 0, 1}, Case{-1.2, 0.7, 1, 0}, Case{1.0, 1.3, 0, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.p << " " << c.from << "->" << c.to);
        double r = c.r, p = c.p, h = 0.8;
        ConvertTiltPair(r, p, h, c.from, c.to, true);
        const CAttMat3D before(c.r, c.p, 0.8, c.from, true), after(r, p, h, c.to, true);
        // In orders 0 and 1 the heading factor stands leftmost and its third row is (0, 0, 1), so
        // the third row of the product depends on roll and pitch alone. That row is what the
        // conversion has to keep.
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(after.m[2][j], before.m[2][j], 1e-12) << j;
    }
    double r = 0.4, p = -0.3, h = 0.8;
    ConvertTiltPair(r, p, h, 2, 3, true);
    EXPECT_EQ(r, 0.4);

    double tilt, direction;
    // The identity has no tilt, and an upright axis leans in no direction, so only the tilt is
    // checked.
    GetTiltAndDirection(CAttMat3D(0, 0, 0, 0, true), tilt, direction, false);
    EXPECT_NEAR(tilt, 0.0, 1e-12);
    // Pitched 10 degrees: the body axis leans 10 degrees towards +y.
    GetTiltAndDirection(CAttMat3D(0, 10, 0, 0, false), tilt, direction, false);
    EXPECT_NEAR(tilt, 10.0, 1e-12);
    EXPECT_NEAR(direction, 0.0, 1e-12);
}

TEST(AttitudeAngles, WrapsAndAlternatives)
{
    // Each range includes just one of its ends: 360 becomes 0, while -180 becomes 180 and 180
    // itself stays.
    EXPECT_EQ(WrapDegrees360(360.0), 0.0);
    EXPECT_EQ(WrapDegrees360(-90.0), 270.0);
    EXPECT_EQ(WrapDegrees180(-180.0), 180.0);
    EXPECT_EQ(WrapDegrees180(190.0), -170.0);
    EXPECT_EQ(WrapRadiansPi(M_PI), M_PI);
    EXPECT_EQ(WrapRadiansPi(-M_PI), M_PI);
    EXPECT_EQ(WrapRadians2Pi(1.0), 1.0);
    // The axis number selects the range: heading (3) wraps to 0..360, pitch (1) to the half-turn
    // range, so -190 + 360 = 170.
    EXPECT_EQ(WrapAxis(-10.0, 3, false), 350.0);
    EXPECT_EQ(WrapAxis(-190.0, 1, false), 170.0);
    double r = 370.0, p = -190.0, h = -1.0;
    WrapAttitude(r, p, h, false);
    EXPECT_DOUBLE_EQ(r, 10.0);
    EXPECT_DOUBLE_EQ(p, 170.0);
    EXPECT_DOUBLE_EQ(h, 359.0);
    // The cut-off lies between 0.9998 and 0.99995, and the result carries the sign of the
    // argument.
    EXPECT_EQ(SingularSign(0.99995), 1);
    EXPECT_EQ(SingularSign(-0.99995), -1);
    EXPECT_EQ(SingularSign(0.9998), 0);
    EXPECT_EQ(NearRightAngle(-M_PI / 2), -1);

    for (int order = 0; order < 4; ++order)
    {
        double ar = 0.3, ap = -0.2, ah = 1.0;
        // For order 0 the other solution is roll + pi, pi - pitch and heading + pi: 0.3 and -0.2
        // become 3.44 and 3.34, which wrap to about -2.84 and -2.94.
        AlternativeSolution(ar, ap, ah, order);
        EXPECT_TRUE(CAttMat3D(ar, ap, ah, order, true).IsEqual(CAttMat3D(0.3, -0.2, 1.0, order, true))) << order;
        EXPECT_NEAR(WrapRadiansPi(AlternativeRoll(0.3, order)), ar, 1e-12);
        EXPECT_NEAR(WrapRadiansPi(AlternativePitch(-0.2, order)), ap, 1e-12);
        EXPECT_NEAR(AlternativeHeading(1.0), ah, 1e-12);
        double fr = ar, fp = ap, fh = ah;
        // Folding acts on the middle angle of the order. Both starting angles lie within a quarter
        // turn of zero, so folding the alternative must lead back to them.
        if (order == 1 || order == 3)
            FoldRoll(fr, fp, fh, order);
        else
            FoldPitch(fr, fp, fh, order);
        EXPECT_NEAR(fr, 0.3, 1e-12) << order;
        EXPECT_NEAR(fp, -0.2, 1e-12) << order;
    }
}
