// Survey standards against the published IHO S-44 tables
// (tools/survey_standard_reference.py) and the order rules of the standards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "libraries/drivers/SurveyStandard.h"

namespace
{
// Returns what the reference script prints. If the shell cannot be started the text is empty,
// which the count at the end of the comparison test turns into a failure.
std::string RunReference()
{
    const std::string cmd = std::string(RUX_PYTHON3) + " " + RUX_DRIVERS_TOOLS + "/survey_standard_reference.py";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r"))
    {
        char buf[512];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}
} // namespace

TEST(SurveyStandard, LimitsEqualThePublishedS44Tables)
{
    std::istringstream lines(RunReference());
    int compared = 0;
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream in(line);
        int standard = 0, order = 0;
        double depth = 0;
        // The limits are read as text because the last two columns may hold "-", which std::stod
        // would reject with an exception.
        std::string h, v, fixed, detect, spacing;
        in >> standard >> order >> depth >> h >> v >> fixed >> detect >> spacing;
        SCOPED_TRACE(line);
        CSurveyStandard s;
        ASSERT_TRUE(s.SetStandard(standard, order, 1.0));
        for (double sign : {1.0, -1.0}) // a depth below the surface counts by its size
        {
            EXPECT_NEAR(s.GetHorizontalLimit(sign * depth), std::stod(h), 1e-9);
            EXPECT_NEAR(s.GetVerticalLimit(sign * depth), std::stod(v), 1e-9);
        }
        EXPECT_NEAR(s.GetFeaturePositionLimit(1, depth), std::stod(fixed), 1e-9);
        // Where the publication asks a full search the system gives no spacing.
        EXPECT_NEAR(s.GetMaxLineSpacing(depth), spacing == "-" ? 0.0 : std::stod(spacing), 1e-9);
        // The system also gives a detection size where the publication has
        // none (5th edition Orders 1b and 2); only the published ones compare.
        if (detect != "-")
        {
            EXPECT_NEAR(s.GetFeatureDetectionSize(depth), std::stod(detect), 1e-9);
        }
        ++compared;
    }
    // Without this check a script that printed nothing would let the test pass with no comparison
    // made.
    EXPECT_GT(compared, 30);
}

TEST(SurveyStandard, OrderForDepth)
{
    struct Case
    {
        int standard, order;
        double depth;
        int expected;
    };
    // The chosen order gives way to the one that applies at the depth, in both directions: under
    // standard 1, order 2 becomes 3 at 150 m, and order 4 also becomes 3 there. At exactly 100 m
    // under standard 5, order 3 gives 4 but order 4 gives 3. The sign of the depth does not
    // matter, as the last case shows.
    const Case cases[] = {
        {1, 1, 150, 1}, {1, 2, 150, 3}, {1, 4, 150, 3}, {1, 2, 99, 2},   {1, 3, 250, 4},  {2, 5, 100, 5},
        {2, 5, 600, 4}, {2, 2, 800, 5}, {2, 2, 199, 2}, {3, 6, 5000, 6}, {4, 3, 5000, 3}, {5, 2, 50, 2},
        {5, 4, 50, 3},  {5, 4, 100, 3}, {5, 3, 100, 4}, {5, 1, 9000, 1}, {5, 2, -150, 4},
    };
    for (const Case& c : cases)
    {
        CSurveyStandard s;
        s.SetStandard(c.standard, c.order, 1.0);
        EXPECT_EQ(s.GetOrderForDepth(c.depth), c.expected) << c.standard << "/" << c.order << " at " << c.depth;
    }
    CSurveyStandard iho;
    iho.SetStandard(1, 2, 1.0);
    // 20 m plus 5 % of 150 m gives 27.5 m.
    EXPECT_DOUBLE_EQ(iho.GetHorizontalLimit(150), 27.5); // Order 1 chosen, Order 2 applies
    CSurveyStandard fifth;
    fifth.SetStandard(5, 4, 1.0);
    // The depth part is 0.013 times 50 m, or 0.65 m; joined with the fixed 0.5 m it gives about
    // 0.82 m.
    EXPECT_DOUBLE_EQ(fifth.GetVerticalLimit(50), std::sqrt(0.25 + 0.65 * 0.65)); // Order 1b
    // IMCA Fourth Order beyond 200 m adds 5 % of the depth only past 200 m.
    CSurveyStandard imca;
    imca.SetStandard(2, 5, 1.0);
    EXPECT_DOUBLE_EQ(imca.GetHorizontalLimit(100), 50.0);
    // 50 m plus 5 % of 1000 m gives 100 m, while at 100 m the fixed 50 m stands alone.
    EXPECT_DOUBLE_EQ(imca.GetHorizontalLimit(1000), 100.0);
    EXPECT_EQ(imca.GetFeaturePositionLimit(1, 100), 0.0);
}

TEST(SurveyStandard, UnitFactorConvertsTheMetreTables)
{
    // Depths and limits in feet: one foot is 0.3048 m.
    CSurveyStandard s;
    s.SetStandard(1, 2, 0.3048);
    const double depthFt = 50 / 0.3048; // 50 m
    // The depth is turned into metres for the table and the limit back into feet: 5 m plus 5 % of
    // 50 m is 7.5 m, about 24.6 ft.
    EXPECT_NEAR(s.GetHorizontalLimit(depthFt), 7.5 / 0.3048, 1e-9);
    EXPECT_EQ(s.GetOrderForDepth(150 / 0.3048), 3);
    EXPECT_NEAR(s.GetOrderMaxDepth(), 100 / 0.3048, 1e-9);
    EXPECT_NEAR(s.GetFeaturePositionLimit(4, depthFt), 20 / 0.3048, 1e-9);
    EXPECT_EQ(s.GetFeaturePositionLimit(5, depthFt), 0.0);
}

TEST(SurveyStandard, SetStandardAndNames)
{
    struct Case
    {
        int standard, order;
        bool accepted;
        int storedStandard, storedOrder;
    };
    // An order that the standard does not have is replaced by one it has, so 1 becomes 2 under
    // standard 2 and 6 under standard 3. An unknown standard or order is refused and stored as
    // 0/0. A standard of 0 or below is accepted, but also stored as 0/0.
    const Case cases[] = {
        {2, 1, true, 2, 2},  {3, 1, true, 3, 6}, {5, 3, true, 5, 3},  {7, 2, false, 0, 0},
        {1, 7, false, 0, 0}, {0, 4, true, 0, 0}, {-3, 2, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        CSurveyStandard s;
        EXPECT_EQ(s.SetStandard(c.standard, c.order, 2.0), c.accepted) << c.standard << "/" << c.order;
        EXPECT_EQ(s.GetStandard(), c.storedStandard);
        EXPECT_EQ(s.GetOrder(), c.storedOrder);
        EXPECT_EQ(s.GetUnitFactor(), 2.0); // kept even when refused
    }
    CSurveyStandard s;
    s.SetStandard(5, 3, 1.0);
    EXPECT_EQ(s.GetOrderName(), "IHO S-44 5e Order 1b");
    EXPECT_EQ(s.GetStandardShortName(), "IHO S-44 5th ed.");
    EXPECT_EQ(s.GetStandardShortName(9), "Undefined");
    EXPECT_EQ(GetSurveyOrderName(1, 2), "Undefined");
    // The order comes first here and the standard second, the reverse of SetStandard; 0 is the
    // answer for an unknown standard.
    EXPECT_EQ(s.GetValidOrder(1, 2), 2);
    EXPECT_EQ(s.GetValidOrder(1, 3), 6);
    EXPECT_EQ(s.GetValidOrder(1, 8), 0);
    EXPECT_EQ(s.GetOrderMinDepth(4), 100.0);

    std::vector<CString> names;
    std::vector<int32_t> values;
    BuildOrderList(names, values);
    ASSERT_EQ(names.size(), 15u);
    EXPECT_EQ(names.front(), "IHO S-44 Special Order");
    EXPECT_EQ(names[8], "<User Defined Limits>");
    // The standard sits in the upper 16 bits and the order in the lower, so 3 and 6 give 196614.
    EXPECT_EQ(values[8], 3 * 65536 + 6);
    EXPECT_EQ(names.back(), "IHO S-44 5e Order 2");
    EXPECT_TRUE(s.BuildStandardList(false, names, values));
    // The 15 orders are replaced, not added to. The values are packed with order 0, so standard 1
    // is 65536.
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(values, (std::vector<int32_t>{65536, 131072, 196608, 262144, 327680}));

    int32_t packed = 0, standard = -1, order = -1;
    PackStandardOrder(&packed, 5, 3);
    EXPECT_EQ(packed, 327683);
    UnpackStandardOrder(packed, &standard, &order);
    EXPECT_EQ(standard, 5);
    EXPECT_EQ(order, 3);
    UnpackStandardOrder(packed, nullptr, &order); // either output may be absent
    // A missing target is accepted for packing as well; the call just has to return.
    PackStandardOrder(nullptr, 1, 1);
}
