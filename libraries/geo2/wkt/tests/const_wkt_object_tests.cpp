/*
 * Parses WKT texts into const_wkt_object views and checks their structure, queries, ownership and
 * limits. The view stands for the list of top-level objects, so a test first reaches an object
 * through first_child, child or find and then asks that node for its values and children with the
 * same calls. One test puts the same questions to a wkt_object through const_wkt_object_interface,
 * so the two readers have to agree. Where nodes change owner, their addresses are compared as well
 * as their content.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "libraries/geo2/wkt/const_wkt_object.h"

using namespace Rux::geo2::wkt;

namespace
{

// Holds a UNIT at two depths, two PARAMETER objects and AUTHORITY objects at several levels, so a
// search of direct children and a search of the whole tree give different answers.
const char* const projcs =
    "PROJCS[\"ETRS89 / UTM zone 31N\",GEOGCS[\"ETRS89\",DATUM[\"European_Terrestrial_Reference_System_1989\","
    "SPHEROID[\"GRS 1980\",6378137,298.257222101,AUTHORITY[\"EPSG\",\"7019\"]],AUTHORITY[\"EPSG\",\"6258\"]],"
    "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]]],"
    "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"central_meridian\",3],PARAMETER[\"scale_factor\",0.9996],"
    "UNIT[\"metre\",1,AUTHORITY[\"EPSG\",\"9001\"]],AXIS[\"Easting\",EAST],AUTHORITY[\"EPSG\",\"25831\"]]";

} // namespace

TEST(ConstWktObject, StructureCases)
{
  struct view_case
  {
    const char* text;
    int top_level;
    const char* compact;
  };
  // The compact text is rebuilt from the nodes, not cut from the source: round brackets come back
  // square, and EPSG:1 comes back as three values. A value that follows a nested object is
  // dropped, so "y" after B[1] is gone. A stray close bracket ends the reading but keeps what came
  // before it, while an unclosed bracket leaves nothing.
  const view_case cases[] = {
      {"A[\"x\",B[1],\"y\"]", 1, "A[\"x\",B[1]]"},
      {"A[1]]B[2]", 1, "A[1]"},
      {"A[1],B[2]", 2, "A[1],B[2]"},
      {"A(1,\"x\")", 1, "A[1,\"x\"]"},
      {"A[1", 0, ""},
      {"", 0, ""},
      {"A[2005-06-01T00:00:00Z,EPSG:1]", 1, "A[2005-06-01T00:00:00Z,EPSG,:,1]"},
      {"A[\"a\"\"b\",\"\"]", 1, "A[\"a\"\"b\",\"\"]"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    const const_wkt_object view(c.text);
    // Holds for the refused text "A[1" too: the view is a list whatever it contains.
    EXPECT_TRUE(view.is_list());
    EXPECT_EQ(view.child_count(), c.top_level);
    EXPECT_EQ(view.to_string(false), c.compact);
  }
  const const_wkt_object a("A[\"x\",B[1],\"y\"]");
  const auto* node = a.first_child();
  ASSERT_NE(node, nullptr);
  // Only "x" counts; "y" stands after B[1].
  EXPECT_EQ(node->value_count(), 1);
  EXPECT_EQ(node->child_count(), 1);
  EXPECT_FALSE(node->is_list());
  EXPECT_EQ(const_wkt_object("A[1]]B[2]").status(), lexer_status::unmatched_close_bracket);
  const const_wkt_object unclosed("A[1");
  EXPECT_EQ(unclosed.status(), lexer_status::unclosed_bracket);
  EXPECT_EQ(unclosed.value_count(), 0);
  EXPECT_EQ(unclosed.find("A"), nullptr);
  EXPECT_EQ(unclosed.to_string(true), "");
}

TEST(ConstWktObject, Queries)
{
  const const_wkt_object view(projcs);
  const auto* p = view.first_child();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->keyword_is("PROJCS"));
  // Keywords are compared whole and untrimmed, so neither a prefix nor a leading space matches.
  EXPECT_FALSE(p->keyword_is("PROJ"));
  EXPECT_FALSE(p->keyword_is(" PROJCS"));
  EXPECT_TRUE(view.keyword_is(""));
  EXPECT_EQ(p->name(), "ETRS89 / UTM zone 31N");
  EXPECT_EQ(p->value(5), "");
  // PROJCS has a single value, its name, and an index past the end reads as zero instead of
  // failing.
  EXPECT_EQ(p->value_as_int(5), 0);
  // Pre-order: the unit inside GEOGCS comes before the projected one.
  EXPECT_EQ(view.find("UNIT")->name(), "degree");
  // child looks at direct children only, so it passes over the degree unit within GEOGCS. The
  // view's one direct child is PROJCS, hence the null on the next line.
  EXPECT_EQ(p->child("UNIT")->name(), "metre");
  EXPECT_EQ(view.child("UNIT"), nullptr);
  // find_named compares the name, which is value 0; the number is therefore at index 1.
  EXPECT_EQ(view.find_named("PARAMETER", "scale_factor")->value_as_double(1), 0.9996);
  EXPECT_EQ(view.find_named("PARAMETER", "false_easting"), nullptr);
  // The match may be on a value other than the name: 25831 and 3 are both at index 1 of their
  // objects.
  EXPECT_EQ(p->child_with_value("AUTHORITY", "25831")->value_as_int(1), 25831);
  EXPECT_EQ(p->child_with_value("PARAMETER", "3")->name(), "central_meridian");
  // The search starts with the node itself, not with its children.
  EXPECT_EQ(p->find("PROJCS"), p);
  EXPECT_TRUE(view.find("AXIS")->has_value("EAST"));

  const const_wkt_object empty_value("A[\"\"] B[\"b\"]");
  EXPECT_TRUE(empty_value.child("A")->has_value(""));
  EXPECT_FALSE(empty_value.child("B")->has_value(""));
  EXPECT_EQ(empty_value.child("B")->child_with_value("C", ""), nullptr);
  EXPECT_EQ(const_wkt_object("A[]").first_child()->name(), "");

  // Children in text order through the list.
  std::vector<std::string> keywords;
  for (const auto& c : p->children())
    keywords.emplace_back(c.keyword_text());
  EXPECT_EQ(keywords,
            (std::vector<std::string>{"GEOGCS", "PROJECTION", "PARAMETER", "PARAMETER", "UNIT", "AXIS", "AUTHORITY"}));
}

// A view and the mutable tree over the same text answer alike through the shared interface.
TEST(ConstWktObject, AgreesWithTheTree)
{
  const char* texts[] = {projcs, "A[1],B[\"x\",C[NORTH,-1.5e3]]", "COMPD_CS[\"c\",VERT_CS[\"v\"],GEOGCS[\"g\"]]"};
  for (const char* text : texts)
  {
    SCOPED_TRACE(text);
    const const_wkt_object view(text);
    const wkt_object tree(text);
    EXPECT_EQ(view.to_wkt_object(), tree);
    EXPECT_EQ(view.to_string(false), tree.to_string(false));
    EXPECT_EQ(view.to_string(true), tree.to_string(true));
    const const_wkt_object_interface& a = view;
    const const_wkt_object_interface& b = tree;
    for (const char* k : {"UNIT", "AUTHORITY", "C", "VERT_CS", "NONE"})
    {
      const auto* x = a.find(k);
      const auto* y = b.find(k);
      // Stops the test if only one side found the keyword, since both pointers are read below.
      // When both are null, as for NONE, there is nothing left to compare.
      ASSERT_EQ(x == nullptr, y == nullptr) << k;
      if (!x)
        continue;
      EXPECT_EQ(x->name(), y->name());
      EXPECT_EQ(x->value_count(), y->value_count());
      EXPECT_EQ(x->child_count(), y->child_count());
      for (int i = 0; i < x->value_count(); ++i)
      {
        EXPECT_EQ(x->value(i), y->value(i));
        // Run on words and names as well, so the two readers must also agree on what a value that
        // is no number converts to.
        EXPECT_EQ(x->value_as_double(i), y->value_as_double(i));
      }
    }
  }
}

TEST(ConstWktObject, CopyMoveSwapKeepNodesValid)
{
  const_wkt_object a(projcs);
  const auto* spheroid = a.find("SPHEROID");
  const_wkt_object b(std::move(a));
  EXPECT_EQ(b.find("SPHEROID"), spheroid); // the nodes moved with their owner
  EXPECT_EQ(spheroid->value_as_double(1), 6378137.0);
  // A moved-from view can still be queried and is an empty list.
  EXPECT_EQ(a.child_count(), 0);

  const_wkt_object c("X[1]");
  const auto* x = c.first_child();
  // Swapping exchanges the nodes without rebuilding them: the pointers taken earlier stay valid,
  // but each is now found through the other view.
  swap(b, c);
  EXPECT_EQ(c.find("SPHEROID"), spheroid);
  EXPECT_EQ(b.first_child(), x);
  EXPECT_EQ(b.to_string(false), "X[1]");
  EXPECT_EQ(c.child_count(), 1);

  const const_wkt_object copy(c);
  // A copy has nodes of its own, so the address differs while the content compares equal.
  EXPECT_NE(copy.find("SPHEROID"), spheroid);
  EXPECT_TRUE(copy == c);
  EXPECT_EQ(copy.to_string(true), c.to_string(true));

  b = c;
  EXPECT_TRUE(b == c);
  // Gives c new content to show that b does not share its nodes. The pointer spheroid belonged to
  // the old content of c and is not used from here on.
  c = const_wkt_object("Y[2]");
  EXPECT_EQ(b.find("SPHEROID")->name(), "GRS 1980");
  EXPECT_EQ(c.to_string(false), "Y[2]");

  // The copy made by the temporary lives on after the source is gone.
  const_wkt_object d;
  {
    const std::string text = "A[\"short lived\"]";
    d = const_wkt_object(text);
  }
  EXPECT_EQ(d.first_child()->name(), "short lived");
}

TEST(ConstWktObject, Equality)
{
  struct eq_case
  {
    const char* a;
    const char* b;
    bool equal;
  };
  // Bracket style and spacing do not count, but the spelling of a number, the quoting of a value
  // and the order of children do: 1 differs from 1.0 and from "1".
  const eq_case cases[] = {
      {"A[1,\"x\"]", "A(1, \"x\")", true},     {"A[1]", "A[1.0]", false},    {"A[1]", "A[\"1\"]", false},
      {"A[B[1],C[2]]", "A[C[2],B[1]]", false}, {"A[1],B[2]", "A[1]", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(const_wkt_object(c.a) == const_wkt_object(c.b), c.equal) << c.a << " / " << c.b;
}

TEST(ConstWktObject, DeepAndHostileTexts)
{
  std::string deep;
  for (int i = 0; i < 400; ++i)
    deep += "A[";
  deep += std::string(400, ']');
  const const_wkt_object ok(deep);
  // count takes in nested objects at every depth, so the single chain of 400 gives 400.
  EXPECT_EQ(ok.to_wkt_object().count("A"), 400);

  std::string too_deep;
  for (int i = 0; i < 100000; ++i)
    too_deep += "A[";
  too_deep += std::string(100000, ']');
  const const_wkt_object refused(too_deep);
  EXPECT_EQ(refused.status(), lexer_status::too_deep);
  EXPECT_EQ(refused.child_count(), 0);
  // The constructor has no result to return, so a refused text shows as a tree without children;
  // parse reports the same refusal as false.
  EXPECT_EQ(wkt_object(too_deep).child_count(), 0);
  wkt_object tree;
  EXPECT_FALSE(tree.parse(too_deep));
}
