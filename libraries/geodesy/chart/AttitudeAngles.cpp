/*
 * Recovers roll, pitch and heading from a rotation matrix for four rotation orders, and moves
 * angle triples from one order to another. The public calls turn their input into radians, run
 * Extract on a plain copy of the matrix entries, optionally let Choose swap in the equivalent
 * second solution nearest a reference heading, and turn the result back into the caller's unit.
 * Conversion between orders builds the matrix in the old order and extracts it in the new one.
 * There is no shared state; the angles are both input and output.
 */
#include "libraries/geodesy/chart/AttitudeAngles.h"

#include <cmath>

namespace attitude_angles
{
constexpr double kPi = M_PI;
constexpr double kTwoPi = 2.0 * M_PI;
constexpr double kToRadians = 0.017453292519943295;
constexpr double kToDegrees = 57.29577951308232;
constexpr double kSingular = 1e-4;
// In radians, about 5.7 degrees. It keeps Choose from flipping between two solutions that lie
// almost equally far from the reference.
constexpr double kChoice = 0.1;

double In(double a, bool radians)
{
    return radians ? a : a * kToRadians;
}
double Out(double a, bool radians)
{
    return radians ? a : a * kToDegrees;
}

// Entries of A_order (or its transpose) as the extraction reads them.
struct Entries
{
    double m[3][3];
    double operator()(int i, int j) const { return m[i][j]; }
};

Entries Read(const CRotMat3D& a, bool transposed)
{
    Entries e{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            e.m[i][j] = transposed ? a.m[j][i] : a.m[i][j];
    return e;
}

// Extracts (r, p, h) in radians for the order; h holds the input heading on
// entry and keeps it at a singularity.
void Extract(const Entries& m, int order, double& r, double& p, double& h)
{
    switch (order)
    {
    case 0:
        // With the middle angle at a right angle only a sum or difference of the other two is
        // fixed by the matrix. The heading is therefore taken as given: if atan2 yields 0.2, s is
        // 1 and h is 0.5, the roll becomes 0.7.
        if (const int s = SingularSign(m(2, 1)))
        {
            p = s * kPi / 2;
            r = WrapRadiansPi(std::atan2(m(0, 2), m(0, 0)) + s * h);
            return;
        }
        r = std::atan2(-m(2, 0), m(2, 2));
        h = WrapRadians2Pi(std::atan2(m(0, 1), m(1, 1)));
        // The second argument rebuilds the cosine of the pitch from the roll just found, so r has
        // to be computed first. Using atan2 instead of asin also tolerates a sine slightly above
        // 1.
        p = std::atan2(m(2, 1), std::cos(r) * m(2, 2) - std::sin(r) * m(2, 0));
        return;
    case 1:
        if (const int s = SingularSign(m(2, 0)))
        {
            r = -s * kPi / 2;
            p = WrapRadiansPi(s > 0 ? std::atan2(-m(0, 1), m(1, 1)) + h : std::atan2(m(0, 1), m(1, 1)) - h);
            return;
        }
        p = std::atan2(m(2, 1), m(2, 2));
        h = WrapRadians2Pi(std::atan2(-m(1, 0), m(0, 0)));
        r = std::atan2(-m(2, 0), std::sin(p) * m(2, 1) + std::cos(p) * m(2, 2));
        return;
    case 2:
        if (const int s = SingularSign(m(1, 2)))
        {
            p = -s * kPi / 2;
            r = WrapRadiansPi(s > 0 ? std::atan2(-m(0, 1), m(0, 0)) + h : std::atan2(m(0, 1), m(0, 0)) - h);
            return;
        }
        r = std::atan2(m(0, 2), m(2, 2));
        h = WrapRadians2Pi(std::atan2(-m(1, 0), m(1, 1)));
        p = std::atan2(-m(1, 2), std::sin(r) * m(0, 2) + std::cos(r) * m(2, 2));
        return;
    default:
        if (const int s = SingularSign(m(0, 2)))
        {
            r = s * kPi / 2;
            p = WrapRadiansPi(std::atan2(m(2, 1), m(1, 1)) + s * h);
            return;
        }
        p = std::atan2(-m(1, 2), m(2, 2));
        h = WrapRadians2Pi(std::atan2(m(0, 1), m(0, 0)));
        r = std::atan2(m(0, 2), std::cos(p) * m(2, 2) - std::sin(p) * m(1, 2));
        return;
    }
}

// Replaces the triple by the other solution when that one's heading lies
// closer to the reference by more than the choice threshold.
void Choose(double& r, double& p, double& h, double refHeading, int order)
{
    double ar = r, ap = p, ah = h;
    AlternativeSolution(ar, ap, ah, order);
    // The difference is wrapped before it is compared, so 359 and 1 degrees are 2 apart. For h =
    // 200 and a reference of 10 degrees, mine is 170; the other solution has heading 20, so other
    // is 10 and the triple is replaced.
    const double mine = std::fabs(WrapRadiansPi(h - refHeading));
    const double other = std::fabs(WrapRadiansPi(ah - refHeading));
    if (mine - other > kChoice)
    {
        r = ar;
        p = ap;
        h = ah;
    }
}

void GetFrom(const Entries& m, double& r, double& p, double& h, const double* refHeading, int order, bool radians)
{
    // An unknown order leaves the caller's angles as they were.
    if (order < 0 || order > 3)
        return;
    double rr = In(r, radians), pp = In(p, radians), hh = In(h, radians);
    Extract(m, order, rr, pp, hh);
    if (refHeading)
        Choose(rr, pp, hh, In(*refHeading, radians), order);
    r = Out(rr, radians);
    p = Out(pp, radians);
    h = Out(hh, radians);
}

void Convert(double& r, double& p, double& h, const double* refHeading, int from, int to, bool radians)
{
    if (from == to || from < 0 || from > 3 || to < 0 || to > 3)
        return;
    CAttMat3D a;
    a.SetAttitude(In(r, radians), In(p, radians), In(h, radians), from, true);
    // The seed for hh only matters at a singularity, where Extract keeps it: the reference if
    // there is one, otherwise the old heading.
    double rr = 0.0, pp = 0.0, hh = refHeading ? In(*refHeading, radians) : In(h, radians);
    Extract(Read(a, false), to, rr, pp, hh);
    if (refHeading)
        Choose(rr, pp, hh, In(*refHeading, radians), to);
    r = Out(rr, radians);
    p = Out(pp, radians);
    h = Out(hh, radians);
}

// Result in (-turn/2, turn/2]. With a turn of 360, 190 gives ceil(10/360) = 1 and so -170, while
// -180 gives ceil(-1) = -1 and so 180. Values already in range are returned bit for bit.
double WrapHalf(double x, double turn)
{
    const double half = turn / 2.0;
    if (x > -half && x <= half)
        return x;
    return x - turn * std::ceil((x - half) / turn);
}

// Uses floor so that negative values move up: with a turn of 360, -30 gives floor(-0.083) = -1 and
// so 330, and 360 itself becomes 0.
double WrapFull(double x, double turn)
{
    if (x >= 0.0 && x < turn)
        return x;
    return x - turn * std::floor(x / turn);
}
} // namespace attitude_angles
using namespace attitude_angles;

int SingularSign(double x)
{
    if (std::fabs(x - 1.0) < kSingular)
        return 1;
    if (std::fabs(x + 1.0) < kSingular)
        return -1;
    return 0;
}

int NearRightAngle(double x)
{
    if (std::fabs(x - kPi / 2) < kSingular)
        return 1;
    if (std::fabs(x + kPi / 2) < kSingular)
        return -1;
    return 0;
}

void CAttMat3D::GetAttitude(double& r, double& p, double& h, int order, bool radians) const
{
    GetFrom(Read(*this, false), r, p, h, nullptr, order, radians);
}

void CAttMat3D::GetAttitudeNear(double& r, double& p, double& h, double refHeading, int order, bool radians) const
{
    GetFrom(Read(*this, false), r, p, h, &refHeading, order, radians);
}

// The transpose of a rotation matrix is its inverse, so this reads the angles of the inverse
// rotation.
void CAttMat3D::GetAttitudeTransposed(double& r, double& p, double& h, int order, bool radians) const
{
    GetFrom(Read(*this, true), r, p, h, nullptr, order, radians);
}

void CAttMat3D::GetAttitudeTransposedNear(double& r, double& p, double& h, double refHeading, int order,
                                          bool radians) const
{
    GetFrom(Read(*this, true), r, p, h, &refHeading, order, radians);
}

void ConvertAttitudeOrder(double& r, double& p, double& h, int fromOrder, int toOrder, bool radians)
{
    Convert(r, p, h, nullptr, fromOrder, toOrder, radians);
}

void ConvertAttitudeOrderNear(double& r, double& p, double& h, double refHeading, int fromOrder, int toOrder,
                              bool radians)
{
    Convert(r, p, h, &refHeading, fromOrder, toOrder, radians);
}

// Solves for the new pair directly from the third row, without building a matrix. Pairs of orders
// other than 1 to 0 and 0 to 1 return with all angles unchanged.
void ConvertTiltPair(double& r, double& p, double& h, int from, int to, bool radians)
{
    const double ri = In(r, radians), pi = In(p, radians);
    const double sr = std::sin(ri), cr = std::cos(ri), sp = std::sin(pi), cp = std::cos(pi);
    double ro = ri, po = pi;
    if (from == 1 && to == 0)
    {
        // Near a right-angle pitch the general formula loses the split between the angles, so the
        // roll is set to 90 degrees. Roll 30 and pitch 90 in order 1 give roll 90 and pitch 60 in
        // order 0; both have the third row (-0.5, 0.866, 0).
        if (std::fabs(cp) < kSingular)
        {
            ro = kPi / 2;
            po = sp > 0 ? kPi / 2 - ri : ri - kPi / 2;
        }
        else if (std::fabs(cr) >= kSingular)
        {
            ro = std::atan2(sr, cp * cr);
            po = std::atan2(std::cos(ro) * sp, cp);
        }
        else
        {
            ro = sr > 0 ? kPi / 2 : -kPi / 2;
            po = 0.0;
        }
    }
    else if (from == 0 && to == 1)
    {
        if (std::fabs(cr) < kSingular)
        {
            po = kPi / 2;
            ro = sr > 0 ? kPi / 2 - pi : pi - kPi / 2;
        }
        else if (std::fabs(cp) >= kSingular)
        {
            po = std::atan2(sp, cp * cr);
            ro = std::atan2(std::cos(po) * sr, cr);
        }
        else
        {
            ro = 0.0;
            po = sp > 0 ? kPi / 2 : -kPi / 2;
        }
    }
    else
        return;
    double hh = In(h, radians);
    // Folding the roll back within a quarter turn also turns the heading by half a turn, which
    // keeps the triple equivalent.
    if (std::fabs(ro) > kPi / 2)
        AlternativeSolution(ro, po, hh, to);
    r = Out(ro, radians);
    p = Out(po, radians);
    h = Out(hh, radians);
}

void GetTiltAndDirection(const CRotMat3D& a, double& tilt, double& direction, bool radians)
{
    const double vx = -a.m[0][2], vy = -a.m[1][2], vz = -a.m[2][2];
    // Rounding can push the entry just past 1, where acos would return NaN, hence the clamp.
    tilt = Out(WrapRadiansPi(std::acos(std::fmax(-1.0, std::fmin(1.0, -vz)))), radians);
    direction = Out(WrapRadians2Pi(std::atan2(vx, vy)), radians);
}

// The middle angle x becomes 180 - x and the other two gain half a turn. In order 0, (10, 20, 30)
// degrees becomes (-170, 160, 210); a second call leads back to (10, 20, 30).
void AlternativeSolution(double& r, double& p, double& h, int order)
{
    if (order == 0 || order == 2)
    {
        r += kPi;
        h += kPi;
        p = -(p + kPi);
    }
    else
    {
        p += kPi;
        h += kPi;
        r = -(r + kPi);
    }
    r = WrapRadiansPi(r);
    p = WrapRadiansPi(p);
    h = WrapRadians2Pi(h);
}

// The result is not wrapped, unlike AlternativeHeading's.
double AlternativeRoll(double r, int order)
{
    return order == 1 || order == 3 ? -(r + kPi) : r + kPi;
}

double AlternativePitch(double p, int order)
{
    return order == 0 || order == 2 ? -(p + kPi) : p + kPi;
}

double AlternativeHeading(double h)
{
    return WrapRadians2Pi(h + kPi);
}

// Folding one angle can unfold another: in order 0, roll 170 and pitch 20 degrees become roll -10
// and pitch 160.
void FoldRoll(double& r, double& p, double& h, int order)
{
    if (std::fabs(r) > kPi / 2)
        AlternativeSolution(r, p, h, order);
}

void FoldPitch(double& r, double& p, double& h, int order)
{
    if (std::fabs(p) > kPi / 2)
        AlternativeSolution(r, p, h, order);
}

double WrapDegrees360(double x)
{
    return WrapFull(x, 360.0);
}

double WrapDegrees180(double x)
{
    return WrapHalf(x, 360.0);
}

double WrapRadians2Pi(double x)
{
    return WrapFull(x, kTwoPi);
}

double WrapRadiansPi(double x)
{
    return WrapHalf(x, kTwoPi);
}

// Axis 1 is the pitch, 2 the roll and 3 the heading, as WrapAttitude passes them.
double WrapAxis(double x, int axis, bool radians)
{
    if (axis == 3)
        return radians ? WrapRadians2Pi(x) : WrapDegrees360(x);
    return radians ? WrapRadiansPi(x) : WrapDegrees180(x);
}

void WrapAttitude(double& r, double& p, double& h, bool radians)
{
    r = WrapAxis(r, 2, radians);
    p = WrapAxis(p, 1, radians);
    h = WrapAxis(h, 3, radians);
}
