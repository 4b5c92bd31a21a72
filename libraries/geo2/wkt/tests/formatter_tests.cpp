/*
 * Runs wkt_formatter over short texts and compares the exact layout, then checks the inline
 * keywords, the compacting helpers and the formatting of a tree. The options are plain fields set
 * before format_text is called. Texts with unbalanced brackets are laid out too, as far as they
 * go.
 */
#include <gtest/gtest.h>

#include <string>

#include "libraries/geo2/wkt/wkt_formatter.h"
#include "libraries/geo2/wkt/wkt_object.h"

using namespace Rux::geo2::wkt;

namespace
{

// Bracket style 0 keeps the brackets of the text, 1 makes them square and 2 makes them round.
wkt_formatter options(bool multi_line, bool one_per_line, int32_t brackets)
{
  wkt_formatter f;
  f.multi_line = multi_line;
  f.one_object_per_line = one_per_line;
  f.bracket_style = brackets;
  return f;
}

} // namespace

TEST(WktFormatter, Layouts)
{
  struct layout_case
  {
    const char* name;
    wkt_formatter formatter;
    const char* text;
    const char* expected;
  };
  wkt_formatter spaced = options(false, true, 0);
  spaced.space_after_separator = true;
  spaced.space_before_separator = true;
  wkt_formatter breaks = options(true, true, 0);
  breaks.break_before_open = true;
  breaks.break_before_close = true;
  wkt_formatter tabs;
  tabs.indent_char = '\t';
  tabs.indent_width = 1;

  // By default a nested object starts a new line, four spaces deeper per level, and plain values
  // stay beside their keyword. With one_object_per_line off, each value gets a line as well. With
  // multi_line off, everything stays on one line. Whitespace in the source is discarded, as
  // "reindent" shows.
  const layout_case cases[] = {
      {"empty", wkt_formatter(), "", ""},
      {"single object", wkt_formatter(), "A[1]", "A[1]"},
      {"default", wkt_formatter(),
       "PROJCS[\"x\",GEOGCS[\"y\",DATUM[\"z\",SPHEROID[\"s\",1,2]],PRIMEM[\"G\",0]],UNIT[\"m\",1]]",
       "PROJCS[\"x\",\n    GEOGCS[\"y\",\n        DATUM[\"z\",\n            SPHEROID[\"s\",1,2]],\n"
       "        PRIMEM[\"G\",0]],\n    UNIT[\"m\",1]]"},
      {"reindent", wkt_formatter(), "A[ 1 ,\n\n   B[ 2 ] ]", "A[1,\n    B[2]]"},
      {"round kept", wkt_formatter(), "A(1,B(2))", "A(1,\n    B(2))"},
      {"round to square", options(true, true, 1), "A(1,B(2))", "A[1,\n    B[2]]"},
      {"square to round", options(false, true, 2), "A[1,B[2]]", "A(1,B(2))"},
      {"every value a line", options(true, false, 0), "A[1,B[2]]", "A[\n    1,\n    B[\n        2]]"},
      {"quoted text on its own line", options(true, false, 0), "A[\"a b\"]", "A[\n    \"a b\"]"},
      {"separators spaced", spaced, "A[1,\"x\",B[2]]", "A[1 , \"x\" , B[2]]"},
      {"breaks at brackets", breaks, "A[1,B[2]]", "A\n[1,\n    B\n    [2\n    ]\n]"},
      {"tabs", tabs, "A[B[C[1]]]", "A[\n\tB[\n\t\tC[1]]]"},
      {"stray close bracket", wkt_formatter(), "]A[1]", "]\nA[1]"},
      {"unclosed", wkt_formatter(), "A[1,B[2", "A[1,\n    B[2"},
      {"several top-level objects", wkt_formatter(), "A[1],B[2]", "A[1],\nB[2]"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.formatter.format_text(c.text), c.expected);
  }
}

TEST(WktFormatter, InlineKeywords)
{
  wkt_formatter f;
  f.use_standard_inline_keywords();
  // The list is stored in lower case and matched without regard to case, so both AUTHORITY and
  // unit are found in it.
  ASSERT_EQ(f.inline_keywords().size(), 8u);
  EXPECT_EQ(f.inline_keywords()[0], "authority");
  const char* text = "GEOGCS[\"g\",DATUM[\"d\",SPHEROID[\"s\",1,2,AUTHORITY[\"EPSG\",\"7030\"]]],"
                     "unit[\"degree\",0.01,AUTHORITY[\"EPSG\",\"9122\"]]]";
  EXPECT_EQ(f.format_text(text), "GEOGCS[\"g\",\n"
                                 "    DATUM[\"d\",\n"
                                 "        SPHEROID[\"s\",1,2,AUTHORITY[\"EPSG\",\"7030\"]]],\n"
                                 "    unit[\"degree\",0.01,AUTHORITY[\"EPSG\",\"9122\"]]]");
  // Inline objects stay on one line in the every-value layout as well.
  wkt_formatter spread;
  // UNIT is inline, so its values stay beside it, while B, which is not in the list, is spread
  // over lines.
  spread.one_object_per_line = false;
  spread.set_inline_keywords({"Unit"});
  EXPECT_EQ(spread.inline_keywords()[0], "unit");
  EXPECT_EQ(spread.format_text("A[UNIT[\"m\",1],B[2]]"), "A[\n    UNIT[\"m\",1],\n    B[\n        2]]");
}

TEST(WktFormatter, CompactTextAndJoin)
{
  // Whitespace goes only outside quotes: the space in "a b" stays.
  EXPECT_EQ(compact_text("PROJCS[\"a b\",\n    GEOGCS[\"c\",\n        UNIT[\"d\", 1]]]"),
            "PROJCS[\"a b\",GEOGCS[\"c\",UNIT[\"d\",1]]]");
  EXPECT_EQ(compact_text(""), "");
  const std::string text = "A[1]";
  lexer lx({0});
  const auto toks = lx.tokenize(text);
  // The tokens are A, [, 1 and ]; leaving out the first and the last gives "[1".
  EXPECT_EQ(join_tokens(toks.begin() + 1, toks.end() - 1), "[1");
  EXPECT_EQ(join_tokens(toks), text);
}

TEST(WktFormatter, FormatsTreesAsTheTreeDoes)
{
  const wkt_object tree("A[\"x\",B[1],C[D[2]]]");
  wkt_formatter f;
  EXPECT_EQ(f.format_object(tree), tree.to_string(true));
  // C has no value of its own, so its line ends at the bracket and D starts the next one.
  EXPECT_EQ(f.format_object(tree), "A[\"x\",\n    B[1],\n    C[\n        D[2]]]");
}
