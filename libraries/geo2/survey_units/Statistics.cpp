/*
 * Turns position variances and covariances into error measures, and keeps running statistics that
 * values can be added to and taken from. The free functions read packed covariances directly and
 * share the 95 % factors. CCovarianceEigen goes through Set, which checks and copies the matrix,
 * then Decompose, which picks a form and fills eigenvalues and eigenvectors; the angle and ratio
 * getters read those, so a successful Set comes first. The accumulators hold sums, not values, so
 * Remove has to be given exactly what Add was given.
 */
#include "libraries/geo2/survey_units/Statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{

constexpr double kPi = 3.141592653589793;
constexpr double kDegreesPerRadian = 57.29577951308232;
// The square roots of the 95 % chi-square quantiles to the last digit of a double; the familiar
// 1.959963984535437 is off in its twelfth digit.
constexpr double kFactor95[] = {1.9599639845400543, 2.4477468306808166, 2.7954834829151074, 3.0802157451680485};
// Reciprocals of kFactor95, entry by entry; a change to one array needs the matching change in the
// other.
constexpr double kInverse95[] = {0.5102134569246539, 0.4085389826536349, 0.35771987425846213, 0.3246525836927837};

double At(std::span<const double> v, size_t i)
{
    return i < v.size() ? v[i] : 0.0;
}

size_t PackedSize(int n)
{
    return size_t(n) * size_t(n + 1) / 2;
}

// Swaps the subscripts when j > i, so loops over a full square can read the lower triangle: (0, 2)
// and (2, 0) both give 2 · 3 / 2 + 0 = 3.
size_t Index(int i, int j)
{
    return i >= j ? size_t(i) * size_t(i + 1) / 2 + size_t(j) : size_t(j) * size_t(j + 1) / 2 + size_t(i);
}

} // namespace

// Outside one to four dimensions the factor is 1, so ToConfidence95 and FromConfidence95 hand x
// back unchanged.
double ConfidenceFactor95(int dimensions)
{
    return dimensions >= 1 && dimensions <= 4 ? kFactor95[dimensions - 1] : 1.0;
}

double InverseConfidenceFactor95(int dimensions)
{
    return dimensions >= 1 && dimensions <= 4 ? kInverse95[dimensions - 1] : 1.0;
}

double ToConfidence95(double x, int dimensions) { return x * ConfidenceFactor95(dimensions); }
double FromConfidence95(double x, int dimensions) { return x / ConfidenceFactor95(dimensions); }

// The root of the larger eigenvalue of the xx, xy, yy block, which also leads a three-dimensional
// covariance. For (5, 2, 5) the inner root is 4, the eigenvalue (10 + 4) / 2 = 7 and the result
// about 2.646.
double SemiMajorSigma(std::span<const double> c)
{
    if (c.size() < 3)
        return 0.0;
    const double xx = c[0], xy = c[1], yy = c[2];
    return std::sqrt(((xx + yy) + std::sqrt(4.0 * xy * xy + (xx - yy) * (xx - yy))) / 2.0);
}

double SemiMajor95(std::span<const double> c) { return SemiMajorSigma(c) * kFactor95[1]; }
double SigmaX(std::span<const double> c) { return c.empty() ? 0.0 : std::sqrt(c[0]); }
double SigmaY(std::span<const double> c) { return c.size() < 3 ? 0.0 : std::sqrt(c[2]); }
double SigmaZ(std::span<const double> c) { return c.size() < 6 ? 0.0 : std::sqrt(c[5]); }
double SigmaX95(std::span<const double> c) { return SigmaX(c) * kFactor95[0]; }
double SigmaY95(std::span<const double> c) { return SigmaY(c) * kFactor95[0]; }
double SigmaZ95(std::span<const double> c) { return SigmaZ(c) * kFactor95[0]; }

// SigmaEast makes the opposite pick. With (4, 0, 9) and northFirst 0, north is 3 and east 2.
double SigmaNorth(std::span<const double> c, int northFirst)
{
    if (c.size() < 3 || (northFirst != 0 && northFirst != 1))
        return 0.0;
    return std::sqrt(northFirst == 1 ? c[0] : c[2]);
}

double SigmaEast(std::span<const double> c, int northFirst)
{
    if (c.size() < 3 || (northFirst != 0 && northFirst != 1))
        return 0.0;
    return std::sqrt(northFirst == 1 ? c[2] : c[0]);
}

double SigmaNorth95(std::span<const double> c, int northFirst) { return SigmaNorth(c, northFirst) * kFactor95[0]; }
double SigmaEast95(std::span<const double> c, int northFirst) { return SigmaEast(c, northFirst) * kFactor95[0]; }
double Drms(std::span<const double> c) { return c.size() < 3 ? 0.0 : std::sqrt(c[0] + c[2]); }
double Drms(double vx, double vy) { return std::sqrt(vx + vy); }

// The parameters run xx, yy, xy but a packed covariance xx, xy, yy, hence the swapped subscripts
// in the span overload. The axis ratio r picks the approximation: unit variances without
// covariance give r = 1 and 1.1772, a single variance of 1 gives r = 0 and 0.6745.
double Cep(double xx, double yy, double xy)
{
    const double d = std::sqrt(4.0 * xy * xy + (xx - yy) * (xx - yy));
    const double major = std::sqrt((xx + yy + d) / 2.0);
    const double minor = std::sqrt((xx + yy - d) / 2.0);
    const double r = major > 0.0 ? minor / major : 0.0;
    if (r > 0.3)
        return 0.6152 * minor + 0.562 * major;
    return (0.82 * r - 0.007) * minor + 0.6745 * major;
}

double Cep(std::span<const double> c) { return c.size() < 3 ? 0.0 : Cep(c[0], c[2], c[1]); }
double Mrse(std::span<const double> c) { return c.size() < 6 ? 0.0 : std::sqrt(c[0] + c[2] + c[5]); }
double Mrse(double vx, double vy, double vz) { return std::sqrt(vx + vy + vz); }
double Sep(std::span<const double> c) { return c.size() < 6 ? 0.0 : Sep(c[0], c[2], c[5]); }
double Sep(double vx, double vy, double vz) { return 0.5127 * (std::sqrt(vx) + std::sqrt(vy) + std::sqrt(vz)); }

double SumOfSquares(std::span<const double> values)
{
    return std::accumulate(values.begin(), values.end(), 0.0, [](double s, double v) { return s + v * v; });
}

double RootSumOfSquares(std::span<const double> values) { return std::sqrt(SumOfSquares(values)); }

CCovarianceEigen::CCovarianceEigen(int n, std::span<const double> packed, int order) { Set(n, packed, order); }
CCovarianceEigen::CCovarianceEigen(double xx, double xy, double yy, int order) { Set(xx, xy, yy, order); }
CCovarianceEigen::CCovarianceEigen(double xx, double xy, double yy, double xz, double yz, double zz, int order)
{
    Set(xx, xy, yy, xz, yz, zz, order);
}

void CCovarianceEigen::Clear()
{
    m_n = 0;
    m_form = 0;
    m_packed.clear();
    m_vectors.clear();
    m_values.clear();
}

// The span must not view this object's own m_packed, which Clear empties before the values are
// read.
bool CCovarianceEigen::Set(int n, std::span<const double> packed, int order)
{
    // Clearing first makes a refusal leave dimension 0, for which the angle, bearing, tilt and
    // ratio getters return 0.
    Clear();
    m_order = order == 1 ? 1 : 0;
    // Covariances come from files: a matrix of another size or with non-finite values is refused.
    if (n < 2 || n > 4096 || packed.size() != PackedSize(n))
        return false;
    // Squares of larger values overflow in the decomposition; no variance of a position is near.
    for (double v : packed)
        if (!std::isfinite(v) || std::fabs(v) > 1e150)
            return false;
    m_packed.assign(packed.begin(), packed.end());
    return Decompose(n);
}

bool CCovarianceEigen::Set(double xx, double xy, double yy, int order)
{
    const double p[] = {xx, xy, yy};
    return Set(2, p, order);
}

bool CCovarianceEigen::Set(double xx, double xy, double yy, double xz, double yz, double zz, int order)
{
    const double p[] = {xx, xy, yy, xz, yz, zz};
    return Set(3, p, order);
}

// Sorts the matrix into a form: 0 is a multiple of the identity, 1 is diagonal with differing
// variances, 2 has an off-diagonal term. m_packed is changed too, so Packed, TraceRoot and a
// reducing Redecompose see the normalised matrix, not the input.
bool CCovarianceEigen::Decompose(int n)
{
    const size_t nn = size_t(n);
    m_values.assign(nn, 0.0);
    m_vectors.assign(nn * nn, 0.0);
    bool degenerate = false, full = false, unequal = false;
    double largest = 0.0;
    bool anyDiagonal = false;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
        {
            // A reference, because tiny covariances are set to 0 in place; otherwise they would
            // still enter the closed two-dimensional solution.
            double& a = m_packed[Index(i, j)];
            if (i == j)
            {
                if (a < 1e-10)
                    degenerate = true;
                else
                {
                    largest = anyDiagonal ? std::max(largest, a) : a;
                    anyDiagonal = true;
                }
                if (i > 0 && std::fabs(a - m_packed[Index(i - 1, i - 1)]) > 1e-10)
                    unequal = true;
            }
            else if (std::fabs(a) < 1e-10)
                a = 0.0;
            else
                full = true;
        }
    if (!degenerate && (unequal || full))
    {
        m_form = full ? 2 : 1;
    }
    else
    {
        // No orientation to find: a multiple of the identity with the largest variance.
        const double d = anyDiagonal ? largest : 1.0;
        // For (4, 1, 0) the last variance is degenerate, so d = 4 and the stored matrix becomes
        // (4, 0, 4). If no variance reaches 1e-10, d is 1.
        std::fill(m_packed.begin(), m_packed.end(), 0.0);
        for (int i = 0; i < n; ++i)
            m_packed[Index(i, i)] = d;
        m_form = 0;
        for (int i = 0; i < n; ++i)
        {
            m_values[size_t(i)] = d;
            m_vectors[size_t(i) * nn + size_t(i)] = 1.0;
        }
        m_n = n;
        return true;
    }
    if (n == 2)
    {
        const double xx = m_packed[0], xy = m_packed[1], yy = m_packed[2];
        const double d = std::sqrt(4.0 * xy * xy + (xx - yy) * (xx - yy));
        m_values[0] = (xx + yy + d) / 2.0;
        m_values[1] = (xx + yy - d) / 2.0;
        // Halving the two-argument arctangent gives the direction of the larger eigenvalue and
        // copes with xx = yy: (5, 2, 5) gives atan2(4, 0) / 2 = 45° with eigenvalues 7 and 3, and
        // (1, 0, 4) gives 90° with 4 and 1.
        const double theta = std::atan2(2.0 * xy, xx - yy) / 2.0;
        m_vectors = {std::cos(theta), std::sin(theta), -std::sin(theta), std::cos(theta)};
    }
    else if (m_form == 1)
    {
        // The coordinate axes are the eigenvectors, so sorting suffices: variances 1, 9, 4 give
        // the order 1, 2, 0 and the values 9, 4, 1. The stable sort keeps equal variances in axis
        // order.
        std::vector<int> order(nn);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return m_packed[Index(a, a)] > m_packed[Index(b, b)]; });
        for (size_t k = 0; k < nn; ++k)
        {
            m_values[k] = m_packed[Index(order[k], order[k])];
            m_vectors[k * nn + size_t(order[k])] = 1.0;
        }
    }
    else
    {
        Jacobi(n);
    }
    // Set last: Vector uses m_n as its row stride, so it must not be called during the
    // decomposition.
    m_n = n;
    return true;
}

// Each rotation zeroes one off-diagonal pair; repeated, they leave the eigenvalues on the diagonal
// of a, while the columns of v collect the eigenvectors. m_values and m_vectors must already have
// their size, which Decompose sees to.
void CCovarianceEigen::Jacobi(int n)
{
    const size_t nn = size_t(n);
    std::vector<double> a(nn * nn), v(nn * nn, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[size_t(i) * nn + size_t(j)] = m_packed[Index(i, j)];
    for (size_t i = 0; i < nn; ++i)
        v[i * nn + i] = 1.0;
    double off = 0.0;
    for (size_t i = 0; i < nn; ++i)
        for (size_t j = 0; j < i; ++j)
            off += a[i * nn + j] * a[i * nn + j];
    if (off == 0.0)
    {
        std::fill(m_values.begin(), m_values.end(), 0.0);
        std::fill(m_vectors.begin(), m_vectors.end(), 0.0);
        return;
    }
    // off sums one triangle, so the factor √2 makes this the norm of all off-diagonal terms. The
    // end value is relative to it, which makes the stopping point independent of the unit.
    double threshold = std::sqrt(off) * 1.414213562373;
    const double final = threshold * 1e-12 / n;
    for (int sweep = 0; sweep < 20 && threshold > final; ++sweep)
    {
        threshold /= n;
        bool rotated = true;
        // Rotate at this threshold until no pair exceeds it.
        for (int pass = 0; rotated && pass < 50; ++pass)
        {
            rotated = false;
            for (size_t p = 0; p + 1 < nn; ++p)
                for (size_t q = p + 1; q < nn; ++q)
                {
                    const double apq = a[p * nn + q];
                    if (std::fabs(apq) < threshold || apq == 0.0)
                        continue;
                    rotated = true;
                    const double theta = (a[q * nn + q] - a[p * nn + p]) / (2.0 * apq);
                    // The tangent of the rotation angle, chosen so that the turn stays within 45°.
                    // A θ of 0 must count as positive, or equal diagonals would not rotate: for
                    // diagonals 2, 2 and a covariance of 1, t = 1 and the diagonals become 1 and
                    // 3.
                    const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                    const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                    for (size_t k = 0; k < nn; ++k)
                    {
                        const double akp = a[k * nn + p], akq = a[k * nn + q];
                        a[k * nn + p] = c * akp - s * akq;
                        a[k * nn + q] = s * akp + c * akq;
                    }
                    // Has to read the result of the column loop: the two together form JᵀAJ, which
                    // keeps a symmetric and puts the zero at (p, q).
                    for (size_t k = 0; k < nn; ++k)
                    {
                        const double apk = a[p * nn + k], aqk = a[q * nn + k];
                        a[p * nn + k] = c * apk - s * aqk;
                        a[q * nn + k] = s * apk + c * aqk;
                    }
                    for (size_t k = 0; k < nn; ++k)
                    {
                        const double vkp = v[k * nn + p], vkq = v[k * nn + q];
                        v[k * nn + p] = c * vkp - s * vkq;
                        v[k * nn + q] = s * vkp + c * vkq;
                    }
                }
        }
    }
    std::vector<size_t> order(nn);
    std::iota(order.begin(), order.end(), size_t(0));
    // Rotation leaves the eigenvalues in no set order, while the getters take value 0 as the major
    // axis.
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return a[x * nn + x] > a[y * nn + y]; });
    for (size_t k = 0; k < nn; ++k)
    {
        m_values[k] = a[order[k] * nn + order[k]];
        for (size_t j = 0; j < nn; ++j)
            m_vectors[k * nn + j] = v[j * nn + order[k]];
    }
}

// New data is accepted only for the stored dimension, so an empty object has to go through Set
// first.
bool CCovarianceEigen::Redecompose(int n, std::span<const double> packed)
{
    if (n < 2)
        return false;
    if (n != m_n)
    {
        // Only the stored matrix without its last row and column.
        if (n != m_n - 1 || !packed.empty())
            return false;
        // Packed rows follow one another, so the leading matrix is a prefix: from 3 to 2
        // dimensions xx, xy, yy remain. The copy is needed because Set clears m_packed.
        std::vector<double> reduced(m_packed.begin(), m_packed.begin() + std::ptrdiff_t(PackedSize(n)));
        const int order = m_order;
        return Set(n, reduced, order);
    }
    if (packed.empty())
        return true;
    const int order = m_order;
    return Set(n, packed, order);
}

bool CCovarianceEigen::Rebuild(int n)
{
    if (n != m_n || n < 2)
        return false;
    if (n == 2)
    {
        // (L0 − L1)·cos 2θ and ·sin 2θ with their signs: written through tan 2θ and a square root,
        // an ellipse turned more than 45° from the first axis came back with its axes exchanged.
        const double theta = std::atan2(Vector(0, 1), Vector(0, 0));
        const double l0 = m_values[0], l1 = m_values[1];
        // With L0 = 7, L1 = 3 and θ = 45°, e is 0 and the result is (5, 2, 5).
        const double e = (l0 - l1) * std::cos(2.0 * theta);
        m_packed = {(e + l0 + l1) / 2.0, (l0 - l1) * std::sin(2.0 * theta) / 2.0, (l0 + l1 - e) / 2.0};
        return true;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
        {
            double s = 0.0;
            for (int k = 0; k < n; ++k)
                s += Vector(k, i) * m_values[size_t(k)] * Vector(k, j);
            m_packed[Index(i, j)] = s;
        }
    return true;
}

// Multiplies x by the matrix until its length settles, then subtracts that eigenpair's share and
// starts on the next. It works on copies and replaces m_values and m_vectors at the end, so
// returning false leaves the earlier results in place.
bool CCovarianceEigen::DecomposeByPowerIteration()
{
    const int n = m_n;
    if (n < 2)
        return false;
    const size_t nn = size_t(n);
    std::vector<double> a(nn * nn);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[size_t(i) * nn + size_t(j)] = m_packed[Index(i, j)];
    std::vector<double> values(nn), vectors(nn * nn);
    for (size_t k = 0; k < nn; ++k)
    {
        std::vector<double> x(nn, 1.0 / std::sqrt(double(n))), w(nn);
        double t = 0.0, o = 0.0, e = 0.0, lambda = 0.0;
        for (int it = 0; it < 12; ++it)
        {
            for (size_t i = 0; i < nn; ++i)
                w[i] = std::inner_product(a.begin() + std::ptrdiff_t(i * nn), a.begin() + std::ptrdiff_t(i * nn + nn),
                                          x.begin(), 0.0);
            lambda = std::sqrt(std::inner_product(w.begin(), w.end(), w.begin(), 0.0));
            if (lambda == 0.0)
                break;
            for (size_t i = 0; i < nn; ++i)
                x[i] = w[i] / lambda;
            t = o;
            o = e;
            e = lambda;
            // t, o and e are the last three lengths, and the quotient below is Aitken's estimate
            // of the error left in e. It needs three real lengths, hence it >= 2; a zero
            // denominator skips the test.
            const double denominator = t - 2.0 * o + e;
            if (it >= 2 && denominator != 0.0 && std::fabs((e - o) * (e - o) / denominator) < 1e-12)
                break;
        }
        const double norm = std::sqrt(std::inner_product(x.begin(), x.end(), x.begin(), 0.0));
        if (std::fabs(norm - 1.0) > 1e-10)
            return false;
        // The sign of the eigenvalue from the Rayleigh quotient.
        for (size_t i = 0; i < nn; ++i)
            w[i] = std::inner_product(a.begin() + std::ptrdiff_t(i * nn), a.begin() + std::ptrdiff_t(i * nn + nn),
                                      x.begin(), 0.0);
        lambda = std::inner_product(x.begin(), x.end(), w.begin(), 0.0);
        values[k] = lambda;
        for (size_t j = 0; j < nn; ++j)
            vectors[k * nn + j] = x[j];
        // Once x has settled, A − λxxᵀ has eigenvalue 0 along x, which keeps the next round from
        // finding that direction again.
        for (size_t i = 0; i < nn; ++i)
            for (size_t j = 0; j < nn; ++j)
                a[i * nn + j] -= lambda * x[i] * x[j];
    }
    m_values = values;
    m_vectors = vectors;
    return true;
}

// Kind 1 is the major axis direction in the plane of the first two axes, counted from the first;
// kind 2 is its elevation; kind 3 is how far the second eigenvector departs from the level
// direction at right angles to it. Other kinds, and 2 or 3 without three dimensions, give 0.
double CCovarianceEigen::AxisAngle(int kind, bool inDegrees) const
{
    double angle = 0.0;
    if (m_n >= 2 && kind == 1)
        angle = std::atan2(Vector(0, 1), Vector(0, 0));
    else if (m_n == 3 && kind == 2)
        angle = std::asin(Vector(0, 2));
    else if (m_n == 3 && kind == 3)
    {
        const double a = std::atan2(Vector(1, 1), Vector(1, 0));
        const double b = std::atan2(Vector(0, 1), Vector(0, 0));
        // The second vector's plane direction against that of the major axis plus 90°. acos loses
        // the sign, so it is taken from g. Eigenvectors along the coordinate axes give a = 90°, b
        // = 0, g = 0 and an angle of 0.
        const double g = a - (b + kPi / 2.0);
        angle = std::acos(std::cos(g) * std::cos(std::asin(Vector(1, 2))));
        if (g < 0.0)
            angle = -angle;
    }
    return inDegrees ? angle * kDegreesPerRadian : angle;
}

double CCovarianceEigen::MajorAxisBearing(bool inDegrees) const
{
    if (m_n < 2)
        return 0.0;
    const double r0 = std::sqrt(std::fabs(m_values[0])), r1 = std::sqrt(std::fabs(m_values[1]));
    // A circular ellipse has no orientation.
    if (r0 * 1e-6 > std::fabs(r0 - r1))
        return 0.0;
    double angle = std::atan2(Vector(0, 1), Vector(0, 0));
    // Order 1 measures from the first axis, 0 from the second: for (1, 0, 4) order 1 gives 90° and
    // order 0 gives 0°.
    if (m_order == 0)
        angle = kPi / 2.0 - angle;
    // fmod keeps the sign of its argument, so a negative angle still needs a full turn added: −30°
    // becomes 330°.
    angle = std::fmod(angle, 2.0 * kPi);
    if (angle < 0.0)
        angle += 2.0 * kPi;
    if (std::fabs(angle) < 1e-6)
        angle = 0.0;
    return inDegrees ? angle * kDegreesPerRadian : angle;
}

double CCovarianceEigen::MajorAxisTilt(bool inDegrees) const
{
    if (m_n != 3)
        return 0.0;
    double angle = std::asin(Vector(0, 2));
    if (std::fabs(angle) < 1e-6)
        angle = 0.0;
    return inDegrees ? angle * kDegreesPerRadian : angle;
}

// Major over minor; a minor axis of 0 gives 0 rather than infinity. In three dimensions the
// longest and the middle axis are compared.
double CCovarianceEigen::AxisRatio() const
{
    if (m_n < 2)
        return 0.0;
    const double d = std::sqrt(std::fabs(m_values[1]));
    return d == 0.0 ? 0.0 : std::sqrt(std::fabs(m_values[0])) / d;
}

double CCovarianceEigen::TraceRoot() const
{
    double s = 0.0;
    for (int i = 0; i < m_n; ++i)
        s += m_packed[Index(i, i)];
    return std::sqrt(s);
}

void CRunningStats::Init(double reference)
{
    *this = CRunningStats();
    m_reference = reference;
}

// The first value becomes the reference and the sums hold differences from it, which keeps digits
// that squares of large values would lose. SumOfSquares and the extremes are therefore relative to
// Reference().
void CRunningStats::Add(double x)
{
    if (m_count == 0)
        Init(x);
    const double d = x - m_reference;
    m_sum += d;
    m_sumSquares += d * d;
    m_smallest = m_count == 0 ? d : std::min(m_smallest, d);
    m_largest = m_count == 0 ? d : std::max(m_largest, d);
    ++m_count;
}

// Removing the last value starts afresh, so no rounding remainder survives, and max keeps rounding
// from making the sum of squares negative.
void CRunningStats::Remove(double x)
{
    if (m_count <= 1)
    {
        Init();
        return;
    }
    const double d = x - m_reference;
    m_sum -= d;
    m_sumSquares = std::max(0.0, m_sumSquares - d * d);
    --m_count;
}

int CRunningStats::Set(std::span<const double> values)
{
    Init();
    for (double v : values)
        Add(v);
    return m_count;
}

// Shifts the other sums to this object's reference before adding them. Merging {20, 23} into {10,
// 12} gives b = 10 · 2 + 3 = 23, a sum of 2 + 23 = 25, squares of 4 + 600 − 340 + 9 = 273 and a
// mean of 10 + 25 / 4 = 16.25.
void CRunningStats::Merge(const CRunningStats& other)
{
    if (other.m_count == 0)
        return;
    if (m_count == 0)
    {
        *this = other;
        return;
    }
    const double a = m_reference;
    const double b = (other.m_reference - a) * other.m_count + other.m_sum;
    m_sumSquares += (other.m_reference * other.m_reference - a * a) * other.m_count +
                    2.0 * (other.m_sum * other.m_reference - a * b) + other.m_sumSquares;
    m_sum += b;
    m_smallest = std::min(m_smallest, other.m_smallest + other.m_reference - a);
    m_largest = std::max(m_largest, other.m_largest + other.m_reference - a);
    m_count += other.m_count;
}

CRunningStats CRunningStats::operator+(const CRunningStats& other) const
{
    CRunningStats result = *this;
    result.Merge(other);
    return result;
}

void CCircularStats::Init(double a, double b)
{
    Reset();
    SetRange(a, b);
}

// Takes the bounds in either order. Sums already held are not wrapped anew, so set the range while
// the object is empty, as Init does.
void CCircularStats::SetRange(double a, double b)
{
    m_low = std::min(a, b);
    m_high = std::max(a, b);
    m_period = m_high - m_low;
    m_middle = (m_low + m_high) / 2.0;
    m_choice = -1;
}

void CCircularStats::Reset()
{
    m_count = 0;
    m_choice = -1;
    m_sum = m_sumWrapped = m_sumSquares = m_sumSquaresWrapped = 0.0;
}

// Moves one half of the range by a period, so that values on both sides of the seam come together:
// with 0 to 360, 350 becomes −10, near 10; with −180 to 180, −170 becomes 190, near 170.
double CCircularStats::Wrapped(double x) const
{
    if (m_middle > 0.0 && x >= m_middle)
        return x - m_period;
    if (m_middle <= 0.0 && x < m_middle)
        return x + m_period;
    return x;
}

// Keeps plain and wrapped sums side by side, since which spread is smaller depends on the whole
// set. Resetting m_choice makes UseWrapped decide again.
void CCircularStats::Add(double x)
{
    m_choice = -1;
    if (m_count == 0)
        m_sum = m_sumWrapped = m_sumSquares = m_sumSquaresWrapped = 0.0;
    const double w = Wrapped(x);
    m_sum += x;
    m_sumSquares += x * x;
    m_sumWrapped += w;
    m_sumSquaresWrapped += w * w;
    ++m_count;
}

void CCircularStats::Remove(double x)
{
    m_choice = -1;
    if (m_count <= 1)
    {
        Reset();
        return;
    }
    const double w = Wrapped(x);
    m_sum -= x;
    m_sumSquares = std::max(0.0, m_sumSquares - x * x);
    m_sumWrapped -= w;
    m_sumSquaresWrapped = std::max(0.0, m_sumSquaresWrapped - w * w);
    --m_count;
}

int CCircularStats::Set(std::span<const double> values)
{
    Reset();
    for (double v : values)
        Add(v);
    return m_count;
}

// Compares n·Σx² − (Σx)², which grows with the variance and needs no division by the count. For
// 350 and 10 the plain sums give 245200 − 129600 = 115600 and the wrapped ones 400, so the answer
// is 1. Ties and an empty object give 0.
int CCircularStats::UseWrapped()
{
    if (m_choice < 0)
    {
        const double n = m_count;
        m_choice = n * m_sumSquaresWrapped - m_sumWrapped * m_sumWrapped < n * m_sumSquares - m_sum * m_sum ? 1 : 0;
    }
    return m_choice;
}

void CWeightedStats::Add(double x, double sd, double weight)
{
    if (m_count == 0)
        Reset();
    if (weight == 0.0 && sd != 0.0)
        weight = 1.0 / (sd * sd);
    ++m_count;
    m_sumWeights += weight;
    m_sumWeighted += weight * x;
    m_sumWeightedSquares += weight * x * x;
}

void CWeightedStats::Remove(double x, double sd, double weight)
{
    if (m_count <= 1)
    {
        Reset();
        return;
    }
    if (weight == 0.0 && sd != 0.0)
        weight = 1.0 / (sd * sd);
    --m_count;
    m_sumWeights -= weight;
    m_sumWeighted -= weight * x;
    m_sumWeightedSquares -= weight * x * x;
}

void CWeightedStats::Add(double x, double sd)
{
    if (sd != 0.0)
        Add(x, sd, 1.0 / (sd * sd));
}

void CWeightedStats::Remove(double x, double sd)
{
    if (sd != 0.0)
        Remove(x, sd, 1.0 / (sd * sd));
}

// Without weights, a value whose sd is 0 or missing is left out, so the returned count can be
// below values.size().
int CWeightedStats::Set(std::span<const double> values, std::span<const double> sds, std::span<const double> weights)
{
    Reset();
    for (size_t i = 0; i < values.size(); ++i)
    {
        const double sd = At(sds, i);
        if (weights.empty())
            Add(values[i], sd);
        else
            Add(values[i], sd, At(weights, i));
    }
    return m_count;
}
