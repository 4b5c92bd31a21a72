// The menu commands' own rules on a fake host: the settings are saved only
// into a writable open database, switching auto-save on saves at once, the
// hot-key commands set the key event and write their history events, and
// the commands that only ask the worker ask it once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "Core/app/tests/fake_menu_commands_host.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/WorkerRequest.h"
#include "Core/worker/WorkerRequestData.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ipc/IpcEvent.h"
#include "libraries/geometry/SurveyLine.h"
#include "platform/suite/KeyHook.h"
#include "platform/win32/NamedObjects.h"

using namespace Rux::App;

namespace
{
// Builds the commands on one fake host that serves as both host arguments, with empty definition
// lists. The tests run a command and then read what the host recorded: saves, requests, history
// and option values.
struct MenuCommandsFixture
{
    FakeMenuCommandsHost host;
    CDocumentMutex mutex;
    sWorkerRequestData requests;
    CAdjDefList computations;
    CObjDefList objects;
    CSysDefList systems;
    // The process id in the name keeps test programs that run side by side from setting each
    // other's key event.
    CIpcEvent key{CString(("MenuCommandsKey" + std::to_string(::getpid())).c_str())};
    // Members are built in declaration order and destroyed in reverse, so this one stays last:
    // everything passed to it exists before it and outlives it.
    CMenuCommands commands{host, host, mutex, requests, {computations, objects, systems}, key};
};
} // namespace

TEST(MenuCommands, SettingsAreSavedOnlyIntoAWritableOpenDatabase)
{
    struct Case
    {
        const char* name;
        std::string path;
        bool readOnly;
        bool saveResult;
        bool saved;
    } cases[] = {
        {"writable", "/survey/a.db", false, true, true},
        {"read only", "/survey/a.db", true, true, false},
        {"no database", "", false, true, false},
        {"the write failed", "/survey/a.db", false, false, false},
    };
    for (const Case& c : cases)
    {
        MenuCommandsFixture f;
        f.host.databasePath = c.path;
        f.host.readOnly = c.readOnly;
        f.host.saveResult = c.saveResult;
        EXPECT_EQ(f.commands.SaveSettingsNow(), c.saved) << c.name;
        // Counts attempts, not successes: the failed write still leaves one entry although the
        // command returns false, while a read-only or unnamed database never reaches the host's
        // save.
        EXPECT_EQ(f.host.saves.size(), !c.readOnly && !c.path.empty() ? 1u : 0u) << c.name;
    }
}

TEST(MenuCommands, AutoSaveOnSavesAtOnceAndOffDoesNot)
{
    MenuCommandsFixture f;
    f.host.databasePath = "/survey/a.db";
    // The toggle returns the new state, hence true here and false on the second call; the count
    // staying at 1 shows that switching off wrote nothing.
    EXPECT_TRUE(f.commands.ToggleAutoSaveSettings());
    EXPECT_TRUE(f.host.autoSave);
    EXPECT_EQ(f.host.saves, (std::vector<std::string>{"/survey/a.db"}));
    EXPECT_FALSE(f.commands.ToggleAutoSaveSettings());
    EXPECT_FALSE(f.host.autoSave);
    EXPECT_EQ(f.host.saves.size(), 1u);
}

TEST(MenuCommands, HotKeysSetTheKeyEventAndWriteTheirHistoryEvents)
{
    MenuCommandsFixture f;
    f.host.storagePath = "/survey/a_0001.db";
    f.host.session.AddLineCopy(CSurveyLine(sLineInfo{}), true);
    // Clears any earlier signal, so that the wait below can succeed only through ManualFix.
    ResetEvent(f.key.GetHandle());
    f.commands.ManualFix();
    EXPECT_FALSE(Rux::Suite::TakeGlobalHotKey()) << "the one press waited alone";
    EXPECT_EQ(Rux::Suite::GetGlobalHotKeyCode(), 120u);
    // A timeout of zero only polls: the event must already be set when the command has returned.
    EXPECT_EQ(WaitForSingleObject(f.key.GetHandle(), 0), WAIT_OBJECT_0);
    // Cleared again, so a signal left from the manual fix cannot pass for the man-over-board
    // key's.
    ResetEvent(f.key.GetHandle());
    f.commands.ManOverBoardKey();
    EXPECT_FALSE(Rux::Suite::TakeGlobalHotKey()) << "the one press waited alone";
    EXPECT_EQ(Rux::Suite::GetGlobalHotKeyCode(), 119u);
    EXPECT_EQ(WaitForSingleObject(f.key.GetHandle(), 0), WAIT_OBJECT_0);
    ASSERT_EQ(f.host.history.size(), 2u);
    EXPECT_EQ(f.host.history[0], (std::pair<int, std::string>{112, "/survey/a_0001.db"}));
    EXPECT_EQ(f.host.history[1].first, 111);
}

TEST(MenuCommands, OptionsAndResetsOfTheOperatorsChoices)
{
    MenuCommandsFixture f;
    f.commands.OnOptionsSocketServer();
    EXPECT_EQ(f.host.requests, (std::vector<WorkerRequest>{WorkerRequest::SocketServer}));
    // The tide monitor without its program asks for nothing.
    f.commands.OnOptionsTideMonitor();
    // Still 1, the socket-server request from above; the count is never reset, so it shows that
    // the calls in between added nothing.
    EXPECT_EQ(f.host.requests.size(), 1u);
    // A cancelled reset dialog (the tools' default) asks for nothing.
    EXPECT_FALSE(f.commands.OnResetAdjustments());
    EXPECT_FALSE(f.commands.OnResetKalmanFilters());
    EXPECT_FALSE(f.commands.OnResetSystemIO());
    EXPECT_EQ(f.host.requests.size(), 1u);

    // The three values differ in kind and size, so a mix-up between the fields would show. 0x30
    // sets two bits, and the reset below must clear both.
    f.commands.SetOperatorOptions(true, 0x30, 5, sGridImportDialogSettings{});
    EXPECT_TRUE(f.host.operations.remoteShutDownAllowed);
    EXPECT_EQ(f.host.operations.doNotTellAgainFlag, 0x30u);
    EXPECT_EQ(f.host.operations.showSessionFlag, 5);
    f.commands.ResetDontTellAgain();
    EXPECT_EQ(f.host.operations.doNotTellAgainFlag, 0u);
    EXPECT_FALSE(f.commands.IsTimeSyncDisplayConfigured());
    EXPECT_FALSE(f.commands.ToggleTimeSyncDisplay()) << "no display runs";
}
