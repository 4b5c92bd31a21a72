#pragma once
// Thin wrappers over the futex system calls on words in shared memory (no
// private flag: the words live in files mapped by several processes).
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Rux::Win32::Futex
{

// Sentinel time-out meaning "wait without limit".
inline constexpr int64_t kInfinite = -1;

// Waits while *word == expected, at most timeoutNs nanoseconds (kInfinite: no
// limit). Returns true when woken or the value differed, false on time-out.
bool Wait(const std::atomic<uint32_t>* word, uint32_t expected, int64_t timeoutNs);

// Wakes up to count waiters on the word; returns how many were woken.
int Wake(const std::atomic<uint32_t>* word, int count);

// One entry of a wait on several words: sleep while *word == expected.
struct WaitItem
{
    const std::atomic<uint32_t>* word;
    uint32_t expected;
};

// Whether the vectored wait (futex_waitv) is used: the running kernel offers
// it and it has not been switched off (tests run the polling path that older
// kernels get).
bool HasWaitv();
void DisableWaitv(bool disable);

// Sleeps until any of the words changes from its expected value or is woken.
// Returns the index of the word that woke us (possibly spuriously), -1 on
// time-out, -2 when some value already differed. Without futex_waitv it
// polls in short slices, so the result may be -2 for an already changed word.
int WaitAny(const WaitItem* items, size_t count, int64_t timeoutNs);

// Monotonic clock in nanoseconds (the clock of every time-out here).
int64_t MonotonicNs();

} // namespace Rux::Win32::Futex
