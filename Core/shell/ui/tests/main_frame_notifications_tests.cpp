// Notifications through the real main frame: each drives its document call,
// and the frame-kept settings come back on the next start.
#include "Core/shell/ui/MainFrame.h"
#include "Core/app/tests/doc_access.h"
#include "Core/worker/WorkerRequest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdlib.h>

#include <QApplication>

#include "Core/app/ControllerDoc.h"
#include "Core/shell/ControllerApp.h"
#include "Core/shell/ui/FrameSettings.h"
#include "libraries/ui/base/GridRows.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/FixDef.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Registry.h"

namespace
{
using namespace Rux::Shell;
using Rux::App::CControllerDoc;
using Rux::Worker::eFrameNotification;

class MainFrameNotificationsTest : public ::testing::Test
{
public:
    static constexpr const char* kProjectName = "NotificationsProject";

protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ruxmainframeXXXXXX").string();
        m_dir = mkdtemp(tmpl.data());
        // A settings store and a project of the test's own: what another
        // test of the process left (its project, what it stored under that
        // project's name) is not read back here.
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (m_dir / "user.db").string());
        m_foldersBefore = Rux::GetProjectFolders();
        Rux::SetProjectFolders(std::make_shared<Rux::FixedProjectFolders>(CString((m_dir / kProjectName).c_str())));
        app.m_programRegistry = std::make_unique<CRUXRegistry>("Controller", 2, 1);
        frame = std::make_unique<CMainFrame>(app);
        ASSERT_TRUE(frame->Create(doc));
    }
    void TearDown() override
    {
        frame.reset();
        app.m_programRegistry.reset();
        Rux::SetProjectFolders(m_foldersBefore);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::filesystem::path m_dir;
    std::shared_ptr<Rux::IProjectFolders> m_foldersBefore;
    CControllerApp app;
    CControllerDoc doc;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameNotificationsTest, RunStateFollowsTheWorker)
{
    doc.SetRunMode(Rux::App::RunModeReplay);
    frame->OnWorkerNotification(eFrameNotification::CycleStarted);
    EXPECT_TRUE(DocAccess::started(doc));
    frame->OnWorkerNotification(eFrameNotification::PlayingStarted);
    EXPECT_TRUE(frame->IsTimerRunning(eFrameNotification::Blink));
    frame->OnWorkerNotification(eFrameNotification::Blink);
    EXPECT_EQ(frame->RecordingBitmap(), kIndicatorOn);
    EXPECT_EQ(frame->StatusBar()->GetBitmap(), kIndicatorOn);
    frame->OnWorkerNotification(eFrameNotification::Paused);
    EXPECT_FALSE(frame->IsTimerRunning(eFrameNotification::Blink)); // replay pauses stop the blinking
    frame->OnWorkerNotification(eFrameNotification::LoopEnded);
    EXPECT_FALSE(DocAccess::started(doc));
}

// The recording, playing and paused flags are written by the worker alone,
// before it posts: a notice the frame handles late shows the run state and
// leaves the flags as the worker's later commands set them.
TEST_F(MainFrameNotificationsTest, LateNoticesLeaveTheWorkersRunStateAlone)
{
    struct Case
    {
        const char* what;
        int runMode;
        eFrameNotification note;
        bool recording, playing, paused;
    };
    const Case cases[] = {
        {"recording, then paused", Rux::App::RunModeOnline, eFrameNotification::RecordingStarted, false, false, true},
        {"recording, then stopped", Rux::App::RunModeOnline, eFrameNotification::RecordingStarted, false, false, false},
        {"paused, then recording again", Rux::App::RunModeOnline, eFrameNotification::Paused, true, false, false},
        {"stopped, then recording again", Rux::App::RunModeOnline, eFrameNotification::Stopped, true, false, false},
        {"playing, then paused", Rux::App::RunModeReplay, eFrameNotification::PlayingStarted, false, false, true},
        {"stopped, then playing again", Rux::App::RunModeReplay, eFrameNotification::Stopped, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        doc.SetRunMode(c.runMode);
        doc.RunState().SetRecording(c.recording);
        doc.RunState().SetPlaying(c.playing);
        doc.RunState().SetPaused(c.paused);
        frame->OnWorkerNotification(c.note);
        EXPECT_EQ(doc.RunState().IsRecording(), c.recording);
        EXPECT_EQ(doc.RunState().IsPlaying(), c.playing);
        EXPECT_EQ(doc.RunState().IsPaused(), c.paused);
    }
}

TEST_F(MainFrameNotificationsTest, DocumentCallsAndQueuedEntries)
{
    // The recording's files go to the automatic transfer.
    doc.Storage().SetStoragePath("/data/run.db");
    doc.Session().AutoSurvey.Backup.AddPendingFile("/stale", 1);
    frame->OnWorkerNotification(eFrameNotification::RecordingStarted);
    ASSERT_EQ(doc.Session().AutoSurvey.Backup.GetPendingCount(), 1u);
    EXPECT_EQ(doc.Session().AutoSurvey.Backup.PopPendingFile().first.str(), "/data/run.db");

    // A wing line the worker moved is passed on to the modules; nothing was
    // confirmed, so the settings are not kept for it (that waits for the close).
    doc.RunState().TakeRequests();
    int kept = 0;
    doc.RunState().SetSettingsKeeper([&kept] { ++kept; });
    frame->OnWorkerNotification(eFrameNotification::WingLines);
    EXPECT_EQ(doc.RunState().TakeRequests(), WorkerRequest::StorageAndSession);
    EXPECT_EQ(kept, 0);
    doc.RunState().RequestWorker(WorkerRequest::StorageAndSession);
    EXPECT_EQ(kept, 1) << "a confirmation is kept";
    doc.RunState().SetSettingsKeeper({});
    doc.RunState().TakeRequests();

    // A line selection whose file is missing changes nothing but still asks
    // for the session when its database kind says so.
    sLineSelectionRecord record{};
    std::snprintf(record.path, sizeof record.path, "%s", (m_dir / "missing.db").string().c_str());
    record.databaseKind = 2;
    record.lineNumber = 1;
    std::vector<uint8_t> payload(sizeof record);
    std::memcpy(payload.data(), &record, sizeof record);
    doc.RunState().FrameNotifications().Push({eFrameNotification::LineSelection, 0, payload});
    frame->OnWorkerNotification(eFrameNotification::LineSelection);
    EXPECT_EQ(doc.RunState().TakeRequests(), WorkerRequest::StorageAndSession);
    EXPECT_EQ(doc.RunState().FrameNotifications().Size(), 0u);

    // The driver-control archive reaches its hook under the document mutex.
    std::vector<std::vector<uint8_t>> applied;
    frame->m_notificationHooks.remoteDriverControl = [&](const std::vector<uint8_t>& a) { applied.push_back(a); };
    doc.RunState().FrameNotifications().Push({eFrameNotification::RemoteDriverControl, 0, {7, 8}});
    frame->OnWorkerNotification(eFrameNotification::RemoteDriverControl);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0], (std::vector<uint8_t>{7, 8}));
    EXPECT_TRUE(doc.Mutex().Holder().empty());

    // Views hear the hints.
    std::vector<int> hints;
    frame->m_notificationHooks.updateViews = [&](int hint) { hints.push_back(hint); };
    frame->OnWorkerNotification(eFrameNotification::Fix);
    frame->OnWorkerNotification(eFrameNotification::StartReplay);
    EXPECT_EQ(hints, (std::vector<int>{100, 160}));

    // The display manager's end refills the frame's display-set choice.
    std::string filledActive = "none";
    DocAccess::fillDisplaySetCombo(doc) = [&](const std::string&, const std::string& active) { filledActive = active; };
    frame->OnWorkerNotification(eFrameNotification::DisplayManagerClosed);
    EXPECT_EQ(filledActive, "");
}

TEST_F(MainFrameNotificationsTest, UiCommandRunsOnce)
{
    int runs = 0;
    DocAccess::notificationArgument(doc) = 0;
    frame->Router().Add(57999, [&runs]() { ++runs; });
    doc.RunState().FrameNotifications().Push({eFrameNotification::UiCommand, 57999, {}});
    frame->OnWorkerNotification(eFrameNotification::UiCommand);
    frame->OnWorkerNotification(eFrameNotification::UiCommand);
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainFrameNotificationsTest, FrameSettingsComeBackOnTheNextStart)
{
    DocAccess::beepFrequency(doc) = 1234;
    DocAccess::displaySets(doc).enableFreeze = true;
    frame->LoadSettings();
    EXPECT_EQ(DocAccess::beepFrequency(doc), 1000); // the stored default replaces it
    DocAccess::beepFrequency(doc) = 777;
    DocAccess::displaySets(doc).enableFreeze = true;
    frame->m_svpMonitorIntervalMs = 3000;
    frame->SaveSettings();

    CControllerDoc next;
    CMainFrame again(app);
    ASSERT_TRUE(again.Create(next));
    again.LoadSettings();
    EXPECT_EQ(next.Settings().BeepFrequency(), 777);
    EXPECT_TRUE(next.Displays().State().enableFreeze);
    EXPECT_EQ(again.m_svpMonitorIntervalMs, 3000u);
}

// The start-up settings end with the fix check: a definition this machine
// cannot use gets the defaults, and online the operator is told.
TEST_F(MainFrameNotificationsTest, StartupSettingsCheckTheFixDefinition)
{
    struct Case
    {
        const char* name;
        int runMode;
        int mode;
        int increment;
        bool portOpens;
        bool reset;
        bool told;
    } cases[] = {
        {"usable, online", Rux::App::RunModeOnline, FIX_MODE_TRIGGER, 1, true, false, false},
        {"trigger port missing, online", Rux::App::RunModeOnline, FIX_MODE_TRIGGER, 1, false, true, true},
        {"increment 0, online", Rux::App::RunModeOnline, FIX_MODE_MANUAL, 0, true, true, true},
        {"increment 0, replay", Rux::App::RunModeReplay, FIX_MODE_MANUAL, 0, true, true, false},
    };
    struct Capture : Rux::IMessageBoxService
    {
        int Show(const Rux::MessageBoxRequest& r) override
        {
            texts.push_back(r.text);
            return IDOK;
        }
        std::vector<std::string> texts;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto boxes = std::make_shared<Capture>();
        Rux::SetMessageBoxService(boxes);
        QLog::SetMessageBoxes(true, false);
        const int level = QLog::SetLevel(3);
        doc.SetRunMode(c.runMode);
        DocAccess::comPortProbe(doc) = [&](int port) { return port == 4 && c.portOpens; };
        // The session the start brings, as the last run kept it for the project.
        CSession stored;
        stored.FixDef.m_nMode = c.mode;
        stored.FixDef.m_nPortNumber = 4;
        stored.FixDef.m_nIncrement = c.increment;
        SaveProjectSession(stored, kProjectName, "", c.runMode == Rux::App::RunModeOnline);
        frame->LoadSettings();
        QLog::SetLevel(level);
        QLog::SetMessageBoxes(false, false);
        Rux::SetMessageBoxService(nullptr);
        EXPECT_EQ(doc.Session().FixDef.m_nMode, c.reset ? FIX_MODE_TIME : c.mode);
        EXPECT_EQ(doc.Session().FixDef.m_nIncrement, c.reset ? 1 : c.increment);
        bool told = false;
        for (const std::string& text : boxes->texts)
            told = told || text.find("Invalid fix settings detected.") != std::string::npos;
        EXPECT_EQ(told, c.told);
    }
}
} // namespace

namespace
{
// A driver-control archive of one command with one int32 parameter, as a
// 32-bit remote-control module writes it.
std::vector<uint8_t> FrameDriverControlArchive(int32_t cmd, uint32_t sid, uint32_t ssid, int32_t value)
{
    std::vector<uint8_t> b;
    auto raw = [&b](const void* p, size_t n) {
        const auto* c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + n);
    };
    auto u32 = [&raw](uint32_t v) { raw(&v, 4); };
    auto classInfo = [&](bool tracked) {
        b.push_back(tracked ? 1 : 0);
        u32(0);
    };
    u32(22);
    raw("serialization::archive", 22);
    for (uint8_t v : {18, 0, 4, 4, 4, 8})
        b.push_back(v);
    u32(1);
    classInfo(false); // the vector of commands
    u32(1);
    u32(0);
    classInfo(false); // the command
    u32(static_cast<uint32_t>(cmd));
    u32(sid);
    u32(ssid);
    classInfo(false); // its parameters
    u32(1);
    u32(0);
    classInfo(true); // the variant, tracked
    u32(0);          // object id
    u32(0);          // int32
    u32(static_cast<uint32_t>(value));
    b.resize(Rux::App::kRemoteCommandPayloadSize);
    return b;
}
} // namespace

TEST_F(MainFrameNotificationsTest, RemoteDriverControlAndAnchorCommandsReachTheDocument)
{
    Rux::App::sDeviceControlEntry device;
    device.deviceId = 30;
    device.systemIds = {3};
    auto gain = std::make_unique<QGridRowInt>();
    gain->m_strId = "1|3|0";
    gain->m_nMin = 1;
    gain->m_nMax = 10;
    gain->m_nValue = 5;
    device.rows.Add(std::move(gain));
    doc.Devices().Entries().entries.push_back(device);
    doc.RunState().TakeRequests();

    doc.RunState().FrameNotifications().Push(
        {eFrameNotification::RemoteDriverControl, 0, FrameDriverControlArchive(1, 3, 0, 7)});
    frame->OnWorkerNotification(eFrameNotification::RemoteDriverControl);
    ASSERT_EQ(doc.Devices().Entries().entries[0].pending.GetCount(), 1);
    EXPECT_EQ(static_cast<QGridRowInt*>(doc.Devices().Entries().entries[0].pending.GetAt(0))->m_nValue, 7);
    EXPECT_EQ(doc.RunState().TakeRequests() & WorkerRequest::NewDeviceSettings, WorkerRequest::NewDeviceSettings);
    EXPECT_TRUE(doc.Mutex().Holder().empty());
    // An archive that does not decode changes nothing.
    doc.RunState().FrameNotifications().Push(
        {eFrameNotification::RemoteDriverControl, 0, std::vector<uint8_t>(464, 'x')});
    frame->OnWorkerNotification(eFrameNotification::RemoteDriverControl);
    EXPECT_EQ(doc.RunState().TakeRequests(), WorkerRequest::None);
    EXPECT_TRUE(doc.Mutex().Holder().empty());

    // An anchor command from the queue sets the anchor's planned location and
    // lists the event (an anchor of no rig is free).
    sAnchorDef anchor{};
    std::strcpy(anchor.name, "A1");
    anchor.anchorId = 1;
    DocAccess::anchors(doc).anchor_defs.AddTail(anchor);
    Rux::App::sAnchorCommand command{};
    command.kind = 1;
    command.anchorId = 1;
    command.easting = 500100.5;
    command.northing = 6000200.25;
    std::vector<uint8_t> payload(Rux::App::kRemoteCommandPayloadSize);
    std::memcpy(payload.data(), &command, sizeof command);
    doc.RunState().FrameNotifications().Push({eFrameNotification::AnchorCommand, 0, payload});
    frame->OnWorkerNotification(eFrameNotification::AnchorCommand);
    EXPECT_EQ(Rux::Anchor::PlannedEasting(*DocAccess::anchors(doc).anchor_defs.FindById(1)), 500100.5);
    EXPECT_EQ(Rux::Anchor::PlannedNorthing(*DocAccess::anchors(doc).anchor_defs.FindById(1)), 6000200.25);
    ASSERT_EQ(DocAccess::operations(doc).anchorHandlingTexts.size(), 1u);
    EXPECT_NE(DocAccess::operations(doc).anchorHandlingTexts[0].find("[ID1] Anchor A1 is free. No winch node"),
              std::string::npos);
    EXPECT_EQ(doc.RunState().TakeRequests(), WorkerRequest::AnchorSettings);
}
