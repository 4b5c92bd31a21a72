#pragma once
// Position-error measures and running statistics: the 95 % confidence factors for one to four
// dimensions, standard deviations, error-ellipse axes, DRMS, CEP, MRSE and SEP from variances and
// covariances, the eigen-decomposition of a covariance matrix with the orientation of its error
// ellipse or ellipsoid, and accumulators (plain, circular, weighted) that take values one at a
// time and give them back. Covariances are packed lower triangles: element (i, j), j <= i, at
// i(i+1)/2 + j; (xx, xy, yy) in two dimensions, (xx, xy, yy, xz, yz, zz) in three.

#include <span>
#include <vector>

double ConfidenceFactor95(int dimensions);
double InverseConfidenceFactor95(int dimensions);
double ToConfidence95(double x, int dimensions);
double FromConfidence95(double x, int dimensions);

// Each returns 0 for a covariance with too few values.
double SemiMajorSigma(std::span<const double> cov2);
double SemiMajor95(std::span<const double> cov2);
double SigmaX(std::span<const double> cov);
double SigmaY(std::span<const double> cov);
double SigmaZ(std::span<const double> cov);
double SigmaX95(std::span<const double> cov);
double SigmaY95(std::span<const double> cov);
double SigmaZ95(std::span<const double> cov);
// northFirst 1: north is the first axis; 0: the second; other values give 0.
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
    CCovarianceEigen() = default;
    CCovarianceEigen(int n, std::span<const double> packed, int order);
    CCovarianceEigen(double xx, double xy, double yy, int order);
    CCovarianceEigen(double xx, double xy, double yy, double xz, double yz, double zz, int order);

    // False (and an empty object) for n < 2, a packed matrix that is not n(n+1)/2 long, or one
    // holding NaN, infinite or overflowing (beyond 1e150) values.
    bool Set(int n, std::span<const double> packed, int order);
    bool Set(double xx, double xy, double yy, int order);
    bool Set(double xx, double xy, double yy, double xz, double yz, double zz, int order);
    // Decomposes again: the stored matrix reduced by one dimension (no data), unchanged (same n,
    // no data), or a new matrix of the stored dimension.
    bool Redecompose(int n, std::span<const double> packed = {});
    // The packed matrix again from eigenvalues and eigenvectors.
    bool Rebuild(int n);
    // The same decomposition by power iteration with deflation; false when a vector does not settle.
    bool DecomposeByPowerIteration();

    double AxisAngle(int kind, bool inDegrees) const;
    double MajorAxisBearing(bool inDegrees) const;
    double MajorAxisTilt(bool inDegrees) const;
    double AxisRatio() const;
    double TraceRoot() const;

    int Dimension() const { return m_n; }
    int AxisOrder() const { return m_order; }
    int Form() const { return m_form; }
    const std::vector<double>& Packed() const { return m_packed; }
    // Row k is the eigenvector of eigenvalue k.
    double Vector(int k, int j) const { return m_vectors[size_t(k * m_n + j)]; }
    const std::vector<double>& Values() const { return m_values; }

private:
    void Clear();
    bool Decompose(int n);
    void Jacobi(int n);

    int m_n = 0;
    int m_order = 0;
    int m_form = 0;
    std::vector<double> m_packed;
    std::vector<double> m_vectors;
    std::vector<double> m_values;
};

class CRunningStats
{
public:
    void Init() { *this = CRunningStats(); }
    void Init(double reference);
    void Reset() { Init(); }
    void Add(double x);
    void Remove(double x);
    int Set(std::span<const double> values);
    void Merge(const CRunningStats& other);
    CRunningStats operator+(const CRunningStats& other) const;

    int Count() const { return m_count; }
    double Reference() const { return m_reference; }
    double Sum() const { return m_sum; }
    double SumOfSquares() const { return m_sumSquares; }
    double Smallest() const { return m_smallest; }
    double Largest() const { return m_largest; }
    double Mean() const { return m_count ? m_reference + m_sum / m_count : 0.0; }

private:
    int m_count = 0;
    double m_reference = 0.0;
    double m_sum = 0.0;
    double m_sumSquares = 0.0;
    double m_smallest = 0.0;
    double m_largest = 0.0;
};

class CCircularStats
{
public:
    CCircularStats() { Init(); }
    void Init() { Init(0.0, 360.0); }
    void Init(double a, double b);
    void SetRange(double a, double b);
    void Reset();
    void Add(double x);
    void Remove(double x);
    int Set(std::span<const double> values);
    // 1 when the wrapped values have the smaller spread.
    int UseWrapped();

    int Count() const { return m_count; }
    double Sum(bool wrapped) const { return wrapped ? m_sumWrapped : m_sum; }
    double SumOfSquares(bool wrapped) const { return wrapped ? m_sumSquaresWrapped : m_sumSquares; }

private:
    double Wrapped(double x) const;

    double m_low = 0.0;
    double m_high = 360.0;
    double m_period = 360.0;
    double m_middle = 180.0;
    int m_count = 0;
    int m_choice = -1;
    double m_sum = 0.0;
    double m_sumWrapped = 0.0;
    double m_sumSquares = 0.0;
    double m_sumSquaresWrapped = 0.0;
};

class CWeightedStats
{
public:
    void Reset() { *this = CWeightedStats(); }
    // A weight of 0 with a non-zero sd becomes 1 / sd².
    void Add(double x, double sd, double weight);
    void Remove(double x, double sd, double weight);
    // An sd of 0 changes nothing; otherwise the weight is 1 / sd².
    void Add(double x, double sd);
    void Remove(double x, double sd);
    int Set(std::span<const double> values, std::span<const double> sds, std::span<const double> weights = {});

    int Count() const { return m_count; }
    double SumOfWeights() const { return m_sumWeights; }
    double WeightedSum() const { return m_sumWeighted; }
    double WeightedSumOfSquares() const { return m_sumWeightedSquares; }
    double Mean() const { return m_sumWeights != 0.0 ? m_sumWeighted / m_sumWeights : 0.0; }

private:
    int m_count = 0;
    double m_sumWeights = 0.0;
    double m_sumWeighted = 0.0;
    double m_sumWeightedSquares = 0.0;
};
