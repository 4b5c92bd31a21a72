// The line information the worker publishes for displays and output modules,
// read back by an independent decoder of the shared-memory mapping.
#include "Core/app/tests/chain_fixture.h"
#include "Core/app/tests/demo_survey.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/ed50_template.h"
#include "Core/app/LegacyDatum.h"

#include "Core/worker/LineOffsetInfo.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/marine/AnchorResults.h"
#include "platform/win32/IpcFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace
{
using Rux::Results::sPositionResult;
using Rux::Results::sResultHeader;

std::string DecodeSteered(const std::string& bufferName)
{
    const std::string command = std::string(RUX_PYTHON3) + " " + RUX_WORKER_TESTS_DIR + "/steered_decode.py '" +
                                Rux::Win32::ObjectPath("map", bufferName + "_MNGT") + "'";
    return chain_fixture::CommandOutput(command);
}

std::vector<std::string> SteeredLinesStartingWith(const std::string& decoded, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(decoded);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

// A position filter's result buffer: per computation a header block and a
// block of node results.
class FilterResults
{
public:
    explicit FilterResults(const std::string& name) : buffer(CString(name.c_str()), 1) {}
    void Add(int computationId, const SYSTEMTIME& time, const std::vector<sPositionResult>& nodes)
    {
        ASSERT_TRUE(buffer.Lock());
        const int types[2] = {41, 42};
        const int sizes[2] = {int(sizeof(sResultHeader)), int(nodes.size() * sizeof(sPositionResult))};
        const int records[2] = {int(sizeof(sResultHeader)), int(sizeof(sPositionResult))};
        buffer.AddBlocks(2, types, sizes, records);
        const uint32_t header = buffer.GetBuffer().GetBlockCount() - 2;
        sResultHeader h{};
        h.time = time;
        h.computationId = computationId;
        buffer.WriteRecord(int(header) + 1, 1, &h);
        buffer.GetBuffer().SetRecordCount(header, 1);
        for (size_t i = 0; i < nodes.size(); ++i)
            buffer.WriteRecord(int(header) + 2, int(i) + 1, &nodes[i]);
        buffer.GetBuffer().SetRecordCount(header + 1, uint32_t(nodes.size()));
        buffer.Unlock();
    }
    void SetStatus(int block, int record, int32_t status)
    {
        ASSERT_TRUE(buffer.Lock());
        sPositionResult r;
        buffer.ReadRecord(block, record, &r);
        r.status = status;
        buffer.WriteRecord(block, record, &r);
        buffer.Unlock();
    }
    CIpcBuffer buffer;
};

sPositionResult NodeResult(int node, int32_t status, double e, double n, const SYSTEMTIME& time)
{
    sPositionResult r = sPositionResult::Default();
    r.nodeId = node;
    r.status = status;
    r.easting = e;
    r.northing = n;
    r.time = time;
    r.speed = 2.0f;
    r.course = 90.0f;
    return r;
}

// Two vessels: object 10 (priority 0, reference node 1) and object 20
// (priority 1, reference node 2); one computation (id 9, priority 0).
void AddVessels(Rux::App::CControllerDoc& doc)
{
    for (auto [id, priority, node] : {std::array<int, 3>{10, 0, 1}, std::array<int, 3>{20, 1, 2}})
    {
        auto object = CObjDefList::NewRecord();
        object->id = id;
        object->priority = priority;
        object->referenceNode = node;
        DocAccess::objects(doc).Adopt(std::move(object));
        auto n = CNodeDefList::NewRecord();
        n->id = node;
        n->objectId = id;
        DocAccess::nodes(doc).Adopt(std::move(n));
    }
    auto* computation = new CAdjustDef(9, CString("Main"));
    computation->Record().status = 0;
    computation->Record().priority = 0;
    DocAccess::computations(doc).AddTail(computation);
}

CSurveyLine EastLine(const char* name, int type, double y)
{
    sLineInfo info;
    info.fileName = "/lines/plan.ylm";
    info.lineName = name;
    info.recordNumber = 1;
    CSurveyLine line(info);
    if (type == CSurveyLine::Point)
        line.SetPoint(1000, y, 0, 0, 0, 0);
    else
        line.SetSection(0, y, 0, 1000, y, 0, 0, 1000, 0, 0, 0);
    return line;
}

struct LineOffsetBench
{
    LineOffsetBench() : filter("PF_LOI_" + std::to_string(::getpid()))
    {
        chain_fixture::FillSurvey(doc, Rux::App::RunModeOnline);
        DocAccess::objects(doc).RemoveAll();
        DocAccess::nodes(doc).RemoveAll();
        AddVessels(doc);
        worker = std::make_unique<Rux::Worker::CWorker>(doc.WorkerView(), Rux::Worker::sModuleConfig{}, nullptr);
        EXPECT_TRUE(worker->InitLineOffsetBuffer());
        GetSystemTime(&t0);
    }
    std::string Decoded() { return DecodeSteered(worker->SteeredBufferName()); }

    Rux::App::CControllerDoc doc;
    FilterResults filter;
    std::unique_ptr<Rux::Worker::CWorker> worker;
    SYSTEMTIME t0{};
};
} // namespace

TEST(LineOffsetInfo, VesselResultGoesToEveryLineAndIsDecodedIndependently)
{
    LineOffsetBench bench;
    auto& doc = bench.doc;
    doc.Session().AddLineCopy(EastLine("Main", CSurveyLine::SingleLine, 0), true);
    doc.Lines().UpdateLineRecords();
    // The first vessel's node is not acceptable (status 2): the second one's is used.
    bench.filter.Add(9, bench.t0, {NodeResult(1, 2, 500, 500, bench.t0), NodeResult(2, 1, 300, 40, bench.t0)});

    EXPECT_EQ(1, bench.worker->SetLineOffsetInfo(&bench.filter.buffer));
    bench.worker->PublishResults();
    EXPECT_EQ(2, doc.WorkerResults().currentPosition.nodeId);
    // The steered position the line checks, the automatic survey and the
    // profiles read.
    EXPECT_EQ(300.0, DocAccess::steeredPosition(doc).easting);
    EXPECT_EQ(40.0, DocAccess::steeredPosition(doc).northing);
    const std::string decoded = bench.Decoded();
    SCOPED_TRACE(decoded);

    // The main line: run 300, to go 700, 40 off the line, 2 m/s along it,
    // heading 90, KP 0.3 km and 350 s to go.
    const auto main = SteeredLinesStartingWith(decoded, "info 1.1 ");
    ASSERT_EQ(1u, main.size());
    EXPECT_NE(std::string::npos, main[0].find("comp=9 node=2 status=1 e=300.000 n=40.000 v=300.000,700.000,"));
    float values[8];
    ASSERT_EQ(8, std::sscanf(main[0].substr(main[0].find("v=") + 2).c_str(), "%f,%f,%f,%f,%f,%f,%f,%f", &values[0],
                             &values[1], &values[2], &values[3], &values[4], &values[5], &values[6], &values[7]));
    EXPECT_NEAR(40.0, std::fabs(values[2]), 1e-3);
    EXPECT_NEAR(2.0, values[3], 1e-3);
    EXPECT_NEAR(0.0, values[4], 1e-3);
    EXPECT_NEAR(90.0, values[5], 1e-3);
    EXPECT_NEAR(0.3, values[6], 1e-3);
    EXPECT_NEAR(350.0, values[7], 1e-2);

    // Block 7 holds ten records: the main line's and nine without a line
    // (the vessel's result, no values).
    const auto all = SteeredLinesStartingWith(decoded, "info 7.");
    ASSERT_EQ(10u, all.size());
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
    EXPECT_EQ(0, bench.worker->SetLineOffsetInfo(&bench.filter.buffer));
    EXPECT_NE(std::string::npos, bench.Decoded().find("info 1.1 comp=9 node=2 status=0 "));
}

TEST(LineOffsetInfo, PointNoResultCatenaryAndRefusedLock)
{
    LineOffsetBench bench;
    auto& doc = bench.doc;
    // A point as the current line: distance and bearing to it.
    doc.Session().AddLineCopy(EastLine("Buoy", CSurveyLine::Point, 400), true);
    bench.filter.Add(9, bench.t0, {NodeResult(1, 0x10000005, 1000, 100, bench.t0)});
    EXPECT_EQ(1, bench.worker->SetLineOffsetInfo(&bench.filter.buffer));
    std::string decoded = bench.Decoded();
    EXPECT_NE(std::string::npos,
              decoded.find("info 1.1 comp=9 node=1 status=268435461 e=1000.000 n=100.000 v=300.000,0.000,"))
        << decoded;

    // Catenary tracking on: touchdown blocks are written, the flag is 1.
    DocAccess::resultReaderSettings(doc).catenaryMode = 1;
    DocAccess::resultReaderSettings(doc).catenaryValue = 7;
    DocAccess::resultReaderSettings(doc).catenaryPair = {9, 2};
    // No acceptable vessel result: the default record, zero line records.
    bench.filter.SetStatus(2, 1, 2);
    EXPECT_EQ(0, bench.worker->SetLineOffsetInfo(&bench.filter.buffer));
    bench.worker->PublishResults();
    EXPECT_EQ(2, doc.WorkerResults().currentPosition.status);
    decoded = bench.Decoded();
    for (const char* text : {"block 3 type=37 record=552 used=1", "block 9 type=34 record=568 used=1",
                             "touchdown catenary=7 offset=0.000,0.000 lengths=0.000,0.000", "flag value=1",
                             "info 7.1 comp=0 node=0 status=0 e=0.000 n=0.000 v=0.000"})
        EXPECT_NE(std::string::npos, decoded.find(text)) << text << "\n" << decoded;

    // A refused document lock writes nothing and returns 0.
    std::thread holder([&doc] {
        ASSERT_TRUE(doc.Mutex().Wait(false));
        std::this_thread::sleep_for(std::chrono::milliseconds(2600));
        doc.Mutex().Release();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    DocAccess::resultReaderSettings(doc).catenaryMode = 0;
    bench.filter.SetStatus(2, 1, 1);
    EXPECT_EQ(0, bench.worker->SetLineOffsetInfo(&bench.filter.buffer));
    holder.join();
    EXPECT_NE(std::string::npos, bench.Decoded().find("flag value=1"));
}

TEST(LineOffsetInfo, ReplayProgressIsZeroWithoutRecordedTime)
{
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
    struct Frame : Rux::Worker::IMainFrame
    {
        std::vector<int>* ids;
        void Post(int id) override { ids->push_back(id); }
        void Send(int id) override { ids->push_back(id); }
    } frame;
    frame.ids = &posted;
    bench.worker->Hooks().frame = &frame;
    bench.filter.Add(9, bench.t0, {NodeResult(1, 1, 10, 20, bench.t0), NodeResult(2, 1, 30, 40, bench.t0)});
    EXPECT_EQ(0, bench.worker->UpdateTugPosition(nullptr));

    const struct
    {
        int tugMode, flags, secondComputation;
        double easting;
    } cases[] = {{0, 0, 9, 10}, {1, 0, 9, 30}, {1, 4, 9, 10}, {1, 0, -9, 10}};
    for (const auto& c : cases)
    {
        DocAccess::resultReaderSettings(doc).tugMode = c.tugMode;
        DocAccess::resultReaderSettings(doc).tugTrackingFlags = c.flags;
        DocAccess::resultReaderSettings(doc).tugPairs[0] = {9, 1};
        DocAccess::resultReaderSettings(doc).tugPairs[1] = {c.secondComputation, 2};
        doc.WorkerResults().tugEasting = 0;
        posted.clear();
        EXPECT_EQ(1, bench.worker->UpdateTugPosition(&bench.filter.buffer));
        EXPECT_EQ(c.easting, doc.WorkerResults().tugEasting) << c.tugMode << " " << c.flags;
        EXPECT_EQ(std::vector<int>{143}, posted);
    }
    // Tug mode 2: the anchor handling keeps the tug; only the notification.
    DocAccess::resultReaderSettings(doc).tugMode = 2;
    doc.WorkerResults().tugEasting = -1;
    posted.clear();
    EXPECT_EQ(1, bench.worker->UpdateTugPosition(&bench.filter.buffer));
    EXPECT_EQ(-1, doc.WorkerResults().tugEasting);
    EXPECT_EQ(std::vector<int>{143}, posted);
}

TEST(LineOffsetInfo, TouchdownLineFollowsThePipe)
{
    Rux::App::CLegacyDatum datum; // outlives the document
    LineOffsetBench bench;
    auto& doc = bench.doc;
    // ED50 / UTM 31N with a shift to WGS 84: the pipe's position is also
    // given geographically on both datums.
    ed50_template::AddEd50Utm31(DocAccess::header(doc));
    datum.Install(doc);
    CNodeDefList noNodes;
    datum.SetUpLegacyDatum(DocAccess::header(doc), doc.Systems(), noNodes);
    doc.Session().AddLineCopy(EastLine("Main", CSurveyLine::SingleLine, 0), true);
    doc.Lines().UpdateLineRecords();
    DocAccess::resultReaderSettings(doc).catenaryMode = 1;
    DocAccess::resultReaderSettings(doc).catenaryValue = 3;
    DocAccess::resultReaderSettings(doc).catenaryPair = {9, 1};
    bench.filter.Add(9, bench.t0, {NodeResult(1, 0, 300, 40, bench.t0), NodeResult(2, 1, 500, 0, bench.t0)});

    Rux::Pipe::PipeHandlingResults pipe;
    pipe.time = GetCurrentUtcTime();
    pipe.pipe_position_1.base.x = 290;
    pipe.pipe_position_1.base.time_day = 60000;
    pipe.pipe_position_1.base.time_seconds = 10;
    pipe.pipe_position_2.base.x = 280;
    pipe.pipe_position_2.base.y = 5;
    pipe.pipe_position_2.value_128 = 9.5;
    pipe.pipe_value_1 = 1;
    pipe.pipe_value_2 = 2;
    pipe.pipe_value_3 = 3;
    pipe.pipe_value_4 = 4;
    CPipeResultBuffer writer;
    ASSERT_TRUE(writer.OpenWriter());
    ASSERT_TRUE(writer.Write(pipe, pipe.time));

    // The first pass with the touchdown node only opens the pipe results.
    bench.worker->SetLineOffsetInfo(&bench.filter.buffer);
    EXPECT_NE(std::string::npos, bench.Decoded().find("block 3 type=37 record=552 used=0"));

    bench.worker->SetLineOffsetInfo(&bench.filter.buffer);
    const std::string decoded = bench.Decoded();
    SCOPED_TRACE(decoded);
    for (const char* text : {"block 3 type=37 record=552 used=1", "info 3.1 comp=9 node=1 status=0 e=300.000 n=40.000",
                             "touchdown catenary=3 offset=10.000,40.000 lengths=5.000,6.000",
                             "extension position=280.000,5.000 value=9.500 lengths=4.000,2.000", "flag value=1",
                             "steered 4.1 name=Main sections=1 current=0"})
        EXPECT_NE(std::string::npos, decoded.find(text)) << text;
    // cct: inverse utm zone 31 on intl, then the Helmert to WGS 84 (the
    // datum library's tools/make_datum_trafo_references.py parameters).
    const size_t at = decoded.find("converted survey=");
    ASSERT_NE(at, std::string::npos);
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    ASSERT_EQ(std::sscanf(decoded.c_str() + at, "converted survey=%lf,%lf wgs84=%lf,%lf", &lat1, &lon1, &lat2, &lon2),
              4);
    const double angular = 1e-9 * 180.0 / M_PI;
    EXPECT_NEAR(lat1, 0.0000450966, angular + 1e-10);
    EXPECT_NEAR(lon1, -1.4860590519, angular + 1e-10);
    EXPECT_NEAR(lat2, -0.0010681528, angular + 1e-10);
    EXPECT_NEAR(lon2, -1.4869655494, angular + 1e-10);
}

// In replay the line information pass hands the document the replay's
// progress and the epoch record of the replay driver's results: the epoch's
// time and the 32-bit value after it, which also goes with the fix
// information. A 16-byte record carries the time alone.
TEST(LineOffsetInfo, ReplayHandsTheDocumentTheEpochRecordAndProgress)
{
    Rux::App::CControllerDoc doc;
    chain_fixture::FillSurvey(doc, Rux::App::RunModeReplay);
    Rux::Worker::CWorker worker(doc.WorkerView(), Rux::Worker::sModuleConfig{}, nullptr);
    worker.SetOnline(false);
    ASSERT_TRUE(worker.InitLineOffsetBuffer());
    auto driver = std::make_unique<Rux::Worker::sDriverEntry>();
    driver->reader = std::make_unique<CIpcBuffer>(CString(("DBIN_EPOCH_" + std::to_string(::getpid())).c_str()), 1);
    CIpcBuffer& results = *driver->reader;
    worker.Chain().m_drivers.push_back(std::move(driver));

    CCtrlBatch batch;
    auto entry = std::make_unique<CBatchEntry>();
    entry->m_start = CRUXTime(sMjdTime{60000, 0.0});
    entry->m_end = CRUXTime(sMjdTime{60000, 400.0});
    batch.Add(std::move(entry));
    batch.SetWindow(batch.GetStartTime(), batch.GetEndTime());
    batch.UpdatePlayed(CRUXTime(sMjdTime{60000, 100.0}));
    worker.Recording().m_batchList = &batch;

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
        results.GetBuffer().RemoveBlocksFrom(0);
        const int type = 68;
        results.AddBlocks(1, &type, &c.recordSize, &c.recordSize);
        SYSTEMTIME t{};
        GetSystemTime(&t);
        uint8_t record[20] = {};
        std::memcpy(record, &t, sizeof t);
        std::memcpy(record + 16, &c.value, sizeof c.value);
        std::memcpy(results.GetBuffer().GetRecordData(0, 0), record, size_t(c.recordSize));
        results.GetBuffer().SetRecordCount(0, 1);
        results.Unlock();

        worker.ReadCurrentEpoch();
        worker.SetLineOffsetInfo(nullptr);
        worker.PublishResults();
        EXPECT_EQ(0, std::memcmp(&t, &doc.WorkerResults().currentEpoch, sizeof t));
        EXPECT_EQ(c.expected, doc.WorkerResults().currentEpochValue);
        EXPECT_DOUBLE_EQ(25.0, DocAccess::replayProgress(doc));
        EXPECT_EQ(1, worker.TransferFixInfoToDoc());
        worker.PublishResults();
        EXPECT_EQ(0, std::memcmp(&t, &doc.WorkerRequests().fixInformation.epoch, sizeof t));
        EXPECT_EQ(c.expected, doc.WorkerRequests().fixInformation.epochValue);
    }
}

// Wing lines with a manual offset follow the planned line at that offset, as
// the line-database engine makes the parallel (positive to the right of
// travel). The document builds them when it updates its line records, and
// the worker measures the vessel against them: 40 m north of an eastward
// line lies 50 m from its parallel 10 m to the right and 30 m from the one
// 10 m to the left; an offset above the maximum leaves the line where it is.
TEST(LineOffsetInfo, WingLinesAreTheEnginesParallelsOfThePlannedLine)
{
    // The engine's attribute definitions, from the build's installation folder.
    ::setenv("RUX_INSTALL_DIR", (std::string(RUX_BINARY_DIR) + "/share/rux").c_str(), 1);
    struct Unset
    {
        ~Unset() { ::unsetenv("RUX_INSTALL_DIR"); }
    } unset;
    LineOffsetBench bench;
    auto& doc = bench.doc;
    doc.Session().AddLineCopy(EastLine("Main", CSurveyLine::SingleLine, 0), true);
    const float wide = static_cast<float>(doc.Session().MaxWingLineOffset) + 1.f;
    const struct
    {
        float offset;
        double northing, distance;
    } wings[] = {{10.f, -10.0, 50.0}, {-10.f, 10.0, 30.0}, {wide, 0.0, 40.0}};
    for (int i = 0; i < 3; ++i)
    {
        CSession::sAddMainLine wing{};
        CSession::SetName(wing.File, "/lines/plan.ylm");
        wing.Record = 1;
        wing.OffsetSource = -1; // a manual offset
        wing.Offset = wings[i].offset;
        doc.Session().SetAdditionalMainLine(i + 1, wing);
    }
    doc.Lines().UpdateLineRecords();
    bench.filter.Add(9, bench.t0, {NodeResult(1, 1, 300, 40, bench.t0)});
    EXPECT_EQ(1, bench.worker->SetLineOffsetInfo(&bench.filter.buffer));
    const std::string decoded = bench.Decoded();
    SCOPED_TRACE(decoded);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(wings[i].offset);
        const CSurveyLine* line = doc.Session().GetMainLineGeometry(i + 1);
        ASSERT_NE(nullptr, line);
        ASSERT_EQ(1, line->GetSectionCount());
        EXPECT_NEAR(wings[i].northing, line->GetSection(0)->GetStartNorthing(), 1e-6);
        EXPECT_NEAR(wings[i].northing, line->GetSection(0)->GetEndNorthing(), 1e-6);
        // Block 7 holds the ten lines' records, the current line first.
        const auto info = SteeredLinesStartingWith(decoded, "info 7." + std::to_string(i + 2) + " ");
        ASSERT_EQ(1u, info.size());
        float values[8];
        ASSERT_EQ(8, std::sscanf(info[0].substr(info[0].find("v=") + 2).c_str(), "%f,%f,%f,%f,%f,%f,%f,%f", &values[0],
                                 &values[1], &values[2], &values[3], &values[4], &values[5], &values[6], &values[7]));
        EXPECT_NEAR(wings[i].distance, std::fabs(values[2]), 1e-3);
    }
}

// The same on the demonstration survey opened as the program opens it, with
// a route of a line and a left-hand arc: to the right the arc widens (radius
// 60 about the same centre), to the left it tightens (40); the KPs stay.
TEST(LineOffsetInfo, DemoSurveyWingLinesOfARouteKeepTheArcCentre)
{
    ::setenv("RUX_INSTALL_DIR", (std::string(RUX_BINARY_DIR) + "/share/rux").c_str(), 1);
    struct Unset
    {
        ~Unset() { ::unsetenv("RUX_INSTALL_DIR"); }
    } unset;
    char folder[] = "/tmp/rux-wing-lines-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(folder));
    const std::string database = std::string(folder) + "/Demo.db";
    ASSERT_TRUE(demo_survey::WriteDemoSurvey(database));
    Rux::App::CControllerDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(database, Rux::App::sOpenOptions{Rux::App::RunModeOnline, false, false}));
    sLineInfo info;
    info.fileName = "/lines/plan.pro";
    info.lineName = "Route";
    info.recordNumber = 3;
    info.lineType = 2;
    CSurveyLine route(info);
    // East 100 m, then a left-hand quarter arc of radius 50 about (100, 50).
    std::vector<sSectionRecord> records(2);
    records[0] = {0, 0, 0, 100, 0, 0, 0, 0, 100, 0, 0};
    records[1] = {100, 0, 0, 150, 50, 0, -50, 100, 178.54, 0, 0};
    route.SetSections(&records);
    doc.Session().AddLineCopy(route, true);
    const struct
    {
        float offset;
        double radius, arcEndE;
    } wings[] = {{10.f, -60, 160}, {-10.f, -40, 140}};
    for (int i = 0; i < 2; ++i)
    {
        CSession::sAddMainLine wing{};
        CSession::SetName(wing.File, info.fileName);
        wing.Record = 3;
        wing.OffsetSource = -1;
        wing.Offset = wings[i].offset;
        doc.Session().SetAdditionalMainLine(i + 1, wing);
    }
    doc.Lines().UpdateLineRecords();
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(wings[i].offset);
        const CSurveyLine* line = doc.Session().GetMainLineGeometry(i + 1);
        ASSERT_NE(nullptr, line);
        ASSERT_EQ(2, line->GetSectionCount());
        EXPECT_NEAR(-wings[i].offset, line->GetSection(0)->GetStartNorthing(), 1e-6);
        EXPECT_NEAR(wings[i].radius, line->GetSection(1)->GetRadius(), 1e-6);
        EXPECT_NEAR(wings[i].arcEndE, line->GetSection(1)->GetEndEasting(), 1e-6);
        EXPECT_NEAR(50.0, line->GetSection(1)->GetEndNorthing(), 1e-6);
        EXPECT_NEAR(178.54, line->GetSection(1)->GetEndKP(), 1e-6);
    }
    doc.OnCloseDocument();
    std::filesystem::remove_all(folder);
}
