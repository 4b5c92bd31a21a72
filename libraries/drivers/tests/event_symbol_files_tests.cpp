// Symbol files beside event definitions: refreshing the stored symbols from
// the icon folder, writing them back into a folder (never outside it), and
// the quick check that tells definition files from other XML files.
#include <gtest/gtest.h>

#include <fstream>

#include "libraries/drivers/EventStorageXml.h"
#include "libraries/drivers/tests/drivers_fixture.h"

using namespace Rux::Event;

namespace
{
// The class adds nothing of its own; it gives the suite its name, while the folder helpers used
// below come from the shared base.
class EventSymbolFiles : public rux_test::DriverFolders
{};

// The bytes go in with an explicit length, so test data may hold zero bytes. In these tests type 1
// marks an icon and type 2 a CAD block.
CSymbol Symbol(int32_t type, const char* name, const std::string& bytes)
{
    CSymbol s(type);
    s.SymbolName = name;
    s.SetData(reinterpret_cast<const BYTE*>(bytes.data()), int(bytes.size()));
    return s;
}

std::string Bytes(const CSymbol& s)
{
    return std::string(reinterpret_cast<const char*>(s.SymbolBinaryData.GetData()),
                       std::size_t(s.SymbolBinaryData.GetSize()));
}
} // namespace

TEST_F(EventSymbolFiles, LoadRefreshesByFileNameIgnoringCase)
{
    MakeDir("icons");
    Write("icons/buoy.ico", "new buoy");
    Write("icons/block.pro", "new block");
    Write("icons/other.txt", "x");
    TemplateClassCollection classes;
    classes.Classes.resize(2);
    classes.Classes[0].ClassIcon = Symbol(1, "Buoy.ICO", "old");
    classes.Classes[1].ClassIcon = Symbol(1, "gone.ico", "kept");
    TemplateCollection events;
    events.Templates.resize(1);
    // The folder does hold an other.txt, so the data stays because of the extension, not because
    // the file is missing.
    events.Templates[0].Icon = Symbol(1, "other.txt", "stays");
    events.Templates[0].DrawOptions.Symbol = Symbol(2, "BLOCK.pro", "old block");

    // Four symbols are offered and two are refreshed: the buoy icon and the block. gone.ico has no
    // file and keeps its stored bytes, and other.txt is passed over.
    EXPECT_EQ(LoadSymbolFilesFromFolder(events, classes, Path("icons")), 2);
    EXPECT_EQ(Bytes(classes.Classes[0].ClassIcon), "new buoy");
    // A refresh also takes over the spelling found on disk, so Buoy.ICO becomes buoy.ico.
    EXPECT_STREQ(classes.Classes[0].ClassIcon.SymbolName.GetString(), "buoy.ico");
    EXPECT_EQ(Bytes(classes.Classes[1].ClassIcon), "kept");
    EXPECT_EQ(Bytes(events.Templates[0].Icon), "stays") << "only .ico files are icons";
    EXPECT_EQ(Bytes(events.Templates[0].DrawOptions.Symbol), "new block");
    EXPECT_EQ(events.Templates[0].DrawOptions.Symbol.SymbolType, 2);

    // The match is on the last part of the path and the result is the path as listed. Searching
    // for "a" must not hit the folder /a, and no match gives an empty string.
    EXPECT_EQ(FindFileByName({"/a/B.ico", "/a/c.ico"}, "b.ICO"), "/a/B.ico");
    EXPECT_EQ(FindFileByName({"/a/B.ico"}, "a"), "");
}

TEST_F(EventSymbolFiles, CopyWritesOnlyPlainNamesIntoTheFolder)
{
    MakeDir("out/inner");
    Write("out/exists.ico", "before");
    struct Case
    {
        const char* name;
        bool written;
    };
    // The folder out/inner exists, so inner/y.ico could be written if the name were not refused. A
    // backslash or "c:" is legal inside a POSIX file name, so those two must be caught by checking
    // the name, not by a failing write.
    const Case cases[] = {
        {"fine.ico", true},     {"exists.ico", false}, {"../x.ico", false},     {"..", false},         {"", false},
        {"inner/y.ico", false}, {"..\\z.ico", false},  {"/tmp/abs.ico", false}, {"c:evil.ico", false},
    };
    for (const Case& c : cases)
    {
        // Fresh collections for each case make the returned count speak for that one name.
        TemplateClassCollection classes;
        classes.Classes.resize(1);
        classes.Classes[0].ClassIcon = Symbol(1, c.name, "icon bytes");
        TemplateCollection none;
        EXPECT_EQ(CopySymbolFilesToFolder(none, classes, Path("out"), false), c.written ? 1 : 0) << c.name;
    }
    EXPECT_EQ(Read("out/fine.ico"), "icon bytes");
    EXPECT_EQ(Read("out/exists.ico"), "before");
    // This is where ../x.ico would land when resolved from out.
    EXPECT_FALSE(std::filesystem::exists(Path("x.ico")));
    EXPECT_FALSE(std::filesystem::exists(Path("out/inner/y.ico")));
    EXPECT_FALSE(std::filesystem::exists("/tmp/abs.ico"));

    // Events: their icon (type 1) and, for CAD-block drawing, the block;
    // overwrite replaces an existing file.
    TemplateCollection events;
    events.Templates.resize(2);
    events.Templates[0].Icon = Symbol(1, "exists.ico", "after");
    // Draw type 2 is what makes the block count. The second event leaves the type at its default,
    // so its named and filled unused.pro is not written.
    events.Templates[0].DrawOptions.Type = 2;
    events.Templates[0].DrawOptions.Symbol = Symbol(2, "b.pro", "block");
    // Type 0 keeps an icon from being written even though it has a name and data.
    events.Templates[1].Icon = Symbol(0, "typeless.ico", "no");
    events.Templates[1].DrawOptions.Symbol = Symbol(2, "unused.pro", "no");
    EXPECT_EQ(CopySymbolFilesToFolder(events, TemplateClassCollection(), Path("out"), true), 2);
    EXPECT_EQ(Read("out/exists.ico"), "after");
    EXPECT_EQ(Read("out/b.pro"), "block");
    EXPECT_FALSE(std::filesystem::exists(Path("out/typeless.ico")));
    EXPECT_FALSE(std::filesystem::exists(Path("out/unused.pro")));
}

TEST_F(EventSymbolFiles, DefinitionCheckReadsOnlyTheHeadOfLargeFiles)
{
    // Three times the head size guarantees that whatever follows the filler lies beyond the head.
    const std::string filler(3 * kDefinitionHeadBytes, 'A');
    struct Case
    {
        const char* what;
        std::string content;
        bool expected;
    };
    // The version must be a direct child of the root: nested deeper it does not count, in small
    // and large files alike. The first large case puts the tag name inside an XML comment ahead of
    // the real element, and the one with big classes has its version past the head yet must still
    // be accepted.
    const Case cases[] = {
        {"small definition",
         "<?xml version=\"1.0\"?>\r\n<Root><Event_Definition_Version>1</Event_Definition_Version>"
         "<Classes/></Root>",
         true},
        {"small, version nested deeper", "<Root><X><Event_Definition_Version>1</Event_Definition_Version></X></Root>",
         false},
        {"small, unclosed", "<Root><Event_Definition_Version>1</Event_Definition_Version>", false},
        {"large, version first",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- <Event_Definition_Version> --><Root>\r\n "
         "<Event_Definition_Version>1</Event_Definition_Version><Events><Event><Icon><SymbolBinaryData>" +
             filler + "</SymbolBinaryData></Icon></Event></Events></Root>",
         true},
        {"large, other XML", "<Other><Data>" + filler + "</Data></Other>", false},
        {"large, version nested",
         "<Root><Data><Event_Definition_Version>1</Event_Definition_Version>" + filler + "</Data></Root>", false},
        {"large, version after big classes",
         "<Root><Classes><Class>" + filler +
             "</Class></Classes><Event_Definition_Version>1</Event_Definition_Version></Root>",
         true},
        {"not XML", filler, false},
    };
    for (const Case& c : cases)
    {
        const std::string path = Write("check.xml", c.content);
        EXPECT_EQ(IsEventDefinitionXml(path), c.expected) << c.what;
    }
    // A missing file and a folder with an .xml name both answer false.
    EXPECT_FALSE(IsEventDefinitionXml(Path("missing.xml")));
    EXPECT_FALSE(IsEventDefinitionXml(MakeDir("folder.xml")));
}
