// The session setup's operations pages in the whole program: the Controller
// started in this process as main() starts it, online on the demonstration
// project (with a closure output system) and the stand-in modules with their
// transcript. Ctrl+3 opens the fixing page; a fix interval and a closure mode
// edited there and OK reach the fix generator's settings buffer. The
// eventing general page's logging mode reaches the eventing buffer with its
// change counter raised, and the dredging various page's spill the
// document's dredging setup. On a demonstration dredger the dumping page's
// discharge and bay-door edits reach the result output's dredging record.
#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/FixingRules.h"
#include "Core/worker/DocumentMutex.h"
#include "libraries/core/ProjectFolders.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionDredgingDumping.h"
#include "Core/setup/session/ui/SessionDredgingVarious.h"
#include "Core/setup/session/ui/SessionEventingGeneral.h"
#include "Core/setup/session/ui/SessionFixing.h"
#include "libraries/ipc/IpcBuffer.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/shell/StandInModules.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

namespace session_ops_program
{
namespace fs = std::filesystem;
using Rux::SessionSetup::CDiaSessionSetup;
using Rux::SessionSetup::CSessionFixing;

std::string TranscriptText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WorkUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < end)
    {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// The value of "key=" on the fix generator's last settings line that has it.
std::string LastFixGeneratorField(const std::string& transcript, const std::string& key)
{
    std::istringstream in(TranscriptText(transcript));
    std::string value;
    for (std::string line; std::getline(in, line);)
    {
        if (line.find(" role=FixGenerator ") == std::string::npos)
            continue;
        const size_t at = line.find(" " + key + "=");
        if (at == std::string::npos)
            continue;
        const size_t start = at + key.size() + 2;
        value = line.substr(start, line.find(' ', start) - start);
    }
    return value;
}

void EditCell(QGridCtrl& grid, int row, int col, const QString& text)
{
    grid.SetItemText(row, col, text);
    CGridCellBase* cell = grid.GetCell(row, col);
    cell->SetState(cell->GetState() | GVIS_MODIFIED);
}

struct ScopedVariable
{
    ScopedVariable(const char* n, const std::string& value) : name(n)
    {
        if (const char* old = std::getenv(n))
            before = old;
        had = std::getenv(n) != nullptr;
        ::setenv(n, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (had)
            ::setenv(name, before.c_str(), 1);
        else
            ::unsetenv(name);
    }
    const char* name;
    std::string before;
    bool had = false;
};

// The program runs in this process: its settings go to a store of their own
// and the process's project is the other tests' again after it.
struct ScopedProject
{
    explicit ScopedProject(const std::string& root) : config("XDG_CONFIG_HOME", root + "/config") {}
    ~ScopedProject()
    {
        if (projectBefore)
            CProjectSettings::Instance().CopySettings(*projectBefore);
        Rux::SetProjectFolders(foldersBefore);
    }
    ScopedVariable config;
    std::shared_ptr<Rux::IProjectFolders> foldersBefore = Rux::GetProjectFolders();
    std::unique_ptr<CProjectSettings> projectBefore =
        foldersBefore ? std::make_unique<CProjectSettings>(CProjectSettings::Instance(), false) : nullptr;
};

// The Controller in this process, online on the run's project with the
// stand-in modules; the worker and the program end with the object.
struct OnlineController
{
    explicit OnlineController(const controller_run::ControllerRun& run)
    {
        if (!Rux::Shell::StandInWorkerLaunch(fs::path(RUX_CONTROLLER).parent_path().string(), app.m_launch))
            return;
        frame = std::make_unique<Rux::Shell::CMainFrame>(app);
        std::vector<std::string> args{"Controller"};
        for (const std::string& a : run.OnlineArgs())
            args.push_back(a);
        started = app.InitInstance(args, frame.get());
    }
    ~OnlineController()
    {
        if (!started)
            return;
        app.EndWorkerThread();
        frame.reset();
        app.ExitInstance();
    }
    Rux::Shell::CControllerApp app;
    std::unique_ptr<Rux::Shell::CMainFrame> frame;
    bool started = false;
};
} // namespace session_ops_program

TEST(SessionOperationsProgram, FixIntervalAndClosureReachTheFixGenerator)
{
    using namespace session_ops_program;
    const std::string root = shell_test::PrivateHome::Dir() + "/fixing";
    ScopedProject project(root);
    controller_run::ControllerRun run(root, {"--closure", "5"});
    const std::string transcript = root + "/transcript.txt";
    ScopedVariable install("RUX_INSTALL_DIR", root + "/install");
    ScopedVariable machine("RUX_MACHINE_DATA", root + "/machine");
    ScopedVariable standIn("RUX_STAND_IN_ARGS", "--transcript " + transcript);

    OnlineController controller(run);
    ASSERT_TRUE(controller.started);
    Rux::Shell::CControllerApp& app = controller.app;
    std::unique_ptr<Rux::Shell::CMainFrame>& frame = controller.frame;
    ASSERT_TRUE(WorkUntil([&] { return app.Document().IsStarted(); }));
    ASSERT_TRUE(WorkUntil([&] { return !LastFixGeneratorField(transcript, "fix").empty(); }))
        << TranscriptText(transcript);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));

    int ran = 0;
    frame->SessionSetup()->m_runModal = [&](CDiaSessionSetup& d) {
        ++ran;
        auto* page = qobject_cast<CSessionFixing*>(d.Property().Page());
        EXPECT_NE(page, nullptr) << "the fixing page is shown first";
        if (!page)
        {
            d.OnCancel();
            return d.result();
        }
        using namespace Rux::SessionSetup;
        EditCell(page->EventsGrid(), kFixRowInterval, 1, "25");
        page->OnEventsEndEdit(kFixRowInterval, 1);
        EXPECT_FALSE(page->ClosuresGrid().isHidden());
        EditCell(page->ClosuresGrid(), kClosureRowMode, 1, "Always active");
        page->OnClosuresEndEdit(kClosureRowMode, 1);
        d.OnOK();
        return d.result();
    };
    QTest::keyClick(frame.get(), Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(ran, 1) << "Ctrl+3 opens the session setup";
    EXPECT_EQ(app.Document().Session().FixDef.m_dInterval, 25.0);
    EXPECT_EQ(app.Document().Session().ClosureDef.GetMode(), 1);
    // struct.pack('<f', 25.0) at byte 8 of the fix record; struct.pack('<i', 1)
    // as the closure record's first word (active).
    EXPECT_TRUE(WorkUntil([&] {
        const std::string fix = LastFixGeneratorField(transcript, "fix");
        const std::string closure = LastFixGeneratorField(transcript, "closure");
        return fix.size() == 56 && fix.substr(16, 8) == "0000c841" && closure.size() == 40 &&
               closure.substr(0, 8) == "01000000";
    })) << "fix="
        << LastFixGeneratorField(transcript, "fix") << " closure=" << LastFixGeneratorField(transcript, "closure");
}

namespace session_ops_program
{
// The eventing buffer's parameter record (block 1): logging mode at 260, change counter at 264.
bool EventingRecord(int32_t& loggingMode, uint16_t& counter)
{
    CIpcBuffer reader(CString("QEvtSettings"), 0);
    if (!reader.Lock())
        return false;
    const auto& shared = reader.GetBuffer();
    bool ok = shared.GetBlockCount() >= 1 && shared.GetBlockSize(0) >= 266;
    if (ok)
    {
        const auto* data = static_cast<const uint8_t*>(shared.GetBlockData(0));
        std::memcpy(&loggingMode, data + 260, sizeof loggingMode);
        std::memcpy(&counter, data + 264, sizeof counter);
    }
    reader.Unlock();
    return ok;
}
} // namespace session_ops_program

TEST(SessionOperationsProgram, EventingAndDredgingEditsReachTheDocumentAndTheModules)
{
    using namespace session_ops_program;
    const std::string root = shell_test::PrivateHome::Dir() + "/operations";
    ScopedProject project(root);
    controller_run::ControllerRun run(root);
    ScopedVariable install("RUX_INSTALL_DIR", root + "/install");
    ScopedVariable machine("RUX_MACHINE_DATA", root + "/machine");
    ScopedVariable standIn("RUX_STAND_IN_ARGS", "--transcript " + root + "/transcript.txt");
    OnlineController controller(run);
    ASSERT_TRUE(controller.started);
    Rux::Shell::CControllerApp& app = controller.app;
    std::unique_ptr<Rux::Shell::CMainFrame>& frame = controller.frame;
    ASSERT_TRUE(WorkUntil([&] { return app.Document().IsStarted(); }));
    int32_t mode = -9;
    uint16_t counterBefore = 0;
    ASSERT_TRUE(WorkUntil([&] { return EventingRecord(mode, counterBefore); }));
    ASSERT_NE(mode, 2);

    frame->SessionSetup()->m_runModal = [&](CDiaSessionSetup& d) {
        using namespace Rux::SessionSetup;
        d.Property().ShowPage(31, 32, 0, true);
        auto* eventing = qobject_cast<CSessionEventingGeneral*>(d.Property().Page());
        EXPECT_NE(eventing, nullptr);
        if (eventing)
        {
            eventing->Grid().SetItemText(CSessionEventingGeneral::kRowLoggingMode, 1, "Disabled");
            eventing->OnEndEdit(CSessionEventingGeneral::kRowLoggingMode, 1);
        }
        d.Property().ShowPage(25, 30, 0, true);
        auto* various = qobject_cast<CSessionDredgingVarious*>(d.Property().Page());
        EXPECT_NE(various, nullptr);
        if (various)
        {
            various->Grid().SetItemText(CSessionDredgingVarious::kRowSpill, 1, "-1.5");
            various->OnEndEdit(CSessionDredgingVarious::kRowSpill, 1);
        }
        d.OnOK();
        return d.result();
    };
    ASSERT_TRUE(frame->RunCommand(3200));
    EXPECT_EQ(app.Document().DredgingSetup().Various.Spill, -1.5);
    EXPECT_EQ(app.Document().EventingSettings().loggingMode, 2);
    uint16_t counter = 0;
    EXPECT_TRUE(WorkUntil([&] { return EventingRecord(mode, counter) && mode == 2; }));
    EXPECT_EQ(counter, uint16_t(counterBefore + 1));
}

namespace session_ops_program
{
// Words of the dredging record the result output stand-in dumped: the
// version at 0, the discharge mode at 1600 and the bay-door states from 1652
// (struct.unpack_from('<i', record, offset), as dredging_record_reference.py
// lays the record out).
bool DumpedDredgingWords(const std::string& path, int32_t& version, int32_t& discharge, int32_t (&bays)[3])
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != 1700)
        return false;
    std::memcpy(&version, bytes.data(), 4);
    std::memcpy(&discharge, bytes.data() + 1600, 4);
    std::memcpy(bays, bytes.data() + 1652, sizeof bays);
    return true;
}
} // namespace session_ops_program

TEST(SessionOperationsProgram, DumpingEditsReachTheDredgingRecordOfTheModules)
{
    using namespace session_ops_program;
    using Rux::SessionSetup::eDumpingRow;
    const std::string root = shell_test::PrivateHome::Dir() + "/dredger";
    ScopedProject project(root);
    controller_run::ControllerRun run(root, {"--dredger", "7"});
    const std::string dumped = root + "/dredging.bin";
    ScopedVariable install("RUX_INSTALL_DIR", root + "/install");
    ScopedVariable machine("RUX_MACHINE_DATA", root + "/machine");
    ScopedVariable standIn("RUX_STAND_IN_ARGS", "--dredging-block " + dumped);
    OnlineController controller(run);
    ASSERT_TRUE(controller.started);
    Rux::Shell::CControllerApp& app = controller.app;
    std::unique_ptr<Rux::Shell::CMainFrame>& frame = controller.frame;
    ASSERT_TRUE(WorkUntil([&] { return app.Document().IsStarted(); }));
    int32_t version = 0, discharge = -9, bays[3] = {};
    ASSERT_TRUE(WorkUntil([&] { return DumpedDredgingWords(dumped, version, discharge, bays); }));
    EXPECT_EQ(version, 4);
    EXPECT_EQ(discharge, 0);
    {
        Rux::App::CDocumentLock lock(app.Document().Mutex(), false);
        EXPECT_TRUE(app.Document().Echosounders().dredgingPresent);
    }

    int bayRows = -1;
    frame->SessionSetup()->m_runModal = [&](CDiaSessionSetup& d) {
        using namespace Rux::SessionSetup;
        d.Property().ShowPage(25, 29, 0, true);
        auto* page = qobject_cast<CSessionDredgingDumping*>(d.Property().Page());
        EXPECT_NE(page, nullptr);
        if (page)
        {
            bayRows = static_cast<int>(page->System().doors.size());
            QGridCtrl& g = page->DumpingGrid();
            g.SetItemText(page->RowOf(eDumpingRow::Discharge), 1, "By Rate");
            page->OnDumpingEndEdit(page->RowOf(eDumpingRow::Discharge), 1);
            const int bay1 = page->RowOf(eDumpingRow::Bay);
            g.SetItemText(bay1, 1, "Bay door closed");
            page->OnDumpingEndEdit(bay1, 1);
        }
        d.OnOK();
        return d.result();
    };
    ASSERT_TRUE(frame->RunCommand(3200));
    EXPECT_EQ(bayRows, 3);
    {
        Rux::App::CDocumentLock lock(app.Document().Mutex(), false);
        EXPECT_EQ(app.Document().DredgingSetup().Dumping.DischargeMode, 1);
    }
    // Bay 3 has no door: only "Not Used" (0) is offered there.
    EXPECT_TRUE(WorkUntil([&] {
        return DumpedDredgingWords(dumped, version, discharge, bays) && discharge == 1 && bays[0] == 2 &&
               bays[1] == 1 && bays[2] == 0;
    })) << "discharge "
        << discharge << " bays " << bays[0] << " " << bays[1] << " " << bays[2];
}
