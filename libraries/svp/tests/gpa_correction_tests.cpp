// The dynamic-height depth correction of a cast against make_gpa_reference.py,
// and the ring of pressure/correction pairs behind it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/svp/GpaCorrection.h"

using namespace Rux::Svp;

TEST(GpaCorrection, MatchesTheIndependentReference)
{
    std::ifstream in(std::filesystem::path(RUX_TESTDATA_DIR) / "gpa.txt");
    CVelocityProfile cast;
    std::vector<std::pair<double, double>> expected;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "sample")
        {
            CVelocityProfileItem s;
            fields >> s.pressure >> s.temperature >> s.salinity;
            s.velocity = 1500;
            cast.AppendSample(s);
        }
        else
        {
            double p = 0, c = 0;
            fields >> p >> c;
            expected.emplace_back(p, c);
        }
    }
    ASSERT_EQ(expected.size(), 9u);
    const CUnescoGPAFromSvp correction(cast);
    EXPECT_EQ(correction.Ring().count, 7); // two samples share 10 bar
    for (const auto& [pressure, metres] : expected)
        EXPECT_NEAR(correction.GetCorrection(pressure), metres, 1e-9) << pressure;

    // The correction goes straight into the standard-ocean depth.
    const double standard = PressureToDepth(77.7, 45.0);
    EXPECT_NEAR(PressureToDepth(77.7, 45.0, false, &correction) - standard, expected[6].second, 1e-9);
}

TEST(GpaCorrection, NeutralCases)
{
    const CUnescoGPAFromSvp none{CVelocityProfile()};
    EXPECT_EQ(none.Ring().count, 0);
    EXPECT_EQ(none.GetCorrection(100), 0);
    EXPECT_EQ(PressureToDepth(100, 30.0, false, &none), PressureToDepth(100, 30.0));

    // Standard-ocean water has no anomaly at any pressure.
    CVelocityProfile standard;
    for (double p : {0.0, 10.0, 100.0, 500.0})
    {
        CVelocityProfileItem s;
        s.pressure = p;
        s.salinity = 35;
        standard.AppendSample(s);
    }
    CUnescoGPAFromSvp flat(standard);
    for (double p : {0.0, 5.0, 250.0, 800.0})
        EXPECT_NEAR(flat.GetCorrection(p), 0, 1e-12) << p;

    // A changed profile replaces the corrections; the same one keeps them.
    CVelocityProfile warm = standard;
    for (auto& s : warm.samples)
        s.temperature = 20;
    flat.Update(warm);
    EXPECT_GT(flat.GetCorrection(500), 0.5);
    const double before = flat.GetCorrection(300);
    flat.Update(warm);
    EXPECT_EQ(flat.GetCorrection(300), before);
}

TEST(GpaCorrection, RingBuffer)
{
    CGPRingBuffer<double, double, 1> ring;
    int lower = -1, upper = -1;
    ring.Resize(3);
    EXPECT_EQ(ring.Find(1, lower, upper), 4);
    ring.Push(1, 10);
    ring.Push(2, 20);
    EXPECT_EQ(ring.Find(1.5, lower, upper), 1);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 1);
    ring.Push(3, 30);
    ring.Push(4, 40); // overwrites the oldest: keys 2, 3, 4 in slots 1, 2, 0
    EXPECT_EQ(ring.count, 3);
    EXPECT_EQ(ring.head, 0);
    EXPECT_EQ(ring.Find(1, lower, upper), 2);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(ring.Find(5, lower, upper), 3);
    EXPECT_EQ(upper, 0);
    EXPECT_EQ(ring.Find(3.5, lower, upper), 1);
    EXPECT_EQ(ring.values[lower], 30);
    EXPECT_EQ(ring.values[upper], 40);
    ring.Clear();
    EXPECT_EQ(ring.Find(3, lower, upper), 4);
}

// Against TEOS-10 (make_gsw_reference.py). The UNESCO depth formula and
// TEOS-10 differ by up to 0.012 % of the depth; the EOS-80 anomaly integrated
// here and TEOS-10's dynamic height by up to 1 % of the correction on this
// cast (0.8 cm at 2000 dbar), so the tolerances are 0.015 % and 2 % plus a millimetre.
TEST(GpaCorrection, AgreesWithTeos10)
{
    std::ifstream in(std::filesystem::path(RUX_TESTDATA_DIR) / "gsw.txt");
    CVelocityProfile cast;
    std::vector<std::pair<double, double>> corrections;
    int depths = 0;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "depth")
        {
            double dbar = 0, latitude = 0, metres = 0;
            fields >> dbar >> latitude >> metres;
            EXPECT_NEAR(PressureToDepth(dbar / 10, latitude), metres, 1.5e-4 * metres)
                << dbar << " dbar at " << latitude;
            ++depths;
        }
        else if (kind == "sample")
        {
            CVelocityProfileItem s;
            fields >> s.pressure >> s.temperature >> s.salinity;
            s.velocity = 1500;
            cast.AppendSample(s);
        }
        else if (kind == "correction")
        {
            double p = 0, metres = 0;
            fields >> p >> metres;
            corrections.emplace_back(p, metres);
        }
    }
    ASSERT_EQ(depths, 35);
    ASSERT_EQ(corrections.size(), 8u);
    const CUnescoGPAFromSvp correction(cast);
    for (const auto& [pressure, metres] : corrections)
        EXPECT_NEAR(correction.GetCorrection(pressure), metres, 0.02 * metres + 0.001) << pressure << " bar";
}
