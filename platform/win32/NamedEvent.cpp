/*
 * Keeps an event's state in four 32-bit words inside a SharedFile mapping, so that every process
 * that maps the object sees the same futex word. Construction first creates or opens the mapping
 * and then passes it through CheckedState, which must accept the bytes before m_state is used. Set
 * stores 1 and wakes sleepers, TryAcquire looks at the 1 or takes it, and Sleep blocks only while
 * the word is 0; the wait loops of KernelObject alternate these last two. The handle functions at
 * the end turn exceptions into null.
 */
#include "platform/win32/NamedEvent.h"

#include "platform/win32/Futex.h"

#include <climits>
#include <new>
#include <stdexcept>

namespace Rux::Win32
{

// Shared layout of an event object.
struct NamedEvent::State
{
    std::atomic<uint32_t> signalled; // futex word: 0 not set, 1 set
    uint32_t manualReset;
    uint32_t magic;
    uint32_t reserved;
};

namespace
{
constexpr const char* kKind = "evt";
constexpr uint32_t kMagic = 0x45565431; // "EVT1"
static_assert(sizeof(NamedEvent::State) == 16);
static_assert(std::atomic<uint32_t>::is_always_lock_free);

NamedEvent::State* CheckedState(SharedFile& file)
{
    // The size is tested before magic is read, since a mapping shorter than State may end before
    // that field.
    if (file.size() < sizeof(NamedEvent::State))
        throw std::runtime_error("Named event " + file.path() + " is too small");
    auto* state = static_cast<NamedEvent::State*>(file.data());
    if (state->magic != kMagic)
        throw std::runtime_error("Named object " + file.path() + " is not an event");
    return state;
}
} // namespace

NamedEvent::NamedEvent(const std::string& name, bool manualReset, bool initialState) : m_name(name)
{
    // The lambda runs before a new file is linked to its name, so no other process can map a
    // half-filled State.
    m_file = SharedFile::OpenOrCreate(kKind, name, sizeof(State), [&](void* bytes, size_t) {
        auto* s = new (bytes) State;
        s->signalled.store(initialState ? 1 : 0);
        s->manualReset = manualReset ? 1 : 0;
        s->magic = kMagic;
        s->reserved = 0;
    });
    m_state = CheckedState(*m_file);
}

NamedEvent::NamedEvent(std::unique_ptr<SharedFile> file, std::string name)
    : m_file(std::move(file)), m_name(std::move(name))
{
    m_state = CheckedState(*m_file);
}

std::unique_ptr<NamedEvent> NamedEvent::OpenExisting(const std::string& name)
{
    auto file = SharedFile::OpenExisting(kKind, name);
    if (!file)
        return nullptr;
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    return std::unique_ptr<NamedEvent>(new NamedEvent(std::move(file), name));
}

bool NamedEvent::Set()
{
    // Only the change from not set to set can have sleepers to wake; all are
    // woken, and for an auto-reset event the first to take it wins.
    if (m_state->signalled.exchange(1, std::memory_order_acq_rel) == 0)
        Futex::Wake(&m_state->signalled, INT_MAX);
    return true;
}

bool NamedEvent::Reset()
{
    m_state->signalled.store(0, std::memory_order_release);
    return true;
}

bool NamedEvent::IsSet() const
{
    return m_state->signalled.load(std::memory_order_acquire) != 0;
}

bool NamedEvent::IsManualReset() const
{
    return m_state->manualReset != 0;
}

DWORD NamedEvent::TryAcquire()
{
    if (m_state->manualReset)
        return IsSet() ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    // Taking the event is one atomic step from 1 to 0. With two woken waiters, the first swaps and
    // gets WAIT_OBJECT_0; the second finds 0, gets WAIT_TIMEOUT and goes back to sleep in its wait
    // loop.
    uint32_t expected = 1;
    return m_state->signalled.compare_exchange_strong(expected, 0, std::memory_order_acq_rel) ? WAIT_OBJECT_0
                                                                                              : WAIT_TIMEOUT;
}

bool NamedEvent::Sleep(int64_t timeoutNs)
{
    // The futex compares the word with 0 before sleeping, so a Set that falls between a failed
    // TryAcquire and this call is not missed.
    return Futex::Wait(&m_state->signalled, 0, timeoutNs);
}

const std::atomic<uint32_t>* NamedEvent::WaitWord(uint32_t& notSignalledValue) const
{
    notSignalledValue = 0;
    return &m_state->signalled;
}

HANDLE CreateEvent(const char* name, BOOL manualReset, BOOL initialState)
{
    try
    {
        return new NamedEvent(name ? name : "", manualReset != FALSE, initialState != FALSE);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

HANDLE OpenEvent(const char* name)
{
    try
    {
        return NamedEvent::OpenExisting(name ? name : "").release();
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

BOOL SetEvent(HANDLE event)
{
    // The cast gives null both for a null handle and for another kind of object, such as a mutex.
    auto* e = dynamic_cast<NamedEvent*>(event);
    return e && e->Set() ? TRUE : FALSE;
}

BOOL ResetEvent(HANDLE event)
{
    auto* e = dynamic_cast<NamedEvent*>(event);
    return e && e->Reset() ? TRUE : FALSE;
}

} // namespace Rux::Win32
