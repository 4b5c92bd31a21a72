/*
 * Checks the tree that dom builds by reading an XML document to its end through a reader. Vertices
 * are numbered in document order with the root element at 0, and each holds one node, so a test
 * finds a vertex by name or number and then unpacks it as the node type it expects. The
 * constructor needs a reader that hasn't passed the root's start yet, and parse errors come out of
 * it as exceptions.
 */
#include "libraries/core/XmlDom.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Rux::xml;

namespace
{
// The stream and the reader end with this function, so the returned dom has to own its texts.
dom Build(const std::string& text)
{
    std::istringstream in(text);
    reader r(in);
    return dom(r);
}
} // namespace

TEST(XmlDom, ChildrenInDocumentOrder)
{
    dom d = Build("<?xml version=\"1.0\"?><!--before--><root><b>1</b><c>2</c><b>3</b></root><!--after-->");
    // root is 0, the first b is 1 with its text at 2, c is 3 with its text at 4, and the second b
    // is 5 with its text at 6. The declaration and the comments outside the root get no vertex.
    EXPECT_EQ(d.size(), 7u);
    EXPECT_EQ(d.root(), 0u);
    EXPECT_EQ(element_name(d.at(0)), "root");
    auto texts = d.child_texts(d.root());
    EXPECT_EQ(texts.size(), 2u);
    // Of two children with the same name, the first one's text is kept.
    EXPECT_EQ(texts["b"], "1");
    EXPECT_EQ(texts["c"], "2");
    EXPECT_EQ(d.find_child(d.root(), "b"), 1u);
    EXPECT_EQ(d.find_child(d.root(), "c"), 3u);
    EXPECT_FALSE(d.find_child(d.root(), "x"));
    EXPECT_EQ(text_of(d.at(2)), "1");
    EXPECT_THROW(text_of(d.at(0)), boost::bad_get);
    EXPECT_THROW(element_name(d.at(2)), boost::bad_get);
}

TEST(XmlDom, TextRunsAndSkippedNodes)
{
    dom d = Build("<r><m>one<i/>two</m><w>first\n second</w><k><!--c--><?p data?>t</k><e/></r>");
    auto m = d.find_child(0, "m");
    ASSERT_TRUE(m);
    // The element's own text runs are joined across the child between them.
    EXPECT_EQ(d.element_text(*m), "onetwo");
    auto w = d.find_child(0, "w");
    ASSERT_TRUE(w);
    // the line break inside the text is the text's: one text node keeps it
    EXPECT_EQ(d.children(*w).size(), 1u);
    EXPECT_EQ(d.element_text(*w), "first\n second");
    auto k = d.find_child(0, "k");
    ASSERT_TRUE(k);
    ASSERT_EQ(d.children(*k).size(), 3u);
    EXPECT_EQ(boost::get<comment_node>(d.at(d.children(*k)[0])).text, "c");
    EXPECT_EQ(boost::get<pi_node>(d.at(d.children(*k)[1])).data, "data");
    EXPECT_EQ(d.element_text(*k), "t");
    // Only child elements count here, and k has none despite its text.
    EXPECT_TRUE(d.child_texts(*k).empty());
    auto e = d.find_child(0, "e");
    ASSERT_TRUE(e);
    EXPECT_TRUE(d.children(*e).empty());
}

TEST(XmlDom, ElementAttributesAndNamespace)
{
    dom d = Build(R"(<r xmlns="urn:d" xmlns:q="urn:q" a="1" q:b="2"/>)");
    // Attributes are stored inside the element node and take no vertex.
    ASSERT_EQ(d.size(), 1u);
    const auto& e = boost::get<element_node>(d.at(0));
    EXPECT_EQ(e.name, "r");
    EXPECT_EQ(e.namespace_uri, "urn:d");
    // The two namespace declarations are not counted. A prefixed attribute is keyed by its
    // namespace URI, a bar and its local name.
    ASSERT_EQ(e.attributes.size(), 2u);
    EXPECT_EQ(e.attributes.at("a"), "1");
    EXPECT_EQ(e.attributes.at("urn:q|b"), "2");
    EXPECT_FALSE(d.find_child(0, "a"));
}

TEST(XmlDom, Failures)
{
    EXPECT_THROW(Build("<r><a></r>"), reader::parse_error);
    std::istringstream in("<r><a/></r>");
    reader r(in);
    // The dom then sees the root's end tag without its start, and so one end tag too many.
    ASSERT_TRUE(r.read()); // already past the root's start
    try
    {
        dom d(r);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "xml::dom: too many tags closed");
    }
}

TEST(XmlDom, ManyCommentsAndInstructions)
{
    // every new vertex grows the node tables while a child is linked
    std::string doc = "<r>";
    for (int i = 0; i < 300; ++i)
        doc += (i % 2) ? "<!--c-->" : "<?p d?>";
    doc += "</r>";
    dom d = Build(doc);
    // The root plus 300 children. Even steps add an instruction and odd ones a comment, so child 0
    // is an instruction and child 299 a comment.
    EXPECT_EQ(d.size(), 301u);
    EXPECT_EQ(d.children(0).size(), 300u);
    EXPECT_EQ(boost::get<pi_node>(d.at(d.children(0)[0])).data, "d");
    EXPECT_EQ(boost::get<comment_node>(d.at(d.children(0)[299])).text, "c");
}

// An element's text keeps every blank and line break inside it, however the
// parser hands it over in pieces; whitespace-only text between elements is no
// element's text. Both the reader's element_text and the document model.
TEST(XmlDom, TextKeepsItsBlanksAndLineBreaks)
{
    const std::string longText = std::string(1019, 'x') + "    \n  y";
    // In the case with b inside a, the expected text is empty: the blanks around b are dropped,
    // and "t" belongs to b.
    struct
    {
        std::string doc;
        std::string text; // of the element named "a"
    } const cases[] = {
        {"<a>A &amp; &quot;B</a>", "A & \"B"},
        {"<a>line one\nline two</a>", "line one\nline two"},
        {"<a>\n  x</a>", "\n  x"},
        {"<a> &amp;</a>", " &"},
        {"<a>x&#10; </a>", "x\n "},
        {"<r>\n  <a>v</a>\n</r>", "v"},
        {"<r><a>\n  <b>t</b>\n</a></r>", ""},
        {"<a>" + longText + "</a>", longText}, // pieces across the reader's input chunks
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.doc);
        std::istringstream in(c.doc);
        reader r(in);
        std::string text;
        r.find_element_text("a", text);
        EXPECT_EQ(text, c.text);
        dom d = Build(c.doc);
        // find_child looks only below the given vertex, so a root named "a" is handled separately.
        const auto a =
            element_name(d.at(d.root())) == "a" ? std::optional<dom::vertex>(d.root()) : d.find_child(d.root(), "a");
        ASSERT_TRUE(a);
        EXPECT_EQ(d.element_text(*a), c.text);
    }
}
