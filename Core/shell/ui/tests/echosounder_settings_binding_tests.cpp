// The echosounder settings dialog in the main window: command 32924 opens
// it on the document's sounding systems, one at a time; Apply hands the
// edited definitions to the document, which asks the worker to pass them
// on; a new echosounder list of the document and a remote driver-control
// command reach the open dialog; closing it lets the document forget it.
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/doc_template.h"
#include "Core/app/tests/ed50_template.h"
#include "Core/app/LegacyDatum.h"
#include "Core/setup/echosounder/ui/DiaEchoSounderSettings.h"
#include "Core/setup/echosounder/ui/PageEchoSounderControl.h"
#include "Core/setup/echosounder/ui/PageEchoSounderSettings.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/EchosounderSettingsHost.h"
#include "Core/setup/computation/ui/PageSystemSSS.h"
#include "Core/setup/computation/ui/PageSystemSinglebeam.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/drivers/SideScanDevice.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "Core/shell/ui/MainFrame.h"
#include "libraries/ui/PropertyCtrl.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "platform/kits/grid/GridCtrl.h"
#include "libraries/ui/base/GridRows.h"
#include "Core/worker/DocumentMutex.h"
#include "platform/win32/MessageBox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

using Rux::Worker::WorkerRequest;

namespace
{
const auto* g_esHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
using Rux::App::CControllerDocTestAccess;

void AddSystem(CSysDefList& list, int id, int type, const char* name)
{
    auto s = CSysDefList::NewRecord();
    std::memset(static_cast<void*>(s.get()), 0, sizeof(sSysDef));
    s->id = id;
    s->type = type;
    std::strncpy(s->name, name, sizeof(s->name) - 1);
    list.AddTail(s.release());
}

void AddDefinition(CEsDtmDefList& list, int systemId, double maxDepth)
{
    auto d = CEsDtmDefList::NewRecord();
    std::memset(d->bytes, 0, sizeof d->bytes);
    d->systemId = systemId;
    d->maxDepth = maxDepth;
    list.AddTail(d.release());
}

// Multibeam 2 with its definitions and a controllable device (40) serving it.
void AddMultibeamWithDevice(Rux::App::CControllerDoc& doc)
{
    AddSystem(CControllerDocTestAccess::systems(doc), 2, 20, "Multibeam");
    AddDefinition(CControllerDocTestAccess::esDtm(doc), 2, 100.0);
    AddDefinition(CControllerDocTestAccess::esList(doc), 2, 100.0);
    auto& device = doc.Devices().Entries();
    device.entries.resize(1);
    device.entries[0].deviceId = 40;
    device.entries[0].systemIds = {2};
}
} // namespace

TEST(EchosounderSettingsBinding, CommandOpensTheDialogAndApplyReachesTheDocument)
{
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
    Rux::Shell::CControllerApp app;
    app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestEchosounder", 2, 1);
    Rux::Shell::CMainFrame frame(app);
    ASSERT_TRUE(frame.Create(app.Document()));
    Rux::App::CControllerDoc& doc = app.Document();
    AddMultibeamWithDevice(doc);
    auto& device = doc.Devices().Entries();
    auto gain = std::make_unique<QGridRowInt>();
    gain->m_strId = Rux::RemoteDriverControl::MakeSettingKey(5, 40, 0).c_str();
    gain->m_nMin = 0;
    gain->m_nMax = 10;
    gain->SetValueInt(3);
    device.entries[0].rows.Add(std::move(gain));

    // Offered only while running with echosounder entries.
    EXPECT_FALSE(frame.RunCommand(32924));
    doc.RunState().SetStarted(true);
    ASSERT_TRUE(frame.RunCommand(32924));
    auto* host = frame.findChild<Rux::Shell::CEchosounderSettingsHost*>();
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->IsOpen());
    Rux::Echosounder::ui::CDiaEchoSounderSettings* dialog = host->Dialog();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(doc.EchosounderLists().IsEchosounderSettingsOpen());
    EXPECT_TRUE(frame.CommandState().echosounderWindowOpen);
    EXPECT_EQ(dialog->Bar()->GetItemCount(0), 1);
    EXPECT_EQ(dialog->Bar()->GetItemId(0, 0), 2);
    frame.RunCommand(32924);
    EXPECT_EQ(host->Dialog(), dialog);

    // A page edits the working copy and reports it; Apply hands it over.
    doc.RunState().TakeRequests();
    dialog->Working().esDtm.FindById(2)->maxDepth = 250.0;
    dialog->SetModified(Rux::Echosounder::kChangedSettings, true);
    dialog->ApplyButton()->click();
    EXPECT_EQ(doc.EchosounderLists().EchosounderDefinitions().FindById(2)->maxDepth, 250.0);
    EXPECT_NE(doc.RunState().TakeRequests() & WorkerRequest::Echosounders, WorkerRequest::None);

    // The document's new list after an open or a storage check.
    CEsDtmDefList reread;
    AddDefinition(reread, 2, 75.0);
    app.LegacyDatum().RefreshEchosounderDialog(reread);
    EXPECT_EQ(dialog->Working().esDtm.FindById(2)->maxDepth, 75.0);

    // A remote driver-control command reaches the open dialog's devices
    // and shows on its device-control page, read-only until the device reports.
    CEmbeddedPropertySheet* sheet = dialog->Sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->tabText(sheet->count() - 1), "Device Control");
    sheet->setCurrentIndex(sheet->count() - 1);
    auto* controlPage = dynamic_cast<Rux::Echosounder::ui::CPageEchoSounderControl*>(sheet->currentWidget());
    ASSERT_NE(controlPage, nullptr);
    EXPECT_EQ(controlPage->Grid()->GetItemText(0, 1), "3");
    Rux::RemoteDriverControl::Command command;
    command.CMD = 5;
    command.SID = 40;
    command.SSID = 0;
    command.parameters = {int32_t(8)};
    doc.Devices().OnRemoteDriverCommands({command});
    const QGridRowBase* shown = dialog->Working().devices.entries.at(0).rows.FindById(
        Rux::RemoteDriverControl::MakeSettingKey(5, 40, 0).c_str());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetValueText(), CString("8"));
    EXPECT_EQ(controlPage->Grid()->GetItemText(0, 1), "8");
    EXPECT_TRUE(controlPage->IsLocked());

    // The multibeam's settings page reads the document's multibeam module and
    // polygon limit at each activation, and its edits reach the document on Apply.
    CControllerDocTestAccess::registry(doc).areaBlockingMaxPolygonSection = 7;
    CControllerDocTestAccess::multibeamVariant(doc) = 2;
    const Rux::Echosounder::sProcessingContext context = host->ProcessingContext(*doc.Template().systems.FindById(2));
    EXPECT_EQ(context.polygonSectionLimit, 7);
    EXPECT_TRUE(context.olderMultibeamModule);
    EXPECT_TRUE(context.hasSession);
    ASSERT_EQ(sheet->tabText(0), "Settings");
    sheet->setCurrentIndex(0);
    auto* settingsPage = dynamic_cast<Rux::Echosounder::ui::CPageEchoSounderSettings*>(sheet->currentWidget());
    ASSERT_NE(settingsPage, nullptr);
    using Page = Rux::Echosounder::CEchoSounderSettingsPage;
    settingsPage->OnSetActive();
    const auto& methods = settingsPage->Rules().Grid(Page::Despike).At(0, 1).options;
    EXPECT_EQ(methods.size(), 4u); // the older module has no fifth method
    CGridCtrl* flags = settingsPage->GridCtrl(Page::FlagData);
    ASSERT_EQ(flags->GetItemText(1, 0), "Depth outside");
    ASSERT_TRUE(flags->EditCell(1, 0, QChar(' ')));
    dialog->ApplyButton()->click();
    EXPECT_NE(doc.EchosounderLists().EchosounderDefinitions().FindById(2)->options &
                  Rux::Echosounder::ProcessingOption::Depth,
              0);

    // Closing: the document forgets the dialog; the next command makes a new one.
    dialog->OnCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(host->IsOpen());
    EXPECT_FALSE(doc.EchosounderLists().IsEchosounderSettingsOpen());
    EXPECT_EQ(CControllerDocTestAccess::echosounderDialog(doc), nullptr);
    Rux::SetMessageBoxService(nullptr);
}

// The dialog opened while the worker holds the document lock waits for it:
// held briefly, the device-control page is there; held past the time-out,
// the operator is told why the dialog has no devices.
TEST(EchosounderSettingsBinding, OpeningWaitsForTheWorkersLock)
{
    struct Case
    {
        std::chrono::milliseconds held;
        bool devicePage;
    };
    const Case cases[] = {
        {std::chrono::milliseconds(300), true},
        {Rux::App::CDocumentMutex::kWaitLimit + std::chrono::milliseconds(400), false},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> boxes;
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>(
            [&](const Rux::MessageBoxRequest& r) { boxes.push_back(r.text); }));
        Rux::Shell::CControllerApp app;
        app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestEchosounderLock", 2, 1);
        Rux::Shell::CMainFrame frame(app);
        ASSERT_TRUE(frame.Create(app.Document()));
        Rux::App::CControllerDoc& doc = app.Document();
        AddMultibeamWithDevice(doc);
        doc.RunState().SetStarted(true);

        // The command is offered only while the lock is free; the dialog it
        // opens is then opened while the worker has taken the lock.
        auto* host = frame.findChild<Rux::Shell::CEchosounderSettingsHost*>();
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(frame.CommandState().running);
        std::promise<void> taken;
        std::thread worker([&] {
            Rux::App::CDocumentLock lock(doc.Mutex(), false);
            taken.set_value();
            std::this_thread::sleep_for(c.held);
        });
        taken.get_future().wait();
        host->Open(-1);
        worker.join();
        ASSERT_TRUE(host->IsOpen());
        CEmbeddedPropertySheet* sheet = host->Dialog()->Sheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->tabText(sheet->count() - 1) == "Device Control", c.devicePage) << c.held.count();
        EXPECT_EQ(boxes, c.devicePage ? std::vector<std::string>{}
                                      : std::vector<std::string>{Rux::App::CDocumentMutex::kBusyText})
            << c.held.count();
        host->Dialog()->OnCancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Rux::SetMessageBoxService(nullptr);
    }
}

// On a survey opened from its database, the document's own definition of
// the multibeam (made at the open: depth window 2 to 20) is what the
// settings page shows, and a window switched on there reaches the
// document's definitions and the worker's request on Apply.
TEST(EchosounderSettingsBinding, SettingsPageOnAnOpenedSurvey)
{
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
    const std::string database = shell_test::PrivateHome::Dir() + "/multibeam.db";
    doctest_template::sTemplateOptions survey;
    survey.extra = [](CHdrList&, CSysDefList& systems, CDbSettingsBlocks&) {
        doctest_template::AddTemplateSystem(systems, 9, 20, 0, "Multibeam");
    };
    ASSERT_TRUE(doctest_template::WriteTemplate(database, survey));
    Rux::Shell::CControllerApp app;
    app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestEchosounderOpen", 2, 1);
    Rux::Shell::CMainFrame frame(app);
    ASSERT_TRUE(frame.Create(app.Document()));
    Rux::App::CControllerDoc& doc = app.Document();
    ASSERT_TRUE(doc.OnOpenDocument(database, Rux::App::sOpenOptions{Rux::App::RunModeNone, false, false}));
    ASSERT_NE(doc.EchosounderLists().EchosounderDefinitions().FindById(9), nullptr);
    doc.RunState().SetStarted(true);
    ASSERT_TRUE(frame.RunCommand(32924));
    auto* host = frame.findChild<Rux::Shell::CEchosounderSettingsHost*>();
    ASSERT_NE(host, nullptr);
    Rux::Echosounder::ui::CDiaEchoSounderSettings* dialog = host->Dialog();
    ASSERT_NE(dialog, nullptr);
    CEmbeddedPropertySheet* sheet = dialog->Sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->tabText(0), "Settings");
    sheet->setCurrentIndex(0);
    auto* page = dynamic_cast<Rux::Echosounder::ui::CPageEchoSounderSettings*>(sheet->currentWidget());
    ASSERT_NE(page, nullptr);
    using Page = Rux::Echosounder::CEchoSounderSettingsPage;
    CGridCtrl* flags = page->GridCtrl(Page::FlagData);
    ASSERT_GE(flags->GetRowCount(), 2);
    EXPECT_EQ(flags->GetItemText(1, 0), "Depth outside");
    EXPECT_EQ(flags->GetItemText(1, 1), "2.00");
    EXPECT_EQ(flags->GetItemText(1, 2), "20.00");
    EXPECT_TRUE(flags->GetCell(1, 1)->IsReadOnly()); // the window is off in a new definition

    doc.RunState().TakeRequests();
    ASSERT_TRUE(flags->EditCell(1, 0, QChar(' ')));
    EXPECT_FALSE(flags->GetCell(1, 1)->IsReadOnly());
    dialog->ApplyButton()->click();
    EXPECT_NE(doc.EchosounderLists().EchosounderDefinitions().FindById(9)->options &
                  Rux::Echosounder::ProcessingOption::Depth,
              0);
    EXPECT_NE(doc.RunState().TakeRequests() & WorkerRequest::Echosounders, WorkerRequest::None);
    dialog->OnCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    doc.OnCloseDocument();
    Rux::SetMessageBoxService(nullptr);
}

// A side-scan sonar's tab in the running program is the computation
// setup's side-scan page over the dialog's working snippet settings: an
// edit enables Apply, and Apply hands it to the document.
TEST(EchosounderSettingsBinding, SidescanPageEditsReachTheDocument)
{
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
    const std::string database = shell_test::PrivateHome::Dir() + "/sidescan.db";
    doctest_template::sTemplateOptions survey;
    survey.extra = [](CHdrList& header, CSysDefList& systems, CDbSettingsBlocks&) {
        doctest_template::AddTemplateSystem(systems, 9, 27, 0, "Sonar");
        std::vector<BYTE> device(40, 0);
        const int32_t id = 9;
        std::memcpy(device.data(), &id, 4);
        doctest_template::PutTemplateRecord(header, kHdrSideScanDevice, device);
    };
    ASSERT_TRUE(doctest_template::WriteTemplate(database, survey));
    Rux::Shell::CControllerApp app;
    app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestEchosounderSidescan", 2, 1);
    Rux::Shell::CMainFrame frame(app);
    ASSERT_TRUE(frame.Create(app.Document()));
    Rux::App::CControllerDoc& doc = app.Document();
    ASSERT_TRUE(doc.OnOpenDocument(database, Rux::App::sOpenOptions{Rux::App::RunModeNone, false, false}));
    doc.RunState().SetStarted(true);
    ASSERT_TRUE(frame.RunCommand(32924));
    auto* host = frame.findChild<Rux::Shell::CEchosounderSettingsHost*>();
    ASSERT_NE(host, nullptr);
    Rux::Echosounder::ui::CDiaEchoSounderSettings* dialog = host->Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->ShowSystemPages(9));
    CEmbeddedPropertySheet* sheet = dialog->Sheet();
    ASSERT_NE(sheet, nullptr);
    auto* page = dynamic_cast<Rux::ComputationSetup::CPageSystemSSS*>(sheet->widget(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(sheet->tabText(0).toStdString(),
              Rux::Echosounder::ui::CEchosounderPageFactory::Title(Rux::Echosounder::ePage::Sidescan));
    using Page = Rux::ComputationSetup::CPageSystemSSS;
    QGridCtrl& g = page->ChannelGrid();
    const int row = page->RowOf(g, Page::kRowFootprints);
    ASSERT_GE(row, 0);
    EXPECT_FALSE(dialog->ApplyButton()->isEnabled());
    g.SetItemText(row, 1, QStringLiteral("5000"));
    g.GetCell(row, 1)->SetState(g.GetCell(row, 1)->GetState() | GVIS_MODIFIED);
    g.NotifyEndEdit(row, 1, 0);
    EXPECT_TRUE(dialog->ApplyButton()->isEnabled());
    dialog->ApplyButton()->click();
    int footprints = 0;
    for (int i = 0; i < doc.EchosounderLists().SnippetSettings().GetSize(); ++i)
        if (doc.EchosounderLists().SnippetSettings().GetAt(i).m_nSystemId == 9)
            footprints = doc.EchosounderLists().SnippetSettings().GetAt(i).m_nFootprintCount;
    EXPECT_EQ(footprints, 2000);
    dialog->OnCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    doc.OnCloseDocument();
    Rux::SetMessageBoxService(nullptr);
}

// A single-beam echosounder's first tab in the running program is the
// computation setup's single-beam page over the dialog's working
// definitions, the quick-blocking page the second: a depth window switched
// on enables Apply, and Apply hands it to the document.
TEST(EchosounderSettingsBinding, SinglebeamPageEditsReachTheDocument)
{
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const Rux::MessageBoxRequest&) {}));
    const std::string database = shell_test::PrivateHome::Dir() + "/singlebeam.db";
    doctest_template::sTemplateOptions survey;
    survey.extra = [](CHdrList&, CSysDefList& systems, CDbSettingsBlocks&) {
        doctest_template::AddTemplateSystem(systems, 9, 1, 0, "Sounder");
    };
    ASSERT_TRUE(doctest_template::WriteTemplate(database, survey));
    Rux::Shell::CControllerApp app;
    app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameTestEchosounderSinglebeam", 2, 1);
    Rux::Shell::CMainFrame frame(app);
    ASSERT_TRUE(frame.Create(app.Document()));
    Rux::App::CControllerDoc& doc = app.Document();
    ASSERT_TRUE(doc.OnOpenDocument(database, Rux::App::sOpenOptions{Rux::App::RunModeNone, false, false}));
    ASSERT_NE(doc.EchosounderLists().EchosounderDefinitions().FindById(9), nullptr);
    doc.RunState().SetStarted(true);
    ASSERT_TRUE(frame.RunCommand(32924));
    auto* host = frame.findChild<Rux::Shell::CEchosounderSettingsHost*>();
    ASSERT_NE(host, nullptr);
    Rux::Echosounder::ui::CDiaEchoSounderSettings* dialog = host->Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->ShowSystemPages(9));
    CEmbeddedPropertySheet* sheet = dialog->Sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_GE(sheet->GetPageCount(), 2);
    EXPECT_EQ(sheet->tabText(0).toStdString(),
              Rux::Echosounder::ui::CEchosounderPageFactory::Title(Rux::Echosounder::ePage::Singlebeam));
    EXPECT_EQ(sheet->tabText(1), "Quick Blocking");
    auto* page = dynamic_cast<Rux::ComputationSetup::CPageSystemSinglebeam*>(sheet->widget(0));
    ASSERT_NE(page, nullptr);
    using Rules = Rux::ComputationSetup::CPageSystemSinglebeam::Rules;
    CGridCtrl& flags = page->BlockingGrid();
    const int depth = page->RowOf(Rules::FlagData, Rules::RowDepth);
    ASSERT_EQ(depth, 1);
    EXPECT_EQ(flags.GetItemText(depth, 0), "Depth outside");
    EXPECT_FALSE(dialog->ApplyButton()->isEnabled());
    auto* check = dynamic_cast<CGridCellCheck*>(flags.GetCell(depth, 0));
    ASSERT_NE(check, nullptr);
    check->SetCheck(true);
    flags.NotifyEndEdit(depth, 0, 0);
    EXPECT_TRUE(dialog->ApplyButton()->isEnabled());
    dialog->ApplyButton()->click();
    EXPECT_NE(doc.EchosounderLists().EchosounderDefinitions().FindById(9)->options &
                  Rux::Echosounder::ProcessingOption::Depth,
              0);
    dialog->OnCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    doc.OnCloseDocument();
    Rux::SetMessageBoxService(nullptr);
}

// The profile page shows grid positions of the open survey's datum: the host
// hands the page a transform over the datum front end's engine, none before
// a survey with a projection is open.
TEST(EchosounderSettingsBinding, ProfilePageGetsTheSurveyDatumsGrid)
{
    Rux::App::CControllerDoc doc;
    Rux::App::CLegacyDatum datum;
    Rux::Shell::CEchosounderSettingsHost host(doc, nullptr);
    host.SetDatum(&datum);
    EXPECT_EQ(host.PositionTransform(), nullptr);

    CHdrList header;
    ed50_template::AddEd50Utm31(header);
    CSysDefList systems;
    CNodeDefList nodes;
    datum.SetUpLegacyDatum(header, systems, nodes);
    const Rux::Svp::ui::IPositionTransform* transform = host.PositionTransform();
    ASSERT_NE(transform, nullptr);
    // ED50 / UTM 31N (cs2cs +proj=utm +zone=31 +ellps=intl): on the central meridian.
    double easting = 0, northing = 0;
    ASSERT_TRUE(transform->GeographicToGrid(52.3492035038, 3.0, easting, northing));
    EXPECT_NEAR(easting, 500000.0, 1e-3);
    EXPECT_NEAR(northing, 5800000.0, 1e-3);
}
