#pragma once
// Tells the other programs of the suite that the global settings changed: sets
// the named event their watcher threads wait on, and broadcasts a registered
// message to the top-level windows.
//
// There is no desktop-wide window list here: windows that want the message
// (the GUI of this program) register a receiver with the message service;
// other programs learn of the change through the event.
#include "libraries/ipc/IpcEvent.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Rux
{

// The number of a registered message: the same for every program that
// registers the same name (case-insensitive, as registered names are), in
// the range 0xC000 to 0xFFFF.
UINT RegisterWindowMessage(const std::string& name);

// Top-level receivers of broadcast messages. A receiver must not block: it
// hands the message to its own thread when it is posted.
class WindowMessageService
{
public:
    using Receiver = std::function<void(UINT message, WPARAM wParam, LPARAM lParam, bool posted)>;

    static WindowMessageService& Instance();

    // Returns a token for RemoveReceiver.
    int AddReceiver(Receiver receiver);
    void RemoveReceiver(int token);
    // Delivers to every receiver; TRUE (as a broadcast on the Windows
    // platform reports success when no window is there).
    BOOL Send(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL Post(UINT message, WPARAM wParam, LPARAM lParam);

private:
    BOOL Deliver(UINT message, WPARAM wParam, LPARAM lParam, bool posted);

    std::mutex m_lock;
    int m_next = 1;
    std::vector<std::pair<int, std::shared_ptr<Receiver>>> m_receivers;
};

} // namespace Rux

class CSettingsBroadcaster
{
public:
    static constexpr const char* kEventName = "Console_Global_Settings";
    static constexpr const char* kMessageName = "_RUXMESSAGE_PS";

    CSettingsBroadcaster();
    virtual ~CSettingsBroadcaster();
    CSettingsBroadcaster(const CSettingsBroadcaster&) = delete;
    CSettingsBroadcaster& operator=(const CSettingsBroadcaster&) = delete;

    BOOL BroadcastAndWait(WPARAM wParam, LPARAM lParam);
    BOOL BroadcastPost(WPARAM wParam, LPARAM lParam);

    UINT GetMessage() const { return m_message; }
    HANDLE GetEventHandle() const { return m_event ? m_event->GetHandle() : nullptr; }

private:
    std::unique_ptr<CIpcEvent> m_event;
    UINT m_message = 0;
};
