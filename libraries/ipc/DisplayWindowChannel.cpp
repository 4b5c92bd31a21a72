/*
 * Lets other processes see and steer a display's window through a shared record named after the
 * display's process id. CDisplayWindowPublisher, in the display, writes the window's state under a
 * sequence counter, and ReadWindowState copies it without a lock. Requests travel the other way
 * through a ring guarded by requestLock: PushWindowRequest adds them for the finder and the two
 * operator functions, and the display collects them with TakeRequest. CDisplayChannelWindowFinder
 * uses the process id itself as the window handle and keeps opened records in a map under its own
 * mutex.
 */
#include "libraries/ipc/DisplayWindowChannel.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <thread>
#include <unistd.h>

#include "platform/win32/NamedObjects.h"

namespace
{
const char* const kChannelKind = "DisplayWindow";

std::string ChannelName(pid_t pid)
{
    return std::to_string(pid);
}

bool RecordLooksValid(const void* bytes, size_t size)
{
    // The size is tested first, because an object smaller than the record must not be read even
    // for its magic number.
    if (size < sizeof(dm::sDisplayWindowRecord))
        return false;
    const auto* r = static_cast<const dm::sDisplayWindowRecord*>(bytes);
    return r->magic == dm::sDisplayWindowRecord::kMagic && r->version == dm::sDisplayWindowRecord::kVersion;
}

class RequestLockGuard
{
public:
    explicit RequestLockGuard(std::atomic<uint32_t>& lock) : m_lock(lock)
    {
        uint32_t expected = 0;
        // Holders do a handful of stores; a peer that died inside leaves the
        // lock taken, so give up on it after a bounded wait rather than hang.
        for (int spins = 0; !m_lock.compare_exchange_weak(expected, 1, std::memory_order_acquire); ++spins)
        {
            // A failed exchange stores the value it found in expected. Left at 1, the next try
            // would exchange 1 for 1 and succeed while another holder is still inside.
            expected = 0;
            if (spins > 100000)
            {
                m_lock.store(0, std::memory_order_release);
                spins = 0;
            }
            // Gives the processor away on every 64th try (spins 63, 127 and so on), so that a
            // holder that was interrupted can run and finish.
            if ((spins & 63) == 63)
                std::this_thread::yield();
        }
    }
    ~RequestLockGuard() { m_lock.store(0, std::memory_order_release); }

private:
    std::atomic<uint32_t>& m_lock;
};

// Opens the object for this one request and keeps nothing open afterwards. True means that the
// request was queued, not that the display has acted on it.
bool PushToProcess(pid_t pid, const dm::sWindowRequest& request)
{
    auto file = Rux::Win32::SharedFile::OpenExisting(kChannelKind, ChannelName(pid));
    if (!file || !RecordLooksValid(file->data(), file->size()))
        return false;
    dm::PushWindowRequest(*static_cast<dm::sDisplayWindowRecord*>(file->data()), request);
    return true;
}
} // namespace

namespace dm
{
// Copies first and checks afterwards: an odd counter means that a write is under way, and a
// counter that changed during the copy means that the copy may mix two states, so both cases try
// again. After 1000 attempts it gives up, so a writer that stopped halfway cannot hang the reader.
// On false, state is left untouched.
bool ReadWindowState(const sDisplayWindowRecord& record, DisplayWindowState& state)
{
    if (record.magic != sDisplayWindowRecord::kMagic || record.version != sDisplayWindowRecord::kVersion)
        return false;
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        const uint32_t before = record.stateSequence.load(std::memory_order_acquire);
        if (before & 1u)
        {
            std::this_thread::yield();
            continue;
        }
        DisplayWindowState copy;
        copy.pid = record.pid;
        copy.visible = record.visible != 0;
        copy.showCmd = record.showCmd;
        copy.normal = record.normal;
        char title[sDisplayWindowRecord::kTitleBytes];
        std::memcpy(title, record.title, sizeof title);
        // Keeps the copying above from being ordered after the second read of the counter; without
        // it a torn copy could pass the comparison.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (record.stateSequence.load(std::memory_order_relaxed) != before)
            continue;
        // The writer may not be trusted to terminate the text.
        copy.title.assign(title, strnlen(title, sizeof title - 1));
        state = std::move(copy);
        return true;
    }
    return false;
}

// requestHead counts all requests ever pushed and is not a slot index; the remainder picks the
// slot. Nothing here waits for the display, so once the ring is full a new request overwrites the
// oldest. The head is raised only after the slot is filled.
void PushWindowRequest(sDisplayWindowRecord& record, const sWindowRequest& request)
{
    RequestLockGuard guard(record.requestLock);
    const uint32_t head = record.requestHead.load(std::memory_order_relaxed);
    record.requests[head % sDisplayWindowRecord::kRequestSlots] = request;
    record.requestHead.store(head + 1, std::memory_order_release);
}

CDisplayWindowPublisher::CDisplayWindowPublisher(const std::string& title, const RECT& normal, int showCmd)
{
    m_file = Rux::Win32::SharedFile::OpenOrCreate(
        kChannelKind, ChannelName(::getpid()), sizeof(sDisplayWindowRecord), [&](void* bytes, size_t) {
            auto* r = new (bytes) sDisplayWindowRecord{};
            r->magic = sDisplayWindowRecord::kMagic;
            r->version = sDisplayWindowRecord::kVersion;
            r->pid = static_cast<int32_t>(::getpid());
            // At most kTitleBytes - 1 bytes are copied into the zeroed record, so a longer title
            // is cut and still ends with a zero.
            const size_t n = std::min(title.size(), static_cast<size_t>(sDisplayWindowRecord::kTitleBytes - 1));
            std::memcpy(r->title, title.data(), n);
        });
    m_record = static_cast<sDisplayWindowRecord*>(m_file->data());
    // An object left by a dead process of the same id is taken over.
    m_record->magic = sDisplayWindowRecord::kMagic;
    m_record->version = sDisplayWindowRecord::kVersion;
    // Starts at the present head, so requests already in a record that is taken over, meant for
    // its former owner, are not delivered to this display.
    m_taken = m_record->requestHead.load(std::memory_order_acquire);
    Publish(true, showCmd, normal);
}

CDisplayWindowPublisher::~CDisplayWindowPublisher()
{
    // The record is marked as not visible on a normal end, so a finder that still has it open sees
    // the window as gone.
    if (m_record)
        Publish(false, m_record->showCmd, m_record->normal);
}

// Writer's half of the protocol in ReadWindowState: with the counter at 4, it is 5 during the
// stores and 6 after them. The release fence keeps the stores from becoming visible before the odd
// value, and the final release store keeps them from appearing after the even one. The counter is
// raised without an exchange, so only one thread at a time may publish.
void CDisplayWindowPublisher::Publish(bool visible, int showCmd, const RECT& normal)
{
    const uint32_t s = m_record->stateSequence.load(std::memory_order_relaxed);
    m_record->stateSequence.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    m_record->pid = static_cast<int32_t>(::getpid());
    m_record->visible = visible ? 1 : 0;
    m_record->showCmd = showCmd;
    m_record->normal = normal;
    m_record->stateSequence.store(s + 2, std::memory_order_release);
}

bool CDisplayWindowPublisher::TakeRequest(sWindowRequest& request)
{
    RequestLockGuard guard(m_record->requestLock);
    const uint32_t head = m_record->requestHead.load(std::memory_order_acquire);
    if (head == m_taken)
        return false;
    // The display fell further behind than the ring holds, and the older slots are overwritten, so
    // it skips to the oldest request still there. With 8 slots, head 20 and m_taken 5, it would go
    // on at 12. The unsigned difference stays right when the counter wraps past its maximum.
    if (head - m_taken > sDisplayWindowRecord::kRequestSlots)
        m_taken = head - sDisplayWindowRecord::kRequestSlots;
    request = m_record->requests[m_taken % sDisplayWindowRecord::kRequestSlots];
    ++m_taken;
    return true;
}

DisplayWindowState CDisplayWindowPublisher::State() const
{
    DisplayWindowState state;
    // The result is ignored: if no steady copy could be made, the caller gets a default
    // DisplayWindowState.
    ReadWindowState(*m_record, state);
    return state;
}

CDisplayChannelWindowFinder::CDisplayChannelWindowFinder() = default;
CDisplayChannelWindowFinder::~CDisplayChannelWindowFinder() = default;

// The caller must hold m_lock, and the pointer is good only while the map entry exists. Signal 0
// delivers nothing and only tests whether the process exists; EPERM also counts as alive, since it
// means that the process is there but may not be signalled.
sDisplayWindowRecord* CDisplayChannelWindowFinder::Record(pid_t pid, bool checkAlive)
{
    auto it = m_open.find(pid);
    if (it != m_open.end())
    {
        // A display that ended (even without clearing its record) has no
        // window any more, and its process id may come back for another
        // one. Looking a window up checks; the calls on a window found in
        // the same pass trust that look-up.
        if (!checkAlive || ::kill(pid, 0) == 0 || errno == EPERM)
            return static_cast<sDisplayWindowRecord*>(it->second->data());
        // Dropping the entry makes the next look-up open the object anew, so a later process with
        // the same id is not read through the old mapping.
        m_open.erase(it);
        return nullptr;
    }
    auto file = Rux::Win32::SharedFile::OpenExisting(kChannelKind, ChannelName(pid));
    if (!file || !RecordLooksValid(file->data(), file->size()))
        return nullptr;
    auto* record = static_cast<sDisplayWindowRecord*>(file->data());
    m_open[pid] = std::move(file);
    return record;
}

std::vector<Rux::WindowHandle> CDisplayChannelWindowFinder::WindowsOfProcess(pid_t pid)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The test for a positive id comes first because kill treats 0 and negative numbers as process
    // groups.
    if (pid <= 0 || !Record(pid, true))
        return {};
    return {static_cast<Rux::WindowHandle>(pid)};
}

bool CDisplayChannelWindowFinder::IsWindow(Rux::WindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return window != 0 && Record(static_cast<pid_t>(window), false) != nullptr;
}

bool CDisplayChannelWindowFinder::IsWindowVisible(Rux::WindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_lock);
    sDisplayWindowRecord* r = window ? Record(static_cast<pid_t>(window), false) : nullptr;
    DisplayWindowState state;
    return r && ReadWindowState(*r, state) && state.visible;
}

std::string CDisplayChannelWindowFinder::WindowTitle(Rux::WindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_lock);
    sDisplayWindowRecord* r = window ? Record(static_cast<pid_t>(window), false) : nullptr;
    DisplayWindowState state;
    return r && ReadWindowState(*r, state) ? state.title : std::string();
}

bool CDisplayChannelWindowFinder::GetPlacement(Rux::WindowHandle window, WINDOWPLACEMENT& placement)
{
    std::lock_guard<std::mutex> lock(m_lock);
    sDisplayWindowRecord* r = window ? Record(static_cast<pid_t>(window), false) : nullptr;
    DisplayWindowState state;
    if (!r || !ReadWindowState(*r, state))
        return false;
    // Only showCmd and the normal rectangle come from the record; the minimized and maximized
    // positions are filled with -1.
    placement = WINDOWPLACEMENT{};
    placement.length = sizeof(WINDOWPLACEMENT);
    placement.showCmd = static_cast<UINT>(state.showCmd);
    placement.ptMinPosition = POINT{-1, -1};
    placement.ptMaxPosition = POINT{-1, -1};
    placement.rcNormalPosition = state.normal;
    return true;
}

bool CDisplayChannelWindowFinder::SetPlacement(Rux::WindowHandle window, const WINDOWPLACEMENT& placement)
{
    std::lock_guard<std::mutex> lock(m_lock);
    sDisplayWindowRecord* r = window ? Record(static_cast<pid_t>(window), false) : nullptr;
    if (!r)
        return false;
    // Only queued: GetPlacement goes on returning the old placement until the display has taken
    // the request and published its new state.
    PushWindowRequest(
        *r, sWindowRequest{WREQ_PLACEMENT, static_cast<int32_t>(placement.showCmd), placement.rcNormalPosition});
    return true;
}

bool CDisplayChannelWindowFinder::ShowWindow(Rux::WindowHandle window, int showCmd)
{
    if (showCmd != 0 && showCmd != 5 && showCmd != 9)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    sDisplayWindowRecord* r = window ? Record(static_cast<pid_t>(window), false) : nullptr;
    DisplayWindowState state;
    if (!r || !ReadWindowState(*r, state))
        return false;
    // A placement request carries a rectangle as well, so the one last published is sent back with
    // the new showCmd. That is why this call, unlike SetPlacement, fails when the state cannot be
    // read.
    PushWindowRequest(*r, sWindowRequest{WREQ_PLACEMENT, showCmd, state.normal});
    return true;
}

// Needs no finder and has a request code of its own, so the display can tell an operator's move
// from a placement set through the finder.
bool OperatorMoveWindow(pid_t pid, int showCmd, const RECT& normal)
{
    return PushToProcess(pid, sWindowRequest{WREQ_OPERATOR_MOVE, showCmd, normal});
}

bool OperatorCloseWindow(pid_t pid)
{
    return PushToProcess(pid, sWindowRequest{WREQ_OPERATOR_CLOSE, 0, {}});
}
} // namespace dm
