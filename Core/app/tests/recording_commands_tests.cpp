// Recording and replay commands through a chain of stand-ins: which module
// gets which command, the run state and what the main frame is told.
#include "Core/app/tests/chain_fixture.h"
#include "Core/app/tests/doc_access.h"
#include "Core/worker/WorkerRequest.h"

#include "Core/worker/SettingsWriter.h"
#include "Core/app/DocumentTools.h"
#include "Core/app/RecordingSplit.h"
#include "Core/session/HistoryFile.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/DbIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <cmath>
#include <chrono>

namespace
{
using chain_fixture::Chain;
using chain_fixture::ReadTranscript;
using Rux::App::WorkerRequest;

class RunStateFrame : public Rux::Worker::IMainFrame
{
public:
    void Post(int id) override { posted.push_back(id); }
    void Send(int id) override { posted.push_back(id); }
    std::vector<int> posted;
};

// Follows the shared transcript: the roles that got each command since the
// last look.
class CommandLog
{
public:
    explicit CommandLog(const std::string& path) : m_path(path) { m_seen = ReadTranscript(path).size(); }
    std::vector<std::string> Since(std::vector<std::string>* commands = nullptr)
    {
        const auto lines = ReadTranscript(m_path);
        std::vector<std::string> out;
        for (size_t i = m_seen; i < lines.size(); ++i)
        {
            out.push_back(lines[i].role + " " + lines[i].command);
            if (commands)
                commands->push_back(lines[i].command);
        }
        m_seen = lines.size();
        return out;
    }

private:
    std::string m_path;
    size_t m_seen = 0;
};

std::vector<std::string> RolesWith(const std::vector<std::string>& roles, const char* command)
{
    std::vector<std::string> out;
    for (const std::string& r : roles)
        out.push_back(r + " " + command);
    return out;
}
} // namespace

TEST(RecordingCommands, OnlineRecordPauseSplitStop)
{
    Chain chain(Rux::App::RunModeOnline);
    RunStateFrame frame;
    auto& worker = *chain.worker;
    worker.Hooks().frame = &frame;
    std::vector<std::string> shown;
    worker.Hooks().postMessageBox = [&shown](const Rux::MessageBoxRequest& request) { shown.push_back(request.text); };
    ASSERT_TRUE(worker.StartModules());
    // The whole chain runs: a module ended at its start says so here.
    ASSERT_EQ(shown, std::vector<std::string>());
    CommandLog log(chain.transcript);
    // The driver list holds the height-aiding driver too.
    const std::vector<std::string> drivers = {"Driver100", "Driver101", "Driver102", "HeightAiding"};
    auto with = [&](std::vector<std::string> roles, const char* command) {
        roles.insert(roles.end(), drivers.begin(), drivers.end());
        return RolesWith(roles, command);
    };

    chain.doc.Storage().SetStoragePath(chain.Dir() + "/Line - 0001.db");
    worker.Recording().StartRecording();
    EXPECT_EQ(log.Since(), with({"FixGenerator", "DbOut", "ResultOut", "Proxy"}, "CMD_RECORD"));
    EXPECT_EQ(Rux::Worker::RunRecording, worker.Recording().Run().state);
    EXPECT_TRUE(chain.doc.RunState().IsRecording());

    // Recording already: nothing happens.
    worker.Recording().StartRecording();
    EXPECT_TRUE(log.Since().empty());

    worker.Recording().PauseRecording();
    EXPECT_EQ(log.Since(), with({"DbOut", "FixGenerator", "ResultOut", "Proxy"}, "CMD_PAUSE"));
    EXPECT_EQ(Rux::Worker::RunOnlinePaused, worker.Recording().Run().state);
    EXPECT_TRUE(worker.Recording().Run().paused);
    EXPECT_FALSE(worker.Recording().Run().recording);

    worker.Recording().StartRecording();
    EXPECT_EQ(log.Since(), with({"FixGenerator", "DbOut", "ResultOut", "Proxy"}, "CMD_RECORD"));
    EXPECT_EQ(Rux::Worker::RunRecording, worker.Recording().Run().state);

    // A split names the new storage database in the recording driver's buffer
    // before it is told.
    chain.doc.Storage().SetStoragePath(chain.Dir() + "/Line - 0002.db");
    worker.Recording().SplitRecording();
    EXPECT_EQ(log.Since(), with({"DbOut", "ResultOut", "Proxy"}, "CMD_SPLIT"));
    {
        CChildProcess* dbOut = worker.Chain().Slot(Rux::Worker::eModuleRole::DbOutDriver);
        ASSERT_NE(nullptr, dbOut);
        CIpcBuffer reader(dbOut->GetSettingsBuffer()->GetName(), 0);
        ASSERT_TRUE(reader.Lock());
        std::vector<char> text(reader.GetBuffer().GetRecordSize(2) + 1, 0);
        reader.ReadRecord(3, 1, text.data());
        EXPECT_EQ(chain.Dir() + "/Line - 0002.db", std::string(text.data()));
        EXPECT_EQ(1u, reader.GetBuffer().GetRecordCount(2));
        reader.Unlock();
    }

    worker.Recording().StopRecording();
    std::vector<std::string> stop = RolesWith({"FixGenerator", "DbOut"}, "CMD_STOP");
    for (const auto& r : RolesWith(drivers, "CMD_STOP"))
        stop.push_back(r);
    stop.push_back("ResultOut CMD_STOP");
    stop.push_back("Proxy CMD_STOP");
    EXPECT_EQ(log.Since(), stop);
    EXPECT_EQ(Rux::Worker::RunOnlineStopped, worker.Recording().Run().state);
    EXPECT_TRUE(worker.Recording().Run().stoppedOnce);

    // Split while stopped does nothing.
    worker.Recording().SplitRecording();
    EXPECT_TRUE(log.Since().empty());
    EXPECT_EQ(frame.posted, (std::vector<int>{109, 112, 109, 113, 110}));
    worker.Shutdown(2000);
}

// A storage database that cannot be written (a missing or full folder)
// starts no recording: no module is told to record, the run state stays
// stopped and the operator is shown the path; a split whose next part cannot
// be written waits, as a recording waits for space: the modules record on
// into the part they have (no split, no stop), the operator is told once,
// and the split is made when the next part can be written.
TEST(RecordingCommands, UnwritableStorageDatabaseRecordsNothing)
{
    Chain chain(Rux::App::RunModeOnline);
    RunStateFrame frame;
    auto& worker = *chain.worker;
    worker.Hooks().frame = &frame;
    std::vector<std::string> shown;
    worker.Hooks().postMessageBox = [&shown](const Rux::MessageBoxRequest& request) { shown.push_back(request.text); };
    ASSERT_TRUE(worker.StartModules());
    CommandLog log(chain.transcript);
    const std::string missing = chain.Dir() + "/no such folder/";

    chain.doc.Storage().SetStoragePath(missing + "Line - 0001.db");
    worker.Recording().StartRecording();
    std::vector<std::string> commands;
    log.Since(&commands);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(Rux::Worker::RunOnlineStopped, worker.Recording().Run().state);
    EXPECT_FALSE(worker.Recording().Run().recording);
    EXPECT_FALSE(chain.doc.RunState().IsRecording());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(missing + "Line - 0001.db"), std::string::npos) << shown[0];
    EXPECT_EQ(frame.posted, (std::vector<int>{110}));

    chain.doc.Storage().SetStoragePath(chain.Dir() + "/Line - 0001.db");
    worker.Recording().StartRecording();
    EXPECT_EQ(Rux::Worker::RunRecording, worker.Recording().Run().state);
    EXPECT_TRUE(std::filesystem::exists(chain.Dir() + "/Line - 0001.db"));
    log.Since();

    chain.doc.Storage().SetStoragePath(missing + "Line - 0002.db");
    worker.Recording().SplitRecording();
    worker.Recording().SplitRecording(); // tried again: told once
    commands.clear();
    log.Since(&commands);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "CMD_SPLIT"), 0);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "CMD_STOP"), 0);
    EXPECT_EQ(Rux::Worker::RunRecording, worker.Recording().Run().state);
    EXPECT_TRUE(chain.doc.RunState().IsRecording());
    EXPECT_TRUE(worker.Recording().SplitWaiting());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].find(missing + "Line - 0002.db"), std::string::npos) << shown[1];
    EXPECT_NE(shown[1].find(chain.Dir() + "/Line - 0001.db"), std::string::npos) << "not told where it records";
    // The view is redrawn (103) to name the part written and the waiting split.
    EXPECT_EQ(frame.posted, (std::vector<int>{110, 109, 103}));

    // The next part can be written: the waiting split is made there.
    chain.doc.Storage().SetStoragePath(chain.Dir() + "/Line - 0002.db");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (worker.Recording().SplitWaiting() && std::chrono::steady_clock::now() < end)
    {
        worker.Recording().CheckRecordingWrites();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(worker.Recording().SplitWaiting());
    log.Since(&commands);
    EXPECT_GT(std::count(commands.begin(), commands.end(), "CMD_SPLIT"), 0);
    EXPECT_TRUE(std::filesystem::exists(chain.Dir() + "/Line - 0002.db"));
    // Redrawn again once the split no longer waits, then split.
    EXPECT_EQ(frame.posted, (std::vector<int>{110, 109, 103, 103, 113}));
    worker.Shutdown(2000);
}

namespace
{
// The storage database the raw-database module's settings name.
std::string DbOutStoragePath(Rux::Worker::CWorker& worker)
{
    CChildProcess* dbOut = worker.Chain().Slot(Rux::Worker::eModuleRole::DbOutDriver);
    if (dbOut == nullptr)
        return {};
    CIpcBuffer reader(dbOut->GetSettingsBuffer()->GetName(), 0);
    if (!reader.Lock())
        return {};
    std::vector<char> text(reader.GetBuffer().GetRecordSize(2) + 1, 0);
    reader.ReadRecord(3, 1, text.data());
    reader.Unlock();
    return text.data();
}

std::string RecordingFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The project's folders under the run's own folder, for as long as it lives.
class ScopedProjectFolders : public Rux::IProjectFolders
{
public:
    explicit ScopedProjectFolders(std::string root) : m_root(std::move(root)) {}
    CString GetFolder(DWORD, bool trailing) const override
    {
        return CString((m_root + "/Database" + (trailing ? "/" : "")).c_str());
    }
    CString GetProjectFolder() const override { return CString(m_root.c_str()); }

private:
    std::string m_root;
};
struct sProjectInstalled
{
    explicit sProjectInstalled(const std::string& root)
    {
        Rux::SetProjectFolders(std::make_shared<ScopedProjectFolders>(root));
    }
    ~sProjectInstalled() { Rux::SetProjectFolders(previous); }
    std::shared_ptr<Rux::IProjectFolders> previous = Rux::GetProjectFolders();
};
} // namespace

// The worker writes a recording's storage database only where no file is
// (the user interface named it before the file came): the start and the
// split each go to the next free name, the modules record under that name,
// and the file that was there keeps every byte. A split the document makes
// names the next part past a file that is there before it writes the part's
// entry in the history: the entry names the part the worker writes.
TEST(RecordingCommands, TheWriteOfARecordingMovesPastAFileThatIsThere)
{
    Chain chain(Rux::App::RunModeOnline);
    const sProjectInstalled project(chain.Dir());
    auto& worker = *chain.worker;
    ASSERT_TRUE(worker.StartModules());
    DocAccess::naming(chain.doc).namingType = 0;
    DocAccess::nameSource(chain.doc).lineName = "L1";
    const auto settled = [&](unsigned counter, bool split) {
        DocAccess::recordingCounter(chain.doc) = counter;
        chain.doc.Recording().SettleRecordingFileNames(split);
        return chain.doc.Storage().GetStoragePath();
    };
    const std::string first = settled(1, false);
    const std::string second = settled(2, false), third = settled(3, false), fourth = settled(4, false),
                      fifth = settled(5, false), sixth = settled(6, false);
    // The names are settled before the files come (a settle after would
    // move past them already).
    ASSERT_EQ(settled(1, false), first);
    std::filesystem::create_directories(std::filesystem::path(first).parent_path());
    for (const std::string& taken : {first, third})
        std::ofstream(taken, std::ios::binary) << "an earlier recording";

    // The modules are given the names as they stand, then the start comes;
    // the recording keeps a history file.
    DocAccess::historyActive(chain.doc) = true;
    DocAccess::keepHistoryFile(chain.doc) = true;
    worker.Recording().TransferStorageFromDoc();
    worker.Requests().SendSettings(Rux::Worker::SettingsMaskForRequests(WorkerRequest::StorageAndSession));
    ASSERT_EQ(DbOutStoragePath(worker), first);
    worker.Recording().StartRecording();
    ASSERT_EQ(Rux::Worker::RunRecording, worker.Recording().Run().state);
    ASSERT_TRUE(chain.doc.Recording().OpenHistoryFile());
    EXPECT_EQ(chain.doc.Storage().GetStoragePath(), second);
    EXPECT_TRUE(std::filesystem::exists(second));
    EXPECT_EQ(DbOutStoragePath(worker), second) << "the modules record into the file that was there";

    // A naming confirmed while it records names the next recording; the
    // parts of this one, and the search past a part that is there, keep the
    // naming it began with.
    DocAccess::naming(chain.doc).namingType = 5;
    DocAccess::naming(chain.doc).userDefinedName = "Other";
    // The split's next part is named, and the file is copied in meanwhile.
    ASSERT_EQ(settled(3, true), third);
    worker.Recording().SplitRecording();
    EXPECT_EQ(chain.doc.Storage().GetStoragePath(), fourth);
    EXPECT_TRUE(std::filesystem::exists(fourth));
    EXPECT_EQ(DbOutStoragePath(worker), fourth);
    EXPECT_EQ(worker.Recording().Run().partPath, fourth);

    // The document's split (the operator's split command) names the next
    // part, the fifth, which is there already: the part goes to the sixth,
    // and so does the history entry of its start.
    std::ofstream(fifth, std::ios::binary) << "an earlier recording";
    chain.doc.Recording().RequestSplit();
    chain.doc.Recording().CheckRecordingSplit();
    EXPECT_EQ((chain.doc.RunState().TakeRequests() & WorkerRequest::SplitRecording), WorkerRequest::SplitRecording);
    worker.Recording().SplitRecording();
    EXPECT_EQ(DbOutStoragePath(worker), sixth);
    EXPECT_TRUE(std::filesystem::exists(sixth));
    std::vector<std::string> histories;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(first).parent_path()))
        if (entry.path().extension() == ".his")
            histories.push_back(entry.path().string());
    ASSERT_EQ(histories.size(), 1u);
    const std::string bytes = RecordingFileText(histories[0]);
    const auto history = SessionHistory::ReadHistoryFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_GE(history.events.size(), 2u);
    EXPECT_EQ(history.events[history.events.size() - 2].code, int32_t(Rux::App::kHistorySplitCommand));
    EXPECT_EQ(history.events.back().code, int32_t(Rux::App::kHistoryRecordCommand));
    EXPECT_EQ(std::string(history.events.back().text), sixth) << "the history names another part than the one written";

    worker.Recording().StopRecording();
    worker.Shutdown(2000);
    for (const std::string& taken : {first, third, fifth})
        EXPECT_EQ(RecordingFileText(taken), "an earlier recording") << taken;
}

// The raw-database output driver (its stand-in here) writes what it records
// into the storage database the controller started: the file grows while
// recording, holds still while paused, and reads back as a survey database
// whose heartbeat epochs are the seconds recorded.
TEST(RecordingCommands, TheRecordingGrowsWhileRecording)
{
    Chain chain(Rux::App::RunModeOnline);
    auto& worker = *chain.worker;
    ASSERT_TRUE(worker.StartModules());
    const std::string storage = chain.Dir() + "/Line - 0001.db";
    chain.doc.Storage().SetStoragePath(storage);
    // The storage request as the document makes it: the drivers are told
    // the storage database's name.
    worker.Recording().TransferStorageFromDoc();
    worker.Requests().SendSettings(Rux::Worker::SettingsMaskForRequests(WorkerRequest::StorageAndSession));
    worker.Recording().StartRecording();
    ASSERT_EQ(Rux::Worker::RunRecording, worker.Recording().Run().state);
    const auto started = std::filesystem::file_size(storage);
    std::this_thread::sleep_for(std::chrono::milliseconds(2600));
    const auto recorded = std::filesystem::file_size(storage);
    EXPECT_GT(recorded, started);
    worker.Recording().PauseRecording();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto paused = std::filesystem::file_size(storage);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(std::filesystem::file_size(storage), paused);
    worker.Recording().StopRecording();
    worker.Shutdown(2000);

    CHdrList header;
    CRUXDatabase loader;
    loader.Attach(&header, nullptr, nullptr);
    ASSERT_TRUE(loader.LoadFile(storage.c_str(), false, 0, 0));
    CRUXDatabase db;
    ASSERT_TRUE(db.Open(storage.c_str(), true, false, 0));
    CDbIterator it(db, header, 149, 1);
    std::vector<CRUXTime> epochs;
    while (it.Next(true))
        epochs.push_back(it.GetRecordTime());
    EXPECT_GE(epochs.size(), 2u);
    EXPECT_LE(epochs.size(), 5u);
    CRUXTime now;
    now.SetCurrentUtc();
    for (size_t i = 0; i < epochs.size(); ++i)
    {
        ASSERT_TRUE(epochs[i].IsValid()) << i;
        EXPECT_LT(std::fabs(now - epochs[i]), 60.0) << i; // seconds
        if (i > 0)
        {
            EXPECT_GT(epochs[i] - epochs[i - 1], 0.5) << i;
        }
    }
}

TEST(RecordingCommands, ReplayPlayPauseResumeStop)
{
    Chain chain(Rux::App::RunModeReplay);
    // The transcript is read as soon as each command returns: every module
    // must have answered by then, which a loaded machine's stand-ins may
    // take longer than the program's 4 s for (the wait ends at the answer).
    DocAccess::timeouts(chain.doc).ordinary = 60000;
    DocAccess::timeouts(chain.doc).init = 60000;
    RunStateFrame frame;
    auto& worker = *chain.worker;
    worker.Hooks().frame = &frame;
    ASSERT_TRUE(worker.StartModules());
    CommandLog log(chain.transcript);

    worker.Recording().StartPlaying();
    EXPECT_EQ(log.Since(), (std::vector<std::string>{"ResultOut CMD_PLAY", "DbIn CMD_PLAY", "HeightAiding CMD_PLAY"}));
    EXPECT_EQ(Rux::Worker::RunPlaying, worker.Recording().Run().state);
    EXPECT_TRUE(worker.Recording().Run().playing);

    worker.Recording().PauseRecording();
    EXPECT_EQ(log.Since(), (std::vector<std::string>{"ResultOut CMD_PAUSE", "Proxy CMD_PAUSE", "DbIn CMD_PAUSE",
                                                     "HeightAiding CMD_PAUSE"}));
    EXPECT_EQ(Rux::Worker::RunReplayPaused, worker.Recording().Run().state);

    // Resuming records on in the result output instead of starting anew.
    worker.Recording().StartPlaying();
    EXPECT_EQ(log.Since(),
              (std::vector<std::string>{"ResultOut CMD_RECORD", "DbIn CMD_PLAY", "HeightAiding CMD_PLAY"}));
    EXPECT_EQ(Rux::Worker::RunPlaying, worker.Recording().Run().state);

    worker.Recording().StopRecording();
    EXPECT_EQ(log.Since(), (std::vector<std::string>{"DbIn CMD_STOP", "HeightAiding CMD_STOP", "ResultOut CMD_STOP",
                                                     "Proxy CMD_STOP"}));
    EXPECT_EQ(Rux::Worker::RunReplayStopped, worker.Recording().Run().state);
    EXPECT_FALSE(worker.Recording().Run().playing);
    EXPECT_EQ(frame.posted, (std::vector<int>{111, 112, 111, 110}));

    // A database that continues the previous one keeps the modules' state and
    // only gives the pre-processor and the height-aiding driver their
    // settings again.
    CCtrlBatch batch;
    auto entry = std::make_unique<CBatchEntry>();
    entry->m_flags |= CBatchEntry::kChained | CBatchEntry::kChainLast;
    entry->m_database = "second.db";
    batch.Add(std::move(entry));
    chain.doc.BatchRun().SetList(&batch);
    worker.Recording().StartPlaying();
    EXPECT_EQ(log.Since(), (std::vector<std::string>{"PreProcessor CMD_SETTINGS", "HeightAiding CMD_SETTINGS",
                                                     "ResultOut CMD_PLAY", "DbIn CMD_PLAY", "HeightAiding CMD_PLAY"}));
    EXPECT_EQ("second.db", worker.Recording().BatchEntry().m_database);
    EXPECT_EQ(&batch, worker.Recording().BatchList());
    chain.doc.BatchRun().SetList(nullptr);
    worker.Shutdown(2000);
}

namespace
{
struct QualityTools : Rux::App::IDocumentTools
{
    std::vector<int> kinds;
    void WriteQualityReportEntry(int kind) override { kinds.push_back(kind); }
};
} // namespace

// The replay driver's event records: a recorded line start or split is
// recorded again (a database that continues its chain splits instead) and
// notes the replay's start for quality management; a recorded reset is
// repeated only inside the entry's heartbeat gaps, widened by a second.
TEST(RecordingCommands, ReplayEventRecordsFollowTheBatchEntry)
{
    Chain chain(Rux::App::RunModeReplay);
    QualityTools tools;
    DocAccess::tools(chain.doc) = &tools;
    auto& worker = *chain.worker;
    ASSERT_TRUE(worker.StartModules());
    CommandLog log(chain.transcript);
    const CRUXTime t0(2024, 5, 1, 10, 0, 0.0);
    const uint32_t continuing = CBatchEntry::kChained | CBatchEntry::kChainLast;
    const uint32_t first = CBatchEntry::kChained | CBatchEntry::kChainFirst;
    const struct
    {
        const char* name;
        int code;
        uint32_t flags;
        double at;           // seconds after t0; the entry's gap runs from 10 to 30
        const char* command; // the result output's command, or a reset, or none
        size_t qualityEntries;
    } cases[] = {
        {"line start, lone database", 1, 0, 0, "ResultOut CMD_RECORD", 1},
        {"line split, first of its chain", 2, first, 0, "ResultOut CMD_RECORD", 1},
        {"line start, continuing database", 1, continuing, 0, "ResultOut CMD_SPLIT", 1},
        {"reset just after a gap", 3, 0, 30.5, "PreProcessor CMD_RESET", 0},
        {"reset just before a gap", 3, 0, 9.5, "PreProcessor CMD_RESET", 0},
        {"reset away from the gaps", 3, 0, 31.0, nullptr, 0},
        {"another code", 7, 0, 20, nullptr, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        tools.kinds.clear();
        CBatchEntry entry;
        entry.m_flags |= c.flags;
        entry.m_heartbeatGaps.push_back({t0 + 10.0, t0 + 30.0});
        worker.Recording().SetBatchEntry(entry);
        worker.Triggers().ReplayEventRecord().code = c.code;
        worker.Triggers().ReplayEventRecord().time = CRUXTimeToSystemTime(t0 + c.at);
        worker.Triggers().HandleReplayEventRecord();
        const std::vector<std::string> commands = log.Since();
        if (c.command)
            EXPECT_NE(std::find(commands.begin(), commands.end(), c.command), commands.end());
        else
            EXPECT_TRUE(commands.empty());
        EXPECT_EQ(tools.kinds, std::vector<int>(c.qualityEntries, 3));
    }
    DocAccess::tools(chain.doc) = &Rux::App::DefaultDocumentTools();
    worker.Shutdown(2000);
}
