/*
 * Computes heights from a few node values with pure functions that share no state beyond
 * constants. The cell routines scale the offset by the cell sizes and reject what lies too far
 * from their corners, but they do not look for -999 among the corner values, so the caller picks
 * the routine that matches the corners present. Splines and bicubic patches take two steps: second
 * derivatives or coefficients first, then the evaluation, which can be repeated at many positions.
 * Convolution and the triangle plane need no preparation.
 */
#include "libraries/geodesy/geoid/GridInterpolation.h"

#include <cmath>
#include <vector>

double InterpolateBilinear(double z00, double z10, double z01, double z11, double dx, double cx, double dy, double cy)
{
    if (cx <= 0.0 || cy <= 0.0)
        return kGridNoValue;
    const double u = dx / cx, v = dy / cy;
    // The last term bends the plane through the first three corners so that it also meets z11.
    // With 10, 12, 14, 20 and u = v = 0.5 this gives 10 + 1 + 2 + 4 * 0.25 = 14, the mean of the
    // four.
    return z00 + (z10 - z00) * u + (z01 - z00) * v + (z00 - z10 - z01 + z11) * u * v;
}

double InterpolateTriangle(double z0, double z1, double z2, double dx, double cx, double dy, double cy)
{
    if (cx <= 0.0 || cy <= 0.0)
        return kGridNoValue;
    const double u = dx / cx, v = dy / cy, s = u + v;
    // A position may lie up to half a cell sum beyond the hypotenuse, towards the missing corner;
    // s = 1.5 itself still gets a value.
    if (s > 1.5)
        return kGridNoValue;
    if (s < 1.0)
        return (1.0 - u - v) * z0 + u * z1 + v * z2;
    // Beyond the hypotenuse: projected onto it, from (cx,0) towards (0,cy).
    const double t = ((cx - dx) * cx + dy * cy) / (cx * cx + cy * cy);
    // On the hypotenuse t equals v, so both branches meet there without a jump. In a 100 by 100
    // cell, (60, 60) has s = 1.2 and t = (4000 + 6000) / 20000 = 0.5, the mean of z1 and z2.
    return (1.0 - t) * z1 + t * z2;
}

double InterpolateEdge(double z0, double z1, double dx, double cx, double dy, double cy)
{
    if (cx <= 0.0 || cy <= 0.0)
        return kGridNoValue;
    const double u = dx / cx, v = dy / cy;
    // The edge's values are carried sideways unchanged, up to and including half a cell away from
    // it.
    if (v > 0.5)
        return kGridNoValue;
    return (1.0 - u) * z0 + u * z1;
}

double InterpolateCorner(double z0, double dx, double cx, double dy, double cy)
{
    if (cx <= 0.0 || cy <= 0.0)
        return kGridNoValue;
    // The corner's value holds within the triangle u + v <= 0.5, a quarter of the way to the
    // opposite corner along the diagonal.
    if (dx / cx + dy / cy > 0.5)
        return kGridNoValue;
    return z0;
}

double InterpolateDiagonal(double z0, double z1, double dx, double cx, double dy, double cy)
{
    if (cx <= 0.0 || cy <= 0.0)
        return kGridNoValue;
    const double u = dx / cx, v = dy / cy;
    // Accepts a band around the diagonal, measured in cell fractions so that it keeps its shape in
    // cells that are not square.
    if (u - v > 0.5 || v - u > 0.5)
        return kGridNoValue;
    // Projects the position onto the diagonal in real units: in a 100 by 50 cell, (50, 25) gives
    // 6250 / 12500 = 0.5.
    const double t = (dx * cx + dy * cy) / (cx * cx + cy * cy);
    return (1.0 - t) * z0 + t * z1;
}

void SplineSecondDerivatives(int n, const double* y, double* y2)
{
    if (n < 2)
    {
        if (n == 1)
            y2[0] = 0.0;
        return;
    }
    // Tridiagonal system y2[i-1] + 4 y2[i] + y2[i+1] = 6 (y[i+1] - 2 y[i] + y[i-1]), natural ends.
    std::vector<double> w(static_cast<std::size_t>(n), 0.0);
    y2[0] = 0.0;
    y2[n - 1] = 0.0;
    double z = 0.0;
    std::vector<double> zs(static_cast<std::size_t>(n), 0.0);
    // Forward elimination expresses each y2[i] as w[i] * y2[i+1] + zs[i]; w[0] = 0 and z = 0 stand
    // for the natural start. The divisor runs from 4 down towards about 3.73, so it cannot reach
    // zero.
    for (int i = 1; i < n - 1; ++i)
    {
        w[i] = -1.0 / (w[i - 1] + 4.0);
        z = (z - 6.0 * (y[i + 1] - 2.0 * y[i] + y[i - 1])) * w[i];
        zs[i] = z;
    }
    // Back substitution has to run downwards, since each value needs its right neighbour. With n =
    // 2 neither loop runs, and the spline is a straight line.
    for (int i = n - 2; i >= 1; --i)
        y2[i] = w[i] * y2[i + 1] + zs[i];
}

void SplineSecondDerivatives4(const double* y, double* y2)
{
    y2[0] = 0.0;
    // The same system solved by hand for four nodes, without allocating. For y = 0, 1, 4, 9 both
    // inner values are 12 / 5 = 2.4, and 4 * 2.4 + 2.4 = 12 matches the right-hand side.
    y2[1] = (8.0 * y[0] - 18.0 * y[1] + 12.0 * y[2] - 2.0 * y[3]) / 5.0;
    y2[2] = (8.0 * y[3] - 18.0 * y[2] + 12.0 * y[1] - 2.0 * y[0]) / 5.0;
    y2[3] = 0.0;
}

double SplineValue(int n, double x, const double* y, const double* y2)
{
    if (n < 2)
        return n == 1 ? y[0] : kGridNoValue;
    // Both end slopes leave out the second derivative at the end node, so y2 must come from a
    // natural spline, where it is 0.
    if (x <= 0.0)
        return y[0] + (y[1] - y[0] - y2[1] / 6.0) * x;
    if (x >= n - 1)
        return y[n - 1] - (y[n - 2] - y[n - 1] - y2[n - 2] / 6.0) * (x - (n - 1));
    // The ends are handled above, so i is at most n - 2 and y[i + 1] exists; x = 2.25 gives i = 2,
    // t = 0.25.
    const int i = static_cast<int>(std::floor(x));
    const double t = x - i;
    return y[i] + t * (y[i + 1] - y[i] - y2[i] / 3.0 - y2[i + 1] / 6.0) + t * t * y2[i] / 2.0 +
           t * t * t * (y2[i + 1] - y2[i]) / 6.0;
}

double SplineValue4(double x, const double* y, const double* y2)
{
    return SplineValue(4, x, y, y2);
}

namespace
{

// The weights that turn corner values, first derivatives and the cross
// derivative (corners counter-clockwise from the first) into the 16
// coefficients of the bicubic patch.
constexpr int kBicubicWeights[16][16] = {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                         {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
                                         {-3, 0, 0, 3, 0, 0, 0, 0, -2, 0, 0, -1, 0, 0, 0, 0},
                                         {2, 0, 0, -2, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0},
                                         {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
                                         {0, 0, 0, 0, -3, 0, 0, 3, 0, 0, 0, 0, -2, 0, 0, -1},
                                         {0, 0, 0, 0, 2, 0, 0, -2, 0, 0, 0, 0, 1, 0, 0, 1},
                                         {-3, 3, 0, 0, -2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                         {0, 0, 0, 0, 0, 0, 0, 0, -3, 3, 0, 0, -2, -1, 0, 0},
                                         {9, -9, 9, -9, 6, 3, -3, -6, 6, -6, -3, 3, 4, 2, 1, 2},
                                         {-6, 6, -6, 6, -4, -2, 2, 4, -3, 3, 3, -3, -2, -1, -1, -2},
                                         {2, -2, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                         {0, 0, 0, 0, 0, 0, 0, 0, 2, -2, 0, 0, 1, 1, 0, 0},
                                         {-6, 6, -6, 6, -3, -3, 3, 3, -4, 4, 2, -2, -2, -2, -1, -1},
                                         {4, -4, 4, -4, 2, 2, -2, -2, 2, -2, -2, 2, 1, 1, 1, 1}};

// Weights of the nodes at -1, 0, 1 and 2 for a position t between 0 and 1. They sum to 1, so a
// constant grid stays constant; t = 0 gives 0, 1, 0, 0 and t = 0.5 gives -0.0625, 0.5625, 0.5625,
// -0.0625.
void ConvolutionWeights(double t, double w[4])
{
    const double t2 = t * t, t3 = t2 * t;
    w[0] = t2 - t / 2.0 - t3 / 2.0;
    w[1] = 1.0 - 2.5 * t2 + 1.5 * t3;
    w[2] = 2.0 * t2 + t / 2.0 - 1.5 * t3;
    w[3] = t3 / 2.0 - t2 / 2.0;
}

} // namespace

// x runs along the columns and y along increasing rows, so the patch is g[5] at (0, 0) and g[10]
// at (1, 1). The inputs are ordered as values, x derivatives, y derivatives and cross derivatives,
// which the weight table depends on.
int BicubicCoefficients(double /*dx*/, double /*dy*/, const double* g, double* c)
{
    // Central differences in node units: the cell sizes of the derivatives and
    // of the patch cancel.
    const double x[16] = {g[5],
                          g[6],
                          g[10],
                          g[9],
                          (g[6] - g[4]) / 2.0,
                          (g[7] - g[5]) / 2.0,
                          (g[11] - g[9]) / 2.0,
                          (g[10] - g[8]) / 2.0,
                          (g[9] - g[1]) / 2.0,
                          (g[10] - g[2]) / 2.0,
                          (g[14] - g[6]) / 2.0,
                          (g[13] - g[5]) / 2.0,
                          (g[10] - g[2] - g[8] + g[0]) / 4.0,
                          (g[11] - g[3] - g[9] + g[1]) / 4.0,
                          (g[15] - g[7] - g[13] + g[5]) / 4.0,
                          (g[14] - g[6] - g[12] + g[4]) / 4.0};
    for (int i = 0; i < 16; ++i)
    {
        double sum = 0.0;
        for (int k = 0; k < 16; ++k)
            sum += kBicubicWeights[i][k] * x[k];
        c[i] = sum;
    }
    return 16;
}

// Horner's scheme in x, with a Horner cubic in y for each power; x and y are fractions of the
// centre cell.
double BicubicValue(double x, double y, const double* c)
{
    double value = 0.0;
    for (int i = 3; i >= 0; --i)
        value = value * x + ((c[4 * i + 3] * y + c[4 * i + 2]) * y + c[4 * i + 1]) * y + c[4 * i];
    return value;
}

double BicubicConvolution(double x, double y, const double* g)
{
    double wx[4], wy[4];
    ConvolutionWeights(x, wx);
    ConvolutionWeights(y, wy);
    double sum = 0.0;
    // Rows count downwards in y, so their weights are taken in reverse: (0, 0) gives g[9], not
    // g[5] as in the bicubic patch.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            sum += g[4 * r + k] * wy[3 - r] * wx[k];
    return sum;
}

double TrianglePlaneValue(double x, double y, const GridPlanePoint& p1, const GridPlanePoint& p2,
                          const GridPlanePoint& p3)
{
    // Twice the signed area of the triangle. Swapping two corners flips the sign of d, a and b
    // together, so either orientation gives the same height.
    const double d = (p2.y - p3.y) * p1.x + (p3.y - p1.y) * p2.x + (p1.y - p2.y) * p3.x;
    // Collinear corners span no plane: no value rather than a made-up height of 0.
    if (d == 0.0)
        return kGridNoValue;
    const double a = (p3.z - p1.z) * p2.y + (p2.z - p3.z) * p1.y + (p1.z - p2.z) * p3.y;
    const double b = (p2.x - p3.x) * p1.z + (p3.x - p1.x) * p2.z + (p1.x - p2.x) * p3.z;
    // For (0,0,10), (1,0,12), (0,1,13), d = 1, a = -2 and b = -3, so (0.5, 0.5) gives 10 + 1 + 1.5
    // = 12.5. The plane also extends outside the triangle.
    return p1.z + (a * (p1.x - x) + b * (p1.y - y)) / d;
}
