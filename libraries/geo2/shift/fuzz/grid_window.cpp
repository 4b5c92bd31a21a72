// Windows anywhere around any grid: the window stays inside the grid, holds
// width x width nodes, and matches the whole read node for node.
//
// Input: format byte, cell edge byte, two bytes of column and of row (signed), then the file.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "libraries/geo2/shift/grid_2d_loader.h"
#include "libraries/geo2/shift/fuzz/fuzz_file.h"

using namespace Rux::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 6)
    return 0;
  int16_t column = 0, row = 0;
  std::memcpy(&column, data + 2, 2);
  std::memcpy(&row, data + 4, 2);
  const std::string path = fuzz_file("grid_window", data + 6, size - 6);
  grid_2d_loader front;
  front.create(fuzz_format(data[0]), path);
  if (front.initialize(0, {1, 1, 1}, 0.0))
  {
    std::vector<double> whole;
    const bool have_whole = front.first()->read_all_values(whole);
    front.set_cell_edge(data[1] % 8);
    std::vector<double> around;
    if (front.first()->read_values_around(column, row, around))
    {
      const grid_loader& l = *front.first();
      const uint32_t w = l.window_width;
      if (around.size() != size_t(w) * w || l.window_column + w > l.column_count || l.window_row + w > l.row_count)
        std::abort();
      for (size_t k = 0; have_whole && k < around.size(); ++k)
      {
        const double a = around[k], b = whole[size_t(l.window_row + k / w) * l.column_count + l.window_column + k % w];
        if (!(a == b || (a != a && b != b)))
          std::abort();
      }
    }
  }
  fuzz_clear();
  return 0;
}
