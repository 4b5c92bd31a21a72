// Rotation and attitude matrices against their closed forms.
#include <gtest/gtest.h>

#include <cmath>

#include "libraries/geodesy/chart/RotMat3D.h"
#include "libraries/geodesy/chart/tests/attitude_reference_rows.h"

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
    // A positive angle turns the axes and not the point: by 90 degrees about axis 1, y' = z and z'
    // = -y. The last argument says whether the angle is in radians.
    a.SetAxisRotation(1, 90.0, false);
    ExpectMatrix(a, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}});
    CRotMat3D b;
    // A negative axis number reverses the angle, so it yields the transpose of the positive axis's
    // matrix.
    b.SetAxisRotation(-1, 90.0, false);
    a.Transpose();
    EXPECT_TRUE(a.IsEqual(b));
    for (int axis : {4, -4, 0})
    {
        // An axis number outside 1 to 3, of either sign, resets the matrix to identity. The object
        // still holds the earlier 90 degree turn when the loop starts, so keeping the old contents
        // would fail here.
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
    // Roll, pitch and heading are taken in radians here, and order 0 is the only order whose nine
    // elements are all spelled out.
    ExpectMatrix(a0, {{sh * sp * sr + ch * cr, sh * cp, ch * sr - sh * sp * cr},
                      {ch * sp * sr - sh * cr, ch * cp, -sh * sr - ch * sp * cr},
                      {-cp * sr, sp, cp * cr}});
    for (int order = 0; order < 4; ++order)
    {
        // The factor 57.29577951308232 turns radians into degrees, so this loop also covers the
        // degree input. The four orders differ elsewhere, but each has cos(pitch) * cos(roll) in
        // the last element.
        CAttMat3D a(r * 57.29577951308232, p * 57.29577951308232, h * 57.29577951308232, order, false);
        EXPECT_NEAR(a.m[2][2], cp * cr, 1e-12) << order;
        CRotMat3D t = a;
        t.Transpose();
        CRotMat3D product;
        // A matrix times its transpose is identity only if its rows are orthonormal, which holds
        // for each order without needing its closed form.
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
    // Order 4 is refused and the matrix stays as it was. Zero angles are passed because accepting
    // them would give identity, which differs from a0.
    unchanged.SetAttitude(0, 0, 0, 4, true);
    EXPECT_TRUE(unchanged.IsEqual(a0));
}

namespace rot_mat_more
{
// The matrix of a reference row.
CRotMat3D RowMatrix(const AttitudeRow& r)
{
    CRotMat3D m;
    // The nine values are read row by row, so r.m[1] lands in m[0][1].
    m.SetFromArray(r.m);
    return m;
}

CRotMat3D Attitude(double r, double p, double h, int order, bool radians)
{
    CAttMat3D a;
    a.SetAttitude(r, p, h, order, radians);
    return a;
}
} // namespace rot_mat_more
using namespace rot_mat_more;

TEST(AttMat3D, AgreesWithPythonCompositionsInEveryOrder)
{
    for (const AttitudeRow& row : kAttitudeRows)
    {
        SCOPED_TRACE(testing::Message() << row.roll << " " << row.pitch << " " << row.heading << " order "
                                        << row.order);
        // Four routes to one rotation: the closed formula, the product of single-axis turns, and
        // the transposed form of each. A sign or order slip in one route shows up against the
        // reference row.
        CAttMat3D closed, multiplied, transposed, transposedMultiplied;
        closed.SetAttitude(row.roll, row.pitch, row.heading, row.order, false);
        multiplied.SetAttitudeMultiplied(row.roll, row.pitch, row.heading, row.order, false);
        transposed.SetAttitudeTransposed(row.roll, row.pitch, row.heading, row.order, false);
        transposedMultiplied.SetAttitudeTransposedMultiplied(row.roll, row.pitch, row.heading, row.order, false);
        const CRotMat3D expected = RowMatrix(row);
        EXPECT_TRUE(closed.IsEqual(expected));
        EXPECT_TRUE(multiplied.IsEqual(expected));
        CRotMat3D t;
        t.SetTransposeOf(expected);
        EXPECT_TRUE(transposed.IsEqual(t));
        EXPECT_TRUE(transposedMultiplied.IsEqual(t));
        CRotMat3D product = closed;
        // The transpose is applied from the right here and from the left below; both products must
        // be identity, so the two multiply methods are told apart from a plain product.
        product.PostMultiplyTransposed(closed);
        EXPECT_TRUE(product.IsEqual(CRotMat3D()));
        product = closed;
        product.PreMultiplyTransposed(closed);
        EXPECT_TRUE(product.IsEqual(CRotMat3D()));

        // Apply and its inverse return the start.
        sPoint3D p{1.5, -2.0, 3.25};
        CAttMat3D a;
        a.ApplyAttitude(p, row.roll, row.pitch, row.heading, row.order, false);
        // ApplyAttitude changes p in place and leaves the matrix it used in the object; the
        // inverse call leaves the transpose there.
        EXPECT_TRUE(a.IsEqual(expected));
        a.ApplyAttitudeInverse(p, row.roll, row.pitch, row.heading, row.order, false);
        EXPECT_TRUE(a.IsEqual(t));
        EXPECT_NEAR(p.x, 1.5, 1e-12);
        EXPECT_NEAR(p.y, -2.0, 1e-12);
        EXPECT_NEAR(p.z, 3.25, 1e-12);
    }
}

TEST(AttMat3D, DerivativesAgreeWithFiniteDifferences)
{
    // With this step the central difference has a truncation error near 1e-12 and a rounding error
    // near 1e-10, both well below the 1e-8 tolerance. A much smaller step would let rounding
    // dominate.
    const double r = 0.3, p = -0.45, h = 2.2, step = 1e-6;
    for (int order = 0; order < 4; ++order)
        for (int axis = 1; axis <= 3; ++axis)
        {
            SCOPED_TRACE(testing::Message() << "order " << order << " axis " << axis);
            double a[3] = {r, p, h}, b[3] = {r, p, h};
            // The arrays hold roll, pitch, heading, while the derivative counts by rotation axis.
            // Axis 1 therefore steps index 1 and axis 2 steps index 0; using axis - 1 would
            // compare pitch with roll.
            const int which = axis == 1 ? 1 : axis == 2 ? 0 : 2; // pitch, roll, heading
            a[which] += step;
            b[which] -= step;
            const CRotMat3D plus = Attitude(a[0], a[1], a[2], order, true);
            const CRotMat3D minus = Attitude(b[0], b[1], b[2], order, true);
            CAttMat3D d, dt;
            // Degrees in, derivative still per radian.
            d.SetAttitudeDerivative(axis, r * 57.29577951308232, p * 57.29577951308232, h * 57.29577951308232, order,
                                    false);
            dt.SetAttitudeTransposedDerivative(axis, r, p, h, order, true);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                {
                    const double fd = (plus.m[i][j] - minus.m[i][j]) / (2 * step);
                    EXPECT_NEAR(d.m[i][j], fd, 1e-8) << i << "," << j;
                    // The indices are swapped because dt is the derivative of the transposed
                    // matrix.
                    EXPECT_NEAR(dt.m[j][i], fd, 1e-8) << i << "," << j;
                }
        }
    CAttMat3D d;
    d.SetAttitudeDerivative(2, r, p, h, 2, true);
    // The last element is cos(p) * cos(r), so axis 2 differentiates it by roll and axis 1, below,
    // by pitch.
    EXPECT_NEAR(d.m[2][2], -std::cos(p) * std::sin(r), 1e-15);
    d.SetAttitudeDerivative(1, r, p, h, 2, true);
    EXPECT_NEAR(d.m[2][2], -std::sin(p) * std::cos(r), 1e-15);
    const CRotMat3D kept = d;
    // An unknown axis or order leaves the attitude derivative untouched, unlike the single-axis
    // derivative at the end of this test, which becomes the zero matrix for axis 4.
    d.SetAttitudeDerivative(4, r, p, h, 2, true);
    d.SetAttitudeDerivative(1, r, p, h, 5, true);
    EXPECT_TRUE(d.IsEqual(kept));

    // Elementary derivatives, and their sign for a negative axis.
    for (int axis : {1, 2, 3, -1, -2, -3})
    {
        CRotMat3D dr, plus, minus;
        dr.SetAxisRotationDerivative(axis, 0.0, true);
        plus.SetAxisRotation(axis, step, true);
        minus.SetAxisRotation(axis, -step, true);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(dr.m[i][j], (plus.m[i][j] - minus.m[i][j]) / (2 * step), 1e-8) << axis;
        CRotMat3D active;
        active.SetAxisRotationActiveDerivative(axis, 0.0, true);
        // The active derivative is the transpose of the ordinary one, for negative axes too.
        dr.Transpose();
        EXPECT_TRUE(active.IsEqual(dr));
    }
    CRotMat3D zero;
    zero.SetAxisRotationDerivative(4, 0.5, true);
    CRotMat3D z;
    z.Zero();
    EXPECT_TRUE(zero.IsEqual(z));
}

TEST(RotMat3D, SettersProductsAndTolerance)
{
    CRotMat3D a;
    // Exchanging x and y alone would be a mirror image; negating z as well keeps the determinant
    // at +1.
    a.SetAxisSwap();
    double x = 1, y = 2, z = 3;
    a.Apply(x, y, z);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(z, -3);
    const double values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    CRotMat3D b, bt;
    b.SetFromArray(values);
    bt.SetFromArrayTransposed(values);
    EXPECT_EQ(b.m[0][1], 2);
    EXPECT_EQ(bt.m[1][0], 2);
    CRotMat3D self = b;
    self.Multiply(self, self); // aliasing
    // First row times first column of the old values: 1*1 + 2*4 + 3*7 = 30.
    EXPECT_EQ(self.m[0][0], 30);
    self.Assign(self);
    EXPECT_EQ(self.m[0][0], 30);
    self.SetAllOnes();
    self.Scale(2.0);
    EXPECT_EQ(self.m[2][1], 2.0);

    // Local level at (0, 0): X is up, Y east and Z north.
    CRotMat3D ll;
    ll.SetLocalLevel(0, 0, false);
    sPoint3D p{1, 0, 0};
    ll.Apply(p);
    EXPECT_NEAR(p.z, 1.0, 1e-15);
    CRotMat3D rotated, turn;
    rotated.SetLocalLevelRotated(52, 4, 30, false);
    ll.SetLocalLevel(52, 4, false);
    turn.SetAxisRotation(3, -30, false);
    // PostMultiply puts ll on the right, so a point goes to the local level first and is then
    // turned by -30 degrees about the local third axis.
    turn.PostMultiply(ll);
    EXPECT_TRUE(rotated.IsEqual(turn));
    CRotMat3D plain;
    plain.SetLocalLevelRotated(52, 4, 0, false);
    EXPECT_TRUE(plain.IsEqual(ll));

    CRotMat3D e1, e2;
    e2.m[1][2] += 5e-13;
    EXPECT_TRUE(e1.IsEqual(e2));
    // The additions accumulate: the difference is now 2e-12, past the tolerance that 5e-13 stayed
    // within.
    e2.m[1][2] += 1.5e-12;
    EXPECT_FALSE(e1.IsEqual(e2));
}

TEST(AttMat3D, RotateShiftAndLeverArm)
{
    const sPoint3D lever{1.0, 2.0, -0.5};
    sPoint3D out;
    // The lever arm is rotated by the attitude first and the position added afterwards, so the
    // shift itself is not turned.
    RotateAndShift(out, {100, 200, 10}, lever, 3, -2, 45, 0, false);
    sPoint3D expected = lever;
    CAttMat3D(3, -2, 45, 0, false).Apply(expected);
    EXPECT_NEAR(out.x, expected.x + 100, 1e-12);
    EXPECT_NEAR(out.z, expected.z + 10, 1e-12);

    // Two seconds at 3 m/s on course 90: the position moves 6 east.
    sPoint3D position{100, 200, 10};
    // The position is updated in place: the times 1.0 and 3.0 give the two seconds, and the
    // heights 0.5 and 0.75 raise z by 0.25. With zero attitude, out is the moved position plus the
    // unturned lever arm, 106 + 1 and 200 + 2.
    CorrectPositionAndLeverArm(out, position, lever, 1.0, 3.0, 0.5, 0.75, 3.0, 90.0, 0, 0, 0, 0, false);
    EXPECT_NEAR(position.x, 106, 1e-12);
    EXPECT_NEAR(position.y, 200, 1e-12);
    EXPECT_NEAR(position.z, 10.25, 1e-12);
    EXPECT_NEAR(out.x, 107, 1e-12);
    EXPECT_NEAR(out.y, 202, 1e-12);
}

TEST(SkewMat3D, ShiftSpeedAndCourse)
{
    // The shift is time span times speed along the course, counted from +y towards +x: 2 * 3 at 90
    // degrees gives (6, 0).
    CSkewMat3D s(2.0, 3.0, 90.0, false);
    EXPECT_NEAR(s.shift.x, 6.0, 1e-12);
    EXPECT_NEAR(s.shift.y, 0.0, 1e-12);
    double span, speed, course;
    s.GetSkew(span, speed, course, false);
    EXPECT_NEAR(course, 90.0, 1e-12);
    sPoint3D p{1, 1, 1};
    s.AddShift(p);
    EXPECT_NEAR(p.x, 7.0, 1e-12);
    s.SubtractShift(p);
    EXPECT_NEAR(p.x, 1.0, 1e-12);
    // Reversing negates the time span, so the same speed and course now take 6 off x: 1 - 6 = -5.
    s.SetReverseSkewAndAdd(p, 2.0, 3.0, 90.0, false);
    EXPECT_NEAR(p.x, -5.0, 1e-12);
    EXPECT_EQ(s.timeSpan, -2.0);

    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // No speed can be derived from a zero time span, so speed and course are both 0 although the
    // shift is not.
    s.SetFromMatrixAndShift(identity, {1, 1, 0}, 0.0);
    EXPECT_EQ(s.speed, 0.0);
    EXPECT_EQ(s.course, 0.0);
    s.SetFromMatrixAndShift(identity, {1, 1, 0}, 2.0);
    EXPECT_NEAR(s.speed, std::sqrt(2.0) / 2, 1e-15);
    EXPECT_NEAR(s.course, M_PI / 4, 1e-15);
    s.SetFromMatrixAndShift(identity, {-1, -1, 0}, 1.0);
    // Courses run from 0 up to a full turn: (-1, -1) gives 5/4 pi and not -3/4 pi.
    EXPECT_NEAR(s.course, 5 * M_PI / 4, 1e-15);
    // A zero time span clears the speed but keeps the shift, which the copy below still carries as
    // -1.
    s.SetTimeSpan(0.0);
    EXPECT_EQ(s.speed, 0.0);
    CSkewMat3D copy;
    copy.Assign(s);
    EXPECT_EQ(copy.shift.x, -1.0);
}
