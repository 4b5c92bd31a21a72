// The main dialog over a test installation: the definition list, and the
// wizard run from it on new and existing definitions.
#include <QComboBox>
#include <QLabel>
#include <QContextMenuEvent>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QTimer>

#include <csignal>

#include <algorithm>
#include <filesystem>

#include "Utilities/Wendrel/InputSheetSetup.h"
#include "Utilities/Wendrel/PropDecoding.h"
#include "Utilities/Wendrel/PropGeneral.h"
#include "Utilities/Wendrel/WendrelDlg.h"
#include "Utilities/Wendrel/tests/wendrel_fixture.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/drivers/GenericItem.h"
#include "libraries/drivers/RUXIniFile.h"
#include "Utilities/Wendrel/PropItems.h"
#include "libraries/ui/AboutBox.h"
#include "libraries/ui/CheckListBoxEx.h"
#include "libraries/ui/DialogControls.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/kits/grid/GridCtrl.h"

using namespace wendrel_test;
namespace fs = std::filesystem;

namespace
{
class MainDialogTest : public WendrelFolders
{
protected:
    // Drives the wizard the main dialog is about to run: `drive` gets the
    // sheet once it runs modally; the sheet is cancelled if drive leaves it open.
    static void WhenWizardRuns(std::function<void(CInputSheetSetup&)> drive)
    {
        QTimer::singleShot(0, [drive] {
            auto* sheet = qobject_cast<CInputSheetSetup*>(QApplication::activeModalWidget());
            if (!sheet)
                return; // no wizard ran
            drive(*sheet);
            if (sheet->isVisible())
                sheet->reject();
        });
    }

    static std::vector<std::string> Column(const CWendrelDlg& dlg, int col)
    {
        std::vector<std::string> texts;
        for (int r = 1; r < dlg.Grid()->GetRowCount(); ++r)
            texts.push_back(dlg.Grid()->GetItemText(r, col).toStdString());
        return texts;
    }

    static std::string Serial(const char* description, const char* revision = "3")
    {
        return Ini({"[General]", (std::string("Revision=") + revision).c_str(), "Version=1",
                    (std::string("Description=") + description).c_str(), "Type=5", "Executable=GenSerial.exe",
                    "[String]", "TerminationChar=10", "SeparationChar=44", "NumberOfItems=1", "[Item 1]", "SystemId=5",
                    "Field=Gyro Value", "Position=2"});
    }
};
} // namespace

TEST_F(MainDialogTest, ListsEachFileNameOnceInByteOrderWithTheSharedCopyWinning)
{
    Write("install/Ini Files/b.ini", Serial("installed b"));
    Write(SharedInput("b.ini"), Serial("shared b"));
    Write("install/Drivers/Definitions/Input/A.ini", Serial("upper A"));
    Write("install/Ini Files/a.ini", Ini({"[General]", "Description=udp a", "Type=22", "Executable=GenUdp.exe"}));
    Write("install/Ini Files/c.ini", Ini({"[General]", "Description=opc c", "Executable=GenOpcUa.exe"}));
    // Executables are compared exactly: a name in other letter case is no input driver.
    Write("install/Ini Files/d.ini", Ini({"[General]", "Description=wrong case", "Executable=genserial.exe"}));
    Write("install/Ini Files/e.ini", Ini({"[General]", "Description=old events", "Executable=EventOut.exe"}));
    Write(Data("Eventing/Events.xml"),
          "<?xml version=\"1.0\"?><Root><Event_Definition_Version>1</Event_Definition_Version></Root>");
    Write(Data("Eventing/Other.xml"), "<?xml version=\"1.0\"?><Root><Something/></Root>");

    CWendrelDlg dlg;
    ASSERT_EQ(dlg.DriverList().size(), 7u);
    EXPECT_EQ(Column(dlg, 2), (std::vector<std::string>{"upper A", "udp a", "shared b", "opc c"}));
    EXPECT_EQ(Column(dlg, 4), (std::vector<std::string>{"Serial", "Network", "Serial", "OPC UA"}));
    EXPECT_EQ(Column(dlg, 3)[0], "Gyro Compass");
    EXPECT_EQ(Column(dlg, 1)[2], Path(SharedInput("b.ini")));

    dlg.IoTypeCombo()->setCurrentIndex(2);
    dlg.OnCbnSelchangeIoType();
    EXPECT_EQ(Column(dlg, 2), (std::vector<std::string>{"udp a"}));

    dlg.TypeCombo()->setCurrentIndex(1);
    dlg.OnCbnSelchangeType();
    EXPECT_TRUE(Column(dlg, 2).empty()); // event rows are serial
    dlg.IoTypeCombo()->setCurrentIndex(0);
    dlg.OnCbnSelchangeIoType();
    EXPECT_EQ(Column(dlg, 2), (std::vector<std::string>{"old events", "Events"}));
    EXPECT_EQ(Column(dlg, 5), (std::vector<std::string>{"", "Events Xml"}));
}

// What stands under a definition's name but is no file (a folder named
// x.ini, a link to nothing) is named below the list with why, and the
// files beside it are listed as before; a list without any says nothing.
TEST_F(MainDialogTest, WhatTheListLeavesOutIsNamedWithWhy)
{
    {
        CWendrelDlg dlg;
        EXPECT_TRUE(dlg.LeftOutLabel()->isHidden());
    }
    Write(SharedInput("b.ini"), Serial("shared b"));
    fs::create_directories(Path(SharedInput("x.ini")));
    fs::create_symlink(Path(SharedInput("gone.ini.target")), Path(SharedInput("y.INI")));
    fs::create_directories(Path(Data("Eventing/folder.xml")));

    CWendrelDlg dlg;
    EXPECT_EQ(Column(dlg, 2), (std::vector<std::string>{"shared b"}));
    ASSERT_FALSE(dlg.LeftOutLabel()->isHidden());
    const std::string text = dlg.LeftOutLabel()->text().toStdString();
    for (const std::string& told :
         {Path(SharedInput("x.ini")) + ": it is a folder", Path(SharedInput("y.INI")) + ": it is a link to nothing",
          Path(Data("Eventing/folder.xml")) + ": it is a folder"})
        EXPECT_NE(text.find(told), std::string::npos) << text;
    // The list read anew tells it anew.
    fs::remove(Path(SharedInput("y.INI")));
    dlg.ReloadDriverList();
    EXPECT_EQ(dlg.LeftOutLabel()->text().toStdString().find("y.INI"), std::string::npos);
}

TEST_F(MainDialogTest, NewSerialDefinitionIsSavedAsTheGoldenFile)
{
    CWendrelDlg dlg;
    QApplication::setApplicationVersion("1.0.0");
    std::string versionShown;
    WhenWizardRuns([&](CInputSheetSetup& sheet) {
        CPropGeneral* general = sheet.General();
        versionShown = sheet.Definition().version;
        general->DescriptionEdit()->setText("Echo Sounder 1");
        static_cast<QLineEdit*>(GetDlgItem(general, 1022))->setText("1.0.0.2021.03.15");
        // Nothing ticked: the wizard stays on the page and says why.
        sheet.next();
        EXPECT_EQ(sheet.currentId(), CInputSheetSetup::PageGeneral);
        for (int i = 0; i < general->SystemList()->GetCount(); ++i)
            if (general->SystemList()->GetItemData(i) == 1)
                general->SystemList()->SetCheck(i, true);
        sheet.next();
        EXPECT_EQ(sheet.currentId(), CInputSheetSetup::PageDecoding);
        sheet.next();
        EXPECT_EQ(sheet.currentId(), CInputSheetSetup::PageItems); // a serial definition has no OPC page
        sheet.accept();
    });
    dlg.OnBnClickedNew();
    EXPECT_EQ(messages, (std::vector<std::string>{"Please make a system selection in order to continue..."}));
    EXPECT_EQ(versionShown, "1.0.0." + QDate::currentDate().toString("yyyy.MM.dd").toStdString());
    EXPECT_EQ(Read(SharedInput("EchoSounder1.ini")), Read(std::string(RUX_TESTDATA_DIR) + "/EchoSounder1.ini"));
    EXPECT_EQ(dlg.LastUsedFile(), "EchoSounder1.ini");
    EXPECT_EQ(Column(dlg, 2), (std::vector<std::string>{"Echo Sounder 1"}));
}

TEST_F(MainDialogTest, OldRevisionIsUpgradedWithItsBackupAndCancelChangesNothing)
{
    const std::string old = Serial("Gyro", "2");
    Write(SharedInput("Gyro.ini"), old);
    Write(SharedInput("backup upgrade to v3/Gyro.backup"), "an older backup");
    CWendrelDlg dlg;
    dlg.Grid()->SetSelectedRange(1, 0, 1, 5);

    WhenWizardRuns([](CInputSheetSetup&) {}); // cancelled
    dlg.OnBnClickedOpen();
    EXPECT_EQ(Read(SharedInput("Gyro.ini")), old);
    EXPECT_EQ(Read(SharedInput("backup upgrade to v3/Gyro.backup")), "an older backup");

    WhenWizardRuns([](CInputSheetSetup& sheet) {
        sheet.next();
        sheet.next();
        sheet.accept();
    });
    dlg.OnBnClickedOpen();
    EXPECT_EQ(Read(SharedInput("backup upgrade to v3/Gyro.backup")), old);
    CRUXIniFile saved(Path(SharedInput("Gyro.ini")), false);
    EXPECT_EQ(saved.ReadRevision(), 3);
}

TEST_F(MainDialogTest, RefusedFilesOpenNoWizard)
{
    Write(SharedInput("Newer.ini"), Serial("Newer", "-4"));
    Write(SharedInput("Udp.ini"), Ini({"[General]", "Description=Udp", "Executable=GenUdp.exe"}));
    CWendrelDlg dlg;
    bool ran = false;
    for (const char* name : {"Newer.ini", "Wrong.ini"})
    {
        if (std::string(name) == "Wrong.ini")
        {
            // Made unreadable as an input driver after it was listed.
            Write(SharedInput("Udp.ini"), Ini({"[General]", "Description=Udp", "Executable=Other.exe"}));
        }
        const int row = std::string(name) == "Newer.ini" ? 1 : 2;
        WhenWizardRuns([&](CInputSheetSetup&) { ran = true; });
        dlg.OnNMDblclkDriverGrid(row);
        QApplication::processEvents(); // the driving call, when no wizard took it
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("older than the driver configuration file revision"), std::string::npos);
    EXPECT_EQ(messages[1], "Wrong type of ini file");
}

// What the program does for a user: open the serial definition from the
// list, change a decoding parameter, finish, and find it in the file.
TEST_F(MainDialogTest, OpenChangeAndFinishRewritesTheDefinition)
{
    Write("install/Drivers/Definitions/Input/Gyro.ini", Serial("Gyro"));
    CWendrelDlg dlg;
    ASSERT_EQ(dlg.Grid()->GetRowCount(), 2);
    dlg.Grid()->SetSelectedRange(1, 0, 1, 5);
    dlg.OnNMClickDriverGrid();
    ASSERT_TRUE(dlg.OpenButton()->isEnabled());
    WhenWizardRuns([](CInputSheetSetup& sheet) {
        sheet.next();
        CPropDecoding* decoding = sheet.Decoding();
        EXPECT_EQ(decoding->SeparatorCombo()->currentText(), "Comma");
        decoding->TerminatorCombo()->setCurrentIndex(decoding->TerminatorCombo()->findData(13));
        decoding->SeparatorCombo()->setCurrentIndex(0); // None
        sheet.next();
        sheet.accept();
    });
    dlg.OnBnClickedOpen();
    // The installation's file stays; the machine's copy is the definition now.
    EXPECT_EQ(Read("install/Drivers/Definitions/Input/Gyro.ini"), Serial("Gyro"));
    CRUXIniFile ini(Path(SharedInput("Gyro.ini")), false);
    std::string start;
    int term = 0, sep = 0, minF = 0, maxF = 0, minL = 0, maxL = 0, n = 0;
    ini.ReadStringSection(start, term, sep, minF, maxF, minL, maxL, n);
    EXPECT_EQ(term, 13);
    EXPECT_EQ(sep, -1);
    EXPECT_EQ(n, 1);
    auto item = ini.ReadItem(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->field, 11);
    EXPECT_EQ(item->position, 2);
    EXPECT_EQ(dlg.DriverList().size(), 1u);
    EXPECT_EQ(dlg.DriverList()[0].fileName, Path(SharedInput("Gyro.ini")));
}

// The wizard's last page says which of the two Finish does: rewrite the
// definition opened, or (its description changed) save a second definition
// of the new name beside it, which Finish then does.
TEST_F(MainDialogTest, TheLastPageSaysWhatFinishDoesWithTheFile)
{
    struct Case
    {
        const char* name;
        bool newDefinition;
        const char* description; // nullptr: left as read
        std::string note;
        std::vector<std::string> listed; // descriptions listed after Finish
    };
    const Case cases[] = {
        // Read from the installation: saved as the machine's copy, the installation's stays.
        {"opened and kept",
         false,
         nullptr,
         "Finish saves the definition as a copy of Gyro.ini in " +
             Path(SharedInput("")).substr(0, Path(SharedInput("")).size() - 1) +
             " (the machine's definitions); the installation's Gyro.ini stays as it is.",
         {"Gyro"}},
        {"opened and renamed",
         false,
         "Demo Gyro Walk",
         "Finish saves the definition as a second file, DemoGyroWalk.ini (its description gives that name); Gyro.ini "
         "stays as it is.",
         {"Demo Gyro Walk", "Gyro"}},
        {"new of a name in use",
         true,
         "Gyro",
         "Finish writes the new definition as Gyro.ini, over the definition of "
         "that name.",
         {"Gyro"}},
        {"new",
         true,
         "Echo Sounder 1",
         "Finish saves the new definition as EchoSounder1.ini.",
         {"Echo Sounder 1", "Gyro"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(Path(SharedInput("")), ec);
        Write("install/Drivers/Definitions/Input/Gyro.ini", Serial("Gyro"));
        CWendrelDlg dlg;
        ASSERT_EQ(dlg.Grid()->GetRowCount(), 2);
        std::string note;
        WhenWizardRuns([&](CInputSheetSetup& sheet) {
            CPropGeneral* general = sheet.General();
            if (c.description)
                general->DescriptionEdit()->setText(c.description);
            if (c.newDefinition)
                for (int i = 0; i < general->SystemList()->GetCount(); ++i)
                    if (general->SystemList()->GetItemData(i) == 1)
                        general->SystemList()->SetCheck(i, true);
            sheet.next();
            sheet.next();
            ASSERT_EQ(sheet.currentId(), CInputSheetSetup::PageItems);
            note = sheet.Items()->FinishNote()->text().toStdString();
            EXPECT_TRUE(sheet.Items()->FinishNote()->isVisible());
            sheet.accept();
        });
        if (c.newDefinition)
        {
            dlg.OnBnClickedNew();
        }
        else
        {
            dlg.Grid()->SetSelectedRange(1, 0, 1, 5);
            dlg.OnNMClickDriverGrid();
            dlg.OnBnClickedOpen();
        }
        EXPECT_EQ(note, c.note);
        std::vector<std::string> listed = Column(dlg, 2);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, c.listed);
    }
}

TEST_F(MainDialogTest, ProgramRunsUnattendedAndKeepsItsState)
{
    Write(SharedInput("Gyro.ini"), Serial("Gyro"));
    QProcess program;
    QStringList env = QProcess::systemEnvironment();
    env << "QT_QPA_PLATFORM=offscreen";
    program.setEnvironment(env);
    const QString picture = QString::fromStdString(Path("main.png"));
    program.start(RUX_WENDREL, {"--seconds", "0", "--picture", picture});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    const std::string said = program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitCode(), 0) << said;
    EXPECT_TRUE(fs::file_size(picture.toStdString()) > 0);
    // It says where the picture went.
    EXPECT_NE(said.find("wendrel: window picture saved in " + picture.toStdString() + "\n"), std::string::npos) << said;
    // The dialog's state went to the settings store on closing.
    CWendrelDlg dlg;
    EXPECT_EQ(dlg.DriverType(), 0);

    QProcess wrong;
    wrong.start(RUX_WENDREL, {"--bogus"});
    ASSERT_TRUE(wrong.waitForFinished(60000));
    EXPECT_EQ(wrong.exitCode(), 2);

    // Without a display and without a platform named, the program says what
    // it needs instead of the window system aborting it.
    QProcess headless;
    QStringList bare;
    for (const QString& entry : QProcess::systemEnvironment())
        if (!entry.startsWith("DISPLAY=") && !entry.startsWith("WAYLAND_DISPLAY=") &&
            !entry.startsWith("QT_QPA_PLATFORM="))
            bare << entry;
    headless.setEnvironment(bare);
    headless.start(RUX_WENDREL, {"--seconds", "0"});
    ASSERT_TRUE(headless.waitForFinished(60000));
    EXPECT_EQ(headless.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(headless.exitCode(), 1);
    EXPECT_NE(headless.readAllStandardError().toStdString().find("QT_QPA_PLATFORM=offscreen"), std::string::npos);
}

// Closed by the desktop (SIGTERM), the program closes as its user closes it:
// the main dialog keeps its state in the settings store and the program
// exits normally, where the signal ended it before (exit 143) with nothing
// kept.
TEST_F(MainDialogTest, TheDesktopsCloseClosesAsTheUserDoes)
{
    Write(SharedInput("Gyro.ini"), Serial("Gyro"));
    DWORD version = 99;
    ASSERT_FALSE(CRUXRegistry("Wendrel", 2, 5).ReadDWord("Version", version));
    QProcess program;
    QStringList env = QProcess::systemEnvironment();
    env << "QT_QPA_PLATFORM=offscreen";
    program.setEnvironment(env);
    // The list it prints once its dialog is made says it runs.
    program.start(RUX_WENDREL, {"--seconds", "600"});
    std::string said;
    while (said.find("driver definitions:") == std::string::npos && program.waitForReadyRead(60000))
        said += program.readAllStandardOutput().toStdString();
    ASSERT_NE(said.find("driver definitions:"), std::string::npos) << said;
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(CRUXRegistry("Wendrel", 2, 5).ReadDWord("Version", version)) << "the close kept nothing";
    EXPECT_EQ(version, 0u);
}

// The system menu (the dialog's context menu here) ends with a separator and
// the about entry, which shows the common about box of the program.
TEST_F(MainDialogTest, SystemMenuShowsTheAboutBox)
{
    CWendrelDlg dlg;
    dlg.show();
    QString shownTitle;
    std::string modulePath;
    int runs = 0;
    dlg.m_runAbout = [&](::QDialog& box) {
        ++runs;
        shownTitle = box.windowTitle();
        if (auto* common = dynamic_cast<CAboutBoxDlg*>(&box))
            modulePath = common->m_strModulePath.str();
        return int(::QDialog::Accepted);
    };
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), dlg.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(&dlg, &click);
    QMenu* menu = dlg.SystemMenu();
    ASSERT_TRUE(menu->isVisible());
    const QList<QAction*> actions = menu->actions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    QAction* about = actions.back();
    EXPECT_EQ(about->text(), "&About I/O Driver Editor...");
    about->trigger();
    menu->hide();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shownTitle, "About Wendrel");
    EXPECT_EQ(modulePath, GetProgramPath().str());
}
