// The session setup in the running program: the Controller started online
// on the demonstration project with the stand-in modules. Ctrl+L and the
// group shortcuts open the dialog on their groups; a nominal speed typed on
// the planning settings page and OK reach the modules' session history (the
// pre-processor's stand-in writes what it reads to its transcript) and the
// history file, and a restart shows the speed again; Cancel changes nothing
// the modules see.
#include "Core/session/History.h"
#include "Core/session/SessionHistoryXml.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionPlanningSettings.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/setup_dialog_steps.h"
#include "Core/worker/DocumentMutex.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/MemFile.h"
#include "Core/app/RunState.h"

#include <QTest>

#include <gtest/gtest.h>

#include <sstream>

namespace
{
const auto* g_sessionProgramHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
using controller_in_process::ReadText;
using controller_in_process::RunUntil;
using Rux::SessionSetup::CDiaSessionSetup;

struct SessionRun : controller_in_process::RunningController
{
    explicit SessionRun(bool restart = false) : RunningController("session-setup", restart) {}
    Rux::Shell::CSessionSetupHost& Host() { return *frame->SessionSetup(); }
};

// What the pre-processor module last read of the session history
// ("mode/speed in m/s"; its stand-in copies the archive it read beside its
// transcript), and how many reads it made.
std::string LastHistorySpeed(const std::string& transcript, int* reads = nullptr)
{
    std::istringstream in(ReadText(transcript));
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        if (line.find("role=PreProcessor") != std::string::npos && line.find(" history-bytes=") != std::string::npos)
            ++n;
    if (reads)
        *reads = n;
    if (n == 0)
        return {};
    std::string bytes = ReadText(transcript + ".history");
    SessionHistory::CHistory history;
    try
    {
        CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load, 4096);
        history.Serialize(ar);
        ar.Abort();
    }
    catch (...)
    {
        return "unreadable";
    }
    const SessionHistory::CStats stats = history.GetStats();
    char text[64];
    std::snprintf(text, sizeof text, "%d/%.4f", stats.SpeedMode, stats.Values[SessionHistory::CStats::SetSpeed]);
    return text;
}

double HistorySpeedOf(Rux::App::CControllerDoc& doc)
{
    Rux::App::CDocumentLock lock(doc.Mutex(), false);
    EXPECT_TRUE(lock.Owns());
    return doc.SessionHistory().GetStats().Values[SessionHistory::CStats::SetSpeed];
}
} // namespace

TEST(SessionSetupProgram, ShortcutsOpenTheDialogOnTheirGroups)
{
    SessionRun c;
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    // Ctrl+L opens the dialog where the document's run says; Ctrl+1 to Ctrl+3
    // open Planning, Storage and Fixing online. The demonstration survey
    // has no dredge heads and no eventing system: Ctrl+6 and Ctrl+7 are
    // not offered.
    struct Case
    {
        Qt::Key key;
        int group; // the group the dialog opens on; -2: not opened
    } const cases[] = {
        {Qt::Key_1, 0}, {Qt::Key_2, 10}, {Qt::Key_3, 17}, {Qt::Key_6, -2}, {Qt::Key_7, -2},
    };
    for (const Case& k : cases)
    {
        int group = -2;
        c.Host().m_runModal = [&](CDiaSessionSetup& d) {
            group = d.ShortcutBar().GetGroupId(d.ShortcutBar().GetOpenGroup());
            d.OnCancel();
            return d.result();
        };
        QTest::keyClick(c.frame.get(), k.key, Qt::ControlModifier);
        EXPECT_EQ(group, k.group) << "Ctrl+" << char('0' + (k.key - Qt::Key_0));
    }
    bool opened = false;
    c.Host().m_runModal = [&](CDiaSessionSetup& d) {
        opened = true;
        d.OnCancel();
        return d.result();
    };
    QTest::keyClick(c.frame.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(opened) << "Ctrl+L";
}

TEST(SessionSetupProgram, NominalSpeedReachesTheModulesAndSurvivesARestart)
{
    std::string written;
    {
        SessionRun c;
        ASSERT_TRUE(c.started);
        ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted() && !LastHistorySpeed(c.transcript).empty(); }))
            << ReadText(c.transcript);
        int readsBefore = 0;
        const std::string before = LastHistorySpeed(c.transcript, &readsBefore);

        // Cancel, after the speed was typed: the modules read nothing new.
        c.Host().m_runModal = [&](CDiaSessionSetup& d) {
            setup_steps::TypeNominalSpeed(d, "7");
            d.OnCancel();
            return d.result();
        };
        QTest::keyClick(c.frame.get(), Qt::Key_L, Qt::ControlModifier);
        RunUntil([] { return false; }, std::chrono::seconds(2));
        int readsAfterCancel = 0;
        EXPECT_EQ(LastHistorySpeed(c.transcript, &readsAfterCancel), before);
        EXPECT_EQ(readsAfterCancel, readsBefore) << "Cancel sends no settings";

        // OK: 7 knots (the demonstration project's speed unit) is kept in
        // metres per second, and the modules are sent the session anew.
        c.Host().m_runModal = [&](CDiaSessionSetup& d) {
            setup_steps::TypeNominalSpeed(d, "7");
            d.OnOK();
            return d.result();
        };
        QTest::keyClick(c.frame.get(), Qt::Key_L, Qt::ControlModifier);
        const double speed = HistorySpeedOf(c.Doc());
        EXPECT_NEAR(speed, 7 * 1852.0 / 3600.0, 1e-9);
        char expected[64];
        std::snprintf(expected, sizeof expected, "1/%.4f", 7 * 1852.0 / 3600.0);
        written = expected;
        EXPECT_TRUE(RunUntil([&] { return LastHistorySpeed(c.transcript) == written; }))
            << "before: " << before << " now: " << LastHistorySpeed(c.transcript);
        EXPECT_NE(before, written);

        // The history file the next start reads.
        auto* project = dynamic_cast<CProjectSettings*>(c.Doc().ProjectFolders().get());
        ASSERT_NE(project, nullptr);
        const CString file = CSessionHistoryXml(project).GetDefaultFileName();
        CSessionHistoryXml next(project);
        ASSERT_TRUE(next.Load(file)) << file.GetString() << " exists: " << std::filesystem::exists(file.GetString());
        EXPECT_NEAR(next.GetStats().Values[SessionHistory::CStats::SetSpeed], 7 * 1852.0 / 3600.0, 1e-6);
    }
    // A restart on what the run left: the modules read the speed again.
    SessionRun again(true);
    ASSERT_TRUE(again.started);
    EXPECT_TRUE(RunUntil([&] { return LastHistorySpeed(again.transcript) == written; }))
        << "after the restart: " << LastHistorySpeed(again.transcript);
    EXPECT_NEAR(HistorySpeedOf(again.Doc()), 7 * 1852.0 / 3600.0, 1e-6);
}

// The session history file cannot be written (a folder stands where it
// goes): the session setup's OK with a new nominal speed and the pass of a
// recording on the current line are each told to the operator.
TEST(SessionSetupProgram, AHistoryFileThatCannotBeWrittenIsTold)
{
    controller_in_process::RunningController c("session-history-unwritable");
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    auto* project = dynamic_cast<CProjectSettings*>(c.Doc().ProjectFolders().get());
    ASSERT_NE(project, nullptr);
    const std::string file = CSessionHistoryXml(project).GetDefaultFileName().GetString();
    std::filesystem::remove_all(file);
    std::filesystem::create_directories(file);
    const std::string told = "The session history file could not be written:\n" + file + "\n";
    const auto toldCount = [&] { return controller_in_process::CountOf(c.Messages(), told); };

    c.frame->SessionSetup()->m_runModal = [&](CDiaSessionSetup& d) {
        setup_steps::TypeNominalSpeed(d, "6");
        d.OnOK();
        return d.result();
    };
    QTest::keyClick(c.frame.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(toldCount(), 1u) << c.Messages();

    // A recording's pass on the current line goes to the same file.
    ASSERT_TRUE(controller_in_process::SendRemote(3)) << "Record";
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsRecording(); })) << c.Messages();
    ASSERT_TRUE(controller_in_process::SendRemote(5)) << "Stop";
    EXPECT_TRUE(RunUntil([&] { return toldCount() == 2; })) << c.Messages();
}
