// The session commands on their own, over a scripted host instead of the
// document: what they ask of it, in which order, and the requests the worker
// gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core/app/SessionCommands.h"
#include "Core/session/AutoSurvey.h"
#include "Core/worker/WorkerDocument.h"
#include "Core/app/tests/fake_document_port.h"
#include "platform/win32/MessageBox.h"

using namespace Rux::App;

namespace
{
// Writes down every call that changes something, as one text each; it is
// both the document and the recording, so that the calls keep their order.
class ScriptedHost : public ISessionCommandHost, public ISessionRecording, public CFakeDocumentPort
{
public:
    // The requests to the worker go in order with the other calls.
    ScriptedHost()
    {
        onRequest = [this](WorkerRequest requests) {
            calls.push_back("request " + std::to_string(RequestBits(requests)));
        };
    }
    int runMode = RunModeOnline;
    bool paused = false;
    bool openNextAnswer = true;
    // The databases (by path) whose open fails; with a failure text, one
    // that keeps the whole batch from playing.
    std::vector<std::string> unopenable;
    std::string openFailure;
    // The name AvoidOverwritingRecording moves to (empty: it keeps the name).
    std::string freeName;
    bool historyActive = true;
    std::string storagePath = "/survey/Line 1 - 0001.db";
    std::string databasePath = "/survey/template.db";
    std::vector<std::string> calls;
    std::vector<sBatchOutputEntry> entries;
    CAutoSurvey survey;
    RecordingSplitState split;

    int GetRunMode() const override { return runMode; }
    bool IsPaused() const override { return paused; }
    bool BackupBusy() const override { return false; }
    std::string GetStoragePath() const override { return storagePath; }
    const std::string& GetDatabasePath() const override { return databasePath; }
    int CheckDiskSpace(bool) override { return IDOK; }
    bool CheckStorageBeforeRecording() override
    {
        calls.push_back("check storage");
        return true;
    }
    bool CheckSoundingGridsWhole() override { return true; }
    bool OpenNextBatchDatabase(std::string* failure) override
    {
        calls.push_back("open next");
        if (failure)
            *failure = openFailure;
        if (!openFailure.empty())
            return false;
        if (openIndex && *openIndex >= 0 && size_t(*openIndex) < entries.size())
        {
            const std::string& path = entries[size_t(*openIndex)].database;
            if (std::find(unopenable.begin(), unopenable.end(), path) != unopenable.end())
                return false;
            databasePath = path;
        }
        return openNextAnswer;
    }
    // The commands' next-entry index, to know which database opens.
    const int* openIndex = nullptr;
    void CloseWithoutConfirmation() override { calls.push_back("close"); }
    void SettleRecordingFileNames(bool) override { calls.push_back("settle names"); }
    void SettleRecordFileNames() override { calls.push_back("settle names"); }
    bool AvoidOverwritingRecording() override
    {
        calls.push_back("avoid overwriting");
        if (!freeName.empty())
            storagePath = freeName;
        return true;
    }
    void ConfirmOverwrite(const std::string& path) override { calls.push_back("confirm " + path); }
    void SetLastRecordingRequest(WorkerRequest request) override
    {
        calls.push_back("last " + std::to_string(RequestBits(request)));
    }
    int ShowDocumentBox(const std::string&, UINT) override
    {
        calls.push_back("box");
        return IDYES;
    }
    CAutoSurvey& AutoSurvey() override { return survey; }
    void SaveAutoSurveyOnline() override { calls.push_back("save auto survey"); }
    RecordingSplitState& SplitState() override { return split; }
    void ResetReplayProgress() override { calls.push_back("reset progress"); }
    bool IsHistoryActive() const override { return historyActive; }
    bool OpenHistoryFile() override
    {
        calls.push_back("open history");
        return true;
    }
    void WriteHistoryEvent(int code, const std::string& text) override
    {
        calls.push_back("history " + std::to_string(code) + " " + text);
    }
    void FinishHistoryFile() override { calls.push_back("finish history"); }
    std::vector<sBatchOutputEntry>& BatchEntries() override { return entries; }
};

std::string Request(WorkerRequest requests)
{
    return "request " + std::to_string(RequestBits(requests));
}
std::string Last(WorkerRequest request)
{
    return "last " + std::to_string(RequestBits(request));
}
} // namespace

// An unattended Record over an existing recording: the names move on before
// the worker is told to record, the worker is given the new names again, and
// the history file is opened under the name the recording really gets.
TEST(SessionCommands, UnattendedRecordTakesTheFreeNameFirst)
{
    struct Case
    {
        const char* name;
        std::string freeName;
        std::vector<std::string> expected;
    };
    const std::string moved = "/survey/Line 1 - 0002.db";
    const std::vector<Case> cases = {
        {"name kept",
         "",
         {"settle names", Request(WorkerRequest::StorageAndSession), "avoid overwriting",
          Request(WorkerRequest::Record), Last(WorkerRequest::Record), "open history",
          "history 103 /survey/Line 1 - 0001.db"}},
        {"name moved on",
         moved,
         {"settle names", Request(WorkerRequest::StorageAndSession), "avoid overwriting",
          Request(WorkerRequest::StorageAndSession), Request(WorkerRequest::Record), Last(WorkerRequest::Record),
          "open history", "history 103 " + moved}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedHost host;
        host.freeName = c.freeName;
        CSessionCommands commands(host, host, host);
        EXPECT_TRUE(commands.StartRecording(false, false));
        EXPECT_EQ(host.calls, c.expected);
    }
}

// Stop: online it asks and ends the history file; a replay only loses its
// progress figures.
TEST(SessionCommands, StopOnlineAndInReplay)
{
    ScriptedHost online;
    CSessionCommands onlineCommands(online, online, online);
    online.split.splitRequested = true;
    EXPECT_TRUE(onlineCommands.StopRecording(true));
    EXPECT_FALSE(online.split.splitRequested);
    EXPECT_EQ(online.calls, (std::vector<std::string>{"box", Request(WorkerRequest::Stop), Last(WorkerRequest::Stop),
                                                      "history 105 /survey/Line 1 - 0001.db", "finish history"}));

    ScriptedHost replay;
    replay.runMode = RunModeReplay;
    replay.historyActive = false;
    CSessionCommands replayCommands(replay, replay, replay);
    EXPECT_TRUE(replayCommands.StopRecording(true));
    EXPECT_EQ(replay.calls,
              (std::vector<std::string>{"reset progress", Request(WorkerRequest::Stop), Last(WorkerRequest::Stop)}));
}

// A batch of two databases: Play opens the first one and has the worker
// take its names before it plays; each end of a database moves the batch on;
// the first play names the outputs of all; the end after the last starts
// over (or closes the program when asked to).
TEST(SessionCommands, BatchRunStepsThroughItsDatabases)
{
    for (const bool closeAfter : {false, true})
    {
        SCOPED_TRACE(closeAfter);
        ScriptedHost host;
        host.historyActive = false;
        CSessionCommands commands(host, host, host);
        commands.SetBatchDatabases({"/survey/a.db", "/survey/b.db"});
        ASSERT_EQ(host.entries.size(), 2u);
        sBatchRunState& batch = commands.Batch();
        batch.batchRun = true;
        batch.batchOpenPauseMs = 0;
        batch.closeAfterBatch = closeAfter;
        const std::vector<std::string> play = {"open next", Request(WorkerRequest::StorageAndSession),
                                               Request(WorkerRequest::Play), Last(WorkerRequest::Play),
                                               "history 102 /survey/template.db"};

        EXPECT_TRUE(commands.StartPlaying());
        EXPECT_TRUE(batch.batchFirst);
        EXPECT_EQ(batch.batchIndex, 1);
        EXPECT_EQ(commands.GetCurrentBatchEntry().database, "/survey/a.db");
        EXPECT_EQ(host.calls, play);
        // Under way: a second Play starts nothing.
        host.calls.clear();
        EXPECT_FALSE(commands.StartPlaying());
        EXPECT_TRUE(host.calls.empty());

        commands.ContinueBatch();
        EXPECT_EQ(batch.batchIndex, 2);
        EXPECT_EQ(commands.GetCurrentBatchEntry().database, "/survey/b.db");
        EXPECT_EQ(host.calls, play);

        host.calls.clear();
        commands.ContinueBatch();
        EXPECT_EQ(batch.batchIndex, 0);
        EXPECT_EQ(batch.batchPlayed, 2);
        EXPECT_FALSE(commands.IsBatchUnderWay());
        EXPECT_EQ(host.calls, std::vector<std::string>{closeAfter ? "close" : "open next"});
        // A stop the worker reports again once the pass has ended starts
        // nothing: the batch does not run again by itself.
        host.calls.clear();
        commands.ContinueBatch();
        EXPECT_TRUE(host.calls.empty());
    }
}

// Stop reaches a batch at every moment of it: while a database plays,
// between two databases (the worker stopped, the next not yet asked to play:
// the play key then stops too), and with Play and Stop crossing the end of
// the data (the worker reports two stops for one database). Each ends the
// pass once, stopped during the database it was at, and nothing plays after.
TEST(SessionCommands, StopEndsABatchAtEveryMoment)
{
    enum class eWay
    {
        WhilePlaying,
        PlayKeyBetween,
        StopCrossingTheEnd,
    };
    for (const eWay way : {eWay::WhilePlaying, eWay::PlayKeyBetween, eWay::StopCrossingTheEnd})
    {
        SCOPED_TRACE(int(way));
        ScriptedHost host;
        host.historyActive = false;
        host.runMode = RunModeReplay;
        CSessionCommands commands(host, host, host);
        commands.SetBatchDatabases({"/survey/a.db", "/survey/b.db", "/survey/c.db"});
        sBatchRunState& batch = commands.Batch();
        batch.batchRun = true;
        batch.batchOpenPauseMs = 0;
        ASSERT_TRUE(commands.StartPlaying());
        commands.ContinueBatch(); // a.db ended: b.db plays
        ASSERT_EQ(batch.batchPlaying, 2);
        host.calls.clear();
        switch (way)
        {
        case eWay::WhilePlaying: EXPECT_TRUE(commands.StopRecording(false)); break;
        case eWay::PlayKeyBetween: EXPECT_TRUE(commands.PlayKey()); break;
        case eWay::StopCrossingTheEnd:
            commands.ContinueBatch();                   // b.db ended: c.db plays ...
            EXPECT_TRUE(commands.StopRecording(false)); // ... and is stopped at once
            break;
        }
        EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), Request(WorkerRequest::Stop)), host.calls.end());
        // The worker's stop, and once more for the same database.
        const int during = batch.batchPlaying;
        host.calls.clear();
        commands.ContinueBatch();
        commands.ContinueBatch();
        EXPECT_FALSE(commands.IsBatchUnderWay());
        EXPECT_EQ(batch.stoppedDuring, during);
        EXPECT_EQ(batch.batchIndex, 0);
        // Only the first database opens again, to wait for Play.
        EXPECT_EQ(host.calls, std::vector<std::string>{"open next"});
    }
}

// A batch database that cannot be opened in its turn is passed over and
// named; the others play, and the end counts what played of what was
// listed. A failure that keeps the whole batch from playing ends it.
TEST(SessionCommands, BatchDatabaseThatCannotOpenIsNotPlayed)
{
    {
        ScriptedHost host;
        host.historyActive = false;
        CSessionCommands commands(host, host, host);
        host.openIndex = &commands.Batch().batchIndex;
        commands.SetBatchDatabases({"/survey/a.db", "/survey/gone.db", "/survey/c.db"});
        host.unopenable = {"/survey/gone.db"};
        commands.Batch().batchRun = true;
        commands.Batch().batchOpenPauseMs = 0;
        // A listed file the run left out before it began counts too.
        commands.NoteNotPlayed("/survey/missing.db", "The file does not exist.");
        EXPECT_TRUE(commands.StartPlaying());
        EXPECT_EQ(host.databasePath, "/survey/a.db");
        commands.ContinueBatch();
        EXPECT_EQ(host.databasePath, "/survey/c.db");
        EXPECT_EQ(commands.Batch().batchPlaying, 3);
        commands.ContinueBatch();
        EXPECT_EQ(commands.Batch().batchPlayed, 2);
        EXPECT_EQ(commands.ListedCount(), 4);
        ASSERT_EQ(commands.Batch().notPlayed.size(), 2u);
        EXPECT_EQ(commands.Batch().notPlayed[1].path, "/survey/gone.db");
    }
    {
        ScriptedHost host;
        host.openFailure = "could not be started: the batch's output files could not be named";
        CSessionCommands commands(host, host, host);
        commands.SetBatchDatabases({"/survey/a.db", "/survey/b.db"});
        commands.Batch().batchRun = true;
        EXPECT_FALSE(commands.StartPlaying());
        EXPECT_EQ(commands.Batch().batchIndex, 0);
        EXPECT_FALSE(commands.IsBatchUnderWay());
        EXPECT_TRUE(commands.Batch().notPlayed.empty());
        EXPECT_EQ(host.calls, std::vector<std::string>{"open next"});
    }
}
