// Outside names: datum names as other software writes them and coordinate-system names
// go through the name expansion, the axis reader and the quoting. No crash, and quoted
// names read back unchanged.
#include "libraries/geo2/epsg/epsg_dataset.h"

#include <cstdlib>
#include <string>

using namespace Rux::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 4096)
    return 0;
  static const epsg_dataset dataset("");
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string name = text;
  dataset.expand_datum_name(name);
  epsg_dataset::code_t unit = 0;
  dataset.axes_wkt(text, unit);
  std::string collapsed = text;
  epsg_dataset::collapse_repeats(collapsed, '_');
  if (text.find('\0') == std::string::npos)
  {
    const wkt::wkt_object root("GEOGCS[" + epsg_dataset::quote_string(text) + "]");
    if (root.children.size() != 1 || wkt::unescape_quotes(root.children.front().name()) != text)
    {
      // Only texts the lexer itself refuses (control characters and the like) may differ.
      if (!root.children.empty())
        std::abort();
    }
  }
  return 0;
}
