#pragma once
// The fix-key hook: while it is installed and enabled, a press of one of the
// operator's hot keys (F9 manual fix, F8 man over board) stores the key code
// and the process id of the window that had the focus, and sets the
// controller's key event "EVT_KEY_%d" (%d the process that installed the
// hook). Linux has no process-wide keyboard hook for us: the program's
// windows pass their hot-key presses to PressHotKey, which has the effect a
// hooked key press has.
#include <cstdint>

namespace Rux::Suite {

inline constexpr unsigned short kHotKeyManualFix = 120;   // F9
inline constexpr unsigned short kHotKeyManOverBoard = 119; // F8
inline constexpr unsigned long kNoHotKey = 0x5F;

void InstallHook(const char* name);
void EnableHook(int on);
void RemoveHook();
void SetGlobalHotKeyCode(unsigned short virtualKey);
void SetGlobalProcessId(unsigned long processId);
unsigned long GetGlobalHotKeyCode();
unsigned long GetGlobalProcessId();

// A hot-key press seen by one of the program's windows. True when the hook
// took it (installed, enabled and one of the hot keys).
bool PressHotKey(unsigned short virtualKey, unsigned long focusedProcessId);

} // namespace Rux::Suite
