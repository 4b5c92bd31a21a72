#include "platform/suite/KeyHook.h"

#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedMutex.h"
#include "platform/win32/NamedObjects.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unistd.h>

namespace Rux::Suite
{

namespace
{

constexpr const char* kRecordKind = "khk";

std::string RecordName(unsigned long processId)
{
    return "KEYHOOK_" + std::to_string(processId);
}

std::string EventName(unsigned long processId)
{
    return "EVT_KEY_" + std::to_string(processId);
}

constexpr const char* kAnswerKind = "kha";

// Held by the thread that installed the hook until it is removed (or that
// thread, with its process, ends): a presser tells from it that the
// controller still takes keys.
std::string HolderName(unsigned long processId)
{
    return "KEYHOOK_LOCK_" + std::to_string(processId);
}
// The kind of object a named mutex lives in.
constexpr const char* kMutexKind = "mux";

std::string AnswerName(unsigned long processId)
{
    return "KEYANSWER_" + std::to_string(processId);
}

void InitRecord(void* bytes, size_t)
{
    auto* r = new (bytes) sKeyHookRecord;
    r->installed = 0;
    r->enabled = 0;
    r->key = static_cast<uint32_t>(kNoHotKey);
    r->processId = 0;
    r->head = 0;
    r->tail = 0;
    for (uint32_t i = 0; i < kKeyHookSlots; ++i)
        r->ring[i].sequence = i;
}

// Stores a press at the end of the ring; false when it is full. Writers of
// this and other processes claim a position by the tail and publish the
// press by the slot's sequence, so the taker never reads a half-written one.
bool Store(sKeyHookRecord& r, uint32_t key, uint32_t processId, uint32_t* ticket = nullptr)
{
    uint32_t pos = r.tail.load(std::memory_order_relaxed);
    for (;;)
    {
        sKeyHookSlot& slot = r.ring[pos % kKeyHookSlots];
        const auto lag = static_cast<int32_t>(slot.sequence.load(std::memory_order_acquire) - pos);
        if (lag == 0)
        {
            if (r.tail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
            {
                slot.key.store(key, std::memory_order_relaxed);
                slot.processId.store(processId, std::memory_order_relaxed);
                slot.sequence.store(pos + 1, std::memory_order_release);
                if (ticket)
                    *ticket = pos;
                return true;
            }
        }
        else if (lag < 0)
            return false; // the slot still holds a press kKeyHookSlots back
        else
            pos = r.tail.load(std::memory_order_relaxed);
    }
}

// Takes the oldest press stored; false when none is (or the oldest is still
// being written: its writer sets the key event once it is in).
bool Take(sKeyHookRecord& r, uint32_t& key, uint32_t& processId, uint32_t* ticket = nullptr)
{
    uint32_t pos = r.head.load(std::memory_order_relaxed);
    for (;;)
    {
        sKeyHookSlot& slot = r.ring[pos % kKeyHookSlots];
        const auto lag = static_cast<int32_t>(slot.sequence.load(std::memory_order_acquire) - (pos + 1));
        if (lag == 0)
        {
            if (r.head.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
            {
                key = slot.key.load(std::memory_order_relaxed);
                processId = slot.processId.load(std::memory_order_relaxed);
                slot.sequence.store(pos + kKeyHookSlots, std::memory_order_release);
                if (ticket)
                    *ticket = pos;
                return true;
            }
        }
        else if (lag < 0)
            return false;
        else
            pos = r.head.load(std::memory_order_relaxed);
    }
}

bool Waiting(const sKeyHookRecord& r)
{
    return r.tail.load() != r.head.load();
}

// Moves the waiting presses and the press in hand from one record to another
// (the process's own record and the shared one, as the hook comes and goes).
void MovePresses(sKeyHookRecord& from, sKeyHookRecord& to)
{
    uint32_t key = 0, processId = 0;
    while (Take(from, key, processId))
        Store(to, key, processId);
    to.key = from.key.load();
    to.processId = from.processId.load();
}

// The record as another process finds it; null when it is missing or of
// another size (nothing of ours).
sKeyHookRecord* RecordOf(Rux::Win32::SharedFile* file)
{
    if (!file || file->size() < sizeof(sKeyHookRecord))
        return nullptr;
    return static_cast<sKeyHookRecord*>(file->data());
}

struct HookState
{
    HookState() { InitRecord(&local, sizeof local); }

    std::mutex lock;
    // The presses while no shared record exists (the document's hot-key
    // commands may store them before anything is installed).
    sKeyHookRecord local;
    // The process id the program's own presses carry.
    unsigned long ownPressProcessId = static_cast<unsigned long>(::getpid());
    std::unique_ptr<Rux::Win32::SharedFile> file;
    std::unique_ptr<Rux::Win32::NamedEvent> keyEvent;
    // What became of the presses taken from the shared record.
    std::unique_ptr<Rux::Win32::SharedFile> answers;
    // Kept while the process lives, so that its name stays (unheld once the
    // hook is removed); taken while the hook is installed.
    std::unique_ptr<Rux::Win32::NamedMutex> holder;
    bool holding = false;
    uint32_t ticketInHand = 0;
    bool inHandShared = false;

    sKeyHookRecord* Shared() const { return RecordOf(file.get()); }
    sKeyHookRecord& Record()
    {
        sKeyHookRecord* shared = Shared();
        return shared ? *shared : local;
    }
};

HookState& Hook()
{
    static HookState state;
    return state;
}

bool Refuse(std::string* refusal, const std::string& why)
{
    if (refusal)
        *refusal = why;
    return false;
}

// Stores the press in the record and sets the event, as the hook does.
bool Press(sKeyHookRecord& record, Rux::Win32::NamedEvent* event, unsigned short virtualKey,
           unsigned long focusedProcessId, std::string* refusal, uint32_t* ticket = nullptr)
{
    if (!record.installed.load() || !record.enabled.load())
        return Refuse(refusal, "the hot-key hook is not installed and enabled");
    if (!IsHookedKey(virtualKey))
        return Refuse(refusal, "key " + std::to_string(virtualKey) + " is not a hot key");
    if (!Store(record, virtualKey, static_cast<uint32_t>(focusedProcessId), ticket))
        return Refuse(refusal, std::to_string(kKeyHookSlots) + " hot-key presses already wait for the controller");
    if (event)
        event->Set();
    return true;
}

} // namespace

bool IsHookedKey(unsigned short virtualKey)
{
    switch (virtualKey)
    {
    case 0x21: // Page Up
    case 0x22: // Page Down
    case 0x2C: // Print Screen
    case 0x31:
    case 0x32:
    case 0x33:
    case 0x34:
    case 0x35:
    case 0x36:
    case 0x37: // Ctrl + 1 .. 7
    case 0x72: // F3
    case 0x73: // F4
    case 0x76: // F7
    case kHotKeyManOverBoard:
    case kHotKeyManualFix:
    case 0x7A: // F11
    case 0x7B: // F12
        return true;
    default: return false;
    }
}

void InstallHook(const char* name)
{
    (void)name;
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    const unsigned long self = static_cast<unsigned long>(::getpid());
    try
    {
        if (!h.file)
            h.file =
                Rux::Win32::SharedFile::OpenOrCreate(kRecordKind, RecordName(self), sizeof(sKeyHookRecord), InitRecord);
        h.keyEvent = std::make_unique<Rux::Win32::NamedEvent>(EventName(self), true, false);
        if (!h.answers)
            h.answers =
                Rux::Win32::SharedFile::OpenOrCreate(kAnswerKind, AnswerName(self), sizeof(sHotKeyAnswerRecord));
    }
    catch (const std::exception&)
    {
        h.keyEvent.reset();
    }
    try
    {
        if (!h.holding)
        {
            // Made anew (before the one it replaces goes, so that its name
            // stays) in the folder of named objects as it stands now.
            h.holder = std::make_unique<Rux::Win32::NamedMutex>(HolderName(self), false);
            // A presser looking at it holds it for a moment only.
            const DWORD taken = h.holder->Lock(1000);
            h.holding = taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED_0;
        }
    }
    catch (const std::exception&)
    {
        h.holding = false;
    }
    if (sKeyHookRecord* r = h.Shared())
    {
        MovePresses(h.local, *r);
        r->installed = 1;
    }
}

void EnableHook(int on)
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    if (sKeyHookRecord* r = h.Shared())
        r->enabled = on != 0 ? 1u : 0u;
}

void RemoveHook()
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    if (sKeyHookRecord* r = h.Shared())
    {
        r->installed = 0;
        r->enabled = 0;
        MovePresses(*r, h.local);
    }
    h.file.reset();
    h.keyEvent.reset();
    h.answers.reset();
    // Given back by the thread that took it; removed from another thread,
    // it stays held until that thread ends (or takes it again).
    if (h.holding)
        h.holder->Release();
    h.holding = false;
}

bool SetGlobalHotKeyCode(unsigned short virtualKey)
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    return Store(h.Record(), virtualKey, static_cast<uint32_t>(h.ownPressProcessId));
}

void SetGlobalProcessId(unsigned long processId)
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    h.ownPressProcessId = processId;
}

unsigned long GetGlobalHotKeyCode()
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    return h.Record().key.load();
}

unsigned long GetGlobalProcessId()
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    return h.Record().processId.load();
}

bool TakeGlobalHotKey()
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    sKeyHookRecord& r = h.Record();
    uint32_t key = static_cast<uint32_t>(kNoHotKey), processId = 0;
    h.inHandShared = &r != &h.local;
    if (!Take(r, key, processId, &h.ticketInHand))
    {
        key = static_cast<uint32_t>(kNoHotKey);
        processId = 0;
    }
    r.key = key;
    r.processId = processId;
    return Waiting(r);
}

bool IsHookEnabled()
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    const sKeyHookRecord* r = h.Shared();
    return r && r->installed.load() && r->enabled.load();
}

bool PressHotKey(unsigned short virtualKey, unsigned long focusedProcessId, std::string* refusal)
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    sKeyHookRecord* r = h.Shared();
    if (!r)
        return Refuse(refusal, "the hot-key hook is not installed");
    return Press(*r, h.keyEvent.get(), virtualKey, focusedProcessId, refusal);
}

bool PressHotKeyIn(unsigned long controllerProcessId, unsigned short virtualKey, unsigned long focusedProcessId,
                   std::string* refusal, uint32_t* ticket)
{
    if (controllerProcessId == static_cast<unsigned long>(::getpid()))
    {
        HookState& h = Hook();
        std::lock_guard<std::mutex> g(h.lock);
        sKeyHookRecord* r = h.Shared();
        if (!r)
            return Refuse(refusal, "the hot-key hook is not installed");
        return Press(*r, h.keyEvent.get(), virtualKey, focusedProcessId, refusal, ticket);
    }
    std::unique_ptr<Rux::Win32::SharedFile> file;
    std::unique_ptr<Rux::Win32::NamedEvent> event;
    try
    {
        file = Rux::Win32::SharedFile::OpenExisting(kRecordKind, RecordName(controllerProcessId));
        event = Rux::Win32::NamedEvent::OpenExisting(EventName(controllerProcessId));
    }
    catch (const std::exception&)
    {
        file.reset();
    }
    sKeyHookRecord* r = RecordOf(file.get());
    if (!r || !event)
        return Refuse(refusal, "process " + std::to_string(controllerProcessId) + " has no hot-key hook installed");
    return Press(*r, event.get(), virtualKey, focusedProcessId, refusal, ticket);
}

std::optional<bool> HookHolderRuns(unsigned long controllerProcessId)
{
    if (controllerProcessId == static_cast<unsigned long>(::getpid()))
    {
        HookState& h = Hook();
        std::lock_guard<std::mutex> g(h.lock);
        return h.Shared() != nullptr;
    }
    // A controller that never made the lock is not told ended by its absence.
    if (!Rux::Win32::SharedFile::OpenExisting(kMutexKind, HolderName(controllerProcessId)))
        return std::nullopt;
    try
    {
        Rux::Win32::NamedMutex holder(HolderName(controllerProcessId), false);
        const DWORD r = holder.Lock(0);
        if (r == WAIT_TIMEOUT)
            return true;
        if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED_0)
        {
            holder.Release();
            return false;
        }
    }
    catch (const std::exception&)
    {}
    return std::nullopt;
}

std::optional<uint32_t> GetGlobalHotKeyTicket()
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    if (!h.inHandShared || h.Record().key.load() == kNoHotKey)
        return std::nullopt;
    return h.ticketInHand;
}

void AnswerHotKey(uint32_t ticket, eHotKeyAnswer state, const std::string& text)
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    if (!h.answers || h.answers->size() < sizeof(sHotKeyAnswerRecord))
        return;
    auto* record = static_cast<sHotKeyAnswerRecord*>(h.answers->data());
    sHotKeyAnswerSlot& slot = record->answer[ticket % kHotKeyAnswerSlots];
    // Readers see the stamp of a slot that is being written as 0 and read
    // again.
    slot.stamp.store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    slot.state = static_cast<int32_t>(state);
    const size_t length = std::min(text.size(), sizeof slot.text - 1);
    std::memcpy(slot.text, text.data(), length);
    slot.text[length] = '\0';
    slot.stamp.store(ticket + 1, std::memory_order_release);
}

struct CHotKeyAnswers::sView
{
    std::unique_ptr<Rux::Win32::SharedFile> file;
};

CHotKeyAnswers::CHotKeyAnswers(std::unique_ptr<sView> view) : m_view(std::move(view))
{}
CHotKeyAnswers::~CHotKeyAnswers() = default;

std::unique_ptr<CHotKeyAnswers> CHotKeyAnswers::Open(unsigned long controllerProcessId)
{
    auto view = std::make_unique<sView>();
    try
    {
        view->file = Rux::Win32::SharedFile::OpenExisting(kAnswerKind, AnswerName(controllerProcessId));
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
    if (!view->file || view->file->size() < sizeof(sHotKeyAnswerRecord))
        return nullptr;
    return std::unique_ptr<CHotKeyAnswers>(new CHotKeyAnswers(std::move(view)));
}

std::optional<sHotKeyAnswer> CHotKeyAnswers::Read(uint32_t ticket) const
{
    const auto* record = static_cast<const sHotKeyAnswerRecord*>(m_view->file->data());
    const sHotKeyAnswerSlot& slot = record->answer[ticket % kHotKeyAnswerSlots];
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const uint32_t before = slot.stamp.load(std::memory_order_acquire);
        if (before == 0)
            continue; // being written
        sHotKeyAnswer answer;
        const int32_t state = slot.state;
        char text[sizeof slot.text];
        std::memcpy(text, slot.text, sizeof text);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.stamp.load(std::memory_order_relaxed) != before)
            continue;
        if (before != ticket + 1)
        {
            // Not yet answered, or answered and taken over by a later press.
            if (static_cast<int32_t>(before - (ticket + 1)) < 0)
                return std::nullopt;
            return sHotKeyAnswer{eHotKeyAnswer::NotDone,
                                 "its answer was overwritten by the answers to later presses before it was read"};
        }
        text[sizeof text - 1] = '\0';
        answer.state = static_cast<eHotKeyAnswer>(state);
        answer.text = text;
        return answer;
    }
    return std::nullopt;
}

} // namespace Rux::Suite
