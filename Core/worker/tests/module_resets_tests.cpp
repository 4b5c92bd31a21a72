// Settings groups and resets on a running chain of stand-ins: the groups
// reach their modules in the senders' order, and the resets name what was
// selected and command only the modules concerned.
#include "Core/worker/SettingsWriter.h"
#include "Core/worker/WorkerRequest.h"
#include "Core/worker/tests/fake_chain.h"

#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/ipc/MultiIPCBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// An active computation (status 0, as the document counts it online) over
// the survey's first observation.
void AddResetComputation(Rux::Worker::sRunPlan& plan, int id)
{
    auto* c = new CAdjustDef(id, CString("Vessel"));
    c->Record().status = 0;
    c->Record().triggerSystem = 1;
    c->AddEntry(plan.observations.GetAt(0), nullptr);
    plan.computations.AddTail(c);
    plan.computationActive.push_back(true);
    ++plan.activeComputations;
}

using worker_fixture::RolesSince;
using worker_fixture::TranscriptLength;

// The records in use of a block of a module's settings buffer, as 32-bit values.
std::vector<int32_t> IdsInBlock(CChildProcess* module, int block)
{
    std::vector<int32_t> ids;
    const CIpcBufferLock lock = Rux::Worker::LockSettingsBuffer(module->GetSettingsBuffer());
    if (!lock.Holds())
        return ids;
    Rux::MultiIPCBuffer& shared = module->GetSettingsBuffer()->GetBuffer();
    const uint32_t i = uint32_t(block - 1);
    for (uint32_t r = 0; r < shared.GetRecordCount(i); ++r)
    {
        int32_t v = 0;
        std::memcpy(&v, shared.GetRecordData(i, r), sizeof v);
        ids.push_back(v);
    }
    return ids;
}

std::vector<uint8_t> BlockBytes(CChildProcess* module, int block)
{
    const CIpcBufferLock lock = Rux::Worker::LockSettingsBuffer(module->GetSettingsBuffer());
    Rux::MultiIPCBuffer& shared = module->GetSettingsBuffer()->GetBuffer();
    const auto* data = static_cast<const uint8_t*>(shared.GetBlockData(uint32_t(block - 1)));
    return std::vector<uint8_t>(data, data + shared.GetBlockSize(uint32_t(block - 1)));
}
} // namespace

TEST(ModuleResets, SettingsGroupsAndResetsReachTheirModules)
{
    worker_fixture::FakeChain chain(Rux::App::RunModeOnline);
    worker_fixture::LogCapture log;
    // The survey's computations, as the document plans them.
    std::vector<int> computations = {7};
    chain.doc.setup.fillPlan = [&computations](Rux::Worker::sRunPlan& plan) {
        worker_fixture::FillSurvey(plan);
        for (int id : computations)
            AddResetComputation(plan, id);
    };
    chain.doc.setup.activeComputations = 1;
    ASSERT_TRUE(chain.worker->StartModules());
    auto& worker = *chain.worker;

    // Every settings group of a new priority computation, in the senders'
    // order: the I/O drivers as one group between the result output and
    // the displays' proxy.
    size_t from = TranscriptLength(chain.transcript);
    worker.Requests().SendSettings(Rux::Worker::SettingsMaskForRequests(Rux::Worker::WorkerRequest::Computations));
    std::vector<std::string> roles = RolesSince(chain.transcript, from, "CMD_SETTINGS");
    ASSERT_EQ(roles.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(roles.begin(), roles.begin() + 6),
              (std::vector<std::string>{"PreProcessor", "HeightAiding", "Adjustment", "PositionFilter",
                                        "PositionSkewer", "ResultOut"}));
    std::vector<std::string> drivers(roles.begin() + 6, roles.begin() + 10);
    std::sort(drivers.begin(), drivers.end());
    EXPECT_EQ(drivers, (std::vector<std::string>{"Driver100", "Driver101", "Driver102", "HeightAiding"}));
    EXPECT_EQ(std::vector<std::string>(roles.begin() + 10, roles.end()),
              (std::vector<std::string>{"Proxy", "PostProcessor"}));

    CChildProcess* adjustment = worker.Chain().Slot(Rux::Worker::eModuleRole::Adjustment);
    CChildProcess* filter = worker.Chain().Slot(Rux::Worker::eModuleRole::PositionFilter);

    // Computation resets: nothing selected sends nothing; an id that is not
    // active is left out.
    from = TranscriptLength(chain.transcript);
    worker.Resets().OnResetAdjustments();
    EXPECT_TRUE(RolesSince(chain.transcript, from, "CMD_RESET").empty());
    chain.doc.requests.data.resetComputations = {99, 7};
    worker.Resets().OnResetAdjustments();
    EXPECT_EQ(RolesSince(chain.transcript, from, "CMD_RESET"), (std::vector<std::string>{"Adjustment"}));
    EXPECT_EQ(IdsInBlock(adjustment, 10), (std::vector<int32_t>{7}));

    // Computations added since the adjustment's id block was laid out: the
    // reset of all computations writes no more ids than the block holds and
    // leaves the next block alone.
    computations = {7, 8, 9};
    chain.doc.setup.activeComputations = 3;
    worker.Senders().SendPostProcessorSettings();
    ASSERT_EQ(worker.Layouts().ActiveComputations().size(), 3u);
    const std::vector<uint8_t> nextBlock = BlockBytes(adjustment, 11);
    from = TranscriptLength(chain.transcript);
    worker.Resets().ResetAllAdjustments();
    EXPECT_EQ(IdsInBlock(adjustment, 10), (std::vector<int32_t>{7}));
    EXPECT_EQ(BlockBytes(adjustment, 11), nextBlock);
    EXPECT_EQ(RolesSince(chain.transcript, from, "CMD_RESET"), (std::vector<std::string>{"Adjustment"}));
    EXPECT_EQ(log.CountContaining("refused"), 0u);
    // No active computation: nothing written, nothing sent.
    worker.Layouts().SetActiveComputations({});
    from = TranscriptLength(chain.transcript);
    worker.Resets().ResetAllAdjustments();
    EXPECT_TRUE(RolesSince(chain.transcript, from, "CMD_RESET").empty());
    EXPECT_EQ(IdsInBlock(adjustment, 10), (std::vector<int32_t>{7}));

    // Kalman-filter resets.
    from = TranscriptLength(chain.transcript);
    worker.Resets().OnResetKalmanFilters();
    EXPECT_TRUE(RolesSince(chain.transcript, from, "CMD_RESET").empty());
    chain.doc.requests.data.resetObjects = {1};
    worker.Resets().OnResetKalmanFilters();
    EXPECT_EQ(RolesSince(chain.transcript, from, "CMD_RESET"), (std::vector<std::string>{"PositionFilter"}));
    EXPECT_EQ(IdsInBlock(filter, 9), (std::vector<int32_t>{1}));

    // System I/O: only the driver owning a selected system, once; a system
    // without a driver resets nothing.
    chain.doc.requests.data.resetSystems = {2, 4, 2};
    chain.doc.requests.data.systemIoReset = true;
    from = TranscriptLength(chain.transcript);
    worker.Resets().OnResetSystemIO();
    EXPECT_EQ(RolesSince(chain.transcript, from, "CMD_RESET"), (std::vector<std::string>{"Driver101"}));
    EXPECT_FALSE(chain.doc.requests.data.systemIoReset);

    // Everything: drivers and pre-processor, the computations and filters,
    // then the post-processor (no multibeam module runs).
    worker.Senders().SendPostProcessorSettings(); // the computation map again
    from = TranscriptLength(chain.transcript);
    worker.Resets().ResetAll();
    roles = RolesSince(chain.transcript, from, "CMD_RESET");
    ASSERT_EQ(roles.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(roles.begin() + 4, roles.end()),
              (std::vector<std::string>{"PreProcessor", "Adjustment", "PositionFilter", "PostProcessor"}));

    worker.Shutdown(2000);
}
