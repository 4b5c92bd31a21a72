#pragma once
// Number precision policies and the one function through which every number becomes
// WKT text. A policy says how many digits follow the decimal point for a magnitude;
// number_to_text picks fixed or scientific notation by magnitude, formats, and drops
// trailing zeros of fixed notation. Output never depends on the process locale.

#include <cstdint>
#include <string>
#include <string_view>

namespace Rux::geo2
{
class unit_of_measure;
}

namespace Rux::geo2::wkt
{

enum class notation : int32_t
{
  fixed,
  scientific,
};

struct number_format
{
  int32_t decimals = 0;
  wkt::notation notation = notation::fixed;
};

class precision
{
public:
  virtual ~precision() = default;
  // Digits after the decimal point for the non-negative magnitude `x`.
  virtual int32_t decimals(double x) const = 0;
  // Fixed notation from 1e-5 to 1e8, scientific outside; 0 decimals at or below 1e-16.
  number_format format_for(double x) const;
};

class with_extra_decimals
{
public:
  explicit with_extra_decimals(int32_t extra_decimals = 0) : extra(extra_decimals < 0 ? 0 : extra_decimals) {}
  int32_t extra;
};

// More decimals for small magnitudes, fewer for large ones.
class balanced_precision : public precision, public with_extra_decimals
{
public:
  explicit balanced_precision(int32_t extra_decimals = 0) : with_extra_decimals(extra_decimals) {}
  int32_t decimals(double x) const override;
};

// Decimals that resolve 0.1 mm for lengths, 0.5 microseconds for times and about
// 1e-4 m on the Earth for angles and scales, in the value's own unit. The unit must
// outlive the policy.
class unit_based_precision : public precision, public with_extra_decimals
{
public:
  unit_based_precision(const unit_of_measure& unit, int32_t extra_decimals = 0)
      : with_extra_decimals(extra_decimals), unit_(&unit)
  {}
  int32_t decimals(double x) const override;

private:
  const unit_of_measure* unit_;
};

class fixed_precision : public precision
{
public:
  explicit fixed_precision(int32_t decimals_) : fixed_decimals(decimals_) {}
  int32_t decimals(double) const override { return fixed_decimals; }
  int32_t fixed_decimals;
};

std::string number_to_text(double x, const precision& policy);
// decimals < 0: balanced with `extra` (negative counts as 0); otherwise fixed decimals.
std::string number_to_text(double x, int32_t decimals = -1, int32_t extra = -1);

// Locale-free readers with the C library's atoi / atof contract: leading white space
// and a sign, then as much of a number as is there; 0 when nothing is. atoi saturates
// instead of overflowing.
int c_atoi(std::string_view text);
double c_atof(std::string_view text);

} // namespace Rux::geo2::wkt
