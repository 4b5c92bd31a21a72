#pragma once
// Plane survey geometry on grid coordinates (easting x, northing y): rotating and
// moving points, lengths and distances (optionally along an arc of signed radius,
// positive for a clockwise turn), grid bearings clockwise from north, sides of
// lines, offsets, line intersections, closest approach of moving points and
// differences of polar vectors. Angles are in degrees unless a name says radians.
// Output values are written through pointers; a null pointer is skipped.

// Rotation and movement of points
void RotateVector90Cw(double& x, double& y);
void RotateVector90Ccw(double& x, double& y);
void NegateVector(double& x, double& y);
void RotatePoint(double& x, double& y, double angle);
void GetPointAtBearing(double x, double y, double distance, double bearing, double* outX, double* outY);
void GetPointAtBearing3D(double x, double y, double z, double distance, double bearing, double elevation, double* outX,
                         double* outY, double* outZ);
bool MovePoint(double& x, double& y, double speed, double bearing, double time);
bool MovePointScaled(double& x, double& y, double speed, double bearing, double scaleX, double scaleY, double time);
void OffsetToGrid(double x, double y, double across, double along, double heading, double* outX, double* outY);
void OffsetPointsToGrid(double x, double y, double x1, double y1, double x2, double y2, double heading, double* outX,
                        double* outY);

// Lengths, distances and bearings
double GetLength2D(double dx, double dy);
double GetNorm3D(double dx, double dy, double dz);
double GetDistance2D(double x1, double y1, double x2, double y2, double radius = 0.0);
double GetDistance3D(double x1, double y1, double z1, double x2, double y2, double z2, double radius = 0.0);
double GetLength3D(double dx, double dy, double dz, double radius = 0.0);
double GetBearing(double dx, double dy);
double GetBearingRadians(double dx, double dy);
double GetArcBearingRadiansDelta(double dx, double dy, double radius, bool atStart);
double GetArcBearingRadians(double x1, double y1, double x2, double y2, double radius, bool atStart);
double GetArcBearingDelta(double dx, double dy, double radius, bool atStart);
double GetArcBearing(double x1, double y1, double x2, double y2, double radius, bool atStart);
double GetSpeed(double dx, double dy, double dt);
double GetAlongDifference(double bearing1, double value1, double bearing2, double value2, double reference);

// Points and lines
int GetOrientation(double x1, double y1, double x2, double y2, double x3, double y3);
int GetSideOfLine(double x1, double y1, double x2, double y2, double x, double y);
double GetProjectionFactor(double x1, double y1, double x2, double y2, double x, double y);
double GetSignedOffset(double x1, double y1, double x2, double y2, double x, double y);
bool IsPointInTriangle(double x, double y, double x1, double y1, double x2, double y2, double x3, double y3,
                       bool strict);
bool IntersectBearingLines(double x1, double y1, double bearing1, double x2, double y2, double bearing2, double* x,
                           double* y);
bool IntersectLinesByPoints(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                            double* x, double* y);
bool IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double* x,
                    double* y);
bool IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double* x, double* y);
bool IntersectLineSegment(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                          double* x, double* y, bool* eastward);
int IntersectLineCircle(double x1, double y1, double x2, double y2, double cx, double cy, double r, double* xa,
                        double* ya, double* xb, double* yb);
double GetBisectorBearing(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3);

// Moving points and polar vectors
double GetClosestApproach(double x1, double y1, double speed1, double course1, double x2, double y2, double speed2,
                          double course2, double* t, double* distance, double* x1c, double* y1c, double* x2c,
                          double* y2c);
void GetRelativeVector(double x, double y, double range1, double bearing1, double bearing2, double heading,
                       double range2, double direction, double* distance, double* bearing, bool relative);
void GetRelativeVectorFull(double x, double y, double range1, double bearing1, double bearing2, double heading,
                           double range2, double* distance, double* bearing, bool relative);
void GetRelativeVectorSum(double range1, double bearing1, double bearing2, double heading, double range2, double offset,
                          double* distance, double* bearing, bool relative);
