// The session commands on their own, over a scripted host instead of the
// document: what they ask of it, in which order, and the requests the worker
// gets.
#include <gtest/gtest.h>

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
    bool OpenNextBatchDatabase() override
    {
        calls.push_back("open next");
        return openNextAnswer;
    }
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

// A batch of two databases: each Play opens the next one and has the worker
// take its names before it plays; the first play names the outputs of all;
// the Play after the last starts over (or closes the program when asked to).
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

        host.calls.clear();
        EXPECT_TRUE(commands.StartPlaying());
        EXPECT_EQ(batch.batchIndex, 2);
        EXPECT_EQ(commands.GetCurrentBatchEntry().database, "/survey/b.db");
        EXPECT_EQ(host.calls, play);

        host.calls.clear();
        EXPECT_FALSE(commands.StartPlaying());
        EXPECT_EQ(batch.batchIndex, 0);
        EXPECT_EQ(host.calls, std::vector<std::string>{closeAfter ? "close" : "open next"});
    }
}

// A batch database that cannot be opened is not played.
TEST(SessionCommands, BatchDatabaseThatCannotOpenIsNotPlayed)
{
    ScriptedHost host;
    host.openNextAnswer = false;
    CSessionCommands commands(host, host, host);
    commands.SetBatchDatabases({"/survey/a.db"});
    commands.Batch().batchRun = true;
    EXPECT_FALSE(commands.StartPlaying());
    EXPECT_EQ(commands.Batch().batchIndex, 0);
    EXPECT_EQ(host.calls, std::vector<std::string>{"open next"});
}
