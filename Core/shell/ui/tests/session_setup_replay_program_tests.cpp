// The session setup in the running program in Process mode, where the open
// database is the recording being replayed: OK without a change leaves the
// recording's bytes as they were; a change is written, the recording as it
// was kept once in the Backup folder beside it.
#include "Core/setup/session/SessionSetupModel.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/FixingRules.h"
#include "Core/setup/session/ui/SessionFixing.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/setup_dialog_steps.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "Core/app/DatabaseFile.h"
#include "Core/app/RunState.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
const auto* g_replaySetupHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
using controller_in_process::ReadText;
using controller_in_process::RunUntil;
using Rux::SessionSetup::CDiaSessionSetup;
namespace fs = std::filesystem;

// The files of the Backup folder beside the recording.
std::vector<fs::path> BackupFiles(const std::string& recording)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(recording).parent_path() / "Backup", ec))
        files.push_back(entry.path());
    return files;
}

// The fix interval typed on the fixing page, as the operator edits it.
bool TypeFixInterval(CDiaSessionSetup& d, const char* seconds)
{
    using namespace Rux::SessionSetup;
    d.Property().ShowPage(kGroupFixing, kGroupFixing, 0, false);
    auto* page = qobject_cast<CSessionFixing*>(d.Property().Page());
    EXPECT_NE(page, nullptr) << "no fixing page";
    if (!page)
        return false;
    QGridCtrl& grid = page->EventsGrid();
    grid.SetItemText(kFixRowInterval, 1, seconds);
    CGridCellBase* cell = grid.GetCell(kFixRowInterval, 1);
    cell->SetState(cell->GetState() | GVIS_MODIFIED);
    page->OnEventsEndEdit(kFixRowInterval, 1);
    return true;
}
} // namespace

TEST(SessionSetupReplayProgram, OkLeavesTheRecordingAsItWasAndAChangeKeepsItsOriginalOnce)
{
    controller_in_process::RunningController c("session-setup-replay", false, {}, {}, true);
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    const std::string recording = c.project.Recording();
    ASSERT_EQ(c.Doc().Database().GetDatabasePath(), recording) << "Process mode opens the recording";
    const std::string before = ReadText(recording);
    ASSERT_FALSE(before.empty());

    // Ctrl+L and OK, twice, without a change: the recording is not written.
    for (int run = 0; run < 2; ++run)
    {
        int ran = 0;
        c.frame->SessionSetup()->m_runModal = [&](CDiaSessionSetup& d) {
            ++ran;
            return setup_steps::PressOk(d);
        };
        QTest::keyClick(c.frame.get(), Qt::Key_L, Qt::ControlModifier);
        ASSERT_EQ(ran, 1) << "Ctrl+L opens the session setup";
        EXPECT_TRUE(ReadText(recording) == before) << "OK without a change rewrote the recording";
    }
    EXPECT_TRUE(BackupFiles(recording).empty());

    // A new fix interval: the recording takes it, and the recording as it
    // was is kept first, once, whatever follows.
    for (const char* interval : {"25", "30"})
    {
        SCOPED_TRACE(interval);
        int ran = 0;
        c.frame->SessionSetup()->m_runModal = [&](CDiaSessionSetup& d) {
            ++ran;
            if (!TypeFixInterval(d, interval))
            {
                d.OnCancel();
                return d.result();
            }
            return setup_steps::PressOk(d);
        };
        QTest::keyClick(c.frame.get(), Qt::Key_L, Qt::ControlModifier);
        ASSERT_EQ(ran, 1);
        EXPECT_EQ(c.Doc().Session().FixDef.m_dInterval, std::stod(interval));
        EXPECT_FALSE(ReadText(recording) == before) << "the change was not written";
        const std::vector<fs::path> kept = BackupFiles(recording);
        ASSERT_EQ(kept.size(), 1u) << "the recording as it was is kept once";
        EXPECT_TRUE(ReadText(kept.front().string()) == before) << kept.front();
    }
}

// A recording with bytes after its last block, as an append cut off leaves
// them, is a recording all the same: the first change keeps it as it was
// (those bytes too) before anything is written.
TEST(SessionSetupReplayProgram, ARecordingWithBytesAfterItsBlocksIsKeptBeforeItsFirstChange)
{
    const std::string folder = "session-setup-replay-trailing";
    {
        controller_run::ControllerRun writer(shell_test::PrivateHome::Dir() + "/" + folder);
        std::ofstream(writer.Recording(), std::ios::binary | std::ios::app) << std::string("\x01\x02 interrupted", 14);
    }
    controller_in_process::RunningController c(folder, true, {}, {}, true);
    ASSERT_TRUE(c.started) << c.Messages();
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    const std::string recording = c.project.Recording();
    ASSERT_EQ(c.Doc().Database().GetDatabasePath(), recording);
    const std::string before = ReadText(recording);
    ASSERT_EQ(before.substr(before.size() - 14), std::string("\x01\x02 interrupted", 14));

    int ran = 0;
    c.frame->SessionSetup()->m_runModal = [&](CDiaSessionSetup& d) {
        ++ran;
        if (!TypeFixInterval(d, "25"))
        {
            d.OnCancel();
            return d.result();
        }
        return setup_steps::PressOk(d);
    };
    QTest::keyClick(c.frame.get(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(ran, 1);
    const std::vector<fs::path> kept = BackupFiles(recording);
    ASSERT_EQ(kept.size(), 1u) << "the recording was written with nothing kept first";
    EXPECT_TRUE(ReadText(kept.front().string()) == before) << kept.front();
    EXPECT_FALSE(ReadText(recording) == before) << "the change was not written";
}
