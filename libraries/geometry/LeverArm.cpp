/*
 * Works out how far tilting a vessel raises or lowers the end of a lever arm, and applies that to
 * heights and lengths. LeverArmHeightChange holds the rotation, and the functions that take an
 * sLeverArm build on it; the remaining ones treat a plain length that shortens by the two cosines.
 * Nothing is stored between calls.
 */
#include "libraries/geometry/LeverArm.h"

#include <cmath>

namespace
{
constexpr double DegToRad = 0.017453292519943295;
}

double LeverArmHeightChange(const sLeverArm& arm, double a, double b, int order)
{
    const double A = a * DegToRad, B = b * DegToRad;
    // The tilted z component minus the level one. For an arm (0, 0, 10) with a = 60 and b = 0 both
    // orders give 10 * 0.5 - 10 = -5; they part when both angles are non-zero and the arm has an x
    // or y share.
    if (order <= 0)
        return (std::cos(B) * arm.z - std::sin(B) * arm.x) * std::cos(A) + std::sin(A) * arm.y - arm.z;
    if (order == 1)
        return (std::sin(A) * arm.y + std::cos(A) * arm.z) * std::cos(B) - std::sin(B) * arm.x - arm.z;
    return 0.0;
}

double LeverArmHeightChangeDifference(const sLeverArm& arm, double a1, double b1, double a2, double b2, int order)
{
    return LeverArmHeightChange(arm, a1, b1, order) - LeverArmHeightChange(arm, a2, b2, order);
}

double SubtractLeverArmHeightChange(const sLeverArm& arm, double a1, double b1, double value, double a2, double b2,
                                    double extra, int order)
{
    return value - LeverArmHeightChangeDifference(arm, a1, b1, a2, b2, order) - extra;
}

// Here extra does not enter the sum, so this cancels SubtractLeverArmHeightChange only where extra
// is 0.
double AddLeverArmHeightChange(const sLeverArm& arm, double a1, double b1, double value, double a2, double b2,
                               double /*extra*/, int order)
{
    return LeverArmHeightChangeDifference(arm, a1, b1, a2, b2, order) + value;
}

double RemoveLeverArmHeight(const sLeverArm& arm, double value, bool positive, double a, double b, int order)
{
    const double s = positive ? 1.0 : -1.0;
    const double dz = (a == 0.0 && b == 0.0) ? 0.0 : LeverArmHeightChange(arm, a, b, order);
    // Together dz and arm.z are the tilted height of the arm: with arm.z = 10 and dz = -5, a
    // positive call on 100 gives 100 + 5 - 10 = 95. ApplyLeverArmHeight adds the same two terms
    // back.
    return value - s * dz - s * arm.z;
}

double ApplyLeverArmHeight(const sLeverArm& arm, double value, bool positive, double a, double b, int order)
{
    const double s = positive ? 1.0 : -1.0;
    const double dz = (a == 0.0 && b == 0.0) ? 0.0 : LeverArmHeightChange(arm, a, b, order);
    return value + s * dz + s * arm.z;
}

double VerticalArmLengthChange(double length, double a, double b)
{
    if (a == 0.0 && b == 0.0)
        return 0.0;
    return length * std::cos(a * DegToRad) * std::cos(b * DegToRad) - length;
}

double VerticalArmLengthChangeDifference(double length, double a1, double b1, double a2, double b2)
{
    return VerticalArmLengthChange(length, a1, b1) - VerticalArmLengthChange(length, a2, b2);
}

double TiltedToVertical(double value, bool positive, double a, double b)
{
    const double s = positive ? value : -value;
    if (a == 0.0 && b == 0.0)
        return s;
    return s * std::cos(a * DegToRad) * std::cos(b * DegToRad);
}

// Undoes TiltedToVertical for the same flag and angles, since the sign flips twice: 5 at a = 60
// becomes 10. Towards 90 degrees the cosine nears 0 and the result grows without limit.
double VerticalToTilted(double value, bool positive, double a, double b)
{
    const double s = positive ? value : -value;
    if (a == 0.0 && b == 0.0)
        return s;
    return s / std::cos(a * DegToRad) / std::cos(b * DegToRad);
}
