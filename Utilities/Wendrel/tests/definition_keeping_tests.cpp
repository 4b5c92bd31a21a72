// The editor as its user drives it, with the keyboard and the mouse on its
// windows, over definitions it must not lose: what it cannot hold whole is
// refused or named at the open, a file changed by another editor is not
// written over unasked, a save that cannot be done says where and why and
// keeps the wizard open, and the installation is never written.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <QSocketNotifier>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>

#include "Utilities/Wendrel/DiaEventSetup.h"
#include "Utilities/Wendrel/InputSheetSetup.h"
#include "Utilities/Wendrel/NodeDialogs.h"
#include "Utilities/Wendrel/PropDecoding.h"
#include "Utilities/Wendrel/PropGeneral.h"
#include "Utilities/Wendrel/PropItems.h"
#include "Utilities/Wendrel/PropOpc.h"
#include "Utilities/Wendrel/WendrelApp.h"
#include "Utilities/Wendrel/WendrelDlg.h"
#include "Utilities/Wendrel/tests/wendrel_fixture.h"
#include "libraries/core/QLog.h"
#include "libraries/drivers/DemoDriverDefinitions.h"
#include "libraries/ui/CheckListBoxEx.h"
#include "libraries/ui/DialogControls.h"
#include "libraries/ui/MessageBoxWithCheck.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/win32/AtomicFile.h"

using namespace wendrel_test;
namespace fs = std::filesystem;

namespace
{

// One item as the editor writes it.
struct Item
{
    int system = 5;
    const char* field = "Gyro Value";
    const char* encoding = "ASCII";
    int position = 2;
    int slot = -1;
    const char* obsName = "Gyro Value";
};

// A serial definition's file exactly as the editor writes it.
std::string EditorFile(const std::string& description, const std::string& type, const std::string& slotCounts,
                       const std::vector<Item>& items, const std::string& factor = "1.000000")
{
    std::string name;
    for (char c : description)
        if (c != ' ')
            name += c;
    std::string text = Ini({"[General]", "Revision=3", "Version=1.0"}) + "Description=" + description +
                       "\r\nName=" + name + "\r\nType=" + type + "\r\nExecutable=" + kSerial +
                       "\r\nSlots=" + slotCounts + "\r\n" +
                       Ini({"Endpoint=", "[String]", "StartChars=$HEHDT", "TerminationChar=10", "SeparationChar=44",
                            "MinimumLengthFlag=0", "MaximumLengthFlag=0", "MinimumLength=0", "MaximumLength=0"}) +
                       "NumberOfItems=" + std::to_string(items.size()) + "\r\n" +
                       Ini({"[Checksum]", "Enable=1", "Method=NMEA", "StartAt=0", "StopAt=0", "Position=0", "Length=0",
                            "Encoding=Hexadecimal", "[Time tag]", "ApplyGPS2UTC=0", "UseSystemDate=1"});
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const Item& it = items[i];
        text += "[Item " + std::to_string(i + 1) + "]\r\nSystemId=" + std::to_string(it.system) +
                "\r\nField=" + it.field + "\r\nEncoding=" + it.encoding +
                "\r\nMask=\r\nPosition=" + std::to_string(it.position) + "\r\nLength=0\r\nFactor=" + factor +
                "\r\nMinimumValueFlag=0\r\nMaximumValueFlag=0\r\nMinimumValue=0.000000\r\nMaximumValue=0.000000\r\n"
                "SlotNumber=" +
                std::to_string(it.slot) + "\r\nObsName=" + it.obsName + "\r\nNode=\r\n";
    }
    return text;
}

// An echo sounder's two observations, Depth and Height, as the editor writes them.
std::string EchoFile()
{
    Item depth, height;
    depth.system = height.system = 10;
    depth.field = height.field = "Value";
    depth.obsName = "Depth";
    height.obsName = "Height";
    height.position = 3;
    depth.slot = 0;
    height.slot = 1;
    return EditorFile("Echo", "10", "2", {depth, height});
}

std::string Gyro(const std::string& factor = "1.000000")
{
    return EditorFile("Demo Gyro", "5", "-1", {Item{}}, factor);
}

// Message boxes answered as a script says; every text is kept.
class ScriptedBoxes : public Rux::IMessageBoxService
{
public:
    explicit ScriptedBoxes(std::vector<std::string>& said) : m_said(said) {}
    int Show(const Rux::MessageBoxRequest& r) override
    {
        m_said.push_back(r.text);
        return answer ? answer(r) : Rux::DefaultMessageBoxAnswer(r.style);
    }
    std::function<int(const Rux::MessageBoxRequest&)> answer;

private:
    std::vector<std::string>& m_said;
};

// Two files' bytes compared, telling the first line that differs (a diff of
// files of thousands of lines is of no use and too big to make).
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const std::size_t line = actual.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = line == std::string::npos ? 0 : line + 1;
    return testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << "; first difference at byte " << at << ": \"" << actual.substr(from, 60)
                                       << "\" against \"" << expected.substr(from, 60) << "\"";
}

// Types text into a widget one character at a time, as a keyboard layout
// or an input method delivers characters that have no key code of their own.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

bool Says(const std::vector<std::string>& said, std::initializer_list<std::string> parts)
{
    for (const std::string& text : said)
    {
        bool all = true;
        for (const std::string& part : parts)
            all = all && text.find(part) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

// What the editor logs while it lives.
struct LogLines
{
    std::vector<std::string> lines;
    const int level = QLog::SetLevel(2);
    const int flags = QLog::SetFlags(QLog::FlagSignal);
    QLog::EntrySignalType::ScopedConnection connection = QLog::EntrySignal.connect(
        [this](const CRUXTime&, QLog::eSeverity, const std::string& text) { lines.push_back(text); });
    ~LogLines()
    {
        connection.disconnect();
        QLog::SetFlags(flags);
        QLog::SetLevel(level);
    }
};

class KeepingTest : public WendrelFolders
{
protected:
    void SetUp() override
    {
        WendrelFolders::SetUp();
        boxes = std::make_shared<ScriptedBoxes>(messages);
        Rux::SetMessageBoxService(boxes);
    }
    void TearDown() override
    {
        StopPolling();
        Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Create, 0);
        WendrelFolders::TearDown();
    }

    static constexpr const char* kInstalled = "install/Drivers/Definitions/Input/";

    // Shows the dialog, active, as the user finds it.
    static void Show(CWendrelDlg& dlg)
    {
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }

    // Tabs through the dialog until the list has the focus.
    static void TabToGrid(CWendrelDlg& dlg)
    {
        Show(dlg);
        for (int i = 0; i < 12 && !dlg.Grid()->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dlg, Qt::Key_Tab);
        ASSERT_TRUE(dlg.Grid()->hasFocus());
    }

    // Runs drive on the wizard once it runs modally (also when it starts
    // later than the call that opens it returns); the wizard is cancelled when
    // drive leaves it open. runs counts the wizards driven.
    void WhenWizardRuns(std::function<void(CInputSheetSetup&)> drive)
    {
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [this, poll, drive] {
            auto* sheet = qobject_cast<CInputSheetSetup*>(QApplication::activeModalWidget());
            if (!sheet || !sheet->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            ++runs;
            drive(*sheet);
            if (sheet->isVisible())
                sheet->reject();
        });
        poll->start();
        polls.push_back(poll);
    }
    // Ends the polls that found no wizard.
    void StopPolling()
    {
        for (const QPointer<QTimer>& poll : polls)
            if (poll)
                delete poll.data();
        polls.clear();
    }

    static void Click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void Next(CInputSheetSetup& sheet) { Click(sheet.button(QWizard::NextButton)); }
    // Clicks an observation of the items page's tree, as the user chooses it.
    static void ClickObservation(QTreeWidget* tree, int system, int child)
    {
        QTreeWidgetItem* entry = tree->topLevelItem(system)->child(child);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(entry).center());
    }
    static void Finish(CInputSheetSetup& sheet) { Click(sheet.button(QWizard::FinishButton)); }
    // Replaces a field's text as the user does: a click in it, all of it
    // selected, the new text typed.
    static void Retype(QLineEdit* edit, const QString& text)
    {
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        Type(edit, text);
    }
    // Through the pages to the items page; the first observation chosen.
    static void ToTheFirstObservation(CInputSheetSetup& sheet)
    {
        while (sheet.currentId() != CInputSheetSetup::PageItems)
        {
            const int before = sheet.currentId();
            Next(sheet);
            ASSERT_NE(sheet.currentId(), before) << "a page refused";
        }
        ClickObservation(sheet.Items()->Tree(), 0, 0);
        ASSERT_NE(sheet.Items()->SelectedItem(), nullptr);
    }
    // The first observation's multiplication factor typed, then Finish.
    static void TypeFactorAndFinish(CInputSheetSetup& sheet, const char* factor)
    {
        ToTheFirstObservation(sheet);
        Retype(qobject_cast<QLineEdit*>(GetDlgItem(sheet.Items(), 1039)), factor);
        Finish(sheet);
    }
    // Through the pages to the last, then Finish.
    static void NextToFinish(CInputSheetSetup& sheet)
    {
        while (sheet.currentId() != CInputSheetSetup::PageItems && sheet.button(QWizard::NextButton)->isVisible())
        {
            const int before = sheet.currentId();
            Next(sheet);
            if (sheet.currentId() == before)
                return; // the page refused
        }
        Finish(sheet);
    }

    // Opens the row of the list that shows this file, with the keyboard:
    // Tab to the list, arrow keys to the row, Return.
    void OpenWithKeys(CWendrelDlg& dlg, const std::string& file)
    {
        Show(dlg);
        TabToGrid(dlg);
        for (int r = 1; r < dlg.Grid()->GetRowCount() && dlg.SelectedFile() != Path(file); ++r)
            QTest::keyClick(dlg.Grid(), Qt::Key_Down);
        ASSERT_EQ(dlg.SelectedFile(), Path(file));
        ASSERT_TRUE(dlg.OpenButton()->isEnabled());
        QTest::keyClick(dlg.Grid(), Qt::Key_Return);
        QApplication::processEvents();
        StopPolling();
    }

    std::shared_ptr<ScriptedBoxes> boxes;
    std::vector<QPointer<QTimer>> polls;
    int runs = 0;
};

} // namespace

// A definition of more items than the editor holds is refused at the open,
// naming the count and the limit; nothing is written. The largest it holds
// opens and is written back whole, byte for byte, at once.
TEST_F(KeepingTest, ADefinitionTooLargeIsRefusedAndTheLargestHeldIsKeptWhole)
{
    using Clock = std::chrono::steady_clock;
    std::vector<Item> items(CInputDefinition::kMaxItems);
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].position = int(i % 900) + 2;
    const std::string held = EditorFile("Big Held", "5", "-1", items);
    items.push_back(Item{});
    const std::string tooLarge = EditorFile("Big Ten", "5", "-1", items);
    Write(std::string(kInstalled) + "BigTen.ini", tooLarge);
    Write(SharedInput("BigHeld.ini"), held);

    {
        CWendrelDlg dlg;
        WhenWizardRuns([](CInputSheetSetup&) {});
        OpenWithKeys(dlg, std::string(kInstalled) + "BigTen.ini");
        EXPECT_EQ(runs, 0);
        EXPECT_TRUE(Says(messages, {"BigTen.ini", "holds 10001 items", "at most 10000", "nothing is written"}))
            << (messages.empty() ? "" : messages.back());
        EXPECT_TRUE(SameBytes(Read(std::string(kInstalled) + "BigTen.ini"), tooLarge));
        EXPECT_FALSE(fs::exists(Path(SharedInput("BigTen.ini"))));
    }

    messages.clear();
    CWendrelDlg dlg;
    Clock::time_point opened{}, finished{};
    std::size_t shown = 0;
    WhenWizardRuns([&](CInputSheetSetup& sheet) {
        opened = Clock::now();
        shown = sheet.Definition().items->GetCount();
        NextToFinish(sheet);
        finished = Clock::now();
    });
    const Clock::time_point start = Clock::now();
    OpenWithKeys(dlg, SharedInput("BigHeld.ini"));
    ASSERT_EQ(runs, 1);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(shown, std::size_t(CInputDefinition::kMaxItems));
    EXPECT_TRUE(SameBytes(Read(SharedInput("BigHeld.ini")), held));
    // Well under a second each in a release build; the bound leaves room for
    // the sanitizers on a loaded machine, and the cost of a search per key
    // (minutes) stays far above it.
    EXPECT_LT(std::chrono::duration<double>(opened - start).count(), 20.0);
    EXPECT_LT(std::chrono::duration<double>(finished - opened).count(), 20.0);
}

// Another editor wrote the definition after this one opened it: Finish asks
// before writing over it; No keeps the wizard open and the other's file.
TEST_F(KeepingTest, FinishAsksBeforeWritingOverAFileChangedOnDisk)
{
    struct Case
    {
        const char* name;
        std::string opened; // the file the list shows
    };
    const Case cases[] = {
        {"read from the installation, the other saved the machine's copy", std::string(kInstalled) + "DemoGyro.ini"},
        {"the machine's copy, rewritten by the other", SharedInput("DemoGyro.ini")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(Path(SharedInput("")), ec);
        messages.clear();
        Write(std::string(kInstalled) + "DemoGyro.ini", Gyro());
        if (c.opened == SharedInput("DemoGyro.ini"))
            Write(SharedInput("DemoGyro.ini"), Gyro());
        CWendrelDlg dlg;
        bool keptOpen = false;
        int asked = 0;
        WhenWizardRuns([&](CInputSheetSetup& sheet) {
            // The other editor's Finish, while this wizard is open.
            Write(SharedInput("DemoGyro.ini"), Gyro("7.000000"));
            boxes->answer = [&](const Rux::MessageBoxRequest& r) {
                ++asked;
                EXPECT_EQ(r.style & MB_TYPEMASK, UINT(MB_YESNO));
                return IDNO;
            };
            NextToFinish(sheet);
            keptOpen = sheet.isVisible();
            EXPECT_EQ(Read(SharedInput("DemoGyro.ini")), Gyro("7.000000"));
            boxes->answer = [](const Rux::MessageBoxRequest&) { return IDYES; };
            Finish(sheet);
        });
        OpenWithKeys(dlg, c.opened);
        EXPECT_TRUE(keptOpen);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(Says(messages, {Path(SharedInput("DemoGyro.ini")), "changed on disk",
                                    "Nothing was changed here: Yes writes it back as it was read"}));
        EXPECT_EQ(Read(SharedInput("DemoGyro.ini")), Gyro()); // written over once asked
        EXPECT_EQ(Read(std::string(kInstalled) + "DemoGyro.ini"), Gyro());
        boxes->answer = nullptr;
    }

    // Unchanged on disk: no question, and the same bytes.
    messages.clear();
    CWendrelDlg dlg;
    WhenWizardRuns([](CInputSheetSetup& sheet) { NextToFinish(sheet); });
    OpenWithKeys(dlg, SharedInput("DemoGyro.ini"));
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(Read(SharedInput("DemoGyro.ini")), Gyro());
}

// A New definition, or one opened and saved under another name, that would
// take the file of another definition is not written before the user says
// so: the question names both, No (the default) keeps the other file and
// the wizard, Yes writes. A definition of the installation of that name is
// not written but hidden by the saved copy, which the question says.
TEST_F(KeepingTest, FinishAsksBeforeWritingOverAnotherDefinition)
{
    struct Case
    {
        const char* name;
        std::string opened; // empty: New
        std::string other;  // the other definition's file
        std::vector<std::string> said;
    };
    const std::string installed = std::string(kInstalled) + "DemoGyro.ini";
    const Case cases[] = {
        {"a New over the machine's definition",
         "",
         SharedInput("DemoGyro.ini"),
         {"The new definition \"Demo Gyro\" is saved as DemoGyro.ini",
          "another definition, " + Path(SharedInput("DemoGyro.ini")) + " (\"Demo Gyro\")", "Write over it?"}},
        {"a copy over the machine's definition",
         SharedInput("Echo.ini"),
         SharedInput("DemoGyro.ini"),
         {"The definition opened from " + Path(SharedInput("Echo.ini")) +
              ", now \"Demo Gyro\", is saved as "
              "DemoGyro.ini",
          Path(SharedInput("DemoGyro.ini")), "Write over it?"}},
        {"a New over the installation's definition",
         "",
         installed,
         {"The new definition \"Demo Gyro\"", Path(installed),
          "The saved " + Path(SharedInput("DemoGyro.ini")) + " takes its place"}},
    };
    for (const Case& c : cases)
        for (int answer : {IDNO, IDYES})
        {
            SCOPED_TRACE(std::string(c.name) + (answer == IDYES ? ", Yes" : ", No"));
            std::error_code ec;
            fs::remove_all(Path(SharedInput("")), ec);
            fs::remove(Path(installed), ec);
            Write(c.other, Gyro());
            Write(SharedInput("Echo.ini"), EchoFile());
            messages.clear();
            runs = 0;
            int asked = 0;
            bool keptOpen = false;
            CWendrelDlg dlg;
            WhenWizardRuns([&](CInputSheetSetup& sheet) {
                QLineEdit* description = sheet.General()->DescriptionEdit();
                Retype(description, "Demo Gyro");
                if (c.opened.empty())
                    for (int i = 0; i < sheet.General()->SystemList()->GetCount(); ++i)
                        if (sheet.General()->SystemList()->GetItemData(i) == 5)
                            sheet.General()->SystemList()->SetCheck(i, true);
                boxes->answer = [&](const Rux::MessageBoxRequest& r) {
                    ++asked;
                    EXPECT_EQ(r.style & MB_TYPEMASK, UINT(MB_YESNO));
                    EXPECT_EQ(r.style & MB_DEFMASK, UINT(MB_DEFBUTTON2)); // No
                    return answer;
                };
                NextToFinish(sheet);
                keptOpen = sheet.isVisible();
                boxes->answer = nullptr;
            });
            if (c.opened.empty())
            {
                Show(dlg);
                for (QPushButton* button : dlg.findChildren<QPushButton*>())
                    if (button->text() == "&New...")
                        QTest::mouseClick(button, Qt::LeftButton);
                QApplication::processEvents();
                StopPolling();
            }
            else
                OpenWithKeys(dlg, c.opened);
            EXPECT_EQ(runs, 1);
            EXPECT_EQ(asked, 1);
            ASSERT_FALSE(messages.empty());
            for (const std::string& part : c.said)
                EXPECT_TRUE(Says(messages, {part})) << part << " in " << messages.back();
            EXPECT_EQ(keptOpen, answer == IDNO);
            if (answer == IDNO || c.other == installed)
            {
                EXPECT_EQ(Read(c.other), Gyro());
            }
            const std::string saved = Read(SharedInput("DemoGyro.ini"));
            if (answer == IDNO)
            {
                EXPECT_EQ(c.other == installed ? std::string() : Gyro(), saved);
            }
            else
            {
                EXPECT_NE(saved.find("Description=Demo Gyro\r\n"), std::string::npos) << saved;
                EXPECT_NE(saved, Gyro());
            }
            EXPECT_EQ(Read(SharedInput("Echo.ini")), EchoFile()); // the opened one stays
        }
}

// What the open cannot take into the definition is named before any Finish
// could drop it; Cancel leaves the file as it was and runs no wizard. A value
// longer than a read takes is named by its section, key and length (Finish
// would write it cut); one of the longest a read takes is held whole.
TEST_F(KeepingTest, WhatTheEditorCannotShowIsNamedAtTheOpen)
{
    std::vector<Item> items(2);
    items[0].field = "Heading True";
    items[1].encoding = "UTF8";
    std::string odd = EditorFile("Odd Gyro", "5", "-1", items);
    odd += Ini({"[Item 1]", "SystemId=5", "Field=Gyro Value", "Position=9"});
    const std::string longName(300, 'o'), longestHeld(259, 'h');
    Item cut, held;
    cut.obsName = longName.c_str();
    held.obsName = longestHeld.c_str();
    const std::string heldFile = EditorFile("Held Gyro", "5", "-1", {held});
    Write(SharedInput("HeldGyro.ini"), heldFile);

    struct Case
    {
        const char* file;
        std::string bytes;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"OddGyro.ini", odd, {"[Item 1] Field=Heading True", "[Item 2] Encoding=UTF8", "[Item 1] a second time"}},
        {"CutGyro.ini",
         EditorFile("Cut Gyro", "5", "-1", {cut}),
         {"[Item 1] ObsName: a value of 300 characters; only its first 259 are read"}},
    };
    for (const Case& c : cases)
        for (int answer : {IDCANCEL, IDOK})
        {
            SCOPED_TRACE(std::string(c.file) + (answer == IDOK ? ", OK" : ", Cancel"));
            Write(SharedInput(c.file), c.bytes);
            messages.clear();
            runs = 0;
            boxes->answer = [answer](const Rux::MessageBoxRequest&) { return answer; };
            CWendrelDlg dlg;
            WhenWizardRuns([](CInputSheetSetup&) {});
            OpenWithKeys(dlg, SharedInput(c.file));
            ASSERT_EQ(messages.size(), 1u);
            const std::string& said = messages[0];
            EXPECT_NE(said.find(Path(SharedInput(c.file))), std::string::npos) << said;
            for (const std::string& part : c.said)
                EXPECT_NE(said.find(part), std::string::npos) << said;
            EXPECT_EQ(runs, answer == IDOK ? 1 : 0);
            EXPECT_TRUE(SameBytes(Read(SharedInput(c.file)), c.bytes));
        }

    boxes->answer = nullptr;
    for (const char* file : {"HeldGyro.ini"})
    {
        SCOPED_TRACE(file);
        messages.clear();
        CWendrelDlg dlg;
        WhenWizardRuns([](CInputSheetSetup& sheet) { NextToFinish(sheet); });
        OpenWithKeys(dlg, SharedInput(file));
        EXPECT_TRUE(messages.empty()) << messages.front();
    }
    EXPECT_TRUE(SameBytes(Read(SharedInput("HeldGyro.ini")), heldFile));
}

// The items page refuses an observation name with a character the file's
// code page cannot hold, as the General page does its texts: Finish names the
// character, shows the item that holds it (also when another is chosen) and
// stays; a name the file holds is written.
TEST_F(KeepingTest, TheItemsPageRefusesAnObservationNameTheFileCannotHold)
{
    Write(SharedInput("Echo.ini"), EchoFile());
    LogLines log;
    CWendrelDlg dlg;
    bool stayed = false;
    WhenWizardRuns([&](CInputSheetSetup& sheet) {
        while (sheet.currentId() != CInputSheetSetup::PageItems)
            Next(sheet);
        CPropItems* page = sheet.Items();
        QTreeWidget* tree = page->Tree();
        auto clickItem = [&](int child) { ClickObservation(tree, 0, child); };
        clickItem(0);
        ASSERT_NE(page->SelectedItem(), nullptr);
        const int first = page->SelectedItem()->number;
        QLineEdit* name = page->ObsNameEdit();
        QTest::mouseClick(name, Qt::LeftButton);
        name->selectAll();
        Type(name, QString::fromUtf8("Tiefe 測"));
        clickItem(1); // another item chosen when Finish is pressed
        ASSERT_NE(page->SelectedItem()->number, first);
        messages.clear();
        log.lines.clear();
        Finish(sheet);
        stayed = sheet.isVisible() && sheet.currentId() == CInputSheetSetup::PageItems;
        EXPECT_TRUE(Says(messages, {"The observation name \"Tiefe 測\"", "'測'", "Windows-1252", "Please replace"}))
            << (messages.empty() ? "" : messages.back());
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(log.lines, std::vector<std::string>{"Decoding properties page: " + messages.back()});
        EXPECT_FALSE(Says(messages, {"Unable to save"})); // the page refused, before any save
        ASSERT_NE(page->SelectedItem(), nullptr);
        EXPECT_EQ(page->SelectedItem()->number, first);
        EXPECT_EQ(sheet.focusWidget(), name);
        name->selectAll();
        Type(name, QString::fromUtf8("Tiefe ü"));
        messages.clear();
        Finish(sheet);
    });
    OpenWithKeys(dlg, SharedInput("Echo.ini"));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_NE(Read(SharedInput("Echo.ini")).find("\r\nObsName=Tiefe \xFC\r\n"), std::string::npos);
}

// The General page refuses a character the file's code page cannot hold,
// naming it; the file then bears the name the file holds, and an unchanged
// Finish of it rewrites it instead of making another.
TEST_F(KeepingTest, TheGeneralPageRefusesACharacterTheFileCannotHold)
{
    Write(std::string(kInstalled) + "DemoGyro.ini", Gyro());
    CWendrelDlg dlg;
    WhenWizardRuns([&](CInputSheetSetup& sheet) {
        QLineEdit* description = sheet.General()->DescriptionEdit();
        description->selectAll();
        Type(description, QString::fromUtf8("Gyrø 測 ünï"));
        Next(sheet);
        EXPECT_EQ(sheet.currentId(), CInputSheetSetup::PageGeneral);
        EXPECT_TRUE(Says(messages, {"driver description", "'測'", "Windows-1252"}))
            << (messages.empty() ? "" : messages.back());
        EXPECT_EQ(sheet.focusWidget(), description);
        description->selectAll();
        Type(description, QString::fromUtf8("Gyrø ünï"));
        NextToFinish(sheet);
    });
    OpenWithKeys(dlg, std::string(kInstalled) + "DemoGyro.ini");
    const std::string saved = SharedInput("Gyr\xC3\xB8\xC3\xBCn\xC3\xAF.ini");
    ASSERT_TRUE(fs::exists(Path(saved)));
    EXPECT_NE(Read(saved).find("Description=Gyr\xF8 \xFCn\xEF\r\nName=Gyr\xF8\xFCn\xEF\r\n"), std::string::npos);

    std::string note;
    WhenWizardRuns([&](CInputSheetSetup& sheet) {
        NextToFinish(sheet);
        note = sheet.Items()->FinishNote()->text().toStdString();
    });
    const auto before = fs::directory_iterator(Path(SharedInput("")));
    OpenWithKeys(dlg, saved);
    EXPECT_EQ(note, "Finish rewrites the definition Gyr\xC3\xB8\xC3\xBCn\xC3\xAF.ini.");
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(Path(SharedInput(""))))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
}

// Without a writable machine folder Finish is refused, naming the folder and
// why; the wizard stays open with the edits, and the installation's file is
// not written. The same when the write itself fails.
TEST_F(KeepingTest, ASaveThatCannotBeDoneSaysWhereAndWhyAndKeepsTheWizard)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"no machine folder",
         [this] {
             Write("plain");
             SetEnv("RUX_MACHINE_DATA", Path("plain/machine"));
         },
         {"DemoGyro.ini", Path("plain/machine"), "Not a directory", "RUX_MACHINE_DATA"}},
        {"the write fails",
         [] { Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Create, EACCES); },
         {"DemoGyro.ini", Path(SharedInput("")), "Permission denied"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetEnv("RUX_MACHINE_DATA", Path("machine"));
        Write(std::string(kInstalled) + "DemoGyro.ini", Gyro());
        CWendrelDlg dlg;
        c.arrange();
        messages.clear();
        bool keptOpen = false;
        std::string factorShown;
        WhenWizardRuns([&](CInputSheetSetup& sheet) {
            sheet.Definition().items->GetAt(0)->factor = 7.0; // an edit to keep
            NextToFinish(sheet);
            keptOpen = sheet.isVisible() && sheet.currentId() == CInputSheetSetup::PageItems;
            factorShown = std::to_string(sheet.Definition().items->GetAt(0)->factor);
        });
        OpenWithKeys(dlg, std::string(kInstalled) + "DemoGyro.ini");
        Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Create, 0);
        EXPECT_TRUE(keptOpen);
        EXPECT_EQ(factorShown, "7.000000");
        ASSERT_FALSE(messages.empty());
        bool named = false;
        for (const std::string& text : messages)
            if (text.find("Unable to save") != std::string::npos)
            {
                named = true;
                for (const std::string& part : c.said)
                    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
            }
        EXPECT_TRUE(named);
        EXPECT_EQ(Read(std::string(kInstalled) + "DemoGyro.ini"), Gyro());
    }
}

// A first start on a fresh home makes the folder that stands for Public
// Documents; only one that cannot be made is reported, with its path and the
// variable that sets it.
TEST_F(KeepingTest, AFirstStartMakesTheMachineFolder)
{
    SetEnv("RUX_MACHINE_DATA", std::nullopt);
    {
        CWendrelDlg dlg;
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_TRUE(fs::is_directory(Path("data/rux-machine/RUX/DORVu/Drivers/Definitions/Input")));
    }
    Write("plain");
    SetEnv("RUX_MACHINE_DATA", Path("plain/machine"));
    CWendrelDlg dlg;
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(Says(messages, {"'Public Documents'", Path("plain/machine"), "RUX_MACHINE_DATA", "Not a directory"}))
        << messages.front();
}

// The keyboard alone finds and opens a definition: Tab to the list shows
// its focus on a chosen row, the arrows choose, Return and Alt+O open, and
// Close is not the default button meanwhile.
TEST_F(KeepingTest, TheKeyboardOpensADefinition)
{
    Write(SharedInput("A.ini"), EditorFile("A", "5", "-1", {Item{}}));
    Write(SharedInput("B.ini"), EditorFile("B", "5", "-1", {Item{}}));
    CWendrelDlg dlg;
    Show(dlg);
    const QImage unfocused = dlg.Grid()->grab().toImage();
    TabToGrid(dlg);
    EXPECT_EQ(dlg.Grid()->GetFocusRow(), 1);
    EXPECT_GT(dlg.Grid()->GetColumnWidth(dlg.Grid()->GetFocusCol()), 0); // a column shown
    EXPECT_NE(dlg.Grid()->grab().toImage(), unfocused);
    EXPECT_FALSE(dlg.CloseButton()->isDefault());
    EXPECT_TRUE(dlg.OpenButton()->isEnabled());

    QTest::keyClick(dlg.Grid(), Qt::Key_Down);
    EXPECT_EQ(dlg.SelectedFile(), Path(SharedInput("B.ini")));
    std::vector<std::string> opened;
    auto record = [&](CInputSheetSetup& sheet) { opened.push_back(sheet.OpenedFile()); };
    WhenWizardRuns(record);
    QTest::keyClick(dlg.Grid(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 10000));
    EXPECT_TRUE(dlg.isVisible()); // Return did not press Close

    Show(dlg); // active again once the wizard is gone
    QTest::keyClick(dlg.Grid(), Qt::Key_Up);
    WhenWizardRuns(record);
    QTest::keyClick(dlg.Grid(), Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, 10000));
    EXPECT_EQ(opened, (std::vector<std::string>{Path(SharedInput("B.ini")), Path(SharedInput("A.ini"))}));

    // Tab leaves the list, and Return is no longer Open's.
    Show(dlg);
    ASSERT_TRUE(dlg.Grid()->hasFocus());
    QTest::keyClick(dlg.Grid(), Qt::Key_Tab);
    EXPECT_FALSE(dlg.Grid()->hasFocus());
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    EXPECT_TRUE(dlg.CloseButton()->isDefault() || (focused && focused->isDefault()));
    EXPECT_FALSE(dlg.OpenButton()->isDefault() && focused != dlg.OpenButton());
}

namespace
{
// The mnemonic letters of the visible controls of a window, with the texts
// that carry each.
std::map<QChar, QStringList> Mnemonics(QWidget& window)
{
    std::map<QChar, QStringList> letters;
    auto add = [&](const QString& text) {
        for (int i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '&')
            {
                if (text[i + 1] != '&')
                    letters[text[i + 1].toLower()].push_back(text);
                ++i;
            }
    };
    for (QWidget* w : window.findChildren<QWidget*>())
    {
        if (!w->isVisibleTo(&window))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text());
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            add(l->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w); g && g->isCheckable())
            add(g->title());
    }
    return letters;
}
} // namespace

// No two controls of one page (its wizard buttons included), nor of the main
// dialog, answer to the same Alt key.
TEST_F(KeepingTest, NoTwoControlsOfAPageShareAMnemonic)
{
    Write(SharedInput("Opc.ini"), Ini({"[General]", "Revision=3", "Description=Opc", "Type=23",
                                       "Executable=GenOpcUa.exe", "Endpoint=opc.tcp://localhost:4840"}));
    CWendrelDlg dlg;
    Show(dlg);
    auto check = [](QWidget& window, const std::string& where) {
        for (const auto& [letter, texts] : Mnemonics(window))
            if (texts.size() > 1)
                ADD_FAILURE() << where << ": Alt+" << QString(letter).toStdString() << " for "
                              << texts.join(", ").toStdString();
    };
    check(dlg, "main dialog");
    std::set<int> pages;
    WhenWizardRuns([&](CInputSheetSetup& sheet) {
        for (;;)
        {
            pages.insert(sheet.currentId());
            check(sheet, "page " + std::to_string(sheet.currentId()));
            if (!sheet.button(QWizard::NextButton)->isVisible() || !sheet.button(QWizard::NextButton)->isEnabled())
                break;
            const int before = sheet.currentId();
            Next(sheet);
            if (sheet.currentId() == before)
                break;
        }
    });
    OpenWithKeys(dlg, SharedInput("Opc.ini"));
    EXPECT_EQ(pages, (std::set<int>{CInputSheetSetup::PageGeneral, CInputSheetSetup::PageDecoding,
                                    CInputSheetSetup::PageOpc, CInputSheetSetup::PageItems}));
}

// After a save the list selects the file saved; a filter that hides the
// selected row clears the selection and Open with it; "Open directory"
// without a file manager says so.
TEST_F(KeepingTest, TheSelectionFollowsTheFileAndOpenDirectorySaysWhatItCannot)
{
    Write(SharedInput("A.ini"), EditorFile("A", "5", "-1", {Item{}}));
    Write(SharedInput("B.ini"), EditorFile("B", "5", "-1", {Item{}}));
    Write(SharedInput("U.ini"), Ini({"[General]", "Revision=3", "Description=U", "Type=22", "Executable=GenUdp.exe"}));
    CWendrelDlg dlg;
    WhenWizardRuns([](CInputSheetSetup& sheet) {
        QLineEdit* description = sheet.General()->DescriptionEdit();
        description->selectAll();
        QTest::keyClicks(description, "C");
        NextToFinish(sheet);
    });
    OpenWithKeys(dlg, SharedInput("B.ini"));
    EXPECT_EQ(dlg.SelectedFile(), Path(SharedInput("C.ini")));
    EXPECT_TRUE(dlg.OpenButton()->isEnabled());

    // Network only (the IO type list, two down from All): the serial row
    // selected is gone, and so is the selection.
    QTest::keyClick(dlg.IoTypeCombo(), Qt::Key_Down);
    QTest::keyClick(dlg.IoTypeCombo(), Qt::Key_Down);
    ASSERT_EQ(dlg.IoTypeCombo()->currentText(), "Network");
    EXPECT_EQ(dlg.SelectedFile(), "");
    EXPECT_FALSE(dlg.OpenButton()->isEnabled());
    // Back to All: still nothing chosen, nothing for Open to act on.
    QTest::keyClick(dlg.IoTypeCombo(), Qt::Key_Home);
    ASSERT_EQ(dlg.IoTypeCombo()->currentText(), "All");
    EXPECT_EQ(dlg.SelectedFile(), "");
    EXPECT_FALSE(dlg.OpenButton()->isEnabled());
    // A filter that keeps the selected row keeps it selected.
    TabToGrid(dlg);
    const std::string chosen = dlg.SelectedFile();
    ASSERT_FALSE(chosen.empty());
    QTest::keyClick(dlg.IoTypeCombo(), Qt::Key_Down);
    ASSERT_EQ(dlg.IoTypeCombo()->currentText(), "Serial");
    EXPECT_EQ(dlg.SelectedFile(), chosen);

    std::string shown;
    dlg.m_openFolder = [&](const QUrl& url) {
        shown = url.toLocalFile().toStdString();
        return false;
    };
    messages.clear();
    Click(dlg.OpenDirectoryButton());
    EXPECT_EQ(shown, Path(SharedInput("")));
    EXPECT_TRUE(Says(messages, {"No file manager", Path(SharedInput(""))}));
}

// The demonstration's definitions are as the editor writes them: opened and
// finished unchanged, each is written as the same bytes.
TEST_F(KeepingTest, TheDemonstrationsDefinitionsAreAsTheEditorWritesThem)
{
    ASSERT_TRUE(demo_drivers::WriteDemoDriverDefinitions(Path("install")));
    DriversIO::Installation::Reload();
    for (const char* name : {"DemoGyro.ini", "DemoTide.ini", "DemoOpc.ini"})
    {
        SCOPED_TRACE(name);
        CWendrelDlg dlg;
        WhenWizardRuns([](CInputSheetSetup& sheet) { NextToFinish(sheet); });
        OpenWithKeys(dlg, std::string(kInstalled) + name);
        EXPECT_EQ(runs, 1);
        runs = 0;
        EXPECT_EQ(Read(SharedInput(name)), Read(std::string(kInstalled) + name));
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

namespace
{
// A definition as written by hand or by another tool: what the editor holds
// (a gyro with one item) and, spliced in, what it does not.
std::string HandFile(const std::string& general, const std::string& string, const std::string& checksum,
                     const std::string& items, const char* end = "\r\n")
{
    std::string text = std::string("[General]") + end + "Revision=3" + end + "Version=1.0" + end +
                       "Description=Hand Gyro" + end + "Name=HandGyro" + end + "Type=5" + end +
                       "Executable=GenSerial.exe" + end + "Slots=-1" + end + "Endpoint=" + end + general + "[String]" +
                       end + "StartChars=$HEHDT" + end + string + "[Checksum]" + end + "Enable=1" + end + checksum +
                       "[Time tag]" + end + "ApplyGPS2UTC=0" + end + "UseSystemDate=1" + end + items;
    return text;
}

std::string GyroItem(int n, const std::string& extra = "", const char* end = "\r\n")
{
    return "[Item " + std::to_string(n) + "]" + end + "SystemId=5" + end + "Field=Gyro Value" + end + "Encoding=ASCII" +
           end + extra + "ObsName=Heading " + std::to_string(n) + end;
}
} // namespace

// Whatever a definition holds, an open and a Finish that change nothing write
// it back byte for byte, also when every page was passed and every item
// selected; what a Finish after a change would not keep is named at the open
// (section, key, value and why). A file as the editor writes it but for one
// thing is read as other readers read it, and one edit on a page changes
// only its own line of the file as the editor writes it: what the user chose
// there is written, and nothing the user did not choose.
TEST_F(KeepingTest, AnUnchangedFinishWritesTheFileItReadByteForByte)
{
    const std::string one = "NumberOfItems=1\r\n";
    const std::string editor = EditorFile("Hand Gyro", "5", "-1", {Item{}});
    const std::string factorEdited = EditorFile("Hand Gyro", "5", "-1", {Item{}}, "2.500000");
    auto with = [](std::string bytes, const std::string& from, const std::string& to) {
        const std::size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
    };
    auto everyLineEnd = [](std::string bytes, const std::string& end) {
        std::string out;
        for (std::size_t at = 0, next; at < bytes.size(); at = next + 2)
        {
            next = bytes.find("\r\n", at);
            out += bytes.substr(at, next - at) + end;
        }
        return out;
    };
    const std::function<void(CInputSheetSetup&)> typeFactor = [](CInputSheetSetup& sheet) {
        TypeFactorAndFinish(sheet, "2.5");
    };
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> said; // in the open's box; none: no box
        std::vector<std::string> notSaid = {};
        // An edit on the pages, and the file it writes; none: not edited.
        std::function<void(CInputSheetSetup&)> edit = nullptr;
        std::string edited = {};
    };
    const std::string opc = with(with(editor, "Executable=GenSerial.exe", std::string("Executable=") + kOpcUa),
                                 "StartChars=$HEHDT", "StartChars=");
    const Case cases[] = {
        {"an item beyond NumberOfItems", HandFile("", one, "", GyroItem(1) + GyroItem(2)), {"[Item 2]: not read"}},
        {"an item section named [Item 01]",
         HandFile("", one, "", "[Item 01]\r\nSystemId=5\r\nField=Gyro Value\r\nObsName=Mine\r\n"),
         {"[Item 01]: not read as an item"}},
        {"a comment, an unknown key and section",
         "; by hand\r\n" + HandFile("Colour=blue\r\n", one, "", GyroItem(1) + "[Mine]\r\nx=1\r\n"),
         {"\"; by hand\": a comment line", "[General] Colour=blue: a key the editor does not know",
          "[Mine]: a section the editor does not know"}},
        {"a repeated key",
         HandFile("Version=2.0\r\n", one, "", GyroItem(1)),
         {"[General] Version=2.0: the key a second"}},
        {"names that read as others",
         HandFile("", one, "Method=XOR\r\nEncoding=Binary\r\n", GyroItem(1)),
         {"[Checksum] Method=XOR: written as \"NMEA\"", "[Checksum] Encoding=Binary: written as \"Hexadecimal\""}},
        {"codes and numbers the pages do not offer",
         HandFile("", "TerminationChar=300\r\nMinimumLength=5000\r\n" + one, "",
                  GyroItem(1, "Position=5000\r\nLength=2000\r\n")),
         {"TerminationChar=300: no character of that code", "MinimumLength=5000: the page takes 0 to 999",
          "Position=5000: the page takes 0 to 999", "Length=2000"}},
        {"a place 1 after start characters", HandFile("", one, "", GyroItem(1, "Position=1\r\n")), {}},
        {"a real as a person writes it",
         HandFile("", one, "", GyroItem(1, "Factor=1.5\r\n")),
         {"Factor=1.5: written as \"1.500000\""}},
        {"a system type the General page does not offer",
         HandFile("", one, "", GyroItem(1)).replace(HandFile("", one, "", "").find("Type=5"), 6, "Type=5,20"),
         {"Type=5,20: the system type 20 is not offered"}},
        {"a carriage return alone inside a line",
         HandFile("", one, "", GyroItem(1))
             .replace(HandFile("", one, "", "").find("Version=1.0"), 11, "Version=1.0\r.0"),
         {"its lines end in a carriage return alone", "[General] \".0\": a line that is no key"}},
        {"a NUL in a value",
         HandFile("", one, "", GyroItem(1))
             .replace(HandFile("", one, "", "").find("Version=1.0"), 11, std::string("Version=1\0.0", 12)),
         {"[General] Version=1\\0.0: it holds a NUL character"}},
        {"line feeds alone",
         HandFile("", "NumberOfItems=1\n", "", GyroItem(1, "", "\n"), "\n"),
         {"its lines end in a line feed alone"}},
        {"a carriage return alone before [String]",
         with(editor, "Endpoint=\r\n[String]", "Endpoint=\r[String]"),
         {"its lines end in a carriage return alone"},
         {"StartChars", "not read as an item"},
         typeFactor,
         factorEdited},
        {"carriage returns alone",
         everyLineEnd(editor, "\r"),
         {"its lines end in a carriage return alone"},
         {},
         typeFactor,
         factorEdited},
        {"a file that ends inside its last item",
         editor.substr(0, editor.find("Factor=1.000000") + 10),
         {"[Item 1]: the file ends inside it, in the line \"Factor=1.0\" without a line end",
          "read as their defaults: MinimumValueFlag, MaximumValueFlag"},
         {},
         typeFactor,
         factorEdited},
        {"a method name read as another, chosen on its page",
         with(editor, "Method=NMEA", "Method=XOR"),
         {"[Checksum] Method=XOR: written as \"NMEA\""},
         {},
         [](CInputSheetSetup& sheet) {
             Next(sheet);
             QComboBox* method = sheet.Decoding()->MethodCombo();
             QTest::mouseClick(method, Qt::LeftButton); // opens its list
             QTest::keyClick(method->view(), Qt::Key_Down);
             QTest::keyClick(method->view(), Qt::Key_Return);
             ASSERT_EQ(method->currentText(), "Modulo");
             QTest::mouseClick(method, Qt::LeftButton);
             QTest::keyClick(method->view(), Qt::Key_Up);
             QTest::keyClick(method->view(), Qt::Key_Return);
             ASSERT_EQ(method->currentText(), "NMEA");
             NextToFinish(sheet);
         },
         editor},
        {"a position beyond the page's, typed as the page shows it",
         with(editor, "Position=2", "Position=5000"),
         {"Position=5000: the page takes 0 to 999"},
         {},
         [](CInputSheetSetup& sheet) {
             ToTheFirstObservation(sheet);
             QSpinBox* position = sheet.Items()->PositionEdit();
             ASSERT_EQ(position->value(), 999);
             QTest::mouseClick(position, Qt::LeftButton);
             QTest::keyClick(position, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(position, "999");
             Finish(sheet);
         },
         with(editor, "Position=2", "Position=999")},
        {"an OPC UA definition without start characters",
         opc,
         {},
         {},
         typeFactor,
         with(opc, "Factor=1.000000", "Factor=2.500000")},
        {"a value with blanks at its ends, in quotes",
         with(editor, "Version=1.0", "Version=\" 1.0 \""),
         {},
         {},
         typeFactor,
         with(factorEdited, "Version=1.0", "Version=\" 1.0 \"")},
        {"a NUL in the description",
         with(editor, "Description=Hand Gyro", std::string("Description=Hand\0 Gyro", 22)),
         {"[General] Description=Hand\\0 Gyro: it holds a NUL character"},
         {},
         typeFactor,
         factorEdited},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write(SharedInput("HandGyro.ini"), c.bytes);
        messages.clear();
        runs = 0;
        boxes->answer = [](const Rux::MessageBoxRequest&) { return IDOK; };
        CWendrelDlg dlg;
        WhenWizardRuns([&](CInputSheetSetup& sheet) {
            while (sheet.currentId() != CInputSheetSetup::PageItems)
                Next(sheet);
            // Every item chosen in turn, as a user looks at them.
            QTreeWidget* tree = sheet.Items()->Tree();
            for (int r = 0; r < tree->topLevelItemCount(); ++r)
                for (int k = 0; k < tree->topLevelItem(r)->childCount(); ++k)
                    ClickObservation(tree, r, k);
            Finish(sheet);
        });
        OpenWithKeys(dlg, SharedInput("HandGyro.ini"));
        EXPECT_EQ(runs, 1);
        if (c.said.empty())
            EXPECT_TRUE(messages.empty()) << messages.front();
        else
        {
            ASSERT_FALSE(messages.empty());
            for (const std::string& part : c.said)
                EXPECT_NE(messages.front().find(part), std::string::npos) << part << " in " << messages.front();
            EXPECT_NE(messages.front().find("Finish without a change writes the file as it is"), std::string::npos);
        }
        for (const std::string& part : c.notSaid)
            EXPECT_FALSE(Says(messages, {part})) << part << " in " << messages.front();
        EXPECT_TRUE(SameBytes(Read(SharedInput("HandGyro.ini")), c.bytes));
        if (!c.edit)
            continue;
        runs = 0;
        WhenWizardRuns([&](CInputSheetSetup& sheet) {
            c.edit(sheet);
            EXPECT_FALSE(sheet.isVisible()) << (messages.empty() ? "" : messages.back());
        });
        OpenWithKeys(dlg, SharedInput("HandGyro.ini"));
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(SameBytes(Read(SharedInput("HandGyro.ini")), c.edited));
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(Path(SharedInput(""))))
            files.push_back(entry.path().filename().string());
        EXPECT_EQ(files, std::vector<std::string>{"HandGyro.ini"}); // no other definition made
    }
    boxes->answer = nullptr;
}

// A carriage return alone ends its line, as other readers take it: the
// pages show the value before it, and a Finish after a change writes that
// value and leaves out the rest of the line, which the open named.
TEST_F(KeepingTest, ACarriageReturnAloneEndsItsLine)
{
    std::string bytes = HandFile("", "NumberOfItems=1\r\n", "", GyroItem(1));
    bytes.replace(bytes.find("Version=1.0"), 11, "Version=1.0\r.0");
    Write(SharedInput("HandGyro.ini"), bytes);
    boxes->answer = [](const Rux::MessageBoxRequest&) { return IDOK; };
    CWendrelDlg dlg;
    std::string shown;
    WhenWizardRuns([&](CInputSheetSetup& sheet) {
        shown = sheet.General()->VersionEdit()->text().toStdString();
        Next(sheet);
        for (QCheckBox* box : sheet.Decoding()->findChildren<QCheckBox*>())
            if (box->text() == "Apply GPS to UTC correction") // on its box, not beyond its text
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        NextToFinish(sheet);
        EXPECT_FALSE(sheet.isVisible()) << (messages.empty() ? "" : messages.back());
    });
    OpenWithKeys(dlg, SharedInput("HandGyro.ini"));
    EXPECT_EQ(shown, "1.0");
    EXPECT_TRUE(Says(messages, {"[General] \".0\": a line that is no key; a rewrite leaves it out"}))
        << (messages.empty() ? "" : messages.front());
    const std::string saved = Read(SharedInput("HandGyro.ini"));
    EXPECT_NE(saved.find("[General]\r\nRevision=3\r\nVersion=1.0\r\nDescription=Hand Gyro\r\nName=HandGyro\r\nType=5"
                         "\r\nExecutable=GenSerial.exe\r\nSlots=-1\r\nEndpoint=\r\n[String]"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("ApplyGPS2UTC=1"), std::string::npos);
    boxes->answer = nullptr;
}

// A definition file no one may write is left as it is by Finish, which names
// the file and why and keeps the wizard; the same after a change.
TEST_F(KeepingTest, AReadOnlyDefinitionIsNotWrittenOver)
{
    Write(SharedInput("DemoGyro.ini"), Gyro());
    ::chmod(Path(SharedInput("DemoGyro.ini")).c_str(), 0444);
    for (bool change : {false, true})
    {
        SCOPED_TRACE(change ? "changed" : "unchanged");
        messages.clear();
        CWendrelDlg dlg;
        bool kept = false;
        WhenWizardRuns([&](CInputSheetSetup& sheet) {
            if (change)
                sheet.Definition().items->GetAt(0)->factor = 7.0;
            NextToFinish(sheet);
            kept = sheet.isVisible();
        });
        OpenWithKeys(dlg, SharedInput("DemoGyro.ini"));
        EXPECT_TRUE(kept);
        EXPECT_TRUE(Says(messages, {"Unable to save", Path(SharedInput("DemoGyro.ini")), "is read-only", "0444"}))
            << (messages.empty() ? "" : messages.back());
        EXPECT_EQ(Read(SharedInput("DemoGyro.ini")), Gyro());
    }
}

// Every text field that goes to the file refuses a character its code page
// cannot hold, with the General page's message, and keeps its page: the
// start characters, the OPC UA endpoint and a node typed in Add Node. What
// is then typed instead is written.
TEST_F(KeepingTest, EveryTextForTheFileRefusesWhatItsCodePageCannotHold)
{
    Write(SharedInput("Opc.ini"), Ini({"[General]",
                                       "Revision=3",
                                       "Version=1",
                                       "Description=Opc",
                                       "Name=Opc",
                                       "Type=23",
                                       "Executable=GenOpcUa.exe",
                                       "Slots=1",
                                       "Endpoint=opc.tcp://localhost:4840",
                                       "[String]",
                                       "StartChars=OPC",
                                       "TerminationChar=33",
                                       "SeparationChar=59",
                                       "NumberOfItems=1",
                                       "[Item 1]",
                                       "SystemId=23",
                                       "Field=Value",
                                       "Encoding=ASCII",
                                       "Position=2",
                                       "Factor=1.000000",
                                       "SlotNumber=0",
                                       "ObsName=Value",
                                       "Node=i=7;2"}));
    boxes->answer = [](const Rux::MessageBoxRequest&) { return IDOK; };
    // Each refusal is logged as its box says it, after the page that refused it.
    LogLines log;
    std::vector<std::string>& logged = log.lines;
    auto loggedAsShown = [&](const std::string& where) {
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(logged, std::vector<std::string>{where + ": " + messages.back()});
    };
    CWendrelDlg dlg;
    WhenWizardRuns([&](CInputSheetSetup& sheet) {
        auto retype = [](QWidget* widget, const QString& text) {
            auto* edit = qobject_cast<QLineEdit*>(widget);
            ASSERT_NE(edit, nullptr);
            QTest::mouseClick(edit, Qt::LeftButton);
            edit->selectAll();
            Type(edit, text);
        };
        struct Step
        {
            QWidget* page;
            int id;
            const char* refused;
            const char* character;
            const char* taken;
            const char* where;
        };
        const Step steps[] = {
            // Typed back as the page showed it: the file's own value, not the refused one.
            {sheet.General(), 1022, "1Ω2", "'Ω'", "1", "General Information page"},
            {sheet.Decoding(), 1002, "$ΩHDTπ", "'Ω'", "$HDT", "Decoding Parameters page"},
            {sheet.Opc(), 1160, "opc.tcp://Ωmega:4840", "'Ω'", "opc.tcp://mega:4840", "OPC Configuration page"},
        };
        for (const Step& step : steps)
        {
            SCOPED_TRACE(step.refused);
            const int page = sheet.currentId();
            retype(GetDlgItem(step.page, step.id), QString::fromUtf8(step.refused));
            messages.clear();
            logged.clear();
            Next(sheet);
            EXPECT_EQ(sheet.currentId(), page);
            EXPECT_TRUE(Says(messages, {step.character, "Windows-1252", "Please replace"}))
                << (messages.empty() ? "" : messages.back());
            EXPECT_TRUE(Says(messages, {std::string("\"") + step.refused + "\""})) << "names the value";
            loggedAsShown(step.where);
            EXPECT_EQ(sheet.focusWidget(), GetDlgItem(step.page, step.id));
            retype(GetDlgItem(step.page, step.id), QString::fromUtf8(step.taken));
            Next(sheet);
            EXPECT_NE(sheet.currentId(), page);
        }
        ASSERT_EQ(sheet.currentId(), CInputSheetSetup::PageItems);
        Finish(sheet);
    });
    OpenWithKeys(dlg, SharedInput("Opc.ini"));
    const std::string saved = Read(SharedInput("Opc.ini"));
    EXPECT_NE(saved.find("\r\nVersion=1\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nStartChars=$HDT\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nEndpoint=opc.tcp://mega:4840\r\n"), std::string::npos) << saved;

    CDiaAddNode add;
    add.OnInitDialog();
    add.show();
    for (QLineEdit* edit : {add.m_nameEdit, add.m_identifierEdit})
    {
        messages.clear();
        logged.clear();
        add.m_nameEdit->setText("Depth");
        add.m_identifierEdit->setText("ns=2;s=Depth");
        edit->selectAll();
        Type(edit, QString::fromUtf8("Tiefe π"));
        add.m_namespaceEdit->setText("2");
        QTest::mouseClick(add.m_ok, Qt::LeftButton);
        EXPECT_TRUE(add.isVisible());
        EXPECT_EQ(add.result(), 0);
        EXPECT_TRUE(Says(messages, {"'π'", "Windows-1252", "\"Tiefe π\""}))
            << (messages.empty() ? "" : messages.back());
        loggedAsShown("Add Node dialog");
    }
    add.m_identifierEdit->setText("ns=2;s=Depth");
    add.m_nameEdit->setText("Tiefe");
    QTest::mouseClick(add.m_ok, Qt::LeftButton);
    EXPECT_EQ(add.result(), int(QDialog::Accepted));
    boxes->answer = nullptr;
}

// The items page takes a number only as a number: a factor typed "abc" and a
// minimum above the maximum are refused by name, on the page, with the
// focus on the field, also when another item is chosen; what is typed then
// is written.
TEST_F(KeepingTest, TheItemsPageRefusesATextThatIsNoNumberAndLimitsTheWrongWayRound)
{
    Write(SharedInput("Echo.ini"), EchoFile());
    CWendrelDlg dlg;
    WhenWizardRuns([&](CInputSheetSetup& sheet) {
        while (sheet.currentId() != CInputSheetSetup::PageItems)
            Next(sheet);
        CPropItems* page = sheet.Items();
        QTreeWidget* tree = page->Tree();
        auto clickItem = [&](int child) { ClickObservation(tree, 0, child); };
        auto field = [&](int id) { return qobject_cast<QLineEdit*>(GetDlgItem(page, id)); };
        auto tick = [&](int id) {
            auto* box = qobject_cast<QCheckBox*>(GetDlgItem(page, id));
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        };
        auto retype = [](QLineEdit* edit, const char* text) {
            QTest::mouseClick(edit, Qt::LeftButton);
            edit->selectAll();
            QTest::keyClicks(edit, text);
        };
        clickItem(0);
        retype(field(1039), "abc");
        messages.clear();
        clickItem(1); // the item stays chosen
        EXPECT_EQ(page->SelectedItem()->obsName, "Depth");
        EXPECT_TRUE(Says(messages, {"multiplication factor \"abc\"", "\"Depth\"", "no number"}))
            << (messages.empty() ? "" : messages.back());
        EXPECT_EQ(sheet.focusWidget(), field(1039));
        messages.clear();
        Finish(sheet);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_TRUE(Says(messages, {"multiplication factor \"abc\""}));
        retype(field(1039), "2.5");

        tick(1040);
        tick(1041);
        retype(field(1042), "10");
        retype(field(1043), "20");
        messages.clear();
        Finish(sheet);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_TRUE(Says(messages, {"minimum value 20", "\"Depth\"", "above its maximum value 10"}))
            << (messages.empty() ? "" : messages.back());
        EXPECT_EQ(sheet.focusWidget(), field(1043));
        retype(field(1043), "-5");
        messages.clear();
        Finish(sheet);
    });
    OpenWithKeys(dlg, SharedInput("Echo.ini"));
    EXPECT_TRUE(messages.empty()) << messages.front();
    const std::string saved = Read(SharedInput("Echo.ini"));
    EXPECT_NE(saved.find("Factor=2.500000\r\nMinimumValueFlag=1\r\nMaximumValueFlag=1\r\nMinimumValue=-5.000000\r\n"
                         "MaximumValue=10.000000\r\n"),
              std::string::npos)
        << saved;
}

// A value the file would not hold as typed is refused on its page, naming
// the field, the value and the limit: a real that six decimals would write
// otherwise (0 for a factor of 0.0000001), one longer than the 259
// characters a read takes, and a text of more. The item stays chosen, and
// what is typed then is written.
TEST_F(KeepingTest, EveryPageRefusesAValueTheFileWouldWriteOtherwise)
{
    Write(SharedInput("Echo.ini"), EchoFile());
    const QString longText(300, 'x');
    CWendrelDlg dlg;
    WhenWizardRuns([&](CInputSheetSetup& sheet) {
        struct Text
        {
            QWidget* page;
            int id;
            const char* what;
            const char* taken;
        };
        const Text texts[] = {{sheet.General(), 1023, "The driver description", "Echo"},
                              {sheet.Decoding(), 1002, "The start characters", "$HEHDT"}};
        for (const Text& t : texts)
        {
            SCOPED_TRACE(t.what);
            const int page = sheet.currentId();
            auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(t.page, t.id));
            Retype(edit, longText);
            messages.clear();
            Next(sheet);
            EXPECT_EQ(sheet.currentId(), page);
            EXPECT_TRUE(Says(messages, {std::string(t.what) + " \"" + longText.toStdString() + "\"",
                                        "is 300 characters long", "no more than 259"}))
                << (messages.empty() ? "" : messages.back());
            EXPECT_EQ(sheet.focusWidget(), edit);
            Retype(edit, t.taken);
            Next(sheet);
            ASSERT_NE(sheet.currentId(), page);
        }

        ToTheFirstObservation(sheet);
        CPropItems* page = sheet.Items();
        auto field = [&](int id) { return qobject_cast<QLineEdit*>(GetDlgItem(page, id)); };
        struct Real
        {
            int id;
            const char* typed;
            const char* why;
        };
        const Real reals[] = {
            {1039, "0.0000001", "would be written as 0.000000: the file holds six decimals"},
            {1039, "4e-7", "would be written as 0.000000"},
            {1039, "-0.0000004", "would be written as -0.000000"},
            {1039, "1.2345678", "would be written as 1.234568"},
            {1039, "1e300", "would be written with 308 characters, and a read of the file takes no more than 259"},
            {1042, "0.00000001", "would be written as 0.000000"},
        };
        auto* maximum = qobject_cast<QCheckBox*>(GetDlgItem(page, 1040));
        QTest::mouseClick(maximum, Qt::LeftButton, {}, QPoint(6, maximum->height() / 2));
        ASSERT_TRUE(field(1042)->isEnabled());
        for (const Real& r : reals)
        {
            SCOPED_TRACE(r.typed);
            Retype(field(r.id), r.typed);
            messages.clear();
            ClickObservation(page->Tree(), 0, 1); // another item chosen: this one stays
            EXPECT_EQ(page->SelectedItem()->obsName, "Depth");
            messages.clear();
            Finish(sheet);
            EXPECT_TRUE(sheet.isVisible());
            EXPECT_TRUE(Says(messages, {std::string(r.id == 1039 ? "The multiplication factor" : "The maximum value") +
                                        " \"" + r.typed + "\" of the observation \"Depth\" " + r.why}))
                << (messages.empty() ? "" : messages.back());
            EXPECT_EQ(sheet.focusWidget(), field(r.id));
            Retype(field(r.id), r.id == 1039 ? "1.000000" : "0.000000");
        }
        Retype(field(1039), "0.000001");
        Retype(field(1042), "1e20");
        messages.clear();
        Finish(sheet);
    });
    OpenWithKeys(dlg, SharedInput("Echo.ini"));
    EXPECT_TRUE(messages.empty()) << messages.front();
    const std::string saved = Read(SharedInput("Echo.ini"));
    EXPECT_NE(saved.find("Factor=0.000001\r\nMinimumValueFlag=0\r\nMaximumValueFlag=1\r\nMinimumValue=0.000000\r\n"
                         "MaximumValue=100000000000000000000.000000\r\n"),
              std::string::npos)
        << saved;
}

// A definition that is a symbolic link (to a shared folder, say) stays a
// link, whatever Finish writes: the file it points to is rewritten.
TEST_F(KeepingTest, ADefinitionThatIsALinkStaysALink)
{
    for (bool change : {false, true})
    {
        SCOPED_TRACE(change ? "changed" : "unchanged");
        std::error_code ec;
        fs::remove_all(Path(SharedInput("")), ec);
        Write("shared/DemoGyro.ini", Gyro());
        MakeDir(SharedInput(""));
        fs::create_symlink(Path("shared/DemoGyro.ini"), Path(SharedInput("DemoGyro.ini")));
        CWendrelDlg dlg;
        WhenWizardRuns([&](CInputSheetSetup& sheet) {
            if (change)
                TypeFactorAndFinish(sheet, "7");
            else
                NextToFinish(sheet);
            EXPECT_FALSE(sheet.isVisible()) << (messages.empty() ? "" : messages.back());
        });
        OpenWithKeys(dlg, SharedInput("DemoGyro.ini"));
        EXPECT_TRUE(fs::is_symlink(Path(SharedInput("DemoGyro.ini"))));
        EXPECT_EQ(Read("shared/DemoGyro.ini"), change ? Gyro("7.000000") : Gyro());
    }
}

// After a row's file has gone and the list is read anew, no row is chosen
// for Open, also once the focus is back on the list after the message: a
// second Return opens nothing.
TEST_F(KeepingTest, NoRowIsChosenAfterTheListIsReadAnew)
{
    Rux::SetMessageBoxService(std::make_shared<Rux::QtMessageBoxService>());
    Write(SharedInput("A.ini"), EditorFile("A", "5", "-1", {Item{}}));
    Write(SharedInput("B.ini"), EditorFile("B", "5", "-1", {Item{}}));
    CWendrelDlg dlg;
    fs::remove(Path(SharedInput("A.ini")));
    std::vector<std::string> shown;
    auto* answer = new QTimer; // Return on the program's own box, as the user closes it
    answer->setInterval(10);
    QObject::connect(answer, &QTimer::timeout, [&shown] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* text = modal ? modal->findChild<QLabel*>("mbx_text") : nullptr;
        if (!text)
            return;
        shown.push_back(text->text().toStdString());
        QTest::keyClick(modal, Qt::Key_Return);
    });
    answer->start();
    polls.push_back(answer);
    WhenWizardRuns([](CInputSheetSetup&) {});
    Show(dlg);
    TabToGrid(dlg);
    ASSERT_EQ(dlg.SelectedFile(), Path(SharedInput("A.ini")));
    QTest::keyClick(dlg.Grid(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty() && !QApplication::activeModalWidget(); }, 10000));
    Show(dlg); // active again, with the focus back on the list
    QApplication::processEvents();
    EXPECT_TRUE(Says(shown, {"is no longer there"}));
    EXPECT_TRUE(dlg.Grid()->hasFocus());
    EXPECT_EQ(dlg.SelectedFile(), "");
    EXPECT_FALSE(dlg.OpenButton()->isEnabled());
    QTest::keyClick(dlg.Grid(), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(runs, 0);
    // An arrow key chooses a row again.
    QTest::keyClick(dlg.Grid(), Qt::Key_Down);
    EXPECT_EQ(dlg.SelectedFile(), Path(SharedInput("B.ini")));
    StopPolling();
}

namespace
{
// The program's message boxes (windows of their own, not the test's record)
// and its signal handling, for one test.
class SignalCloseTest : public KeepingTest
{
protected:
    void SetUp() override
    {
        KeepingTest::SetUp();
        Rux::SetMessageBoxService(std::make_shared<Rux::QtMessageBoxService>());
    }
    void TearDown() override
    {
        struct sigaction original = {};
        original.sa_handler = SIG_DFL;
        ::sigaction(SIGTERM, &original, nullptr);
        ::sigaction(SIGINT, &original, nullptr);
        KeepingTest::TearDown();
    }
    // Sends the process SIGTERM once a box whose text holds part is shown.
    void TerminateWhenShown(const std::string& part)
    {
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [this, poll, part] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* text = modal ? modal->findChild<QLabel*>("mbx_text") : nullptr;
            if (!text || text->text().toStdString().find(part) == std::string::npos)
                return;
            poll->stop();
            poll->deleteLater();
            shownBoxes.push_back(text->text().toStdString());
            ::kill(::getpid(), SIGTERM);
        });
        poll->start();
        polls.push_back(poll);
    }
    std::vector<std::string> shownBoxes;
};
} // namespace

// SIGTERM closes the editor as its user closes it from every box: the
// upgrade notice does not go on to open the wizard, and the question before
// writing over a file changed on disk is answered No, so nothing is written.
TEST_F(SignalCloseTest, ASignalClosesFromEveryBoxAndWritesNothing)
{
    const std::string old =
        Ini({"[General]", "Revision=2", "Version=1", "Description=Demo Gyro", "Type=5", "Executable=GenSerial.exe",
             "[String]", "NumberOfItems=1", "[Item 1]", "SystemId=5", "Field=Gyro Value", "Position=2"});
    {
        Write(SharedInput("DemoGyro.ini"), old);
        CWendrelDlg dlg;
        const auto closeOnSignals = CWendrelApp::CloseOnSignals(dlg);
        ASSERT_NE(closeOnSignals, nullptr);
        TerminateWhenShown("will be updated when the Wizard is finished");
        WhenWizardRuns([](CInputSheetSetup& sheet) { NextToFinish(sheet); });
        OpenWithKeys(dlg, SharedInput("DemoGyro.ini"));
        EXPECT_EQ(shownBoxes.size(), 1u);
        EXPECT_EQ(runs, 0);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(Read(SharedInput("DemoGyro.ini")), old);
        EXPECT_FALSE(fs::exists(Path(SharedInput("backup upgrade to v3"))));
    }
    shownBoxes.clear();
    Write(SharedInput("DemoGyro.ini"), Gyro());
    CWendrelDlg dlg;
    const auto closeOnSignals = CWendrelApp::CloseOnSignals(dlg);
    bool closed = false;
    WhenWizardRuns([&](CInputSheetSetup& sheet) {
        Write(SharedInput("DemoGyro.ini"), Gyro("7.000000")); // another editor's Finish
        TerminateWhenShown("was changed on disk");
        NextToFinish(sheet);
        closed = !sheet.isVisible();
    });
    OpenWithKeys(dlg, SharedInput("DemoGyro.ini"));
    EXPECT_EQ(shownBoxes.size(), 1u);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Read(SharedInput("DemoGyro.ini")), Gyro("7.000000"));
}

// The list and its dialogs as their user expects: a definition deleted after
// the list was read is said to be gone and the list is read anew; one saved
// with a UTF-8 byte-order mark is listed, and its mark named at the open; an
// installation folder without its Drivers folder is named once; the Event
// Setup's buttons each answer to their own Alt key; a long description
// does not push the other columns out of sight; and an arrow key in the list
// chooses a row for Open when none was chosen.
TEST_F(KeepingTest, TheListAndItsDialogsSayWhatTheyFind)
{
    Write(SharedInput("A.ini"), EditorFile("A", "5", "-1", {Item{}}));
    Write(SharedInput("B.ini"), EditorFile("B", "5", "-1", {Item{}}));
    const std::string marked = "\xEF\xBB\xBF" + EditorFile("Marked", "5", "-1", {Item{}});
    Write(SharedInput("Marked.ini"), marked);
    const std::string longName(250, 'n');
    Write(SharedInput("Long.ini"), EditorFile(longName, "5", "-1", {Item{}}));
    {
        CWendrelDlg dlg;
        EXPECT_TRUE(messages.empty()) << messages.front();
        std::set<std::string> names;
        for (const FileInfo& row : dlg.DriverList())
            if (row.driverType == 0)
                names.insert(row.name);
        EXPECT_EQ(names, (std::set<std::string>{"A", "B", "Marked", longName}));
        Show(dlg);
        const int width = dlg.Grid()->width();
        int shown = 0;
        for (int c = 2; c < dlg.Grid()->GetColumnCount(); ++c)
        {
            EXPECT_LE(dlg.Grid()->GetColumnWidth(c), std::max(120, width / 2)) << c;
            shown += dlg.Grid()->GetColumnWidth(c);
        }
        EXPECT_LE(shown, width + 2 * std::max(120, width / 2));

        // Deleted after the list was read.
        fs::remove(Path(SharedInput("B.ini")));
        WhenWizardRuns([](CInputSheetSetup&) {});
        OpenWithKeys(dlg, SharedInput("B.ini"));
        EXPECT_EQ(runs, 0);
        EXPECT_TRUE(Says(messages, {Path(SharedInput("B.ini")), "is no longer there", "read anew"}))
            << (messages.empty() ? "" : messages.back());
        for (const FileInfo& row : dlg.DriverList())
            EXPECT_NE(row.fileName, Path(SharedInput("B.ini")));

        // The mark is named, and an unchanged Finish keeps it.
        messages.clear();
        boxes->answer = [](const Rux::MessageBoxRequest&) { return IDOK; };
        WhenWizardRuns([](CInputSheetSetup& sheet) { NextToFinish(sheet); });
        OpenWithKeys(dlg, SharedInput("Marked.ini"));
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(Says(messages, {"byte-order mark"})) << (messages.empty() ? "" : messages.front());
        EXPECT_TRUE(SameBytes(Read(SharedInput("Marked.ini")), marked));
        boxes->answer = nullptr;

        // No row chosen while the list has the focus: an arrow chooses one.
        TabToGrid(dlg);
        dlg.Grid()->SetSelectedRange(-1, -1, -1, -1);
        dlg.UpdateOpenButton();
        ASSERT_FALSE(dlg.OpenButton()->isEnabled());
        QTest::keyClick(dlg.Grid(),
                        dlg.Grid()->GetFocusRow() + 1 < dlg.Grid()->GetRowCount() ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_FALSE(dlg.SelectedFile().empty());
        EXPECT_TRUE(dlg.OpenButton()->isEnabled());
    }

    messages.clear();
    SetEnv("RUX_INSTALL_DIR", Path("nowhere"));
    {
        CWendrelDlg dlg;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(Says(messages, {"The installation " + Path("nowhere") + " is missing", "RUX_INSTALL_DIR"}))
            << messages.front();
    }
    SetEnv("RUX_INSTALL_DIR", Path("install"));

    CDiaEventSetup setup;
    setup.show();
    for (const auto& [letter, texts] : Mnemonics(setup))
        if (texts.size() > 1)
            ADD_FAILURE() << "Event Setup: Alt+" << QString(letter).toStdString() << " for "
                          << texts.join(", ").toStdString();
}
