#pragma once
// 3x3 rotation matrices that orient vessel-frame geometry (lever arms, the
// outline of a dredge head) into the local survey frame. The elementary
// rotations turn the axes, not the point; an attitude matrix is built from
// roll (about y), pitch (about x) and heading (about z) in one of four
// rotation orders.

class CRotMat3D
{
public:
    CRotMat3D() { Identity(); }
    virtual ~CRotMat3D() = default;

    void Identity();
    // M = R|axis|(angle), the angle negated for a negative axis; an angle of
    // exactly 0 or an axis outside 1..3 leaves the identity.
    void SetAxisRotation(int axis, double angle, bool radians);
    // M = A * B (either may be this matrix).
    void Multiply(const CRotMat3D& a, const CRotMat3D& b);
    void Transpose();
    // (x, y, z) = M * (x, y, z).
    void Apply(double& x, double& y, double& z) const;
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
};
