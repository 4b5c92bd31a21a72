// The document's menu commands that need no dialog, on an opened template.
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"
#include "Core/worker/WorkerRequest.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "Core/app/tests/fake_document_port.h"
#include "platform/suite/KeyHook.h"
#include "platform/win32/NamedEvent.h"

using namespace Rux::App;

namespace
{
// A template opened for replay in a scratch folder.
struct CommandsFixture
{
    CommandsFixture()
    {
        path = dir.File("commands.db");
        EXPECT_TRUE(doctest_template::WriteTemplate(path));
        EXPECT_TRUE(doc.OnOpenDocument(path, sOpenOptions{RunModeReplay, false, false}));
    }
    doctest_fixture::BoxScope boxes;
    doctest_fixture::ScratchDir dir;
    std::string path;
    CControllerDoc doc;
};

// An installation folder of the test's own, given back on the way out.
class CommandsInstall
{
public:
    CommandsInstall()
    {
        const char* old = getenv("RUX_INSTALL_DIR");
        if (old)
            m_saved = old;
        setenv("RUX_INSTALL_DIR", dir.path.string().c_str(), 1);
    }
    ~CommandsInstall()
    {
        if (m_saved)
            setenv("RUX_INSTALL_DIR", m_saved->c_str(), 1);
        else
            unsetenv("RUX_INSTALL_DIR");
    }
    void Add(const std::string& program) const { std::ofstream(dir.path / program) << "#!/bin/sh\n"; }
    doctest_fixture::ScratchDir dir;

private:
    std::optional<std::string> m_saved;
};
} // namespace

// Beep on fix is the fix definition's option bit; Save Settings Now writes it
// into the open database, so the next open has it. Switching auto-save on
// saves at once.
TEST(DocCommands, BeepOnFixIsSavedBySaveSettingsNowAndAutoSave)
{
    CommandsFixture f;
    const int before = f.doc.Session().FixDef.m_nFlags;
    ASSERT_TRUE(f.doc.Commands().ToggleBeepOnFix());
    EXPECT_EQ(f.doc.Session().FixDef.m_nFlags, before ^ 0x10);
    ASSERT_TRUE(f.doc.Commands().SaveSettingsNow());
    f.doc.OnCloseDocument();

    CControllerDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(f.path, sOpenOptions{RunModeReplay, false, false}));
    ASSERT_FALSE(reopened.Database().IsReadOnly());
    EXPECT_EQ(reopened.Session().FixDef.m_nFlags & 0x10, (before ^ 0x10) & 0x10);

    ASSERT_TRUE(reopened.Commands().ToggleBeepOnFix());
    DocAccess::autoSaveSettings(reopened) = false;
    EXPECT_TRUE(reopened.Commands().ToggleAutoSaveSettings());
    EXPECT_TRUE(DocAccess::autoSaveSettings(reopened));
    reopened.OnCloseDocument();
    CControllerDoc third;
    ASSERT_TRUE(third.OnOpenDocument(f.path, sOpenOptions{RunModeReplay, false, false}));
    EXPECT_EQ(third.Session().FixDef.m_nFlags & 0x10, before & 0x10);
}

// A database another document holds is open read only: the command writes
// nothing. Without a database there is nothing to save.
TEST(DocCommands, SaveSettingsNowRefusesWithoutAWritableDatabase)
{
    CommandsFixture f;
    EXPECT_FALSE(CControllerDoc().Commands().SaveSettingsNow());
    const std::vector<char> before = doctest_fixture::FileBytes(f.path);
    CControllerDoc second;
    ASSERT_TRUE(second.OnOpenDocument(f.path, sOpenOptions{RunModeReplay, false, false}));
    ASSERT_TRUE(second.Database().IsReadOnly());
    second.Commands().ToggleBeepOnFix();
    EXPECT_FALSE(second.Commands().SaveSettingsNow());
    EXPECT_EQ(doctest_fixture::FileBytes(f.path), before);
}

// The hot-key commands press their key for the worker: the key hook holds
// the key and this process, and the key event is set.
TEST(DocCommands, ManualFixAndManOverBoardPressTheirKeys)
{
    CommandsFixture f;
    Rux::Win32::NamedEvent key(f.doc.RunState().KeyEventName(), true, false);
    key.Reset();
    f.doc.Commands().ManualFix();
    EXPECT_FALSE(Rux::Suite::TakeGlobalHotKey()) << "the one press waited alone";
    EXPECT_EQ(Rux::Suite::GetGlobalHotKeyCode(), 120u);
    EXPECT_EQ(Rux::Suite::GetGlobalProcessId(), static_cast<unsigned long>(::getpid()));
    EXPECT_TRUE(key.IsSet());
    key.Reset();
    f.doc.Commands().ManOverBoardKey();
    EXPECT_FALSE(Rux::Suite::TakeGlobalHotKey()) << "the one press waited alone";
    EXPECT_EQ(Rux::Suite::GetGlobalHotKeyCode(), 119u);
    EXPECT_TRUE(key.IsSet());
}

// The Calibrations menu lists the tools whose programs are installed; a
// calibration asks the worker to start the first tool of its type, told the
// type; a type no tool has asks for nothing. The tide monitor is offered
// only when its program is installed.
TEST(DocCommands, CalibrationToolsFromTheInstallationAndTheirRequest)
{
    CommandsInstall install;
    install.Add("FixTool");
    install.Add("DvlAdcpAlignment");
    install.Add("TideManager");
    CFakeDocumentPort host;
    CDocumentMutex mutex;
    sWorkerRequestData requests;
    CCalibrationToolSet tools(host, mutex, requests);
    tools.RegisterCalibrationTools();
    std::vector<std::string> menu;
    for (const sCalibrationTool& t : tools.CalibrationTools())
        menu.push_back(t.menuText);
    EXPECT_EQ(menu, (std::vector<std::string>{"Position Fix", "Establishment Fix", "Rig Position Fix",
                                              "DVL / ADCP Alignment"}));
    EXPECT_EQ(requests.tideManager.program, (install.dir.path / "TideManager").string());

    EXPECT_EQ(tools.RequestCalibration(2), 1);
    EXPECT_EQ(host.requests, (std::vector<WorkerRequest>{WorkerRequest::Calibrations}));
    EXPECT_EQ(requests.calibration.program, (install.dir.path / "FixTool").string());
    EXPECT_EQ(requests.calibration.number, 2);
    EXPECT_EQ(requests.calibration.menuText, "Establishment Fix");
    EXPECT_EQ(requests.calibration.iconIndex, -1); // programs here carry no icons
    EXPECT_EQ(tools.RequestCalibration(256), 0);   // no gyro calibration tool installed
    EXPECT_EQ(host.requests.size(), 1u);

    // Nothing installed: an empty menu and no tide monitor.
    std::filesystem::remove(install.dir.path / "FixTool");
    std::filesystem::remove(install.dir.path / "DvlAdcpAlignment");
    std::filesystem::remove(install.dir.path / "TideManager");
    tools.RegisterCalibrationTools();
    EXPECT_TRUE(tools.CalibrationTools().empty());
    EXPECT_TRUE(requests.tideManager.program.empty());
}

// The document's Calibrations menu is its tool set's: a request reaches the
// worker's request word.
TEST(DocCommands, TheDocumentsCalibrationRequestReachesTheWorker)
{
    CommandsInstall install;
    install.Add("FixTool");
    CommandsFixture f;
    f.doc.Calibration().RegisterCalibrationTools();
    ASSERT_FALSE(f.doc.Calibration().CalibrationTools().empty());
    f.doc.RunState().TakeRequests();
    EXPECT_EQ(f.doc.Calibration().RequestCalibration(1), 1);
    EXPECT_EQ(f.doc.RunState().TakeRequests() & WorkerRequest::Calibrations, WorkerRequest::Calibrations);
    EXPECT_EQ(f.doc.Exchange().Requests().calibration.program, (install.dir.path / "FixTool").string());
}
