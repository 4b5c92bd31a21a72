// Which computations a new trigger-system time makes due, with their rate
// limits, and what "Trigger_Info" then holds, decoded from its mapping by an
// independent script.
#include "Core/worker/tests/fake_chain.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/ipc/tests/ipc_test_folder.h"
#include "platform/win32/IpcFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using Rux::Worker::CWorker;

std::string RunTriggerDecoder(const std::string& mode, const std::string& bufferName)
{
    const std::string command = std::string(RUX_PYTHON3) + " " + RUX_WORKER_TESTS_DIR + "/trigger_info.py " + mode +
                                " '" + Rux::Win32::ObjectPath("map", bufferName + "_MNGT") + "'";
    return worker_fixture::CommandOutput(command);
}

std::string TimeText(const CRUXTime& t)
{
    SYSTEMTIME st{};
    IpcTimeToSystemTime(t, &st);
    // Room for the widest values the fields can hold: never a cut text.
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond, st.wMilliseconds);
    return text;
}

void AddComputation(CAdjDefList& computations, int id, int system, int rate)
{
    auto* c = new CAdjustDef(id, CString(("Computation " + std::to_string(id)).c_str()));
    c->Record().status = 0;
    c->Record().triggerSystem = system;
    c->Record().maxTriggerRate = uint8_t(rate);
    computations.AddTail(c);
}

TEST(CycleTriggers, MinimumIntervalPerRate)
{
    struct sCase
    {
        double rate;
        double interval;
    };
    const std::vector<sCase> cases = {
        {10, 0.099}, {1, 0.99}, {0, 0.0}, {20, 0.049}, {1000, 0.0}, {5, 0.198},
    };
    for (const sCase& c : cases)
        EXPECT_NEAR(Rux::Worker::CCycleTriggers::MinimumTriggerInterval(c.rate), c.interval, 1e-12) << c.rate;
}

class TriggerTable : public ::testing::Test
{
protected:
    TriggerTable() : chain(Rux::App::RunModeOnline)
    {
        // 9 and 11 on system 1 (10 Hz and every time), 12 on system 2 (1 Hz);
        // 13 on system 1 is not active.
        chain.doc.setup.fillPlan = [survey = chain.doc.setup.fillPlan](Rux::Worker::sRunPlan& plan) {
            survey(plan);
            AddComputation(plan.computations, 9, 1, 10);
            AddComputation(plan.computations, 11, 1, 0);
            AddComputation(plan.computations, 12, 2, 1);
            AddComputation(plan.computations, 13, 1, 0);
        };
        worker().Layouts().SetActiveComputations({{9, 0}, {11, 0}, {12, 0}});
        worker().InitSharedBuffers();
    }
    CWorker& worker() { return *chain.worker; }
    // A new time of a trigger system, as a driver's status record brings it.
    int Update(int system, double offset)
    {
        worker().Triggers().Table().MarkUpdated(system, base + offset);
        return worker().Triggers().CheckTriggerSystems();
    }

    worker_fixture::FakeChain chain;
    const CRUXTime base{2026, 3, 1, 12, 0, 0.0};
};

TEST_F(TriggerTable, RateLimitsAndStaleTimes)
{
    struct sStep
    {
        int system;
        double offset;
        double heartbeat; // offset of the last heartbeat; NaN for none
        std::vector<int> due;
    };
    const double none = std::nan("");
    const std::vector<sStep> steps = {
        {1, 0.000, none, {9, 11}}, // the first time of a system: every computation on it
        {1, 0.050, none, {11}},    // 9 at 10 Hz waits 0.099 s; 11 takes every time
        {1, 0.100, none, {9, 11}}, // on time for 10 Hz: kept by the margin
        {2, 0.000, none, {12}},    // another system, its own computation only
        {2, 0.500, none, {}},      // 1 Hz waits 0.99 s: no cycle
        {2, 0.980, none, {}},       {2, 1.000, none, {12}},
        {1, 0.200, 100.0, {}},      // 15 s or more from the heartbeat: stale, reset
        {1, 100.0, 100.0, {9, 11}}, // after a reset the rate starts afresh
        {1, 114.9, 100.0, {9, 11}}, // within 15 s of the heartbeat
    };
    for (const sStep& s : steps)
    {
        SCOPED_TRACE("system " + std::to_string(s.system) + " at +" + std::to_string(s.offset));
        worker().Triggers().Table().m_lastHeartbeat = std::isnan(s.heartbeat) ? CRUXTime() : base + s.heartbeat;
        const int next = Update(s.system, s.offset);
        EXPECT_EQ(next, s.due.empty() ? CWorker::STATE_LOOP_IDLE : CWorker::STATE_PREPROCESSOR_TRIGGER);
        EXPECT_EQ(worker().Triggers().Table().m_dueOrder, s.due);
        for (const auto& [id, entry] : worker().Triggers().Table().m_triggerTable)
            EXPECT_FALSE(entry.updated) << "system " << id << " still marked";
        if (s.due.empty())
            continue;
        // The buffer as the pre-processor reads it.
        std::string expected = "trigger " + TimeText(base + s.offset) + "\n";
        expected += "epoch none\n";
        expected += "blocks 3/4 type=3/4 capacity=3\n";
        for (int id : s.due)
            expected += "due " + std::to_string(id) + " " + TimeText(base + s.offset) + "\n";
        EXPECT_EQ(RunTriggerDecoder("trigger", "Trigger_Info"), expected);
    }
}

TEST_F(TriggerTable, BlocksThreeAndFourFollowTheNumberOfActiveComputations)
{
    // As made at start: room for one id and one time, types 36 and 70.
    EXPECT_EQ(RunTriggerDecoder("layout", "Trigger_Info"), "1 type=70 record=16 capacity=1 used=0\n"
                                                           "2 type=68 record=16 capacity=1 used=0\n"
                                                           "3 type=36 record=4 capacity=1 used=0\n"
                                                           "4 type=70 record=16 capacity=1 used=0\n");
    ASSERT_EQ(Update(1, 0.0), CWorker::STATE_PREPROCESSOR_TRIGGER);
    EXPECT_EQ(RunTriggerDecoder("layout", "Trigger_Info"), "1 type=70 record=16 capacity=1 used=1\n"
                                                           "2 type=68 record=16 capacity=1 used=1\n"
                                                           "3 type=3 record=4 capacity=3 used=2\n"
                                                           "4 type=4 record=16 capacity=3 used=2\n");
    // One computation fewer: rebuilt for two.
    std::map<int, int> active = worker().Layouts().ActiveComputations();
    active.erase(12);
    worker().Layouts().SetActiveComputations(active);
    ASSERT_EQ(Update(1, 1.0), CWorker::STATE_PREPROCESSOR_TRIGGER);
    EXPECT_EQ(RunTriggerDecoder("layout", "Trigger_Info"), "1 type=70 record=16 capacity=1 used=1\n"
                                                           "2 type=68 record=16 capacity=1 used=1\n"
                                                           "3 type=3 record=4 capacity=2 used=2\n"
                                                           "4 type=4 record=16 capacity=2 used=2\n");
}

// A trigger whose due computations need blocks 3 and 4 rebuilt while the
// folder of the named objects refuses new mappings, at each of the rebuild's
// three moves: the cycle goes on with the blocks as the refused move left
// them, the refusal is told once, and the first trigger with room lays the
// blocks out.
TEST_F(TriggerTable, ARebuildThatTheFolderRefusesLeavesTheCycleGoing)
{
    const std::string made = "1 type=70 record=16 capacity=1 used=1\n"
                             "2 type=68 record=16 capacity=1 used=1\n";
    struct sCase
    {
        uint32_t allowed; // moves made before the refused one
        std::string layout;
    };
    const std::vector<sCase> cases = {
        {0, made + "3 type=36 record=4 capacity=1 used=1\n4 type=70 record=16 capacity=1 used=1\n"},
        {1, made},
        {2, made + "3 type=3 record=4 capacity=3 used=0\n"},
    };
    double at = 0.0;
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.allowed) + " moves allowed");
        worker_fixture::LogCapture log;
        {
            // Each case starts from the layout made at the start.
            worker().Triggers().SetTriggerInfo(nullptr);
            worker().InitSharedBuffers();
            const IpcTest::RefusedGrowth full("Trigger_Info", c.allowed);
            for (int pass = 0; pass < 2; ++pass)
            {
                at += 1.0;
                EXPECT_EQ(Update(1, at), CWorker::STATE_PREPROCESSOR_TRIGGER);
            }
            EXPECT_EQ(RunTriggerDecoder("layout", "Trigger_Info"), c.layout);
            EXPECT_EQ(log.CountContaining("Trigger_Info cannot make room for 3 due computations"), 1u);
        }
        at += 1.0;
        EXPECT_EQ(Update(1, at), CWorker::STATE_PREPROCESSOR_TRIGGER);
        EXPECT_EQ(RunTriggerDecoder("layout", "Trigger_Info"), made + "3 type=3 record=4 capacity=3 used=2\n"
                                                                      "4 type=4 record=16 capacity=3 used=2\n");
    }
}

TEST_F(TriggerTable, ReplayRateOverride)
{
    // In replay a non-zero override replaces every computation's rate; below
    // 1 it means no limit. Online it is not used.
    struct sCase
    {
        bool online;
        int overrideRate;
        double second;        // offset of the second update
        std::vector<int> due; // of the second update
    };
    const std::vector<sCase> cases = {
        {false, 1, 0.5, {}},      // 1 Hz for all: 11 waits as well
        {false, 1, 1.0, {9, 11}}, // a second later both are due
        {false, -5, 0.01, {9, 11}},
        {true, 1, 0.5, {9, 11}}, // online: the computations' own rates
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.overrideRate) + (c.online ? " online" : " replay"));
        worker().Triggers().Table().m_triggerTable.clear();
        worker().SetOnline(c.online);
        worker().Pacing().SetTriggerRateOverride(c.overrideRate);
        ASSERT_EQ(Update(1, 0.0), CWorker::STATE_PREPROCESSOR_TRIGGER);
        Update(1, c.second);
        EXPECT_EQ(worker().Triggers().Table().m_dueOrder, c.due);
    }
}

TEST(SharedBuffers, SteeredLineBufferLayout)
{
    worker_fixture::FakeChain chain(Rux::App::RunModeOnline);
    chain.worker->InitSharedBuffers();
    EXPECT_EQ(RunTriggerDecoder("layout", chain.worker->SteeredBufferName()),
              "1 type=37 record=552 capacity=1 used=0\n"
              "2 type=34 record=464 capacity=1 used=0\n"
              "3 type=37 record=552 capacity=1 used=0\n"
              "4 type=34 record=464 capacity=1 used=0\n"
              "5 type=69 record=64 capacity=1 used=0\n"
              "6 type=66 record=4 capacity=1 used=0\n"
              "7 type=37 record=552 capacity=10 used=0\n"
              "8 type=34 record=464 capacity=10 used=0\n"
              "9 type=34 record=568 capacity=1 used=0\n");
}
} // namespace
