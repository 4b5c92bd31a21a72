// Settings sent after start-up: the blocks rewritten in place, the
// computation tail rebuilt, CMD_SETTINGS sent, and nothing done while the
// document mutex cannot be had.
#include "Core/worker/tests/fake_chain.h"

#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "platform/win32/IpcFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace
{
// The script takes its argument as role=mapping, with the mapping name made from the prefix that
// the module's transcript line reports. The text returned has one line per block, giving its type,
// record size, capacity and records used.
std::string DecodeSettingsLayout(const std::string& role, const std::string& prefix)
{
    const std::string command = std::string(RUX_PYTHON3) + " " + RUX_WORKER_TESTS_DIR + "/settings_layout.py '" + role +
                                "=" + Rux::Win32::ObjectPath("map", prefix + "_SETTINGS_MNGT") + "'";
    return worker_fixture::CommandOutput(command);
}

// The transcript is read afresh on every call, so lines written since the last call are included.
// They keep their order in the file, which makes back() the latest command for that role.
std::vector<worker_fixture::sTranscriptLine> LinesOf(const std::string& path, const std::string& command,
                                                     const std::string& role)
{
    std::vector<worker_fixture::sTranscriptLine> out;
    for (auto& l : worker_fixture::ReadTranscript(path))
        if (l.command == command && l.role == role)
            out.push_back(l);
    return out;
}

// Computation 7 over the first two observations, active (as the document
// counts a computation of status 0 online).
void AddActiveComputation(Rux::Worker::sRunPlan& plan)
{
    auto* c = new CAdjustDef(7, CString("Vessel"));
    c->Record().status = 0;
    c->Record().triggerSystem = 1;
    c->AddEntry(plan.observations.GetAt(0), nullptr);
    c->AddEntry(plan.observations.GetAt(1), nullptr);
    plan.computations.AddTail(c);
    // One flag is added for the one computation appended, while the count below is set and not
    // raised. The plan must therefore have no active computation before this call.
    plan.computationActive.push_back(true);
    plan.activeComputations = 1;
}

// The text of a settings block's first record as a module reads it.
std::string BlockText(CChildProcess* process, int block)
{
    // The block is read through a second buffer object opened by name, not through the process's
    // own one, so the text comes from what is really shared.
    CIpcBuffer buffer(process->GetSettingsBuffer()->GetName(), 0);
    // A failed lock gives a text of its own, because an empty string is a valid result that one of
    // the tests expects.
    if (!buffer.Lock())
        return "(not locked)";
    const Rux::MultiIPCBuffer& in = buffer.GetBuffer();
    std::string text;
    const uint32_t i = Rux::Protocol::Index(block);
    // The block count is tested before the block's capacity and record count are asked for, so the
    // index is in range by then. A block without records gives an empty text.
    if (in.GetBlockCount() > i && in.GetCapacity(i) > 0 && in.GetRecordCount(i) > 0)
    {
        const char* record = static_cast<const char*>(in.GetRecordData(i, 0));
        // The length is bounded by the record size, so a text that fills its record without a
        // closing zero is not read past the end.
        text.assign(record, strnlen(record, in.GetRecordSize(i)));
    }
    buffer.Unlock();
    return text;
}
} // namespace

TEST(SettingsSenders, RewriteBlocksRebuildTailsAndCommand)
{
    worker_fixture::FakeChain chain(Rux::App::RunModeOnline);
    // The survey's own callback is copied into the new one before it is replaced. Captured by
    // reference, it would be the new lambda itself and call itself without end.
    chain.doc.setup.fillPlan = [survey = chain.doc.setup.fillPlan](Rux::Worker::sRunPlan& plan) {
        survey(plan);
        AddActiveComputation(plan);
    };
    // The document's own count of active computations is kept apart from the plan's, so both are
    // set to 1 before the modules start.
    chain.doc.setup.activeComputations = 1;
    ASSERT_TRUE(chain.worker->StartModules());
    auto& worker = *chain.worker;

    worker.Senders().SendAdjustmentSettings();
    worker.Senders().SendPostProcessorSettings();
    worker.Senders().SendPositionFilterSettings();
    worker.Senders().SendPositionSkewerSettings();

    const auto adjustment = LinesOf(chain.transcript, "CMD_SETTINGS", "Adjustment");
    ASSERT_EQ(adjustment.size(), 1u);
    // The free last slot of the names block now names the post-processor's results.
    ASSERT_EQ(adjustment[0].names.size(), 6u);
    EXPECT_EQ(adjustment[0].names.back(), "PP_Results");
    EXPECT_EQ(adjustment[0].blocks, 12);
    const std::string adjustmentLayout = DecodeSettingsLayout("Adjustment", adjustment[0].prefix);
    // All six slots of the names block are in use, which agrees with the six names in the
    // transcript.
    EXPECT_NE(adjustmentLayout.find("  2 type=4 record=14 capacity=6 used=6\n"), std::string::npos) << adjustmentLayout;
    // The tail starts behind block 10 and makes up the 12 blocks counted above: one record in
    // block 11 for the one computation, and two in block 12, as many as it has observations.
    EXPECT_NE(adjustmentLayout.find("  10 type=36 record=4 capacity=1 used=0\n"
                                    "  11 type=16 record=176 capacity=1 used=1\n"
                                    "  12 type=18 record=80 capacity=2 used=2\n"),
              std::string::npos)
        << adjustmentLayout;

    const auto post = LinesOf(chain.transcript, "CMD_SETTINGS", "PostProcessor");
    ASSERT_EQ(post.size(), 1u);
    const std::string postLayout = DecodeSettingsLayout("PostProcessor", post[0].prefix);
    // The same two computation blocks, equal in type and record size, follow here at 6 and 7,
    // because this module has fewer blocks in front of them.
    EXPECT_NE(postLayout.find("  5 type=3 record=260 capacity=1 used=0\n"
                              "  6 type=16 record=176 capacity=1 used=1\n"
                              "  7 type=18 record=80 capacity=2 used=2\n"),
              std::string::npos)
        << postLayout;
    EXPECT_EQ(worker.Layouts().ActiveComputations().count(7), 1u);

    const auto filter = LinesOf(chain.transcript, "CMD_SETTINGS", "PositionFilter");
    ASSERT_EQ(filter.size(), 1u);
    EXPECT_EQ(filter[0].blocks, 12); // filter block 10, computation blocks 11 and 12
    EXPECT_EQ(LinesOf(chain.transcript, "CMD_SETTINGS", "PositionSkewer").size(), 1u);

    // Sending again replaces the tail instead of growing it.
    worker.Senders().SendAdjustmentSettings();
    // The transcript now holds two such commands for this role, so the last one is looked at. A
    // tail added behind the old one would have raised the count above 12.
    EXPECT_EQ(LinesOf(chain.transcript, "CMD_SETTINGS", "Adjustment").back().blocks, 12);

    // The drivers' tails follow their 34 fixed blocks; every driver is told.
    worker.Senders().SendDrvIOSettings();
    for (const char* role : {"Driver100", "Driver101", "Driver102", "HeightAiding"})
    {
        const auto lines = LinesOf(chain.transcript, "CMD_SETTINGS", role);
        ASSERT_EQ(lines.size(), 1u) << role;
        // The height aiding process must get the command as well, but its block count is left out
        // of the check. For the others 38 is the 34 fixed blocks and a tail of 4.
        if (std::string(role) != "HeightAiding")
        {
            EXPECT_EQ(lines[0].blocks, 38) << role;
        }
    }

    // While the user interface holds the document, a sender neither writes
    // nor commands.
    std::atomic<bool> held{false}, release{false};
    // Another thread takes the mutex, so that the sender here meets a holder other than its own
    // thread. Nothing between this line and the join may leave the test early: destroying a thread
    // that is still joinable ends the program.
    std::thread ui([&] {
        chain.doc.mutex.Wait(false);
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        chain.doc.mutex.Release();
    });
    // Without this wait the sender could reach the mutex first and send as usual.
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The mutex is released only after this call returns, so the sender has to give up by itself;
    // one that waited without limit would hang the test.
    worker.Senders().SendPostProcessorSettings();
    release = true;
    ui.join();
    // The one line is the command from the first round of sends.
    EXPECT_EQ(LinesOf(chain.transcript, "CMD_SETTINGS", "PostProcessor").size(), 1u);

    worker.Shutdown(2000);
}

// The sounding grid and the DTM file are the multibeam module's: a settings
// send tells the drivers their names only while that module runs.
TEST(SettingsSenders, DriversAreToldTheSoundingGridOnlyWithTheMultibeamModule)
{
    namespace B = Rux::Protocol::DriverBlock;
    for (const int variant : {0, 1, 2})
    {
        SCOPED_TRACE(variant);
        worker_fixture::FakeChain chain(Rux::App::RunModeOnline);
        chain.doc.setup.fillPlan = [survey = chain.doc.setup.fillPlan, variant](Rux::Worker::sRunPlan& plan) {
            survey(plan);
            plan.multibeamVariant = variant;
            // Both file names are in the plan for variant 0 too, so an empty block there results
            // from the variant and not from a missing name.
            plan.soundingFiles[0] = "/survey/DtmData/Survey - 0001.pts";
            plan.dtmPath = "/survey/DtmData/Survey - 0001.dtm";
        };
        ASSERT_TRUE(chain.worker->StartModules());
        auto& worker = *chain.worker;
        const std::string grid = variant ? "/survey/DtmData/Survey - 0001.pts" : "";
        const std::string dtm = variant ? "/survey/DtmData/Survey - 0001.dtm" : "";
        worker.Senders().SendDrvIOSettings();
        int drivers = 0;
        for (const auto& e : worker.Chain().Drivers())
        {
            // Entries without a process or without systems are passed over, as there is no driver
            // block to compare.
            if (!e->process || e->systems.empty())
                continue;
            ++drivers;
            EXPECT_EQ(BlockText(e->process.get(), B::kSoundingFile), grid) << e->process->GetPrefix().GetString();
            EXPECT_EQ(BlockText(e->process.get(), B::kDtmFile), dtm) << e->process->GetPrefix().GetString();
        }
        // If every entry were passed over, the loop would compare nothing and still pass; the
        // count rules that out.
        EXPECT_GT(drivers, 0);
        worker.Shutdown(2000);
    }
}
