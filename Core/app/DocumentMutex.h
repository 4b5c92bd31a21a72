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
#include <source_location>
#include <string>

namespace Rux::App
{
class CDocumentMutex
{
public:
    static constexpr std::chrono::milliseconds kWaitLimit{2000};
    static constexpr const char* kBusyText =
        "Document mutex could not be acquired (User Interface).\nRequested operation will NOT be executed.";

    // Waits up to the limit. On a time-out returns false and, when showMessage
    // is set, shows the busy text as a system-modal error box; the caller then
    // skips its operation.
    bool Wait(bool showMessage = true, std::source_location where = std::source_location::current(),
              std::chrono::milliseconds limit = kWaitLimit);
    void Release();

    // Where the current outermost owner took the lock ("function:line"); empty
    // when free. For diagnostics only.
    std::string Holder() const;

private:
    std::recursive_timed_mutex m_mutex;
    mutable std::mutex m_holderMutex;
    std::string m_holder;
    int m_depth = 0; // guarded by m_mutex itself
};

// Holds the document mutex for a scope when it could be taken.
class CDocumentLock
{
public:
    explicit CDocumentLock(CDocumentMutex& mutex, bool showMessage = true,
                           std::source_location where = std::source_location::current())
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
