#include "libraries/geo2/wkt/lexer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Rux::geo2::wkt
{

using enum token_kind;
using enum lexer_status;

namespace
{

const char brackets_text[] = "()[]";
const char comma_quote_text[] = ",\"";

// Locale-free classes over signed bytes: nothing at or above 0x80 is a digit or letter.
constexpr bool is_space(char c)
{
  return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool is_digit(char c)
{
  return c >= '0' && c <= '9';
}
constexpr bool is_letter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Byte classes for the runs that the scanner takes without any change of state.
enum : uint8_t
{
  space_class = 1,
  digit_class = 2,
  word_class = 4,     // letter, digit or _
  exponent_class = 8, // digit, - or +
  date_class = 16,    // digit or one of -+.:TZ
};

constexpr std::array<uint8_t, 256> make_classes()
{
  std::array<uint8_t, 256> c{};
  for (int i = 0; i < 256; ++i)
  {
    const char ch = static_cast<char>(i);
    if (is_space(ch))
      c[i] |= space_class;
    if (is_digit(ch))
      c[i] |= digit_class | word_class | exponent_class | date_class;
    if (is_letter(ch) || ch == '_')
      c[i] |= word_class;
    if (ch == '-' || ch == '+')
      c[i] |= exponent_class | date_class;
    if (ch == '.' || ch == ':' || ch == 'T' || ch == 'Z')
      c[i] |= date_class;
  }
  return c;
}

constexpr std::array<uint8_t, 256> byte_classes = make_classes();

// The kind of token a delimiter character starts; `other` for every other character.
constexpr std::array<token_kind, 256> make_delimiters()
{
  std::array<token_kind, 256> d{};
  for (int i = 0; i < 256; ++i)
  {
    const char ch = static_cast<char>(i);
    d[i] = is_space(ch)               ? whitespace
           : ch == '"'                ? open_quote
           : (ch == '(' || ch == '[') ? open_bracket
           : (ch == ')' || ch == ']') ? close_bracket
           : ch == ','                ? separator
                                      : other;
  }
  return d;
}

constexpr std::array<token_kind, 256> delimiters = make_delimiters();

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

// Skips the characters that only extend the current token: each of them would take the
// scanner's "continue" without changing any state, so the result is the same as taking
// them one by one, but most of a text passes through these tight loops.
static uint32_t skip_run(const char* source, uint32_t size, uint32_t offset, uint32_t length, token_kind kind)
{
  const auto* p = reinterpret_cast<const unsigned char*>(source);
  uint32_t pos = offset + length;
  uint8_t run = 0;
  switch (kind)
  {
  case whitespace: run = space_class; break;
  case word: run = word_class; break;
  case integer:
  case decimal: run = digit_class; break;
  case exponent: run = exponent_class; break;
  case date_time: run = date_class; break;
  case quoted_text: {
    // The character after a leading quote decides whether that quote was doubled.
    if (length == 1 && source[offset] == '"')
      return pos;
    const void* quote = pos < size ? std::memchr(source + pos, '"', size - pos) : nullptr;
    return quote ? static_cast<uint32_t>(static_cast<const char*>(quote) - source) : size;
  }
  default: return pos;
  }
  while (pos < size && (byte_classes[p[pos]] & run))
    ++pos;
  return pos;
}

namespace
{

[[gnu::always_inline]] inline bool unget_cursor(token_cursor& c)
{
  if (c.length == 0)
    return false;
  --c.length;
  return true;
}

[[gnu::always_inline]] inline bool advance_cursor(token_cursor& c)
{
  c.offset = std::min(c.size, c.offset + c.length);
  if (c.pending == other)
  {
    c.length = 0;
    c.kind = other;
    return true;
  }
  // The first character of a pending token was already classified when it was put back.
  c.length = std::min<uint32_t>(1, c.size - c.offset);
  c.kind = c.pending;
  c.pending = other;
  switch (c.kind)
  {
  case open_bracket:
  case close_bracket:
  case separator:
  case close_quote: return false;
  case open_quote: c.pending = quoted_text; return false;
  default: return true;
  }
}

[[gnu::always_inline]] inline void scan_cursor(token_cursor& c)
{
  for (;;)
  {
    c.length = skip_run(c.source, c.size, c.offset, c.length, c.kind) - c.offset;
    if (uint64_t(c.offset) + c.length + 1 > c.size)
    {
      // A quoted string whose only character is the text's last byte, a double quote,
      // is empty: that quote closes it rather than being swallowed as its content.
      if (c.kind == quoted_text && c.length == 1 && c.source[c.offset] == '"')
      {
        unget_cursor(c);
        c.pending = close_quote;
      }
      return;
    }
    const char ch = c.source[c.offset + c.length];
    ++c.length;
    const bool first = c.length == 1;

    if (c.kind == quoted_text)
    {
      if (c.length == 2 && c.source[c.offset] == '"')
      {
        if (ch == '"')
          continue; // an escaped quote at the start of the string
        unget_cursor(c);
        unget_cursor(c);
        c.pending = close_quote;
        return;
      }
      if (ch != '"')
        continue;
      if (uint64_t(c.offset) + c.length == c.size)
      {
        unget_cursor(c);
        c.pending = close_quote;
        return;
      }
      const char next = c.source[c.offset + c.length];
      ++c.length;
      if (next == '"')
        continue;
      unget_cursor(c);
      unget_cursor(c);
      c.pending = close_quote;
      return;
    }

    // Delimiters end any token outside a quoted string.
    const token_kind delimiter = delimiters[static_cast<unsigned char>(ch)];
    if (delimiter == whitespace)
    {
      if (c.kind == whitespace)
        continue;
      if (c.kind == other)
      {
        c.kind = whitespace;
        continue;
      }
      unget_cursor(c);
      c.pending = whitespace;
      return;
    }
    if (delimiter != other)
    {
      if (first)
      {
        c.kind = delimiter;
        if (delimiter == open_quote)
          c.pending = quoted_text;
      }
      else
      {
        unget_cursor(c);
        c.pending = delimiter;
      }
      return;
    }

    switch (c.kind)
    {
    case whitespace: unget_cursor(c); return;
    case other:
      if (is_digit(ch) || ch == '-' || ch == '+' || is_letter(ch) || ch == '_')
      {
        const token_kind starts = (is_letter(ch) || ch == '_') ? word : integer;
        if (first)
        {
          c.kind = starts;
          continue;
        }
        unget_cursor(c);
        c.pending = starts;
        return;
      }
      continue;
    case integer:
      if (is_digit(ch))
        continue;
      if (ch == '-')
      {
        if (c.length == 5)
        {
          c.kind = date_time;
          continue;
        }
        unget_cursor(c);
        return;
      }
      if (ch == '.')
      {
        c.kind = decimal;
        continue;
      }
      if (ch == 'e' || ch == 'E')
      {
        c.kind = exponent;
        continue;
      }
      unget_cursor(c);
      return;
    case decimal:
      if (is_digit(ch))
        continue;
      if (ch == 'e' || ch == 'E')
      {
        c.kind = exponent;
        continue;
      }
      unget_cursor(c);
      return;
    case exponent:
      if (is_digit(ch) || ch == '-' || ch == '+')
        continue;
      unget_cursor(c);
      return;
    case word:
      if (is_letter(ch) || is_digit(ch) || ch == '_')
        continue;
      unget_cursor(c);
      return;
    case date_time:
      if (is_digit(ch) || ch == '-' || ch == '+' || ch == '.' || ch == ':' || ch == 'T' || ch == 'Z')
        continue;
      unget_cursor(c);
      return;
    default: unget_cursor(c); return;
    }
  }
}

} // namespace

bool token_cursor::advance()
{
  return advance_cursor(*this);
}

bool token_cursor::unget()
{
  return unget_cursor(*this);
}

void token_cursor::scan()
{
  scan_cursor(*this);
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
  if (text.size() > max_text_size)
  {
    status = text_too_long;
    return;
  }
  // WKT averages a token every few bytes; one early reservation spares most regrowth.
  out.reserve(text.size() / 6 + 8);
  int32_t depth = 0;
  token_cursor cur;
  cur.source = text.data();
  cur.size = static_cast<uint32_t>(text.size());
  if (advance_cursor(cur))
    scan_cursor(cur);
  for (;;)
  {
    const token t{cur.source, cur.offset, cur.length, cur.kind};
    if (t.offset == cur.size && t.length == 0 && t.kind == other)
      break;
    if (t.kind == open_bracket)
    {
      ++depth;
      max_depth = std::max(max_depth, depth);
    }
    else if (t.kind == close_bracket)
    {
      if (depth > 0)
        --depth;
      else
        status = unmatched_close_bracket;
    }
    if (t.kind == other || !skip[static_cast<int32_t>(t.kind)])
      out.push_back(t);
    if (t.kind == open_bracket)
    {
      // The keyword is the last token kept before the bracket; whitespace, when a
      // caller keeps it, stands between them without breaking the link.
      std::size_t i = out.size();
      if (!skip[static_cast<int32_t>(open_bracket)])
        --i; // the bracket itself
      while (i > 0 && out[i - 1].kind == whitespace)
        --i;
      if (i == 0 || out[i - 1].kind != word)
        status = bracket_without_keyword;
      else
      {
        out[i - 1].kind = keyword;
        ++keyword_count;
      }
    }
    if (advance_cursor(cur))
      scan_cursor(cur);
  }
  if (depth > 0)
    status = unclosed_bracket;
  else if (max_depth > max_tree_depth)
    status = too_deep;
}

} // namespace Rux::geo2::wkt
