// A grid shift model as a reference system's definition gives it (from WKT, catalogues and
// databases): any kind of shift, coordinate kind, format, interpolation, scales and mask, over
// files of any content. A copy equals its source when every value is a number; the operation the
// definition builds reads the files and carries a point forward and back with a status, never a
// crash or another exception.
//
// Input: class byte, dimension byte, kind (2 bytes), format byte, method byte, a spare byte, three scales and
// the mask (8 bytes each), x and y (8 bytes each), a byte giving where the first file ends (in
// 1/255 of the rest), then both files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "libraries/geo2/shift/fuzz/fuzz_file.h"
#include "libraries/geo2/shift/grid_shift_operation.h"
#include "libraries/geo2/shift/shift_definition.h"

using namespace Rux::geo2;

namespace
{

std::unique_ptr<shift_grid> make_definition(uint8_t selector)
{
  switch (selector % 8)
  {
  case 0: return std::make_unique<shift_grid>();
  case 1: return std::make_unique<shift_geographic>();
  case 2: return std::make_unique<shift_ntv2>();
  case 3: return std::make_unique<shift_nadcon>();
  case 4: return std::make_unique<shift_projected>();
  case 5: return std::make_unique<shift_ostn02>();
  case 6: return std::make_unique<shift_ostn15>();
  default: return std::make_unique<shift_rdnaptrans>();
  }
}

double read_double(const uint8_t* at)
{
  double v = 0.0;
  std::memcpy(&v, at, 8);
  return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  constexpr size_t fixed = 7 + 6 * 8 + 1;
  if (size < fixed)
    return 0;
  std::unique_ptr<shift_grid> definition = make_definition(data[0]);
  // The class's own settings, or any the definition's text may give.
  if (data[0] & 8)
  {
    static const uint16_t dimensions[] = {shift_dimension::none, shift_dimension::position, shift_dimension::height,
                                          0xFF};
    definition->dimension = dimensions[data[1] % 4];
    std::memcpy(&definition->kind, data + 2, 2);
    definition->format = int8_t(data[4]);
    definition->interpolation_method = int8_t(data[5]) % 4;
    for (int i = 0; i < 3; ++i)
      definition->scale[size_t(i)] = read_double(data + 7 + 8 * i);
    definition->mask_value = read_double(data + 31);
  }
  const double x = read_double(data + 39), y = read_double(data + 47);
  const size_t rest = size - fixed;
  const size_t split = rest * data[fixed - 1] / 255;
  const std::string first = fuzz_file("definition_a", data + fixed, split);
  const std::string second = fuzz_file("definition_b", data + fixed + split, rest - split);
  definition->set_file_name(first);
  definition->second_file = second;
  definition->height_file = first;

  // Doubles compare exactly: a copy equals its source whenever every value is a number.
  const std::unique_ptr<shift_grid> copy = owned_copy(*definition);
  bool numbers = definition->mask_value == definition->mask_value;
  for (double s : definition->scale)
    numbers = numbers && s == s;
  if (numbers && (!copy->equals_with_files(*definition) || !definition->equals(*copy)))
    std::abort();
  (void)definition->method_name();
  (void)definition->method_authority();
  (void)definition->is_rdnaptrans();
  try
  {
    std::unique_ptr<operation> op = definition->create_operation();
    if (op == nullptr)
    {
      if (definition->operation_type() != operation_kind::null)
        std::abort();
    }
    else
    {
      const coordinate out = op->forward(coordinate("", definition->kind, {x, y, 0.0}));
      (void)op->reverse(out);
      std::unique_ptr<operation> again = op->clone();
      (void)again->forward(coordinate("", definition->kind, {y, x, 0.0}));
    }
  }
  catch (const geo_error&)
  {}
  fuzz_clear();
  return 0;
}
