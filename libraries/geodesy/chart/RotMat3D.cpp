#include "libraries/geodesy/chart/RotMat3D.h"

#include <cmath>

namespace
{
constexpr double kDegrees = 0.017453292519943295;
}

void CRotMat3D::Identity()
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = i == j ? 1.0 : 0.0;
}

void CRotMat3D::SetAxisRotation(int axis, double angle, bool radians)
{
    Identity();
    if (angle == 0.0 || axis == 0 || axis < -3 || axis > 3)
        return;
    double theta = radians ? angle : angle * kDegrees;
    if (axis < 0)
    {
        theta = -theta;
        axis = -axis;
    }
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // The two axes the rotation turns, in their cyclic order.
    const int a = axis % 3;       // 1 -> y, 2 -> z, 3 -> x
    const int b = (axis + 1) % 3; // 1 -> z, 2 -> x, 3 -> y
    m[a][a] = c;
    m[a][b] = s;
    m[b][a] = -s;
    m[b][b] = c;
}

void CRotMat3D::Multiply(const CRotMat3D& a, const CRotMat3D& b)
{
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = r[i][j];
}

void CRotMat3D::Transpose()
{
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
        {
            const double t = m[i][j];
            m[i][j] = m[j][i];
            m[j][i] = t;
        }
}

void CRotMat3D::Apply(double& x, double& y, double& z) const
{
    const double px = x, py = y, pz = z;
    x = m[0][0] * px + m[0][1] * py + m[0][2] * pz;
    y = m[1][0] * px + m[1][1] * py + m[1][2] * pz;
    z = m[2][0] * px + m[2][1] * py + m[2][2] * pz;
}

bool CRotMat3D::IsEqual(const CRotMat3D& other) const
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(m[i][j] - other.m[i][j]) > 1e-12)
                return false;
    return true;
}

void CAttMat3D::SetAttitude(double r, double p, double h, int order, bool radians)
{
    if (order < 0 || order > 3)
        return;
    CRotMat3D roll, pitch, heading;
    roll.SetAxisRotation(-2, r, radians);
    pitch.SetAxisRotation(-1, p, radians);
    heading.SetAxisRotation(3, h, radians);
    const CRotMat3D* f[3] = {};
    switch (order)
    {
    case 0: f[0] = &heading, f[1] = &pitch, f[2] = &roll; break;
    case 1: f[0] = &heading, f[1] = &roll, f[2] = &pitch; break;
    case 2: f[0] = &roll, f[1] = &pitch, f[2] = &heading; break;
    case 3: f[0] = &pitch, f[1] = &roll, f[2] = &heading; break;
    }
    CRotMat3D ab;
    ab.Multiply(*f[0], *f[1]);
    Multiply(ab, *f[2]);
}
