// The anchor pages in the whole program: the Controller started in this
// process as main() starts it, online on the demonstration project of a rig
// with two tugs and three anchors racked on the rig, the stand-in modules
// dumping the anchor blocks they read. Ctrl+4 opens the session setup on the
// anchors, whose tug choices are the two tugs; Drop on anchor 2 reaches the
// pre-processor at once (the anchor's state in block 80, beside the rig and
// tugs of block 119) and the history file, before the dialog closes; a
// touchdown method chosen on the barge-track page reaches block 121 only
// after OK.
#include "Core/setup/session/AnchorPages.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionAnchorSetup.h"
#include "Core/setup/session/ui/SessionBargetrack.h"
#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/shell/StandInModules.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "Core/shell/ui/tests/program_wait.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/marine/Anchors.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/kits/grid/GridCell.h"
#include "Core/app/RunState.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

namespace
{
namespace fs = std::filesystem;

std::string AnchorProgramRead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool AnchorProgramPump(const std::function<bool()>& done)
{
    program_wait::Limit end(std::chrono::seconds(60));
    while (!done() && !end.Spent())
    {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// What the independent reader makes of the anchor blocks the pre-processor
// dumped (80 the anchors, 119 the rig and its vessels, 121 the barge track);
// null while they cannot all be read.
Json::Value AnchorProgramBlocks(const std::string& folder)
{
    const std::string command = "python3 " + std::string(RUX_SHELL_UI_SOURCE_ROOT) +
                                "/libraries/marine/tools/anchor_blocks_reader.py '" + folder + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r"))
    {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    Json::Value v;
    std::string errors;
    std::istringstream in(out);
    if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &v, &errors))
        return Json::Value();
    return v;
}

// The state word of the dumped anchor of that name; -1 when it is not there.
int AnchorProgramFlags(const Json::Value& blocks, const char* name)
{
    for (const Json::Value& a : blocks["80"]["anchors"])
        if (a["name"].asString() == name)
            return a["flags"].asInt();
    return -1;
}

// The dumped setup's vessels as (object, node) pairs.
std::vector<std::pair<int, int>> AnchorProgramVessels(const Json::Value& list)
{
    std::vector<std::pair<int, int>> out;
    for (const Json::Value& v : list)
        out.emplace_back(v[0].asInt(), v[2].asInt());
    return out;
}

// The process's project folders are its project settings while the program
// runs, as at a start (a test before may have taken them away); the
// settings and folders are the other tests' again after it.
struct AnchorProgramFolders
{
    AnchorProgramFolders()
    {
        if (!before)
            Rux::SetProjectFolders(
                std::shared_ptr<Rux::IProjectFolders>(&CProjectSettings::Instance(), [](Rux::IProjectFolders*) {}));
    }
    ~AnchorProgramFolders()
    {
        CProjectSettings::Instance().CopySettings(settingsBefore);
        Rux::SetProjectFolders(before);
    }
    const std::shared_ptr<Rux::IProjectFolders> before = (CProjectSettings::Instance(), Rux::GetProjectFolders());
    const CProjectSettings settingsBefore{CProjectSettings::Instance(), false};
};

struct AnchorProgram
{
    Rux::Shell::CControllerApp app;
    std::unique_ptr<Rux::Shell::CMainFrame> frame;
    bool started = false;

    explicit AnchorProgram(const controller_run::ControllerRun& run)
    {
        Rux::Shell::StandInWorkerLaunch(fs::path(RUX_CONTROLLER).parent_path().string(), app.m_launch);
        frame = std::make_unique<Rux::Shell::CMainFrame>(app);
        std::vector<std::string> args{"Controller"};
        for (const std::string& a : run.OnlineArgs())
            args.push_back(a);
        started = app.InitInstance(args, frame.get());
    }
    ~AnchorProgram()
    {
        app.EndWorkerThread();
        frame.reset();
        app.ExitInstance();
    }
};
} // namespace

TEST(AnchorPagesProgram, DropReachesTheModuleAtOnceAndTheBargeTrackOnOk)
{
    const std::string root = shell_test::PrivateHome::Dir() + "/anchor-pages";
    const std::string blocks = root + "/blocks", history = root + "/anchor-history.txt";
    // The program's environment, given back on the way out. Its settings (and
    // the project's, which the project writer stores) go to a store of their
    // own, so that what other tests of this process stored is never read.
    using controller_in_process::ScopedEnvironment;
    const ScopedEnvironment config("XDG_CONFIG_HOME", root + "/config");
    const ScopedEnvironment standIn("RUX_STAND_IN_ARGS", "--anchor-blocks " + blocks);
    const ScopedEnvironment install("RUX_INSTALL_DIR", root + "/install");
    const ScopedEnvironment machine("RUX_MACHINE_DATA", root + "/machine");
    // The program in this process keeps its settings under this program's name.
    controller_run::ControllerRun run(root,
                                      {"--anchors", "3", "--tugs", "2", "--program", GetProgramName().GetString()});
    fs::create_directories(blocks);
    const AnchorProgramFolders folders;
    {
        AnchorProgram program(run);
        ASSERT_TRUE(program.started);
        ASSERT_TRUE(AnchorProgramPump([&] { return program.app.Document().RunState().IsStarted(); }));
        Rux::Shell::CMainFrame& frame = *program.frame;

        int opened = 0;
        QStringList tugChoices;
        bool droppedWhileOpen = false, bargeTrackBeforeOk = false;
        frame.SessionSetup()->m_runModal = [&](Rux::SessionSetup::CDiaSessionSetup& d) {
            using namespace Rux::SessionSetup;
            ++opened;
            {
                // The operator's history settings, on the setup the page edits.
                Rux::App::CDocumentLock lock(program.app.Document().Mutex());
                d.Links().anchors->HistoryMode = 1;
                d.Links().anchors->HistoryFile = history;
            }
            d.Property().ShowPage(18, 21, 0, true);
            auto* anchors = qobject_cast<CSessionAnchorSetup*>(d.Property().GetContent());
            if (!anchors)
                return int(QDialog::Rejected);
            if (auto* assign = dynamic_cast<CGridCellCombo*>(anchors->Grid().GetCell(kAsAssignTo, 2)))
                tugChoices = assign->GetOptions();
            anchors->OnGridClick(kAsDrop, 2);
            droppedWhileOpen = AnchorProgramPump([&] {
                const int flags = AnchorProgramFlags(AnchorProgramBlocks(blocks), "A2");
                return flags > 0 && (flags & Rux::Anchor::DROPPED);
            });
            d.Property().ShowPage(23, -1, 0, true);
            auto* barge = qobject_cast<CSessionBargetrack*>(d.Property().GetContent());
            if (!barge)
                return int(QDialog::Rejected);
            QGridCtrl& g = barge->Grid();
            g.SetItemText(kBtMethod, 1, "Departure Angle");
            g.GetCell(kBtMethod, 1)->SetState(GVIS_MODIFIED);
            barge->OnEndLabelEdit(kBtMethod, 1);
            bargeTrackBeforeOk = AnchorProgramBlocks(blocks)["121"]["catenary"]["touchdownMethod"].asInt() == 3;
            d.OnOK();
            return d.result();
        };
        QTest::keyClick(&frame, Qt::Key_4, Qt::ControlModifier);
        ASSERT_EQ(opened, 1) << "Ctrl+4 opens the session setup";
        EXPECT_EQ(tugChoices, (QStringList{"---", "Tug 1", "Tug 2"}));
        EXPECT_TRUE(droppedWhileOpen);
        EXPECT_FALSE(bargeTrackBeforeOk);
        EXPECT_TRUE(AnchorProgramPump(
            [&] { return AnchorProgramBlocks(blocks)["121"]["catenary"]["touchdownMethod"].asInt() == 3; }));
        // The module works with the rig and both tugs: several vessels, the
        // rig's winch at its GNSS node, each tug at its roller.
        const Json::Value setup = AnchorProgramBlocks(blocks)["119"];
        EXPECT_EQ(setup["OperationType"].asInt(), 1);
        EXPECT_EQ(setup["Rig"][0].asInt(), 1);
        EXPECT_EQ(AnchorProgramVessels(setup["winches"]), (std::vector<std::pair<int, int>>{{1, 40001}}));
        EXPECT_EQ(AnchorProgramVessels(setup["tugs"]), (std::vector<std::pair<int, int>>{{2, 40002}, {3, 40003}}));
        EXPECT_NE(AnchorProgramRead(history).find(", A2, Dropped, "), std::string::npos) << AnchorProgramRead(history);
    }
}
