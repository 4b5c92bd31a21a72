/*
 * Checks CXMLSettings mostly through pairs of writes and reads, and compares the serialised text
 * where the exact element form matters. The in-memory tests start from a fresh document, address
 * values by section path and name, and look at both the return flag and what comes back. The tests
 * that need files run in a fixture with its own temporary directory, where documents are saved,
 * reloaded and partly handed to python3 as an outside parser. ParseTyped and ChangeType are also
 * called directly, without a document.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "libraries/core/XMLSettings.h"
#include "platform/mfc/Exception.h"

namespace
{
namespace fs = std::filesystem;
using namespace Rux::SettingsXml;

std::string Xml(CXMLSettings& doc)
{
    CString text;
    EXPECT_TRUE(doc.GetXml(text));
    return text.str();
}

class XmlSettingsFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name together keep parallel test processes, and tests within
        // one process, from sharing a directory.
        dir = fs::temp_directory_path() / ("xmlsettings_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST(XmlSettings, WritingCreatesTheSectionChainWithDataTypes)
{
    CXMLSettings doc;
    ASSERT_TRUE(doc.WriteValue("A/B", "Count", Variant::Int(VT_INT, 5)));
    EXPECT_NE(std::string::npos,
              Xml(doc).find("<settings xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" version=\"1.0\"><A><B>"
                            "<Count dt:dt=\"int\">5</Count></B></A></settings>"));
    Variant v;
    ASSERT_TRUE(doc.ReadValue("A/B", "Count", v, false));
    // The type name "int" reads back as VT_I4, so a value written as VT_INT does not return with
    // the tag it was written with.
    EXPECT_EQ(VT_I4, v.vt);
    EXPECT_EQ(5, v.integer);
}

TEST(XmlSettings, NamesAreSanitisedPartByPart)
{
    // A path is split at slashes and empty parts are dropped, so "//a//b/" gives a and b. A part
    // that starts with a digit, hyphen or dot gets an underscore in front, which turns ".." into a
    // plain name instead of a step upwards. Spaces and colons become underscores, and the two
    // UTF-8 bytes of the accented letter become a single one.
    struct Case
    {
        const char* text;
        std::vector<std::string> parts;
    } cases[] = {
        {"Number of Displays", {"Number_of_Displays"}},
        {"Displays/Display 1", {"Displays", "Display_1"}},
        {"2nd value", {"_2nd_value"}},
        {"a/1/-x/.y", {"a", "_1", "_-x", "_.y"}},
        {"..", {"_.."}},
        {"a/../../x", {"a", "_..", "_..", "x"}},
        {"//a//b/", {"a", "b"}},
        {"ns:name", {"ns_name"}},
        {"Caf\xC3\xA9", {"Caf_"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> parts;
        EXPECT_TRUE(CXMLSettings::SanitizePath(c.text, parts)) << c.text;
        EXPECT_EQ(c.parts, parts) << c.text;
    }
    std::vector<std::string> parts;
    for (const char* bad : {"", "/", "a\\b", "//"})
        EXPECT_FALSE(CXMLSettings::SanitizePath(bad, parts)) << bad;

    CXMLSettings doc;
    // Names are rewritten in the same way on write and on read, so the caller keeps using "2nd
    // value" while the element is called _2nd_value.
    ASSERT_TRUE(doc.WriteString("S", "2nd value", "x"));
    CString text;
    EXPECT_TRUE(doc.ReadString("S", "2nd value", text));
    EXPECT_EQ(CString("x"), text);
    EXPECT_NE(std::string::npos, Xml(doc).find("<_2nd_value>x</_2nd_value>"));
    EXPECT_FALSE(doc.WriteString("S", "a\\b", "x"));
    EXPECT_FALSE(doc.WriteString("S", "", "x"));
}

TEST(XmlSettings, PathsNeverLeaveTheirSectionNorReachTheRoot)
{
    CXMLSettings doc;
    doc.WriteString("Keep", "v", "1");
    doc.WriteString("Sec", "v", "2");
    // The middle part becomes "_..", so this asks for Sec/_../Keep, which does not exist, and
    // neither Sec nor Keep is touched.
    doc.DeleteSection("Sec/../Keep");
    doc.DeleteSection("..");
    doc.DeleteSection("");
    doc.DeleteSection("/");
    CString v;
    EXPECT_TRUE(doc.ReadString("Keep", "v", v));
    EXPECT_TRUE(doc.ReadString("Sec", "v", v));
    // Slashes in a value name add levels below the section, so this lands in Sec/_../_../escape,
    // where the next read finds it.
    doc.WriteString("Sec", "../../escape", "x");
    EXPECT_TRUE(doc.ReadString("Sec/_../_..", "escape", v));
    EXPECT_FALSE(doc.ReadString("", "escape", v));
    doc.DeleteSection("Sec");
    EXPECT_FALSE(doc.ReadString("Sec", "v", v));
    EXPECT_TRUE(doc.ReadString("Keep", "v", v));
}

TEST(XmlSettings, ReadsCreateNothing)
{
    CXMLSettings doc;
    CString text;
    Variant v;
    EXPECT_FALSE(doc.ReadString("A", "b", text));
    EXPECT_FALSE(doc.ReadValue("A", "b", v, false));
    std::vector<CString> list;
    EXPECT_FALSE(doc.ReadSection("A", list));
    EXPECT_EQ(nullptr, doc.GetDocument()->Root());

    doc.WriteString("A", "x", "1");
    EXPECT_FALSE(doc.ReadString("A/B", "c", text));
    EXPECT_EQ(nullptr, doc.GetDocument()->Root()->FirstChild("A")->FirstChild("B"));
}

TEST(XmlSettings, TypedValuesRoundTripAndBadTextFails)
{
    // VT_UINT shares the name "ui4" with VT_UI4. The bytes 0, 1, 2 and 255 encode as AAEC and
    // /w==, because the last group holds a single byte.
    struct Case
    {
        Variant value;
        const char* text;
        const char* type;
    } cases[] = {
        {Variant::Bool(true), "1", "Boolean"},
        {Variant::Bool(false), "0", "Boolean"},
        {Variant::Int(VT_I1, -128), "-128", "i1"},
        {Variant::Int(VT_UI1, 255), "255", "ui1"},
        {Variant::Int(VT_UI2, 65535), "65535", "ui2"},
        {Variant::Int(VT_I4, -2147483648LL), "-2147483648", "i4"},
        {Variant::Int(VT_UI4, 4294967295LL), "4294967295", "ui4"},
        {Variant::Int(VT_UINT, 7), "7", "ui4"},
        {Variant::Real(VT_R8, 0.1), "0.1", "r8"},
        {Variant::Real(VT_R4, 1.5f), "1.5", "r4"},
        {Variant::Real(VT_R8, -1e300), "-1e+300", "r8"},
        {Variant::Bytes({0, 1, 2, 0xFF}), "AAEC/w==", "bin.base64"},
        {Variant::Bytes({}), "", "bin.base64"},
    };
    for (const Case& c : cases)
    {
        CXMLSettings doc;
        ASSERT_TRUE(doc.WriteValue("S", "v", c.value)) << c.text;
        std::string xml = Xml(doc);
        // For an empty value the search stops after the type attribute, since an element without
        // content can be closed in more than one way.
        EXPECT_NE(std::string::npos,
                  xml.find(std::string("<v dt:dt=\"") + c.type + "\"" + (*c.text ? ">" + std::string(c.text) : "")))
            << xml;
        Variant back;
        ASSERT_TRUE(doc.ReadValue("S", "v", back, false)) << c.text;
        if (c.value.vt & VT_ARRAY)
        {
            EXPECT_EQ(c.value.bytes, back.bytes);
        }
        else if (c.value.vt == VT_R4 || c.value.vt == VT_R8)
        {
            // The comparison is exact, so the text written for 0.1 must parse back to the very
            // same floating-point value.
            EXPECT_EQ(c.value.real, back.real);
        }
        else
        {
            EXPECT_EQ(c.value.integer, back.integer) << c.text;
        }
    }

    // 256 and -129 lie one step outside their 8-bit ranges, 1e39 is above the largest 4-byte float
    // (about 3.4e38), "1.0x" has trailing text, and a single hex digit is only half a byte.
    struct Bad
    {
        const char* type;
        const char* text;
    } bad[] = {{"int", "abc"}, {"ui1", "256"}, {"i1", "-129"}, {"ui4", "-1"},    {"Boolean", "yes"},
               {"r8", "1.0x"}, {"r4", "1e39"}, {"i4", ""},     {"bin.hex", "0"}, {"dateTime", "soon"}};
    for (const Bad& b : bad)
    {
        Variant v;
        EXPECT_FALSE(ParseTyped(b.type, b.text, v)) << b.type << " " << b.text;
    }
}

TEST(XmlSettings, ConversionsCheckRanges)
{
    // The integer is compared only where ok is true, so the 0 in failing rows expects nothing.
    // VARIANT_TRUE is -1, which is why a true boolean becomes -1 as VT_I4.
    struct Case
    {
        Variant from;
        uint16_t to;
        bool ok;
        int64_t integer;
    } cases[] = {
        {Variant::Int(VT_UI4, 4294967295LL), VT_INT, false, 0},
        {Variant::Int(VT_I4, -1), VT_UINT, false, 0},
        {Variant::Text("42"), VT_INT, true, 42},
        {Variant::Text(" 42 "), VT_UI1, true, 42},
        {Variant::Text("forty"), VT_INT, false, 0},
        {Variant::Text("2.5"), VT_INT, true, 2}, // half to even
        {Variant::Text("3.5"), VT_INT, true, 4},
        {Variant::Real(VT_R8, 1e10), VT_I4, false, 0},
        {Variant::Int(VT_BOOL, VARIANT_TRUE), VT_I4, true, -1},
        {Variant::Text("true"), VT_BOOL, true, VARIANT_TRUE},
        {Variant::Text("0"), VT_BOOL, true, VARIANT_FALSE},
        {Variant::Int(VT_I4, 3), VT_BOOL, true, VARIANT_TRUE},
        {Variant::Bytes({1}), VT_I4, false, 0},
    };
    for (const Case& c : cases)
    {
        Variant v = c.from;
        EXPECT_EQ(c.ok, ChangeType(v, c.to)) << c.from.text << " " << c.from.integer;
        if (c.ok)
        {
            EXPECT_EQ(c.integer, v.integer) << c.from.text;
        }
    }
}

TEST(XmlSettings, BinariesListsSectionsAndAttributes)
{
    CXMLSettings doc;
    BYTE data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(doc.WriteBinary("S", "bin", data, 10));
    BYTE small[4] = {};
    UINT count = 0;
    // A buffer shorter than the value is no error: the first 4 of the 10 bytes are copied and
    // count reports 4. GetBinarySize tells the full length.
    EXPECT_TRUE(doc.ReadBinary("S", "bin", 4, small, count));
    EXPECT_EQ(4u, count);
    EXPECT_EQ(3, small[3]);
    EXPECT_TRUE(doc.GetBinarySize("S", "bin", count));
    EXPECT_EQ(10u, count);
    doc.WriteString("S", "text", "x");
    EXPECT_FALSE(doc.GetBinarySize("S", "text", count)); // a string is not binary

    std::vector<CString> list = {"one", "two", "three"};
    ASSERT_TRUE(doc.WriteStringList("S", "list", list));
    std::vector<CString> back = {"stale"};
    EXPECT_TRUE(doc.ReadStringList("S", "list", back));
    EXPECT_EQ(list, back);
    EXPECT_TRUE(doc.WriteStringList("S", "empty", {}));
    EXPECT_TRUE(doc.ReadStringList("S", "empty", back));
    EXPECT_TRUE(back.empty());

    // An entry is split at its first equals sign, so "b=x=y" stores x=y under b. One without the
    // sign gets an empty value.
    ASSERT_TRUE(doc.WriteSection("Sec", {"a=1", "b=x=y", "c"}));
    std::vector<CString> entries;
    EXPECT_TRUE(doc.ReadSection("Sec", entries));
    EXPECT_EQ((std::vector<CString>{"a=1", "b=x=y", "c="}), entries);
    // Writing a section drops its former entries and then stops at the first name it refuses.
    // Entries before that point stay and later ones are not written, so false does not mean that
    // the section is unchanged.
    EXPECT_FALSE(doc.WriteSection("Sec", {"ok=1", "bad\\name=2", "late=3"}));
    EXPECT_TRUE(doc.ReadSection("Sec", entries));
    EXPECT_EQ((std::vector<CString>{"ok=1"}), entries);

    // A missing attribute on an existing element counts as success with empty text, so the return
    // value cannot tell absent from empty.
    CString attr = "stale";
    EXPECT_TRUE(doc.ReadAttribute("S", "text", "unit", attr));
    EXPECT_EQ(CString(""), attr);
    EXPECT_TRUE(doc.WriteAttribute("S", "text", "unit", "m \"quoted\" & <tagged>"));
    EXPECT_TRUE(doc.ReadAttribute("S", "text", "unit", attr));
    EXPECT_EQ(CString("m \"quoted\" & <tagged>"), attr);
    // Attribute names are checked, not rewritten: a space that would become an underscore in a
    // value name is an error here.
    EXPECT_FALSE(doc.WriteAttribute("S", "text", "bad name", "x"));

    doc.DeleteValue("S", "text");
    CString text;
    EXPECT_FALSE(doc.ReadString("S", "text", text));
}

TEST(XmlSettings, TextThatXmlCannotCarryIsRefused)
{
    CXMLSettings doc;
    EXPECT_FALSE(doc.WriteString("S", "v", "bell\x07"));
    // XML parsing turns a bare carriage return into a newline, so this text survives the reload
    // only if the carriage return is written as a character reference.
    EXPECT_TRUE(doc.WriteString("S", "v", "tab\tline\nreturn\r end"));
    std::string xml = Xml(doc);
    CXMLSettings again;
    ASSERT_TRUE(again.LoadXml(xml.c_str()));
    CString text;
    EXPECT_TRUE(again.ReadString("S", "v", text));
    EXPECT_EQ(CString("tab\tline\nreturn\r end"), text);
}

TEST(XmlSettings, LoadingRefusesBrokenAndHostileDocuments)
{
    const char* bad[] = {
        "", "<settings>", "<a></b>", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\">]><x>&a;</x>", "<x/><y/>",
    };
    for (const char* text : bad)
    {
        CXMLSettings doc;
        doc.WriteString("Old", "v", "1");
        EXPECT_FALSE(doc.LoadXml(text)) << text;
        CString v;
        EXPECT_FALSE(doc.ReadString("Old", "v", v)) << text; // the old content is gone
        EXPECT_TRUE(doc.WriteString("New", "v", "1"));       // and a fresh one starts
    }
    // A thousand nested elements are well formed, so it takes a limit on depth to make this load
    // fail.
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<a>";
    for (int i = 0; i < 1000; ++i)
        deep += "</a>";
    CXMLSettings doc;
    EXPECT_FALSE(doc.LoadXml(deep.c_str()));
}

TEST(XmlSettings, ForeignPrefixAndWindows1252Files)
{
    CXMLSettings doc;
    // Types are recognised by the namespace URI, not by the prefix, so t:dt counts as well as
    // dt:dt. Bytes DF and 80 are the sharp s and the euro sign in windows-1252 and must arrive as
    // UTF-8. The literal is split after DF because the following e would otherwise be read as
    // another hex digit.
    ASSERT_TRUE(doc.LoadXml("<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
                            "<settings xmlns:t=\"urn:schemas-microsoft-com:datatypes\" version=\"1.0\">"
                            "<S><n t:dt=\"ui2\">12</n><s>Stra\xDF"
                            "e \x80</s></S></settings>"));
    Variant v;
    ASSERT_TRUE(doc.ReadValue("S", "n", v, false));
    EXPECT_EQ(VT_UI2, v.vt);
    CString s;
    EXPECT_TRUE(doc.ReadString("S", "s", s));
    EXPECT_EQ(CString("Stra\xC3\x9F"
                      "e \xE2\x82\xAC"),
              s);
    ASSERT_TRUE(doc.WriteValue("S", "m", Variant::Int(VT_INT, 1)));
    EXPECT_NE(std::string::npos, Xml(doc).find("<m t:dt=\"int\">1</m>"));
}

TEST_F(XmlSettingsFiles, IndentedSaveReloadsEqualAndIsWellFormed)
{
    CXMLSettings doc;
    doc.WriteString("Displays/General", "Name", "Caf\xC3\xA9 \xE2\x82\xAC & <b> \"q\"");
    doc.WriteValue("Displays/General", "Version", Variant::Int(VT_INT, 1));
    BYTE bytes[200];
    for (int i = 0; i < 200; ++i)
        bytes[i] = static_cast<BYTE>(i);
    doc.WriteBinary("Displays/General", "Blob", bytes, 200);
    doc.WriteString("Displays/Empty", "Nothing", "");
    std::string path = (dir / "out.xml").string();
    ASSERT_TRUE(doc.SaveIndented(path.c_str()));

    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(0u, content.str().find("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<settings"));

    CXMLSettings back;
    ASSERT_TRUE(back.Load(path.c_str()));
    // Both sides are serialised without indentation, so equal text shows that the white space
    // added by SaveIndented was not loaded as content.
    EXPECT_EQ(Xml(doc), Xml(back));
    CString name;
    back.ReadString("Displays/General", "Name", name);
    EXPECT_EQ(CString("Caf\xC3\xA9 \xE2\x82\xAC & <b> \"q\""), name);

    // An independent parser agrees on the values.
    std::string script = "python3 -c \"import sys,base64,xml.dom.minidom as m; d=m.parse(sys.argv[1]); "
                         "g=d.getElementsByTagName('General')[0]; "
                         "n=g.getElementsByTagName('Name')[0].firstChild.data; "
                         "b=base64.b64decode(g.getElementsByTagName('Blob')[0].firstChild.data); "
                         "sys.exit(0 if n=='Caf\\u00e9 \\u20ac & <b> \\\"q\\\"' and b==bytes(range(200)) else 3)\" " +
                         path;
    // Without python3 the skip leaves the test at this point, so the check of the plain Save
    // further down does not run either.
    if (std::system("python3 -c 'pass' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3 not available";
    EXPECT_EQ(0, std::system(script.c_str()));
    CXMLSettings plain;
    plain.LoadXml(Xml(doc).c_str());
    std::string plainPath = (dir / "plain.xml").string();
    ASSERT_TRUE(plain.Save(plainPath.c_str()));
    EXPECT_EQ(
        0, std::system(("python3 -c \"import sys,xml.dom.minidom as m; m.parse(sys.argv[1])\" " + plainPath).c_str()));
}

TEST_F(XmlSettingsFiles, SavesReplaceTheFileWholeAndReportFailures)
{
    CXMLSettings doc;
    EXPECT_FALSE(doc.Save((dir / "none.xml").c_str())); // no document yet
    doc.WriteString("A", "v", "1");
    std::string path = (dir / "s.xml").string();
    std::ofstream(path) << "old content";
    ASSERT_TRUE(doc.Save(path.c_str()));
    CXMLSettings back;
    EXPECT_TRUE(back.Load(path.c_str()));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp")) << entry.path();

    // No directory can be created under /proc, so both calls must fail: Save reports it by
    // returning false, SaveIndented by throwing.
    EXPECT_FALSE(doc.Save("/proc/no/such/dir/s.xml"));
    EXPECT_THROW(doc.SaveIndented("/proc/no/such/dir/s.xml"), CFileException);
    EXPECT_FALSE(back.Load((dir / "missing.xml").c_str()));
}

TEST(XmlSettings, ApplyTypeRetypesTheElement)
{
    CXMLSettings doc;
    doc.WriteString("S", "n", "17");
    // With the last argument of ReadValue set to true, the type held in v on entry is the type
    // wanted: the untyped text 17 is converted to VT_UI1 and the element is marked ui1.
    Variant v = Variant::Int(VT_UI1, 0);
    ASSERT_TRUE(doc.ReadValue("S", "n", v, true));
    EXPECT_EQ(VT_UI1, v.vt);
    EXPECT_EQ(17, v.integer);
    EXPECT_NE(std::string::npos, Xml(doc).find("<n dt:dt=\"ui1\">17</n>"));
}
} // namespace
