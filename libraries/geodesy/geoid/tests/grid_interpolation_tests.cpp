// The interpolation routines against values computed in python by other means
// (tools/make_interpolation_reference.py), on surfaces each method reproduces
// exactly, and through the fallback rules for cells with missing corners.
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geodesy/geoid/GridInterpolation.h"

namespace
{

// Each line of the reference file is a kind word followed by numbers. The numbers of every line
// whose first word equals kind come back as one vector, in file order. A file that cannot be
// opened gives an empty result, not an error.
std::vector<std::vector<double>> ReferenceLines(const std::string& kind)
{
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/interpolation_reference.txt");
    std::vector<std::vector<double>> out;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream s(line);
        std::string k;
        s >> k;
        if (k != kind)
            continue;
        std::vector<double> v;
        double d;
        // Extraction fails at the end of the line, which ends the loop, so lines of one kind may
        // differ in length, as the spline's do with n.
        while (s >> d)
            v.push_back(d);
        out.push_back(v);
    }
    return out;
}

TEST(GridInterpolation, SplineMatchesPythonNaturalSpline)
{
    // A line holds n, the n node values, the position x and the expected height. With n = 4 the
    // nodes are l[1] to l[4], x is l[5] and the height l[6].
    const auto lines = ReferenceLines("spline");
    // Without this check an empty list would skip the loop and the test would pass having compared
    // nothing.
    ASSERT_FALSE(lines.empty());
    for (const auto& l : lines)
    {
        const int n = static_cast<int>(l[0]);
        const std::vector<double> y(l.begin() + 1, l.begin() + 1 + n);
        const double x = l[1 + n], expected = l[2 + n];
        std::vector<double> y2(static_cast<std::size_t>(n));
        // The second derivatives go into a buffer of n values owned by the caller and must be
        // filled before SplineValue reads them.
        SplineSecondDerivatives(n, y.data(), y2.data());
        EXPECT_NEAR(SplineValue(n, x, y.data(), y2.data()), expected, 1e-9) << "n " << n << " x " << x;
        if (n == 4)
        {
            // The four-node routines must agree with the general ones, in the derivatives as well
            // as in the height.
            double y24[4];
            SplineSecondDerivatives4(y.data(), y24);
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(y24[i], y2[i], 1e-12);
            EXPECT_NEAR(SplineValue4(x, y.data(), y24), expected, 1e-9);
        }
    }
}

TEST(GridInterpolation, BicubicPatchAndConvolutionMatchPython)
{
    for (const char* kind : {"bicubic", "conv"})
    {
        const auto lines = ReferenceLines(kind);
        ASSERT_FALSE(lines.empty()) << kind;
        for (const auto& l : lines)
        {
            // Both kinds share one layout: 16 node values, then x, y and the expected height. Thus
            // l.data() can be passed directly as the 4x4 neighbourhood.
            const double x = l[16], y = l[17], expected = l[18];
            double got;
            if (std::string(kind) == "bicubic")
            {
                double c[16];
                EXPECT_EQ(BicubicCoefficients(2.0, 3.0, l.data(), c), 16);
                got = BicubicValue(x, y, c);
            }
            else
                got = BicubicConvolution(x, y, l.data());
            EXPECT_NEAR(got, expected, 1e-9) << kind << " at " << x << ", " << y;
        }
    }
}

TEST(GridInterpolation, ExactOnSurfacesTheMethodHolds)
{
    // A bilinear surface in a cell of 2 x 0.5, a plane over a 4x4 neighbourhood.
    auto bilinear = [](double x, double y) { return 3.0 - 1.5 * x + 4.0 * y + 0.75 * x * y; };
    auto plane = [](double x, double y) { return 10.0 + 2.0 * x - 3.0 * y; };
    double g[16];
    // Columns and rows start one node before the cell, so its origin corner is g[5] = plane(0, 0)
    // = 10.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            g[4 * r + k] = plane(k - 1.0, r - 1.0);
    double c[16];
    BicubicCoefficients(1.0, 1.0, g, c);
    // With the rows reversed, the origin corner moves to gc[9], and gc[0] is plane(-1, 2) = 2
    // where g[0] is plane(-1, -1) = 11.
    double gc[16]; // the convolution's rows run from +y down
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            gc[4 * r + k] = plane(k - 1.0, 2.0 - r);
    // u and v are fractions of a cell, with 0 and 1 putting points on its borders. The bilinear
    // and triangle routines take offsets with cell sizes instead, hence 2 * u and 0.5 * v.
    for (double u : {0.0, 0.2, 0.5, 1.0})
        for (double v : {0.0, 0.35, 1.0})
        {
            EXPECT_DOUBLE_EQ(InterpolateBilinear(bilinear(0, 0), bilinear(2, 0), bilinear(0, 0.5), bilinear(2, 0.5),
                                                 2 * u, 2.0, 0.5 * v, 0.5),
                             bilinear(2 * u, 0.5 * v));
            EXPECT_NEAR(BicubicValue(u, v, c), plane(u, v), 1e-12);
            EXPECT_NEAR(BicubicConvolution(u, v, gc), plane(u, v), 1e-12);
            // The triangle has its right angle at the origin, and u + v = 1 is its hypotenuse.
            // Only points short of it are compared with the plane here.
            if (u + v < 1.0)
            {
                EXPECT_NEAR(InterpolateTriangle(plane(0, 0), plane(2, 0), plane(0, 0.5), 2 * u, 2.0, 0.5 * v, 0.5),
                            plane(2 * u, 0.5 * v), 1e-12);
            }
        }
}

TEST(GridInterpolation, PlaneThroughThreePoints)
{
    // A line holds the position, three points of x, y and z, and the expected height in l[11].
    for (const auto& l : ReferenceLines("plane"))
        EXPECT_NEAR(TrianglePlaneValue(l[0], l[1], {l[2], l[3], l[4]}, {l[5], l[6], l[7]}, {l[8], l[9], l[10]}), l[11],
                    1e-9);
    // These points span z = 1 + x - 2y, which gives 5 at (4, 0).
    const GridPlanePoint a{0, 0, 1}, b{4, 0, 5}, c{0, 2, -3};
    EXPECT_DOUBLE_EQ(TrianglePlaneValue(4, 0, a, b, c), 5.0);
    // Collinear points span no plane: no value, not a height of 0.
    EXPECT_EQ(TrianglePlaneValue(1, 1, a, b, {8, 0, 9}), kGridNoValue);
}

TEST(GridInterpolation, FallbackRulesAndLimits)
{
    struct Case
    {
        const char* what;
        double got, expected;
    };
    // The accepted limits are inclusive: s, the sum of the two cell fractions, may reach 1.5 in a
    // triangle, and an edge answers up to half a cell away. Past the hypotenuse the point is
    // brought back onto it, so 0.75 and 0.75 give the midpoint of 2 and 6, which is 4. For the
    // diagonal off by half, the point lies a quarter of the way from 2 to 6, giving 3.
    const Case cases[] = {
        {"bilinear at first corner", InterpolateBilinear(1, 2, 3, 4, 0, 1, 0, 1), 1},
        {"bilinear at last corner", InterpolateBilinear(1, 2, 3, 4, 1, 1, 1, 1), 4},
        {"bilinear zero cell", InterpolateBilinear(1, 2, 3, 4, 0, 0, 0, 1), kGridNoValue},
        {"triangle on hypotenuse midpoint", InterpolateTriangle(0, 2, 6, 0.6, 1, 0.6, 1), 4},
        {"triangle s = 1.5", InterpolateTriangle(0, 2, 6, 0.75, 1, 0.75, 1), 4},
        {"triangle beyond 1.5", InterpolateTriangle(0, 2, 6, 0.8, 1, 0.8, 1), kGridNoValue},
        {"triangle negative cell", InterpolateTriangle(0, 2, 6, 0.1, 1, 0.1, -1), kGridNoValue},
        {"edge at half a cell", InterpolateEdge(2, 4, 0.5, 1, 0.5, 1), 3},
        {"edge beyond half a cell", InterpolateEdge(2, 4, 0.5, 1, 0.51, 1), kGridNoValue},
        {"corner within", InterpolateCorner(7, 0.25, 1, 0.25, 1), 7},
        {"corner beyond", InterpolateCorner(7, 0.3, 1, 0.3, 1), kGridNoValue},
        {"corner zero cell", InterpolateCorner(7, 0, 1, 0, 0), kGridNoValue},
        {"diagonal centre", InterpolateDiagonal(2, 6, 1, 2, 1, 2), 4},
        {"diagonal off by half", InterpolateDiagonal(2, 6, 1.0, 2, 0.0, 2), 3},
        {"diagonal too far", InterpolateDiagonal(2, 6, 1.2, 2, 0.0, 2), kGridNoValue},
        // Non-square cells: t weighs the offsets by the cell sizes.
        {"diagonal non-square", InterpolateDiagonal(0, 10, 2, 4, 0.5, 1), 5},
    };
    // The comparison also covers the no-value cases, which works only while kGridNoValue is an
    // ordinary number, since NaN never equals itself.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.got, c.expected) << c.what;

    // The spline passes through its nodes and continues linearly outside.
    const double y[5] = {1, 4, -2, 0.5, 3};
    double y2[5];
    SplineSecondDerivatives(5, y, y2);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(SplineValue(5, i, y, y2), y[i], 1e-12);
    // Nodes sit at 0 to 4, so -1, -2 and -3 all lie outside. The change over one step there must
    // repeat over the next.
    const double d1 = SplineValue(5, -1, y, y2) - SplineValue(5, -2, y, y2);
    EXPECT_NEAR(SplineValue(5, -3, y, y2), SplineValue(5, -2, y, y2) - d1, 1e-12);
}

} // namespace
