/*
 * Evaluates gravity at a latitude, with one independent function for each formula. Latitude passes
 * through ToRadians first and then enters as squared sines, so north and south give the same
 * value. The two functions that take a height compute gravity on the ellipsoid and then scale it.
 * Nothing checks the range of the arguments.
 */
#include "libraries/geometry/NormalGravity.h"

#include <cmath>

namespace
{
double ToRadians(double latitude, bool radians)
{
    return radians ? latitude : latitude * 0.0174532925199433;
}
} // namespace

double NormalGravity1967(double latitude, bool radians)
{
    double phi = ToRadians(latitude, radians);
    double s = std::sin(phi), s2 = std::sin(2.0 * phi);
    // At the equator both sines vanish and the leading constant remains; at a pole only the first
    // term counts, giving 9.78031846 * 1.0053024, about 9.83218.
    return 9.78031846 * (1.0 + 0.0053024 * s * s - 0.0000059 * s2 * s2);
}

double UnescoGravity(double latitude, bool radians)
{
    double s = std::sin(ToRadians(latitude, radians));
    double x = s * s;
    // A series in the squared sine, with its last term in the fourth power, where the 1930 and
    // 1967 formulas use the sine of the double latitude.
    return 9.780318 * (1.0 + 0.0052788 * x + 0.0000236 * x * x);
}

double NormalGravity1930(double latitude, bool radians)
{
    double phi = ToRadians(latitude, radians);
    double s = std::sin(phi), s2 = std::sin(2.0 * phi);
    return 9.78049 * (1.0 + 0.0052884 * s * s - 0.0000059 * s2 * s2);
}

double NormalGravityGRS80(double latitude, bool radians)
{
    double s = std::sin(ToRadians(latitude, radians));
    return 9.7803267714 * (1.0 + 0.00193185138639 * s * s) / std::sqrt(1.0 - 0.00669437999013 * s * s);
}

double NormalGravityWGS84(double latitude, double height, bool radians)
{
    double s = std::sin(ToRadians(latitude, radians));
    double g0 = 9.7803253359 * (1.0 + 0.00193185265241 * s * s) / std::sqrt(1.0 - 0.00669437999014 * s * s);
    if (height == 0.0)
        return g0;
    double q = height / 6378137.0;
    // Gravity falls with height through the term in q and is corrected by the one in q squared. At
    // the equator a height of 6378.137 gives q = 0.001 and a factor of about 0.99799.
    return g0 * (1.0 - 2.0 * q * (1.00344978650684 + 0.0033528106647474805 * (1.0 - 2.0 * s * s)) + 3.0 * q * q);
}

double NormalGravitySomigliana(double latitude, double height, double a, double inverseFlattening,
                               double equatorialGravity, double polarGravity, bool radians)
{
    double s = std::sin(ToRadians(latitude, radians));
    // The inverse flattening must not be 0, as it is the divisor here.
    double f = 1.0 / inverseFlattening;
    double e2 = f * (2.0 - f);
    // Chosen so that the formula meets both given values: at a pole the numerator becomes (1 - f)
    // * polarGravity and the root becomes 1 - f, which leaves polarGravity.
    double k = (1.0 - f) * polarGravity / equatorialGravity - 1.0;
    double g0 = equatorialGravity * (1.0 + k * s * s) / std::sqrt(1.0 - e2 * s * s);
    if (height == 0.0)
        return g0;
    // Angular velocity squared and the geocentric gravitational constant are the WGS 84 values for every ellipsoid.
    double m = (1.0 - f) * 5.3174941173225e-9 * a * a * a / 3.986004418e14;
    double q = height / a;
    return g0 * (1.0 - 2.0 * q * (1.0 + m + f * (1.0 - 2.0 * s * s)) + 3.0 * q * q);
}
