/*
 * Starts, watches and ends processes through pidfds, and reads facts about other processes from
 * /proc. A Process owns one pidfd, which Spawn, Open or Adopt gives it and Close or Release takes
 * away. Wait, IsRunning, ExitCode and Close learn of the end through Reap, which records it once
 * together with the exit code. A child still running at Close hands its pidfd to a shared list
 * that the next Spawn sweeps. Command lines are split and quoted here by the backslash and quote
 * rules of Windows.
 */
#include "platform/win32/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sstream>

#include "platform/win32/Job.h"
#include "platform/win32/FileStream.h"
#include "platform/win32/FileOpen.h"

extern char** environ;

namespace Rux
{

namespace
{

// Called through syscall(): the C library's wrappers are not declared for C++ here.
int pidfd_open(pid_t pid, unsigned int flags)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, flags));
}
int process_pidfd_send_signal(int pidfd, int sig, siginfo_t* info, unsigned int flags)
{
    return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, sig, info, flags));
}

constexpr idtype_t kPidfdIdType = static_cast<idtype_t>(3); // P_PIDFD

int Millis(const struct timespec& ts)
{
    return static_cast<int>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

// The monotonic clock is used so that setting the system time cannot stretch or cut a timeout.
int NowMillis()
{
    struct timespec ts
    {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return Millis(ts);
}

// The finder in force until another is installed: it knows no windows, so callers need no null
// check.
class HeadlessWindowFinder final : public IWindowFinder
{
public:
    std::vector<WindowHandle> WindowsOfProcess(pid_t) override { return {}; }
    bool IsWindow(WindowHandle) override { return false; }
    bool IsWindowVisible(WindowHandle) override { return false; }
};

// Children whose Process was closed while they still ran: reaped by later
// sweeps so that they do not stay behind as zombies.
std::mutex g_orphans_mutex;
// Holds pidfds, which the list owns and closes; guarded by g_orphans_mutex.
std::vector<int> g_orphans;

// Called at the start of each Spawn, so an ended orphan remains a zombie until then.
void SweepOrphans()
{
    std::lock_guard<std::mutex> lock(g_orphans_mutex);
    for (size_t i = 0; i < g_orphans.size();)
    {
        siginfo_t info{};
        const int rc = waitid(kPidfdIdType, static_cast<id_t>(g_orphans[i]), &info, WEXITED | WNOHANG);
        // With WNOHANG a child still running gives rc 0 and leaves si_pid at 0, which is why info
        // is zeroed first. Any other result, a failure included, drops the entry.
        if (rc == 0 && info.si_pid == 0)
        {
            ++i;
            continue;
        }
        close(g_orphans[i]);
        // The last entry fills the gap and i stays put, so that the moved entry is examined too.
        g_orphans[i] = g_orphans.back();
        g_orphans.pop_back();
    }
}

HeadlessWindowFinder g_headless_finder;
// The worker thread looks windows up while the user interface may install
// another finder (the display back end chosen at start-up, a test's own).
std::atomic<IWindowFinder*> g_window_finder{&g_headless_finder};

// Reads to the end of the stream without asking for a size, since /proc files report a size of 0.
// A file that cannot be opened gives an empty string.
std::string ReadWholeFile(const std::string& path)
{
    Rux::InFile in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::vector<std::string> CurrentEnvironment()
{
    std::vector<std::string> env;
    for (char** entry = environ; entry && *entry; ++entry)
        env.emplace_back(*entry);
    return env;
}

// The '=' is part of the comparison, so setting PATH does not hit PATHEXT. Names are matched with
// case, and only the first matching entry is replaced.
void SetEnvironmentEntry(std::vector<std::string>& env, const std::string& name, const std::string& value)
{
    const std::string prefix = name + "=";
    for (auto& entry : env)
    {
        if (entry.compare(0, prefix.size(), prefix) == 0)
        {
            entry = prefix + value;
            return;
        }
    }
    env.push_back(prefix + value);
}

// With first_is_program the first word follows simpler rules: a quote only delimits it and
// backslashes are plain characters, so a quoted folder path ending in a backslash still closes at
// its quote. The loop after it applies the full rules to the remaining arguments. A blank line
// gives no arguments.
std::vector<std::string> SplitCommandLine(const std::string& line, bool first_is_program)
{
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };

    if (first_is_program)
    {
        while (i < n && blank(line[i]))
            ++i;
        if (i < n)
        {
            std::string program;
            if (line[i] == '"')
            {
                ++i;
                while (i < n && line[i] != '"')
                    program += line[i++];
                if (i < n)
                    ++i;
            }
            else
            {
                while (i < n && !blank(line[i]))
                    program += line[i++];
            }
            args.push_back(program);
        }
    }

    while (true)
    {
        while (i < n && blank(line[i]))
            ++i;
        if (i >= n)
            break;
        std::string arg;
        bool quoted = false;
        while (i < n)
        {
            const char c = line[i];
            if (c == '\\')
            {
                size_t count = 0;
                while (i < n && line[i] == '\\')
                {
                    ++count;
                    ++i;
                }
                // Backslashes are special only before a quote. Two of them and a quote give one
                // backslash, and the quote is left for the next pass, where it opens or closes
                // quoting. Three and a quote give one backslash and a literal quote, consumed
                // here.
                if (i < n && line[i] == '"')
                {
                    arg.append(count / 2, '\\');
                    if (count % 2 == 1)
                    {
                        arg += '"';
                        ++i;
                    }
                }
                else
                {
                    arg.append(count, '\\');
                }
            }
            else if (c == '"')
            {
                // Inside quotes, a doubled quote stands for one literal quote and quoting goes on.
                if (quoted && i + 1 < n && line[i + 1] == '"')
                {
                    arg += '"';
                    i += 2;
                }
                else
                {
                    quoted = !quoted;
                    ++i;
                }
            }
            else if (!quoted && blank(c))
            {
                break;
            }
            else
            {
                arg += c;
                ++i;
            }
        }
        // Added even when empty, so that a pair of quotes alone yields an empty argument. An
        // unclosed quote runs to the end of the line.
        args.push_back(arg);
    }
    return args;
}

// The inverse of the argument rules in SplitCommandLine. An empty argument must be quoted or it
// would vanish, whereas backslashes without blanks or quotes need no treatment.
std::string QuoteArgument(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg)
    {
        if (c == '\\')
        {
            ++backslashes;
            continue;
        }
        // Pending backslashes are doubled and one more escapes the quote: for x\"y the run is 1,
        // so 3 backslashes come before the quote. Before any other character they are written as
        // they are.
        if (c == '"')
        {
            out.append(backslashes * 2 + 1, '\\');
        }
        else
        {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    // The closing quote follows directly, so trailing backslashes are doubled to keep them from
    // escaping it.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

// ---------------------------------------------------------------------------

Process::~Process()
{
    Close();
}

Process::Process(Process&& other) noexcept
{
    *this = std::move(other);
}

// Closes the process held so far, then takes over the other's state. Clearing other.fd_ leaves a
// single owner of the descriptor; without the self check, Close would give up the very one being
// kept.
Process& Process::operator=(Process&& other) noexcept
{
    if (this != &other)
    {
        Close();
        fd_ = other.fd_;
        pid_ = other.pid_;
        child_ = other.child_;
        ended_ = other.ended_;
        terminated_ = other.terminated_;
        terminate_code_ = other.terminate_code_;
        exit_code_ = other.exit_code_;
        other.fd_ = -1;
        other.pid_ = -1;
        other.exit_code_.reset();
    }
    return *this;
}

// Returns an empty Process on failure, with the error number in error when given. The order of the
// file actions matters, as the child runs them in the order they were added: streams first, then
// closing the rest, then the working directory.
Process Process::Spawn(const SpawnOptions& options, int* error)
{
    SweepOrphans();
    auto fail = [&](int code) {
        if (error)
            *error = code;
        return Process();
    };
    if (options.program.empty())
        return fail(ENOENT);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // Destroys both objects on every return path below, the early failures included.
    struct Cleanup
    {
        posix_spawn_file_actions_t* a;
        posix_spawnattr_t* b;
        ~Cleanup()
        {
            posix_spawn_file_actions_destroy(a);
            posix_spawnattr_destroy(b);
        }
    } cleanup{&actions, &attr};

    // Every redirected stream is first copied above 2 (close-on-exec), so that the
    // dup2 calls in the child cannot overwrite a source still needed, and dup2 onto
    // another number clears close-on-exec for the child's copy.
    int copies[3] = {-1, -1, -1};
    int log_fd = -1;
    struct CopyCleanup
    {
        int* c;
        int* log;
        ~CopyCleanup()
        {
            for (int i = 0; i < 3; ++i)
                if (c[i] >= 0)
                    close(c[i]);
            if (*log >= 0)
                close(*log);
        }
    } copy_cleanup{copies, &log_fd};

    if (!options.output_log.empty())
    {
        // One descriptor serves both stdout and stderr, replacing those the caller gave. Append
        // mode keeps what earlier runs wrote and puts each write at the end.
        log_fd = Rux::OpenFile(options.output_log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (log_fd < 0)
            return fail(errno);
    }
    const int requested[3] = {options.stdin_fd, log_fd >= 0 ? log_fd : options.stdout_fd,
                              log_fd >= 0 ? log_fd : options.stderr_fd};
    for (int target = 0; target < 3; ++target)
    {
        const int source = requested[target];
        int rc = 0;
        if (source == kNullStream)
        {
            rc = posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
        }
        else if (source >= 0)
        {
            // The 3 is the lowest number the copy may get. With stdin_fd 1 and stdout_fd 0, using
            // the originals would overwrite 0 with 1 first and then copy that 0 back onto 1,
            // losing one stream.
            copies[target] = fcntl(source, F_DUPFD_CLOEXEC, 3);
            if (copies[target] < 0)
                return fail(errno);
            rc = posix_spawn_file_actions_adddup2(&actions, copies[target], target);
        }
        if (rc != 0)
            return fail(rc);
    }
    // Added after the dup2 actions, because it also closes the copies they read from.
    if (options.close_other_fds)
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Takes effect before the program is executed, so a relative program path is resolved from
    // this folder.
    if (!options.working_directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());

    // Blocked and ignored signals would otherwise carry over into the new program. SIGKILL and
    // SIGSTOP are left out because their handling cannot be changed.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigmask(&attr, &mask);
    sigset_t defaults;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    bool leads_group = false;
    if (options.new_process_group)
    {
        flags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 makes the child leader of a new group numbered by its own pid. This choice takes
        // precedence over the job's group, and leads_group tells the job about it.
        posix_spawnattr_setpgroup(&attr, 0);
        leads_group = true;
    }
    else if (options.job && options.job->Valid())
    {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attr, options.job->GroupId());
    }
    // The attributes set above count only when their flags are passed here.
    posix_spawnattr_setflags(&attr, flags);

    std::vector<std::string> argv_text;
    argv_text.push_back(options.argv0.empty() ? options.program : options.argv0);
    argv_text.insert(argv_text.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    // Pointers are taken only after argv_text is complete, since growing the vector could move the
    // strings. The list must end in a null pointer.
    for (auto& a : argv_text)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env_text = options.environment ? *options.environment : CurrentEnvironment();
    std::vector<char*> envp;
    for (auto& e : env_text)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno.
    int rc = posix_spawn(&pid, options.program.c_str(), &actions, &attr, argv.data(), envp.data());
    if (rc != 0)
        return fail(rc);

    // The child is ours and not yet reaped, so its pid cannot be reused here.
    int fd = pidfd_open(pid, 0);
    if (fd < 0)
    {
        // Saved before kill and waitpid, which may change errno. Without a pidfd the child could
        // not be tracked, so it is ended and reaped.
        int code = errno;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return fail(code);
    }
    Process process;
    process.fd_ = fd;
    process.pid_ = pid;
    process.child_ = true;
    if (options.job && options.job->Valid())
        options.job->Assign(process, leads_group);
    if (error)
        *error = 0;
    return process;
}

// Takes ownership of pidfd, which Close will close. Only a child of this process can be waited
// for, so child_ decides whether an exit code can be had later.
Process Process::Adopt(int pidfd, pid_t pid)
{
    Process process;
    if (pidfd < 0)
        return process;
    process.fd_ = pidfd;
    process.pid_ = pid;
    process.child_ = pid > 0 && ParentProcessIdOf(pid) == getpid();
    return process;
}

// The kernel lists the pid of a pidfd in its fdinfo entry. If none is found, pid stays -1 and the
// process is treated as no child of ours.
Process Process::Adopt(int pidfd)
{
    pid_t pid = -1;
    Rux::InFile in("/proc/self/fdinfo/" + std::to_string(pidfd));
    std::string key;
    while (in >> key)
    {
        if (key == "Pid:")
        {
            in >> pid;
            break;
        }
    }
    return Adopt(pidfd, pid);
}

Process Process::Open(pid_t pid)
{
    Process process;
    if (pid <= 0)
        return process;
    int fd = pidfd_open(pid, 0);
    if (fd < 0)
        return process;
    process.fd_ = fd;
    process.pid_ = pid;
    process.child_ = ParentProcessIdOf(pid) == getpid();
    return process;
}

// The caller owns the returned descriptor from here on, and Close will no longer touch it.
int Process::Release()
{
    int fd = fd_;
    fd_ = -1;
    pid_ = -1;
    return fd;
}

// Never ends the process itself. Afterwards the object is empty, and a second call does nothing.
void Process::Close()
{
    if (fd_ >= 0)
    {
        // An ended child is reaped here; one still running is reaped by a later sweep.
        if (child_ && !ended_ && !Reap(false))
        {
            std::lock_guard<std::mutex> lock(g_orphans_mutex);
            g_orphans.push_back(fd_);
            fd_ = -1;
        }
        if (fd_ >= 0)
            close(fd_);
    }
    fd_ = -1;
    pid_ = -1;
    child_ = false;
    ended_ = false;
    terminated_ = false;
    exit_code_.reset();
}

// Returns whether the process has ended, and waits for that only when block is true. The result is
// kept in ended_, because a child can be reaped just once.
bool Process::Reap(bool block)
{
    if (ended_)
        return true;
    if (fd_ < 0)
        return false;
    // Someone else's child can only be watched: its pidfd becomes readable at its end, and
    // exit_code_ stays empty.
    if (!child_)
    {
        struct pollfd p
        {
            fd_, POLLIN, 0
        };
        if (poll(&p, 1, block ? -1 : 0) > 0)
            ended_ = true;
        return ended_;
    }
    siginfo_t info{};
    int rc;
    do
    {
        rc = waitid(kPidfdIdType, static_cast<id_t>(fd_), &info, WEXITED | (block ? 0 : WNOHANG));
    } while (rc < 0 && errno == EINTR);
    if (rc < 0)
    {
        // Reaped elsewhere (ECHILD): the pidfd still tells whether it ended.
        struct pollfd p
        {
            fd_, POLLIN, 0
        };
        if (poll(&p, 1, 0) > 0)
            ended_ = true;
        return ended_;
    }
    // With WNOHANG this means the child is still running.
    if (info.si_pid == 0)
        return false;
    ended_ = true;
    // After Terminate the code given there is reported instead of the signal. A child ended by
    // another signal gets 128 plus its number, so SIGSEGV, 11, gives 139.
    if (terminated_)
    {
        exit_code_ = terminate_code_;
    }
    else if (info.si_code == CLD_EXITED)
    {
        exit_code_ = static_cast<uint32_t>(info.si_status);
    }
    else
    {
        exit_code_ = 128u + static_cast<uint32_t>(info.si_status);
    }
    return true;
}

// A negative timeout waits without limit and 0 only checks. False means the time ran out, the poll
// failed or there is no process.
bool Process::Wait(int timeout_ms)
{
    if (fd_ < 0)
        return false;
    if (ended_)
        return true;
    const int start = NowMillis();
    while (true)
    {
        int remaining = -1;
        if (timeout_ms >= 0)
        {
            // Recomputed after each interruption: of 500 ms, with 200 gone, 300 remain. Once past
            // the limit it is held at 0, since a negative value would wait forever.
            remaining = timeout_ms - (NowMillis() - start);
            if (remaining < 0)
                remaining = 0;
        }
        struct pollfd p
        {
            fd_, POLLIN, 0
        };
        int rc = poll(&p, 1, remaining);
        if (rc < 0 && errno == EINTR)
            continue;
        // A readable pidfd means the process has ended, so the blocking call only collects its
        // status.
        if (rc > 0)
            return Reap(true);
        return false;
    }
}

bool Process::IsRunning()
{
    return fd_ >= 0 && !Reap(false);
}

// Signals through the pidfd, so a reused pid cannot be hit. It returns without waiting for the
// end; the exit code is kept aside for Reap.
bool Process::Terminate(uint32_t exit_code)
{
    if (fd_ < 0 || ended_)
        return false;
    if (process_pidfd_send_signal(fd_, SIGKILL, nullptr, 0) != 0)
        return false;
    terminated_ = true;
    terminate_code_ = exit_code;
    return true;
}

// Empty while the process runs, and also for a process that is not our child.
std::optional<uint32_t> Process::ExitCode()
{
    if (!ended_)
        Reap(false);
    return exit_code_;
}

// Returns an index into fds, the lowest when several are ready, or -1 on timeout or failure.
int WaitForAnyReadable(const std::vector<int>& fds, int timeout_ms)
{
    std::vector<struct pollfd> polls;
    for (int fd : fds)
        polls.push_back({fd, POLLIN, 0});
    const int start = NowMillis();
    while (true)
    {
        int remaining = timeout_ms < 0 ? -1 : std::max(0, timeout_ms - (NowMillis() - start));
        int rc = poll(polls.data(), polls.size(), remaining);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc <= 0)
            return -1;
        // Any event counts, so a hang-up or an error on a descriptor also ends the wait.
        for (size_t i = 0; i < polls.size(); ++i)
            if (polls[i].revents)
                return static_cast<int>(i);
        return -1;
    }
}

std::string ProcessExecutablePath(pid_t pid)
{
    if (pid <= 0)
        return {};
    char buffer[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    // readlink adds no terminator, so the length comes from n.
    std::string path(buffer, static_cast<size_t>(n));
    // The kernel adds this suffix when the program file was removed or replaced while running.
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path;
}

std::string ProcessExecutableName(pid_t pid)
{
    std::string path = ProcessExecutablePath(pid);
    if (path.empty())
    {
        // Another user's process: its exe link is closed to us, its command line is not.
        if (pid <= 0)
            return {};
        std::string cmdline = ReadWholeFile("/proc/" + std::to_string(pid) + "/cmdline");
        // Arguments in cmdline are separated by null bytes, so this takes the first one, which the
        // process itself may have chosen.
        path = cmdline.substr(0, cmdline.find('\0'));
    }
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<pid_t> ListProcessIds()
{
    std::vector<pid_t> ids;
    DIR* dir = opendir("/proc");
    if (!dir)
        return ids;
    while (struct dirent* entry = readdir(dir))
    {
        char* end = nullptr;
        long id = strtol(entry->d_name, &end, 10);
        // Keeps only names that are numbers to the end, such as "123", and skips entries such as
        // "self". A listed process may be gone by the time it is used.
        if (end && *end == '\0' && id > 0)
            ids.push_back(static_cast<pid_t>(id));
    }
    closedir(dir);
    return ids;
}

// Returns 0 when the parent cannot be read, which never equals our own pid, so callers then treat
// the process as no child.
pid_t ParentProcessIdOf(pid_t pid)
{
    if (pid <= 0)
        return 0;
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name may hold blanks and parentheses: the fields follow the last ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    // For "42 (a) b) S 7" the last ')' leaves " S 7", which gives state S and parent 7.
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    long parent = 0;
    fields >> state >> parent;
    return static_cast<pid_t>(parent);
}

// The second field of statm counts resident pages: 1000 of them at 4096 bytes each make 4096000.
uint64_t ProcessResidentBytes(pid_t pid)
{
    if (pid <= 0)
        return 0;
    Rux::InFile in("/proc/" + std::to_string(pid) + "/statm");
    uint64_t size = 0, resident = 0;
    if (!(in >> size >> resident))
        return 0;
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

IWindowFinder& GetWindowFinder()
{
    return *g_window_finder.load(std::memory_order_acquire);
}

// The finder is not owned and must outlive its use; null brings the built-in one back. The release
// store pairs with the acquire load in GetWindowFinder, so a reader sees the finder fully set up.
void SetWindowFinder(IWindowFinder* finder)
{
    g_window_finder.store(finder ? finder : &g_headless_finder, std::memory_order_release);
}

} // namespace Rux
