#pragma once
// Interpolation over the nodes of a regular grid: bilinear with fallbacks for
// cells whose corners are partly missing, natural cubic splines on unit
// spacing, bicubic patches, cubic convolution over a 4x4 neighbourhood and
// the plane through a triangle. The callers pick the cell, the routine and
// the corner order; nothing here knows of files or grids. -999 is "no value":
// a cell size that is not positive or a position too far from the corners
// that are there.

inline constexpr double kGridNoValue = -999.0;

// Cell routines: (dx, dy) is the position from the cell's first corner, (cx, cy)
// the cell sizes; u = dx/cx, v = dy/cy.
// Corners at (0,0), (cx,0), (0,cy), (cx,cy).
double InterpolateBilinear(double z00, double z10, double z01, double z11, double dx, double cx, double dy, double cy);
// A cell without its corner (cx,cy): corners at (0,0), (cx,0), (0,cy).
double InterpolateTriangle(double z0, double z1, double z2, double dx, double cx, double dy, double cy);
// Two corners along the first axis: (0,0), (cx,0).
double InterpolateEdge(double z0, double z1, double dx, double cx, double dy, double cy);
// One corner at (0,0).
double InterpolateCorner(double z0, double dx, double cx, double dy, double cy);
// Two corners on the diagonal: (0,0), (cx,cy).
double InterpolateDiagonal(double z0, double z1, double dx, double cx, double dy, double cy);

// Natural cubic splines on unit spacing (node i at x = i), n >= 2.
void SplineSecondDerivatives(int n, const double* y, double* y2);
void SplineSecondDerivatives4(const double* y, double* y2);
// Inside [0, n-1] the spline; outside it continues linearly with the end slope.
double SplineValue(int n, double x, const double* y, const double* y2);
double SplineValue4(double x, const double* y, const double* y2);

// A 4x4 neighbourhood g[4*row + column] whose centre cell lies between rows and
// columns 1 and 2 (corners g5, g6, g10, g9 counter-clockwise); c[4i + j] is the
// coefficient of x^i y^j. Returns 16.
int BicubicCoefficients(double dx, double dy, const double* g, double* c);
double BicubicValue(double x, double y, const double* c);
// Catmull-Rom cubic convolution; row 0 of g is the one farthest in +y, column 0 in -x.
double BicubicConvolution(double x, double y, const double* g);

struct GridPlanePoint
{
    double x, y, z;
};
// z of the plane through three points at (x, y); -999 when they are collinear.
double TrianglePlaneValue(double x, double y, const GridPlanePoint& p1, const GridPlanePoint& p2,
                          const GridPlanePoint& p3);
