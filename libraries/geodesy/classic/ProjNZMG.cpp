#include "libraries/geodesy/classic/ProjNZMG.h"

#include <cmath>
#include <limits>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/GeodesyRoutines.h"

namespace
{

constexpr double kNzmgDegrees = 57.29577951308232;
constexpr double kNzmgPi = 3.14159265358979323846;
// Latitude differences of the series are in units of 1e5 arc-seconds.
constexpr double kNzmgUnit = 0.036;

// The published coefficients, used as published.
constexpr double kA[10] = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                           -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
constexpr ComplexValue kB[6] = {{0.7557853228, 0.0},       {0.249204646, 0.003371507}, {-0.001541739, 0.041058560},
                                {-0.10162907, 0.01727609}, {-0.26623489, -0.36249218}, {-0.6870983, -1.1651967}};
constexpr ComplexValue kC[6] = {{1.3231270439, 0.0},       {-0.577245789, -0.007809598}, {0.508307513, -0.112208952},
                                {-0.15094762, 0.18200602}, {1.01418179, 1.64497696},     {1.9660549, 2.5127645}};
constexpr double kD[9] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                          0.007317,     0.01220,      0.00394,     -0.0013};

// The Newton step's sums need (n - 1) B_n and n B_n: made once.
struct NewtonCoefficients
{
    ComplexValue numerator[6];   // (n - 1) B_n
    ComplexValue denominator[6]; // n B_n
};
const NewtonCoefficients& Newton()
{
    static const NewtonCoefficients table = [] {
        NewtonCoefficients t{};
        for (int n = 1; n <= 6; ++n)
        {
            ComplexScale(&t.numerator[n - 1], kB[n - 1], n - 1.0);
            ComplexScale(&t.denominator[n - 1], kB[n - 1], static_cast<double>(n));
        }
        return t;
    }();
    return table;
}

// (sum + c) * z, the step of Horner's rule, inline.
inline ComplexValue HornerStep(const ComplexValue& sum, const ComplexValue& c, const ComplexValue& z)
{
    const double re = sum.re + c.re, im = sum.im + c.im;
    return {re * z.re - im * z.im, re * z.im + im * z.re};
}

// sum of coefficient[n] * z^(n+1) for n below count, by Horner's rule.
ComplexValue ComplexSeries(const ComplexValue* coefficient, int count, const ComplexValue& z)
{
    ComplexValue sum{0.0, 0.0};
    for (int n = count - 1; n >= 0; --n)
        sum = HornerStep(sum, coefficient[n], z);
    return sum;
}

double RealSeries(const double* coefficient, int count, double x)
{
    double sum = 0.0;
    for (int n = count - 1; n >= 0; --n)
        sum = (sum + coefficient[n]) * x;
    return sum;
}

} // namespace

CGridPoint& ProjNZMG::Forward(const CGeographicPoint& geographic, CGridPoint& grid) const
{
    const double a = m_ellipsoid->SemiMajorAxis();
    const double dLat = (geographic.Latitude - m_lat0) * kNzmgDegrees * kNzmgUnit;
    // The offset from the central meridian within half a turn, as PROJ takes it: -179.5 degrees is
    // 7.5 degrees east of 173, not 352.5 degrees west, where the polynomials run off to 1e11 m.
    const ComplexValue z{RealSeries(kA, 10, dLat), std::remainder(geographic.Longitude - m_lon0, 2.0 * kNzmgPi)};
    const ComplexValue zeta = ComplexSeries(kB, 6, z);
    grid.Northing = m_falseNorthing + a * zeta.re;
    grid.Easting = m_falseEasting + a * zeta.im;
    grid.Height = geographic.Height;
    grid.SetProjection(const_cast<ProjNZMG*>(this));
    ApplyCorrection(grid, true);
    return grid;
}

CGeographicPoint& ProjNZMG::Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const
{
    CGridPoint g(grid);
    ApplyCorrection(g, false);
    const double a = m_ellipsoid->SemiMajorAxis();
    const ComplexValue zeta{(g.Northing - m_falseNorthing) / a, (g.Easting - m_falseEasting) / a};
    ComplexValue theta = ComplexSeries(kC, 6, zeta);
    const NewtonCoefficients& newton = Newton();
    for (int round = 0; round < 2; ++round)
    {
        // theta = (zeta + sum (n - 1) B_n theta^n) / (sum n B_n theta^(n - 1)).
        ComplexValue num = ComplexSeries(newton.numerator, 6, theta);
        num.re += zeta.re;
        num.im += zeta.im;
        ComplexValue den{0.0, 0.0};
        for (int n = 5; n >= 1; --n)
            den = HornerStep(den, newton.denominator[n], theta);
        den.re += newton.denominator[0].re;
        den.im += newton.denominator[0].im;
        ComplexDivide(&theta, num, den);
    }
    const double dLat = RealSeries(kD, 9, theta.re);
    const double lat = m_lat0 + dLat / kNzmgUnit / kNzmgDegrees;
    // A latitude beyond a pole is no position: far from the origin the polynomials make one up.
    geographic.Latitude = std::fabs(lat) <= kNzmgPi / 2.0           ? lat
                          : std::fabs(lat) <= kNzmgPi / 2.0 + 1e-12 ? std::copysign(kNzmgPi / 2.0, lat)
                                                                    : std::numeric_limits<double>::quiet_NaN();
    geographic.Longitude = WrapLongitude(m_lon0 + theta.im);
    geographic.Height = grid.Height;
    // The polynomials hold near New Zealand only: far out the two Newton steps end on no pre-image of
    // the grid point, a made-up position, refused where its forward lies more than 1 m from it.
    if (std::isfinite(g.Easting) && std::isfinite(g.Northing) && !std::isnan(geographic.Latitude))
    {
        CGridPoint image(g);
        const CGeographicPoint found(geographic);
        ProjNZMG::Forward(found, image);
        if (!(std::hypot(image.Easting - grid.Easting, image.Northing - grid.Northing) <= 1.0))
            geographic.Latitude = geographic.Longitude = std::numeric_limits<double>::quiet_NaN();
    }
    return geographic;
}
