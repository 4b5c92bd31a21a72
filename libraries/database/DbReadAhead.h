#pragma once
// Reading a database file ahead of a walk through one of its event chains.
// Following a long chain costs about as much in the kernel's copy of each
// window as in the records of that window; a thread of its own per database
// copies the next windows while the walk works through the current one.
//
// The walk never waits for it: when the window it needs is not ready it
// reads that window itself, as it would without read-ahead, and the thread
// jumps to where the walk went. Windows follow each other with an overlap,
// so that a record crossing the end of one lies whole in the next.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/win32/Types.h"

class CDbReadAhead
{
public:
    static constexpr size_t kWindow = size_t(1) << 18;
    static constexpr size_t kOverlap = size_t(1) << 16;
    static constexpr int kSlots = 4;

    // Reads fd from first on, window after window, up to the end of the file.
    CDbReadAhead(int fd, uint64_t first);
    ~CDbReadAhead();
    CDbReadAhead(const CDbReadAhead&) = delete;
    CDbReadAhead& operator=(const CDbReadAhead&) = delete;

    // A window holding the n bytes at pos, with its file position and
    // length; nullptr when none is ready. The window stays the caller's
    // until the next call; the one handed out before goes back to the thread.
    const BYTE* Take(uint64_t pos, size_t n, uint64_t& start, size_t& length);

private:
    enum : int
    {
        kFree = 0,
        kReady = 1
    };
    struct Slot
    {
        std::unique_ptr<BYTE[]> data;
        uint64_t start = 0;
        size_t length = 0;
        std::atomic<int> state{kFree};
    };

    void Run(uint64_t first);
    void Release(Slot& slot);

    const int m_fd;
    Slot m_slots[kSlots];
    // Where the walk read a window itself, plus one (0: nowhere).
    std::atomic<uint64_t> m_jump{0};
    std::atomic<bool> m_stop{false};
    // Counts the slots given back; the thread sleeps on it while all are full.
    std::atomic<uint32_t> m_freed{0};
    // The walk's side: the slot it holds (-1 none) and the next one to take.
    int m_held = -1;
    uint64_t m_consume = 0;
    std::thread m_thread;
};
