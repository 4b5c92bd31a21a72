#include "platform/win32/Futex.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef SYS_futex_waitv
#define SYS_futex_waitv 449
#endif

namespace Rux::Win32::Futex
{
namespace
{

// Layout of struct futex_waitv (kernel 5.16+), spelled out so that the build
// does not depend on the installed kernel headers being new enough.
struct KernelWaitv
{
    uint64_t val;
    uint64_t uaddr;
    uint32_t flags;
    uint32_t reserved;
};
constexpr uint32_t kFutex2Size32 = 0x02;

timespec ToTimespec(int64_t ns)
{
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    return ts;
}

} // namespace

int64_t MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool Wait(const std::atomic<uint32_t>* word, uint32_t expected, int64_t timeoutNs)
{
    timespec ts{};
    timespec* pts = nullptr;
    if (timeoutNs >= 0)
    {
        ts = ToTimespec(timeoutNs);
        pts = &ts;
    }
    long rc = syscall(SYS_futex, reinterpret_cast<const uint32_t*>(word), FUTEX_WAIT, expected, pts, nullptr, 0);
    if (rc == -1 && errno == ETIMEDOUT)
        return false;
    return true;
}

int Wake(const std::atomic<uint32_t>* word, int count)
{
    long rc = syscall(SYS_futex, reinterpret_cast<const uint32_t*>(word), FUTEX_WAKE, count, nullptr, nullptr, 0);
    return rc < 0 ? 0 : static_cast<int>(rc);
}

namespace
{
std::atomic<bool> g_waitvDisabled{false};
}

void DisableWaitv(bool disable)
{
    g_waitvDisabled.store(disable);
}

bool HasWaitv()
{
    if (g_waitvDisabled.load(std::memory_order_relaxed))
        return false;
    static const bool has = [] {
        // An empty vector is refused with EINVAL by a kernel that knows the
        // call and with ENOSYS by one that does not.
        long rc = syscall(SYS_futex_waitv, nullptr, 0, 0, nullptr, CLOCK_MONOTONIC);
        return !(rc == -1 && errno == ENOSYS);
    }();
    return has;
}

int WaitAny(const WaitItem* items, size_t count, int64_t timeoutNs)
{
    if (count == 0)
        return -1;
    for (size_t i = 0; i < count; ++i)
        if (items[i].word->load(std::memory_order_acquire) != items[i].expected)
            return -2;

    const int64_t deadline = timeoutNs >= 0 ? MonotonicNs() + timeoutNs : INT64_MAX;
    if (count == 1)
        return Wait(items[0].word, items[0].expected, timeoutNs) ? 0 : -1;

    if (HasWaitv() && count <= 128)
    {
        KernelWaitv v[128];
        for (size_t i = 0; i < count; ++i)
            v[i] = KernelWaitv{items[i].expected, reinterpret_cast<uintptr_t>(items[i].word), kFutex2Size32, 0};
        timespec abs{};
        timespec* pabs = nullptr;
        if (timeoutNs >= 0)
        {
            abs = ToTimespec(deadline);
            pabs = &abs;
        }
        for (;;)
        {
            long rc = syscall(SYS_futex_waitv, v, static_cast<unsigned>(count), 0, pabs, CLOCK_MONOTONIC);
            if (rc >= 0)
                return static_cast<int>(rc);
            if (errno == ETIMEDOUT)
                return -1;
            if (errno == EAGAIN)
                return -2;
            if (errno != EINTR)
                break; // fall back to polling below
        }
    }

    // Polling fallback: sleep on the first word in short slices and look at
    // the others between slices.
    for (;;)
    {
        for (size_t i = 0; i < count; ++i)
            if (items[i].word->load(std::memory_order_acquire) != items[i].expected)
                return static_cast<int>(i);
        int64_t now = MonotonicNs();
        if (now >= deadline)
            return -1;
        int64_t slice = deadline - now;
        if (slice > 2000000)
            slice = 2000000;
        if (Wait(items[0].word, items[0].expected, slice) &&
            items[0].word->load(std::memory_order_acquire) != items[0].expected)
            return 0;
    }
}

} // namespace Rux::Win32::Futex
