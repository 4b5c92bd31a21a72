/*
 * Tests CMarkup from three sides: moving through a parsed document, accepting or refusing text,
 * and editing in place. Most checks start from one sample document and compare either exact output
 * bytes or the tree listing made by Walk. The edit tests also parse the edited text afresh and
 * expect the same listing, which shows that the positions kept during edits still match the text.
 */
#include "platform/kits/Markup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{

// Mixes both quote styles, CRLF line ends, a comment, entities and a CDATA section, so that an
// edit which rewrites more than its own bytes shows up in a comparison.
const char* kDoc = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                   "<!-- kept as written -->\r\n"
                   "<Root version='2'>\r\n"
                   "  <Item id=\"1\" name=\"a &amp; b\">first</Item>\r\n"
                   "  <Item id=\"2\"/>\r\n"
                   "  <Group>\r\n"
                   "    <Item id=\"3\">x &lt; y<![CDATA[ <raw> ]]></Item>\r\n"
                   "  </Group>\r\n"
                   "</Root>\r\n";

// Walks the whole tree and writes what the navigation sees.
std::string Walk(CMarkup& m)
{
    // The walk starts with ResetPos and so loses the caller's position; pass a copy where that
    // position still matters.
    std::string out;
    m.ResetPos();
    // A std::function, because the lambda has to call itself by name.
    std::function<void(int)> level = [&](int depth) {
        while (m.FindElem())
        {
            out += std::string(static_cast<std::size_t>(depth), ' ') + m.GetTagName().str() + " [" +
                   m.GetAttrib("id").str() + "] {" + m.GetData().str() + "}\n";
            // Leaf elements are entered too: the inner loop then finds nothing, and OutOfElem
            // returns to the leaf so that the search goes on with its next sibling.
            m.IntoElem();
            level(depth + 1);
            m.OutOfElem();
        }
    };
    level(0);
    return out;
}

} // namespace

TEST(Markup, Navigation)
{
    CMarkup m;
    ASSERT_TRUE(m.SetDoc(kDoc));
    EXPECT_TRUE(m.FindElem("Root"));
    EXPECT_EQ(m.GetAttrib("version"), "2");
    EXPECT_FALSE(m.FindElem("Root")); // only one root; position kept
    EXPECT_EQ(m.GetTagName(), "Root");
    EXPECT_TRUE(m.FindChildElem("Item"));
    EXPECT_EQ(m.GetChildAttrib("name"), "a & b");
    EXPECT_EQ(m.GetChildData(), "first");
    EXPECT_TRUE(m.FindChildElem("Item"));
    EXPECT_EQ(m.GetChildAttrib("id"), "2");
    EXPECT_EQ(m.GetChildData(), "");
    // Root has only two Item children; the third Item lies inside Group and is not a direct child.
    EXPECT_FALSE(m.FindChildElem("Item"));
    m.ResetChildPos();
    EXPECT_TRUE(m.FindChildElem("Group"));
    // Entering moves the main position to the selected child, so the tag name is now Group's.
    ASSERT_TRUE(m.IntoElem());
    EXPECT_EQ(m.GetTagName(), "Group");
    EXPECT_EQ(m.GetData(), ""); // has child elements
    // No child of Group is selected here, so this steps in front of its first child, and FindElem
    // then searches among Group's children.
    ASSERT_TRUE(m.IntoElem());
    EXPECT_FALSE(m.FindElem("Nothing"));
    ASSERT_TRUE(m.FindElem());
    // The entity is decoded, the CDATA content is taken literally, and the two runs are joined
    // into one string.
    EXPECT_EQ(m.GetData(), "x < y <raw> ");
    EXPECT_TRUE(m.OutOfElem());
    EXPECT_TRUE(m.OutOfElem());
    EXPECT_EQ(m.GetTagName(), "Root");
    // Root is at the top level, so there is nothing further to leave.
    EXPECT_FALSE(m.OutOfElem());
    EXPECT_EQ(Walk(m), "Root [] {}\n Item [1] {first}\n Item [2] {}\n Group [] {}\n  Item [3] {x < y <raw> }\n");
}

TEST(Markup, FindChildWithoutMainEntersTheFirstElement)
{
    CMarkup m(kDoc);
    // With no main position set, the search takes the root as the main element and looks among its
    // children.
    EXPECT_TRUE(m.FindChildElem("Group"));
    EXPECT_EQ(m.GetTagName(), "Root");
}

TEST(Markup, WellFormedness)
{
    struct Case
    {
        const char* doc;
        bool ok;
    };
    // The second row has a '>' inside a quoted entity value, so a scan that ends the DOCTYPE at
    // the first '>' would fail it. The refused rows include a prolog without a root, two roots,
    // mismatched quotes and two attributes without a space between them.
    const Case cases[] = {
        {"<a/>", true},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e \"x>\">]>\n<a b='1'>t</a>\n<!--c-->", true},
        {"", false},
        {"<?xml version=\"1.0\"?>\r\n", false},
        {"<a>", false},
        {"<a></b>", false},
        {"<a/><b/>", false},
        {"text<a/>", false},
        {"<a b=1/>", false},
        {"<a b='1\"/>", false},
        {"<a b='<'/>", false},
        {"<a><!-- open</a>", false},
        {"<a><![CDATA[ x </a>", false},
        {"<a c='1'd='2'/>", false},
        {"< a/>", false},
        {"<a><?pi</a>", false},
    };
    for (const auto& c : cases)
    {
        CMarkup m;
        EXPECT_EQ(m.SetDoc(c.doc), c.ok) << c.doc;
        // Refused text is still kept and returned unchanged, but navigation finds no element in
        // it.
        EXPECT_EQ(m.GetDoc(), c.doc);
        if (!c.ok)
        {
            EXPECT_FALSE(m.FindElem());
        }
    }
}

// A zero byte ends the text in either form: two names that differ only past
// one would otherwise load as two and be written back as one.
TEST(Markup, TextEndsAtAZeroByte)
{
    using namespace std::string_literals;
    struct Case
    {
        std::string doc;
        const char* kept;
        bool ok;
    };
    // The s suffix keeps the full length; as plain literals these texts would already end at the
    // zero byte when turned into strings.
    const Case cases[] = {
        {"<a/>\0<b/>"s, "<a/>", true},
        {"<a><b id='x\0y'/><b id='x\0z'/></a>"s, "<a><b id='x", false},
        {"\0<a/>"s, "", false},
    };
    for (const auto& c : cases)
    {
        CMarkup m;
        EXPECT_EQ(m.SetDoc(c.doc), c.ok) << c.kept;
        EXPECT_EQ(m.GetDocText(), c.kept);
        CMarkup same;
        EXPECT_EQ(same.SetDoc(c.doc.c_str()), c.ok) << c.kept;
    }
}

TEST(Markup, EditsChangeOnlyTheirBytes)
{
    CMarkup m(kDoc);
    ASSERT_TRUE(m.FindElem("Root"));
    ASSERT_TRUE(m.IntoElem());
    ASSERT_TRUE(m.FindElem("Item"));
    // Markup characters in the value are escaped on writing, as the expected text below shows.
    EXPECT_TRUE(m.SetAttrib("name", "<\"new\">"));
    EXPECT_TRUE(m.SetAttrib("extra", 42));
    EXPECT_TRUE(m.SetData("a & b"));
    ASSERT_TRUE(m.FindElem("Item"));
    // The empty-element tag has to be opened up into a start and an end tag to hold the text.
    EXPECT_TRUE(m.SetData("now filled"));
    // The new element goes in after the current one and becomes the main position, so the child
    // added next lands inside it.
    EXPECT_TRUE(m.AddElem("Added", "v"));
    EXPECT_TRUE(m.AddChildElem("Inner"));
    EXPECT_TRUE(m.SetChildAttrib("k", "it's"));
    ASSERT_TRUE(m.FindElem("Group"));
    EXPECT_TRUE(m.RemoveElem());
    // After a removal the position falls back to the preceding sibling.
    EXPECT_EQ(m.GetTagName(), "Added");
    EXPECT_TRUE(m.OutOfElem());
    EXPECT_TRUE(m.SetAttrib("version", "3"));
    EXPECT_FALSE(m.SetAttrib("bad name", "x"));
    EXPECT_FALSE(m.AddElem("Second")); // a second root
    // The single quotes around version survive the change of value. The two spaces before the
    // closing Root tag are Group's old indent: removal takes the element and its line end, but not
    // the blanks before it.
    EXPECT_EQ(m.GetDoc(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                          "<!-- kept as written -->\r\n"
                          "<Root version='3'>\r\n"
                          "  <Item id=\"1\" name=\"&lt;&quot;new&quot;&gt;\" extra=\"42\">a &amp; b</Item>\r\n"
                          "  <Item id=\"2\">now filled</Item>\r\n"
                          "<Added>v\r\n"
                          "<Inner k=\"it's\"/>\r\n"
                          "</Added>\r\n"
                          "  </Root>\r\n");
    // the edited text parses to what the positions saw
    const std::string before = Walk(m);
    CMarkup fresh(m.GetDoc());
    ASSERT_TRUE(fresh.IsWellFormed());
    EXPECT_EQ(Walk(fresh), before);
}

TEST(Markup, BuildsANewDocument)
{
    CMarkup m("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n");
    EXPECT_FALSE(m.IsWellFormed());
    EXPECT_TRUE(m.AddElem("Table"));
    EXPECT_TRUE(m.IsWellFormed());
    EXPECT_TRUE(m.IntoElem());
    EXPECT_TRUE(m.AddElem("Row", "1"));
    EXPECT_TRUE(m.AddElem("Row", "2"));
    // Row already holds the text 2, which stays in front of the new child.
    EXPECT_TRUE(m.AddChildElem("Cell", "c"));
    EXPECT_TRUE(m.AddChildElem("Cell"));
    EXPECT_EQ(m.GetDoc(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                          "<Table>\r\n<Row>1</Row>\r\n<Row>2\r\n<Cell>c</Cell>\r\n<Cell/>\r\n</Row>\r\n</Table>\r\n");
    CMarkup copy;
    EXPECT_TRUE(copy.SetDoc(m.GetDoc())); // a CString goes in as it came out
    EXPECT_EQ(copy.GetDoc(), m.GetDoc());
}

TEST(Markup, RandomEditsStayConsistentWithAFreshParse)
{
    // Fixed seeds make a failure repeatable; the assertion message names the seed and step.
    for (unsigned seed : {1u, 2u, 3u, 12345u})
    {
        std::mt19937 rng(seed);
        CMarkup m(kDoc);
        for (int step = 0; step < 300; ++step)
        {
            // Results are ignored on purpose, since many of these calls fail at the position
            // reached; only the agreement with a fresh parse counts.
            switch (rng() % 9)
            {
            case 0: m.FindElem(); break;
            case 1: m.FindChildElem(); break;
            case 2: m.IntoElem(); break;
            case 3: m.OutOfElem(); break;
            case 4: m.AddElem("N", (rng() % 2) ? "d&d" : nullptr); break;
            case 5: m.AddChildElem("C", (rng() % 2) ? "<c>" : nullptr); break;
            case 6: m.SetAttrib("id", static_cast<int>(rng() % 100)); break;
            case 7: m.SetData("t"); break;
            case 8:
                // Removal happens in about one step of 27, so additions outweigh it and the tree
                // can grow.
                if (rng() % 3 == 0)
                    m.RemoveElem();
                break;
            }
            if (step % 5 == 0)
            {
                CMarkup fresh(m.GetDoc());
                ASSERT_EQ(fresh.IsWellFormed(), m.IsWellFormed()) << m.GetDoc().str();
                if (!m.IsWellFormed())
                { // the root was removed; a new root can go in
                    ASSERT_TRUE(m.AddElem("Root"));
                    continue;
                }
                // Walk moves the position, so it runs on a copy and the random sequence continues
                // from where it was.
                CMarkup copy = m;
                ASSERT_EQ(Walk(copy), Walk(fresh)) << "seed " << seed << " step " << step;
            }
        }
    }
}
