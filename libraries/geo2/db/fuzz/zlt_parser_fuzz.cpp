// Any bytes as a survey database: the block walk and the header-list index stay within the
// input whatever the counts and lengths say, and a failure is one of the parser's own errors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "libraries/core/buffer_read_error.h"
#include "libraries/geo2/db/zlt_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // The catalogue warnings of an unstarted library would flood the run.
  static std::ostringstream sink;
  static std::streambuf* const previous = std::cerr.rdbuf(sink.rdbuf());
  (void)previous;
  sink.str({});

  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
  Rux::geo2::db::bounded_stream_reader reader(in, 0, size);
  try
  {
    Rux::geo2::db::zlt_parser parser(reader, false);
    if (reader.consumed() > size)
      std::abort();
  }
  catch (const Rux::geo2::geo_error&)
  {}
  catch (const Rux::end_of_buffer_read_error&)
  {}
  catch (const Rux::end_of_stream_read_error&)
  {}
  return 0;
}
