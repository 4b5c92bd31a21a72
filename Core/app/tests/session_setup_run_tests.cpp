// The session setup run on the demonstration survey, with the dialog
// replaced by a script that edits the run's copies as an operator would.
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "Core/app/ControllerDoc.h"
#include "Core/app/SessionSetupRun.h"
#include "Core/app/tests/chain_fixture.h"
#include "Core/app/tests/demo_survey.h"
#include "Core/app/tests/doc_fixture.h"
#include "libraries/database/DefRecords.h"

using namespace Rux::App;

namespace
{
// Runs the session setup on a survey opened from a scratch directory and checks what OK, Cancel or
// a refused call leaves in the document. A run hands its copies to the tools object, whose script
// edits them and returns true for OK or false for Cancel; the document then takes the edits back
// or drops them. Tests read the outcome from the document's settings, from the request word, which
// is emptied as it is read, and from captured logs or message boxes. Setup must come before the
// run, and the tools must be detached before they are destroyed.
class ScriptedTools : public IDocumentTools
{
public:
    // Holds the operator's part. When it is empty, RunSessionSetup returns false, which counts as
    // Cancel.
    std::function<bool(sSessionSetupRun&)> script;
    int runs = 0;
    unsigned lastVisibility = 0;
    bool lastRestricted = false;
    bool RunSessionSetup(sSessionSetupRun& run) override
    {
        // The count and the two flags are taken before the script runs, so they show what the run
        // offered, whatever the script then edits.
        ++runs;
        lastVisibility = run.groupVisibility;
        lastRestricted = run.restricted;
        return script ? script(run) : false;
    }
};

// Members are destroyed in reverse order, so the tools go before the document and the scratch
// directory goes last. The destructor body therefore detaches the tools and closes the document
// while the database file's directory still exists.
struct RunFixture
{
    doctest_fixture::ScratchDir dir;
    std::string database = dir.File("Demo.db");
    CControllerDoc doc;
    ScriptedTools tools;

    explicit RunFixture(int runMode = RunModeOnline)
    {
        ::setenv("RUX_INSTALL_DIR", (std::string(RUX_BINARY_DIR) + "/share/rux").c_str(), 1);
        // The survey has to be written before it can be opened. These are EXPECT checks, so a
        // failure here is reported but the test body still runs.
        EXPECT_TRUE(demo_survey::WriteDemoSurvey(database));
        EXPECT_TRUE(doc.OnOpenDocument(database, sOpenOptions{runMode, false, false}));
        doc.SetRunMode(runMode);
        // One echosounder definition, as a survey with a multibeam has.
        auto def = CEsDtmDefList::NewRecord();
        def->systemId = 1;
        // The list takes a raw pointer, so release() must give up the record first; otherwise it
        // would be freed at the end of the constructor.
        DocAccess::esDtm(doc).AddTail(def.release());
        doc.Services().SetTools(&tools);
        // Drops requests raised while opening and preparing the document, so that a test's first
        // TakeRequests sees only what came later.
        DocAccess::requests(doc).exchange(0);
    }
    ~RunFixture()
    {
        doc.Services().SetTools(nullptr);
        doc.OnCloseDocument();
        ::unsetenv("RUX_INSTALL_DIR");
    }
    // Reads and clears in one call: a second call returns only the bits raised since the first.
    uint64_t TakeRequests() { return DocAccess::requests(doc).exchange(0); }
};

// Builds a monitor that a script can add to the run's list. The downcast is unchecked and holds
// only because the kind asked for is the seabed-collision one; another kind here would need
// another cast.
std::unique_ptr<Rux::Monitor::CMonitorSettings> SeabedMonitor(int node)
{
    auto monitor = Rux::Monitor::CreateMonitorSettings(Rux::Monitor::kSeabedCollisionMonitor);
    static_cast<Rux::Monitor::CSeabedCollisionSettings&>(*monitor).set_node_id(node);
    return monitor;
}
} // namespace

// What the operator changes decides which modules hear of it.
TEST(SessionSetupRun, RequestWordFollowsWhatChanged)
{
    // The expected word is a sum of bits. An unchanged full run gives 0x80 and a restricted one
    // adds 0x40. Fixing adds 0x100, closure 0x200, monitors 0x8 and eventing 0x80000, so fixing
    // and closure together give 0x80 + 0x100 + 0x200 = 0x380.
    struct Case
    {
        const char* change;
        bool restricted;
        std::function<void(sSessionSetupRun&)> edit;
        uint64_t requests;
    };
    const Case cases[] = {
        {"nothing", false, [](sSessionSetupRun&) {}, 0x80},
        {"closure", false, [](sSessionSetupRun& r) { r.session->ClosureDef.StopClsFix += 10; }, 0x280},
        {"fixing and closure", false,
         [](sSessionSetupRun& r) {
             r.session->FixDef.m_nIncrement += 1;
             r.session->ClosureDef.StartClsFix += 1;
         },
         0x380},
        {"monitors", false, [](sSessionSetupRun& r) { r.monitors.add(SeabedMonitor(1)); }, 0x88},
        {"nothing, restricted", true, [](sSessionSetupRun&) {}, 0xC0},
        {"eventing, restricted", true, [](sSessionSetupRun& r) { r.eventingSettings.loggingMode = 2; }, 0x800C0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        // A new document for each case keeps one case's edits and request bits out of the next.
        RunFixture f;
        doctest_fixture::RequestTaker taker(f.doc);
        // Must be read before the run, since the check below compares against this value plus zero
        // or one.
        const uint16_t counter = DocAccess::eventingSettings(f.doc).changeCounter;
        f.tools.script = [&](sSessionSetupRun& run) {
            c.edit(run);
            return true;
        };
        // Both entry points return true on OK, so one expectation serves the full and the
        // restricted run.
        EXPECT_TRUE(c.restricted ? f.doc.SessionSetup().ExecuteSessionSetupRecording(SessionGroup::kNone)
                                 : f.doc.SessionSetup().ExecuteSessionSetup(SessionGroup::kNone, -1));
        EXPECT_EQ(f.tools.lastRestricted, c.restricted);
        EXPECT_EQ(f.TakeRequests(), c.requests);
        // The expectation follows from the table: 0x800C0 contains 0x80000, so the counter must
        // rise by one, while 0x280 does not, so it must stay.
        const bool eventing = (c.requests & 0x80000) != 0;
        // The sum is computed as int, so it is cast back to 16 bits to wrap as the counter does:
        // 65535 + 1 becomes 0 rather than 65536.
        EXPECT_EQ(DocAccess::eventingSettings(f.doc).changeCounter, uint16_t(counter + (eventing ? 1 : 0)));
    }
}

// An online setup that leaves the automatic data transfer on checks its
// folders: a selected kind without an existing folder is told once; with no
// transfer method nothing is checked.
TEST(SessionSetupRun, TransferFoldersAreCheckedWhenTheTransferIsOn)
{
    struct Case
    {
        const char* name;
        int method;
        bool folderExists;
        bool told;
    } const cases[] = {
        {"no transfer", 0, false, false},
        {"copy, folder missing", 1, false, true},
        {"move, folder missing", 2, false, true},
        {"copy, folder there", 1, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunFixture f;
        // Only the path is chosen here. The directory is created just for the case that needs it,
        // which leaves the other path pointing at nothing.
        const std::string folder = f.dir.File(c.folderExists ? "Transfer" : "Missing");
        if (c.folderExists)
            std::filesystem::create_directories(folder);
        f.tools.script = [&](sSessionSetupRun& run) {
            CBackup& backup = run.session->AutoSurvey.Backup;
            backup.BackupMethod = c.method;
            backup.BackupFlag = 1; // the storage database
            // The folder is set for the same kind that the flag above selects; a folder given to
            // another kind would not answer the check for this one.
            backup.SetBackupFolder(CBackup::kStorageDatabase, CString(folder.c_str()));
            return true;
        };
        // Starts after the fixture has opened the document and before the run, so the count covers
        // the run's messages.
        chain_fixture::LogCapture log;
        EXPECT_TRUE(f.doc.SessionSetup().ExecuteSessionSetup(SessionGroup::kNone, -1));
        // An exact count, so a message repeated within one run fails as surely as one that never
        // comes.
        EXPECT_EQ(log.CountContaining("No valid Transfer Folder is selected"), c.told ? 1u : 0u);
        // Depends on the method alone: methods 1 and 2 leave the transfer enabled even when the
        // folder was reported.
        EXPECT_EQ(f.doc.Recording().BackupEnabled(), c.method != 0);
    }
}

// With the main grid off and grid 1 in use, grid 1 becomes the main grid:
// its name, its kind and every echosounder definition's grid-1 settings.
TEST(SessionSetupRun, GridOneMovesToTheMainSlot)
{
    RunFixture f;
    doctest_fixture::RequestTaker taker(f.doc);
    // With an empty list both loops below would pass without checking anything, so the test stops
    // here instead.
    ASSERT_GT(DocAccess::esDtm(f.doc).GetCount(), 0);
    f.tools.script = [](sSessionSetupRun& run) {
        run.grids.mainGridKind = 0;
        // The array starts at grid 1, while the main grid has its own field. Kind 3 is thus grid 1
        // and kind 1 is grid 3, which is why GridKind(3) is still 1 after the move.
        run.grids.gridKinds = {3, 0, 1, 0};
        // Key 0 is the main grid. Its old name must give way to grid 1's, and key 1 must end up
        // empty.
        run.soundingFiles = {{0, "old.grd"}, {1, "second.kvt"}};
        for (int i = 0; i < run.esDtm->GetCount(); ++i)
        {
            sEsDtmDef& def = *run.esDtm->GetAt(i);
            // Alternating values show up a shift by one place. The checks below fit the first
            // value becoming selectionMode and the next four becoming selection[0] to
            // selection[3]: 1, then -1, 1, -1, 1.
            const int32_t used[5] = {1, -1, 1, -1, 1};
            // The settings are reached by byte offset, and memcpy writes them there without
            // needing an aligned, typed pointer.
            std::memcpy(def.bytes + 524, used, sizeof used);
            const int32_t mode = 2;
            const double time = 30.5;
            std::memcpy(def.bytes + 604, &mode, sizeof mode);
            std::memcpy(def.bytes + 624, &time, sizeof time);
        }
        return true;
    };
    ASSERT_TRUE(f.doc.SessionSetup().ExecuteSessionSetup(SessionGroup::kStorage, SessionGroup::kSoundingGridPage));
    EXPECT_EQ(f.doc.Storage().GetSoundingFile(0), "second.kvt");
    EXPECT_EQ(f.doc.Storage().GetSoundingFile(1), "");
    EXPECT_EQ(f.doc.Storage().GridKind(0), 3);
    EXPECT_EQ(f.doc.Storage().GridKind(1), 0);
    EXPECT_EQ(f.doc.Storage().GridKind(3), 1);
    for (int i = 0; i < DocAccess::esDtm(f.doc).GetCount(); ++i)
    {
        const sEsDtmDef& def = *DocAccess::esDtm(f.doc).GetAt(i);
        EXPECT_EQ(def.selectionMode, 1);
        EXPECT_EQ(def.selection[0], -1);
        EXPECT_EQ(def.selection[1], 1);
        EXPECT_EQ(def.selection[3], 1);
        int32_t moved[5];
        std::memcpy(moved, def.bytes + 524, sizeof moved);
        // An emptied selection is -1 in each of its five places, whereas the emptied mode and time
        // below are 0.
        for (int32_t v : moved)
            EXPECT_EQ(v, -1);
        int32_t mode = 0, oldMode = -1;
        double time = 0, oldTime = -1;
        // The two slots are laid out differently: the mode moves from 604 to 488, 116 bytes back,
        // but the time from 624 to 496, 128 bytes back. One block copy could not move both.
        std::memcpy(&mode, def.bytes + 488, sizeof mode);
        std::memcpy(&time, def.bytes + 496, sizeof time);
        std::memcpy(&oldMode, def.bytes + 604, sizeof oldMode);
        std::memcpy(&oldTime, def.bytes + 624, sizeof oldTime);
        EXPECT_EQ(mode, 2);
        EXPECT_DOUBLE_EQ(time, 30.5);
        EXPECT_EQ(oldMode, 0);
        EXPECT_DOUBLE_EQ(oldTime, 0.0);
    }
}

// The sounding-file comparison walks the map in key order: the same names
// under other indices are a change, and the echosounder window hears of it.
TEST(SessionSetupRun, SameNamesUnderOtherIndicesAreAChange)
{
    // Adds a record of grid-change notices to the scripted tools, so the test can count them and
    // look at the last one.
    struct GridTools : ScriptedTools
    {
        std::vector<std::pair<std::string, int>> told;
        void EchosounderGridChanged(const std::string& grid0, int kind) override { told.emplace_back(grid0, kind); }
    };
    RunFixture f;
    GridTools tools;
    // Replaces the fixture's own tools, so the scripts in this test must be set on the local
    // object.
    f.doc.Services().SetTools(&tools);
    doctest_fixture::RequestTaker taker(f.doc);
    f.doc.Storage().SetSoundingFile(0, "a.grd");
    f.doc.Storage().SetSoundingFile(2, "b.grd");
    f.doc.Storage().SetGridKind(0, 1);
    DocAccess::echosounderSettingsOpen(f.doc) = true;
    // The edits build on each other, since each run is compared with what the run before it
    // stored. The third is therefore measured against b in grid 3, not against the starting names.
    const std::map<int, std::string> edits[] = {
        {{0, "a.grd"}, {2, "b.grd"}}, // as it was
        {{0, "a.grd"}, {3, "b.grd"}}, // b moved to grid 3
        {{0, "b.grd"}, {3, "a.grd"}}, // the names swapped
    };
    // Running totals, not counts per run: the first edit adds no notice and the other two add one
    // each.
    const size_t toldAfter[] = {0, 1, 2};
    for (size_t i = 0; i < std::size(edits); ++i)
    {
        tools.script = [&](sSessionSetupRun& run) {
            run.soundingFiles = edits[i];
            return true;
        };
        ASSERT_TRUE(f.doc.SessionSetup().ExecuteSessionSetup(SessionGroup::kStorage, -1));
        EXPECT_EQ(tools.told.size(), toldAfter[i]) << i;
    }
    // The last edit puts b.grd in grid 0, and the kind is still the 1 set before the runs, as no
    // script touches it.
    EXPECT_EQ(tools.told.back(), (std::pair<std::string, int>{"b.grd", 1}));
    EXPECT_TRUE(f.doc.Storage().HasSoundingFile());
    // The local tools are destroyed before the fixture, so the document must let go of them here.
    f.doc.Services().SetTools(nullptr);
}

// The restricted run, made while recording, takes back neither storage
// paths nor grids nor fixing; it shows the recording groups.
TEST(SessionSetupRun, RestrictedRunIgnoresStoragePaths)
{
    RunFixture f;
    doctest_fixture::RequestTaker taker(f.doc);
    f.doc.Storage().SetStoragePath("/data/Line1.db");
    f.doc.Recording().SetDtmPath("/data/Line1.kvt");
    f.doc.Storage().SetSoundingFile(0, "main.grd");
    // Kept from before the run because the script adds to the run's copy and the check needs the
    // starting value.
    const int increment = f.doc.Session().FixDef.m_nIncrement;
    f.doc.RunState().SetRecording(true);
    f.tools.script = [](sSessionSetupRun& run) {
        run.storageDatabasePath = "/elsewhere/Other.db";
        run.dtmPath = "/elsewhere/Other.kvt";
        run.soundingFiles = {{0, "other.grd"}};
        run.grids.mainGridKind = 3;
        run.session->FixDef.m_nIncrement += 5;
        run.lineOffset.narrowSearchDistance = 321.0;
        return true;
    };
    ASSERT_TRUE(f.doc.SessionSetup().ExecuteSessionSetupRecording(SessionGroup::kStorage));
    // Recording is ended before the checks, so the fixture does not close a document that is still
    // recording.
    f.doc.RunState().SetRecording(false);
    EXPECT_EQ(f.doc.Storage().GetStoragePath(), "/data/Line1.db");
    EXPECT_EQ(f.doc.Recording().GetDtmPath(), "/data/Line1.kvt");
    EXPECT_EQ(f.doc.Storage().GetSoundingFile(0), "main.grd");
    EXPECT_EQ(f.doc.Storage().GridKind(0), 0);
    // The session is taken back whole: its fix definition with it.
    EXPECT_EQ(f.doc.Session().FixDef.m_nIncrement, increment + 5);
    EXPECT_DOUBLE_EQ(DocAccess::lineOffset(f.doc).narrowSearchDistance, 321.0);
    // Planning, barge track and, while recording, monitoring.
    EXPECT_EQ(f.tools.lastVisibility & 0x221u, 0x221u);
    EXPECT_EQ(f.tools.lastVisibility & SessionGroupBit::kFixing, 0u);
}

// The automatic start of recording is off while the dialog is open; Cancel
// puts it back, OK leaves it off.
TEST(SessionSetupRun, CancelOnlineRestoresAutomaticStart)
{
    for (const bool ok : {false, true})
    {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        RunFixture f;
        doctest_fixture::RequestTaker taker(f.doc);
        f.doc.Session().AutoSurvey.StartRecording = 1;
        // Starts at -1, which the document should not show, so a script that never ran cannot pass
        // for a start flag of 0.
        int seenDuringRun = -1;
        f.tools.script = [&](sSessionSetupRun&) {
            // Reads the document's own session, not the run's copy, because the switch-off has to
            // be in force while the dialog is open.
            seenDuringRun = f.doc.Session().AutoSurvey.StartRecording;
            // The switch-off was asked for before the dialog showed.
            EXPECT_EQ(f.TakeRequests(), 0x80u);
            return ok;
        };
        EXPECT_EQ(f.doc.SessionSetup().ExecuteSessionSetup(SessionGroup::kNone, -1), ok);
        EXPECT_EQ(seenDuringRun, 0);
        EXPECT_EQ(f.doc.Session().AutoSurvey.StartRecording, ok ? 0 : 1);
        // The script has already emptied the word, so this 0x80 is a second request, raised after
        // the dialog closed. Both outcomes need it: Cancel changes the flag back, and OK applies
        // the session.
        EXPECT_EQ(f.TakeRequests(), 0x80u);
    }
}

// One dialog at a time: a shortcut while it is open is refused and the open
// run is not disturbed.
TEST(SessionSetupRun, SecondRunWhileOpenIsRefused)
{
    RunFixture f;
    doctest_fixture::RequestTaker taker(f.doc);
    // Starts as true so that the test fails if the script never runs.
    bool nested = true;
    bool openDuringRun = false;
    f.tools.script = [&](sSessionSetupRun&) {
        openDuringRun = f.doc.SessionSetup().IsSessionSetupOpen();
        // Both entry points must refuse, since either one returning true makes the result true. A
        // call let through would enter this same script again, so the refusal also ends the
        // recursion.
        nested = f.doc.SessionSetup().ExecuteSessionSetup(SessionGroup::kFixing, -1) ||
                 f.doc.SessionSetup().ExecuteSessionSetupRecording(-1);
        return false;
    };
    EXPECT_FALSE(f.doc.SessionSetup().ExecuteSessionSetup(SessionGroup::kNone, -1));
    EXPECT_TRUE(openDuringRun);
    EXPECT_FALSE(nested);
    // One run in total shows that the refused calls never reached the tools.
    EXPECT_EQ(f.tools.runs, 1);
    EXPECT_FALSE(f.doc.SessionSetup().IsSessionSetupOpen());
}

// Cancel after editing every copy leaves the document as it was, byte for
// byte: the session and its history, and every setting the run copies.
TEST(SessionSetupRun, CancelLeavesTheDocumentByteEqual)
{
    // Replay is used so that the online handling of the automatic start plays no part; the
    // cancelled online run above raises 0x80, while this one must raise nothing.
    RunFixture f(RunModeReplay);
    doctest_fixture::RequestTaker taker(f.doc);
    // Flattens the settings into one byte string, so a single comparison covers them all. It reads
    // the document afresh on each call and must add the parts in a fixed order.
    auto image = [&] {
        std::vector<uint8_t> bytes, history;
        EXPECT_TRUE(f.doc.Exchange().View().setup.SessionImage(bytes));
        EXPECT_TRUE(f.doc.Exchange().View().setup.SessionHistoryImage(history));
        bytes.insert(bytes.end(), history.begin(), history.end());
        auto put = [&](const void* data, size_t size) {
            bytes.insert(bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        };
        put(&DocAccess::eventingSettings(f.doc), sizeof(Rux::Event::sEventingSettings));
        for (int i = 0; i < DocAccess::esDtm(f.doc).GetCount(); ++i)
            put(DocAccess::esDtm(f.doc).GetAt(i)->bytes, sizeof(sEsDtmDef));
        const sLineOffsetSettings offset = DocAccess::lineOffset(f.doc);
        // Added member by member, so the image holds just the fields named here.
        put(&offset.searchAllSections, sizeof offset.searchAllSections);
        put(&offset.narrowSearchDistance, sizeof offset.narrowSearchDistance);
        const sGridStorageBlock grids = f.doc.Recording().GridStorage();
        put(&grids.mainGridKind, sizeof grids.mainGridKind);
        put(grids.gridKinds.data(), grids.gridKinds.size());
        for (const auto& [index, name] : DocAccess::storageSoundingFiles(f.doc))
        {
            // The index goes in ahead of the name, so the same name under another index gives a
            // different image.
            put(&index, sizeof index);
            put(name.data(), name.size());
        }
        const std::string storage = f.doc.Storage().GetStoragePath();
        put(storage.data(), storage.size());
        // Monitors count by number only. The script adds one, so an edit that leaked through would
        // raise the number by one.
        const uint32_t monitors = uint32_t(f.doc.ComputationLists().MonitorSettings().size());
        put(&monitors, sizeof monitors);
        return bytes;
    };
    // Done before the first image, so the map has an entry that the script's replacement would
    // visibly displace.
    f.doc.Storage().SetSoundingFile(0, "main.grd");
    const std::vector<uint8_t> before = image();
    f.tools.script = [](sSessionSetupRun& run) {
        run.session->FixDef.m_nIncrement += 3;
        run.session->ClosureDef.StopClsFix = 999;
        run.storageDatabasePath = "/elsewhere/x.db";
        run.soundingFiles = {{4, "x.grd"}};
        run.grids.mainGridKind = 3;
        run.monitors.add(SeabedMonitor(2));
        run.eventingSettings.loggingMode = 2;
        run.lineOffset.searchAllSections = 0;
        // Relies on the definition added by the fixture; with an empty list there would be no
        // record at index 0.
        run.esDtm->GetAt(0)->minDepth = 1234.0;
        return false;
    };
    EXPECT_FALSE(f.doc.SessionSetup().ExecuteSessionSetup(SessionGroup::kNone, -1));
    EXPECT_EQ(image(), before);
    EXPECT_EQ(f.TakeRequests(), 0u);
}

// After OK the seabed-collision monitors are held against the terrains: one
// whose terrain kind is gone with no sounding-grid terrain left is removed
// (message 5204), one that can follow another grid terrain is changed (5205).
TEST(SessionSetupRun, SeabedMonitorsFollowTheTerrains)
{
    RunFixture f;
    doctest_fixture::RequestTaker taker(f.doc);
    doctest_fixture::BoxScope boxes;
    // Builds a monitor tied to a terrain index, with a file name that no terrain in this test
    // uses, so a changed file can only come from the run.
    auto terrainMonitor = [](const char* name, int terrain) {
        auto monitor = SeabedMonitor(1);
        auto& seabed = static_cast<Rux::Monitor::CSeabedCollisionSettings&>(*monitor);
        seabed.set_name(name);
        seabed.set_seabed_model_source(1);
        seabed.set_terrain_index(terrain);
        seabed.set_seabed_model_file("/old.grd");
        return monitor;
    };
    struct Case
    {
        const char* what;
        // The loop index starts at 0, so -1 never matches and every slot gets a default terrain.
        int gridTerrain; // -1: no terrain of kind 2
        size_t monitorsAfter;
        const char* message;
    } cases[] = {
        {"terrain gone", -1, 0, "Monitor 'Seabed' was invalid and has been removed."},
        {"another grid terrain", 4, 1, "Monitor 'Seabed' was modified due to configuration changes."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        f.tools.script = [&](sSessionSetupRun& run) {
            // The cases share one document, so the list is cleared first; otherwise a monitor left
            // by an earlier case would upset the expected count.
            run.monitors.clear();
            run.monitors.add(terrainMonitor("Seabed", 0));
            // Each slot is written, so no terrain survives from before. In the second case slot 0,
            // which the monitor names, is a default terrain and only slot 4 is a sounding grid, so
            // the monitor has to move there.
            for (int i = 0; i < CSession::kTerrains; ++i)
            {
                CTerrainDef t;
                if (i == c.gridTerrain)
                {
                    t.Type = CTerrainDef::SoundingGrid;
                    t.FileName = "/grids/terrain.grd";
                    t.LayerId = 2;
                }
                run.session->SetTerrainDef(i, t);
            }
            return true;
        };
        // The box record also spans both cases, so each case measures its own growth.
        const size_t shownBefore = boxes.boxes->Shown().size();
        EXPECT_TRUE(f.doc.SessionSetup().ExecuteSessionSetup(SessionGroup::kNone, -1));
        EXPECT_EQ(f.TakeRequests() & 0x8, 0x8u);
        // Stops the test on a wrong count, because the code below reads element 0.
        ASSERT_EQ(f.doc.ComputationLists().MonitorSettings().size(), c.monitorsAfter);
        if (c.monitorsAfter)
        {
            const auto& seabed = static_cast<const Rux::Monitor::CSeabedCollisionSettings&>(
                *f.doc.ComputationLists().MonitorSettings().at(0));
            EXPECT_EQ(seabed.get_seabed_model_file(), "/grids/terrain.grd");
            EXPECT_EQ(seabed.get_seabed_model_layer(), 2);
        }
        const auto shown = boxes.boxes->Shown();
        // Exactly one new box is allowed, and the stop on failure protects the call to back()
        // below.
        ASSERT_EQ(shown.size(), shownBefore + 1);
        // Looks for the message inside the text, so any wording around it does not matter; the
        // full text is printed on failure.
        EXPECT_NE(shown.back().text.find(c.message), std::string::npos) << shown.back().text;
    }
}
