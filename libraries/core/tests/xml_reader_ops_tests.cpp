/*
 * Checks the reader's search helpers, which step forward through the document and leave the reader
 * on the node where they stopped. A reader never goes back, so within a test each call starts
 * where the previous one ended and the order of the calls matters. On malformed input these
 * helpers return a result instead of throwing.
 */
#include "libraries/core/XmlReader.h"

#include <gtest/gtest.h>

#include <sstream>

using Rux::xml::node_kind;
using Rux::xml::reader;

TEST(XmlReaderOps, FindElement)
{
    std::istringstream in("<r><a>1</a><p:b xmlns:p='urn:x'>2</p:b></r>");
    reader r(in);
    EXPECT_TRUE(r.find_element("b")); // matched by its local name
    EXPECT_EQ(r.namespace_uri(), "urn:x");
    // The only a lies behind the current position, so the search runs through the rest of the
    // input, as the check of the stream's end shows.
    EXPECT_FALSE(r.find_element("a")); // forward only
    EXPECT_TRUE(in.eof());
}

TEST(XmlReaderOps, ElementText)
{
    {
        std::istringstream in("<r><m>first<c>child</c>more</m></r>");
        reader r(in);
        ASSERT_TRUE(r.find_element("m"));
        // Collecting stops at the first child's start tag and leaves the reader there, so "more"
        // is not included.
        EXPECT_EQ(r.element_text(), "first");
        EXPECT_EQ(r.node_type(), node_kind::element);
        EXPECT_EQ(r.local_name(), "c");
    }
    {
        std::istringstream in("<r><e/><f>x</f></r>");
        reader r(in);
        ASSERT_TRUE(r.find_element("e"));
        EXPECT_EQ(r.element_text(), "");
        EXPECT_EQ(r.node_type(), node_kind::end_element);
        EXPECT_EQ(r.local_name(), "e");
    }
    {
        std::istringstream in("<r><t>line one\n  line two</t></r>");
        reader r(in);
        std::string out;
        EXPECT_TRUE(r.find_element_text("t", out));
        EXPECT_EQ(out, "line one\n  line two"); // the line break is the text's
        EXPECT_EQ(r.node_type(), node_kind::end_element);
    }
    {
        // after the end of input it still ends
        std::istringstream in("<r/>");
        reader r(in);
        while (r.read())
        {}
        EXPECT_EQ(r.element_text(), "");
    }
}

TEST(XmlReaderOps, AttributeValue)
{
    std::istringstream in("<r a='1' e=''/>");
    reader r(in);
    // A leftover value shows that a failed lookup clears the output.
    std::string out = "stale";
    EXPECT_FALSE(r.attribute_value("a", out)); // no node yet
    EXPECT_EQ(out, "");
    ASSERT_TRUE(r.read());
    EXPECT_TRUE(r.attribute_value("a", out));
    EXPECT_EQ(out, "1");
    // An empty value is reported just like a missing attribute.
    EXPECT_FALSE(r.attribute_value("e", out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(r.attribute_value("missing", out));
    EXPECT_EQ(out, "");
}

TEST(XmlReaderOps, NextElementStaysInsideTheRecord)
{
    std::istringstream in("<list><rec><a>1</a><b><c>2</c></b></rec><rec2/></list>");
    reader r(in);
    ASSERT_TRUE(r.find_element("rec"));
    // The record's own depth bounds the walk, which ends on its end tag with rec2 still unread.
    // The later call with the list's depth, 1, can then go on to rec2.
    const int d = r.depth();
    std::vector<std::string> seen;
    while (r.next_element(d))
        seen.push_back(r.local_name());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(r.node_type(), node_kind::end_element);
    EXPECT_EQ(r.local_name(), "rec");
    EXPECT_TRUE(r.next_element(1));
    EXPECT_EQ(r.local_name(), "rec2");
}

TEST(XmlReaderOps, NextTextElement)
{
    std::istringstream in("<r><e/><a> </a><b>x</b><c>y</c></r>");
    reader r(in);
    std::pair<std::string, std::string> out{"old", "old"};
    // Passes over e, which has no text, and a, which holds only a blank.
    ASSERT_TRUE(r.next_text_element(out));
    EXPECT_EQ(out.first, "b");
    EXPECT_EQ(out.second, "x");
    ASSERT_TRUE(r.next_text_element(out));
    EXPECT_EQ(out.first, "c");
    EXPECT_FALSE(r.next_text_element(out));
    EXPECT_EQ(out.first, "");
}

TEST(XmlReaderOps, MalformedInputNeverRaises)
{
    const char* doc = "<r><a>1</a><b x='1'>unterminated";
    {
        std::istringstream in(doc);
        reader r(in);
        EXPECT_FALSE(r.find_element("zzz"));
    }
    {
        std::istringstream in(doc);
        reader r(in);
        // The elements here reach depth 2 at most, so the bound of 5 fails at once and b is still
        // ahead for the next search.
        EXPECT_FALSE(r.next_element(5));
        std::string out;
        // the text collected up to the fault
        EXPECT_TRUE(r.find_element_text("b", out));
        EXPECT_EQ(out, "unterminated");
    }
    {
        std::istringstream in(doc);
        reader r(in);
        std::pair<std::string, std::string> out;
        EXPECT_TRUE(r.next_text_element(out));
        // b has text, but the input ends before its end tag. That counts as a failure here, while
        // find_element_text above accepts the partial text.
        EXPECT_FALSE(r.next_text_element(out));
    }
}
