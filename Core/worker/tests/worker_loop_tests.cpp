// The worker's loop over a chain of stand-ins: the state sequences of its
// cycles, waits that time out, the exit from any state (also with a module
// that stopped answering) and the pace of a replay.
#include "Core/worker/tests/fake_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace
{
using Rux::Worker::CProcessingCycle;
using Rux::Worker::CWorker;
using Rux::Worker::eModuleRole;
using WorkerRun = worker_run_fixture::FakeRun;
using namespace std::chrono_literals;

// The sequences each cycle must follow, by the state that starts it.
struct sCycleCase
{
    const char* name;
    bool preProcessor;
    bool heightAiding;
    bool multibeam;
    std::vector<int> trigger, heartbeat, fix;
};

const std::vector<sCycleCase>& CycleCases()
{
    static const std::vector<sCycleCase> cases = {
        {"every module",
         true,
         true,
         true,
         {34, 35, 3, 4, 9, 10, 13, 14, 38, 39, 40, 41, 27, 28, 23, 24, 33, 0},
         {36, 37, 7, 8, 17, 18, 40, 41, 27, 28, 23, 24, 33, 0},
         {19, 20, 29, 30, 25, 26, 33, 0}},
        {"without pre-processor",
         false,
         true,
         true,
         {34, 3, 4, 9, 10, 13, 14, 38, 40, 41, 27, 28, 23, 24, 33, 0},
         {36, 7, 8, 17, 18, 40, 41, 27, 28, 23, 24, 33, 0},
         {19, 20, 29, 30, 25, 26, 33, 0}},
        {"without height aiding",
         true,
         false,
         true,
         {34, 35, 3, 9, 10, 13, 14, 38, 39, 40, 41, 27, 28, 23, 24, 33, 0},
         {36, 37, 7, 17, 18, 40, 41, 27, 28, 23, 24, 33, 0},
         {19, 20, 29, 30, 25, 26, 33, 0}},
        {"without multibeam",
         true,
         true,
         false,
         {34, 35, 3, 4, 9, 10, 13, 14, 38, 39, 40, 41, 27, 28, 23, 33, 0},
         {36, 37, 7, 8, 17, 18, 40, 41, 27, 28, 23, 33, 0},
         {19, 20, 29, 30, 25, 33, 0}},
        {"none of the optional modules",
         false,
         false,
         false,
         {34, 3, 9, 10, 13, 14, 38, 40, 41, 27, 28, 23, 33, 0},
         {36, 7, 17, 18, 40, 41, 27, 28, 23, 33, 0},
         {19, 20, 29, 30, 25, 33, 0}},
    };
    return cases;
}

std::string Text(const std::vector<int>& states)
{
    std::string t;
    for (int s : states)
        t += (t.empty() ? "" : " ") + std::to_string(s);
    return t;
}

std::function<void(Rux::Worker::sModuleConfig&)> Without(std::vector<eModuleRole> roles)
{
    return [roles](Rux::Worker::sModuleConfig& c) {
        for (eModuleRole r : roles)
            c.programs.erase(r);
    };
}

// Waits until the recorded cycles satisfy `enough` (a loaded machine may be
// slow to start the chain and to run the first cycles), at most 60 s.
void WaitForCycles(WorkerRun& run, const std::function<bool(const std::vector<std::vector<int>>&)>& enough)
{
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!enough(worker_run_fixture::SplitCycles(run.States())) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
}

// The multibeam module of `variant` in every plan of the run (0 none).
void SetMultibeamVariant(WorkerRun& run, int variant)
{
    run.doc.setup.fillPlan = [survey = run.doc.setup.fillPlan, variant](Rux::Worker::sRunPlan& plan) {
        survey(plan);
        plan.multibeamVariant = variant;
    };
}

int CountStarting(const std::vector<std::vector<int>>& cycles, int state)
{
    return int(std::count_if(cycles.begin(), cycles.end(), [state](const auto& c) { return c.front() == state; }));
}

void ExpectNoProcessLeft(WorkerRun& run)
{
    for (DWORD pid : run.ProcessIds())
        EXPECT_FALSE(worker_fixture::ProcessAlive(pid)) << "process " << pid << " still runs";
}

TEST(WorkerStates, NamesByNumber)
{
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "STATE_LOOP_IDLE"},
        {2, "STATE_DRIVER_TRIGGER_WAIT"},
        {21, "STATE_MULTIBEAMER_TRIGGER"},
        {33, "STATE_UPDATE_DISPLAYS_CALIBRATIONS"},
        {41, "STATE_POSTPROCESSOR_RESUPDATE_WAIT"},
        {42, "STATE_UNKNOWN (42)"},
        {-1, "STATE_UNKNOWN (-1)"},
    };
    for (const auto& [state, name] : cases)
        EXPECT_EQ(CProcessingCycle::GetStateName(state), name) << state;
}

TEST(WorkerCycles, OnlineCyclesFollowTheirSequencesWithAndWithoutOptionalModules)
{
    for (const sCycleCase& c : CycleCases())
    {
        SCOPED_TRACE(c.name);
        std::vector<eModuleRole> absent;
        if (!c.preProcessor)
            absent.push_back(eModuleRole::PreProcessor);
        if (!c.heightAiding)
            absent.push_back(eModuleRole::HeightAidingDriver);
        WorkerRun run(Rux::App::RunModeOnline, Without(absent));
        SetMultibeamVariant(run, c.multibeam ? 1 : 0);
        run.Start();
        ASSERT_TRUE(run.WaitStarted());
        {
            // The document got the started drivers' device map.
            Rux::App::CDocumentLock lock(run.doc.mutex, false);
            const std::map<int, std::vector<int>> drivers = {{1, {1}},    {2, {2}},    {3, {3}},
                                                             {-110, {1}}, {-111, {2}}, {-112, {3}}};
            EXPECT_EQ(run.doc.results.latest.driverSystems, drivers);
        }
        // A heartbeat a second, fixes and triggers every 200 ms.
        WaitForCycles(run, [](const auto& cycles) {
            return CountStarting(cycles, CWorker::STATE_PREPROCESSOR_TRIGGER) >= 1 &&
                   CountStarting(cycles, CWorker::STATE_PREPROCESSOR_HEARTBEAT) >= 1 &&
                   CountStarting(cycles, CWorker::STATE_POSITIONSKEWER_FIXUPDATE) >= 1;
        });
        run.RequestExit();
        ASSERT_TRUE(run.WaitEnded(30s));

        std::map<int, int> seen;
        for (const auto& cycle : worker_run_fixture::SplitCycles(run.StatesBeforeExit()))
        {
            const std::vector<int>& expected = cycle.front() == CWorker::STATE_PREPROCESSOR_TRIGGER     ? c.trigger
                                               : cycle.front() == CWorker::STATE_PREPROCESSOR_HEARTBEAT ? c.heartbeat
                                                                                                        : c.fix;
            ASSERT_NE(cycle.front(), CWorker::STATE_MULTIBEAMER_TRIGGER) << "no multibeam cycle online";
            EXPECT_EQ(Text(cycle), Text(expected));
            ++seen[cycle.front()];
        }
        EXPECT_GE(seen[CWorker::STATE_PREPROCESSOR_TRIGGER], 1);
        EXPECT_GE(seen[CWorker::STATE_PREPROCESSOR_HEARTBEAT], 1);
        EXPECT_GE(seen[CWorker::STATE_POSITIONSKEWER_FIXUPDATE], 1);
        ExpectNoProcessLeft(run);
    }
}

TEST(WorkerCycles, AModuleThatDidNotStartIsSkippedAndLoggedOnce)
{
    // The adjustment and the skewer have no branch for their absence: a
    // cycle goes on where their answer would have led.
    worker_fixture::LogCapture log;
    WorkerRun run(Rux::App::RunModeOnline, Without({eModuleRole::Adjustment, eModuleRole::PositionSkewer}));
    SetMultibeamVariant(run, 1);
    run.Start();
    ASSERT_TRUE(run.WaitStarted());
    WaitForCycles(run, [](const auto& cycles) {
        return CountStarting(cycles, CWorker::STATE_PREPROCESSOR_TRIGGER) >= 2 &&
               CountStarting(cycles, CWorker::STATE_POSITIONSKEWER_FIXUPDATE) >= 2;
    });
    run.RequestExit();
    ASSERT_TRUE(run.WaitEnded(30s));

    int triggers = 0, fixes = 0;
    for (const auto& cycle : worker_run_fixture::SplitCycles(run.StatesBeforeExit()))
    {
        if (cycle.front() == CWorker::STATE_PREPROCESSOR_TRIGGER)
        {
            EXPECT_EQ(Text(cycle), "34 35 3 4 9 13 14 38 39 40 41 27 28 23 24 33 0");
            ++triggers;
        }
        else if (cycle.front() == CWorker::STATE_POSITIONSKEWER_FIXUPDATE)
        {
            EXPECT_EQ(Text(cycle), "19 29 30 25 26 33 0");
            ++fixes;
        }
    }
    EXPECT_GE(triggers, 2);
    EXPECT_GE(fixes, 2);
    EXPECT_EQ(log.CountContaining("STATE_ADJUSTMENT_TRIGGER skipped"), 1u);
    EXPECT_EQ(log.CountContaining("STATE_POSITIONSKEWER_FIXUPDATE skipped"), 1u);
    ExpectNoProcessLeft(run);
}

// The replay driver as its controller paces it: one epoch per trigger.
std::function<void(Rux::Worker::sModuleConfig&)> PacedReplay(int epochs, int stepMs)
{
    return [=](Rux::Worker::sModuleConfig& c) {
        for (auto& [role, text] : c.programs)
            if (role == eModuleRole::DbInDriver)
                text += " --replay-epochs " + std::to_string(epochs) + " --replay-step-ms " + std::to_string(stepMs);
    };
}

// Plays the replay at the cycle setting N (ms of wall clock per recorded
// second; 1 as fast as possible), as the user interface's play request does.
void PlayAt(CWorker& w, worker_fakes::FakeDocument& doc, int cycleSetting)
{
    {
        Rux::App::CDocumentLock lock(doc.mutex, false);
        doc.requests.data.replayCycle = cycleSetting;
    }
    w.Recording().StartPlaying();
}

TEST(WorkerCycles, ReplayMultibeamCycleAndReplayTriggers)
{
    // A multibeam system gives the replay driver its multibeam update event.
    WorkerRun run(Rux::App::RunModeReplay, PacedReplay(40, 100));
    run.doc.setup.fillPlan = [survey = run.doc.setup.fillPlan](Rux::Worker::sRunPlan& plan) {
        survey(plan);
        worker_fixture::AddSystem(plan.systems, 7, 1, 0, "Multibeam");
    };
    SetMultibeamVariant(run, 1);
    run.onStarted = [&run](CWorker& w) {
        // Every epoch comes with a multibeam update, which takes precedence.
        if (CIpcEvent* mbe = w.Chain().ReplayEvent("EVT_MBE_UPDATE_"))
            Rux::Win32::SetEvent(mbe->GetHandle());
        PlayAt(w, run.doc, 1);
    };
    run.Start();
    ASSERT_TRUE(run.WaitStarted());
    {
        // In replay the device map is the one of the drivers the recorded
        // systems had (they are not started); system 7 has no driver.
        Rux::App::CDocumentLock lock(run.doc.mutex, false);
        const std::map<int, std::vector<int>> drivers = {{1, {1}},    {2, {2}},    {3, {3}},
                                                         {-110, {1}}, {-111, {2}}, {-112, {3}}};
        EXPECT_EQ(run.doc.results.latest.driverSystems, drivers);
    }
    WaitForCycles(run, [](const auto& cycles) { return !cycles.empty(); });
    run.RequestExit();
    ASSERT_TRUE(run.WaitEnded(30s));

    const auto cycles = worker_run_fixture::SplitCycles(run.StatesBeforeExit());
    ASSERT_FALSE(cycles.empty());
    EXPECT_EQ(Text(cycles.front()), Text({21, 22, 31, 32, 0}));
    // The replay loop goes idle -> pacing -> wait for the driver.
    const std::vector<int> states = run.States();
    const std::vector<int> prefix = {0, 1, 2};
    EXPECT_NE(std::search(states.begin(), states.end(), prefix.begin(), prefix.end()), states.end());
    for (const auto& cycle : cycles)
        EXPECT_NE(cycle.front(), CWorker::STATE_POSITIONSKEWER_FIXUPDATE) << "the replay driver sends no fixes here";
    ExpectNoProcessLeft(run);
}

TEST(WorkerCycles, AWaitThatTimesOutIsRepeatedUntilTheModuleAnswers)
{
    // The adjustment module answers its trigger after 1.3 s: two and more
    // 500 ms waits time out, and the cycle then goes on, not back to idle.
    WorkerRun run(Rux::App::RunModeOnline, [](Rux::Worker::sModuleConfig& c) {
        c.programs[eModuleRole::Adjustment] += " --delay-on 2 --delay-ms 1300";
    });
    run.Start();
    ASSERT_TRUE(run.WaitStarted());
    std::this_thread::sleep_for(3000ms);
    run.RequestExit();
    ASSERT_TRUE(run.WaitEnded(30s));

    const auto entries = run.StateEntries();
    bool found = false;
    for (size_t i = 0; i + 1 < entries.size() && !found; ++i)
    {
        if (entries[i].state != CWorker::STATE_ADJUSTMENT_TRIGGER_WAIT)
            continue;
        if (entries[i + 1].state != CWorker::STATE_POSITIONFILTER_TRIGGER)
            continue; // abandoned for the exit
        found = true;
        EXPECT_GE(entries[i + 1].at - entries[i].at, 1000ms);
    }
    EXPECT_TRUE(found);
    ExpectNoProcessLeft(run);
}

// The exit asked for in a state ends the worker within the exit time-outs.
struct sExitCase
{
    int runMode;
    int state;
    const char* hang; // a role that stops answering its triggers, or null
};

void ExpectExitFromEachState(const std::vector<sExitCase>& cases)
{
    for (const sExitCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.runMode == Rux::App::RunModeOnline ? "online " : "replay ") +
                     CProcessingCycle::GetStateName(c.state) + (c.hang ? " with a hanging module" : ""));
        WorkerRun run(c.runMode, [&](Rux::Worker::sModuleConfig& config) {
            if (c.runMode == Rux::App::RunModeReplay)
                PacedReplay(1000, 250)(config);
            if (c.hang)
                config.programs[eModuleRole::Adjustment] += " --delay-on 2 --delay-ms 3600000";
        });
        if (c.runMode == Rux::App::RunModeReplay)
            run.onStarted = [&run](CWorker& w) { PlayAt(w, run.doc, 1); };
        run.exitInState = c.state;
        run.Start();
        ASSERT_TRUE(run.WaitStarted());
        // The state comes within a few cycles; the hook asks for the exit.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!run.ExitAsked() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(run.ExitAsked()) << "state never entered";
        // One exit time-out for a module that does not answer, the close
        // waits, and slack for a loaded machine.
        ASSERT_TRUE(run.WaitEnded(20s));
        const int bound = c.hang ? run.doc.runState.timeouts.exit + 6000 : 6000;
        EXPECT_LT(run.ExitDuration().count(), bound);
        ExpectNoProcessLeft(run);
        // Every module that answered was told to exit.
        const auto lines = worker_fixture::ReadTranscript(run.transcript);
        const auto exited = worker_fixture::RolesReceiving(lines, "CMD_EXIT");
        for (const char* role : {"PreProcessor", "PositionFilter", "PostProcessor", "ResultOut"})
            EXPECT_NE(std::find(exited.begin(), exited.end(), role), exited.end()) << role;
    }
}

// Each online chain takes a while to start: the states are spread over two
// tests so that each stays well within the test time-out.
TEST(WorkerExit, OnlineExitAskedInIdleAndTriggerStatesEndsTheWorker)
{
    ExpectExitFromEachState({
        {Rux::App::RunModeOnline, CWorker::STATE_LOOP_IDLE, nullptr},
        {Rux::App::RunModeOnline, CWorker::STATE_DRIVER_TRIGGER_WAIT, nullptr},
        {Rux::App::RunModeOnline, CWorker::STATE_PREPROCESSOR_TRIGGER, nullptr},
        {Rux::App::RunModeOnline, CWorker::STATE_PREPROCESSOR_HEARTBEAT_WAIT, nullptr},
    });
}

TEST(WorkerExit, OnlineExitAskedInResultAndDisplayStatesEndsTheWorker)
{
    ExpectExitFromEachState({
        {Rux::App::RunModeOnline, CWorker::STATE_POSITIONFILTER_TRIGGER_WAIT, nullptr},
        {Rux::App::RunModeOnline, CWorker::STATE_DRVRESULTOUT_FIXUPDATE, nullptr},
        {Rux::App::RunModeOnline, CWorker::STATE_POSTPROCESSOR_RESUPDATE_WAIT, nullptr},
        {Rux::App::RunModeOnline, CWorker::STATE_UPDATE_DISPLAYS_CALIBRATIONS, nullptr},
    });
}

TEST(WorkerExit, ExitWithAModuleThatStoppedAnswering)
{
    // The adjustment module stops answering: the cycle sits in its wait.
    ExpectExitFromEachState({{Rux::App::RunModeOnline, CWorker::STATE_ADJUSTMENT_TRIGGER_WAIT, "Adjustment"}});
}

TEST(WorkerExit, ReplayExitAskedInAnyStateEndsTheWorkerAndLeavesNoProcess)
{
    ExpectExitFromEachState({
        {Rux::App::RunModeReplay, CWorker::STATE_DRIVER_TRIGGER, nullptr},
        {Rux::App::RunModeReplay, CWorker::STATE_DRIVER_TRIGGER_WAIT, nullptr},
        {Rux::App::RunModeReplay, CWorker::STATE_PREPROCESSOR_TRIGGER_WAIT, nullptr},
    });
}

TEST(WorkerExit, ExitDuringTheStartCutsTheSettleWaitShort)
{
    // The replay driver's settle wait is a minute; the exit asked while it
    // runs ends the worker long before.
    WorkerRun run(Rux::App::RunModeReplay);
    run.start.timings.replaySettleMs = 60000;
    run.Start();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    auto replayStarted = [&] {
        const auto lines = worker_fixture::ReadTranscript(run.transcript);
        const auto roles = worker_fixture::RolesReceiving(lines, "CMD_INIT");
        return std::find(roles.begin(), roles.end(), "DbIn") != roles.end();
    };
    while (!replayStarted() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(replayStarted());
    run.RequestExit();
    ASSERT_TRUE(run.WaitEnded(40s));
    EXPECT_LT(run.ExitDuration(), 40s);
    ExpectNoProcessLeft(run);
}

TEST(WorkerExit, ExitSequenceOrder)
{
    WorkerRun run(Rux::App::RunModeOnline);
    run.Start();
    ASSERT_TRUE(run.WaitStarted());
    run.RequestExit();
    ASSERT_TRUE(run.WaitEnded(30s));
    const auto lines = worker_fixture::ReadTranscript(run.transcript);
    const auto exited = worker_fixture::RolesReceiving(lines, "CMD_EXIT");
    // Raw output, result output, the drivers in list order (the height-aiding
    // driver last among them), then the processing modules.
    const std::vector<std::string> expected = {
        "DbOut",      "ResultOut",      "Driver100",    "Driver101", "Driver102",      "HeightAiding", "PreProcessor",
        "Adjustment", "PositionFilter", "FixGenerator", "Heartbeat", "PositionSkewer", "Proxy",        "PostProcessor"};
    EXPECT_EQ(exited, expected);
}

TEST(WorkerCycles, OnlineRunCountsAHeartbeatCycleEverySecond)
{
    // A rate against the wall clock: CTest runs this test once more on its
    // own; beside a full machine of other tests it cannot say anything.
    if (std::getenv("RUX_TIMING_ALONE") == nullptr)
        GTEST_SKIP() << "runs alone as WorkerCycles.OnlineHeartbeatRateAlone";
    WorkerRun run(Rux::App::RunModeOnline);
    run.Start();
    ASSERT_TRUE(run.WaitStarted());
    // Ten seconds from the first heartbeat cycle.
    WaitForCycles(run,
                  [](const auto& cycles) { return CountStarting(cycles, CWorker::STATE_PREPROCESSOR_HEARTBEAT) >= 1; });
    std::this_thread::sleep_for(10s);
    run.RequestExit();
    ASSERT_TRUE(run.WaitEnded(30s));
    const auto entries = run.StateEntries();
    auto first = std::find_if(entries.begin(), entries.end(),
                              [](const auto& e) { return e.state == CWorker::STATE_PREPROCESSOR_HEARTBEAT; });
    ASSERT_NE(first, entries.end());
    const auto from = first->at, until = from + 10s;
    int heartbeats = 0;
    for (const auto& e : entries)
        heartbeats += e.state == CWorker::STATE_PREPROCESSOR_HEARTBEAT && e.at >= from && e.at < until;
    EXPECT_GE(heartbeats, 9);
}

TEST(WorkerReplay, PacedReplayAtSpeedTwoRunsToItsEnd)
{
    // 160 epochs recorded 100 ms apart: 16 s of data, 8 s at speed 2.
    constexpr int kEpochs = 160;
    constexpr int kStepMs = 100;
    WorkerRun run(Rux::App::RunModeReplay, PacedReplay(kEpochs, kStepMs));
    std::atomic<CWorker*> worker{nullptr};
    run.onStarted = [&](CWorker& w) {
        worker = &w;
        PlayAt(w, run.doc, 500); // N = 500: twice real time
    };
    run.Start();
    ASSERT_TRUE(run.WaitStarted());
    const auto begin = std::chrono::steady_clock::now();
    // The end of the data shows as the worker's end-of-data flag.
    const auto deadline = begin + 60s;
    while (!worker.load()->Triggers().ReplayEnded() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    const auto end = std::chrono::steady_clock::now();
    ASSERT_TRUE(worker.load()->Triggers().ReplayEnded()) << "the replay did not reach its end";
    const uint64_t heartbeats = worker.load()->Cycle().HeartbeatCycles();
    const uint64_t triggers = worker.load()->Cycle().TriggerCycles();
    run.RequestExit();
    ASSERT_TRUE(run.WaitEnded(30s));

    const double wall = std::chrono::duration<double>(end - begin).count();
    const double recorded = (kEpochs - 1) * kStepMs / 1000.0;
    const double speed = recorded / wall;
    std::printf("replay at speed 2: %.1f s recorded in %.2f s, achieved speed %.3f\n", recorded, wall, speed);
    EXPECT_NEAR(speed, 2.0, 0.2) << "recorded " << recorded << " s in " << wall << " s";
    // Heartbeats of the replay come a tenth of a second apart: one cycle a
    // recorded second.
    EXPECT_GE(heartbeats, uint64_t(recorded) - 1);
    // Every twelfth epoch carries data of the GNSS system's recorded driver,
    // which triggers the computation: about 13 trigger cycles.
    EXPECT_GE(triggers, uint64_t(kEpochs / 12 - 2));
}
} // namespace

// The frame's kept settings ask for the socket server and the echosounder
// settings when an online run starts: the socket server starts (118) and
// the frame is told to open the echosounder settings (145); neither without.
TEST(WorkerStart, SocketServerAndEchosounderSettingsAtTheStart)
{
    class StartFrame : public Rux::Worker::IMainFrame
    {
    public:
        void Post(int id) override
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_ids.push_back(id);
        }
        void Send(int id) override { Post(id); }
        bool Has(int id)
        {
            std::lock_guard<std::mutex> g(m_lock);
            return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
        }

    private:
        std::mutex m_lock;
        std::vector<int> m_ids;
    };
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on ? "asked for" : "not asked for");
        StartFrame frame;
        WorkerRun run(Rux::App::RunModeOnline);
        run.doc.requests.data.startSocketServer = on;
        run.doc.requests.data.openESAtStartUp = on;
        SetMultibeamVariant(run, 1);
        run.start.frame = &frame;
        run.Start();
        ASSERT_TRUE(run.WaitStarted());
        EXPECT_EQ(frame.Has(145), on);
        EXPECT_EQ(frame.Has(118), on);
        run.RequestExit();
        EXPECT_TRUE(run.WaitEnded(60s));
    }
}
