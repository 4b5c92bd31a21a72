// The object pages of the computation setup in the main window: the
// vessel's sheet under a computation holds the filter, results, attitude,
// height and tide pages; a tide strategy added on the tide page and a filter
// model chosen on the filter page come back to the document through the
// dialog's copies on OK, and the worker's run plan carries both.
#include "Core/app/RunPlanFromDocument.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "Core/setup/computation/ui/DiaAdjustmentSetup.h"
#include "Core/setup/computation/ui/PageObjectFilter.h"
#include "Core/setup/computation/ui/PageObjectTide.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/ComputationSetupHost.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/worker/RunPlan.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/MessageBox.h"

#include "Core/shell/ui/tests/setup_dialog_steps.h"

#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Each test runs a real main frame but replaces the modal loop of the setup dialog with a callback
// in m_runModal, which the setup command then calls. The callback works on the pages, which edit
// the dialog's copies, and ends with OK or Cancel; the checks on the document follow once the
// command has returned. Variables captured by reference carry results out of the callback, so a
// page that did not open still fails the test. The first test fills the document's lists by hand,
// while the other two write a survey database, save it and open it again in a second document.
const auto* g_opHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
using Rux::App::CControllerDocTestAccess;
using namespace Rux::ComputationSetup;
using setup_steps::ShowTab;

// These ids tie the records together: the gauge's id is given both to its observation and to the
// tide source that reads it, so the two must stay equal.
constexpr int kPagesGps = 1000001;
constexpr int kPagesTideGauge = 1000002;

// A survey vessel with a GPS and a tide gauge, one computation triggered by
// the GPS and the vessel's position filter in it; the tide settings know the
// gauge as a source.
void AddPagesTemplate(Rux::App::CControllerDoc& doc)
{
    auto& objects = CControllerDocTestAccess::objects(doc);
    auto object = CObjDefList::NewRecord();
    object->id = 1;
    object->type = 10;
    std::strcpy(object->name, "Vessel");
    objects.Adopt(std::move(object));
    auto node = CNodeDefList::NewRecord();
    node->id = 40001;
    // The vessel is reached through this node: the observations below name node 40001 in fromNode,
    // and the node names object 1.
    node->objectId = 1;
    node->type = 4;
    std::strcpy(node->name, "CRP");
    CControllerDocTestAccess::nodes(doc).Adopt(std::move(node));
    // Only the first element spells out std::tuple; the loop takes its element type from it and
    // the second pair of braces converts to that type.
    for (auto [id, type, name] : {std::tuple{1, 11, "DGPS"}, {2, 22, "Tide Gauge"}})
    {
        auto system = CSysDefList::NewRecord();
        system->id = id;
        system->type = type;
        std::strcpy(system->name, name);
        CControllerDocTestAccess::systems(doc).Adopt(std::move(system));
    }
    // The computation is given the addresses of the document's own lists, so it must be set up on
    // the same document that receives it through AddTail below.
    auto* c = new CAdjustDef(1, CString("Primary"));
    c->SetLists(&objects, &CControllerDocTestAccess::systems(doc), &CControllerDocTestAccess::observations(doc),
                &CControllerDocTestAccess::nodes(doc), nullptr, nullptr);
    for (auto [id, type, system, name] :
         {std::tuple{kPagesGps, 1, 1, "GPS"}, {kPagesTideGauge, 59, 2, "Harbour Gauge"}})
    {
        auto obs = CObsDefList::NewRecord();
        obs->id = id;
        obs->type = type;
        obs->systemId = system;
        obs->fromNode = 40001;
        obs->number = 1;
        std::strcpy(obs->name, name);
        // Adopt takes the record over and leaves obs empty, so the computation's entry has to be
        // made from the pointer it returns.
        const sObsDef* o = CControllerDocTestAccess::observations(doc).Adopt(std::move(obs));
        c->AddEntry(o, nullptr);
        c->EnableObservation(o);
    }
    c->Record().status = 0;
    c->Record().priority = 0;
    // The trigger is a system id, not an observation id: 1 is the DGPS, the system of the GPS
    // observation.
    c->Record().triggerSystem = 1;
    CControllerDocTestAccess::computations(doc).AddTail(c);
    auto filter = CFiltDefList::NewRecord();
    // Filters are looked up by computation and object, so this record is the one the test later
    // finds with Find(1, 1). Its dynamicModel is not set here.
    filter->computationId = 1;
    filter->objectId = 1;
    CControllerDocTestAccess::positionFilters(doc).Adopt(std::move(filter));
    auto source = std::make_unique<Rux::Tides::CTideSourceObservation>();
    source->set_observation_id(kPagesTideGauge);
    CControllerDocTestAccess::tides(doc).get_sources().add(std::move(source));
}

} // namespace

TEST(ComputationObjectPages, TideAndFilterEditsReachTheDocumentAndTheRunPlan)
{
    // The service is installed before the frame is created and its handler ignores the request, so
    // a message box raised during the test does not wait for a person.
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
    Rux::Shell::CControllerApp app;
    // Each test in this file names its own registry, which keeps the settings stored by one apart
    // from those of the others.
    app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestComputationPages", 2, 1);
    auto frame = std::make_unique<Rux::Shell::CMainFrame>(app);
    ASSERT_TRUE(frame->Create(app.Document()));
    Rux::App::CControllerDoc& doc = app.Document();
    AddPagesTemplate(doc);
    doc.RunState().SetStarted(true);

    int added = 0;
    bool reached = false;
    frame->ComputationSetup()->m_runModal = [&](CDiaAdjustmentSetup& d) {
        CAdjustmentProperty* host = d.Property();
        host->SetViewFilter(752);
        // The object comes from the dialog's copies and not from the document, so what the pages
        // change stays in the copies until OK.
        EXPECT_EQ(host->ShowObjectPages(d.Copies().objects.FindById(1), 1), 1);
        auto* tide = ShowTab<CPageObjectTide>(host->GetContent());
        // Showing the filter tab puts it in front of the tide tab, so the tide page is shown again
        // before it is edited. ShowTab gives null when the page is not there.
        auto* filter = ShowTab<CPageObjectFilter>(host->GetContent());
        if (!tide || !filter)
        {
            // A fatal assertion cannot be used here, because the callback returns a value. It
            // cancels instead, and the flag left at false fails the test after the command.
            d.OnCancel();
            return d.result();
        }
        reached = true;
        // A new gauge strategy (the only kind the template allows) reading the
        // harbour gauge.
        ShowTab<CPageObjectTide>(host->GetContent());
        tide->OnAdd();
        // The id is kept to find the same strategy in the document later; 0 stands for nothing
        // added and is refused after the command.
        added = tide->Strategy().GetId();
        if (auto* check = dynamic_cast<CGridCellCheck*>(tide->SourcesGrid().GetCell(1, 0)))
            check->SetCheck(true);
        // The cell was ticked by code and not by an edit in the grid, so the test calls the page's
        // end-of-edit handler itself for row 1.
        tide->OnSourcesEndEdit(1);
        EXPECT_TRUE(tide->Validate());
        // The vessel's filter gets a dynamic model.
        ShowTab<CPageObjectFilter>(host->GetContent());
        filter->OnSetActive();
        QGridCtrl& general = filter->GridAt(CPageObjectFilter::kGeneral);
        // The item is picked by its data value and not by its position in the list: data 2 is what
        // the filter's dynamicModel must hold after OK.
        general.SelectComboItemData(1, 1, 2);
        filter->OnEndEdit(CPageObjectFilter::kGeneral, 1, 1);
        d.OkButton()->click();
        return d.result();
    };
    ASSERT_TRUE(frame->RunCommand(33009));
    ASSERT_TRUE(reached);
    ASSERT_NE(added, 0);

    // The cast also checks the kind: a strategy that is missing and one of another class both give
    // null and stop the test at the next assertion.
    const auto* strategy = dynamic_cast<const Rux::Tides::CTideStrategyGauge*>(
        doc.ComputationLists().Tides().find_strategy_by_id(uint32_t(added)));
    ASSERT_NE(strategy, nullptr);
    ASSERT_EQ(strategy->get_source_count(), 1u);
    // The template sets no tide priorities, so the added strategy is expected in the first slot,
    // under the same id it had in the dialog's copies.
    EXPECT_EQ(doc.Template().objects.FindById(1)->tidePriority[0], added);
    ASSERT_NE(doc.ComputationLists().PositionFilters().Find(1, 1), nullptr);
    EXPECT_EQ(doc.ComputationLists().PositionFilters().Find(1, 1)->dynamicModel, 2);

    // What the modules are sent is made from the run plan: it carries both.
    const std::shared_ptr<const Rux::Worker::sRunPlan> plan = MakeRunPlan(doc);
    ASSERT_TRUE(plan);
    // The tide settings are compared as a whole with the document's, not just searched for the
    // added strategy.
    EXPECT_TRUE(plan->tides == doc.ComputationLists().Tides());
    ASSERT_NE(plan->positionFilters.Find(1, 1), nullptr);
    EXPECT_EQ(plan->positionFilters.Find(1, 1)->dynamicModel, 2);

    // The frame goes first, while the application it refers to and the message box service are
    // both still there.
    frame.reset();
    Rux::SetMessageBoxService(nullptr);
}

// Opened from a survey database: the filter model chosen on the vessel's
// filter page is saved with the database and read back at the next open.
TEST(ComputationObjectPages, AFilterEditSurvivesSavingAndReopening)
{
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
    // The directory is declared outside the inner block, so the database is still there when the
    // second document opens it.
    doctest_fixture::ScratchDir dir;
    const std::string path = dir.File("survey.db");
    ASSERT_TRUE(doctest_template::WriteTemplate(path));
    {
        Rux::Shell::CControllerApp app;
        app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestComputationPagesReopen", 2, 1);
        auto frame = std::make_unique<Rux::Shell::CMainFrame>(app);
        ASSERT_TRUE(frame->Create(app.Document()));
        Rux::App::CControllerDoc& doc = app.Document();
        ASSERT_TRUE(doc.OnOpenDocument(path, Rux::App::sOpenOptions{Rux::App::RunModeOnline, false, false}));
        // The filter must come from the template itself; otherwise the edit below would have no
        // record to change.
        ASSERT_NE(doc.ComputationLists().PositionFilters().Find(1, 1), nullptr);
        doc.RunState().SetStarted(true);
        bool reached = false;
        frame->ComputationSetup()->m_runModal = [&](CDiaAdjustmentSetup& d) {
            CAdjustmentProperty* host = d.Property();
            host->SetViewFilter(752);
            host->ShowObjectPages(d.Copies().objects.FindById(1), 1);
            if (auto* filter = ShowTab<CPageObjectFilter>(host->GetContent()))
            {
                reached = true;
                filter->GridAt(CPageObjectFilter::kGeneral).SelectComboItemData(1, 1, 3);
                filter->OnEndEdit(CPageObjectFilter::kGeneral, 1, 1);
                d.OkButton()->click();
            }
            else
                d.OnCancel();
            return d.result();
        };
        ASSERT_TRUE(frame->RunCommand(33009));
        ASSERT_TRUE(reached);
        // Checking the document before saving tells a failed OK apart from a value lost in saving
        // or loading.
        EXPECT_EQ(doc.ComputationLists().PositionFilters().Find(1, 1)->dynamicModel, 3);
        ASSERT_TRUE(doc.SaveDatabase(path));
        frame.reset();
    }
    // The first application and its document are gone by now, so the value 3 can only come from
    // the database file.
    Rux::App::CControllerDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path, Rux::App::sOpenOptions{Rux::App::RunModeReplay, false, false}));
    ASSERT_NE(reopened.ComputationLists().PositionFilters().Find(1, 1), nullptr);
    EXPECT_EQ(reopened.ComputationLists().PositionFilters().Find(1, 1)->dynamicModel, 3);
    Rux::SetMessageBoxService(nullptr);
}

// A template with a tide gauge: a gauge strategy added on the vessel's tide
// page (through its add menu when there is one) is applied, saved with the
// database and still listed by the vessel after the next open.
TEST(ComputationObjectPages, AnAddedTideStrategySurvivesSavingAndReopening)
{
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
    doctest_fixture::ScratchDir dir;
    const std::string path = dir.File("survey.db");
    doctest_template::sTemplateOptions options;
    options.extra = [](CHdrList& header, CSysDefList& systems, CDbSettingsBlocks&) {
        doctest_template::AddTemplateSystem(systems, 3, 22, doctest_template::kGnssSerialDriver, "Tide Gauge");
        // The observation is written as raw bytes. The buffer has the size the header gives for
        // this record and starts at zero, so fields not copied below are 0; the last copy ends at
        // byte 48, which the record must hold.
        std::vector<BYTE> obs(size_t(GetHdrRecordSize(HdrId::Observation_iH52nn)), 0);
        const int32_t type = 59, number = 2, node = 1, system = 3;
        std::memcpy(&obs[0], &type, 4);
        std::memcpy(&obs[4], &number, 4);
        // Only the 13 characters are copied, to bytes 8 to 20; the terminating zero comes from the
        // zero-filled buffer. A longer name must end before the field at byte 28.
        std::memcpy(&obs[8], "Harbour Gauge", 13);
        std::memcpy(&obs[28], &node, 4);
        std::memcpy(&obs[44], &system, 4);
        doctest_template::PutTemplateRecord(header, HdrId::Observation_iH52nn, obs);
    };
    ASSERT_TRUE(doctest_template::WriteTemplate(path, options));
    int added = 0;
    {
        Rux::Shell::CControllerApp app;
        app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestComputationPagesTide", 2, 1);
        auto frame = std::make_unique<Rux::Shell::CMainFrame>(app);
        ASSERT_TRUE(frame->Create(app.Document()));
        Rux::App::CControllerDoc& doc = app.Document();
        ASSERT_TRUE(doc.OnOpenDocument(path, Rux::App::sOpenOptions{Rux::App::RunModeOnline, false, false}));
        doc.RunState().SetStarted(true);
        frame->ComputationSetup()->m_runModal = [&](CDiaAdjustmentSetup& d) {
            CAdjustmentProperty* host = d.Property();
            host->SetViewFilter(752);
            host->ShowObjectPages(d.Copies().objects.FindById(1), 1);
            auto* tide = ShowTab<CPageObjectTide>(host->GetContent());
            if (!tide)
            {
                d.OnCancel();
                return d.result();
            }
            // Whatever the menu offers, the new gauge strategy is taken.
            tide->SetMenuChooser([](const std::vector<sTideAddMenuEntry>& entries, int) {
                // The chooser answers with the index of an entry, or -1 when none fits. Both tests
                // are needed, because an entry of the gauge kind that is not new does not count.
                for (size_t k = 0; k < entries.size(); ++k)
                    if (entries[k].isNew && entries[k].value == Rux::Tides::kTideStrategyGauge)
                        return int(k);
                return -1;
            });
            tide->SelectPriorityRow(1);
            tide->OnAdd();
            // The id is taken only from a gauge strategy, so if the page shows another kind, added
            // stays 0 and the test stops after the command.
            if (tide->Strategy().GetType() == Rux::Tides::kTideStrategyGauge)
                added = tide->Strategy().GetId();
            // Source rows start at 1, so the loop includes the count itself. With two sources, row
            // 1 is ticked and row 2 is cleared, which leaves the strategy with the first source
            // alone.
            for (int r = 1; r <= tide->Sources().GetRowCount(); ++r)
                if (auto* check = dynamic_cast<CGridCellCheck*>(tide->SourcesGrid().GetCell(r, 0)))
                    check->SetCheck(r == 1);
            tide->OnSourcesEndEdit(1);
            d.OkButton()->click();
            return d.result();
        };
        ASSERT_TRUE(frame->RunCommand(33009));
        ASSERT_NE(added, 0);
        const sObjDef* vessel = doc.Template().objects.FindById(1);
        ASSERT_NE(vessel, nullptr);
        // The whole priority list is searched, so the test does not depend on which slot the new
        // strategy took.
        EXPECT_NE(std::find(std::begin(vessel->tidePriority), std::end(vessel->tidePriority), added),
                  std::end(vessel->tidePriority));
        ASSERT_TRUE(doc.SaveDatabase(path));
        frame.reset();
    }
    Rux::App::CControllerDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path, Rux::App::sOpenOptions{Rux::App::RunModeReplay, false, false}));
    const auto* strategy = reopened.ComputationLists().Tides().find_strategy_by_id(uint32_t(added));
    ASSERT_NE(strategy, nullptr);
    EXPECT_EQ(strategy->get_type(), Rux::Tides::kTideStrategyGauge);
    const sObjDef* vessel = reopened.Template().objects.FindById(1);
    ASSERT_NE(vessel, nullptr);
    EXPECT_NE(std::find(std::begin(vessel->tidePriority), std::end(vessel->tidePriority), added),
              std::end(vessel->tidePriority));
    Rux::SetMessageBoxService(nullptr);
}
