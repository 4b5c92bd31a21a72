// The echosounder filter block of the acquisition day file (online filters)
// and of the calibration report (echosounder settings): which systems are
// reported, which windows each system type gets, the switched values and the
// method texts; and the geodetic set-up both files write. Written files are read back by tools/vrx_check.py; expected
// lines are written from the file layout.
#include <gtest/gtest.h>

#include <cstring>

#include "Core/reports/Vrx.h"
#include "Core/reports/WsaVrx.h"
#include "Core/reports/tests/vrx_test_support.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/HdrList.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "platform/suite/UnitLibrary.h"

#include <algorithm>
#include "libraries/database/SysDefList.h"

using namespace vrx_test;
using Lines = std::vector<std::string>;

namespace
{
// Copies the value's bytes into the record at a byte offset, for the fields that are addressed
// through the offset constants of Rux::Vrx. T fixes how many bytes are overwritten, so the callers
// spell out int32_t; offset plus that size has to stay inside the record.
template <class T> void Put(sEsDtmDef& r, std::size_t offset, T value)
{
    std::memcpy(r.bytes + offset, &value, sizeof value);
}

// Both lists are handed to the reports by address, so a Survey has to be declared before the
// report that reads it and outlive it.
struct Survey
{
    CSysDefList systems;
    CEsDtmDefList echosounders;

    // The echosounder record comes back by reference so that the caller can fill in its windows.
    // FillSurvey completes each record before it adds the next and so holds no reference across an
    // insertion.
    sEsDtmDef& Add(int id, int type, const char* name, int32_t options)
    {
        return vrx_test::AddSystem(systems, echosounders, id, type, name, options);
    }
};

// A singlebeam with depth and heave windows and a TPE limit, a multibeam
// with every window on, one without DTM storage and one of another type.
void FillSurvey(Survey& s)
{
    // Each option bit switches one line of the block: depth gives Depth_Outside, heave gives
    // Heave_Above, refraction gives Use_SVP="true". The range bit is set on purpose although
    // FilterLines expects no Range_Outside for this system, which shows that the system type
    // decides before the bit does.
    sEsDtmDef& sb = s.Add(11, 1, "SBES 1",
                          kEsDtmOptionDtmStorage | kEsDtmOptionDepthBlocking | kEsDtmOptionHeaveBlocking |
                              kEsDtmOptionRangeBlocking | kEsDtmOptionRefraction);
    sb.minDepth = 0.5;
    sb.maxDepth = 40;
    sb.maxHeave = 1.25;
    sb.minRange = 3; // a window the singlebeam does not report
    // Limit type 1 with standard 4 and order 2 has to come out as Mode="Vertical depth limit"
    // Survey_Standard="NL Norm A". The multibeam leaves the three values alone and gets
    // TPE_Exceeds Enabled="false".
    Put<int32_t>(sb, Rux::Vrx::kErrorLimitTypeOffset, 1);
    Put<int32_t>(sb, Rux::Vrx::kSurveyStandardOffset, 4);
    Put<int32_t>(sb, Rux::Vrx::kSurveyOrderOffset, 2);

    s.Add(12, 20, "MBES off", 0); // no DTM storage: not reported

    // The heave and refraction bits are left out here, so the same block also shows how a
    // switched-off filter reads: Heave_Above Enabled="false" without a Max, and Use_SVP="false".
    sEsDtmDef& mb = s.Add(13, 20, "MBES 2",
                          kEsDtmOptionDtmStorage | kEsDtmOptionDepthBlocking | kEsDtmOptionRangeBlocking |
                              kEsDtmOptionSectorBlocking | kEsDtmOption7 | kEsDtmOptionExcludedBeams);
    mb.minDepth = 1;
    mb.maxDepth = 60;
    mb.minRange = 2;
    mb.maxRange = 150;
    mb.minAngle = -65;
    mb.maxAngle = 65;
    // The quality limits are integers and are written without decimals, as Min="3" Max="255",
    // whereas the depth limit 1 becomes "1.00".
    Put<int32_t>(mb, Rux::Vrx::kQualityMinOffset, 3);
    Put<int32_t>(mb, Rux::Vrx::kQualityMaxOffset, 255);
    std::strcpy(mb.excludedBeams, "1-5,250-256");
    // Only this one test flag is set, so Colinearity_Test reads "true" and Brightness_Test, still
    // written, reads "false".
    mb.tests = kEsDtmTestColinearity;
    // For method 5 the parameter is a factor that selects the bottom type: 1.96 gives "Rough", and
    // direction 2 gives "Both Directions". MethodTextsByValue covers the factors and directions
    // that have no text.
    mb.despikeMethod = 5;
    mb.despikeParameter = 1.96;
    mb.despikeDirection = 2;
    // Method 1 is the reducer that also reports its two sizes, 0.30 and 2.50; the "Bin Size
    // Reduction" line of method 2 carries neither.
    mb.reductionMethod = 1;
    mb.minObjectSize = 0.3;
    mb.linkDistance = 2.5;

    s.Add(14, 3, "Motion", kEsDtmOptionDtmStorage); // not an echosounder type: UTC and an empty Exclude_Data
}

// The block's lines for the systems of FillSurvey, under `indent`, with the
// UTC line given.
Lines FilterLines(const std::string& indent, const std::string& utc)
{
    // The order is part of the expectation, because the tests compare whole line lists. Each level
    // of the file is two more blanks, and "MBES off" has no entry, so a line for it would shift
    // everything after it and fail.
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

// Compares the complete day file and not just the filter block, so an element too many anywhere
// also fails. The half second in the time checks that milliseconds reach the UTC attribute, as
// 09:15:00.500.
TEST(VrxFilterBlock, OnlineFiltersOfTheAcquisitionDayFile)
{
    Project project("Weser 2021");
    Survey survey;
    FillSurvey(survey);
    const SYSTEMTIME now = Utc(2021, 7, 7, 9, 15, 0, 500);
    {
        CNB5_E15 report(project.settings, &survey.echosounders, &survey.systems);
        // The vessel has to be set before LoadDayFile, since it is part of the day file's name: 7
        // July 2021 and "Surveyor 1" give "20210707_Surveyor 1_AQ.XML".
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
    for (const std::string& line : FilterLines("      ", R"(UTC Time="2021-07-07T09:15:00.500+00:00")"))
        expected.push_back(line);
    // The checksum closes the file, after the filters. MethodTextsByValue relies on this when it
    // counts its lines from the end.
    expected.push_back("    Checksum ok");
    EXPECT_EQ(Read(project.Vrx() / "20210707_Surveyor 1_AQ.XML"), expected);

    // Without either list nothing is written.
    CNB5_E15 none(project.settings, nullptr, &survey.systems);
    // The document text in memory is compared, so this part needs neither a day file nor a save;
    // the null echosounder list alone has to stop the writer.
    const std::string before = none.GetDocText();
    none.WriteOnlineFilters(now);
    EXPECT_EQ(none.GetDocText(), before);
}

TEST(VrxFilterBlock, EchosounderSettingsOfTheCalibrationReport)
{
    Project project("Weser 2021");
    Survey survey;
    FillSurvey(survey);
    const fs::path file = project.Vrx() / "line1.mbes.xml";
    CWSAVRX report(project.settings, CWSVTable("", ""));
    // The kinds have to be set before the first section is written: a report without an
    // echosounder kind does not open, and its sections would stay out of the file.
    report.SetEchosounderKinds(&survey.echosounders, &survey.systems);
    const VrxTimeFix at{Utc(2021, 7, 7, 9, 15, 0), 1200};
    // Exactly one block is expected between the two headings below, so anything this call wrote
    // would show up there as extra lines.
    report.WriteEchosounderSettings(nullptr, &survey.echosounders, &survey.systems); // no time: nothing
    report.WriteEchosounderSettings(&at, &survey.echosounders, &survey.systems);
    fs::create_directories(project.Vrx());
    ASSERT_TRUE(report.SaveFile(file.string().c_str()));

    const Lines lines = Read(file);
    const auto begin = std::find(lines.begin(), lines.end(), "    ECHOSOUNDER_SETTINGS");
    // Stops the test when the heading is missing, because begin + 1 further down would then step
    // past the end of the list.
    ASSERT_NE(begin, lines.end()) << ::testing::PrintToString(lines);
    const auto end = std::find(begin, lines.end(), "    PLAUSIBILITY_CHECK");
    EXPECT_EQ(Lines(begin + 1, end), FilterLines("      ", R"(UTC Time="2021-07-07T09:15:00.000+00:00" Fix="1200")"));
}

TEST(VrxFilterBlock, MethodTextsByValue)
{
    // What parameter means depends on the method: a spike size for 1, a slope angle for 3, a
    // factor for 5. For methods 0, 2 and 6 the value is given but must not appear in the line.
    struct Case
    {
        int32_t despike;
        double parameter;
        int32_t direction;
        int32_t reduction;
        const char* despikeLine;
        const char* reduceLine;
    };
    // Value 0 means off and drops the method altogether. A value without a text, such as despike 2
    // or reduction 7, still counts as switched on and is written with Method="", so an unknown
    // setting stays visible in the file.
    const Case cases[] = {
        {0, 9, 0, 0, R"(Despike_Data Enabled="false")", R"(Reduce_Data Enabled="false")"},
        {1, 0.5, 0, 2, R"(Despike_Data Enabled="true" Method="Single Spike" Max_Spike="0.50")",
         R"(Reduce_Data Enabled="true" Method="Bin Size Reduction")"},
        {3, 45, 0, 7, R"(Despike_Data Enabled="true" Method="Seabed Slope" Max_Slope_Angle="45.00")",
         R"(Reduce_Data Enabled="true" Method="")"},
        {2, 0.5, 0, 0, R"(Despike_Data Enabled="true" Method="")", R"(Reduce_Data Enabled="false")"},
        {6, 75, 0, 0, R"(Despike_Data Enabled="true" Method="Adaptive Bin Filter")", R"(Reduce_Data Enabled="false")"},
        // Only the exact factor names a bottom type; an unknown direction has no text.
        {5, 1.5, 3, 0, R"(Despike_Data Enabled="true" Method="Cross Validation" Bottom_Type="" Despike_Direction="")",
         R"(Reduce_Data Enabled="false")"},
        {5, 0.52, 0, 0,
         R"(Despike_Data Enabled="true" Method="Cross Validation" Bottom_Type="Very Flat" Despike_Direction="Upwards")",
         R"(Reduce_Data Enabled="false")"},
    };
    for (const Case& c : cases)
    {
        // Every case writes the same file name, because date and vessel do not change. A project
        // of its own keeps LoadDayFile from picking up the filters of the case before.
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
        // No vessel is set, which leaves two underscores next to each other in the name.
        const Lines lines = Read(project.Vrx() / "20210707__AQ.XML");
        // The indexes below are unsigned; with fewer than three lines, size() - 3 would wrap round
        // to a huge index.
        ASSERT_GE(lines.size(), 4u);
        // Counted from the end: the checksum is last, Reduce_Data before it, Despike_Data before
        // that. The eight blanks are the six of the filter block plus one level.
        EXPECT_EQ(lines[lines.size() - 3], std::string("        ") + c.despikeLine) << c.despike;
        EXPECT_EQ(lines[lines.size() - 2], std::string("        ") + c.reduceLine) << c.reduction;
    }
}

namespace
{
// ED50 / UTM zone 31 as the survey datum, WGS 84 in slot 2 with a
// coordinate-frame shift stored in microradians, a chart-datum model and a
// mean-water-level model, and the WKT in the header list.
void FillGeodesy(sDatumTrafoDef& d, CHdrList& header, bool withGnss)
{
    // Clears the whole record first, since the callers pass one that is not initialised and the
    // fields not named below are expected as zeros or empty texts.
    d = sDatumTrafoDef{};
    d.projectionType = 1;
    d.unitFactor = 1.0;
    // Fills one datum slot. The slot index counts from 0 while the stored number counts from 1,
    // and both are used below: wgs84Slot takes the index, the datum shift takes the numbers.
    auto datum = [&](int slot, const char* name, const char* ellipsoid, double a, double invf) {
        sHdrEllipsoidRecord& e = d.datums[slot];
        e.number = slot + 1;
        std::strcpy(e.datumName, name);
        std::strcpy(e.ellipsoidName, ellipsoid);
        e.semiMajorAxis = a;
        e.metresPerUnit = 1.0;
        e.inverseFlattening = invf;
    };
    datum(0, "ED50", "International 1924", 6378388.0, 297.0);
    // With no WGS 84 slot the survey datum is reported for GNSS as well, and the
    // DatumTransformation line is left out.
    d.wgs84Slot = -1;
    if (withGnss)
    {
        datum(1, "WGS 84", "WGS 84", 6378137.0, 298.257223563);
        d.wgs84Slot = 1;
        sHdrDatumShiftRecord& s = d.shifts[0];
        // Numbers, not slots: 2 is WGS 84 in slot 1 and 1 is ED50 in slot 0, hence "WGS 84 to
        // International 1924".
        s.sourceDatum = 2;
        s.targetDatum = 1;
        s.flags = kHdrCoordinateFrameFlag;
        s.rotationUnit = 1; // microradians
        s.translation[0] = 89.5;
        s.translation[1] = 93.8;
        s.translation[2] = 123.1;
        // One microradian is 0.206265 arc seconds, so 0.756 is written as Rz="0.155936". The scale
        // below needs no conversion and appears as -1.200000.
        s.rotation[2] = 0.756;
        s.scale = -1.2;
    }
    // The blanks around the name are there to be trimmed; the file is expected to read
    // Name="NAP-Geoid".
    std::strcpy(d.verticalModels[0].geoid_name, " NAP-Geoid  ");
    d.verticalModels[0].geoid_model = 2;
    d.verticalModels[0].level_model = 0;
    d.verticalModels[0].fixed_offset = 0.25;
    d.verticalModels[1].geoid_model = -1; // none set
    std::strcpy(d.verticalModels[1].level_name, "MWL 2021");
    d.verticalModels[1].level_model = 1001;
    const int32_t zone = 31;
    // Record type 17 carries the UTM zone; its 31 is the UTM_Zone of the Projection line.
    header.AddRecord(17, sizeof zone, &zone, -1);
    header.SetCrsWkt("PROJCS[\"ED50 / UTM zone 31N\"]", -1);
}

// Returns the lines from one heading up to, but without, the next, each closed by a newline. A
// heading that is not found gives an empty text, which then fails the comparison.
std::string Between(const Lines& lines, const std::string& from, const std::string& to)
{
    auto begin = std::find(lines.begin(), lines.end(), from);
    auto end = std::find(begin, lines.end(), to);
    std::string text;
    for (auto it = begin; it != end; ++it)
        text += *it + "\n";
    return text;
}
} // namespace

TEST(VrxGeodesy, AcquisitionDayFileOncePerProject)
{
    struct Case
    {
        bool gnss;
        std::string geodesy;
    };
    // The minor axis is derived, not stored: 6378388 × (1 − 1/297) = 6356911.946128.
    const std::string surveyPart =
        R"x(      SurveyEllipsoid Name="International 1924" Semi_Major_Axis="6378388.000000" Semi_Minor_Axis="6356911.946128" Inverse_Flattening="297.000000000"
      SurveyDatum Name="ED50"
)x";
    const std::string tail = R"x(      Projection Name="Universal Transverse Mercator (North Hemisphere)" UTM_Zone="31"
      VerticalDatum Name="NAP-Geoid" Correction="None" Offset="0.25"
      MeanWaterLevelModel Name="" Correction="MWL 2021" Offset="0.00"
      WKT String="PROJCS["ED50 / UTM zone 31N"]"
)x";
    const Case cases[] = {
        // The same datum for GNSS and survey: no transformation.
        {false,
         "    GEODESY\n" + std::string(R"x(      SurveyUnit Name=")x") + GetUnitName() + "\"\n" +
             R"x(      GNSSEllipsoid Name="International 1924" Semi_Major_Axis="6378388.000000" Semi_Minor_Axis="6356911.946128" Inverse_Flattening="297.000000000"
      GNSSDatum Name="ED50"
)x" + surveyPart +
             tail},
        // 0.756 microradians are 0.155936 arc seconds; shifts with at least 4 decimals.
        {true,
         "    GEODESY\n" + std::string(R"x(      SurveyUnit Name=")x") + GetUnitName() + "\"\n" +
             R"x(      GNSSEllipsoid Name="WGS 84" Semi_Major_Axis="6378137.000000" Semi_Minor_Axis="6356752.314245" Inverse_Flattening="298.257223563"
      GNSSDatum Name="WGS 84"
)x" + surveyPart +
             R"x(      DatumTransformation From="WGS 84 to International 1924" RotationMode="Coordinate Frame" dX="89.5000" dY="93.8000" dZ="123.1000" Rx="0.000000" Ry="0.000000" Rz="0.155936" ScaleCorrection="-1.200000"
)x" + tail},
    };
    for (const Case& c : cases)
    {
        Project project("Weser 2021");
        sDatumTrafoDef datum;
        CHdrList header;
        FillGeodesy(datum, header, c.gnss);
        const SYSTEMTIME day = Utc(2021, 7, 7, 9, 0, 0);
        // Each pass uses a new report object, as a new recording would, and loads the day file
        // that the pass before saved.
        for (int event = 0; event < 2; ++event)
        {
            CNB5 report(project.settings);
            report.m_vessel = "V";
            report.LoadDayFile(CVRX::kAcquisitionTemplate, &day);
            report.WriteGeodesy(&header, &datum);
            // The times record also supplies the tbl_AcquisitionTimes heading at which Between
            // stops reading the geodesy.
            VrxAcquisitionRecord rec;
            rec.start = rec.end = day;
            report.WriteAcquisitionTimes(&rec);
            ASSERT_TRUE(report.SaveDayFile(CVRX::kAcquisitionTemplate, &day));
            // The second recording of the day finds GEODESY as the first left it.
            datum.verticalModels[0].fixed_offset = 9;
        }
        const Lines lines = Read(project.Vrx() / "20210707_V_AQ.XML");
        EXPECT_EQ(Between(lines, "    GEODESY", "    tbl_AcquisitionTimes"), c.geodesy) << c.gnss;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "    GEODESY"), 1);
    }
}

TEST(VrxGeodesy, CalibrationReportAppendsTheShortForm)
{
    Project project("Weser 2021");
    Survey survey;
    survey.Add(11, 1, "SBES 1", kEsDtmOptionDtmStorage);
    sDatumTrafoDef datum;
    CHdrList header;
    FillGeodesy(datum, header, false);
    WriteAll(project.root / "settings" / CWSVTable::kFileName,
             "<WSV><LageStatus><Entry id=\"100\" value2=\"ETRS89\"/></LageStatus></WSV>");
    CWSAVRX report(project.settings, CWSVTable((project.root / "settings").string(), ""));
    report.SetEchosounderKinds(&survey.echosounders, &survey.systems);
    WsvHeaderRecord wsv{};
    // Status 100 is looked up in the table written above and gives "ETRS89"; a code without an
    // entry gives "Unbekant".
    wsv.positionStatus = 100;
    wsv.heightStatus = 5; // not in the list
    report.WriteGeodesy(&header, &datum, &wsv);
    report.WriteGeodesy(&header, &datum, nullptr); // the next line's: appended
    const fs::path file = project.Vrx() / "l.pts.xml";
    fs::create_directories(project.Vrx());
    ASSERT_TRUE(report.SaveFile(file.string().c_str()));
    const std::string one =
        std::string(R"x(      SurveyUnit Name=")x") + GetUnitName() + "\"\n" +
        R"x(      GNSSEllipsoid Name="International 1924" Semi_Major_Axis="6378388.000000" Semi_Minor_Axis="6356911.946128" Inverse_Flattening="297.000000000"
      GNSSDatum Name="ED50"
      SurveyEllipsoid Name="International 1924" Semi_Major_Axis="6378388.000000" Semi_Minor_Axis="6356911.946128" Inverse_Flattening="297.000000000"
      SurveyDatum Name="ED50"
      Projection Name="Universal Transverse Mercator (North Hemisphere)" UTM_Zone="31"
      MeanWaterLevelModel Name="" Correction="MWL 2021"
)x";
    // The short form has no VerticalDatum line, no WKT and no Offset on the water level model. The
    // status lines stand only after the first copy, since the second call passes no header record.
    EXPECT_EQ(Between(Read(file), "    GEODESY", "    INSTALLATION_PARAMETERS"),
              "    GEODESY\n" + one +
                  "      Lagestatus Description=\"ETRS89\"\n      Hoehentatus Description=\"Unbekant\"\n" + one);
}
