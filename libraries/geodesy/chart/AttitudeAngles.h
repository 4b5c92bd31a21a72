#pragma once
// Attitude angles back out of attitude matrices, and angle triples moved
// between rotation orders: roll r about y, pitch p about x, heading h about z
// as in the attitude matrices. Angles travel by reference: they are read on
// entry (the heading is kept at a gimbal lock) and overwritten. Roll and pitch
// come back in (-pi, pi], the heading in [0, 2 pi) (or the same in degrees).
#include "libraries/geodesy/chart/RotMat3D.h"

// 1 when x is within 1e-4 of 1, -1 when within 1e-4 of -1, else 0.
int SingularSign(double x);
// The same for +-pi/2.
int NearRightAngle(double x);

// A_to of the new triple equals A_from of the old one; equal orders leave the
// angles untouched. At a singularity the heading keeps its value (or takes the
// reference); the reference chooses between the two solutions.
void ConvertAttitudeOrder(double& r, double& p, double& h, int fromOrder, int toOrder, bool radians);
void ConvertAttitudeOrderNear(double& r, double& p, double& h, double refHeading, int fromOrder, int toOrder,
                              bool radians);
// (r, p) between orders 0 and 1 keeping the third row of the matrix, the
// heading unchanged.
void ConvertTiltPair(double& r, double& p, double& h, int from, int to, bool radians);
// v = M (0, 0, -1); tilt = arccos(-v.z), direction = atan2(v.x, v.y).
void GetTiltAndDirection(const CRotMat3D& matrix, double& tilt, double& direction, bool radians);

// The other triple that gives the same matrix (radians).
void AlternativeSolution(double& r, double& p, double& h, int order);
double AlternativeRoll(double r, int order);
double AlternativePitch(double p, int order);
double AlternativeHeading(double h);
// AlternativeSolution when |r| (or |p|) exceeds pi/2.
void FoldRoll(double& r, double& p, double& h, int order);
void FoldPitch(double& r, double& p, double& h, int order);

double WrapDegrees360(double x); // [0, 360)
double WrapDegrees180(double x); // (-180, 180]
double WrapRadians2Pi(double x); // [0, 2 pi)
double WrapRadiansPi(double x);  // (-pi, pi]
// Axes 1, 2 (and any other) to the half-turn range, axis 3 to the full turn.
double WrapAxis(double x, int axis, bool radians);
void WrapAttitude(double& r, double& p, double& h, bool radians);
