#pragma once
// Error measures of survey positions: 95 % confidence factors, standard deviations and
// error-ellipse figures from variances and covariances (semi-major axis, DRMS, CEP, MRSE,
// SEP), and CCovarianceEigen, the eigen-decomposition of a symmetric covariance matrix
// that gives the orientation of its error ellipse or ellipsoid.
//
// Covariances are packed lower triangles: (xx, xy, yy) in two dimensions, (xx, xy, yy,
// xz, yz, zz) in three; element (i, j), j <= i, is at i(i+1)/2 + j. A span shorter than
// the measure needs counts as no record and gives 0.

#include <span>
#include <vector>

namespace Rux::geo2
{

double ConfidenceFactor95(int dimensions);
double InverseConfidenceFactor95(int dimensions);
double ToConfidence95(double x, int dimensions);
double FromConfidence95(double x, int dimensions);

double SemiMajorSigma(std::span<const double> cov2);
double SemiMajor95(std::span<const double> cov2);
double SigmaX(std::span<const double> cov);
double SigmaY(std::span<const double> cov);
double SigmaZ(std::span<const double> cov);
double SigmaX95(std::span<const double> cov);
double SigmaY95(std::span<const double> cov);
double SigmaZ95(std::span<const double> cov);
// northFirst: 1 when the first axis is north, 0 when it is east; any other value gives 0.
double SigmaNorth(std::span<const double> cov2, int northFirst);
double SigmaEast(std::span<const double> cov2, int northFirst);
double SigmaNorth95(std::span<const double> cov2, int northFirst);
double SigmaEast95(std::span<const double> cov2, int northFirst);
double Drms(std::span<const double> cov2);
double Drms(double vx, double vy);
double Cep(std::span<const double> cov2);
double Cep(double vx, double vy, double cxy);
double Mrse(std::span<const double> cov3);
double Mrse(double vx, double vy, double vz);
double Sep(std::span<const double> cov3);
double Sep(double vx, double vy, double vz);
double SumOfSquares(std::span<const double> values);
double RootSumOfSquares(std::span<const double> values);

class CCovarianceEigen
{
public:
  enum eForm
  {
    formScalar = 0,
    formDiagonal = 1,
    formFull = 2,
  };

  CCovarianceEigen() = default;
  CCovarianceEigen(int n, std::span<const double> packed, int order);
  CCovarianceEigen(double xx, double xy, double yy, int order);
  CCovarianceEigen(double xx, double xy, double yy, double xz, double yz, double zz, int order);

  // Decomposes the packed matrix. False, leaving the object empty, for n < 2, a span
  // whose size is not n(n+1)/2 or a value that is not finite.
  bool Set(int n, std::span<const double> packed, int order);
  bool Set(double xx, double xy, double yy, int order);
  bool Set(double xx, double xy, double yy, double xz, double yz, double zz, int order);
  // Decomposes again: with the stored dimension and no data, nothing changes; one
  // dimension less without data drops the last row and column; the stored dimension
  // with data decomposes that matrix. Anything else is refused (false).
  bool Redecompose(int n, std::span<const double> packed = {});
  // Recomputes the packed matrix from the eigenvalues and eigenvectors.
  bool Rebuild(int n);

  // 1: direction of the major axis; 2: its elevation; 3: rotation of the second axis
  // (2 and 3 in three dimensions only). Radians, or degrees when asked.
  double AxisAngle(int kind, bool inDegrees) const;
  double MajorAxisBearing(bool inDegrees) const;
  double MajorAxisTilt(bool inDegrees) const;
  double AxisRatio() const;
  double TraceRoot() const;

  int Dimension() const { return m_n; }
  int AxisOrder() const { return m_order; }
  int Form() const { return m_form; }
  const std::vector<double>& Matrix() const { return m_packed; }
  // Row k is the eigenvector of eigenvalue k.
  std::span<const double> Eigenvector(int k) const;
  const std::vector<double>& Eigenvalues() const { return m_values; }

private:
  void Clear();
  double E(int k, int j) const { return m_vectors[static_cast<size_t>(k * m_n + j)]; }

  int m_n = 0;
  int m_order = 0;
  int m_form = formScalar;
  std::vector<double> m_packed;
  std::vector<double> m_vectors;
  std::vector<double> m_values;
};

// The power-iteration alternative: eigenvalues in the order found (largest first) and
// eigenvectors as rows. False when the matrix is refused or an eigenvector does not
// come out of unit length.
bool PowerIterationEigen(int n, std::span<const double> packed, std::vector<double>& values,
                         std::vector<double>& vectors);

} // namespace Rux::geo2
