#include "libraries/geo2/wkt/lexer.h"

#include <algorithm>

namespace Rux::geo2::wkt
{

using enum token_kind;
using enum lexer_status;

namespace
{

const char brackets_text[] = "()[]";
const char comma_quote_text[] = ",\"";

// Locale-free classes over signed bytes: nothing at or above 0x80 is a digit or letter.
inline bool is_space(char c)
{
  return c == ' ' || (c >= '\t' && c <= '\r');
}
inline bool is_digit(char c)
{
  return c >= '0' && c <= '9';
}
inline bool is_letter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

const token open_round_token{brackets_text, 0, 1, open_bracket};
const token close_round_token{brackets_text, 1, 1, close_bracket};
const token open_square_token{brackets_text, 2, 1, open_bracket};
const token close_square_token{brackets_text, 3, 1, close_bracket};
const token separator_token{comma_quote_text, 0, 1, separator};
const token open_quote_token{comma_quote_text, 1, 1, open_quote};
const token close_quote_token{comma_quote_text, 1, 1, close_quote};

bool token_equal(const token& a, const token& b)
{
  if (a.source && a.source == b.source)
    return a.offset == b.offset && a.length == b.length;
  return a.text() == b.text();
}

bool token_cursor::advance()
{
  offset = std::min(size, offset + length);
  if (pending == other) {
    length = 0;
    kind = other;
    return true;
  }
  // The first character of a pending token was already classified when it was put back.
  length = std::min<uint32_t>(1, size - offset);
  kind = pending;
  pending = other;
  switch (kind) {
  case open_bracket:
  case close_bracket:
  case separator:
  case close_quote:
    return false;
  case open_quote:
    pending = quoted_text;
    return false;
  default:
    return true;
  }
}

bool token_cursor::unget()
{
  if (length == 0)
    return false;
  --length;
  return true;
}

void token_cursor::scan()
{
  for (;;) {
    if (uint64_t(offset) + length + 1 > size) {
      // A quoted string whose only character is the text's last byte, a double quote,
      // is empty: that quote closes it rather than being swallowed as its content.
      if (kind == quoted_text && length == 1 && source[offset] == '"') {
        unget();
        pending = close_quote;
      }
      return;
    }
    const char ch = source[offset + length];
    ++length;
    const bool first = length == 1;

    if (kind == quoted_text) {
      if (length == 2 && source[offset] == '"') {
        if (ch == '"')
          continue; // an escaped quote at the start of the string
        unget();
        unget();
        pending = close_quote;
        return;
      }
      if (ch != '"')
        continue;
      if (uint64_t(offset) + length == size) {
        unget();
        pending = close_quote;
        return;
      }
      const char next = source[offset + length];
      ++length;
      if (next == '"')
        continue;
      unget();
      unget();
      pending = close_quote;
      return;
    }

    // Delimiters end any token outside a quoted string.
    token_kind delimiter = other;
    if (is_space(ch)) {
      if (kind == whitespace)
        continue;
      if (kind == other) {
        kind = whitespace;
        continue;
      }
      unget();
      pending = whitespace;
      return;
    }
    else if (ch == '"')
      delimiter = open_quote;
    else if (ch == '(' || ch == '[')
      delimiter = open_bracket;
    else if (ch == ')' || ch == ']')
      delimiter = close_bracket;
    else if (ch == ',')
      delimiter = separator;
    if (delimiter != other) {
      if (first) {
        kind = delimiter;
        if (delimiter == open_quote)
          pending = quoted_text;
      }
      else {
        unget();
        pending = delimiter;
      }
      return;
    }

    switch (kind) {
    case whitespace:
      unget();
      return;
    case other:
      if (is_digit(ch) || ch == '-' || ch == '+' || is_letter(ch) || ch == '_') {
        const token_kind starts = (is_letter(ch) || ch == '_') ? word : integer;
        if (first) {
          kind = starts;
          continue;
        }
        unget();
        pending = starts;
        return;
      }
      continue;
    case integer:
      if (is_digit(ch))
        continue;
      if (ch == '-') {
        if (length == 5) {
          kind = date_time;
          continue;
        }
        unget();
        return;
      }
      if (ch == '.') {
        kind = decimal;
        continue;
      }
      if (ch == 'e' || ch == 'E') {
        kind = exponent;
        continue;
      }
      unget();
      return;
    case decimal:
      if (is_digit(ch))
        continue;
      if (ch == 'e' || ch == 'E') {
        kind = exponent;
        continue;
      }
      unget();
      return;
    case exponent:
      if (is_digit(ch) || ch == '-' || ch == '+')
        continue;
      unget();
      return;
    case word:
      if (is_letter(ch) || is_digit(ch) || ch == '_')
        continue;
      unget();
      return;
    case date_time:
      if (is_digit(ch) || ch == '-' || ch == '+' || ch == '.' || ch == ':' || ch == 'T' || ch == 'Z')
        continue;
      unget();
      return;
    default:
      unget();
      return;
    }
  }
}

lexer::lexer(std::initializer_list<int32_t> skip_kinds)
{
  for (int32_t k : skip_kinds)
    if (k >= 0 && k < 13)
      skip[k] = true;
}

std::vector<token> lexer::tokenize(std::string_view text)
{
  std::vector<token> out;
  tokenize_into(text, out);
  return out;
}

std::vector<token> lexer::tokenize_with_depth(std::string_view text, int32_t& out_max_depth)
{
  std::vector<token> out;
  tokenize_into(text, out);
  out_max_depth = max_depth;
  return out;
}

void lexer::tokenize_into(std::string_view text, std::vector<token>& out)
{
  out.clear();
  status = ok;
  keyword_count = 0;
  max_depth = 0;
  if (text.size() > max_text_size) {
    status = text_too_long;
    return;
  }
  int32_t depth = 0;
  token_cursor cur;
  cur.source = text.data();
  cur.size = static_cast<uint32_t>(text.size());
  if (cur.advance())
    cur.scan();
  for (;;) {
    const token t{cur.source, cur.offset, cur.length, cur.kind};
    if (t.offset == cur.size && t.length == 0 && t.kind == other)
      break;
    if (t.kind == open_bracket) {
      ++depth;
      max_depth = std::max(max_depth, depth);
    }
    else if (t.kind == close_bracket) {
      if (depth > 0)
        --depth;
      else
        status = unmatched_close_bracket;
    }
    if (t.kind == other || !skip[static_cast<int32_t>(t.kind)])
      out.push_back(t);
    if (t.kind == open_bracket) {
      // The keyword is the last token kept before the bracket; whitespace, when a
      // caller keeps it, stands between them without breaking the link.
      std::size_t i = out.size();
      if (!skip[static_cast<int32_t>(open_bracket)])
        --i; // the bracket itself
      while (i > 0 && out[i - 1].kind == whitespace)
        --i;
      if (i == 0 || out[i - 1].kind != word)
        status = bracket_without_keyword;
      else {
        out[i - 1].kind = keyword;
        ++keyword_count;
      }
    }
    if (cur.advance())
      cur.scan();
  }
  if (depth > 0)
    status = unclosed_bracket;
  else if (max_depth > max_tree_depth)
    status = too_deep;
}

} // namespace Rux::geo2::wkt
