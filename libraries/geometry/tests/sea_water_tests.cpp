#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "libraries/geometry/SeaWater.h"

namespace
{
TEST(SeaWater, DensityReproducesTheEos80CheckValues)
{
    struct Case
    {
        double S, T, P, rho;
    };
    // Check values published with the equation of state (pressure in bar).
    const Case cases[] = {
        {0, 5, 0, 999.96675},   {0, 5, 1000, 1044.12802},  {0, 25, 0, 997.04796},   {0, 25, 1000, 1037.90204},
        {35, 5, 0, 1027.67547}, {35, 5, 1000, 1069.48914}, {35, 25, 0, 1023.34306}, {35, 25, 1000, 1062.53817},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.rho, SeaWaterDensity(c.S, c.T, c.P), 5e-5) << c.S << " " << c.T << " " << c.P;
    EXPECT_EQ(SeaWaterDensity(35, 10, 0), SeaWaterDensity(35, 10, -3));
    for (double P : {0.0, 10.0, 500.0})
        EXPECT_NEAR(0.0, SpecificVolumeAnomaly(35, 0, P), 1e-18);
    EXPECT_NEAR(SeaWaterDensity(35, 1.00024 * 10, 100), SeaWaterDensityITS90(10, 1000, 35), 1e-9);
    EXPECT_NEAR(10.0024, ConvertT90ToT68(10), 1e-12);
}

TEST(SeaWater, DepthAndPressure)
{
    EXPECT_EQ(0.0, PressureToDepth(0, 30));
    EXPECT_EQ(0.0, DepthToPressure(0, 30));
    // UNESCO check value: 10000 dbar at latitude 30 is 9712.653 m.
    EXPECT_NEAR(9712.653, PressureToDepth(1000, 30), 1e-3);
    CGPACorrectionManual zero(1030, 0);
    EXPECT_EQ(0.0, zero.GetCorrection(55));
    CGPACorrectionManual heavy(SeaWaterDensity(35, 0, 100) + 5, 100);
    EXPECT_LT(heavy.GetCorrection(100), 0.0);
    EXPECT_NEAR(PressureToDepth(100, 30) + heavy.GetCorrection(100), PressureToDepth(100, 30, false, &heavy), 1e-12);
    // Depth back from pressure agrees to well under a metre over the ocean's depth range.
    for (double z : {10.0, 1000.0, 5000.0})
        EXPECT_NEAR(z, PressureToDepth(DepthToPressure(z, 45), 45), 0.5);

    CSeaWaterCalculator calc(0.7853981633974483, true);
    EXPECT_NEAR(45.0, calc.GetLatitude(), 1e-12);
    EXPECT_NEAR(PressureToDepth(200, 45), calc.PressureToDepth(200), 1e-9);
    EXPECT_NEAR(DepthToPressure(800, 45), calc.DepthToPressure(800), 1e-9);
    EXPECT_NEAR(1000.0, PressureToDepthHydrostatic(100, 1000, 45) * 0.980619 * 1.0, 0.5);
    EXPECT_GT(PressureToDepthByDensity(100, 1025, 45), 900.0);
}

TEST(SeaWater, SoundSpeedEquationsAgreeNearTheSurface)
{
    const double S = 35, T = 10;
    const double depth = 10, pressure = DepthToPressure(depth, 45);
    const double ref = SoundSpeed(SoundSpeedEquationChenMillero, pressure, S, T);
    EXPECT_NEAR(1490.0, ref, 1.0);
    for (int eq : {1, 2, 3})
        EXPECT_NEAR(ref, SoundSpeed(eq, depth, S, T), 0.6) << eq;
    EXPECT_NEAR(ref, SoundSpeed(SoundSpeedEquationDelGrosso, pressure, S, T), 0.6);
    EXPECT_EQ(0.0, SoundSpeed(0, 10, S, T));
    EXPECT_EQ(0.0, SoundSpeed(6, 10, S, T));
    // Deeper water is faster for every equation.
    EXPECT_GT(SoundSpeedMackenzie(3000, S, 2), SoundSpeedMackenzie(1000, S, 2));
    EXPECT_GT(SoundSpeedChenMillero(300, S, 2), SoundSpeedChenMillero(100, S, 2));
}

TEST(SeaWater, SalinityFromSoundSpeedInvertsTheUnescoEquation)
{
    // Pressure in dbar here, in bar for the sound-speed equation. The round
    // trip holds to 0.1 psu over the waters a cast meets.
    for (double S : {20.0, 30.0, 35.0, 38.0, 40.0})
        for (double T : {0.0, 2.0, 15.0, 30.0})
            for (double bar : {0.0, 10.0, 100.0, 200.0})
                EXPECT_NEAR(S, SalinityFromSoundSpeed(T, bar * 10.0, SoundSpeedChenMillero(bar, S, T)), 0.1)
                    << S << " " << T << " " << bar;
    EXPECT_EQ(0.0, SalinityFromSoundSpeed(10, 0, 1300));
}
} // namespace

namespace
{
// Published check values, one per equation, so that a changed coefficient shows
// (the equations agreeing with each other does not).
TEST(SeaWater, SoundSpeedAndAnomalyCheckValues)
{
    struct Case
    {
        const char* what;
        double value, expected, tolerance;
    };
    const Case cases[] = {
        // Chen and Millero, UNESCO 1983: S 40, T 40 (IPTS-68), 1000 bar; the equation takes ITS-90.
        {"Chen-Millero", SoundSpeedChenMillero(1000, 40, 40 / 1.00024), 1731.995, 0.01},
        // Mackenzie 1981: 1000 m, S 35, T 25.
        {"Mackenzie", SoundSpeedMackenzie(1000, 35, 25), 1550.744, 0.001},
        // EOS-80: S 40, T 40, 1000 bar.
        {"specific volume anomaly x 1e8", SpecificVolumeAnomaly(40, 40, 1000) * 1e8, 981.3021, 1e-3},
        {"sigma", SeaWaterDensity(40, 40, 1000) - 1000, 59.82037, 1e-4},
        {"depth at 10000 dbar, latitude 30", PressureToDepth(1000, 30), 9712.653, 1e-3},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.what;
}
} // namespace

namespace
{
// Del Grosso's equation refitted for ITS-90 temperatures: G.S.K. Wong and
// S. Zhu, "Speed of sound in seawater as a function of salinity, temperature
// and pressure", J. Acoust. Soc. Am. 97(3), 1995. An independent publication of
// the same equation; pressure in kg/cm^2.
double DelGrossoRefitForIts90(double kgPerCm2, double S, double T)
{
    const double P = kgPerCm2;
    return 1402.392 + 0.5012285e1 * T - 0.551184e-1 * T * T + 0.221649e-3 * T * T * T + 0.1329530e1 * S +
           0.1288598e-3 * S * S + 0.1560592 * P + 0.2449993e-4 * P * P - 0.8833959e-8 * P * P * P -
           0.1275936e-1 * T * S + 0.6353509e-2 * T * P + 0.2656174e-7 * T * T * P * P - 0.1593895e-5 * T * P * P +
           0.5222483e-9 * T * P * P * P - 0.4383615e-6 * T * T * T * P - 0.1616745e-8 * S * S * P * P +
           0.9688441e-4 * S * T * T + 0.4857614e-5 * S * S * T * P - 0.3406824e-3 * S * T * P;
}
} // namespace

// Del Grosso's 1974 coefficients take IPTS-68 temperatures. Fed the same water
// as the refit (T68 = 1.00024 T90), the two agree to under a millimetre per
// second over the equation's range (0-30 degrees, 30-40 psu, 0-1000 kg/cm^2);
// any coefficient off by a factor of ten, or a changed constant, fails by far more.
TEST(SeaWater, DelGrossoAgreesWithItsIts90Refit)
{
    double worst = 0;
    for (double T90 = 0; T90 <= 30; T90 += 5)
        for (double S = 30; S <= 40; S += 2.5)
            for (double kg = 0; kg <= 1000; kg += 125)
            {
                const double bar = kg / 1.019716;
                const double ours = SoundSpeedDelGrosso(bar, S, ConvertT90ToT68(T90));
                const double refit = DelGrossoRefitForIts90(kg, S, T90);
                worst = std::max(worst, std::fabs(ours - refit));
                EXPECT_NEAR(ours, refit, 0.002) << "T90 " << T90 << " S " << S << " kg/cm2 " << kg;
            }
    EXPECT_GT(worst, 0.0); // two fits, not one formula written twice
    // The temperature scale matters at this precision: taking an ITS-90
    // temperature for an IPTS-68 one is 0.009 m/s off at 10 degrees.
    EXPECT_NEAR(SoundSpeedDelGrosso(0, 35, 10) - DelGrossoRefitForIts90(0, 35, 10), -0.0089, 0.0002);
}

// No check values of their own are published with the two simple depth
// equations (Medwin 1975; Coppens 1981), so they are held against the UNESCO
// equation, itself held to its published check value above, over their own
// ranges of validity. The margins are the equations' largest disagreement
// with it there (1.2 and 2.3 m/s); a coefficient ten times too large moves
// each equation by at least 32 and 3.2 m/s somewhere on these grids.
TEST(SeaWater, SimpleDepthEquationsAgreeWithTheUnescoEquation)
{
    const struct
    {
        const char* what;
        double (*equation)(double, double, double);
        double maxTemperature, minSalinity, maxSalinity, maxDepth, depthStep, tolerance;
    } cases[] = {
        {"Medwin", SoundSpeedMedwin, 35, 25, 45, 1000, 250, 1.5},
        {"Coppens", SoundSpeedCoppens, 35, 35, 45, 4000, 1000, 2.5},
    };
    for (const auto& c : cases)
        for (double T = 0; T <= c.maxTemperature; T += 5)
            for (double S = c.minSalinity; S <= c.maxSalinity; S += 5)
                for (double z = 0; z <= c.maxDepth; z += c.depthStep)
                    EXPECT_NEAR(c.equation(z, S, T), SoundSpeedChenMillero(DepthToPressure(z, 45), S, T), c.tolerance)
                        << c.what << " T " << T << " S " << S << " z " << z;
}
