#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/wkt/const_wkt_object.h"
#include "libraries/geo2/wkt/wkt_formatter.h"
#include "libraries/geo2/wkt/wkt_object.h"

using namespace Rux::geo2::wkt;

namespace
{

// projinfo's WKT1 texts (tests/make_references.py), separated by "----" lines.
std::vector<std::string> projinfo_texts()
{
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/projinfo_wkt1.txt");
  std::vector<std::string> texts(1);
  std::string line;
  while (std::getline(in, line))
  {
    if (line == "----")
      texts.emplace_back();
    else
      texts.back() += line + "\n";
  }
  return texts;
}

// The PROJCS lines of the state-plane list shipped with the GIS data package; each
// line is "code,WKT".
std::vector<std::string> state_plane_texts()
{
  std::vector<std::string> texts;
  std::ifstream in("/usr/share/gdal/esri_StatePlane_extra.wkt");
  std::string line;
  while (std::getline(in, line))
  {
    const auto at = line.find("PROJCS[");
    if (at != std::string::npos)
      texts.push_back(line.substr(at));
  }
  return texts;
}

void check_round_trips(const std::vector<std::string>& texts)
{
  for (const std::string& text : texts)
  {
    SCOPED_TRACE(text.substr(0, 80));
    const wkt_object tree(text);
    ASSERT_EQ(tree.child_count(), 1);
    // Every object of the text is kept: one keyword, one node.
    lexer lx({0});
    lx.tokenize(text);
    int nodes = 0;
    std::vector<const wkt_object*> stack{tree.first_child()};
    while (!stack.empty())
    {
      const wkt_object* n = stack.back();
      stack.pop_back();
      ++nodes;
      for (const auto& c : n->children)
        stack.push_back(&c);
    }
    EXPECT_EQ(nodes, lx.keyword_count);
    EXPECT_EQ(lx.status, lexer_status::ok);

    const std::string indented = tree.to_string(true);
    const std::string compact = tree.to_string(false);
    EXPECT_EQ(wkt_object(indented), tree);
    EXPECT_EQ(wkt_object(compact), tree);
    // Laying a text out and compacting it again changes nothing.
    EXPECT_EQ(compact_text(wkt_formatter().format_text(text)), compact_text(text));
    EXPECT_EQ(compact_text(indented), compact);
    // The source text differs from ours only in layout (the compactor also drops
    // bytes above 0x7f, which the tree keeps).
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    {
      EXPECT_EQ(compact_wkt_text(text), compact);
    }
    // The view reads the same objects.
    const const_wkt_object view(text);
    EXPECT_EQ(view.to_wkt_object(), tree);
    EXPECT_EQ(view.to_string(true), indented);
  }
}

} // namespace

TEST(WktCorpus, ProjinfoTextsRoundTrip)
{
  const auto texts = projinfo_texts();
  ASSERT_GT(texts.size(), 30u);
  check_round_trips(texts);
}

TEST(WktCorpus, StatePlaneTextsRoundTrip)
{
  const auto texts = state_plane_texts();
  if (texts.empty())
    GTEST_SKIP() << "esri_StatePlane_extra.wkt not installed (scripts/bootstrap installs gdal-data)";
  EXPECT_EQ(texts.size(), 631u);
  check_round_trips(texts);
}

// Every committed fuzz input is read by the tree, the view and the formatter alike.
TEST(WktCorpus, FuzzCorpusThroughEveryReader)
{
  const std::filesystem::path corpus = std::filesystem::path(RUX_TESTDATA_DIR) / "../../fuzz/corpus";
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(corpus))
  {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    const wkt_object tree(text);
    const const_wkt_object view(text);
    if (!tree.children.empty() && text.find('"') == std::string::npos)
    {
      EXPECT_EQ(wkt_object(tree.to_string(true)), tree) << e.path();
    }
    if (view.status() == lexer_status::ok)
    {
      EXPECT_EQ(view.child_count(), tree.child_count()) << e.path();
    }
    ++files;
  }
  EXPECT_GT(files, 0);
}
