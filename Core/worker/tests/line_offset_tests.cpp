// The line information the worker publishes for displays and output modules,
// read back by an independent decoder of the shared-memory mapping.
#include "Core/worker/Worker.h"
#include "Core/worker/tests/fake_document.h"
#include "Core/worker/tests/line_offset_fixture.h"

#include "Core/worker/LineOffsetInfo.h"
#include "libraries/core/TimeConversion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
using namespace line_offset_fixture;

// A worker on a fake document with the two vessels, plus the filter buffer its passes read. The
// worker is declared after the document and the filter, so it is destroyed before them.
struct LineOffsetBench
{
    LineOffsetBench() : filter(FilterName())
    {
        // The hook is set before the worker is constructed, so it is in place whenever the plan is
        // filled. The survey's objects and nodes are removed to leave only the two vessels, while
        // its computations stay and number 9 is appended to them.
        doc.setup.fillPlan = [](Rux::Worker::sRunPlan& plan) {
            worker_fixture::FillSurvey(plan);
            plan.objects.RemoveAll();
            plan.nodes.RemoveAll();
            AddVessels(plan.objects, plan.nodes, plan.computations);
        };
        worker = std::make_unique<Rux::Worker::CWorker>(doc.View(), Rux::Worker::sModuleConfig{}, nullptr);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failure
        // here is recorded and the test runs on.
        EXPECT_TRUE(worker->LineOffset().InitLineOffsetBuffer());
        // Taken once per bench: every result stamped with t0 has the same time, which is what
        // makes a second pass count as nothing new.
        GetSystemTime(&t0);
    }
    std::string Decoded() { return DecodeSteered(worker->SteeredBufferName()); }

    worker_fakes::FakeDocument doc;
    FilterResults filter;
    std::unique_ptr<Rux::Worker::CWorker> worker;
    SYSTEMTIME t0{};
};
} // namespace

TEST(LineOffsetInfo, VesselResultGoesToEveryLineAndIsDecodedIndependently)
{
    LineOffsetBench bench;
    auto& doc = bench.doc;
    doc.lines.session.AddLineCopy(EastLine("Main", CSurveyLine::SingleLine, 0), true);
    doc.lines.UpdateLineRecords();
    // The first vessel's node is not acceptable (status 2): the second one's is used.
    bench.filter.Add(9, bench.t0, {NodeResult(1, 2, 500, 500, bench.t0), NodeResult(2, 1, 300, 40, bench.t0)});

    // The return value 1 stands for a new result; the pass at the end of this test, with an
    // unchanged time, returns 0.
    EXPECT_EQ(1, bench.worker->LineOffset().SetLineOffsetInfo(&bench.filter.buffer));
    // The document's results are checked only after publishing, whereas the shared mapping is
    // already written by SetLineOffsetInfo itself, as the last check of this test shows.
    bench.worker->PublishResults();
    EXPECT_EQ(2, doc.results.latest.currentPosition.nodeId);
    // The steered position the line checks, the automatic survey and the
    // profiles read.
    ASSERT_TRUE(doc.results.latest.steeredPosition);
    EXPECT_EQ(300.0, (*doc.results.latest.steeredPosition)[0]);
    EXPECT_EQ(40.0, (*doc.results.latest.steeredPosition)[1]);
    const std::string decoded = bench.Decoded();
    SCOPED_TRACE(decoded);

    // The main line: run 300, to go 700, 40 off the line, 2 m/s along it,
    // heading 90, KP 0.3 km and 350 s to go.
    const auto main = SteeredLinesStartingWith(decoded, "info 1.1 ");
    // The space that ends the prefix keeps a record 1.10 from matching as well. The size is
    // asserted because main[0] is used next.
    ASSERT_EQ(1u, main.size());
    EXPECT_NE(std::string::npos, main[0].find("comp=9 node=2 status=1 e=300.000 n=40.000 v=300.000,700.000,"));
    float values[8];
    // The offset of 2 skips the text v= itself. All eight numbers must parse, since the array is
    // not initialised and the checks below read it.
    ASSERT_EQ(8, std::sscanf(main[0].substr(main[0].find("v=") + 2).c_str(), "%f,%f,%f,%f,%f,%f,%f,%f", &values[0],
                             &values[1], &values[2], &values[3], &values[4], &values[5], &values[6], &values[7]));
    // Only the distance from the line is checked; the sign that tells the side is left open.
    EXPECT_NEAR(40.0, std::fabs(values[2]), 1e-3);
    EXPECT_NEAR(2.0, values[3], 1e-3);
    EXPECT_NEAR(0.0, values[4], 1e-3);
    EXPECT_NEAR(90.0, values[5], 1e-3);
    // 300 m of the 1000 m line is KP 0.3, and the 700 m to go at 2 m/s take 350 s.
    EXPECT_NEAR(0.3, values[6], 1e-3);
    EXPECT_NEAR(350.0, values[7], 1e-2);

    // Block 7 holds ten records: the main line's and nine without a line
    // (the vessel's result, no values).
    const auto all = SteeredLinesStartingWith(decoded, "info 7.");
    ASSERT_EQ(10u, all.size());
    // Both prefixes, info 1.1 and info 7.1 with their closing space, are nine characters long, so
    // cutting them leaves only the record contents to compare.
    EXPECT_EQ(main[0].substr(9), all[0].substr(9));
    EXPECT_NE(std::string::npos,
              all[5].find("node=2 status=1 e=300.000 n=40.000 v=0.000,0.000,0.000,0.000,0.000,0.000,0.000,0.000"));
    EXPECT_EQ(10u, SteeredLinesStartingWith(decoded, "steered 8.").size());
    EXPECT_EQ(1u, SteeredLinesStartingWith(decoded, "steered 2.1 name=Main").size());

    // Catenary tracking off: no touchdown records, flag 0.
    for (const char* block :
         {"block 3 type=37 record=552 used=0", "block 4 type=34 record=464 used=0", "block 5 type=69 record=64 used=0",
          "block 9 type=34 record=568 used=0", "block 6 type=66 record=4 used=1"})
        EXPECT_NE(std::string::npos, decoded.find(block)) << block;
    EXPECT_EQ(1u, SteeredLinesStartingWith(decoded, "flag value=0").size());

    // The same result time again: nothing new, but the buffer is written.
    bench.filter.SetStatus(2, 2, 0);
    // Record 2 of block 2 is node 2. Node 1 still has status 2, so node 2 is chosen again with
    // status 0, and finding that status in the mapping proves that the pass rewrote it despite
    // returning 0.
    EXPECT_EQ(0, bench.worker->LineOffset().SetLineOffsetInfo(&bench.filter.buffer));
    EXPECT_NE(std::string::npos, bench.Decoded().find("info 1.1 comp=9 node=2 status=0 "));
}

// The stages share one bench and build on each other: the last one compares with the mapping that
// the catenary stage left behind.
TEST(LineOffsetInfo, PointNoResultCatenaryAndRefusedLock)
{
    LineOffsetBench bench;
    auto& doc = bench.doc;
    // A point as the current line: distance and bearing to it.
    doc.lines.session.AddLineCopy(EastLine("Buoy", CSurveyLine::Point, 400), true);
    // The point is at 1000, 400 and the vessel at 1000, 100, so the distance is 300 and the
    // bearing 0, due north. The status is far above the refused value 2 and is still accepted, so
    // acceptance is no plain upper limit; the decoder prints it in decimal as 268435461.
    bench.filter.Add(9, bench.t0, {NodeResult(1, 0x10000005, 1000, 100, bench.t0)});
    EXPECT_EQ(1, bench.worker->LineOffset().SetLineOffsetInfo(&bench.filter.buffer));
    std::string decoded = bench.Decoded();
    EXPECT_NE(std::string::npos,
              decoded.find("info 1.1 comp=9 node=1 status=268435461 e=1000.000 n=100.000 v=300.000,0.000,"))
        << decoded;

    // Catenary tracking on: touchdown blocks are written, the flag is 1.
    doc.results.settings.catenaryMode = 1;
    doc.results.settings.catenaryValue = 7;
    // The pair names computation 9 and node 2, but only node 1 was added to this buffer. The
    // touchdown record is therefore written with catenary value 7 and zero offsets and lengths.
    doc.results.settings.catenaryPair = {9, 2};
    // No acceptable vessel result: the default record, zero line records.
    bench.filter.SetStatus(2, 1, 2);
    // Node 1 is the only candidate and now has status 2, so no vessel result is left to use.
    EXPECT_EQ(0, bench.worker->LineOffset().SetLineOffsetInfo(&bench.filter.buffer));
    bench.worker->PublishResults();
    EXPECT_EQ(2, doc.results.latest.currentPosition.status);
    decoded = bench.Decoded();
    for (const char* text : {"block 3 type=37 record=552 used=1", "block 9 type=34 record=568 used=1",
                             "touchdown catenary=7 offset=0.000,0.000 lengths=0.000,0.000", "flag value=1",
                             "info 7.1 comp=0 node=0 status=0 e=0.000 n=0.000 v=0.000"})
        EXPECT_NE(std::string::npos, decoded.find(text)) << text << "\n" << decoded;

    // A refused document lock writes nothing and returns 0.
    std::thread holder([&doc] {
        // The mutex must stay held for longer than the pass is willing to wait for it; with a
        // shorter hold the pass would get the lock and write after all.
        ASSERT_TRUE(doc.mutex.Wait(false));
        std::this_thread::sleep_for(std::chrono::milliseconds(2600));
        doc.mutex.Release();
    });
    // Gives the holder time to take the mutex before the pass asks for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    doc.results.settings.catenaryMode = 0;
    bench.filter.SetStatus(2, 1, 1);
    EXPECT_EQ(0, bench.worker->LineOffset().SetLineOffsetInfo(&bench.filter.buffer));
    holder.join();
    // The return value 0 alone would not prove a refusal, because an old result time gives 0 too.
    // The flag does: tracking was switched off above, so a pass that ran would have written 0.
    EXPECT_NE(std::string::npos, bench.Decoded().find("flag value=1"));
}

TEST(LineOffsetInfo, ReplayProgressIsZeroWithoutRecordedTime)
{
    // With 30 of 120 s played the progress is 25 percent, and the 90 s left take 45 s at speed 2.
    // A total of 0 or a speed of 0 gives 0 instead of a division by zero.
    const struct
    {
        double played, total, speed, percent, remaining;
    } cases[] = {
        {0, 0, 0, 0, 0}, {0, 0, 2, 0, 0}, {30, 120, 0, 25, 0}, {30, 120, 2, 25, 45}, {120, 120, 1, 100, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(c.percent, Rux::Worker::ReplayProgressPercent(c.played, c.total))
            << c.played << "/" << c.total;
        EXPECT_DOUBLE_EQ(c.remaining, Rux::Worker::ReplayRemainingSeconds(c.played, c.total, c.speed));
    }
}

TEST(LineOffsetInfo, TugPositionFollowsTheChosenPair)
{
    LineOffsetBench bench;
    auto& doc = bench.doc;
    std::vector<int> posted;
    // Records posted and sent messages in one list, so the test checks which notifications come
    // and how many, not by which of the two ways.
    struct Frame : Rux::Worker::IMainFrame
    {
        std::vector<int>* ids;
        void Post(int id) override { ids->push_back(id); }
        void Send(int id) override { ids->push_back(id); }
    } frame;
    frame.ids = &posted;
    bench.worker->Hooks().frame = &frame;
    bench.filter.Add(9, bench.t0, {NodeResult(1, 1, 10, 20, bench.t0), NodeResult(2, 1, 30, 40, bench.t0)});
    // Without a filter buffer the update returns 0.
    EXPECT_EQ(0, bench.worker->LineOffset().UpdateTugPosition(nullptr));

    // The first pair leads to node 1 at easting 10, the second to node 2 at easting 30. The second
    // is used only in the case with tug mode 1, flags 0 and computation 9; flag value 4 or a
    // computation of -9 leads back to the first.
    const struct
    {
        int tugMode, flags, secondComputation;
        double easting;
    } cases[] = {{0, 0, 9, 10}, {1, 0, 9, 30}, {1, 4, 9, 10}, {1, 0, -9, 10}};
    for (const auto& c : cases)
    {
        doc.results.settings.tugMode = c.tugMode;
        doc.results.settings.tugTrackingFlags = c.flags;
        doc.results.settings.tugPairs[0] = {9, 1};
        doc.results.settings.tugPairs[1] = {c.secondComputation, 2};
        // Cleared for each case, so that an easting left by the case before cannot pass for a new
        // one.
        doc.results.latest.tugEasting = 0;
        posted.clear();
        EXPECT_EQ(1, bench.worker->LineOffset().UpdateTugPosition(&bench.filter.buffer));
        EXPECT_EQ(c.easting, doc.results.latest.tugEasting) << c.tugMode << " " << c.flags;
        EXPECT_EQ(std::vector<int>{143}, posted);
    }
    // Tug mode 2: the anchor handling keeps the tug; only the notification.
    doc.results.settings.tugMode = 2;
    // No node has the easting -1, so finding it afterwards shows that the position was not
    // touched.
    doc.results.latest.tugEasting = -1;
    posted.clear();
    EXPECT_EQ(1, bench.worker->LineOffset().UpdateTugPosition(&bench.filter.buffer));
    EXPECT_EQ(-1, doc.results.latest.tugEasting);
    EXPECT_EQ(std::vector<int>{143}, posted);
}

// In replay the line information pass hands the document the replay's
// progress and the epoch record of the replay driver's results: the epoch's
// time and the 32-bit value after it, which also goes with the fix
// information. A 16-byte record carries the time alone.
TEST(LineOffsetInfo, ReplayHandsTheDocumentTheEpochRecordAndProgress)
{
    worker_fakes::FakeDocument doc;
    doc.runState.runMode = Rux::App::RunModeReplay;
    doc.setup.online = false;
    doc.setup.fillPlan = [](Rux::Worker::sRunPlan& plan) { worker_fixture::FillSurvey(plan); };
    Rux::Worker::CWorker worker(doc.View(), Rux::Worker::sModuleConfig{}, nullptr);
    worker.SetOnline(false);
    ASSERT_TRUE(worker.LineOffset().InitLineOffsetBuffer());
    auto driver = std::make_unique<Rux::Worker::sDriverEntry>();
    driver->reader = std::make_unique<CIpcBuffer>(CString(("DBIN_EPOCH_" + std::to_string(::getpid())).c_str()), 1);
    // The reference is taken before the entry moves into the driver list. Moving the unique_ptr
    // leaves the buffer at its address, so the reference stays valid.
    CIpcBuffer& results = *driver->reader;
    worker.Chain().Drivers().push_back(std::move(driver));

    CCtrlBatch batch;
    auto entry = std::make_unique<CBatchEntry>();
    entry->m_start = CRUXTime(sMjdTime{60000, 0.0});
    entry->m_end = CRUXTime(sMjdTime{60000, 400.0});
    batch.Add(std::move(entry));
    // The window is taken from the batch's own start and end, so the entry has to be added first.
    // It runs from 0.0 to 400.0, and 100.0 played gives the 25 percent checked below.
    batch.SetWindow(batch.GetStartTime(), batch.GetEndTime());
    batch.UpdatePlayed(CRUXTime(sMjdTime{60000, 100.0}));
    worker.Recording().SetBatchList(&batch);

    // A 20-byte record is the 16-byte SYSTEMTIME followed by the 32-bit value; -7 shows that the
    // sign survives. The 16-byte case comes last on purpose of order: it must give 0, neither its
    // own 99 nor the -7 of the case before.
    struct
    {
        int recordSize;
        int32_t value;
        int32_t expected;
    } cases[] = {{20, 0x12345678, 0x12345678}, {20, -7, -7}, {16, 99, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.recordSize);
        ASSERT_TRUE(results.Lock());
        // The previous case's block goes first, so that the new one is the first block and has
        // this case's record size.
        results.GetBuffer().RemoveBlocksFrom(0);
        const int type = 68;
        results.AddBlocks(1, &type, &c.recordSize, &c.recordSize);
        SYSTEMTIME t{};
        GetSystemTime(&t);
        uint8_t record[20] = {};
        std::memcpy(record, &t, sizeof t);
        std::memcpy(record + 16, &c.value, sizeof c.value);
        // Copies only as many bytes as the record has. With 16 the value is left out, and copying
        // all 20 would run past the end of the record.
        std::memcpy(results.GetBuffer().GetRecordData(0, 0), record, size_t(c.recordSize));
        results.GetBuffer().SetRecordCount(0, 1);
        results.Unlock();

        // The order matters: the epoch record is read from the driver's buffer, the line
        // information pass takes it up even without a filter buffer, and publishing hands it to
        // the document.
        worker.Triggers().ReadCurrentEpoch();
        worker.LineOffset().SetLineOffsetInfo(nullptr);
        worker.PublishResults();
        // SYSTEMTIME consists of eight 16-bit fields without padding, so comparing the bytes
        // compares the times.
        EXPECT_EQ(0, std::memcmp(&t, &doc.results.latest.currentEpoch, sizeof t));
        EXPECT_EQ(c.expected, doc.results.latest.currentEpochValue);
        ASSERT_TRUE(doc.results.latest.replayProgress);
        EXPECT_DOUBLE_EQ(25.0, doc.results.latest.replayProgress->percent);
        EXPECT_EQ(1, worker.Triggers().TransferFixInfoToDoc());
        // The fix information is a further result and needs its own publishing before the document
        // is checked.
        worker.PublishResults();
        ASSERT_TRUE(doc.results.latest.fixInformation);
        EXPECT_EQ(0, std::memcmp(&t, &doc.results.latest.fixInformation->epoch, sizeof t));
        EXPECT_EQ(c.expected, doc.results.latest.fixInformation->epochValue);
    }
}
