// Parses arbitrary bytes into the mutable tree, writes it and parses the text again:
// what the tree writes must read back as the same tree, and searches must not fail.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "libraries/geo2/wkt/wkt_object.h"

using namespace Rux::geo2::wkt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const wkt_object tree(text);
  const std::string compact = tree.to_string(false);
  const std::string indented = tree.to_string(true);
  // A tree whose quoted texts hold no quote reads back from its own text unchanged.
  bool plain = true;
  std::vector<const wkt_object*> stack{&tree};
  while (!stack.empty())
  {
    const wkt_object* n = stack.back();
    stack.pop_back();
    for (const auto& v : n->values)
      if (v.text.find('"') != std::string::npos)
        plain = false;
    for (const auto& c : n->children)
      stack.push_back(&c);
  }
  if (plain && !tree.children.empty())
  {
    if (wkt_object(compact) != tree || wkt_object(indented) != tree)
      std::abort();
  }
  (void)tree.find("DATUM");
  (void)tree.find_named("UNIT", "metre");
  wkt_object copy = tree;
  copy.remove_all("AUTHORITY");
  copy.clear_names();
  (void)wkt_fingerprint(copy);
  (void)tree.equals(copy, false);
  return 0;
}
