// The sounding-grid and monitoring pages of the session setup in the running
// program: the Controller started online on the demonstration project with
// the stand-in modules and a multibeam echosounder, in this process so that
// the test works the modal dialog as an operator does. The sounding-grid page
// creates a grid with the grid creation program (its stand-in, beside the
// Controller) and adopts it as the main grid, the monitoring page adds a
// seabed-collision monitor on an additional terrain; after OK the next
// recording's result-output and multibeam modules are told the grid's name
// and its storage record (their transcript lines give what their settings
// buffers hold), and the monitor buffer carries the monitor. A later setup
// that takes the terrain away removes the monitor with its message.
#include "Core/app/RunPlanFromDocument.h"
#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/GridDescription.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionMonitoringAreas.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SessionStorageSoundingGrid.h"
#include "Core/setup/session/ui/SessionTerrains.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/setup_dialog_steps.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/grids/Grid.h"
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/ui/PropertyCtrl.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/win32/Process.h"
#include "Core/app/ComputationLists.h"
#include "Core/app/RunState.h"
#include "Core/app/StorageChecks.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

// A named namespace: the test files of this folder share translation units.
namespace session_sounding_grid_program
{
const auto* g_soundingGridProgramHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);

using controller_in_process::LineWord;
using controller_in_process::ModuleLine;
using controller_in_process::ReadText;
using controller_in_process::RunUntil;
using controller_in_process::SendRemote;

Rux::Protocol::sSoundingGridStorageRecord DecodeRecord(const std::string& hex)
{
    Rux::Protocol::sSoundingGridStorageRecord record{};
    std::uint8_t bytes[sizeof record] = {};
    for (size_t i = 0; i < sizeof record && 2 * i + 1 < hex.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    std::memcpy(&record, bytes, sizeof record);
    return record;
}

std::string RunFolder()
{
    static int runs = 0;
    return "sounding-grid-" + std::to_string(++runs);
}

struct sGridProgram : controller_in_process::RunningController
{
    // With the multibeam echosounder, whose module grids the soundings.
    sGridProgram() : controller_in_process::RunningController(RunFolder(), std::vector<std::string>{"--multibeam", "3"})
    {}
    Rux::Shell::CSessionSetupHost& Host() { return *frame->SessionSetup(); }
};

using setup_steps::PressOk;
} // namespace session_sounding_grid_program

TEST(SessionSoundingGridProgram, NewMainGridAndSeabedMonitorReachTheModules)
{
    using namespace session_sounding_grid_program;
    using Rux::SessionSetup::CDiaSessionSetup;
    using Rux::SessionSetup::CSessionStorageSoundingGrid;
    sGridProgram c;
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] {
        return c.Doc().RunState().IsStarted() && !ModuleLine(c.transcript, "ResultOut", "CMD_INIT").empty() &&
               !ModuleLine(c.transcript, "Multibeam", "CMD_INIT").empty();
    })) << ReadText(c.transcript);

    const std::string gridData = CProjectSettings::Instance().GetFolder(kProjectFolderGridData, false).GetString();
    std::filesystem::create_directories(gridData);
    // Online, the grid creation program names its grid so.
    const std::string target = gridData + "/Online Grid.grd";
    // The terrain the monitor takes its seabed from, as the terrains page keeps it.
    const std::string terrainGrid = gridData + "/pre-dredge.grd";
    {
        CTerrainDef terrain;
        ASSERT_NO_FATAL_FAILURE(setup_steps::MakeTerrainGrid(terrainGrid, terrain));
        Rux::App::CDocumentLock lock(c.Doc().Mutex());
        c.Doc().Session().SetTerrainDef(2, terrain);
    }

    int ran = 0;
    c.Host().m_runModal = [&](CDiaSessionSetup& d) {
        ++ran;
        d.resize(900, 600);
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        CEmbeddedPropertySheet* sheet = nullptr;
        auto* page = setup_steps::ShowSoundingGridPage(d, sheet);
        if (!page)
            return int(QDialog::Rejected);
        // "New..." runs the grid creation program installed beside the Controller.
        page->m_strProgramFolder = std::filesystem::path(RUX_CONTROLLER).parent_path().string().c_str();
        page->OnNew();
        EXPECT_EQ(sheet->tabText(0), "Online Grid.grd (Main)");
        if (!setup_steps::AddSeabedMonitor(d))
            return int(QDialog::Rejected);
        return PressOk(d);
    };
    ASSERT_TRUE(c.frame->RunCommand(3200)) << "Session Setup";
    ASSERT_EQ(ran, 1);
    double corridor = -1.0;
    {
        CRUXGrid grid;
        ASSERT_TRUE(grid.Open(target, true));
        EXPECT_EQ(grid.GetLayerCount(), 1);
        Rux::App::CDocumentLock lock(c.Doc().Mutex());
        EXPECT_EQ(c.Doc().Storage().GridKind(0), 1);
        EXPECT_EQ(c.Doc().Storage().GetSoundingFile(0), target);
        corridor = MakeRunPlan(c.Doc())->soundingCorridor;
    }

    // The monitoring module's buffer carries the monitor on its terrain.
    {
        CIpcObjectBuffer monitors(CIpcObjectBuffer::kMonitorSettings);
        Rux::Monitor::CMonitorSettingsCollection read;
        EXPECT_TRUE(RunUntil([&] {
            bool changed = false;
            return monitors.OpenReader() && monitors.Read(read, &changed) && read.size() == 1;
        }));
        ASSERT_EQ(read.size(), 1u);
        const auto* seabed = dynamic_cast<const Rux::Monitor::CSeabedCollisionSettings*>(read.at(0));
        ASSERT_NE(seabed, nullptr);
        EXPECT_EQ(seabed->get_name(), "Seabed");
        EXPECT_EQ(seabed->get_terrain_index(), 2);
        EXPECT_EQ(seabed->get_seabed_model_file(), terrainGrid);
    }

    // The next recording: both grid modules are told the main grid and its record.
    ASSERT_TRUE(SendRemote(3)) << "Record";
    ASSERT_TRUE(RunUntil([&] {
        return !ModuleLine(c.transcript, "ResultOut", "CMD_RECORD").empty() &&
               !ModuleLine(c.transcript, "Multibeam", "CMD_RECORD").empty();
    })) << ReadText(c.transcript)
        << c.Messages();
    ASSERT_TRUE(SendRemote(5)) << "Stop";
    for (const char* role : {"ResultOut", "Multibeam"})
    {
        SCOPED_TRACE(role);
        const std::string line = ModuleLine(c.transcript, role, "CMD_RECORD");
        // "gridoption=<n> gridrecord=<hex> recording=<hex> grid=<path> storage=<path> ...": the
        // grid's path holds blanks and runs to the storage name.
        EXPECT_EQ(LineWord(line, "gridoption"), "1") << line;
        EXPECT_EQ(LineWord(line, "grid", " storage="), target) << line;
        const Rux::Protocol::sSoundingGridStorageRecord record = DecodeRecord(LineWord(line, "gridrecord"));
        EXPECT_EQ(record.mainFormat, 1) << line;
        EXPECT_DOUBLE_EQ(record.sensitivityCorridor, corridor) << line;
    }

    // The terrain taken away on the terrains page: the monitor goes with 5204.
    c.Host().m_runModal = [&](CDiaSessionSetup& d) {
        d.Property().ShowPage(0, 9, 0, false);
        auto* terrains = qobject_cast<Rux::SessionSetup::CSessionTerrains*>(d.Property().GetContent());
        EXPECT_NE(terrains, nullptr);
        if (!terrains)
            return int(QDialog::Rejected);
        terrains->Grid().SetItemText(3, Rux::SessionSetup::CSessionTerrains::kColType, "<not used>");
        terrains->OnGridEndEdit(3, Rux::SessionSetup::CSessionTerrains::kColType);
        return PressOk(d);
    };
    ASSERT_TRUE(RunUntil([&] { return !c.Doc().RunState().IsRecording(); }));
    ASSERT_TRUE(c.frame->RunCommand(3200)) << "Session Setup";
    {
        Rux::App::CDocumentLock lock(c.Doc().Mutex());
        EXPECT_EQ(c.Doc().Session().GetTerrainDef(2).Type, CTerrainDef::NotUsed);
        EXPECT_EQ(c.Doc().ComputationLists().MonitorSettings().size(), 0u);
    }
    EXPECT_NE(c.Messages().find("Monitor 'Seabed' was invalid and has been removed."), std::string::npos)
        << c.Messages();
}
