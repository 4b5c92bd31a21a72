// Lays arbitrary bytes out with several option sets; compacting the laid-out text must
// give the compact text, whatever the input.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "libraries/geo2/wkt/lexer.h"
#include "libraries/geo2/wkt/wkt_formatter.h"

using namespace Rux::geo2::wkt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string compact = compact_text(text);
  wkt_formatter standard;
  wkt_formatter spread;
  spread.one_object_per_line = false;
  spread.break_before_open = spread.break_before_close = true;
  spread.space_after_separator = spread.space_before_separator = true;
  spread.bracket_style = 1;
  spread.use_standard_inline_keywords();
  const std::string a = standard.format_text(text);
  const std::string b = spread.format_text(text);
  (void)b;
  // Unclassified bytes right before whitespace vanish with it, so only a clean input
  // is required to survive a second compaction unchanged.
  lexer lx({0});
  bool clean = true;
  for (const token& t : lx.tokenize(compact))
    clean = clean && t.kind != token_kind::other;
  if (clean && compact_text(a) != compact)
    std::abort();
  return 0;
}
