#pragma once
// Circular-arc geometry for planned lines and vessel motion: arc heights,
// lengths, centres and midpoints, points at a chainage, projection of a point
// onto a straight or curved section, chords of a heading change, dead reckoning
// along a constant rate of turn and the steps in which an arc is drawn.
// Radii are signed: positive for a clockwise arc, 0 for a straight section.
// Offsets are positive to starboard of the direction of travel.

// Arcs between two points
double GetArcHeight(double x1, double y1, double x2, double y2, double radius);
double GetArcHeightDelta(double dx, double dy, double radius);
double GetArcLength(double x1, double y1, double x2, double y2, double radius);
double GetArcMidPoint(double x1, double y1, double x2, double y2, double radius, double* x, double* y);
void GetArcCentre(const double* x1, const double* y1, const double* x2, const double* y2, const double* radius,
                  double* x, double* y, bool byAngles);
double GetCircleThroughPoints(double x1, double y1, double x2, double y2, double x3, double y3, double* cx, double* cy);
bool GetArcBearingSpan(const double* x1, const double* y1, const double* x2, const double* y2, const double* cx,
                       const double* cy, double* start, double* end);
double GetArcAngleStep(double start, double end, const double* radius, int minCount, double maxChord);
bool CompareRadialBearings(int code, double cx, double cy, double x1, double y1, double x2, double y2);
bool IntersectRadialLineWithArc(double radius, double start, double end, double cx, double cy, double x1, double y1,
                                double x2, double y2, double* x, double* y, int* code);

// Chords and moves along arcs
double GetChordOfArc(double length, double heading1, double heading2, double* chord, double* bearing);
void MovePointOnArc(double x, double y, double length, double heading1, double heading2, double* outX, double* outY);
void MovePointOnArcWithOffset(double x, double y, double offset, double length, double heading1, double heading2,
                              double* outX, double* outY);
void MoveOffsetPointOnArc(double x, double y, double offset1, double chainage1, double offset2, double chainage2,
                          double heading1, double heading2, double* outX, double* outY);
bool MovePointOnTurn(double& x, double& y, double speed, double heading, double rate, double time);
bool MovePointOnTurnScaled(double& x, double& y, double speed, double heading, double rate, double scaleX,
                           double scaleY, double time);

// Sections (a straight line or an arc between two points)
double GetPointOnArcAtChainage(double chainage, double x1, double y1, double chainage1, double x2, double y2,
                               double chainage2, double radius, double* x, double* y);
double ProjectPointOnLineOrArc(double x1, double y1, double x2, double y2, double radius, double x, double y,
                               double* along, double* remaining, double* offset, double* length, double* direction);
