// The session setup run's own rules on a stand-in for the program: what a
// run asks of the program after OK or Cancel, what the restricted run shows
// of what the open found, and the end of a settings dialog's apply.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/RunState.h"
#include "Core/app/RecordingSplit.h"
#include "Core/app/SessionSetupRun.h"
#include "Core/app/SessionSetupRunner.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/fake_session_setup_runner_host.h"
#include "Core/worker/WorkerRequest.h"

using namespace Rux::App;

namespace
{
class RunTools : public IDocumentTools
{
public:
    std::function<bool(sSessionSetupRun&)> script;
    unsigned lastVisibility = 0;
    std::vector<int> qualityKinds;
    bool RunSessionSetup(sSessionSetupRun& run) override
    {
        lastVisibility = run.groupVisibility;
        return script ? script(run) : false;
    }
    void WriteQualityReportEntry(int kind) override { qualityKinds.push_back(kind); }
};

// A runner over the parts of an empty document, with the rest of the
// program replaced by the stand-in.
struct RunnerFixture
{
    CControllerDoc doc;
    // Takes the worker's requests at once, as a running worker does.
    doctest_fixture::RequestTaker taker{doc};
    CFakeSessionSetupRunnerHost host;
    RunTools tools;
    CSessionSetupRunner runner{host,
                               {doc.Mutex(), doc.RunState(), doc.Settings(), doc.Session(), doc.SessionHistory(),
                                doc.Marine(), doc.Recording(), doc.Storage(), doc.AnchorHandling(), doc.Lines(),
                                doc.ComputationLists()}};

    explicit RunnerFixture(int runMode)
    {
        host.tools = &tools;
        host.storagePath = "/data/Line1.db";
        doc.RunState().SetRunMode(runMode);
    }
};

using Asked = std::vector<std::string>;
} // namespace

// After OK a full run always saves (an online one first keeps the automatic
// survey and checks the transfer folders); a restricted run saves only when
// the settings are saved automatically. Cancel asks for nothing. Only the
// full run takes the storage path back.
TEST(SessionSetupRunner, WhatARunAsksOfTheProgram)
{
    struct Case
    {
        const char* name;
        bool restricted;
        int runMode;
        bool autoSave;
        bool ok;
        Asked asked;
        const char* storagePath;
    } const cases[] = {
        {"full, online, OK",
         false,
         RunModeOnline,
         false,
         true,
         {"save auto survey", "transfer folders", "save"},
         "/data/Other.db"},
        {"full, replay, OK", false, RunModeReplay, false, true, {"save"}, "/data/Other.db"},
        {"full, online, Cancel", false, RunModeOnline, true, false, {}, "/data/Line1.db"},
        {"restricted, OK", true, RunModeOnline, false, true, {}, "/data/Line1.db"},
        {"restricted, OK, saved automatically", true, RunModeOnline, true, true, {"save"}, "/data/Line1.db"},
        {"restricted, Cancel, saved automatically", true, RunModeOnline, true, false, {}, "/data/Line1.db"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunnerFixture f(c.runMode);
        f.doc.Settings().SetAutoSaveSettings(c.autoSave);
        f.tools.script = [&](sSessionSetupRun& run) {
            run.storageDatabasePath = "/data/Other.db";
            return c.ok;
        };
        EXPECT_EQ(c.restricted ? f.runner.ExecuteSessionSetupRecording(SessionGroup::kNone)
                               : f.runner.ExecuteSessionSetup(SessionGroup::kNone, -1),
                  c.ok);
        EXPECT_EQ(f.host.asked, c.asked);
        EXPECT_EQ(f.host.storagePath, c.storagePath);
        EXPECT_EQ(f.doc.RunState().TakeRequests() != WorkerRequest::None, c.ok);
        EXPECT_FALSE(f.runner.IsSessionSetupOpen());
    }
}

// The restricted run shows the storage group only to a recording with the
// generic logger, monitoring only while recording, and dredging only when
// the open found a dredging system.
TEST(SessionSetupRunner, RestrictedRunShowsWhatTheOpenFound)
{
    constexpr unsigned kShown = SessionGroupBit::kStorage | SessionGroupBit::kMonitoring | SessionGroupBit::kDredging;
    struct Case
    {
        const char* name;
        bool recording;
        bool genericLogger;
        bool dredging;
        unsigned groups;
    } const cases[] = {
        {"paused, logger and dredging", false, true, true, SessionGroupBit::kDredging},
        {"recording without logger", true, false, false, SessionGroupBit::kMonitoring},
        {"recording with logger", true, true, false, SessionGroupBit::kMonitoring | SessionGroupBit::kStorage},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunnerFixture f(RunModeOnline);
        f.doc.RunState().SetRecording(c.recording);
        f.host.genericLoggerPresent = c.genericLogger;
        f.host.dredgingPresent = c.dredging;
        EXPECT_FALSE(f.runner.ExecuteSessionSetupRecording(SessionGroup::kNone));
        EXPECT_EQ(f.tools.lastVisibility & kShown, c.groups);
        EXPECT_EQ(f.tools.lastVisibility & SessionGroupBit::kPlanning, SessionGroupBit::kPlanning);
        f.doc.RunState().SetRecording(false);
    }
}

// A full run edits a copy of the echosounder definitions; after OK an edited
// copy becomes the definitions and the change is a quality-report entry.
TEST(SessionSetupRunner, EditedEchosoundersReachTheDefinitions)
{
    for (const bool edit : {false, true})
    {
        SCOPED_TRACE(edit ? "edited" : "unchanged");
        RunnerFixture f(RunModeReplay);
        auto def = CEsDtmDefList::NewRecord();
        def->systemId = 1;
        const double minDepth = def->minDepth;
        f.host.esDtm.AddTail(def.release());
        f.tools.script = [&](sSessionSetupRun& run) {
            if (edit)
                run.esDtm->GetAt(0)->minDepth = 12.5;
            return true;
        };
        ASSERT_TRUE(f.runner.ExecuteSessionSetup(SessionGroup::kNone, -1));
        ASSERT_EQ(f.host.esDtm.GetCount(), 1);
        EXPECT_EQ(f.host.esDtm.GetAt(0)->minDepth, edit ? 12.5 : minDepth);
        EXPECT_EQ(f.host.asked, edit ? (Asked{"quality 6", "save"}) : (Asked{"save"}));
    }
}

// The end of a settings dialog's apply: the save only when settings are
// saved automatically, the worker's bits, one quality entry per kind, and a
// split of a running (not paused) recording for a new profile.
TEST(SessionSetupRunner, FinishSettingsApply)
{
    struct Case
    {
        const char* name;
        bool autoSave;
        bool newProfile;
        bool recording;
        bool paused;
        bool saved;
        bool split;
    } const cases[] = {
        {"saved automatically", true, false, false, false, true, false},
        {"not saved", false, false, true, false, false, false},
        {"new profile while recording", false, true, true, false, false, true},
        {"new profile while paused", false, true, true, true, false, false},
        {"new profile, not recording", true, true, false, false, true, false},
    };
    constexpr WorkerRequest kBits = WorkerRequest::Echosounders;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunnerFixture f(RunModeOnline);
        f.doc.Settings().SetAutoSaveSettings(c.autoSave);
        f.doc.RunState().SetRecording(c.recording);
        f.doc.RunState().SetPaused(c.paused);
        f.runner.FinishSettingsApply(kBits, {5, 6}, c.newProfile);
        EXPECT_EQ(f.host.asked, c.saved ? Asked{"save"} : Asked{});
        const WorkerRequest requests = f.doc.RunState().TakeRequests();
        EXPECT_EQ(requests & kBits, kBits);
        EXPECT_EQ(Has(requests, WorkerRequest::SplitRecording), c.split);
        EXPECT_EQ(f.tools.qualityKinds, (std::vector<int>{5, 6}));
        f.doc.RunState().SetRecording(false);
        f.doc.RunState().SetPaused(false);
    }
}
