/*
 * Evaluates fitted sea-water polynomials for density, depth, pressure, sound speed and salinity.
 * The density functions share two helpers, one for surface density and one for the bulk modulus,
 * and combine them as r0 / (1 - P / K). Gravity derived from latitude enters the depth and
 * pressure conversions. CSeaWaterCalculator keeps a latitude with its gravity for repeated
 * conversions, and CGPACorrectionManual holds a fixed depth correction that PressureToDepth can
 * add.
 */
#include "libraries/geometry/SeaWater.h"

#include "libraries/geometry/NormalGravity.h"

#include <cmath>

namespace
{
// EOS-80 pieces with the pressure in bar.
double DensityAtSurface(double S, double T, double s15)
{
    // s15 is salinity to the power 1.5, passed in because the callers treat a negative salinity
    // differently.
    const double rw = PureWaterDensity(T);
    return rw + S * (0.824493 + T * (-4.0899e-3 + T * (7.6438e-5 + T * (-8.2467e-7 + T * 5.3875e-9)))) +
           s15 * (-5.72466e-3 + T * (1.0227e-4 + T * -1.6546e-6)) + 4.8314e-4 * S * S;
}

// A quadratic in P: k0 is the surface value, a and b the pressure terms, each a pure-water part
// plus salinity terms. The coefficients expect bar; a value in dbar would act as ten times the
// pressure.
double SecantBulkModulus(double S, double T, double P, double s15)
{
    const double kw = 19652.21 + T * (148.4206 + T * (-2.327105 + T * (1.360477e-2 + T * -5.155288e-5)));
    const double k0 = kw + S * (54.6746 + T * (-0.603459 + T * (1.09987e-2 + T * -6.1670e-5))) +
                      s15 * (7.944e-2 + T * (1.6483e-2 + T * -5.3009e-4));
    const double aw = 3.239908 + T * (1.43713e-3 + T * (1.16092e-4 + T * -5.77905e-7));
    const double a = aw + S * (2.2838e-3 + T * (-1.0981e-5 + T * -1.6078e-6)) + 1.91075e-4 * s15;
    const double bw = 8.50935e-5 + T * (-6.12293e-6 + T * 5.2787e-8);
    const double b = bw + S * (-9.9348e-7 + T * (2.0816e-8 + T * 9.1697e-10));
    return k0 + P * (a + P * b);
}
} // namespace

double ConvertT90ToT68(double t90)
{
    return 1.00024 * t90;
}

double PressureToDepth(double P, double latitude, bool radians, const IUnescoGPACorrection* correction)
{
    // At 1000 bar the numerator is 95224.4; with a gravity of 9.8 the divisor is 9.81092 and the
    // depth about 9706 m.
    const double n = (((-1.82e-11 * P + 2.279e-7) * P - 0.0022512) * P + 97.2659) * P;
    double depth = n / (UnescoGravity(latitude, radians) + 1.092e-5 * P);
    if (correction)
        depth += correction->GetCorrection(P);
    return depth;
}

double PressureToDepthByDensity(double P, double density, double latitude, bool radians)
{
    // With density 1000 and a local gravity of 9.80665 the ratios drop out and one bar gives about
    // 10.197 m; denser water or stronger gravity gives less.
    return P * 14.503774389728312 * 0.70307 / (density / 1000.0) * 9.80665 / NormalGravity1967(latitude, radians);
}

double PressureToDepthHydrostatic(double P, double density, double latitude, bool radians)
{
    // The factors combine to P * 100000 / (gravity * density): 100 bar at gravity 9.81 and density
    // 1025 gives about 994.5 m.
    return P * 10.0 / (UnescoGravity(latitude, radians) * density / 1000.0) * 10.0;
}

double DepthToPressureWithGravity(double z, double g)
{
    const double h = (((2.8e-18 * z - 1.25e-12) * z + 2.465e-7) * z + 0.100818) * z;
    // Scales the polynomial by local over reference gravity, both adjusted for depth. With g =
    // 9.80612 the ratio is 1 and 1000 m gives about 101.06 bar. This fit is separate from the one
    // in PressureToDepth, so a round trip is close rather than exact.
    const double k = (g - 2e-5 * z) / (9.80612 - 2e-5 * z);
    return k * h;
}

double DepthToPressure(double z, double latitude, bool radians)
{
    return DepthToPressureWithGravity(z, UnescoGravity(latitude, radians));
}

double PureWaterDensity(double T)
{
    return 999.842594 +
           T * (6.793952e-2 + T * (-9.095290e-3 + T * (1.001685e-4 + T * (-1.120083e-6 + T * 6.536332e-9))));
}

double SeaWaterDensity(double S, double T, double P)
{
    const double s15 = std::fabs(S) * std::sqrt(std::fabs(S));
    const double r0 = DensityAtSurface(S, T, s15);
    // The negated test sends a NaN pressure, like zero or a negative one, to the surface density.
    if (!(P > 0.0))
        return r0;
    return r0 / (1.0 - P / SecantBulkModulus(S, T, P, s15));
}

double SeaWaterDensityITS90(double t90, double pressureDbar, double S)
{
    const double T = 1.00024 * t90;
    const double P = pressureDbar / 10.0;
    // A negative salinity loses its 1.5 power term here, whereas SeaWaterDensity takes that term
    // from the absolute value.
    const double sq = S > 0.0 ? std::sqrt(S) : 0.0;
    const double s15 = S * sq;
    const double r0 = DensityAtSurface(S, T, s15);
    const double k = SecantBulkModulus(S, T, P, s15);
    // A result of 0 stands for no density, here and below, where the divisor would be zero.
    if (k == 0.0)
        return 0.0;
    const double d = 1.0 - P / k;
    return d == 0.0 ? 0.0 : r0 / d;
}

double SpecificVolumeAnomaly(double S, double T, double P)
{
    // Compares with water of salinity 35 and 0 degrees at the same pressure, so that water itself
    // gives 0.
    return 1.0 / SeaWaterDensity(S, T, P) - 1.0 / SeaWaterDensity(35.0, 0.0, P);
}

double SoundSpeedMackenzie(double D, double S, double T)
{
    // Salinity counts from 35: at the surface with S = 35 and T = 10 the temperature terms alone
    // remain, giving about 1489.80 m/s.
    return 1448.96 + 4.591 * T - 5.304e-2 * T * T + 2.374e-4 * T * T * T + 1.340 * (S - 35.0) + 1.630e-2 * D +
           1.675e-7 * D * D - 1.025e-2 * T * (S - 35.0) - 7.139e-13 * T * D * D * D;
}

double SoundSpeedMedwin(double z, double S, double T)
{
    return 1449.2 + 4.6 * T - 0.055 * T * T + 0.00029 * T * T * T + (1.34 - 0.010 * T) * (S - 35.0) + 0.016 * z;
}

double SoundSpeedCoppens(double depth, double S, double T)
{
    // The fit works in tens of degrees and in kilometres: T = 10 and 1000 m become t = 1 and D =
    // 1, which with S = 35 gives about 1506.37 m/s.
    const double t = T / 10.0, D = depth / 1000.0;
    const double c0 =
        1449.05 + 45.7 * t - 5.21 * t * t + 0.23 * t * t * t + (1.333 - 0.126 * t + 0.009 * t * t) * (S - 35.0);
    return c0 + (16.23 + 0.253 * t) * D + (0.213 - 0.1 * t) * D * D +
           (0.016 + 0.0002 * (S - 35.0)) * (S - 35.0) * t * D;
}

double SoundSpeedChenMillero(double P, double S, double T)
{
    // UNESCO 1983 equation with the ITS-90 coefficients of Wong and Zhu (1995); P in bar.
    const double T2 = T * T, T3 = T2 * T, T4 = T3 * T, T5 = T4 * T;
    // Cw is the pure-water speed, a cubic in P with temperature polynomials as coefficients. A, B
    // and D weight S, S to the power 1.5 and S squared, so zero salinity leaves Cw alone.
    const double Cw = (1402.388 + 5.03830 * T - 5.81090e-2 * T2 + 3.3432e-4 * T3 - 1.47797e-6 * T4 + 3.1419e-9 * T5) +
                      (0.153563 + 6.8999e-4 * T - 8.1829e-6 * T2 + 1.3632e-7 * T3 - 6.1260e-10 * T4) * P +
                      (3.1260e-5 - 1.7111e-6 * T + 2.5986e-8 * T2 - 2.5353e-10 * T3 + 1.0415e-12 * T4) * P * P +
                      (-9.7729e-9 + 3.8513e-10 * T - 2.3654e-12 * T2) * P * P * P;
    const double A = (1.389 - 1.262e-2 * T + 7.166e-5 * T2 + 2.008e-6 * T3 - 3.21e-8 * T4) +
                     (9.4742e-5 - 1.2583e-5 * T - 6.4928e-8 * T2 + 1.0515e-8 * T3 - 2.0142e-10 * T4) * P +
                     (-3.9064e-7 + 9.1061e-9 * T - 1.6009e-10 * T2 + 7.994e-12 * T3) * P * P +
                     (1.100e-10 + 6.651e-12 * T - 3.391e-13 * T2) * P * P * P;
    const double B = -1.922e-2 - 4.42e-5 * T + (7.3637e-5 + 1.7950e-7 * T) * P;
    const double D = 1.727e-3 - 7.9836e-6 * P;
    const double s15 = std::fabs(S) * std::sqrt(std::fabs(S));
    return Cw + A * S + B * s15 + D * S * S;
}

double SoundSpeedDelGrosso(double pressure, double S, double T)
{
    const double P = pressure * 1.019716; // kg/cm^2
    // dT, dS and dP vanish with their own variable and dSTP holds the cross terms, so all zeros
    // leave the base 1402.392.
    const double dT = 0.501109398873e1 * T - 0.550946843172e-1 * T * T + 0.221535969240e-3 * T * T * T;
    const double dS = 0.132952290781e1 * S + 0.128955756844e-3 * S * S;
    const double dP = 0.156059257041 * P + 0.244998688441e-4 * P * P - 0.883392332513e-8 * P * P * P;
    const double dSTP = -0.127562783426e-1 * T * S + 0.635191613389e-2 * T * P + 0.265484716608e-7 * T * T * P * P -
                        0.159349479045e-5 * T * P * P + 0.522116437235e-9 * T * P * P * P -
                        0.438031096213e-6 * T * T * T * P - 0.161674495909e-8 * S * S * P * P +
                        0.968403156410e-4 * T * T * S + 0.485639620015e-5 * T * S * S * P -
                        0.340597039004e-3 * T * S * P;
    return 1402.392 + dT + dS + dP + dSTP;
}

double SoundSpeed(int equation, double value, double S, double T)
{
    // value and T are handed on unconverted: the caller must supply depth or pressure to suit the
    // equation, and T on the temperature scale it needs.
    switch (equation)
    {
    case SoundSpeedEquationMackenzie: return SoundSpeedMackenzie(value, S, T);
    case SoundSpeedEquationMedwin: return SoundSpeedMedwin(value, S, T);
    case SoundSpeedEquationCoppens: return SoundSpeedCoppens(value, S, T);
    case SoundSpeedEquationChenMillero: return SoundSpeedChenMillero(value, S, T);
    case SoundSpeedEquationDelGrosso: return SoundSpeedDelGrosso(value, S, T);
    default: return 0.0;
    }
}

double SalinityFromSoundSpeed(double T, double P, double c)
{
    const double p = P * 0.1019716213;
    // The polynomial runs on the speed above 1402.388. With T = 0, P = 0 and d = 46.6 its first
    // two terms give a salinity of about 34.89.
    const double d = c - 1402.388;
    const double S =
        0.7496886 * d - 4.590177e-7 * d * d * d + 2.07763e-4 * T * T * T + 0.00844492 * T * T - 3.795205 * T +
        8.181107e-6 * p * p - 0.1138847 * p +
        (0.007396912 * T - 6.079194e-5 * T * T - 1.524996e-4 * p - 1.20099e-7 * p * p - 3.571553e-6 * p * T) * d +
        (9.210438e-6 * T + 8.665778e-7 * p) * d * d + 4.027739e-7 * T * p * p - 9.014334e-4 * p * T;
    // A negative fit result becomes 0; NaN fails the comparison and passes through.
    return S < 0.0 ? 0.0 : S;
}

CGPACorrectionManual::CGPACorrectionManual(double density, double P)
{
    // Averages the specific volume anomaly at P and at the surface, using the one density for
    // both, then multiplies by the pressure in pascals and divides by gravity to get metres. The
    // density must not be zero.
    const double v = 1.0 / density;
    m_correction = ((v - 1.0 / SeaWaterDensity(35.0, 0.0, P)) + (v - 1.0 / SeaWaterDensity(35.0, 0.0, 0.0))) * 0.5 *
                   (P * 100000.0) / 9.8;
}

double CGPACorrectionManual::GetCorrection(double) const
{
    // The argument is ignored: the correction belongs to the pressure given at construction.
    return m_correction;
}

CSeaWaterCalculator::CSeaWaterCalculator() : m_latitude(45.0), m_gravity(UnescoGravity(45.0))
{}

CSeaWaterCalculator::CSeaWaterCalculator(double latitude, bool radians)
{
    SetLatitude(latitude, radians);
}

void CSeaWaterCalculator::SetLatitude(double latitude, bool radians)
{
    // Latitude is stored in degrees, while gravity comes from the argument as passed, with its
    // flag. The two must change together, since PressureToDepth uses the stored latitude and
    // DepthToPressure the stored gravity.
    m_latitude = radians ? latitude * 180.0 / 3.14159265358979323846 : latitude;
    m_gravity = UnescoGravity(latitude, radians);
}

double CSeaWaterCalculator::PressureToDepth(double pressure) const
{
    // The leading :: is needed because the member of the same name hides the free function.
    return ::PressureToDepth(pressure, m_latitude, false, nullptr);
}

double CSeaWaterCalculator::DepthToPressure(double depth) const
{
    return DepthToPressureWithGravity(depth, m_gravity);
}
