// Writes pictures of the session setup dialog into a folder: the Planning
// group open on its " Settings" page, the storage, terrain, monitoring and
// sounding-grid pages with the grid dialogs, the line information window on
// a route of the session, the planning pages and the line history over the
// twelve planned lines of the tests' fixture, the operations pages (the
// dumping page over a dredger, the eventing setup over one eventing system), and the
// anchor and barge-track pages on a rig with three anchors. Run by
// scripts/screenshots.
#include "Core/app/tests/fake_document_port.h"
#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "Core/setup/session/AnchorPages.h"
#include "Core/setup/session/DredgingDumpingRules.h"
#include "Core/setup/session/GridDescription.h"
#include "Core/setup/session/tests/planning_fixture.h"
#include "Core/setup/session/ui/DiaEditCreateRuxGrid.h"
#include "Core/setup/session/ui/DiaEraseLayerRuxGrid.h"
#include "Core/setup/session/ui/DiaGridImport.h"
#include "Core/setup/session/ui/DiaSessionHistory.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionLineDatabases.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/ObjDefList.h"
#include "Core/setup/session/ui/SessionInfo.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/geometry/SurveyLine.h"
#include "Core/setup/session/ui/StoragePageGrids.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/EsDtmGridSlots.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/suite/UnitLibrary.h"
#include "platform/suite/qt/OffscreenApplication.h"
#include "platform/win32/Registry.h"

#include <string>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace Rux::SessionSetup;

namespace
{
// Shows the widget, grabs it and writes the picture as dir/name, in the format Qt takes from the
// name's suffix. A failed write is reported on stderr and the run goes on with the next picture,
// so the exit code stays 0 and stderr is where a missing picture shows.
void Save(QWidget& w, const QString& dir, const char* name)
{
    w.show();
    // Delivers the events that showing the widget queued, so handlers waiting for the event loop
    // have run before the grab.
    QApplication::processEvents();
    if (!w.grab().save(QDir(dir).filePath(name)))
        std::fprintf(stderr, "cannot write %s\n", name);
}

// The terrain, monitoring and sounding-grid pages and the grid dialogs.
void SaveGridPages(CDiaSessionSetup& dialog, CSession& session, const QString& dir, const QString& scratch)
{
    // A real grid file goes into the scratch folder, because the terrain page, the sounding-grid
    // page and the import dialog are all given its path. Its layers are numbered from 0: Survey
    // Data 0, Reference 1, Magnetics 2. The slots set further down use these numbers.
    sGridDescription grid;
    grid.fileName = QDir(scratch).filePath("Harbour.grd").toUtf8().constData();
    grid.layers = {MakeNewLayer("Survey Data", kConfigStandard), MakeNewLayer("Reference", kConfigMinimum),
                   MakeNewLayer("Magnetics", kConfigSimple)};
    grid.layers.back().dataType = 2;
    CreateGridFile(grid, false);
    CTerrainDef terrain;
    terrain.Type = CTerrainDef::SoundingGrid;
    terrain.FileName = grid.fileName;
    terrain.Description = "Pre-dredge survey";
    // Terrain 0 takes its depths from the grid file and terrain 1 is one height typed by hand, so
    // the terrain page is pictured with both kinds.
    session.SetTerrainDef(0, terrain);
    CTerrainDef height;
    height.Type = CTerrainDef::ManualHeight;
    height.Description = "Quay level";
    height.Manual = 4.5;
    session.SetTerrainDef(1, height);
    dialog.Storage().mainGridKind = 1;
    dialog.Storage().soundingFiles[0] = grid.fileName;
    auto monitor = Rux::Monitor::CreateMonitorSettings(Rux::Monitor::kSeabedCollisionMonitor);
    monitor->set_name("Seabed clearance");
    // Static because the dialog's links keep just the address, and the caller goes on showing
    // pages with this dialog after the function has returned.
    static Rux::App::sSessionSetupRun run;
    dialog.Monitoring().monitors.add(std::move(monitor));
    dialog.Links().run = &run;

    dialog.Property().ShowPage(0, 9, 0, true);
    Save(dialog, dir, "session-setup-terrains.png");
    dialog.Property().ShowPage(34, 35, 0, true);
    Save(dialog, dir, "session-setup-monitoring-areas.png");
    // A multibeam into the survey layer and a magnetometer with its corridor.
    static CSysDefList systems;
    static CEsDtmDefList definitions;
    {
        // Each pass adds a system and a grid definition that belong together through the id: s
        // gets it as id, e as systemId. The lists take the records over once both are complete.
        CSysDefList::Records s;
        CEsDtmDefList::Records e;
        const std::pair<int, const char*> list[] = {{20, "Multibeam"}, {35, "Magnetometer"}};
        int id = 1;
        for (const auto& [type, name] : list)
        {
            s.push_back(CSysDefList::NewRecord());
            s.back()->id = id;
            s.back()->type = type;
            std::strncpy(s.back()->name, name, sizeof s.back()->name - 1);
            e.push_back(CEsDtmDefList::NewRecord());
            e.back()->systemId = id;
            e.back()->options = kEsDtmStoresData;
            // Each slot is set to -1 first, so that slot 0, set next, is the one slot of the
            // definition that names a layer.
            for (int slot = 0; slot < EsDtmGridSlots::kSlotCount; ++slot)
                EsDtmGridSlots::SetSlot(*e.back(), 0, slot, -1);
            // Type 20, the multibeam, goes to layer 0, Survey Data; the other type, the
            // magnetometer, goes to layer 2, Magnetics.
            EsDtmGridSlots::SetSlot(*e.back(), 0, 0, type == 20 ? 0 : 2);
            ++id;
        }
        systems.AppendAll(std::move(s));
        definitions.AppendAll(std::move(e));
    }
    // The links hold plain pointers. They are set for the sounding-grid page and go back to null
    // after its picture, so the pages shown later don't list these two systems.
    dialog.Links().systems = &systems;
    dialog.Links().esDtm = &definitions;
    dialog.Storage().sensitivityCorridor = 2.5;
    dialog.Property().ShowPage(10, 13, 0, true);
    Save(dialog, dir, "session-setup-sounding-grid.png");
    dialog.Links().systems = nullptr;
    dialog.Links().esDtm = nullptr;

    // The dialog is shown for its picture and never run modally, so its initialisation is called
    // by hand.
    CDiaEditCreateRuxGrid create(dialog);
    create.OnInitDialog();
    create.resize(560, 360);
    Save(create, dir, "create-sounding-grid.png");
    // Indexes and names match the first two layers of the grid file. The first entry has its first
    // flag on and the second has it off, so the list shows one of each.
    std::vector<sLayerEraseEntry> layers = {{0, "Survey Data", true, false}, {1, "Reference", false, false}};
    CDiaEraseLayerRuxGrid erase(layers, &dialog);
    erase.resize(300, 320);
    Save(erase, dir, "erase-grid-layers.png");
    sGridImportChoice choice;
    choice.targetFile = grid.fileName;
    CDiaGridImport import(choice, &dialog);
    import.resize(460, 240);
    Save(import, dir, "grid-import.png");
}

// The document side of the anchor pages for the pictures: a rig with two
// winches, never busy.
class GalleryAnchorDocument : public IAnchorDocument
{
public:
    // The ids here are the ones SaveAnchorPages relies on: object 1 for the rig, nodes 10001 and
    // 10002 for its winches. A change here must be made there too. Each release() hands the record
    // over to its list.
    GalleryAnchorDocument()
    {
        auto rig = CObjDefList::NewRecord();
        rig->id = 1;
        std::snprintf(rig->name, sizeof rig->name, "Pipelay Barge");
        objects.AddTail(rig.release());
        for (int i = 0; i < 2; ++i)
        {
            auto n = CNodeDefList::NewRecord();
            n->id = 10001 + i;
            n->objectId = 1;
            // Node 10001 (i = 0) is "Fairlead PS" at x -12, node 10002 (i = 1) is "Fairlead SB" at
            // x 12; both lie at y 30.
            n->x = i == 0 ? -12.0 : 12.0;
            n->y = 30.0;
            std::snprintf(n->name, sizeof n->name, "Fairlead %s", i == 0 ? "PS" : "SB");
            nodes.AddTail(n.release());
        }
    }
    // Granted at once and without a real lock, since nothing in the gallery changes the document
    // at the same time. The release has nothing to undo for the same reason.
    bool WaitDocumentMutex(const char*, int, int) override { return true; }
    void ReleaseDocumentMutex() override {}
    Rux::App::IDocumentPort& Port() override { return port; }
    Rux::App::CFakeDocumentPort port;
    void RecordAnchorAction(sAnchorDef&, bool) override {}
    std::vector<std::string>& AnchorMessages() override { return messages; }
    void MarkLineStatisticsStale() override {}
    const CObjDefList& Objects() const override { return objects; }
    const CNodeDefList& Nodes() const override { return nodes; }
    const CAdjDefList& Computations() const override { return computations; }
    // The two messages agree with the states SaveAnchorPages gives its anchors: Bow PS racked, Bow
    // SB dropped. Keep them in step, or the message list contradicts the grid above it.
    std::vector<std::string> messages{"[I] 10:02:11 : [ID1] Anchor Bow PS is racked on Pipelay Barge",
                                      "[I] 10:14:40 : [ID2] Anchor Bow SB is dropped on seabed"};
    CObjDefList objects;
    CNodeDefList nodes;
    CAdjDefList computations;
};

// Uses a setup dialog of its own, with the anchor setup, the document and the run copy as locals.
// The dialog's links point at these locals, so it is declared after them and is destroyed first.
void SaveAnchorPages(const QString& dir, CSession& session, SessionHistory::CHistory& history,
                     sPlanningPageSettings& planning)
{
    using namespace Rux::Anchor;
    GalleryAnchorDocument doc;
    CAnchors anchors;
    // Ties the setup to the rig of the gallery document; the winches below get the same object id
    // and its two node ids.
    anchors.Rig.object_id = 1;
    anchors.winches.resize(2);
    for (int i = 0; i < 2; ++i)
    {
        anchors.winches[size_t(i)].object_id = 1;
        anchors.winches[size_t(i)].node_id = 10001 + i;
    }
    const char* names[3] = {"Bow PS", "Bow SB", "Stern PS"};
    for (int i = 0; i < 3; ++i)
    {
        sAnchorDef a{};
        a.anchorId = i + 1;
        std::snprintf(a.name, sizeof a.name, "%s", names[i]);
        // Three anchors share two winches: anchors 1 and 3 hang on node 10001, anchor 2 on node
        // 10002.
        WinchNodeId(a) = 10001 + i % 2;
        TugObjectId(a) = TugComputationId(a) = TugNodeId(a) = kNoTug;
        // The planned places run in a straight row: (500100, 6000300), (500250, 6000210) and
        // (500400, 6000120).
        SetPlannedLocation(a, 500100.0 + 150.0 * i, 6000300.0 - 90.0 * i);
        SetAnchorRadius1(a, 25.0);
        SetPennantLength(a, 30.0);
        SetWaterDepth(a, 18.0);
        ParseBuoyDistances("50,100", a);
        // The middle anchor is down on the seabed, 1.2 east and 0.2 south of its planned place at
        // (500250, 6000210). The other two stay racked, so the grid shows both states.
        if (i == 1)
        {
            SetAnchorDropped(a.flags);
            SetDropLocation(a, 500251.2, 6000209.8);
        }
        else
            SetAnchorRacked(a.flags);
        anchors.anchor_defs.AddTail(a);
    }
    // Works from the object, computation and node lists, so it comes after the rig, winches and
    // anchors have been given their ids.
    anchors.UpdateFromDefinitions(doc.objects, doc.computations, doc.nodes);
    anchors.generator.reference_easting = 500000.0;
    anchors.generator.reference_northing = 6000000.0;

    Rux::App::sSessionSetupRun run;
    // A reference into run: the method and stinger length set through it have to be in place
    // before CopyIn takes the run's settings over into the dialog.
    Rux::Pipe::sTouchdownSettings& td = run.bargetrack.catenary_settings.touchdown_settings;
    td.method = 3;
    td.stinger_length = 14.0; // longer than a quarter circle of the radius: shown in red

    CDiaSessionSetup dialog(2, 1);
    dialog.Values().runMode = 2;
    // Comes to 0x3FD: the 0x3CD of the dialog in main plus the bits 0x10 and 0x20, which that
    // dialog is shown without.
    dialog.Bar().showSessionFlags = 973 | 0x200 | 0x40 | 0x10 | 0x20;
    dialog.Links().session = &session;
    dialog.Links().history = &history;
    dialog.Links().planningPageSettings = &planning;
    dialog.Links().anchors = &anchors;
    dialog.Links().anchorDoc = &doc;
    dialog.Links().run = &run;
    dialog.Bargetrack().CopyIn(run);
    // The group and page to open on are read at initialisation, so they are set, like the links,
    // before OnInitDialog.
    dialog.Bar().initialGroup = 18;
    dialog.Bar().initialPage = 21;
    dialog.resize(900, 720);
    dialog.OnInitDialog();
    const struct
    {
        int group, page;
        const char* file;
    } pages[] = {{18, 21, "session-setup-anchor-setup.png"},
                 {18, 20, "session-setup-anchor-rig-and-tugs.png"},
                 {18, 19, "session-setup-anchor-settings.png"},
                 {18, 22, "session-setup-anchor-generate.png"},
                 {23, -1, "session-setup-bargetrack.png"}};
    // One dialog serves all five pictures: ShowPage swaps its content and Save grabs the whole
    // dialog. The row with page -1 names a group alone.
    for (const auto& p : pages)
    {
        dialog.Property().ShowPage(p.group, p.page, 0, true);
        Save(dialog, dir, p.file);
    }
    // Closes the dialog while the anchors, document and run its links point at still exist.
    dialog.OnCancel();
}
} // namespace

// Sets up the surroundings first (application, registry, units), then takes one dialog through the
// pages, changing its settings and links between pictures. The order of the blocks matters,
// because a value set for one picture stays for the next unless it is put back. The anchor pages
// come last, in a dialog of their own.
int main(int argc, char** argv)
{
    // Answered before any Qt object is made. With a further argument behind it, "--help" is taken
    // as the folder name.
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: session_setup_gallery [FOLDER]\n\nWrites pictures of the session setup dialog into FOLDER "
                    "(the current folder without one).\n");
        return 0;
    }
    // Must exist before the first widget is made.
    Rux::Testing::OffscreenApplication app(argc, argv);
    // The folder has to exist already: nothing here creates it, and Save can merely report that a
    // picture could not be written.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Holds the registry file and the grid file, and is deleted with its contents at the end.
    // Declared before the session and the dialog, so it outlives both.
    QTemporaryDir scratch;
    // Sends the current user's registry branch to a file in the scratch folder before any session
    // or dialog exists, which keeps the pictures independent of the settings of whoever runs the
    // gallery and leaves those settings alone.
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, scratch.filePath("registry.db").toStdString());
    SetUnit(UNIT_METERS);

    CSession session;
    CSurveyLine route(sLineInfo{"/survey/LineData/Harbour.pro", "Route A", 2, 5, 12});
    // The fourth argument is the distance along the route: 0, then 400 due north, then 900, as the
    // last leg of 300 east and 400 north is 500 long.
    route.AppendVertex(500000, 6000000, 0, 0, 0, 0);
    route.AppendVertex(500000, 6000400, 0, 400, 0, 0);
    route.AppendVertex(500300, 6000800, 0, 900, 0, 0);
    route.SetFlags(0x5);
    session.AddLineCopy(route, false);
    SessionHistory::CHistory history;
    // A copy: the speed mode and speed changed in it reach the history when SetStats puts it back.
    SessionHistory::CStats stats = history.GetStats();
    stats.SpeedMode = 1;
    stats.Values[SessionHistory::CStats::SetSpeed] = 2.5;
    history.SetStats(stats);
    sPlanningPageSettings planning;
    planning.nPlanningFlags |= kPlanningHistoryMayBeOff;

    CDiaSessionSetup dialog(2, 1);
    dialog.Values().runMode = 2;
    dialog.Bar().showSessionFlags = 973 | 0x200 | 0x40;
    dialog.Links().session = &session;
    dialog.Links().history = &history;
    dialog.Links().planningPageSettings = &planning;
    dialog.LineOffset().fullSearch = false;
    // Opens on page 8 of group 0, the Planning group's settings page, which is the first picture.
    dialog.Bar().initialGroup = 0;
    dialog.Bar().initialPage = 8;
    // The operations pages' copies.
    Rux::App::sSessionSetupRun run;
    dialog.Eventing().settings = Rux::Event::DefaultEventingSettings();
    Rux::Event::SetEventingText(dialog.Eventing().settings.database, "/survey/LogFiles/20240331_Harbour.evtdb");
    dialog.Dredging().setup.Production.VolumeMode = 1;
    dialog.Links().run = &run;
    dialog.resize(900, 600);
    // Reads the links, the initial page and the values set so far, so it follows them all.
    dialog.OnInitDialog();
    Save(dialog, dir, "session-setup-planning-settings.png");
    // The storage pages.
    session.PredefinedStorageName = 2;
    session.UserFormat = "Harbour";
    dialog.Storage().databasePath = "/survey/Database/0001 - Harbour - 0001.db";
    dialog.Values().waterColumnSystems = "Multibeam";
    dialog.Storage().dtmType = 3;
    dialog.Storage().dtmPath = "0001 - Harbour - 0001.pts";
    session.AutoSurvey.Type = 2;
    session.AutoSurvey.StartRecording = 1;
    session.AutoSurvey.StopRecording = 1;
    dialog.XtfStorage().setup.SetMode(2);
    const std::pair<int, const char*> storagePages[] = {{11, "session-setup-storage-database.png"},
                                                        {12, "session-setup-storage-xtf.png"},
                                                        {14, "session-setup-storage-dtm-file.png"},
                                                        {15, "session-setup-storage-control.png"},
                                                        {16, "session-setup-storage-log-file.png"}};
    // The settings for all five storage pages are filled in before the loop, so each page is built
    // from finished values.
    for (const auto& [page, file] : storagePages)
    {
        dialog.Property().ShowPage(kGroupStorage, page, 0, false);
        Save(dialog, dir, file);
    }
    // Page 14 is pictured a second time: now type 10 with an .mbes path, where the first picture
    // had type 3 with a .pts path.
    dialog.Values().qualityStandard = 2;
    dialog.Storage().dtmType = 10;
    dialog.Storage().dtmPath = "0001 - Harbour - 0001.mbes";
    dialog.Property().ShowPage(kGroupStorage, 14, 0, true);
    Save(dialog, dir, "session-setup-storage-dtm-wsv-header.png");

    dialog.ShowLineInfo(true);
    if (CSessionInfo* info = dialog.InfoWindow())
    {
        info->resize(760, 260);
        info->ShowLine(0);
        Save(*info, dir, "session-setup-line-information.png");
    }
    dialog.ShowLineInfo(false);
    SaveGridPages(dialog, session, dir, scratch.path());

    // The planning pages over the fixture's lines and history.
    CSession planned;
    Testing::BuildPlanningSession(planned);
    SessionHistory::CHistory plannedHistory;
    // The history is made from the planned session, so that has to be filled first.
    Testing::BuildPlanningHistory(planned, plannedHistory);
    // From here the dialog shows the fixture's lines instead of Route A. The first session and
    // history are used again by SaveAnchorPages at the end.
    dialog.Links().session = &planned;
    dialog.Links().history = &plannedHistory;
    const std::pair<int, const char*> pages[] = {{1, "session-setup-planning-overview.png"},
                                                 {6, "session-setup-line-databases.png"},
                                                 {7, "session-setup-line-planning.png"},
                                                 {5, "session-setup-additional-mainlines.png"}};
    for (const auto& [page, name] : pages)
    {
        dialog.Property().ShowPage(0, page, 0, true);
        // The cast gives null for a page of another class, so the file selection below is made on
        // the line databases page alone.
        if (auto* databases = qobject_cast<CSessionLineDatabases*>(dialog.Property().GetContent()))
        {
            // The line planning file with its check boxes.
            QGridCtrl& files = databases->FileList();
            // The file is looked for in row 1 and otherwise taken from row 2, so the picture does
            // not depend on which of the two rows lists it.
            const int row = files.GetItemText(1, 2) == "Survey.ylmline" ? 1 : 2;
            files.SetSelectedRange(row, 1, row, files.GetColumnCount() - 1);
            // The selection was made from code, so the handler that brings the check boxes up to
            // date is called directly.
            databases->OnFileListSelChanged();
        }
        Save(dialog, dir, name);
    }
    // RunModal hands the dialog to this hook instead of waiting for a user, so the picture is
    // taken while the dialog is up.
    CDiaSessionHistory::TestRun() = [&](CDiaSessionHistory& shown) {
        shown.resize(900, 320);
        Save(shown, dir, "session-setup-line-history.png");
    };
    CDiaSessionHistory lineHistory(dialog, nullptr);
    for (int i = 0; i < 3; ++i)
        lineHistory.m_aLines.push_back({i, true});
    // The lines and the show-all switch must be set before RunModal, because the hook takes its
    // picture inside that call.
    lineHistory.m_bShowAll = true;
    lineHistory.RunModal();
    // The hook is shared by all history dialogs and refers to locals of main, so it is taken away
    // once the picture is made.
    CDiaSessionHistory::TestRun() = nullptr;
    // The operations pages.
    const struct
    {
        int group, page;
        const char* file;
    } operations[] = {
        {17, -1, "session-setup-fixing.png"},
        {24, -1, "session-setup-batch-information.png"},
        {25, 26, "session-setup-dredging-design.png"},
        {25, 27, "session-setup-dredging-emergency-hoist.png"},
        {25, 28, "session-setup-dredging-production.png"},
        {25, 30, "session-setup-dredging-various.png"},
        {31, 32, "session-setup-eventing-general.png"},
    };
    for (const auto& o : operations)
    {
        dialog.Property().ShowPage(o.group, o.page, 0, true);
        Save(dialog, dir, o.file);
    }
    // The dumping page over a dredging system of three hopper bays (a door
    // opened by hand, one on a sensor, one without a door) with a current
    // velocity sensor.
    CHdrList dredger;
    // Builds a header record of the given size, all zero, and writes each value as four bytes at
    // its byte offset. An offset plus four must stay within the size. Copying bytes avoids any
    // demand on the alignment of the offsets.
    const auto words = [](size_t size, std::initializer_list<std::pair<size_t, int32_t>> values) {
        std::vector<BYTE> record(size, 0);
        for (const auto& [offset, value] : values)
            std::memcpy(&record[offset], &value, sizeof value);
        return record;
    };
    {
        using namespace DumpingHeader;
        std::vector<BYTE> system = words(552, {{kSystemNumber, 1}, {kBayCount, 3}, {kCurrentVelocityLink, 2}});
        dredger.AddRecord(kSystemRecord, 552, system.data(), -1);
        // Bay 1 gets sensor link 0, the door opened by hand; bay 2 gets link 3, the door on a
        // sensor. Bay 3 is counted in the system record but gets no door record.
        for (const auto& [bay, sensor] : {std::pair{1, 0}, {2, 3}})
        {
            std::vector<BYTE> door = words(200, {{kDoorBay, bay}, {kDoorSystem, 1}, {kDoorSensorLink, sensor}});
            dredger.AddRecord(kBayDoorRecord, 200, door.data(), -1);
        }
    }
    dialog.Dredging().materials.AddOrReplace(Rux::Dredging::CMaterial("Clay"));
    Rux::Dredging::CMaterial sand("Sand");
    sand.DragAlongCoefficient = 0.8;
    sand.StoneDiameter = 0.002;
    sand.SolidDensity = 2.65;
    sand.InSituDensity = 1.9;
    dialog.Dredging().materials.AddOrReplace(sand);
    // Assigned after sand has its four numbers, since the setup keeps its own material beside the
    // one in the list.
    dialog.Dredging().setup.Dumping.Material = sand;
    dialog.Dredging().setup.Dumping.CurrentMeasurement = 1;
    // SaveGridPages left this link on its own run; it goes back to the one in main.
    dialog.Links().run = &run;
    dialog.Links().header = &dredger;
    dialog.Property().ShowPage(25, 29, 0, true);
    Save(dialog, dir, "session-setup-dredging-dumping.png");
    // The header list is declared after the dialog and so is destroyed before it; the link is
    // cleared while the list still exists.
    dialog.Links().header = nullptr;
    // The eventing setup page of one eventing system: three templates, the
    // first fired on each fix at the antenna, the second switched off, the
    // third at the vessel's reference point.
    CNodeDefList eventNodes;
    for (const auto& [number, name] : {std::pair{1, "Vessel CRP"}, {2, "Antenna"}})
    {
        auto n = CNodeDefList::NewRecord();
        // The ids become 40001 and 40002, but the fire definitions below name a node by its
        // number, 1 or 2.
        n->id = 40000 + number;
        n->number = number;
        n->type = 1;
        std::snprintf(n->name, sizeof n->name, "%s", name);
        eventNodes.AddTail(n.release());
    }
    CObsDefList eventObservations;
    {
        auto o = CObsDefList::NewRecord();
        o->id = o->number = 7;
        o->type = 'L';
        std::snprintf(o->name, sizeof o->name, "Draught");
        eventObservations.AddTail(o.release());
    }
    // Ties the pieces together: the template entry carries this observation id, and ShowPage gets
    // the same id to open that system's page.
    constexpr int kEventingObservation = 55;
    auto events = std::make_unique<Rux::App::sEventTemplateEntry>();
    events->observationId = kEventingObservation;
    events->userInterface = false;
    for (const auto& [id, text] : {std::pair{1, "Fix"}, {2, "Line Start"}, {3, "Dump Started"}})
    {
        Rux::Event::Template t;
        t.ID.EventID = id;
        t.ID.Description = text;
        events->templates.Templates.push_back(t);
    }
    // The second argument is the EventID of a template above: 1 Fix, 2 Line Start, 3 Dump Started.
    Rux::Event::CFireDef onFix(Rux::Event::FireOnFix, 1);
    // Number 2 is the Antenna node; the dump definition below uses 1, the Vessel CRP.
    onFix.TargetId = 2;
    Rux::Event::CFireDef off(Rux::Event::FireOnFix, 2);
    off.Enabled = false;
    Rux::Event::CFireDef dump(Rux::Event::FireOnFix, 3);
    dump.TargetId = 1;
    events->fireDefs.FireDefs = {onFix, off, dump};
    // Moves the entry into the dialog, so the templates and fire definitions must be complete by
    // now; events is empty afterwards.
    dialog.Eventing().templates.entries.push_back(std::move(events));
    dialog.Links().nodes = &eventNodes;
    dialog.Links().observations = &eventObservations;
    dialog.Values().dredging = true;
    dialog.Property().ShowPage(31, 33, kEventingObservation, true);
    Save(dialog, dir, "session-setup-eventing-setup.png");
    // Both lists are destroyed before the dialog, so their links are cleared first.
    dialog.Links().nodes = nullptr;
    dialog.Links().observations = nullptr;
    dialog.OnCancel();
    SaveAnchorPages(dir, session, history, planning);
    return 0;
}
