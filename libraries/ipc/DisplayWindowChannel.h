#pragma once
// The display-window channel: how display programs without a windowing
// system show their window to the controller. Each display publishes its one
// top-level window (visible, title, show state, restored rectangle) in a named
// object "DisplayWindow/<pid>" and applies the placements asked there, so the
// worker can find, read and place display windows offscreen exactly as it
// does on a desktop. An operator's moves, minimising and closing arrive
// through the same queue (the test hook below plays the operator).
//
// The controller side is an IWindowFinder; install it with
// Rux::SetWindowFinder. A window handle is the display's process id. The
// shared record is the module protocol's (ModuleProtocol.h).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "libraries/ipc/ModuleProtocol.h"
#include "platform/win32/Process.h"
#include "platform/win32/WindowPlacement.h"

namespace Rux::Win32
{
class SharedFile;
}

namespace dm
{
// A consistent copy of the window state; false when the record is not one
// (wrong magic or version) or a writer kept it busy.
struct DisplayWindowState
{
    int32_t pid = 0;
    bool visible = false;
    int32_t showCmd = 0;
    RECT normal{0, 0, 0, 0};
    std::string title;
};
bool ReadWindowState(const sDisplayWindowRecord& record, DisplayWindowState& state);
// Appends a request; the oldest unread one is lost when the ring is full.
void PushWindowRequest(sDisplayWindowRecord& record, const sWindowRequest& request);

// The display's side: owns its record for the life of the window.
class CDisplayWindowPublisher
{
public:
    CDisplayWindowPublisher(const std::string& title, const RECT& normal, int showCmd);
    ~CDisplayWindowPublisher();
    CDisplayWindowPublisher(const CDisplayWindowPublisher&) = delete;
    CDisplayWindowPublisher& operator=(const CDisplayWindowPublisher&) = delete;

    void Publish(bool visible, int showCmd, const RECT& normal);
    // The next request not yet taken; false when there is none.
    bool TakeRequest(sWindowRequest& request);
    DisplayWindowState State() const;

private:
    std::unique_ptr<Rux::Win32::SharedFile> m_file;
    sDisplayWindowRecord* m_record = nullptr;
    uint32_t m_taken = 0;
};

// The controller's side: finds the windows that display processes publish.
class CDisplayChannelWindowFinder final : public Rux::IWindowFinder
{
public:
    CDisplayChannelWindowFinder();
    // Out of line: the mapped files' type is complete only there.
    ~CDisplayChannelWindowFinder() override;
    std::vector<Rux::WindowHandle> WindowsOfProcess(pid_t pid) override;
    bool IsWindow(Rux::WindowHandle window) override;
    bool IsWindowVisible(Rux::WindowHandle window) override;
    std::string WindowTitle(Rux::WindowHandle window) override;
    bool GetPlacement(Rux::WindowHandle window, WINDOWPLACEMENT& placement) override;
    bool SetPlacement(Rux::WindowHandle window, const WINDOWPLACEMENT& placement) override;
    // A placement request with show command 0 (hide), 5 (show) or 9
    // (restore) on the window's own rectangle.
    bool ShowWindow(Rux::WindowHandle window, int showCmd) override;

private:
    sDisplayWindowRecord* Record(pid_t pid, bool checkAlive);

    std::mutex m_lock;
    std::map<pid_t, std::unique_ptr<Rux::Win32::SharedFile>> m_open;
};

// Test hook: acts on a display's window as its operator would. False when
// the process publishes no window.
bool OperatorMoveWindow(pid_t pid, int showCmd, const RECT& normal);
bool OperatorCloseWindow(pid_t pid);
} // namespace dm
