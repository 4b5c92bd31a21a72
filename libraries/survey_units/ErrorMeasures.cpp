/*
 * Turns packed covariance matrices into error figures: sigmas, 95 % values, circular and spherical
 * measures, and the axes of the error ellipse or ellipsoid. The free functions read single
 * elements and return 0 when the matrix is too small for them. CCovarianceEigen first classifies a
 * matrix in Set, then picks a direct, closed-form or Jacobi solution, and its angle and ratio
 * functions read the eigenvalues and eigenvector rows stored there, largest first. A separate
 * power iteration finds eigenpairs one after another without that class.
 */
#include "libraries/survey_units/ErrorMeasures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace Rux::geo2
{

namespace
{

// Square roots of the 95 % chi-square quantiles for one to four degrees of freedom and
// their reciprocals. The one-dimensional pair is the normal quantile 1.959963984540054
// itself (a value rounded in its eleventh digit used to stand here).
constexpr double kFactors95[] = {1.959963984540054, 2.447746830681256, 2.795483482915533, 3.080215745168463};
constexpr double kInverseFactors95[] = {0.5102134569246539, 0.40853898265356155, 0.3577198742584077,
                                        0.32465258369274003};
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kPi = std::numbers::pi;

double root(double v)
{
  // Rounding can leave a variance slightly below zero; it counts as zero instead of giving NaN. A
  // NaN input still passes through.
  return std::sqrt(std::max(v, 0.0));
}

size_t packed_size(int n)
{
  return static_cast<size_t>(n) * static_cast<size_t>(n + 1) / 2;
}

// The packed form holds the lower triangle row by row: xx, xy, yy, xz, yz, zz. Swapping makes both
// halves reach the same element, so (0, 2) and (2, 0) both give 2 * 3 / 2 + 0 = 3.
size_t packed_index(int i, int j)
{
  if (j > i)
    std::swap(i, j);
  return static_cast<size_t>(i) * static_cast<size_t>(i + 1) / 2 + static_cast<size_t>(j);
}

bool usable(int n, std::span<const double> packed)
{
  // Beyond a few hundred axes a covariance is not a position error; the bound keeps
  // the n*n eigenvector matrix of an outside record small.
  if (n < 2 || n > 256 || packed.size() != packed_size(n))
    return false;
  return std::all_of(packed.begin(), packed.end(), [](double v) { return std::isfinite(v); });
}

double scale_angle(double a, bool inDegrees)
{
  return inDegrees ? a * kDegreesPerRadian : a;
}

// Sorts eigenvalues descending, moving their eigenvector rows with them.
void sort_descending(int n, std::vector<double>& values, std::vector<double>& vectors)
{
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return values[a] > values[b]; });
  std::vector<double> v(values.size()), e(vectors.size());
  for (int k = 0; k < n; ++k)
  {
    v[k] = values[order[k]];
    std::copy_n(vectors.begin() + order[k] * n, n, e.begin() + k * n);
  }
  values.swap(v);
  vectors.swap(e);
}

// Threshold Jacobi rotations (the classic scientific-subroutine form): the threshold
// starts at the off-diagonal norm, is divided by n at each level, and every element at
// or above it is rotated away; at most 20 levels.
void jacobi(int n, std::vector<double>& a /* n*n */, std::vector<double>& values, std::vector<double>& vectors)
{
  std::vector<double> r(static_cast<size_t>(n) * n, 0.0); // columns are eigenvectors
  for (int i = 0; i < n; ++i)
    r[i * n + i] = 1.0;
  auto A = [&](int i, int j) -> double& { return a[static_cast<size_t>(i) * n + j]; };

  double offdiag = 0.0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j)
      offdiag += A(i, j) * A(i, j);
  const double norm = std::sqrt(offdiag) * 1.414213562373;
  // This routine serves matrices with an off-diagonal part: a diagonal one leaves zeros in both
  // outputs, and Set handles that form in its own branches.
  if (norm <= 0.0)
  {
    std::fill(values.begin(), values.end(), 0.0);
    std::fill(vectors.begin(), vectors.end(), 0.0);
    return;
  }
  // For n = 3 the level limit decides: after 20 divisions the threshold is norm / 3^20, about
  // 2.9e-10 of the norm, still above this bound.
  const double final_threshold = norm * 1e-12 / n;
  double threshold = norm;
  for (int level = 0; level < 20 && threshold > final_threshold; ++level)
  {
    threshold /= n;
    // Passes at one threshold until no element reaches it; each pass rotates at
    // least one element down, so a few passes suffice.
    for (int pass = 0; pass < 50; ++pass)
    {
      bool rotated = false;
      for (int l = 0; l < n - 1; ++l)
      {
        for (int m = l + 1; m < n; ++m)
        {
          const double alm = A(l, m);
          if (std::fabs(alm) < threshold)
            continue;
          rotated = true;
          const double all = A(l, l);
          const double amm = A(m, m);
          // The angle is chosen so that the element at (l, m) vanishes. With all = amm = 2 and alm
          // = 1, x0 is 0, y is -1, sinx is -0.707 and cosx is 0.707; x2 is then -1, the diagonal
          // becomes 3 and 1, and the off-diagonal 0.
          const double x0 = 0.5 * (all - amm);
          double y = -alm / std::sqrt(alm * alm + x0 * x0);
          if (x0 < 0.0)
            y = -y;
          const double sinx = y / std::sqrt(2.0 * (1.0 + std::sqrt(std::max(0.0, 1.0 - y * y))));
          const double sinx2 = sinx * sinx;
          const double cosx = std::sqrt(std::max(0.0, 1.0 - sinx2));
          const double cosx2 = cosx * cosx;
          const double sincs = sinx * cosx;
          for (int i = 0; i < n; ++i)
          {
            if (i != l && i != m)
            {
              const double ail = A(i, l);
              const double aim = A(i, m);
              const double x = ail * cosx - aim * sinx;
              A(i, m) = A(m, i) = ail * sinx + aim * cosx;
              A(i, l) = A(l, i) = x;
            }
            const double ril = r[i * n + l];
            const double rim = r[i * n + m];
            r[i * n + l] = ril * cosx - rim * sinx;
            r[i * n + m] = ril * sinx + rim * cosx;
          }
          const double x2 = 2.0 * alm * sincs;
          const double new_ll = all * cosx2 + amm * sinx2 - x2;
          const double new_mm = all * sinx2 + amm * cosx2 + x2;
          A(l, m) = A(m, l) = (all - amm) * sincs + alm * (cosx2 - sinx2);
          A(l, l) = new_ll;
          A(m, m) = new_mm;
        }
      }
      if (!rotated)
        break;
    }
  }
  for (int k = 0; k < n; ++k)
  {
    values[k] = A(k, k);
    // r keeps eigenvectors in columns; the result has one per row, which is what sort_descending
    // and Eigenvector rely on.
    for (int j = 0; j < n; ++j)
      vectors[k * n + j] = r[j * n + k];
  }
  sort_descending(n, values, vectors);
}

} // namespace

// ---- confidence and error measures ----------------------------------------------

double ConfidenceFactor95(int dimensions)
{
  // Dimensions outside 1 to 4 give the factor 1, so a value passes through the conversions
  // unchanged.
  return dimensions >= 1 && dimensions <= 4 ? kFactors95[dimensions - 1] : 1.0;
}

double InverseConfidenceFactor95(int dimensions)
{
  return dimensions >= 1 && dimensions <= 4 ? kInverseFactors95[dimensions - 1] : 1.0;
}

double ToConfidence95(double x, int dimensions)
{
  return x * ConfidenceFactor95(dimensions);
}

double FromConfidence95(double x, int dimensions)
{
  return x / ConfidenceFactor95(dimensions);
}

double SemiMajorSigma(std::span<const double> c)
{
  if (c.size() < 3)
    return 0.0;
  const double xx = c[0], xy = c[1], yy = c[2];
  // This is the larger eigenvalue of the 2 by 2 part: for 4, 0, 1 the inner root is 3, (5 + 3) / 2
  // = 4 and the sigma is 2.
  return root(((xx + yy) + std::sqrt(4 * xy * xy + (xx - yy) * (xx - yy))) / 2);
}

double SemiMajor95(std::span<const double> c)
{
  return SemiMajorSigma(c) * kFactors95[1];
}

double SigmaX(std::span<const double> c)
{
  return c.size() < 1 ? 0.0 : root(c[0]);
}
double SigmaY(std::span<const double> c)
{
  return c.size() < 3 ? 0.0 : root(c[2]);
}
double SigmaZ(std::span<const double> c)
{
  return c.size() < 6 ? 0.0 : root(c[5]);
}
double SigmaX95(std::span<const double> c)
{
  return SigmaX(c) * kFactors95[0];
}
double SigmaY95(std::span<const double> c)
{
  return SigmaY(c) * kFactors95[0];
}
double SigmaZ95(std::span<const double> c)
{
  return SigmaZ(c) * kFactors95[0];
}

double SigmaNorth(std::span<const double> c, int northFirst)
{
  if (c.size() < 3 || (northFirst != 0 && northFirst != 1))
    return 0.0;
  // With northFirst 1 the first axis is north, with 0 the second; SigmaEast picks the opposite
  // element.
  return root(northFirst == 1 ? c[0] : c[2]);
}

double SigmaEast(std::span<const double> c, int northFirst)
{
  if (c.size() < 3 || (northFirst != 0 && northFirst != 1))
    return 0.0;
  return root(northFirst == 1 ? c[2] : c[0]);
}

double SigmaNorth95(std::span<const double> c, int northFirst)
{
  return SigmaNorth(c, northFirst) * kFactors95[0];
}

double SigmaEast95(std::span<const double> c, int northFirst)
{
  return SigmaEast(c, northFirst) * kFactors95[0];
}

double Drms(std::span<const double> c)
{
  return c.size() < 3 ? 0.0 : Drms(c[0], c[2]);
}

double Drms(double vx, double vy)
{
  return root(vx + vy);
}

double Cep(std::span<const double> c)
{
  // The scalar overload takes xx, yy, xy, not the packed order xx, xy, yy, hence c[1] last.
  return c.size() < 3 ? 0.0 : Cep(c[0], c[2], c[1]);
}

double Cep(double xx, double yy, double xy)
{
  const double d = std::sqrt(4 * xy * xy + (xx - yy) * (xx - yy));
  const double major = root((xx + yy + d) / 2);
  const double minor = root((xx + yy - d) / 2);
  // Without any spread there is no error circle to scale: CEP is 0, not 0/0.
  if (major == 0.0)
    return 0.0;
  const double r = minor / major;
  // Two fits meet at an axis ratio of 0.3. Variances 4 and 1 give r = 0.5 and 0.6152 + 1.124 =
  // 1.739; variances 100 and 1 give r = 0.1 and 0.075 + 6.745 = 6.82.
  if (r > 0.3)
    return 0.6152 * minor + 0.562 * major;
  return (0.82 * r - 0.007) * minor + 0.6745 * major;
}

double Mrse(std::span<const double> c)
{
  return c.size() < 6 ? 0.0 : Mrse(c[0], c[2], c[5]);
}

double Mrse(double vx, double vy, double vz)
{
  return root(vx + vy + vz);
}

double Sep(std::span<const double> c)
{
  return c.size() < 6 ? 0.0 : Sep(c[0], c[2], c[5]);
}

double Sep(double vx, double vy, double vz)
{
  return 0.5127 * (root(vx) + root(vy) + root(vz));
}

double SumOfSquares(std::span<const double> values)
{
  double s = 0.0;
  for (double v : values)
    s += v * v;
  return s;
}

double RootSumOfSquares(std::span<const double> values)
{
  return std::sqrt(SumOfSquares(values));
}

// ---- CCovarianceEigen -------------------------------------------------------------

CCovarianceEigen::CCovarianceEigen(int n, std::span<const double> packed, int order)
{
  Set(n, packed, order);
}

CCovarianceEigen::CCovarianceEigen(double xx, double xy, double yy, int order)
{
  Set(xx, xy, yy, order);
}

CCovarianceEigen::CCovarianceEigen(double xx, double xy, double yy, double xz, double yz, double zz, int order)
{
  Set(xx, xy, yy, xz, yz, zz, order);
}

void CCovarianceEigen::Clear()
{
  m_n = 0;
  m_form = formScalar;
  m_packed.clear();
  m_vectors.clear();
  m_values.clear();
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

bool CCovarianceEigen::Set(int n, std::span<const double> packed, int order)
{
  // The old state goes first, so a refused input leaves the object empty. packed must not view
  // this object's own m_packed, which is emptied here before the input is read.
  Clear();
  if (!usable(n, packed))
    return false;
  m_order = order == 1 ? 1 : 0;
  m_values.assign(static_cast<size_t>(n), 0.0);
  m_vectors.assign(static_cast<size_t>(n) * n, 0.0);
  m_packed.assign(packed.begin(), packed.end());

  // Classify: degenerate (a variance at or near zero), full (a covariance), unequal diagonals.
  bool degenerate = false, full = false, unequal = false;
  double largest = 0.0;
  bool any_diagonal = false;
  double previous = 0.0;
  for (int i = 0; i < n; ++i)
  {
    for (int j = 0; j <= i; ++j)
    {
      double& v = m_packed[packed_index(i, j)];
      if (i == j)
      {
        if (v < 1e-10)
          degenerate = true;
        else if (!any_diagonal || v > largest)
        {
          largest = v;
          any_diagonal = true;
        }
        if (i > 0 && std::fabs(v - previous) > 1e-10)
          unequal = true;
        previous = v;
      }
      else if (std::fabs(v) < 1e-10)
        v = 0.0;
      else
        full = true;
    }
  }

  // {4, 1, 4} is full, {4, 0, 1} diagonal and {4, 0, 4} scalar. {4, 1, 0} has a covariance but a
  // degenerate variance, so it becomes a sphere of 4 as well; m_packed is overwritten, and
  // TraceRoot later sums 4 and 4.
  if (!degenerate && (unequal || full))
    m_form = full ? formFull : formDiagonal;
  else
  {
    // No orientation can be read from it: a sphere of the largest variance.
    const double d = any_diagonal ? largest : 1.0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j)
        m_packed[packed_index(i, j)] = i == j ? d : 0.0;
    m_form = formScalar;
  }

  if (m_form == formScalar)
  {
    for (int k = 0; k < n; ++k)
    {
      m_values[k] = m_packed[0];
      m_vectors[k * n + k] = 1.0;
    }
  }
  else if (n == 2)
  {
    // Serves the diagonal form too: 1, 0, 4 gives d = 3, values 4 and 1 and theta 90 degrees, so
    // the first row points along the second axis. An indefinite input such as 1, 2, 1 is accepted
    // and gives 3 and -1, so the bearing and the ratio take fabs before their roots.
    const double xx = m_packed[0], xy = m_packed[1], yy = m_packed[2];
    const double d = std::sqrt(4 * xy * xy + (xx - yy) * (xx - yy));
    m_values[0] = ((xx + yy) + d) / 2;
    m_values[1] = ((xx + yy) - d) / 2;
    const double theta = std::atan2(2 * xy, xx - yy) / 2;
    m_vectors = {std::cos(theta), std::sin(theta), -std::sin(theta), std::cos(theta)};
  }
  else if (m_form == formDiagonal)
  {
    for (int k = 0; k < n; ++k)
    {
      m_values[k] = m_packed[packed_index(k, k)];
      m_vectors[k * n + k] = 1.0;
    }
    sort_descending(n, m_values, m_vectors);
  }
  else
  {
    std::vector<double> a(static_cast<size_t>(n) * n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        a[static_cast<size_t>(i) * n + j] = m_packed[packed_index(i, j)];
    jacobi(n, a, m_values, m_vectors);
  }
  m_n = n;
  return true;
}

bool CCovarianceEigen::Redecompose(int n, std::span<const double> packed)
{
  if (n < 2)
    return false;
  if (n != m_n)
  {
    // Dropping the last axis takes the first packed_size(n) elements, three of six when going from
    // 3 to 2. They are copied because Set clears m_packed before reading its input.
    if (n != m_n - 1 || !packed.empty())
      return false;
    // One dimension less: the stored matrix without its last row and column.
    const std::vector<double> reduced(m_packed.begin(), m_packed.begin() + static_cast<long>(packed_size(n)));
    return Set(n, reduced, m_order);
  }
  if (packed.empty())
    return true;
  return Set(n, packed, m_order);
}

bool CCovarianceEigen::Rebuild(int n)
{
  if (n != m_n || n < 2)
    return false;
  if (n == 2)
  {
    // The ellipse from its axes: L0 along theta, L1 across it. Written with cos 2theta and
    // sin 2theta rather than through tan 2theta, whose sign is lost beyond 45 degrees.
    const double l0 = m_values[0], l1 = m_values[1];
    // Values 4 and 1 with theta at 90 degrees give c2 = -1, so xx = (5 - 3) / 2 = 1 and yy = (5 +
    // 3) / 2 = 4.
    const double theta = std::atan2(E(0, 1), E(0, 0));
    const double c2 = std::cos(2 * theta), s2 = std::sin(2 * theta);
    m_packed = {(l0 + l1 + (l0 - l1) * c2) / 2, (l0 - l1) * s2 / 2, (l0 + l1 - (l0 - l1) * c2) / 2};
    return true;
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j)
    {
      double s = 0.0;
      for (int k = 0; k < n; ++k)
        s += E(k, i) * m_values[k] * E(k, j);
      m_packed[packed_index(i, j)] = s;
    }
  return true;
}

std::span<const double> CCovarianceEigen::Eigenvector(int k) const
{
  if (k < 0 || k >= m_n)
    return {};
  // A view into m_vectors, valid only until Set or Clear replaces the contents.
  return std::span<const double>(m_vectors).subspan(static_cast<size_t>(k) * m_n, static_cast<size_t>(m_n));
}

double CCovarianceEigen::AxisAngle(int kind, bool inDegrees) const
{
  if (m_n < 2)
    return 0.0;
  switch (kind)
  {
  case 1: return scale_angle(std::atan2(E(0, 1), E(0, 0)), inDegrees);
  case 2: return m_n == 3 ? scale_angle(std::asin(std::clamp(E(0, 2), -1.0, 1.0)), inDegrees) : 0.0;
  case 3: {
    if (m_n != 3)
      return 0.0;
    const double a = std::atan2(E(1, 1), E(1, 0));
    const double b = std::atan2(E(0, 1), E(0, 0));
    // g is how far the horizontal direction of the second axis departs from the perpendicular of
    // the first. cos(g) times the cosine of that axis's elevation is the cosine of the angle
    // between them on the sphere; the clamps keep rounding from leaving the domain of asin and
    // acos.
    const double g = a - (b + kPi / 2);
    double angle = std::acos(std::clamp(std::cos(g) * std::cos(std::asin(std::clamp(E(1, 2), -1.0, 1.0))), -1.0, 1.0));
    if (g < 0)
      angle = -angle;
    return scale_angle(angle, inDegrees);
  }
  default: return 0.0;
  }
}

double CCovarianceEigen::MajorAxisBearing(bool inDegrees) const
{
  if (m_n < 2)
    return 0.0;
  const double s0 = std::sqrt(std::fabs(m_values[0]));
  const double s1 = std::sqrt(std::fabs(m_values[1]));
  if (s0 * 1e-6 > std::fabs(s0 - s1))
    return 0.0; // a circle has no orientation
  double a = std::atan2(E(0, 1), E(0, 0));
  // Order 0 puts east first, so the angle counts from east towards north and is turned into a
  // bearing: 30 degrees becomes 60. With order 1 it already counts from north.
  if (m_order == 0)
    a = kPi / 2 - a;
  a = std::fmod(a, 2 * kPi);
  if (a < 0)
    a += 2 * kPi;
  // Adding 2 * pi to a tiny negative angle can round to exactly 2 * pi; this brings it back to 0
  // and keeps the range half open.
  if (a >= 2 * kPi)
    a -= 2 * kPi;
  if (std::fabs(a) < 1e-6)
    return 0.0;
  return scale_angle(a, inDegrees);
}

double CCovarianceEigen::MajorAxisTilt(bool inDegrees) const
{
  if (m_n != 3)
    return 0.0;
  // asin already lies in [-pi/2, pi/2], inside (-pi, pi].
  const double a = std::asin(std::clamp(E(0, 2), -1.0, 1.0));
  if (std::fabs(a) < 1e-6)
    return 0.0;
  return scale_angle(a, inDegrees);
}

double CCovarianceEigen::AxisRatio() const
{
  if (m_n < 2)
    return 0.0;
  const double denominator = std::sqrt(std::fabs(m_values[1]));
  // Values 4 and 1 give 2. A second axis of zero length gives 0 instead of a division by zero.
  return denominator == 0.0 ? 0.0 : std::sqrt(std::fabs(m_values[0])) / denominator;
}

double CCovarianceEigen::TraceRoot() const
{
  double trace = 0.0;
  for (int i = 0; i < m_n; ++i)
    trace += m_packed[packed_index(i, i)];
  return root(trace);
}

// ---- power iteration -------------------------------------------------------------

bool PowerIterationEigen(int n, std::span<const double> packed, std::vector<double>& values,
                         std::vector<double>& vectors)
{
  // The outputs are cleared before packed is read, so packed must not view either of them.
  values.clear();
  vectors.clear();
  if (!usable(n, packed))
    return false;
  std::vector<double> a(static_cast<size_t>(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      a[static_cast<size_t>(i) * n + j] = packed[packed_index(i, j)];

  std::vector<double> v(static_cast<size_t>(n)), w(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k)
  {
    std::fill(v.begin(), v.end(), 1.0 / std::sqrt(double(n)));
    double t = 0.0, o = 0.0, e = 0.0;
    for (int it = 0; it < 12; ++it)
    {
      for (int i = 0; i < n; ++i)
      {
        double s = 0.0;
        for (int j = 0; j < n; ++j)
          s += a[static_cast<size_t>(i) * n + j] * v[j];
        w[i] = s;
      }
      double norm = 0.0;
      for (double x : w)
        norm += x * x;
      norm = std::sqrt(norm);
      // Leaves before the division; v and e keep their last values, which for a zero matrix are
      // the even start vector and 0.
      if (norm == 0.0)
        break;
      for (int i = 0; i < n; ++i)
        v[i] = w[i] / norm;
      t = o;
      o = e;
      e = norm;
      // Aitken's estimate of the remaining change of the norm.
      const double denominator = t - 2 * o + e;
      // Three norms are needed, so the test waits for it = 2. Norms 10, 11, 11.5 give 0.25 / -0.5,
      // an estimated change of 0.5, and the iteration goes on.
      if (it >= 2 && (denominator == 0.0 || std::fabs((e - o) * (e - o) / denominator) < 1e-12))
        break;
    }
    double length = 0.0;
    for (double x : v)
      length += x * x;
    // The negated comparison also catches NaN, for which the plain comparison is false; a failure
    // discards the pairs found so far.
    if (!(std::fabs(std::sqrt(length) - 1.0) <= 1e-10))
    {
      values.clear();
      vectors.clear();
      return false;
    }
    values.push_back(e);
    vectors.insert(vectors.end(), v.begin(), v.end());
    // Deflation: the component just found is taken out of a, so the next round works on what
    // remains. v has unit length here, which the subtraction relies on.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        a[static_cast<size_t>(i) * n + j] -= e * v[i] * v[j];
  }
  return true;
}

} // namespace Rux::geo2
