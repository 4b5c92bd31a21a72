// Coefficient lists of any length and value (from WKT, database files or users) into a polynomial
// definition: construction either succeeds or refuses with geo_error, never reads past a list, and a
// built operation evaluates and inverts without leaving the process in a bad state.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "libraries/geo2/operations/transformation_poly_operation.h"
#include "libraries/geo2/transformations/polynomial_transformation.h"

using namespace Rux::geo2;

namespace
{

std::vector<double> take_doubles(const uint8_t*& data, size_t& size, size_t count)
{
  std::vector<double> v;
  while (count-- > 0 && size >= sizeof(double))
  {
    double d;
    std::memcpy(&d, data, sizeof d);
    data += sizeof d;
    size -= sizeof d;
    v.push_back(d);
  }
  return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 4)
    return 0;
  // Header: variant, degree (signed), the two list lengths; then the doubles.
  const int32_t variant = data[0] % 14;
  const int32_t degree = int32_t(int8_t(data[1])) % 16;
  const size_t na = data[2] % 40;
  const size_t nb = data[3] % 40;
  data += 4;
  size -= 4;
  const std::vector<double> a = take_doubles(data, size, na);
  const std::vector<double> b = take_doubles(data, size, nb);
  const std::vector<double> tail = take_doubles(data, size, 3);
  const vertex3d point{tail.size() > 0 ? tail[0] : 0.1, tail.size() > 1 ? tail[1] : 0.2,
                       tail.size() > 2 ? tail[2] : 0.3};

  std::vector<std::unique_ptr<transformation_polynomial>> defs;
  defs.emplace_back(new transformation_polynomial(variant, a, b, {}, 0.1, 3600.0, {}, nullptr));
  try
  {
    defs.emplace_back(new transformation_polynomial(variant, degree, a, b, {}, 0.1, 3600.0, {}, nullptr));
  }
  catch (const geo_error&)
  {
    // A list shorter than the method and degree need is refused.
  }
  for (const auto& def : defs)
  {
    if (def->coefficients_a.size() != def->coefficients_b.size())
      std::abort();
    (void)def->method_code();
    (void)def->variant_name();
    std::unique_ptr<transformation> copy(def->clone());
    std::unique_ptr<operation> op(def->create_operation());
    auto* poly = dynamic_cast<transformation_poly_operation*>(op.get());
    if (!poly)
      continue;
    (void)poly->shift_at(point);
    coordinate c("", 0, 0x0112, point);
    try
    {
      (void)poly->polynomial_step(c, false);
    }
    catch (const geo_error&)
    {}
  }
  return 0;
}
