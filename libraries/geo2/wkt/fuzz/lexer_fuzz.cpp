// Lexes arbitrary bytes with each configuration in use and checks the token invariants:
// every token lies inside the text, tokens come in text order, keywords are counted.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "libraries/geo2/wkt/lexer.h"

using namespace Rux::geo2::wkt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto skips : {std::initializer_list<int32_t>{0}, std::initializer_list<int32_t>{0, 4, 5, 6},
                     std::initializer_list<int32_t>{0, 2, 4, 5, 6}})
  {
    lexer lx(skips);
    const auto toks = lx.tokenize(text);
    uint64_t last_end = 0;
    int32_t keywords = 0;
    for (const token& t : toks)
    {
      if (uint64_t(t.offset) + t.length > size || t.offset < last_end)
        std::abort();
      last_end = uint64_t(t.offset) + t.length;
      if (t.kind == token_kind::keyword)
        ++keywords;
    }
    if (keywords != lx.keyword_count)
      std::abort();
  }
  return 0;
}
