// The quality-management files written from what the demonstration survey's
// document holds once it is open headless (ED50 / UTM 31N with WGS84 for the
// GNSS): the acquisition day file of two recordings and the calibration
// report's geodesy and set-up sections. Read back by the reports' independent
// reader (Core/reports/tools/vrx_check.py: xmllint, xml.etree, the checksum
// recomputed over the file's bytes).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

// Writes a demonstration survey database, opens it as a document and produces two kinds of XML
// report from its header, geodesy and lists, then compares the lines the checker gives back for
// each. Order matters: the database is written before the document opens, the document is open
// before its lists are read, and each report is saved before it is read back. Both reports share
// the one geodesy built from the opened header. The macro climbs three folders from the test data
// directory, so /a/b/c/d leads to /a/reports/tools/vrx_check.py.
#define VRX_CHECK_TOOL                                                                                                 \
    (std::filesystem::path(RUX_TESTDATA_DIR).parent_path().parent_path().parent_path() / "reports" / "tools" /         \
     "vrx_check.py")                                                                                                   \
        .string()
#include "Core/app/LegacyDatum.h"
#include "Core/app/tests/demo_survey.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/ed50_template.h"
#include "Core/reports/Vrx.h"
#include "Core/reports/WsaVrx.h"
#include "Core/reports/tests/vrx_test_support.h"
#include "libraries/geodesy/datum/DatumTrafo.h"

using namespace vrx_test;

namespace
{
// Compares whole lines, leading spaces included, so a match also fixes how deep an element is
// nested.
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// For elements whose later attributes are left open: rfind with position 0 can match only at the
// start of a line, so this is a prefix test and not a search.
bool HasStart(const std::vector<std::string>& lines, const std::string& start)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}
} // namespace

TEST(QualityFiles, DemonstrationSurveyDayFileAndCalibrationReport)
{
    Project project("Demo 2021");
    const std::string database = (project.root / "Demo.db").string();
    doctest_template::sTemplateOptions options;
    // Puts ED50 / UTM 31N into the header while the database is being written; the International
    // 1924 ellipsoid and zone 31 expected below come from here.
    options.extra = [](CHdrList& header, CSysDefList&, CDbSettingsBlocks&) { ed50_template::AddEd50Utm31(header); };
    ASSERT_TRUE(demo_survey::WriteDemoSurvey(database, options));
    Rux::App::CLegacyDatum datum; // outlives the document
    Rux::App::CControllerDoc doc;
    datum.Install(doc);
    ASSERT_TRUE(doc.OnOpenDocument(database, Rux::App::sOpenOptions{Rux::App::RunModeNone, false, false}));
    CHdrList& header = DocAccess::header(doc);
    sDatumTrafoDef geodesy{};
    ASSERT_TRUE(BuildDatumTrafoDef(&geodesy, &header, &DocAccess::systems(doc), 0));
    // Guards the GetAt(0) that follows: an empty list ends the test here.
    ASSERT_GT(DocAccess::computations(doc).GetCount(), 0);
    // Kept as a string of its own, because the document is already closed when the name is
    // compared with the calibration report.
    const std::string computation = DocAccess::computations(doc).GetAt(0)->GetName().str();

    // Two recordings of one day: GEODESY once, two UTC times.
    const SYSTEMTIME day = Utc(2021, 7, 7, 9, 0, 0);
    // The pass number shifts the hour: 8 + 1 records 09:00 to 09:30, 8 + 2 records 10:00 to 10:30.
    for (int line = 1; line <= 2; ++line)
    {
        // A new report object in each pass, so the first recording can reach the second pass only
        // through the saved day file.
        CNB5 report(project.settings);
        report.m_vessel = "Demo vessel";
        report.LoadDayFile(CVRX::kAcquisitionTemplate, &day);
        report.WriteGeodesy(&header, &geodesy);
        VrxAcquisitionRecord record;
        record.surveyLine = line == 1 ? "L1" : "L2";
        record.start = Utc(2021, 7, 7, 8 + line, 0, 0);
        record.end = Utc(2021, 7, 7, 8 + line, 30, 0);
        report.WriteAcquisitionTimes(&record);
        // Day, template and vessel are the same in both passes, so both recordings share one file,
        // whose name carries the date and the vessel.
        ASSERT_TRUE(report.SaveDayFile(CVRX::kAcquisitionTemplate, &day));
    }
    const auto aq = Read(project.Vrx() / "20210707_Demo vessel_AQ.XML");
    ASSERT_FALSE(aq.empty());
    EXPECT_EQ(aq[0], "xmllint ok");
    EXPECT_TRUE(Has(aq, "  Checksum ok")); // the second save's: the root's last child
    // WriteGeodesy ran once per pass, so a count of 2 would mean the second pass added its own
    // section instead of keeping to one.
    EXPECT_EQ(std::count(aq.begin(), aq.end(), "    GEODESY"), 1);
    EXPECT_TRUE(HasStart(aq, R"(      GNSSEllipsoid Name="WGS84" Semi_Major_Axis="6378137.000000")"));
    EXPECT_TRUE(HasStart(aq, R"(      SurveyEllipsoid Name="International 1924" Semi_Major_Axis="6378388.000000")"));
    EXPECT_TRUE(HasStart(aq, R"(      DatumTransformation From="WGS84 to International 1924")"));
    EXPECT_TRUE(HasStart(aq, R"(      Projection Name=")"));
    // The zone may stand anywhere among the attributes, hence a search within the line; the space
    // after Projection keeps out longer element names that begin the same way.
    EXPECT_TRUE(std::any_of(aq.begin(), aq.end(), [](const std::string& l) {
        return l.rfind("      Projection ", 0) == 0 && l.find(R"(UTM_Zone="31")") != std::string::npos;
    }));
    EXPECT_TRUE(HasStart(aq, R"(      UTC StartTime="2021-07-07T09:00:00.000+00:00")"));
    EXPECT_TRUE(HasStart(aq, R"(      UTC StartTime="2021-07-07T10:00:00.000+00:00")"));

    // The calibration report of a line: geodesy, computations, systems.
    CWSAVRX report(project.settings, CWSVTable("", ""));
    report.m_kinds = CWSAVRX::kSinglebeam; // the demonstration has no echosounder of its own
    report.WriteGeodesy(&header, &geodesy, nullptr);
    // Time and fix number come back together in one UTC line of the calibration report, as
    // 09:00:00 and Fix 17.
    const VrxTimeFix at{Utc(2021, 7, 7, 9, 0, 0), 17};
    report.WriteMeasurementParameters(&at, &DocAccess::computations(doc), &DocAccess::systems(doc),
                                      &DocAccess::observations(doc), &DocAccess::objects(doc), &DocAccess::nodes(doc),
                                      &DocAccess::positionFilters(doc), &DocAccess::tides(doc));
    report.WriteInstallationParameters(&DocAccess::esDtm(doc), &header, &DocAccess::systems(doc),
                                       &DocAccess::observations(doc), &DocAccess::objects(doc), &DocAccess::nodes(doc),
                                       &DocAccess::history(doc));
    const fs::path file = project.Vrx() / "line1.pts.xml";
    ASSERT_TRUE(report.SaveFile(file.string().c_str()));
    // Closed only after the save, since the report was handed pointers to the document's own
    // lists.
    doc.OnCloseDocument();
    const auto cal = Read(file);
    ASSERT_FALSE(cal.empty());
    EXPECT_EQ(cal[0], "xmllint ok");
    EXPECT_TRUE(HasStart(cal, R"(      DatumTransformation From="WGS84 to International 1924")"));
    EXPECT_TRUE(Has(cal, R"(      UTC Time="2021-07-07T09:00:00.000+00:00" Fix="17")"));
    EXPECT_TRUE(HasStart(cal, R"(        Computation Name=")" + computation + R"(" Enabled="Yes" Priority="1")"));
    EXPECT_TRUE(Has(cal, R"(          Object Name="Vessel")"));
    EXPECT_TRUE(HasStart(cal, R"(            PositionFilter Method=")")); // the survey's filter of the vessel
    EXPECT_TRUE(Has(cal, "            PositionResults"));
    EXPECT_TRUE(Has(cal, R"(            System Type="Satellite Navigation System" Name="GNSS")"));
    // The indentation shows the nesting: Object at 10 spaces, System at 12 and its Antenna at 14.
    EXPECT_TRUE(Has(cal, R"(              Antenna Name="GNSS Antenna")"));
}
