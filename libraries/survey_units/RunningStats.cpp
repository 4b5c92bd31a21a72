#include "libraries/survey_units/RunningStats.h"

#include <algorithm>

namespace Rux::geo2
{

// ---- CRunningStats ----------------------------------------------------------------

void CRunningStats::Init()
{
  *this = CRunningStats();
}

void CRunningStats::Init(double reference)
{
  *this = CRunningStats();
  m_reference = reference;
}

int CRunningStats::Add(double x)
{
  if (m_count == 0)
  {
    m_reference = x;
    m_sum = m_sumSquares = m_smallest = m_largest = 0.0;
  }
  const double d = x - m_reference;
  m_sum += d;
  m_sumSquares += d * d;
  m_smallest = std::min(m_smallest, d);
  m_largest = std::max(m_largest, d);
  return ++m_count;
}

int CRunningStats::Remove(double x)
{
  if (m_count <= 1)
  {
    Init();
    return 0;
  }
  const double d = x - m_reference;
  m_sum -= d;
  m_sumSquares = std::max(0.0, m_sumSquares - d * d);
  return --m_count;
}

int CRunningStats::Set(std::span<const double> values)
{
  Init();
  for (double v : values)
    Add(v);
  return m_count;
}

void CRunningStats::Merge(const CRunningStats& other)
{
  // An empty side has no extremes to compare: its zeros are not values.
  if (other.m_count == 0)
    return;
  if (m_count == 0)
  {
    *this = other;
    return;
  }
  const double shift = other.m_reference - m_reference;
  const double b = shift * other.m_count + other.m_sum;
  m_count += other.m_count;
  m_sum += b;
  // The other side's squares against this reference, written with the shift between the
  // references so that no squares of the references themselves (1e13 for a northing)
  // cancel each other.
  m_sumSquares += shift * shift * other.m_count + 2 * shift * other.m_sum + other.m_sumSquares;
  m_smallest = std::min(m_smallest, other.m_smallest + shift);
  m_largest = std::max(m_largest, other.m_largest + shift);
}

CRunningStats CRunningStats::operator+(const CRunningStats& other) const
{
  CRunningStats sum(*this);
  sum.Merge(other);
  return sum;
}

// ---- CCircularStats ---------------------------------------------------------------

CCircularStats::CCircularStats()
{
  Init();
}

void CCircularStats::Init()
{
  Init(0.0, 360.0);
}

void CCircularStats::Init(double a, double b)
{
  Reset();
  SetRange(a, b);
}

void CCircularStats::SetRange(double a, double b)
{
  m_low = std::min(a, b);
  m_high = std::max(a, b);
  m_period = m_high - m_low;
  m_middle = (m_low + m_high) / 2;
  m_choice = -1;
}

void CCircularStats::Reset()
{
  m_count = 0;
  m_choice = -1;
  m_sum = m_wrappedSum = m_sumSquares = m_wrappedSumSquares = 0.0;
}

double CCircularStats::Wrapped(double x) const
{
  if (m_middle > 0 && x >= m_middle)
    return x - m_period;
  if (m_middle <= 0 && x < m_middle)
    return x + m_period;
  return x;
}

int CCircularStats::Add(double x)
{
  m_choice = -1;
  if (m_count == 0)
    m_sum = m_wrappedSum = m_sumSquares = m_wrappedSumSquares = 0.0;
  const double w = Wrapped(x);
  m_sum += x;
  m_sumSquares += x * x;
  m_wrappedSum += w;
  m_wrappedSumSquares += w * w;
  return ++m_count;
}

int CCircularStats::Remove(double x)
{
  if (m_count <= 1)
  {
    Reset();
    return 0;
  }
  m_choice = -1;
  const double w = Wrapped(x);
  m_sum -= x;
  m_sumSquares = std::max(0.0, m_sumSquares - x * x);
  m_wrappedSum -= w;
  m_wrappedSumSquares = std::max(0.0, m_wrappedSumSquares - w * w);
  return --m_count;
}

int CCircularStats::Set(std::span<const double> values)
{
  Reset();
  for (double v : values)
    Add(v);
  return m_count;
}

int CCircularStats::UseWrapped()
{
  if (m_choice < 0)
  {
    const double n = m_count;
    const double wrapped = n * m_wrappedSumSquares - m_wrappedSum * m_wrappedSum;
    const double raw = n * m_sumSquares - m_sum * m_sum;
    m_choice = wrapped < raw ? 1 : 0;
  }
  return m_choice;
}

// ---- CWeightedStats ---------------------------------------------------------------

void CWeightedStats::Reset()
{
  *this = CWeightedStats();
}

int CWeightedStats::Add(double x, double sd, double weight)
{
  if (m_count == 0)
    m_sumWeights = m_sumWeighted = m_sumWeightedSquares = 0.0;
  if (weight == 0.0 && sd != 0.0)
    weight = 1.0 / (sd * sd);
  m_sumWeights += weight;
  m_sumWeighted += weight * x;
  m_sumWeightedSquares += weight * x * x;
  return ++m_count;
}

int CWeightedStats::Remove(double x, double sd, double weight)
{
  if (m_count <= 1)
  {
    Reset();
    return 0;
  }
  if (weight == 0.0 && sd != 0.0)
    weight = 1.0 / (sd * sd);
  m_sumWeights -= weight;
  m_sumWeighted -= weight * x;
  m_sumWeightedSquares -= weight * x * x;
  return --m_count;
}

int CWeightedStats::Add(double x, double sd)
{
  if (sd == 0.0)
    return m_count;
  return Add(x, sd, 1.0 / (sd * sd));
}

int CWeightedStats::Remove(double x, double sd)
{
  if (sd == 0.0)
    return m_count;
  return Remove(x, sd, 1.0 / (sd * sd));
}

int CWeightedStats::Set(std::span<const double> values, std::span<const double> sds, std::span<const double> weights)
{
  Reset();
  const size_t n = std::min(values.size(), sds.size());
  for (size_t i = 0; i < n; ++i)
  {
    if (weights.empty())
      Add(values[i], sds[i]);
    else if (i < weights.size())
      Add(values[i], sds[i], weights[i]);
  }
  return m_count;
}

} // namespace Rux::geo2
