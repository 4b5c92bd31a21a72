/*
 * Passes four buffers round between one reading thread and the walk, both going through the slots
 * in the same order. A slot's state is the handover: Run fills a slot only while it is free, Take
 * looks into it only once it is ready, and Release hands it back and wakes the thread. Take must
 * stay on one thread, since m_held and m_consume are plain members.
 */
#include "libraries/database/DbReadAhead.h"
#include "libraries/database/PositionalRead.h"

#include <cerrno>

#include <unistd.h>

CDbReadAhead::CDbReadAhead(int fd, uint64_t first) : m_fd(fd)
{
    for (Slot& s : m_slots)
        s.data.reset(new BYTE[kWindow]);
    m_thread = std::thread([this, first] { Run(first); });
}

CDbReadAhead::~CDbReadAhead()
{
    m_stop.store(true);
    // Changes the count, so that a thread which has read the old value but is not yet asleep does
    // not miss the stop.
    m_freed.fetch_add(1);
    m_freed.notify_all();
    m_thread.join();
}

void CDbReadAhead::Release(Slot& slot)
{
    slot.state.store(kFree, std::memory_order_release);
    m_freed.fetch_add(1, std::memory_order_release);
    m_freed.notify_one();
}

void CDbReadAhead::Run(uint64_t first)
{
    uint64_t next = first;
    for (uint64_t produce = 0; !m_stop.load(std::memory_order_relaxed); ++produce)
    {
        Slot& slot = m_slots[produce % kSlots];
        for (;;)
        {
            // Read before the slot's state: a release after this point changes the count, and the
            // wait returns at once.
            const uint32_t seen = m_freed.load(std::memory_order_acquire);
            if (m_stop.load(std::memory_order_relaxed))
                return;
            if (slot.state.load(std::memory_order_acquire) == kFree)
                break;
            m_freed.wait(seen);
        }
        const uint64_t jump = m_jump.exchange(0);
        if (jump > next + 1)
            next = jump - 1;
        slot.start = next;
        slot.length = PReadUpTo(m_fd, next, slot.data.get(), kWindow);
        slot.state.store(kReady, std::memory_order_release);
        if (slot.length < kWindow)
            return; // the end of the file (or an error, which the walk meets itself)
        next += kWindow - kOverlap;
    }
}

const BYTE* CDbReadAhead::Take(uint64_t pos, size_t n, uint64_t& start, size_t& length)
{
    if (m_held >= 0)
    {
        Release(m_slots[m_held]);
        m_held = -1;
    }
    for (;;)
    {
        Slot& slot = m_slots[m_consume % kSlots];
        if (slot.state.load(std::memory_order_acquire) != kReady)
            break;
        if (slot.start > pos)
            break; // ahead of the walk: kept for later
        // With a window of 262144 bytes at 0, 70000 bytes at 200000 would end at 270000 and do not
        // fit; the next window starts at 196608 and holds them whole.
        if (pos - slot.start + n <= slot.length)
        {
            m_held = int(m_consume % kSlots);
            ++m_consume;
            start = slot.start;
            length = slot.length;
            return slot.data.get();
        }
        // Behind the walk: of no more use.
        Release(slot);
        ++m_consume;
    }
    // The walk reads this window itself; the thread goes on after it.
    m_jump.store(pos + kWindow - kOverlap + 1);
    return nullptr;
}
