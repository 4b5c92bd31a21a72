/*
 * Checks the pull reader one node at a time: kinds, depths, names, values, the attribute cursor
 * and errors. Each call of read moves to the next node, which the other methods then describe; it
 * returns false after the end of a well-formed document and throws parse_error on a malformed one.
 * One test writes the nodes out as text and compares them with the output of a Python script that
 * uses its own parser, so both must use the same format to the byte. The remaining tests parse
 * strings held in memory.
 */
#include "libraries/core/XmlReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using Rux::xml::node_kind;
using Rux::xml::reader;

namespace
{

// Keeps each node of the stream on a single line. The backslash is escaped as well, so that a line
// break, written as a backslash and n, can't be confused with those two characters in the text.
std::string Esc(const std::string& s)
{
    std::string r;
    for (char c : s)
    {
        switch (c)
        {
        case '\\': r += "\\\\"; break;
        case '\n': r += "\\n"; break;
        case '\r': r += "\\r"; break;
        case '\t': r += "\\t"; break;
        default: r += c;
        }
    }
    return r;
}

// The node stream in the format of the reference script.
std::string NodeStream(std::istream& in)
{
    std::ostringstream out;
    reader r(in);
    try
    {
        while (r.read())
        {
            const int kind = static_cast<int>(r.node_type());
            switch (r.node_type())
            {
            // Such a step depends on how the input is cut into chunks, not on the document, so it
            // leaves no line, not even the newline below.
            case node_kind::none: continue;
            case node_kind::element: {
                // Written before the attribute loop, because name() and value() speak of the
                // attribute once the cursor is on one.
                out << kind << ' ' << r.depth() << ' ' << Esc(r.name()) << " | ";
                for (int i = 0; i < r.attribute_count(); ++i)
                {
                    if (i)
                        out << ' ';
                    r.move_to_attribute(i);
                    out << Esc(r.name()) << '=' << Esc(r.value());
                }
                // Puts the cursor back on the element after the attributes have been visited.
                r.move_to_element();
                break;
            }
            case node_kind::end_element: out << kind << ' ' << r.depth() << ' ' << Esc(r.name()) << " |"; break;
            default: out << kind << ' ' << r.depth() << ' ' << Esc(r.local_name()) << ' ' << Esc(r.value());
            }
            out << '\n';
        }
    }
    catch (const reader::parse_error&)
    {
        // The nodes read before the fault stay in the stream, so a malformed file is compared up
        // to that point too.
        out << "ERROR\n";
    }
    return out.str();
}

// Returns what the command printed, or an empty string if it couldn't be started or ended with a
// nonzero status. Callers therefore take empty output as failure.
std::string RunCommand(const std::string& command)
{
    std::string result;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return result;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        result.append(buf, n);
    if (pclose(p) != 0)
        return {};
    return result;
}

const std::string kXmlDir = std::string(RUX_TESTDATA_DIR) + "/xml/";

} // namespace

TEST(XmlReader, NodeStreamMatchesIndependentParser)
{
    // Without Python there is nothing to compare with, so the test is skipped rather than failed.
    // The import is tried because the script depends on that parser.
    if (RunCommand("python3 -c 'import xml.parsers.expat' && echo ok") != "ok\n")
        GTEST_SKIP() << "python3 with expat is not available";
    for (const char* name : {"namespaces.xml", "chunks.xml", "malformed_tail.xml"})
    {
        SCOPED_TRACE(name);
        const std::string path = kXmlDir + name;
        // The single quotes keep a path with spaces together as one shell argument.
        std::string expected = RunCommand("python3 '" + kXmlDir + "xml_nodes_reference.py' '" + path + "'");
        // Stops here if the script failed, since the comparison would then say nothing about the
        // reader.
        ASSERT_FALSE(expected.empty());
        // Binary mode passes the file's line endings to the parser unchanged.
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in);
        EXPECT_EQ(NodeStream(in), expected);
    }
}

TEST(XmlReader, EmptyElementGivesStartAndSynthesisedEnd)
{
    std::istringstream in("<a/>");
    reader r(in);
    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.node_type(), node_kind::element);
    EXPECT_EQ(r.local_name(), "a");
    // The depth counts the element just opened, so the root's start is at 1 and its end at 0.
    EXPECT_EQ(r.depth(), 1);
    const auto before = in.tellg();
    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.node_type(), node_kind::end_element);
    EXPECT_EQ(r.local_name(), "a");
    EXPECT_EQ(r.depth(), 0);
    EXPECT_EQ(in.tellg(), before); // the parser was not fed
    EXPECT_FALSE(r.read());
}

TEST(XmlReader, AttributeCursor)
{
    std::istringstream in(R"(<e x="1" y="2"><f/></e>)");
    reader r(in);
    ASSERT_TRUE(r.read());
    ASSERT_EQ(r.node_type(), node_kind::element);
    EXPECT_TRUE(r.has_attributes());
    EXPECT_EQ(r.attribute_count(), 2);
    EXPECT_EQ(r.get_attribute(0), "1");
    EXPECT_EQ(r.get_attribute("y"), "2");
    // Attribute indexes start at 0, so 2 is one past the end.
    EXPECT_THROW(r.get_attribute(2), reader::attribute_out_of_range);
    try
    {
        // A missing name throws the same exception as a bad index, with the same message about an
        // index.
        r.get_attribute("missing");
        FAIL();
    }
    catch (const reader::attribute_out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "xml::reader::get_attribute: index out of range");
    }
    EXPECT_EQ(r.node_type(), node_kind::element);

    ASSERT_TRUE(r.move_to_attribute(1));
    EXPECT_EQ(r.node_type(), node_kind::attribute);
    EXPECT_EQ(r.local_name(), "y");
    EXPECT_EQ(r.value(), "2");
    EXPECT_TRUE(r.has_value());
    // a lookup by name leaves the cursor where it was
    EXPECT_EQ(r.get_attribute("x"), "1");
    EXPECT_EQ(r.local_name(), "y");
    // The cursor stays on the last attribute when there is no next one. The first move_to_element
    // therefore returns true, and the second returns false because the reader is on the element
    // already.
    EXPECT_FALSE(r.move_to_next_attribute());
    EXPECT_TRUE(r.move_to_element());
    EXPECT_EQ(r.node_type(), node_kind::element);
    EXPECT_FALSE(r.move_to_element());
    // Moving to a bad index returns false and stays on the element, where get_attribute throws.
    EXPECT_FALSE(r.move_to_attribute(2));
    EXPECT_EQ(r.node_type(), node_kind::element);

    ASSERT_TRUE(r.move_to_first_attribute());
    EXPECT_EQ(r.local_name(), "x");
    EXPECT_TRUE(r.move_to_next_attribute());
    EXPECT_EQ(r.local_name(), "y");
    EXPECT_TRUE(r.move_to_attribute(std::string("x")));
    EXPECT_EQ(r.value(), "1");
    EXPECT_FALSE(r.move_to_attribute(std::string("z")));

    ASSERT_TRUE(r.read()); // <f/> start: its attribute list is empty
    EXPECT_EQ(r.attribute_count(), 0);
    EXPECT_FALSE(r.has_attributes());
    EXPECT_FALSE(r.move_to_first_attribute());
    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.node_type(), node_kind::end_element);
    EXPECT_EQ(r.attribute_count(), 0);
    // An end element has no attributes, so even index 0 is out of range.
    EXPECT_THROW(r.get_attribute(0), reader::attribute_out_of_range);
}

TEST(XmlReader, AttributesSurviveResumingTheParser)
{
    // Attribute texts are the reader's own copies; stepping on must not
    // leave them pointing into parser memory that the next chunk reuses.
    std::string doc = "<r>";
    // Enough elements, about 4 KB in total, to make the reader fetch input repeatedly. The running
    // number in each value would expose text left over from another element.
    for (int i = 0; i < 200; ++i)
        doc += "<e k=\"value" + std::to_string(i) + "\">t</e>";
    doc += "</r>";
    std::istringstream in(doc);
    reader r(in);
    int seen = 0;
    while (r.read())
    {
        if (r.node_type() == node_kind::element && r.local_name() == "e")
        {
            EXPECT_EQ(r.get_attribute("k"), "value" + std::to_string(seen));
            ++seen;
        }
    }
    // Without this count the test would also pass if the loop never met an e.
    EXPECT_EQ(seen, 200);
}

TEST(XmlReader, TextAndWhitespaceKinds)
{
    // The characters alone decide between text and whitespace: a CDATA section holding only blanks
    // is whitespace too.
    struct Case
    {
        const char* doc;
        node_kind kind;
        const char* value;
    };
    const Case cases[] = {
        {"<a> \t </a>", node_kind::whitespace, " \t "},
        {"<a> x </a>", node_kind::text, " x "},
        {"<a><![CDATA[ <b> ]]></a>", node_kind::text, " <b> "},
        {"<a><![CDATA[  ]]></a>", node_kind::whitespace, "  "},
        {"<a><!--c--></a>", node_kind::comment, "c"},
        {"<a><?t d?></a>", node_kind::processing_instruction, "d"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.doc);
        std::istringstream in(c.doc);
        reader r(in);
        // Steps over the start tag to the first node inside it, which sits at the depth of the
        // enclosing element, 1.
        do
        {
            ASSERT_TRUE(r.read());
        } while (r.node_type() == node_kind::element || r.node_type() == node_kind::none);
        EXPECT_EQ(r.node_type(), c.kind);
        EXPECT_EQ(r.value(), c.value);
        EXPECT_EQ(r.depth(), 1);
    }
}

TEST(XmlReader, NamespacedElementAndDeclaration)
{
    std::istringstream in(R"(<?xml version="1.0" encoding="UTF-8"?><p:e xmlns:p="urn:u" a="1"/>)");
    reader r(in);
    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.node_type(), node_kind::xml_declaration);
    EXPECT_EQ(r.local_name(), "xml");
    EXPECT_EQ(r.name(), "xml");
    // The declaration's attributes come as one piece of text in the value.
    EXPECT_EQ(r.value(), "version=\"1.0\" encoding=\"UTF-8\"");
    EXPECT_TRUE(r.has_value());
    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.node_type(), node_kind::element);
    EXPECT_EQ(r.local_name(), "e");
    EXPECT_EQ(r.namespace_uri(), "urn:u");
    // The full name joins the namespace URI and the local name with a colon; the prefix p doesn't
    // appear in it.
    EXPECT_EQ(r.name(), "urn:u:e");
    EXPECT_EQ(r.attribute_count(), 1); // the declaration is not an attribute
    EXPECT_EQ(r.lookup_namespace("p"), "urn:u");
    // The xml prefix is bound by the XML namespace standard, so it resolves without a declaration
    // in the document.
    EXPECT_EQ(r.lookup_namespace("xml"), "http://www.w3.org/XML/1998/namespace");
}

TEST(XmlReader, StepWithoutACompleteNodeGivesNone)
{
    // The start tag of elem spans three chunks: feeding the middle one
    // completes no node.
    const std::string attr(3000, 'v');
    std::istringstream in("<root><elem attr=\"" + attr + "\"/></root>");
    reader r(in);
    std::vector<node_kind> kinds;
    while (r.read())
    {
        kinds.push_back(r.node_type());
        if (r.node_type() == node_kind::element && r.local_name() == "elem")
        {
            EXPECT_EQ(r.get_attribute("attr"), attr);
        }
    }
    // The start of root, the step that completed nothing, the start of elem, then the ends of elem
    // and root. Code that loops over read has to be ready for none in the middle of a document.
    EXPECT_EQ(kinds, (std::vector<node_kind>{node_kind::element, node_kind::none, node_kind::element,
                                             node_kind::end_element, node_kind::end_element}));
}

TEST(XmlReader, ParseErrors)
{
    struct Case
    {
        const char* doc;
        int line;
    };
    const Case cases[] = {
        {"", 1},
        {"<a>\n<b>\n", 3},
        {"<a><x:b/></a>", 1}, // unbound prefix
        {"<a></b>", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.doc);
        std::istringstream in(c.doc);
        reader r(in);
        try
        {
            // Nodes ahead of the fault are still delivered, so the loop reads on until the
            // exception comes.
            while (r.read())
            {}
            FAIL() << "no error";
        }
        catch (const reader::parse_error& e)
        {
            EXPECT_STREQ(e.what(), "xml parse error");
            EXPECT_EQ(e.line, c.line);
        }
    }
}

TEST(XmlReader, NoExternalEntitiesAreLoaded)
{
    std::string secret = std::string(RUX_TESTDATA_DIR) + "/xml/namespaces.xml";
    // The entity names a local file that is there to be loaded, as another test opens it. read
    // still has to reach the end without throwing, and the phrase looked for must not turn up in
    // the text.
    std::istringstream in("<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret + "\">]><r>&x;</r>");
    reader r(in);
    std::string text;
    while (r.read())
        if (r.node_type() == node_kind::text)
            text += r.value();
    EXPECT_EQ(text.find("leading comment"), std::string::npos);
}

TEST(XmlReader, SkipToText)
{
    std::istringstream in("<a><b/> <c>word</c></a>");
    reader r(in);
    // Passes b, the blank after it and the start of c; whitespace doesn't count as text.
    EXPECT_EQ(r.skip_to_text(), node_kind::text);
    EXPECT_EQ(r.value(), "word");
    EXPECT_EQ(r.skip_to_text(), node_kind::text); // already on text: no move
    EXPECT_EQ(r.value(), "word");
    // Needed to leave the word, since skip_to_text stays on a text node. Only end tags follow, so
    // the next search runs out of input and gives none.
    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.skip_to_text(), node_kind::none);
}
