// The session setup dialog in the main window: the session setup commands
// have the document run the setup, the frame's tools run the dialog on the
// run's copies; the nominal speed edited on the planning settings page and
// OK reach the document's session history and ask the modules for the
// session settings; Cancel leaves every setting of the document as it was.
#include "Core/app/RunPlanFromDocument.h"
#include "Core/app/tests/doc_access.h"
#include "Core/session/History.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/SessionChannel.h"
#include "Core/session/SessionHistoryXml.h"
#include "Core/setup/session/GridDescription.h"
#include "Core/setup/session/ui/DiaEditCreateRuxGrid.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionMonitoringAreas.h"
#include "Core/setup/session/ui/SessionStorageSoundingGrid.h"
#include "Core/setup/session/ui/SessionPlanningSettings.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SessionStorageDatabase.h"
#include "Core/setup/session/ui/SessionStorageLogFile.h"
#include "Core/setup/session/ui/SessionStorageXtf.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/FrameSettings.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/setup_dialog_steps.h"
#include "Core/worker/RunPlan.h"
#include "Core/worker/SessionBuffers.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/ascii/output/Tabolu.h"
#include "libraries/core/QLog.h"
#include "libraries/grids/Grid.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/ui/PropertyCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "platform/suite/UnitLibrary.h"
#include "platform/win32/MessageBox.h"

#include "platform/mfc/Archive.h"
#include "libraries/core/ProjectFolders.h"
#include "platform/mfc/MemFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

using Rux::Worker::WorkerRequest;

namespace
{
const auto* g_ssHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
using Rux::SessionSetup::CDiaSessionSetup;
using Rux::SessionSetup::CSessionStorageSoundingGrid;

struct SessionSetupFrame
{
    Rux::Shell::CControllerApp app;
    std::unique_ptr<Rux::Shell::CMainFrame> frame;
    SessionSetupFrame()
    {
        Rux::SetMessageBoxService(
            std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
        app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestSessionSetup", 2, 1);
        frame = std::make_unique<Rux::Shell::CMainFrame>(app);
        EXPECT_TRUE(frame->Create(app.Document()));
        app.Document().RunState().SetStarted(true);
        app.Document().SetRunMode(Rux::App::RunModeOnline);
        app.Document().Storage().SetStoragePath(shell_test::PrivateHome::Dir() + "/Database/Survey - 0001.db");
    }
    ~SessionSetupFrame()
    {
        frame.reset();
        Rux::SetMessageBoxService(nullptr);
    }
    Rux::App::CControllerDoc& Doc() { return app.Document(); }
    Rux::Shell::CSessionSetupHost& Host() { return *frame->SessionSetup(); }
};

// The stored image of an object (the session or its history), for byte comparison.
template <class T> std::vector<uint8_t> StoredImage(T& object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

} // namespace

TEST(SessionSetupBinding, CommandsOpenTheDialogOnTheirGroups)
{
    SessionSetupFrame f;
    struct Case
    {
        unsigned command;
        int group;
        int openGroupId; // the group the bar shows open
    };
    const Case cases[] = {
        {3201, 0, 0}, {3202, 10, 10}, {3203, 17, 17}, {3205, 18, 18}, {3206, 23, 23}, {3207, 10, 10},
    };
    for (const Case& c : cases)
    {
        int group = -99;
        int open = -99;
        f.Host().m_runModal = [&](CDiaSessionSetup& d) {
            EXPECT_TRUE(f.Doc().SessionSetup().IsSessionSetupOpen());
            group = d.Bar().initialGroup;
            EXPECT_NE(d.Links().run, nullptr);
            open = d.ShortcutBar().GetGroupId(d.ShortcutBar().GetOpenGroup());
            d.OnCancel();
            return d.result();
        };
        EXPECT_TRUE(f.frame->RunCommand(c.command)) << c.command;
        EXPECT_EQ(group, c.group) << c.command;
        EXPECT_EQ(open, c.openGroupId) << c.command;
        EXPECT_FALSE(f.Doc().SessionSetup().IsSessionSetupOpen());
    }
    // The shortcuts offered their groups in the document's word.
    const unsigned word = static_cast<unsigned>(f.Doc().Settings().Operations().showSessionFlag);
    EXPECT_EQ(word & (0x4 | 0x8 | 0x10 | 0x20), 0x4u | 0x8u | 0x10u | 0x20u);
}

TEST(SessionSetupBinding, NominalSpeedReachesTheDocumentOnlyOnOk)
{
    ASSERT_TRUE(SetUnit(UNIT_METERS));
    SessionSetupFrame f;
    const SessionHistory::CHistory before = f.Doc().SessionHistory();
    const std::vector<uint8_t> historyBefore = StoredImage(f.Doc().SessionHistory());
    const std::vector<uint8_t> sessionBefore = StoredImage(f.Doc().Session());
    const double offsetBefore = Rux::App::CControllerDocTestAccess::lineOffset(f.Doc()).narrowSearchDistance;
    const std::string storageBefore = f.Doc().Storage().GetStoragePath();

    // Cancel: the document keeps its history and line-offset settings.
    f.Host().m_runModal = [&](CDiaSessionSetup& d) {
        setup_steps::TypeNominalSpeed(d, "7");
        d.LineOffset().narrowSearchLength = 33;
        d.Storage().databasePath = "/elsewhere/Other.db";
        d.OnCancel();
        return d.result();
    };
    f.Doc().RunState().TakeRequests();
    EXPECT_TRUE(f.frame->RunCommand(3200));
    EXPECT_TRUE(f.Doc().SessionHistory() == before);
    EXPECT_EQ(StoredImage(f.Doc().SessionHistory()), historyBefore);
    EXPECT_EQ(StoredImage(f.Doc().Session()), sessionBefore);
    EXPECT_EQ(f.Doc().Storage().GetStoragePath(), storageBefore);
    EXPECT_EQ(Rux::App::CControllerDocTestAccess::lineOffset(f.Doc()).narrowSearchDistance, offsetBefore);

    // OK: the session history holds the speed in metres per second, its file
    // in the project is written and the modules are asked for the session settings.
    auto project = std::make_shared<CProjectSettings>();
    const std::string projectFolder = shell_test::PrivateHome::Dir() + "/speed-project";
    std::filesystem::create_directories(projectFolder);
    ASSERT_NE(project->SaveProjectFile((projectFolder + "/Speed.rps").c_str(), false), 0);
    ASSERT_NE(project->LoadProjectFile((projectFolder + "/Speed.rps").c_str()), 0);
    Rux::SetProjectFolders(project);
    // The project's export folder, where the history file lies.
    std::filesystem::create_directories(
        std::filesystem::path(CSessionHistoryXml(project.get()).GetDefaultFileName().GetString()).parent_path());
    f.Host().m_runModal = [&](CDiaSessionSetup& d) {
        setup_steps::TypeNominalSpeed(d, "7");
        d.OnOK();
        return d.result();
    };
    f.Doc().RunState().TakeRequests();
    EXPECT_TRUE(f.frame->RunCommand(3201));
    const SessionHistory::CStats stats = f.Doc().SessionHistory().GetStats();
    EXPECT_EQ(stats.SpeedMode, 1);
    EXPECT_NEAR(stats.Values[SessionHistory::CStats::SetSpeed], 7 * 1852.0 / 3600.0, 1e-9);
    EXPECT_NE(f.Doc().RunState().TakeRequests() & WorkerRequest::StorageAndSession, WorkerRequest::None);

    // The next start reads the history file the run wrote.
    {
        CSessionHistoryXml file(project.get());
        const CString name = file.GetDefaultFileName();
        EXPECT_TRUE(std::filesystem::is_regular_file(name.GetString())) << name.GetString();
        CSessionHistoryXml next(project.get());
        ASSERT_TRUE(next.Load(name));
        EXPECT_EQ(next.GetStats().SpeedMode, 1);
        EXPECT_NEAR(next.GetStats().Values[SessionHistory::CStats::SetSpeed], 7 * 1852.0 / 3600.0, 1e-6);
    }
    Rux::SetProjectFolders(nullptr);

    // What the worker does for that request: the modules' session-history
    // buffer then carries the new speed.
    Rux::Worker::CSessionBuffers buffers;
    buffers.Write(f.Doc().Exchange().View());
    CSessionChannel channel(CSessionChannel::kHistoryBuffer);
    ASSERT_TRUE(channel.Open(true));
    SessionHistory::CHistory module;
    ASSERT_TRUE(channel.Read(module));
    EXPECT_NEAR(module.GetStats().Values[SessionHistory::CStats::SetSpeed], 7 * 1852.0 / 3600.0, 1e-9);
    EXPECT_EQ(module.GetStats().SpeedMode, 1);
}

TEST(SessionSetupBinding, LineInformationPlaceSurvivesARestart)
{
    Rux::Shell::sFrameSettings stored;
    {
        SessionSetupFrame f;
        Rux::App::sPlanningPageSettings& planning = f.Doc().SessionSetup().PlanningPageSettings();
        EXPECT_EQ(planning.nPlanningFlags, 0x800000u);
        planning.rcLineInfo = RECT{40, 50, 440, 250};
        planning.nPlanningFlags |= 0x2000000;
        Rux::Shell::CollectFrameSettings(f.Doc(), stored);
    }
    EXPECT_TRUE(stored.AllowDisableSessionHistory());
    SessionSetupFrame next;
    Rux::Shell::ApplyFrameSettings(stored, next.Doc());
    const Rux::App::sPlanningPageSettings& planning = next.Doc().SessionSetup().PlanningPageSettings();
    EXPECT_EQ(planning.rcLineInfo.left, 40);
    EXPECT_EQ(planning.rcLineInfo.bottom, 250);
    EXPECT_EQ(planning.nPlanningFlags, 0x800000u | 0x2000000u);
    EXPECT_EQ(planning.nHistoryColumns, 0x207FDFu);
}

TEST(SessionSetupBinding, StorageNamingAndXtfModeReachTheDocumentOnOk)
{
    SessionSetupFrame f;
    auto project = std::make_shared<CProjectSettings>();
    const std::string projectFolder = shell_test::PrivateHome::Dir() + "/naming-project";
    std::filesystem::create_directories(projectFolder);
    ASSERT_NE(project->SaveProjectFile((projectFolder + "/Naming.rps").c_str(), false), 0);
    ASSERT_NE(project->LoadProjectFile((projectFolder + "/Naming.rps").c_str()), 0);
    Rux::SetProjectFolders(project);
    std::string preview;
    f.Host().m_runModal = [&](CDiaSessionSetup& d) {
        d.Property().ShowPage(10, 11, 0, false);
        auto* page = qobject_cast<Rux::SessionSetup::CSessionStorageDatabase*>(d.Property().GetContent());
        EXPECT_NE(page, nullptr);
        if (!page)
            return int(QDialog::Rejected);
        page->NameGrid().SetItemText(0, 1, "[ User Defined ]");
        page->NameGrid().SetItemText(4, 1, "Harbour");
        page->OnStorageNameEndEdit(4, 1);
        preview = d.Storage().databasePath.GetString();
        d.Property().ShowPage(10, 12, 0, false);
        auto* xtf = qobject_cast<Rux::SessionSetup::CSessionStorageXtf*>(d.Property().GetContent());
        EXPECT_NE(xtf, nullptr);
        if (xtf)
        {
            QGridCtrl& g = xtf->GeneralGrid();
            g.SetItemText(0, 1, "Enabled - 2 Simultaneous Xtf Files");
            g.GetCell(0, 1)->SetState(g.GetCell(0, 1)->GetState() | GVIS_MODIFIED);
            xtf->OnGeneralGridEndEdit(0, 1);
        }
        d.OnOK();
        return d.result();
    };
    EXPECT_TRUE(f.frame->RunCommand(3200));
    // The page previews the name the working copy gives; OK settles it for the next recording.
    EXPECT_NE(preview.find("Harbour"), std::string::npos) << preview;
    EXPECT_EQ(f.Doc().Session().PredefinedStorageName, 5);
    EXPECT_EQ(f.Doc().Recording().NamingInput().namingType, 5);
    EXPECT_EQ(f.Doc().Recording().NamingInput().userDefinedName, "Harbour");
    EXPECT_EQ(std::filesystem::path(f.Doc().Storage().GetStoragePath()).filename().string(), "Harbour - 0001.db");
    EXPECT_EQ(f.Doc().Marine().XtfSetup().GetStorageMode(), 2);
    Rux::SetProjectFolders(nullptr);
}

// A log-file layout switched off or on on the Log File page and OK: the
// document's list of the files the logger writes follows at once, not at the
// next start.
TEST(SessionSetupBinding, LogFileLayoutsSwitchedReachTheLoggerOutputs)
{
    SessionSetupFrame f;
    // The process's project, as the dialog and the document both read it.
    CProjectSettings& instance = CProjectSettings::Instance();
    const CProjectSettings before{instance, false};
    const std::string folder = shell_test::PrivateHome::Dir() + "/logger-project";
    std::filesystem::create_directories(folder);
    ASSERT_NE(instance.SaveProjectFile((folder + "/Logger.rps").c_str(), false), 0);
    ASSERT_NE(instance.LoadProjectFile((folder + "/Logger.rps").c_str()), 0);
    const std::shared_ptr<CProjectSettings> project(&instance, [](CProjectSettings*) {});
    Rux::SetProjectFolders(project);
    const std::string layouts = GetTemplateFolder(3, project.get()).GetString();
    std::filesystem::create_directories(layouts);
    std::ofstream(layouts + "/positions.xml")
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Template>\n<Layout Name=\"Positions\">\n"
           "<Header Mode=\"Log File\">\n<Output Enabled=\"1\" Folder=\""
        << folder
        << "\" Filename=\"pos.txt\"/>\n</Header>\n<Items>\n<Item Id=\"Vessel Name\"/>\n</Items>\n"
           "</Layout>\n</Template>\n";
    f.Doc().DriverSetup().LoadLoggerOutputTemplates();
    const std::vector<std::string> enabled{folder + "/pos.txt"};
    ASSERT_EQ(f.Doc().DriverSetup().LoggerOutputTemplates(), enabled);

    const auto tick = [&](bool on) {
        f.Host().m_runModal = [&, on](CDiaSessionSetup& d) {
            d.Property().ShowPage(10, 16, 0, false);
            auto* page = qobject_cast<Rux::SessionSetup::CSessionStorageLogFile*>(d.Property().GetContent());
            EXPECT_NE(page, nullptr);
            if (!page)
                return int(QDialog::Rejected);
            QGridCtrl& g = page->LayoutsGrid();
            if (auto* check = dynamic_cast<CGridCellCheck*>(g.GetCell(1, 0)))
                check->SetCheck(on);
            g.NotifyEndEdit(1, 0, 0);
            d.OnOK();
            return d.result();
        };
        EXPECT_TRUE(f.frame->RunCommand(3200));
    };
    tick(false);
    EXPECT_TRUE(f.Doc().DriverSetup().LoggerOutputTemplates().empty());
    tick(true);
    EXPECT_EQ(f.Doc().DriverSetup().LoggerOutputTemplates(), enabled);
    Rux::SetProjectFolders(nullptr);
    instance.CopySettings(before);
}

// The storage group's sounding-grid page creates a grid and adopts it as the
// main grid, the monitoring page adds a seabed-collision monitor on a grid
// terrain; OK hands both to the document and the plan the modules are sent.
// Once that terrain is gone, the next settings load removes the monitor with
// the warning the operator sees.
TEST(SessionSetupBinding, NewMainGridAndSeabedMonitorReachTheRunOnOk)
{
    SessionSetupFrame f;
    std::vector<std::string> shown;
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>(
        [&](const Rux::MessageBoxRequest& r) { shown.push_back(r.text); }));
    auto project = std::make_shared<CProjectSettings>();
    const std::string projectFolder = shell_test::PrivateHome::Dir() + "/grid-project";
    std::filesystem::remove_all(projectFolder);
    std::filesystem::create_directories(projectFolder);
    ASSERT_NE(project->SaveProjectFile((projectFolder + "/Grid.rps").c_str(), false), 0);
    ASSERT_NE(project->LoadProjectFile((projectFolder + "/Grid.rps").c_str()), 0);
    Rux::SetProjectFolders(project);
    ASSERT_NE(CProjectSettings::Instance().LoadProjectFile((projectFolder + "/Grid.rps").c_str()), 0);
    const std::string gridData = CProjectSettings::Instance().GetFolder(kProjectFolderGridData, false).GetString();
    std::filesystem::create_directories(gridData);
    const std::string target = gridData + "/survey.grd";

    // A terrain the monitor takes its seabed from.
    const std::string terrainGrid = gridData + "/pre-dredge.grd";
    CTerrainDef terrain;
    ASSERT_NO_FATAL_FAILURE(setup_steps::MakeTerrainGrid(terrainGrid, terrain));
    {
        Rux::App::CDocumentLock lock(f.Doc().Mutex(), false);
        f.Doc().Session().SetTerrainDef(2, terrain);
    }

    f.Host().m_runModal = [&](CDiaSessionSetup& d) {
        CEmbeddedPropertySheet* sheet = nullptr;
        auto* page = setup_steps::ShowSoundingGridPage(d, sheet);
        if (!page)
            return int(QDialog::Rejected);
        page->m_bLegacyDialog = true;
        d.m_runSubDialog = [&](QDialog& sub) {
            auto& create = static_cast<Rux::SessionSetup::CDiaEditCreateRuxGrid&>(sub);
            create.m_grid.fileName = target.c_str();
            create.Properties().SetItemText(create.PropertyRow(Rux::SessionSetup::CDiaEditCreateRuxGrid::kRowCellSize),
                                            1, "0.5");
            create.m_dCorridor = 2.5;
            create.OnOK();
            return create.result();
        };
        page->OnNew();
        EXPECT_EQ(sheet->tabText(0), "survey.grd (Main)");
        if (!setup_steps::AddSeabedMonitor(d))
            return int(QDialog::Rejected);
        d.OnOK();
        return d.result();
    };
    f.Doc().RunState().TakeRequests();
    EXPECT_TRUE(f.frame->RunCommand(3200));
    EXPECT_NE(f.Doc().RunState().TakeRequests() & WorkerRequest::StorageAndSession, WorkerRequest::None);

    // The grid is the one the grid library reads back with the cell size typed.
    {
        CRUXGrid grid;
        ASSERT_TRUE(grid.Open(target, true));
        EXPECT_DOUBLE_EQ(grid.GetCellSize(), 0.5);
    }
    // What the result-output and multibeam modules are sent: the main grid's
    // name and the sounding-grid record built from the plan.
    {
        Rux::App::CDocumentLock lock(f.Doc().Mutex(), false);
        ASSERT_TRUE(lock.Owns());
        EXPECT_EQ(f.Doc().Storage().GridKind(0), 1);
        EXPECT_EQ(f.Doc().Storage().GetSoundingFile(0), target);
        const std::shared_ptr<const Rux::Worker::sRunPlan> plan = MakeRunPlan(f.Doc());
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->soundingFiles[0], target);
        EXPECT_EQ(plan->soundingGridOption, 1);
        EXPECT_DOUBLE_EQ(plan->soundingCorridor, 2.5);
        ASSERT_EQ(plan->monitors.size(), 1u);
        const auto* seabed = dynamic_cast<const Rux::Monitor::CSeabedCollisionSettings*>(plan->monitors.at(0));
        ASSERT_NE(seabed, nullptr);
        EXPECT_EQ(seabed->get_name(), "Seabed");
        EXPECT_EQ(seabed->get_terrain_index(), 2);
        EXPECT_EQ(seabed->get_seabed_model_file(), terrainGrid);
    }

    // The terrain is cleared: the next settings load removes the monitor.
    {
        Rux::App::CDocumentLock lock(f.Doc().Mutex(), false);
        f.Doc().Session().SetTerrainDef(2, CTerrainDef());
    }
    shown.clear();
    // The program shows logged warnings as message boxes.
    QLog::SetMessageBoxes(true, false);
    const int level = QLog::SetLevel(3);
    f.frame->LoadSettings();
    QLog::SetLevel(level);
    QLog::SetMessageBoxes(false, false);
    {
        Rux::App::CDocumentLock lock(f.Doc().Mutex(), false);
        EXPECT_EQ(f.Doc().ComputationLists().MonitorSettings().size(), 0u);
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find("Monitor 'Seabed' was invalid and has been removed."), std::string::npos)
        << shown.back();
    Rux::SetProjectFolders(nullptr);
}

// The grid import the operator chose on the sounding-grid page is the
// document's: the dialog starts with it, takes it back OK or not, and the
// frame keeps it in its settings; the target file is never kept.
TEST(SessionSetupBinding, GridImportChoiceIsKeptEvenOnCancel)
{
    SessionSetupFrame f;
    {
        const Rux::App::sOperationsState& o = f.Doc().Settings().Operations();
        f.Doc().Commands().SetOperatorOptions(o.remoteShutDownAllowed, o.doNotTellAgainFlag, o.showSessionFlag,
                                              {6, "/grids/old.grd", 2, 1, 0});
    }
    f.Host().m_runModal = [&](CDiaSessionSetup& d) {
        EXPECT_EQ(d.GridImport().sourceFormat, 6);
        EXPECT_STREQ(d.GridImport().sourceFile.GetString(), "/grids/old.grd");
        EXPECT_EQ(d.GridImport().sourceLayer, 2);
        EXPECT_EQ(d.GridImport().targetLayer, 1);
        EXPECT_EQ(d.GridImport().importMode, 0);
        EXPECT_NE(d.Links().datumTrafo, nullptr);
        d.GridImport().sourceFormat = 0;
        d.GridImport().sourceFile = "/import/soundings.pts";
        d.GridImport().sourceLayer = -1;
        d.GridImport().targetLayer = 3;
        d.GridImport().importMode = 2;
        d.GridImport().targetFile = "/grids/main.grd";
        d.OnCancel();
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(f.frame->RunCommand(3200));
    const Rux::App::sGridImportDialogSettings& kept = f.Doc().Settings().Operations().gridImport;
    EXPECT_EQ(kept.fileFormat, 0);
    EXPECT_EQ(kept.sourceFile, "/import/soundings.pts");
    EXPECT_EQ(kept.sourceLayer, -1);
    EXPECT_EQ(kept.targetLayer, 3);
    EXPECT_EQ(kept.mode, 2);

    // What the frame saves of the document.
    Rux::Shell::sFrameSettings settings;
    Rux::Shell::CollectFrameSettings(f.Doc(), settings);
    CRUXRegistry stored("FrameTestGridImport", 2, 1);
    Rux::Shell::SaveFrameSettings(stored, settings);
    CString source;
    ASSERT_TRUE(stored.ReadString("Grid Import - Source File", source));
    EXPECT_STREQ(source.GetString(), "/import/soundings.pts");
    int mode = -1, target = -1;
    EXPECT_TRUE(stored.ReadInt("Grid Import - Mode", mode));
    EXPECT_TRUE(stored.ReadInt("Grid Import - Target Layer", target));
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(target, 3);
}
