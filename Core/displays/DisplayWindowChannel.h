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
// Rux::SetWindowFinder. A window handle is the display's process id.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/win32/Process.h"
#include "platform/win32/WindowPlacement.h"

namespace Rux::Win32
{
class SharedFile;
}

namespace dm
{
// Requests queued to a display window.
enum eWindowRequest : int32_t
{
    WREQ_PLACEMENT = 1,     // the controller places the window
    WREQ_OPERATOR_MOVE = 2, // the operator moves, minimises or maximises it
    WREQ_OPERATOR_CLOSE = 3 // the operator closes it
};

struct sWindowRequest
{
    int32_t kind;
    int32_t showCmd;
    RECT rect;
};
static_assert(sizeof(sWindowRequest) == 24);

// The shared record. The display writes the window state under a sequence
// count (odd while writing); requesters append to a ring under a spin lock.
struct sDisplayWindowRecord
{
    static constexpr uint32_t kMagic = 0x4E574452; // "RDWN"
    static constexpr uint32_t kVersion = 1;
    static constexpr int kTitleBytes = 256;
    static constexpr int kRequestSlots = 8;

    uint32_t magic;
    uint32_t version;
    std::atomic<uint32_t> stateSequence;
    int32_t pid;
    int32_t visible;
    int32_t showCmd;
    RECT normal;
    char title[kTitleBytes]; // zero-terminated, cut to fit
    std::atomic<uint32_t> requestLock;
    std::atomic<uint32_t> requestHead; // requests appended so far
    sWindowRequest requests[kRequestSlots];
};
static_assert(std::atomic<uint32_t>::is_always_lock_free);
static_assert(sizeof(std::atomic<uint32_t>) == 4);
static_assert(offsetof(sDisplayWindowRecord, stateSequence) == 8);
static_assert(offsetof(sDisplayWindowRecord, pid) == 12);
static_assert(offsetof(sDisplayWindowRecord, normal) == 24);
static_assert(offsetof(sDisplayWindowRecord, title) == 40);
static_assert(offsetof(sDisplayWindowRecord, requestLock) == 296);
static_assert(offsetof(sDisplayWindowRecord, requests) == 304);
static_assert(sizeof(sDisplayWindowRecord) == 496);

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
    std::vector<Rux::WindowHandle> WindowsOfProcess(pid_t pid) override;
    bool IsWindow(Rux::WindowHandle window) override;
    bool IsWindowVisible(Rux::WindowHandle window) override;
    std::string WindowTitle(Rux::WindowHandle window) override;
    bool GetPlacement(Rux::WindowHandle window, WINDOWPLACEMENT& placement) override;
    bool SetPlacement(Rux::WindowHandle window, const WINDOWPLACEMENT& placement) override;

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
