#pragma once
// Cross-process reader/writer lock: any number of readers or one writer, a
// waiting writer keeps new readers out. Every process that builds a lock of
// the same base name takes part in the same lock.
//
// The whole lock is one shared object (the mapping base + "_MEM1", whose first
// four bytes stay the count of shared holds): a robust mutex guards a record of
// the writer, the waiting writer and the readers, each by process id and
// process start time. A process that dies while it holds the lock is found by
// the waiters, which drop its holds within about 100 ms, so a crashed module
// cannot block the others for good.
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Types.h"

#include <memory>
#include <string>

namespace Rux
{

class NamedMapping;

// Lock interface of the shared-memory buffers.
class ILockable
{
public:
    virtual ~ILockable() = default;
    virtual bool LockExclusive(DWORD timeout) = 0;
    virtual bool LockShared(DWORD timeout) = 0;
    virtual bool Unlock() = 0;
    virtual bool IsLocked() = 0;
};

class NamedRWLock
{
public:
    enum HoldState
    {
        NotHeld = 0,
        HeldExclusive = 1,
        HeldShared = 2
    };

    // Creates or opens the lock of that base name. Throws std::runtime_error.
    explicit NamedRWLock(const std::string& name);
    // Does not give back a hold that this object still has.
    ~NamedRWLock();
    NamedRWLock(const NamedRWLock&) = delete;
    NamedRWLock& operator=(const NamedRWLock&) = delete;

    // Time-outs in milliseconds, INFINITE waits without limit. The exclusive
    // lock first passes the writer turnstile and then waits for the readers,
    // each with the full time-out. False (and the lock as it was) on time-out.
    bool LockExclusive(DWORD timeout);
    bool LockShared(DWORD timeout);
    void UnlockExclusive();
    void UnlockShared();

    bool IsLocked() const { return m_state != NotHeld; }
    bool IsExclusive() const { return m_state == HeldExclusive; }
    bool IsShared() const { return m_state == HeldShared; }
    int GetHoldState() const { return m_state; }

    const std::string& GetName() const { return m_name; }
    // Number of shared holds of all processes (for diagnostics and tests).
    int GetSharedCount() const;
    // True while a writer holds or waits for the lock.
    bool IsWriterQueued() const;

    struct Shared;

private:
    std::string m_name;
    int m_state = NotHeld;
    std::shared_ptr<NamedMapping> m_mapping; // one mapping per name and process
    Shared* m_shared = nullptr;
    int m_slot = -1; // where this process's reader entry was last found
};

// Holds a lock shared for a scope, when it could be taken within the time-out.
class SharedLockGuard
{
public:
    SharedLockGuard(NamedRWLock& lock, DWORD timeout);
    virtual ~SharedLockGuard();
    SharedLockGuard(const SharedLockGuard&) = delete;
    SharedLockGuard& operator=(const SharedLockGuard&) = delete;
    bool IsLocked() const { return m_locked; }
    explicit operator bool() const { return m_locked; }

private:
    NamedRWLock& m_lock;
    bool m_locked;
};

// Holds a lock exclusive for a scope, when it could be taken within the time-out.
class ExclusiveLockGuard
{
public:
    ExclusiveLockGuard(NamedRWLock& lock, DWORD timeout);
    virtual ~ExclusiveLockGuard();
    ExclusiveLockGuard(const ExclusiveLockGuard&) = delete;
    ExclusiveLockGuard& operator=(const ExclusiveLockGuard&) = delete;
    bool IsLocked() const { return m_locked; }
    explicit operator bool() const { return m_locked; }

private:
    NamedRWLock& m_lock;
    bool m_locked;
};

} // namespace Rux
