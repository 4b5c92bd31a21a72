#include "platform/suite/KeyHook.h"

#include "platform/win32/NamedEvent.h"

#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

namespace Rux::Suite {

namespace {

struct HookState {
    std::mutex lock;
    bool installed = false;
    bool enabled = false;
    unsigned long key = kNoHotKey;
    unsigned long processId = 0;
    std::unique_ptr<Rux::Win32::NamedEvent> keyEvent;
};

HookState& Hook()
{
    static HookState state;
    return state;
}

} // namespace

void InstallHook(const char* name)
{
    (void)name;
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    h.installed = true;
    try {
        h.keyEvent = std::make_unique<Rux::Win32::NamedEvent>("EVT_KEY_" + std::to_string(::getpid()), true, false);
    } catch (const std::exception&) {
        h.keyEvent.reset();
    }
}

void EnableHook(int on)
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    h.enabled = on != 0;
}

void RemoveHook()
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    h.installed = false;
    h.enabled = false;
    h.keyEvent.reset();
}

void SetGlobalHotKeyCode(unsigned short virtualKey)
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    h.key = virtualKey;
}

void SetGlobalProcessId(unsigned long processId)
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    h.processId = processId;
}

unsigned long GetGlobalHotKeyCode()
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    return h.key;
}

unsigned long GetGlobalProcessId()
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    return h.processId;
}

bool PressHotKey(unsigned short virtualKey, unsigned long focusedProcessId)
{
    HookState& h = Hook();
    std::lock_guard<std::mutex> g(h.lock);
    if (!h.installed || !h.enabled || (virtualKey != kHotKeyManualFix && virtualKey != kHotKeyManOverBoard))
        return false;
    h.key = virtualKey;
    h.processId = focusedProcessId;
    if (h.keyEvent)
        h.keyEvent->Set();
    return true;
}

} // namespace Rux::Suite
