/*
 * Lays out a flat list of tokens as text. Text and object inputs are turned into tokens first;
 * format then walks them once, drops the whitespace they carry and builds a second token list with
 * its own line feeds, indentation and optional bracket swaps. join_tokens makes that list into one
 * string at the end. The settings and the inline keyword list steer the walk, and format does not
 * change them.
 */
#include "libraries/geo2/wkt/wkt_formatter.h"

#include <algorithm>

#include "libraries/geo2/wkt/wkt_object.h"

namespace Rux::geo2::wkt
{

using enum token_kind;

namespace
{

const char space_text[] = " ";
const char line_feed_text[] = "\n";

// Folds A to Z by arithmetic, so the result does not depend on the locale. Stored keywords and
// looked-up tokens both pass through here, which makes their match case-insensitive.
std::string ascii_lower(std::string_view s)
{
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return out;
}

} // namespace

std::string join_tokens(std::vector<token>::const_iterator first, std::vector<token>::const_iterator last)
{
  std::size_t total = 0;
  for (auto it = first; it != last; ++it)
    total += it->length;
  std::string out;
  out.reserve(total);
  for (auto it = first; it != last; ++it)
    out.append(it->text());
  return out;
}

std::string join_tokens(const std::vector<token>& tokens)
{
  return join_tokens(tokens.begin(), tokens.end());
}

std::string compact_text(std::string_view text)
{
  lexer lx({static_cast<int32_t>(whitespace)});
  return join_tokens(lx.tokenize(text));
}

void wkt_formatter::use_standard_inline_keywords()
{
  set_inline_keywords(
      {"AUTHORITY", "PRIMEM", "PARAMETER", "PROJECTION_NAME", "PROJECTION", "SPHEROID", "UNIT", "VERT_DATUM"});
}

void wkt_formatter::set_inline_keywords(const std::vector<std::string>& list)
{
  inline_keywords_.clear();
  for (const auto& k : list)
    inline_keywords_.push_back(ascii_lower(k));
}

std::string wkt_formatter::format_text(std::string_view text) const
{
  lexer lx({static_cast<int32_t>(whitespace)});
  int32_t depth = 0;
  return format(lx.tokenize_with_depth(text, depth));
}

std::string wkt_formatter::format_object(const wkt_object& object) const
{
  return format(object.tokens());
}

std::string wkt_formatter::format(const std::vector<token>& tokens) const
{
  // All indentation is a prefix of one pool as deep as the input could nest.
  std::size_t opens = 0;
  for (const token& t : tokens)
    if (t.kind == open_bracket)
      ++opens;
  const std::size_t width = indent_width > 0 ? static_cast<std::size_t>(indent_width) : 0;
  // The indentation tokens point into this string, so it has to live until join_tokens at the end.
  // With 3 open brackets and a width of 4 it holds 12 characters.
  const std::string pool(opens * width, indent_char);
  const token space{space_text, 0, 1, whitespace};
  const token line_feed{line_feed_text, 0, 1, whitespace};

  std::vector<token> out;
  out.reserve(tokens.size() * 2);
  std::size_t depth = 0;
  // -1 is normal layout, 0 means an inline keyword was found and its bracket is still to come, and
  // above 0 is the number of brackets open inside the inline object.
  int32_t inline_depth = -1;

  auto indent_and_push = [&](const token& t) {
    // The inline keyword itself still gets its indent, because the state is 0 at that point; what
    // lies inside its brackets is at 1 or more and gets none.
    if (multi_line && inline_depth <= 0)
      out.push_back(token{pool.data(), 0, static_cast<uint32_t>(std::min(depth * width, pool.size())), whitespace});
    out.push_back(t);
  };
  auto bracket = [&](const token& t) -> token {
    const bool open = t.kind == open_bracket;
    if (bracket_style == 1)
      return open ? open_square_token : close_square_token;
    if (bracket_style == 2)
      return open ? open_round_token : close_round_token;
    return t;
  };

  for (const token& t : tokens)
  {
    switch (t.kind)
    {
    case keyword:
      // The out.empty() test keeps the text from starting with a blank line.
      if (multi_line && one_object_per_line && inline_depth < 0 && !out.empty())
        out.push_back(line_feed);
      if (!inline_keywords_.empty() && inline_depth < 0)
      {
        const std::string lower = ascii_lower(t.text());
        if (std::find(inline_keywords_.begin(), inline_keywords_.end(), lower) != inline_keywords_.end())
          inline_depth = 0;
      }
      indent_and_push(t);
      break;
    case open_bracket:
      if (break_before_open && inline_depth < 0)
      {
        out.push_back(line_feed);
        indent_and_push(bracket(t));
      }
      else
        out.push_back(bracket(t));
      if (inline_depth >= 0)
        ++inline_depth;
      else
        ++depth;
      if (multi_line && inline_depth < 0 && !one_object_per_line)
        out.push_back(line_feed);
      break;
    case close_bracket:
      // The depth drops before the break below, so a closing bracket on its own line gets the
      // indent of the keyword it closes.
      if (inline_depth > 0)
        --inline_depth;
      else if (depth > 0)
        --depth;
      if (break_before_close && inline_depth < 0)
      {
        out.push_back(line_feed);
        indent_and_push(bracket(t));
      }
      else
      {
        // A closing bracket follows the previous closing bracket directly.
        std::size_t i = out.size();
        while (i > 0 && out[i - 1].kind == whitespace)
          --i;
        if (i > 0 && out[i - 1].kind == close_bracket)
          out.resize(i);
        out.push_back(bracket(t));
      }
      // Back at 0 the inline object is complete and normal layout resumes. Doing this after the
      // break test above keeps an inline object's closing bracket on its line.
      if (inline_depth == 0)
        inline_depth = -1;
      break;
    case separator:
      if (space_before_separator)
        out.push_back(space);
      out.push_back(t);
      if (multi_line && inline_depth <= 0 && !one_object_per_line)
        out.push_back(line_feed);
      else if (space_after_separator)
        out.push_back(space);
      break;
    case open_quote:
    case integer:
    case decimal:
    case exponent:
    case word:
    case date_time:
      if (!one_object_per_line)
        indent_and_push(t);
      else
        out.push_back(t);
      break;
    case close_quote:
    case quoted_text:
    case other: out.push_back(t); break;
    default: // whitespace
      break;
    }
  }
  return join_tokens(out);
}

} // namespace Rux::geo2::wkt
