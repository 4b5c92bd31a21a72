#pragma once
// 3x3 rotation matrices that orient vessel-frame geometry (lever arms, the
// outline of a dredge head or a vessel) into the local survey frame. The
// elementary rotations turn the axes, not the point:
//   R1(t) = [[1, 0, 0], [0, cos, sin], [0, -sin, cos]]      (about x)
//   R2(t) = [[cos, 0, -sin], [0, 1, 0], [sin, 0, cos]]      (about y)
//   R3(t) = [[cos, sin, 0], [-sin, cos, 0], [0, 0, 1]]      (about z)
// An attitude matrix is built from roll (about y), pitch (about x) and heading
// (about z) in one of four rotation orders. Vectors are columns: applying M
// to p gives M p. Every operation taking angles takes a radians flag; without
// it the angles are degrees.

struct sPoint3D
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class CRotMat3D
{
public:
    CRotMat3D() { Identity(); }
    virtual ~CRotMat3D() = default;
    CRotMat3D(const CRotMat3D&) = default;
    CRotMat3D& operator=(const CRotMat3D&) = default;

    void Identity();
    void Zero();
    void SetAllOnes();
    // Exchanges x and y and reverses z.
    void SetAxisSwap();
    void Scale(double factor);
    void Assign(const CRotMat3D& other);
    void SetFromArray(const double (&a)[9]);
    void SetFromArrayTransposed(const double (&a)[9]);

    // M = R|axis|(angle), the angle negated for a negative axis; an angle of
    // exactly 0 or an axis outside 1..3 leaves the identity.
    void SetAxisRotation(int axis, double angle, bool radians);
    // Its transpose.
    void SetAxisRotationActive(int axis, double angle, bool radians);
    // dR/dt per radian at t = +-angle (a negative axis: the derivative of
    // R(-t)); an axis outside 1..3 leaves the zero matrix.
    void SetAxisRotationDerivative(int axis, double angle, bool radians);
    void SetAxisRotationActiveDerivative(int axis, double angle, bool radians);
    // Earth-centred axes to local east, north, up.
    void SetLocalLevel(double latitude, double longitude, bool radians);
    // R3(-angle) times the local-level matrix.
    void SetLocalLevelRotated(double latitude, double longitude, double angle, bool radians);

    // Products; an operand may be this matrix.
    void Multiply(const CRotMat3D& a, const CRotMat3D& b);
    void PostMultiply(const CRotMat3D& b);
    void PreMultiply(const CRotMat3D& a);
    void PostMultiplyTransposed(const CRotMat3D& b);
    void PreMultiplyTransposed(const CRotMat3D& b);
    void Transpose();
    void SetTransposeOf(const CRotMat3D& a);

    // (x, y, z) = M (x, y, z).
    void Apply(double& x, double& y, double& z) const;
    sPoint3D& Apply(sPoint3D& point) const;
    // Every entry within 1e-12 of the other's.
    bool IsEqual(const CRotMat3D& other) const;

    double m[3][3];
};

// Attitude matrix A_order(r, p, h):
//   0: R3(h) R1(-p) R2(-r)    1: R3(h) R2(-r) R1(-p)
//   2: R2(-r) R1(-p) R3(h)    3: R1(-p) R2(-r) R3(h)
class CAttMat3D : public CRotMat3D
{
public:
    CAttMat3D() = default;
    CAttMat3D(double r, double p, double h, int order, bool radians) { SetAttitude(r, p, h, order, radians); }

    // An order outside 0..3 leaves the matrix unchanged.
    void SetAttitude(double r, double p, double h, int order, bool radians);
    // The same matrix from the three elementary rotations multiplied in order.
    void SetAttitudeMultiplied(double r, double p, double h, int order, bool radians);
    void SetAttitudeTransposed(double r, double p, double h, int order, bool radians);
    void SetAttitudeTransposedMultiplied(double r, double p, double h, int order, bool radians);
    // dA/dt per radian, t the angle about axis (1 pitch, 2 roll, 3 heading);
    // an axis or order out of range leaves the matrix unchanged.
    void SetAttitudeDerivative(int axis, double r, double p, double h, int order, bool radians);
    void SetAttitudeTransposedDerivative(int axis, double r, double p, double h, int order, bool radians);
    // M = A_order, then the point is rotated by it (the matrix keeps A).
    sPoint3D& ApplyAttitude(sPoint3D& point, double r, double p, double h, int order, bool radians);
    void ApplyAttitude(double& x, double& y, double& z, double r, double p, double h, int order, bool radians);
    // M = A_order transposed, then the point is rotated by it.
    sPoint3D& ApplyAttitudeInverse(sPoint3D& point, double r, double p, double h, int order, bool radians);
    void ApplyAttitudeInverse(double& x, double& y, double& z, double r, double p, double h, int order, bool radians);

    // Angles back out of a matrix holding A_order (or its transpose); the input
    // heading is used at a singularity, the references choose between the two
    // solutions (AttitudeAngles.cpp).
    void GetAttitude(double& r, double& p, double& h, int order, bool radians) const;
    void GetAttitudeNear(double& r, double& p, double& h, double refHeading, int order, bool radians) const;
    void GetAttitudeTransposed(double& r, double& p, double& h, int order, bool radians) const;
    void GetAttitudeTransposedNear(double& r, double& p, double& h, double refHeading, int order, bool radians) const;

private:
    // The three factors of A_order in multiplication order, with the factor of
    // `derivativeAxis` (0 none) replaced by its derivative.
    void BuildFromFactors(double r, double p, double h, int order, bool radians, int derivativeAxis);
};

// out = A_order(r, p, h) in + offset.
void RotateAndShift(sPoint3D& out, const sPoint3D& offset, const sPoint3D& in, double r, double p, double h, int order,
                    bool radians);
// Moves position by the run (t1 - t0) x speed along course and by z1 - z0,
// then out = A_order(r, p, h) leverArm + position.
void CorrectPositionAndLeverArm(sPoint3D& out, sPoint3D& position, const sPoint3D& leverArm, double t0, double t1,
                                double z0, double z1, double speed, double course, double r, double p, double h,
                                int order, bool radians);

// A horizontal offset of length time span x speed along a course, held with
// the rotation R3(course) that produced it.
class CSkewMat3D : public CRotMat3D
{
public:
    CSkewMat3D() = default;
    CSkewMat3D(double timeSpan, double speed, double course, bool radians)
    {
        SetSkew(timeSpan, speed, course, radians);
    }

    void SetSkew(double timeSpan, double speed, double course, bool radians);
    // Speed and course follow from the shift when the time span is not 0.
    void SetFromMatrixAndShift(const double (&a)[9], const sPoint3D& shift, double timeSpan);
    void SetTimeSpan(double timeSpan);
    void GetSkew(double& timeSpan, double& speed, double& course, bool radians) const;
    sPoint3D& AddShift(sPoint3D& point) const;
    void AddShift(double& x, double& y, double& z) const;
    sPoint3D& SubtractShift(sPoint3D& point) const;
    void SubtractShift(double& x, double& y, double& z) const;
    sPoint3D& SetSkewAndAdd(sPoint3D& point, double timeSpan, double speed, double course, bool radians);
    void SetSkewAndAdd(double& x, double& y, double& z, double timeSpan, double speed, double course, bool radians);
    // As SetSkewAndAdd with the time span negated (and stored so).
    sPoint3D& SetReverseSkewAndAdd(sPoint3D& point, double timeSpan, double speed, double course, bool radians);
    void SetReverseSkewAndAdd(double& x, double& y, double& z, double timeSpan, double speed, double course,
                              bool radians);
    void Assign(const CSkewMat3D& other);

    sPoint3D shift;
    double timeSpan = 0.0;
    double speed = 0.0;
    double course = 0.0; // radians

private:
    void SpeedAndCourseFromShift();
};
