/*
 * Builds rotation matrices on top of an identity and hands them, with packed covariances, to
 * TransformPackedCovariance. The route from Earth-centred axes to the grid takes two passes: first
 * into north, east, up, then through the convergence into easting, northing, up. Starting from an
 * identity lets the components beyond the rotated axes keep their own variances. The functions
 * share no state, and a size that is too small makes them return with the output untouched.
 */
#include "libraries/geodesy/datum/NodeCovariance.h"

#include "libraries/geodesy/classic/GeodesyRoutines.h"

#include <cmath>
#include <utility>
#include <vector>

namespace node_covariance
{
constexpr double kCovDegToRad = M_PI / 180.0;

void Identity(double* m, int size)
{
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j)
            m[i * size + j] = i == j ? 1.0 : 0.0;
}

} // namespace node_covariance
using namespace node_covariance;

void RotationEcefToLocal(double latitude, double longitude, double* m, int size, bool swapColumns, bool northFirst,
                         bool radians)
{
    if (!m || size < 3)
        return;
    const double p = radians ? latitude : latitude * kCovDegToRad;
    const double l = radians ? longitude : longitude * kCovDegToRad;
    const double sp = std::sin(p), cp = std::cos(p), sl = std::sin(l), cl = std::cos(l);
    // Must come before the rows are written, because it fills the whole matrix and would wipe
    // them. At latitude 0 and longitude 0 the rows become east (0, 1, 0), north (0, 0, 1) and up
    // (1, 0, 0).
    Identity(m, size);
    const double east[3] = {-sl, cl, 0.0};
    const double north[3] = {-sp * cl, -sp * sl, cp};
    const double up[3] = {cp * cl, cp * sl, sp};
    const double* rows[3] = {northFirst ? north : east, northFirst ? east : north, up};
    for (int i = 0; i < 3; ++i)
    {
        // With swapColumns the matrix expects its input in the order Y, X, Z; the third column
        // stays in place.
        m[i * size + 0] = rows[i][swapColumns ? 1 : 0];
        m[i * size + 1] = rows[i][swapColumns ? 0 : 1];
        m[i * size + 2] = rows[i][2];
    }
}

void RotationAboutVertical(double angle, double* m, int size, bool swapColumns, bool swapRows, bool radians)
{
    if (!m || size < 2)
        return;
    const double a = radians ? angle : angle * kCovDegToRad;
    double r[2][2] = {{std::cos(a), -std::sin(a)}, {std::sin(a), std::cos(a)}};
    // With both flags set the result is ((cos a, sin a), (-sin a, cos a)), which is the rotation
    // by -a.
    if (swapColumns)
        for (auto& row : r)
            std::swap(row[0], row[1]);
    if (swapRows)
        std::swap(r[0], r[1]);
    Identity(m, size);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            m[i * size + j] = r[i][j];
}

void PropagateCovariance(int n, const double* R, const double* q, double* result)
{
    if (n < 1 || !R || !q || !result)
        return;
    TransformPackedCovariance(n, R, q, result);
}

void RotateCovarianceLatLon(double latitude, double longitude, const double* packed, double* result, int size,
                            bool radians)
{
    if (size < 3)
        return;
    std::vector<double> r(size_t(size * size));
    // North goes first because RotateLocalCovarianceToGrid reads its input in that order.
    RotationEcefToLocal(latitude, longitude, r.data(), size, false, true, radians);
    PropagateCovariance(size, r.data(), packed, result);
}

void RotateLocalCovarianceToGrid(double g, const double* packed, double* result, int size)
{
    if (size < 3)
        return;
    std::vector<double> r(size_t(size * size));
    Identity(r.data(), size);
    // The input is (north, east) and the output (easting, northing), so g = 0 gives the rows (0,
    // 1) and (1, 0), a plain exchange of the two.
    r[0] = -std::sin(g);
    r[1] = std::cos(g);
    r[size] = std::cos(g);
    r[size + 1] = std::sin(g);
    PropagateCovariance(size, r.data(), packed, result);
}

void RotateCovarianceEcefToGrid(double latitude, double longitude, double convergence, const double* packed,
                                double* result, int size, bool radians)
{
    if (size < 3)
        return;
    // Holds the packed result between the passes, since input and output may not overlap: 6
    // elements for size 3, 10 for size 4.
    std::vector<double> local(size_t(size * (size + 1) / 2));
    RotateCovarianceLatLon(latitude, longitude, packed, local.data(), size, radians);
    // The second pass takes radians only, so a convergence in degrees is converted here.
    RotateLocalCovarianceToGrid(radians ? convergence : convergence * kCovDegToRad, local.data(), result, size);
}

void RotateCovarianceByAngle(double angle, const double* packed, double* result, int size, bool radians)
{
    if (size < 2)
        return;
    std::vector<double> r(size_t(size * size));
    RotationAboutVertical(angle, r.data(), size, false, false, radians);
    PropagateCovariance(size, r.data(), packed, result);
}
