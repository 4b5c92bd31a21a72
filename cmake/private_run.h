#pragma once
// A run of its own for a test program, a fuzz replay or a fuzzing run: before
// anything of the program looks at them, HOME and the XDG folders (settings,
// data, cache and state) and TMPDIR are pointed at fresh private folders, and
// the named objects at a runtime folder of the run's own, so that nothing the
// program or the programs it starts write lands in the home, the temporary
// folder or the named objects of whoever runs it. The folders go when the
// process that made them exits normally (a process that crashes or is killed
// leaves them, and scripts/check-home then finds them).
//
// One start for all three kinds of run; they differ only in where the named
// objects go: a test program gets a session-like runtime folder
// (XDG_RUNTIME_DIR, on tmpfs where there is one), a fuzz run none (as one
// started outside a desktop session) and a private RUX_IPC_DIR instead.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace rux_private_run
{
enum class eObjects
{
    RuntimeFolder, // XDG_RUNTIME_DIR, as a desktop session has
    ObjectsFolder, // no runtime folder; RUX_IPC_DIR unless the caller set one
};

struct sFolders
{
    std::string home, temp, runtime, objects;
    pid_t owner = 0;
};

inline sFolders& Folders()
{
    static sFolders folders;
    return folders;
}

// The caller's temporary folder, read before TMPDIR is moved.
inline std::filesystem::path CallersTemp()
{
    std::error_code noTemp;
    std::filesystem::path temp = std::filesystem::temp_directory_path(noTemp);
    return noTemp ? std::filesystem::path("/tmp") : temp;
}

// Where the runtime folder goes: on tmpfs, as a session's is. RUX_SHM_DIR, when
// set, stands for /dev/shm: scripts/check-home gives each run a fresh one there
// and fails when the run left anything in it (a program that crashed or was
// killed leaves its runtime folder).
inline std::filesystem::path SharedMemoryFolder(const std::filesystem::path& temp)
{
    if (const char* given = std::getenv("RUX_SHM_DIR"); given && *given && ::access(given, W_OK | X_OK) == 0)
        return given;
    return ::access("/dev/shm", W_OK | X_OK) == 0 ? std::filesystem::path("/dev/shm") : temp;
}

inline std::string MakeFolder(const std::filesystem::path& parent, const std::string& name)
{
    std::string tmpl = (parent / (name + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data()))
    {
        std::fprintf(stderr, "%s: no private folder could be made in %s\n", name.c_str(), parent.c_str());
        std::_Exit(1);
    }
    return tmpl;
}

// Removes what Start made; only in the process that made it (a child forked
// by a test, a death test or a spawned helper before its exec, leaves it to
// its parent).
inline void Remove()
{
    sFolders& f = Folders();
    if (f.owner == 0 || ::getpid() != f.owner)
        return;
    std::error_code ignored;
    for (const std::string* folder : {&f.home, &f.temp, &f.runtime, &f.objects})
        if (!folder->empty())
            std::filesystem::remove_all(*folder, ignored);
    f = sFolders();
}

// tag names the folders ("rux-<tag>-home-XXXXXX", ...). The caller registers
// Remove (or its own check before it) with atexit.
inline void Start(const std::string& tag, eObjects objects)
{
    sFolders& f = Folders();
    const std::filesystem::path temp = CallersTemp();
    f.owner = ::getpid();
    f.home = MakeFolder(temp, "rux-" + tag + "-home");
    f.temp = MakeFolder(temp, "rux-" + tag + "-tmp");
    if (objects == eObjects::RuntimeFolder)
    {
        f.runtime = MakeFolder(SharedMemoryFolder(temp), "rux-" + tag + "-runtime");
        ::setenv("XDG_RUNTIME_DIR", f.runtime.c_str(), 1);
    }
    else
    {
        ::unsetenv("XDG_RUNTIME_DIR");
        if (const char* given = std::getenv("RUX_IPC_DIR"); !given || !*given)
        {
            f.objects = MakeFolder(temp, "rux-" + tag + "-objects");
            ::setenv("RUX_IPC_DIR", f.objects.c_str(), 1);
        }
    }
    ::setenv("HOME", f.home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (f.home + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (f.home + "/.local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (f.home + "/.cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (f.home + "/.local/state").c_str(), 1);
    ::setenv("TMPDIR", f.temp.c_str(), 1);
}
} // namespace rux_private_run
