#include "libraries/core/Fresnel.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.141592653589793;

// Series coefficients c(n) = (-1)^n (pi/2)^(2n) / ((2n)! (4n + 1)) and
// s(n) = (-1)^n (pi/2)^(2n+1) / ((2n + 1)! (4n + 3)), n = 0 .. 10.
struct SeriesCoefficients
{
    double c[11];
    double s[11];
    SeriesCoefficients()
    {
        const double h = kPi / 2.0;
        double power = 1.0;     // (pi/2)^k
        double factorial = 1.0; // k!
        for (int k = 0; k <= 21; ++k)
        {
            if (k > 0)
            {
                power *= h;
                factorial *= k;
            }
            int n = k / 2;
            double sign = (n % 2 == 0) ? 1.0 : -1.0;
            if (k % 2 == 0)
                c[n] = sign * power / (factorial * (4 * n + 1));
            else
                s[n] = sign * power / (factorial * (4 * n + 3));
        }
    }
};

const SeriesCoefficients& Series()
{
    static const SeriesCoefficients coefficients;
    return coefficients;
}

// Auxiliary functions, highest power of b = 1/x^2 first.
const double kF[12] = {39.06207702, -102.4339798, 118.5343352, -78.8035274, 32.20380908, -7.450551455,
                       0.325206461, 0.325539361,  0.000606222, -0.09676631, 9.34636e-08, 0.318309844};
const double kG[12] = {-10.89968491, 22.28401942,  -15.10996796, -0.695291507, 7.477942354, -5.199186089,
                       1.622793598,  -0.046292605, -0.152068115, -4.07292e-05, 0.101321519, 0.0};

double Horner(const double* coefficients, int count, double v)
{
    double r = coefficients[0];
    for (int i = 1; i < count; ++i)
        r = r * v + coefficients[i];
    return r;
}
} // namespace

void FresnelIntegrals(double x, double& C, double& S)
{
    double m = std::fabs(x);
    if (m < 1.6)
    {
        const SeriesCoefficients& k = Series();
        double m4 = m * m * m * m;
        double sc = k.c[10], ss = k.s[10];
        for (int n = 9; n >= 0; --n)
        {
            sc = sc * m4 + k.c[n];
            ss = ss * m4 + k.s[n];
        }
        C = m * sc;
        S = m * m * m * ss;
    }
    else
    {
        double b = 1.0 / (m * m);
        double F = Horner(kF, 12, b) / m;
        double G = Horner(kG, 12, b) / m;
        double theta = kPi / 2.0 * m * m;
        double st = std::sin(theta), ct = std::cos(theta);
        C = 0.5 + F * st - G * ct;
        S = 0.5 - F * ct - G * st;
    }
    if (x < 0.0)
    {
        C = -C;
        S = -S;
    }
}
