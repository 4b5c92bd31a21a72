// Any bytes as a grid file of any format: the header is accepted or refused,
// never trusted beyond the file; an accepted grid reads whole to exactly its
// node count or fails cleanly.
//
// Input: one byte choosing the format and the kind flags, then the file.
#include <cstdlib>
#include <vector>

#include "libraries/geo2/shift/grid_2d_loader.h"
#include "libraries/geo2/shift/fuzz/fuzz_file.h"

using namespace Rux::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  const std::string path = fuzz_file("grid_header", data + 1, size - 1);
  grid_2d_loader front;
  front.create(fuzz_format(data[0]), path);
  const uint16_t kind = (data[0] & 0x80) ? 0x212 : 0;
  if (front.initialize(kind, {1, 1, 1}, 0.0))
  {
    const uint64_t n = uint64_t(front.column_count()) * front.row_count();
    std::vector<double> values, x, y;
    if (front.first()->read_all_values(values) && values.size() != n)
      std::abort();
    if (front.read_data(x, y) && (x.size() != n || y.size() != n))
      std::abort();
  }
  fuzz_clear();
  return 0;
}
