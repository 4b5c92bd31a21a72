/*
 * Feeds short texts to the lexer and compares the tokens, status, keyword count and nesting depth
 * it reports. The main test is a table in which describe turns the tokens into one readable line.
 * The other tests cover the link between tokens and source text, the reuse of a lexer, the skip
 * list, token equality, and very deep, binary or oversized input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/geo2/wkt/lexer.h"

using namespace Rux::geo2::wkt;

namespace
{

// The table is indexed by the numeric value of token_kind, so its order has to follow the
// enumeration. A value outside 0 to 13 gives "?" instead of reading past the table.
const char* kind_name(token_kind k)
{
  static const char* names[] = {"ws", "kw",  "ob",  "cb",  "sep",  "oq", "cq",
                                "qt", "int", "dec", "exp", "word", "dt", "other"};
  const auto i = static_cast<int32_t>(k);
  return i >= 0 && i < 14 ? names[i] : "?";
}

// Tokens as "kind:text" joined by spaces, for readable expectations.
std::string describe(const std::vector<token>& toks)
{
  std::string out;
  for (const token& t : toks)
  {
    if (!out.empty())
      out += ' ';
    out += kind_name(t.kind);
    out += ':';
    out += t.text();
  }
  return out;
}

// The numbers are token_kind values: 0 is whitespace, 2 the open bracket, 4 the separator, 5 and 6
// the quotes. The tree's list keeps the open brackets and the view's list drops them.
const std::initializer_list<int32_t> only_whitespace = {0};
const std::initializer_list<int32_t> tree_skips = {0, 4, 5, 6};
const std::initializer_list<int32_t> view_skips = {0, 2, 4, 5, 6};

// Copying an initializer_list does not copy its elements, so skips refers to the lists above,
// which live as long as the program.
struct lex_case
{
  const char* text;
  std::initializer_list<int32_t> skips;
  const char* tokens;
  lexer_status status;
  int32_t keywords;
  int32_t depth;
};

} // namespace

TEST(WktLexer, TokensStatusesAndCounts)
{
  using enum lexer_status;
  // A sign after a digit starts a new number, so 12-3 gives 12 and -3, but the sign in 1e+5
  // belongs to the exponent. Skipped kinds still count for the verdict: in the last row the open
  // brackets give no tokens, yet the depth is 2 and the keyword count 3.
  const lex_case cases[] = {
      {"", only_whitespace, "", ok, 0, 0},
      // Quoted strings: empty, doubled quotes kept, unterminated.
      {"\"\"", only_whitespace, "oq:\" qt: cq:\"", ok, 0, 0},
      {"\"\",", only_whitespace, "oq:\" qt: cq:\" sep:,", ok, 0, 0},
      {"\"a\"\"b\"", only_whitespace, "oq:\" qt:a\"\"b cq:\"", ok, 0, 0},
      {"\"\"\"\"", only_whitespace, "oq:\" qt:\"\" cq:\"", ok, 0, 0},
      {"\"abc", only_whitespace, "oq:\" qt:abc", ok, 0, 0},
      {"\"a b\" x", only_whitespace, "oq:\" qt:a b cq:\" word:x", ok, 0, 0},
      {"\"[(,)]\"", only_whitespace, "oq:\" qt:[(,)] cq:\"", ok, 0, 0},
      // Numbers, dates and words.
      {"-12.5e-3", only_whitespace, "exp:-12.5e-3", ok, 0, 0},
      {"1e+5", only_whitespace, "exp:1e+5", ok, 0, 0},
      {"2005-06-01T12:00:00Z", only_whitespace, "dt:2005-06-01T12:00:00Z", ok, 0, 0},
      {"12-3", only_whitespace, "int:12 int:-3", ok, 0, 0},
      {"-", only_whitespace, "int:-", ok, 0, 0},
      {"+7", only_whitespace, "int:+7", ok, 0, 0},
      {"3.", only_whitespace, "dec:3.", ok, 0, 0},
      {".5", only_whitespace, "other:. int:5", ok, 0, 0},
      {"EPSG:4326", only_whitespace, "word:EPSG other:: int:4326", ok, 0, 0},
      {"WGS_84", only_whitespace, "word:WGS_84", ok, 0, 0},
      {"_x1", only_whitespace, "word:_x1", ok, 0, 0},
      {"1.5.2", only_whitespace, "dec:1.5 other:. int:2", ok, 0, 0},
      // Unclassified runs fold into the whitespace that follows them.
      {"1 ; 2", only_whitespace, "int:1 int:2", ok, 0, 0},
      {"1 ;2", only_whitespace, "int:1 other:; int:2", ok, 0, 0},
      // Bytes above 0x7f are neither letters nor digits in any locale.
      {"\xc3\xa9t\xc3\xa9", only_whitespace, "other:\xc3\xa9 word:t other:\xc3\xa9", ok, 0, 0},
      // Brackets and keywords.
      {"A[", only_whitespace, "kw:A ob:[", unclosed_bracket, 1, 1},
      {"]", only_whitespace, "cb:]", unmatched_close_bracket, 0, 0},
      {"[1]", only_whitespace, "ob:[ int:1 cb:]", bracket_without_keyword, 0, 1},
      {"\"x\"[", only_whitespace, "oq:\" qt:x cq:\" ob:[", unclosed_bracket, 0, 1},
      {"\"x\"[]", view_skips, "qt:x cb:]", bracket_without_keyword, 0, 1},
      {"A [ B [ ] ]", only_whitespace, "kw:A ob:[ kw:B ob:[ cb:] cb:]", ok, 2, 2},
      {"PROJCS (", only_whitespace, "kw:PROJCS ob:(", unclosed_bracket, 1, 1},
      {"A(1)", only_whitespace, "kw:A ob:( int:1 cb:)", ok, 1, 1},
      // unclosed_bracket wins over an earlier error.
      {"][A[", only_whitespace, "cb:] ob:[ kw:A ob:[", unclosed_bracket, 1, 2},
      // The configurations of the tree and the views.
      {"UNIT[\"metre\",1]", tree_skips, "kw:UNIT ob:[ qt:metre int:1 cb:]", ok, 1, 1},
      {"UNIT[\"metre\",1]", view_skips, "kw:UNIT qt:metre int:1 cb:]", ok, 1, 1},
      {"A[B[1],C[2]]", view_skips, "kw:A kw:B int:1 cb:] kw:C int:2 cb:] cb:]", ok, 3, 2},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    lexer lx(c.skips);
    // No case expects -1, so a call that left the depth unset would fail.
    int32_t depth = -1;
    const auto toks = lx.tokenize_with_depth(c.text, depth);
    EXPECT_EQ(describe(toks), c.tokens);
    EXPECT_EQ(lx.status, c.status);
    EXPECT_EQ(lx.keyword_count, c.keywords);
    EXPECT_EQ(depth, c.depth);
    EXPECT_EQ(lx.max_depth, c.depth);
  }
}

TEST(WktLexer, TokensAreViewsIntoTheText)
{
  // The only space is inside quotes and belongs to the quoted text, so skipping whitespace loses
  // nothing when the tokens are joined again.
  const std::string text = "GEOGCS[\"WGS 84\",DATUM[\"x\"]]";
  lexer lx({0});
  const auto toks = lx.tokenize(text);
  for (const token& t : toks)
  {
    // A token keeps a pointer to the text and an offset, not a copy, so the text must outlive its
    // tokens.
    EXPECT_EQ(t.source, text.data());
    EXPECT_LE(t.offset + t.length, text.size());
  }
  // Joining every token gives the text back when nothing is skipped but whitespace.
  std::string joined;
  for (const token& t : toks)
    joined += t.text();
  EXPECT_EQ(joined, text);
}

TEST(WktLexer, ReusingALexerResetsItsVerdict)
{
  lexer lx({0});
  lx.tokenize("A[");
  EXPECT_EQ(lx.status, lexer_status::unclosed_bracket);
  const auto toks = lx.tokenize("B[1]");
  EXPECT_EQ(lx.status, lexer_status::ok);
  // Counting starts afresh with each call: B alone is counted, not A and B.
  EXPECT_EQ(lx.keyword_count, 1);
  EXPECT_EQ(toks.size(), 4u);
}

TEST(WktLexer, SkipListIgnoresOtherAndOutOfRangeKinds)
{
  // 13 is the "other" kind and 99 and -1 are no kinds at all, so only the 0 takes effect.
  lexer lx({13, 99, -1, 0});
  // The semicolon disappears here because it folds into the space after it, and that whitespace is
  // skipped. Without the space it remains a token.
  EXPECT_EQ(describe(lx.tokenize("; x")), "word:x");
  EXPECT_EQ(describe(lx.tokenize(";x")), "other:; word:x");
}

TEST(WktLexer, TokenEquality)
{
  const std::string a = "AB AB";
  const std::string b = "AB";
  // a1 and a2 both read "AB", at offsets 0 and 3 of one text, and still count as different; b1 has
  // the same letters in another text and is equal to a1.
  const token a1{a.data(), 0, 2, token_kind::word};
  const token a2{a.data(), 3, 2, token_kind::word};
  const token b1{b.data(), 0, 2, token_kind::word};
  EXPECT_FALSE(token_equal(a1, a2)); // same source: positions decide
  EXPECT_TRUE(token_equal(a1, b1));  // different sources: texts decide
  EXPECT_TRUE(token_equal(token{}, token{b.data(), 1, 0, token_kind::other}));
  EXPECT_EQ(open_square_token.text(), "[");
  EXPECT_EQ(close_round_token.text(), ")");
  EXPECT_EQ(separator_token.text(), ",");
  EXPECT_EQ(open_quote_token.text(), "\"");
  EXPECT_EQ(close_quote_token.kind, token_kind::close_quote);
}

TEST(WktLexer, HostileTexts)
{
  // Deep nesting lexes without recursion and is reported as too deep for a tree.
  std::string nested;
  for (int i = 0; i < 2000; ++i)
    nested += "A[";
  nested += std::string(2000, ']');
  lexer lx({0});
  const auto toks = lx.tokenize(nested);
  // Each level gives a keyword, an open and a close bracket: 3 times 2000. The tokens are still
  // delivered although the status is too_deep and refused() is true.
  EXPECT_EQ(toks.size(), 6000u);
  EXPECT_EQ(lx.max_depth, 2000);
  EXPECT_EQ(lx.status, lexer_status::too_deep);
  EXPECT_TRUE(lx.refused());

  // Every byte value, NULs included, gives tokens inside the text.
  std::string bytes;
  for (int i = 0; i < 256; ++i)
    bytes.push_back(static_cast<char>(i));
  // Byte 34 is the quote and opens a quoted text. In the doubled run a second quote at offset 290
  // can close it, so the bytes after it are also met outside quotes.
  bytes += bytes;
  const auto all = lx.tokenize(bytes);
  std::size_t covered = 0;
  for (const token& t : all)
  {
    EXPECT_LE(t.offset + t.length, bytes.size());
    covered += t.length;
  }
  // Skipped whitespace makes the sum smaller; a sum above the size would mean that tokens overlap.
  EXPECT_LE(covered, bytes.size());

  // A text over the bound gives no tokens instead of wrapping 32-bit offsets.
  const std::string huge(max_text_size + 1, 'A');
  // One byte over max_text_size is enough. Unlike the text that is too deep, this one yields no
  // tokens at all.
  EXPECT_TRUE(lx.tokenize(huge).empty());
  EXPECT_EQ(lx.status, lexer_status::text_too_long);
  EXPECT_TRUE(lx.refused());
}
