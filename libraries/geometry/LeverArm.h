#pragma once
// Change of the vertical component of a lever arm (x, y, z in metres, vessel
// frame) when the vessel is tilted by two attitude angles in degrees: `a` about
// the x axis (roll), `b` about the y axis (pitch). Order <= 0 rotates about y
// first, order 1 about x first; any other order gives no change.

struct sLeverArm
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

double LeverArmHeightChange(const sLeverArm& arm, double a, double b, int order);
double LeverArmHeightChangeDifference(const sLeverArm& arm, double a1, double b1, double a2, double b2, int order);
double SubtractLeverArmHeightChange(const sLeverArm& arm, double a1, double b1, double value, double a2, double b2,
                                    double extra, int order);
double AddLeverArmHeightChange(const sLeverArm& arm, double a1, double b1, double value, double a2, double b2,
                               double extra, int order);
double RemoveLeverArmHeight(const sLeverArm& arm, double value, bool positive, double a, double b, int order);
double ApplyLeverArmHeight(const sLeverArm& arm, double value, bool positive, double a, double b, int order);
double VerticalArmLengthChange(double length, double a, double b);
double VerticalArmLengthChangeDifference(double length, double a1, double b1, double a2, double b2);
double TiltedToVertical(double value, bool positive, double a, double b);
double VerticalToTilted(double value, bool positive, double a, double b);
