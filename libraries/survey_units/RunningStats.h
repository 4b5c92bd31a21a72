#pragma once
// Running statistics that take values one at a time and can give them back:
// CRunningStats (deviations from a reference value, so the sums stay small),
// CCircularStats (angles, with a second set of sums over values wrapped by one period
// so that a set straddling the wrap is measured where it is compact) and
// CWeightedStats (weights, or standard deviations turned into weights).

#include <span>

namespace Rux::geo2
{

class CRunningStats
{
public:
  CRunningStats() = default;

  void Init();
  void Init(double reference);
  void Reset() { Init(); }
  int Add(double x);
  int Remove(double x);
  int Set(std::span<const double> values);
  // As if every value of `other` had been added here.
  void Merge(const CRunningStats& other);
  CRunningStats operator+(const CRunningStats& other) const;

  int Count() const { return m_count; }
  double Reference() const { return m_reference; }
  double Sum() const { return m_sum; }
  double SumOfSquares() const { return m_sumSquares; }
  double Smallest() const { return m_smallest; }
  double Largest() const { return m_largest; }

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
  CCircularStats();

  void Init();
  void Init(double a, double b);
  void SetRange(double a, double b);
  void Reset();
  int Add(double x);
  int Remove(double x);
  int Set(std::span<const double> values);
  // 1 when the wrapped values spread less than the raw ones; computed once per change.
  int UseWrapped();

  int Count() const { return m_count; }
  double Low() const { return m_low; }
  double High() const { return m_high; }
  double Sum() const { return m_sum; }
  double WrappedSum() const { return m_wrappedSum; }
  double SumOfSquares() const { return m_sumSquares; }
  double WrappedSumOfSquares() const { return m_wrappedSumSquares; }

private:
  double Wrapped(double x) const;

  double m_low = 0.0;
  double m_high = 360.0;
  double m_period = 360.0;
  double m_middle = 180.0;
  int m_count = 0;
  int m_choice = -1;
  double m_sum = 0.0;
  double m_wrappedSum = 0.0;
  double m_sumSquares = 0.0;
  double m_wrappedSumSquares = 0.0;
};

class CWeightedStats
{
public:
  void Reset();
  // A weight of 0 with a non-zero sd becomes 1 / sd².
  int Add(double x, double sd, double weight);
  int Remove(double x, double sd, double weight);
  // Weight 1 / sd²; an sd of 0 leaves the accumulator unchanged.
  int Add(double x, double sd);
  int Remove(double x, double sd);
  // The values with their sds and, when given, weights; as many as the shortest list.
  int Set(std::span<const double> values, std::span<const double> sds, std::span<const double> weights = {});

  int Count() const { return m_count; }
  double SumOfWeights() const { return m_sumWeights; }
  double WeightedSum() const { return m_sumWeighted; }
  double WeightedSumOfSquares() const { return m_sumWeightedSquares; }

private:
  int m_count = 0;
  double m_sumWeights = 0.0;
  double m_sumWeighted = 0.0;
  double m_sumWeightedSquares = 0.0;
};

} // namespace Rux::geo2
