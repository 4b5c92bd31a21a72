// Any bytes as the geodetic settings file (an installation's file may be
// damaged or hand-edited): loading never raises or crashes, and a file that
// does load leaves only folder texts that are normalised or macro references.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/geo2/init/settings.h"

using namespace Rux::geo2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const RuxFuzzTempFolder folder("geo_settings");
  const std::string path = folder.Path() + "/settings.xml";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  settings_store store;
  settings::init(store, path);
  settings::set_macro(store, "$PUBLIC_PATH$", "/data/public");
  const bool loaded = settings::load(store);
  if (loaded && (store.version.empty() || store.date.empty()))
    std::abort();
  if (!loaded && (!store.values.empty() || !store.paths.empty()))
    std::abort();
  for (const auto& table : {store.paths, store.directories})
    for (const auto& [kind, text] : table)
      if (!text.empty() && !is_macro_reference(text) && (text.back() != '/' || text.find('\\') != std::string::npos))
        std::abort();
  // A second load of a failed file does not read it again.
  if (!loaded && settings::load(store))
    std::abort();
  folder.Clear();
  return 0;
}
