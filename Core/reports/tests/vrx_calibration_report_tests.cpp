// The calibration and metadata report: the document shape, the order header
// of "wsvheader.bin" with its code texts, the line and profile sections and
// the merged calibration blocks, read back by tools/vrx_check.py.
#include <gtest/gtest.h>

#include <tuple>

#include <algorithm>
#include <cstring>

#include "Core/reports/WsaVrx.h"
#include "Core/reports/tests/vrx_test_support.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/HisList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/ipc/TideSettingsContainer.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/SysDefList.h"
#include "platform/win32/Registry.h"

using namespace vrx_test;
using Lines = std::vector<std::string>;

namespace
{
// The table file has to exist before the CWSVTable is made from its folder. Only value2 ends up in
// the report: status 100 reads "Gauss-Krüger", with the character reference resolved, and value1
// appears nowhere.
CWSVTable Table(const Project& project)
{
    WriteAll(project.root / "settings" / CWSVTable::kFileName,
             "<WSV><LageStatus><Entry id=\"100\" value1=\"a\" value2=\"Gauss-Kr&#252;ger\"/></LageStatus>"
             "<HoehenStatus><Entry id=\"160\" value2=\"NHN\"/></HoehenStatus>"
             "<SchwingerFrequenz><Entry id=\"210\" value2=\"210 kHz\"/></SchwingerFrequenz></WSV>");
    return CWSVTable((project.root / "settings").string(), "");
}

// Turns the storage flag into the option word. The call inside has to stay qualified: an
// unqualified AddSystem would find this function first, convert the options to bool and call
// itself without end.
void AddSystem(CSysDefList& systems, CEsDtmDefList& echosounders, int id, int type, const char* name, bool storage)
{
    vrx_test::AddSystem(systems, echosounders, id, type, name, storage ? kEsDtmOptionDtmStorage : 0);
}

// Gives the header file as raw bytes: the record's own memory image followed by text that a reader
// has to ignore. KindsProjectAndShortHeader cuts the same bytes to 475 and 476 to find the
// shortest length that is accepted.
std::string HeaderBytes()
{
    WsvHeaderRecord h{};
    // Sixteen characters are copied, which is the whole text without its terminator.
    std::memcpy(h.magic, "MBES-Binary-File", 16);
    h.waterway = 3101;
    h.office = 42;
    std::memset(h.orderName, 'A', sizeof h.orderName); // no terminator: the field bounds it
    // The byte FC is a Latin-1 ü. The literal is split because a hexadecimal escape takes in every
    // hex digit that follows, so the "d" would otherwise become part of it.
    std::strcpy(h.subDistrict, "Bremerhaven S\xFC"
                               "d");
    h.positionStatus = 100;
    h.heightStatus = 7; // not in the list
    // The fraction is cut off before the lookup: 210.9 finds entry 210 and gives "210 kHz", where
    // rounding would look for 211 and find nothing.
    h.frequency = 210.9;
    // The table written by Table has no section for either method, so both codes are reported as
    // "Unbekant".
    h.positioningMethod = 1;
    h.reductionMethod = 2;
    return std::string(reinterpret_cast<const char*>(&h), sizeof h) + "trailing bytes are not read";
}
} // namespace

TEST(VrxCalibrationReport, LineHeaderProfileAndCalibrations)
{
    Project project("Weser 2021");
    const fs::path vrx = project.Vrx();
    CSysDefList systems;
    CEsDtmDefList echosounders;
    AddSystem(systems, echosounders, 11, 1, "SBES 1", true);
    AddSystem(systems, echosounders, 12, 20, "MBES 2", false); // no DTM storage: not counted

    // Two calibrations in one file: only the second, of kind "gyro", is expected in the report.
    // The file name has a blank where the system name passed to CalibrationPath below, "Gyro/1",
    // has a slash.
    WriteAll(vrx / "gyrocal.Gyro 1.5.xml",
             "<?xml version=\"1.0\"?>\r\n<Root><Calibration Kind=\"old\"/>\r\n<Calibration Kind=\"gyro\">\r\n"
             "<Offset Value=\"0.25\"/>\r\n</Calibration></Root>");
    WriteAll(vrx / "posfixcal.xml", "<Root><Calibration Kind=\"position\"><Fix N=\"1\"/></Calibration></Root>");
    WriteAll(vrx / "mbecal.SBES 1.11.xml",
             "<Root><Calibration Kind=\"mbe\"><Database>Line 1.db</Database><Database>Other.db</Database>"
             "<Database Name=\"Line 1.db\"/><Database Name=\"x\"/><Roll V=\"0.1\"/></Calibration></Root>");
    // The Open element is not closed, so the file is not well-formed XML and the merge has to
    // refuse it.
    WriteAll(vrx / "mbecal.broken.1.xml", "<Root><Calibration Kind=\"bad\"><Open></Calibration></Root>");
    const std::string headerFile = (project.root / "wsvheader.bin").string();
    WriteAll(headerFile, HeaderBytes());

    const CString report = CWSAVRX::ReportPath(project.settings, "/rec/Line 1.001.db", 1);
    EXPECT_EQ(report, CString((vrx / "Line 1.001.pts.xml").string().c_str()));
    {
        CWSAVRX w(project.settings, Table(project));
        w.m_vessel = "Surveyor 1";
        w.m_identifier = "WSA-7";
        w.m_releaseVersion = "7.1";
        w.SetEchosounderKinds(&echosounders, &systems);
        // The multibeam without DTM storage adds no kind, which is why the file below has an
        // SBES_METADATA element and no multibeam one.
        EXPECT_EQ(w.m_kinds, CWSAVRX::kSinglebeam);
        WsvHeaderRecord header{};
        ASSERT_TRUE(Rux::Vrx::ReadWsvHeaderFile(headerFile, header));
        w.WriteHeader(&header);
        // Fields left out here are checked too: the missing names become empty attributes and the
        // missing limits 0.00. The duration is worked out from the two times, 08:00:00 to 08:02:03
        // giving 00:02:03.
        VrxLineRecord line;
        line.surveyLine = "L1";
        line.storageDb = "Line 1.db";
        line.start = Utc(2021, 7, 7, 8, 0, 0);
        line.end = Utc(2021, 7, 7, 8, 2, 3);
        line.startFix = 100;
        line.endFix = 222;
        line.minKp = 0.5;
        line.maxKp = 1.25;
        line.minEasting = 500000;
        // The value is exactly half way between two hundredths and is written as 5900000.12, the
        // even neighbour, not as .13.
        line.maxNorthing = 5900000.125;
        w.WriteLine(&line);
        VrxSvpSummary empty;
        w.WriteSvpProfile(&empty);
        // The merged blocks stand under CALIBRATION_CHECK in the order of these calls: gyro,
        // position, mbe.
        EXPECT_TRUE(w.MergeCalibrationFile(CWSAVRX::CalibrationPath(project.settings, "gyrocal", "Gyro/1", 5), ""));
        EXPECT_TRUE(w.MergeCalibrationFile(CString((vrx / "posfixcal.xml").string().c_str()), ""));
        EXPECT_TRUE(
            w.MergeCalibrationFile(CWSAVRX::CalibrationPath(project.settings, "mbecal", "SBES 1", 11), "Line 1.db"));
        // A refused file must leave nothing behind. The full comparison below would show any
        // remains of the kind "bad" between the good calibrations and MEASUREMENT_PARAMETERS.
        EXPECT_FALSE(w.MergeCalibrationFile(CString((vrx / "mbecal.broken.1.xml").string().c_str()), ""));
        EXPECT_FALSE(w.MergeCalibrationFile(CString((vrx / "missing.xml").string().c_str()), ""));
        ASSERT_TRUE(w.SaveFile(report.GetString()));
    }
    const std::string meta = "  SBES_METADATA";
    // The whole document is compared, including the sections nothing was written to, such as
    // GEODESY and PLAUSIBILITY_CHECK, because they have to be present and in this order. The
    // reader returns UTF-8, so ß is the two bytes C3 9F here, while the check after this one looks
    // for the single byte DF in the file itself.
    EXPECT_EQ(
        Read(report.GetString()),
        (Lines{
            "xmllint ok",
            "root",
            R"(  Project Name="Weser 2021" Identifier="WSA-7" Vessel="Surveyor 1" Operator="Jan Smit" DORVuVersion="7.1")",
            meta,
            "    COMMENT",
            "      Header Wasserstra\xC3\x9F"
            R"(ennummer="3101" Dienststellenkennung="42" Auftragsname=")" +
                std::string(84, 'A') +
                R"(" Teilrevier="Bremerhaven S)"
                "\xC3\xBC"
                R"(d" Lagestatus="Gauss-Kr)"
                "\xC3\xBC"
                R"(ger" Hoehenstatus="Unbekant" Schwingerfrequenz="210 kHz" Ortungsverfahren="Unbekant" Beschickungsverfahren="Unbekant")",
            "    LINE",
            R"(      UTC StartTime="2021-07-07T08:00:00.000+00:00" EndTime="2021-07-07T08:02:03.000+00:00" StartFix="100" EndFix="222" Duration="00:02:03" SurveyLine="L1" TemplateDb="" StorageDb="Line 1.db" DtmFile="" SoundingGrid="" Min_KP="0.500" Max_KP="1.250" Min_Easting="500000.00" Min_Northing="0.00" Max_Easting="0.00" Max_Northing="5900000.12")",
            "    GEODESY",
            "    INSTALLATION_PARAMETERS",
            "    CALIBRATION_CHECK",
            R"(      Calibration Kind="gyro")",
            R"(        Offset Value="0.25")",
            R"(      Calibration Kind="position")",
            R"(        Fix N="1")",
            R"(      Calibration Kind="mbe")",
            "        Database text=Line 1.db",
            R"(        Database Name="Line 1.db")",
            R"(        Roll V="0.1")",
            "    MEASUREMENT_PARAMETERS",
            "    SVP",
            R"(      Profile Count="0")",
            "    ECHOSOUNDER_SETTINGS",
            "    PLAUSIBILITY_CHECK",
        }));
    // The Latin-1 byte of the attribute name, as the waterways client reads it.
    EXPECT_NE(ReadAll(report.GetString())
                  .find("Wasserstra\xDF"
                        "ennummer"),
              std::string::npos);
}

// A multibeam added later gives a new metadata element and leaves the old
// one; a project rename rewrites the Project attributes, a vessel change
// alone does not; no echosounder kind writes nothing; a short header file
// is not used.
TEST(VrxCalibrationReport, KindsProjectAndShortHeader)
{
    Project project("Weser 2021");
    CWSAVRX w(project.settings, Table(project));
    w.m_vessel = "Surveyor 1";
    // Without a kind there is no metadata element to write into, so the report refuses to open.
    // The kinds are set by hand from here on, in place of deriving them from the system lists.
    EXPECT_FALSE(w.OpenReport());
    w.m_kinds = CWSAVRX::kSinglebeam;
    ASSERT_TRUE(w.OpenReport());
    // With both bits set the next write adds the multibeam element in front of the existing SBES
    // one, and both profiles go into it.
    w.m_kinds = CWSAVRX::kSinglebeam | CWSAVRX::kMultibeam;
    w.m_vessel = "Surveyor 2";
    VrxSvpSummary empty;
    w.WriteSvpProfile(&empty);
    // The Project attributes are rewritten only when the project name differs, so "Surveyor 2"
    // waits here. The new name "Elbe" then brings the changed vessel along in the same rewrite.
    EXPECT_EQ(w.GetDocText().find("Surveyor 2"), std::string::npos);
    w.m_projectName = "Elbe";
    w.WriteSvpProfile(&empty);
    const std::string text = w.GetDocText();
    EXPECT_NE(text.find("Name=\"Elbe\""), std::string::npos);
    EXPECT_NE(text.find("Vessel=\"Surveyor 2\""), std::string::npos);
    EXPECT_LT(text.find("<MBES_METADATA"), text.find("<SBES_METADATA"));
    EXPECT_LT(text.find("<Profile"), text.find("<SBES_METADATA")); // both profiles in the multibeam block

    const std::string bytes = HeaderBytes();
    WsvHeaderRecord header{};
    // The limit is exact: 475 bytes are one short of the record and are refused, 476 are enough,
    // and the trailing text is not needed.
    EXPECT_FALSE(Rux::Vrx::ReadWsvHeader(bytes.substr(0, 475), header));
    EXPECT_TRUE(Rux::Vrx::ReadWsvHeader(bytes.substr(0, 476), header));
    // A frequency far outside the range of an integer code has to end as "Unbekant" as well, and
    // not be converted to some arbitrary entry.
    header.frequency = 1e300;
    EXPECT_EQ(w.FrequencyText(header.frequency), "Unbekant");
    EXPECT_EQ(w.FrequencyText(-0.5), "Unbekant"); // code 0 is not in the list
}

// With "AutoPreviewInBrowser" absent the value is created with 0 and no
// preview opens; set to 1, the saved report is shown.
TEST(VrxCalibrationReport, PreviewSetting)
{
    Project project("Weser 2021");
    // Redirects the current user's registry root to a file in the project folder, so the test
    // starts without the value and leaves the real settings alone.
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (project.root / "registry.db").string());
    std::vector<std::string> shown;
    // Collects the paths that would be opened instead of starting a viewer. The hook refers to the
    // local vector, so it has to be removed before the test ends.
    CQMarkup::SetShellOpen([&](const std::string& path) { shown.push_back(path); });
    {
        CWSAVRX w(project.settings, Table(project));
        // Set by hand, because nothing is saved in this test and the preview takes its path from
        // this member.
        w.m_strFileName = "/tmp/report.xml";
        w.ReadPreviewSetting();
        EXPECT_EQ(w.m_preview, 0);
        w.PreviewIfAsked();
        // Starts at -1 so that the 0 found afterwards is known to come from the registry and not
        // from the variable.
        int stored = -1;
        CRUXRegistry section("WSAVRX", 2, 1);
        ASSERT_TRUE(section.ReadInt("AutoPreviewInBrowser", stored));
        EXPECT_EQ(stored, 0);
        ASSERT_TRUE(section.WriteInt("AutoPreviewInBrowser", 1));
    }
    // A new report, because the first one has already read its setting and holds 0 in m_preview.
    CWSAVRX w(project.settings, Table(project));
    w.m_strFileName = "/tmp/report.xml";
    w.ReadPreviewSetting();
    EXPECT_EQ(w.m_preview, 1);
    w.PreviewIfAsked();
    // Exactly one entry also shows that PreviewIfAsked of the first report opened nothing.
    EXPECT_EQ(shown, std::vector<std::string>{"/tmp/report.xml"});
    // The shell hook and the registry root apply to the whole process, so both are set back for
    // the tests that run after this one.
    CQMarkup::SetShellOpen(nullptr);
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
}

namespace
{
// Two objects; on the vessel a gyro, a GNSS and a total station; one enabled computation on
// the vessel with a heading source list of every kind, one disabled.
struct DefinitionLists
{
    // The lists refer to each other by id: an observation names its system and its node, a node
    // names its object. That chain alone places a system on an object. The derived cases fill the
    // lists in their constructors.
    CSysDefList systems;
    CEsDtmDefList echosounders;
    CObsDefList observations;
    CObjDefList objects;
    CNodeDefList nodes;
    CAdjDefList computations;
};

// The observations are appended before the computations are built, because a computation entry is
// made from an observation that is looked up by id.
struct SetupLists : DefinitionLists
{
    SetupLists()
    {
        AddSystem(systems, echosounders, 11, 1, "SBES 1", true);
        AddSystem(systems, echosounders, 5, 5, "Gyro A", false);
        AddSystem(systems, echosounders, 6, 11, "GNSS 1", false);
        AddSystem(systems, echosounders, 7, 12, "Total station", false);
        AddSystem(systems, echosounders, 8, 10, "Fish USBL fix", false); // no observation: on no object
        AddSystem(systems, echosounders, 9, 3, "MRU", false);
        // These two keys tie the sensor to its header record; the test gives that record the same
        // 41 and 2 so that node and mounting corrections can be found.
        systems.FindById(9)->headerKey1 = 41;
        systems.FindById(9)->headerKey2 = 2;
        CObjDefList::Records o;
        for (auto [id, name] : {std::pair{1, "Vessel"}, std::pair{2, "Fish"}})
        {
            o.push_back(CObjDefList::NewRecord());
            o.back()->id = id;
            std::strcpy(o.back()->name, name);
        }
        sObjDef& vessel = *o[0];
        // One list mixes four kinds of source. Large numbers are observation ids, small positive
        // ones object ids, negative ones built-in sources: -1 is "Course Made Good", -2 "Bearing",
        // -3 "Computed Heading". The priority is the position plus one, so the empty second slot
        // leaves a gap and "Fish" gets 3. The unknown observation keeps its line, as a bare
        // Priority="7".
        const int32_t heading[] = {1000002, 0, 2, -1, -2, -3, 1000009}; // the last: no such observation
        std::copy(std::begin(heading), std::end(heading), vessel.headingObs);
        vessel.attitudeObs[0] = -1; // not a source for attitude
        // The same -2 that stands for "Bearing" in the heading list is "Computed Pitch and Roll"
        // here. It keeps priority 2, although the -1 before it gives no line.
        vessel.attitudeObs[1] = -2;
        // The height part: a height source by observation and one by object;
        // the draft from sensors (one observation gone); the Froude squat
        // with the speed over ground and a depth observation.
        vessel.heaveObs[0] = 1000005;
        // Third slot, hence Priority="3". An entry that names an object is expected with an empty
        // Type and no name.
        vessel.heaveObs[2] = 2;
        // Slot 0 refers to the strategy with id 7 that the test adds, which gives the Tide line of
        // priority 1. Id 8 matches nothing and is left out without a placeholder.
        vessel.tidePriority[0] = 7;
        vessel.tidePriority[1] = 8; // no such strategy
        vessel.vesselFlag = 1;
        // The 20 appears as Filter_Length of the sensor draft. Of the two sensors listed below,
        // only the one whose observation exists, "Range" of the total station, gets a System line.
        vessel.settingH = 20;
        vessel.settingJ[0] = 1000004;
        vessel.settingJ[1] = 1000099;
        // Model 1 is written as "Froude (Dutch RWS Method)". The 0 in settingF1 stands for the
        // speed over ground, "SOG", and settingF2 names the depth observation, "Range".
        vessel.squatModel = 1;
        vessel.settingF1 = 0;
        vessel.settingF2 = 1000004;
        sObjDef& fish = *o[1];
        fish.vesselFlag = -1;
        fish.squatModel = -1;
        objects.AppendAll(std::move(o));
        CNodeDefList::Records n;
        n.push_back(CNodeDefList::NewRecord());
        n.back()->id = 100;
        n.back()->objectId = 1;
        std::strcpy(n.back()->name, "CRP");
        n.back()->x = 1.5;
        n.back()->y = -2.25;
        n.back()->z = 12;
        // A node has an id and a number, and the two are used by different readers: observations
        // refer to id 100, header records to number 7. Different values make a mix-up visible.
        n.back()->number = 7;
        nodes.AppendAll(std::move(n));
        CObsDefList::Records obs;
        // Every observation starts at node 100, which belongs to the vessel, and so brings its
        // system onto the vessel.
        auto add = [&](int id, int system, int type, const char* name, double c1, double c2, float timeout) {
            obs.push_back(CObsDefList::NewRecord());
            obs.back()->id = id;
            obs.back()->systemId = system;
            obs.back()->type = type;
            obs.back()->fromNode = 100;
            std::strcpy(obs.back()->name, name);
            obs.back()->correction1 = c1;
            obs.back()->correction2 = c2;
            obs.back()->timeout = timeout;
        };
        // The two corrections are added up in the gyro's C-O: 0.25 − 1.5 = −1.25. The timeout is
        // the Age="2.50" of the rotation line.
        add(1000002, 5, 11, "Heading", 0.25, -1.5, 2.5f);
        add(1000003, 6, 20, "Satellites", 0, 0, 1.0f);
        add(1000004, 7, 21, "Range", 0, 0, 1.0f);
        add(1000005, 9, 13, "Pitch", 0, 0, 1.0f);
        observations.AppendAll(std::move(obs));

        auto* on = new CAdjustDef(1, "Main");
        on->Record().priority = 0;
        // Stored priorities count from 0 and are written from 1, so this one reads "1". The
        // trigger is a system id and is written by name, here "GNSS 1".
        on->Record().triggerSystem = 6;
        on->Record().iterationThreshold = 1; // below 3: written as 2
        on->Record().options = 1;
        // This single entry is what puts the vessel under the computation. "Lost trigger" has no
        // entry and therefore no Object lines.
        on->AddEntry(observations.FindById(1000002), nullptr);
        computations.AddTail(on);
        auto* off = new CAdjustDef(2, "Spare");
        // A negative priority means disabled. Only the name and Enabled="No" are written then,
        // without trigger or threshold.
        off->Record().priority = -1;
        computations.AddTail(off);
        auto* lost = new CAdjustDef(3, "Lost trigger");
        lost->Record().priority = 4;
        // No system has id 99: the trigger is written as "Unknown" and the computation is still
        // reported. Its threshold 7 is above the lower limit and is kept as it is.
        lost->Record().triggerSystem = 99;
        lost->Record().iterationThreshold = 7;
        lost->Record().options = 0;
        computations.AddTail(lost);
    }
};
} // namespace

TEST(VrxCalibrationReport, MeasurementAndInstallationParameters)
{
    Project project("Weser 2021");
    SetupLists lists;
    // The main computation's filter on the vessel: a model that weighs speed
    // and course, the speed typed in, the course observed; COG from the
    // positions, SOG typed in, VSP not used; no prediction.
    CFiltDefList filters;
    {
        CFiltDefList::Records f;
        f.push_back(CFiltDefList::NewRecord());
        sFiltDef& d = *f.back();
        // The filter is found by computation and object together; these two ids select "Main" on
        // the vessel.
        d.computationId = 1;
        d.objectId = 1;
        d.dynamicModel = 4;
        d.options = kFiltHeightOption | kFiltUseObjectHeading | kFiltAddSpeed | kFiltAddCourse;
        d.positionNoise = 0.2;
        d.heightErrorSd = 0.5;
        d.headingNoiseSd = 0.75;
        d.speedNoiseSd = 0.05;
        d.courseNoiseSd = 0.25;
        // The value -2 means typed in, and the number then comes from speedSd, giving
        // Value="1.50". The course below names an observation instead, so its line carries the
        // name "Heading" and the 90 in courseSd is not written.
        d.speedObs = -2;
        d.speedSd = 1.5;
        d.courseObs = 1000002;
        d.courseSd = 90;
        // The special values of the result sources: 0 computes the course from positions and
        // brings count and threshold into the line, -2 is typed in, -1 is "Not Used".
        d.cogObs = 0;
        d.positionCount = 10;
        d.positionThreshold = 0.05;
        d.sogObs = -2;
        d.thirdObs = -1;
        d.rotCount = 5;
        // Prediction is off, yet its age limit is still written: Enabled="No" Reject_Age="5.00".
        d.predictionFlags = 0;
        d.startPredictionAge = 5;
        filters.AppendAll(std::move(f));
    }
    Rux::Tides::CTideSettingsContainer tides;
    {
        auto strategy = std::make_unique<Rux::Tides::CTideStrategyGauge>();
        strategy->set_id(7);
        strategy->set_name("Harbour gauge");
        tides.get_strategies().add(std::move(strategy));
    }
    // Taken from the library that names the strategies, so the test follows its wording and checks
    // only that the report uses it.
    const std::string gaugeMethod = GetTideStrategyTypeName(Rux::Tides::kTideStrategyGauge).str();
    CHdrList header;
    // The motion sensor's record: its keys, its node by number, its mounting
    // corrections as pitch, roll and heave.
    sHdrPrhSensorRecord prh{};
    // Keys 41 and 2 match the MRU of SetupLists, and node 7 is the number of "CRP", not its id.
    prh.key1 = 41;
    prh.key2 = 2;
    prh.node = 7;
    // The stored order is pitch, roll, heave, while the file writes roll first: Roll="-0.20"
    // Pitch="0.10" Heave="0.05". Different values and signs catch a swap.
    prh.correction[0] = 0.1f;
    prh.correction[1] = -0.2f;
    prh.correction[2] = 0.05f;
    header.AddRecord(226, sizeof prh, &prh, -1);
    // The total station's position record names its antenna by the node's
    // number (its second key).
    lists.systems.FindById(7)->headerKey1 = 3;
    lists.systems.FindById(7)->headerKey2 = 7;
    lists.systems.FindById(7)->headerKey3 = 1;
    sHdrGnssPosition258Record position{};
    position.eventFormat = 1;
    position.gnssSystem = 3;
    position.key2 = 7;
    position.key3 = 1;
    header.AddRecord(258, sizeof position, &position, -1);
    CHisList history;
    CWSAVRX report(project.settings, CWSVTable("", ""));
    // The kinds are taken while "SBES 1" is the only system with DTM storage, before the
    // multibeams are added.
    report.SetEchosounderKinds(&lists.echosounders, &lists.systems);
    // On the vessel's reference node: a USBL and the echosounders, each
    // with the standard deviations of its roll (10), pitch (13) and heading
    // (16) observations; a multibeam that stores nothing is not listed.
    AddSystem(lists.systems, lists.echosounders, 13, 2, "USBL 1", false);
    AddSystem(lists.systems, lists.echosounders, 14, 20, "MBES 1", true);
    AddSystem(lists.systems, lists.echosounders, 15, 26, "MTE 1", true);
    AddSystem(lists.systems, lists.echosounders, 16, 20, "MBES spare", false);
    {
        CObsDefList::Records obs;
        int id = 1000100;
        // Each row is system, observation type and standard deviation. The rows of system 14 come
        // with the heading first, while the file has roll, pitch, heading, so the output follows
        // the type and not the list order. System 16 has a value but no storage and is not listed.
        for (auto [system, type, sd] : {std::tuple{13, 43, 0.5f}, std::tuple{11, 10, 0.02f}, std::tuple{11, 13, 0.03f},
                                        std::tuple{14, 16, 0.08f}, std::tuple{14, 10, 0.05f}, std::tuple{14, 13, 0.06f},
                                        std::tuple{15, 10, 0.1f}, std::tuple{15, 13, 0.12f}, std::tuple{16, 10, 0.2f}})
        {
            obs.push_back(CObsDefList::NewRecord());
            obs.back()->id = id++;
            obs.back()->systemId = system;
            obs.back()->type = type;
            obs.back()->fromNode = 100;
            obs.back()->stdDev = sd;
        }
        lists.observations.AppendAll(std::move(obs));
    }
    const VrxTimeFix at{Utc(2021, 7, 7, 9, 15, 0), 1200};
    // A list missing writes nothing.
    report.WriteMeasurementParameters(&at, &lists.computations, &lists.systems, &lists.observations, &lists.objects,
                                      &lists.nodes, &filters, nullptr);
    // The missing history is refused like the missing tides above, so the whole section is
    // expected to hold just the two setups written below.
    report.WriteInstallationParameters(&lists.echosounders, &header, &lists.systems, &lists.observations,
                                       &lists.objects, &lists.nodes, nullptr);
    report.WriteMeasurementParameters(&at, &lists.computations, &lists.systems, &lists.observations, &lists.objects,
                                      &lists.nodes, &filters, &tides);
    report.WriteInstallationParameters(&lists.echosounders, &header, &lists.systems, &lists.observations,
                                       &lists.objects, &lists.nodes, &history); // no entry of kind 2: no UTC
    const SYSTEMTIME created = Utc(2021, 6, 1, 8, 0, 0);
    // Entry 2 of the history supplies the UTC line of the installation section. Setting it between
    // two writes lets one file show the section without the time and with it.
    history.SetEntryTime(2, &created, FALSE);
    report.WriteInstallationParameters(&lists.echosounders, &header, &lists.systems, &lists.observations,
                                       &lists.objects, &lists.nodes, &history);
    const fs::path file = project.Vrx() / "l.pts.xml";
    fs::create_directories(project.Vrx());
    ASSERT_TRUE(report.SaveFile(file.string().c_str()));

    const Lines lines = Read(file);
    // The names of the filter's model and strength, as the database names them.
    const std::string model = GetDynamicModelName(4).str();
    const std::string strength = GetFilterStrengthName(0.2).str();
    // Searches for a whole line including its indentation, so a section heading cannot be mistaken
    // for an element of the same name at another level.
    const auto from = [&](const char* name) { return std::find(lines.begin(), lines.end(), name); };
    // On an object the Position, Rotation and Attitude headings are written even when empty, as on
    // "Fish", whereas USBL and Echosounder appear only on the vessel, which has such systems. The
    // multi-transducer system gets its Offset directly, without a transducer name. "Fish USBL fix"
    // has no observation and is missing.
    const Lines systemSetup = {
        "    INSTALLATION_PARAMETERS",
        "      SYSTEM_SETUP",
        R"(        Object Name="Vessel")",
        "          Position",
        R"(            System Type="Satellite Navigation System" Name="GNSS 1")",
        R"(              Antenna Name="CRP")",
        R"(                Offset X="1.50" Y="-2.25" Z="12.00")",
        R"(            System Type="Position Navigation System" Name="Total station")",
        R"(              Antenna Name="CRP")",
        R"(                Offset X="1.50" Y="-2.25" Z="12.00")",
        "          Rotation",
        R"(            System Type="Gyro Compass" Name="Gyro A" C-O="-1.25")",
        "          Attitude",
        R"(            System Type="Pitch Roll Heave Sensor" Name="MRU")",
        R"(              Node Name="CRP")",
        R"(                Offset X="1.50" Y="-2.25" Z="12.00" Roll="-0.20" Pitch="0.10" Heave="0.05")",
        "          USBL",
        R"(            System Type="USBL System" Name="USBL 1")",
        R"(              Node Name="CRP")",
        R"(                Offset X="1.50" Y="-2.25" Z="12.00")",
        "          Echosounder",
        R"(            System Type="Singlebeam Echosounder" Name="SBES 1")",
        R"(              Transducer Name="CRP")",
        R"(                Offset X="1.50" Y="-2.25" Z="12.00" Sd_Roll="0.02" Sd_Pitch="0.03")",
        R"(            System Type="Multibeam Echosounder" Name="MBES 1")",
        R"(              Transducer Name="CRP")",
        R"(                Offset X="1.50" Y="-2.25" Z="12.00" Sd_Roll="0.05" Sd_Pitch="0.06" Sd_Heading="0.08")",
        R"(            System Type="Multi-Transducer Echosounder" Name="MTE 1")",
        R"(              Offset Sd_Roll="0.10" Sd_Pitch="0.12")",
        R"(        Object Name="Fish")",
        "          Position",
        "          Rotation",
        "          Attitude",
    };
    // The second write is appended to the same section. Its copy therefore starts at begin() + 1,
    // after the section heading, and the UTC line stands between the two setups.
    Lines installation = systemSetup;
    installation.push_back(R"(      UTC Time="2021-06-01T08:00:00.000+00:00")");
    installation.insert(installation.end(), systemSetup.begin() + 1, systemSetup.end());
    EXPECT_EQ(Lines(from("    INSTALLATION_PARAMETERS"), from("    CALIBRATION_CHECK")), installation);
    const std::string tide =
        R"(              Tide Priority="1" Strategy="Harbour gauge" Method=")" + gaugeMethod + "\"";
    // Every stored index is written counting from 1, and entries that cannot be resolved keep
    // their place with fewer attributes. The three computations appear in the order in which they
    // were added, the disabled one included.
    const Lines measurement{
        "    MEASUREMENT_PARAMETERS",
        R"(      UTC Time="2021-07-07T09:15:00.000+00:00" Fix="1200")",
        "      COMPUTATION_SETUP",
        R"(        Computation Name="Main" Enabled="Yes" Priority="1" TriggeringSystem="GNSS 1" IterationThreshold="2" DataSnooping="Enabled")",
        R"(          Object Name="Vessel")",
        R"(            PositionFilter Method=")" + model + R"(" Setting=")" + strength + R"(")",
        R"(              Use_Object_Height Enabled="Yes" Noise_Sd="0.50")",
        R"(              Use_Object_Heading Enabled="Yes" Noise_Sd="0.75")",
        R"(              Use_Speed_Observation Enabled="Yes" Noise_Sd="0.05" Observation="Manual Speed" Value="1.50")",
        R"(              Use_Course_Observation Enabled="Yes" Noise_Sd="0.25" Observation="Heading")",
        "            PositionResults",
        R"(              COG Method="Computed from Positions" Position_Count="10" Position_Threshold="0.05")",
        R"(              SOG Method="Manual Speed" Value="1.50")",
        R"(              VSP Method="Not Used")",
        R"(              ROT RateOfTurn_Count="5")",
        R"(              Prediction Enabled="No" Reject_Age="5.00")",
        R"(              Snap_To_Line Enabled="No")",
        "            Position",
        "            Rotation",
        R"(              System Type="Gyro Compass" Name="Gyro A" Priority="1" Age="2.50")",
        R"(              System Type="Linked Object Heading" Name="Fish" Priority="3")",
        R"(              System Type="Course Made Good" Priority="4")",
        R"(              System Type="Bearing" Priority="5")",
        R"(              System Type="Computed Heading" Priority="6")",
        R"(              System Priority="7")",
        "            Attitude",
        R"(              System Type="Computed Pitch and Roll" Priority="2")",
        "            HeightAiding",
        R"(              System Type="Pitch Roll Heave Sensor" Name="MRU" Priority="1" Age="5.00")", // type 13 waits 5 s
        R"(              System Type="" Priority="3")",
        tide,
        R"(              Draft Method="Sensor" Filter_Length="20")",
        R"(                System Name="Total station" Observation="Range")",
        R"x(              Squat Method="Froude (Dutch RWS Method)" Observation="SOG" Depth="Range")x",
        R"(        Computation Name="Spare" Enabled="No")",
        R"(        Computation Name="Lost trigger" Enabled="Yes" Priority="5" TriggeringSystem="Unknown" IterationThreshold="7" DataSnooping="Disabled")",
    };
    EXPECT_EQ(Lines(from("    MEASUREMENT_PARAMETERS"), from("    SVP")), measurement);
}

namespace
{
// The positioning of a vessel and its towed fish in one computation: a GNSS
// with pseudo-ranges and height aiding, a total station, a USBL on the vessel
// whose beacon is on the fish, and a reference station; and every kind of
// tide strategy. The report is read back by the independent reader.
struct PositioningCase : DefinitionLists
{
    Project project{"Ems 2022"};
    CFiltDefList filters;
    Rux::Tides::CTideSettingsContainer tides;

    PositioningCase()
    {
        AddSystem(systems, echosounders, 1, 11, "GNSS 1", false);
        AddSystem(systems, echosounders, 2, 12, "Total station", false);
        AddSystem(systems, echosounders, 3, 2, "USBL", false);
        AddSystem(systems, echosounders, 4, 13, "Reference station", false);
        AddSystem(systems, echosounders, 5, 22, "Tide gauge", false);
        AddSystem(systems, echosounders, 6, 1, "SBES", true); // a report needs a recording echosounder
        CObjDefList::Records o;
        // The -1 values switch draft and squat off. The draft line is still written, as
        // Method="Disabled", and closes the tide lines the test compares.
        for (auto [id, name] : {std::pair{1, "Vessel"}, std::pair{2, "Fish"}})
        {
            o.push_back(CObjDefList::NewRecord());
            o.back()->id = id;
            std::strcpy(o.back()->name, name);
            o.back()->vesselFlag = -1;
            o.back()->squatModel = -1;
        }
        // Three strategies in the order of their ids give the priorities 1 to 3, one for each
        // strategy type set up at the end of this constructor.
        o[0]->tidePriority[0] = 11;
        o[0]->tidePriority[1] = 12;
        o[0]->tidePriority[2] = 13;
        objects.AppendAll(std::move(o));
        CNodeDefList::Records n;
        // One node on each object. The USBL observations run from node 100 to node 200 and so
        // belong to both objects: the vessel reports the target at "CRP", the fish at "Beacon".
        for (auto [id, object, name] : {std::tuple{100, 1, "CRP"}, std::tuple{200, 2, "Beacon"}})
        {
            n.push_back(CNodeDefList::NewRecord());
            n.back()->id = id;
            n.back()->objectId = object;
            std::strcpy(n.back()->name, name);
            n.back()->type = 3; // movable
        }
        nodes.AppendAll(std::move(n));
        CObsDefList::Records obs;
        // The number is used by the satellites only, where it is the one reported under
        // Disabled_Satellites. The label becomes the Slot of a USBL target.
        auto add = [&](int id, int system, int type, int number, const char* name, int to, const char* label) {
            obs.push_back(CObsDefList::NewRecord());
            obs.back()->id = id;
            obs.back()->systemId = system;
            obs.back()->type = type;
            obs.back()->number = number;
            obs.back()->fromNode = 100;
            obs.back()->toNode = to;
            std::strcpy(obs.back()->name, name);
            std::strcpy(obs.back()->label1, label);
            obs.back()->timeout = 1.0f;
        };
        add(1000001, 1, 20, 5, "PRN 5", 0, "");
        add(1000002, 1, 20, 12, "PRN 12", 0, "");
        // Observed but given no entry in the computation below, which is how a satellite counts as
        // disabled: Disabled_Satellites="17".
        add(1000003, 1, 20, 17, "PRN 17", 0, ""); // left out of the computation
        add(1000004, 1, 40, 0, "GNSS height aiding", 0, "");
        add(1000005, 2, 30, 0, "TS position", 0, "");
        add(1000006, 2, 32, 0, "TS height", 0, "");
        // The three axes of one beacon share the label "TP1" and are reported as a single Target
        // line. The slant range has no label and supplies the 0.25 on the USBL's own line.
        add(1000007, 3, 43, 0, "USBL X CRP to Beacon", 200, "TP1");
        add(1000008, 3, 44, 0, "USBL Y CRP to Beacon", 200, "TP1");
        add(1000009, 3, 45, 0, "USBL Z CRP to Beacon", 200, "TP1");
        add(1000010, 3, 60, 0, "USBL slant range", 200, "");
        add(1000011, 4, 21, 0, "Corrections", 0, "");
        add(1000012, 5, 41, 0, "Gauge height", 0, "");
        observations.AppendAll(std::move(obs));

        auto* c = new CAdjustDef(1, "Main");
        c->SetLists(&objects, &systems, &observations, &nodes, &filters, &tides);
        c->Record().priority = 0;
        c->Record().triggerSystem = 1;
        c->Record().iterationThreshold = 5;
        // Adds the observation and then fetches the stored entry, so that the changes reach the
        // computation. Only the low four bits of sdMode are replaced; the bits above them hold
        // other settings and are kept. The entry is returned for further changes.
        const auto entry = [&](int id, float sd, float age) {
            c->AddEntry(observations.FindById(id), nullptr);
            sAdjObsEntry* e = c->FindEntry(id);
            e->state = kAdjEntryActive;
            e->sdMode = (e->sdMode & ~0xFu) | 2; // the computation's own value
            e->aprioriSd = sd;
            e->maxAge = age;
            return e;
        };
        sAdjObsEntry* satellite = entry(1000001, 3.0f, 2.0f);
        // Flag 1 alone gives Distance_Weighting="Enabled" and Elevation_Weighting="Disabled". The
        // mask of 10 degrees is written although elevation weighting is off.
        satellite->flags = 0x1;           // distance weighting only
        satellite->elevationMask = 10.0f; // degrees
        entry(1000002, 3.0f, 2.0f);
        entry(1000004, 0.5f, 2.0f);
        // The total station's positions are taken within limits: the 3D RMS,
        // solution modes 2 to 4, the HDOP and five satellites.
        sAdjObsEntry* position = entry(1000005, 0.1f, 3.0f);
        // Each flag switches one limit line below the total station's System line; without its
        // flag a threshold would stay unwritten.
        position->flags = kOptSdThreshold | kOptSolutionMode | kOptHdop | kOptSatellites;
        // Clearing the kind bits selects kind 0, for which the limit is written as PositionRMS.
        position->sdMode &= ~kSdThresholdKindMask;
        // In the file the 0.9 is the PositionRMS limit, 2 and 4 are the solution modes, 5 is the
        // satellite count and 2.5 the HDOP. The 0.4 appears in no line, since it is not the limit
        // of the kind chosen above.
        SetThresholds(*position, {0.4f, 0.9f, 2, 4, 5.0f, 2.5f});
        entry(1000006, 0.2f, 3.0f);
        entry(1000007, 0.3f, 4.0f);
        entry(1000008, 0.3f, 4.0f);
        // Disabling the Z entry gives Use_Z="No", but the target line still shows its 0.60 and not
        // the 0.30 of X and Y.
        entry(1000009, 0.6f, 4.0f)->state = kAdjEntryDisabled; // the depth is not used
        entry(1000010, 0.25f, 4.0f);
        // A standard deviation of 0 and an age of 30 are set, and neither is expected: the
        // reference station's line has only type and name.
        entry(1000011, 0.0f, 30.0f);
        computations.AddTail(c);

        using namespace Rux::Tides;
        auto observed = std::make_unique<CTideSourceObservation>();
        observed->set_id(21);
        // The gauge line is resolved through this id: observation 1000012 gives Node="Gauge
        // height", and its system gives Name="Tide gauge".
        observed->set_observation_id(1000012);
        tides.get_sources().add(std::move(observed));
        auto file = std::make_unique<CTideSourceFile>();
        file->set_id(22);
        file->set_node_id(100);
        // Only the file name is reported, "Emden.tid" without the folders. The node id above is
        // resolved to "CRP".
        file->set_file_path("/data/tides/Emden.tid");
        tides.get_sources().add(std::move(file));
        auto closest = std::make_unique<CTideStrategyClosest>();
        closest->set_id(11);
        closest->set_name("Nearest");
        // Nr_Gauges is this setting and not the number of gauge lines: it stays 2 although source
        // 99 does not exist and only one Gauge line is written.
        closest->set_gauge_count(2);
        closest->add_source_id(21);
        closest->add_source_id(99); // no such source
        tides.get_strategies().add(std::move(closest));
        auto computed = std::make_unique<CTideStrategyComputed>();
        computed->set_id(12);
        computed->set_name("RTK tide");
        computed->set_filter_length(30.0f);
        computed->set_filter_type(0);
        // The object code goes into the file as the plain number, Mode="-2", next to Type="0" and
        // Filter_Length="30.00".
        computed->set_tide_object(-2);
        tides.get_strategies().add(std::move(computed));
        auto fromFile = std::make_unique<CTideStrategyFile>();
        fromFile->set_id(13);
        fromFile->set_name("Predicted");
        fromFile->add_source_id(22);
        tides.get_strategies().add(std::move(fromFile));
    }

    // The measurement parameters of a report written with the vessel's filter
    // snapping by `lineMode`.
    Lines Write(int lineMode)
    {
        CFiltDefList::Records f;
        f.push_back(CFiltDefList::NewRecord());
        f.back()->computationId = 1;
        f.back()->objectId = 1;
        f.back()->dynamicModel = 1;
        f.back()->priorityNodeNew = lineMode;
        // Write is called repeatedly on one setup, so the former filter has to go first; otherwise
        // two filters would match the same computation and object.
        filters.RemoveAll();
        filters.AppendAll(std::move(f));
        CWSAVRX report(project.settings, CWSVTable("", ""));
        report.SetEchosounderKinds(&echosounders, &systems);
        const VrxTimeFix at{Utc(2022, 3, 1, 6, 0, 0), 1};
        report.WriteMeasurementParameters(&at, &computations, &systems, &observations, &objects, &nodes, &filters,
                                          &tides);
        const fs::path file = project.Vrx() / "l.pts.xml";
        fs::create_directories(project.Vrx());
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns Lines.
        EXPECT_TRUE(report.SaveFile(file.string().c_str()));
        const Lines lines = Read(file);
        const auto from = [&](const char* name) { return std::find(lines.begin(), lines.end(), name); };
        return Lines(from("    MEASUREMENT_PARAMETERS"), from("    SVP"));
    }
};

// The second search starts where the first ended. That matters because headings such as Position
// and Rotation repeat for each object, and only the one after the start line may end the range.
// The end line itself is not included.
Lines LinesFromTo(const Lines& lines, const std::string& first, const std::string& last)
{
    const auto a = std::find(lines.begin(), lines.end(), first);
    const auto b = std::find(a, lines.end(), last);
    return Lines(a, b);
}
} // namespace

TEST(VrxCalibrationReport, PositioningSystemsAndTideStrategies)
{
    PositioningCase setup;
    const Lines lines = setup.Write(0);
    const std::string closest = GetTideStrategyTypeName(Rux::Tides::kTideStrategyClosest).str();
    const std::string computed = GetTideStrategyTypeName(Rux::Tides::kTideStrategyComputed).str();
    const std::string file = GetTideStrategyTypeName(Rux::Tides::kTideStrategyFile).str();
    const Lines vessel = {
        "            Position",
        R"(              System Type="Satellite Navigation System" Name="GNSS 1" Height_Status="Height Aiding" Distance_Weighting="Enabled" Elevation_Weighting="Disabled" Elevation_Mask="10.00" Pseudo_Range_A-Priori_Sd="3.00" Height_Aiding_A-Priori_Sd="0.50" Disabled_Satellites="17")",
        R"(              System Type="Position Navigation System" Name="Total station" Height_Status="Height Observations" Position_A-Priori_Sd="0.10" Height_A-Priori_Sd="0.20" Age="3.00")",
        R"(                SolutionMode Min="2" Max="4")",
        R"(                PositionRMS Max="0.90")",
        R"(                PositionDOP Max="2.50" Type="HDOP")",
        R"(                SatelliteCount Min="5")",
        R"(              System Type="USBL System" Name="USBL" A-Priori_Sd="0.25")",
        R"(                Target Node="CRP" Slot="TP1" A-Priori_Sd="0.60" Age="4.00" Use_Z="No")",
        // One element for the vessel's one satellite system.
        R"(              System Type="Differential Corrections System" Name="Reference station")",
        "            Rotation",
    };
    // The last expected line only marks where to stop. It is excluded from the range that was
    // read, so it is left off here as well.
    EXPECT_EQ(LinesFromTo(lines, vessel.front(), vessel.back()), Lines(vessel.begin(), vessel.end() - 1));
    // On the fish the beacon is the target's node; nothing else positions it.
    const Lines fish = {
        R"(          Object Name="Fish")",
        "            Position",
        R"(              System Type="USBL System" Name="USBL" A-Priori_Sd="0.25")",
        R"(                Target Node="Beacon" Slot="TP1" A-Priori_Sd="0.60" Age="4.00" Use_Z="No")",
        "            Rotation",
    };
    // Starting at the object's own line makes sure that the fish's Position section is compared
    // and not the vessel's, which comes earlier in the file.
    EXPECT_EQ(LinesFromTo(lines, fish.front(), fish.back()), Lines(fish.begin(), fish.end() - 1));
    const Lines tide = {
        R"(              Tide Priority="1" Strategy="Nearest" Method=")" + closest + R"(" Nr_Gauges="2")",
        R"(                Gauge Name="Tide gauge" Node="Gauge height")",
        R"(              Tide Priority="2" Strategy="RTK tide" Method=")" + computed +
            R"(" Mode="-2" Type="0" Filter_Length="30.00")",
        R"(              Tide Priority="3" Strategy="Predicted" Method=")" + file + R"(")",
        R"(                Gauge File="Emden.tid" Node="CRP")",
        R"(              Draft Method="Disabled")",
    };
    // The range runs from the first tide line to the draft line, so a line for the missing source
    // 99 or for a fourth strategy would fail here.
    EXPECT_EQ(LinesFromTo(lines, tide.front(), tide.back()), Lines(tide.begin(), tide.end() - 1));
}

TEST(VrxCalibrationReport, SnapToLine)
{
    PositioningCase setup;
    // Zero is off and 1 is the main line; 2 and 10 show that larger numbers share one text. The
    // negative modes have their own texts, and one without a text, -7, leaves an element with no
    // attributes at all.
    const std::pair<int, const char*> cases[] = {
        {0, R"(Snap_To_Line Enabled="No")"},
        {1, R"(Snap_To_Line Enabled="Yes" Method="Mainline")"},
        {2, R"(Snap_To_Line Enabled="Yes" Method="Additional Mainline")"},
        {10, R"(Snap_To_Line Enabled="Yes" Method="Additional Mainline")"},
        {-1, R"(Snap_To_Line Enabled="Yes" Method="NodeTrack")"},
        {-2, R"(Snap_To_Line Enabled="Yes" Method="CalculateKP")"},
        {-7, "Snap_To_Line"},
    };
    for (const auto& [mode, expected] : cases)
    {
        // The same setup serves every mode, because Write replaces the filter and saves over the
        // report of the mode before.
        const Lines lines = setup.Write(mode);
        // The whole line is compared, so the bare "Snap_To_Line" of mode -7 does not match a line
        // that carries attributes. The fourteen blanks are the indentation below the vessel's
        // PositionResults.
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(14, ' ') + expected), lines.end())
            << "line mode " << mode;
    }
}
