// Any bytes as the header-list block of a survey database: every record the decoders take is
// read within its payload, and a payload shorter than its record is passed over.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <vector>

#include "libraries/geo2/db/zlt_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static std::ostringstream sink;
  static std::streambuf* const previous = std::cerr.rdbuf(sink.rdbuf());
  (void)previous;
  sink.str({});

  // A copy of exactly the input, so that a read past a payload lands outside the allocation.
  const std::vector<uint8_t> block(data, data + size);
  const Rux::geo2::db::record_index index = Rux::geo2::db::index_header_block(block.data(), block.size());
  Rux::geo2::coordinate_manager manager;
  try
  {
    Rux::geo2::db::init(index, &manager, true);
  }
  catch (const std::exception&)
  {
    // The geodetic library refuses some parameter sets (a zero scale, a degenerate figure).
  }
  return 0;
}
