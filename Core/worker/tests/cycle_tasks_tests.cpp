// The readers of the worker's loop pass: redundancy switch, wing-line
// offsets, anchor results and height-aiding status, each fed by a result
// buffer written here the way its module writes it.
#include "Core/worker/Worker.h"
#include "Core/worker/tests/fake_document.h"
#include "Core/worker/tests/worker_fixture.h"

#include "libraries/core/TimeConversion.h"
#include "libraries/drivers/RingBuffer.h"
#include "libraries/marine/AnchorResults.h"

#include <gtest/gtest.h>

namespace
{
class CycleFrame : public Rux::Worker::IMainFrame
{
public:
    void Post(int id) override { posted.push_back(id); }
    void Send(int id) override { posted.push_back(id); }
    std::vector<int> posted;
};

struct CycleBench
{
    CycleBench()
    {
        doc.setup.fillPlan = [](Rux::Worker::sRunPlan& plan) { worker_fixture::FillSurvey(plan); };
        worker = std::make_unique<Rux::Worker::CWorker>(doc.View(), Rux::Worker::sModuleConfig{}, nullptr);
        worker->Hooks().frame = &frame;
    }
    worker_fakes::FakeDocument doc;
    CycleFrame frame;
    std::unique_ptr<Rux::Worker::CWorker> worker;
};

// An observation's result buffer with one single-valued record (type 11).
class ValueBuffer
{
public:
    explicit ValueBuffer(const std::string& name) : buffer(CString(name.c_str()), 1)
    {
        EXPECT_TRUE(buffer.Lock());
        const int type = 11, size = int(sizeof(sNavBufEntry));
        buffer.AddBlocks(1, &type, &size, &size);
        buffer.Unlock();
    }
    // A new record (a later time each call) of the observation.
    void Publish(int obsId, double value, float stdDev = 0.1f)
    {
        ASSERT_TRUE(buffer.Lock());
        sNavBufEntry r{};
        r.time = CRUXTimeToSystemTime(GetCurrentUtcTime() + 0.001 * ++m_count);
        r.obsId = obsId;
        r.value = value;
        r.stdDev = stdDev;
        buffer.WriteRecord(1, 1, &r);
        buffer.GetBuffer().SetRecordCount(0, 1);
        buffer.Unlock();
    }
    CIpcBuffer buffer;

private:
    int m_count = 0;
};

sObsDef ValueObservation(int id, int type, const char* code)
{
    sObsDef def{};
    def.id = id;
    def.type = type;
    std::strncpy(def.code, code, sizeof def.code - 1);
    return def;
}
} // namespace

TEST(CycleTasks, RedundancyFollowsTheSwitchRecord)
{
    CycleBench bench;
    auto& worker = *bench.worker;
    // Without a redundancy observation the drivers run as primary.
    worker.Readers().SetRedundancy(false);
    worker.HandleRedundancy();
    EXPECT_TRUE(worker.Readers().Redundancy());

    ValueBuffer results("RED_RESULTS");
    worker.Readers().AttachRedundancyReader(ValueObservation(1000061, 61, "RED_RESULTS"));
    const struct
    {
        double value;
        float stdDev;
        bool active, primary;
    } cases[] = {
        {2.0, 0.1f, true, false}, {1.0, 0.1f, true, true}, {0.0, 0.1f, true, false}, {2.0, -1.0f, false, true}};
    for (const auto& c : cases)
    {
        results.Publish(1000061, c.value, c.stdDev);
        worker.HandleRedundancy();
        worker.PublishResults();
        EXPECT_EQ(c.primary, worker.Readers().Redundancy()) << c.value;
        EXPECT_EQ(c.active, bench.doc.results.latest.redundancy.active) << c.value;
        EXPECT_EQ(c.value, bench.doc.results.latest.redundancy.value);
    }
    // Nothing new: the state stays.
    worker.HandleRedundancy();
    EXPECT_TRUE(worker.Readers().Redundancy());
}

TEST(CycleTasks, WingLinesTakeOffsetsThatMoveByAMetreOrMore)
{
    CycleBench bench;
    auto& worker = *bench.worker;
    auto& session = bench.doc.lines.session;
    ValueBuffer results("WING_RESULTS");
    for (int i : {1, 2})
    {
        // The session must hold the line: a change of the lines drops main
        // lines it does not know.
        sLineInfo info;
        info.fileName = "/lines/wing.ylm";
        info.lineName = "Wing " + std::to_string(i);
        info.recordNumber = i;
        CSurveyLine geometry(info);
        geometry.SetSection(0, 100.0 * i, 0, 1000, 100.0 * i, 0, 0, 1000, 0, 0, 0);
        session.AddLineCopy(geometry, false);
        CSession::sAddMainLine line = session.GetAdditionalMainLine(i);
        line.Type = 1;
        CSession::SetName(line.File, "/lines/wing.ylm");
        line.Record = i;
        line.OffsetSource = 1000100 + i;
        line.Offset = 10.0f;
        session.SetAdditionalMainLine(i, line);
        worker.Readers().AttachWingLineReader(i, ValueObservation(1000100 + i, 1, "WING_RESULTS"));
    }
    const CRUXTime t0 = GetCurrentUtcTime();

    // Off unless the lines follow their observations.
    results.Publish(1000101, 30.0);
    worker.Readers().HandleObsReaderWingLines(t0);
    EXPECT_EQ(10.0f, session.GetAdditionalMainLine(1).Offset);

    session.OptionFlags |= CSession::OptionObservationOffset;
    const struct
    {
        double after; // seconds after t0
        int obs;
        double value;
        float offset;
        std::vector<int> posted;
    } cases[] = {
        {0.0, 1000101, 10.9, 10.0f, {}},    // less than a metre: unchanged
        {2.5, 1000101, 11.0, 11.0f, {164}}, // a metre: taken
        {3.0, 1000101, 30.0, 11.0f, {}},    // within 2.5 s of the last read
        {5.5, 1000101, 8.5, 8.5f, {164}},
    };
    for (const auto& c : cases)
    {
        bench.frame.posted.clear();
        results.Publish(c.obs, c.value);
        worker.Readers().HandleObsReaderWingLines(t0 + c.after);
        EXPECT_EQ(c.offset, session.GetAdditionalMainLine(1).Offset) << c.after;
        EXPECT_EQ(c.posted, bench.frame.posted) << c.after;
    }
    // The second line keeps its offset: its observation never reported.
    EXPECT_EQ(10.0f, session.GetAdditionalMainLine(2).Offset);
}

TEST(CycleTasks, HeightAidingStatusFromTheLastBlockWithTheObject)
{
    CycleBench bench;
    auto& doc = bench.doc;
    doc.lines.steeredNode = 2; // a node of object 1
    doc.results.settings.heightAidingOption = true;
    CIpcBuffer results(CString(Rux::App::kHeightAidingResults), 1);
    ASSERT_TRUE(results.Lock());
    const int size = int(sizeof(Rux::Results::sHeightAidingResult));
    const int types[3] = {95, 94, 95}, sizes[3] = {2 * size, size, 2 * size}, records[3] = {size, size, size};
    results.AddBlocks(3, types, sizes, records);
    auto write = [&](int block, int record, int object, int status) {
        Rux::Results::sHeightAidingResult r{};
        r.objectId = object;
        r.status = status;
        results.WriteRecord(block, record, &r);
    };
    write(1, 1, 7, 70);
    write(1, 2, 1, 11);
    write(2, 1, 1, 22); // another block type
    write(3, 1, 1, 33);
    write(3, 2, 1, 34); // only the first match of a block counts
    for (uint32_t b : {0u, 1u, 2u})
        results.GetBuffer().SetRecordCount(b, 2);
    results.GetBuffer().SetRecordCount(1, 1);
    results.Unlock();

    const CRUXTime t0 = GetCurrentUtcTime();
    bench.worker->Readers().HandleHeightAidingResults(t0);
    bench.worker->PublishResults();
    EXPECT_EQ(33, doc.results.latest.heightAidingStatus);

    // At most once a second; and nothing without the option.
    doc.results.latest.heightAidingStatus = 0;
    bench.worker->Readers().HandleHeightAidingResults(t0 + 0.5);
    bench.worker->PublishResults();
    EXPECT_EQ(0, doc.results.latest.heightAidingStatus);
    doc.results.settings.heightAidingOption = false;
    bench.worker->Readers().HandleHeightAidingResults(t0 + 2.0);
    bench.worker->PublishResults();
    EXPECT_EQ(0, doc.results.latest.heightAidingStatus);
}

TEST(CycleTasks, AnchorReaderOpensFirstThenTakesResults)
{
    CycleBench bench;
    auto& doc = bench.doc;
    sAnchorDef def{};
    std::strcpy(def.name, "Bow");
    def.anchorId = 3;
    doc.setup.anchors.AddTail(def);

    CAnchorResultBuffer writer;
    ASSERT_TRUE(writer.OpenWriter());
    Rux::Anchor::AnchorHandlingResults results;
    results.time = GetCurrentUtcTime();
    for (int id : {3, 4})
    {
        Rux::Anchor::AnchorResult a;
        a.anchor_id = id;
        a.first_catenary.status.code = 5;
        a.first_catenary.status.message = "No bottom";
        results.anchors.push_back(a);
    }
    ASSERT_TRUE(writer.Write(results, results.time));

    const CRUXTime t0 = GetCurrentUtcTime();
    bench.worker->Readers().HandleAnchorAndCatenaryResults(t0);
    bench.worker->PublishResults();
    ASSERT_EQ(1u, doc.results.anchorTexts.size());
    EXPECT_NE(std::string::npos,
              doc.results.anchorTexts[0].find(" : Initializing anchor and catenary calculator reader"));
    EXPECT_TRUE(doc.results.anchorResults.anchors.empty());
    EXPECT_TRUE(bench.frame.posted.empty());

    bench.worker->Readers().HandleAnchorAndCatenaryResults(t0 + 0.5); // within the second
    bench.worker->PublishResults();
    EXPECT_TRUE(doc.results.anchorResults.anchors.empty());
    bench.worker->Readers().HandleAnchorAndCatenaryResults(t0 + 1.0);
    EXPECT_EQ(2u, doc.results.anchorResults.anchors.size());
    ASSERT_EQ(3u, doc.results.anchorTexts.size());
    EXPECT_NE(std::string::npos, doc.results.anchorTexts[1].find("[E] "));
    EXPECT_NE(std::string::npos, doc.results.anchorTexts[1].find(" : [ID3] [Bow] - Code 5: No bottom"));
    EXPECT_NE(std::string::npos, doc.results.anchorTexts[2].find(" : [ID4] [] - Code 5: No bottom"));
    EXPECT_EQ(std::vector<int>{166}, bench.frame.posted);

    // The same results again are not new.
    bench.worker->Readers().HandleAnchorAndCatenaryResults(t0 + 2.0);
    bench.worker->PublishResults();
    EXPECT_EQ(3u, doc.results.anchorTexts.size());
}

// The worker's side of the automatic survey: where the steered node stands
// against the current line decides, with the run state, what happens.
TEST(CycleTasks, AutoSurveyByDistanceAlongTheCurrentLine)
{
    CycleBench bench;
    auto& doc = bench.doc;
    auto& worker = *bench.worker;
    sLineInfo info;
    info.fileName = "/lines/plan.ylm";
    info.lineName = "Main";
    info.recordNumber = 1;
    CSurveyLine line(info);
    line.SetSection(0, 0, 0, 1000, 0, 0, 0, 1000, 0, 0, 0);
    doc.lines.session.AddLineCopy(line, true);
    doc.lines.steeredNode = 1;
    doc.lines.vesselHeading = 90.0;
    CAutoSurvey rules = worker.Recording().AutoSurvey();
    rules.Type = CAutoSurvey::DistanceBased;
    rules.StartRecording = rules.StopRecording = 1;
    rules.StartDSOL = -100; // 100 m into the line
    rules.StopDEOL = -100;
    rules.SelectNextLine = 1;
    rules.WaitSeconds = 5;
    worker.Recording().SetAutoSurvey(rules);

    // Before the start distance nothing; inside, the frame is asked to record.
    doc.lines.steeredPosition.easting = 50;
    worker.Recording().CheckAutoSurvey();
    EXPECT_TRUE(bench.frame.posted.empty());
    doc.lines.steeredPosition.easting = 500;
    worker.Recording().CheckAutoSurvey();
    EXPECT_EQ(std::vector<int>{132}, bench.frame.posted);

    // Recording past the stop distance: stop, then wait for the next line.
    Rux::Worker::sRunState run = worker.Recording().Run();
    run.recording = true;
    run.state = int(Rux::Worker::RunRecording);
    worker.Recording().SetRun(run);
    doc.lines.steeredPosition.easting = 950;
    bench.frame.posted.clear();
    worker.Recording().CheckAutoSurvey();
    EXPECT_EQ(std::vector<int>{110}, bench.frame.posted);
    EXPECT_EQ(Rux::Worker::RunOnlineStopped, worker.Recording().Run().state);
    worker.PublishResults();
    EXPECT_TRUE(doc.results.latest.waitingForNextLine);

    // The next line comes once the wait is over.
    bench.frame.posted.clear();
    worker.Recording().CheckAutoSurvey();
    EXPECT_TRUE(bench.frame.posted.empty());
    worker.Recording().SetStartTime(GetCurrentUtcTime() - 6.0);
    worker.Recording().CheckAutoSurvey();
    EXPECT_EQ(std::vector<int>{126}, bench.frame.posted);
    worker.PublishResults();
    EXPECT_FALSE(doc.results.latest.waitingForNextLine);
}

// Each replayed fix advances the batch's played time before the range check.
TEST(CycleTasks, ReplayRangeCheckAdvancesThePlayedTime)
{
    CycleBench bench;
    auto& worker = *bench.worker;
    const CRUXTime t0(2024, 5, 1, 10, 0, 0.0);
    CCtrlBatch batch;
    for (double start : {0.0, 200.0})
    {
        auto e = std::make_unique<CBatchEntry>();
        e->m_start = e->m_firstData = t0 + start;
        e->m_end = t0 + start + 100.0;
        batch.Add(std::move(e));
    }
    worker.Recording().SetBatchList(&batch);

    CReplayDef replay = worker.Recording().ReplayDefinition();
    replay.Mode = 0;
    worker.Recording().SetReplayDefinition(replay);
    worker.Recording().SetReplayWindow();
    EXPECT_DOUBLE_EQ(200.0, batch.m_totalSeconds);
    EXPECT_EQ(1, worker.Recording().CheckReplayRange(10, t0 + 250.0));
    EXPECT_DOUBLE_EQ(150.0, batch.m_playedSeconds);

    // A time span: the window is the span, and a time past it ends the replay.
    replay = worker.Recording().ReplayDefinition();
    replay.Mode = 2;
    replay.From = replay.To = 1;
    replay.FromTime = t0 + 50.0;
    replay.ToTime = t0 + 250.0;
    worker.Recording().SetReplayDefinition(replay);
    worker.Recording().SetReplayWindow();
    EXPECT_DOUBLE_EQ(100.0, batch.m_totalSeconds);
    EXPECT_EQ(0, worker.Recording().CheckReplayRange(1, t0 + 20.0));
    EXPECT_DOUBLE_EQ(0.0, batch.m_playedSeconds);
    EXPECT_EQ(2, worker.Recording().CheckReplayRange(30, t0 + 260.0));
    EXPECT_DOUBLE_EQ(100.0, batch.m_playedSeconds);
}
