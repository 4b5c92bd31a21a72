// The echosounder filter block of the acquisition day file (online filters)
// and of the calibration report (echosounder settings): which systems are
// reported, which windows each system type gets, the switched values and the
// method texts. Written files are read back by tools/vrx_check.py; expected
// lines are written from the file layout.
#include <gtest/gtest.h>

#include <cstring>

#include "Core/reports/Vrx.h"
#include "Core/reports/WsaVrx.h"
#include "Core/reports/tests/vrx_test_support.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/SysDefList.h"

using namespace vrx_test;
using Lines = std::vector<std::string>;

namespace
{
// Copies a value into the raw bytes of a record at a byte offset, for settings reached by offset
// rather than by a named member. Callers name the type, as in Put<int32_t>, because T sets how
// many bytes are overwritten. offset plus sizeof(T) must stay inside bytes; nothing here checks
// it.
template <class T> void Put(sEsDtmDef& r, std::size_t offset, T value)
{
    // memcpy works at any offset, aligned or not, where a cast pointer would not.
    std::memcpy(r.bytes + offset, &value, sizeof value);
}

// The two lists a report needs to describe its echosounders, joined only by the system id. The
// reports take pointers to these members, so the Survey has to outlive them.
struct Survey
{
    CSysDefList systems;
    CEsDtmDefList echosounders;

    // Appends one system and its definition under the same id, then looks the definition up again,
    // because the list has taken over the records. Use a new id for each call so that the lookup
    // can only mean the record just added. FillSurvey finishes with each reference before it calls
    // Add again.
    sEsDtmDef& Add(int id, int type, const char* name, int32_t options)
    {
        CSysDefList::Records s;
        s.push_back(CSysDefList::NewRecord());
        s.back()->id = id;
        s.back()->type = type;
        std::strncpy(s.back()->name, name, sizeof s.back()->name - 1);
        systems.AppendAll(std::move(s));
        CEsDtmDefList::Records e;
        e.push_back(CEsDtmDefList::NewRecord());
        e.back()->systemId = id;
        e.back()->options = options;
        echosounders.AppendAll(std::move(e));
        return *echosounders.FindById(id);
    }
};

// A singlebeam with depth and heave windows and a TPE limit, a multibeam
// with every window on, one without DTM storage and one of another type.
void FillSurvey(Survey& s)
{
    sEsDtmDef& sb = s.Add(11, 1, "SBES 1",
                          kEsDtmOptionDtmStorage | kEsDtmOptionDepthBlocking | kEsDtmOptionHeaveBlocking |
                              kEsDtmOptionRangeBlocking | kEsDtmOptionRefraction);
    sb.minDepth = 0.5;
    sb.maxDepth = 40;
    sb.maxHeave = 1.25;
    sb.minRange = 3; // a window the singlebeam does not report
    // With these three values the singlebeam is expected to report TPE_Exceeds with the mode
    // "Vertical depth limit" and the standard "NL Norm A". The multibeam sets none of them and is
    // expected to report Enabled="false".
    Put<int32_t>(sb, Rux::Vrx::kErrorLimitTypeOffset, 1);
    Put<int32_t>(sb, Rux::Vrx::kSurveyStandardOffset, 4);
    Put<int32_t>(sb, Rux::Vrx::kSurveyOrderOffset, 2);

    // It stands between two reported systems, so the expected block also shows that skipping one
    // does not end the list.
    s.Add(12, 20, "MBES off", 0); // no DTM storage: not reported

    // Heave blocking is left out here. A multibeam still lists the window, as Heave_Above
    // Enabled="false" without a Max, whereas the singlebeam has no line at all for windows it does
    // not report.
    sEsDtmDef& mb = s.Add(13, 20, "MBES 2",
                          kEsDtmOptionDtmStorage | kEsDtmOptionDepthBlocking | kEsDtmOptionRangeBlocking |
                              kEsDtmOptionSectorBlocking | kEsDtmOption7 | kEsDtmOptionExcludedBeams);
    mb.minDepth = 1;
    mb.maxDepth = 60;
    mb.minRange = 2;
    mb.maxRange = 150;
    mb.minAngle = -65;
    mb.maxAngle = 65;
    Put<int32_t>(mb, Rux::Vrx::kQualityMinOffset, 3);
    Put<int32_t>(mb, Rux::Vrx::kQualityMaxOffset, 255);
    std::strcpy(mb.excludedBeams, "1-5,250-256");
    mb.tests = kEsDtmTestColinearity;
    // Method 5 prints its parameter as a bottom type, not as a number: 1.96 becomes "Rough", and
    // direction 2 becomes "Both Directions".
    mb.despikeMethod = 5;
    mb.despikeParameter = 1.96;
    mb.despikeDirection = 2;
    // Reduction method 1 also prints the object height and link distance set below; method 2 in
    // MethodTextsByValue prints its name alone.
    mb.reductionMethod = 1;
    mb.minObjectSize = 0.3;
    mb.linkDistance = 2.5;

    s.Add(14, 3, "Motion", kEsDtmOptionDtmStorage); // not an echosounder type: UTC and an empty Exclude_Data
}

// The block's lines for the systems of FillSurvey, under `indent`, with the
// UTC line given.
Lines FilterLines(const std::string& indent, const std::string& utc)
{
    // The tests compare whole vectors, so the order of these lines is part of the expectation.
    // Each level adds two spaces to the caller's indent. Windows have two decimals, the default of
    // the Project helper, while the quality limits 3 and 255 print as whole numbers.
    const Lines block = {
        R"(Echosounder System="SBES 1")",
        "  " + utc,
        R"(  Refraction Use_SVP="true")",
        "  Exclude_Data",
        R"(    Depth_Outside Enabled="true" Min="0.50" Max="40.00")",
        R"(    Heave_Above Enabled="true" Max="1.25")",
        R"(    TPE_Exceeds Enabled="true" Mode="Vertical depth limit" Survey_Standard="NL Norm A")",
        R"(Echosounder System="MBES 2")",
        "  " + utc,
        R"(  Refraction Use_SVP="false")",
        "  Exclude_Data",
        R"(    Depth_Outside Enabled="true" Min="1.00" Max="60.00")",
        R"(    Range_Outside Enabled="true" Min="2.00" Max="150.00")",
        R"(    Sector_Outside Enabled="true" Min="-65.00" Max="65.00")",
        R"(    Heave_Above Enabled="false")",
        R"(    Quality_Outside Enabled="true" Min="3" Max="255")",
        R"(    TPE_Exceeds Enabled="false")",
        R"(    Brightness_Test Enabled="false")",
        R"(    Colinearity_Test Enabled="true")",
        R"(    Beams_Excluded Enabled="true" Beams="1-5,250-256")",
        R"(  Despike_Data Enabled="true" Method="Cross Validation" Bottom_Type="Rough" Despike_Direction="Both Directions")",
        R"(  Reduce_Data Enabled="true" Method="Single Swath Reducer" Min_Object_Height="0.30" Link_Distance="2.50")",
        R"(Echosounder System="Motion")",
        "  " + utc,
        "  Exclude_Data",
    };
    Lines lines;
    for (const std::string& line : block)
        lines.push_back(indent + line);
    return lines;
}
} // namespace

TEST(VrxFilterBlock, OnlineFiltersOfTheAcquisitionDayFile)
{
    Project project("Weser 2021");
    Survey survey;
    FillSurvey(survey);
    const SYSTEMTIME now = Utc(2021, 7, 7, 9, 15, 0, 500);
    {
        // The identifier is not set on this report, which is why the expected Project line has
        // Identifier="".
        CNB5_E15 report(project.settings, &survey.echosounders, &survey.systems);
        report.m_vessel = "Surveyor 1";
        report.m_releaseVersion = "7.1";
        report.LoadDayFile(CVRX::kAcquisitionTemplate, &now);
        report.WriteOnlineFilters(now);
        ASSERT_TRUE(report.SaveDayFile(CVRX::kAcquisitionTemplate, &now));
    }
    Lines expected = {
        "xmllint ok",
        "tbl_Acquisition",
        R"(  Project Name="Weser 2021" Identifier="" Vessel="Surveyor 1" Operator="Jan Smit")",
        "    DORVu_Version text=7.1",
        "    Activitycode text=Weser 2021",
        "    tbl_OnlineFilters",
    };
    // Six spaces make the systems children of tbl_OnlineFilters, which stands at four.
    for (const std::string& line : FilterLines("      ", R"(UTC Time="2021-07-07T09:15:00.500+00:00")"))
        expected.push_back(line);
    // In a day file saved for the first time the checksum is expected beside the section, at four
    // spaces, not at the root's level.
    expected.push_back("    Checksum ok");
    EXPECT_EQ(Read(project.Vrx() / "20210707_Surveyor 1_AQ.XML"), expected);

    // Without either list nothing is written.
    CNB5_E15 none(project.settings, nullptr, &survey.systems);
    // Comparing the document text in memory shows that the call added nothing, with no need for a
    // save.
    const std::string before = none.GetDocText();
    none.WriteOnlineFilters(now);
    EXPECT_EQ(none.GetDocText(), before);
}

// The calibration report must give the same block as the day file; only the UTC line differs, as
// it carries the fix number as well.
TEST(VrxFilterBlock, EchosounderSettingsOfTheCalibrationReport)
{
    Project project("Weser 2021");
    Survey survey;
    FillSurvey(survey);
    const fs::path file = project.Vrx() / "line1.mbes.xml";
    CWSAVRX report(project.settings, CWSVTable("", ""));
    report.SetEchosounderKinds(&survey.echosounders, &survey.systems);
    const VrxTimeFix at{Utc(2021, 7, 7, 9, 15, 0), 1200};
    // Had this call written a block, the lines compared below would be more than the expected
    // ones.
    report.WriteEchosounderSettings(nullptr, &survey.echosounders, &survey.systems); // no time: nothing
    report.WriteEchosounderSettings(&at, &survey.echosounders, &survey.systems);
    // Vrx() only builds the path, so the folder is made before SaveFile gets a full file name in
    // it.
    fs::create_directories(project.Vrx());
    ASSERT_TRUE(report.SaveFile(file.string().c_str()));

    const Lines lines = Read(file);
    const auto begin = std::find(lines.begin(), lines.end(), "    ECHOSOUNDER_SETTINGS");
    // Stops here if the heading is missing, since begin + 1 would then step past the end of the
    // list.
    ASSERT_NE(begin, lines.end()) << ::testing::PrintToString(lines);
    // Without this closing heading the rest of the report would join the comparison and fail it.
    const auto end = std::find(begin, lines.end(), "    PLAUSIBILITY_CHECK");
    EXPECT_EQ(Lines(begin + 1, end), FilterLines("      ", R"(UTC Time="2021-07-07T09:15:00.000+00:00" Fix="1200")"));
}

// Runs one system of type 26 through the despike and reduction values and checks only the two
// lines they produce.
TEST(VrxFilterBlock, MethodTextsByValue)
{
    struct Case
    {
        int32_t despike;
        double parameter;
        int32_t direction;
        int32_t reduction;
        const char* despikeLine;
        const char* reduceLine;
    };
    // Zero switches a method off and its parameter is ignored, as with the 9 in the first case.
    // Any other value here counts as enabled, even one without a text: despike 2 and reduction 7
    // give Method="". The parameter's attribute depends on the method, so 0.5 becomes
    // Max_Spike="0.50" for method 1 and 45 becomes Max_Slope_Angle="45.00" for method 3, while
    // method 6 prints none.
    const Case cases[] = {
        {0, 9, 0, 0, R"(Despike_Data Enabled="false")", R"(Reduce_Data Enabled="false")"},
        {1, 0.5, 0, 2, R"(Despike_Data Enabled="true" Method="Single Spike" Max_Spike="0.50")",
         R"(Reduce_Data Enabled="true" Method="Bin Size Reducer")"},
        {3, 45, 0, 7, R"(Despike_Data Enabled="true" Method="Seabed Slope" Max_Slope_Angle="45.00")",
         R"(Reduce_Data Enabled="true" Method="")"},
        {2, 0.5, 0, 0, R"(Despike_Data Enabled="true" Method="")", R"(Reduce_Data Enabled="false")"},
        {6, 75, 0, 0, R"(Despike_Data Enabled="true" Method="Adaptive Gate")", R"(Reduce_Data Enabled="false")"},
        // Only the exact factor names a bottom type; an unknown direction has no text.
        {5, 1.5, 3, 0, R"(Despike_Data Enabled="true" Method="Cross Validation" Bottom_Type="" Despike_Direction="")",
         R"(Reduce_Data Enabled="false")"},
        {5, 0.52, 0, 0,
         R"(Despike_Data Enabled="true" Method="Cross Validation" Bottom_Type="Very Flat" Despike_Direction="Upwards")",
         R"(Reduce_Data Enabled="false")"},
    };
    for (const Case& c : cases)
    {
        // A new project for each case, because all cases write the same day; in a shared folder
        // the next load would find the previous case's entries.
        Project project("P");
        Survey survey;
        sEsDtmDef& mt = survey.Add(21, 26, "MTX", kEsDtmOptionDtmStorage);
        mt.despikeMethod = c.despike;
        mt.despikeParameter = c.parameter;
        mt.despikeDirection = c.direction;
        mt.reductionMethod = c.reduction;
        const SYSTEMTIME now = Utc(2021, 7, 7, 9, 0, 0);
        CNB5_E15 report(project.settings, &survey.echosounders, &survey.systems);
        report.LoadDayFile(CVRX::kAcquisitionTemplate, &now);
        report.WriteOnlineFilters(now);
        ASSERT_TRUE(report.SaveDayFile(CVRX::kAcquisitionTemplate, &now));
        // No vessel is set, so nothing stands between the two underscores of the name.
        const Lines lines = Read(project.Vrx() / "20210707__AQ.XML");
        // Keeps the unsigned subtractions below from wrapping when the reader returns too few
        // lines.
        ASSERT_GE(lines.size(), 4u);
        // Counted from the end, the last line is the checksum, then come Reduce_Data and
        // Despike_Data. Their eight spaces are two levels below tbl_OnlineFilters.
        EXPECT_EQ(lines[lines.size() - 3], std::string("        ") + c.despikeLine) << c.despike;
        EXPECT_EQ(lines[lines.size() - 2], std::string("        ") + c.reduceLine) << c.reduction;
    }
}
