/*
 * Builds 3x3 rotation matrices about single axes, from attitude angles and for a local level
 * frame, and applies them to points. Points are column vectors, so in a product the rightmost
 * factor acts first. CAttMat3D combines roll, pitch and heading factors in one of four orders, and
 * CSkewMat3D pairs a course rotation with the shift covered in a time span. Apply uses the matrix
 * that was set last. Angles are degrees unless the radians flag is set.
 */
#include "libraries/geodesy/chart/RotMat3D.h"

#include <cmath>

namespace rot_mat_3d
{
constexpr double kDegrees = 0.017453292519943295;

double Radians(double angle, bool radians)
{
    return radians ? angle : angle * kDegrees;
}

// The two axes an elementary rotation turns, in their cyclic order.
void TurnedAxes(int axis, int& a, int& b)
{
    a = axis % 3;       // 1 -> y, 2 -> z, 3 -> x
    b = (axis + 1) % 3; // 1 -> z, 2 -> x, 3 -> y
}

void Copy(double (&to)[3][3], const double (&from)[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            to[i][j] = from[i][j];
}
} // namespace rot_mat_3d
using namespace rot_mat_3d;

void CRotMat3D::Identity()
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = i == j ? 1.0 : 0.0;
}

void CRotMat3D::Zero()
{
    for (auto& row : m)
        for (double& v : row)
            v = 0.0;
}

void CRotMat3D::SetAllOnes()
{
    for (auto& row : m)
        for (double& v : row)
            v = 1.0;
}

void CRotMat3D::SetAxisSwap()
{
    // Maps (1, 2, 3) to (2, 1, -3). Applied twice it gives the point back, so it is its own
    // inverse.
    Zero();
    m[0][1] = 1.0;
    m[1][0] = 1.0;
    m[2][2] = -1.0;
}

void CRotMat3D::Scale(double factor)
{
    for (auto& row : m)
        for (double& v : row)
            v *= factor;
}

void CRotMat3D::Assign(const CRotMat3D& other)
{
    if (&other != this)
        Copy(m, other.m);
}

void CRotMat3D::SetFromArray(const double (&a)[9])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = a[i * 3 + j];
}

void CRotMat3D::SetFromArrayTransposed(const double (&a)[9])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[j][i] = a[i * 3 + j];
}

void CRotMat3D::SetAxisRotation(int axis, double angle, bool radians)
{
    // Identity comes first, so a zero angle or an axis outside 1 to 3 and -1 to -3 leaves points
    // unchanged.
    Identity();
    if (angle == 0.0 || axis == 0 || axis < -3 || axis > 3)
        return;
    double theta = Radians(angle, radians);
    if (axis < 0)
    {
        theta = -theta;
        axis = -axis;
    }
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    int a, b;
    TurnedAxes(axis, a, b);
    // This turns the axes, not the point: axis 3 with 90 degrees takes (0, 1, 0) to (1, 0, 0).
    m[a][a] = c;
    m[a][b] = s;
    m[b][a] = -s;
    m[b][b] = c;
}

void CRotMat3D::SetAxisRotationActive(int axis, double angle, bool radians)
{
    SetAxisRotation(axis, angle, radians);
    // The transpose of a rotation is its inverse, which turns the point itself: axis 3 with 90
    // degrees takes (1, 0, 0) to (0, 1, 0).
    Transpose();
}

void CRotMat3D::SetAxisRotationDerivative(int axis, double angle, bool radians)
{
    // The fixed axis has derivative 0, hence Zero rather than Identity. An angle of 0 gets no
    // early return because the derivative there is not zero.
    Zero();
    if (axis == 0 || axis < -3 || axis > 3)
        return;
    double theta = Radians(angle, radians);
    double sign = 1.0;
    if (axis < 0)
    {
        // d/dt R(-t) = -R'(-t).
        theta = -theta;
        sign = -1.0;
        axis = -axis;
    }
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    int a, b;
    TurnedAxes(axis, a, b);
    // The result is per radian even when the angle comes in degrees; a rate per degree needs a
    // further factor kDegrees.
    m[a][a] = -s * sign;
    m[a][b] = c * sign;
    m[b][a] = -c * sign;
    m[b][b] = -s * sign;
}

void CRotMat3D::SetAxisRotationActiveDerivative(int axis, double angle, bool radians)
{
    SetAxisRotationDerivative(axis, angle, radians);
    Transpose();
}

void CRotMat3D::SetLocalLevel(double latitude, double longitude, bool radians)
{
    const double p = Radians(latitude, radians), l = Radians(longitude, radians);
    const double sp = std::sin(p), cp = std::cos(p), sl = std::sin(l), cl = std::cos(l);
    // The rows are the east, north and up directions at the given place. At latitude 0 and
    // longitude 0, (1, 0, 0) becomes (0, 0, 1), pure up.
    const double rows[3][3] = {{-sl, cl, 0.0}, {-sp * cl, -sp * sl, cp}, {cp * cl, cp * sl, sp}};
    Copy(m, rows);
}

void CRotMat3D::SetLocalLevelRotated(double latitude, double longitude, double angle, bool radians)
{
    SetLocalLevel(latitude, longitude, radians);
    CRotMat3D turn;
    turn.SetAxisRotation(-3, angle, radians);
    PreMultiply(turn);
}

void CRotMat3D::Multiply(const CRotMat3D& a, const CRotMat3D& b)
{
    // The product is built in r, so a or b may be this matrix; writing into m directly would
    // change factors still to be read.
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    Copy(m, r);
}

void CRotMat3D::PostMultiply(const CRotMat3D& b)
{
    const CRotMat3D a = *this;
    Multiply(a, b);
}

void CRotMat3D::PreMultiply(const CRotMat3D& a)
{
    const CRotMat3D b = *this;
    Multiply(a, b);
}

void CRotMat3D::PostMultiplyTransposed(const CRotMat3D& b)
{
    CRotMat3D t;
    t.SetTransposeOf(b);
    PostMultiply(t);
}

void CRotMat3D::PreMultiplyTransposed(const CRotMat3D& b)
{
    CRotMat3D t;
    t.SetTransposeOf(b);
    PreMultiply(t);
}

void CRotMat3D::Transpose()
{
    // Only pairs above the diagonal are swapped; a loop over all pairs would swap each twice and
    // change nothing.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
        {
            const double t = m[i][j];
            m[i][j] = m[j][i];
            m[j][i] = t;
        }
}

void CRotMat3D::SetTransposeOf(const CRotMat3D& a)
{
    const CRotMat3D copy = a;
    Copy(m, copy.m);
    Transpose();
}

void CRotMat3D::Apply(double& x, double& y, double& z) const
{
    const double px = x, py = y, pz = z;
    x = m[0][0] * px + m[0][1] * py + m[0][2] * pz;
    y = m[1][0] * px + m[1][1] * py + m[1][2] * pz;
    z = m[2][0] * px + m[2][1] * py + m[2][2] * pz;
}

sPoint3D& CRotMat3D::Apply(sPoint3D& point) const
{
    Apply(point.x, point.y, point.z);
    return point;
}

bool CRotMat3D::IsEqual(const CRotMat3D& other) const
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(m[i][j] - other.m[i][j]) > 1e-12)
                return false;
    return true;
}

void CAttMat3D::BuildFromFactors(double r, double p, double h, int order, bool radians, int derivativeAxis)
{
    CRotMat3D roll, pitch, heading;
    // derivativeAxis picks the one factor that is replaced by its derivative: 1 pitch, 2 roll, 3
    // heading, 0 none. That gives the derivative of the whole product, as each angle occurs in
    // just one factor.
    if (derivativeAxis == 2)
        roll.SetAxisRotationDerivative(-2, r, radians);
    else
        roll.SetAxisRotation(-2, r, radians);
    if (derivativeAxis == 1)
        pitch.SetAxisRotationDerivative(-1, p, radians);
    else
        pitch.SetAxisRotation(-1, p, radians);
    if (derivativeAxis == 3)
        heading.SetAxisRotationDerivative(3, h, radians);
    else
        heading.SetAxisRotation(3, h, radians);
    const CRotMat3D* f[3] = {};
    // Order 0 gives heading * pitch * roll, so roll acts on a point first. The default case serves
    // order 3, as the setters here reject orders outside 0 to 3.
    switch (order)
    {
    case 0: f[0] = &heading, f[1] = &pitch, f[2] = &roll; break;
    case 1: f[0] = &heading, f[1] = &roll, f[2] = &pitch; break;
    case 2: f[0] = &roll, f[1] = &pitch, f[2] = &heading; break;
    default: f[0] = &pitch, f[1] = &roll, f[2] = &heading; break;
    }
    CRotMat3D ab;
    ab.Multiply(*f[0], *f[1]);
    Multiply(ab, *f[2]);
}

void CAttMat3D::SetAttitude(double r, double p, double h, int order, bool radians)
{
    if (order < 0 || order > 3)
        return;
    if (order != 0)
    {
        BuildFromFactors(r, p, h, order, radians, 0);
        return;
    }
    r = Radians(r, radians);
    p = Radians(p, radians);
    h = Radians(h, radians);
    const double sr = std::sin(r), cr = std::cos(r), sp = std::sin(p), cp = std::cos(p), sh = std::sin(h),
                 ch = std::cos(h);
    // This is heading * pitch * roll multiplied out, so it must agree with order 0 in
    // BuildFromFactors. Heading 90 degrees takes (0, 1, 0) to (1, 0, 0); a small positive pitch
    // lifts +y and a small positive roll lowers +x.
    const double a[3][3] = {{sh * sp * sr + ch * cr, sh * cp, ch * sr - sh * sp * cr},
                            {ch * sp * sr - sh * cr, ch * cp, -sh * sr - ch * sp * cr},
                            {-cp * sr, sp, cp * cr}};
    Copy(m, a);
}

void CAttMat3D::SetAttitudeMultiplied(double r, double p, double h, int order, bool radians)
{
    if (order < 0 || order > 3)
        return;
    BuildFromFactors(r, p, h, order, radians, 0);
}

void CAttMat3D::SetAttitudeTransposed(double r, double p, double h, int order, bool radians)
{
    // Without this check a bad order would make SetAttitude keep the old matrix, and that one
    // would be transposed.
    if (order < 0 || order > 3)
        return;
    SetAttitude(r, p, h, order, radians);
    Transpose();
}

void CAttMat3D::SetAttitudeTransposedMultiplied(double r, double p, double h, int order, bool radians)
{
    if (order < 0 || order > 3)
        return;
    // The transposed factors R2(r), R1(p), R3(-h) in reverse order.
    CRotMat3D roll, pitch, heading;
    roll.SetAxisRotation(2, r, radians);
    pitch.SetAxisRotation(1, p, radians);
    heading.SetAxisRotation(-3, h, radians);
    const CRotMat3D* f[3] = {};
    switch (order)
    {
    case 0: f[0] = &roll, f[1] = &pitch, f[2] = &heading; break;
    case 1: f[0] = &pitch, f[1] = &roll, f[2] = &heading; break;
    case 2: f[0] = &heading, f[1] = &pitch, f[2] = &roll; break;
    default: f[0] = &heading, f[1] = &roll, f[2] = &pitch; break;
    }
    CRotMat3D ab;
    ab.Multiply(*f[0], *f[1]);
    Multiply(ab, *f[2]);
}

void CAttMat3D::SetAttitudeDerivative(int axis, double r, double p, double h, int order, bool radians)
{
    if (order < 0 || order > 3 || axis < 1 || axis > 3)
        return;
    BuildFromFactors(r, p, h, order, radians, axis);
}

void CAttMat3D::SetAttitudeTransposedDerivative(int axis, double r, double p, double h, int order, bool radians)
{
    if (order < 0 || order > 3 || axis < 1 || axis > 3)
        return;
    BuildFromFactors(r, p, h, order, radians, axis);
    Transpose();
}

sPoint3D& CAttMat3D::ApplyAttitude(sPoint3D& point, double r, double p, double h, int order, bool radians)
{
    ApplyAttitude(point.x, point.y, point.z, r, p, h, order, radians);
    return point;
}

void CAttMat3D::ApplyAttitude(double& x, double& y, double& z, double r, double p, double h, int order, bool radians)
{
    SetAttitude(r, p, h, order, radians);
    Apply(x, y, z);
}

sPoint3D& CAttMat3D::ApplyAttitudeInverse(sPoint3D& point, double r, double p, double h, int order, bool radians)
{
    ApplyAttitudeInverse(point.x, point.y, point.z, r, p, h, order, radians);
    return point;
}

void CAttMat3D::ApplyAttitudeInverse(double& x, double& y, double& z, double r, double p, double h, int order,
                                     bool radians)
{
    SetAttitude(r, p, h, order, radians);
    Transpose();
    Apply(x, y, z);
}

void RotateAndShift(sPoint3D& out, const sPoint3D& offset, const sPoint3D& in, double r, double p, double h, int order,
                    bool radians)
{
    sPoint3D q = in;
    CAttMat3D(r, p, h, order, radians).Apply(q);
    out = {q.x + offset.x, q.y + offset.y, q.z + offset.z};
}

void CorrectPositionAndLeverArm(sPoint3D& out, sPoint3D& position, const sPoint3D& leverArm, double t0, double t1,
                                double z0, double z1, double speed, double course, double r, double p, double h,
                                int order, bool radians)
{
    CRotMat3D turn;
    turn.SetAxisRotation(3, course, radians);
    // The skew is the way covered along the course from t0 to t1: a time difference of 2 at speed
    // 5 on course 90 degrees gives (10, 0, 0).
    sPoint3D skew{0.0, (t1 - t0) * speed, 0.0};
    turn.Apply(skew);
    // position is corrected in place, so the caller gets the moved position back too, and a second
    // call with it would add the skew again.
    position.x += skew.x;
    position.y += skew.y;
    position.z += (z1 - z0) + skew.z;
    RotateAndShift(out, position, leverArm, r, p, h, order, radians);
}

void CSkewMat3D::SetSkew(double span, double v, double c, bool radians)
{
    // The matrix must be set before Apply, which uses it to turn the shift from +y to the course.
    // Span 2, speed 5 and course 90 degrees give (10, 0, 0).
    SetAxisRotation(3, c, radians);
    shift = {0.0, span * v, 0.0};
    Apply(shift);
    timeSpan = span;
    speed = v;
    course = Radians(c, radians);
}

void CSkewMat3D::SpeedAndCourseFromShift()
{
    speed = 0.0;
    course = 0.0;
    // With a zero span the speed is undefined, so speed and course stay 0 and the division is
    // avoided.
    if (timeSpan == 0.0)
        return;
    speed = std::sqrt((shift.x * shift.x + shift.y * shift.y) / (timeSpan * timeSpan));
    // atan2(x, y) measures from +y towards +x, and the added full turn lifts negative results: a
    // shift of (-3, 0) gives -pi/2, stored as 3 pi/2.
    course = std::atan2(shift.x, shift.y);
    if (course < 0.0)
        course += 2.0 * M_PI;
}

void CSkewMat3D::SetFromMatrixAndShift(const double (&a)[9], const sPoint3D& s, double span)
{
    SetFromArray(a);
    shift = s;
    timeSpan = span;
    SpeedAndCourseFromShift();
}

void CSkewMat3D::SetTimeSpan(double span)
{
    // The shift stays as it is, so the speed follows the new span: a shift of length 10 with span
    // 5 instead of 2 changes the speed from 5 to 2.
    timeSpan = span;
    SpeedAndCourseFromShift();
}

void CSkewMat3D::GetSkew(double& span, double& v, double& c, bool radians) const
{
    span = timeSpan;
    v = speed;
    // course is kept in radians, whatever unit SetSkew received.
    c = radians ? course : course / kDegrees;
}

sPoint3D& CSkewMat3D::AddShift(sPoint3D& p) const
{
    AddShift(p.x, p.y, p.z);
    return p;
}

void CSkewMat3D::AddShift(double& x, double& y, double& z) const
{
    x += shift.x;
    y += shift.y;
    z += shift.z;
}

sPoint3D& CSkewMat3D::SubtractShift(sPoint3D& p) const
{
    SubtractShift(p.x, p.y, p.z);
    return p;
}

void CSkewMat3D::SubtractShift(double& x, double& y, double& z) const
{
    x -= shift.x;
    y -= shift.y;
    z -= shift.z;
}

sPoint3D& CSkewMat3D::SetSkewAndAdd(sPoint3D& p, double span, double v, double c, bool radians)
{
    SetSkewAndAdd(p.x, p.y, p.z, span, v, c, radians);
    return p;
}

void CSkewMat3D::SetSkewAndAdd(double& x, double& y, double& z, double span, double v, double c, bool radians)
{
    SetSkew(span, v, c, radians);
    AddShift(x, y, z);
}

sPoint3D& CSkewMat3D::SetReverseSkewAndAdd(sPoint3D& p, double span, double v, double c, bool radians)
{
    SetReverseSkewAndAdd(p.x, p.y, p.z, span, v, c, radians);
    return p;
}

void CSkewMat3D::SetReverseSkewAndAdd(double& x, double& y, double& z, double span, double v, double c, bool radians)
{
    // A negated span reverses the shift, and -span is also what timeSpan holds afterwards.
    SetSkewAndAdd(x, y, z, -span, v, c, radians);
}

void CSkewMat3D::Assign(const CSkewMat3D& other)
{
    if (&other == this)
        return;
    CRotMat3D::Assign(other);
    shift = other.shift;
    timeSpan = other.timeSpan;
    speed = other.speed;
    course = other.course;
}
