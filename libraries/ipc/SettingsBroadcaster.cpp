/*
 * Announces a settings change in two ways: it sets a named event and then calls the receivers
 * registered in this process. The message number is computed from the name, so no registry is
 * shared between programs. Both broadcast calls run the receivers on the calling thread and differ
 * only in the posted flag they pass on.
 */
#include "libraries/ipc/SettingsBroadcaster.h"

#include "platform/win32/NamedObjects.h"

#include <algorithm>
#include <cctype>
#include <sched.h>

namespace Rux
{

UINT RegisterWindowMessage(const std::string& name)
{
    // FNV-1a over the upper-cased name: stable across programs and runs.
    uint32_t h = 2166136261u;
    // The unsigned char matters: toupper is undefined for negative values other than EOF.
    for (unsigned char c : name)
    {
        h ^= static_cast<uint32_t>(std::toupper(c));
        h *= 16777619u;
    }
    // The remainder is at most 0x3FFF, so the result ends at 0xFFFF.
    return 0xC000u + (h % 0x4000u);
}

WindowMessageService& WindowMessageService::Instance()
{
    static WindowMessageService service;
    return service;
}

int WindowMessageService::AddReceiver(Receiver receiver)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Tokens count up from 1 and are not reused after a removal.
    const int token = m_next++;
    m_receivers.emplace_back(token, std::make_shared<Receiver>(std::move(receiver)));
    return token;
}

void WindowMessageService::RemoveReceiver(int token)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_receivers.erase(
        std::remove_if(m_receivers.begin(), m_receivers.end(), [token](const auto& r) { return r.first == token; }),
        m_receivers.end());
}

BOOL WindowMessageService::Deliver(UINT message, WPARAM wParam, LPARAM lParam, bool posted)
{
    // The shared pointers keep each receiver alive through the loop below, even if it is removed
    // meanwhile; one removed during a delivery may therefore still be called once.
    std::vector<std::shared_ptr<Receiver>> receivers;
    {
        // Called outside the lock, so that a receiver may remove itself.
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& r : m_receivers)
            receivers.push_back(r.second);
    }
    for (const auto& r : receivers)
        (*r)(message, wParam, lParam, posted);
    return TRUE;
}

BOOL WindowMessageService::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Deliver(message, wParam, lParam, false);
}

BOOL WindowMessageService::Post(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Deliver(message, wParam, lParam, true);
}

} // namespace Rux

CSettingsBroadcaster::CSettingsBroadcaster()
    : m_event(std::make_unique<CIpcEvent>(kEventName)), m_message(Rux::RegisterWindowMessage(kMessageName))
{}

CSettingsBroadcaster::~CSettingsBroadcaster() = default;

BOOL CSettingsBroadcaster::BroadcastAndWait(WPARAM wParam, LPARAM lParam)
{
    // The event first: a listener that wakes on it finds the new settings.
    Rux::Win32::SetEvent(m_event->GetHandle());
    // Offers waiting threads a chance to run before the receivers are called, but does not
    // guarantee that they have.
    sched_yield();
    return Rux::WindowMessageService::Instance().Send(m_message, wParam, lParam);
}

BOOL CSettingsBroadcaster::BroadcastPost(WPARAM wParam, LPARAM lParam)
{
    Rux::Win32::SetEvent(m_event->GetHandle());
    sched_yield();
    return Rux::WindowMessageService::Instance().Post(m_message, wParam, lParam);
}
