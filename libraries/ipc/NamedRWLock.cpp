#include "libraries/ipc/NamedRWLock.h"

#include "libraries/ipc/IpcLog.h"
#include "libraries/ipc/NamedMapping.h"
#include "platform/win32/Futex.h"
#include "platform/win32/IpcFolder.h"
#include "platform/win32/FileOpen.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace Rux
{

namespace
{

constexpr uint32_t kMagic = 0x52574C31; // "RWL1"
constexpr int kMaxReaders = 120;
// Waiters look for dead holders each time they have slept this long without news.
constexpr int64_t kReapSliceNs = 50 * 1000000LL;

struct Holder
{
    int32_t pid;
    uint32_t count;
    uint64_t start; // process start time in clock ticks since boot
};

bool ReadStartTime(pid_t pid, uint64_t& start, char& state)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = Rux::OpenStdioFile(path, "re");
    if (!f)
        return false;
    char buf[1024];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // The command name may hold spaces and parentheses; the fields follow the last ')'.
    const char* p = std::strrchr(buf, ')');
    if (!p)
        return false;
    p += 2;
    state = *p;
    // starttime is the 20th field after the name (field 22 of the line).
    for (int field = 0; field < 19 && *p; ++p)
        if (*p == ' ')
            ++field;
    char* end = nullptr;
    start = std::strtoull(p, &end, 10);
    return end != p;
}

struct Identity
{
    pid_t pid = 0;
    uint64_t start = 0;
};

std::atomic<bool> g_identityValid{false};
Identity g_identity;

Identity Self()
{
    // A child forked from this process is another process: it finds its own
    // identity again. Registered once; every hold and release asks here, so
    // the check of a local static (one load) is all they pay.
    static const bool forkHandled = pthread_atfork(nullptr, nullptr, [] { g_identityValid.store(false); }) == 0;
    (void)forkHandled;
    if (!g_identityValid.load(std::memory_order_acquire))
    {
        static std::atomic_flag busy = ATOMIC_FLAG_INIT;
        while (busy.test_and_set(std::memory_order_acquire))
        {}
        if (!g_identityValid.load(std::memory_order_relaxed))
        {
            Identity id;
            id.pid = getpid();
            char state = 0;
            if (!ReadStartTime(id.pid, id.start, state))
                id.start = 0;
            g_identity = id;
            g_identityValid.store(true, std::memory_order_release);
        }
        busy.clear(std::memory_order_release);
    }
    return g_identity;
}

bool IsAlive(const Holder& h)
{
    const Identity self = Self();
    if (h.pid == self.pid)
        return h.start == self.start;
    uint64_t start = 0;
    char state = 0;
    if (!ReadStartTime(h.pid, start, state))
        return false;
    // A zombie has ended: its holds are gone even before its parent reaps it.
    return start == h.start && state != 'Z' && state != 'X';
}

bool IsMe(const Holder& h, const Identity& self)
{
    return h.pid == self.pid && h.start == self.start;
}

} // namespace

struct NamedRWLock::Shared
{
    int32_t readerCount; // shared holds of all processes
    uint32_t magic;
    std::atomic<uint32_t> sequence; // futex word: changes whenever a hold is given back
    uint32_t waiters;
    pthread_mutex_t guard; // robust, process-shared; guards everything here
    Holder writer;         // holds the lock exclusive
    Holder turnstile;      // the writer that holds or waits for the lock
    Holder readers[kMaxReaders];
};
static_assert(offsetof(NamedRWLock::Shared, readerCount) == 0);

namespace
{

using Shared = NamedRWLock::Shared;

void Wake(Shared* s)
{
    s->sequence.fetch_add(1, std::memory_order_acq_rel);
    if (s->waiters > 0)
        Win32::Futex::Wake(&s->sequence, INT_MAX);
}

// Drops the holds of processes that have ended and brings the count in line
// with the record; true when something was dropped.
bool Reap(Shared* s)
{
    bool changed = false;
    auto check = [&](Holder& h) {
        if (h.pid != 0 && !IsAlive(h))
        {
            h = Holder{};
            changed = true;
        }
    };
    check(s->writer);
    check(s->turnstile);
    // Summed wide: the entries are whatever the processes left there.
    int64_t sum = 0;
    for (Holder& r : s->readers)
    {
        check(r);
        sum += r.count;
    }
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
    if (count != s->readerCount)
    {
        s->readerCount = count;
        changed = true;
    }
    if (changed)
        Wake(s);
    return changed;
}

class GuardHold
{
public:
    explicit GuardHold(Shared* s) : m_s(s) { Lock(); }
    ~GuardHold()
    {
        if (m_locked)
            pthread_mutex_unlock(&m_s->guard);
    }
    void Lock()
    {
        int rc = pthread_mutex_lock(&m_s->guard);
        if (rc == EOWNERDEAD)
        {
            // A process died inside the guard: the record may be half
            // changed, so it is checked against the living.
            pthread_mutex_consistent(&m_s->guard);
            Reap(m_s);
        }
        else if (rc != 0)
        {
            throw std::runtime_error("Cross-process lock guard is not usable");
        }
        m_locked = true;
    }
    void Unlock()
    {
        pthread_mutex_unlock(&m_s->guard);
        m_locked = false;
    }

    // Sleeps (guard released) until the lock changes, the deadline passes or
    // the reap slice ends; false once the deadline has passed.
    bool Sleep(int64_t deadline)
    {
        const int64_t now = Win32::Futex::MonotonicNs();
        if (now >= deadline)
            return false;
        int64_t slice = deadline - now;
        if (slice > kReapSliceNs)
            slice = kReapSliceNs;
        ++m_s->waiters;
        const uint32_t seen = m_s->sequence.load(std::memory_order_acquire);
        Unlock();
        Win32::Futex::Wait(&m_s->sequence, seen, slice);
        Lock();
        --m_s->waiters;
        // Look for dead holders once per slice, also while living holders
        // keep waking us, so that churn cannot hide a dead one.
        const int64_t after = Win32::Futex::MonotonicNs();
        if (m_lastReap == 0)
            m_lastReap = now;
        if (after - m_lastReap >= kReapSliceNs)
        {
            Reap(m_s);
            m_lastReap = after;
        }
        return true;
    }

private:
    Shared* m_s;
    bool m_locked = false;
    int64_t m_lastReap = 0;
};

// Lock objects of one name in one process share one mapping of the state, so
// that its guard sits at one address (what thread checkers expect) and the
// process maps it once.
std::shared_ptr<NamedMapping> OpenStateMapping(const std::string& name, const void* init)
{
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<NamedMapping>> open;
    const std::string key = Win32::ObjectPath("map", name);
    std::lock_guard<std::mutex> hold(mutex);
    for (auto it = open.begin(); it != open.end();)
        it = it->second.expired() ? open.erase(it) : std::next(it);
    if (auto existing = open[key].lock())
        return existing;
    auto mapping = std::make_shared<NamedMapping>(name, static_cast<DWORD>(sizeof(NamedRWLock::Shared)), 0, init);
    open[key] = mapping;
    return mapping;
}

int64_t Deadline(DWORD timeout)
{
    return timeout == INFINITE ? INT64_MAX : Win32::Futex::MonotonicNs() + static_cast<int64_t>(timeout) * 1000000;
}

// This process's reader entry where a lock object last found it, or null.
Holder* OwnSlot(Shared* s, int index, const Identity& self)
{
    if (index < 0 || index >= kMaxReaders)
        return nullptr;
    Holder& r = s->readers[index];
    return IsMe(r, self) ? &r : nullptr;
}

// A wait's deadline, read from the clock only once the wait has to sleep: an
// uncontended lock never reads it.
class LazyDeadline
{
public:
    explicit LazyDeadline(DWORD timeout) : m_timeout(timeout) {}
    int64_t Get()
    {
        if (!m_set)
        {
            m_deadline = Deadline(m_timeout);
            m_set = true;
        }
        return m_deadline;
    }

private:
    DWORD m_timeout;
    bool m_set = false;
    int64_t m_deadline = 0;
};

} // namespace

NamedRWLock::NamedRWLock(const std::string& name) : m_name(name)
{
    // The shared record is built in full before anyone can open it.
    std::unique_ptr<uint8_t[]> init(new uint8_t[sizeof(Shared)]());
    auto* s = reinterpret_cast<Shared*>(init.get());
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&s->guard, &attr);
    pthread_mutexattr_destroy(&attr);
    s->magic = kMagic;

    m_mapping = OpenStateMapping(name + "_MEM1", init.get());
    m_shared = static_cast<Shared*>(m_mapping->data());
    if (m_shared->magic != kMagic)
        throw std::runtime_error("Could not create shared memory: " + name + "_MEM1");
}

NamedRWLock::~NamedRWLock() = default;

bool NamedRWLock::LockExclusive(DWORD timeout)
{
    if (m_state != NotHeld)
        return false;
    const Identity self = Self();
    const Holder me{self.pid, 1, self.start};
    GuardHold guard(m_shared);

    // The turnstile: one writer at a time, and readers queue behind it.
    LazyDeadline turnstileDeadline(timeout);
    while (m_shared->turnstile.pid != 0)
        if (!guard.Sleep(turnstileDeadline.Get()))
            return false;
    m_shared->turnstile = me;

    LazyDeadline readersDeadline(timeout);
    while (m_shared->readerCount != 0 || m_shared->writer.pid != 0)
    {
        if (!guard.Sleep(readersDeadline.Get()))
        {
            m_shared->turnstile = Holder{};
            Wake(m_shared);
            return false;
        }
        if (!IsMe(m_shared->turnstile, self))
        {
            // Our turnstile hold was taken from us as dead; cannot happen to
            // a living process, but never leave a stale claim behind.
            return false;
        }
    }
    m_shared->writer = me;
    m_state = HeldExclusive;
    return true;
}

bool NamedRWLock::LockShared(DWORD timeout)
{
    if (m_state != NotHeld)
        return false;
    const Identity self = Self();
    GuardHold guard(m_shared);

    // Pass the turnstile: wait while a writer holds or waits for the lock.
    LazyDeadline turnstileDeadline(timeout);
    while (m_shared->turnstile.pid != 0)
        if (!guard.Sleep(turnstileDeadline.Get()))
            return false;
    // A writer that came after we passed may already hold the lock.
    LazyDeadline writerDeadline(timeout);
    while (m_shared->writer.pid != 0)
        if (!guard.Sleep(writerDeadline.Get()))
            return false;

    // This process's entry: where it was last time, else searched for (one
    // entry per process), else a free one.
    Holder* slot = OwnSlot(m_shared, m_slot, self);
    if (!slot)
    {
        for (Holder& r : m_shared->readers)
        {
            if (IsMe(r, self))
            {
                slot = &r;
                break;
            }
            if (!slot && r.pid == 0)
                slot = &r;
        }
    }
    if (!slot)
    {
        Reap(m_shared);
        for (Holder& r : m_shared->readers)
            if (r.pid == 0)
            {
                slot = &r;
                break;
            }
        // Entries of living processes that hold nothing are only kept so
        // that their next hold finds its entry at once: they can be reused.
        for (Holder& r : m_shared->readers)
            if (!slot && r.count == 0)
            {
                r = Holder{};
                slot = &r;
            }
        if (!slot)
        {
            IpcLogError("NamedRWLock::LockShared: " + m_name + " has more reading processes than it can record");
            return false;
        }
    }
    // A count at its limit is out of line with the record (a process died
    // half way through a change, or wrote there): it is brought back in line
    // before it is counted on, and a hold that still cannot be counted is
    // refused.
    if (slot->pid == 0)
        *slot = Holder{self.pid, 0, self.start};
    if (m_shared->readerCount < 0 || m_shared->readerCount == INT32_MAX || slot->count == UINT32_MAX)
    {
        Reap(m_shared);
        if (m_shared->readerCount == INT32_MAX || slot->count == UINT32_MAX)
        {
            if (slot->count == 0)
                *slot = Holder{};
            IpcLogError("NamedRWLock::LockShared: " + m_name + " has more shared holds than it can count");
            return false;
        }
    }
    ++slot->count;
    ++m_shared->readerCount;
    m_slot = static_cast<int>(slot - m_shared->readers);
    m_state = HeldShared;
    return true;
}

void NamedRWLock::UnlockShared()
{
    if (m_state != HeldShared)
        return;
    const Identity self = Self();
    GuardHold guard(m_shared);
    Holder* slot = OwnSlot(m_shared, m_slot, self);
    if (!slot || slot->count == 0)
    {
        slot = nullptr;
        for (Holder& r : m_shared->readers)
            if (IsMe(r, self) && r.count > 0)
            {
                slot = &r;
                break;
            }
    }
    if (slot)
    {
        // The entry stays with the process, holding nothing, so that its next
        // shared hold finds it without a search; a dead process's entry goes
        // with the next reap.
        --slot->count;
        if (m_shared->readerCount > 0)
            --m_shared->readerCount;
        else
            Reap(m_shared);
    }
    m_state = NotHeld;
    Wake(m_shared);
}

void NamedRWLock::UnlockExclusive()
{
    if (m_state != HeldExclusive)
        return;
    const Identity self = Self();
    GuardHold guard(m_shared);
    if (IsMe(m_shared->writer, self))
        m_shared->writer = Holder{};
    if (IsMe(m_shared->turnstile, self))
        m_shared->turnstile = Holder{};
    m_state = NotHeld;
    Wake(m_shared);
}

int NamedRWLock::GetSharedCount() const
{
    GuardHold guard(m_shared);
    return m_shared->readerCount;
}

bool NamedRWLock::IsWriterQueued() const
{
    GuardHold guard(m_shared);
    return m_shared->turnstile.pid != 0;
}

SharedLockGuard::SharedLockGuard(NamedRWLock& lock, DWORD timeout) : m_lock(lock), m_locked(lock.LockShared(timeout))
{}

SharedLockGuard::~SharedLockGuard()
{
    if (m_locked)
        m_lock.UnlockShared();
}

ExclusiveLockGuard::ExclusiveLockGuard(NamedRWLock& lock, DWORD timeout)
    : m_lock(lock), m_locked(lock.LockExclusive(timeout))
{}

ExclusiveLockGuard::~ExclusiveLockGuard()
{
    if (m_locked)
        m_lock.UnlockExclusive();
}

} // namespace Rux
