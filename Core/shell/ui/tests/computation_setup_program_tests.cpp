// The computation setup in the running program: the Controller started
// online on the demonstration project with the stand-in modules, in this
// process so that the test can work the modal dialog as an operator does.
// Ctrl+C opens it on the template; a GNSS observation switched to standby in
// the tree and OK reach the adjustment module, whose settings the stand-in
// writes to its transcript; the computation box is filled again and the
// database saved (auto-save on). Cancel leaves the document as it was, and each
// computation shortcut opens the dialog on its view. A standard deviation
// typed on the GNSS system's page reaches the adjustment module as well, and
// a side-scan sonar's bottom-track channel chosen on its page reaches the
// worker's snippet records and is still there after a restart; a sonar
// whose database also holds the newer side-scan records offers their
// channels on its page. A height of zero on a computation's page shows
// without a minus.
#include "Core/app/RunPlanFromDocument.h"
#include "Core/app/tests/doc_access.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/RunPlan.h"
#include "Core/session/ProjectSettings.h"
#include "Core/setup/computation/ui/DiaAdjustmentSetup.h"
#include "Core/setup/computation/ui/PageAdjustmentProperties.h"
#include "Core/setup/computation/ui/PageSystemGPS.h"
#include "Core/setup/computation/ui/PageSystemSSS.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/drivers/SideScanDevice.h"
#include "Core/shell/ControllerApp.h"
#include "Core/shell/StandInModules.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/ComputationSetupHost.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/MessageBox.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <thread>

namespace
{
const auto* g_programHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
using Rux::ComputationSetup::CDiaAdjustmentSetup;
using Rux::ComputationSetup::CDORVuTree;
using Rux::ComputationSetup::kKindComputation;
using Rux::ComputationSetup::kKindObservation;
using Rux::ComputationSetup::kStateEnabled;
using Rux::ComputationSetup::TreeItem;

using controller_in_process::ReadText;
using controller_in_process::RunUntil;

// The id of the template's first computation; none when the document cannot
// be locked or holds no computation.
template <typename Controller> std::optional<int> FirstComputationId(Controller& c)
{
    Rux::App::CDocumentLock lock(c.Doc().Mutex(), false);
    if (!lock.Owns() || c.Doc().Template().computations.GetAt(0) == nullptr)
        return std::nullopt;
    return c.Doc().Template().computations.GetAt(0)->GetId();
}

// The last computation list the adjustment module read ("id:obs/state|...").
std::string LastAdjustmentComputations(const std::string& transcript)
{
    std::istringstream in(ReadText(transcript));
    std::string line, last;
    while (std::getline(in, line))
    {
        if (line.find("role=Adjustment") == std::string::npos)
            continue;
        const size_t at = line.find(" computations=");
        if (at != std::string::npos)
            last = line.substr(at + 14, line.find(' ', at + 14) - at - 14);
    }
    return last;
}

// The last a-priori SDs the adjustment module read ("obs:sd|...").
std::string LastAdjustmentSds(const std::string& transcript)
{
    std::istringstream in(ReadText(transcript));
    std::string line, last;
    while (std::getline(in, line))
    {
        const size_t at = line.find(" sds=");
        if (line.find("role=Adjustment") != std::string::npos && at != std::string::npos)
            last = line.substr(at + 5, line.find(' ', at + 5) - at - 5);
    }
    return last;
}

// The program in this process, with its computation setup host, whose modal
// run a test replaces.
struct ComputationSetupRun : controller_in_process::RunningController
{
    explicit ComputationSetupRun(const std::string& folder = "computation-setup",
                                 std::vector<std::string> projectArgs = {})
        : controller_in_process::RunningController(folder, std::move(projectArgs))
    {}
    Rux::Shell::CComputationSetupHost& Host() { return *frame->ComputationSetup(); }
};

TEST(ComputationSetupProgram, AnObservationSwitchedOffReachesTheAdjustmentModule)
{
    ComputationSetupRun c{"computation-setup"};
    ASSERT_TRUE(c.started);
    // The chain runs and the worker has handed the adjustment module its
    // computations.
    ASSERT_TRUE(RunUntil([&] {
        return c.Doc().RunState().IsStarted() && !LastAdjustmentComputations(c.transcript).empty();
    })) << ReadText(c.transcript);
    const std::string before = LastAdjustmentComputations(c.transcript);
    // Auto-save on (the command saves at once).
    ASSERT_TRUE(c.frame->RunCommand(32851));
    ASSERT_TRUE(c.Doc().Settings().AutoSaveSettings());
    const std::string database = ReadText(c.project.Database());
    const CAdjustDef* computation = c.Doc().Template().computations.GetAt(0);
    ASSERT_NE(computation, nullptr);
    const int computationId = computation->GetId();
    // The tree lists a receiver's observations to advanced users.
    c.app.m_options.advancedUserSupport = 1;

    // Cancel, after a change: nothing reaches the document or its file.
    {
        CAdjDefList kept;
        kept.Copy(c.Doc().Template().computations);
        c.frame->ComputationSetup()->m_runModal = [&](CDiaAdjustmentSetup& d) {
            d.Copies().computations.GetAt(0)->Record().iterationThreshold += 5;
            d.SetModified(1);
            d.OnCancel();
            return d.result();
        };
        ASSERT_TRUE(c.frame->RunCommand(32800));
        EXPECT_EQ(c.Doc().Template().computations.Compare(kept), 0);
        EXPECT_TRUE(ReadText(c.project.Database()) == database) << "nothing was saved";
    }

    // Ctrl+C; in the position view the last enabled observation of the
    // computation is clicked on its state image, then OK.
    int switched = 0;
    int ran = 0;
    c.frame->ComputationSetup()->m_runModal = [&](CDiaAdjustmentSetup& d) {
        ++ran;
        d.resize(900, 600);
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        // The "Position" view lists the observations.
        const int shortcuts = d.Bar()->FindGroupById(CDiaAdjustmentSetup::kGroupShortcuts);
        d.Bar()->SelectItem(shortcuts, d.Bar()->FindItemById(shortcuts, Rux::ComputationSetup::kViewPosition));
        CDORVuTree& tree = *d.Tree();
        tree.expandAll();
        const auto& items = tree.Data().Items();
        // The last one: the receiver's other observations keep triggering.
        for (size_t i = items.size(); i-- > 0 && !switched;)
        {
            const TreeItem& item = items[i];
            if (item.kind != kKindObservation || item.computationId != computationId ||
                (item.state & 0xF000) != kStateEnabled)
                continue;
            const QModelIndex index = tree.Model().IndexOf(int(i));
            tree.scrollTo(index);
            QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.StateImageRect(index).center());
            switched = static_cast<const sObsDef*>(item.record)->id;
        }
        EXPECT_NE(switched, 0) << "no enabled observation in the tree:\n"
                               << tree.Data().Dump() << tree.Data().ViewFilter();
        EXPECT_TRUE(d.IsModified());
        d.OkButton()->click();
        return d.result();
    };
    QTest::keyClick(c.frame.get(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(ran, 1) << "Ctrl+C opens the computation setup";
    ASSERT_NE(switched, 0);
    const sAdjObsEntry* entry = c.Doc().Template().computations.GetAt(0)->FindEntry(switched);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->state, kAdjEntrySuspended);
    const std::string wanted = std::to_string(switched) + "/" + std::to_string(kAdjEntrySuspended);
    EXPECT_TRUE(RunUntil([&] { return LastAdjustmentComputations(c.transcript).find(wanted) != std::string::npos; }))
        << "before: " << before << "\nnow: " << LastAdjustmentComputations(c.transcript);
    EXPECT_EQ(before.find(wanted), std::string::npos);
    // The computation box is enabled again and the database was saved.
    EXPECT_TRUE(RunUntil([&] { return c.frame->ToolBars().m_computationCombo.isEnabled(); }));
    EXPECT_TRUE(ReadText(c.project.Database()) != database) << "the database was saved";
}

TEST(ComputationSetupProgram, EachShortcutOpensItsView)
{
    ComputationSetupRun c{"computation-setup"};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    // The demonstration template has no dredging tool: "Dredge Models" is
    // not offered and its shortcut opens the overview.
    struct Case
    {
        unsigned command;
        int filter;
        int selectedKind;
    } cases[] = {{33180, 752, kKindComputation}, {33181, 256, 0}, {33182, 752, 0}, {33183, 752, 0}};
    for (const Case& k : cases)
    {
        int filter = -1, kind = -1, group = 0;
        c.frame->ComputationSetup()->m_runModal = [&](CDiaAdjustmentSetup& d) {
            filter = d.Tree()->Data().ViewFilter() & ~0x3;
            const TreeItem* item = d.Tree()->Data().FindItem(d.Tree()->SelectedItem());
            kind = item ? item->kind : 0;
            group = d.Bar()->GetGroupId(d.Bar()->GetOpenGroup());
            d.OnCancel();
            return d.result();
        };
        ASSERT_TRUE(c.frame->RunCommand(k.command)) << k.command;
        EXPECT_EQ(filter, k.filter) << k.command;
        EXPECT_EQ(group, CDiaAdjustmentSetup::kGroupShortcuts) << k.command;
        if (k.selectedKind)
        {
            EXPECT_EQ(kind, k.selectedKind) << k.command;
        }
    }
}
TEST(ComputationSetupProgram, AGnssSdTypedOnItsPageReachesTheAdjustmentModule)
{
    ComputationSetupRun c{"computation-setup"};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted() && !LastAdjustmentSds(c.transcript).empty(); }))
        << ReadText(c.transcript);
    int computationId = 0, pseudoRange = 0;
    {
        // The worker reads the document under its mutex; so does the test.
        Rux::App::CDocumentLock lock(c.Doc().Mutex(), false);
        ASSERT_TRUE(lock.Owns());
        const CAdjustDef* computation = c.Doc().Template().computations.GetAt(0);
        ASSERT_NE(computation, nullptr);
        computationId = computation->GetId();
        for (const sObsDef* o : c.Doc().Template().observations)
            if (o->systemId == 1 && o->type == 20)
                pseudoRange = o->id;
    }
    ASSERT_NE(pseudoRange, 0) << "the demonstration's receiver has a pseudo-range";
    const std::string wanted = std::to_string(pseudoRange) + ":1.75";
    EXPECT_EQ(LastAdjustmentSds(c.transcript).find(wanted), std::string::npos);

    bool typed = false;
    c.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
        // The GNSS system under its computation shows the GPS page.
        EXPECT_TRUE(d.Tree()->SelectItem(Rux::ComputationSetup::kKindSystem, 1, computationId));
        auto* gps = dynamic_cast<Rux::ComputationSetup::CPageSystemGPS*>(d.Property()->ActivePage());
        EXPECT_NE(gps, nullptr);
        if (gps && gps->ObservationGrid().GetRowCount() > 1)
        {
            QGridCtrl& g = gps->ObservationGrid();
            g.SetItemText(1, 1, QStringLiteral("1.75"));
            g.NotifyEndEdit(1, 1, 0);
            typed = true;
        }
        d.OkButton()->click();
        return d.result();
    };
    ASSERT_TRUE(c.frame->RunCommand(32800));
    ASSERT_TRUE(typed);
    {
        Rux::App::CDocumentLock lock(c.Doc().Mutex(), false);
        ASSERT_TRUE(lock.Owns());
        EXPECT_FLOAT_EQ(c.Doc().Template().computations.GetAt(0)->FindEntry(pseudoRange)->aprioriSd, 1.75f);
    }
    EXPECT_TRUE(RunUntil([&] { return LastAdjustmentSds(c.transcript).find(wanted) != std::string::npos; }))
        << LastAdjustmentSds(c.transcript);
}
const CSnippetSettings* SnippetOf(const CSnippetSettingsArray& all, int systemId)
{
    for (int i = 0; i < all.GetSize(); ++i)
        if (all.GetAt(i).m_nSystemId == systemId)
            return &all.GetAt(i);
    return nullptr;
}

TEST(ComputationSetupProgram, ASidescanChannelChosenOnItsPageIsKeptAcrossARestart)
{
    constexpr int kSonar = 3;
    const std::vector<std::string> projectArgs{"--echosounder", "2", "--sidescan", std::to_string(kSonar)};
    {
        ComputationSetupRun c("computation-setup-sidescan", projectArgs);
        ASSERT_TRUE(c.started);
        ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
        const CSnippetSettings* before = SnippetOf(c.Doc().EchosounderLists().SnippetSettings(), kSonar);
        ASSERT_NE(before, nullptr) << "the open gives the sonar of record 173 its settings";
        EXPECT_EQ(before->m_nBottomTrackChannel, -1);
        ASSERT_TRUE(c.frame->RunCommand(32851)); // auto-save on
        const std::string database = ReadText(c.project.Database());
        bool chosen = false;
        c.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
            // The sonar's page in the dialog's page host, without a computation.
            EXPECT_EQ(d.Property()->ShowSystemPage(d.Copies().systems.FindById(kSonar), -1), 1);
            auto* page = dynamic_cast<Rux::ComputationSetup::CPageSystemSSS*>(d.Property()->ActivePage());
            EXPECT_NE(page, nullptr);
            if (page)
            {
                QGridCtrl& g = page->AltitudeGrid();
                const int row = page->RowOf(g, Rux::ComputationSetup::CPageSystemSSS::kRowChannel);
                // The device's starboard channel, from its channel records.
                if (row >= 0 && g.SelectComboItemData(row, 1, 1) >= 0)
                {
                    g.NotifyEndEdit(row, 1, 0);
                    chosen = true;
                }
            }
            d.OkButton()->click();
            return d.result();
        };
        ASSERT_TRUE(c.frame->RunCommand(32800));
        ASSERT_TRUE(chosen);
        // The worker reads the document under its mutex; so does the test.
        std::shared_ptr<const Rux::Worker::sRunPlan> plan;
        {
            Rux::App::CDocumentLock lock(c.Doc().Mutex(), false);
            ASSERT_TRUE(lock.Owns());
            const CSnippetSettings* after = SnippetOf(c.Doc().EchosounderLists().SnippetSettings(), kSonar);
            ASSERT_NE(after, nullptr);
            EXPECT_EQ(after->m_nBottomTrackChannel, 1);
            // The worker's run plan carries it in the snippet records (type 90).
            plan = MakeRunPlan(c.Doc());
        }
        ASSERT_NE(plan, nullptr);
        bool found = false;
        for (size_t at = 0; at + sizeof(sSnippetRecord) <= plan->snippetRecords.size(); at += sizeof(sSnippetRecord))
        {
            sSnippetRecord r;
            std::memcpy(&r, plan->snippetRecords.data() + at, sizeof r);
            if (r.systemId == kSonar)
            {
                found = true;
                EXPECT_EQ(r.bottomTrackChannel, 1);
            }
        }
        EXPECT_TRUE(found);
        EXPECT_TRUE(RunUntil([&] { return ReadText(c.project.Database()) != database; })) << "the database was saved";
    }
    // The next start reads the choice back, beside the sonar's record 173.
    ComputationSetupRun c("computation-setup-sidescan", projectArgs);
    ASSERT_TRUE(c.started);
    const CSnippetSettings* kept = SnippetOf(c.Doc().EchosounderLists().SnippetSettings(), kSonar);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_nBottomTrackChannel, 1);
    bool device = false;
    for (const sHdrEntry* e : c.Doc().Template().header.EntriesOf(kHdrSideScanDevice))
    {
        int32_t id = 0;
        std::memcpy(&id, e->data(), sizeof id);
        device = device || id == kSonar;
    }
    EXPECT_TRUE(device);
}

// The sonar's survey database also holds a multibeam (220) and a snippets
// (243) record of it: after a restart on that database, the bottom-track
// channels its page offers are those of the newer records.
TEST(ComputationSetupProgram, ASidescanOfTheNewerRecordsNamesItsChannelsOnItsPage)
{
    constexpr int kSonar = 3;
    const std::string folder = "computation-setup-sidescan-newer";
    {
        ComputationSetupRun c(folder, {"--echosounder", "2", "--sidescan", std::to_string(kSonar)});
        ASSERT_TRUE(c.started);
        ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
        {
            Rux::App::CDocumentLock lock(c.Doc().Mutex(), false);
            ASSERT_TRUE(lock.Owns());
            for (int recId : {kHdrMultibeam, kHdrSnippets})
            {
                std::vector<uint8_t> record(recId == kHdrMultibeam ? 360 : 208, 0);
                const int32_t id = kSonar;
                std::memcpy(record.data() + 4, &id, 4);
                DocAccess::header(c.Doc()).AddRecord(recId, int(record.size()), record.data(), -1);
            }
        }
        ASSERT_TRUE(c.Doc().SaveDatabase(c.project.Database(), false));
    }
    controller_in_process::RunningController c(folder, true);
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    Rux::Shell::CComputationSetupHost& host = *c.frame->ComputationSetup();
    QStringList names;
    host.m_runModal = [&](CDiaAdjustmentSetup& d) {
        EXPECT_EQ(d.Property()->ShowSystemPage(d.Copies().systems.FindById(kSonar), -1), 1);
        if (auto* page = dynamic_cast<Rux::ComputationSetup::CPageSystemSSS*>(d.Property()->ActivePage()))
        {
            QGridCtrl& g = page->AltitudeGrid();
            const int row = page->RowOf(g, Rux::ComputationSetup::CPageSystemSSS::kRowChannel);
            if (auto* combo = row >= 0 ? dynamic_cast<CGridCellCombo*>(g.GetCell(row, 1)) : nullptr)
                names = combo->GetOptions();
        }
        d.OnCancel();
        return d.result();
    };
    ASSERT_TRUE(c.frame->RunCommand(32800));
    EXPECT_EQ(names.join('|').toStdString(), "All Channels|Chan 1 Prt|Chan 2 Stb");
}

// An approximate position typed on a computation's properties page (grid
// coordinates) and OK: the document takes it as its own, and the close keeps
// it for the next start, which reads it back and whose computation setup
// shows it again.
TEST(ComputationSetupProgram, ATypedApproximatePositionIsKeptAcrossARestart)
{
    using Page = Rux::ComputationSetup::CPageAdjustmentProperties;
    constexpr double kEasting = 612345.5;
    const std::string folder = "computation-setup-approximate";
    {
        ComputationSetupRun c{folder};
        ASSERT_TRUE(c.started);
        ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
        // Auto-save on: the computation keeps the point in the database too.
        ASSERT_TRUE(c.frame->RunCommand(32851));
        const std::optional<int> firstId = FirstComputationId(c);
        ASSERT_TRUE(firstId) << "the document holds no computation";
        const int computationId = *firstId;
        bool typed = false;
        c.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
            EXPECT_TRUE(d.Tree()->SelectItem(kKindComputation, computationId, computationId));
            auto* page = dynamic_cast<Page*>(d.Property()->ActivePage());
            EXPECT_NE(page, nullptr) << "the computation shows its properties page";
            if (page)
            {
                const auto type = [&](int kind, const QString& text) {
                    const int row = page->PositionGridRow(kind);
                    ASSERT_GE(row, 0) << kind;
                    page->Position().SetItemText(row, 1, text);
                    page->OnEndEditPosition(row);
                };
                type(Page::kRowFormat, QStringLiteral("Grid"));
                type(Page::kRowFirstGrid, QString::number(kEasting, 'f', 1));
                typed = !::testing::Test::HasFatalFailure();
            }
            d.OkButton()->click();
            return d.result();
        };
        ASSERT_TRUE(c.frame->RunCommand(32800));
        ASSERT_TRUE(typed);
        const Rux::App::sDocRegistrySettings& kept = c.Doc().Settings().RegistrySettings();
        EXPECT_EQ(kept.formatApproximatePosition, 1);
        // The page shows the point back from its geocentric form (to some
        // micrometres through the projection both ways).
        EXPECT_NEAR(kept.latApproximatePosition, kEasting, 1e-5);
        // ... and it is in the settings store at once, not only after a close.
        double stored = 0;
        EXPECT_TRUE(CRUXRegistry(2, 1).ReadDouble("Lat Approximate Position", stored));
        EXPECT_NEAR(stored, kEasting, 1e-5);
    }
    // The next start: the document reads it back, and the setup shows it.
    controller_in_process::RunningController again(folder, true);
    ASSERT_TRUE(again.started);
    ASSERT_TRUE(RunUntil([&] { return again.Doc().RunState().IsStarted(); }));
    const Rux::App::sDocRegistrySettings& read = again.Doc().Settings().RegistrySettings();
    EXPECT_EQ(read.formatApproximatePosition, 1);
    EXPECT_NEAR(read.latApproximatePosition, kEasting, 1e-5);
    Rux::App::sApproxPositionRecord shown{};
    again.frame->ComputationSetup()->m_runModal = [&](CDiaAdjustmentSetup& d) {
        shown = d.Copies().approximatePosition;
        d.OnCancel();
        return d.result();
    };
    ASSERT_TRUE(again.frame->RunCommand(32800));
    EXPECT_EQ(shown.format & 0xFFu, 1u);
    EXPECT_NEAR(shown.latitude, kEasting, 1e-5);
}
// The demonstration's computation stands at a height of zero, which comes
// back from its geocentric form a hair below it: its properties page shows
// "0.0" in either coordinate system, as typed again, while a height below
// zero keeps its sign.
TEST(ComputationSetupProgram, AZeroApproximateHeightShowsWithoutAMinus)
{
    using Page = Rux::ComputationSetup::CPageAdjustmentProperties;
    ComputationSetupRun c{"computation-setup-zero-height"};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    const std::optional<int> firstId = FirstComputationId(c);
    ASSERT_TRUE(firstId) << "the document holds no computation";
    const int computationId = *firstId;
    std::vector<std::string> shown;
    c.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
        EXPECT_TRUE(d.Tree()->SelectItem(kKindComputation, computationId, computationId));
        auto* page = dynamic_cast<Page*>(d.Property()->ActivePage());
        EXPECT_NE(page, nullptr) << "the computation shows its properties page";
        if (page)
        {
            const auto height = [&] {
                return page->Position().GetItemText(page->PositionGridRow(Page::kRowHeight), 1).toStdString();
            };
            const auto type = [&](int kind, const QString& text) {
                const int row = page->PositionGridRow(kind);
                page->Position().SetItemText(row, 1, text);
                page->OnEndEditPosition(row);
            };
            shown.push_back(height());
            type(Page::kRowHeight, QStringLiteral("0"));
            shown.push_back(height());
            type(Page::kRowFormat, QStringLiteral("Grid"));
            shown.push_back(height());
            type(Page::kRowHeight, QStringLiteral("-12.3"));
            shown.push_back(height());
        }
        d.OnCancel();
        return d.result();
    };
    ASSERT_TRUE(c.frame->RunCommand(32800));
    EXPECT_EQ(shown, (std::vector<std::string>{"0.0", "0.0", "0.0", "-12.3"}))
        << "as opened, typed as 0, in grid coordinates, typed below zero";
}
} // namespace

// A position typed on a computation's properties page that the survey's datum
// and projection (WGS 84 / UTM zone 31N) do not convert: a grid point far
// beyond the projection's reach, values that are no number, a latitude beyond
// the pole, and a point the projection does not reach shown in grid
// coordinates. Each is refused with a
// message naming it: the computation keeps its position, the page shows that
// one again, and the coordinate system stays as it was.
TEST(ComputationSetupProgram, APositionTheDatumDoesNotConvertIsRefusedAndNamed)
{
    using Page = Rux::ComputationSetup::CPageAdjustmentProperties;
    struct Case
    {
        const char* name;
        bool grid; // typed in grid coordinates, else geographic
        int row;
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {"an easting far beyond the projection's reach", true, Page::kRowFirstGrid, "50000000",
         "easting 50000000.0, northing"},
        {"a northing that is no number", true, Page::kRowSecondGrid, "nan", "northing nan"},
        {"an infinite height", true, Page::kRowHeight, "inf", "height inf"},
        {"a latitude beyond the pole", false, Page::kRowLatitude, "95;00;00.000 N", "latitude 95.00000000"},
        {"a grid for a point 80 degrees off the central meridian", false, Page::kRowFormat, "Grid",
         "latitude 0.00000000, longitude 83.00000000, height 0.0) cannot be shown in grid coordinates"},
    };
    ComputationSetupRun c{"computation-setup-refused-position"};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    const std::optional<int> firstId = FirstComputationId(c);
    ASSERT_TRUE(firstId) << "the document holds no computation";
    const int computationId = *firstId;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        bool ran = false;
        c.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
            EXPECT_TRUE(d.Tree()->SelectItem(kKindComputation, computationId, computationId));
            auto* page = dynamic_cast<Page*>(d.Property()->ActivePage());
            EXPECT_NE(page, nullptr) << "the computation shows its properties page";
            if (!page)
                return d.result();
            const auto type = [&](int kind, const QString& text) {
                const int row = page->PositionGridRow(kind);
                EXPECT_GE(row, 0) << kind;
                if (row < 0)
                    return;
                page->Position().SetItemText(row, 1, text);
                page->OnEndEditPosition(row);
            };
            const auto shown = [&] {
                std::string s;
                for (int r = 0; r < page->Position().GetRowCount(); ++r)
                    s += page->Position().GetItemText(r, 1).toStdString() + "|";
                return s;
            };
            // The case's starting point: a position the projection does not
            // reach is typed in geographic coordinates, where it converts.
            type(Page::kRowFormat, QStringLiteral("Geographic"));
            if (!k.grid)
            {
                type(Page::kRowLatitude, QStringLiteral("0;00;00.000 N"));
                type(Page::kRowLongitude, QStringLiteral("83;00;00.000 E"));
                type(Page::kRowHeight, QStringLiteral("0"));
            }
            else
            {
                type(Page::kRowLatitude, QStringLiteral("52;00;00.000 N"));
                type(Page::kRowLongitude, QStringLiteral("3;00;00.000 E"));
                type(Page::kRowHeight, QStringLiteral("0"));
                type(Page::kRowFormat, QStringLiteral("Grid"));
            }
            const sAdjustDef before = d.Copies().computations.GetAt(0)->Record();
            const Rux::App::sApproxPositionRecord bufferBefore = d.Copies().approximatePosition;
            const std::string shownBefore = shown();
            const std::string messagesBefore = c.Messages();
            type(k.row, QString::fromLatin1(k.text));
            const sAdjustDef& after = d.Copies().computations.GetAt(0)->Record();
            EXPECT_EQ(std::tie(after.refX, after.refY, after.refZ, after.refKind),
                      std::tie(before.refX, before.refY, before.refZ, before.refKind))
                << "the computation keeps its position";
            const Rux::App::sApproxPositionRecord& buffer = d.Copies().approximatePosition;
            EXPECT_EQ(std::tie(buffer.latitude, buffer.longitude, buffer.height, buffer.format),
                      std::tie(bufferBefore.latitude, bufferBefore.longitude, bufferBefore.height, bufferBefore.format))
                << "the dialog keeps the position and its coordinate system";
            EXPECT_EQ(shown(), shownBefore) << "the page shows the kept position again";
            const std::string told = c.Messages().substr(messagesBefore.size());
            EXPECT_NE(told.find(k.named), std::string::npos) << told;
            ran = true;
            d.OnCancel();
            return d.result();
        };
        ASSERT_TRUE(c.frame->RunCommand(32800));
        EXPECT_TRUE(ran);
    }
}

// An approximate position typed in grid coordinates is a new computation's
// position too (with "Sync Approximate Position" off): the point typed, not
// its easting and northing read as degrees.
TEST(ComputationSetupProgram, ANewComputationTakesAGridApproximatePositionWhereItIs)
{
    using Page = Rux::ComputationSetup::CPageAdjustmentProperties;
    ComputationSetupRun c{"computation-setup-new-from-grid"};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    {
        // The worker reads the setting under the document mutex.
        Rux::App::CDocumentLock lock(c.Doc().Mutex(), false);
        ASSERT_TRUE(lock.Owns());
        c.Doc().Settings().RegistrySettings().syncApproximatePosition = 0;
    }
    const std::optional<int> firstId = FirstComputationId(c);
    ASSERT_TRUE(firstId) << "the document holds no computation";
    const int computationId = *firstId;
    c.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
        EXPECT_TRUE(d.Tree()->SelectItem(kKindComputation, computationId, computationId));
        if (auto* page = dynamic_cast<Page*>(d.Property()->ActivePage()))
            for (const auto& [kind, text] : {std::pair{int(Page::kRowFormat), QStringLiteral("Grid")},
                                             std::pair{int(Page::kRowFirstGrid), QStringLiteral("612345.5")}})
            {
                page->Position().SetItemText(page->PositionGridRow(kind), 1, text);
                page->OnEndEditPosition(page->PositionGridRow(kind));
            }
        d.OkButton()->click();
        return d.result();
    };
    ASSERT_TRUE(c.frame->RunCommand(32800));
    ASSERT_EQ(c.Doc().Settings().RegistrySettings().formatApproximatePosition, 1);
    sAdjustDef typed{}, added{};
    c.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
        d.NewComputation();
        const CAdjDefList& list = d.Copies().computations;
        EXPECT_EQ(list.GetCount(), 2);
        if (list.GetCount() == 2)
        {
            typed = list.GetAt(0)->Record();
            added = list.GetAt(1)->Record();
        }
        d.OnCancel();
        return d.result();
    };
    ASSERT_TRUE(c.frame->RunCommand(32800));
    EXPECT_EQ(added.refKind, 2);
    // The typed point's geocentric form, as the first computation keeps it
    // (the registry holds the grid values to some micrometres).
    EXPECT_NEAR(added.refX, typed.refX, 1e-3);
    EXPECT_NEAR(added.refY, typed.refY, 1e-3);
    EXPECT_NEAR(added.refZ, typed.refZ, 1e-3);
}

// A new computation whose approximate position the survey's datum and
// projection cannot convert (beyond their reach, not a number) gets none
// (0, 0, 0, which the computations take as none), not a geocentric point at
// the earth's centre made up without a word: the operator is told, with the
// position and the computation's name, in a box and the log.
TEST(ComputationSetupProgram, ANewComputationWhosePositionCannotBeConvertedIsTold)
{
    ComputationSetupRun c{"computation-setup-new-unconverted"};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    for (const double latitude : {95.0, std::nan("")})
    {
        SCOPED_TRACE(latitude);
        {
            Rux::App::CDocumentLock lock(c.Doc().Mutex(), false);
            ASSERT_TRUE(lock.Owns());
            Rux::App::sDocRegistrySettings& registry = c.Doc().Settings().RegistrySettings();
            registry.syncApproximatePosition = 0;
            registry.latApproximatePosition = latitude;
            registry.lonApproximatePosition = 3.0;
            registry.formatApproximatePosition = 0;
        }
        sAdjustDef added{};
        std::string name;
        const std::string messagesBefore = c.Messages();
        c.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
            d.NewComputation();
            const CAdjDefList& list = d.Copies().computations;
            if (list.GetCount() > 0)
            {
                added = list.GetAt(list.GetCount() - 1)->Record();
                name = list.GetAt(list.GetCount() - 1)->GetName().str();
            }
            d.OnCancel();
            return d.result();
        };
        ASSERT_TRUE(c.frame->RunCommand(32800));
        EXPECT_EQ(added.refX, 0.0);
        EXPECT_EQ(added.refY, 0.0);
        EXPECT_EQ(added.refZ, 0.0);
        const std::string told = c.Messages().substr(messagesBefore.size());
        const std::string position = std::isnan(latitude) ? "latitude nan" : "latitude 95.00000000";
        EXPECT_NE(told.find("The approximate position (" + position), std::string::npos) << told;
        EXPECT_NE(told.find("cannot be converted with the survey's datum and projection: computation '" + name +
                            "' has no approximate position"),
                  std::string::npos)
            << told;
    }
}

// A survey whose transverse Mercator record holds a scale factor that is no
// positive number: the projection put every point on its false origin (0),
// mirrored the grid (-1) or converted nothing (not a number), and the program
// took it without a word. It is an invalid projection, which the log names at
// the start, and the properties page refuses grid coordinates, where it showed
// every position at (500000.0, 0.0).
TEST(ComputationSetupProgram, ATransverseMercatorWithoutAPositiveScaleIsNoProjection)
{
    using Page = Rux::ComputationSetup::CPageAdjustmentProperties;
    for (const double scale : {0.0, -1.0, std::nan("")})
    {
        SCOPED_TRACE(scale);
        const std::string folder = "computation-setup-scale-" + std::to_string(int(std::isnan(scale) ? 9 : -scale));
        {
            ComputationSetupRun c(folder);
            ASSERT_TRUE(c.started);
            ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
            {
                Rux::App::CDocumentLock lock(c.Doc().Mutex(), false);
                ASSERT_TRUE(lock.Owns());
                CHdrList& header = DocAccess::header(c.Doc());
                ASSERT_EQ(header.CountRecords(17), 1);
                for (sHdrEntry* e : header.EntriesOf(17))
                    std::memcpy(e->data() + offsetof(sHdrTransverseMercatorRecord, scaleFactor), &scale, sizeof scale);
                // The records are the survey's definition (the next open makes its text from them).
                while (header.CountRecords(HdrId::Wkt1) > 0)
                    header.RemoveRecord(HdrId::Wkt1, 0);
            }
            ASSERT_TRUE(c.Doc().SaveDatabase(c.project.Database(), false));
        }
        // What the start logs.
        controller_in_process::LogListener logged;
        controller_in_process::RunningController c(folder, true);
        ASSERT_TRUE(c.started);
        ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
        logged.Stop();
        EXPECT_NE(logged.Text().find("Invalid map projection defined"), std::string::npos) << logged.Text();
        const std::optional<int> firstId = FirstComputationId(c);
        ASSERT_TRUE(firstId) << "the document holds no computation";
        const int computationId = *firstId;
        std::string shown;
        c.frame->ComputationSetup()->m_runModal = [&](CDiaAdjustmentSetup& d) {
            EXPECT_TRUE(d.Tree()->SelectItem(kKindComputation, computationId, computationId));
            if (auto* page = dynamic_cast<Page*>(d.Property()->ActivePage()))
            {
                const int row = page->PositionGridRow(Page::kRowFormat);
                page->Position().SetItemText(row, 1, QStringLiteral("Grid"));
                page->OnEndEditPosition(row);
                shown = page->Position().GetItemText(row, 1).toStdString();
            }
            d.OnCancel();
            return d.result();
        };
        ASSERT_TRUE(c.frame->RunCommand(32800));
        EXPECT_EQ(shown, "Geographic");
        EXPECT_NE(c.Messages().find("cannot be shown in grid coordinates"), std::string::npos) << c.Messages();
    }
}
