// The frame's reactions to notifications, run against a frame that records
// every call it gets.
#include "Core/shell/ui/WorkerNotifications.h"
#include "Core/app/tests/fake_document_port.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "libraries/core/QLog.h"
#include "platform/win32/MessageBox.h"

namespace
{
using Rux::App::CFrameNotificationQueue;
using Rux::App::sFrameNotification;
using namespace Rux::Shell;
using Rux::Worker::eFrameNotification;

// Feeds notification ids to CWorkerNotifications and compares, text by text, what it asks of the
// frame. RecordingNotificationFrame plays the window, run state, recording, survey and document
// port at once, so their calls land in one list in the order they were made. Run clears that list,
// sends one id through OnNotification and returns the texts; the frame's flags, timers and naming
// and the reactions' own state carry over to the next Run of the same test. Payloads travel beside
// the ids: a test pushes an entry to the queue first, and the id sent afterwards makes the
// reaction take it.
int Id(eFrameNotification note)
{
    return int(Rux::Worker::NotificationId(note));
}

// Records every operation as one text, and keeps the state the reactions read.
class RecordingNotificationFrame : public INotificationWindow,
                                   public INotificationRunState,
                                   public INotificationRecording,
                                   public INotificationSurvey,
                                   public Rux::App::CFakeDocumentPort
{
public:
    // The requests to the worker go in order with the other operations.
    RecordingNotificationFrame()
    {
        // The handler holds this object's address, so a copy of the frame would still write its
        // requests into the calls of the original. The fixture hands out the one frame it owns.
        onRequest = [this](Rux::Worker::WorkerRequest requests) {
            Add("Request(" + std::to_string(Rux::Worker::RequestBits(requests)) + ")");
        };
    }
    // Not every operation leaves a text here. SetStarted, SetStorageNaming and TakePendingCommand
    // change only the fields below, so a test has to look at those fields, or at a later reaction,
    // to see their effect.
    std::vector<std::string> calls;
    bool hasDocument = true;
    int runMode = kRunModeOnline;
    bool started = false;
    bool ioResetPending = false, batchRun = false, autoExit = false;
    bool foreground = true;
    // Stands for the document's lock in two places: LockDocument returns it, and
    // TakePendingCommand gives nothing while it is false.
    bool mutexFree = true;
    int pendingCommand = 0;
    // Ids of the running timers as numbers. A test may fill the set directly, which makes a timer
    // count as running without a StartTimer text in the list.
    std::set<int> timers;
    sRecordingFiles files;
    sStorageNaming naming;
    int splitMode = 0;
    int echosounders = 0;
    bool applyLineResult = true;
    sLineSelectionRecord lastLine{};
    std::pair<bool, bool> svpFlags{false, true};
    bool importResult = true;
    bool beginBackupResult = true;
    // Holds the archives that were applied without an exception, in the order they came; one that
    // throws is not added.
    std::vector<std::vector<uint8_t>> appliedArchives;
    std::optional<SYSTEMTIME> mobSent;

    void Add(std::string text) { calls.push_back(std::move(text)); }
    static std::string B(bool v) { return v ? "1" : "0"; }

    bool HasDocument() const override { return hasDocument; }
    void UpdateViews(int hint) override { Add("Views(" + std::to_string(hint) + ")"); }
    void RefreshRecordMenuTexts() override { Add("RecordTexts"); }
    int RunMode() const override { return runMode; }
    void SetStarted(bool on) override { started = on; }
    bool IsIoResetPending() const override { return ioResetPending; }
    bool IsBatchRun() const override { return batchRun; }
    bool IsAutoExit() const override { return autoExit; }
    bool LockDocument(const char* caller) override
    {
        Add(std::string("Lock ") + caller);
        // The attempt is recorded before the answer is known, so a refused lock shows as a Lock
        // text with no Unlock after it.
        return mutexFree;
    }
    void UnlockDocument(const char* caller) override { Add(std::string("Unlock ") + caller); }
    void StartTimer(eFrameNotification id, int ms) override
    {
        timers.insert(Id(id));
        Add("StartTimer(" + std::to_string(Id(id)) + "," + std::to_string(ms) + ")");
    }
    void KillTimer(eFrameNotification id) override
    {
        timers.erase(Id(id));
        Add("KillTimer(" + std::to_string(Id(id)) + ")");
    }
    bool IsTimerRunning(eFrameNotification id) const override { return timers.count(Id(id)) != 0; }
    bool IsForeground() const override { return foreground; }
    void SetToolbarButton(int command, bool enabled) override
    {
        Add("Button(" + std::to_string(command) + "," + B(enabled) + ")");
    }
    void SetRecordingIndicator(int bitmap) override { Add("Indicator(" + std::to_string(bitmap) + ")"); }
    void SetIndicatorText(const std::string& text) override { Add("IndicatorText(" + text + ")"); }
    int ProcessorLoadPercent() override { return 37; }
    void PostCommand(int command) override { Add("Command(" + std::to_string(command) + ")"); }
    int TakePendingCommand() override
    {
        // Zero means no command. Taking a command clears it, so it cannot be run twice, but while
        // the lock is held elsewhere the command stays pending and the caller gets 0.
        const int c = mutexFree ? pendingCommand : 0;
        if (mutexFree)
            pendingCommand = 0;
        return c;
    }
    unsigned SvpMonitorInterval() const override { return 7000; }
    void ShowMessageOnce(const std::string& text, unsigned style) override
    {
        Add("Once(" + text + "," + std::to_string(style) + ")");
    }
    void Log(int severity, const std::string& text, bool box) override
    {
        Add("Log(" + std::to_string(severity) + "," + text + "," + B(box) + ")");
    }
    bool StartPlaying() override
    {
        Add("StartPlaying");
        return true;
    }
    bool PlayKey() override
    {
        Add("PlayKey");
        return true;
    }
    void ContinueBatch() override { Add("ContinueBatch"); }
    bool StartRecording(bool ask, bool automatic) override
    {
        Add("StartRecording(" + B(ask) + "," + B(automatic) + ")");
        return true;
    }
    bool PauseRecording(bool ask) override
    {
        Add("PauseRecording(" + B(ask) + ")");
        return true;
    }
    bool StopRecording(bool ask) override
    {
        Add("StopRecording(" + B(ask) + ")");
        return true;
    }
    void CloseWithoutConfirmation() override { Add("Close"); }
    bool BeginBackup() override
    {
        Add("BeginBackup");
        return beginBackupResult;
    }
    void RunBackup() override { Add("RunBackup"); }
    sRecordingFiles RecordingFiles() const override { return files; }
    void AddBackupFiles(const std::vector<std::pair<std::string, int>>& list, bool emptyFirst) override
    {
        // The text starts with the flag for emptying the list and goes on with path and kind of
        // each file, so one file /a.db of kind 1 added to a kept list gives Backup(0,/a.db:1).
        std::string text = "Backup(" + B(emptyFirst);
        for (const auto& [path, kind] : list)
            text += "," + path + ":" + std::to_string(kind);
        Add(text + ")");
    }
    int AutoSurveySplitMode() const override { return splitMode; }
    void RestartSplitPeriod() override { Add("RestartSplitPeriod"); }
    void SetSplitRequested() override { Add("SplitRequested"); }
    bool CheckRecordingSplit() override
    {
        Add("CheckRecordingSplit");
        return true;
    }
    int CheckDiskSpace(bool ask) override
    {
        Add("CheckDiskSpace(" + B(ask) + ")");
        return 0;
    }
    sStorageNaming StorageNaming() const override { return naming; }
    void SetStorageNaming(const sStorageNaming& value) override { naming = value; }
    void SetRecordingCounter(unsigned value) override { Add("Counter(" + std::to_string(value) + ")"); }
    void SettleRecordingFileNames(bool split) override { Add("Settle(" + B(split) + ")"); }
    bool SetRecordingName(const std::string& name, std::string& movedPast) override
    {
        Add("RecordingName(" + name + ")");
        movedPast.clear();
        return true;
    }
    void RefreshEchosounderControlText() override { Add("EchosounderText"); }
    void QualityReportEntry(int kind) override { Add("Report(" + std::to_string(kind) + ")"); }
    void DailyQualityEvent(int kind) override { Add("Daily(" + std::to_string(kind) + ")"); }
    void ShowReadOnlyNotice() override { Add("ReadOnlyNotice"); }
    int EchosounderCount() const override { return echosounders; }
    bool ReverseLineHeading(bool ask) override
    {
        Add("Reverse(" + B(ask) + ")");
        return true;
    }
    bool SelectNextLine(bool ask) override
    {
        Add("Next(" + B(ask) + ")");
        return true;
    }
    bool SelectPreviousLine(bool ask) override
    {
        Add("Previous(" + B(ask) + ")");
        return true;
    }
    bool ApplyLineSelection(const sLineSelectionRecord& record, bool fromRemote) override
    {
        // The record is kept even when applyLineResult makes the call fail, and its path is read
        // as a C string on the next line, so the reaction must hand over a path that ends with a
        // zero.
        lastLine = record;
        Add(std::string("ApplyLine(") + record.path + "," + B(fromRemote) + ")");
        return applyLineResult;
    }
    void ClearLineHistoryCurrent() override { Add("HistoryBit2Cleared"); }
    void CheckSurveyLine() override { Add("CheckSurveyLine"); }
    void CheckLineDatabaseFiles() override { Add("CheckLineDatabaseFiles"); }
    void ResetLineOffset() override { Add("ResetLineOffset"); }
    bool ManOverBoard(bool ask, const SYSTEMTIME* sent) override
    {
        Add("ManOverBoard(" + B(ask) + ")");
        // The time is copied because the pointer need not outlive the call. A null pointer empties
        // the field, which also wipes the time left by an earlier call.
        mobSent = sent ? std::optional<SYSTEMTIME>(*sent) : std::nullopt;
        return true;
    }
    void HandleLocalAnchorSettings() override { Add("LocalAnchor"); }
    void ExecuteAnchorCommand(const std::vector<uint8_t>& record) override
    {
        Add("Anchor(" + std::to_string(record.size()) + ")");
    }
    bool RecommendComputationHeights(bool flag) override
    {
        Add("Heights(" + B(flag) + ")");
        return true;
    }
    std::pair<bool, bool> SvpAutoUpdateAndInform() const override { return svpFlags; }
    bool ImportProfileFromSvpSystem() override
    {
        Add("ImportProfile");
        return importResult;
    }
    void ImportSvpFolder(bool keepNewer) override { Add("SvpFolder(" + B(keepNewer) + ")"); }
    void OnDisplayManagerClosed() override { Add("DisplayManagerClosed"); }
    void ReapplyDisplaySet() override { Add("ReapplyDisplaySet"); }
    void ApplyRemoteDriverControl(const std::vector<uint8_t>& archive) override
    {
        // The first byte of an archive picks the outcome. 0xEE throws the decoding error with its
        // text, 0xFF throws a plain int that no handler for std::exception catches, and both leave
        // before the archive is stored or recorded. Other archives are applied, an empty one being
        // recorded as 0.
        if (!archive.empty() && archive[0] == 0xEE)
            throw RemoteCommandDecodeError("bad archive");
        if (!archive.empty() && archive[0] == 0xFF)
            throw 42;
        appliedArchives.push_back(archive);
        Add("DriverControl(" + std::to_string(archive.empty() ? 0 : archive[0]) + ")");
    }
    void SetSocketServerStarted(int value) override { Add("SocketServer(" + std::to_string(value) + ")"); }
    void ToggleTimeSyncDisplay() override { Add("TimeSyncDisplay"); }
    void ClearTideManagerWindow() override { Add("TideWindowCleared"); }
    void SetLogEditorRunning(bool on) override { Add("LogEditorRunning(" + B(on) + ")"); }
    void ClearLogEditorWindow() override { Add("LogEditorWindowCleared"); }
    void ToggleLogEditorDisplay() override { Add("LogEditorDisplay"); }
};

// The test framework builds a new fixture for each test, so no state passes from one test to
// another. The order of the members matters: frame and queue are built before notes, which is
// given them, and are destroyed after it.
struct NotificationFixture : ::testing::Test
{
    RecordingNotificationFrame frame;
    CFrameNotificationQueue queue;
    CWorkerNotifications notes{frame, frame, frame, frame, frame, queue};

    std::vector<std::string> Run(int id)
    {
        frame.calls.clear();
        notes.OnNotification(Rux::Worker::NotificationFromId(unsigned(id)));
        return frame.calls;
    }
};

using Calls = std::vector<std::string>;

// The ids whose reaction is one call (or none), and what each calls.
TEST_F(NotificationFixture, EachIdRunsItsReaction)
{
    const std::string info = std::to_string(MB_ICONINFORMATION);
    // The ids run in ascending order on one fixture with an empty queue. An empty list is a check
    // too: that id must not call the frame. A second row with the same id would be dropped
    // silently by the map, so each id may stand here once.
    const std::map<int, Calls> table = {
        {100, {"Views(100)"}},
        {102, {"Views(102)"}},
        {106, {"Views(106)"}},
        {117, {"CheckDiskSpace(0)"}},
        {118, {"SocketServer(1)"}},
        {119, {"SocketServer(0)"}},
        {120, {"TimeSyncDisplay"}},
        {121, {}},
        {122, {}},
        {123, {"TideWindowCleared"}},
        {124, {"CheckRecordingSplit"}},
        {125, {"Reverse(1)"}},
        {126, {"Next(1)"}},
        {127, {"Previous(1)"}},
        {128, {"Next(0)"}},
        {129, {"Previous(0)"}},
        {130, {"Reverse(0)"}},
        {131, {"StartRecording(1,0)"}},
        {132, {"StartRecording(0,1)"}},
        {133, {"StartRecording(0,0)"}},
        {134, {"PlayKey"}},
        {135, {"StopRecording(0)"}},
        {136, {"PauseRecording(0)"}},
        {137, {"SplitRequested", "CheckRecordingSplit"}},
        {138, {"ManOverBoard(1)"}},
        {139, {"ManOverBoard(0)"}},
        {140, {"Once(Display with selected title is already active," + info + ")"}},
        {141, {"Log(0,No displays are available to retrieve,1)"}},
        {142, {"Views(142)"}},
        {143, {"LocalAnchor"}},
        {144, {}},
        {145, {}},
        {146, {"Heights(1)"}},
        {147, {"CheckSurveyLine"}},
        {148, {"CheckLineDatabaseFiles"}},
        {153, {"Close"}},
        {156, {"Lock CMainFrame::OnTimer", "EchosounderText", "Unlock CMainFrame::OnTimer"}},
        {157, {"Views(157)"}},
        {162, {"Views(162)"}},
        {163, {"ReapplyDisplaySet"}},
        {164, {"Request(128)"}},
        {165, {"StopRecording(0)", std::string("Log(3,") + NoteText::kOutputOverflow + ",1)"}},
        {166, {}},
        {168, {"ResetLineOffset"}},
        {169, {"SvpFolder(0)"}},
        {170, {"LogEditorRunning(1)", "LogEditorDisplay"}},
        {171, {"LogEditorRunning(0)", "LogEditorWindowCleared"}},
        {172, {}}, // a refused hot key without its entry
        {173, {"Views(173)"}},
        {999, {"Views(999)"}},
        {1000, {"DisplayManagerClosed"}},
    };
    for (const auto& [id, expected] : table)
        EXPECT_EQ(Run(id), expected) << "id " << id;
}

TEST_F(NotificationFixture, NothingWithoutADocument)
{
    frame.hasDocument = false;
    // Ids 100 and 1000 do call the frame in the table above with the same empty queue, so here it
    // is the missing document alone that keeps them quiet.
    for (int id : {100, 109, 110, 150, 155, 167, 1000})
        EXPECT_TRUE(Run(id).empty()) << "id " << id;
}

// Id 107 begins a backup and id 108 is the tick of the timer it starts. The tick kills its timer
// before the backup runs, and a further tick finds no backup begun and does nothing. When
// BeginBackup refuses, no timer is started and a stray tick is ignored as well.
TEST_F(NotificationFixture, BackupRunsOnTheFirstTickOnly)
{
    EXPECT_EQ(Run(108), Calls{}); // no backup begun
    EXPECT_EQ(Run(107), (Calls{"BeginBackup", "StartTimer(108,500)"}));
    EXPECT_EQ(Run(108), (Calls{"KillTimer(108)", "RunBackup"}));
    EXPECT_EQ(Run(108), Calls{});
    frame.beginBackupResult = false;
    EXPECT_EQ(Run(107), Calls{"BeginBackup"});
    EXPECT_EQ(Run(108), Calls{});
}

TEST_F(NotificationFixture, RecordingStartedListsTheFilesToTransfer)
{
    frame.files.storagePath = "/data/Run 1.db";
    // 0x12 is 0x10 and 0x02 together. 0x02, with DTM storage on and a type other than 0, adds the
    // .kvt file; 0x10 adds an .xtf for each entry of xtf whose flag is set. So the entry without a
    // suffix gives Run 1.xtf, port is left out, and stbd gives Run 1-stbd.xtf.
    frame.files.backupOptions = 0x12;
    frame.files.dtmStorageOn = true;
    frame.files.dtmType = 3;
    frame.files.dtmPath = "/data/Run 1.kvt";
    frame.files.xtf = {{true, ""}, {false, "port"}, {true, "stbd"}};
    frame.splitMode = 1;
    EXPECT_EQ(Run(109), (Calls{"Views(109)", "RecordTexts",
                               "Backup(1,/data/Run 1.db:1,/data/Run 1.kvt:2,/data/Run 1.xtf:5,/data/Run 1-stbd.xtf:5)",
                               "RestartSplitPeriod", "Report(1)", "Daily(3)"}));

    // A split adds the new files without emptying the list.
    frame.files.backupOptions = 0;
    // With no options set, just the storage database remains. The split mode is still 1, yet the
    // split period is restarted by id 109 and not by this one.
    EXPECT_EQ(Run(113), (Calls{"Backup(0,/data/Run 1.db:1)", "Report(1)", "Daily(5)"}));
}

TEST(RecordingBackupFilesTest, DtmNeedsOptionStorageAndType)
{
    struct Case
    {
        unsigned options;
        bool on;
        int type;
        std::size_t count;
    };
    // The storage database is in the list every time, so the count is 1 without the DTM file and 2
    // with it. The first case meets all three conditions and each of the others drops exactly one
    // of them.
    for (const Case& c : {Case{2, true, 1, 2}, Case{0, true, 1, 1}, Case{2, false, 1, 1}, Case{2, true, 0, 1}})
    {
        sRecordingFiles files;
        files.storagePath = "a.b/c";
        files.backupOptions = c.options;
        files.dtmStorageOn = c.on;
        files.dtmType = c.type;
        EXPECT_EQ(RecordingBackupFiles(files).size(), c.count) << c.options << c.on << c.type;
    }
    // The extension is cut from the file name only, not from a folder name.
    sRecordingFiles files;
    // The last dot of this path lies in the folder name. Cutting there would give /v1.xtf, in
    // place of the expected /v1.0/run.xtf.
    files.storagePath = "/v1.0/run";
    files.backupOptions = 0x10;
    files.xtf = {{true, ""}};
    EXPECT_EQ(RecordingBackupFiles(files).back().first, "/v1.0/run.xtf");
}

TEST(StorageNamingTest, NumbersAdvanceByNamingType)
{
    struct Case
    {
        int type;
        const char* name;
        int prefix;
        int counter;
    };
    // Each row holds the type, the name pattern and the expected steps of prefix and counter.
    // Types 0 and 3 move nothing even when the name has both marks. Type 1 moves the prefix
    // without any mark, type 2 adds the counter if the name has its mark, and type 6 does the
    // reverse. Types 4 and 5 move just the number whose mark is in the name. A mark counts in
    // either letter case, as #c and #p show.
    const Case cases[] = {
        {0, "#P #C", 0, 0}, {1, "", 1, 0},   {2, "x", 1, 0},  {2, "#c", 1, 1}, {3, "#P#C", 0, 0}, {4, "#p", 1, 0},
        {4, "#Q #C", 0, 1}, {5, "#C", 0, 1}, {5, "#P", 1, 0}, {6, "", 0, 1},   {6, "#p", 1, 1},
    };
    for (const Case& c : cases)
    {
        // The two numbers start at different values, 10 and 20, so that a mix-up of prefix and
        // counter cannot pass unnoticed.
        sStorageNaming naming{c.type, c.name, 10, 20};
        AdvanceStorageNaming(naming);
        EXPECT_EQ(naming.prefixSequence - 10, c.prefix) << c.type << " " << c.name;
        EXPECT_EQ(naming.counter - 20, c.counter) << c.type << " " << c.name;
    }
}

// The Stop of a recording moves the naming on; the Stop the worker reports
// for a Record it could not start (no storage database written) does not.
TEST_F(NotificationFixture, StoppedOnlineAdvancesNamesAndInBackgroundSetsButtons)
{
    frame.naming = {5, "Run #C", 4, 9};
    frame.foreground = false;
    frame.timers = {Id(eFrameNotification::Blink)};
    // No id 109 has come before this stop, so there is no recording whose name is used up. The
    // same id after Run(109) moves the counter from 9 to 10, while the prefix stays at 4 because
    // the name has no mark for it.
    Run(110);
    EXPECT_EQ(frame.naming.counter, 9) << "a Record that started nothing moved the naming on";
    Run(109);
    // The Button texts appear because the frame is not in the foreground, and they are the
    // opposite of those that id 111 gives. The value in Counter(1) is the recording counter and
    // not the naming counter, which is checked separately below.
    EXPECT_EQ(Run(110), (Calls{"Report(2)", "Daily(4)", "Counter(1)", "Settle(0)", "Request(128)", "Button(3223,1)",
                               "Button(3221,0)", "Button(3222,0)", "Views(110)", "RecordTexts"}));
    EXPECT_EQ(frame.naming.counter, 10);
    EXPECT_EQ(frame.naming.prefixSequence, 4);
    EXPECT_TRUE(frame.IsTimerRunning(eFrameNotification::Blink)); // online keeps blinking
}

TEST_F(NotificationFixture, StoppedInReplayGoesOnWithTheBatchOrCloses)
{
    frame.runMode = 1;
    frame.timers = {Id(eFrameNotification::Blink)};
    // Both flags are set on purpose: a batch run goes on, and closing is considered only when
    // there is no batch. The first stop also kills the blink timer, so the last one, with both
    // flags off, ends with the record menu texts.
    frame.batchRun = true;
    frame.autoExit = true;
    EXPECT_EQ(Run(110),
              (Calls{"Report(4)", "Daily(0)", "Views(110)", "RecordTexts", "KillTimer(116)", "ContinueBatch"}));
    frame.batchRun = false;
    EXPECT_EQ(Run(110).back(), "Close");
    frame.autoExit = false;
    EXPECT_EQ(Run(110).back(), "RecordTexts");
}

TEST_F(NotificationFixture, PlayingPausedAndCycleStarted)
{
    frame.foreground = false;
    frame.timers = {Id(eFrameNotification::Blink)};
    // The blink timer is already running here, so it is killed before it is started again with 500
    // ms.
    EXPECT_EQ(Run(111), (Calls{"Views(111)", "Button(3223,0)", "Button(3221,1)", "Button(3222,1)", "KillTimer(116)",
                               "StartTimer(116,500)"}));

    frame.runMode = 1;
    EXPECT_EQ(Run(112), (Calls{"Daily(0)", "Views(112)", "RecordTexts", "KillTimer(116)"}));
    EXPECT_EQ(Run(114), (Calls{"Views(114)", "RecordTexts", "ReadOnlyNotice"}));
    EXPECT_TRUE(frame.started);
    EXPECT_EQ(Run(115), (Calls{"Views(115)"}));
    EXPECT_FALSE(frame.started);

    frame.runMode = kRunModeOnline;
    frame.echosounders = 1;
    // This replaces the whole set, so blinking counts as stopped and is started without a kill,
    // whereas the sound velocity timer runs and is killed first. Its new period of 7000 comes from
    // SvpMonitorInterval.
    frame.timers = {Id(eFrameNotification::SvpMonitor)};
    EXPECT_EQ(Run(114), (Calls{"Views(114)", "RecordTexts", "StartTimer(116,500)", "KillTimer(169)",
                               "StartTimer(169,7000)", "Daily(1)", "ReadOnlyNotice"}));
    // Online a pause leaves the blink timer running and reports the daily event 6; in replay,
    // above, it kills the timer and reports 0.
    EXPECT_EQ(Run(112), (Calls{"Daily(6)", "Views(112)", "RecordTexts"}));
}

TEST_F(NotificationFixture, RecordingIndicatorAlternates)
{
    // The ticks alternate between bitmaps 141 and 140, and the text is sent along with 141 only.
    // Online it is the processor load of 37, padded in front with two blanks; in replay it is
    // empty.
    EXPECT_EQ(Run(116), (Calls{"Indicator(141)", "IndicatorText(  37%)"}));
    EXPECT_EQ(Run(116), (Calls{"Indicator(140)"}));
    frame.runMode = 1;
    EXPECT_EQ(Run(116), (Calls{"Indicator(141)", "IndicatorText()"}));
    frame.ioResetPending = true;
    // A tick during a pending reset neither draws nor alternates, so the bitmap is still the one
    // of the tick before.
    EXPECT_EQ(Run(116), Calls{});
    EXPECT_EQ(notes.IndicatorBitmap(), kIndicatorOn);
}

std::vector<uint8_t> LinePayload(const char* path, int kind, int slot, int line)
{
    // The record starts as zeros and at most one byte less than the path's size is copied, so even
    // a path that is too long keeps its closing zero. The bytes are then the plain memory image of
    // the record, which is the form the queue entry carries.
    sLineSelectionRecord record{};
    std::strncpy(record.path, path, sizeof record.path - 1);
    record.databaseKind = kind;
    record.mainLineSlot = slot;
    record.lineNumber = line;
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

TEST_F(NotificationFixture, EntriesAreTakenByTheirOwnIdOnce)
{
    // A discard, a line selection and an anchor command queued together:
    // each id takes its own entry, whatever the order of the ids.
    queue.Push({eFrameNotification::LineSelection, 0, LinePayload("/lines/a.db", 0, 0, 3)});
    queue.Push({eFrameNotification::RemoteDiscard, 0, LinePayload("/lines/discarded.db", 0, 0, 1)});
    queue.Push({eFrameNotification::AnchorCommand, 0, std::vector<uint8_t>(464, 1)});
    EXPECT_EQ(Run(151), Calls{"Anchor(464)"});
    // Id 149 updates the views whether or not a discard is queued, as its second run below shows.
    // That its entry was really taken is seen from the queue size of 0 after the three runs.
    EXPECT_EQ(Run(149), Calls{"Views(149)"});
    EXPECT_EQ(Run(150),
              (Calls{"ApplyLine(/lines/a.db,1)", "Settle(0)", "Views(104)", "HistoryBit2Cleared", "Request(128)"}));
    EXPECT_EQ(frame.lastLine.lineNumber, 3);
    EXPECT_EQ(queue.Size(), 0u);
    // Nothing queued: nothing happens.
    EXPECT_EQ(Run(150), Calls{});
    EXPECT_EQ(Run(151), Calls{});
    EXPECT_EQ(Run(149), Calls{"Views(149)"});
    // A refused hot key: the operator is told its reason.
    const std::string why = "F4: nothing is recording.";
    // The payload is the bare text without a closing zero, so the size of the entry alone tells
    // where it ends.
    queue.Push({eFrameNotification::HotKeyRefused, 0, std::vector<uint8_t>(why.begin(), why.end())});
    EXPECT_EQ(Run(172), Calls{"Log(0," + why + ",1)"});
}

// A man over board from outside is marked at the time its command was sent
// (the worker queues it); one without that entry, and the key's, now.
TEST_F(NotificationFixture, ARemoteManOverBoardIsMarkedAtTheTimeItWasSent)
{
    SYSTEMTIME sent{};
    sent.wYear = 2026;
    sent.wMonth = 12;
    sent.wDay = 31;
    sent.wHour = 14;
    sent.wMinute = 3;
    sent.wSecond = 7;
    sent.wMilliseconds = 250;
    // The entry carries the raw bytes of the structure. The unset day of the week is zero through
    // the initialization above, so the byte comparison below covers every field.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&sent);
    queue.Push({eFrameNotification::ManOverBoardRemote, 0, std::vector<uint8_t>(bytes, bytes + sizeof sent)});
    EXPECT_EQ(Run(139), Calls{"ManOverBoard(0)"});
    ASSERT_TRUE(frame.mobSent);
    EXPECT_EQ(std::memcmp(&*frame.mobSent, &sent, sizeof sent), 0);
    EXPECT_EQ(queue.Size(), 0u);
    // The entry was used up by the run before, so the frame now gets a null pointer and the stored
    // time is emptied.
    EXPECT_EQ(Run(139), Calls{"ManOverBoard(0)"});
    EXPECT_FALSE(frame.mobSent) << "no entry: now";
    EXPECT_EQ(Run(138), Calls{"ManOverBoard(1)"});
    EXPECT_FALSE(frame.mobSent);
}

TEST_F(NotificationFixture, LineSelectionAsksForTheSessionOnceMoreByDatabaseKind)
{
    frame.applyLineResult = false;
    queue.Push({eFrameNotification::LineSelection, 0, LinePayload("/missing.db", 2, 0, 1)});
    // A refused line of kind 2 changes no views and no history, but its kind still brings one
    // request. An accepted line of kind 1 brings two, while the accepted one of kind 0 in the test
    // above brought one. In replay the Settle call is missing too.
    EXPECT_EQ(Run(150), (Calls{"ApplyLine(/missing.db,1)", "Request(128)"}));

    frame.applyLineResult = true;
    frame.runMode = 1;
    queue.Push({eFrameNotification::LineSelection, 0, LinePayload("/b.db", 1, 0, 1)});
    EXPECT_EQ(Run(150),
              (Calls{"ApplyLine(/b.db,1)", "Views(104)", "HistoryBit2Cleared", "Request(128)", "Request(128)"}));

    // A short entry is zero-filled, a long one cut, the path always ends.
    std::vector<uint8_t> longEntry(600, 'x');
    queue.Push({eFrameNotification::LineSelection, 0, longEntry});
    Run(150);
    EXPECT_EQ(std::strlen(frame.lastLine.path), sizeof frame.lastLine.path - 1);
    queue.Push({eFrameNotification::LineSelection, 0, {'a', 'b'}});
    Run(150);
    EXPECT_STREQ(frame.lastLine.path, "ab");
    EXPECT_EQ(frame.lastLine.lineNumber, 0);
}

TEST_F(NotificationFixture, RecordingNameIsTheTextUpToTheFirstZero)
{
    queue.Push({eFrameNotification::RecordingName, 0, {'R', 'u', 'n', 0, 'x'}});
    EXPECT_EQ(Run(154), Calls{"RecordingName(Run)"});
    // A name that is empty up to its first zero is not set, but its entry is used up: the next run
    // gets the long name, of which 464 of 500 characters are kept.
    queue.Push({eFrameNotification::RecordingName, 0, {0, 'x'}});
    EXPECT_EQ(Run(154), Calls{});
    queue.Push({eFrameNotification::RecordingName, 0, std::vector<uint8_t>(500, 'n')});
    EXPECT_EQ(Run(154), Calls{"RecordingName(" + std::string(464, 'n') + ")"});
}

TEST_F(NotificationFixture, UiCommandRunsOncePerNotification)
{
    // The second member is the command. Entries are taken one per run, oldest first, so this entry
    // without a command uses up a notification and the next run gets 32825.
    queue.Push({eFrameNotification::UiCommand, 0, {}});
    queue.Push({eFrameNotification::UiCommand, 32825, {}});
    EXPECT_EQ(Run(155), Calls{}); // its own command is none
    EXPECT_EQ(Run(155), Calls{"Command(32825)"});
    EXPECT_EQ(Run(155), Calls{}); // nothing left, nothing pending
    // With the queue empty, the reaction turns to TakePendingCommand. That call clears the
    // command, which is why the following run finds nothing.
    frame.pendingCommand = 57600; // a sender that only set the document's command
    EXPECT_EQ(Run(155), Calls{"Command(57600)"});
    EXPECT_EQ(Run(155), Calls{}); // not run again
    frame.pendingCommand = 57601;
    frame.mutexFree = false;
    EXPECT_EQ(Run(155), Calls{});
}

TEST_F(NotificationFixture, DriverControlWaitsForTheDocumentAndKeepsOrder)
{
    queue.Push({eFrameNotification::RemoteDriverControl, 0, {1}});
    queue.Push({eFrameNotification::RemoteDriverControl, 0, {2}});
    frame.mutexFree = false;
    // The refused lock must not cost any entries: both archives stay queued, and the next run
    // applies them together, 1 before 2.
    EXPECT_EQ(Run(167), Calls{"Lock CMainFrame::OnTimer"});
    frame.mutexFree = true;
    Run(167);
    ASSERT_EQ(frame.appliedArchives.size(), 2u);
    EXPECT_EQ(frame.appliedArchives[0][0], 1);
    EXPECT_EQ(frame.appliedArchives[1][0], 2);
    EXPECT_EQ(Run(167), Calls{}); // nothing queued or pending: no lock either
}

TEST_F(NotificationFixture, DriverControlErrorsAreLoggedOnceAndReleaseTheDocument)
{
    const std::string received = std::string("Log(4,") + NoteText::kDriverControlReceived + ",0)";
    // The list shows that the lock is given back after the exception and that the exception does
    // not leave OnNotification. The second push is followed by a single report, so the failed
    // archive was not kept for another try.
    queue.Push({eFrameNotification::RemoteDriverControl, 0, {0xEE}});
    EXPECT_EQ(Run(167), (Calls{"Lock CMainFrame::OnTimer", received,
                               "Log(2,Encountered error when trying to parse remove driver command: bad archive,0)",
                               "Unlock CMainFrame::OnTimer"}));
    // This archive throws an int, which has no text to show, so the log gets the fixed message for
    // an unknown error.
    queue.Push({eFrameNotification::RemoteDriverControl, 0, {0xFF}});
    EXPECT_EQ(Run(167),
              (Calls{"Lock CMainFrame::OnTimer", received,
                     std::string("Log(2,") + NoteText::kDriverControlUnknown + ",0)", "Unlock CMainFrame::OnTimer"}));
    EXPECT_TRUE(frame.appliedArchives.empty());
}

TEST_F(NotificationFixture, SoundVelocityProfileNotices)
{
    const std::string info = std::to_string(MB_ICONINFORMATION);
    // The first flag imports the profile at once, the second tells the operator. With the second
    // alone the notice says that a profile is available; with both, that it was updated. A failed
    // import gives no notice, even with both flags set.
    frame.svpFlags = {false, true};
    EXPECT_EQ(Run(152), Calls{"Once(" + std::string(NoteText::kProfileAvailable) + "," + info + ")"});
    frame.svpFlags = {true, true};
    EXPECT_EQ(Run(152), (Calls{"ImportProfile", "Once(" + std::string(NoteText::kProfileUpdated) + "," + info + ")"}));
    frame.svpFlags = {true, false};
    EXPECT_EQ(Run(152), Calls{"ImportProfile"});
    frame.svpFlags = {true, true};
    frame.importResult = false;
    EXPECT_EQ(Run(152), Calls{"ImportProfile"});
}

TEST(FrameNotificationQueueTest, PushFrontAndCount)
{
    CFrameNotificationQueue queue;
    queue.Push({eFrameNotification::LineSelection, 0, {1}});
    queue.Push({eFrameNotification::LineSelection, 0, {2}});
    // PushFront puts its entry before those already waiting, so the payloads leave as 0, 1, 2. Two
    // are taken below, and Clear drops the one that is left, after which Take returns an empty
    // optional.
    queue.PushFront({eFrameNotification::LineSelection, 0, {0}});
    EXPECT_EQ(queue.Count(eFrameNotification::LineSelection), 3u);
    EXPECT_EQ(queue.Count(eFrameNotification::AnchorCommand), 0u);
    EXPECT_EQ(queue.Take(eFrameNotification::LineSelection)->payload[0], 0);
    EXPECT_EQ(queue.Take(eFrameNotification::LineSelection)->payload[0], 1);
    queue.Clear();
    EXPECT_FALSE(queue.Take(eFrameNotification::LineSelection).has_value());
}
} // namespace
