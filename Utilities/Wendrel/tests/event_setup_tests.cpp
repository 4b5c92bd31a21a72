// Event definitions in the editor: an old event INI file opened from the main
// dialog, saved as XML (read back by python's xml.etree) and renamed; the
// Event Setup dialog's list operations and Save checks; the class dialog.
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>
#include <filesystem>

#include "Utilities/Wendrel/ComboBoxes.h"
#include "Utilities/Wendrel/DiaClassEdit.h"
#include "Utilities/Wendrel/DiaEventSetup.h"
#include "Utilities/Wendrel/PropView.h"
#include "Utilities/Wendrel/SheetEventEdit.h"
#include "Utilities/Wendrel/WendrelDlg.h"
#include "Utilities/Wendrel/tests/event_fixture.h"
#include "libraries/drivers/EventStorageXml.h"
#include "platform/kits/grid/GridCtrl.h"

using namespace wendrel_test;
namespace fs = std::filesystem;
using Rux::Event::Template;

// Takes one INI through the whole path: listed in the grid, loaded into the setup dialog, saved as
// XML, then dumped by a script and compared with text built from the same icon bytes.
TEST_F(EventSetupTest, OldIniIsConvertedToXmlAndRenamed)
{
    // The icon files hold byte patterns instead of pictures, so the test sees whether the bytes
    // are carried over unchanged. The sizes matter: base64 turns 57 bytes into exactly 76
    // characters, and a 58th byte adds 4 more, which the expected "lines" entries 76,0 and 76,4
    // reflect.
    Write("install/Icons/c57.ico", Pattern(57, 1));
    Write("install/Icons/e58.ico", Pattern(58, 2));
    MakeDir("icons");
    // The class icon is written with a backslash and the event icons with a slash; both forms must
    // lead to the files under install/Icons. The two events link to each other, so each has one
    // link.
    const std::string ini = Write("install/Ini Files/Old.ini", Ini({"[General]",
                                                                    "Description=old events",
                                                                    "Executable=EventOut.exe",
                                                                    "[EventInfo]",
                                                                    "NumberOfClasses=1",
                                                                    "NumberOfEvents=2",
                                                                    "[Class 1]",
                                                                    "Id=1",
                                                                    "Code=P",
                                                                    "Name=Pipe",
                                                                    "Sequential=1",
                                                                    "Icon=Icons\\c57.ico",
                                                                    "[Event 1]",
                                                                    "Id=1",
                                                                    "Class=1",
                                                                    "EventCode=S1",
                                                                    "Description=Start",
                                                                    "Icon=Icons/e58.ico",
                                                                    "Type=3",
                                                                    "NumberOfLinkedEvents=1",
                                                                    "LinkedId 1=2",
                                                                    "[Event 2]",
                                                                    "Id=2",
                                                                    "Class=1",
                                                                    "EventCode=E1",
                                                                    "Description=End",
                                                                    "Icon=Icons/c57.ico",
                                                                    "Type=4",
                                                                    "NumberOfLinkedEvents=1",
                                                                    "LinkedId 1=1"}));

    CWendrelDlg dlg;
    // This folder is empty, so the icon bytes expected in the XML can come only from the paths
    // named in the INI.
    dlg.SetIconLocation(Path("icons"));
    dlg.TypeCombo()->setCurrentIndex(1);
    dlg.OnCbnSelchangeType();
    // Row 0 is the header, so two rows mean one listed definition, the one opened as row 1 below.
    ASSERT_EQ(dlg.Grid()->GetRowCount(), 2);
    bool ran = false;
    // Queued before the double click, which does not return until the setup dialog is closed.
    WhenDialogRuns<CDiaEventSetup>([&](CDiaEventSetup& setup) {
        ran = true;
        // The proposed description comes from the file name Old.ini, not from the "old events"
        // text inside the file.
        EXPECT_EQ(setup.DescriptionEdit()->text().toStdString(), "Old");
        EXPECT_EQ(Column(setup.List(), 2), (std::vector<std::string>{"2", "1"}));
        // Type 3 combines two kinds and shows as "S,C"; type 4 shows as "E".
        EXPECT_EQ(Column(setup.List(), 8), (std::vector<std::string>{"S,C", "E"}));
        setup.accept();
    });
    dlg.OnNMDblclkDriverGrid(1);
    // If the dialog never ran, nothing was saved and the file checks below would mean little, so
    // the test stops here.
    ASSERT_TRUE(ran);

    // The XML goes to the shared eventing folder, while the renamed INI stays in its install
    // folder under a new extension.
    const std::string xml = Path(Data("Eventing/Old.xml"));
    ASSERT_TRUE(fs::exists(xml));
    EXPECT_FALSE(fs::exists(ini));
    EXPECT_TRUE(fs::exists(Path("install/Ini Files/Old.converted_ini")));
    ASSERT_FALSE(messages.empty());
    // Searching backwards from position 0 can match only at the start, so this tests the first
    // line of the message and leaves any text after it open.
    EXPECT_EQ(messages[0].rfind("Note that the changes will be stored in XML file: " + xml + ".\n", 0), 0u);

    const std::string c57 = Hex(Pattern(57, 1)), e58 = Hex(Pattern(58, 2));
    // These lines come back for both events, so they are kept once and joined into the expected
    // text twice.
    const std::string event = "event|EventVersion,Action,ASCIILoggingAction,SequenceNumber,Icon,ID,Type,Properties,"
                              "Links,DrawOptions\nid|EventID,ClassID,Code,Abbreviation,Description\n";
    const std::string draw = "draw|Type,Orientation,AnchorPoint,ScalingMode,FixedHeight,ShowOptions,Symbol\n";
    // The text follows the order of the dump: root, class, both events, then the symbols and their
    // line lengths. "1,2" under links means one link, to event 2. Event 1 is expected with a
    // property although the INI names none; event 2 has none. Each event also has an empty Symbol
    // entry from its draw options, next to its filled Icon.
    const std::string expected =
        "root|Root|Event_Definition_Version,Classes,Events\n"
        "class|ClassVersion,ClassId,ClassCode,ClassSequential,ClassName,ClassIcon\n" +
        event + "links|LinkCount,Link1|1,2\n" +
        "property|Type,Description,AllowCustom,Validation,ValidationLimitMin,ValidationLimitMax,PredefinedItems|100\n" +
        draw + event + "links|LinkCount,Link1|1,1\n" + draw + "symbol|ClassIcon|c57.ico|" + c57 +
        "\nsymbol|Icon|e58.ico|" + e58 + "\nsymbol|Symbol||\nsymbol|Icon|c57.ico|" + c57 +
        "\nsymbol|Symbol||\n"
        "lines|76,0\nlines|76,4\nlines|76,0\n";
    // The command goes through a shell, so the path is quoted. A script that cannot run gives no
    // output and fails the comparison.
    EXPECT_EQ(Run(std::string(RUX_PYTHON3) + " " + RUX_WENDREL_TOOLS + "/event_definition_layout.py '" + xml + "'"),
              expected);

    // The converted file is listed by its XML; the INI is gone from the list.
    ASSERT_EQ(dlg.Grid()->GetRowCount(), 2);
    EXPECT_EQ(dlg.Grid()->GetItemText(1, 1).toStdString(), xml);
}

// Opens each definition and leaves it without saving, then compares the file with what was written
// before.
TEST_F(EventSetupTest, BadDefinitionsLeaveFilesAsTheyWere)
{
    struct Case
    {
        const char* file;
        std::string content;
        // Null means that no message is expected; the setup dialog may then open and is cancelled.
        const char* message;
    };
    const Case cases[] = {
        {"install/Ini Files/NoExe.ini", Ini({"[General]", "Description=x", "Executable=EventOut.exe"}), nullptr},
        {"machine/RUX/DORVu/Eventing/Bad.xml",
         "<Root><Event_Definition_Version>1</Event_Definition_Version><Classes/><Events/></Root>",
         "Unable to read XML file with event settings. Please check format."},
    };
    for (const Case& c : cases)
    {
        const std::string path = Write(c.file, c.content);
        // Each case gets a new main dialog, so its list is built while this case's file is in
        // place.
        CWendrelDlg dlg;
        dlg.TypeCombo()->setCurrentIndex(1);
        dlg.OnCbnSelchangeType();
        // Looks for the row by its path, starting below the header. A file that is not listed
        // leaves -1 and ends the test before a wrong row is opened.
        int row = -1;
        for (int r = 1; r < dlg.Grid()->GetRowCount(); ++r)
            if (dlg.Grid()->GetItemText(r, 1).toStdString() == path)
                row = r;
        ASSERT_GT(row, 0) << c.file;
        // Drops what was reported while the list was filled, so that the exact comparison below
        // sees the messages of the double click alone.
        messages.clear();
        bool ran = false;
        WhenDialogRuns<CDiaEventSetup>([&](CDiaEventSetup& setup) {
            ran = true;
            setup.reject();
        });
        dlg.OnNMDblclkDriverGrid(row);
        if (c.message)
        {
            // An unreadable file must be reported before the setup dialog opens, so the queued
            // call finds no dialog to drive.
            EXPECT_FALSE(ran) << c.file;
            EXPECT_EQ(messages, (std::vector<std::string>{c.message}));
        }
        EXPECT_EQ(Read(c.file), c.content);
        // Removed so that the next case's list does not contain this file.
        fs::remove(path);
        // When no dialog opened, the queued call may still be waiting. It refers to ran, so it is
        // run off here while that variable still exists.
        QApplication::processEvents();
    }
}

// Works on the dialog directly, without its event loop: OnInitDialog fills the list, and the
// button handlers are called one after another. Each block builds on the rows and the selection
// the previous one left.
TEST_F(EventSetupTest, ListOperationsAndSaveChecks)
{
    MakeDir("icons");
    CDiaEventSetup setup;
    setup.iconFolder = Path("icons");
    setup.classes = OneClass();
    // Event 1 is a start event linked to 3, event 2 is a plain one, and event 3 is an end event
    // linked to both others.
    setup.events.Templates = {Event(1, 2, {3}, "start"), Event(2, 0, {}), Event(3, 4, {1, 2})};
    setup.NewDefinition = true;
    setup.driverDescription = " My Driver ";
    setup.OnInitDialog();
    // An event without links of its own shows "--", even though event 3 names it.
    EXPECT_EQ(Column(setup.List(), 2), (std::vector<std::string>{"3", "--", "1,2"}));

    setup.Select(1);
    // Removing event 2 renumbers event 3 to 2 and adjusts the links: the start event's 3 becomes
    // 2, and the end event's "1,2" loses the removed event and becomes "1".
    setup.OnBnClickedRemove();
    EXPECT_TRUE(messages.empty()) << "a new definition removes without asking";
    EXPECT_EQ(Column(setup.List(), 0), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Column(setup.List(), 2), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(Column(setup.List(), 1), (std::vector<std::string>{"1", "2"}));

    setup.Select(0);
    // Ids follow the row order, so the swap also rewrites the links. The start event is now 2 and
    // points to 1, the end event is 1 and points to 2. The link column therefore reads as before,
    // and only the description column shows that the rows changed places.
    setup.OnBnClickedMoveDown();
    EXPECT_EQ(setup.Selection(), 1);
    EXPECT_EQ(Column(setup.List(), 6), (std::vector<std::string>{"", "start"}));
    EXPECT_EQ(Column(setup.List(), 2), (std::vector<std::string>{"2", "1"}));
    setup.OnBnClickedMoveDown();
    EXPECT_EQ(setup.Selection(), 1) << "the last row stays";

    // The selected start event is copied as event 3 with its link to 1. Links are kept on both
    // sides, so the end event in the first row now lists "2,3".
    setup.OnBnClickedClone();
    EXPECT_EQ(Column(setup.List(), 0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Column(setup.List(), 2), (std::vector<std::string>{"2,3", "1", "1"}));

    // Save: an unlinked start event blocks, then the description is checked.
    setup.events.Templates.push_back(Event(4, 2, {}, "lonely"));
    setup.accept();
    // A count of one also shows that the removing, moving and cloning above reported nothing.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("the \"lonely\" event is not properly linked"), std::string::npos);
    setup.events.Templates.pop_back();
    // A description of blanks counts as empty, and the dialog must not be accepted with it.
    setup.DescriptionEdit()->setText("   ");
    setup.accept();
    EXPECT_EQ(messages.back(), "No driver description is entered.");
    EXPECT_NE(setup.result(), QDialog::Accepted);
    setup.DescriptionEdit()->setText(" My Driver ");
    setup.accept();
    EXPECT_EQ(setup.result(), QDialog::Accepted);
    // Blanks are taken out inside the text as well as at its ends.
    EXPECT_EQ(setup.driverDescription, "MyDriver");
}

// Runs the class dialog's buttons without its event loop and compares the visible names with the
// stored ids after each step, so that a list out of step with its data is noticed.
TEST_F(EventSetupTest, ClassesAddChangeDelete)
{
    MakeDir("icons");
    // The order fixes the combo indexes used below: 0 is red.ico and 1 is Blue.ico.
    const std::vector<std::string> icons = {WriteIcon("icons/red.ico", Qt::red), WriteIcon("icons/Blue.ico", Qt::blue)};
    CDiaClassEdit dlg(icons);
    // The gap after 2 shows how ids are given out: a new class gets the highest id plus one, here
    // 6, and not the free 3.
    for (int id : {1, 2, 5})
    {
        Rux::Event::Class c;
        c.ClassId = id;
        c.ClassName = ("class " + std::to_string(id)).c_str();
        dlg.classes.Classes.push_back(c);
    }
    // Written in another case than the file Blue.ico, for the lookup at the end of the test.
    dlg.classes.Classes[0].ClassIcon.SymbolName = "blue.ICO";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.IconCombo()->count(), 2);

    // One button action with the names and ids expected after it. The steps share one dialog, so
    // their order is part of the test.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* names;
        const char* ids;
    };
    // Index 0 gives each added class the icon red.ico, which is checked after the steps.
    auto add = [&](const char* name, const char* code) {
        dlg.NameEdit()->setText(name);
        dlg.CodeEdit()->setText(code);
        dlg.IconCombo()->setCurrentIndex(0);
        dlg.OnBnClickedAdd();
    };
    auto names = [&] {
        std::string out;
        for (int i = 0; i < dlg.List()->count(); ++i)
            out += dlg.List()->item(i)->text().toStdString() + ";";
        return out;
    };
    // Reads the ids from the data and not from the list widget, which shows names alone.
    auto ids = [&] {
        std::string out;
        for (const Rux::Event::Class& c : dlg.classes.Classes)
            out += std::to_string(c.ClassId) + ";";
        return out;
    };
    // Deleting 6 leaves 5 as the highest id, so the next added class is 6 again, and the one after
    // it 7.
    const Step steps[] = {
        {"add after 1, 2, 5", [&] { add("new", "N"); }, "class 1;class 2;class 5;new;", "1;2;5;6;"},
        {"delete 6 (confirmed)",
         [&] {
             // Row 3 is the class added by the step before. Its deletion asks for confirmation,
             // which leaves the one message counted after the loop.
             dlg.List()->setCurrentRow(3);
             dlg.OnBnClickedDelete();
         },
         "class 1;class 2;class 5;", "1;2;5;"},
        {"add again", [&] { add("again", "A"); }, "class 1;class 2;class 5;again;", "1;2;5;6;"},
        {"same name and code allowed", [&] { add("again", "A"); }, "class 1;class 2;class 5;again;again;",
         "1;2;5;6;7;"},
        {"change keeps id and place",
         [&] {
             // Row 1 holds the class with id 2. Its name and its sequential flag are replaced in
             // place, so the id list stays the same.
             dlg.List()->setCurrentRow(1);
             dlg.NameEdit()->setText("renamed");
             dlg.SequentialCheck()->setChecked(true);
             dlg.OnBnClickedChange();
         },
         "class 1;renamed;class 5;again;again;", "1;2;5;6;7;"},
    };
    for (const Step& s : steps)
    {
        s.act();
        EXPECT_EQ(names(), s.names) << s.what;
        EXPECT_EQ(ids(), s.ids) << s.what;
    }
    EXPECT_EQ(messages.size(), 1u) << "only the delete asked";
    EXPECT_EQ(dlg.classes.Classes[1].ClassSequential, 1);
    // Entry 3 is the first class named "again". It stores the icon's file name without the folder,
    // together with the bytes of the file.
    EXPECT_STREQ(dlg.classes.Classes[3].ClassIcon.SymbolName.GetString(), "red.ico");
    EXPECT_GT(dlg.classes.Classes[3].ClassIcon.SymbolBinaryData.GetSize(), 0);

    // Selecting a class finds its icon by file name without regard to case.
    dlg.List()->setCurrentRow(0);
    EXPECT_EQ(dlg.IconCombo()->currentIndex(), 1);
    // With this flag set the deletion asks nothing. The first class goes, and the others keep
    // their ids, unlike events, which are renumbered.
    dlg.noConfirmation = true;
    messages.clear();
    dlg.OnBnClickedDelete();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ids(), "2;5;6;7;");
}

// An installed definition opened from the list and saved: the copy lands in
// the shared eventing folder with the icon file's bytes, and the read the
// Controller does by definition name finds that copy and the new event.
TEST_F(EventSetupTest, InstalledDefinitionIsSavedToTheSharedFolderAndReadBack)
{
    MakeDir("icons");
    // The file name is in lower case while the definition names it BUOY.ico.
    const std::string icon = WriteIcon("icons/buoy.ico", Qt::yellow);
    const std::string installed = Path("install/XML/Eventing/DemoEvents.xml");
    // The folder is created first because the definition is written straight to this path.
    fs::create_directories(fs::path(installed).parent_path());
    {
        Rux::Event::TemplateClassCollection classes = OneClass();
        Rux::Event::TemplateCollection events;
        events.Templates = {Event(1, 0, {}, "Buoy passed")};
        events.Templates[0].Icon.SymbolName = "BUOY.ico";
        ASSERT_TRUE(Rux::Event::StorageXml(events, classes).Save(installed));
    }
    // Kept to show later that saving did not touch the installed file.
    const std::string before = Read("install/XML/Eventing/DemoEvents.xml");

    CWendrelDlg dlg;
    dlg.SetIconLocation(Path("icons"));
    dlg.TypeCombo()->setCurrentIndex(1);
    dlg.OnCbnSelchangeType();
    ASSERT_EQ(dlg.Grid()->GetRowCount(), 2);
    // A new event with the folder's symbol, added through the edit sheet.
    WhenDialogRuns<CDiaEventSetup>([](CDiaEventSetup& setup) {
        // Queued from inside the setup dialog and before Add, which blocks until the sheet closes.
        // The sheet is accepted first, then Add returns, and then the setup dialog is accepted and
        // saves.
        WhenDialogRuns<CSheetEventEdit>([](CSheetEventEdit& sheet) {
            sheet.General()->CodeEdit()->setText("DD");
            sheet.General()->AbbreviationEdit()->setText("Diver");
            sheet.General()->DescriptionEdit()->setText("Diver down");
            sheet.SetActivePage(CSheetEventEdit::PageView);
            sheet.View()->IconCombo()->SelectIconByName("buoy.ico", true);
            sheet.accept();
        });
        setup.OnBnClickedAdd();
        setup.accept();
    });
    dlg.OnNMDblclkDriverGrid(1);

    EXPECT_EQ(Read("install/XML/Eventing/DemoEvents.xml"), before);
    std::string found;
    // The lookup gets the bare file name. Both the installed and the shared copy exist now, and
    // the shared one must be found.
    ASSERT_TRUE(Rux::Event::FindDefinitionFile("DemoEvents.xml", found, false));
    EXPECT_EQ(found, Path(Data("Eventing/DemoEvents.xml")));
    Rux::Event::TemplateCollection events;
    Rux::Event::TemplateClassCollection classes;
    ASSERT_TRUE(Rux::Event::StorageXml(events, classes).Load(found));
    // Stops here if the new event is missing, since entry 1 is read below.
    ASSERT_EQ(events.Templates.size(), 2u);
    EXPECT_EQ(events.Templates[1].ID.EventID, 2);
    EXPECT_STREQ(events.Templates[1].ID.Description.GetString(), "Diver down");
    EXPECT_STREQ(events.Templates[1].Icon.SymbolName.GetString(), "buoy.ico");
    // The stored symbol has the size of the icon file, so the file is kept as it is and not as
    // decoded pixels.
    EXPECT_EQ(events.Templates[1].Icon.SymbolBinaryData.GetSize(), int(fs::file_size(icon)));
    // The list shows the shared copy in place of the installed one.
    ASSERT_EQ(dlg.Grid()->GetRowCount(), 2);
    EXPECT_EQ(dlg.Grid()->GetItemText(1, 1).toStdString(), found);
}

// A new definition is saved as NewFile.xml; an existing file of that name is
// only replaced after the overwrite question.
TEST_F(EventSetupTest, NewDefinitionAsksBeforeReplacingAFile)
{
    MakeDir("icons");
    // The content is not XML, so a later successful load proves that the file was replaced.
    const std::string target = Write(Data("Eventing/NewFile.xml"), "old");
    CWendrelDlg dlg;
    dlg.SetIconLocation(Path("icons"));
    dlg.TypeCombo()->setCurrentIndex(1);
    dlg.OnCbnSelchangeType();
    WhenDialogRuns<CDiaEventSetup>([](CDiaEventSetup& setup) {
        EXPECT_EQ(setup.DescriptionEdit()->text().toStdString(), "NewFile");
        EXPECT_EQ(setup.List()->rowCount(), 0);
        // A class is put in directly, which gives the saved file something to be recognised by.
        setup.classes = OneClass();
        setup.accept();
    });
    dlg.OnBnClickedNew();
    // The overwrite question must be the sole message and must name the full path.
    EXPECT_EQ(messages, (std::vector<std::string>{"The Xml File \"" + target + "\" already exists. Overwrite File?"}));
    Rux::Event::TemplateCollection events;
    Rux::Event::TemplateClassCollection classes;
    EXPECT_TRUE(Rux::Event::StorageXml(events, classes).Load(target));
    EXPECT_EQ(classes.Classes.size(), 1u);
}
