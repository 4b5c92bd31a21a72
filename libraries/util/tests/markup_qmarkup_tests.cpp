#include "libraries/util/QMarkup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

class QMarkupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("markup_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        CQMarkup::SetShellOpen(nullptr);
        fs::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static std::string Utf16Le(const std::u16string& text, bool bom)
    {
        std::string out = bom ? "\xFF\xFE" : "";
        for (char16_t c : text)
        {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>(c >> 8);
        }
        return out;
    }
    fs::path dir;
};

const std::string kLatin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                            "<Table>\r\n  <Row name=\"Caf\xE9\">Stra\xDF"
                            "e</Row>\r\n</Table>\r\n";

} // namespace

TEST_F(QMarkupTest, LoadsTheThreeEncodingsAndSavesThemBack)
{
    const std::u16string wide = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Table>\r\n  <Row "
                                u"name=\"Café\">Straße €</Row>\r\n</Table>\r\n";
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string saved; // what saving writes back
    };
    const std::string utf8 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Table>\r\n  <Row name=\"Café\">Straße €</Row>\r\n</Table>\r\n";
    const Case cases[] = {
        {"latin1.xml", kLatin1, kLatin1},
        {"utf16.xml", Utf16Le(wide, true), Utf16Le(wide, true)},
        {"utf8bom.xml", "\xEF\xBB\xBF" + utf8, utf8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, c.bytes);
        CQMarkup doc;
        ASSERT_TRUE(doc.LoadFile(path.c_str()));
        EXPECT_EQ(doc.m_strFileName, path);
        // positioned inside the root
        ASSERT_TRUE(doc.FindElem("Row"));
        EXPECT_EQ(doc.GetAttrib("name"), "Café");
        EXPECT_EQ(doc.GetData().Left(7), "Straße"); // byte count
        ASSERT_TRUE(doc.SaveFile());
        EXPECT_EQ(Read(path), c.saved);
        CQMarkup again(CString(path.c_str()));
        EXPECT_EQ(again.GetDoc(), doc.GetDoc());
    }
}

TEST_F(QMarkupTest, RejectedFiles)
{
    const std::u16string wide =
        u"<?xml version=\"1.0\"?>\r\n<Table><Row>some text to make the file long</Row></Table>\r\n";
    std::string threeByte = "\xEF\xBB\xBF<a>";
    for (int i = 0; i < 60; ++i)
        threeByte += "\xE2\x82\xAC"; // euro signs: valid UTF-8, far fewer characters than bytes
    threeByte += "</a>";
    struct Case
    {
        const char* name;
        std::string bytes;
        bool loads;
    };
    const Case cases[] = {
        {"utf16_nobom.xml", Utf16Le(wide, false), false},
        {"two_bytes.xml", "\xEF\xBB", false},
        {"empty.xml", "", false},
        {"malformed.xml", "<a><b></a>", false},
        {"bad_utf8.xml", "\xEF\xBB\xBF<a>\xC3\x28</a>", false},
        {"bad_utf16.xml", "\xFF\xFE<\0a\0>\0\x00\xD8<\0/\0a\0>\0" + std::string(), false},
        {"euro.xml", threeByte, true},
        {"plain.xml", "<a>x</a>", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CQMarkup doc;
        EXPECT_EQ(doc.LoadFile(Write(c.name, c.bytes).c_str()), c.loads);
    }
    CQMarkup doc;
    EXPECT_FALSE(doc.LoadFile((dir / "missing.xml").c_str()));
}

TEST_F(QMarkupTest, SavesCharactersOutsideTheDeclaredEncodingAsReferences)
{
    CQMarkup doc;
    ASSERT_TRUE(doc.AddElem("Root", "€ and ü and 中"));
    const std::string path = (dir / "refs.xml").string();
    ASSERT_TRUE(doc.SaveFile(path.c_str()));
    EXPECT_EQ(Read(path), std::string(CQMarkup::kHeader) + "<Root>&#8364; and \xFC and &#20013;</Root>\r\n");
    CQMarkup back(CString(path.c_str()));
    back.ResetPos();
    ASSERT_TRUE(back.FindElem("Root"));
    EXPECT_EQ(back.GetData(), "€ and ü and 中");
}

TEST_F(QMarkupTest, InitDocumentAndSaving)
{
    CQMarkup doc;
    doc.m_strNumberFormat = "%.3lf";
    doc.m_strFileName = "x";
    doc.InitDocument();
    EXPECT_EQ(doc.m_strFileName, "");
    EXPECT_EQ(doc.m_strNumberFormat, "%.2lf");
    const std::string path = (dir / "header.xml").string();
    ASSERT_TRUE(doc.SaveFile(path.c_str()));
    EXPECT_EQ(Read(path), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n");
    // no temporary file is left behind
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_FALSE(doc.SaveFile((dir / "no" / "such" / "folder.xml").c_str()));
    EXPECT_TRUE(doc.IsReadable(CString(path.c_str())));
    EXPECT_EQ(doc.m_strFileName, path);
    EXPECT_FALSE(doc.IsReadable(CString(Write("empty.xml", "").c_str())));
    EXPECT_FALSE(doc.IsReadable(CString((dir / "missing.xml").c_str())));
}

TEST_F(QMarkupTest, NumberWriters)
{
    CQMarkup doc;
    ASSERT_TRUE(doc.AddElem("Root"));
    EXPECT_TRUE(doc.SetAttribInt("n", -7));
    EXPECT_TRUE(doc.SetAttribDouble("d", 2.0 / 3));
    doc.m_strNumberFormat = "%.3lf";
    ASSERT_TRUE(doc.IntoElem());
    EXPECT_TRUE(doc.AddElemDouble("Value", 1.23456));
    EXPECT_TRUE(doc.AddElemInt("Count", 12));
    EXPECT_EQ(doc.GetDoc(),
              std::string(CQMarkup::kHeader) +
                  "<Root n=\"-7\" d=\"0.67\">\r\n<Value>1.235</Value>\r\n<Count>12</Count>\r\n</Root>\r\n");
    doc.ResetPos();
    ASSERT_TRUE(doc.FindElem());
    CString out = "stale";
    EXPECT_TRUE(doc.GetAttribIfPresent("d", out));
    EXPECT_EQ(out, "0.67");
    EXPECT_FALSE(doc.GetAttribIfPresent("none", out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(doc.GetAttribText("n"), "-7");
    doc.ResetPos();
    EXPECT_FALSE(doc.SetAttribInt("n", 1)); // no current element
}

TEST_F(QMarkupTest, RemoveAndEmptyElement)
{
    const std::string text = "<?xml version=\"1.0\"?>\r\n<History>\r\n"
                             "  <Line id=\"1\" name=\"L1\">\r\n    <Fix>1</Fix>\r\n  </Line>\r\n"
                             "  <Other/>\r\n  <Empty a=\"1\"/>\r\n  <Last>x</Last>\r\n</History>";
    struct Case
    {
        const char* name;
        bool empty;
        bool ok;
        std::string expected;
    };
    const Case cases[] = {
        {"Line", false, true,
         "<?xml version=\"1.0\"?>\r\n<History>\r\n  <Other/>\r\n  <Empty a=\"1\"/>\r\n  <Last>x</Last>\r\n</History>"},
        {"Line", true, true,
         "<?xml version=\"1.0\"?>\r\n<History>\r\n  <Line/>\n<Other/>\r\n  <Empty a=\"1\"/>\r\n  "
         "<Last>x</Last>\r\n</History>"},
        {"Empty", false, true,
         "<?xml version=\"1.0\"?>\r\n<History>\r\n  <Line id=\"1\" name=\"L1\">\r\n    <Fix>1</Fix>\r\n  </Line>\r\n"
         "  <Other/>\r\n  <Last>x</Last>\r\n</History>"},
        {"Fix", true, true,
         "<?xml version=\"1.0\"?>\r\n<History>\r\n  <Line id=\"1\" name=\"L1\">\r\n    <Fix/>\n</Line>\r\n"
         "  <Other/>\r\n  <Empty a=\"1\"/>\r\n  <Last>x</Last>\r\n</History>"},
        {"History", false, false, text}, // nothing after the end tag
        {"Missing", false, false, text},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CQMarkup doc;
        ASSERT_TRUE(doc.SetDoc(text));
        EXPECT_EQ(c.empty ? doc.EmptyElement(c.name) : doc.RemoveElement(c.name), c.ok);
        EXPECT_EQ(doc.GetDoc(), c.expected);
        if (c.ok)
        { // positioned inside the root again
            EXPECT_TRUE(doc.FindElem("Last"));
        }
    }
}

TEST_F(QMarkupTest, ShowInBrowserUsesAPrivateCopy)
{
    std::vector<std::string> opened;
    CQMarkup::SetShellOpen([&](const std::string& p) { opened.push_back(p); });
    const std::string path = Write("shown.xml", kLatin1);
    CQMarkup doc(CString(path.c_str()));
    doc.ShowInBrowser(true);
    doc.ShowInBrowser(true);
    doc.ShowInBrowser(false);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(doc.m_strFileName, path);
    EXPECT_EQ(opened[2], path);
    EXPECT_NE(opened[0], path);
    EXPECT_FALSE(fs::exists(opened[0])); // the earlier copy was replaced
    ASSERT_TRUE(fs::exists(opened[1]));
    EXPECT_EQ(Read(opened[1]), kLatin1);
    EXPECT_EQ(fs::status(opened[1]).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    fs::remove(opened[1]);
}
