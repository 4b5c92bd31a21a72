#pragma once
// The document mutex: the one lock that the user-interface thread and the
// worker take before they change the controller document's online state.
//
// It is recursive (a user-interface operation may call another one that takes
// it again) and timed: no user-interface path ever waits longer than the limit,
// so a worker stuck in a long pass can never freeze the windows. Each owner
// records where it took the lock, so a time-out can say who held it.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace Rux::App
{
// Where a lock was asked for, taken at the call as a default argument. Built on
// the compilers' own builtins: libstdc++ offers std::source_location to clang
// only from clang 15, and clang 14 builds the instrumented entry points.
class CLockSite
{
public:
    static constexpr CLockSite current(const char* function = __builtin_FUNCTION(),
                                       unsigned line = __builtin_LINE()) noexcept
    {
        return CLockSite(function, line);
    }
    constexpr const char* function_name() const noexcept { return m_function; }
    constexpr unsigned line() const noexcept { return m_line; }

private:
    constexpr CLockSite(const char* function, unsigned line) noexcept : m_function(function), m_line(line) {}
    const char* m_function;
    unsigned m_line;
};

class CDocumentMutex
{
public:
    static constexpr std::chrono::milliseconds kWaitLimit{2000};
    static constexpr const char* kBusyText =
        "Document mutex could not be acquired (User Interface).\nRequested operation will NOT be executed.";

    // Waits up to the limit. On a time-out returns false and, when showMessage
    // is set, shows the busy text as a system-modal error box; the caller then
    // skips its operation.
    bool Wait(bool showMessage = true, CLockSite where = CLockSite::current(),
              std::chrono::milliseconds limit = kWaitLimit);
    void Release();

    // Where the current outermost owner took the lock ("function:line"); empty
    // when free. For diagnostics only.
    std::string Holder() const;
    // Whether the calling thread holds the lock: a step that must run under
    // it checks so, rather than trusting every way that reaches it.
    bool HeldByThisThread() const { return m_owner.load() == std::this_thread::get_id(); }

private:
    std::recursive_timed_mutex m_mutex;
    mutable std::mutex m_holderMutex;
    std::string m_holder;
    int m_depth = 0; // guarded by m_mutex itself
    // The owning thread; no thread while the lock is free.
    std::atomic<std::thread::id> m_owner{};
};

// Holds the document mutex for a scope when it could be taken.
class CDocumentLock
{
public:
    explicit CDocumentLock(CDocumentMutex& mutex, bool showMessage = true, CLockSite where = CLockSite::current())
        : m_mutex(mutex), m_owned(mutex.Wait(showMessage, where))
    {}
    ~CDocumentLock()
    {
        if (m_owned)
            m_mutex.Release();
    }
    CDocumentLock(const CDocumentLock&) = delete;
    CDocumentLock& operator=(const CDocumentLock&) = delete;
    bool Owns() const { return m_owned; }
    explicit operator bool() const { return m_owned; }

private:
    CDocumentMutex& m_mutex;
    bool m_owned;
};
} // namespace Rux::App
