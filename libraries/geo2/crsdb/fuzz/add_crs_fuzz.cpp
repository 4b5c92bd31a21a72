// Any text filed as a coordinate reference system from outside. No crash; a text the database
// returns is one line, and giving it again returns it unchanged.
#include "libraries/geo2/crsdb/coordinate_system_database.h"
#include "libraries/geo2/crsdb/fuzz/fuzz_dataset.h"

#include <cstdlib>
#include <string>

using namespace Rux::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 8192)
    return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // No list files: nothing is written, the defaults come from the small dataset.
  static coordinate_system_database* db = [] {
    auto* made = new coordinate_system_database(crsdb_fuzz::dataset(), "", "", "");
    made->ensure_user_list();
    return made;
  }();
  const std::string out = db->add_crs(text, true, false);
  if (out.find('\n') != std::string::npos)
    std::abort();
  if (!out.empty() && db->add_crs(out, true, false) != out)
    std::abort();
  db->add_crs(text, false, true);
  return 0;
}
