// The module handshake: prefix and names, the sides' rights on the events,
// the command round trip in one process and with the stand-in module as a
// real child, and the misbehaving modules a controller must survive.
#include "libraries/ipc/ChildProcess.h"
#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot distort a measured wait. The cast
// cuts to whole milliseconds, and the lower bounds in the tests leave about 10 ms of slack.
int64_t MsSince(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Together with the process id this number makes the prefix of the shared objects, so each test
// gets its own set. It counts up atomically from 1.
int NextCounter()
{
    static std::atomic<int> counter{1};
    return counter++;
}

// A process id that no process has.
DWORD DeadProcessId()
{
    // A real child that has run supplies the number, so it has the form of a genuine process id
    // but cannot be opened as a parent.
    Rux::SpawnOptions o;
    o.program = "/bin/true";
    Rux::Process p = Rux::Process::Spawn(o);
    const pid_t pid = p.Pid();
    p.Wait();
    p.ExitCode(); // reaped: the id is free
    return static_cast<DWORD>(pid);
}

// A file that cannot be opened gives an empty list, and a final newline adds no empty line.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Puts the file next to the IPC folder, not inside it: with RUX_IPC_DIR=/x/ipc the result is
// /x/name. An old file is removed first, so a transcript holds only the lines of this run.
std::string TempFile(const std::string& name)
{
    const char* dir = std::getenv("RUX_IPC_DIR");
    std::filesystem::path p = std::filesystem::path(dir ? dir : "/tmp").parent_path() / name;
    std::filesystem::remove(p);
    return p.string();
}

} // namespace

TEST(ChildProcess, ShortNumbersStayUniqueInTheirWidth)
{
    // Every counter a controller can reach before wrapping gives its own
    // four characters.
    std::unordered_set<std::string> seen;
    const uint64_t limit = Rux::ShortNumberLimit(4);
    // The first 10000 values are plain decimals. After them comes one letter followed by three
    // base-36 digits, 26 * 46656 = 1213056 more, which makes 1223056 in all.
    ASSERT_EQ(limit, 10000u + 26u * 36u * 36u * 36u);
    for (uint64_t v = 0; v < limit; ++v)
    {
        const std::string text = Rux::ShortNumberText(v, 4);
        ASSERT_EQ(text.size(), 4u) << v;
        // insert reports false for a text already seen. The assertion stops at the first repeat
        // instead of printing one failure for each of a million values.
        ASSERT_TRUE(seen.insert(text).second) << v << " " << text;
    }
    // The first value past the limit wraps to the start, so uniqueness holds only within one round
    // of the counter.
    EXPECT_EQ(Rux::ShortNumberText(limit, 4), "0000");
    // Five characters hold every Linux process id (at most 2^22).
    EXPECT_GE(Rux::ShortNumberLimit(5), uint64_t(1) << 22);
    // With five characters the letters begin at 100000. For 4194304 the rest is 4094304 = 2*36^4 +
    // 15*36^3 + 27*36^2 + 6*36 + 24. The leading 2 becomes the letter C, and the digits 15, 27, 6
    // and 24 become F, R, 6 and O.
    const struct
    {
        uint64_t value;
        const char* text;
    } fiveWide[] = {{0, "00000"}, {99999, "99999"}, {100000, "A0000"}, {100001, "A0001"}, {4194304, "CFR6O"}};
    for (const auto& c : fiveWide)
        EXPECT_EQ(Rux::ShortNumberText(c.value, 5), c.text) << c.value;
}

TEST(ChildProcess, PrefixAndNames)
{
    // The process id takes eight hex digits and the counter four characters; with the underscore
    // that makes 13.
    EXPECT_STREQ(CChildProcess::MakePrefix(0x1A2C, 7).GetString(), "00001A2C_0007");
    // Past 9999 the counter keeps four characters: the names stay 13 long.
    EXPECT_STREQ(CChildProcess::MakePrefix(0x1A2C, 9999).GetString(), "00001A2C_9999");
    EXPECT_STREQ(CChildProcess::MakePrefix(0x1A2C, 10000).GetString(), "00001A2C_A000");
    // 12345 - 10000 = 2345 = 0*36^3 + 1*36^2 + 29*36 + 5, which reads A, 1, T, 5.
    EXPECT_STREQ(CChildProcess::MakePrefix(0x1A2C, 12345).GetString(), "00001A2C_A1T5");
    EXPECT_STREQ(CChildProcess::MakePrefix(0x400000, 0).GetString(), "00400000_0000");

    // -1 is a code with its own name, unlike the numbers just outside the table, 15 and -2, which
    // share one text.
    const struct
    {
        int code;
        const char* name;
    } commands[] = {{0, "CMD_INIT"},       {2, "CMD_TRIGGER"},          {7, "CMD_EXIT"},
                    {13, "CMD_HEARTBEAT"}, {14, "CMD_DEVICE_SETTINGS"}, {-1, "CMD_UNDEFINED"},
                    {15, "CMD unknown"},   {-2, "CMD unknown"}};
    for (const auto& c : commands)
        EXPECT_STREQ(CChildProcess::CommandName(c.code), c.name) << c.code;
    const char* events[] = {"EVT_UPDATE_READY",  "EVT_TRIGGER_DSP", "EVT_NEW_SETTINGS",
                            "EVT_SETTINGS_READ", "EVT_CLOSE",       "EVT_FIX_READY"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(CChildProcess::EventName(i), events[i]);
    // 6 and -1 lie directly beside the valid range of 0 to 5 and must yield a text, not a read
    // outside the table.
    EXPECT_STREQ(CChildProcess::EventName(6), "EVT unknown");
    EXPECT_STREQ(CChildProcess::EventName(-1), "EVT unknown");
}

// The program exists, so only the dead parent id can keep it from starting. Later tests build on
// this result: they get a controller with its buffer and events but no process, and play the
// module themselves.
TEST(ChildProcess, UnopenableParentStartsNothingButMakesTheObjects)
{
    const int counter = NextCounter();
    const DWORD dead = DeadProcessId();
    CChildProcess parent("/bin/true", dead, counter, 0);
    EXPECT_FALSE(parent.m_bStarted);
    EXPECT_EQ(parent.GetProcessId(), 0u);
    EXPECT_EQ(parent.GetProcessHandle(), nullptr);
    const std::string prefix = CChildProcess::MakePrefix(dead, counter).GetString();
    EXPECT_EQ(parent.GetPrefix().GetString(), prefix);
    // The objects are looked up under the computed prefix, the way a module finds them when it
    // knows nothing else.
    EXPECT_TRUE(CIpcBuffer::Exists((prefix + "_SETTINGS").c_str()));
    for (const char* suffix :
         {"_UPDATE_READY", "_TRIGGER_DSP", "_NEW_SETTINGS", "_SETTINGS_READ", "_CLOSE", "_FIX_READY"})
        EXPECT_NE(Rux::Win32::NamedEvent::OpenExisting(prefix + suffix), nullptr) << suffix;
}

TEST(ChildProcess, MissingProgramLeavesNoPrefixBehind)
{
    // Cleared first, so that a value found afterwards could only come from the constructor.
    unsetenv("Prefix");
    // This process is a parent that can be opened, which leaves the missing program as the sole
    // reason for the failure.
    CChildProcess parent("/no/such/module --x", static_cast<DWORD>(getpid()), NextCounter(), 0);
    EXPECT_FALSE(parent.m_bStarted);
    EXPECT_EQ(parent.GetProcessId(), 0u);
    EXPECT_EQ(std::getenv("Prefix"), nullptr);
    EXPECT_FALSE(parent.Terminate());
}

// Checks the division of rights: the controller sets EVT_NEW_SETTINGS and the module sets the
// other five. The side that sets an event can neither reset it nor get a handle to wait on; the
// opposite side can do both.
TEST(ChildProcess, EachSideHasItsOwnEvents)
{
    const DWORD dead = DeadProcessId();
    const int counter = NextCounter();
    CChildProcess parent("/bin/true", dead, counter, 0);
    // Constructed from a prefix alone, the object takes the module's side. It counts as started
    // although it has no process, hence the zero id and the null handle.
    CChildProcess child(CChildProcess::MakePrefix(dead, counter));
    EXPECT_TRUE(child.m_bStarted);
    EXPECT_EQ(child.GetProcessId(), 0u);
    EXPECT_EQ(child.OpenProcessHandle(), nullptr);
    EXPECT_EQ(child.FindMainWindow(), 0u);

    for (int i = 0; i < 6; ++i)
    {
        // One flag drives all six expectations, because the rights of one side are the exact
        // opposite of the other's. The comparison with FALSE turns a BOOL into a bool that can be
        // compared with it.
        const bool parentSets = i == EVT_NEW_SETTINGS;
        EXPECT_EQ(parent.SetEvent(i) != FALSE, parentSets) << i;
        EXPECT_EQ(child.SetEvent(i) != FALSE, !parentSets) << i;
        EXPECT_EQ(parent.ResetEvent(i) != FALSE, !parentSets) << i;
        EXPECT_EQ(child.ResetEvent(i) != FALSE, parentSets) << i;
        EXPECT_EQ(parent.GetEventHandle(i) != nullptr, !parentSets) << i;
        EXPECT_EQ(child.GetEventHandle(i) != nullptr, parentSets) << i;
    }
    // An index outside the table is refused with false or null by the calls that set, reset or
    // return an event, but WaitEvent throws.
    for (int i : {-1, 6})
    {
        EXPECT_FALSE(parent.SetEvent(i));
        EXPECT_FALSE(child.ResetEvent(i));
        EXPECT_EQ(parent.GetEventHandle(i), nullptr);
        DWORD r = 12345;
        EXPECT_THROW(parent.WaitEvent(i, 0, &r), std::invalid_argument);
    }
    DWORD r = 12345;
    // The wrong side gets false without an exception, since the index itself is valid.
    EXPECT_FALSE(parent.WaitEvent(EVT_NEW_SETTINGS, 0, &r));
    EXPECT_EQ(r, 12345u); // nothing stored for the wrong side
    child.SetEvent(EVT_FIX_READY);
    EXPECT_TRUE(parent.WaitEvent(EVT_FIX_READY, 0, &r));
    EXPECT_EQ(r, WAIT_OBJECT_0);
    // Still set after the successful wait above: waiting does not consume the event, so it stays
    // until someone resets it.
    EXPECT_TRUE(parent.IsEventSet(EVT_FIX_READY, 0));
    EXPECT_FALSE(parent.IsEventSet(EVT_CLOSE, 0));

    // The module side's handshake call only answers a zero time-out.
    EXPECT_TRUE(child.SignalNewSettings(0));
    EXPECT_FALSE(child.SignalNewSettings(10));
}

TEST(ChildProcess, ModuleWithoutCommandBlockReadsUndefined)
{
    // No controller has made objects for this prefix, so there is no command to read. The module
    // side must report that as a code, not as an exception.
    CChildProcess child(CChildProcess::MakePrefix(DeadProcessId(), NextCounter()));
    EXPECT_EQ(child.ReadCommand(), CMD_UNDEFINED);
}

// Runs the module side in a thread, in the order a module must keep: wait for the signal, reset
// it, read the command, answer. The controller writes its next command only after
// SignalNewSettings has returned.
TEST(ChildProcess, HandshakeInOneProcess)
{
    const DWORD dead = DeadProcessId();
    const int counter = NextCounter();
    CChildProcess parent("/bin/true", dead, counter, 0);
    CChildProcess child(CChildProcess::MakePrefix(dead, counter));
    std::vector<int> received;
    std::thread module([&] {
        for (;;)
        {
            // Gives up after 10 s, so that join below returns even if a command never arrives.
            if (!child.IsEventSet(EVT_NEW_SETTINGS, 10000))
                return;
            // The reset comes before the answer. Once answered, the controller may signal again at
            // once, and a later reset would wipe out that new signal.
            child.ResetEvent(EVT_NEW_SETTINGS);
            const int code = child.ReadCommand();
            // Needs no lock: only this thread writes the list, and the test reads it after the
            // join.
            received.push_back(code);
            child.SetEvent(EVT_SETTINGS_READ);
            if (code == CMD_EXIT)
                return;
        }
    });
    for (int code : {CMD_INIT, CMD_SETTINGS, CMD_DEVICE_SETTINGS, CMD_EXIT})
    {
        EXPECT_TRUE(parent.SendCommand(code)) << code;
        EXPECT_TRUE(parent.SignalNewSettings(10000)) << code;
        // The controller clears the answer before it returns; left set, it would pass for the
        // answer to the next command.
        EXPECT_FALSE(parent.IsEventSet(EVT_SETTINGS_READ, 0)); // reset after the answer
    }
    module.join();
    EXPECT_EQ(received, (std::vector<int>{CMD_INIT, CMD_SETTINGS, CMD_DEVICE_SETTINGS, CMD_EXIT}));
    // Both sides have counted the same number of commands, so none was skipped or read twice.
    EXPECT_EQ(child.GetSequence(), parent.GetSequence());
}

TEST(ChildProcess, SendCommandReportsWhetherTheCommandWasWritten)
{
    const DWORD dead = DeadProcessId();
    const int counter = NextCounter();
    CChildProcess parent("/bin/true", dead, counter, 0);
    CChildProcess child(CChildProcess::MakePrefix(dead, counter));
    // Only the controller writes commands; the module's attempt writes nothing.
    EXPECT_TRUE(parent.SendCommand(CMD_TRIGGER));
    EXPECT_FALSE(child.SendCommand(CMD_RESET));
    // Reading back the controller's command shows that the refused attempt left the block
    // untouched.
    EXPECT_EQ(child.ReadCommand(), CMD_TRIGGER);
}

TEST(ChildProcess, UnansweredCommandTimesOutAndStaysSignalled)
{
    const DWORD dead = DeadProcessId();
    const int counter = NextCounter();
    CChildProcess parent("/bin/true", dead, counter, 0);
    CChildProcess child(CChildProcess::MakePrefix(dead, counter));
    parent.SendCommand(CMD_SETTINGS);
    const auto start = Clock::now();
    EXPECT_FALSE(parent.SignalNewSettings(300));
    // 290 instead of 300 allows for rounding in the timers, while still showing that the call
    // really waited.
    EXPECT_GE(MsSince(start), 290);
    // The time-out does not withdraw the signal, so a slow module still finds the command.
    EXPECT_TRUE(child.IsEventSet(EVT_NEW_SETTINGS, 0));
}

// A late answer to the command that timed out arrives while the controller
// waits for the next one: only the answer to the next one counts.
TEST(ChildProcess, LateAnswerIsNotTakenForTheNextCommand)
{
    const DWORD dead = DeadProcessId();
    const int counter = NextCounter();
    CChildProcess parent("/bin/true", dead, counter, 0);
    CChildProcess child(CChildProcess::MakePrefix(dead, counter));
    // Both flags are atomic because the module thread sets them while the test thread may already
    // be reading them.
    std::atomic<bool> readSecond{false};
    std::atomic<bool> gaveLateAnswer{false};
    std::thread module([&] {
        // A failed ASSERT leaves only this lambda. The test thread carries on and still joins.
        ASSERT_TRUE(child.IsEventSet(EVT_NEW_SETTINGS, 10000));
        child.ResetEvent(EVT_NEW_SETTINGS);
        EXPECT_EQ(child.ReadCommand(), CMD_SETTINGS);
        // Slow: answers only once the next command is signalled.
        ASSERT_TRUE(child.IsEventSet(EVT_NEW_SETTINGS, 10000));
        // Sent while EVT_NEW_SETTINGS is still set, so before the second command has been taken.
        // The controller is waiting at this moment and must not return because of it.
        child.SetEvent(EVT_SETTINGS_READ);
        gaveLateAnswer = true;
        child.ResetEvent(EVT_NEW_SETTINGS);
        EXPECT_EQ(child.ReadCommand(), CMD_TRIGGER);
        // Set before the second answer. If SignalNewSettings returned on the late one, the check
        // of this flag after it could find it still false.
        readSecond = true;
        child.SetEvent(EVT_SETTINGS_READ);
    });
    parent.SendCommand(CMD_SETTINGS);
    // The module thread gives no answer until the next signal, so this wait is bound to run out.
    EXPECT_FALSE(parent.SignalNewSettings(100));
    parent.SendCommand(CMD_TRIGGER);
    EXPECT_TRUE(parent.SignalNewSettings(10000));
    EXPECT_TRUE(gaveLateAnswer);
    EXPECT_TRUE(readSecond);
    module.join();
}

TEST(ModuleThread, NullHandleStaysIdleAndEndedProgramStopsRunning)
{
    CModuleThread idle;
    // Without a handle there is nothing to watch; Stop must accept that state too.
    idle.Start(nullptr);
    EXPECT_FALSE(idle.IsRunning());
    idle.Stop();

    // A program that ends when its input closes.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    Rux::SpawnOptions o;
    o.program = "/bin/cat";
    o.stdin_fd = pipeFds[0];
    o.stdout_fd = Rux::kNullStream;
    Rux::Process p = Rux::Process::Spawn(o);
    // The child has its own copy of the read end. The write end stays open here and keeps cat
    // waiting for input.
    close(pipeFds[0]);
    ASSERT_TRUE(p.Valid());
    // Kept for waitpid at the end, because p gives the process up with Release below.
    const pid_t pid = p.Pid();
    CModuleThread watcher;
    watcher.Start(new Rux::Win32::FdWaitObject(p.Release(), true));
    EXPECT_TRUE(watcher.IsRunning());
    // cat now reads the end of its input and exits, which the watcher has to notice by itself,
    // without Stop.
    close(pipeFds[1]);
    const auto start = Clock::now();
    // Polls for at most 10 s, so a watcher that misses the end fails the test instead of hanging
    // it.
    while (watcher.IsRunning() && MsSince(start) < 10000)
        std::this_thread::yield();
    EXPECT_FALSE(watcher.IsRunning());
    watcher.Stop();
    EXPECT_FALSE(watcher.IsRunning());
    waitpid(pid, nullptr, 0); // the released child is reaped here
}

TEST(ModuleThread, StopEndsAWatcherOfARunningProgram)
{
    Rux::SpawnOptions o;
    o.program = "/bin/sleep";
    o.args = {"1000"};
    Rux::Process p = Rux::Process::Spawn(o);
    ASSERT_TRUE(p.Valid());
    CModuleThread watcher;
    // The watcher gets a duplicate of the descriptor. p keeps its own and can still be asked about
    // the program and end it after the watcher has stopped.
    watcher.Start(new Rux::Win32::FdWaitObject(dup(p.Fd()), true));
    EXPECT_TRUE(watcher.IsRunning());
    watcher.Stop(); // returns although the program still runs
    EXPECT_FALSE(watcher.IsRunning());
    EXPECT_TRUE(p.IsRunning());
    // Stopping the watcher leaves the program alone, so the test must end and reap it.
    p.Terminate();
    p.Wait();
}

#ifdef RUX_STAND_IN_MODULE

namespace
{

// Each part is quoted by itself, so a space in the path or in an argument does not split it when
// the line is taken apart again.
CString ModuleCommandLine(const std::vector<std::string>& args)
{
    std::string line = Rux::QuoteArgument(RUX_STAND_IN_MODULE);
    for (const auto& a : args)
        line += " " + Rux::QuoteArgument(a);
    return CString(line.c_str());
}

// One full exchange from the controller's side. False means no answer was taken, either because
// the time ran out or because the module ended; tests that must tell these apart use AnswerOrEnd.
bool SendAndWait(CChildProcess& module, int code, DWORD timeout)
{
    module.SendCommand(code);
    return module.SignalNewSettings(timeout);
}

// Waits for the answer or for the end of the module, whichever comes first.
DWORD AnswerOrEnd(CChildProcess& module, DWORD timeout)
{
    // The position in this array decides the result: WAIT_OBJECT_0 is the answer, WAIT_OBJECT_0 +
    // 1 the end of the process.
    HANDLE waits[2] = {module.GetEventHandle(EVT_SETTINGS_READ), module.GetProcessHandle()};
    return Rux::Win32::WaitForMultipleObjects(2, waits, FALSE, timeout);
}

} // namespace

TEST(StandInModule, AnswersEveryCommandAndExits)
{
    const std::string transcript = TempFile("answers.txt");
    CChildProcess module(ModuleCommandLine({"--transcript", transcript}), static_cast<DWORD>(getpid()), NextCounter(),
                         0);
    ASSERT_TRUE(module.m_bStarted);
    EXPECT_GT(module.GetProcessId(), 0u);
    // The module gets its prefix through the environment, but the controller's own environment
    // must not keep it, or programs started later would inherit it.
    EXPECT_EQ(std::getenv("Prefix"), nullptr);

    EXPECT_TRUE(SendAndWait(module, CMD_INIT, 10000));
    EXPECT_TRUE(SendAndWait(module, CMD_SETTINGS, 10000));
    // Neither CMD_INIT nor CMD_SETTINGS announces an update; the check comes before the trigger so
    // that the later event can be credited to it.
    EXPECT_FALSE(module.IsEventSet(EVT_UPDATE_READY, 0));
    EXPECT_TRUE(SendAndWait(module, CMD_TRIGGER, 10000));
    EXPECT_TRUE(module.IsEventSet(EVT_UPDATE_READY, 10000)); // a processing command
    module.ResetEvent(EVT_UPDATE_READY);
    EXPECT_TRUE(SendAndWait(module, CMD_EXIT, 10000));
    EXPECT_TRUE(module.IsEventSet(EVT_CLOSE, 10000));
    ASSERT_TRUE(module.GetProcess().Wait(10000));
    EXPECT_EQ(module.GetProcess().ExitCode(), 0u);

    // Read after the process has ended, when nothing more can be written. A line holds the
    // sequence number, the code and the name, and for the first two commands also the block count:
    // "3 2 CMD_TRIGGER" is the third command, code 2.
    const std::vector<std::string> lines = ReadLines(transcript);
    EXPECT_EQ(lines, (std::vector<std::string>{"1 0 CMD_INIT blocks=1", "2 4 CMD_SETTINGS blocks=1", "3 2 CMD_TRIGGER",
                                               "4 7 CMD_EXIT"}));
}

TEST(StandInModule, SlowModuleAnswersWithinTheTimeOut)
{
    CChildProcess module(ModuleCommandLine({"--delay-ms", "200"}), static_cast<DWORD>(getpid()), NextCounter(), 0);
    ASSERT_TRUE(module.m_bStarted);
    const auto start = Clock::now();
    EXPECT_TRUE(SendAndWait(module, CMD_INIT, 10000));
    // The lower bound shows that the delay was really in force, so the success above is that of a
    // slow module.
    EXPECT_GE(MsSince(start), 190);
    EXPECT_TRUE(SendAndWait(module, CMD_EXIT, 10000));
    EXPECT_TRUE(module.GetProcess().Wait(10000));
}

TEST(StandInModule, AnswerAfterTheTimeOutDoesNotAnswerTheNextCommand)
{
    const std::string transcript = TempFile("late.txt");
    // Only code 4, CMD_SETTINGS, is delayed. Its 700 ms exceed the 100 ms allowed below, so the
    // answer falls into the wait for the trigger.
    CChildProcess module(ModuleCommandLine({"--delay-on", "4", "--delay-ms", "700", "--transcript", transcript}),
                         static_cast<DWORD>(getpid()), NextCounter(), 0);
    ASSERT_TRUE(module.m_bStarted);
    EXPECT_TRUE(SendAndWait(module, CMD_INIT, 10000));
    EXPECT_FALSE(SendAndWait(module, CMD_SETTINGS, 100));
    EXPECT_TRUE(SendAndWait(module, CMD_TRIGGER, 10000));
    // The answer taken is the trigger's: the module had read it.
    const std::vector<std::string> lines = ReadLines(transcript);
    // Had the late answer been taken, the wait could have ended before the module wrote its third
    // line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "3 2 CMD_TRIGGER");
    EXPECT_TRUE(SendAndWait(module, CMD_EXIT, 10000));
}

TEST(StandInModule, MuteModuleTimesOutAndIsTerminated)
{
    CChildProcess module(ModuleCommandLine({"--mute"}), static_cast<DWORD>(getpid()), NextCounter(), 0);
    ASSERT_TRUE(module.m_bStarted);
    const auto start = Clock::now();
    EXPECT_FALSE(SendAndWait(module, CMD_INIT, 500));
    EXPECT_GE(MsSince(start), 490);
    // A second handle of the test's own, opened before Terminate, lets the end be observed apart
    // from the module object. The test has to close it.
    HANDLE extra = module.OpenProcessHandle();
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(module.Terminate());
    EXPECT_EQ(Rux::Win32::WaitForSingleObject(extra, 10000), WAIT_OBJECT_0);
    Rux::Win32::CloseHandle(extra);
    ASSERT_TRUE(module.GetProcess().Wait(10000));
    // Reported as terminated, never as a clean exit.
    EXPECT_EQ(module.GetProcess().ExitCode(), CChildProcess::kTerminatedExitCode);
}

// A module that has ended never answers: the wait for its answer ends with
// it, not at the time-out (a close would otherwise wait out the exit time-out
// for every tool that had already finished).
TEST(StandInModule, AModuleThatEndedIsNotWaitedFor)
{
    struct sCase
    {
        const char* what;
        CString commandLine;
        int command;
    };
    // The first program ends without ever looking at a command. The second takes CMD_INIT and then
    // aborts on the next command, while the controller is waiting.
    const sCase cases[] = {
        {"ended before the command", CString("/bin/true"), CMD_EXIT},
        {"crashed on the command", ModuleCommandLine({"--crash-on", "4"}), CMD_SETTINGS},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CChildProcess module(c.commandLine, static_cast<DWORD>(getpid()), NextCounter(), 0);
        ASSERT_TRUE(module.m_bStarted);
        // The command also tells the cases apart. For CMD_EXIT the end is awaited first, so the
        // command surely goes to a finished process; otherwise a completed CMD_INIT shows that the
        // module was alive before.
        if (c.command != CMD_EXIT)
            ASSERT_TRUE(SendAndWait(module, CMD_INIT, 10000));
        else
            ASSERT_EQ(Rux::Win32::WaitForSingleObject(module.GetProcessHandle(), 10000), WAIT_OBJECT_0);
        const auto start = Clock::now();
        EXPECT_FALSE(SendAndWait(module, c.command, 60000));
        // Half of the 60 s time-out is far more than noticing the end takes, yet too short for a
        // wait that ran to its limit.
        EXPECT_LT(MsSince(start), 30000) << "waited for a module that had ended";
        ASSERT_TRUE(module.GetProcess().Wait(10000));
    }
}

TEST(StandInModule, CrashIsSeenThroughTheProcessHandle)
{
    CChildProcess module(ModuleCommandLine({"--crash-on", "4"}), static_cast<DWORD>(getpid()), NextCounter(), 0);
    ASSERT_TRUE(module.m_bStarted);
    EXPECT_TRUE(SendAndWait(module, CMD_INIT, 10000));
    module.SendCommand(CMD_SETTINGS);
    // The exchange is done by hand because SignalNewSettings does not say why it failed. The old
    // answer is cleared before the signal; cleared afterwards, it could take a real answer with
    // it.
    module.ResetEvent(EVT_SETTINGS_READ);
    ASSERT_TRUE(module.SetEvent(EVT_NEW_SETTINGS));
    EXPECT_EQ(AnswerOrEnd(module, 20000), WAIT_OBJECT_0 + 1);
    ASSERT_TRUE(module.GetProcess().Wait(10000));
    // A death by signal is reported as 128 plus its number, so SIGABRT, 6 on Linux, gives 134.
    EXPECT_EQ(module.GetProcess().ExitCode(), 128u + SIGABRT);
}

TEST(StandInModule, ModuleDyingInsideTheLockDoesNotBlockTheController)
{
    const DWORD self = static_cast<DWORD>(getpid());
    const int counter = NextCounter();
    CChildProcess module(ModuleCommandLine({"--die-locked-on", "4"}), self, counter, 0);
    ASSERT_TRUE(module.m_bStarted);
    EXPECT_TRUE(SendAndWait(module, CMD_INIT, 10000));
    module.SendCommand(CMD_SETTINGS);
    module.ResetEvent(EVT_SETTINGS_READ);
    module.SetEvent(EVT_NEW_SETTINGS);
    EXPECT_EQ(AnswerOrEnd(module, 20000), WAIT_OBJECT_0 + 1);
    ASSERT_TRUE(module.GetProcess().Wait(10000));
    // Code 3 is the exit the module makes while holding the lock, so the lock was not released in
    // the ordinary way.
    EXPECT_EQ(module.GetProcess().ExitCode(), 3u);

    // The dead reader's hold is reclaimed: the next command is written.
    const auto start = Clock::now();
    module.SendCommand(CMD_RESET);
    // Staying below the lock's own time limit shows that the hold was taken over, not waited out.
    EXPECT_LT(MsSince(start), static_cast<int64_t>(CIpcBuffer::kLockBound));
    // With the module dead, a second object on the same prefix takes the module's side and reads
    // the command back.
    CChildProcess reader(CChildProcess::MakePrefix(self, counter));
    EXPECT_EQ(reader.ReadCommand(), CMD_RESET);
}

TEST(StandInModule, EndsWithItsController)
{
    // A separate process stands in as the controller, so it can be ended without ending the test.
    Rux::SpawnOptions o;
    o.program = "/bin/sleep";
    o.args = {"1000"};
    Rux::Process controller = Rux::Process::Spawn(o);
    ASSERT_TRUE(controller.Valid());
    CChildProcess module(ModuleCommandLine({}), static_cast<DWORD>(controller.Pid()), NextCounter(), 0);
    ASSERT_TRUE(module.m_bStarted);
    // The answer proves the module is up and running before its controller is taken away.
    EXPECT_TRUE(SendAndWait(module, CMD_INIT, 10000));
    EXPECT_TRUE(module.GetProcess().IsRunning());
    controller.Terminate();
    controller.Wait();
    EXPECT_EQ(Rux::Win32::WaitForSingleObject(module.GetProcessHandle(), 10000), WAIT_OBJECT_0);
    // Code 0 shows that the module left by itself; a terminated one would report another code.
    EXPECT_EQ(module.GetProcess().ExitCode(), 0u);
}

TEST(StandInModule, RefusesToRunWithoutPrefixOrWithBadArguments)
{
    const struct
    {
        bool withPrefix;
        std::vector<std::string> args;
    } cases[] = {
        {false, {}},
        {true, {"--delay-ms"}},
        {true, {"--crash-on", "four"}},
        {true, {"--unknown", "1"}},
    };
    for (const auto& c : cases)
    {
        Rux::SpawnOptions o;
        o.program = RUX_STAND_IN_MODULE;
        o.args = c.args;
        std::vector<std::string> env = Rux::CurrentEnvironment();
        // An inherited Prefix would let the first case start normally. The "=" in the comparison
        // spares variables whose names merely begin with the same letters.
        env.erase(
            std::remove_if(env.begin(), env.end(), [](const std::string& e) { return e.rfind("Prefix=", 0) == 0; }),
            env.end());
        // With a valid prefix in place, only the arguments can be the reason for the refusal.
        if (c.withPrefix)
            Rux::SetEnvironmentEntry(env, "Prefix", CChildProcess::MakePrefix(getpid(), 9999).GetString());
        o.environment = env;
        o.stderr_fd = Rux::kNullStream;
        Rux::Process p = Rux::Process::Spawn(o);
        ASSERT_TRUE(p.Valid());
        ASSERT_TRUE(p.Wait(10000));
        EXPECT_EQ(p.ExitCode(), 2u) << c.withPrefix << " " << c.args.size();
    }
}

#endif
