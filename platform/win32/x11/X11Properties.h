#pragma once
// Decoders of the window properties the X11 window finder reads from other
// programs' windows: titles, the owning process, the frame the window
// manager draws around a window, the desktop's work areas and the client
// list. The values come from other processes through the X server, so every
// decoder checks the property's format and length and bounds what it keeps.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/WindowPlacement.h"

namespace Rux::X11
{
// The longest title kept, in bytes.
inline constexpr size_t kMaxTitleBytes = 4096;
// The most windows taken from a client list.
inline constexpr size_t kMaxClientWindows = 65536;

// A property as the server returned it: its format (8, 16 or 32 bits per
// item; 32-bit items arrive as native 32-bit words) and its bytes.
struct sProperty
{
    uint32_t type = 0;
    uint8_t format = 0;
    const uint8_t* data = nullptr;
    size_t length = 0; // bytes
};

// A title: UTF-8 text is kept as it is (cut at a character boundary, invalid
// sequences replaced); Latin-1 text (STRING) is converted. Empty when the
// format is not 8.
std::string DecodeTitle(const sProperty& p, bool latin1);
// _NET_WM_PID: one 32-bit item.
std::optional<uint32_t> DecodePid(const sProperty& p);
// _NET_FRAME_EXTENTS: left, right, top, bottom; each at most 4096.
struct sFrameExtents
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};
std::optional<sFrameExtents> DecodeFrameExtents(const sProperty& p);
// _NET_WORKAREA: the work area of the desktop (x, y, width, height per
// desktop); none when the desktop's quadruple is missing or empty.
std::optional<RECT> DecodeWorkArea(const sProperty& p, uint32_t desktop);
// _NET_CLIENT_LIST: window ids, zeros dropped, at most kMaxClientWindows.
std::vector<uint32_t> DecodeWindowList(const sProperty& p);
// _NET_WM_STATE: a list of atoms.
std::vector<uint32_t> DecodeAtomList(const sProperty& p);
} // namespace Rux::X11
