// The transformation exclusion list as it may be found on disk: fuzzed bytes written to a
// list file in a temporary folder and read back. No crash; every code read is one the
// file's lines could give.
#include "libraries/geo2/epsg/exclusion_list.h"
#include "fuzz/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <string>

using namespace Rux::geo2;

namespace
{

const std::string& exclusion_fuzz_path()
{
  static const RuxFuzzTempFolder folder("epsg-exclusion");
  static const std::string path = folder.Path() + "/" + exclusion_list_file_name;
  return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 65536)
    return 0;
  {
    std::ofstream out(exclusion_fuzz_path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::set<int32_t> codes;
  if (!read_transformation_exclusion_list(exclusion_fuzz_path(), codes))
    std::abort(); // the file is there and readable
  // At most one code a line.
  size_t lines = 1;
  for (size_t i = 0; i < size; ++i)
    lines += data[i] == '\n';
  if (codes.size() > lines)
    std::abort();
  return 0;
}
