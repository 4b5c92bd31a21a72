// Writes a demonstration installation and project that the Controller can be
// started on with the stand-in modules:
//
//   rux-demo-project --out DIR --schema DIR [--echosounder ID] [--multibeam ID] [--sidescan ID] [--anchors N]
//                    [--tugs N [--program NAME]] [--closure ID] [--tide-gauge ID] [--quality-report KIND] [--dredger ID]
//                    [--module-data ID] [--eventing ID]
//
//   DIR/install/            the installation: the driver catalogue (the
//                           template's GNSS driver and the generic logger)
//                           with its schema, and the driver programs' files
//   DIR/install/Setup/EPSGGeodeticDataset.db
//                           a link to the EPSG dataset the build made, when
//                           it made one
//   DIR/machine/            the machine-wide data folder
//   DIR/install/Drivers/Definitions/Input, DIR/install/XML/Eventing
//                           a serial, a UDP and an OPC UA input-driver
//                           definition and an event definition, for the
//                           driver editor (scripts/wendrel)
//   DIR/project/Database/Demo.db
//                           the survey: a vessel with a GNSS receiver whose
//                           pseudo-ranges give the default computation, its
//                           filters and a tide strategy (demo_survey.h)
//   DIR/project/Database/Demo_Line1_0001.db
//                           a recording of that survey, for replay: the same
//                           template with the recording's identity in its
//                           meta data record and its line ("Line 1") in
//                           the header, five minutes of heartbeat epochs
//                           and a fix every five seconds
//   DIR/project/LineData/Demo.pro
//                           the planned lines (a line-project file)
//   DIR/project/LineData/Demo.ylmline
//                           cross lines over the same area, a second line
//                           database of lines of its own (a line-planning
//                           geometry file)
//   DIR/project/Project.rps the project settings (user and job of the demo)
//
// and, in the settings store of the environment it runs in, the project
// settings file as the current project, and the project's online and replay
// sessions with the planned lines of both files loaded and selected, so
// that the first line is the current one.
//
// With --anchors N the survey also has N anchor definitions, "A1" to "AN",
// racked on the vessel (the rig), each run out from the vessel's GNSS node.
//
// With --tugs N the survey also has N tugs, "Tug 1" to "Tug N", each with a
// roller node, and the program's settings of the project hold an anchor
// handling of several vessels: the vessel as the rig, its GNSS node as the
// one winch, and the tugs. The settings are the program's: --program names
// the program that reads them (default "Controller"). They are written with
// a new survey only: the setup an operator made for a kept survey stays,
// and one left from another survey of the same project name is replaced.
//
// With --echosounder the survey also has a singlebeam echosounder, system ID,
// whose driver controls the device (the catalogue says so, and the system's
// control record marks it as the device). With --multibeam the echosounder,
// system ID, also has an echosounder definition, so that the controller
// starts the multibeam module, which fills the project's sounding grid.
//
// With --closure the survey also has a closure output system, system ID, on
// the ASCII logger's driver, so that the fixing page edits closures online.
//
// With --tide-gauge the survey also has a tide gauge, system ID, whose gauge
// observation on the vessel's GNSS node is a tide source, so that a gauge
// strategy can be added to the vessel's tides.
//
// With --quality-report the project settings' quality-management report kind
// becomes KIND (0 to 3; 2 is the WSV report with its header in the session
// setup's DTM page).
//
// With --dredger the survey also has a dredging system, system ID, on the
// ASCII logger's driver, with three hopper bays of which the first two have
// a door worked by hand and a drag head with its head model (the
// computation setup's dredge-head pair), and the project's Support folder a
// material ("Sand", when it has no materials file yet), so that the
// Controller runs with its dredging setup and the session setup shows the
// dredging pages.
//
// With --eventing the survey also has an eventing system, system ID, on the
// ASCII logger's driver, whose event observation takes its event templates
// from the demonstration's event definition (DemoEvents.xml), so that the
// Controller keeps fire definitions (the eventing marks) for it.
//
// With --module-data the survey also holds what each module's settings
// carry: an ADCP, system ID, with an ADCP speed observation and its cell
// filters, and an output system, system ID + 1, on the ASCII logger's driver
// (a driver of marked systems, so that it follows the redundancy switch);
// height definitions of the GNSS receiver and the echosounder; a water-column
// observation of the GNSS receiver with the sessions' water-column storage
// on; and, in the program's settings,
// freeze windows enabled. The recording holds the same systems (with the
// echosounder and its definition when asked for), so that a replay carries
// them too.
//
// An existing database, line file or session is kept, so that what an
// operator changed survives the next start. Exits 0 on success.
#include "Core/app/ControllerDoc.h"
#include "libraries/marine/DredgingMaterial.h"
#include "Core/app/EchosounderSettings.h"
#include "Core/app/LegacyDatum.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/cad/ylm_file.h"
#include "Core/app/tests/demo_survey.h"
#include "Core/app/tests/doc_template.h"
#include "Core/app/tests/wgs84_template.h"
#include "Core/session/ProjectSettings.h"
#include "Core/shell/LineProjectFile.h"
#include "Core/shell/ui/FrameSettings.h"
#include "libraries/drivers/DemoDriverDefinitions.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/grids/Grid.h"
#include "libraries/marine/Anchors.h"
#include "libraries/database/DbHeartbeatRecording.h"
#include "libraries/database/DbMetaInfo.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/ipc/AdcpSettings.h"
#include "libraries/svp/ProfileImporter.h"
#include "libraries/svp/VelocityProfile.h"
#include "libraries/drivers/SideScanDevice.h"
#include "libraries/geo2/epsg/default_epsg_dataset.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/FileStream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const char* const kDemoCatalogue = R"({"version": 2, "drivers": [
  {"id": 100001, "description": "GNSS receiver", "executable": "Gnss.exe", "driver_type": "serial",
   "driver_specific_settings": "<settings/>"},
  {"id": 150133, "description": "ASCII Logger", "executable": "Logger.exe"}
]}
)";

// The echosounder's driver in the catalogue, with the enumeration of its
// device-control value.
const char* const kEchosounderDriver = R"(,
  {"id": 100002, "description": "Singlebeam echosounder", "executable": "Echo.exe", "driver_type": "serial",
   "device_control": "settings"}
]}
)";
const char* const kDeviceControlSchema = R"({
  "$schema": "http://json-schema.org/draft-07/schema#",
  "title": "Device control",
  "type": "object",
  "properties": {"device_control": {"enum": ["none", "settings"], "enum_values": [0, 1]}}
}
)";
constexpr int kEchosounderSystemType = 1;
constexpr int kClosureOutputSystemType = 17;
constexpr int kAsciiLoggerDriver = 150133;
constexpr int kDredgingSystemType = 29;
constexpr int kEventingSystemType = 28;

// The side-scan sonar's driver in the catalogue.
const char* const kSidescanDriver = R"(,
  {"id": 100003, "description": "Sidescan sonar", "executable": "Sonar.exe", "driver_type": "serial"}
]}
)";
constexpr int kSidescanSystemType = 27;

// The tide gauge's system type and the type of its gauge observation.
constexpr int kTideGaugeSystemType = 22;
constexpr int kTideGaugeObservationType = 59;

// Four parallel survey lines, north to south and back, and a route with a
// dog-leg, in the project's grid (WGS 84 / UTM zone 31N): at sea in the
// southern North Sea, some 30 km off the Dutch coast at Noordwijk
// (52.21 N, 3.95 E), where the stand-in vessel sails.
std::vector<CSurveyLine> DemoLines()
{
    constexpr double e0 = 565000.0, n0 = 5785000.0;
    std::vector<CSurveyLine> lines;
    for (int i = 0; i < 4; ++i)
    {
        const double e = e0 + 50.0 * i;
        const bool north = i % 2 == 0;
        CSurveyLine line(sLineInfo{"", "Line " + std::to_string(i + 1), CSurveyLine::SingleLine, i + 1, 0});
        line.SetSection(e, north ? n0 : n0 + 1000.0, 0, e, north ? n0 + 1000.0 : n0, 0, 0, 1000, 0, 0, 0);
        lines.push_back(line);
    }
    const std::vector<sSectionRecord> route{
        {e0 + 300, n0, 0, e0 + 300, n0 + 600, 0, 0, 0, 600, 0, 0},
        {e0 + 300, n0 + 600, 0, e0 + 500, n0 + 800, 0, 0, 600, 882.843, 0, 0},
    };
    CSurveyLine dogLeg(sLineInfo{"", "Route A", CSurveyLine::Route, 5, 0});
    dogLeg.SetSections(&route);
    lines.push_back(dogLeg);
    return lines;
}

// Three cross lines over the same area, west to east and back, for the
// second line database: they cross the four survey lines and the route.
std::vector<CSurveyLine> DemoCrossLines()
{
    constexpr double west = 564900.0, east = 565600.0, n0 = 5785200.0;
    std::vector<CSurveyLine> lines;
    for (int i = 0; i < 3; ++i)
    {
        const double n = n0 + 300.0 * i;
        const bool eastward = i % 2 == 0;
        CSurveyLine line(sLineInfo{"", "Cross " + std::to_string(i + 1), CSurveyLine::SingleLine, 11 + i, 0});
        line.SetSection(eastward ? west : east, n, 0, eastward ? east : west, n, 0, 0, east - west, 0, 0, 0);
        lines.push_back(line);
    }
    return lines;
}

// Whether the geometry file holds the survey lines themselves, as the
// older demonstration wrote it (its lines then showed twice).
bool HoldsTheSurveyLines(const fs::path& file)
{
    CYlmFile planned(file.string());
    for (int32_t kind : {CYlmFile::KindSingleLine, CYlmFile::KindRoute})
    {
        std::vector<sYlmPrimitiveInfo> records;
        planned.GetPrimitives(kind, records);
        for (const sYlmPrimitiveInfo& r : records)
            for (const CSurveyLine& line : DemoLines())
                if (r.name == line.GetLineName())
                    return true;
    }
    return false;
}

// Five minutes of the survey's heartbeat, an epoch every half second from
// 10:00 UTC on 1 June 2026, so that a replay has data to play through, and a
// fix every five seconds on one of those epochs (2.5 s in), numbered from
// kDemoFirstFix, so that a replay has events to show.
constexpr int32_t kDemoFirstFix = 1001;
bool AddRecordedEpochs(const fs::path& recording)
{
    Rux::InFile in(recording, std::ios::binary);
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<SYSTEMTIME> epochs;
    for (int i = 0; i < 600; ++i)
    {
        SYSTEMTIME t{};
        t.wYear = 2026;
        t.wMonth = 6;
        t.wDay = 1;
        t.wHour = WORD(10 + i / 7200);
        t.wMinute = WORD((i / 120) % 60);
        t.wSecond = WORD((i / 2) % 60);
        t.wMilliseconds = WORD((i % 2) * 500);
        epochs.push_back(t);
    }
    std::vector<sRecordedFix> fixes;
    for (size_t i = 5; i < epochs.size(); i += 10)
        fixes.push_back({epochs[i], kDemoFirstFix + int32_t(fixes.size())});
    const std::vector<uint8_t> recorded = DbRecordingWithHeartbeats(image, epochs, fixes);
    return !recorded.empty() &&
           Rux::WriteFileAtomically(recording.string(),
                                    std::string_view(reinterpret_cast<const char*>(recorded.data()), recorded.size()));
}

// The recording's identity: identifier at 1024, part at 1040, flag at 1044 of
// the meta data record.
void AddRecordingIdentity(CHdrList& header, const sHdrLineNameRecord& line)
{
    wgs84_template::AddWgs84Utm31(header);
    std::vector<BYTE> meta(1048, 0);
    for (int i = 0; i < 16; ++i)
        meta[1024 + size_t(i)] = BYTE(0xD0 + i);
    const int32_t part = 1;
    std::memcpy(&meta[1040], &part, sizeof part);
    doctest_template::PutTemplateRecord(header, kHdrRecMetaData, meta);
    // The line it was recorded on, which its replay follows.
    header.AddRecord(HdrId::LineName_iH0000, int(sizeof line), &line, -1);
}

// The first of the planned lines as the line file numbers it: the line the
// demonstration's recording was made on.
bool FirstPlannedLine(const fs::path& lineFile, sHdrLineNameRecord& line)
{
    Rux::Shell::CLineProjectReader reader;
    CSession session;
    session.SetLineDatabaseReader(&reader);
    if (session.AddLineDatabase(CString(lineFile.string().c_str()), false, false) <= 0)
        return false;
    const std::string name = DemoLines().front().GetLineName();
    for (int i = 0; i < session.GetLineCount(); ++i)
        if (const CSurveyLine* l = session.GetLine(i); l && l->GetLineName() == name)
        {
            line = {};
            std::snprintf(line.name, sizeof line.name, "%s", name.c_str());
            line.lineNumber = l->GetRecordNumber();
            return true;
        }
    return false;
}

// The project's sessions, online and for replay, with the lines of the file
// selected; a session already stored is left as it is.
// True when the file is a line-database project of this system (an older
// demonstration wrote a text file of the same name).
bool IsLineProject(const fs::path& file)
{
    Rux::InFile in(file, std::ios::binary);
    char magic[16] = {};
    in.read(magic, sizeof magic);
    return in && std::memcmp(magic, "SQLite format 3", 16) == 0;
}

bool WriteDemoSessions(const std::vector<fs::path>& lineFiles, const std::string& projectName)
{
    Rux::Shell::CLineProjectReader reader;
    for (const bool online : {true, false})
    {
        CSession stored;
        stored.SetLineDatabaseReader(&reader);
        if (Rux::Shell::LoadProjectSession(stored, projectName, "", online))
            continue;
        CSession session;
        session.SetLineDatabaseReader(&reader);
        for (const fs::path& lineFile : lineFiles)
            if (session.AddLineDatabase(CString(lineFile.string().c_str()), true, false) <= 0)
                return false;
        Rux::Shell::SaveProjectSession(session, projectName, "", online);
    }
    return true;
}

// The project settings file, made the current project of the settings store;
// a report kind of 0 or more replaces the stored one.
bool WriteDemoProjectSettings(const fs::path& file, int qualityReport)
{
    CProjectSettings settings(false);
    settings.SetErrorReporting(false);
    const CString path(file.string().c_str());
    if (fs::exists(file))
        settings.LoadProjectFile(path);
    else
    {
        settings.Reset();
        settings.SetUser("Demo surveyor");
        settings.SetJobNumber("J-0042");
        settings.SetDescription("Demonstration survey");
    }
    if (qualityReport >= 0)
    {
        CProjectSettings::sStored stored = settings.GetStored();
        stored.qualityReportKind = qualityReport;
        settings.SetStored(stored);
    }
    return settings.SaveProjectFile(path, true) == 1;
}

// An empty legacy sounding grid in the project's grid folder, stored as the
// project's main sounding grid (format 1) unless the project already has one.
bool WriteDemoGrid(const fs::path& file, const std::string& projectName)
{
    if (!fs::exists(file))
    {
        CRUXGrid grid;
        const int fields[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        if (!grid.Create(file.string(), 1.0, 0) || !grid.AddLayer("Depth", fields))
            return false;
    }
    CRUXRegistry section(Rux::Shell::ProjectSectionName(projectName).c_str(), Rux::Shell::kFrameRegistryProduct,
                         Rux::Shell::kFrameRegistryComponent);
    Rux::Shell::sProjectFiles files;
    Rux::Shell::LoadProjectFiles(section, files, {});
    if (!files.soundingFiles.empty() && !files.soundingFiles[0].empty())
        return true;
    if (files.soundingFiles.empty())
        files.soundingFiles.resize(1);
    files.soundingFiles[0] = file.string();
    files.soundingFileFormat = 1;
    Rux::Shell::SaveProjectFiles(section, files);
    return true;
}

// An echosounder definition of the system (database block 23).
void AddEchosounderDefinition(int systemId, CDbSettingsBlocks& blocks)
{
    CEsDtmDefList definitions;
    auto def = CEsDtmDefList::NewRecord();
    def->systemId = systemId;
    // Its soundings are stored (in the database and the sounding grid), as
    // a surveyor's echosounder's are.
    def->options |= 0x1000;
    definitions.AddTail(def.release());
    blocks.Set(sEsDtmDefTraits::kBlockType, Rux::App::WriteEchosounderBlock(definitions));
}

// Where the stand-in vessel sails: the survey's approximate position and
// where its sound-velocity cast was taken.
constexpr double kDemoLatitude = 52.21, kDemoLongitude = 3.95;

// A sound-velocity cast taken at the survey area in the morning of the
// recording: 30 m of well-mixed North Sea water.
void AddDemoVelocityProfile(CHdrList& header)
{
    Rux::Svp::CVelocityProfile profile;
    profile.id = 1;
    profile.name = "Demo cast";
    profile.latitude = kDemoLatitude;
    profile.longitude = kDemoLongitude;
    profile.SetTime(1780304400.0); // 1 June 2026 09:00 UTC
    for (int depth = 0; depth <= 30; depth += 5)
    {
        Rux::Svp::CVelocityProfileItem sample(depth, 1491.8 - 0.04 * depth);
        sample.temperature = 13.5 - 0.1 * depth;
        sample.salinity = 34.6;
        sample.flags = Rux::Svp::CVelocityProfileItem::kDepthValid | Rux::Svp::CVelocityProfileItem::kVelocityValid;
        profile.AppendSample(sample);
    }
    Rux::Svp::CVelocityProfileImporter::WriteProfileToHeaderList(header, profile);
}

// The survey's computations take their reference point from the survey
// area, as the program makes it from the approximate position on the
// survey datum.
bool PlaceDemoComputations(const fs::path& database)
{
    Rux::App::CControllerDoc doc;
    Rux::App::CLegacyDatum datum;
    datum.Install(doc);
    if (!doc.OnOpenDocument(database.string(), Rux::App::sOpenOptions{Rux::App::RunModeNone, false, false}))
        return false;
    const Rux::App::sApproximatePosition area{kDemoLatitude, kDemoLongitude, 0.0, 0};
    double xyz[3] = {};
    bool placed = datum.ApproximatePositionToReference(area, xyz);
    for (int i = 0; placed && i < DocAccess::computations(doc).GetCount(); ++i)
    {
        sAdjustDef& r = DocAccess::computations(doc).GetAt(i)->Record();
        r.refX = xyz[0];
        r.refY = xyz[1];
        r.refZ = xyz[2];
        // Geocentric, in the unit the open's own reference points carry.
        r.refKind = 2;
        r.refFormat1 = 25;
        r.refFormatFlag = 1;
    }
    if (placed)
    {
        doc.ComputationLists().Store();
        placed = doc.SaveDatabase(database.string());
    }
    doc.OnCloseDocument();
    return placed;
}

// The echosounder system and its control record (the system id in word 1,
// 1 in word 2: the system is the device its driver controls), and the
// survey's sound-velocity cast.
void AddEchosounder(int systemId, CHdrList& header, CSysDefList& systems)
{
    doctest_template::AddTemplateSystem(systems, systemId, kEchosounderSystemType, 100002, "Echosounder");
    doctest_template::PutTemplateRecord(header, 231, doctest_template::TemplateBytes<int32_t>({0, systemId, 1}));
    AddDemoVelocityProfile(header);
}

// The side-scan sonar system, its device record (173, the system id in
// word 0) and a port and a starboard channel (174) at 400 kHz.
void AddSidescan(int systemId, CHdrList& header, CSysDefList& systems)
{
    doctest_template::AddTemplateSystem(systems, systemId, kSidescanSystemType, 100003, "Sidescan");
    std::vector<BYTE> device(40, 0);
    std::memcpy(device.data(), &systemId, 4);
    doctest_template::PutTemplateRecord(header, kHdrSideScanDevice, device);
    for (int32_t channel : {0, 1})
    {
        sH920n c{};
        c.systemId = systemId;
        c.channel = channel;
        c.key = 100 + channel;
        c.side = channel; // port, starboard
        c.frequency = 400.0f;
        const auto* bytes = reinterpret_cast<const BYTE*>(&c);
        doctest_template::PutTemplateRecord(header, kHdrSideScanChannel, std::vector<BYTE>(bytes, bytes + sizeof c));
    }
}

// The tide gauge system and its gauge observation (number 2 of its type) on
// the vessel's GNSS node, which the open's tide check makes a tide source.
void AddTideGauge(int systemId, CHdrList& header, CSysDefList& systems)
{
    doctest_template::AddTemplateSystem(systems, systemId, kTideGaugeSystemType, doctest_template::kGnssSerialDriver,
                                        "Tide Gauge");
    std::vector<BYTE> obs(size_t(GetHdrRecordSize(HdrId::Observation_iH52nn)), 0);
    const int32_t type = kTideGaugeObservationType, number = 2, node = 1;
    std::memcpy(&obs[0], &type, 4);
    std::memcpy(&obs[4], &number, 4);
    std::memcpy(&obs[8], "Harbour Gauge", 13);
    std::memcpy(&obs[28], &node, 4);
    std::memcpy(&obs[44], &systemId, 4);
    doctest_template::PutTemplateRecord(header, HdrId::Observation_iH52nn, obs);
}

// The dredging system (record 207: its number, the hopper bay count at 44,
// and its drag head), the drag head (a dredging-tool object, number and
// node kDemoDragHead, with an ellipsoid head model of 5 x 3 cells) and the
// doors of bays 1 and 2 (record 217: the bay at 4, the system at 8, no
// sensor).
constexpr int kDemoDragHead = 20;

void AddDredger(int systemId, CHdrList& header, CSysDefList& systems)
{
    doctest_template::AddTemplateSystem(systems, systemId, kDredgingSystemType, kAsciiLoggerDriver, "Dredger");
    const auto words = [](size_t size, std::initializer_list<std::pair<size_t, int32_t>> values) {
        std::vector<BYTE> record(size, 0);
        for (const auto& [offset, value] : values)
            std::memcpy(&record[offset], &value, sizeof value);
        return record;
    };
    std::vector<BYTE> dredging = words(552, {{0, systemId}, {44, 3}});
    doctest_template::sTemplateDredgeHead head;
    head.objectNumber = kDemoDragHead;
    head.nodeNumber = kDemoDragHead;
    head.name = "Drag Head";
    head.model.Generate(2, 3.0, 2.0, 0.4, 5, 3, 0);
    head.model.Description = "Drag Head";
    doctest_template::AddTemplateDredgeHeads(header, dredging, {head});
    doctest_template::PutTemplateRecord(header, 207, dredging);
    for (int32_t bay : {1, 2})
        doctest_template::PutTemplateRecord(header, 217, words(200, {{4, bay}, {8, systemId}}));
}

// The eventing system with its definition file and its event record (the
// system's number behind the event format), which makes its event observation.
void AddEventing(int systemId, CHdrList& header, CSysDefList& systems)
{
    doctest_template::AddTemplateSystem(systems, systemId, kEventingSystemType, kAsciiLoggerDriver, "Events");
    std::strncpy(systems.FindById(systemId)->path1, "DemoEvents.xml", sizeof(sSysDef::path1) - 1);
    sHdrNumberedSystemRecord events{};
    events.number = systemId;
    const auto* bytes = reinterpret_cast<const BYTE*>(&events);
    doctest_template::PutTemplateRecord(header, HdrId::Eventing_iQ8602,
                                        std::vector<BYTE>(bytes, bytes + sizeof events));
}

// Tug k (object and variable node 1 + k, the node id 40001 + k) with its roller node.
void AddTug(CHdrList& header, int k)
{
    const int32_t number = 1 + k;
    char name[36];
    std::snprintf(name, sizeof name, "Tug %d", k);
    std::vector<BYTE> object(size_t(GetHdrRecordSize(HdrId::Object_iH021n)), 0);
    std::memcpy(&object[4], name, std::strlen(name));
    std::memcpy(&object[40], &number, 4);
    doctest_template::PutTemplateRecord(header, HdrId::Object_iH021n, object);
    std::vector<BYTE> node(size_t(GetHdrRecordSize(HdrId::VariableNode_iH51n0)), 0);
    std::memcpy(&node[4], &number, 4);
    std::memcpy(&node[8], "Roller", 6);
    std::memcpy(&node[28], &number, 4);
    doctest_template::PutTemplateRecord(header, HdrId::VariableNode_iH51n0, node);
}

// The anchor handling of the rig and its tugs in the program's settings of
// the project. The tugs follow the priority list.
void WriteDemoAnchorSetup(const std::string& program, const std::string& projectName, int tugs)
{
    CRUXRegistry settings(program.c_str(), Rux::Shell::kFrameRegistryProduct, Rux::Shell::kFrameRegistryComponent);
    CAnchors setup;
    setup.SetOperationType(1);
    setup.Rig.object_id = 1;
    setup.Rig.computation_id = 1;
    CAnchors::sVesselWrap winch;
    winch.object_id = 1;
    winch.computation_id = 1;
    winch.node_id = 40001;
    setup.winches.push_back(winch);
    for (int k = 1; k <= tugs; ++k)
    {
        CAnchors::sVesselWrap tug;
        tug.object_id = 1 + k;
        tug.node_id = 40001 + k;
        setup.tugs.push_back(tug);
    }
    setup.SaveToRegistry(settings, projectName.c_str());
}

// The systems, observations and settings blocks of --module-data (above).
constexpr int kAdcpSystemType = 45;
constexpr int kAdcpSpeedObservationType = 113;
constexpr int kOutputSystemType = 15;
constexpr int kHdrWaterColumn = 240; // the system id in word 1
constexpr int kHdrAdcp = 262;        // the system id in word 1, the transducer's node in word 3
constexpr uint32_t kHeightDefinitionsBlock = 31;
constexpr uint32_t kAdcpDefinitionsBlock = 41;

void AddModuleData(int adcp, int echosounder, CHdrList& header, CSysDefList& systems, CDbSettingsBlocks& blocks)
{
    doctest_template::AddTemplateSystem(systems, adcp, kAdcpSystemType, kAsciiLoggerDriver, "ADCP");
    doctest_template::PutTemplateRecord(header, kHdrAdcp, doctest_template::TemplateBytes<int32_t>({0, adcp, 0, 1}));
    doctest_template::AddTemplateSystem(systems, adcp + 1, kOutputSystemType, kAsciiLoggerDriver, "Position Output");
    // On the GNSS receiver: online, water-column data are read only from a
    // driver with driver-specific settings.
    doctest_template::PutTemplateRecord(header, kHdrWaterColumn, doctest_template::TemplateBytes<int32_t>({0, 1}));
    std::vector<BYTE> heights;
    for (int32_t system : {1, echosounder})
    {
        if (system == 0)
            continue;
        sHeightDef h{};
        h.recordSize = sizeof h;
        h.version = 1;
        h.systemId = system;
        const auto* b = reinterpret_cast<const BYTE*>(&h);
        heights.insert(heights.end(), b, b + sizeof h);
    }
    blocks.Set(kHeightDefinitionsBlock, heights);
}

// The cell filters of the ADCP's speed observation, stored once the survey
// has given the observation its id.
bool StoreAdcpSettings(const std::string& database)
{
    Rux::App::CControllerDoc doc;
    if (!doc.OnOpenDocument(database, Rux::App::sOpenOptions{Rux::App::RunModeNone, false, false}))
        return false;
    Rux::Adcp::AdcpSettingsMap settings;
    for (const sObsDef* o : DocAccess::observations(doc))
    {
        if (o->type != kAdcpSpeedObservationType)
            continue;
        auto record = Rux::Adcp::sAdcpSettingsRecord::make(o->id);
        record.set_filter_flags(Rux::Adcp::kAdcpRejectBySpeed | Rux::Adcp::kAdcpRejectByDepth);
        record.set_speed_max(2.5);
        record.set_depth_max(40.0);
        settings[o->id] = record;
    }
    std::vector<char> stream;
    Rux::ByteVectorArchive archive(stream);
    Rux::Adcp::CAdcpSettingsSerializer::serialize_to(archive, settings);
    DocAccess::settingsBlocks(doc).Set(kAdcpDefinitionsBlock, std::vector<BYTE>(stream.begin(), stream.end()));
    // The document stores its own settings with the template when it saves:
    // they are what the block now holds.
    DocAccess::adcpSettings(doc) = settings;
    const bool saved = !settings.empty() && doc.SaveDatabase(database);
    doc.OnCloseDocument();
    return saved;
}

// Water-column data are stored in the project's sessions.
void StoreWaterColumnData(const std::string& projectName)
{
    Rux::Shell::CLineProjectReader reader;
    for (const bool online : {true, false})
    {
        CSession session;
        session.SetLineDatabaseReader(&reader);
        if (!Rux::Shell::LoadProjectSession(session, projectName, "", online))
            continue;
        session.OptionFlags |= CSession::OptionWaterColumn;
        Rux::Shell::SaveProjectSession(session, projectName, "", online);
    }
}

constexpr const char* kDemoUsage =
    "usage: rux-demo-project --out DIR --schema DIR [--echosounder ID] [--multibeam ID] [--sidescan ID] "
    "[--anchors N] [--tugs N [--program NAME]] [--closure ID] [--tide-gauge ID] [--quality-report KIND] "
    "[--dredger ID] [--module-data ID] [--eventing ID]\n";

int DemoUsage()
{
    std::cerr << kDemoUsage;
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::string out, schema;
    int echosounder = 0, sidescan = 0, anchors = 0, closure = 0, tideGauge = 0, qualityReport = -1, dredger = 0,
        tugs = 0, moduleData = 0, eventing = 0;
    std::string program = "Controller";
    bool multibeam = false;
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::cout << kDemoUsage
                  << "\nWrites the demonstration (project, survey database, installation and machine folder) "
                     "under DIR.\n";
        return 0;
    }
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i];
        if (key == "--out")
            out = argv[i + 1];
        else if (key == "--schema")
            schema = argv[i + 1];
        else if (key == "--anchors")
            anchors = std::clamp(std::atoi(argv[i + 1]), 0, 200);
        else if (key == "--tugs")
            tugs = std::clamp(std::atoi(argv[i + 1]), 0, 9);
        else if (key == "--program")
            program = argv[i + 1];
        else if (key == "--sidescan")
        {
            sidescan = std::atoi(argv[i + 1]);
            if (sidescan <= 1)
                return DemoUsage();
        }
        else if (key == "--closure")
        {
            closure = std::atoi(argv[i + 1]);
            if (closure <= 1)
                return DemoUsage();
        }
        else if (key == "--dredger")
        {
            dredger = std::atoi(argv[i + 1]);
            if (dredger <= 1)
                return DemoUsage();
        }
        else if (key == "--tide-gauge")
        {
            tideGauge = std::atoi(argv[i + 1]);
            if (tideGauge <= 1)
                return DemoUsage();
        }
        else if (key == "--eventing")
        {
            eventing = std::atoi(argv[i + 1]);
            if (eventing <= 1)
                return DemoUsage();
        }
        else if (key == "--module-data")
        {
            moduleData = std::atoi(argv[i + 1]);
            if (moduleData <= 1)
                return DemoUsage();
        }
        else if (key == "--quality-report")
        {
            qualityReport = std::atoi(argv[i + 1]);
            if (qualityReport < 0 || qualityReport > 3)
                return DemoUsage();
        }
        else if (key == "--echosounder" || key == "--multibeam")
        {
            multibeam = multibeam || key == "--multibeam";
            // System 1 is the GNSS receiver.
            echosounder = std::atoi(argv[i + 1]);
            if (echosounder <= 1)
                return DemoUsage();
        }
        else
            return DemoUsage();
    }
    const auto clash = [](int a, int b) { return a && a == b; };
    if (out.empty() || schema.empty() || program.empty() || argc % 2 == 0 || clash(sidescan, echosounder) ||
        clash(dredger, echosounder) || clash(dredger, sidescan) || clash(dredger, closure))
        return DemoUsage();
    for (int other : {echosounder, sidescan, closure, dredger})
        if (clash(tideGauge, other))
            return DemoUsage();
    for (int other : {echosounder, sidescan, closure, dredger, tideGauge})
        if (clash(eventing, other))
            return DemoUsage();
    for (int other : {echosounder, sidescan, closure, dredger, tideGauge, eventing})
        if (clash(moduleData, other) || clash(moduleData + 1, other))
            return DemoUsage();
    try
    {
        const fs::path root(out);
        fs::create_directories(root / "install/Drivers");
        fs::create_directories(root / "machine");
        fs::create_directories(root / "project/Database");
        fs::create_directories(root / "project/LineData");
        // A project keeps its session history in its VRX export folder, which
        // the program finds but never makes (a project made by the suite has
        // it); without it every surveyed or replayed pass is left out of the
        // history file.
        fs::create_directories(root / "project/Export/VRX");
        // Likewise its support folder, where the dredging materials are kept.
        fs::create_directories(root / "project/Support");
        if (dredger && !fs::exists(root / "project/Support/DredgingMaterials.xml"))
        {
            Rux::Dredging::CMaterialCollection materials;
            Rux::Dredging::CMaterial sand("Sand");
            sand.StoneDiameter = 0.0002;
            sand.SolidDensity = 2.65;
            sand.InSituDensity = 1.9;
            materials.AddOrReplace(sand);
            if (!Rux::Dredging::CMaterialCollectionXml(&materials)
                     .Write((root / "project/Support/DredgingMaterials.xml").string().c_str()))
            {
                std::fprintf(stderr, "rux-demo-project: the dredging materials could not be written\n");
                return 1;
            }
        }
        fs::copy(schema, root / "install/Drivers/Schema",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::string catalogue = kDemoCatalogue;
        if (echosounder)
        {
            catalogue.replace(catalogue.rfind("\n]}"), std::string::npos, kEchosounderDriver);
            Rux::OutFile(root / "install/Drivers/Schema/30-device-control.json") << kDeviceControlSchema;
        }
        if (sidescan)
            catalogue.replace(catalogue.rfind("\n]}"), std::string::npos, kSidescanDriver);
        Rux::OutFile(root / "install/Drivers/drivers.io.json") << catalogue;
        if (multibeam && !fs::exists(root / "install/MultibeamModule"))
            Rux::OutFile(root / "install/MultibeamModule") << "";
        for (const char* program : {"Gnss.exe", "Logger.exe", "Echo.exe", "Sonar.exe"})
            if (!fs::exists(root / "install" / program))
                Rux::OutFile(root / "install" / program) << "";
        // The attribute definitions of line-database projects, from the build's
        // share folder; this tool reads and writes the demo's projects with them too.
        {
            const fs::path shipped =
                fs::path(Rux::platform::GetExecutablePath()).parent_path() / "../share/rux/Varnoskel.adf";
            std::error_code ec;
            fs::copy_file(shipped, root / "install/Varnoskel.adf", fs::copy_options::overwrite_existing, ec);
            ::setenv("RUX_INSTALL_DIR", fs::absolute(root / "install").c_str(), 1);
            // The EPSG dataset the build makes from PROJ's database, in the installation's
            // setup folder where the geodetic library looks for it: linked, as it is only read
            // and is some megabytes.
            const fs::path made = (fs::path(Rux::platform::GetExecutablePath()).parent_path() / "../share/rux/Setup" /
                                   Rux::geo2::epsg_dataset_file_name)
                                      .lexically_normal();
            const fs::path linked = root / "install/Setup" / Rux::geo2::epsg_dataset_file_name;
            if (fs::exists(made, ec))
            {
                fs::create_directories(linked.parent_path(), ec);
                fs::remove(linked, ec);
                fs::create_symlink(made, linked, ec);
            }
        }
        if (!demo_drivers::WriteDemoDriverDefinitions(root / "install"))
        {
            std::cerr << "rux-demo-project: cannot write the driver definitions\n";
            return 1;
        }
        const fs::path database = root / "project/Database/Demo.db";
        doctest_template::sTemplateOptions survey;
        survey.extra = [echosounder, multibeam, sidescan, anchors, tugs, closure,
                        dredger](CHdrList& header, CSysDefList& systems, CDbSettingsBlocks& blocks) {
            wgs84_template::AddWgs84Utm31(header);
            for (int k = 1; k <= tugs; ++k)
                AddTug(header, k);
            // Racked on the vessel (object 1), each from its GNSS node
            // (variable node 1, id 40001), the vessel positioned by the
            // computation of the receiver (1).
            if (anchors > 0)
                blocks.Set(kDbBlockAnchorDefs,
                           doctest_template::AnchorDefinitionBlock(anchors, 1, 1, 40001, Rux::Anchor::RACKED));
            if (sidescan)
                AddSidescan(sidescan, header, systems);
            if (closure)
                doctest_template::AddTemplateSystem(systems, closure, kClosureOutputSystemType, kAsciiLoggerDriver,
                                                    "Closure Output");
            if (dredger)
                AddDredger(dredger, header, systems);
            if (!echosounder)
                return;
            AddEchosounder(echosounder, header, systems);
            if (multibeam)
                AddEchosounderDefinition(echosounder, blocks);
        };
        if (eventing)
            survey.extra = [base = survey.extra, eventing](CHdrList& header, CSysDefList& systems,
                                                           CDbSettingsBlocks& blocks) {
                base(header, systems, blocks);
                AddEventing(eventing, header, systems);
            };
        if (tideGauge)
            survey.extra = [base = survey.extra, tideGauge](CHdrList& header, CSysDefList& systems,
                                                            CDbSettingsBlocks& blocks) {
                base(header, systems, blocks);
                AddTideGauge(tideGauge, header, systems);
            };
        if (moduleData)
            survey.extra = [base = survey.extra, moduleData, echosounder](CHdrList& header, CSysDefList& systems,
                                                                          CDbSettingsBlocks& blocks) {
                base(header, systems, blocks);
                AddModuleData(moduleData, echosounder, header, systems, blocks);
            };
        const bool newSurvey = !fs::exists(database);
        // The approximate position a new computation starts from (the
        // survey's own is made from it when the survey is written).
        {
            CRUXRegistry document(Rux::App::kDocRegistryProduct, Rux::App::kDocRegistryComponent);
            document.WriteDouble("Lat Approximate Position", kDemoLatitude);
            document.WriteDouble("Lon Approximate Position", kDemoLongitude);
        }
        if (newSurvey && (!demo_survey::WriteDemoSurvey(database.string(), survey) ||
                          (moduleData && !StoreAdcpSettings(database.string())) || !PlaceDemoComputations(database)))
        {
            std::cerr << "rux-demo-project: cannot write " << database << "\n";
            return 1;
        }
        const fs::path lineFile = fs::absolute(root / "project/LineData/Demo.pro");
        // The planned lines as a line-database project, replacing the text file
        // of that name an older demonstration wrote.
        if (!fs::exists(lineFile) || !IsLineProject(lineFile))
        {
            if (!Rux::Shell::WriteLineProject(lineFile.string(), DemoLines()))
            {
                std::cerr << "rux-demo-project: cannot write " << lineFile << "\n";
                return 1;
            }
        }
        sHdrLineNameRecord recordedLine{};
        if (!FirstPlannedLine(lineFile, recordedLine))
        {
            std::cerr << "rux-demo-project: cannot read the first line of " << lineFile << "\n";
            return 1;
        }
        const fs::path recording = root / "project/Database/Demo_Line1_0001.db";
        doctest_template::sTemplateOptions recorded;
        recorded.extra = [recordedLine](CHdrList& header, CSysDefList&, CDbSettingsBlocks&) {
            AddRecordingIdentity(header, recordedLine);
        };
        if (moduleData)
            recorded.extra = [moduleData, echosounder, multibeam, recordedLine](CHdrList& header, CSysDefList& systems,
                                                                                CDbSettingsBlocks& blocks) {
                AddRecordingIdentity(header, recordedLine);
                if (echosounder)
                    AddEchosounder(echosounder, header, systems);
                if (multibeam)
                    AddEchosounderDefinition(echosounder, blocks);
                AddModuleData(moduleData, echosounder, header, systems, blocks);
            };
        if (!fs::exists(recording) && (!demo_survey::WriteDemoSurvey(recording.string(), recorded) ||
                                       (moduleData && !StoreAdcpSettings(recording.string())) ||
                                       !PlaceDemoComputations(recording) || !AddRecordedEpochs(recording)))
        {
            std::cerr << "rux-demo-project: cannot write " << recording << "\n";
            return 1;
        }
        const fs::path geometryFile = fs::absolute(
            root / (std::string("project/LineData/Demo.") + Rux::ylm::file_extension(Rux::ylm::kind_line_planning)));
        if (!fs::exists(geometryFile) || HoldsTheSurveyLines(geometryFile))
        {
            CYlmFile planned;
            const int32_t layer = planned.AddLayer("DEMO", Rux::color{0.0f, 1.0f, 1.0f, 1.0f});
            for (const CSurveyLine& line : DemoCrossLines())
                planned.AddLine(layer, line);
            if (!planned.WriteAs(geometryFile.string()))
            {
                std::cerr << "rux-demo-project: cannot write " << geometryFile << "\n";
                return 1;
            }
        }
        const fs::path projectSettings = fs::absolute(root / "project/Project.rps");
        if (!WriteDemoProjectSettings(projectSettings, qualityReport))
        {
            std::cerr << "rux-demo-project: cannot write " << projectSettings << "\n";
            return 1;
        }
        // The program names a project's settings by its folder.
        if (!WriteDemoSessions({lineFile, geometryFile}, fs::absolute(root / "project").filename().string()))
        {
            std::cerr << "rux-demo-project: cannot read the lines of " << lineFile << " and " << geometryFile << "\n";
            return 1;
        }
        if (moduleData)
        {
            StoreWaterColumnData(fs::absolute(root / "project").filename().string());
            CRUXRegistry settings(program.c_str(), Rux::Shell::kFrameRegistryProduct,
                                  Rux::Shell::kFrameRegistryComponent);
            settings.WriteInt("Enable Freeze Windows", 1);
        }
        if (tugs > 0 && newSurvey)
            WriteDemoAnchorSetup(program, fs::absolute(root / "project").filename().string(), tugs);
        const fs::path grid = fs::absolute(root / "project/GridData/Demo.grd");
        fs::create_directories(grid.parent_path());
        if (!WriteDemoGrid(grid, fs::absolute(root / "project").filename().string()))
        {
            std::cerr << "rux-demo-project: cannot write " << grid << "\n";
            return 1;
        }
        std::cout << database.string() << "\n";
        return 0;
    }
    catch (const std::exception& e)
    {
        std::cerr << "rux-demo-project: " << e.what() << "\n";
        return 1;
    }
}
