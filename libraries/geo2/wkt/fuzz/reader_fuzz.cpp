// Reads arbitrary bytes as a reference system: text to tree, tree to coordinate manager, then the
// manager's operations are built and one point is converted. Nothing may crash, hang or leak,
// whatever the reader accepted or refused.
#include <cstdint>
#include <string_view>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/wkt/wkt_reader.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const wkt_object tree(text);
  wkt_reader reader;
  coordinate_manager manager;
  const bool ok = reader.build(tree, manager, false);
  if (!ok && reader.error_text().empty() && !tree.children.empty() && tree.keyword.empty())
    __builtin_trap(); // a refusal always says why
  try
  {
    manager.build_operations();
    if (manager.datum_count() > 0)
    {
      manager.make_coordinate(vertex3d{0.05, 0.9, 10.0}, 0, coordinate_kind::geographic);
      (void)manager.get_point(0, coordinate_kind::geocentric);
    }
  }
  catch (const geo_error&)
  {
    // A figure read from the text may leave a point without a defined result.
  }
  return 0;
}
