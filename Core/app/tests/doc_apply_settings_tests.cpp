/*
 * Checks what a controller document does when edited settings are applied to it or a line database
 * file differs from the remembered time. The settings tests build a small document, fill a set of
 * copies, edit the copies and hand them to an apply call. They then compare the requests pending
 * for the worker and the state that reached the document, its header records or its template
 * block. Requests accumulate in the document's run state until TakeRequests empties it, so they
 * are taken right after the call under test. Tables of cases run the same steps on a fresh
 * document per case.
 */
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"
#include "Core/worker/WorkerRequest.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "libraries/database/AdjustDef.h"

using namespace Rux::App;

namespace
{
// Keeps the kinds in call order, so comparing the whole vector also catches a repeated or an
// unexpected entry.
class ApplyTools : public IDocumentTools
{
public:
    void WriteQualityReportEntry(int kind) override { kinds.push_back(kind); }
    std::vector<int> kinds;
};

// A document with one vessel, one computation and its position filter, and
// the setup's copies of its lists.
struct ApplyFixture
{
    // The member order matters: the document holds a pointer to the tools and the taker is built
    // on the document. Destruction runs in reverse, so neither is left referring to something
    // already gone.
    ApplyTools tools;
    CControllerDoc doc;
    doctest_fixture::RequestTaker taker{doc};

    // The records are tied together by id: node 20001 sits on object 1, and observation 1000001
    // belongs to system 1 and starts at node 20001. Changing one id means changing the records
    // that name it.
    ApplyFixture()
    {
        DocAccess::tools(doc) = &tools;
        doctest_template::AddTemplateObject(DocAccess::objects(doc), 1, 0, "Vessel");
        auto node = CNodeDefList::NewRecord();
        node->id = 20001;
        node->objectId = 1;
        node->type = 3;
        DocAccess::nodes(doc).AddTail(node.release());
        doctest_template::AddTemplateSystem(DocAccess::systems(doc), 1, 12, 100001, "GNSS");
        auto obs = CObsDefList::NewRecord();
        obs->id = 1000001;
        obs->systemId = 1;
        obs->type = 30;
        obs->fromNode = 20001;
        DocAccess::observations(doc).AddTail(obs.release());
        auto* computation = new CAdjustDef(1, CString("Navigation"));
        computation->SetLists(&DocAccess::objects(doc), &DocAccess::systems(doc), &DocAccess::observations(doc),
                              &DocAccess::nodes(doc), &DocAccess::positionFilters(doc), &DocAccess::tides(doc));
        // Looks the record up in the document's own list, so the observation has to be added
        // before this step.
        computation->EnableObservation(DocAccess::observations(doc).FindById(1000001));
        DocAccess::computations(doc).AddTail(computation);
        // Linked to the document's lists, as the open leaves them.
        DocAccess::computations(doc).Relink(&DocAccess::nodes(doc), &DocAccess::observations(doc));
        // The computation's filter of the vessel.
        doc.ComputationLists().SyncPositionFilters();
        // The tests index filter 0 without a check, so they depend on this count. EXPECT is used
        // because a constructor cannot hold a gtest ASSERT, which returns from the function; a
        // failure is reported but the test goes on.
        EXPECT_EQ(DocAccess::positionFilters(doc).GetCount(), 1);
    }
    // Leaves the document untouched. The copied computations end up with the addresses of the
    // lists inside the given struct, so the struct must stay in place and outlive their use.
    void Copy(sComputationSetupCopies& copies) const
    {
        copies.computations.Copy(DocAccess::computations(doc));
        copies.objects.Assign(&DocAccess::objects(doc));
        copies.systems.Assign(&DocAccess::systems(doc));
        copies.observations.Assign(&DocAccess::observations(doc));
        copies.nodes.Assign(&DocAccess::nodes(doc));
        copies.positionFilters.Assign(&DocAccess::positionFilters(doc));
        copies.esDtm.Assign(&DocAccess::esDtm(doc));
        copies.outputs.Copy(DocAccess::outputs(doc));
        copies.tides = DocAccess::tides(doc);
        copies.dredgeHeadPairs = DocAccess::operations(doc).dredgeHeadPairs;
        copies.importedDredgeHeadPairs = doc.Marine().ImportedDredgeHeadPairs();
        copies.adcpSettings = DocAccess::adcpSettings(doc);
        // As the setup hands them over: the computations on the copies' lists.
        for (int i = 0; i < copies.computations.GetCount(); ++i)
            copies.computations.GetAt(i)->SetLists(&copies.objects, &copies.systems, &copies.observations,
                                                   &copies.nodes, &copies.positionFilters, &copies.tides);
        // Comes last, once the node and observation copies are filled and the computations are set
        // on them; the constructor links the document's own computation after its lists in the
        // same way.
        copies.computations.Relink(&copies.nodes, &copies.observations);
    }
};
} // namespace

// Applying the computation setup asks the worker only for what changed and
// writes one quality entry per changed kind; changed computations take the
// filters with them without asking for them separately.
TEST(DocApplySettings, ComputationSetupRequestsWhatChanged)
{
    // The expected bits and kinds are complete, not minimal: both are compared for equality, so
    // one request or entry too many fails the case as well.
    struct Case
    {
        const char* name;
        std::function<void(sComputationSetupCopies&)> edit;
        WorkerRequest bits;
        std::vector<int> kinds;
    } cases[] = {
        {"nothing changed", [](sComputationSetupCopies&) {}, WorkerRequest::None, {}},
        {"filters only",
         [](sComputationSetupCopies& c) { c.positionFilters.GetAt(0)->positionNoise = 5.0; },
         WorkerRequest::FilterDefinitions,
         {}},
        {"computation",
         [](sComputationSetupCopies& c) { std::strcpy(c.computations.GetAt(0)->Record().name, "Edited"); },
         WorkerRequest::Computations,
         {7}},
        {"computation and filters",
         [](sComputationSetupCopies& c) {
             // Both lists are edited, yet only Computations is expected. The noise of 5.0 must
             // still arrive in the document, which the loop checks separately.
             std::strcpy(c.computations.GetAt(0)->Record().name, "Edited");
             c.positionFilters.GetAt(0)->positionNoise = 5.0;
         },
         WorkerRequest::Computations,
         {7}},
        {"objects",
         [](sComputationSetupCopies& c) { std::strcpy(c.objects.GetAt(0)->name, "Ship"); },
         WorkerRequest::Objects,
         {0}},
        {"dredge heads",
         [](sComputationSetupCopies& c) {
             c.dredgeHeadPairs.push_back({1, 2, "Head", {}});
             c.dredgeHeadPairs.back().pair.Model().Create(1.0, 1.0, 3, 1);
         },
         WorkerRequest::Echosounders,
         {}},
        // New node records: the computations, which pointed into the old
        // ones, are compared before and taken over the new lists.
        {"a node added",
         [](sComputationSetupCopies& c) {
             // The new node lies on the existing object 1 and no observation names it, so the
             // computation's own content stays the same and only Nodes is requested.
             auto node = CNodeDefList::NewRecord();
             node->id = 20002;
             node->objectId = 1;
             c.nodes.AddTail(node.release());
         },
         WorkerRequest::Nodes,
         {}},
        // The pairs imported from other databases are taken without asking
        // any module.
        {"imported dredge heads",
         [](sComputationSetupCopies& c) {
             c.importedDredgeHeadPairs.Pairs.emplace_back();
             c.importedDredgeHeadPairs.Pairs.back().Model().Create(1.0, 1.0, 4, 1);
         },
         WorkerRequest::None,
         {}},
        {"ADCP settings",
         [](sComputationSetupCopies& c) {
             // The key already exists with a maximum speed of 1.5, set in the loop below, so this
             // tests a changed value, 1.5 to 2.5, and not an added record.
             auto record = Rux::Adcp::sAdcpSettingsRecord::make(1000001);
             record.set_speed_max(2.5);
             c.adcpSettings[1000001] = record;
         },
         WorkerRequest::Echosounders,
         {}},
        // Only the settings count, not the stream's version word.
        {"ADCP version word",
         [](sComputationSetupCopies& c) { c.adcpSettings.begin()->second.set_version(7); },
         WorkerRequest::None,
         {}},
        {"ADCP record of another key",
         [](sComputationSetupCopies& c) {
             // The record is copied out first because clear() invalidates the iterator. The map
             // still has one entry with speed 1.5 afterwards, so only the key and the observation
             // id give the change away.
             auto record = c.adcpSettings.begin()->second;
             record.set_observation_id(1000002);
             c.adcpSettings.clear();
             c.adcpSettings[1000002] = record;
         },
         WorkerRequest::Echosounders,
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ApplyFixture f;
        // One ADCP record the template had.
        auto stored = Rux::Adcp::sAdcpSettingsRecord::make(1000001);
        // Must be stored before the copies are made: the version and key cases dereference begin()
        // of the copied map, which would be empty otherwise.
        stored.set_speed_max(1.5);
        DocAccess::adcpSettings(f.doc)[1000001] = stored;
        sComputationSetupCopies copies;
        f.Copy(copies);
        c.edit(copies);
        // True is expected even for the case without changes, so the result does not tell whether
        // anything differed; the requests do.
        EXPECT_TRUE(f.doc.ComputationSetup().ApplyComputationSetup(copies));
        // Building the fixture may not leave a request pending either, or the case expecting None
        // would fail.
        EXPECT_EQ(f.doc.RunState().TakeRequests(), c.bits);
        EXPECT_EQ(f.tools.kinds, c.kinds);
        EXPECT_EQ(DocAccess::positionFilters(f.doc).GetAt(0)->positionNoise,
                  copies.positionFilters.GetAt(0)->positionNoise);
        EXPECT_TRUE(f.doc.Marine().ImportedDredgeHeadPairs() == copies.importedDredgeHeadPairs);
        // Restricted to cases that request Echosounders. In the version word case the copies hold
        // version 7, and whether the document takes that over is left open here.
        if (Has(c.bits, WorkerRequest::Echosounders))
        {
            EXPECT_EQ(DocAccess::adcpSettings(f.doc), copies.adcpSettings);
        }
        // What was applied is kept with the template: read back from its block.
        const auto applied = DocAccess::adcpSettings(f.doc);
        // Read refills the document's settings, so the comparison needs the separate copy taken
        // just before. An edit that reached only the map in memory, such as the 2.5, would not
        // survive this step.
        f.doc.ComputationLists().Read();
        EXPECT_EQ(DocAccess::adcpSettings(f.doc), applied);
    }
}

// Renamed transponders: the USBL records of the header list take the
// observation's new labels when the computation setup is applied.
TEST(DocApplySettings, RenamedTransponderReachesTheUsblRecords)
{
    // The header record is matched to the observation through three numbers: the system's header
    // keys 3 and 1 and the beacon's number 7. They reappear in that order in the record's words,
    // so both places must be changed together.
    ApplyFixture f;
    auto usbl = CSysDefList::NewRecord();
    usbl->id = 12;
    usbl->type = 2;
    usbl->headerKey1 = 3;
    usbl->headerKey2 = 1;
    DocAccess::systems(f.doc).AddTail(usbl.release());
    auto beacon = CObsDefList::NewRecord();
    beacon->id = 43000000 + 120070;
    beacon->type = 43;
    beacon->systemId = 12;
    beacon->number = 7;
    std::strncpy(beacon->label1, "OLD1", 10);
    std::strncpy(beacon->label2, "OLD2", 10);
    DocAccess::observations(f.doc).AddTail(beacon.release());
    // Record 260: format word, system keys, transponder node, two names.
    std::vector<BYTE> record(72, 0);
    // Bytes 4 to 15 hold the three 32-bit words, and the names start at 16 and 27, which leaves 11
    // bytes for the first. Only four characters are copied for each name; the zero fill of the
    // vector terminates them.
    record[0] = 1;
    const int32_t words[] = {3, 1, 7};
    std::memcpy(&record[4], words, sizeof words);
    std::memcpy(&record[16], "OLD1", 4);
    std::memcpy(&record[27], "OLD2", 4);
    DocAccess::header(f.doc).AddRecord(260, int(record.size()), record.data(), -1);

    sComputationSetupCopies copies;
    f.Copy(copies);
    // Only the first label is edited. With a count of 10, strncpy pads the eight characters of
    // "Beacon 7" with two zeros, so the label is terminated.
    std::strncpy(copies.observations.FindById(43000000 + 120070)->label1, "Beacon 7", 10);
    EXPECT_TRUE(f.doc.ComputationSetup().ApplyComputationSetup(copies));
    EXPECT_EQ(f.doc.RunState().TakeRequests(), WorkerRequest::Observations);
    // Looked up after the apply, so the test does not depend on the record staying at the same
    // address. The ASSERT stops the test before a null entry is dereferenced.
    const sHdrEntry* entry = DocAccess::header(f.doc).FindEntry(260, 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry->data() + 16)), "Beacon 7");
    // The second name must stay as it was: the new first name takes bytes 16 to 23 and its
    // terminator byte 24, short of the second name at 27.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry->data() + 27)), "OLD2");
    EXPECT_EQ(std::string(DocAccess::observations(f.doc).FindById(43000000 + 120070)->label1), "Beacon 7");
}

// The echosounder settings: nothing without the dialog; a new profile is
// sent, written to the header records and, while recording and not paused,
// starts a new recording file.
TEST(DocApplySettings, EchosounderSettingsWithANewProfile)
{
    // The closed dialog case has recording switched on deliberately: a split would be due if the
    // settings were applied, so it shows that the dialog check comes before everything else.
    struct Case
    {
        const char* name;
        bool dialogOpen, recording, paused;
        bool applied, split;
    } cases[] = {
        {"dialog closed", false, true, false, false, false},
        {"not recording", true, false, false, true, false},
        {"recording", true, true, false, true, true},
        {"paused", true, true, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared before the fixture, so the directory outlives the document whose storage path
        // points into it.
        doctest_fixture::ScratchDir dir;
        ApplyFixture f;
        DocAccess::echosounderSettingsOpen(f.doc) = c.dialogOpen;
        f.doc.RunState().SetRecording(c.recording);
        f.doc.RunState().SetPaused(c.paused);
        f.doc.Storage().SetStoragePath(dir.File("Survey - 0001.db"));
        CEchosounderLists::sEchosounderSettingsCopies copies;
        Rux::Svp::CVelocityProfile profile;
        profile.AppendSample(Rux::Svp::CVelocityProfileItem(1.0, 1500.0));
        profile.AppendSample(Rux::Svp::CVelocityProfileItem(2.0, 1501.0));
        copies.profiles.AddProfile(profile, true);

        EXPECT_EQ(f.doc.EchosounderLists().ApplyEchosounderSettings(copies), c.applied);
        const WorkerRequest requests = f.doc.RunState().TakeRequests();
        // Only these two bits are examined, unlike the exact comparison in the computation setup
        // test; other requests may accompany them.
        EXPECT_EQ(Has(requests, WorkerRequest::VelocityProfile), c.applied);
        EXPECT_EQ(Has(requests, WorkerRequest::SplitRecording), c.split);
        EXPECT_EQ(DocAccess::header(f.doc).CountRecords(HdrId::SoundVelocity_iH1500) > 0, c.applied);
        EXPECT_EQ(DocAccess::soundVelocity(f.doc).profiles.profiles.size(), c.applied ? 1u : 0u);
        // Applying the same settings again changes nothing.
        if (c.applied)
        {
            // Here false means nothing was taken over, unlike the computation setup, which returns
            // true without changes. The earlier TakeRequests emptied the run state, so None speaks
            // for the second call alone.
            EXPECT_FALSE(f.doc.EchosounderLists().ApplyEchosounderSettings(copies));
            EXPECT_EQ(f.doc.RunState().TakeRequests(), WorkerRequest::None);
        }
    }
}

// A line database changed on disk is reloaded online (unless the operator
// switched the check off): the line statistics are out of date and the
// worker takes the session again.
TEST(DocApplySettings, ChangedLineDatabaseIsReloaded)
{
    // A reload needs all three conditions: online mode, the check not switched off and a differing
    // file time. Each of the last three cases breaks exactly one of them.
    struct Case
    {
        const char* name;
        int mode;
        bool checkOff, changed, reloaded;
    } cases[] = {
        {"online, changed", RunModeOnline, false, true, true},
        {"online, unchanged", RunModeOnline, false, false, false},
        {"online, check off", RunModeOnline, true, true, false},
        {"replay", RunModeReplay, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        doctest_fixture::ScratchDir dir;
        const std::string path = dir.File("plan.ylm");
        // The temporary stream is closed at the end of this statement, so the file is written
        // before its time is read.
        std::ofstream(path) << "lines";
        CControllerDoc doc;
        doctest_fixture::RequestTaker taker{doc};
        doc.SetRunMode(c.mode);
        DocAccess::doNotAutoCheckSessionFileChange(doc) = c.checkOff;
        struct stat status
        {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        const int64_t written = status.st_mtime;
        // The session remembers a modification time per path. Instead of rewriting the file and
        // waiting for the clock, the remembered time is set back 100 seconds: a file written at
        // 5000 is remembered as 4900 and counts as changed.
        doc.Session().LineDatabases[path] = c.changed ? written - 100 : written;
        // Set beforehand so that a reload has something to clear; the final check masks this one
        // flag and ignores the rest of the state.
        doc.SessionHistory().SetState(SessionHistory::CHistory::StateStatsCurrent);

        doc.Lines().CheckLineDatabaseFiles();

        EXPECT_EQ(doc.RunState().TakeRequests(), c.reloaded ? WorkerRequest::StorageAndSession : WorkerRequest::None);
        EXPECT_EQ(doc.SessionHistory().GetState() & SessionHistory::CHistory::StateStatsCurrent,
                  c.reloaded ? 0 : SessionHistory::CHistory::StateStatsCurrent);
    }
}
