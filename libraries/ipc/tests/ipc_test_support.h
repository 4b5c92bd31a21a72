#pragma once
// Shared pieces of the real-time channel tests: a private object folder per
// test process and a small starter for the helper process.
#include "platform/win32/NamedEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace IpcTest
{

inline int64_t ElapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

// One started helper process; killed and reaped when still running at the end.
class Child
{
public:
    explicit Child(const std::vector<std::string>& args)
    {
        std::vector<std::string> all{RUX_IPC_TEST_CHILD};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, RUX_IPC_TEST_CHILD, nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
    }
    ~Child()
    {
        if (m_pid > 0 && !m_reaped)
        {
            kill(m_pid, SIGKILL);
            Wait();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return m_pid; }
    void Kill() { kill(m_pid, SIGKILL); }
    // Exit code, or -1 when it did not exit normally.
    int Wait()
    {
        if (m_reaped)
            return m_status;
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_reaped = true;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m_status;
    }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_status = -1;
};

// A child's signal held open from before the child starts. The last holder
// of a named event removes it, so a child that signals and exits at once
// (the "grow" command) would otherwise take its signal along whenever it
// finishes before the test opens the event, and the wait would time out on a
// fresh one.
class Signal
{
public:
    explicit Signal(const std::string& tag, const char* suffix = "_ready") : m_event(tag + suffix, true, false) {}
    bool Wait(DWORD ms = 10000) { return Rux::Win32::WaitForSingleObject(&m_event, ms) == WAIT_OBJECT_0; }

private:
    Rux::Win32::NamedEvent m_event;
};

// Waits for the helper's "<tag><suffix>" event, opened now: for a helper that
// stays until it is released, whose signal cannot go with it.
inline bool WaitFor(const std::string& tag, const char* suffix = "_ready", DWORD ms = 10000)
{
    return Signal(tag, suffix).Wait(ms);
}

inline void Release(const std::string& tag)
{
    Rux::Win32::NamedEvent e(tag + "_release", true, false);
    e.Set();
}

} // namespace IpcTest
