// The run state on its own, without a document: the names of the worker's
// kernel objects, the automatic exit it shares with the batch run, and the
// requests to the worker before and after its events close.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "Core/app/RunState.h"
#include "Core/app/SessionCommands.h"
#include "Core/worker/WorkerRequest.h"

using Rux::App::CRunState;
using Rux::App::sBatchRunState;
using Rux::App::WorkerRequest;

namespace
{
struct RunStateBench
{
    sBatchRunState batch;
    CRunState state{[this]() -> sBatchRunState& { return batch; }};
};
} // namespace

// The worker's kernel objects carry this process's id.
TEST(RunState, WorkerEventNamesCarryTheProcessId)
{
    RunStateBench bench;
    const std::string pid = std::to_string(getpid());
    EXPECT_EQ(bench.state.CycleEventName(), "CYCLE_UI_" + pid);
    EXPECT_EQ(bench.state.CycleReadyEventName(), "CYCLE_UI_READY_" + pid);
    EXPECT_EQ(bench.state.KeyEventName(), "EVT_KEY_" + pid);
}

// The batch run's close-after switch is the automatic exit too: either ends
// the program, and setting the exit sets both.
TEST(RunState, AutomaticExitIsTheBatchRunsCloseAfterSwitchToo)
{
    struct Case
    {
        const char* name;
        bool batchClose;
        std::optional<bool> set;
        bool autoExit;
        bool batchCloseAfter;
    };
    const Case cases[] = {
        {"neither", false, std::nullopt, false, false},
        {"the batch run's switch alone", true, std::nullopt, true, true},
        {"set on", false, true, true, true},
        {"set off over the batch run's switch", true, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunStateBench bench;
        bench.batch.closeAfterBatch = c.batchClose;
        if (c.set)
            bench.state.SetAutoExit(*c.set);
        EXPECT_EQ(bench.state.IsAutoExit(), c.autoExit);
        EXPECT_EQ(bench.batch.closeAfterBatch, c.batchCloseAfter);
    }
}

// With the events open a request nobody takes waits for the worker; once
// they are closed (the document going) it no longer waits. Either way the
// bits stay in the mask until they are taken, once.
TEST(RunState, ARequestWaitsForTheWorkerOnlyWhileTheEventsAreOpen)
{
    using Clock = std::chrono::steady_clock;
    RunStateBench bench;
    auto start = Clock::now();
    bench.state.RequestWorker(WorkerRequest::MonitoringAreas);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(CRunState::kRequestTakenWaitMs - 50));

    bench.state.CloseEvents();
    start = Clock::now();
    bench.state.RequestWorker(WorkerRequest::EventDefinitions);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(bench.state.TakeRequests(), WorkerRequest::MonitoringAreas | WorkerRequest::EventDefinitions);
    EXPECT_EQ(bench.state.TakeRequests(), WorkerRequest::None);
}
