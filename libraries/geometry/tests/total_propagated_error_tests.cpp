/*
 * Checks CTotalPropagatedError, which turns a range and angle, or a vector, into a vertical
 * variance (the return value) and a horizontal one (GetHorizontal). Model supplies a common set of
 * settings and parameters, and the compute call decides the kind: 1 for an angle, 2 for a vector.
 * The tests cover unit handling, names by kind, refused input, a sum worked by hand, and a stream
 * that holds the parameters but not the settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/geometry/TotalPropagatedError.h"

namespace
{
constexpr double TpeTestPi = 3.14159265358979323846;

CTotalPropagatedError Model()
{
    CTotalPropagatedError m;
    // Validation turns this 15 into 1500. The computations must do so themselves, since the nadir
    // test expects 1500 without calling Validate.
    m.SetSetting(1, 15);
    m.SetSetting(2, 0.5);
    m.SetSetting(3, 0.1);
    m.SetParameter(1, 2.0);
    m.SetParameter(2, 60.0);
    m.SetParameter(3, 0.01);
    m.SetParameter(4, 0.05);
    m.SetParameter(9, 0.05);
    m.SetParameter(17, 0.02);
    return m;
}

TEST(TotalPropagatedError, ParametersAndSettingsInTheirUnits)
{
    CTotalPropagatedError m;
    m.SetParameter(8, 0.5);
    EXPECT_NEAR(0.5, m.GetParameter(8), 1e-12);
    // Valid parameter numbers run from 1 to 17; numbers outside that range read as 0.
    m.SetParameter(0, 7);
    EXPECT_EQ(0.0, m.GetParameter(0));
    EXPECT_EQ(0.0, m.GetParameter(18));
    m.SetSetting(5, 10);
    EXPECT_NEAR(10.0, m.GetSetting(5), 1e-12);
    m.SetSetting(1, 15);
    EXPECT_EQ(2, m.Validate());
    EXPECT_EQ(1500.0, m.GetSetting(1));
    EXPECT_EQ(1, m.IsAvailable());
    // The series has no constant term: 0.5 + 0.25 + 0.125 + 0.0625 + 0.03125 = 0.96875.
    EXPECT_DOUBLE_EQ(0.96875, PowerSeries(5, 0.5));
    EXPECT_EQ(0.3, PowerSeries(1, 0.3));
    double v = 4.0;
    // The pointer form reports whether it changed the value. 4 lies above pi, so one full turn is
    // taken off, giving about -2.283.
    EXPECT_TRUE(WrapInto(&v, TpeTestPi));
    EXPECT_EQ(1.0, WrapInto(1.0, TpeTestPi));
    EXPECT_NEAR(4.0 - 2 * TpeTestPi, v, 1e-15);
    EXPECT_EQ("Depth and position limit", GetErrorLimitTypeName(3));
    EXPECT_EQ("Undefined", GetErrorLimitTypeName(4));
    sErrorLimitType t;
    EXPECT_FALSE(t.Set(4));
    EXPECT_TRUE(t.Set(2));
}

TEST(TotalPropagatedError, ModelNamesAndReferencesByKind)
{
    const std::string dtmReference = "RUX: DTM Error Analysis Computations, 2003";
    const struct
    {
        int own;   // the object's kind
        int asked; // the kind passed in
        const char* name;
        std::string reference;
    } cases[] = {
        {0, 2, "RUX KVT Error Analysis", dtmReference},
        {0, 1, "RUX DTM Error Analysis", dtmReference},
        {2, 3, "CHS Error Budget Analysis",
         "Error Budget Analysis for US Naval Oceanographic Office (NAVOCEANO) "
         "Hydrographic Survey Systems, HSRC, University of Southern Mississippi, "
         "Hattiesburg, USA, September 2001"},
        {1, 4, "Undefined", "Undefined"},
        {0, 0, "Undefined", "Undefined"},
        // A negative kind stands for the object's own.
        {1, -1, "RUX DTM Error Analysis", dtmReference},
        {2, -7, "RUX KVT Error Analysis", dtmReference},
        {0, -1, "Undefined", "Undefined"},
    };
    for (const auto& c : cases)
    {
        // A new model has kind 0 and only a computation changes it, so each case needs a fresh
        // object brought to its own kind first.
        CTotalPropagatedError m = Model();
        if (c.own == 1)
            m.ComputeFromAngle(50, 30, true); // takes kind 1
        else if (c.own == 2)
            m.ComputeFromVector(10, 0, -50); // takes kind 2
        ASSERT_EQ(c.own, m.GetKind());
        EXPECT_EQ(c.name, m.GetModelName(c.asked)) << c.own << " " << c.asked;
        EXPECT_EQ(c.reference, m.GetReference(c.asked)) << c.own << " " << c.asked;
        if (c.asked < 0)
        {
            EXPECT_EQ(m.GetModelName(), m.GetModelName(c.asked));
            EXPECT_EQ(m.GetReference(), m.GetReference(c.asked));
        }
    }
}

TEST(TotalPropagatedError, RefusedAndDegenerateComputations)
{
    CTotalPropagatedError m = Model();
    m.SetSetting(3, 0.0);
    // 0 is the result of a refused computation. The very short range below is not refused: it
    // gives 0.01, the constant first term of the nadir sum.
    EXPECT_EQ(0.0, m.ComputeFromAngle(50, 30, true));
    CTotalPropagatedError near = Model();
    EXPECT_NEAR(0.01, near.ComputeFromAngle(0.05, 30, true), 1e-15);
    CTotalPropagatedError tilted = Model();
    tilted.SetMountingAngles(0, 90, 0);
    EXPECT_EQ(0.0, tilted.ComputeFromAngle(50, 30, true));
    EXPECT_EQ(0.0, tilted.ComputeFromVector(10, 0, -50));
}

TEST(TotalPropagatedError, ModelOneByHandAtNadir)
{
    // At nadir (angle 0) w = u = B = 1 and T = 0: the terms reduce to a short sum.
    CTotalPropagatedError m = Model();
    const double r = 50.0;
    double v = m.ComputeFromAngle(r, 0.0, true);
    const double S1 = 1500.0;
    // Angles enter in radians and the errors as squares: 0.01 becomes 0.0001, 0.05 becomes 0.0025,
    // and the 0.02 of parameter 17 appears in expectedV as 0.0004.
    const double p1 = 2.0 * TpeTestPi / 180, p3 = 0.0001, p4 = 0.0025, p9 = std::pow(0.05 * TpeTestPi / 180, 2);
    const double sr2 = p3 * S1 * S1 * 3.125e-08 + p4 * 0.125;
    const double sa2 = p1 * p1 * 0.00694444;
    const double h = p1 * 0.5;
    const double expectedV = 0.01 + sr2 + 0.0 + r * r * std::pow(1 - std::cos(h), 2) + 0.0004;
    // Keep the shortened decimals. With 1.0 / 3 in place of 0.33333333 the sum would move by about
    // 2.5e-9, far beyond the tolerance of 1e-12.
    const double expectedH = 0.25 + r * r * (p9 + sa2) + h * h * 0.33333333 * r * r;
    EXPECT_NEAR(expectedV, v, 1e-12);
    EXPECT_NEAR(expectedH, m.GetHorizontal(), 1e-12);
    // Parameter 7 is an output: the computation stores the range error there as a standard
    // deviation.
    EXPECT_NEAR(std::sqrt(sr2), m.GetParameter(7), 1e-12);
    EXPECT_EQ(1, m.GetKind());

    // The same beam as a vector straight down gives the same variances through model 2.
    CTotalPropagatedError k = Model();
    // Down is negative z, so a beam of length r at nadir is (0, 0, -r).
    EXPECT_NEAR(expectedV, k.ComputeFromVector(0, 0, -r), 1e-12);
    EXPECT_NEAR(expectedH, k.GetHorizontal(), 1e-12);
    EXPECT_EQ(2, k.GetKind());
}

TEST(TotalPropagatedError, StreamCarriesParametersOnly)
{
    CTotalPropagatedError m = Model();
    m.ComputeFromAngle(40, 10, true);
    std::vector<char> bytes;
    Rux::ByteVectorArchive out(bytes);
    m.save(out);
    // The 18 doubles include the unused slot 0, which is why numbers end at 17. The byte edits
    // below depend on this layout.
    ASSERT_EQ(1u + 12u + 18u * 8u, bytes.size());
    CTotalPropagatedError back;
    back.SetSetting(2, 9.0);
    Rux::ByteVectorArchive in(static_cast<const std::vector<char>&>(bytes));
    back.load(in);
    EXPECT_EQ(1, back.GetKind());
    EXPECT_NEAR(2.0, back.GetParameter(1), 1e-12);
    // The source model had 0.5 here; the loaded object keeps its own 9.0 because settings are not
    // streamed.
    EXPECT_EQ(9.0, back.GetSetting(2));

    std::vector<char> big = bytes;
    // Done on a copy, so that the version case below fails on its version byte alone.
    big[5] = 19; // parameter count beyond the array
    Rux::ByteVectorArchive bad(static_cast<const std::vector<char>&>(big));
    EXPECT_THROW(back.load(bad), Rux::IArchiveException);
    bytes[0] = 2;
    Rux::ByteVectorArchive v2(static_cast<const std::vector<char>&>(bytes));
    EXPECT_THROW(back.load(v2), Rux::IArchiveException);
}
} // namespace
