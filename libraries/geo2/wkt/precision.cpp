#include "libraries/geo2/wkt/precision.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "libraries/geo2/model/unit_of_measure.h"

namespace Rux::geo2::wkt
{

namespace
{

// Beyond this many decimals a double has no more digits to show: its exact decimal
// expansion ends after at most 1074 of them. Bounds the buffer whatever a policy says.
constexpr int32_t max_decimals = 1100;

int32_t balanced_decimals(double x, int32_t extra)
{
  if (x <= 1e-16)
    return extra + 12;
  if (x >= 1e-5 && x <= 1e8)
  {
    if (x > 100000)
      return extra + 4;
    if (x > 1000)
      return extra + 6;
    if (x > 1)
      return extra + 10;
    return extra + 12;
  }
  return extra + 8;
}

std::string_view skip_c_space(std::string_view s)
{
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
    ++i;
  return s.substr(i);
}

} // namespace

number_format precision::format_for(double x) const
{
  const double a = std::fabs(x);
  if (a <= 1e-16)
    return {0, notation::fixed};
  return {decimals(a), (a < 1e-5 || a > 1e8) ? notation::scientific : notation::fixed};
}

int32_t balanced_precision::decimals(double x) const
{
  return balanced_decimals(x, extra);
}

int32_t unit_based_precision::decimals(double x) const
{
  const int32_t type = unit_->type;
  if (type == 0 || type == 10)
    return balanced_decimals(x, extra);
  double resolution = 1.5696105811844188e-11;
  if (type == 1 || type == 11)
    resolution = 1e-4;
  else if (type == 4 || type == 14)
    resolution = 5e-7;
  const double digits = -std::log10(resolution / unit_->factor) - 0.5;
  // A unit without a usable factor (zero, negative, NaN) counts as factor 1.
  if (!std::isfinite(digits))
    return extra + static_cast<int32_t>(std::lround(-std::log10(resolution) - 0.5));
  return extra + static_cast<int32_t>(std::lround(std::clamp(digits, -1e6, 1e6)));
}

std::string number_to_text(double x, const precision& policy)
{
  if (std::fabs(x) <= 1e-16)
    return "0";
  const number_format f = policy.format_for(x);
  // A negative precision is what a stream ignores: it writes six decimals.
  const int32_t decimals = f.decimals < 0 ? 6 : std::min(f.decimals, max_decimals);
  std::string out(static_cast<std::size_t>(decimals) + 400, '\0');
  const auto fmt = f.notation == notation::scientific ? std::chars_format::scientific : std::chars_format::fixed;
  const auto r = std::to_chars(out.data(), out.data() + out.size(), x, fmt, decimals);
  out.resize(static_cast<std::size_t>(r.ptr - out.data()));
  if (f.notation == notation::scientific)
  {
    // A number just outside the fixed range can round onto its edge (1e8 with
    // four decimals, 1e-5 with eight): read back, that text is a number of the
    // fixed range, which the next save writes in fixed notation. It is written
    // so now, or each save of a stored system would differ from the one before.
    const double back = c_atof(out);
    const double a = std::fabs(back);
    if (a >= 1e-5 && a <= 1e8)
      return number_to_text(back, policy);
  }
  if (f.notation == notation::fixed && out.find('.') != std::string::npos)
  {
    while (!out.empty() && out.back() == '0')
      out.pop_back();
    while (!out.empty() && out.back() == '.')
      out.pop_back();
  }
  return out;
}

std::string number_to_text(double x, int32_t decimals, int32_t extra)
{
  if (decimals < 0)
    return number_to_text(x, balanced_precision(extra));
  return number_to_text(x, fixed_precision(decimals));
}

int c_atoi(std::string_view text)
{
  std::string_view s = skip_c_space(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-'))
  {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  long long v = 0;
  for (char c : s)
  {
    if (c < '0' || c > '9')
      break;
    v = v * 10 + (c - '0');
    if (v > static_cast<long long>(INT_MAX) + 1)
    {
      v = static_cast<long long>(INT_MAX) + 1;
      break;
    }
  }
  if (negative)
    return static_cast<int>(-v);
  return static_cast<int>(std::min<long long>(v, INT_MAX));
}

double c_atof(std::string_view text)
{
  std::string_view s = skip_c_space(text);
  bool negative = false;
  if (!s.empty() && s[0] == '+' && s.size() > 1 && s[1] != '-' && s[1] != '+')
    s.remove_prefix(1);
  else if (!s.empty() && s[0] == '-')
    negative = true;
  double v = 0.0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range)
  {
    // Overflow gives infinity and underflow zero, as the C library does.
    std::string_view number(s.data(), static_cast<std::size_t>(r.ptr - s.data()));
    const auto e = number.find_first_of("eE");
    const bool underflow = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
    v = underflow ? 0.0 : HUGE_VAL;
    return negative ? -v : v;
  }
  if (r.ec != std::errc())
    return 0.0;
  return v;
}

} // namespace Rux::geo2::wkt
