// Test harness: opens a survey database as the controller document does and
// prints the document's state as JSON, so the document can be checked without
// windows; and runs the worker headless over a chain of stand-in modules,
// writing what it did as JSON lines. Not part of the product.
//
//   rux-ctl doc-info --mode Online|Replay|None --database FILE
//           [--project-settings FILE (the velocity profiles are kept beside it)] [--auto-add-logger] [--yes-to-all]
//           [--recording-names [--line NAME] [--dtm-type N]] [--svp-folder DIR [--svp-format N]]
//   rux-ctl make-template --out FILE [--build N] [--highest-system-id N] [--profile-systems] [--anchors N]
//           [--geodetic ed50-utm31]
//   rux-ctl run --mode Online|Replay [--database FILE] [--play] [--speed S] [--until-eof] [--seconds N]
//           [--epochs N] [--step-ms N] [--trace FILE] [--batch --database FILE ...] [--surface FILE]
//           [--answer Yes|No|Cancel]
//
// run: without --database the survey is a small built-in one (four systems,
// one computation); with it, the database is opened as doc-info opens it,
// and in replay it is the processing run's batch of one; with --batch the
// databases given are a batch run in that order (two at least), as the
// program's batch mode opens them. --surface makes the main grid the dynamic
// surface FILE, as the project's storage settings name it. Every module and
// driver is the stand-in module program; in replay the stand-in replay driver
// plays the recorded database's heartbeats (none for a database that holds
// only its template, unless --epochs is given), else --epochs epochs
// recorded --step-ms apart, one per trigger. --play gives the document's play command
// (its checks first) once the worker runs, at --speed (recorded seconds per
// second; 0 as fast as possible); a refused play ends the run. Every question
// is answered with --answer where the box has that button, else with its
// default; the summary lists the boxes shown. The run ends at the end of the replayed
// data with --until-eof, else after --seconds (default 10). The trace holds
// one line per state entered, per module command and per cycle, then the
// exit commands, the geodetic parameter record each module read from its
// settings ("module", "read" and "geodetic" as hex), and a summary line (the
// achieved speed is measured from the first heartbeat cycle once the pacing
// has its minimum of epochs).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <json/json.h>

#include "Core/app/BatchDatabases.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/ProgramOpenServices.h"
#include "Core/app/LegacyDatum.h"
#include "Core/session/ProjectSettings.h"
#include "Core/app/tests/doc_template.h"
#include "Core/worker/WorkerThread.h"
#include "libraries/database/CrsWktHook.h"
#include "libraries/database/HdrBlob.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geodesy/transform/HeaderGeodeticChecks.h"
#include "libraries/util/RegularFile.h"
#include "platform/win32/Process.h"
#include "Core/app/tests/chain_fixture.h"
#include "Core/app/tools/rux_ctl_geodesy.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/FileStream.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace
{
int RuxCtlUsage(std::ostream& out = std::cerr, int code = 2)
{
    out << "usage: rux-ctl doc-info --mode Online|Replay|None --database FILE [--project-settings FILE]\n"
           "                        [--auto-add-logger] [--yes-to-all] [--start-up]\n"
           "                        [--recording-names [--line NAME] [--dtm-type N]]\n"
           "                        [--svp-folder DIR [--svp-format N]]\n"
           "       rux-ctl make-template --out FILE [--build N] [--highest-system-id N] [--profile-systems] [--anchors "
           "N]\n"
           "                             [--geodetic ed50-utm31]\n"
           "       rux-ctl run --mode Online|Replay [--database FILE] [--play] [--speed S] [--until-eof]\n"
           "                   [--seconds N] [--epochs N] [--step-ms N] [--trace FILE]\n"
           "                   [--batch --database FILE ...] [--surface FILE] [--answer Yes|No|Cancel]\n"
           "       rux-ctl --help\n";
    return code;
}

bool ParseRuxCtlInt(const std::string& text, int& value)
{
    try
    {
        size_t used = 0;
        value = std::stoi(text, &used);
        return used == text.size();
    }
    catch (...)
    {
        return false;
    }
}

Json::Value DocStateJson(const Rux::App::CControllerDoc& doc, bool opened)
{
    Json::Value out;
    out["opened"] = opened;
    out["runMode"] = doc.RunState().GetRunMode();
    out["title"] = doc.Title().GetTitle();
    out["readOnly"] = doc.Database().IsReadOnly();
    out["database"] = doc.Database().GetDatabasePath();
    {
        std::string wkt;
        int blobId = -1;
        doc.Template().header.GetCrsWkt(wkt, blobId);
        out["crsWkt"] = wkt;
        out["crsWktRecords"] = doc.Template().header.CountRecords(kWktRecordId);
    }
    out["storageDatabase"] = doc.Storage().GetStoragePath();
    out["dtmFile"] = doc.Recording().GetDtmPath();
    out["multibeamVariant"] = doc.EchosounderLists().MultibeamVariant();
    out["echosounderDefinitions"] = doc.EchosounderLists().EchosounderDefinitions().GetCount();
    out["genericLoggerPresent"] = doc.DriverSetup().IsGenericLoggerPresent();
    Json::Value loggerFiles(Json::arrayValue);
    for (const std::string& path : doc.DriverSetup().LoggerOutputTemplates())
        loggerFiles.append(path);
    out["loggerOutputFiles"] = loggerFiles;
    Json::Value systems(Json::arrayValue);
    for (const sSysDef* s : doc.Template().systems)
    {
        Json::Value j;
        j["id"] = s->id;
        j["type"] = s->type;
        j["driver"] = s->driverCode;
        j["name"] = std::string(s->name, strnlen(s->name, sizeof(s->name)));
        systems.append(j);
    }
    out["systems"] = systems;
    Json::Value objects(Json::arrayValue);
    for (const sObjDef* o : doc.Template().objects)
        objects.append(std::string(o->name, strnlen(o->name, sizeof(o->name))));
    out["objects"] = objects;
    out["observations"] = doc.Template().observations.GetCount();
    Json::Value computations(Json::arrayValue);
    for (int i = 0; i < doc.Template().computations.GetCount(); ++i)
    {
        const CAdjustDef* c = doc.Template().computations.GetAt(i);
        Json::Value j;
        j["id"] = c->GetId();
        j["name"] = c->GetName().GetString();
        Json::Value active(Json::arrayValue);
        for (const sAdjObsEntry* e : c->Entries())
            if (IsEntryActive(e) && e->obs)
                active.append(e->obs->id);
        j["activeObservations"] = active;
        std::string heightText;
        uint32_t heightFlags = 0;
        Rux::App::CComputationSetup::CheckComputationHeights(*c, &doc.Template().header, &doc.Template().objects,
                                                             &doc.Template().observations, &doc.Template().nodes,
                                                             heightText, heightFlags);
        j["heightCheckFlags"] = heightFlags;
        computations.append(j);
    }
    out["computations"] = computations;
    Json::Value filters(Json::arrayValue);
    for (const sFiltDef* f : doc.ComputationLists().PositionFilters())
    {
        Json::Value j;
        j["computation"] = f->computationId;
        j["object"] = f->objectId;
        filters.append(j);
    }
    out["positionFilters"] = filters;
    out["observationFilters"] = doc.ComputationLists().ObservationFilters().GetCount();
    Json::Value heights(Json::arrayValue);
    for (const sHeightDef* h : doc.ComputationLists().Heights())
    {
        Json::Value j;
        j["system"] = h->systemId;
        j["enabled"] = h->enabled;
        heights.append(j);
    }
    out["heights"] = heights;
    Json::Value outputDefinitions(Json::arrayValue);
    for (int i = 0; i < doc.ComputationLists().Outputs().GetSize(); ++i)
    {
        Json::Value j;
        j["system"] = doc.ComputationLists().Outputs()[i].m_nSystemId;
        j["computation"] = doc.ComputationLists().Outputs()[i].m_nAdjustmentId;
        j["node"] = doc.ComputationLists().Outputs()[i].m_nNodeId;
        outputDefinitions.append(j);
    }
    out["outputDefinitions"] = outputDefinitions;
    out["computationsAutoBuilt"] = doc.ComputationSet().ComputationsAutoBuilt();
    out["activeComputations"] = doc.ComputationSet().ActiveComputations();
    const CFixDef& fix = doc.Session().FixDef;
    Json::Value fixJson;
    fixJson["mode"] = fix.m_nMode;
    fixJson["interval"] = fix.m_dInterval;
    fixJson["solFix"] = fix.m_nSOLFix;
    fixJson["increment"] = fix.m_nIncrement;
    fixJson["flags"] = fix.m_nFlags;
    out["fixDefinition"] = fixJson;
    Json::Value templates(Json::arrayValue);
    for (const auto& e : doc.Marine().EventTemplates().entries)
    {
        Json::Value j;
        j["system"] = e->systemId;
        j["name"] = e->systemName;
        j["userInterface"] = e->userInterface;
        j["events"] = Json::UInt64(e->events.GetCount());
        j["observation"] = e->observationId;
        j["file"] = e->file;
        Json::Value list(Json::arrayValue);
        for (const Rux::Event::Template& t : e->templates.Templates)
        {
            Json::Value tj;
            tj["id"] = t.ID.EventID;
            tj["class"] = t.ID.ClassID;
            tj["code"] = t.ID.Code.GetString();
            tj["description"] = t.ID.Description.GetString();
            tj["properties"] = t.Properties.GetCount();
            list.append(tj);
        }
        j["templates"] = list;
        j["classes"] = Json::UInt64(e->templateClasses.Classes.size());
        Json::Value fire(Json::arrayValue);
        for (const Rux::Event::CFireDef& f : e->fireDefs.FireDefs)
        {
            Json::Value fj;
            fj["event"] = f.EventID;
            fj["type"] = f.FireType;
            fj["enabled"] = f.Enabled;
            fire.append(fj);
        }
        j["fireDefinitions"] = fire;
        templates.append(j);
    }
    Json::Value eventTemplates;
    eventTemplates["built"] = doc.Marine().EventTemplates().built;
    eventTemplates["selected"] = doc.Marine().EventTemplates().selected;
    eventTemplates["entries"] = templates;
    out["eventTemplates"] = eventTemplates;
    Json::Value monitored(Json::arrayValue);
    for (const auto& [id, record] : doc.MonitoredObservations())
        monitored.append(id);
    out["monitoredObservations"] = monitored;
    out["anchorDefinitions"] = doc.Settings().Operations().anchorDefinitions.GetCount();
    out["anchors"] = doc.AnchorHandling().Anchors().anchor_defs.GetCount(); // in the anchor-handling setup
    out["dredgeHeads"] = Json::UInt64(doc.Settings().Operations().dredgeHeadPairs.size());
    Json::Value heads(Json::arrayValue);
    for (const Rux::App::sDredgeHeadModel& head : doc.Settings().Operations().dredgeHeadPairs)
    {
        const Rux::Dredging::CDredgeHeadModel& model = head.pair.Model();
        Json::Value h;
        h["object"] = head.pair.ObjectNumber;
        h["node"] = head.nodeId;
        h["description"] = model.Description.str();
        h["rows"] = model.Matrix.GetRowCount();
        h["columns"] = model.Matrix.GetColumnCount();
        h["usedCells"] = model.Matrix.GetUsedCellCount();
        h["volume"] = model.GetVolume(100.0);
        heads.append(h);
    }
    out["dredgeHeadPairs"] = heads;
    out["dredgingPresent"] = doc.EchosounderLists().Echosounders().dredgingPresent;
    out["multibeamPresent"] = doc.EchosounderLists().Echosounders().multibeamPresent;
    Json::Value velocity;
    velocity["profiles"] = Json::UInt64(doc.Profiles().SoundVelocity().profiles.profiles.size());
    velocity["selected"] = doc.Profiles().SoundVelocity().profiles.selected;
    velocity["systemId"] = doc.Profiles().SoundVelocity().settings.systemId;
    velocity["readMode"] = doc.Profiles().SoundVelocity().settings.readMode;
    velocity["profileFile"] = doc.Profiles().VelocityProfileFile();
    out["soundVelocity"] = velocity;
    Json::Value displays;
    displays["retrieveMode"] = doc.Displays().State().retrieveMode;
    displays["saveStateOnExit"] = doc.Displays().State().saveStateOnExit;
    displays["enableSticky"] = doc.Displays().State().enableSticky;
    displays["currentSet"] = doc.Displays().State().current.m_name.GetString();
    out["displaySets"] = displays;
    Json::Value operations;
    operations["showSessionFlag"] = doc.Settings().Operations().showSessionFlag;
    operations["doNotTellAgainFlag"] = doc.Settings().Operations().doNotTellAgainFlag;
    operations["gridImportMode"] = doc.Settings().Operations().gridImport.mode;
    out["operations"] = operations;
    out["leapSeconds"] = doc.Template().header.GetLeapSeconds();
    out["pelgraLocation"] = doc.Commands().PelgraLocation();
    Json::Value events;
    events["cycle"] = doc.RunState().CycleEventName();
    events["cycleReady"] = doc.RunState().CycleReadyEventName();
    events["key"] = doc.RunState().KeyEventName();
    out["events"] = events;
    Json::Value timeouts;
    timeouts["init"] = doc.Settings().Timeouts().init;
    timeouts["exit"] = doc.Settings().Timeouts().exit;
    timeouts["ordinary"] = doc.Settings().Timeouts().ordinary;
    timeouts["trigger"] = doc.Settings().Timeouts().trigger;
    timeouts["displayStart"] = doc.Settings().Timeouts().displayStart;
    out["timeouts"] = timeouts;
    return out;
}

// The datum front end's state: the engine's datums and projection, and the
// geodetic parameter record as hex.
Json::Value DatumJson(const Rux::App::CLegacyDatum& datum)
{
    const CDatumTrafo& engine = datum.Engine();
    const sDatumTrafoDef& def = datum.Definition();
    auto text = [](const char* p, size_t n) { return std::string(p, strnlen(p, n)); };
    Json::Value out;
    out["state"] = engine.GetDefinitionState();
    Json::Value datums(Json::arrayValue);
    for (int slot : {engine.PrimarySlot(), engine.SecondarySlot()})
        if (engine.GetDefinitionState() > 0)
            datums.append(text(def.datums[slot].datumName, sizeof def.datums[slot].datumName));
    out["datums"] = datums;
    out["projectionType"] = def.projectionType;
    out["projection"] = text(def.projectionName, sizeof def.projectionName);
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&def);
    for (size_t i = 0; i < sizeof def; ++i)
    {
        hex += kHex[bytes[i] >> 4];
        hex += kHex[bytes[i] & 15];
    }
    out["record"] = hex;
    return out;
}

int RuxCtlDocInfo(const std::vector<std::string>& args)
{
    Rux::App::sOpenOptions options;
    std::string database;
    int mode = -1;
    bool recordingNames = false;
    std::string line;
    int dtmType = 0;
    std::string projectSettings;
    bool startUp = false;
    Rux::App::sSvpMonitorSettings svpMonitor; // the monitored profile folder, as the main frame keeps it
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--mode" && hasValue)
        {
            const std::string m = args[++i];
            mode = m == "Online"   ? Rux::App::RunModeOnline
                   : m == "Replay" ? Rux::App::RunModeReplay
                   : m == "None"   ? Rux::App::RunModeNone
                                   : -1;
            if (mode < 0)
                return RuxCtlUsage();
        }
        else if (a == "--database" && hasValue)
        {
            database = args[++i];
        }
        else if (a == "--project-settings" && hasValue)
        {
            projectSettings = args[++i]; // the velocity profiles are kept beside it
        }
        else if (a == "--auto-add-logger")
        {
            options.autoAddGenericLogger = true;
        }
        else if (a == "--svp-folder" && hasValue)
        {
            svpMonitor.folder = args[++i];
        }
        else if (a == "--svp-format" && hasValue)
        {
            svpMonitor.format = std::atoi(args[++i].c_str());
        }
        else if (a == "--recording-names")
        {
            recordingNames = true;
        }
        else if (a == "--line" && hasValue)
        {
            line = args[++i];
        }
        else if (a == "--dtm-type" && hasValue)
        {
            if (!ParseRuxCtlInt(args[++i], dtmType))
                return RuxCtlUsage();
        }
        else if (a == "--yes-to-all")
        {
            options.upgradeYesToAll = true;
        }
        else if (a == "--start-up")
        {
            startUp = true; // the Controller's start-up steps around the open
        }
        else
        {
            return RuxCtlUsage();
        }
    }
    if (mode < 0 || database.empty())
        return RuxCtlUsage();
    options.templateRunMode = mode;
    Rux::App::CLegacyDatum datum; // outlives the document
    Rux::App::CControllerDoc doc;
    Rux::App::CProgramOpenServices openServices(doc);
    doc.Services().SetOpenServices(&openServices);
    datum.Install(doc, &openServices);
    doc.Title().SetApplicationName("Controller");
    doc.Settings().SetProjectSettingsPath(projectSettings);
    doc.Profiles().SetSoundVelocitySettings(doc.Profiles().SoundVelocity().settings, svpMonitor);
    // As the Controller starts: the project first, the driver catalogue before
    // the open, and online the driver check with the logger's templates after it.
    // A project settings file that cannot be read ends the start as the
    // Controller's does, saying which file and why; one that is no regular
    // file is not opened (a FIFO would hold the read).
    if (startUp && !projectSettings.empty())
    {
        std::string problem = Rux::RegularFileProblem(projectSettings);
        if (problem.empty() && CProjectSettings::Instance().LoadProjectFile(projectSettings.c_str()) != 1)
            problem = "it is damaged or is no project settings file";
        if (!problem.empty())
        {
            std::cerr << "rux-ctl: the project settings file " << projectSettings << " cannot be read: " << problem
                      << "\n";
            return 1;
        }
    }
    if (startUp)
        doc.DriverSetup().LoadDriverCatalogue();
    bool opened = doc.OnOpenDocument(database, options);
    // The application sets the run mode after the open.
    if (opened)
        doc.SetRunMode(mode);
    if (opened && startUp && mode == Rux::App::RunModeOnline)
    {
        opened = doc.DriverSetup().CheckSystemDrivers();
        if (opened && doc.DriverSetup().IsGenericLoggerPresent())
            doc.DriverSetup().LoadLoggerOutputTemplates();
    }
    if (opened && recordingNames)
    {
        doc.Recording().SetNameSourceLine(line);
        doc.Recording().SetDtmStorage(dtmType, doc.Recording().DtmNamingMode());
        doc.Recording().SettleRecordingFileNames(false);
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    Json::Value state = DocStateJson(doc, opened);
    state["datum"] = DatumJson(datum);
    state["geodesy"] = GeodesyJson(datum, doc);
    std::cout << Json::writeString(writer, state) << "\n";
    return opened ? 0 : 1;
}

// The geodetic records of ED50 / UTM zone 31N with a Helmert shift to WGS 84.
void AddEd50Utm31Records(CHdrList& header)
{
    const auto add = [&](int id, const auto& record) { header.AddRecord(id, int(sizeof record), &record, -1); };
    sHdrSurveyUnitRecord unit{};
    std::strcpy(unit.name, "metre");
    unit.metresPerUnit = 1.0;
    add(153, unit);
    const auto datum = [&](int slot, const char* name, const char* ellipsoid, double a, double inverseFlattening) {
        sHdrEllipsoidRecord r{};
        r.number = slot;
        std::strcpy(r.datumName, name);
        std::strcpy(r.ellipsoidName, ellipsoid);
        r.semiMajorAxis = a;
        r.metresPerUnit = 1.0;
        r.inverseFlattening = inverseFlattening;
        add(13, r);
    };
    datum(1, "ED50", "International 1924", 6378388.0, 297.0);
    datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563);
    sHdrProjectionRecord projection{};
    projection.type = 1;
    projection.metresPerUnit = 1.0;
    std::strcpy(projection.name, "UTM zone 31N");
    add(16, projection);
    sHdrTransverseMercatorRecord tm{};
    tm.utmZone = 31;
    tm.latitudeOfOrigin.hemisphere = 'N';
    tm.centralMeridian.degrees = 3;
    tm.centralMeridian.hemisphere = 'E';
    tm.falseEasting = 500000.0;
    tm.scaleFactor = 0.9996;
    add(17, tm);
    sHdrDatumShiftRecord shift{};
    shift.sourceDatum = 1;
    shift.targetDatum = 2;
    const double values[7] = {-89.5, -93.8, -123.1, 0.4, -0.3, -0.156, 1.2};
    std::copy(values, values + 3, shift.translation);
    std::copy(values + 3, values + 6, shift.rotation);
    shift.scale = values[6];
    add(206, shift);
}

int RuxCtlMakeTemplate(const std::vector<std::string>& args)
{
    doctest_template::sTemplateOptions templateOptions;
    std::string out;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--out" && hasValue)
            out = args[++i];
        else if (a == "--build" && hasValue)
        {
            if (!ParseRuxCtlInt(args[++i], templateOptions.build))
                return RuxCtlUsage();
        }
        else if (a == "--highest-system-id" && hasValue)
        {
            if (!ParseRuxCtlInt(args[++i], templateOptions.highestSystemId))
                return RuxCtlUsage();
        }
        else if (a == "--profile-systems")
        {
            // A sounding system and a sound-velocity profile system.
            templateOptions.extra = [](CHdrList&, CSysDefList& systems, CDbSettingsBlocks&) {
                doctest_template::AddTemplateSystem(systems, 3, 1, doctest_template::kGnssSerialDriver, "Echosounder");
                doctest_template::AddTemplateSystem(systems, 4, 34, doctest_template::kGnssSerialDriver, "SVP probe");
            };
        }
        else if (a == "--anchors" && hasValue)
        {
            // N anchor definitions "A1".."AN" (block 39), no tug assigned.
            const int count = std::clamp(std::atoi(args[++i].c_str()), 0, 200);
            templateOptions.extra = [count](CHdrList&, CSysDefList&, CDbSettingsBlocks& blocks) {
                blocks.Set(kDbBlockAnchorDefs, doctest_template::AnchorDefinitionBlock(count));
            };
        }
        else if (a == "--geodetic" && hasValue && args[i + 1] == "ed50-utm31")
        {
            ++i;
            templateOptions.extra = [](CHdrList& header, CSysDefList&, CDbSettingsBlocks&) {
                AddEd50Utm31Records(header);
            };
        }
        else
            return RuxCtlUsage();
    }
    if (out.empty())
        return RuxCtlUsage();
    return doctest_template::WriteTemplate(out, templateOptions) ? 0 : 1;
}

bool ParseRuxCtlDouble(const std::string& text, double& value)
{
    try
    {
        size_t used = 0;
        value = std::stod(text, &used);
        return used == text.size() && std::isfinite(value);
    }
    catch (...)
    {
        return false;
    }
}

// Every driver of the survey is played by the stand-in.
class RunCatalogue : public Rux::Worker::IDriverCatalogue
{
public:
    int DriverType(int id) const override { return id > 0 ? 0 : -1; }
    std::string Command(int id) const override
    {
        return chain_fixture::StandInName() + " --role Driver" + std::to_string(id);
    }
    bool HasUserInterface(int) const override { return false; }
    int DeviceControl(int) const override { return 0; }
    bool CanOutputData(int) const override { return false; }
    int SocketKind(int) const override { return 0; }
    void SerialPorts(const sSysDef&, int& port1, int& port2) const override { port1 = port2 = 0; }
};

// The trace: one JSON object per line, written from the worker thread.
class RunTrace
{
public:
    explicit RunTrace(const std::string& path) : m_begin(std::chrono::steady_clock::now())
    {
        if (!path.empty())
            m_out.open(path, std::ios::trunc);
    }
    bool Failed() const { return m_out.is_open() && !m_out.good(); }
    void Write(Json::Value line)
    {
        line["t"] = Seconds();
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        std::lock_guard<std::mutex> g(m_mutex);
        if (m_out.is_open())
            m_out << Json::writeString(writer, line) << '\n';
    }
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_begin).count(); }

private:
    std::mutex m_mutex;
    Rux::OutFile m_out;
    std::chrono::steady_clock::time_point m_begin;
};

std::string RuxCtlModuleName(const Rux::Worker::CWorker& worker, const CChildProcess* module)
{
    for (int r = 0; r < int(Rux::Worker::eModuleRole::Count); ++r)
        if (worker.Chain().Slot(Rux::Worker::eModuleRole(r)) == module)
            return Rux::Worker::RoleName(Rux::Worker::eModuleRole(r));
    for (const auto& d : worker.Chain().Drivers())
        if (d->process.get() == module && !d->systems.empty())
            return "Driver" + std::to_string(d->systems.front().driverCode);
    for (const auto& d : worker.RunningDisplays())
        if (d->m_process.get() == module)
            return "Display";
    return "process " + std::to_string(module ? module->GetProcessId() : 0);
}

const char* RuxCtlCycleName(int state)
{
    using W = Rux::Worker::CWorker;
    switch (state)
    {
    case W::STATE_PREPROCESSOR_TRIGGER: return "trigger";
    case W::STATE_PREPROCESSOR_HEARTBEAT: return "heartbeat";
    case W::STATE_POSITIONSKEWER_FIXUPDATE: return "fix";
    case W::STATE_MULTIBEAMER_TRIGGER: return "multibeam";
    default: return nullptr;
    }
}

// The operator of a run: answers every question with one button where the
// box has it, else with the box's default, and keeps the texts shown.
class RunBoxes : public Rux::IMessageBoxService
{
public:
    explicit RunBoxes(int answer) : m_answer(answer) {}
    int Show(const Rux::MessageBoxRequest& request) override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_shown.push_back(request.text);
        return m_answer != 0 && HasButton(request, m_answer) ? m_answer : Rux::DefaultMessageBoxAnswer(request.style);
    }
    Json::Value Shown()
    {
        std::lock_guard<std::mutex> g(m_mutex);
        Json::Value list(Json::arrayValue);
        for (const std::string& text : m_shown)
            list.append(text);
        return list;
    }

private:
    static bool HasButton(const Rux::MessageBoxRequest& request, int id)
    {
        if (!request.buttons.empty())
            return std::any_of(request.buttons.begin(), request.buttons.end(),
                               [id](const Rux::MessageBoxButton& b) { return b.id == id; });
        switch (request.style & MB_TYPEMASK)
        {
        case MB_OK: return id == IDOK;
        case MB_OKCANCEL: return id == IDOK || id == IDCANCEL;
        case MB_YESNOCANCEL: return id == IDYES || id == IDNO || id == IDCANCEL;
        case MB_YESNO: return id == IDYES || id == IDNO;
        default: return false;
        }
    }
    std::mutex m_mutex;
    int m_answer;
    std::vector<std::string> m_shown;
};

int RuxCtlRun(const std::vector<std::string>& args)
{
    using Rux::Worker::CWorker;
    int mode = -1;
    std::vector<std::string> databases;
    std::string tracePath, surface;
    bool play = false, untilEof = false, batchRun = false;
    int answer = 0;
    double speed = 1.0, seconds = 10.0;
    int epochs = 120, stepMs = 250;
    bool epochsGiven = false;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--mode" && hasValue)
        {
            const std::string m = args[++i];
            mode = m == "Online" ? Rux::App::RunModeOnline : m == "Replay" ? Rux::App::RunModeReplay : -1;
            if (mode < 0)
                return RuxCtlUsage();
        }
        else if (a == "--database" && hasValue)
            databases.push_back(args[++i]);
        else if (a == "--batch")
            batchRun = true;
        else if (a == "--surface" && hasValue)
            surface = args[++i];
        else if (a == "--answer" && hasValue)
        {
            const std::string b = args[++i];
            answer = b == "Yes" ? IDYES : b == "No" ? IDNO : b == "Cancel" ? IDCANCEL : 0;
            if (answer == 0)
                return RuxCtlUsage();
        }
        else if (a == "--trace" && hasValue)
            tracePath = args[++i];
        else if (a == "--play")
            play = true;
        else if (a == "--until-eof")
            untilEof = true;
        else if (a == "--speed" && hasValue)
        {
            if (!ParseRuxCtlDouble(args[++i], speed) || speed < 0 || speed > 1000)
                return RuxCtlUsage();
        }
        else if (a == "--seconds" && hasValue)
        {
            if (!ParseRuxCtlDouble(args[++i], seconds) || seconds < 0 || seconds > 86400)
                return RuxCtlUsage();
        }
        else if (a == "--epochs" && hasValue)
        {
            if (!ParseRuxCtlInt(args[++i], epochs) || epochs < 1)
                return RuxCtlUsage();
            epochsGiven = true;
        }
        else if (a == "--step-ms" && hasValue)
        {
            if (!ParseRuxCtlInt(args[++i], stepMs) || stepMs < 1)
                return RuxCtlUsage();
        }
        else
            return RuxCtlUsage();
    }
    if (mode < 0 || (untilEof && !(mode == Rux::App::RunModeReplay && play)))
        return RuxCtlUsage();
    // One database, or a batch run of two or more in replay.
    if (batchRun ? mode != Rux::App::RunModeReplay || databases.size() < 2 : databases.size() > 1)
        return RuxCtlUsage();
    const std::string database = databases.empty() ? std::string() : databases.front();
    auto boxes = std::make_shared<RunBoxes>(answer);
    Rux::SetMessageBoxService(boxes);

    CCtrlBatch batch;             // outlives the document, which refers to it
    Rux::App::CLegacyDatum datum; // outlives the document
    Rux::App::CControllerDoc doc;
    Rux::App::CProgramOpenServices openServices(doc);
    doc.Services().SetOpenServices(&openServices);
    datum.Install(doc, &openServices);
    doc.Title().SetApplicationName("Controller");
    if (!database.empty())
    {
        Rux::App::sOpenOptions options;
        options.templateRunMode = mode;
        if (!doc.OnOpenDocument(database, options))
        {
            std::cerr << "rux-ctl: cannot open " << database << "\n";
            return 1;
        }
        doc.SetRunMode(mode);
        if (batchRun)
        {
            Rux::App::BuildBatchList(batch, databases);
            doc.BatchRun().Begin(&batch);
            doc.Storage().SetStoragePath(database);
        }
        else if (mode == Rux::App::RunModeReplay)
        {
            // A processing run: the batch of the one database.
            Rux::App::BuildBatchList(batch, {database});
            doc.BatchRun().SetList(&batch);
        }
    }
    else
    {
        chain_fixture::FillSurvey(doc, mode);
        auto* computation = new CAdjustDef(9, CString("Position"));
        computation->Record().status = 0;
        computation->Record().triggerSystem = 1;
        computation->AddEntry(doc.Template().observations.GetAt(0), nullptr);
        doc.ComputationSet().AddComputation(computation);
    }
    if (!surface.empty())
    {
        // The main grid of the storage settings: a dynamic surface.
        doc.Storage().SetGridKind(0, 3);
        doc.Storage().SetSoundingFile(0, surface);
    }

    // The replay cycle setting of the speed (the main frame's "Cycle Mode"):
    // wall-clock milliseconds per recorded second, 1 as fast as possible.
    doc.Exchange().Requests().replayCycle = speed <= 0 ? 1 : int(std::lround(1000.0 / speed));

    RunTrace trace(tracePath);
    if (trace.Failed())
    {
        std::cerr << "rux-ctl: cannot write " << tracePath << "\n";
        return 1;
    }
    // The modules say what they read in a transcript beside the trace.
    const std::string transcript = tracePath.empty() ? std::string() : tracePath + ".modules";
    if (!transcript.empty())
        std::remove(transcript.c_str());
    Rux::Worker::sWorkerStart start;
    start.config =
        Rux::Worker::UniformModuleConfig(chain_fixture::StandInFolder(), chain_fixture::StandInName(),
                                         transcript.empty() ? "" : "--transcript " + Rux::QuoteArgument(transcript));
    // Epochs are made up for a database without heartbeats only when asked:
    // a part that never recorded plays nothing, as the program plays it.
    start.config.programs[Rux::Worker::eModuleRole::DbInDriver] +=
        (database.empty() || epochsGiven ? " --replay-epochs " + std::to_string(epochs) : std::string()) +
        " --replay-step-ms " + std::to_string(stepMs);
    start.catalogue = std::make_shared<RunCatalogue>();
    start.timings.timeSyncSettleMs = 300;
    start.timings.replaySettleMs = 100;

    std::atomic<CWorker*> running{nullptr};
    std::atomic<bool> ended{false};
    // The replayed epochs seen by the heartbeat cycles: the first and the
    // last, with the run's clock at each.
    std::mutex epochMutex;
    CRUXTime firstEpoch, lastEpoch;
    double firstEpochAt = 0, lastEpochAt = 0;
    start.onStarted = [&](CWorker& w) {
        Json::Value line;
        line["started"] = Json::UInt64(w.Chain().AllModules().size());
        trace.Write(line);
        running = &w;
    };
    start.onState = [&](const CWorker& w, int state) {
        Json::Value line;
        line["state"] = state;
        line["name"] = Rux::Worker::CProcessingCycle::GetStateName(state);
        trace.Write(line);
        if (const char* cycle = RuxCtlCycleName(state))
        {
            Json::Value c;
            c["cycle"] = cycle;
            trace.Write(c);
        }
        // The pace is measured once the pacing runs: from the first
        // heartbeat cycle with the calculator's minimum of epochs.
        if (state == CWorker::STATE_PREPROCESSOR_HEARTBEAT && w.Pacing().HasMinimumEpochs())
        {
            const CRUXTime epoch = IpcSystemTimeToTime(w.Triggers().Epoch().time);
            std::lock_guard<std::mutex> g(epochMutex);
            if (epoch.IsValid())
            {
                if (!firstEpoch.IsValid())
                {
                    firstEpoch = epoch;
                    firstEpochAt = trace.Seconds();
                }
                lastEpoch = epoch;
                lastEpochAt = trace.Seconds();
            }
        }
    };
    start.onCommand = [&](const CChildProcess* module, int command, bool answered) {
        const CWorker* w = running.load();
        Json::Value line;
        line["command"] = CChildProcess::CommandName(command);
        line["module"] = w ? RuxCtlModuleName(*w, module) : std::to_string(module ? module->GetProcessId() : 0);
        line["answered"] = answered;
        line["pid"] = Json::UInt(module ? module->GetProcessId() : 0);
        trace.Write(line);
    };

    std::thread worker([&] {
        Rux::Worker::ThreadProc(doc.Exchange().View(), start);
        ended = true;
    });
    // The exit event is the application's: held for the whole run.
    CIpcEvent exitEvent(CString(Rux::Worker::CycleExitEventName().c_str()));
    const auto began = std::chrono::steady_clock::now();
    bool reachedEnd = false;
    bool playAsked = false, played = false;
    while (!ended)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        CWorker* w = running.load();
        if (!w)
            continue;
        if (play && mode == Rux::App::RunModeReplay && !playAsked)
        {
            // The play command, as the main frame gives it: the document's
            // checks, then the worker's request.
            playAsked = true;
            played = doc.Sessions().StartPlaying();
            if (!played)
                break;
        }
        if (untilEof && w->Triggers().ReplayEnded())
        {
            reachedEnd = true;
            break;
        }
        if (!untilEof && std::chrono::steady_clock::now() - began >= std::chrono::duration<double>(seconds))
            break;
    }
    Json::Value summary;
    {
        // The worker lives until the exit event below.
        CWorker* w = running.load();
        if (w && !ended)
        {
            summary["triggerCycles"] = Json::UInt64(w->Cycle().TriggerCycles());
            summary["heartbeatCycles"] = Json::UInt64(w->Cycle().HeartbeatCycles());
            summary["fixCycles"] = Json::UInt64(w->Cycle().FixCycles());
            summary["multibeamCycles"] = Json::UInt64(w->Cycle().MultibeamCycles());
        }
    }
    SetEvent(exitEvent.GetHandle());
    worker.join();
    if (!transcript.empty())
    {
        for (const chain_fixture::sTranscriptLine& t : chain_fixture::ReadTranscript(transcript))
        {
            if (t.geodetic.empty())
                continue;
            Json::Value read;
            read["module"] = t.role;
            read["read"] = t.command;
            read["geodetic"] = t.geodetic;
            trace.Write(read);
        }
        std::remove(transcript.c_str());
    }
    summary["endOfData"] = reachedEnd;
    if (playAsked)
        summary["played"] = played;
    summary["boxes"] = boxes->Shown();
    if (batch.GetCount() == 1)
    {
        // What the batch list made of the database, and how far the replay
        // got through it.
        summary["batchSeconds"] = batch.GetEntry(0)->GetEndTime() - batch.GetEntry(0)->GetStartTime();
        summary["playedSeconds"] = batch.m_playedSeconds;
        summary["replayProgress"] = doc.RunState().ReplayProgress().percent;
    }
    summary["seconds"] = trace.Seconds();
    {
        std::lock_guard<std::mutex> g(epochMutex);
        if (firstEpoch.IsValid() && lastEpochAt > firstEpochAt)
        {
            summary["recordedSeconds"] = lastEpoch - firstEpoch;
            summary["achievedSpeed"] = (lastEpoch - firstEpoch) / (lastEpochAt - firstEpochAt);
        }
    }
    Json::Value line;
    line["summary"] = summary;
    trace.Write(line);
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    std::cout << Json::writeString(writer, summary) << "\n";
    return untilEof && !reachedEnd ? 1 : 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return RuxCtlUsage();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h")
        return RuxCtlUsage(std::cout, 0);
    const std::vector<std::string> args(argv + 2, argv + argc);
    // As the program does at start: older databases get their coordinate system as WKT.
    SetEnsureCrsWktFunction(EnsureCrsWktRecord);
    StartRuxCtlGeodesy();
    if (command == "doc-info")
        return RuxCtlDocInfo(args);
    if (command == "make-template")
        return RuxCtlMakeTemplate(args);
    if (command == "run")
        return RuxCtlRun(args);
    return RuxCtlUsage();
}
