// Hot keys and remote commands: what each key and code does in each run
// state, and the whole path from another process (the rux-remote tool)
// through the key hook or the remote command buffer to the notifications, the
// queued payloads and the document.
#include "Core/app/RemoteDriverControl.h"
#include "Core/app/StorageChecks.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/driver_control_sender.h"
#include "Core/worker/RemoteCommands.h"
#include "Core/app/tests/chain_fixture.h"
#include "Core/session/Session.h"
#include "libraries/geometry/SurveyLine.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/ipc/RemoteCmd.h"
#include "platform/suite/KeyHook.h"
#include "libraries/ui/base/GridRows.h"
#include "libraries/ui/base/MessageBoxCheck.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

namespace
{
using Rux::App::WorkerRequest;
using Rux::Worker::sRunFlags;

// The ids the frame is told, in order.
std::vector<int> Ids(const std::vector<Rux::Worker::eFrameNotification>& notes)
{
    std::vector<int> ids;
    for (Rux::Worker::eFrameNotification note : notes)
        ids.push_back(int(Rux::Worker::NotificationId(note)));
    return ids;
}

sRunFlags RemoteFlags(bool recording, bool paused)
{
    sRunFlags f;
    f.online = true;
    f.recording = recording;
    f.paused = paused;
    return f;
}

std::vector<uint8_t> RemoteLinePayload(int32_t slot, const char* path = "/lines/a.ldb")
{
    Rux::Worker::sLineSelectionRecord r{};
    std::strncpy(r.path, path, sizeof r.path - 1);
    r.mainLineSlot = slot;
    r.lineNumber = 3;
    std::vector<uint8_t> bytes(sizeof r);
    std::memcpy(bytes.data(), &r, sizeof r);
    return bytes;
}

TEST(RemoteCommandDecision, EachCodeInEachRunState)
{
    enum State
    {
        Idle,
        Recording,
        Paused,
        Asked // recording, the operator asked whether to stop
    };
    struct Case
    {
        int code;
        State state;
        std::vector<int> posts; // empty: dropped
        bool queued;
        int slot = -1; // line-selection slot in the payload
    };
    const Case cases[] = {
        {1, Idle, {150}, true},
        {1, Recording, {}, false, 0}, // the main line does not change while recording
        {1, Recording, {150}, true, 1},
        {1, Paused, {}, false, -1},
        {2, Idle, {149}, true},
        {2, Paused, {}, false},
        {3, Idle, {133}, false},
        {3, Recording, {}, false},
        {3, Paused, {133}, false},
        {4, Recording, {136}, false},
        {4, Paused, {}, false},
        {5, Idle, {}, false},
        {5, Recording, {135}, false},
        {5, Paused, {135}, false},
        {6, Recording, {137}, false},
        {6, Idle, {}, false},
        {7, Idle, {129}, false},
        {8, Idle, {128}, false},
        {9, Idle, {130}, false},
        {9, Recording, {}, false},
        {11, Recording, {139}, false},
        {11, Idle, {139}, false},
        {12, Idle, {152}, false},
        {14, Idle, {153}, false},
        {14, Recording, {135, 153}, false},
        {15, Idle, {150, 133}, true},
        {15, Recording, {150, 133}, true, 2},
        {16, Recording, {151}, true},
        {17, Idle, {154}, true},
        {17, Recording, {}, false},
        {18, Paused, {163}, false},
        {19, Recording, {165}, false},
        {19, Idle, {}, false},
        {20, Recording, {167}, true},
        {0, Idle, {}, false},
        {21, Idle, {}, false},
        {-1, Idle, {}, false},
        // While the stop question is open nothing starts, pauses, splits or
        // stops; the rest acts.
        {1, Asked, {150}, true, 1},
        {4, Asked, {}, false},
        {5, Asked, {}, false},
        {6, Asked, {}, false},
        {11, Asked, {139}, false},
        {14, Asked, {}, false},
        {15, Asked, {}, false, 2},
        {19, Asked, {}, false},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> payload = RemoteLinePayload(c.slot);
        sRunFlags flags = RemoteFlags(c.state == Recording || c.state == Asked, c.state == Paused);
        flags.stopQuestionOpen = c.state == Asked;
        const auto d = Rux::Worker::DecideRemoteCommand(c.code, payload.data(), 0, flags, false);
        SCOPED_TRACE("code " + std::to_string(c.code) + " state " + std::to_string(c.state));
        EXPECT_EQ(Ids(d.notifications), c.posts);
        EXPECT_EQ(d.queuePayload, c.queued);
        EXPECT_EQ(d.taken, !c.posts.empty());
        EXPECT_EQ(d.reason.empty(), d.taken);
    }
    // A recording cannot start while the recorded data is transferred.
    sRunFlags transferring = RemoteFlags(false, false);
    transferring.backupRunning = true;
    const std::vector<uint8_t> payload = RemoteLinePayload(-1);
    const auto d = Rux::Worker::DecideRemoteCommand(3, payload.data(), 0, transferring, false);
    EXPECT_FALSE(d.taken);
    EXPECT_EQ(d.reason, "the transfer of the recorded data is running");
}

TEST(RemoteCommandDecision, ParameterCodesAndRefusedPayloads)
{
    const std::vector<uint8_t> zero(Rux::Worker::kRemotePayloadSize, 0);
    // 10: a manual fix in every state; 13 only with parameter 1.
    EXPECT_TRUE(Rux::Worker::DecideRemoteCommand(10, zero.data(), 0, RemoteFlags(true, false), false).manualFix);
    EXPECT_EQ(Ids(Rux::Worker::DecideRemoteCommand(13, zero.data(), 1, RemoteFlags(false, false), false).notifications),
              std::vector<int>{107});
    EXPECT_FALSE(Rux::Worker::DecideRemoteCommand(13, zero.data(), 2, RemoteFlags(false, false), false).taken);
    // 12 sets the sound-velocity system from the parameter.
    EXPECT_TRUE(
        Rux::Worker::DecideRemoteCommand(12, zero.data(), 34, RemoteFlags(false, false), false).setSoundVelocitySystem);

    // 14: the computer is shut down at close only where that is configured;
    // the program closes either way.
    struct ShutDown
    {
        int parameter;
        bool allowed;
        bool value;
        bool warned;
    };
    for (const ShutDown& s : {ShutDown{1, true, true, false}, ShutDown{1, false, false, true},
                              ShutDown{0, false, false, false}, ShutDown{0, true, false, false}})
    {
        const auto d =
            Rux::Worker::DecideRemoteCommand(14, zero.data(), s.parameter, RemoteFlags(false, false), s.allowed);
        EXPECT_TRUE(d.setShutDown);
        EXPECT_EQ(d.shutDownValue, s.value) << s.parameter << s.allowed;
        EXPECT_EQ(!d.warning.empty(), s.warned) << s.parameter << s.allowed;
        EXPECT_EQ(Ids(d.notifications), std::vector<int>{153});
    }

    // A line path that fills its field without a terminating zero is refused
    // for both line-selection codes, in every state.
    std::vector<uint8_t> unterminated = RemoteLinePayload(1);
    std::memset(unterminated.data(), 'A', 352);
    for (int code : {1, 15})
        for (bool recording : {false, true})
        {
            const auto d =
                Rux::Worker::DecideRemoteCommand(code, unterminated.data(), 0, RemoteFlags(recording, false), false);
            EXPECT_FALSE(d.taken);
            EXPECT_FALSE(d.queuePayload);
            EXPECT_NE(d.reason.find("not terminated"), std::string::npos);
        }
    // 351 characters and the zero fit.
    std::vector<uint8_t> longest = RemoteLinePayload(1);
    std::memset(longest.data(), 'A', 351);
    longest[351] = 0;
    EXPECT_TRUE(Rux::Worker::DecideRemoteCommand(1, longest.data(), 0, RemoteFlags(false, false), false).taken);
}

TEST(HotKeyDecision, EachKeyInEachRunState)
{
    enum State
    {
        OnlineIdle,
        OnlineRecording,
        OnlinePaused,
        ReplayIdle,
        ReplayPlaying,
        ReplayPaused,
        Backup
    };
    auto flags = [](State s) {
        sRunFlags f;
        f.online = s <= OnlinePaused || s == Backup;
        f.recording = s == OnlineRecording;
        f.playing = s == ReplayPlaying;
        f.paused = s == OnlinePaused || s == ReplayPaused;
        f.backupRunning = s == Backup;
        return f;
    };
    struct Case
    {
        unsigned long key;
        State state;
        int notification;
        int command = 0;
        bool fix = false;
    };
    const Case cases[] = {
        {0x21, OnlineIdle, 127},
        {0x21, OnlineRecording, 0},
        {0x21, OnlinePaused, 0},
        {0x21, ReplayPlaying, 127},
        {0x22, OnlineIdle, 126},
        {0x22, ReplayPaused, 126},
        {0x2C, OnlineRecording, 155, 33013},
        {0x31, OnlineIdle, 155, 3201},
        {0x34, ReplayIdle, 155, 3205},
        {0x37, OnlineIdle, 155, 32961},
        {0x72, OnlineIdle, 131},
        {0x72, Backup, 0},
        {0x72, OnlineRecording, 135},
        {0x72, OnlinePaused, 131},
        {0x72, ReplayIdle, 134},
        {0x72, ReplayPlaying, 135},
        {0x72, ReplayPaused, 134},
        {0x73, OnlineRecording, 136},
        {0x73, OnlinePaused, 0},
        {0x73, ReplayPlaying, 136},
        {0x73, OnlineIdle, 0},
        {0x76, OnlineIdle, 125},
        {0x76, OnlineRecording, 0},
        {0x76, ReplayPlaying, 0},
        {0x77, OnlineRecording, 138},
        {0x77, ReplayIdle, 0},
        {0x78, OnlineIdle, 0, 0, true},
        {0x78, ReplayPlaying, 0},
        {0x7A, OnlineRecording, 137},
        {0x7A, OnlinePaused, 0},
        {0x7A, ReplayPlaying, 0},
        {0x7B, ReplayIdle, 168},
        {0x41, OnlineIdle, 0},
    };
    for (const Case& c : cases)
    {
        const auto a = Rux::Worker::DecideHotKey(c.key, flags(c.state));
        SCOPED_TRACE("key " + std::to_string(c.key) + " state " + std::to_string(c.state));
        EXPECT_EQ(int(Rux::Worker::NotificationId(a.notification)), c.notification);
        EXPECT_EQ(a.command, c.command);
        EXPECT_EQ(a.manualFix, c.fix);
        // A hot key that does nothing says why; a key that is none says nothing.
        const bool acts = c.notification != 0 || c.fix;
        EXPECT_EQ(a.refusal != nullptr, !acts && Rux::Worker::HotKeyName(c.key) != nullptr);
    }
    EXPECT_STREQ(Rux::Worker::HotKeyName(0x7B), "Ctrl + F12");
    EXPECT_EQ(Rux::Worker::HotKeyName(0x41), nullptr);
}

// The main frame as the worker sees it: the posted ids.
class RemoteCommandFrame : public Rux::Worker::IMainFrame
{
public:
    void Post(int id) override { posts.push_back(id); }
    void Send(int id) override { posts.push_back(id); }
    std::vector<int> posts;
};

// Answers the hot-key questions as told, and counts them.
class HotKeyQuestionBoxes : public Rux::IMessageBoxService
{
public:
    std::vector<int> answers;
    std::vector<std::string> texts;
    int Show(const Rux::MessageBoxRequest& request) override
    {
        texts.push_back(request.text);
        const int a = answers.empty() ? IDNO : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return a;
    }
};

using driver_control_sender::SenderCommand;

void WriteDriverControlArchive(const std::string& path, const std::vector<SenderCommand>& commands)
{
    const std::string bytes = driver_control_sender::SenderArchive(commands);
    ASSERT_LE(bytes.size(), Rux::Worker::kRemotePayloadSize);
    std::ofstream(path, std::ios::binary) << bytes;
}

int RunRemoteTool(const std::string& arguments)
{
    const std::string command = std::string(RUX_REMOTE_TOOL) + " " + arguments;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Line databases whose files hold one line each, record 12.
class LineTwelveReader : public ILineDatabaseReader
{
public:
    bool ReadGeometryBlockFile(const std::string&, CSurveyLineTransformation*, std::vector<CSurveyLine>&,
                               std::string&) override
    {
        return false;
    }
    bool ReadProjectFile(const std::string&, std::vector<CSurveyLine>& lines) override
    {
        CSurveyLine line;
        line.SetRecordNumber(12);
        lines.push_back(line);
        return true;
    }
};

// A worker online with its frame, but no modules.
class RemoteWorker : public ::testing::Test
{
protected:
    RemoteWorker() : chain(Rux::App::RunModeOnline) { chain.worker->Hooks().frame = &frame; }

    // Sends a command from another process (without waiting there) and lets
    // the worker take it.
    std::vector<int> Send(const std::string& arguments)
    {
        frame.posts.clear();
        // The tool returns once the worker has taken the command.
        std::atomic<bool> done{false};
        std::thread tool([&] {
            toolStatus = RunRemoteTool("cmd " + arguments + " --wait-ms 5000");
            done = true;
        });
        while (!done)
        {
            chain.worker->Remote().HandleRemoteCommands();
            // The fake frame carries out at once what it is told: a command
            // whose outcome the sender waits for is done.
            if (!frame.posts.empty())
                for (int code : {3, 5, 6, 17})
                    chain.doc.RunState().SetRemoteOutcome(code, true, {});
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        tool.join();
        return frame.posts;
    }

    // Presses a key from another process and lets the worker take it. The
    // tool waits for the key's answer; the fake frame carries out at once
    // what it is told, so a recording key's outcome is done.
    std::vector<int> Press(const std::string& arguments)
    {
        frame.posts.clear();
        std::atomic<bool> done{false};
        std::thread tool([&] {
            toolStatus = RunRemoteTool("key " + arguments);
            done = true;
        });
        while (!done)
        {
            chain.worker->Remote().HandleGlobalKeys();
            if (!frame.posts.empty())
                for (int code : {3, 5, 6})
                    chain.doc.RunState().SetRemoteOutcome(code, true, {});
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        tool.join();
        return frame.posts;
    }

    std::vector<uint8_t> TakeEntry(int id)
    {
        auto entry = chain.doc.RunState().FrameNotifications().Take(Rux::Worker::NotificationFromId(unsigned(id)));
        return entry ? entry->payload : std::vector<uint8_t>{};
    }

    chain_fixture::LogCapture log;
    LineTwelveReader lineReader;
    chain_fixture::Chain chain;
    RemoteCommandFrame frame;
    int toolStatus = -1;
};

TEST_F(RemoteWorker, CommandsFromAnotherProcessReachTheFrameAndTheDocument)
{
    // 3: start recording, into a storage database that can be made (none
    // is made here: the frame that records is a fake).
    chain.doc.Storage().SetStoragePath(std::filesystem::temp_directory_path().string() + "/remote-record.db");
    EXPECT_EQ(Send("3"), std::vector<int>{133});
    EXPECT_EQ(toolStatus, 0) << "the command was taken";
    // 5 while recording: stop.
    chain.doc.RunState().SetRecording(true);
    EXPECT_EQ(Send("5"), std::vector<int>{135});
    // 11: man over board.
    EXPECT_EQ(Send("11"), std::vector<int>{139});
    EXPECT_EQ(TakeEntry(139).size(), sizeof(SYSTEMTIME)) << "the time it was sent goes with it";
    chain.doc.RunState().SetRecording(false);
    // 17: the recording name travels in the queue.
    EXPECT_EQ(Send("17 --text Line_0042"), std::vector<int>{154});
    std::vector<uint8_t> entry = TakeEntry(154);
    ASSERT_EQ(entry.size(), Rux::Worker::kRemotePayloadSize);
    EXPECT_STREQ(reinterpret_cast<const char*>(entry.data()), "Line_0042");
    // 20: the driver-control archive travels in the queue unchanged.
    const std::string archive = chain.Dir() + "/archive.bin";
    {
        std::ofstream out(archive, std::ios::binary);
        for (int i = 0; i < 464; ++i)
            out.put(static_cast<char>(i * 7));
    }
    EXPECT_EQ(Send("20 --payload-file " + archive), std::vector<int>{167});
    entry = TakeEntry(167);
    ASSERT_EQ(entry.size(), 464u);
    EXPECT_EQ(entry[463], static_cast<uint8_t>(463 * 7));
    // The line selection, of a line its database holds.
    const std::string lines = chain.Dir() + "/main.ldb";
    std::ofstream(lines) << "line 12";
    chain.doc.Session().SetLineDatabaseReader(&lineReader);
    EXPECT_EQ(Send("1 --line " + lines + " 12 0 1 1"), std::vector<int>{150});
    entry = TakeEntry(150);
    ASSERT_EQ(entry.size(), 464u);
    Rux::Worker::sLineSelectionRecord line;
    std::memcpy(&line, entry.data(), sizeof line);
    EXPECT_STREQ(line.path, lines.c_str());
    EXPECT_EQ(line.lineNumber, 12);
    EXPECT_EQ(line.mainLineSlot, 0);
    EXPECT_EQ(line.reversed, 1);
    EXPECT_EQ(line.databaseKind, 1);
    EXPECT_TRUE(TakeEntry(150).empty()) << "one entry per notification";
    EXPECT_EQ(chain.doc.RunState().FrameNotifications().Size(), 0u);
    // 12: the sound-velocity system of the profile settings, one the survey
    // has; a system it does not have, or one of another kind, is refused and
    // changes nothing.
    chain_fixture::AddSystem(DocAccess::systems(chain.doc), 34, 34, 0, "SVP probe");
    EXPECT_EQ(Send("12 --param 34"), std::vector<int>{152});
    EXPECT_EQ(DocAccess::soundVelocity(chain.doc).settings.systemId, 34);

    // Every command is in the log.
    for (const char* code :
         {"command 3 ", "command 5 ", "command 11 ", "command 17 ", "command 20 ", "command 1 ", "command 12 "})
        EXPECT_EQ(log.CountContaining(code), 1u) << code;
    EXPECT_TRUE(Send("12 --param 999").empty());
    EXPECT_EQ(toolStatus, 3);
    EXPECT_EQ(log.CountContaining("has no system 999"), 1u);
    EXPECT_TRUE(Send("12 --param 1").empty());
    EXPECT_EQ(toolStatus, 3);
    EXPECT_EQ(log.CountContaining("System 1 ('GNSS') is not a sound velocity profile system"), 1u);
    EXPECT_EQ(DocAccess::soundVelocity(chain.doc).settings.systemId, 34);
}

TEST_F(RemoteWorker, RefusedAndDroppedCommandsAreLoggedAndChangeNothing)
{
    // A line path without its terminating zero.
    EXPECT_TRUE(Send("1 --unterminated-path").empty());
    EXPECT_TRUE(TakeEntry(150).empty());
    EXPECT_EQ(log.CountContaining("not terminated"), 1u);
    // The main line while recording.
    chain.doc.RunState().SetRecording(true);
    EXPECT_TRUE(Send("1 --line /lines/main.ldb 12 0").empty());
    EXPECT_TRUE(TakeEntry(150).empty());
    chain.doc.RunState().SetRecording(false);
    // Shut-down by remote command is not configured: the program closes,
    // the computer stays on.
    EXPECT_EQ(Send("14 --param 1"), std::vector<int>{153});
    EXPECT_FALSE(DocAccess::operations(chain.doc).shutDownAtExit);
    EXPECT_EQ(log.CountContaining("not enabled"), 1u);
    DocAccess::operations(chain.doc).remoteShutDownAllowed = true;
    EXPECT_EQ(Send("14 --param 1"), std::vector<int>{153});
    EXPECT_TRUE(DocAccess::operations(chain.doc).shutDownAtExit);
    EXPECT_EQ(log.CountContaining("not executed"), 2u);
}

// A driver-control command sent from another process is decoded as the main
// frame decodes it, changes the device's row in the document, and reaches the
// stand-in driver as a device command in block 30 of its settings buffer.
TEST_F(RemoteWorker, DriverControlFromAnotherProcessReachesTheDriversCommandBlock)
{
    ASSERT_TRUE(chain.worker->StartModules());
    const int32_t words[3] = {0, 2, 1}; // system 2 (driver 101, with device control) is a device
    DocAccess::header(chain.doc).AddRecord(231, sizeof words, words, -1);
    ASSERT_EQ(chain.worker->DeviceControl().Init(chain.worker->Chain().Drivers()), 1);
    ASSERT_EQ(chain.doc.Devices().Entries().entries.size(), 1u);
    // The device's current settings: a gain 1..50 at 10 and a mode of 0, 2, 4.
    auto gain = std::make_unique<QGridRowInt>();
    gain->m_strId = "5|2|0";
    gain->m_strName = "Gain";
    gain->m_nMin = 1;
    gain->m_nMax = 50;
    gain->SetValueInt(10);
    chain.doc.Devices().Entries().entries[0].rows.Add(std::move(gain));

    const std::string archive = chain.Dir() + "/driver-control.bin";
    WriteDriverControlArchive(archive, {{5, 2, 0, {int32_t(42)}}, {5, 2, 0, {int32_t(51)}}, {9, 2, 0, {int32_t(1)}}});
    EXPECT_EQ(Send("20 --payload-file " + archive), std::vector<int>{167});
    const std::vector<uint8_t> entry = TakeEntry(167);
    ASSERT_EQ(entry.size(), Rux::Worker::kRemotePayloadSize);
    DocAccess::controlInterface(chain.doc).OnCommand(Rux::RemoteDriverControl::DeserializeCommands(entry));
    EXPECT_EQ(log.CountContaining("outside allowed range"), 1u) << "51 is refused";
    // (The log breaks its lines at '|': the key's first part is enough.)
    EXPECT_EQ(log.CountContaining("Missing ID: 9"), 1u);
    ASSERT_EQ(chain.doc.RunState().TakeRequests() & WorkerRequest::NewDeviceSettings, WorkerRequest::NewDeviceSettings);

    const size_t from = chain_fixture::ReadTranscript(chain.transcript).size();
    chain.worker->DeviceControl().SendNewSettings();
    std::vector<std::string> commands;
    std::ifstream in(chain.transcript);
    std::string line;
    for (size_t n = 0; std::getline(in, line); ++n)
        if (n >= from && line.find("CMD_DEVICE_SETTINGS") != std::string::npos)
            commands.push_back(line.substr(line.find("device=")));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], "device=2 seq=1 type=2 rows=5|2|0:42");

    chain.worker->Shutdown(2000);
}

TEST_F(RemoteWorker, RemoteCommandsAreTakenOnlyOnline)
{
    chain.doc.SetRunMode(Rux::App::RunModeReplay);
    std::thread tool([&] { toolStatus = RunRemoteTool("cmd 3 --wait-ms 300"); });
    for (int i = 0; i < 100; ++i)
    {
        chain.worker->Remote().HandleRemoteCommands();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    tool.join();
    EXPECT_TRUE(frame.posts.empty());
    EXPECT_EQ(toolStatus, 1) << "nobody took the command";
}

// A frame that handles nothing it is posted (a window busy under a box)
// until it is let go.
class FrameThatHolds : public RemoteCommandFrame
{
public:
    void PostThen(int id, std::function<void()> handled) override
    {
        Post(id);
        held.push_back(std::move(handled));
    }
    void LetGo()
    {
        for (auto& handled : std::exchange(held, {}))
            handled();
    }
    std::vector<std::function<void()>> held;
};

// A command that goes to the window (a man over board) which the window has
// not carried out within its 8 s is answered as not carried out in its wait
// (exit 4), not done; once the window handles it, the next one is answered
// done as usual.
TEST_F(RemoteWorker, ACommandTheWindowHasNotCarriedOutInItsTimeIsNotAnsweredDone)
{
    FrameThatHolds holding;
    chain.worker->Hooks().frame = &holding;
    const std::string said = ::testing::TempDir() + "/window-late-" + std::to_string(::getpid()) + ".txt";
    std::atomic<bool> done{false};
    const auto sent = std::chrono::steady_clock::now();
    std::thread tool([&] {
        toolStatus = RunRemoteTool("cmd 11 --wait-ms 30000 2>" + said);
        done = true;
    });
    while (!done && std::chrono::steady_clock::now() - sent < std::chrono::seconds(60))
    {
        chain.worker->Remote().HandleRemoteCommands();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    tool.join();
    std::ifstream in(said);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(toolStatus, int(Rux::Worker::eRemoteExit::NotDone)) << text;
    EXPECT_NE(text.find("the main window did not carry it out within 8 s"), std::string::npos) << text;
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::seconds(8));
    EXPECT_EQ(holding.posts, std::vector<int>{139});
    holding.LetGo();
    chain.worker->Hooks().frame = &frame;
    EXPECT_EQ(Send("11"), std::vector<int>{139});
    EXPECT_EQ(toolStatus, 0);
}

// A sender writes into the slot only in its turn: while another writer
// holds the senders' lock (from its look at the slot until its command was
// taken), the sender's command is not written, however free the slot is;
// once the turn is let go it is taken and answered done.
TEST_F(RemoteWorker, ASenderWritesOnlyInItsTurn)
{
    // The worker's reader is open.
    EXPECT_TRUE(Send("10").empty());
    ASSERT_EQ(toolStatus, 0);
    CRemoteCmd other;
    ASSERT_TRUE(other.OpenWriter());
    ASSERT_EQ(other.LockWriters(1000), DWORD(WAIT_OBJECT_0));
    std::atomic<bool> done{false};
    std::thread tool([&] {
        toolStatus = RunRemoteTool("cmd 10 --param 7 --wait-ms 30000");
        done = true;
    });
    const std::string taken = "Remote command 10 (parameter 7,";
    const auto held = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - held < std::chrono::seconds(2))
    {
        chain.worker->Remote().HandleRemoteCommands();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(log.CountContaining(taken), 0u) << "written while another writer had the turn";
    EXPECT_FALSE(done);
    other.UnlockWriters();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < until)
    {
        chain.worker->Remote().HandleRemoteCommands();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    tool.join();
    EXPECT_EQ(toolStatus, 0);
    EXPECT_EQ(log.CountContaining(taken), 1u);
}

// The key hook is process-wide: one test installs and removes it.
TEST_F(RemoteWorker, HotKeysFromAnotherProcess)
{
    auto boxes = std::make_shared<HotKeyQuestionBoxes>();
    Rux::SetMessageBoxService(boxes);
    Rux::Suite::InstallHook(nullptr);
    Rux::Suite::EnableHook(1);
    const std::string self = std::to_string(::getpid());

    // The posts of a press, and its sender told done (0) or refused (3).
    auto press = [&](unsigned key, unsigned long focus, int told = 0) {
        const std::vector<int> posts = Press(self + " " + std::to_string(key) + " " + std::to_string(focus));
        EXPECT_EQ(toolStatus, told) << "key " << key;
        return posts;
    };

    // F3 in our own window, online and idle: start recording, taken once.
    EXPECT_EQ(press(0x72, ::getpid()), std::vector<int>{131});
    frame.posts.clear();
    chain.worker->Remote().HandleGlobalKeys();
    EXPECT_TRUE(frame.posts.empty()) << "the press is taken once";
    // A menu-command key carries its command id in the document.
    EXPECT_EQ(press(0x33, ::getpid()), std::vector<int>{155});
    EXPECT_EQ(DocAccess::notificationArgument(chain.doc), 3203);
    // A key that is not a hot key is not taken by the hook.
    EXPECT_NE(RunRemoteTool("key " + self + " 65"), 0);

    // From another program: ignored while global hot keys are off.
    const unsigned long foreign = 999999;
    DocAccess::useGlobalKeys(chain.doc) = 0;
    EXPECT_TRUE(press(0x7B, foreign, 3).empty());
    EXPECT_TRUE(boxes->texts.empty());
    // On: the operator is asked; No with "don't ask again" ticked sets the
    // accept bit and offers to switch the hot keys off (Yes).
    DocAccess::useGlobalKeys(chain.doc) = 1;
    boxes->answers = {IDNO | static_cast<int>(MBX_DONTASKAGAIN), IDYES};
    EXPECT_TRUE(press(0x7B, foreign, 3).empty());
    ASSERT_EQ(boxes->texts.size(), 2u);
    EXPECT_EQ(boxes->texts[0],
              "Ctrl + F12 has been pressed from outside the Controller\n\nAccept the key and continue?");
    EXPECT_EQ(boxes->texts[1], "Do you want to disable the use of global hot keys");
    EXPECT_EQ(DocAccess::operations(chain.doc).doNotTellAgainFlag & 1u, 1u);
    EXPECT_EQ(DocAccess::useGlobalKeys(chain.doc), 0);
    // With the accept bit and the hot keys on, keys from outside act unasked.
    DocAccess::useGlobalKeys(chain.doc) = 1;
    boxes->texts.clear();
    EXPECT_EQ(press(0x7B, foreign), std::vector<int>{168});
    EXPECT_TRUE(boxes->texts.empty());
    // Without the bit, Yes lets the key count.
    DocAccess::operations(chain.doc).doNotTellAgainFlag = 0;
    boxes->answers = {IDYES};
    EXPECT_EQ(press(0x22, foreign), std::vector<int>{126});

    // Keys pressed before the worker's pass each act on a pass of their own,
    // in the order pressed; their senders, gone before, were told they were
    // not carried out within their wait.
    frame.posts.clear();
    EXPECT_EQ(RunRemoteTool("key " + self + " 0x21 --wait-ms 50"), 4);
    EXPECT_EQ(RunRemoteTool("key " + self + " 0x22 --wait-ms 50"), 4);
    chain.worker->Remote().HandleGlobalKeys();
    chain.worker->Remote().HandleGlobalKeys();
    chain.worker->Remote().HandleGlobalKeys();
    EXPECT_EQ(frame.posts, (std::vector<int>{127, 126}));
    // With the hook's ring full a key from the tool is refused (exit 1), not
    // written over one waiting.
    for (uint32_t i = 0; i < Rux::Suite::kKeyHookSlots; ++i)
        ASSERT_TRUE(Rux::Suite::PressHotKey(0x21, static_cast<unsigned long>(::getpid())));
    EXPECT_EQ(RunRemoteTool("key " + self + " 0x22"), 1);
    frame.posts.clear();
    for (uint32_t i = 0; i <= Rux::Suite::kKeyHookSlots; ++i)
        chain.worker->Remote().HandleGlobalKeys();
    EXPECT_EQ(frame.posts, std::vector<int>(Rux::Suite::kKeyHookSlots, 127));

    Rux::Suite::RemoveHook();
    EXPECT_NE(RunRemoteTool("key " + self + " 114"), 0) << "no hook, no key";
    Rux::SetMessageBoxService(nullptr);
}
} // namespace
