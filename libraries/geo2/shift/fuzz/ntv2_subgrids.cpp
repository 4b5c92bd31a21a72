// Any bytes as an NTv2 file: the sub-grid walk never leaves the file, and
// every selected sub-grid reads whole to its node count or fails cleanly.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "libraries/geo2/shift/grid_2d_loader.h"
#include "libraries/geo2/shift/fuzz/fuzz_file.h"

using namespace Rux::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string path = fuzz_file("ntv2", data, size);
  grid_2d_loader front;
  front.create("ntv2", path);
  if (front.initialize(0x212, {1, 1, 1}, 0.0))
  {
    for (int32_t k = 0; k < std::min(front.subgrid_count(), 16); ++k)
    {
      front.select_subgrid(k);
      std::vector<double> x, y;
      const uint64_t n = uint64_t(front.column_count()) * front.row_count();
      if (front.read_data(x, y) && x.size() != n)
        std::abort();
      front.read_data_around(front.x_limits().minimum, front.y_limits().maximum, x, y);
    }
  }
  fuzz_clear();
  return 0;
}
