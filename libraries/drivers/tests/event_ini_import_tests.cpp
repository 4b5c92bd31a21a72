// Event definitions imported from a driver INI file: the field mapping, each
// result code, and icon paths resolved inside the installation.
#include <gtest/gtest.h>

#include "libraries/drivers/EventIniImport.h"
#include "libraries/drivers/tests/drivers_fixture.h"

using namespace Rux::Event;

namespace
{
class EventIniImport : public rux_test::DriverFolders
{
protected:
    // The definition goes to one fixed path, which ResultCodes spells out again to delete the
    // file, so the two must stay alike. An empty executable leaves the Executable key without a
    // value, which the import answers with NotADriverDefinition.
    std::string Ini(const std::string& body, const std::string& executable = "evt.exe")
    {
        return Write(Inst("Drivers/Definitions/Output/events.ini"),
                     "[General]\r\nRevision=3\r\nName=Events\r\nType=10\r\nExecutable=" + executable + "\r\n" + body);
    }
    // Each call uses a new importer, but the two collections belong to the fixture and are added
    // to. A test that imports more than once has to clear them or count what earlier runs left.
    int Import(const std::string& path)
    {
        IniFileImport import(templates, classes);
        return import.Import(path);
    }
    TemplateCollection templates;
    TemplateClassCollection classes;
};
} // namespace

TEST_F(EventIniImport, SectionsBecomeClassesAndTemplates)
{
    // This icon is named by a path relative to the installation folder, with a backslash, and the
    // next one by its full path; both have to be found.
    Write(Inst("Icons/class.ico"), "CLASSICON");
    const std::string fixIcon = Write(Inst("Icons/fix.ico"), "FIXICON");
    const std::string path = Ini("[EventInfo]\r\nNumberOfClasses=1\r\nNumberOfEvents=2\r\n"
                                 "[Class 1]\r\nId=4\r\nCode=PIPE\r\nName=Pipe joints\r\nSequential=1\r\n"
                                 "Icon=Icons\\class.ico\r\n"
                                 "[Event 1]\r\nId=1\r\nClass=4\r\nEventCode=FJ\r\nAbbreviation=fj\r\n"
                                 "Description=Field joint\r\nIcon=" +
                                 fixIcon +
                                 "\r\nType=9\r\nAction=3\r\nSequenceNr=2\r\n"
                                 "NumberOfLinkedEvents=3\r\nLinkedId 1=7\r\nLinkedId 2=5\r\nLinkedId 3=7\r\n"
                                 "[Event 2]\r\nId=2\r\nClass=4\r\nIcon=Icons/missing.ico\r\n");
    EXPECT_EQ(Import(path), IniFileImport::IconsMissing);

    ASSERT_EQ(classes.Classes.size(), 1u);
    // The expected class is a default one with just the imported fields set, so the comparison
    // also fails when the import changes some other compared field.
    Class c;
    c.ClassId = 4;
    c.ClassCode = "PIPE";
    c.ClassName = "Pipe joints";
    c.ClassSequential = 1;
    c.ClassIcon.SymbolType = CSymbol::IconFile;
    c.ClassIcon.SymbolName = "class.ico";
    c.ClassIcon.SetData(reinterpret_cast<const BYTE*>("CLASSICON"), 9);
    EXPECT_EQ(classes.Classes[0], c);

    ASSERT_EQ(templates.Templates.size(), 2u);
    Template t;
    t.ID.EventID = 1;
    t.ID.ClassID = 4;
    t.ID.Code = "FJ";
    t.ID.Abbreviation = "fj";
    t.ID.Description = "Field joint";
    t.Type.SupportedTypes = 9; // not turned into properties here
    t.Action = 3;
    t.SequenceNumber = 2;
    // The links 7, 5, 7 in the file come in as two: the repeat is dropped, unlike when an archive
    // is loaded.
    t.Links.EventIDs = {7, 5};
    t.Icon.SymbolName = "fix.ico";
    t.Icon.SetData(reinterpret_cast<const BYTE*>("FIXICON"), 7);
    EXPECT_EQ(templates.Templates[0], t);
    // A missing icon: the template is kept, its icon has the name and no bytes.
    const Template& second = templates.Templates[1];
    // A key absent from the section gives an empty text, not the "undef" that a new Template
    // starts with.
    EXPECT_EQ(second.ID.Code, "");
    EXPECT_EQ(second.Icon.SymbolType, CSymbol::IconFile);
    EXPECT_EQ(second.Icon.SymbolName, "missing.ico");
    EXPECT_TRUE(second.Icon.SymbolBinaryData.IsEmpty());

    // Importing again appends.
    EXPECT_EQ(Import(path), IniFileImport::IconsMissing);
    EXPECT_EQ(templates.Templates.size(), 4u);
    EXPECT_EQ(classes.Classes.size(), 2u);
}

TEST_F(EventIniImport, ResultCodes)
{
    Write(Inst("Icons/a.ico"), "A");
    struct Case
    {
        const char* name;
        std::string executable, body;
        bool exists;
        int result;
        size_t templates;
    };
    // IconsMissing also covers an event that names no icon at all, yet its template is kept. With
    // counts of 2000000000, only the section that exists becomes a template, so a count that is
    // far too high adds no empty entries.
    const Case cases[] = {
        {"no file", "x.exe", "", false, IniFileImport::NoFile, 0},
        {"no executable", "", "[EventInfo]\r\nNumberOfEvents=1\r\n[Event 1]\r\nId=1\r\n", true,
         IniFileImport::NotADriverDefinition, 0},
        {"nothing defined", "x.exe", "[EventInfo]\r\nNumberOfClasses=0\r\nNumberOfEvents=0\r\n", true,
         IniFileImport::Imported, 0},
        {"every icon present", "x.exe", "[EventInfo]\r\nNumberOfEvents=1\r\n[Event 1]\r\nId=1\r\nIcon=Icons/a.ico\r\n",
         true, IniFileImport::Imported, 1},
        {"an event without icon", "x.exe", "[EventInfo]\r\nNumberOfEvents=1\r\n[Event 1]\r\nId=1\r\n", true,
         IniFileImport::IconsMissing, 1},
        {"counts beyond the sections", "x.exe",
         "[EventInfo]\r\nNumberOfClasses=2000000000\r\nNumberOfEvents=2000000000\r\n[Event 1]\r\nId=1\r\n"
         "Icon=Icons/a.ico\r\n",
         true, IniFileImport::Imported, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        templates.Templates.clear();
        classes.Classes.clear();
        // The missing-file case depends on nothing being at this path. Removing a file that is not
        // there is no error, so the first round passes too.
        std::filesystem::remove(Path(Inst("Drivers/Definitions/Output/events.ini")));
        const std::string path =
            c.exists ? Ini(c.body, c.executable) : Path(Inst("Drivers/Definitions/Output/events.ini"));
        EXPECT_EQ(Import(path), c.result);
        EXPECT_EQ(templates.Templates.size(), c.templates);
    }
}

TEST_F(EventIniImport, IconsOutsideTheFoldersAreNotRead)
{
    // This file does exist, and install/../elsewhere leads to it too. Events 1 and 2 thus show
    // that a path leaving the folders is refused, not that there was nothing to read.
    const std::string outside = Write("elsewhere/secret.ico", "SECRET");
    Write(Data("Eventing/icons/ok.ico"), "OK");
    const std::string path = Ini("[EventInfo]\r\nNumberOfEvents=4\r\n"
                                 "[Event 1]\r\nId=1\r\nIcon=" +
                                 outside +
                                 "\r\n"
                                 "[Event 2]\r\nId=2\r\nIcon=../elsewhere/secret.ico\r\n"
                                 "[Event 3]\r\nId=3\r\nIcon=" +
                                 Path(Data("Eventing/icons/ok.ico")) +
                                 "\r\n"
                                 "[Event 4]\r\nId=4\r\nIcon=Drivers\\Definitions\\Output\\events.ini\r\n");
    EXPECT_EQ(Import(path), IniFileImport::IconsMissing);
    ASSERT_EQ(templates.Templates.size(), 4u);
    for (int i : {0, 1})
    {
        // The name still comes from the last part of the path though no bytes were read, and such
        // an icon counts as missing in the result.
        EXPECT_EQ(templates.Templates[i].Icon.SymbolName, "secret.ico");
        EXPECT_TRUE(templates.Templates[i].Icon.SymbolBinaryData.IsEmpty());
    }
    EXPECT_EQ(templates.Templates[2].Icon.SymbolBinaryData.GetSize(), 2);   // the machine's data folder
    EXPECT_EQ(templates.Templates[3].Icon.SymbolType, CSymbol::NoFileKind); // inside: read, of no icon kind
    EXPECT_EQ(templates.Templates[3].Icon.SymbolName, "events.ini");
}
