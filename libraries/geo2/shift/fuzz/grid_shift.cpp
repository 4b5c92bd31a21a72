// A height and a position shift over any file, asked at any point, whole and windowed: points are
// accepted or refused, values interpolated or refused with the library's own errors, never a
// crash, a read outside the grid or another exception.
//
// Input: format byte, method byte, cell edge byte, two doubles (x, y), then the file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "libraries/geo2/shift/fuzz/fuzz_file.h"
#include "libraries/geo2/shift/grid_shift.h"

namespace
{

template <class Shift> void fuzz_shift_point(Shift& shift, Rux::geo2::vertex3d p, int32_t method)
{
  try
  {
    shift.grid()->method = method;
    shift.grid()->fallback_method = Rux::geo2::grid_method::bilinear;
    if (!shift.prepare_point(p, 0))
      return;
    shift.apply(p);
    int64_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    shift.cell_window(p, c0, c1, r0, r1);
    if (c0 < 0 || r0 < 0 || c1 >= int64_t(shift.columns()) || r1 >= int64_t(shift.rows()) || c0 > c1 || r0 > r1)
      std::abort();
  }
  catch (const Rux::geo2::geo_error&)
  {}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 19)
    return 0;
  double x = 0.0, y = 0.0;
  std::memcpy(&x, data + 3, 8);
  std::memcpy(&y, data + 11, 8);
  const std::string path = fuzz_file("grid_shift", data + 19, size - 19);
  try
  {
    for (const uint32_t limit : {10u << 20, 64u})
    {
      Rux::geo2::grid_2d_loader front;
      front.create(fuzz_format(data[0]), path);
      front.first()->size_limit = limit;
      front.set_cell_edge(data[2] % 8);
      if (!front.initialize(0, {1, 1, 1}, 0.0))
        continue;
      Rux::geo2::grid_height_shift height(*front.first());
      fuzz_shift_point(height, {x, y, 0.0}, data[1] % 3);
      Rux::geo2::grid_position_shift position(front);
      fuzz_shift_point(position, {x, y, 0.0}, data[1] % 3);
      std::unique_ptr<Rux::geo2::grid_position_shift> copy = Rux::geo2::owned_copy(position);
      fuzz_shift_point(*copy, {y, x, 0.0}, data[1] % 3);
    }
  }
  catch (const Rux::geo2::geo_error&)
  {}
  fuzz_clear();
  return 0;
}
