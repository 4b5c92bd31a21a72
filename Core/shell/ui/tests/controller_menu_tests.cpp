// The document's menu commands in the whole program: the Controller started
// in this process as main() starts it, online on the demonstration project
// with the stand-in modules and their transcript; the operator's dialogs are
// answered by the test. The resets reach the modules, the line offset
// restarts the route's current section, Save Settings Now rewrites the
// database, Beep on fix survives a restart and a calibration starts its tool.
#include "Core/shell/StandInModules.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/MenuDialogsHost.h"
#include "Core/shell/ui/WindowFinderChoice.h"
#include "Core/shell/ui/DriverSettingsHost.h"
#include "Core/dialogs/ui/DiaOutputDriverSettings.h"
#include "Core/app/tests/doc_access.h"
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/ipc/MonitorSettings.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "Core/shell/ui/tests/program_wait.h"
#include "Core/dialogs/ui/DiaResetLineOffset.h"
#include "Core/dialogs/ui/DiaResetLists.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/CheckListBoxEx.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace controller_menu
{
namespace fs = std::filesystem;
using controller_run::ControllerRun;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the user interface's events until the condition holds (or 60 s).
bool PumpUntil(const std::function<bool()>& done)
{
    program_wait::Limit end(std::chrono::seconds(60));
    while (!done() && !end.Spent())
    {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// A transcript line of the role with the command.
bool HasCommand(const std::string& transcript, const std::string& role, const std::string& command)
{
    std::istringstream in(ReadText(transcript));
    for (std::string line; std::getline(in, line);)
        if (line.find(" " + command + " ") != std::string::npos &&
            line.find(" role=" + role + " ") != std::string::npos)
            return true;
    return false;
}

// A transcript line of a driver (neither the adjustment nor the position
// filter) with the command.
bool DriverHasCommand(const std::string& transcript, const std::string& command)
{
    std::istringstream in(ReadText(transcript));
    for (std::string line; std::getline(in, line);)
        if (line.find(" " + command + " ") != std::string::npos &&
            line.find(" role=Adjustment ") == std::string::npos &&
            line.find(" role=PositionFilter ") == std::string::npos)
            return true;
    return false;
}

// The environment of the program's run, given back on the way out.
class Environment
{
public:
    void Set(const char* name, const std::string& value)
    {
        if (!m_saved.count(name))
        {
            const char* old = std::getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~Environment()
    {
        for (const auto& [name, value] : m_saved)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

// The program as main() runs it, on the window system of the test.
struct Program
{
    Rux::Shell::CControllerApp app;
    std::unique_ptr<Rux::Shell::CMainFrame> frame;
    bool started = false;

    Program(const ControllerRun& run, const std::string& tools)
    {
        Rux::Shell::StandInWorkerLaunch(fs::path(RUX_CONTROLLER).parent_path().string(), app.m_launch);
        // The calibration tools are installed beside the project.
        app.m_launch.config.installationFolders.push_back(tools);
        frame = std::make_unique<Rux::Shell::CMainFrame>(app);
        std::vector<std::string> args{"Controller"};
        for (const std::string& a : run.OnlineArgs())
            args.push_back(a);
        started = app.InitInstance(args, frame.get());
    }
    ~Program()
    {
        app.EndWorkerThread();
        frame.reset();
        app.ExitInstance();
    }
    Rux::App::CControllerDoc& Doc() { return app.Document(); }
    bool WaitRunning()
    {
        return PumpUntil([this] { return Doc().RunState().IsStarted(); });
    }
};

// A route of four sections along the easting.
CSurveyLine Route()
{
    sLineInfo info;
    info.fileName = "/lines/route.ylm";
    info.lineName = "Route";
    info.recordNumber = 1;
    CSurveyLine line(info);
    for (int i = 0; i <= 4; ++i)
        line.AppendVertex(100.0 * i, 0, 0, 100.0 * i, 0, 0);
    return line;
}
} // namespace controller_menu

TEST(ControllerMenu, MenuCommandsReachTheModulesAndTheFiles)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/menu";
    controller_run::ControllerRun run(root);
    const std::string transcript = root + "/transcript.txt";
    const std::string tools = root + "/install";
    const std::string toolArgs = root + "/fixtool.args";
    {
        std::ofstream tool(tools + "/FixTool");
        tool << "#!/bin/sh\necho \"$@\" > '" << toolArgs << "'\n";
    }
    std::filesystem::permissions(tools + "/FixTool", std::filesystem::perms::owner_all);
    controller_menu::Environment env;
    env.Set("RUX_INSTALL_DIR", tools);
    env.Set("RUX_MACHINE_DATA", root + "/machine");
    env.Set("RUX_STAND_IN_ARGS", "--transcript " + transcript);
    const auto databaseTime = std::filesystem::last_write_time(run.Database());
    int beepBefore = 0;
    {
        controller_menu::Program program(run, tools);
        ASSERT_TRUE(program.started);
        ASSERT_TRUE(program.WaitRunning());
        Rux::Shell::CMainFrame& frame = *program.frame;
        Rux::Shell::CMenuDialogsHost& host = *frame.MenuDialogs();

        // The resets: the operator leaves every item checked.
        host.m_runModal = [](QDialog& d) {
            if (auto* list = dynamic_cast<Rux::Dialogs::CDiaResetSystemIO*>(&d))
                list->SelectAllButton()->click();
            if (auto* checks = dynamic_cast<Rux::Dialogs::CDiaCheckList*>(&d))
            {
                for (int i = 0; i < checks->List()->GetCount(); ++i)
                    checks->List()->SetCheck(i, true);
                checks->OkButton()->click();
            }
            return d.result();
        };
        EXPECT_TRUE(frame.RunCommand(32828)) << "Reset Computations";
        EXPECT_TRUE(controller_menu::PumpUntil(
            [&] { return controller_menu::HasCommand(transcript, "Adjustment", "CMD_RESET"); }));
        EXPECT_TRUE(frame.RunCommand(32830)) << "Reset Position Filters";
        EXPECT_TRUE(controller_menu::PumpUntil(
            [&] { return controller_menu::HasCommand(transcript, "PositionFilter", "CMD_RESET"); }));
        EXPECT_TRUE(frame.RunCommand(32829)) << "Reset System I/O";
        EXPECT_TRUE(controller_menu::PumpUntil([&] {
            if (!controller_menu::DriverHasCommand(transcript, "CMD_RESET"))
                return false;
            Rux::App::CDocumentLock lock(program.Doc().Mutex(), false);
            return lock.Owns() && !program.Doc().Exchange().Requests().systemIoReset;
        })) << "the worker reset the drivers and cleared the pending flag";

        // Line Offset on a route with the narrow search: the end was passed.
        {
            Rux::App::CDocumentLock lock(program.Doc().Mutex());
            program.Doc().Session().AddLineCopy(controller_menu::Route(), true);
            program.Doc().Session().MakeCurrentLine(CString("/lines/route.ylm"), 1, false);
            program.Doc().Session().GetCurrentLine()->SetCurrentSectionIndex(1);
        }
        program.Doc().Lines().SetLineOffsetSettings({0, 5.0, 10.0});
        host.m_runModal = [](QDialog& d) {
            auto* dialog = dynamic_cast<CDiaResetLineOffset*>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->PositionRadio(2)->click();
            dialog->OnOK();
            return dialog->result();
        };
        EXPECT_TRUE(frame.RunCommand(33186));
        {
            // The worker rewrites the line flags while it transfers storage.
            Rux::App::CDocumentLock lock(program.Doc().Mutex());
            EXPECT_EQ(program.Doc().Session().GetCurrentLine()->GetCurrentSectionIndex(), 3);
        }

        // Save Settings Now writes the database; Beep on fix changes the fix
        // definition's bit.
        beepBefore = program.Doc().Session().FixDef.m_nFlags & 0x10;
        EXPECT_TRUE(frame.RunCommand(3215));
        EXPECT_EQ(program.Doc().Session().FixDef.m_nFlags & 0x10, beepBefore ^ 0x10);
        EXPECT_TRUE(frame.RunCommand(32850));
        EXPECT_GT(std::filesystem::last_write_time(run.Database()), databaseTime);

        // The log editor's window (a stand-in display here, found through
        // the display channel): the first command applies the stored
        // visibility (none stored: hidden), the next one shows it.
        Rux::Shell::InstallDisplayWindowFinder("offscreen");
        CRUXRegistry(2, 1).DeleteValue("HideLogEditorDisplay");
        EXPECT_TRUE(
            controller_menu::PumpUntil([&] { return program.Doc().Exchange().Requests().logEditor.processId != 0; }));
        EXPECT_TRUE(frame.RunCommand(33191));
        EXPECT_TRUE(controller_menu::PumpUntil([&] { return !program.Doc().Commands().IsLogEditorVisible(); }));
        EXPECT_TRUE(frame.RunCommand(33191));
        EXPECT_TRUE(controller_menu::PumpUntil([&] { return program.Doc().Commands().IsLogEditorVisible(); }));
        frame.UpdateCommandUi();
        ASSERT_NE(frame.MenuAction(33191), nullptr);
        EXPECT_TRUE(frame.MenuAction(33191)->isChecked());
        Rux::SetWindowFinder(nullptr);

        // A calibration starts its tool, told the calibration type.
        EXPECT_TRUE(frame.RunCommand(33041)) << "Establishment Fix";
        EXPECT_EQ(program.Doc().Exchange().Requests().calibration.menuText, "Establishment Fix");
        EXPECT_TRUE(controller_menu::PumpUntil(
            [&] { return controller_menu::ReadText(toolArgs).find('2') != std::string::npos; }));

        // The tool has ended: the close does not wait out the exit time-out
        // for its answer (on a busy machine that wait and the modules' own
        // ends outlasted twice the time-out, and the program gave its worker
        // up and ended the process with exit code 1).
        const int exitTimeoutMs = program.Doc().Settings().Timeouts().exit;
        const auto closing = std::chrono::steady_clock::now();
        program.app.EndWorkerThread();
        EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::milliseconds(exitTimeoutMs));
    }
    // The next start has the beep as it was left.
    controller_menu::Program again(run, tools);
    ASSERT_TRUE(again.started);
    EXPECT_EQ(again.Doc().Session().FixDef.m_nFlags & 0x10, beepBefore ^ 0x10);
}

// The driver commands and the monitors in the whole program: a seabed
// monitor stored with the demonstration survey is what the post-processor's
// monitor buffer carries, and the taskbar toggle and Driver Settings have
// the worker tell the drivers again.
TEST(ControllerMenu, MonitorsAndDriverSettingsReachTheModules)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/drivers";
    controller_run::ControllerRun run(root);
    const std::string transcript = root + "/transcript.txt";
    const std::string tools = root + "/install";
    controller_menu::Environment env;
    env.Set("RUX_INSTALL_DIR", tools);
    env.Set("RUX_MACHINE_DATA", root + "/machine");
    env.Set("RUX_STAND_IN_ARGS", "--transcript " + transcript);
    {
        Rux::App::CControllerDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(run.Database(), Rux::App::sOpenOptions{Rux::App::RunModeNone, false, false}));
        auto monitor = Rux::Monitor::CreateMonitorSettings(Rux::Monitor::kSeabedCollisionMonitor);
        static_cast<Rux::Monitor::CSeabedCollisionSettings&>(*monitor).set_maximum_time(42.0);
        Rux::App::CControllerDocTestAccess::monitorSettings(doc).add(std::move(monitor));
        doc.ComputationLists().Store();
        ASSERT_TRUE(doc.SaveDatabase(run.Database()));
        doc.OnCloseDocument();
    }
    controller_menu::Program program(run, tools);
    ASSERT_TRUE(program.started);
    ASSERT_TRUE(program.WaitRunning());
    Rux::Shell::CMainFrame& frame = *program.frame;

    CIpcObjectBuffer monitors(CIpcObjectBuffer::kMonitorSettings);
    Rux::Monitor::CMonitorSettingsCollection read;
    EXPECT_TRUE(controller_menu::PumpUntil([&] {
        bool changed = false;
        return monitors.OpenReader() && monitors.Read(read, &changed) && read.size() == 1;
    }));
    ASSERT_EQ(read.size(), 1u);
    const auto* seabed = dynamic_cast<const Rux::Monitor::CSeabedCollisionSettings*>(read.at(0));
    ASSERT_NE(seabed, nullptr);
    EXPECT_DOUBLE_EQ(seabed->get_maximum_time(), 42.0);

    // The started drivers take part in the taskbar settings.
    ASSERT_TRUE(controller_menu::PumpUntil([&] { return !program.Doc().DriverSetup().Taskbar().empty(); }));
    const auto settingsLines = [&] {
        std::istringstream in(controller_menu::ReadText(transcript));
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.find(" CMD_SETTINGS ") != std::string::npos && line.find(" role=Driver") != std::string::npos;
        return n;
    };
    const bool shown = program.Doc().DriverSetup().Taskbar().begin()->second->showInTaskbar;
    int before = settingsLines();
    EXPECT_TRUE(frame.RunCommand(32840)) << "show or hide all drivers";
    EXPECT_EQ(program.Doc().DriverSetup().Taskbar().begin()->second->showInTaskbar, !shown);
    EXPECT_TRUE(controller_menu::PumpUntil([&] { return settingsLines() > before; }));

    before = settingsLines();
    frame.DriverSettings()->m_runModal = [](QDialog& d) {
        auto* dialog = dynamic_cast<CDiaOutputDriverSettings*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->SetPage(1);
        dialog->ToggleTaskbarCell(1);
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(frame.RunCommand(33184)) << "Driver Settings";
    EXPECT_EQ(program.Doc().DriverSetup().Taskbar().begin()->second->showInTaskbar, shown);
    EXPECT_TRUE(controller_menu::PumpUntil([&] { return settingsLines() > before; }));
}
