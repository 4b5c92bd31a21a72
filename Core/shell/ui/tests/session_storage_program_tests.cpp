// The storage pages of the session setup in the running program: the
// Controller started online on the demonstration project with the stand-in
// modules, in this process so that the test can work the modal dialog as an
// operator does. The storage database page switches the naming to a
// user-defined name and the XTF page to two simultaneous files; after OK the
// next recording, started and stopped from outside through rux-remote, is
// written under the new name in the project's database folder, and the
// raw-database module, whose transcript line gives what its settings buffer
// holds, is told that name and that XTF mode. In a project whose quality
// report is the WSV report the DTM page shows the WSV header rows, and OK
// writes the header record into the project's support folder.
#include "Core/app/SessionSetupRunner.h"
#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/StorageRules.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SessionStorageDatabase.h"
#include "Core/setup/session/ui/SessionStorageDtmFile.h"
#include "Core/setup/session/ui/SessionStorageXtf.h"
#include "Core/shell/ControllerApp.h"
#include "Core/shell/StandInModules.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/FrameSettings.h"
#include "Core/shell/LineProjectFile.h"
#include "Core/session/Session.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/setup_dialog_steps.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "Core/shell/ui/tests/program_wait.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Process.h"
#include "Core/app/MarineSettings.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/RunState.h"
#include "Core/app/StorageChecks.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// A named namespace: the test files of this folder share translation units.
namespace session_storage_program
{
namespace fs = std::filesystem;
const auto* g_storageProgramHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);

using controller_in_process::LineWord;
using controller_in_process::ModuleLine;
using controller_in_process::ReadText;
using controller_in_process::RunUntil;
using controller_in_process::SendRemote;

// A folder of its own for each run: the settings stores this process has
// read stay with their files' names, so a repeated run never reuses one.
std::string RunFolder()
{
    static int runs = 0;
    return "storage-naming-" + std::to_string(++runs);
}

// Edits a cell as the operator does: the text, then the end of the edit.
void EditStorageCell(QGridCtrl& g, int row, int col, const QString& text)
{
    CGridCellBase* cell = g.GetCell(row, col);
    ASSERT_NE(cell, nullptr) << "row " << row << " of " << g.GetRowCount();
    g.SetItemText(row, col, text);
    cell->SetState(cell->GetState() | GVIS_MODIFIED);
    g.NotifyEndEdit(row, col, 0);
}

// The dialog on screen, as the operator sees it.
void ShowDialog(Rux::SessionSetup::CDiaSessionSetup& d)
{
    d.resize(900, 600);
    d.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
}

using setup_steps::PressOk;

// The storage database page's scheme becomes the user-defined name given.
void NameRecordingsUserDefined(Rux::SessionSetup::CSessionStorageDatabase& page, const QString& name)
{
    using Rux::SessionSetup::kNameRowScheme;
    using Rux::SessionSetup::kNameRowUserDefined;
    page.NameGrid().SetItemText(kNameRowScheme, 1, "[ User Defined ]");
    page.OnStorageNameEndEdit(kNameRowScheme, 1);
    page.NameGrid().SetItemText(kNameRowUserDefined, 1, name);
    page.OnStorageNameEndEdit(kNameRowUserDefined, 1);
}

// The dialog on screen and its storage database page as the operator sets
// it: the naming scheme the user-defined name "Harbour". The storage file
// the page then shows; empty when the page is not there.
std::string NameRecordingsHarbour(Rux::SessionSetup::CDiaSessionSetup& d)
{
    ShowDialog(d);
    d.Property().ShowPage(10, 11, 0, false);
    auto* page = qobject_cast<Rux::SessionSetup::CSessionStorageDatabase*>(d.Property().GetContent());
    EXPECT_NE(page, nullptr);
    if (!page)
        return {};
    NameRecordingsUserDefined(*page, "Harbour");
    return d.Storage().databasePath.GetString();
}

using Rux::SessionSetup::CDiaSessionSetup;

struct sStorageProgram : controller_in_process::RunningController
{
    explicit sStorageProgram(std::vector<std::string> projectArgs = {})
        : controller_in_process::RunningController(RunFolder(), std::move(projectArgs))
    {}
    Rux::Shell::CSessionSetupHost& Host() { return *frame->SessionSetup(); }
    // The chain runs once the raw-database module has its settings.
    bool ChainRuns()
    {
        return RunUntil(
            [&] { return Doc().RunState().IsStarted() && !ModuleLine(transcript, "DbOut", "CMD_INIT").empty(); });
    }
    // Started, and the chain running; else what went wrong and the modules'
    // transcript.
    testing::AssertionResult Running()
    {
        if (!started)
            return testing::AssertionFailure() << "the Controller did not start";
        if (!ChainRuns())
            return testing::AssertionFailure() << "the chain does not run\n" << ReadText(transcript);
        return testing::AssertionSuccess();
    }
    // Record and Stop from outside; false when the modules were not told.
    bool RecordAndStop()
    {
        return SendRemote(3) && RunUntil([&] { return !ModuleLine(transcript, "DbOut", "CMD_RECORD").empty(); }) &&
               SendRemote(5) && RunUntil([&] { return !ModuleLine(transcript, "DbOut", "CMD_STOP").empty(); });
    }
};

} // namespace session_storage_program

TEST(SessionStorageProgram, NamingAndXtfModeReachTheNextRecording)
{
    using namespace session_storage_program;
    sStorageProgram c;
    ASSERT_TRUE(c.Running());
    const std::string database = c.root + "/project/Database/";
    {
        Rux::App::CDocumentLock lock(c.Doc().Mutex());
        // The demonstration names its recordings by time and line, and
        // records no XTF files.
        ASSERT_NE(c.Doc().Session().PredefinedStorageName, 5);
        ASSERT_NE(c.Doc().Marine().XtfSetup().GetStorageMode(), 2);
    }

    // Session Setup: the storage database page's scheme becomes the user-defined
    // name "Harbour", the XTF page's mode two simultaneous files; OK.
    std::string preview;
    int ran = 0;
    c.Host().m_runModal = [&](CDiaSessionSetup& d) {
        ++ran;
        preview = NameRecordingsHarbour(d);
        if (preview.empty())
            return int(QDialog::Rejected);
        EXPECT_EQ(d.Values().qualityStandard, 0) << "the demonstration keeps no quality report";

        d.Property().ShowPage(10, 12, 0, false);
        auto* xtf = qobject_cast<Rux::SessionSetup::CSessionStorageXtf*>(d.Property().GetContent());
        EXPECT_NE(xtf, nullptr);
        if (!xtf)
            return int(QDialog::Rejected);
        QGridCtrl& g = xtf->GeneralGrid();
        g.SetItemText(0, 1, "Enabled - 2 Simultaneous Xtf Files");
        g.GetCell(0, 1)->SetState(g.GetCell(0, 1)->GetState() | GVIS_MODIFIED);
        xtf->OnGeneralGridEndEdit(0, 1);

        return PressOk(d);
    };
    ASSERT_TRUE(c.frame->RunCommand(3200)) << "Session Setup";
    ASSERT_EQ(ran, 1);
    EXPECT_EQ(fs::path(preview).filename().string(), "Harbour - 0001.db") << preview;
    {
        Rux::App::CDocumentLock lock(c.Doc().Mutex());
        EXPECT_EQ(c.Doc().Session().PredefinedStorageName, 5);
        EXPECT_EQ(c.Doc().Storage().GetStoragePath(), database + "Harbour - 0001.db");
        EXPECT_EQ(c.Doc().Marine().XtfSetup().GetStorageMode(), 2);
    }
    // What OK confirmed is in the settings store at once, as the next start
    // reads it: a run that ends in a crash does not lose it.
    {
        Rux::Shell::CLineProjectReader reader;
        CSession stored;
        stored.SetLineDatabaseReader(&reader);
        Rux::Xtf::CStorageSetup xtf;
        ASSERT_TRUE(Rux::Shell::LoadProjectSession(stored, "project", "", true, &xtf));
        EXPECT_EQ(stored.PredefinedStorageName, 5);
        EXPECT_EQ(std::string(stored.UserFormat.GetString()), "Harbour");
        EXPECT_EQ(xtf.GetStorageMode(), 2);
    }

    ASSERT_TRUE(c.RecordAndStop()) << ReadText(c.transcript) << c.Messages();

    // The raw-database module was told the new name and the XTF mode before it
    // recorded, and the program wrote the storage database under that name.
    const std::string record = ModuleLine(c.transcript, "DbOut", "CMD_RECORD");
    // The storage path holds blanks and runs to the end of the line.
    EXPECT_EQ(LineWord(record, "storage", ""), database + "Harbour - 0001.db") << record;
    EXPECT_EQ(LineWord(record, "xtfmode"), "2") << record;
    EXPECT_TRUE(fs::is_regular_file(database + "Harbour - 0001.db")) << c.Messages();
    EXPECT_TRUE(fs::is_regular_file(c.project.Database())) << "the template is kept";
}

// With recordings of the name on disk already, the storage database page
// shows the name the next recording takes (past them), and that recording is
// written under the name shown.
TEST(SessionStorageProgram, TheStorageFileShownIsTheOneTheRecordingTakes)
{
    using namespace session_storage_program;
    sStorageProgram c;
    ASSERT_TRUE(c.Running());
    const std::string database = c.root + "/project/Database/";
    for (const char* earlier : {"Harbour - 0001.db", "Harbour - 0002.db"})
        std::ofstream(database + earlier, std::ios::binary) << "an earlier recording";

    std::string preview;
    c.Host().m_runModal = [&](CDiaSessionSetup& d) {
        preview = NameRecordingsHarbour(d);
        return preview.empty() ? int(QDialog::Rejected) : PressOk(d);
    };
    ASSERT_TRUE(c.frame->RunCommand(3200)) << "Session Setup";
    EXPECT_EQ(preview, database + "Harbour - 0003.db");

    ASSERT_TRUE(c.RecordAndStop()) << ReadText(c.transcript) << c.Messages();
    EXPECT_EQ(LineWord(ModuleLine(c.transcript, "DbOut", "CMD_RECORD"), "storage", ""), preview);
    for (const char* earlier : {"Harbour - 0001.db", "Harbour - 0002.db"})
        EXPECT_EQ(ReadText(database + earlier), "an earlier recording") << earlier;
}

// A user-defined name holding a control character (typed, or taken from a
// picked file's name) is refused on the storage page, naming it and why: the
// name before it stays, and the next recording takes that one.
TEST(SessionStorageProgram, ANameHoldingAControlCharacterIsRefusedOnThePage)
{
    using namespace session_storage_program;
    sStorageProgram c;
    ASSERT_TRUE(c.Running());
    std::string shown;
    c.Host().m_runModal = [&](CDiaSessionSetup& d) {
        if (NameRecordingsHarbour(d).empty())
            return int(QDialog::Rejected);
        auto* page = qobject_cast<Rux::SessionSetup::CSessionStorageDatabase*>(d.Property().GetContent());
        EditStorageCell(page->NameGrid(), Rux::SessionSetup::kNameRowUserDefined, 1, "Bad\nName");
        shown = d.Storage().databasePath.GetString();
        return PressOk(d);
    };
    ASSERT_TRUE(c.frame->RunCommand(3200)) << "Session Setup";
    EXPECT_NE(c.Messages().find("The user-defined name \"Bad\\x0AName\" would hold the control character 0x0A, "
                                "which a file name may not hold.\n\nThe name stays \"Harbour\"."),
              std::string::npos)
        << c.Messages();
    EXPECT_EQ(fs::path(shown).filename().string(), "Harbour - 0001.db");

    ASSERT_TRUE(c.RecordAndStop()) << ReadText(c.transcript) << c.Messages();
    EXPECT_EQ(LineWord(ModuleLine(c.transcript, "DbOut", "CMD_RECORD"), "storage", ""), shown);
}

TEST(SessionStorageProgram, AWsvProjectEditsAndWritesTheWsvHeader)
{
    using namespace session_storage_program;
    using Rux::SessionSetup::CSessionStorageDtmFile;
    // A multibeam echosounder gives the DTM page its systems; the project's
    // quality report is the WSV report (kind 2).
    sStorageProgram c({"--multibeam", "3", "--quality-report", "2"});
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    const fs::path header = fs::path(c.root) / "project/Support/wsvheader.bin";
    ASSERT_FALSE(fs::exists(header));

    int standard = -1;
    bool shownBefore = true, shownAfter = false;
    int headerRows = 0;
    c.Host().m_runModal = [&](CDiaSessionSetup& d) {
        ShowDialog(d);
        standard = d.Values().qualityStandard;
        d.Property().ShowPage(10, 14, 0, false);
        auto* page = qobject_cast<CSessionStorageDtmFile*>(d.Property().GetContent());
        EXPECT_NE(page, nullptr);
        if (!page)
            return int(QDialog::Rejected);
        // The demonstration stores no DTM file: no header until a type that has one.
        shownBefore = page->HeaderShown();
        EditStorageCell(page->FileGrid(), 0, 1, "*.mbes - Binary WSV");
        shownAfter = page->HeaderShown() && page->HeaderGrid().isVisible();
        QGridCtrl& h = page->HeaderGrid();
        headerRows = h.GetRowCount();
        if (!shownAfter)
            return int(QDialog::Rejected);
        EditStorageCell(h, CSessionStorageDtmFile::kHeaderWaterway, 1, "4711");
        EditStorageCell(h, CSessionStorageDtmFile::kHeaderJobName, 1, "Harbour approach");
        return PressOk(d);
    };
    ASSERT_TRUE(c.frame->RunCommand(3200)) << "Session Setup";
    EXPECT_EQ(standard, 2) << "the dialog is given the project's report kind";
    EXPECT_FALSE(shownBefore);
    EXPECT_TRUE(shownAfter);
    EXPECT_EQ(headerRows, 11);
    {
        Rux::App::CDocumentLock lock(c.Doc().Mutex());
        EXPECT_EQ(c.Doc().Recording().GridStorage().dtmType, 10);
    }

    // The record as the report reads it: waterway number at 20, the job name
    // in its 40 bytes at 148.
    ASSERT_TRUE(fs::is_regular_file(header)) << c.Messages();
    const std::string bytes = ReadText(header.string());
    ASSERT_EQ(bytes.size(), 476u) << "the record alone";
    int32_t waterway = 0;
    std::memcpy(&waterway, bytes.data() + 20, 4);
    EXPECT_EQ(waterway, 4711);
    EXPECT_EQ(std::string(bytes.c_str() + 148), "Harbour approach");
}

// A Record from outside while the session setup is open: the recording that
// starts keeps its files when the Storage page's naming is then changed and
// confirmed with OK. The view and the document name the file the modules
// write to, the split part is named as the recording began, and the naming
// confirmed names the recording after the Stop.
TEST(SessionStorageProgram, ANamingConfirmedWhileRecordingNamesTheNextRecording)
{
    using namespace session_storage_program;
    sStorageProgram c;
    ASSERT_TRUE(c.Running());
    const std::string database = c.root + "/project/Database/";
    const auto storagePath = [&] {
        Rux::App::CDocumentLock lock(c.Doc().Mutex());
        return c.Doc().Storage().GetStoragePath();
    };

    std::string recording;
    c.Host().m_runModal = [&](CDiaSessionSetup& d) {
        ShowDialog(d);
        d.Property().ShowPage(10, 11, 0, false);
        auto* page = qobject_cast<Rux::SessionSetup::CSessionStorageDatabase*>(d.Property().GetContent());
        EXPECT_NE(page, nullptr);
        if (!page)
            return int(QDialog::Rejected);
        // The recording starts while the page is open.
        EXPECT_TRUE(SendRemote(3)) << "Record";
        EXPECT_TRUE(RunUntil([&] { return c.Doc().RunState().IsRecording(); })) << c.Messages();
        recording = LineWord(ModuleLine(c.transcript, "DbOut", "CMD_RECORD"), "storage", "");
        NameRecordingsUserDefined(*page, "Vessel");
        return PressOk(d);
    };
    ASSERT_TRUE(c.frame->RunCommand(3200)) << "Session Setup";
    ASSERT_FALSE(recording.empty()) << ReadText(c.transcript);
    ASSERT_TRUE(c.Doc().RunState().IsRecording());
    const std::string name = fs::path(recording).filename().string();
    ASSERT_EQ(name.substr(name.size() - 10), " - 0001.db") << name;
    EXPECT_EQ(storagePath(), recording);
    c.frame->View()->update();
    QApplication::processEvents();
    const std::string view = controller_in_process::ViewText(*c.frame);
    EXPECT_NE(view.find(name), std::string::npos) << view;
    EXPECT_EQ(view.find("Vessel - 0001.db"), std::string::npos) << view;

    // The split goes on under the recording's own naming: its line and the
    // next counter, after the time the part begins (a second may pass).
    ASSERT_TRUE(SendRemote(6)) << "Split";
    const auto afterTime = [](const std::string& path) {
        const std::string file = fs::path(path).filename().string();
        return file.substr(std::min(file.find(" - "), file.size()));
    };
    const std::string partAfterTime = afterTime(recording.substr(0, recording.size() - 7) + "0002.db");
    ASSERT_TRUE(RunUntil([&] {
        const std::string now = storagePath();
        return fs::path(now).parent_path() == fs::path(recording).parent_path() && afterTime(now) == partAfterTime &&
               fs::is_regular_file(now);
    })) << storagePath()
        << "\n"
        << c.Messages();

    ASSERT_TRUE(SendRemote(5)) << "Stop";
    ASSERT_TRUE(RunUntil([&] { return !ModuleLine(c.transcript, "DbOut", "CMD_STOP").empty(); }))
        << ReadText(c.transcript) << c.Messages();
    ASSERT_TRUE(RunUntil([&] { return storagePath() == database + "Vessel - 0001.db"; })) << storagePath();
    EXPECT_FALSE(fs::exists(database + "Vessel - 0001.db")) << "nothing was recorded under the new naming yet";
}

namespace session_storage_program
{
// The naming that names the next recording, as the document holds it.
Rux::App::sNamingInput NamingNow(sStorageProgram& c)
{
    Rux::App::CDocumentLock lock(c.Doc().Mutex());
    return c.Doc().Recording().NamingInput();
}

std::string StoragePathNow(sStorageProgram& c)
{
    Rux::App::CDocumentLock lock(c.Doc().Mutex());
    return c.Doc().Storage().GetStoragePath();
}

std::string CurrentLineNow(sStorageProgram& c)
{
    Rux::App::CDocumentLock lock(c.Doc().Mutex());
    return c.Doc().Session().GetCurrentLineName().str();
}

// The user-defined name the settings store holds for the next start.
std::string StoredUserName()
{
    Rux::Shell::CLineProjectReader reader;
    CSession stored;
    stored.SetLineDatabaseReader(&reader);
    if (!Rux::Shell::LoadProjectSession(stored, "project", "", true))
        return {};
    return stored.UserFormat.GetString();
}

// The status view as it draws itself now, once it has taken the latest hints.
bool ViewShows(sStorageProgram& c, const std::string& text)
{
    return RunUntil(
        [&] {
            c.frame->View()->update();
            return controller_in_process::ViewText(*c.frame).find(text) != std::string::npos;
        },
        std::chrono::seconds(20));
}

// A key pressed and released where the window's focus is.
void PressIn(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = window->focusWidget();
    QTest::keyClick(focus ? focus : window, key, modifiers);
}

std::string FourDigits(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04d", n);
    return text;
}
} // namespace session_storage_program

// What is taken while the session setup is open stays taken when it closes:
// a remote naming (code 17), a remote line (code 1) and Page Down pressed in
// the dialog each change the session while it is open (Ctrl+2 opened it on
// the storage group); OK without a change on the dialog, like Escape, leaves
// each as it was taken, in the document, the view and the settings store,
// and nothing is said.
TEST(SessionStorageProgram, WhatIsTakenWhileTheSetupIsOpenStaysTaken)
{
    using namespace session_storage_program;
    sStorageProgram c;
    ASSERT_TRUE(c.Running());
    const std::string lines = c.root + "/project/LineData/Demo.ylmline";
    struct Case
    {
        const char* name;
        bool ok;
        // Done while the dialog is open: the change and what it changed to
        // (the user-defined name or the current line).
        std::function<std::string(CDiaSessionSetup&)> meanwhile;
        bool naming; // else the current line
    };
    const auto remoteNaming = [&](const std::string& name) {
        return [&c, name](CDiaSessionSetup&) {
            EXPECT_TRUE(SendRemote(17, {"--text", name})) << name;
            EXPECT_TRUE(RunUntil([&] { return NamingNow(c).userDefinedName == name; })) << name;
            return name;
        };
    };
    const auto remoteLine = [&](int record) {
        return [&c, lines, record](CDiaSessionSetup&) {
            const std::string before = CurrentLineNow(c);
            EXPECT_TRUE(SendRemote(1, {"--line", lines, std::to_string(record), "0"}));
            EXPECT_TRUE(RunUntil([&] { return CurrentLineNow(c) != before; })) << before;
            return CurrentLineNow(c);
        };
    };
    const auto pageDown = [&c](CDiaSessionSetup& d) {
        const std::string before = CurrentLineNow(c);
        PressIn(&d, Qt::Key_PageDown);
        EXPECT_TRUE(RunUntil([&] { return CurrentLineNow(c) != before; }, std::chrono::seconds(20))) << before;
        return CurrentLineNow(c);
    };
    const Case cases[] = {
        {"remote naming, OK", true, remoteNaming("Remote"), true},
        {"remote naming, Escape", false, remoteNaming("Escaped"), true},
        {"remote line, OK", true, remoteLine(5), false},
        {"remote line, Escape", false, remoteLine(4), false},
        {"Page Down in the dialog, OK", true, pageDown, false},
        {"Page Down in the dialog, Escape", false, pageDown, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        const size_t said = c.Messages().size();
        std::string taken;
        int ran = 0;
        c.Host().m_runModal = [&](CDiaSessionSetup& d) {
            ++ran;
            ShowDialog(d);
            taken = k.meanwhile(d);
            if (k.ok)
                return PressOk(d);
            PressIn(&d, Qt::Key_Escape);
            return d.result();
        };
        PressIn(c.frame.get(), Qt::Key_2, Qt::ControlModifier);
        ASSERT_TRUE(RunUntil([&] { return ran == 1 && !c.Doc().SessionSetup().IsSessionSetupOpen(); }))
            << "Ctrl+2 opened no session setup";
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(k.naming ? NamingNow(c).userDefinedName : CurrentLineNow(c), taken)
            << "the dialog's close put back what it copied when it opened";
        EXPECT_TRUE(ViewShows(c, taken)) << controller_in_process::ViewText(*c.frame);
        if (k.naming)
        {
            EXPECT_EQ(NamingNow(c).namingType, 2);
            EXPECT_EQ(StoredUserName(), taken) << "the settings store";
        }
        EXPECT_EQ(c.Messages().size(), said) << c.Messages();
    }
}

// A remote naming (code 17) confirmed while the session setup is open, on
// whose storage page the operator set a naming of their own: the sender was
// told it was kept, and it was (the settings store held it); OK then
// confirms the operator's naming, which stands in the document and the
// store, and the log says that it replaced the remote one, naming both.
TEST(SessionStorageProgram, AnOkThatReplacesARemoteNamingSetMeanwhileSaysSo)
{
    using namespace session_storage_program;
    sStorageProgram c;
    ASSERT_TRUE(c.Running());
    controller_in_process::LogListener logged;
    std::string storedWhileOpen;
    int ran = 0;
    c.Host().m_runModal = [&](CDiaSessionSetup& d) {
        ++ran;
        EXPECT_FALSE(NameRecordingsHarbour(d).empty());
        std::string said;
        EXPECT_EQ(controller_in_process::RemoteWhileRunning({"cmd", "17", "--text", "Remote"}, said), 0) << said;
        storedWhileOpen = StoredUserName();
        return PressOk(d);
    };
    ASSERT_TRUE(c.frame->RunCommand(3200)) << "Session Setup";
    logged.Stop();
    ASSERT_EQ(ran, 1);
    EXPECT_EQ(storedWhileOpen, "Remote") << "the sender was told of a naming the store did not hold";
    EXPECT_EQ(NamingNow(c).userDefinedName, "Harbour");
    EXPECT_EQ(NamingNow(c).namingType, 5);
    EXPECT_EQ(StoredUserName(), "Harbour") << "the settings store";
    const std::string log = logged.Text();
    EXPECT_NE(log.find("Session Setup: the recording naming confirmed (type 5, name \"Harbour\") replaces the naming "
                       "set while the dialog was open (type 2, name \"Remote\")"),
              std::string::npos)
        << log;
}

// What a remote command confirmed is in the settings store when the command
// is answered, whatever a dialog did just before: a naming by code 17 sent
// right after a cancelled session setup, while the window is still busy (it
// handles nothing for a second), is answered only once it is kept.
TEST(SessionStorageProgram, ARemoteNamingIsStoredWhenItIsAnswered)
{
    using namespace session_storage_program;
    sStorageProgram c;
    ASSERT_TRUE(c.Running());
    bool cancelled = false;
    c.Host().m_runModal = [&](CDiaSessionSetup& d) {
        ShowDialog(d);
        PressIn(&d, Qt::Key_Escape);
        cancelled = d.result() == QDialog::Rejected;
        return d.result();
    };
    ASSERT_TRUE(c.frame->RunCommand(3200)) << "Session Setup";
    ASSERT_TRUE(cancelled) << "Escape";

    Rux::SpawnOptions options;
    options.program = RUX_REMOTE_TOOL;
    options.args = {"cmd", "17", "--text", "Answered", "--wait-ms", controller_run::TakingWaitMs()};
    Rux::Process tool = Rux::Process::Spawn(options);
    ASSERT_TRUE(tool.Valid());
    // The window is busy: the worker takes the command meanwhile.
    const auto busyUntil = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (tool.IsRunning() && std::chrono::steady_clock::now() < busyUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string storedWhenAnswered = "(not answered)";
    ASSERT_TRUE(RunUntil(
        [&] {
            if (tool.IsRunning())
                return false;
            storedWhenAnswered = StoredUserName();
            return true;
        },
        std::chrono::seconds(40)));
    ASSERT_TRUE(tool.Wait(1000));
    EXPECT_EQ(tool.ExitCode(), std::optional<uint32_t>(0u));
    EXPECT_EQ(storedWhenAnswered, "Answered") << "answered before the naming was kept";
}

// The view and the storage page name the file the next Record writes, on
// every way the naming or the prefix changes: a naming by code 17, the
// prefix a Stop moves on and a session setup's OK each meet an earlier
// recording at their name and move past it at once; the Record writes the
// name shown, and the earlier recordings keep their bytes.
TEST(SessionStorageProgram, TheViewNamesTheFileTheNextRecordWrites)
{
    using namespace session_storage_program;
    sStorageProgram c;
    ASSERT_TRUE(c.Running());
    const std::string database = c.root + "/project/Database/";
    const int prefix = NamingNow(c).prefixSequence;
    const auto walk = [&](int p, int counter) {
        return FourDigits(p) + " - WalkName - " + FourDigits(counter) + ".db";
    };
    std::vector<std::string> planted;
    const auto plant = [&](const std::string& name) {
        std::ofstream(database + name, std::ios::binary) << "an earlier recording";
        planted.push_back(name);
    };
    const auto names = [&](const std::string& name) {
        EXPECT_TRUE(RunUntil([&] { return StoragePathNow(c) == database + name; })) << StoragePathNow(c);
        EXPECT_TRUE(ViewShows(c, name)) << controller_in_process::ViewText(*c.frame);
    };

    // Code 17: its name is there already.
    plant(walk(prefix, 1));
    ASSERT_TRUE(SendRemote(17, {"--text", "WalkName"}));
    names(walk(prefix, 2));

    // The Stop moves the prefix on, to a name that is there already; the
    // Record wrote the name shown.
    plant(walk(prefix + 1, 1));
    ASSERT_TRUE(c.RecordAndStop()) << ReadText(c.transcript) << c.Messages();
    EXPECT_EQ(LineWord(ModuleLine(c.transcript, "DbOut", "CMD_RECORD"), "storage", ""), database + walk(prefix, 2));
    names(walk(prefix + 1, 2));

    // The session setup: its storage page shows the same name, and OK
    // (which starts the line's counter again) keeps to it.
    std::string preview;
    c.Host().m_runModal = [&](CDiaSessionSetup& d) {
        ShowDialog(d);
        d.Property().ShowPage(10, 11, 0, false);
        preview = d.Storage().databasePath.GetString();
        return PressOk(d);
    };
    ASSERT_TRUE(c.frame->RunCommand(3200)) << "Session Setup";
    EXPECT_EQ(preview, database + walk(prefix + 1, 2));
    names(walk(prefix + 1, 2));

    for (const std::string& name : planted)
        EXPECT_EQ(ReadText(database + name), "an earlier recording") << name;
}

// F3 after a restart that moved past a recording there already records into
// the free name the view shows, as code 3 does: the overwrite question is
// asked only about the file that would be written, so here none is asked.
TEST(SessionStorageProgram, RecordAfterARestartPastARecordingAsksNothing)
{
    using namespace session_storage_program;
    const std::string folder = RunFolder();
    std::string first;
    {
        controller_in_process::RunningController c(folder);
        ASSERT_TRUE(c.started);
        ASSERT_TRUE(RunUntil(
            [&] { return c.Doc().RunState().IsStarted() && !ModuleLine(c.transcript, "DbOut", "CMD_INIT").empty(); }));
        ASSERT_TRUE(SendRemote(17, {"--text", "WalkName"}));
        ASSERT_TRUE(SendRemote(3)) << "Record";
        ASSERT_TRUE(RunUntil([&] { return !ModuleLine(c.transcript, "DbOut", "CMD_RECORD").empty(); }));
        first = LineWord(ModuleLine(c.transcript, "DbOut", "CMD_RECORD"), "storage", "");
        ASSERT_TRUE(RunUntil([&] { return fs::exists(first); })) << first;
        // The run ends while it records.
    }
    controller_in_process::RunningController again(folder, true);
    ASSERT_TRUE(again.started);
    ASSERT_TRUE(RunUntil([&] {
        return again.Doc().RunState().IsStarted() && !ModuleLine(again.transcript, "DbOut", "CMD_INIT").empty();
    }));
    const auto storagePath = [&] {
        Rux::App::CDocumentLock lock(again.Doc().Mutex());
        return again.Doc().Storage().GetStoragePath();
    };
    const std::string shown = storagePath();
    ASSERT_NE(shown, first) << "the restart offers the recording there";
    ASSERT_NE(fs::path(shown).filename().string().find(" - WalkName - "), std::string::npos) << shown;
    const std::string before = ReadText(first);
    PressIn(again.frame.get(), Qt::Key_F3);
    ASSERT_TRUE(RunUntil([&] { return !ModuleLine(again.transcript, "DbOut", "CMD_RECORD").empty(); }))
        << again.Messages();
    EXPECT_EQ(LineWord(ModuleLine(again.transcript, "DbOut", "CMD_RECORD"), "storage", ""), shown);
    EXPECT_EQ(again.Messages().find("already exists"), std::string::npos) << again.Messages();
    EXPECT_EQ(ReadText(first), before) << "the earlier recording was written";
}
