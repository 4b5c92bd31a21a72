#pragma once
// The hot-key hook: while it is installed and enabled, a press of one of the
// operator's hot keys (F9 manual fix, F8 man over board, the recording and
// line keys, the set-up page keys) stores the key code and the process id of
// the window that had the focus, and sets the controller's key event
// "EVT_KEY_%d" (%d the process that installed the hook).
//
// Linux has no process-wide keyboard hook for a normal program. The hook's
// state therefore lives in a small shared record "KEYHOOK_%d" of the
// controller (in the user's private object folder), so that the program's own
// windows (PressHotKey) and other programs of the user (PressHotKeyIn, e.g.
// a desktop shortcut or the test tool) can hand a key press over with the
// effect a hooked key press has.
#include <atomic>
#include <cstdint>

namespace Rux::Suite
{

inline constexpr unsigned short kHotKeyManualFix = 120;    // F9
inline constexpr unsigned short kHotKeyManOverBoard = 119; // F8
inline constexpr unsigned long kNoHotKey = 0x5F;

// The shared record of the hook, one per controller process.
struct sKeyHookRecord
{
    std::atomic<uint32_t> installed;
    std::atomic<uint32_t> enabled;
    std::atomic<uint32_t> key;       // virtual-key code, kNoHotKey for none
    std::atomic<uint32_t> processId; // of the focused window at the press
};
static_assert(sizeof(sKeyHookRecord) == 16);
static_assert(std::atomic<uint32_t>::is_always_lock_free);

void InstallHook(const char* name);
void EnableHook(int on);
void RemoveHook();
void SetGlobalHotKeyCode(unsigned short virtualKey);
void SetGlobalProcessId(unsigned long processId);
unsigned long GetGlobalHotKeyCode();
unsigned long GetGlobalProcessId();

// True for the keys the hook watches.
bool IsHookedKey(unsigned short virtualKey);

// True while this process's hook is installed and enabled (a press is then
// taken).
bool IsHookEnabled();

// A hot-key press seen by one of the program's windows. True when the hook
// took it (installed, enabled and one of the hot keys).
bool PressHotKey(unsigned short virtualKey, unsigned long focusedProcessId);

// The same press handed to the hook of another controller process (by its
// process id). False when that controller has no hook installed and enabled
// or the key is not a hot key.
bool PressHotKeyIn(unsigned long controllerProcessId, unsigned short virtualKey, unsigned long focusedProcessId);

} // namespace Rux::Suite
