// Two component files through the front end: pairs come only from two accepted
// headers of equal node counts.
//
// Input: format byte, one byte giving where the first file ends (in 1/255 of the rest), then both files.
#include <cstdlib>
#include <vector>

#include "libraries/geo2/shift/grid_2d_loader.h"
#include "libraries/geo2/shift/fuzz/fuzz_file.h"

using namespace Rux::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2)
    return 0;
  const size_t rest = size - 2;
  const size_t split = rest * data[1] / 255;
  const std::string first = fuzz_file("front_a", data + 2, split);
  const std::string second = fuzz_file("front_b", data + 2 + split, rest - split);
  grid_2d_loader front;
  front.create(fuzz_format(data[0]), first, second);
  const bool ok = front.initialize(0, {1, 1, 1}, 0.0);
  if (ok && !(front.first()->header_read && front.second()->header_read))
    std::abort();
  std::vector<value_pair> pairs;
  try
  {
    if (front.read_data(pairs) && pairs.size() != uint64_t(front.column_count()) * front.row_count())
      std::abort();
  }
  catch (const std::exception&)
  {}
  grid_2d_loader copy(front);
  (void)copy.is_loaded();
  fuzz_clear();
  return 0;
}
