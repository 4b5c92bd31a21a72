// What the stand-ins of the fix generator, the position filter and the
// height-aiding driver publish, read back through the shared result layouts
// as the controller's readers take them.
#include "Core/worker/tests/fake_chain.h"

#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "platform/win32/SystemTime.h"

#include "libraries/database/FixDef.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
using Rux::Results::sFixResult;
using Rux::Results::sHeightAidingResult;
using Rux::Results::sPositionResult;
using Rux::Results::sResultHeader;

double MillisecondsOfDay(const SYSTEMTIME& t)
{
    return ((t.wHour * 60.0 + t.wMinute) * 60.0 + t.wSecond) * 1000.0 + t.wMilliseconds;
}

struct sFilterSample
{
    sResultHeader header{};
    std::vector<sPositionResult> nodes;
};

// Reads the filter's first computation: header block, then its node results.
bool ReadFilterSample(const std::string& name, sFilterSample& sample)
{
    CIpcBuffer buffer(CString(name.c_str()), 0);
    if (!buffer.Lock())
        return false;
    Rux::MultiIPCBuffer& b = buffer.GetBuffer();
    bool ok = b.GetBlockCount() >= 2 && b.GetRecordSize(0) == sizeof(sResultHeader) &&
              b.GetRecordSize(1) == sizeof(sPositionResult) && b.GetRecordCount(1) > 0;
    if (ok)
    {
        buffer.ReadRecord(1, 1, &sample.header);
        sample.nodes.resize(b.GetRecordCount(1));
        for (size_t i = 0; i < sample.nodes.size(); ++i)
            buffer.ReadRecord(2, int(i + 1), &sample.nodes[i]);
    }
    buffer.Unlock();
    return ok;
}

bool ReadFix(const std::string& name, sFixResult& fix)
{
    CIpcBuffer buffer(CString(name.c_str()), 0);
    if (!buffer.Lock())
        return false;
    Rux::MultiIPCBuffer& b = buffer.GetBuffer();
    const bool ok = b.GetBlockCount() >= 1 && b.GetBlockType(0) == Rux::Results::kFixBlockType &&
                    b.GetRecordSize(0) == sizeof(sFixResult) && buffer.ReadRecord(1, 1, &fix) == 1;
    buffer.Unlock();
    return ok;
}
} // namespace

// The fix generator keeps the pace and the numbers of the fix definition it
// is sent: in time mode one event per interval from the start number by the
// increment, none in manual mode.
TEST(StandInResults, FixGeneratorFollowsTheFixDefinition)
{
    const struct
    {
        int32_t mode;
        float interval;
        int32_t start, increment;
        int fewest, most; // distinct fixes seen in two seconds
    } cases[] = {
        {FIX_MODE_TIME, 0.5f, 1000, 5, 2, 6},
        {FIX_MODE_TIME, 0.5f, 40, -2, 2, 6},
        {FIX_MODE_MANUAL, 0.5f, 1, 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode * 1000 + c.increment);
        worker_fixture::FakeChain chain(Rux::App::RunModeOnline);
        sFixRecord definition{};
        definition.mode = c.mode;
        definition.interval = c.interval;
        definition.solFix = c.start;
        definition.increment = c.increment;
        chain.doc.setup.fillPlan = [survey = chain.doc.setup.fillPlan, definition](Rux::Worker::sRunPlan& plan) {
            survey(plan);
            plan.fix = definition;
        };
        auto& worker = *chain.worker;
        ASSERT_TRUE(worker.StartModules());
        const std::string fixes =
            Rux::Worker::CModuleChain::ModuleName(worker.Chain().Slot(Rux::Worker::eModuleRole::FixGenerator));
        std::vector<int32_t> seen;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end)
        {
            sFixResult fix{};
            if (ReadFix(fixes, fix) && fix.fixStatus == 1 && (seen.empty() || seen.back() != fix.fixNumber))
                seen.push_back(fix.fixNumber);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_GE(int(seen.size()), c.fewest);
        EXPECT_LE(int(seen.size()), c.most);
        // Numbered from the start number by the increment (the chain took
        // its time to start, so the first seen may be a later one).
        if (!seen.empty())
        {
            EXPECT_EQ((seen[0] - c.start) % c.increment, 0) << seen[0];
            EXPECT_GE((seen[0] - c.start) / c.increment, 0) << seen[0];
        }
        for (size_t i = 1; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], seen[i - 1] + c.increment) << i;
        worker.Shutdown(2000);
    }
}

TEST(StandInResults, FixesPositionsAlongALineAndHeightAiding)
{
    worker_fixture::FakeChain chain(Rux::App::RunModeOnline);
    sFixRecord everyFifthOfASecond{};
    everyFifthOfASecond.mode = FIX_MODE_TIME;
    everyFifthOfASecond.interval = 0.2f;
    everyFifthOfASecond.solFix = 1;
    everyFifthOfASecond.increment = 1;
    // Computation 9, active (status 0 online).
    chain.doc.setup.fillPlan = [survey = chain.doc.setup.fillPlan, everyFifthOfASecond](Rux::Worker::sRunPlan& plan) {
        survey(plan);
        auto* computation = new CAdjustDef(9, CString("Along the line"));
        computation->Record().status = 0;
        computation->Record().triggerSystem = 1;
        computation->AddEntry(plan.observations.GetAt(0), nullptr);
        plan.computations.AddTail(computation);
        plan.computationActive.push_back(true);
        plan.activeComputations = 1;
        plan.fix = everyFifthOfASecond;
    };
    chain.doc.setup.activeComputations = 1;
    auto& worker = *chain.worker;
    ASSERT_TRUE(worker.StartModules());
    worker.Senders().SendPositionFilterSettings(); // the computation reaches the filter
    // The survey's nodes and objects, as every plan the modules are given holds them.
    const auto survey = chain.doc.setup.MakeRunPlan();

    const std::string filter =
        Rux::Worker::CModuleChain::ModuleName(worker.Chain().Slot(Rux::Worker::eModuleRole::PositionFilter));
    const std::string fixes =
        Rux::Worker::CModuleChain::ModuleName(worker.Chain().Slot(Rux::Worker::eModuleRole::FixGenerator));

    // Fixes: numbered upwards, good status.
    sFixResult first{}, later{};
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(ReadFix(fixes, first));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(ReadFix(fixes, later));
    EXPECT_GE(first.fixNumber, 1);
    EXPECT_GT(later.fixNumber, first.fixNumber);
    EXPECT_EQ(later.fixStatus, 1);

    // Positions: one result per node, for the computation sent, moving at the
    // published speed along the published course.
    sFilterSample a, b;
    ASSERT_TRUE(ReadFilterSample(filter, a));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(ReadFilterSample(filter, b));
    EXPECT_EQ(a.header.computationId, 9);
    ASSERT_EQ(a.nodes.size(), size_t(survey->nodes.GetCount()));
    ASSERT_EQ(b.nodes.size(), a.nodes.size());
    for (size_t k = 0; k < a.nodes.size(); ++k)
    {
        const sPositionResult& p = a.nodes[k];
        const sPositionResult& q = b.nodes[k];
        EXPECT_EQ(p.recordSize, sPositionResult::kSize);
        EXPECT_EQ(p.version, sPositionResult::kVersion);
        EXPECT_EQ(p.nodeId, survey->nodes.GetAt(int(k))->id);
        EXPECT_TRUE(sPositionResult::IsAcceptable(q.status));
        EXPECT_DOUBLE_EQ(p.scale1, 1.0);
        const double seconds = (MillisecondsOfDay(q.time) - MillisecondsOfDay(p.time)) / 1000.0;
        ASSERT_GT(seconds, 0.3);
        const double de = q.easting - p.easting, dn = q.northing - p.northing;
        EXPECT_NEAR(std::hypot(de, dn) / seconds, q.speed, 0.02 * q.speed) << k;
        EXPECT_NEAR(std::atan2(de, dn) * 180.0 / M_PI, q.course, 0.1) << k;
        // Every node keeps its place across the line: 10 m east per node.
        EXPECT_NEAR(q.easting - b.nodes[0].easting, 10.0 * double(k), 1e-6);
    }

    // Height aiding: a status record for every object, found by object id.
    CIpcBuffer aiding(CString("HA_Results"), 0);
    ASSERT_TRUE(aiding.Lock());
    Rux::MultiIPCBuffer& h = aiding.GetBuffer();
    const uint32_t block = h.FindBlock(Rux::Results::kHeightAidingBlockType);
    ASSERT_LT(block, h.GetBlockCount());
    ASSERT_EQ(h.GetRecordSize(block), sizeof(sHeightAidingResult));
    ASSERT_EQ(h.GetRecordCount(block), uint32_t(survey->objects.GetCount()));
    for (uint32_t r = 0; r < h.GetRecordCount(block); ++r)
    {
        sHeightAidingResult record{};
        aiding.ReadRecord(int(block + 1), int(r + 1), &record);
        EXPECT_EQ(record.objectId, survey->objects.GetAt(int(r))->id);
        EXPECT_EQ(record.status, 1);
    }
    aiding.Unlock();
    worker.Shutdown(2000);
}
