// Test harness: opens a survey database as the controller document does and
// prints the document's state as JSON, so the document can be checked without
// windows. Not part of the product.
//
//   rux-ctl doc-info --mode Online|Replay|None --database FILE
//           [--project-settings FILE (the velocity profiles are kept beside it)] [--auto-add-logger] [--yes-to-all]
//           [--recording-names [--line NAME] [--dtm-type N]]
//   rux-ctl make-template --out FILE [--build N] [--highest-system-id N]
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <json/json.h>

#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_template.h"

namespace
{
// Prints to the error stream, so that standard output carries nothing but JSON. The 2 is returned
// through the commands to main as the exit status, apart from the 1 of a command that was
// understood but failed.
int RuxCtlUsage()
{
    std::cerr << "usage: rux-ctl doc-info --mode Online|Replay|None --database FILE [--project-settings FILE]\n"
                 "                        [--auto-add-logger] [--yes-to-all]\n"
                 "                        [--recording-names [--line NAME] [--dtm-type N]]\n"
                 "       rux-ctl make-template --out FILE [--build N] [--highest-system-id N]\n";
    return 2;
}

// Accepts the text only if the whole of it is a number. "12" uses 2 of 2 characters and passes;
// "12x" uses 2 of 3 and is refused, although value is already 12 by then, so a caller must not use
// value after false. Empty text, text without a number and a number too large for int make stoi
// throw, which leaves value as it was.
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

// Turns the document into one JSON object without changing it. It is also called after a failed
// open, with opened false, and then shows whatever state the document was left in. JsonCpp sorts
// the members of an object by name, so the order of the assignments does not show in the output,
// while arrays keep the order in which they are filled.
Json::Value DocStateJson(const Rux::App::CControllerDoc& doc, bool opened)
{
    Json::Value out;
    out["opened"] = opened;
    out["runMode"] = doc.GetRunMode();
    out["title"] = doc.GetTitle();
    out["readOnly"] = doc.IsReadOnly();
    out["database"] = doc.GetDatabasePath();
    out["storageDatabase"] = doc.GetStoragePath();
    out["dtmFile"] = doc.GetDtmPath();
    out["multibeamVariant"] = doc.m_multibeamVariant;
    out["echosounderDefinitions"] = doc.m_esDtm.GetCount();
    out["genericLoggerPresent"] = doc.m_genericLoggerPresent.load();
    // Made an array from the start, as the other lists are, so that a document without systems
    // prints [] and not null.
    Json::Value systems(Json::arrayValue);
    for (const sSysDef* s : doc.m_systems)
    {
        Json::Value j;
        j["id"] = s->id;
        j["type"] = s->type;
        j["driver"] = s->driverCode;
        // The name is a fixed character array that may be filled to its last byte without a
        // terminator; strnlen stops at the array's size in that case.
        j["name"] = std::string(s->name, strnlen(s->name, sizeof(s->name)));
        systems.append(j);
    }
    out["systems"] = systems;
    Json::Value objects(Json::arrayValue);
    for (const sObjDef* o : doc.m_objects)
        objects.append(std::string(o->name, strnlen(o->name, sizeof(o->name))));
    out["objects"] = objects;
    out["observations"] = doc.m_observations.GetCount();
    Json::Value computations(Json::arrayValue);
    for (int i = 0; i < doc.m_computations.GetCount(); ++i)
    {
        const CAdjustDef* c = doc.m_computations.GetAt(i);
        Json::Value j;
        j["id"] = c->GetId();
        j["name"] = c->GetName().GetString();
        Json::Value active(Json::arrayValue);
        // Lists an observation only if its entry is active and points to an observation; the
        // pointer is tested before its id is read.
        for (const sAdjObsEntry* e : c->Entries())
            if (IsEntryActive(e) && e->obs)
                active.append(e->obs->id);
        j["activeObservations"] = active;
        // The height check is run here afresh for each computation against the document's own
        // tables. Both results start out empty, and only the flags go into the output; the text is
        // dropped.
        std::string heightText;
        uint32_t heightFlags = 0;
        Rux::App::CControllerDoc::CheckComputationHeights(*c, &doc.m_header, &doc.m_objects, &doc.m_observations, &doc.m_nodes,
                                                heightText, heightFlags);
        j["heightCheckFlags"] = heightFlags;
        computations.append(j);
    }
    out["computations"] = computations;
    Json::Value filters(Json::arrayValue);
    for (const sFiltDef* f : doc.m_positionFilters)
    {
        Json::Value j;
        j["computation"] = f->computationId;
        j["object"] = f->objectId;
        filters.append(j);
    }
    out["positionFilters"] = filters;
    out["observationFilters"] = doc.m_observationFilters.GetCount();
    Json::Value heights(Json::arrayValue);
    for (const sHeightDef* h : doc.m_heights)
    {
        Json::Value j;
        j["system"] = h->systemId;
        j["enabled"] = h->enabled;
        heights.append(j);
    }
    out["heights"] = heights;
    Json::Value outputDefinitions(Json::arrayValue);
    for (int i = 0; i < doc.m_outputs.GetSize(); ++i)
    {
        Json::Value j;
        j["system"] = doc.m_outputs[i].m_nSystemId;
        j["computation"] = doc.m_outputs[i].m_nAdjustmentId;
        j["node"] = doc.m_outputs[i].m_nNodeId;
        outputDefinitions.append(j);
    }
    out["outputDefinitions"] = outputDefinitions;
    out["computationsAutoBuilt"] = doc.m_computationsAutoBuilt;
    out["activeComputations"] = doc.m_activeComputations.load();
    const CFixDef& fix = doc.m_session.FixDef;
    Json::Value fixJson;
    fixJson["mode"] = fix.m_nMode;
    fixJson["interval"] = fix.m_dInterval;
    fixJson["solFix"] = fix.m_nSOLFix;
    fixJson["increment"] = fix.m_nIncrement;
    fixJson["flags"] = fix.m_nFlags;
    out["fixDefinition"] = fixJson;
    Json::Value templates(Json::arrayValue);
    for (const auto& e : doc.m_eventTemplates.entries)
    {
        Json::Value j;
        j["system"] = e->systemId;
        j["name"] = e->systemName;
        j["userInterface"] = e->userInterface;
        j["events"] = Json::UInt64(e->events.GetCount());
        templates.append(j);
    }
    // The entries are wrapped in an object together with the built and selected values, so an
    // empty list can be told apart from one that was never built.
    Json::Value eventTemplates;
    eventTemplates["built"] = doc.m_eventTemplates.built;
    eventTemplates["selected"] = doc.m_eventTemplates.selected;
    eventTemplates["entries"] = templates;
    out["eventTemplates"] = eventTemplates;
    Json::Value monitored(Json::arrayValue);
    // Only the keys of the map are listed; the records behind them are left out.
    for (const auto& [id, record] : doc.m_monitorMap)
        monitored.append(id);
    out["monitoredObservations"] = monitored;
    out["anchorDefinitions"] = doc.m_operations.anchorDefinitions.GetCount();
    // size_t is not the same built-in type on every platform, so the cast names the JsonCpp
    // integer type outright.
    out["dredgeHeads"] = Json::UInt64(doc.m_operations.dredgeHeadPairs.size());
    out["dredgingPresent"] = doc.m_echosounders.dredgingPresent;
    out["multibeamPresent"] = doc.m_echosounders.multibeamPresent;
    Json::Value velocity;
    velocity["profiles"] = Json::UInt64(doc.m_soundVelocity.profiles.profiles.size());
    velocity["selected"] = doc.m_soundVelocity.profiles.selected;
    velocity["systemId"] = doc.m_soundVelocity.settings.systemId;
    velocity["readMode"] = doc.m_soundVelocity.settings.readMode;
    // Asked of the document and not taken from the command line, so the output shows the path the
    // document itself works out.
    velocity["profileFile"] = doc.VelocityProfileFile();
    out["soundVelocity"] = velocity;
    Json::Value displays;
    displays["retrieveMode"] = doc.m_displaySets.retrieveMode;
    displays["saveStateOnExit"] = doc.m_displaySets.saveStateOnExit;
    displays["enableSticky"] = doc.m_displaySets.enableSticky;
    displays["currentSet"] = doc.m_displaySets.current.m_name.GetString();
    out["displaySets"] = displays;
    Json::Value operations;
    operations["showSessionFlag"] = doc.m_operations.showSessionFlag;
    operations["doNotTellAgainFlag"] = doc.m_operations.doNotTellAgainFlag;
    operations["gridImportMode"] = doc.m_operations.gridImport.mode;
    out["operations"] = operations;
    out["leapSeconds"] = doc.m_header.GetLeapSeconds();
    out["pelgraLocation"] = doc.m_pelgraLocation;
    Json::Value events;
    events["cycle"] = doc.CycleEventName();
    events["cycleReady"] = doc.CycleReadyEventName();
    events["key"] = doc.KeyEventName();
    out["events"] = events;
    Json::Value timeouts;
    timeouts["init"] = doc.m_timeouts.init;
    timeouts["exit"] = doc.m_timeouts.exit;
    timeouts["ordinary"] = doc.m_timeouts.ordinary;
    timeouts["trigger"] = doc.m_timeouts.trigger;
    timeouts["displayStart"] = doc.m_timeouts.displayStart;
    out["timeouts"] = timeouts;
    return out;
}

// Reads all the arguments before a document is made, so a faulty command line opens nothing. After
// that the order is fixed: settings the open needs, the open, the run mode, and the recording
// names if asked for. The state is printed whether or not the open succeeded; the exit status
// tells the two apart.
int RuxCtlDocInfo(const std::vector<std::string>& args)
{
    Rux::App::sOpenOptions options;
    std::string database;
    // Stands for "no mode given". The test for a negative mode after the loop relies on the run
    // modes themselves not being negative.
    int mode = -1;
    bool recordingNames = false;
    std::string line;
    int dtmType = 0;
    std::string projectSettings;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        // An option that needs a value but comes last matches no branch and ends in the usage
        // text. A value is taken whatever it looks like: in "--line --yes-to-all" the second word
        // becomes the line name and does not act as an option.
        const bool hasValue = i + 1 < args.size();
        if (a == "--mode" && hasValue)
        {
            const std::string m = args[++i];
            // The names are compared exactly, so "online" is refused just as an unknown word is.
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
        else
        {
            return RuxCtlUsage();
        }
    }
    // Mode and database are the two options that must be given. --line and --dtm-type are accepted
    // without --recording-names but then have no effect.
    if (mode < 0 || database.empty())
        return RuxCtlUsage();
    options.templateRunMode = mode;
    Rux::App::CControllerDoc doc;
    doc.SetApplicationName("Controller");
    // Set before the open, like the application name, so that both are in place while the document
    // loads. Without the option the path is empty.
    doc.m_projectSettingsPath = projectSettings;
    const bool opened = doc.OnOpenDocument(database, options);
    // The application sets the run mode after the open.
    if (opened)
        doc.SetRunMode(mode);
    // The line name and the DTM type are put into the document first, because the names are
    // settled from what it holds at the time of the call.
    if (opened && recordingNames)
    {
        doc.m_nameSource.lineName = line;
        doc.m_dtmStorageType = dtmType;
        doc.SettleRecordingFileNames(false);
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    // A failed open prints its JSON too, with "opened" false, and the status 1 follows; a caller
    // can read the output in both cases.
    std::cout << Json::writeString(writer, DocStateJson(doc, opened)) << "\n";
    return opened ? 0 : 1;
}

// Writes a template database to the file given with --out. Options that are left out keep the
// defaults of sTemplateOptions, and where one is repeated the last value counts.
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
            // The number goes straight into the options. If the text is refused the function
            // returns at once, so half-read options never reach WriteTemplate.
            if (!ParseRuxCtlInt(args[++i], templateOptions.build))
                return RuxCtlUsage();
        }
        else if (a == "--highest-system-id" && hasValue)
        {
            if (!ParseRuxCtlInt(args[++i], templateOptions.highestSystemId))
                return RuxCtlUsage();
        }
        else
            return RuxCtlUsage();
    }
    // Checked after the loop, so that --out may stand anywhere among the options; an empty file
    // name is treated as a missing one.
    if (out.empty())
        return RuxCtlUsage();
    return doctest_template::WriteTemplate(out, templateOptions) ? 0 : 1;
}
} // namespace

// The exit status is 0 for success, 1 when the open or the writing failed and 2 for a command line
// that was not understood.
int main(int argc, char** argv)
{
    if (argc < 2)
        return RuxCtlUsage();
    const std::string command = argv[1];
    // Needs the argc check above. With the command alone, argc is 2, both pointers are equal and
    // the list is empty, which the commands answer with the usage text.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "doc-info")
        return RuxCtlDocInfo(args);
    if (command == "make-template")
        return RuxCtlMakeTemplate(args);
    return RuxCtlUsage();
}
