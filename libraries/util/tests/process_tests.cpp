/*
 * Checks the starting, waiting, ending and querying of processes, mostly with a small child
 * program whose first argument selects what it does. RunCaptured joins the usual steps: open a
 * pipe, spawn, read to the end, wait and take the exit code. Encode gives the text the child
 * should print for its arguments, so both can be compared exactly. The job tests prove that
 * members end with their job or owner, and the redirecter tests follow output through its threads
 * to a recording window.
 */
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/pidfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "libraries/util/ProcessFunctions.h"
#include "libraries/util/RUXRedirecter.h"
#include "platform/win32/Job.h"
#include "platform/win32/Privileges.h"
#include "platform/win32/Process.h"

namespace
{

const std::string kChild = std::string(RUX_BINARY_DIR) + "/libraries/util/process_child";

// Reads everything from fd until its end.
std::string ReadAll(int fd)
{
    std::string out;
    char buffer[4096];
    ssize_t n;
    // The loop ends at end of file or on an error. End of file comes when the last write end is
    // closed, so callers must first close their own copy.
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    return out;
}

struct Captured
{
    std::string output;
    // This value stays if the child did not start or gave no exit code.
    uint32_t exit_code = 0xFFFFFFFF;
};

// Starts the child with the options and collects its standard output.
Captured RunCaptured(Rux::SpawnOptions options)
{
    int fds[2];
    // Close-on-exec keeps both ends out of children started at the same time; a stray copy of the
    // write end would delay the end of file.
    EXPECT_EQ(0, pipe2(fds, O_CLOEXEC));
    options.stdout_fd = fds[1];
    Rux::Process process = Rux::Process::Spawn(options);
    // Without this close the parent itself would hold the pipe open and ReadAll would wait
    // forever.
    close(fds[1]);
    Captured result;
    EXPECT_TRUE(process.Valid());
    // Reading comes before waiting: a child that fills the pipe blocks until someone reads, so
    // waiting first could last until the timeout.
    result.output = ReadAll(fds[0]);
    close(fds[0]);
    if (process.Valid())
    {
        EXPECT_TRUE(process.Wait(10000));
        result.exit_code = process.ExitCode().value_or(0xFFFFFFFF);
    }
    return result;
}

// The length in front keeps blanks, quotes and empty arguments distinct: one becomes 3:one, and an
// empty argument becomes 0: on a line of its own.
std::string Encode(const std::vector<std::string>& args)
{
    std::string out;
    for (const auto& a : args)
        out += std::to_string(a.size()) + ":" + a + "\n";
    return out;
}

// Whether a process still runs (a zombie counts as ended).
bool Alive(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return false;
    // The program name stands in parentheses and may itself contain blanks or a closing one, so
    // the search runs from the end. The state letter follows two characters later.
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Asks every 20 ms, so 5000 ms means 250 rounds, and once more at the end. It needs only the
// process number and so also works for processes that are not children of this one, where Wait is
// not available.
bool WaitGone(pid_t pid, int ms)
{
    for (int i = 0; i < ms / 20; ++i)
    {
        if (!Alive(pid))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !Alive(pid);
}

} // namespace

TEST(ProcessCommandLine, SplitFollowsTheRuntimeRules)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\\\\b", {"a\\\\b"}},        // backslashes not before a quote stay
        {"a\\\"b", {"a\"b"}},          // \" is a literal quote
        {"\"a\\\\\" b", {"a\\", "b"}}, // \\" is a backslash and a closing quote
        {"\"a\"\"b\"", {"a\"b"}},      // "" inside quotes is a quote
        {"D:\\x\\ \"y z\"", {"D:\\x\\", "y z"}},
        {"\"\"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.args, Rux::SplitCommandLine(c.line)) << c.line;

    EXPECT_EQ((std::vector<std::string>{"C:\\a b\\t.exe", "-x"}), Rux::SplitCommandLine("\"C:\\a b\\t.exe\" -x", true));
}

TEST(ProcessCommandLine, QuotedArgumentsSplitBackUnchanged)
{
    // These are the cases that quoting gets wrong easily. In the text with a blank and a trailing
    // backslash, that backslash must be doubled, or it would turn the closing quote into a literal
    // one.
    const std::vector<std::string> args = {"plain",         "with blank",        "",       "quote\"inside", "trail\\",
                                           "trail blank\\", "\\\\server\\share", "x\\\"y", "tab\there"};
    std::string line;
    for (const auto& a : args)
        line += Rux::QuoteArgument(a) + " ";
    EXPECT_EQ(args, Rux::SplitCommandLine(line));
}

TEST(ProcessCommandLine, StartCommandLineText)
{
    EXPECT_EQ("\"/opt/t\" \"D:\\x y.db\"", BuildStartCommandLine("/opt/t", "D:\\x y.db"));
    EXPECT_EQ("\"/opt/t\" -s", BuildStartCommandLine("/opt/t", "-s"));
    EXPECT_EQ("\"/opt/t\"", BuildStartCommandLine("/opt/t", nullptr));
}

TEST(ProcessStart, ArgumentsArriveUnchanged)
{
    // The last two would run commands if a shell took part in the start; here they must arrive as
    // plain text.
    const std::vector<std::string> args = {"with blank", "quote\"inside", "back\\slash\\", "\"",
                                           "",           "a\\\"b c",      "$(touch x)",    "; rm -rf /"};
    int fds[2];
    ASSERT_EQ(0, pipe2(fds, O_CLOEXEC));
    std::vector<std::string> all = {"args"};
    all.insert(all.end(), args.begin(), args.end());
    ProcessHandle handle = StartProcessWithHandles(kChild, all, nullptr, fds[1], -1, -1);
    close(fds[1]);
    ASSERT_NE(kNoProcess, handle);
    EXPECT_EQ(Encode(args), ReadAll(fds[0]));
    close(fds[0]);
    // The handle is a descriptor number, so Adopt can wrap it in a Process, which offers waiting
    // and the exit code.
    Rux::Process process = Rux::Process::Adopt(static_cast<int>(handle));
    EXPECT_TRUE(process.Wait(5000));
    EXPECT_EQ(0u, process.ExitCode().value());
}

TEST(ProcessStart, ParametersAreOneArgumentWhateverTheirQuotes)
{
    // The parameters text once gave a quoted single argument; quotes inside it
    // must not split it into more arguments.
    int saved = dup(1);
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    // StartProcess is given no output descriptor here, so the test's own standard output is
    // pointed at the pipe for the moment of the start, and the child inherits it.
    dup2(fds[1], 1);
    ProcessHandle handle = StartProcess(kChild, "args", nullptr);
    // Restored at once, so that the test's own messages do not go into the pipe. It also removes
    // one copy of the write end; the other is closed below, and both must be gone before ReadAll
    // can end.
    dup2(saved, 1);
    close(saved);
    close(fds[1]);
    ASSERT_NE(kNoProcess, handle);
    EXPECT_EQ("", ReadAll(fds[0])); // "args" alone: the mode, no further arguments
    close(fds[0]);
    CloseProcessHandle(handle);

    Rux::SpawnOptions options;
    options.program = kChild;
    // The quotes are part of the value and must not end the argument early.
    options.args = {"args", "x\" --evil \"y"};
    EXPECT_EQ(Encode({"x\" --evil \"y"}), RunCaptured(options).output);
    EXPECT_EQ(kNoProcess, StartProcess("/nonexistent/program", "-s", nullptr));
}

TEST(ProcessStart, EnvironmentFolderAndHandles)
{
    Rux::SpawnOptions options;
    options.program = kChild;
    options.args = {"env", "Prefix"};
    // The list is the child's environment, given as entries of name and value.
    options.environment = std::vector<std::string>{"Prefix=0000ABCD_0001"};
    EXPECT_EQ("0000ABCD_0001", RunCaptured(options).output);

    std::vector<std::string> env = Rux::CurrentEnvironment();
    // Setting the same name twice must replace the entry; with two entries the child could find
    // the old value.
    Rux::SetEnvironmentEntry(env, "Prefix", "x");
    Rux::SetEnvironmentEntry(env, "Prefix", "y");
    options.environment = env;
    EXPECT_EQ("y", RunCaptured(options).output);

    options.args = {"pwd"};
    options.working_directory = "/tmp";
    EXPECT_EQ("/tmp", RunCaptured(options).output);

    // A descriptor of ours without close-on-exec is still not passed on.
    int leaked = dup(0);
    options.args = {"fds"};
    EXPECT_EQ("", RunCaptured(options).output);
    close(leaked);
}

TEST(ProcessStart, NewConsoleIsAGroupWithALogFile)
{
    // mkdtemp writes the final name into this text, so it has to be an array that can be changed.
    char pattern[] = "/tmp/rux_console_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string log = std::string(pattern) + "/module.log";
    Rux::SpawnOptions options;
    options.program = kChild;
    options.args = {"args", "one"};
    options.output_log = log;
    options.new_process_group = true;
    for (int run = 0; run < 2; ++run)
    { // the log is appended to
        Rux::Process process = Rux::Process::Spawn(options);
        ASSERT_TRUE(process.Valid());
        // A process that leads its own group has its own number as group number. This is asked
        // before Wait, because a child that has ended keeps its entry until it is collected.
        EXPECT_EQ(process.Pid(), getpgid(process.Pid()));
        EXPECT_TRUE(process.Wait(5000));
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ("3:one\n3:one\n", text.str());
    // A log that cannot be opened makes the whole start fail, and the error number tells why.
    options.output_log = std::string(pattern) + "/missing/x.log";
    int error = 0;
    EXPECT_FALSE(Rux::Process::Spawn(options, &error).Valid());
    EXPECT_EQ(ENOENT, error);
    std::filesystem::remove_all(pattern);
}

TEST(ProcessStart, WaitTerminateAndExitCodes)
{
    Rux::SpawnOptions options;
    options.program = kChild;
    options.args = {"bytes", "0", "42"};
    // RunCaptured works on its own copy and puts its pipe there instead, so this setting takes
    // effect for the sleeper further down.
    options.stdout_fd = Rux::kNullStream;
    EXPECT_EQ(42u, RunCaptured(options).exit_code);

    options.args = {"sleep"};
    Rux::Process sleeper = Rux::Process::Spawn(options);
    ASSERT_TRUE(sleeper.Valid());
    // False means that the time ran out, not that waiting failed; the process still runs and has
    // no exit code yet.
    EXPECT_FALSE(sleeper.Wait(50));
    EXPECT_TRUE(sleeper.IsRunning());
    EXPECT_FALSE(sleeper.ExitCode().has_value());
    // The pidfd can be waited on beside other descriptors.
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    // The result is the index of a readable descriptor, or -1 when time runs out. The pipe stays
    // silent throughout because its write end is open and unused.
    EXPECT_EQ(-1, Rux::WaitForAnyReadable({fds[0], sleeper.Fd()}, 20));
    EXPECT_TRUE(sleeper.Terminate(0));
    // The process descriptor becomes readable when the process ends, and it stands at index 1.
    EXPECT_EQ(1, Rux::WaitForAnyReadable({fds[0], sleeper.Fd()}, 5000));
    EXPECT_TRUE(sleeper.Wait(5000));
    EXPECT_FALSE(sleeper.IsRunning());
    // The code handed to Terminate is what ExitCode reports, so 0 here does not mean that the
    // program ended by itself.
    EXPECT_EQ(0u, sleeper.ExitCode().value());
    close(fds[0]);
    close(fds[1]);

    int error = 0;
    options.program = "/proc/self/no-such-program"; // no process can create it
    // Failing to run the program is reported by the start itself, not by a child that begins and
    // then ends.
    EXPECT_FALSE(Rux::Process::Spawn(options, &error).Valid());
    EXPECT_EQ(ENOENT, error);
}

TEST(ProcessStart, ClosedRunningChildrenLeaveNoZombies)
{
    Rux::SpawnOptions options;
    options.program = kChild;
    options.args = {"sleep"};
    Rux::Process child = Rux::Process::Spawn(options);
    ASSERT_TRUE(child.Valid());
    const pid_t pid = child.Pid();
    kill(pid, SIGKILL);
    child.Close(); // closed while perhaps still running
    // Gives the killed child time to end, so that the next start finds it ready to be collected.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    options.args = {"bytes", "0", "0"};
    options.stdout_fd = Rux::kNullStream;
    Rux::Process next = Rux::Process::Spawn(options); // sweeps the closed ones
    EXPECT_TRUE(next.Wait(5000));
    // A zombie would still have its entry here, so a missing one proves that the child was
    // collected.
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid)));
}

TEST(ProcessJobs, ClosingTheJobKillsItsMembers)
{
    // Held by pointer so that the job can be destroyed in the middle of the test while the
    // processes are still watched.
    auto job = std::make_unique<Rux::ProcessJob>();
    ASSERT_TRUE(job->Valid());
    Rux::SpawnOptions options;
    options.program = kChild;
    options.args = {"sleep"};
    options.job = job.get();
    Rux::Process in_group = Rux::Process::Spawn(options);
    // This member leaves the job's group for one of its own, so a signal to the job's group alone
    // would miss it.
    options.new_process_group = true;
    Rux::Process own_group = Rux::Process::Spawn(options);
    options.job = nullptr;
    options.new_process_group = false;
    // Started without the job as a comparison: it must outlive the others.
    Rux::Process outside = Rux::Process::Spawn(options);
    ASSERT_TRUE(in_group.Valid() && own_group.Valid() && outside.Valid());
    EXPECT_EQ(job->GroupId(), getpgid(in_group.Pid()));
    EXPECT_EQ(own_group.Pid(), getpgid(own_group.Pid()));

    job.reset();
    EXPECT_TRUE(in_group.Wait(5000));
    EXPECT_TRUE(own_group.Wait(5000));
    EXPECT_FALSE(outside.Wait(100));
    outside.Terminate();
}

TEST(ProcessJobs, ChildrenOfAKilledOwnerEnd)
{
    int fds[2];
    ASSERT_EQ(0, pipe2(fds, O_CLOEXEC));
    Rux::SpawnOptions options;
    options.program = kChild;
    options.args = {"owner"};
    options.stdout_fd = fds[1];
    Rux::Process owner = Rux::Process::Spawn(options);
    close(fds[1]);
    ASSERT_TRUE(owner.Valid());
    std::string line;
    char c;
    // Reads up to the newline and no further, because the owner keeps running and the end of file
    // would not come.
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(fds[0]);
    std::istringstream in(line);
    // A line that cannot be read leaves zeros, which the assertions below catch before the numbers
    // are used.
    pid_t a = 0, b = 0, grandchild = 0;
    in >> a >> b >> grandchild;
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(Alive(a));
    EXPECT_TRUE(Alive(grandchild));

    owner.Terminate();
    EXPECT_TRUE(owner.Wait(5000));
    // These are not children of the test, so their end is seen through their entries in /proc.
    EXPECT_TRUE(WaitGone(a, 5000));
    EXPECT_TRUE(WaitGone(b, 5000));
    EXPECT_TRUE(WaitGone(grandchild, 5000));
}

TEST(ProcessJobs, AJobWhoseGuardianIsGoneTurnsInvalid)
{
    Rux::ProcessJob job;
    ASSERT_TRUE(job.Valid());
    // The group number is also the process number of the guardian, so this kills the guardian
    // alone.
    kill(job.GroupId(), SIGKILL);
    Rux::SpawnOptions options;
    options.program = kChild;
    options.args = {"sleep"};
    Rux::Process child = Rux::Process::Spawn(options);
    ASSERT_TRUE(child.Valid());
    // The kill takes effect a little later and the job notices it on Assign, so this tries up to
    // 100 times, 10 ms apart.
    for (int i = 0; i < 100 && job.Valid(); ++i)
    {
        job.Assign(child);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(job.Valid());
    child.Terminate();
    child.Wait(5000);
}

TEST(ProcessJobs, ProgramJobTakesAStartedProcess)
{
    ASSERT_NE(nullptr, GetProcessJob());
    // Both calls must return the same job, because it is shared by the whole program.
    EXPECT_EQ(GetProcessJob(), GetProcessJob());
    ProcessHandle handle = StartProcess(kChild, "sleep", nullptr);
    ASSERT_NE(kNoProcess, handle);
    EXPECT_TRUE(AssignToProcessJob(handle));
    EXPECT_FALSE(AssignToProcessJob(kNoProcess));
    Rux::Process process = Rux::Process::Adopt(static_cast<int>(handle));
    // The expectation holds when KillAll returns true. Being shared, the job would also end other
    // members added earlier in the same run.
    EXPECT_EQ(0, GetProcessJob()->KillAll() ? 0 : 1);
    EXPECT_TRUE(process.Wait(5000));
}

TEST(ProcessQueries, ParentChildrenNamesAndWindows)
{
    EXPECT_EQ(getppid(), GetParentProcessId());
    EXPECT_TRUE(IsParentProcessAlive());
    // The canonical form resolves links, as the expected result must be the real path of the
    // program.
    EXPECT_EQ(std::filesystem::canonical("/proc/self/exe").string(), GetProcessPath(getpid()));

    Rux::SpawnOptions options;
    options.program = kChild;
    options.args = {"sleep"};
    Rux::Process child = Rux::Process::Spawn(options);
    ASSERT_TRUE(child.Valid());
    const auto children = GetChildProcessIds(getpid());
    // Looks for its own child instead of counting, since other children may exist.
    EXPECT_NE(children.end(), std::find(children.begin(), children.end(), child.Pid()));
    EXPECT_EQ("process_child", GetProcessName(child.Pid()));
    // Other tests run beside this one start and end children of the same
    // name: the one found may be gone by the time it is asked for its name,
    // while this test's own child stays, so the search is made again.
    int found = -1;
    std::string foundName;
    for (int attempt = 0; attempt < 50 && foundName.empty(); ++attempt)
    {
        found = FindProcessIdByName("PROCESS_CHILD");
        foundName = found > 0 ? GetProcessName(found) : std::string();
    }
    EXPECT_GT(found, 0);
    EXPECT_EQ("process_child", foundName);
    EXPECT_TRUE(GetProcessWindows(child.Pid()).empty());
    EXPECT_TRUE(GetProcessWindows(0).empty());
    EXPECT_EQ(0u, FindVisibleWindowOfProcessName("process_child"));
    EXPECT_EQ("", GetProcessName(-5));
    EXPECT_EQ("", GetProcessPath(0));
    child.Terminate();
    child.Wait(5000);
}

TEST(ProcessQueries, WindowFinderIsReplaceable)
{
    struct Finder : Rux::IWindowFinder
    {
        std::vector<Rux::WindowHandle> WindowsOfProcess(pid_t pid) override
        {
            return pid == getpid() ? std::vector<Rux::WindowHandle>{7, 8} : std::vector<Rux::WindowHandle>{};
        }
        bool IsWindow(Rux::WindowHandle w) override { return w == 7 || w == 8; }
        bool IsWindowVisible(Rux::WindowHandle w) override { return w == 8; }
    } finder;
    // Window 7 belongs to the process but is hidden, so the answer 8 proves that visibility is
    // checked.
    Rux::SetWindowFinder(&finder);
    EXPECT_EQ(8u, FindVisibleWindowOfProcess(getpid()));
    // The finder lives on this function's stack, so it must be taken out before the test returns.
    Rux::SetWindowFinder(nullptr);
    EXPECT_EQ(0u, FindVisibleWindowOfProcess(getpid()));
}

TEST(ProcessPrivileges, AdministratorIsTheConfiguredGroup)
{
    const std::string saved = Rux::GetAdministratorGroup();
    struct group* own = getgrgid(getegid());
    ASSERT_NE(nullptr, own);
    // The test takes a group it surely belongs to, so no real administrator rights are needed.
    Rux::SetAdministratorGroup(own->gr_name);
    EXPECT_TRUE(IsUserAdmin());
    Rux::SetAdministratorGroup("no-such-group-rux");
    // With a group that does not exist, root alone still counts as administrator.
    EXPECT_EQ(geteuid() == 0, IsUserAdmin());
    EXPECT_EQ(geteuid() == 0, IsUserAdminByAccessCheck());
    Rux::SetAdministratorGroup(saved);
}

TEST(ProcessPrivileges, ElevatedStartIsDirectWithRightsAndFailsCleanlyWithoutElevation)
{
    // The odd starting value shows that a failed start sets the handle to kNoProcess.
    ProcessHandle handle = 123;
    // Which result is expected depends on the rights of the test run: with them the start is
    // direct and gives 0, or -1 for a missing program; without them and without pkexec it gives 1.
    if (HasTimeAndPriorityPrivileges())
    {
        EXPECT_EQ(0, StartProcessElevated(kChild, "sleep", &handle));
        ASSERT_NE(kNoProcess, handle);
        Rux::Process process = Rux::Process::Adopt(static_cast<int>(handle));
        process.Terminate();
        EXPECT_TRUE(process.Wait(5000));
        EXPECT_EQ(-1, StartProcessElevated("/nonexistent/tool", nullptr, &handle));
        return;
    }
    if (access("/usr/bin/pkexec", X_OK) == 0 || access("/bin/pkexec", X_OK) == 0)
        GTEST_SKIP() << "elevation would ask the user";
    EXPECT_EQ(1, StartProcessElevated(kChild, "sleep", &handle));
    EXPECT_EQ(kNoProcess, handle);
}

// --- the redirecter -------------------------------------------------------

namespace
{
struct RecordingWindow : IRedirecterWindow
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<UINT, std::string>> messages;
    uint32_t exit_code = 0;
    void SendMessage(UINT message, WPARAM wparam, LPARAM lparam) override
    {
        // Messages come from the redirecter's threads while the test waits on its own, so the lock
        // guards the list and the exit code.
        std::lock_guard<std::mutex> lock(mutex);
        if (message == REDIRECTER_OUTPUT)
        {
            const char* text = reinterpret_cast<const char*>(lparam);
            // The length comes in wparam, yet the text must also be terminated there for receivers
            // that treat it as a plain C string.
            EXPECT_EQ('\0', text[wparam]);
            messages.emplace_back(message, std::string(text, wparam));
        }
        else
        {
            // Any message other than output is taken as the end notice, which carries the exit
            // code in lparam.
            exit_code = static_cast<uint32_t>(lparam);
            messages.emplace_back(message, "");
        }
        changed.notify_all();
    }
    bool WaitForEnd(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before waiting, so a notice that arrived earlier is not missed.
        return changed.wait_for(lock, std::chrono::milliseconds(ms),
                                [&] { return !messages.empty() && messages.back().first == REDIRECTER_END; });
    }
};
} // namespace

TEST(ProcessRedirecter, OutputArrivesWholeBeforeTheEndNotice)
{
    // Declared before the redirecter and therefore destroyed after it, so that its threads do not
    // call a window that is gone.
    RecordingWindow window;
    CRUXRedirecter redirecter;
    ASSERT_TRUE(redirecter.SetApplication(kChild));
    // The first word stands for the program name. The child then writes 10000 bytes and ends with
    // code 5.
    redirecter.SetCommandLine("process_child bytes 10000 5");
    ASSERT_TRUE(redirecter.Start(&window));
    ASSERT_TRUE(window.WaitForEnd(10000));
    // The notice can arrive shortly before the redirecter counts as finished, so this allows it
    // about two seconds more.
    for (int i = 0; i < 200 && !redirecter.IsFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(redirecter.IsFinished());

    std::lock_guard<std::mutex> lock(window.mutex);
    // Chunks hold at most 4096 bytes, so 10000 bytes need at least three, and the end notice makes
    // four.
    ASSERT_GE(window.messages.size(), 4u); // at least three chunks and the end
    std::string all;
    for (size_t i = 0; i + 1 < window.messages.size(); ++i)
    {
        EXPECT_EQ(REDIRECTER_OUTPUT, window.messages[i].first);
        EXPECT_LE(window.messages[i].second.size(), 4096u);
        all += window.messages[i].second;
    }
    ASSERT_EQ(10000u, all.size());
    // The letters repeat every 26 bytes, so a chunk that is lost or out of order usually shows at
    // its first byte.
    for (size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(static_cast<char>('a' + i % 26), all[i]) << i;
    EXPECT_EQ(REDIRECTER_END, window.messages.back().first);
    EXPECT_EQ(5u, window.exit_code);
    EXPECT_EQ(-1, redirecter.GetOutputReadHandle());
}

TEST(ProcessRedirecter, ADescendantHoldingThePipeDoesNotHoldTheEndBack)
{
    RecordingWindow window;
    CRUXRedirecter redirecter;
    ASSERT_TRUE(redirecter.SetApplication("/bin/sh"));
    // The background sleeper keeps the output pipe open after the shell ends.
    redirecter.SetCommandLine("sh -c \"echo first; sleep 3 & echo last\"");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(redirecter.Start(&window));
    // The limit lies below the three seconds of the sleeper: a redirecter that waited for the end
    // of file would miss it.
    ASSERT_TRUE(window.WaitForEnd(2500));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    std::lock_guard<std::mutex> lock(window.mutex);
    std::string all;
    // The end notice has an empty text, so it can be joined with the rest.
    for (const auto& m : window.messages)
        all += m.second;
    EXPECT_EQ("first\nlast\n", all);
    EXPECT_EQ(0u, window.exit_code);
}

TEST(ProcessRedirecter, CommandLineFolderAndFailures)
{
    CRUXRedirecter redirecter;
    // A refused program is not stored, and so the Start below has nothing to run.
    EXPECT_FALSE(redirecter.SetApplication("/nonexistent/tool"));
    EXPECT_EQ("", redirecter.GetApplication());
    EXPECT_FALSE(redirecter.Start(nullptr));
    EXPECT_FALSE(redirecter.SetWorkingDirectory(kChild)); // a file, not a folder
    EXPECT_TRUE(redirecter.SetWorkingDirectory("/tmp"));

    // Without a window: no threads, the caller reads the pipe.
    ASSERT_TRUE(redirecter.SetApplication(kChild));
    // The first word is skipped even when quoted and different from the program. The rest follows
    // the splitting rules, so c\"d arrives as c"d.
    redirecter.SetCommandLine("\"my tool\" args \"a b\" c\\\"d");
    ASSERT_TRUE(redirecter.Start(nullptr));
    EXPECT_EQ(Encode({"a b", "c\"d"}), ReadAll(redirecter.GetOutputReadHandle()));
    EXPECT_EQ(0, redirecter.WaitForExit(5000));
    EXPECT_TRUE(redirecter.Close());

    redirecter.SetCommandLine("x pwd");
    // Start can be split into these two steps, the pipes first. The folder set earlier still
    // applies after Close.
    ASSERT_TRUE(redirecter.CreatePipes());
    ASSERT_TRUE(redirecter.Run());
    EXPECT_EQ("/tmp", ReadAll(redirecter.GetOutputReadHandle()));
    redirecter.Close();

    // Input reaches the child through the input pipe.
    redirecter.SetCommandLine("x echo");
    ASSERT_TRUE(redirecter.Start(nullptr));
    ASSERT_EQ(5, write(redirecter.GetInputWriteHandle(), "hello", 5));
    // Filled with zeros, so the five bytes read are followed by a terminator for the comparison.
    char buffer[16] = {};
    EXPECT_EQ(5, read(redirecter.GetOutputReadHandle(), buffer, sizeof buffer));
    EXPECT_STREQ("hello", buffer);
    // The child is still waiting for input, as the write end is open, so it has to be ended.
    EXPECT_TRUE(redirecter.Terminate());
    EXPECT_EQ(0, redirecter.WaitForExit(5000));
}

TEST(ProcessRedirecter, DestructorEndsARunningChildAndItsThreads)
{
    RecordingWindow window;
    pid_t pid = 0;
    {
        CRUXRedirecter redirecter;
        ASSERT_TRUE(redirecter.SetApplication(kChild));
        redirecter.SetCommandLine("x sleep");
        ASSERT_TRUE(redirecter.Start(&window));
        // The number is copied out of the inner block, because the redirecter is gone when the
        // check is made.
        pid = redirecter.GetProcessId();
        ASSERT_GT(pid, 0);
    }
    EXPECT_TRUE(WaitGone(pid, 5000));
}
