#pragma once
// The WKT lexer: cuts a WKT text into a flat vector of tokens and checks the bracket
// structure on the way. Tokens are views (source, offset, length, kind) into the lexed
// text; nothing is copied or unescaped, so the text must outlive its tokens. Every WKT
// consumer of this library (object tree, read-only views, formatter) starts here.
//
// Character classes never depend on the process locale: whitespace is bytes 9-13 and
// 32, digits and letters are ASCII only, and bytes of 0x80 and above fall into `other`.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Rux::geo2::wkt
{

// Stored in tokens and compared by every reader of tokens: the numbers are fixed.
enum class token_kind : int32_t
{
  whitespace = 0,
  keyword = 1,       // a word directly before an opening bracket (set by the driver)
  open_bracket = 2,  // ( or [
  close_bracket = 3, // ) or ]
  separator = 4,     // ,
  open_quote = 5,
  close_quote = 6,
  quoted_text = 7, // between the quotes, doubled quotes kept; may be empty
  integer = 8,     // digit, - or + followed by digits (a lone sign too)
  decimal = 9,
  exponent = 10,
  word = 11,
  date_time = 12,
  other = 13, // anything else; also "nothing pending" and the empty end token
};

inline constexpr int32_t token_kind_count = 14;

struct token
{
  const char* source = nullptr;
  uint32_t offset = 0;
  uint32_t length = 0;
  token_kind kind = token_kind::other;

  std::string_view text() const { return source ? std::string_view(source + offset, length) : std::string_view(); }
};

// Same source: same offset and length. Otherwise (or with a null source): same text.
bool token_equal(const token& a, const token& b);

enum class lexer_status : int32_t
{
  ok = 0,
  unclosed_bracket = 1,
  unmatched_close_bracket = 2,
  bracket_without_keyword = 3,
  // The text is longer than max_text_size: no tokens at all. Consumers refuse it as
  // they refuse an unclosed bracket.
  text_too_long = 4,
  // Brackets nest deeper than max_tree_depth. The formatter still lays such a text
  // out; the tree and the views refuse it, as their walks recurse once per level.
  too_deep = 5,
};

// Offsets and lengths are 32-bit; texts are bounded well below that so that no
// offset, length or depth can wrap. WKT definitions are kilobytes, so 64 MiB is
// far beyond anything legitimate.
inline constexpr std::size_t max_text_size = std::size_t(64) << 20;
// Real reference systems nest fewer than twenty levels deep.
inline constexpr int32_t max_tree_depth = 512;

// The scanner state: one token at a time, plus the kind with which the next token
// starts (`other` when nothing is pending).
struct token_cursor
{
  const char* source = nullptr;
  uint32_t size = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
  token_kind kind = token_kind::other;
  token_kind pending = token_kind::other;

  // Starts the next token after the current one; true when it still has to be scanned.
  bool advance();
  // Takes characters until the current token ends.
  void scan();
  // Puts the last character of the token back; false when the token is empty.
  bool unget();
};

class lexer
{
public:
  // Kinds to drop from the output; kinds of 13 (`other`) and above are ignored.
  explicit lexer(std::initializer_list<int32_t> skip_kinds = {});

  // Clears the output and lexes the whole text. Never throws for bad input; the
  // verdict is `status`.
  std::vector<token> tokenize(std::string_view text);
  std::vector<token> tokenize_with_depth(std::string_view text, int32_t& out_max_depth);
  // Appends into `out` after clearing it (lets callers reuse a buffer).
  void tokenize_into(std::string_view text, std::vector<token>& out);

  // A text that no consumer builds anything from.
  bool refused() const
  {
    return status == lexer_status::unclosed_bracket || status == lexer_status::text_too_long ||
           status == lexer_status::too_deep;
  }

  lexer_status status = lexer_status::ok;
  int32_t keyword_count = 0;
  int32_t max_depth = 0;
  bool skip[13] = {};
};

// The constant tokens that writers append to token lists.
extern const token open_round_token;
extern const token close_round_token;
extern const token open_square_token;
extern const token close_square_token;
extern const token separator_token;
extern const token open_quote_token;
extern const token close_quote_token;

} // namespace Rux::geo2::wkt
