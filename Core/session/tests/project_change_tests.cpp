/*
 * Publishes edited project settings and checks both outcomes. On success the editor's values go to
 * the project file, a registered window message is broadcast and the watcher of the shared object
 * reloads the file; on failure both objects fall back to the remembered file. The first save of
 * each test passes true to remember its path, because the shared object made afterwards starts
 * from that path.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Core/session/ProjectSettingsChange.h"
#include "Core/session/tests/session_test_support.h"

using session_test::TempFolder;

TEST(ProjectSettingsChange, SavedChangesReachWatchersAndWindows)
{
    TempFolder folder;
    const std::string path = folder / "Change.jlc";
    CProjectSettings editor(false);
    ASSERT_EQ(1, editor.SaveProjectFile(path.c_str(), true));

    CProjectSettings shared(false);
    ASSERT_EQ(CString(path.c_str()), shared.GetCurrentFile());
    ASSERT_TRUE(shared.StartWatcher());

    std::atomic<UINT> received{0};
    int token = Rux::WindowMessageService::Instance().AddReceiver(
        [&](UINT message, WPARAM, LPARAM, bool) { received = message; });
    CSettingsBroadcaster broadcaster;

    editor.SetColourScheme(0);
    EXPECT_TRUE(PublishProjectSettings(editor, shared, broadcaster));
    // The receiver holds a reference to a local variable, so it has to go before the test returns.
    Rux::WindowMessageService::Instance().RemoveReceiver(token);
    EXPECT_EQ(Rux::RegisterWindowMessage("_RUXMESSAGE_PS"), received.load());
    // The reload runs beside this thread; poll for up to 300 * 10 ms = 3 s.
    for (int i = 0; i < 300 && shared.GetColourScheme() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(0, shared.GetColourScheme());
    shared.StopWatcher();
}

TEST(ProjectSettingsChange, FailedSaveRestoresTheRememberedSettings)
{
    TempFolder folder;
    const std::string path = folder / "Keep.jlc";
    CProjectSettings editor(false);
    editor.SetColourScheme(3);
    ASSERT_EQ(1, editor.SaveProjectFile(path.c_str(), true));

    CProjectSettings shared(false);
    shared.SetColourScheme(2);
    editor.SetColourScheme(0);
    // The folder "missing" is never created, so the save must fail. Schemes 0 and 2 in memory then
    // both give way to the 3 on disk.
    editor.SetCurrentFile((folder / "missing/Keep.jlc").c_str());
    CSettingsBroadcaster broadcaster;
    EXPECT_FALSE(PublishProjectSettings(editor, shared, broadcaster));
    EXPECT_EQ(3, editor.GetColourScheme());
    EXPECT_EQ(3, shared.GetColourScheme());
}

TEST(ProjectSettingsChange, DimmingColours)
{
    const int expected[] = {2, 0, 3, 4, 0};
    for (int scheme = 0; scheme < 5; ++scheme)
        EXPECT_EQ(expected[scheme], GetDimmingColour(scheme));
}
