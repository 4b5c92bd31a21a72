// The file preview: which lines it shows, where the ruler's digits stand over
// the characters, the tab warning, and the window showing a file offscreen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QPlainTextEdit>

#include "libraries/ascii/ui/AsciiPreviewText.h"
#include "libraries/ascii/ui/DiaASCIIPreview.h"
#include "platform/win32/Registry.h"

namespace
{
using namespace Rux::Format::ASCII::ui;
namespace fs = std::filesystem;

class PreviewFiles : public ::testing::Test
{
protected:
    fs::path dir;
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("rux_preview_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
    }
    void TearDown() override
    {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        fs::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Lines(int n)
    {
        std::string s;
        for (int i = 1; i <= n; ++i)
            s += "line" + std::to_string(i) + "\r\n";
        return s;
    }
};

TEST_F(PreviewFiles, ShowsAtMostTheFirstThousandLinesThenTheNotice)
{
    const std::string notice = "\r\n--- ONLY FIRST 1000 LINES ARE PREVIEWED ---";
    struct Case
    {
        int lines;
        bool cut;
    } cases[] = {{999, false}, {1000, true}, {1500, true}};
    for (const Case& c : cases)
    {
        const PreviewReading r = ReadPreviewFile(Write("f.txt", Lines(c.lines)));
        EXPECT_EQ(r.lines, std::min(c.lines, 1000)) << c.lines;
        EXPECT_EQ(r.text.find("1000 line1000\r\n") != std::string::npos, c.lines >= 1000) << c.lines;
        EXPECT_EQ(r.text.find("1001 "), std::string::npos);
        const bool ends =
            r.text.size() >= notice.size() && r.text.compare(r.text.size() - notice.size(), notice.size(), notice) == 0;
        EXPECT_EQ(ends, c.cut) << c.lines;
        // "line999" is the longest counted line; a cut file's 1000th line is not counted.
        EXPECT_EQ(r.longest, 7) << c.lines;
    }
    // The 1000th line does not count towards the ruler's width.
    std::string longLast = Lines(999) + std::string(40, 'x') + "\r\n";
    EXPECT_EQ(ReadPreviewFile(Write("g.txt", longLast)).longest, 7);
}

TEST_F(PreviewFiles, RulerDigitsStandOverTheCharactersTheyCount)
{
    // The ruler for a longest line of 25 characters.
    EXPECT_EQ(PreviewRuler(25), "     Col      10        20        \r\n"
                                "Row  1234567890123456789012345\r\n");
    EXPECT_EQ(PreviewRuler(0), "     Col      \r\nRow  \r\n");
    // Column i of every line stands under the digit i % 10 (the five-character
    // number prefix lines up with "Row  ").
    const PreviewReading r = ReadPreviewLines("abcdefghijklmnopqrstuvwxy\n");
    const std::string shown = ComposePreview(r);
    const size_t digits = shown.find("Row  ") + 5;
    const size_t line = shown.find("1    ") + 5;
    const std::string rulerRow = shown.substr(digits, 25);
    EXPECT_EQ(shown.substr(line, 25), "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(rulerRow.substr(9, 1), "0"); // over 'j', the 10th character
    EXPECT_EQ(shown.substr(shown.find("Col") + 9, 2), "10");
    // The "10" of the first line starts above column 10 of the second.
    EXPECT_EQ(shown.find("Col") + 9 - shown.find("     Col"), shown.find("Row  ") + 5 + 9 - shown.find("Row  "));
}

TEST_F(PreviewFiles, TabsAreWarnedOfAndShownAsBlanks)
{
    const PreviewReading r = ReadPreviewFile(Write("t.txt", "a\tb\r\nplain\r\n\t\t\r\n"));
    EXPECT_EQ(r.lines, 3);
    EXPECT_EQ(r.tabLines, 2);
    const std::string shown = ComposePreview(r);
    EXPECT_EQ(shown.rfind("     TAB DELIMITED CHARACTERS FOUND\r\n\r\n     Col", 0), 0u);
    EXPECT_NE(shown.find("1    a b\r\n"), std::string::npos);
    EXPECT_EQ(shown.find('\t'), std::string::npos);
    // No tabs, no warning; a missing file shows the empty ruler only.
    EXPECT_EQ(ComposePreview(ReadPreviewFile(Write("n.txt", "x\n"))).find("TAB"), std::string::npos);
    EXPECT_EQ(ComposePreview(ReadPreviewFile((dir / "missing").string())), "     Col      \r\nRow  \r\n");
}

TEST_F(PreviewFiles, EncodingsOfInstrumentFilesReadAsText)
{
    // UTF-16 with its mark, UTF-8 with its mark, and the Windows code page of older files.
    const std::string utf16 = std::string("\xff\xfe", 2) + std::string("1\0"
                                                                       "2\0"
                                                                       "\r\0"
                                                                       "\n\0",
                                                                       8);
    EXPECT_NE(ReadPreviewFile(Write("u16.txt", utf16)).text.find("1    12\r\n"), std::string::npos);
    const PreviewReading utf8 = ReadPreviewFile(Write("u8.txt", "\xef\xbb\xbf"
                                                                "D\xc3\xa9pth\r\n"));
    EXPECT_NE(utf8.text.find("D\xc3\xa9pth"), std::string::npos);
    EXPECT_EQ(utf8.longest, 5);
    const PreviewReading cp = ReadPreviewFile(Write("cp.txt", "T \xb0"
                                                              "C\r\n"));
    EXPECT_NE(cp.text.find("T \xc2\xb0"
                           "C"),
              std::string::npos);
    EXPECT_EQ(cp.longest, 4);
}

TEST_F(PreviewFiles, WindowShowsTheFileAndComesBackWhereItWas)
{
    const std::string path = Write("sample.svp", Lines(1200));
    QRect placed;
    {
        CDiaASCIIPreview preview;
        preview.ShowFile(path);
        EXPECT_EQ(preview.windowTitle().toStdString(), "Preview of sample.svp");
        const QString shown = preview.Edit()->toPlainText();
        EXPECT_TRUE(shown.contains("1000 line1000\n"));
        EXPECT_FALSE(shown.contains("1001 "));
        EXPECT_TRUE(shown.endsWith("--- ONLY FIRST 1000 LINES ARE PREVIEWED ---"));
        EXPECT_TRUE(preview.Edit()->isReadOnly());
        preview.setGeometry(40, 50, 500, 300);
        placed = preview.geometry();
    }
    CDiaASCIIPreview again;
    again.OnInitDialog();
    EXPECT_EQ(again.geometry(), placed);
}
} // namespace
