// The line information the worker publishes, on the document: the pipe's
// touchdown line on the document's datum, and the wing lines the document
// builds when it updates its line records; read back by an independent
// decoder of the shared-memory mapping.
#include "Core/app/tests/chain_fixture.h"
#include "Core/app/tests/demo_survey.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/ed50_template.h"
#include "Core/app/LegacyDatum.h"

#include "Core/worker/LineOffsetInfo.h"
#include "Core/worker/tests/line_offset_fixture.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/marine/AnchorResults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <cstdio>

namespace
{
using namespace line_offset_fixture;

struct LineOffsetBench
{
    LineOffsetBench() : filter(FilterName())
    {
        chain_fixture::FillSurvey(doc, Rux::App::RunModeOnline);
        DocAccess::objects(doc).RemoveAll();
        DocAccess::nodes(doc).RemoveAll();
        AddVessels(DocAccess::objects(doc), DocAccess::nodes(doc), DocAccess::computations(doc));
        worker = std::make_unique<Rux::Worker::CWorker>(doc.Exchange().View(), Rux::Worker::sModuleConfig{}, nullptr);
        EXPECT_TRUE(worker->LineOffset().InitLineOffsetBuffer());
        GetSystemTime(&t0);
    }
    std::string Decoded() { return DecodeSteered(worker->SteeredBufferName()); }

    Rux::App::CControllerDoc doc;
    FilterResults filter;
    std::unique_ptr<Rux::Worker::CWorker> worker;
    SYSTEMTIME t0{};
};
} // namespace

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
    datum.SetUpLegacyDatum(DocAccess::header(doc), doc.Template().systems, noNodes);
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
    bench.worker->LineOffset().SetLineOffsetInfo(&bench.filter.buffer);
    EXPECT_NE(std::string::npos, bench.Decoded().find("block 3 type=37 record=552 used=0"));

    bench.worker->LineOffset().SetLineOffsetInfo(&bench.filter.buffer);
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
    EXPECT_EQ(1, bench.worker->LineOffset().SetLineOffsetInfo(&bench.filter.buffer));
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
