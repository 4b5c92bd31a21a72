/*
 * Compares FresnelIntegrals with a table of reference values and checks its zero, its odd
 * symmetry, its limit for large x and the join of its two formulas at 1.6. The table is read from
 * RUX_TESTDATA_DIR, one row of x, C and S per line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/core/Fresnel.h"

namespace
{

struct Reference
{
    double x, C, S;
};

std::vector<Reference> ReadReference()
{
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/fresnel_reference.csv");
    EXPECT_TRUE(in.good());
    std::vector<Reference> rows;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        Reference r{};
        char comma = 0;
        std::istringstream ss(line);
        ss >> r.x >> comma >> r.C >> comma >> r.S;
        rows.push_back(r);
    }
    // Without this check an empty table would let the comparison loop pass having tested nothing.
    EXPECT_GT(rows.size(), 20u);
    return rows;
}

// Against mpmath: the power series (below |x| = 1.6) to 1e-12 relative up to
// |x| = 1.2 and to 1e-8 near the switch, where its eleven terms run short; the
// auxiliary-function form above to its own accuracy of about 1e-8.
TEST(FresnelIntegrals, AgainstMpmath)
{
    for (const Reference& r : ReadReference())
    {
        // Neither integral ever reaches -9, so a result left unwritten fails.
        double C = -9, S = -9;
        FresnelIntegrals(r.x, C, S);
        double m = std::fabs(r.x);
        SCOPED_TRACE(::testing::Message() << "x = " << r.x);
        if (m <= 1.2)
        {
            EXPECT_LE(std::fabs(C - r.C), 1e-12 * std::fabs(r.C));
            // The tiny addend keeps the bound above zero where S itself is zero.
            EXPECT_LE(std::fabs(S - r.S), 1e-12 * std::fabs(r.S) + 1e-300);
        }
        else if (m < 1.6)
        {
            EXPECT_NEAR(C, r.C, 1e-8);
            EXPECT_NEAR(S, r.S, 1e-8);
        }
        else
        {
            EXPECT_NEAR(C, r.C, 3e-8);
            EXPECT_NEAR(S, r.S, 3e-8);
        }
    }
}

TEST(FresnelIntegrals, OddSymmetryAndBranchesMeet)
{
    double C = 1, S = 1;
    FresnelIntegrals(0, C, S);
    EXPECT_EQ(C, 0);
    EXPECT_EQ(S, 0);
    for (double x : {0.3, 1.3, 2.2, 10.0})
    {
        double c1, s1, c2, s2;
        FresnelIntegrals(x, c1, s1);
        FresnelIntegrals(-x, c2, s2);
        EXPECT_EQ(c2, -c1) << x;
        EXPECT_EQ(s2, -s1) << x;
    }
    double cb, sb, ca, sa;
    // The largest double below 1.6 still takes the series, 1.6 itself the other form.
    FresnelIntegrals(std::nextafter(1.6, 0.0), cb, sb);
    FresnelIntegrals(1.6, ca, sa);
    EXPECT_NEAR(cb, ca, 1e-7);
    EXPECT_NEAR(sb, sa, 1e-7);
    FresnelIntegrals(1e6, C, S);
    // The distance from 0.5 is at most about 1 / (pi * x), here 3.2e-7.
    EXPECT_NEAR(C, 0.5, 1e-6);
    EXPECT_NEAR(S, 0.5, 1e-6);
}

} // namespace
