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
#include "Core/setup/session/ui/SessionDredgingDesign.h"
#include "Core/setup/session/ui/SessionDredgingDumping.h"
#include "Core/setup/session/ui/SessionDredgingVarious.h"
#include "Core/setup/session/ui/SessionEventingGeneral.h"
#include "Core/setup/session/ui/SessionEventingSetup.h"
#include "Core/setup/session/ui/SessionFixing.h"
#include "libraries/ipc/IpcBuffer.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/shell/StandInModules.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "Core/shell/ui/tests/setup_dialog_steps.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/MarineSettings.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/RunState.h"

#include <QApplication>
#include <QComboBox>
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

using controller_in_process::LineWord;
using controller_in_process::ReadText;
using controller_in_process::RunUntil;

// The value of "key=" on the fix generator's last settings line that has it.
std::string LastFixGeneratorField(const std::string& transcript, const std::string& key)
{
    std::istringstream in(ReadText(transcript));
    std::string value;
    for (std::string line; std::getline(in, line);)
        if (line.find(" role=FixGenerator ") != std::string::npos && line.find(" " + key + "=") != std::string::npos)
            value = LineWord(line, key);
    return value;
}

void EditCell(QGridCtrl& grid, int row, int col, const QString& text)
{
    grid.SetItemText(row, col, text);
    CGridCellBase* cell = grid.GetCell(row, col);
    cell->SetState(cell->GetState() | GVIS_MODIFIED);
}
} // namespace session_ops_program

TEST(SessionOperationsProgram, FixIntervalAndClosureReachTheFixGenerator)
{
    using namespace session_ops_program;
    controller_in_process::RunningController controller("fixing", false, {"--closure", "5"});
    ASSERT_TRUE(controller.started);
    const std::string& transcript = controller.transcript;
    Rux::Shell::CControllerApp& app = controller.app;
    std::unique_ptr<Rux::Shell::CMainFrame>& frame = controller.frame;
    ASSERT_TRUE(RunUntil([&] { return app.Document().RunState().IsStarted(); }));
    ASSERT_TRUE(RunUntil([&] { return !LastFixGeneratorField(transcript, "fix").empty(); })) << ReadText(transcript);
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
    EXPECT_TRUE(RunUntil([&] {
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
    controller_in_process::RunningController controller("operations");
    ASSERT_TRUE(controller.started);
    Rux::Shell::CControllerApp& app = controller.app;
    std::unique_ptr<Rux::Shell::CMainFrame>& frame = controller.frame;
    ASSERT_TRUE(RunUntil([&] { return app.Document().RunState().IsStarted(); }));
    int32_t mode = -9;
    uint16_t counterBefore = 0;
    ASSERT_TRUE(RunUntil([&] { return EventingRecord(mode, counterBefore); }));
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
    EXPECT_EQ(app.Document().Marine().DredgingSetup().Various.Spill, -1.5);
    EXPECT_EQ(app.Document().Marine().EventingSettings().loggingMode, 2);
    uint16_t counter = 0;
    EXPECT_TRUE(RunUntil([&] { return EventingRecord(mode, counter) && mode == 2; }));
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
    // The result output's stand-in dumps the dredging record it is sent into the run's root.
    const std::string dumped = shell_test::PrivateHome::Dir() + "/dredger/dredging.bin";
    controller_in_process::RunningController controller("dredger", false, {"--dredger", "7"},
                                                        "--dredging-block " + dumped);
    ASSERT_TRUE(controller.started);
    Rux::Shell::CControllerApp& app = controller.app;
    std::unique_ptr<Rux::Shell::CMainFrame>& frame = controller.frame;
    ASSERT_TRUE(RunUntil([&] { return app.Document().RunState().IsStarted(); }));
    int32_t version = 0, discharge = -9, bays[3] = {};
    ASSERT_TRUE(RunUntil([&] { return DumpedDredgingWords(dumped, version, discharge, bays); }));
    EXPECT_EQ(version, 4);
    EXPECT_EQ(discharge, 0);
    {
        Rux::App::CDocumentLock lock(app.Document().Mutex(), false);
        EXPECT_TRUE(app.Document().EchosounderLists().Echosounders().dredgingPresent);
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
        EXPECT_EQ(app.Document().Marine().DredgingSetup().Dumping.DischargeMode, 1);
    }
    // Bay 3 has no door: only "Not Used" (0) is offered there.
    EXPECT_TRUE(RunUntil([&] {
        return DumpedDredgingWords(dumped, version, discharge, bays) && discharge == 1 && bays[0] == 2 &&
               bays[1] == 1 && bays[2] == 0;
    })) << "discharge "
        << discharge << " bays " << bays[0] << " " << bays[1] << " " << bays[2];
}

namespace session_ops_program
{
// The events page of the survey's eventing system in the open dialog: its
// one event's "System/Node" cell as it was shown; then, when a node is
// given, that node chosen with the keys (the event checked first with
// Space when it is off, the cell's list opened with F2) and OK pressed.
std::string OpenTheEventsPage(Rux::Shell::CMainFrame& frame, const QString& choose)
{
    using Rux::SessionSetup::CSessionEventingSetup;
    std::string shown = "(no events page)";
    frame.SessionSetup()->m_runModal = [&](CDiaSessionSetup& d) {
        d.show();
        const auto& entries = d.Eventing().templates.entries;
        if (entries.empty() || !entries.front())
        {
            d.OnCancel();
            return d.result();
        }
        d.Property().ShowPage(31, 33, entries.front()->observationId, true);
        auto* page = qobject_cast<CSessionEventingSetup*>(d.Property().Page());
        if (!page)
        {
            d.OnCancel();
            return d.result();
        }
        QGridCtrl& g = page->Grid();
        shown = g.GetItemText(1, CSessionEventingSetup::kColTarget).toStdString();
        if (choose.isEmpty())
        {
            d.OnCancel();
            return d.result();
        }
        if (g.GetItemText(1, CSessionEventingSetup::kColTarget) == "<Disabled>")
        {
            g.SetFocusCell(1, CSessionEventingSetup::kColEvent);
            QTest::keyClick(&g, Qt::Key_Space);
        }
        g.SetFocusCell(1, CSessionEventingSetup::kColTarget);
        QTest::keyClick(&g, Qt::Key_F2);
        if (auto* combo = qobject_cast<QComboBox*>(g.GetEditor()))
        {
            combo->setCurrentIndex(combo->findText(choose));
            QTest::keyClick(combo, Qt::Key_Return);
        }
        return setup_steps::PressOk(d);
    };
    frame.RunCommand(32961);
    frame.SessionSetup()->m_runModal = nullptr;
    return shown;
}
} // namespace session_ops_program

// The place of an eventing mark chosen on the events page is the one shown
// at every later opening, through OK, the next opening and a restart: a
// satellite of the GNSS receiver (the 32 share one node number), and the
// second of two tugs' nodes of one name (each tug has its "Roller", told
// apart by its node number).
TEST(SessionOperationsProgram, TheEventsPlaceChosenIsKeptThroughOkTheNextOpeningAndARestart)
{
    using namespace session_ops_program;
    const struct
    {
        const char* node;
        const char* folder;
        std::vector<std::string> project;
    } cases[] = {
        {"GNSS PRN  7", "events-place-prn7", {"--eventing", "51"}},
        {"GNSS PRN 12", "events-place-prn12", {"--eventing", "51"}},
        {"Roller (3)", "events-place-roller", {"--eventing", "51", "--tugs", "2"}},
    };
    for (const auto& [node, folder, project] : cases)
    {
        SCOPED_TRACE(node);
        std::filesystem::remove_all(shell_test::PrivateHome::Dir() + "/" + folder);
        {
            controller_in_process::RunningController c(folder, project);
            ASSERT_TRUE(c.started) << c.Messages();
            ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
            const std::string before = OpenTheEventsPage(*c.frame, QString::fromUtf8(node));
            ASSERT_NE(before, "(no events page)");
            EXPECT_EQ(OpenTheEventsPage(*c.frame, QString()), node) << "the next opening";
            c.frame->close();
            ASSERT_TRUE(RunUntil([&] { return !c.frame->isVisible(); }));
        }
        controller_in_process::RunningController c(folder, true);
        ASSERT_TRUE(c.started) << c.Messages();
        ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
        EXPECT_EQ(OpenTheEventsPage(*c.frame, QString()), node) << "after a restart";
    }
}

namespace session_ops_program
{
// Whether some list of the grid offers the text.
bool GridOffers(const QGridCtrl& g, const QString& text)
{
    for (int row = 0; row < g.GetRowCount(); ++row)
        for (int col = 0; col < g.GetColumnCount(); ++col)
            if (const auto* combo = dynamic_cast<const CGridCellCombo*>(g.GetCell(row, col)))
                if (combo->GetOptions().contains(text))
                    return true;
    return false;
}
} // namespace session_ops_program

// The demonstration made with a dredger: Ctrl+6 opens the session setup on
// its Dredging group (the drag head's model makes the survey's dredge-head
// pair), whose Dumping page offers the project's material; a spill set on
// the Various page is kept through OK and a restart. Where the survey has no
// dredge-head pair the key opens the dialog elsewhere and says why.
TEST(SessionOperationsProgram, TheDemonstrationDredgerOpensItsDredgingPagesAndKeepsWhatIsSet)
{
    using namespace session_ops_program;
    using namespace Rux::SessionSetup;
    const std::string folder = "demo-dredging";
    std::filesystem::remove_all(shell_test::PrivateHome::Dir() + "/" + folder);
    {
        controller_in_process::RunningController c(folder, std::vector<std::string>{"--dredger", "50"});
        ASSERT_TRUE(c.started) << c.Messages();
        ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
        bool design = false, sand = false;
        c.frame->SessionSetup()->m_runModal = [&](CDiaSessionSetup& d) {
            design = qobject_cast<CSessionDredgingDesign*>(d.Property().Page()) != nullptr;
            d.Property().ShowPage(25, 29, 0, true);
            if (auto* dumping = qobject_cast<CSessionDredgingDumping*>(d.Property().Page()))
                sand = GridOffers(dumping->MaterialGrid(), "Sand");
            d.Property().ShowPage(25, 30, 0, true);
            if (auto* various = qobject_cast<CSessionDredgingVarious*>(d.Property().Page()))
            {
                various->Grid().SetItemText(CSessionDredgingVarious::kRowSpill, 1, "-2.5");
                various->OnEndEdit(CSessionDredgingVarious::kRowSpill, 1);
            }
            return setup_steps::PressOk(d);
        };
        QTest::keyClick(c.frame.get(), Qt::Key_6, Qt::ControlModifier);
        EXPECT_TRUE(design) << "Ctrl+6 opens the Dredging group's first page";
        EXPECT_TRUE(sand) << "the Dumping page offers the project's material";
        EXPECT_EQ(c.Doc().Marine().DredgingSetup().Various.Spill, -2.5);
        c.frame->close();
        ASSERT_TRUE(RunUntil([&] { return !c.frame->isVisible(); }));
    }
    controller_in_process::RunningController c(folder, true);
    ASSERT_TRUE(c.started) << c.Messages();
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    EXPECT_EQ(c.Doc().Marine().DredgingSetup().Various.Spill, -2.5) << "kept through the restart";
    // Without its dredge-head pair the survey's dredging pages are not shown.
    {
        Rux::App::CDocumentLock lock(c.Doc().Mutex(), false);
        ASSERT_TRUE(lock.Owns());
        ASSERT_FALSE(c.Doc().Settings().Operations().dredgeHeadPairs.empty());
        c.Doc().Settings().Operations().dredgeHeadPairs.clear();
    }
    bool opened = false, design = true;
    c.frame->SessionSetup()->m_runModal = [&](CDiaSessionSetup& d) {
        opened = true;
        design = qobject_cast<CSessionDredgingDesign*>(d.Property().Page()) != nullptr;
        d.OnCancel();
        return d.result();
    };
    QTest::keyClick(c.frame.get(), Qt::Key_6, Qt::ControlModifier);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(design);
    EXPECT_NE(c.Messages().find("The Dredging pages are not shown: the survey database has no dredge-head model"),
              std::string::npos)
        << c.Messages();
}
