// The computation setup dialog in the main window: command 32800 has the
// document run the setup, the frame's tools run the dialog on the
// document's copies; OK and Apply reach the document's apply, Cancel leaves
// the document's computations as they were, and the "Computation Shortcuts"
// open the dialog on their views.
#include "Core/app/tests/doc_access.h"
#include "Core/setup/computation/ui/DiaAdjustmentSetup.h"
#include "Core/setup/computation/ui/PageNodeDCS.h"
#include "Core/setup/computation/ui/PageSystemGPS.h"
#include "Core/setup/computation/ui/PageSystemSinglebeam.h"
#include "Core/setup/echosounder/ui/PageEchoSounderSettings.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/database/EsDtmDefList.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/kits/grid/GridCtrl.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/ComputationSetupHost.h"
#include "Core/shell/ui/MainFrame.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/win32/MessageBox.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>

using Rux::Worker::WorkerRequest;

namespace
{
// The tests put a callback in the host's m_runModal and run a command, so the dialog is driven by
// code at the point where it would wait for the operator. Frame supplies the application, the main
// window and a small hand-made template, and helper functions add satellite or echosounder records
// before the dialog opens. Inside the callback a test changes the dialog's copies directly or
// selects a tree item and edits its page. The document is then read, mostly after the command has
// returned, to see what arrived.
const auto* g_csHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
using Rux::App::CControllerDocTestAccess;
using Rux::ComputationSetup::CDiaAdjustmentSetup;

// Both observations belong to system 1. The second is the one the tests switch off, and its entry
// state is what GpsState reads.
constexpr int kGps = 1000001;
constexpr int kSecondGps = 1000002;

// A vessel with two GPS antennas and one computation triggered by their
// receiver.
void AddTemplate(Rux::App::CControllerDoc& doc)
{
    auto object = CObjDefList::NewRecord();
    object->id = 1;
    object->type = 0;
    std::strcpy(object->name, "Vessel");
    CControllerDocTestAccess::objects(doc).Adopt(std::move(object));
    auto node = CNodeDefList::NewRecord();
    node->id = 40001;
    node->objectId = 1;
    node->type = 4;
    std::strcpy(node->name, "Antenna");
    CControllerDocTestAccess::nodes(doc).Adopt(std::move(node));
    auto system = CSysDefList::NewRecord();
    system->id = 1;
    system->type = 11;
    std::strcpy(system->name, "DGPS");
    CControllerDocTestAccess::systems(doc).Adopt(std::move(system));
    auto obs = CObsDefList::NewRecord();
    obs->id = kGps;
    obs->type = 1;
    obs->systemId = 1;
    obs->fromNode = 40001;
    std::strcpy(obs->name, "GPS");
    const sObsDef* gps = CControllerDocTestAccess::observations(doc).Adopt(std::move(obs));
    // The first record has been moved into the list, so the second is filled through the pointer
    // Adopt returned. It keeps the type, system and node of the first; the id and the name are
    // then replaced, the id before Adopt so that a lookup by id stays unambiguous.
    obs = CObsDefList::NewRecord();
    *obs = *gps;
    obs->id = kSecondGps;
    std::strcpy(obs->name, "GPS 2");
    const sObsDef* second = CControllerDocTestAccess::observations(doc).Adopt(std::move(obs));
    auto* c = new CAdjustDef(1, CString("Primary"));
    c->SetLists(&CControllerDocTestAccess::objects(doc), &CControllerDocTestAccess::systems(doc),
                &CControllerDocTestAccess::observations(doc), &CControllerDocTestAccess::nodes(doc), nullptr, nullptr);
    for (const sObsDef* o : {gps, second})
    {
        c->AddEntry(o, nullptr);
        // Enabling puts the entries in the active state, from which the tests measure a change.
        c->EnableObservation(o);
    }
    c->Record().status = 0;
    c->Record().priority = 0;
    c->Record().triggerSystem = 1;
    CControllerDocTestAccess::computations(doc).AddTail(c);
}

// Holds the running window for one test. The application is declared before the frame because the
// frame is built on it and has to be destroyed first.
struct Frame
{
    Rux::Shell::CControllerApp app;
    std::unique_ptr<Rux::Shell::CMainFrame> frame;
    Frame()
    {
        Rux::SetMessageBoxService(
            std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
        app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestComputationSetup", 2, 1);
        frame = std::make_unique<Rux::Shell::CMainFrame>(app);
        // A constructor cannot use a fatal assertion, so a failed creation is recorded and the
        // set-up goes on.
        EXPECT_TRUE(frame->Create(app.Document()));
        AddTemplate(app.Document());
        app.Document().RunState().SetStarted(true);
    }
    ~Frame()
    {
        // The frame is destroyed explicitly here so that it is gone before the message box service
        // is taken away; the members would be destroyed only after this body.
        frame.reset();
        Rux::SetMessageBoxService(nullptr);
    }
    Rux::App::CControllerDoc& Doc() { return app.Document(); }
    Rux::Shell::CComputationSetupHost& Host() { return *frame->ComputationSetup(); }
    // Reads the document's own computation and never the dialog's copies, so it can be called
    // inside a callback to see whether something was applied. It needs the template's computation
    // and its entry for the second GPS.
    int GpsState() { return Doc().Template().computations.GetAt(0)->FindEntry(kSecondGps)->state; }
};

// A sounding system of the type with its depth observation in the
// computation and its echosounder definition.
void AddSounder(Rux::App::CControllerDoc& doc, int id, int type, int observationId)
{
    auto system = CSysDefList::NewRecord();
    system->id = id;
    system->type = type;
    std::strcpy(system->name, "Sounder");
    CControllerDocTestAccess::systems(doc).Adopt(std::move(system));
    auto obs = CObsDefList::NewRecord();
    obs->id = observationId;
    obs->type = 50;
    obs->systemId = id;
    obs->fromNode = 40001;
    std::strcpy(obs->name, "Depth");
    const sObsDef* depth = CControllerDocTestAccess::observations(doc).Adopt(std::move(obs));
    // The first computation and node 40001 must already exist, so this helper runs after the
    // template has been added.
    CAdjustDef* c = CControllerDocTestAccess::computations(doc).GetAt(0);
    c->AddEntry(depth, nullptr);
    c->EnableObservation(depth);
    auto d = CEsDtmDefList::NewRecord();
    // The defaults are filled in before the system id is set, so that they cannot overwrite it.
    // The tests look the definition up by that id.
    InitEsDtmDef(d.get());
    d->systemId = id;
    // The list takes a plain pointer, so the smart pointer has to release the record; otherwise it
    // would delete a record still in the list.
    CControllerDocTestAccess::esDtm(doc).AddTail(d.release());
}

// The operator switches the second GPS to standby in the dialog's copies.
void SwitchGpsOff(CDiaAdjustmentSetup& d)
{
    CAdjustDef* c = d.Copies().computations.GetAt(0);
    c->SuspendObservation(d.Copies().observations.FindById(kSecondGps));
    // The copies were changed without going through a page, so the dialog has to be told. Where a
    // test edits a page, the page marks the dialog as modified itself.
    d.SetModified(1);
}
} // namespace

TEST(ComputationSetupBinding, OkAppliesTheCopiesAndCancelLeavesTheDocument)
{
    Frame f;
    const int before = f.GpsState();
    ASSERT_EQ(before, kAdjEntryActive);

    // Cancel: nothing reaches the document.
    bool ran = false;
    f.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
        ran = true;
        EXPECT_TRUE(f.Doc().ComputationSetup().IsComputationSetupOpen());
        SwitchGpsOff(d);
        d.OnCancel();
        return d.result();
    };
    // Requests already pending are taken out first, so that what is read after the command comes
    // from the command.
    f.Doc().RunState().TakeRequests();
    EXPECT_TRUE(f.frame->RunCommand(32800));
    // Without this check the Cancel part would also pass if the dialog had never been opened.
    EXPECT_TRUE(ran);
    EXPECT_EQ(f.GpsState(), before);
    // Only the computations request is looked at; other requests may be present without failing
    // the test.
    EXPECT_EQ(f.Doc().RunState().TakeRequests() & WorkerRequest::Computations, WorkerRequest::None);
    EXPECT_FALSE(f.Doc().ComputationSetup().IsComputationSetupOpen());

    // OK: the document applies the copies and asks the modules to take them.
    f.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
        SwitchGpsOff(d);
        d.Copies().snippets.Add(CSnippetSettings());
        d.OkButton()->click();
        return d.result();
    };
    EXPECT_TRUE(f.frame->RunCommand(33009));
    EXPECT_NE(f.GpsState(), kAdjEntryActive);
    EXPECT_EQ(f.Doc().EchosounderLists().SnippetSettings().GetSize(), 1); // the copies' snippet settings are taken back
    EXPECT_NE(f.Doc().RunState().TakeRequests() & WorkerRequest::Computations, WorkerRequest::None);
}

TEST(ComputationSetupBinding, ApplyReachesTheDocumentWhileTheDialogStaysOpen)
{
    Frame f;
    f.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
        SwitchGpsOff(d);
        d.ApplyButton()->click();
        // The document is read while the callback is still running, which shows that Apply works
        // at once and does not wait for the dialog to close.
        EXPECT_NE(f.GpsState(), kAdjEntryActive);
        EXPECT_FALSE(d.ApplyButton()->isEnabled());
        d.OnCancel();
        return d.result();
    };
    f.frame->RunCommand(32800);
    // Cancel after Apply keeps what was applied.
    EXPECT_NE(f.GpsState(), kAdjEntryActive);
}

TEST(ComputationSetupBinding, ShortcutsOpenTheirViews)
{
    Frame f;
    struct Case
    {
        unsigned command;
        int filter;
    } cases[] = {{33180, 752},
                 {33181, 256},
                 {33183, 752},
                 // Without a dredging tool the bar has no "Dredge Models": the overview.
                 {33182, 752}};
    for (const Case& c : cases)
    {
        // The value starts at -1, which matches no case, so a command that opens no dialog fails
        // the comparison.
        int filter = -1;
        f.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
            // The two lowest bits are masked out before comparing: a filter of 754 would count as
            // 752. The expected values have both bits clear.
            filter = d.Tree()->Data().ViewFilter() & ~0x3;
            d.OnCancel();
            return d.result();
        };
        EXPECT_TRUE(f.frame->RunCommand(c.command)) << c.command;
        EXPECT_EQ(filter, c.filter) << c.command;
    }
}

TEST(ComputationSetupBinding, EchosounderAppliedElsewhereReachesTheOpenDialog)
{
    Frame f;
    // The flag is set by hand, so the document takes the echosounder settings as open although
    // that dialog is not running.
    CControllerDocTestAccess::echosounderSettingsOpen(f.Doc()) = true;
    f.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
        EXPECT_EQ(d.Copies().esDtm.GetCount(), 0);
        Rux::App::CEchosounderLists::sEchosounderSettingsCopies applied;
        auto definition = CEsDtmDefList::NewRecord();
        // The record is cleared whole, so only the system id and the depth set below differ from
        // zero.
        std::memset(definition->bytes, 0, sizeof definition->bytes);
        definition->systemId = 1;
        definition->maxDepth = 80.0;
        applied.esDtm.AddTail(definition.release());
        applied.snippets.Add(CSnippetSettings());
        // The settings go straight to the document, past the open dialog. The next two checks show
        // that its copies were brought up to date, and the later Cancel does not take them back.
        EXPECT_TRUE(f.Doc().EchosounderLists().ApplyEchosounderSettings(applied));
        EXPECT_EQ(d.Copies().esDtm.GetCount(), 1);
        EXPECT_EQ(d.Snippets().GetSize(), 1);
        d.OnCancel();
        return d.result();
    };
    f.frame->RunCommand(32800);
    // The document keeps what the echosounder dialog applied.
    EXPECT_EQ(f.Doc().EchosounderLists().EchosounderDefinitions().GetCount(), 1);
    EXPECT_EQ(f.Doc().EchosounderLists().SnippetSettings().GetSize(), 1);
}

namespace
{
// The echosounder tests use the same two numbers for their depth observations. That works because
// each test builds its own Frame; the helpers cannot be combined in one document with these ids.
constexpr int kPseudoRange = 1000003;
constexpr int kCorrections = 1000004;

// The receiver's pseudo-ranges and a reference station sending it
// differential corrections through system 2.
void AddSatelliteObservations(Rux::App::CControllerDoc& doc)
{
    auto station = CNodeDefList::NewRecord();
    station->id = 10002;
    station->type = 1;
    std::strcpy(station->name, "Station");
    CControllerDocTestAccess::nodes(doc).Adopt(std::move(station));
    auto corrections = CSysDefList::NewRecord();
    corrections->id = 2;
    corrections->type = 13;
    std::strcpy(corrections->name, "Corrections");
    CControllerDocTestAccess::systems(doc).Adopt(std::move(corrections));
    CAdjustDef* c = CControllerDocTestAccess::computations(doc).GetAt(0);
    // The columns are id, type, system, from node and to node. The pseudo-range starts at the
    // vessel's node and has no target, while the corrections run from station 10002 to that node.
    for (auto [id, type, system, from, to] : std::vector<std::tuple<int, int, int, int, int>>{
             {kPseudoRange, 20, 1, 40001, 0}, {kCorrections, 33, 2, 10002, 40001}})
    {
        auto obs = CObsDefList::NewRecord();
        obs->id = id;
        obs->type = type;
        obs->systemId = system;
        obs->fromNode = from;
        obs->toNode = to;
        obs->stdDev = 0.8f;
        std::strcpy(obs->name, type == 20 ? "Pseudo-range" : "Corrections");
        const sObsDef* o = CControllerDocTestAccess::observations(doc).Adopt(std::move(obs));
        c->AddEntry(o, nullptr);
        c->EnableObservation(o);
    }
}

void TypeValue(QGridCtrl& grid, int row, const char* text)
{
    grid.SetItemText(row, 1, QString::fromUtf8(text));
    // Text set by code is not an edit by the operator, so the end of the edit is announced
    // separately for the page to take the value.
    grid.NotifyEndEdit(row, 1, 0);
}
} // namespace

// The satellite pages open for their tree items in the dialog the Controller
// runs, and what is typed there reaches the document's computation on OK.
TEST(ComputationSetupBinding, SatellitePageEditsReachTheDocument)
{
    Frame f;
    AddSatelliteObservations(f.Doc());
    f.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
        EXPECT_TRUE(d.Tree()->SelectItem(Rux::ComputationSetup::kKindSystem, 1, 1));
        auto* gps = dynamic_cast<Rux::ComputationSetup::CPageSystemGPS*>(d.Property()->ActivePage());
        EXPECT_NE(gps, nullptr);
        if (gps)
            TypeValue(gps->ObservationGrid(), 1, "1.75");
        // Selecting the station leaves the GPS page before OK, so the test also covers a value
        // typed on a page that is no longer the active one.
        EXPECT_TRUE(d.Tree()->SelectItem(Rux::ComputationSetup::kKindNode, 10002, 1));
        auto* dcs = dynamic_cast<Rux::ComputationSetup::CPageNodeDCS*>(d.Property()->ActivePage());
        EXPECT_NE(dcs, nullptr);
        if (dcs)
            TypeValue(dcs->ObservationGrid(), 1, "12");
        // Offset systems are in the tree for advanced users only; the
        // offset page's common-SD choice reaches the document at once.
        EXPECT_EQ(d.CommonOffsetSds(), 0);
        d.SetCommonOffsetSds(1);
        // This is read before OK is clicked: the choice bypasses the copies, unlike the values
        // typed on the pages.
        EXPECT_EQ(f.Doc().Settings().RegistrySettings().commonOffsetSDs, 1);
        d.OkButton()->click();
        return d.result();
    };
    // Although it stands below the callback, this runs first, since the callback is only stored
    // until the command. It proves that the 1 seen there was set by the dialog.
    EXPECT_EQ(f.Doc().Settings().RegistrySettings().commonOffsetSDs, 0);
    EXPECT_TRUE(f.frame->RunCommand(32800));
    const CAdjustDef* c = f.Doc().Template().computations.GetAt(0);
    EXPECT_FLOAT_EQ(c->FindEntry(kPseudoRange)->aprioriSd, 1.75f);
    EXPECT_FLOAT_EQ(c->FindEntry(kCorrections)->maxAge, 12.0f);
}

// A single-beam echosounder of the vessel in the running program: its page
// is made for the system's tree item with the document's driver catalogue;
// a depth window switched on there reaches the document's echosounder
// definitions on OK.
TEST(ComputationSetupBinding, SinglebeamPageEditsReachTheDocument)
{
    Frame f;
    AddSounder(f.Doc(), 2, 1, 1000003);

    f.Host().m_runModal = [&](CDiaAdjustmentSetup& dialog) {
        EXPECT_TRUE(dialog.Tree()->SelectItem(Rux::ComputationSetup::kKindSystem, 2, 1));
        using Page = Rux::ComputationSetup::CPageSystemSinglebeam;
        auto* page = dynamic_cast<Page*>(dialog.Property()->ActivePage());
        EXPECT_NE(page, nullptr);
        if (!page)
            return 0;
        // The grid row is looked up from the rule's flag and row, and the same number is then used
        // for the cell and the end-of-edit notice.
        const int row = page->RowOf(Page::Rules::FlagData, Page::Rules::RowDepth);
        EXPECT_EQ(row, 1);
        auto* check = dynamic_cast<CGridCellCheck*>(page->BlockingGrid().GetCell(row, 0));
        EXPECT_NE(check, nullptr);
        if (!check)
            return 0;
        check->SetCheck(true);
        page->BlockingGrid().NotifyEndEdit(row, 0, 0);
        EXPECT_TRUE(dialog.IsModified());
        dialog.OkButton()->click();
        return dialog.result();
    };
    EXPECT_TRUE(f.frame->RunCommand(32800));
    const sEsDtmDef* stored = f.Doc().EchosounderLists().EchosounderDefinitions().FindById(2);
    ASSERT_NE(stored, nullptr);
    // Only the depth bit is tested, since the other options in the field are not this test's
    // concern.
    EXPECT_NE(stored->options & Rux::Echosounder::ProcessingOption::Depth, 0);
}

// A multibeam (20) or multi-transducer (26) echosounder selected in the tree
// shows the echosounder settings page; a depth window switched on there
// reaches the document on OK.
TEST(ComputationSetupBinding, MultibeamPageEditsReachTheDocument)
{
    // Each type gets a new Frame, so the second pass starts from a document the first has not
    // touched, and system 3 can be used again.
    for (const int type : {20, 26})
    {
        Frame f;
        AddSounder(f.Doc(), 3, type, 1000004);

        bool shown = false;
        f.Host().m_runModal = [&](CDiaAdjustmentSetup& dialog) {
            EXPECT_TRUE(dialog.Tree()->SelectItem(Rux::ComputationSetup::kKindSystem, 3, 1)) << type;
            using Page = Rux::Echosounder::ui::CPageEchoSounderSettings;
            auto* page = dynamic_cast<Page*>(dialog.Property()->ActivePage());
            EXPECT_NE(page, nullptr) << type;
            if (!page)
                return 0;
            shown = true;
            CGridCtrl* flags = page->GridCtrl(Rux::Echosounder::CEchoSounderSettingsPage::FlagData);
            // The label is checked first, so that the edit below is known to land on the depth row
            // and not on some other flag.
            EXPECT_EQ(flags->GetItemText(1, 0), "Depth outside") << type;
            // The space goes to the cell as a typed key, so the tick is set through the grid's own
            // editing and no separate end-of-edit notice is needed.
            EXPECT_TRUE(flags->EditCell(1, 0, QChar(' ')));
            EXPECT_TRUE(dialog.IsModified()) << type;
            dialog.OkButton()->click();
            return dialog.result();
        };
        EXPECT_TRUE(f.frame->RunCommand(32800));
        EXPECT_TRUE(shown) << type;
        const sEsDtmDef* stored = f.Doc().EchosounderLists().EchosounderDefinitions().FindById(3);
        ASSERT_NE(stored, nullptr);
        EXPECT_NE(stored->options & Rux::Echosounder::ProcessingOption::Depth, 0) << type;
    }
}
