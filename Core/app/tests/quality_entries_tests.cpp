// The document's quality-management entries, man over board and its text
// file and geometry point, on the demonstration survey opened headless in a
// project of its own, with the clock frozen. The day files, the calibration
// report and the daily log are read back by the reports' independent reader
// (Core/reports/tools/vrx_check.py: xmllint, xml.etree, the checksum
// recomputed); the point by the geometry block file reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <unistd.h>

#define VRX_CHECK_TOOL                                                                                                 \
    (std::filesystem::path(RUX_TESTDATA_DIR).parent_path().parent_path().parent_path() / "reports" / "tools" /         \
     "vrx_check.py")                                                                                                   \
        .string()
#include "Core/app/RunPlanFromDocument.h"
#include "Core/app/LegacyDatum.h"
#include "Core/app/QualityEntries.h"
#include "Core/app/tests/demo_survey.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/fake_document_printing_host.h"
#include "Core/app/tests/fake_man_over_board_host.h"
#include "Core/app/tests/proj_reference.h"
#include "Core/app/tests/wgs84_template.h"
#include "Core/worker/RunPlan.h"
#include "Core/reports/tests/vrx_test_support.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/util/LatLonText.h"
#include "platform/win32/Clock.h"

using namespace vrx_test;
using namespace Rux::App;
using Lines = std::vector<std::string>;

namespace
{
constexpr double k0900 = 1625648400.0; // 2021-07-07 09:00:00 UTC

size_t CountLinesStarting(const Lines& lines, const std::string& start)
{
    return size_t(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
}

// Lines of the reader's dump, without the leading blanks.
Lines TrimmedLines(const Lines& lines)
{
    Lines out;
    for (const std::string& l : lines)
        out.push_back(l.substr(std::min(l.find_first_not_of(' '), l.size())));
    return out;
}

bool HasLine(const Lines& lines, const std::string& line)
{
    const Lines t = TrimmedLines(lines);
    return std::find(t.begin(), t.end(), line) != t.end();
}

// What the dialog hands back, and what the document asked of the program.
class MobTools : public IDocumentTools
{
public:
    bool RunManOverBoard(sManOverBoardDialog& dialog) override
    {
        shown = dialog;
        ++dialogs;
        if (!answerOk)
            return false;
        dialog.abortRecording = choice.abortRecording;
        dialog.setAsMainLine = choice.setAsMainLine;
        dialog.saveToFile = choice.saveToFile;
        dialog.print = choice.print;
        return true;
    }
    void AddQualityLogEntry(int kind, const SYSTEMTIME&) override { logged.push_back(kind); }

    sManOverBoardDialog choice, shown;
    bool answerOk = true;
    int dialogs = 0;
    std::vector<int> logged;
};

// The print view's drawing calls as text.
class RecordingPrintView : public Rux::Reports::IDocumentPrintView
{
public:
    bool RunJob(Rux::Reports::IPrintPages& pages, int count, const std::string& t, const std::string& d, bool) override
    {
        jobs.push_back(count);
        title = t + " : " + d;
        for (int page = 1; page <= count; ++page)
            pages.PrintPage(page);
        return true;
    }
    bool IsPrinting() const override { return false; }
    void PrintSectionHeading(int style, const std::string& text) override
    {
        calls.push_back("heading " + std::to_string(style) + " " + text);
    }
    void PrintRule() override { calls.push_back("rule"); }
    void PrintLabelValue(const std::string& label, const std::string& value, int column, bool advance) override
    {
        calls.push_back(label + "|" + value + "|" + std::to_string(column) + (advance ? "|nl" : ""));
    }
    void PrintLabelValueUnit(const std::string& label, const std::string& value, const std::string& unit, int column,
                             bool advance) override
    {
        calls.push_back(label + "|" + value + "|" + unit + "|" + std::to_string(column) + (advance ? "|nl" : ""));
    }
    int PrintSettingsSummary(int page, const std::string&, const CAdjDefList*, const CObjDefList*, const CSysDefList*,
                             const CObsDefList*, const CNodeDefList*) override
    {
        if (page > 0)
            calls.push_back("summary " + std::to_string(page));
        return page < 0 ? 1 : 0;
    }
    int PrintEchosounderSettings(int page, const CEsDtmDefList*, const CAdjDefList*, const CSysDefList*,
                                 const CObsDefList*) override
    {
        if (page > 0)
            calls.push_back("echosounder " + std::to_string(page));
        return page < 0 ? 2 : 0;
    }
    std::vector<int> jobs;
    std::vector<std::string> calls;
    std::string title;
};

// The demonstration survey open in a project whose report kind is given,
// online, with a planned line of the project's line folder as the current
// line and the steered node at a known position; on WGS 84 / UTM zone 31N
// when utm31 is set (else without a datum).
struct QualityDoc
{
    explicit QualityDoc(int reportKind, bool utm31 = false)
    {
        const std::string rps = (project.folder / "Demo 2021.rps").string();
        EXPECT_EQ(1, settings->LoadProjectFile(CString(rps.c_str())));
        CProjectSettings::sStored stored = settings->GetStored();
        stored.qualityReportKind = reportKind;
        settings->SetStored(stored);
        Rux::SetProjectFolders(settings);
        clock.SetUnixSeconds(k0900);
        const fs::path database = project.folder / "Database" / "Demo.db";
        fs::create_directories(database.parent_path());
        fs::create_directories(project.folder / "LineData");
        doctest_template::sTemplateOptions options;
        if (utm31)
            options.extra = [](CHdrList& header, CSysDefList&, CDbSettingsBlocks&) {
                wgs84_template::AddWgs84Utm31(header);
            };
        EXPECT_TRUE(demo_survey::WriteDemoSurvey(database.string(), options));
        datum.Install(doc);
        EXPECT_TRUE(doc.OnOpenDocument(database.string(), sOpenOptions{RunModeNone, false, false}));
        doc.Services().SetTools(&tools);
        DocAccess::runMode(doc) = RunModeOnline;
        DocAccess::storagePath(doc) = (project.folder / "Database" / "Demo_L1_0001.db").string();

        sLineInfo info;
        info.fileName = (project.folder / "LineData" / "Plan.pro").string();
        info.lineName = "L1";
        info.recordNumber = 7;
        CSurveyLine line(info);
        line.SetSection(500000, 5800000, 0, 501000, 5800000, 0, 0, 1000, 0, 0, 0);
        DocAccess::session(doc).AddLineCopy(line, true);
        DocAccess::steeredPosition(doc) = {52.375, 4.8125, 500250.0, 5800010.0};
        Rux::Results::sPositionResult& at = DocAccess::workerResults(doc).currentPosition;
        at.nodeId = 1;
        at.status = 0;
        at.latitude = 52.375;      // 52 22 30.0 N
        at.longitude = 4.8125;     // 4 48 45.0 E
        at.wgs84Latitude = 52.376; // 52 22 33.6 N
        at.wgs84Longitude = -4.81; // 4 48 36.0 W
        at.easting = 500250.0;
        at.northing = 5800010.0;
    }
    ~QualityDoc()
    {
        doc.Services().SetTools(nullptr);
        doc.OnCloseDocument();
        Rux::SetProjectFolders(nullptr);
    }
    sObjDef& Vessel()
    {
        for (int i = 0; i < DocAccess::objects(doc).GetCount(); ++i)
            if (DocAccess::objects(doc).GetAt(i) == DocAccess::objects(doc).FindVesselObject())
                return *DocAccess::objects(doc).GetAt(i);
        throw std::runtime_error("no vessel");
    }
    void At(int hour, int minute) { clock.SetUnixSeconds(k0900 + (hour - 9) * 3600.0 + minute * 60.0); }
    fs::path Vrx() const { return project.Vrx(); }

    Project project{"Demo 2021"};
    std::shared_ptr<CProjectSettings> settings = std::make_shared<CProjectSettings>(false);
    Rux::platform::ManualClockService clock;
    Rux::platform::ScopedClockService clockScope{clock};
    MobTools tools;
    CLegacyDatum datum; // outlives the document
    CControllerDoc doc;
};

void AddCastProfile(CControllerDoc& doc)
{
    Rux::Svp::CVelocityProfile profile;
    profile.name = "Cast 1.svp";
    profile.SetTime(k0900 - 1800.0);
    for (double depth : {1.0, 5.0, 10.0})
    {
        Rux::Svp::CVelocityProfileItem sample;
        sample.depth = depth;
        sample.velocity = 1480.0 + depth;
        profile.AppendSample(sample);
    }
    DocAccess::soundVelocity(doc).profiles.AddProfile(profile, true);
}
} // namespace

// Report kind 1: the draft log once per changed draught (also across a
// restart), the first line start's profile and echosounder entries, the
// recording's times at its end, the line history of the pass; the kinds the
// online report has nothing for leave the files as they were.
TEST(QualityEntries, DailyFilesOfAnOnlineDay)
{
    QualityDoc q(kQualityReportDaily);
    q.Vessel().valueG = 2.35;
    DocAccess::multibeamVariant(q.doc) = 1;
    AddCastProfile(q.doc);

    q.doc.Quality().QualityReportEntryNow(kQualityEntryProfiles); // before the first start: nothing
    EXPECT_FALSE(fs::exists(q.Vrx() / "20210707_Vessel_AQ.XML"));
    q.doc.Quality().QualityReportEntryNow(kQualityEntryObjects);
    q.doc.Quality().QualityReportEntryNow(kQualityEntryObjects);
    DocAccess::quality(q.doc).reset(); // a restart: the file's latest draught counts
    q.doc.Quality().QualityReportEntryNow(kQualityEntryObjects);
    const Lines mc = Read(q.Vrx() / "20210707_Vessel_MC.XML");
    ASSERT_FALSE(mc.empty());
    EXPECT_EQ(mc[0], "xmllint ok");
    EXPECT_EQ(CountLinesStarting(TrimmedLines(mc), "Draft "), 1u);
    EXPECT_TRUE(HasLine(mc, R"(Draft Time="2021-07-07T09:00:00.000+00:00" Value="2.35")"));
    EXPECT_TRUE(HasLine(mc, "Checksum ok"));

    q.At(9, 5);
    q.doc.Quality().QualityReportEntryNow(kQualityEntryLineStart);
    q.At(9, 35);
    q.doc.Quality().QualityReportEntryNow(kQualityEntryLineEnd);
    const fs::path aq = q.Vrx() / "20210707_Vessel_AQ.XML";
    const std::string bytes = ReadAll(aq);
    for (int kind :
         {kQualityEntryReplayStart, kQualityEntryReplayEnd, kQualityEntryComputations, kQualityEntryTemplate})
        q.doc.Quality().QualityReportEntryNow(kind);
    EXPECT_EQ(ReadAll(aq), bytes);

    const Lines day = Read(aq);
    ASSERT_FALSE(day.empty());
    EXPECT_EQ(day[0], "xmllint ok");
    EXPECT_TRUE(HasLine(day, "Checksum ok"));
    EXPECT_EQ(CountLinesStarting(TrimmedLines(day), "GEODESY"), 1u);
    EXPECT_TRUE(HasLine(day, R"(Profile Time="2021-07-07T08:30:00.000+00:00" File="Cast 1.svp" Easting="0.00" )"
                             R"(Northing="0.00" Count="3" Min="1481.00" Max="1490.00" Mean="1485.33" MaxDepth="10.00" )"
                             R"(AverageSalinity="0.00" MinimumSalinity="0.00" MaximumSalinity="0.00" )"
                             R"(AverageConductivity="0.00" MinimumConductivity="0.00" MaximumConductivity="0.00" )"
                             R"(AverageTemperature="0.00" MinimumTemperature="0.00" MaximumTemperature="0.00" )"
                             R"(MaximumPressure="0.00" MinimumPressure="0.00" AveragePressure="0.00")"));
    EXPECT_TRUE(HasLine(day, R"(UTC StartTime="2021-07-07T09:05:00.000+00:00" EndTime="2021-07-07T09:35:00.000+00:00" )"
                             R"(Duration="00:30:00" SurveyLine="L1" SoundingGrid="")"));

    // The pass in the session history file, started online.
    const std::string history = ReadAll(q.Vrx() / "Session.History.Demo 2021.xml");
    EXPECT_NE(history.find("Plan.pro"), std::string::npos);
    EXPECT_NE(history.find("Demo_L1_0001.db"), std::string::npos);
    EXPECT_NE(history.find(R"(<PROJECT Name="Demo 2021" Vessel="Vessel")"), std::string::npos) << history;
    SessionHistory::CLineHistory pass;
    ASSERT_TRUE(DocAccess::sessionHistory(q.doc).GetLineHistory(DocAccess::session(q.doc).GetCurrentLine(), pass));
    // The replay kinds given online still make a pass of the line history.
    ASSERT_EQ(pass.Entries.size(), 2u);
    EXPECT_EQ(pass.Entries[0].Action, int(SessionHistory::Surveyed));
    EXPECT_EQ(pass.Entries[0].Start.Time.wMinute, 5);
    EXPECT_DOUBLE_EQ(pass.Entries[0].Start.MP, 250.0);
    EXPECT_EQ(pass.Entries[0].TemplateDb, CString("Demo.db"));
}

// An online pass whose part a split leaves ends when the split is made (the
// next part's start), not at the split's request, since the part is written
// on until then; and a pass never ends before it starts (its last epoch
// processed before its start was told).
TEST(QualityEntries, AnOnlinePassEndsWhenItsSplitIsMadeAndNeverBeforeItStarts)
{
    QualityDoc q(kQualityReportDaily);
    SYSTEMTIME& epoch = DocAccess::workerRequests(q.doc).fixInformation.epoch;
    q.At(9, 5);
    q.doc.Quality().QualityReportEntryNow(kQualityEntryLineStart);
    epoch = Utc(2021, 7, 7, 9, 10, 0);
    q.doc.Quality().QualityReportEntryNow(kQualityEntrySplitEnd);
    SessionHistory::CLineHistory passes;
    EXPECT_FALSE(DocAccess::sessionHistory(q.doc).GetLineHistory(DocAccess::session(q.doc).GetCurrentLine(), passes) &&
                 !passes.Entries.empty())
        << "the split's request ended the pass of a part written on";
    q.At(9, 20);
    epoch = Utc(2021, 7, 7, 9, 20, 0);
    q.doc.Quality().QualityReportEntryNow(kQualityEntryLineStart); // the split made
    epoch = Utc(2021, 7, 7, 9, 19, 59);
    q.doc.Quality().QualityReportEntryNow(kQualityEntryLineEnd);
    ASSERT_TRUE(DocAccess::sessionHistory(q.doc).GetLineHistory(DocAccess::session(q.doc).GetCurrentLine(), passes));
    ASSERT_EQ(passes.Entries.size(), 2u);
    const auto minuteAndSecond = [](const SYSTEMTIME& t) { return t.wMinute * 60 + t.wSecond; };
    EXPECT_EQ(minuteAndSecond(passes.Entries[0].Start.Time), 5 * 60);
    EXPECT_EQ(minuteAndSecond(passes.Entries[0].End.Time), 20 * 60);
    EXPECT_EQ(minuteAndSecond(passes.Entries[1].Start.Time), 20 * 60);
    EXPECT_EQ(minuteAndSecond(passes.Entries[1].End.Time), 20 * 60) << "the pass ends before it starts";
}

// Replay of a single database: the replay times of the batch entry's day
// and a line-history pass of status 2; report kind 0 or 3 writes only the
// line history.
TEST(QualityEntries, ReplayAndReportKindsWithoutDayFiles)
{
    struct Case
    {
        int reportKind;
        bool dayFile;
    } cases[] = {{kQualityReportDaily, true}, {kQualityReportNone, false}, {kQualityReportEventLog, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reportKind);
        QualityDoc q(c.reportKind);
        DocAccess::runMode(q.doc) = RunModeReplay;
        CCtrlBatch batch;
        auto* entry = new CBatchEntry;
        entry->m_start = CRUXTime(k0900 - 86400.0); // recorded the day before
        entry->m_firstFix = 41;
        batch.Add(entry);
        DocAccess::batchList(q.doc) = &batch;
        // The replay starts before its first epoch and position.
        const sSteeredPosition steered = DocAccess::steeredPosition(q.doc);
        DocAccess::steeredPosition(q.doc) = {};
        q.doc.Quality().QualityReportEntryNow(kQualityEntryReplayStart);
        // Its first epoch and position, as the worker publishes them.
        q.doc.Exchange().Requests().fixInformation.epoch = SYSTEMTIME{2021, 7, 2, 6, 9, 0, 5, 0};
        DocAccess::steeredPosition(q.doc) = steered;
        q.doc.Quality().CompleteReplayPassStart();
        q.At(9, 10);
        q.doc.Quality().QualityReportEntryNow(kQualityEntryReplayEnd);
        DocAccess::batchList(q.doc) = nullptr;

        const fs::path file = q.Vrx() / "20210706_Vessel_AQ.XML";
        EXPECT_EQ(fs::exists(file), c.dayFile);
        if (c.dayFile)
        {
            EXPECT_TRUE(HasLine(Read(file), R"(UTC StartTime="2021-07-07T09:00:00.000+00:00" )"
                                            R"(EndTime="2021-07-07T09:10:00.000+00:00" Duration="00:10:00" )"
                                            R"(SurveyLine="L1" SoundingGrid="")"));
        }
        SessionHistory::CLineHistory pass;
        ASSERT_TRUE(DocAccess::sessionHistory(q.doc).GetLineHistory(DocAccess::session(q.doc).GetCurrentLine(), pass));
        ASSERT_EQ(pass.Entries.size(), 1u);
        EXPECT_EQ(pass.Entries[0].Action, int(SessionHistory::Replayed));
        EXPECT_EQ(pass.Entries[0].Start.Fix, 41);
        // It starts when the replayed database does, where its first
        // position is.
        EXPECT_EQ(pass.Entries[0].Start.Time.wDay, 6);
        EXPECT_EQ(pass.Entries[0].Start.Time.wHour, 9);
        EXPECT_EQ(pass.Entries[0].Start.Fix, 41);
        EXPECT_DOUBLE_EQ(pass.Entries[0].Start.MP, 250.0);
        EXPECT_DOUBLE_EQ(pass.Entries[0].End.MP, 250.0);
    }
}

// Passes of a batch, one after the other: a pass's start comes before the
// pass has a position of its own (none yet, or the last of the pass before),
// and takes the pass's first one when it comes; a pass that has none of its
// own starts and ends without one.
TEST(QualityEntries, EachReplayPassStartsAtItsOwnFirstPosition)
{
    QualityDoc q(kQualityReportNone);
    DocAccess::runMode(q.doc) = RunModeReplay;
    CCtrlBatch batch;
    for (int i = 0; i < 3; ++i)
    {
        auto* entry = new CBatchEntry;
        entry->m_start = CRUXTime(k0900 + i * 600.0);
        entry->m_firstFix = 100 * (i + 1);
        batch.Add(entry);
    }
    DocAccess::batchList(q.doc) = &batch;
    auto& epoch = q.doc.Exchange().Requests().fixInformation.epoch;
    const SYSTEMTIME dated{2021, 7, 3, 7, 9, 0, 5, 0};
    const sSteeredPosition none{};
    auto position = [](double easting) { return sSteeredPosition{52.375, 4.8125, easting, 5800010.0}; };
    // As the worker publishes: the epoch, then the position.
    auto publish = [&](const sSteeredPosition& at) {
        epoch = dated;
        DocAccess::steeredPosition(q.doc) = at;
        q.doc.Quality().CompleteReplayPassStart();
    };
    struct sPass
    {
        sSteeredPosition atStart;                // the position the start finds
        std::vector<sSteeredPosition> published; // the pass's own positions
    };
    const sPass passes[] = {
        {none, {position(500100.0), position(500200.0)}},
        {position(500200.0), {position(500200.0), position(500150.0), position(500300.0)}},
        {position(500300.0), {}},
    };
    for (size_t i = 0; i < std::size(passes); ++i)
    {
        // The worker clears the epoch when a new database starts to play.
        epoch = SYSTEMTIME{};
        DocAccess::batchIndex(q.doc) = int(i);
        DocAccess::steeredPosition(q.doc) = passes[i].atStart;
        q.doc.Quality().QualityReportEntryNow(kQualityEntryReplayStart);
        for (const sSteeredPosition& at : passes[i].published)
            publish(at);
        // The pass's epochs, whether or not a position came with them.
        epoch = dated;
        q.doc.Quality().CompleteReplayPassStart();
        q.doc.Quality().QualityReportEntryNow(kQualityEntryReplayEnd);
    }
    DocAccess::batchList(q.doc) = nullptr;

    SessionHistory::CLineHistory history;
    ASSERT_TRUE(DocAccess::sessionHistory(q.doc).GetLineHistory(DocAccess::session(q.doc).GetCurrentLine(), history));
    ASSERT_EQ(history.Entries.size(), 3u);
    const struct
    {
        double start, end;
    } expected[] = {{500100.0, 500200.0}, {500150.0, 500300.0}, {0.0, 0.0}};
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(history.Entries[i].Start.Easting, expected[i].start);
        EXPECT_DOUBLE_EQ(history.Entries[i].End.Easting, expected[i].end);
        EXPECT_EQ(history.Entries[i].Start.Fix, 100 * int(i + 1)) << "the database's first fix";
    }
    EXPECT_DOUBLE_EQ(history.Entries[0].Start.MP, 100.0);
    EXPECT_EQ(history.Entries[2].Start.MP, 0.0);
    EXPECT_EQ(history.Entries[2].End.MP, 0.0);
}

// The report kind and the processed-data organiser are two settings of the
// project: a report kind asks for no organiser and writes its reports with
// the organiser on or off; the organiser alone writes no day file.
TEST(QualityEntries, TheReportKindIsNotTheOrganiserSwitch)
{
    struct Case
    {
        int reportKind, processingLevel;
        bool organiser, dayFile;
    } cases[] = {
        {kQualityReportDaily, 0, false, true},     {kQualityReportPerDtm, 0, false, false},
        {kQualityReportEventLog, 0, false, false}, {kQualityReportNone, 1, true, false},
        {kQualityReportDaily, 3, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.reportKind) + "/" + std::to_string(c.processingLevel));
        QualityDoc q(c.reportKind);
        CProjectSettings::sStored stored = q.settings->GetStored();
        stored.processingLevel = c.processingLevel;
        q.settings->SetStored(stored);
        EXPECT_EQ(MakeRunPlan(q.doc)->projectOrganizer, c.organiser);
        q.Vessel().valueG = 2.35;
        q.doc.Quality().QualityReportEntryNow(kQualityEntryObjects);
        EXPECT_EQ(fs::exists(q.Vrx() / "20210707_Vessel_MC.XML"), c.dayFile);
    }
}

// Report kind 2: a report per DTM file, replaced at each line start, with the
// profile, the template, computation and echosounder entries while
// recording, and at the end the line and geodesy with the gyro's calibration
// merged; DTM storage types without a report and a survey without the
// multibeam module write nothing.
TEST(QualityEntries, CalibrationReportPerDtmFile)
{
    struct Case
    {
        int dtmType, multibeam;
        const char* file;
    } cases[] = {{10, 1, "Line 1.mbes.xml"}, {5, 1, "Line 1.kvt.xml"}, {1, 1, "Line 1.pts.xml"},
                 {6, 1, "Line 1.fau.xml"},   {2, 1, nullptr},          {10, 0, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dtmType);
        QualityDoc q(kQualityReportPerDtm);
        DocAccess::multibeamVariant(q.doc) = c.multibeam;
        DocAccess::dtmStorageType(q.doc) = c.dtmType;
        DocAccess::dtmPath(q.doc) = (q.project.folder / "DTM" / "Line 1.dtm").string();
        DocAccess::recording(q.doc) = true;
        AddCastProfile(q.doc);
        // A gyro compass whose name holds a slash, and its calibration file.
        CSysDefList::Records gyro;
        gyro.push_back(CSysDefList::NewRecord());
        gyro.back()->id = 90;
        gyro.back()->type = 5;
        std::strncpy(gyro.back()->name, "Gyro A/B", sizeof gyro.back()->name - 1);
        DocAccess::systems(q.doc).AppendAll(std::move(gyro));
        // The multibeam echosounder whose soundings go to the DTM, with its calibration.
        AddSystem(DocAccess::systems(q.doc), DocAccess::esDtm(q.doc), 30, Rux::Vrx::kSystemMultibeam, "MBES",
                  0x4000 | kEsDtmOptionDtmStorage);
        WriteAll(q.Vrx() / "mbecal.MBES.30.xml",
                 R"(<?xml version="1.0"?><root><Calibration Kind="Patch"><Value Roll="0.05"/></Calibration></root>)");
        WriteAll(q.Vrx() / "gyrocal.Gyro A B.90.xml",
                 R"(<?xml version="1.0"?><root><Calibration Kind="Gyro"><Value C-O="0.25"/></Calibration></root>)");

        q.doc.Quality().QualityReportEntryNow(kQualityEntryLineStart);
        q.At(9, 20);
        DocAccess::workerRequests(q.doc).fixInformation.epoch = Utc(2021, 7, 7, 9, 20, 0); // the worker's epoch
        q.doc.Quality().QualityReportEntryNow(kQualityEntryLineEnd);
        if (!c.file)
        {
            EXPECT_FALSE(fs::exists(q.Vrx()) && std::any_of(fs::directory_iterator(q.Vrx()), {}, [](const auto& e) {
                             return e.path().string().find(".xml") != std::string::npos &&
                                    e.path().filename().string().rfind("Line 1", 0) == 0;
                         }));
            continue;
        }
        const Lines report = Read(q.Vrx() / c.file);
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report[0], "xmllint ok");
        const Lines t = TrimmedLines(report);
        EXPECT_EQ(CountLinesStarting(t, "Profile "), 1u);
        EXPECT_GE(CountLinesStarting(t, "MEASUREMENT_PARAMETERS"), 1u);
        EXPECT_GE(CountLinesStarting(t, "INSTALLATION_PARAMETERS"), 1u);
        EXPECT_EQ(CountLinesStarting(t, "Calibration Kind=\"Gyro\""), 1u);
        EXPECT_EQ(CountLinesStarting(t, "Value C-O=\"0.25\""), 1u);
        EXPECT_EQ(CountLinesStarting(t, "Calibration Kind=\"Patch\""), 1u);
        EXPECT_EQ(CountLinesStarting(t, "Project Name=\"Demo 2021\" Identifier=\"\" Vessel=\"Vessel\""), 1u);
        EXPECT_EQ(CountLinesStarting(t, "GNSSEllipsoid "), 1u);
        EXPECT_EQ(CountLinesStarting(
                      t, R"(UTC StartTime="2021-07-07T09:00:00.000+00:00" EndTime="2021-07-07T09:20:00.000+00:00" )"
                         R"(StartFix="0" EndFix="0" Duration="00:20:00" SurveyLine="L1" TemplateDb="Demo.db" )"
                         R"(StorageDb="Demo_L1_0001.db" DtmFile="Line 1.dtm")"),
                  1u);
        EXPECT_EQ(CountLinesStarting(t, R"(Echosounder System="MBES")"), 1u);

        // A second line start replaces the report.
        q.doc.Quality().QualityReportEntryNow(kQualityEntryLineStart);
        EXPECT_EQ(CountLinesStarting(TrimmedLines(Read(q.Vrx() / c.file)), "Calibration Kind"), 0u);
    }
}

// The daily log: events in order with their own times while online and the
// report kind is 3; another report kind and replay keep nothing; an event
// that finds no vessel waits and is written first by the next call, with its
// own time; a line change names the current line, a recording start the
// storage.
TEST(QualityEntries, DailyLogOfSessionEvents)
{
    QualityDoc q(kQualityReportNone);
    q.doc.Quality().LogDailyQualityEvent(kDailyOnline, Utc(2021, 7, 7, 7, 0, 0));
    EXPECT_TRUE(q.doc.Quality().PendingDailyEvents().empty());
    CProjectSettings::sStored stored = q.settings->GetStored();
    stored.qualityReportKind = kQualityReportEventLog;
    q.settings->SetStored(stored);
    DocAccess::runMode(q.doc) = RunModeReplay;
    q.doc.Quality().LogDailyQualityEvent(kDailyStopRecording, Utc(2021, 7, 7, 7, 30, 0));
    DocAccess::runMode(q.doc) = RunModeOnline;
    EXPECT_TRUE(q.doc.Quality().PendingDailyEvents().empty());

    q.doc.Quality().LogDailyQualityEvent(kDailyOnline, Utc(2021, 7, 7, 9, 0, 0));
    // Without objects there is no vessel to name: the event waits.
    CObjDefList objects;
    objects = DocAccess::objects(q.doc);
    DocAccess::objects(q.doc).RemoveAll();
    q.doc.Quality().LogDailyQualityEvent(kDailyStartRecording, Utc(2021, 7, 7, 9, 1, 0));
    EXPECT_EQ(q.doc.Quality().PendingDailyEvents(), (std::vector<int32_t>{kDailyStartRecording}));
    DocAccess::objects(q.doc) = objects;
    q.doc.Quality().LogDailyQualityEvent(kDailyLineChange, Utc(2021, 7, 7, 9, 2, 0));
    q.doc.Quality().LogDailyQualityEvent(kDailyFlush, Utc(2021, 7, 7, 9, 5, 0));
    q.doc.Quality().LogDailyQualityEvent(kDailyManOverBoard, Utc(2021, 7, 7, 9, 3, 0));
    EXPECT_TRUE(q.doc.Quality().PendingDailyEvents().empty());

    const Lines log = TrimmedLines(Read(q.Vrx() / "Demo 2021 - 20210707.xml"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "xmllint ok");
    Lines actions;
    for (const std::string& l : log)
        if (l.rfind("Action ", 0) == 0 || l.rfind("Storage ", 0) == 0 || l.rfind("Mainline ", 0) == 0)
            actions.push_back(l);
    EXPECT_EQ(actions, (Lines{
                           R"(Action Description="Online" UTC="09:00:00")",
                           R"(Mainline Name="L1" File="Plan.pro" Type="Single Line")",
                           R"(Action Description="Start recording" UTC="09:01:00")",
                           R"(Storage Database="Demo_L1_0001.db")",
                           R"(Action Description="Line change" UTC="09:02:00")",
                           R"(Mainline Name="L1" File="Plan.pro" Type="Single Line")",
                           R"(Action Description="Man over board" UTC="09:03:00")",
                       }));
}

// Man over board: the frozen time and position reach the dialog and the log
// before any choice; each action is checked by its effect, OK without an
// action and Cancel change nothing else.
TEST(QualityEntries, ManOverBoardActions)
{
    struct Case
    {
        const char* name;
        bool ok, abort, mainLine, save, print;
    } cases[] = {
        {"cancel", false, true, true, true, true},  {"ok, nothing", true, false, false, false, false},
        {"abort", true, true, false, false, false}, {"main line", true, false, true, false, false},
        {"save", true, false, false, true, false},  {"print", true, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QualityDoc q(kQualityReportNone);
        RecordingPrintView printer;
        q.doc.Printing().SetPrintView(&printer);
        DocAccess::session(q.doc).AutoSurvey.NextLineSelType = 2;
        q.tools.answerOk = c.ok;
        q.tools.choice.abortRecording = c.abort;
        q.tools.choice.setAsMainLine = c.mainLine;
        q.tools.choice.saveToFile = c.save;
        q.tools.choice.print = c.print;
        q.clock.SetUnixSeconds(k0900 + 15 * 60 + 42.75);
        DocAccess::recording(q.doc) = c.abort;
        DocAccess::lastRecordingRequest(q.doc) = WorkerRequest::None;

        EXPECT_EQ(q.doc.ManOverBoard().Run(true), c.ok);
        EXPECT_EQ(q.tools.dialogs, 1);
        EXPECT_EQ(q.tools.logged.front(), kDailyManOverBoard);
        EXPECT_EQ(q.doc.ManOverBoard().Time(), CRUXTime(k0900 + 15 * 60 + 42)); // the whole second of the pulse
        EXPECT_DOUBLE_EQ(q.tools.shown.position.easting, 500250.0);
        EXPECT_EQ(q.tools.shown.recording, c.abort);
        EXPECT_EQ(DocAccess::lastRecordingRequest(q.doc) == WorkerRequest::Stop, c.ok && c.abort);

        const bool mainLine = c.ok && c.mainLine;
        const std::string ylm = (q.project.folder / "LineData" / "Plan.ylmline").string();
        EXPECT_EQ(fs::exists(ylm), mainLine);
        EXPECT_EQ(DocAccess::session(q.doc).AutoSurvey.NextLineSelType, mainLine ? 1 : 2);
        EXPECT_EQ(DocAccess::session(q.doc).GetCurrentLineName(),
                  CString(mainLine ? "MOB at 09h15m42s 210707 UTC" : "L1"));
        EXPECT_EQ(fs::exists(q.project.folder / "LogFiles" / "MOB.txt"), c.ok && c.save);
        EXPECT_EQ(printer.jobs.size(), c.ok && c.print ? 1u : 0u);
        EXPECT_EQ(q.tools.logged.size(), mainLine ? 2u : 1u); // the line change of the new main line
        q.doc.Printing().SetPrintView(nullptr);
    }
}

// The point of the geometry file, read back as the line-file reader reads it:
// named by the time, red, in the group "MAN OVER BOARD", the main line's
// record; a second event adds to the same group.
TEST(QualityEntries, ManOverBoardPointBecomesTheMainLine)
{
    QualityDoc q(kQualityReportNone);
    q.tools.choice.setAsMainLine = true;
    q.clock.SetUnixSeconds(k0900 + 15 * 60 + 42);
    ASSERT_TRUE(q.doc.ManOverBoard().Run(true));
    q.clock.SetUnixSeconds(k0900 + 20 * 60);
    DocAccess::workerResults(q.doc).currentPosition.easting = 500300.0;
    ASSERT_TRUE(q.doc.ManOverBoard().Run(true));

    // The current line is now the first point's file.
    const std::string ylm = (q.project.folder / "LineData" / "Plan.ylmline").string();
    CYlmFile file(ylm);
    ASSERT_TRUE(file.IsLoaded());
    Rux::cad::group* group = file.FindLayer("MAN OVER BOARD", true);
    ASSERT_NE(group, nullptr);
    std::vector<sYlmPrimitiveInfo> points;
    file.GetPrimitives(CYlmFile::KindPoint, points);
    ASSERT_EQ(points.size(), 2u);
    sYlmPointInfo first, second;
    ASSERT_TRUE(file.FindPoint(int32_t(group->id), "MOB at 09h15m42s 210707 UTC", true, first));
    ASSERT_TRUE(file.FindPoint(int32_t(group->id), "MOB at 09h20m00s 210707 UTC", true, second));
    EXPECT_DOUBLE_EQ(first.x, 500250.0);
    EXPECT_DOUBLE_EQ(first.y, 5800010.0);
    EXPECT_DOUBLE_EQ(second.x, 500300.0);
    EXPECT_DOUBLE_EQ(first.rad1, 10.0);
    EXPECT_DOUBLE_EQ(first.rad2, 50.0);
    EXPECT_EQ(first.iconName, "Lifebelt");
    EXPECT_EQ(first.colour, (Rux::color{1.0f, 0.0f, 0.0f, 1.0f}));

    const sSteeredLine& record = DocAccess::lineRecords(q.doc)[0];
    EXPECT_EQ(std::string(record.name), "MOB at 09h20m00s 210707 UTC");
    EXPECT_EQ(std::string(record.path), ylm);
    EXPECT_EQ(record.kind, 0);
    EXPECT_EQ(record.sectionCount, 1);
    EXPECT_EQ(record.recordNumber, second.id);
    EXPECT_EQ(record.currentSection, -1);
    EXPECT_DOUBLE_EQ(record.radius, 10.0);
    EXPECT_EQ(record.colour, 4); // the EGA palette's red (0xAA, 0, 0) is nearest
    EXPECT_EQ(DocAccess::session(q.doc).GetCurrentLineName(), CString("MOB at 09h20m00s 210707 UTC"));
}

// "MOB.txt": one heading for the file, one report per event, each opened by
// the line of equals signs; compared with the golden file.
TEST(QualityEntries, ManOverBoardTextFileOfTwoEvents)
{
    QualityDoc q(kQualityReportNone);
    q.tools.choice.saveToFile = true;
    q.clock.SetUnixSeconds(k0900 + 15 * 60 + 42);
    ASSERT_TRUE(q.doc.ManOverBoard().Run(true));
    q.clock.SetUnixSeconds(k0900 + 20 * 60);
    ASSERT_TRUE(q.doc.ManOverBoard().Run(true));
    EXPECT_EQ(ReadAll(q.project.folder / "LogFiles" / "MOB.txt"), ReadAll(fs::path(RUX_TESTDATA_DIR) / "MOB.txt"));
}

// A computation that gives the steered node's position in one kind only:
// the dialog, the report and MOB.txt show it in both, the missing kind
// converted on the survey's WGS 84 / UTM zone 31N as PROJ converts it.
TEST(QualityEntries, ManOverBoardShowsBothKindsOfPosition)
{
    constexpr double kEasting = 565000.0, kNorthing = 5785000.0; // off the Dutch coast
    const auto geographic = proj_reference::Utm31ToGeographic(kEasting, kNorthing);
    ASSERT_TRUE(geographic) << "cs2cs (scripts/bootstrap installs it)";
    const auto [latitude, longitude] = *geographic;
    const auto dms = [](double degrees, bool isLatitude) {
        return std::string(FormatLatLon(4, degrees, isLatitude, false).GetString());
    };
    const struct
    {
        const char* name;
        bool grid;
    } cases[] = {{"grid only", true}, {"geographic only", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QualityDoc q(kQualityReportNone, true);
        RecordingPrintView printer;
        q.doc.Printing().SetPrintView(&printer);
        q.tools.choice.saveToFile = true;
        q.tools.choice.print = true;
        Rux::Results::sPositionResult& at = DocAccess::workerResults(q.doc).currentPosition;
        at = Rux::Results::sPositionResult::Default();
        at.nodeId = 1;
        at.status = 0;
        if (c.grid)
        {
            at.easting = kEasting;
            at.northing = kNorthing;
        }
        else
        {
            at.latitude = latitude;
            at.longitude = longitude;
        }
        ASSERT_TRUE(q.doc.ManOverBoard().Run(true));
        const Rux::Results::sPositionResult& shown = q.tools.shown.position;
        EXPECT_NEAR(shown.latitude, latitude, 1e-8);
        EXPECT_NEAR(shown.longitude, longitude, 1e-8);
        EXPECT_NEAR(shown.easting, kEasting, 1e-3);
        EXPECT_NEAR(shown.northing, kNorthing, 1e-3);
        // The survey datum is WGS 84 itself.
        EXPECT_NEAR(shown.wgs84Latitude, latitude, 1e-8);
        EXPECT_NEAR(shown.wgs84Longitude, longitude, 1e-8);

        const std::string text = ReadAll(q.project.folder / "LogFiles" / "MOB.txt");
        for (const std::string& line :
             {"Latitude  " + dms(latitude, true) + "  ", "Longitude " + dms(longitude, false) + " ",
              "Latitude  WGS84  " + dms(latitude, true) + "  ", "Longitude WGS84 " + dms(longitude, false) + " ",
              std::string("Easting     565000.00\n"), std::string("Northing   5785000.00\n")})
            EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
        const auto printed = [&](const std::string& label, double degrees, bool isLatitude) {
            const std::string value = FormatLatLon(0, degrees, isLatitude, false).GetString();
            return label + "|" + value.substr(0, 13) + "|" + value.substr(value.size() - 1) + "|3";
        };
        for (const std::string& call : {printed("Latitude", latitude, true), printed("Longitude", longitude, false),
                                        printed("Latitude WGS84", latitude, true)})
            EXPECT_NE(std::find(printer.calls.begin(), printer.calls.end(), call), printer.calls.end()) << call;
        q.doc.Printing().SetPrintView(nullptr);
    }
}

// The report is one page: the heading in upper case, the time once as time
// of day with "UTC" and once as date on one line, both position formats
// split into value and hemisphere.
TEST(QualityEntries, ManOverBoardReportLayout)
{
    QualityDoc q(kQualityReportNone);
    RecordingPrintView printer;
    q.doc.Printing().SetPrintView(&printer);
    q.tools.choice.print = true;
    q.clock.SetUnixSeconds(k0900 + 15 * 60 + 42);
    ASSERT_TRUE(q.doc.ManOverBoard().Run(true));
    EXPECT_EQ(printer.jobs, (std::vector<int>{1}));
    EXPECT_NE(printer.title.find("Controller : "), std::string::npos);
    EXPECT_EQ(printer.calls, (std::vector<std::string>{
                                 "heading 2 MAN OVERBOARD REPORT",
                                 "heading 1 Position",
                                 "Time|09:15:42|UTC|3",
                                 "Time|07/07/21|5|nl",
                                 "rule",
                                 "Latitude|52;22;30.000 |N|3",
                                 "|52;22.50000 |N|5|nl",
                                 "Longitude|  4;48;45.000|E|3",
                                 "|  4;48.75000|E|5|nl",
                                 "rule",
                                 "Latitude WGS84|52;22;33.600 |N|3",
                                 "|52;22.56000 |N|5|nl",
                                 "Longitude WGS84|  4;48;36.000|W|3",
                                 "|  4;48.60000|W|5|nl",
                                 "rule",
                                 "Easting|   500250.00|3|nl",
                                 "Northing|  5800010.00|3|nl",
                                 "rule",
                             }));
    q.doc.Printing().SetPrintView(nullptr);
}

// The settings printout on a stand-in host: the chosen sections' pages in
// list order, the echosounder section starting at page 1 when it is the only
// one; Cancel and no section print nothing.
TEST(QualityEntries, SettingsPrintoutPageDispatch)
{
    struct Case
    {
        std::vector<int32_t> selection;
        bool ok;
        std::vector<std::string> calls;
    } cases[] = {
        {{1, 1}, true, {"summary 1", "echosounder 1", "echosounder 2"}},
        {{0, 1}, true, {"echosounder 1", "echosounder 2"}},
        {{1, 0}, true, {"summary 1"}},
        {{0, 0}, true, {}},
        {{1, 1}, false, {}},
    };
    for (const Case& c : cases)
    {
        CSysDefList systems;
        CObjDefList objects;
        CObsDefList observations;
        CNodeDefList nodes;
        CAdjDefList computations;
        CDocumentMutex mutex;
        CFakeManOverBoardHost mobHost;
        CManOverBoard mob(mobHost, mutex);
        CFakeDocumentPrintingHost host;
        CDocumentPrinting printing(host, mutex, computations, objects, systems, observations, nodes, mob);
        RecordingPrintView printer;
        printing.SetPrintView(&printer);
        struct Chooser : MobTools
        {
            std::vector<int32_t> answer;
            bool ok = true;
            std::vector<std::vector<int32_t>> offered;
            bool ChoosePrintSections(const std::vector<std::string>& names, std::vector<int32_t>& selected) override
            {
                EXPECT_EQ(names, (std::vector<std::string>{"Summary", "Echosounder Settings"}));
                offered.push_back(selected);
                if (ok)
                    selected = answer;
                return ok;
            }
        } chooser;
        chooser.answer = c.selection;
        chooser.ok = c.ok;
        host.tools = &chooser;
        EXPECT_EQ(printing.PrintSettings(), c.ok && !c.calls.empty());
        EXPECT_EQ(printer.calls, c.calls);
        // The choice is offered again as it was left.
        printing.PrintPreviewSettings();
        ASSERT_EQ(chooser.offered.size(), 2u);
        EXPECT_EQ(chooser.offered[0], (std::vector<int32_t>{1, 1}));
        EXPECT_EQ(chooser.offered[1], (c.ok ? c.selection : std::vector<int32_t>{1, 1}));
    }
}

// Man over board on a stand-in host: no position record, no dialog; Cancel,
// no action; OK runs the chosen actions, and making the point the main line
// turns the automatic next line and recording off (their save asks the
// worker for the session settings).
TEST(QualityEntries, ManOverBoardActionsOnAStandInHost)
{
    struct Case
    {
        bool positionAvailable;
        bool ok;
        bool abortRecording;
        bool print;
        bool setAsMainLine;
        bool result;
        Lines asked;
    } cases[] = {
        {false, true, true, true, false, false, {}},
        {true, false, true, true, false, false, {}},
        {true, true, false, false, false, true, {}},
        {true, true, true, true, false, true, {"stop recording", "print"}},
        // The main line is left out: its geometry file needs the project's folders.
    };
    for (const Case& c : cases)
    {
        CDocumentMutex mutex;
        CFakeManOverBoardHost host;
        MobTools tools;
        host.tools = &tools;
        host.positionAvailable = c.positionAvailable;
        host.position.easting = 500250.0;
        host.recording = true;
        tools.answerOk = c.ok;
        tools.choice.abortRecording = c.abortRecording;
        tools.choice.print = c.print;
        CManOverBoard mob(host, mutex);
        EXPECT_EQ(mob.Run(true), c.result);
        EXPECT_EQ(host.asked, c.asked);
        EXPECT_EQ(tools.dialogs, c.positionAvailable ? 1 : 0);
        if (c.positionAvailable)
        {
            EXPECT_TRUE(tools.shown.recording);
            EXPECT_EQ(tools.shown.position.easting, 500250.0);
            EXPECT_EQ(mob.Position().easting, 500250.0);
            EXPECT_EQ(tools.logged, (std::vector<int>{kDailyManOverBoard}));
        }
    }
}

// Made the main line: the point goes into the line-planning geometry file
// beside the current line's file, becomes the main line's record and joins
// the session; the automatic next line and recording are turned off first.
TEST(QualityEntries, ManOverBoardMainLineOnAStandInHost)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mob-main-line-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    CSurveyLine current;
    current.SetFileName((dir / "planned.lin").string());

    CDocumentMutex mutex;
    CFakeManOverBoardHost host;
    MobTools tools;
    host.tools = &tools;
    host.currentLine = &current;
    host.historyActive = true;
    host.position.easting = 500250.0;
    host.position.northing = 5800010.0;
    host.autoSurvey.NextLineSelType = 2;
    host.autoSurvey.StartRecording = 1;
    host.autoSurvey.StopRecording = 1;
    tools.choice.setAsMainLine = true;
    CManOverBoard mob(host, mutex);
    ASSERT_TRUE(mob.Run(true));

    EXPECT_EQ(host.autoSurvey.NextLineSelType, 1);
    EXPECT_EQ(host.autoSurvey.StartRecording, 0);
    EXPECT_EQ(host.autoSurvey.StopRecording, 0);
    ASSERT_EQ(host.asked.size(), 4u);
    EXPECT_EQ(host.asked[0], "save auto survey");
    EXPECT_EQ(host.asked[1], "session settings");
    EXPECT_EQ(host.asked[2].rfind("main line MOB at ", 0), 0u) << host.asked[2];
    EXPECT_EQ(host.asked[3], "session settings");
    const std::string file = std::filesystem::path(current.GetFileName())
                                 .replace_extension(Rux::ylm::file_extension(Rux::ylm::kind_line_planning))
                                 .string();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::string(host.mainLine.path), file);
    EXPECT_EQ(host.mainLine.startEasting, 500250.0);
    EXPECT_EQ(host.mainLine.startNorthing, 5800010.0);
    EXPECT_GT(host.mainLine.recordNumber, 0);
    ASSERT_EQ(host.history.size(), 1u);
    EXPECT_EQ(host.history[0].first, 111);
    EXPECT_EQ(tools.logged, (std::vector<int>{kDailyManOverBoard, kDailyLineChange}));
    std::filesystem::remove_all(dir);
}
