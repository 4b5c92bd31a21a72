// The driver and socket commands in the main window: each runs its dialog
// on the document's copies, and what the operator applies reaches the
// document and the worker's request word.
#include "Core/app/tests/doc_access.h"
#include "Core/dialogs/ui/DiaDtmSocketSetup.h"
#include "Core/dialogs/ui/DiaOutputDriverSettings.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/DriverSettingsHost.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/worker/WorkerRequest.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/win32/MessageBox.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <cstring>

using Rux::Worker::WorkerRequest;

namespace
{
// gtest takes ownership of the environment and sets it up before the first test runs. The pointer
// exists only so that the registration happens during static initialisation, before the tests are
// started.
const auto* g_driverHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
using Rux::App::CControllerDocTestAccess;

// Fixture with a running document, three systems and two driver entries. Members are destroyed in
// reverse order, so gnss and gyro go before app, whose document holds pointers to them through the
// taskbar map; the destructor must clear that map first.
struct DriverFrame
{
    Rux::Shell::CControllerApp app;
    std::unique_ptr<Rux::Shell::CMainFrame> frame;
    // The worker's entries the taskbar map points into.
    Rux::Worker::sDriverEntry gnss, gyro;
    DriverFrame()
    {
        Rux::SetMessageBoxService(
            std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
        app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestDriverCommands", 2, 1);
        frame = std::make_unique<Rux::Shell::CMainFrame>(app);
        EXPECT_TRUE(frame->Create(app.Document()));
        Rux::App::CControllerDoc& doc = app.Document();
        // Mode 2 offers both pages of the driver dialog; the first test later switches to mode 1,
        // where the output page is gone.
        EXPECT_TRUE(doc.SetRunMode(2));
        doc.RunState().SetStarted(true);
        for (auto [id, name] : {std::pair{1, "GNSS A"}, std::pair{2, "GNSS B"}, std::pair{3, "Gyro"}})
        {
            auto s = CSysDefList::NewRecord();
            s->id = id;
            s->settingD = Rux::App::kOutputEnabled;
            std::strcpy(s->name, name);
            // The record is copied before Adopt takes it over, because s is empty after the move.
            gnss.systems.push_back(*s);
            CControllerDocTestAccess::systems(doc).Adopt(std::move(s));
        }
        // The loop put all three systems into gnss. The last one, Gyro, moves to its own entry,
        // leaving ids 1 and 2 to gnss.
        gyro.systems = {gnss.systems.back()};
        gnss.systems.pop_back();
        gnss.outputSystems = {1, 2};
        gnss.commandLine = "/opt/drv/serial.exe";
        gyro.commandLine = "/opt/drv/gyro.exe";
        // The document gets its output drivers from this separate entry, while the taskbar map
        // points at gnss and gyro themselves. Output edits therefore show in OutputDrivers(), and
        // taskbar edits in the fixture's members. Gyro has no entry in the output list.
        std::vector<std::unique_ptr<Rux::Worker::sDriverEntry>> worker;
        worker.push_back(std::make_unique<Rux::Worker::sDriverEntry>());
        worker.back()->systems = gnss.systems;
        worker.back()->outputSystems = gnss.outputSystems;
        doc.DriverSetup().SetDriverEntries(Rux::Worker::CopyOutputDrivers(worker),
                                           {{"serial.exe GNSS A", &gnss}, {"gyro.exe Gyro", &gyro}});
        // Drops the requests raised during setup, since the tests compare the whole request word
        // for equality.
        doc.RunState().TakeRequests();
    }
    ~DriverFrame()
    {
        app.Document().DriverSetup().SetDriverEntries({}, {});
        frame.reset();
        Rux::SetMessageBoxService(nullptr);
    }
    Rux::App::CControllerDoc& Doc() { return app.Document(); }
    Rux::Shell::CDriverSettingsHost& Host() { return *frame->DriverSettings(); }
};
} // namespace

TEST(DriverCommandsBinding, DriverSettingsApplyReachesTheSystemsAndTheWorker)
{
    DriverFrame f;
    int pages = -1;
    // The hook stands in for the modal loop: it receives the dialog, works it as an operator would
    // and returns the result code. The cast to a reference throws if the command built another
    // dialog.
    f.Host().m_runModal = [&](QDialog& d) {
        auto& dialog = dynamic_cast<CDiaOutputDriverSettings&>(d);
        // Output page counts 1 and taskbar page 2, so both give 3. The starting value -1 would
        // remain if the hook never ran.
        pages = (dialog.m_bOutputPageAvailable ? 1 : 0) + (dialog.m_bTaskbarPageAvailable ? 2 : 0);
        // The page is chosen explicitly because the last one shown is kept in the static s_page,
        // which outlives a dialog.
        dialog.SetPage(0);
        dialog.ChooseOutputCell(1, 2, "Disabled"); // the other system of the driver follows
        dialog.OnOK();
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(f.frame->RunCommand(33184));
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(f.Doc().RunState().TakeRequests(), WorkerRequest::OutputDefinitions);
    for (int id : {1, 2})
        EXPECT_EQ(CControllerDocTestAccess::systems(f.Doc()).FindById(id)->settingD, Rux::App::kOutputDisabled) << id;
    // Gyro belongs to the other driver, so its setting must not follow.
    EXPECT_EQ(CControllerDocTestAccess::systems(f.Doc()).FindById(3)->settingD, Rux::App::kOutputEnabled);
    EXPECT_EQ(f.Doc().DriverSetup().OutputDrivers()[0]->systems[1].settingD, Rux::App::kOutputDisabled);

    // The taskbar page, last shown, is where the dialog opens next; a toggle
    // there is written into the worker's entry at once.
    f.Host().m_runModal = [&](QDialog& d) {
        auto& dialog = dynamic_cast<CDiaOutputDriverSettings&>(d);
        dialog.SetPage(1);
        dialog.ToggleTaskbarCell(2); // "serial.exe GNSS A" sorts after "gyro.exe Gyro"
        // Rejecting the dialog does not undo the toggle: the entry stays changed and the request
        // is still raised.
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(f.frame->RunCommand(33184));
    EXPECT_FALSE(f.gnss.showInTaskbar);
    EXPECT_EQ(f.Doc().RunState().TakeRequests(), WorkerRequest::OutputDefinitions);
    // This opening touches nothing, so page 1 can only come from the previous one.
    f.Host().m_runModal = [&](QDialog&) { return int(QDialog::Rejected); };
    EXPECT_TRUE(f.frame->RunCommand(33184));
    EXPECT_EQ(CDiaOutputDriverSettings::s_page, 1);

    // Offline only the taskbar page is offered.
    ASSERT_TRUE(f.Doc().SetRunMode(1));
    f.Host().m_runModal = [&](QDialog& d) {
        auto& dialog = dynamic_cast<CDiaOutputDriverSettings&>(d);
        pages = (dialog.m_bOutputPageAvailable ? 1 : 0) + (dialog.m_bTaskbarPageAvailable ? 2 : 0);
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(f.frame->RunCommand(33184));
    // 0 for the missing output page plus 2 for the taskbar page.
    EXPECT_EQ(pages, 2);
}

// The two entries start with different values to tell this rule from flipping each one. Gyro is
// true, so both become false, where a flip would have turned gnss on; then gyro is false, so both
// become true.
TEST(DriverCommandsBinding, TaskbarToggleMakesEveryDriverTheOppositeOfTheFirst)
{
    DriverFrame f;
    f.gyro.showInTaskbar = true; // first by name
    f.gnss.showInTaskbar = false;
    EXPECT_TRUE(f.frame->RunCommand(32840));
    EXPECT_FALSE(f.gyro.showInTaskbar);
    EXPECT_FALSE(f.gnss.showInTaskbar);
    EXPECT_EQ(f.Doc().RunState().TakeRequests(), WorkerRequest::OutputDefinitions);
    EXPECT_TRUE(f.frame->RunCommand(32840));
    EXPECT_TRUE(f.gyro.showInTaskbar);
    EXPECT_TRUE(f.gnss.showInTaskbar);
}

TEST(DriverCommandsBinding, DtmSocketOutOkRequestsTheEchosounderSettings)
{
    DriverFrame f;
    CControllerDocTestAccess::multibeamVariant(f.Doc()) = 1;
    f.Host().m_runModal = [](QDialog& d) {
        auto& dialog = dynamic_cast<CDiaDtmSocketSetup&>(d);
        dialog.EnableCheck()->setChecked(true);
        dialog.OnAdd();
        // Row 1 of the grid ends up in outputs[0], as the port check below shows.
        dialog.TypeCell(1, CDiaDtmSocketSetup::kPortColumn, "4100");
        dialog.OnOK();
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(f.frame->RunCommand(33036));
    EXPECT_EQ(f.Doc().RunState().TakeRequests(), WorkerRequest::Echosounders);
    EXPECT_EQ(f.Doc().DriverSetup().DtmSocketOutput().enabled, 1);
    EXPECT_EQ(f.Doc().DriverSetup().DtmSocketOutput().outputs[0].port, 4100);
    // Cancel hands nothing back.
    f.Host().m_runModal = [](QDialog& d) {
        // The row is removed only in the dialog. As it is rejected, no request is raised and the
        // document still counts one used output, though the command itself returns true.
        dynamic_cast<CDiaDtmSocketSetup&>(d).OnRemove();
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(f.frame->RunCommand(33036));
    EXPECT_EQ(f.Doc().RunState().TakeRequests(), WorkerRequest::None);
    EXPECT_EQ(Rux::App::UsedDtmSocketOutputs(f.Doc().DriverSetup().DtmSocketOutput()), 1);
    // The frame's registry form carries the same outputs.
    const Rux::Shell::sDtmSocketOutput stored =
        Rux::Shell::DtmSocketOutputFrom(f.Doc().DriverSetup().DtmSocketOutput());
    ASSERT_EQ(stored.sockets.size(), 1u);
    const Rux::App::sDtmSocketOutputSetup back = Rux::Shell::DtmSocketSetupFrom(stored);
    // The comparison covers every byte, so the round trip must also reproduce the unused output
    // slots and any padding, not just port 4100.
    EXPECT_EQ(std::memcmp(&back, &f.Doc().DriverSetup().DtmSocketOutput(), sizeof back), 0);
}

// Each command flips one bit of the flag word, 0x10 for 32951 and 0x20 for 32952. Starting from 0
// the values would be 0x10, 0, 0x20. The checks are relative to the value found, so they hold for
// any default.
TEST(DriverCommandsBinding, ShowSetupCommandsToggleTheirGroups)
{
    DriverFrame f;
    const unsigned before = unsigned(f.Doc().Settings().Operations().showSessionFlag);
    EXPECT_TRUE(f.frame->RunCommand(32951));
    EXPECT_EQ(unsigned(f.Doc().Settings().Operations().showSessionFlag), before ^ 0x10u);
    EXPECT_TRUE(f.frame->RunCommand(32951));
    EXPECT_EQ(unsigned(f.Doc().Settings().Operations().showSessionFlag), before);
    EXPECT_TRUE(f.frame->RunCommand(32952));
    // The second 32951 restored the word, so only bit 0x20 differs from the start.
    EXPECT_EQ(unsigned(f.Doc().Settings().Operations().showSessionFlag), before ^ 0x20u);
}
