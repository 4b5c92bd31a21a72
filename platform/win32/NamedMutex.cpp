/*
 * Places a pthread mutex in a shared mapping and translates the C library's return codes into wait
 * results. Lock, TryAcquire and Wait all pass through Result, which repairs a mutex whose owner
 * died, and Counted, which adds the hold to m_owned; Release subtracts it again. The destructor
 * reads that count to decide whether the mapping must outlast the object. Within one process,
 * objects of the same name share one SharedFile and so one mutex at one address.
 */
#include "platform/win32/NamedMutex.h"
#include "platform/win32/Sanitizers.h"

#include <cerrno>
#include <ctime>
#include <pthread.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace Rux::Win32
{

struct NamedMutex::State
{
    pthread_mutex_t mutex;
    uint32_t magic;
};

namespace
{
constexpr const char* kMutexKind = "mux";
constexpr uint32_t kMutexMagic = 0x4D555831; // "MUX1"

DWORD Result(int rc, pthread_mutex_t* m)
{
    if (rc == 0)
        return WAIT_OBJECT_0;
    if (rc == EOWNERDEAD)
    {
        // EOWNERDEAD means that the caller now holds the lock. It must be marked consistent before
        // it is unlocked, or the mutex becomes unusable for everyone.
        pthread_mutex_consistent(m);
        return WAIT_ABANDONED_0;
    }
    return rc == ETIMEDOUT || rc == EBUSY ? WAIT_TIMEOUT : WAIT_FAILED;
}
} // namespace

NamedMutex::NamedMutex(const std::string& name, bool initialOwner)
{
    m_file = SharedFile::OpenOrCreateInProcess(
        kMutexKind, name, sizeof(State),
        [](void* bytes, size_t) {
            auto* s = static_cast<State*>(bytes);
            pthread_mutexattr_t attr;
            pthread_mutexattr_init(&attr);
            pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
            // Robust makes the death of an owner show up as EOWNERDEAD at the next lock instead of
            // blocking the takers forever.
            pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
            // The owning thread may lock again without blocking itself, but each hold needs its
            // own Release.
            pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
            int rc = pthread_mutex_init(&s->mutex, &attr);
            pthread_mutexattr_destroy(&attr);
            if (rc != 0)
                throw std::runtime_error("Could not initialise a named mutex");
            s->magic = kMutexMagic;
        },
        m_existed);
    if (m_file->size() < sizeof(State) || static_cast<State*>(m_file->data())->magic != kMutexMagic)
        throw std::runtime_error("Named object " + m_file->path() + " is not a mutex");
    m_state = static_cast<State*>(m_file->data());
    // A mutex that already existed is not taken, even with initialOwner; the caller learns this
    // from Existed() and has to call Lock.
    if (initialOwner && !m_existed)
        Lock(INFINITE);
}

NamedMutex::~NamedMutex()
{
    // Two nested locks and one Release leave the count at 1, so the bytes stay mapped.
    if (m_owned.load() > 0)
        m_file->KeepMapped();
}

DWORD NamedMutex::Counted(DWORD result)
{
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0)
        ++m_owned;
    return result;
}

DWORD NamedMutex::Lock(DWORD milliseconds)
{
    return Wait(TimeoutNs(milliseconds));
}

bool NamedMutex::Release()
{
    // Only the owning thread may give a mutex back; asking the C library to
    // unlock another thread's mutex is not allowed.
    if (m_state->mutex.__data.__owner != static_cast<int>(gettid()))
        return false;
    if (pthread_mutex_unlock(&m_state->mutex) != 0)
        return false;
    --m_owned;
    return true;
}

DWORD NamedMutex::TryAcquire()
{
    return Counted(Result(pthread_mutex_trylock(&m_state->mutex), &m_state->mutex));
}

bool NamedMutex::Sleep(int64_t timeoutNs)
{
    // A mutex has no word to sleep on from outside; callers that wait on
    // several objects look at it again after a short pause.
    int64_t ns = timeoutNs < 0 || timeoutNs > 1000000 ? 1000000 : timeoutNs;
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
    return true;
}

// Replaces the default loop of TryAcquire and Sleep, because the C library can block on the mutex
// itself.
DWORD NamedMutex::Wait(int64_t timeoutNs)
{
    if (timeoutNs < 0)
        return Counted(Result(pthread_mutex_lock(&m_state->mutex), &m_state->mutex));
    if (timeoutNs == 0)
        return TryAcquire();
#if RUX_THREAD_SANITIZER
    // The thread sanitizer follows timedlock but not clocklock.
    constexpr clockid_t kClock = CLOCK_REALTIME;
#else
    // A monotonic deadline is not moved when the wall clock is set.
    constexpr clockid_t kClock = CLOCK_MONOTONIC;
#endif
    timespec ts{};
    clock_gettime(kClock, &ts);
    // The lock call wants an absolute time with tv_nsec below one second, so the nanoseconds are
    // carried. At 10 s and 700000000 ns, a wait of 1500 ms gives ns = 1200000000, hence tv_sec =
    // 10 + 1 + 1 = 12 and tv_nsec = 200000000.
    int64_t ns = ts.tv_nsec + timeoutNs % 1000000000;
    ts.tv_sec += static_cast<time_t>(timeoutNs / 1000000000 + ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
#if RUX_THREAD_SANITIZER
    return Counted(Result(pthread_mutex_timedlock(&m_state->mutex, &ts), &m_state->mutex));
#else
    return Counted(Result(pthread_mutex_clocklock(&m_state->mutex, kClock, &ts), &m_state->mutex));
#endif
}

HANDLE CreateMutex(const char* name, BOOL initialOwner)
{
    try
    {
        return new NamedMutex(name ? name : "", initialOwner != FALSE);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

BOOL ReleaseMutex(HANDLE mutex)
{
    auto* m = dynamic_cast<NamedMutex*>(mutex);
    return m && m->Release() ? TRUE : FALSE;
}

} // namespace Rux::Win32
