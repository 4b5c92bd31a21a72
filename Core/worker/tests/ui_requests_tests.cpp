// The user interface's requests as the worker serves them: which settings
// groups each request bit sends again, and the order the senders and the
// requested actions run in.
#include "Core/worker/Worker.h"
#include "Core/worker/WorkerRequest.h"
#include "Core/worker/tests/fake_document.h"

#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using Trace = std::vector<std::string>;

// Each test or table row builds its own bench: a worker on a fake document, with a hook that
// writes down the name of every step it reports. The tests then compare that list with the
// expected one, so both a missing step and a changed order show up. The document is declared
// before the worker and therefore outlives it, which matters because the worker holds a view of
// it.
struct RequestBench
{
    RequestBench()
    {
        worker = std::make_unique<Rux::Worker::CWorker>(doc.View(), Rux::Worker::sModuleConfig{}, nullptr);
        // The hook keeps the address of this bench, so a bench has to stay where it was built and
        // must not be moved.
        worker->Hooks().requestTrace = [this](const char* name) { trace.emplace_back(name); };
        // The events are named after the process: leftovers of an earlier
        // test must not count as a request.
        EXPECT_TRUE(worker->Requests().InitRequestEvents());
        ResetEvent(worker->Requests().CycleEvent()->GetHandle());
        ResetEvent(worker->Requests().CycleReadyEvent()->GetHandle());
        // Taking the requests also clears them, so bits already set in the document cannot slip
        // into the first batch.
        doc.runState.TakeRequests();
    }
    worker_fakes::FakeDocument doc;
    std::unique_ptr<Rux::Worker::CWorker> worker;
    Trace trace;
};

const char* const kSession = "SendSessionSettings";
const char* const kEventing = "UpdateEventingSettingsBuffer";
const char* const kPre = "SendPreProcessorSettings";
const char* const kHeight = "SendDrvHeightAidingSettings";
const char* const kAdjust = "SendAdjustmentSettings";
const char* const kFilter = "SendPositionFilterSettings";
const char* const kSkewer = "SendPositionSkewerSettings";
const char* const kResultOut = "SendDrvResultOutSettings";
const char* const kDbOut = "SendDrvDbOutSettings";
const char* const kIo = "SendDrvIOSettings";
const char* const kMultibeam = "SendMultiBeamerSettings";
const char* const kDisplays = "SendDisplaySettings";
const char* const kTools = "SendCalibrationToolSettings";
const char* const kFix = "SendFixGeneratorSettings";
const char* const kPost = "SendPostProcessorSettings";
const char* const kMonitor = "SendMonitorSettings";
} // namespace

TEST(WorkerRequests, RequestBitsStandForTheirSettingsGroups)
{
    struct Case
    {
        // 64 bits wide because one request sits at bit 33.
        uint64_t request;
        uint32_t settings;
    };
    // Example of a union: 0x2 gives 0x2080 and 0x100 gives 0x10000, together 0x12080. 0x10 and
    // 0x400 both give 0x5010, so asking for both still gives 0x5010. A request with 0 here sends
    // no settings but may still run an action.
    const Case cases[] = {
        {0x1, 0x4F3F0},
        {0x2, 0x2080},
        {0x4, 0x70F0},
        {0x8, 0x80000},
        {0x10, 0x5010},
        {0x20, 0x1000},
        {0x40, 0x7000},
        {0x80, 0x1FA31},
        {0x100, 0x10000},
        {0x200, 0x20000},
        {0x400, 0x5010},
        {0x800, 0},
        {0x1000, 0},
        {0x2000, 0},
        {0x4000, 0},
        {0x8000, 0},
        {0x10000, 0},
        {0x20000, 0},
        {0x40000, 0},
        {0x80000, 0x4202},
        {0x100000, 0},
        {0x200000, 0},
        {0x400000, 0},
        {0x800000, 0},
        {0x1000000, 0x4000},
        {0x2000000, 0},
        {0x4000000, 0x7810},
        {0x8000000, 0x5020},
        {0x10000000, 0x5020},
        {0x20000000, 0x5020},
        {0x40000000, 0x4000},
        {uint64_t(1) << 33, 0},
        // Bits without a meaning add nothing; bits together add their union.
        {0x80000000, 0},
        {uint64_t(1) << 32, 0},
        {0x10 | 0x400, 0x5010},
        {0x2 | 0x100, 0x12080},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rux::Worker::SettingsMaskForRequests(Rux::Worker::RequestFromBits(c.request)), c.settings)
            << std::hex << c.request;
}

// The senders run from the lowest mask bit to the highest. 0x5010, for example, is 0x10, 0x1000
// and 0x4000, which gives the pre-processor, the I/O drivers and the displays in that order.
TEST(WorkerRequests, SettingsGroupsRunTheirSendersInTheFixedOrder)
{
    struct Case
    {
        uint32_t mask;
        Trace senders;
    };
    const Case cases[] = {
        {0, {}},
        {0x4F3F0, {kPre, kHeight, kAdjust, kFilter, kSkewer, kResultOut, kIo, kMultibeam, kDisplays, kTools, kPost}},
        {0x2080, {kFilter, kMultibeam}},
        {0x70F0, {kPre, kHeight, kAdjust, kFilter, kIo, kMultibeam, kDisplays}},
        {0x1FA31, {kSession, kPre, kHeight, kResultOut, kDbOut, kIo, kMultibeam, kDisplays, kTools, kFix}},
        {0x4202, {kEventing, kResultOut, kDisplays}},
        {0x7810, {kPre, kDbOut, kIo, kMultibeam, kDisplays}},
        {0x5010, {kPre, kIo, kDisplays}},
        {0x5020, {kHeight, kIo, kDisplays}},
        {0x7000, {kIo, kMultibeam, kDisplays}},
        {0x80000, {kMonitor}},
        {0x400, {"SendDrvDbInSettings"}},
        // Both fix-generator bits are one sender, run once.
        {0x30000, {kFix}},
    };
    for (const Case& c : cases)
    {
        // A new bench for each row starts with an empty trace; a shared one would carry the names
        // of earlier rows along.
        RequestBench bench;
        // Called directly, so neither the request words nor the wake-up event play a part; the
        // mask alone decides what runs.
        bench.worker->Requests().SendSettings(c.mask);
        EXPECT_EQ(bench.trace, c.senders) << std::hex << c.mask;
    }
}

TEST(WorkerRequests, ABatchSendsEachGroupOnceAndRunsTheActionsInTheirOrder)
{
    // The cast has to come before the shift: a plain int is too narrow for bit 33.
    const uint64_t tide = uint64_t(1) << 33;
    struct Case
    {
        uint64_t requests;
        Trace expected;
    };
    // Unlike the senders, the actions do not follow the value of their bits: the tide manager has
    // the highest bit used here, yet runs before SplitRecording and DMRestoreSet. A request can
    // also have both a settings group and an action. 0x1000000 stands for group 0x4000, so the
    // displays are sent first and the recording is split afterwards, while 0x40000000 updates the
    // window mode before the same sender runs.
    const Case cases[] = {
        // A mask of 0 wakes the worker and sends nothing.
        {0, {}},
        // Storage settings are taken from the document before anything is
        // sent, and recording starts after every sender ran.
        {0x80 | 0x4000,
         {"TransferStorageFromDoc", kSession, kPre, kHeight, kResultOut, kDbOut, kIo, kMultibeam, kDisplays, kTools,
          kFix, "StartRecording"}},
        // Two bits of one group: the group's senders run once.
        {0x10 | 0x400, {kPre, kIo, kDisplays}},
        {0x1000000, {kDisplays, "SplitRecording"}},
        {0x40000000, {"UpdateDisplayWindowMode", kDisplays}},
        {0x1000 | 0x2000 | 0x4000, {"StopRecording", "PauseRecording", "StartRecording"}},
        {tide, {"OnOptionsTideManager"}},
        // Every action at once: the fixed order, the display-set restore last.
        {0x800 | 0x1000 | 0x2000 | 0x4000 | 0x8000 | tide | 0x10000 | 0x200000 | 0x400000 | 0x800000 | 0x1000000 |
             0x40000 | 0x2000000 | 0x100000 | 0x20000,
         {kDisplays, "StartPlaying", "StopRecording", "PauseRecording", "StartRecording", "OnOptionsSocketServer",
          "OnOptionsTideManager", "OnOptionsCalibrations", "OnResetSystemIO", "OnResetAdjustments",
          "OnResetKalmanFilters", "SplitRecording", "OnCmdNewDeviceSettings", "UpdateTugPosition", "HandleBackup",
          "DMRestoreSet"}},
        {0x20000 | 0x800, {"StartPlaying", "DMRestoreSet"}},
    };
    for (const Case& c : cases)
    {
        RequestBench bench;
        // The bits go in before the event is set, so whoever is woken by the event finds them.
        bench.doc.runState.requests.fetch_or(c.requests);
        SetEvent(bench.worker->Requests().CycleEvent()->GetHandle());
        bench.worker->Requests().HandleUIRequests();
        EXPECT_EQ(bench.trace, c.expected) << std::hex << c.requests;
        // Handling must have emptied the words; a bit left behind would be served again at the
        // next wake-up.
        EXPECT_EQ(bench.doc.runState.TakeRequests(), Rux::Worker::WorkerRequest::None);
        // The requester was let go, and the wake-up was consumed.
        EXPECT_EQ(Rux::Win32::WaitForSingleObject(bench.worker->Requests().CycleReadyEvent()->GetHandle(), 0),
                  DWORD(WAIT_OBJECT_0));
        EXPECT_NE(Rux::Win32::WaitForSingleObject(bench.worker->Requests().CycleEvent()->GetHandle(), 0),
                  DWORD(WAIT_OBJECT_0));
    }
}

// The batch test shows merely that TransferStorageFromDoc runs first. This one checks its effect:
// the worker's recording takes over the document's auto survey and drops the pause that an earlier
// auto survey had caused.
TEST(WorkerRequests, StorageRequestCopiesTheAutoSurveyBeforeTheSenders)
{
    RequestBench bench;
    bench.doc.lines.session.AutoSurvey.Type = CAutoSurvey::AreaBased;
    // This is a copy of the run state, so the change below reaches the worker through SetRun and
    // not before.
    Rux::Worker::sRunState run = bench.worker->Recording().Run();
    run.pausedByAutoSurvey = true;
    bench.worker->Recording().SetRun(run);
    bench.doc.runState.requests.fetch_or(0x80);
    SetEvent(bench.worker->Requests().CycleEvent()->GetHandle());
    bench.worker->Requests().HandleUIRequests();
    EXPECT_EQ(bench.worker->Recording().AutoSurvey().Type, CAutoSurvey::AreaBased);
    EXPECT_FALSE(bench.worker->Recording().Run().pausedByAutoSurvey);
}

// The event is the gate. Without it HandleUIRequests returns without touching the words, and the
// request stays there for a later wake-up. This relies on the bench having reset the event, since
// a leftover signal would let the request through.
TEST(WorkerRequests, RequestsWithoutTheWakeUpWaitInTheWords)
{
    RequestBench bench;
    bench.doc.runState.requests.fetch_or(0x10);
    bench.worker->Requests().HandleUIRequests();
    EXPECT_TRUE(bench.trace.empty());
    // Bit 0x10 is still there, under its enumerator's name.
    EXPECT_EQ(bench.doc.runState.TakeRequests(), Rux::Worker::WorkerRequest::CatenarySettings);
}

// The I/O drivers' settings group takes, in replay, the document's replay
// cycle setting and trigger-rate override first; online it leaves them.
TEST(WorkerRequests, DriverSettingsInReplayTakeTheDocumentsReplaySettings)
{
    for (const int mode : {Rux::App::RunModeReplay, Rux::App::RunModeOnline})
    {
        SCOPED_TRACE(mode);
        RequestBench bench;
        bench.doc.runState.runMode = mode;
        bench.doc.requests.data.replayCycle = 500;
        bench.doc.requests.data.maxTriggerFrequency = 5;
        // The worker starts with values that differ from the document's 500 and 5, so the two
        // modes can be told apart: replay must end with 500 and 5, online must keep 1 and 0.
        bench.worker->Pacing().SetReplayCycle(1);
        bench.worker->Pacing().SetTriggerRateOverride(0);
        bench.worker->Requests().SendSettings(0x1000);
        const bool replay = mode == Rux::App::RunModeReplay;
        EXPECT_EQ(replay ? 500 : 1, bench.worker->Pacing().ReplayCycle());
        EXPECT_EQ(replay ? 5 : 0, bench.worker->Pacing().TriggerRateOverride());
    }
}
