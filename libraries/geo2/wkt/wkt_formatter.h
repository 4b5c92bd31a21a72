#pragma once
// The WKT text formatter: turns a token vector into text, either compact (token texts
// joined with nothing between them) or laid out over lines with indentation. It never
// changes a token's text; it only inserts whitespace tokens and, when asked, rewrites
// bracket characters. Also reformats existing texts (reindent, compact).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "libraries/geo2/wkt/lexer.h"

namespace Rux::geo2::wkt
{

class wkt_object;

struct wkt_formatter
{
  bool multi_line = true;
  char indent_char = ' ';
  int32_t indent_width = 4;
  bool space_before_separator = false;
  bool space_after_separator = false;
  bool break_before_open = false;
  bool break_before_close = false;
  // In multi-line mode a line starts only at a keyword; values stay on their keyword's line.
  bool one_object_per_line = true;
  // 0 as they are, 1 square, 2 round.
  int32_t bracket_style = 0;

  std::string format(const std::vector<token>& tokens) const;
  std::string format_text(std::string_view text) const;
  std::string format_object(const wkt_object& object) const;

  // Objects with these keywords (compared in lower case) are written on one line.
  void use_standard_inline_keywords();
  void set_inline_keywords(const std::vector<std::string>& list);
  const std::vector<std::string>& inline_keywords() const { return inline_keywords_; }

private:
  std::vector<std::string> inline_keywords_;
};

std::string join_tokens(std::vector<token>::const_iterator first, std::vector<token>::const_iterator last);
std::string join_tokens(const std::vector<token>& tokens);
// The text without whitespace outside quoted strings.
std::string compact_text(std::string_view text);

} // namespace Rux::geo2::wkt
