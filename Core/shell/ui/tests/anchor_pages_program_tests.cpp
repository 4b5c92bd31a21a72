// The anchor pages in the whole program: the Controller started in this
// process as main() starts it, online on the demonstration project with
// three anchors racked on the vessel and the stand-in modules dumping the
// anchor blocks they read. The anchor shortcut opens the session setup on
// the anchors; Drop on anchor 2 reaches the pre-processor at once (block 80)
// and the history file, before the dialog closes; a touchdown method chosen
// on the barge-track page reaches block 121 only after OK.
#include "Core/setup/session/AnchorPages.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionAnchorSetup.h"
#include "Core/setup/session/ui/SessionBargetrack.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/shell/StandInModules.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "libraries/marine/Anchors.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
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
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < end)
    {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// The state word of a record of the dumped anchor definitions (block 80).
int32_t DumpedFlags(const std::string& file, int record)
{
    const std::string bytes = AnchorProgramRead(file);
    int32_t flags = -1;
    const size_t at = size_t(record) * sizeof(sAnchorDef) + offsetof(sAnchorDef, flags);
    if (bytes.size() >= at + sizeof flags)
        std::memcpy(&flags, bytes.data() + at, sizeof flags);
    return flags;
}

// The touchdown method inside the dumped barge track (block 121): the first
// word of the 320-byte touchdown settings of its catenary settings, found
// after the catenary's model-file string in the archive.
bool BargeTrackHasMethod(const std::string& file, int32_t method)
{
    const std::string bytes = AnchorProgramRead(file);
    // The reader of the stand-in's dumps does the decoding: ask it.
    const std::string command = "python3 " + std::string(RUX_SHELL_UI_SOURCE_ROOT) +
                                "/libraries/marine/tools/anchor_blocks_reader.py '" +
                                fs::path(file).parent_path().string() + "'";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r"))
    {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return !bytes.empty() && out.find("\"touchdownMethod\": " + std::to_string(method)) != std::string::npos;
}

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
    controller_run::ControllerRun run(root, {"--anchors", "3"});
    const std::string blocks = root + "/blocks", history = root + "/anchor-history.txt";
    fs::create_directories(blocks);
    // The program's environment as the test's run starts it, given back on the way out.
    const std::pair<const char*, std::string> env[] = {{"RUX_STAND_IN_ARGS", "--anchor-blocks " + blocks},
                                                       {"RUX_INSTALL_DIR", root + "/install"},
                                                       {"RUX_MACHINE_DATA", root + "/machine"}};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const auto& [name, value] : env)
    {
        const char* old = std::getenv(name);
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }
    {
        AnchorProgram program(run);
        ASSERT_TRUE(program.started);
        ASSERT_TRUE(AnchorProgramPump([&] { return program.app.Document().IsStarted(); }));
        Rux::Shell::CMainFrame& frame = *program.frame;

        bool droppedWhileOpen = false, bargeTrackBeforeOk = false;
        frame.SessionSetup()->m_runModal = [&](Rux::SessionSetup::CDiaSessionSetup& d) {
            using namespace Rux::SessionSetup;
            {
                // The operator's history settings, on the setup the page edits.
                Rux::App::CDocumentLock lock(program.app.Document().Mutex());
                d.m_pAnchors->HistoryMode = 1;
                d.m_pAnchors->HistoryFile = history;
            }
            d.Property().ShowPage(18, 21, 0, true);
            auto* anchors = qobject_cast<CSessionAnchorSetup*>(d.Property().GetContent());
            if (!anchors)
                return int(QDialog::Rejected);
            anchors->OnGridClick(kAsDrop, 2);
            droppedWhileOpen = AnchorProgramPump([&] {
                const int32_t f = DumpedFlags(blocks + "/block80.bin", 1);
                return f > 0 && (f & Rux::Anchor::DROPPED);
            });
            d.Property().ShowPage(23, -1, 0, true);
            auto* barge = qobject_cast<CSessionBargetrack*>(d.Property().GetContent());
            if (!barge)
                return int(QDialog::Rejected);
            QGridCtrl& g = barge->Grid();
            g.SetItemText(kBtMethod, 1, "Departure Angle");
            g.GetCell(kBtMethod, 1)->SetState(GVIS_MODIFIED);
            barge->OnEndLabelEdit(kBtMethod, 1);
            bargeTrackBeforeOk = BargeTrackHasMethod(blocks + "/block121.bin", 3);
            d.OnOK();
            return d.result();
        };
        EXPECT_TRUE(frame.RunCommand(3205)) << "the anchors shortcut";
        EXPECT_TRUE(droppedWhileOpen);
        EXPECT_FALSE(bargeTrackBeforeOk);
        EXPECT_TRUE(AnchorProgramPump([&] { return BargeTrackHasMethod(blocks + "/block121.bin", 3); }));
        EXPECT_NE(AnchorProgramRead(history).find(", A2, Dropped, "), std::string::npos) << AnchorProgramRead(history);
    }
    for (const auto& [name, value] : saved)
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
}
