// The quality-management day files: names, the project sections, the
// checksum and the draft and acquisition sections. Every written file is read
// back by tools/vrx_check.py (xmllint, xml.etree and the checksum recomputed
// over the file's bytes); expected lines are written from the file layout.
#include <gtest/gtest.h>

#include "Core/reports/Vrx.h"
#include "Core/reports/tests/vrx_test_support.h"

using namespace vrx_test;
using Lines = std::vector<std::string>;

namespace
{
constexpr const char* kMC = CVRX::kMaintenanceTemplate;
constexpr const char* kAQ = CVRX::kAcquisitionTemplate;

// One maintenance-check event as the document reports it.
void ReportDraft(const CProjectSettings& settings, const SYSTEMTIME& now, double draft,
                 const char* vessel = "Surveyor 1")
{
    CNB4 report(settings);
    report.m_vessel = vessel;
    report.m_identifier = "WSA-7";
    report.m_releaseVersion = "7.1";
    report.LoadDayFile(kMC, &now);
    VrxDraftRecord last{};
    if (!report.ReadLastDraft(last) || last.draft != draft)
    {
        report.WriteDraft({now, draft});
        EXPECT_TRUE(report.SaveDayFile(kMC, &now));
    }
}

const std::string kProject =
    R"(  Project Name="Weser 2021" Identifier="WSA-7" Vessel="Surveyor 1" Operator="Jan Smit")";
} // namespace

TEST(VrxChecksum, SignedBytesXorAndModulo)
{
    struct Case
    {
        std::string text;
        const char* xorText;
        const char* mod256;
    };
    const Case cases[] = {
        {"abc", "60", "26"},
        {"", "00", "00"},
        {"\xDF", "FFFFFFDF", "FFFFFFDF"},         // one negative byte
        {"\xC8\xC8\xC8", "FFFFFFC8", "FFFFFF58"}, // sum -168 keeps its sign
        {"\xFF\xFE", "01", "FFFFFFFD"},
    };
    for (const Case& c : cases)
    {
        const CVRX::Checksum sum = CVRX::ComputeChecksum(c.text);
        EXPECT_EQ(sum.xorText, c.xorText) << c.text;
        EXPECT_EQ(sum.mod256Text, c.mod256) << c.text;
        // the independent script agrees
        if (c.text == "abc")
        {
            EXPECT_EQ(RunTool("--text abc"), "60 26\n");
        }
    }
}

TEST(VrxDayFile, DraftLogOverOneDay)
{
    Project project("Weser 2021");
    const fs::path file = project.Vrx() / "20210707_Surveyor 1_MC.XML";

    // A new day: root, Project, the section and the Checksum after it.
    ReportDraft(project.settings, Utc(2021, 7, 7, 10, 30, 15, 250), 1.25);
    EXPECT_EQ(Read(file), (Lines{
                              "xmllint ok",
                              "tbl_MaintenanceCheck",
                              kProject,
                              "    DORVu_Version text=7.1",
                              "    Activitycode text=Weser 2021",
                              "    tbl_Draft",
                              R"(      Draft Time="2021-07-07T10:30:15.250+00:00" Value="1.25")",
                              "    Checksum ok",
                          }));
    EXPECT_EQ(0u, ReadAll(file).find("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));

    // The same draft again is not reported; a new one is appended and the
    // only Checksum is now the root's last child. More decimals apply to
    // values written afterwards only.
    ReportDraft(project.settings, Utc(2021, 7, 7, 11, 0, 0), 1.25);
    project.settings.SetDecimals(3);
    ReportDraft(project.settings, Utc(2021, 7, 7, 12, 0, 0), 1.5);
    EXPECT_EQ(Read(file), (Lines{
                              "xmllint ok",
                              "tbl_MaintenanceCheck",
                              kProject,
                              "    DORVu_Version text=7.1",
                              "    Activitycode text=Weser 2021",
                              "    tbl_Draft",
                              R"(      Draft Time="2021-07-07T10:30:15.250+00:00" Value="1.25")",
                              R"(      Draft Time="2021-07-07T12:00:00.000+00:00" Value="1.500")",
                              "  Checksum ok",
                          }));
    CNB4 reader(project.settings);
    reader.m_vessel = "Surveyor 1";
    VrxDraftRecord last{};
    const SYSTEMTIME later = Utc(2021, 7, 7, 13, 0, 0);
    ASSERT_TRUE(reader.LoadDayFile(kMC, &later));
    ASSERT_TRUE(reader.ReadLastDraft(last));
    EXPECT_EQ(last.draft, 1.5);
}

namespace
{
VrxAcquisitionRecord Recording(const SYSTEMTIME& start, const SYSTEMTIME& end, const char* line)
{
    VrxAcquisitionRecord r;
    r.surveyLine = line;
    r.soundingGrid = "Grid A.sgd";
    r.start = start;
    r.end = end;
    return r;
}

// One acquisition event of a project as the document reports it.
template <class Write>
bool ReportAcquisition(const CProjectSettings& settings, const char* project, const SYSTEMTIME* time, Write write)
{
    CNB5 report(settings);
    if (project)
        report.m_projectName = report.m_activityCode = project;
    report.m_vessel = "Surveyor 1";
    report.m_identifier = "WSA-7";
    report.m_releaseVersion = "7.1";
    report.LoadDayFile(kAQ, time);
    write(report);
    return report.SaveDayFile(kAQ, time);
}
} // namespace

// Two projects on one day each find their own Project by its Activitycode,
// also when it is not the last one; a Project without Activitycode is passed
// over. Recording times, replay times with the motion sensor and profiles.
TEST(VrxDayFile, AcquisitionSectionsOfTwoProjects)
{
    Project project("Weser 2021");
    const fs::path file = project.Vrx() / "20210707_Surveyor 1_AQ.XML";
    // A day file that some other writer left with a Project lacking its
    // Activitycode, before ours.
    WriteAll(file, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<tbl_Acquisition>\r\n"
                   "<Project Name=\"Stray\"/>\r\n</tbl_Acquisition>\r\n");
    const SYSTEMTIME day = Utc(2021, 7, 7, 9, 0, 0);
    ASSERT_TRUE(ReportAcquisition(project.settings, nullptr, &day, [](CNB5& r) {
        const VrxAcquisitionRecord rec = Recording(Utc(2021, 7, 7, 8, 0, 0), Utc(2021, 7, 7, 8, 45, 30), "L1");
        r.WriteAcquisitionTimes(&rec);
    }));
    ASSERT_TRUE(ReportAcquisition(project.settings, "Elbe", &day, [](CNB5& r) {
        VrxSvpSummary empty;
        empty.written = Utc(2021, 7, 7, 9, 0, 0);
        empty.profileTime = Utc(2021, 7, 6, 9, 0, 0);
        r.WriteSvpProfile(&empty);
    }));
    ASSERT_TRUE(ReportAcquisition(project.settings, nullptr, &day, [](CNB5& r) {
        VrxAcquisitionRecord rec = Recording(Utc(2021, 7, 7, 8, 50, 0), Utc(2021, 7, 7, 10, 0, 1), "L2");
        r.WriteAcquisitionTimes(&rec);
        VrxSvpSummary svp;
        svp.written = Utc(2021, 7, 7, 9, 0, 0);
        svp.profileTime = Utc(2021, 7, 7, 7, 15, 0);
        svp.file = "Cast 3.svp";
        svp.easting = 512345.678;
        svp.northing = 5912345.5;
        svp.count = 42;
        svp.minimum = 1480.1;
        svp.maximum = 1490.25;
        svp.mean = 1485;
        svp.maxDepth = 12.5;
        svp.averagePressure = 3.333;
        r.WriteSvpProfile(&svp);
        rec.motionSensor = "MRU 5";
        rec.offsetX = 0.5;
        rec.offsetY = -1.25;
        rec.offsetZ = 2;
        rec.coPitch = 0.01;
        rec.coRoll = -0.02;
        rec.coHeave = 0.126;
        r.WriteReplayTimes(&rec);
        r.WriteReplayTimes(nullptr);
    }));
    EXPECT_EQ(
        Read(file),
        (Lines{
            "xmllint ok",
            "tbl_Acquisition",
            R"(  Project Name="Stray")",
            kProject,
            "    DORVu_Version text=7.1",
            "    Activitycode text=Weser 2021",
            "    tbl_AcquisitionTimes",
            R"(      UTC StartTime="2021-07-07T08:00:00.000+00:00" EndTime="2021-07-07T08:45:30.000+00:00" Duration="00:45:30" SurveyLine="L1" SoundingGrid="Grid A.sgd")",
            R"(      UTC StartTime="2021-07-07T08:50:00.000+00:00" EndTime="2021-07-07T10:00:01.000+00:00" Duration="01:10:01" SurveyLine="L2" SoundingGrid="Grid A.sgd")",
            "    tbl_SVP",
            R"(      Profile Time="2021-07-07T07:15:00.000+00:00" File="Cast 3.svp" Easting="512345.68" Northing="5912345.50" Count="42" Min="1480.10" Max="1490.25" Mean="1485.00" MaxDepth="12.50" AverageSalinity="0.00" MinimumSalinity="0.00" MaximumSalinity="0.00" AverageConductivity="0.00" MinimumConductivity="0.00" MaximumConductivity="0.00" AverageTemperature="0.00" MinimumTemperature="0.00" MaximumTemperature="0.00" MaximumPressure="0.00" MinimumPressure="0.00" AveragePressure="3.33")",
            "    tbl_ReplayTimes",
            R"(      UTC StartTime="2021-07-07T08:50:00.000+00:00" EndTime="2021-07-07T10:00:01.000+00:00" Duration="01:10:01" SurveyLine="L2" SoundingGrid="Grid A.sgd")",
            R"(        MotionSensor Name="MRU 5" Offset_X="0.50" Offset_Y="-1.25" Offset_Z="2.00" C-O_Pitch="0.01" C-O_Roll="-0.02" C-O_Heave="0.13")",
            R"(  Project Name="Elbe" Identifier="WSA-7" Vessel="Surveyor 1" Operator="Jan Smit")",
            "    DORVu_Version text=7.1",
            "    Activitycode text=Elbe",
            "    tbl_SVP",
            R"(      Profile Time="2021-07-07T09:00:00.000+00:00" Count="0")",
            "  Checksum ok",
        }));
}

// The day of the file is the day of the load: a save after midnight, or a
// replay of yesterday's data, writes into that day's file. Reserved
// characters of the vessel leave the file name.
TEST(VrxDayFile, DayOfTheLoadAndVesselNames)
{
    Project project("Weser 2021");
    CNB5 report(project.settings);
    report.m_vessel = "Surveyor 1";
    const SYSTEMTIME evening = Utc(2021, 7, 7, 23, 59, 59, 900);
    const SYSTEMTIME morning = Utc(2021, 7, 8, 0, 0, 0, 100);
    report.LoadDayFile(kAQ, &evening);
    const VrxAcquisitionRecord rec = Recording(evening, evening, "L1");
    report.WriteAcquisitionTimes(&rec);
    ASSERT_TRUE(report.SaveDayFile(kAQ, &morning));
    EXPECT_TRUE(fs::exists(project.Vrx() / "20210707_Surveyor 1_AQ.XML"));
    EXPECT_FALSE(fs::exists(project.Vrx() / "20210708_Surveyor 1_AQ.XML"));

    struct Case
    {
        const char* vessel;
        const char* name;
    };
    const Case cases[] = {
        {"Surveyor 1", "20210708_Surveyor 1_MC.XML"},
        {"Wal/Fisch: \"3\"", "20210708_Wal Fisch   3 _MC.XML"},
        {"..\\..\\x", "20210708_.. .. x_MC.XML"},
    };
    for (const Case& c : cases)
    {
        CNB4 named(project.settings);
        named.m_vessel = c.vessel;
        EXPECT_EQ(named.DayFilePath(kMC, &morning), CString((project.Vrx() / c.name).string().c_str())) << c.vessel;
    }
}

// A day file that does not parse is never replaced: the entry fails with a
// log line and the bytes stay as they were.
TEST(VrxDayFile, UnreadableDayFileIsLeftAlone)
{
    // A file cut short, a well-formed one that holds another report under
    // the day file's name, and one whose old checksum cannot be cut out (a
    // "<Checksum" in a comment): the entry cannot go in, so the file stays.
    struct Case
    {
        std::string content;
        bool unreadable; // known at the load or the write, before the save
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\r\n<tbl_MaintenanceCheck><Project>", true},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<tbl_Acquisition><Project "
         "Name=\"P\"/></tbl_Acquisition>\r\n",
         true},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<!-- <Checksum> -->\r\n<tbl_MaintenanceCheck/>\r\n",
         false},
    };
    for (const Case& c : cases)
    {
        Project project("Weser 2021");
        const fs::path file = project.Vrx() / "20210707_Surveyor 1_MC.XML";
        WriteAll(file, c.content);
        CNB4 report(project.settings);
        report.m_vessel = "Surveyor 1";
        const SYSTEMTIME now = Utc(2021, 7, 7, 10, 0, 0);
        report.LoadDayFile(kMC, &now);
        report.WriteDraft({now, 2.0});
        EXPECT_EQ(report.IsUnreadable(), c.unreadable) << c.content;
        EXPECT_FALSE(report.SaveDayFile(kMC, &now));
        EXPECT_EQ(ReadAll(file), c.content);
    }
}
