#include "platform/suite/KeyHook.h"

#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedObjects.h"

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

void InitRecord(void* bytes, size_t)
{
    auto* r = new (bytes) sKeyHookRecord;
    r->installed = 0;
    r->enabled = 0;
    r->key = static_cast<uint32_t>(kNoHotKey);
    r->processId = 0;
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
    std::mutex lock;
    // Key and process id while no record exists (the document's hot-key
    // commands may store them before anything is installed).
    unsigned long key = kNoHotKey;
    unsigned long processId = 0;
    std::unique_ptr<Rux::Win32::SharedFile> file;
    std::unique_ptr<Rux::Win32::NamedEvent> keyEvent;

    sKeyHookRecord* Record() const { return RecordOf(file.get()); }
};

HookState& Hook()
{
    static HookState state;
    return state;
}

// Stores the press in the record and sets the event, as the hook does.
bool Press(sKeyHookRecord& record, Rux::Win32::NamedEvent* event, unsigned short virtualKey,
           unsigned long focusedProcessId)
{
    if (!record.installed.load() || !record.enabled.load() || !IsHookedKey(virtualKey))
        return false;
    record.key = virtualKey;
    record.processId = static_cast<uint32_t>(focusedProcessId);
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
    }
    catch (const std::exception&)
    {
        h.keyEvent.reset();
    }
    if (sKeyHookRecord* r = h.Record())
    {
        r->key = static_cast<uint32_t>(h.key);
        r->processId = static_cast<uint32_t>(h.processId);
        r->installed = 1;
    }
}

void EnableHook(int on)
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    if (sKeyHookRecord* r = h.Record())
        r->enabled = on != 0 ? 1u : 0u;
}

void RemoveHook()
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    if (sKeyHookRecord* r = h.Record())
    {
        h.key = r->key;
        h.processId = r->processId;
        r->installed = 0;
        r->enabled = 0;
    }
    h.file.reset();
    h.keyEvent.reset();
}

void SetGlobalHotKeyCode(unsigned short virtualKey)
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    h.key = virtualKey;
    if (sKeyHookRecord* r = h.Record())
        r->key = virtualKey;
}

void SetGlobalProcessId(unsigned long processId)
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    h.processId = processId;
    if (sKeyHookRecord* r = h.Record())
        r->processId = static_cast<uint32_t>(processId);
}

unsigned long GetGlobalHotKeyCode()
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    if (const sKeyHookRecord* r = h.Record())
        return r->key.load();
    return h.key;
}

unsigned long GetGlobalProcessId()
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    if (const sKeyHookRecord* r = h.Record())
        return r->processId.load();
    return h.processId;
}

bool IsHookEnabled()
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    const sKeyHookRecord* r = h.Record();
    return r && r->installed.load() && r->enabled.load();
}

bool PressHotKey(unsigned short virtualKey, unsigned long focusedProcessId)
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    sKeyHookRecord* r = h.Record();
    return r && Press(*r, h.keyEvent.get(), virtualKey, focusedProcessId);
}

bool PressHotKeyIn(unsigned long controllerProcessId, unsigned short virtualKey, unsigned long focusedProcessId)
{
    if (controllerProcessId == static_cast<unsigned long>(::getpid()))
        return PressHotKey(virtualKey, focusedProcessId);
    std::unique_ptr<Rux::Win32::SharedFile> file;
    std::unique_ptr<Rux::Win32::NamedEvent> event;
    try
    {
        file = Rux::Win32::SharedFile::OpenExisting(kRecordKind, RecordName(controllerProcessId));
        event = Rux::Win32::NamedEvent::OpenExisting(EventName(controllerProcessId));
    }
    catch (const std::exception&)
    {
        return false;
    }
    sKeyHookRecord* r = RecordOf(file.get());
    return r && event && Press(*r, event.get(), virtualKey, focusedProcessId);
}

} // namespace Rux::Suite
