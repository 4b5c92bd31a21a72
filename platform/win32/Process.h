#pragma once
// Child processes: started from argument vectors (never through a shell) with an
// explicit environment, held through a pidfd so that a wait can sit beside other
// descriptors, and ended with SIGKILL. A "handle" of the Windows-shaped callers is
// the pidfd of a Process (see Process::Release / Process::Adopt).
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/WindowPlacement.h"

namespace Rux
{

class ProcessJob;

// Standard stream redirection in SpawnOptions: a descriptor >= 0, or one of these.
inline constexpr int kInheritStream = -1; // the child shares the caller's stream
inline constexpr int kNullStream = -2;    // the child reads/writes /dev/null

struct SpawnOptions
{
    std::string program;           // path of the executable; no PATH search
    std::vector<std::string> args; // argv[1..]
    std::string argv0;             // argv[0]; empty means the program path
    // NAME=VALUE entries; nullopt passes the caller's environment unchanged.
    std::optional<std::vector<std::string>> environment;
    std::string working_directory; // empty means the caller's current folder
    int stdin_fd = kInheritStream;
    int stdout_fd = kInheritStream;
    int stderr_fd = kInheritStream;
    // When not empty, standard output and error are appended to this file (the
    // "new console" of a module); it wins over stdout_fd / stderr_fd.
    std::string output_log;
    // Every descriptor above 2 is closed in the child (handles are not inherited).
    bool close_other_fds = true;
    bool new_process_group = false; // the child leads a process group of its own
    ProcessJob* job = nullptr;      // joins this job (killed when the owner ends)
};

// Reads an environment block of NAME=VALUE entries from the caller's environment.
std::vector<std::string> CurrentEnvironment();
// Sets or replaces NAME in an environment block.
void SetEnvironmentEntry(std::vector<std::string>& env, const std::string& name, const std::string& value);

// Splits a command line the way the Windows C runtime builds argv: blanks and tabs
// separate arguments outside double quotes; 2n backslashes before a quote give n
// backslashes and toggle quoting, 2n+1 give n backslashes and a literal quote; ""
// inside quotes is a literal quote; other backslashes are literal. The first
// argument (the program) is taken literally up to the closing quote when
// first_is_program is set.
std::vector<std::string> SplitCommandLine(const std::string& line, bool first_is_program = false);
// Quotes one argument so that SplitCommandLine gives it back unchanged.
std::string QuoteArgument(const std::string& arg);

class Process
{
public:
    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts a process. An invalid Process comes back on failure, with the errno
    // value in *error when given.
    static Process Spawn(const SpawnOptions& options, int* error = nullptr);
    // Takes over a pidfd (as returned by Release) of a child of this process.
    static Process Adopt(int pidfd, pid_t pid);
    // Takes ownership of a pidfd whose pid is read from /proc/self/fdinfo.
    static Process Adopt(int pidfd);
    // Opens any process by id (not a child: it can be watched and killed, but
    // its exit code cannot be read).
    static Process Open(pid_t pid);

    bool Valid() const { return fd_ >= 0; }
    pid_t Pid() const { return pid_; }
    // The pidfd: readable once the process has ended (for poll beside other objects).
    int Fd() const { return fd_; }
    // Gives up ownership of the pidfd; the object becomes invalid.
    int Release();
    void Close();

    // Waits up to timeout_ms (negative: without limit). True once the process ended.
    bool Wait(int timeout_ms = -1);
    bool IsRunning();
    // Ends the process with SIGKILL; its exit code then reads as exit_code.
    bool Terminate(uint32_t exit_code = 1);
    // The exit code once ended and reaped: the exit status, the code given to
    // Terminate, or 128 + the signal that ended it. nullopt while running.
    std::optional<uint32_t> ExitCode();

private:
    bool Reap(bool block);

    int fd_ = -1;
    pid_t pid_ = -1;
    bool child_ = false;
    bool ended_ = false;
    bool terminated_ = false;
    uint32_t terminate_code_ = 0;
    std::optional<uint32_t> exit_code_;
};

// Waits up to timeout_ms for the first of the pidfds (or other descriptors) to be
// readable; returns its index, -1 on time-out or error.
int WaitForAnyReadable(const std::vector<int>& fds, int timeout_ms);

// Executable path and name of a process from /proc; empty when unreadable.
std::string ProcessExecutablePath(pid_t pid);
std::string ProcessExecutableName(pid_t pid);
// Ids of all processes in /proc, and their parents (0 when unknown).
std::vector<pid_t> ListProcessIds();
pid_t ParentProcessIdOf(pid_t pid);
// Resident set size of a process in bytes; 0 when unreadable.
uint64_t ProcessResidentBytes(pid_t pid);

// Top-level windows of other processes. Only a windowing system can list them:
// the default headless finder finds none; a GUI program installs its own.
using WindowHandle = uintptr_t;
class IWindowFinder
{
public:
    virtual ~IWindowFinder() = default;
    // Windows that belong to the process, in stacking order from the first.
    virtual std::vector<WindowHandle> WindowsOfProcess(pid_t pid) = 0;
    virtual bool IsWindow(WindowHandle window) = 0;
    virtual bool IsWindowVisible(WindowHandle window) = 0;
    // The window's title; empty when it has none or cannot be read.
    virtual std::string WindowTitle(WindowHandle) { return {}; }
    // Placement of another process's window: show command and restored
    // rectangle in screen coordinates. False where the back end cannot tell or
    // move windows (headless).
    virtual bool GetPlacement(WindowHandle, WINDOWPLACEMENT&) { return false; }
    virtual bool SetPlacement(WindowHandle, const WINDOWPLACEMENT&) { return false; }
    // Hides (show command 0), shows (5) or restores (9) another process's
    // window. False where the back end cannot (headless).
    virtual bool ShowWindow(WindowHandle, int /*showCmd*/) { return false; }
};
IWindowFinder& GetWindowFinder();
// Installs a finder (nullptr restores the headless one). Not owned.
void SetWindowFinder(IWindowFinder* finder);

} // namespace Rux
