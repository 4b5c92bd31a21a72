/*
 * Exercises the tree that WKT text is parsed into: nodes with a keyword, a list of values and a
 * list of children. The tests go from parsing and searching through building and editing to
 * comparing and writing. Most of them build a small tree from text, act on it and check the
 * compact text that to_string(false) gives, so parser and writer are tested together. The text
 * helpers for quotes, whitespace and identifiers come last. Each test makes its own trees; only
 * the sample text and the kind codes are shared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/geo2/wkt/wkt_object.h"

using namespace Rux::geo2::wkt;

namespace
{

// Kinds of a value: quoted text, and anything written without quotes, be it a number or a word
// such as NORTH.
constexpr int32_t text_kind = 0;
constexpr int32_t bare_kind = 2;

// Holds three AUTHORITY nodes at different depths, which the searches and removals below tell
// apart by code. In each node the values come before the children, so compact output can reproduce
// the text exactly.
const char* const geogcs =
    "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563,AUTHORITY[\"EPSG\",\"7030\"]],"
    "AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433],"
    "AUTHORITY[\"EPSG\",\"4326\"]]";

} // namespace

TEST(WktObject, ParseGivesARootListNode)
{
  const wkt_object root("GEOGCS[\"x\",DATUM[\"d\"]]");
  EXPECT_TRUE(root.is_list());
  // The root has no keyword or values of its own; it only holds the top-level nodes, so a text
  // with several of them still gives one tree.
  EXPECT_EQ(root.name(), "");
  ASSERT_EQ(root.child_count(), 1);
  const wkt_object* g = root.first_child();
  EXPECT_EQ(g->keyword, "GEOGCS");
  ASSERT_EQ(g->value_count(), 1);
  EXPECT_EQ(g->value_kind(0), text_kind);
  EXPECT_EQ(g->name(), "x");
  ASSERT_EQ(g->child_count(), 1);
  EXPECT_EQ(g->first_child()->keyword, "DATUM");
  EXPECT_FALSE(g->is_list());
}

TEST(WktObject, ParseCases)
{
  struct parse_case
  {
    const char* text;
    bool parses;
    const char* compact; // to_string(false) of the constructed tree
  };
  // Values are written before children, so "A[1,B[2],3]" comes back as "A[1,3,B[2]]". Round
  // brackets become square ones, and empty items, stray words and a surplus closing bracket are
  // dropped. The unquoted date is dropped too, yet the parse succeeds. A doubled quote stays
  // doubled in the stored value.
  const parse_case cases[] = {
      {"A[1] B[2]", true, "A[1],B[2]"},
      {"A[1] B[2", false, ""},
      {"A[1,,2]", true, "A[1,2]"},
      {"A[\"\"]", true, "A[\"\"]"},
      {"A[2005-06-01T00:00:00Z]", true, "A[]"},
      {"DATUM(\"x\",SPHEROID(\"s\",1,2))", true, "DATUM[\"x\",SPHEROID[\"s\",1,2]]"},
      {"A[1,B[2],3]", true, "A[1,3,B[2]]"},
      {"A[\"a\"\"b\"]", true, "A[\"a\"\"b\"]"},
      {"A[NORTH,-1.5e-3,+2]", true, "A[NORTH,-1.5e-3,+2]"},
      {"  junk 12 A[]  ]", true, "A[]"},
      {"", true, ""},
      {"A[[1]]", true, "A[1]"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    const wkt_object tree(c.text);
    EXPECT_EQ(tree.to_string(false), c.compact);
    // The constructor cannot report failure, so parse() is called on an empty node to get the
    // result. For "A[1] B[2" even the complete A[1] must not be kept.
    wkt_object appended;
    EXPECT_EQ(appended.parse(c.text), c.parses);
    if (!c.parses)
    {
      EXPECT_EQ(appended.child_count(), 0); // an unclosed bracket appends nothing
    }
  }
}

TEST(WktObject, ValuesKeepTheirKindsAndTexts)
{
  const wkt_object root("A[\"q\",NORTH,12,1.5,-2e3]");
  const wkt_object& a = *root.first_child();
  const int32_t kinds[] = {text_kind, bare_kind, bare_kind, bare_kind, bare_kind};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(a.value_kind(i), kinds[i]);
  // An index past the end is no error: the kind is -1, the text is empty and the numbers are 0.
  EXPECT_EQ(a.value_kind(5), -1);
  EXPECT_EQ(a.value_as_int(2), 12);
  EXPECT_DOUBLE_EQ(a.value_as_double(3), 1.5);
  EXPECT_DOUBLE_EQ(a.value_as_double(4), -2000.0);
  // Text that is not a number reads as 0, the same answer as for a missing value.
  EXPECT_EQ(a.value_as_int(0), 0);
  EXPECT_EQ(a.value(9), "");
  EXPECT_EQ(a.value_as_int(9), 0);
  EXPECT_EQ(a.value_as_double(9), 0.0);
  EXPECT_TRUE(a.has_value("NORTH"));
  EXPECT_FALSE(a.has_value("north"));
  EXPECT_EQ(a.values[0].to_text(), "\"q\"");
  EXPECT_EQ(a.values[1].to_text(), "NORTH");
}

TEST(WktObject, ParsePreservesEveryNode)
{
  const wkt_object root(geogcs);
  EXPECT_EQ(root.to_string(false), geogcs);
  EXPECT_EQ(root.count("AUTHORITY"), 3);
  // The line breaks and indents of the long form carry no meaning, so parsing it gives back an
  // equal tree.
  EXPECT_EQ(wkt_object(root.to_string(true)), root);
}

TEST(WktObject, Searches)
{
  wkt_object root(geogcs);
  const wkt_object& g = *root.first_child();
  ASSERT_NE(root.find("SPHEROID"), nullptr);
  EXPECT_EQ(root.find("SPHEROID")->name(), "WGS 84");
  // Pre-order: the spheroid's authority comes before the datum's.
  EXPECT_EQ(root.find("AUTHORITY")->value(1), "7030");
  EXPECT_EQ(root.find_named("AUTHORITY", "EPSG")->value(1), "7030");
  EXPECT_EQ(root.find_named("UNIT", "metre"), nullptr);
  EXPECT_EQ(g.find("GEOGCS"), &g); // the node itself first
  // child() looks at direct children only, so it finds the system's own code and not the
  // spheroid's, which find() reaches first.
  EXPECT_EQ(g.child("AUTHORITY")->value(1), "4326");
  EXPECT_EQ(root.child("AUTHORITY"), nullptr);
  EXPECT_EQ(g.child_with_value("AUTHORITY", "4326"), g.child("AUTHORITY"));
  EXPECT_EQ(g.child_with_value("AUTHORITY", "7030"), nullptr);
  EXPECT_EQ(g.child_at(1)->keyword, "PRIMEM");
  // The node has four children (DATUM, PRIMEM, UNIT, AUTHORITY), so index 4 is just past the last.
  EXPECT_EQ(g.child_at(4), nullptr);

  // The mutable searches point at the same nodes.
  wkt_object* unit = root.find("UNIT");
  ASSERT_NE(unit, nullptr);
  // Only the text of a value changes, so g still refers to a valid node afterwards.
  unit->set_value(0, "grad");
  EXPECT_NE(root.find_named("UNIT", "grad"), nullptr);

  // The matches are returned as copies in the order of the walk; editing them would not change the
  // tree.
  std::vector<wkt_object> found;
  root.find_all("AUTHORITY", found);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].value(1), "7030");
  EXPECT_EQ(found[1].value(1), "6326");
  EXPECT_EQ(found[2].value(1), "4326");
  found.clear();
  root.find_all_with_value("AUTHORITY", "6326", found);
  ASSERT_EQ(found.size(), 1u);
  found.clear();
  g.find_all("GEOGCS", found); // descendants only
  EXPECT_TRUE(found.empty());
}

TEST(WktObject, KeywordIs)
{
  const wkt_object root("GEOGCS[] GEOG[]");
  const wkt_object& geogcs_node = root.children[0];
  const wkt_object& geog = root.children[1];
  // Leading whitespace and an opening bracket after the word in the argument are ignored.
  EXPECT_TRUE(geogcs_node.keyword_is("  GEOGCS["));
  EXPECT_TRUE(geogcs_node.keyword_is("GEOGCS"));
  EXPECT_TRUE(geogcs_node.keyword_is("\t\nGEOGCS"));
  EXPECT_FALSE(geogcs_node.keyword_is("GEOG"));
  EXPECT_FALSE(geogcs_node.keyword_is("geogcs"));
  // The test is not symmetric. A node GEOG matches the longer "GEOGCS", while a node GEOGCS does
  // not match "GEOG" above: the node's keyword has to be a beginning of the argument.
  EXPECT_TRUE(geog.keyword_is("GEOGCS"));
  EXPECT_TRUE(wkt_object().keyword_is("  "));
  // An empty keyword is not taken as a beginning of every word; it matches only an argument that
  // is blank.
  EXPECT_FALSE(wkt_object().keyword_is("A"));
}

TEST(WktObject, Building)
{
  wkt_object n;
  n.keyword = "P";
  n.add_value("");
  // An empty bare value would leave nothing between two commas, so it is not added. The empty
  // quoted one above is kept and written as "".
  n.add_bare_value("");
  n.add_bare_value("EAST");
  n.add_number(1);
  // A point adds three numbers, each with 15 decimals, so 1e-20 is written as zero.
  n.add_point({0.5, -2, 1e-20});
  EXPECT_EQ(n.to_string(false),
            "P[\"\",EAST,1.000000000000000,0.500000000000000,-2.000000000000000,0.000000000000000]");
  EXPECT_EQ(n.values.size(), 6u); // past the two inline values

  // A list node adds its children, flattened at any depth, not itself.
  wkt_object list("A[1] B[2]");
  wkt_object nested;
  nested.add_child(list);
  wkt_object outer;
  // Pushing straight into children skips the flattening of add_child, which leaves a list inside a
  // list for the next step to resolve.
  outer.children.push_back(nested);
  wkt_object target;
  target.keyword = "T";
  target.add_child(outer);
  EXPECT_EQ(target.to_string(false), "T[A[1],B[2]]");
  // An empty node is added and writes nothing but leaves its separator.
  target.add_child(wkt_object());
  target.add_child(*list.child("A"));
  EXPECT_EQ(target.to_string(false), "T[A[1],B[2],,A[1]]");
  // A node may add itself or one of its own children.
  target.add_child(target.children[0]);
  EXPECT_EQ(target.children.back().to_string(false), "A[1]");
  target.add_child(target);
  EXPECT_EQ(target.children.back().keyword, "T");
  // The copy is taken before the node grows: A, B, the empty node, A and A make five, and the copy
  // does not contain itself.
  EXPECT_EQ(target.children.back().child_count(), 5);

  wkt_object host;
  host.keyword = "H";
  // The text is parsed as the content of a new node with the given keyword. Spaces outside quotes
  // vanish, those in "two words" stay.
  host.add_child_from_text("EXTENSION", " A[ 1 ] ,B[\"two words\"]");
  EXPECT_EQ(host.to_string(false), "H[EXTENSION[A[1],B[\"two words\"]]]");
  host.add_child_from_text("BROKEN", "A[");
  // A text that does not parse still adds the node, but with no content.
  EXPECT_EQ(host.children.back().to_string(false), "BROKEN[]");
  host.add_child_from_text("NONE", " \n ");
  // Blank text adds no node at all, so only EXTENSION and BROKEN are counted.
  EXPECT_EQ(host.child_count(), 2);
}

TEST(WktObject, Editing)
{
  wkt_object root("A[NAME,\"n\",1.5]");
  wkt_object& a = root.children[0];
  EXPECT_FALSE(a.set_value(0, "x")); // a bare first value is not a text value
  EXPECT_EQ(a.value(0), "NAME");
  EXPECT_TRUE(a.set_value(1, "m"));
  EXPECT_FALSE(a.set_value(7, "m"));
  // set_number changes bare values only, as set_value changes quoted ones only, so an edit cannot
  // switch the kind of a value. The value at index 1 is quoted.
  EXPECT_FALSE(a.set_number(1, 2.0));
  EXPECT_TRUE(a.set_number(2, 6378137.0));
  EXPECT_TRUE(a.set_number(2, 0.1 + 0.2));
  // The sum is 0.30000000000000004 as a double; the number is written in a rounded form without
  // the noise digits.
  EXPECT_EQ(a.value(2), "0.3");
  EXPECT_FALSE(a.set_number(3, 1.0));

  wkt_object t(geogcs);
  // An index out of range is ignored, so the next call still finds PRIMEM at 1.
  t.children[0].erase_child(99);
  t.children[0].erase_child(1); // PRIMEM
  EXPECT_EQ(t.find("PRIMEM"), nullptr);

  wkt_object r(geogcs);
  EXPECT_TRUE(r.remove(r.find("SPHEROID")));
  EXPECT_EQ(r.find("SPHEROID"), nullptr);
  // A node goes with everything below it, so the spheroid takes one of the three authorities
  // along.
  EXPECT_EQ(r.count("AUTHORITY"), 2);
  const wkt_object other(geogcs);
  // The node to remove is found by its address, not its content: this UNIT equals the one in r but
  // belongs to another tree.
  EXPECT_FALSE(r.remove(other.find("UNIT"))); // not a descendant
  EXPECT_FALSE(r.remove(nullptr));
  EXPECT_FALSE(r.remove(&r));

  wkt_object all(geogcs);
  EXPECT_TRUE(all.remove_all("AUTHORITY"));
  EXPECT_EQ(all.count("AUTHORITY"), 0);
  // The result tells whether something was removed, so a second call gives false.
  EXPECT_FALSE(all.remove_all("AUTHORITY"));

  wkt_object some(geogcs);
  EXPECT_TRUE(some.remove_all_with_value("AUTHORITY", "6326"));
  EXPECT_EQ(some.count("AUTHORITY"), 2);

  wkt_object plain("X[DATUM[\"only\"],DATUM[\"with\",1],DATUM[NAME],Y[DATUM[\"deep\"]]]");
  // Plain means a single quoted value and nothing else. DATUM["with",1] has a second value and
  // DATUM[NAME] a bare one, so both stay, while the one nested in Y goes as well.
  EXPECT_TRUE(plain.remove_plain("DATUM"));
  EXPECT_EQ(plain.to_string(false), "X[DATUM[\"with\",1],DATUM[NAME],Y[]]");

  wkt_object ren("A[\"x\",B[\"x\"],B[\"y\"],B[x]]");
  // Keyword and quoted name must both match. The outer A["x"] has another keyword and B[x] a bare
  // value, so neither is renamed.
  EXPECT_TRUE(ren.rename("B", "x", "z"));
  EXPECT_EQ(ren.to_string(false), "A[\"x\",B[\"z\"],B[\"y\"],B[x]]");
  EXPECT_FALSE(ren.rename("B", "x", "z"));

  // Only some keywords have their names changed: the names of PARAMETER and TRANSFORM keep their
  // underscores, and so does the bare value of UNIT. The way back leaves the same nodes alone, so
  // the original text returns.
  wkt_object names("GEOGCS[\"a_b\",DATUM[\"c_d\"],PARAMETER[\"e_f\",1],TRANSFORM[\"g_h\"],UNIT[k_l]]");
  names.underscores_to_spaces();
  EXPECT_EQ(names.to_string(false), "GEOGCS[\"a b\",DATUM[\"c d\"],PARAMETER[\"e_f\",1],TRANSFORM[\"g_h\"],UNIT[k_l]]");
  names.spaces_to_underscores();
  EXPECT_EQ(names.to_string(false), "GEOGCS[\"a_b\",DATUM[\"c_d\"],PARAMETER[\"e_f\",1],TRANSFORM[\"g_h\"],UNIT[k_l]]");

  wkt_object cleared(geogcs);
  // The parsed text is a list node, so its three nodes become separate children of the root.
  cleared.add_child(wkt_object("CONCAT_TRANSFORM[\"t\"] VERT_CS[\"v\"] UNIT[\"u\",1]"));
  cleared.clear_names();
  EXPECT_EQ(cleared.find("GEOGCS")->name(), "");
  EXPECT_EQ(cleared.find("DATUM")->name(), "");
  EXPECT_EQ(cleared.find("SPHEROID")->name(), "");
  // Names of prime meridians and units are kept, unlike those of systems, datums, spheroids and
  // concatenated transforms.
  EXPECT_EQ(cleared.find("PRIMEM")->name(), "Greenwich");
  EXPECT_EQ(cleared.find("CONCAT_TRANSFORM")->name(), "");
  EXPECT_EQ(cleared.find("VERT_CS")->name(), "");
  EXPECT_EQ(cleared.find_named("UNIT", "u")->name(), "u");

  wkt_object c(geogcs);
  c.clear();
  EXPECT_EQ(c.to_string(false), "");
  EXPECT_EQ(c.child_count(), 0);
  // Addresses are compared, not texts: nodes without a name all refer to one shared empty string,
  // so the reference must not be used to write a name.
  EXPECT_EQ(&c.name_ref(), &wkt_object().name_ref());
}

TEST(WktObject, AssignmentFromOwnDescendant)
{
  wkt_object root(geogcs);
  // The source lies inside the node being overwritten. It has to be copied or moved out before the
  // old children are released, or the assignment would read destroyed data.
  root = *root.find("DATUM");
  EXPECT_EQ(root.keyword, "DATUM");
  EXPECT_EQ(root.name(), "WGS_1984");
  const auto& self = root;
  // Assigning a node to itself must leave its content intact.
  root = self;
  EXPECT_EQ(root.keyword, "DATUM");
}

TEST(WktObject, KindPredicates)
{
  struct kind_case
  {
    const char* keyword;
    bool crs, mt, transform, datum;
  };
  // The prefix alone does not decide: VERT_CS is a coordinate system but VERT_DATUM a datum. No
  // keyword here belongs to two groups, and UNIT belongs to none.
  const kind_case cases[] = {
      {"PROJCS", true, false, false, false},           {"VERT_CS", true, false, false, false},
      {"PARAM_MT", false, true, false, false},         {"CONCAT_MT", false, true, false, false},
      {"TOWGS84TRANSFORM", false, false, true, false}, {"VERT_DATUM", false, false, false, true},
      {"SPHEROID", false, false, false, true},         {"UNIT", false, false, false, false},
  };
  for (const auto& c : cases)
  {
    wkt_object n;
    n.keyword = c.keyword;
    EXPECT_EQ(n.is_crs(), c.crs) << c.keyword;
    EXPECT_EQ(n.is_math_transform(), c.mt) << c.keyword;
    EXPECT_EQ(n.is_transform(), c.transform) << c.keyword;
    EXPECT_EQ(n.is_datum_or_spheroid(), c.datum) << c.keyword;
  }
}

TEST(WktObject, Comparisons)
{
  struct compare_case
  {
    const char* a;
    const char* b;
    bool tolerant, strict, exact;
  };
  // Tolerant and strict are the two modes of equals, exact is operator==. Tolerant skips the names
  // of systems and datums, but a PARAMETER name counts in both modes. Numbers may differ by less
  // than 1e-6: 1.0000009 passes against 1, 1.0000011 does not. Different bare words such as EAST
  // and NORTH pass, and the order of children is free. Keywords, kinds of values and the numbers
  // of values and children must agree.
  const compare_case cases[] = {
      {"AXIS[\"E\",EAST]", "AXIS[\"E\",NORTH]", true, true, false},
      {"GEOGCS[\"a\",UNIT[\"d\",1]]", "GEOGCS[\"b\",UNIT[\"d\",1]]", true, false, false},
      {"VERT_DATUM[\"a\",2005]", "VERT_DATUM[\"b\",2005]", true, false, false},
      {"PARAMETER[\"a\",1]", "PARAMETER[\"b\",1]", false, false, false},
      {"P[\"p\",1.0000000]", "P[\"p\",1.0000009]", true, true, false},
      // 1.000001 - 1.0 is just below 1e-6 in doubles, so the boundary case lies a step further.
      {"P[\"p\",1.0]", "P[\"p\",1.0000011]", false, false, false},
      {"P[\"p\",1]", "P[\"p\",\"1\"]", false, false, false},
      {"P[\"p\",1]", "P[\"p\",1,2]", false, false, false},
      {"GEOGCS[\"a\",A[1],B[2]]", "GEOGCS[\"a\",B[2],A[1]]", true, true, false},
      {"G[\"a\",A[1],A[1]]", "G[\"a\",A[1],B[2]]", true, true, false}, // one child answers for two
      {"G[\"a\",A[1]]", "G[\"a\",A[1],A[1]]", false, false, false},
      {"DATUM[\"x\"]", "SPHEROID[\"x\"]", false, false, false},
      {"A[\"x\",1]", "A[\"x\",1]", true, true, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const wkt_object a(c.a);
    const wkt_object b(c.b);
    EXPECT_EQ(a.first_child()->equals(*b.first_child(), false), c.tolerant);
    EXPECT_EQ(a.first_child()->equals(*b.first_child(), true), c.strict);
    EXPECT_EQ(a == b, c.exact);
    EXPECT_EQ(a != b, !c.exact);
  }
  const wkt_object g(geogcs);
  EXPECT_TRUE(g.equals(g, true));

  // Values compared by themselves follow the same modes: quoted texts differ only when strict, and
  // numbers within the tolerance are equal although operator== tells them apart.
  const wkt_value t1{text_kind, "a"}, t2{text_kind, "b"}, n1{bare_kind, "1"}, n2{bare_kind, "1.0000001"};
  EXPECT_TRUE(t1.equals(t2, false));
  EXPECT_FALSE(t1.equals(t2, true));
  EXPECT_TRUE(t1.equals_loose(t2));
  EXPECT_TRUE(n1.equals(n2, true));
  EXPECT_FALSE(n1 == n2);
  EXPECT_FALSE(t1.equals(n1, false));
  // For a kind that is neither quoted nor bare the text has to match even in tolerant mode.
  EXPECT_TRUE((wkt_value{5, "x"}.equals(wkt_value{5, "x"}, false)));
  EXPECT_FALSE((wkt_value{5, "x"}.equals(wkt_value{5, "y"}, false)));
}

TEST(WktObject, IndentedText)
{
  const wkt_object root("PROJCS[\"x\",GEOGCS[\"y\",DATUM[\"z\",SPHEROID[\"s\",1,2]],PRIMEM[\"G\",0]],UNIT[\"m\",1]]");
  // Each level is indented by four spaces. Values stay on the line of their keyword, each child
  // starts a new line, and closing brackets follow the last child directly.
  EXPECT_EQ(root.to_string(true), "PROJCS[\"x\",\n"
                                  "    GEOGCS[\"y\",\n"
                                  "        DATUM[\"z\",\n"
                                  "            SPHEROID[\"s\",1,2]],\n"
                                  "        PRIMEM[\"G\",0]],\n"
                                  "    UNIT[\"m\",1]]");
}

TEST(WktObject, QuotesNeverRestructureAText)
{
  // A name with a quote, escaped on the way in, reads back as the same single value.
  const std::string raw = "Tom\"s \"datum\"],EVIL[\"";
  wkt_object n;
  n.keyword = "DATUM";
  // add_value stores the text as given, so the caller has to double the quotes first. Otherwise
  // the quote after Tom would end the value, and the rest would be read as more structure.
  n.add_value(escape_quotes(raw));
  n.add_bare_value("1");
  const wkt_object back(n.to_string(false));
  ASSERT_EQ(back.child_count(), 1);
  const wkt_object& d = *back.first_child();
  EXPECT_EQ(d.child_count(), 0);
  ASSERT_EQ(d.value_count(), 2);
  // The tree keeps the doubled form; the raw name only appears after unescape_quotes.
  EXPECT_EQ(unescape_quotes(d.name()), raw);
  EXPECT_EQ(d == n, true);

  struct quote_case
  {
    const char* raw;
    const char* escaped;
  };
  // Each quote is doubled by itself, so two in a row become four, and unescaping turns each pair
  // back into one.
  const quote_case cases[] = {{"", ""}, {"\"", "\"\""}, {"a\"\"b", "a\"\"\"\"b"}, {"plain", "plain"}};
  for (const auto& c : cases)
  {
    EXPECT_EQ(escape_quotes(c.raw), c.escaped);
    EXPECT_EQ(unescape_quotes(c.escaped), c.raw);
  }
}

TEST(WktObject, TextHelpers)
{
  struct compact_case
  {
    const char* in;
    const char* out;
  };
  // Whitespace is removed only outside quotes. Single and double quotes both protect it, and a
  // quote of the other sort inside a quoted part is an ordinary character. Bytes beyond ASCII are
  // dropped.
  const compact_case compacts[] = {
      {" A [ \"a b\" , 'c d' ]\n", "A[\"a b\",'c d']"},
      {"\"it's here\" x", "\"it's here\"x"},
      {"'say \"hi there\"' y", "'say \"hi there\"'y"},
      {"G\xc3\xa9[1]", "G[1]"},
      {"\t\r\v\f", ""},
  };
  for (const auto& c : compacts)
    EXPECT_EQ(compact_wkt_text(c.in), c.out) << c.in;

  // The quoted parts are joined by underscores, and characters such as a space or hyphen become
  // one too: "WGS 84" and "D-1" give WGS_84_D_1. Unlike above, either quote sign ends a part. In
  // the third case the apostrophe closes after a, the double quote opens again before c, and b and
  // d fall outside.
  const compact_case idents[] = {
      {"GEOGCS[\"WGS 84\",DATUM[\"D-1\"]]", "WGS_84_D_1"},
      {"outside 'in side'", "in_side"},
      {"\"a'b\"c'd'", "a_c"},
      {"no quotes", ""},
      {"\"\xc3\xa9t\xc3\xa9\"", "t"},
  };
  for (const auto& c : idents)
    EXPECT_EQ(quoted_identifier(c.in), c.out) << c.in;

  struct int_case
  {
    const char* in;
    int out;
  };
  // A number too large for an int gives 0 here, whereas c_atoi clamps it to the limit.
  const int_case ints[] = {{"42", 42}, {"  -7x", -7}, {"+3", 3}, {"x1", 0}, {"", 0}, {"99999999999", 0}, {"+-1", 0}};
  for (const auto& c : ints)
    EXPECT_EQ(to_int_or_zero(c.in), c.out) << c.in;
}
